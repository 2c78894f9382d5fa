// What the scripted gameplay offers the HUD, the menus, the combat rules and the main game
// states: the energy batteries, level-up progress, the items the core module converts, the
// inventory of a new playthrough, received-item recordings, hit feedback while the player holds
// an object, and the two permissions of the detention centre.

#include "VTHardCodedGameplay.h"

#include "VTApplicationModule.h"
#include "VTGameVariableNames.h"
#include "VTHUD3D.h"
#include "VTLevelNames.h"

#include "TesselCoreApplication.h"
#include "TesselCoreCombat.h"
#include "TesselCoreConversation.h"
#include "TesselCoreItem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreQuest.h"
#include "TesselCoreSkillManager.h"

#include <cmath>
#include <string>

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
// Energy is held in single units: 250 is two full batteries with 50 in the next one.
constexpr int32_t kEnergyPerBattery = 100;
constexpr uint32_t kConvertibleItemFlags = 0x20000000u;
constexpr uint32_t kClearedOnFirstNewGamePlusFlag = 0x8000000u;
constexpr uint32_t kKeptByNewGamePlusFlag = 0x200u;
constexpr uint32_t kRemovedByNewGamePlusFlag = 0x400u;
constexpr uint32_t kRemovalExemptFlag = 0x80000000u;
// Both bits have to be set for the exemption; an item with just one of them can still be removed.
constexpr uint32_t kRemovalExemptPair = 0x400000u | 0x200000u;
// Far more levels than any character table holds; a walk beyond it means the table is broken.
constexpr uint32_t kMaxLevelUpSteps = 10000u;

const Name32 kCrashLevel(0x2D101D29u);
const Name32 kDetentionQuest(0x21C12F93u);
const Name32 kDetentionLesson(0x1145B6E3u);
const Name32 kPlaythroughNumber("PlaythroughNumber");
const Name32 kAlwaysMatchingReaction(0x2FE74FC1u);
const Name32 kMatchedHitSequence(0xD2A58C0Du);
const Name32 kOtherHitSequence(0xE3A96D14u);
const Name32 kMatchedHitSequenceDuringTutorial(0x98625D52u);
const Name32 kOtherHitSequenceDuringTutorial(0xF1E08A4Bu);
// The animation events that carry the cinematic part of a finishing move.
constexpr uint32_t kFinishingSequenceEventBit = 0x800u;

// Without a default log the message is dropped.
void logServices(const char* p_Function, int p_Line, int p_Level, const std::string& p_Text)
{
  if (Log* log = LogManager::getDefaultLog())
    log->logMessage(__FILE__, p_Function, p_Line, p_Level, Tessel::Foundation::String(p_Text.c_str()));
}

std::string nameText(Name32 p_Name)
{
  return p_Name.getString().c_str();
}

Name32 mainLevelName()
{
  return LevelManager::getInstance()->getMainLevelName();
}

// Whether the detention centre's quest has taught what lifts its restrictions.
bool isDetentionLessonDone(const Quest* p_Quest)
{
  // The item is looked for before it is asked about, and a missing quest or item counts as not
  // learned, so the restrictions stay.
  return p_Quest != nullptr && p_Quest->hasChecklistItem(kDetentionLesson) && p_Quest->isDone(kDetentionLesson);
}

ApplicationModule* applicationModule()
{
  Application* application = Application::getInstancePtr();
  return application != nullptr ? application->getApplicationModule() : nullptr;
}
} // namespace

// Whole-number division drops the partly filled battery: with 250 energy this is true for a marker
// of 1 (2 > 1) and false for a marker of 2.
bool HardCodedGameplay::isBatteryCountBelowCharges() const
{
  const CharacterStatsComponent* stats = m_Player.characterStats.getLive();
  return stats != nullptr && stats->getManaAbsolute() / kEnergyPerBattery > m_EnergyMarker;
}

