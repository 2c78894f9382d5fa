// The sound data's groups as a level asks for them, and the sound events an object's sound
// component plays from its group: the caps on playing instances, the events' lengths, muting,
// and the collision events that sound on the struck object.

#include "TesselCoreCollisionEventManager.h"
#include "TesselCoreCombatReport.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreLog.h"
#include "TesselCoreSoundComponent.h"
#include "TesselCoreSoundData.h"
#include "TesselCoreSoundEventGroup.h"
#include "TesselCoreSoundSystem.h"
#include "renderer/support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace sound_events_test
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::Ref;

const char* const kSoundData = R"({
  "root": "GameObjects",
  "groups": [
    {"name": "creature", "events": [{"name": "growl", "seconds": 1.0}, {"name": "step", "seconds": 0.25}, {"name": "hum"}],
     "groups": [{"name": "creature_small", "events": [{"name": "squeak", "seconds": 0.5}]}]},
    {"name": "door", "events": [{"name": "creak", "seconds": 2.0}]}
  ]
})";

int g_Reports = 0;

// A fresh sound data set from the text above, with nothing loaded or playing; the loaded
// report counted.
class EngineSoundEvents : public ::testing::Test
{
protected:
  void SetUp() override
  {
    SoundEventGroup::clearAll();
    SoundSystem::stopAllSounds();
    rapidjson::Document document;
    document.Parse(kSoundData);
    SoundData::initFromDocument(document);
    g_Reports = 0;
    m_PreviousCallback = SoundSystem::onSoundEventGroupsLoaded;
    SoundSystem::onSoundEventGroupsLoaded = [] { ++g_Reports; };
  }
  void TearDown() override
  {
    SoundSystem::onSoundEventGroupsLoaded = m_PreviousCallback;
    SoundData::unload();
    SoundEventGroup::clearAll();
    SoundSystem::stopAllSounds();
  }

  static Ref description(const char* p_Group, const char* p_Event)
  {
    return SoundEventGroup::getSoundEventDescription(SoundEventGroup::findByName(Name32(p_Group)), Name32(p_Event));
  }

  SoundSystem::SoundEventGroupsLoadedCallback m_PreviousCallback = nullptr;
};

TEST_F(EngineSoundEvents, ALevelsGroupsLoadWithTheirChildrenAndAreReportedLoaded)
{
  std::vector<std::string> logged;
  auto previous = LogManager::getDefaultLog()->setListener([&logged](const LogEntry& p_Entry) { logged.push_back(p_Entry.text.c_str()); });
  EXPECT_EQ(SoundData::loadGroups({}, "nothing"), 0u);
  EXPECT_EQ(g_Reports, 0) << "no groups asked for, none reported";
  EXPECT_FALSE(SoundSystem::getGameObjectsSoundEventGroup().valid());

  EXPECT_EQ(SoundData::loadGroups({Name32("creature"), Name32("ghost")}, "the level 'crypt'"), 1u);
  LogManager::getDefaultLog()->setListener(previous);
  EXPECT_EQ(g_Reports, 1);
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_NE(logged[0].find("'ghost'"), std::string::npos) << logged[0];
  EXPECT_NE(logged[0].find("the level 'crypt'"), std::string::npos) << logged[0];

  const Ref root = SoundSystem::getGameObjectsSoundEventGroup();
  ASSERT_TRUE(root.valid());
  EXPECT_EQ(root.name(), Name32("GameObjects"));
  const Ref creature = SoundEventGroup::getChildByName(root, Name32("creature"));
  EXPECT_TRUE(creature.valid());
  EXPECT_EQ(SoundEventGroup::findByName(Name32("creature_small")),
            SoundEventGroup::getChildByName(creature, Name32("creature_small")));
  EXPECT_FLOAT_EQ(SoundEventDescription::getLength(description("creature_small", "squeak")), 0.5f);
  EXPECT_FLOAT_EQ(SoundEventDescription::getLength(description("creature", "hum")), 0.0f);
  EXPECT_FALSE(SoundEventGroup::findByName(Name32("door")).valid()) << "a group no one asked for stays unloaded";

  // Loading again keeps the groups and the caps the game gave them, and reports again.
  SoundEventDescription::setMaxInstances(description("creature", "growl"), 2u);
  EXPECT_EQ(SoundData::loadGroups({Name32("creature"), Name32("door")}, "the level 'yard'"), 2u);
  EXPECT_EQ(g_Reports, 2);
  EXPECT_EQ(SoundEventGroup::getChildByName(root, Name32("creature")), creature);
  EXPECT_EQ(SoundEventDescription::getMaxInstances(description("creature", "growl")), 2);
  EXPECT_TRUE(SoundEventGroup::findByName(Name32("door")).valid());
}

// Each case: the cap the event gets (-1 none), whether its component is muted, how often it is
// asked for at once, how many of those play, and how many still play after the time given.
struct CapCase
{
  const char* event;
  int32_t cap;
  bool muted;
  int asks;
  int playing;
  float later;
  int playingLater;
};

