#pragma once
// The marker drawn over the enemy the player has locked on to: the lock frame, the bracket
// sized to the target's height, one indicator per hit zone, the secondary marker on the
// targeted zone, the finishing hint shape and the action prompt with its progress ring. It
// holds no game logic: the main game states call it every frame and on lock and unlock.

#include "TesselCoreObjectID.h"
#include "TesselCoreSingleton.h"
#include "TesselFoundationName32.h"
#include "TesselMath2Types.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>

namespace Tessel::Core
{
class GameObject;
class ObjectID;
} // namespace Tessel::Core

namespace Tessel::UI3D
{
class Shape;
}

namespace Vantrel
{
class UIEnemyMarker : public Tessel::Core::Singleton<UIEnemyMarker>
{
public:
  using Shape = Tessel::UI3D::Shape;

  // Hit-zone index (0 to 9) to indicator child, seen from the front and from behind.
  static constexpr uint8_t kIndicatorChildFront[10] = {0u, 0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 0u};
  static constexpr uint8_t kIndicatorChildBack[10] = {0u, 0u, 1u, 3u, 2u, 5u, 4u, 7u, 6u, 0u};

  UIEnemyMarker();
  virtual ~UIEnemyMarker();
  UIEnemyMarker(const UIEnemyMarker&) = delete;
  UIEnemyMarker& operator=(const UIEnemyMarker&) = delete;

  void initGUI();

  // Lock-on marker.
  void showMarker(const Tessel::Core::GameObject* p_Target);
  void hideMarker();
  // Shows or hides the marker's root shape at once (no fade), when the sheet has one.
  void setMarkerShapeVisible(bool p_Visible);
  void fadeOutMarker(float p_Seconds);
  void resetMarkerAlpha();
  void updateHitZoneMarker(bool p_Show, const glm::vec3& p_Anchor, bool p_Unused, const glm::vec3& p_Top,
                           const glm::vec3& p_Bottom, bool p_HasHitZonePoint, const glm::vec3& p_HitZonePoint);
  void setMarkerLockState(bool p_Highlighted, bool p_UseAlternateColour, const Tessel::Math2::Color& p_AlternateColour,
                          bool p_SecondaryEffects);
  void setOverlayDetailVisible(bool p_Visible);
  void setSecondaryMarker(bool p_Show, const glm::vec3& p_Position);

  // Hit-zone indicators.
  Shape* getIndicatorShape(uint16_t p_HitZone, bool p_ViewerInFront) const;
  void setIndicatorsVisible(bool p_Visible);
  void placeIndicator(Shape* p_Indicator, const glm::vec3& p_Position);
  void resetIndicator(Shape* p_Indicator);
  // The looks of a hit zone the player does not ask for: the zone in force while the aim moves
  // on (its ring and bar fade in) and every other zone (ring and bar clear at once).
  void showIndicatorSelected(Shape* p_Indicator);
  void showIndicatorIdle(Shape* p_Indicator);
  void fadeOutIndicator(Shape* p_Indicator);
  void hideIndicator(Shape* p_Indicator);
  void showTargetedIndicator(Shape* p_Indicator, const Tessel::Core::ObjectID& p_LimbName, int32_t p_GearState,
                             int32_t p_ItemState);
  void setIndicatorProgress(Shape* p_Indicator, int32_t p_GearState, float p_RingFraction, int32_t p_ItemState,
                            float p_BarFraction);

  // Action prompt.
  void setPromptPosition(const glm::vec3& p_Position);
  void setPromptVisible(bool p_Visible);
  bool isPromptVisible() const;
  float getPromptAlpha() const;
  void setRingProgress(bool p_Show, float p_Fraction);
  void refreshPromptBinding();
  void updatePromptPulse();

  Shape* getFinishingHintShape() const;
  glm::vec2 projectToMarkerSheet(const glm::vec3& p_Position) const;
  Shape* getMarkerShape() const { return rootShape; }

  Shape* rootShape = nullptr;
  Shape* lockFrameShape = nullptr;
  Shape* lockOverlayShape = nullptr;
  Shape* bracketShape = nullptr;
  Shape* indicatorGroupShape = nullptr;
  Shape* secondaryMarkerAnchorShape = nullptr;
  Shape* secondaryMarkerShape = nullptr;
  Shape* promptShape = nullptr;
  Shape* promptRingShape = nullptr;
  Shape* promptButtonShape = nullptr;
  Shape* finishingHintShape = nullptr;

private:
  void placeCentred(Shape* p_Shape, const glm::vec3& p_Position) const;
  void resetRing();
};
} // namespace Vantrel
