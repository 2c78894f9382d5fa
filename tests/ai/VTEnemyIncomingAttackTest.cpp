// The player's swing in a level warns the enemies within its reach of the incoming attack: the
// engine's skill run sends the warning of the swing's message entry and the frame's delivery
// hands it on, with no test sending it. The enemy base in its attack state, the hunter, the
// security agile enemy and the boss each start the dodge their selector maps for the way their
// locomotion takes them in that frame, and the dodge's root motion carries them away; an enemy
// beyond the reach goes on as it was. A slam's area hit strikes the enemies it reaches, which
// take the player as their target.

#include "VTEnemyFamilyWorld.h"
#include "VTEvadeSkills.h"

#include "VTBaseBossAIBehavior.h"
#include "VTEnemyAIBehaviorAggressive.h"
#include "VTEnemyAIBehaviorHunter.h"
#include "VTEnemyAIBehaviorSecurityAgile.h"

#include "TesselCoreLevel.h"
#include "TesselCoreModelComponent.h"
#include "TesselCorePhysicsSimulationComponent.h"
#include "TesselCoreSkeletalAnimationComponent.h"

#include <glm/gtc/quaternion.hpp>

#include <memory>

namespace VTAITest
{
namespace
{
using Vantrel::eEnemyState;
namespace Flags = Vantrel::SkillBasedFlags;

constexpr float kSwingFrame = 1.0f / 30.0f;
constexpr uint32_t kIncomingAttackType = 0x40u;

Skill::MessageEntry swingEntry(uint32_t p_Type, float p_Reach)
{
  Skill::MessageEntry entry;
  entry.messageType = p_Type;
  entry.messageFlags = p_Type;
  entry.reach = p_Reach;
  return entry;
}

class AiLevelIncomingAttack : public ::testing::Test
{
protected:
  AiLevelIncomingAttack()
  {
    // The dodges are the enemies' own; the player keeps no selector.
    player.actor().m_SkillSelector = nullptr;
    swing.m_MessageEntries = {swingEntry(kIncomingAttackType, 400.0f)};
    slam.m_MessageTimes = {0.2f};
    slam.m_MessageEntries = {swingEntry(0x80u, 300.0f)};
  }
  ~AiLevelIncomingAttack() override
  {
    for (const Combatant* enemy : enemies)
    {
      enemy->actor().m_SkillSelector = nullptr;
      AIWorld::ai(*enemy).stopBehavior();
    }
    SkillManager::getInstance()->clear();
  }

  // An enemy in front of the player facing it, fighting it.
  // A boss carries its model's skeleton, an animation component and a physics simulation.
  Combatant& addEnemy(const char* p_Name, const glm::vec3& p_Position, Tessel::Core::AIBehavior& p_Behavior,
                      bool p_Boss = false)
  {
    owned.push_back(std::make_unique<Combatant>(world.makeAIActor(p_Name, p_Position)));
    Combatant& enemy = *owned.back();
    if (p_Boss)
    {
      enemy.object->addComponent(Ptr<GameObjectComponent>(new ModelComponent()));
      enemy.object->addComponent(Ptr<GameObjectComponent>(new SkeletalAnimationComponent()));
      enemy.object->addComponent(Ptr<GameObjectComponent>(new PhysicsSimulationComponent()));
    }
    enemy.object->setWorldOrientation(glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f)));
    enemy.stats().setHealth(1.0f);
    AIWorld::ai(enemy).startBehavior(&p_Behavior);
    auto* data = dynamic_cast<Vantrel::SkillBasedAIBehaviorData*>(AIWorld::ai(enemy).getAIBehaviorData());
    Ptr<AIBehaviorDataDesc> desc = p_Behavior.createAIBehaviorDataDesc();
    data->initFromDescription(*desc);
    enemy.actor().m_SkillSelector = &dodges.m_Selector;
    enemies.push_back(&enemy);
    return enemy;
  }
  // The engine's frame: the enemies think, then the level's actors run their skills, hear the
  // messages posted and move.
  void frames(uint32_t p_Count)
  {
    for (uint32_t i = 0u; i < p_Count; ++i)
    {
      for (const Combatant* enemy : enemies)
        EnemyFamilyWorld::frames(*enemy, 1u, kSwingFrame);
      LevelManager::getInstance()->getMainLevel()->updateActors(kSwingFrame);
    }
  }

