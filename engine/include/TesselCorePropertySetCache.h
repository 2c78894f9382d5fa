#pragma once
// The cache of resolved property sets (values that data sets on objects by name). Loading a
// save clears it so that no value resolved before the load is used after it.

#include "TesselFoundationName32.h"

#include <cstddef>
#include <set>

namespace Tessel::Core
{
class PropertySetCache
{
public:
  static void add(Foundation::Name32 p_Set) { entries().insert(p_Set); }
  static bool contains(Foundation::Name32 p_Set) { return entries().count(p_Set) != 0u; }
  static size_t size() { return entries().size(); }
  static void clear() { entries().clear(); }

private:
  static std::set<Foundation::Name32>& entries()
  {
    static std::set<Foundation::Name32> s_Entries;
    return s_Entries;
  }
};
} // namespace Tessel::Core
