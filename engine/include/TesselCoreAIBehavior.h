#pragma once
// The engine's AI behaviour interface. One behaviour object exists per behaviour
// description and is shared by every actor using it; everything that belongs to one actor
// lives in that actor's AIBehaviorData, which every call receives. The AI component calls
// the operations on the game thread in the order createAIBehaviorData, init, postInit, then
// per frame updateNavigation and update; hits arrive through onHitReaction.

#include "TesselCoreAIHitEntry.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreObject.h"
#include "TesselCoreObjectDesc.h"
#include "TesselCorePtr.h"
#include "TesselFoundationName32.h"

#include <cstdint>
#include <vector>

namespace Tessel::Core
{
class AIComponent;
class GameObject;
class GameObjectComponent;
class Serializer;

// Serialised description of a behaviour: the engine part carries the behaviour's type name
// (the factory key) before the fields a subclass appends.
class AIBehaviorDesc : public ObjectDesc
{
public:
  AIBehaviorDesc() = default;
  explicit AIBehaviorDesc(Foundation::Name32 p_Name) : ObjectDesc(p_Name) {}
  void setToDefault() override { m_TypeName = Foundation::Name32::Blank; }
  void serialize(Serializer& p_Serializer) override;

  Foundation::Name32 getTypeName() const { return m_TypeName; }
  void setTypeName(Foundation::Name32 p_Name) { m_TypeName = p_Name; }

private:
  Foundation::Name32 m_TypeName;
};

// The names a behaviour asks its actors' AI components to forward to onEvent.
class AIEventList
{
public:
  static constexpr uint32_t kCapacity = 16u;
  // False (and nothing added) once the list is full.
  bool add(Foundation::Name32 p_Name)
  {
    if (m_Names.size() >= kCapacity)
      return false;
    m_Names.push_back(p_Name);
    return true;
  }
  uint32_t size() const { return static_cast<uint32_t>(m_Names.size()); }
  Foundation::Name32 operator[](uint32_t p_Index) const { return m_Names[p_Index]; }
  bool contains(Foundation::Name32 p_Name) const
  {
    for (const Foundation::Name32& name : m_Names)
      if (name == p_Name)
        return true;
    return false;
  }

private:
  std::vector<Foundation::Name32> m_Names;
};

// The arguments of EventAIBehaviorStateChanged: the actor's data with the old and new state.
class AIBehaviorStateChangedEventArgs : public EventArgs
{
public:
  AIBehaviorStateChangedEventArgs(Object* p_Sender, AIBehaviorData* p_Data, uint8_t p_OldState, uint8_t p_NewState)
      : EventArgs(p_Sender, Foundation::Name32("EventAIBehaviorStateChanged"), 0u), m_Data(p_Data),
        m_OldState(p_OldState), m_NewState(p_NewState)
  {
  }
  AIBehaviorData* getData() const { return m_Data; }
  uint8_t getOldState() const { return m_OldState; }
  uint8_t getNewState() const { return m_NewState; }

private:
  AIBehaviorData* m_Data;
  uint8_t m_OldState;
  uint8_t m_NewState;
};

class AIBehavior : public Object
{
public:
  // Raised on the actor's game object when its behaviour changes state.
  static inline const Foundation::Name32 EventAIBehaviorStateChanged{"EventAIBehaviorStateChanged"};

  explicit AIBehavior(const ObjectDesc* p_Desc);
  // The actors still running it drop it (AIComponent::forgetBehavior).
  ~AIBehavior() override;

  Foundation::Name32 getTypeName() const override;
  virtual bool saveToDescription(ObjectDesc& p_Desc) const;
  virtual bool initFromDescription(const ObjectDesc& p_Desc);
  // A fresh description of the behaviour's own description class.
  virtual ObjectDesc* createDescriptionObject() const { return new AIBehaviorDesc(); }

