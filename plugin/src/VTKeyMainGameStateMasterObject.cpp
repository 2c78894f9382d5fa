// The interact key on the player's master object: an action interactor runs at once, any other
// press starts a hold that the frame counts down, filling the interactor from the player's
// resource. The progress lives in the interactor, so a released hold continues where it was.

#include "VTMainGameState.h"

#include "TesselCoreApplication.h"
#include "TesselCoreLevel.h"
#include "VTApplicationModule.h"
#include "VTHUD3D.h"

#include <algorithm>

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
// Durations, missing time and stock at or around this value are treated as zero, so float residue
// does not start a hold.
constexpr float kInstantLimit = 1e-6f;
constexpr float kInstantHold = 0.2f;
// The countdown and the progress are summed separately and need not end on the same step, so a
// hold this close to full counts as complete.
constexpr float kCompletionMargin = 0.05f;
constexpr uint32_t kActionInteractorFlag = 1u << 28;
constexpr uint32_t kActorFlagRestored = 0x80000u;
const Name32 kHoldStartedEvent(0xE95B9236u);
const Name32 kHoldExhaustedEvent(0xC591ED74u);
const Name32 kHoldStoppedEvent(0x4142E4C2u);
const Name32 kHoldCompletedEvent(0xADE28624u);
const Name32 kHoldAbortedEvent(0x5868BCE4u);

void fireOn(GameObject* p_Object, Name32 p_Event)
{
  if (p_Object != nullptr)
    p_Object->fireEvent(p_Event, nullptr);
}

// The player's property of that name as a number; false when the player has none.
bool readResource(const GameObject* p_Player, Name32 p_Name, float& p_Value)
{
  // On every false return p_Value is left as it was, so callers set it first.
  if (p_Player == nullptr || !p_Name.valid())
    return false;
  const Tessel::Foundation::NonRTTIAny value = p_Player->getAny(p_Name);
  if (value.empty())
    return false;
  if (value.getTypeName() == Name32("Float"))
    p_Value = value.getValue<float>();
  else if (value.getTypeName() == Name32("Int"))
    p_Value = static_cast<float>(value.getValue<int>());
  else
    return false;
  return true;
}

// The resource keeps the type it has: an "Int" stock stays a whole number.
void writeResource(GameObject* p_Player, Name32 p_Name, float p_Value)
{
  // p_Player is not tested here. The caller gets this far only after readResource has succeeded,
  // which rules out a null player.
  const Tessel::Foundation::NonRTTIAny value = p_Player->getAny(p_Name);
  if (value.getTypeName() == Name32("Int"))
    p_Player->setAny(p_Name, Tessel::Foundation::NonRTTIAny(static_cast<int>(p_Value), Name32("Int")));
  else
    p_Player->setAny(p_Name, Tessel::Foundation::NonRTTIAny(p_Value, Name32("Float")));
}

// Finds an object by its remembered name, for when the master object has changed or gone since the
// press.
GameObject* mainLevelObject(Name32 p_Name)
{
  const Level* level = LevelManager::getInstance()->getMainLevel();
  return level != nullptr && p_Name.valid() ? level->getByName(p_Name) : nullptr;
}
} // namespace

