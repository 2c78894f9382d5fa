// Skill choice and activation: resolving skill entries, the movement-space test, choosing
// a skill with its range, aim, line-of-sight and repetition tests, combo continuation and
// the weighted choice of a defensive skill.

#include "VTSkillBasedAIBehavior.h"

#include "TesselCoreLog.h"
#include "TesselCoreModelComponent.h"
#include "TesselCorePhysics.h"
#include "TesselCoreSkillManager.h"
#include "TesselMath2Util.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace Vantrel
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::AIComponent;
using Tessel::Core::GameObject;
using Tessel::Core::Skill;
using Tessel::Core::SkillManager;
using Tessel::Foundation::Name32;

namespace
{
// One bit per table row, wrapping after 32: mask 0x5 allows rows 0 and 2, and also 32 and 34. The
// modulo keeps the shift below the width of the type, where a larger shift would be undefined.
bool isRowAllowed(uint32_t p_Mask, uint32_t p_Row)
{
  return (p_Mask & (1u << (p_Row % 32u))) != 0u;
}

// Applies the full orientation without negating, so here +z is forward, the opposite sign to the
// local move directions used for tracking.
glm::vec3 actorAxis(const GameObject& p_Actor, const glm::vec3& p_Local)
{
  return p_Actor.getWorldOrientation() * p_Local;
}

// The skill's range test against the squared distance R.
bool isInRange(const Skill& p_Skill, float p_SquaredDistance)
{
  // Both limits are squared to match the argument, which spares a square root. A maximum of about
  // zero means no upper limit, and both ends are inclusive. With limits 100 and 300, a squared
  // distance of 40000 passes and 100000 does not.
  const float max = p_Skill.getTargetDistanceMax() * p_Skill.getTargetDistanceMax();
  const float min = p_Skill.getTargetDistanceMin() * p_Skill.getTargetDistanceMin();
  return (max < 1e-6f || max >= p_SquaredDistance) && min <= p_SquaredDistance;
}

// The angle between the actor's forward axis turned by minus the aim offset and a
// horizontal direction.
float aimAngle(const GameObject& p_Actor, const Skill& p_Skill, glm::vec3 p_Direction)
{
  // The angle is in radians, as glm::angleAxis expects, and has no sign, so a cone compared with
  // it reaches equally far to both sides of the offset axis.
  const glm::quat turn = glm::angleAxis(-p_Skill.m_AimOffsetAngle, glm::vec3(0.0f, 1.0f, 0.0f));
  const glm::vec3 forward = turn * actorAxis(p_Actor, glm::vec3(0.0f, 0.0f, 1.0f));
  // Rounding can push the dot product just past 1, where acos returns NaN. Every "angle > cone"
  // test would then be false and the skill would pass, hence the clamp.
  return std::acos(std::clamp(glm::dot(forward, p_Direction), -1.0f, 1.0f));
}
// The name as the actor's skill selector resolves it; blank without a selector.
Name32 resolveThroughSelector(const ActorControllerComponent* p_Controller, Name32 p_Name)
{
  const Tessel::Core::SkillSelector* selector = p_Controller != nullptr ? p_Controller->getSkillSelector() : nullptr;
  // A non-null selector implies a non-null controller, which is why the controller is dereferenced
  // without a test of its own.
  return selector != nullptr ? selector->getSkillName(p_Name, p_Controller->getSkillSelectorHint()) : Name32::Blank;
}
} // namespace

// ---------------------------------------------------------------------------------------
// Entries.

