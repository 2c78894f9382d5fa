#pragma once
// Flags of item types as the game's rules test them.

#include <cstdint>

namespace Vantrel
{
// An item used up when applied.
constexpr uint32_t kFlagConsumable = 0x800u;
// Drone modules among the item types.
constexpr uint32_t kDroneModuleCategory = 0x4000000u;
} // namespace Vantrel
