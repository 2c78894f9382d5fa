// Traversal and presentation: a ride along an exo line's cable frame by frame, the tilt of the
// player's camera-following child, the lock-on camera's aim height, the focus marker of the
// interactor hint panels, and a finished character's cloth and bounding spheres.

#include "VTBaseEnemyAIBehavior.h"
#include "VTHardCodedGameplay.h"
#include "VTTestWorld.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApexClothComponent.h"
#include "TesselCoreCatenaryComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreInteractionComponent.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLevel.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreMorphMeshComponent.h"
#include "TesselCoreQuest.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreTimer.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTMathUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace traversal_test
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Vantrel::HardCodedGameplay;

// addExoLine hangs the cable under the holder and the holder under the line, with these two names.
// A line that has the holder but not the cable gives no ride, as the cableless case further down
// shows.
const Name32 kLineHolder(0x248F1001u);
const Name32 kLineCable(0xE554DE40u);
const Name32 kRiderSequence(0xE436BEDFu);

// Hands a new component to the object through a Ptr and returns it under its own type, so that a
// call can follow at once, as setPoints does in addExoLine. The returned pointer owns nothing and
// is for use while the object keeps the component.
template <typename T>
T* give(GameObject& p_Object, T* p_Component)
{
  p_Object.addComponent(Ptr<GameObjectComponent>(p_Component));
  return p_Component;
}

// Gives the tests a level, a player who can ride and the sequence that rideDuration looks up. The
// managers are singletons that outlive a test, so the level, interpolators and sequences are set
// up afresh before each test and taken away after it.
class Traversal : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // A level of the test's own, gone with it.
    LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(Name32("empty_arena"))));
    level = LevelManager::getInstance()->getMainLevel();
    player = world.makePlayer();
    // A ride also needs a character controller. It is not added here, yet the ride test reads it
    // from this player without a null check, so the player has to bring it along.
    give(*player, new ActorControllerComponent());
    give(*player, new SkeletalAnimationComponent());
    level->addObject(player);
    // This runs once the player has its components and is in the level, so that a lookup made here
    // meets a finished player.
    gameplay.acquirePlayerReferences();
    global = QuestManager::getInstance()->add(Name32("GLBL"));
    InterpolatorManager::getInstance()->clear();
    TimedActionSequenceManager::getInstance()->clear();
    // The registration has to follow the clear. Tests that clear the manager between cases and
    // then read a duration register the sequence again in the same order.
    TimedActionSequenceManager::getInstance()->addSequence(kRiderSequence, Name32::Blank, {}, 100.0f);
  }
  // The raw level pointer must not be used once the main level is replaced here.
  void TearDown() override
  {
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
    InterpolatorManager::getInstance()->clear();
    TimedActionSequenceManager::getInstance()->clear();
  }

  // Builds the hierarchy of line, holder and cable and puts it in the level. The level's reference
  // keeps the line alive after the local Ptr is gone, so the returned pointer is good for as long
  // as the level holds the line.
  GameObject* addExoLine(Name32 p_Name, std::vector<glm::vec3> p_Points)
  {
    Ptr<GameObject> line(new GameObject(p_Name));
    Ptr<GameObject> holder(new GameObject(kLineHolder));
    Ptr<GameObject> cable(new GameObject(kLineCable));
    give(*cable, new CatenaryComponent())->setPoints(std::move(p_Points));
    holder->addChild(cable);
    line->addChild(holder);
    // The ride test finds the "in use" variable in this component, on the line itself and not on
    // its cable.
    give(*line, new GenericDataComponent());
    level->addObject(line);
    return line.get();
  }

  // One frame of the engine: the animations, then the actors' movement.
  void frame(GameObject& p_Rider, float p_Seconds)
  {
    // The interpolators run before the movement, so whatever they change in a frame is already
    // there when updateMovement places the rider in that same frame. The expected positions after
    // each 0.25 s step rest on this order.
    ClockManager::getInstance()->advanceClocks(p_Seconds);
    InterpolatorManager::getInstance()->update(p_Seconds);
    p_Rider.findComponent<ActorControllerComponent>()->updateMovement(p_Seconds);
  }

  // Returns the length of the rider's sequence as the ride set it. A missing or untimed instance
  // gives -1, which keeps "no ride" apart from a ride that lasts 0 seconds.
  float rideDuration() const
  {
    TimedActionSequenceInstance* ride = TimedActionSequenceManager::getInstance()->getActionSequenceInstance(kRiderSequence);
    return ride != nullptr && ride->isTimed() ? ride->getSequenceLength() : -1.0f;
  }

  VantrelTest::TestWorld world;
  // Bound through world.module when the fixture is constructed, so world has to stay declared
  // above it: members are initialised in the order of their declaration.
  HardCodedGameplay& gameplay = world.module->getGameplay();
  Level* level = nullptr;
  Ptr<GameObject> player;
  Quest* global = nullptr;
};

