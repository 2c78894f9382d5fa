// The security boss's escape skills and lock-on: before a normal attack (and once after its
// trigger skill) it evades backwards or rocket-jumps forwards when a ray finds room, and
// the player's lock moves between its legs, or around its stun parts while it is stunned.

#include "VTBossAIBehaviorSecurity.h"

#include "TesselCoreAIComponent.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCorePhysics.h"
#include "TesselCoreSkillManager.h"

#include <cmath>
#include <limits>

namespace Vantrel
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::AIComponent;
using Tessel::Core::GameObject;
using Tessel::Core::Skill;
using Tessel::Core::SkillInstance;
using Tessel::Foundation::Name32;

namespace
{
// The escape probes: from 300 above the feet, up to 100 physics units, static geometry of
// these groups.
constexpr float kEscapeProbeHeight = 300.0f;
constexpr float kEscapeProbeLength = 100.0f;
constexpr uint32_t kProbeFilter = 0x4001u;
// Direction values that step the stun-part cycle forwards.
constexpr int32_t kForwardDirections[] = {5, 6, 7};

// Room along the ray in world units, measured in the main level's physics scene; the value
// passed in when nothing is hit (or there is no level to measure in).
float roomAlong(const glm::vec3& p_Origin, const glm::vec3& p_Direction, float p_Room)
{
  Tessel::Core::Level* level = Tessel::Core::LevelManager::getInstance()->getMainLevel();
  Tessel::Core::PhysicsScene* scene = level != nullptr ? level->getPxScene(0u) : nullptr;
  if (scene == nullptr)
    return p_Room;
  Tessel::Core::RaycastHit hit;
  bool found = false;
  {
    // The scoped lock covers just the query; the hit is copied into a local, so it can be read
    // after the release.
    Tessel::Core::PhysicsAutoLock lock(0u, false);
    found = scene->raycastStatic(p_Origin, p_Direction, kEscapeProbeLength, &hit, kProbeFilter);
  }
  // The scene answers in physics units, so the distance is divided back into world units to
  // compare with the skills' distances.
  return found ? hit.distance / Tessel::Core::PhysicsScene::kPhysicsUnitsPerWorldUnit : p_Room;
}
} // namespace

// Tries the evade first, so it wins when both skills fit. Without p_RespectFlags neither flag is
// asked and both skills are candidates. Range and cooldown are not tested here; startAttack does
// that with the skill returned.
Skill* BossAIBehaviorSecurity::chooseEscapeSkill(SecurityData* p_Data, bool p_RespectFlags) const
{
  const bool evade = !p_RespectFlags || p_Data->hasSecurityFlag(SecurityFlags::kEvadeAllowed);
  const bool rocketJump = !p_RespectFlags || p_Data->hasSecurityFlag(SecurityFlags::kRocketjumpAllowed);
  GameObject* actor = p_Data->getActorGameObject();
  if ((!evade && !rocketJump) || actor == nullptr)
    return nullptr;
  // The height is added before the scaling and so counts in world units, while kEscapeProbeLength
  // goes to the ray unscaled, in physics units.
  const glm::vec3 origin =
      (actor->getWorldPosition() + glm::vec3(0.0f, kEscapeProbeHeight, 0.0f)) * Tessel::Core::PhysicsScene::kPhysicsUnitsPerWorldUnit;
  const glm::vec3 forward = BossUtil::localAxis(*actor, glm::vec3(0.0f, 0.0f, 1.0f));
  Tessel::Core::SkillManager* skills = Tessel::Core::SkillManager::getInstance();
  // A first probe that hits nothing hands this value back, and the largest float passes any
  // desired distance.
  float room = std::numeric_limits<float>::max();
  if (evade)
  {
    room = roomAlong(origin, -forward, room);
    Skill* skill = skills->getSkillByName(SecurityNames::kEvadeSkill);
    // Only the size of the desired distance counts, not its sign: -500 needs 500 units of room, so
    // a wall at 450 rules the evade out.
    if (skill != nullptr && room >= std::fabs(skill->getTargetDistanceDesired()))
      return skill;
  }
  if (rocketJump)
  {
    room = roomAlong(origin, forward, room);
    Skill* skill = skills->getSkillByName(SecurityNames::kRocketJumpSkill);
    if (skill != nullptr && room >= std::fabs(skill->getTargetDistanceDesired()))
      return skill;
  }
  return nullptr;
}

// Falls back to the base class whenever no escape can be started, so a normal attack is still
// attempted. p_Data itself must not be null, as it is read before the checks.
SkillInstance* BossAIBehaviorSecurity::startAttack(AIComponent* p_Component, Data* p_Data, float p_Seconds)
{
  SecurityData* data = securityData(p_Data);
  GameObject* target = p_Data->getTargetGameObject();
  GameObject* actor = p_Data->getActorGameObject();
  if (data == nullptr || target == nullptr || actor == nullptr)
    return BaseBossAIBehavior::startAttack(p_Component, p_Data, p_Seconds);
  if (Skill* skill = chooseEscapeSkill(data, true))
  {
    const glm::vec3 d = target->getWorldPosition() - actor->getWorldPosition();
    // Height is left out, and squares are compared to save the root: offsets of 300 and 400 give
    // 250000, which lies inside a range of 200 to 800 (40000 to 640000).
    const float d2 = d.x * d.x + d.z * d.z;
    const float max = skill->getTargetDistanceMax();
    const float min = skill->getTargetDistanceMin();
    // A maximum below 0.001 means no upper limit; without this case a skill with a maximum of 0
    // would fit at distance 0 alone.
    const bool inRange = (max * max < 0.000001f || d2 <= max * max) && d2 >= min * min;
    const bool onCooldown =
        Tessel::Core::SkillManager::getInstance()->isOnCooldown(actor->getName(), skill->_getCooldownAlias(), 0u);
    // Just the one chosen skill is tested: if the evade is on cooldown or out of range, the rocket
    // jump is not tried in its place.
    if (inRange && !onCooldown)
      return activateSkillWithoutTarget(p_Component, p_Data, skill, false, 0u);
  }
  return BaseBossAIBehavior::startAttack(p_Component, p_Data, p_Seconds);
}

