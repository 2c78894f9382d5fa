// The key-driven state's quick item and two status flags of the player: the use of the
// injectable in quick slot 0 with its refusals, whether a character follows the player, and
// the skill selector hint of the equipped weapon's kind of damage.

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreItem.h"
#include "TesselCoreLevel.h"
#include "TesselUI3DShape.h"
#include "VTApplicationModule.h"
#include "VTImplantInstanceData.h"
#include "VTImplantItemData.h"
#include "VTMainGameState.h"

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
const Name32 kEmptySlotText(0xA16694F0u);
const Name32 kNotPossibleText(0x05C9105Cu);
const Name32 kNoInjectionsText(0xEAFC0DB3u);
const Name32 kHealthFullText(0x2AB1D74Eu);
const Name32 kHealingSkills[2] = {Name32(0x404BAFBEu), Name32(0xB1643DCDu)};
const Name32 kInjectedVariable(0x6B8FBDEDu);
const Name32 kFollowedVariable("Followed");
const Name32 kBluntHint("blunt");
const Name32 kSharpHint("sharp");
const Name32 kNoHint("none");
constexpr uint32_t kInjectablesAllowed = 0x4000000u;
constexpr uint32_t kBluntWeapon = 0x400000u;
constexpr uint32_t kSharpWeapon = 0x200000u;
constexpr float kUseRepeatBlock = 0.5f;

void notify(Name32 p_Text)
{
  const Application* application = Application::getInstancePtr();
  VantrelAppModule* module = application != nullptr ? dynamic_cast<VantrelAppModule*>(application->getApplicationModule()) : nullptr;
  if (module != nullptr)
    module->addGenericNotification(Tessel::UI3D::TextComponent::getLocalizedStringFromName(p_Text), Name32(), 5.0f, true, Name32(),
                                   false, 0u, Name32());
}

// A skill counts as healing by its health gain or by one of two names, which also covers skills
// whose gain is not positive.
bool isHealingSkill(const Skill* p_Skill, Name32 p_Name)
{
  return (p_Skill != nullptr && p_Skill->m_HealthGain > 0.0f) || p_Name == kHealingSkills[0] || p_Name == kHealingSkills[1];
}

bool requiresInjections(const ItemType* p_Type)
{
  // The cast gives null for missing data or another kind of item. Such items, and implants that
  // declare no injections, can be used without any left.
  const ItemTypeAdditionalData* data = p_Type != nullptr ? p_Type->getAdditionalData().getLive() : nullptr;
  const ItemDataImplant* implant = dynamic_cast<const ItemDataImplant*>(data);
  return implant != nullptr && implant->getDesc().NumberOfInjections != 0u;
}

// While a hit is being blocked the use cuts the block reaction short.
bool interruptsBlock(const ActorControllerComponent* p_Actor)
{
  if (p_Actor == nullptr || p_Actor->_getAlreadyBlockedFromBeingHit() < 0.5f)
    return false;
  switch (p_Actor->getActorState())
  {
  case 10u:
  case 19u:
  case 25u:
    return true;
  // These states are cut short only near their end: with a duration of 1.2 and 0.7 already
  // blocked, 0.5 remains, which is below 0.55.
  case 15u:
  case 23u:
  case 24u:
    return p_Actor->_getTargetBlockedDuration() - p_Actor->_getAlreadyBlockedFromBeingHit() < 0.55f;
  default:
    return false;
  }
}
} // namespace

