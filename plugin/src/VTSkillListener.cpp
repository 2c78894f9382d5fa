// The events of the player's skill instances: attack speed and power at the start, implant
// effects while a skill runs, the aim input, lost targets, the cue of timed skills, the
// rewrite of outgoing messages, the direction hint of charged attacks and the skill's aim
// position.

#include "VTSkillListener.h"

#include "VTCameraNames.h"
#include "VTCombatHelperInternal.h"
#include "VTHintComponents.h"
#include "VTImplantModifierTotals.h"
#include "VTWeaponItemData.h"
#include "VTWorldFrame.h"

#include "TesselCoreAnalogInput.h"
#include "TesselCoreGameState.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreItem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreSoundSystem.h"
#include "TesselFoundationAssert.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace Vantrel
{
using namespace Tessel::Core;
using namespace CombatDetail;

namespace
{
// Carries a skill from start to finish through callbacks that keep most of their state in the
// skill instance and its animation playback. The start settles the speed factor, activation adds
// implant effects and picks the share of root motion, updates drop unlockable targets, write the
// aim and correct that share against the distance still to cover, and the finish takes the implant
// effects off again. Activation and finish walk the same implant table, so both must arrive at the
// same rows. Updates correct only animations that already carry the section-scaling flag.
const Name32 kDashAlias(0xEF1DC8FDu);
const Name32 kCueAlias(0xBDB65B11u);
const Name32 kCueSound(0xB3A8DA72u);
const Name32 kExclusiveImplantSkill(0xCFB9C193u);
const Name32 kDecayCooldownSkills[2] = {Name32(0x0C2D3393u), Name32(0x0C2D3394u)};
const Name32 kRollJumpState("roll_jump");
const Name32 kDashTurnState(0xD2B9ABA5u);
const Name32 kVelocityScaledAliases[2] = {Name32(0xE752645Fu), Name32(0xAEB77E99u)};
// Either bit alone qualifies a skill, because the mask is only compared with zero.
constexpr uint32_t kDistanceAdjustedFlags = 0x100u | 0x4000u;
// Set by scaleSection and required by followTargetDistance: an animation without it keeps its root
// motion untouched during updates.
constexpr uint32_t kSectionScaling = 0x2000u;
constexpr float kMinRootMotionShare = 0.2f;
const Name32 kAttackSpeedMultiplier("AttackSpeedMultiplier");
// Either bit skips the gear speed and the player's own multiplier; the owner's speed buffs are
// still applied afterwards.
constexpr uint32_t kNoGearSpeedFlags = 0x10u | 0x80u;
constexpr uint32_t kStatsStayTargetable = 0x200u;
constexpr uint32_t kChargedAttackHints = 1u << 25;
constexpr uint32_t kHorizontalHintAxis = 1u << 9;
constexpr uint32_t kVerticalHintAxis = 1u << 10;
// The comparison is strict on both sides, so a value of exactly 0.5 or -0.5 still counts as a
// resting stick.
constexpr float kHintThreshold = 0.5f;
const Name32 kHintTop("top");
const Name32 kHintBottom("bottom");
const Name32 kStickResponseMin(0x123B54CEu);
const Name32 kTurnSpringSmoothTime(0x45160C45u);

// The rows of the implant table that a skill of that name matches: the first row is
// exclusive, every other row is tested in turn.
template <typename Visit>
void forEachImplantRow(Name32 p_Skill, Visit p_Visit)
{
  // Activation and finish both go through this walk, so what is added for a skill name is also
  // what is removed for it.
  const auto& rows = VantrelSkillListener::kSkillImplantEffects;
  if (p_Skill == kExclusiveImplantSkill)
  {
    // The loop below starts at index 1, so row 0 is reachable only here. Moving another row to the
    // front would give this skill the wrong effect and leave the moved row unvisited.
    p_Visit(rows[0]);
    return;
  }
  // No break after a match: rows that share a skill name are all visited, in table order.
  for (uint32_t i = 1u; i < std::size(rows); ++i)
  {
    if (rows[i].skill == p_Skill)
      p_Visit(rows[i]);
  }
}

// The aim multiplier the player's data asks for, weighted by the skill; 1 without one.
float attackSpeedMultiplier(const Skill& p_Skill)
{
  GameStateManager* states = GameStateManager::hasInstance() ? GameStateManager::getInstance() : nullptr;
  GameObject* player = getPlayer();
  // Outside a session with the "NextMain" state, or before the player exists, the factor stays
  // neutral so that the caller can multiply without a check.
  if (states == nullptr || states->getGameStateByName(Name32("NextMain")) == nullptr || player == nullptr)
    return 1.0f;
  GenericDataComponent* data = player->findComponent<GenericDataComponent>();
  if (data == nullptr)
    return 1.0f;
  float multiplier = 1.0f;
  if (data->hasVariable(kAttackSpeedMultiplier) && p_Skill.m_CooldownAlias != kDashAlias)
  {
    multiplier = data->getFloatVariable(kAttackSpeedMultiplier);
    BuffManager::calculateAttackSpeedMultiplier(player, multiplier);
    // The weight blends between no change and the full multiplier. With a multiplier of 1.4 and a
    // weight of 0.5 the result is 1 - (1 - 1.4) * 0.5 = 1.2; a weight of 0 gives 1 and a weight of
    // 1 gives 1.4.
    multiplier = 1.0f - (1.0f - multiplier) * p_Skill.m_AttackSpeedWeight;
  }
  return multiplier;
}

// Also asked in adjustToTargetDistance, so that a skill without a target keeps the factor derived
// from its velocity instead of being reset to 1.
bool isVelocityScaled(Name32 p_Alias)
{
  return p_Alias == kVelocityScaledAliases[0] || p_Alias == kVelocityScaledAliases[1];
}

// Scales the root motion of the animation's whole section.
void scaleSection(SkeletalAnimationInstance& p_Animation, float p_Start, float p_End, float p_Factor, uint32_t p_Flags)
{
  p_Animation.m_Playback.sectionStart = p_Start;
  p_Animation.m_Playback.sectionEnd = p_End;
  p_Animation.m_Playback.setRootMotionFactor(p_Factor);
  // Flags are only added, so a second call with fewer flags keeps the extra bits an earlier call
  // set.
  p_Animation.m_Playback.flags |= p_Flags;
}

// The root-motion travel of the section from the start (the whole section when its end is
// not set), in the animation's own units.
float sectionTravel(const AnimationInfo& p_Info, float p_Start)
{
  // Without a positive end the start plays no part, so the travel then stays the same however far
  // the skill has run.
  return p_Info.end > 0.0f ? p_Info.getTotalMovementLength(p_Start, p_Info.end) : p_Info.getTotalMovementLength(p_Info.end);
}

// The position of the target's bone when the name is valid and the target's skeleton has it.
bool boneWorldPosition(const GameObject& p_Target, Name32 p_Bone, glm::vec3& p_Position)
{
  // An invalid name or a target without a skeletal animation leaves p_Position untouched, which is
  // why callers fill it with a fallback first.
  if (!p_Bone.valid())
    return false;
  const auto* skeleton = p_Target.findComponent<SkeletalAnimationComponent>();
  return skeleton != nullptr && skeleton->getBoneWorldPosition(p_Bone, p_Position);
}

// The share of the animation's travel that brings the owner to the distance: at least a fifth
// of it and no more than the reach.
float travelShare(float p_Distance, float p_Full, float p_Reach)
{
  // With a full travel of 300 and a reach of 450, a distance of 30 is raised to 60 and gives 0.2,
  // 150 gives 0.5, and 600 is cut to 450 and gives 1.5. The result can thus exceed 1, and a caller
  // that must not stretch the motion has to clamp it.
  const float travel = p_Distance < kMinRootMotionShare * p_Full ? kMinRootMotionShare * p_Full : std::min(p_Distance, p_Reach);
  // An animation without travel would divide by zero; it gets the neutral share instead.
  return p_Full > 0.0f ? travel / p_Full : 1.0f;
}

// The hint of one axis: the positive or negative name past the threshold, blank in between.
Name32 axisHint(float p_Value, Name32 p_Positive, Name32 p_Negative)
{
  if (p_Value > kHintThreshold)
    return p_Positive;
  return p_Value < -kHintThreshold ? p_Negative : Name32();
}

// Tells the skill selector which way the player steers the charged attack (the neutral hint
// of the weapon while the stick rests), then lets the skill's sequence run its last element
// once on the owner.
void giveChargedAttackHint(SkillInstance& p_Instance, const Skill& p_Skill)
{
  // Called from each player update, so these tests decide when it acts: the skill must be
  // charging, carry the hint flag and have left its charge time window.
  if (p_Instance.m_Charging == 0u || (p_Skill.m_Flags2 & kChargedAttackHints) == 0u || p_Instance.isInsideChargeTimeWindow())
    return;
  TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
  const TimedActionSequenceManager::Sequence* sequence = sequences->getByName(p_Skill.m_TimedActionSequenceName);
  const Name32* last = sequence != nullptr ? sequence->getLastElement() : nullptr;
  if (last == nullptr)
    return;
  if (MainGameState* main = mainState())
  {
    // The stored look input wins while there is one; otherwise both values are overwritten by the
    // live vector.
    float look[2] = {main->m_StoredLookInput[0], main->m_StoredLookInput[1]};
    if (!main->m_HasStoredLookInput)
      main->getLookInputVector(look[0], look[1]);
    const bool horizontal = (p_Instance.m_Flags & kHorizontalHintAxis) != 0u;
    // The horizontal axis takes precedence when both flags are set, so at most one axis is
    // evaluated.
    const bool vertical = !horizontal && (p_Instance.m_Flags & kVerticalHintAxis) != 0u;
    // Stays blank when neither axis flag is set, and then neither a hint nor the neutral one is
    // sent. On the vertical axis the aim is subtracted: a look of 0.3 with an aim of -0.4 gives
    // 0.7 and therefore the top hint.
    Name32 hint;
    if (horizontal)
      hint = axisHint(main->m_AimInput[0] + look[0], kHintRight, kHintLeft);
    else if (vertical)
      hint = axisHint(look[1] - main->m_AimInput[1], kHintTop, kHintBottom);
    if (hint.valid())
    {
      if (ActorControllerComponent* controller = main->m_PlayerActorController.getLive())
        controller->setSkillSelectorHint(hint);
    }
    else if (horizontal || vertical)
    {
      main->setNeutralSkillSelectorHint();
    }
  }
  // Runs even without a main game state, since the hint above and the sequence are independent of
  // each other.
  TimedActionSequenceInstance* run = sequences->_playActionSequence(sequence, p_Instance.getOwner(), 0u);
  if (run != nullptr)
  {
    // Only the last element is executed by hand; cancelling the run right after it keeps the
    // sequence from playing on by itself.
    run->executeElement(last);
    sequences->cancelActionSequence(run);
  }
}

// The weapon data's upper bound of the speed factor; 0 when the hand holds no weapon.
float weaponMaxAttackSpeed(const CombatGearComponent& p_Gear)
{
  ItemType* weapon = p_Gear.getEquippedWeaponItemType(0u);
  if (weapon == nullptr || !weapon->isWeapon())
    return 0.0f;
  ItemTypeAdditionalData* data = weapon->getAdditionalData().getLive();
  // The type name is compared because the static_cast below checks nothing itself; other
  // additional data would be read as weapon data.
  if (data == nullptr || data->getTypeName() != ItemDataWeapon::getStaticTypeName())
    return 0.0f;
  return static_cast<const ItemDataWeapon*>(data)->getDesc().AttackSpeedMax;
}
} // namespace

// Row 0 has to stay the exclusive skill, because forEachImplantRow addresses it by index. A blank
// last name means that the effect starts silently. The walk takes its bound from the array, so it
// follows the table's length.
const VantrelSkillListener::SkillImplantEffect VantrelSkillListener::kSkillImplantEffects[13] = {
    {Name32(0xCFB9C193u), Name32(0xC6B4B7A6u), Name32()},
    {Name32(0x7FE76EB6u), Name32(0x3DBCFD63u), Name32()},
    {Name32(0xFB769BC3u), Name32(0x398A890Fu), Name32(0x48499098u)},
    {Name32(0x2A2CB860u), Name32(0x70096F39u), Name32(0x4CE33803u)},
    {Name32(0x6AF27961u), Name32(0x50D7B1C8u), Name32(0xC760DC2Eu)},
    {Name32(0x1240F7BEu), Name32(0x804DCA97u), Name32(0x20348330u)},
    {Name32(0x1240F7BFu), Name32(0x804DCA98u), Name32(0x20348330u)},
    {Name32(0x1240F7C0u), Name32(0x804DCA99u), Name32(0x20348330u)},
    {Name32(0x62B9723Cu), Name32(0x508D5923u), Name32(0xC760DC2Eu)},
    {Name32(0x62B9723Du), Name32(0x508D5924u), Name32(0xC760DC2Eu)},
    {Name32(0x62B9723Eu), Name32(0x508D5925u), Name32(0xC760DC2Eu)},
    {Name32(0x62B9723Bu), Name32(0x508D5922u), Name32(0xC760DC2Eu)},
    {Name32(0x62B9723Fu), Name32(0x508D5926u), Name32(0xC760DC2Eu)},
};

bool VantrelSkillListener::isPlayerInstance(SkillInstance* p_Instance)
{
  return p_Instance != nullptr && isPlayer(p_Instance->getOwner());
}

bool VantrelSkillListener::onSkillInstanceStarted(SkillInstance* p_Instance)
{
  const Skill& skill = *p_Instance->getSkill();
  const Name32 alias = skill._getCooldownAlias();
  CombatGearComponent* gear = getPlayerCombatGear();

  float speed = 1.0f;
  if (gear != nullptr && (skill.m_Flags & kNoGearSpeedFlags) == 0u)
  {
    // The gear's speed is discarded again for the dash, whose multiplier is 1 as well, so a dash
    // is changed only by the owner's buffs and the weapon's bound below.
    speed *= gear->m_AttackSpeed;
    if (alias == kDashAlias)
      speed = 1.0f;
    speed *= attackSpeedMultiplier(skill);
  }

  float power = p_Instance->m_AttackPowerBonus;
  BuffManager::calculateAdditionalAttackPowerModifier(p_Instance->getOwner(), power);
  BuffManager::calculateAttackSpeedModifier(p_Instance->getOwner(), speed);

  const float maxSpeed = gear != nullptr ? weaponMaxAttackSpeed(*gear) : 0.0f;
  // Buffs are applied before this clamp and cannot lift the speed over the weapon's bound. With a
  // bound of 1.5, 0.8 becomes 1 and 2.0 becomes 1.5. A bound of 0 means that none is known, and
  // the speed then stays as computed.
  if (maxSpeed > 0.0f)
    speed = std::min(std::max(speed, 1.0f), maxSpeed);

  p_Instance->m_AttackPowerBonus += power;
  p_Instance->m_SpeedFactor = speed;
  return true;
}

bool VantrelSkillListener::onSkillInstanceActivated(SkillInstance* p_Instance)
{
  // The instance and its skill are dereferenced without a test, so callers have to pass an
  // instance that has a skill.
  const Skill& skill = *p_Instance->getSkill();
  steerDash(p_Instance);
  if (HardCodedGameplay* scripted = gameplay())
  {
    // The effects added here stay until onSkillInstanceFinished removes them by the same skill
    // name; the sound belongs to the adding only.
    forEachImplantRow(skill.getName(), [scripted](const SkillImplantEffect& p_Row) {
      scripted->addImplantEffect(p_Row.implant);
      if (p_Row.sound.valid())
        SoundSystem::playUISound(p_Row.sound, false);
    });
    if (skill.getName() == kDecayCooldownSkills[0] || skill.getName() == kDecayCooldownSkills[1])
      scripted->setEnergyDecayCooldown(2.0f, true);
  }
  if (SkeletalAnimationInstance* animation = p_Instance->getAnimationInstance())
  {
    // The order matters: this sets the factor for the skill's state or alias, and the distance
    // adjustment may then replace it once a target is known.
    applyRootMotionCase(p_Instance, *animation);
    adjustToTargetDistance(p_Instance, *animation);
  }
  return true;
}

void VantrelSkillListener::steerDash(SkillInstance* p_Instance)
{
  GameObject* owner = p_Instance->getOwner();
  MainGameState* main = mainState();
  if (p_Instance->getSkill()->_getCooldownAlias() != kDashAlias || !isPlayer(owner) || main == nullptr ||
      main->getLockedTarget() == nullptr)
    return;
  // Each axis is the difference of two opposing inputs, so pressing both cancels out. The vertical
  // component stays 0 and the dash remains level.
  const glm::vec3 direction(AnalogInput::getValue(67u) - AnalogInput::getValue(66u), 0.0f,
                            AnalogInput::getValue(65u) - AnalogInput::getValue(64u));
  ActorControllerComponent* controller = owner->findComponent<ActorControllerComponent>();
  // Only a diagonal stick steers; one pushed along an axis keeps the dash's own direction.
  if (controller == nullptr || std::fabs(std::fabs(direction.x) - std::fabs(direction.z)) >= 0.95f)
    return;
  const glm::quat orientation = controller->localMoveDirectionToWorldOrientation(direction);
  SkeletalAnimationInstance* animation = p_Instance->getAnimationInstance();
  // A resting stick passes the diagonal test, since |0 - 0| is below 0.95, while (1, 0) fails it
  // with 1. The squared length catches the resting stick here, before an orientation without a
  // direction is used.
  if (animation != nullptr && glm::dot(direction, direction) >= 1e-12f)
  {
    animation->m_OrientationOverride = orientation;
    animation->m_OrientationOverrideEnabled = 1u;
  }
}

void VantrelSkillListener::applyRootMotionCase(SkillInstance* p_Instance, SkeletalAnimationInstance& p_Animation)
{
  const Name32 alias = p_Instance->getSkill()->_getCooldownAlias();
  // The state is tested before the aliases, so a roll jump gets its own factor even when the skill
  // also has one of the aliases below.
  if (p_Instance->getCurrentStateName() == kRollJumpState)
    scaleSection(p_Animation, 0.0f, 99.0f, 2.53f, kSectionScaling | 0x8000u);
  else if (isVelocityScaled(alias))
  {
    GameObject* owner = p_Instance->getOwner();
    CharacterControllerComponent* character = owner != nullptr ? owner->findComponent<CharacterControllerComponent>() : nullptr;
    const glm::vec3 velocity = character != nullptr ? character->m_Velocity : glm::vec3(0.0f);
    // Vertical speed is left out. A horizontal speed of 0.05 gives a factor of 0.5, and from 0.1
    // on the factor is 1. An owner who stands still, or has no character controller, gets 0 and no
    // root motion.
    const float factor = std::min(10.0f * std::sqrt(velocity.x * velocity.x + velocity.z * velocity.z), 1.0f);
    // Without animation info a default one stands in, so the section bounds can be read either
    // way.
    const AnimationInfo info = p_Animation.m_Info != nullptr ? *p_Animation.m_Info : AnimationInfo{};
    scaleSection(p_Animation, info.start, info.end, factor, kSectionScaling | 0x200000u);
  }
  else if (alias == kDashAlias)
  {
    scaleSection(p_Animation, 0.0f, 99.0f, 0.75f, kSectionScaling);
    p_Animation.setPlaySpeed(1.2f);
    MainGameState* main = mainState();
    // Replaces only the factor of 0.75 set above; the section bounds, the flag and the play speed
    // remain.
    if (p_Instance->getCurrentStateName() == kDashTurnState && main != nullptr && main->m_MoveStickMagnitude < 1e-6f &&
        main->getLockedTarget() == nullptr)
      p_Animation.m_Playback.setRootMotionFactor(0.55f);
  }
}

void VantrelSkillListener::adjustToTargetDistance(SkillInstance* p_Instance, SkeletalAnimationInstance& p_Animation)
{
  const Skill& skill = *p_Instance->getSkill();
  GameObject* owner = p_Instance->getOwner();
  ActorControllerComponent* controller = owner != nullptr ? owner->findComponent<ActorControllerComponent>() : nullptr;
  if ((skill.m_Flags & kDistanceAdjustedFlags) == 0u || p_Animation.m_Info == nullptr || controller == nullptr)
    return;
  const AnimationInfo& info = *p_Animation.m_Info;
  float low = 0.0f;
  float high = 0.0f;
  // Only the upper limit is used below; the lower one is fetched because the call delivers both.
  p_Instance->getCurrentMinMaxDisplacementAdjustment(low, high);
  const float length = sectionTravel(info, info.start);
  const float reach = high * length;
  const float full = length * owner->getScale().x;

  // The target the controller already holds wins. Otherwise two searches with the same reach and
  // angle follow, and the second, which differs only in its third argument, runs only if the first
  // finds nothing.
  GameObject* target = controller->getSkillTarget();
  if (target == nullptr)
    target = controller->findClosestTarget(reach, kPi / 4.0f, 0u, 0u, 0u, true, 0u, 0u, 1.0f, 1.0f);
  if (target == nullptr)
    target = controller->findClosestTarget(reach, kPi / 4.0f, 2u, 0u, 0u, true, 0u, 0u, 1.0f, 1.0f);
  if (target == nullptr)
  {
    // Without a target the animation plays its full travel, except for skills whose factor already
    // follows the velocity.
    if (!isVelocityScaled(skill._getCooldownAlias()))
      scaleSection(p_Animation, info.start, info.end, 1.0f, kSectionScaling);
    return;
  }

  float distance = horizontalDistance(target->getWorldPosition(), owner->getWorldPosition());
  // Out of range, the result of applyRootMotionCase stays and the owner isn't turned. With a range
  // of 300 and a limit of 1.5 this holds from a distance of 450 on.
  if (distance >= skill.getTargetRange() * high)
    return;
  float yaw = 0.0f;
  controller->getYawToFace(target, yaw, 0u, true);
  // Brings the angle into -pi to pi so that the turn takes the short way: 4.0 becomes about
  // -2.283, which is passed on as roughly -130.8 degrees.
  while (yaw > kPi)
    yaw -= 2.0f * kPi;
  while (yaw < -kPi)
    yaw += 2.0f * kPi;
  controller->setDesiredYaw(yaw * 57.2958f);
  controller->updateTurnDirection(true);
  // Leaves the wanted gap in front of the target: with a desired distance of 100, 250 becomes 150.
  // A distance at or below the desired one isn't reduced.
  if (distance > skill.getTargetDistanceDesired())
    distance -= skill.getTargetDistanceDesired();
  // Capped at 1, so activation can shorten the animation's travel but not stretch it; the updates
  // have no such cap.
  scaleSection(p_Animation, info.start, info.end, std::min(travelShare(distance, full, reach), 1.0f), kSectionScaling);
}

void VantrelSkillListener::followTargetDistance(SkillInstance* p_Instance, SkeletalAnimationInstance& p_Animation)
{
  const Skill& skill = *p_Instance->getSkill();
  GameObject* target = p_Instance->getTarget();
  // The dash keeps the factor it got at activation, and an animation that was never section-scaled
  // is left alone.
  if (target == nullptr || skill._getCooldownAlias() == kDashAlias || !p_Animation.m_Playback.hasAnimationFlag(kSectionScaling) ||
      p_Animation.m_Info == nullptr)
    return;
  const AnimationInfo& info = *p_Animation.m_Info;
  float low = 0.0f;
  float high = 0.0f;
  p_Instance->getCurrentMinMaxDisplacementAdjustment(low, high);
  GameObject* owner = p_Instance->getOwner();
  // Once the skill has passed the section start, only the travel still ahead counts, so the share
  // is worked out anew on each update. With 200 left and 100 to cover it is 0.5.
  const float full = sectionTravel(info, std::max(info.start, p_Instance->getCurrentTime())) * owner->getScale().x;
  const float reach = high * full;

  // A locked target is measured to the bone the lock holds.
  glm::vec3 aimed = target->getWorldPosition();
  if (const auto* controller = owner->findComponent<ActorControllerComponent>())
    boneWorldPosition(*target, controller->getLockingReferenceBoneName(), aimed);
  float distance = horizontalDistance(owner->getWorldPosition(), aimed);
  if (distance >= skill.getTargetRange() * high)
  {
    // A target that has moved out of range no longer holds the motion back. A factor of 1 or more
    // is kept as it is.
    if (p_Animation.m_Playback.rootMotionFactor[0] < 1.0f)
      p_Animation.m_Playback.setRootMotionFactor(1.0f);
    return;
  }
  if (distance > skill.getTargetDistanceDesired())
    distance -= skill.getTargetDistanceDesired();
  // Tested after the desired gap has been taken off. With a distance of 130, a gap of 100 and a
  // minimum of 40, the remaining 30 gives a factor of 0, and the owner stops advancing instead of
  // getting the minimum share.
  const bool scaled = distance > skill.m_MinScalingDistance;
  p_Animation.m_Playback.sectionStart = info.start;
  p_Animation.m_Playback.sectionEnd = info.end;
  p_Animation.m_Playback.setRootMotionFactor(scaled ? travelShare(distance, full, reach) : 0.0f);
}

bool VantrelSkillListener::onSkillInstanceFinished(SkillInstance* p_Instance)
{
  if (p_Instance == nullptr || !isPlayer(p_Instance->getOwner()))
    return true;
  GameObject* owner = p_Instance->getOwner();
  // The implant totals the skill's effects changed go back into the player's stats, and the
  // turn eases back to the stick's own response.
  if (gameplay() != nullptr)
    applyImplantModifierTotals(owner->findComponent<CharacterStatsComponent>());
  const Next::InputSystem* input = Globals::inputSystem;
  // The same 0.1 serves as the default of the tweakable and as the value without an input system.
  const float response = input != nullptr ? input->getTweakable(kStickResponseMin, 0.1f) : 0.1f;
  if (Interpolator* turn = owner->animate(kTurnSpringSmoothTime, Tessel::Foundation::NonRTTIAny(response, Name32()), 0.05f, 0u))
    turn->setClock(nullptr);
  HardCodedGameplay* scripted = gameplay();
  if (scripted == nullptr)
    return true;
  // Mirrors the walk at activation. Changing the name used in one place without the other would
  // leave implant effects active after the skill.
  forEachImplantRow(p_Instance->getSkillName(),
                    [scripted](const SkillImplantEffect& p_Row) { scripted->removeImplantEffect(p_Row.implant); });
  return true;
}

CameraControllerComponent* VantrelSkillListener::getThirdPersonCameraController()
{
  // The weak pointer is looked up again once its object is gone, for example after a level change.
  // A failed lookup isn't remembered, so the next call tries again.
  if (!m_ThirdPersonCameraController.isValid())
  {
    Level* level = LevelManager::getInstance()->getMainLevel();
    GameObject* camera = level != nullptr ? level->getByName(kThirdPersonCamera) : nullptr;
    m_ThirdPersonCameraController =
        camera != nullptr ? camera->getComponent<CameraControllerComponent>() : WeakPtr<CameraControllerComponent>();
  }
  return m_ThirdPersonCameraController.getLive();
}

bool VantrelSkillListener::computeAimInput(float (&p_Aim)[2])
{
  MainGameState* main = mainState();
  if (main != nullptr && main->getLockedTarget() != nullptr)
  {
    // While a target is locked the aim comes straight from the inputs, and the camera isn't
    // consulted at all.
    p_Aim[0] = AnalogInput::getValue(69u) - AnalogInput::getValue(68u);
    p_Aim[1] = AnalogInput::getValue(70u) - AnalogInput::getValue(71u);
    return true;
  }
  // Level data without the camera object is reported; the frame's aim is then left as it is
  // instead of being read from a camera that is not there.
  CameraControllerComponent* camera = getThirdPersonCameraController();
  if (!TESSEL_FATAL_ASSERT(camera != nullptr, "WeakPtr does not point to a live object"))
    return false;
  // A pitch of 10 without an offset is the neutral aim. A pitch of 40 gives 30 * -0.0261799, about
  // -0.785; a pitch of -40 gives about 1.309, which the clamp cuts to 0.9.
  const float pitch = (camera->getDesiredPitch() - 10.0f + camera->m_PitchOffset) * -0.0261799f;
  p_Aim[0] = 0.0f;
  p_Aim[1] = std::clamp(pitch, -1.0f, 0.9f);
  return true;
}

bool VantrelSkillListener::onSkillInstanceUpdate(SkillInstance* p_Instance, float p_Seconds)
{
  GameObject* owner = p_Instance->getOwner();
  if (!isPlayer(owner))
    return true;
  const Skill& skill = *p_Instance->getSkill();
  ActorControllerComponent* controller = owner->findComponent<ActorControllerComponent>();

  // A target that can no longer be locked is let go.
  GameObject* target = p_Instance->getTarget();
  CharacterStatsComponent* targetStats = target != nullptr ? target->findComponent<CharacterStatsComponent>() : nullptr;
  // A target without stats is kept, and so is one whose stats carry the stay-targetable flag.
  if (targetStats != nullptr && !targetStats->getLockable() && (targetStats->getFlags() & kStatsStayTargetable) == 0u)
  {
    // Both the instance and the controller let go, before followTargetDistance reads the
    // instance's target further down.
    p_Instance->setTarget(nullptr);
    if (controller != nullptr)
      controller->setClosestTarget(nullptr);
  }

  // Fires in the one step that crosses the cue time: at 0.98 with a step of 0.033 and a cue at 1.0
  // it plays, and the next update starts at 1.013 and no longer qualifies. A cue time of 0
  // disables it.
  if (skill.m_CooldownAlias == kCueAlias && skill.m_CueTime > 1e-6f && p_Instance->getCurrentTime() < skill.m_CueTime &&
      p_Instance->getCurrentTime() + p_Seconds >= skill.m_CueTime)
    SoundSystem::playUISound(kCueSound, false);

  float aim[2] = {0.0f, 0.0f};
  VantrelAppModule* module = appModule();
  const bool keepAim = module != nullptr && module->getSimplifiedHitZoneDetection() && controller != nullptr &&
                       controller->doesLockedTargetAllowSimplifiedTargetting();
  // The aim is computed even when it is kept, because that call stands first; only the writing is
  // skipped. A failed computation also leaves the last aim in place.
  if (computeAimInput(aim) && !keepAim)
  {
    p_Instance->m_AimInput[0] = aim[0];
    p_Instance->m_AimInput[1] = aim[1];
  }

  if (SkeletalAnimationInstance* animation = p_Instance->getAnimationInstance())
    followTargetDistance(p_Instance, *animation);
  giveChargedAttackHint(*p_Instance, skill);
  return true;
}

bool VantrelSkillListener::onSkillInstanceMessage(SkillInstance* p_Instance, GameMessage* p_Message)
{
  if (p_Instance == nullptr || p_Message == nullptr || !isPlayer(p_Instance->getOwner()) || p_Message->m_TypeByte != 5u)
    return false;
  const glm::vec3& direction = p_Message->getMessageDirection();
  // Both are references into the message, so the assignments below change the message itself. With
  // a pair of zeros, the direction (0, 0.5, 0) sets the first value to 100, and a zero direction
  // changes nothing.
  float& a = p_Message->m_ValuePair[0];
  float& b = p_Message->m_ValuePair[1];
  if (std::fabs(direction.x) > std::fabs(b) || std::fabs(direction.z) > std::fabs(direction.y))
    b = 100.0f;
  else if (std::fabs(direction.y) > 0.0f)
    a = 100.0f;
  // The result is false whether or not the message was rewritten.
  return false;
}

bool VantrelSkillListener::getSkillTargetPosition(SkillInstance* p_Instance, ActorControllerComponent* p_Controller,
                                                  GameObject* p_Target, glm::vec3& p_Position)
{
  if (p_Instance == nullptr || p_Controller == nullptr || p_Target == nullptr)
    return false;
  p_Position = p_Target->getWorldPosition();
  // Only the look-at target is aimed at by bone; for others the object's position is the final
  // answer.
  if (p_Target != p_Controller->getLookAtTarget())
    return true;
  // The lookup works on a copy, so a bone that isn't found cannot disturb the position already
  // stored.
  glm::vec3 bone = p_Position;
  if (p_Controller->getLookAtBoneName().valid() && boneWorldPosition(*p_Target, p_Controller->getLookAtBoneName(), bone))
    p_Position = bone;
  return true;
}

bool VantrelSkillListener::acceptsSkillTarget(GameObject* p_Target)
{
  NextMainGameState* next = nextState();
  // The null test matters: without it a null target would match while no finisher target is set.
  return p_Target != nullptr && next != nullptr && next->getFinisherTarget() == p_Target;
}

bool VantrelSkillListener::isGuardAgainstFlaggedTarget(SkillInstance* p_Instance)
{
  return p_Instance != nullptr && CombatHelper::isBlockingSkill(p_Instance) && p_Instance->getTarget() != nullptr &&
         CombatHelper::hasPrimaryBlueprintFlag(p_Instance->getTarget());
}

bool VantrelSkillListener::pickSkillTarget(ActorControllerComponent* p_Controller, void* p_Unused1, void* p_Unused2,
                                           GameObject*& p_Target)
{
  // On false p_Target keeps the caller's value, so the result has to be checked before it is read.
  if (p_Controller == nullptr || p_Controller->getSkillTarget() == nullptr)
    return false;
  p_Target = p_Controller->getSkillTarget();
  return true;
}
} // namespace Vantrel