TEST_F(EngineSoundEvents, AnObjectsEventsKeepTheirCapsPlayTheirLengthAndAMutedOneIsUnheard)
{
  SoundData::loadGroups({Name32("creature")}, "the test");
  const CapCase cases[] = {
      {"growl", 2, false, 3, 2, 1.0f, 0},  // the third is held back; both end after their second
      {"growl", 1, false, 2, 1, 0.5f, 1},  // half its length: it plays on
      {"growl", 0, false, 3, 3, 1.0f, 0},  // a cap of 0 holds nothing back
      {"step", -1, false, 4, 4, 0.25f, 0}, // no cap
      {"hum", 1, false, 2, 1, 60.0f, 1},   // no length: it plays until stopped
      {"step", 2, true, 3, 2, 0.1f, 2},    // muted: they play unheard, under the same cap
      {"bark", 1, false, 2, 2, 10.0f, 2},  // not in the group: neither cap nor length
  };
  for (const CapCase& test : cases)
  {
    SCOPED_TRACE(std::string(test.event) + " cap " + std::to_string(test.cap));
    SoundSystem::stopAllSounds();
    const Ref kind = description("creature", test.event);
    if (test.cap >= 0)
      SoundEventDescription::setMaxInstances(kind, static_cast<uint8_t>(test.cap));
    GameObject beast(Name32("beast"));
    auto* sounds = new SoundComponent();
    beast.addComponent(Ptr<GameObjectComponent>(sounds));
    sounds->setSoundEventGroupName(Name32("creature"));
    sounds->setSoundMuted(test.muted);
    std::vector<Ref> instances;
    for (int ask = 0; ask < test.asks; ++ask)
      instances.push_back(sounds->playSoundEvent(Name32(test.event)));
    int playing = 0;
    for (const Ref& instance : instances)
    {
      if (!SoundEventInstance::isAlive(instance))
        continue;
      ++playing;
      EXPECT_FLOAT_EQ(SoundEventInstance::getGain(instance), test.muted ? 0.0f : 1.0f);
    }
    EXPECT_EQ(playing, test.playing);
    EXPECT_EQ(sounds->getPlayedSoundEvents().size(), static_cast<size_t>(test.asks)) << "every ask is kept";
    SoundSystem::update(test.later);
    playing = 0;
    for (const Ref& instance : instances)
      playing += SoundEventInstance::isAlive(instance) ? 1 : 0;
    EXPECT_EQ(playing, test.playingLater);
    // A freed place takes the next ask.
    if (test.playingLater < test.playing)
      EXPECT_TRUE(SoundEventInstance::isAlive(sounds->playSoundEvent(Name32(test.event))));
    SoundEventDescription::setMaxInstances(kind, 0u);
  }
}

TEST_F(EngineSoundEvents, PausedSoundsStandStill)
{
  SoundData::loadGroups({Name32("creature")}, "the test");
  GameObject beast(Name32("beast"));
  auto* sounds = new SoundComponent();
  beast.addComponent(Ptr<GameObjectComponent>(sounds));
  sounds->setSoundEventGroupName(Name32("creature"));
  const Ref growl = sounds->playSoundEvent(Name32("growl"));
  SoundSystem::pauseAllSounds();
  SoundSystem::update(5.0f);
  SoundSystem::resumeAllSounds();
  EXPECT_TRUE(SoundEventInstance::isAlive(growl));
  SoundSystem::update(1.0f);
  EXPECT_FALSE(SoundEventInstance::isAlive(growl));
}

// The struck object's own sound component plays the impact's sound from its group, and the
// combat report says what became of it; an object without one hears it where it is.
TEST_F(EngineSoundEvents, ACollisionSoundsOnTheStruckObjectAndIsReported)
{
  SoundData::loadGroups({Name32("creature")}, "the test");
  SoundEventDescription::setMaxInstances(description("creature", "growl"), 1u);
  rapidjson::Document table;
  table.Parse(R"({"events": [{"event": "hit", "sound": "growl"}]})");
  CollisionEventManager* collisions = CollisionEventManager::getInstance();
  collisions->initFromDocument(table);

  // A folder of this run's own: the program runs in more than one process at once.
  const Tessel::Renderer::Testing::TemporaryDirectory root("engine-sound-events");
  const std::string file = root.path("report.txt");
  ASSERT_TRUE(CombatReport::setFile(file));
  GameObject beast(Name32("beast"));
  auto* sounds = new SoundComponent();
  beast.addComponent(Ptr<GameObjectComponent>(sounds));
  sounds->setSoundEventGroupName(Name32("creature"));
  GameObject rock(Name32("rock"));
  const Name32 lastWorldSound = SoundSystem::getLast3DSound();
  for (int blow = 0; blow < 2; ++blow)
    collisions->playCollisionEvent(ObjectEventArgs(nullptr, &beast, 0u), 0u, Name32("hit"), Name32::Blank);
  EXPECT_EQ(SoundSystem::getLast3DSound(), lastWorldSound) << "the beast's impacts are its own sounds";
  sounds->setSoundMuted(true);
  SoundSystem::update(1.0f);
  collisions->playCollisionEvent(ObjectEventArgs(nullptr, &beast, 0u), 0u, Name32("hit"), Name32::Blank);
  collisions->playCollisionEvent(ObjectEventArgs(nullptr, &rock, 0u), 0u, Name32("hit"), Name32::Blank);
  CombatReport::setFile("");
  collisions->unloadTable();
  EXPECT_EQ(SoundSystem::getLast3DSound(), Name32("growl")) << "the rock has no sounds: the impact is heard where it is";

  std::vector<std::string> sounded;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);)
  {
    if (line.rfind("sound ", 0) == 0)
      sounded.push_back(line.substr(line.find(' ', 6) + 1));
  }
  const std::vector<std::string> expected = {"beast creature growl playing 1 1", "beast creature growl held 1 1",
                                             "beast creature growl muted 1 1"};
  EXPECT_EQ(sounded, expected);
}
} // namespace sound_events_test
