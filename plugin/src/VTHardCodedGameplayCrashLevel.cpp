// The crash level's scripted start (the player lies still until a first push stands them up,
// and may not lock on before the crash), its timed interaction, and the camera rules that
// follow the lock-on target in every level.

#include "VTHardCodedGameplay.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreAnimationPlaybackInfo.h"
#include "TesselCoreCameraShake.h"
#include "TesselCoreCombat.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCoreQuest.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"

#include <algorithm>

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
const Name32 kCrashLevelName(0x2D101D29u);
const Name32 kCrashQuestName(0x27B0EB52u);
const Name32 kCrashHappened("CrashHappened");
const Name32 kShortenedStartDelay(0xFC9F39CCu);
const Name32 kStoryPanelShape("hud_panel_the_story_so_far");
const Name32 kStoryPanelSequence(0x49948403u);
const Name32 kStandUpAnimation(0xBBC1F406u);
const Name32 kStandUpStartedEvent(0x697C4CEFu);
const Name32 kCrashCameraProperty(0xBD5CF08Fu);
const Name32 kCrashLockSequence(0xAF7395B8u);
const Name32 kCrashReleaseSequence(0x43135671u);
const Name32 kCrashCameraPitch("DesiredCameraPitchOnPlane");
// Locking on to one of these three names turns on the camera's enemy influencer; any other target
// turns it off.
const Name32 kInfluencedTargets[] = {Name32(0xF8FB142Bu), Name32(0xF8FB1431u), Name32(0xF8FB142Cu)};
const Name32 kEnemyInfluencer(0x6B4A2CCCu);
constexpr float kEnemyInfluencerWeight = 0.4f;
const Name32 kCityCenter("city_center");
const Name32 kCityCenterCollisionTarget(0x64805CBDu);
constexpr uint32_t kCityCenterCollisionBit = 0x400u;
const Name32 kCrashInteractionStartSequence(0xBB01159Du);
const Name32 kCrashInteractionEndSequence(0x5C281407u);
// The order matters: both entries pass isInputActionAllowed during the window, but only the first
// passes isInputPushAllowed.
const Name32 kWindowActions[] = {Name32(0xA941DC76u), Name32(0x35F78FE4u)};
constexpr float kCrashInteractionSeconds = 1.8f;
constexpr float kAttachSpeed = 200.0f;
// Standing up frees the legs once this share of the animation has played.
constexpr float kStandUpFreeShare = 0.65f;
constexpr float kStandUpPush = 0.5f;
constexpr uint32_t kStandUpAnimationFlag = 0x10000u;

// Without a default log the message is dropped, so callers need no check of their own.
void logCrashLevel(const char* p_Function, int p_Line, int p_Level, const char* p_Text)
{
  if (Log* log = LogManager::getDefaultLog())
    log->logMessage(__FILE__, p_Function, p_Line, p_Level, p_Text);
}

bool inCrashLevel()
{
  return LevelManager::getInstance()->getMainLevelName() == kCrashLevelName;
}

// The result may be null. Both quest tests below answer false for null, so without the quest
// lock-on stays allowed and the timed interaction stays closed.
const Quest* findCrashQuest()
{
  const ObjectID id(kCrashQuestName);
  return QuestManager::getInstance()->getObjectByID(id);
}

// The crash level's story runs and the crash is still to come.
bool isBeforeCrash(const Quest* p_Quest)
{
  return p_Quest != nullptr && p_Quest->isQuestActive() && !p_Quest->isDone(kCrashHappened);
}

// The timed interaction belongs to the wreck: it opens once the crash has happened.
bool isCrashInteractionReady(const Quest* p_Quest)
{
  return p_Quest != nullptr && p_Quest->isQuestActive() && p_Quest->isDone(kCrashHappened);
}

// An object of another type gives null, so the camera rules treat it like a released lock.
GameObject* asGameObject(Object* p_Object)
{
  return dynamic_cast<GameObject*>(p_Object);
}

WeakPtr<NodeComponent> nodeOf(GameObject* p_Object)
{
  return p_Object != nullptr ? p_Object->getComponent<NodeComponent>() : WeakPtr<NodeComponent>();
}
} // namespace