// The part that isBatteryCountBelowCharges drops: 250 energy gives 50, and 300 gives 0.
int32_t HardCodedGameplay::getPartialBatteryEnergy() const
{
  const CharacterStatsComponent* stats = m_Player.characterStats.getLive();
  return stats != nullptr ? stats->getManaAbsolute() % kEnergyPerBattery : 0;
}

void HardCodedGameplay::decrementEnergyMarker()
{
  // The marker stops at 0, but the HUD is told about it in either case.
  if (m_EnergyMarker > 0)
    --m_EnergyMarker;
  if (HUD3D* hud = HUD3D::getInstancePtr())
    hud->showEnergyGainPreview(m_EnergyMarker);
}

void HardCodedGameplay::refillBatteries()
{
  CharacterStatsComponent* stats = m_Player.characterStats.getLive();
  if (stats == nullptr)
    return;
  // Rounds to the nearest battery, unlike the divisions above: 240 gives 2 and 260 gives 3.
  const int32_t batteries = static_cast<int32_t>(std::floor(static_cast<float>(stats->_getExternalCombinedMana()) * 0.01f + 0.5f));
  // Capacity mark, marker and HUD preview all take the same count, so they start out equal after a
  // refill.
  m_BatteryCapacityMark = batteries;
  m_EnergyMarker = batteries;
  if (HUD3D* hud = HUD3D::getInstancePtr())
    hud->showEnergyGainPreview(batteries);
  stats->setMana(1.0f);
}

// Adds proficiency that is still waiting to be counted and returns the cap it was held to, or 0
// when nothing could be added.
float HardCodedGameplay::addPendingWeaponProficiency(uint32_t p_WeaponClass, float p_Amount)
{
  const CharacterStatsComponent* stats = m_Player.characterStats.getLive();
  const CharacterStatsBlueprint* blueprint = stats != nullptr ? stats->getCharacterStatsBlueprint() : nullptr;
  // Has to come before the array is indexed below.
  if (p_WeaponClass >= std::size(m_PendingWeaponProficiency) || blueprint == nullptr)
  {
    logServices("Vantrel::HardCodedGameplay::addPendingWeaponProficiency", __LINE__, 2,
                "No proficiency for weapon class " + std::to_string(p_WeaponClass) + " without the player's blueprint or beyond the classes.");
    return 0.0f;
  }
  // A reference, so both the addition and the cap act on the stored amount itself.
  float& pending = m_PendingWeaponProficiency[p_WeaponClass];
  pending += p_Amount;
  const int32_t level = stats->getCurrentWeaponProficiencyInt(static_cast<uint8_t>(p_WeaponClass));
  // A negative level is read as 0 before the conversion, which would otherwise ask the blueprint
  // for a huge level. With 80 pending, 50 added and a cap of 100, 100 is kept and the other 30 are
  // lost.
  const float cap = static_cast<float>(blueprint->getXPToLevelUpWeapon(static_cast<uint32_t>(std::max(level, 0))));
  if (pending > cap)
    pending = cap;
  return cap;
}

