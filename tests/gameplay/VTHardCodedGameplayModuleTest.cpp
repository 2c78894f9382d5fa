// How the application module drives its gameplay object: the start-up registrations after the
// render window exists, and the reset at a new game.

#include "VTApplicationModule.h"
#include "VTHardCodedGameplay.h"
#include "VTTestWorld.h"

#include "TesselCoreLevel.h"
#include "TesselCoreSoundEventGroup.h"
#include "TesselCoreSoundSystem.h"

#include <gtest/gtest.h>

namespace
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
  const Ref description =
      SoundEventGroup::getSoundEventDescription(SoundEventGroup::getChildByName(SoundEventGroup::getRoot(), Name32(0x7FB214BDu)),
                                                Name32(0x78813934u));
  SoundSystem::reportSoundEventGroupsLoaded();
  EXPECT_EQ(SoundEventDescription::getMaxInstancesSetCount(description), 2u);
  SoundSystem::onSoundEventGroupsLoaded = nullptr;
  SoundEventGroup::clearAll();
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
} // namespace