// The cable bends down in its middle: the rider follows its points, not the straight line.
TEST_F(Traversal, TraversalExoLineRideFollowsTheCable)
{
  // Both halves of the cable are equally long, so half the ride is the low point at x 600 and
  // three quarters is (900, -50). On a straight line between the ends y would stay 0.
  GameObject* line = addExoLine(Name32("exo_line_ride"), {glm::vec3(0.0f), glm::vec3(600.0f, -100.0f, 0.0f), glm::vec3(1200.0f, 0.0f, 0.0f)});
  // Riders waiting at the line's ends read this from the line's data.
  const GenericDataComponent* lineData = line->findComponent<GenericDataComponent>();
  const Name32 inUse = Vantrel::BaseEnemyAIBehavior::lineInUseVariable(false);
  ASSERT_EQ(inUse, Name32("ExoLineInUse"));
  struct Case
  {
    const char* what;
    bool reverse;
    // A fraction of the line counted from its first point in both directions: backwards from 1.0
    // covers the whole line, forwards from 0.25 the remaining three quarters.
    float start;
    // The values fit 1200 units per second over the distance between the ends: 0.75 * 1200 / 1200
    // = 0.75 s. The bent cable is about 1216.6 units long and would give 0.7604 s, outside the
    // tolerance below.
    float duration;
    std::vector<glm::vec3> positions;  // after each 0.25 s frame
  } cases[] = {
      {"forwards from a quarter", false, 0.25f, 0.75f,
       {glm::vec3(600.0f, -100.0f, 0.0f), glm::vec3(900.0f, -50.0f, 0.0f), glm::vec3(1200.0f, 0.0f, 0.0f)}},
      {"backwards from the end", true, 1.0f, 1.0f,
       {glm::vec3(900.0f, -50.0f, 0.0f), glm::vec3(600.0f, -100.0f, 0.0f), glm::vec3(300.0f, -50.0f, 0.0f), glm::vec3(0.0f)}},
  };
  for (const Case& c : cases)
  {
    // Starting from an empty list makes played[0] below the first sequence of this case and not
    // one of the case before.
    TimedActionSequenceManager::getInstance()->clear();
    TimedActionSequenceManager::getInstance()->addSequence(kRiderSequence, Name32::Blank, {}, 100.0f);
    ActorControllerComponent* actor = player->findComponent<ActorControllerComponent>();
    // The rider was walking to the line's entry when it took the cable.
    actor->setActorState(0u, Name32::Blank, Name32::Blank);
    actor->moveTo(glm::vec3(-500.0f, 0.0f, 0.0f), 100.0f, false, -1.0f);
    // The walk must really be active here, or the later check that the ride ended it would pass
    // without proving anything.
    ASSERT_TRUE(actor->m_PathFollowing.active) << c.what;
    gameplay.startExoLineRideAt(player.get(), line, c.reverse, c.start);
    // The checks from here to the played sequences come before the first frame, so starting the
    // ride has to set the line, bone, flag, gravity and global variable at once.
    EXPECT_EQ(actor->getExoLineName(), Name32("exo_line_ride")) << c.what;
    EXPECT_EQ(actor->getExoLineAttachmentBoneName(), Name32(0x58BC3606u)) << c.what;
    EXPECT_TRUE(actor->m_RidingExoLine) << c.what;
    EXPECT_NE(actor->getActorFlags() & 0x4000u, 0u) << c.what;
    EXPECT_FALSE(player->findComponent<CharacterControllerComponent>()->isAffectedByGravity()) << c.what;
    // The global quest keeps the line as the hash of its name, hence the comparison of plain
    // integers.
    EXPECT_EQ(static_cast<uint32_t>(global->getCustomVariable(Name32(0xBF752697u))), Name32("exo_line_ride").getHash()) << c.what;
    EXPECT_NEAR(rideDuration(), c.duration, 1e-4f) << c.what;
    // Two sequences belong to a ride: the first plays on the line object, the last is the rider's
    // own, whose length rideDuration reads.
    const auto& played = TimedActionSequenceManager::getInstance()->getPlayed();
    ASSERT_GE(played.size(), 2u) << c.what;
    EXPECT_EQ(played[0].name, Name32(0x47879B15u)) << c.what;
    EXPECT_EQ(played[0].object, line) << c.what;
    EXPECT_EQ(played.back().name, kRiderSequence) << c.what;
    for (size_t i = 0u; i < c.positions.size(); ++i)
    {
      frame(*player, 0.25f);
      const glm::vec3 at = player->getWorldPosition();
      EXPECT_NEAR(at.x, c.positions[i].x, 0.5f) << c.what << " frame " << i;
      EXPECT_NEAR(at.y, c.positions[i].y, 0.5f) << c.what << " frame " << i;
      // True for the frames before the last position. With three positions, frames 0 and 1 expect
      // the line in use and frame 2 expects it free; a variable that is missing counts as free
      // too.
      const bool onTheLine = i + 1u < c.positions.size();
      EXPECT_EQ(lineData->hasVariable(inUse) && lineData->getIntVariable(inUse) != 0, onTheLine) << c.what << " frame " << i;
    }
    // The frame that reaches the cable's end ends the ride: the walk to the entry is over, and
    // the rider is in the ride's end state until its next frame, when it stands where the cable
    // left it.
    EXPECT_FALSE(actor->m_PathFollowing.active) << c.what;
    EXPECT_EQ(actor->getActorState(), 22u) << c.what;
    // Kept to show that leaving the end state does not move the rider along x: the next frame may
    // change it by 1e-3 at most.
    const glm::vec3 off = player->getWorldPosition();
    // The ride is over at the end: control and gravity come back.
    frame(*player, 0.25f);
    EXPECT_FALSE(actor->m_RidingExoLine) << c.what;
    EXPECT_EQ(actor->getActorFlags() & 0x4000u, 0u) << c.what;
    EXPECT_TRUE(player->findComponent<CharacterControllerComponent>()->isAffectedByGravity()) << c.what;
    // The value is the same after both directions, so it does not tell at which end the rider got
    // off.
    EXPECT_FLOAT_EQ(actor->m_ExoLineRideValue, 50.0f) << c.what;
    EXPECT_EQ(actor->getActorState(), 0u) << c.what;
    EXPECT_NEAR(player->getWorldPosition().x, off.x, 1e-3f) << c.what;
  }
}