// Either performs the action at once or sets m_InteractionHoldTime, which updateInteractionHold
// then counts down to the action. Returning early leaves the charge meter alone.
void MainGameState::interactWithMasterObject()
{
  PlayerActionComponent* action = m_PlayerAction.getLive();
  InteractionComponent* master = action != nullptr ? action->getMasterObject().getLive() : nullptr;
  bool resetMeter = false;
  // Even without a master the short hold is set; updateInteractionHold keeps it alive only while
  // the player is inside a camera influence node.
  if (master == nullptr)
    m_InteractionHoldTime = kInstantHold;
  else if ((master->m_FlagWord & kActionInteractorFlag) != 0u)
  {
    const CharacterStatsComponent* stats = m_PlayerCharacterStats.getLive();
    const ActorControllerComponent* actor = m_PlayerActorController.getLive();
    const bool alive = stats != nullptr && stats->getHealth() > 0.0f;
    // A player finishing a skill may act in any actor state, even with no actor controller, but
    // must be alive.
    if (alive && ((actor != nullptr && actor->getActorState() < 5u) || action->isPlayerFinishingCurrentSkill()))
    {
      action->performAction(500.0f, false);
      resetMeter = true;
    }
  }
  else if (master->holdDuration <= kInstantLimit)
    m_InteractionHoldTime = kInstantHold;
  else
  {
    float stock = 0.0f;
    // A resource that is missing or has another type counts as empty and leads to the exhausted
    // event.
    if (!readResource(m_Player, master->resourceName, stock))
      stock = 0.0f;
    // Progress kept from an earlier hold shortens this one.
    const float missing = master->holdDuration - master->holdProgress;
    GameObject* object = master->getGameObject();
    if (missing < kInstantLimit)
    {
      // Already full: the hold is over before it starts.
      action->m_AttachFlag = true;
      // Sends the completed event and retires the interactor, but no action is performed on this
      // path.
      cancelInteraction();
      return;
    }
    if (stock < kInstantLimit)
    {
      // Told once per hold; the name stays until the key's release clears it.
      if (!m_InteractionObjectName.valid())
      {
        fireOn(object, kHoldExhaustedEvent);
        m_InteractionObjectName = object != nullptr ? object->getName() : Name32();
      }
      return;
    }
    // With a duration of 3, progress 1 and rate 0.5 the hold lasts (3 - 1) / 0.5 = 4 seconds. A
    // rate of zero gives 0 instead of a division by zero.
    m_InteractionHoldTime = master->fillRate > 0.0f ? missing / master->fillRate : 0.0f;
    if (master->moveToAttachPoint)
    {
      action->_moveToAttachPoint(master->getAttachWorldPosition(), master->getAttachWorldRotation(), 500.0f, false);
      action->m_AttachFlag = false;
    }
    fireOn(object, kHoldStartedEvent);
    // Remembered by name so that a later stop or abort still reaches this object.
    m_InteractionObjectName = object != nullptr ? object->getName() : Name32();
  }
  if (HUD3D* hud = HUD3D::getInstancePtr())
    hud->stopChargeMeterAnimation(resetMeter);
}

void MainGameState::releaseInteraction()
{
  m_InteractionHoldTime = 0.0f;
  PlayerActionComponent* action = m_PlayerAction.getLive();
  const WeakPtr<InteractionComponent> master = action != nullptr ? action->getMasterObject() : WeakPtr<InteractionComponent>();
  // No name means that no hold was started or refused on an object, so there is only the meter to
  // reset and no event to send.
  if (!m_InteractionObjectName.valid())
  {
    if (HUD3D* hud = HUD3D::getInstancePtr())
      hud->resetChargeMeter(master, true);
    return;
  }
  GameObject* object = master.getLive() != nullptr ? master.getLive()->getGameObject() : nullptr;
  // The master may have changed during the hold; the stop event belongs to the object that was
  // pressed.
  if (object == nullptr || object->getName() != m_InteractionObjectName)
    object = mainLevelObject(m_InteractionObjectName);
  fireOn(object, kHoldStoppedEvent);
}

// Closes a hold that is full: both callers here use it on completion, hence the completed event
// after the stopped one. The interactor is then ignored, and the name is cleared even when there
// is no master.
void MainGameState::cancelInteraction()
{
  PlayerActionComponent* action = m_PlayerAction.getLive();
  InteractionComponent* master = action != nullptr ? action->getMasterObject().getLive() : nullptr;
  if (master != nullptr)
  {
    fireOn(master->getGameObject(), kHoldStoppedEvent);
    fireOn(master->getGameObject(), kHoldCompletedEvent);
    master->setInteractorIgnored(true);
  }
  m_InteractionObjectName = Name32();
}

