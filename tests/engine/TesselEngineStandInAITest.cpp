// What the stand-in gives the AI: the movement check and the aim bone of a skill as the skill
// data declares them, and the actors' sight of the player, which tells an actor that sees the
// player so by a game message of type 2 from the player as the level's frames run.

#include "TesselCoreAIBehavior.h"
#include "TesselCoreAIComponent.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreGameMessageManager.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCorePerceptionComponent.h"
#include "TesselCoreSkillLibrary.h"
#include "TesselCoreSkillManager.h"

#include "TesselEngineSkillText.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <memory>
#include <string>
#include <vector>

using namespace Tessel::Core;
using Tessel::Foundation::Name32;

namespace
{
class StandInAISkillData : public ::testing::Test
{
protected:
  ~StandInAISkillData() override { SkillLibrary::clear(); }
};

TEST_F(StandInAISkillData, TheLoaderReadsTheMovementCheckAndTheAimBone)
{
  EXPECT_TRUE(TesselEngineTest::loadSkillText(R"({"skills": [{"name": "lunge", "duration": 1.0, "flags2": 65536,
      "movementCheckMode": 0, "movementCheckDistance": 220, "movementDirection": 4, "aimBone": "gun_arm", "pushRange": 350},
      {"name": "plain", "duration": 1.0}]})")
                  .empty());
  const Skill* lunge = SkillLibrary::getSkill(Name32("lunge"));
  ASSERT_NE(lunge, nullptr);
  EXPECT_EQ(lunge->m_MovementCheckMode, 0u);
  EXPECT_FLOAT_EQ(lunge->m_MovementCheckDistance, 220.0f);
  EXPECT_EQ(lunge->m_MovementDirection, 4u);
  EXPECT_EQ(lunge->m_AimBoneName, Name32("gun_arm"));
  EXPECT_EQ(lunge->m_Flags2, 65536u);
  EXPECT_FLOAT_EQ(lunge->m_PushRange, 350.0f);
  // A skill that names none keeps no test (mode 3), no distance, the way to the target and no bone.
  const Skill* plain = SkillLibrary::getSkill(Name32("plain"));
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->m_MovementCheckMode, 3u);
  EXPECT_FLOAT_EQ(plain->m_MovementCheckDistance, 0.0f);
  EXPECT_EQ(plain->m_MovementDirection, 0u);
  EXPECT_FALSE(plain->m_AimBoneName.valid());
  EXPECT_FLOAT_EQ(plain->m_PushRange, 0.0f) << "a skill that names no push range pushes nobody";
}

TEST_F(StandInAISkillData, AMalformedMovementCheckSkipsTheSkillWithAReport)
{
  const char* const members[] = {
      R"("movementCheckMode": 256)", R"("movementCheckMode": -1)",   R"("movementCheckMode": "floor")",
      R"("movementDirection": 5)",   R"("movementDirection": 1.5)",  R"("movementCheckDistance": "far")",
      R"("aimBone": 3)",             R"("pushRange": -5)",           R"("pushRange": "far")",
  };
  for (const char* member : members)
  {
    SCOPED_TRACE(member);
    const std::vector<std::string> reports =
        TesselEngineTest::loadSkillText(std::string(R"({"skills": [{"name": "broken", "duration": 1.0, )") + member + "}]}");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("'broken'"), std::string::npos) << reports[0];
    EXPECT_EQ(SkillManager::getInstance()->getSkillByName(Name32("broken")), nullptr);
    SkillLibrary::clear();
  }
}

