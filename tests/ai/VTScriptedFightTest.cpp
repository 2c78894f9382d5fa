// One enemy against a scripted player over a few hundred frames: the player waits, strikes
// the enemy, stands its ground while the enemy fights back, then runs away. The enemy's
// body is moved by the test the way the engine's actor controller would move it.

#include "VTBaseEnemyTestWorld.h"

namespace VTBaseEnemyTest
{
namespace
{
constexpr float kFrame = 0.1f;
constexpr float kSkillSeconds = 0.6f;
constexpr float kPlayerRunSpeed = 800.0f;

class ScriptedFight : public EnemyWorld
{
protected:
  void SetUp() override
  {
    EnemyWorld::SetUp();
    SkillManager::getInstance()->addSkill(&m_Slash);
    auto* entry = static_cast<Vantrel::AIBehaviorSkillEntryDesc*>(m_Desc.SkillEntry.addElementDesc());
    entry->SkillName = m_Slash.getName();
    entry->SkillProbability = 1.0f;
    m_Desc.MaxSpawnPointDistance = 3000.0f;
    m_Desc.MaxStrikeDistance = 250.0f;
    m_Desc.MinStrikeDistance = 0.0f;
    m_Desc.StrikeIntervalMin = 1.0f;
    m_Desc.StrikeIntervalMax = 1.5f;
    m_Desc.ReturnToBaseTimeout = 3.0f;
    m_Desc.FollowSpeed = 450.0f;
  }

  // The engine's side of one frame for the enemy's body: walk toward the follow target or,
  // on the way home, toward the base; end a skill after its time.
  void moveEnemy(Enemy& p_Enemy, float p_Seconds)
  {
    ActorControllerComponent& actor = p_Enemy.actor();
    if (actor.getCurrentSkillInstance() != nullptr)
    {
      m_SkillTime += p_Seconds;
      if (m_SkillTime < kSkillSeconds)
        return;
      actor.finishCurrentSkillInstance();
      actor.setActorState(Vantrel::EnemyActorState::kStanding, Name32::Blank, Name32::Blank);
      m_SkillTime = 0.0f;
    }
    glm::vec3 goal;
    float keep = 0.0f;
    bool homeward = p_Enemy.state() == eEnemyState::ReturnToBase;
    if (homeward)
      goal = p_Enemy.data().m_HomePosition;
    else if (GameObject* follow = actor.getFollowTarget())
    {
      goal = follow->getWorldPosition();
      keep = 150.0f;
    }
    else
    {
      actor.setActorState(Vantrel::EnemyActorState::kStanding, Name32::Blank, Name32::Blank);
      return;
    }
    const glm::vec3 offset = goal - p_Enemy.get()->getWorldPosition();
    const float distance = glm::length(offset);
    if (distance <= keep + 1.0f)
    {
      actor.setActorState(Vantrel::EnemyActorState::kStanding, Name32::Blank, Name32::Blank);
      if (homeward)
        settle(p_Enemy);
      return;
    }
    actor.setActorState(Vantrel::EnemyActorState::kFollowing, Name32::Blank, Name32::Blank);
    const float stepLength = std::min(450.0f * p_Seconds, distance - keep);
    p_Enemy.get()->setWorldPosition(p_Enemy.get()->getWorldPosition() + offset / distance * stepLength);
  }

  void startSkillIfActivated(Enemy& p_Enemy, size_t& p_SeenActivations, int p_Frame)
  {
    const auto& activations = p_Enemy.actor().getSkillActivations();
    if (activations.size() == p_SeenActivations)
      return;
    p_SeenActivations = activations.size();
    m_StrikeFrames.push_back(p_Frame);
    p_Enemy.actor().setActorState(Vantrel::EnemyActorState::kExecutingSkill, Name32::Blank, Name32::Blank);
  }

  Skill m_Slash{Name32("enemy_slash")};
  float m_SkillTime = 0.0f;
  std::vector<int> m_StrikeFrames;
};
} // namespace

TEST_F(ScriptedFight, EnemyFightsBackThenGivesUpAndWalksHome)
{
  player->setWorldPosition(glm::vec3(0.0f, 0.0f, 800.0f));
  Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
  settle(enemy);

  struct Sample
  {
    int frame;
    eEnemyState state;
  };
  std::vector<Sample> trace;
  size_t seenActivations = 0u;
  int attackFrame = -1;
  int homeFrame = -1;
  for (int frame = 0; frame < 400; ++frame)
  {
    if (frame == 30)
      hitBy(enemy, player.get());
    if (frame >= 200)
      player->setWorldPosition(player->getWorldPosition() + glm::vec3(0.0f, 0.0f, kPlayerRunSpeed * kFrame));
    step(kFrame);
    startSkillIfActivated(enemy, seenActivations, frame);
    moveEnemy(enemy, kFrame);
    if (trace.empty() || trace.back().state != enemy.state())
      trace.push_back(Sample{frame, enemy.state()});
    if (enemy.state() == eEnemyState::Attack && attackFrame < 0)
      attackFrame = frame;
    if (enemy.state() == eEnemyState::ReturnToBase && homeFrame < 0)
      homeFrame = frame;
  }

  // Idle, the fight from the hit on, the way home once the chase ran too long, idle at home.
  std::vector<eEnemyState> states;
  for (const Sample& sample : trace)
    states.push_back(sample.state);
  EXPECT_EQ(states, (std::vector<eEnemyState>{eEnemyState::Idle, eEnemyState::Attack, eEnemyState::ReturnToBase,
                                              eEnemyState::Idle}));
  EXPECT_EQ(enemy.recorder->targets(),
            (std::vector<eEnemyState>{eEnemyState::Attack, eEnemyState::ReturnToBase, eEnemyState::Idle}));
  EXPECT_EQ(attackFrame, 30);
  // The chase limit is three seconds after the player started to run.
  EXPECT_GT(homeFrame, 230);
  EXPECT_LT(homeFrame, 240);

  // The enemy struck while the player stood, never closer together than the shortest
  // strike interval, and not at all once it turned home.
  ASSERT_GE(m_StrikeFrames.size(), 4u);
  for (size_t i = 1; i < m_StrikeFrames.size(); ++i)
    EXPECT_GE(m_StrikeFrames[i] - m_StrikeFrames[i - 1], 10) << i;
  EXPECT_GT(m_StrikeFrames.front(), attackFrame);
  EXPECT_LT(m_StrikeFrames.back(), homeFrame);

  // Home again, with no target.
  EXPECT_LT(glm::length(enemy.get()->getWorldPosition() - enemy.data().m_HomePosition), 50.0f);
  EXPECT_FALSE(enemy.data().hasLiveTarget());
}
} // namespace VTBaseEnemyTest