bool MainGameState::useQuickItem()
{
  // This test comes before any state is touched, so a press during the cooldown leaves the
  // buffered key and the request flags as they were.
  if (m_ItemUseCooldown > 0.0f)
    return false;
  // The flag is cleared before the attempt and read after it, so at the end it speaks only of this
  // use.
  m_SkillRequestRefused = false;
  m_ItemUseRequested = true;
  // A refusal also empties the key buffer and cancels the retry, so the same press is not tried
  // again. It returns false so that each check can return it directly.
  const auto refuse = [this](Name32 p_Text) {
    if (p_Text.valid())
      notify(p_Text);
    m_BufferedKey.keyCode = 0u;
    m_BufferedKey.virtualKey = 0u;
    m_ItemUseRetryPending = false;
    return false;
  };

  ItemInstance* item = m_CurrentItem.getLive();
  if (item == nullptr)
    return refuse(kEmptySlotText);
  // Missing stats do not refuse the use; only stats that lack the flag do.
  const CharacterStatsComponent* stats = m_PlayerCharacterStats.getLive();
  if (stats != nullptr && (stats->getFlags() & kInjectablesAllowed) == 0u)
    return refuse(kNotPossibleText);

  // The whole group is summed, and the last member with injections left becomes the source. With
  // 0, 2 and 1 left the sum is 3 and the third is drawn from.
  uint32_t injections = 0u;
  WeakPtr<ItemInstanceAdditionalData> drawnFrom;
  for (const Ptr<ItemInstance>& injectable : m_CurrentItemGroup)
  {
    if (!injectable)
      continue;
    WeakPtr<ItemInstanceAdditionalData> data = injectable->getAdditionalData();
    const ItemInstanceDataImplant* implant = dynamic_cast<const ItemInstanceDataImplant*>(data.getLive());
    const uint32_t left = implant != nullptr ? implant->getRemainingInjections() : 0u;
    injections += left;
    if (left > 0u)
      drawnFrom = data;
  }
  if (injections == 0u && requiresInjections(item->getItemType()))
    return refuse(kNoInjectionsText);

  const Name32 skillName = item->getItemType() != nullptr ? item->getItemType()->getItemSkillName() : Name32();
  const Skill* skill = skillName.valid() ? SkillManager::getInstance()->getSkillByName(skillName) : nullptr;
  // Healing is refused at full health, before the skill is activated. Other skills are not held
  // back by health.
  if (skill != nullptr && isHealingSkill(skill, skillName) && stats != nullptr && stats->getHealth() >= 1.0f)
    return refuse(kHealthFullText);
  if (!skillName.valid())
    return false;

  ActorControllerComponent* actor = m_PlayerActorController.getLive();
  Name32 name = skillName;
  Name32 noHint;
  // Only a started skill counts as a use. The last argument lets it cut into a block reaction when
  // interruptsBlock allows that.
  if (activatePlayerSkill(name, noHint, 1.0f, stats != nullptr ? stats->m_InjectionEnergy : 0.0f, 0u, interruptsBlock(actor)) != nullptr)
  {
    // The source is remembered here, but no injection is taken off in this function. The pointer
    // is weak, so it does not keep the data alive.
    m_CurrentImplantData = drawnFrom;
    m_ItemUseCooldown = kUseRepeatBlock;
    if (GenericDataComponent* data = m_PlayerGenericData.getLive())
    {
      // The variable is only updated where the player's data already has it, never added.
      if (data->hasVariable(kInjectedVariable))
        data->setVariable(kInjectedVariable, Tessel::Foundation::NonRTTIAny(true, Name32("Bool")));
    }
    m_BufferedKey.keyCode = 0u;
    m_BufferedKey.virtualKey = 0u;
    m_ItemUseRetryPending = false;
    return true;
  }
  // A dodge window about to open takes the use next frame instead of refusing it.
  const SkillInstance* running = actor != nullptr ? actor->getCurrentSkillInstance() : nullptr;
  const Skill* current = running != nullptr ? running->getSkill() : nullptr;
  if (current != nullptr)
  {
    // With a dodge window opening at 0.8 and the skill at 0.5, 0.3 remains and the use is kept for
    // a retry. A window already open, or 0.5 or more away, sets no retry.
    const float untilDodge = current->getDodgeTimeWindow().x - running->getCurrentTime();
    if (untilDodge > 0.0f && untilDodge < 0.5f)
      m_ItemUseRetryPending = true;
  }
  // The player is told only when the use is really lost: not while a retry waits, and not when the
  // refusal flag has been set.
  if (!m_ItemUseRetryPending && !m_SkillRequestRefused)
    notify(kNotPossibleText);
  return false;
}

void MainGameState::updateFollowedFlag()
{
  GenericDataComponent* data = m_PlayerGenericData.getLive();
  Level* level = LevelManager::getInstance()->getMainLevel();
  if (data == nullptr || m_Player == nullptr || level == nullptr)
    return;
  bool followed = false;
  for (CharacterControllerComponent* controller : level->getCharacterControllerArray())
  {
    GameObject* object = controller != nullptr ? controller->getGameObject() : nullptr;
    const ActorControllerComponent* actor = object != nullptr ? object->findComponent<ActorControllerComponent>() : nullptr;
    // Followers are matched by the player's object name, and the first match ends the search.
    if (actor != nullptr && actor->getFollowTargetName() == m_Player->getName())
    {
      followed = true;
      break;
    }
  }
  // The flag is written on each completed pass, so it returns to false once nobody follows.
  data->setVariable(kFollowedVariable, Tessel::Foundation::NonRTTIAny(followed, Name32("Bool")));
}

void MainGameState::restoreSkillSelectorHint()
{
  const CombatGearComponent* gear = m_PlayerCombatGear.getLive();
  const ItemType* weapon = gear != nullptr ? gear->getEquippedWeaponItemType(0u) : nullptr;
  const uint32_t flags = weapon != nullptr ? weapon->getItemFlags() : 0u;
  // Blunt wins when a weapon carries both flags. Without a weapon the flags are 0 and the hint is
  // reset to none.
  const Name32 hint = (flags & kBluntWeapon) != 0u ? kBluntHint : ((flags & kSharpWeapon) != 0u ? kSharpHint : kNoHint);
  if (ActorControllerComponent* actor = m_PlayerActorController.getLive())
    actor->setSkillSelectorHint(hint);
}
} // namespace Vantrel
