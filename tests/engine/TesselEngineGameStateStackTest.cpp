// The game-state stack: the state that becomes the top is activated, the one that gives way
// winds down (asked every frame whether it is ready, where it may wait) and hears which state
// takes over; a push not asked for at once waits for the next update; the teardown of the
// whole stack brings no state back in front.

#include "TesselCoreGameState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace GameStateStackTest
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;

// Points to the transcript of the StackWorld now alive, and is null outside its lifetime. The
// states are built by a factory from a description alone, so this global is their way to the
// transcript. As there is one pointer, only one world can record at a time.
std::vector<std::string>* g_Transcript = nullptr;

void note(const GameState& p_State, const std::string& p_What)
{
  // With no transcript set the call is dropped, which keeps the creation and destruction of the
  // states out of the recorded calls.
  if (g_Transcript != nullptr)
    g_Transcript->push_back(std::string(p_State.getName().toString().c_str()) + " " + p_What);
}

// A state that writes down every call the stack makes of it.
class RecordingState : public GameState
{
public:
  explicit RecordingState(const TaskDesc* p_Desc) : GameState(p_Desc) {}

  // A state refuses by switching itself inactive from within its own activation. The note is
  // written first, so a refused activation still shows in the transcript.
  void onActivate() override
  {
    note(*this, "activate");
    if (refusesActivation)
      setActive(false);
  }
  // A null successor is written as "none", which is what the teardown and a removal without the
  // flag are expected to pass.
  void onDeactivate(GameState* p_Next) override
  {
    note(*this, "deactivate(" + (p_Next != nullptr ? std::string(p_Next->getName().toString().c_str()) : std::string("none")) + ")");
  }
  void prepareDeactivation() override { note(*this, "prepare"); }
  // Counts questions, not time: each call that answers false uses up one. With framesUntilReady at
  // 2 the answers are false, false, true, so three "ready?" lines appear.
  bool isReadyForDeactivation() override
  {
    note(*this, "ready?");
    if (framesUntilReady == 0)
      return true;
    --framesUntilReady;
    return false;
  }
  // Expected right after "activate" when the activation holds, and missing when the state refused
  // it.
  void initInputBindings() override { note(*this, "bindings"); }

  bool refusesActivation = false;
  int framesUntilReady = 0;
};

// Every state a case names must be listed here: StackWorld creates its states from this list, and
// the check of the active states walks it.
const char* const kNames[] = {"StackA", "StackB", "StackC"};

struct StackWorld
{
  StackWorld()
  {
    for (const char* name : kNames)
    {
      // The registration is static while the manager is a member, so each new world registers the
      // same names again. It has to precede createGameState, which is given nothing but the name.
      GameStateManager::registerObjectFactory(new GameStateManager::SpecializedFactory<RecordingState>(Name32(name)));
      states.createGameState(Name32(name));
    }
    // Set after the loop, so a transcript starts with the first push and not with the creation of
    // the states.
    g_Transcript = &transcript;
  }
  ~StackWorld()
  {
    // Cleared before the states go. Members are destroyed in reverse order, the transcript ahead
    // of the manager, so a state noting a call that late would otherwise write into a dead vector.
    g_Transcript = nullptr;
    states.destroyAllGameStates();
  }
  // The cast holds because the factories registered above build RecordingState objects. The result
  // is dereferenced unchecked, so the name must be one of kNames.
  RecordingState& state(const char* p_Name) { return *static_cast<RecordingState*>(states.getGameStateByName(Name32(p_Name))); }
  void push(const char* p_Name) { states.pushGameState(Name32(p_Name)); }

  GameStateManager states;
  std::vector<std::string> transcript;
};

