#pragma once
// The "GenericParticle" pass: draws the particle emitter instances visible in a view with its
// material passes, or, with "customRenderFunction": 1, draws the particle shadow casters into
// the linked "Shadows" pass's shadow buffer. Before drawing, the visible instances' preparation
// commands write the indirect draw arguments between barriers on the particle buffers.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererFoundationJSONHelper.h"
#include "TesselRendererResources.h"

#include <cstdint>

namespace Tessel::Renderer::RenderPasses::GenericParticle
{
using Ref = Resources::Ref;

// Which render function a description asks for.
enum class RenderFunctionKind : uint8_t
{
  Main,
  Shadows,
  Invalid,
};

struct Description
{
  Foundation::Vector<uint32_t> materialPassNames;
  uint8_t renderOrder = 0u;
  bool hasShadowRenderPassName = false;
  uint32_t shadowRenderPassName = 0u;
  RenderFunctionKind renderFunction = RenderFunctionKind::Main;
};
// Reads "materialPasses", "renderOrder", "shadowRenderPassName" and "customRenderFunction"
// (absent: the main function, the integer 1: the shadow function). Any other value, 0 and values
// of another type included, is named in one error and leaves the pass without a render function;
// an unknown render order is warned about and reads as "None".
Description readDescription(const char* p_PassName, const Foundation::JsonValue& p_Description);

// The per-instance blocks, little-endian, each in a 256-byte slot of the frame's memory.
struct ParticlePrepareInstanceBlock
{
  uint32_t indexCount;
  uint32_t particleIndexOffset;
  uint32_t indirectArgumentsOffset;
  uint32_t trailSegments;
};
struct ParticleInstanceVertexBlockStyle0
{
  float transform[16];
  uint32_t particleIndexOffset;
  uint32_t renderingFlags;
  uint32_t overLifetimeBufferOffset;
  float colorIntensity;
};
struct ParticleInstanceFragmentBlockStyle0
{
  uint32_t reserved0;
  uint32_t reserved1;
  uint32_t drawCommandId;
  uint32_t materialId;
  float params0[4];
  float params1[4];
  uint32_t params2[4];
  uint32_t params3[4];
};
struct ParticleInstanceVertexBlock
{
  float transform[16];
  uint32_t emitterIndex;
  uint32_t renderingFlags;
  uint32_t particleIndexOffset;
  uint32_t overLifetimeBufferOffset;
  uint32_t poolSize;
  uint32_t trailSegments;
  float flipbookFrameAspect;
  float halfInverseTimeScale;
  float position[3];
  float colorIntensity;
  // The instance's opacity factor, on the alpha of every particle it draws.
  float opacityFactor;
  uint32_t reserved[3];
};
struct ParticleInstanceFragmentBlock
{
  uint32_t renderingFlags;
  uint32_t volumetricsResultIndex;
  uint32_t emitterIndex;
  uint32_t reserved0;
  float position[3];
  uint32_t reserved1;
};
static_assert(sizeof(ParticlePrepareInstanceBlock) == 16u && sizeof(ParticleInstanceVertexBlockStyle0) == 80u &&
                  sizeof(ParticleInstanceFragmentBlockStyle0) == 80u && sizeof(ParticleInstanceVertexBlock) == 128u &&
                  sizeof(ParticleInstanceFragmentBlock) == 32u,
              "The particle programs read these layouts");

// The indirect draw argument slots: 2048 of five words.
constexpr uint32_t kMaxParticleDrawCommands = 2048u;
constexpr uint32_t kDrawIndirectArgumentWords = 5u;

// The visible pairs of a view: element i of both lists is one pair.
struct VisibleParticleCommandLists
{
  const Foundation::Vector<Ref>* computeCommandRefs;
  const Foundation::Vector<Ref>* drawCommandRefs;
};
// The pairs of the material passes whose emitter instance is drawn and visible in the view.
VisibleParticleCommandLists _collectVisibleDrawCommands(uint16_t p_FrustumIndex, const Foundation::Vector<uint16_t>& p_MaterialPassIds);
// Gives draw command k the indirect slot k and writes the per-instance blocks and the per-frame and
// per-view offsets of every pair. Draw commands beyond the 2048 slots are taken out of the lists
// (they are not drawn) and counted in the return value.
uint32_t _updateInstanceUniformData(const VisibleParticleCommandLists& p_Lists, Ref p_FrustumRef, uint16_t p_FrustumIndex,
                                    const uint32_t* p_PerFrameVertex, const uint32_t* p_PerFrameFragment,
                                    const uint32_t* p_PerViewVertex, const uint32_t* p_PerViewFragment);
// The preparation dispatches between their six barriers on the particle buffers.
void _prepareRendering(Ref p_PassRef, const Foundation::Vector<Ref>* p_ComputeCommandRefs);

// The blocks of one pair, built from plain values (the uniform update reads them from the
// instance, its emitter and the view).
struct InstanceBlockInputs
{
  uint32_t indexCount = 0u;
  uint32_t particleIndexOffset = 0u;
  uint32_t drawIndirectOffset = 0u;
  uint32_t trailSegments = 0u;
  uint8_t renderStyle = 0u;
  uint16_t renderingFlags = 0u;
  uint32_t overLifetimeBufferOffset = 0u;
  float colorIntensity = 1.0f;
  float opacityFactor = 1.0f;
  uint32_t emitterRefValue = 0u;
  uint32_t poolSize = 0u;
  float spriteWidth = 1.0f;
  float spriteHeight = 1.0f;
  uint32_t flipbookHorizontal = 1u;
  uint32_t flipbookVertical = 1u;
  float timeScale = 1.0f;
  float position[3] = {0.0f, 0.0f, 0.0f};
  uint32_t drawCommandId = 0u;
  uint32_t materialId = 0u;
  uint32_t volumetricsFrameCounter = 0u;
};
ParticlePrepareInstanceBlock makePrepareBlock(const InstanceBlockInputs& p_Inputs);
// p_Transform: the local transform times the view-projection (style 0) or view matrix, as stored.
ParticleInstanceVertexBlockStyle0 makeVertexBlockStyle0(const InstanceBlockInputs& p_Inputs, const float p_Transform[16]);
ParticleInstanceFragmentBlockStyle0 makeFragmentBlockStyle0(const InstanceBlockInputs& p_Inputs);
ParticleInstanceVertexBlock makeVertexBlock(const InstanceBlockInputs& p_Inputs, const float p_Transform[16]);
ParticleInstanceFragmentBlock makeFragmentBlock(const InstanceBlockInputs& p_Inputs);

// The shadow render function: particle shadow casters into the linked Shadows pass's layers.
void renderShadows(Ref p_PassRef, uint8_t p_FrustumSetIndex, float p_DeltaTime);
} // namespace Tessel::Renderer::RenderPasses::GenericParticle
