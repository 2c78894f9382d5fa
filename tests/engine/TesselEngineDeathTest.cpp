// Death as the main level's frame plays it: a character whose health runs out enters actor
// state 27 and fires "EventDied" once, on its object and for the world's listeners, with its
// killer as the event's object.

#include "TesselCoreAIBehavior.h"
#include "TesselCoreAIComponent.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreGameMessageManager.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreLevel.h"
#include "TesselCoreModelComponent.h"
#include "TesselCorePhysicsSimulationComponent.h"
#include "TesselCoreSkeletalAnimationComponent.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Tessel::Core;
using Tessel::Foundation::Name32;

namespace
{
constexpr float kDeathFrame = 0.1f;
constexpr uint32_t kDeathHitType = 0x80u;

// The combat rules of the victims: every hit takes the share of the health it is told.
class DeathWoundingBehavior : public AIBehavior
{
public:
  DeathWoundingBehavior() : AIBehavior(nullptr) {}
  bool onHitReaction(ActorControllerComponent*, GameObject*, GameMessage*, GameMessageHitEntry*, SkillInstance*,
                     SkillMessageReactionData& p_Reaction) override
  {
    ++hits;
    p_Reaction.relativeHealthChange = -wound;
    p_Reaction.reactionType = 1;
    p_Reaction.reactionName = Name32("hit_front");
    return true;
  }
  float wound = 0.6f;
  int hits = 0;
};

// One heard "EventDied": who died and who killed.
struct HeardDeath
{
  Object* dead;
  Object* killer;
};

bool countHeard(void* p_Count, EventArgs&)
{
  ++*static_cast<int*>(p_Count);
  return false;
}

bool recordHeardDeath(void* p_Deaths, EventArgs& p_Args)
{
  Object* killer = p_Args.getType() == EventArgs::kTypeObject ? static_cast<ObjectEventArgs&>(p_Args).getObject() : nullptr;
  static_cast<std::vector<HeardDeath>*>(p_Deaths)->push_back({p_Args.getSender(), killer});
  return false;
}

class StandInDeath : public ::testing::Test
{
protected:
  StandInDeath()
  {
    level = LevelManager::getInstance()->createLevel(Name32("death_arena"));
    LevelManager::getInstance()->setMainLevelName(Name32("death_arena"));
    GameMessageManager::getInstance()->clear();
    attacker = &addActor("attacker", glm::vec3(0.0f));
    victim = &addActor("victim", glm::vec3(0.0f, 0.0f, 150.0f));
    // A foe of the attacker: blows strike only those.
    stats(*victim).setFaction(1u);
    victim->addComponent(Ptr<GameObjectComponent>(new AIComponent()));
    victim->findComponent<AIComponent>()->startBehavior(&behavior);
    victim->connect(ActorControllerComponent::EventDied, EventHandler(&onObject, &recordHeardDeath));
    Object::Connect(Name32("EventDied"), EventHandler(&world, &recordHeardDeath), 0u, false, false, nullptr);
    strike.m_MessageTimes = {0.05f};
    Skill::MessageEntry hit;
    hit.messageType = kDeathHitType;
    hit.messageFlags = kDeathHitType;
    hit.reach = 300.0f;
    strike.m_MessageEntries = {hit};
    strike.m_Duration = 0.5f;
  }
  ~StandInDeath() override
  {
    Object::Disconnect(Name32("EventDied"), EventHandler(&world, &recordHeardDeath));
    victim->findComponent<AIComponent>()->stopBehavior();
    GameMessageManager::getInstance()->clear();
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
    LevelManager::getInstance()->destroyLevels();
  }
  GameObject& addActor(const char* p_Name, const glm::vec3& p_Position)
  {
    Ptr<GameObject> object(new GameObject(Name32(p_Name)));
    object->addComponent(Ptr<GameObjectComponent>(new ActorControllerComponent()));
    object->addComponent(Ptr<GameObjectComponent>(new CharacterStatsComponent()));
    object->setWorldPosition(p_Position);
    level->addObject(object);
    return *object;
  }
  ActorControllerComponent& actor(GameObject& p_Object) const { return *p_Object.findComponent<ActorControllerComponent>(); }
  CharacterStatsComponent& stats(GameObject& p_Object) const { return *p_Object.findComponent<CharacterStatsComponent>(); }
  void swing(GameObject& p_By) { actor(p_By).activateSkill(&strike, false, Name32(), 0u, Name32(), 1.0f, 1.0f, nullptr); }
  void frames(uint32_t p_Count)
  {
    for (uint32_t i = 0u; i < p_Count; ++i)
      level->updateActors(kDeathFrame);
  }

