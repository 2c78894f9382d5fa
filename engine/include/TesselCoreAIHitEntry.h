#pragma once
// The per-actor side of the engine's AI framework: the data base every behaviour's per-actor
// state derives from, its description, and the hit entry the AI component hands skill hits
// to.

#include "TesselCoreCombat.h"
#include "TesselCoreObject.h"
#include "TesselCoreObjectDesc.h"
#include "TesselCorePtr.h"

#include <functional>

namespace Tessel::Core
{
class ActorControllerComponent;
class AIComponent;
class GroupAIController;
class Route;

// Serialised description of a behaviour's per-actor data; the engine part carries the type
// name of the data class it describes.
class AIBehaviorDataDesc : public ObjectDesc
{
public:
  AIBehaviorDataDesc() = default;
  void setToDefault() override { m_TypeName = Foundation::Name32::Blank; }
  void serialize(Serializer& p_Serializer) override;

  Foundation::Name32 getTypeName() const { return m_TypeName; }
  void setTypeName(Foundation::Name32 p_Name) { m_TypeName = p_Name; }

private:
  Foundation::Name32 m_TypeName;
};

// The per-actor data of an AI behaviour; the behaviours derive their own data from it.
// The engine part holds the actor's AI-group bits, the route it follows with the current
// waypoint index and route state, and the group controller it is registered with.
class AIBehaviorData : public Object
{
public:
  AIBehaviorData() = default;
  ~AIBehaviorData() override = default;

  Foundation::Name32 getTypeName() const override;
  // The type bit set; isType holds when every bit of the mask is set.
  virtual uint32_t getTypeID() const { return 0u; }
  bool isType(uint32_t p_Mask) const { return (getTypeID() & p_Mask) == p_Mask; }

  // Back to the start values of the engine fields.
  virtual void reset();
  // Copies the values another actor's data may hand over; false when the type does not fit.
  virtual bool copyFrom(const AIBehaviorData* p_Other) { return false; }
  virtual bool canLimbBeAimed(Foundation::Name32 p_Limb) const { return true; }
  virtual bool initFromDescription(const ObjectDesc& p_Desc) { return true; }
  virtual bool saveToDescription(ObjectDesc& p_Desc) const { return true; }
  virtual Ptr<AIBehaviorDataDesc> createDescriptionObject() const;

  // Engine fields.
  uint32_t m_GroupBits = 0u;
  Route* m_Route = nullptr;
  uint32_t m_RouteWaypointIndex = 0u;
  // Route state: the step along the route, the direction (1 forwards) and whether the
  // route is followed.
  int32_t m_RouteStep = 0;
  int32_t m_RouteDirection = 1;
  bool m_RouteActive = false;
  // Set: the next start of a walk to a waypoint does not wait for the idle animation group.
  uint8_t m_SuppressIdleAnimationWait = 0u;
  // Seconds left at the current waypoint.
  float m_RouteStayTimer = 0.0f;
  // The message the engine sends around the actor when it is destroyed: registered with its
  // radius, negative while none is registered.
  void registerDestructionGameMessage(AIComponent* p_Component, float p_Radius)
  {
    m_DestructionMessageRadius = p_Radius;
  }
  void unregisterDestructionGameMessage(AIComponent* p_Component) { m_DestructionMessageRadius = -1.0f; }
  float m_DestructionMessageRadius = -1.0f;
  GroupAIController* m_GroupController = nullptr;
  // The state-machine bytes every behaviour data carries.
  uint8_t m_CurrentState = 0u;
  uint8_t m_PreviousState = 0u;
};

// (victim's controller, attacker, message, hit entry, attacking skill instance, reaction)
// -> whether the hit was handled.
using AIHitReaction = std::function<bool(ActorControllerComponent* p_Victim, GameObject* p_Attacker, GameMessage* p_Message,
                                         GameMessageHitEntry* p_Entry, SkillInstance* p_Skill,
                                         SkillMessageReactionData& p_Reaction)>;
} // namespace Tessel::Core
