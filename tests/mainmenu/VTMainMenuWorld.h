#pragma once
// A running game for the main menu's tests: the application with the game module through its
// start stages (headless) over the shipped sheets, its user and save directories in a
// temporary directory, and the "Menu" state reached by name. Frames run through the application's frame loop.

#include "TesselCoreGameState.h"
#include "TesselUI3DShapeManager.h"
#include "TesselUINotification.h"
#include "VTTestWorld.h"
#include "VTUIMenu.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace VantrelTest
{
struct MainMenuWorld
{
  std::filesystem::path directory;
  // The program makes the 3D UI's shape manager and the notification manager before the game.
  std::unique_ptr<Tessel::UI3D::ShapeManager> shapes = std::make_unique<Tessel::UI3D::ShapeManager>();
  std::unique_ptr<Tessel::UI::NotificationManager> notifications = std::make_unique<Tessel::UI::NotificationManager>();
  std::unique_ptr<TestWorld> world;

  // p_BeforePostWindow runs before the game states and the UI are made (the menu's creation).
  explicit MainMenuWorld(const std::function<void(Application&)>& p_BeforePostWindow = {})
  {
    char pattern[] = "/tmp/tessel-mainmenu-XXXXXX";
    directory = ::mkdtemp(pattern);
    ::setenv("VANTREL_SAVE_DIR", (directory / "saves").c_str(), 1);
    std::filesystem::create_directories(directory / "user");
    Application::setUserDirectory(((directory / "user").string() + "/").c_str());
    ::setenv("VANTREL_CLOUD_SAVE_DIR", (directory / "cloud").c_str(), 1);
    world = std::make_unique<TestWorld>(p_BeforePostWindow);
  }
  ~MainMenuWorld()
  {
    world.reset();
    notifications.reset();
    shapes.reset();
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