void BossAIBehaviorSecurity::handleStateAttack(AIComponent* p_Component, Data* p_Data, float p_Seconds, Skill* p_Forced)
{
  ActorControllerComponent* controller = p_Data->getActorController();
  GameObject* target = p_Data->getTargetGameObject();
  // A follow target that is already set is kept. The target is filled in before the base class
  // runs, so it is in place while the state is handled.
  if (target != nullptr && controller != nullptr && controller->getFollowTarget() == nullptr)
    controller->setFollowTarget(target);
  BaseBossAIBehavior::handleStateAttack(p_Component, p_Data, p_Seconds, p_Forced);
}

SkillInstance* BossAIBehaviorSecurity::activateSkillByNameWithoutTarget(AIComponent* p_Component, Data* p_Data, Name32 p_Name,
                                                                        bool p_Interrupt, uint32_t p_Value)
{
  // The last argument is null even when p_Data holds a target. Naming the base class bypasses any
  // override of the method in this class.
  return BaseBossAIBehavior::activateSkillByName(p_Component, p_Data, p_Name, p_Interrupt, p_Value, nullptr);
}

SkillInstance* BossAIBehaviorSecurity::activateSkillWithoutTarget(AIComponent* p_Component, Data* p_Data, Skill* p_Skill,
                                                                  bool p_Interrupt, uint32_t p_Value)
{
  return BaseBossAIBehavior::activateSkill(p_Component, p_Data, p_Skill, p_Interrupt, p_Value, nullptr);
}

GameObject* BossAIBehaviorSecurity::findLegLockTarget(SecurityData* p_Data, Name32 p_ChildName) const
{
  for (uint32_t leg = 0u; leg < SecurityNames::kLegCount; ++leg)
  {
    Tessel::Core::CharacterStatsComponent* stats = p_Data->legStats[leg].getLive();
    GameObject* object = stats != nullptr ? stats->getGameObject() : nullptr;
    if (object != nullptr && object->getNameAsChild() == p_ChildName && stats->getLockable())
      return object;
  }
  return nullptr;
}

GameObject* BossAIBehaviorSecurity::findStunPartLockTarget(SecurityData* p_Data, Name32 p_ChildName) const
{
  GameObject* target = p_Data->getTargetGameObject();
  // The side is measured with the same argument order as handleHitMessage uses for an attacker, so
  // a part can be locked from the sides it can be hit from. Without a target the 0 is not
  // compared: the test below then accepts any side.
  const uint32_t zone =
      target != nullptr ? ActorControllerComponent::getHitZone(target, p_Data->getActorGameObject(), false, nullptr) : 0u;
  for (uint32_t part = 0u; part < SecurityNames::kStunPartCount; ++part)
  {
    Tessel::Core::CharacterStatsComponent* stats = p_Data->stunPartStats[part].getLive();
    GameObject* object = stats != nullptr ? stats->getGameObject() : nullptr;
    if (object == nullptr || object->getNameAsChild() != p_ChildName || !object->getDerivedActive() || !stats->getLockable())
      continue;
    const uint32_t* zones = SecurityNames::stunPartHitZones[part];
    if (target == nullptr || zone == zones[0] || zone == zones[1] || zone == zones[2])
      return object;
  }
  return nullptr;
}

GameObject* BossAIBehaviorSecurity::findNextLockTarget(AIComponent* p_Component, GameObject* p_Current, int32_t p_Direction)
{
  SecurityData* data = p_Component != nullptr ? securityData(p_Component->getAIBehaviorData()) : nullptr;
  if (data == nullptr || p_Current == nullptr)
    return nullptr;
  const Name32 name = p_Current->getNameAsChild();
  // Standing, the direction is ignored, as there is just one other leg to go to; if that leg is
  // not lockable, the result is null.
  if (!data->isInState(eBossState::Stunned))
  {
    if (name == SecurityNames::legChildNames[0])
      return findLegLockTarget(data, SecurityNames::legChildNames[1]);
    if (name == SecurityNames::legChildNames[1])
      return findLegLockTarget(data, SecurityNames::legChildNames[0]);
    return nullptr;
  }
  // The count, one past the last index, stands for "not found"; the loop ends as soon as k differs
  // from it.
  uint32_t k = SecurityNames::kStunPartCount;
  for (uint32_t part = 0u; part < SecurityNames::kStunPartCount && k == SecurityNames::kStunPartCount; ++part)
    if (name == SecurityNames::stunPartChildNames[part])
      k = part;
  if (k == SecurityNames::kStunPartCount)
    return nullptr;
  bool forwards = false;
  for (int32_t direction : kForwardDirections)
    forwards = forwards || direction == p_Direction;
  // The last step comes back to the starting part, so the current part can be returned when no
  // other qualifies.
  for (uint32_t step = 0u; step < SecurityNames::kStunPartCount; ++step)
  {
    // Adding the count minus one steps back without the unsigned index dropping below zero: with 4
    // parts, 0 becomes 3 and 2 becomes 1.
    k = forwards ? (k + 1u) % SecurityNames::kStunPartCount
                 : (k + SecurityNames::kStunPartCount - 1u) % SecurityNames::kStunPartCount;
    if (GameObject* found = findStunPartLockTarget(data, SecurityNames::stunPartChildNames[k]))
      return found;
  }
  return nullptr;
}
} // namespace Vantrel
