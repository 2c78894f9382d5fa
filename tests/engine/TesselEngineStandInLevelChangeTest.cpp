// A main level change through the loading level comes in two steps: it is announced when it is
// asked for, and made in the first frame in which the loading state is ready, so that what the
// game asks for at the announcement has until then to come; the state leaves a frame later.

#include "TesselCoreGameState.h"
#include "TesselCoreLevel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace StandInLevelChangeTest
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;

// The loading state: ready to leave once its frames of waiting have passed.
class WaitingLoadingState : public GameState
{
public:
  explicit WaitingLoadingState(const TaskDesc* p_Desc) : GameState(p_Desc) {}
  // Counts the times it is asked, not seconds: with 3 it answers false three times and true from
  // the fourth on. The frame numbers the tests expect rely on one question per frame.
  bool isReadyForDeactivation() override
  {
    if (framesUntilReady == 0)
      return true;
    --framesUntilReady;
    return false;
  }
  // What the main level is as the state hears that it leaves.
  void onDeactivate(GameState*) override
  {
    const Level* main = LevelManager::getInstance()->getMainLevel();
    mainLevelWhenLeaving = main != nullptr ? main->getName().getString().c_str() : "none";
  }
  // Set by a test before it asks for the change; 0 means ready at the first question.
  int framesUntilReady = 0;
  std::string mainLevelWhenLeaving;
};

// The state under the loading state; it adds nothing to the base class, so the tests can tell by
// its name that the loading state has left.
class PlainState : public GameState
{
public:
  explicit PlainState(const TaskDesc* p_Desc) : GameState(p_Desc) {}
};

// Each announcement and change as the level manager tells them: "about <old> -> <new>" and
// "changed <main level>", with the frame it came in.
struct ChangeLog
{
  bool onAbout(EventArgs& p_Args)
  {
    // The cast is unchecked, so this handler may only be connected to the event that carries a
    // MainLevelChangeEventArgs.
    const auto& change = static_cast<MainLevelChangeEventArgs&>(p_Args);
    events.push_back(std::to_string(frame) + " about " + name(change.getOldLevel()) + " -> " + name(change.getNewLevel()));
    return false;
  }
  bool onChanged(EventArgs&)
  {
    // The level is asked of the manager and not taken from the event, so the entry shows what is
    // in place at that moment.
    events.push_back(std::to_string(frame) + " changed " + name(LevelManager::getInstance()->getMainLevel()));
    return false;
  }
  static std::string name(const Level* p_Level) { return p_Level != nullptr ? p_Level->getName().getString().c_str() : "none"; }
  // Raised before each update, so 0 marks what happens before the first frame has run.
  int frame = 0;
  std::vector<std::string> events;
};

// Sets up two states and three levels around the one shared LevelManager and a static state
// pointer. Both outlive the world, so the destructor has to undo what the constructor did to them.
struct ChangeWorld
{
  ChangeWorld()
  {
    // The factories come first, as the states below are created by these names; the cast to
    // WaitingLoadingState rests on the type registered here.
    GameStateManager::registerObjectFactory(new GameStateManager::SpecializedFactory<WaitingLoadingState>(Name32("ChangeLoading")));
    GameStateManager::registerObjectFactory(new GameStateManager::SpecializedFactory<PlainState>(Name32("ChangeMain")));
    loading = static_cast<WaitingLoadingState*>(states.createGameState(Name32("ChangeLoading")));
    states.createGameState(Name32("ChangeMain"));
    CutsceneGameState::ms_LevelLoadingGameState = loading;
    // As the game switches it on at start-up.
    levels.setUseLoadingLevel(true);
    for (const char* level : {"change_from", "change_to", "change_other"})
      levels.createLevel(Name32(level));
    // The first main level is set before the handlers are connected, so the log starts with the
    // change a test asks for.
    levels.setMainLevelName(Name32("change_from"));
    states.pushGameState(Name32("ChangeMain"));
    Object& events = levels.getEventObject();
    events.connect(LevelManager::EventMainLevelAboutToChange, EventHandler::bind<&ChangeLog::onAbout>(&log));
    events.connect(LevelManager::EventMainLevelChanged, EventHandler::bind<&ChangeLog::onChanged>(&log));
  }
  ~ChangeWorld()
  {
    Object& events = levels.getEventObject();
    // The manager's event object outlives log, so the handlers have to go first; otherwise the
    // level changes below and in later tests would still call into it.
    events.disconnect(LevelManager::EventMainLevelAboutToChange, EventHandler::bind<&ChangeLog::onAbout>(&log));
    events.disconnect(LevelManager::EventMainLevelChanged, EventHandler::bind<&ChangeLog::onChanged>(&log));
    // Cleared before the states are destroyed, so that the static pointer does not outlast the
    // state.
    CutsceneGameState::ms_LevelLoadingGameState = nullptr;
    levels.setUseLoadingLevel(false);
    states.destroyAllGameStates();
    // The main level is let go before the levels are destroyed, so the manager does not keep one
    // of them as its main level.
    levels.setMainLevel(Ptr<Level>());
    levels.destroyLevels();
  }
  void frames(int p_Count)
  {
    for (int i = 0; i < p_Count; ++i)
    {
      ++log.frame;
      states.update(1.0f / 60.0f);
    }
  }
  std::string main() const { return ChangeLog::name(levels.getMainLevel()); }

