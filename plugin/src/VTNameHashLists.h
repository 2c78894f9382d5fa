#pragma once
// Fixed lists of name hashes the game's rules classify names by.

#include "TesselFoundationName32.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

namespace Vantrel
{
template <size_t N>
bool hashListContains(const uint32_t (&p_List)[N], Tessel::Foundation::Name32 p_Name)
{
  return std::find(std::begin(p_List), std::end(p_List), p_Name.getHash()) != std::end(p_List);
}
} // namespace Vantrel
