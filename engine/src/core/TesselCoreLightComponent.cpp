/*
 * Filters what a light's setters accept and derives its position, direction and shining state from
 * the game object it belongs to. Colour and both intensities fall back to zero on bad input, while
 * radius and direction keep their last good value. The property list binds both intensities to
 * these same setters.
 */
#include "TesselCoreLightComponent.h"

#include "TesselCoreProperty.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace Tessel::Core
{
void LightComponent::setColor(const glm::vec3& p_Color)
{
  // Channels are judged one by one: (2, -1, NaN) is stored as (2, 0, 0). There is no upper clamp.
  for (int channel = 0; channel < 3; ++channel)
    m_Color[channel] = std::isfinite(p_Color[channel]) ? std::max(p_Color[channel], 0.0f) : 0.0f;
}

void LightComponent::setIntensity(float p_Intensity)
{
  m_Intensity = std::isfinite(p_Intensity) ? std::max(p_Intensity, 0.0f) : 0.0f;
}

void LightComponent::setRadius(float p_Radius)
{
  if (std::isfinite(p_Radius) && p_Radius > 0.0f)
    m_Radius = p_Radius;
}

void LightComponent::setDirection(const glm::vec3& p_Direction)
{
  const float length = glm::length(p_Direction);
  // A NaN, infinite or near-zero length cannot give a unit vector, so such input leaves the old
  // direction in place.
  if (std::isfinite(length) && length > 1.0e-6f)
    m_Direction = p_Direction / length;
}

void LightComponent::setScatteringIntensity(float p_Intensity)
{
  m_ScatteringIntensity = std::isfinite(p_Intensity) ? std::max(p_Intensity, 0.0f) : 0.0f;
}

bool LightComponent::isShining() const
{
  const GameObject* object = getGameObject();
  return m_Enabled && m_Intensity > 0.0f && object != nullptr && object->isActive();
}

glm::vec3 LightComponent::getWorldPosition() const
{
  const GameObject* object = getGameObject();
  return object != nullptr ? object->getWorldPosition() : glm::vec3(0.0f);
}

glm::vec3 LightComponent::getWorldDirection() const
{
  const GameObject* object = getGameObject();
  return object != nullptr ? glm::normalize(object->getWorldOrientation() * m_Direction) : m_Direction;
}

void LightComponent::addPropertiesToList(PropertyList& p_List) const
{
  GameObjectComponent::addPropertiesToList(p_List);
  // The descriptors are static and shared by all lights; the address of this light travels beside
  // them, so the entries must not be used after the light is gone.
  static GenericProperty<LightComponent, float> s_Intensity(Foundation::Name32("LightIntensity"), &LightComponent::setIntensity,
                                                            &LightComponent::getIntensity);
  p_List.push_back({&s_Intensity, reinterpret_cast<uintptr_t>(this)});
  static GenericProperty<LightComponent, float> s_Scattering(Foundation::Name32(kScatteringIntensityProperty),
                                                             &LightComponent::setScatteringIntensity,
                                                             &LightComponent::getScatteringIntensity);
  p_List.push_back({&s_Scattering, reinterpret_cast<uintptr_t>(this)});
}
} // namespace Tessel::Core
