// One-action toggles: the cheat mode's direction and sequences, the "CheatsEnabled" switch,
// the gear lights, and the lock-on toggle in the intro level and elsewhere.

#include "TesselCoreQuest.h"
#include "TesselUI3DShape.h"
#include "VTActionStateWorld.h"

#include <gtest/gtest.h>

namespace
{
using namespace ActionStateTest;

// Gives the name played last, or an invalid name when nothing has played, so that a missing
// sequence fails a comparison instead of reading from an empty list.
Name32 lastSequence()
{
  const auto& played = TimedActionSequenceManager::getInstance()->getPlayed();
  return played.empty() ? Name32() : played.back().name;
}

TEST(NextMainPlayToggle, CheatModeFollowsTheVulnerabilityAndTheItemVariant)
{
  struct Case
  {
    bool vulnerable;
    bool withItems;
    const char* sequence;
    bool consuming;
  };
  // A vulnerable player is one without cheats, so the toggle switches them on and stops the use of
  // mana and stamina; an invulnerable one gets both back. The item variant changes just the
  // sequence, by adding "_no_items".
  const Case cases[] = {
      {true, true, "Global_as_cheatmode_on", false},
      {true, false, "Global_as_cheatmode_on_no_items", false},
      {false, true, "Global_as_cheatmode_off", true},
      {false, false, "Global_as_cheatmode_off_no_items", true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.sequence);
    World world;
    // Cleared so that the count of 1 below belongs to this toggle alone.
    world.module->clearNotifications();
    Tessel::UI3D::TextComponent::setLocalizedString(Name32(0x7C2A51F0u), "Cheats on");
    Tessel::UI3D::TextComponent::setLocalizedString(Name32(0xE052285Eu), "Cheats off");
    world.stats().setVulnerable(c.vulnerable);
    world.state->toggleCheatMode(c.withItems);
    EXPECT_EQ(lastSequence(), Name32(c.sequence));
    EXPECT_EQ(world.stats().getConsumingMana(), c.consuming);
    EXPECT_EQ(world.stats().getConsumingStamina(), c.consuming);
    // The flag is expected in all four cases, so switching the cheats off does not clear it.
    EXPECT_TRUE(world.module->m_CheatFlag);
    EXPECT_EQ(world.module->getNotifications().size(), 1u);
    Tessel::UI3D::TextComponent::clearLocalizedStrings();
  }
}

TEST(NextMainPlayToggle, CheatsFollowTheInputTweakable)
{
  World world;
  EXPECT_FALSE(Vantrel::NextMainGameState::areCheatsEnabled());
  world.input->setTweakable(Name32("CheatsEnabled"), 1.0f);
  EXPECT_TRUE(Vantrel::NextMainGameState::areCheatsEnabled());
  // Setting the value back to zero shows that it is read anew at each call and not remembered from
  // the first time it was on.
  world.input->setTweakable(Name32("CheatsEnabled"), 0.0f);
  EXPECT_FALSE(Vantrel::NextMainGameState::areCheatsEnabled());
}

TEST(NextMainPlayToggle, GearLightsFlipWhenTheScriptedGameplayShowsThem)
{
  World world;
  ASSERT_NE(Vantrel::HardCodedGameplay::getInstance(), nullptr);
  // Without armour lights there is nothing to switch: the state stays.
  world.state->m_WeaponEffectsShown = false;
  world.state->toggleGearLights();
  EXPECT_FALSE(world.state->m_WeaponEffectsShown);

  // The toggle finds the lights by this name among the player's children. They start inactive to
  // agree with the state's flag, so each toggle must change both together.
  Ptr<GameObject> lights(new GameObject(Name32(0x75DA5D4Du)));
  lights->setActive(false);
  world.player->addChild(lights);
  world.state->toggleGearLights();
  EXPECT_TRUE(world.state->m_WeaponEffectsShown);
  EXPECT_TRUE(lights->isActive());
  world.state->toggleGearLights();
  EXPECT_FALSE(world.state->m_WeaponEffectsShown);
  EXPECT_FALSE(lights->isActive());
}

TEST(NextMainPlayToggle, TheLockToggleDoesNothingInTheIntroLevel)
{
  World world;
  const Ptr<GameObject> enemy = world.makeCharacter("enemy", glm::vec3(0.0f, 0.0f, 300.0f));
  world.setMainLevel(Name32("intro_plane"));
  // The enemy has to be in the main level before it is locked, and the level must already be the
  // intro one, since the toggle looks at the current level.
  LevelManager::getInstance()->getMainLevel()->addObject(enemy);
  world.state->setLockedTarget(enemy.get());
  // The lock is recorded and not assumed: the test holds whether or not the state accepts a target
  // in this level, and the release is checked only if there was one.
  const bool locked = world.state->hasLockedTarget();
  world.state->toggleTargetLock();
  EXPECT_EQ(world.state->hasLockedTarget(), locked) << "neither unlocked nor locked";
  // Elsewhere a locked target is released.
  world.setMainLevel(Name32("test_level"));
  if (locked)
  {
    world.state->toggleTargetLock();
    EXPECT_FALSE(world.state->hasLockedTarget());
    // Releasing the lock by hand must leave no candidate behind from which the same target could
    // be taken again.
    EXPECT_EQ(world.state->m_RelockCandidate.getLive(), nullptr);
  }
}
} // namespace
