// The loading screen in a running game over the shipped sheets, driven frame by frame: a change
// of main level through the loading level pushes the screen with the route and the level it
// brings in, the hints come from their urn, the screen waits for the level's online data and
// for the confirm key, and after the stack has left it the screen lingers until streaming has
// caught up.

#include "VTMainMenuWorld.h"

#include "VTLevelLoadingGameState.h"
#include "VTLoadingScreenTips.h"
#include "VTMasterserverConnection.h"
#include "VTMasterserverTestSupport.h"
#include "VTLevelSelectionGameState.h"
#include "VTWaitForInputEventGameState.h"

#include "TesselCoreCombat.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreQuest.h"
#include "TesselCoreSoundSystem.h"
#include "TesselMath2Util.h"
#include "TesselNetworkingMasterserverConnection.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::UI3D::Shape;
using Vantrel::LevelLoadingGameState;

constexpr float kFrame = 1.0f / 60.0f;

Shape* shape(const char* p_Name)
{
  return Tessel::UI3D::ShapeManager::getInstance()->getShapeByName(Name32(p_Name));
}

bool shown(const char* p_Name)
{
  const Shape* found = shape(p_Name);
  return found != nullptr && found->isVisible();
}

// Collects the default log's lines while it lives.
struct LogLines
{
  LogLines()
  {
    previous = LogManager::getDefaultLog()->setListener([this](const LogEntry& p_Entry) {
      lines.emplace_back(std::to_string(p_Entry.level) + " " + p_Entry.text.c_str());
    });
  }
  ~LogLines() { LogManager::getDefaultLog()->setListener(previous); }
  size_t count(const std::string& p_Part) const
  {
    size_t found = 0u;
    for (const std::string& line : lines)
      found += line.find(p_Part) != std::string::npos ? 1u : 0u;
    return found;
  }
  std::vector<std::string> lines;
  Log::Listener previous;
};

// The game with the levels of the map and the loading state at hand.
struct LoadingWorld
{
  VantrelTest::MainMenuWorld game;
  LevelLoadingGameState& loading = *LevelLoadingGameState::getInstance();

  LoadingWorld()
  {
    for (const char* level : {"empty_arena", "gameplay_rules", "ui_demo", "core", "management", "research", "menu_yard"})
      LevelManager::getInstance()->createLevel(Name32(level));
    Application::setStreamingRequestFrames(0u);
    LevelLoadingGameState::ms_StreamingWaitFrameLimit = 1800u;
  }
  ~LoadingWorld()
  {
    Application::setStreamingRequestFrames(0u);
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
  }
  GameStateManager& states() { return game.states(); }
  // From p_Previous to p_Next through the loading level.
  void change(const char* p_Previous, const char* p_Next)
  {
    LevelManager::getInstance()->setMainLevelName(Name32(p_Previous));
    ASSERT_TRUE(LevelManager::getInstance()->setMainLevelName(Name32(p_Next), true));
  }
  // The hint text shape's text id after a hint change.
  uint32_t hintTextId()
  {
    return shape("loading_screen_hint_txt")->getComponentByName<Tessel::UI3D::TextComponent>()->getTextID().getHash();
  }
};

