// The player's skills: activation with its refusal rules, input queuing near the end of the
// running action, combo continuation, the recovery cool-down and the dive-attack landing.

#include "TesselCoreApplication.h"
#include "TesselCoreCombo.h"
#include "TesselCoreItem.h"
#include "TesselCoreLevel.h"
#include "TesselCorePhysics.h"
#include "TesselCoreSkillManager.h"
#include "TesselFoundationGlobals.h"
#include "VTApplicationModule.h"
#include "VTCombatHelper.h"
#include "VTGameplay.h"
#include "VTImplantInstanceData.h"
#include "VTNextMainGameState.h"
#include "VTWeaponItemData.h"

#include <algorithm>
#include <cstring>

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
const Name32 kSkillsLocked(0x383CFE2Au);
const Name32 kAttacksLocked(0x07F3AFAEu);
const Name32 kEventSkillRefused(0xB3DDBAB1u);
const Name32 kSkillBlockingInteraction(0x8F499A50u);
const Name32 kEventSkillFollowUp(0xD04C52A1u);
const Name32 kBlockSkills[4] = {Name32(0x1268D69Eu), Name32(0xB0825AE5u), Name32(0xC9FD4752u), Name32(0xA32FEFD9u)};
const Name32 kStanceNeutralSkills[8] = {Name32(0xBDB65B11u), Name32(0x69D86724u), Name32(0xE8C312FDu), Name32(0x9C9C14B5u),
                                        Name32(0x57D84802u), Name32(0x404BAFBEu), Name32(0xB1643DCDu), Name32(0xBE9E2120u)};
const Name32 kJumpAttackSkill(0xE752645Fu);
const Name32 kAirAttackSkill(0x60849604u);
const Name32 kDiveAttackSkill(0xAEB77E99u);
const Name32 kGuardSkill(0x748088D8u);
const Name32 kRecoveryCooldown(0x049E7AF6u);
const Name32 kMoveSpeedModifier("MoveSpeedModifier");
// Shared by the restart check in tryActivatePlayerSkill and by checkAttackInputQueuing, so
// changing it moves both.
constexpr float kQueueWindow = 0.35f;
constexpr uint32_t kWeaponFlagBlunt = 0x400000u;
constexpr uint32_t kWeaponFlagSharp = 0x200000u;
constexpr uint32_t kFloorMask = 0x7FFFFFF7u;

template <size_t N>
bool isListed(const Name32 (&p_List)[N], Name32 p_Name)
{
  return std::find(std::begin(p_List), std::end(p_List), p_Name) != std::end(p_List);
}

// An instance's skill name can differ from the name it was activated under, so a match on either
// counts. The instance must not be null.
bool runsSkill(const SkillInstance* p_Instance, Name32 p_Skill)
{
  return p_Instance->_getSkillName() == p_Skill || p_Instance->getActivationName() == p_Skill;
}

// A bool setting of the application module (true without a module, as its defaults are).
bool moduleSetting(const char* p_Property)
{
  Application* application = Application::getInstancePtr();
  ApplicationModule* module = application != nullptr ? application->getApplicationModule() : nullptr;
  // A missing property also counts as true; a present one must hold exactly this text, so a value
  // such as "1" turns the setting off.
  return module == nullptr || !module->hasProperty(Name32(p_Property)) || module->getPropertyValue(Name32(p_Property)) == "true";
}

Name32 mainLevelName()
{
  return LevelManager::getInstance()->getMainLevelName();
}
} // namespace

bool NextMainGameState::areAttacksLocked() const
{
  GenericDataComponent* data = genericData();
  return data != nullptr && data->getIntVariable(kAttacksLocked) != 0;
}

// The variable lock applies to each caller, while the cool-down counts only on request. Its
// remaining time is kept by updateRecoveryCooldown, and a value of zero or below no longer locks.
bool NextMainGameState::isSkillUseLocked(bool p_IncludeCooldown) const
{
  GenericDataComponent* data = genericData();
  if (data != nullptr && data->getIntVariable(kSkillsLocked) != 0)
    return true;
  return p_IncludeCooldown && m_RecoveryCooldownRemaining > 0.0f;
}

// A null skill isn't neutral, so tryActivatePlayerSkill takes the combat stance for it.
bool NextMainGameState::isStanceNeutralSkill(const Skill* p_Skill)
{
  return p_Skill != nullptr && isListed(kStanceNeutralSkills, p_Skill->getName());
}

