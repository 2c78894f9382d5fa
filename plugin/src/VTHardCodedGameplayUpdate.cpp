// The scripted gameplay's frame: fresh references to the player and the cameras, the level's
// own timers and sequences, stamina and energy, the experience display, tutorial hints and a
// few HUD effects, in a fixed order every frame.

#include "VTApplicationModule.h"
#include "VTAppModuleAccess.h"
#include "VTCameraNames.h"
#include "VTCombatHelper.h"
#include "VTHUD3D.h"
#include "VTHardCodedGameplay.h"
#include "VTHintComponents.h"
#include "VTMainGameState.h"
#include "VTNextMainGameState.h"
#include "VTWorldFrame.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreAnimationPlaybackInfo.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCombat.h"
#include "TesselCoreConversation.h"
#include "TesselCoreGameState.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreQuest.h"
#include "TesselCoreScriptingEnvironment.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreStopwatch.h"
#include "TesselCoreTimer.h"
#include "TesselCoreWin32ControllerInput.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"

#include <algorithm>
#include <cmath>

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
const Name32 kHeroInventoryObject("char_hero_inventory");
const Name32 kHeroInventoryChild(0x846B73ECu);
const Name32 kTargetCameraObject(0x6446B0C1u);
const Name32 kDetentionCentre("detention_center");
const Name32 kCoreArena("core_arena");
const Name32 kCrashLevel(0x2D101D29u);
const Name32 kStopwatchQuest(0x21C12F93u);
const Name32 kStopwatchChecklistItem(0x4AED007Eu);
// While this clock is stopped or (nearly) frozen, the gameplay rules wait.
const Name32 kGateClock(0x5D44B1ECu);
const Name32 kGameplayClock(0x4DD18179u);
const Name32 kReceivedItemBlocker(0xEF2F7428u);
const Name32 kReceivedItemSequence(0xC327C1D9u);
// The same name also stands in the blocker list below, so a new archetype card waits for the
// previous card as well as for the other five sequences.
const Name32 kArchetypeSequence(0x4718E2C0u);
const Name32 kArchetypeBlockers[6] = {Name32(0x01334880u), Name32(0xDD9E7D28u), Name32(0x4718E2C0u),
                                      Name32(0x4F4531AAu), Name32(0xE810BC52u), Name32(0x125B75CDu)};
const Name32 kQueuedSequenceBlockers[2] = {Name32(0x4A5BA8CAu), Name32(0x111A6F58u)};
const Name32 kCrashLevelConversation(0xDD2756E7u);
const Name32 kNextMainState("NextMain");
constexpr uint32_t kFinishingSequenceEventBit = 0x800u;
// These two values are the only ones written to the quest stopwatch's static speed modifier here:
// at 0.75, four seconds of sprinting count as three.
constexpr float kQuestSpeedWhileSprinting = 0.75f;
constexpr float kQuestSpeedDefault = 1.0f;
// The sheet shapes refreshed per frame, and their fade distances.
constexpr uint32_t kSheetShapesPerFrame = 4u;
// These distances apply to shapes without a panel component. They equal what the panel formula in
// fadeSheetShape gives for 100 units: 12.5 * 100 = 1250 and 17.5 * 100 = 1750.
constexpr float kSheetFadeNear = 1250.0f;
constexpr float kSheetFadeFar = 1750.0f;
constexpr float kSheetMinimumAlpha = 0.001f;
// The aim animations (down, up, right, left) and the mounted player's balance.
const Name32 kAimDownAnimation(0x0E740B6Fu);
const Name32 kAimUpAnimation(0x9ECC7576u);
const Name32 kAimRightAnimation(0x21A43C88u);
const Name32 kAimLeftAnimation(0x0E055C3Bu);
const Name32 kMountedCompensationAnimation(0xD9233670u);
const Name32 kMountedSelectors[2] = {Name32("hero_mounted2"), Name32("hero_mounted4")};
constexpr uint32_t kMountedLeanFlag = 0x400u;
// Both bits are taken off the default playback flags for every aim and balance animation started
// in this file.
constexpr uint32_t kAimAnimationRemovedFlags = 1u | 128u;
// The aim weights follow their targets like a critically damped spring of 0.3 s smooth time.
constexpr float kAimOmega = 6.6666665f;
// The look stick drives the aim only while the camera controller reports this type and also has an
// enemy node. In any other case the camera's own pitch is used.
constexpr uint32_t kLockedCameraControllerType = 4u;
constexpr int32_t kDownwardDirection = 2;
constexpr uint32_t kSkillActorState = 9u;
constexpr uint32_t kSkillHoldsAimFlag = 0x1000000u;
// The crash level's rogue process: the input whose binding times out near obstacles and the
// player variable the level's move speed is kept in.
const Name32 kObstacleInteractionAction(0xA941DC76u);
const Name32 kMoveSpeedVariable(0xC662E72Du);
const Name32 kRogueIdleAnimation("idle");
// This is the index into CombatHelper::ms_DamagePerType as well as the type handed to
// applyElementalBuildUp, so the two uses must stay in step.
constexpr uint32_t kNanoDamageType = 6u;
// The held-object line from the object's hint to the HUD's hint.
const char* const kHeldObjectLineShape = "hud_tutorial_line_conn";
// The heartbeat implant's variable, its sound, and the speaker it keeps quiet for.
const Name32 kHeartbeatVariable(0x849D433Eu);
const Name32 kHeartbeatSound(0xDA88B074u);
const Name32 kHeartbeatSilencingSpeaker(0x35D6A643u);