void SkillBasedAIBehavior::updateSkillEntry(AIBehaviorSkillEntry* p_Entry, SkillBasedAIBehaviorData* p_Data)
{
  // Entries with no valid name are left alone. This includes those blanked further down, so an
  // unknown skill is reported once and not on each update.
  if (p_Entry == nullptr || !p_Entry->SkillName.valid())
    return;
  // The cached pointer is kept while its name equals the entry's. An entry resolved through the
  // selector to a skill of another name does not match, so it is resolved again on each call and
  // follows the selector.
  if (p_Entry->skill != nullptr && p_Entry->skill->getName() == p_Entry->SkillName)
    return;
  Skill* skill = SkillManager::getInstance()->getSkillByName(p_Entry->SkillName);
  const ActorControllerComponent* controller = p_Data != nullptr ? p_Data->actorController.getLive() : nullptr;
  if (skill == nullptr && controller != nullptr && controller->getSkillSelector() != nullptr)
  {
    // A generic name that the actor's selector turns into one of its own skills.
    const Name32 resolved = resolveThroughSelector(controller, p_Entry->SkillName);
    // Only the pointer is set; SkillName keeps the generic name, which the searches below resolve
    // again when they need it.
    if (Skill* selected = SkillManager::getInstance()->getSkillByName(resolved))
    {
      p_Entry->skill = selected;
      return;
    }
  }
  // A generic name also ends up here if p_Data is null or its controller has no selector, and is
  // then blanked for good. Entries with such names must be updated with the data of an actor that
  // can resolve them.
  if (skill == nullptr)
  {
    Tessel::Core::LogManager::getDefaultLog()->logMessage(
        "plugin/src/VTSkillBasedAIBehavior", "Vantrel::SkillBasedAIBehavior::updateSkillEntry", 1927, 2,
        "The '" + p_Entry->SkillName.getString() + "' skill is not registered in the SkillManager, but has been " +
            "entered in the '" + getName().getString() + "' AI Behavior.");
    // Cleared only after the message has used it. A blank name takes the row out of the defensive
    // draw and of the resolving pass in selectSkillEntryByName.
    p_Entry->SkillName = Name32::Blank;
  }
  p_Entry->skill = skill;
}

// Refreshes the cached skill pointers of both tables. tryActivateComboSkill depends on them, since
// it finds the defensive row of the running skill by comparing pointers.
void SkillBasedAIBehavior::updateSkillEntries(SkillBasedAIBehaviorData* p_Data)
{
  for (uint32_t i = 0u; i < SkillEntry.getElementsCount(); ++i)
    updateSkillEntry(static_cast<AIBehaviorSkillEntry*>(SkillEntry.getElement(i)), p_Data);
  for (uint32_t i = 0u; i < DefensiveSkillEntry.getElementsCount(); ++i)
    updateSkillEntry(static_cast<AIBehaviorSkillEntry*>(DefensiveSkillEntry.getElement(i)), p_Data);
}

// Without actor data no row is masked out and no name is resolved, so this finds literal names
// only.
int32_t SkillBasedAIBehavior::findSkillEntryIndex(Name32 p_SkillName) const
{
  return findSkillEntryIndex(p_SkillName, nullptr);
}

// Searches twice: first for a row holding the name itself, then for a row whose generic name the
// selector turns into it. A literal match therefore wins even if it stands further down. The
// result is -1 when neither pass finds an allowed row.
int32_t SkillBasedAIBehavior::findSkillEntryIndex(Name32 p_SkillName, const SkillBasedAIBehaviorData* p_Data) const
{
  const uint32_t allowed = p_Data != nullptr ? p_Data->AllowedSkills : 0xFFFFFFFFu;
  for (uint32_t i = 0u; i < SkillEntry.getElementsCount(); ++i)
  {
    const auto* entry = static_cast<const AIBehaviorSkillEntry*>(SkillEntry.getElement(i));
    if (entry->SkillName == p_SkillName && isRowAllowed(allowed, i))
      return static_cast<int32_t>(i);
  }
  const ActorControllerComponent* controller = p_Data != nullptr ? p_Data->actorController.getLive() : nullptr;
  if (controller == nullptr || controller->getSkillSelector() == nullptr)
    return -1;
  for (uint32_t i = 0u; i < SkillEntry.getElementsCount(); ++i)
  {
    const auto* entry = static_cast<const AIBehaviorSkillEntry*>(SkillEntry.getElement(i));
    // Needed because currentSkillEntryName can hold the actor's own skill name, as
    // tryActivateComboSkill stores it, while the row holds only the generic one.
    if (isRowAllowed(allowed, i) && resolveThroughSelector(controller, entry->SkillName) == p_SkillName)
      return static_cast<int32_t>(i);
  }
  return -1;
}

