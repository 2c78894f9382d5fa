// The player messages of a running game over the shipped data: the offline data file holds the
// developers' tutorial messages in the offline format, in a level a shipped game mode plays in
// the action-driven state, and the level's interaction objects
// for reading and rating messages come out of the shipped prefab with their interaction and
// hint components.

#include "TesselCoreApplication.h"
#include "TesselCoreInteractionComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCoreNodeComponent.h"
#include "VTHintComponents.h"
#include "VTOnlinePlayerMessages.h"
#include "VTTestWorld.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace
{
using Tessel::Foundation::Name32;
using Vantrel::PlayerMessages;

TEST(StandInShippedMessages, TheOfflineDataHoldsTutorialMessagesOfAShippedLevel)
{
  VantrelTest::TestWorld world;
  const std::list<Vantrel::OfflineMessage>& offline = PlayerMessages::ms_OfflineMessages;
  ASSERT_FALSE(offline.empty());
  std::set<uint32_t> tutorialLevels;
  size_t hints = 0u;
  for (const Vantrel::OfflineMessage& entry : offline)
  {
    SCOPED_TRACE(entry.identifier);
    EXPECT_TRUE(entry.record.valid);
    EXPECT_TRUE(entry.record.flagLocal);
    EXPECT_TRUE(entry.shownDefault);
    EXPECT_NE(entry.record.words[0], 0u);
    if (entry.tutorial)
      tutorialLevels.insert(entry.record.levelName);
    else
      ++hints;
  }
  EXPECT_GE(hints, 1u);
  // Messages are placed by the action-driven state when it enters a level: each level of the
  // tutorial messages is the start of a shipped game mode that plays it in that state (a mode
  // that names the key-driven "Main" never places them).
  std::set<uint32_t> playedLevels;
  const std::filesystem::path modes = std::filesystem::path(Tessel::Core::Application::ms_GameRootPath) / "gamemodes";
  for (const std::filesystem::directory_entry& file : std::filesystem::directory_iterator(modes))
  {
    const std::string name = file.path().filename().string();
    const std::string suffix = ".gamemode.json";
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    Name32 start;
    Tessel::Foundation::String state;
    if (Vantrel::VantrelAppModule::readGameModeDescription(name.substr(0u, name.size() - suffix.size()).c_str(), start, state) &&
        state != "Main")
      playedLevels.insert(start.getHash());
  }
  ASSERT_FALSE(tutorialLevels.empty());
  for (uint32_t level : tutorialLevels)
    EXPECT_EQ(playedLevels.count(level), 1u) << Name32(level).getString() << " is started by no shipped game mode in the action-driven state";
}

TEST(StandInShippedMessages, TheMessageObjectsComeWithInteractionAndHint)
{
  VantrelTest::TestWorld world;
  world.makePlayer();
  // The messages' spawner comes with the player into a gameplay level (the menu's level has none).
  ASSERT_TRUE(Tessel::Core::LevelManager::getInstance()->setMainLevelName(Name32("ui_demo")));
  Tessel::Core::Level* level = Tessel::Core::LevelManager::getInstance()->getMainLevel();
  ASSERT_NE(level, nullptr);
  ASSERT_NE(level->getByName(Name32("spawnpoint_online_messages")), nullptr);
  PlayerMessages::rebuildLevelObjects();
  for (Tessel::Core::WeakPtr<Tessel::Core::NodeComponent>* object :
       {&PlayerMessages::getRatingObject(), &PlayerMessages::getViewObject(), &PlayerMessages::getPlacingObject()})
  {
    Tessel::Core::NodeComponent* node = object->getLive();
    ASSERT_NE(node, nullptr);
    Tessel::Core::GameObject* spawned = node->getGameObject();
    ASSERT_NE(spawned, nullptr);
    EXPECT_NE(spawned->findComponent<Tessel::Core::InteractionComponent>(), nullptr);
    EXPECT_NE(spawned->findComponent<Vantrel::HintComponent>(), nullptr);
    EXPECT_FALSE(spawned->isActive());
  }
}
} // namespace
