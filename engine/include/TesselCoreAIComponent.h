#pragma once

#include "TesselCoreAIHitEntry.h"
#include "TesselCoreCombat.h"
#include "TesselCoreComponentType.h"
#include "TesselCoreGameObject.h"

namespace Tessel::Core
{
class AIBehavior;
class AIBehaviorDataDesc;
class ActorControllerComponent;

// The actor's AI: the behaviour it runs (shared by every actor of its description) with the
// actor's own data, and the hit entry its behaviour installs (empty while it runs none).
class AIComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("AI")
  ~AIComponent() override;
  // The behaviour stops (deinit) while the actor is still whole.
  void onRemovedFromGameObject() override { stopBehavior(false); }
  // A behaviour that goes while components run it: they drop it without its deinit, which its
  // destroyed part can no longer run.
  static void forgetBehavior(const AIBehavior* p_Behavior);

  // Runs the behaviour for this actor: creates the actor's data (owned by the component),
  // initialises it from the data description when one is given, then init and postInit,
  // and installs the behaviour's hit entry. A behaviour running before is stopped first.
  // False when the behaviour made no data.
  bool startBehavior(AIBehavior* p_Behavior, const AIBehaviorDataDesc* p_DataDesc = nullptr);
  // deinit, then the data is destroyed and the hit entry removed.
  void stopBehavior(bool p_KeepTarget = false);
  AIBehavior* getAIBehavior() const { return m_Behavior; }
  bool getAIActive() const { return m_Active; }
  // Switching calls the behaviour's onActivate or onDeactivate.
  void setAIActive(bool p_Active);
  // One frame of the actor's AI: updateNavigation, then update (nothing while inactive).
  void updateAI(float p_Seconds);
  // Hand-overs from the engine to the behaviour; false without one.
  bool sendGameMessage(GameMessage* p_Message);
  bool sendHitBySkill(GameObject* p_Attacker, SkillInstance* p_Skill, GameMessage* p_Message);
  // Only names in the behaviour's event list reach it. While a behaviour runs, the component
  // listens on its actor for each name of that list (its events, animation events included,
  // reach the behaviour as they are fired); the event goes on to the actor's other listeners.
  bool sendEvent(EventArgs& p_Args);
  bool returnToBase(bool p_Flag1, bool p_Flag2);

  bool hasBehavior() const { return static_cast<bool>(m_HitReaction); }
  void setHitReaction(AIHitReaction p_Entry) { m_HitReaction = std::move(p_Entry); }
  bool onHitReaction(ActorControllerComponent* p_Victim, GameObject* p_Attacker, GameMessage* p_Message,
                     GameMessageHitEntry* p_Entry, SkillInstance* p_Skill, SkillMessageReactionData& p_Reaction) const
  {
    return m_HitReaction ? m_HitReaction(p_Victim, p_Attacker, p_Message, p_Entry, p_Skill, p_Reaction) : false;
  }

  // The height above its master at which a companion hovers (from the AI description).
  float m_HoverHeight = 0.0f;
  // The object a companion follows; null without one.
  void setMasterGameObject(GameObject* p_Master) { m_MasterGameObject = p_Master; }
  GameObject* getMasterGameObject() const { return m_MasterGameObject; }
  GameObject* m_MasterGameObject = nullptr;

  // The behaviour's per-actor data (not owned), null without one.
  AIBehaviorData* getAIBehaviorData() const { return m_BehaviorData; }
  void setAIBehaviorData(AIBehaviorData* p_Data) { m_BehaviorData = p_Data; }

private:
  void releaseBehavior();
  void listenForEvents();

  std::vector<Ptr<Object::Connection>> m_EventConnections;
  AIHitReaction m_HitReaction;
  AIBehaviorData* m_BehaviorData = nullptr;
  AIBehavior* m_Behavior = nullptr;
  AIBehaviorData* m_OwnedData = nullptr;
  bool m_Active = true;
};
} // namespace Tessel::Core
