// The actor's hit reactions: a reaction plays as the actor state of its type for its time, cuts
// the running skill short and the actor stands again after it; an additive one plays on top; a
// takedown's reaction may cut off the struck limb, which then lies in the level on its own.

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombatGearPieceComponent.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreLevel.h"
#include "TesselCorePhysicsRagdollSimulationManager.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselMath2Util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace Tessel::Core;
using Tessel::Foundation::Name32;

namespace
{
// The step of every simulated frame, in seconds. The waits in these tests are multiples of it.
constexpr float kFrame = 0.05f;
// A starting state that is neither 0 nor one of the reaction states expected below, so an actor
// left alone can be told from one that reacted and stands again.
constexpr uint32_t kMoving = 1u;

// Puts one body with a controller, stats and a skeleton into a fresh main level for each test. The
// level manager and the animation lengths are shared by the whole process, so the destructor has
// to put both back or one test would affect the next.
class AiStepsHitReaction : public ::testing::Test
{
protected:
  AiStepsHitReaction()
  {
    // The level has to be in place first, because the body is added to it at the end.
    LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(Name32("reaction_field"))));
    body = Ptr<GameObject>(new GameObject(Name32("body")));
    body->addComponent(Ptr<GameObjectComponent>(new ActorControllerComponent()));
    body->addComponent(Ptr<GameObjectComponent>(new CharacterStatsComponent()));
    body->addComponent(Ptr<GameObjectComponent>(new SkeletalAnimationComponent()));
    // Health must be above zero: a dead actor shows no reaction.
    body->findComponent<CharacterStatsComponent>()->setHealth(1.0f);
    body->setWorldPosition(glm::vec3(100.0f, 0.0f, 0.0f));
    LevelManager::getInstance()->getMainLevel()->addObject(body);
  }
  ~AiStepsHitReaction() override
  {
    SkeletalAnimationSystem::clearAnimationLengths();
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
  }
  // Dereferenced without a check, which holds as long as the constructor adds the component and no
  // test takes it off.
  ActorControllerComponent& actor() const { return *body->findComponent<ActorControllerComponent>(); }
  SkeletalAnimationComponent& skeleton() const { return *body->findComponent<SkeletalAnimationComponent>(); }
  // The actor's frames for that long.
  void run(float p_Seconds)
  {
    // Rounded, because a quotient such as 0.35 / 0.05 may land just below 7 in floating point and
    // cutting it off would lose a frame.
    for (int frame = 0; frame < static_cast<int>(std::lround(p_Seconds / kFrame)); ++frame)
    {
      skeleton().update(kFrame);
      actor().updateHitReaction(kFrame);
    }
  }

  Ptr<GameObject> body;
};

