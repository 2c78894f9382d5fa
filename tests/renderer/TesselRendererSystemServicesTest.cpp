/*
 * Drives script config loading and the remote control link through their global init and shutdown
 * calls, with the log captured to count failures and asserts. The script test writes configs into
 * a temporary working directory and compares the global script list after a reload. Both tests
 * change process-wide settings, so they save the old value and put it back at the end.
 */
#include "TesselRendererNetworking.h"
#include "TesselRendererScriptManager.h"
#include "TesselRendererSettings.h"
#include "TesselRendererSystem.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace ScriptManager = Tessel::Renderer::ScriptManager;
namespace Settings = Tessel::Renderer::Settings;
namespace System = Tessel::Renderer::System;

TEST(ScriptManagerTest, ConfigListsActiveScriptsInFileOrder)
{
  struct Case
  {
    const char* description;
    const char* fileText; // null: no file
    std::vector<std::string> loaded;
    bool failed;
  };
  const Case cases[] = {
      {"active ones in order",
       R"({"scripts": [{"fileName": "b.lua", "active": true}, {"fileName": "a.lua", "active": false},
                       {"fileName": "c.lua", "active": true}, {"fileName": "d.lua"}]})",
       {"b.lua", "c.lua"}, false},
      {"missing file", nullptr, {}, true},
      {"malformed", R"({"scripts": [)", {}, true},
      // Without a list there is nothing to load, which is no failure.
      {"no script list", R"({"other": 1})", {}, false},
  };
  Tessel::Renderer::Testing::LogCapture log;
  Tessel::Renderer::Testing::TemporaryDirectory directory("tessel-scripts");
  std::filesystem::create_directories(directory.path() / "config");
  // A copy of its own, since the setting is overwritten on the next line.
  const std::string previousDirectory = Settings::ms_WorkingDirectory.c_str();
  Settings::setWorkingDirectory((directory.path().string() + "/").c_str());
  ScriptManager::init();
  for (const Case& testCase : cases)
  {
    SCOPED_TRACE(testCase.description);
    // Without this the missing-file case would find the first case's file. Removing a file that
    // does not exist is no error.
    std::filesystem::remove(directory.path() / "config" / "test.script_config.json");
    if (testCase.fileText != nullptr)
      directory.writeFile("config/test.script_config.json", testCase.fileText);
    // Loaded twice: a reload leaves each active script loaded once.
    ScriptManager::loadScriptConfig("test.script_config.json");
    // Drops what the first load logged, so a failing case counts one message and not two.
    log.clear();
    ScriptManager::loadScriptConfig("test.script_config.json");
    std::vector<std::string> loaded;
    for (const auto& script : ScriptManager::Internal::g_Scripts)
      loaded.push_back(script.fileName.c_str());
    // The missing file comes right after b.lua and c.lua were loaded, so its empty result shows
    // that a failed load clears the old scripts too.
    EXPECT_EQ(loaded, testCase.loaded);
    EXPECT_EQ(log.count("Failed to script config file '", 3), testCase.failed ? 1u : 0u);
  }
  ScriptManager::shutdown();
  EXPECT_EQ(ScriptManager::Internal::g_LuaState, nullptr);
  Settings::setWorkingDirectory(previousDirectory.c_str());
}

TEST(NetworkingTest, LinkOpensOnlyWithRemoteControlAndCloses)
{
  Tessel::Renderer::Testing::LogCapture log;
  const bool previous = System::ms_RemoteControlEnabled;
  System::ms_RemoteControlEnabled = false;
  Tessel::Renderer::Networking::init();
  EXPECT_FALSE(Tessel::Renderer::Networking::isOpen());
  System::ms_RemoteControlEnabled = true;
  // No shutdown lies between the two inits: the first must leave the link closed without blocking
  // the second.
  Tessel::Renderer::Networking::init();
  EXPECT_TRUE(Tessel::Renderer::Networking::isOpen());
  Tessel::Renderer::Networking::update();
  Tessel::Renderer::Networking::shutdown();
  EXPECT_FALSE(Tessel::Renderer::Networking::isOpen());
  EXPECT_EQ(log.count("ASSERT HIT"), 0u);
  System::ms_RemoteControlEnabled = previous;
}
