// Player movement and sprint: the move stick turned into walk, run or sprint through the
// actor controller, the direction kept across camera changes, turn smoothing, steering of
// movement-locked skills in their first moments, the speed caps of blocking and skills, the
// stamina drain of sprinting with its exhaustion and the player's action flags.

#include "TesselCoreApplication.h"
#include "TesselCoreCombat.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLevel.h"
#include "TesselUI3DShapeManager.h"
#include "VTActorStates.h"
#include "VTApplicationModule.h"
#include "VTGameplay.h"
#include "VTNextMainGameState.h"
#include "VTRealTimeAnimation.h"

#include <cmath>

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
// These ids are compared with the names that skills, properties and levels report at run time. The
// death screen shape alone is given by its readable name.
const Name32 kSprintAttackSkill(0x24B777CBu);
const Name32 kSteerableDashSkill(0xEF1DC8FDu);
const Name32 kTurnSpringSmoothProperty(0x45160C45u);
const Name32 kSprintStaminaDrain(0x5381DB92u);
const Name32 kDeathScreenShape("sheet_death_screen");
const Name32 kShapeAlphaProperty(0x7E03A593u);
const Name32 kScriptedTargetLevel(0x2D101D29u);
constexpr uint32_t kActorStateIdle = 0u;
constexpr uint32_t kActorStateMoving = 1u;
constexpr uint32_t kActorStateAirborne = 5u;
constexpr uint32_t kActorFlagControlSuspended = 0x4000u;
constexpr float kBlockingPadSpeed = 175.0f;

// The running skill instance with its skill, null when none runs.
SkillInstance* runningSkill(const ActorControllerComponent& p_Actor)
{
  // An instance without a skill counts as none, so callers that get a pointer may use getSkill()
  // without another test.
  SkillInstance* instance = p_Actor.getCurrentSkillInstance();
  return instance != nullptr && instance->getSkill() != nullptr ? instance : nullptr;
}
} // namespace

// Static, so the value belongs to the class and outlives a single call. onMoveInput compares it
// with the present sprint state to notice a start or an end.
bool NextMainGameState::ms_SprintLatch = false;