// Covers how a reaction's time is chosen: its own duration if it has one, else the animation's
// length, else half a second. The stagger with duration 0 and a 1.2 second animation therefore
// lasts 1.2.
TEST_F(AiStepsHitReaction, EachReactionPlaysAsTheStateOfItsTypeForItsTime)
{
  constexpr uint32_t kNone = ActorControllerComponent::kNoHitReactionState;
  constexpr uint32_t kOnTop = ActorControllerComponent::kAdditiveHitReaction;
  const struct
  {
    const char* name;
    int32_t type;
    uint32_t reaction;
    float duration;
    // Zero means that no length is registered for the animation.
    float animationLength;
    float health;
    uint32_t state;
    float seconds;
  } cases[] = {
      {"a plain hit for its duration", 1, 0x339F66B3u, 0.6f, 0.0f, 1.0f, 10u, 0.6f},
      {"a stagger for its animation's length", 11, 0x76912640u, 0.0f, 1.2f, 1.0f, 19u, 1.2f},
      {"a knock-back", 4, 0xE4BC938Fu, 2.0f, 0.0f, 1.0f, 18u, 2.0f},
      {"a blocked hit", 7, 0x93C20A00u, 0.35f, 0.0f, 1.0f, 15u, 0.35f},
      {"a guard break", 10, 0xE4E050AEu, 1.0f, 0.0f, 1.0f, 24u, 1.0f},
      {"without any time half a second", 1, 0x339F66B3u, 0.0f, 0.0f, 1.0f, 10u, 0.5f},
      {"a weak stagger plays on top", 2, 0x5AC0F618u, 0.0f, 0.0f, 1.0f, kOnTop, 0.0f},
      {"no reaction", 0, 0x339F66B3u, 0.5f, 0.0f, 1.0f, kNone, 0.0f},
      {"a stun plays through its own rule", 14, 0xDFFA3AEEu, 0.5f, 0.0f, 1.0f, kNone, 0.0f},
      {"a reaction without a name", 1, 0u, 0.5f, 0.0f, 1.0f, kNone, 0.0f},
      {"the dead show nothing", 1, 0x339F66B3u, 0.5f, 0.0f, 0.0f, kNone, 0.0f},
  };
  for (const auto& test : cases)
  {
    SCOPED_TRACE(test.name);
    skeleton().stopAllAnimations();
    // The previous row may have left the actor standing in state 0, so each row starts again from
    // the same state.
    actor().setActorState(kMoving, Name32(), Name32());
    body->findComponent<CharacterStatsComponent>()->setHealth(test.health);
    const Name32 animation = test.reaction != 0u ? Name32(test.reaction) : Name32();
    SkeletalAnimationSystem::clearAnimationLengths();
    if (test.animationLength > 0.0f)
      SkeletalAnimationSystem::setAnimationLength(animation, test.animationLength);
    SkillMessageReactionData reaction;
    reaction.reactionType = test.type;
    reaction.reactionName = animation;
    reaction.reactionDuration = test.duration;
    actor().setStoredHitReactionData(reaction);
    // Storing the data only marks the reaction as pending; it begins with the next update.
    EXPECT_TRUE(actor().isHitReactionPending());
    run(kFrame);
    EXPECT_FALSE(actor().isHitReactionPending()) << "it plays once";
    const bool shows = test.state != kNone;
    // The animation plays for the additive reaction too, although the actor's state does not
    // change.
    EXPECT_EQ(skeleton().isAnimationPlaying(animation) != nullptr, shows && animation.valid());
    if (test.state == kNone || test.state == kOnTop)
    {
      EXPECT_EQ(actor().getActorState(), kMoving);
      EXPECT_FALSE(actor().isBeingHit());
      continue;
    }
    EXPECT_EQ(actor().getActorState(), test.state);
    EXPECT_EQ(actor().getActorStateName(0u), animation);
    EXPECT_TRUE(actor().isBeingHit());
    EXPECT_FLOAT_EQ(actor()._getTargetBlockedDuration(), test.seconds);
    // One frame has already run. For 0.6 seconds ten more make 0.55, still inside the reaction,
    // and the two after that pass its end. The spare frame keeps the test independent of whether
    // the starting frame counts towards the time.
    run(test.seconds - 2.0f * kFrame);
    EXPECT_EQ(actor().getActorState(), test.state) << "still reacting";
    run(2.0f * kFrame);
    EXPECT_EQ(actor().getActorState(), 0u) << "it stands after the reaction";
    EXPECT_FALSE(actor().isBeingHit());
  }
}

// Something that puts the actor into another state (a dodge out of the reaction) ends the
// reaction; the actor is left in that state.
TEST_F(AiStepsHitReaction, AnotherStateEndsTheReaction)
{
  SkillMessageReactionData reaction;
  reaction.reactionType = 1;
  reaction.reactionName = Name32(0x339F66B3u);
  reaction.reactionDuration = 1.0f;
  actor().setStoredHitReactionData(reaction);
  run(kFrame);
  ASSERT_TRUE(actor().isBeingHit());
  actor().setActorState(9u, Name32(), Name32());
  run(kFrame);
  EXPECT_FALSE(actor().isBeingHit());
  // Runs past the reaction's full second, so a leftover timer that still set the actor back to 0
  // would be caught.
  run(1.0f);
  EXPECT_EQ(actor().getActorState(), 9u);
}

// A reaction that takes the actor over cuts its running skill short, and the skill's listener
// hears the end; one played on top leaves the skill running.
TEST_F(AiStepsHitReaction, AReactionStateCutsTheRunningSkillShort)
{
  struct EndListener : SkillInstance::Listener
  {
    bool onSkillInstanceFinished(SkillInstance* p_Instance) override
    {
      // The pointer is kept only to compare which instance ended; it is not dereferenced.
      ended.push_back(p_Instance);
      return true;
    }
    std::vector<SkillInstance*> ended;
  };
  Skill swing(Name32("swing"));
  // Much longer than the single frame run before the checks, so an end heard there comes from the
  // reaction.
  swing.m_Duration = 2.0f;
  const struct
  {
    const char* name;
    int32_t type;
    bool cut;
  } cases[] = {{"a plain hit", 1, true}, {"a weak stagger on top", 2, false}};
  for (const auto& test : cases)
  {
    SCOPED_TRACE(test.name);
    EndListener listener;
    actor().setSkillListener(&listener);
    SkillInstance* running = actor().activateSkill(&swing, false, Name32(), 0u, Name32(), 1.0f, 1.0f, nullptr);
    SkillMessageReactionData reaction;
    reaction.reactionType = test.type;
    reaction.reactionName = Name32(0x5AC0F618u);
    actor().setStoredHitReactionData(reaction);
    run(kFrame);
    EXPECT_EQ(actor().getCurrentSkillInstance(), test.cut ? nullptr : running);
    EXPECT_EQ(listener.ended, test.cut ? std::vector<SkillInstance*>{running} : std::vector<SkillInstance*>{});
    // The listener lives only for this pass of the loop, so the actor must let go of it before it
    // is destroyed.
    actor().setSkillListener(nullptr);
    // The additive row leaves its skill running, so it is cleared by hand; the wait after it lets
    // the reaction finish too.
    actor().setCurrentSkillInstance(nullptr);
    run(1.0f);
  }
}

