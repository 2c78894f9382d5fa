#pragma once
// The keys of the online statistics: one per boss (also the text id that names the boss in a
// statistics line) and, per level, the statistics key and the text id that names the level.
// The statistics report reads them all, in table order.

#include "TesselFoundationName32.h"

#include <cstdint>

namespace Vantrel
{
constexpr uint32_t kStatisticBossCount = 14u;
inline constexpr Tessel::Foundation::Name32 kStatisticBossNames[kStatisticBossCount] = {
    Tessel::Foundation::Name32(0x877c3c22u), Tessel::Foundation::Name32(0xd51469f1u), Tessel::Foundation::Name32(0x9a797e38u),
    Tessel::Foundation::Name32(0x9ca5b4bau), Tessel::Foundation::Name32(0xf192d691u), Tessel::Foundation::Name32(0x3bb3e0f3u),
    Tessel::Foundation::Name32(0x2db2e938u), Tessel::Foundation::Name32(0x2db2e939u), Tessel::Foundation::Name32(0x93db67f3u),
    Tessel::Foundation::Name32(0x5b1ad30du), Tessel::Foundation::Name32(0xefc886ceu), Tessel::Foundation::Name32(0x158cf9dau),
    Tessel::Foundation::Name32(0x158cf9dbu), Tessel::Foundation::Name32(0x158cf9dcu)};

// Pairs of (level key, text id of the level's name).
constexpr uint32_t kStatisticLevelCount = 13u;
inline const Tessel::Foundation::Name32 kStatisticLevelNames[2u * kStatisticLevelCount] = {
    Tessel::Foundation::Name32(0x2d101d29u),  Tessel::Foundation::Name32(0xc4dbb0d6u),
    Tessel::Foundation::Name32("detention_center"), Tessel::Foundation::Name32(0x9ec8c937u),
    Tessel::Foundation::Name32("city_center"), Tessel::Foundation::Name32(0xcd1ce6d6u),
    Tessel::Foundation::Name32("harbor"),     Tessel::Foundation::Name32(0xc6ac0cffu),
    Tessel::Foundation::Name32(0x1061cf06u),  Tessel::Foundation::Name32(0xf32b8399u),
    Tessel::Foundation::Name32("park"),       Tessel::Foundation::Name32(0x64035d3du),
    Tessel::Foundation::Name32(0x48ce9c2du),  Tessel::Foundation::Name32(0x7d443fdau),
    Tessel::Foundation::Name32("government"), Tessel::Foundation::Name32(0x941494c4u),
    Tessel::Foundation::Name32(0x68304b1du),  Tessel::Foundation::Name32(0xd247f590u),
    Tessel::Foundation::Name32(0x607c7cd1u),  Tessel::Foundation::Name32(0xf848107eu),
    Tessel::Foundation::Name32(0x753f2d0eu),  Tessel::Foundation::Name32(0x6d44f5e1u),
    Tessel::Foundation::Name32("wall"),       Tessel::Foundation::Name32(0xa9ad10fdu),
    Tessel::Foundation::Name32("underground"), Tessel::Foundation::Name32(0xa621800cu)};
// The scripted event of a boss's defeat.
constexpr Tessel::Foundation::Name32 kScriptedDefeatBoss{0x3BB3E0F3u};
} // namespace Vantrel
