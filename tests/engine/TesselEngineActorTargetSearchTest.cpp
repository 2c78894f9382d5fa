// The actor's target searches over the main level: the range along the ground, the cone of the
// search direction, the faction, stats, lockable and sight checks, the weights between angle and
// distance, and a target set on the actor answering first.

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreLevel.h"

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include <string>

using namespace Tessel::Core;
using Tessel::Foundation::Name32;

namespace
{
constexpr float kQuarter = 0.7853982f;

class AiStepsTargetSearch : public ::testing::Test
{
protected:
  AiStepsTargetSearch()
  {
    LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(Name32("search_field"))));
    // The searcher at the origin, facing +z, of faction 1.
    searcher = add("searcher", glm::vec3(0.0f), 1u);
  }
  ~AiStepsTargetSearch() override
  {
    GameObject::ms_LineOfSightTest = nullptr;
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
  }
  GameObject* add(const char* p_Name, const glm::vec3& p_Position, uint32_t p_Faction)
  {
    Ptr<GameObject> object(new GameObject(Name32(p_Name)));
    object->addComponent(Ptr<GameObjectComponent>(new ActorControllerComponent()));
    object->addComponent(Ptr<GameObjectComponent>(new CharacterStatsComponent()));
    object->findComponent<CharacterStatsComponent>()->setHealth(1.0f);
    object->findComponent<CharacterStatsComponent>()->setFaction(p_Faction);
    object->setWorldPosition(p_Position);
    LevelManager::getInstance()->getMainLevel()->addObject(object);
    return object.get();
  }
  ActorControllerComponent& actor() const { return *searcher->findComponent<ActorControllerComponent>(); }
  Name32 found(float p_Range, float p_Angle, uint32_t p_Direction, uint32_t p_Faction = 0u, uint32_t p_Stats = 0u,
               uint32_t p_Sight = 0u, float p_AngleWeight = 1.0f, float p_DistanceWeight = 1.0f) const
  {
    GameObject* target = actor().findClosestTarget(p_Range, p_Angle, p_Direction, p_Faction, p_Stats, false, 8u, p_Sight,
                                                   p_AngleWeight, p_DistanceWeight);
    return target != nullptr ? target->getName() : Name32();
  }

  GameObject* searcher = nullptr;
};

// Who a search finds among a friend ahead, a foe to the side and a foe behind.
TEST_F(AiStepsTargetSearch, FindsTheClosestQualifyingObject)
{
  add("friend_ahead", glm::vec3(0.0f, 0.0f, 300.0f), 1u);
  add("foe_left", glm::vec3(300.0f, 0.0f, 400.0f), 2u);
  add("foe_behind", glm::vec3(0.0f, 50.0f, -200.0f), 2u);
  const struct
  {
    const char* name;
    float range;
    float angle;
    uint32_t direction;
    uint32_t faction;
    float angleWeight;
    float distanceWeight;
    const char* expected;
  } cases[] = {
      {"ahead within the cone", 500.0f, kQuarter, 0u, 0u, 1.0f, 1.0f, "friend_ahead"},
      {"out of range", 250.0f, kQuarter, 0u, 0u, 1.0f, 1.0f, ""},
      {"foes only: the one ahead is a friend", 1000.0f, kQuarter, 0u, 1u, 1.0f, 1.0f, "foe_left"},
      {"a wide cone reaches behind, distance decides", 1000.0f, 3.2f, 0u, 1u, 0.0f, 1.0f, "foe_behind"},
      {"a wide cone, the angle decides", 1000.0f, 3.2f, 0u, 1u, 1.0f, 0.0f, "foe_left"},
      {"height does not count against the range", 210.0f, 3.2f, 0u, 1u, 1.0f, 1.0f, "foe_behind"},
      {"no range finds nothing", 0.0f, 3.2f, 0u, 0u, 1.0f, 1.0f, ""},
  };
  for (const auto& test : cases)
  {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(found(test.range, test.angle, test.direction, test.faction, 0u, 0u, test.angleWeight, test.distanceWeight),
              Name32(test.expected));
  }
}

