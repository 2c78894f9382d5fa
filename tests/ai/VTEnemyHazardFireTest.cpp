// The fire hazard: hits on its fire wear the fire's points, the fire going out takes away
// the lock-on, releases the player's lock when the player looks at it, stops its skills and
// starts its extinguish skill; hits that cannot reach the fire count for nothing.

#include "VTEnemyFamilyWorld.h"

#include "VTEnemyAIBehaviorHazardFire.h"

namespace VTAITest
{
namespace
{
using Vantrel::EnemyAIBehaviorDataHazardFire;
using Vantrel::EnemyAIBehaviorHazardFire;

const Name32 kFireItem("burning_barrel");
const Name32 kExtinguish("smother_flames");

struct FireOutCount
{
  uint32_t count = 0u;
  bool onEvent(EventArgs&)
  {
    ++count;
    return false;
  }
};

class EnemyHazardFire : public ::testing::Test
{
protected:
  EnemyHazardFire()
  {
    behavior.setFireItemType(kFireItem);
    behavior.setExtinguishSkill(kExtinguish);
    SkillManager::getInstance()->addSkill(&extinguish);
    Ptr<GameObject> carrier(new GameObject(EnemyAIBehaviorHazardFire::kFireCarrierName));
    carrier->addComponent(Ptr<GameObjectComponent>(new CombatGearPieceComponent()));
    carrier->findComponent<CombatGearPieceComponent>()->setItemTypeName(kFireItem);
    actor.object->addChild(carrier);
    EnemyFamilyWorld::startEnemy(actor, behavior);
    data().setTarget(player.get(), true);
    world.armWithSword(player, 20);
    actor.object->connect(EnemyAIBehaviorHazardFire::kFireOutEvent, EventHandler::bind<&FireOutCount::onEvent>(&fireOut));
  }
  ~EnemyHazardFire() override { AIWorld::ai(actor).stopBehavior(); }

  EnemyAIBehaviorDataHazardFire& data() { return EnemyFamilyWorld::dataOf<EnemyAIBehaviorDataHazardFire>(actor); }

  // One hit of the player (standing behind the hazard unless moved) with the given skill.
  int32_t hit(Name32 p_CooldownAlias = Name32())
  {
    VTCombatTest::Hit strike(player.get());
    strike.skill.m_CooldownAlias = p_CooldownAlias;
    strike.message.m_Direction = glm::vec3(1.0f, 0.0f, 0.0f);
    EXPECT_TRUE(behavior.handleHitMessage(&actor.actor(), player.get(), &strike.message, nullptr, &strike.instance,
                                          strike.reaction));
    return strike.reaction.healthChange;
  }

  EnemyFamilyWorld world;
  Combatant player = world.makeTarget(glm::vec3(0.0f, 0.0f, -200.0f));
  Combatant actor = world.makeAIActor("hazard");
  Skill extinguish{kExtinguish};
  EnemyAIBehaviorHazardFire behavior{nullptr};
  FireOutCount fireOut;
};
} // namespace

TEST_F(EnemyHazardFire, StartsBurningWithoutThePassiveStance)
{
  EXPECT_EQ(data().m_FireHealth, 50);
  EXPECT_EQ(data().m_FireHitFactor, 0.0f);
  EXPECT_EQ(behavior.getTypeID(), 19u);
}

TEST_F(EnemyHazardFire, HitsOnTheFireWearItsPointsDownToZero)
{
  const int32_t change = hit();
  ASSERT_LT(change, 0) << "the hit must do damage for the fire to count it";
  EXPECT_EQ(data().m_FireHealth, 50 + change);
  EXPECT_EQ(data().m_FireHitFactor, 1.0f);
  EXPECT_TRUE(actor.stats().getLockable());

  // The going-out hit leaves 0, not below.
  data().m_FireHealth = 1;
  hit();
  EXPECT_EQ(data().m_FireHealth, 0);
  EXPECT_FALSE(actor.stats().getLockable());
  ASSERT_FALSE(actor.actor().getSkillActivations().empty());
  EXPECT_EQ(actor.actor().getSkillActivations().back().skill, &extinguish);
  EXPECT_TRUE(actor.actor().getSkillActivations().back().interrupt);
}

// Hits that cannot reach the fire leave its points and mark the latest hit as not on it.
TEST_F(EnemyHazardFire, HitsThatMissTheFireCountForNothing)
{
  const struct
  {
    const char* name;
    glm::vec3 playerPosition;
    Name32 alias;
    Name32 itemType; // the fire's item type in the behaviour
    Name32 pieceType;
  } cases[] = {{"from the front", glm::vec3(0.0f, 0.0f, 200.0f), Name32(), kFireItem, kFireItem},
               {"a backstab", glm::vec3(0.0f, 0.0f, -200.0f), Name32(0xAA0F9F49u), kFireItem, kFireItem},
               {"fire switched off", glm::vec3(0.0f, 0.0f, -200.0f), Name32(), Name32(), Name32()},
               {"another item on the upper body", glm::vec3(0.0f, 0.0f, -200.0f), Name32(), kFireItem, Name32("crate")}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    player.object->setWorldPosition(c.playerPosition);
    behavior.setFireItemType(c.itemType);
    actor.object->getChildByName(EnemyAIBehaviorHazardFire::kFireCarrierName)
        ->findComponent<CombatGearPieceComponent>()
        ->setItemTypeName(c.pieceType);
    data().m_FireHealth = 50;
    data().m_FireHitFactor = 1.0f;
    hit(c.alias);
    EXPECT_EQ(data().m_FireHealth, 50);
    EXPECT_EQ(data().m_FireHitFactor, 0.0f);
  }
}

// The player loses the lock only when it looks at the hazard; every going-out hit asks again.
TEST_F(EnemyHazardFire, GoingOutReleasesTheLockOfThePlayerWhoLooksAtIt)
{
  data().m_FireHealth = 0;
  player.actor().m_LookAtTarget = nullptr;
  hit();
  EXPECT_EQ(fireOut.count, 0u);
  player.actor().m_LookAtTarget = actor.get();
  hit();
  hit();
  EXPECT_EQ(fireOut.count, 2u);
  EXPECT_EQ(data().m_FireHealth, 0);
}

TEST_F(EnemyHazardFire, FireHealthComesFromTheDataDescription)
{
  Ptr<AIBehaviorDataDesc> desc = behavior.createAIBehaviorDataDesc();
  auto* fireDesc = dynamic_cast<Vantrel::EnemyAIBehaviorDataHazardFireDesc*>(desc.get());
  ASSERT_NE(fireDesc, nullptr);
  EXPECT_EQ(fireDesc->m_FireHealth, 50);
  fireDesc->m_FireHealth = 80;
  ASSERT_TRUE(data().initFromDescription(*desc));
  EXPECT_EQ(data().m_FireHealth, 80);
  // A new start keeps the fire's points.
  behavior.init(&AIWorld::ai(actor), &data());
  EXPECT_EQ(data().m_FireHealth, 80);
}
} // namespace VTAITest
