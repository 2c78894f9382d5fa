#pragma once
// The game-wide services that the settings and the save game reach: HUD, tutorial hints,
// conversations, scripted gameplay, online values and statistics, offline messages and the
// gameplay constant tables. Each holds what start-up and save games rely on.

#include "TesselCoreObject.h"
#include "TesselCoreObjectDesc.h"
#include "TesselCoreSerializer.h"
#include "TesselCoreSingleton.h"
#include "TesselFoundationName32.h"

#include <array>
#include <map>
#include <vector>

namespace Vantrel
{
using Tessel::Foundation::Name32;

class HUD3D : public Tessel::Core::Singleton<HUD3D>
{
public:
  // Lays the HUD out from the window size and the module's HUD settings.
  void applyHudLayout() { ++m_Layouts; }
  void showEnergyGainPreview(int p_Amount) { m_EnergyPreview = p_Amount; }

  uint32_t m_Layouts = 0u;
  int m_EnergyPreview = 0;
};

class TutorialHints
{
public:
  static constexpr uint32_t kWordCount = 24u;
  // Word 0: pending-hint flags; then the hints' flag words and shown counters.
  static std::array<uint32_t, kWordCount> ms_State;
  static void requestHints(uint32_t p_Flags) { ms_State[0] |= p_Flags; }
};

namespace Cobble
{
class ConversationInstanceListener
{
public:
  static uint8_t ms_GlobalFlag;
};
} // namespace Cobble

struct NameTriple
{
  Name32 names[3];
};

class HardCodedGameplay : public Tessel::Core::Singleton<HardCodedGameplay>
{
public:
  // The scripted gameplay's two global item name lists.
  static Tessel::Core::Name32List ms_ItemNames1;
  static Tessel::Core::Name32List ms_ItemNames3;

  uint8_t getMode() const { return m_Mode; }
  void clearMode() { m_Mode = 0u; }
  void setSavedValue(int p_Value) { m_SavedValue = p_Value; }
  void resetImplantEffects() { ++m_ImplantResets; }

  bool m_CombatHitSlowdownsEnabled = false;
  int32_t m_Counters[3] = {0, 0, 0};
  std::map<Name32, Name32> m_NameMap;
  std::vector<NameTriple> m_Triples;
  uint8_t m_Mode = 0u;
  int m_SavedValue = 0;
  uint32_t m_ImplantResets = 0u;
};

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
  void serialize(Tessel::Core::Serializer& p_Serializer);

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

private:
  StatisticsDesc m_Level;
  StatisticsDesc m_Playthrough;
};

class PlayerMessages
{
public:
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

class CombatHelper
{
public:
  // Sets the character's clothing from the armour piece's item data; the stand-in of the
  // combat rules keeps what was applied last.
  static void applyClothingAsset(Tessel::Core::Object* p_Character, Tessel::Core::Object* p_ItemType);
  static Tessel::Core::Object* ms_LastClothedCharacter;
  static Tessel::Core::Object* ms_LastClothingItemType;
};

// The outfit name table: the player's seven outfit children.
extern const Name32 OutfitChildNames[7];

// "PlaythroughNumber" of the quest "GLBL_new_game_plus"; 0 when either is missing.
int32_t getPlaythroughNumber();
} // namespace Vantrel
