// The animation side of the enemy: the move-animation group that decides between backing
// off and running home, and what every state change switches (the second body's stance, the
// in-combat byte and the destruction message).

#include "TesselCoreCharacterControllerComponent.h"
#include "VTBaseEnemyTestWorld.h"

namespace VTBaseEnemyTest
{
namespace
{
// Repeats are kept and order is preserved: the test groups below rely on both, since one lists a
// side move six times and the checks depend on which slot a name stands in.
std::vector<Name32> names(std::initializer_list<const char*> p_Names)
{
  std::vector<Name32> result;
  for (const char* name : p_Names)
    result.push_back(Name32(name));
  return result;
}

// The moves go round the body from forward in steps of an eighth of a turn, so index 0 is forward
// and index 4 is straight back.
const std::vector<Name32> kEightWay =
    names({"move_f", "move_fr", "move_r", "move_br", "move_b", "move_bl", "move_l", "move_fl"});

// The object takes the component through a Ptr, so the returned reference is good only as long as
// the object keeps that component.
SkeletalAnimationComponent& addAnimatedSkeleton(GameObject& p_Object)
{
  auto* skeleton = new SkeletalAnimationComponent();
  p_Object.addComponent(Ptr<GameObjectComponent>(skeleton));
  return *skeleton;
}
} // namespace

// Two separate rules are pinned down. Eight-way needs at least eight distinct names: nine entries
// with "a" twice still pass, while the repeated side move leaves three and fails. Reverse needs
// the entry at index 4 to differ from the one at index 0, in a group that is long enough: seven
// moves fail although "e" differs from "a".
TEST_F(EnemyWorld, MoveGroupDecidesTheEightWayAndReverseChecks)
{
  const struct
  {
    const char* name;
    bool selector;
    std::vector<Name32> group;
    bool eightWay;
    bool reverse;
  } cases[] = {
      {"eight distinct moves", true, kEightWay, true, true},
      {"a repeated side move", true,
       names({"move_f", "move_s", "move_s", "move_s", "move_b", "move_s", "move_s", "move_s"}), false, true},
      {"forward used backwards", true,
       names({"move_f", "move_fr", "move_r", "move_br", "move_f", "move_bl", "move_l", "move_fl"}), false, false},
      {"seven moves", true, names({"a", "b", "c", "d", "e", "f", "g"}), false, false},
      {"nine moves, eight distinct", true, names({"a", "a", "b", "c", "d", "e", "f", "g", "h"}), true, true},
      {"no selector: the group named none", false, kEightWay, true, true},
  };
  for (const auto& test : cases)
  {
    SCOPED_TRACE(test.name);
    Enemy& enemy = spawnEnemy(test.name, glm::vec3(0.0f));
    SkeletalAnimationComponent& skeleton = addAnimatedSkeleton(*enemy.get());
    skeleton.m_AnimationSelectorActionHint = Name32("combat");
    skeleton.m_HasAnimationSelector = test.selector;
    // With the hint "combat", a request for "move" resolves to "move_combat", which is the name
    // the group gets in the next line when there is a selector.
    skeleton.m_Selections.push_back({Name32("move"), Name32("combat"), Name32("move_combat")});
    skeleton.m_AnimationGroups.push_back({Name32(test.selector ? "move_combat" : "none"), test.group});
    EXPECT_EQ(behavior().hasEightWayMoveAnimations(&enemy.ai(), &enemy.data()), test.eightWay);
    EXPECT_EQ(behavior().hasDistinctReverseMoveAnimation(&enemy.ai(), &enemy.data()), test.reverse);
    // Under another hint the selector offers no group.
    skeleton.m_AnimationSelectorActionHint = Name32("none");
    // The case without a selector finds its group under "none" and so is left out here.
    if (test.selector)
    {
      EXPECT_FALSE(behavior().hasEightWayMoveAnimations(&enemy.ai(), &enemy.data()));
    }
  }
}

// The same return order gives two outcomes: with a backward move the enemy walks and keeps facing
// its target, with a single forward move it turns, runs and drops the target.
TEST_F(EnemyWorld, EnemyWithEightWayMovesBacksOffHomeFacingItsTarget)
{
  for (const bool eightWay : {true, false})
  {
    SCOPED_TRACE(eightWay ? "eight-way" : "forward only");
    Enemy& enemy = spawnEnemy(eightWay ? "eight" : "forward", glm::vec3(0.0f));
    settle(enemy);
    SkeletalAnimationComponent& skeleton = addAnimatedSkeleton(*enemy.get());
    skeleton.m_AnimationGroups.push_back({Name32("none"), eightWay ? kEightWay : names({"move_f"})});
    // The move comes after settling at the origin, so there is a way home to cover when the return
    // starts.
    enemy.get()->setWorldPosition(glm::vec3(0.0f, 0.0f, 1500.0f));
    hitBy(enemy, player.get());
    ASSERT_TRUE(behavior().onReturnToBase(&enemy.ai(), &enemy.data(), false, false));
    ActorControllerComponent::MovementInstanceController* movement = enemy.actor().getMovementInstanceController();
    ASSERT_NE(movement, nullptr);
    EXPECT_EQ(movement->m_FacingTarget, eightWay);
    EXPECT_EQ(enemy.actor().m_PathFollowing.run, !eightWay);
    EXPECT_EQ(enemy.data().hasLiveTarget(), eightWay) << "a run home lets go of the target";
  }
}

// The steps run in order on one enemy, and each must differ from the state before it, because a
// change to the current state returns false. Attack appears twice so that both ReturnToBase and
// Idle are entered from it, and so that the radius is seen to go from 80 to -1 and back. The
// in-combat byte does not follow the stance: ReturnToBase and Relaxed play the idle animation with
// the byte at 1.
TEST_F(EnemyWorld, StateChangeSwitchesStanceCombatByteAndDestructionMessage)
{
  Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
  settle(enemy);
  auto* body = new CharacterControllerComponent();
  enemy.object->addComponent(Ptr<GameObjectComponent>(body));
  Ptr<GameObject> rider(new GameObject(Name32("rider")));
  SkeletalAnimationComponent& riderSkeleton = addAnimatedSkeleton(*rider);
  enemy.actor().m_SecondaryGameObject = rider.get();
  const Name32 combat(0x06B0B5D4u);
  const Name32 idle(0x46F5C7B4u);
  const struct
  {
    eEnemyState to;
    Name32 riderAnimation;
    uint8_t inCombat;
    float destructionRadius;
  } steps[] = {
      {eEnemyState::Attack, combat, 1u, 80.0f},
      {eEnemyState::ReturnToBase, idle, 1u, -1.0f},
      {eEnemyState::Attack, combat, 1u, 80.0f},
      {eEnemyState::Idle, idle, 0u, -1.0f},
      {eEnemyState::Relaxed, idle, 1u, -1.0f},
      {eEnemyState::Dead, idle, 0u, -1.0f},
  };
  for (const auto& test : steps)
  {
    SCOPED_TRACE(static_cast<int>(test.to));
    // Counting first shows that a change issues exactly one request, even when the animation is
    // the same as before, as from Idle to Relaxed.
    const size_t before = riderSkeleton.getAnimationSystem().getRequests().size();
    EXPECT_TRUE(behavior().changeState(&enemy.data(), test.to, &enemy.ai()));
    const auto& requests = riderSkeleton.getAnimationSystem().getRequests();
    ASSERT_EQ(requests.size(), before + 1u);
    EXPECT_EQ(requests.back().animation, test.riderAnimation);
    EXPECT_EQ(body->m_InCombat, test.inCombat);
    EXPECT_EQ(enemy.data().m_DestructionMessageRadius, test.destructionRadius);
  }
  // Asking for the current state switches nothing.
  const size_t before = riderSkeleton.getAnimationSystem().getRequests().size();
  EXPECT_FALSE(behavior().changeState(&enemy.data(), eEnemyState::Dead, &enemy.ai()));
  EXPECT_EQ(riderSkeleton.getAnimationSystem().getRequests().size(), before);
  // The rider is a local of this test while the enemy belongs to the world, so the link is cut
  // before the rider goes.
  enemy.actor().m_SecondaryGameObject = nullptr;
}

TEST_F(EnemyWorld, DetachedEnemyHasNoDestructionMessage)
{
  Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
  hitBy(enemy, player.get());
  // The hit has to raise the radius first, otherwise the -1 below could simply be the value from
  // before the fight.
  ASSERT_EQ(enemy.data().m_DestructionMessageRadius, 80.0f);
  // The pointer is taken before the deinit, so the check reads the same data without asking the
  // detached component for it.
  auto* data = &enemy.data();
  behavior().deinit(&enemy.ai(), data, false);
  EXPECT_EQ(data->m_DestructionMessageRadius, -1.0f);
}
} // namespace VTBaseEnemyTest
