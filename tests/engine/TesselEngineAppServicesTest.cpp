// The application services of the stand-in: clocks with parents and a maximum step,
// conversations played on a clock, the flag definitions, image selectors, skeleton bones and
// files read through a resource package.

#include "TesselCoreApplication.h"
#include "TesselCoreConversation.h"
#include "TesselCoreDataManagers.h"
#include "TesselCoreGameState.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreResourcePackage.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreSkeleton.h"
#include "TesselCoreTimer.h"
#include "TesselUIImageSetManager.h"

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <rapidjson/document.h>

#include "renderer/support/TesselRendererTemporaryDirectory.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;

TEST(AppServices, ClocksRunAtTheirParentsSpeedAndStepAtMostTheirMaximum)
{
  Clock parent(Name32("parent"));
  Clock child(Name32("child"));
  child.setParentClock(&parent);
  struct Case
  {
    float parentSpeed;
    float childSpeed;
    bool parentStopped;
    float maxStep;
    float seconds;
    float expected;
  };
  const Case cases[] = {{1.0f, 1.0f, false, 0.0f, 0.5f, 0.5f},  {0.5f, 0.5f, false, 0.0f, 1.0f, 0.25f},
                        {2.0f, 1.0f, false, 0.1f, 1.0f, 0.1f},  {1.0f, 1.0f, true, 0.0f, 1.0f, 0.0f}};
  for (const Case& c : cases)
  {
    parent.setSpeedMultiplier(c.parentSpeed);
    child.setSpeedMultiplier(c.childSpeed);
    c.parentStopped ? parent.stop() : parent.start();
    child.setMaxStep(c.maxStep);
    EXPECT_FLOAT_EQ(child.scale(c.seconds), c.expected) << c.parentSpeed << " " << c.maxStep;
  }
  // The engine's own clocks are there from the start and after a clear.
  ClockManager::getInstance()->clear();
  for (const char* name : {"DefaultClock", "DefaultCombatClock", "DefaultNonPlayerClock"})
    EXPECT_NE(ClockManager::getInstance()->getClock(Name32(name)), nullptr) << name;
}

TEST(AppServices, ConversationsSpeakTheirSentencesInOrderOnTheClock)
{
  rapidjson::Document document;
  document.Parse(R"({"conversations": [{"name": "talk", "blocks": [
      {"sentences": [{"speaker": "a", "text": "one", "seconds": 1.0}, {"speaker": "b", "text": "two", "seconds": 2.0}]},
      {"sentences": []},
      {"sentences": [{"speaker": "a", "text": "three", "seconds": 0.5}]}]}]})");
  ConversationManager manager;
  ASSERT_TRUE(manager.createFrom(document));
  EXPECT_EQ(manager.startConversation(Name32("unknown")), nullptr);
  ConversationInstance* instance = manager.startConversation(Name32("talk"));
  ASSERT_NE(instance, nullptr);
  Clock slow(Name32("slow"));
  slow.setSpeedMultiplier(0.5f);
  const struct
  {
    float seconds;
    const char* text;
  } steps[] = {{1.0f, "one"}, {1.0f, "two"}, {4.0f, "three"}, {2.0f, nullptr}};
  for (const auto& step : steps)
  {
    manager.update(step.seconds, &slow);
    const ConversationSentence* sentence = manager.getInstances().empty() ? nullptr : manager.getInstances().front().getCurrentSentence();
    if (step.text == nullptr)
    {
      EXPECT_EQ(sentence, nullptr);
      EXPECT_EQ(manager.getPlayingCount(), 0u);
    }
    else
    {
      ASSERT_NE(sentence, nullptr) << step.text;
      EXPECT_EQ(sentence->textId, Name32(step.text));
    }
  }
  manager.startConversation(Name32("talk"));
  ConversationManager* global = ConversationManager::getInstance();
  global->createFrom(document);
  global->startConversation(Name32("talk"));
  ConversationManager::stopAllConversations();
  EXPECT_EQ(global->getPlayingCount(), 0u);
  global->clear();
}