void NextMainGameState::onMoveInput(float p_X, float p_Y)
{
  if (isInputBlocked())
    return;
  HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr();
  if (gameplay != nullptr)
  {
    Next::PolledEventData input;
    input.action = Name32("move");
    input.x = p_X;
    input.y = p_Y;
    if (gameplay->isMovementInputBlocked(input))
      return;
  }
  ActorControllerComponent* controller = actor();
  if (controller == nullptr)
    return;
  // Stick up becomes negative z in the actor's own space: a stick of (0, 1) gives (0, 0, -1).
  glm::vec3 v(p_X, 0.0f, -p_Y);
  const glm::quat q = controller->getTransformLocalToWorld();

  // Normalised by hand so that a stick at rest gives a zero vector and no division by zero. Its
  // dot product below is then 0, which drops the kept direction.
  const float stickLength = std::sqrt(p_X * p_X + p_Y * p_Y);
  const glm::vec2 stick = stickLength > 1e-8f ? glm::vec2(p_X, p_Y) / stickLength : glm::vec2(0.0f);
  // With unit vectors, 0.9 allows a turn of about 25 degrees before the kept direction is given
  // up. The stored world direction goes through the inverse rotation because it is multiplied by q
  // again further down. It also brings its own length, so s then comes from the stored vector and
  // not from the present stick.
  if (m_KeepDirection && stick.x * m_HeldStickDirection[0] + stick.y * m_HeldStickDirection[1] > 0.9f)
    v = glm::inverse(q) * glm::vec3(m_WorldMoveDir[0], m_WorldMoveDir[1], m_WorldMoveDir[2]);
  else
    m_KeepDirection = false;

  m_LastStick[0] = p_X;
  m_LastStick[1] = p_Y;
  const float s = glm::length(v);
  // This stands before the airborne return, so letting go of the stick in the air also ends a
  // toggled sprint. The held sprint button is not touched.
  if (s < 1e-6f)
    m_SprintToggle = false;
  if (controller->getActorState() == kActorStateAirborne)
    return;

  SkillInstance* skill = runningSkill(*controller);
  // Inside this time window every path returns, so a movement-locked skill leaves the chosen
  // speed, the turn smoothing and the stored directions as they were.
  if (skill != nullptr && skill->getSkill()->getMovementLocked() && skill->getCurrentTime() > 0.075f &&
      skill->getCurrentTime() < skill->getSkill()->getMinSkillStateDuration())
  {
    if (hasLockedTarget())
      return;
    // The exact zero test protects the division by s below; the actor then keeps the yaw it has
    // now.
    if (s == 0.0f)
    {
      controller->setDesiredYaw(controller->m_CurrentYaw);
      return;
    }
    const bool dash = skill->getSkillName() == kSteerableDashSkill;
    if (!dash || skill->getCurrentTime() <= 0.025f)
    {
      controller->_setDesiredMoveDirectionWorldSpace(q * (v / s));
      controller->updateDesiredYaw();
    }
    return;
  }

  if (m_FirstPersonView)
  {
    // The step covers one frame, speed times frame time. Returning here skips sprint, smoothing
    // and the stored directions.
    controller->_moveActor(-v * m_RunSpeed * m_FrameTime, 2);
    return;
  }

  const bool sprintRequested = m_SprintToggle || m_SprintHeld;
  const CharacterStatsComponent* playerStats = stats();
  float speed = m_RunSpeed;
  // Walk mode wins over a requested sprint. Sprint speed needs a stick beyond 0.8, no exhaustion
  // cooldown and some stamina left; failing one of these, the player runs.
  if (m_WalkMode)
    speed = m_WalkSpeed;
  else if (s > 0.8f && sprintRequested && m_SprintCooldown <= 0.0f && playerStats != nullptr && playerStats->getStamina() > 0.0f)
    speed = m_SprintSpeed;

  // Linear blend by stick length: at s = 0.25 the target is three quarters of the zero-stick value
  // and one quarter of the full-stick value.
  const float turnTarget = (1.0f - s) * m_TurnSmoothZeroStick + s * m_TurnSmoothMaxStick;
  // The smoothing moves by 2 units a second, so a frame of 0.016 s changes it by at most 0.032.
  // The min and max below stop it at the target.
  const float step = 2.0f * m_FrameTime;
  if (m_TurnSmooth < turnTarget)
    m_TurnSmooth = std::min(m_TurnSmooth + step, turnTarget);
  else
    m_TurnSmooth = std::max(m_TurnSmooth - step, turnTarget);
  // A stick length above 1 would push the target past the full-stick value. The bounds are sorted
  // first because either setting may be the larger one, and std::clamp needs them in order.
  m_TurnSmooth = std::clamp(m_TurnSmooth, std::min(m_TurnSmoothMaxStick, m_TurnSmoothZeroStick),
                            std::max(m_TurnSmoothMaxStick, m_TurnSmoothZeroStick));
  controller->setTurnSpringSmoothTime(m_TurnSmooth);

  // This reads the stick magnitude stored by an earlier call, since the present one is stored only
  // further down.
  bool sprinting = isPlayerSprinting();
  // isPlayerSprinting demands the moving state, so the sprint attack is counted as sprinting here
  // as long as the latch was set before it.
  if (ms_SprintLatch && skill != nullptr && skill->getActivationName() == kSprintAttackSkill)
    sprinting = true;
  ActorControllerComponent::MovementInstanceController* movement = controller->getMovementInstanceController();
  if (sprinting)
  {
    const float before = m_SprintTime;
    m_SprintTime += m_FrameTime;
    // Comparing the time before and after the step makes this run once in a sprint: 0.19 to 0.206
    // passes the mark, 0.206 to 0.222 does not. The time starts again at 0 when the sprint ends.
    if (before <= 0.2f && m_SprintTime > 0.2f && movement != nullptr)
    {
      movement->m_TurnFlag = false;
      controller->setTurnSpringSmoothTime(0.3f);
      animateOnRealTime(controller, kTurnSpringSmoothProperty, m_TurnSmoothMaxStick, 0.2f);
    }
  }
  if (sprinting != ms_SprintLatch)
  {
    if (ms_SprintLatch)
    {
      m_SprintTime = 0.0f;
      if (LevelManager::getInstance()->getMainLevelName() != kScriptedTargetLevel && movement != nullptr && movement->m_Active)
        movement->m_TurnFlag = true;
    }
    // The latch takes the request, not the sprinting result. It can therefore stay true while
    // isPlayerSprinting is false, for instance when the stick is eased with the button still held.
    ms_SprintLatch = sprintRequested && m_SprintCooldown <= 0.0f;
  }

  // A negative maximum means no cap, and a cap only lowers the speed: 200 turns 500 into 200,
  // while 800 changes nothing. It applies once the skill has run for 0.1 s.
  if (skill != nullptr && skill->getSkill()->getMaxMovementSpeed() >= 0.0f && skill->getSkill()->getMaxMovementSpeed() < speed &&
      skill->getCurrentTime() > 0.1f)
    speed = skill->getSkill()->getMaxMovementSpeed();

  float m = std::min(s, m_MaxStickMagnitude);
  if (isPlayerBlocking() && m_AnalogControl)
    speed = std::min(speed, kBlockingPadSpeed);
  // Recorded before the skill branch below replaces speed and m. Blocking on an analogue stick at
  // half way gives at most 175 * 0.5 = 87.5.
  m_CurrentMoveSpeed = speed * m;
  // The speed the jump and evade button goes by: the chosen speed as the move speed modifier
  // scales it.
  m_DesiredMoveSpeed = m_CurrentMoveSpeed * currentMoveSpeedModifier();

  if (controller->getActorState() == kActorStateExecutingSkill)
  {
    // During a skill a weak stick falls back to the last stored direction, so the actor still has
    // a heading while m is forced to 1 below.
    if (m < 0.5f)
      v = glm::vec3(m_LastMoveDir[0], m_LastMoveDir[1], m_LastMoveDir[2]);
    const float skillSpeed = skill != nullptr ? skill->getSkill()->getMaxMovementSpeed() : 0.0f;
    // A skill maximum of zero or less selects the sprint speed here, unlike the cap above, where
    // zero is a valid limit.
    speed = skillSpeed > 0.0f ? skillSpeed : m_SprintSpeed;
    if (skill == nullptr || !skill->getSkill()->getMovementLocked())
    {
      // A full magnitude is stored, so the sprint tests that read it see a fully pushed stick
      // after the skill. A movement-locked skill leaves the stored values alone.
      m_StickMagnitude = 1.0f;
      m_LastMoveDir[0] = v.x;
      m_LastMoveDir[1] = v.y;
      m_LastMoveDir[2] = v.z;
    }
    m = 1.0f;
  }
  else
  {
    m_StickMagnitude = m;
    m_LastMoveDir[0] = v.x;
    m_LastMoveDir[1] = v.y;
    m_LastMoveDir[2] = v.z;
  }
  const glm::vec3 world = q * v;
  // Kept in world space so that a later call can hold this heading after the camera has turned.
  m_WorldMoveDir[0] = world.x;
  m_WorldMoveDir[1] = world.y;
  m_WorldMoveDir[2] = world.z;

  if (!hasLockedTarget() && movement != nullptr)
    movement->m_TrackedObject = nullptr;

  if (m > 0.0f)
  {
    Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
    Tessel::UI3D::Shape* deathScreen = shapes != nullptr ? shapes->getShapeByName(kDeathScreenShape) : nullptr;
    if (deathScreen != nullptr && deathScreen->getAlphaValue() > 0.99f)
    {
      // Dropping the alpha to 0.98 first makes the test above fail on the next call, so the fade
      // is started only once.
      deathScreen->setAlphaValue(0.98f);
      deathScreen->animateAlphaValue(0.0f, 0.2f);
      animateOnRealTime(deathScreen, kShapeAlphaProperty, 0.0f, 0.2f);
    }
  }

  controller->setMoveDirection(v, speed * m);

  // The timer is only ever shortened here, to 1.5, and not raised. A running skill cannot get here
  // because it forces m to 1.
  if (m < 1e-6f && !hasLockedTarget() && isInCombatStance() && m_CombatStanceTimer > 1.5f)
    m_CombatStanceTimer = 1.5f;
}

