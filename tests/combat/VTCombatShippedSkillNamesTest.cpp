// The combat rules know some skills by name (the block, the blocking skills, the follow-up).
// The player asks for them by those names, and the player's shipped selector answers with
// skills of the player's own, often of other names: the rules must know the running skill by
// the name it was asked for. The player here runs the shipped skills through the shipped
// selector, as the game's description of the hero gives it.

#include "VTCombatTestWorld.h"

#include "TesselCoreSkillLibrary.h"
#include "TesselCoreSpecialGameplayObjectsManager.h"
#include "TesselFoundationJsonUtil.h"

#include <cmath>

namespace
{
using namespace VTCombatTest;

constexpr float kFrame = 1.0f / 60.0f;

class CombatShippedSkillNames : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The tests run in a copy of the shipped data.
    rapidjson::Document document;
    ASSERT_TRUE(Tessel::Foundation::JsonUtil::loadFromFile("bin/SkillManager.bin", document));
    ASSERT_GT(SkillLibrary::load(document, "bin/SkillManager.bin"), 0u);
    Vantrel::ItemDataWeaponDesc desc;
    desc.AttackPowerModifier = 30.0f;
    sword = world.makeWeapon(Name32("sword"), desc);
    player = world.makePlayer();
    SpecialObjectDesc hero;
    hero.name = Name32("char_hero");
    hero.skillSelector = Name32("player_skills");
    SpecialGameplayObjectsManager::initFromDescription(*player.object, hero);
    ASSERT_NE(player.actor().getSkillSelector(), nullptr);
    arm(player, 20);
    LevelManager::getInstance()->getMainLevel()->addObject(player.object);
    PhysicsScene::getInstance()->addPlane(glm::vec3(0.0f, 1.0f, 0.0f), -10.0f, Name32("stone"));
  }
  void TearDown() override { SkillLibrary::clear(); }

  void arm(Combatant& p_Character, int32_t p_Physical)
  {
    p_Character.gear().setCombatGearSlotItemType(0u, sword);
    p_Character.gear().m_AttackPowerFactor = 30.0f;
    p_Character.gear().m_DamageTable[0][CombatHelper::Physical] = p_Physical;
  }
  Combatant makeEnemy()
  {
    Combatant enemy = world.makeEnemy();
    arm(enemy, 20);
    enemy.stats()._setExternalCombinedSuperArmor(20);
    LevelManager::getInstance()->getMainLevel()->addObject(enemy.object);
    return enemy;
  }
  // The player's skill as the player's input asks for it, run for its first frame.
  SkillInstance* ask(Name32 p_Request, GameObject* p_Target)
  {
    SkillInstance* instance = player.actor().activateSkill(p_Request, true, Name32(), 0u, Name32(), 1.0f, 1.0f, p_Target);
    LevelManager::getInstance()->getMainLevel()->updateActors(kFrame);
    return instance;
  }
  static int32_t strike(Hit& p_Hit, Combatant& p_Attacker, Combatant& p_Victim)
  {
    return CombatHelper::processHitMessage(&p_Hit.message, nullptr, &p_Hit.instance, p_Attacker.record, p_Victim.record,
                                           p_Hit.reaction);
  }

  CombatWorld world;
  ItemType* sword = nullptr;
  Combatant player;
};

