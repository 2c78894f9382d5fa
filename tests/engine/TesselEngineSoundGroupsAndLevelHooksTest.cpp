// The sound data's groups and event descriptions by handle, the loops' instances, the level's
// saved properties, update callback and resource flags, and the text adjuster of the 3D UI.

#include "TesselCoreGameObject.h"
#include "TesselCoreLevel.h"
#include "TesselCoreSoundEventGroup.h"
#include "TesselCoreSoundLoop.h"
#include "TesselUI3DShape.h"

#include <gtest/gtest.h>

#include <string>

namespace sound_groups_and_level_hooks_test
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::Ref;

// Builds a small tree, GameObjects over weapons over blades with the event swing in weapons, and
// asks it by handle. The groups are static state that outlives a test, so the test clears them
// before and after.
TEST(SoundEventGroupTest, HandlesFindOnlyWhatTheirGroupHolds)
{
  SoundEventGroup::clearAll();
  EXPECT_FALSE(SoundEventGroup::getRoot().valid());
  const Ref root = SoundEventGroup::addGroup(Ref::Invalid, Name32("GameObjects"));
  // There is one root: a second group added without a parent gives back the first, and the name
  // "Other" is not used.
  EXPECT_EQ(SoundEventGroup::addGroup(Ref::Invalid, Name32("Other")), root);
  const Ref weapons = SoundEventGroup::addGroup(root, Name32("weapons"));
  const Ref nested = SoundEventGroup::addGroup(weapons, Name32("blades"));
  // Adding a name its parent already holds gives back the same handle, for groups and events
  // alike, so a repeated load makes no duplicates.
  EXPECT_EQ(SoundEventGroup::addGroup(root, Name32("weapons")), weapons);
  const Ref swing = SoundEventGroup::addSoundEventDescription(weapons, Name32("swing"));
  EXPECT_EQ(SoundEventGroup::addSoundEventDescription(weapons, Name32("swing")), swing);

  EXPECT_EQ(SoundEventGroup::getChildByName(root, Name32("weapons")), weapons);
  EXPECT_EQ(SoundEventGroup::getChildByName(weapons, Name32("blades")), nested);
  // A grandchild is not a child; an event is not a group; an invalid group has no children.
  EXPECT_FALSE(SoundEventGroup::getChildByName(root, Name32("blades")).valid());
  EXPECT_FALSE(SoundEventGroup::getChildByName(swing, Name32("blades")).valid());
  EXPECT_FALSE(SoundEventGroup::getChildByName(Ref::Invalid, Name32("weapons")).valid());
  // The search doesn't climb either: swing belongs to weapons, the parent of blades, and blades
  // doesn't find it.
  EXPECT_FALSE(SoundEventGroup::getSoundEventDescription(nested, Name32("swing")).valid());
  EXPECT_FALSE(SoundEventGroup::getSoundEventDescription(weapons, Name32("stab")).valid());

  // -1 means that no cap was ever set, which differs from a cap set to 0.
  EXPECT_EQ(SoundEventDescription::getMaxInstances(swing), -1);
  SoundEventDescription::setMaxInstances(swing, 0u);
  EXPECT_EQ(SoundEventDescription::getMaxInstances(swing), 0);
  // A group's handle is no event: the cap of 4 goes nowhere, and swing still counts the one set
  // made above.
  SoundEventDescription::setMaxInstances(weapons, 4u);
  EXPECT_EQ(SoundEventDescription::getMaxInstancesSetCount(swing), 1u);
  // The request marks the named group alone and does not pass up to its parent.
  SoundEventGroup::requestAudioFiles(nested);
  EXPECT_TRUE(SoundEventGroup::areAudioFilesRequested(nested));
  EXPECT_FALSE(SoundEventGroup::areAudioFilesRequested(weapons));

  // Handles of the data before a reload name nothing afterwards.
  SoundEventGroup::clearAll();
  // The old handles still hold their values here, so the lookups themselves must refuse them.
  // swing reads -1 again, not the 0 it was given.
  EXPECT_FALSE(SoundEventGroup::getChildByName(root, Name32("weapons")).valid());
  EXPECT_EQ(SoundEventDescription::getMaxInstances(swing), -1);
}

TEST(SoundEventGroupTest, ALoopHasAnInstanceOnlyWhilePlaying)
{
  SoundLoop loop(Name32("hum"));
  EXPECT_EQ(loop.getSoundEventInstance(), nullptr);
  loop.play();
  ASSERT_NE(loop.getSoundEventInstance(), nullptr);
  EXPECT_EQ(loop.getSoundEventInstance()->description, Name32("hum"));
  EXPECT_FALSE(loop.getSoundEventInstance()->isPaused());
  // Moves the instance off its start, so that the second play shows that it begins again from 0
  // instead of playing on from 3.5.
  loop.getSoundEventInstance()->setTimePosition(3.5f);
  loop.play();
  EXPECT_FLOAT_EQ(loop.getSoundEventInstance()->getTimePosition(), 0.0f);
  loop.stop();
  EXPECT_EQ(loop.getSoundEventInstance(), nullptr);
}