// The search direction: the actor's facing, its camera's view, its move direction; each falls
// back to the facing.
TEST_F(AiStepsTargetSearch, LooksTheWayItsDirectionSays)
{
  add("ahead", glm::vec3(0.0f, 0.0f, 300.0f), 2u);
  add("right", glm::vec3(-300.0f, 0.0f, 0.0f), 2u);
  Ptr<GameObject> camera(new GameObject(Name32("camera")));
  // A camera looking along -x, the searcher's right.
  camera->setWorldOrientation(glm::angleAxis(-1.5707964f, glm::vec3(0.0f, 1.0f, 0.0f)));
  EXPECT_EQ(found(500.0f, kQuarter, 1u), Name32("ahead")) << "no camera: the facing";
  actor().setReferenceCamera(camera.get());
  EXPECT_EQ(found(500.0f, kQuarter, 1u), Name32("right"));
  EXPECT_EQ(found(500.0f, kQuarter, 2u), Name32("ahead")) << "standing: the facing";
  actor()._setDesiredMoveDirectionWorldSpace(glm::vec3(-1.0f, 0.0f, 0.0f));
  EXPECT_EQ(found(500.0f, kQuarter, 2u), Name32("right"));
  EXPECT_EQ(found(500.0f, kQuarter, 0u), Name32("ahead"));
  searcher->setWorldOrientation(glm::angleAxis(-1.5707964f, glm::vec3(0.0f, 1.0f, 0.0f)));
  EXPECT_EQ(found(500.0f, kQuarter, 0u), Name32("right")) << "the facing turns with the object";
  actor().setReferenceCamera(nullptr);
}

