// The frame without the services the state leans on: a missing level loading state, HUD or
// enemy marker skips its own step with a log line while the rest of the frame runs; and the
// two connections activation makes are gone after deactivation.

#include "TesselCoreLog.h"
#include "VTImplantInstanceData.h"
#include "VTQuickSlotWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace ActionStateTest;

// Collects log lines for as long as it lives and then puts the earlier listener back. The listener
// captures this object's address, so a copy would leave it filling the wrong list; copying is
// therefore deleted.
class LogLines
{
public:
  LogLines()
  {
    m_Previous = LogManager::getDefaultLog()->setListener([this](const LogEntry& p_Entry) { m_Lines.emplace_back(p_Entry.text.c_str()); });
  }
  ~LogLines() { LogManager::getDefaultLog()->setListener(m_Previous); }
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;
  bool has(const std::string& p_Part) const
  {
    for (const std::string& line : m_Lines)
    {
      if (line.find(p_Part) != std::string::npos)
        return true;
    }
    return false;
  }

private:
  std::vector<std::string> m_Lines;
  Log::Listener m_Previous;
};

TEST(NextMainPlayUpdate, AMissingServiceSkipsItsStepAndTheFrameRuns)
{
  // A null state name means there is nothing to hide, because the plain world already lacks that
  // service.
  const struct
  {
    const char* label;
    const char* renamedState;
    const char* logged;
  } cases[] = {
      {"no level loading state", "LevelLoading", "No level loading state; skipping the loading check"},
      {"no HUD", nullptr, "No HUD; skipping the HUD update"},
      {"no enemy marker", nullptr, "No enemy marker; skipping the hit-zone markers"},
  };
  for (const auto& c : cases)
  {
    World world;
    GameState* hidden = c.renamedState != nullptr ? GameStateManager::getInstance()->getGameStateByName(Name32(c.renamedState)) : nullptr;
    if (hidden != nullptr)
      hidden->setName(Name32("hidden_state"));
    LogLines log;
    AssertionRecorder assertions;
    // The messages are shared between recorders, so those of an earlier row or test must go before
    // this frame is judged.
    AssertionRecorder::messages().clear();
    world.state->m_TimeSinceActivation = 0.0f;
    world.state->update(0.1f, nullptr);
    EXPECT_TRUE(log.has(c.logged)) << c.label;
    EXPECT_TRUE(AssertionRecorder::messages().empty()) << c.label;
    EXPECT_NEAR(world.state->m_TimeSinceActivation, 0.1f, 1e-6f) << c.label << ": the frame went on";
    if (hidden != nullptr)
      hidden->setName(Name32(c.renamedState));
  }
}

TEST(NextMainPlayActivation, NoConnectionOfTheActivationOutlivesTheDeactivation)
{
  QuickSlotWorld w;
  w.world.input->setInputDeviceTypeUsedLast(1u);
  const Ptr<ItemInstance> implant = w.implant("implant_heal", 1u, true, 2u, 3u);
  w.state.setActive(true);
  w.state.onActivate();
  // Filled after the activation and again after the deactivation. An empty slot could otherwise
  // explain an unchanged count, which is meant to show that the event no longer reaches the state.
  w.state.m_Injectables[1].item = implant;
  // Points into the implant's own data, which the implant pointer above keeps alive while the slot
  // changes.
  Vantrel::ItemInstanceDataImplant* data = &PlayWorld::ImplantItems::implantData(*implant);
  const uint32_t before = data->getRemainingInjections();
  EXPECT_TRUE(w.state.m_InjectionUsedConnected);
  w.world.player->fireEvent(Name32(0x9EE2DEB0u), nullptr);
  EXPECT_EQ(data->getRemainingInjections(), before - 1u) << "the injection event reaches the state while it is active";
  w.state.onDeactivate(nullptr);
  EXPECT_FALSE(w.state.m_InjectionUsedConnected);
  w.state.m_Injectables[1].item = implant;
  w.world.player->fireEvent(Name32(0x9EE2DEB0u), nullptr);
  EXPECT_EQ(data->getRemainingInjections(), before - 1u) << "after the deactivation nothing listens";
}
} // namespace