bool NextMainGameState::isPlayerSprinting() const
{
  const ActorControllerComponent* controller = actor();
  // The limit of 0.7 is lower than the one for sprint speed. A stored magnitude of 0.75 still
  // counts as sprinting here, while updateSprintStamina asks for 0.8 before it takes stamina.
  return (m_SprintToggle || m_SprintHeld) && m_SprintCooldown <= 0.0f && m_StickMagnitude > 0.7f && controller != nullptr &&
         controller->getActorState() == kActorStateMoving;
}

void NextMainGameState::updateSprintStamina(float p_Seconds)
{
  // The cooldown runs on below zero without a floor, which is why the tests ask for "at most 0"
  // and not for equality.
  m_SprintCooldown -= p_Seconds;
  const ActorControllerComponent* controller = actor();
  CharacterStatsComponent* playerStats = stats();
  if ((m_SprintToggle || m_SprintHeld) && m_SprintCooldown <= 0.0f && playerStats != nullptr && playerStats->getConsumingStamina() &&
      controller != nullptr && controller->getActorState() == kActorStateMoving && m_StickMagnitude >= 0.8f)
  {
    const Application* application = Application::getInstancePtr();
    const auto* module = application != nullptr ? dynamic_cast<const VantrelAppModule*>(application->getApplicationModule()) : nullptr;
    const GenericDataComponent* gameplayData = module != nullptr ? module->getGameplayDataComponent().getLive() : nullptr;
    // Without the gameplay data the drain is 0 and sprinting costs nothing.
    const float drain = gameplayData != nullptr ? gameplayData->getFloatVariable(kSprintStaminaDrain) : 0.0f;
    const CombatGearComponent* gear = m_CombatGear.getLive();
    const float load = gear != nullptr ? gear->m_LoadFactor : 0.0f;
    const float maxStamina = static_cast<float>(playerStats->_getExternalCombinedStamina());
    if (maxStamina > 0.0f)
    {
      // The cost is a percentage of the maximum, raised by the gear load. A drain of 10 with load
      // 0.5 and a maximum of 150 takes 1.5 * 10 * 100 / 150 = 10 points a second.
      const float stamina = playerStats->getStamina() + (load + 1.0f) * drain * p_Seconds * -100.0f / maxStamina;
      playerStats->setStamina(stamina);
      // Running dry blocks sprinting for 2 seconds, through the cooldown that onMoveInput and
      // isPlayerSprinting test.
      if (!(stamina > 0.0f))
        m_SprintCooldown = 2.0f;
    }
  }
  if (controller != nullptr && controller->getActorState() == kActorStateIdle && m_SprintToggle)
    m_SprintToggle = false;
}

