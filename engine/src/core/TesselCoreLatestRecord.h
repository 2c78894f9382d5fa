#pragma once
// Records an actor's controller keeps for callers to read (the names of the skills it ended
// before their time, the directions its closest-target searches looked in): the latest entries
// only, since a long fight adds to them by the thousand.

#include <cstddef>
#include <vector>

namespace Tessel::Core
{
// How many of the latest entries each record keeps (the oldest go first).
constexpr size_t kKeptDeactivatedSkills = 64u;
constexpr size_t kKeptClosestSearchDirections = 64u;

template <typename T>
void keepLatest(std::vector<T>& p_Record, const T& p_Entry, size_t p_Kept)
{
  if (p_Record.size() >= p_Kept)
    p_Record.erase(p_Record.begin(), p_Record.begin() + static_cast<std::ptrdiff_t>(p_Record.size() - p_Kept + 1u));
  p_Record.push_back(p_Entry);
}
} // namespace Tessel::Core
