// The data's skill-instance callbacks and the camera overrides they end: attack speed,
// keep distance, the defensive meter at a skill's end and custom camera settings.

#include "VTAITestFixture.h"

#include "TesselCoreInterpolator.h"

namespace
{
using namespace VTAITest;
using Vantrel::SkillBasedAIBehaviorData;

// Fixture with an AI actor and a target 200 units away along world z. Tests change the behavior's
// entries first where they need to, then call start(), and only then use data().
class SkillCallbacks : public ::testing::Test
{
protected:
  void SetUp() override
  {
    actor = world.makeAIActor("guard");
    target = world.makeTarget(glm::vec3(0.0f, 0.0f, 200.0f));
  }
  void TearDown() override { AIWorld::ai(actor).stopBehavior(); }
  // The assertion sits in a helper, so a failed start returns from here only and the calling test
  // runs on.
  void start() { ASSERT_TRUE(AIWorld::ai(actor).startBehavior(&behavior)); }
  SkillBasedAIBehaviorData& data() { return skillData(actor); }

  AIWorld world;
  Combatant actor;
  Combatant target;
  SkillTestBehavior behavior;
};

// Flag 0x80 on the skill decides: without it the instance's speed factor becomes the modifier,
// 1.5; with it the factor set beforehand, 0.7, stays.
TEST_F(SkillCallbacks, StartedSkillsRunAtTheAttackSpeedUnlessTheyKeepTheirOwn)
{
  start();
  data().AttackSpeedModifier = 1.5f;
  Skill plain(Name32("plain"));
  Skill own(Name32("own"));
  own.m_Flags = 0x80u;
  SkillInstance a(&plain, actor.get());
  SkillInstance b(&own, actor.get());
  b.m_SpeedFactor = 0.7f;
  EXPECT_FALSE(data().onSkillInstanceStarted(&a));
  EXPECT_FALSE(data().onSkillInstanceStarted(&b));
  EXPECT_EQ(a.m_SpeedFactor, 1.5f);
  EXPECT_EQ(b.m_SpeedFactor, 0.7f);
}

TEST_F(SkillCallbacks, KeepDistanceIsFixedOnActivationAndHeldAtTheStepSpeed)
{
  start();
  Skill hold(Name32("hold"));
  hold.m_Flags = 0x400000u;
  hold.m_KeepDistanceToTargetMinDistance = 300.0f;
  SkillInstance instance(&hold, actor.get());
  // The target has to be set before activation, because the distance to keep is taken from it
  // there.
  instance.setTarget(target.get());
  EXPECT_TRUE(data().onSkillInstanceActivated(&instance));
  EXPECT_EQ(instance.m_KeepDistance, 300.0f) << "the minimum beats the 200 at activation";
  actor.actor().m_KeepDistanceStepSpeed = 50.0f;
  EXPECT_TRUE(data().onSkillInstanceUpdate(&instance, 0.5f));
  // The actor stands 200 from the target and must hold 300. One update covers at most 0.5 s times
  // 50 = 25 units, away from the target, so z goes from 0 to -25.
  EXPECT_FLOAT_EQ(actor.get()->getWorldPosition().z, -25.0f) << "backs off by at most dt times the step speed";
  // Three more steps of 25 reach z = -100, which is 300 from the target at z = 200. The remaining
  // updates must leave the actor there without overshooting.
  for (int i = 0; i < 10; ++i)
    data().onSkillInstanceUpdate(&instance, 0.5f);
  EXPECT_FLOAT_EQ(actor.get()->getWorldPosition().z, -100.0f);

  // With a minimum of 0 the measured distance wins. The actor now stands at z = -100, so a new
  // instance fixes 300, not the 200 of the fixture's start position.
  hold.m_KeepDistanceToTargetMinDistance = 0.0f;
  SkillInstance again(&hold, actor.get());
  again.setTarget(target.get());
  data().onSkillInstanceActivated(&again);
  EXPECT_FLOAT_EQ(again.m_KeepDistance, 300.0f) << "the distance at activation";
}

TEST_F(SkillCallbacks, InterruptedEndsKeepTheDefensiveMeter)
{
  start();
  data().setDefensiveSkillProbabilityBase(0.1f);
  Skill skill(Name32("parry"));
  // End states 5 and 6 leave the meter at 0.8, while 0 and 7 drop it to the base of 0.1. The
  // active flag is cleared in each case, so both values are set anew on every pass.
  for (int32_t endState : {0, 5, 6, 7})
  {
    SkillInstance instance(&skill, actor.get());
    instance.m_EndState = endState;
    data().DefensiveSkillProbabilityCurrent = 0.8f;
    data().defensiveSkillActive = true;
    EXPECT_FALSE(data().onSkillInstanceFinished(&instance));
    EXPECT_FALSE(data().defensiveSkillActive);
    EXPECT_EQ(data().DefensiveSkillProbabilityCurrent, endState == 5 || endState == 6 ? 0.8f : 0.1f) << endState;
  }
}

// Flag 0x100 marks the skill whose root motion is scaled so that the attack covers the remaining
// distance. The factor goes into the animation's playback info, together with flag 0x2000.
TEST_F(SkillCallbacks, OneShotDisplacementEndsTheAttackAtTheDesiredDistance)
{
  start();
  Skill lunge(Name32("lunge"));
  lunge.m_Flags = 0x100u;
  lunge.m_TargetRange = 1000.0f;
  lunge.m_TargetDistanceDesired = 50.0f;
  AnimationInfo info{0.0f, 1.0f, 100.0f, 0.0f, 0u, {}}; // 100 units of movement over the window
  SkeletalAnimationInstance animation;
  animation.m_Info = &info;
  SkillInstance instance(&lunge, actor.get());
  instance.setTarget(target.get());
  instance.m_AnimationInstance = &animation;
  // The skill's range, not the instance's own state range, bounds the factor.
  lunge.m_MinMaxDisplacementAdjustment = glm::vec2(0.5f, 2.0f);
  struct Case
  {
    float targetDistance;
    float factor;
  };
  // Remaining distance (target minus desired) over the movement, clamped to [0.5, 2];
  // a target nearer than the desired distance counts with its full distance.
  const Case kCases[] = {{150.0f, 1.0f}, {250.0f, 2.0f}, {80.0f, 0.5f}, {40.0f, 0.5f}, {120.0f, 0.7f}};
  for (const Case& c : kCases)
  {
    target.get()->setWorldPosition(glm::vec3(0.0f, 0.0f, c.targetDistance));
    // Fresh playback info for each case, so that a factor or flag from the previous case cannot
    // satisfy the checks.
    animation.m_Playback = SkeletalAnimationInstance::PlaybackInfo();
    data().adjustSkillDisplacement(WeakPtr<NodeComponent>(), &instance);
    EXPECT_FLOAT_EQ(animation.m_Playback.rootMotionFactor[0], c.factor) << c.targetDistance;
    EXPECT_NE(animation.m_Playback.flags & 0x2000u, 0u);
  }
  // Beyond the target range times the largest factor nothing changes.
  target.get()->setWorldPosition(glm::vec3(0.0f, 0.0f, 2500.0f));
  // The limit is 1000 times 2 = 2000, and the target is at 2500. Starting from cleared playback
  // info, flags still at 0 show that no adjustment was written.
  animation.m_Playback = SkeletalAnimationInstance::PlaybackInfo();
  data().adjustSkillDisplacement(WeakPtr<NodeComponent>(), &instance);
  EXPECT_EQ(animation.m_Playback.flags, 0u);
}

// Adds a camera whose "fov" starts at 60, and two child parts of the actor. What the target looks
// at selects the part, and the current skill instance supplies the skill and time that the
// settings are matched against.
class CameraSettings : public SkillCallbacks
{
protected:
  void SetUp() override
  {
    SkillCallbacks::SetUp();
    camera = Ptr<GameObject>(new GameObject(Name32(0x1B0EE341u)));
    camera->addDynamicValue(Name32("fov"), Tessel::Foundation::NonRTTIAny(60.0f, Name32::Blank));
    LevelManager::getInstance()->getMainLevel()->addObject(camera);
    Ptr<GameObject> head(new GameObject(Name32("head")));
    Ptr<GameObject> arm(new GameObject(Name32("arm")));
    actor.object->addChild(head);
    actor.object->addChild(arm);
    target.actor().m_LookAtTarget = head.get();
    actor.actor().setCurrentSkillInstance(&instance);
  }
  // Appends one setting for a locked part and a skill. The window is in skill seconds; an end of
  // -1 sets no end time, as the tests using it show. Call it before start().
  Vantrel::CustomCameraSettingEntry& addSetting(const char* p_Part, Name32 p_Skill, glm::vec2 p_Window, float p_Fov)
  {
    auto& entry = *static_cast<Vantrel::CustomCameraSettingEntry*>(behavior.CustomCameraSettingEntry.addElement());
    entry.LockedNameAsChild = Name32(p_Part);
    entry.SkillName = p_Skill;
    entry.SkillTimePosition = p_Window;
    entry.CameraPropertyName = Name32("fov");
    entry.Value = Tessel::Foundation::NonRTTIAny(p_Fov, Name32::Blank);
    return entry;
  }
  float fov() const { return camera->getAny(Name32("fov")).getValue<float>(); }
  // One frame of the behaviour, then the camera's blends run their full second.
  void frameAt(float p_Time)
  {
    // The clock is set directly, so a test can jump to any skill time without running the
    // instance's update callback.
    instance.m_CurrentTime = p_Time;
    behavior.updateCustomCameraSettings(&data(), &AIWorld::ai(actor));
    blend(1.0f);
  }
  static void blend(float p_Seconds) { InterpolatorManager::getInstance()->update(p_Seconds); }
  void TearDown() override
  {
    // The interpolator manager is shared between tests, so a blend still running on this camera is
    // stopped before the camera goes away. The zero-second update that follows advances no blend.
    camera->stopAnimatingProperty(Name32("fov"));
    blend(0.0f);
    SkillCallbacks::TearDown();
  }

