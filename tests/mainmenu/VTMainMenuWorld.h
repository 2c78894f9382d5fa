#pragma once
// A running game for the main menu's tests: the application with the game module through its
// start stages (headless) over the shipped sheets, its user and save directories in a
// temporary directory, and the "Menu" state reached by name. Frames run through the application's frame loop.

#include "TesselCoreGameState.h"
#include "TesselCorePlatformContext.h"
#include "TesselUI3DShapeManager.h"
#include "TesselUINotification.h"
#include "VTTestWorld.h"
#include "VTUIMenu.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace VantrelTest
{
struct MainMenuWorld
{
  std::filesystem::path directory;
  // The program makes the 3D UI's shape manager and the notification manager before the game;
  // a test that made its own keeps it.
  std::unique_ptr<Tessel::UI3D::ShapeManager> shapes{
      Tessel::UI3D::ShapeManager::hasInstance() ? nullptr : new Tessel::UI3D::ShapeManager()};
  std::unique_ptr<Tessel::UI::NotificationManager> notifications{
      Tessel::UI::NotificationManager::hasInstance() ? nullptr : new Tessel::UI::NotificationManager()};
  std::unique_ptr<TestWorld> world;
  // What the game asked the platform to launch (a web page, a restart): never run from a test,
  // so a restart confirmed by a test cannot start the test program again.
  std::vector<std::pair<std::string, std::string>> launches;

  // p_BeforePostWindow runs before the game states and the UI are made (the menu's creation).
  explicit MainMenuWorld(const std::function<void(Application&)>& p_BeforePostWindow = {})
  {
    char pattern[] = "/tmp/tessel-mainmenu-XXXXXX";
    directory = ::mkdtemp(pattern);
    ::setenv("VANTREL_SAVE_DIR", (directory / "saves").c_str(), 1);
    std::filesystem::create_directories(directory / "user");
    Application::setUserDirectory(((directory / "user").string() + "/").c_str());
    ::setenv("VANTREL_CLOUD_SAVE_DIR", (directory / "cloud").c_str(), 1);
    Vantrel::UIMenu::restartPending = false;
    PlatformContext::setLaunchRecorder([this](const char* p_Request, const Tessel::Foundation::String& p_Argument) {
      launches.emplace_back(p_Request, p_Argument.c_str());
    });
    world = std::make_unique<TestWorld>(p_BeforePostWindow);
  }
  ~MainMenuWorld()
  {
    world.reset();
    notifications.reset();
    shapes.reset();
    PlatformContext::setLaunchRecorder({});
    Vantrel::UIMenu::restartPending = false;
    ::unsetenv("VANTREL_SAVE_DIR");
    ::unsetenv("VANTREL_CLOUD_SAVE_DIR");
    Application::setUserDirectory(".");
    std::error_code error;
    std::filesystem::remove_all(directory, error);
  }
  MainMenuWorld(const MainMenuWorld&) = delete;
  MainMenuWorld& operator=(const MainMenuWorld&) = delete;

  GameStateManager& states() { return *GameStateManager::getInstance(); }
  Vantrel::UIMenu& menu() { return *Vantrel::UIMenu::getInstance(); }
  Vantrel::VantrelAppModule& module() { return *world->module; }
  // Runs p_Frames frames of p_Seconds each.
  void frames(uint32_t p_Frames, float p_Seconds = 1.0f / 60.0f)
  {
    for (uint32_t frame = 0u; frame < p_Frames; ++frame)
      world->application->runFrame(p_Seconds);
  }
};
} // namespace VantrelTest
