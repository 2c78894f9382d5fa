// An actor jumping and falling frame by frame as its movement updates: the jump listener starts
// the jump or the fall, hears every frame in the air and the landing on the floor below; a jump
// that catches an exo line's cable ends on it, and the ride's end falls from the cable.

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCatenaryComponent.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLevel.h"
#include "TesselCorePhysics.h"
#include "TesselCoreSkeletalAnimationComponent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace Tessel::Core;
using Tessel::Foundation::Name32;

namespace EngineActorJumpTest
{
namespace
{
constexpr float kFrame = 1.0f / 60.0f;
constexpr uint32_t kRisingState = 5u;

// The game's side as the engine sees it: it lets jumps and falls start (or not), rising in
// actor state 5, and says what it heard.
class RecordingListener : public ActorControllerComponent::JumpListener
{
public:
  bool canJump(ActorControllerComponent*) override { return allowJump; }
  bool onJumpStarted(ActorControllerComponent* p_Actor, CharacterControllerComponent* p_Controller, int32_t* p_Phase, void*,
                     const ActorControllerComponent::JumpParameters& p_Parameters) override
  {
    startPhases.push_back(*p_Phase);
    startSpeeds.push_back(p_Parameters.verticalSpeed);
    if (!startJump)
      return false;
    p_Controller->setVerticalSpeed(p_Parameters.verticalSpeed);
    p_Actor->setActorState(kRisingState, Name32(), Name32());
    return true;
  }
  bool onFallStarted(ActorControllerComponent*, CharacterControllerComponent*, void*, int32_t* p_Phase) override
  {
    ++fallStarts;
    *p_Phase = 6;
    return startFall;
  }
  bool onAirborneUpdate(ActorControllerComponent*, CharacterControllerComponent* p_Controller, int32_t* p_Phase) override
  {
    ++airborneUpdates;
    airbornePhases.push_back(*p_Phase);
    // The fall after the rise, as the game marks it.
    if (*p_Phase == 5 && p_Controller->getVerticalSpeed() < 0.0f)
      *p_Phase = 7;
    return false;
  }
  bool onLanded(ActorControllerComponent* p_Actor, void*, void*, float*, int32_t* p_Phase) override
  {
    landingPhases.push_back(*p_Phase);
    landingHeights.push_back(p_Actor->getGameObject()->getWorldPosition().y);
    p_Actor->setActorState(0u, Name32(), Name32());
    return true;
  }

  bool allowJump = true;
  bool startJump = true;
  bool startFall = true;
  std::vector<int32_t> startPhases;
  std::vector<float> startSpeeds;
  int32_t fallStarts = 0;
  int32_t airborneUpdates = 0;
  std::vector<int32_t> airbornePhases;
  std::vector<int32_t> landingPhases;
  std::vector<float> landingHeights;
};

// One jumper with an actor and a character controller, the physics scene emptied before and
// after, the listener the engine's while it lives.
struct JumpWorld
{
  JumpWorld()
  {
    PhysicsScene::getInstance()->clear();
    ActorControllerComponent::ms_JumpListener = &listener;
    jumper->addComponent(Ptr<GameObjectComponent>(new ActorControllerComponent()));
    jumper->addComponent(Ptr<GameObjectComponent>(new CharacterControllerComponent()));
    actor = jumper->findComponent<ActorControllerComponent>();
    character = jumper->findComponent<CharacterControllerComponent>();
  }
  ~JumpWorld()
  {
    ActorControllerComponent::ms_JumpListener = nullptr;
    PhysicsScene::getInstance()->clear();
  }

  void addGround(float p_Height) { PhysicsScene::getInstance()->addPlane(glm::vec3(0.0f, 1.0f, 0.0f), p_Height, Name32("ground")); }

  // Runs the movement until the actor is down again (at most ten seconds); answers the highest
  // height it reached.
  float flyUntilLanded()
  {
    float highest = jumper->getWorldPosition().y;
    for (int frame = 0; frame < 600 && actor->isAirborne(); ++frame)
    {
      actor->updateMovement(kFrame);
      highest = std::max(highest, jumper->getWorldPosition().y);
    }
    return highest;
  }

