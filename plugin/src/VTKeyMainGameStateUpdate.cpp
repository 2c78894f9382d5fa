// The key-driven state's frame: timers and accumulators, the buffered key's replay, the
// player's death timer, the hint jobs on the pool, the camera, movement and hit-zone steps,
// the quick-item hold and the closing housekeeping, in their fixed order. Every return of a
// frame that submitted the hint jobs waits for all three first.

#include "VTKeyMainGameStateInput.h"
#include "VTAppModuleAccess.h"
#include "VTPropertyNames.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCameraComponent.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreConversation.h"
#include "TesselCoreCursor.h"
#include "TesselCoreGameMessageManager.h"
#include "TesselCoreGameState.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLevel.h"
#include "TesselCoreModel.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCorePhysics.h"
#include "TesselCorePhysicsRagdollSimulationManager.h"
#include "TesselCorePlayerActionComponent.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreSkillManager.h"
#include "TesselCoreSoundComponent.h"
#include "TesselCoreTaskManager.h"
#include "TesselCoreTimer.h"
#include "TesselCoreWin32InputDeviceHelper.h"
#include "TesselMath2.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTApplicationModule.h"
#include "VTCombatHelper.h"
#include "VTGameplay.h"
#include "VTHUD3D.h"
#include "VTLimbHighlighting.h"
#include "VTMasterserverConnection.h"
#include "VTUI3DHealthBar.h"
#include "VTUIEnemyMarker.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <string>
#include <utility>
#include <cmath>

