// The module's permanent objects travel from the old main level to the new one; objects a
// level parented to the hero stay behind.

#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "VTTestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using VantrelTest::TestWorld;

bool holds(const Level& p_Level, const GameObject* p_Object)
{
  for (const Ptr<GameObject>& object : p_Level.getObjects())
  {
    if (object.get() == p_Object)
      return true;
  }
  return false;
}

TEST(VTAppLevelCarry, PermanentObjectsMoveToTheNewLevel)
{
  TestWorld world;
  Vantrel::VantrelAppModule& module = *world.module;
  Ptr<Level> first(new Level(Name32("arena_one")));
  Ptr<Level> second(new Level(Name32("arena_two")));
  MainLevelChangeEventArgs enterFirst(nullptr, nullptr, first.get());
  module.onMainLevelAboutToChange(enterFirst);
  MainLevelChangeEventArgs enterSecond(nullptr, first.get(), second.get());
  module.onMainLevelAboutToChange(enterSecond);

  const GameObject* const carried[] = {module.getPlayer(),
                                       module.getPlayerInventoryObject(),
                                       module.getPlayerDrone(),
                                       module.getPlayerGhost().getGhostObject(),
                                       module.m_GameplayDataObject.get(),
                                       module.getGlobalDataObject(),
                                       module.getBossSkillsSpawnPoint(),
                                       module.getOnlineCorpseSpawnPoint(),
                                       module.getOnlineBannersSpawnPoint(),
                                       module.getOnlineMessagesSpawnPoint(),
                                       module.getDefaultSpeaker()};
  for (const GameObject* object : carried)
  {
    ASSERT_NE(object, nullptr);
    SCOPED_TRACE(object->getName().getString().c_str());
    EXPECT_FALSE(holds(*first, object));
    EXPECT_TRUE(holds(*second, object));
  }
  EXPECT_EQ(second->getObjects().size(), std::size(carried));
}

TEST(VTAppLevelCarry, TheMenuLevelGetsOnlyTheSpeaker)
{
  TestWorld world;
  Vantrel::VantrelAppModule& module = *world.module;
  Ptr<Level> arena(new Level(Name32("arena_one")));
  Ptr<Level> menu(new Level(Name32(0x6A5B2565u)));
  MainLevelChangeEventArgs enterArena(nullptr, nullptr, arena.get());
  module.onMainLevelAboutToChange(enterArena);
  MainLevelChangeEventArgs enterMenu(nullptr, arena.get(), menu.get());
  module.onMainLevelAboutToChange(enterMenu);

  ASSERT_EQ(menu->getObjects().size(), 1u);
  EXPECT_EQ(menu->getObjects()[0].get(), module.getDefaultSpeaker());
  EXPECT_TRUE(arena->getObjects().empty());
}

TEST(VTAppLevelCarry, ChildrenALevelParentedToTheHeroAreLeftBehind)
{
  TestWorld world;
  Vantrel::VantrelAppModule& module = *world.module;
  GameObject* hero = module.getPlayer();
  ASSERT_NE(hero, nullptr);
  const uint32_t ownChildren = hero->getChildCount();
  hero->addChild(Ptr<GameObject>(new GameObject(Name32("grabbed_crate"))));

  std::vector<std::string> log;
  const Log::Listener previous =
    LogManager::getDefaultLog()->setListener([&](const LogEntry& p_Entry) { log.emplace_back(p_Entry.text.c_str()); });
  Ptr<Level> first(new Level(Name32("arena_one")));
  Ptr<Level> second(new Level(Name32("arena_two")));
  MainLevelChangeEventArgs change(nullptr, first.get(), second.get());
  module.onMainLevelAboutToChange(change);
  LogManager::getDefaultLog()->setListener(previous);

  EXPECT_EQ(hero->getChildCount(), ownChildren);
  EXPECT_EQ(hero->getChildByName(Name32("grabbed_crate")), nullptr);
  EXPECT_EQ(hero->getChildByName(module.getHeroChildNames().front())->getParent(), hero);
  const std::vector<std::string> expected = {
    "The amount of parented objects to the hero does not fit the initial amount. Will un-parent all extra objects. "
    "Amount of extra objects:1",
    "Removed child 'grabbed_crate' from hero! There must not be anything from the level parented to the hero on "
    "LevelChange"};
  for (const std::string& line : expected)
    EXPECT_NE(std::find(log.begin(), log.end(), line), log.end()) << line;
}
} // namespace
