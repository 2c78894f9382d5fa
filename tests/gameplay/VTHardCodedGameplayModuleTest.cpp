// How the application module drives its gameplay object: the start-up registrations after the
// render window exists, and the reset at a new game.

#include "VTApplicationModule.h"
#include "VTHardCodedGameplay.h"
#include "VTTestWorld.h"

#include "TesselCoreGameObject.h"
#include "TesselCoreLevel.h"
#include "TesselCoreSoundComponent.h"
#include "TesselCoreSoundEventGroup.h"
#include "TesselCoreSoundSystem.h"

#include <gtest/gtest.h>

namespace hard_coded_gameplay_module_test
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::Ref;
using Vantrel::HardCodedGameplay;

TEST(HardCodedGameplayModule, StartUpRegistersTheLevelUpdateAndTheSoundGroupCallback)
{
  SoundEventGroup::clearAll();
  SoundSystem::onSoundEventGroupsLoaded = nullptr;
  {
    VantrelTest::TestWorld world([](Application&) { LevelManager::getInstance()->createLevel(Name32(0x1061CF06u)); });
    Level* level = LevelManager::getInstance()->getLevelByName(Name32(0x1061CF06u));
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->getOnUpdateCallback(), &Vantrel::syncLevelSoundLoop);
    ASSERT_NE(SoundSystem::onSoundEventGroupsLoaded, nullptr);

    // The sound data arrives: its caps are set when the engine reports the groups loaded.
    const Ref root = SoundEventGroup::addGroup(Ref::Invalid, Name32("GameObjects"));
    const Ref group = SoundEventGroup::addGroup(root, Name32(0x7FB214BDu));
    const Ref description = SoundEventGroup::addSoundEventDescription(group, Name32(0x78813934u));
    SoundSystem::reportSoundEventGroupsLoaded();
    EXPECT_EQ(SoundEventDescription::getMaxInstances(description), 2);
    SoundSystem::reportSoundEventGroupsLoaded();
    EXPECT_EQ(SoundEventDescription::getMaxInstancesSetCount(description), 2u);
  }
  // Reported after the module is gone, the groups reach no rules.
  const Ref group = SoundEventGroup::getChildByName(SoundEventGroup::getRoot(), Name32(0x7FB214BDu));
  const Ref description = SoundEventGroup::getSoundEventDescription(group, Name32(0x78813934u));
  SoundSystem::reportSoundEventGroupsLoaded();
  EXPECT_EQ(SoundEventDescription::getMaxInstancesSetCount(description), 2u);
  SoundSystem::onSoundEventGroupsLoaded = nullptr;
  SoundEventGroup::clearAll();
  LevelManager::getInstance()->destroyLevels();
}

// In the running game the main level's frames keep its loop with the track: the first frame
// sets it 0.21 s ahead, and the wait for the next resync runs down frame by frame.
TEST(HardCodedGameplayModule, TheMainLevelsFramesKeepItsLoopWithTheTrack)
{
  LevelManager::getInstance()->createLevel(Name32(0x1061CF06u));
  auto* application = new Application();
  auto* module = new Vantrel::VantrelAppModule(Name32("Ostrakon 2"));
  application->setApplicationModule(module);
  application->initPreRenderWindow({"--headless", "--frames", "45"});
  application->initRenderSystem(0u, 0u, 0u);
  application->initInputSystem(0u);
  application->initPostRenderWindow(true);
  ASSERT_TRUE(LevelManager::getInstance()->setMainLevelName(Name32(0x1061CF06u)));
  Level* level = LevelManager::getInstance()->getMainLevel();
  ASSERT_NE(level, nullptr);
  Ptr<GameObject> object(new GameObject(Name32(0xF9B56002u)));
  Ptr<GameObjectComponent> component(new SoundComponent());
  auto* sound = static_cast<SoundComponent*>(component.get());
  object->addComponent(component);
  sound->addSoundLoop(SoundLoop(Name32("amb_crash_loop")));
  sound->getSoundLoop(0u)->play();
  level->addObject(object);
  SoundSystem::playExclusive(0, Name32("music_crash"))->setTimePosition(10.0f);

  application->run();
  EXPECT_NEAR(sound->getSoundLoop(0u)->getSoundEventInstance()->getTimePosition(), 10.21f, 1e-4f);
  EXPECT_NEAR(module->getGameplay().m_LevelSoundResyncTimer, 1.0f - 44.0f / 60.0f, 1e-4f);

  SoundSystem::stopExclusive(0);
  application->shutdown();
  delete application;
  LevelManager::getInstance()->setMainLevel(Ptr<Level>());
  LevelManager::getInstance()->destroyLevels();
}

TEST(HardCodedGameplayModule, ANewGameResetsTheCrashLevelOpening)
{
  VantrelTest::TestWorld world;
  HardCodedGameplay& gameplay = world.module->getGameplay();
  gameplay.m_CrashLevelStartDelay = 3.0f;
  gameplay.m_CrashLevelStandUpStarted = true;
  gameplay.m_CrashAlreadyHappened = true;
  gameplay.m_EnergyMarker = 2;
  world.module->resetGame(false);
  EXPECT_FLOAT_EQ(gameplay.m_CrashLevelStartDelay, 0.0f);
  EXPECT_FALSE(gameplay.m_CrashLevelStandUpStarted);
  EXPECT_FALSE(gameplay.m_CrashAlreadyHappened);
  EXPECT_EQ(gameplay.m_EnergyMarker, 2);
}
} // namespace hard_coded_gameplay_module_test
