// Which stat lines the item details panel lists for an item of each kind: the fixed lines of
// weapons, armour pieces, implants, construction plans and drone modules, the lines of plain
// items by their flags, and the lines the item's buffs export from their scripts.

#include "TesselCoreApplication.h"
#include "TesselCoreCombat.h"
#include "TesselCoreSkillManager.h"
#include "TesselUISystem.h"
#include "VTArmorItemData.h"
#include "VTImplantInstanceData.h"
#include "VTImplantItemData.h"
#include "VTNextUIGearSlots.h"
#include "VTNextUIItemDetails.h"
#include "VTNextUIItemImages.h"
#include "VTNextUIMenuContext.h"
#include "VTNextUITextFormat.h"
#include "VTNextUITradeRules.h"
#include "VTWeaponInstanceData.h"
#include "VTWeaponItemData.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Vantrel::UINext
{
using namespace Tessel::Core;
using Helper::Stats::ItemStats;

namespace
{
// The float lies a hair above one seventh, so a whole multiple of seven doesn't fall short of its
// quotient when the product is cut to an integer.
constexpr float kSeventh = 0.14285715f;
// Indexed by the type's item level minus one. The fractions are cut off for display, so 4.5 is
// listed as 4.
constexpr float kHealthRegenPerSecond[5] = {3.0f, 4.5f, 6.0f, 9.0f, 12.0f};
// The regeneration implants of the five tiers.
const Name32 kHealthRegenImplants[5] = {Name32("item_implant_health_regen_tier_01"), Name32("item_implant_health_regen_tier_02"),
                                        Name32("item_implant_health_regen_tier_03"), Name32("item_implant_health_regen_tier_04"),
                                        Name32("item_implant_health_regen_tier_05")};
// The implant kind whose restore scales with the core power (the gear weight capacity).
constexpr uint8_t kCorePowerRestoreKind = 2u;

// The special consumables' category: the id the string table carries.
const Name32 kCategoryConsumableSpecial(0x0488cad3u);

Name32 id(const char* p_Text)
{
  return Name32(p_Text);
}

int32_t seventh(int32_t p_Value)
{
  return static_cast<int32_t>(static_cast<float>(p_Value) * kSeventh);
}

// Runs ensureGameObjectCache before handing the context out, so callers read the player's
// inventory and data handles after that step. It returns null when there is no menu context, and
// callers have to test for that.
MenuContext* filledContext()
{
  MenuContext* context = getMenuContext();
  if (context != nullptr)
    Helper::ensureGameObjectCache(*context);
  return context;
}

// Falls back to 0 without a context, so the cost functions still get a number.
int32_t playthrough()
{
  const MenuContext* context = filledContext();
  return context != nullptr ? context->playthroughNumber : 0;
}

// Units of the player's item of the type kept in the bank (total minus carried).
int32_t bankedUnits(Name32 p_Type)
{
  // Without a context, an inventory or an entry for the type the result is 0. With a total of 120
  // and 30 carried it is 90.
  const MenuContext* context = filledContext();
  const InventoryComponent* inventory = context != nullptr ? context->playerInventory.getLive() : nullptr;
  const Ptr<ItemInstance> item = inventory != nullptr ? inventory->getItem(p_Type) : Ptr<ItemInstance>();
  return item ? static_cast<int32_t>(item->getTotalQuantity() - item->getQuantity()) : 0;
}

// Casts a type's additional data to T only when its type name is exactly T's. That check is what
// makes the static_cast valid; a null type, missing data or data of another class gives null, so
// callers can use the result directly as a condition.
template <typename T>
const T* typeDataOf(const ItemType* p_Type)
{
  const ItemTypeAdditionalData* data = p_Type != nullptr ? p_Type->getAdditionalData().getLive() : nullptr;
  return data != nullptr && data->getTypeName() == T::getStaticTypeName() ? static_cast<const T*>(data) : nullptr;
}

// The counterpart of typeDataOf for the data held by one item instance, with the same name check
// before the cast and the same null results.
template <typename T>
const T* instanceDataOf(const ItemInstance* p_Item)
{
  const ItemInstanceAdditionalData* data = p_Item != nullptr ? p_Item->getAdditionalData().getLive() : nullptr;
  return data != nullptr && data->getTypeName() == T::getStaticTypeName() ? static_cast<const T*>(data) : nullptr;
}

// Adds the names that p_Into doesn't hold yet, keeping the order of both lists. Names already in
// p_Into stay in front, and the list isn't grown past 32 entries: further names are dropped
// silently.
void appendOnce(BuffNameList& p_Into, const BuffNameList& p_From)
{
  for (uint32_t i = 0u; i < p_From.size(); ++i)
  {
    bool present = false;
    // The scan runs over the growing list, so a name that occurs twice in p_From is added once
    // too.
    for (uint32_t j = 0u; j < p_Into.size(); ++j)
      present = present || p_Into[j] == p_From[i];
    if (!present && p_Into.size() < 32u)
      p_Into.push_back(p_From[i]);
  }
}

// The value after the type's buffs' script function of that name changed it in place.
float throughBuffs(const ItemType* p_Type, const char* p_Function, float p_Value)
{
  // The buffs run one after the other on the same value, so each one sees the result of those
  // before it. A type without default buffs returns the value unchanged, and names without a known
  // buff are skipped.
  BuffNameList buffs;
  p_Type->addDefaultBuffs(buffs);
  for (uint32_t i = 0u; i < buffs.size(); ++i)
    if (const BuffManager::Buff* buff = BuffManager::getBuffByName(buffs[i]))
      BuffManager::runFloatFunctionInBuff(buff, Name32(p_Function), nullptr, p_Value);
  return p_Value;
}

// The strongest element among fire, electro, poison and nano (the first of equal maxima).
void strongestElement(PanelItemDetails& p_Panel, const ItemStats& p_A, const ItemStats& p_B, const uint32_t (&p_Words)[4])
{
  // Icons, labels and values share one index. Entry 0 stands for no element, with an empty icon
  // and a blank label, and entries 1 to 4 follow the order of p_Words.
  static const char* const kIcons[6] = {"", "icon_element_damage_fire", "icon_element_damage_electro", "icon_element_damage_poison",
                                        "icon_element_damage_nano", ""};
  static const char* const kLabels[6] = {"", "ID_GUI_FIRE_DAMAGE", "StatLabelElectroDamage", "ID_GUI_POISON_DAMAGE",
                                         "ID_GUI_NANO_DAMAGE", ""};
  // The caller chooses the word numbers because weapon blocks and drone module blocks keep their
  // element damages at different places. The order here is fire, electro, poison, nano, whereas
  // the blocks store poison before electro; hence the swapped middle numbers at both calls.
  int32_t values[6] = {0, p_A.getInt(p_Words[0]), p_A.getInt(p_Words[1]), p_A.getInt(p_Words[2]), p_A.getInt(p_Words[3]), 0};
  // Starting at the zero entry means that an element needs a value above 0 to be chosen. With fire
  // 30, electro 45 and poison 45 the strict comparison keeps electro.
  uint32_t chosen = 0u;
  for (uint32_t i = 1u; i < 6u; ++i)
    if (values[i] > values[chosen])
      chosen = i;
  // The compared value is the same element in the other block, not that block's own strongest one,
  // so the two numbers of the line stay comparable.
  const int32_t compared = chosen >= 1u && chosen <= 4u ? p_B.getInt(p_Words[chosen - 1u]) : 0;
  p_Panel.addStatInt(kIcons[chosen], kLabels[chosen][0] != '\0' ? id(kLabels[chosen]) : Name32::Blank, values[chosen], compared);
}

// Sets one of the line's bool members, chosen by a member pointer. The null test lets callers pass
// the result of an add call straight in, without checking first whether a line was made.
void flag(PanelItemDetails::StatLine* p_Line, bool PanelItemDetails::StatLine::*p_Flag)
{
  if (p_Line != nullptr)
    p_Line->*p_Flag = true;
}

// Reads the words as weaponStats wrote them: 3 attack power, 4 attack speed, 16 energy gain with 1
// already taken off, 18 stamina consumption and 9 to 12 the element damages. Renumbering a word
// there has to be repeated here.
void weaponLines(PanelItemDetails& p_Panel, const ItemStats& p_A, const ItemStats& p_B, const ItemInstance* p_Item,
                 const ItemType* p_Type)
{
  // Attack power is kept as a float and cut to a whole number on both sides, so 18.7 is listed as
  // 18 and a difference below one unit can vanish from the comparison.
  p_Panel.addStatInt("icon_char_impact", Name32(0xecc9d9c7u), static_cast<int32_t>(p_A.getFloat(3)),
                     static_cast<int32_t>(p_B.getFloat(3)));
  p_Panel.addStatPercentage("icon_char_attspeed", id("ID_GUI_ATTACK_SPEED"), p_A.getFloat(4), p_B.getFloat(4));
  p_Panel.addStatPercentageChange("icon_char_energygain", Name32(0x71cda5bdu), p_A.getFloat(16), p_B.getFloat(16));
  flag(p_Panel.addStatPercentage("icon_char_stamina_consume", id("ID_GUI_STATS_STAMINA_CONSUMPTION"), p_A.getFloat(18),
                                 p_B.getFloat(18)),
       &PanelItemDetails::StatLine::lowerIsBetter);
  strongestElement(p_Panel, p_A, p_B, {9u, 11u, 10u, 12u});
  // The type's default buffs come first, then those the instance carries. Merging through
  // appendOnce keeps a buff that is on both from listing its lines twice.
  BuffNameList buffs;
  p_Type->addDefaultBuffs(buffs);
  if (const ItemInstanceDataWeapon* weapon = instanceDataOf<ItemInstanceDataWeapon>(p_Item))
  {
    BuffNameList own;
    weapon->collectBuffNames(own);
    appendOnce(buffs, own);
  }
  p_Panel.addStatsForBuffs(buffs.begin(), buffs.size());
}

// Takes its numbers from the words armorStats filled for a level, while the buffs depend on
// p_Level directly. Both blocks' words are read with the same numbers, and p_Level should be the
// level p_A was filled for, or figures and buffs would describe different levels.
void armorLines(PanelItemDetails& p_Panel, const ItemStats& p_A, const ItemStats& p_B, const ItemType* p_Type, int32_t p_Level)
{
  using Line = PanelItemDetails::StatLine;
  flag(p_Panel.addStatInt("icon_char_exo", id("StatLabelWeight"), p_A.getInt(15), p_B.getInt(15)), &Line::lowerIsBetter);
  p_Panel.addStatInt("icon_char_stability", id("ID_GUI_STATS_STABILITY"), p_A.getInt(16), p_B.getInt(16));
  // One row per line, listed in this order. The words hold offsets from the neutral value:
  // armorStats has already subtracted 1 from words 3, 20 and 21. The last column marks the costs,
  // where a smaller number is the better one.
  struct Change
  {
    const char* icon;
    const char* label;
    uint32_t word;
    bool lower;
  } const changes[] = {{"icon_char_impact", "ID_GUI_STATS_ATTACK_POWER", 3u, false},
                       {"icon_char_attspeed", "ID_GUI_ATTACK_SPEED", 4u, false},
                       {"icon_char_stamina_run", "ID_GUI_RUN_STAMINA_CONSUME", 18u, true},
                       {"icon_char_stamina_dodge", "ID_GUI_DODGE_STAMINA_CONSUME", 19u, true},
                       {"icon_char_stamina_consume", "ID_GUI_STATS_STAMINA_CONSUME", 20u, true},
                       {"icon_char_move_speed", "ID_GUI_STATS_MOVEMENT_SPEED", 21u, false},
                       {"icon_char_drone_consumption", "ID_GUI_STATS_DRONE_CONSUME", 22u, true},
                       {"icon_char_dmg_armored", "StatLabelDamageArmoredParts", 23u, false},
                       {"icon_char_dmg_unarmored", "StatLabelDamageUnarmoredParts", 24u, false}};
  for (const Change& c : changes)
  {
    Line* line = p_Panel.addStatPercentageChange(c.icon, id(c.label), p_A.getFloat(c.word), p_B.getFloat(c.word));
    if (c.lower)
      flag(line, &Line::lowerIsBetter);
  }
  // The element area, in the order of its shapes.
  struct Element
  {
    const char* icon;
    const char* label;
    uint32_t word;
  } const elements[] = {{"icon_element_defense_fire", "ID_GUI_FIRE", 9u},
                        {"icon_element_defense_poison", "ID_GUI_POISON", 10u},
                        {"icon_element_defense_electro", "ID_GUI_ELECTRO", 11u},
                        {"icon_element_defense_nano", "ID_GUI_NANO", 12u}};
  // The block keeps the raw reductions, so the division by seven happens here, separately for each
  // side. Raw values of 20 and 27 are listed as 2 and 3.
  for (const Element& e : elements)
    flag(p_Panel.addStatInt(e.icon, id(e.label), seventh(p_A.getInt(e.word)), seventh(p_B.getInt(e.word))), &Line::inElementArea);
  BuffNameList buffs;
  p_Type->addDefaultBuffs(buffs);
  // On top of the default buffs come the ones the armour data collects for this level, so the list
  // can differ between two levels of one piece.
  if (const ItemDataArmorPiece* armor = typeDataOf<ItemDataArmorPiece>(p_Type))
  {
    BuffNameList reached;
    armor->collectBuffNames(reached, p_Level);
    appendOnce(buffs, reached);
  }
  p_Panel.addStatsForBuffs(buffs.begin(), buffs.size());
}

// Mixes three sources: the words of the two blocks for the weight, the type's data for the
// modifiers, and the instances for injections and skill healing. Values from the type's data don't
// depend on a level, so they are passed as both the shown and the compared number.
void implantLines(PanelItemDetails& p_Panel, const ItemStats& p_A, const ItemStats& p_B, const ItemInstance* p_Item,
                  const ItemType* p_Type)
{
  using Line = PanelItemDetails::StatLine;
  // Can be null when the type carries other data; the two blocks below that read it are skipped
  // then, and the remaining lines are still added.
  const ItemDataImplant* data = typeDataOf<ItemDataImplant>(p_Type);
  // The instance at the compared level gives the compared values that depend on an instance.
  Ptr<ItemInstance> compared(new ItemInstance(const_cast<ItemType*>(p_Type)));
  // The level comes from word 1 of the compared block and has to be set before the injection
  // counts and the skill name are read from this instance. The instance data fetched from it is
  // used to the end of the skill lines, so the pointer has to keep it alive that long.
  compared->setItemLevel(p_B.getInt(1));
  const ItemInstanceDataImplant* own = instanceDataOf<ItemInstanceDataImplant>(p_Item);
  const ItemInstanceDataImplant* other = instanceDataOf<ItemInstanceDataImplant>(compared.get());

  // A negative power consumption means that the implant adds core power. It is then listed as a
  // gain with the sign removed: -15 becomes a gain of 15. Zero and positive values are listed as
  // weight.
  if (p_A.getInt(3) < 0)
    p_Panel.addStatIntChange("icon_char_exo", id("StatLabelCorePowerGain"), -p_A.getInt(3), std::abs(p_B.getInt(3)));
  else
    flag(p_Panel.addStatInt("icon_char_exo", id("StatLabelWeight"), p_A.getInt(3), p_B.getInt(3)), &Line::alwaysShow);
  if (data != nullptr)
  {
    const ItemDataImplantFields& d = data->getDesc();
    // The restore share is the relative heal the implant gives when the heal timer runs out.
    p_Panel.addStatPercentage("icon_char_health", id("ID_GUI_STATS_HEALTH_RESTORE"), d.ModifierA06a09f6, d.ModifierA06a09f6);
    p_Panel.addStatInt("icon_char_health", id(d.AdditionalHealth < 0 ? "ID_GUI_STATS_HEALTH" : "ID_GUI_STATS_HEALTH_RESTORE"),
                       d.AdditionalHealth, d.AdditionalHealth);
    // The name reflects the label. The base value comes from the XP gain field and passes through
    // the type's buff scripts before it is shown.
    const float scrap = throughBuffs(p_Type, "executeAdditionalXPGainModifier", d.AdditionalXPGainModifier);
    p_Panel.addStatPercentageChange("icon_char_techscrap", id("ID_GUI_STATS_TECH_SCRAP_BONUS"), scrap, scrap);
    p_Panel.addStatPercentageChange("icon_char_energy_decay", id("ID_GUI_STATS_ENERGY_DECAY"), d.EnergyDecayModifier,
                                    d.EnergyDecayModifier);
    const float gain = throughBuffs(p_Type, "executeEnergyGainModifier", d.EnergyGainModifier);
    p_Panel.addStatPercentageChange("icon_char_energygain", id("ID_GUI_ENERGY_GAIN"), gain, gain);
    p_Panel.addStatPercentageChange("icon_char_stamina", id("ID_GUI_STATS_STAMINA_REGENERATION"),
                                    d.AdditionalStaminaRegeneration, d.AdditionalStaminaRegeneration);
    p_Panel.addStatPercentage("icon_char_energy", id("StatLabelImplantEnergy"), d.MinEnergyLevel, d.MinEnergyLevel);
    // The evasion cost is a factor on the plain cost: the line shows what it adds.
    const float evasion = throughBuffs(p_Type, "executeEvasionCostModifier", d.EvasionCostModifier) - 1.0f;
    p_Panel.addStatPercentageChange("icon_char_stamina", id("ID_GUI_STATS_STAMINA_CONSUME"), evasion, evasion);
    p_Panel.addStatPercentage("icon_char_drone_consumption", id("ID_GUI_STATS_ENERGY_COST"), d.HealthPerEnergy,
                              d.HealthPerEnergy);
  }
  // An item without implant instance data counts as 0 injections, so the two lines below can be
  // built without further null tests.
  const int32_t injections = own != nullptr ? static_cast<int32_t>(own->getNumberOfInjections()) : 0;
  const int32_t injectionsCompared = other != nullptr ? static_cast<int32_t>(other->getNumberOfInjections()) : 0;
  p_Panel.addStatInt("icon_implant_charge_max", id("StatLabelInjections"), injections, injectionsCompared);
  Line* afterMedbay = p_Panel.addStatInt(
      "icon_implant_charge_pre", id("StatLabelInjectionsAfterMedbay"),
      own != nullptr ? static_cast<int32_t>(own->getNumberOfInjectionsAfterMedbay()) : 0,
      other != nullptr ? static_cast<int32_t>(other->getNumberOfInjectionsAfterMedbay()) : 0);
  // One side with injections is enough to set the flag, so the number left after a medbay visit is
  // marked for display even when it is 0. Implants with no injections on either side don't get it.
  if (injections > 0 || injectionsCompared > 0)
    flag(afterMedbay, &Line::alwaysShow);
  // These implants are recognised by type name. The rate then follows the type's item level, not
  // the position of the name in the list; the clamp keeps the index inside the five rates for
  // levels below 1 or above 5.
  for (const Name32& regen : kHealthRegenImplants)
  {
    if (p_Type->getName() != regen)
      continue;
    const int32_t level = std::clamp(p_Type->getItemLevel(), 1, 5);
    const int32_t perSecond = static_cast<int32_t>(kHealthRegenPerSecond[level - 1]);
    p_Panel.addStatInt("icon_char_health", id("ID_GUI_STATS_HEALTH_RESTORE"), perSecond, perSecond, "/s");
  }
  // Healing of the implant's skill, through the player's healing efficiency.
  const Skill* skill = own != nullptr ? SkillManager::getInstance()->getSkillByName(own->getItemSkillName()) : nullptr;
  const Skill* otherSkill = other != nullptr ? SkillManager::getInstance()->getSkillByName(other->getItemSkillName()) : nullptr;
  // Both skills are needed, since the line compares their healing. If either instance data or
  // skill is missing, the line is left out.
  if (skill != nullptr && otherSkill != nullptr)
  {
    // 1 leaves the healing amount as it is, and it stays so when the player data lacks the
    // variable. Otherwise the stored efficiency is the start value that the buffs then change: 33
    // healing at 1.5 gives 49.5 and is listed as 49.
    float efficiency = 1.0f;
    const MenuContext* context = filledContext();
    const GenericDataComponent* playerData = context != nullptr ? context->playerData.getLive() : nullptr;
    const Name32 healing("HealingEfficiency");
    // Player data that isn't null implies a context that isn't null, which is why context->player
    // can be read inside without another test.
    if (playerData != nullptr && playerData->hasVariable(healing))
    {
      efficiency = playerData->getFloatVariable(healing);
      BuffManager::calculateHealingEfficiency(context->player, efficiency);
    }
    p_Panel.addStatInt("icon_char_health", id("ID_GUI_STATS_HEALTH_RESTORE"),
                       static_cast<int32_t>(static_cast<float>(skill->getHealingAmount()) * efficiency),
                       static_cast<int32_t>(static_cast<float>(otherSkill->getHealingAmount()) * efficiency));
  }
  if (data != nullptr)
  {
    const ItemDataImplantFields& d = data->getDesc();
    const float factor = d.StatScalingPerLevel;
    // The small threshold treats a scaling factor of practically zero as no scaling, so implants
    // of this kind without a factor get no range lines.
    if (d.ImplantType == kCorePowerRestoreKind && factor > 0.000001f)
    {
      const float capacity = static_cast<float>(Helper::Stats::getPlayerGearWeightCapacity());
      // The minimum is applied last, so it wins over the maximum if the two ever cross. With a
      // capacity of 200, a factor of 0.5 and limits of 50 and 80, the product 100 is cut to 80.
      const int32_t amount = static_cast<int32_t>(std::max(std::min(capacity * factor, d.StatScalingMaximum), d.StatScalingMinimum));
      // Appended to the amount so that the player sees the limits next to the current value, for
      // example " (50-80)".
      const String range = " (" + Helper::formatThousands(static_cast<int32_t>(d.StatScalingMinimum)) + "-" +
                           Helper::formatThousands(static_cast<int32_t>(d.StatScalingMaximum)) + ")";
      // The share only decides whether its line appears. The listed number is the same clamped
      // amount for health, stamina and energy, so an implant with two positive shares lists that
      // amount twice.
      const struct
      {
        const char* icon;
        const char* label;
        int32_t share;
      } restores[3] = {{"icon_char_health", "ID_GUI_STATS_HEALTH", d.AdditionalHealth},
                       {"icon_char_stamina", "ID_GUI_STATS_STAMINA", d.AdditionalStamina},
                       {"icon_char_energy", "ID_GUI_STATS_ENERGY", d.AdditionalEnergy}};
      for (const auto& restore : restores)
        if (static_cast<float>(restore.share) > 0.000001f)
          p_Panel.addStatIntChange(restore.icon, id(restore.label), amount, amount, range);
    }
    // The heal amount is what the emergency heal takes off a lethal hit for one battery.
    if (d.LethalHitAbsorption > 0.0f)
    {
      const int32_t heal = static_cast<int32_t>(d.LethalHitAbsorption);
      p_Panel.addStatInt("icon_char_health", id("ID_GUI_STATS_HEALTH_RESTORE"), heal, heal);
    }
    // The health regained per second while the implant's effect runs.
    if (d.HealthRegenerationModifier > 0.0f)
    {
      const int32_t perSecond = static_cast<int32_t>(d.HealthRegenerationModifier);
      p_Panel.addStatInt("icon_char_health", id("ID_GUI_STATS_HEALTH_RESTORE"), perSecond, perSecond, "/s");
    }
  }
  // Only the type's default buffs are listed for implants; the instance's data isn't asked for
  // any, unlike with weapons.
  BuffNameList buffs;
  p_Type->addDefaultBuffs(buffs);
  p_Panel.addStatsForBuffs(buffs.begin(), buffs.size());
}

// Lists what building the plan's product costs, from the words planStats filled: 3 tech scraps, 4
// material amount, 5 level and 6 the product's name hash.
void planLines(PanelItemDetails& p_Panel, const ItemStats& p_A, const ItemStats& p_B, const ItemType* p_Type)
{
  p_Panel.addStatInt("icon_char_techscrap", id("ID_GUI_STATS_TECH_SCRAPS"), p_A.getInt(3), p_B.getInt(3));
  // The block carries numbers only, so the product is found again through its hash. The lookup may
  // give null, which getMaterialCategoryStringId answers with a blank id.
  const ItemType* product = ItemTypeManager::getInstance()->getByName(Name32(p_A.words[6]));
  PanelItemDetails::StatLine* line =
      p_Panel.addStatInt(getMaterialIconName32At(p_Type, 1), Name32::Blank, p_A.getInt(4), p_A.getInt(4));
  // The label contains the item level and therefore can't be a plain string id. The line is added
  // with a blank one and gets its finished text here, provided that a line was made.
  if (line != nullptr)
    line->labelText = Helper::getLocalizedStringWithItemLevel(getMaterialCategoryStringId(product), p_A.getInt(5));
}

// Reads the drone module layout, in which the element damages sit in words 4 to 7 and words 10 to
// 12 come from the skill and its ammunition, unlike the weapon and armour layouts.
void droneModuleLines(PanelItemDetails& p_Panel, const ItemStats& p_A, const ItemStats& p_B, const ItemType* p_Type)
{
  using Line = PanelItemDetails::StatLine;
  // The sign selects the label and is then dropped from the number: -25 is listed as an energy
  // cost of 25, 25 as an energy restore of 25. The label follows p_A alone, and the compared value
  // is stripped of its sign as well.
  if (p_A.getInt(10) != 0)
    p_Panel.addStatInt("icon_char_energy", id(p_A.getInt(10) > 0 ? "ID_GUI_STATS_ENERGY_RESTORE" : "ID_GUI_STATS_ENERGY_COST"),
                       std::abs(p_A.getInt(10)), std::abs(p_B.getInt(10)));
  flag(p_Panel.addStatInt("icon_char_stamina_dodge", id("StatLabelDroneDodge"), p_A.getInt(11), p_B.getInt(11)),
       &Line::lowerIsBetter);
  flag(p_Panel.addStatInt("icon_char_drone_consumption", id("ID_GUI_AMMO_CONSUMPTION"), p_A.getInt(12), p_B.getInt(12)),
       &Line::lowerIsBetter);
  strongestElement(p_Panel, p_A, p_B, {4u, 6u, 5u, 7u});
  // All three bits must be set for a module to count its own units. A module with just some of
  // them shows the stock of the common drone ammunition.
  const bool ownAmmo = (p_Type->getItemFlags() & 0x24000800u) == 0x24000800u;
  const int32_t ammo = bankedUnits(ownAmmo ? p_Type->getName() : VTHelper::kDroneAmmoItem);
  p_Panel.addStatInt("icon_char_ammo", id("StatLabelAmmo"), ammo, ammo);
}

// Serves items whose block has no kind, by testing their flags from top to bottom. The first
// matching branch is the only one that runs, so an item flagged as both consumable and material
// gets the consumable's line. An item that matches nothing gets no line and its text is left
// alone.
void plainLines(PanelItemDetails& p_Panel, const ItemInstance* p_Item, const ItemType* p_Type, int32_t p_Level,
                Ref p_BaseDescText)
{
  const uint32_t flags = p_Type->getItemFlags();
  // Both bits are required; comparing with the mask instead of testing for non-zero keeps items
  // with just one of them out of this branch.
  if ((flags & 0x20200000u) == 0x20200000u)
  {
    const int32_t ammo = bankedUnits(VTHelper::kDroneAmmoItem);
    p_Panel.addStatInt("icon_char_ammo", id("StatLabelAmmo"), ammo, ammo);
  }
  else if ((flags & VTHelper::kItemFlagConsumable) != 0u)
  {
    const int32_t worth = VTHelper::getTechScrapCost(p_Item, p_Level, VTHelper::Value, playthrough());
    // A consumable without a positive worth gets no line at all, instead of a line with zero.
    if (worth > 0)
      p_Panel.addStatInt("icon_char_techscrap", id("ID_GUI_STATS_TECH_SCRAPS"), worth, worth);
  }
  else if ((flags & VTHelper::kItemFlagMaterial) != 0u)
  {
    const int32_t cost = static_cast<int32_t>(VTHelper::getMaterialCost(p_Item, p_Level, VTHelper::Value, playthrough()));
    PanelItemDetails::StatLine* line =
        p_Panel.addStatInt(getMaterialIconName32At(p_Type, p_Item->getItemLevel()), Name32::Blank, cost, cost);
    if (line != nullptr)
      line->labelText = Helper::getLocalizedStringWithItemLevel(getMaterialCategoryStringId(p_Type), p_Level);
  }
  else if ((flags & 0x400u) != 0u && (flags & 0x4000u) != 0u)
    Tessel::UI::Component::Text::setStringId(p_BaseDescText, p_Type->getItemDescriptionShort());
  else if ((flags & 0x4000u) != 0u)
  {
    // The line has no icon and empty values: the model name serves as its label, and the longer
    // text goes into the panel's description field.
    p_Panel.addStat(0u, String(), p_Type->getItemModelName(), PanelItemDetails::StatValue(), PanelItemDetails::StatValue());
    Tessel::UI::Component::Text::setStringId(p_BaseDescText, p_Type->getItemModelNameLeft());
  }
}
} // namespace

// Chooses the line builder by the kind in p_A. The same word number means different things per
// kind, for example word 3 is attack power for a weapon, power consumption for an implant and
// scrap cost for a plan, so p_B has to be a block of the same kind. Lines are added in display
// order.
void PanelItemDetails::addItemStats(const ItemStats& p_A, const ItemStats& p_B, const ItemInstance* p_Item,
                                    const ItemType* p_Type, int32_t p_Level)
{
  // The builders use the type, and plainLines also the item, without tests of their own, so this
  // check protects them all.
  if (p_Item == nullptr || p_Type == nullptr)
    return;
  switch (p_A.kind())
  {
  case Helper::Stats::None:
    plainLines(*this, p_Item, p_Type, p_Level, baseDescText);
    break;
  case Helper::Stats::Weapon:
    weaponLines(*this, p_A, p_B, p_Item, p_Type);
    break;
  case Helper::Stats::Armor:
    armorLines(*this, p_A, p_B, p_Type, p_Level);
    break;
  case Helper::Stats::Implant:
    implantLines(*this, p_A, p_B, p_Item, p_Type);
    break;
  case Helper::Stats::ConstructionPlan:
    planLines(*this, p_A, p_B, p_Type);
    break;
  case Helper::Stats::DroneModule:
    droneModuleLines(*this, p_A, p_B, p_Type);
    break;
  default:
    break;
  }
}

// Returns the id for the first category bit found in the table's order, so a type with several of
// these bits is named after the earliest. A null type is allowed because planLines passes on a
// lookup that may have failed.
Name32 getMaterialCategoryStringId(const ItemType* p_Type)
{
  if (p_Type == nullptr)
    return Name32::Blank;
  static const std::pair<uint32_t, const char*> kCategories[6] = {
      {VTHelper::kItemFlagWeapon, "MaterialCategoryWeapon"}, {VTHelper::kItemFlagHead, "MaterialCategoryHead"},
      {VTHelper::kItemFlagBody, "MaterialCategoryBody"},     {VTHelper::kItemFlagArms, "MaterialCategoryArms"},
      {VTHelper::kItemFlagLegs, "MaterialCategoryLegs"},     {VTHelper::kItemFlagImplant, "MaterialCategoryImplant"}};
  for (const auto& [bit, name] : kCategories)
    if ((p_Type->getItemFlags() & bit) != 0u)
      return Name32(name);
  return Name32::Blank;
}

// Goes from the most specific test to the most general: quest combinations, then single flags,
// then the class of the type's data. The order matters because several flags can be set at once; a
// plan, for instance, is named as a plan before the later tests are reached.
Name32 getItemCategoryStringId(const ItemInstance* p_Item)
{
  const ItemType* type = p_Item != nullptr ? p_Item->getItemType() : nullptr;
  if (type == nullptr)
    return Name32::Blank;
  const uint32_t flags = type->getItemFlags();
  const bool quest = (flags & 0x400u) != 0u;
  if (quest && (flags & 0x600000u) == 0x600000u)
    return kCategoryConsumableSpecial;
  if (quest && (flags & 0x4000u) != 0u)
  {
    const MenuContext* context = filledContext();
    const InventoryComponent* inventory = context != nullptr ? context->playerInventory.getLive() : nullptr;
    // The state is read from the player's own copy of the item, not from p_Item, which may be
    // another instance of the type. If the player has none, the category stays blank.
    const Ptr<ItemInstance> own = inventory != nullptr ? inventory->getItem(type->getName()) : Ptr<ItemInstance>();
    if (!own)
      return Name32::Blank;
    // A level of 0 on the instance counts as not set and gives way to the type's level. Level 3
    // then selects the third entry, the finished quest; a level outside 1 to 4 falls through to
    // the organizer groups.
    const int32_t level = own->getItemLevel() != 0 ? own->getItemLevel() : type->getItemLevel();
    static const char* const kQuestLevels[4] = {"ID_GUI_INVENTORY_QUEST", "CategoryQuestLevel2", "ID_GUI_INVENTORY_QUEST_FINISHED",
                                                "ID_GUI_INVENTORY_QUEST_FAILED"};
    if (level >= 1 && level <= 4)
      return id(kQuestLevels[level - 1]);
  }
  // The group number is the type's item level behind a fixed zero, so level 3 gives
  // ID_GUI_ORGANIZER_GROUP_03.
  if (quest)
    return Name32(("ID_GUI_ORGANIZER_GROUP_0" + std::to_string(type->getItemLevel())).c_str());
  if ((flags & 0x4000u) != 0u)
    return id("CategoryLog");
  if ((flags & VTHelper::kItemFlagConstructionPlan) != 0u)
    return id("ID_GUI_BLUEPRINT");
  if ((flags & VTHelper::kItemFlagTieredMaterial) != 0u)
    return id("ID_GUI_MATERIAL");
  if ((flags & VTHelper::kItemFlagDroneModule) != 0u)
    return id((flags & 0x20000800u) == 0x20000800u ? "CategoryDroneModuleTechScrap" : "ID_GUI_DRONE_MODULE");
  if (const ItemDataWeapon* weapon = typeDataOf<ItemDataWeapon>(type))
  {
    static const char* const kWeapons[10] = {"ID_GUI_INVENTORY_ONE_HANDED", "ID_GUI_INVENTORY_STAFF", "ID_GUI_INVENTORY_TWO_HANDED",
                                             "ID_GUI_INVENTORY_HAMMER",     "ID_GUI_INVENTORY_SPEAR", "CategoryWeaponKind5",
                                             "CategoryWeaponKind6",         "CategoryWeaponKind7",    "CategoryWeaponKind8",
                                             "CategoryWeaponKind9"};
    // The category byte indexes the table directly, so the bound has to match its ten entries;
    // higher values give a blank id instead of reading past the end.
    const uint8_t category = weapon->getDesc().WeaponType;
    return category < 10u ? id(kWeapons[category]) : Name32::Blank;
  }
  if (const ItemDataArmorPiece* armor = typeDataOf<ItemDataArmorPiece>(type))
  {
    static const char* const kArmors[3] = {"CategoryArmorKind0", "CategoryArmorKind1", "CategoryArmorKind2"};
    const uint8_t kind = armor->getDesc().ArmorType;
    return kind < 3u ? id(kArmors[kind]) : Name32::Blank;
  }
  if (const ItemDataImplant* implant = typeDataOf<ItemDataImplant>(type))
  {
    const uint8_t kind = implant->getDesc().ImplantType;
    // Kinds 1 and 5 share one label and kind 4 has its own. The others leave this block and end at
    // the blank id.
    if (kind == 1u || kind == 5u)
      return id("CategoryImplantKind1");
    if (kind == 4u)
      return id("ID_GUI_INVENTORY_INJECTABLES");
  }
  return Name32::Blank;
}
} // namespace Vantrel::UINext