// Reads a tuning value from the scripts at the moment of the call, so a changed global takes
// effect on the next read. A missing application, scripting environment or global yields 0, and
// callers must cope with that: a cooldown of 0 means no pause, and a reset time of 0 skips the
// rewind.
float scriptNumber(const char* p_Global)
{
  const Application* application = Application::getInstancePtr();
  ScriptingEnvironment* scripts = application != nullptr ? application->getScriptingEnvironment() : nullptr;
  return scripts != nullptr ? scripts->getState().getGlobal<float>(p_Global, 0.0f) : 0.0f;
}

// One step of the critically damped spring towards the target.
void smoothTowards(float& p_Value, float& p_Velocity, float p_Target, float p_Seconds)
{
  // The rate is 2 / 0.3 s, and k approximates exp(-x) with a cubic polynomial, which keeps the
  // step stable on long frames. The constants are 0.48 and 0.235 times the matching powers of the
  // rate. From value 0 at rest towards 1 with a 1/60 s frame, x is 0.111, k about 0.895, the value
  // becomes about 0.006 and the velocity about 0.66, so the motion starts gently.
  const float x = kAimOmega * p_Seconds;
  const float k = 1.0f / (1.0f + x + 21.333332f * p_Seconds * p_Seconds + 69.62963f * p_Seconds * p_Seconds * p_Seconds);
  const float change = p_Value - p_Target;
  const float step = (p_Velocity + kAimOmega * change) * p_Seconds;
  // The new velocity needs the old change and step, and the value is written last because change
  // was measured from the old one. Each smoothed quantity needs a velocity variable of its own
  // that persists between frames.
  p_Velocity = (p_Velocity - kAimOmega * step) * k;
  p_Value = p_Target + (change + step) * k;
}

void setInstanceWeight(const SkeletalAnimationInstanceRef& p_Instance, float p_Weight)
{
  if (SkeletalAnimationInstance* instance = p_Instance.getLive())
    instance->setWeight(p_Weight);
}

// Sets only the weight the instance heads for, whereas setInstanceWeight changes the current
// weight at once. The aim code uses this one to let an animation fade out. A dead reference is
// ignored in both.
void setInstanceTargetWeight(const SkeletalAnimationInstanceRef& p_Instance, float p_Weight)
{
  if (SkeletalAnimationInstance* instance = p_Instance.getLive())
    instance->setTargetWeight(p_Weight);
}

// Looks through every sentence of every conversation the manager holds, not just the sentence
// being spoken. A speaker with a single line therefore counts for as long as that conversation
// stays in the list.
bool isSpeakerTalking(Name32 p_Speaker)
{
  const ConversationManager* conversations = ConversationManager::getInstance();
  for (const ConversationInstance& instance : conversations->getInstances())
  {
    for (const ConversationBlock& block : instance.getConversation().blocks)
    {
      for (const ConversationSentence& sentence : block.sentences)
      {
        if (sentence.speaker == p_Speaker)
          return true;
      }
    }
  }
  return false;
}
const Name32 kAlphaValueProperty(0x7E03A593u);

template <typename T>
void refreshWeak(WeakPtr<T>& p_Held, GameObject* p_Object)
{
  // A null object yields an empty reference, so a component held from an earlier object is dropped
  // too. The held reference is replaced only when the live pointers differ; if both are null, it
  // is left as it is.
  WeakPtr<T> found = p_Object != nullptr ? p_Object->getComponent<T>() : WeakPtr<T>();
  if (found.getLive() != p_Held.getLive())
    p_Held = found;
}

// The end pointer is exclusive, and an empty range counts as nothing playing.
bool isAnySequencePlaying(const Name32* p_Begin, const Name32* p_End)
{
  const TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
  return std::any_of(p_Begin, p_End, [sequences](Name32 p_Name) { return sequences->isActionSequencePlaying(p_Name); });
}
} // namespace

// Fetches the raw object pointers first, then the component references that depend on the player.
// Without a player it returns before touching the components, so those keep their earlier values
// and rely on being weak. Success needs both a player and the application module, since the ghost
// comes from the module.
bool HardCodedGameplay::acquirePlayerReferences()
{
  VantrelAppModule* module = appModule();
  Application* application = Application::getInstancePtr();
  m_Player.player = application != nullptr ? application->getPlayer(0u) : nullptr;
  m_Player.playerDrone = module != nullptr ? module->getPlayerDrone() : nullptr;
  m_Player.heroInventory = module != nullptr ? module->getPlayerInventoryObject() : nullptr;
  m_Player.heroInventoryChild = m_Player.heroInventory != nullptr ? m_Player.heroInventory->getChildByName(kHeroInventoryChild) : nullptr;
  m_Player.playerGhost = module != nullptr ? &module->getPlayerGhost() : nullptr;
  GameObject* player = m_Player.player;
  if (player == nullptr)
    return false;
  refreshWeak(m_Player.actorController, player);
  refreshWeak(m_Player.inventory, player);
  refreshWeak(m_Player.characterStats, player);
  refreshWeak(m_Player.characterController, player);
  refreshWeak(m_Player.combatGear, player);
  refreshWeak(m_Player.playerAction, player);
  refreshWeak(m_Player.genericData, player);
  refreshWeak(m_Player.skeletalAnimation, player);
  return m_Player.playerGhost != nullptr;
}

// Without a main level everything stays as it was. With one, a camera that is not found clears the
// references derived from it. Only the third-person and game cameras decide the result; the target
// camera may be absent.
bool HardCodedGameplay::acquireCameraReferences()
{
  const Level* level = LevelManager::getInstance()->getMainLevel();
  if (level == nullptr)
    return false;
  m_Cameras.thirdPersonCamera = level->getByName(kThirdPersonCamera);
  m_Cameras.gameCamera = level->getByName(kGameCamera);
  refreshWeak(m_Cameras.gameCameraComponent, m_Cameras.gameCamera);
  refreshWeak(m_Cameras.thirdPersonCameraComponent, m_Cameras.thirdPersonCamera);
  refreshWeak(m_Cameras.targetCameraComponent, level->getByName(kTargetCameraObject));
  refreshWeak(m_Cameras.cameraController, m_Cameras.thirdPersonCamera);
  refreshWeak(m_Cameras.influenceNodeController, m_Cameras.gameCamera);
  return m_Cameras.thirdPersonCamera != nullptr && m_Cameras.gameCamera != nullptr;
}

