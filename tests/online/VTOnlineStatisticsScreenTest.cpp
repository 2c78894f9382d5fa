// The statistics screen in a running game: what its list reads with and without the players'
// averages, how long it waits for them, how two presses close it, and the action that opens
// it or only asks for the averages.
#include "TesselCoreInputSystem.h"
#include "TesselCoreQuest.h"
#include "TesselCoreSoundSystem.h"
#include "TesselNetworkingMasterserverConnection.h"
#include "TesselUI3DShape.h"
#include "VTOnlineStatistics.h"
#include "VTShowOnlineStatisticsGameState.h"
#include "VTMainMenuWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

using namespace VantrelTest;
using Tessel::Networking::MasterserverConnection;
using Vantrel::OnlineStatistics;
using Vantrel::ShowOnlineStatisticsGameState;

namespace
{
// Each test makes its own instance on the stack. The game member is built before the constructor
// body runs and torn down after the destructor body, so both bodies can touch the running game.
struct ScreenWorld
{
  // The running game with the shape manager the program makes before it.
  MainMenuWorld game;

  // The connection state is static and outlives a test, so it is set on both sides. A test that
  // goes online would otherwise leave the next one waiting for a reply.
  ScreenWorld() { MasterserverConnection::setState(MasterserverConnection::StateOffline); }
  ~ScreenWorld() { MasterserverConnection::setState(MasterserverConnection::StateOffline); }
  ShowOnlineStatisticsGameState& screen() { return *ShowOnlineStatisticsGameState::getInstance(); }
  OnlineStatistics& statistics() { return *OnlineStatistics::getInstance(); }
  // The cast gives write access to the live statistics, so a test can plant counts without playing
  // out the events that produce them. Plant them before the list is built, because the rows are
  // made at that moment.
  Vantrel::OnlineStatisticsDesc& desc() { return const_cast<Vantrel::OnlineStatisticsDesc&>(statistics().getDesc()); }
  GameStateManager& states() { return *GameStateManager::getInstance(); }
  bool open() { return states().pushGameState(Name32("ShowOnlineStatisticsGameState")); }
  // Steps the screen alone, not the whole game. With the default step ten frames make one second,
  // so frames(25u) stands for 2.5 s.
  void frames(uint32_t p_Count, float p_Seconds = 0.1f)
  {
    for (uint32_t i = 0u; i < p_Count; ++i)
      screen().update(p_Seconds);
  }
  // Returns copies of the texts, so a result stays usable after the screen closes or rebuilds its
  // list. Without a list the result is empty, not an error.
  std::vector<std::string> lines()
  {
    std::vector<std::string> texts;
    if (const auto* list = screen().getStatisticsList())
      for (const auto& entry : list->getElements())
        texts.emplace_back(entry.text.c_str());
    return texts;
  }
  bool hasLine(const std::string& p_Text)
  {
    // The local copy is needed: lines() returns a new vector at each call, and begin and end must
    // come from the same one.
    const auto all = lines();
    return std::find(all.begin(), all.end(), p_Text) != all.end();
  }
  // Searches for part of a line, which suits checks that some kind of row is absent whatever its
  // numbers are.
  bool anyLineContains(const std::string& p_Part)
  {
    const auto all = lines();
    return std::any_of(all.begin(), all.end(), [&](const std::string& p_Line) { return p_Line.find(p_Part) != std::string::npos; });
  }
};
} // namespace

TEST(OnlineStatisticsScreen, TimesReadAsHoursMinutesAndSeconds)
{
  // Fractions are cut, not rounded: 3725.9 s is 3600 + 120 + 5.9 and reads 1:02:05, and 59.99 s
  // stays below the minute. Negative and NaN input read as zero. Infinity ends at a finite
  // 999999995904 s, which is 1e12 as the nearest float.
  const std::pair<float, const char*> cases[] = {
      {3725.9f, "1:02:05"}, {59.99f, "0:00:59"}, {0.0f, "0:00:00"}, {36000.0f, "10:00:00"}, {-5.0f, "0:00:00"},
      // What a damaged save may hold.
      {std::numeric_limits<float>::quiet_NaN(), "0:00:00"}, {std::numeric_limits<float>::infinity(), "277777776:38:24"}};
  for (const auto& [seconds, text] : cases)
    EXPECT_EQ(std::string(ShowOnlineStatisticsGameState::formatTime(seconds).c_str()), text) << seconds;
}