TEST(LevelLoadingScreen, AChangeOfMainLevelPushesTheScreenWithTheRouteTitleAndPicture)
{
  LoadingWorld world;
  const struct
  {
    const char* previous;
    const char* next;
    int route;  // the connection shown, 0 for none
    bool marked;
  } cases[] = {
      {"empty_arena", "gameplay_rules", 1, true}, {"gameplay_rules", "empty_arena", 1, true}, {"management", "core", 6, true},
      {"core", "gameplay_rules", 3, true},        {"ui_demo", "research", 0, true},           {"empty_arena", "menu_yard", 0, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::string(c.previous) + " -> " + c.next);
    world.change(c.previous, c.next);
    EXPECT_EQ(world.states().getTopGameStateName(), Name32("LevelLoading"));
    EXPECT_TRUE(shown("sheet_loading_screen"));
    EXPECT_TRUE(shown("sheet_loading_screen_bg"));
    for (int route = 1; route <= 6; ++route)
      EXPECT_EQ(shown(("map_connection_" + std::to_string(route)).c_str()), route == c.route) << "connection " << route;
    std::string upper(c.next);
    for (char& letter : upper)
      letter = char(std::toupper(letter));
    EXPECT_EQ(shape("loading_screen_level_title")->getComponentByName<Tessel::UI3D::TextComponent>()->getTextID(),
              Name32(("ID_GUI_MENU_LEVEL_" + upper).c_str()));
    EXPECT_EQ(shown("loading_screen_level_marker"), c.marked);
    EXPECT_EQ(shown("loading_screen_level_highlight"), c.marked);
    const auto* picture = shape("loading_screen_level_image")->getComponentByName<Tessel::UI3D::ImageComponent>();
    if (c.marked)
    {
      EXPECT_EQ(picture->getImageName(), Name32(c.next)) << "the level's picture";
      EXPECT_EQ(shape("loading_screen_level_marker")->getPosition().scaleX, shape(("map_" + std::string(c.next)).c_str())->getPosition().scaleX);
    }
    EXPECT_TRUE(shown("loading_screen_busy_indicator"));
    EXPECT_FALSE(shown("loading_screen_continue_prompt"));
    EXPECT_EQ(SoundSystem::getExclusive(2), Name32("music_loading_screen"));
    // The stack lets the screen go once the map is at rest and the effect has faded.
    world.game.frames(90u);
    EXPECT_NE(world.states().getTopGameStateName(), Name32("LevelLoading"));
    EXPECT_EQ(world.states().getBusyCounter(), 0);
  }
}

TEST(LevelLoadingScreen, TheHintUrnShowsEveryHintOnceAndOnlyEarlyHintsBeforeTheQuestStep)
{
  LoadingWorld world;
  Quest* quest = QuestManager::getInstance()->add(Name32(0x21C12F93u));
  quest->addChecklistItem(Name32(0x1145B6E3u), false);
  world.change("empty_arena", "gameplay_rules");
  LevelLoadingGameState& loading = world.loading;

  std::set<uint32_t> early;
  for (uint32_t draw = 0u; draw < 200u; ++draw)
  {
    loading.changeHint();
    early.insert(world.hintTextId());
  }
  std::set<uint32_t> earlyIds;
  for (uint32_t hint : Vantrel::kEarlyLoadingTips)
    earlyIds.insert(Vantrel::kLoadingTipTextIds[hint].getHash());
  EXPECT_EQ(early, earlyIds) << "only the 15 early hints, each of them in 200 draws";

  quest->setDone(Name32(0x1145B6E3u), true);
  loading.resetHintUrn();
  std::vector<uint32_t> drawn;
  for (uint32_t draw = 0u; draw < LevelLoadingGameState::kHintCount; ++draw)
  {
    loading.changeHint();
    drawn.push_back(world.hintTextId());
    EXPECT_FLOAT_EQ(loading.m_HintTimer, 30.0f);
  }
  std::multiset<uint32_t> expected;
  for (const Name32& id : Vantrel::kLoadingTipTextIds)
    expected.insert(id.getHash());
  EXPECT_EQ(std::multiset<uint32_t>(drawn.begin(), drawn.end()), expected) << "every hint exactly once";
  EXPECT_TRUE(loading.m_HintUrn.empty());
  loading.changeHint();
  EXPECT_EQ(loading.m_HintUrn.size(), LevelLoadingGameState::kHintCount - 1u) << "the 64th draw starts a new cycle";

  // The title reads the label and the hint's own title; the copy follows the text.
  const auto* title = shape("loading_screen_hint_txt_title")->getComponentByName<Tessel::UI3D::TextComponent>();
  EXPECT_EQ(std::string(title->getText().c_str()).rfind("Hint: ", 0), 0u) << title->getText().c_str();
  EXPECT_FLOAT_EQ(shape("loading_screen_hint_txt_title")->getAlphaValue(), 1.0f);
  EXPECT_FLOAT_EQ(shape("loading_screen_hint_panel")->getAlphaValue(), 1.0f);
  EXPECT_TRUE(shown("loading_screen_fg1"));
  EXPECT_EQ(shape("loading_screen_hint_copy")->getComponentByName<Tessel::UI3D::TextComponent>()->getText(),
            shape("loading_screen_hint_txt")->getComponentByName<Tessel::UI3D::TextComponent>()->getDisplayedText());
  QuestManager::getInstance()->clear();
}

