// The crash level's scripted start, its lock-on refusal and timed interaction, and the camera
// rules that follow the lock-on target, over a small world: the application with the game's
// module, the main level, the player with its skeleton and actor controller, the game camera
// and the module's gameplay data.

#include "../nextmain/VTPlayWorld.h"

#include "TesselCoreCameraControllerComponent.h"
#include "TesselCoreCameraShake.h"
#include "TesselCoreCombat.h"
#include "TesselCoreInteractionComponent.h"
#include "TesselCoreQuest.h"
#include "TesselCoreSkeletalAnimationSystem.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTHardCodedGameplay.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace crash_level_test
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;

// Set-up, cases and checks share these names, so the level, quest, checklist item and animation a
// test prepares are the ones its expectations look for.
const Name32 kCrashLevelName(0x2D101D29u);
const Name32 kCrashQuest(0x27B0EB52u);
const Name32 kCrashHappened("CrashHappened");
const Name32 kStandUp(0xBBC1F406u);
const Name32 kStandUpEvent(0x697C4CEFu);

// How far the crash quest has come, as setCrash turns it into quest data: no quest at all, a quest
// that is not active, an active one with its item open, and an active one with its item done.
enum class Crash
{
  NoQuest,
  Inactive,
  Before,
  After
};

// Most of what this world sets up lives in singletons and one static mask, so two worlds must not
// overlap. The tests build one per case and let it end before the next begins.
class CrashWorld
{
public:
  // The member setup is already built when this body runs, so the managers used here exist. The
  // defaults give the state in which the crash rules hold back the most: the crash level with the
  // crash still to come.
  explicit CrashWorld(Name32 p_Level = kCrashLevelName, Crash p_Crash = Crash::Before)
  {
    setMainLevel(p_Level);
    player = PlayWorld::makeCharacter("player", glm::vec3(0.0f));
    setup.application->setPlayer(0u, player);
    // An instance may already exist. Only when there is none does the world make its own, and the
    // destructor then deletes just that one.
    if (Vantrel::HardCodedGameplay::getInstancePtr() == nullptr)
      m_OwnRules = std::make_unique<Vantrel::HardCodedGameplay>();
    rules = Vantrel::HardCodedGameplay::getInstancePtr();
    // The rules reach the player and the camera through these stored references, which the world
    // fills by hand. A component missing here would look to the rules like a player without it.
    rules->m_Player.player = player.get();
    rules->m_Player.skeletalAnimation = player->getComponent<SkeletalAnimationComponent>();
    rules->m_Player.actorController = player->getComponent<ActorControllerComponent>();
    rules->m_Player.playerAction = player->getComponent<PlayerActionComponent>();
    // movement() dereferences this controller without a check, and applyLevelCameraOverrides gives
    // up without it, so it has to exist before a test starts.
    actor().createMovementInstanceController();
    camera = Ptr<GameObject>(new GameObject(Name32("third_person_camera")));
    camera->addComponent(Ptr<GameObjectComponent>(new CameraControllerComponent()));
    rules->m_Cameras.cameraController = camera->getComponent<CameraControllerComponent>();
    data = Ptr<GameObject>(new GameObject(Name32("gameplay_data")));
    data->addComponent(Ptr<GameObjectComponent>(new GenericDataComponent()));
    setup.module->setGameplayDataObject(data);
    setCrash(p_Crash);
  }
  ~CrashWorld()
  {
    // The destructor's body runs before the members go, and it ends with the application's
    // shutdown. The data object and the world's own rules are therefore let go by hand first; left
    // to the member's own destruction, the rules would outlive the shutdown.
    setup.module->setGameplayDataObject(Ptr<GameObject>());
    m_OwnRules.reset();
    QuestManager::getInstance()->clear();
    TimedActionSequenceManager::getInstance()->clear();
    // Animation lengths and the collision mask are static, so a value set by one case would reach
    // the next world if it were not put back here.
    SkeletalAnimationSystem::clearAnimationLengths();
    CameraControllerComponent::ms_DynamicCollisionMask = CameraControllerComponent::kDefaultDynamicCollisionMask;
    setup.shutDown();
  }
  CrashWorld(const CrashWorld&) = delete;
  CrashWorld& operator=(const CrashWorld&) = delete;