// Walks up the levels, taking off what each one asks, until the rest fits into one level; the
// result is the filled share of that level.
float HardCodedGameplay::getLevelUpProgress(float p_Experience) const
{
  const CharacterStatsComponent* stats = m_Player.characterStats.getLive();
  const CharacterStatsBlueprint* blueprint = stats != nullptr ? stats->getCharacterStatsBlueprint() : nullptr;
  if (blueprint == nullptr)
    return 0.0f;
  uint32_t level = stats->getCharacterLevel() + 1u;
  float required = static_cast<float>(blueprint->getXPToLevelUpCharacter(level));
  // If the next levels ask 100, 150 and 400, then 450 experience leaves 350, then 200, and gives
  // 200 / 400 = 0.5. An exact fit does not move on, so a just-filled level shows as 1 and not as 0
  // of the next.
  for (uint32_t step = 0u; required > 0.0f && p_Experience > required; ++step)
  {
    // Ends the walk with a full bar when the requirements are so small that the experience
    // outlasts the step limit.
    if (step == kMaxLevelUpSteps)
    {
      logServices("Vantrel::HardCodedGameplay::getLevelUpProgress", __LINE__, 1,
                  "The character blueprint " + nameText(blueprint->getName()) + " still asks for level " +
                      std::to_string(level) + " after " + std::to_string(kMaxLevelUpSteps) + " levels.");
      return 1.0f;
    }
    p_Experience -= required;
    ++level;
    required = static_cast<float>(blueprint->getXPToLevelUpCharacter(level));
  }
  // This also keeps the division below from dividing by zero.
  if (required <= 0.0f)
  {
    // A level that asks no experience would be filled by any amount for ever.
    logServices("Vantrel::HardCodedGameplay::getLevelUpProgress", __LINE__, 1,
                "The character blueprint " + nameText(blueprint->getName()) +
                    " asks no experience for level " + std::to_string(level) + ".");
    return 0.0f;
  }
  return p_Experience / required;
}

float HardCodedGameplay::getCurrentLevelUpProgress() const
{
  const CharacterStatsComponent* stats = m_Player.characterStats.getLive();
  return stats != nullptr ? getLevelUpProgress(stats->getCurrentExperience()) : 0.0f;
}

// Adds up quantity times sell value: three items that sell at 40 add 120. To show or pay out the
// sum, read it before removeConvertibleItems takes the items away.
int32_t HardCodedGameplay::getConvertibleItemsValue() const
{
  const InventoryComponent* inventory = m_Player.inventory.getLive();
  if (inventory == nullptr)
    return 0;
  int32_t value = 0;
  for (const Ptr<ItemInstance>& item : inventory->getItemListMatching(kConvertibleItemFlags, 0u))
  {
    const ItemType* type = item->getItemType();
    // The flags must equal this one exactly, so an item that carries a further flag is left out
    // even though it came with the list.
    if (type != nullptr && type->getItemFlags() == kConvertibleItemFlags)
      value += static_cast<int32_t>(item->getQuantity() * type->getSellValue());
  }
  return value;
}

void HardCodedGameplay::removeConvertibleItems()
{
  InventoryComponent* inventory = m_Player.inventory.getLive();
  if (inventory == nullptr)
    return;
  for (const Ptr<ItemInstance>& item : inventory->getItemListMatching(kConvertibleItemFlags, 0u))
  {
    const ItemType* type = item->getItemType();
    // The same test as in getConvertibleItemsValue; the two must stay alike, or items would vanish
    // uncounted or be counted and kept.
    if (type != nullptr && type->getItemFlags() == kConvertibleItemFlags)
      inventory->removeItem(item);
  }
}

