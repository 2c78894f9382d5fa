// A skill's travelling entry launches a projectile from its owner's RangedCombatComponent; the
// main level flies it until it reaches an actor, the ground or its range, reports that hit to
// the component's listener once and lets it go, unless the listener keeps it.

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreGameMessageManager.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreLevel.h"
#include "TesselCoreRangedCombatComponent.h"
#include "TesselCoreSkillLibrary.h"
#include "TesselFoundationJsonUtil.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

using namespace Tessel::Core;
using Tessel::Foundation::Name32;

namespace
{
constexpr float kFlightFrame = 0.05f;

// What the component's listener hears: each hit with where the projectile was, and each removal.
class ProjectileHitListener : public RangedCombatComponent::Listener
{
public:
  struct Hit
  {
    GameObject* struck;
    glm::vec3 position;
  };
  bool onProjectileCollision(RangedCombatComponent::Projectile* p_Projectile, GameObject* p_Hit) override
  {
    hits.push_back({p_Hit, p_Projectile->gameObject->getWorldPosition()});
    return !keeps;
  }
  void onProjectileLaunched(RangedCombatComponent::Projectile*) override { ++launched; }
  void onProjectileRemoved(RangedCombatComponent::Projectile*) override { ++removed; }
  bool keeps = false;
  int launched = 0;
  int removed = 0;
  std::vector<Hit> hits;
};

class EngineProjectileFlight : public ::testing::Test
{
protected:
  EngineProjectileFlight()
  {
    level = LevelManager::getInstance()->createLevel(Name32("range_arena"));
    LevelManager::getInstance()->setMainLevelName(Name32("range_arena"));
    GameMessageManager::getInstance()->clear();
    launcher = &addActor("launcher", glm::vec3(0.0f));
    launcher->addComponent(Ptr<GameObjectComponent>(new RangedCombatComponent()));
    ranged()->setListener(&listener);
  }
  ~EngineProjectileFlight() override
  {
    GameMessageManager::getInstance()->clear();
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
    SkillLibrary::clear();
    LevelManager::getInstance()->destroyLevels();
  }

  GameObject& addActor(const char* p_Name, const glm::vec3& p_Position)
  {
    Ptr<GameObject> object(new GameObject(Name32(p_Name)));
    object->addComponent(Ptr<GameObjectComponent>(new ActorControllerComponent()));
    object->addComponent(Ptr<GameObjectComponent>(new CharacterStatsComponent()));
    object->addComponent(Ptr<GameObjectComponent>(new CharacterControllerComponent()));
    object->findComponent<CharacterControllerComponent>()->m_CapsuleRadius = 20.0f;
    object->findComponent<CharacterControllerComponent>()->m_CapsuleHeight = 100.0f;
    object->setWorldPosition(p_Position);
    level->addObject(object);
    return *object;
  }
  RangedCombatComponent* ranged() { return launcher->findComponent<RangedCombatComponent>(); }

  // A travelling entry's flight as skill data gives it: its speed ahead and upward, its range
  // and its life (0: no limit).
  struct Flight
  {
    float speed;
    float verticalSpeed;
    float range;
    float life;
  };

  // The launcher throws the one travelling entry, 50 up, of a skill read from skill data as the
  // game's are, and the level flies it.
  void throwAndFly(const Flight& p_Flight, GameObject* p_Target, uint32_t p_Frames)
  {
    SkillLibrary::clear();
    const std::string text = "{\"skills\": [{\"name\": \"throw\", \"duration\": 0.2, \"messageEntries\": [{\"travelling\": true, "
                             "\"offsetUp\": 50, \"speed\": " + std::to_string(p_Flight.speed) +
                             ", \"verticalSpeed\": " + std::to_string(p_Flight.verticalSpeed) +
                             ", \"maxTravelDistance\": " + std::to_string(p_Flight.range) +
                             ", \"endTime\": " + std::to_string(p_Flight.life) + "}]}]}";
    rapidjson::Document document;
    document.Parse(text.c_str());
    ASSERT_FALSE(document.HasParseError()) << text;
    ASSERT_EQ(SkillLibrary::load(document, "skills.bin"), 1u) << text;
    Skill* skill = SkillLibrary::getSkill(Name32("throw"));
    ASSERT_NE(skill, nullptr);
    // Each throw starts facing +z: a skill on a target turns its owner to it.
    launcher->setWorldOrientation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    launcher->findComponent<ActorControllerComponent>()->activateSkill(skill, false, Name32(), 0u, Name32(), 1.0f, 1.0f,
                                                                       p_Target);
    for (uint32_t i = 0u; i < p_Frames; ++i)
      level->updateActors(kFlightFrame);
  }
  static Flight flight(float p_Speed, float p_VerticalSpeed, float p_Range, float p_Life)
  {
    return Flight{p_Speed, p_VerticalSpeed, p_Range, p_Life};
  }

