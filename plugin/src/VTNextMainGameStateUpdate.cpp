// The per-frame upkeep of the state: the loading state's claim on the frame, the hit-zone aim
// timer, the sight probes that keep a lock honest, the finisher timers, the exhaustion count,
// held buttons queued again, the requested hit zone taking effect and the player's ground and
// gravity during a finishing move. A missing singleton or an expired player component skips
// its step with a log line; the frame goes on.

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreGameState.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "VTGameStates.h"
#include "VTMainGameState.h"
#include "VTNextMainGameState.h"

#include <glm/gtc/quaternion.hpp>

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
// Steps that need player components fetch them anew on each call, so an expired one costs a single
// step. What must outlast a frame sits in members: the probe counter spreads the sight tests over
// several frames, and m_GravitySuspended links a finisher to the frame after it ends. Hit-zone
// requests go through setAimedHitZone, which can refuse them and otherwise also passes them to the
// key-driven state.
const Name32 kLevelLoadingState("LevelLoading");
const Name32 kHitZoneAimAction("pick_body_part");
const Name32 kLockModeVariable("TargetLockMode");
const Name32 kLightAttackAction("attack_horz");
const Name32 kHeavyAttackAction("attack_vert");
constexpr float kSightGrace = 3.0f;
constexpr float kProbeSide = 100.0f;
constexpr uint32_t kActorStateMoving = 1u;
constexpr uint32_t kActorFlagInputBlocked = 0x4000u;

void logUpdate(const char* p_Function, int p_Line, int p_Level, const Tessel::Foundation::String& p_Text)
{
  LogManager::getDefaultLog()->logMessage("plugin/src/VTNextMainGameStateUpdate", p_Function, p_Line, p_Level, p_Text);
}
} // namespace

uint32_t NextMainGameState::ms_SightProbeCounter = 0u;

void NextMainGameState::logSkippedStep(const char* p_Step, const char* p_Reason) const
{
  // The logged line is the same for every skipped step, so p_Step is what tells the messages
  // apart.
  logUpdate("Vantrel::NextMainGameState::update", __LINE__, 2,
            Tessel::Foundation::String(p_Reason) + "; skipping " + p_Step + " this frame.");
}

template <typename T>
T* NextMainGameState::liveForStep(const WeakPtr<T>& p_Component, const char* p_Step) const
{
  T* live = p_Component.getLive();
  // With no player object at all the null is returned silently; only an expired component of an
  // existing player is logged.
  if (live == nullptr && m_PlayerObject != nullptr)
    logSkippedStep(p_Step, "A player component has expired");
  return live;
}

// True means the loading state has taken the frame. A missing loading state yields false, so the
// frame carries on.
bool NextMainGameState::isFrameClaimedByLoading(float p_Seconds)
{
  GameStateManager* manager = GameStateManager::getInstancePtr();
  auto* loading = manager != nullptr ? dynamic_cast<LevelLoadingGameState*>(manager->getGameStateByName(kLevelLoadingState)) : nullptr;
  if (loading == nullptr)
  {
    logSkippedStep("the loading check", "No level loading state");
    return false;
  }
  return loading->handleUpdateFromDifferentGameState(p_Seconds);
}

void NextMainGameState::updateHitZoneAimTimer(float p_Seconds)
{
  // The aim pauses while the block stance is held, not only while a block skill runs.
  if (isPlayerBlocking() || m_AlternateStance)
    return;
  m_HitZoneAimTimer += p_Seconds;
  // Starts at zero, so a missing input system reads as a stick at rest.
  glm::vec2 aim(0.0f);
  if (Globals::inputSystem != nullptr)
    Globals::inputSystem->pollActionIDValue(kHitZoneAimAction, aim);
  // With the stick at rest, stamina left and the timer at 0.5, the timer jumps to 2.5. From 2.0
  // upwards nothing extra is added, so the jump does not repeat every frame.
  const CharacterStatsComponent* playerStats = liveForStep(m_CharacterStats, "the hit-zone aim timer");
  // At rest the aim may act at once on the next push.
  if (aim.x == 0.0f && aim.y == 0.0f && m_HitZoneAimTimer < 2.0f && playerStats != nullptr && playerStats->getStamina() > 0.0f)
    m_HitZoneAimTimer += 2.0f;
}