// A knock-back with a push distance carries its actor that far over the ground straight away
// from where its blow left, over its first moments, whatever the frames' lengths; a reaction of
// another kind, one without a push, or one that something else ends, carries it no further.
TEST(StandInAIKnockBack, AKnockBackCarriesItsActorItsPushDistanceAwayFromTheBlow)
{
  struct Case
  {
    const char* label;
    int32_t reactionType;
    float pushDistance;
    glm::vec3 source;
    float frameSeconds;
    int endsAtFrame; // a frame at which another state takes the actor out of its reaction, -1: none
    glm::vec3 expected;
  };
  const Case cases[] = {
      {"pushed from behind the blow", 4, 300.0f, glm::vec3(0.0f, 0.0f, -100.0f), 1.0f / 60.0f, -1, glm::vec3(0.0f, 0.0f, 300.0f)},
      {"a blow from above pushes over the ground", 4, 200.0f, glm::vec3(-50.0f, 400.0f, 0.0f), 1.0f / 60.0f, -1,
       glm::vec3(200.0f, 0.0f, 0.0f)},
      {"longer frames go the same way", 4, 300.0f, glm::vec3(0.0f, 0.0f, -100.0f), 0.1f, -1, glm::vec3(0.0f, 0.0f, 300.0f)},
      {"a blow from its own place pushes it back from the way it faces", 4, 120.0f, glm::vec3(0.0f), 1.0f / 60.0f, -1,
       glm::vec3(0.0f, 0.0f, -120.0f)},
      {"no push distance", 4, 0.0f, glm::vec3(0.0f, 0.0f, -100.0f), 1.0f / 60.0f, -1, glm::vec3(0.0f)},
      {"a stagger does not push", 11, 300.0f, glm::vec3(0.0f, 0.0f, -100.0f), 1.0f / 60.0f, -1, glm::vec3(0.0f)},
      {"ended at once", 4, 300.0f, glm::vec3(0.0f, 0.0f, -100.0f), 1.0f / 60.0f, 1, glm::vec3(0.0f, 0.0f, 300.0f / 24.0f)},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    GameObject victim(Name32("pushed"));
    auto* controller = new ActorControllerComponent();
    victim.addComponent(Ptr<GameObjectComponent>(controller));
    SkillMessageReactionData reaction;
    reaction.reactionType = c.reactionType;
    reaction.reactionName = Name32(c.reactionType == 4 ? 0xE4BC938Fu : 0x76912640u);
    reaction.reactionDuration = 2.0f;
    reaction.pushDistance = c.pushDistance;
    controller->setKnockBackSource(c.source);
    controller->setStoredHitReactionData(reaction);
    controller->playStoredHitReaction();
    ASSERT_TRUE(controller->isBeingHit());
    for (int frame = 0; frame * c.frameSeconds < 1.5f; ++frame)
    {
      if (frame == c.endsAtFrame)
        controller->setActorState(0u, Name32(), Name32());
      controller->updateHitReaction(c.frameSeconds);
    }
    EXPECT_NEAR(victim.getWorldPosition().x, c.expected.x, 0.01f);
    EXPECT_NEAR(victim.getWorldPosition().y, c.expected.y, 0.01f);
    EXPECT_NEAR(victim.getWorldPosition().z, c.expected.z, 0.01f);
  }
}

// A follower that a blow strikes stands through its hit reaction, and closes in on its target
// again once the reaction is over; one that is not struck closes in all along.
TEST(StandInAIKnockBack, AStruckFollowerStandsUntilItsReactionIsOver)
{
  for (const bool struck : {true, false})
  {
    SCOPED_TRACE(struck ? "struck" : "not struck");
    GameObject target(Name32("followed"));
    target.setWorldPosition(glm::vec3(0.0f, 0.0f, 1000.0f));
    GameObject follower(Name32("follower"));
    auto* controller = new ActorControllerComponent();
    follower.addComponent(Ptr<GameObjectComponent>(controller));
    controller->setFollowTarget(&target);
    controller->setFollowSpeed(300.0f);
    controller->setFollowDistance(100.0f);
    if (struck)
    {
      SkillMessageReactionData reaction;
      reaction.reactionType = 11;
      reaction.reactionName = Name32(0x76912640u);
      reaction.reactionDuration = 0.5f;
      controller->setStoredHitReactionData(reaction);
      controller->playStoredHitReaction();
    }
    const auto run = [&](int p_Frames) {
      for (int frame = 0; frame < p_Frames; ++frame)
      {
        controller->updateHitReaction(0.1f);
        controller->updateMovement(0.1f);
      }
    };
    run(4);
    EXPECT_NEAR(follower.getWorldPosition().z, struck ? 0.0f : 120.0f, 0.01f) << "0.4 s in";
    run(4);
    EXPECT_GT(follower.getWorldPosition().z, struck ? 50.0f : 230.0f) << "0.8 s in";
  }
}

// The behaviour of the watching actor: it keeps the messages it is told.
class SightListeningBehavior : public AIBehavior
{
public:
  SightListeningBehavior() : AIBehavior(nullptr) {}
  bool onGameMessage(AIComponent*, AIBehaviorData*, GameMessage* p_Message) override
  {
    heard.push_back({p_Message->getMessageType(), p_Message->m_Source});
    return false;
  }
  struct Heard
  {
    uint32_t type;
    GameObject* source;
  };
  std::vector<Heard> heard;
};

class StandInAISight : public ::testing::Test
{
protected:
  static constexpr float kFrame = 0.1f;

