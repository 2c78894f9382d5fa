// The gameplay object itself: its one instance, the events it answers, the properties the
// set-property-to-save action marks, and what it leaves behind when it goes.

#include "VTHardCodedGameplay.h"
#include "VTApplicationModule.h"
#include "VTInputBindingAdjustListener.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCombat.h"
#include "TesselCoreAttachToBoneComponent.h"
#include "TesselCoreCameraControllerComponent.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombatGearPieceComponent.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreInfluenceNodeControllerComponent.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLevel.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCoreLog.h"
#include "TesselCoreSetPropertyToSaveAction.h"
#include "TesselFoundationAssert.h"
#include "TesselUI3DShape.h"
#include "VTHintComponents.h"
#include "VTJumpHandler.h"
#include "VTNextMainGameState.h"
#include "VTTutorialHintWindows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hard_coded_gameplay_object_test
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Vantrel::HardCodedGameplay;

// The lines one log receives while the recorder lives.
class LogLines
{
public:
  // The listener captures this recorder's address, which is why copying is deleted: a copy would
  // not be the one receiving lines, yet would put the previous listener back a second time. The
  // log is not owned and must outlive the recorder.
  explicit LogLines(Log* p_Log) : m_Log(p_Log)
  {
    m_Previous = m_Log->setListener([this](const LogEntry& p_Entry) { m_Entries.push_back(p_Entry); });
  }
  // Puts back the listener found at construction. Recorders on one log must therefore end in the
  // reverse order of their creation, or an ended one would be installed again.
  ~LogLines() { m_Log->setListener(m_Previous); }
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;

  size_t count(const std::string& p_Text) const
  {
    size_t found = 0u;
    for (const LogEntry& entry : m_Entries)
      found += entry.text.c_str() == p_Text ? 1u : 0u;
    return found;
  }
  const std::vector<LogEntry>& entries() const { return m_Entries; }
  void clear() { m_Entries.clear(); }

private:
  Log* m_Log;
  Log::Listener m_Previous;
  std::vector<LogEntry> m_Entries;
};

// The events in the order the object connects them, with what firing one shows: the save
// state flag, the debug line of a rule the scripted event rules have still to give, or a rule
// of its own feature (`Rule`), whose effect the effect table below shows when its event fires
// once; the outfit index and the implant strip show theirs in their own features' tests
// (VTOutfitTest, VTImplantModifierEnergyTest), which fire the same events on a dressed player.
enum class Observed
{
  SaveStateFlag,
  NotHandledLine,
  Rule,
};

// The line is compared only for rows that expect a debug line; for the other two kinds it is left
// empty.
struct EventRow
{
  Name32 event;
  Observed observed;
  const char* line;
};

// The order carries meaning: a row's position, counted from 1, is the number in the failure
// messages and in the labels of the effect table below. The event 0x50A6DB05 is ninth here and is
// "row 9" there, so inserting a row shifts the labels of those after it.
std::vector<EventRow> connectedEvents()
{
  const Observed C = Observed::Rule;
  return {
      {Name32(0x40C9B7CDu), Observed::SaveStateFlag, ""},
      {Name32(0x90278DD5u), C, ""},
      {Name32(0xE580610Bu), C, ""},
      {Name32(0x473F9645u), C, ""},
      {Name32(0xE6807EE1u), C, ""},
      {Name32(0x15C627ADu), C, ""},
      {Name32(0xD27B338Cu), C, ""},
      {Name32(0x374E41C7u), C, ""},
      {Name32(0x50A6DB05u), C, ""},
      {Name32(0xD36F0B4Bu), C, ""},
      {Name32(0xA5BAF8FCu), C, ""},
      {Name32(0xD7E22810u), C, ""},
      {Name32(0xD7E6D7B0u), C, ""},
      {Name32(0xA74A36A3u), C, ""},
      {Name32(0xFA62C7E1u), C, ""},
      {Name32(0x268B13E3u), C, ""},
      {Name32(0x26A18BCAu), C, ""},
      {Name32(0x6E4D7EA8u), C, ""},
      {Name32(0xEE65B34Fu), C, ""},
      {Name32(0xD34D2509u), C, ""},
      {Name32(0x5130198Du), C, ""},
      {Name32(0xAE5D33FEu), C, ""},
      {Name32(0x4EAE27FFu), C, ""},
      {Name32(0x7FE3EB76u), C, ""},
      {Name32(0xAAA9F09Cu), C, ""},
      {Name32(0x8B3A409Bu), C, ""},
      {Name32(0x6B478465u), C, ""},
      {Name32(0xB3207D71u), C, ""},
      {Name32(0x5F69E346u), C, ""},
      {Name32(0x95C2C7C6u), C, ""},
      {Name32(0x8A54114Fu), C, ""},
      {Name32(0x407BA636u), C, ""},
      {Name32(0x2F6984B0u), C, ""},
      {Name32("EventSpawnedObjectAboutToBeLoaded"), C, ""},
      {Name32(0x5FE519A1u), C, ""},
      {Name32(0x47853EE0u), C, ""},
      {Name32("EventDied"), C, ""},
      {Name32(0x484252E3u), C, ""},
      {Name32(0x0B586DD9u), C, ""},
      {Name32(0x8732886Fu), C, ""},
      {Name32(0xFC96B7F2u), C, ""},
      {Name32(0xFCCB2A30u), C, ""},
      {Name32("EventItemAddedToInventory"), C, ""},
      {Name32(0xBC785BA2u), C, ""},
      {Name32(0xA450F49Bu), C, ""},
      {Name32(0x17D16DCFu), C, ""},
      {Name32(0x3FB361DBu), C, ""},
      {Name32(0x301F15F0u), C, ""},
      {Name32(0x7A117DD8u), C, ""},
      {Name32(0x40A9A745u), C, ""},
      {Name32(0x21A5E042u), C, ""},
      {Name32(0xF721E757u), C, ""},
      {Name32(0x5EA5EEF7u), C, ""},
      {Name32(0x3E41FC45u), C, ""},
      {Name32(0xF228F9ACu), C, ""},
      {Name32(0x0FC6F3EBu), C, ""},
      {Name32(0x646A0C89u), C, ""},
      {Name32(0x38A0ABF6u), C, ""},
      {Name32(0x45BEE278u), C, ""},
      {Name32(0xE8EDBCD0u), C, ""},
      {Name32(0x40E93768u), C, ""},
      {Name32("EventSetPlayerOutfitIndex"), C, ""},
      {Name32(0xB86FC1E2u), C, ""},
      {Name32(0x341F1D69u), C, ""},
      {Name32(0x7D56278Fu), C, ""},
      {Name32(0xBE2286C8u), C, ""},
      {Name32(0x944E057Fu), C, ""},
      {Name32(0xA4A1C9B4u), C, ""},
      {Name32(0x786A808Au), C, ""},
      {Name32(0x58970BC4u), C, ""},
  };
}