  RecordingListener listener;
  Ptr<GameObject> jumper{new GameObject(Name32("jumper"))};
  ActorControllerComponent* actor = nullptr;
  CharacterControllerComponent* character = nullptr;
};

TEST(AiStepsActorJump, JumpRisesByItsSpeedAndGravityAndLandsOnTheFloor)
{
  struct Case
  {
    const char* label;
    float configuredJump;
    float gravityValue; // 0: the object has no "JumpGravity"
    float expectedSpeed;   // physics units a second
    float expectedGravity; // physics units a second squared
  } cases[] = {
      {"the engine's jump and gravity", 0.0f, 0.0f, 8.0f, ActorControllerComponent::kDefaultJumpGravity},
      {"its configured jump and its own gravity", 600.0f, 18.0f, 6.0f, 18.0f},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    JumpWorld w;
    w.addGround(20.0f);
    w.jumper->setWorldPosition(glm::vec3(0.0f, 20.0f, 0.0f));
    w.actor->m_ConfiguredJumpValue = c.configuredJump;
    if (c.gravityValue > 0.0f)
      w.jumper->addDynamicValue(Name32("JumpGravity"), Tessel::Foundation::NonRTTIAny(c.gravityValue, Name32("Float")));

    ASSERT_TRUE(w.actor->jump(false));
    ASSERT_TRUE(w.actor->isAirborne());
    EXPECT_FALSE(w.character->isOnGround(3));
    ASSERT_EQ(w.listener.startPhases.size(), 1u);
    EXPECT_EQ(w.listener.startPhases[0], 1);
    EXPECT_FLOAT_EQ(w.listener.startSpeeds[0], c.expectedSpeed);
    // No second jump from the air.
    EXPECT_FALSE(w.actor->jump(false));

    const float highest = w.flyUntilLanded();
    // The rise in world units: 100 of them to the physics scene's unit.
    const float apex = 20.0f + 100.0f * c.expectedSpeed * c.expectedSpeed / (2.0f * c.expectedGravity);
    EXPECT_NEAR(highest, apex, apex * 0.03f);
    EXPECT_FALSE(w.actor->isAirborne());
    EXPECT_TRUE(w.character->isOnGround(3));
    EXPECT_FLOAT_EQ(w.jumper->getWorldPosition().y, 20.0f);
    ASSERT_EQ(w.listener.landingPhases.size(), 1u);
    EXPECT_EQ(w.listener.airbornePhases.front(), 5); // rising once launched
    EXPECT_EQ(w.listener.landingPhases[0], 7);       // as the air updates left it
    EXPECT_FLOAT_EQ(w.listener.landingHeights[0], 20.0f);
    EXPECT_GT(w.listener.airborneUpdates, 10);
    EXPECT_EQ(w.actor->getActorState(), 0u);
  }
}

TEST(AiStepsActorJump, RefusedJumpsLeaveTheActorOnTheGround)
{
  struct Case
  {
    const char* label;
    bool allow;
    bool start;
    bool answer;
    uint32_t counted;
  } cases[] = {
      {"the listener says the actor may not jump", false, true, false, 0u},
      {"the listener does not start the jump", true, false, true, 1u},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    JumpWorld w;
    w.addGround(0.0f);
    w.listener.allowJump = c.allow;
    w.listener.startJump = c.start;
    EXPECT_EQ(w.actor->jump(false), c.answer);
    EXPECT_EQ(w.actor->m_JumpsStarted, c.counted);
    EXPECT_FALSE(w.actor->isAirborne());
    w.actor->updateMovement(kFrame);
    EXPECT_FLOAT_EQ(w.jumper->getWorldPosition().y, 0.0f);
    EXPECT_TRUE(w.listener.landingPhases.empty());
  }
}

TEST(AiStepsActorJump, JumpWithoutFloorComesDownWhereItLeft)
{
  JumpWorld w;
  w.jumper->setWorldPosition(glm::vec3(0.0f, 300.0f, 0.0f));
  ASSERT_TRUE(w.actor->jump(false));
  w.flyUntilLanded();
  EXPECT_FALSE(w.actor->isAirborne());
  EXPECT_FLOAT_EQ(w.jumper->getWorldPosition().y, 300.0f);
  EXPECT_EQ(w.listener.landingPhases.size(), 1u);
}

TEST(AiStepsActorJump, WalkOffALedgeFalls)
{
  struct Case
  {
    const char* label;
    float ledgeTop;     // the box the actor walks off (0: flat ground)
    bool listenerFalls; // the listener starts the fall
    bool gravity;
    bool asked; // the listener heard of a fall
    bool falls;
  } cases[] = {
      {"off a ledge", 400.0f, true, true, true, true},
      {"a step lower than the step height", 8.0f, true, true, false, false},
      {"on flat ground", 0.0f, true, true, false, false},
      {"the listener keeps it on the ground", 400.0f, false, true, true, false},
      {"no gravity", 400.0f, true, false, false, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    JumpWorld w;
    PhysicsScene* scene = PhysicsScene::getInstance();
    w.addGround(0.0f);
    if (c.ledgeTop > 0.0f)
      scene->addBox(glm::vec3(-100.0f, 0.0f, -100.0f), glm::vec3(100.0f, c.ledgeTop, 100.0f), Name32("stone"));
    w.listener.startFall = c.listenerFalls;
    w.character->setAffectedByGravity(c.gravity);
    w.jumper->setWorldPosition(glm::vec3(0.0f, c.ledgeTop, 95.0f));
    w.actor->setMoveDirection(glm::vec3(0.0f, 0.0f, 1.0f), 300.0f, 2);
    for (int frame = 0; frame < 60 && !w.actor->isAirborne(); ++frame)
      w.actor->updateMovement(kFrame);
    EXPECT_EQ(w.listener.fallStarts > 0, c.asked);
    EXPECT_EQ(w.actor->isAirborne(), c.falls);
    if (c.falls)
    {
      EXPECT_EQ(w.actor->getJumpPhase(), 6);
      w.flyUntilLanded();
      ASSERT_EQ(w.listener.landingPhases.size(), 1u);
      EXPECT_EQ(w.listener.landingPhases[0], 6);
      EXPECT_FLOAT_EQ(w.jumper->getWorldPosition().y, 0.0f);
      // It kept walking on the way down.
      EXPECT_GT(w.jumper->getWorldPosition().z, 100.0f);
    }
    else
    {
      EXPECT_FLOAT_EQ(w.jumper->getWorldPosition().y, c.ledgeTop);
    }
  }
}

// The game starts a ride when the jump's hand reaches a cable (its position animated along the
// cable, gravity off): the flight ends there without a landing, the jump state goes, and at the
// ride's end the actor falls from the cable's end when the floor lies lower than a step. A rider
// whose skeleton has the ride's attachment bone hangs by it below the cable.
TEST(AiStepsActorJump, AJumpThatCatchesACableEndsOnItAndTheRideEndFalls)
{
  struct Case
  {
    const char* label;
    float endHeight; // the cable's last point, over ground at 0
    bool falls;
    float hand; // the attachment bone's height over the rider's feet; 0: no such bone
  } cases[] = {
      {"the cable ends high", 600.0f, true, 0.0f},
      {"the cable ends on the floor", 0.0f, false, 0.0f},
      {"hanging by the raised hand", 600.0f, true, 200.0f},
  };
  const Name32 hand(0x61AE018Cu);
  const Name32 line("ride_line");
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    JumpWorld w;
    w.addGround(0.0f);
    LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(Name32("ride_level"))));
    Ptr<GameObject> owner(new GameObject(line));
    Ptr<GameObject> holder(new GameObject(Name32(0x248F1001u)));
    Ptr<GameObject> cableObject(new GameObject(Name32(0xE554DE40u)));
    auto* cable = new CatenaryComponent();
    cable->setPoints({glm::vec3(0.0f, 150.0f, 0.0f), glm::vec3(0.0f, c.endHeight, 600.0f)});
    cableObject->addComponent(Ptr<GameObjectComponent>(cable));
    holder->addChild(cableObject);
    owner->addChild(holder);
    LevelManager::getInstance()->getMainLevel()->addObject(owner);
    InterpolatorManager::getInstance()->clear();

