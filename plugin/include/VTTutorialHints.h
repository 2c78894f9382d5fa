#pragma once
// The numbered tutorial hints: gameplay code asks for a hint by setting its bit in the pending
// word; the dispatcher, run once per frame, decides when a pending hint really plays its timed
// action sequence and counts the plays so that most hints appear once per playthrough. The
// record travels with the save game. The boards and the unit's start-up, update and event
// handlers are in VTTutorialBoards.h. Everything runs on the game's main thread.

#include "TesselFoundationName32.h"
#include "VTTutorialBoards.h"

#include <array>
#include <cstdint>

namespace Vantrel
{
// Whether the string table holds a real text for the id: not empty and not an "ID_" key.
bool hasLocalizedString(Tessel::Foundation::Name32 p_TextId);

namespace TutorialHints
{
constexpr uint32_t kWordCount = 24u;
// The words of the hint record: 24 consecutive 32-bit words (signed counters, the last a
// float of seconds), stored little-endian in save games.
enum Word : uint32_t
{
  pendingHints = 0u,
  shownHint80 = 1u,
  shownHint2000 = 2u,
  reserved3 = 3u,
  shownHint4 = 4u,
  shownHint2 = 5u,
  shownHint10 = 6u,
  shownHint20 = 7u,
  cooldownHint40 = 8u,
  shownHint200 = 9u,
  shownHint100 = 10u,
  skipHint100 = 11u,
  shownHint400 = 12u,
  skipHint400 = 13u,
  shownHint800 = 14u,
  shownHint1000 = 15u,
  shownHint4000 = 16u,
  shownHint8000 = 17u,
  menuHintShown = 18u,
  actionHintPlays = 19u,
  shownHint10000 = 20u,
  shownHint20000 = 21u,
  shownHint40000 = 22u,
  hintDelay = 23u,
};
// Bit 0x1 of the pending word arms the dispatcher.
constexpr uint32_t kArmBit = 0x1u;

// The record (TutorialHintState), as raw words.
inline std::array<uint32_t, kWordCount> ms_State{};

int32_t getWord(Word p_Word);
void setWord(Word p_Word, int32_t p_Value);
float getHintDelay();

void requestHints(uint32_t p_Mask);
void clearHints(uint32_t p_Mask);
void clearAllHints();
// True when every bit of the mask is pending.
bool areHintsRequested(uint32_t p_Mask);
void setHintDelay(float p_Seconds);
float addHintDelay(float p_Seconds);
// A new game: counters, skip and cooldown words back to their start values; the pending word,
// the delay and the plays of hint 0x800 stay.
void resetHintCounters();
// The start-up values of the record (the plays of hint 0x800 are not written).
void initHintState();
// Plays what is pending and allowed; first in every frame of the action-driven state.
void dispatchPendingHints(float p_Seconds);

// A hint board the caller asks for by name (the key-binding hint of the action-driven state):
// the name is kept and the board of that name attached; a blank name detaches the board.
inline Tessel::Foundation::Name32 ms_ShownHint;
void showOverlayHint(Tessel::Foundation::Name32 p_Hint);
// The player died: early in the game the tutorial text starts again and a player who has
// gathered experience is told about what is lost.
void onPlayerDied();
// Whether a hint board is up (attached); a name asked for that no board carries is none.
bool isHintShown();
// Seconds before the first hint after the hints start.
constexpr float kStartDelay = 3.0f;
} // namespace TutorialHints
} // namespace Vantrel