std::string notHandled(const char* p_Event)
{
  return std::string("not handled yet: ") + p_Event;
}

// Checks the wiring rather than the effects. Each event must have exactly one connection to this
// object, so both a forgotten and a doubled connection fail.
TEST(HardCodedGameplayEvents, EachOfTheSeventyEventsReachesItsRuleOnce)
{
  const std::vector<EventRow> rows = connectedEvents();
  // Stops the test if the table itself has gained or lost a row, before its events are compared
  // with the object's connections.
  ASSERT_EQ(rows.size(), 70u);
  // Stands alone, without an application module or a level, and the events below are fired with
  // null arguments. Each rule must therefore cope with having neither a world around it nor
  // anything to read.
  HardCodedGameplay gameplay;
  GameObject sender(Name32("sender"));
  LogLines debug(LogManager::getDefaultDebugLog());
  for (size_t i = 0u; i < rows.size(); ++i)
  {
    const EventRow& row = rows[i];
    const std::string what = "row " + std::to_string(i + 1u) + " " + row.event.getString().c_str();
    EXPECT_EQ(Object::getGlobalConnectionCountForObject(row.event, &gameplay), 1u) << what;
    // The log and the flag are cleared for each row, so a line or a raised flag can only come from
    // the event fired in that row.
    debug.clear();
    gameplay.m_SaveStateFlag = false;
    if (row.observed == Observed::Rule)
    {
      // A built rule answers: no "not handled yet" line.
      sender.fireEvent(row.event, nullptr);
      EXPECT_EQ(debug.entries().size(), 0u) << what;
      continue;
    }
    EXPECT_FALSE(sender.fireEvent(row.event, nullptr)) << what;
    if (row.observed == Observed::SaveStateFlag)
    {
      EXPECT_TRUE(gameplay.m_SaveStateFlag) << what;
      EXPECT_TRUE(debug.entries().empty()) << what;
    }
    else
    {
      ASSERT_EQ(debug.entries().size(), 1u) << what;
      EXPECT_EQ(debug.entries()[0].text.c_str(), notHandled(row.line)) << what;
      EXPECT_EQ(debug.entries()[0].level, 1) << what;
      EXPECT_FALSE(gameplay.m_SaveStateFlag) << what;
    }
  }
}

// Once the object is destroyed, both static listeners must be null and no event may still be
// connected to its old address. A connection left behind would call into freed storage at the next
// event.
TEST(HardCodedGameplayEvents, NoEventReachesTheObjectAfterItIsGone)
{
  const std::vector<EventRow> rows = connectedEvents();
  // The module's address once it is gone, kept as a number: nothing may stay connected to it.
  volatile std::uintptr_t addressValue = 0u;
  {
    HardCodedGameplay gameplay;
    addressValue = reinterpret_cast<std::uintptr_t>(&gameplay);
    // The cast turns the object's address into that of its listener base, which is what was
    // registered. The two can differ when a class has several bases, so comparing the raw
    // addresses would not be reliable.
    EXPECT_EQ(SetPropertyToSaveAction::ms_Listener, static_cast<SetPropertyToSaveAction::Listener*>(&gameplay));
    EXPECT_NE(Tessel::UI3D::TextComponent::ms_InputBindingAdjustListener, nullptr);
  }
  EXPECT_FALSE(HardCodedGameplay::hasInstance());
  EXPECT_EQ(SetPropertyToSaveAction::ms_Listener, nullptr);
  EXPECT_EQ(Tessel::UI3D::TextComponent::ms_InputBindingAdjustListener, nullptr);
  GameObject sender(Name32("sender"));
  LogLines debug(LogManager::getDefaultDebugLog());
  for (const EventRow& row : rows)
  {
    // The number is turned back into a pointer only to be compared with the connections' targets;
    // nothing is read through it.
    EXPECT_EQ(Object::getGlobalConnectionCountForObject(row.event, reinterpret_cast<const void*>(addressValue)), 0u) << row.event.getString().c_str();
    // Events answered by a feature's own rule are checked by their connection count alone. The
    // remaining ones are also fired, and the empty log below shows that nobody answered.
    if (row.observed != Observed::Rule)
      sender.fireEvent(row.event, nullptr);
  }
  EXPECT_TRUE(debug.entries().empty());
}

