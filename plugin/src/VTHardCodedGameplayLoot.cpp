/*
 * Turns the activation of a severed body part into a loot drop. The handler finds the victim and
 * the named child, works out the amounts, and has generateBodyPartLootType supply a loot type for
 * that combination of items. requestOverrideLevelLootType may then replace it with a variant for
 * the enemy's level, and the drop action runs with the final name and position. Generated types
 * are kept in m_GeneratedLootTypes, where later drops find and reuse them, so their amounts are
 * rewritten for each drop.
 */
#include "VTHardCodedGameplay.h"

#include "VTCombatHelper.h"
#include "VTEventNameArgument.h"
#include "VTGameVariableNames.h"
#include "VTImplantModifierTotals.h"
#include "VTMainGameState.h"
#include "VTNextMainGameState.h"

#include "TesselCoreDropLootAction.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreLog.h"
#include "TesselCoreLootTypeManager.h"
#include "TesselCorePhysicsRagdollSimulationManager.h"
#include "TesselCoreQuest.h"
#include "TesselMath2Util.h"

#include <cstdio>

// The loot a cut-off body part leaves: the player activates the part's interactor and the
// part drops a loot object with the items it carried (its armour piece, the weapon its arm
// held, the special item), in amounts the player's implants raise and at the enemy's level.

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
const Name32 kSpecialLootItem(0x754F089Au);
const Name32 kSpecialDropVariable(0x984A1E2Au);
const Name32 kDropProxyObject(0x0E97CA29u);
constexpr float kPlayerAboveInteractorLimit = 100.0f;
constexpr float kDropAbovePlayer = 10.0f;

void logLoot(const char* p_Function, int p_Line, int p_Level, const Tessel::Foundation::String& p_Text)
{
  if (Log* log = LogManager::getDefaultLog())
    log->logMessage(__FILE__, p_Function, p_Line, p_Level, p_Text);
}

NextMainGameState* actionDrivenState()
{
  // Null when that state does not exist; each user tests for it.
  return NextMainGameState::hasInstance() ? NextMainGameState::getInstance() : nullptr;
}

// The enemy whose body part was cut off: the finisher's victim of either main game state,
// else the action-driven state's current target.
GameObject* bodyPartLootTarget()
{
  NextMainGameState* actionDriven = actionDrivenState();
  if (GameObject* target = actionDriven != nullptr ? actionDriven->getFinisherTarget() : nullptr)
    return target;
  const MainGameState* keyDriven = MainGameState::hasInstance() ? MainGameState::getInstance() : nullptr;
  if (GameObject* target = keyDriven != nullptr ? keyDriven->getFinisherTarget() : nullptr)
    return target;
  // Last resort, available only from the action-driven state. Without that state, and with no
  // finisher victim in the other, there is no target and the handler gives up.
  return actionDriven != nullptr ? actionDriven->getCurrentTarget() : nullptr;
}

// The special item's amount: only while the player's data allows it, fewer the more of it the
// player holds.
int specialLootAmount(const PlayerReferences& p_Player)
{
  const GameObject* player = p_Player.player;
  const GenericDataComponent* data = player != nullptr ? player->findComponent<GenericDataComponent>() : nullptr;
  // A missing component, a missing variable and a zero all mean that the special item does not
  // drop.
  if (data == nullptr || !data->hasVariable(kSpecialDropVariable) || data->getIntVariable(kSpecialDropVariable) == 0)
    return 0;
  const InventoryComponent* inventory = p_Player.inventory.getLive();
  const Ptr<ItemInstance> held = inventory != nullptr ? inventory->getItem(kSpecialLootItem) : Ptr<ItemInstance>();
  // No live inventory, or none of the item in it, counts as a stock of 0 and so falls into the
  // most generous band.
  const uint32_t stock = held ? held->getQuantity() : 0u;
  const float draw = Tessel::Math2::Util::randomFloat(0.0f, 1.0f);
  // The bands begin at 0, 10 and 20. A player holding 9 gets 1 or 2, one holding 10 gets 0 or 1,
  // and from 20 on a single item drops about one time in ten.
  if (stock < 10u)
    return draw <= 0.5f ? 2 : 1;
  if (stock < 20u)
    return draw <= 0.5f ? 1 : 0;
  return draw <= 0.1f ? 1 : 0;
}

int playthroughVariable()
{
  // Yields 0 when the quest or its variable is absent, so the enemy's level is then used
  // unreduced.
  const Quest* quest = QuestManager::getInstance()->getByName(kNewGamePlusQuest);
  return quest != nullptr && quest->hasCustomVariable(kPlaythroughVariable) ? quest->getCustomVariable(kPlaythroughVariable) : 0;
}