  StandInAISight()
  {
    level = LevelManager::getInstance()->createLevel(Name32("sight_arena"));
    LevelManager::getInstance()->setMainLevelName(Name32("sight_arena"));
    GameMessageManager::getInstance()->clear();
    GameObject::ms_LineOfSightTest = nullptr;
    player = Ptr<GameObject>(new GameObject(Name32("char_hero")));
    player->addComponent(Ptr<GameObjectComponent>(new CharacterStatsComponent()));
    player->addComponent(Ptr<GameObjectComponent>(new PerceptionComponent()));
    player->setWorldPosition(glm::vec3(0.0f, 0.0f, 500.0f));
    level->addObject(player);
    application->setPlayer(0u, player);
    watcher = Ptr<GameObject>(new GameObject(Name32("watcher")));
    watcher->addComponent(Ptr<GameObjectComponent>(new ActorControllerComponent()));
    watcher->addComponent(Ptr<GameObjectComponent>(new CharacterStatsComponent()));
    watcher->addComponent(Ptr<GameObjectComponent>(new PerceptionComponent()));
    watcher->addComponent(Ptr<GameObjectComponent>(new AIComponent()));
    level->addObject(watcher);
    eyes().setPerceptionFlags(0x7u);
    eyes().setVisualPerceptionRadius(1000.0f);
    eyes().setVisualPerceptionDirRange(Tessel::Math2::Degree(60.0f));
    watcher->findComponent<AIComponent>()->startBehavior(&behavior);
  }
  ~StandInAISight() override
  {
    watcher->findComponent<AIComponent>()->stopBehavior();
    GameObject::ms_LineOfSightTest = nullptr;
    GameMessageManager::getInstance()->clear();
    application.reset();
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
    LevelManager::getInstance()->destroyLevels();
  }
  PerceptionComponent& eyes() { return *watcher->findComponent<PerceptionComponent>(); }
  // The level's frames as the application runs them: the AI decides, then the actors run on
  // and hear the frame's messages. The number of sightings heard comes back.
  size_t frames(uint32_t p_Count)
  {
    const size_t before = behavior.heard.size();
    for (uint32_t i = 0u; i < p_Count; ++i)
    {
      level->updateAI(kFrame);
      level->updateActors(kFrame);
    }
    for (size_t i = before; i < behavior.heard.size(); ++i)
    {
      EXPECT_EQ(behavior.heard[i].type, 0x2u);
      EXPECT_EQ(behavior.heard[i].source, player.get());
    }
    return behavior.heard.size() - before;
  }

  std::unique_ptr<Application> application = std::make_unique<Application>();
  Level* level = nullptr;
  Ptr<GameObject> player;
  Ptr<GameObject> watcher;
  SightListeningBehavior behavior;
};

TEST_F(StandInAISight, AnActorIsToldOnlyOfAPlayerItSees)
{
  const struct
  {
    const char* name;
    glm::vec3 playerAt;
    uint32_t flags;
    bool watcherLooks;
    bool playerPerceivable;
    bool lineBlocked;
    size_t told;
  } cases[] = {
      {"ahead, in reach and in a clear line", {0.0f, 0.0f, 500.0f}, 0x7u, true, true, false, 1u},
      {"ahead and off to the side", {400.0f, 0.0f, 500.0f}, 0x1u, true, true, false, 1u},
      {"beyond the sight radius", {0.0f, 0.0f, 1200.0f}, 0x7u, true, true, false, 0u},
      {"behind the actor", {0.0f, 0.0f, -500.0f}, 0x7u, true, true, false, 0u},
      {"outside the half-range", {900.0f, 0.0f, 300.0f}, 0x7u, true, true, false, 0u},
      {"behind a wall", {0.0f, 0.0f, 500.0f}, 0x7u, true, true, true, 0u},
      {"with hearing and touch but no sight", {0.0f, 0.0f, 500.0f}, 0x6u, true, true, false, 0u},
      {"with the actor's perception off", {0.0f, 0.0f, 500.0f}, 0x7u, false, true, false, 0u},
      {"while the player cannot be perceived", {0.0f, 0.0f, 500.0f}, 0x7u, true, false, false, 0u},
  };
  bool blocked = false;
  GameObject::ms_LineOfSightTest = [&blocked](const glm::vec3&, const glm::vec3&, GameObject** p_Hit) {
    *p_Hit = nullptr;
    return !blocked;
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Out of sight first, so that each case starts a new sighting.
    player->setWorldPosition(glm::vec3(0.0f, 0.0f, -5000.0f));
    frames(1u);
    player->setWorldPosition(c.playerAt);
    eyes().setPerceptionFlags(c.flags);
    eyes().setPerceptionEnabled(c.watcherLooks);
    player->findComponent<PerceptionComponent>()->setPerceptionEnabled(c.playerPerceivable);
    blocked = c.lineBlocked;
    EXPECT_EQ(frames(1u), c.told);
  }
}

TEST_F(StandInAISight, AnActorThatKeepsSeeingIsToldAgainEveryHalfSecond)
{
  // First sight, then again at 0.5 s and at 1.0 s.
  EXPECT_EQ(frames(11u), 3u);
  // Lost and found again: told at once.
  player->setWorldPosition(glm::vec3(0.0f, 0.0f, -500.0f));
  EXPECT_EQ(frames(2u), 0u);
  player->setWorldPosition(glm::vec3(0.0f, 0.0f, 500.0f));
  EXPECT_EQ(frames(1u), 1u);
  // The actor turned away no longer sees the player.
  watcher->setWorldOrientation(glm::angleAxis(3.14159265f, glm::vec3(0.0f, 1.0f, 0.0f)));
  EXPECT_EQ(frames(10u), 0u);
}
} // namespace
