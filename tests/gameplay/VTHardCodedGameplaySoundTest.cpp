// The caps on sound event instances the rules set when the sound groups are loaded, and the
// looping sound of one level kept in step with the exclusive track.

#include "VTHardCodedGameplay.h"

#include "TesselCoreGameObject.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreSoundComponent.h"
#include "TesselCoreSoundEventGroup.h"
#include "TesselCoreSoundSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hard_coded_gameplay_sound_test
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::Ref;
using Vantrel::HardCodedGameplay;

// Compared as a whole line, so it must match the logged text to the letter.
const char* const kInvalidRefLine = "Encountered an invalid Ref while setting the max sound instance count";

// Keeps only entries of level 2 and drops the others, so tests can count warnings without being
// disturbed by other messages.
class LevelTwoLines
{
public:
  LevelTwoLines()
  {
    m_Previous = LogManager::getDefaultLog()->setListener([this](const LogEntry& p_Entry) {
      if (p_Entry.level == 2)
        m_Lines.push_back(p_Entry.text.c_str());
    });
  }
  ~LevelTwoLines() { LogManager::getDefaultLog()->setListener(m_Previous); }
  // Counts lines equal to the text, not lines that contain it. Subtracting this from size() gives
  // the warnings of other kinds.
  size_t count(const std::string& p_Text) const
  {
    size_t found = 0u;
    for (const std::string& line : m_Lines)
      found += line == p_Text ? 1u : 0u;
    return found;
  }
  size_t size() const { return m_Lines.size(); }

private:
  Log::Listener m_Previous;
  std::vector<std::string> m_Lines;
};

// The sound data of a case: the game objects' group with the named child groups, each with
// the events listed.
struct GroupData
{
  // A parent has to be a direct child of the root and be listed before its children, because it is
  // looked up by name while the groups are being added.
  uint32_t parent; // 0: a child of the root
  uint32_t group;
  std::vector<uint32_t> events;
};

// The groups are static data shared by the whole process, so they are cleared on both ends:
// nothing is inherited from an earlier test and nothing is left behind. Until make() runs there is
// no root group at all, which is a case of its own.
class SoundData
{
public:
  SoundData() { SoundEventGroup::clearAll(); }
  ~SoundData() { SoundEventGroup::clearAll(); }
  void make(const std::vector<GroupData>& p_Groups)
  {
    m_Root = SoundEventGroup::addGroup(Ref::Invalid, Name32("GameObjects"));
    for (const GroupData& data : p_Groups)
    {
      const Ref parent = data.parent == 0u ? m_Root : SoundEventGroup::getChildByName(m_Root, Name32(data.parent));
      const Ref group = SoundEventGroup::addGroup(parent, Name32(data.group));
      for (uint32_t event : data.events)
        SoundEventGroup::addSoundEventDescription(group, Name32(event));
    }
  }
  // Follows the same path as make(), so it reaches groups at most two steps below the root.
  Ref group(uint32_t p_Parent, uint32_t p_Group) const
  {
    const Ref parent = p_Parent == 0u ? m_Root : SoundEventGroup::getChildByName(m_Root, Name32(p_Parent));
    return SoundEventGroup::getChildByName(parent, Name32(p_Group));
  }
  // Gives -1 for an event that has no cap. That differs from 0, which is a cap the rules do set.
  int32_t cap(uint32_t p_Parent, uint32_t p_Group, uint32_t p_Event) const
  {
    const Ref description = SoundEventGroup::getSoundEventDescription(group(p_Parent, p_Group), Name32(p_Event));
    return SoundEventDescription::getMaxInstances(description);
  }

private:
  Ref m_Root;
};

// Two groups share this list and each gets its own copy, so a test can remove an event from one
// without changing the other.
const std::vector<uint32_t> kEightEvents = {0x78813934u, 0x70E20EDDu, 0x8AA7537Cu, 0x9D593EB1u,
                                             0x37AE1CA5u, 0x19AFD71Cu, 0xF6CF4F4Au, 0x3E8B7C93u};