// A takedown's check on the stored reaction: the struck limb comes off when the draw beats its
// threshold (the reaction's, else the limb's piece's), and both names become the dismembering
// reaction; the limb stays the body's child where it was, cut off.
TEST_F(AiStepsHitReaction, ATakedownCutsOffTheStruckLimbByItsThreshold)
{
  const Name32 kArm("arm_l");
  const struct
  {
    const char* name;
    const char* part;
    // Zero hands the decision to the limb's piece, and without a piece nothing holds the limb on.
    float reactionThreshold;
    bool withPiece;
    float pieceThreshold;
    bool severed;
  } cases[] = {
      {"no threshold at all", "arm_l", 0.0f, false, 0.0f, true},
      {"the reaction's threshold keeps it on", "arm_l", 1.0f, true, 0.0f, false},
      {"without the reaction's, the piece's keeps it on", "arm_l", 0.0f, true, 1.0f, false},
      {"the piece's lets it go", "arm_l", 0.0f, true, 0.0f, true},
      {"a part the body does not have", "tail", 0.0f, false, 0.0f, false},
      {"no struck part", "", 0.0f, false, 0.0f, false},
  };
  for (const auto& test : cases)
  {
    SCOPED_TRACE(test.name);
    Ptr<GameObject> limb(new GameObject(kArm));
    if (test.withPiece)
    {
      limb->addComponent(Ptr<GameObjectComponent>(new CombatGearPieceComponent()));
      limb->findComponent<CombatGearPieceComponent>()->setDismembermentThreshold(test.pieceThreshold);
    }
    // Away from the body's own position, so a limb that was moved to the body when cut would fail
    // the position check.
    limb->setWorldPosition(glm::vec3(130.0f, 120.0f, 0.0f));
    body->addChild(limb);
    SkillMessageReactionData reaction;
    reaction.hitPartName = test.part[0] != '\0' ? Name32(test.part) : Name32();
    reaction.dismembermentThreshold = test.reactionThreshold;
    actor().setStoredHitReactionData(reaction);
    Name32 animation(0x31A728A0u);
    Name32 name(0xAA0F9F49u);
    // Set again for each row, since drawing changes this shared state; every row then starts from
    // the same point.
    Tessel::Math2::Util::Detail::randomFloatState() = 5u;
    // Both names are passed in to be overwritten. They start out different, so the checks can tell
    // an untouched name from a replaced one.
    actor().backstabRiposteDismemberCheck(animation, name);
    EXPECT_EQ(animation, test.severed ? ActorControllerComponent::kDismemberingReaction : Name32(0x31A728A0u));
    EXPECT_EQ(name, test.severed ? ActorControllerComponent::kDismemberingReaction : Name32(0xAA0F9F49u));
    // The cut-off limb stays the body's child, where it was, but is the living body's no more.
    EXPECT_EQ(body->getChildByName(kArm), limb.get());
    EXPECT_EQ(limb->getWorldPosition(), glm::vec3(130.0f, 120.0f, 0.0f));
    EXPECT_EQ(limb->isSeveredFromBody(), test.severed);
    // The two lookups part ways after a cut: the body still lists the limb as its child, but the
    // ragdoll manager no longer finds it.
    EXPECT_EQ(PhysicsRagdollSimulationManager::findLimb(body.get(), kArm) == nullptr, test.severed);
    EXPECT_EQ(LevelManager::getInstance()->getMainLevel()->getByName(kArm), nullptr);
    if (test.severed)
    {
      EXPECT_FALSE(PhysicsRagdollSimulationManager::dismember(body.get(), kArm)) << "a limb comes off once";
    }
    // Each row adds a new limb under the same name, so the old one must go or the next lookup
    // could find it instead.
    body->removeChild(limb.get(), true);
  }
}
} // namespace