// Passes p_Dead through as the result and logs only on the change from alive to dead, using one
// bit per reference. A component missing for 300 frames gives one line, and a later loss gives
// another only if a call with p_Dead false came in between. Callers should therefore call this
// each time they run, not just when something is missing.
bool HardCodedGameplay::isReferenceDead(DeadReference p_Reference, bool p_Dead, const char* p_Step)
{
  if (!p_Dead)
  {
    // The complement is computed as an int, and the cast back to eight bits is why the flags of
    // DeadReference must fit in one byte.
    m_DeadReferencesReported &= static_cast<uint8_t>(~p_Reference);
    return false;
  }
  if ((m_DeadReferencesReported & p_Reference) == 0u)
  {
    m_DeadReferencesReported |= p_Reference;
    LogManager::getDefaultLog()->logMessage(__FILE__, "Vantrel::HardCodedGameplay::onUpdate", __LINE__, 2,
                                            Tessel::Foundation::String(p_Step) + " skipped: the player's component is gone");
  }
  return true;
}

bool HardCodedGameplay::refreshReferences()
{
  // Both calls are made before the results are combined. Joining them directly with && would skip
  // the cameras whenever the player is missing.
  const bool player = acquirePlayerReferences();
  const bool cameras = acquireCameraReferences();
  return player && cameras;
}

void HardCodedGameplay::updateDetentionCentreStopwatch()
{
  const NextMainGameState* actionDriven = NextMainGameState::getInstancePtr();
  const bool sprinting = actionDriven != nullptr && actionDriven->isPlayerSprinting();
  const Quest* quest = QuestManager::getInstance()->getByName(kStopwatchQuest);
  // Without the quest the modifier keeps whatever value it had.
  if (quest == nullptr)
    return;
  // Membership is tested first, so isDone is asked only about an item the quest has. The slowdown
  // needs the item done and the player sprinting; otherwise the speed is 1.
  const bool taught = quest->hasChecklistItem(kStopwatchChecklistItem) && quest->isDone(kStopwatchChecklistItem);
  QuestStopWatchManager::ms_SpeedModifier = taught && sprinting ? kQuestSpeedWhileSprinting : kQuestSpeedDefault;
}

