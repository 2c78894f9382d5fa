/*
 * Creates the renderer's long-lived GPU buffers once and then hands out fixed-size slots of one
 * skinning buffer. The helpers at the top work in two stages: a buffer is first described through
 * its handle, and a later batch call gives it GPU memory. init builds the buffers and fills the
 * free list of skinning slots, which the allocate and release methods use as a stack and the
 * statistics read. The handles, the slot count and the free list are static state shared by all
 * these methods, so init has to come before any slot is taken. destroy gives back two of the
 * buffers, while resetState merely forgets every handle.
 */
#include "TesselRendererBufferPoolManager.h"

#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererLogging.h"
#include "TesselRendererMemoryGpuMemoryManagerVulkan.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererStatistics.h"

#include <cstring>

namespace Tessel::Renderer
{
namespace BufferPoolDetail
{
using Resources::Buffer;
using Resources::Ref;
using Resources::RefList;

// Bit value 2 of the state byte: owners that reference the buffer never destroy it.
constexpr uint8_t kSharedResourceFlag = 1u << 1;

// The buffer descriptions hold these settings as bytes, so the enum values are converted once
// here.
constexpr uint8_t kDeviceLocal = uint8_t(Memory::GpuMemoryUsage::kBuffers);
constexpr uint8_t kCpuToGpu = uint8_t(Memory::GpuMemoryUsage::kStagingBuffers);
constexpr uint8_t kGpuToCpu = uint8_t(Memory::GpuMemoryUsage::kReadBackBuffers);
constexpr uint8_t kStaticLifetime = uint8_t(Memory::GpuMemoryLifetime::kStatic);
constexpr uint8_t kReadBackLifetime = uint8_t(Memory::GpuMemoryLifetime::kDynamic);

// A new buffer with its description; the invalid handle (nothing written) when the pool is full.
Ref createBuffer(const char* p_Name, uint8_t p_BufferType, uint8_t p_MemoryType, uint8_t p_Lifetime,
                 uint32_t p_SizeInBytes)
{
  const Ref ref = Buffer::createResource(Foundation::Name(p_Name));
  if (!ref.isValid())
    return ref;
  // This only fills in the description; the buffer has no GPU memory until the caller passes the
  // handle to one of the creation calls.
  SOA_RES(Buffer, descBufferType, ref) = p_BufferType;
  SOA_RES(Buffer, descMemoryPoolType, ref) = p_MemoryType;
  SOA_RES(Buffer, descMemoryPoolTag, ref) = p_Lifetime;
  SOA_RES(Buffer, descSizeInBytes, ref) = p_SizeInBytes;
  return ref;
}

// Drops invalid handles before creating the rest, so callers may push the result of createBuffer
// without checking it. A list with nothing valid in it makes no creation call.
void createNow(RefList& p_Batch)
{
  RefList batch;
  for (const Ref ref : p_Batch)
  {
    if (ref.isValid())
      batch.push_back(ref);
  }
  if (!batch.empty())
    Buffer::createInternalResources(batch);
}

// Wraps one handle in a batch, so that an invalid one is filtered out by createNow in the same
// way.
void createAlone(Ref p_Ref)
{
  RefList batch(1u, p_Ref);
  createNow(batch);
}

// The contents take a scratch block of the Frame allocator that is given back right after the
// upload; without the block the buffer is not made at all, since its contents are its point. The
// contents are the fill byte throughout, which the device writes itself: the block is held, not
// written, as filling 32 MiB of fresh host memory and reading it again costs every start of the
// renderer thousands of page faults.
Ref createDefaultDataBuffer(const char* p_Name, uint8_t p_BufferType, uint8_t p_FillByte)
{
  const uint32_t size = BufferPoolManager::ms_DefaultDataBufferSizeInBytes;
  // The scope has to be opened before the block is taken and stay open past the creation call
  // below; it closes when the function returns, on the failure paths as well.
  Memory::FrameScope scope;
  void* block = Memory::frameAllocate(size, 4u);
  if (block == nullptr)
  {
    Logging::logMessage(Logging::kError, "Default data buffer '%s' not created: no scratch memory for its contents!",
                        p_Name);
    return Ref();
  }
  const Ref ref = createBuffer(p_Name, p_BufferType, kDeviceLocal, kStaticLifetime, size);
  if (!ref.isValid())
    return ref;
  // Or-ing the bit in keeps whatever other state bits the new buffer already has.
  SOA_RES(Buffer, flags, ref) |= kSharedResourceFlag;
  RefList batch(1u, ref);
  // The multiplication repeats the byte in all four bytes of a word: 0xFF becomes 0xFFFFFFFF and
  // 0x00 stays 0.
  Buffer::createInternalResourcesFilled(batch, uint32_t(p_FillByte) * 0x01010101u);
  return ref;
}

// Slot indices are handed out as 16-bit values, so a configured count above the addressable
// maximum is reported and reduced instead of producing indices that wrap.
uint32_t readSkinningBufferCount()
{
  uint32_t count = Resources::ResourceManager::getOtherPoolSize(Foundation::Name("SkinningBuffer"));
  if (count > BufferPoolManager::ms_MaxSkinningBufferCount)
  {
    Logging::logMessage(Logging::kError, "%u skinning buffers configured, but at most %u can be addressed: using %u!",
                        count, BufferPoolManager::ms_MaxSkinningBufferCount,
                        BufferPoolManager::ms_MaxSkinningBufferCount);
    count = BufferPoolManager::ms_MaxSkinningBufferCount;
  }
  return count;
}
} // namespace BufferPoolDetail

void BufferPoolManager::init()
{
  using namespace BufferPoolDetail;
  Logging::logMessage(Logging::kInfo, "Creating buffer pools...");
  RefList finalBatch;

  // The count is settled first because both the buffer size and the free list are derived from it.
  ms_SkinningBufferCount = readSkinningBufferCount();
  // A buffer of zero bytes cannot exist on the GPU: without slots there is no skinning buffer.
  if (ms_SkinningBufferCount != 0u)
  {
    ms_SkinningBuffer = createBuffer("SkinningBuffer", Resources::BufferType::kStorage, kCpuToGpu, kStaticLifetime,
                                     ms_SkinningBufferCount * ms_SkinningSlotSizeInBytes);
    finalBatch.push_back(ms_SkinningBuffer);
  }
  else
  {
    Logging::logMessage(Logging::kWarning, "No skinning buffers configured: skinned meshes cannot be drawn!");
  }
  // Also runs with a count of 0, which leaves the free list empty, so that every later allocation
  // gets the invalid index.
  initSkinningSlots(ms_SkinningBufferCount);

  // Holds pointers to the static handles, so the loop below can store the new handles directly in
  // the class's members.
  struct StagedBuffer
  {
    Ref* buffer;
    Ref* stagingBuffer;
    const char* name;
    uint8_t type;
    uint32_t sizeInBytes;
  };
  // The material buffer has one entry per material in the pool, so the material pool must have its
  // size before init runs.
  const StagedBuffer stagedBuffers[] = {
      {&ms_MaterialDataBuffer, &ms_MaterialDataStagingBuffer, "MaterialDataBuffer", Resources::BufferType::kStorage,
       Resources::Material::getPoolSize() * ms_MaterialDataSizeInBytes},
      {&ms_GlobalInstancingBuffer, &ms_GlobalInstancingStagingBuffer, "GlobalInstancingBuffer",
       Resources::BufferType::kStorage, ms_InstancingBufferSizeInBytes},
      {&ms_GlobalInstancingCullingBuffer, &ms_GlobalInstancingCullingStagingBuffer, "GlobalInstancingCullingBuffer",
       Resources::BufferType::kStorage, ms_InstancingCullingBufferSizeInBytes},
      {&ms_GlobalInstancingIndirectDrawBuffer, &ms_GlobalInstancingIndirectDrawStagingBuffer,
       "GlobalInstancingIndirectDrawBuffer", Resources::BufferType::kIndirect, ms_InstancingIndirectDrawBufferSizeInBytes},
  };
  for (const StagedBuffer& staged : stagedBuffers)
  {
    // A fresh batch for each pair means that a buffer and its staging buffer are created together,
    // before the next pair is described.
    RefList batch;
    createBufferWithStaging(*staged.buffer, *staged.stagingBuffer, Foundation::Name(staged.name), staged.type,
                            staged.sizeInBytes, batch);
    createNow(batch);
  }

  ms_GlobalInstancingIndirectionBuffer =
      createBuffer("GlobalInstancingIndirectionBuffer", Resources::BufferType::kStorage, kDeviceLocal, kStaticLifetime,
                   ms_InstancingIndirectionBufferSizeInBytes);
  finalBatch.push_back(ms_GlobalInstancingIndirectionBuffer);

  // The one buffer here in read-back memory, and the only one with the dynamic lifetime; it is
  // created by itself instead of waiting for the final batch.
  ms_InstancingIndirectDrawForReadBackBuffer =
      createBuffer("InstancingIndirectDrawForReadBackBuffer", Resources::BufferType::kStorage, kGpuToCpu,
                   kReadBackLifetime, ms_InstancingIndirectDrawForReadBackBufferSizeInBytes);
  createAlone(ms_InstancingIndirectDrawForReadBackBuffer);

  {
    RefList batch;
    createBufferWithStaging(ms_GlobalTexturePatchBuffer, ms_GlobalTexturePatchStagingBuffer,
                            Foundation::Name("GlobalTexturePatchBuffer"), Resources::BufferType::kStorage,
                            ms_TexturePatchBufferSizeInBytes, batch);
    createNow(batch);
  }

  // The default buffers are filled and created right here, not through the final batch, because
  // their contents are part of their creation.
  ms_DefaultDataBufferZero = createDefaultDataBuffer("DefaultDataBufferZero", Resources::BufferType::kVertex, 0x00u);
  ms_DefaultDataBufferUIntMax =
      createDefaultDataBuffer("DefaultDataBufferUIntMax", Resources::BufferType::kVertex, 0xFFu);
  ms_DefaultStorageDataBufferZero =
      createDefaultDataBuffer("DefaultStorageDataBufferZero", Resources::BufferType::kStorage, 0x00u);

  ms_DebugBuffer = createBuffer("DebugBuffer", Resources::BufferType::kStorage, kCpuToGpu, kStaticLifetime,
                                ms_DebugBufferSizeInBytes);
  finalBatch.push_back(ms_DebugBuffer);

  // Creates the skinning, indirection and debug buffers in one call. It has to precede the
  // clearing below, since the debug buffer has no mapped memory until then.
  createNow(finalBatch);

  // Shaders print into it from their first frame: it starts empty.
  if (ms_DebugBuffer.isValid() && Buffer::areInternalResourcesCreated(ms_DebugBuffer))
  {
    if (void* memory = SOA_RES(Buffer, vulkanGpuMemoryAllocationInfo, ms_DebugBuffer).mappedData)
      memset(memory, 0, ms_DebugBufferSizeInBytes);
  }
}

// Describes a device-local buffer and a host-writable staging buffer of the same type and size,
// and appends both to p_Batch for the caller to create. Both handles must be invalid on entry, so
// running init a second time needs resetState in between. The two are handled separately: if the
// pool has room for just one, that one is still added and the other handle stays invalid.
void BufferPoolManager::createBufferWithStaging(Resources::Ref& p_Buffer, Resources::Ref& p_StagingBuffer,
                                                Foundation::Name p_Name, uint8_t p_BufferType, uint32_t p_SizeInBytes,
                                                Resources::RefList& p_Batch)
{
  using namespace BufferPoolDetail;
  // All staging buffers share this name, so they are told apart by their handles alone.
  const Foundation::Name stagingName("InternalStagingBuffer");
  TESSELR_ASSERT(false == p_Buffer.isValid());
  p_Buffer = Buffer::createResource(p_Name);
  if (p_Buffer.isValid())
  {
    SOA_RES(Buffer, descMemoryPoolType, p_Buffer) = kDeviceLocal;
    SOA_RES(Buffer, descMemoryPoolTag, p_Buffer) = kStaticLifetime;
    SOA_RES(Buffer, descBufferType, p_Buffer) = p_BufferType;
    SOA_RES(Buffer, descSizeInBytes, p_Buffer) = p_SizeInBytes;
    p_Batch.push_back(p_Buffer);
  }

  TESSELR_ASSERT(false == p_StagingBuffer.isValid());
  p_StagingBuffer = Buffer::createResource(stagingName);
  if (p_StagingBuffer.isValid())
  {
    SOA_RES(Buffer, descMemoryPoolType, p_StagingBuffer) = kCpuToGpu;
    SOA_RES(Buffer, descMemoryPoolTag, p_StagingBuffer) = kStaticLifetime;
    SOA_RES(Buffer, descBufferType, p_StagingBuffer) = p_BufferType;
    SOA_RES(Buffer, descSizeInBytes, p_StagingBuffer) = p_SizeInBytes;
    p_Batch.push_back(p_StagingBuffer);
  }
}

// Destroys only the skinning and debug buffers; the other handles are left as they are. With
// nothing valid to destroy it returns early, so a second call does nothing beyond the log message.
void BufferPoolManager::destroy()
{
  using namespace BufferPoolDetail;
  Logging::logMessage(Logging::kInfo, "Destroying buffer pools...");
  RefList buffers;
  for (Ref* ref : {&ms_SkinningBuffer, &ms_DebugBuffer})
  {
    if (!ref->isValid())
      continue;
    // The handle is copied into the list before the member is cleared, so the destroy call still
    // knows the buffer while getSkinningBufferMemory already returns null.
    buffers.push_back(*ref);
    *ref = Ref();
  }
  if (buffers.empty())
    return;
  // Lifetime 1 makes the destroy warn about freeing a static buffer, which is what happens here.
  Buffer::destroyInternalResources(buffers);
}

void BufferPoolManager::updateStatistics()
{
  using namespace BufferPoolDetail;
  const uint32_t total = ms_SkinningBufferCount;
  const uint32_t available = static_cast<uint32_t>(ms_GlobalSkinningBufferIndices.size());
  Statistics::setCustomCounter(Foundation::Name("Skinning Buffers (Total)"), total);
  Statistics::setCustomCounter(Foundation::Name("Skinning Buffers (Available)"), available);
  // With 64 slots of which 60 are free, 4 are in use. The subtraction is unsigned, so it relies on
  // the free list never being longer than the slot count.
  Statistics::setCustomCounter(Foundation::Name("Skinning Buffers (In Use)"), total - available);
}

// Makes every slot free again and forgets earlier allocations, so no index handed out before may
// be used or released afterwards.
void BufferPoolManager::initSkinningSlots(uint32_t p_SkinningBufferCount)
{
  ms_SkinningBufferCount = p_SkinningBufferCount;
  ms_GlobalSkinningBufferIndices.clear();
  ms_GlobalSkinningBufferIndices.reserve(p_SkinningBufferCount);
  // Pushes the indices in descending order, so that the lowest one is popped first: a count of 3
  // stores 2, 1, 0 and the first allocation gets 0. Counting down to 1 and subtracting inside the
  // loop keeps the unsigned index from wrapping below 0.
  for (uint32_t index = p_SkinningBufferCount; index > 0u; --index)
    ms_GlobalSkinningBufferIndices.push_back(static_cast<uint16_t>(index - 1u));
}

// Takes the most recently released slot, or returns kInvalidSkinningBufferIndex when none is left,
// which the caller has to check for.
uint16_t BufferPoolManager::allocateSkinningBufferIndex()
{
  using namespace BufferPoolDetail;
  TESSELR_ASSERT(!ms_GlobalSkinningBufferIndices.empty() && "No more skinning buffer indices available");
  if (ms_GlobalSkinningBufferIndices.empty())
    return kInvalidSkinningBufferIndex;
  const uint16_t index = ms_GlobalSkinningBufferIndices.back();
  ms_GlobalSkinningBufferIndices.pop_back();
  return index;
}

// Puts a slot back on the free list. Each allocated index must be released exactly once, because
// the range check cannot tell a slot in use from a free one.
void BufferPoolManager::releaseSkinningBufferIndex(uint16_t p_SkinningBufferIndex)
{
  using namespace BufferPoolDetail;
  // A released index that was never handed out would later be handed out twice.
  if (p_SkinningBufferIndex >= ms_SkinningBufferCount)
  {
    TESSELR_ASSERT(p_SkinningBufferIndex < ms_SkinningBufferCount);
    return;
  }
  ms_GlobalSkinningBufferIndices.push_back(p_SkinningBufferIndex);
  TESSELR_ASSERT(ms_GlobalSkinningBufferIndices.size() <= ms_SkinningBufferCount);
}

// Finds where the CPU writes a slot's data for one of the two buffered frames, 0 or 1. It returns
// null for an index or frame out of range, and when the buffer does not exist or is not mapped.
uint8_t* BufferPoolManager::getSkinningBufferMemory(uint16_t p_SkinningBufferIndex, uint32_t p_BufferedFrame)
{
  using namespace BufferPoolDetail;
  TESSELR_ASSERT(p_SkinningBufferIndex < ms_SkinningBufferCount);
  if (p_SkinningBufferIndex >= ms_SkinningBufferCount || p_BufferedFrame > 1u || !ms_SkinningBuffer.isValid())
    return nullptr;
  uint8_t* memory = static_cast<uint8_t*>(Buffer::getMappedMemory(ms_SkinningBuffer));
  if (memory == nullptr)
    return nullptr;
  return memory + getSkinningBufferOffset(p_SkinningBufferIndex, p_BufferedFrame);
}

// Clears the handles without destroying anything on the GPU, so buffers still alive must be dealt
// with elsewhere. Afterwards the class is as it was before init, whose assertions on the staged
// pairs need invalid handles.
void BufferPoolManager::resetState()
{
  using namespace BufferPoolDetail;
  for (Ref* ref :
       {&ms_GlobalInstancingBuffer, &ms_GlobalInstancingStagingBuffer, &ms_GlobalInstancingCullingBuffer,
        &ms_GlobalInstancingCullingStagingBuffer, &ms_GlobalInstancingIndirectionBuffer,
        &ms_GlobalInstancingIndirectDrawBuffer, &ms_GlobalInstancingIndirectDrawStagingBuffer,
        &ms_InstancingIndirectDrawForReadBackBuffer, &ms_GlobalTexturePatchBuffer, &ms_GlobalTexturePatchStagingBuffer,
        &ms_DefaultDataBufferZero, &ms_DefaultDataBufferUIntMax, &ms_DefaultStorageDataBufferZero,
        &ms_MaterialDataBuffer, &ms_MaterialDataStagingBuffer, &ms_SkinningBuffer, &ms_DebugBuffer})
    *ref = Ref();
  ms_SkinningBufferCount = 0u;
  ms_GlobalSkinningBufferIndices.clear();
}
} // namespace Tessel::Renderer
