// Interactions with the object the player's action component offers: instant ones run at
// once; hold interactions fill up while the button is held and use up a property of the
// player as they fill. The progress lives in the interactor, so a hold let go keeps it.

#include "TesselCoreApplication.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreSoundSystem.h"
#include "VTApplicationModule.h"
#include "VTGameplay.h"
#include "VTHUD3D.h"
#include "VTNextMainGameState.h"

#include <algorithm>

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
// The length of the interactor's hold decides the path: performInteraction serves those at or
// below this limit, startHoldInteraction the longer ones. A hold is then advanced by
// updateHoldInteraction until it completes, runs out of its resource or is cancelled. The running
// flag and the stored object name tie these calls together, and every way of ending a hold clears
// both. Events fired on the object tell it how the hold is going.
constexpr float kInstantLimit = 1e-6f;
constexpr float kCompletionMargin = 0.05f;
constexpr float kInteractionDistance = 500.0f;
const Name32 kBarrierChild("barrier");
const Name32 kMessageObject(0x92C85B32u);
const Name32 kInteractSound(0xF2DE7F61u);
const Name32 kHoldStartedEvent(0xE95B9236u);
const Name32 kHoldExhaustedEvent(0xC591ED74u);
const Name32 kHoldStoppedEvent(0x4142E4C2u);
const Name32 kHoldCompletedEvent(0xADE28624u);

void logInteraction(int p_Line, int p_Level, const char* p_Function, const char* p_Text)
{
  if (Log* log = LogManager::getDefaultLog())
    log->logMessage(__FILE__, p_Function, p_Line, p_Level, p_Text);
}

HardCodedGameplay* gameplay() { return HardCodedGameplay::getInstancePtr(); }

void fireOn(GameObject* p_Object, Name32 p_Event)
{
  if (p_Object != nullptr)
    p_Object->fireEvent(p_Event, nullptr);
}

// The player's property of that name as a number; false when the player has none.
bool readResource(const GameObject* p_Player, Name32 p_Name, float& p_Value)
{
  if (p_Player == nullptr || !p_Name.valid())
    return false;
  // The value is written only for a Float or Int property. Other types count as having no such
  // property, so a hold then fills without using anything up.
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
} // namespace

void NextMainGameState::performInteraction(uint32_t p_Index, bool p_FlagBit1, bool p_MessageFlag)
{
  PlayerActionComponent* action = m_PlayerAction.getLive();
  InteractionComponent* interactor = action != nullptr ? action->getMasterObject().getLive() : nullptr;
  if (interactor == nullptr || interactor->holdDuration > kInstantLimit)
    return;
  GameObject* object = interactor->getGameObject();
  const ActorControllerComponent* controller = actor();
  const uint32_t actorState = controller != nullptr ? controller->getActorState() : 0u;
  // An object with a barrier child cannot be used in actor states 5 to 7.
  if (object != nullptr && object->getChildByName(kBarrierChild) != nullptr && actorState >= 5u && actorState <= 7u)
    return;
  const bool isMessageObject = object != nullptr && object->getName() == kMessageObject;
  // The flag and the object must agree: a normal press does nothing on the message object, and a
  // message press does nothing on other objects. Actor states from 10 up refuse both.
  if (p_MessageFlag != isMessageObject || (isMessageObject && p_FlagBit1) || actorState >= 10u)
    return;
  action->performAction(kInteractionDistance, p_Index == 1u);
  SoundSystem::playUISound(kInteractSound, false);
  if (HUD3D* hud = HUD3D::getInstancePtr())
    hud->playButtonPromptEffect();
  else
    logInteraction(__LINE__, 4, "NextMainGameState::performInteraction", "No HUD for the button prompt effect");
  Application* application = Application::getInstancePtr();
  // The cast gives null for a missing module or one of another class, and the HUD sequence is then
  // left alone.
  if (auto* module = application != nullptr ? dynamic_cast<VantrelAppModule*>(application->getApplicationModule()) : nullptr)
    module->stopHudSequence();
}

void NextMainGameState::startHoldInteraction(uint32_t p_Index)
{
  // Called before any check, so it also runs when no hold can start.
  if (HardCodedGameplay* scripted = gameplay())
    scripted->onInteractionStarted();
  PlayerActionComponent* action = m_PlayerAction.getLive();
  InteractionComponent* interactor = action != nullptr ? action->getMasterObject().getLive() : nullptr;
  if (interactor == nullptr || interactor->holdDuration <= kInstantLimit)
    return;
  // Progress stays with the interactor, so a hold that was already filled completes at once
  // instead of starting again.
  if (interactor->holdDuration - interactor->holdProgress < kInstantLimit)
  {
    completeHoldInteraction(p_Index);
    return;
  }
  float available = 0.0f;
  // Only an existing property can be exhausted. The hold is still marked as running below, so the
  // next update can fire the exhausted event and end it, provided the resource is still empty.
  const bool exhausted = readResource(m_PlayerObject, interactor->resourceName, available) && available < kInstantLimit;
  GameObject* object = interactor->getGameObject();
  if (!exhausted)
  {
    if (interactor->moveToAttachPoint && object != nullptr)
    {
      action->_moveToAttachPoint(object->getWorldPosition(), object->getWorldOrientation(), kInteractionDistance, p_Index == 1u);
      action->m_AttachFlag = false;
    }
    fireOn(object, kHoldStartedEvent);
  }
  // The name is kept rather than a pointer, so that endHoldInteraction can find the object after
  // another one is offered. An object without a valid name is dropped by the next update.
  m_HeldInteractorName = object != nullptr ? object->getName() : Name32();
  m_HoldInteractionIndex = static_cast<uint8_t>(p_Index);
  m_HoldInteractionRunning = true;
}