void HardCodedGameplay::onUpdate(float p_Seconds, bool p_GameplayActive)
{
  // The gate clock below can only turn this off, never on. Steps placed before that check see the
  // caller's value, so moving a step across it changes when the step runs.
  bool active = p_GameplayActive;
  // 1. The references, once there is a player to refer to.
  if (m_Player.player == nullptr)
  {
    acquirePlayerReferences();
    acquireCameraReferences();
  }
  const Name32 mainLevel = LevelManager::getInstance()->getMainLevelName();
  // 2. The detention centre's quest stopwatch slows while the player sprints through it.
  if (active && mainLevel == kDetentionCentre)
    updateDetentionCentreStopwatch();
  // 3. A stopped or frozen world clock holds the gameplay rules for the frame.
  if (const Clock* gate = ClockManager::getInstance()->getClock(kGateClock))
  {
    // A missing clock leaves the rules running. The small threshold treats a speed that is almost
    // zero as frozen instead of relying on an exact float comparison.
    if (!gate->getRunning() || gate->getDerivedSpeedModifier() < 1e-6f)
      active = false;
  }
  // 4. The crash level's interaction lock.
  if (m_CrashInteractionWindow && active)
  {
    // The second test runs in the same frame as the subtraction, so the lock ends in the frame its
    // time is used up. With 0.020 s left and frames of 0.016 s, 0.004 s remains after the first
    // and the second ends it. A lock started with no time ends on the next active frame.
    if (m_CrashInteractionWindowTime > 0.0f)
      m_CrashInteractionWindowTime -= p_Seconds;
    if (m_CrashInteractionWindowTime <= 0.0f)
      m_CrashInteractionWindow = false;
  }
  // 5. A received item is announced once its pick-up sequence is over.
  if (m_ReceivedItemTimer > 0.0f && active && !TimedActionSequenceManager::getInstance()->isActionSequencePlaying(kReceivedItemBlocker))
  {
    // While the pick-up sequence plays or the rules are held, the timer pauses at its value and
    // does not restart.
    m_ReceivedItemTimer -= p_Seconds;
    if (m_ReceivedItemTimer <= 0.0f)
    {
      // Setting exactly zero makes the step's own condition fail from the next frame on, so the
      // announcement is played once per received item.
      m_ReceivedItemTimer = 0.0f;
      TimedActionSequenceManager::getInstance()->playActionSequence(kReceivedItemSequence, nullptr, 0u);
    }
  }
  // 6. The HUD's protected batteries follow the energy.
  updateEnergyMarker();
  // 7. The crash level, the heartbeat, the sheet shapes and the tutorial hints.
  if (active)
    updateRogueProcess(p_Seconds);
  // Unlike the rogue process, these three run while the rules are held, so the heartbeat, shape
  // fading and hints go on during a frozen clock.
  updateHeartbeatRumble(p_Seconds);
  updateSheetShapeFade();
  updateTutorialHints(p_Seconds);
  // 8. The arena keeps its own music: no progress sound there.
  if (m_ProgressSound.valid() && SoundSystem::isPlaying(m_ProgressSound.index()) && mainLevel == kCoreArena)
  {
    SoundSystem::stop(m_ProgressSound.index());
    // The reference is cleared together with the stop, so the old sound index is not queried on
    // later frames.
    m_ProgressSound = Tessel::Foundation::Ref();
  }
  // 9. The proficiency HUD's fade.
  updateProficiencyDisplay(p_Seconds);
  // 10. An enemy archetype card waits until no other card sequence plays.
  if (m_EnemyArchetypeShown && !isAnySequencePlaying(std::begin(kArchetypeBlockers), std::end(kArchetypeBlockers)))
  {
    TimedActionSequenceManager::getInstance()->playActionSequence(kArchetypeSequence, nullptr, 0u);
    // The request is dropped only after the card has been started. Until then the flag stays set
    // and the check is repeated every frame.
    m_EnemyArchetypeShown = false;
  }
  // 11. Proficiency transfer and display, then the experience count.
  updateExperienceCounting(p_Seconds);
  // 12. A queued sequence plays once the sequences it waits for are over.
  if (m_QueuedSequenceName.valid() && m_QueuedSequenceTarget.getLive() != nullptr &&
      !isAnySequencePlaying(std::begin(kQueuedSequenceBlockers), std::end(kQueuedSequenceBlockers)))
  {
    TimedActionSequenceManager::getInstance()->playActionSequence(m_QueuedSequenceName, m_QueuedSequenceTarget.getLive()->getGameObject(), 0u);
    // Name and target form one request and are cleared together, after the call that uses both.
    // Clearing the name is what keeps the sequence from being started again next frame.
    m_QueuedSequenceName = Name32();
    m_QueuedSequenceTarget = WeakPtr<NodeComponent>();
  }
  // 13. Time dilation runs out on the dilated clock's own time.
  if (m_TimeDilationRemaining > 0.0f)
  {
    Clock* clock = ClockManager::getInstance()->getClock(kGameplayClock);
    // If the clock is missing or its multiplier is not positive, plain frame seconds are
    // subtracted, so the countdown still reaches its end.
    m_TimeDilationRemaining -= clock != nullptr && clock->getSpeedMultiplier() > 0.0f ? clock->_dt(p_Seconds) : p_Seconds;
    if (m_TimeDilationFollowsCamera)
    {
      const InfluenceNodeControllerComponent* influence = m_Cameras.influenceNodeController.getLive();
      if (influence == nullptr || influence->getCameraInfluenceNode() == nullptr)
        m_TimeDilationRemaining = 0.0f;
    }
    if (m_TimeDilationRemaining <= 0.0f)
    {
      // The multiplier goes back to 1, not to a value remembered from before the dilation.
      if (clock != nullptr)
        clock->setSpeedMultiplier(1.0f);
      m_TimeDilationFollowsCamera = false;
    }
  }
  // 14. Finishing sequences come back after their pause.
  if (m_FinishingSequenceResumeTimer > 0.0f)
  {
    m_FinishingSequenceResumeTimer -= p_Seconds;
    if (m_FinishingSequenceResumeTimer <= 0.0f)
    {
      m_FinishingSequenceResumeTimer = 0.0f;
      // The mask is static and so shared by all skeletal animation components. Only this one bit
      // is added, which leaves the other event filters unchanged.
      SkeletalAnimationComponent::ms_AnimationEventFilterMask |= kFinishingSequenceEventBit;
      m_FinishingSequenceEnabled = true;
      setFinishingSequenceEnabled(true);
    }
  }
  // 15. The game camera stays alive for the rest of the frame.
  const Ptr<CameraComponent> gameCamera = m_Cameras.gameCameraComponent.lock();
  // 16. Stamina, then energy (which waits for a running finisher).
  if (active)
  {
    updateStaminaRegeneration(p_Seconds);
    const NextMainGameState* actionDriven = NextMainGameState::getInstancePtr();
    if (actionDriven == nullptr || !actionDriven->isFinisherSequencePlaying())
      updateEnergyDecay(p_Seconds);
  }
  // 17. The player leans into the aim.
  updateAimingAnimations(p_Seconds);
  // 18. A held object's hint points at what to do with it.
  updateHeldObjectLine();
}

// Starts one aim animation at the given weight and returns a reference tied to the player's
// skeleton component. The current and the target weight are both set, so it appears at that weight
// without blending in.
SkeletalAnimationInstanceRef HardCodedGameplay::startAimAnimation(SkeletalAnimationComponent& p_Skeleton, Name32 p_Animation,
                                                                   float p_Weight, bool p_LowestLayer)
{
  SkeletalAnimationInstance::PlaybackInfo playback = AnimationPlaybackInfo::DEFAULT;
  // The changes are made to a local copy of the default playback information, which other
  // animations share.
  playback.removeAnimationFlags(kAimAnimationRemovedFlags);
  if (p_LowestLayer)
    playback.priority = 0u;
  SkeletalAnimationInstance* instance = p_Skeleton.playAnimation(p_Animation, Name32::Blank, playback, true);
  if (instance != nullptr)
  {
    instance->setWeight(p_Weight);
    instance->setTargetWeight(p_Weight);
  }
  return SkeletalAnimationInstanceRef(m_Player.skeletalAnimation, instance);
}