  Ptr<GameObject> camera;
  Skill skill{Name32("smash")};
  // Declared after the skill whose address it takes, and built without an owner; SetUp makes it
  // the actor's current instance.
  SkillInstance instance{&skill, nullptr};
};

TEST_F(CameraSettings, WindowAppliesAndGivesTheValueBack)
{
  addSetting("head", Name32(0x302FFAE1u), glm::vec2(0.5f, 1.2f), 40.0f);
  start();
  const struct
  {
    float time;
    float fov;
    size_t active;
  } kFrames[] = {{0.2f, 60.0f, 0u}, {0.5f, 40.0f, 1u}, {1.0f, 40.0f, 1u}, {1.2f, 60.0f, 0u}};
  for (const auto& frame : kFrames)
  {
    frameAt(frame.time);
    EXPECT_EQ(fov(), frame.fov) << frame.time;
    EXPECT_EQ(data().activeCameraSettings.size(), frame.active) << frame.time;
  }
  // The saved value outlasts the override: no setting is active any more, yet the cache still
  // holds the original 60.
  ASSERT_EQ(data().cachedCameraProperties.size(), 1u);
  EXPECT_EQ(data().cachedCameraProperties[0].savedValue.getValue<float>(), 60.0f);
}

// A number blends over the entry's interpolation time, on real time; an object name is set
// at once.
TEST_F(CameraSettings, ValuesBlendOverTheInterpolationTime)
{
  camera->addDynamicValue(Name32("look_at"), Tessel::Foundation::NonRTTIAny(Name32("hero"), Name32(0x456D9CEAu)));
  Vantrel::CustomCameraSettingEntry& zoom = addSetting("head", Name32("smash"), glm::vec2(0.0f, -1.0f), 40.0f);
  zoom.InterpolationTime = 2.0f;
  Vantrel::CustomCameraSettingEntry& look = addSetting("head", Name32("smash"), glm::vec2(0.0f, -1.0f), 0.0f);
  look.CameraPropertyName = Name32("look_at");
  look.Value = Tessel::Foundation::NonRTTIAny(Name32("boss"), Name32(0x456D9CEAu));
  start();
  instance.m_CurrentTime = 0.1f;
  behavior.updateCustomCameraSettings(&data(), &AIWorld::ai(actor));
  EXPECT_EQ(camera->getAny(Name32("look_at")).getValue<Name32>(), Name32("boss"));
  // The update only starts the blend. No time has passed on the interpolators yet, so the number
  // is still 60, while the name has already changed.
  EXPECT_EQ(fov(), 60.0f);
  blend(1.0f);
  // Half of the 2 s blend from 60 to 40 gives 50; the second half lands exactly on 40.
  EXPECT_NEAR(fov(), 50.0f, 1e-3f);
  blend(1.0f);
  EXPECT_EQ(fov(), 40.0f);
}

// Whether a value blends is the camera property's matter: an object-name property is set at
// once even when the value written over it is typed otherwise (a plain name from the data).
TEST_F(CameraSettings, AnObjectNamePropertyIsSetAtOnceWhateverTheValuesType)
{
  camera->addDynamicValue(Name32("look_at"), Tessel::Foundation::NonRTTIAny(Name32("hero"), Name32(0x456D9CEAu)));
  Vantrel::CustomCameraSettingEntry& look = addSetting("head", Name32("smash"), glm::vec2(0.0f, -1.0f), 0.0f);
  look.CameraPropertyName = Name32("look_at");
  // The value carries a different type name from the property's own. The long interpolation time
  // below would delay the change if the value's type decided, yet the name is expected without any
  // blend step.
  look.Value = Tessel::Foundation::NonRTTIAny(Name32("boss"), Name32("Name32"));
  look.InterpolationTime = 2.0f;
  start();
  instance.m_CurrentTime = 0.1f;
  behavior.updateCustomCameraSettings(&data(), &AIWorld::ai(actor));
  EXPECT_EQ(camera->getAny(Name32("look_at")).getValue<Name32>(), Name32("boss"));
}

TEST_F(CameraSettings, SwitchingTheLockedPartSwapsTheOverride)
{
  addSetting("head", Name32("smash"), glm::vec2(0.0f, -1.0f), 40.0f);
  addSetting("head", Name32("smash"), glm::vec2(0.0f, -1.0f), 30.0f); // same property: skipped while the first holds
  addSetting("arm", Name32("smash"), glm::vec2(0.0f, -1.0f), 50.0f);
  start();
  frameAt(0.1f);
  EXPECT_EQ(fov(), 40.0f);
  // Moving the look-at from head to arm ends the head setting and starts the arm one within a
  // single frame.
  target.actor().m_LookAtTarget = actor.get()->getChildByName(Name32("arm"));
  frameAt(0.2f);
  EXPECT_EQ(fov(), 50.0f);
  ASSERT_EQ(data().activeCameraSettings.size(), 1u);
  EXPECT_EQ(data().activeCameraSettings[0].lockTargetName, Name32("arm"));
  // The saved value must stay the original 60. Saving again at the swap would store the head's 40,
  // and the end of the skill would then restore the wrong number.
  EXPECT_EQ(data().cachedCameraProperties[0].savedValue.getValue<float>(), 60.0f);

  // The skill's end gives everything back.
  data().onSkillInstanceFinished(&instance);
  // Giving the value back is itself a blend, so time must run before the 60 can be read.
  blend(1.0f);
  EXPECT_EQ(fov(), 60.0f);
  EXPECT_TRUE(data().activeCameraSettings.empty());

  // No lock: nothing applies.
  target.actor().m_LookAtTarget = nullptr;
  frameAt(0.3f);
  EXPECT_EQ(fov(), 60.0f);
}
} // namespace