namespace Vantrel
{
using namespace Tessel::Core;
using namespace KeyInput;

namespace
{
// A bit of m_StateFlags. updateSprintSkillCancel ends the sprint skill as soon as this bit is
// clear.
constexpr uint32_t kStateSprinting = 2u;
constexpr uint32_t kStateBlockKeyHeld = 8u;
// Tested on the locked target's actor flags, not the player's. updateFinishableWait counts only
// while the target carries it.
constexpr uint32_t kActorLimbTargetable = 0x10000u;
// Added back to the player's actor flags when actorFlagRestoreTime runs out.
constexpr uint32_t kActorFlagRestored = 0x80000u;
const Name32 kDeathSequence(0xDDAC876Du);
const Name32 kFinisherStartedSequence(0x47293667u);
const Name32 kCooldownBurstShape(0x825E08DBu);
const Name32 kFadingShape(0xFB8B0BDBu);
const Name32 kStatusRevealFlag(0xBFC246ACu);
const Name32 kBlockAlias("block");
const Name32 kSprintSkill(0xCC1902D8u);
const Name32 kChargedAttackVariable("ChargedAttack");
const Name32 kCombatHint("combat");
const Name32 kParticleEffectEnabled("ParticleEffectEnabled");
const Name32 kHeroSoundGroup("char_hero");
const Name32 kJumpAttackAlias("jump_attack");
const Name32 kJumpAttackLanded(0xD04C52A1u);
const Name32 kExperienceDrain(0xF22670CCu);
const Name32 kExoWeapon(0xE73D4F3Bu);
const Name32 kExoChild("exo");
// Each pair is a child of the player and the model its "exo" child must be using.
// updateSubModelVisibility leaves a part alone when the model name differs.
const std::pair<Name32, Name32> kExoParts[4] = {{Name32("head"), Name32(0x527E6CD5u)},
                                                {Name32("arm_l"), Name32(0x6A03B9A5u)},
                                                {Name32("arm_r"), Name32(0x812C9E1Fu)},
                                                {Name32("upperbody"), Name32(0x2AE2478Fu)}};
constexpr uint32_t kControllerCount = 4u;

// The status is a float, so callers can ask for part of a press: 0.5 serves as half way, 0.1 as
// nearly released. p_Key indexes the array directly and has to be a valid key code.
float virtualKey(uint32_t p_Key) { return InputSystem::getVirtualKeyStatusArray()[p_Key]; }

// Counts as off when there is no module, when the property is missing, and for any value other
// than exactly "true".
bool settingOn(Name32 p_Property)
{
  VantrelAppModule* module = appModule();
  return module != nullptr && module->hasProperty(p_Property) && module->getPropertyValue(p_Property) == "true";
}

bool cutscenePlaying() { return TimedActionSequenceManager::getInstance()->isSomeActionSequencePlayingThatNeedsCutsceneGameState(); }

// A count-down that acts once: true in the step that takes it to 0 or below.
bool countDown(float& p_Timer, float p_Seconds)
{
  // A timer at 0 or below is idle and stays untouched, which is what makes the result true only
  // once. With 0.01 left and a step of 0.016 the call leaves -0.006 and returns true; the next
  // call returns false. Callers therefore start a timer by setting it above 0.
  if (p_Timer <= 0.0f)
    return false;
  p_Timer -= p_Seconds;
  return p_Timer <= 0.0f;
}

// Accepts null and gives a default name for it, so callers can compare the result before they have
// checked the running skill.
Name32 cooldownAlias(const SkillInstance* p_Instance)
{
  return p_Instance != nullptr && p_Instance->getSkill() != nullptr ? p_Instance->getSkill()->getCooldownAlias() : Name32();
}

// The direction code of a look angle: 1 ahead, then 5, 7, 2, 8, 6 round the circle.
int32_t directionFromAngle(float p_Angle)
{
  // Expects an angle from 0 up to a full turn. The ahead sector straddles the wrap, from 315 to 45
  // degrees, hence the "or". The other sectors end at 115, 160, 200, 245 and 315 degrees, so 90
  // degrees gives 5 and 180 gives 2.
  if (p_Angle < 0.7853982f || p_Angle >= 5.497787f)
    return 1;
  if (p_Angle < 2.0071287f)
    return 5;
  if (p_Angle < 2.7925267f)
    return 7;
  if (p_Angle < 3.4906585f)
    return 2;
  if (p_Angle < 4.276057f)
    return 8;
  return 6;
}

float angleOf2D(float p_X, float p_Y)
{
  // A vector of practically no length has no angle of its own. It gets 90 degrees, the same as one
  // pointing straight up.
  if (std::fabs(p_X) < 0.00001f && std::fabs(p_Y) < 0.00001f)
    return 1.5707964f;
  const float angle = std::atan2(p_Y, p_X);
  // atan2 answers between minus and plus half a turn. Negative angles move up by a full turn, so
  // -90 degrees comes out as 270.
  return angle < 0.0f ? angle + 6.2831855f : angle;
}
} // namespace

// Runs the frame in two halves. The steps here finish before the hint jobs are submitted;
// updateAfterHintJobs then runs while the jobs may still be working and can return early from
// several places. Keeping its call between submit and wait means those returns need no wait of
// their own. A step that touches data the jobs use belongs before the submit or after a wait.
unsigned int MainGameState::update(float p_Seconds, JobData* p_Data)
{
  const float dt = p_Seconds;
  // A step of practically no time changes nothing. No jobs have been submitted yet, so this return
  // needs no wait.
  if (dt < 0.000001f)
    return 0u;
  m_TimeSinceHorizontalAttack += dt;
  m_TimeSinceVerticalAttack += dt;
  countDown(m_InputBlockTimer, dt);
  // The last backstab's victim can be taken from behind again once this runs out.
  countDown(m_BackstabCooldown, dt);
  // Comes early so that an attack put into the buffer here can still be replayed by
  // replayBufferedKey later in the same frame.
  updateFrameInput(dt);
  updatePhotoModeCamera(dt);
  updateNotices();
  updateCloseRangeFallback();
  if (m_Player != nullptr && m_Player->getMuted())
    m_Player->setMuted(false);
  // The lock has a time limit: interactionInProgress is cleared when it runs out, even if nothing
  // else has ended the interaction.
  if (countDown(interactionLockTime, dt))
    interactionInProgress = false;
  updateDeathTimer(dt);
  // The count-down stands first in the condition so that it runs with or without a targeted zone.
  // If no zone is targeted in the step where it ends, the remembered zone keeps its old value.
  if (countDown(m_HitZoneRememberDelay, dt) && m_TargetedHitZone != 0)
    m_RememberedHitZone = m_TargetedHitZone;
  updateCursorAim(dt);
  // The count-down stands last on purpose: while the interact key is pressed half way or more the
  // timer stands still, so the remembered zone is not forgotten during a hold.
  if (m_RememberedHitZoneTimer > 0.0f && virtualKey(kInteract) < 0.5f && countDown(m_RememberedHitZoneTimer, dt))
    m_RememberedHitZone = 0;
  updateChildrenVisibility();
  if (countDown(actorFlagRestoreTime, dt))
  {
    if (ActorControllerComponent* actor = m_PlayerActorController.getLive())
      actor->addActorFlags(kActorFlagRestored);
  }
  countDown(m_ItemUseCooldown, dt);
  if (const GenericDataComponent* data = m_PlayerGenericData.getLive(); data != nullptr && data->getDataContainerFlag(kStatusRevealFlag))
  {
    if (HUD3D* hud = HUD3D::getInstancePtr())
      hud->tickStatusRevealTimer(dt);
  }
  // Has to be written before submitHintJobs, since the jobs may start on a worker as soon as they
  // are submitted.
  m_HintJobDeltaTime = dt;
  HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr();
  // The request is cleared only once the gameplay object exists, so one made earlier stays pending
  // until a frame can serve it.
  if (techScrapRefreshPending && gameplay != nullptr)
  {
    gameplay->updateTechScrapLevel(true);
    techScrapRefreshPending = false;
  }
  updateCameraInfluence();

  submitHintJobs();
  const unsigned int result = updateAfterHintJobs(dt);
  // The early ends of a frame wait too: the next frame re-arms the same jobs.
  waitForHintJobs();
  return result;
}

// Returns 1 when the input system or the camera components are not available, and 0 both for a
// complete frame and for one cut short by a lost pad. The hint jobs may be running from the first
// line on, so the steps that must not overlap them come after a waitForHintJobs.
unsigned int MainGameState::updateAfterHintJobs(float p_Seconds)
{
  const float dt = p_Seconds;
  HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr();
  if (gameplay != nullptr)
    gameplay->updateImplantEffects(m_PlayerCharacterStats.getLive(), dt);
  ActorControllerComponent* actor = m_PlayerActorController.getLive();
  // The delay runs down even without an actor, so a cancel that falls due then is dropped and not
  // carried over.
  if (countDown(m_BlockCancelDelay, dt) && actor != nullptr)
  {
    const SkillInstance* running = actor->getCurrentSkillInstance();
    // Only a running block is cancelled; another skill that has started in the meantime goes on. A
    // match also proves that running is not null, because a null instance gives the default name.
    if (cooldownAlias(running) == kBlockAlias)
      actor->deactivateSkill(running->getSkillName());
  }
  CombatHelper::updateDelayedPlayerReaction(dt);
  updateLookDirectionCode(dt);
  if (countDown(m_RagdollRestoreTimer, dt))
  {
    if (PhysicsRagdollSimulationManager* ragdolls = PhysicsRagdollSimulationManager::getInstancePtr())
      ragdolls->raiseDelayedFlag();
  }
  // A locked position off to the left edge goes back to the window's centre.
  if (Cursor::getRelativeLockedPositionX() < 0.25f)
    Cursor::setLockedPosition(0.5f, 0.5f);
  // Without input or a camera the frame ends here. The timers and steps below are not run, so they
  // stand still until both are available.
  if (Globals::inputSystem == nullptr || !bindCameraComponents())
    return 1u;
  updateBlockKey();
  // The highlights fade on the game clock, which the state's frame already is the share of.
  LimbHighlighting::update(dt);
  // Has to come before replayBufferedKey: a retry that succeeds empties the buffer, so the same
  // press does not act twice.
  retryQueuedActions();
  updateCooldownMeter(dt);
  // A pending lock target is only kept for the length of this timer.
  if (countDown(m_TargetTimer, dt))
    m_PendingLockTarget = nullptr;
  updateFadeIn(dt);
  if (Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr())
  {
    Tessel::UI3D::Shape* fading = shapes->getShapeByName(kFadingShape);
    if (fading != nullptr && fading->isVisible() && fading->getAlphaValue() > 0.99f)
    {
      // Just under the 0.99 tested above, so the next frame does not start the fade a second time.
      fading->setAlphaValue(0.98f);
      if (Interpolator* fade = fading->animate(kAlphaValue, 0.0f, 0.35f, 6u))
        fade->setClock(nullptr);
    }
  }
  if (countDown(m_LockReleaseDelay, dt))
    unlockTarget(true, false, true, true);
  updateHiddenTarget(dt);
  countDown(targetBlockedTime, dt);
  if (m_EvadeChargeTimer > 0.0f)
    m_EvadeChargeTimer -= dt;
  // At most one charge comes back per frame, and each restarts the timer. With two charges
  // missing, the second takes another full m_EvadeChargeTime. At the maximum the timer is not
  // restarted.
  if (m_EvadeChargeTimer <= 0.0f && m_EvadeChargesLeft < m_EvadeChargesMax)
  {
    ++m_EvadeChargesLeft;
    m_EvadeChargeTimer = m_EvadeChargeTime;
  }
  // What arrives after this delay is a relative health change of the implants' healing total.
  if (countDown(m_DelayedDamageTime, dt))
  {
    if (CharacterStatsComponent* stats = m_PlayerCharacterStats.getLive())
      stats->changeHealthRelative(HardCodedGameplay::getImplantHealingTotal(), nullptr);
  }
  updateHoldAction(dt);
  if (m_InteractionHoldTime > 0.0f)
    updateInteractionHold(dt);
  updateFinishableWait(dt);
  m_TimeSinceHitReaction += dt;
  m_TimeSinceHitReactionB += dt;
  // updateCursorAim sets this back to 0 on cursor motion and reads it to tell a fresh movement
  // from a continued one.
  if (getLockedTarget() != nullptr)
    m_LockedLookIdleTime += dt;
  updateLookSuppression(dt);
  updateInfluenceHud();
  if (SkillManager* skills = SkillManager::getInstance())
    skills->tickPassiveSkills(dt);
  updateCollisionSmoothing();
  updateCombatStance(dt);
  updateJumpAttackLanding();
  updateSprintSkillCancel();
  // The variable is only kept up to date where it already exists; it is not created here. Without
  // a running skill it is set to 0.
  if (GenericDataComponent* data = m_PlayerGenericData.getLive(); data != nullptr && data->hasVariable(kChargedAttackVariable))
  {
    const SkillInstance* running = actor != nullptr ? actor->getCurrentSkillInstance() : nullptr;
    data->setFloatVariable(kChargedAttackVariable, running != nullptr && running->isChargedAttack() ? 1.0f : 0.0f);
  }
  // The frame that opens the menu for a lost pad stops here, before the camera, the movement and
  // the closing steps.
  if (padDisconnected(dt))
    return 0u;
  if (countDown(m_PostInteractionTimer, dt))
  {
    if (PlayerActionComponent* action = m_PlayerAction.getLive())
      action->setActionFlags(3u);
    m_PostInteractionTimer = 0.0f;
  }
  updateTrackedEnemy();
  const CharacterStatsComponent* stats = m_PlayerCharacterStats.getLive();
  // A dead player gives up the lock.
  if (stats != nullptr && stats->getHealth() <= 0.0f && getLockedTarget() != nullptr)
    unlockTarget(true, false, true, true);
  updateMoveSpeeds();
  updateExperience(dt);
  updateFootstepRange(dt);
  updateSprint(dt);
  if (m_CurrentItem.getLive() != nullptr)
  {
    if (HUD3D* hud = HUD3D::getInstancePtr())
      hud->lightActionSlot(0, isQuickItemUsable());
  }
  m_ConversationRunning = isConversationRunning();
  smoothMoveKeys(dt);
  updateCameraLook(dt);
  applyMovement(dt);
  updateConversationCursor();
  updateDeathScreenFade(dt);
  updateCameraBobbing(dt);
  replayBufferedKey();
  // The drone's target choice tells the interactor hint slots of a new focus: the hint job
  // writes those slots on a worker, so it has finished first.
  if (m_PlayerDrone != nullptr)
  {
    waitForHintJobs();
    updateDroneCommandInput(dt);
  }
  updateQuickSlotHold(dt, 0u);
  // A finisher stays active until its victim's death (or a behaviour) starts this timer.
  if (countDown(m_FinisherActiveTimer, dt))
    m_FinisherActive = false;
  // Both timers stand still during an interaction or a cutscene, so neither can end, and no
  // automatic lock-on can happen, until play goes on.
  if (!interactionInProgress && !cutscenePlaying())
  {
    countDown(m_PostFinisherTimer, dt);
    if (countDown(m_AutoTargetTimer, dt))
    {
      // Set before the search, so that a new time given to the timer during that call would not be
      // overwritten.
      m_AutoTargetTimer = -1.0f;
      // Looks for a target within 500 units and a full circle, but does not replace a lock the
      // player already has.
      if (getLockedTarget() == nullptr)
        lockOnNearestTarget(500.0f, Tessel::Math2::Radian(6.2831855f), true);
    }
  }
  updateLockOn(dt);
  if (UI3DHealthBar* bars = UI3DHealthBar::getInstancePtr())
    bars->update(dt, !HardCodedGameplay::ms_ImplantAbilityFlags[ImplantModifierTotals::kShowEnemyHealthDetails]);
  updateDroneIndicator();
  updateTrackedPartMarkers();
  // Runs on every 15th frame whatever the frame time, which is about four times a second at 60
  // frames a second.
  if (TaskManager::getTotalFrameCounter() % 15u == 0u)
    updateFollowedFlag();
  if (VantrelAppModule* module = appModule())
    module->getPlayerGhost().update(dt);
  // The closing steps run with the jobs finished. With the drone's wait and the one in update,
  // waitForHintJobs can be called three times in a frame, so it has to accept jobs that have
  // already been waited for.
  waitForHintJobs();
  if (SoundComponent* sound = m_Player != nullptr ? m_Player->findComponent<SoundComponent>() : nullptr;
      sound != nullptr && !sound->getSoundEventGroupName().valid())
    sound->setSoundEventGroupName(kHeroSoundGroup);
  updateDestructionMessage();
  updateSubModelVisibility();
  updateExoLineAttach();
  VTMasterserverConnection::update(dt);
  return 0u;
}

void MainGameState::updateFrameInput(float p_Seconds)
{
  // Attacks the key handlers wanted buffered once their keys pass half way.
  if (m_BufferedKey.virtualKey == 0u)
  {
    // The held flag is used up when the key goes into the buffer, so one press is buffered once.
    // The check for an empty buffer is made before both attacks: if both qualify in the same
    // frame, the vertical one is left in it.
    if (m_AttackHorizontalHeld && virtualKey(kAttackHorizontal) > 0.5f)
    {
      m_BufferedKey.virtualKey = kAttackHorizontal;
      m_AttackHorizontalHeld = false;
    }
    if (m_AttackVerticalHeld && virtualKey(kAttackVertical) > 0.5f)
    {
      m_BufferedKey.virtualKey = kAttackVertical;
      m_AttackVerticalHeld = false;
    }
  }
  // Opposite keys cancel each other, and partial presses give partial values.
  const float up = virtualKey(kLookUp) - virtualKey(kLookDown);
  const float right = virtualKey(kLookRight) - virtualKey(kLookLeft);
  // 0.25 is the square of 0.5, so the look input has to pass half its range. For example 0.4 on
  // both axes gives 0.32 and switches the mode. Only mode 0 is replaced here.
  if (m_HitZoneAimMode == 0 && up * up + right * right > 0.25f)
    m_HitZoneAimMode = 3;
  if (interactionSequence != nullptr && !interactionSequence->isPlaying())
    interactionSequence = nullptr;
}

void MainGameState::updateNotices()
{
  // A hint that cannot be shown yet stays pending and is tried again each frame. This one also
  // waits for the interaction to end; the second does not, but it is held back while it is already
  // shown.
  if (m_HintAPending && !interactionInProgress && !isCombatAnimationHint())
  {
    m_HintAShown = true;
    m_HintAPending = false;
  }
  if (m_HintBPending && !m_HintBShown && !isCombatAnimationHint())
  {
    m_HintBShown = true;
    m_HintBPending = false;
  }
}

void MainGameState::updateDeathTimer(float p_Seconds)
{
  const CharacterStatsComponent* stats = m_PlayerCharacterStats.getLive();
  if (stats == nullptr || stats->getHealth() > 0.0f)
  {
    // Also reached when the stats are gone, so the time always counts from the start of the
    // current death.
    m_DeathTimer = 0.0f;
    return;
  }
  m_DeathTimer += p_Seconds;
  TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
  // The instance check is repeated every frame after two seconds. It keeps a sequence that is
  // already there from being started again.
  if (m_DeathTimer > 2.0f && m_Player != nullptr && sequences->getActionSequenceInstance(kDeathSequence, m_Player) == nullptr)
    sequences->playActionSequence(kDeathSequence, m_Player, 0u);
}

void MainGameState::updateCursorAim(float p_Seconds)
{
  // The sum of both axes, scaled by the frame time like the offset below.
  const float motion = p_Seconds * (std::fabs(cursorDelta[0]) + std::fabs(cursorDelta[1]));
  // With sticky locking on and a zone targeted, it takes ten times the motion to move the aim.
  const float threshold = settingOn(Name32("StickyLimbLockingEnabled")) && m_TargetedHitZone != 0 ? 0.01f : 0.001f;
  if (motion > threshold)
  {
    // After a third of a second without motion the offset starts again from the centre. Quicker
    // movements add up.
    if (m_LockedLookIdleTime > 0.33f)
    {
      m_ManualLookOffset[0] = 0.0f;
      m_ManualLookOffset[1] = 0.0f;
    }
    m_LockedLookIdleTime = 0.0f;
    for (int axis = 0; axis < 2; ++axis)
      m_ManualLookOffset[axis] = std::clamp(m_ManualLookOffset[axis] + p_Seconds * cursorDelta[axis], -1.0f, 1.0f);
    // Compares the squared length, so the offset has to be about 0.71 long. 0.5 on both axes is
    // just enough.
    if (m_ManualLookOffset[0] * m_ManualLookOffset[0] + m_ManualLookOffset[1] * m_ManualLookOffset[1] >= 0.5f)
      m_HitZoneAimMode = 3;
  }
  // The motion is used up in either case. Movement below the threshold is dropped and not saved
  // for the next frame.
  cursorDelta[0] = 0.0f;
  cursorDelta[1] = 0.0f;
}

void MainGameState::updateChildrenVisibility()
{
  if (m_Player == nullptr)
    return;
  // The head is taken as a point 170 units above the player's position.
  const glm::vec3 head = m_Player->getWorldPosition() + glm::vec3(0.0f, 170.0f, 0.0f);
  bool visible = true;
  const CameraComponent* camera = m_GameCamera.getLive();
  const GameObject* cameraObject = camera != nullptr ? camera->getGameObject() : nullptr;
  // The distance only matters while the game camera is the active one. Under any other camera the
  // children stay visible.
  if (cameraObject != nullptr && cameraObject == LevelManager::getInstance()->getActiveCamera())
  {
    // A camera inside the player's head hides the body parts in front of it.
    const glm::vec3 apart = cameraObject->getWorldPosition() - head;
    // 2025 is 45 squared, so the children are hidden when the camera is less than 45 units from
    // the head. Comparing squares saves the root.
    visible = glm::dot(apart, apart) >= 2025.0f;
  }
  // The switch is made only on a change, not every frame.
  if (visible != isPlayerFirstChildActive())
    setPlayerChildrenActive(visible);
}

void MainGameState::updateLookDirectionCode(float p_Seconds)
{
  float look[2] = {0.0f, 0.0f};
  getLookInputVector(look, true, p_Seconds);
  // The frame's look vector is the look input the combat rules aim the player's blows by.
  m_LookInput[0] = look[0];
  m_LookInput[1] = look[1];
  const float length = std::sqrt(look[0] * look[0] + look[1] * look[1]);
  int32_t code = 0;
  // Below 0.2 the input counts as centred and the code stays 0, meaning no direction.
  if (length >= 0.2f)
  {
    // Adding 270 degrees turns the circle so that straight up becomes 0, the ahead direction. Look
    // (1, 0) is 0 degrees, becomes 270 and gives 6; look (-1, 0) is 180, becomes 450, wraps to 90
    // and gives 5.
    float angle = angleOf2D(look[0], look[1]) + 4.712389f;
    if (angle >= 6.2831855f)
      angle -= 6.2831855f;
    code = directionFromAngle(angle);
  }
  const float aimLength = std::sqrt(m_AimInput[0] * m_AimInput[0] + m_AimInput[1] * m_AimInput[1]);
  const ActorControllerComponent* actor = m_PlayerActorController.getLive();
  const SkillInstance* running = actor != nullptr ? actor->getCurrentSkillInstance() : nullptr;
  // While a skill is still in its minimum duration, an input that has dropped to half or less and
  // is shorter than the aim input is ignored. Letting go of the look input early in a blow
  // therefore keeps its direction code.
  if (length <= 0.5f && length < aimLength && running != nullptr && !running->hasReachedMinSkillStateDuration())
    return;
  // With a valid aim input, a centred look does not clear the last direction. A repeated direction
  // is taken again only while no hit zone is targeted.
  if ((!m_AimInputValid || code != 0) && (code != lastLookDirectionCode || (m_TargetedHitZone == 0 && code != 0)))
  {
    m_HitZoneAimMode = 3;
    lastLookDirectionCode = code;
  }
}

void MainGameState::retryQueuedActions()
{
  const bool queueing = settingOn(Name32("InputEventQueueingEnabled"));
  if (m_DodgeRetryPending)
  {
    // With queueing switched off a waiting retry is dropped, not carried out.
    if (!queueing)
      m_DodgeRetryPending = false;
    else if (tryDodge(true, -1))
    {
      // The dodge stands for the buffered press, so the buffer is emptied. A failed try leaves
      // both as they are for the next frame.
      m_BufferedKey.virtualKey = 0u;
      m_DodgeRetryPending = false;
    }
  }
  if (m_ItemUseRetryPending)
  {
    if (!queueing)
      m_ItemUseRetryPending = false;
    else if (useQuickItem())
    {
      m_BufferedKey.virtualKey = 0u;
      m_ItemUseRetryPending = false;
    }
  }
}

void MainGameState::updateCooldownMeter(float p_Seconds)
{
  // The meter is idle at 0 or below. Time is taken off before the shape is looked at, so a
  // cooldown also ends without a meter to show it.
  if (cooldownMeterTime <= 0.0f)
    return;
  cooldownMeterTime -= p_Seconds;
  Tessel::UI3D::Shape* meter = cooldownMeter;
  if (cooldownMeterTime > 0.0f)
  {
    if (meter == nullptr)
      return;
    // A clockwork meter gets an angle that is linear in the time left. A plain one grows in height
    // from 0 to 1: with 1 second left of 4 its scale is 0.75.
    if (m_CooldownMeterIsClockwork)
    {
      if (auto* clockwork = meter->getComponentByName<Tessel::UI3D::ClockworkComponent>())
        clockwork->setClockworkAngle(cooldownMeterTime * cooldownMeterAngleScale + cooldownMeterAngleOffset);
    }
    else if (cooldownMeterDuration > 0.0f)
      meter->setScale(glm::vec3(1.0f, 1.0f - cooldownMeterTime / cooldownMeterDuration, 1.0f));
    return;
  }
  cooldownMeterTime = -1.0f;
  if (meter == nullptr)
    return;
  if (Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr())
  {
    // The burst plays again from its start.
    if (Tessel::UI3D::Shape* burst = shapes->getShapeByName(kCooldownBurstShape))
    {
      burst->setPropertyValue(kParticleEffectEnabled, "false");
      burst->setPropertyValue(kParticleEffectEnabled, "true");
    }
  }
  // At the end a clockwork goes to angle 0 and a plain meter shrinks to nothing.
  if (m_CooldownMeterIsClockwork)
  {
    if (auto* clockwork = meter->getComponentByName<Tessel::UI3D::ClockworkComponent>())
      clockwork->setClockworkAngle(0.0f);
  }
  else
    meter->setScale(glm::vec3(0.0f));
}

void MainGameState::updateFadeIn(float p_Seconds)
{
  if (!countDown(m_FadeInDelay, p_Seconds))
    return;
  GameStateManager* states = GameStateManager::getInstancePtr();
  // The plate is looked at only in the step where the delay ends. If it is hidden or almost clear
  // at that moment, no fade is started.
  if (states != nullptr && states->isBackgroundPlateVisible() && states->getBackgroundPlateColor().a > 0.01f)
  {
    states->fadeIn(1.5f, Name32());
    LevelManager::getInstance()->getFadeOutInActionData().flags |= 2u;
  }
}

void MainGameState::updateHiddenTarget(float p_Seconds)
{
  GameObject* target = getLockedTarget();
  const ModelComponent* model = target != nullptr ? target->findComponent<ModelComponent>() : nullptr;
  // Having no target also counts as hidden. An occluded target counts only if it has a model that
  // is switched visible.
  const bool hidden = target == nullptr || !target->wasVisibleLastFrame(0u) || target->findComponent<NodeComponent>() == nullptr ||
                      (target->isOcclusionCulled() && model != nullptr && model->m_ModelVisible);
  if (!hidden)
  {
    // Every visible frame gives the lock a full second again, so only a target hidden for a whole
    // second without a break is let go.
    m_LockLossTimer = 1.0f;
    return;
  }
  if (countDown(m_LockLossTimer, p_Seconds))
    unlockTarget(true, false, true, true);
}

void MainGameState::updateHoldAction(float p_Seconds)
{
  if (m_FinisherChargeTime <= 0.0f)
    return;
  // Time passes before the condition is checked, so it runs on while the finisher is not possible.
  // If the check fails in the frame the time ends, nothing starts, since the next call returns at
  // the top.
  m_FinisherChargeTime -= p_Seconds;
  bool goesOn = true;
  // Mode 0 is the humanoid finisher and mode 1 the weakpoint one. Each has to remain possible
  // during the charge, not just at its start.
  if (m_FinisherMode == 0)
    goesOn = canFinishLockedTarget(false);
  else if (m_FinisherMode == 1)
    goesOn = canPerformWeakpointFinisher(getLockedTarget()) || m_HitZoneRefreshRequested;
  if (!goesOn)
    return;
  UIEnemyMarker* marker = UIEnemyMarker::getInstancePtr();
  // The ring shows the share already charged: 0.25 left of a duration of 1 gives 0.75.
  if (marker != nullptr && m_FinisherChargeDuration > 0.0f)
    marker->setRingProgress(true, 1.0f - m_FinisherChargeTime / m_FinisherChargeDuration);
  if (m_FinisherChargeTime > 0.0f)
    return;
  m_FinisherChargeTime = 0.0f;
  const bool started = m_FinisherMode == 0 ? activateAttackSkillHumanoidFinisher() : activateWeakpointFinisher();
  // The ring is cleared whether or not the finisher started.
  if (marker != nullptr)
    marker->setRingProgress(false, 0.0f);
  if (started)
    TimedActionSequenceManager::getInstance()->playActionSequence(kFinisherStartedSequence, nullptr, 0u);
}

void MainGameState::updateFinishableWait(float p_Seconds)
{
  const GameObject* target = getLockedTarget();
  const ActorControllerComponent* targetActor = target != nullptr ? target->findComponent<ActorControllerComponent>() : nullptr;
  const bool finishable = targetActor != nullptr && (targetActor->getActorFlags() & kActorLimbTargetable) != 0u;
  // The delay is paused, not reset, while the target is not limb targetable. Once the aim input is
  // valid this step has nothing left to do.
  if (m_AimInputValid || m_LimbAimDelay <= 0.0f || !finishable)
    return;
  m_LimbAimDelay -= p_Seconds;
  if (m_LimbAimDelay <= 0.0f)
  {
    m_AimInputValid = true;
    m_HitZoneAimMode = 2;
  }
}

void MainGameState::updateLookSuppression(float p_Seconds)
{
  if (!m_PadDirectionalSkill)
    return;
  // The suppression ends at whichever comes first: the time running out, or both look axes coming
  // back to within 0.1 of the centre.
  if (countDown(lookSuppressTime, p_Seconds))
    m_PadDirectionalSkill = false;
  if (std::fabs(virtualKey(kLookUp) - virtualKey(kLookDown)) < 0.1f && std::fabs(virtualKey(kLookRight) - virtualKey(kLookLeft)) < 0.1f)
    m_PadDirectionalSkill = false;
}

void MainGameState::updateSprintSkillCancel()
{
  ActorControllerComponent* actor = m_PlayerActorController.getLive();
  const SkillInstance* running = actor != nullptr ? actor->getCurrentSkillInstance() : nullptr;
  if (running == nullptr || running->getActivationName() != kSprintSkill)
    return;
  const CharacterControllerComponent* character = m_Player != nullptr ? m_Player->findComponent<CharacterControllerComponent>() : nullptr;
  const bool held = character != nullptr && (character->m_EvadeHoldFlag & 1u) != 0u;
  // The sprint skill ends when the sprint flag is gone or the character's evade hold bit is set.
  if ((m_StateFlags & kStateSprinting) == 0u || held)
    actor->deactivateSkill(running->getSkillName());
}

void MainGameState::replayBufferedKey()
{
  if (m_BufferedKey.virtualKey == 0u)
    return;
  const CharacterStatsComponent* stats = m_PlayerCharacterStats.getLive();
  // Without stamina the buffered key is thrown away, so it does not go off later when stamina
  // returns.
  if (stats == nullptr || stats->getStamina() <= 0.000001f)
  {
    m_BufferedKey.virtualKey = 0u;
    return;
  }
  // Both codes are saved because the key handler works on the buffer itself and may change it.
  const uint32_t virtualKeyCode = m_BufferedKey.virtualKey;
  const uint32_t keyCode = m_BufferedKey.keyCode;
  // The handler gets a copy, so changes to the event do not reach the buffer. It reports a taken
  // key by clearing m_BufferedKey.virtualKey.
  KeyEventArgs event = m_BufferedKey;
  onEventKeyPressed(&event);
  if (m_BufferedKey.virtualKey != 0u)
  {
    // Not taken: offered again next frame as it was.
    m_BufferedKey.keyCode = keyCode;
    return;
  }
  // The code is put back for a moment so that the release event names the right key. It is cleared
  // again below, or the press would be replayed in the next frame.
  m_BufferedKey.virtualKey = virtualKeyCode;
  // If the key was let go while its press was still waiting, the handler gets the release straight
  // after the press, in the usual order.
  if (m_BufferedKeyReleased)
  {
    KeyEventArgs release = m_BufferedKey;
    onEventKeyReleased(&release);
  }
  m_BufferedKey.virtualKey = 0u;
  m_BufferedKey.keyCode = 0u;
}

void MainGameState::updateJumpAttackLanding()
{
  const ActorControllerComponent* actor = m_PlayerActorController.getLive();
  const SkillInstance* running = actor != nullptr ? actor->getCurrentSkillInstance() : nullptr;
  const SkeletalAnimationInstance* animation = running != nullptr ? running->getAnimationInstance() : nullptr;
  SkeletalAnimationComponent* skeleton = m_PlayerSkeletalAnimation.getLive();
  // Only the start of a jump attack counts, while its animation is below time position 0.35.
  if (cooldownAlias(running) != kJumpAttackAlias || animation == nullptr || animation->getTimePosition() >= 0.35f || skeleton == nullptr ||
      m_Player == nullptr)
    return;
  float floor = 0.0f;
  // The landing event needs a floor within 200 units below the player, with the player's own
  // object passed along for the search.
  if (PhysXHelper::findNearestFloorBelow(m_Player->getWorldPosition(), floor, 200.0f, 0x7FFFFFF7u, m_Player))
  {
    if (GameObject* animated = skeleton->getGameObject())
      animated->fireEvent(kJumpAttackLanded, new EventArgs(m_Player, Name32(), 0u));
  }
}

bool MainGameState::padDisconnected(float p_Seconds)
{
  // Noted before the time is taken off, so that the step in which the timer crosses 0 can be told
  // from one where it was already idle.
  const bool counting = m_ControllerCheckTimer > 0.0f;
  m_ControllerCheckTimer -= p_Seconds;
  bool connected = false;
  for (uint32_t controller = 0u; controller < kControllerCount && !connected; ++controller)
    connected = Win32InputDeviceHelper::isConnected(controller);
  // The menu opens only when the timer ends with no controller connected and the pad as the input
  // device in use. A keyboard player is not interrupted.
  if (counting && m_ControllerCheckTimer <= 0.0f && inputDevice() == kDevicePad && !connected)
  {
    // A pad pulled out mid-game pauses it.
    if (VantrelAppModule* module = appModule())
      module->openIngameMenu(false);
    // If the pad is still missing half a second of updates later, the menu opens again.
    m_ControllerCheckTimer = 0.5f;
    return true;
  }
  // Any connected controller starts the two seconds afresh, so a short dropout does not pause the
  // game. An idle timer is armed here as well.
  if (connected || !counting)
    m_ControllerCheckTimer = 2.0f;
  return false;
}

void MainGameState::updateExperience(float p_Seconds)
{
  CharacterStatsComponent* stats = m_PlayerCharacterStats.getLive();
  const GenericDataComponent* data = m_PlayerGenericData.getLive();
  if (stats != nullptr && data != nullptr && data->hasVariable(kExperienceDrain))
  {
    const float drain = data->getFloatVariable(kExperienceDrain);
    // The drain is per second and stops at 0: a drain of 10 takes 0.2 in a step of 0.02.
    if (drain > 0.000001f)
      stats->setCurrentExperience(std::max(0.0f, stats->getCurrentExperience() - p_Seconds * drain));
  }
  if (!combatXpBoostPending)
    return;
  // Cleared before the stats are checked, so a boost that finds no stats is lost and not kept for
  // later.
  combatXpBoostPending = false;
  if (stats == nullptr)
    return;
  // Each fight raises the gain less, up to three times the base.
  const float gain = stats->getCurrentCombatXPGainModifier();
  // The steps are 0.1 up to 1.5, 0.05 up to 2 and 0.025 up to 3. Each is cut at its own limit, so
  // 1.48 becomes 1.5 and not 1.58. From 3 on nothing is added.
  if (gain < 1.5f)
    stats->setCurrentCombatXPGainModifier(std::min(gain + 0.1f, 1.5f));
  else if (gain < 2.0f)
    stats->setCurrentCombatXPGainModifier(std::min(gain + 0.05f, 2.0f));
  else if (gain < 3.0f)
    stats->setCurrentCombatXPGainModifier(std::min(gain + 0.025f, 3.0f));
}

bool MainGameState::isConversationRunning() const
{
  const ConversationManager* conversations = ConversationManager::getInstance();
  if (conversations == nullptr)
    return false;
  const auto& instances = conversations->getInstances();
  return std::any_of(instances.begin(), instances.end(), [](const ConversationInstance& p_Instance) {
    // Only a conversation waiting for the player's choice counts; other instance states do not. No
    // manager or an empty list gives false.
    return p_Instance.getInstanceState() == ConversationInstance::kWaitingForChoice;
  });
}

void MainGameState::updateDestructionMessage()
{
  if (m_Player == nullptr)
    return;
  GameMessageManager* messages = GameMessageManager::getInstance();
  const bool destroying = CombatHelper::isPlayingGearChangeBlockingAnimation(m_Player);
  // The stored pointer marks the message as sent, so one animation creates one message and not one
  // per frame.
  if (destroying && m_DestructionMessage == nullptr)
  {
    GameMessageDesc desc;
    // The player's name is part of the message name, which is what the removal below searches by.
    desc.name = Name32((std::string(m_Player->getName().toString().c_str()) + "_destruction_msg").c_str());
    desc.creator = this;
    desc.owner = m_Player;
    desc.type = 6u;
    desc.flags = 0x200080u;
    desc.values[0] = 80.0f;
    desc.values[1] = -1.0f;
    // The position is taken once, at the start. It is not updated here while the animation plays.
    desc.position = m_Player->getWorldPosition();
    desc.ranges[0] = 50.0f;
    desc.ranges[1] = 50.0f;
    desc.ranges[2] = 0.0f;
    m_DestructionMessage = messages->create(desc);
  }
  else if (!destroying && m_DestructionMessage != nullptr)
  {
    // The message is looked up again by its name before it is removed. If it is no longer
    // registered, only the pointer is dropped.
    if (GameMessage* registered = messages->findMessage(messages->getDesc(m_DestructionMessage) != nullptr
                                                            ? messages->getDesc(m_DestructionMessage)->name
                                                            : Name32()))
      messages->remove(registered, false);
    m_DestructionMessage = nullptr;
  }
}

void MainGameState::updateSubModelVisibility()
{
  const SkeletalAnimationComponent* skeleton = m_PlayerSkeletalAnimation.getLive();
  const CombatGearComponent* gear = m_PlayerCombatGear.getLive();
  if (m_Player == nullptr || skeleton == nullptr || gear == nullptr)
    return;
  const bool combat = skeleton->getAnimationSelectorActionHint() == kCombatHint;
  const ItemType* weapon = gear->getEquippedWeaponItemType(0u);
  GameObject* weaponObject = gear->getWeapon(0u);
  ModelComponent* weaponModel = weaponObject != nullptr ? weaponObject->findComponent<ModelComponent>() : nullptr;
  if (weapon != nullptr && weapon->getName() == kExoWeapon && weaponModel != nullptr)
  {
    // In combat the weapon loses bit 4 and keeps the lower two. The flags are written only when
    // they differ.
    const uint32_t flags = combat ? 3u : 7u;
    if (weaponModel->getSubModelVisibilityFlags() != flags)
      weaponModel->setSubModelVisibilityFlags(flags);
  }
  // Bits 1 and 2 are set in both cases. Combat has bit 4 where the normal stance has bit 8, so one
  // sub-model is swapped for another.
  const uint32_t flags = combat ? 7u : 11u;
  for (const auto& [child, model] : kExoParts)
  {
    GameObject* part = m_Player->getChildByName(child);
    GameObject* exo = part != nullptr ? part->getChildByName(kExoChild) : nullptr;
    ModelComponent* exoModel = exo != nullptr ? exo->findComponent<ModelComponent>() : nullptr;
    if (exoModel != nullptr && exoModel->getModelName() == model && exoModel->getSubModelVisibilityFlags() != flags)
      exoModel->setSubModelVisibilityFlags(flags);
  }
}
} // namespace Vantrel