void HardCodedGameplay::updateAimingAnimations(float p_Seconds)
{
  // This reference is separate from the ones in m_Cameras and is looked up again only once it has
  // died, for example after its camera was destroyed.
  if (m_CameraControllerRef.getLive() == nullptr)
  {
    const Level* level = LevelManager::getInstance()->getMainLevel();
    GameObject* camera = level != nullptr ? level->getByName(kThirdPersonCamera) : nullptr;
    m_CameraControllerRef = camera != nullptr ? camera->getComponent<CameraControllerComponent>() : WeakPtr<CameraControllerComponent>();
  }
  const CameraControllerComponent* controller = m_CameraControllerRef.getLive();
  SkeletalAnimationComponent* skeleton = m_Player.skeletalAnimation.getLive();
  if (isReferenceDead(kDeadAimSkeleton, m_Player.player != nullptr && skeleton == nullptr, "Aim animations"))
    return;
  // Without a player there is no skeleton to lean, and nothing to report either.
  if (controller == nullptr || skeleton == nullptr)
    return;

  // The angle in radians later serves directly as an animation weight. An offset of 5 degrees and
  // a desired pitch of 25 give about 0.52, and the clamp below caps the weight at about 57 degrees
  // either way. Negative pitch selects the down animation, positive the up animation.
  float pitch = (controller->m_PitchOffset + controller->getDesiredPitch()) * kDegreesToRadians;
  float lateral = 0.0f;
  if (controller->m_EnemyNode != nullptr && controller->getCameraControllerType() == kLockedCameraControllerType)
  {
    // Locked on: the look stick aims, except straight down.
    float look[2] = {0.0f, 0.0f};
    if (MainGameState* keyDriven = MainGameState::getInstancePtr())
    {
      // A stored look input takes precedence over the live stick. Without a MainGameState both aim
      // values are zero while locked on.
      if (keyDriven->m_HasStoredLookInput)
      {
        look[0] = keyDriven->m_StoredLookInput[0];
        look[1] = keyDriven->m_StoredLookInput[1];
      }
      else
        keyDriven->getLookInputVector(look[0], look[1]);
      float angle = 0.0f;
      MainGameState::getAngleFromDirection(angle, look);
      // The vertical stick value is negated to match the sign used for the camera pitch. The
      // direction is derived from the whole stick vector, so the downward case depends on the
      // horizontal part as well.
      pitch = keyDriven->getDirectionFromAngle(angle) == kDownwardDirection ? 0.0f : -look[1];
    }
    else
      pitch = 0.0f;
    lateral = look[0];
  }
  pitch = std::clamp(pitch, -1.0f, 1.0f);

  // The aim survives only a skill that lets the player aim through it.
  if (const ActorControllerComponent* actor = m_Player.actorController.getLive())
  {
    const SkillInstance* skill = actor->getCurrentSkillInstance();
    // In the skill state, a skill with this flag set, or one that has reached its minimum
    // duration, ends the aim. No current skill leaves the aim alone, and so does an absent actor
    // controller, because the whole check is then skipped.
    const bool skillEndsAim = skill != nullptr && ((skill->getSkill() != nullptr && (skill->getSkill()->m_Flags & kSkillHoldsAimFlag) != 0u) ||
                                                   skill->hasReachedMinSkillStateDuration());
    if (actor->getActorState() != kSkillActorState || skillEndsAim)
    {
      // Only the targets are zeroed. The springs below still run, so the player eases out of the
      // aim instead of snapping upright.
      pitch = 0.0f;
      lateral = 0.0f;
    }
  }

  smoothTowards(m_AimPitch, m_AimPitchVelocity, pitch, p_Seconds);
  smoothTowards(m_AimLateral, m_AimLateralVelocity, lateral, p_Seconds);

  // The smoothed pitch picks the animation, not the new target, so a quick change from down to up
  // first fades the down animation towards zero. A pitch of -0.4 gives the down animation a weight
  // of 0.4. At exactly zero neither branch runs.
  if (m_AimPitch < 0.0f)
  {
    setInstanceWeight(m_AimUpInstance, 0.0f);
    if (m_AimDownInstance.isAlive())
      setInstanceWeight(m_AimDownInstance, std::fabs(m_AimPitch));
    else
      m_AimDownInstance = startAimAnimation(*skeleton, kAimDownAnimation, std::fabs(m_AimPitch), true);
  }
  else if (m_AimPitch > 0.0f)
  {
    // Going up, the down animation is given a zero target and may fade, while the branch above
    // sets the up animation's weight to zero at once.
    setInstanceTargetWeight(m_AimDownInstance, 0.0f);
    if (m_AimUpInstance.isAlive())
      setInstanceWeight(m_AimUpInstance, m_AimPitch);
    else
      m_AimUpInstance = startAimAnimation(*skeleton, kAimUpAnimation, m_AimPitch, false);
  }

  // A lateral lean starts once and keeps the weight it started with.
  if (m_AimLateral > 0.0f)
  {
    setInstanceWeight(m_AimLeftInstance, 0.0f);
    if (!m_AimRightInstance.isAlive())
      m_AimRightInstance = startAimAnimation(*skeleton, kAimRightAnimation, std::fabs(m_AimLateral), true);
  }
  else if (m_AimLateral < 0.0f)
  {
    setInstanceTargetWeight(m_AimRightInstance, 0.0f);
    if (!m_AimLeftInstance.isAlive())
      m_AimLeftInstance = startAimAnimation(*skeleton, kAimLeftAnimation, std::fabs(m_AimLateral), false);
  }

  updateMountedCompensation(*skeleton);
}