// The amounts an entry of a body part's loot type gets: the special item its own amount, every
// other item the armour amount.
void setEntryAmounts(LootTypeItem& p_Entry, int p_ArmorAmount, int p_SpecialAmount)
{
  // Minimum and maximum are set equal, which makes the amount exact instead of a random range.
  const int amount = p_Entry.getLootItemTypeName() == kSpecialLootItem ? p_SpecialAmount : p_ArmorAmount;
  p_Entry.setLootItemMinAmount(amount);
  p_Entry.setLootItemMaxAmount(amount);
}
} // namespace

bool HardCodedGameplay::onActivateBodyPartInteractor(const EventArgs* p_Args)
{
  GameObject* target = bodyPartLootTarget();
  if (target == nullptr)
    return false;
  const PhysicsRagdollSimulationManager* ragdolls =
      PhysicsRagdollSimulationManager::hasInstance() ? PhysicsRagdollSimulationManager::getInstance() : nullptr;
  // Nothing drops until the ragdoll manager's delayed flag is raised; an activation before that is
  // ignored.
  if (ragdolls == nullptr || !ragdolls->isDelayedFlagRaised())
    return false;
  // The event names the child of the victim that was activated. An invalid name or an unknown
  // child ends the handler without a drop.
  const Name32 childName = eventNameArgument(p_Args);
  GameObject* child = childName.valid() ? target->getChildByName(childName) : nullptr;
  if (child == nullptr)
    return false;
  const WeakPtr<InteractionComponent> interaction = child->getComponent<InteractionComponent>();
  const WeakPtr<CombatGearPieceComponent> piece = child->getComponent<CombatGearPieceComponent>();
  const WeakPtr<InventoryComponent> inventory = child->getComponent<InventoryComponent>();
  // The interaction gives the drop position and the gear piece gives the items, so both are
  // required. A missing inventory is only logged further down.
  if (interaction.getLive() == nullptr || piece.getLive() == nullptr)
    return false;

  DropLootActionData data;
  int armorAmount = 1;
  if (InventoryComponent* partInventory = inventory.getLive())
  {
    // Doubling also needs a type 2 event or a marked finisher victim; the flag alone leaves the
    // amount at 1.
    if (g_ImplantModifierTotals.Flags[ImplantModifierTotals::kArmorLootDoubling])
    {
      const NextMainGameState* actionDriven = actionDrivenState();
      const bool marked = actionDriven != nullptr && actionDriven->isMarkedFinisherVictim(target->getComponent<CharacterStatsComponent>());
      if ((p_Args != nullptr && p_Args->isType(2u)) || marked)
        armorAmount = 2;
    }
    // The bonus is added after the doubling, so the two together give 3 and not 4. The bonus alone
    // gives 2.
    if (g_ImplantModifierTotals.Flags[ImplantModifierTotals::kArmorLootBonus])
      ++armorAmount;
    const int specialAmount = specialLootAmount(m_Player);
    data.setLootTypeOverride(generateBodyPartLootType(partInventory, piece.getLive(), armorAmount, specialAmount));
  }
  else
  {
    // Without an inventory no loot type is generated, but the handler continues and still runs the
    // drop action.
    logLoot("Vantrel::HardCodedGameplay::onActivateBodyPartInteractor", __LINE__, 1,
            Tessel::Foundation::String("The '") + childName.getString() + "' child of the '" + target->getName().getString() +
                "' game object does not have an Inventory component, which is required in order to set the loot type for "
                "the DropLoot action.\n\nPlease add an Inventory component in the corresponding module description.");
  }

  // The loot follows the enemy's level, without what the playthroughs added to it.
  const int enemyLevel = CombatHelper::getLevelFromDataComponent(-1, target);
  if (data.getLootTypeOverride().valid() && enemyLevel > 0)
  {
    // Each playthrough counts for ten levels: an enemy of level 34 with a playthrough value of 2
    // gives 14, and the variant for level 14 is requested.
    const int level = enemyLevel - 10 * playthroughVariable();
    if (LootType* variant = requestOverrideLevelLootType(data.getLootTypeOverride(), level))
    {
      // A variant that already existed still carries the amounts of an earlier drop, so its armour
      // entries get the current one. Entries that are not armour, or whose type is unknown, are
      // left alone.
      for (LootTypeItem& entry : variant->getItems())
      {
        const ItemType* type = ItemTypeManager::getInstance()->getByName(entry.getLootItemTypeName());
        if (type != nullptr && type->isArmor())
        {
          entry.setLootItemMinAmount(armorAmount);
          entry.setLootItemMaxAmount(armorAmount);
        }
      }
      // Reached only when a variant was obtained; otherwise the drop keeps the base loot type.
      data.setLootTypeOverride(variant->getName());
    }
  }

  // The loot lies at the interactor, unless the player stands well above it (the part fell
  // below a ledge): then just above the player.
  glm::vec3 position = PlayerActionComponent::getInteractorWorldPosition(interaction);
  if (const GameObject* player = m_Player.player)
  {
    const glm::vec3& standing = player->getWorldPosition();
    // With the interactor at height 20, a player at 120 leaves the drop there, since the
    // difference must exceed 100. A player at 121 moves it to his own spot at height 131.
    if (standing.y - position.y > kPlayerAboveInteractorLimit)
      position = glm::vec3(standing.x, standing.y + kDropAbovePlayer, standing.z);
  }
  data.setOverrideObjectName(Name32::Blank);
  data.m_Position = position;
  data.setProxyObject(kDropProxyObject);
  // The action takes its settings from data, so the loot type, position and proxy must all be
  // filled in before this call.
  CharacterStatsComponent::DropLoot::getInstance().run(nullptr, &data, nullptr, nullptr);
  return false;
}