  // The behaviours outlive the test body: the fixture stops the enemies' AI last.
  template <typename Behavior>
  Behavior& own()
  {
    behaviors.push_back(std::make_unique<Behavior>(nullptr));
    return static_cast<Behavior&>(*behaviors.back());
  }

  std::vector<std::unique_ptr<Tessel::Core::AIBehavior>> behaviors;
  EnemyFamilyWorld world;
  Combatant player = world.makeTarget(glm::vec3(0.0f));
  // Every enemy's selector maps the four hints to the four dodges.
  EvadeSkills dodges{world, player.actor(),
                     {EvadeHint::Forward, EvadeHint::Backward, EvadeHint::PositiveX, EvadeHint::NegativeX}};
  Skill swing{Name32("player_swing")};
  Skill slam{Name32("player_slam")};
  std::vector<std::unique_ptr<Combatant>> owned;
  std::vector<const Combatant*> enemies;
};

TEST_F(AiLevelIncomingAttack, TheEnemiesWithinTheSwingsReachDodgeIt)
{
  Skill& dodgeBack = *SkillManager::getInstance()->getSkillByName(evadeSkillName(EvadeHint::Backward));
  dodgeBack.m_Duration = 0.5f;
  dodgeBack.m_RootMotion = glm::vec3(0.0f, 0.0f, -150.0f);

  auto& baseBehavior = own<Vantrel::EnemyAIBehaviorAggressive>();
  baseBehavior.setBehaviorFlags(baseBehavior.getBehaviorFlags() | Flags::kCanParryAndRiposte);
  auto& hunterBehavior = own<Vantrel::EnemyAIBehaviorHunter>();
  auto& securityBehavior = own<Vantrel::EnemyAIBehaviorSecurityAgile>();
  securityBehavior.setBehaviorFlags(securityBehavior.getBehaviorFlags() | Flags::kCanParryAndRiposte);
  auto& bossBehavior = own<Vantrel::BaseBossAIBehavior>();
  bossBehavior.setBehaviorFlags(bossBehavior.getBehaviorFlags() | Flags::kCanParryAndRiposte);

  Combatant& base = addEnemy("base", glm::vec3(-200.0f, 0.0f, 250.0f), baseBehavior);
  Combatant& hunter = addEnemy("hunter", glm::vec3(-70.0f, 0.0f, 250.0f), hunterBehavior);
  Combatant& security = addEnemy("security", glm::vec3(70.0f, 0.0f, 250.0f), securityBehavior);
  Combatant& boss = addEnemy("boss", glm::vec3(200.0f, 0.0f, 250.0f), bossBehavior, true);
  Combatant& farHunter = addEnemy("far_hunter", glm::vec3(0.0f, 0.0f, 1200.0f), hunterBehavior);
  for (const Combatant* enemy : enemies)
  {
    auto& data = *dynamic_cast<Vantrel::SkillBasedAIBehaviorData*>(AIWorld::ai(*enemy).getAIBehaviorData());
    data.setTarget(player.get(), true);
    // A full meter: the chance of a dodge is certain.
    data.EvadeCurrentProbability = 1.0f;
    enemy->actor().setActorState(1u, Name32::Blank, Name32::Blank);
  }
  EnemyFamilyWorld::dataOf<Vantrel::BaseEnemyAIBehaviorData>(base).setState(eEnemyState::Attack);
  auto& bossData = EnemyFamilyWorld::dataOf<Vantrel::BaseBossAIBehaviorData>(boss);
  bossData.setBossDataFlags(0u);
  bossData.setDefensiveSkillProbabilityBase(1.0f);

  std::vector<glm::vec3> before;
  for (const Combatant* enemy : enemies)
  {
    // Away from the player: backward for an enemy facing it.
    enemy->actor()._setDesiredMoveDirectionWorldSpace(glm::vec3(0.0f, 0.0f, 1.0f));
    enemy->actor().setDesiredSpeed(250.0f);
    before.push_back(enemy->object->getWorldPosition());
  }

  player.actor().activateSkill(&swing, false, Name32(), 0u, Name32(), 1.0f, 1.0f, nullptr);
  LevelManager::getInstance()->getMainLevel()->updateActors(kSwingFrame);
  for (const Combatant* enemy : {&base, &hunter, &security, &boss})
  {
    SCOPED_TRACE(enemy->get()->getName().c_str());
    EXPECT_EQ(startedSkills(enemy->actor()), std::vector<Name32>{dodgeBack.getName()});
    EXPECT_EQ(dynamic_cast<Vantrel::SkillBasedAIBehaviorData*>(AIWorld::ai(*enemy).getAIBehaviorData())->EvadeCurrentProbability,
              0.0f);
  }
  EXPECT_TRUE(startedSkills(farHunter.actor()).empty()) << "beyond the swing's reach";

  // Where each dodger stands once its dodge has ended (the far hunter after as many frames).
  std::vector<glm::vec3> after(enemies.size(), glm::vec3(0.0f));
  std::vector<bool> ended(enemies.size(), false);
  for (uint32_t frame = 0u; frame < 20u; ++frame)
  {
    frames(1u);
    for (size_t i = 0u; i < enemies.size(); ++i)
    {
      if (!ended[i] && enemies[i]->actor().getCurrentSkillInstance() == nullptr)
      {
        ended[i] = true;
        after[i] = enemies[i]->object->getWorldPosition();
      }
    }
  }
  for (size_t i = 0u; i < enemies.size(); ++i)
  {
    SCOPED_TRACE(enemies[i]->get()->getName().c_str());
    EXPECT_TRUE(ended[i]);
    const glm::vec3 moved = after[i] - before[i];
    if (enemies[i] == &farHunter)
    {
      EXPECT_NEAR(glm::length(moved), 0.0f, 1e-6f);
      continue;
    }
    // Away from the player, no further than the dodge's root motion (a behaviour that turns
    // to its target or cuts the dodge short bends or shortens it).
    EXPECT_GT(moved.z, 100.0f) << moved.x << " " << moved.y << " " << moved.z;
    EXPECT_LE(glm::length(moved), 150.0f + 1e-2f);
  }
}