// Sorts the items first and removes them afterwards, so nothing leaves the inventory while its
// items are being walked.
void HardCodedGameplay::prepareNewGamePlusInventory()
{
  InventoryComponent* inventory = m_Player.inventory.getLive();
  if (inventory == nullptr)
  {
    logServices("Vantrel::HardCodedGameplay::prepareNewGamePlusInventory", __LINE__, 2,
                "The player has no inventory to carry into the new playthrough.");
    return;
  }
  ItemInstanceList clearedOnFirst;
  std::vector<Name32> removed;
  // Items without a type are left untouched, and the two lists below hold only items that had one.
  for (const Ptr<ItemInstance>& item : ItemInstanceList(inventory->getItems()))
  {
    const ItemType* type = item->getItemType();
    if (type == nullptr)
      continue;
    const uint32_t flags = type->getItemFlags();
    // The first matching branch wins: an item with this flag is neither unequipped nor listed for
    // removal here, not even if it is a weapon.
    if ((flags & kClearedOnFirstNewGamePlusFlag) != 0u)
      clearedOnFirst.push_back(item);
    else if ((type->isWeapon() || type->isArmor()) && (flags & kKeptByNewGamePlusFlag) == 0u)
    {
      // Weapons and armour without the kept flag stay in the inventory but are taken off, in both
      // equip states. Since this branch comes first, their removal flag has no effect; those with
      // the kept flag go on to the removal test.
      item->setEquipped(false);
      item->setLeftEquipped(false);
    }
    else if ((flags & kRemovedByNewGamePlusFlag) != 0u && (flags & kRemovalExemptFlag) == 0u &&
             (flags & kRemovalExemptPair) != kRemovalExemptPair)
      removed.push_back(type->getName());
  }

  const Quest* playthroughs = QuestManager::getInstance()->getByName(kNewGamePlusQuest);
  // Only a playthrough number of exactly 1 clears the first list. Without the quest or its
  // variable those items all stay.
  if (playthroughs != nullptr && playthroughs->hasCustomVariable(kPlaythroughNumber) &&
      playthroughs->getCustomVariable(kPlaythroughNumber) == 1)
  {
    for (const Ptr<ItemInstance>& item : clearedOnFirst)
    {
      const ItemType* type = item->getItemType();
      // The kept flag outranks the clearing flag.
      if ((type->getItemFlags() & kKeptByNewGamePlusFlag) != 0u)
        continue;
      item->setQuantity(0u);
      item->setTotalQuantity(0u);
      inventory->removeItem(type->getName(), 1u, true, -1);
    }
  }

  for (Name32 name : removed)
  {
    // Works by name, so all stacks of a type go, and a name listed twice finds nothing left the
    // second time.
    while (inventory->hasItem(name))
    {
      // A refused removal would leave hasItem true for ever, so the loop gives up on that item.
      if (!inventory->removeItem(name, 1u, true, -1))
        break;
    }
  }
}

// Plays the recording of an item, whose short description names the conversation, and takes the
// new mark off the item if the player holds it. The result is false on every path.
bool HardCodedGameplay::playItemConversation(const ItemType* p_Type)
{
  if (p_Type == nullptr)
    return false;
  // Stops the pending timer first, so that playPendingItemConversation doesn't start a recording
  // again.
  m_ReceivedItemTimer = 0.0f;
  ConversationManager::getInstance()->playConversation(p_Type->getItemDescriptionShort(), 0);
  Application* application = Application::getInstancePtr();
  GameObject* player = application != nullptr ? application->getPlayer(0u) : nullptr;
  InventoryComponent* inventory = player != nullptr ? player->findComponent<InventoryComponent>() : nullptr;
  if (Ptr<ItemInstance> item = inventory != nullptr ? inventory->getItem(p_Type->getName()) : Ptr<ItemInstance>())
    item->setNew(false);
  return false;
}

bool HardCodedGameplay::playPendingItemConversation()
{
  // A timer above zero is what marks a recording as pending. If the stored type can't be found,
  // playItemConversation returns before it resets the timer.
  if (m_ReceivedItemTimer <= 0.0f)
    return false;
  return playItemConversation(ItemTypeManager::getInstance()->getByName(m_ReceivedItemType));
}

// The stored item type stays, but without a running timer playPendingItemConversation ignores it.
void HardCodedGameplay::cancelPendingItemConversation()
{
  if (m_ReceivedItemTimer > 0.0f)
    m_ReceivedItemTimer = 0.0f;
}

void HardCodedGameplay::onPlayerLandedHit()
{
  m_TimeDilationArmed = true;
}

