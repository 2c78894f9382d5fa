#include "TesselRendererSystemPreparation.h"

#include "TesselRendererLogging.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesCamera.h"
#include "TesselRendererSystemPreparationMath.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>

namespace Tessel::Renderer::System
{
namespace LightPreparation
{
using Resources::Frustum;
using Resources::Light;
using Resources::Ref;

constexpr uint8_t kSpotLight = 1u;
constexpr uint8_t kBoxLight = 2u;
constexpr uint8_t kNoLocalShadowBuffer = 255u;
// Above a quarter turn the sphere around the cone's base disc is the smaller one.
constexpr float kWideConeAngle = 0.7853982f;
constexpr float kMinSpotNearPlane = 1.0f;

// Right-handed perspective, vertical field of view 2a, aspect 1, depth 0 at p_Near and 1 at p_Far.
glm::mat4 spotProjection(float p_HalfAngle, float p_Near, float p_Far)
{
  const float c = 1.0f / std::tan(p_HalfAngle);
  glm::mat4 projection(0.0f);
  projection[0][0] = c;
  projection[1][1] = c;
  projection[2][2] = p_Far / (p_Near - p_Far);
  projection[2][3] = -1.0f;
  projection[3][2] = p_Far * p_Near / (p_Near - p_Far);
  return PreparationMath::flipClipSpaceY(projection);
}

// Right-handed orthographic of x in [-h.x, h.x], y in [-h.z, h.z], depth 0 at the eye to 1 at 2 h.y.
glm::mat4 boxProjection(const glm::vec3& p_HalfExtents)
{
  glm::mat4 projection(0.0f);
  projection[0][0] = 1.0f / p_HalfExtents.x;
  projection[1][1] = 1.0f / p_HalfExtents.z;
  projection[2][2] = -1.0f / (2.0f * p_HalfExtents.y);
  projection[3][3] = 1.0f;
  return PreparationMath::flipClipSpaceY(projection);
}

glm::vec4 spotBoundingSphere(const glm::vec3& p_Position, const glm::vec3& p_Direction, float p_Range, float p_HalfAngle)
{
  if (p_HalfAngle > kWideConeAngle)
    return glm::vec4(p_Position + p_Direction * (std::cos(p_HalfAngle) * p_Range), std::sin(p_HalfAngle) * p_Range);
  // Through the apex and the base rim.
  const float distance = (0.5f / std::cos(p_HalfAngle)) * p_Range;
  return glm::vec4(p_Position + p_Direction * distance, distance);
}

// The light's own frustum; false after the report when the light has none to write.
bool lightFrustum(Ref p_Light, Ref& p_FrustumRef)
{
  const Ref frustumRef = SOA_RES(Light, frustumRef, p_Light);
  TESSELR_ASSERT(frustumRef.isValid() && "Frustum for light not available");
  p_FrustumRef = frustumRef;
  return frustumRef.isValid() && Frustum::checkRef(frustumRef);
}

void prepareLight(Ref p_Light)
{
  const glm::quat q = SOA_RES(Light, descRotation, p_Light);
  const glm::vec3 position = SOA_RES(Light, descPosition, p_Light);
  const float range = SOA_RES(Light, descRange, p_Light);
  const glm::vec3 direction = PreparationMath::rotateDown(q);
  SOA_RES(Light, directionWS, p_Light) = direction;
  SOA_RES(Light, rightWS, p_Light) = PreparationMath::rotateRight(q);

  glm::vec4& sphere = SOA_RES(Light, boundingSphere, p_Light);
  sphere = glm::vec4(position, range);

  const uint8_t lightType = SOA_RES(Light, descLightType, p_Light);
  if (lightType == kSpotLight)
  {
    const float halfAngle = SOA_RES(Light, descOuterConeAngle, p_Light);
    sphere = spotBoundingSphere(position, direction, range, halfAngle);
    Ref frustumRef;
    if (lightFrustum(p_Light, frustumRef))
    {
      SOA_RES(Frustum, descViewMatrix, frustumRef) =
          Resources::computeLookAtMatrix(position, position + direction, PreparationMath::rotateForward(q));
      const float nearPlane = std::max(SOA_RES(Light, descNearPlane, p_Light), kMinSpotNearPlane);
      SOA_RES(Frustum, descProjectionMatrix, frustumRef) = spotProjection(halfAngle, nearPlane, range);
    }
  }
  else if (lightType == kBoxLight)
  {
    const glm::vec3 halfExtents = SOA_RES(Light, descHalfExtents, p_Light);
    // The box hangs from the light: its top face is centred on the position.
    const glm::vec3 centre = position + direction * halfExtents.y;
    sphere = glm::vec4(centre, glm::length(halfExtents));
    SOA_RES(Light, inverseTransform, p_Light) = glm::inverse(PreparationMath::boxTransform(centre, q, halfExtents));
    Ref frustumRef;
    if (lightFrustum(p_Light, frustumRef))
    {
      SOA_RES(Frustum, descViewMatrix, frustumRef) =
          Resources::computeLookAtMatrix(position, position + direction, PreparationMath::rotateForward(q));
      SOA_RES(Frustum, descProjectionMatrix, frustumRef) = boxProjection(halfExtents);
    }
  }

  // The visible-light gathering later in the frame sets these for the lights it reaches.
  SOA_RES(Light, shadowSlot, p_Light) = kNoLocalShadowBuffer;
  SOA_RES(Light, fading, p_Light) = 1.0f;
}
} // namespace LightPreparation

void prepareLights(const Resources::Ref* p_Refs, uint32_t p_First, uint32_t p_End)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Prepare Lights", 0x80ff00ff);
  for (uint32_t i = p_First; i < p_End; ++i)
  {
    // A handle that cannot index the columns is reported once and skipped.
    if (Resources::Light::checkRef(p_Refs[i]))
      LightPreparation::prepareLight(p_Refs[i]);
  }
}
} // namespace Tessel::Renderer::System