  GameStateManager states;
  LevelManager& levels = *LevelManager::getInstance();
  WaitingLoadingState* loading = nullptr;
  ChangeLog log;
};

TEST(StandInLevelChange, TheChangeIsAnnouncedAtOnceAndMadeOnceTheLoadingStateMayGo)
{
  const struct
  {
    const char* what;
    int framesUntilReady;
    std::vector<std::string> events;
  } cases[] = {
      {"a loading state ready at once", 0, {"0 about change_from -> change_to", "1 changed change_to"}},
      {"one that waits three frames", 3, {"0 about change_from -> change_to", "4 changed change_to"}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    ChangeWorld w;
    // The change falls in frame framesUntilReady + 1: with 3, frames 1 to 3 use up the waiting and
    // frame 4 makes it.
    w.loading->framesUntilReady = c.framesUntilReady;
    ASSERT_TRUE(w.levels.setMainLevelName(Name32("change_to"), true));
    EXPECT_EQ(w.states.getTopGameStateName(), Name32("ChangeLoading"));
    EXPECT_EQ(w.main(), "change_from") << "announced, not made";
    EXPECT_EQ(w.levels.getPendingMainLevel(), Name32("change_to"));
    EXPECT_EQ(w.levels.getPreviousMainLevel(), Name32("change_from"));
    w.frames(c.framesUntilReady + 1);
    EXPECT_EQ(w.main(), "change_to");
    EXPECT_EQ(w.states.getTopGameStateName(), Name32("ChangeLoading")) << "the state goes a frame after the change";
    w.frames(2);
    // Still two entries after the state has left: its leaving does not make the change a second
    // time.
    EXPECT_EQ(w.log.events, c.events);
    EXPECT_EQ(w.main(), "change_to");
    EXPECT_EQ(w.levels.getPendingMainLevel(), Name32::Blank);
    EXPECT_EQ(w.loading->mainLevelWhenLeaving, "change_to") << "the loading state leaves from the new level";
    EXPECT_EQ(w.states.getTopGameStateName(), Name32("ChangeMain"));
  }
}

TEST(StandInLevelChange, AnAnnouncedChangeIsNeitherLostNorMadeOverAnother)
{
  {
    SCOPED_TRACE("the loading state taken off the stack another way still makes the change");
    ChangeWorld w;
    // Far more than the two frames run here, so the change can only come from taking the state off
    // the stack; no update follows, hence frame 2 in the log.
    w.loading->framesUntilReady = 100;
    ASSERT_TRUE(w.levels.setMainLevelName(Name32("change_to"), true));
    w.frames(2);
    w.states.popAllGameStates();
    EXPECT_EQ(w.main(), "change_to");
    EXPECT_EQ(w.log.events, (std::vector<std::string>{"0 about change_from -> change_to", "2 changed change_to"}));
  }
  {
    SCOPED_TRACE("a change made at once in the meantime comes after the announced one");
    ChangeWorld w;
    // One frame leaves one of the two waits, so the first change is still pending when the second
    // is asked for.
    w.loading->framesUntilReady = 2;
    ASSERT_TRUE(w.levels.setMainLevelName(Name32("change_to"), true));
    w.frames(1);
    ASSERT_TRUE(w.levels.setMainLevelName(Name32("change_other"), true)) << "the loading state is in front already";
    // More frames than the loading state still needs, to show that the earlier change does not
    // come back over the later one.
    w.frames(4);
    EXPECT_EQ(w.main(), "change_other");
    // The second announcement names change_to as the old level, so the first change was completed
    // before it.
    EXPECT_EQ(w.log.events, (std::vector<std::string>{"0 about change_from -> change_to", "1 changed change_to",
                                                      "1 about change_to -> change_other", "1 changed change_other"}));
  }
}

TEST(StandInLevelChange, WithoutTheLoadingLevelTheChangeIsMadeAtOnce)
{
  // Each case takes away one of the two things the announced way needs and leaves the other in
  // place.
  const struct
  {
    const char* what;
    bool loadingState;
    bool useLoadingLevel;
  } cases[] = {
      {"without the loading state", false, true},
      {"with the loading level switched off", true, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    ChangeWorld w;
    if (!c.loadingState)
      CutsceneGameState::ms_LevelLoadingGameState = nullptr;
    w.levels.setUseLoadingLevel(c.useLoadingLevel);
    ASSERT_TRUE(w.levels.setMainLevelName(Name32("change_to"), true));
    EXPECT_EQ(w.main(), "change_to");
    // Both entries carry frame 0, as no update has run.
    EXPECT_EQ(w.log.events, (std::vector<std::string>{"0 about change_from -> change_to", "0 changed change_to"}));
    EXPECT_EQ(w.states.getTopGameStateName(), Name32("ChangeMain"));
    EXPECT_EQ(w.levels.getPendingMainLevel(), Name32::Blank);
  }
}
} // namespace StandInLevelChangeTest
