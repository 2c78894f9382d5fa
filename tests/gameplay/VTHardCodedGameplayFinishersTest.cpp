// Scripted moments on a small level with the player, its drone and enemies: a finisher lines up
// attacker and victim, level objects are carried on bones and let go, the player rides a
// platform's height, and a fall ends in the landing its height calls for.

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApexClothComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreAttachToBoneComponent.h"
#include "TesselCoreCameraControllerComponent.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreCombatGearPieceComponent.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreInfluenceNodeComponent.h"
#include "TesselCoreInfluenceNodeControllerComponent.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreItem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCorePhysics.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreTriggerComponent.h"
#include "VTApplicationModule.h"
#include "VTGameplay.h"
#include "VTHintComponents.h"
#include "VTNextMainGameState.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace hard_coded_gameplay_finishers_test
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::NonRTTIAny;

// The property name that position animations run under. positionGoal compares with it to tell them
// from other animations of the same object.
const Name32 kPosition(0xB1F68F0Eu);

// Adds a component and hands back the raw pointer, so that a test can set it up in the same
// expression. The component must come fresh from new, because the Ptr made here takes it over; the
// returned pointer is good only while the object keeps the component.
template <typename T>
T* give(GameObject& p_Object, T* p_Component)
{
  p_Object.addComponent(Ptr<GameObjectComponent>(p_Component));
  return p_Component;
}

// Builds a character with the components the scripted moments look up on the player, the drone and
// the enemy alike. It is not yet part of a level; the fixture adds it.
Ptr<GameObject> character(const char* p_Name, const glm::vec3& p_Position)
{
  Ptr<GameObject> object(new GameObject(Name32(p_Name)));
  give(*object, new ActorControllerComponent());
  give(*object, new CharacterControllerComponent());
  give(*object, new NodeComponent());
  give(*object, new AttachToBoneComponent());
  give(*object, new CharacterStatsComponent());
  object->setWorldPosition(p_Position);
  return object;
}

// Where an animated position ends: the target of its running animation.
glm::vec3 positionGoal(const GameObject& p_Object)
{
  // The handlers do not hand out the ids of the animations they start, so the ids are tried in
  // turn and the first match wins. Tests clear the manager before each case, or the goal of an
  // earlier case could be found here.
  for (uint32_t id = 1u; id < 100000u; ++id)
  {
    const Interpolator* running = InterpolatorManager::getInstance()->findRunning(id);
    if (running != nullptr && running->getObject() == &p_Object && running->getPropertyName() == kPosition)
      return running->getTarget().getValue<glm::vec3>();
  }
  // Without a running animation the goal is where the object stands, so a character that was not
  // moved can be checked in the same way.
  return p_Object.getWorldPosition();
}

// Sets up the application, its game module, a level and the characters, and points the scripted
// gameplay at them. Handlers are called directly with hand-made event arguments, and the tests
// read the result from the gameplay's fields, the components and the managers. The managers are
// shared by the whole process, so they are emptied both before and after each test.
class HardCodedGameplayScriptedMoments : public ::testing::Test
{
protected:
  HardCodedGameplayScriptedMoments()
  {
    // The members are already built when this body runs. Clearing the managers before the level is
    // filled keeps what an earlier test left behind out of this one.
    InterpolatorManager::getInstance()->clear();
    PhysicsScene::getInstance()->clear();
    TimedActionSequenceManager::getInstance()->clear();
    level = Ptr<Level>(new Level(Name32("test_level")));
    for (const Ptr<GameObject>& object : {player, drone, enemy, camera})
      level->addObject(object);
    LevelManager::getInstance()->setMainLevel(level);
    application->setPlayer(0u, player);
    next = std::make_unique<Vantrel::NextMainGameState>(&nextDesc);
    // The gameplay gets plain pointers to the player, drone and camera. The fixture's own Ptr
    // members keep these objects alive for as long as a test runs.
    gameplay.m_Player.player = player.get();
    gameplay.m_Player.playerDrone = drone.get();
    gameplay.m_Player.actorController = player->getComponent<ActorControllerComponent>();
    gameplay.m_Player.characterController = player->getComponent<CharacterControllerComponent>();
    gameplay.m_Cameras.thirdPersonCamera = camera.get();
    gameplay.m_Cameras.cameraController = camera->getComponent<CameraControllerComponent>();
    gameplay.m_Cameras.influenceNodeController = camera->getComponent<InfluenceNodeControllerComponent>();
  }
  ~HardCodedGameplayScriptedMoments() override
  {
    // The game state goes first, while the application and the level still exist. Then the player
    // and the main level are taken out of their managers, and the application is deleted last
    // because the steps before still use it.
    next.reset();
    application->setPlayer(0u, Ptr<GameObject>());
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
    InterpolatorManager::getInstance()->clear();
    PhysicsScene::getInstance()->clear();
    TimedActionSequenceManager::getInstance()->clear();
    delete application;
  }

