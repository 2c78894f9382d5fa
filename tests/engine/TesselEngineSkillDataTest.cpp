// The skill data as the game ships it: what the loader reads of a skill (combo, dodge, parry
// and mash windows, follow-ups, flags and costs, the impact bytes of its messages, a charged
// attack's release and the animation a skill plays), the windows a running instance opens and
// closes with its time, its first message and first damage message, the damage time it records
// when its hit lands, and the player's skill selector of the shipped data.

#include "TesselCoreAIComponent.h"
#include "TesselCoreAISkillSelector.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreGameMessageManager.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreSkillLibrary.h"
#include "TesselCoreSkillManager.h"
#include "TesselCoreSpecialGameplayObjectsManager.h"
#include "TesselFoundationJsonUtil.h"

#include "TesselEngineSkillText.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

using namespace Tessel::Core;
using Tessel::Foundation::Name32;

namespace
{
constexpr float kSkillDataFrame = 0.1f;

class StandInSkillData : public ::testing::Test
{
protected:
  ~StandInSkillData() override
  {
    SkillLibrary::clear();
    GameMessageManager::getInstance()->clear();
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
    LevelManager::getInstance()->destroyLevels();
  }
};

TEST_F(StandInSkillData, TheLoaderReadsWindowsFollowUpsFlagsAndCosts)
{
  EXPECT_TRUE(TesselEngineTest::loadSkillText(R"({"skills": [{"name": "slash", "duration": 0.8,
      "comboTimeWindow": [0.35, 0.8], "perfectComboTimeWindow": [0.45, 0.6],
      "nextSkillInComboDefault": "slash_2", "nextSkillInComboDefaultPerfectTimeWindow": "slash_perfect",
      "nextSkillInComboHeavy": "smash", "nextSkillInComboHeavyPerfectTimeWindow": "smash_perfect",
      "nextSkillInComboOffHandDefault": "jab", "nextSkillInComboOffHandDefaultPerfectTimeWindow": "jab_perfect",
      "nextSkillInComboOffHandHeavy": "hook", "nextSkillInComboOffHandHeavyPerfectTimeWindow": "hook_perfect",
      "nextSkillsInCombo": ["slash_2", "0x12345678"],
      "dodgeTimeWindow": [0.45, 0.8], "cancelTimeWindow": [0.5, 0.7], "parryTimeWindow": [0.0, 0.3],
      "mashSkillName": "flurry", "mashSkillTimeWindow": [0.4, 0.7], "mashSkillTimeOffset": 0.1,
      "flags": 64, "flags2": 32, "playerFlags": 100663360, "engineFlags": 262144, "energyCost": -20,
      "staminaCost": 8, "cooldownAlias": "evade", "minSkillStateDuration": 0.35, "targetBlockedDuration": 1.5,
      "targetDistanceDesired": 120, "friendlyFirePowerModifier": 0.25, "damage": [10, 0, 5],
      "aimConeAngle": 0.8, "aimOffsetAngle": 0.2, "cooldown": 4.5, "icon": "icons/stim.dds",
      "minMaxDisplacementAdjustment": [0.5, 1.75],
      "messageEntries": [{"type": 64}, {"type": 128, "flags": 128, "impactBits": [32, 64]}, {"type": 128, "impactBits": [96]}]}]})")
                  .empty());
  const Skill* skill = SkillLibrary::getSkill(Name32("slash"));
  ASSERT_NE(skill, nullptr);
  EXPECT_EQ(skill->getComboTimeWindow(), glm::vec2(0.35f, 0.8f));
  EXPECT_EQ(skill->m_PerfectComboTimeWindow, glm::vec2(0.45f, 0.6f));
  EXPECT_EQ(skill->getNextSkillInComboDefault(), Name32("slash_2"));
  EXPECT_EQ(skill->getNextSkillInComboDefaultPerfectTimeWindow(), Name32("slash_perfect"));
  EXPECT_EQ(skill->getNextSkillInComboHeavy(), Name32("smash"));
  EXPECT_EQ(skill->getNextSkillInComboHeavyPerfectTimeWindow(), Name32("smash_perfect"));
  EXPECT_EQ(skill->getNextSkillInComboOffHandDefault(), Name32("jab"));
  EXPECT_EQ(skill->getNextSkillInComboOffHandDefaultPerfectTimeWindow(), Name32("jab_perfect"));
  EXPECT_EQ(skill->getNextSkillInComboOffHandHeavy(), Name32("hook"));
  EXPECT_EQ(skill->getNextSkillInComboOffHandHeavyPerfectTimeWindow(), Name32("hook_perfect"));
  EXPECT_EQ(skill->m_NextSkillsInCombo[0], Name32("slash_2"));
  EXPECT_EQ(skill->m_NextSkillsInCombo[1], Name32(0x12345678u));
  EXPECT_FALSE(skill->m_NextSkillsInCombo[2].valid());
  EXPECT_EQ(skill->getDodgeTimeWindow(), glm::vec2(0.45f, 0.8f));
  EXPECT_FLOAT_EQ(skill->m_DodgeWindowStart, 0.45f);
  EXPECT_EQ(skill->getCancelTimeWindow(), glm::vec2(0.5f, 0.7f));
  EXPECT_EQ(skill->m_ParryTimeWindow, glm::vec2(0.0f, 0.3f));
  EXPECT_EQ(skill->getMashSkillName(), Name32("flurry"));
  EXPECT_EQ(skill->getMashSkillTimeWindow(), glm::vec2(0.4f, 0.7f));
  EXPECT_FLOAT_EQ(skill->getMashSkillTimeOffset(), 0.1f);
  EXPECT_EQ(skill->m_Flags, 64u);
  EXPECT_EQ(skill->m_Flags2, 32u);
  EXPECT_EQ(skill->m_PlayerFlags, 0x6000040u);
  EXPECT_EQ(skill->getEngineFlags(), 0x40000u);
  EXPECT_EQ(skill->m_EnergyCost, -20);
  EXPECT_EQ(skill->getStaminaCost(), 8);
  EXPECT_EQ(skill->_getCooldownAlias(), Name32("evade"));
  EXPECT_FLOAT_EQ(skill->getMinSkillStateDuration(), 0.35f);
  EXPECT_FLOAT_EQ(skill->getTargetBlockedDuration(), 1.5f);
  EXPECT_FLOAT_EQ(skill->getTargetDistanceDesired(), 120.0f);
  EXPECT_FLOAT_EQ(skill->getFriendlyFirePowerModifier(), 0.25f);
  EXPECT_EQ(skill->m_Damage[0], 10);
  EXPECT_EQ(skill->m_Damage[2], 5);
  EXPECT_EQ(skill->m_Damage[3], 0);
  EXPECT_FLOAT_EQ(skill->m_AimConeAngle, 0.8f);
  EXPECT_FLOAT_EQ(skill->m_AimOffsetAngle, 0.2f);
  EXPECT_FLOAT_EQ(skill->m_CooldownTime, 4.5f);
  EXPECT_EQ(skill->getIconName(), Name32("icons/stim.dds"));
  EXPECT_EQ(skill->getMinMaxDisplacementAdjustment(), glm::vec2(0.5f, 1.75f));
  // The impact bytes of each message entry, the first byte first; an entry without them has none.
  ASSERT_EQ(skill->m_MessageEntries.size(), 3u);
  const uint8_t impactBits[3][2] = {{0u, 0u}, {0x20u, 0x40u}, {0x60u, 0u}};
  for (size_t i = 0u; i < 3u; ++i)
  {
    EXPECT_EQ(skill->m_MessageEntries[i].impactBits[0], impactBits[i][0]) << i;
    EXPECT_EQ(skill->m_MessageEntries[i].impactBits[1], impactBits[i][1]) << i;
  }

  // Without the members a skill keeps the defaults: no dodge window at all.
  EXPECT_TRUE(TesselEngineTest::loadSkillText(R"({"skills": [{"name": "plain"}]})").empty());
  EXPECT_LT(SkillLibrary::getSkill(Name32("plain"))->m_DodgeWindowStart, 0.0f);
  EXPECT_EQ(SkillLibrary::getSkill(Name32("plain"))->m_EnergyCost, 0);
  EXPECT_FLOAT_EQ(SkillLibrary::getSkill(Name32("plain"))->getFriendlyFirePowerModifier(), 1.0f) << "its own side takes all";
}

