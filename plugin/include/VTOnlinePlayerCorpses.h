#pragma once
// The corpse another player left where that player died: the master server hands each level
// at most one. It is spawned from the level's corpse spawn point, dressed in the other player's
// look and gear, laid down dead at the recorded place, and shown only while that player's
// display name is known (the HUD puts the name in the corpse's interaction prompt).
// Process-wide state on the game thread.

#include "VTMasterserverRecords.h"

#include "TesselCorePtr.h"
#include "TesselFoundationMemory.h"

namespace Tessel::Core
{
class GameObject;
} // namespace Tessel::Core

namespace Vantrel
{
class PlayerCorpses
{
public:
  // Starts without a corpse object, name or debug view; the online connection calls it once.
  static void init();
  // Spawns the new level's corpse object, inactive until a record dresses it.
  static void onLevelLoaded();
  // A corpse received for the level; its owner's name is asked for.
  static void setData(const OnlineCorpseRecord& p_Record);
  // The level has no corpse (or not yet).
  static void clear();
  // Places and dresses the corpse object from the record, once the level's data is in.
  static void updateData();
  // The requested player names have arrived: the corpse's owner is named or the corpse hidden.
  static void onPlayerNamesUpdated();
  // Shows the dressed corpse exactly while a record and its owner's name are there.
  static void refreshVisibility();
  static void setDebugViewEnabled(bool p_On);
  // While the debug view is on, a line from the player to the shown corpse.
  static void update(float p_Seconds);
  // Outlines the object and every child below it while the debug view shows the corpse.
  static void applyOutline(Tessel::Core::GameObject* p_Object);
  // The display name of the corpse's owner, for the HUD's interaction prompt.
  static const Tessel::Foundation::String& getPlayerName();

  // The corpse object of the current level; null before a level spawned one or after it went.
  static Tessel::Core::GameObject* getCorpseObject();
  static bool hasRecord() { return ms_HasRecord; }
  static bool isApplied() { return ms_Applied; }
  static bool isNameKnown() { return ms_NameKnown; }
  static const OnlineCorpseRecord& getRecord() { return ms_Record; }

private:
  // The level owns the object and frees it when the level goes; a weak reference never
  // outlives it.
  static inline Tessel::Core::WeakPtr<Tessel::Core::GameObject> ms_CorpseObject;
  static inline OnlineCorpseRecord ms_Record;
  static inline bool ms_HasRecord = false;
  static inline bool ms_Applied = false;
  static inline bool ms_NameKnown = false;
  static inline Tessel::Foundation::String ms_PlayerName;
  static inline int32_t ms_DebugView = 0;
};
} // namespace Vantrel