  // A level object that can be carried: a node and a hint.
  GameObject* carriable(Name32 p_Name)
  {
    Ptr<GameObject> object(new GameObject(p_Name));
    give(*object, new NodeComponent());
    give(*object, new Vantrel::HintComponent(object.get(), nullptr));
    // It starts inactive, so that a test can see the attaching switch it on.
    object->setActive(false);
    // The level keeps the object alive after the local Ptr is gone, which is what makes the
    // returned plain pointer usable. It also lets the handlers find the object by its name.
    level->addObject(object);
    return object.get();
  }

  // Gives the names of all sequences played on the player since the manager was last cleared, in
  // the manager's order. Entries for other objects are skipped, so a sequence on the drone or an
  // enemy does not disturb the comparison.
  std::vector<Name32> playedOnPlayer() const
  {
    std::vector<Name32> played;
    for (const TimedActionSequenceManager::Played& entry : TimedActionSequenceManager::getInstance()->getPlayed())
    {
      if (entry.object == player.get())
        played.push_back(entry.name);
    }
    return played;
  }

  ActorControllerComponent& actorOf(const Ptr<GameObject>& p_Object) { return *p_Object->findComponent<ActorControllerComponent>(); }

  // The game module owns the scripted gameplay.
  static Vantrel::VantrelAppModule* startModule(Application* p_Application)
  {
    auto* module = new Vantrel::VantrelAppModule(Name32("Ostrakon 2"));
    p_Application->setApplicationModule(module);
    return module;
  }

  // The order of these members matters, as they are initialised from top to bottom: the module
  // needs the application, and the gameplay reference further down needs the module.
  Application* application = new Application();
  Vantrel::VantrelAppModule* module = startModule(application);
  Ptr<Level> level;
  Ptr<GameObject> player = character("player", glm::vec3(0.0f));
  Ptr<GameObject> drone = character("drone", glm::vec3(50.0f, 150.0f, 0.0f));
  Ptr<GameObject> enemy = character("enemy", glm::vec3(0.0f, 0.0f, 300.0f));
  Ptr<GameObject> camera = [] {
    Ptr<GameObject> object(new GameObject(Name32("thirdPersonCamera")));
    give(*object, new CameraControllerComponent());
    give(*object, new InfluenceNodeControllerComponent());
    return object;
  }();
  Vantrel::HardCodedGameplay& gameplay = module->getGameplay();
  // The game state is built with a pointer to this description. Declared before the state, it is
  // also destroyed after it.
  TaskDesc nextDesc{Name32("NextMain")};
  std::unique_ptr<Vantrel::NextMainGameState> next;
};