bool NextMainGameState::isPlayerControlSuspended() const
{
  const ActorControllerComponent* controller = actor();
  // One of three causes is enough: the actor's flag, health at zero, or a cutscene sequence. A
  // missing component never suspends control by itself.
  if (controller != nullptr && (controller->getActorFlags() & kActorFlagControlSuspended) != 0u)
    return true;
  const CharacterStatsComponent* playerStats = stats();
  if (playerStats != nullptr && playerStats->getHealth() <= 0.0f)
    return true;
  const PlayerActionComponent* action = m_PlayerAction.getLive();
  const TimedActionSequenceInstance* sequence = action != nullptr ? action->m_ActionSequence : nullptr;
  // The sequence must be playing, belong to the player object and ask for the cutscene state; a
  // sequence that fails one of these leaves control with the player.
  return sequence != nullptr && TimedActionSequenceManager::getInstance()->isActionSequenceInstancePlaying(sequence) &&
         sequence->getObject() == m_PlayerObject && sequence->getNeedsCutsceneGameState();
}

void NextMainGameState::updateActionFlagsTimer(float p_Seconds)
{
  // A timer at zero means nothing is pending, so the flags below are written once for a started
  // timer and not in every update.
  if (!(m_ActionFlagsTimer > 0.0f))
    return;
  m_ActionFlagsTimer -= p_Seconds;
  if (m_ActionFlagsTimer <= 0.0f)
  {
    if (PlayerActionComponent* action = m_PlayerAction.getLive())
      action->setActionFlags(3u);
    // Put back to exactly zero even when the action component is gone, so the expiry is not
    // repeated.
    m_ActionFlagsTimer = 0.0f;
  }
}
} // namespace Vantrel