// Runs in a fixed order: fill the interactor, abort if the player can't go on, wait while time is
// left, then finish or report exhaustion. The fill comes first because it can end the countdown
// and let the rest be decided in the same call.
void MainGameState::updateInteractionHold(float p_Seconds)
{
  m_InteractionHoldTime -= p_Seconds;
  PlayerActionComponent* action = m_PlayerAction.getLive();
  const WeakPtr<InteractionComponent> masterRef = action != nullptr ? action->getMasterObject() : WeakPtr<InteractionComponent>();
  InteractionComponent* master = masterRef.getLive();
  HUD3D* hud = HUD3D::getInstancePtr();
  if (master != nullptr && master->holdDuration > kInstantLimit)
  {
    float stock = 0.0f;
    if (!readResource(m_Player, master->resourceName, stock))
    {
      // Nothing to fill the hold from: it ends here, without a prompt.
      m_InteractionHoldTime = 0.0f;
    }
    else
    {
      const float rate = master->fillRate * p_Seconds;
      const float take = std::min(rate, stock);
      const float before = master->holdProgress;
      // Only what fits is charged. With duration 3, progress 2.95, a step of 0.1 and stock 5, the
      // progress becomes 3 and the stock drops by 0.05 to 4.95.
      master->holdProgress = std::min(master->holdDuration, before + take);
      writeResource(m_Player, master->resourceName, stock - (master->holdProgress - before));
      // This step asked for all that was left, so waiting longer would add nothing.
      if (rate >= stock)
        m_InteractionHoldTime = 0.0f;
      if (hud != nullptr)
        hud->showInteractionPrompt(masterRef, false);
    }
  }
  const ActorControllerComponent* actor = m_PlayerActorController.getLive();
  const uint32_t actorState = actor != nullptr ? actor->getActorState() : 0u;
  const InfluenceNodeControllerComponent* influence = m_InfluenceNodeController.getLive();
  const bool insideInfluence = influence != nullptr && influence->getCameraInfluenceNode() != nullptr;
  // A missing actor counts as state 0. The abort event goes out by name, since the master may be
  // null here.
  if (actorState > 9u || (master == nullptr && !insideInfluence))
  {
    if (m_InteractionObjectName.valid())
      fireOn(mainLevelObject(m_InteractionObjectName), kHoldAbortedEvent);
    m_InteractionHoldTime = 0.0f;
    return;
  }
  if (m_InteractionHoldTime > 0.0f)
  {
    if (hud != nullptr)
      hud->updateChargeMeter(masterRef, m_InteractionHoldTime, kInstantHold, false);
    return;
  }
  const CharacterStatsComponent* stats = m_PlayerCharacterStats.getLive();
  // States 5 to 9 pass the abort check above but can't finish the hold either.
  if (stats == nullptr || stats->getHealth() <= 0.0f || actorState > 4u || master == nullptr)
    return;
  // With a duration of 3, progress 2.96 is 0.04 short and completes, while 2.9 is 0.1 short and is
  // reported as exhausted.
  if (master->holdDuration > kInstantLimit && master->holdDuration - master->holdProgress >= kCompletionMargin)
  {
    // Stopped short of full: the resource ran out.
    fireOn(master->getGameObject(), kHoldExhaustedEvent);
    releaseInteraction();
    return;
  }
  cancelInteraction();
  if (master->moveToAttachPoint)
  {
    if (ActorControllerComponent* player = m_PlayerActorController.getLive())
      player->removeActorFlags(kActorFlagRestored);
    m_PostInteractionTimer = 2.0f;
  }
  // No null check is needed: master was found through action, and a null master has already
  // returned.
  action->performAction(500.0f, false);
  Application* application = Application::getInstancePtr();
  // The cast gives null for a module of another type, and the HUD call is then skipped.
  if (auto* module = application != nullptr ? dynamic_cast<VantrelAppModule*>(application->getApplicationModule()) : nullptr)
    module->stopHudSequence();
  if (hud != nullptr)
    hud->playButtonPromptEffect();
}

// The second and third flags are ignored. The look offsets and displacement are cleared whatever
// the flags say.
void MainGameState::resetInteraction(bool p_ClearTarget, bool, bool, bool p_ClearLock)
{
  if (p_ClearLock)
  {
    // The last argument keeps the target's aim for the next lock in lock mode 1.
    unlockTarget(true, false, true, true);
    m_PendingLockTarget = nullptr;
    // Must follow unlockTarget, which makes the released object the new relock candidate; clearing
    // it earlier would be undone.
    m_RelockTarget = nullptr;
  }
  if (p_ClearTarget)
  {
    // The hold is dropped silently: the object gets no stopped or aborted event from here.
    m_InteractionHoldTime = 0.0f;
    m_InteractionObjectName = Name32();
    m_InteractPressed = false;
    m_CurrentInteraction = nullptr;
  }
  m_ManualLookOffset[0] = m_ManualLookOffset[1] = 0.0f;
  for (float& displacement : m_LookAtDisplacement)
    displacement = 0.0f;
}
} // namespace Vantrel