    ASSERT_TRUE(w.actor->jump(false));
    for (int frame = 0; frame < 10; ++frame)
      w.actor->updateMovement(kFrame);
    ASSERT_TRUE(w.actor->isAirborne());
    ASSERT_EQ(w.actor->getActorState(), kRisingState);
    if (c.hand > 0.0f)
    {
      w.jumper->addComponent(Ptr<GameObjectComponent>(new SkeletalAnimationComponent()));
      w.jumper->findComponent<SkeletalAnimationComponent>()->setBoneLocalPosition(hand, glm::vec3(0.0f, c.hand, 0.0f));
      w.actor->setExoLineAttachmentBoneName(hand);
    }
    // The game's side of the grab.
    w.actor->setExoLineName(line);
    w.actor->m_ExoLinePosition = 0.0f;
    w.jumper->animate(ActorControllerComponent::kExoLinePositionProperty, 1.0f, 0.5f, 0u)->setClock(nullptr);
    w.actor->m_RidingExoLine = true;
    w.character->setAffectedByGravity(false);

    InterpolatorManager::getInstance()->update(kFrame);
    w.actor->updateMovement(kFrame);
    EXPECT_FALSE(w.actor->isAirborne());
    EXPECT_EQ(w.actor->getJumpPhase(), 0);
    EXPECT_EQ(w.actor->getActorState(), 0u);
    EXPECT_TRUE(w.listener.landingPhases.empty());
    EXPECT_NEAR(w.jumper->getWorldPosition().y, 150.0f - c.hand, 20.0f) << "the rider hangs near where the cable starts";
    for (int frame = 0; frame < 60 && w.actor->m_RidingExoLine; ++frame)
    {
      InterpolatorManager::getInstance()->update(kFrame);
      w.actor->updateMovement(kFrame);
    }
    ASSERT_FALSE(w.actor->m_RidingExoLine);
    EXPECT_TRUE(w.character->isAffectedByGravity());
    EXPECT_NEAR(w.jumper->getWorldPosition().y, c.endHeight - c.hand, 0.5f);
    EXPECT_EQ(w.listener.fallStarts, c.falls ? 1 : 0);
    EXPECT_EQ(w.actor->isAirborne(), c.falls);
    w.flyUntilLanded();
    EXPECT_EQ(w.listener.landingPhases, c.falls ? std::vector<int32_t>{6} : std::vector<int32_t>{});
    EXPECT_NEAR(w.jumper->getWorldPosition().y, 0.0f, 0.5f);
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
    InterpolatorManager::getInstance()->clear();
  }
}
} // namespace
} // namespace EngineActorJumpTest