// How a carried object is held follows the bone it hangs on and what that body part wears.
TEST_F(HardCodedGameplayScriptedMoments, CarriedObjectsHangOnTheirBonesAndSayHowTheyAreHeld)
{
  ItemType helmet(Name32("helmet"), 0x2000000u);
  ItemType glove(Name32("glove"), 0u);
  // Puts a body part with a gear piece under the player. The part is found by its name, so the
  // name decides which bone's holding rule the item affects.
  auto wear = [this](Name32 p_Part, ItemType* p_Item) {
    Ptr<GameObject> part(new GameObject(p_Part));
    give(*part, new CombatGearPieceComponent())->setItemType(p_Item);
    player->addChild(part);
  };
  wear(Name32("head"), &helmet);
  wear(Name32(0xAAA4A629u), &glove);  // left arm; the right arm wears nothing
  GameObject* lantern = carriable(Name32("lantern"));
  // The named-bone handler receives only a bone. The object it hangs there is this one, found by
  // its fixed name and not through the event.
  GameObject* held = carriable(Name32(0xFC68D0AFu));

  struct Case
  {
    const char* what;
    bool (Vantrel::HardCodedGameplay::*handler)(const EventArgs*);
    Name32 argument;
    // Whether the argument travels as a value called "ObjectName" or as the name of a plain event.
    // The handlers must read both forms, and the named-bone handler reads its bone in the same
    // way.
    bool asObjectName;
    GameObject* object;
    Name32 bone;
    bool onHead;
    bool inHand;
    bool elsewhere;
    // Whether bit 0x4 of the hint is set afterwards. The named-bone handler sets it in every case
    // here, while the left-hand and head handlers leave it alone.
    bool hintFlag;
  };
  using HCG = Vantrel::HardCodedGameplay;
  const Case cases[] = {
      {"left hand", &HCG::onEventAttachObjectToLeftHand, Name32("lantern"), false, lantern, Name32(0x6DDF52FFu), false, true, false, false},
      {"head, named by value", &HCG::onEventAttachObjectToHead, Name32("lantern"), true, lantern, Name32("RigHead"), true, false, false, false},
      {"head bone wears a helmet", &HCG::onEventAttachObjectToNamedBone, Name32("RigHead"), true, held, Name32("RigHead"), true, false, false, true},
      {"left hand bone wears a glove", &HCG::onEventAttachObjectToNamedBone, Name32(0x6DDF52FFu), false, held, Name32(0x6DDF52FFu), false, true, false, true},
      {"right palm wears nothing", &HCG::onEventAttachObjectToNamedBone, Name32("RigPalmRWeapon"), false, held, Name32("RigPalmRWeapon"), false, false, true, true},
      {"right hand wears nothing", &HCG::onEventAttachObjectToNamedBone, Name32(0xF2E99A79u), false, held, Name32(0xF2E99A79u), false, false, true, true},
      {"a bone without a body part", &HCG::onEventAttachObjectToNamedBone, Name32("RigSpine"), true, held, Name32("RigSpine"), false, false, true, true},
  };
  const AttachToBoneComponent* attachments = player->findComponent<AttachToBoneComponent>();
  for (const Case& c : cases)
  {
    // The same two objects serve several cases, so the traces of the case before are removed.
    // Otherwise an object still active or a hint flag still set could pass for this case's result.
    c.object->setActive(false);
    c.object->findComponent<Vantrel::HintComponent>()->setHintFlags(0u);
    std::unique_ptr<EventArgs> args;
    if (c.asObjectName)
      args = std::make_unique<AnyEventArgs>(player.get(), NonRTTIAny(c.argument, Name32("ObjectName")));
    else
      args = std::make_unique<EventArgs>(player.get(), c.argument, 0u);
    EXPECT_FALSE((gameplay.*c.handler)(args.get())) << c.what;
    // The objects are not let go between the cases. The lantern moves straight from the left hand
    // to the head, so this also shows that a new bone replaces the old one.
    EXPECT_EQ(attachments->getAttachedBoneName(c.object), c.bone) << c.what;
    EXPECT_EQ(c.object->findComponent<NodeComponent>()->getAttachBoneNode(), player->findComponent<NodeComponent>()) << c.what;
    EXPECT_TRUE(c.object->isActive()) << c.what;
    // Exactly one of the three marks is true in each case. Since they are not reset between the
    // cases, the checks also show that a handler clears the marks of the previous hold.
    EXPECT_EQ(gameplay.m_HeldObjectOnHead, c.onHead) << c.what;
    EXPECT_EQ(gameplay.m_HeldObjectInHand, c.inHand) << c.what;
    EXPECT_EQ(gameplay.m_HeldObjectElsewhere, c.elsewhere) << c.what;
    EXPECT_EQ(gameplay.m_HeldObjectHint.getLive(), c.object->findComponent<Vantrel::HintComponent>()) << c.what;
    EXPECT_EQ((c.object->findComponent<Vantrel::HintComponent>()->getHintFlags() & 0x4u) != 0u, c.hintFlag) << c.what;
  }

  // Letting go: the object leaves the bone, goes out, and nothing is held any more.
  const EventArgs detach(held, Name32(), 0u);
  // The sender of this event is the carried object itself, not the player. The handler has to find
  // the carrier through the bone the object hangs on.
  EXPECT_FALSE(gameplay.onEventDetachAttachedObject(&detach));
  EXPECT_FALSE(held->findComponent<NodeComponent>()->isAttachedToBone());
  EXPECT_FALSE(held->isActive());
  EXPECT_EQ(attachments->getAttachedObjectByName(Name32(0xFC68D0AFu)), nullptr);
  EXPECT_FALSE(gameplay.m_HeldObjectOnHead || gameplay.m_HeldObjectInHand || gameplay.m_HeldObjectElsewhere);
}

