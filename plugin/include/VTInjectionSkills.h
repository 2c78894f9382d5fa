#pragma once
// The skills of the injectables that the game treats as injections: the healing reminders count
// an equipped injectable of one of them, and only they refill themselves from energy.

#include "TesselCoreCombat.h"
#include "TesselFoundationName32.h"

#include <algorithm>
#include <iterator>

namespace Vantrel
{
inline constexpr Tessel::Foundation::Name32 kInjectionSkills[3] = {
    Tessel::Foundation::Name32(0x9C9C14B5u), Tessel::Foundation::Name32(0x404BAFBEu), Tessel::Foundation::Name32(0xB1643DCDu)};

// False for no skill.
inline bool isInjectionSkill(const Tessel::Core::Skill* p_Skill)
{
  return p_Skill != nullptr &&
         std::find(std::begin(kInjectionSkills), std::end(kInjectionSkills), p_Skill->getName()) != std::end(kInjectionSkills);
}
} // namespace Vantrel
