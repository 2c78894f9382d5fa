#pragma once
// The character menu's quest log page: the quests, the quest objects and the recorded logs of
// the player's inventory in three filters, the hovered one in the details panel. On the log
// filter a log's conversation is played again (the menu closes so that it is heard in the
// game), or stopped when it already plays.

#include "VTNextUIPage.h"

namespace Vantrel::UINext
{
inline constexpr Name32 kActionQuestLogPlay{0x93b17afdu};
inline constexpr Name32 kCategoryQuestLogPlay{0xd9856732u};
inline constexpr Name32 kConversationFlatSpeech{0x3c8de0acu};
// Item type flag of logs and quest entries.
inline constexpr uint32_t kItemFlagLog = 0x4000u;

class QuestLogPage : public CustomPage
{
public:
  // The conversation last started from the quest log (Blank before the first).
  static inline Name32 currentLogConversation = Name32::Blank;

  void initShapeRefs(Ref p_UiRoot) override;
  void activate(Ref p_VideoShape) override;
  void deactivate() override;
  void onShapeCursorIsOverChanged(Ref p_New, Ref p_Previous) override;
  bool handleInputAction(Name32 p_Action) override;
};

// Starts the log item's conversation (stopping the one the log started before); true when it
// started. A conversation that plays already is stopped instead (false).
bool playLogConversation(Tessel::Core::ItemInstance* p_Item);
} // namespace Vantrel::UINext