void NextMainGameState::updateHoldInteraction(uint32_t p_Index)
{
  PlayerActionComponent* action = m_PlayerAction.getLive();
  InteractionComponent* interactor = action != nullptr ? action->getMasterObject().getLive() : nullptr;
  // With no interactor on offer or no stored name, the state is reset without firing an event on
  // any object.
  if (interactor == nullptr || !m_HeldInteractorName.valid())
  {
    m_HeldInteractorName = Name32();
    m_HoldInteractionRunning = false;
    return;
  }
  HUD3D* hud = HUD3D::getInstancePtr();
  float available = 0.0f;
  const bool consumes = readResource(m_PlayerObject, interactor->resourceName, available);
  if (consumes && available < kInstantLimit)
  {
    fireOn(interactor->getGameObject(), kHoldExhaustedEvent);
    // This clears the running flag, which keeps the completion test further down from running in
    // the same call.
    endHoldInteraction();
  }
  else
  {
    // Without the property the hold fills without using anything up.
    const float rate = interactor->fillRate * m_FrameTime;
    // The fill is limited by what the player has left: a rate of 2 over 0.05 gives 0.1, but with
    // only 0.04 available the step is 0.04.
    const float step = consumes ? std::min(rate, available) : rate;
    const float next = interactor->holdProgress + step;
    interactor->holdProgress = std::min(interactor->holdDuration, next);
    if (consumes)
    {
      // Only the part that fits is paid for. At 2.95 of 3 a step of 0.1 would reach 3.05, so 0.05
      // is used and the progress stops at 3.
      const float used = next > interactor->holdDuration ? step - (next - interactor->holdDuration) : step;
      // The remainder is stored as a Float even if an Int was read, which keeps fractions from
      // being lost between frames.
      m_PlayerObject->setAny(interactor->resourceName, Tessel::Foundation::NonRTTIAny(available - used, Name32("Float")));
    }
  }
  // A hold whose resource ran out has ended above; the others fill on.
  if (m_HoldInteractionRunning)
  {
    const float remaining = interactor->holdDuration - interactor->holdProgress;
    // The hold counts as complete slightly early: at 2.96 of 3 the remaining 0.04 is below the
    // margin.
    if (remaining >= kCompletionMargin)
    {
      if (hud != nullptr)
        hud->updateChargeMeter(WeakPtr<InteractionComponent>(action->getMasterObject()), remaining, interactor->holdDuration,
                               p_Index != 0u);
    }
    else
      completeHoldInteraction(p_Index);
  }
  // The prompt is refreshed even if the hold has just ended or completed.
  if (hud != nullptr)
    hud->showInteractionPrompt(WeakPtr<InteractionComponent>(action->getMasterObject()), p_Index != 0u);
  else
    logInteraction(__LINE__, 4, "NextMainGameState::updateHoldInteraction", "No HUD for the interaction prompt");
}

void NextMainGameState::completeHoldInteraction(uint32_t p_Index)
{
  performInteraction(p_Index, false, false);
  // Looked up after performInteraction, so the events go to the object offered at that point.
  PlayerActionComponent* action = m_PlayerAction.getLive();
  InteractionComponent* interactor = action != nullptr ? action->getMasterObject().getLive() : nullptr;
  if (interactor != nullptr)
  {
    fireOn(interactor->getGameObject(), kHoldStoppedEvent);
    fireOn(interactor->getGameObject(), kHoldCompletedEvent);
    // Set after both events, so they are fired before the interactor is marked as ignored.
    interactor->setInteractorIgnored(true);
  }
  m_HeldInteractorName = Name32();
  m_HoldInteractionRunning = false;
  if (HardCodedGameplay* scripted = gameplay())
    scripted->onInteractionCompleted();
}

void NextMainGameState::cancelHoldInteraction()
{
  if (HardCodedGameplay* scripted = gameplay())
    scripted->onInteractionCancelled();
  // Without a running hold there is no object to notify, so no stopped event is fired. The
  // interactor's progress is not reset.
  if (m_HoldInteractionRunning)
    endHoldInteraction();
}

void NextMainGameState::endHoldInteraction()
{
  if (HardCodedGameplay* scripted = gameplay())
    scripted->onInteractionCompleted();
  PlayerActionComponent* action = m_PlayerAction.getLive();
  InteractionComponent* interactor = action != nullptr ? action->getMasterObject().getLive() : nullptr;
  GameObject* target = interactor != nullptr ? interactor->getGameObject() : nullptr;
  // The stopped event belongs to the object the hold began on. If the player is now offered a
  // different one, or none, the original is searched by name in the main level; if it is gone, no
  // event is fired.
  if (target == nullptr || target->getName() != m_HeldInteractorName)
  {
    const Level* level = LevelManager::getInstance()->getMainLevel();
    target = level != nullptr && m_HeldInteractorName.valid() ? level->getByName(m_HeldInteractorName) : nullptr;
  }
  fireOn(target, kHoldStoppedEvent);
  // Cleared last, because the search above still needs the name.
  m_HeldInteractorName = Name32();
  m_HoldInteractionRunning = false;
}
} // namespace Vantrel
