#pragma once

#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreCombatReport.h"
#include "TesselCoreComponentType.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreItem.h"

#include <algorithm>
#include <string>
#include <vector>

namespace Tessel::Core
{
class CombatGearComponent : public GameObjectComponent
{
public:
  // Seconds the energy decay waits after an injection (a gear value).
  float m_EnergyDecayCooldown = 0.0f;
  TESSEL_CORE_COMPONENT_TYPE("CombatGear")

  // Recomputes the combat values from the worn gear: the gear listener (ms_Listener, the game's
  // combat rules) is told that the equipment changed and writes them; the requests are counted.
  void _forceGearCombatValueUpdate();
  // How much noise the worn gear makes (1 normal).
  void setNoiseFactor(float p_Factor) { m_NoiseFactor = p_Factor; }
  float getNoiseFactor() const { return m_NoiseFactor; }
  float m_NoiseFactor = 1.0f;
  // What the worn gear does to the wearer's movement: its speed factor (below 0.5 no sprint),
  // the extra stamina a sprint costs (0 none) and the loudness of its footsteps.
  float m_MovementSpeedFactor = 1.0f;
  float m_SprintStaminaCostFactor = 0.0f;
  float m_FootstepFactor = 1.0f;
  // How heavily the worn gear loads the character (0 none); sprinting costs more with it.
  float m_LoadFactor = 0.0f;
  // How ready the gear lets its wearer evade (engine value; an evade needs at least 0.5).
  float m_EvadeReadiness = 1.0f;
  // The gear's share in what the wearer's drone pays for its skills.
  float m_DroneCostFactor = 1.0f;
  uint32_t m_ForcedGearUpdates = 0u;

  // Whether the gear creates and removes the objects of its equipped pieces.
  bool m_GameObjectManagementEnabled = false;

  // Notified when the equipment of a character changes.
  class Listener
  {
  public:
    virtual void onCombatGearChanged(CombatGearComponent* p_Gear) = 0;
    virtual ~Listener() = default;
  };
  static inline Listener* ms_Listener = nullptr;

  static constexpr uint32_t kSlotCount = 16u;

  // Slot 0 holds the main-hand weapon, slot 1 the off hand (shield).
  void setCombatGearSlotItemInstance(uint32_t p_Slot, const Ptr<ItemInstance>& p_Item)
  {
    if (p_Slot < kSlotCount)
      m_Slots[p_Slot] = p_Item;
  }
  WeakPtr<ItemInstance> getCombatGearSlotItemInstance(uint32_t p_Slot) const
  {
    return p_Slot < kSlotCount ? WeakPtr<ItemInstance>(m_Slots[p_Slot]) : WeakPtr<ItemInstance>();
  }
  // The buffs of the item-set bonuses the wearer has reached: the items of the owner's gear
  // pieces are counted per item set (an item worn on two pieces, the body, counts once), and every bonus row of a set whose piece count is reached
  // adds its buff, in the set's row order.
  void getActiveSetBoniBuffNames(std::vector<Foundation::Name32>& p_Names) const;
  ItemType* getCombatGearSlotItemType(uint32_t p_Slot) const
  {
    if (p_Slot >= kSlotCount)
      return nullptr;
    return m_Slots[p_Slot] ? m_Slots[p_Slot]->getItemType() : m_SlotTypes[p_Slot];
  }
  // A slot may name an item type without an instance (the engine's equipped type).
  void setCombatGearSlotItemType(uint32_t p_Slot, ItemType* p_Type)
  {
    if (p_Slot < kSlotCount)
      m_SlotTypes[p_Slot] = p_Type;
  }
  // The name of the slot's item type; blank for an empty slot.
  Foundation::Name32 getCombatGearSlotItemTypeName(uint32_t p_Slot) const
  {
    const ItemType* type = getCombatGearSlotItemType(p_Slot);
    return type != nullptr ? type->getName() : Foundation::Name32::Blank;
  }
  // The slot names the type of that name (null for a name no type has) without an instance.
  void setCombatGearSlotItemTypeName(uint32_t p_Slot, Foundation::Name32 p_Name)
  {
    if (p_Slot >= kSlotCount)
      return;
    m_Slots[p_Slot] = Ptr<ItemInstance>();
    m_SlotTypes[p_Slot] = p_Name.valid() ? ItemTypeManager::getInstance()->getByName(p_Name) : nullptr;
    if (CombatReport::isEnabled())
      CombatReport::gearWorn(getGameObject(), "slot" + std::to_string(p_Slot), p_Name);
  }
  // Takes every item off the slots (instances and bare types), as for a character dressed
  // anew.
  virtual void resetCombatGear()
  {
    for (uint32_t slot = 0u; slot < kSlotCount; ++slot)
    {
      m_Slots[slot] = Ptr<ItemInstance>();
      m_SlotTypes[slot] = nullptr;
    }
    ++m_GearResets;
  }
  uint32_t m_GearResets = 0u;
  // Whether the wearer carries its weapons drawn (combat state) or stowed.
  void setWeaponsEquippedCombatState(bool p_Drawn) { m_WeaponsDrawn = p_Drawn; }
  bool areWeaponsEquippedCombatState() const { return m_WeaponsDrawn; }
  // The weapon type of one hand (0 main, 1 off).
  ItemType* getEquippedWeaponItemType(uint32_t p_Hand) const { return getCombatGearSlotItemType(p_Hand); }
  // The object of the main-hand weapon; null while none is attached.
  GameObject* getMainWeaponObject() const { return m_MainWeaponObject; }
  GameObject* m_MainWeaponObject = nullptr;
  // The object of the weapon of one hand (0 main, 1 off); null while none is attached.
  GameObject* getWeapon(uint32_t p_Hand) const { return p_Hand == 0u ? m_MainWeaponObject : p_Hand == 1u ? m_OffHandWeaponObject : nullptr; }
  GameObject* m_OffHandWeaponObject = nullptr;