// A blow on a player who holds the block takes the attack's reaction to a block; the block is
// asked for as "block", which the selector answers with the player's own block skill.
TEST_F(CombatShippedSkillNames, TheBlockAskedForByItsNameTakesTheAttacksBlockReaction)
{
  struct Case
  {
    Name32 request;
    bool blockReaction;
  };
  for (const Case& c : {Case{Name32("block"), true}, Case{Name32(0xDEA407CBu), false}})
  {
    Combatant enemy = makeEnemy();
    SkillInstance* running = ask(c.request, enemy.get());
    ASSERT_NE(running, nullptr) << c.request.getHash();
    ASSERT_EQ(player.actor().getCurrentSkillInstance(), running);
    EXPECT_NE(running->getSkillName(), c.request) << "the selector gives a skill of another name";
    Hit hit(enemy.get(), Name32("heavy_swing"));
    // The attack's reaction to a block is the heavy one.
    hit.skill.m_BlockKind = 6u;
    strike(hit, enemy, player);
    EXPECT_EQ(hit.reaction.reactionType == 5 && hit.reaction.reactionName == Name32(0x48C3130Au), c.blockReaction)
        << std::hex << c.request.getHash() << " " << std::dec << hit.reaction.reactionType;
    player.actor().deactivateActiveSkills();
  }
}

// The player's follow-up on a victim with stacks grows by 35 % a stack; it is asked for by its
// own name, which the selector answers with the second light attack. The same skill asked for
// by its own name is no follow-up.
TEST_F(CombatShippedSkillNames, TheFollowUpAskedForByItsNameGrowsWithTheVictimsStacks)
{
  struct Case
  {
    Name32 request;
    int32_t stacks;
  };
  int32_t plain = 0;
  for (const Case& c : {Case{Name32("player_attack_light_2"), 2}, Case{Name32(0x8622C3A3u), 0}, Case{Name32(0x8622C3A3u), 2}})
  {
    Combatant enemy = makeEnemy();
    enemy.stats().setStackCounter(static_cast<float>(c.stacks));
    SkillInstance* running = ask(c.request, enemy.get());
    ASSERT_NE(running, nullptr) << c.request.getHash();
    ASSERT_EQ(running->getSkillName(), Name32("player_attack_light_2"));
    GameMessage message;
    message.m_Source = player.get();
    SkillMessageReactionData reaction;
    CombatHelper::processHitMessage(&message, nullptr, running, player.record, enemy.record, reaction);
    ASSERT_LT(reaction.healthChange, 0) << c.request.getHash();
    if (plain == 0)
      plain = reaction.healthChange;
    const bool followUp = c.request == Name32(0x8622C3A3u) && c.stacks > 0;
    const int32_t expected = followUp ? static_cast<int32_t>(static_cast<float>(plain) * (1.0f + 0.35f * c.stacks)) : plain;
    EXPECT_NEAR(reaction.healthChange, expected, 1) << std::hex << c.request.getHash() << std::dec << " stacks " << c.stacks;
    player.actor().deactivateActiveSkills();
  }
}

// The player's parries asked for by the blocking skills' names: a blow from the front inside
// the parry's window is parried by the forward one only, which stuns the attacker.
TEST_F(CombatShippedSkillNames, TheParryAskedForByItsNameParriesABlowFromItsSide)
{
  struct Case
  {
    uint32_t request;
    bool parried;
  };
  for (const Case& c : {Case{0xC9FD4752u, true}, Case{0xA32FEFD9u, false}, Case{0xB0825AE5u, false}, Case{0x1268D69Eu, false}})
  {
    Combatant enemy = makeEnemy();
    SkillInstance* running = ask(Name32(c.request), enemy.get());
    ASSERT_NE(running, nullptr) << std::hex << c.request;
    EXPECT_NE(running->getSkillName(), Name32(c.request)) << "the selector gives a skill of another name";
    ASSERT_TRUE(running->isInsideParryTimeWindow()) << std::hex << c.request;
    Hit hit(enemy.get(), Name32("thrust"));
    hit.instance.m_NextMessageDirection = glm::vec3(0.0f, 0.0f, 1.0f);
    CombatHelper::ms_PlayerParryImmunityTime = 0.0f;
    strike(hit, enemy, player);
    EXPECT_EQ(enemy.actor().getActorState() == 25u, c.parried) << std::hex << c.request;
    EXPECT_EQ(CombatHelper::ms_PlayerParryImmunityTime > 0.0f, c.parried) << std::hex << c.request;
    player.actor().deactivateActiveSkills();
  }
}
} // namespace
