// The hard-coded gameplay's implant rules: the permanent implant totals rebuilt from the
// equipped implants, the timed totals rebuilt every frame from the active implant effects, the
// effect list itself and the event that strips the player's implants.

#include "VTGameStates.h"
#include "VTGameplay.h"
#include "VTImplantModifierTotals.h"
#include "VTItemDataCommon.h"
#include "VTUI3DHealthBar.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreItem.h"
#include "TesselCoreTimer.h"

#include <algorithm>
#include <cmath>

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
constexpr uint32_t kImplantCategory = 0x200u;
constexpr uint32_t kHiddenFromLists = 0x8000000u;
// The implant whose wearer recharges the first injectable with every finishing move.
const Name32 kFinisherInjectableImplant(0xABD8F1E6u);
// These are values of ImplantType. executeImplantModifiers sums kinds 2 and 3 into the permanent
// totals, puts kinds 4 and 9 on the effect list and passes over 7, which takes effect only once
// addImplantEffect has put its item on that list.
constexpr uint8_t kStatUpgradeKind = 2u;
constexpr uint8_t kMiscKind = 3u;
constexpr uint8_t kFirstAidKind = 4u;
constexpr uint8_t kAdrenalineRushKind = 7u;
constexpr uint8_t kAdrenalineKind = 9u;
// Below this health fraction the FirstAid and Adrenaline effects step in.
constexpr float kLowHealthFraction = 0.25f;
// A draining effect leaves the player at least this many health points.
constexpr int32_t kDrainFloorPoints = 5;
// A player in this actor state keeps the world clocks at their own speed.
constexpr uint32_t kClockSpeedExemptActorFlag = 0x4000u;
// The world clocks an adrenaline rush slows.
const Name32 kSlowedClocks[2] = {Name32(0x36A2AA21u), Name32(0x0649CB97u)};

// Compares the data's type name before the cast, so an item carrying another sort of additional
// data gives null instead of being read as an implant. A null type gives null too, which lets
// callers pass an item's type unchecked.
const ItemDataImplant* implantDataOf(const ItemType* p_Type)
{
  const ItemTypeAdditionalData* data = p_Type != nullptr ? p_Type->getAdditionalData().getLive() : nullptr;
  return data != nullptr && data->getTypeName() == ItemDataImplant::getStaticTypeName() ? static_cast<const ItemDataImplant*>(data)
                                                                                          : nullptr;
}

// The implant's own flag feeding ability flag p_Flag: flag 0 takes the first implant flag,
// flags 2 to 15 the second to the fifteenth.
bool implantFlag(const ItemDataImplantFields& p_Implant, size_t p_Flag)
{
  // Flag 5 reads implant flag 4, for example. Flag 1 would read index 0, the same as flag 0; no
  // caller here passes it.
  return p_Implant.getFlag(p_Flag == 0u ? 0u : static_cast<uint32_t>(p_Flag) - 1u);
}

GameObject* currentPlayer()
{
  Application* application = Application::getInstancePtr();
  return application != nullptr ? application->getPlayer(0u) : nullptr;
}

// The player's stats as the key-driven main game state caches them; the player's own
// component while that state holds no live reference.
CharacterStatsComponent* playerStats()
{
  if (const MainGameState* state = MainGameState::getInstancePtr())
  {
    if (CharacterStatsComponent* stats = state->m_PlayerCharacterStats.getLive())
      return stats;
  }
  GameObject* player = currentPlayer();
  return player != nullptr ? player->findComponent<CharacterStatsComponent>() : nullptr;
}

// Looks things up in the same order as playerStats: the main game state's cached reference first,
// then the component on player 0. Null when neither exists.
const ActorControllerComponent* playerActor()
{
  if (const MainGameState* state = MainGameState::getInstancePtr())
  {
    if (const ActorControllerComponent* actor = state->m_PlayerActorController.getLive())
      return actor;
  }
  GameObject* player = currentPlayer();
  return player != nullptr ? player->findComponent<ActorControllerComponent>() : nullptr;
}