// Answers true while the stick must not move the player, and also drives the stand-up. In the
// crash level the states follow in order: the start delay, waiting for a push, then the animation
// until enough of it has played. Outside that level the answer is false.
bool HardCodedGameplay::isMovementInputBlocked(const Next::PolledEventData& p_Input)
{
  // The story panel stays up while the player pushes the stick.
  if (Tessel::UI3D::ShapeManager::hasInstance())
  {
    const Tessel::UI3D::Shape* panel = Tessel::UI3D::ShapeManager::getInstance()->getShapeByName(kStoryPanelShape);
    TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
    // The sequence is requested again only while it already runs and the panel is still visible,
    // so a faded panel is not brought back. This comes before the level check and so applies in
    // every level.
    if (panel != nullptr && panel->getAlphaValue() > 0.0f && sequences->isActionSequencePlaying(kStoryPanelSequence))
      sequences->playActionSequence(kStoryPanelSequence, nullptr, 0u);
  }
  if (!inCrashLevel())
    return false;
  // A push during the delay is not even looked at, so the stand-up cannot start early. onLookInput
  // can shorten this delay.
  if (m_CrashLevelStartDelay > 0.0f)
    return true;
  if (m_CrashLevelStandUpStarted)
  {
    const SkeletalAnimationInstance* standUp = m_CrashLevelStandUpAnimation.getLive();
    // No live animation means nothing is left to wait for. This is also the way out when no
    // skeleton was found below.
    if (standUp == nullptr || standUp->hasEnded())
      return false;
    const float total = standUp->getLength();
    // A two-second animation blocks at 1.2 s (0.6) and frees the legs at 1.4 s (0.7). A length of
    // zero is never divided by; the legs then wait until the instance ends or is gone.
    return !(total > 0.0f && standUp->getTimePosition() / total > kStandUpFreeShare);
  }
  // The comparison is strict and only positive y counts: 0.5 exactly, a sideways push or a pull
  // back leaves the player lying.
  if (p_Input.y > kStandUpPush)
  {
    SkeletalAnimationComponent* skeleton = m_Player.skeletalAnimation.getLive();
    if (skeleton != nullptr)
    {
      AnimationPlaybackInfo playback;
      playback.playCount = 1u;
      playback.addAnimationFlags(kStandUpAnimationFlag);
      SkeletalAnimationInstance* instance = skeleton->playAnimation(kStandUpAnimation, Name32::Blank, playback, false);
      // The handle is kept instead of the pointer because later calls must notice when the
      // instance no longer exists.
      m_CrashLevelStandUpAnimation = skeleton->getAnimationInstanceHandle(instance);
    }
    else
      logCrashLevel("Vantrel::HardCodedGameplay::isMovementInputBlocked", __LINE__, 2,
                    "The player has no skeleton to stand up with; the legs are freed at once.");
    // Set even when no animation could be started. Otherwise a player without a skeleton would
    // come back here on every push and never be freed.
    m_CrashLevelStandUpStarted = true;
    if (m_Player.player != nullptr)
      m_Player.player->queueEvent(kStandUpStartedEvent, new EventArgs(m_Player.player, Name32::Blank, 0u), 0.0f);
  }
  // The push that starts the stand-up is itself swallowed, as is any weaker input before it.
  return true;
}

void HardCodedGameplay::onLookInput()
{
  // Within this method the flag is a latch: the delay is shortened at most once while it stays
  // set.
  if (m_CrashAlreadyHappened)
    return;
  const Quest* quest = findCrashQuest();
  // Leaving here keeps the latch open, so a later look input can still shorten the delay once the
  // quest is active.
  if (quest == nullptr || !quest->isQuestActive())
    return;
  if (const GenericDataContainer* data = getGameplayDataContainer())
  {
    const float shortened = data->getFloatVariable(kShortenedStartDelay);
    // The delay can only go down: with 3 s left, a stored 5 s changes nothing, while a stored 1 s
    // replaces it.
    if (shortened < m_CrashLevelStartDelay)
      m_CrashLevelStartDelay = shortened;
  }
  else
    logCrashLevel("Vantrel::HardCodedGameplay::onLookInput", __LINE__, 2,
                  "No gameplay data to shorten the crash level's start delay; the delay stays.");
  m_CrashAlreadyHappened = true;
}

bool HardCodedGameplay::isLockOnAllowed(const GameObject* p_Target) const
{
  return !inCrashLevel() || !isBeforeCrash(findCrashQuest());
}

