// The data the scripted levels lean on: quest checklist items a level's object marks on its
// event, and the animation lengths the data give, which the instances played take.

#include "TesselCoreDataManagers.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreLevelContent.h"
#include "TesselCoreQuest.h"
#include "TesselCoreSkeletalAnimationComponent.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;

class QuestChecklistAction : public ::testing::Test
{
protected:
  void SetUp() override
  {
    QuestManagerDesc desc;
    rapidjson::Document quests;
    quests.Parse(R"({"quests": [{"name": "0x27B0EB52", "checklist": {"CrashHappened": false, "Opened": true}}]})");
    ASSERT_TRUE(desc.initFromData(quests));
    QuestManager::initFromDescription(desc, 1u);
  }
  void TearDown() override { QuestManager::getInstance()->clear(); }
  static bool done(const char* p_Item) { return QuestManager::getInstance()->getByName(Name32(0x27B0EB52u))->isDone(Name32(p_Item)); }
};

// Refused without a quest or an item it has; with an event the item is marked when the event
// fires on the object (and only then), without one at once; "done": false marks it not done.
TEST_F(QuestChecklistAction, MarksTheItemOnTheObjectsEvent)
{
  Ptr<GameObject> wreck(new GameObject(Name32("wreck")));
  const struct
  {
    const char* entry;
    bool accepted;
    const char* reason;
  } cases[] = {
      {R"({"item": "CrashHappened"})", false, "no \"quest\" name"},
      {R"({"quest": "0x27B0EB52", "item": 4})", false, "no \"item\" name"},
      {R"({"quest": "0x27B0EB52", "item": "Opened", "done": "no"})", false, "\"done\" is not true or false"},
      {R"({"quest": "0x27B0EB52", "item": "Missing"})", false, "no quest '0x27B0EB52' with the checklist item 'Missing'"},
      {R"({"quest": "0x27B0EB52", "item": "CrashHappened", "event": 7})", false, "the \"event\" is not a name"},
      {R"({"quest": "0x27B0EB52", "item": "CrashHappened", "infoFlags": -2})", false, "\"infoFlags\" is not a whole number of 0 or more"},
      {R"({"quest": "0x27B0EB52", "item": "CrashHappened", "event": "EventCrash"})", true, ""},
      {R"({"quest": "0x27B0EB52", "item": "Opened", "done": false})", true, ""},
  };
  ASSERT_TRUE(LevelContent::hasActionRunner(Name32("SetQuestChecklistItem")));
  for (const auto& c : cases)
  {
    rapidjson::Document entry;
    entry.Parse(c.entry);
    String reason;
    EXPECT_EQ(QuestManager::runSetChecklistItemAction(*wreck, entry, reason), c.accepted) << c.entry;
    EXPECT_EQ(std::string(reason.c_str()), c.reason) << c.entry;
  }
  EXPECT_FALSE(done("Opened")) << "marked not done at once";
  EXPECT_FALSE(done("CrashHappened")) << "marked before its event";
  wreck->fireEvent(Name32("EventOther"), nullptr);
  EXPECT_FALSE(done("CrashHappened"));
  wreck->fireEvent(Name32("EventCrash"), nullptr);
  EXPECT_TRUE(done("CrashHappened"));
}

// A new game replaces the quests: the event marks the item of the quest that lives then.
TEST_F(QuestChecklistAction, TheEventMarksTheQuestOfTheNewGame)
{
  Ptr<GameObject> wreck(new GameObject(Name32("wreck")));
  rapidjson::Document entry;
  entry.Parse(R"({"quest": "0x27B0EB52", "item": "CrashHappened", "event": "EventCrash"})");
  String reason;
  ASSERT_TRUE(QuestManager::runSetChecklistItemAction(*wreck, entry, reason));
  SetUp();
  wreck->fireEvent(Name32("EventCrash"), nullptr);
  EXPECT_TRUE(done("CrashHappened"));
}

// The data's lengths reach the instances played; entries that are no length are left out.
TEST(AnimationLengthData, InstancesTakeTheLengthsTheDataGive)
{
  rapidjson::Document data;
  data.Parse(R"({"selectors": [], "animationLengths": {"0xBBC1F406": 1.0, "walk": 0.5, "bad": "long", "negative": -1}})");
  EXPECT_EQ(SkeletalAnimationSelectorManager::loadAnimationLengths(data), 2u);
  SkeletalAnimationComponent skeleton;
  SkeletalAnimationInstance::PlaybackInfo once;
  once.playCount = 1u;
  const struct
  {
    Name32 animation;
    float length;
  } cases[] = {{Name32(0xBBC1F406u), 1.0f}, {Name32("walk"), 0.5f}, {Name32("bad"), 0.0f}, {Name32("negative"), 0.0f}};
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(skeleton.playAnimation(c.animation, Name32::Blank, once, false)->getLength(), c.length) << c.animation.getString();
  SkeletalAnimationInstance* standUp = skeleton.playAnimation(Name32(0xBBC1F406u), Name32::Blank, once, false);
  skeleton.update(1.1f);
  EXPECT_TRUE(standUp->hasEnded()) << "a play-once instance of a known length ends";
  SkeletalAnimationSystem::clearAnimationLengths();
}
} // namespace