// Holds what the rules look for plus two entries they must leave alone: event 0x12345678 and the
// event placed directly in group 0x3A723C78, whose namesake one level deeper is capped. It is
// built anew on each call, so callers may edit the result.
std::vector<GroupData> fullSoundData()
{
  return {
      {0u, 0x0E70ACFDu, kEightEvents},
      {0u, 0xA45A0185u, kEightEvents},
      {0u, 0x8C9822ABu, {0x78813934u, 0xE6370690u}},
      {0u, 0xFFE7F354u, {0x78813934u, 0xE6370690u, 0x12345678u}},
      {0u, 0x3A723C78u, {0xC062788Au}},
      {0x3A723C78u, 0x7446C540u, {0xC062788Au}},
      {0u, 0x7FB214BDu, {0x78813934u}},
      {0u, 0x1EA46B09u, {}},
      {0u, 0x6302F788u, {}},
      {0u, 0xAAA70DFCu, {}},
  };
}

TEST(HardCodedGameplaySound, GroupsLoadedCapTheirEventInstances)
{
  SoundData data;
  data.make(fullSoundData());
  HardCodedGameplay gameplay;
  LevelTwoLines warnings;
  gameplay.applySoundEventInstanceLimits();
  struct Cap
  {
    uint32_t parent;
    uint32_t group;
    uint32_t event;
    int32_t cap;
  };
  // The same event can have different caps in different groups: 0x78813934 gets 3 in the first
  // group and 1 in the second. The cap therefore belongs to the pair of group and event, not to
  // the event name alone.
  const Cap caps[] = {
      {0u, 0x0E70ACFDu, 0x78813934u, 3}, {0u, 0x0E70ACFDu, 0x70E20EDDu, 3}, {0u, 0x0E70ACFDu, 0x8AA7537Cu, 3},
      {0u, 0x0E70ACFDu, 0x9D593EB1u, 3}, {0u, 0x0E70ACFDu, 0x37AE1CA5u, 1}, {0u, 0x0E70ACFDu, 0x19AFD71Cu, 1},
      {0u, 0x0E70ACFDu, 0xF6CF4F4Au, 0}, {0u, 0x0E70ACFDu, 0x3E8B7C93u, 0}, {0u, 0xA45A0185u, 0x78813934u, 1},
      {0u, 0xA45A0185u, 0x70E20EDDu, 1}, {0u, 0xA45A0185u, 0x8AA7537Cu, 2}, {0u, 0xA45A0185u, 0x9D593EB1u, 2},
      {0u, 0xA45A0185u, 0x37AE1CA5u, 1}, {0u, 0xA45A0185u, 0x19AFD71Cu, 1}, {0u, 0xA45A0185u, 0xF6CF4F4Au, 0},
      {0u, 0xA45A0185u, 0x3E8B7C93u, 0}, {0u, 0x8C9822ABu, 0x78813934u, 3}, {0u, 0x8C9822ABu, 0xE6370690u, 3},
      {0u, 0xFFE7F354u, 0x78813934u, 3}, {0u, 0xFFE7F354u, 0xE6370690u, 3}, {0x3A723C78u, 0x7446C540u, 0xC062788Au, 2},
      {0u, 0x7FB214BDu, 0x78813934u, 2},
      // Events and groups outside the table keep no cap.
      {0u, 0xFFE7F354u, 0x12345678u, -1}, {0u, 0x3A723C78u, 0xC062788Au, -1},
  };
  for (const Cap& c : caps)
    EXPECT_EQ(data.cap(c.parent, c.group, c.event), c.cap) << std::hex << c.group << " " << c.event;
  // These three groups have no events to cap; the rules only request their audio files. The capped
  // group checked afterwards must not be requested.
  for (uint32_t preloaded : {0x1EA46B09u, 0x6302F788u, 0xAAA70DFCu})
    EXPECT_TRUE(SoundEventGroup::areAudioFilesRequested(data.group(0u, preloaded))) << std::hex << preloaded;
  EXPECT_FALSE(SoundEventGroup::areAudioFilesRequested(data.group(0u, 0x0E70ACFDu)));
  EXPECT_EQ(warnings.size(), 0u);
}