// The dead, the unattackable with a stats check and the unseen with a sight check are passed
// over; a target set on the actor for the direction answers before any search.
TEST_F(AiStepsTargetSearch, PassesOverWhatTheChecksRefuse)
{
  GameObject* near = add("near", glm::vec3(0.0f, 0.0f, 100.0f), 2u);
  add("far", glm::vec3(0.0f, 0.0f, 400.0f), 2u);
  const auto stats = [near]() { return near->findComponent<CharacterStatsComponent>(); };
  EXPECT_EQ(found(500.0f, kQuarter, 0u), Name32("near"));
  stats()->setAttackable(false);
  EXPECT_EQ(found(500.0f, kQuarter, 0u), Name32("near")) << "without a stats check";
  EXPECT_EQ(found(500.0f, kQuarter, 0u, 0u, 1u), Name32("far"));
  stats()->setAttackable(true);
  GameObject::ms_LineOfSightTest = [](const glm::vec3&, const glm::vec3& p_To, GameObject**) { return p_To.z > 200.0f; };
  EXPECT_EQ(found(500.0f, kQuarter, 0u), Name32("near")) << "without a sight check";
  EXPECT_EQ(found(500.0f, kQuarter, 0u, 0u, 0u, 1u), Name32("far"));
  GameObject::ms_LineOfSightTest = nullptr;
  stats()->setHealth(0.0f);
  EXPECT_EQ(found(500.0f, kQuarter, 0u), Name32("far")) << "the dead are no target";

  GameObject* set = add("set", glm::vec3(5000.0f, 0.0f, 0.0f), 1u);
  actor().m_ClosestTargets[2] = set;
  EXPECT_EQ(found(500.0f, kQuarter, 2u), Name32("set"));
  EXPECT_EQ(found(500.0f, kQuarter, 0u), Name32("far")) << "set for another direction";
  actor().m_ClosestTargets[2] = nullptr;
}
// Without a potential target set on it (an actor the level does not give one), the search looks
// along its camera's view for living objects, lockable ones with the lockable flag and seen ones
// with the sight flag; the weights score as the closest target's search does.
TEST_F(AiStepsTargetSearch, APotentialTargetIsSearchedWhenNoneIsSet)
{
  GameObject* ahead = add("ahead", glm::vec3(0.0f, 0.0f, 300.0f), 2u);
  add("aside", glm::vec3(200.0f, 0.0f, 250.0f), 2u);
  add("far_ahead", glm::vec3(0.0f, 0.0f, 700.0f), 2u);
  const auto potential = [this](float p_Range, float p_Angle, bool p_Sight, bool p_Lockable, float p_AngleWeight,
                                float p_DistanceWeight) {
    GameObject* target = actor()._findPotentialTarget(p_Sight, p_Range, p_Angle, 8u, p_Lockable, p_AngleWeight, p_DistanceWeight);
    return target != nullptr ? target->getName() : Name32();
  };
  const struct
  {
    const char* name;
    bool aheadLockable;
    bool sightTest;
    float range;
    float angle;
    float angleWeight;
    float distanceWeight;
    const char* expected;
  } cases[] = {
      {"angle and distance", true, false, 1000.0f, kQuarter, 1.0f, 1.0f, "ahead"},
      {"out of range", true, false, 250.0f, kQuarter, 1.0f, 1.0f, ""},
      {"a narrow cone", true, false, 1000.0f, 0.1f, 1.0f, 1.0f, "ahead"},
      {"not lockable: the nearer one aside before the far one ahead", false, false, 1000.0f, kQuarter, 1.0f, 1.0f, "aside"},
      {"not lockable, only the angle counts", false, false, 1000.0f, kQuarter, 1.0f, 0.0f, "far_ahead"},
      {"unseen", true, true, 1000.0f, kQuarter, 1.0f, 1.0f, "aside"},
  };
  for (const auto& test : cases)
  {
    SCOPED_TRACE(test.name);
    ahead->findComponent<CharacterStatsComponent>()->setLockable(test.aheadLockable);
    GameObject::ms_LineOfSightTest = nullptr;
    if (test.sightTest)
      GameObject::ms_LineOfSightTest = [](const glm::vec3&, const glm::vec3& p_To, GameObject**) { return p_To.x > 100.0f; };
    EXPECT_EQ(potential(test.range, test.angle, test.sightTest, true, test.angleWeight, test.distanceWeight),
              Name32(test.expected));
  }
  GameObject::ms_LineOfSightTest = nullptr;
  ahead->findComponent<CharacterStatsComponent>()->setLockable(false);
  EXPECT_EQ(potential(1000.0f, kQuarter, false, false, 1.0f, 1.0f), Name32("ahead")) << "without the lockable flag";
  ahead->findComponent<CharacterStatsComponent>()->setLockable(true);

  // It looks the way its camera looks (along +x here, to the one aside).
  Ptr<GameObject> camera(new GameObject(Name32("camera")));
  camera->setWorldOrientation(glm::angleAxis(0.7853982f, glm::vec3(0.0f, 1.0f, 0.0f)));
  actor().setReferenceCamera(camera.get());
  EXPECT_EQ(potential(1000.0f, 0.2f, false, true, 1.0f, 1.0f), Name32("aside"));
  actor().setReferenceCamera(nullptr);

  // A potential target set on the actor answers first.
  GameObject* set = add("set", glm::vec3(5000.0f, 0.0f, 0.0f), 1u);
  actor().setPotentialTarget(set);
  EXPECT_EQ(potential(1000.0f, kQuarter, false, true, 1.0f, 1.0f), Name32("set"));
  actor().setPotentialTarget(nullptr);
}

} // namespace

namespace
{
// An actor that searches every frame of a long fight: the record of the directions its searches
// looked in stays short and ends with the latest.
TEST_F(AiStepsTargetSearch, ALongFightKeepsOnlyTheLatestSearchDirections)
{
  add("foe", glm::vec3(0.0f, 0.0f, 300.0f), 2u);
  for (uint32_t i = 0u; i < 5000u; ++i)
    ASSERT_EQ(found(500.0f, kQuarter, i % 3u), Name32("foe")) << i;
  EXPECT_LE(actor().m_ClosestSearchDirections.size(), 64u);
  ASSERT_GE(actor().m_ClosestSearchDirections.size(), 3u);
  const std::vector<uint32_t> latest(actor().m_ClosestSearchDirections.end() - 3, actor().m_ClosestSearchDirections.end());
  EXPECT_EQ(latest, (std::vector<uint32_t>{4997u % 3u, 4998u % 3u, 4999u % 3u}));
}
} // namespace