// Checks the length a ride is given at its start. No frame runs between the cases, so each ride is
// started over the one before it.
TEST_F(Traversal, TraversalExoLineRideDurationsAndRiders)
{
  GameObject* straight = addExoLine(Name32("exo_line_straight"), {glm::vec3(0.0f), glm::vec3(2400.0f, 0.0f, 0.0f)});
  // A cable of one point has no distance to cover. The ride is still played, with a length of 0,
  // since rideDuration would give -1 without an instance.
  GameObject* point = addExoLine(Name32("exo_line_point"), {glm::vec3(50.0f)});
  struct Case
  {
    const char* what;
    GameObject* line;
    bool reverse;
    // Below zero the case calls startExoLineRide, which takes no start. Backwards it still lasts
    // the full 2 s, so it begins at the far end by itself.
    float start;
    float duration;  // -1: no ride
  } cases[] = {
      {"the whole line of 2400 units", straight, false, 0.0f, 2.0f},
      {"the start is the target", straight, false, 1.0f, 0.0f},
      {"startExoLineRide backwards starts at the end", straight, true, -1.0f, 2.0f},
      {"a single point has no length", point, false, 0.0f, 0.0f},
  };
  for (const Case& c : cases)
  {
    TimedActionSequenceManager::getInstance()->clear();
    TimedActionSequenceManager::getInstance()->addSequence(kRiderSequence, Name32::Blank, {}, 100.0f);
    if (c.start < 0.0f)
      gameplay.startExoLineRide(player.get(), c.line, c.reverse);
    else
      gameplay.startExoLineRideAt(player.get(), c.line, c.reverse, c.start);
    EXPECT_NEAR(rideDuration(), c.duration, 1e-4f) << c.what;
  }
}