// Adds one equipped StatUpgrade implant to the totals. Only the first three values grow with
// p_PowerAndLevel, through getStatContribution; the other sums take the plain values from the
// implant's description.
void addStatUpgrade(ImplantModifierTotals& p_Totals, const ItemType& p_Type, const ItemDataImplant& p_Implant, uint32_t p_PowerAndLevel)
{
  const ItemDataImplantDesc& desc = p_Implant.getDesc();
  p_Totals.AdditionalHealth += p_Implant.getStatContribution(desc.AdditionalHealth, p_PowerAndLevel);
  // The totals named B and C take the implant's stamina and energy.
  p_Totals.AdditionalStatB += p_Implant.getStatContribution(desc.AdditionalStamina, p_PowerAndLevel);
  p_Totals.AdditionalStatC += p_Implant.getStatContribution(desc.AdditionalEnergy, p_PowerAndLevel);
  p_Totals.PhysicalDamageBonus += desc.AdditionalPhysicalDamage;
  p_Totals.ElementalDamageBonus += desc.AdditionalElementalDamage;
  p_Totals.StaminaRegenerationBonus += desc.AdditionalStaminaRegeneration;
  p_Totals.ModifierAc452482 += desc.ModifierAc452482;
  p_Totals.HealthRegeneration += desc.HealthRegenerationModifier;
  // The one total that multiplies instead of adding, so implants compound: starting from 1, two
  // implants of 0.1 each give 1.1 * 1.1 = 1.21, not 1.2.
  p_Totals.StatMultiplier *= 1.0f + desc.Modifier33947b54;
  p_Totals.DelayedHealthChange += desc.ModifierA06a09f6;
  // WeaponProficiencyBonus runs parallel to kProficiencyWeaponKinds: entry i of one belongs to
  // entry i of the other, so both have to keep the same order and length.
  for (size_t i = 0u; i < std::size(ImplantModifierTotals::kProficiencyWeaponKinds); ++i)
    p_Totals.WeaponProficiencyBonus[i] += static_cast<float>(p_Implant.getWeaponProficiencyBonus(ImplantModifierTotals::kProficiencyWeaponKinds[i]));
  p_Totals.Modifier5da03351 += desc.Modifier5da03351;
  p_Totals.EnergyDecayBonus += desc.EnergyDecayModifier;
  p_Totals.EnergyDecayCooldownBonus += desc.EnergyDecayCooldownModifier;
  p_Totals.EnergyFloor += desc.EnergyDecayStopLevel;
  p_Totals.MinEnergyLevel += desc.MinEnergyLevel;
  p_Totals.Modifier182f0cbd += desc.Modifier182f0cbd;
  p_Totals.AdditionalDefense += desc.AdditionalDefense;
  // Flags are or-ed, so one implant is enough to set a flag and a later one without it cannot
  // clear it. Flags 0 and 1 are not fed from this kind.
  for (size_t flag = 2u; flag < ImplantModifierTotals::kFlagCount; ++flag)
    p_Totals.Flags[flag] = p_Totals.Flags[flag] || implantFlag(desc, flag);
  // This call writes to the global totals, not to p_Totals. The two agree because
  // executeImplantModifiers, the caller, passes the global object itself.
  HardCodedGameplay::addStatUpgradeBuffedValues(p_Type, p_Implant);
}

// Adds one equipped Misc implant. Of the flags it feeds 0, 2 and those from 5 up; 3 and 4 come
// from StatUpgrade implants alone.
void addMisc(ImplantModifierTotals& p_Totals, const ItemDataImplantFields& p_Implant)
{
  p_Totals.HealthPerEnergy += p_Implant.HealthPerEnergy;
  p_Totals.LethalHitAbsorption += p_Implant.LethalHitAbsorption;
  for (size_t flag : {size_t(0u), size_t(2u)})
    p_Totals.Flags[flag] = p_Totals.Flags[flag] || implantFlag(p_Implant, flag);
  for (size_t flag = 5u; flag < ImplantModifierTotals::kFlagCount; ++flag)
    p_Totals.Flags[flag] = p_Totals.Flags[flag] || implantFlag(p_Implant, flag);
}
} // namespace

