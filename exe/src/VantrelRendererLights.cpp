/*
 * Fills the renderer's light fields from a Description. A light is made once by create, which sets
 * the fields no description carries and then calls write for the rest; later changes go through
 * write alone. Both write and destroy first ask whether the light is still alive, so a Ref whose
 * light is gone is ignored.
 */
#include "VantrelRendererLights.h"

#include "TesselRendererResourceTypes.h"
#include "TesselRendererSystem.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

namespace Vantrel::RendererLights
{
namespace
{
using Tessel::Renderer::Resources::Light;
using Tessel::Renderer::Resources::Ref;

constexpr uint8_t kPointLight = 0u;
constexpr uint8_t kSpotLight = 1u;
constexpr float kLightMaxDistance = 20000.0f;
constexpr float kLightFadeRange = 0.1f;

glm::quat facing(const glm::vec3& p_Direction)
{
  // The up vector must not run along the direction, or the look rotation has no defined side axis.
  // The default direction (0, -1, 0) has |y| = 1, above 0.99, so it takes z as up.
  const glm::vec3 up = std::fabs(p_Direction.y) > 0.99f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
  return glm::quatLookAtRH(p_Direction, up);
}
} // namespace

Ref create(const char* p_Name, const Description& p_Description)
{
  const Ref light = Light::createResource(Tessel::Renderer::Foundation::Name(p_Name));
  if (!light.isValid())
    return light;
  // None of the fields from here to the call of write are touched by later writes, so they keep
  // these values.
  SOA_RES(Light, descFlags, light) = 0u;
  SOA_RES(Light, descMaxDistance, light) = kLightMaxDistance;
  SOA_RES(Light, descFadeRange, light) = kLightFadeRange;
  SOA_RES(Light, descMaxShadowDistance, light) = kLightMaxDistance;
  SOA_RES(Light, descShadowStrength, light) = 1.0f;
  SOA_RES(Light, descLightScalarD, light) = 1.0f;
  SOA_RES(Light, descLightProjectorImageRef, light) = Ref();
  SOA_RES(Light, frustumRef, light) = Ref();
  write(light, p_Description);
  return light;
}

void write(Ref p_Light, const Description& p_Description)
{
  if (!Light::isAlive(p_Light))
    return;
  SOA_RES(Light, descLightType, p_Light) = p_Description.spot ? kSpotLight : kPointLight;
  SOA_RES(Light, descPosition, p_Light) = p_Description.position;
  // Spots shine along their direction: the light's -z turned onto it.
  SOA_RES(Light, descRotation, p_Light) = p_Description.spot ? facing(p_Description.direction) : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  SOA_RES(Light, descColor, p_Light) = p_Description.color;
  SOA_RES(Light, descIntensity, p_Light) = p_Description.intensity;
  SOA_RES(Light, descRange, p_Light) = p_Description.radius;
  // A point light leaves the cone and near plane fields as they were.
  if (p_Description.spot)
  {
    SOA_RES(Light, descInnerConeAngle, p_Light) = 0.35f;
    SOA_RES(Light, descOuterConeAngle, p_Light) = 0.6f;
    SOA_RES(Light, descNearPlane, p_Light) = 15.0f;
  }
}

void destroy(Ref p_Light)
{
  if (Light::isAlive(p_Light))
    Tessel::Renderer::System::queueDestruction(p_Light);
}
} // namespace Vantrel::RendererLights
