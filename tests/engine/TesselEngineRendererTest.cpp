// The application drives an installed renderer: started once with the window, one frame per
// engine frame on the starting thread, opened before the game's update (whose debug windows
// go into it), stopped with the application.

#include "TesselCoreApplication.h"
#include "TesselCoreGameState.h"
#include "TesselCoreRenderer.h"
#include "TesselUIInputScript.h"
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
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    []() { g_RendererCalls.push_back("begin"); },
};

// The game's update between the frame's begin and its picture.
class UpdatingModule : public ApplicationModule
{
public:
  UpdatingModule() : ApplicationModule(Tessel::Foundation::Name32("updating")) {}
  void update(float) override { g_RendererCalls.push_back("game update"); }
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
  application->setApplicationModule(new UpdatingModule());
  application->initPreRenderWindow({"--headless", "--frames", "3"});
  application->initRenderSystem(0u, 0u, 0u);
  EXPECT_TRUE(Renderer::isRunning());
  application->run();
  EXPECT_EQ(Renderer::getFrameCount(), 3u);
  application->shutdown();
  EXPECT_FALSE(Renderer::isRunning());
  delete application;
  EXPECT_EQ(g_RendererCalls, (std::vector<std::string>{"init headless", "begin", "game update", "frame", "begin", "game update",
                                                      "frame", "begin", "game update", "frame", "shutdown"}));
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
    Renderer::beginFrame();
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
// A state that writes down each window size it hears.
class SizeListener : public GameState
{
public:
  explicit SizeListener(const TaskDesc* p_Desc) : GameState(p_Desc) {}
  void onWindowSizeChanged(const Rect2D& p_Rect) override
  {
    g_RendererCalls.push_back(std::string(getName().toString().c_str()) + " " + std::to_string(p_Rect.width) + "x" +
                              std::to_string(p_Rect.height));
  }
};

// The platform's resize (an input script's window line) is taken at its frame: the renderer's
// back buffer first, then every active state, so that the layouts the states make from the
// window fit what is drawn; the state a menu covers hears nothing, and the size the window has
// already changes nothing.
TEST_F(EngineRendererTest, AResizedWindowReachesTheRendererThenTheActiveStatesAtItsFrame)
{
  static const RendererBackend kResizingBackend = {
      [](bool) { return true; }, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
      [](uint32_t p_Width, uint32_t p_Height) {
        g_RendererCalls.push_back("back buffer " + std::to_string(p_Width) + "x" + std::to_string(p_Height));
      }};
  Tessel::Renderer::Testing::TemporaryDirectory directory("engine-window-resize");
  Renderer::setBackend(&kResizingBackend);
  auto* application = new Application();
  application->initPreRenderWindow({"--headless"});
  application->initRenderSystem(0u, 0u, 0u);
  GameStateManager& states = *application->getGameStateManager();
  for (const char* name : {"ResizeCovered", "ResizeFront"})
  {
    GameStateManager::registerObjectFactory(new GameStateManager::SpecializedFactory<SizeListener>(Tessel::Foundation::Name32(name)));
    ASSERT_NE(states.createGameState(Tessel::Foundation::Name32(name)), nullptr);
    ASSERT_TRUE(states.pushGameState(Tessel::Foundation::Name32(name)));
  }
  Tessel::UI::InputScript script;
  const std::string text = "2 window 240x180\n3 window 240x180\n4 window 640x360\n";
  Tessel::Foundation::String error;
  ASSERT_TRUE(script.parse(text.data(), text.size(), error)) << error.c_str();
  g_RendererCalls.clear();
  for (uint32_t frame = 1u; frame <= 4u; ++frame)
  {
    g_RendererCalls.push_back("frame " + std::to_string(frame));
    script.deliverFrame(frame);
  }
  EXPECT_EQ(g_RendererCalls, (std::vector<std::string>{"frame 1", "frame 2", "back buffer 240x180", "ResizeFront 240x180",
                                                      "frame 3", "frame 4", "back buffer 640x360", "ResizeFront 640x360"}));
  EXPECT_EQ(application->getWindowSize().width, 640u);
  EXPECT_EQ(application->getWindowSize().height, 360u);
  // A minimised window has no area: the size and the layouts made for it stay.
  g_RendererCalls.clear();
  application->onWindowResized(0u, 0u);
  EXPECT_TRUE(g_RendererCalls.empty());
  EXPECT_EQ(application->getWindowSize().width, 640u);
  application->shutdown();
  delete application;
}
// A run without a window lays its screens out for the picture drawn: the window size is the
// renderer's back buffer (a headless --size), or stays the default when the renderer tells none.
TEST(ShippedScreensWindowSize, AHeadlessRunsWindowIsTheRenderersBackBuffer)
{
  static const RendererBackend kSizedBackend = {
      [](bool) { return true; }, nullptr, nullptr, nullptr, nullptr, nullptr,
      [](uint32_t& p_Width, uint32_t& p_Height) {
        p_Width = 160u;
        p_Height = 90u;
      }};
  static const RendererBackend kUnsizedBackend = {[](bool) { return true; }};
  struct Case
  {
    const char* label;
    const RendererBackend* backend;
    uint32_t width;
    uint32_t height;
  } const cases[] = {{"sized", &kSizedBackend, 160u, 90u}, {"unsized", &kUnsizedBackend, 0u, 0u}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    Tessel::Renderer::Testing::TemporaryDirectory directory("engine-window-size");
    Renderer::setBackend(c.backend);
    auto* application = new Application();
    application->initPreRenderWindow({"--headless", "--frames", "1"});
    const Rect2D before = application->getWindowSize();
    application->initRenderSystem(0u, 0u, 0u);
    const Rect2D after = application->getWindowSize();
    EXPECT_EQ(after.width, c.width != 0u ? c.width : before.width);
    EXPECT_EQ(after.height, c.height != 0u ? c.height : before.height);
    application->shutdown();
    delete application;
    Renderer::shutdown();
    Renderer::setBackend(nullptr);
  }
}
} // namespace
