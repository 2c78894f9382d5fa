#pragma once
// Render passes (type 23): the columns every pass has, the per-pass column sets, one pool per
// render-pass type, and the render-pass type registry the render steps are built from.

#include "TesselRendererDebugLineMemory.h"
#include "TesselRendererFrameRegions.h"
#include "TesselRendererResourceColumns.h"
#include "TesselRendererResourcesManager.h"

#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include <array>

namespace Tessel::Renderer::RenderPasses
{
using Resources::BitSetColumn;
using Resources::ListColumn;
using Resources::ListRecord;
using Resources::OpaqueRecord;
using Resources::Ref;
using Resources::RefPair;
using Resources::RefTriple;
template <typename T>
using Column = Foundation::Vector<T>;

class BaseData : public Resources::ResourceDataBase<Resources::ResourceType::kRenderPasses>
{
public:
  // New entries: renderPassResourceRef invalid, gpuTimingEntryIndex 0xFFFF, everything else zero or empty.
  void resize(uint32_t p_Entries) override;
  // Name of the step's "name".
  Column<uint32_t> descName;
  // Name of the step's "type" without "RenderPass": the name the pass type registered.
  Column<uint32_t> descType;
  Column<uint8_t> passFlags;
  // Name of the swapchain a swapchain output draws to; 0 when the pass draws to images only.
  Column<uint32_t> swapchainName;
  // Index = frame slot; framebuffer k holds swapchain image k.
  ListColumn<Ref> framebufferRefs;
  Column<Ref> renderPassResourceRef;
  Column<uint8_t> descGroup;
  Column<uint8_t> descStencilRef;
  Column<glm::uvec2> viewportSize;
  // One per attachment, in attachment order.
  ListColumn<VkClearValue> clearValues;
  Column<uint32_t> uniformDataPerFrameFragment;
  Column<uint32_t> uniformDataPerFrameVertex;
  Column<uint32_t> uniformDataPerViewFragment;
  Column<uint32_t> uniformDataPerViewVertex;
  Column<uint32_t> uniformDataPerRenderPassVertex;
  Column<uint32_t> uniformDataPerRenderPassFragment;
  Column<uint16_t> gpuTimingEntryIndex;
  Column<uint8_t> descQueueId;
};

enum PassFlags : uint8_t
{
  kPassInactive = 1u << 0,
  kPassFavorAsyncQueue = 1u << 1,
  // At least one image output is cleared when the render pass begins.
  kPassClearsOutputs = 1u << 2,
  // Switched off, the pass has cleared the outputs it alone writes: they stay cleared.
  kPassOutputsLeftCleared = 1u << 3,
};

#define TESSELR_PASS_DATA(p_Class) \
  class p_Class : public BaseData  \
  {                                \
  public:                          \
    void resize(uint32_t p_Entries) override;

TESSELR_PASS_DATA(BloomData)
  // Made by early init: "LumImage", "BlurPingPong", "BloomBlur", "SummedImage", "BrightImage".
  Column<Ref> lumImageRef;
  Column<Ref> blurPingPongImageRef;
  Column<Ref> bloomBlurImageRef;
  Column<Ref> summedImageRef;
  Column<Ref> brightImageRef;
  // "BloomBrightLum", "BloomBright", "BloomAvgLum".
  Column<Ref> brightLumComputeCommandRef;
  Column<Ref> brightComputeCommandRef;
  Column<Ref> avgLumComputeCommandRef;
  // Element i works on mip level i: four blurs each way, three additions.
  ListColumn<Ref> blurXComputeCommandRefs;
  ListColumn<Ref> blurYComputeCommandRefs;
  ListColumn<Ref> addComputeCommandRefs;
};
// A Custom pass's drawing: the callback appends the draw commands to record, in order, for the
// pass named p_PassName in the frame's view p_ViewIndex; p_UserData is what was installed with it.
using CustomRenderFunction = void (*)(Foundation::Vector<Ref>& p_DrawCommands, const uint32_t& p_PassName,
                                      uint8_t p_ViewIndex, void* p_UserData);
TESSELR_PASS_DATA(CustomData)
  // Handed to the pass's callback.
  Column<uint64_t> userData;
  // Null: the pass records its render pass with nothing in it.
  Column<CustomRenderFunction> renderFunctions;
};
// One debug shape queued into a DebugGeometry pass (96 bytes): an instance of a mesh with a
// material, a colour and a model matrix (columns 0 to 2 the scaled local axes, 3 the position).
struct DebugShapeInstance
{
  Ref meshRef;
  Ref materialRef;
  glm::vec4 color;
  glm::mat4 transform;
};
// Every DebugGeometry pass has four triangle batches; bit 0 of the slot index means drawn
// without depth test, bit 1 drawn as wireframe.
constexpr uint32_t kDebugBatchSlotCount = 4u;
template <typename T>
using DebugBatchArray = std::array<T, kDebugBatchSlotCount>;
TESSELR_PASS_DATA(DebugGeometryData)
  Column<Ref> pipelineLayoutRef;
  Column<DebugBatchArray<Ref>> batchPipelineRefs;
  // "BatchVertexBuffer": one region of 3,072 vertices per frame in flight, mapped for its life.
  Column<DebugBatchArray<Ref>> batchVertexBufferRefs;
  Column<DebugBatchArray<uint8_t*>> batchMappedMemory;
  // Vertices written and not yet drawn, and the region they lie in (the frame in flight's half
  // when the first of them was written).
  Column<DebugBatchArray<uint32_t>> batchVertexCounts;
  Column<DebugBatchArray<uint8_t>> batchRegions;
  // Which frame last read each region of a batch, and the vertices held while none was free.
  Column<DebugBatchArray<FrameRegionState>> batchRegionStates;
  Column<DebugBatchArray<Ref>> batchDrawCommandRefs;
  // Made by the first render that gets past the skip rules; the bit records that they exist.
  Column<Ref> irradianceProbeSphereDrawCommandRef;
  Column<Ref> specularProbeSphereDrawCommandRef;
  BitSetColumn probeSphereDrawCommandsCreated;
  ListColumn<DebugShapeInstance> queuedInstances;
  // The description's "flags"; the render ANDs it with every mask of flagMasks.
  Column<uint16_t> descFlags;
  Column<Foundation::HashMap<uint32_t, uint16_t>> flagMasks;
};
TESSELR_PASS_DATA(DebugLineData)
  Column<Ref> pipelineRef;
  Column<Ref> pipelineLayoutRef;
  Column<Ref> drawCommandRef;
  // The description's "flags"; the render ANDs it with every mask of flagMasks.
  Column<uint16_t> flags;
  // Masks other tools register under the name hash of their own name.
  Column<Foundation::HashMap<uint32_t, uint16_t>> flagMasks;
  // "LineVertexBuffer": one region of kMaxLineVertices line vertices per frame in flight.
  Column<Ref> lineVertexBufferRef;
  // Start of the mapped buffer (region 0); null while the pass has no line memory.
  Column<DebugLine::LineVertex*> lineVertexBufferMemory;
  Column<uint32_t> lineVertexCount;
  // The region the vertices in use lie in.
  Column<uint8_t> lineRegion;
  // Which frame last read each region, and the vertices held while none was free.
  Column<FrameRegionState> lineRegionState;
  // Set once a pass without line memory has said so.
  BitSetColumn missingMemoryReported;
};
TESSELR_PASS_DATA(EyeAdaptationData)
  // "HistogramTexture" (17 x one row per histogram group) and "HistogramReduceTexture" (17 x 2).
  Column<Ref> histogramImageRef;
  Column<Ref> histogramReduceImageRef;
  // "EyeAdaptationBuffer" (16 bytes, kept from frame to frame) and its two host-visible copies.
  Column<Ref> eyeAdaptationBufferRef;
  Column<Ref> histogramReadBackBufferRef;
  Column<Ref> eyeAdaptationReadbackBufferRef;
  // "LuminanceHistogram", "LuminanceHistogramReduce", "LuminanceEyeAdaptation".
  Column<Ref> histogramCommandRef;
  Column<Ref> histogramReduceCommandRef;
  Column<Ref> eyeAdaptationCommandRef;
};
TESSELR_PASS_DATA(GenerateHiZData)
  // Name hashes of "depthBuffer" and "hiZBuffer"; the images are found by name every frame.
  Column<uint32_t> depthBufferName;
  Column<uint32_t> hiZBufferName;
  // Element L writes level L of the pyramid image.
  ListColumn<Ref> computeCommandRefs;
};
// The three resources a generic fullscreen pass makes under its name; invalid until its init.
struct GenericFullscreenResourceRefs
{
  Ref drawCommandRef;
  Ref pipelineLayoutRef;
  Ref pipelineRef;
};
TESSELR_PASS_DATA(GenericFullscreenData)
  Column<GenericFullscreenResourceRefs> resourceRefs;
};
TESSELR_PASS_DATA(GenericFullscreenComputeData)
  // One per swapchain image of the pass's window (element i binds image i), else one.
  ListColumn<Ref> computeCommandRefs;
  // Names of the uniform data the per-instance and per-view bindings point at; 0 = none.
  Column<uint32_t> uniformDataPerInstanceName;
  Column<uint32_t> uniformDataPerViewName;
  // The grid in invocations before the dynamic-resolution scale.
  Column<glm::uvec3> dimensions;
  BitSetColumn dynamicResolutionScalingActive;
};
TESSELR_PASS_DATA(GenericMeshData)
  // Name hashes of the description's "materialPasses", in array order, duplicates kept.
  ListColumn<uint32_t> materialPassNames;
  // The render function's cache of their base material pass indices; rebuilt while its length
  // differs from materialPassNames (a name that does not resolve keeps it shorter).
  ListColumn<uint16_t> baseMaterialPassIndices;
  // The sort order of the collected draw commands (RenderOrder::Enum).
  Column<uint8_t> renderOrder;
  Column<uint8_t> useStaticCommandBuffer;
  // One per frame in flight while useStaticCommandBuffer is set; recording does not read them.
  ListColumn<uint16_t> staticCommandBufferIndices;
};
TESSELR_PASS_DATA(GenericParticleData)
  // Name hashes of "materialPasses", in description order, duplicates kept.
  ListColumn<uint32_t> materialPassNames;
  // The render function's cache of their base material pass indices; rebuilt while its length
  // differs from materialPassNames.
  ListColumn<uint16_t> materialPassIds;
  // Kept from the description; particles are drawn in collection order.
  Column<uint8_t> renderOrder;
  // With a linked "Shadows" pass: a render pass loading its shadow buffer, the buffer, and its
  // framebuffers as they were when this pass was set up.
  Column<Ref> shadowRenderPassRef;
  Column<Ref> shadowBufferImageRef;
  ListColumn<Ref> shadowFramebufferRefs;
};
// Every Imgui pass keeps its state in the common columns; what the passes share lives with the
// pass type.
TESSELR_PASS_DATA(ImguiData)
};
TESSELR_PASS_DATA(IrradianceData)
  // The pass's compute command "lighting_irradiance" and its output image "IrradianceBuffer".
  Column<Ref> computeCommandRef;
  Column<Ref> outputImageRef;
};
TESSELR_PASS_DATA(LensflaresData)
  // Kept with the pool; the pass reads none of them.
  Column<RefTriple> refTriples[6];
  Column<Ref> brightpassCommandRef;
  Column<Ref> filter0CommandRef;
  Column<Ref> filter1CommandRef;
  Column<Ref> lensGhostCommandRef;
  Column<Ref> blurXCommandRef;
  Column<Ref> blurYCommandRef;
  Column<Ref> addCommandRef;
  // Quarter-size images "Lensflares0", "Lensflares1" and "LensGhost".
  Column<Ref> lensflares0ImageRef;
  Column<Ref> lensflares1ImageRef;
  Column<Ref> lensGhostImageRef;
  Column<uint32_t> flareCount;
  Column<glm::mat4> transform;
};
// The three resources a lighting pass makes under its name; invalid until its init.
struct LightingPassResources
{
  Ref drawCommandRef;
  Ref pipelineLayoutRef;
  Ref pipelineRef;
};
TESSELR_PASS_DATA(LightingData)
  Column<LightingPassResources> passResources;
};
TESSELR_PASS_DATA(MotionBlurData)
  // "VelocityEncoding" and "TileMaxHorz" are recorded by the MotionBlurRenderStep1 pass paired
  // with this one, the other three by this pass.
  Column<Ref> velocityEncodingCommandRef;
  Column<Ref> tileMaxHorzCommandRef;
  Column<Ref> tileMaxVertCommandRef;
  Column<Ref> neighborMaxCommandRef;
  Column<Ref> motionBlurCommandRef;
  Column<Ref> encodedVelocityImageRef;
  Column<Ref> tileMaxHorzVelocityImageRef;
  Column<Ref> tileMaxVertVelocityImageRef;
  Column<Ref> neighborMaxVelocityImageRef;
  Column<Ref> motionBlurImageRef;
};
// A MotionBlurRenderStep1 pass: the name hash of the MotionBlur pass whose resources it records
// with ("motionBlurPassName"; 0 pairs it with the one MotionBlur pass of the configuration).
TESSELR_PASS_DATA(MotionBlurRenderStep1Data)
  Column<uint32_t> motionBlurPassName;
};
TESSELR_PASS_DATA(PerPixelPickingData)
  // Name hashes of "materialPasses", in array order, duplicates kept.
  ListColumn<uint32_t> materialPassNames;
  // The render function's cache of their base material pass indices (see GenericMeshData).
  ListColumn<uint16_t> baseMaterialPassIndices;
  // Host-visible, one u32 per pixel of readBackSize; invalid for a pass without outputs.
  Column<Ref> readBackBufferRef;
  // The viewport size the read-back buffer was made for.
  Column<glm::uvec2> readBackSize;
  // Per DrawCommand id, the generation it had when last drawn into the identifiers; 0xFFFF for
  // ids never drawn. A query refuses an id whose slot has moved on since.
  ListColumn<uint16_t> drawnGenerations;
};
TESSELR_PASS_DATA(RefractionData)
  // Kept with the pool; the pass reads neither.
  Column<Ref> unusedRefs[2];
  // "RefractionDownsample": "SceneHDR" into mip 0 of "RefractionBuffer0".
  Column<Ref> downsampleCommandRef;
  // "RefractionBlurX" / "RefractionBlurY", index = mip level 0 to 3; level 0 is never dispatched.
  ListColumn<Ref> blurXCommandRefs;
  ListColumn<Ref> blurYCommandRefs;
  // The four-level result and the horizontal blur's target, both half the back buffer's size.
  Column<Ref> refractionBuffer0Ref;
  Column<Ref> refractionBuffer1Ref;
};
TESSELR_PASS_DATA(ShadowsData)
  // The depth array image "<name>ShadowBuffer": cascade splits first, then one layer per local
  // shadow slot. Made by early init, so that passes set up later find it by name.
  Column<Ref> shadowBufferRef;
  // Element i renders into layer i of the shadow buffer.
  ListColumn<Ref> shadowFramebufferRefs;
  // max_dynamic_shadow_casting_lights + pssm_split_count as they were at early init.
  Column<uint32_t> shadowLayerCount;
  // One depth attachment, cleared on load; shared by every shadow framebuffer.
  Column<Ref> shadowRenderPassRef;
  // Name hashes of "materialPasses", in description order.
  ListColumn<uint32_t> materialPassNames;
  // The render function's cache of their base material pass indices; rebuilt while its length
  // differs from materialPassNames (a name that does not resolve keeps it shorter).
  ListColumn<uint16_t> materialPassIndices;
  // Kept from the description; recording does not read it.
  Column<uint8_t> useStaticCommandBuffer;
};
// Per parity: {draw command, pipeline layout, pipeline}; both parities share layout and pipeline.
struct TemporalAADrawCommands
{
  RefTriple entries[2];
};
TESSELR_PASS_DATA(TemporalAAData)
  // Index = parity p: resolve p reads history image 1 - p and writes history image p.
  Column<RefPair> resolveComputeCommandRefs;
  Column<RefPair> sharpenComputeCommandRefs;
  Column<TemporalAADrawCommands> resolveDrawCommands;
  Column<TemporalAADrawCommands> sharpenDrawCommands;
  // Copies of "SceneHDR" into history image p; built with the others, no frame records them.
  Column<RefPair> resetComputeCommandRefs;
  Column<RefPair> historyImageRefs;
  // Frames recorded since init; bit 0 is the parity.
  Column<uint32_t> frameIndex;
};
TESSELR_PASS_DATA(VolumetricsData)
  // Index = history slot: slot s writes its own volumes and reads those of slot 1 - s.
  Column<RefPair> accumComputeCommandRefs;
  Column<RefPair> scatterComputeCommandRefs;
  Column<RefPair> accumBufferRefs;
  Column<RefPair> lightingBufferRefs;
  // Written by both slots' scatter commands; what later passes sample.
  Column<Ref> scatterBufferRef;
  // Recorded frames since set-up; its low bit is the slot written, 0 means no history yet.
  Column<uint32_t> frameCounter;
  Column<glm::mat4> prevViewProjectionMatrix;
  // 0 when no Shadows pass of the described name was found: the volumes are not lit, and the
  // scatter volume is kept free of fog.
  Column<uint8_t> shadowBufferBound;
};
#undef TESSELR_PASS_DATA

// One pool per render-pass type; all hand out handles of type 23.
template <typename DataClass, typename Tag = DataClass>
using PassPool = Resources::ResourcePool<Resources::ResourceType::kRenderPasses, DataClass, Tag>;

// The temporal anti-aliasing pass type: its pool and the values its debug interface tunes.
class TemporalAA : public PassPool<TemporalAAData>
{
public:
  // The pass's sharpening strength; the TAA switch sets 0.3 when it turns the pass on.
  static inline float ms_SharpeningAmount = 1.0f;
  // Texture mip bias the per-frame uniform data carries: -1.0 while TAA is on, else 0.0.
  static inline float ms_MipBias = 0.0f;

  // Releases what the pass's init created: timing entry, framebuffers, render pass object, the six
  // compute commands, the four draw commands, both pipelines and layouts and the history images.
  // The pass's own slot is its pool's to free.
  static void deinit(Ref p_PassRef);
};
} // namespace Tessel::Renderer::RenderPasses