  Level* level = nullptr;
  DeathWoundingBehavior behavior;
  Skill strike{Name32("strike")};
  GameObject* attacker = nullptr;
  GameObject* victim = nullptr;
  std::vector<HeardDeath> onObject;
  std::vector<HeardDeath> world;
};

// The second blow kills: the victim is dead from that frame on, its own skill cut short, and
// both the object's and the world's listeners hear of it once, with the attacker as killer.
TEST_F(StandInDeath, TheBlowThatTakesTheLastHealthKillsOnce)
{
  swing(*attacker);
  frames(6u);
  EXPECT_NEAR(stats(*victim).getHealth(), 0.4f, 1e-5f);
  EXPECT_NE(actor(*victim).getActorState(), ActorControllerComponent::kDeadActorState);
  EXPECT_TRUE(onObject.empty()) << "a wound is no death";

  Skill own(Name32("own_swing"));
  own.m_Duration = 5.0f;
  SkillInstance* running = actor(*victim).activateSkill(&own, false, Name32(), 0u, Name32(), 1.0f, 1.0f, nullptr);
  ASSERT_EQ(actor(*victim).getCurrentSkillInstance(), running);
  swing(*attacker);
  frames(1u);
  EXPECT_EQ(stats(*victim).getHealth(), 0.0f);
  EXPECT_EQ(actor(*victim).getActorState(), ActorControllerComponent::kDeadActorState);
  EXPECT_TRUE(actor(*victim).hasDied());
  EXPECT_EQ(actor(*victim).getCurrentSkillInstance(), nullptr) << "the dead run no skill";
  ASSERT_EQ(onObject.size(), 1u);
  EXPECT_EQ(onObject[0].dead, victim);
  EXPECT_EQ(onObject[0].killer, attacker);
  ASSERT_EQ(world.size(), 1u);
  EXPECT_EQ(world[0].dead, victim);
  EXPECT_EQ(world[0].killer, attacker);

  // More blows on the body and more frames: no second death, no hit reaction over it, and the
  // blows strike nothing: the combat rules never see them, the body hears of no hit and the
  // swing lands on no one.
  const int hitsWhileAlive = behavior.hits;
  int hitsOnTheBody = 0;
  victim->connect(ActorControllerComponent::EventHitBySkill, EventHandler(&hitsOnTheBody, &countHeard));
  SkillInstance* afterDeath = actor(*attacker).activateSkill(&strike, false, Name32(), 0u, Name32(), 1.0f, 1.0f, nullptr);
  ASSERT_NE(afterDeath, nullptr);
  frames(1u);
  EXPECT_EQ(afterDeath->getRecordedDamageTime(), 0.0f) << "a blow on a body lands on no one";
  frames(9u);
  EXPECT_EQ(behavior.hits, hitsWhileAlive);
  EXPECT_EQ(hitsOnTheBody, 0);
  EXPECT_EQ(onObject.size(), 1u);
  EXPECT_EQ(world.size(), 1u);
  EXPECT_EQ(actor(*victim).getActorState(), ActorControllerComponent::kDeadActorState);
}

// Who counts as the killer: the last attacker who took some of the health before the death.
TEST_F(StandInDeath, TheKillerIsWhoTookTheHealthLastWhileStillInTheLevel)
{
  const struct
  {
    const char* name;
    bool byAttacker;
    bool attackerLeaves;
    bool killerExpected;
  } cases[] = {
      {"an earlier loss the attacker dealt, the last without one", true, false, true},
      {"the attacker left the level before the death", true, true, false},
      {"no loss with an attacker", false, false, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    GameObject& killer = addActor("killer", glm::vec3(500.0f, 0.0f, 0.0f));
    GameObject& dying = addActor("dying", glm::vec3(0.0f, 0.0f, -500.0f));
    std::vector<HeardDeath> heard;
    dying.connect(ActorControllerComponent::EventDied, EventHandler(&heard, &recordHeardDeath));
    stats(dying).changeHealthAbsolute(-30, 0, c.byAttacker ? &killer : nullptr, false);
    frames(1u);
    EXPECT_TRUE(heard.empty());
    if (c.attackerLeaves)
      level->removeObject(&killer);
    stats(dying).changeHealthRelative(-1.0f, nullptr);
    frames(2u);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].dead, &dying);
    EXPECT_EQ(heard[0].killer, c.killerExpected ? &killer : nullptr);
    EXPECT_EQ(actor(dying).getActorState(), ActorControllerComponent::kDeadActorState);
    level->removeObject(&dying);
    if (!c.attackerLeaves)
      level->removeObject(&killer);
  }
}

