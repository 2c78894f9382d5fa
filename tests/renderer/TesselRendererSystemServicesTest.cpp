#include "TesselRendererNetworking.h"
#include "TesselRendererScriptManager.h"
#include "TesselRendererSettings.h"
#include "TesselRendererSystem.h"
#include "TesselRendererVegetationSystem.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using Tessel::Renderer::ScriptManager;
using Tessel::Renderer::VegetationSystem;
namespace Settings = Tessel::Renderer::Settings;
namespace System = Tessel::Renderer::System;

TEST(VegetationSystemTest, ForceEntriesAreKeyedByNameAndIndex)
{
  VegetationSystem::init();
  VegetationSystem::setForceEntry(7u, 0u, glm::vec3(1.0f), 2.0f, 3.0f, true, false);
  VegetationSystem::setForceEntry(7u, 1u, glm::vec3(4.0f), 5.0f, 6.0f, false, true);
  // Same name and index: the values change, the flags of the first call stay.
  VegetationSystem::setForceEntry(7u, 0u, glm::vec3(9.0f), 8.0f, 7.0f, false, true);
  ASSERT_EQ(VegetationSystem::ms_ForceEntries.size(), 2u);
  const Tessel::Renderer::VegetationForceEntry& first = VegetationSystem::ms_ForceEntries[0];
  EXPECT_EQ(first.position, glm::vec3(9.0f));
  EXPECT_EQ(first.radius, 8.0f);
  EXPECT_EQ(first.force, 7.0f);
  EXPECT_EQ(first.flags, 1u);
  EXPECT_EQ(VegetationSystem::ms_ForceEntries[1].flags, 2u);
  VegetationSystem::update();
  EXPECT_TRUE(VegetationSystem::ms_ForceEntries.empty());
}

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
      {"no script list", R"({"other": 1})", {}, true},
  };
  Tessel::Renderer::Testing::LogCapture log;
  Tessel::Renderer::Testing::TemporaryDirectory directory("tessel-scripts");
  std::filesystem::create_directories(directory.path() / "config");
  const std::string previousDirectory = Settings::workingDirectory.c_str();
  Settings::setWorkingDirectory((directory.path().string() + "/").c_str());
  ScriptManager::init();
  for (const Case& testCase : cases)
  {
    SCOPED_TRACE(testCase.description);
    std::filesystem::remove(directory.path() / "config" / "test.script_config.json");
    if (testCase.fileText != nullptr)
      directory.writeFile("config/test.script_config.json", testCase.fileText);
    // Loaded twice: a reload leaves each active script loaded once.
    ScriptManager::loadScriptConfig("test.script_config.json");
    log.clear();
    ScriptManager::loadScriptConfig("test.script_config.json");
    std::vector<std::string> loaded;
    for (const auto& script : ScriptManager::ms_LoadedScripts)
      loaded.push_back(script.c_str());
    EXPECT_EQ(loaded, testCase.loaded);
    EXPECT_EQ(log.count("Failed to script config file '", 3), testCase.failed ? 1u : 0u);
  }
  ScriptManager::shutdown();
  EXPECT_TRUE(ScriptManager::ms_LoadedScripts.empty());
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
  Tessel::Renderer::Networking::init();
  EXPECT_TRUE(Tessel::Renderer::Networking::isOpen());
  Tessel::Renderer::Networking::update();
  Tessel::Renderer::Networking::shutdown();
  EXPECT_FALSE(Tessel::Renderer::Networking::isOpen());
  EXPECT_EQ(log.count("ASSERT HIT"), 0u);
  System::ms_RemoteControlEnabled = previous;
}
