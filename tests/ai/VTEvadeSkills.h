#pragma once
// The dodges an actor's skill selector maps its evade hints to: one skill per hint, each
// registered with the world's skill manager. A hint left out has no skill.

#include "VTAITestFixture.h"

namespace VTAITest
{
enum class EvadeHint
{
  Forward,
  Backward,
  PositiveX,
  NegativeX
};

inline Name32 evadeHintName(EvadeHint p_Hint)
{
  switch (p_Hint)
  {
  case EvadeHint::Forward:
    return Name32(0xD2B9ABA0u);
  case EvadeHint::Backward:
    return Name32(0xD2B9ABA5u);
  case EvadeHint::PositiveX:
    return Name32(0xD2B9AB97u);
  case EvadeHint::NegativeX:
    break;
  }
  return Name32(0xD2B9ABA9u);
}

inline const char* evadeSkillText(EvadeHint p_Hint)
{
  static const char* const kNames[] = {"dodge_forward", "dodge_back", "dodge_plus_x", "dodge_minus_x"};
  return kNames[static_cast<int>(p_Hint)];
}

inline Name32 evadeSkillName(EvadeHint p_Hint) { return Name32(evadeSkillText(p_Hint)); }

class EvadeSkills
{
public:
  // Gives the actor a selector that maps each listed hint to its dodge.
  EvadeSkills(AIWorld& p_World, ActorControllerComponent& p_Controller, std::initializer_list<EvadeHint> p_Hints)
  {
    for (const EvadeHint hint : p_Hints)
    {
      p_World.addSkill(evadeSkillText(hint));
      m_Selector.m_Entries.push_back(SkillSelector::Entry{evadeHintName(hint), Name32::Blank, {evadeSkillName(hint)}});
    }
    p_Controller.m_SkillSelector = &m_Selector;
  }
  SkillSelector m_Selector;
};

// The skills the controller started, by name, in order.
inline std::vector<Name32> startedSkills(const ActorControllerComponent& p_Controller)
{
  std::vector<Name32> names;
  for (const auto& activation : p_Controller.getSkillActivations())
    names.push_back(activation.skill != nullptr ? activation.skill->getName() : Name32::Blank);
  return names;
}
} // namespace VTAITest
