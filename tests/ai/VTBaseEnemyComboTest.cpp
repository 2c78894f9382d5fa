// Chaining the next skill of a combo from the attack state, frame by frame: the combo window,
// the reach, the chosen flag, the entry's combo chance and the two ways a skill names its
// follow-ups.

#include "VTBaseEnemyTestWorld.h"

namespace VTBaseEnemyTest
{
namespace
{
class EnemyCombo : public EnemyWorld
{
protected:
  void SetUp() override
  {
    EnemyWorld::SetUp();
    for (Skill* skill : {&m_Opener, &m_Follow, &m_Listed})
      SkillManager::getInstance()->addSkill(skill);
    m_Opener.m_ComboTimeWindow = glm::vec2(0.2f, 0.6f);
    m_Opener.m_NextSkillInComboDefault = m_Follow.getName();
    m_Opener.m_MinSkillStateDuration = 0.3f;
    auto* entry = static_cast<Vantrel::AIBehaviorSkillEntryDesc*>(m_Desc.SkillEntry.addElementDesc());
    entry->SkillName = m_Opener.getName();
    entry->SkillProbability = 1.0f;
    entry->ComboProbability = 1.0f;
    m_Entry = entry;
    m_Desc.MaxStrikeDistance = 300.0f;
    // Strikes wait long enough that only the combo starts skills in these frames.
    m_Desc.StrikeIntervalMin = 2.0f;
    m_Desc.StrikeIntervalMax = 3.0f;
    m_Follow.m_MinSkillStateDuration = 0.5f;
    m_Listed.m_MinSkillStateDuration = 0.5f;
    player->setWorldPosition(glm::vec3(0.0f, 0.0f, 200.0f));
  }

  // An attacking enemy that runs the opener, chosen by the behaviour, at the given moment.
  Enemy& enemyRunningOpener(float p_Time, bool p_Chosen = true)
  {
    Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
    settle(enemy);
    hitBy(enemy, player.get());
    EXPECT_EQ(enemy.state(), eEnemyState::Attack);
    SkillInstance* opener = enemy.actor().activateSkill(&m_Opener, true, Name32::Blank, 0u, Name32::Blank, 1.0f,
                                                        1.0f, player.get());
    opener->m_CurrentTime = p_Time;
    enemy.actor().setActorState(Vantrel::EnemyActorState::kExecutingSkill, Name32::Blank, Name32::Blank);
    enemy.data().chosenSkillFlag = p_Chosen;
    enemy.data().m_StrikeTimer = 0.7f;
    return enemy;
  }

  Skill* lastStarted(const Enemy& p_Enemy) const
  {
    const auto& started = p_Enemy.actor().getSkillActivations();
    return started.empty() ? nullptr : started.back().skill;
  }