  static void setMainLevel(Name32 p_Name) { LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(p_Name))); }
  // Clearing first makes NoQuest mean an empty manager and lets a later call start from nothing.
  // For Inactive the item is still added, open, so that state differs from Before only in the
  // active flag.
  static void setCrash(Crash p_Crash)
  {
    QuestManager::getInstance()->clear();
    if (p_Crash == Crash::NoQuest)
      return;
    Quest* quest = QuestManager::getInstance()->add(kCrashQuest);
    quest->setQuestActive(p_Crash != Crash::Inactive);
    quest->addChecklistItem(kCrashHappened, p_Crash == Crash::After);
  }

  // These accessors look the component up at each call and dereference the result, so they suit
  // only the objects the constructor equipped.
  ActorControllerComponent& actor() const { return *player->findComponent<ActorControllerComponent>(); }
  MovementInstanceController& movement() const { return *actor().getMovementInstanceController(); }
  CameraControllerComponent& cameraController() const { return *camera->findComponent<CameraControllerComponent>(); }
  GenericDataContainer& gameplayData() const { return data->findComponent<GenericDataComponent>()->getDataContainer(); }

  // Lists the sequences in the order the manager recorded them. A sequence played twice appears
  // twice, which the story panel test counts on.
  static std::vector<Name32> played()
  {
    std::vector<Name32> names;
    for (const TimedActionSequenceManager::Played& entry : TimedActionSequenceManager::getInstance()->getPlayed())
      names.push_back(entry.name);
    return names;
  }
  // Counts the events of that name still waiting in the player's queue, so a test can tell one
  // firing from a repeated one.
  uint32_t queued(Name32 p_Event) const
  {
    uint32_t count = 0u;
    for (const GameObject::EventRecord& record : player->getQueuedEvents())
      count += record.name == p_Event ? 1u : 0u;
    return count;
  }

  // Declared first, so it is built before the objects below and destroyed after them.
  PlayWorld::GameSetUp setup{Name32("Ostrakon 2"), true};
  Ptr<GameObject> player;
  Ptr<GameObject> camera;
  Ptr<GameObject> data;
  // Does not own: it points either at m_OwnRules or at an instance that was there before this
  // world.
  Vantrel::HardCodedGameplay* rules = nullptr;

private:
  std::unique_ptr<Vantrel::HardCodedGameplay> m_OwnRules;
};

// Only y is filled in; its sign gives the direction, with positive values standing for forward.
Next::PolledEventData push(float p_Forward)
{
  Next::PolledEventData input;
  input.action = Name32("move");
  input.y = p_Forward;
  return input;
}

TEST(HardCodedGameplayCrashLevel, MovementWaitsForTheStartDelayAndTheStandUp)
{
  const struct
  {
    const char* label;
    Name32 level;
    float delay;
    float forward;
    bool blocked;
    bool standUpStarted;
  } cases[] = {
      {"another level", Name32("test_level"), 3.0f, 1.0f, false, false},
      {"the start delay runs", kCrashLevelName, 0.5f, 1.0f, true, false},
      {"a push of exactly one half", kCrashLevelName, 0.0f, 0.5f, true, false},
      {"a push backwards", kCrashLevelName, 0.0f, -1.0f, true, false},
      {"a forward push stands the player up", kCrashLevelName, 0.0f, 0.6f, true, true},
  };
  for (const auto& c : cases)
  {
    CrashWorld world(c.level);
    // Set after the world is built, so that each case starts from these values and not from what
    // the level change left behind.
    world.rules->m_CrashLevelStartDelay = c.delay;
    world.rules->m_CrashLevelStandUpStarted = false;
    EXPECT_EQ(world.rules->isMovementInputBlocked(push(c.forward)), c.blocked) << c.label;
    EXPECT_EQ(world.rules->m_CrashLevelStandUpStarted, c.standUpStarted) << c.label;
    EXPECT_EQ(world.queued(kStandUpEvent), c.standUpStarted ? 1u : 0u) << c.label;
    const SkeletalAnimationInstance* standUp = world.rules->m_CrashLevelStandUpAnimation.getLive();
    EXPECT_EQ(standUp != nullptr, c.standUpStarted) << c.label;
  }
}