  // The gear's buff entries; entries with an engine flag are the engine's own and are left
  // alone by the game's gear-buff rule.
  struct BuffEntry
  {
    Foundation::Name32 name;
    uint8_t engineFlag = 0u;
    // Seconds the buff has run.
    float runningTime = 0.0f;
  };
  void setBuffRunningTime(Foundation::Name32 p_Name, float p_Seconds)
  {
    for (BuffEntry& entry : m_Buffs)
    {
      if (entry.name == p_Name)
        entry.runningTime = p_Seconds;
    }
  }
  bool hasBuff(Foundation::Name32 p_Name) const
  {
    return std::any_of(m_Buffs.begin(), m_Buffs.end(), [p_Name](const BuffEntry& p_Entry) { return p_Entry.name == p_Name; });
  }
  void addBuff(Foundation::Name32 p_Name, bool p_Flag1 = true, bool p_Flag2 = false) { m_Buffs.push_back(BuffEntry{p_Name, 0u}); }
  void addEngineBuff(Foundation::Name32 p_Name) { m_Buffs.push_back(BuffEntry{p_Name, 1u}); }
  // Removes the first entry of that name.
  void removeBuff(Foundation::Name32 p_Name)
  {
    auto found = std::find_if(m_Buffs.begin(), m_Buffs.end(), [p_Name](const BuffEntry& p_Entry) { return p_Entry.name == p_Name; });
    if (found != m_Buffs.end())
      m_Buffs.erase(found);
  }
  const std::vector<BuffEntry>& getBuffEntries() const { return m_Buffs; }

  // Damage per type of the equipped weapon, two rows (the skill instance picks one).
  int32_t m_DamageTable[2][kDamageTypeCount] = {};
  float m_AttackPowerFactor = 1.0f;
  float m_AttackPowerBonus = 0.0f;
  float m_DamageFactorArmored = 1.0f;
  float m_DamageFactorUnarmored = 1.0f;
  float m_SuperArmorBonus = 0.0f;
  float m_DamageReductions[kDamageTypeCount] = {};
  float m_SpecialDamageFactor = 1.0f;
  // Values the equipment recomputation writes for the engine's movement, stamina and skills.
  float m_DodgeStaminaFactor = 0.0f;
  float m_RunStaminaFactor = 0.0f;
  float m_DroneEnergyFactor = 1.0f;
  float m_StaminaConsumption = 1.0f;
  float m_AttackSpeed = 1.0f;
  float m_MoveSpeed = 1.0f;
  float m_EnergyGeneration = 1.0f;
  float m_WeaponValue = 1.0f;
  float m_ArmorProduct = 1.0f;
  float m_CriticalDamage = 1.0f;
  float m_ConstantValue = 1.0f;
  // The stats of the gear's owner.
  WeakPtr<CharacterStatsComponent> getCharacterStatsComponent() const;

  void setCurrentOffHandWeaponType(uint8_t p_Type) { m_OffHandWeaponType = p_Type; }
  uint8_t getCurrentOffHandWeaponType() const { return m_OffHandWeaponType; }
  // Tells every slot's listeners that its gear changed: EventCombatGearSlotChanged is fired on
  // the owner once per slot, from slot 0 up, with the slot as IntEventArgs, and then the gear
  // listener is told that the equipment changed (its values recomputed); the requests are counted.
  void _forceGearChangedOnAllSlots();
  static inline const Foundation::Name32 EventCombatGearSlotChanged{"EventCombatGearSlotChanged"};
  uint32_t getForcedGearChangeCount() const { return m_ForcedGearChanges; }

private:
  uint8_t m_OffHandWeaponType = 0u;
  uint32_t m_ForcedGearChanges = 0u;
  bool m_WeaponsDrawn = false;
  Ptr<ItemInstance> m_Slots[kSlotCount];
  ItemType* m_SlotTypes[kSlotCount] = {};
  std::vector<BuffEntry> m_Buffs;
};
} // namespace Tessel::Core