// The level's callback captures nothing, so it leaves its count and the last frame's seconds in
// these globals.
int g_LevelUpdates = 0;
float g_LevelUpdateSeconds = 0.0f;

TEST(LevelHooksTest, SavedPropertiesUpdateCallbackAndResourceFlags)
{
  Level level(Name32("hooks_level"));
  GameObject door(Name32("door"));
  level.addPropertyToSave(&door, Name32("Open"));
  // The same property by name instead of by object: both calls mean one entry, since the single
  // removal below takes it away.
  level.addPropertyToSave(Name32("door"), Name32("Open"));
  EXPECT_TRUE(level.isPropertyToSave(Name32("door"), Name32("Open")));
  EXPECT_FALSE(level.isPropertyToSave(Name32("door"), Name32("Lit")));
  level.removePropertyToSave(&door, Name32("Open"));
  EXPECT_FALSE(level.isPropertyToSave(Name32("door"), Name32("Open")));
  // A null object is ignored and leaves no entry under the blank name.
  level.addPropertyToSave(nullptr, Name32("Open"));
  EXPECT_FALSE(level.isPropertyToSave(Name32::Blank, Name32("Open")));

  g_LevelUpdates = 0;
  // A level without a callback updates all the same. The count stays 0 here, so only the update of
  // 0.25 makes it 1.
  level.update(0.5f);
  level.setOnUpdateCallback([](Level* p_Level, float p_Seconds) {
    ++g_LevelUpdates;
    g_LevelUpdateSeconds = p_Seconds;
    EXPECT_EQ(p_Level->getName(), Name32("hooks_level"));
  });
  level.update(0.25f);
  EXPECT_EQ(g_LevelUpdates, 1);
  EXPECT_FLOAT_EQ(g_LevelUpdateSeconds, 0.25f);

  LevelManager* levels = LevelManager::getInstance();
  EXPECT_EQ(levels->getLevelFlag(Name32("hooks_level")), 0u);
  // Flags are kept by level name, and setting them replaces the whole value: 0x220 followed by
  // 0x20 reads 0x20, where adding bits would have left 0x220.
  levels->setLevelFlag(Name32("hooks_level"), 0x220u);
  levels->setLevelFlag(Name32("hooks_level"), 0x20u);
  EXPECT_EQ(levels->getLevelFlag(Name32("hooks_level")), 0x20u);
  // The manager outlives the test: put the level back without flags.
  levels->setLevelFlag(Name32("hooks_level"), 0u);
}

// Replaces the text of one ID and returns null for the others, which leaves their localised text
// as it is. The count shows how often it was asked.
class UpperCaseAdjuster : public Tessel::UI3D::InputBindingAdjustListener
{
public:
  const char* adjustText(const ObjectID& p_TextId) override
  {
    ++calls;
    return p_TextId.getName() == Name32("ID_ADJUSTED") ? "ADJUSTED" : nullptr;
  }
  void adjustInlineImage(Tessel::UI3D::ShapeComponent*, const Name32&, Tessel::UI3D::TextInlineImage&) override {}
  int calls = 0;
};

TEST(TextAdjusterTest, LocalisedTextsAskTheAdjusterTextsSetAsTheyAreDoNot)
{
  UpperCaseAdjuster adjuster;
  // The listener is one static pointer for the text components, so the earlier one is kept to be
  // put back.
  auto* previous = Tessel::UI3D::TextComponent::ms_InputBindingAdjustListener;
  Tessel::UI3D::TextComponent::ms_InputBindingAdjustListener = &adjuster;
  Tessel::UI3D::TextComponent::setLocalizedString(Name32("ID_ADJUSTED"), "adjust me");
  Tessel::UI3D::TextComponent::setLocalizedString(Name32("ID_KEPT"), "keep me");
  Tessel::UI3D::TextComponent text;
  text.setTextID(Name32("ID_ADJUSTED"));
  EXPECT_EQ(std::string(text.getDisplayedText().c_str()), "ADJUSTED");
  text.setTextID(Name32("ID_KEPT"));
  EXPECT_EQ(std::string(text.getDisplayedText().c_str()), "keep me");
  text.setText("as set", false);
  EXPECT_EQ(std::string(text.getDisplayedText().c_str()), "as set");
  // One call for each of the two IDs; the text set directly added none.
  EXPECT_EQ(adjuster.calls, 2);
  // The adjuster lives on this test's stack, so the static pointer must let go of it before the
  // test returns. The localised strings are shared too and are cleared for later tests.
  Tessel::UI3D::TextComponent::ms_InputBindingAdjustListener = previous;
  Tessel::UI3D::TextComponent::clearLocalizedStrings();
}
} // namespace sound_groups_and_level_hooks_test