// Adds the values that depend on the item type as well as on the implant data. It only
// accumulates, so a call outside a rebuild that started with a reset would count the implant
// twice.
void HardCodedGameplay::addStatUpgradeBuffedValues(const ItemType& p_ItemType, const ItemDataImplant& p_Implant)
{
  const ItemDataImplant::BuffedValues values = p_Implant.getBuffedValues(p_ItemType);
  ImplantModifierTotals& totals = g_ImplantModifierTotals;
  totals.EnergyGainModifier += values.energyGainModifier;
  totals.EvasionCostModifier += values.evasionCostModifier;
  totals.AdditionalXPGain += values.additionalXPGainModifier;
  totals.NonDecayingBatteryCount += values.nonDecayingBatteryCount;
}

// Lists an item type at most once, so adding the same effect again does not stack it. A name
// without an item type is ignored.
void HardCodedGameplay::addImplantEffect(Name32 p_Item)
{
  ItemType* type = ItemTypeManager::getInstance()->getByName(p_Item);
  if (type != nullptr && std::find(m_ImplantEffects.begin(), m_ImplantEffects.end(), type) == m_ImplantEffects.end())
    m_ImplantEffects.push_back(type);
}

void HardCodedGameplay::removeImplantEffect(Name32 p_Item)
{
  // Erasing the first match is enough, because both places that add to the list check for the type
  // beforehand.
  auto found = std::find_if(m_ImplantEffects.begin(), m_ImplantEffects.end(),
                            [p_Item](const ItemType* p_Type) { return p_Type != nullptr && p_Type->getName() == p_Item; });
  if (found != m_ImplantEffects.end())
    m_ImplantEffects.erase(found);
}

void HardCodedGameplay::removeImplantEffectsOfKind(uint8_t p_Kind)
{
  // Entries without implant data have no kind to compare and stay in the list.
  m_ImplantEffects.remove_if([p_Kind](const ItemType* p_Type) {
    const ItemDataImplant* implant = implantDataOf(p_Type);
    return implant != nullptr && implant->getDesc().ImplantType == p_Kind;
  });
}

// A null entry yields a default name, so the result has the length and the order of the effect
// list.
std::vector<Name32> HardCodedGameplay::getImplantEffectNames() const
{
  std::vector<Name32> names;
  for (const ItemType* type : m_ImplantEffects)
    names.push_back(type != nullptr ? type->getName() : Name32());
  return names;
}

// Clears the timed totals together with the list; otherwise the bonuses of the dropped effects
// would last until the next updateImplantEffects.
void HardCodedGameplay::resetImplantEffects()
{
  m_ImplantEffects.clear();
  clearTimedImplantTotals();
  g_ImplantModifierTotals.TimedTrailer = 0.0f;
}

// Without a player or an inventory it still runs the rebuild with an empty list, so that totals
// from earlier implants do not linger.
void HardCodedGameplay::updatePlayerImplantModifiers()
{
  GameObject* player = currentPlayer();
  const InventoryComponent* inventory = player != nullptr ? player->findComponent<InventoryComponent>() : nullptr;
  executeImplantModifiers(inventory != nullptr ? inventory->getItemListMatching(kImplantCategory, kHiddenFromLists)
                                               : ItemInstanceList());
  if (CombatGearComponent* gear = player != nullptr ? player->findComponent<CombatGearComponent>() : nullptr)
    CombatHelper::updateGearBuffs(gear);
}

bool HardCodedGameplay::onEventStripImplants(const EventArgs* p_Args)
{
  GameObject* player = currentPlayer();
  if (const InventoryComponent* inventory = player != nullptr ? player->findComponent<InventoryComponent>() : nullptr)
  {
    // Unequips the implants but leaves them in the inventory. This has to come before the rebuild
    // below, which counts only items that are still equipped.
    for (const Ptr<ItemInstance>& item : inventory->getItemListEquipped(kImplantCategory, kHiddenFromLists, false, false))
      item->setEquipped(false);
  }
  updatePlayerImplantModifiers();
  return true;
}