// One line is logged for each event that cannot be found, not for each group. With an empty root
// that makes 8 + 8 + 2 + 2 + 1 + 1 = 22 lines, and one more of another kind for the missing parent
// of the nested group. With no root there is nothing to report, so nothing is logged.
TEST(HardCodedGameplaySound, MissingGroupsAndEventsAreLoggedOncePerEntry)
{
  struct Case
  {
    const char* what;
    bool rootExists;
    std::vector<GroupData> groups;
    size_t invalidRefLines;
    size_t otherLines;
  };
  std::vector<GroupData> withoutRowThree = fullSoundData();
  // Index 2 is group 0x8C9822AB. Its two events account for the two lines expected.
  withoutRowThree.erase(withoutRowThree.begin() + 2);
  std::vector<GroupData> oneEventMissing = fullSoundData();
  // Removes the last event from the first group only, hence a single line.
  oneEventMissing[0].events.pop_back();
  std::vector<GroupData> withoutNestedParent;
  for (const GroupData& group : fullSoundData())
  {
    // Drops the parent together with its child, since the child could not be attached without it.
    if (group.group != 0x3A723C78u && group.parent != 0x3A723C78u)
      withoutNestedParent.push_back(group);
  }
  const Case cases[] = {
      {"no sound data at all", false, {}, 0u, 0u},
      {"an empty root group", true, {}, 22u, 1u},
      {"one group of two events missing", true, withoutRowThree, 2u, 0u},
      {"one event missing", true, oneEventMissing, 1u, 0u},
      {"the parent of the nested group missing", true, withoutNestedParent, 1u, 1u},
  };
  for (const Case& c : cases)
  {
    SoundData data;
    if (c.rootExists)
      data.make(c.groups);
    HardCodedGameplay gameplay;
    LevelTwoLines warnings;
    gameplay.applySoundEventInstanceLimits();
    EXPECT_EQ(warnings.count(kInvalidRefLine), c.invalidRefLines) << c.what;
    EXPECT_EQ(warnings.size() - warnings.count(kInvalidRefLine), c.otherLines) << c.what;
  }
}

TEST(HardCodedGameplaySound, TheEngineReportsLoadedGroupsThroughItsCallback)
{
  SoundData data;
  data.make(fullSoundData());
  // Has to exist before the report, because the callback reaches the rules through the current
  // instance.
  HardCodedGameplay gameplay;
  SoundSystem::onSoundEventGroupsLoaded = [] { HardCodedGameplay::getInstance()->applySoundEventInstanceLimits(); };
  SoundSystem::reportSoundEventGroupsLoaded();
  EXPECT_EQ(data.cap(0u, 0x7FB214BDu, 0x78813934u), 2);
  // The callback is static and would otherwise stay set for later tests.
  SoundSystem::onSoundEventGroupsLoaded = nullptr;
  // Without a callback the report reaches nobody.
  SoundSystem::reportSoundEventGroupsLoaded();
}

// --- the level's looping sound ---

struct LoopLevel
{
  Level level{Name32(0x1061CF06u)};
  // Not owned: it points into the component held by the object, which the level keeps alive after
  // the constructor returns.
  SoundComponent* sound = nullptr;

  LoopLevel()
  {
    Ptr<GameObject> object(new GameObject(Name32(0xF9B56002u)));
    Ptr<GameObjectComponent> component(new SoundComponent());
    // The cast is sound because the component was created as a SoundComponent on the line before.
    sound = static_cast<SoundComponent*>(component.get());
    object->addComponent(component);
    sound->addSoundLoop(SoundLoop(Name32("amb_loop")));
    level.addObject(object);
  }
  SoundEventInstance* loop() { return sound->getSoundLoop(0u)->getSoundEventInstance(); }
};

