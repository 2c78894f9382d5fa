#pragma once
// The DebugLine pass type: coloured wire outlines of the scene's lights, fog volumes, probes,
// decals, particle emitter, force-field and vector-field instances and mesh-instance bounds, drawn
// with one line-list draw over the pass's outputs. Every frame the pass writes its segments into
// its line memory (TesselRendererDebugLineMemory.h) behind those other tools appended, draws them
// all and empties the memory.

#include "TesselRendererDebugLineMemory.h"
#include "TesselRendererRenderPassData.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>

namespace Tessel::Renderer::RenderPasses::DebugLine
{
// The description's "flags" when it gives none: keep tool segments, selection mode, every kind
// but mesh instances.
constexpr uint16_t kDefaultFlags = 0x0FF5u;
// The buffer "LineVertexBuffer": kMaxLineVertices records per frame in flight.
constexpr uint32_t kLineVertexBufferSize = kMaxLineVertices * uint32_t(sizeof(LineVertex)) * 2u;

// Bits of the effective flags.
enum FlagBits : uint16_t
{
  // Keep the segments tools appended since the pass last drew.
  kFlagKeepAppended = 1u << 0,
  // The current view's visible lists and the frame's live instances.
  kFlagViewMode = 1u << 1,
  // The resources picked in the debug resource views.
  kFlagSelectionMode = 1u << 2,
  kFlagMeshInstances = 1u << 3,
  kFlagLights = 1u << 4,
  kFlagFogVolumes = 1u << 5,
  // Selection mode only.
  kFlagIrradianceProbes = 1u << 6,
  kFlagDecals = 1u << 7,
  kFlagSpecularProbes = 1u << 8,
  kFlagEmitterInstances = 1u << 9,
  kFlagForceFieldInstances = 1u << 10,
  kFlagVectorFieldInstances = 1u << 11,
};

// Fixed colours (0xAARRGGBB).
constexpr uint32_t kOuterFadeColor = 0xFF3F3F3Fu;
constexpr uint32_t kInnerFadeColor = 0xFF8F8F8Fu;
constexpr uint32_t kFrustumColor = 0xFF000000u;
constexpr uint32_t kDecalBoxColor = 0xFFFFFFFFu;
constexpr uint32_t kProbeColor = 0xFF3F3FFFu;
constexpr uint32_t kInnerProbeColor = 0xFF8F8FFFu;
constexpr uint32_t kEmitterInstanceColor = 0xFFFF2E2Eu;
constexpr uint32_t kForceFieldInstanceColor = 0xFF2EFF2Eu;
constexpr uint32_t kVectorFieldInstanceColor = 0xFF2E2EFFu;

// Segments per shape.
constexpr uint32_t kSphereSegments = 288u;
constexpr uint32_t kBoxSegments = 20u;
constexpr uint32_t kCapsuleSegments = 624u;
constexpr uint32_t kConeSegments = 48u;
constexpr uint32_t kCylinderSegments = 48u;
constexpr uint32_t kFrustumSegments = 12u;
constexpr uint32_t kPlaneSegments = 6u;

// ---- Wire shapes --------------------------------------------------------------------------------
// v turned by the quaternion as stored (not normalised): v + 2w (u x v) + 2 u x (u x v).
glm::vec3 turn(const glm::quat& p_Orientation, const glm::vec3& p_Vector);
// Two rings (XY, then XZ) and 16 meridians about +Y along the world axes: 288 segments.
void appendSphereOutline(Ref p_PassRef, const glm::vec3& p_Centre, float p_Radius, uint32_t p_Color);
// The box of corners (+-hx, +-hy + p_OffsetY, +-hz) turned and moved to p_Centre: its 12 edges and
// the diagonals of the four faces along local Y, 20 segments.
void appendBoxOutline(Ref p_PassRef, const glm::vec3& p_Centre, const glm::quat& p_Orientation, const glm::vec3& p_HalfExtents,
                      float p_OffsetY, uint32_t p_Color);

// ---- Emitters by kind ---------------------------------------------------------------------------
void _generateLightLines(Ref p_PassRef, const Resources::RefList& p_Lights);
void _generateFogVolumeLines(Ref p_PassRef, const Resources::RefList& p_FogVolumes);
void _generateSpecularProbeLines(Ref p_PassRef, const Resources::RefList& p_Probes);
void _generateDecalLines(Ref p_PassRef, const Resources::RefList& p_Decals);
void _generateIrradianceProbeLines(Ref p_PassRef, const Resources::RefList& p_Probes);
// Destroyed instances, and instances whose emitter definition is gone, are passed over.
void _generateParticleEmitterInstanceLines(Ref p_PassRef, const Resources::RefList& p_Instances);
// Destroyed instances are passed over.
void _generateForceFieldInstanceLines(Ref p_PassRef, const Resources::RefList& p_Instances);

// The frame's lines of the pass by the effective flags: from the view p_ViewIndex's visible lists
// and the live instances (view mode), then from the debug selection (selection mode).
void _generateLines(Ref p_PassRef, uint8_t p_ViewIndex, uint16_t p_Flags);
// The description's flags ANDed with every registered mask.
uint16_t effectiveFlags(uint16_t p_Flags, const Foundation::HashMap<uint32_t, uint16_t>& p_Masks);
} // namespace Tessel::Renderer::RenderPasses::DebugLine