// The flag is lowered only on request. Starting a new game leaves it raised, so whoever uses the
// flag must clear it by calling clearSaveStateFlag.
TEST(HardCodedGameplayEvents, SaveStateFlagStaysRaisedUntilCleared)
{
  HardCodedGameplay gameplay;
  GameObject sender(Name32("sender"));
  EXPECT_FALSE(gameplay.getSaveStateFlag());
  EXPECT_FALSE(sender.fireEvent(Name32(0x40C9B7CDu), nullptr));
  EXPECT_TRUE(gameplay.getSaveStateFlag());
  gameplay.resetForNewGame();
  EXPECT_TRUE(gameplay.getSaveStateFlag());
  gameplay.clearSaveStateFlag();
  EXPECT_FALSE(gameplay.getSaveStateFlag());
}

// Kept outside the handler because the handler is passed as a plain function pointer and cannot
// capture anything. It outlives a single test, so the test empties it before use.
std::vector<std::string> assertionMessages;
// Only notes the message and returns, so the code that raised the assertion carries on and the
// test can look at what happens afterwards.
void recordAssertion(const Tessel::Foundation::Assert::FatalAssertionReport& p_Report)
{
  assertionMessages.push_back(p_Report.message);
}

// The second object's constructor reports the existing instance. Its destructor then leaves no
// instance registered, so when the first object goes it finds none and reports that. The two
// messages must come in this order and no others may join them.
TEST(HardCodedGameplaySingleton, ASecondObjectAndADeleteWithoutOneAreReported)
{
  assertionMessages.clear();
  const auto previous = Tessel::Foundation::Assert::setFatalAssertionHandler(&recordAssertion);
  {
    HardCodedGameplay first;
    EXPECT_EQ(HardCodedGameplay::getInstance(), &first);
    EXPECT_TRUE(assertionMessages.empty());
    {
      HardCodedGameplay second;
      EXPECT_EQ(assertionMessages, std::vector<std::string>{"Tried to create already existing Singleton object"});
    }
  }
  // Restored only after the first object's scope has closed, because the second message comes from
  // that object's destructor.
  Tessel::Foundation::Assert::setFatalAssertionHandler(previous);
  EXPECT_EQ(assertionMessages, (std::vector<std::string>{"Tried to create already existing Singleton object",
                                                         "Tried to delete 0 Singleton"}));
  EXPECT_FALSE(HardCodedGameplay::hasInstance());
}

// Building the module is enough to create the gameplay object, and destroying the module is enough
// to remove it. In between, getInstance and the module must mean the same object, and a fired
// event must reach it.
TEST(HardCodedGameplaySingleton, TheApplicationModuleOwnsTheOneObject)
{
  {
    Vantrel::VantrelAppModule module(Name32("Ostrakon 2"));
    ASSERT_TRUE(HardCodedGameplay::hasInstance());
    EXPECT_EQ(HardCodedGameplay::getInstance(), &module.getGameplay());
    GameObject sender(Name32("sender"));
    sender.fireEvent(Name32(0x40C9B7CDu), nullptr);
    EXPECT_TRUE(module.getGameplay().getSaveStateFlag());
  }
  EXPECT_FALSE(HardCodedGameplay::hasInstance());
}

// The prompts are shown as written until they follow the player's device.
TEST(HardCodedGameplayEvents, InputPromptsPassThroughUnchanged)
{
  // Must exist before the text is shown: the object installs the static listener that the text
  // component passes its prompts through, and the test also calls that listener directly.
  HardCodedGameplay gameplay;
  Tessel::UI3D::TextComponent::setLocalizedString(Name32("ID_TEST_PROMPT"), "Press <img image=gui_buttons:btn_x_64>");
  Tessel::UI3D::TextComponent text;
  text.setTextID(Name32("ID_TEST_PROMPT"));
  EXPECT_EQ(text.getDisplayedText(), "Press <img image=gui_buttons:btn_x_64>");
  Tessel::UI3D::TextInlineImage image{ObjectID(Name32("gui_buttons:btn_x_64")), 0.7f};
  Tessel::UI3D::TextComponent::ms_InputBindingAdjustListener->adjustInlineImage(&text, Name32("ID_TEST_PROMPT"), image);
  EXPECT_EQ(image.image, ObjectID(Name32("gui_buttons:btn_x_64")));
  // The localized strings are shared by all text components, so the entry made here is removed
  // before other tests run.
  Tessel::UI3D::TextComponent::clearLocalizedStrings();
}

// --- the properties the set-property-to-save action marks ---

struct MarkStep
{
  const char* object;
  const char* property;
  bool save;
};

// The steps run in order against one level, and the expected pairs of object and property are what
// the list must hold afterwards, in that same order.
struct MarkCase
{
  const char* what;
  std::vector<MarkStep> steps;
  std::vector<std::pair<const char*, const char*>> expected;
};

