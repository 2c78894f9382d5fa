#pragma once
// Weapon combos: a combo names, per skill of the chain, the skill that follows a default or a
// heavy attack, each with a variant for a press inside the perfect time window. The weapon's
// item data names its combo; the player's skill instances carry the entry of their skill.

#include "TesselFoundationName32.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Tessel::Core
{
class ComboSkill
{
public:
  // The skill after this one: attack kind 0 default, 1 heavy, other kinds none (blank). With
  // the perfect window allowed the perfect variant is taken when it names a skill. A required
  // weapon flag mask (non-zero) that the weapon's item flags miss gives none. p_Value, the
  // caller's position in the chain, leaves the choice as it is: each skill names its successors.
  Foundation::Name32 getNextSkill(bool p_PerfectWindow, uint32_t p_Value, uint32_t p_AttackKind, uint32_t p_WeaponFlags) const
  {
    if (m_RequiredWeaponFlags != 0u && (p_WeaponFlags & m_RequiredWeaponFlags) == 0u)
      return Foundation::Name32();
    if (p_AttackKind > 1u)
      return Foundation::Name32();
    const Foundation::Name32& perfect = p_AttackKind == 0u ? m_NextDefaultPerfect : m_NextHeavyPerfect;
    const Foundation::Name32& plain = p_AttackKind == 0u ? m_NextDefault : m_NextHeavy;
    return p_PerfectWindow && perfect.valid() ? perfect : plain;
  }

  Foundation::Name32 m_SkillName;
  uint8_t m_Enabled = 1u;
  Foundation::Name32 m_NextDefault;
  Foundation::Name32 m_NextDefaultPerfect;
  Foundation::Name32 m_NextHeavy;
  Foundation::Name32 m_NextHeavyPerfect;
  uint32_t m_RequiredWeaponFlags = 0u;
};

class Combo
{
public:
  explicit Combo(Foundation::Name32 p_Name) : m_Name(p_Name) {}
  Foundation::Name32 getName() const { return m_Name; }
  std::vector<ComboSkill> m_Skills;

private:
  Foundation::Name32 m_Name;
};

// The combos by name; a process-wide registry that tests clear.
class ComboManager
{
public:
  static ComboManager* getInstance()
  {
    static ComboManager s_Manager;
    return &s_Manager;
  }
  // The combo of that name, made when missing.
  Combo* add(Foundation::Name32 p_Name)
  {
    if (Combo* existing = getByName(p_Name))
      return existing;
    m_Combos.push_back(std::make_unique<Combo>(p_Name));
    return m_Combos.back().get();
  }
  // Null when none has the name.
  Combo* getByName(Foundation::Name32 p_Name) const
  {
    for (const auto& combo : m_Combos)
      if (combo->getName() == p_Name)
        return combo.get();
    return nullptr;
  }
  void clear() { m_Combos.clear(); }

private:
  std::vector<std::unique_ptr<Combo>> m_Combos;
};
} // namespace Tessel::Core
