/*
 * Lists quest items and logs, and plays a log's conversation when the player asks for it. Moving
 * the cursor enables the play input only for a log under the right filter. The play action then
 * hands the item to playLogConversation, and a log that starts closes the menu. The name of the
 * last log started is kept in QuestLogPage::currentLogConversation, so that the next one can stop
 * it first.
 */
#include "VTNextUIPageQuestLog.h"

#include "TesselCoreConversation.h"
#include "TesselCoreGameState.h"
#include "TesselUISystem.h"
#include "VTNextUIMenuContext.h"
#include "VTNextUIPageBuyItem.h"
#include "VTNextUIPageInventory.h"

#include <algorithm>
#include <iterator>

namespace Vantrel::UINext
{
namespace UI = Tessel::UI;
using Tessel::Core::ConversationManager;
using Tessel::Core::ItemInstance;

namespace
{
// clang-format off
const GridFilter kQuestLogFilters[] = {
  {Name32(0x6ad9ee24u), 0x4400u, 0x400u,  0u,        0u, 0x400u, 0u},
  {Name32(0x28926c09u), 0u,      0x400u,  0x404000u, 0u, 0x3u,   1u},
  {kFilterQuestItems,   0u,      0x4000u, 0x400u,    0u, 0x83u,  2u},
};
// clang-format on

bool isLog(const ItemInstance* p_Item)
{
  return p_Item != nullptr && (p_Item->getItemType()->getItemFlags() & kItemFlagLog) != 0u;
}
} // namespace

// True means that playback was started. False covers an item that is not a log, a log without a
// conversation, and one that was already playing and has now been stopped.
bool playLogConversation(ItemInstance* p_Item)
{
  if (!isLog(p_Item))
    return false;
  const Name32 name = p_Item->getItemType()->getItemDescriptionShort();
  ConversationManager* conversations = ConversationManager::getInstance();
  Tessel::Core::Conversation* conversation = conversations->findConversation(name);
  if (conversation == nullptr)
    return false;
  // Asked again while it plays, the log stops.
  if (conversations->isConversationPlaying(name))
  {
    conversations->stopConversation(name, false);
    return false;
  }
  // This one conversation gets its settings before playback starts, with 3D speech audio switched
  // off.
  if (name == kConversationFlatSpeech)
  {
    conversation->setSpeechAudio3D(false);
    conversation->playbackFlag2 = true;
  }
  // Stops the log started before, so that two do not talk over each other.
  if (QuestLogPage::currentLogConversation.valid())
    conversations->stopConversation(QuestLogPage::currentLogConversation, false);
  conversations->playConversation(name, 0);
  QuestLogPage::currentLogConversation = name;
  return true;
}

void QuestLogPage::initShapeRefs(Ref p_UiRoot)
{
  disablesCategoryB = true;
  CustomPage::initShapeRefs(p_UiRoot);
  setUpListPage(*this, kQuestLogFilters, std::size(kQuestLogFilters));
  // The 3 has to follow the number of rows in kQuestLogFilters.
  VT_CHECK_FILTER_COUNT(gridSetup, 3u);
}

void QuestLogPage::activate(Ref p_VideoShape)
{
  activateListPage(*this, p_VideoShape);
}

void QuestLogPage::deactivate()
{
  // Playing has a category of its own besides inputCategory(), and the page switches it off here
  // as it closes.
  setCategoryEnabled(kCategoryQuestLogPlay, false);
  CustomPage::deactivate();
}

void QuestLogPage::onShapeCursorIsOverChanged(Ref p_New, Ref p_Previous)
{
  CustomPage::onShapeCursorIsOverChanged(p_New, p_Previous);
  const ItemInstance* item = isGridItemShape(p_New) ? getGridCellItem(p_New) : nullptr;
  setCategoryEnabled(inputCategory(), item != nullptr);
  // Logs play only from the log filter.
  const bool onLogs = gridSetup.filterNames[gridSetup.currentFilter] == kFilterQuestItems;
  // isLog copes with null, so an empty cell simply disables playing. Both categories are set
  // before the legend is updated.
  setCategoryEnabled(kCategoryQuestLogPlay, onLogs && isLog(item));
  updateInputLegend();
  showListItemDetails(*this, item);
}

bool QuestLogPage::handleInputAction(Name32 p_Action)
{
  // The result is ignored, so the play action is still handled below even if a focused widget took
  // it.
  focusedWidgetsTakeAction(*this, p_Action);
  if (p_Action == kActionQuestLogPlay)
  {
    const Ref cell = UI::System::getShapeCursorIsOver();
    ItemInstance* item = isItemGridCell(cell) ? getGridCellItem(cell) : nullptr;
    // Only a log that starts closes the menu and loses its new mark; stopping one that plays
    // leaves the menu open.
    if (isLog(item) && playLogConversation(item))
    {
      // The menu closes so that the log is heard in the game.
      Tessel::Core::GameStateManager::getInstance()->popGameState();
      item->setNew(false);
    }
  }
  // The state goes on with its own handling of every action.
  return false;
}
} // namespace Vantrel::UINext