  // The engine's behaviour operations, in interface order.
  virtual Foundation::Name32 getBehaviorTypeName() const { return getTypeName(); }
  virtual uint32_t getTypeID() const { return 0u; }
  bool isType(uint32_t p_Mask) const { return (getTypeID() & p_Mask) == p_Mask; }
  virtual bool init(AIComponent* p_Component, AIBehaviorData* p_Data) { return true; }
  virtual bool postInit(AIComponent* p_Component, AIBehaviorData* p_Data) { return true; }
  virtual bool postLevelLoadInit(AIComponent* p_Component, AIBehaviorData* p_Data) { return true; }
  virtual bool deinit(AIComponent* p_Component, AIBehaviorData* p_Data, bool p_KeepTarget) { return true; }
  virtual void updateNavigation(AIComponent* p_Component, AIBehaviorData* p_Data, float p_Seconds) {}
  virtual void update(AIComponent* p_Component, AIBehaviorData* p_Data, float p_Seconds) {}
  virtual bool onGameMessage(AIComponent* p_Component, AIBehaviorData* p_Data, GameMessage* p_Message) { return false; }
  virtual bool onHitBySkill(AIComponent* p_Component, AIBehaviorData* p_Data, GameObject* p_Attacker,
                            SkillInstance* p_Skill, GameMessage* p_Message)
  {
    return false;
  }
  virtual bool onTargetHitBySkill(AIComponent* p_Component, AIBehaviorData* p_Data, GameObject* p_Target,
                                  SkillInstance* p_Skill, GameMessage* p_Message)
  {
    return false;
  }
  virtual bool onEvent(AIComponent* p_Component, AIBehaviorData* p_Data, EventArgs& p_Args) { return false; }
  virtual bool onReturnToBase(AIComponent* p_Component, AIBehaviorData* p_Data, bool p_Flag1, bool p_Flag2)
  {
    return false;
  }
  virtual void onActivate(AIComponent* p_Component, AIBehaviorData* p_Data) {}
  virtual void onAssignCharacterLevel(AIComponent* p_Component, AIBehaviorData* p_Data, uint32_t p_Level) {}
  virtual void onDeactivate(AIComponent* p_Component, AIBehaviorData* p_Data) {}
  virtual void getEventList(AIComponent* p_Component, AIEventList& p_List) const { getEventList(p_List); }
  virtual void getEventList(AIEventList& p_List) const {}
  virtual bool canBeBackstabbed(AIComponent* p_Component, AIBehaviorData* p_Data) const { return true; }
  // The data is owned by the AI component that asked for it.
  virtual AIBehaviorData* createAIBehaviorData(AIComponent* p_Component) const { return new AIBehaviorData(); }
  virtual Foundation::Name32 getAIBehaviorDataTypeName() const;
  virtual Ptr<AIBehaviorDataDesc> createAIBehaviorDataDesc() const;
  // The engine's entry for every skill hit on the actor.
  virtual bool onHitReaction(ActorControllerComponent* p_Victim, GameObject* p_Attacker, GameMessage* p_Message,
                             GameMessageHitEntry* p_Entry, SkillInstance* p_Skill, SkillMessageReactionData& p_Reaction)
  {
    return false;
  }
  virtual void clearTarget(AIComponent* p_Component) {}
  virtual bool hasCustomComboSkillSelector() const { return false; }
  virtual Foundation::Name32 selectNextComboSkill(AIComponent* p_Component, AIBehaviorData* p_Data)
  {
    return Foundation::Name32::Blank;
  }
  virtual bool hasCustomLockTargetFinder() const { return false; }
  virtual GameObject* findNextLockTarget(AIComponent* p_Component, GameObject* p_Current, int32_t p_Direction)
  {
    return nullptr;
  }
  // Maps the logical name of a body part about to be dismembered to the part the actor's
  // own body uses for it (the name is left as it is unless the behaviour knows better).
  virtual void checkDismembermentLogicalName(AIComponent* p_Component, AIBehaviorData* p_Data,
                                             Foundation::Name32& p_Name) const
  {
  }
  virtual void drawDebugGeometry(AIComponent* p_Component, AIBehaviorData* p_Data) const {}

  // Routes: the data's next waypoint in the route's direction, with its step back at 1; past
  // the last waypoint the route is over and the data no longer follows it (false).
  static bool selectNextRouteWaypoint(AIBehaviorData* p_Data);
  // Runs the current waypoint's action on the actor: the timed action sequence the waypoint
  // names plays on the component's object (nothing for a waypoint without one).
  static void executeRouteWaypointAction(AIComponent* p_Component, AIBehaviorData* p_Data);
};
} // namespace Tessel::Core