// Matches literal names only and looks at neither the allowed mask nor the selector. The result
// points at the table's own entry, so changes made through it affect the behavior itself.
AIBehaviorSkillEntry* SkillBasedAIBehavior::selectSkillEntryByName(Name32 p_SkillName) const
{
  for (uint32_t i = 0u; i < SkillEntry.getElementsCount(); ++i)
  {
    auto* entry = static_cast<AIBehaviorSkillEntry*>(SkillEntry.getElement(i));
    if (entry->SkillName == p_SkillName)
      return entry;
  }
  return nullptr;
}

void SkillBasedAIBehavior::selectSkillEntryByName(Name32 p_SkillName, SkillBasedAIBehaviorData* p_Data, bool p_OnlyAllowed) const
{
  // Cleared first, so a failed search leaves a blank name and not the previous choice.
  p_Data->currentSkillEntryName = Name32::Blank;
  for (uint32_t i = 0u; i < SkillEntry.getElementsCount(); ++i)
  {
    const auto* entry = static_cast<const AIBehaviorSkillEntry*>(SkillEntry.getElement(i));
    if (p_OnlyAllowed && !isRowAllowed(p_Data->AllowedSkills, i))
      continue;
    if (entry->SkillName == p_SkillName)
    {
      p_Data->currentSkillEntryName = p_SkillName;
      return;
    }
  }
  const ActorControllerComponent* controller = p_Data->actorController.getLive();
  if (controller == nullptr || controller->getSkillSelector() == nullptr)
    return;
  for (uint32_t i = 0u; i < SkillEntry.getElementsCount(); ++i)
  {
    const auto* entry = static_cast<const AIBehaviorSkillEntry*>(SkillEntry.getElement(i));
    // Blank rows are skipped here, since resolving a blank name could not identify a row.
    if ((p_OnlyAllowed && !isRowAllowed(p_Data->AllowedSkills, i)) || !entry->SkillName.valid())
      continue;
    if (resolveThroughSelector(controller, entry->SkillName) == p_SkillName)
    {
      // Stores the name searched for, not the generic name in the row. Finding the row again later
      // takes the findSkillEntryIndex overload with p_Data, which can resolve it.
      p_Data->currentSkillEntryName = p_SkillName;
      return;
    }
  }
}

Name32 SkillBasedAIBehavior::getSkillEntryName(uint32_t p_Index) const
{
  const auto* entry = static_cast<const AIBehaviorSkillEntry*>(SkillEntry.getElement(p_Index));
  return entry != nullptr ? entry->SkillName : Name32::Blank;
}

Name32 SkillBasedAIBehavior::getDefensiveSkillEntryName(uint32_t p_Index) const
{
  const auto* entry = static_cast<const AIBehaviorSkillEntry*>(DefensiveSkillEntry.getElement(p_Index));
  return entry != nullptr ? entry->SkillName : Name32::Blank;
}

// Compares literal names only, without the allowed mask or the selector, and returns -1 when there
// is no match.
int32_t SkillBasedAIBehavior::findDefensiveSkillEntryIndex(Name32 p_SkillName) const
{
  for (uint32_t i = 0u; i < DefensiveSkillEntry.getElementsCount(); ++i)
  {
    if (static_cast<const AIBehaviorSkillEntry*>(DefensiveSkillEntry.getElement(i))->SkillName == p_SkillName)
      return static_cast<int32_t>(i);
  }
  return -1;
}

// ---------------------------------------------------------------------------------------
// Usability and the movement-space test.

