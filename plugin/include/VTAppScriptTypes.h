#pragma once
// The game's script functions and its one script record type, bound into every Lua state
// the engine's scripting environment builds.

#include "TesselFoundationName32.h"

#include <cstdint>

namespace Tessel::Core
{
class CombatGearComponent;
namespace Lua
{
class State;
}
} // namespace Tessel::Core

namespace Vantrel
{
// The record the combat rules hand to the script function "calculateElementalDamage".
struct elementalDamageCalculation
{
  float ElemDmg = 0.0f;
  float CurrentElemDmg = 0.0f;
  float ElemDef = 0.0f;
};

// The answer of getMainWeaponType when there is no weapon data to read.
inline constexpr uint8_t kNoMainWeaponType = 11u;

// The weapon kind of the gear's main-hand weapon (slot 0).
uint8_t getMainWeaponType(Tessel::Core::CombatGearComponent* p_Gear);

// Binds "setEnergyDecayCooldown", the record "elementalDamageCalculation",
// "addHitZoneHighlight", "removeHitZoneHighlight", "getHeroSpawnPositionObjectName" and
// "getMainWeaponType", in this order.
void bindGameScriptTypes(Tessel::Core::Lua::State& p_State);
} // namespace Vantrel
