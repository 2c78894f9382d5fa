#pragma once
// The game's rules for jumping, falling and landing: the engine's one jump listener and
// custom-state listener for every actor. It plays the jump, fall and landing animations,
// switches the player's jump gravity, remembers where each jump or fall began, and from the
// height of a fall chooses a normal landing, a roll, a hard landing with damage or death.

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCharacterControllerComponent.h"

#include <map>

namespace Vantrel
{
class VantrelJumpHandler : public Tessel::Core::ActorControllerComponent::JumpListener,
                           public Tessel::Core::ActorControllerComponent::CustomStateListener
{
public:
  using Actor = Tessel::Core::ActorControllerComponent;
  using Controller = Tessel::Core::CharacterControllerComponent;

  // Jump phases the handler reads and writes.
  static constexpr int32_t kPhaseJumpKind = 1;
  static constexpr int32_t kPhaseRising = 5;
  static constexpr int32_t kPhaseFalling = 6;
  static constexpr int32_t kPhaseFallingAfterJump = 7;
  static constexpr int32_t kPhaseHardLanding = 8;
  static constexpr int32_t kPhaseNoLanding = 9;

  VantrelJumpHandler();
  ~VantrelJumpHandler() override;
  VantrelJumpHandler(const VantrelJumpHandler&) = delete;
  VantrelJumpHandler& operator=(const VantrelJumpHandler&) = delete;

  bool canJump(Actor* p_Actor) override;
  bool onJumpStarted(Actor* p_Actor, Controller* p_Controller, int32_t* p_Phase, void* p_Unused,
                     const Actor::JumpParameters& p_Parameters) override;
  bool onFallStarted(Actor* p_Actor, Controller* p_Controller, void* p_Unused, int32_t* p_Phase) override;
  bool onAirborneUpdate(Actor* p_Actor, Controller* p_Controller, int32_t* p_Phase) override;
  bool onLanded(Actor* p_Actor, void* p_Unused1, void* p_Unused2, float* p_LandingValue, int32_t* p_Phase) override;
  bool onJumpQuery(Actor* p_Actor) override { return false; }
  void setScriptedJump(bool p_Scripted) override { m_ScriptedJump = p_Scripted; }
  bool isScriptedJump() const override { return m_ScriptedJump; }
  void onActorRemoved(Actor* p_Actor) override { m_JumpStartHeights.erase(p_Actor); }

  bool onCustomStateEnter(Actor* p_Actor) override { return false; }
  bool onCustomStateUpdate(Actor* p_Actor) override { return true; }
  bool onCustomStateLeave(Actor* p_Actor) override { return false; }

  // The start height of the player's current jump or fall; 0 (and false) without one.
  float getPlayerJumpStartHeight(bool* p_Found) const;
  bool hasJumpStartHeight(const Actor* p_Actor) const { return m_JumpStartHeights.count(const_cast<Actor*>(p_Actor)) != 0u; }
  // Forgets every actor's jump or fall in progress; the actors of a level that is left may
  // be gone before they land, and a new level's actors must not inherit their heights.
  void resetActorStates() { m_JumpStartHeights.clear(); }
  // Forgets one actor's jump or fall in progress (a slide on a cable takes over from it).
  void forgetJump(const Actor* p_Actor) { m_JumpStartHeights.erase(const_cast<Actor*>(p_Actor)); }

private:
  void killInAir(Actor& p_Actor);

  bool m_ScriptedJump = false;
  std::map<Actor*, float> m_JumpStartHeights;
};
} // namespace Vantrel
