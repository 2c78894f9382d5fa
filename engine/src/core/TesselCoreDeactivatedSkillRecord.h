#pragma once
// The names of the skills an actor's controller ended before their time, for callers to read:
// the latest ones only, since a long fight ends skills by the thousand.

#include "TesselFoundationName32.h"

#include <cstddef>
#include <vector>

namespace Tessel::Core
{
// How many of the latest deactivated names an actor keeps (the oldest go first).
constexpr size_t kKeptDeactivatedSkills = 64u;

inline void keepDeactivatedSkill(std::vector<Foundation::Name32>& p_Record, Foundation::Name32 p_Skill)
{
  if (p_Record.size() >= kKeptDeactivatedSkills)
    p_Record.erase(p_Record.begin(), p_Record.begin() + static_cast<std::ptrdiff_t>(p_Record.size() - kKeptDeactivatedSkills + 1u));
  p_Record.push_back(p_Skill);
}
} // namespace Tessel::Core