TEST(HardCodedGameplayPropertiesToSave, TheListFollowsTheMarksInOrder)
{
  // An entry is matched by object and property together. In the second case, with door/Open
  // marked, removing lamp/Lit or door/Lit finds nothing, because each shares at most half of the
  // pair. Marking appends at the end, so door/Open removed and marked again comes after lamp/Lit.
  const MarkCase cases[] = {
      {"the same property twice is kept once", {{"door", "Open", true}, {"door", "Open", true}}, {{"door", "Open"}}},
      {"removing a property that is not listed changes nothing",
       {{"door", "Open", true}, {"lamp", "Lit", false}, {"door", "Lit", false}},
       {{"door", "Open"}}},
      {"removing the middle of three keeps the other two in order",
       {{"door", "Open", true}, {"lamp", "Lit", true}, {"crate", "Loot", true}, {"lamp", "Lit", false}},
       {{"door", "Open"}, {"crate", "Loot"}}},
      {"a property removed and marked again goes to the end",
       {{"door", "Open", true}, {"lamp", "Lit", true}, {"door", "Open", false}, {"door", "Open", true}},
       {{"lamp", "Lit"}, {"door", "Open"}}},
  };
  for (const MarkCase& c : cases)
  {
    HardCodedGameplay gameplay;
    Level level(Name32("level_test"));
    std::vector<Ptr<GameObject>> objects;
    for (const MarkStep& step : c.steps)
    {
      // An object is created when a step first names it and found again afterwards, so repeated
      // steps on "door" act on one object instead of adding a second with the same name.
      GameObject* object = level.getByName(Name32(step.object));
      if (object == nullptr)
      {
        level.addObject(Ptr<GameObject>(new GameObject(Name32(step.object))));
        object = level.getByName(Name32(step.object));
      }
      // The test never calls the gameplay object itself. The action reaches it through the static
      // listener that the object registers while it lives, which is why a fresh object is built
      // for each case.
      SetPropertyToSaveAction::execute(&level, object, Name32(step.property), step.save);
    }
    // Must hold before the loop, which indexes the list by the expected count. A duplicate or an
    // entry left behind fails here.
    ASSERT_EQ(gameplay.m_AdditionalPropertiesToSave.size(), c.expected.size()) << c.what;
    for (size_t i = 0u; i < c.expected.size(); ++i)
    {
      const HardCodedGameplay::AdditionalPropertyToSave& record = gameplay.m_AdditionalPropertiesToSave[i];
      EXPECT_EQ(record.levelName, Name32("level_test")) << c.what;
      EXPECT_EQ(record.objectName, Name32(c.expected[i].first)) << c.what;
      EXPECT_EQ(record.propertyName, Name32(c.expected[i].second)) << c.what;
      // The level keeps marks of its own besides the gameplay object's list, and the two must
      // agree for every property still listed.
      EXPECT_TRUE(level.isPropertyToSave(Name32(c.expected[i].first), Name32(c.expected[i].second))) << c.what;
    }
  }
}

// The list and the level's marks are separate: emptying the list leaves the level's mark in place,
// and the action can still set and remove marks on a level when there is no gameplay object to
// hear of it.
TEST(HardCodedGameplayPropertiesToSave, ANewGameEmptiesTheListAndLevelsKeepTheirMarksWithoutTheObject)
{
  Level level(Name32("level_test"));
  level.addObject(Ptr<GameObject>(new GameObject(Name32("door"))));
  {
    HardCodedGameplay gameplay;
    SetPropertyToSaveAction::execute(&level, level.getByName(Name32("door")), Name32("Open"), true);
    ASSERT_EQ(gameplay.m_AdditionalPropertiesToSave.size(), 1u);
    gameplay.clearAdditionalPropertiesToSave();
    EXPECT_TRUE(gameplay.m_AdditionalPropertiesToSave.empty());
    EXPECT_TRUE(level.isPropertyToSave(Name32("door"), Name32("Open")));
  }
  // With the object gone the action still marks the level, and nothing listens.
  SetPropertyToSaveAction::execute(&level, level.getByName(Name32("door")), Name32("Lit"), true);
  // Marking has to work with a null listener, which is what the object's destructor leaves behind.
  EXPECT_TRUE(level.isPropertyToSave(Name32("door"), Name32("Lit")));
  SetPropertyToSaveAction::execute(&level, level.getByName(Name32("door")), Name32("Open"), false);
  EXPECT_FALSE(level.isPropertyToSave(Name32("door"), Name32("Open")));
}

// --- what the rules of their own features do when their event fires once ---

template <typename T>
T* giveComponent(GameObject& p_Object, T* p_Component)
{
  // Wrapping the new component hands it over to the object. The plain pointer returned is only for
  // use while the object keeps the component.
  p_Object.addComponent(Ptr<GameObjectComponent>(p_Component));
  return p_Component;
}

