#pragma once
// The game-wide services that the settings and the save game reach: HUD, tutorial hints,
// conversations, scripted gameplay, online values and statistics, offline messages and the
// gameplay constant tables. Each holds what start-up and save games rely on.

#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombatGearPieceComponent.h"
#include "TesselCoreFixedArray.h"
#include "TesselCoreInteractionComponent.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreObject.h"
#include "TesselCoreObjectDesc.h"
#include "TesselCoreSerializer.h"
#include "TesselCoreSingleton.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselFoundationName32.h"
#include "TesselUI3DShape.h"
#include "VTUI3DHealthBar.h"
#include "VTUIEnemyMarker.h"

#include <algorithm>
#include <array>
#include <list>
#include <map>
#include <vector>

#include "VTCombatHelper.h"
#include "VTConversationInstanceListenerNext.h"
#include "VTHUD3D.h"
#include "VTImplantItemData.h"
#include "VTHardCodedGameplay.h"
#include "VTImplantModifierTotals.h"
#include "VTTutorialHints.h"

namespace Vantrel
{
using Tessel::Foundation::Name32;

class OnlineValues
{
public:
  static uint16_t getValue1() { return ms_Value1; }
  static int32_t getValue2() { return ms_Value2; }
  static uint16_t getValue3() { return ms_Value3; }
  static void setValue1(uint16_t p_Value) { ms_Value1 = p_Value; }
  static void setValue2(int32_t p_Value) { ms_Value2 = p_Value; }
  static void setValue3(uint16_t p_Value) { ms_Value3 = p_Value; }

private:
  static uint16_t ms_Value1;
  static int32_t ms_Value2;
  static uint16_t ms_Value3;
};

// A statistics description saved with the game: a level name and counters. Reading assigns
// only a whole, checked record.
class StatisticsDesc : public Tessel::Core::ObjectDesc
{
public:
  void setToDefault() override;
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  Name32 levelName;
  uint32_t characterLevel = 0u;
  uint32_t kills = 0u;
  uint32_t deaths = 0u;
};

class OnlineStatistics : public Tessel::Core::Singleton<OnlineStatistics>
{
public:
  // The current level's description, with the player's character level stored first.
  StatisticsDesc& getLevelStatisticsDesc();
  StatisticsDesc& getPlaythroughStatisticsDesc() { return m_Playthrough; }
  // A new game starts the player's statistics afresh (VTOnlineStatistics.cpp).
  void resetToDefaults();
  // Counts a kill in the first counter (flag set) or the second, and per name when valid.
  void countKill(bool p_First, Name32 p_Name)
  {
    ++m_KillCounters[p_First ? 0 : 1];
    if (p_Name.valid())
      ++m_KillsByName[p_Name];
  }
  uint32_t m_KillCounters[2] = {0u, 0u};
  std::map<Name32, uint32_t> m_KillsByName;
  // Drone module uses: the count used, and how many of them took drone ammunition.
  void recordDroneModuleUse(int32_t p_Count, bool p_Ammunition)
  {
    m_DroneModuleUses += p_Count;
    if (p_Ammunition)
      m_DroneAmmunitionUses += p_Count;
  }
  int32_t m_DroneModuleUses = 0;
  int32_t m_DroneAmmunitionUses = 0;
  void recordInjectableUse() { ++m_InjectableUses; }
  uint32_t m_InjectableUses = 0u;

private:
  StatisticsDesc m_Level;
  StatisticsDesc m_Playthrough;
};

// Banners the player places for other players. A banner goes up while the online layer
// accepts one.
// The corpses other players left, shown where they died; a loaded level places its own.
class PlayerCorpses
{
public:
  static void onLevelLoaded() { ++ms_LevelsLoaded; }
  static inline uint32_t ms_LevelsLoaded = 0u;
};

class PlayerBanners
{
public:
  // A loaded level shows the banners other players placed in it.
  static void onLevelLoaded() { ++ms_LevelsLoaded; }
  static inline uint32_t ms_LevelsLoaded = 0u;
  static bool placeBanner(bool p_Notify)
  {
    ++ms_PlaceRequests;
    return ms_Accepting;
  }
  static inline bool ms_Accepting = true;
  static inline uint32_t ms_PlaceRequests = 0u;
};

// The online layer's prompt texts, labelled for the device in use; the refreshes are counted.
class OnlinePrompts
{
public:
  static void refreshOnlinePromptTexts() { ++ms_Refreshes; }
  static inline uint32_t ms_Refreshes = 0u;
};

class PlayerMessages
{
public:
  // The player-message editor's commands as the action-driven state sends them: the command
  // and its argument, in order (the online layer's editor takes them from here).
  struct EditorCommand
  {
    const char* command;
    float x;
    float y;
  };
  static void movePlayerMessageCursor(int32_t p_Direction) { ms_EditorCommands.push_back({"move", static_cast<float>(p_Direction), 0.0f}); }
  static void togglePlayerMessageOption() { ms_EditorCommands.push_back({"toggle", 0.0f, 0.0f}); }
  static void confirmPlayerMessage() { ms_EditorCommands.push_back({"confirm", 0.0f, 0.0f}); }
  static void stepPlayerMessageCategory(int32_t p_Step) { ms_EditorCommands.push_back({"category", static_cast<float>(p_Step), 0.0f}); }
  static void stepPlayerMessageColor(uint8_t p_Step) { ms_EditorCommands.push_back({"color", static_cast<float>(p_Step), 0.0f}); }
  static void ratePlayerMessage(int32_t p_Rating) { ms_EditorCommands.push_back({"rate", static_cast<float>(p_Rating), 0.0f}); }
  static void movePlayerMessageCursorBy(float p_X, float p_Y) { ms_EditorCommands.push_back({"move_by", p_X, p_Y}); }
  static void ignoreMessageAction() {}
  // A new game forgets the message words the player unlocked (VTOnlineStatistics.cpp).
  static void resetWordUnlocks();
  static void closeOnlineMessageEditor(bool p_Sound) { ms_EditorCommands.push_back({"close", p_Sound ? 1.0f : 0.0f, 0.0f}); }
  // A level change leaves the editor as a new level finds it.
  static void resetEditorState() { ++ms_EditorResets; }
  static inline uint32_t ms_EditorResets = 0u;
  // A loaded level shows the messages other players left in it.
  static void onLevelLoaded() { ++ms_LevelsLoaded; }
  static inline uint32_t ms_LevelsLoaded = 0u;
  static inline std::vector<EditorCommand> ms_EditorCommands;

  struct OfflineMessageFlags
  {
    bool current = false;
    bool saved = false;
    bool pending = false;
  };
  static std::vector<OfflineMessageFlags> ms_OfflineMessages;

  // The count (u32) and two bools per entry (saved, pending). Reading: entries beyond the
  // stored count are committed; stored entries beyond the known ones are read and dropped.
  static void serializeOfflineMessageFlags(Tessel::Core::Serializer& p_Serializer);
  static void commitOfflineMessageFlags();
};

// "PlaythroughNumber" of the quest "GLBL_new_game_plus"; 0 when either is missing.
int32_t getPlaythroughNumber();
} // namespace Vantrel
