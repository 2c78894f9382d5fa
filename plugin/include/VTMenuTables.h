#pragma once
// Constant tables of the in-game menu: the child shapes of a custom page's list and the
// background images of the item tiers.

#include "TesselFoundationName32.h"

#include <cstdint>

namespace Vantrel
{
// The custom page looks up child shape i of its list shape by entry i.
constexpr uint32_t kCustomPageEntryCount = 7u;
inline constexpr Tessel::Foundation::Name32 kCustomPageEntryShapeNames[kCustomPageEntryCount] = {
    Tessel::Foundation::Name32(0x20e244d0u), Tessel::Foundation::Name32(0x1b545d64u), Tessel::Foundation::Name32(0x88123e14u),
    Tessel::Foundation::Name32(0x5ec9d60cu), Tessel::Foundation::Name32(0xc5459022u), Tessel::Foundation::Name32(0x6c9ab6b5u),
    Tessel::Foundation::Name32(0xa90ec55du)};

// "tier1_background" to "tier10_background"; tier 0 has an image of its own, and tiers above
// 10 start over at tier 1.
constexpr uint32_t kTierBackgroundCount = 10u;
inline const Tessel::Foundation::Name32 kTierBackgroundImageNames[kTierBackgroundCount] = {
    Tessel::Foundation::Name32("tier1_background"), Tessel::Foundation::Name32("tier2_background"),
    Tessel::Foundation::Name32("tier3_background"), Tessel::Foundation::Name32("tier4_background"),
    Tessel::Foundation::Name32("tier5_background"), Tessel::Foundation::Name32("tier6_background"),
    Tessel::Foundation::Name32("tier7_background"), Tessel::Foundation::Name32("tier8_background"),
    Tessel::Foundation::Name32("tier9_background"), Tessel::Foundation::Name32("tier10_background")};
} // namespace Vantrel