  Level* level = nullptr;
  GameObject* launcher = nullptr;
  ProjectileHitListener listener;
};

// What stops a projectile: an actor in its path (not its launcher, which it leaves from), the
// ground, the end of its range or of its life. Each is reported once where it happened, and
// the projectile is gone.
TEST_F(EngineProjectileFlight, ReportsWhatItReachesOnceThenIsGone)
{
  GameObject& victim = addActor("victim", glm::vec3(0.0f, 0.0f, 300.0f));
  GameObject& aside = addActor("aside", glm::vec3(200.0f, 0.0f, 0.0f));
  struct Case
  {
    const char* label;
    Flight entry;
    GameObject* target;
    GameObject* struck;
    glm::vec3 where;
  };
  const Case cases[] = {
      // Towards the victim: it meets the capsule's edge, 20 short of its middle.
      {"actor", flight(1000.0f, 0.0f, 0.0f, 0.0f), &victim, &victim, glm::vec3(0.0f, 50.0f, 280.0f)},
      // Its heading is the target's, not the launcher's facing.
      {"aimed", flight(1000.0f, 0.0f, 0.0f, 0.0f), &aside, &aside, glm::vec3(180.0f, 50.0f, 0.0f)},
      // Falling, it lands 50 ahead of where it left (100 ahead per 100 down).
      {"ground", flight(500.0f, -500.0f, 0.0f, 0.0f), nullptr, nullptr, glm::vec3(0.0f, 0.0f, 50.0f)},
      {"range", flight(1000.0f, 0.0f, 150.0f, 0.0f), nullptr, nullptr, glm::vec3(0.0f, 50.0f, 150.0f)},
      // Its range ends in the frame it would have reached the victim, 10 short of the capsule.
      {"range short of an actor", flight(1000.0f, 0.0f, 270.0f, 0.0f), &victim, nullptr, glm::vec3(0.0f, 50.0f, 270.0f)},
      // Its life ends in its fifth frame, short of the victim.
      {"life", flight(1000.0f, 0.0f, 0.0f, 0.225f), nullptr, nullptr, glm::vec3(0.0f, 50.0f, 250.0f)},
  };
  for (const Case& c : cases)
  {
    listener = ProjectileHitListener();
    throwAndFly(c.entry, c.target, 40u);
    EXPECT_EQ(listener.launched, 1) << c.label;
    ASSERT_EQ(listener.hits.size(), 1u) << c.label;
    EXPECT_EQ(listener.hits[0].struck, c.struck) << c.label;
    EXPECT_NEAR(glm::distance(listener.hits[0].position, c.where), 0.0f, 0.5f) << c.label;
    EXPECT_EQ(listener.removed, 1) << c.label;
    EXPECT_TRUE(ranged()->getProjectiles().empty()) << c.label;
  }
}

// A projectile the listener keeps flies no further and hears no second hit; it is gone when its
// life, counted from the hit, runs out.
TEST_F(EngineProjectileFlight, AKeptProjectileStaysUntilItsLifeRunsOut)
{
  addActor("victim", glm::vec3(0.0f, 0.0f, 100.0f));
  listener.keeps = true;
  // It reaches the victim's capsule within its second frame: its life ends 1.0 later.
  throwAndFly(flight(1000.0f, 0.0f, 0.0f, 1.0f), nullptr, 2u);
  ASSERT_EQ(listener.hits.size(), 1u);
  ASSERT_EQ(ranged()->getProjectiles().size(), 1u);
  const RangedCombatComponent::Projectile& kept = ranged()->getProjectiles().front();
  EXPECT_NEAR(kept.endTime - kept.startTime, 1.0f, 1e-4f);
  for (uint32_t i = 0u; i < 19u; ++i)
    level->updateActors(kFlightFrame);
  EXPECT_EQ(listener.hits.size(), 1u);
  EXPECT_NEAR(kept.gameObject->getWorldPosition().z, 80.0f, 0.5f);
  EXPECT_EQ(listener.removed, 0);
  for (uint32_t i = 0u; i < 3u; ++i)
    level->updateActors(kFlightFrame);
  EXPECT_EQ(listener.removed, 1);
  EXPECT_TRUE(ranged()->getProjectiles().empty());
}

// The shipped drone grenade's skill is a throw: read from the skill data, its travelling entry
// launches a projectile that flies from a hovering drone down onto the enemy it is thrown at.
TEST_F(EngineProjectileFlight, TheShippedGrenadeSkillThrowsAProjectile)
{
  rapidjson::Document skills;
  ASSERT_TRUE(Tessel::Foundation::JsonUtil::loadFromFile("bin/SkillManager.bin", skills));
  SkillLibrary::load(skills, "SkillManager.bin");
  Skill* grenade = SkillLibrary::getSkill(Name32("drone_demo_emp_grenade"));
  ASSERT_NE(grenade, nullptr);
  ASSERT_EQ(grenade->m_MessageEntries.size(), 1u);
  const Skill::MessageEntry& flight = grenade->m_MessageEntries[0];
  EXPECT_EQ(flight.flags & 0x1u, 0x1u);
  EXPECT_GT(flight.endTime, 0.0f);
  launcher->setWorldPosition(glm::vec3(0.0f, 100.0f, 0.0f));
  GameObject& enemy = addActor("enemy", glm::vec3(0.0f, 0.0f, 500.0f));
  launcher->findComponent<ActorControllerComponent>()->activateSkill(grenade, false, Name32(), 0u, Name32(), 1.0f, 1.0f,
                                                                     &enemy);
  for (uint32_t i = 0u; i < 40u; ++i)
    level->updateActors(kFlightFrame);
  EXPECT_EQ(listener.launched, 1);
  ASSERT_EQ(listener.hits.size(), 1u);
  EXPECT_EQ(listener.hits[0].struck, &enemy);
}

// A listener taken off the component hears nothing of the projectile's hit; the projectile
// still ends there.
TEST_F(EngineProjectileFlight, ARemovedListenerHearsNothing)
{
  GameObject& victim = addActor("victim", glm::vec3(0.0f, 0.0f, 300.0f));
  throwAndFly(flight(1000.0f, 0.0f, 0.0f, 0.0f), &victim, 1u);
  ASSERT_EQ(listener.launched, 1);
  ranged()->setListener(nullptr);
  for (uint32_t i = 0u; i < 20u; ++i)
    level->updateActors(kFlightFrame);
  EXPECT_TRUE(listener.hits.empty());
  EXPECT_EQ(listener.removed, 0);
  EXPECT_TRUE(ranged()->getProjectiles().empty());
}
} // namespace
