// Loot generation: the items of one loot type, with broken parts turned into tier materials,
// owned weapons and implants turned into materials, materials upgraded in later
// playthroughs, exclusive groups and the loot type that always gives something.

#include "VTSkillListener.h"

#include "VTCombatHelperInternal.h"
#include "VTDroneModuleItemData.h"

#include "TesselCoreLog.h"
#include "TesselMath2Util.h"

#include <algorithm>
#include <array>
#include <string>

namespace Vantrel
{
using namespace Tessel::Core;
using namespace CombatDetail;

namespace
{
// These bits are tested against getItemFlags(), and one item may carry several of them. That makes
// the order of the tests in onGenerateLoot and in brokenPartKind part of the result.
constexpr uint32_t kWeapon = 0x2u;
constexpr uint32_t kLegs = 0x8u;
constexpr uint32_t kBody = 0x10u;
constexpr uint32_t kHeadSlot = 0x20u;
constexpr uint32_t kArms = 0x40u;
constexpr uint32_t kImplant = 0x200u;
constexpr uint32_t kBrokenPart = 0x2000u;
constexpr uint32_t kNeverDropped = 0x2000000u;
constexpr uint32_t kNotWhileOwned = 0x4000000u;
// Exempts an item from kNeverDropped, from the conversion of owned weapons and implants, and from
// the weapon branch that sets an override level.
constexpr uint32_t kMaterial = 0x8000000u;
constexpr uint32_t kAlwaysConverted = 0x10000000u;
// Cancels kNotWhileOwned in onGenerateLoot. On an implant it also makes adjustLootItemLevel derive
// the level from the playthrough alone.
constexpr uint32_t kOwnedAllowed = 0x20000000u;

// The values index materialPrefixes(), so both must keep the same order, and Count must equal the
// length of that array.
enum class MaterialKind : uint32_t
{
  Weapon,
  Head,
  Body,
  Arms,
  Legs,
  Implant,
  Count
};

const std::array<const char*, 6>& materialPrefixes()
{
  static const std::array<const char*, 6> s_Prefixes = {"item_material_weapon_tier_", "item_material_head_tier_",
                                                        "item_material_body_tier_",   "item_material_arms_tier_",
                                                        "item_material_legs_tier_",   "item_material_implant_tier_"};
  return s_Prefixes;
}

// "01" to "20"; level 0 also gives "01".
std::string tierSuffix(int32_t p_Level)
{
  // The clamp keeps the result at exactly two digits: 7 gives "07", 14 gives "14" and 25 gives
  // "20".
  const int32_t level = std::clamp(p_Level, 1, 20);
  return std::string(1, static_cast<char>('0' + level / 10)) + static_cast<char>('0' + level % 10);
}

// Looks the type up by its built name, for example body at level 4 as
// "item_material_body_tier_04". Callers test the result for null before they use it.
ItemType* materialType(MaterialKind p_Kind, int32_t p_Level)
{
  const std::string name = std::string(materialPrefixes()[static_cast<uint32_t>(p_Kind)]) + tierSuffix(p_Level);
  return ItemTypeManager::getInstance()->getByName(Name32(name.c_str()));
}

// The first matching row wins, so a part flagged both weapon and implant counts as a weapon.
// Without a match p_Kind keeps the value the caller gave it.
bool brokenPartKind(uint32_t p_Flags, MaterialKind& p_Kind)
{
  struct FlagKind
  {
    uint32_t flag;
    MaterialKind kind;
  };
  static const FlagKind s_Kinds[] = {{kWeapon, MaterialKind::Weapon}, {kHeadSlot, MaterialKind::Head}, {kBody, MaterialKind::Body},
                                     {kArms, MaterialKind::Arms},     {kLegs, MaterialKind::Legs}, {kImplant, MaterialKind::Implant}};
  for (const FlagKind& entry : s_Kinds)
  {
    if ((p_Flags & entry.flag) != 0u)
    {
      p_Kind = entry.kind;
      return true;
    }
  }
  return false;
}

// The returned pointer refers to the instance already in the list, so callers can still set its
// levels after the append.
Ptr<ItemInstance> appendItem(ItemInstanceList& p_Items, ItemType* p_Type, float p_Durability, uint32_t p_Quantity)
{
  Ptr<ItemInstance> item(new ItemInstance(p_Type));
  item->setDurability(p_Durability);
  item->setQuantity(p_Quantity);
  p_Items.push_back(item);
  return item;
}

// A sell value other than 0 fixes the quantity; otherwise it is drawn from the entry's range. The
// draw is raised to at least 0 before the cast, as a negative number would wrap to a huge unsigned
// one.
uint32_t materialQuantity(const ItemType& p_Type, const LootTypeItem& p_Entry)
{
  const uint32_t value = p_Type.getSellMaterialValue();
  if (value != 0u)
    return value;
  return static_cast<uint32_t>(std::max(0, Tessel::Math2::Util::randomInt(p_Entry.getLootItemMinAmount(), p_Entry.getLootItemMaxAmount())));
}

InventoryComponent* lootPlayerInventory()
{
  GameObject* player = getPlayer();
  return player != nullptr ? player->findComponent<InventoryComponent>() : nullptr;
}

// Adds plans for the item type that the part's plan data names. Weapons, parts without such data
// and a missing player inventory add nothing.
void appendConstructionPlans(const ItemType& p_Part, ItemInstanceList& p_Items)
{
  if (p_Part.isWeapon())
    return;
  const ItemDataConstructionPlan* plan = ItemDataConstructionPlan::of(&p_Part);
  if (plan == nullptr || !plan->getDesc().ItemTypeName.valid())
    return;
  ItemType* planned = ItemTypeManager::getInstance()->getByName(plan->getDesc().ItemTypeName);
  InventoryComponent* inventory = lootPlayerInventory();
  if (planned == nullptr || inventory == nullptr)
    return;
  if (inventory->hasItem(planned))
  {
    // A player who holds the planned item at level 0 gets one copy at level 1. At a higher level
    // nothing is added, so repeated parts give no further plans.
    if (inventory->getItem(planned->getName())->getItemLevel() == 0)
    {
      Ptr<ItemInstance> item = appendItem(p_Items, planned, 1.0f, 1u);
      item->setItemLevel(1);
      item->setOverrideItemLevel(1);
    }
    return;
  }
  // The player lacks the planned item, so every plan of its item set that is not yet owned is
  // added: the planned one at level 1, its siblings at level 0. A later part that names one of
  // those siblings then takes the level 0 branch above.
  for (ItemType* candidate : ItemTypeManager::getInstance()->getObjectListHavingData(ItemDataConstructionPlan::getStaticTypeName()))
  {
    if (candidate->getItemSetName() != planned->getItemSetName() || inventory->hasItem(candidate))
      continue;
    Ptr<ItemInstance> item = appendItem(p_Items, candidate, 1.0f, 1u);
    item->setItemLevel(candidate == planned ? 1 : 0);
    if (candidate == planned)
      item->setOverrideItemLevel(1);
  }
}

// Returns false when the part is of no kind that has a material; the entry is then left out.
bool convertBrokenPart(const LootType& p_Loot, const LootTypeItem& p_Entry, ItemType& p_Part, int32_t p_Playthrough,
                       ItemInstanceList& p_Items)
{
  // A level override of 0 or more replaces the part's own level; a negative one means there is
  // none. Level 7 in playthrough 1 becomes 17, and level 12 becomes 22, which is cut to 20.
  const int32_t base = p_Loot.getLevelOverride() >= 0 ? p_Loot.getLevelOverride() : p_Part.getItemLevel();
  const int32_t level = std::clamp(base + 10 * p_Playthrough, 0, 20);
  MaterialKind kind = MaterialKind::Weapon;
  if (!TESSEL_FATAL_ASSERT(brokenPartKind(p_Part.getItemFlags(), kind),
                           "Conversion from broken part to material for this item type not supported"))
    return false;
  // A missing tier material leaves the part out, as a missing material does for duplicates.
  if (ItemType* material = materialType(kind, level))
  {
    // A sell value of 1 gives way to the entry's minimum when both ends of its range exceed 1:
    // value 1 with a range of 3 to 5 gives 3, without a random draw. A value of 4 stays 4.
    uint32_t quantity = p_Part.getSellMaterialValue();
    if (quantity == 1u && p_Entry.getLootItemMinAmount() > 1 && p_Entry.getLootItemMaxAmount() > 1)
      quantity = static_cast<uint32_t>(p_Entry.getLootItemMinAmount());
    appendItem(p_Items, material, 1.0f, quantity);
  }
  // Runs even when no material was found, so the plans don't depend on the tier material.
  appendConstructionPlans(p_Part, p_Items);
  return true;
}

// Adds the material without a probability roll. onGenerateLoot calls this only for materials up to
// level 10 and from playthrough 1 on.
void upgradeMaterial(const LootTypeItem& p_Entry, ItemType& p_Material, int32_t p_Playthrough, ItemInstanceList& p_Items)
{
  ItemType* result = &p_Material;
  const std::string level = tierSuffix(p_Material.getItemLevel());
  // The kind is found by rebuilding the name from each prefix and the material's own level.
  // "item_material_arms_tier_04" at level 4 matches arms and becomes tier 14 in playthrough 1. A
  // material whose name fits no prefix keeps its type and is handed out as it is.
  for (uint32_t kind = 0u; kind < static_cast<uint32_t>(MaterialKind::Count); ++kind)
  {
    if (p_Material.getName() == Name32((std::string(materialPrefixes()[kind]) + level).c_str()))
    {
      result = materialType(static_cast<MaterialKind>(kind), std::min(p_Material.getItemLevel() + 10 * p_Playthrough, 20));
      break;
    }
  }
  if (result == nullptr)
    return;
  // The quantity comes from the upgraded type's sell value, not from that of the listed material.
  Ptr<ItemInstance> item = appendItem(p_Items, result, 1.0f, materialQuantity(*result, p_Entry));
  item->setItemLevel(result->getItemLevel());
}

void convertDuplicate(const LootType& p_Loot, const LootTypeItem& p_Entry, ItemType& p_Type, int32_t p_Playthrough,
                      ItemInstanceList& p_Items)
{
  // An item with both flags is treated as a weapon.
  const bool implant = (p_Type.getItemFlags() & kImplant) != 0u && (p_Type.getItemFlags() & kWeapon) == 0u;
  int32_t level = p_Type.getItemLevel();
  // The loot type's level override applies to weapons only; implants keep the level of their type.
  if (!implant && p_Loot.getLevelOverride() >= 0)
    level = p_Loot.getLevelOverride();
  // Level 0 counts as 1 before the playthrough bonus. A level 0 weapon in playthrough 1 gives tier
  // 11. A level 3 implant gives 8 in playthrough 1, and 13, cut to 10, in playthrough 2.
  level = (level == 0 ? 1 : level) + (implant ? 5 : 10) * p_Playthrough;
  ItemType* material = implant ? materialType(MaterialKind::Implant, std::min(level, 10))
                               : materialType(MaterialKind::Weapon, std::min(level, 20));
  // Here the quantity is that of the converted item, unlike in upgradeMaterial. A quantity of 0
  // adds no instance at all.
  const uint32_t quantity = materialQuantity(p_Type, p_Entry);
  if (quantity == 0u || material == nullptr)
    return;
  Ptr<ItemInstance> item = appendItem(p_Items, material, 1.0f, quantity);
  item->setItemLevel(material->getItemLevel());
}

// Weighted pick over the entries. p_Sum must be above 0, since each probability is divided by it.
void appendGuaranteedItem(const LootType& p_Loot, float p_Sum, ItemInstanceList& p_Items)
{
  // A draw can pass every entry without a pick, for instance when rounding leaves the total just
  // below the drawn number. It is then repeated, up to the limit; the first item added ends the
  // loop.
  for (uint32_t draw = 0u; draw < VantrelSkillListener::kMaxGuaranteedLootDraws && p_Items.empty(); ++draw)
  {
    const float picked = Tessel::Math2::Util::randomFloat(0.0f, 1.0f);
    float accumulated = 0.0f;
    for (const LootTypeItem& entry : p_Loot.getItems())
    {
      ItemType* type = ItemTypeManager::getInstance()->getByName(entry.getLootItemTypeName());
      if (type == nullptr)
        continue;
      // Each entry covers a stretch of 0 to 1 as wide as its share. With probabilities 0.1 and 0.3
      // and a sum of 0.4 the stretches end at 0.25 and 1.0, so a draw of 0.6 passes the first
      // entry and picks the second.
      accumulated += entry.getLootItemProbability() / p_Sum;
      if (picked > accumulated)
        continue;
      int32_t amount = Tessel::Math2::Util::randomInt(entry.getLootItemMinAmount(), entry.getLootItemMaxAmount());
      // An amount below 1 is raised to 1 so that the pick still yields an item. A range such as 0
      // to 2 does so silently; only a maximum below 1 is logged.
      if (amount < 1)
      {
        if (entry.getLootItemMaxAmount() < 1)
          LogManager::getDefaultLog()->logMessage(
              "plugin/src/VTSkillListener", "Vantrel::VantrelSkillListener::onGenerateLoot", 2360, 1,
              Tessel::Foundation::String("generateLootItemList with ForceGiveSomething was called, item '") +
                  type->getName().getString() +
                  "' was picked, but the maxAmount was 0. Please dont do it like that. Use Probabilities to disable loot. will drop 1");
        amount = 1;
      }
      appendItem(p_Items, type, entry.getLootItemDurability(), static_cast<uint32_t>(amount));
      break;
    }
  }
  if (p_Items.empty())
    LogManager::getDefaultLog()->logMessage("plugin/src/VTSkillListener", "Vantrel::VantrelSkillListener::onGenerateLoot",
                                            __LINE__, 2, "Guaranteed loot picked nothing; the loot type gives no item");
}
} // namespace

// The generator pointer is static, so the listener constructed last receives the loot calls.
VantrelSkillListener::VantrelSkillListener()
{
  LootType::ms_LootGenerator = this;
}

VantrelSkillListener::~VantrelSkillListener()
{
  // The pointer is cleared only while it still names this object; destroying an older listener
  // leaves a newer one registered.
  if (LootType::ms_LootGenerator == this)
    LootType::ms_LootGenerator = nullptr;
}

// The component is cached in a weak pointer and looked up again once that is no longer valid.
// Returns null while there is no player.
CombatGearComponent* VantrelSkillListener::getPlayerCombatGear()
{
  if (!m_PlayerCombatGear.isValid())
  {
    GameObject* player = getPlayer();
    m_PlayerCombatGear = player != nullptr ? player->getComponent<CombatGearComponent>() : WeakPtr<CombatGearComponent>();
  }
  return m_PlayerCombatGear.get();
}

// Handles the entries in list order and appends to p_Items. The conversions come before the
// probability roll, so converted entries are neither rolled nor counted in the sum, and they take
// no exclusive group. Every path returns true.
bool VantrelSkillListener::onGenerateLoot(LootType* p_Loot, void* p_Context, ItemInstanceList& p_Items)
{
  if (p_Loot == nullptr)
    return true;
  const int32_t playthrough = getPlaythroughNumber();
  float sum = 0.0f;
  // Ten elements let the group numbers 1 to 9 index directly; element 0 stays unused.
  bool groupTaken[10] = {};
  for (const LootTypeItem& entry : p_Loot->getItems())
  {
    ItemType* type = ItemTypeManager::getInstance()->getByName(entry.getLootItemTypeName());
    if (type == nullptr)
      continue;
    const uint32_t flags = type->getItemFlags();
    if ((flags & kBrokenPart) != 0u)
    {
      convertBrokenPart(*p_Loot, entry, *type, playthrough, p_Items);
      continue;
    }
    // Materials above level 10, and all materials in playthrough 0, go on to the ordinary roll.
    if ((flags & kMaterial) != 0u && type->getItemLevel() <= 10 && playthrough > 0)
    {
      upgradeMaterial(entry, *type, playthrough, p_Items);
      continue;
    }
    if ((flags & kNeverDropped) != 0u && (flags & kMaterial) == 0u)
      continue;

    // Looked up only here, as the branches above don't ask what the player owns. Without an
    // inventory the method ends at once: items from earlier entries stay, and the guaranteed draw
    // is skipped.
    CombatGearComponent* gear = getPlayerCombatGear();
    InventoryComponent* inventory = gear != nullptr ? gear->getGameObject()->findComponent<InventoryComponent>() : nullptr;
    if (!TESSEL_FATAL_ASSERT(inventory != nullptr, "WeakPtr does not point to a live object"))
      return true;
    const bool owned = inventory->hasItem(type);

    // kAlwaysConverted turns a weapon or implant into material even when the player does not own
    // it.
    if ((flags & (kWeapon | kImplant)) != 0u && (flags & kMaterial) == 0u && ((flags & kAlwaysConverted) != 0u || owned))
    {
      convertDuplicate(*p_Loot, entry, *type, playthrough, p_Items);
      continue;
    }

    const float probability = entry.getLootItemProbability();
    // Added before the roll, so entries that fail it still count towards the sum that
    // appendGuaranteedItem divides by.
    sum += probability;
    if (!(probability >= Tessel::Math2::Util::randomFloat(0.0f, 1.0f)))
      continue;
    if ((flags & kNotWhileOwned) != 0u && (flags & kOwnedAllowed) == 0u && owned)
      continue;
    const int32_t group = entry.getLootItemGroupID();
    // The first entry of a group to pass its roll blocks the later ones, so list order matters.
    // Numbers outside 1 to 9 mean no group.
    if (group >= 1 && group <= 9)
    {
      if (groupTaken[group])
        continue;
      groupTaken[group] = true;
    }
    const int32_t amount = Tessel::Math2::Util::randomInt(entry.getLootItemMinAmount(), entry.getLootItemMaxAmount());
    if (amount < 1)
      continue;
    Ptr<ItemInstance> item = appendItem(p_Items, type, entry.getLootItemDurability(), static_cast<uint32_t>(amount));
    // A weapon instance starts at item level 1 and carries the loot type's level as its override;
    // without one it keeps the override it already has. Other items take the level of their type.
    if ((flags & kWeapon) != 0u && (flags & kMaterial) == 0u)
    {
      item->setOverrideItemLevel(p_Loot->getLevelOverride() >= 0 ? p_Loot->getLevelOverride() : item->getOverrideItemLevel());
      item->setItemLevel(1);
    }
    else
    {
      item->setItemLevel(type->getItemLevel());
    }
  }
  // The sum test keeps the division in appendGuaranteedItem away from 0, for example when all
  // probabilities are 0.
  if (p_Items.empty() && p_Loot->getName() == kGuaranteedLoot && sum > 0.0f)
    appendGuaranteedItem(*p_Loot, sum, p_Items);
  return true;
}

// p_Level is left as passed in when the receiver is not the player or the item is empty. It
// becomes 1 when no live character stats exist.
void VantrelSkillListener::adjustLootItemLevel(Ptr<ItemInstance> p_Item, GameObject* p_Receiver, int32_t& p_Level)
{
  if (!isPlayer(p_Receiver) || !p_Item)
    return;
  NextMainGameState* next = nextState();
  CharacterStatsComponent* stats = next != nullptr ? next->m_CharacterStats.getLive() : nullptr;
  if (stats == nullptr)
  {
    p_Level = 1;
    return;
  }
  const ItemType* type = p_Item->getItemType();
  const int32_t playthrough = getPlaythroughNumber();
  if (type->isWeapon())
  {
    // With base 5 in playthrough 1 the first step gives 15. At a reference level of 12 the second
    // takes the smaller of 13 and 14, so 13.
    const int32_t base = p_Item->getOverrideItemLevel() >= 0 ? p_Item->getOverrideItemLevel() : type->getItemLevel();
    p_Level = std::min(base + 10 * playthrough, 20);
    p_Level = std::min(stats->m_WeaponReferenceLevel + 1, p_Level - 1);
    // Only an override that was already set is replaced; a weapon at its type's level keeps having
    // none.
    if (p_Item->getOverrideItemLevel() >= 0)
      p_Item->setOverrideItemLevel(p_Level);
    return;
  }
  // These implants get level 0, 5 or 10 in playthroughs 0, 1 and 2, and stay at 10 after that.
  // Other items keep the level passed in.
  if ((type->getItemFlags() & kImplant) != 0u && (type->getItemFlags() & kOwnedAllowed) != 0u)
    p_Level = std::min(5 * playthrough, 10);
}
} // namespace Vantrel
