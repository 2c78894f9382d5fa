#pragma once
// A running game for the main menu's tests: the application with the game module through its
// start stages (headless), its user and save directories in a temporary directory, and the
// "Menu" state reached by name. Frames run through the application's frame loop.

#include "TesselCoreGameState.h"
#include "VTTestWorld.h"
#include "VTUIMenu.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace VantrelTest
{
struct MainMenuWorld
{
  std::filesystem::path directory;
  std::unique_ptr<TestWorld> world;

  MainMenuWorld()
  {
    char pattern[] = "/tmp/tessel-mainmenu-XXXXXX";
    directory = ::mkdtemp(pattern);
    ::setenv("VANTREL_SAVE_DIR", (directory / "saves").c_str(), 1);
    std::filesystem::create_directories(directory / "user");
    Application::setUserDirectory(((directory / "user").string() + "/").c_str());
    ::setenv("VANTREL_CLOUD_SAVE_DIR", (directory / "cloud").c_str(), 1);
    world = std::make_unique<TestWorld>();
  }
  ~MainMenuWorld()
  {
    world.reset();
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
