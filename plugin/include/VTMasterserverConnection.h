#pragma once
// The master server connection of the online features as the game states drive it: the
// per-frame update and the enemy-respawn data applied at a level reset. The game keeps its
// online data on this machine: nothing is sent; what the states asked for is counted so that
// the game and its tests can see it.

#include "TesselFoundationName32.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace Tessel::Core
{
class GameObject;
} // namespace Tessel::Core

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
  // Applies the online data that came with the level just loaded.
  static void applyLoadingData() { ++ms_LoadingDataApplications; }

  // The three level requests of a level, with the player's death report when one is asked
  // for (where the player died, the killer, whether a marked hint stood near and the quest
  // flag). Kept in order.
  struct LevelDataRequest
  {
    Tessel::Foundation::Name32 level;
    int32_t storyPhase = 0;
    bool withDeathReport = false;
    glm::vec3 position{0.0f};
    const Tessel::Core::GameObject* killer = nullptr;
    bool nearMarker = false;
    bool questFlag = false;
  };
  static void requestLevelData(Tessel::Foundation::Name32 p_Level, int32_t p_StoryPhase, bool p_WithDeathReport,
                               const glm::vec3& p_Position, const Tessel::Core::GameObject* p_Killer, bool p_NearMarker,
                               bool p_QuestFlag)
  {
    ms_LevelDataRequests.push_back({p_Level, p_StoryPhase, p_WithDeathReport, p_Position, p_Killer, p_NearMarker, p_QuestFlag});
  }
  // The level's enemy respawn data, asked for when the player reaches a safe zone.
  struct EnemyRespawnRequest
  {
    Tessel::Foundation::Name32 level;
    int32_t storyPhase = 0;
  };
  static void requestEnemyRespawnData(Tessel::Foundation::Name32 p_Level, int32_t p_StoryPhase)
  {
    ms_EnemyRespawnRequests.push_back({p_Level, p_StoryPhase});
  }
  // The notice that the master server hid content is shown again at its next chance (the
  // front-end main page asks for it each time it is built).
  static void resetHiddenContentNotice() { ++ms_HiddenContentNoticeResets; }
  static inline uint32_t ms_HiddenContentNoticeResets = 0u;
  // Tests start from zero.
  static void resetCounters()
  {
    ms_HiddenContentNoticeResets = 0u;
    ms_Updates = 0u;
    ms_OnlineTime = 0.0f;
    ms_ResetDataApplications = 0u;
    ms_LoadingDataApplications = 0u;
    ms_MessageVisibilityRefreshes = 0u;
    ms_MessageEditorCloses = 0u;
    ms_MessageEditorOpen = false;
    ms_LevelDataRequests.clear();
    ms_EnemyRespawnRequests.clear();
    ms_BuffedEnemyKills.clear();
  }

  static inline uint32_t ms_Updates = 0u;
  static inline float ms_OnlineTime = 0.0f;
  static inline uint32_t ms_ResetDataApplications = 0u;
  static inline uint32_t ms_LoadingDataApplications = 0u;
  static inline uint32_t ms_MessageVisibilityRefreshes = 0u;
  static inline uint32_t ms_MessageEditorCloses = 0u;
  static inline uint32_t ms_MessageEditorOpens = 0u;
  static inline bool ms_MessageEditorOpen = false;
  static inline std::vector<LevelDataRequest> ms_LevelDataRequests;
  static inline std::vector<EnemyRespawnRequest> ms_EnemyRespawnRequests;
  // The spawned characters reported dead, with their creators' names.
  struct BuffedEnemyKill
  {
    const Tessel::Core::GameObject* dead = nullptr;
    Tessel::Foundation::Name32 creator;
  };
  static inline std::vector<BuffedEnemyKill> ms_BuffedEnemyKills;
};

// A spawned character died: when it is the online buffed enemy its creator spawned, its buff
// goes and the player is rewarded. No buffed enemy comes from the local online data, so the
// report is kept and nothing is rewarded.
inline bool onBuffedEnemyKilled(const Tessel::Core::GameObject* p_Dead, Tessel::Foundation::Name32 p_CreatorName)
{
  VTMasterserverConnection::ms_BuffedEnemyKills.push_back({p_Dead, p_CreatorName});
  return false;
}

// Re-evaluates whether online messages show in the level (counted).
inline void refreshOnlineMessageVisibility() { ++VTMasterserverConnection::ms_MessageVisibilityRefreshes; }
// Starts writing a player message (the editor opens; counted).
inline void openOnlineMessageEditor()
{
  ++VTMasterserverConnection::ms_MessageEditorOpens;
  VTMasterserverConnection::ms_MessageEditorOpen = true;
}
// Closes the online message editor; the flag plays its closing sound when it was open.
inline void closeOnlineMessageEditor(bool p_WithSound)
{
  (void)p_WithSound;
  ++VTMasterserverConnection::ms_MessageEditorCloses;
  VTMasterserverConnection::ms_MessageEditorOpen = false;
}
} // namespace Vantrel
