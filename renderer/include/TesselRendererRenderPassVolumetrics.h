#pragma once
// The volumetrics pass type: volumetric light accumulated in three-dimensional images (volumes)
// with a history of two slots, then integrated front to back into "<name>ScatterBuffer", which
// the lighting pass and the particle sprites sample. Shadowed through a linked Shadows pass. Its
// init, deinit and render function are the type's module functions
// (renderpasses/TesselRendererRenderPassModules.h).

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererFoundationJSONHelper.h"
#include "TesselRendererResources.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <vulkan/vulkan.h>

#include <cstdint>

namespace Tessel::Renderer::RenderPasses::Volumetrics
{
// The description's own keys: "name" (the volumes' prefix) and "shadowRenderPassName" (the Shadows
// pass whose buffer shadows the volumes). false, after an error naming the key, when either is
// missing or not a string: no pass is made of such a step.
struct VolumetricsDescription
{
  Foundation::String name;
  Foundation::String shadowRenderPassName;
};
bool readDescription(const Foundation::JsonValue* p_Description, VolumetricsDescription& p_Result);

// Volume cells per accumulation group along each axis; cells of the x-y plane per scatter group
// along x and y, each group walking the whole depth.
constexpr uint32_t kAccumulationGroupSize = 4u;
constexpr uint32_t kScatterGroupSize = 8u;

glm::uvec3 accumulationGroupCount(const glm::uvec3& p_VolumeResolution);
glm::uvec3 scatterGroupCount(const glm::uvec3& p_VolumeResolution);

// The sub-cell offset of this frame's samples: each component of the Halton sample mapped to
// -0.5 .. 0.5 cells of that axis. w is the history weight of the block (see below).
glm::vec4 computeJitter(const glm::vec3& p_HaltonSample, const glm::uvec3& p_VolumeResolution);

// The "PerInstance" block of "volumetrics.comp". Jitter w is 1.0 when the other slot holds the
// previous frame's result and 0.0 in the pass's first frame, whose history is never read.
struct VolumetricsAccumInstanceData
{
  glm::mat4 inverseViewProjection;
  glm::mat4 inverseProjection;
  glm::mat4 previousViewProjection;
  glm::vec4 jitter;
  glm::vec4 nearFar;
  glm::vec4 nearFarWidthHeight;
  glm::vec4 cameraPosition;
  glm::vec4 directionalLightDirWS;
  glm::vec4 directionalLightColorAndIntensity;
  glm::vec4 directionalLightProjectorParams;
  glm::vec4 directionalLightProjectorTransform;
  glm::mat4 directionalLightProjectorViewProjMatrix;
  glm::vec4 skyModelSH[3];
  glm::vec4 frameParameters0;
  glm::vec4 volumetricsParameters0;
  glm::vec4 volumetricsParameters1;
  glm::vec4 volumetricsParameters2;
  glm::mat4 pssmViewProjectionMatrices[5];
  glm::mat4 localLightViewProjectionMatrices[16];
  glm::vec4 shadowParameters0;
  glm::vec4 lightingWeights0;
  glm::vec4 irradianceGridWorldPosition;
  glm::vec4 irradianceGridHalfExtents;
  glm::vec4 irradianceGridResolution;
  glm::vec4 temporalParameters;
};
static_assert(sizeof(VolumetricsAccumInstanceData) == 1936u, "the program's \"PerInstance\" block");

// The "PerInstance" block of "volumetrics_scatter.comp".
struct VolumetricsScatterInstanceData
{
  glm::mat4 inverseViewProjection;
  glm::vec4 cameraPosition;
  glm::vec4 volumetricsParameters0;
  glm::vec4 volumetricsParameters2;
  glm::vec4 nearFar;
};
static_assert(sizeof(VolumetricsScatterInstanceData) == 128u, "the program's \"PerInstance\" block");

// What one frame's blocks are made of, gathered from the view and the frame's uniform values.
struct VolumetricsView
{
  glm::mat4 viewProjection = glm::mat4(1.0f);
  glm::mat4 inverseViewProjection = glm::mat4(1.0f);
  glm::mat4 inverseProjection = glm::mat4(1.0f);
  // View-space corners: near face 0-3, far face 4-7, each (+x,+y), (-x,+y), (-x,-y), (+x,-y).
  glm::vec3 viewSpaceCorners[8] = {};
  float nearClip = 0.0f;
  float farClip = 0.0f;
  glm::vec3 cameraPosition = glm::vec3(0.0f);
};

// The accumulation block of a frame: frame 0 (p_FrameCounter 0) takes the view's own matrix as
// the previous one. The per-frame values are read from the uniform manager's parameter block.
VolumetricsAccumInstanceData buildAccumulationBlock(const VolumetricsView& p_View, const glm::mat4& p_PreviousViewProjection,
                                                    uint32_t p_FrameCounter, const glm::uvec3& p_VolumeResolution);
VolumetricsScatterInstanceData buildScatterBlock(const VolumetricsAccumInstanceData& p_Accumulation);

// The six image barriers of a frame, in recording order. Stages of 0 mean those the layouts imply.
enum class VolumetricsVolume : uint8_t
{
  kAccumulation,
  kLighting,
  kScatter,
};
struct VolumetricsBarrier
{
  const char* label;
  VolumetricsVolume volume;
  VkImageLayout oldLayout;
  VkImageLayout newLayout;
  VkPipelineStageFlags sourceStages;
  VkPipelineStageFlags targetStages;
};
constexpr VkPipelineStageFlags kShaderStagesVfc =
    VK_PIPELINE_STAGE_VERTEX_SHADER_BIT | VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT | VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT;
// A1 and A2 before the accumulation, B1 to B3 between it and the scatter, F after the scatter.
inline constexpr VolumetricsBarrier kVolumetricsBarriers[] = {
    {"A1", VolumetricsVolume::kAccumulation, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_IMAGE_LAYOUT_GENERAL,
     VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT},
    {"A2", VolumetricsVolume::kLighting, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, VK_IMAGE_LAYOUT_GENERAL, kShaderStagesVfc,
     kShaderStagesVfc},
    {"B1", VolumetricsVolume::kLighting, VK_IMAGE_LAYOUT_GENERAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, kShaderStagesVfc,
     kShaderStagesVfc},
    {"B2", VolumetricsVolume::kAccumulation, VK_IMAGE_LAYOUT_GENERAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL,
     VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT},
    {"B3", VolumetricsVolume::kScatter, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_GENERAL, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT,
     kShaderStagesVfc},
    {"F", VolumetricsVolume::kScatter, VK_IMAGE_LAYOUT_GENERAL, VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL, kShaderStagesVfc,
     kShaderStagesVfc},
};
// Barriers recorded before the accumulation dispatch, and before the scatter dispatch.
constexpr uint32_t kBarriersBeforeAccumulation = 2u;
constexpr uint32_t kBarriersBeforeScatter = 5u;

} // namespace Tessel::Renderer::RenderPasses::Volumetrics
