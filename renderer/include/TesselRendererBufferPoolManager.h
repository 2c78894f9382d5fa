#pragma once
// The renderer's global GPU buffers, made once at start-up: the skinning buffer cut into fixed
// slots, the material data buffer, the instancing buffers, the texture patch buffer, the three
// default-data buffers and the shader debug buffer, several of them with a host-visible staging
// twin. Users read the handles directly.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererResources.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesManager.h"

#include <cstdint>

namespace Tessel::Renderer
{
class BufferPoolManager
{
public:
  static constexpr uint32_t ms_InstancingBufferElementCount = 0x28000u;
  static constexpr uint32_t ms_InstancingBufferSizeInBytes = ms_InstancingBufferElementCount * 48u;
  static constexpr uint32_t ms_InstancingCullingBufferSizeInBytes = ms_InstancingBufferElementCount * 64u;
  static constexpr uint32_t ms_InstancingIndirectDrawBufferSizeInBytes = 4096u * 20u;
  static constexpr uint32_t ms_InstancingIndirectionBufferSizeInBytes = ms_InstancingBufferElementCount * 4u;
  static constexpr uint32_t ms_InstancingIndirectDrawForReadBackBufferSizeInBytes = 81920u;
  static constexpr uint32_t ms_TexturePatchBufferSizeInBytes = 24576u;
  static constexpr uint32_t ms_DefaultDataBufferSizeInBytes = 32u * 1024u * 1024u;
  static constexpr uint32_t ms_DebugBufferSizeInBytes = 256u * 1024u;
  static constexpr uint32_t ms_MaterialDataSizeInBytes = 224u;

  // One slot holds 256 bone matrices of 3 x 4 floats; every slot has one copy per buffered frame.
  static constexpr uint32_t ms_BonesPerSkinningSlot = 256u;
  static constexpr uint32_t ms_BoneMatrixSizeInBytes = 48u;
  static constexpr uint32_t ms_SkinningSlotCopySizeInBytes = ms_BonesPerSkinningSlot * ms_BoneMatrixSizeInBytes;
  static constexpr uint32_t ms_SkinningSlotSizeInBytes = 2u * ms_SkinningSlotCopySizeInBytes;
  // Copy numbers are 16-bit: frame 1's copies must still be numbered below 65536.
  static constexpr uint32_t ms_MaxSkinningBufferCount = 32768u;
  static constexpr uint16_t kInvalidSkinningBufferIndex = 0xFFFFu;

  static inline Resources::Ref ms_GlobalInstancingBuffer;
  static inline Resources::Ref ms_GlobalInstancingStagingBuffer;
  static inline Resources::Ref ms_GlobalInstancingCullingBuffer;
  static inline Resources::Ref ms_GlobalInstancingCullingStagingBuffer;
  static inline Resources::Ref ms_GlobalInstancingIndirectionBuffer;
  static inline Resources::Ref ms_GlobalInstancingIndirectDrawBuffer;
  static inline Resources::Ref ms_GlobalInstancingIndirectDrawStagingBuffer;
  static inline Resources::Ref ms_InstancingIndirectDrawForReadBackBuffer;
  static inline Resources::Ref ms_GlobalTexturePatchBuffer;
  static inline Resources::Ref ms_GlobalTexturePatchStagingBuffer;
  static inline Resources::Ref ms_DefaultDataBufferZero;
  static inline Resources::Ref ms_DefaultDataBufferUIntMax;
  static inline Resources::Ref ms_DefaultStorageDataBufferZero;
  static inline Resources::Ref ms_MaterialDataBuffer;
  static inline Resources::Ref ms_MaterialDataStagingBuffer;
  static inline Resources::Ref ms_SkinningBuffer;
  static inline Resources::Ref ms_DebugBuffer;

  static inline uint32_t ms_SkinningBufferCount = 0u;
  // Free slot indices; the last element is the next one handed out.
  static inline Foundation::Vector<uint16_t> ms_GlobalSkinningBufferIndices;

  // Needs the Buffer and Material pools sized, the pool configuration loaded, and the Frame
  // allocator empty: each default-data buffer's contents take its whole block for a moment.
  static void init();
  // Releases the skinning and debug buffers' GPU objects; the other buffers live for the run.
  static void destroy();
  // "Skinning Buffers (Total)", "(Available)" and "(In Use)".
  static void updateStatistics();

  // A device-local buffer and its host-visible twin "InternalStagingBuffer", both appended to
  // p_Batch; the caller creates the batch's GPU objects.
  static void createBufferWithStaging(Resources::Ref& p_Buffer, Resources::Ref& p_StagingBuffer, Foundation::Name p_Name,
                                      uint8_t p_BufferType, uint32_t p_SizeInBytes, Resources::RefList& p_Batch);

  // p_SkinningBufferCount slots, all free; index 0 is handed out first.
  static void initSkinningSlots(uint32_t p_SkinningBufferCount);
  // kInvalidSkinningBufferIndex, after a report, when every slot is taken.
  static uint16_t allocateSkinningBufferIndex();
  static void releaseSkinningBufferIndex(uint16_t p_SkinningBufferIndex);
  // Where the CPU writes one copy of a slot; null, after a report, for an index outside the
  // buffer or a buffer without mapped memory.
  static uint8_t* getSkinningBufferMemory(uint16_t p_SkinningBufferIndex, uint32_t p_BufferedFrame);
  static uint8_t* getSkinningBufferData(uint16_t p_SkinningBufferIndex, uint32_t p_BufferedFrame)
  {
    return getSkinningBufferMemory(p_SkinningBufferIndex, p_BufferedFrame);
  }
  // Byte offset of a slot copy inside the skinning buffer.
  static uint32_t getSkinningBufferOffset(uint16_t p_SkinningBufferIndex, uint32_t p_BufferedFrame)
  {
    const uint16_t copy = static_cast<uint16_t>(p_BufferedFrame * ms_SkinningBufferCount + p_SkinningBufferIndex);
    return uint32_t(copy) * ms_SkinningSlotCopySizeInBytes;
  }

  // Puts every handle back to invalid and forgets the slots, without touching GPU objects; for
  // a renderer that tears its pools down and starts again (tests).
  static void resetState();
};
} // namespace Tessel::Renderer
