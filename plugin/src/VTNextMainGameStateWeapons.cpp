// Weapon swap and gear levels: swapping to the next favourite weapon with its announcement and
// refusals, and the levels of the equipped weapon, the armour and the best usable weapon.

#include "TesselCoreApplication.h"
#include "TesselCoreQuest.h"
#include "TesselCoreSoundSystem.h"
#include "VTApplicationModule.h"
#include "VTCombatHelper.h"
#include "VTGameplay.h"
#include "VTNextMainGameState.h"

#include <cmath>

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
const Name32 kSwapUnlockQuest(0x21C12F93u);
const Name32 kSwapUnlockChecklistItem(0x1145B6E3u);
const Name32 kWeaponSwapSound(0x580E8ADEu);
const Name32 kActionBusyText(0x05C9105Cu);
const Name32 kNoOtherWeaponText(0x86D93679u);
const Name32 kGenericRefusalText(0xAB77CA5Du);
const Name32 kActionRefusedSound(0xC152C7A5u);
// These masks are passed to the inventory's list queries. The armour mask 0x78 has four bits set,
// so a single query covers all four categories, while the weapon mask is a single bit.
constexpr uint32_t kWeaponCategory = 0x2u;
constexpr uint32_t kArmourCategories = 0x78u;
constexpr uint32_t kExcludedFromLists = 0x8000000u;

// Posts a text for 5.0 s. Without an application, or with a module that is not a VantrelAppModule,
// the cast yields null and the text is dropped silently. p_Flag is handed through unchanged as the
// notification's fourth argument.
void queueTextId(Name32 p_TextId, bool p_Flag)
{
  Application* application = Application::getInstancePtr();
  auto* module = application != nullptr ? dynamic_cast<VantrelAppModule*>(application->getApplicationModule()) : nullptr;
  if (module != nullptr)
    module->addGenericNotificationById(p_TextId, Name32(), 5.0f, p_Flag, Name32(), false, 0u, Name32(), Name32());
}
} // namespace

void NextMainGameState::refreshWeaponAnimationState()
{
  // The same re-selection as a change of the gear: the sets of the new weapon, and the idle or
  // move animation taken up again in them.
  CombatHelper::selectWeaponAnimations(m_PlayerObject);
}

void NextMainGameState::rebuildWeaponSwapList()
{
  // The list starts empty and stays empty without an inventory, which swapWeapon then refuses as
  // having no other weapon. It holds weak pointers, so it keeps no item alive and its readers must
  // check each entry.
  m_PendingList.clear();
  if (const InventoryComponent* inventory = m_Inventory.getLive())
  {
    for (const Ptr<ItemInstance>& weapon : inventory->getItemListFavorite(kWeaponCategory, 0u, false))
      m_PendingList.push_back(WeakPtr<ItemInstance>(weapon));
  }
}

// Returns true only once a weapon has been put into slot 0. The refusals are tested in the order
// quest, list size, actor state, and each posts a text. A missing gear component or an expired
// entry returns false without one.
bool NextMainGameState::swapWeapon()
{
  const Quest* quest = QuestManager::getInstance()->getByName(kSwapUnlockQuest);
  // An unknown quest or a missing checklist item counts as locked. hasChecklistItem is asked
  // first, so isDone is only called for an item that exists.
  if (quest == nullptr || !quest->hasChecklistItem(kSwapUnlockChecklistItem) || !quest->isDone(kSwapUnlockChecklistItem))
  {
    queueTextId(kGenericRefusalText, true);
    return false;
  }
  // With a single favourite the search below would wrap around to that same weapon, so the list
  // needs at least two entries.
  if (m_PendingList.size() <= 1u)
  {
    SoundSystem::playUISound(kActionRefusedSound, false);
    queueTextId(hasLocalizedString(kNoOtherWeaponText) ? kNoOtherWeaponText : kGenericRefusalText, false);
    return false;
  }
  const ActorControllerComponent* controller = actor();
  // A missing controller reads as state 0 and does not block the swap.
  const uint32_t actorState = controller != nullptr ? controller->getActorState() : 0u;
  if ((actorState != 0u && actorState != 1u) || isPlayerControlSuspended())
  {
    SoundSystem::playUISound(kActionRefusedSound, false);
    queueTextId(kActionBusyText, false);
    return false;
  }
  CombatGearComponent* gear = m_CombatGear.getLive();
  const ItemType* current = gear != nullptr ? gear->getEquippedWeaponItemType(0u) : nullptr;
  // The first entry is the default, used when the equipped weapon is not among the favourites or
  // slot 0 is empty.
  auto next = m_PendingList.begin();
  for (auto element = m_PendingList.begin(); element != m_PendingList.end(); ++element)
  {
    const ItemInstance* item = element->getLive();
    if (item != nullptr && item->getItemType() == current)
    {
      // The order is circular: in a list of three, index 0 leads to 1, 1 to 2, and 2 back to 0.
      auto after = std::next(element);
      next = after != m_PendingList.end() ? after : m_PendingList.begin();
      break;
    }
  }
  // The lock holds a strong reference for the rest of the method, so the item stays valid from the
  // slot change to the notification.
  Ptr<ItemInstance> weapon = next->lock();
  if (gear == nullptr || !weapon)
    return false;
  gear->setCombatGearSlotItemInstance(0u, weapon);
  SoundSystem::playUISound(kWeaponSwapSound, false);
  // Must follow the slot change, since the animations are chosen for the weapon now equipped.
  refreshWeaponAnimationState();
  setCombatStance(isInCombatStance());
  queueItemChangeNotification(weapon->getItemType(), false, Name32(), true);
  // Comes after the slot change because the levels are read from the items' equipped state.
  updateGearLevels();
  return true;
}

void NextMainGameState::updateGearLevels()
{
  const InventoryComponent* inventory = m_Inventory.getLive();
  if (inventory == nullptr)
    return;
  // The cap rises by ten with each playthrough: number 0 gives 10, 1 gives 20, 2 gives 30.
  const int32_t cap = getPlaythroughNumber() * 10 + 10;
  int32_t best = 0;
  for (const Ptr<ItemInstance>& weapon : inventory->getItemListMatching(kWeaponCategory, kExcludedFromLists))
  {
    // The running maximum is clamped at every step. With a cap of 20 and levels 12, 25 and 18,
    // best goes 12, 20, 20.
    best = std::min(cap, std::max(best, weapon->getItemLevel()));
    // The equipped weapon's own level is stored without the cap. If no listed weapon is equipped,
    // the former value stays.
    if (weapon->isEquipped())
      m_ItemLevels[0] = weapon->getItemLevel();
  }
  // Written even when no weapon matched, in which case the reference level is 0.
  if (CharacterStatsComponent* playerStats = stats())
    playerStats->m_WeaponReferenceLevel = best;
  int32_t sum = 0;
  for (const Ptr<ItemInstance>& piece : inventory->getItemListMatching(kArmourCategories, 0u))
  {
    if (piece->isEquipped())
      sum += piece->getItemLevel();
  }
  // The sum is always divided by six and rounded to the nearest whole number, so missing pieces
  // pull the level down. A sum of 80 gives 13.33 and becomes 13, 82 gives 13.67 and becomes 14,
  // and a lone piece of level 30 counts as 5.
  m_ItemLevels[1] = static_cast<int32_t>(std::floor(static_cast<float>(sum) * 0.16666667f + 0.5f));
}
} // namespace Vantrel