bool SkillBasedAIBehavior::isSkillEntryUsable(SkillBasedAIBehaviorData* p_Data, Skill* p_Skill)
{
  // This judges only the space a skill needs to move; cooldown, range, aim and sight are left to
  // the callers. A null skill is never usable, so a failed lookup can be passed straight in.
  if (p_Data == nullptr || p_Skill == nullptr)
    return false;
  const uint8_t mode = p_Skill->m_MovementCheckMode;
  // Mode 0 asks for both checks, 3 being obstacle 1 plus floor 2; mode 2 asks for the obstacle
  // check alone. Other modes, a check distance of about zero and an actor without a live
  // controller pass untested. The absolute value lets a negative distance through, which probes
  // the opposite way.
  if ((mode == 0u || mode == 2u) && std::fabs(p_Skill->m_MovementCheckDistance) > 1e-6f && p_Data->actorController.getLive())
    return p_Data->checkSkillMovement(p_Skill, SkillLineOfSightSideOffset, mode == 0u ? 3u : 1u) == 0u;
  return true;
}

// Tests the place the skill would carry the actor to. The result is 0 for free, 1 for an obstacle
// and 2 for a floor that is missing or too far above or below. With no actor, no skill or no
// checks requested there is nothing to test, and the result is 0.
uint32_t SkillBasedAIBehaviorData::checkSkillMovement(Skill* p_Skill, float p_SideWidth, uint32_t p_Checks)
{
  if (p_Checks == 0u)
    return 0u;
  GameObject* actor = getActorGameObject();
  if (actor == nullptr || p_Skill == nullptr)
    return 0u;
  GameObject* target = getTargetGameObject();
  const glm::vec3 position = actor->getWorldPosition();
  glm::vec3 direction;
  uint8_t mode = p_Skill->m_MovementDirection;
  // Mode 0 moves toward the target. Without one it becomes mode 1, which the default case handles
  // as straight ahead, so case 0 can dereference target.
  if (mode == 0u && target == nullptr)
    mode = 1u;
  switch (mode)
  {
  case 0u:
  {
    const glm::vec3 toTarget = target->getWorldPosition() - position;
    const float length = glm::length(toTarget);
    // An actor exactly at the target's position has no direction to normalize; world +z avoids the
    // division by zero.
    direction = length > 0.0f ? toTarget / length : glm::vec3(0.0f, 0.0f, 1.0f);
    break;
  }
  case 2u:
    direction = actorAxis(*actor, glm::vec3(0.0f, 0.0f, -1.0f));
    break;
  case 3u:
    direction = actorAxis(*actor, glm::vec3(1.0f, 0.0f, 0.0f));
    break;
  case 4u:
    direction = actorAxis(*actor, glm::vec3(-1.0f, 0.0f, 0.0f));
    break;
  default:
    direction = actorAxis(*actor, glm::vec3(0.0f, 0.0f, 1.0f));
    break;
  }
  const float distance = p_Skill->m_MovementCheckDistance;
  // The end point is raised by 100 so that the line does not run along the ground. From the
  // origin, facing world +z with a distance of 400, it lies at (0, 100, 400).
  const glm::vec3 probe = position + glm::vec3(0.0f, 100.0f, 0.0f) + direction * distance;

  const uint32_t savedMask = actor->getLineOfSightCheckFlags();
  actor->setLineOfSightCheckFlags(savedMask | 0x18u);
  // The destructor puts the old mask back on every way out below, the early returns included.
  // Without it the added bits would stay on the actor and change its later sight tests.
  struct Restore
  {
    GameObject* actor;
    uint32_t mask;
    ~Restore() { actor->setLineOfSightCheckFlags(mask); }
  } restore{actor, savedMask};

  if ((p_Checks & 1u) != 0u)
  {
    // The horizontal perpendicular to the direction, scaled to the side width: direction (0, 0, 1)
    // and width 30 give (-30, 0, 0). Each outer line shifts its end point and its offset alike, so
    // all three run parallel and together cover the actor's width.
    const glm::vec3 side(-direction.z * p_SideWidth, 0.0f, direction.x * p_SideWidth);
    const glm::vec3 probes[3][2] = {{probe, glm::vec3(0.0f, 100.0f, 0.0f)},
                                    {probe + side, glm::vec3(side.x, 100.0f, side.z)},
                                    {probe - side, glm::vec3(-side.x, 100.0f, -side.z)}};
    // Without a side width the three lines would coincide, so the centre one is enough.
    const int count = p_SideWidth > 1e-6f ? 3 : 1;
    for (int i = 0; i < count; ++i)
    {
      GameObject* hit = nullptr;
      if (actor->canSee(probes[i][0], probes[i][1], &hit))
        continue;
      // Running into the target is what an attack is meant to do, so this counts as free. It also
      // ends the test at once, skipping the remaining lines and the floor check.
      if (hit != nullptr && hit == target)
        return 0u;
      if (hit == nullptr || target != nullptr)
        return 1u;
      break;
    }
  }
  if ((p_Checks & 2u) != 0u)
  {
    // The floor is looked for below the probe and compared with the actor's own height. More than
    // 100 units of difference either way fails, which rules out ledges as well as steps up.
    float floor = position.y;
    if (!Tessel::Core::PhysXHelper::findNearestFloorBelow(probe, floor, 500.0f, 3u, actor) ||
        std::fabs(floor - position.y) > 100.0f)
      return 2u;
  }
  return 0u;
}