bool NextMainGameState::isAirAttackSkill(const SkillInstance* p_Instance)
{
  if (p_Instance == nullptr)
    return false;
  const Name32 name = p_Instance->getActivationName();
  return name == kJumpAttackSkill || name == kAirAttackSkill;
}

bool NextMainGameState::hasEnergyForSkill(const Skill* p_Skill) const
{
  CharacterStatsComponent* playerStats = stats();
  // Costs are stored as negative numbers: with -30, 30 energy is enough and 29 is not.
  return p_Skill != nullptr && playerStats != nullptr && playerStats->getManaAbsolute() >= -p_Skill->m_EnergyCost;
}

// Null covers an expired item, an item without implant data and an implant without a skill name,
// so callers can't tell these apart.
Skill* NextMainGameState::getImplantSkill(WeakPtr<ItemInstance> p_Implant) const
{
  ItemInstance* implant = p_Implant.getLive();
  if (implant == nullptr)
    return nullptr;
  auto* data = dynamic_cast<ItemInstanceDataImplant*>(implant->getAdditionalData().getLive());
  const Name32 skill = data != nullptr ? data->getItemSkillName() : Name32();
  return skill.valid() ? SkillManager::getInstance()->getSkillByName(skill) : nullptr;
}

bool NextMainGameState::hasImplantInjections(WeakPtr<ItemInstance> p_Implant) const
{
  ItemInstance* implant = p_Implant.getLive();
  if (implant == nullptr)
    return false;
  auto* data = dynamic_cast<ItemInstanceDataImplant*>(implant->getAdditionalData().getLive());
  return data != nullptr && data->getRemainingInjections() != 0;
}

// State 9 measures the running skill and states from 10 up measure the time left of being blocked
// by a hit; other states give 0.
float NextMainGameState::getRemainingActionTime() const
{
  ActorControllerComponent* controller = actor();
  if (controller == nullptr)
    return 0.0f;
  float remaining = 0.0f;
  const uint32_t state = controller->getActorState();
  if (state == 9u)
  {
    const SkillInstance* running = controller->getCurrentSkillInstance();
    if (running != nullptr && running->getSkill() != nullptr)
    {
      const Skill* skill = running->getSkill();
      // A skill with practically no duration of its own is measured by its minimum state duration
      // instead.
      const float duration = skill->m_Duration > 1e-6f ? skill->m_Duration : skill->getMinSkillStateDuration();
      remaining = duration - running->getCurrentTime();
    }
  }
  else if (state >= 10u)
  {
    remaining = controller->_getTargetBlockedDuration() - controller->_getAlreadyBlockedFromBeingHit();
  }
  // Only the upper end is limited: 2.5 seconds with 0.4 elapsed gives 2.1 and returns 1.0, but an
  // action past its duration gives a negative result.
  return std::min(remaining, 1.0f);
}

