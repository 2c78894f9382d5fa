// Three of the state's global handlers against their steps, each reached through its event by
// name: a stun slows the player and takes its cool-down from the stun skill or the player's
// stun duration, a mana-slot switch closes both wheels and lets go of sprint, and the end of
// the player's backstab releases the held enemy.

#include "TesselCoreEventArgs.h"
#include "TesselCoreSkillLibrary.h"
#include "TesselFoundationJsonUtil.h"
#include "VTActionStateWorld.h"
#include "VTQuickSlotWorld.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

namespace NextMainLetterHandlersTest
{
using namespace ActionStateTest;

const Name32 kStunned("EventBeingHitStunned");
const Name32 kSwitchManaSlot("EventSwitchManaSlot");
const Name32 kSkillDeactivated("EventSkillDeactivated");

// The player's stun: the move speed modifier drops to 0.2 and the attack cool-down is what is
// left of the stun skill's cool-down, else the player's stun duration, else left as it was.
TEST(NextMainLetterHandlers, AStunSlowsThePlayerAndSetsTheCooldown)
{
  struct Case
  {
    const char* what;
    bool stunSkill;
    bool stunDuration;
    float cooldown;
  };
  const Case cases[] = {
      {"stun skill running", true, true, 1.5f - 0.25f},
      {"stun duration only", false, true, 0.75f},
      {"neither", false, false, 0.0f},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    World world;
    Vantrel::NextMainGameState& state = *world.state;
    world.data().setFloatVariable(Name32("MoveSpeedModifier"), 1.0f);
    if (c.stunDuration)
      world.data().setFloatVariable(Name32("StunDuration"), 0.75f);
    if (c.stunSkill)
    {
      Skill& stun = world.addSkill(Name32("hit_stun"));
      stun.m_CooldownAlias = Name32(0x049E7AF6u);
      stun.m_CooldownTime = 1.5f;
      world.run(stun, 0.25f, 0u);
    }
    Object sender(Name32("sender"));
    sender.fireEvent(kStunned, nullptr);
    EXPECT_FLOAT_EQ(world.data().getFloatVariable(Name32("MoveSpeedModifier")), 0.2f);
    EXPECT_NEAR(state.m_RecoveryCooldownRemaining, c.cooldown, 1e-5f);
  }
}

// A mana-slot switch of the player closes the drone and injectable wheels and ends a held
// sprint; one of another object changes nothing.
TEST(NextMainLetterHandlers, AManaSlotSwitchOfThePlayerClosesTheWheels)
{
  for (const bool ofPlayer : {false, true})
  {
    SCOPED_TRACE(ofPlayer ? "the player's" : "another object's");
    QuickSlotWorld w;
    const Ptr<ItemInstance> first = w.module("mod_a", true, true);
    w.module("mod_b", true, false);
    w.state.m_DroneSlots[1].item = first;
    w.state.openDroneModuleWheel(1);
    ASSERT_TRUE(w.state.m_QuickSlotMenuOpen[0].open);
    // The sprint key, held down.
    w.state.onInputAction(Name32("activate_sprint"), 0u, 1.0f);
    ASSERT_TRUE(w.state.m_SprintHeld);
    Ptr<GameObject> other = w.world.makeCharacter("other", glm::vec3(300.0f, 0.0f, 0.0f));
    GameObject* object = ofPlayer ? w.world.player.get() : other.get();
    object->fireEvent(kSwitchManaSlot, new ObjectEventArgs(object, object, 0u));
    EXPECT_EQ(w.state.m_QuickSlotMenuOpen[0].open, !ofPlayer);
    EXPECT_FALSE(w.state.m_QuickSlotMenuOpen[1].open);
    EXPECT_EQ(w.state.m_SprintHeld, !ofPlayer);
    w.state.m_QuickSlotMenuOpen[0].open = false;
  }
}

// After the player's backstab the held enemy, standing idle in actor state 10, is let go: its
// block ends and it returns to actor state 0. Another skill's end, or another actor's, keeps it.
TEST(NextMainLetterHandlers, TheEndOfTheBackstabReleasesTheHeldEnemy)
{
  struct Case
  {
    const char* what;
    const char* skill;
    bool byPlayer;
    bool released;
  };
  const Case cases[] = {
      {"the player's backstab", "backstab", true, true},
      {"another skill", "slash", true, false},
      {"the enemy's own backstab", "backstab", false, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    World world;
    Vantrel::NextMainGameState& state = *world.state;
    world.addSkill(Name32("attack_backstab"));
    Skill& backstab = world.addSkill(Name32("backstab"));
    Skill& slash = world.addSkill(Name32("slash"));
    Ptr<GameObject> enemy = world.makeCharacter("enemy", glm::vec3(0.0f, 0.0f, 120.0f));
    ActorControllerComponent& victim = *enemy->findComponent<ActorControllerComponent>();
    ASSERT_TRUE(state.setLockedTarget(enemy.get()));
    victim.setActorState(13u, Name32(), Name32());
    Vantrel::ActionSkillRequest request(Name32("attack_light"), 0u, 0u);
    ASSERT_TRUE(state.performBackstab(&request));
    ASSERT_EQ(victim.getActorState(), 10u);
    ASSERT_GT(victim._getTargetBlockedDuration(), 0.0f);
    // The held enemy's own behaviour stands it idle.
    victim.playAnimation(Name32("idle"), SkeletalAnimationInstance::PlaybackInfo(), Name32());
    GameObject* owner = c.byPlayer ? world.player.get() : enemy.get();
    Skill& ended = std::string(c.skill) == "backstab" ? backstab : slash;
    owner->fireEvent(kSkillDeactivated, new ObjectSkillEventArgs(owner, owner, &ended));
    EXPECT_EQ(victim.getActorState(), c.released ? 0u : 10u);
    EXPECT_EQ(victim._getTargetBlockedDuration() == 0.0f, c.released);
  }
}

// The backstab of the shipped data, from the request to its end: the struck enemy (actor state
// 13) is held idle while the player's skill runs its length, frame by frame, and let go when it
// ends.
TEST(NextMainLetterHandlers, TheShippedBackstabLetsGoOfItsVictimWhenItEnds)
{
  // The library goes after the world: the player's skill instances point at its skills.
  struct ShippedSkills
  {
    ShippedSkills()
    {
      rapidjson::Document skills;
      EXPECT_TRUE(Tessel::Foundation::JsonUtil::loadFromFile("bin/SkillManager.bin", skills));
      SkillLibrary::load(skills, "SkillManager.bin");
    }
    ~ShippedSkills() { SkillLibrary::clear(); }
  } shipped;
  World world;
  Vantrel::NextMainGameState& state = *world.state;
  world.actor().m_SkillSelector = SkillLibrary::getSkillSelector(Name32("player_skills"));
  ASSERT_NE(world.actor().getSkillSelector(), nullptr);
  Ptr<GameObject> enemy = world.makeCharacter("enemy", glm::vec3(0.0f, 0.0f, 120.0f));
  ActorControllerComponent& victim = *enemy->findComponent<ActorControllerComponent>();
  ASSERT_TRUE(state.setLockedTarget(enemy.get()));
  victim.setActorState(13u, Name32(), Name32());

  Vantrel::ActionSkillRequest request(Name32("attack_horz"), 0u, 0u);
  ASSERT_TRUE(state.performBackstab(&request));
  const SkillInstance* backstab = world.actor().getCurrentSkillInstance();
  ASSERT_NE(backstab, nullptr);
  const float length = backstab->getSkill()->m_Duration;
  ASSERT_GT(length, 0.5f);
  EXPECT_EQ(victim.getActorState(), 10u);
  ASSERT_NE(victim.getCurrentAnimationInstance(), nullptr);
  EXPECT_EQ(victim.getCurrentAnimationInstance()->getName(), Name32("idle"));

  const float frame = 0.05f;
  float played = 0.0f;
  for (; played + frame < length - 0.1f; played += frame)
    world.application->runFrame(frame);
  EXPECT_EQ(world.actor().getCurrentSkillInstance(), backstab);
  EXPECT_EQ(victim.getActorState(), 10u) << "held while the backstab runs";
  for (; played < length + 0.2f; played += frame)
    world.application->runFrame(frame);
  EXPECT_EQ(victim.getActorState(), 0u) << "let go once it has ended";
  EXPECT_EQ(victim._getTargetBlockedDuration(), 0.0f);
}
} // namespace NextMainLetterHandlersTest
