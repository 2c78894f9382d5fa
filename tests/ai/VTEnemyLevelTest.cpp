// A level with the player, a hunter and an agile enemy, run frame by frame in the engine's
// order: the main level's characters take their capsules, the property animations move on real
// time, the skeletons play on, then the AI decides and the actors run their skills and walk. The moves the two families make
// through "CharacterControllerPosition" (the hunter's relocation on its object, the agile
// riposte's approach on its character controller) reach the characters here with nothing
// but the engine's own properties.

#include "VTEnemyFamilyWorld.h"

#include "TesselCoreCharacterBodyDesc.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLevel.h"
#include "TesselCoreModelComponent.h"
#include "TesselUI3DShapeManager.h"
#include "VTEnemyAIBehaviorAgile.h"
#include "VTEnemyAIBehaviorHunter.h"
#include "VTGameplay.h"

#include <glm/gtc/quaternion.hpp>

namespace VTAITest
{
namespace
{
using Vantrel::EnemyAIBehaviorAgile;
using Vantrel::EnemyAIBehaviorHunter;
namespace Flags = Vantrel::SkillBasedFlags;

constexpr float kFrame = 1.0f / 30.0f;

class AiLevel : public ::testing::Test
{
protected:
  AiLevel()
  {
    SkillManager::getInstance()->addSkill(&riposte);
    // The hunter's cloak is the model of its first child.
    Ptr<GameObject> cloak(new GameObject(Name32("cloak")));
    cloak->addComponent(Ptr<GameObjectComponent>(new ModelComponent()));
    hunter.object->addChild(cloak);
    // The enemies' capsules come from their description, as a level gives them.
    rapidjson::Document description;
    description.Parse(R"({"capsule": {"radius": 40, "height": 180}})");
    Tessel::Core::CharacterBodyDesc body;
    body.read(description);
    for (const Combatant* actor : {&hunter, &agile})
    {
      actor->object->addComponent(Ptr<GameObjectComponent>(new SkeletalAnimationComponent()));
      body.apply(*actor->object);
    }
    hunterBehavior.setBehaviorFlags(hunterBehavior.getBehaviorFlags() | Flags::kFollowTarget);
    agileBehavior.setBehaviorFlags(Flags::kFollowTarget | Flags::kCanParryAndRiposte);
    EnemyFamilyWorld::startEnemy(hunter, hunterBehavior).setTarget(player.get(), true);
    EnemyFamilyWorld::startEnemy(agile, agileBehavior).setTarget(player.get(), true);
  }
  ~AiLevel() override
  {
    world.next->setLockedTarget(nullptr);
    for (const Combatant* actor : {&hunter, &agile})
      AIWorld::ai(*actor).stopBehavior();
    InterpolatorManager::getInstance()->clear();
  }

  // One frame in the application's order: capsules, property animations, skeletons, then the
  // AI and the actors' own skills and walking.
  void frame()
  {
    Level* level = LevelManager::getInstance()->getMainLevel();
    level->syncPhysicsCharacters();
    InterpolatorManager::getInstance()->update(kFrame);
    for (const Combatant* actor : {&hunter, &agile})
      actor->object->findComponent<SkeletalAnimationComponent>()->update(kFrame);
    EnemyFamilyWorld::frames(hunter, 1u, kFrame);
    AIWorld::ai(agile).updateAI(kFrame);
    level->updateActors(kFrame);
  }
  // Frames until the object's or its controller's property animation has ended; false when it
  // still runs after the limit.
  bool runUntilSettled(Object& p_Animated, Name32 p_Property, float p_Limit)
  {
    for (float time = 0.0f; time < p_Limit; time += kFrame)
    {
      frame();
      if (!p_Animated.isPropertyAnimated(p_Property))
        return true;
    }
    return false;
  }