TEST_F(HardCodedGameplayScriptedMoments, CarryingNeedsACharacterAndALevelObject)
{
  GameObject* lantern = carriable(Name32("lantern"));
  // Set beforehand to see that the left-hand and head handlers leave the marks alone when they
  // find no object or no character.
  gameplay.m_HeldObjectElsewhere = true;
  const EventArgs unknown(player.get(), Name32("no_such_object"), 0u);
  const EventArgs nobody(nullptr, Name32("lantern"), 0u);
  // One event names an object the level does not have, the other has no sender. Both handlers must
  // give up on both without switching the lantern on.
  for (const EventArgs* args : {&unknown, &nobody})
  {
    gameplay.onEventAttachObjectToLeftHand(args);
    gameplay.onEventAttachObjectToHead(args);
  }
  EXPECT_FALSE(lantern->isActive());
  EXPECT_TRUE(gameplay.m_HeldObjectElsewhere);
  // The named-bone rule forgets how the last object was held before it looks.
  gameplay.onEventAttachObjectToNamedBone(&nobody);
  EXPECT_FALSE(gameplay.m_HeldObjectElsewhere);
  // An object on no bone is let go of by nobody.
  const EventArgs loose(lantern, Name32(), 0u);
  // Active and marked as held in hand, so that a handler that let go of it anyway would show up in
  // both checks below.
  lantern->setActive(true);
  gameplay.m_HeldObjectInHand = true;
  gameplay.onEventDetachAttachedObject(&loose);
  EXPECT_TRUE(lantern->isActive());
  EXPECT_TRUE(gameplay.m_HeldObjectInHand);
}