// The background plate glides between clear and covering: a fade-out raises its opacity to 1,
// a fade-in lowers it to 0 and takes the plate off the screen once it is clear; either starts
// from where the plate stands, so one takes over halfway through the other.
TEST(AppServices, TheBackgroundPlateFadesInAndOutOverItsSeconds)
{
  struct Step
  {
    const char* fade; // "in", "out", "set" (the value is the opacity) or "" for a frame alone
    float seconds;
    float frame;
    float alpha;
    bool visible;
  };
  struct Case
  {
    const char* name;
    float startAlpha;
    bool startVisible;
    std::vector<Step> steps;
  } cases[] = {
      {"fade in from the covering plate", 1.0f, true, {{"in", 2.0f, 0.5f, 0.75f, true}, {"", 0.0f, 1.0f, 0.25f, true}, {"", 0.0f, 1.0f, 0.0f, false}}},
      {"fade in at once", 1.0f, true, {{"in", 0.0f, 0.0f, 0.0f, false}}},
      {"fade out, then in halfway", 0.0f, false, {{"out", 1.0f, 0.5f, 0.5f, true}, {"in", 1.0f, 0.5f, 0.25f, true}, {"", 0.0f, 0.5f, 0.0f, false}}},
      {"fade in, then out halfway", 1.0f, true, {{"in", 1.0f, 0.5f, 0.5f, true}, {"out", 2.0f, 1.0f, 0.75f, true}, {"", 0.0f, 5.0f, 1.0f, true}}},
      {"an opacity set during a fade is where it goes on from", 1.0f, true,
       {{"in", 2.0f, 1.0f, 0.5f, true}, {"set", 0.0f, 0.5f, 0.0f, true}, {"out", 1.0f, 0.5f, 0.5f, true}, {"set", 0.8f, 0.25f, 0.9f, true}}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    GameStateManager manager;
    manager.setBackgroundPlateAlpha(c.startAlpha);
    manager.setBackgroundPlateVisible(c.startVisible);
    for (const Step& step : c.steps)
    {
      const std::string fade = step.fade;
      if (fade == "in")
        manager.fadeIn(step.seconds, Name32::Blank);
      else if (fade == "out")
        manager.fadeOut(step.seconds, Name32::Blank);
      else if (fade == "set")
        manager.setBackgroundPlateAlpha(step.seconds);
      if (step.frame > 0.0f)
        manager.update(step.frame);
      EXPECT_NEAR(manager.getBackgroundPlateAlpha(), step.alpha, 1e-5f) << fade << " " << step.seconds;
      EXPECT_EQ(manager.isBackgroundPlateVisible(), step.visible) << fade << " " << step.seconds;
    }
    EXPECT_FALSE(manager.isFadingIn() && manager.isFadingOut());
  }
}

TEST(AppServices, FlagDefinitionsAnswerCollisionsAndHostility)
{
  rapidjson::Document groups;
  groups.Parse(R"({"groups": [{"name": "world", "collidesWith": ["npc"]}, {"name": "npc"}, {"name": "ghost"}]})");
  DataManagerDesc groupDesc = GroupCollisionFlagDefinition::createDescription();
  ASSERT_TRUE(groupDesc.initFromData(groups));
  GroupCollisionFlagDefinition collisions;
  collisions.initFromDescription(groupDesc);
  EXPECT_TRUE(collisions.collides(Name32("npc"), Name32("world")));
  EXPECT_TRUE(collisions.collides(Name32("ghost"), Name32("ghost")));
  EXPECT_FALSE(collisions.collides(Name32("ghost"), Name32("world")));
  EXPECT_FALSE(collisions.collides(Name32("unknown"), Name32("world")));

  rapidjson::Document factions;
  factions.Parse(R"({"factions": [{"name": "0x00000007", "hostileTo": ["bandits"]}]})");
  DataManagerDesc factionDesc = FactionHostilityFlagDefinition::createDescription();
  ASSERT_TRUE(factionDesc.initFromData(factions));
  FactionHostilityFlagDefinition hostility;
  hostility.initFromDescription(factionDesc);
  EXPECT_TRUE(hostility.isHostile(Name32(7u), Name32("bandits")));
  EXPECT_FALSE(hostility.isHostile(Name32("bandits"), Name32(7u)));

  rapidjson::Document wrong;
  wrong.Parse(R"({"other": []})");
  DataManagerDesc empty = GroupCollisionFlagDefinition::createDescription();
  EXPECT_FALSE(empty.initFromData(wrong));
  EXPECT_TRUE(empty.getEntries().empty());
}

TEST(AppServices, ImageSelectorsTakeTheFirstEntryOfTheActiveDevice)
{
  Tessel::UI::ImageSelectorTable table;
  table.add("test", Name32("buttons"), Name32("buttons_ps"), Name32("ps4"));
  table.add("test", Name32("buttons"), Name32("buttons_other"), Name32("ps4"));
  EXPECT_EQ(table.resolve(Name32("buttons"), Name32("ps4")), Name32("buttons_ps"));
  EXPECT_EQ(table.resolve(Name32("buttons"), Name32("KBM")), Name32("buttons"));
  EXPECT_EQ(table.resolve(Name32("keyboard"), Name32("ps4")), Name32("keyboard"));
}

// A child bone keeps its offset from its parent as its pose was last set: a moved parent takes
// the child along once the child (or the whole skeleton) is updated from it; a root stays.
TEST(AppServices, ChildBonesFollowTheirMovedParentsWhenUpdated)
{
  const glm::quat quarter = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f));
  Skeleton skeleton;
  const uint16_t root = skeleton.addBone(Name32("root"), glm::vec3(0.0f, 10.0f, 0.0f));
  const uint16_t arm = skeleton.addBone(Name32("arm"), glm::vec3(0.0f, 10.0f, 5.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), root);
  const uint16_t hand = skeleton.addBone(Name32("hand"), glm::vec3(0.0f, 10.0f, 8.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), arm);
  const uint16_t loose = skeleton.addBone(Name32("loose"), glm::vec3(1.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), 42u);
  EXPECT_EQ(skeleton.getBoneParent(hand), arm);
  EXPECT_EQ(skeleton.getBoneParent(loose), Skeleton::kNoBone) << "a parent must come first";
  EXPECT_EQ(skeleton.getBoneParent(99u), Skeleton::kNoBone);

  auto expectAt = [&](uint16_t p_Bone, const glm::vec3& p_Position, const char* p_Label) {
    EXPECT_NEAR(glm::length(skeleton.getBonePosition(p_Bone) - p_Position), 0.0f, 1e-4f) << p_Label;
  };
  // The root turns a quarter round y and rises: nothing follows before the update.
  skeleton.setBonePosition(root, glm::vec3(0.0f, 20.0f, 0.0f));
  skeleton.setBoneOrientation(root, quarter);
  expectAt(arm, glm::vec3(0.0f, 10.0f, 5.0f), "arm before the update");
  skeleton.updateFromParent(arm);
  expectAt(arm, glm::vec3(5.0f, 20.0f, 0.0f), "arm after its own update");
  expectAt(hand, glm::vec3(0.0f, 10.0f, 8.0f), "hand still where it was");
  skeleton.updateBonesFromParents();
  expectAt(hand, glm::vec3(8.0f, 20.0f, 0.0f), "hand after the skeleton's update");
  EXPECT_NEAR(std::abs(glm::dot(skeleton.getBoneOrientation(hand), quarter)), 1.0f, 1e-5f);
  expectAt(root, glm::vec3(0.0f, 20.0f, 0.0f), "the root stays");
  expectAt(loose, glm::vec3(1.0f), "a root stays");

  // A pose set on a child becomes its new offset: the next update keeps it.
  skeleton.setBonePosition(hand, glm::vec3(8.0f, 25.0f, 0.0f));
  skeleton.updateBonesFromParents();
  expectAt(hand, glm::vec3(8.0f, 25.0f, 0.0f), "the set pose holds");
}