// Only skills with the 0x10000 bit ask for a clear line; all others pass without a test. For a
// skill that asks, a missing actor or target means no clear line.
bool SkillBasedAIBehavior::hasClearLineToTarget(Skill* p_Skill, GameObject* p_Actor, GameObject* p_Target) const
{
  if (p_Skill == nullptr || (p_Skill->m_Flags2 & 0x10000u) == 0u)
    return true;
  if (p_Actor == nullptr || p_Target == nullptr)
    return false;
  // A skill aimed from a bone (a gun arm, a head) looks from where that bone stands in the
  // actor's frame; a bone the skeleton lacks is looked for from the body, as without one.
  auto* model = p_Skill->m_AimBoneName.valid() ? p_Actor->findComponent<Tessel::Core::ModelComponent>() : nullptr;
  const Tessel::Core::Skeleton* skeleton = model != nullptr ? model->getSkeleton() : nullptr;
  // A missing bone name, model, skeleton or bone all end as kNoBone, so each of them leads to the
  // line from the body below.
  const uint16_t bone = skeleton != nullptr ? skeleton->getBoneIndex(p_Skill->m_AimBoneName) : Tessel::Core::Skeleton::kNoBone;
  if (bone != Tessel::Core::Skeleton::kNoBone)
  {
    GameObject* hit = nullptr;
    const glm::vec3 aimPoint = p_Target->getWorldPosition() + glm::vec3(0.0f, 150.0f, 0.0f);
    // The line ending on the target itself is no line blocked.
    return p_Actor->canSee(aimPoint, skeleton->getBonePosition(bone), &hit) || hit == p_Target;
  }
  return p_Actor->canSee(p_Target, glm::vec3(0.0f, 150.0f, 0.0f), glm::vec3(0.0f, 100.0f, 0.0f));
}

// ---------------------------------------------------------------------------------------
// Choice.

