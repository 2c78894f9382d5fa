#pragma once
// The DebugGeometry pass type: translucent shapes over the scene for its lights, mesh instances,
// decals, fog volumes, probes and particle instances, the shapes and triangles other renderer
// code queues, and spheres for the selected light probes.
//
// Shapes take their mesh and material as Refs; the invalid Ref asks for the shape's procedural
// mesh ("renderer_procedural_<shape>") and the material "renderer_debug_geometry". A pass that is
// inactive, or draws into a render window while the windows are off, takes nothing.

#include "TesselRendererRenderPassData.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>

namespace Tessel::Renderer::RenderPasses
{
struct RenderPassFrameType;
}

namespace Tessel::Renderer::RenderPasses::DebugGeometry
{
// The texts and profiler tokens the pass's frames open.
const RenderPassFrameType& frameType();

// Vertices per batch region: 1,024 triangles.
constexpr uint32_t kBatchVertexCapacity = 3072u;
constexpr uint32_t kBatchVertexSize = 16u;
constexpr uint32_t kBatchRegionSize = kBatchVertexCapacity * kBatchVertexSize;
// The description's "flags" when it gives none.
constexpr uint16_t kDefaultFlags = 0x1FF5u;
// Frames between two "Batch memory exhausted!" warnings, process-wide.
constexpr uint32_t kBatchWarningInterval = 120u;
// The frame counter at the last "Batch memory exhausted!"; one stamp for every pass, so that a
// flood of triangles into any pass warns once in a while.
extern uint32_t lastBatchWarningFrame;

// Bits of the effective flags.
enum FlagBits : uint16_t
{
  kFlagKeepQueued = 1u << 0,
  kFlagSceneResources = 1u << 1,
  kFlagSelection = 1u << 2,
  kFlagMeshInstances = 1u << 3,
  kFlagLights = 1u << 4,
  kFlagFogVolumes = 1u << 5,
  kFlagIrradianceProbes = 1u << 6,
  kFlagDecals = 1u << 7,
  kFlagSpecularProbes = 1u << 8,
  kFlagEmitterInstances = 1u << 9,
  kFlagForceFieldInstances = 1u << 10,
  kFlagVectorFieldInstances = 1u << 11,
  kFlagSelectedProbeSpheres = 1u << 12,
};

// drawTriangle's flags: bit 0 wireframe, bit 1 without depth test; the slot is 2 * bit 0 + bit 1.
enum TriangleFlags : uint32_t
{
  kTriangleWireframe = 1u << 0,
  kTriangleNoDepthTest = 1u << 1,
};

// ---- Shapes -------------------------------------------------------------------------------------
// p_Box: position x, y, z, then half extents x, y, z. p_Offset moves the centre in the box's frame.
void drawCube(Ref p_RenderPassRef, const float (&p_Box)[6], const glm::vec3& p_Offset, const glm::quat& p_Orientation,
              const glm::vec4& p_Color, Ref p_MaterialRef, Ref p_MeshRef);
// Along local Y, p_Length long, with base radius p_Length * tan(p_Angle).
void drawCone(Ref p_RenderPassRef, const glm::vec3& p_Position, const glm::quat& p_Orientation, float p_Angle,
              float p_Length, const glm::vec4& p_Color, Ref p_MaterialRef, Ref p_MeshRef);
void drawCylinder(Ref p_RenderPassRef, const glm::vec3& p_Position, const glm::quat& p_Orientation, float p_HalfHeight,
                  float p_Radius, const glm::vec4& p_Color, Ref p_MaterialRef, Ref p_MeshRef);
// p_Sphere: centre and radius; p_Scale stretches the radius per axis.
void drawHemisphere(Ref p_RenderPassRef, const glm::vec4& p_Sphere, const glm::vec4& p_Color, const glm::vec3& p_Scale,
                    const glm::quat& p_Orientation, Ref p_MaterialRef, Ref p_MeshRef);
void drawSphere(Ref p_RenderPassRef, const glm::vec4& p_Sphere, const glm::vec4& p_Color, const glm::vec3& p_Scale,
                const glm::quat& p_Orientation, Ref p_MaterialRef, Ref p_MeshRef);
void drawPlane(Ref p_RenderPassRef, const glm::vec3& p_Position, const glm::quat& p_Orientation, const glm::vec3& p_Scale,
               const glm::vec4& p_Color, Ref p_MaterialRef, Ref p_MeshRef);
// A cylinder along local Y capped by two hemispheres facing away from each other.
void drawCapsule(Ref p_RenderPassRef, const glm::vec3& p_Position, const glm::quat& p_Orientation, float p_HalfHeight,
                 float p_Radius, const glm::vec4& p_Color);
// Into the batch slot p_Flags selects; a full slot drops the triangle with a rate-limited warning.
void drawTriangle(Ref p_RenderPassRef, const glm::vec3& p_Vertex0, const glm::vec3& p_Vertex1, const glm::vec3& p_Vertex2,
                  const glm::vec4& p_Color, uint32_t p_Flags);

// The shapes of whole lists of one resource type.
void _drawDecals(Ref p_RenderPassRef, const Resources::RefList& p_Refs);
void _drawFogVolumes(Ref p_RenderPassRef, const Resources::RefList& p_Refs);
void _drawIrradianceProbes(Ref p_RenderPassRef, const Resources::RefList& p_Refs);
void _drawSpecularProbes(Ref p_RenderPassRef, const Resources::RefList& p_Refs);
// Destroyed instances in the list are passed over without a report.
void _drawEmitterInstances(Ref p_RenderPassRef, const Resources::RefList& p_Refs);

// ---- Pieces the shapes are made of --------------------------------------------------------------
// Translation p, rotation q (unnormalised) and per-axis scale s.
glm::mat4 modelMatrix(const glm::vec3& p_Position, const glm::quat& p_Orientation, const glm::vec3& p_Scale);
// Each channel truncated from channel * 255, low 8 bits (out-of-range values wrap), as A R G B
// from the top byte down: the bytes B, G, R, A in memory.
uint32_t packBatchColor(const glm::vec4& p_Color);
// descFlags ANDed with every mask.
uint16_t effectiveFlags(uint16_t p_DescFlags, const Foundation::HashMap<uint32_t, uint16_t>& p_Masks);
// The colour of a mesh instance's sphere: a djb2 hash of the Ref's eight bytes.
glm::vec4 meshInstanceColor(Ref p_MeshInstanceRef);
// Whether a full slot warns now (more than kBatchWarningInterval frames since the last warning);
// takes the frame when it does.
bool takeBatchWarningFrame(uint32_t p_FrameCounter, uint32_t& p_LastWarningFrame);
// The resource a type's name map holds under the text's name; the invalid Ref when none.
Ref findNamedResource(const Foundation::HashMap<uint32_t, Ref>& p_NameMap, const char* p_Name);

const glm::quat kIdentityOrientation(1.0f, 0.0f, 0.0f, 0.0f);
const glm::vec3 kUnitScale(1.0f);
} // namespace Tessel::Renderer::RenderPasses::DebugGeometry
