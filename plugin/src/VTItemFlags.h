#pragma once
// Flags of item types as the game's rules test them.

#include <cstdint>

namespace Vantrel
{
// An item used up when applied.
constexpr uint32_t kFlagConsumable = 0x800u;
} // namespace Vantrel
