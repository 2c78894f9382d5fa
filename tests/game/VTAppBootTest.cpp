// A headless boot of the real module through the process entry: the start-up hooks in
// order, frames ticked, a return to the main menu when an ending cutscene finishes, the
// teardown and exit status 0, read from the engine log and the recorded calls.

#include "TesselCoreCallTranscript.h"
#include "TesselCoreItem.h"
#include "TesselCoreLog.h"
#include "TesselCoreObject.h"
#include "Vantrel_Win32.h"
#include "renderer/support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;

// The per-frame event of the module; on the second frame an ending cutscene finishes.
struct EndingOnSecondFrame
{
  // Connected through an EventHandler, which carries the object's address separately; it arrives
  // as p_Self and must be cast back to the type the handler was built with.
  static bool onFrame(void* p_Self, EventArgs&)
  {
    auto* self = static_cast<EndingOnSecondFrame*>(p_Self);
    // The count goes up before the comparison, so the cutscene finishes on the second call alone.
    // Calls 3 to 5 of the run only count, which gives the 5 checked at the end.
    if (++self->frames == 2)
    {
      // The event is fired from inside a frame, so the return to the menu it causes is recorded
      // while Application::run is still going.
      Object cutscene(Name32(0x7a12dba3u));
      cutscene.fireEvent(Name32("EventCutsceneFinished"), nullptr);
    }
    return false;
  }
  int frames = 0;
};

// Position of the first line that contains p_Text anywhere in it, or p_Lines.size() when no line
// does, so callers detect a missing text by comparing with the size. With the lines "a" and "bc",
// "c" gives 1 and "x" gives 2.
size_t indexOf(const std::vector<std::string>& p_Lines, const std::string& p_Text)
{
  const auto found = std::find_if(p_Lines.begin(), p_Lines.end(),
                                  [&](const std::string& p_Line) { return p_Line.find(p_Text) != std::string::npos; });
  return static_cast<size_t>(found - p_Lines.begin());
}

TEST(VTAppBoot, HeadlessRunReturnsToTheMenuAndTearsDown)
{
  Tessel::Renderer::Testing::TemporaryDirectory cloud("vantrel-boot-cloud");
  // Has to be in the environment before winMain starts the module. The directory is the first
  // local, so it is destroyed after all the others.
  setenv("VANTREL_CLOUD_SAVE_DIR", cloud.path().c_str(), 1);
  std::vector<std::string> log;
  // The listener writes into the local vector by reference, so the previous one must be put back
  // before the vector goes.
  const Log::Listener previous =
    LogManager::getDefaultLog()->setListener([&](const LogEntry& p_Entry) { log.emplace_back(p_Entry.text.c_str()); });
  EndingOnSecondFrame ending;
  const EventHandler frameHandler(&ending, &EndingOnSecondFrame::onFrame);
  // The handler holds the address of the local counter; the same handler value is given to
  // Disconnect below, before the counter leaves scope.
  Object::Connect(Name32(0x3CCFDB8Eu), frameHandler, 0u, false, false, nullptr);
  CallTranscript::setEnabled(true);

  // Blocks until the run is over: five frames end the loop, and the result is the process's exit
  // status.
  EXPECT_EQ(Vantrel::Startup::winMain("--headless --frames 5 --gamemode None", 1), 0);

  std::vector<std::string> calls;
  for (const String& entry : CallTranscript::take())
    calls.emplace_back(entry.c_str());
  CallTranscript::setEnabled(false);
  Object::Disconnect(Name32(0x3CCFDB8Eu), frameHandler);
  LogManager::getDefaultLog()->setListener(previous);
  unsetenv("VANTREL_CLOUD_SAVE_DIR");

  // The hooks in their order: factories, AI behaviours, game states, game data.
  const std::vector<std::string> stages = {"Registering GameObjectComponentFactory 'HintComponent'...",
                                           "Registering GameObjectComponentFactory 'ARHintComponent'...",
                                           "Registering AIBehaviors...",
                                           "Registering AIBehavior 'EnemyAIBehaviorAggressive'...",
                                           "Registering AIBehavior 'DroneAIBehaviorRanged'...",
                                           "Setting up custom memory allocator strategies...",
                                           "Initializing spawn object descriptions...",
                                           "Initializing sound event parameter data descriptions...",
                                           "Creating game cameras...",
                                           "Creating player objects...",
                                           "Creating loot spawn point...",
                                           "Creating enemy skills spawn point...",
                                           "Creating boss skills spawn point...",
                                           "Creating hero skills spawn point...",
                                           "Creating online corpse spawn point...",
                                           "Creating online banners spawn point...",
                                           "Creating online messages spawn point...",
                                           "Creating default speaker...",
                                           "Initializing GroupCollisionFlags...",
                                           "Initializing FactionHostilityFlags...",
                                           "Creating menu...",
                                           "Creating WaitForInputEvent state...",
                                           "Creating MessageBoxGameState state...",
                                           "Creating quest objects..."};
  // Position of the stage before. An equal position passes, a smaller one fails: 3, 7, 7 is in
  // order, 3, 7, 5 is not.
  size_t last = 0u;
  for (const std::string& stage : stages)
  {
    const size_t at = indexOf(log, stage);
    // Stops the test at a missing stage; otherwise the size of the log would become the last
    // position and each later stage would fail too.
    ASSERT_LT(at, log.size()) << stage;
    EXPECT_GE(at, last) << stage;
    last = at;
  }
  // The opening quote in the search text keeps the heading "Registering AIBehaviors..." out of the
  // count, which leaves one line for each behaviour.
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& p_Line) { return p_Line.find("Registering AIBehavior '") != std::string::npos; }),
            30);
  // The shipped data set reads without a report.
  EXPECT_EQ(indexOf(log, "Cannot read the data file"), log.size());

  // The menu entry stands between the start of run and its return because the second frame causes
  // it.
  const std::vector<std::string> order = {"Application::initPreRenderWindow",
                                          "Application::setupResourcePackages",
                                          "Application::initPostRenderWindow",
                                          "VantrelAppModule::createGameCameras",
                                          "VantrelAppModule::createPlayerObjects player created",
                                          "VantrelAppModule::createPlayerObjects inventory created",
                                          "VantrelAppModule::createPlayerDrone drone created",
                                          "Application::run", "VantrelAppModule::returnToMainMenu 2",
                                          "Application::run returned after 5 frames", "Application::shutdown",
                                          "Application::~Application"};
  // Starts again from 0, as positions in the calls are unrelated to positions in the log.
  last = 0u;
  for (const std::string& call : order)
  {
    const size_t at = indexOf(calls, call);
    ASSERT_LT(at, calls.size()) << call;
    EXPECT_GE(at, last) << call;
    last = at;
  }
  // Compares whole entries, where the loop above accepts a substring: the one finished cutscene
  // leads to exactly one return.
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "VantrelAppModule::returnToMainMenu 2"), 1);
  EXPECT_EQ(ending.frames, 5);

  // The teardown took the item-data factories away again.
  EXPECT_EQ(ItemType::ms_ItemTypeAdditionalDataProvider.getFactory(Name32("ItemDataWeapon")), nullptr);
  EXPECT_EQ(ItemInstance::ms_ItemInstanceAdditionalDataProvider.getFactory(Name32("ItemDataImplant")), nullptr);
}
} // namespace
