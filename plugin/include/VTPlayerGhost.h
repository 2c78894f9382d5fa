#pragma once
// The player ghost: when the player dies, the experience carried moves into a ghost object at
// the last safe place the player stood on. The player may walk back and take it; after 150
// seconds of active play the experience drains away within a second. A HUD marker shows the
// experience held, the distance to the ghost and the time left. The application module holds
// the one record; everything runs on the game thread.

#include "TesselCoreObjectID.h"
#include "TesselCorePtr.h"
#include "TesselFoundationMemory.h"
#include "TesselFoundationName32.h"
#include "TesselFoundationRef.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace Tessel::Core
{
class ActorControllerComponent;
class CharacterControllerComponent;
class CharacterStatsComponent;
class EventArgs;
class GameObject;
} // namespace Tessel::Core

namespace Tessel::UI3D
{
class Shape;
} // namespace Tessel::UI3D

namespace Vantrel
{
using Tessel::Foundation::Name32;

class PlayerGhost
{
public:
  // Seconds of active play before the experience drains.
  static constexpr float kCountdownSeconds = 150.0f;
  static constexpr float kSafePointPeriod = 2.5f;

  PlayerGhost();
  ~PlayerGhost();
  PlayerGhost(const PlayerGhost&) = delete;
  PlayerGhost& operator=(const PlayerGhost&) = delete;

  // Builds the ghost object from the "ghost" description and listens to the player's death
  // and to the player taking the ghost.
  void createGhostObject(Tessel::Core::GameObject* p_Player);
  // Stops listening and lets the ghost object go.
  void disconnectPlayerEvents();

  Tessel::Core::GameObject* getGhostObject() const { return m_GhostObject.get(); }
  // The strong reference the levels carry the ghost by.
  const Tessel::Core::Ptr<Tessel::Core::GameObject>& getGhostObjectPtr() const { return m_GhostObject; }
  Tessel::UI3D::Shape* getMarkerShape() const { return m_MarkerShape; }
  void setMarkerShape(Tessel::UI3D::Shape* p_Shape) { m_MarkerShape = p_Shape; }

  // The experience the ghost holds now; 0 without its stats.
  float getDroppedExperience() const;
  // A death not older than one second.
  bool hasRecentDeath() const { return m_RecentDeathTime > 0.0f; }

  // Moves the player's experience into the ghost there; nothing within a second of the last.
  void onPlayerDied(const glm::vec3& p_Position, const glm::quat& p_Orientation);
  // The player takes the ghost: the experience comes back (always false to the event system).
  bool onGhostAcquired();
  // A death at a named object of the level spawns the ghost there.
  bool onDiedAtNamedObject(const Tessel::Core::EventArgs& p_Args);
  // More time on the countdown while the ghost waits with experience.
  void addCountdownTime(float p_Seconds);
  // Shows the ghost again when it waits with experience in the current main level.
  void reactivateInLevel();
  // Safe points, the prompt, the countdown, the drain and the marker, every frame.
  void update(float p_Seconds);
  // A new game: the ghost holds nothing.
  void reset();
  // The main level is about to change.
  void deactivate();
  void onLevelEvent() {}

  Tessel::Foundation::Ref m_DrainSound;
  Tessel::Core::Ptr<Tessel::Core::GameObject> m_GhostObject;
  Tessel::Core::WeakPtr<Tessel::Core::CharacterStatsComponent> m_GhostStats;
  float m_RecentDeathTime = 0.0f;
  Tessel::Core::GameObject* m_ConnectedPlayer = nullptr;
  Tessel::Core::WeakPtr<Tessel::Core::CharacterControllerComponent> m_PlayerController;
  Tessel::Core::WeakPtr<Tessel::Core::ActorControllerComponent> m_PlayerActorController;
  Tessel::Core::WeakPtr<Tessel::Core::CharacterStatsComponent> m_PlayerStats;
  bool m_PlayerInRange = false;
  float m_Countdown = 0.0f;
  float m_SafePointTimer = 0.0f;
  float m_DroppedExperience = 0.0f;
  glm::vec3 m_SafePosition{0.0f};
  glm::quat m_SafeOrientation;
  Name32 m_LevelName;
  glm::vec3 m_CandidatePosition{0.0f};
  glm::quat m_CandidateOrientation;
  int32_t m_ProbeStep = -1;
  Tessel::UI3D::Shape* m_MarkerShape = nullptr;
  int32_t m_LastShownSecond = 0;
  float m_TriggerRadius = 1250.0f;
  Tessel::Core::ObjectID m_PromptShape;

private:
  bool onPlayerDiedEvent(Tessel::Core::EventArgs& p_Args);
  bool onGhostAcquiredEvent(Tessel::Core::EventArgs& p_Args);
  bool onDiedAtNamedObjectEvent(Tessel::Core::EventArgs& p_Args);
  void updateSafePoint(float p_Seconds);
  void updateProbe();
  void updatePrompt();
  void updateMarker(float p_Experience, bool p_CountdownRan);
  void updateCountdownText(Tessel::UI3D::Shape* p_Text);
  void setGhostExperience(float p_Experience, float p_GainModifier);
};
} // namespace Vantrel