// A small level with the player, a platform beside it and an object it can carry, run by the
// application module so the rules find the level, the player and the jump handler.
class HardCodedGameplayEventEffects : public ::testing::Test
{
public:
  // Builds the stage from the outside in: the application, its module, the level's objects and
  // finally the gameplay object's cached pointers. The members below are initialised before this
  // body runs, so the objects already exist here.
  HardCodedGameplayEventEffects()
  {
    application = new Application();
    module = new Vantrel::VantrelAppModule(Name32("Ostrakon 2"));
    application->setApplicationModule(module);
    // The sequence manager is shared by the whole test program, so what earlier tests played is
    // dropped here and again at the end.
    TimedActionSequenceManager::getInstance()->clear();
    level = Ptr<Level>(new Level(Name32("test_level")));
    giveComponent(*player, new ActorControllerComponent());
    giveComponent(*player, new CharacterControllerComponent());
    giveComponent(*player, new NodeComponent());
    giveComponent(*player, new AttachToBoneComponent());
    giveComponent(*platform, new NodeComponent());
    platform->setWorldPosition(glm::vec3(10.0f, 0.0f, 0.0f));
    giveComponent(*carried, new NodeComponent());
    giveComponent(*carried, new Vantrel::HintComponent(carried.get(), nullptr));
    // Starts inactive, because the rules that give the object to the player must also activate it,
    // and those that let it go must switch it off again.
    carried->setActive(false);
    giveComponent(*camera, new CameraControllerComponent());
    giveComponent(*camera, new InfluenceNodeControllerComponent());
    giveComponent(*enemy, new ActorControllerComponent());
    giveComponent(*enemy, new NodeComponent());
    giveComponent(*enemy, new CharacterStatsComponent());
    giveComponent(*limb, new CombatGearPieceComponent());
    enemy->addChild(limb);
    // The enemy is left out of the level. The rows reach it through the fixture, either as the
    // sender of its attack or as the finisher's target.
    for (const Ptr<GameObject>& object : {player, platform, carried, camera})
      level->addObject(object);
    LevelManager::getInstance()->setMainLevel(level);
    application->setPlayer(0u, player);
    next = std::make_unique<Vantrel::NextMainGameState>(&nextDesc);
    // The gameplay object works from these cached pointers, so the fixture fills them by hand for
    // the player and camera made above.
    gameplay().m_Player.player = player.get();
    gameplay().m_Player.actorController = player->getComponent<ActorControllerComponent>();
    gameplay().m_Player.characterController = player->getComponent<CharacterControllerComponent>();
    gameplay().m_Cameras.cameraController = camera->getComponent<CameraControllerComponent>();
    gameplay().m_Cameras.influenceNodeController = camera->getComponent<InfluenceNodeControllerComponent>();
  }
  // The hints, interpolators, sequences and main level are global and would leak into the next
  // test. The next state and the references to the player and level are released before the
  // application is deleted. The module was handed to the application and is not deleted
  // separately.
  ~HardCodedGameplayEventEffects() override
  {
    Vantrel::clearTutorialHintWindows();
    Vantrel::activeBlockHint = Vantrel::PendingDirectionalBlockHint();
    Vantrel::activeBlockHintShown = false;
    InterpolatorManager::getInstance()->clear();
    next.reset();
    application->setPlayer(0u, Ptr<GameObject>());
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
    TimedActionSequenceManager::getInstance()->clear();
    delete application;
  }

  HardCodedGameplay& gameplay() { return module->getGameplay(); }

  // Keeps only the sequences played on the player, in the order they were played, so one played on
  // another object does not disturb the comparison in row 11.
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

  // Follows the object's node to the bone it is attached to and asks whose bone that is. An object
  // without a node or without an attachment counts as not carried.
  bool carriedOnPlayer() const
  {
    const NodeComponent* node = carried->findComponent<NodeComponent>();
    const NodeComponent* bone = node != nullptr ? node->getAttachBoneNode() : nullptr;
    return bone != nullptr && bone->getGameObject() == player.get();
  }

  Application* application = nullptr;
  Vantrel::VantrelAppModule* module = nullptr;
  Ptr<Level> level;
  Ptr<GameObject> player{new GameObject(Name32("player"))};
  Ptr<GameObject> platform{new GameObject(Name32("platform"))};
  // The object the named-bone rule carries goes by that rule's fixed name.
  Ptr<GameObject> carried{new GameObject(Name32(0xFC68D0AFu))};
  Ptr<GameObject> camera{new GameObject(Name32("thirdPersonCamera"))};
  Ptr<GameObject> enemy{new GameObject(Name32("enemy"))};
  Ptr<GameObject> limb{new GameObject(Name32("left_arm"))};
  // Declared before the state that is built from its address, so it is destroyed after it.
  TaskDesc nextDesc{Name32("NextMain")};
  std::unique_ptr<Vantrel::NextMainGameState> next;
};

// One event with its effect. The test stages the row, checks that the effect does not show yet,
// fires the event once and then requires it to show, so the shows function must give an answer
// both before and after the event.
struct EffectRow
{
  const char* what;
  Name32 event;
  // What the rule undoes or follows is in place before its event comes.
  std::function<void(HardCodedGameplayEventEffects&)> stage;
  // Fires the event once.
  std::function<void(HardCodedGameplayEventEffects&)> fire;
  // Whether the rule's own effect shows.
  std::function<bool(HardCodedGameplayEventEffects&)> shows;
};

// The sender takes the arguments and lets them go once the event has run.
void fireFrom(GameObject* p_Sender, Name32 p_Event, EventArgs* p_Args) { p_Sender->fireEvent(p_Event, p_Args); }

// Wraps a name in the event's arguments under the type name "ObjectName". What the name stands for
// depends on the event: the object to carry for the head and hand rules, a bone for the named-bone
// rule.
void fireNamed(HardCodedGameplayEventEffects& p_Fixture, Name32 p_Event, Name32 p_Name)
{
  GameObject* player = p_Fixture.player.get();
    fireFrom(player, p_Event, new AnyEventArgs(player, Tessel::Foundation::NonRTTIAny(p_Name, Name32("ObjectName"))));
}