TEST(OnlineStatisticsScreen, OfflineItShowsTheOwnValuesAtOnce)
{
  ScreenWorld w;
  w.desc().playerDeaths = 3u;
  // The numbers are chosen so that a row gives away its source: 30 s and 2 deaths belong to the
  // second level alone, while the player's total is 3 deaths.
  w.desc().levelPlayTime.set(Name32("harbor"), 0.5f);
  w.desc().levelPlayTime.set(Name32(0x1061CF06u), 30.0f);
  w.desc().levelDeaths.set(Name32(0x1061CF06u), 2u);
  ASSERT_TRUE(w.open());
  ASSERT_NE(w.screen().getStatisticsList(), nullptr) << "the sheet and its list come from the game data";
  // Opening does not fill the list. The build waits for an update, and offline the first one is
  // enough.
  EXPECT_TRUE(w.screen().isBuildPending());
  w.frames(1u);
  EXPECT_FALSE(w.screen().isBuildPending());
  EXPECT_TRUE(w.screen().getSheet()->isVisible());
  EXPECT_TRUE(w.screen().getStatisticsList()->isListEnabled());
  // This copy serves two later checks: the rows that follow the Harbor title, and the line count
  // that the second opening has to match.
  const auto lines = w.lines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], "") << "a section opens with a spacer";
  EXPECT_EQ(lines[1], "General");
  EXPECT_TRUE(w.hasLine("Deaths:   3"));
  EXPECT_FALSE(w.anyLineContains("(average")) << "offline there are no averages";
  // A level with half a second of play gets a section with its time; one marked time only
  // never shows its deaths.
  EXPECT_TRUE(w.hasLine("Harbor"));
  const auto harbor = std::find(lines.begin(), lines.end(), "Harbor");
  ASSERT_NE(harbor, lines.end());
  // The rows follow their title directly, time first and deaths second. Half a second is cut to
  // 0:00:00, and a level without recorded deaths still gets a row with 0.
  EXPECT_EQ(*(harbor + 1), "Time played:   0:00:00");
  EXPECT_EQ(*(harbor + 2), "Deaths:   0");
  EXPECT_TRUE(w.hasLine("Time played:   0:00:30"));
  EXPECT_FALSE(w.hasLine("Deaths:   2"));
  // A rebuild at the next activation starts the list afresh.
  w.screen().close();
  EXPECT_FALSE(w.states().getTopGameStateName() == Name32("ShowOnlineStatisticsGameState"));
  ASSERT_TRUE(w.open());
  w.frames(1u);
  // If the second build added to the old list instead of clearing it, the count would be larger
  // than at the first opening.
  EXPECT_EQ(w.lines().size(), lines.size());
  w.screen().close();
}

TEST(OnlineStatisticsScreen, OnlineItWaitsForTheReplyAndShowsTheAverages)
{
  ScreenWorld w;
  // The state has to be online before the screen opens, because opening sends the request and
  // decides whether there is a reply to wait for.
  MasterserverConnection::setState(MasterserverConnection::StateOnline);
  w.desc().playerDeaths = 3u;
  ASSERT_TRUE(w.open());
  EXPECT_TRUE(w.statistics().isRequestPending());
  // Twenty frames are 2 s, well inside the time-out, so the list must still be unbuilt.
  w.frames(20u);
  EXPECT_TRUE(w.screen().isBuildPending()) << "the reply may still come";
  Vantrel::OnlineStatisticsReply reply;
  reply.status = true;
  reply.averageDeaths = 1.5f;
  // The reply is applied by hand, so the test needs no server. The update after it lets the screen
  // notice the reply and build.
  w.statistics().applyReply(reply);
  w.frames(1u);
  EXPECT_FALSE(w.screen().isBuildPending());
  EXPECT_TRUE(w.hasLine("Deaths:   3   (average 1.5)"));
  w.screen().close();
}

TEST(OnlineStatisticsScreen, AReplyThatNeverComesEndsTheWaitAtTheRequestTimeOut)
{
  ScreenWorld w;
  MasterserverConnection::setState(MasterserverConnection::StateOnline);
  ASSERT_TRUE(w.open());
  // The two steps close in on the limit: 99 frames are 9.9 s and three more make 10.2 s. The spare
  // frames keep the check clear of rounding in the summed 0.1 s steps.
  w.frames(99u);
  EXPECT_TRUE(w.screen().isBuildPending()) << "9.9 s are within the time-out";
  w.frames(3u);
  EXPECT_FALSE(w.screen().isBuildPending());
  EXPECT_TRUE(w.screen().getSheet()->isVisible());
  // After the time-out the list shows the player's own values, as it does offline.
  EXPECT_FALSE(w.anyLineContains("(average"));
  w.screen().close();
}

