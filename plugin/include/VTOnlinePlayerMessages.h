#pragma once
// The player messages: received, offline and own messages placed in the level, read, rated and
// written.

#include "TesselCoreObjectDesc.h"
#include "TesselCoreSerializer.h"
#include "TesselCoreSingleton.h"
#include "TesselFoundationName32.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Vantrel
{
using Tessel::Foundation::Name32;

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

  // ---- needed by H1 ----
  static void init();
  static void update(float p_Seconds);
  static void setLikeCounts(uint16_t p_Received, uint16_t p_Baseline);
  static void clearReceivedMessages(int32_t p_First, int32_t p_Count);
  static void setReceivedMessage(int32_t p_Index, const struct OnlinePlayerMessageSlot& p_Message);
  static void clearOwnMessages();
  static void setOwnMessage(int32_t p_Index, const struct OnlinePlayerMessageSlot& p_Message);
  static void clearForOfflineFallback();
  static void placeMessagesForLevel();
  static void rewardLikes();
  static void onPlayerNamesUpdated();
};
} // namespace Vantrel