// Adds up how strongly lean-flagged animations act on a mounted player and plays one balancing
// animation at that total weight. It starts the animation on first need, then keeps adjusting the
// same instance while it is alive.
void HardCodedGameplay::updateMountedCompensation(SkeletalAnimationComponent& p_Skeleton)
{
  const Name32 selector = p_Skeleton.getAnimationSelectorName();
  const bool mounted = std::find(std::begin(kMountedSelectors), std::end(kMountedSelectors), selector) != std::end(kMountedSelectors);
  float lean = 0.0f;
  const SkeletalAnimationInstance* compensation = m_MountedCompensationInstance.getLive();
  if (mounted)
  {
    for (const SkeletalAnimationInstance* instance : p_Skeleton.getAnimationSystem().getAnimations())
    {
      // The balancing animation is left out of its own sum; otherwise its weight could feed back
      // into the next frame's total.
      if (instance == compensation)
        continue;
      if (instance->isGroup())
      {
        for (uint32_t i = 0u; i < instance->getSubAnimationCount(); ++i)
        {
          const AnimationInfo* info = instance->getAnimationInfo(i);
          // Within a group, each flagged part counts by the group's weight times its own blend
          // weight. A group at 0.8 with a flagged part blended at 0.5 adds 0.4, and a single
          // flagged animation at 0.3 brings the lean to 0.7.
          if (info != nullptr && info->hasFlag(kMountedLeanFlag))
            lean += instance->getWeight() * instance->getBlendWeight(i);
        }
      }
      else if (instance->getAnimationInfo() != nullptr && instance->getAnimationInfo()->hasFlag(kMountedLeanFlag))
        lean += instance->getWeight();
    }
  }
  if (mounted && lean > 1e-6f)
  {
    if (!m_MountedCompensationInstance.isAlive())
    {
      SkeletalAnimationInstance::PlaybackInfo playback = AnimationPlaybackInfo::DEFAULT;
      playback.removeAnimationFlags(kAimAnimationRemovedFlags);
      // This priority differs from the 0 used for the aim animations started on the lowest layer.
      playback.priority = 100u;
      SkeletalAnimationInstance* instance = p_Skeleton.playAnimation(kMountedCompensationAnimation, Name32::Blank, playback, true);
      if (instance != nullptr)
      {
        instance->setWeight(lean);
        instance->setTargetWeight(lean);
      }
      m_MountedCompensationInstance = SkeletalAnimationInstanceRef(m_Player.skeletalAnimation, instance);
    }
    else
    {
      // Writing both weights makes the animation follow the lean directly, with no blend of its
      // own lagging behind.
      setInstanceWeight(m_MountedCompensationInstance, lean);
      setInstanceTargetWeight(m_MountedCompensationInstance, lean);
    }
  }
  else if (SkeletalAnimationInstance* instance = m_MountedCompensationInstance.getLive(); instance != nullptr && instance->getTargetWeight() > 0.0f)
  {
    // Dismounting or losing the lean silences the instance without stopping it, so it can be
    // reused if still alive. The target weight test in the condition makes this happen once, not
    // every frame.
    instance->setWeight(0.0f);
    instance->setTargetWeight(0.0f);
  }
}

// Hides the line's parent first and shows it again only when everything needed is present. Each
// early return therefore leaves the line hidden, and no separate clean-up is needed when the
// object is dropped or its hint goes away.
void HardCodedGameplay::updateHeldObjectLine()
{
  static const ObjectID s_LineShape(kHeldObjectLineShape);
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  Tessel::UI3D::Shape* line = shapes != nullptr ? shapes->getObjectByID(s_LineShape) : nullptr;
  Tessel::UI3D::Shape* parent = line != nullptr ? line->getParentShape() : nullptr;
  if (parent != nullptr)
    parent->setVisible(false);
  if (!(m_HeldObjectOnHead || m_HeldObjectInHand || m_HeldObjectElsewhere) || m_HeldObjectHint.getLive() == nullptr)
    return;
  HUD3D* hud = HUD3D::getInstancePtr();
  // The HUD's first displayed hint that carries the held-object flag (its tutorial-hint flag).
  const HUD3D::HintMarkerEntry* shown = hud != nullptr ? hud->findTutorialHintMarker() : nullptr;
  if (shown == nullptr || line == nullptr || shown->markerShape == nullptr)
    return;
  // The line's end is retargeted every frame before the parent is shown, because the displayed
  // hint may use a different marker shape from the frame before.
  if (auto* connection = line->getComponentByName<Tessel::UI3D::LineConnectionComponent>())
    connection->setShapeEndName(shown->markerShape->getName());
  if (parent != nullptr)
    parent->setVisible(true);
}