// The hint sequence plays at once and again a second later; its event changes the hint.
TEST(LevelLoadingScreen, TheHintChangesThroughItsSequenceAndKeysWaitForTheCooldown)
{
  LoadingWorld world;
  TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
  const size_t before = sequences->getPlayed().size();
  world.change("empty_arena", "gameplay_rules");
  LevelLoadingGameState& loading = world.loading;
  size_t changes = 0u;
  for (size_t played = before; played < sequences->getPlayed().size(); ++played)
    changes += sequences->getPlayed()[played].name == Name32("GUI_loading_screen_change_hint") ? 1u : 0u;
  EXPECT_EQ(changes, 1u) << "played as the screen shows";
  EXPECT_FLOAT_EQ(loading.m_InputCooldown, 2.5f);
  KeyEventArgs key;
  key.keyCode = 0xF8u;
  EXPECT_FALSE(loading.onEventKeyPressed(&key)) << "refused during the first 2.5 seconds";
  loading.m_InputCooldown = 0.0f;
  EXPECT_TRUE(loading.onEventKeyPressed(&key));
  EXPECT_FLOAT_EQ(loading.m_InputCooldown, 1.5f);
  EXPECT_TRUE(shown("loading_screen_next_hint"));
  // The change event resets the hint timer to 30 seconds.
  Object sender(Name32("hint_sender"));
  loading.m_HintTimer = 3.0f;
  sender.fireEvent(LevelLoadingGameState::EventLoadingScreenChangeHint, nullptr);
  EXPECT_FLOAT_EQ(loading.m_HintTimer, 30.0f);
}

TEST(LevelLoadingScreen, TheScreenWaitsForTheLevelsOnlineData)
{
  LoadingWorld world;
  using Tessel::Networking::MasterserverConnection;
  world.change("empty_arena", "gameplay_rules");
  LevelLoadingGameState& loading = world.loading;
  // The requests go to a recording transport: they stay unanswered while the connection holds.
  MasterserverConnection::setRequestRecorder([](uint8_t, uint16_t, const char*, const uint8_t*, uint32_t) {});
  loading.m_Interactive = false;
  const struct
  {
    const char* label;
    uint32_t state;
    bool applied;
    bool ready;
  } cases[] = {{"online, unanswered", MasterserverConnection::StateOnline, false, false},
               {"online, the reply applied", MasterserverConnection::StateOnline, true, true},
               {"the connection lost", MasterserverConnection::StateOffline, false, true}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    Vantrel::Testing::settleClient();
    MasterserverConnection::setState(MasterserverConnection::StateOnline);
    MasterserverConnection::setRequestRecorder([](uint8_t, uint16_t, const char*, const uint8_t*, uint32_t) {});
    ASSERT_TRUE(Vantrel::VTMasterserverConnection::requestLevelData(Name32("gameplay_rules"), 0u, false, glm::vec3(0.0f), nullptr, false, false));
    MasterserverConnection::setState(c.state);
    if (c.applied)
      Vantrel::VTMasterserverConnection::applyLoadingData();
    EXPECT_EQ(Vantrel::VTMasterserverConnection::isLoadingDataReady(), c.ready);
    // The screen stays whatever else says it may go (an opaque plate).
    shape("fg_plate_ui")->setAlphaValue(1.0f);
    EXPECT_EQ(loading.isReadyForDeactivation(), c.ready);
  }
  shape("fg_plate_ui")->setAlphaValue(0.0f);
  MasterserverConnection::setState(MasterserverConnection::StateOffline);
  MasterserverConnection::setRequestRecorder({});
  Vantrel::Testing::settleClient();
  // Offline, frame by frame: the screen goes once the map is at rest.
  world.game.frames(60u);
  EXPECT_NE(world.states().getTopGameStateName(), Name32("LevelLoading"));
  EXPECT_EQ(world.states().getBusyCounter(), 0);
}

