#pragma once
// A local light of the gpu tests' scenes: white, casting no shadow, always in reach of the
// camera's distance fade; a spot shines straight down (identity rotation).

#include "TesselRendererFoundationName.h"
#include "TesselRendererResourceTypes.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <string>

namespace Tessel::Renderer::Testing
{
constexpr uint8_t kTestPointLight = 0u;
constexpr uint8_t kTestSpotLight = 1u;

struct TestLight
{
  uint8_t type = kTestPointLight;
  glm::vec3 position = glm::vec3(0.0f);
  float intensity = 800.0f;
  float range = 1000.0f;
  float innerCone = 0.0f;
  float outerCone = 0.0f;
};

// A spot gets a frustum of its own, as the scene's spots do.
inline void addTestLight(const char* p_Name, const TestLight& p_Light)
{
  using Resources::Light;
  using Resources::Ref;
  const Ref light = Light::createResource(Foundation::Name(p_Name));
  ASSERT_TRUE(light.isValid());
  SOA_RES(Light, descLightType, light) = p_Light.type;
  SOA_RES(Light, descFlags, light) = 0u;
  SOA_RES(Light, descPosition, light) = p_Light.position;
  SOA_RES(Light, descRotation, light) = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  SOA_RES(Light, descColor, light) = glm::vec3(1.0f);
  SOA_RES(Light, descIntensity, light) = p_Light.intensity;
  SOA_RES(Light, descRange, light) = p_Light.range;
  SOA_RES(Light, descMaxDistance, light) = 20000.0f;
  SOA_RES(Light, descFadeRange, light) = 0.1f;
  SOA_RES(Light, descMaxShadowDistance, light) = 10000.0f;
  SOA_RES(Light, descShadowStrength, light) = 1.0f;
  SOA_RES(Light, descLightScalarD, light) = 1.0f;
  SOA_RES(Light, descLightProjectorImageRef, light) = Ref();
  SOA_RES(Light, frustumRef, light) = Ref();
  if (p_Light.type != kTestSpotLight)
    return;
  SOA_RES(Light, descInnerConeAngle, light) = p_Light.innerCone;
  SOA_RES(Light, descOuterConeAngle, light) = p_Light.outerCone;
  SOA_RES(Light, descNearPlane, light) = 1.0f;
  const Ref frustum = Resources::Frustum::createResource(Foundation::Name((std::string(p_Name) + "_Frustum").c_str()));
  ASSERT_TRUE(frustum.isValid());
  SOA_RES(Resources::Frustum, frustumFlags, frustum) = 0u;
  SOA_RES(Light, frustumRef, light) = frustum;
}
} // namespace Tessel::Renderer::Testing