// Rebuilds the permanent totals from nothing in two passes over the implants: the first sums the
// supplied power, the second adds each implant's values using that sum. Repeated calls therefore
// give the same result. Without player stats it returns before touching any total, and null or
// unequipped items in the list are skipped.
void HardCodedGameplay::executeImplantModifiers(const ItemInstanceList& p_Implants)
{
  CharacterStatsComponent* stats = playerStats();
  if (stats == nullptr)
    return;
  // Everything below adds to the totals, so without this reset each call would add the equipped
  // implants on top of the previous result.
  resetImplantModifierTotals();
  ImplantModifierTotals& totals = g_ImplantModifierTotals;
  // The FirstAid and Adrenaline effects last as long as their implant is equipped: they join
  // the effect list again below.
  removeImplantEffectsOfKind(kAdrenalineKind);
  removeImplantEffectsOfKind(kFirstAidKind);

  // The power the equipped implants supply (negative power balances) raises the level that
  // the StatUpgrade implants scale with.
  uint32_t power = 0u;
  for (const Ptr<ItemInstance>& item : p_Implants)
  {
    const ItemDataImplant* implant = item && item->isEquipped() ? implantDataOf(item->getItemType()) : nullptr;
    // Only suppliers count; an implant with positive consumption subtracts nothing. The value is
    // widened to 64 bits before the sign change because the lowest 32-bit integer has no positive
    // counterpart in 32 bits.
    if (implant != nullptr && implant->getDesc().PowerConsumption < 0)
      power += static_cast<uint32_t>(-static_cast<int64_t>(implant->getDesc().PowerConsumption));
  }
  // Consumptions of -3 and -2 on a level 10 player give 5 + 10 = 15. The sum must be complete
  // before the second pass, or an implant's contribution would depend on its place in the list.
  const uint32_t powerAndLevel = power + stats->getCharacterLevel();

  for (const Ptr<ItemInstance>& item : p_Implants)
  {
    ItemType* type = item && item->isEquipped() ? item->getItemType() : nullptr;
    if (type == nullptr)
      continue;
    // Tested by name ahead of the data lookup, so the flag is set even for an item that has no
    // implant data.
    if (type->getName() == kFinisherInjectableImplant)
      totals.Flags[ImplantModifierTotals::kFinisherInjectable] = true;
    // An implant item without implant data is a data error; it changes nothing else.
    const ItemDataImplant* implant = implantDataOf(type);
    if (implant == nullptr)
      continue;
    switch (implant->getDesc().ImplantType)
    {
    case kStatUpgradeKind:
      addStatUpgrade(totals, *type, *implant, powerAndLevel);
      break;
    case kMiscKind:
      addMisc(totals, implant->getDesc());
      break;
    case kFirstAidKind:
    case kAdrenalineKind:
      // Two equipped implants of the same type share one entry, so their effect applies once.
      if (std::find(m_ImplantEffects.begin(), m_ImplantEffects.end(), type) == m_ImplantEffects.end())
        m_ImplantEffects.push_back(type);
      break;
    default:
      break;
    }
  }
  // Runs after the second pass, so the stats receive the finished totals and not a partial sum.
  applyImplantModifierTotals(stats);
  // The floating bar shows only what the equipped implants let the player see.
  UI3DHealthBar::ms_ShowHealthDetails = totals.Flags[ImplantModifierTotals::kShowEnemyHealthDetails];
  UI3DHealthBar::ms_ShowSuperArmour = totals.Flags[ImplantModifierTotals::kShowEnemySuperArmour];
  UI3DHealthBar::ms_ShowLevel = totals.Flags[ImplantModifierTotals::kShowEnemyLevel];
}

