// The level rules of the scripted gameplay: what a main game state's activation resets,
// collects and starts (the experience panel by kind of level, the level sheet's panels with
// their limits, the mounted compensation animation, the proficiency panel, the input timeout,
// the vertical-look hint), what deactivation and the level's change stop, and what a new main
// level gets (the location title, the properties to save marked again, the drone's look, the
// crash level's start).

#include "VTHardCodedGameplayDisplayWorld.h"

#include "TesselCoreInputSystem.h"
#include "TesselCoreWin32ControllerInput.h"
#include "TesselUISystem.h"
#include "VTHUD3D.h"
#include "VTHintComponents.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace hard_coded_gameplay_level_rules_test
{
using namespace GameplayDisplayTest;

// The levels, animation, title sequences and sheet group are known here by their hashed names. The
// crash level is the special case in several tests: it shows no experience panel, plays no title
// sequence, and has a start of its own that depends on a quest.
const Name32 kCrashLevel(0x2D101D29u);
const Name32 kMountedCompensation(0xD9233670u);
const Name32 kTitleAtLevelStart(0x125B75CDu);
const Name32 kTitleOther(0x4F4531AAu);
const Name32 kSheetGroup(0x54A1710Bu);

// Counts by name rather than answering yes or no, so a second instance started on top of a running
// one shows up as 2. The cast only serves to reach the animation system from a const skeleton;
// nothing is changed through it.
int countAnimations(const SkeletalAnimationComponent& p_Skeleton, Name32 p_Animation)
{
  const std::vector<SkeletalAnimationInstance*> playing =
      const_cast<SkeletalAnimationComponent&>(p_Skeleton).getAnimationSystem().getAnimations();
  return static_cast<int>(std::count_if(playing.begin(), playing.end(),
                                        [p_Animation](const SkeletalAnimationInstance* p_Instance) { return p_Instance->getName() == p_Animation; }));
}

// Looks through the manager's record of played sequences and matches the name alone, whichever
// object the sequence was played on. To ask whether a sequence is still running, the tests use
// isActionSequencePlaying instead.
bool played(Name32 p_Sequence)
{
  const auto& list = TimedActionSequenceManager::getInstance()->getPlayed();
  return std::any_of(list.begin(), list.end(), [p_Sequence](const auto& p_Entry) { return p_Entry.name == p_Sequence; });
}

// Every value that activation must reset is first set to something else, so a rule that did
// nothing would fail. Both cases expect the same resets; only the panel's visibility and the
// display delay depend on the level.
TEST(HardCodedGameplayLevelRules, ActivationShowsTheExperiencePanelOutsideTheCrashLevel)
{
  struct Case
  {
    Name32 level;
    bool panelVisible;
    float displayDelay;
  };
  for (const Case& c : {Case{Name32("test_level"), true, 2.0f}, Case{kCrashLevel, false, 0.0f}})
  {
    DisplayWorld world;
    HardCodedGameplay& gameplay = *world.gameplay;
    // The level is set before the values below are seeded, because changing it runs the gameplay's
    // own level handlers, and those also clear held-object state and stop sounds. Seeding first
    // would leave it unclear which rule did the clearing.
    world.setMainLevel(c.level);
    world.stats().setCurrentExperience(4321.0f);
    world.stats().setRegenerateStaminaValue(0.75f);
    gameplay.m_PendingExperience = 50.0f;
    gameplay.m_HeldObjectInHand = true;
    gameplay.m_HeldObjectOnHead = true;
    gameplay.m_ProgressSound = SoundSystem::playUISoundInstance(Name32(0x55287FE6u), true);
    // A copy of the handle, because activation clears m_ProgressSound itself. Without the copy
    // there would be nothing left to ask whether the sound instance had really stopped.
    const Tessel::Foundation::Ref sound = gameplay.m_ProgressSound;
    // The panel starts in the opposite state: hidden for test_level, which must show it, and
    // visible for the crash level, which must hide it.
    DisplayWorld::shape(kExperiencePanel)->setVisible(!c.panelVisible);

    gameplay.onMainGameStateActivated();
    EXPECT_EQ(DisplayWorld::shape(kExperiencePanel)->getVisible(), c.panelVisible) << c.level.getString();
    EXPECT_FLOAT_EQ(gameplay.m_ExperienceDisplayDelay, c.displayDelay) << "the display runs only outside the crash level";
    // The display jumps straight to the current experience, and the pending amount is dropped
    // rather than added: with 4321 stored and 50 pending, it shows 4321 and not 4371, and nothing
    // is left to count up.
    EXPECT_FLOAT_EQ(gameplay.m_DisplayedExperience, 4321.0f);
    EXPECT_FLOAT_EQ(gameplay.m_PendingExperience, 0.0f);
    EXPECT_FALSE(SoundEventInstance::isAlive(sound));
    EXPECT_FALSE(gameplay.m_ProgressSound.valid());
    EXPECT_FALSE(gameplay.m_HeldObjectInHand || gameplay.m_HeldObjectOnHead || gameplay.m_HeldObjectElsewhere);
    EXPECT_FLOAT_EQ(gameplay.m_StaminaRegenerationRate, 0.75f);
  }
}

// Activation reads both module flags. When the proficiency panel is not set to be shown
// permanently, the fade timer starts at 5; when it is, the timer is 0. The slowdown flag is copied
// into the gameplay object.
TEST(HardCodedGameplayLevelRules, ActivationPreparesTheProficiencyPanelAndTheInput)
{
  struct Case
  {
    bool alwaysShowProficiency;
    bool hitSlowdowns;
    float fadeTimer;
  };
  for (const Case& c : {Case{false, true, 5.0f}, Case{true, false, 0.0f}})
  {
    DisplayWorld world;
    HardCodedGameplay& gameplay = *world.gameplay;
    world.setModuleFlag("AlwaysShowWeaponProficiencyUI", c.alwaysShowProficiency);
    world.setModuleFlag("CombatHitSlowdownsEnabled", c.hitSlowdowns);
    // Starts as the opposite of the module's flag, so the later comparison holds only if
    // activation copied the value across.
    gameplay.m_CombatHitSlowdownsEnabled = !c.hitSlowdowns;
    Shape* panel = DisplayWorld::shape(kProficiencyPanel);
    // The property is written and read back as text, which is why the expectation below compares
    // with the string "false" and not with a bool.
    panel->setPropertyValue(Name32(0x6F2356CAu), "true");

    gameplay.onMainGameStateActivated();
    EXPECT_EQ(panel->getPropertyValue(Name32(0x6F2356CAu)), "false");
    EXPECT_FLOAT_EQ(gameplay.m_ProficiencyHudFadeTimer, c.fadeTimer);
    EXPECT_EQ(gameplay.m_CombatHitSlowdownsEnabled, c.hitSlowdowns);
    EXPECT_FLOAT_EQ(Globals::inputSystem->getUserInputActionEventBindingTimeout(Name32(0xA941DC76u)), 0.2f);
  }
}

// The sheet is found by the level's name, here "sheet_forest" for the level "forest". Its panels
// are the children of the shape whose logical name is the sheet group, and that shape may be the
// root itself or a child of it.
TEST(HardCodedGameplayLevelRules, ActivationCollectsTheLevelSheetsPanels)
{
  enum class Layout
  {
    kRootIsGroup,
    kGroupChild,
    kNoGroup,
  };
  // One sheet to build and what must come of it: how many panels the group has, how many are
  // collected, and a piece of the expected log text. A null log means that activation must not log
  // a line the recorder sees.
  struct Case
  {
    Layout layout;
    uint32_t children;
    uint8_t collected;
    const char* log;
  };
  // The limits by number: 32 children are all taken without a log line, 40 give the first 32 and a
  // message, and 255 give none at all and a different message. Five children under a group with
  // another logical name are not collected, and that is not logged.
  for (const Case& c : {Case{Layout::kRootIsGroup, 3u, 3u, nullptr}, Case{Layout::kGroupChild, 5u, 5u, nullptr},
                        Case{Layout::kNoGroup, 5u, 0u, nullptr}, Case{Layout::kGroupChild, 32u, 32u, nullptr},
                        Case{Layout::kGroupChild, 40u, 32u, "are not faded"}, Case{Layout::kRootIsGroup, 255u, 0u, "too many children."}})
  {
    DisplayWorld world;
    HardCodedGameplay& gameplay = *world.gameplay;
    world.setMainLevel(Name32("forest"));
    Shape* sheet = world.addRoot(Name32("sheet_forest"));
    // Points at whichever shape receives the panels: the sheet itself when the root is the group,
    // otherwise the child created below. The rest of the test can then fill and inspect the panels
    // the same way for every layout.
    Shape* group = sheet;
    if (c.layout == Layout::kRootIsGroup)
      sheet->setLogicalName(kSheetGroup);
    else
    {
      group = new Shape(Name32("sheet_forest_panels"));
      group->setLogicalName(c.layout == Layout::kGroupChild ? kSheetGroup : Name32("other_group"));
      sheet->addChild(group);
    }
    for (uint32_t i = 0u; i < c.children; ++i)
      group->addChild(new Shape(Name32(("forest_panel_" + std::to_string(i)).c_str())));
    // Panels of an earlier visit go.
    gameplay.m_FadingSheetShapes.push_back(ObjectID(Name32("old_panel")));

    // Created after the sheet is built, so the recorder holds only what is logged from here on,
    // and the check for an empty log speaks about activation rather than the setup.
    LogRecorder log(2);
    gameplay.onMainGameStateActivated();
    // An assertion and not an expectation, because the loop below indexes the list up to this
    // count. The count also proves that the old panel is gone: in the cases that collect nothing,
    // the list must end up empty.
    ASSERT_EQ(gameplay.m_FadingSheetShapes.size(), c.collected) << c.children;
    // Panels are collected in child order, so entry i must be child i. Each one starts the fade
    // almost transparent, at 0.001 and not at zero.
    for (uint8_t i = 0u; i < c.collected; ++i)
    {
      EXPECT_EQ(gameplay.m_FadingSheetShapes[i].getName(), Name32(("forest_panel_" + std::to_string(i)).c_str()));
      EXPECT_FLOAT_EQ(group->getChildByIndex(i)->getAlphaValue(), 0.001f);
    }
    // With 40 children this looks at child 32, the first one past the limit, which must keep its
    // full alpha of 1. The cases that collect nothing are left out by the second condition.
    if (c.collected < c.children && c.collected > 0u)
      EXPECT_FLOAT_EQ(group->getChildByIndex(c.collected)->getAlphaValue(), 1.0f) << "a refused panel is left alone";
    if (c.log != nullptr)
      EXPECT_TRUE(log.contains(c.log)) << c.children;
    else
      EXPECT_TRUE(log.lines.empty()) << c.children;
  }
}

// Whether the animation starts depends on the skeleton's animation selector: three selectors start
// it and hero_default does not. The live instance kept in m_MountedCompensationInstance is what
// keeps later activations from starting another.
TEST(HardCodedGameplayLevelRules, TheMountedCompensationStartsOnceWhileItPlays)
{
  struct Case
  {
    Name32 selector;
    int started;
  };
  for (const Case& c : {Case{Name32("hero_mounted2"), 1}, Case{Name32("hero_mounted4"), 1}, Case{Name32(0x439F682Cu), 1},
                        Case{Name32("hero_default"), 0}})
  {
    DisplayWorld world;
    HardCodedGameplay& gameplay = *world.gameplay;
    world.skeleton().setAnimationSelectorName(c.selector);
    gameplay.onMainGameStateActivated();
    // The second activation comes while the first instance still plays. A rule that started the
    // animation without looking at its handle would bring the count to 2.
    gameplay.onMainGameStateActivated();
    EXPECT_EQ(countAnimations(world.skeleton(), kMountedCompensation), c.started) << c.selector.getString();
    EXPECT_EQ(gameplay.m_MountedCompensationInstance.isAlive(), c.started == 1);
    // Without a started instance, getLive has nothing to give, and the lines below would go
    // through a null pointer.
    if (c.started == 0)
      continue;
    const SkeletalAnimationInstance* instance = gameplay.m_MountedCompensationInstance.getLive();
    EXPECT_EQ(instance->m_Playback.priority, 100u);
    EXPECT_FALSE(instance->m_Playback.hasAnimationFlag(0x1u) || instance->m_Playback.hasAnimationFlag(0x80u));
    // Once it ended, the next activation starts it again.
    gameplay.m_MountedCompensationInstance.getLive()->stop();
    EXPECT_FALSE(gameplay.m_MountedCompensationInstance.isAlive());
    gameplay.onMainGameStateActivated();
    // The count is 1 and not 2 because the stopped instance no longer appears among the skeleton's
    // animations; the one counted here is new.
    EXPECT_EQ(countAnimations(world.skeleton(), kMountedCompensation), 1);
    EXPECT_TRUE(gameplay.m_MountedCompensationInstance.isAlive());
  }
}

// The list must follow the level's object order, with a child's hint straight after its parent's,
// and it must be rebuilt on each activation rather than added to.
TEST(HardCodedGameplayLevelRules, ActivationCollectsTheLevelsARHints)
{
  DisplayWorld world;
  HardCodedGameplay& gameplay = *world.gameplay;
  std::vector<Ptr<GameObject>> objects;
  std::vector<const GameObjectComponent*> hints;
  for (const char* name : {"sign_a", "plain", "sign_b"})
  {
    Ptr<GameObject> object(new GameObject(Name32(name)));
    if (std::string(name) != "plain")
    {
      // The raw pointer stays usable for the comparisons below because the object holds the
      // component, and the objects vector keeps the object for the length of the test.
      auto* hint = new Vantrel::ARHintComponent(object.get(), nullptr);
      object->addComponent(Ptr<GameObjectComponent>(hint));
      hints.push_back(hint);
    }
    objects.push_back(object);
  }
  // A hint on a child object counts too, after its parent's.
  Ptr<GameObject> child(new GameObject(Name32("sign_child")));
  auto* childHint = new Vantrel::ARHintComponent(child.get(), nullptr);
  child->addComponent(Ptr<GameObjectComponent>(childHint));
  objects[0]->addChild(child);
  // The child hangs on sign_a, so its hint belongs between those of sign_a and sign_b. The
  // expected order becomes sign_a, sign_child, sign_b, and the plain object adds nothing.
  hints.insert(hints.begin() + 1, childHint);
  // A component that is no hint stands in for the last level's list. If activation only appended,
  // the size check below would find four entries instead of three.
  gameplay.m_ARHintComponents.push_back(world.player->getComponent<CharacterStatsComponent>());
  world.setMainLevel(Name32("signs"), objects);

  gameplay.onMainGameStateActivated();
  ASSERT_EQ(gameplay.m_ARHintComponents.size(), hints.size()) << "the last level's list is replaced";
  for (size_t i = 0u; i < hints.size(); ++i)
    EXPECT_EQ(gameplay.m_ARHintComponents[i].getLive(), hints[i]) << i;
  world.setMainLevel(Name32("bare"));
  gameplay.onMainGameStateActivated();
  EXPECT_TRUE(gameplay.m_ARHintComponents.empty());
}

// The same setting is spelled out in two places, a 3D shape and a 2D shape, and activation must
// give both the same text ID. Both shapes have to exist before the activation that fills them in.
TEST(HardCodedGameplayLevelRules, TheVerticalLookHintNamesTheSetting)
{
  for (bool inverted : {false, true})
  {
    DisplayWorld world;
    world.addRoot(Name32(0x2958B08Cu))->addComponent(Name32("Text"));
    rapidjson::Document description;
    description.Parse(R"({"name": "0x9E69BC9F", "components": [{"type": "Text"}]})");
    Tessel::Foundation::String error;
    const Tessel::Foundation::Ref hint2D = Tessel::UI::System::createShape(description, Tessel::Foundation::Ref::Invalid, error);
    ASSERT_TRUE(hint2D.valid()) << error.c_str();
    world.setModuleFlag("CameraXAxisInverted", inverted);
    world.gameplay->onMainGameStateActivated();
    const Name32 expected = inverted ? Name32(0xA8311AB2u) : Name32(0xA8311AB1u);
    EXPECT_EQ(DisplayWorld::shape(Name32(0x2958B08Cu))->getComponentByName<TextComponent>()->getTextID(), expected);
    EXPECT_EQ(Tessel::UI::Component::Text::getStringId(hint2D), expected) << "the 2D hint says the same";
    // The 2D shape was made directly through the UI system and not through the DisplayWorld, so
    // each pass removes its own before the next one creates a shape with the same name.
    Tessel::UI::System::destroyShape(hint2D);
  }
}

// A title's text ID is the prefix ID_GUI_MENU_LEVEL_ followed by the level's name in capitals, so
// Harbour_2 gives ID_GUI_MENU_LEVEL_HARBOUR_2. A fully shown logo plate holds back only the title;
// the levels without a title also get no property marks and no drone look.
TEST(HardCodedGameplayLevelRules, ANewLevelGetsItsTitlePropertiesAndDroneLook)
{
  struct Case
  {
    Name32 level;
    // The logo's fade plate: 0 none, 1 faded out, 2 fully shown.
    int logo;
    const char* title;
    bool propertiesMarked;
    bool droneChanged;
  };
  for (const Case& c : {Case{"forest", 0, "ID_GUI_MENU_LEVEL_FOREST", true, true},
                        Case{"Harbour_2", 0, "ID_GUI_MENU_LEVEL_HARBOUR_2", true, true},
                        Case{"forest", 1, "ID_GUI_MENU_LEVEL_FOREST", true, true},
                        Case{"forest", 2, nullptr, true, true},
                        Case{"detention_center", 0, nullptr, false, false},
                        // The menu level and the other levels that carry no location title.
                        Case{Name32(0xB108E16Eu), 0, nullptr, false, false},
                        Case{Name32(0x6A5B2565u), 0, nullptr, false, false},
                        Case{Name32(0x687AA501u), 0, nullptr, false, false},
                        Case{Name32(0xEDACF392u), 0, nullptr, false, false}})
  {
    DisplayWorld world;
    HardCodedGameplay& gameplay = *world.gameplay;
    const Name32 level = c.level;
    if (c.logo != 0)
      world.addRoot(Name32("fade_plate_logo_ostrakon_white"))->setAlphaValue(c.logo == 2 ? 1.0f : 0.0f);
    Ptr<GameObject> drone(new GameObject(Name32("drone")));
    drone->addComponent(Ptr<GameObjectComponent>(new ModelComponent()));
    drone->addComponent(Ptr<GameObjectComponent>(new SkeletalAnimationComponent()));
    gameplay.m_Player.playerDrone = drone.get();
    // The checklist item is done in every case, so the differences in the drone's look come from
    // the level alone.
    QuestManager::getInstance()->add(Name32(0x21C8313Bu))->addChecklistItem(Name32(0xB9593910u), true);
    // Marked on an earlier visit: two of the crate's properties, one of another level's crate
    // and one of an object the level does not hold.
    gameplay.m_AdditionalPropertiesToSave = {{level, Name32("crate"), Name32("Opened")},
                                             {level, Name32("crate"), Name32("Looted")},
                                             {Name32("other_level"), Name32("crate"), Name32("Broken")},
                                             {level, Name32("gone"), Name32("Opened")}};
    Ptr<GameObject> crate(new GameObject(Name32("crate")));
    // Making the level the main one runs the rules under test, so the logo, the drone, the quest
    // and the list of marks must all be in place before this line.
    world.setMainLevel(level, {crate});

    const Name32 titleText = DisplayWorld::shape(kLevelTitle)->getComponentByName<TextComponent>()->getTextID();
    EXPECT_EQ(titleText, c.title != nullptr ? Name32(c.title) : Name32::Blank) << c.level.getString();
    EXPECT_EQ(played(kTitleAtLevelStart), c.title != nullptr);
    EXPECT_EQ(world.level().isPropertyToSave(crate->getName(), Name32("Opened")), c.propertiesMarked) << c.level.getString();
    EXPECT_EQ(world.level().isPropertyToSave(crate->getName(), Name32("Looted")), c.propertiesMarked);
    // This mark names the same object, but under another level. Marks are matched by level as well
    // as by object, so the crate here must not receive it.
    EXPECT_FALSE(world.level().isPropertyToSave(crate->getName(), Name32("Broken")));
    EXPECT_EQ(drone->findComponent<ModelComponent>()->getModelName() == Name32(0x47C87DB9u), c.droneChanged) << c.level.getString();
    EXPECT_EQ(countAnimations(*drone->findComponent<SkeletalAnimationComponent>(), Name32(0x46F5C7B4u)), c.droneChanged ? 1 : 0);
    EXPECT_EQ(gameplay.m_AdditionalPropertiesToSave.size(), 4u) << "the list outlives the visit";
    // The gameplay object holds a plain pointer, and the drone is destroyed before the world
    // because it was declared later. Clearing the pointer keeps it from outliving the drone.
    gameplay.m_Player.playerDrone = nullptr;
  }
}

// When the change brings no new level, the heartbeat variable is still dropped, but no title is
// played. Null arguments must also be accepted, with the same result of false.
TEST(HardCodedGameplayLevelRules, AChangeWithoutALevelOnlyForgetsTheHeartbeat)
{
  DisplayWorld world;
  HardCodedGameplay& gameplay = *world.gameplay;
  float heartbeatValue = 1.0f;
  gameplay.m_HeartbeatVariable = &heartbeatValue;
  MainLevelChangeEventArgs args(&LevelManager::getInstance()->getEventObject(), &world.level(), nullptr);
  EXPECT_FALSE(gameplay.onMainLevelChanged(&args));
  EXPECT_EQ(gameplay.m_HeartbeatVariable, nullptr);
  EXPECT_FALSE(played(kTitleAtLevelStart));
  EXPECT_FALSE(gameplay.onMainLevelChanged(nullptr));
}

TEST(HardCodedGameplayLevelRules, TheLocationTitleWaitsForARunningTitle)
{
  DisplayWorld world;
  TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
  // Both title sequences are registered with a length, so one that has started counts as running
  // until it is cancelled. The flag passed to showLocationTitle picks between them: true plays the
  // level-start title, false the other.
  sequences->addSequence(kTitleAtLevelStart, Name32::Blank, {}, 3.0f);
  sequences->addSequence(kTitleOther, Name32::Blank, {}, 3.0f);
  TextComponent* text = DisplayWorld::shape(kLevelTitle)->getComponentByName<TextComponent>();

  world.gameplay->showLocationTitle(Name32("ID_FIRST"), true);
  EXPECT_EQ(text->getTextID(), Name32("ID_FIRST"));
  EXPECT_TRUE(sequences->isActionSequencePlaying(kTitleAtLevelStart));
  // The running title blocks the second one even though that would use a different sequence. The
  // text is left alone too, since changing it would alter the title already on screen.
  world.gameplay->showLocationTitle(Name32("ID_SECOND"), false);
  EXPECT_EQ(text->getTextID(), Name32("ID_FIRST")) << "a running title keeps its text";
  EXPECT_FALSE(played(kTitleOther));

  sequences->cancelAllSequences();
  world.gameplay->showLocationTitle(Name32("ID_SECOND"), false);
  EXPECT_EQ(text->getTextID(), Name32("ID_SECOND"));
  EXPECT_TRUE(sequences->isActionSequencePlaying(kTitleOther));

  // In the crash level the text changes but no title sequence plays.
  sequences->cancelAllSequences();
  world.setMainLevel(kCrashLevel);
  // Counted after the level change, so that a sequence played by the change itself would not be
  // taken for one played by the title call.
  const size_t before = sequences->getPlayed().size();
  world.gameplay->showLocationTitle(Name32("ID_THIRD"), true);
  EXPECT_EQ(text->getTextID(), Name32("ID_THIRD"));
  EXPECT_EQ(sequences->getPlayed().size(), before);
}

// With the quest active and the crash done, the level goes straight to the stand-up and the delay
// stays at -1. With the quest active and the crash still to come, the delay is taken from the
// gameplay data as 3.5. Without an active quest none of the three values changes.
TEST(HardCodedGameplayLevelRules, TheCrashLevelStartsByItsQuest)
{
  struct Case
  {
    bool questActive;
    bool crashHappened;
    bool standUpStarted;
    bool alreadyHappened;
    float startDelay;
  };
  for (const Case& c : {Case{true, true, true, true, -1.0f}, Case{true, false, false, false, 3.5f},
                        Case{false, true, true, false, -1.0f}})
  {
    DisplayWorld world;
    HardCodedGameplay& gameplay = *world.gameplay;
    // The module's gameplay data: the crash level's start delay, and the flag the rule writes.
    Ptr<GameObject> data(new GameObject(Name32("gameplay_data")));
    auto* component = new GenericDataComponent();
    data->addComponent(Ptr<GameObjectComponent>(component));
    world.module->setGameplayDataObject(data);
    component->getDataContainer().setFloatVariable(Name32(0xFC9F39CBu), 3.5f);
    gameplay.m_CrashLevelStartDelay = -1.0f;
    Shape* intro = world.addRoot(Name32("sheet_intro_3d"));
    Quest* quest = QuestManager::getInstance()->add(Name32(0x27B0EB52u));
    quest->addChecklistItem(Name32("CrashHappened"), c.crashHappened);
    quest->setQuestActive(c.questActive);
    // Starts as false when the quest is active, so the rule must raise it, and as true when it is
    // not, so a rule that wrongly cleared it would be noticed.
    gameplay.m_CrashLevelStandUpStarted = !c.questActive;
    gameplay.m_CrashAlreadyHappened = false;
    world.setMainLevel(kCrashLevel);
    EXPECT_FALSE(intro->getVisible());
    EXPECT_EQ(gameplay.m_CrashLevelStandUpStarted, c.standUpStarted);
    EXPECT_EQ(gameplay.m_CrashAlreadyHappened, c.alreadyHappened);
    EXPECT_FLOAT_EQ(gameplay.m_CrashLevelStartDelay, c.startDelay);
    EXPECT_TRUE(component->getDataContainer().getBoolVariable(Name32(0xCD86DAB2u)));
    EXPECT_FALSE(played(kTitleAtLevelStart)) << "the crash level has no location title";
    // Entering another level must take the flag in the gameplay data down again; otherwise it
    // would still claim the crash level after the player has left it.
    world.setMainLevel(Name32("forest"));
    EXPECT_FALSE(component->getDataContainer().getBoolVariable(Name32(0xCD86DAB2u)));
    world.module->setGameplayDataObject(Ptr<GameObject>());
  }
}

// Covers two ways out of play in turn: first the deactivation of the main game state, then the
// coming change of level. What the first one stopped is started again in between, so the second
// has something of its own to stop.
TEST(HardCodedGameplayLevelRules, LeavingAndChangingLevelsStopTheRunningEffects)
{
  DisplayWorld world;
  HardCodedGameplay& gameplay = *world.gameplay;
  gameplay.m_ProgressSound = SoundSystem::playUISoundInstance(Name32(0x55287FE6u), true);
  gameplay.m_HeartbeatSound = SoundSystem::playUISoundInstance(Name32("heartbeat"), true);
  const Tessel::Foundation::Ref heartbeat = gameplay.m_HeartbeatSound;
  gameplay.m_HeartbeatRumble = Win32ControllerInput::createRumbleEffect(0.6f, 0.4f, 0.0f, 0.0f, -1.0f, 0u);
  gameplay.onMainGameStateDeactivated();
  // The effect is silenced but not released: the handle is still live and both motors read 0, down
  // from 0.6 and 0.4.
  EXPECT_FLOAT_EQ(gameplay.m_HeartbeatRumble.getLive()->getMotorValue(0u), 0.0f);
  EXPECT_FLOAT_EQ(gameplay.m_HeartbeatRumble.getLive()->getMotorValue(1u), 0.0f);
  EXPECT_FALSE(gameplay.m_ProgressSound.valid());
  EXPECT_FALSE(SoundEventInstance::isAlive(heartbeat));
  EXPECT_EQ(gameplay.m_HeartbeatSound, heartbeat) << "the heartbeat keeps its handle";

  float heartbeatValue = 1.0f;
  gameplay.m_HeartbeatVariable = &heartbeatValue;
  gameplay.m_HeldObjectElsewhere = true;
  gameplay.m_HeartbeatSound = SoundSystem::playUISoundInstance(Name32("heartbeat"), true);
  QuestStopWatchManager::ms_SpeedModifier = 0.75f;
  gameplay.m_HeartbeatRumble.getLive()->setMotorValue(0u, 0.8f);
  EXPECT_FALSE(gameplay.onMainLevelAboutToChange(nullptr));
  EXPECT_FLOAT_EQ(gameplay.m_HeartbeatRumble.getLive()->getMotorValue(0u), 0.0f);
  // Releasing the effects leaves the gameplay object with a handle to nothing. The next call must
  // notice this before it touches the motors.
  Win32ControllerInput::releaseRumbleEffects();
  EXPECT_FALSE(gameplay.onMainLevelAboutToChange(nullptr)) << "a released rumble is left alone";
  EXPECT_EQ(gameplay.m_HeartbeatVariable, nullptr);
  EXPECT_FALSE(gameplay.m_HeldObjectElsewhere);
  EXPECT_FLOAT_EQ(QuestStopWatchManager::ms_SpeedModifier, 1.0f);
  EXPECT_FALSE(SoundEventInstance::isAlive(gameplay.m_HeartbeatSound));
}
// The first case meets all three conditions and each other case takes away exactly one, so each
// condition is shown to be needed: the HUD enabled, its sheet visible and the key state active.
TEST(HardCodedGameplayLevelRules, ADeathOpensTheProficiencyPanelOnlyOnAShownHud)
{
  struct Case
  {
    bool hudEnabled;
    bool hudVisible;
    bool stateActive;
    bool armed;
  };
  for (const Case& c : {Case{true, true, true, true}, Case{false, true, true, false}, Case{true, false, true, false},
                        Case{true, true, false, false}})
  {
    DisplayWorld world;
    world.addRoot(Name32("sheet_hud"))->setVisible(c.hudVisible);
    Vantrel::HUD3D hud;
    world.keyState().m_PlayerHudEnabled = c.hudEnabled;
    world.keyState().setActive(c.stateActive);
    // A value the rule would not set by itself, so an untouched timer at -1000 can be told from an
    // armed one at 1.
    world.gameplay->m_ProficiencyDisplayTimer = -1000.0f;
    world.gameplay->scheduleDeathHudEffect();
    EXPECT_FLOAT_EQ(world.gameplay->m_ProficiencyDisplayTimer, c.armed ? 1.0f : -1000.0f)
        << c.hudEnabled << c.hudVisible << c.stateActive;
    world.keyState().setActive(false);
  }
}
// A level that starts under a video or the character editor gets no location title, no marked
// properties and no drone look: those belong to the level's start in play.
TEST(LetterReadLevelRules, ALevelStartedUnderAVideoOrTheEditorGetsNoTitleMarksOrDroneLook)
{
  // The empty name is the control: no state is pushed, and the same setup must then give the
  // title, the mark and the drone look. This shows that the covering state is what holds them
  // back.
  for (const char* top : {"VideoGameState", "CharacterEditor", ""})
  {
    SCOPED_TRACE(top);
    DisplayWorld world;
    HardCodedGameplay& gameplay = *world.gameplay;
    GameStateManager& states = *GameStateManager::getInstance();
    const bool covered = *top != '\0';
    if (covered)
    {
      ASSERT_TRUE(states.pushGameState(Name32(top)));
      ASSERT_EQ(states.getTopGameStateName(), Name32(top));
    }
    Ptr<GameObject> drone(new GameObject(Name32("drone")));
    drone->addComponent(Ptr<GameObjectComponent>(new ModelComponent()));
    drone->addComponent(Ptr<GameObjectComponent>(new SkeletalAnimationComponent()));
    gameplay.m_Player.playerDrone = drone.get();
    QuestManager::getInstance()->add(Name32(0x21C8313Bu))->addChecklistItem(Name32(0xB9593910u), true);
    gameplay.m_AdditionalPropertiesToSave = {{Name32("forest"), Name32("crate"), Name32("Opened")}};
    Ptr<GameObject> crate(new GameObject(Name32("crate")));
    world.setMainLevel(Name32("forest"), {crate});

    EXPECT_EQ(played(kTitleAtLevelStart), !covered);
    EXPECT_EQ(world.level().isPropertyToSave(crate->getName(), Name32("Opened")), !covered);
    EXPECT_EQ(drone->findComponent<ModelComponent>()->getModelName() == Name32(0x47C87DB9u), !covered);
    // Cleared before the drone goes at the end of the pass, since the gameplay object lives on
    // until the world is destroyed.
    gameplay.m_Player.playerDrone = nullptr;
    if (covered)
      states.popGameState(true);
  }
}
} // namespace hard_coded_gameplay_level_rules_test