// The expected counts include the test's own play: 2 is that play plus one restart by the push, 1
// means the push added nothing, and 0 means the push does not start a sequence that is not
// running.
TEST(HardCodedGameplayCrashLevel, PushingTheStickKeepsTheStoryPanelUp)
{
  const Name32 kPanelSequence(0x49948403u);
  const struct
  {
    const char* label;
    float alpha;
    bool playing;
    size_t plays;
  } cases[] = {
      {"the panel shown while its sequence plays", 1.0f, true, 2u},
      {"the panel faded out", 0.0f, true, 1u},
      {"the sequence over", 1.0f, false, 0u},
  };
  for (const auto& c : cases)
  {
    CrashWorld world(Name32("test_level"));
    // What the level change itself played (its title) is not the panel's.
    TimedActionSequenceManager::getInstance()->clear();
    Tessel::UI3D::Shape* panel = Tessel::UI3D::ShapeManager::getInstance()->createShape(Name32("hud_panel_the_story_so_far"));
    ASSERT_NE(panel, nullptr);
    panel->setAlphaValue(c.alpha);
    // Registered in each case, so the last one differs only in that the sequence is not playing,
    // not in that it is unknown.
    TimedActionSequenceManager::getInstance()->addSequence(kPanelSequence, Name32(), {Name32("fade")}, 5.0f);
    if (c.playing)
      TimedActionSequenceManager::getInstance()->playActionSequence(kPanelSequence, nullptr, 0u);
    EXPECT_FALSE(world.rules->isMovementInputBlocked(push(1.0f))) << c.label;
    EXPECT_EQ(CrashWorld::played().size(), c.plays) << c.label;
    // The next case creates a panel of the same name, so this one has to go first.
    Tessel::UI3D::ShapeManager::getInstance()->removeShape(panel);
  }
}

// The legs are free once the position passes 65 % of the length: 1.3 of 2.0 is 0.65 and still
// blocks, 1.32 is 0.66 and does not. An ended animation frees them at any position, here at 5 %.
// With length 0 there is no share to reach, so even position 5.0 keeps blocking.
TEST(HardCodedGameplayCrashLevel, StandingUpFreesTheLegsFromTwoThirdsOfTheAnimation)
{
  const struct
  {
    const char* label;
    float length;
    float position;
    bool ended;
    bool blocked;
  } cases[] = {
      {"just started", 2.0f, 0.0f, false, true},
      {"at 65 %", 2.0f, 1.3f, false, true},
      {"past 65 %", 2.0f, 1.32f, false, false},
      {"the animation ended", 2.0f, 0.1f, true, false},
      {"an animation without length", 0.0f, 5.0f, false, true},
  };
  for (const auto& c : cases)
  {
    CrashWorld world;
    SkeletalAnimationSystem::setAnimationLength(kStandUp, c.length);
    // This push starts the stand-up, which gives the test an instance to move along. It relies on
    // the world having no start delay left, because a running delay blocks without starting
    // anything.
    ASSERT_TRUE(world.rules->isMovementInputBlocked(push(1.0f))) << c.label;
    SkeletalAnimationInstance* standUp = world.rules->m_CrashLevelStandUpAnimation.getLive();
    ASSERT_NE(standUp, nullptr) << c.label;
    EXPECT_EQ(standUp->getName(), kStandUp);
    standUp->setTimePosition(c.position);
    if (c.ended)
      standUp->stop();
    // The same full push again: now the animation's progress decides, and the event count below
    // must stay at 1.
    EXPECT_EQ(world.rules->isMovementInputBlocked(push(1.0f)), c.blocked) << c.label;
    EXPECT_EQ(world.queued(kStandUpEvent), 1u) << c.label << ": the stand-up starts once";
  }
  // A fresh world with a single push, so the one request found is the stand-up's own and its
  // playback settings can be checked.
  CrashWorld world;
  ASSERT_TRUE(world.rules->isMovementInputBlocked(push(1.0f)));
  const auto& requests = world.player->findComponent<SkeletalAnimationComponent>()->m_AnimationSystem.getRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].playback.playCount, 1u);
  EXPECT_TRUE(requests[0].playback.hasAnimationFlag(0x10000u));
}