TEST(LevelLoadingScreen, WithConfirmationTheScreenWaitsForTheConfirmKey)
{
  LoadingWorld world;
  world.game.module().setPropertyValue(Name32("LoadingScreenConfirmationEnabled"), "true");
  ASSERT_TRUE(world.game.module().getLoadingScreenConfirmationEnabled());
  LevelLoadingGameState& loading = world.loading;
  KeyEventArgs confirm;
  confirm.keyCode = 0x39u;
  confirm.virtualKey = LevelLoadingGameState::kKeyConfirm;
  loading.m_InputCooldown = 0.0f;
  shape("fg_plate_ui")->setAlphaValue(0.0f);
  loading.onEventKeyPressed(&confirm);
  EXPECT_FALSE(shape("fg_plate_ui")->isPropertyAnimated(Name32("AlphaValue"))) << "no prompt: the key does nothing";
  world.change("empty_arena", "gameplay_rules");
  world.game.frames(120u);
  EXPECT_EQ(world.states().getTopGameStateName(), Name32("LevelLoading")) << "waits for the key";
  EXPECT_TRUE(loading.m_WaitingForConfirmation);
  EXPECT_TRUE(shown("loading_screen_continue_prompt"));
  EXPECT_FALSE(shown("loading_screen_busy_indicator"));
  loading.m_InputCooldown = 0.0f;
  loading.onEventKeyPressed(&confirm);
  EXPECT_EQ(SoundSystem::getExclusive(2), Name32()) << "the music stops";
  // The plate fades to opaque, and the opaque plate lets the screen go: read as it leaves the
  // stack, before the menu below, in front again, clears its own plate.
  struct LeaveProbe
  {
    bool heard = false;
    float plate = 0.0f;
  } probe;
  const EventHandler onLeft(&probe, [](void* p_Probe, EventArgs&) {
    auto* heard = static_cast<LeaveProbe*>(p_Probe);
    heard->heard = true;
    heard->plate = shape("fg_plate_ui")->getAlphaValue();
    return false;
  });
  loading.connect(GameState::EventDeactivated, onLeft);
  world.game.frames(32u);
  loading.disconnect(GameState::EventDeactivated, onLeft);
  EXPECT_NE(world.states().getTopGameStateName(), Name32("LevelLoading")) << "the opaque plate lets it go";
  ASSERT_TRUE(probe.heard);
  EXPECT_GE(probe.plate, 1.0f);
  world.game.module().setPropertyValue(Name32("LoadingScreenConfirmationEnabled"), "false");
}

