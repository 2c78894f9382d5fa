#pragma once
// A light a game object carries: a point light or a spot, with its colour, intensity and radius
// (how far it reaches, world units), switched on or off. It shines from its object's world
// position; a spot shines along its direction (in its object's frame, down by default) turned
// with the object. A light shines while it is on, its intensity is above 0 and its object is
// active; the game's renderer backend gives each shining light of the main level a renderer
// light every frame and takes it away once it stops shining or leaves the level.
// Level content files give an object one with "light" (TesselCoreLevelContent.h). The intensity
// is the property "LightIntensity", so a light can be faded (Object::animate on the component).

#include "TesselCoreComponentType.h"
#include "TesselCoreGameObject.h"

#include <glm/vec3.hpp>

namespace Tessel::Core
{
class LightComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("Light")

  enum class Type : uint8_t
  {
    kPoint,
    kSpot
  };

  void setLightType(Type p_Type) { m_Type = p_Type; }
  Type getLightType() const { return m_Type; }
  void setEnabled(bool p_Enabled) { m_Enabled = p_Enabled; }
  bool isEnabled() const { return m_Enabled; }
  // Colours are linear and not below 0 (a negative channel is taken as 0).
  void setColor(const glm::vec3& p_Color);
  const glm::vec3& getColor() const { return m_Color; }
  // Not below 0 (a negative intensity, or one that is not a number, is taken as 0).
  void setIntensity(float p_Intensity);
  float getIntensity() const { return m_Intensity; }
  // Above 0; a radius of 0 or less (or not a number) keeps the one before.
  void setRadius(float p_Radius);
  float getRadius() const { return m_Radius; }
  // A direction of no length keeps the one before; others are normalised.
  void setDirection(const glm::vec3& p_Direction);
  const glm::vec3& getDirection() const { return m_Direction; }

  // On, with an intensity above 0, on an active object.
  bool isShining() const;
  // Where it shines from and where it shines to, in the world.
  glm::vec3 getWorldPosition() const;
  glm::vec3 getWorldDirection() const;

  // A light may also light the air around it (volumetric scattering), with an intensity of its
  // own: the property 0x96AE5A46, faded with the light when the flag is set.
  static constexpr uint32_t kScatteringIntensityProperty = 0x96AE5A46u;
  bool m_ScatteringEnabled = false;
  void setScatteringIntensity(float p_Intensity);
  float getScatteringIntensity() const { return m_ScatteringIntensity; }
  // How far the light's shadows are pushed off the surfaces that cast them (world units); a
  // light close to its caster (armour lights) needs a small one.
  float m_ShadowBias = 1.0f;

  void addPropertiesToList(PropertyList& p_List) const override;

private:
  float m_ScatteringIntensity = 1.0f;
  Type m_Type = Type::kPoint;
  bool m_Enabled = true;
  glm::vec3 m_Color{1.0f};
  float m_Intensity = 1.0f;
  float m_Radius = 500.0f;
  glm::vec3 m_Direction{0.0f, -1.0f, 0.0f};
};
} // namespace Tessel::Core