TEST(HardCodedGameplayCrashLevel, TheFirstLookShortensTheStartDelayOnce)
{
  const struct
  {
    const char* label;
    Crash crash;
    bool alreadyHappened;
    float delay;
    float delayAfter;
    bool happenedAfter;
  } cases[] = {
      {"a longer delay is shortened", Crash::Before, false, 5.0f, 2.0f, true},
      {"a shorter delay stays", Crash::Before, false, 1.0f, 1.0f, true},
      {"after the first look", Crash::Before, true, 5.0f, 5.0f, true},
      {"the crash quest is not running", Crash::Inactive, false, 5.0f, 5.0f, false},
      {"no crash quest", Crash::NoQuest, false, 5.0f, 5.0f, false},
  };
  for (const auto& c : cases)
  {
    CrashWorld world(kCrashLevelName, c.crash);
    world.gameplayData().setFloatVariable(Name32(0xFC9F39CCu), 2.0f);
    world.rules->m_CrashAlreadyHappened = c.alreadyHappened;
    world.rules->m_CrashLevelStartDelay = c.delay;
    world.rules->onLookInput();
    EXPECT_FLOAT_EQ(world.rules->m_CrashLevelStartDelay, c.delayAfter) << c.label;
    EXPECT_EQ(world.rules->m_CrashAlreadyHappened, c.happenedAfter) << c.label;
  }
}

// Lock-on is refused only when three things meet: the crash level, an active crash quest and an
// open item. An inactive or absent quest does not hold it back.
TEST(HardCodedGameplayCrashLevel, LockOnWaitsForTheCrash)
{
  const struct
  {
    Name32 level;
    Crash crash;
    bool allowed;
  } cases[] = {
      {kCrashLevelName, Crash::Before, false}, {kCrashLevelName, Crash::After, true},   {kCrashLevelName, Crash::Inactive, true},
      {kCrashLevelName, Crash::NoQuest, true}, {Name32("test_level"), Crash::Before, true},
  };
  for (const auto& c : cases)
  {
    CrashWorld world(c.level, c.crash);
    EXPECT_EQ(world.rules->isLockOnAllowed(world.player.get()), c.allowed) << c.level.getHash() << " " << static_cast<int>(c.crash);
  }
}