// A resync puts the loop 0.21 seconds ahead of the track: 10.0 gives 10.21 and 11.2 gives 11.41.
// The timer then counts down from 1.0: 0.6, 0.2, and the next 0.4 seconds take it below 0. It
// restarts at exactly 1.0 with no time carried over, even after the frame of 3 seconds. Reaching
// exactly 0 counts as expired, as the last frame shows.
TEST(HardCodedGameplaySound, TheLevelLoopFollowsTheExclusiveTrackOncePerSecond)
{
  HardCodedGameplay gameplay;
  LoopLevel world;
  world.sound->getSoundLoop(0u)->play();
  SoundEventInstance* track = SoundSystem::playExclusive(0, Name32("music_track"));
  ASSERT_NE(track, nullptr);
  struct Frame
  {
    float seconds;
    float trackPosition;
    float loopAfter;
    float timerAfter;
  };
  // The first frame resyncs at once; then once a full second has gone, however long the
  // frame that crosses it; a loop already in step is moved all the same.
  const Frame frames[] = {
      {0.4f, 10.0f, 10.21f, 1.0f}, {0.4f, 10.4f, 10.21f, 0.6f}, {0.4f, 10.8f, 10.21f, 0.2f},
      {0.4f, 11.2f, 11.41f, 1.0f}, {0.5f, 11.7f, 11.41f, 0.5f}, {3.0f, 14.7f, 14.91f, 1.0f},
      {1.0f, 14.7f, 14.91f, 1.0f},
  };
  for (size_t i = 0u; i < std::size(frames); ++i)
  {
    // Positions are set by hand, so between resyncs the loop keeps its old value and a move can
    // only come from the call under test.
    track->setTimePosition(frames[i].trackPosition);
    if (i == 6u)
      world.loop()->setTimePosition(14.91f);
    Vantrel::syncLevelSoundLoop(&world.level, frames[i].seconds);
    EXPECT_NEAR(world.loop()->getTimePosition(), frames[i].loopAfter, 1e-4f) << "frame " << i;
    EXPECT_NEAR(gameplay.m_LevelSoundResyncTimer, frames[i].timerAfter, 1e-5f) << "frame " << i;
  }
  SoundSystem::stopExclusive(0);
}

// Loop and track must both be playing, and the loop must not be paused. If the paused loop were
// moved it would be at 30.21 and not at 2.0.
TEST(HardCodedGameplaySound, TheLoopStaysWhereItIsWithoutAPlayingPair)
{
  struct Case
  {
    const char* what;
    bool loopPlaying;
    bool loopPaused;
    bool trackPlaying;
  };
  const Case cases[] = {
      {"paused loop", true, true, true},
      {"loop not playing", false, false, true},
      {"no exclusive track", true, false, false},
  };
  for (const Case& c : cases)
  {
    HardCodedGameplay gameplay;
    LoopLevel world;
    SoundLoop* loop = world.sound->getSoundLoop(0u);
    if (c.loopPlaying)
    {
      loop->play();
      loop->getSoundEventInstance()->setTimePosition(2.0f);
      loop->getSoundEventInstance()->setPaused(c.loopPaused);
    }
    if (c.trackPlaying)
      SoundSystem::playExclusive(0, Name32("music_track"))->setTimePosition(30.0f);
    Vantrel::syncLevelSoundLoop(&world.level, 0.1f);
    // A loop that was never started has no position to compare, so only the timer is checked for
    // that row.
    if (c.loopPlaying)
      EXPECT_FLOAT_EQ(loop->getSoundEventInstance()->getTimePosition(), 2.0f) << c.what;
    // The timer restarts although nothing was moved, so the next attempt comes a second later and
    // not on the next frame.
    EXPECT_FLOAT_EQ(gameplay.m_LevelSoundResyncTimer, 1.0f) << c.what;
    SoundSystem::stopExclusive(0);
  }
}

// The level has the right name but lacks the object that carries the sound, so no component may be
// cached, while the timer still starts. A null level must be accepted too.
TEST(HardCodedGameplaySound, ALevelWithoutItsSoundObjectIsLeftAlone)
{
  HardCodedGameplay gameplay;
  Level level(Name32(0x1061CF06u));
  SoundSystem::playExclusive(0, Name32("music_track"))->setTimePosition(3.0f);
  Vantrel::syncLevelSoundLoop(&level, 0.1f);
  Vantrel::syncLevelSoundLoop(nullptr, 2.0f);
  EXPECT_FALSE(gameplay.m_LevelSoundComponent.isValid());
  EXPECT_FLOAT_EQ(gameplay.m_LevelSoundResyncTimer, 1.0f);
  SoundSystem::stopExclusive(0);
}
} // namespace hard_coded_gameplay_sound_test