// Fires the very event of row 47, so that row 49 has something to let go. If the head rule fails,
// row 49 cannot be relied on either.
void carryOnHead(HardCodedGameplayEventEffects& p_Fixture) { fireNamed(p_Fixture, Name32(0x3FB361DBu), p_Fixture.carried->getName()); }

void fireFromCarried(HardCodedGameplayEventEffects& p_Fixture, Name32 p_Event)
{
  HardCodedGameplayEventEffects& f = p_Fixture;
    fireFrom(f.carried.get(), p_Event, new EventArgs(f.carried.get(), Name32(), 0u));
}

// A row with nothing to prepare still needs something to call, because calling an empty
// std::function throws.
void noStage(HardCodedGameplayEventEffects&) {}

// Places the victim 100 units from the player along x; the test puts the player back at the origin
// before each row. Rows 25 and 26 both reckon their goals from this distance.
void lineUpFinisher(HardCodedGameplayEventEffects& p_Fixture)
{
  p_Fixture.next->setFinisherTarget(p_Fixture.enemy->getComponent<CharacterStatsComponent>());
  p_Fixture.next->m_FinisherGearPiece = p_Fixture.limb->getComponent<CombatGearPieceComponent>();
  p_Fixture.enemy->setWorldPosition(glm::vec3(100.0f, 0.0f, 0.0f));
}

// Where the player is being moved to, if anything moves it.
bool playerMovesTo(const HardCodedGameplayEventEffects& p_Fixture, const glm::vec3& p_Goal)
{
  // The manager is asked by id, so the ids are tried one after another until one runs the wanted
  // property on the player. The first match decides the answer, and a goal within 0.001 units
  // counts as reached.
  for (uint32_t id = 1u; id < 100000u; ++id)
  {
    const Interpolator* running = InterpolatorManager::getInstance()->findRunning(id);
    if (running != nullptr && running->getObject() == p_Fixture.player.get() && running->getPropertyName() == Name32(0xB1F68F0Eu))
      return glm::length(running->getTarget().getValue<glm::vec3>() - p_Goal) < 1e-3f;
  }
  return false;
}

// An enemy's attack with one blockable hit: a hint window the player is shown.
Skill& blockableAttack()
{
  // Built once and kept for the whole run, because the event arguments carry its address and the
  // opened hint window may outlast a single event. Rows 9 and 10 must also name the same skill, so
  // that the end can find the window its start opened.
  static Skill skill = [] {
    Skill attack{Name32("enemy_attack")};
    attack.m_Duration = 5.0f;
    attack.m_HitDefinitions = {{0x80u, 0u, 1.0f, {1.0f, 0.0f}, 0u}};
    attack.m_HitWindows = {{1.0f, 0u}};
    return attack;
  }();
  return skill;
}

void fireSkill(HardCodedGameplayEventEffects& p_Fixture, Name32 p_Event)
{
  GameObject* enemy = p_Fixture.enemy.get();
  fireFrom(enemy, p_Event, new ObjectSkillEventArgs(enemy, enemy, &blockableAttack()));
}

// Serves as the event of row 44 and as the preparation of rows 45 and 46, which both need a ride
// already under way.
void beginRide(HardCodedGameplayEventEffects& p_Fixture)
{
  HardCodedGameplayEventEffects& f = p_Fixture;
  f.next->m_TuningValue = 0.0f;
    fireFrom(f.platform.get(), Name32(0xBC785BA2u), new EventArgs(f.platform.get(), Name32(), 0u));
}