// Once the stack has left it, the screen runs in the frames of the state after it until
// streaming reaches the threshold of the state on top, then 30 frames more.
TEST(LevelLoadingScreen, TheLingeringScreenWaitsForStreamingThenThirtyFrames)
{
  LoadingWorld world;
  LevelLoadingGameState& loading = world.loading;
  const struct
  {
    const char* top;
    uint32_t streamingFrames;
    uint32_t claimed;  // frames handleUpdateFromDifferentGameState answers true
  } cases[] = {{"NextMain", 0u, 29u}, {"NextMain", 100u, 78u}, {"CharacterEditor", 100u, 118u}, {"CharacterEditor", 0u, 29u}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(std::string(c.top) + " " + std::to_string(c.streamingFrames));
    loading.prepareDeactivation();
    ASSERT_EQ(loading.m_FramesToFinish, LevelLoadingGameState::kFinishFrames);
    EXPECT_TRUE(loading.isLoading());
    world.states().pushGameState(Name32(c.top));
    Application::setStreamingRequestFrames(c.streamingFrames);
    Application::restartStreamingRequests();
    uint32_t claimed = 0u;
    for (uint32_t frame = 0u; frame < 400u; ++frame)
    {
      if (Application::ms_StreamedFrames < Application::ms_StreamingRequestFrames)
        ++Application::ms_StreamedFrames;
      if (!loading.handleUpdateFromDifferentGameState(kFrame))
        break;
      ++claimed;
    }
    EXPECT_EQ(claimed, c.claimed);
    EXPECT_FALSE(loading.isLoading());
    EXPECT_EQ(TimedActionSequenceManager::getInstance()->getPlayed().back().name, Name32("GUI_hide_loading_screen_and_fade_in"));
    world.states().removeGameStateFromStack(Name32(c.top), false);
  }
}

TEST(LevelLoadingScreen, TheLingeringScreenGivesUpOnAStreamThatNeverCompletes)
{
  LoadingWorld world;
  LevelLoadingGameState& loading = world.loading;
  LevelLoadingGameState::ms_StreamingWaitFrameLimit = 10u;
  Application::setStreamingRequestFrames(1000000u);
  Application::restartStreamingRequests();
  loading.prepareDeactivation();
  LogLines log;
  uint32_t claimed = 0u;
  while (loading.handleUpdateFromDifferentGameState(kFrame) && claimed < 1000u)
    ++claimed;
  EXPECT_EQ(claimed, 10u + 29u);
  EXPECT_EQ(log.count("3 Streaming stayed below 0.5 for 10 frames; the loading screen closes"), 1u) << log.lines.size();
  EXPECT_FALSE(loading.isLoading());
}

TEST(LevelLoadingScreen, WhileTheLoadingLevelIsMainTheScreenHoldsTheFrame)
{
  LoadingWorld world;
  LevelLoadingGameState& loading = world.loading;
  loading.prepareDeactivation();
  LevelManager::getInstance()->createLevel(Name32("loading_level"));
  LevelManager::getInstance()->setMainLevelName(Name32("loading_level"));
  for (int frame = 0; frame < 50; ++frame)
    EXPECT_TRUE(loading.handleUpdateFromDifferentGameState(kFrame));
  EXPECT_EQ(loading.m_FramesToFinish, LevelLoadingGameState::kFinishFrames) << "nothing changes";
  LevelManager::getInstance()->setMainLevelName(Name32("empty_arena"));
  EXPECT_TRUE(loading.handleUpdateFromDifferentGameState(kFrame));
  EXPECT_EQ(loading.m_FramesToFinish, LevelLoadingGameState::kFinishFrames - 1);
  loading.m_FramesToFinish = 0;
}

// With the game mode "None" the screen never lingers: leaving fades the plate in at once.
TEST(LevelLoadingScreen, InTheGameModeNoneTheScreenNeverLingers)
{
  VantrelTest::MainMenuWorld game([](Application& p_App) { p_App.setGameMode("None"); });
  LevelLoadingGameState& loading = *LevelLoadingGameState::getInstance();
  EXPECT_FALSE(LevelLoadingGameState::ms_GameModeActive);
  LevelManager::getInstance()->createLevel(Name32("empty_arena"));
  ASSERT_TRUE(LevelManager::getInstance()->setMainLevelName(Name32("empty_arena"), true));
  game.frames(1u);
  EXPECT_EQ(loading.m_FramesToFinish, 0);
  EXPECT_EQ(SoundSystem::getExclusive(2), Name32()) << "the music stops";
  EXPECT_TRUE(shape("fg_plate_ui")->isPropertyAnimated(Name32("AlphaValue")));
  EXPECT_FALSE(loading.handleUpdateFromDifferentGameState(kFrame));
  game.frames(40u);
  EXPECT_NE(game.states().getTopGameStateName(), Name32("LevelLoading"));
  EXPECT_FALSE(shown("sheet_loading_screen"));
  LevelManager::getInstance()->setMainLevel(Ptr<Level>());
}