// Handles the delayed opening conversation, then the damage cooldown, then the distance-based
// damage. The order matters: the conversation delay keeps running during a cooldown, while
// everything below the cooldown is suspended by it.
void HardCodedGameplay::updateRogueProcess(float p_Seconds)
{
  if (LevelManager::getInstance()->getMainLevelName() != kCrashLevel)
    return;
  if (m_CrashLevelStartDelay > 0.0f && GameStateManager::getInstance()->getTopGameStateName() == kNextMainState)
  {
    // The delay counts only while the named state is on top of the state stack. Once it drops to
    // zero or below, the outer condition fails, so the conversation starts once per delay.
    m_CrashLevelStartDelay -= p_Seconds;
    if (m_CrashLevelStartDelay <= 0.0f)
      ConversationManager::getInstance()->playConversation(kCrashLevelConversation, 0);
  }
  if (m_NanoDamageCooldown > 0.0f)
  {
    m_NanoDamageCooldown -= p_Seconds;
    // The return also applies in the frame where the cooldown runs out, so damage resumes one
    // frame later.
    return;
  }
  // Without a rogue process the rate stays zero, and the build-up call below is still made with
  // that amount.
  float rate = 0.0f;
  SkeletalAnimationInstance* rogueIdle = nullptr;
  if (const NodeComponent* rogue = m_RogueProcessComponent.getLive())
  {
    GameObject* rogueObject = rogue->getGameObject();
    const float playerZ = m_Player.player != nullptr ? m_Player.player->getWorldPosition().z : 0.0f;
    // Only the height difference counts, player minus process; sideways distance is ignored. The
    // bounds are exclusive: 299 gives a rate of 5, exactly 300 gives 2.5, and a negative value
    // means the player is lower than the process.
    const float distance = playerZ - (rogueObject != nullptr ? rogueObject->getWorldPosition().z : 0.0f);
    GenericDataComponent* data = m_Player.genericData.getLive();
    // The result is ignored on purpose: this call only reports the missing component, and the null
    // test below does the skipping.
    isReferenceDead(kDeadRogueData, m_Player.player != nullptr && data == nullptr, "Rogue process move speed");
    if (data != nullptr)
      data->setFloatVariable(kMoveSpeedVariable, scriptNumber("MoveSpeedModifier"));
    // The closer the process, the faster the nanites eat the player; below it, at once.
    if (distance < 0.0f)
      rate = 100.0f;
    else if (distance < 300.0f)
      rate = 5.0f;
    else if (distance < 500.0f)
      rate = 2.5f;
    else if (distance < 700.0f)
      rate = 1.5f;
    else
      rate = 1.0f;
    const SkeletalAnimationComponent* skeleton = rogueObject != nullptr ? rogueObject->findComponent<SkeletalAnimationComponent>() : nullptr;
    rogueIdle = skeleton != nullptr ? skeleton->isAnimationPlaying(kRogueIdleAnimation) : nullptr;
    // The play speed is applied once, when the idle animation is first found playing, and the flag
    // stays pending until then. A player below the process gets a speed of zero, which freezes the
    // animation.
    if (kRogueProcessPlaySpeedPending && rogueIdle != nullptr)
    {
      rogueIdle->setPlaySpeed(distance < 0.0f ? 0.0f : scriptNumber("RogueProcessAnimPlaySpeed"));
      kRogueProcessPlaySpeedPending = false;
    }
    if (Next::InputSystem* input = Globals::inputSystem)
      input->setUserInputActionEventBindingTimeout(kObstacleInteractionAction, scriptNumber("ObstacleInteractionTimeout"));
  }
  // The rate is per second, so it is scaled to the frame before it goes into the shared table. At
  // 1/60 s a rate of 5 gives about 0.083 and a rate of 100 about 1.67. The entry must be written
  // before the build-up call, which is itself passed only the type and 0.
  CombatHelper::ms_DamagePerType[kNanoDamageType] = rate * p_Seconds;
  if (CombatHelper::applyElementalBuildUp(m_Player.player, nullptr, kNanoDamageType, 0.0f))
  {
    m_NanoDamageCooldown = scriptNumber("NanoDamageCooldown");
    const float resetTime = scriptNumber("RogueProcessAnimResetTime");
    // When the build-up reports success, the idle animation is wound back, which buys the player
    // time. The clamp keeps it from going before its start: at 2 s with a reset of 3 s it lands on
    // 0.
    if (rogueIdle != nullptr && resetTime > 1e-6f)
      rogueIdle->setTimePosition(std::max(rogueIdle->getTimePosition() - resetTime, 0.0f));
  }
}

// Silences both motors but keeps the rumble effect, so the heartbeat can resume on it. The sound
// is stopped and its reference cleared, so a later beat starts a new one. Calling this repeatedly
// is harmless and happens on each silent frame.
void HardCodedGameplay::stopHeartbeat()
{
  if (X360ControllerRumbleEffect* rumble = m_HeartbeatRumble.getLive())
  {
    rumble->setMotorValue(0u, 0.0f);
    rumble->setMotorValue(1u, 0.0f);
  }
  if (m_HeartbeatSound.valid())
  {
    SoundSystem::stop(m_HeartbeatSound.index());
    m_HeartbeatSound = Tessel::Foundation::Ref();
  }
}

void HardCodedGameplay::updateHeartbeatRumble(float p_Seconds)
{
  if (!g_ImplantModifierTotals.Flags[ImplantModifierTotals::kHeartbeatFeedback])
    return;
  // The heart falls silent while the speaker who must be heard talks.
  if (isSpeakerTalking(kHeartbeatSilencingSpeaker))
  {
    stopHeartbeat();
    return;
  }
  // The storage is located once; a player whose data went (a new game, another level's
  // player) has it located again rather than read through a stale pointer.
  GenericDataComponent* data = m_Player.genericData.getLive();
  isReferenceDead(kDeadHeartbeatData, m_Player.player != nullptr && data == nullptr, "Heartbeat");
  // The cached pointer reaches into the component's own storage, so it is usable only while the
  // component it was taken from is still the player's. The owner comparison also catches a new
  // component that replaced the old one.
  if (m_HeartbeatVariable != nullptr && (data == nullptr || m_HeartbeatVariableOwner.getLive() != data))
    m_HeartbeatVariable = nullptr;
  if (m_HeartbeatVariable == nullptr)
  {
    if (int32_t* slot = data != nullptr ? data->getVariableSlot(kHeartbeatVariable) : nullptr)
    {
      // The storage hands out integer slots, and this variable's slot holds the bits of a float,
      // hence the cast. The owner is recorded alongside, since the check above depends on the
      // pair.
      m_HeartbeatVariable = reinterpret_cast<float*>(slot);
      m_HeartbeatVariableOwner = m_Player.genericData;
    }
    // Without the variable there is no heartbeat to feel: the pad and the sound stop.
    if (m_HeartbeatVariable == nullptr)
    {
      stopHeartbeat();
      return;
    }
  }
  const float value = *m_HeartbeatVariable;
  // The phase advances by 2 radians per second, so one full beat cycle takes about 3.14 s. It also
  // moves on while the value is near zero.
  kHeartbeatAngle += 2.0f * p_Seconds;
  // Squaring handles both signs at once: magnitudes below 0.001 count as no heartbeat.
  if (value * value < 1e-6f)
  {
    stopHeartbeat();
    return;
  }
  const float strength = value * value * 0.5f;
  if (m_HeartbeatRumble.getLive() == nullptr)
    m_HeartbeatRumble = Win32ControllerInput::createRumbleEffect(strength, 0.0f, 0.0f, 0.0f, -1.0f, 0u);
  if (X360ControllerRumbleEffect* rumble = m_HeartbeatRumble.getLive())
  {
    // Sine and cosine put the motors a quarter cycle apart, and the shift and halving keep each
    // between 0 and strength. A value of 0.6 gives a strength of 0.18, so each motor swings
    // between 0 and 0.18.
    rumble->setMotorValue(0u, (std::sin(kHeartbeatAngle) + 1.0f) * strength * 0.5f);
    rumble->setMotorValue(1u, (std::cos(kHeartbeatAngle) + 1.0f) * strength * 0.5f);
  }
  if (!m_HeartbeatSound.valid() || !SoundSystem::isPlaying(m_HeartbeatSound.index()))
  {
    const uint32_t handle = SoundSystem::playUISound(kHeartbeatSound, true);
    // A handle of zero means nothing was started; the empty reference then makes the next frame
    // try again. Gain and parameter are first set on the frame after a successful start.
    m_HeartbeatSound = handle != 0u ? Tessel::Foundation::Ref(handle, kHeartbeatSound, 0u) : Tessel::Foundation::Ref();
  }
  else
  {
    // The gain runs from 0.25 to 1 as the value goes from 0 to 1, while the parameter falls from 1
    // to 0. A value of 0.6 gives a gain of 0.7 and a parameter of 0.4.
    SoundSystem::setGain(m_HeartbeatSound.index(), value * 0.75f + 0.25f);
    SoundSystem::setParameter(m_HeartbeatSound.index(), 1u, 1.0f - value);
  }
}