// Expects the new lock-on target, or null on release. Returns true only when the player has no
// movement controller, in which case nothing has been changed.
bool HardCodedGameplay::applyLevelCameraOverrides(Object* p_Target)
{
  ActorControllerComponent* actor = m_Player.actorController.getLive();
  MovementInstanceController* movement = actor != nullptr ? actor->getMovementInstanceController() : nullptr;
  if (movement == nullptr)
    return true;
  GameObject* target = asGameObject(p_Target);
  // Remembered in every level and even before the crash, since the early return for that case
  // comes later.
  m_LockTargetNode = nodeOf(target);
  CameraControllerComponent* camera = m_Cameras.cameraController.getLive();
  if (inCrashLevel())
  {
    if (GameObject* cameraObject = camera != nullptr ? camera->getGameObject() : nullptr)
      cameraObject->stopAnimatingProperty(kCrashCameraProperty);
    // Before the crash the influencer and the collision mask below keep the values they had.
    if (isBeforeCrash(findCrashQuest()))
      return false;
    TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
    if (target != nullptr)
    {
      m_RogueProcessComponent = nodeOf(target);
      if (Level* level = LevelManager::getInstance()->getMainLevel())
        level->getCameraShakeEffectManager().clearAllEffects();
      sequences->playActionSequence(kCrashLockSequence, nullptr, 0u);
      // The mode word is 0 while locked on and 1 after release, so both branches must set it.
      movement->m_ModeWord = 0u;
      if (camera != nullptr)
      {
        camera->setLookAtDisplacement(glm::vec3(0.0f, 100.0f, 0.0f));
        const GenericDataContainer* data = getGameplayDataContainer();
        if (data != nullptr)
          camera->setDesiredPitch(data->getFloatVariable(kCrashCameraPitch));
        else
          logCrashLevel("Vantrel::HardCodedGameplay::applyLevelCameraOverrides", __LINE__, 2,
                        "No gameplay data for the crash level's lock-on pitch; the pitch stays.");
      }
    }
    else
    {
      sequences->playActionSequence(kCrashReleaseSequence, nullptr, 0u);
      movement->m_ModeWord = 1u;
    }
  }
  // A release carries on with a blank name, so the code below clears what the last target switched
  // on.
  const Name32 targetName = target != nullptr ? target->getName() : Name32::Blank;
  if (camera != nullptr)
  {
    const bool influenced = target != nullptr && std::find(std::begin(kInfluencedTargets), std::end(kInfluencedTargets), targetName) !=
                                                     std::end(kInfluencedTargets);
    // Influencer and weight are set as a pair on each call, so neither outlasts the target it was
    // meant for.
    camera->setEnemyInfluencer(influenced ? kEnemyInfluencer : Name32::Blank);
    camera->setEnemyInfluencerWeight(influenced ? kEnemyInfluencerWeight : 0.0f);
  }
  const bool cityCollision =
      target != nullptr && targetName == kCityCenterCollisionTarget && LevelManager::getInstance()->getMainLevelName() == kCityCenter;
  // The mask is static and so shared by all camera controllers. It is rebuilt from the default
  // each time, which removes the extra bit as soon as another target or a release comes through.
  CameraControllerComponent::ms_DynamicCollisionMask =
      CameraControllerComponent::kDefaultDynamicCollisionMask | (cityCollision ? kCityCenterCollisionBit : 0u);
  return false;
}

void HardCodedGameplay::onInteractionStarted()
{
  if (!inCrashLevel())
    return;
  PlayerActionComponent* action = m_Player.playerAction.getLive();
  InteractionComponent* interactor = action != nullptr ? action->getMasterObject().getLive() : nullptr;
  // Without an interactor to attach to, no window opens and the input stays unrestricted.
  if (interactor == nullptr || !isCrashInteractionReady(findCrashQuest()))
    return;
  TimedActionSequenceManager::getInstance()->playActionSequence(kCrashInteractionStartSequence, nullptr, 0u);
  // From here until endCrashInteraction clears the flag, the two input checks at the end let only
  // the window's actions through.
  m_CrashInteractionWindow = true;
  m_CrashInteractionWindowTime = kCrashInteractionSeconds;
  action->_moveToAttachPoint(interactor->getAttachWorldPosition(), interactor->getAttachWorldRotation(), kAttachSpeed, false);
}

void HardCodedGameplay::onInteractionCancelled()
{
  endCrashInteraction();
}

void HardCodedGameplay::onInteractionCompleted()
{
  endCrashInteraction();
}

// Cancelling and completing both end here. Clearing the flag makes a second call do nothing, so
// the end sequence plays once for each opened window.
void HardCodedGameplay::endCrashInteraction()
{
  if (!inCrashLevel() || !m_CrashInteractionWindow || !isCrashInteractionReady(findCrashQuest()))
    return;
  TimedActionSequenceManager::getInstance()->playActionSequence(kCrashInteractionEndSequence, nullptr, 0u);
  m_CrashInteractionWindow = false;
}

bool HardCodedGameplay::isInputActionAllowed(Name32 p_Action) const
{
  return !m_CrashInteractionWindow || p_Action == kWindowActions[0] || p_Action == kWindowActions[1];
}

// Narrower than isInputActionAllowed: during the window the second listed action is allowed as an
// action but not as a push.
bool HardCodedGameplay::isInputPushAllowed(Name32 p_Action) const
{
  return !m_CrashInteractionWindow || p_Action == kWindowActions[0];
}
} // namespace Vantrel