// The body comes down where it stood: a ragdoll topples it away from its killer, a body whose
// ragdoll is off (or that has none) plays its death animation and slumps forward; it lies once
// the fall is over and stands again when brought back.
TEST_F(StandInDeath, TheBodyFallsAsItsRagdollOrDeathHasIt)
{
  const Name32 kHead("head");
  const Name32 kSlump("death_slump");
  SkeletalAnimationSystem::setAnimationLength(kSlump, 0.5f);
  const struct
  {
    const char* name;
    bool physics;
    bool ragdoll;
    BodyFall::Kind kind;
    // Which way (world z) the head ends up from where it stood: the victim faces the attacker.
    float headSide;
  } cases[] = {
      {"a ragdoll falls away from the killer", true, true, BodyFall::Kind::kRagdoll, 1.0f},
      {"a ragdoll switched off plays the death", true, false, BodyFall::Kind::kDeathAnimation, -1.0f},
      {"a body without physics plays the death", false, false, BodyFall::Kind::kDeathAnimation, -1.0f},
  };
  behavior.wound = 1.0f;
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    GameObject& body = addActor("body", glm::vec3(0.0f, 0.0f, 150.0f));
    stats(body).setFaction(1u);
    body.setWorldOrientation(glm::angleAxis(3.1415927f, glm::vec3(0.0f, 1.0f, 0.0f)));
    body.addComponent(Ptr<GameObjectComponent>(new AIComponent()));
    body.findComponent<AIComponent>()->startBehavior(&behavior);
    auto* model = new ModelComponent();
    body.addComponent(Ptr<GameObjectComponent>(model));
    model->getSkeleton()->addBone(kHead, glm::vec3(0.0f, 164.0f, 0.0f));
    auto* animation = new SkeletalAnimationComponent();
    body.addComponent(Ptr<GameObjectComponent>(animation));
    animation->m_AnimationNames[BodyFall::kDeathAnimationHint.getHash()] = kSlump;
    if (c.physics)
    {
      body.addComponent(Ptr<GameObjectComponent>(new PhysicsSimulationComponent()));
      if (!c.ragdoll)
        body.findComponent<PhysicsSimulationComponent>()->setRagdollEnabled(false);
    }
    // The first victim is out of the way.
    victim->setWorldPosition(glm::vec3(0.0f, 0.0f, -2000.0f));
    glm::vec3 standing(0.0f);
    ASSERT_TRUE(model->getSkeleton()->getBoneWorldPosition(model->getSkeleton()->getBoneIndex(kHead), standing));
    swing(*attacker);
    frames(6u);
    ASSERT_TRUE(actor(body).hasDied());
    EXPECT_EQ(actor(body).getBodyFall().getKind(), c.kind);
    EXPECT_EQ(animation->isAnimationPlaying(kSlump) != nullptr, c.kind == BodyFall::Kind::kDeathAnimation)
        << "the death plays its animation, a ragdoll none";
    frames(8u);
    EXPECT_TRUE(actor(body).getBodyFall().hasLanded());
    glm::vec3 lying(0.0f);
    model->getSkeleton()->getBoneWorldPosition(model->getSkeleton()->getBoneIndex(kHead), lying);
    EXPECT_LT(lying.y, 40.0f) << "the head is down";
    EXPECT_GT((lying.z - standing.z) * c.headSide, 120.0f) << "the body fell the other way";
    if (c.kind == BodyFall::Kind::kRagdoll)
      EXPECT_GT(std::fabs(lying.x - standing.x), 60.0f) << "the blow's sweep carries a ragdoll to the side";
    EXPECT_FLOAT_EQ(model->getSkeleton()->getLimbSlack(), 1.0f) << "the limbs lie limp";
    EXPECT_EQ(body.getWorldPosition(), glm::vec3(0.0f, 0.0f, 150.0f)) << "it lies where it stood";
    // Brought back, it stands.
    stats(body).setHealth(1.0f);
    frames(1u);
    glm::vec3 again(0.0f);
    model->getSkeleton()->getBoneWorldPosition(model->getSkeleton()->getBoneIndex(kHead), again);
    EXPECT_NEAR(again.y, 164.0f, 1e-3f);
    EXPECT_FLOAT_EQ(model->getSkeleton()->getLimbSlack(), 0.0f) << "a body standing again holds its limbs";
    body.findComponent<AIComponent>()->stopBehavior();
    level->removeObject(&body);
  }
  SkeletalAnimationSystem::clearAnimationLengths();
}

// A character brought back (health above 0 again, standing) may die again, once more; the
// world's listeners hear both deaths.
TEST_F(StandInDeath, ACharacterBroughtBackDiesAgain)
{
  behavior.wound = 1.0f;
  swing(*attacker);
  frames(6u);
  ASSERT_EQ(world.size(), 1u);
  stats(*victim).setHealth(1.0f);
  actor(*victim).setActorState(0u, true, Name32(), nullptr, Name32());
  frames(2u);
  EXPECT_FALSE(actor(*victim).hasDied());
  EXPECT_EQ(world.size(), 1u);
  swing(*attacker);
  frames(6u);
  EXPECT_EQ(world.size(), 2u);
  EXPECT_EQ(onObject.size(), 2u);
  EXPECT_EQ(world.back().killer, attacker);
}
} // namespace
