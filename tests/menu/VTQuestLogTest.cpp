// The character menu's quest log in the running menu: the quests, quest objects and logs in
// their filters, a log's conversation replayed from the log filter (the menu closes, the log's
// new mark goes; asked again while it plays, it stops and the menu stays), and a quest that
// logs a conversation handing the player its log once the conversation is heard.

#include "TesselCoreConversation.h"
#include "TesselCoreQuest.h"
#include "VTMenuGameWorld.h"
#include "VTNextUINavigation.h"
#include "VTNextUIPageQuestLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
namespace Page = Vantrel::UINext;

const Name32 kLog("quest_test_log");
const Name32 kLostLog("quest_test_lost_log");
const Name32 kEntry("quest_test_entry");
const Name32 kObject("quest_test_object");
const Name32 kConversation("quest_test_conversation");

class QuestLog : public VTMenuTest::MenuGame
{
protected:
  void SetUp() override
  {
    MenuGame::SetUp();
    ASSERT_NE(menu, nullptr);
    const char* text = R"({"conversations": [{"name": "quest_test_conversation",
      "blocks": [{"sentences": [{"speaker": "nobody", "text": "quest_test_line", "seconds": 30.0}]}]}]})";
    rapidjson::Document document;
    document.Parse(text);
    ASSERT_TRUE(ConversationManager::getInstance()->createFrom(document));
    struct Kind
    {
      Name32 name;
      uint32_t flags;
      Name32 conversation;
    };
    for (const Kind& kind : {Kind{kLog, 0x4000u, kConversation}, Kind{kLostLog, 0x4000u, Name32("quest_test_nothing")},
                             Kind{kEntry, 0x4400u, kConversation}, Kind{kObject, 0x400u, Name32::Blank}})
    {
      ItemType* type = ItemTypeManager::getInstance()->getByName(kind.name);
      if (type == nullptr)
        type = ItemTypeManager::getInstance()->addItemType(kind.name, kind.flags);
      type->setShortDescription(kind.conversation);
      // Logs are sorted into the groups of their level (1 to 4) and sell value (0 or 1).
      type->setItemLevel(1);
    }
    inventory = player->findComponent<InventoryComponent>();
    inventory->removeAll(false);
    for (Name32 name : {kLog, kLostLog, kEntry, kObject})
      inventory->addItem(name, 1u)->setNew(true);
    Page::QuestLogPage::currentLogConversation = Name32::Blank;
  }
  void TearDown() override
  {
    ConversationManager::stopAllConversations();
    MenuGame::TearDown();
  }
  void openQuestLog(int p_NextFilters)
  {
    player->fireEvent(Vantrel::NextUIGameState::kEventOpenCharacterMenu, new IntEventArgs(player, 2));
    ASSERT_EQ(states().getTopGameState(), menu);
    ASSERT_NE(dynamic_cast<Page::QuestLogPage*>(menu->getCurrentPage()), nullptr);
    frames(3);
    for (int i = 0; i < p_NextFilters; ++i)
      grid()->onInputAction(Page::kActionNextFilter);
    // Off the grid, so that pointing at a cell is a change of the hovered shape.
    Tessel::UI::System::setCursorPosition(glm::vec2(1.0f, 1.0f));
    frames(1);
  }
  Page::ItemGrid* grid() { return static_cast<Page::ItemGrid*>(menu->getWidget(Page::kWidgetItemGrid)); }
  std::vector<std::string> shown()
  {
    std::vector<std::string> names;
    for (const ItemInstance* item : grid()->getItems())
      if (item != nullptr)
        names.emplace_back(item->getItemType()->getName().getString());
    std::sort(names.begin(), names.end());
    return names;
  }
  bool playEnabled() { return input().getActionBindings().isActionIdCategoryEnabled(Page::kCategoryQuestLogPlay); }
  void pressPlay()
  {
    input().reportInput("key_space", true);
    frames(1);
    input().reportInput("key_space", false);
    frames(1);
  }

  InventoryComponent* inventory = nullptr;
};