void NextMainGameState::updateLockSightCheck(float p_Seconds)
{
  GameObject* target = getLockedTarget();
  if (target == nullptr || isAnyListedQuestChecklistItemDone())
    return;
  const GenericDataComponent* data = genericData();
  // A nonzero lock mode suspends the check: no probe is spent and the grace timer stands still.
  if (data != nullptr && data->getIntVariable(kLockModeVariable) != 0)
    return;
  ActorControllerComponent* controller = liveForStep(m_ActorController, "the lock-on sight check");
  if (controller == nullptr)
    return;
  GameObject* camera = controller->getReferenceCamera();
  if (camera == nullptr)
    camera = m_CameraObject;
  // One probe runs per call, in a cycle of four: two from either side of the camera, one from the
  // camera itself, one from the player. The counter is static and advances even without a camera,
  // in which case the first three count as unseen.
  const uint32_t probe = ms_SightProbeCounter++;
  bool seen = false;
  if (probe < 2u && camera != nullptr)
  {
    const glm::vec3 direction = camera->getWorldOrientation() * glm::vec3(0.0f, 0.0f, 1.0f);
    // The horizontal perpendicular of the view direction. Looking along (0, 0, 1) gives (-1, 0),
    // scaled to (-100, 0); probe 0 flips it to +100 on x and probe 1 keeps -100.
    glm::vec2 side(-direction.z, direction.x);
    const float length = glm::length(side);
    // A camera looking straight up or down has no horizontal part, and dividing by that length
    // would break the offset.
    side = length > 1e-6f ? side * (kProbeSide / length) : glm::vec2(0.0f);
    const float sign = probe == 0u ? -1.0f : 1.0f;
    const glm::vec3 own(sign * side.x, 0.0f, sign * side.y);
    // The inverse orientation expresses the offset in the target's own axes.
    const glm::vec3 other = glm::inverse(target->getWorldOrientation()) * glm::vec3(sign * side.x, 100.0f, sign * side.y);
    seen = camera->canSee(target, own, other);
  }
  else if (probe == 2u && camera != nullptr)
    seen = camera->canSee(target, glm::vec3(0.0f), glm::vec3(0.0f, 100.0f, 0.0f));
  else if (probe >= 3u)
  {
    ms_SightProbeCounter = 0u;
    seen = m_PlayerObject != nullptr && m_PlayerObject->canSee(target, glm::vec3(0.0f, 100.0f, 0.0f), glm::vec3(0.0f, 100.0f, 0.0f));
  }
  if (seen)
  {
    // A single successful probe refills the full three seconds, so the lock drops only after every
    // probe has failed for that long.
    m_LockSightGraceTimer = kSightGrace;
    return;
  }
  // A timer already at or below zero does nothing, so unlocking happens once, on the frame that
  // crosses zero.
  if (m_LockSightGraceTimer > 0.0f)
  {
    m_LockSightGraceTimer -= p_Seconds;
    if (m_LockSightGraceTimer <= 0.0f)
    {
      logUpdate("Vantrel::NextMainGameState::updateLockSightCheck", __LINE__, 0, "The locked target was out of sight; unlocking.");
      unlockTarget(true);
    }
  }
}

void NextMainGameState::updateFinisherTimers(float p_Seconds)
{
  m_SpecialFollowUpLock += p_Seconds;
  m_TimeSinceFinisherKill += p_Seconds;
  // A player still walking with the stick at rest stops.
  if (m_LastStick[0] == 0.0f && m_LastStick[1] == 0.0f)
  {
    ActorControllerComponent* controller = m_ActorController.getLive();
    // Only the moving state is touched, so other actions keep their direction.
    if (controller != nullptr && controller->getActorState() == kActorStateMoving)
      controller->setMoveDirection(glm::vec3(0.0f));
  }
}

void NextMainGameState::updateExhaustion(float p_Seconds)
{
  // Drifts back towards the band from -1 to 0, where it rests. A count of 1 takes five seconds to
  // reach 0, and -2 takes five to reach -1.
  if (m_ExhaustionCount > 0.0f)
    m_ExhaustionCount -= 0.2f * p_Seconds;
  else if (m_ExhaustionCount < -1.0f)
    m_ExhaustionCount += 0.2f * p_Seconds;
}

bool NextMainGameState::isHitZoneChangeHeld() const
{
  const ActorControllerComponent* controller = m_ActorController.getLive();
  const SkillInstance* instance = controller != nullptr ? controller->getCurrentSkillInstance() : nullptr;
  // No running skill, or one in its first 0.2 seconds, leaves the zone free to change.
  if (instance == nullptr || !(instance->getCurrentTime() > 0.2f))
    return false;
  const Skill* skill = instance->getSkill();
  const float windUp = skill != nullptr ? skill->m_WindUpTime : 0.0f;
  // With this flag the 0.2 seconds start after the wind-up: a wind-up of 0.5 holds the zone only
  // from 0.7 on.
  if ((instance->m_Flags & 0x100u) != 0u && !(instance->getCurrentTime() - windUp > 0.2f))
    return false;
  // A negative timeout means the hold lasts as long as the skill. With 1.5, the zone is free again
  // once the skill time passes 1.5.
  const bool chargedPastRelease =
      skill != nullptr && skill->m_ChargeReleaseTimeout >= 0.0f && instance->getCurrentTime() > skill->m_ChargeReleaseTimeout;
  return !chargedPastRelease;
}

bool NextMainGameState::setAimedHitZone(int32_t p_Zone)
{
  if (isHitZoneChangeHeld())
    return false;
  // Must run before the zone is overwritten. The flag stays set once raised, even if a later call
  // passes the same zone.
  m_TargetLimbChanged = m_TargetLimbChanged || p_Zone != m_AimedHitZone;
  m_AimedHitZone = p_Zone;
  passHitZoneToKeyDrivenState(p_Zone, ms_LimbAimDirection);
  return true;
}