// The checks run from general locks to the single skill, and nothing is started until step 6.
// Refusals before that step return null without touching m_SkillInstance, so a reused request
// still holds its earlier value.
SkillInstance* NextMainGameState::tryActivatePlayerSkill(ActionSkillRequest* p_Request)
{
  ActorControllerComponent* controller = actor();
  if (p_Request == nullptr || !TESSEL_FATAL_ASSERT(controller != nullptr, "The player has no actor controller"))
    return nullptr;

  // 1. The skill lock, which special-rules levels let a request skip.
  const bool skipLock = HardCodedGameplay::isSpecialRulesLevel(mainLevelName()) && p_Request->m_IgnoreSkillLock != 0u;
  // In special-rules levels a request with m_IgnoreSkillLock skips this check entirely. Elsewhere
  // the same flag drops only the cool-down, and the lock variable still refuses.
  if (!skipLock && isSkillUseLocked(p_Request->m_IgnoreSkillLock == 0u))
  {
    if (m_PlayerObject != nullptr)
      m_PlayerObject->fireEvent(kEventSkillRefused, nullptr);
    return nullptr;
  }

  // 2. An interaction with a master object that forbids skills.
  if (PlayerActionComponent* action = m_PlayerAction.getLive(); action != nullptr && action->m_InteractionFlag != 0u)
  {
    // The interaction flag alone doesn't refuse; the master object must still be live and carry
    // the blocking interaction as its default.
    InteractionComponent* master = action->getMasterObject().getLive();
    if (master != nullptr && master->getDefaultInteractionName() == kSkillBlockingInteraction)
      return nullptr;
  }

  // 3. Locked attacks leave only the block skills.
  if (!isListed(kBlockSkills, p_Request->m_SkillName) && areAttacksLocked())
    return nullptr;

  // 4. No restart of the running skill before its minimum state duration.
  SkillInstance* current = controller->getCurrentSkillInstance();
  if (current != nullptr && p_Request->m_NoRestartBeforeMinDuration != 0u && runsSkill(current, p_Request->m_SkillName) &&
      !current->hasReachedMinSkillStateDuration())
  {
    const float minimum = current->getSkill() != nullptr ? current->getSkill()->getMinSkillStateDuration() : 0.0f;
    // With a minimum of 0.8, a request at 0.5 has 0.3 left and is queued, while one at 0.4 has 0.4
    // left and is dropped. Either way null is returned, so the caller must read m_Queued to tell
    // them apart.
    if (minimum - current->getCurrentTime() <= kQueueWindow)
      p_Request->m_Queued = 1u;
    return nullptr;
  }

  // 5. The weapon decides the selector hint unless the request names one.
  Name32 hint = p_Request->m_SelectorHint;
  if (!hint.valid())
  {
    CombatGearComponent* gear = m_CombatGear.getLive();
    const ItemType* weapon = gear != nullptr ? gear->getEquippedWeaponItemType(0u) : nullptr;
    const uint32_t flags = weapon != nullptr ? weapon->getItemFlags() : 0u;
    // Blunt wins if a weapon has both flags. No gear or no weapon leaves the flags at zero and
    // gives "none".
    hint = (flags & kWeaponFlagBlunt) != 0u ? Name32("blunt") : (flags & kWeaponFlagSharp) != 0u ? Name32("sharp") : Name32("none");
  }
  controller->setSkillSelectorHint(hint);

  // 6. Activate.
  SkillInstance* started = controller->activateSkill(p_Request->m_SkillName, p_Request->m_ActivationFlag != 0u, Name32(), 0u,
                                                     Name32(), p_Request->m_ActivationValue0, p_Request->m_ActivationValue1, nullptr);
  // Written even when activation fails, because checkAttackInputQueuing queues only requests whose
  // instance is null.
  p_Request->m_SkillInstance = started;
  if (started == nullptr)
    return nullptr;

  // 7. Most skills draw the weapon.
  if (!isStanceNeutralSkill(started->getSkill()))
    setCombatStance(true);

  // 8. A skill that follows a running ground skill tells the animation to carry on.
  if (current != nullptr && !isAirAttackSkill(current))
  {
    // The instance taken before activation decides this, since the controller's current skill may
    // already be the new one.
    if (SkeletalAnimationInstance* animation = started->getAnimationInstance())
      animation->m_FollowUpFlag = 0u;
    if (SkeletalAnimationComponent* animationComponent = skeleton())
      animationComponent->fireEvent(kEventSkillFollowUp, new EventArgs(m_PlayerObject, Name32(), 0u));
  }

  // 9. The weapon's combo entry.
  if (started->m_ComboEntry == nullptr)
    assignWeaponComboEntry(started);

  // 10. The tutorial hint of the skills that teach it.
  const Skill* skill = started->getSkill();
  // Both bits of the player flags must be set, as one alone doesn't count; the instance flag is
  // enough by itself.
  const bool hinted = (skill != nullptr && (skill->m_PlayerFlags & 0x6000000u) == 0x6000000u) || (started->m_InstanceFlags & 0x100u) != 0u;
  SkeletalAnimationComponent* animationComponent = skeleton();
  // A missing animation component doesn't suppress the hint, it only skips the selector test.
  if (hinted && mainLevelName() != Name32("detention_center") &&
      (animationComponent == nullptr || animationComponent->getAnimationSelectorName() != Name32("hero_hand5")))
    TutorialHints::requestHints(0x100u);
  return started;
}

