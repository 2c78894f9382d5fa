#include "TesselRendererFoundationTlsf.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

namespace Tessel::Renderer::Foundation::TlsfInternal
{
// Block layout: the size word sits 8 bytes below the payload. The word below it holds
// the address of the previous physical block, but only while that block is free; while
// it is used the word is the last 8 bytes of its payload. A free block keeps its list
// links at the start of its payload.
struct Block
{
  Block* prevPhysical;
  size_t sizeAndFlags;
  Block* nextFree;
  Block* prevFree;
};

constexpr size_t kAlignLog2 = 3u;
constexpr size_t kAlignSize = size_t(1) << kAlignLog2;
constexpr size_t kSlLog2 = 5u;
constexpr size_t kSlCount = size_t(1) << kSlLog2;
constexpr size_t kFlShift = kSlLog2 + kAlignLog2;
constexpr size_t kFlMaxLog2 = 40u;
constexpr size_t kFlCount = kFlMaxLog2 - kFlShift + 1u;
// Below this size the second level splits the range linearly in steps of kAlignSize.
constexpr size_t kSmallBlockSize = size_t(1) << kFlShift;

constexpr size_t kFreeBit = 1u;
constexpr size_t kPrevFreeBit = 2u;
constexpr size_t kFlagMask = kFreeBit | kPrevFreeBit;

constexpr size_t kPayloadOffset = offsetof(Block, nextFree);
// Bytes between the end of one payload and the start of the next.
constexpr size_t kBlockOverhead = sizeof(size_t);
// A free block must hold its two list links; the next block's back link overlaps its tail.
constexpr size_t kMinBlockSize = sizeof(Block) - sizeof(Block*);
constexpr size_t kBlockSizeMax = (size_t(1) << kFlMaxLog2) - kAlignSize;
// A gap in front of an aligned block must itself become a free block.
constexpr size_t kMinLeadingGap = kMinBlockSize + kBlockOverhead;

static_assert(kSlCount <= 32u, "Second-level bitmaps are 32 bits wide");
static_assert(kFlCount <= 64u, "The first-level bitmap is 64 bits wide");
static_assert(kPayloadOffset == 2u * sizeof(void*), "Payload follows the back link and the size word");

struct Control
{
  Block nullBlock; // terminates every free list, so list edits need no null checks
  uint64_t flBitmap;
  uint32_t slBitmap[kFlCount];
  Block* lists[kFlCount][kSlCount];
};

constexpr size_t alignUp(size_t p_Value, size_t p_Alignment)
{
  return (p_Value + (p_Alignment - 1u)) & ~(p_Alignment - 1u);
}
constexpr size_t alignDown(size_t p_Value, size_t p_Alignment)
{
  return p_Value & ~(p_Alignment - 1u);
}
constexpr size_t kControlSize = alignUp(sizeof(Control), kAlignSize);

inline int highestBit(size_t p_Value)
{
  return 63 - __builtin_clzll(static_cast<unsigned long long>(p_Value));
}

inline size_t blockSize(const Block* p_Block)
{
  return p_Block->sizeAndFlags & ~kFlagMask;
}
inline void setBlockSize(Block* p_Block, size_t p_Size)
{
  p_Block->sizeAndFlags = p_Size | (p_Block->sizeAndFlags & kFlagMask);
}
inline bool isFree(const Block* p_Block)
{
  return (p_Block->sizeAndFlags & kFreeBit) != 0u;
}
inline bool isPrevFree(const Block* p_Block)
{
  return (p_Block->sizeAndFlags & kPrevFreeBit) != 0u;
}
inline bool isSentinel(const Block* p_Block)
{
  return blockSize(p_Block) == 0u;
}
inline void setFlag(Block* p_Block, size_t p_Flag, bool p_On)
{
  p_Block->sizeAndFlags = p_On ? (p_Block->sizeAndFlags | p_Flag) : (p_Block->sizeAndFlags & ~p_Flag);
}

inline void* payloadOf(Block* p_Block)
{
  return reinterpret_cast<uint8_t*>(p_Block) + kPayloadOffset;
}
inline Block* blockOf(void* p_Payload)
{
  return reinterpret_cast<Block*>(static_cast<uint8_t*>(p_Payload) - kPayloadOffset);
}
inline Block* nextPhysical(Block* p_Block)
{
  return reinterpret_cast<Block*>(reinterpret_cast<uint8_t*>(p_Block) + kPayloadOffset + blockSize(p_Block) -
                                  kBlockOverhead);
}

// Publishes the block as the back link of its successor.
inline Block* linkNext(Block* p_Block)
{
  Block* next = nextPhysical(p_Block);
  next->prevPhysical = p_Block;
  return next;
}
inline void markFree(Block* p_Block)
{
  Block* next = linkNext(p_Block);
  setFlag(next, kPrevFreeBit, true);
  setFlag(p_Block, kFreeBit, true);
}
inline void markUsed(Block* p_Block)
{
  setFlag(nextPhysical(p_Block), kPrevFreeBit, false);
  setFlag(p_Block, kFreeBit, false);
}

// Request size as a block size: 8-byte multiple, at least the minimum; 0 when too large.
inline size_t adjustRequest(size_t p_Bytes)
{
  if (p_Bytes > kBlockSizeMax)
    return 0u;
  return std::max(alignUp(p_Bytes, kAlignSize), kMinBlockSize);
}

inline void mappingInsert(size_t p_Size, size_t& p_Fl, size_t& p_Sl)
{
  if (p_Size < kSmallBlockSize)
  {
    p_Fl = 0u;
    p_Sl = p_Size / kAlignSize;
    return;
  }
  const size_t msb = static_cast<size_t>(highestBit(p_Size));
  p_Sl = (p_Size >> (msb - kSlLog2)) ^ kSlCount;
  p_Fl = msb - (kFlShift - 1u);
}

// Rounds the request up to the next list boundary so that any block of the list found fits.
inline size_t roundUpToList(size_t p_Size)
{
  if (p_Size >= kSmallBlockSize)
    p_Size += (size_t(1) << (highestBit(p_Size) - static_cast<int>(kSlLog2))) - 1u;
  return p_Size;
}

void removeFree(Control* p_Control, Block* p_Block, size_t p_Fl, size_t p_Sl)
{
  Block* prev = p_Block->prevFree;
  Block* next = p_Block->nextFree;
  next->prevFree = prev;
  prev->nextFree = next;
  if (p_Control->lists[p_Fl][p_Sl] != p_Block)
    return;
  p_Control->lists[p_Fl][p_Sl] = next;
  if (next != &p_Control->nullBlock)
    return;
  p_Control->slBitmap[p_Fl] &= ~(1u << p_Sl);
  if (p_Control->slBitmap[p_Fl] == 0u)
    p_Control->flBitmap &= ~(uint64_t(1) << p_Fl);
}

void removeFree(Control* p_Control, Block* p_Block)
{
  size_t fl = 0u;
  size_t sl = 0u;
  mappingInsert(blockSize(p_Block), fl, sl);
  removeFree(p_Control, p_Block, fl, sl);
}

void insertFree(Control* p_Control, Block* p_Block)
{
  size_t fl = 0u;
  size_t sl = 0u;
  mappingInsert(blockSize(p_Block), fl, sl);
  Block* head = p_Control->lists[fl][sl];
  p_Block->nextFree = head;
  p_Block->prevFree = &p_Control->nullBlock;
  head->prevFree = p_Block;
  p_Control->lists[fl][sl] = p_Block;
  p_Control->flBitmap |= uint64_t(1) << fl;
  p_Control->slBitmap[fl] |= 1u << sl;
}

// The head of the first non-empty list at or above (fl, sl); updates both to that list.
Block* findNonEmptyList(Control* p_Control, size_t& p_Fl, size_t& p_Sl)
{
  uint32_t slMap = p_Control->slBitmap[p_Fl] & (~0u << p_Sl);
  if (slMap == 0u)
  {
    const uint64_t flMap = p_Fl + 1u < 64u ? p_Control->flBitmap & (~uint64_t(0) << (p_Fl + 1u)) : 0u;
    if (flMap == 0u)
      return nullptr;
    p_Fl = static_cast<size_t>(__builtin_ctzll(flMap));
    slMap = p_Control->slBitmap[p_Fl];
  }
  p_Sl = static_cast<size_t>(__builtin_ctz(slMap));
  return p_Control->lists[p_Fl][p_Sl];
}

// Takes a free block of at least p_Size bytes off its list; null when none exists.
Block* takeFree(Control* p_Control, size_t p_Size)
{
  const size_t rounded = roundUpToList(p_Size);
  if (rounded > kBlockSizeMax)
    return nullptr;
  size_t fl = 0u;
  size_t sl = 0u;
  mappingInsert(rounded, fl, sl);
  Block* block = findNonEmptyList(p_Control, fl, sl);
  if (block == nullptr)
    return nullptr;
  removeFree(p_Control, block, fl, sl);
  return block;
}

inline bool canSplit(const Block* p_Block, size_t p_Size)
{
  return blockSize(p_Block) >= p_Size + kBlockOverhead + kMinBlockSize;
}

// Cuts a free block to p_Size bytes; the rest becomes a free block of its own (not yet
// listed). The successor already counts its predecessor as free and only learns its new
// back link. The remainder's own back link is the block's last payload word, so setting
// it is left to the callers that keep the block free.
Block* splitFree(Block* p_Block, size_t p_Size)
{
  Block* next = nextPhysical(p_Block);
  Block* remainder = reinterpret_cast<Block*>(static_cast<uint8_t*>(payloadOf(p_Block)) + p_Size - kBlockOverhead);
  const size_t remainderSize = blockSize(p_Block) - (p_Size + kBlockOverhead);
  setBlockSize(p_Block, p_Size);
  remainder->sizeAndFlags = remainderSize | kFreeBit;
  next->prevPhysical = remainder;
  return remainder;
}

// The successor becomes part of the block; the block keeps its flags.
inline void absorb(Block* p_Block, Block* p_Next)
{
  setBlockSize(p_Block, blockSize(p_Block) + blockSize(p_Next) + kBlockOverhead);
  linkNext(p_Block);
}

Block* mergeWithPrev(Control* p_Control, Block* p_Block)
{
  if (!isPrevFree(p_Block))
    return p_Block;
  Block* prev = p_Block->prevPhysical;
  removeFree(p_Control, prev);
  absorb(prev, p_Block);
  return prev;
}

Block* mergeWithNext(Control* p_Control, Block* p_Block)
{
  Block* next = nextPhysical(p_Block);
  if (!isFree(next))
    return p_Block;
  removeFree(p_Control, next);
  absorb(p_Block, next);
  return p_Block;
}

// Splits off the tail of a free block that is about to be used (and then marked so).
void trimFree(Control* p_Control, Block* p_Block, size_t p_Size)
{
  if (!canSplit(p_Block, p_Size))
    return;
  insertFree(p_Control, splitFree(p_Block, p_Size));
}

// Splits off the tail of a used block; the tail merges with a free successor.
void trimUsed(Control* p_Control, Block* p_Block, size_t p_Size)
{
  if (!canSplit(p_Block, p_Size))
    return;
  Block* remainder = splitFree(p_Block, p_Size);
  markFree(remainder); // the successor's predecessor was used until now
  remainder = mergeWithNext(p_Control, remainder);
  insertFree(p_Control, remainder);
}

// Returns the first p_Gap bytes of a free block to the lists; gives the aligned rest.
Block* trimLeading(Control* p_Control, Block* p_Block, size_t p_Gap)
{
  const size_t leadingSize = p_Gap - kBlockOverhead;
  if (!canSplit(p_Block, leadingSize))
    return p_Block;
  Block* rest = splitFree(p_Block, leadingSize);
  rest->prevPhysical = p_Block;
  setFlag(rest, kPrevFreeBit, true);
  insertFree(p_Control, p_Block);
  return rest;
}

void* useBlock(Control* p_Control, Block* p_Block, size_t p_Size)
{
  trimFree(p_Control, p_Block, p_Size);
  markUsed(p_Block);
  return payloadOf(p_Block);
}

inline Control* controlOf(tlsf_t p_Tlsf)
{
  return static_cast<Control*>(p_Tlsf);
}

struct CheckCounts
{
  int errors = 0;
  size_t freeBlocks = 0u;
};

void checkPhysicalChain(Block* p_First, CheckCounts& p_Counts)
{
  Block* prev = nullptr;
  for (Block* block = p_First;; block = nextPhysical(block))
  {
    const bool prevFree = prev != nullptr && isFree(prev);
    if (isPrevFree(block) != prevFree)
      ++p_Counts.errors;
    if (prevFree && block->prevPhysical != prev)
      ++p_Counts.errors;
    if (isSentinel(block))
    {
      if (isFree(block))
        ++p_Counts.errors;
      return;
    }
    if (isFree(block))
    {
      ++p_Counts.freeBlocks;
      if (prevFree)
        ++p_Counts.errors; // two free neighbours should have merged
    }
    if (blockSize(block) < kMinBlockSize || blockSize(block) % kAlignSize != 0u)
      ++p_Counts.errors;
    prev = block;
  }
}

void checkLists(Control* p_Control, CheckCounts& p_Counts)
{
  for (size_t fl = 0u; fl < kFlCount; ++fl)
  {
    const bool flBit = (p_Control->flBitmap & (uint64_t(1) << fl)) != 0u;
    if (flBit != (p_Control->slBitmap[fl] != 0u))
      ++p_Counts.errors;
    for (size_t sl = 0u; sl < kSlCount; ++sl)
    {
      Block* block = p_Control->lists[fl][sl];
      const bool slBit = (p_Control->slBitmap[fl] & (1u << sl)) != 0u;
      if (slBit != (block != &p_Control->nullBlock))
        ++p_Counts.errors;
      Block* prev = &p_Control->nullBlock;
      for (; block != &p_Control->nullBlock; prev = block, block = block->nextFree)
      {
        size_t blockFl = 0u;
        size_t blockSl = 0u;
        mappingInsert(blockSize(block), blockFl, blockSl);
        if (!isFree(block) || isPrevFree(block) || isFree(nextPhysical(block)) || block->prevFree != prev ||
            blockFl != fl || blockSl != sl)
          ++p_Counts.errors;
        ++p_Counts.freeBlocks;
      }
    }
  }
}


tlsf_t createWithPool(void* p_Memory, size_t p_Bytes)
{
  if (p_Memory == nullptr || reinterpret_cast<uintptr_t>(p_Memory) % kAlignSize != 0u)
    return nullptr;
  if (p_Bytes < kControlSize + kPayloadOffset + kMinBlockSize + kBlockOverhead)
    return nullptr;

  Control* control = new (p_Memory) Control;
  control->nullBlock.prevPhysical = nullptr;
  control->nullBlock.sizeAndFlags = 0u;
  control->nullBlock.nextFree = &control->nullBlock;
  control->nullBlock.prevFree = &control->nullBlock;
  control->flBitmap = 0u;
  for (size_t fl = 0u; fl < kFlCount; ++fl)
  {
    control->slBitmap[fl] = 0u;
    std::fill(control->lists[fl], control->lists[fl] + kSlCount, &control->nullBlock);
  }

  // One free block spanning the pool, closed by a used block of size 0 whose size word
  // is the pool's last 8 bytes.
  Block* first = reinterpret_cast<Block*>(static_cast<uint8_t*>(p_Memory) + kControlSize);
  const size_t poolBytes = p_Bytes - kControlSize;
  const size_t size = std::min(alignDown(poolBytes - kPayloadOffset - kBlockOverhead, kAlignSize), kBlockSizeMax);
  first->sizeAndFlags = size;
  Block* sentinel = nextPhysical(first);
  sentinel->sizeAndFlags = 0u;
  markFree(first);
  insertFree(control, first);
  return control;
}

void* allocate(tlsf_t p_Tlsf, size_t p_Bytes)
{
  Control* control = controlOf(p_Tlsf);
  const size_t size = adjustRequest(p_Bytes);
  if (size == 0u)
    return nullptr;
  Block* block = takeFree(control, size);
  return block ? useBlock(control, block, size) : nullptr;
}

void* allocateAligned(tlsf_t p_Tlsf, size_t p_Alignment, size_t p_Bytes)
{
  if (p_Alignment == 0u || (p_Alignment & (p_Alignment - 1u)) != 0u || p_Alignment > kBlockSizeMax)
    return nullptr;
  if (p_Alignment <= kAlignSize)
    return allocate(p_Tlsf, p_Bytes);

  Control* control = controlOf(p_Tlsf);
  const size_t size = adjustRequest(p_Bytes);
  if (size == 0u)
    return nullptr;
  // Room for the worst gap: one minimal free block plus a full alignment step.
  const size_t sizeWithGap = adjustRequest(size + p_Alignment + kMinLeadingGap);
  if (sizeWithGap == 0u)
    return nullptr;
  Block* block = takeFree(control, sizeWithGap);
  if (block == nullptr)
    return nullptr;

  const uintptr_t payload = reinterpret_cast<uintptr_t>(payloadOf(block));
  uintptr_t aligned = alignUp(payload, p_Alignment);
  if (aligned != payload && aligned - payload < kMinLeadingGap)
    aligned = alignUp(payload + kMinLeadingGap, p_Alignment);
  if (aligned != payload)
    block = trimLeading(control, block, aligned - payload);
  return useBlock(control, block, size);
}

void release(tlsf_t p_Tlsf, void* p_Memory)
{
  if (p_Memory == nullptr)
    return;
  Control* control = controlOf(p_Tlsf);
  Block* block = blockOf(p_Memory);
  markFree(block);
  block = mergeWithPrev(control, block);
  block = mergeWithNext(control, block);
  insertFree(control, block);
}

void* reallocate(tlsf_t p_Tlsf, void* p_Memory, size_t p_Bytes)
{
  if (p_Memory == nullptr)
    return allocate(p_Tlsf, p_Bytes);
  if (p_Bytes == 0u)
  {
    release(p_Tlsf, p_Memory);
    return nullptr;
  }

  Control* control = controlOf(p_Tlsf);
  Block* block = blockOf(p_Memory);
  Block* next = nextPhysical(block);
  const size_t size = adjustRequest(p_Bytes);
  if (size == 0u)
    return nullptr;
  const size_t current = blockSize(block);
  const size_t withNext = current + blockSize(next) + kBlockOverhead;

  if (size > current && (!isFree(next) || size > withNext))
  {
    void* moved = allocate(p_Tlsf, p_Bytes);
    if (moved == nullptr)
      return nullptr;
    memcpy(moved, p_Memory, std::min(current, p_Bytes));
    release(p_Tlsf, p_Memory);
    return moved;
  }

  if (size > current)
  {
    removeFree(control, next);
    absorb(block, next);
    markUsed(block);
  }
  trimUsed(control, block, size);
  return p_Memory;
}

size_t usableSize(void* p_Memory)
{
  return p_Memory ? blockSize(blockOf(p_Memory)) : 0u;
}

pool_t poolOf(tlsf_t p_Tlsf)
{
  return static_cast<uint8_t*>(p_Tlsf) + kControlSize;
}

void walkPool(pool_t p_Pool, tlsf_walker p_Walker, void* p_User)
{
  for (Block* block = static_cast<Block*>(p_Pool); !isSentinel(block); block = nextPhysical(block))
    p_Walker(payloadOf(block), blockSize(block), isFree(block) ? 0 : 1, p_User);
}

int checkPool(pool_t p_Pool)
{
  CheckCounts counts;
  checkPhysicalChain(static_cast<Block*>(p_Pool), counts);
  return counts.errors;
}

int check(tlsf_t p_Tlsf)
{
  CheckCounts listed;
  checkLists(controlOf(p_Tlsf), listed);
  CheckCounts physical;
  checkPhysicalChain(static_cast<Block*>(poolOf(p_Tlsf)), physical);
  return listed.errors + physical.errors + (listed.freeBlocks != physical.freeBlocks ? 1 : 0);
}
} // namespace Tessel::Renderer::Foundation::TlsfInternal