void NextMainGameState::applyRequestedHitZone()
{
  // A refused request stays different from the aimed zone, so the next call tries it again.
  if (m_TargetLimb != m_AimedHitZone)
    setAimedHitZone(m_TargetLimb);
}

void NextMainGameState::requeueHeldActions()
{
  const ActorControllerComponent* controller = liveForStep(m_ActorController, "the held attack buttons");
  // Only states 0 and 1 may queue; anything higher is busy.
  if (controller == nullptr || controller->getActorState() > kActorStateMoving || Globals::inputSystem == nullptr)
    return;
  const struct
  {
    Name32 action;
    bool used;
  } attacks[2] = {{kLightAttackAction, m_LightPressUsed}, {kHeavyAttackAction, m_HeavyPressUsed}};
  for (const auto& attack : attacks)
  {
    // A press already marked used is not queued again while the button stays down.
    if (Globals::inputSystem->getActionValue(attack.action) > 0.5f && !attack.used && m_RecoveryCooldownRemaining <= 0.0f)
      queueAction(attack.action);
  }
}

void NextMainGameState::updateGroundPosition()
{
  ActorControllerComponent* controller = liveForStep(m_ActorController, "the ground position");
  const CharacterStatsComponent* playerStats = liveForStep(m_CharacterStats, "the ground position");
  if (controller == nullptr || playerStats == nullptr || m_PlayerObject == nullptr)
    return;
  if (playerStats->getHealth() <= 0.0f)
    controller->setMoveDirection(glm::vec3(0.0f));
  const CharacterControllerComponent* character = m_CharacterController.getLive();
  // Airborne, sliding or dead frames keep the earlier position, so the member holds the last firm
  // footing.
  if (character != nullptr && character->isOnGround(3) && !character->m_Sliding && playerStats->getHealth() > 0.0f)
    m_LastGroundPosition = m_PlayerObject->getWorldPosition();
}

void NextMainGameState::closeWheelsWhileInputBlocked()
{
  const ActorControllerComponent* controller = m_ActorController.getLive();
  const CharacterStatsComponent* playerStats = m_CharacterStats.getLive();
  // A missing component does not count as blocked.
  const bool blocked = (controller != nullptr && (controller->getActorFlags() & kActorFlagInputBlocked) != 0u) ||
                       (playerStats != nullptr && !(playerStats->getHealth() > 0.0f)) ||
                       TimedActionSequenceManager::getInstance()->isSomeActionSequencePlayingThatNeedsCutsceneGameState();
  if (!blocked)
    return;
  // Runs on every blocked call, so both functions must cope with a wheel that is already closed.
  closeQuickSlotSelection0();
  closeQuickSlotSelection1();
}

void NextMainGameState::updateFinisherGravity()
{
  CharacterControllerComponent* character = m_CharacterController.getLive();
  if (character == nullptr || m_PlayerObject == nullptr)
    return;
  if (isFinisherSequencePlaying())
  {
    // The first airborne frame suspends gravity. From then on the recorded ground position is
    // frozen, even if the player touches ground again during the sequence.
    if (!character->isOnGround(3))
    {
      character->setAffectedByGravity(false);
      m_GravitySuspended = true;
    }
    else if (!m_GravitySuspended)
      m_FinisherGroundPosition = m_PlayerObject->getWorldPosition();
    return;
  }
  if (!m_GravitySuspended)
    return;
  // Cleared first, so the landing starts once per finisher.
  m_GravitySuspended = false;
  // Real time: the finisher's time dilation does not slow the return to the ground.
  if (Interpolator* landing = m_PlayerObject->animate(Name32("CharacterControllerPosition"),
                                                      Tessel::Foundation::NonRTTIAny(m_FinisherGroundPosition, Name32("Vector3")), 0.35f, 0u))
    landing->setClock(nullptr);
  // Gravity returns at once, whether or not the landing animation could be created.
  character->setAffectedByGravity(true);
}

// The key-driven state aims with the zone and the direction chosen here when it plays next.
void NextMainGameState::passHitZoneToKeyDrivenState(int32_t p_Zone, const float (&p_Aim)[2])
{
  MainGameState* keyDriven = MainGameState::getInstancePtr();
  if (keyDriven == nullptr)
  {
    // Only the hand-over is lost; setAimedHitZone has already stored the zone in this state.
    logSkippedStep("handing the hit zone on", "No key-driven state");
    return;
  }
  keyDriven->m_LastHitZone = p_Zone;
  keyDriven->m_TargetedHitZone = p_Zone;
  keyDriven->m_AimInput[0] = p_Aim[0];
  keyDriven->m_AimInput[1] = p_Aim[1];
}

// The template body lives in this source file, so other files can link only against the types
// instantiated here; a new component type needs its own line.
template ActorControllerComponent* NextMainGameState::liveForStep(const WeakPtr<ActorControllerComponent>&, const char*) const;
template CharacterStatsComponent* NextMainGameState::liveForStep(const WeakPtr<CharacterStatsComponent>&, const char*) const;
} // namespace Vantrel