// Each case locks on to a target, or releases the lock when the target is null. Before the crash,
// the crash level leaves mode word, influencer and mask as they were. Elsewhere and after the
// crash, influencer and mask are written anew, and only the crash level after the crash also
// changes the mode word and plays a sequence.
TEST(HardCodedGameplayCrashLevel, LockChangesSetTheLevelsCameraRules)
{
  const Name32 kInfluenced(0xF8FB1431u);
  const Name32 kCityTarget(0x64805CBDu);
  const Name32 kCity("city_center");
  const Name32 kOther("test_level");
  const uint32_t kDefault = CameraControllerComponent::kDefaultDynamicCollisionMask;
  const struct
  {
    const char* label;
    Name32 level;
    Crash crash;
    const char* target;
    std::vector<Name32> sequences;
    uint32_t modeWord;
    bool influencer;
    uint32_t mask;
    bool crashCamera;
  } cases[] = {
      {"a lock elsewhere", kOther, Crash::Before, "enemy", {}, 7u, false, kDefault, false},
      {"an influenced target", kOther, Crash::Before, "influenced", {}, 7u, true, kDefault, false},
      {"the city's target in the city", kCity, Crash::Before, "city_target", {}, 7u, false, kDefault | 0x400u, false},
      {"the city's target elsewhere", kOther, Crash::Before, "city_target", {}, 7u, false, kDefault, false},
      {"a release elsewhere", kOther, Crash::Before, nullptr, {}, 7u, false, kDefault, false},
      {"a lock before the crash", kCrashLevelName, Crash::Before, "influenced", {}, 7u, false, 0x77u, false},
      {"a release before the crash", kCrashLevelName, Crash::Before, nullptr, {}, 7u, false, 0x77u, false},
      {"a lock after the crash", kCrashLevelName, Crash::After, "influenced", {Name32(0xAF7395B8u)}, 0u, true, kDefault, true},
      {"a release after the crash", kCrashLevelName, Crash::After, nullptr, {Name32(0x43135671u)}, 1u, false, kDefault, false},
  };
  for (const auto& c : cases)
  {
    CrashWorld world(c.level, c.crash);
    Ptr<GameObject> target;
    if (c.target != nullptr)
    {
      // The table can hold only text, so two of its words stand for names known by their hash.
      // Other words are used as the name itself.
      const Name32 name = std::string(c.target) == "influenced" ? kInfluenced
                          : std::string(c.target) == "city_target" ? kCityTarget
                                                                   : Name32(c.target);
      target = Ptr<GameObject>(new GameObject(name));
      // The rules keep the target's node, so a target without this component could not show up in
      // m_LockTargetNode.
      target->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
    }
    world.gameplayData().setFloatVariable(Name32("DesiredCameraPitchOnPlane"), -12.0f);
    // The starting values differ from any the rules write, so a field left alone can be told from
    // one that was reset. Mode word 7, for instance, is neither the 0 of a lock nor the 1 of a
    // release.
    world.movement().m_ModeWord = 7u;
    world.cameraController().setEnemyInfluencer(Name32("stale"));
    world.cameraController().setEnemyInfluencerWeight(0.9f);
    CameraControllerComponent::ms_DynamicCollisionMask = 0x77u;
    // One running shake gives the crash camera something to remove; the check further down expects
    // none left with that camera and at least one without it.
    LevelManager::getInstance()->getMainLevel()->getCameraShakeEffectManager().createEffect();
    // What the level change itself played (its title) is not the lock's.
    TimedActionSequenceManager::getInstance()->clear();

    // False is the answer when the rules ran to their end, even if they changed little. The next
    // test covers the true that comes back without the player's movement.
    EXPECT_FALSE(world.rules->applyLevelCameraOverrides(target.get())) << c.label;
    // The node follows the target in each case, before the crash as well, when the other camera
    // rules stay untouched.
    EXPECT_EQ(world.rules->m_LockTargetNode.getLive() != nullptr, target.isValid()) << c.label;
    EXPECT_EQ(CrashWorld::played(), c.sequences) << c.label;
    EXPECT_EQ(world.movement().m_ModeWord, c.modeWord) << c.label;
    // Where the influencer is applied, a target that is not influenced clears it: the stale name
    // becomes blank and 0.9 becomes 0. Only the crash level before the crash keeps both.
    const bool influencerApplied = c.level != kCrashLevelName || c.crash != Crash::Before;
    if (influencerApplied)
    {
      EXPECT_EQ(world.cameraController().getEnemyInfluencer(), c.influencer ? Name32(0x6B4A2CCCu) : Name32()) << c.label;
      EXPECT_FLOAT_EQ(world.cameraController().getEnemyInfluencerWeight(), c.influencer ? 0.4f : 0.0f) << c.label;
    }
    else
    {
      EXPECT_EQ(world.cameraController().getEnemyInfluencer(), Name32("stale")) << c.label;
      EXPECT_FLOAT_EQ(world.cameraController().getEnemyInfluencerWeight(), 0.9f) << c.label;
    }
    EXPECT_EQ(CameraControllerComponent::ms_DynamicCollisionMask, c.mask) << c.label;
    EXPECT_EQ(world.rules->m_RogueProcessComponent.getLive() != nullptr, c.crashCamera) << c.label;
    EXPECT_EQ(LevelManager::getInstance()->getMainLevel()->getCameraShakeEffectManager().getEffectCount() == 0u, c.crashCamera) << c.label;
    if (c.crashCamera)
    {
      EXPECT_EQ(world.cameraController().getLookAtDisplacement(), glm::vec3(0.0f, 100.0f, 0.0f)) << c.label;
      EXPECT_FLOAT_EQ(world.cameraController().getDesiredPitch(), -12.0f) << c.label;
    }
  }
}

// Without a movement controller the call returns true before it touches anything. The target does
// have a node, so the empty m_LockTargetNode comes from that early return and not from the target.
TEST(HardCodedGameplayCrashLevel, NoCameraRulesWithoutThePlayersMovement)
{
  CrashWorld world(Name32("test_level"));
  Ptr<GameObject> target(new GameObject(Name32("enemy")));
  target->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
  world.actor().m_MovementController.reset();
  CameraControllerComponent::ms_DynamicCollisionMask = 0x77u;
  EXPECT_TRUE(world.rules->applyLevelCameraOverrides(target.get()));
  EXPECT_EQ(world.rules->m_LockTargetNode.getLive(), nullptr);
  EXPECT_EQ(CameraControllerComponent::ms_DynamicCollisionMask, 0x77u);
  // The step before lacked only the controller inside the component; here the component itself is
  // absent, and a release must cope with that too.
  world.rules->m_Player.actorController = nullptr;
  EXPECT_TRUE(world.rules->applyLevelCameraOverrides(nullptr));
}