  Skill riposte{EnemyAIBehaviorAgile::kRiposteSkill};
  EnemyFamilyWorld world;
  Combatant player = world.makeTarget(glm::vec3(0.0f, 0.0f, 200.0f));
  Combatant hunter = world.makeAIActor("hunter", glm::vec3(800.0f, 0.0f, 0.0f));
  Combatant agile = world.makeAIActor("duelist");
  EnemyAIBehaviorHunter hunterBehavior{nullptr};
  EnemyAIBehaviorAgile agileBehavior{nullptr};
  Tessel::UI3D::ShapeManager shapes;
  Vantrel::UIEnemyMarker marker;
  Vantrel::UI3DHealthBar healthBar;
};
} // namespace

// Cloaked, the hunter's cloak event relocates it: within the relocation's time (at most 1 s)
// it ends 300 to 550 units from the player on one of the player's axes.
TEST_F(AiLevel, HunterRelocatesOntoOneOfThePlayersAxes)
{
  player.object->setWorldOrientation(glm::angleAxis(0.6f, glm::vec3(0.0f, 1.0f, 0.0f)));
  // The hunter sees the player and chases it (the cloak answers only while it follows the hero).
  GameMessage sighting;
  sighting.setMessageType(2u);
  sighting.m_Source = player.get();
  AIWorld::ai(hunter).sendGameMessage(&sighting);
  frame();
  EXPECT_EQ(hunter.actor().getFollowTarget(), player.get()) << "the chase follows the hero";
  hunter.object->getChildByIndex(0u)->findComponent<ModelComponent>()->setModelVisible(false);
  EventArgs cloaked(hunter.get(), EnemyAIBehaviorHunter::kCloakedEvent, 0u);
  AIWorld::ai(hunter).sendEvent(cloaked);
  const Name32 property = EnemyAIBehaviorHunter::kRelocationProperty;
  ASSERT_TRUE(hunter.object->isPropertyAnimated(property));
  const glm::vec3 start = hunter.object->getWorldPosition();
  ASSERT_TRUE(runUntilSettled(*hunter.object, property, 1.0f + 2.0f * kFrame));
  const glm::quat toPlayerSpace = glm::inverse(player.object->getWorldOrientation());
  const auto onOneAxis = [](const glm::vec3& p_Offset) {
    return (std::fabs(p_Offset.x) < 1e-2f) + (std::fabs(p_Offset.y) < 1e-2f) + (std::fabs(p_Offset.z) < 1e-2f) == 2;
  };
  // The capsule went with the relocation: its last placement is the relocation's end point.
  const auto* controller = hunter.object->findComponent<CharacterControllerComponent>();
  ASSERT_FALSE(controller->m_Placements.empty());
  const glm::vec3 end = toPlayerSpace * (controller->m_Placements.back() - player.object->getWorldPosition());
  EXPECT_GT(glm::length(controller->m_Placements.back() - start), 1.0f);
  EXPECT_GE(glm::length(end), 300.0f - 1e-2f);
  EXPECT_LE(glm::length(end), 550.0f + 1e-2f);
  EXPECT_TRUE(onOneAxis(end)) << end.x << " " << end.y << " " << end.z;
  // The chase walked on in the frame the relocation ended, at most one step and straight at
  // the player, so along the same axis.
  const glm::vec3 offset = toPlayerSpace * (hunter.object->getWorldPosition() - player.object->getWorldPosition());
  EXPECT_TRUE(onOneAxis(offset)) << offset.x << " " << offset.y << " " << offset.z;
  EXPECT_LE(glm::length(end) - glm::length(offset), hunter.actor().getFollowSpeed() * kFrame + 1e-2f);
  EXPECT_GE(glm::length(end) - glm::length(offset), -1e-2f);
}

// A staggered player (actor state 26) in front: the agile enemy's next strike becomes a
// riposte, whose approach glides the enemy's character controller over 0.2 s to 190.805 units
// in front of the player, the two facing each other.
TEST_F(AiLevel, AgileRiposteApproachEndsInFrontOfTheTarget)
{
  frame();
  agile.object->setWorldPosition(glm::vec3(0.0f, 0.0f, -90.0f));
  player.actor().setActorState(26u, Name32(), Name32());
  player.object->setWorldOrientation(glm::angleAxis(3.14159265f, glm::vec3(0.0f, 1.0f, 0.0f)));
  auto* controller = agile.object->findComponent<CharacterControllerComponent>();
  agileBehavior.activateSkillByName(&AIWorld::ai(agile), &EnemyFamilyWorld::dataOf<Vantrel::EnemyAIBehaviorDataAgile>(agile),
                                    Name32("slash"), true, false, 0u, player.get());
  ASSERT_TRUE(controller->isPropertyAnimated(Name32("CharacterControllerPosition")));
  const glm::vec3 place =
      player.object->getWorldPosition() + player.object->getWorldOrientation() * glm::vec3(0.0f, 0.0f, 190.805f);
  // Half way the enemy is on its way (the glide is about 100 units long), not there yet.
  for (int i = 0; i < 3; ++i)
    frame();
  EXPECT_GT(glm::distance(agile.object->getWorldPosition(), glm::vec3(0.0f, 0.0f, -90.0f)), 10.0f);
  EXPECT_GT(glm::distance(agile.object->getWorldPosition(), place), 10.0f);
  ASSERT_TRUE(runUntilSettled(*controller, Name32("CharacterControllerPosition"), 0.2f + 2.0f * kFrame));
  EXPECT_NEAR(glm::distance(agile.object->getWorldPosition(), place), 0.0f, 1e-2f);
  EXPECT_NEAR(glm::distance(agile.object->getWorldPosition(), player.object->getWorldPosition()), 190.805f, 1e-2f);
  EXPECT_EQ(controller->m_Placements.back(), agile.object->getWorldPosition());
}
} // namespace VTAITest