// Meant to follow an activation attempt, as a request that already has an instance is left alone.
// It only ever sets m_Queued and never clears it, so a mark made by tryActivatePlayerSkill
// survives.
void NextMainGameState::checkAttackInputQueuing(ActionSkillRequest* p_Request)
{
  if (p_Request == nullptr || p_Request->m_SkillInstance != nullptr)
    return;
  if (!moduleSetting("InputEventQueueingEnabled"))
    return;
  ActorControllerComponent* controller = actor();
  if (controller == nullptr)
    return;
  bool queue = false;
  const uint32_t state = controller->getActorState();
  if (state == 5u)
  {
    // Both bounds are exclusive: input early in the airborne phase or from 0.6 on isn't queued.
    queue = controller->m_AirborneProgress > 0.3f && controller->m_AirborneProgress < 0.6f;
  }
  else if (state >= 10u && state <= 21u)
  {
    // This range ends at state 21, whereas getRemainingActionTime treats each state from 10 up as
    // blocked.
    queue = controller->_getTargetBlockedDuration() - controller->_getAlreadyBlockedFromBeingHit() <= kQueueWindow;
  }
  else if (state == 9u)
  {
    const SkillInstance* running = controller->getCurrentSkillInstance();
    const Skill* skill = running != nullptr ? running->getSkill() : nullptr;
    // Input during the guard and block skills isn't queued by this branch.
    if (skill != nullptr && skill->getName() != kGuardSkill && skill->getName() != Name32("block"))
    {
      float end = skill->getMinSkillStateDuration();
      // The earlier of minimum duration and combo window start counts, and a start of zero or less
      // means no window. With a minimum of 0.9, a window from 0.6 and 0.3 elapsed, 0.3 is left and
      // the input is queued; without the window 0.6 would be left and it would not.
      if (skill->getComboTimeWindow().x > 0.0f)
        end = std::min(end, skill->getComboTimeWindow().x);
      // A negative custom time selects the default window. Zero is a real setting and queues only
      // once the end is reached.
      const float window = skill->getCustomInputQueuingTime() < 0.0f ? kQueueWindow : skill->getCustomInputQueuingTime();
      queue = end - running->getCurrentTime() <= window;
    }
  }
  if (queue)
    p_Request->m_Queued = 1u;
}

Name32 NextMainGameState::getNextComboSkillName(ActionSkillRequest* p_Request)
{
  const SkillInstance* instance = p_Request != nullptr ? p_Request->m_SkillInstance : nullptr;
  if (instance == nullptr)
    return Name32();
  // A block continues into a combo only shortly after it stopped a hit.
  if (CombatHelper::isBlockingSkill(instance) && m_TimeSinceBlockedHit >= 1.5f)
    return Name32();
  const bool perfect = p_Request->m_PerfectWindowAllowed != 0u;
  // A combo entry set by assignWeaponComboEntry takes full precedence: its answer is returned even
  // if invalid, and the skill's own successors below aren't consulted.
  if (instance->m_ComboEntry != nullptr)
    return instance->m_ComboEntry->getNextSkill(perfect, 0u, p_Request->m_AttackKind, p_Request->m_WeaponItemFlags);
  const Skill* skill = instance->getSkill();
  if (skill == nullptr)
    return Name32();
  switch (p_Request->m_AttackKind)
  {
  case 0u:
    // The perfect successor is optional, so a skill without one continues with its normal
    // successor even inside the perfect window.
    return perfect && skill->getNextSkillInComboDefaultPerfectTimeWindow().valid() ? skill->getNextSkillInComboDefaultPerfectTimeWindow()
                                                                                   : skill->getNextSkillInComboDefault();
  case 1u:
    return perfect && skill->getNextSkillInComboHeavyPerfectTimeWindow().valid() ? skill->getNextSkillInComboHeavyPerfectTimeWindow()
                                                                                 : skill->getNextSkillInComboHeavy();
  default:
    // Attack kinds other than 0 and 1 can continue only through a combo entry.
    return Name32();
  }
}

bool NextMainGameState::assignWeaponComboEntry(SkillInstance* p_Instance)
{
  if (p_Instance == nullptr || p_Instance->getSkill() == nullptr)
    return false;
  CombatGearComponent* gear = m_CombatGear.getLive();
  const ItemType* weapon = gear != nullptr ? gear->getEquippedWeaponItemType(0u) : nullptr;
  ItemTypeAdditionalData* data = weapon != nullptr ? weapon->getAdditionalData().getLive() : nullptr;
  // This type name check is what permits the static_cast below; other item data would be read as
  // the wrong type.
  if (data == nullptr || data->getTypeName() != Name32("ItemDataWeapon"))
    return false;
  const Combo* combo = ComboManager::getInstance()->getByName(static_cast<const ItemDataWeapon*>(data)->getDesc().PossibleCombo);
  if (combo == nullptr)
    return false;
  // The loop must bind by reference, because the address of the element is kept in the instance.
  // The entry stays owned by the combo, and a copy would leave the pointer dangling.
  for (const ComboSkill& entry : combo->m_Skills)
  {
    // The first enabled entry wins if a skill is listed more than once; disabled entries are
    // passed over.
    if (entry.m_SkillName == p_Instance->getSkill()->getName() && entry.m_Enabled != 0u)
    {
      p_Instance->m_ComboEntry = &entry;
      break;
    }
  }
  return false;
}