TEST(HardCodedGameplayCrashLevel, TheCrashInteractionOpensAShortWindowForTwoActions)
{
  const Name32 kStart(0xBB01159Du);
  const Name32 kEnd(0x5C281407u);
  const Name32 kConfirm(0xA941DC76u);
  const Name32 kSecond(0x35F78FE4u);
  const Name32 kOtherAction("jump");

  // Declared outside both worlds because each uses it as the player's master object. Its position
  // differs from the player's start at the origin, so the later move is visible.
  Ptr<GameObject> hatch(new GameObject(Name32("hatch")));
  hatch->addComponent(Ptr<GameObjectComponent>(new InteractionComponent()));
  hatch->setWorldPosition(glm::vec3(40.0f, 0.0f, 10.0f));
  {
    // The inner block ends this world before the next one is built. The crash is already done
    // here, so the level alone keeps the window shut.
    CrashWorld elsewhere(Name32("test_level"), Crash::After);
    elsewhere.player->findComponent<PlayerActionComponent>()->setMasterObject(hatch->getComponent<InteractionComponent>());
    elsewhere.rules->onInteractionStarted();
    EXPECT_FALSE(elsewhere.rules->m_CrashInteractionWindow) << "only the crash level has the window";
  }
  CrashWorld world(kCrashLevelName, Crash::Before);
  world.player->findComponent<PlayerActionComponent>()->setMasterObject(hatch->getComponent<InteractionComponent>());
  // Drops what the set-up itself played, so the lists compared below hold only the interaction's
  // sequences.
  TimedActionSequenceManager::getInstance()->clear();

  world.rules->onInteractionStarted();
  EXPECT_FALSE(world.rules->m_CrashInteractionWindow) << "before the crash there is nothing to interact with";
  EXPECT_TRUE(CrashWorld::played().empty());

  // The same world moves on from before to after the crash, so the two calls differ in nothing but
  // this item.
  QuestManager::getInstance()->getByName(kCrashQuest)->setDone(kCrashHappened, true);
  world.rules->onInteractionStarted();
  EXPECT_TRUE(world.rules->m_CrashInteractionWindow);
  EXPECT_FLOAT_EQ(world.rules->m_CrashInteractionWindowTime, 1.8f);
  EXPECT_EQ(CrashWorld::played(), std::vector<Name32>{kStart});
  EXPECT_EQ(world.player->getWorldPosition(), glm::vec3(40.0f, 0.0f, 10.0f)) << "the player stands at the attach point";

  // While the window is open, an action and its push are judged separately: the first action
  // passes both checks, the second passes as an action but not as a push, and others pass neither.
  const struct
  {
    Name32 action;
    bool action_allowed;
    bool push_allowed;
  } filters[] = {{kConfirm, true, true}, {kSecond, true, false}, {kOtherAction, false, false}};
  for (const auto& f : filters)
  {
    EXPECT_EQ(world.rules->isInputActionAllowed(f.action), f.action_allowed) << f.action.getHash();
    EXPECT_EQ(world.rules->isInputPushAllowed(f.action), f.push_allowed) << f.action.getHash();
  }

  // Completing closes the window and plays the end sequence. The cancel that follows finds it
  // closed, so the count stays at 2, and both input checks let other actions through again.
  world.rules->onInteractionCompleted();
  EXPECT_FALSE(world.rules->m_CrashInteractionWindow);
  EXPECT_EQ(CrashWorld::played(), (std::vector<Name32>{kStart, kEnd}));
  world.rules->onInteractionCancelled();
  EXPECT_EQ(CrashWorld::played().size(), 2u) << "ending after the window closed plays nothing";
  EXPECT_TRUE(world.rules->isInputActionAllowed(kOtherAction));
  EXPECT_TRUE(world.rules->isInputPushAllowed(kOtherAction));

}
} // namespace crash_level_test
