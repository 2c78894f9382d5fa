#pragma once
// The master server connection of the online features as the game states drive it: the
// per-frame update and the enemy-respawn data applied at a level reset. The game keeps its
// online data on this machine: nothing is sent; what the states asked for is counted so that
// the game and its tests can see it.

#include "TesselFoundationName32.h"

#include <cstdint>

namespace Vantrel
{
class VTMasterserverConnection
{
public:
  // Per-frame update of all online features (seconds of real time).
  static void update(float p_Seconds)
  {
    ++ms_Updates;
    ms_OnlineTime += p_Seconds;
  }
  // Applies the enemy-respawn online data at a level reset.
  static void applyResetData() { ++ms_ResetDataApplications; }
  // Tests start from zero.
  static void resetCounters()
  {
    ms_Updates = 0u;
    ms_OnlineTime = 0.0f;
    ms_ResetDataApplications = 0u;
    ms_MessageVisibilityRefreshes = 0u;
    ms_MessageEditorCloses = 0u;
    ms_MessageEditorOpen = false;
  }

  static inline uint32_t ms_Updates = 0u;
  static inline float ms_OnlineTime = 0.0f;
  static inline uint32_t ms_ResetDataApplications = 0u;
  static inline uint32_t ms_MessageVisibilityRefreshes = 0u;
  static inline uint32_t ms_MessageEditorCloses = 0u;
  static inline bool ms_MessageEditorOpen = false;
};

// Re-evaluates whether online messages show in the level (counted).
inline void refreshOnlineMessageVisibility() { ++VTMasterserverConnection::ms_MessageVisibilityRefreshes; }
// Closes the online message editor; the flag plays its closing sound when it was open.
inline void closeOnlineMessageEditor(bool p_WithSound)
{
  (void)p_WithSound;
  ++VTMasterserverConnection::ms_MessageEditorCloses;
  VTMasterserverConnection::ms_MessageEditorOpen = false;
}
} // namespace Vantrel