// A rider without one of its three components, or a line without its cable, does not ride.
TEST_F(Traversal, TraversalExoLineRideNeedsTheRidersComponentsAndTheCable)
{
  GameObject* line = addExoLine(Name32("exo_line_checked"), {glm::vec3(0.0f), glm::vec3(1200.0f, 0.0f, 0.0f)});
  Ptr<GameObject> cableless(new GameObject(Name32("exo_line_cableless")));
  cableless->addChild(Ptr<GameObject>(new GameObject(kLineHolder)));
  level->addObject(cableless);
  struct Case
  {
    const char* what;
    bool actor;
    bool character;
    bool skeleton;
    GameObject* line;
    bool rides;
  } cases[] = {
      {"everything there", true, true, true, line, true},
      {"no actor controller", false, true, true, line, false},
      {"no character controller", true, false, true, line, false},
      {"no skeletal animation", true, true, false, line, false},
      {"a line without its cable", true, true, true, cableless.get(), false},
  };
  // Numbers the riders so that each has a name of its own in the shared level.
  int index = 0;
  for (const Case& c : cases)
  {
    // The rider's sequence is not registered again after this clear, because the test asks only
    // whether anything was played.
    TimedActionSequenceManager::getInstance()->clear();
    Ptr<GameObject> rider(new GameObject(Name32(("rider_" + std::to_string(index++)).c_str())));
    if (c.actor)
      give(*rider, new ActorControllerComponent());
    if (c.character)
      give(*rider, new CharacterControllerComponent());
    if (c.skeleton)
      give(*rider, new SkeletalAnimationComponent());
    level->addObject(rider);
    gameplay.startExoLineRideAt(rider.get(), c.line, false, 0.0f);
    // A refused ride must leave the list empty, so the requirements have to be checked before the
    // line's own sequence is played as well.
    EXPECT_EQ(TimedActionSequenceManager::getInstance()->getPlayed().empty(), !c.rides) << c.what;
    if (c.rides)
      EXPECT_EQ(rider->findComponent<ActorControllerComponent>()->getExoLineAttachmentBoneName(), Name32(0x61AE018Cu))
          << "another rider hangs by its own bone";
  }
}