std::vector<Skill*> SkillBasedAIBehavior::collectCandidates(ActorControllerComponent* p_Controller, Name32 p_SkillName,
                                                            bool p_Shuffle)
{
  // The controller must not be null. Without a selector the list holds at most the skill of that
  // exact name; without shuffling, at most the selector's single choice; with it, the known skills
  // in random order up to the limit. The order matters because chooseSkill takes the first one
  // that passes. The list can be empty.
  SkillManager* skills = SkillManager::getInstance();
  std::vector<Skill*> candidates;
  Tessel::Core::SkillSelector* selector = p_Controller->getSkillSelector();
  if (selector == nullptr)
  {
    if (Skill* skill = skills->getSkillByName(p_SkillName))
      candidates.push_back(skill);
    return candidates;
  }
  const Name32 hint = p_Controller->getSkillSelectorHint();
  if (!p_Shuffle)
  {
    if (Skill* skill = skills->getSkillByName(selector->chooseSkillName(p_SkillName, hint, 1u)))
      candidates.push_back(skill);
    return candidates;
  }
  std::vector<Name32> names = selector->getSkillNames(p_SkillName, hint);
  // When the selector offers nothing for the name, the name itself is tried as a skill.
  if (names.empty())
    names.push_back(p_SkillName);
  for (const Name32& name : names)
  {
    Skill* skill = skills->getSkillByName(name);
    if (skill == nullptr || candidates.size() >= Tessel::Core::SkillSelector::kMaxCandidates)
      continue;
    candidates.push_back(skill);
    // One shuffling pass over the list built so far after each append.
    for (size_t i = 1u; i < candidates.size(); ++i)
    {
      // Each element swaps with one at or before its own place. The pass starts at 1 because a
      // single element has nothing to swap with.
      const auto j = static_cast<size_t>(Tessel::Math2::Util::randomInt(0, static_cast<int32_t>(i)));
      std::swap(candidates[i], candidates[j]);
    }
  }
  return candidates;
}

// Returns the first candidate that passes every test, or null. It starts nothing: it only raises
// repetitionCount and stores nextSkill, and activation is left to the caller.
Skill* SkillBasedAIBehavior::chooseSkill(AIComponent* p_Component, SkillBasedAIBehaviorData* p_Data, Name32 p_SkillName,
                                         bool p_Shuffle)
{
  GameObject* target = p_Data->getTargetGameObject();
  GameObject* actor = p_Data->getActorGameObject();
  ActorControllerComponent* controller = p_Data->actorController.getLive();
  if (target == nullptr || actor == nullptr || controller == nullptr)
    return nullptr;
  const std::vector<Skill*> candidates = collectCandidates(controller, p_SkillName, p_Shuffle);
  const glm::vec3 toTarget = target->getWorldPosition() - actor->getWorldPosition();
  const float squaredDistance = glm::dot(toTarget, toTarget);
  for (Skill* skill : candidates)
  {
    if (skill == nullptr || !isSkillEntryUsable(p_Data, skill))
      continue;
    // The cooldown matters here only for skills with the 0x80000 bit; the others can be chosen
    // while still cooling down.
    if ((skill->m_Flags & 0x80000u) != 0u &&
        SkillManager::getInstance()->isOnCooldown(actor->getName(), skill->getName(), 0u))
      continue;
    // The range holds only while the actor runs a skill (the choice continues it).
    const Tessel::Core::SkillInstance* running = controller->getCurrentSkillInstance();
    if (!isInRange(*skill, squaredDistance) || running == nullptr || running->getSkill() == nullptr)
      continue;
    // A cone of zero or less means the skill needs no aim. With the target straight above or
    // below, the flat direction stays near zero and the angle comes out at about 90 degrees, so
    // narrower cones refuse it.
    if (skill->m_AimConeAngle > 0.0f)
    {
      glm::vec3 flat(toTarget.x, 0.0f, toTarget.z);
      const float length = glm::length(flat);
      if (length > 1e-8f)
        flat /= length;
      if (aimAngle(*actor, *skill, flat) > skill->m_AimConeAngle)
        continue;
    }
    if (!hasClearLineToTarget(skill, actor, target))
      continue;
    // Counted before the limit is tested. From a count of 0 and a limit of 2, the first two
    // choices pass and the third returns null; a limit of 0 means none. The limit comes from the
    // row of the current entry, not from the candidate, so reaching it ends the whole choice and
    // does not move on to another candidate.
    ++p_Data->repetitionCount;
    const int32_t row = findSkillEntryIndex(p_Data->currentSkillEntryName, p_Data);
    if (row >= 0)
    {
      const auto* entry = static_cast<const AIBehaviorSkillEntry*>(SkillEntry.getElement(static_cast<uint32_t>(row)));
      if (entry->MaxRepetitions != 0u && p_Data->repetitionCount > entry->MaxRepetitions)
        return nullptr;
    }
    p_Data->nextSkill = skill;
    return skill;
  }
  return nullptr;
}

