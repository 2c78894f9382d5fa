/*
 * Sets up and feeds the uniform buffers: init creates them, maps them for the CPU and splits the
 * multi-buffered ones into one region per buffering slot. Material blocks work differently: they
 * sit on a stack of fixed-size blocks that are taken and given back. Per-instance memory comes
 * from an atomic cursor, which writeComputePerInstanceData uses to give compute commands their own
 * slice and dynamic offset. updateUniformBufferBindings publishes usage figures and then rewinds
 * the current slot, so it has to run before anything is allocated from that slot for the new
 * frame.
 */
#include "TesselRendererUniformManager.h"

#include "TesselRendererMemory.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesComputeCommand.h"
#include "TesselRendererStatistics.h"

#include <cmath>

namespace Tessel::Renderer
{
namespace System
{
// The callbacks take no arguments and carry no context, so a registered function has to reach its
// state through statics or globals.
Foundation::Vector<void (*)()> ms_ConfigurationReloadedCallbacks;
} // namespace System

namespace Memory
{
// Reserves space by advancing the cursor in one atomic step, so concurrent callers get ranges that
// do not overlap. The result is an offset from the start of the whole buffer, not of the region,
// because the cursor begins at m_Start. No alignment is applied; a caller that needs it must round
// its sizes.
uint32_t AtomicLinearAllocator::allocate(uint32_t p_SizeInBytes)
{
  const uint64_t old = m_Cursor.fetch_add(p_SizeInBytes, std::memory_order_relaxed);
  // With a start of 1000, a capacity of 256 and a cursor at 1200, a request for 56 bytes gives 200
  // + 56 = 256 and fits, while 57 does not. A failed request leaves the cursor advanced, so later
  // requests can fail too until the next reset.
  if (old - m_Start + p_SizeInBytes <= m_Capacity)
    return static_cast<uint32_t>(old);
  // Handing out an offset anyway would let two draws share live data.
  if (!m_ExhaustionReported.exchange(true, std::memory_order_relaxed))
    Logging::logMessage(Logging::kError, "Linear allocator '%s' failed to allocate memory...", m_Name);
  return kInvalidOffset;
}

// Start, cursor and flag are written in separate steps, so no thread may allocate while a reset is
// running.
void AtomicLinearAllocator::reset(uint32_t p_Start)
{
  m_Start = p_Start;
  m_Cursor.exchange(p_Start);
  // Clearing the flag allows one new exhaustion message per reset, instead of one for each failed
  // request.
  m_ExhaustionReported.store(false, std::memory_order_relaxed);
}

MemoryBlockAllocator::MemoryBlockAllocator(uint32_t p_Capacity) : m_Capacity(p_Capacity)
{
}

// Frees the list of entries only. The memory the blocks point into belongs to whoever filled the
// list.
MemoryBlockAllocator::~MemoryBlockAllocator()
{
  Memory::free<MainAllocator>(m_MemoryBlocks.entries);
}

// The entries come from the "Main" heap on first use, not during static initialisation.
bool MemoryBlockAllocator::_ensureStorage()
{
  // A failed allocation leaves the pointer null, so the next giveBack tries again. take needs no
  // such call, because the count rises only in giveBack, after the storage exists.
  if (m_MemoryBlocks.entries == nullptr)
    m_MemoryBlocks.entries =
        static_cast<MemoryBlock*>(Memory::allocate<MainAllocator>(m_Capacity * uint32_t(sizeof(MemoryBlock))));
  return m_MemoryBlocks.entries != nullptr;
}

// Hands out the block given back most recently. On an empty stack it returns false and leaves
// p_Block as it was, so the caller must check the result before using the block.
bool MemoryBlockAllocator::take(MemoryBlock& p_Block)
{
  TESSELR_ASSERT(!m_MemoryBlocks.empty());
  if (m_MemoryBlocks.empty())
    return false;
  p_Block = m_MemoryBlocks.entries[--m_MemoryBlocks.count];
  return true;
}

// Entries are stored without being compared, so a taken block must be given back only once;
// otherwise two owners would later receive the same memory. When the stack is full or has no
// storage, the block is dropped.
void MemoryBlockAllocator::giveBack(const MemoryBlock& p_Block)
{
  TESSELR_ASSERT(m_MemoryBlocks.count + 1u <= m_Capacity && "Stack overflow");
  if (m_MemoryBlocks.count >= m_Capacity || !_ensureStorage())
    return;
  m_MemoryBlocks.entries[m_MemoryBlocks.count++] = p_Block;
}
} // namespace Memory

namespace
{
// The ref member points at the manager's static handle, which lets init store the new buffer
// through the table.
struct UniformBufferDescription
{
  const char* name;
  Resources::Ref* ref;
  uint32_t size;
};

// A new row is enough to get a buffer created in init, but its mapped pointer has to be fetched
// there by a separate statement.
const UniformBufferDescription kUniformBuffers[] = {
    {"PerInstanceUniformBuffer", &UniformManager::ms_PerInstanceUniformBuffer, UniformManager::kPerInstanceBufferSize},
    {"StaticPerInstanceUniformBuffer", &UniformManager::ms_StaticPerInstanceUniformBuffer,
     UniformManager::kStaticPerInstanceBufferSize},
    {"PerMaterialUniformBuffer", &UniformManager::ms_PerMaterialUniformBuffer, UniformManager::kPerMaterialBufferSize},
    {"PerFrameUniformBuffer", &UniformManager::ms_PerFrameUniformBuffer, UniformManager::kPerFrameBufferSize},
    {"PerViewUniformBuffer", &UniformManager::ms_PerViewUniformBuffer, UniformManager::kPerViewBufferSize},
    {"PerRenderPassUniformBuffer", &UniformManager::ms_PerRenderPassUniformBuffer,
     UniformManager::kPerRenderPassBufferSize},
};

// Splits each buffer evenly between the buffering slots. Slot n starts at n times the region size,
// so the CPU can fill one region while the GPU reads another.
constexpr uint32_t kPerInstanceRegionSize = UniformManager::kPerInstanceBufferSize / System::ms_MultiBufferingBufferCount;
constexpr uint32_t kPerFrameRegionSize = UniformManager::kPerFrameBufferSize / System::ms_MultiBufferingBufferCount;
constexpr uint32_t kPerViewRegionSize = UniformManager::kPerViewBufferSize / System::ms_MultiBufferingBufferCount;
constexpr uint32_t kPerRenderPassRegionSize = UniformManager::kPerRenderPassBufferSize / System::ms_MultiBufferingBufferCount;

// The offset starts equal to the start offset, and usage is later measured as the difference
// between the two, so they must be set together.
void setUpLinearAllocator(Memory::LinearAllocator& p_Allocator, const char* p_Name, uint32_t p_Capacity, uint32_t p_Start)
{
  p_Allocator.m_Name = p_Name;
  p_Allocator.m_Capacity = p_Capacity;
  p_Allocator.m_StartOffset = p_Start;
  p_Allocator.m_Offset = p_Start;
  p_Allocator.m_OffsetStack.clear();
}

// Gives null when the buffer has no internal resources, which callers have to handle before
// writing.
uint8_t* mappedMemory(Resources::Ref p_Buffer)
{
  if (!Resources::Buffer::areInternalResourcesCreated(p_Buffer))
    return nullptr;
  return static_cast<uint8_t*>(SOA_RES(Resources::Buffer, vulkanGpuMemoryAllocationInfo, p_Buffer).mappedData);
}

// Radical inverse of p_Index in p_Base, in 32-bit floats as the shaders expect the table.
float radicalInverse(uint32_t p_Index, uint32_t p_Base)
{
  // Mirrors the digits of the index behind the radix point. Index 6 in base 2 is 110, read from
  // its lowest digit: 0 * 0.5 + 1 * 0.25 + 1 * 0.125 = 0.375.
  const float inverseBase = 1.0f / float(p_Base);
  float value = 0.0f;
  float weight = inverseBase;
  uint32_t m = p_Index;
  while (m != 0u)
  {
    value += float(m % p_Base) * weight;
    // Drops the digit just used; the loop ends once no digits are left, so index 0 yields 0.
    m = uint32_t(std::floor(float(m) * inverseBase));
    weight *= inverseBase;
  }
  return value;
}

void publishUsage(const char* p_Label, uint64_t p_Total, uint64_t p_Used)
{
  // The entry is keyed by the label's hash, so publishing again under the same label replaces the
  // earlier figures.
  Statistics::memoryUsageTable[Foundation::Name(p_Label).m_Hash] = {p_Total, p_Used};
}
} // namespace

void UniformManager::init()
{
  Resources::RefList refs;
  for (const UniformBufferDescription& description : kUniformBuffers)
  {
    // The handle is stored even when it is invalid, but only valid ones are described and queued
    // for creation.
    const Resources::Ref ref = Resources::Buffer::createResource(Foundation::Name(description.name));
    *description.ref = ref;
    if (!ref.isValid())
      continue;
    SOA_RES(Resources::Buffer, descBufferType, ref) = Resources::BufferType::kUniform;
    // Written by the CPU, read by the GPU, mapped for the buffer's lifetime.
    SOA_RES(Resources::Buffer, descMemoryPoolType, ref) = uint8_t(Memory::GpuMemoryUsage::kStagingBuffers);
    SOA_RES(Resources::Buffer, descSizeInBytes, ref) = description.size;
    refs.push_back(ref);
  }
  // Has to follow the loop, since type, memory pool and size must be set before the buffers are
  // created, and has to precede the mapping below, which needs created buffers.
  Resources::Buffer::createInternalResources(refs);

  ms_GpuPerMaterialMemory = mappedMemory(ms_PerMaterialUniformBuffer);
  TESSELR_ASSERT(ms_GpuPerMaterialMemory && "Failed to allocate per per material memory?");
  ms_GpuPerInstanceMemory = mappedMemory(ms_PerInstanceUniformBuffer);
  TESSELR_ASSERT(ms_GpuPerInstanceMemory && "Failed to allocate per instance memory?");
  ms_GpuStaticPerInstanceMemory = mappedMemory(ms_StaticPerInstanceUniformBuffer);
  TESSELR_ASSERT(ms_GpuStaticPerInstanceMemory && "Failed to allocate static per instance memory?");
  ms_GpuPerViewMemory = mappedMemory(ms_PerViewUniformBuffer);
  TESSELR_ASSERT(ms_GpuPerViewMemory && "Failed to allocate per view memory?");
  ms_GpuPerFrameMemory = mappedMemory(ms_PerFrameUniformBuffer);
  TESSELR_ASSERT(ms_GpuPerFrameMemory && "Failed to allocate per frame memory?");
  ms_GpuPerRenderPassMemory = mappedMemory(ms_PerRenderPassUniformBuffer);
  TESSELR_ASSERT(ms_GpuPerRenderPassMemory && "Failed to allocate per renderpass memory?");

  // Runs after the mapping because the blocks store absolute CPU pointers computed from this base
  // address.
  fillMaterialBlocks(ms_GpuPerMaterialMemory);
  initAllocators();
  fillHaltonSamples();
  registerUniformParameters();
}

void UniformManager::initAllocators()
{
  for (uint32_t slot = 0u; slot < System::ms_MultiBufferingBufferCount; ++slot)
  {
    ms_PerInstanceAllocators[slot].m_Name = "(Uniform) Per Instance";
    ms_PerInstanceAllocators[slot].m_Capacity = kPerInstanceRegionSize;
    // The name and capacity stay fixed from here on; later resets only move the cursor back to
    // this start.
    ms_PerInstanceAllocators[slot].reset(slot * kPerInstanceRegionSize);
    setUpLinearAllocator(ms_PerFrameAllocators[slot], "(Uniform) Per Frame", kPerFrameRegionSize, slot * kPerFrameRegionSize);
    setUpLinearAllocator(ms_PerViewAllocators[slot], "(Uniform) Per View", kPerViewRegionSize, slot * kPerViewRegionSize);
    setUpLinearAllocator(ms_PerRenderPassAllocators[slot], "(Uniform) Per Render Pass", kPerRenderPassRegionSize,
                         slot * kPerRenderPassRegionSize);
  }
}

void UniformManager::fillMaterialBlocks(uint8_t* p_MappedMemory)
{
  // Forgets which blocks are handed out, so a refill is only valid while nobody holds one. Without
  // it, a second fill would push onto a stack that still has entries.
  ms_PerMaterialMemoryBlocks.clear();
  // The bottom entry holds the last block, so that offset 0 is taken first.
  for (uint32_t k = kPerMaterialBlockCount; k > 0u; --k)
  {
    // k runs one above the block index, which lets an unsigned counter stop at 0 without wrapping.
    // The last pass has k = 1 and pushes offset 0 on top. Without mapped memory the offsets remain
    // valid and only the pointers are null.
    const uint32_t offset = (k - 1u) * kPerMaterialBlockSize;
    ms_PerMaterialMemoryBlocks.giveBack({p_MappedMemory != nullptr ? p_MappedMemory + offset : nullptr, offset});
  }
}

void UniformManager::fillHaltonSamples()
{
  // Starts at 1 because index 0 would give 0 in all three bases. Sample n is stored at n - 1.
  for (uint32_t n = 1u; n <= kHaltonSampleCount; ++n)
    ms_HaltonSamples[n - 1u] = glm::vec3(radicalInverse(n, 2u), radicalInverse(n, 3u), radicalInverse(n, 4u));
}

void UniformManager::updateUniformBufferBindings()
{
  // The figures are read before the resets below, which would bring them to zero if slot 0 is the
  // current one. The per-instance figure can exceed the capacity, as failed requests also advance
  // the cursor.
  const Memory::AtomicLinearAllocator& perInstance = ms_PerInstanceAllocators[0];
  publishUsage("UniformPerInstance", perInstance.m_Capacity, perInstance.m_Cursor.load() - perInstance.m_Start);
  publishUsage("UniformPerFrame", ms_PerFrameAllocators[0].m_Capacity,
               ms_PerFrameAllocators[0].m_Offset - ms_PerFrameAllocators[0].m_StartOffset);
  publishUsage("UniformPerView", ms_PerViewAllocators[0].m_Capacity,
               ms_PerViewAllocators[0].m_Offset - ms_PerViewAllocators[0].m_StartOffset);
  publishUsage("UniformPerRenderPass", ms_PerRenderPassAllocators[0].m_Capacity,
               ms_PerRenderPassAllocators[0].m_Offset - ms_PerRenderPassAllocators[0].m_StartOffset);

  // The other slot may still be read by the GPU.
  const uint32_t slot = System::ms_CurrentBufferingIndex % System::ms_MultiBufferingBufferCount;
  // Passing the allocator's own start keeps it in its region; a reset to 0 would move it into the
  // region of slot 0.
  ms_PerInstanceAllocators[slot].reset(ms_PerInstanceAllocators[slot].m_Start);
  ms_PerFrameAllocators[slot].reset();
  ms_PerViewAllocators[slot].reset();
  ms_PerRenderPassAllocators[slot].reset();
}

void UniformManager::onConfigurationReloaded()
{
  ms_HistoryResetPending = true;
  if (!ms_ParticleSystemEnabled)
    ms_ParticleHistoryResetPending = true;
}

void UniformManager::shutdown()
{
  ms_GpuPerFrameMemory = nullptr;
  ms_GpuPerViewMemory = nullptr;
  ms_GpuPerMaterialMemory = nullptr;
  ms_GpuPerInstanceMemory = nullptr;
  Resources::RefList refs;
  for (const Resources::Ref ref :
       {ms_PerFrameUniformBuffer, ms_PerInstanceUniformBuffer, ms_PerMaterialUniformBuffer, ms_PerViewUniformBuffer})
    if (ref.isValid())
      refs.push_back(ref);
  // The internal resources go first, while the handles still identify their buffers; the handles
  // themselves are released afterwards.
  Resources::Buffer::destroyInternalResources(refs);
  for (const Resources::Ref ref : refs)
    Resources::Buffer::destroyResource(ref);
  ms_PerFrameUniformBuffer = ms_PerInstanceUniformBuffer = ms_PerMaterialUniformBuffer = ms_PerViewUniformBuffer =
      Resources::Ref();
}

// Callers must pass sizes rounded up to the uniform alignment, since the allocator below does not
// align, and must check for the invalid offset.
uint32_t UniformManager::allocatePerInstanceMemory(uint32_t p_SizeInBytes)
{
  return ms_PerInstanceAllocators[System::ms_CurrentBufferingIndex % System::ms_MultiBufferingBufferCount].allocate(
      p_SizeInBytes);
}

// Gives each usable command its own copy of the same block and points its dynamic offset there.
// Commands that are invalid or have no dynamic offset slot are skipped without using up memory.
void UniformManager::writeComputePerInstanceData(const Foundation::Vector<Resources::Ref>& p_ComputeCommandRefs, const void* p_Block,
                                                 uint32_t p_BlockSize)
{
  using Resources::ComputeCommand;
  // Rounds up to a multiple of the alignment, so that the next slice starts aligned as well. If
  // the alignment were 256, a block of 300 bytes would give (300 + 255) / 256 = 2 and take 512
  // bytes.
  const uint32_t sliceSize = (p_BlockSize + kUniformAlignment - 1u) / kUniformAlignment * kUniformAlignment;
  for (const Resources::Ref command : p_ComputeCommandRefs)
  {
    if (!ComputeCommand::checkRef(command))
      continue;
    const Foundation::Vector<uint8_t>& slots = SOA_RES(ComputeCommand, dynamicOffsetIndices, command);
    Foundation::Vector<uint32_t>& offsets = SOA_RES(ComputeCommand, dynamicOffsets, command);
    // The first entry is used as an index into the offsets, so an empty list, the no-slot marker
    // and an index past the end must all be ruled out before the write below.
    if (slots.empty() || slots[0] == Resources::kNoDynamicOffsetSlot || slots[0] >= offsets.size())
      continue;
    const uint32_t offset = allocatePerInstanceMemory(sliceSize);
    // An exhausted region keeps the command's previous offset: its block is read again, and
    // nothing is written where another dispatch reads its own.
    if (offset == kInvalidOffset)
      continue;
    // Stored even when the buffer is not mapped. The copy that follows covers p_BlockSize bytes,
    // leaving the padding of the slice untouched.
    offsets[slots[0]] = offset;
    if (ms_GpuPerInstanceMemory != nullptr)
      memcpy(ms_GpuPerInstanceMemory + offset, p_Block, p_BlockSize);
  }
}

bool UniformManager::takePerMaterialBlock(Memory::MemoryBlock& p_Block)
{
  return ms_PerMaterialMemoryBlocks.take(p_Block);
}

void UniformManager::returnPerMaterialBlock(const Memory::MemoryBlock& p_Block)
{
  ms_PerMaterialMemoryBlocks.giveBack(p_Block);
}
} // namespace Tessel::Renderer