// Works in two phases: with no time left it looks for a running recovery and takes over its
// remainder, otherwise it counts down. The result can be slightly negative in the call that ends
// the cool-down.
float NextMainGameState::updateRecoveryCooldown(float p_Seconds)
{
  ActorControllerComponent* controller = actor();
  if (!(m_RecoveryCooldownRemaining > 0.0f))
  {
    const SkillInstance* recovery = controller != nullptr ? controller->getSkillInstanceByCooldownAlias(kRecoveryCooldown) : nullptr;
    // A recovery of 3.0 seconds found at 0.5 starts the count at 2.5. The elapsed time of this
    // call isn't subtracted, since the instance's own time is the starting point.
    if (recovery != nullptr && recovery->getSkill() != nullptr)
      m_RecoveryCooldownRemaining = recovery->getSkill()->m_Duration - recovery->getCurrentTime();
    return m_RecoveryCooldownRemaining;
  }
  m_RecoveryCooldownRemaining -= p_Seconds;
  if (m_RecoveryCooldownRemaining > 0.0f)
    return m_RecoveryCooldownRemaining;
  // The recovery has ended: the player moves at full speed again.
  if (m_MoveSpeedModifierEntry == nullptr)
  {
    // The slot is looked up once and kept, so later recoveries skip the search. The variable has
    // to exist already, and without it the speed is left alone.
    if (GenericDataComponent* data = genericData(); data != nullptr && data->hasVariable(kMoveSpeedModifier))
      m_MoveSpeedModifierEntry = data->getVariableSlot(kMoveSpeedModifier);
  }
  if (m_MoveSpeedModifierEntry != nullptr)
  {
    const float full = 1.0f;
    // Copying the bytes keeps the float's bit pattern in the slot. Assigning through an integer
    // pointer, as variable slots are read elsewhere, would store the integer 1 instead.
    std::memcpy(m_MoveSpeedModifierEntry, &full, sizeof(full));
  }
  return m_RecoveryCooldownRemaining;
}

// Nothing here remembers an earlier landing, so the event fires on each call while the skill runs,
// its progress is below 0.35 and a floor is found.
void NextMainGameState::checkDiveAttackLanding()
{
  ActorControllerComponent* controller = actor();
  const SkillInstance* running = controller != nullptr ? controller->getCurrentSkillInstance() : nullptr;
  if (running == nullptr || running->getSkillName() != kDiveAttackSkill || m_PlayerObject == nullptr)
    return;
  const SkeletalAnimationInstance* animation = running->getAnimationInstance();
  // The negated comparison also returns when the progress is not a number.
  if (animation == nullptr || !(animation->getProgress() < 0.35f))
    return;
  float height = 0.0f;
  // Only whether a floor was found matters; the height is required by the call but not used
  // afterwards. The player's object is passed along with the query.
  if (!PhysXHelper::findNearestFloorBelow(m_PlayerObject->getWorldPosition(), height, 200.0f, kFloorMask, m_PlayerObject))
    return;
  if (SkeletalAnimationComponent* animationComponent = skeleton())
    animationComponent->fireEvent(kEventSkillFollowUp, new EventArgs(m_PlayerObject, Name32(), 0u));
}

// The handler only writes a log entry and changes no state. Null arguments are accepted: the
// sender's part stays empty and the name is a default one.
bool NextMainGameState::_onMasterInteractorSet(const EventArgs* p_Args)
{
  const Object* first = p_Args != nullptr ? p_Args->getSender() : nullptr;
  const Name32 second = p_Args != nullptr ? p_Args->getName() : Name32();
  Tessel::Foundation::LogEventStream& stream = Tessel::Foundation::Globals::logStream();
  Tessel::Foundation::LogEntry& entry = stream.createNewLogEntry("Vantrel::NextMainGameState::_onMasterInteractorSet", 14321, 1u);
  entry.text += (first != nullptr ? first->getName().toString() : Tessel::Foundation::String()) + ", " + second.toString();
  stream.postLogEventE();
  return false;
}

} // namespace Vantrel