// Runs each frame in three steps: rebuild the timed totals from the effect list, apply the
// resulting health change, then set the speed of the world clocks. With null stats the low-health
// effects stay off and health is left alone, but the other totals and the clocks are still
// updated.
void HardCodedGameplay::updateImplantEffects(CharacterStatsComponent* p_PlayerStats, float p_Seconds)
{
  ImplantModifierTotals& totals = g_ImplantModifierTotals;
  clearTimedImplantTotals();
  totals.TimedTrailer = 0.0f;
  totals.TimeScaleOffset = 0.0f;

  // Health is a fraction here, and exactly a quarter already counts as low.
  const bool lowHealth = p_PlayerStats != nullptr && p_PlayerStats->getHealth() <= kLowHealthFraction;
  for (const ItemType* type : m_ImplantEffects)
  {
    const ItemDataImplant* implant = implantDataOf(type);
    if (implant == nullptr)
      continue;
    const ItemDataImplantDesc& desc = implant->getDesc();
    switch (desc.ImplantType)
    {
    case kAdrenalineKind:
      if (lowHealth)
        totals.TimedStaminaRegenerationBonus += desc.AdditionalStaminaRegeneration;
      break;
    case kFirstAidKind:
      if (lowHealth)
        totals.TimedHealthPerSecond += desc.HealthRegenerationModifier;
      break;
    // A SlowDownModifier of 0.3 lowers the offset to -0.3, which makes the clocks run at 0.7 of
    // their speed below. Several rushes add up before the clamp.
    case kAdrenalineRushKind:
      totals.TimeScaleOffset -= desc.SlowDownModifier;
      totals.TimedHealthPerSecond += desc.HealthRegenerationModifier;
      break;
    // All other kinds on the list apply their bonuses unconditionally for as long as they are
    // listed.
    default:
      totals.TimedElementalDamageBonus += desc.AdditionalElementalDamage;
      totals.TimedPhysicalDamageBonus += desc.AdditionalPhysicalDamage;
      totals.TimedStaminaRegenerationBonus += desc.AdditionalStaminaRegeneration;
      totals.TimedHealthPerSecond += desc.HealthRegenerationModifier;
      totals.TimedEnergyDecayBonus += desc.EnergyDecayModifier;
      totals.TimedEnergyDecayCooldownBonus += desc.EnergyDecayCooldownModifier;
      break;
    }
  }

  // Health per second, as a fraction of the player's combined maximum.
  const int32_t maximum = p_PlayerStats != nullptr ? p_PlayerStats->_getExternalCombinedHealth() : 0;
  // Null stats leave the maximum at 0, so this test also guards the divisions and every use of
  // p_PlayerStats in the block.
  if (std::fabs(totals.TimedHealthPerSecond) > 1e-6f && maximum > 0)
  {
    const float change = totals.TimedHealthPerSecond * p_Seconds / static_cast<float>(maximum);
    const float floor = static_cast<float>(kDrainFloorPoints) / static_cast<float>(maximum);
    // With a maximum of 100 and a drain of 20 points per second over 0.1 seconds, the change is
    // -0.02 and the floor 0.05. A player at 6 points is within 0.07, so health is set to 5 instead
    // of dropping to 4.
    if (change <= 0.0f && p_PlayerStats->getHealth() <= floor + std::fabs(change))
    {
      // A drain stops at the floor; it never raises a player who is already below it.
      if (p_PlayerStats->getHealthAbsolute() > kDrainFloorPoints)
        p_PlayerStats->setHealthAbsolute(kDrainFloorPoints);
    }
    else
      p_PlayerStats->changeHealthRelative(change, nullptr);
  }

  // An adrenaline rush slows the world clocks unless the player's state keeps them running.
  const float offset = std::clamp(totals.TimeScaleOffset, -1.0f, 1.0f);
  const ActorControllerComponent* actor = playerActor();
  // Without an actor controller the player is not exempt, and the slowdown applies.
  const bool exempt = actor != nullptr && (actor->getActorFlags() & kClockSpeedExemptActorFlag) != 0u;
  FixedArray<Clock*, unsigned int, 2> clocks;
  for (Name32 name : kSlowedClocks)
  {
    // A clock that is not found is skipped; the array has room for exactly the two names.
    if (Clock* clock = ClockManager::getInstance()->getClock(name))
      clocks.push_back(clock);
  }
  // The multiplier is written every frame, also when no rush is active, and that is what returns
  // the clocks to 1 after a rush ends or the player becomes exempt. An offset of -1 stops them.
  for (unsigned int i = 0u; i < clocks.size(); ++i)
    clocks[i]->setSpeedMultiplier(offset == 0.0f || exempt ? 1.0f : 1.0f + offset);
}
} // namespace Vantrel
