// The combat prototype: its guard decisions in the attack state, the weak-point layout that
// follows its guard parts, blocks and side reactions of hits on its guard parts, guard
// changes after hits, and the counter lock that runs out.

#include "VTEnemyFamilyWorld.h"

#include "TesselCoreModelComponent.h"
#include "VTEnemyAIBehaviorCombatPrototype.h"

namespace VTAITest
{
namespace
{
using Vantrel::EnemyAIBehaviorCombatPrototype;
using Vantrel::EnemyAIBehaviorDataCombatPrototype;

// This fixture starts without guard parts. Tests that only look at guard modes and timers run as
// it is, and the test of hits on a guard part adds the parts through addGuardParts.
class EnemyCombatPrototype : public ::testing::Test
{
protected:
  EnemyCombatPrototype()
  {
    actor.object->addComponent(Ptr<GameObjectComponent>(new SkeletalAnimationComponent()));
    EnemyFamilyWorld::startEnemy(actor, behavior);
    data().setTarget(player.get(), true);
  }
  // Stopping comes first because behavior is declared last and so is the first member to be
  // destroyed.
  ~EnemyCombatPrototype() override { AIWorld::ai(actor).stopBehavior(); }

  EnemyAIBehaviorDataCombatPrototype& data()
  {
    return EnemyFamilyWorld::dataOf<EnemyAIBehaviorDataCombatPrototype>(actor);
  }
  // Two guard parts: bones in the model's skeleton and child objects with gear pieces.
  void addGuardParts(float p_LeftHeight, float p_RightHeight)
  {
    // The parts are needed twice. The bones give the heights, with y as the height, and the child
    // objects of the same names carry the gear pieces with durability and weak-point slot.
    actor.object->addComponent(Ptr<GameObjectComponent>(new ModelComponent()));
    Skeleton* skeleton = actor.object->findComponent<ModelComponent>()->getSkeleton();
    skeleton->addBone(EnemyAIBehaviorCombatPrototype::kLeftGuardPartName, glm::vec3(50.0f, p_LeftHeight, 0.0f));
    skeleton->addBone(EnemyAIBehaviorCombatPrototype::kRightGuardPartName, glm::vec3(-50.0f, p_RightHeight, 0.0f));
    for (const Name32 name : {EnemyAIBehaviorCombatPrototype::kLeftGuardPartName, EnemyAIBehaviorCombatPrototype::kRightGuardPartName})
    {
      Ptr<GameObject> part(new GameObject(name));
      part->addComponent(Ptr<GameObjectComponent>(new CombatGearPieceComponent()));
      actor.object->addChild(part);
    }
  }
  CombatGearPieceComponent& piece(Name32 p_Name)
  {
    return *actor.object->getChildByName(p_Name)->findComponent<CombatGearPieceComponent>();
  }