TEST(GameStateStack, TheStateThatBecomesTheTopIsActivatedAndTheOneThatGivesWayHearsItsSuccessor)
{
  struct Case
  {
    const char* name;
    std::function<void(StackWorld&)> setup; // before the transcript starts
    std::function<void(StackWorld&)> act;
    std::vector<std::string> calls;
    std::vector<const char*> active; // the states active afterwards
    // Kept apart from the active list because the top may be inactive: taking StackB off without
    // the flag leaves StackA on top but not active.
    const char* top;
  } cases[] = {
      {"a push covers the state in front",
       [](StackWorld& w) { w.push("StackA"); },
       [](StackWorld& w) { w.push("StackB"); },
       {"StackA prepare", "StackA deactivate(StackB)", "StackB activate", "StackB bindings"},
       {"StackB"},
       "StackB"},
      {"a pop brings the covered state back in front",
       [](StackWorld& w) {
         w.push("StackA");
         w.push("StackB");
       },
       [](StackWorld& w) { w.states.popGameState(true); },
       {"StackB prepare", "StackB deactivate(StackA)", "StackA activate", "StackA bindings"},
       {"StackA"},
       "StackA"},
      {"a pop waits for a state that is not ready",
       [](StackWorld& w) {
         w.push("StackA");
         w.push("StackB");
         w.state("StackB").framesUntilReady = 1;
       },
       [](StackWorld& w) {
         // Without the argument true a pop asks the state first. The one false answer keeps StackB
         // in place on the first pop; the second starts over with "prepare", gets true and
         // completes.
         w.states.popGameState();
         w.states.popGameState();
       },
       {"StackB prepare", "StackB ready?", "StackB prepare", "StackB ready?", "StackB deactivate(StackA)", "StackA activate",
        "StackA bindings"},
       {"StackA"},
       "StackA"},
      {"a state asked to leave is asked every frame until it is ready",
       [](StackWorld& w) {
         w.push("StackA");
         w.push("StackB");
         w.state("StackB").framesUntilReady = 2;
       },
       [](StackWorld& w) {
         // The request prepares the state once, and each update then asks once. Two false answers
         // and a true one use three updates; the fourth shows that nothing more is called after
         // StackB has left.
         w.states.requestDeactivation(&w.state("StackB"));
         for (int frame = 0; frame < 4; ++frame)
           w.states.update(0.1f);
       },
       {"StackB prepare", "StackB ready?", "StackB ready?", "StackB ready?", "StackB deactivate(StackA)", "StackA activate",
        "StackA bindings"},
       {"StackA"},
       "StackA"},
      {"a refused push leaves the covered state in front again",
       [](StackWorld& w) {
         w.push("StackA");
         // StackB is never properly in front, so it gets neither bindings nor a deactivation,
         // while StackA is activated a second time.
         w.state("StackB").refusesActivation = true;
       },
       [](StackWorld& w) { w.push("StackB"); },
       {"StackA prepare", "StackA deactivate(StackB)", "StackB activate", "StackA activate", "StackA bindings"},
       {"StackA"},
       "StackA"},
      {"a state below that was asked to leave goes without a second deactivation",
       [](StackWorld& w) {
         w.push("StackA");
         w.push("StackB");
       },
       [](StackWorld& w) {
         // StackA was already deactivated when StackB covered it during the setup, so its leaving
         // adds no "deactivate" line and StackB is not disturbed.
         w.states.requestDeactivation(&w.state("StackA"));
         w.states.update(0.1f);
       },
       {"StackA prepare", "StackA ready?"},
       {"StackB"},
       "StackB"},
      {"taking the top off with the flag activates the state below",
       [](StackWorld& w) {
         w.push("StackA");
         w.push("StackB");
       },
       [](StackWorld& w) { w.states.removeGameStateFromStack(Name32("StackB"), true); },
       {"StackB deactivate(StackA)", "StackA activate", "StackA bindings"},
       {"StackA"},
       "StackA"},
      {"taking the top off without the flag leaves the state below deactivated",
       [](StackWorld& w) {
         // Unlike a pop, this removal calls neither "prepare" nor "ready?". Without the flag
         // StackB hears no successor, although StackA is still below it.
         w.push("StackA");
         w.push("StackB");
       },
       [](StackWorld& w) { w.states.removeGameStateFromStack(Name32("StackB"), false); },
       {"StackB deactivate(none)"},
       {},
       "StackA"},
      {"a push not asked at once waits for the update and covers the state a pop left in front",
       [](StackWorld& w) {
         w.push("StackA");
         w.push("StackB");
       },
       [](StackWorld& w) {
         // The push waits while StackB is popped, so at the update it covers StackA. The busy
         // counter is above or below zero as long as the push waits and returns to zero once it is
         // done.
         EXPECT_TRUE(w.states.pushGameStateName(Name32("StackC"), false));
         EXPECT_EQ(w.states.getTopGameStateName(), Name32("StackB")) << "the push happened before the update";
         EXPECT_NE(w.states.getBusyCounter(), 0);
         w.states.popGameState(true);
         w.states.update(0.1f);
         EXPECT_EQ(w.states.getBusyCounter(), 0);
       },
       {"StackB prepare", "StackB deactivate(StackA)", "StackA activate", "StackA bindings", "StackA prepare",
        "StackA deactivate(StackC)", "StackC activate", "StackC bindings"},
       {"StackC"},
       "StackC"},
      {"a push asked at once happens at once",
       [](StackWorld& w) { w.push("StackA"); },
       [](StackWorld& w) { EXPECT_TRUE(w.states.pushGameStateName(Name32("StackB"), true)); },
       {"StackA prepare", "StackA deactivate(StackB)", "StackB activate", "StackB bindings"},
       {"StackB"},
       "StackB"},
      {"a waiting push asked twice pushes once, and a dropped one never reaches the stack",
       [](StackWorld& w) { w.push("StackA"); },
       [](StackWorld& w) {
         // Asking again for a waiting state succeeds without adding a second push. Cancelling
         // works once, then finds nothing, and an unknown name is turned down at the request. The
         // second update shows that the push was used up.
         EXPECT_TRUE(w.states.pushGameStateName(Name32("StackB"), false));
         EXPECT_TRUE(w.states.pushGameStateName(Name32("StackB"), false));
         EXPECT_TRUE(w.states.pushGameStateName(Name32("StackC"), false));
         EXPECT_TRUE(w.states.cancelPendingPush(Name32("StackC")));
         EXPECT_FALSE(w.states.cancelPendingPush(Name32("StackC")));
         EXPECT_FALSE(w.states.pushGameStateName(Name32("NoSuchState"), false));
         w.states.update(0.1f);
         w.states.update(0.1f);
         EXPECT_EQ(w.states.getStack().size(), 2u);
       },
       {"StackA prepare", "StackA deactivate(StackB)", "StackB activate", "StackB bindings"},
       {"StackB"},
       "StackB"},
      {"the teardown drops a waiting push",
       [](StackWorld& w) { w.push("StackA"); },
       [](StackWorld& w) {
         // The update after the teardown is the proof: a push still waiting would bring StackB to
         // the front there.
         w.states.pushGameStateName(Name32("StackB"), false);
         w.states.popAllGameStates();
         w.states.update(0.1f);
       },
       {"StackA prepare", "StackA deactivate(none)"},
       {},
       ""},
      {"the teardown deactivates the state in front only and activates none",
       [](StackWorld& w) {
         w.push("StackA");
         w.push("StackB");
         w.push("StackC");
       },
       [](StackWorld& w) { w.states.popAllGameStates(); },
       {"StackC prepare", "StackC deactivate(none)"},
       {},
       ""},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    StackWorld world;
    c.setup(world);
    // Drops the calls made by the setup, so the expected list begins with the first call that act
    // causes.
    world.transcript.clear();
    c.act(world);
    EXPECT_EQ(world.transcript, c.calls);
    for (const char* name : kNames)
    {
      // Both sides are C strings, so one is wrapped in std::string to compare the text; comparing
      // the pointers would compare addresses.
      const bool expected = std::find_if(c.active.begin(), c.active.end(), [&](const char* p) { return std::string(p) == name; }) !=
                            c.active.end();
      EXPECT_EQ(world.state(name).isActive(), expected) << name;
    }
    EXPECT_EQ(world.states.getTopGameStateName(), c.top == std::string() ? Name32::Blank : Name32(c.top));
    // The active state is null even with a filled stack if its top is not active, so this follows
    // the active list and not the top.
    EXPECT_EQ(world.states.getActiveGameState() != nullptr, !c.active.empty());
  }
}