TEST_F(Traversal, TraversalPlayerTiltFollowsTheCameraWithinItsLimit)
{
  Ptr<GameObject> camera(new GameObject(Name32("gameCamera")));
  level->addObject(camera);
  gameplay.m_Cameras.gameCamera = camera.get();
  Ptr<GameObject> lights(new GameObject(Name32(0x75DA5D4Du)));
  Ptr<GameObject> lamp(new GameObject(Name32("gear_lamp")));
  // The tilt is read from the lamp, a grandchild of the player, while the active flag tested at
  // the end belongs to its parent.
  lights->addChild(lamp);
  player->addChild(lights);
  struct Case
  {
    const char* what;
    float cameraPitch;
    // The camera's pitch with its sign turned round, held within 25 degrees, which is 0.43633232
    // radians: 0.2 gives -0.2, while 1.2 would give -1.2 and stops at -0.43633232.
    float settled;
  } cases[] = {
      {"level", 0.0f, 0.0f},
      {"a little down", 0.2f, -0.2f},
      {"a little up", -0.3f, 0.3f},
      {"far down is held at 25 degrees", 1.2f, -0.43633232f},
      {"far up is held at 25 degrees", -1.0f, 0.43633232f},
  };
  for (const Case& c : cases)
  {
    camera->setWorldOrientation(Vantrel::eulerAnglesToQuaternion(glm::vec3(c.cameraPitch, 0.0f, 0.0f)));
    // Nothing is reset between the cases, so each starts at the angle where the last one settled:
    // "a little up" swings from -0.2 to 0.3. The 180 frames make 3 seconds, enough to come to rest
    // before the next target.
    float previous = Vantrel::quaternionToEulerAngles(lamp->getLocalOrientation()).x;
    // A critically damped spring: it never passes the target.
    for (int i = 0; i < 180; ++i)
    {
      gameplay.updatePlayerTilt(1.0f / 60.0f);
      const float now = Vantrel::quaternionToEulerAngles(lamp->getLocalOrientation()).x;
      // The distance to the target may shrink or stay, with 1e-5 left for rounding in the
      // conversion to Euler angles.
      EXPECT_LE(std::fabs(now - c.settled), std::fabs(previous - c.settled) + 1e-5f) << c.what << " frame " << i;
      previous = now;
    }
    EXPECT_NEAR(previous, c.settled, 1e-3f) << c.what;
  }
  // An inactive child stops the spring where it is.
  gameplay.m_TiltVelocity = 3.0f;
  lights->setActive(false);
  const glm::quat before = lamp->getLocalOrientation();
  gameplay.updatePlayerTilt(1.0f / 60.0f);
  EXPECT_FLOAT_EQ(gameplay.m_TiltVelocity, 0.0f);
  EXPECT_FLOAT_EQ(lamp->getLocalOrientation().x, before.x);
}

TEST_F(Traversal, TraversalLockTargetHeightOffset)
{
  struct Case
  {
    const char* what;
    Name32 name;
    bool skeleton;
    float boneHeight;
    float scale;
    float offset;
  } cases[] = {
      {"no skeleton", Name32("target_plain"), false, 0.0f, 1.0f, 0.0f},
      {"the first bone's height", Name32("target_boned"), true, 95.0f, 1.0f, 95.0f},
      {"scaled with the target", Name32("target_large"), true, 95.0f, 2.0f, 190.0f},
      {"the fixed-height target without a skeleton", Name32(0x6B4A2CCCu), false, 0.0f, 1.0f, 230.0f},
      {"the fixed-height target whatever its skeleton", Name32(0x6B4A2CCCu), true, 95.0f, 3.0f, 230.0f},
  };
  for (const Case& c : cases)
  {
    Ptr<GameObject> target(new GameObject(c.name));
    // Only the y scale differs from 1, so the offset has to use the vertical scale: 95 * 2 = 190.
    // The fixed-height target ignores both bone and scale and stays at 230, where 95 * 3 would be
    // 285.
    target->setScale(glm::vec3(1.0f, c.scale, 1.0f));
    if (c.skeleton)
    {
      give(*target, new SkeletalAnimationComponent())->getSkeleton().addBone(Name32("root"), glm::vec3(0.0f, c.boneHeight, 0.0f));
      // A higher second bone shows that the first bone counts and not the topmost one.
      target->findComponent<SkeletalAnimationComponent>()->getSkeleton().addBone(Name32("spine"), glm::vec3(0.0f, 150.0f, 0.0f));
    }
    EXPECT_FLOAT_EQ(HardCodedGameplay::getLockTargetHeightOffset(target.get()), c.offset) << c.what;
  }
  EXPECT_FLOAT_EQ(HardCodedGameplay::getLockTargetHeightOffset(nullptr), 0.0f);
}

