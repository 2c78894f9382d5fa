#pragma once
// A test that loads level content files from a temporary data root and reads what the load
// reported: the navigation graph and the routes a level lays. It leaves no level, graph or route
// behind.

#include "TesselCoreAINavigation.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLevelContent.h"
#include "TesselCoreLog.h"
#include "TesselEngineDataRoot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TesselEngineTest
{
class LevelContentFixture : public ::testing::Test
{
protected:
  ~LevelContentFixture() override
  {
    Tessel::Core::RouteManager::getInstance()->clear();
    Tessel::Core::PathFinder::getInstance()->clear();
    Tessel::Core::LevelManager::getInstance()->setMainLevel(Tessel::Core::Ptr<Tessel::Core::Level>());
    Tessel::Core::LevelManager::getInstance()->destroyLevels();
  }
  // Loads the level's content (into the level of that name when there is one: the level placed
  // again); the reports of the load come back.
  std::vector<std::string> load(const char* p_Name)
  {
    using Tessel::Core::LevelManager;
    std::vector<std::string> reports;
    auto previous = Tessel::Core::LogManager::getDefaultLog()->setListener(
        [&reports](const Tessel::Core::LogEntry& p_Entry) { reports.emplace_back(p_Entry.text.c_str()); });
    const Tessel::Foundation::Name32 name(p_Name);
    Tessel::Core::Level* level = LevelManager::getInstance()->getLevelByName(name);
    if (level == nullptr)
      level = LevelManager::getInstance()->createLevel(name);
    LevelManager::getInstance()->setMainLevelName(name);
    Tessel::Core::LevelContent::load(*level);
    Tessel::Core::LogManager::getDefaultLog()->setListener(previous);
    return reports;
  }
  Tessel::Testing::TemporaryDataRoot root;
};
} // namespace TesselEngineTest