// Lets the running skill flow into the next one. The tests go through time window, range, sight,
// aim and finally chance, and p_Data is changed only after all have passed, so a false result
// leaves it untouched.
bool SkillBasedAIBehavior::tryActivateComboSkill(AIComponent* p_Component, SkillBasedAIBehaviorData* p_Data, Name32 p_NextSkill)
{
  if (!p_NextSkill.valid())
    return false;
  ActorControllerComponent* controller = p_Data->actorController.getLive();
  GameObject* actor = p_Data->getActorGameObject();
  Tessel::Core::SkillInstance* instance = controller != nullptr ? controller->getCurrentSkillInstance() : nullptr;
  Skill* current = instance != nullptr ? instance->getSkill() : nullptr;
  if (current == nullptr || actor == nullptr)
    return false;
  const glm::vec2 window = current->getComboTimeWindow();
  const float time = instance->getCurrentTime();
  // The start is exclusive and the end inclusive: with a window of 0.4 to 0.8, time 0.4 is too
  // early while 0.41 and 0.8 both count. A window starting at 0 never opens.
  if (!(window.x > 0.0f && time > window.x && time <= window.y))
    return false;
  // The selector is tested here because resolveThroughSelector gives a blank name without one,
  // whereas the name asked for may itself be a registered skill.
  const Name32 resolved =
      controller->getSkillSelector() != nullptr ? resolveThroughSelector(controller, p_NextSkill) : p_NextSkill;
  Skill* next = SkillManager::getInstance()->getSkillByName(resolved);
  if (next == nullptr)
    return false;
  GameObject* target = p_Data->getTargetGameObject();
  glm::vec3 toTarget = target != nullptr ? target->getWorldPosition() - actor->getWorldPosition() : glm::vec3(0.0f, 0.0f, 1.0f);
  // Unless height is ignored, a target more than 300 above is pushed out of reach by counting its
  // height tenfold. At 400 up and 300 across the distance becomes about 4011 instead of 500.
  // Targets below the actor are not scaled.
  if (hasFlag(SkillBasedFlags::kIgnoreTargetDistanceY))
    toTarget.y = 0.0f;
  else if (toTarget.y > 300.0f)
    toTarget.y *= 10.0f;
  bool usable = isInRange(*next, glm::dot(toTarget, toTarget));
  // Without a target there is no line to test, so sight is skipped and the range test alone
  // decides.
  if (usable && target != nullptr)
    usable = hasClearLineToTarget(next, actor, target);
  if (!usable)
    return false;
  glm::vec3 flat(toTarget.x, 0.0f, toTarget.z);
  const float length = glm::length(flat);
  if (length > 0.0f)
    flat /= length;
  // A cone of zero passes only an angle of exactly zero here, whereas chooseSkill reads zero as no
  // aim test.
  if (aimAngle(*actor, *next, flat) > next->m_AimConeAngle)
    return false;
  // The combo is certain unless the running skill is found in the defensive table, where the first
  // matching row sets the chance. With 0.3 a draw of 0.5 refuses the combo and 0.2 lets it go on.
  float chance = 1.0f;
  for (uint32_t i = 0u; i < DefensiveSkillEntry.getElementsCount(); ++i)
  {
    const auto* entry = static_cast<const AIBehaviorSkillEntry*>(DefensiveSkillEntry.getElement(i));
    if (entry->skill == current)
    {
      chance = entry->ComboProbability;
      break;
    }
  }
  if (chance < randomUnit())
    return false;
  p_Data->nextSkill = next;
  // Started by the name asked for, so the instance answers to it as well as to the skill it
  // stands for.
  controller->activateSkill(p_NextSkill, true, Name32::Blank, 0u, Name32::Blank, 1.0f, 1.0f, instance->getTarget());
  // This is the resolved name, while the activation used the name asked for. findSkillEntryIndex
  // can still trace it to a generic row through its second pass.
  p_Data->currentSkillEntryName = next->getName();
  return true;
}

