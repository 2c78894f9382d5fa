#pragma once
// Cameras turned into their frustums each frame, and the frustums of the directional light's
// shadow cascades. Conventions: column-major matrices, right-handed view space looking down -Z,
// Vulkan clip space with Y flipped; reversed depth for cameras, forward depth for cascades.

#include "TesselRendererResources.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace Tessel::Renderer::Resources
{
namespace CameraProjectionType
{
enum Enum : uint8_t
{
  kPerspective = 0u,
  kOrthographic = 1u,
};
} // namespace CameraProjectionType

// Right-handed look-at from p_Eye towards p_Target.
glm::mat4 computeLookAtMatrix(const glm::vec3& p_Eye, const glm::vec3& p_Target, const glm::vec3& p_Up);
// Perspective projection with Y flipped and reversed depth (near at depth 1, far at depth 0).
glm::mat4 computeReversedPerspectiveProjection(float p_FovY, float p_AspectRatio, float p_Near, float p_Far);

// The frame's preparation callback over live cameras [p_First, p_End): forward and up, the view
// and projection matrices (with and without jitter), near and far, position of each camera's frustum.
void prepareCameraFrustums(const Ref* p_CameraRefs, uint32_t p_First, uint32_t p_End);

// View matrix, projection and near/far of shadow cascade p_CascadeIndex (0 nearest) of the
// camera, for light direction p_LightDirection (towards the light); edges snapped to shadow texels.
// The camera's frustum matrices of this frame must be prepared.
void updatePssmCascadeFrustum(Ref p_CascadeFrustumRef, Ref p_CameraRef, uint32_t p_CascadeIndex, const glm::vec3* p_LightDirection);
} // namespace Tessel::Renderer::Resources