TEST_F(StandInSkillData, AMalformedMemberSkipsTheSkillWithAReport)
{
  const struct
  {
    const char* member;
  } cases[] = {
      {R"("comboTimeWindow": [0.8, 0.3])"},       {R"("dodgeTimeWindow": [0.3])"},
      {R"("parryTimeWindow": ["a", 1])"},         {R"("mashSkillName": 7)"},
      {R"("energyCost": 1.5)"},                   {R"("flags": -1)"},
      {R"("nextSkillsInCombo": [1])"},            {R"("nextSkillsInCombo": ["a","b","c","d","e","f","g","h","i"])"},
      {R"("damage": [1, 2, 3, 4, 5, 6, 7, 8])"}, {R"("cooldownAlias": [])"}, {R"("icon": 7)"},
      {R"("friendlyFirePowerModifier": "none")"}, {R"("friendlyFirePowerModifier": -1)"},
      {R"("aimConeAngle": "wide")"},              {R"("chargeable": 1)"},
      {R"("releaseSkillName": 3)"},               {R"("releaseSkillTimeout": "late")"},
      {R"("animation": "swing")"},                {R"("animation": {"length": 1.0})"},
      {R"("animation": {"name": "swing", "length": 1.0, "releasePoint": 1.5})"},
      {R"("messageEntries": [{"type": 128, "impactBits": 32}])"},
      {R"("messageEntries": [{"type": 128, "impactBits": [256]}])"},
      {R"("messageEntries": [{"type": 128, "impactBits": [32, 0, 64]}])"},
      {R"("messageEntries": [{"type": 128, "impactBits": []}])"},
      {R"("minMaxDisplacementAdjustment": [2, 0.5])"}, {R"("minMaxDisplacementAdjustment": 1.5)"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.member);
    const std::string json = std::string(R"({"skills": [{"name": "broken", )") + c.member + "}]}";
    const std::vector<std::string> reports = TesselEngineTest::loadSkillText(json.c_str());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("'broken'"), std::string::npos) << reports[0];
    EXPECT_EQ(SkillLibrary::getSkill(Name32("broken")), nullptr);
    EXPECT_EQ(SkillManager::getInstance()->getSkillByName(Name32("broken")), nullptr);
  }
}