TEST_F(Traversal, TraversalFocusMarkerFadesOnRealTime)
{
  // Filled only when no shape manager exists yet. Declared first, it is destroyed after the other
  // locals that refer to its shapes.
  std::unique_ptr<Tessel::UI3D::ShapeManager> ownShapes;
  if (!Tessel::UI3D::ShapeManager::hasInstance())
    ownShapes = std::make_unique<Tessel::UI3D::ShapeManager>();
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstance();
  // Three interactors, the first two shown in hint panels.
  std::vector<Ptr<GameObject>> interactors;
  std::vector<Tessel::UI3D::Shape*> markers;
  for (int i = 0; i < 3; ++i)
  {
    Ptr<GameObject> object(new GameObject(Name32(("focus_interactor_" + std::to_string(i)).c_str())));
    give(*object, new InteractionComponent());
    level->addObject(object);
    interactors.push_back(object);
    if (i == 2)
      continue;
    const Name32 panelName(("panel_iactor_ar_hint_parent" + std::to_string(i)).c_str());
    Tessel::UI3D::Shape* panel = shapes->createShape(panelName);
    shapes->createShape(Name32(("focus_frame_" + std::to_string(i)).c_str()), Name32("Shape"), panel);
    Tessel::UI3D::Shape* content = shapes->createShape(Name32(("focus_content_" + std::to_string(i)).c_str()), Name32("Shape"), panel);
    // The marker lies two levels below the panel and beside an unrelated frame, so it has to be
    // found by its logical name and not as a direct child.
    Tessel::UI3D::Shape* marker = shapes->createShape(Name32(("focus_marker_" + std::to_string(i)).c_str()), Name32("Shape"), content);
    marker->setLogicalName(Name32("focus"));
    marker->setVisible(false);
    // Neither end of a fade, so a marker that was never touched can be told from one that faded in
    // or out.
    marker->setAlphaValue(0.5f);
    markers.push_back(marker);
    // The slot is what ties an interactor to its panel. The third interactor gets none and so has
    // no marker to fade.
    gameplay.m_InteractorHintSlots[i].component = object->getComponent<InteractionComponent>();
    gameplay.m_InteractorHintSlots[i].panel = ObjectID(panelName);
  }
  // Slow motion holds the game clocks, not the markers.
  Clock* defaultClock = ClockManager::getInstance()->getClock(Name32("DefaultClock"));
  defaultClock->setSpeedMultiplier(0.0f);
  const WeakPtr<GameObjectComponent> none;
  const auto interactor = [&](int p_Index) { return WeakPtr<GameObjectComponent>(interactors[p_Index]->getComponent<InteractionComponent>()); };
  struct Case
  {
    const char* what;
    // Here and in current, -1 stands for no interactor and is passed on as an empty weak pointer.
    int previous;
    int current;
    // The cases build on each other. The second marker keeps 0.5 until focus first reaches it, and
    // a marker that has faded to 0 stays visible, so only its alpha hides it.
    float alpha[2];
    bool visible[2];
  } cases[] = {
      {"focus moves to the first", -1, 0, {1.0f, 0.5f}, {true, false}},
      {"focus moves to the second", 0, 1, {0.0f, 1.0f}, {true, true}},
      {"between interactors without panels nothing fades", 2, 2, {0.0f, 1.0f}, {true, true}},
      {"focus leaves the second", 1, -1, {0.0f, 0.0f}, {true, true}},
  };
  for (const Case& c : cases)
  {
    gameplay.onFocusedInteractorChanged(c.previous < 0 ? none : interactor(c.previous), c.current < 0 ? none : interactor(c.current));
    // The seconds go straight to the interpolators while the default clock stands still. Two steps
    // make 0.5 s, by which time the fades have to be complete.
    InterpolatorManager::getInstance()->update(0.25f);
    InterpolatorManager::getInstance()->update(0.25f);
    for (int i = 0; i < 2; ++i)
    {
      EXPECT_NEAR(markers[i]->getAlphaValue(), c.alpha[i], 1e-4f) << c.what << " marker " << i;
      EXPECT_EQ(markers[i]->isVisible(), c.visible[i]) << c.what << " marker " << i;
    }
  }
  defaultClock->setSpeedMultiplier(1.0f);
  for (int i = 0; i < 2; ++i)
  {
    // The slot is emptied before its panel is removed, so it never names a panel that is gone.
    gameplay.m_InteractorHintSlots[i] = Vantrel::InteractorHintSlot();
    shapes->removeShape(shapes->getShapeByName(Name32(("panel_iactor_ar_hint_parent" + std::to_string(i)).c_str())));
  }
}