TEST_F(HardCodedGameplayScriptedMoments, ThePlayerRidesThePlatformsHeightOnlyWhenCloseEnough)
{
  struct Case
  {
    const char* what;
    float tuning;
    float distance;
    bool rides;
  };
  // The first two cases enclose the limit of reach at about 200 units. The third is well within
  // reach, so only the tuning value of 0.5 can be what refuses the ride.
  const Case cases[] = {{"199 units away", 0.4f, 199.0f, true},
                        {"201 units away", 0.4f, 201.0f, false},
                        {"a level tuned against it", 0.5f, 100.0f, false}};
  for (const Case& c : cases)
  {
    // A ride begun in an earlier case leaves its node and the actor flag behind. Both are cleared
    // here, or a refused ride would look like an accepted one.
    gameplay.m_PlatformRideNode.reset();
    actorOf(player).removeActorFlags(0x20000u);
    next->m_TuningValue = c.tuning;
    Ptr<GameObject> platform(new GameObject(Name32("platform")));
    give(*platform, new NodeComponent());
    platform->setWorldPosition(glm::vec3(c.distance, 0.0f, 0.0f));
    const EventArgs begin(platform.get(), Name32(), 0u);
    EXPECT_FALSE(gameplay.onEventBeginPlatformRide(&begin));
    EXPECT_EQ(gameplay.m_PlatformRideNode.getLive() != nullptr, c.rides) << c.what;
    EXPECT_EQ((actorOf(player).getActorFlags() & 0x20000u) != 0u, c.rides) << c.what;
    if (c.rides)
      EXPECT_EQ(camera->findComponent<CameraControllerComponent>()->m_SensitivityMotion, 999.0f) << c.what;
  }

  // Riding: the player keeps its ground position and takes the platform's height.
  ApexClothComponent* cape = give(*player, new ApexClothComponent());
  Ptr<GameObject> skirt(new GameObject(Name32("skirt")));
  ApexClothComponent* skirtCloth = give(*skirt, new ApexClothComponent());
  player->addChild(skirt);
  next->m_TuningValue = 0.0f;
  Ptr<GameObject> platform(new GameObject(Name32("platform")));
  give(*platform, new NodeComponent());
  platform->setWorldPosition(glm::vec3(10.0f, 0.0f, 0.0f));
  const EventArgs begin(platform.get(), Name32(), 0u);
  gameplay.onEventBeginPlatformRide(&begin);
  // Both move after the ride has begun. The player's x and z differ from the platform's, so the
  // sync must take over only the height: (5, 0, -7) becomes (5, 42, -7).
  player->setWorldPosition(glm::vec3(5.0f, 0.0f, -7.0f));
  platform->setWorldPosition(glm::vec3(10.0f, 42.0f, 3.0f));
  // The camera follows the ride through the influence node in reach of the player's new place.
  InfluenceNodeControllerComponent* influence = camera->findComponent<InfluenceNodeControllerComponent>();
  // The controller and the node below share mask bit 0x1, which is what lets the controller
  // consider the node.
  influence->setInfluenceNodeMask(0x1u);
  influence->setDefaultCustomObjectName(player->getName());
  Ptr<GameObject> place(new GameObject(Name32("ride_camera_place")));
  InfluenceNodeComponent* node = give(*place, new InfluenceNodeComponent());
  node->m_NodeMask = 0x1u;
  node->m_Radius = 20.0f;
  node->m_CameraPosition = glm::vec3(5.0f, 80.0f, -40.0f);
  // From the player's new place at height 42 the node is 3 units away, inside its radius of 20.
  // From the old height of 0 it would be more than 42 away, so the player has to be raised before
  // the camera looks for a node.
  place->setWorldPosition(glm::vec3(5.0f, 42.0f, -10.0f));
  level->addObject(place);
  const EventArgs sync(nullptr, Name32(), 0u);
  EXPECT_FALSE(gameplay.onEventSyncPlatformRide(&sync));
  EXPECT_EQ(player->getWorldPosition(), glm::vec3(5.0f, 42.0f, -7.0f));
  // Exactly one update per cloth and sync; a second one would mean that the same cloth was visited
  // twice.
  EXPECT_EQ(cape->getSkeletonStateUpdates(), 1u);
  EXPECT_EQ(skirtCloth->getSkeletonStateUpdates(), 1u);
  EXPECT_EQ(influence->getCameraInfluenceNode(), place.get());
  EXPECT_EQ(camera->getWorldPosition(), node->m_CameraPosition);

  EXPECT_FALSE(gameplay.onEventEndPlatformRide(&sync));
  EXPECT_EQ(gameplay.m_PlatformRideNode.getLive(), nullptr);
  EXPECT_EQ(actorOf(player).getActorFlags() & 0x20000u, 0u);
  // With the ride over, the platform climbs on to 90, and a late sync event must leave the player
  // at 42.
  platform->setWorldPosition(glm::vec3(10.0f, 90.0f, 3.0f));
  gameplay.onEventSyncPlatformRide(&sync);
  EXPECT_EQ(player->getWorldPosition().y, 42.0f);
}