// Picks one of two sequences by how the object is held and whether the hit suits it, then swaps it
// for its tutorial form if tutorial text is showing.
void HardCodedGameplay::playHeldObjectHitFeedback(const SkillMessageReactionData& p_Reaction, bool p_Droppable)
{
  Name32 sequence;
  if (m_HeldObjectInHand || m_HeldObjectOnHead)
  {
    const bool alwaysMatches = p_Reaction.reactionName == kAlwaysMatchingReaction;
    // An object in the hand matches a droppable hit, one on the head a hit that isn't droppable;
    // the one special reaction matches both. If both flags are set, the hand decides.
    const bool matches = m_HeldObjectInHand ? (p_Droppable || alwaysMatches) : (!p_Droppable || alwaysMatches);
    if (mainLevelName() == kDetentionCenter)
      sequence = matches ? kMatchedHitSequence : kOtherHitSequence;
    else
      sequence = matches ? kOtherHitSequence : kMatchedHitSequence;
  }
  else if (m_HeldObjectElsewhere)
    sequence = kOtherHitSequence;
  // Still blank when no held-object flag is set, and then nothing is played.
  if (!sequence.valid())
    return;
  const ApplicationModule* module = applicationModule();
  // Only two names can arrive here, so whatever isn't kOtherHitSequence must be the matched one.
  if (module != nullptr && module->isTutorialTextVisible())
    sequence = sequence == kOtherHitSequence ? kOtherHitSequenceDuringTutorial : kMatchedHitSequenceDuringTutorial;
  TimedActionSequenceManager::getInstance()->playActionSequence(sequence, nullptr, 0u);
}

// The mask is a static member, so the change reaches all skeletal animation components at once.
// Only this one bit is touched, and the member flag records the last setting.
void HardCodedGameplay::setFinishingSequenceEnabled(bool p_Enabled)
{
  if (p_Enabled)
    SkeletalAnimationComponent::ms_AnimationEventFilterMask |= kFinishingSequenceEventBit;
  else
    SkeletalAnimationComponent::ms_AnimationEventFilterMask &= ~kFinishingSequenceEventBit;
  m_FinishingSequenceEnabled = p_Enabled;
}

// The crash level refuses the menu outright, the detention centre until its lesson is done, and
// other levels allow it.
bool HardCodedGameplay::isInGameMenuAllowed() const
{
  const Name32 level = mainLevelName();
  if (level == kCrashLevel)
    return false;
  if (level != kDetentionCenter)
    return true;
  return isDetentionLessonDone(QuestManager::getInstance()->getByName(kDetentionQuest));
}

// Depends on the same lesson as the menu, but the crash level is no exception here.
bool HardCodedGameplay::isEvadeAllowed() const
{
  if (mainLevelName() != kDetentionCenter)
    return true;
  static const ObjectID s_DetentionQuest(kDetentionQuest);
  return isDetentionLessonDone(QuestManager::getInstance()->getObjectByID(s_DetentionQuest));
}

void HardCodedGameplay::getTrackedPassiveSkillTimes(float& p_Duration, float& p_Remaining) const
{
  // Zeroed first, so both results are 0 when none of the tracked skills is running.
  p_Duration = 0.0f;
  p_Remaining = 0.0f;
  for (Name32 skill : kTrackedPassiveSkills)
  {
    if (const SkillInstance* instance = SkillManager::getInstance()->getPassiveSkillInstance(m_Player.player, skill))
    {
      // The loop doesn't stop at a hit, so with several running skills the last one in the table
      // counts. A total of 10 with 4 elapsed gives a remainder of 6.
      p_Duration = instance->getTotalTime();
      p_Remaining = p_Duration - instance->getCurrentTime();
    }
  }
}

// Null without an application, with a module of another type, or once the data component is gone,
// so callers have to test the result. They should ask again rather than keep the pointer, as it
// leads into that component.
GenericDataContainer* HardCodedGameplay::getGameplayDataContainer() const
{
  Application* application = Application::getInstancePtr();
  const auto* module = application != nullptr ? dynamic_cast<const VantrelAppModule*>(application->getApplicationModule()) : nullptr;
  if (module == nullptr)
    return nullptr;
  GenericDataComponent* data = module->getGameplayDataComponent().getLive();
  return data != nullptr ? &data->getDataContainer() : nullptr;
}
} // namespace Vantrel