// Every state leaves the teardown announced, the covered ones too, and no state is deactivated
// twice on the way.
TEST(GameStateStack, TheTeardownAnnouncesEveryStateThatLeaves)
{
  StackWorld world;
  world.push("StackA");
  world.push("StackB");
  std::vector<std::string> left;
  struct Listener
  {
    std::vector<std::string>* left;
    std::string name;
  };
  std::vector<Listener> listeners;
  for (const char* name : kNames)
    listeners.push_back({&left, name});
  // A second loop, because the handlers keep the address of each listener and a growing vector
  // could move them. Connecting after the pushes also leaves out the moment StackB covered StackA.
  for (Listener& listener : listeners)
  {
    world.state(listener.name.c_str())
        .connect(GameState::EventDeactivated, EventHandler(&listener, [](void* p_Listener, EventArgs&) {
                   auto* heard = static_cast<Listener*>(p_Listener);
                   heard->left->push_back(heard->name);
                   return false;
                 }));
  }
  world.transcript.clear();
  world.states.popAllGameStates();
  // The events run from the top down, and StackC, never pushed, stays silent. StackA is announced
  // here although the transcript below holds no call to it.
  EXPECT_EQ(left, (std::vector<std::string>{"StackB", "StackA"}));
  EXPECT_EQ(world.transcript, (std::vector<std::string>{"StackB prepare", "StackB deactivate(none)"}));
}
} // namespace GameStateStackTest