TEST_F(HardCodedGameplayScriptedMoments, AFallEndsInTheLandingItsHeightCallsFor)
{
  struct Case
  {
    const char* what;
    bool falling;
    float drop;
    uint32_t triggerType;
    float triggerHeight;
    Name32 triggerName;
    Name32 sequence;
  };
  // These are the two sequences a landing can end in. The limit is strict: a drop of 351 lands
  // hard, one of exactly 350 still lands soft.
  const Name32 hard(0x21AF9266u);
  const Name32 soft(0x94351CA7u);
  const Case cases[] = {
      {"a fall of 351", true, 351.0f, 0u, 0.0f, Name32(), hard},
      {"a fall of exactly 350", true, 350.0f, 0u, 0.0f, Name32(), soft},
      {"no fall at all", false, 500.0f, 0u, 0.0f, Name32(), soft},
      {"a pit trigger below measures from itself", true, 300.0f, 2u, -100.0f, Name32("pit"), hard},
      {"another trigger kind does not", true, 300.0f, 1u, -100.0f, Name32("area"), soft},
      {"the deep-fall trigger always lands hard", true, 10.0f, 1u, 0.0f, Name32(0xDD9E77ACu), hard},
  };
  Vantrel::VantrelJumpHandler& jumps = module->getJumpHandler();
  for (const Case& c : cases)
  {
    TimedActionSequenceManager::getInstance()->clear();
    // Forgets the start height of the case before. Without this the case with no fall would
    // measure its 500 from an old fall and land hard.
    jumps.resetActorStates();
    // The player must stand at the top before the fall is reported, because the height at that
    // moment is what the drop is measured from.
    player->setWorldPosition(glm::vec3(0.0f, 1000.0f, 0.0f));
    int32_t phase = 0;
    if (c.falling)
      jumps.onFallStarted(&actorOf(player), player->findComponent<CharacterControllerComponent>(), nullptr, &phase);
    player->setWorldPosition(glm::vec3(0.0f, 1000.0f - c.drop, 0.0f));
    // Triggers of earlier cases stay in the level, so the player's record of its last trigger is
    // emptied. A case without a trigger then cannot pick up an old one.
    actorOf(player).m_LastTriggerObjectName = Name32();
    Ptr<GameObject> trigger;
    if (c.triggerName.valid())
    {
      trigger = Ptr<GameObject>(new GameObject(c.triggerName));
      give(*trigger, new TriggerComponent())->m_TriggerType = c.triggerType;
      trigger->setWorldPosition(glm::vec3(0.0f, 1000.0f - c.drop + c.triggerHeight, 0.0f));
      level->addObject(trigger);
      // An area trigger the player stands in records itself as the player's last trigger;
      // the pit volumes are set by the level's own trigger shapes.
      if (c.triggerType == 1u)
        trigger->findComponent<TriggerComponent>()->update(player.get());
      else
        actorOf(player).m_LastTriggerObjectName = c.triggerName;
      // Checks the setup and not the handler: if the trigger had not been recorded, a soft landing
      // would prove nothing about its type.
      EXPECT_EQ(actorOf(player).m_LastTriggerObjectName, c.triggerName) << c.what;
    }
    const EventArgs args(nullptr, Name32(), 0u);
    EXPECT_FALSE(gameplay.onEventPlayFallSequence(&args));
    // Comparing the whole list shows that one sequence was played and no second one along with it.
    EXPECT_EQ(playedOnPlayer(), (std::vector<Name32>{c.sequence})) << c.what;
  }

  // A forced hard landing makes the next landing hard.
  const EventArgs force(nullptr, Name32(), 0u);
  EXPECT_FALSE(gameplay.onEventForceHardLanding(&force));
  EXPECT_TRUE(jumps.isScriptedJump());
}

// The attacker of a finisher steps up to the targeted limb: turning first when it stands 50
// units or more away, else sliding along its facing.
TEST_F(HardCodedGameplayScriptedMoments, TheAttackerStepsUpToTheTargetedLimb)
{
  Ptr<GameObject> limb(new GameObject(Name32("left_arm")));
  CombatGearPieceComponent* piece = give(*limb, new CombatGearPieceComponent());
  enemy->addChild(limb);
  next->setFinisherTarget(enemy->getComponent<CharacterStatsComponent>());
  // The limb is set apart from the finisher's target. The end of this test relies on that: it
  // removes only the limb and keeps the target.
  next->m_FinisherGearPiece = limb->getComponent<CombatGearPieceComponent>();
  struct Case
  {
    float distance;
    bool turns;
  };
  for (const Case c : {Case{49.0f, false}, Case{51.0f, true}})
  {
    InterpolatorManager::getInstance()->clear();
    // The player faces +z; the victim stands to its right (+x), raised, out of its facing.
    player->setWorldPosition(glm::vec3(0.0f));
    // glm takes w first, so this is the identity rotation, with the player facing along +z.
    player->setWorldOrientation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // The height of 30 does not count towards the distance. At 49 units to the side the straight
    // line would already be about 57 long, yet the player must not turn.
    enemy->setWorldPosition(glm::vec3(c.distance, 30.0f, 0.0f));
    const AnyEventArgs align(player.get(), NonRTTIAny(glm::vec3(0.0f, 0.0f, 20.0f), Name32("Vector3")));
    EXPECT_FALSE(gameplay.onEventAlignToFinisherTarget(&align));
    const glm::vec3 goal = positionGoal(*player);
    if (c.turns)
    {
      EXPECT_NEAR(actorOf(player).getDesiredYaw(), 90.0f, 1e-3f);
      // After turning to +x the offset of 20 is taken along the new facing: from 51 back to 31,
      // with z at 0.
      EXPECT_NEAR(goal.x, c.distance - 20.0f, 1e-3f);
      EXPECT_NEAR(goal.z, 0.0f, 1e-3f);
    }
    else
    {
      EXPECT_NEAR(actorOf(player).getDesiredYaw(), 0.0f, 1e-3f);
      // Without turning the player still faces +z, so the 20 units are taken off along z. The goal
      // is level with the victim at x = 49 and 20 behind it at z = -20.
      EXPECT_NEAR(goal.x, c.distance, 1e-3f);
      EXPECT_NEAR(goal.z, -20.0f, 1e-3f);
    }
    // The attacker keeps its own height although the victim stands 30 higher.
    EXPECT_EQ(goal.y, 0.0f);
  }

  // Without a targeted limb nothing moves.
  InterpolatorManager::getInstance()->clear();
  // The finisher's target stays set, so it is the missing limb alone that must keep the handler
  // from starting an animation.
  next->m_FinisherGearPiece.reset();
  const AnyEventArgs align(player.get(), NonRTTIAny(glm::vec3(0.0f, 0.0f, 20.0f), Name32("Vector3")));
  gameplay.onEventAlignToFinisherTarget(&align);
  EXPECT_EQ(InterpolatorManager::getInstance()->getRunningCount(), 0u);
  (void)piece;
}