TEST(OnlineStatisticsScreen, ASecondPressWithinTwoSecondsCloses)
{
  ScreenWorld w;
  ASSERT_TRUE(w.open());
  w.frames(1u);
  ShowOnlineStatisticsGameState& screen = w.screen();
  // An unrelated action is consumed, yet it neither shows the hint nor counts as the first of the
  // two presses.
  EXPECT_TRUE(screen.onInputAction(Name32("other_action"), 0u, 1.0f)) << "the screen takes every action";
  EXPECT_FALSE(screen.isPromptVisible());
  screen.onInputAction(ShowOnlineStatisticsGameState::kCloseAction, 0u, 1.0f);
  EXPECT_TRUE(screen.isPromptVisible());
  EXPECT_EQ(SoundSystem::getLastUISound(), Name32(0x944B41D6u)) << "the first press sounds";
  // After 2.5 s the hint is gone and the next press shows it again.
  w.frames(25u);
  EXPECT_FALSE(screen.isPromptVisible());
  // The earlier press has expired after 25 frames, so this one counts as a first press again and
  // leaves the screen on top.
  screen.onInputAction(ShowOnlineStatisticsGameState::kCloseAction, 0u, 1.0f);
  EXPECT_TRUE(screen.isPromptVisible());
  EXPECT_EQ(w.states().getTopGameStateName(), Name32("ShowOnlineStatisticsGameState"));
  // Half a second keeps the hint up, so the next press is the second of a pair and closes.
  w.frames(5u);
  screen.onInputAction(ShowOnlineStatisticsGameState::kCloseAction, 0u, 1.0f);
  EXPECT_NE(w.states().getTopGameStateName(), Name32("ShowOnlineStatisticsGameState"));
  EXPECT_FALSE(screen.getSheet()->isVisible());
  EXPECT_FALSE(screen.isPromptVisible());
}

TEST(OnlineStatisticsScreen, TheListClosesTheScreenWhenItHasScrolledThrough)
{
  ScreenWorld w;
  ASSERT_TRUE(w.open());
  w.frames(1u);
  auto* list = w.screen().getStatisticsList();
  ASSERT_NE(list, nullptr);
  // The time to scroll through is the height of the lines divided by the scroll speed. It needs
  // the built list, hence the single frame run before.
  const float seconds = Tessel::UI3D::TextListComponent::kLinePixels * static_cast<float>(list->getElements().size()) /
                        Tessel::UI3D::TextListComponent::kScrollPixelsPerSecond;
  // Times ten turns seconds into 0.1 s frames. The cast drops the fraction and the two extra
  // frames make up for it: 12.34 s gives 123 + 2 frames, or 12.5 s.
  w.frames(static_cast<uint32_t>(seconds * 10.0f) + 2u);
  EXPECT_NE(w.states().getTopGameStateName(), Name32("ShowOnlineStatisticsGameState"));
}

TEST(OnlineStatisticsScreen, TheActionOpensTheScreenOrOnlyAsksForTheAverages)
{
  ScreenWorld w;
  Vantrel::ShowOnlineStatisticsAction& action = Vantrel::ShowOnlineStatisticsAction::getInstance();
  const Ptr<Vantrel::ShowOnlineStatisticsActionData> requestOnly = action.createStatisticsData();
  EXPECT_FALSE(requestOnly->requestOnly);
  // Properties are set from text and addressed by name hash. This turns the default false into
  // true.
  ASSERT_TRUE(requestOnly->setPropertyValue(Name32(0xC6C16CDCu), "true"));
  const Name32 before = w.states().getTopGameStateName();
  // The null handler and slot mean that nobody waits for a screen to close. The request is marked
  // pending although the connection is offline here.
  action.run(nullptr, requestOnly.get(), nullptr, nullptr);
  EXPECT_TRUE(w.statistics().isRequestPending());
  EXPECT_EQ(w.states().getTopGameStateName(), before) << "only the request is sent";

  // The handler takes a plain function and a user pointer, so the counter is passed by address
  // instead of being captured. It is declared first and therefore outlives the handler and the
  // slot.
  uint32_t closed = 0u;
  EventHandler handler(&closed, [](void* p_Count, EventArgs&) {
    ++*static_cast<uint32_t*>(p_Count);
    return false;
  });
  Ptr<Object::Connection> slot;
  const Ptr<Vantrel::ShowOnlineStatisticsActionData> open = action.createStatisticsData();
  action.run(nullptr, open.get(), &handler, &slot);
  EXPECT_EQ(w.states().getTopGameStateName(), Name32("ShowOnlineStatisticsGameState"));
  ASSERT_TRUE(slot);
  w.screen().close();
  EXPECT_EQ(closed, 1u) << "the action sequence hears when the screen closes";

  // The data's description round trip keeps the flag and refuses another type.
  Vantrel::ShowOnlineStatisticsActionDataDesc desc;
  ASSERT_TRUE(requestOnly->saveToDescription(desc));
  EXPECT_TRUE(desc.requestOnly);
  MemoryWriteSerializer writer;
  desc.serialize(writer);
  Vantrel::ShowOnlineStatisticsActionDataDesc read;
  // Defaults give the fields known values before the stream overwrites them.
  read.setToDefault();
  MemoryReadSerializer reader(writer.getData().data(), writer.getData().size());
  read.serialize(reader);
  EXPECT_TRUE(read.requestOnly);
  // This data object still had the flag at false, so reading true afterwards shows that the
  // description was applied.
  EXPECT_TRUE(open->initFromDescription(read));
  EXPECT_TRUE(open->requestOnly);
  Tessel::Core::GameActionDataDesc other(Name32("Other"));
  EXPECT_FALSE(open->initFromDescription(other));
}