// The first queued instance takes over at once when no weight-consuming instance ahead of it
// asked for a higher priority.
TEST(AppServices, AQueuedAnimationTakesOverWhenThePriorityAllows)
{
  struct Case
  {
    const char* name;
    uint32_t currentPriority;
    uint32_t askedPriority;
    bool takesOver;
  } cases[] = {
      {"lower priority ahead", 40u, 100u, true},
      {"equal priority ahead", 100u, 100u, true},
      {"higher priority ahead", 1000u, 999u, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    SkeletalAnimationSystem system;
    SkeletalAnimationInstance::PlaybackInfo playback;
    playback.priority = c.currentPriority;
    SkeletalAnimationInstance* current = system.play(Name32("stance_entry"), Name32(), playback, false);
    current->m_Weight = 1.0f;
    SkeletalAnimationInstance* queued = system.play(Name32("move"), Name32(), {}, false);
    queued->setBlendInTime(0.1f);
    system.setFirstQueuedAnimation(queued);
    system._playQueuedAnimationIfApplicable(c.askedPriority);
    EXPECT_EQ(system.getFirstQueuedAnimation(), c.takesOver ? nullptr : queued);
    EXPECT_EQ(current->m_BlendingOutRequested, c.takesOver);
    if (c.takesOver)
    {
      EXPECT_FLOAT_EQ(current->m_BlendOutTime, 0.1f) << "the one ahead leaves as the queued one blends in";
      EXPECT_TRUE(queued->isBlendingIn());
      system.advance(0.1f);
      EXPECT_FLOAT_EQ(queued->getWeight(), 1.0f) << "the blend-in ends at the whole weight";
    }
    EXPECT_EQ(system.getFirstWeightConsumingAnimation(), c.takesOver ? queued : current);
  }
  // An instance the system did not start only leaves the queue.
  SkeletalAnimationSystem system;
  SkeletalAnimationInstance stranger;
  system.setFirstQueuedAnimation(&stranger);
  system._playQueuedAnimationIfApplicable(999u);
  EXPECT_EQ(system.getFirstQueuedAnimation(), nullptr);
  EXPECT_FLOAT_EQ(stranger.getWeight(), 0.0f);
}

// The animation system works on its component's skeleton: its bone update lets the child
// bones follow their parents.
TEST(AppServices, TheAnimationSystemUpdatesItsSkeletonsBones)
{
  Ptr<GameObject> owner(new GameObject(Name32("owner")));
  auto* animation = new SkeletalAnimationComponent();
  owner->addComponent(Ptr<GameObjectComponent>(animation));
  Skeleton& skeleton = animation->getSkeleton();
  const uint16_t root = skeleton.addBone(Name32("root"), glm::vec3(0.0f));
  const uint16_t head = skeleton.addBone(Name32("head"), glm::vec3(0.0f, 2.0f, 0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), root);
  SkeletalAnimationSystem& system = animation->getAnimationSystem();
  EXPECT_EQ(system.getSkeleton(), &skeleton);
  skeleton.setBonePosition(root, glm::vec3(0.0f, 0.0f, 3.0f));
  system.updateBonesFromParents();
  system.updateBoneTransforms();
  EXPECT_EQ(skeleton.getBonePosition(head), glm::vec3(0.0f, 2.0f, 3.0f));
  EXPECT_EQ(skeleton.getDerivedUpdateCount(head), 1u);
}

// Loading an object loads each of its components once and marks the object loaded.
TEST(AppServices, LoadingAnObjectLoadsItsComponents)
{
  Ptr<GameObject> object(new GameObject(Name32("camera")));
  auto* first = new SkeletalAnimationComponent();
  auto* second = new ModelComponent();
  object->addComponent(Ptr<GameObjectComponent>(first));
  object->addComponent(Ptr<GameObjectComponent>(second));
  object->setLoaded(false);
  second->load();
  object->load();
  EXPECT_TRUE(first->isLoaded());
  EXPECT_TRUE(second->isLoaded());
  EXPECT_TRUE(object->isLoaded());
}

TEST(AppServices, BonesFollowTheirOwnersTransform)
{
  Ptr<GameObject> owner(new GameObject(Name32("owner")));
  auto* skeleton = new SkeletalAnimationComponent();
  owner->addComponent(Ptr<GameObjectComponent>(skeleton));
  skeleton->setBoneLocalPosition(Name32("head"), glm::vec3(0.0f, 2.0f, 1.0f));
  owner->setWorldPosition(glm::vec3(10.0f, 0.0f, 0.0f));
  owner->setWorldOrientation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
  glm::vec3 position(-1.0f);
  EXPECT_FALSE(skeleton->getBoneWorldPosition(Name32("hand"), position));
  EXPECT_EQ(position, glm::vec3(-1.0f));
  ASSERT_TRUE(skeleton->getBoneWorldPosition(Name32("head"), position));
  EXPECT_NEAR(position.x, 11.0f, 1e-5f);
  EXPECT_NEAR(position.y, 2.0f, 1e-5f);
  EXPECT_NEAR(position.z, 0.0f, 1e-5f);
}

// An object that carries a model has one skeleton: the animation component reads and writes the
// model's, so a bone animated on the model is where aiming and lock-on look for it, and a bone
// the animation adds is drawn with the model.
TEST(AppServices, AnimationAndModelShareTheModelsSkeleton)
{
  Ptr<GameObject> owner(new GameObject(Name32("owner")));
  auto* model = new ModelComponent();
  auto* animation = new SkeletalAnimationComponent();
  owner->addComponent(Ptr<GameObjectComponent>(model));
  owner->addComponent(Ptr<GameObjectComponent>(animation));
  owner->setWorldPosition(glm::vec3(0.0f, 0.0f, 5.0f));
  Skeleton& skeleton = *model->getSkeleton();
  const uint16_t pelvis = skeleton.addBone(Name32("pelvis"), glm::vec3(0.0f, 90.0f, 0.0f));
  EXPECT_EQ(&animation->getSkeleton(), &skeleton);
  EXPECT_TRUE(animation->hasBone(Name32("pelvis")));
  EXPECT_EQ(animation->getFirstBoneLocalPosition(), glm::vec3(0.0f, 90.0f, 0.0f));

  skeleton.setBoneTransform(pelvis, glm::vec3(0.0f, 80.0f, 10.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  glm::vec3 position(0.0f);
  ASSERT_TRUE(animation->getBoneWorldPosition(Name32("pelvis"), position));
  EXPECT_EQ(position, glm::vec3(0.0f, 80.0f, 15.0f));
  // The bind pose stays as built while the pose moves.
  EXPECT_EQ(animation->getFirstBoneLocalPosition(), glm::vec3(0.0f, 90.0f, 0.0f));

  const uint32_t version = skeleton.getPoseVersion();
  animation->setBoneLocalPosition(Name32("head"), glm::vec3(0.0f, 170.0f, 0.0f));
  animation->setBoneLocalPosition(Name32("pelvis"), glm::vec3(0.0f, 95.0f, 0.0f));
  ASSERT_EQ(skeleton.getBoneCount(), 2u);
  EXPECT_EQ(skeleton.getBoneName(1u), Name32("head"));
  EXPECT_EQ(skeleton.getBonePosition(pelvis), glm::vec3(0.0f, 95.0f, 0.0f));
  EXPECT_EQ(skeleton.getDerivedInitialPosition(pelvis), glm::vec3(0.0f, 95.0f, 0.0f));
  EXPECT_GT(skeleton.getPoseVersion(), version);

  // Without a model the component keeps a skeleton of its own, placed through its owner.
  Ptr<GameObject> bare(new GameObject(Name32("bare")));
  auto* own = new SkeletalAnimationComponent();
  bare->addComponent(Ptr<GameObjectComponent>(own));
  own->setBoneLocalPosition(Name32("head"), glm::vec3(0.0f, 1.0f, 0.0f));
  EXPECT_EQ(own->getSkeleton().getOwner(), bare.get());
  EXPECT_EQ(own->getSkeleton().getBoneCount(), 1u);
}
// A read hands over the whole file in a buffer of its own; a failed read leaves the buffer empty,
// also when it held an earlier file.
TEST(AppServices, PackagesReadWholeFilesBelowTheGameRoot)
{
  Tessel::Renderer::Testing::TemporaryDirectory directory("engine-package");
  std::filesystem::create_directories(directory.path() / "bin");
  directory.writeFile("bin/data.bin", std::string("a\0b", 3u));
  directory.writeFile("bin/empty.bin", "");
  const std::string root = directory.path().string() + "/";
  const char* previousRoot = Application::ms_GameRootPath;
  Application::ms_GameRootPath = root.c_str();
  ResourcePackage package(Name32("BinData"), Name32("ResourcePackageDirectory"));
  DataWrapper<unsigned char> data;
  ASSERT_TRUE(package.readFile("bin/", "data.bin", data));
  ASSERT_EQ(data.size, 3u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.data), data.size), std::string("a\0b", 3u));
  EXPECT_TRUE(package.readFile("bin/", "empty.bin", data));
  EXPECT_EQ(data.size, 0u);
  EXPECT_TRUE(package.readFile("bin/", "data.bin", data));
  EXPECT_FALSE(package.readFile("bin/", "missing.bin", data));
  EXPECT_EQ(data.data, nullptr);
  EXPECT_EQ(data.size, 0u);
  EXPECT_FALSE(package.readFile("", "bin", data));
  EXPECT_EQ(package.getReadCount(), 3u);
  Application::ms_GameRootPath = previousRoot;
}
} // namespace
