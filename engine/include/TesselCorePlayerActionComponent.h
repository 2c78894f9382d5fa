#pragma once

#include "TesselCoreCombat.h"
#include "TesselCoreComponentType.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreInteractionComponent.h"

#include <vector>

namespace Tessel::Core
{
class TimedActionSequenceInstance;

// The player's choice of what to interact with: the master object's interaction component.
class PlayerActionComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("PlayerAction")

  static const Foundation::Name32 EventMasterObjectSet;
  static const Foundation::Name32 EventMasterObjectUnset;

  // Set while the player interacts with its master object (engine byte).
  uint8_t m_InteractionFlag = 0u;
  // What the player may do now (engine bits; 3 all of it).
  void setActionFlags(uint32_t p_Flags) { m_ActionFlags = p_Flags; }
  uint32_t getActionFlags() const { return m_ActionFlags; }
  uint32_t m_ActionFlags = 0u;
  // The timed action sequence the player's own actions play (null: none); not owned.
  TimedActionSequenceInstance* m_ActionSequence = nullptr;
  WeakPtr<InteractionComponent> getMasterObject() const { return m_MasterObject; }
  void setMasterObject(const WeakPtr<InteractionComponent>& p_Interactor) { m_MasterObject = p_Interactor; }
  // The interactions the player is near enough to be offered (the engine's proximity list,
  // Level::trackPlayerInteractions: those within kTrackingRange world units).
  const std::vector<WeakPtr<InteractionComponent>>& getTrackedInteractions() const { return m_TrackedInteractions; }
  void trackInteraction(const WeakPtr<InteractionComponent>& p_Interaction) { m_TrackedInteractions.push_back(p_Interaction); }
  void clearTrackedInteractions() { m_TrackedInteractions.clear(); }
  static constexpr float kTrackingRange = 2500.0f;
  // The engine's offer, after each frame's tracking: of the tracked interactions whose object
  // is active and which are not ignored as interactors, the nearest within kOfferRange world
  // units becomes the master object; none in range clears it. While the player interacts (the
  // interaction flag) the master object is kept. A change fires EventMasterObjectUnset for the
  // one left (when there was one) and then EventMasterObjectSet for the new one on the
  // player's object.
  static constexpr float kOfferRange = 250.0f;
  void offerNearestInteraction();
  // Runs the master object's interaction (the alternative one with the flag) from the
  // distance: the interactor's action data runs its action on the interactor's object, and
  // then the event the interactor's use raises (InteractionComponent::getUseEventName) is fired
  // on that object, with the player as the sender and the object as the event's object. The
  // runs are kept in order, also those whose interactor has no action.
  struct PerformedAction
  {
    float distance;
    bool alternative;
  };
  void performAction(float p_Distance, bool p_Alternative)
  {
    m_PerformedActions.push_back(PerformedAction{p_Distance, p_Alternative});
    InteractionComponent* interactor = m_MasterObject.getLive();
    if (interactor == nullptr)
      return;
    GameActionData* data = p_Alternative ? interactor->getAlternativeGameActionData() : interactor->getDefaultGameActionData();
    GameObject* object = interactor->getGameObject();
    GameAction::runData(object, data);
    if (object != nullptr && interactor->getUseEventName().valid())
      object->fireEvent(interactor->getUseEventName(), new ObjectEventArgs(getGameObject(), object, 0u));
  }
  std::vector<PerformedAction> m_PerformedActions;
  // Brings the player to the interactor's attach point before a hold interaction: the player
  // stands there, turned as the attach point is, at once (the stand-in plays no walk at the
  // speed given).
  void _moveToAttachPoint(const glm::vec3& p_Position, const glm::quat& p_Rotation, float p_Speed, bool p_Alternative)
  {
    if (GameObject* player = getGameObject())
    {
      player->setWorldPosition(p_Position);
      player->setWorldOrientation(p_Rotation);
    }
  }
  // The engine flag a move to the attach point clears.
  bool m_AttachFlag = true;
  // Whether the player ends the skill it runs (a confirm press may then pass).
  bool isPlayerFinishingCurrentSkill() const { return m_FinishingCurrentSkill; }
  bool m_FinishingCurrentSkill = false;
  // Where the interaction component's object stands; the origin when it is gone.
  static glm::vec3 getInteractorWorldPosition(const WeakPtr<InteractionComponent>& p_Interactor)
  {
    InteractionComponent* interactor = p_Interactor.getLive();
    GameObject* object = interactor != nullptr ? interactor->getGameObject() : nullptr;
    return object != nullptr ? object->getWorldPosition() : glm::vec3(0.0f);
  }

private:
  WeakPtr<InteractionComponent> m_MasterObject;
  std::vector<WeakPtr<InteractionComponent>> m_TrackedInteractions;
};
} // namespace Tessel::Core