// Picks a skill without starting it. A single row is judged directly and its probability ignored;
// several rows are drawn by weight. Null means no defence this time.
Skill* SkillBasedAIBehavior::chooseDefensiveSkill(SkillBasedAIBehaviorData* p_Data)
{
  ActorControllerComponent* controller = p_Data->actorController.getLive();
  if (controller != nullptr && controller->getActorState() == 22u)
    return nullptr;
  GameObject* actor = p_Data->getActorGameObject();
  const Name32 actorName = actor != nullptr ? actor->getName() : Name32::Blank;
  GameObject* target = p_Data->getTargetGameObject();
  float squaredDistance = 0.0f;
  if (target != nullptr && actor != nullptr)
  {
    const glm::vec3 toTarget = target->getWorldPosition() - actor->getWorldPosition();
    squaredDistance = glm::dot(toTarget, toTarget);
  }
  SkillManager* manager = SkillManager::getInstance();
  const uint32_t rows = DefensiveSkillEntry.getElementsCount();
  if (rows == 1u)
  {
    const auto* entry = static_cast<const AIBehaviorSkillEntry*>(DefensiveSkillEntry.getElement(0u));
    Skill* skill = manager->getSkillByName(entry->SkillName);
    if (skill == nullptr || manager->isOnCooldown(actorName, skill->getName(), 0u) || target == nullptr)
      return nullptr;
    const float range = skill->getTargetRange() * skill->getTargetRange();
    // Both sides are squared, and a target exactly at the range still counts.
    if (isSkillEntryUsable(p_Data, skill) && isRowAllowed(p_Data->AllowedDefensiveSkills, 0u) && squaredDistance <= range)
      return skill;
    return nullptr;
  }
  // The sum covers all allowed rows, even those the second loop skips as out of range or
  // unregistered. Their weight then becomes a chance of no skill. With weights 2, 3 and 5 and the
  // second out of range, the sum is 10 but the total ends at 7: a draw of 6 takes the third row, a
  // draw of 8 gives null.
  float sum = 0.0f;
  for (uint32_t i = 0u; i < rows; ++i)
  {
    const auto* entry = static_cast<const AIBehaviorSkillEntry*>(DefensiveSkillEntry.getElement(i));
    if (entry->SkillName.valid() && isRowAllowed(p_Data->AllowedDefensiveSkills, i))
      sum += entry->SkillProbability;
  }
  const float draw = Tessel::Math2::Util::randomFloat(0.0f, sum);
  // Without a target the squared distance is still 0 and would pass the range test of each row, so
  // the choice has to stop here.
  if (target == nullptr)
    return nullptr;
  float total = 0.0f;
  for (uint32_t i = 0u; i < rows; ++i)
  {
    const auto* entry = static_cast<const AIBehaviorSkillEntry*>(DefensiveSkillEntry.getElement(i));
    if (!entry->SkillName.valid() || !isRowAllowed(p_Data->AllowedDefensiveSkills, i))
      continue;
    Skill* skill = manager->getSkillByName(entry->SkillName);
    if (skill == nullptr || squaredDistance > skill->getTargetRange() * skill->getTargetRange())
      continue;
    total += entry->SkillProbability;
    if (draw <= total)
    {
      // A drawn skill on cooldown hands the draw on: the total does not shrink while weights are
      // not negative, so the next row in range is tried. Earlier rows are not revisited.
      if (manager->isOnCooldown(actorName, skill->getName(), 0u))
        continue;
      // Lack of space, unlike a cooldown, ends the choice with null and does not pass the draw on.
      return isSkillEntryUsable(p_Data, skill) ? skill : nullptr;
    }
  }
  return nullptr;
}
} // namespace Vantrel