// The numbers in the labels are positions in the list of connected events. Only some rules are
// covered here; the gaps in the numbering are events whose effects this table does not show.
std::vector<EffectRow> effectRows()
{
  return {
      {"row 9 an enemy's attack opens its block hint window", Name32(0x50A6DB05u), &noStage,
       [](HardCodedGameplayEventEffects& p) { fireSkill(p, Name32(0x50A6DB05u)); },
       [](HardCodedGameplayEventEffects& p) { return Vantrel::hintWindows.size() == 1u && Vantrel::hintWindows[0].owner.getLive() == p.enemy->findComponent<ActorControllerComponent>(); }},
      {"row 10 the attack's end closes its window and ends the hint on screen", Name32(0xD36F0B4Bu),
       [](HardCodedGameplayEventEffects& p) {
         // Opens the window with the same event as row 9, then puts that window's hint on screen
         // by hand. The at call throws if no window was opened, instead of reading past the end.
         fireSkill(p, Name32(0x50A6DB05u));
         // Its window's hint is the one shown.
         Vantrel::activeBlockHint = Vantrel::hintWindows.at(0);
         Vantrel::activeBlockHintShown = true;
         Vantrel::activeBlockHintMarked = false;
       },
       [](HardCodedGameplayEventEffects& p) { fireSkill(p, Name32(0xD36F0B4Bu)); },
       [](HardCodedGameplayEventEffects&) { return Vantrel::hintWindows.empty() && Vantrel::activeBlockHint.windowEnd == 0.0f; }},
      {"row 11 a short fall plays the soft landing", Name32(0xA5BAF8FCu),
       &noStage,
       [](HardCodedGameplayEventEffects& p) {
         // The player has not fallen any distance, which is the short-fall case. The comparison is
         // with the whole list, so a second sequence on the player would fail the row as well.
         fireFrom(p.player.get(), Name32(0xA5BAF8FCu), new EventArgs(p.player.get(), Name32(), 0u));
       },
       [](HardCodedGameplayEventEffects& p) { return p.playedOnPlayer() == std::vector<Name32>{Name32(0x94351CA7u)}; }},
      {"row 19 the next landing is a hard one", Name32(0xEE65B34Fu),
       &noStage,
       [](HardCodedGameplayEventEffects& p) {
         fireFrom(p.player.get(), Name32(0xEE65B34Fu), new EventArgs(p.player.get(), Name32(), 0u));
       },
       [](HardCodedGameplayEventEffects& p) { return p.module->getJumpHandler().isScriptedJump(); }},
      {"row 25 the player steps up to the finisher's victim", Name32(0xAAA9F09Cu), &lineUpFinisher,
       [](HardCodedGameplayEventEffects& p) {
         // The offset of 20 is kept as the distance between the two: with the player at 0 and the
         // victim at 100 along x, the player is sent to 100 - 20 = 80. Only the target of the
         // running interpolation is checked, since no time passes here.
         fireFrom(p.player.get(), Name32(0xAAA9F09Cu),
                  new AnyEventArgs(p.player.get(), Tessel::Foundation::NonRTTIAny(glm::vec3(0.0f, 0.0f, 20.0f), Name32("Vector3"))));
       },
       [](HardCodedGameplayEventEffects& p) { return playerMovesTo(p, glm::vec3(80.0f, 0.0f, 0.0f)); }},
      {"row 26 the finisher's victim is placed facing the player at the offset", Name32(0x8B3A409Bu), &lineUpFinisher,
       [](HardCodedGameplayEventEffects& p) {
         // Here the victim moves and not the player: the offset of 50 is laid out from the player
         // at 0 towards the victim, which puts the victim at x = 50. The position changes at once,
         // so it is read directly.
         fireFrom(p.player.get(), Name32(0x8B3A409Bu),
                  new AnyEventArgs(p.player.get(), Tessel::Foundation::NonRTTIAny(glm::vec3(0.0f, 0.0f, 50.0f), Name32("Vector3"))));
       },
       [](HardCodedGameplayEventEffects& p) { return glm::length(p.enemy->getWorldPosition() - glm::vec3(50.0f, 0.0f, 0.0f)) < 1e-3f; }},
      {"row 33 the glow of what the player carries stops", Name32(0x2F6984B0u),
       [](HardCodedGameplayEventEffects& p) {
         // The glow is added only if the player does not have one yet, so staging again does not
         // give the player two children of the same name.
         if (p.player->getChildByName(Name32("weapon_glow")) == nullptr)
           p.player->addChild(Ptr<GameObject>(new GameObject(Name32("weapon_glow"))));
         p.player->getChildByName(Name32("weapon_glow"))->setIdleAnimationName(Name32("glow_loop"));
       },
       [](HardCodedGameplayEventEffects& p) {
         fireFrom(p.player.get(), Name32(0x2F6984B0u), new EventArgs(p.player.get(), Name32(), 0u));
       },
       [](HardCodedGameplayEventEffects& p) { return !p.player->getChildByName(Name32("weapon_glow"))->getIdleAnimationName().valid(); }},
      {"row 44 the player boards the platform", Name32(0xBC785BA2u), &noStage, &beginRide,
       [](HardCodedGameplayEventEffects& p) {
         // Two things must hold together: the gameplay object remembers the platform's node, and
         // the player's actor flag is up. Row 45 checks that the end of the ride undoes both.
         HardCodedGameplayEventEffects& f = p;
         return f.gameplay().m_PlatformRideNode.getLive() == f.platform->getComponent<NodeComponent>().getLive() &&
                (f.player->findComponent<ActorControllerComponent>()->getActorFlags() & 0x20000u) != 0u;
       }},
      {"row 45 the ride ends", Name32(0xA450F49Bu),
       &beginRide,
       [](HardCodedGameplayEventEffects& p) {
         fireFrom(p.platform.get(), Name32(0xA450F49Bu), new EventArgs(p.platform.get(), Name32(), 0u));
       },
       [](HardCodedGameplayEventEffects& p) {
         HardCodedGameplayEventEffects& f = p;
         return f.gameplay().m_PlatformRideNode.getLive() == nullptr &&
                (f.player->findComponent<ActorControllerComponent>()->getActorFlags() & 0x20000u) == 0u;
       }},
      {"row 46 the rider takes the platform's height", Name32(0x17D16DCFu),
       [](HardCodedGameplayEventEffects& p) {
         // The platform rises only after the ride has begun, so the height must come from the
         // later event. The rider ends at (0, 42, 0): y is taken from the platform, while the
         // platform's x of 10 is not.
         beginRide(p);
         p.platform->setWorldPosition(glm::vec3(10.0f, 42.0f, 0.0f));
       },
       [](HardCodedGameplayEventEffects& p) {
         fireFrom(p.platform.get(), Name32(0x17D16DCFu), new EventArgs(p.platform.get(), Name32(), 0u));
       },
       [](HardCodedGameplayEventEffects& p) { return p.player->getWorldPosition() == glm::vec3(0.0f, 42.0f, 0.0f); }},
      {"row 47 the object sits on the head", Name32(0x3FB361DBu),
       &noStage,
       [](HardCodedGameplayEventEffects& p) { fireNamed(p, Name32(0x3FB361DBu), p.carried->getName()); },
       [](HardCodedGameplayEventEffects& p) {
         // The head and the hand exclude each other, so the other flag must stay down. The object
         // must also be attached to the player and switched on, not merely noted in a flag. Row 48
         // checks the mirror image.
         HardCodedGameplayEventEffects& f = p;
         return f.gameplay().m_HeldObjectOnHead && !f.gameplay().m_HeldObjectInHand && f.carriedOnPlayer() && f.carried->isActive();
       }},
      {"row 48 the object is held in the left hand", Name32(0x301F15F0u),
       &noStage,
       [](HardCodedGameplayEventEffects& p) { fireNamed(p, Name32(0x301F15F0u), p.carried->getName()); },
       [](HardCodedGameplayEventEffects& p) {
         HardCodedGameplayEventEffects& f = p;
         return f.gameplay().m_HeldObjectInHand && !f.gameplay().m_HeldObjectOnHead && f.carriedOnPlayer() && f.carried->isActive();
       }},
      {"row 49 the carried object is let go", Name32(0x7A117DD8u),
       &carryOnHead,
       [](HardCodedGameplayEventEffects& p) { fireFromCarried(p, Name32(0x7A117DD8u)); },
       [](HardCodedGameplayEventEffects& p) {
         // Letting go must undo everything that carrying did: the flag, the attachment and the
         // object's active state.
         HardCodedGameplayEventEffects& f = p;
         return !f.gameplay().m_HeldObjectOnHead && !f.carriedOnPlayer() && !f.carried->isActive();
       }},
      {"row 50 the object hangs on a bone no body part wears", Name32(0x40A9A745u),
       &noStage,
       [](HardCodedGameplayEventEffects& p) { fireNamed(p, Name32(0x40A9A745u), Name32("RigSpine")); },
       [](HardCodedGameplayEventEffects& p) {
         // The event names only the bone, RigSpine; the object itself is found by the rule's fixed
         // name, which the fixture gave it. Besides the attachment, the object's hint must be
         // remembered and have the flag 0x4 set.
         HardCodedGameplayEventEffects& f = p;
         const Vantrel::HintComponent* hint = f.gameplay().m_HeldObjectHint.getLive();
         return f.gameplay().m_HeldObjectElsewhere && f.carriedOnPlayer() && hint != nullptr && (hint->getHintFlags() & 0x4u) != 0u;
       }},
      {"row 51 the object on a bone is let go", Name32(0x21A5E042u),
       [](HardCodedGameplayEventEffects& p) { fireNamed(p, Name32(0x40A9A745u), Name32("RigSpine")); },
       [](HardCodedGameplayEventEffects& p) { fireFromCarried(p, Name32(0x21A5E042u)); },
       [](HardCodedGameplayEventEffects& p) {
         HardCodedGameplayEventEffects& f = p;
         return !f.gameplay().m_HeldObjectElsewhere && !f.carriedOnPlayer() && !f.carried->isActive();
       }},
  };
}

