// The backstab of the key-driven state: when it is refused, how the pair of sequences places
// both actors, and the cool-down that protects the same victim; and the pad's block stance.

#include "TesselCoreAINavigation.h"
#include "TesselCoreCombat.h"
#include "VTActionStateWorld.h"
#include "VTMainGameState.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

namespace
{
using namespace ActionStateTest;
using Vantrel::MainGameState;

const Name32 kVictimSequence(0x88454CB9u);
const Name32 kPlayerSequence(0x5BB0EFE6u);

// The player at the origin facing +z, the victim 150 units ahead facing away from it.
struct BackstabWorld
{
  World world;
  MainGameState& state = *MainGameState::getInstance();
  Ptr<GameObject> victim = world.makeCharacter("victim", glm::vec3(0.0f, 0.0f, 150.0f));

  BackstabWorld()
  {
    victim->addComponent(Ptr<GameObjectComponent>(new AIComponent()));
    world.actor().createMovementInstanceController();
    world.actor().getMovementInstanceController()->setTrackedObject(victim.get());
    world.stats().setMaxStamina(100);
    world.stats().setStaminaAbsolute(100);
    world.stats().setConsumingStamina(true);
    state.refreshPlayerReferences();
    state.m_PlayerHudEnabled = true;
    state.m_BackstabCooldown = 0.0f;
    state.m_LastBackstabVictim = nullptr;
  }
  ~BackstabWorld()
  {
    state.m_FinisherTarget = nullptr;
    state.m_LastBackstabVictim = nullptr;
    TimedActionSequenceManager::getInstance()->clear();
  }
};

TEST(MainGameStateBackstab, RefusedWithoutHudStaminaOrAVictimBehind)
{
  const struct
  {
    const char* label;
    bool hud;
    int32_t stamina;
    bool victimFacesPlayer;
    bool allowed;
  } cases[] = {
      {"from behind", true, 100, false, true},
      {"the HUD off", false, 100, false, false},
      {"no stamina", true, 0, false, false},
      {"face to face", true, 100, true, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    BackstabWorld w;
    w.state.m_PlayerHudEnabled = c.hud;
    w.world.stats().setStaminaAbsolute(c.stamina);
    if (c.victimFacesPlayer)
      w.victim->setWorldOrientation(glm::angleAxis(3.14159265f, glm::vec3(0.0f, 1.0f, 0.0f)));
    EXPECT_EQ(w.state.canBackstab(), c.allowed);
    EXPECT_EQ(w.state.performBackstab(), c.allowed);
    EXPECT_EQ(w.state.getFinisherTarget(), c.allowed ? w.victim.get() : nullptr);
  }
}

TEST(MainGameStateBackstab, TheSequencesPlaceBothAndTheVictimIsSafeForTheirLength)
{
  for (const float length : {0.0f, 8.0f})
  {
    SCOPED_TRACE(length);
    BackstabWorld w;
    if (length > 0.0f)
      TimedActionSequenceManager::getInstance()->addSequence(kVictimSequence, Name32(), {}, length);
    ASSERT_TRUE(w.state.performBackstab());
    // Only a victim sequence longer than six seconds stretches the four-second cool-down.
    EXPECT_FLOAT_EQ(w.state.m_BackstabCooldown, length > 6.0f ? length + 1.0f : 4.0f);
    bool victimPlays = false;
    bool playerPlays = false;
    for (const auto& played : TimedActionSequenceManager::getInstance()->getPlayed())
    {
      victimPlays |= played.name == kVictimSequence && played.object == w.victim.get();
      playerPlays |= played.name == kPlayerSequence && played.object == w.world.player.get();
    }
    EXPECT_TRUE(victimPlays);
    EXPECT_TRUE(playerPlays);
    // The victim stands 150 ahead of where the player stood, the player 150 behind the victim.
    const glm::vec3 apart = w.victim->getWorldPosition() - w.world.player->getWorldPosition();
    EXPECT_NEAR(glm::length(apart), 150.0f, 1e-3f);
    EXPECT_FLOAT_EQ(w.victim->findComponent<ActorControllerComponent>()->_getTargetBlockedDuration(), 4.0f);
    // The same victim again only once the cool-down has run out.
    EXPECT_FALSE(w.state.canBackstab());
    // The frames run the cool-down out: a second before its end the victim is still safe.
    const float cooldown = length > 6.0f ? length + 1.0f : 4.0f;
    for (float passed = 0.0f; passed < cooldown - 1.5f; passed += 0.5f)
      w.state.update(0.5f, nullptr);
    EXPECT_FALSE(w.state.canBackstab());
    for (int frame = 0; frame < 4; ++frame)
      w.state.update(0.5f, nullptr);
    EXPECT_TRUE(w.state.canBackstab());
  }
}

TEST(MainGameStateBackstab, ThePadBlockPlaysTheBlockOnTheSpineUntilItStops)
{
  BackstabWorld w;
  w.world.actor().setActorState(0u, Name32(), Name32());
  w.world.actor().addActorFlags(0x80000u);
  w.state.startPadBlock();
  EXPECT_TRUE(w.state.m_PadBlockActive);
  EXPECT_EQ(w.world.actor().getActorFlags() & 0x80000u, 0u);
  EXPECT_FLOAT_EQ(w.state.m_SkillStartTimer, 5.0f);
  SkeletalAnimationInstance* block = w.state.getBlockAnimation();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->getName(), Name32("block"));
  const auto& requests = w.world.skeleton().getAnimationSystem().getRequests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back().playback.boneGroup, Name32("RigSpine4"));
  EXPECT_EQ(requests.back().playback.priority, 40u);
  EXPECT_EQ(requests.back().playback.flags & 256u, 0u);
  EXPECT_NE(requests.back().playback.flags & 0x1000000u, 0u);
  w.state.stopBlockAnimation(0.1f);
  EXPECT_FALSE(w.state.m_PadBlockActive);
  EXPECT_NE(w.world.actor().getActorFlags() & 0x80000u, 0u);
  // Late in a hit reaction the block may not interrupt.
  w.world.actor().setActorState(16u, Name32(), Name32());
  w.world.actor()._setAlreadyBlockedFromBeingHit(0.6f);
  w.state.startPadBlock();
  EXPECT_FALSE(w.state.m_PadBlockActive);
}
} // namespace
