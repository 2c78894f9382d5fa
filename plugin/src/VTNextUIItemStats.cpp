/*
 * Fills a block of numbered words with the figures of an item and builds the player's status
 * attributes from such blocks. populateItemStats clears the block, derives the kind from the class
 * of the type's data and passes it to the matching filler; the kind decides what the higher words
 * mean, so readers have to know it. The queries for a given level go through statsAtLevel, which
 * changes the instance's level for the duration of one fill. The player's attributes combine the
 * blocks of the armour pieces and the weapon with the implant totals and the buffs.
 */
#include "VTNextUIItemStats.h"

#include "TesselCoreCombat.h"
#include "TesselCoreCombatGearPieceComponent.h"
#include "TesselCoreSkillManager.h"
#include "TesselFoundationAssert.h"
#include "VTArmorItemData.h"
#include "VTDroneModuleItemData.h"
#include "VTImplantItemData.h"
#include "VTImplantModifierTotals.h"
#include "VTNextUIGearSlots.h"
#include "VTNextUIMenuContext.h"
#include "VTNextUITradeRules.h"
#include "VTWeaponInstanceData.h"
#include "VTWeaponItemData.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::Helper::Stats
{
using namespace Tessel::Core;

namespace
{
// The exact type name match guards the static_cast; a null type, missing data or data of another
// class gives null.
template <typename T>
const T* typeDataOf(const ItemType* p_Type)
{
  const ItemTypeAdditionalData* data = p_Type != nullptr ? p_Type->getAdditionalData().getLive() : nullptr;
  return data != nullptr && data->getTypeName() == T::getStaticTypeName() ? static_cast<const T*>(data) : nullptr;
}

const ItemInstanceDataWeapon* weaponInstanceDataOf(const ItemInstance* p_Item)
{
  const ItemInstanceAdditionalData* data = p_Item != nullptr ? p_Item->getAdditionalData().getLive() : nullptr;
  return data != nullptr && data->getTypeName() == ItemInstanceDataWeapon::getStaticTypeName()
             ? static_cast<const ItemInstanceDataWeapon*>(data)
             : nullptr;
}

// Starts with the type's values and replaces them with the instance's where the item has weapon
// data, so a null item still gets the figures of the plain type.
void weaponStats(const ItemInstance* p_Item, const ItemDataWeapon& p_Data, ItemStats& p_Stats)
{
  const ItemDataWeaponFields& desc = p_Data.getDesc();
  float attackPower = desc.AttackPowerModifier;
  float attackSpeed = desc.AttackSpeedModifier;
  float energy = desc.EnergyGenerateModifier;
  float critical = desc.CriticalDamageModifier;
  float stamina = desc.StaminaConsumeModifier;
  // The speed limit is taken from the type alone; the instance doesn't replace it below.
  const float maxSpeed = desc.AttackSpeedMax;
  // Physical, fire, poison, electric, nano, counter.
  float damages[6] = {static_cast<float>(desc.BaseDamagePhysical), static_cast<float>(desc.BaseDamageFire),
                      static_cast<float>(desc.BaseDamagePoison),   static_cast<float>(desc.BaseDamageElectric),
                      static_cast<float>(desc.BaseDamageNano),     static_cast<float>(desc.BaseDamageCounter)};
  if (const ItemInstanceDataWeapon* instance = weaponInstanceDataOf(p_Item))
  {
    attackPower = instance->getAttackPower();
    attackSpeed = instance->getAttackSpeed();
    energy = instance->getEnergyGeneration();
    critical = instance->getCriticalDamage();
    stamina = instance->getStaminaConsumption();
    // The order has to match damages from index 1 on, since entry i is written to damages[i + 1].
    static constexpr int32_t kTypes[5] = {kDamageFire, kDamagePoison, kDamageElectric, kDamageNano, kDamageCounter};
    for (int32_t i = 0; i < 5; ++i)
      damages[i + 1] = static_cast<float>(instance->getBaseDamage(kTypes[i]));
    // Physical damage goes through getDamage with the player's stats, while the other types use
    // the base damage. Without a context an empty handle is passed.
    const UINext::MenuContext* context = UINext::getMenuContext();
    damages[0] = static_cast<float>(
        instance->getDamage(kDamagePhysical, context != nullptr ? context->playerStats : WeakPtr<CharacterStatsComponent>()));
  }
  const uint8_t category = desc.WeaponType;
  // Energy and critical damage are factors around 1 and are stored as what they add: 1.25 becomes
  // 0.25.
  p_Stats.setFloat(16, energy - 1.0f);
  p_Stats.setFloat(17, critical - 1.0f);
  p_Stats.setFloat(3, attackPower);
  p_Stats.setInt(5, getFiveStepClass(attackPower, 8.0f, 10.0f, 18.0f, 30.0f));
  p_Stats.setFloat(4, attackSpeed);
  // Categories above the tables' range speed like the slowest class and deal plain damage.
  p_Stats.setInt(6, category < 10u ? kWeaponCategorySpeedClasses[category] : 2);
  p_Stats.setFloat(7, maxSpeed);
  p_Stats.setInt(15, category);
  // Damages are scaled by category and attack speed before the fraction is cut. A base of 40 in a
  // category past the table, at speed 1.5, is stored as 40 * 1.0 * 1.5 = 60.
  const float factor = (category < 10u ? kWeaponCategoryDamageFactors[category] : 1.0f) * attackSpeed;
  for (uint32_t i = 0u; i < 6u; ++i)
    p_Stats.setInt(8u + i, static_cast<int32_t>(damages[i] * factor));
  // The main figure is repeated in word 14, as armorStats does, so the queries for a level can
  // read it from one place for both kinds.
  p_Stats.setInt(14, p_Stats.getInt(8));
  p_Stats.setFloat(18, stamina);
}

// Takes every value from the type's data at p_Level; the instance plays no part, so two pieces of
// one type and level give equal figures.
void armorStats(const ItemDataArmorPiece& p_Data, int32_t p_Level, ItemStats& p_Stats)
{
  // Stored as an offset, so a factor of 1.25 becomes 0.25. populatePlayerStatusAttributes adds the
  // 1 back before it multiplies the pieces.
  const float power = p_Data.getAttackPowerModifier(p_Level) - 1.0f;
  p_Stats.setFloat(3, power);
  p_Stats.setInt(5, power <= 1.0f ? 0 : (power <= 1.1f ? 2 : (power < 1.2f ? 3 : 4)));
  const float speed = p_Data.getAttackSpeedModifier(p_Level);
  p_Stats.setFloat(4, speed);
  // Changes within three percent of zero count as the middle class: -0.03 gives 2, 0.01 gives 3
  // and 0.03 already gives 4.
  p_Stats.setInt(6, speed <= -0.03f ? 2 : (speed < 0.03f ? 3 : 4));
  // This order fixes words 8 to 13 as physical, fire, poison, electric, nano and counter, the same
  // as for weapons. The reductions are stored undivided.
  static constexpr int32_t kReductionTypes[6] = {kDamagePhysical, kDamageFire, kDamagePoison,
                                                 kDamageElectric, kDamageNano, kDamageCounter};
  for (uint32_t i = 0u; i < 6u; ++i)
    p_Stats.setInt(8u + i, p_Data.getDamageReduction(kReductionTypes[i], p_Level));
  p_Stats.setInt(14, p_Stats.getInt(8));
  p_Stats.setInt(15, p_Data.getLevelModifier(p_Level));
  const int32_t scaled = p_Data.getScaledStat(p_Level);
  p_Stats.setInt(16, scaled);
  // Here 20 still belongs to class 2, 21 to 29 to class 3, and 30 starts class 4.
  p_Stats.setInt(17, scaled <= 20 ? 2 : (scaled < 30 ? 3 : 4));
  p_Stats.setFloat(18, p_Data.getRunStaminaConsumptionModifier(p_Level));
  p_Stats.setFloat(19, p_Data.getDodgeStaminaConsumptionModifier(p_Level));
  p_Stats.setFloat(20, p_Data.getStaminaConsumptionModifier(p_Level) - 1.0f);
  p_Stats.setFloat(21, p_Data.getMoveSpeedModifier(p_Level) - 1.0f);
  p_Stats.setFloat(22, p_Data.getDroneEnergyConsumptionModifier(p_Level));
  p_Stats.setFloat(23, p_Data.getDamageModifierArmoredParts(p_Level));
  p_Stats.setFloat(24, p_Data.getDamageModifierUnarmoredParts(p_Level));
}

void planStats(const ItemInstance* p_Item, const ItemType* p_Type, const ItemDataConstructionPlan& p_Data,
               int32_t p_Playthrough, ItemStats& p_Stats)
{
  const Name32 productName = p_Data.getDesc().ItemTypeName;
  const ItemType* product = ItemTypeManager::getInstance()->getByName(productName);
  // Plans for implants stay at level 1. For the others the playthrough number is capped at 1
  // first, so the first playthrough, number 0, gives level 1 and every later one gives 0 + 1 * 10
  // + 1 = 11.
  const int32_t level = (p_Type->getItemFlags() & VTHelper::kItemFlagImplant) != 0u
                            ? 1
                            : static_cast<int32_t>(std::fmin(static_cast<float>(p_Playthrough), 1.0f) * 10.0f + 1.0f);
  p_Stats.setInt(5, level);
  // A word can't hold the name itself; its hash is enough for the item panel to look the product
  // up again.
  p_Stats.words[6] = productName.getHash();
  const UINext::MenuContext* context = UINext::getMenuContext();
  p_Stats.words[7] =
      VTHelper::isBlueprintAlreadyConstructed(p_Type, context != nullptr ? context->playerInventory.getLive() : nullptr) ? 1u
                                                                                                                        : 0u;
  // Without an item or a known product the two cost words keep what clear() left in them.
  if (p_Item != nullptr && product != nullptr)
  {
    p_Stats.setInt(3, VTHelper::getConstructTechScrapCost(p_Type, level));
    p_Stats.setInt(4, VTHelper::getConstructionMaterialCost(p_Type, level, p_Playthrough));
  }
}

void droneModuleStats(const ItemDataDroneModule& p_Data, ItemStats& p_Stats)
{
  const ItemDataDroneModuleFields& desc = p_Data.getDesc();
  // If the skill name isn't known, words 10 and 11 stay as cleared. A modifier of 0.25 is stored
  // as 25, and the sign is kept for the readers.
  if (const Skill* skill = SkillManager::getInstance()->getSkillByName(desc.DroneSkillName))
  {
    // The skill's strength in percent and its reach.
    p_Stats.setInt(10, static_cast<int32_t>(skill->getAttackPowerModifier() * 100.0f));
    p_Stats.setInt(11, static_cast<int32_t>(skill->getTargetRange()));
  }
  const ItemType* weapon = ItemTypeManager::getInstance()->getByName(desc.DroneSkillWeaponType);
  if (const auto* weaponData = typeDataOf<ItemDataWeapon>(weapon))
  {
    const ItemDataWeaponFields& fields = weaponData->getDesc();
    // Seven entries fill words 3 to 9, with the physical damage both first and last. The loop
    // mustn't grow, because word 10 already holds the skill's strength.
    const int32_t damages[7] = {fields.BaseDamagePhysical, fields.BaseDamageFire, fields.BaseDamagePoison,
                                fields.BaseDamageElectric, fields.BaseDamageNano, fields.BaseDamageCounter,
                                fields.BaseDamagePhysical};
    for (uint32_t i = 0u; i < 7u; ++i)
      p_Stats.setInt(3u + i, damages[i]);
  }
  p_Stats.setInt(12, static_cast<int32_t>(desc.DroneSkillRequiredAmmo));
}
} // namespace

// Sorts a value into classes 1 to 5. The first three limits belong to the class below them, the
// last to the one above: with 8, 10, 18 and 30, a value of 18 gives 3, 29 gives 4 and 30 gives 5.
int32_t getFiveStepClass(float p_Value, float p_T1, float p_T2, float p_T3, float p_T4)
{
  if (p_Value <= p_T1)
    return 1;
  if (p_Value <= p_T2)
    return 2;
  if (p_Value <= p_T3)
    return 3;
  return p_Value < p_T4 ? 4 : 5;
}

// Gives 2, 3 or 4, where p_Low itself is still 2 and p_High is already 4. With p_Negated the same
// step comes back with a minus sign.
int32_t getThreeStepClass(float p_Value, float p_Low, float p_High, bool p_Negated)
{
  const int32_t step = p_Value <= p_Low ? 2 : (p_Value < p_High ? 3 : 4);
  return p_Negated ? -step : step;
}

// Fills the block for a type at p_Level. Word 1 records the instance's level instead, and weapon
// figures are read from the instance, so a caller who wants another level must set it on the
// instance as well, as statsAtLevel does.
void populateItemStats(const ItemInstance* p_Item, const ItemType* p_Type, int32_t p_Level, ItemStats& p_Stats,
                       int32_t p_Playthrough)
{
  // Clearing first lets callers reuse one block for several items without figures of the previous
  // one showing through; it also covers the early returns.
  p_Stats.clear();
  const ItemTypeAdditionalData* data = p_Type != nullptr ? p_Type->getAdditionalData().getLive() : nullptr;
  if (data == nullptr)
    return;
  p_Stats.setInt(1, p_Item != nullptr ? p_Item->getItemLevel() : 0);
  p_Stats.words[0] = p_Type->getItemFlags();
  // The kind follows the data's class, which makes the casts in the switch valid. Plan data whose
  // type lacks the plan flag gets no kind and is handled as a plain item.
  const Name32 dataType = data->getTypeName();
  uint32_t kind = None;
  if (dataType == ItemDataArmorPiece::getStaticTypeName())
    kind = Armor;
  else if (dataType == ItemDataWeapon::getStaticTypeName())
    kind = Weapon;
  else if (dataType == ItemDataDroneModule::getStaticTypeName())
    kind = DroneModule;
  else if (dataType == ItemDataImplant::getStaticTypeName())
    kind = Implant;
  else if (dataType == ItemDataConstructionPlan::getStaticTypeName())
    kind = (p_Type->getItemFlags() & VTHelper::kItemFlagConstructionPlan) != 0u ? ConstructionPlan : None;
  p_Stats.words[2] = kind;
  if (kind == None)
    return;
  // Runs before the fillers because weaponStats and planStats only fetch the context and read its
  // handles without filling them.
  Helper::filledMenuContext();
  switch (kind)
  {
  case Weapon:
    weaponStats(p_Item, *static_cast<const ItemDataWeapon*>(data), p_Stats);
    break;
  case Armor:
    armorStats(*static_cast<const ItemDataArmorPiece*>(data), p_Level, p_Stats);
    break;
  case Implant:
    p_Stats.setInt(3, static_cast<const ItemDataImplant*>(data)->getDesc().PowerConsumption);
    break;
  case ConstructionPlan:
    planStats(p_Item, p_Type, *static_cast<const ItemDataConstructionPlan*>(data), p_Playthrough, p_Stats);
    break;
  case DroneModule:
    droneModuleStats(*static_cast<const ItemDataDroneModule*>(data), p_Stats);
    break;
  default:
    break;
  }
}

void populateItemStatsOfInstance(const ItemInstance* p_Item, ItemStats& p_Stats, int32_t p_Playthrough)
{
  if (p_Item == nullptr)
  {
    p_Stats.clear();
    return;
  }
  populateItemStats(p_Item, p_Item->getItemType(), p_Item->getItemLevel(), p_Stats, p_Playthrough);
}

namespace
{
// The block of the instance as if it had the level; its own level is put back.
bool statsAtLevel(ItemInstance* p_Item, int32_t p_Level, ItemStats& p_Stats)
{
  if (p_Item == nullptr)
    return false;
  const UINext::MenuContext* context = Helper::filledMenuContext();
  // The instance is changed in place for the call, so the old level has to be put back before any
  // return. A new exit between the two setItemLevel calls would leave the player's item at the
  // wrong level.
  const int32_t previous = p_Item->getItemLevel();
  p_Item->setItemLevel(p_Level);
  populateItemStats(p_Item, p_Item->getItemType(), p_Level, p_Stats, context != nullptr ? context->playthroughNumber : 0);
  p_Item->setItemLevel(previous);
  return true;
}
} // namespace

// Delivers the main figure in sevenths, cut to a whole number (100 gives 14), plus word 15, whose
// meaning depends on the item's kind. For a null item it returns false and leaves both outputs
// untouched.
bool getItemStatsAtLevel(ItemInstance* p_Item, int32_t p_Level, int32_t& p_Main, int32_t& p_Second)
{
  ItemStats stats;
  if (!statsAtLevel(p_Item, p_Level, stats))
    return false;
  p_Main = stats.getInt(14) / 7;
  p_Second = stats.getInt(15);
  return true;
}

// Reports the first element above zero in the order fire, poison, electric, nano, not the largest
// one, with its index from 0 to 3. If there is none, p_Element is 0 and p_ElementIndex keeps the
// caller's value. The main figure isn't divided here.
bool getItemElementStatsAtLevel(ItemInstance* p_Item, int32_t p_Level, int32_t& p_Main, int32_t& p_Element,
                                int32_t& p_ElementIndex)
{
  ItemStats stats;
  if (!statsAtLevel(p_Item, p_Level, stats))
    return false;
  p_Main = stats.getInt(14);
  p_Element = 0;
  for (int32_t i = 0; i < 4; ++i)
  {
    if (stats.getInt(9u + static_cast<uint32_t>(i)) > 0)
    {
      p_Element = stats.getInt(9u + static_cast<uint32_t>(i));
      p_ElementIndex = i;
      break;
    }
  }
  return true;
}

int32_t getCurrentExperience(UINext::MenuContext& p_Context)
{
  ensureGameObjectCache(p_Context);
  const CharacterStatsComponent* stats = p_Context.playerStats.getLive();
  return stats != nullptr ? static_cast<int32_t>(stats->getCurrentExperience()) : 0;
}
namespace
{
using Tessel::Foundation::Name32;
// The armour children of a character, in the order their pieces are summed.
const Name32 kArmourChildren[6] = {Name32("head"), VTHelper::kGearPieceLeftArm, VTHelper::kGearPieceLeftLeg,
                                   Name32("lowerbody"), VTHelper::kGearPieceRightArm, VTHelper::kGearPieceRightLeg};

// Halves go up for negative numbers too: 2.5 gives 3 and -2.5 gives -2.
float roundHalfUp(float p_Value) { return std::floor(p_Value + 0.5f); }
} // namespace

void populatePlayerStatusAttributes(PlayerStatusAttributes& p_Attributes)
{
  // Reset before anything can fail, so a missing context or player leaves default values instead
  // of those from an earlier call.
  p_Attributes = PlayerStatusAttributes{};
  UINext::MenuContext* context = UINext::getMenuContext();
  if (context != nullptr)
    ensureGameObjectCache(*context);
  if (!TESSEL_FATAL_ASSERT(context != nullptr && context->player != nullptr, "Uninitialized UI GameObject cache"))
    return;
  GameObject* player = context->player;
  const int32_t ng = context->playthroughNumber;
  CombatGearComponent* gear = context->playerGear.getLive();
  ItemInstance* weapon = gear != nullptr ? gear->getCombatGearSlotItemInstance(0u).getLive() : nullptr;

  // Speed bonuses of the pieces are added, impact factors multiplied: two pieces of 0.5 each give
  // a speed multiplier of 2.0 but an impact multiplier of 2.25.
  float impactMultiplier = 1.0f;
  float speedMultiplier = 1.0f;
  int32_t defence = 0;
  ItemStats block;
  for (const Name32 name : kArmourChildren)
  {
    const GameObject* child = player->getChildByName(name);
    const CombatGearPieceComponent* piece = child != nullptr ? child->findComponent<CombatGearPieceComponent>() : nullptr;
    const ItemInstance* item = piece != nullptr ? piece->getItemInstance().get() : nullptr;
    // A missing child, gear piece or item ends up as a null item here and is skipped together with
    // placeholder pieces, so an empty slot adds nothing.
    if (item == nullptr || (item->getItemType()->getItemFlags() & VTHelper::kItemFlagPlaceholderPiece) != 0u)
      continue;
    populateItemStats(item, item->getItemType(), item->getItemLevel(), block, ng);
    // Each piece's reductions count in sevenths, rounded down per piece.
    defence += block.getInt(8) / 7;
    // Two pieces with a raw value of 20 add 2 + 2 = 4, whereas dividing their sum would give 5.
    p_Attributes.fireDefense += block.getInt(9) / 7;
    p_Attributes.poisonDefense += block.getInt(10) / 7;
    p_Attributes.electricDefense += block.getInt(11) / 7;
    p_Attributes.nanoDefense += block.getInt(12) / 7;
    speedMultiplier += block.getFloat(4);
    impactMultiplier *= block.getFloat(3) + 1.0f;
  }
  // The implant totals the scripted gameplay re-sums for the equipped implants: two defence
  // factors, two flat physical damage totals and a damage factor, the energy gain and the
  // impact factor.
  const ImplantModifierTotals& implants = g_ImplantModifierTotals;
  const float g = roundHalfUp(float(defence) * implants.AdditionalDefense);
  // The second factor also applies to the first bonus. With a defence of 100 and both factors at
  // 0.5, the bonuses are 50 and 75, for a total of 225 before buffs.
  const float h = roundHalfUp((float(defence) + g) * implants.TimedTrailer);
  // Indexed by damage type, hence seven entries for types up to 6, with 4 and 5 unused. Only type
  // 0 starts with the implant bonus. Types 2 and 3 are electric and poison, the reverse of their
  // order in the block.
  float buffs[7] = {g + h, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  for (uint32_t type : {0u, 1u, 2u, 3u, 6u})
    BuffManager::calculateAdditionalDefense(player, buffs[type], type);
  p_Attributes.defense = static_cast<int32_t>(float(defence) + buffs[0]);
  p_Attributes.fireDefense += static_cast<int32_t>(buffs[1]);
  p_Attributes.electricDefense += static_cast<int32_t>(buffs[2]);
  p_Attributes.poisonDefense += static_cast<int32_t>(buffs[3]);
  p_Attributes.nanoDefense += static_cast<int32_t>(buffs[6]);

  ItemStats weaponBlock;
  if (weapon != nullptr)
    populateItemStats(weapon, weapon->getItemType(), weapon->getItemLevel(), weaponBlock, ng);
  // The physical bonus is rounded by itself, then the elemental bonus is added and the sum cut:
  // 10.5 and 3.75 give 11 + 3.75 and end as 14.
  const float flat =
      static_cast<float>(static_cast<int32_t>(roundHalfUp(implants.PhysicalDamageBonus) + implants.ElementalDamageBonus));
  const float physical = static_cast<float>(weaponBlock.getInt(8));
  const float grown = roundHalfUp((physical + flat) * implants.DamageFactor);
  // Only the weapon's own damage passes through the buffs; the implant parts are added untouched.
  // With 100 physical, 20 flat and a factor of 0.25, the growth is 30 and the total without buffs
  // 150.
  float typed = physical;
  BuffManager::calculateDamageTypeModifier(player, typed, 0u, nullptr);
  p_Attributes.physicalDamage = static_cast<int32_t>(flat + grown + typed);
  // Each call pairs a word of the weapon block with the matching damage type number; the two count
  // in different orders, so they can't be derived from one another.
  const auto elemental = [&](uint32_t p_Word, uint32_t p_Type) {
    float value = static_cast<float>(weaponBlock.getInt(p_Word));
    BuffManager::calculateDamageTypeModifier(player, value, p_Type, nullptr);
    return static_cast<int32_t>(value);
  };
  p_Attributes.fireDamage = elemental(9u, 1u);
  p_Attributes.electricDamage = elemental(11u, 2u);
  p_Attributes.poisonDamage = elemental(10u, 3u);
  p_Attributes.nanoDamage = elemental(12u, 6u);

  float energy = 0.0f;
  BuffManager::calculateEnergyGainModifier(player, energy);
  // Weapon, implants and buffs each contribute an offset, and a negative sum is shown as 0.
  p_Attributes.energyGain = std::max(0.0f, energy + implants.EnergyGainModifier + weaponBlock.getFloat(16));

  float speed = weaponBlock.getFloat(4) * speedMultiplier;
  BuffManager::calculateAttackSpeedModifier(player, speed);
  // The floor of 0.1 is tested first; any other speed is held to the weapon's maximum in word 7.
  p_Attributes.attackSpeed = speed < 0.1f ? 0.1f : std::min(weaponBlock.getFloat(7), speed);

  // The gear's attack power factor is its impact base.
  const float base = gear != nullptr ? gear->m_AttackPowerFactor : 0.0f;
  // Buffs change an offset that starts at 0, so no buffs means a factor of 1. A base of 40 with an
  // implant factor of 0.5 gives 60, and a buff offset of 0.5 raises it to 90 before the armour
  // multiplier. Without gear the base and the impact are 0.
  float power = 0.0f;
  BuffManager::calculateAdditionalAttackPowerModifier(player, power);
  p_Attributes.impact = (implants.ModifierAc452482 * base + base) * (power + 1.0f) * impactMultiplier;
}
} // namespace Vantrel::Helper::Stats