// Facing each other, the victim is placed at the offset; a wall on its way stops it 60 units
// short and the attacker is pulled back by the rest.
TEST_F(HardCodedGameplayScriptedMoments, TheVictimIsPlacedAtTheOffsetShortOfAnyWall)
{
  Ptr<GameObject> limb(new GameObject(Name32("head")));
  give(*limb, new CombatGearPieceComponent());
  enemy->addChild(limb);
  next->setFinisherTarget(enemy->getComponent<CharacterStatsComponent>());
  next->m_FinisherGearPiece = limb->getComponent<CombatGearPieceComponent>();
  struct Case
  {
    const char* what;
    bool wall;
    glm::vec3 victim;
    glm::vec3 attacker;
  };
  // The player at the origin looks at the enemy 100 units ahead (+z) and wants it 300 ahead.
  const Case cases[] = {{"an open floor", false, {0.0f, 0.0f, 300.0f}, {0.0f, 0.0f, 0.0f}},
                        {"a wall 100 units behind the victim", true, {0.0f, 0.0f, 140.0f}, {0.0f, 0.0f, -160.0f}}};
  for (const Case& c : cases)
  {
    InterpolatorManager::getInstance()->clear();
    // Removes the wall along with anything else in the scene, so that each case has just the
    // obstacles it adds itself.
    PhysicsScene::getInstance()->clear();
    if (c.wall)
      PhysicsScene::getInstance()->addBox(glm::vec3(-500.0f, -500.0f, 200.0f), glm::vec3(500.0f, 500.0f, 260.0f), Name32("concrete"));
    player->setWorldPosition(glm::vec3(0.0f));
    enemy->setWorldPosition(glm::vec3(0.0f, 0.0f, 100.0f));
    const AnyEventArgs align(player.get(), NonRTTIAny(glm::vec3(0.0f, 0.0f, 300.0f), Name32("Vector3")));
    EXPECT_FALSE(gameplay.onEventAlignFinisherTargetToAttacker(&align));
    EXPECT_NEAR(actorOf(player).getDesiredYaw(), 0.0f, 1e-3f) << c.what;
    // A yaw of 180 and one of -180 are the same facing, so only the size is compared.
    EXPECT_NEAR(std::fabs(actorOf(enemy).getDesiredYaw()), 180.0f, 1e-3f) << c.what;
    const glm::vec3 victim = positionGoal(*enemy);
    // On the open floor the attacker is expected at the origin, where it already stands. The check
    // holds whether it gets an animation to that place or none at all.
    const glm::vec3 attacker = positionGoal(*player);
    for (int axis = 0; axis < 3; ++axis)
    {
      EXPECT_NEAR(victim[axis], c.victim[axis], 1e-2f) << c.what << " axis " << axis;
      EXPECT_NEAR(attacker[axis], c.attacker[axis], 1e-2f) << c.what << " axis " << axis;
    }
  }
}
} // namespace hard_coded_gameplay_finishers_test