  EnemyFamilyWorld world;
  Combatant player = world.makeTarget(glm::vec3(0.0f, 0.0f, 200.0f));
  Combatant actor = world.makeAIActor("prototype");
  EnemyAIBehaviorCombatPrototype behavior{nullptr};
};
} // namespace

TEST_F(EnemyCombatPrototype, NeverGuardingKeepsNoDecisionDue)
{
  behavior.setBlockChance(0.0f);
  // Both fields start away from the values expected later, so the checks show that the call wrote
  // them: 3 becomes 0, and the timer jumps from 0 to the full raise time in one step of 0.1 s.
  data().m_NextBlockModeTime = 3.0f;
  data().m_GuardRaiseTimer = 0.0f;
  behavior.handleStateAttack(&AIWorld::ai(actor), &data(), 0.1f, false);
  EXPECT_EQ(data().m_NextBlockModeTime, 0.0f);
  EXPECT_FLOAT_EQ(data().m_GuardRaiseTimer, behavior.getBlockRaiseTime());
  EXPECT_EQ(data().m_BlockMode, 0u);
}

TEST_F(EnemyCombatPrototype, AlwaysGuardingPicksAGuardAndTheNextDecisionTime)
{
  // Chances of 1 make both choices certain, so the result must be mode 2, the horizontal guard,
  // along with its action hint. The next decision time is only checked against its range of 4 to
  // 8.
  behavior.setBlockChance(1.0f);
  behavior.setHorizontalBlockChance(1.0f);
  behavior.setHorizontalBlockActionHint(Name32("guard_side"));
  behavior.handleStateAttack(&AIWorld::ai(actor), &data(), 0.1f, false);
  EXPECT_EQ(data().m_BlockMode, 2u);
  EXPECT_EQ(actor.object->findComponent<SkeletalAnimationComponent>()->getAnimationSelectorActionHint(), Name32("guard_side"));
  EXPECT_GE(data().m_NextBlockModeTime, 4.0f);
  EXPECT_LE(data().m_NextBlockModeTime, 8.0f);
  // A guard that has just changed has to be raised again before it blocks.
  EXPECT_EQ(data().m_GuardRaiseTimer, 0.0f);
}

// The parts count as apart only when their heights differ by more than 100. Heights of 200 and 100
// differ by exactly 100 and stay together, while 250 and 100 differ by 150, and then the higher
// left part gets slot 1 and the right one keeps 0.
TEST_F(EnemyCombatPrototype, WeakPointsFollowTheGuardPartsApartInHeight)
{
  const struct
  {
    const char* name;
    float left;
    float right;
    bool apart;
    uint8_t leftSlot;
    uint8_t rightSlot;
  } cases[] = {{"level", 100.0f, 100.0f, false, 0u, 0u},
               {"exactly 100 apart", 200.0f, 100.0f, false, 0u, 0u},
               {"far apart", 250.0f, 100.0f, true, 1u, 0u}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Each case needs a skeleton of its own, so it builds a second actor and behaviour next to the
    // fixture's. Because own is destroyed before other, the behaviour is stopped at the end of
    // each case.
    Combatant other = world.makeAIActor("prototype_b");
    EnemyAIBehaviorCombatPrototype own(nullptr);
    EnemyFamilyWorld::startEnemy(other, own);
    other.object->addComponent(Ptr<GameObjectComponent>(new ModelComponent()));
    Skeleton* skeleton = other.object->findComponent<ModelComponent>()->getSkeleton();
    skeleton->addBone(EnemyAIBehaviorCombatPrototype::kLeftGuardPartName, glm::vec3(50.0f, c.left, 0.0f));
    skeleton->addBone(EnemyAIBehaviorCombatPrototype::kRightGuardPartName, glm::vec3(-50.0f, c.right, 0.0f));
    for (const Name32 name : {EnemyAIBehaviorCombatPrototype::kLeftGuardPartName, EnemyAIBehaviorCombatPrototype::kRightGuardPartName})
    {
      Ptr<GameObject> part(new GameObject(name));
      part->addComponent(Ptr<GameObjectComponent>(new CombatGearPieceComponent()));
      other.object->addChild(part);
    }
    // The layout is read after six frames, 0.6 s in all, and not after the first, so the test
    // doesn't demand that the check runs on every frame.
    EnemyFamilyWorld::frames(other, 6u, 0.1f);
    auto& otherData = EnemyFamilyWorld::dataOf<EnemyAIBehaviorDataCombatPrototype>(other);
    EXPECT_EQ(otherData.m_PartsApart, c.apart);
    auto slot = [&](Name32 p_Name) {
      return other.object->getChildByName(p_Name)->findComponent<CombatGearPieceComponent>()->getWeakpointSlot();
    };
    EXPECT_EQ(slot(EnemyAIBehaviorCombatPrototype::kLeftGuardPartName), c.leftSlot);
    EXPECT_EQ(slot(EnemyAIBehaviorCombatPrototype::kRightGuardPartName), c.rightSlot);
    AIWorld::ai(other).stopBehavior();
  }
}

// A prototype without its guard-part bones skips the layout check and says so once.
TEST_F(EnemyCombatPrototype, MissingGuardPartBonesAreReportedOnce)
{
  std::vector<std::string> lines;
  Log::Listener previous = LogManager::getDefaultLog()->setListener(
      [&lines](const LogEntry& p_Entry) { lines.push_back(std::string(p_Entry.text.c_str())); });
  actor.object->addComponent(Ptr<GameObjectComponent>(new ModelComponent()));
  // The skeleton gets one unrelated bone, so it is not empty and only the guard-part bones are
  // missing.
  actor.object->findComponent<ModelComponent>()->getSkeleton()->addBone(Name32("spine"), glm::vec3(0.0f));
  // Twenty frames cover 2 s, long enough for a repeated report to show up as a second line.
  EnemyFamilyWorld::frames(actor, 20u, 0.1f);
  LogManager::getDefaultLog()->setListener(previous);
  size_t reports = 0u;
  for (const std::string& line : lines)
    reports += line.find("has no guard part") != std::string::npos ? 1u : 0u;
  EXPECT_EQ(reports, 1u);
  EXPECT_FALSE(data().m_PartsApart);
}

// The same swing hits the right part twice. Plain, it is blocked with 0x48 and costs the part
// nothing; charged, both bits stay clear and the part loses 0.05 durability. The actor loses no
// health either way.
TEST_F(EnemyCombatPrototype, GuardedSwingOnAGuardPartIsBlockedOrWearsThePart)
{
  addGuardParts(100.0f, 100.0f);
  data().m_BlockMode = 2u;
  data().m_GuardRaiseTimer = behavior.getBlockRaiseTime();
  GameObject* rightPart = actor.object->getChildByName(EnemyAIBehaviorCombatPrototype::kRightGuardPartName);
  for (const bool charged : {false, true})
  {
    SCOPED_TRACE(charged ? "charged" : "plain");
    // The counter and the chance are reset so that no hit here changes the guard. Both passes then
    // meet the horizontal guard that was set before the loop.
    data().m_HitsSinceGuardChange = 0u;
    behavior.setSwitchChanceFirstHit(0.0f);
    // Durability is read again at the start of each pass, so the expected loss is that of a single
    // hit.
    const float durability = piece(EnemyAIBehaviorCombatPrototype::kRightGuardPartName).getDurability();
    VTCombatTest::Hit hit(player.get());
    hit.instance.m_ChargedAttack = charged;
    hit.message.m_Direction = glm::vec3(1.0f, 0.1f, 0.0f);
    GameMessageHitEntry entry;
    entry.hitBones[0].object = rightPart;
    entry.hitBoneCount = 1u;
    behavior.handleHitMessage(&actor.actor(), player.get(), &hit.message, &entry, &hit.instance, hit.reaction);
    EXPECT_EQ(hit.reaction.healthChange, 0);
    EXPECT_EQ(hit.reaction.flags & 0x48u, charged ? 0u : 0x48u);
    EXPECT_NEAR(piece(EnemyAIBehaviorCombatPrototype::kRightGuardPartName).getDurability(),
                durability - (charged ? 0.05f : 0.0f), 1e-5f);
  }
}

// The hits carry no entry and so touch no guard part, which means that each one counts. With the
// first two chances at 0 the guard stays vertical for two hits; the third turns it from 1 to 2
// whatever the chances are, and sets the counter back to 0.
TEST_F(EnemyCombatPrototype, ThirdCountedHitAlwaysChangesTheGuard)
{
  data().m_BlockMode = 1u;
  behavior.setSwitchChanceFirstHit(0.0f);
  behavior.setSwitchChanceSecondHit(0.0f);
  for (int hitIndex = 1; hitIndex <= 3; ++hitIndex)
  {
    VTCombatTest::Hit hit(player.get());
    behavior.handleHitMessage(&actor.actor(), player.get(), &hit.message, nullptr, &hit.instance, hit.reaction);
    if (hitIndex < 3)
    {
      EXPECT_EQ(data().m_HitsSinceGuardChange, hitIndex);
      EXPECT_EQ(data().m_BlockMode, 1u);
    }
  }
  EXPECT_EQ(data().m_BlockMode, 2u);
  EXPECT_EQ(data().m_HitsSinceGuardChange, 0u);
  // A guard changed by hits blocks at once.
  EXPECT_FLOAT_EQ(data().m_GuardRaiseTimer, behavior.getBlockRaiseTime());
}

TEST_F(EnemyCombatPrototype, CounterLockRunsOutWithFrameTime)
{
  data().m_CounterLock = 6.0f;
  EnemyFamilyWorld::frames(actor, 30u, 0.1f);
  // Thirty frames of 0.1 s take 3 off the lock of 6. The tolerance allows for rounding in the
  // repeated subtraction.
  EXPECT_NEAR(data().m_CounterLock, 3.0f, 1e-3f);
  // Thirty more frames would end at about 0, where rounding could leave a tiny remainder. The
  // extra frame takes the lock clearly past zero, and only its sign is checked.
  EnemyFamilyWorld::frames(actor, 31u, 0.1f);
  EXPECT_LE(data().m_CounterLock, 0.0f);
}
} // namespace VTAITest
