// The application drives an installed renderer: started once with the window, one frame per
// engine frame on the starting thread, stopped with the application.

#include "TesselCoreApplication.h"
#include "TesselCoreRenderer.h"
#include "renderer/support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace Tessel::Core;

std::vector<std::string> g_RendererCalls;
bool g_RendererStarts = true;

const RendererBackend kRecordingBackend = {
    [](bool p_Headless) {
      g_RendererCalls.push_back(p_Headless ? "init headless" : "init window");
      return g_RendererStarts;
    },
    [](float) { g_RendererCalls.push_back("frame"); },
    []() { g_RendererCalls.push_back("shutdown"); },
};

class EngineRendererTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    g_RendererCalls.clear();
    g_RendererStarts = true;
    Renderer::setBackend(&kRecordingBackend);
  }
  void TearDown() override
  {
    Renderer::shutdown();
    Renderer::setBackend(nullptr);
  }
};

TEST_F(EngineRendererTest, ApplicationStartsRendersAndStopsTheRenderer)
{
  Tessel::Renderer::Testing::TemporaryDirectory directory("engine-renderer");
  auto* application = new Application();
  application->initPreRenderWindow({"--headless", "--frames", "3"});
  application->initRenderSystem(0u, 0u, 0u);
  EXPECT_TRUE(Renderer::isRunning());
  application->run();
  EXPECT_EQ(Renderer::getFrameCount(), 3u);
  application->shutdown();
  EXPECT_FALSE(Renderer::isRunning());
  delete application;
  EXPECT_EQ(g_RendererCalls, (std::vector<std::string>{"init headless", "frame", "frame", "frame", "shutdown"}));
}

TEST_F(EngineRendererTest, CallsOutsideARunningRendererDoNothing)
{
  struct Case
  {
    const char* label;
    const RendererBackend* backend;
    bool starts;
  };
  const Case cases[] = {
      {"no backend", nullptr, true},
      {"a renderer that does not start", &kRecordingBackend, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    g_RendererCalls.clear();
    g_RendererStarts = c.starts;
    Renderer::setBackend(c.backend);
    EXPECT_FALSE(Renderer::init(true));
    Renderer::renderFrame(0.016f);
    Renderer::shutdown();
    EXPECT_FALSE(Renderer::isRunning());
    EXPECT_EQ(g_RendererCalls.size(), c.backend != nullptr ? 1u : 0u);
  }
}

TEST_F(EngineRendererTest, OnlyTheStartingThreadDrivesTheRenderer)
{
  ASSERT_TRUE(Renderer::init(false));
  // A second start and a backend change while running are ignored.
  EXPECT_TRUE(Renderer::init(false));
  Renderer::setBackend(nullptr);
  std::thread other([] {
    Renderer::renderFrame(0.016f);
    Renderer::shutdown();
  });
  other.join();
  EXPECT_TRUE(Renderer::isRunning());
  Renderer::renderFrame(0.016f);
  Renderer::shutdown();
  EXPECT_EQ(g_RendererCalls, (std::vector<std::string>{"init window", "frame", "shutdown"}));
}
} // namespace
