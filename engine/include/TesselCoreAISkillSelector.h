#pragma once
// The skill selector an actor may carry: it turns a generic skill name under a direction hint
// into the actor's own skills. The stand-in holds its table as entries of (name, hint,
// skills); an entry with a blank hint answers for every hint.

#include "TesselFoundationName32.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Tessel::Core
{
class SkillSelector
{
public:
  // Candidate lists hold at most this many names.
  static constexpr uint32_t kMaxCandidates = 64u;

  struct Entry
  {
    Foundation::Name32 name;
    Foundation::Name32 hint;
    std::vector<Foundation::Name32> skills;
  };

  // The skill the name stands for under the hint; blank when the selector knows none.
  Foundation::Name32 getSkillName(Foundation::Name32 p_Name, Foundation::Name32 p_Hint) const
  {
    const Entry* entry = find(p_Name, p_Hint);
    return entry != nullptr && !entry->skills.empty() ? entry->skills.front() : Foundation::Name32::Blank;
  }
  // Every skill the name stands for under the hint, at most kMaxCandidates.
  std::vector<Foundation::Name32> getSkillNames(Foundation::Name32 p_Name, Foundation::Name32 p_Hint) const
  {
    const Entry* entry = find(p_Name, p_Hint);
    if (entry == nullptr)
      return {};
    const size_t count = std::min<size_t>(entry->skills.size(), kMaxCandidates);
    return std::vector<Foundation::Name32>(entry->skills.begin(), entry->skills.begin() + count);
  }
  // One choice among the skills the name stands for; the stand-in takes them in turn.
  Foundation::Name32 chooseSkillName(Foundation::Name32 p_Name, Foundation::Name32 p_Hint, uint32_t p_Count)
  {
    const Entry* entry = find(p_Name, p_Hint);
    if (entry == nullptr || entry->skills.empty())
      return Foundation::Name32::Blank;
    return entry->skills[m_Choices++ % entry->skills.size()];
  }

  std::vector<Entry> m_Entries;

private:
  const Entry* find(Foundation::Name32 p_Name, Foundation::Name32 p_Hint) const
  {
    for (const Entry& entry : m_Entries)
    {
      if (entry.name == p_Name && (!entry.hint.valid() || entry.hint == p_Hint))
        return &entry;
    }
    return nullptr;
  }
  uint32_t m_Choices = 0u;
};
} // namespace Tessel::Core
