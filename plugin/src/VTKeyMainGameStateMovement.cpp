// The key-driven state's movement steps of the frame: the move keys become the player's move
// direction and speed, the sprint with its stamina cost, the combat stance, the block key,
// the footstep range and the fading death screen.

#include "VTKeyMainGameStateInput.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCameraControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreGameState.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreInterpolator.h"
#include "TesselCorePlayerActionComponent.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTApplicationModule.h"
#include "VTGameplay.h"
#include "VTPropertyNames.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Vantrel
{
using namespace Tessel::Core;
using namespace KeyInput;

namespace
{
// These bits live in m_StateFlags. The request bit is the player's wish to sprint, while
// updateSprint sets or clears the sprinting bit on every call and applyMovement reads it to choose
// the speed.
constexpr uint32_t kStateSprintRequested = 1u;
constexpr uint32_t kStateSprinting = 2u;
constexpr uint32_t kStateBlockKeyHeld = 8u;
constexpr uint32_t kBlueprintKeepsLockAtAnyDistance = 1u << 11;
const Name32 kBlockAlias("block");
const Name32 kEvadeAlias("evade");
const Name32 kRollAlias("roll");
const Name32 kSlowAlias(0x748088D8u);
const Name32 kEvadeBlockSkill("evade_block");
const Name32 kSprintSkill(0xCC1902D8u);
const Name32 kRollJumpVariant("roll_jump");
const Name32 kPassSpeedVariant(0xD2B9ABA0u);
const Name32 kCombatHint("combat");
const Name32 kNoHint("none");
const Name32 kMoveSpeedModifier("MoveSpeedModifier");
const Name32 kSprintBlocked(0x893D4D52u);
const Name32 kTurnSpringSmoothTime("TurnSpringSmoothTime");
const Name32 kDesiredPitch("DesiredPitch");
// Variants that keep the player still until their minimum state duration, and afterwards
// while the block key is held; in the order they are tested.
const Name32 kHeldVariants[] = {Name32("parry_right"), Name32("parry_left"), Name32("evade_hop"), Name32(0x127513A7u)};
const Name32 kHeldVariantsAfterBlock[] = {Name32("parry_up"), Name32("parry_down"), Name32("evade_left"), Name32("evade_right")};

// The status is a float, so the move keys use it as an analog amount and the other keys compare it
// with 0.5.
float virtualKey(uint32_t p_Key) { return InputSystem::getVirtualKeyStatusArray()[p_Key]; }

// A boolean game setting by its property on the application module.
bool settingOn(Name32 p_Property)
{
  // Without an application, the expected module or the property, the setting counts as off. Only
  // the exact text "true" turns it on.
  const Application* application = Application::getInstancePtr();
  VantrelAppModule* module = application != nullptr ? dynamic_cast<VantrelAppModule*>(application->getApplicationModule()) : nullptr;
  return module != nullptr && module->hasProperty(p_Property) && module->getPropertyValue(p_Property) == "true";
}

// A missing instance or skill gives an empty name, so callers can compare the result without null
// checks of their own.
Name32 cooldownAlias(const SkillInstance* p_Instance)
{
  return p_Instance != nullptr && p_Instance->getSkill() != nullptr ? p_Instance->getSkill()->getCooldownAlias() : Name32();
}

bool isAirborne(const ActorControllerComponent& p_Actor) { return p_Actor.getActorState() == 5u; }

// A data variable the player's data lacks counts as 1.
float variableOr1(const GenericDataComponent* p_Data, Name32 p_Name)
{
  // One is neutral for the multipliers read through this helper. The plain speeds use variable()
  // instead, which gives 0 without a data component.
  return p_Data != nullptr && p_Data->hasVariable(p_Name) ? p_Data->getFloatVariable(p_Name) : 1.0f;
}

float variable(const GenericDataComponent* p_Data, Name32 p_Name) { return p_Data != nullptr ? p_Data->getFloatVariable(p_Name) : 0.0f; }

void fadeOutFrom098(Tessel::UI3D::Shape* p_Shape, float p_Seconds)
{
  // The alpha test makes the fade start once although callers ask every frame: the step to 0.98
  // puts the shape below the limit until something makes it opaque again.
  if (p_Shape == nullptr || p_Shape->getAlphaValue() <= 0.99f)
    return;
  p_Shape->setAlphaValue(0.98f);
  if (Interpolator* fade = p_Shape->animate(kAlphaValue, 0.0f, p_Seconds, 0u))
    fade->setClock(nullptr);
}
} // namespace

bool MainGameState::isCombatAnimationHint() const
{
  // The hint on the animation component is itself the record of the combat stance. Without the
  // component the player counts as out of combat.
  const SkeletalAnimationComponent* animation = m_PlayerSkeletalAnimation.getLive();
  return animation != nullptr && animation->getAnimationSelectorActionHint() == kCombatHint;
}

void MainGameState::setCombatAnimationHint(bool p_Combat)
{
  if (SkeletalAnimationComponent* animation = m_PlayerSkeletalAnimation.getLive())
    animation->setAnimationSelectorActionHint(p_Combat ? kCombatHint : kNoHint);
}

bool MainGameState::isStaminaFreeSkill(const Skill* p_Skill) { return p_Skill != nullptr && p_Skill->getStaminaCost() <= 0; }

bool MainGameState::isSprintBlockedByData() const
{
  const GenericDataComponent* data = m_PlayerGenericData.getLive();
  if (data == nullptr)
    return false;
  // The value is tested for being empty before it is read as a bool, so an empty one does not
  // block the sprint.
  const Tessel::Foundation::NonRTTIAny value = data->getVariable(kSprintBlocked);
  return !value.empty() && value.getValue<bool>();
}

bool MainGameState::switchTargetOrUnlock()
{
  // The search goes far and narrow first, 3000 units within 67.5 degrees, then near and all round,
  // 500 units within a full circle. The lock is released only when both fail or when nothing was
  // locked.
  if (getLockedTarget() != nullptr &&
      (lockOnNearestTarget(3000.0f, Tessel::Math2::Radian(1.1780972f), false) ||
       lockOnNearestTarget(500.0f, Tessel::Math2::Radian(6.2831855f), false)))
    return true;
  unlockTarget(true, false, true, true);
  return false;
}

void MainGameState::updateBlockKey()
{
  ActorControllerComponent* actor = m_PlayerActorController.getLive();
  if ((m_StateFlags & kStateBlockKeyHeld) == 0u || actor == nullptr)
    return;
  // With move-key dodging or any device but the pad, the held key starts the evade_block skill. On
  // the pad it starts a held block instead.
  const SkillInstance* instance = actor->getCurrentSkillInstance();
  if (m_DuckHopBoundToMoveKeys || inputDevice() != kDevicePad)
  {
    // A running skill other than a block can be followed in its last 0.3 seconds: one lasting 1.0
    // is open once its time has passed 0.7. With no skill running, it is enough not to be hit.
    bool ready = instance != nullptr ? cooldownAlias(instance) != kBlockAlias &&
                                           instance->getTotalTime() - instance->getCurrentTime() < 0.3f && !actor->isBeingHit()
                                     : !actor->isBeingHit();
    // In actor state 16 a hit blocked for at least 0.3 opens the key even though the test above
    // failed.
    if (!ready)
      ready = actor->getActorState() == 16u && actor->_getAlreadyBlockedFromBeingHit() >= 0.3f;
    if (ready && actor->getActorState() != 25u && !isAirborne(*actor))
      activatePlayerSkill(kEvadeBlockSkill, Name32(), 0.0f, 1.0f, 0u, true);
    return;
  }
  // The pad waits for the running skill's minimum state duration, not for its end, and a block
  // that is already up is not started again.
  const bool start = instance != nullptr
                         ? cooldownAlias(instance) != kBlockAlias && instance->hasReachedMinSkillStateDuration() && !actor->isBeingHit()
                         : !isPlayerBlocking() && actor->getActorState() != 25u;
  if (start && !isPlayerBlocking())
    startPadBlock();
}

void MainGameState::updateCombatStance(float p_Seconds)
{
  // The stance timer stands still while the pad holds a block. The countdown comes before the
  // refreshes below, so a frame that still sees combat cannot end the stance.
  if (!(inputDevice() == kDevicePad && !m_DuckHopBoundToMoveKeys && isPlayerBlocking()))
    m_SkillStartTimer -= p_Seconds;
  const CameraControllerComponent* camera = m_CameraController.getLive();
  if (camera != nullptr && camera->m_EnemyNode != nullptr && camera->getCameraControllerType() == 4u)
    m_SkillStartTimer = 5.0f;
  const ActorControllerComponent* actor = m_PlayerActorController.getLive();
  const uint32_t state = actor != nullptr ? actor->getActorState() : 0u;
  const SkillInstance* instance = actor != nullptr ? actor->getCurrentSkillInstance() : nullptr;
  // A roll_jump or a skill without stamina cost does not count as fighting, although state 9 lies
  // in the combat range tested next.
  const bool exempt =
      state == 9u && instance != nullptr && (instance->getActivationName() == kRollJumpVariant || isStaminaFreeSkill(instance->getSkill()));
  if (!exempt && actor != nullptr && state >= 9u && state <= 26u)
  {
    if (!isCombatAnimationHint())
      setCombatAnimationHint(true);
    m_SkillStartTimer = 5.0f;
  }
  // The timer has to run out before the hint goes back to none, so the stance outlasts the last
  // combat state by up to five seconds.
  if (m_SkillStartTimer <= 0.0f && isCombatAnimationHint())
  {
    setCombatAnimationHint(false);
    m_SkillStartTimer = 0.0f;
  }
}

void MainGameState::updateMoveSpeeds()
{
  const GenericDataComponent* data = m_PlayerGenericData.getLive();
  // The debuff scales both speeds. A RunSpeed of 400 with a multiplier of 1.25 and a debuff of 0.5
  // gives 250. Without player data both speeds are 0.
  const float debuff = variableOr1(data, Name32("DebuffSpeedMultiplier"));
  m_MoveSpeed = variable(data, Name32("RunSpeed")) * variableOr1(data, Name32("RunSpeedMultiplier")) * debuff;
  m_SprintSpeed = variableOr1(data, Name32("SprintSpeedMultiplier")) * debuff * variable(data, Name32("SprintSpeed"));
}

void MainGameState::updateFootstepRange(float p_Seconds)
{
  const ActorControllerComponent* actor = m_PlayerActorController.getLive();
  if (m_FootstepMessage == nullptr || actor == nullptr)
    return;
  const float maximum = actor->getMaximumSpeedValue();
  // Without a maximum speed the player counts as moving at full speed.
  float f = maximum > 0.0f ? std::min(1.0f, actor->getCurrentMoveSpeed() / maximum) : 1.0f;
  float rise = 250.0f;
  if (actor->getActorState() == 9u)
  {
    const SkillInstance* instance = actor->getCurrentSkillInstance();
    // After half a second in a state 9 skill the range aims at full speed, whatever the actor's
    // current speed.
    if (instance != nullptr && instance->getCurrentTime() > 0.5f)
      f = 1.0f;
    const Name32 alias = cooldownAlias(instance);
    // An evade or roll is heard almost at once: from 1 to 650 takes about 0.13 seconds at this
    // rate, against 2.6 at the usual 250.
    if (alias == kEvadeAlias || alias == kRollAlias)
      rise = 5000.0f;
  }
  const CombatGearComponent* gear = m_PlayerCombatGear.getLive();
  const float g = std::clamp(gear != nullptr ? gear->m_FootstepFactor : 1.0f, 0.5f, 1.5f);
  // The fourth power keeps slow movement quiet. With a gear factor of 1, half speed gives 0.0625 *
  // 1500 = 93.75, while full speed gives 1500 and is cut to 650.
  const float target = std::max(1.0f, std::min(650.0f, g * f * f * f * f * 1500.0f));
  // The message holds the range between frames, so it glides towards the target. The min and max
  // below stop it at the target instead of overshooting.
  float& range = m_FootstepMessage->m_Value;
  if (range < target)
    range = std::min(target, range + p_Seconds * rise);
  else if (range > target)
    range = std::max(target, range - p_Seconds * 1500.0f);
}

bool MainGameState::updateSprint(float p_Seconds)
{
  ActorControllerComponent* actor = m_PlayerActorController.getLive();
  ActorControllerComponent::MovementInstanceController* movement = actor != nullptr ? actor->getMovementInstanceController() : nullptr;
  const CombatGearComponent* gear = m_PlayerCombatGear.getLive();
  const bool locked = getLockedTarget() != nullptr;
  // Two things forbid a sprint: a nonzero motion index while a target is locked, and gear that
  // slows the player below half speed.
  bool allowed = !(locked && movement != nullptr && movement->m_LastMotionIndex != 0) &&
                 (gear != nullptr ? gear->m_MovementSpeedFactor : 1.0f) >= 0.5f;
  const float sprintKey = virtualKey(kSprint);
  // Sprinting out of a tracked motion hands the turn back to a quick spring.
  if (!allowed && (m_StateFlags & kStateSprintRequested) != 0u && (m_SprintHoldTime >= 0.3f || sprintKey < 0.5f) && locked &&
      movement != nullptr && actor != nullptr)
  {
    // Clearing the index also keeps the motion test above from forbidding the sprint on the
    // following frames, as long as nothing sets it again.
    movement->m_LastMotionIndex = 0;
    // The spring time jumps to 0.3 and is then animated down to 0.05 within 0.2 seconds, so the
    // turn tightens gradually.
    actor->setTurnSpringSmoothTime(0.3f);
    if (Interpolator* spring = actor->animate(kTurnSpringSmoothTime, 0.05f, 0.2f, 0u))
      spring->setClock(nullptr);
    allowed = true;
  }
  // The hold time does not grow during the cooldown after exhaustion. Neither timer is reset here.
  if (sprintKey > 0.5f)
  {
    if (m_SprintCooldown <= 0.0f)
      m_SprintHoldTime += p_Seconds;
  }
  else
    m_SprintReleaseTime += p_Seconds;

  CharacterStatsComponent* stats = m_PlayerCharacterStats.getLive();
  const float stamina = stats != nullptr ? stats->getStamina() : 0.0f;
  const uint32_t state = actor != nullptr ? actor->getActorState() : 0u;
  const SkillInstance* instance = actor != nullptr ? actor->getCurrentSkillInstance() : nullptr;
  const bool sprintSkill = instance != nullptr && instance->getActivationName() == kSprintSkill;
  // The stick magnitude is the shaped value applyMovement stored last, not the raw key. State 9
  // counts only while the sprint skill itself runs.
  const bool sprinting = (m_StateFlags & kStateSprintRequested) != 0u && allowed && (state == 1u || (state == 9u && sprintSkill)) &&
                         stamina > 0.000001f && m_SprintCooldown <= 0.0f && m_MoveStickMagnitude > 0.65f && !isSprintBlockedByData();
  m_StateFlags = sprinting ? (m_StateFlags | kStateSprinting) : (m_StateFlags & ~kStateSprinting);
  // Running dry drops the request as well, so recovered stamina alone does not resume the sprint;
  // a new request is needed.
  if (stamina < 0.000001f)
    m_StateFlags &= ~kStateSprintRequested;
  // The countdown follows the sprint test and precedes the place where the pause is set, so a new
  // pause of 2 seconds is not shortened in the same call.
  m_SprintCooldown -= p_Seconds;
  if (state == 0u && (m_StateFlags & kStateSprintRequested) != 0u && sprintKey < 0.5f)
    m_StateFlags &= ~kStateSprintRequested;
  if (sprinting && stats != nullptr)
  {
    const float rate = sprintSkill ? 0.3f : 0.15f;
    const float cost = gear != nullptr ? gear->m_SprintStaminaCostFactor : 0.0f;
    const int32_t combined = stats->_getExternalCombinedStamina();
    // The drop is negative, hence the addition below. With no gear cost and a combined stamina of
    // 100 it is 0.15 per second, so a stamina of 0.6 lasts four seconds; the sprint skill doubles
    // the rate. The zero test avoids a division by zero.
    const float drop = combined != 0 ? (cost + 1.0f) * rate * p_Seconds * -100.0f / static_cast<float>(combined) : 0.0f;
    const float next = stamina + drop;
    if (stats->getConsumingStamina())
      stats->setStamina(next);
    // The computed value decides about the pause whether or not it was stored. The sprinting bit
    // stays set for this call, and the pause takes effect on the next one.
    if (next <= 0.0f)
      m_SprintCooldown = 2.0f;
  }
  return (m_StateFlags & kStateSprinting) != 0u;
}

void MainGameState::smoothMoveKeys(float p_Seconds)
{
  // applyMovement reads the smoothed values by index, so this order is fixed: forward, backward,
  // left, right.
  static const uint32_t kKeys[4] = {kMoveForward, kMoveBackward, kMoveLeft, kMoveRight};
  const bool pad = inputDevice() == kDevicePad;
  for (int i = 0; i < 4; ++i)
  {
    const float raw = virtualKey(kKeys[i]);
    // Pad values are taken as they are. Key values are damped, with a velocity per key carried
    // between frames, so a press ramps up instead of jumping to full.
    smoothedMoveKeys[i] = pad ? raw : smoothDamp(smoothedMoveKeys[i], raw, smoothedMoveKeyVelocities[i], 0.075f, p_Seconds);
  }
}

void MainGameState::applyMovement(float p_Seconds)
{
  ActorControllerComponent* actor = m_PlayerActorController.getLive();
  // A target far away is not kept, unless its blueprint says so.
  GameObject* target = getLockedTarget();
  if (m_LockedTargetNode.getLive() != nullptr && target != nullptr && m_Player != nullptr)
  {
    // A target without stats or a blueprint falls under the distance rule. Distances are compared
    // squared, and beyond 3500 units another target is tried before the lock is given up.
    const CharacterStatsComponent* targetStats = target->findComponent<CharacterStatsComponent>();
    const CharacterStatsBlueprint* blueprint = targetStats != nullptr ? targetStats->getCharacterStatsBlueprint() : nullptr;
    const glm::vec3 apart = target->getWorldPosition() - m_Player->getWorldPosition();
    if ((blueprint == nullptr || (blueprint->getBlueprintFlags() & kBlueprintKeepsLockAtAnyDistance) == 0u) &&
        glm::dot(apart, apart) > 3500.0f * 3500.0f)
      switchTargetOrUnlock();
  }

  // Opposite keys cancel out, and forward is negative z. Forward and right fully pressed give (1,
  // 0, -1) with a length of about 1.41, which is normalized further down.
  glm::vec3 d(smoothedMoveKeys[3] - smoothedMoveKeys[2], 0.0f, smoothedMoveKeys[1] - smoothedMoveKeys[0]);
  float m = glm::length(d);
  glm::vec3 last(m_LastMoveInput[0], m_LastMoveInput[1], m_LastMoveInput[2]);
  // Below 0.25 the input counts as released. The last direction above that limit is remembered for
  // the tap handling below.
  if (m >= 0.25f)
  {
    last = d;
    m_MoveInputHoldTime -= p_Seconds;
  }
  else
  {
    d = glm::vec3(0.0f);
    // While the hold time lasts, the remembered direction stands in for the released keys.
    // Clearing it at the end keeps the tap test below from starting another hold without new
    // input.
    if (m_MoveInputHoldTime > 0.0f)
    {
      m_MoveInputHoldTime -= p_Seconds;
      if (m_MoveInputHoldTime > 0.0f)
        d = last;
      else
        last = glm::vec3(0.0f);
    }
    else if (glm::length(last) > 0.05f && m_MoveInputActiveTime < 0.15f && actor != nullptr && actor->isTurning(0.01f))
    {
      // A short tap while the player still turns keeps it going the tapped way a little.
      m_MoveInputHoldTime = 0.15f;
      // A key let go after 0.1 seconds during a turn thus keeps its direction for about 0.15
      // seconds more. The active time read by the test is the one stored by the previous call.
      d = last;
    }
    else
    {
      m_MoveInputHoldTime -= p_Seconds;
      last = glm::vec3(0.0f);
    }
    m = glm::length(d);
  }
  m_LastMoveInput[0] = last.x;
  m_LastMoveInput[1] = last.y;
  m_LastMoveInput[2] = last.z;

  moveDebugFlyCamera(p_Seconds);

  // The magnitude passes through the smooth curve 6m^5 - 15m^4 + 10m^3: 0.25 becomes about 0.10,
  // 0.5 stays 0.5 and 0.6 becomes about 0.68. The thresholds below apply to this shaped value.
  float a = 0.0f;
  if (m > 1.0f)
  {
    d = glm::normalize(d);
    a = 1.0f;
  }
  else
    a = ((6.0f * m - 15.0f) * m + 10.0f) * m * m * m;
  const float on = a > 0.05f ? 1.0f : 0.0f;
  m_MoveInputActiveTime = on > 0.0f ? m_MoveInputActiveTime + p_Seconds : 0.0f;
  float v = a * m_MoveSpeed;
  // Sprinting needs a shaped magnitude above 0.65. Falling to that or below withdraws the request,
  // so easing off the stick ends the sprint.
  if (a > 0.65f)
  {
    if ((m_StateFlags & kStateSprinting) != 0u)
      v = m_SprintSpeed;
    if ((m_StateFlags & kStateSprintRequested) == 0u)
      updateSprintRequest();
  }
  else if ((m_StateFlags & kStateSprintRequested) != 0u)
    m_StateFlags &= ~kStateSprintRequested;
  m_MoveStickMagnitude = a;
  const CombatGearComponent* gear = m_PlayerCombatGear.getLive();
  // The gear factor is applied after the choice between run and sprint speed, so it slows both.
  v *= gear != nullptr ? gear->m_MovementSpeedFactor : 1.0f;

  const GenericDataComponent* data = m_PlayerGenericData.getLive();
  // The cached slot belongs to one data component. It must be dropped when the player's component
  // changes, or the read below would use memory of the old one.
  if (data != m_MoveSpeedModifierData)
  {
    m_MoveSpeedModifierData = data;
    moveSpeedModifierEntry = nullptr;
  }
  if (moveSpeedModifierEntry == nullptr && data != nullptr)
    moveSpeedModifierEntry = const_cast<GenericDataComponent*>(data)->getVariableSlot(kMoveSpeedModifier);
  // The first bytes of the slot are copied as a float without a type check, so the variable has to
  // hold a float. Without a slot the factor keeps its last value.
  if (moveSpeedModifierEntry != nullptr)
    std::memcpy(&m_MoveSpeedFactor, moveSpeedModifierEntry, sizeof(float));
  const float cap = actor != nullptr ? actor->getMaximumSpeedValue() * m_MoveSpeedFactor : 0.0f;
  // Only a factor below 1 limits the speed: with a maximum of 600 and a factor of 0.5 a speed of
  // 450 becomes 300.
  if (m_MoveSpeedFactor < 1.0f && cap > 0.0f)
    v = std::min(v, cap);

  if (a < 0.05f)
    d = glm::vec3(0.0f, d.y, 0.0f);
  if (glm::dot(d, d) > 1.0f)
    d = glm::normalize(d);
  d *= on;

  // In the air no new direction is given, but the input timers, the sprint request and the stick
  // magnitude above have already been brought up to date.
  if (actor == nullptr || actor->getActorState() == 5u)
    return;
  const uint32_t state = actor->getActorState();
  const SkillInstance* instance = actor->getCurrentSkillInstance();
  const Skill* skill = instance != nullptr ? instance->getSkill() : nullptr;
  // The lock has an open start: a skill with a minimum state duration of 0.6 holds the player only
  // between 0.075 and 0.6.
  bool locked = skill != nullptr && skill->getMovementLocked() && instance->getCurrentTime() > 0.075f &&
                instance->getCurrentTime() < skill->getMinSkillStateDuration();
  if ((m_DuckHopBoundToMoveKeys || inputDevice() != kDevicePad) && !locked && instance != nullptr)
  {
    const Name32 variant = instance->getActivationName();
    const bool held = std::find(std::begin(kHeldVariants), std::end(kHeldVariants), variant) != std::end(kHeldVariants) ||
                      cooldownAlias(instance) == kBlockAlias ||
                      std::find(std::begin(kHeldVariantsAfterBlock), std::end(kHeldVariantsAfterBlock), variant) !=
                          std::end(kHeldVariantsAfterBlock);
    if (held)
      locked = skill == nullptr || instance->getCurrentTime() < skill->getMinSkillStateDuration() || virtualKey(kAttackBlock) > 0.5f;
  }
  // States 1 to 3 go on even with released keys, so that the actor still receives the zero
  // direction.
  const bool moves = a > 0.000001f || state == 1u || state == 2u || state == 3u || (skill != nullptr && !skill->getMovementLocked());
  if (isPlayerInCutscene() || !moves)
    return;

  // This is the speed handed to the actor. While movement is locked it stays 0, or 1 for the cases
  // below; otherwise the computed speed replaces it.
  float pass = 0.0f;
  if (instance != nullptr && skill != nullptr)
  {
    // A negative limit means the skill has none. In its first 0.1 seconds the skill does not slow
    // the player yet.
    const float limit = skill->getMaxMovementSpeed();
    if (limit >= 0.0f && v > limit && instance->getCurrentTime() > 0.1f)
      v = limit;
    if (instance->getActivationName() == kPassSpeedVariant)
      pass = 1.0f;
    if (skill->getCooldownAlias() == kRollAlias)
    {
      pass = 1.0f;
      float smooth = 0.0f;
      if (instance->m_Target != nullptr && instance->getCurrentTrackingSmoothTime(255u, nullptr, smooth))
      {
        // A running animation, such as the one updateSprint starts, would overwrite the value set
        // next, so it is stopped first.
        actor->stopAnimatingProperty(kTurnSpringSmoothTime);
        actor->setTurnSpringSmoothTime(smooth);
      }
    }
    if (skill->getCooldownAlias() == kSlowAlias)
      v = std::min(v, 100.0f);
  }
  // The walk key replaces the speed worked out so far, caps included. The block limit below still
  // applies to it.
  if (virtualKey(kWalk) > 0.5f)
    v = actor->getSpeedForMoveType(1u);
  const PlayerActionComponent* action = m_PlayerAction.getLive();
  const bool acting = action != nullptr && action->m_InteractionFlag != 0u;
  if (!acting)
  {
    if (isPlayerBlocking())
      v = std::min(v, 150.0f);
    if (!locked)
      pass = v;
    actor->setMoveDirection(d, pass, 0);
    // Blocking on the pad without a target cuts the stance time short. The countdown rests while
    // the block is up, so the stance ends right after its release instead of up to five seconds
    // later.
    if (!(m_DuckHopBoundToMoveKeys || inputDevice() != kDevicePad) && state == 1u && isPlayerBlocking() && target == nullptr &&
        isCombatAnimationHint() && m_SkillStartTimer > 0.015f)
      m_SkillStartTimer = 0.01f;
    if (v > 0.0f)
    {
      Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
      fadeOutFrom098(shapes != nullptr ? shapes->getShapeByName(m_DeathScreenSheetId.getName()) : nullptr, 0.2f);
    }
    if (settingOn(Name32("CameraAutoAdjustPitch")))
      updateSlopeCameraPitch(p_Seconds);
  }
  CameraControllerComponent* camera = m_CameraController.getLive();
  // Camera types 4 and 5 keep their pitch animation. For the other types a running one is stopped
  // whenever this point is reached, even during an interaction.
  if (camera != nullptr && camera->getCameraControllerType() != 4u && camera->getCameraControllerType() != 5u &&
      camera->getGameObject() != nullptr && camera->getGameObject()->isPropertyAnimated(kDesiredPitch))
    camera->getGameObject()->stopAnimatingProperty(kDesiredPitch);
}

void MainGameState::updateDeathScreenFade(float p_Seconds)
{
  // The delay keeps falling below zero, so the fade is requested on every later frame, and the
  // alpha test in the helper keeps it from restarting.
  m_DeathScreenFadeDelay -= p_Seconds;
  if (m_DeathScreenFadeDelay > 0.0f)
    return;
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  fadeOutFrom098(shapes != nullptr ? shapes->getShapeByName(m_DeathScreenSheetId.getName()) : nullptr, 0.5f);
}
} // namespace Vantrel