TEST_F(Traversal, TraversalFinishedCharactersClothAndBoundingSpheres)
{
  Ptr<GameObject> victim(new GameObject(Name32("finished_enemy")));
  give(*victim, new ModelComponent());
  const char* parts[] = {"head", "upperbody", "arm_left", "leg_right"};
  std::vector<ApexClothComponent*> cloths;
  // Each part carries cloth and a morph mesh, with a model on a child below it, so the size hint
  // has to reach two kinds of component on three levels, counting the victim's own model.
  for (const char* part : parts)
  {
    Ptr<GameObject> child(new GameObject(Name32(part)));
    cloths.push_back(give(*child, new ApexClothComponent()));
    give(*child, new MorphMeshComponent());
    Ptr<GameObject> grandchild(new GameObject(Name32((std::string(part) + "_strap").c_str())));
    give(*grandchild, new ModelComponent());
    child->addChild(grandchild);
    victim->addChild(child);
  }
  // The last name matches no child and must simply have no effect. The two parts that are named
  // expect 2, the others keep 0.
  const Name32 severed[] = {Name32("head"), Name32("leg_right"), Name32("no_such_part")};
  gameplay.setClothBoneTransformSource(victim.get(), severed, 3u);
  const uint32_t expected[] = {2u, 0u, 0u, 2u};
  for (size_t i = 0u; i < cloths.size(); ++i)
    EXPECT_EQ(cloths[i]->getApexClothBoneTransformSource(), expected[i]) << parts[i];
  // A null victim is accepted even with a list of three names.
  gameplay.setClothBoneTransformSource(nullptr, severed, 3u);

  gameplay.setBoundingSphereSizeHints(victim.get());
  EXPECT_FLOAT_EQ(victim->findComponent<ModelComponent>()->getBoundingSphereSizeHint(), 5.0f);
  // The labels from parts fit because the children come back in the order they were added.
  for (uint32_t i = 0u; i < victim->getChildCount(); ++i)
  {
    const GameObject* child = victim->getChildByIndex(i);
    EXPECT_FLOAT_EQ(child->findComponent<MorphMeshComponent>()->getBoundingSphereSizeHint(), 5.0f) << parts[i];
    EXPECT_FLOAT_EQ(child->getChildByIndex(0u)->findComponent<ModelComponent>()->getBoundingSphereSizeHint(), 5.0f) << parts[i];
  }
  gameplay.setBoundingSphereSizeHints(nullptr);
}
} // namespace traversal_test