TEST_F(AiLevelIncomingAttack, ASlamStrikesTheEnemiesItReaches)
{
  auto& behavior = own<Vantrel::EnemyAIBehaviorAggressive>();
  Combatant& nearEnemy = addEnemy("near", glm::vec3(0.0f, 0.0f, 250.0f), behavior);
  Combatant& farEnemy = addEnemy("far", glm::vec3(0.0f, 0.0f, 600.0f), behavior);
  SkillInstance* instance = player.actor().activateSkill(&slam, false, Name32(), 0u, Name32(), 1.0f, 1.0f, nullptr);
  frames(3u);
  EXPECT_EQ(EnemyFamilyWorld::dataOf<Vantrel::BaseEnemyAIBehaviorData>(nearEnemy).getTargetGameObject(), nullptr)
      << "not before the slam's time";
  frames(5u);
  EXPECT_EQ(EnemyFamilyWorld::dataOf<Vantrel::BaseEnemyAIBehaviorData>(nearEnemy).getTargetGameObject(), player.get());
  EXPECT_EQ(nearEnemy.actor().m_SkillLastAffectedBy, instance);
  EXPECT_EQ(EnemyFamilyWorld::dataOf<Vantrel::BaseEnemyAIBehaviorData>(farEnemy).getTargetGameObject(), nullptr);
  EXPECT_EQ(farEnemy.actor().m_SkillLastAffectedBy, nullptr);
}
} // namespace
} // namespace VTAITest