// The critically damped spring of the map: no overshoot, settled after a few smoothing times,
// still for a zero frame, stable for a frame far longer than the smoothing time.
TEST(LevelLoadingScreen, TheSpringSmoothsWithoutOvershoot)
{
  const struct
  {
    float current;
    float velocity;
    float target;
    float omega;
    float seconds;
    int frames;
    float after;      // the value after the frames
    float tolerance;
  } cases[] = {
      {0.0f, 0.0f, 0.4f, 4.0f, kFrame, 0, 0.0f, 0.0f},        // nothing happens without a frame
      {0.0f, 0.0f, 0.4f, 4.0f, 0.0f, 10, 0.0f, 0.0f},         // nor with frames of no time
      {0.3f, 0.0f, 0.3f, 4.0f, kFrame, 60, 0.3f, 1e-6f},      // at rest stays at rest
      {0.0f, 0.0f, 0.4f, 4.0f, kFrame, 120, 0.4f, 0.01f},     // the tilt settles in two seconds
      {1.5f, 0.0f, 1.0f, 8.0f, kFrame, 90, 1.0f, 0.001f},     // the zoom in one and a half
      {0.0f, 0.0f, -0.4f, 4.0f, 1.0f, 8, -0.4f, 0.01f},       // long frames stay stable
  };
  for (const auto& c : cases)
  {
    float value = c.current;
    float velocity = c.velocity;
    bool overshot = false;
    for (int frame = 0; frame < c.frames; ++frame)
    {
      LevelLoadingGameState::springStep(value, velocity, c.target, c.omega, c.seconds);
      overshot = overshot || (c.target - c.current) * (value - c.target) > 1e-6f;
    }
    EXPECT_NEAR(value, c.after, c.tolerance) << c.current << " -> " << c.target << " over " << c.frames;
    EXPECT_FALSE(overshot) << c.current << " -> " << c.target;
  }
  // One frame by the formula: w dt = 0.5, k = 1 / 1.64938, t = (-0.4 * 4) * 0.125.
  float value = 0.0f;
  float velocity = 0.0f;
  LevelLoadingGameState::springStep(value, velocity, 0.4f, 4.0f, 0.125f);
  EXPECT_NEAR(value, (-0.2f - 0.4f) / 1.649375f + 0.4f, 1e-6f);
  EXPECT_NEAR(velocity, 0.8f / 1.649375f, 1e-6f);
}

// The map steers with the arrow keys' virtual keys and springs back when they are released;
// the mouse tilt is limited to 0.4 rad.
TEST(LevelLoadingScreen, TheMapTiltsWithTheKeysAndTheMouseWithinItsLimit)
{
  LoadingWorld world;
  world.change("empty_arena", "gameplay_rules");
  LevelLoadingGameState& loading = world.loading;
  loading.m_Interactive = true;
  InputSystem::processKeyEvent(&loading, 0xCDu, true);  // right arrow
  for (int frame = 0; frame < 120; ++frame)
    loading.update(kFrame, nullptr);
  EXPECT_FLOAT_EQ(loading.m_TargetTilt[0], -0.4f);
  EXPECT_NEAR(loading.m_Tilt[0], -0.4f, 0.01f);
  EXPECT_NEAR(shape("loading_screen_map_bg")->getRotationAngles().y, loading.m_Tilt[0], 1e-4f);
  InputSystem::processKeyEvent(&loading, 0xCDu, false);
  InputSystem::processKeyEvent(&loading, 0xF0u, true);  // the steering button
  CursorEventArgs moved;
  moved.deltaX = 1.0f;
  moved.deltaY = -1.0f;
  EXPECT_TRUE(loading.onEventCursorMoved(&moved));
  EXPECT_FLOAT_EQ(loading.m_TargetTilt[0], 0.4f);
  EXPECT_FLOAT_EQ(loading.m_TargetTilt[1], -0.4f);
  InputSystem::processKeyEvent(&loading, 0xF0u, false);
  world.game.frames(1u);
}