  Skill m_Opener{Name32("combo_opener")};
  Skill m_Follow{Name32("combo_follow")};
  Skill m_Listed{Name32("combo_listed")};
  Vantrel::AIBehaviorSkillEntryDesc* m_Entry = nullptr;
};
} // namespace

struct ComboCase
{
  const char* name;
  float time;
  float playerDistance;
  bool chosen;
  float comboChance;
  bool chained;
  bool chosenAfter;
  uint32_t actorStateAfter;
};

class ComboWindow : public EnemyCombo, public ::testing::WithParamInterface<ComboCase>
{
};

TEST_P(ComboWindow, NextSkillStartsOnlyInsideTheWindowAndReach)
{
  const ComboCase& test = GetParam();
  m_Entry->ComboProbability = test.comboChance;
  player->setWorldPosition(glm::vec3(0.0f, 0.0f, test.playerDistance));
  Enemy& enemy = enemyRunningOpener(test.time, test.chosen);
  step();
  EXPECT_EQ(lastStarted(enemy), test.chained ? &m_Follow : &m_Opener);
  EXPECT_EQ(enemy.data().chosenSkillFlag, test.chosenAfter);
  EXPECT_EQ(enemy.actor().getActorState(), test.actorStateAfter);
  if (test.chained)
  {
    EXPECT_EQ(enemy.data().m_StrikeTimer, 0.0f) << "a chained skill counts as a strike";
    EXPECT_EQ(enemy.actor().getSkillActivations().back().target, player.get());
  }
}

constexpr uint32_t kSkill = Vantrel::EnemyActorState::kExecutingSkill;
constexpr uint32_t kStanding = Vantrel::EnemyActorState::kStanding;
INSTANTIATE_TEST_SUITE_P(
    Cases, ComboWindow,
    ::testing::Values(ComboCase{"InsideTheWindow", 0.4f, 200.0f, true, 1.0f, true, true, kSkill},
                      ComboCase{"AtTheWindowsEnd", 0.6f, 200.0f, true, 1.0f, true, true, kSkill},
                      ComboCase{"AtTheWindowsOpening", 0.2f, 200.0f, true, 1.0f, false, true, kSkill},
                      ComboCase{"AfterTheWindow", 0.7f, 200.0f, true, 1.0f, false, true, kSkill},
                      ComboCase{"TargetOutOfReach", 0.4f, 400.0f, true, 1.0f, false, true, kSkill},
                      // Not the behaviour's choice: no chaining; the skill holds the enemy
                      // for its minimum time only.
                      ComboCase{"NotChosenBeforeItsMinimumTime", 0.2f, 200.0f, false, 1.0f, false, false, kSkill},
                      ComboCase{"NotChosenAfterItsMinimumTime", 0.4f, 200.0f, false, 1.0f, false, false, kStanding},
                      // The chance fails: the combo is over for the behaviour.
                      ComboCase{"NoComboChance", 0.4f, 200.0f, true, 0.0f, false, false, kStanding}),
    [](const ::testing::TestParamInfo<ComboCase>& p_Info) { return std::string(p_Info.param.name); });

TEST_F(EnemyCombo, ListedFollowUpsAreTriedInOrderInsteadOfTheDefault)
{
  // Bit 0x40000000 of the second flag word: the eight listed names, blanks skipped, the
  // first usable one taken; an unknown name is passed over.
  m_Opener.m_Flags2 |= 0x40000000u;
  m_Opener.m_NextSkillsInCombo[1] = Name32("not_a_skill");
  m_Opener.m_NextSkillsInCombo[3] = m_Listed.getName();
  m_Opener.m_NextSkillsInCombo[5] = m_Follow.getName();
  Enemy& enemy = enemyRunningOpener(0.4f);
  step();
  EXPECT_EQ(lastStarted(enemy), &m_Listed);
}

TEST_F(EnemyCombo, RoamingEnemyRoamsAfterAChainedSkill)
{
  m_Desc.BehaviorFlags |= Vantrel::SkillBasedFlags::kRoamAfterEachAttack;
  Enemy& enemy = enemyRunningOpener(0.4f);
  enemy.data().m_RoamCountdown = 0.0f;
  step();
  ASSERT_EQ(lastStarted(enemy), &m_Follow);
  EXPECT_EQ(enemy.data().m_RoamCountdown, -2.0f);
}
// The event 0x91D29D74 chooses the entry it names, whatever the allowed rows, and starts the
// activation count anew.
class GameCoreLetterChooseSkill : public EnemyCombo
{
};

TEST_F(GameCoreLetterChooseSkill, TheEventChoosesTheNamedEntry)
{
  Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
  settle(enemy);
  enemy.data().AllowedSkills = 0u;
  Tessel::Core::AnyEventArgs choose(enemy.get(), Name32(0x91D29D74u),
                                   Tessel::Foundation::NonRTTIAny(m_Opener.getName(), Name32("ObjectName")));
  enemy.ai().sendEvent(choose);
  EXPECT_EQ(enemy.data().currentSkillEntryName, m_Opener.getName());
  EXPECT_EQ(enemy.data().repetitionCount, 0u);
  enemy.ai().stopBehavior();
}

} // namespace VTBaseEnemyTest