// First makes sure that every effect belongs to an event listed as a feature's own rule, then
// plays the rows one after another on the same stage.
TEST_F(HardCodedGameplayEventEffects, EachRuleOfItsOwnFeatureShowsItsEffectWhenItsEventFiresOnce)
{
  const std::vector<EventRow> rows = connectedEvents();
  const std::vector<EffectRow> effects = effectRows();
  for (const EffectRow& effect : effects)
  {
    bool listed = false;
    // A mistyped event in the effect table would otherwise show up later only as a missing effect;
    // here it is named as not listed.
    for (const EventRow& row : rows)
      listed = listed || (row.event == effect.event && row.observed == Observed::Rule);
    EXPECT_TRUE(listed) << effect.what;
  }
  for (const EffectRow& effect : effects)
  {
    SCOPED_TRACE(effect.what);
    // Each row starts from an idle stage: nothing carried, no ride, no landing pending.
    HardCodedGameplayEventEffects& f = *this;
    // Detached through the player's component while the object is still attached, before the flags
    // are cleared. Otherwise the next row would begin with the object already on the player, and
    // its effect would seem to show too early.
    if (carriedOnPlayer())
      player->findComponent<AttachToBoneComponent>()->detachFromBone(carried.get(), false, false);
    carried->setActive(false);
    gameplay().m_HeldObjectOnHead = gameplay().m_HeldObjectInHand = gameplay().m_HeldObjectElsewhere = false;
    gameplay().m_PlatformRideNode.reset();
    player->findComponent<ActorControllerComponent>()->removeActorFlags(0x20000u);
    player->setWorldPosition(glm::vec3(0.0f));
    player->setWorldOrientation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    platform->setWorldPosition(glm::vec3(10.0f, 0.0f, 0.0f));
    module->getJumpHandler().setScriptedJump(false);
    // Emptied for each row because row 11 compares the player's whole list of played sequences,
    // and anything left from an earlier row would spoil it.
    TimedActionSequenceManager::getInstance()->clear();
    Vantrel::clearTutorialHintWindows();
    // An interpolation left running on the player could be found by the search of row 25 in place
    // of the new one.
    InterpolatorManager::getInstance()->clear();
    effect.stage(f);
    // If the effect already shows before the event, the row would prove nothing, so the test stops
    // here instead of going on to a pass without meaning.
    ASSERT_FALSE(effect.shows(f));
    effect.fire(f);
    EXPECT_TRUE(effect.shows(f));
  }
}
} // namespace hard_coded_gameplay_object_test