// A charged attack carries its release skill with the timeout and clamp of its release, and the
// animation it plays with the point a late release plays it on to. Started on an actor with a
// skeleton, the skill plays its animation once with that record, showing the charge held; a
// skill without an animation of its own plays none.
TEST_F(StandInSkillData, AChargedAttackCarriesItsReleaseAndPlaysItsAnimation)
{
  ASSERT_TRUE(TesselEngineTest::loadSkillText(R"({"skills": [{"name": "wind_up", "duration": 2.0, "chargeable": true,
      "releaseSkillName": "wind_up_release", "releaseSkillTimeout": 1.2, "releaseSkillTimeClamp": 0.3,
      "animation": {"name": "swing_charged", "length": 2.0, "releasePoint": 1.4}},
      {"name": "plain_swing", "duration": 1.0}]})")
                  .empty());
  const Skill* charged = SkillLibrary::getSkill(Name32("wind_up"));
  ASSERT_NE(charged, nullptr);
  EXPECT_TRUE(charged->getChargeable());
  EXPECT_EQ(charged->getReleaseSkillName(), Name32("wind_up_release"));
  EXPECT_FLOAT_EQ(charged->getReleaseSkillTimeout(), 1.2f);
  EXPECT_FLOAT_EQ(charged->getReleaseSkillTimeClamp(), 0.3f);
  const Skill* plain = SkillLibrary::getSkill(Name32("plain_swing"));
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(plain->getChargeable());
  EXPECT_LT(plain->getReleaseSkillTimeout(), 0.0f) << "no charged attack";

  Level* level = LevelManager::getInstance()->createLevel(Name32("charge_arena"));
  LevelManager::getInstance()->setMainLevelName(Name32("charge_arena"));
  Ptr<GameObject> actor(new GameObject(Name32("charger")));
  actor->addComponent(Ptr<GameObjectComponent>(new ActorControllerComponent()));
  actor->addComponent(Ptr<GameObjectComponent>(new SkeletalAnimationComponent()));
  level->addObject(actor);
  auto* controller = actor->findComponent<ActorControllerComponent>();
  SkillInstance* held = controller->activateSkill(Name32("wind_up"), false, Name32(), 0u, Name32(), 1.0f, 1.0f, nullptr);
  ASSERT_NE(held, nullptr);
  const SkeletalAnimationInstance* animation = held->getAnimationInstance();
  ASSERT_NE(animation, nullptr);
  EXPECT_EQ(animation->getName(), Name32("swing_charged"));
  EXPECT_FLOAT_EQ(animation->getLength(), 2.0f);
  ASSERT_NE(animation->getAnimationInfo(), nullptr);
  EXPECT_FLOAT_EQ(animation->getAnimationInfo()->releasePoint, 1.4f);
  EXPECT_EQ(animation->m_ChargeMarker, 1u);
  EXPECT_EQ(held->m_Charging, 1u);
  EXPECT_EQ(actor->findComponent<SkeletalAnimationComponent>()->isAnimationPlaying(Name32("swing_charged")), animation);

  SkillInstance* swing = controller->activateSkill(Name32("plain_swing"), true, Name32(), 0u, Name32(), 1.0f, 1.0f, nullptr);
  ASSERT_NE(swing, nullptr);
  EXPECT_EQ(swing->getAnimationInstance(), nullptr);
  EXPECT_EQ(swing->m_Charging, 0u);
}