// The wait state leaves on return, escape and the pad's confirm key only.
TEST(WaitForInputState, LeavesOnEachOfItsThreeKeysOnly)
{
  VantrelTest::MainMenuWorld game;
  const struct
  {
    uint32_t keyCode;
    bool leaves;
  } cases[] = {{0xF4u, true}, {0x1Cu, true}, {0x01u, true}, {0x39u, false}, {0x10u, false}, {0xF5u, false}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.keyCode);
    ASSERT_TRUE(game.states().pushGameState(Name32("WaitForInputEvent")));
    GameState* wait = game.states().getTopGameState();
    ASSERT_NE(dynamic_cast<Vantrel::WaitForInputEventGameState*>(wait), nullptr);
    EXPECT_TRUE(wait->isActive());
    InputSystem::processKeyEvent(wait, c.keyCode, true);
    InputSystem::processKeyEvent(wait, c.keyCode, false);
    EXPECT_EQ(game.states().getTopGameStateName() != Name32("WaitForInputEvent"), c.leaves);
    EXPECT_EQ(wait->isActive(), !c.leaves);
    if (!c.leaves)
      game.states().popGameState(true);
  }
}
} // namespace

namespace
{
// Leaving the level selection cancels its sequence and plays the follow-up one; only a
// selection on top of the stack is popped, and the follow-up name is spent.
TEST(LevelLoadingSelection, LeavingCancelsTheSelectionAndPlaysTheFollowUpOnce)
{
  VantrelTest::MainMenuWorld game;
  auto* selection = dynamic_cast<Vantrel::LevelSelectionGameState*>(game.states().getGameStateByName(Name32("LevelSelection")));
  ASSERT_NE(selection, nullptr);
  TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
  sequences->addSequence(Name32("selection_idle"), Name32(), {}, 10.0f);
  for (bool onTop : {false, true})
  {
    SCOPED_TRACE(onTop ? "on top" : "not on the stack");
    if (onTop)
      ASSERT_TRUE(game.states().pushGameState(Name32("LevelSelection")));
    const size_t depth = game.states().getStack().size();
    selection->m_RunningSequence = sequences->playActionSequence(Name32("selection_idle"), nullptr, 0u);
    ASSERT_NE(selection->m_RunningSequence, nullptr);
    TimedActionSequenceInstance* running = selection->m_RunningSequence;
    selection->m_FollowUpSequence = Name32("selection_follow_up");
    EXPECT_FALSE(selection->leave());
    EXPECT_TRUE(running->isCancelled());
    EXPECT_EQ(selection->m_RunningSequence, nullptr);
    EXPECT_EQ(game.states().getStack().size(), onTop ? depth - 1u : depth);
    EXPECT_EQ(sequences->getPlayed().back().name, Name32("selection_follow_up"));
    EXPECT_FALSE(selection->leave());
    EXPECT_EQ(sequences->getPlayed().back().name, Name32()) << "the second leave plays the spent, empty name";
  }
  // The selection takes every key and cursor event without acting on it.
  KeyEventArgs key;
  key.keyCode = 0x39u;
  EXPECT_TRUE(selection->onEventKeyPressed(&key));
  EXPECT_TRUE(selection->onEventKeyDoubleClicked(&key));
  selection->m_ClearedOnSuspend = 7u;
  EXPECT_FALSE(selection->suspend());
  EXPECT_EQ(selection->m_ClearedOnSuspend, 0u);
}
} // namespace