TEST(OnlineStatisticsScreen, WithAveragesItSharesTheTopKillersAndTheQuestState)
{
  ScreenWorld w;
  const Name32 thug(0x62114F7Cu);
  Tessel::UI3D::TextComponent::setLocalizedString(thug, "Thug");
  Tessel::UI3D::TextComponent::setLocalizedString(Name32(0x877C3C22u), "Warden");
  // The excluded kind has more deaths, 9 against 4, so simply picking the largest count would fail
  // the Thug row.
  w.desc().enemyDeaths.set(thug, 4u);
  w.desc().enemyDeaths.set(Name32(0x62114F7Bu), 9u); // never the top killer
  w.desc().bossDeaths.set(Name32(0x877C3C22u), 2u);
  Quest* quest = QuestManager::getInstance()->add(Name32(0x0D128FCFu));
  quest->addChecklistItem(Name32(0x50D19633u), true);
  MasterserverConnection::setState(MasterserverConnection::StateOnline);
  ASSERT_TRUE(w.open());
  Vantrel::OnlineStatisticsReply reply;
  reply.status = true;
  reply.topKillerShare = 0.25f;
  // Shares are fractions: 0.5 reads as 50%. The other top-killer entries stay at their defaults
  // and must give no row.
  reply.topKillers[0] = {thug.getHash(), 0.5f};
  reply.questStateShare = 0.1f;
  // Reply entries are matched to bosses by position, and the first one belongs to the Warden,
  // whose 2 deaths then show beside the average 3.
  reply.bosses[0].averageDeaths = 3.0f;
  w.statistics().applyReply(reply);
  w.frames(1u);
  EXPECT_TRUE(w.hasLine("Top killer"));
  EXPECT_TRUE(w.hasLine("Thug:   4   (25% of players)"));
  EXPECT_TRUE(w.hasLine("Most frequent top killer:   Thug   50% of players"));
  EXPECT_FALSE(w.anyLineContains("Second most frequent")) << "unused top-killer entries show nothing";
  EXPECT_TRUE(w.hasLine("Main quest:   Done   (10% of players)"));
  EXPECT_TRUE(w.hasLine("Warden"));
  EXPECT_TRUE(w.hasLine("Deaths:   2   (average 3)"));
  // The quest manager is a singleton, so the quest is taken out again here.
  QuestManager::getInstance()->clear();

  // On a gamepad the closing hint names its button.
  Globals::inputSystem->setInputDeviceTypeUsedLast(Next::InputSystem::kControllerDevice);
  // The hint is shown directly, without a press, after the last used device has been set, because
  // its text depends on that device.
  w.screen().showClosePrompt();
  const Tessel::UI3D::Shape* prompt = w.screen().getSheet()->findChildByName(Name32(0x3216DA65u));
  ASSERT_NE(prompt, nullptr);
  EXPECT_TRUE(prompt->isVisible());
  EXPECT_EQ(prompt->getComponentByName<Tessel::UI3D::TextComponent>()->getTextID(), Name32(0xB601E822u));
  w.screen().close();
}

TEST(OnlineStatisticsScreen, ALabelWithoutTextDropsItsRowsButNotTheSection)
{
  ScreenWorld w;
  Tessel::UI3D::TextComponent::setLocalizedString(Name32(0xA3BD19D3u), "");
  // One death is planted so that a deaths row without its label would show up as a line containing
  // the value 1.
  w.desc().levelDeaths.set(Name32("harbor"), 1u);
  ASSERT_TRUE(w.open());
  w.frames(1u);
  EXPECT_TRUE(w.hasLine("General"));
  EXPECT_TRUE(w.hasLine("Harbor"));
  EXPECT_FALSE(w.anyLineContains(":   1")) << "no deaths row without its label";
  EXPECT_TRUE(w.hasLine("Time played:   0:00:00"));
  w.screen().close();
  // The text table is shared beyond this world. Other tests look for rows that begin with this
  // label, so it has to be put back.
  Tessel::UI3D::TextComponent::setLocalizedString(Name32(0xA3BD19D3u), "Deaths");
}