TEST_F(QuestLog, TheFiltersListQuestsObjectsAndLogsAndOnlyTheLogFilterPlays)
{
  struct Case
  {
    int nextFilters;
    std::vector<std::string> items;
    Name32 hovered;
    bool playable;
  };
  const Case cases[] = {
      // The quest list asks for both the quest and the log type flag: entries only.
      {0, {"quest_test_entry"}, kEntry, false},
      {1, {"quest_test_object"}, kObject, false},
      {2, {"quest_test_log", "quest_test_lost_log"}, kLog, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.nextFilters);
    openQuestLog(c.nextFilters);
    EXPECT_EQ(shown(), c.items);
    pointAt(c.hovered);
    frames(1);
    EXPECT_EQ(playEnabled(), c.playable);
    pressPlay();
    EXPECT_EQ(states().getTopGameState() == menu, !c.playable);
    if (states().getTopGameState() == menu)
      states().popGameState();
  }
  EXPECT_TRUE(ConversationManager::getInstance()->isConversationPlaying(kConversation));
}

TEST_F(QuestLog, APlayedLogClosesTheMenuAndAskedAgainWhileItPlaysStops)
{
  openQuestLog(2);
  pointAt(kLog);
  frames(1);
  pressPlay();
  ASSERT_NE(states().getTopGameState(), menu);
  EXPECT_TRUE(ConversationManager::getInstance()->isConversationPlaying(kConversation));
  EXPECT_FALSE(inventory->getItem(kLog)->isNew());
  EXPECT_EQ(Page::QuestLogPage::currentLogConversation, kConversation);

  openQuestLog(2);
  pointAt(kLog);
  frames(1);
  pressPlay();
  EXPECT_EQ(states().getTopGameState(), menu) << "the menu stays open";
  EXPECT_FALSE(ConversationManager::getInstance()->isConversationPlaying(kConversation));
  EXPECT_TRUE(playEnabled());

  // A log whose conversation does not exist does nothing.
  pointAt(kLostLog);
  frames(1);
  pressPlay();
  EXPECT_EQ(states().getTopGameState(), menu);
  EXPECT_TRUE(inventory->getItem(kLostLog)->isNew());

  // Leaving the page switches the play action off, though the cursor rests on a log.
  ASSERT_TRUE(playEnabled());
  Page::changePage(Vantrel::NextUIGameState::getPageSet(0u), 3u);
  frames(1);
  EXPECT_NE(menu->getCurrentPage(), menu->getPage(2u));
  EXPECT_FALSE(playEnabled());
}

TEST_F(QuestLog, AQuestThatLogsAConversationHandsThePlayerItsLogOnceHeard)
{
  const char* text = R"({"quests": [{"name": "quest_test_quest", "checklist": {}, "variables": {"quest_test_done": false},
    "logs": {"quest_test_conversation": "quest_test_log"}}]})";
  rapidjson::Document document;
  document.Parse(text);
  QuestManagerDesc desc;
  ASSERT_TRUE(desc.initFromData(document));
  QuestManager::initFromDescription(desc, 1u);
  Quest* quest = QuestManager::getInstance()->getByName(Name32("quest_test_quest"));
  ASSERT_NE(quest, nullptr);
  EXPECT_FALSE(quest->getCustomVariableBool(Name32("quest_test_done")));
  quest->setCustomVariableBool(Name32("quest_test_done"), true);
  EXPECT_TRUE(quest->getCustomVariableBool(Name32("quest_test_done")));
  EXPECT_FALSE(quest->getCustomVariableBool(Name32("quest_test_missing")));

  inventory->removeAll(false);
  ASSERT_NE(ConversationManager::getInstance()->startConversation(kConversation), nullptr);
  ASSERT_TRUE(inventory->getItem(kLog));
  EXPECT_EQ(inventory->getItem(kLog)->getQuantity(), 1u);
  ConversationManager::stopAllConversations();
  ConversationManager::getInstance()->startConversation(kConversation);
  EXPECT_EQ(inventory->getItem(kLog)->getQuantity(), 1u) << "heard again, the log is not added twice";
  // An inactive quest logs nothing.
  inventory->removeAll(false);
  quest->setQuestActive(false);
  ConversationManager::getInstance()->startConversation(kConversation);
  EXPECT_FALSE(inventory->getItem(kLog));
}
} // namespace
