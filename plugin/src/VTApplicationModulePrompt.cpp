// The interaction prompt: a sheet over the hotspot of the hero's master object that turns to
// face the camera, shown and hidden by timed sequences and held back while tutorial texts,
// saves and some hero actions are in progress.

#include "VTApplicationModule.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreConversation.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreGameState.h"
#include "TesselCoreInteractionComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCorePlayerActionComponent.h"
#include "TesselMath2.h"
#include "TesselUI3DShapeManager.h"
#include "VTAppInteractionPrompt.h"
#include "VTApplicationAccess.h"
#include "VTGameStates.h"
#include "VTMathUtil.h"

namespace Vantrel
{
using namespace Tessel::Core;
namespace Prompt = InteractionPrompt;

namespace
{
// The two sequences exclude each other: whichever handler starts one first looks up the other by
// name and cancels it if it is still playing.
constexpr Name32 kShowSequence(0xa0479d4cu);
constexpr Name32 kPromptHideSequence(0x3957a33cu);
constexpr Name32 kRotatingChild(0x0c74be4cu);
// Tested against the interactor's m_FlagWord. An interactor with this bit still becomes the
// current one, but onMasterObjectSet leaves before the show sequence starts.
constexpr uint32_t kNoPromptFlag = 0x20000000u;
constexpr uint32_t kHeroBusyActorFlag = 0x4000u;
// The first two bits ask for different things, and the third overrides both. Flags of 0x1 can hold
// the prompt, while 0x10001 cannot, because the not-skippable bit is set as well.
constexpr uint32_t kTutorialHoldsPromptFlag = 0x1u;
constexpr uint32_t kTutorialSkipPromptFlag = 0x4u;
constexpr uint32_t kTutorialNotSkippableFlag = 0x10000u;
// A conversation waiting for a choice ends once this shape is out of sight.
constexpr Name32 kConversationChoicePanel(0x6E86CC3Fu);
// The engine's instance state that ends a conversation found here.
constexpr int32_t kConversationInstanceStopState = 5;

// A conversation state on top of the game whose conversation is gone, stands still or cannot
// be answered is ended: the state itself when no conversation is left, else the conversation.
void endStaleConversation(GameStateManager& p_States)
{
  ConversationManager* conversations = ConversationManager::getInstance();
  ConversationInstance* instance = conversations->getInputInstance();
  // With no instance there is no name to stop by, so the state itself is popped.
  if (instance == nullptr)
  {
    p_States.popGameState(true);
    return;
  }
  const Name32 name = instance->getConversation().name;
  if (instance->getSuspended())
  {
    conversations->stopConversation(name, false);
    return;
  }
  if (instance->getInstanceState() == kConversationInstanceStopState)
  {
    conversations->stopConversation(name, false);
    return;
  }
  // Past this point only a conversation waiting for a choice can be ended. Without a shape manager
  // the panel cannot be looked up, so the conversation is left running.
  if (instance->getInstanceState() != ConversationInstance::kWaitingForChoice || !Tessel::UI3D::ShapeManager::hasInstance())
    return;
  const Tessel::UI3D::Shape* panel = Tessel::UI3D::ShapeManager::getInstance()->getShapeByName(kConversationChoicePanel);
  // A panel that is not found proves nothing and ends nothing. The derived values are read, so the
  // test does not rest on the panel's own alpha and visibility alone.
  if (panel != nullptr && (panel->getDerivedAlphaValue() < 1e-6f || !panel->getDerivedVisible()))
    conversations->stopConversation(name, false);
}

GameObject* activeCamera()
{
  Level* level = LevelManager::getInstance()->getMainLevel();
  return level != nullptr ? level->getActiveCamera() : nullptr;
}

// The hotspot offset is stored relative to the object, so it is rotated by the object's
// orientation before being added to the world position. An expired interactor, or one without a
// game object, yields the world origin.
glm::vec3 hotspotOf(const WeakPtr<InteractionComponent>& p_Interactor)
{
  const InteractionComponent* interactor = p_Interactor.getLive();
  const GameObject* object = interactor != nullptr ? interactor->getGameObject() : nullptr;
  if (object == nullptr)
    return glm::vec3(0.0f);
  return PlayerActionComponent::getInteractorWorldPosition(p_Interactor) +
         object->getWorldOrientation() * interactor->getInteractorHotspotOffset();
}

// p_Exists is tested first, so p_State may be null when it is false.
bool isStateActive(bool p_Exists, GameState* p_State)
{
  return p_Exists && p_State->isActive();
}
} // namespace

// The hold begins only once the text has run its full duration. With a duration of 5, an elapsed
// time of 3 gives false and 5 gives true. A duration of zero never holds.
bool VantrelAppModule::isTutorialHoldingPrompt() const
{
  const uint32_t flags = m_TutorialTimer.getTutorialTextFlags();
  const float duration = m_TutorialTimer.getDuration();
  return isTutorialTextVisible() && (flags & kTutorialHoldsPromptFlag) != 0u && (flags & kTutorialNotSkippableFlag) == 0u &&
         duration > 0.0f && duration <= m_TutorialTimer.getElapsed();
}

// The shape is looked up by its ID hash on each call instead of being kept as a pointer, so
// callers must handle null each time.
Tessel::UI3D::Shape* VantrelAppModule::getInteractorShape() const
{
  if (!Tessel::UI3D::ShapeManager::hasInstance())
    return nullptr;
  return Tessel::UI3D::ShapeManager::getInstance()->getObjectByID(m_InteractorShapeId.getName().getHash());
}

// An alpha of exactly 0.5 does not count as shown yet.
bool VantrelAppModule::isInteractorShapeShown() const
{
  const Tessel::UI3D::Shape* sheet = getInteractorShape();
  return sheet != nullptr && sheet->isVisible() && sheet->getAlphaValue() > 0.5f;
}

// A chain of gates that the hero's new master object must pass before the sheet appears. Gates
// that set m_HudSequenceTimer postpone the prompt: when the time runs out,
// updateInteractionPromptHold calls back in here through refreshInteractionPrompt. The result is
// false on every path.
bool VantrelAppModule::onMasterObjectSet(EventArgs& p_Args)
{
  if (isTutorialHoldingPrompt())
  {
    onMasterObjectUnset(p_Args);
    m_HudSequenceTimer = Prompt::kHoldAfterSkipOrSave;
    return false;
  }
  GameStateManager* manager = stateManager();
  if (manager != nullptr && manager->getTopGameStateName() == Name32("ConversationGameState"))
    endStaleConversation(*manager);
  // The name is read again because ending a conversation can change which state is on top. Without
  // a manager it is Blank, which fails the test below.
  const Name32 top = manager != nullptr ? manager->getTopGameStateName() : Name32::Blank;
  if (top != Name32("Main") && top != Name32("NextMain"))
    return false;
  const CharacterStatsComponent* stats = m_Player ? m_Player->findComponent<CharacterStatsComponent>() : nullptr;
  // Written as a negated comparison, so a health value that is not a number also counts as dead. A
  // hero without a stats component passes.
  if (stats != nullptr && !(stats->getHealth() > 0.0f))
  {
    m_HudSequenceTimer = Prompt::kHoldWhileDead;
    return false;
  }
  const uint32_t tutorialFlags = m_TutorialTimer.getTutorialTextFlags();
  const bool skipPromptTutorial = isTutorialTextVisible() && (tutorialFlags & kTutorialSkipPromptFlag) != 0u &&
                                  (tutorialFlags & kTutorialNotSkippableFlag) == 0u;
  const ActorControllerComponent* actor = m_Player ? m_Player->findComponent<ActorControllerComponent>() : nullptr;
  if (skipPromptTutorial || (actor != nullptr && (actor->getActorFlags() & kHeroBusyActorFlag) != 0u))
  {
    m_HudSequenceTimer = Prompt::kHoldAfterSkipOrSave;
    return false;
  }
  // The type tag is checked before the static cast. Any other event gives no master object, which
  // leads to an empty interactor below.
  auto* objectArgs = p_Args.getType() == EventArgs::kTypeObject ? static_cast<ObjectEventArgs*>(&p_Args) : nullptr;
  auto* master = objectArgs != nullptr ? dynamic_cast<GameObject*>(objectArgs->getObject()) : nullptr;
  const WeakPtr<InteractionComponent> interactor =
    master != nullptr ? master->getComponent<InteractionComponent>() : WeakPtr<InteractionComponent>();
  InteractionComponent* live = interactor.getLive();
  const Name32 interaction = live != nullptr ? live->getDefaultInteractionName() : Name32::Blank;
  // While a hold is running, a new master object can only change the remaining time. The
  // interactor is not recorded, since the retry after the hold asks the hero for the master object
  // of that moment.
  if (m_HudSequenceTimer > 0.0f)
  {
    m_HudSequenceTimer = Prompt::shortenHold(m_HudSequenceTimer, interaction);
    return false;
  }
  // Both start out the same, but onMasterObjectUnset clears only m_HintTarget. The current
  // interactor stays, so placeInteractionPrompt can still position the sheet while it is being
  // hidden.
  m_CurrentInteractor = interactor;
  m_HintTarget = interactor;
  if (live == nullptr)
    return false;
  live->m_PromptResetPending = true;
  if ((live->m_FlagWord & kNoPromptFlag) != 0u)
    return false;
  // A hide still playing would take the sheet away again under the new prompt.
  TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
  if (TimedActionSequenceInstance* hiding = sequences->getActionSequenceInstance(kPromptHideSequence))
    sequences->cancelActionSequence(hiding);
  sequences->playActionSequence(kShowSequence, nullptr, 0u);
  // Snapping before the sheet is made visible keeps it from appearing at the previous hotspot and
  // turning from there.
  placeInteractionPrompt(true);
  if (Tessel::UI3D::Shape* sheet = getInteractorShape())
  {
    sheet->setVisible(true);
    sheet->setAlphaValue(0.0f);
  }
  // Arguments are evaluated before the call, so the conditional is needed to avoid calling
  // getInstance when no instance exists.
  if (isStateActive(MainGameState::hasInstance(), MainGameState::hasInstance() ? MainGameState::getInstance() : nullptr))
    MainGameState::getInstance()->refreshHudMarker();
  else if (isStateActive(NextMainGameState::hasInstance(),
                         NextMainGameState::hasInstance() ? NextMainGameState::getInstance() : nullptr))
    NextMainGameState::getInstance()->refreshHudMarker(0);
  return false;
}

bool VantrelAppModule::onMasterObjectUnset(EventArgs&)
{
  TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
  if (TimedActionSequenceInstance* showing = sequences->getActionSequenceInstance(kShowSequence))
    sequences->cancelActionSequence(showing);
  m_HintTarget = WeakPtr<InteractionComponent>();
  sequences->playActionSequence(kPromptHideSequence, nullptr, 0u);
  return false;
}

void VantrelAppModule::hideInteractionPrompt()
{
  EventArgs args(this, Name32::Blank, 0u);
  onMasterObjectUnset(args);
}

// The hold is set after hiding, so the prompt comes back by itself once the time is up, provided
// the hero still has a master object and the gates let it through.
void VantrelAppModule::stopHudSequence()
{
  hideInteractionPrompt();
  m_HudSequenceTimer = Prompt::kHoldAfterSkipOrSave;
}

// Replays the event for the hero's present master object, so a retry passes the same gates as a
// fresh one. Without a live master object nothing happens.
void VantrelAppModule::refreshInteractionPrompt()
{
  const PlayerActionComponent* action = m_Player ? m_Player->findComponent<PlayerActionComponent>() : nullptr;
  InteractionComponent* master = action != nullptr ? action->getMasterObject().getLive() : nullptr;
  if (master == nullptr || master->getGameObject() == nullptr)
    return;
  ObjectEventArgs args(m_Player.get(), master->getGameObject(), 0u);
  onMasterObjectSet(args);
}

void VantrelAppModule::updateInteractionPromptHold(float p_Seconds)
{
  // The old value is kept to detect the crossing of zero. With 0.02 left and a frame of 0.03 the
  // timer becomes -0.01 and the retry fires; in the next frame the old value is already negative,
  // so it does not fire again.
  const float before = m_HudSequenceTimer;
  const bool counting = (MainGameState::hasInstance() && MainGameState::getInstance()->isActive()) ||
                        (NextMainGameState::hasInstance() && NextMainGameState::getInstance()->isActive()) ||
                        isStateActive(findGameState(Name32("Menu")) != nullptr, findGameState(Name32("Menu")));
  if (counting)
    m_HudSequenceTimer -= p_Seconds;
  if (m_HudSequenceTimer <= 0.0f && before > 0.0f)
  {
    // The prompt waits for a running save and tries again shortly.
    if (isSavingGame())
      m_HudSequenceTimer = Prompt::kHoldAfterSkipOrSave;
    else
      refreshInteractionPrompt();
  }
}

// Returns a yaw in radians: the stored camera yaw plus the facing offset towards the hotspot. A
// stored 1.0 and an offset of 0.2 give 1.2. Without an interactor, camera or sheet the stored yaw
// is returned alone.
float VantrelAppModule::getInteractorAngle(bool p_Refresh)
{
  const GameObject* camera = activeCamera();
  if (p_Refresh && camera != nullptr)
    m_InteractorAngle = Tessel::Math2::getYaw(camera->getWorldOrientation()).valueRadians();
  float result = 0.0f;
  if (m_CurrentInteractor.getLive() != nullptr && camera != nullptr && getInteractorShape() != nullptr)
  {
    glm::vec3 direction = hotspotOf(m_CurrentInteractor) - camera->getWorldPosition();
    vec3Normalize(direction);
    result = Prompt::facingOffset(direction, m_InteractorAngle);
  }
  return result + m_InteractorAngle;
}

// Runs with p_Snap set when a prompt appears, which takes the target yaw at once; otherwise the
// sheet turns towards it smoothly.
void VantrelAppModule::placeInteractionPrompt(bool p_Snap)
{
  InteractionComponent* interactor = m_CurrentInteractor.getLive();
  Tessel::UI3D::Shape* sheet = getInteractorShape();
  const GameObject* camera = activeCamera();
  if (interactor == nullptr || sheet == nullptr || camera == nullptr)
    return;
  auto* placement = sheet->getComponentByName<Tessel::UI3D::SheetComponent>();
  if (placement == nullptr)
    return;
  const glm::vec3 hotspot = hotspotOf(m_CurrentInteractor);
  placement->setPosition3D(hotspot + glm::vec3(0.0f, Prompt::kSheetHeight, 0.0f));

  // The distance fade works on the first child, separately from the alpha that onMasterObjectSet
  // resets on the sheet itself.
  if (Tessel::UI3D::Shape* face = sheet->getChildByIndex(0u))
  {
    const glm::vec3 offset = camera->getWorldPosition() - hotspot;
    // Squared lengths are compared, so no root is needed: an offset of (1, 2, 2) gives 9 for a
    // distance of 3.
    const bool tooClose = offset.x * offset.x + offset.y * offset.y + offset.z * offset.z < Prompt::kTooCloseSquaredDistance;
    if (tooClose)
    {
      if (face->getAlphaValue() >= Prompt::kFullyShownAlpha)
      {
        face->setAlphaValue(0.98f);
        face->animateAlphaValue(0.0f, Prompt::kFadeSeconds);
      }
    }
    else if (face->getAlphaValue() < Prompt::kHiddenAlpha)
    {
      const PlayerActionComponent* action = m_Player ? m_Player->findComponent<PlayerActionComponent>() : nullptr;
      // The face fades back in only while the hero has a live master object, so stepping away from
      // a hotspot that is no longer selected does not bring it back.
      if (action != nullptr && action->getMasterObject().getLive() != nullptr)
      {
        // Starting exactly at the threshold makes the strict comparison above fail in the next
        // frame, so the fade is not restarted over and over.
        face->setAlphaValue(Prompt::kHiddenAlpha);
        face->animateAlphaValue(1.0f, Prompt::kFadeSeconds);
      }
    }
  }
  // Set by onMasterObjectSet and used up here, so the child's rotation is reset once per new
  // prompt and not in each frame.
  if (interactor->m_PromptResetPending)
  {
    if (Tessel::UI3D::Shape* rotating = sheet->getChildByName(kRotatingChild))
      rotating->setRotation(0.0f);
    interactor->m_PromptResetPending = false;
  }

  // The camera yaw is sampled anew only on a snap. Later calls build on the stored yaw and change
  // just the offset.
  m_InteractorTargetYaw = getInteractorAngle(p_Snap);
  // Yaws on either side of the half turn differ by almost a full turn as numbers while facing
  // nearly the same way: 3.1 and -3.1 radians are about 0.08 apart. The current yaw is therefore
  // aligned with the target before smoothing.
  const float current = Prompt::alignYaw(Tessel::Math2::getYaw(placement->getOrientation3D()).valueRadians(),
                                         m_InteractorTargetYaw);
  float yaw = m_InteractorTargetYaw;
  if (!p_Snap)
  {
    const Prompt::YawStep step = Prompt::smoothYaw(current, m_InteractorTargetYaw, m_InteractorYawVelocity, m_FrameSeconds);
    // The velocity is carried over to the next frame, where smoothYaw needs it to continue the
    // turn.
    m_InteractorYawVelocity = step.velocity;
    yaw = step.yaw;
  }
  // Only the yaw is set, so the sheet stays upright however the camera is pitched.
  placement->setOrientation3D(eulerAnglesToQuaternion(glm::vec3(0.0f, yaw, 0.0f)));
}
} // namespace Vantrel