// Spreads the work over frames by handling at most four shapes and remembering where it stopped.
// With ten shapes the frames cover 0 to 3, 4 to 7, then 8 and 9, so each is refreshed every third
// frame.
void HardCodedGameplay::updateSheetShapeFade()
{
  const unsigned char count = m_FadingSheetShapes.size();
  if (count == 0u)
    return;
  const GameObject* camera = LevelManager::getInstance()->getActiveCamera();
  const glm::vec3 cameraPosition = camera != nullptr ? camera->getWorldPosition() : glm::vec3(0.0f);
  const glm::vec3 playerPosition = m_Player.player != nullptr ? m_Player.player->getWorldPosition() : glm::vec3(0.0f);
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  // The list may have become shorter since the last frame, so a cursor beyond its end goes back to
  // the front before it is used as an index.
  if (m_SheetShapeFadeCursor >= count)
    m_SheetShapeFadeCursor = 0u;
  for (uint32_t done = 0u; done < kSheetShapesPerFrame && done < count; ++done)
  {
    const unsigned char index = m_SheetShapeFadeCursor;
    // The end of the list ends the frame's share; the next frame starts from the front.
    const bool last = index + 1u >= count;
    // The cursor is moved on before the shape is looked up, so an ID that no longer resolves is
    // passed over and cannot hold up the rest.
    m_SheetShapeFadeCursor = static_cast<unsigned char>(last ? 0u : index + 1u);
    fadeSheetShape(shapes != nullptr ? shapes->getObjectByID(m_FadingSheetShapes[index]) : nullptr, cameraPosition, playerPosition);
    if (last)
      break;
  }
}

// Combines two fades: how squarely the shape faces the camera, and how far the player, not the
// camera, is from it.
void HardCodedGameplay::fadeSheetShape(Tessel::UI3D::Shape* p_Shape, const glm::vec3& p_Camera, const glm::vec3& p_Player)
{
  {
    Tessel::UI3D::Shape* shape = p_Shape;
    if (shape == nullptr)
      return;
    float nearDistance = kSheetFadeNear;
    float farDistance = kSheetFadeFar;
    if (const auto* panel = shape->getComponentByName<Tessel::UI3D::PanelComponent>())
    {
      nearDistance = 12.5f * static_cast<float>(panel->m_FadeDistanceUnits);
      // With zero units both distances are 0. The division further down is still not reached with
      // a zero divisor, because any distance above 0 already counts as beyond the far limit.
      farDistance = 17.5f * static_cast<float>(panel->m_FadeDistanceUnits);
    }
    const glm::vec3 position = shape->getDerivedPosition3D();
    const glm::vec3 toCamera = p_Camera - position;
    const float length = glm::length(toCamera);
    const glm::vec3 axisZ = shape->getDerivedOrientation() * glm::vec3(0.0f, 0.0f, 1.0f);
    // This is the cosine of the angle between the shape's local Z axis and the direction to the
    // camera. A camera exactly at the shape's position has no direction and is given 0, which
    // avoids dividing by zero.
    const float facing = length > 0.0f ? glm::dot(toCamera / length, axisZ) : 0.0f;
    if (facing < 0.0f)
    {
      // Seen from behind: practically gone, whatever fade runs on it.
      shape->setAlphaValue(kSheetMinimumAlpha);
      return;
    }
    // Up to 60 degrees off axis the shape keeps full alpha, then fades to nothing at 90. With the
    // default distances, a facing of 0.25 gives 0.5, squared to 0.25, and a player 1500 away
    // halves that to 0.125.
    float alpha = facing > 0.5f ? 1.0f : 2.0f * facing;
    const float distance = glm::length(p_Player - position);
    if (distance > farDistance)
      alpha = 0.0f;
    else
    {
      alpha *= alpha;
      if (distance > nearDistance)
        alpha *= 1.0f - (distance - nearDistance) / (farDistance - nearDistance);
    }
    // For a shape seen from the front, a running animation of this property keeps control and the
    // computed alpha is discarded. Otherwise the value is raised to at least 0.001, so even a
    // shape beyond the far distance is not set to zero.
    if (!shape->isPropertyAnimated(kAlphaValueProperty))
      shape->setAlphaValue(std::max(alpha, kSheetMinimumAlpha));
  }
}
} // namespace Vantrel