// A game that starts again reads its skills again: the library keeps what it read once, and a
// skill manager emptied in between (a test's, a reset) gets the kept skills back, one each.
TEST_F(StandInSkillData, ReadingAgainRefillsAnEmptiedSkillManager)
{
  const char* json = R"({"skills": [{"name": "again_light"}, {"name": "again_heavy"}]})";
  TesselEngineTest::loadSkillText(json);
  Skill* light = SkillLibrary::getSkill(Name32("again_light"));
  ASSERT_NE(light, nullptr);
  SkillManager::getInstance()->clear();
  ASSERT_EQ(SkillManager::getInstance()->getSkillByName(Name32("again_light")), nullptr);
  EXPECT_TRUE(TesselEngineTest::loadSkillText(json).empty());
  EXPECT_EQ(SkillManager::getInstance()->getSkillByName(Name32("again_light")), light) << "the kept skill, not a copy";
  EXPECT_NE(SkillManager::getInstance()->getSkillByName(Name32("again_heavy")), nullptr);
}

// A running instance opens its windows as its time passes, knows its first message and its
// first damage message, and records its time when its hit lands on someone.
TEST_F(StandInSkillData, ARunningInstanceOpensItsWindowsAndRecordsItsDamageTime)
{
  ASSERT_TRUE(TesselEngineTest::loadSkillText(R"({"skills": [{"name": "slash", "duration": 1.0,
      "messageTimes": [0.15, 0.35], "messageEntries": [{"type": 64, "reach": 500}, {"type": 128, "reach": 300}],
      "comboTimeWindow": [0.45, 0.95], "perfectComboTimeWindow": [0.45, 0.65], "dodgeTimeWindow": [0.55, 0.75],
      "cancelTimeWindow": [0.65, 0.85], "parryTimeWindow": [0.0, 0.25]}]})")
                  .empty());
  Level* level = LevelManager::getInstance()->createLevel(Name32("window_arena"));
  LevelManager::getInstance()->setMainLevelName(Name32("window_arena"));
  std::vector<Ptr<GameObject>> actors;
  for (const char* name : {"attacker", "victim"})
  {
    Ptr<GameObject> object(new GameObject(Name32(name)));
    object->addComponent(Ptr<GameObjectComponent>(new ActorControllerComponent()));
    object->addComponent(Ptr<GameObjectComponent>(new CharacterStatsComponent()));
    level->addObject(object);
    actors.push_back(object);
  }
  actors[1]->setWorldPosition(glm::vec3(0.0f, 0.0f, 200.0f));
  // A foe of the attacker: the hit strikes only those.
  actors[1]->findComponent<CharacterStatsComponent>()->setFaction(1u);
  SkillInstance* instance = actors[0]->findComponent<ActorControllerComponent>()->activateSkill(
      Name32("slash"), false, Name32(), 0u, Name32(), 1.0f, 1.0f, nullptr);
  ASSERT_NE(instance, nullptr);
  EXPECT_FLOAT_EQ(instance->getTimeOfFirstMessage(), 0.15f);
  EXPECT_FLOAT_EQ(instance->getTimeOfFirstDamageMessage(), 0.35f);
  EXPECT_EQ(instance->getRecordedDamageTime(), 0.0f) << "no hit yet";

  struct Frame
  {
    bool parry, combo, perfect, dodge, cancel;
  };
  // Times 0.1 to 0.9 at the frames' ends.
  const Frame expected[] = {
      {true, false, false, false, false},  {true, false, false, false, false}, {false, false, false, false, false},
      {false, false, false, false, false}, {false, true, true, false, false},  {false, true, true, true, false},
      {false, true, false, true, true},    {false, true, false, false, true},  {false, true, false, false, false},
  };
  static_assert(std::size(expected) == 9u, "one row a frame, to 0.9 s");
  for (size_t i = 0u; i < std::size(expected); ++i)
  {
    SCOPED_TRACE(i + 1u);
    level->updateActors(kSkillDataFrame);
    EXPECT_EQ(instance->isInsideParryTimeWindow(), expected[i].parry);
    EXPECT_EQ(instance->isInComboTimeWindow(), expected[i].combo);
    EXPECT_EQ(instance->isInPerfectComboTimeWindow(), expected[i].perfect);
    EXPECT_EQ(instance->isInDodgeTimeWindow(), expected[i].dodge);
    EXPECT_EQ(instance->isInsideCancelTimeWindow(), expected[i].cancel);
    // The hit leaves at 0.35 and lands in the frame that reaches 0.4.
    if (i < 3u)
      EXPECT_EQ(instance->getRecordedDamageTime(), 0.0f);
    else
      EXPECT_NEAR(instance->getRecordedDamageTime(), 0.4f, 1e-5f);
  }
}

