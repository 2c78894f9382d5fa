#pragma once
// The input actions and categories of the item comparison view that the gear page and the
// crafting pages share: browsing the compared items, previewing other levels, switching the
// comparison and the item actions' own category.

#include "TesselFoundationName32.h"

namespace Vantrel::UINext
{
using Tessel::Foundation::Name32;

inline constexpr Name32 kActionPreviousItem{0x85f33336u};
inline constexpr Name32 kActionNextItem{0x50b0a196u};
inline constexpr Name32 kActionPreviewLevelDown{0x805380e5u};
inline constexpr Name32 kActionPreviewLevelUp{0x4b10ef45u};
inline constexpr Name32 kActionToggleComparison{0x3ee5f1f6u};
inline constexpr Name32 kCategoryItemActions{0x34320b2bu};
inline constexpr Name32 kCategoryGearCompareA{0x4ae7a3b9u};
inline constexpr Name32 kCategoryGearCompareB{0xef770a07u};
inline constexpr Name32 kCategoryGearCompareC{0xe9d757b6u};
} // namespace Vantrel::UINext