namespace TlsfImpl = Tessel::Renderer::Foundation::TlsfInternal;

tlsf_t tlsf_create_with_pool(void* p_Memory, size_t p_Bytes)
{
  return TlsfImpl::createWithPool(p_Memory, p_Bytes);
}
void tlsf_destroy(tlsf_t)
{
}
void* tlsf_malloc(tlsf_t p_Tlsf, size_t p_Bytes)
{
  return TlsfImpl::allocate(p_Tlsf, p_Bytes);
}
void* tlsf_memalign(tlsf_t p_Tlsf, size_t p_Alignment, size_t p_Bytes)
{
  return TlsfImpl::allocateAligned(p_Tlsf, p_Alignment, p_Bytes);
}
void* tlsf_realloc(tlsf_t p_Tlsf, void* p_Memory, size_t p_Bytes)
{
  return TlsfImpl::reallocate(p_Tlsf, p_Memory, p_Bytes);
}
void tlsf_free(tlsf_t p_Tlsf, void* p_Memory)
{
  TlsfImpl::release(p_Tlsf, p_Memory);
}
size_t tlsf_block_size(void* p_Memory)
{
  return TlsfImpl::usableSize(p_Memory);
}
size_t tlsf_size()
{
  return TlsfImpl::kControlSize;
}
size_t tlsf_block_size_max()
{
  return TlsfImpl::kBlockSizeMax;
}
pool_t tlsf_get_pool(tlsf_t p_Tlsf)
{
  return TlsfImpl::poolOf(p_Tlsf);
}
void tlsf_walk_pool(pool_t p_Pool, tlsf_walker p_Walker, void* p_User)
{
  TlsfImpl::walkPool(p_Pool, p_Walker, p_User);
}
int tlsf_check_pool(pool_t p_Pool)
{
  return TlsfImpl::checkPool(p_Pool);
}
int tlsf_check(tlsf_t p_Tlsf)
{
  return TlsfImpl::check(p_Tlsf);
}
