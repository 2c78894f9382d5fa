#pragma once
// The player ghost: the experience a dead player dropped waits at the last safe point, with a
// countdown and a marker, until the player takes it back.

#include "TesselCoreGameObject.h"
#include "TesselCorePtr.h"
#include "TesselFoundationName32.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace Vantrel
{
using Tessel::Foundation::Name32;

struct PlayerGhost
{
  Tessel::Core::Ptr<Tessel::Core::GameObject> ghostObject;
  float amount = 0.0f;
  float value = 0.0f;
  Name32 levelName;
  glm::vec3 position{0.0f};
  glm::quat orientation{1.0f, 0.0f, 0.0f, 0.0f};

  Tessel::Core::GameObject* getGhostObject() const { return ghostObject.get(); }
  // Seconds the ghost stays; a kill extends them while the ghost holds experience.
  float remainingTime = 0.0f;
  void extendTime(float p_Seconds)
  {
    if (amount > 0.0f)
      remainingTime += p_Seconds;
  }
  // A new game: the ghost is gone with its experience and time.
  void reset()
  {
    ghostObject = Tessel::Core::Ptr<Tessel::Core::GameObject>();
    amount = 0.0f;
    value = 0.0f;
    levelName = Name32();
    remainingTime = 0.0f;
  }
  // The ghost follows the hero; created once, from then on the same object.
  void createGhostObject(Tessel::Core::GameObject* p_Player)
  {
    if (!ghostObject && p_Player != nullptr)
      ghostObject = Tessel::Core::Ptr<Tessel::Core::GameObject>(new Tessel::Core::GameObject(Name32("char_hero_ghost")));
  }
  // The HUD shape that marks the ghost.
  void setMarkerShape(Name32 p_Shape) { markerShape = p_Shape; }
  Name32 markerShape;
  // Activates the ghost again when it still holds experience and belongs to the current
  // main level; true when it did.
  bool reactivateInLevel();
  uint32_t reactivations = 0u;
  // The ghost's HUD marker for this frame: the time the ghost has left runs down while it
  // holds experience; the updates are counted.
  void updateMarker(float p_Seconds)
  {
    ++markerUpdates;
    if (amount > 0.0f && remainingTime > 0.0f)
      remainingTime = remainingTime > p_Seconds ? remainingTime - p_Seconds : 0.0f;
  }
  uint32_t markerUpdates = 0u;

  // ---- needed by H1 ----
  float getDroppedExperience() const;
  bool hasRecentDeath() const;
};
// ---- needed by H1 ----
struct OnlinePlayerLookRecord;
struct OnlinePlayerGearRecord;
void capturePlayerLook(Tessel::Core::GameObject* p_Character, OnlinePlayerLookRecord& p_Look);
void capturePlayerGear(Tessel::Core::GameObject* p_Character, Tessel::Core::GameObject* p_Drone,
                       OnlinePlayerGearRecord& p_Gear);
} // namespace Vantrel