// The shipped data gives the player a selector that turns every skill the player's states ask
// for into a skill of the data; the player's attacks warn before they hit, and the demo enemy
// has the skills its dodge and parry ask for.
TEST_F(StandInSkillData, TheShippedDataGivesThePlayerItsSkills)
{
  rapidjson::Document skills;
  ASSERT_TRUE(Tessel::Foundation::JsonUtil::loadFromFile("bin/SkillManager.bin", skills));
  std::vector<std::string> reports;
  auto previous = LogManager::getDefaultLog()->setListener(
      [&reports](const LogEntry& p_Entry) { reports.emplace_back(p_Entry.text.c_str()); });
  SkillLibrary::load(skills, "SkillManager.bin");
  rapidjson::Document objects;
  ASSERT_TRUE(Tessel::Foundation::JsonUtil::loadFromFile("bin/SpecialGameObjectDescsManager.bin", objects));
  ASSERT_TRUE(SpecialGameplayObjectsManager::load(objects));
  const SpecialObjectDesc* heroDesc = SpecialGameplayObjectsManager::getObjectDesc(Name32("char_hero"));
  ASSERT_NE(heroDesc, nullptr);
  Ptr<GameObject> hero = SpecialGameplayObjectsManager::createObject(*heroDesc);
  const SpecialObjectDesc* droneDesc = SpecialGameplayObjectsManager::getObjectDesc(Name32("char_drone_player"));
  ASSERT_NE(droneDesc, nullptr);
  Ptr<GameObject> drone = SpecialGameplayObjectsManager::createObject(*droneDesc);
  LogManager::getDefaultLog()->setListener(previous);
  EXPECT_TRUE(reports.empty()) << reports.front();

  const SkillSelector* selector = hero->findComponent<ActorControllerComponent>()->getSkillSelector();
  ASSERT_NE(selector, nullptr);
  EXPECT_EQ(selector, SkillLibrary::getSkillSelector(Name32("player_skills")));
  const uint32_t requested[] = {
      // Light, heavy (both hands), the hit follow-up, the finisher, the block pose.
      0xDEA407CBu, 0x1436851Au, 0x5725F8A0u, 0x8622C3A3u, 0x3B043687u, 0x79C179DFu,
      // The directional parries, both sets.
      0xC9FD4752u, 0xA32FEFD9u, 0xB0825AE5u, 0x1268D69Eu, 0x86D89A5Bu, 0x127513A7u, 0x29077CEEu, 0x7ECDA255u,
      // The evades by motion index.
      0xD2B9ABA0u, 0x87513CC5u, 0xD2B9AB97u, 0x87563E00u, 0xD2B9ABA5u, 0x87563E12u, 0xD2B9ABA9u, 0x87513CD7u};
  for (uint32_t name : requested)
  {
    SCOPED_TRACE(Name32(name).getHash());
    const Skill* skill = SkillManager::getInstance()->getSkillByName(selector->getSkillName(Name32(name), Name32()));
    ASSERT_NE(skill, nullptr);
  }
  for (const char* name : {"block", "attack_backstab"})
    EXPECT_NE(SkillManager::getInstance()->getSkillByName(selector->getSkillName(Name32(name), Name32())), nullptr) << name;

  // The first set of directional parries, asked for by the names of the blocking skills the
  // combat rules know, are the player's own skills, each with a parry window; the demo enemy's
  // parry is the forward blocking skill itself.
  for (uint32_t name : {0xC9FD4752u, 0xA32FEFD9u, 0xB0825AE5u, 0x1268D69Eu})
  {
    SCOPED_TRACE(Name32(name).getHash());
    const Skill* parry = SkillLibrary::getSkill(selector->getSkillName(Name32(name), Name32()));
    ASSERT_NE(parry, nullptr);
    EXPECT_GT(parry->m_ParryTimeWindow.y, parry->m_ParryTimeWindow.x);
  }
  ASSERT_NE(SkillLibrary::getSkill(Name32(0xC9FD4752u)), nullptr);
  ASSERT_NE(SkillLibrary::getSkillSelector(Name32("demo_enemy_skills")), nullptr);
  EXPECT_EQ(SkillLibrary::getSkillSelector(Name32("demo_enemy_skills"))->getSkillName(Name32("demo_enemy_parry"), Name32()),
            Name32(0xC9FD4752u));

  // The light attack chains, has its mash follow-up and warns before it hits.
  const Skill* light = SkillLibrary::getSkill(selector->getSkillName(Name32(0xDEA407CBu), Name32()));
  ASSERT_NE(light, nullptr);
  EXPECT_TRUE(SkillLibrary::getSkill(light->getNextSkillInComboDefault()) != nullptr);
  EXPECT_TRUE(SkillLibrary::getSkill(light->getMashSkillName()) != nullptr);
  EXPECT_GT(light->getComboTimeWindow().y, light->getComboTimeWindow().x);
  EXPECT_GT(light->getTimeOfFirstDamageMessage(), light->getTimeOfFirstMessage());
  ASSERT_FALSE(light->m_MessageEntries.empty());
  EXPECT_EQ(light->m_MessageEntries.front().messageType, 0x40u);
  // Its blow raises a weapon impact when it lands.
  EXPECT_NE((light->m_MessageEntries.back().impactBits[0] | light->m_MessageEntries.back().impactBits[1]) & 0x60u, 0u);
  EXPECT_LT(SkillLibrary::getSkill(selector->getSkillName(Name32(0x3B043687u), Name32()))->m_EnergyCost, 0);

  // The demo enemy's selector answers the dodge it asks for by direction.
  const SkillSelector* enemy = SkillLibrary::getSkillSelector(Name32("demo_enemy_skills"));
  ASSERT_NE(enemy, nullptr);
  for (uint32_t evade : {0xD2B9ABA5u, 0xD2B9AB97u, 0xD2B9ABA9u})
    EXPECT_NE(SkillLibrary::getSkill(enemy->getSkillName(Name32(evade), Name32())), nullptr);

  // The player drone's sled bone, which its aim pitches.
  const auto* skeleton = drone->findComponent<SkeletalAnimationComponent>();
  ASSERT_NE(skeleton, nullptr);
  EXPECT_NE(skeleton->getSkeleton().getBoneIndex(Name32("RigSled")), Skeleton::kNoBone);
  SpecialGameplayObjectsManager::clear();
}
} // namespace