Name32 HardCodedGameplay::generateBodyPartLootType(InventoryComponent* p_Inventory, CombatGearPieceComponent* p_Piece,
                                                   int p_ArmorAmount, int p_SpecialAmount)
{
  // There is room for three entries, so collectBodyPartLootItems may add at most two whenever the
  // special item is to follow.
  FixedArray<ItemType*, unsigned int, 3> items;
  collectBodyPartLootItems(p_Piece, items);
  // With an amount of 0 the special item is left out altogether, so the same part with and without
  // it needs two different loot types.
  if (p_SpecialAmount > 0)
  {
    if (ItemType* special = ItemTypeManager::getInstance()->getByName(kSpecialLootItem))
      items.push_back(special);
  }
  // The part's own loot type is the fallback, both when there is nothing to drop and when creating
  // a new type fails. It may be blank.
  const Name32 initial = p_Inventory != nullptr ? p_Inventory->getInitialLootTypeName() : Name32::Blank;
  if (items.empty())
    return initial;

  // A combination already generated is reused with this drop's amounts.
  for (LootType* generated : m_GeneratedLootTypes)
  {
    std::vector<LootTypeItem>& entries = generated->getItems();
    if (entries.size() != items.size())
      continue;
    bool same = true;
    // Items are compared by position, so a match needs the same items in the same order.
    for (size_t i = 0u; i < entries.size() && same; ++i)
      same = entries[i].getLootItemTypeName() == items[static_cast<unsigned int>(i)]->getName();
    if (!same)
      continue;
    // The stored type is changed in place, so its amounts are those of the latest drop that used
    // it.
    for (LootTypeItem& entry : entries)
      setEntryAmounts(entry, p_ArmorAmount, p_SpecialAmount);
    return generated->getName();
  }

  char text[32];
  // Numbering follows the list size, so the first name is loot_generated_0001. Level variants are
  // in the same list: after one base type and one variant the next number is 0003.
  std::snprintf(text, sizeof(text), "loot_generated_%04zu", m_GeneratedLootTypes.size() + 1u);
  LootTypeDesc desc;
  if (const LootType* reference = initial.valid() ? LootTypeManager::getInstance()->getByName(initial) : nullptr)
    reference->saveToDescription(desc);
  // Set after the copy from the initial type, so the new type ends up with its own name.
  desc.name = Name32(text);
  for (unsigned int i = 0u; i < items.size(); ++i)
  {
    LootTypeItemDesc entry;
    entry.itemTypeName = items[i]->getName();
    entry.minAmount = entry.maxAmount = entry.itemTypeName == kSpecialLootItem ? p_SpecialAmount : p_ArmorAmount;
    desc.items.push_back(entry);
  }
  LootType* created = LootTypeManager::getInstance()->createFromDescription(desc);
  if (created == nullptr)
    return initial;
  // Only a type that was really created enters the list, which lets the search above use each
  // pointer without a null test.
  m_GeneratedLootTypes.push_back(created);
  return created->getName();
}

LootType* HardCodedGameplay::requestOverrideLevelLootType(const Name32& p_LootTypeName, int p_Level)
{
  char suffix[16];
  // Level 7 gives the suffix _lvl07. Base name and level together identify a variant, so a
  // repeated request finds the existing one and creates nothing.
  std::snprintf(suffix, sizeof(suffix), "_lvl%02d", p_Level);
  const Name32 levelName = p_LootTypeName.combineWith(Name32(suffix));
  LootTypeManager* manager = LootTypeManager::getInstance();
  if (LootType* existing = manager->getByName(levelName))
    return existing;
  const LootType* reference = manager->getByName(p_LootTypeName);
  // A null return, here or after a failed creation, makes the caller stay with the type it asked
  // about.
  if (reference == nullptr)
  {
    logLoot("Vantrel::HardCodedGameplay::requestOverrideLevelLootType", __LINE__, 1,
            Tessel::Foundation::String("Can't find ref loot type named '") + p_LootTypeName.getString());
    return nullptr;
  }
  LootTypeDesc desc;
  reference->saveToDescription(desc);
  desc.name = levelName;
  LootType* created = manager->createFromDescription(desc);
  if (created == nullptr)
    return nullptr;
  // The level is applied to the created type, because the copied description comes from the base
  // type and does not know it.
  created->setLevelOverride(p_Level);
  m_GeneratedLootTypes.push_back(created);
  return created;
}
} // namespace Vantrel
