#pragma once
// The two small rows that the health displays share: the elemental status row (a slot per
// element with its build-up and the time its active effect has left) and the rank row (pips
// for a character's rank, dimmed where an element wore the rank away). Each row is read from
// a character into a plain record and drawn from it; the caller keeps the record shown last
// frame so that growth animates and lost pips flash.

#include "TesselCorePtr.h"

#include <cstdint>

namespace Tessel::Core
{
class CharacterStatsComponent;
}

namespace Tessel::UI3D
{
class Shape;
}

namespace Vantrel
{
// A character's elemental state, indexed by element id 1 to 5 (entry 0 stays 0): build-up
// as a fraction and the progress of the element's running effect (0 when none).
struct ElementalStatus
{
  float buildUp[6] = {};
  float active[6] = {};
  bool visible = false;
};

// A character's rank pips: how many are lit and how many it has.
struct RankPips
{
  int32_t current = 1;
  int32_t maximum = 1;
};

// Fills the record from a live character (a dead one yields an empty record) and lets the
// weak pointer go.
void readElementalStatus(ElementalStatus& p_Out, Tessel::Core::WeakPtr<Tessel::Core::CharacterStatsComponent> p_Character);
// Draws the record into a row of five slots (elements 1 to 4 take the free slots in order).
void showElementalStatus(Tessel::UI3D::Shape* p_Row, const ElementalStatus& p_Current, const ElementalStatus& p_Last);
void readRankPips(RankPips& p_Out, Tessel::Core::WeakPtr<Tessel::Core::CharacterStatsComponent> p_Character);
// Draws five pips; a pip lit last frame and dimmed now replays its particle effect.
void showRankPips(Tessel::UI3D::Shape* p_Row, const RankPips& p_Current, int32_t p_LastCurrent);
} // namespace Vantrel
