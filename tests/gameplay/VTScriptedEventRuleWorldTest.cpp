// The event rules that act on the world, fired as the level's data fires them on a small test
// level (the player, an enemy, the game camera, an exo line and the HUD shapes): influence
// nodes, the loading level and resources, shapes, sequences, location titles, notifications,
// exo lines, time dilation on the gameplay clock, muting, the camera's tracked bone and the
// finisher victim's ragdoll.

#include "VTHardCodedGameplay.h"
#include "VTMainGameState.h"
#include "VTNextMainGameState.h"
#include "VTTestWorld.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCameraControllerComponent.h"
#include "TesselCoreCatenaryComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreInfluenceNodeComponent.h"
#include "TesselCoreInfluenceNodeControllerComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCorePhysicsSimulationComponent.h"
#include "TesselCorePhysicsSkeleton.h"
#include "TesselCoreQuest.h"
#include "TesselCoreResourcePackage.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreSkeletalAnimationSetManager.h"
#include "TesselCoreSoundComponent.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreTimer.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"

#include "TesselUISystem.h"

#include <gtest/gtest.h>

#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <vector>

namespace scripted_event_rule_world_test
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::NonRTTIAny;
using Tessel::Foundation::String;
using Vantrel::HardCodedGameplay;

using Handler = bool (HardCodedGameplay::*)(const EventArgs*);

// The clock whose speed multiplier the time dilation tests read. SetUp creates it under this name,
// and frames() moves it on with the other clocks.
const Name32 kGameplayClock(0x4DD18179u);
// Names of the two levels below an exo line object. addExoLine gives them to the children, and the
// tests walk down by the same names to get the cable that sends the use event.
const Name32 kLineHolder(0x248F1001u);
const Name32 kLineCable(0xE554DE40u);

// Collects what a log reports for as long as the object lives. The listener it installs captures
// this, so the object must stay where it was built, which is why copying is deleted. The previous
// listener gets nothing meanwhile, because the lambda does not pass entries on.
class LogLines
{
public:
  explicit LogLines(Log* p_Log) : m_Log(p_Log)
  {
    // setListener hands back the listener it replaces, and the destructor puts that one back. Two
    // of these on one log must therefore end in the reverse order of their creation, or a listener
    // to a dead object would be installed again.
    m_Previous = m_Log->setListener([this](const LogEntry& p_Entry) { m_Entries.push_back(p_Entry); });
  }
  ~LogLines() { m_Log->setListener(m_Previous); }
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;
  // Counts entries, not occurrences: an entry that holds the text twice still adds one. The match
  // is on any part of the entry, so a prefix or suffix added by the log does not matter.
  size_t count(const std::string& p_Text) const
  {
    size_t found = 0u;
    for (const LogEntry& entry : m_Entries)
      found += std::string(entry.text.c_str()).find(p_Text) != std::string::npos ? 1u : 0u;
    return found;
  }

private:
  Log* m_Log;
  Log::Listener m_Previous;
  std::vector<LogEntry> m_Entries;
};

// Adds a new component and returns it with its own type, so that a test can configure it in the
// same statement. Ownership passes to the Ptr at once; the returned pointer is only borrowed and
// must not outlive the component's object.
template <typename T>
T* give(GameObject& p_Object, T* p_Component)
{
  p_Object.addComponent(Ptr<GameObjectComponent>(p_Component));
  return p_Component;
}

// An "ObjectName" value argument from the sender.
std::unique_ptr<AnyEventArgs> nameArgs(Object* p_Sender, Name32 p_Name)
{
  // The name travels as the value here, whereas a plain EventArgs carries it as its own name. The
  // influence node test fires its handlers with both forms.
  return std::make_unique<AnyEventArgs>(p_Sender, NonRTTIAny(p_Name, Name32("ObjectName")));
}

// The fixture puts a small level behind the process-wide managers and hands the tests the gameplay
// object under test. Managers outlive a test, so what a test changes in them has to be cleared or
// set back in TearDown or at the end of the test itself.
class ScriptedEventRuleWorldObjects : public ::testing::Test
{
protected:
  // The order matters to a maintainer adding objects: the level is made the main one first, the
  // objects join it complete with their components, and only then is the gameplay told to acquire
  // its references to them.
  void SetUp() override
  {
    // A level of the test's own, gone with it.
    LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(Name32("empty_arena"))));
    level = LevelManager::getInstance()->getMainLevel();
    // A failed assertion leaves SetUp here and the test body is not run, so no test meets a null
    // level. TearDown still runs in that case.
    ASSERT_NE(level, nullptr);
    player = world.makePlayer();
    give(*player, new ActorControllerComponent());
    give(*player, new SkeletalAnimationComponent());
    give(*player, new NodeComponent());
    level->addObject(player);
    enemy = Ptr<GameObject>(new GameObject(Name32("enemy")));
    give(*enemy, new ActorControllerComponent());
    give(*enemy, new NodeComponent());
    give(*enemy, new GenericDataComponent());
    give(*enemy, new CharacterStatsComponent());
    enemy->setWorldPosition(glm::vec3(0.0f, 0.0f, 1000.0f));
    level->addObject(enemy);
    gameCamera = Ptr<GameObject>(new GameObject(Name32("gameCamera")));
    give(*gameCamera, new InfluenceNodeControllerComponent());
    level->addObject(gameCamera);
    thirdPersonCamera = Ptr<GameObject>(new GameObject(Name32("thirdPersonCamera")));
    give(*thirdPersonCamera, new CameraControllerComponent());
    level->addObject(thirdPersonCamera);
    gameplay.acquirePlayerReferences();
    gameplay.acquireCameraReferences();
    // Set by hand after the acquiring call, so that the tests know exactly which controller the
    // gameplay drives: the one on thirdPersonCamera, not one on gameCamera.
    gameplay.m_CameraControllerRef = thirdPersonCamera->getComponent<CameraControllerComponent>();
    // The speed is set to normal here and once more in TearDown, so a dilation that is still
    // running when a test ends does not slow the next one.
    clock = ClockManager::getInstance()->createClock(kGameplayClock);
    clock->setSpeedMultiplier(1.0f);
    // The quest whose checklist items open and close the exo line directions. It is kept as a
    // plain pointer, so a test that clears the quest manager also sets it to null.
    global = QuestManager::getInstance()->add(Name32("GLBL"));
    TimedActionSequenceManager::getInstance()->clear();
  }
  void TearDown() override
  {
    // Replacing the main level by an empty Ptr drops the manager's hold on the test level, so the
    // next SetUp starts from a fresh one.
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
    TimedActionSequenceManager::getInstance()->clear();
    // The clock is still null when SetUp stopped at its assertion, because googletest calls
    // TearDown after a failed SetUp as well.
    if (clock != nullptr)
      clock->setSpeedMultiplier(1.0f);
  }

  // An exo line: the line object, its holder child and the cable grandchild with its points.
  GameObject* addExoLine(Name32 p_Name, std::vector<glm::vec3> p_Points)
  {
    Ptr<GameObject> line(new GameObject(p_Name));
    Ptr<GameObject> holder(new GameObject(kLineHolder));
    Ptr<GameObject> cable(new GameObject(kLineCable));
    give(*cable, new CatenaryComponent())->setPoints(std::move(p_Points));
    holder->addChild(cable);
    line->addChild(holder);
    // Only the line itself joins the level; holder and cable are reached through it. The level's
    // hold is also what keeps the returned plain pointer valid after the local Ptr is gone.
    level->addObject(line);
    return line.get();
  }

  // Picks the names of the sequences played on one object out of the manager's record, in the
  // order of that record. A comparison with an expected list therefore checks order and number
  // too. The record grows until clear(), so tests with several cases clear it before each one.
  std::vector<Name32> playedOn(const GameObject* p_Object) const
  {
    std::vector<Name32> played;
    for (const TimedActionSequenceManager::Played& entry : TimedActionSequenceManager::getInstance()->getPlayed())
    {
      if (entry.object == p_Object)
        played.push_back(entry.name);
    }
    return played;
  }

  // Calls a handler through its member pointer and returns its result, which lets the tables below
  // hold the handler as data. A temporary passed as the arguments lives until the call has
  // returned, so constructs like *nameArgs(...) are fine here.
  bool fire(Handler p_Handler, const EventArgs& p_Args) { return (gameplay.*p_Handler)(&p_Args); }

  // Steps whole frames: the clocks move on, then the scripted gameplay's frame.
  void frames(int p_Count, float p_Seconds)
  {
    for (int i = 0; i < p_Count; ++i)
    {
      // The clocks take the frame's real length and apply their own multiplier: with a multiplier
      // of 0.5, a frame of 0.1 s moves the gameplay clock by 0.05 s. The gameplay itself is handed
      // the unscaled 0.1 s.
      ClockManager::getInstance()->advanceClocks(p_Seconds);
      gameplay.onUpdate(p_Seconds, true);
    }
  }

  // Must stay above the reference below. Members are initialised in the order of their
  // declaration, and gameplay is taken from this world's module; in the reverse order of
  // destruction the world also goes after the object pointers.
  VantrelTest::TestWorld world;
  HardCodedGameplay& gameplay = world.module->getGameplay();
  Level* level = nullptr;
  Ptr<GameObject> player;
  Ptr<GameObject> enemy;
  Ptr<GameObject> gameCamera;
  Ptr<GameObject> thirdPersonCamera;
  Clock* clock = nullptr;
  Quest* global = nullptr;
};

// --- world objects ---

TEST_F(ScriptedEventRuleWorldObjects, ScriptedEventRuleInfluenceNodesSwitchByName)
{
  Ptr<GameObject> nodeObject(new GameObject(Name32("camera_node")));
  InfluenceNodeComponent* node = give(*nodeObject, new InfluenceNodeComponent());
  // The mask equals the one findNearest is asked for below, and the radius is wide, so that
  // whether the node is found depends on its active state alone.
  node->m_NodeMask = 1u;
  node->m_Radius = 5000.0f;
  level->addObject(nodeObject);
  // The rows build on each other, since the node is not reset between them. The second row expects
  // false because the first one switched the node off; the unknown name leaves it so even though
  // the handler is the activating one.
  struct Case
  {
    const char* what;
    Handler handler;
    bool asValue;
    Name32 name;
    bool active;
  } cases[] = {
      {"deactivated by a held name", &HardCodedGameplay::onEventDeactivateInfluenceNode, true, Name32("camera_node"), false},
      {"an unknown name changes nothing", &HardCodedGameplay::onEventActivateInfluenceNode, true, Name32("no_node"), false},
      {"activated by the arguments' own name", &HardCodedGameplay::onEventActivateInfluenceNode, false, Name32("camera_node"), true},
      {"deactivated by the arguments' own name", &HardCodedGameplay::onEventDeactivateInfluenceNode, false, Name32("camera_node"), false},
  };
  for (const Case& c : cases)
  {
    // Both forms of arguments are built for each row, and asValue picks the one that is fired: the
    // name as the held value, or the name as the arguments' own.
    EventArgs plain(player.get(), c.name, 0u);
    const auto held = nameArgs(player.get(), c.name);
    EXPECT_FALSE(c.asValue ? fire(c.handler, *held) : fire(c.handler, plain)) << c.what;
    EXPECT_EQ(node->isInfluenceNodeActive(), c.active) << c.what;
    // A switched-off node no longer takes the camera over.
    EXPECT_EQ(InfluenceNodeComponent::findNearest(*level, 1u, *player) == node, c.active) << c.what;
  }
}

TEST_F(ScriptedEventRuleWorldObjects, ScriptedEventRuleLoadingLevelAndLevelResources)
{
  const EventArgs args(player.get(), Name32::Blank, 0u);
  // The switch also changes the time allowed for creating resources: a budget of 12 ms while the
  // loading level is in use and 27 ms once it is not. Both halves are checked after each event.
  fire(&HardCodedGameplay::onEventEnableLoadingLevel, args);
  EXPECT_TRUE(LevelManager::getInstance()->getUseLoadingLevel());
  EXPECT_EQ(ResourceManagerRegistry::getResourceCreationBudgetMS(), 12u);
  fire(&HardCodedGameplay::onEventDisableLoadingLevel, args);
  EXPECT_FALSE(LevelManager::getInstance()->getUseLoadingLevel());
  EXPECT_EQ(ResourceManagerRegistry::getResourceCreationBudgetMS(), 27u);

  // The request counter belongs to a manager shared by the whole process, so the test compares
  // with the count taken just before instead of a fixed number.
  const uint32_t before = SkeletalAnimationSetManager::getInstance()->getGroupDefinitionRequests();
  fire(&HardCodedGameplay::onEventAddGroupDefinitionsToPartiallyLoadedSets, args);
  EXPECT_EQ(SkeletalAnimationSetManager::getInstance()->getGroupDefinitionRequests(), before + 1u);

  // The preloaded level's packages open and its not yet loaded resources of the two types are
  // asked for in order; then both level changes are prepared.
  const Name32 preloaded(0x79290BCEu);
  // The flag is a set of bits that resources are matched against. With 0x6, resources marked 0x2
  // and 0x4 belong to the level (11, 13 and 14 below), while 12 with 0x1 shares no bit with it.
  LevelManager::getInstance()->setLevelFlag(preloaded, 0x6u);
  // The package is tied to the preloaded level by its group name, set on the next line. That name
  // is how the event can find it, as the package's own name says nothing of the level.
  ResourcePackage* package = ResourcePackageManager::getInstance()->createResourcePackage(Name32("pkg_preloaded"), Name32("ResourcePackageDirectory"));
  package->setGroupName(preloaded);
  // Emptied first so that the four resources registered here are the only candidates. Of them 12
  // fails on the level and 14 on the type, which leaves 11 and 13 to be requested, in the order of
  // registration.
  ResourceManager::clearResources();
  ResourceManager::registerResource(11u, 0x2u, 0x20u);   // the level's, of a preloaded type
  ResourceManager::registerResource(12u, 0x1u, 0x20u);   // another level's
  ResourceManager::registerResource(13u, 0x4u, 0x200u);  // the level's, of the other type
  ResourceManager::registerResource(14u, 0x4u, 0x1u);    // the level's, of a type not preloaded
  // The record of preparations is cleared before the two events are fired, because the size and
  // the positions in the list are checked afterwards.
  LevelManager::getInstance()->clearResourcePreparations();
  fire(&HardCodedGameplay::onEventPrepareLevelResources, args);
  fire(&HardCodedGameplay::onEventPreloadLevelResources, args);
  EXPECT_TRUE(package->isActivated());
  const std::vector<std::pair<uint32_t, uint32_t>> requests{{11u, 0u}, {13u, 0u}};
  EXPECT_EQ(ResourceManager::getLoadRequests(), requests);
  const auto& prepared = LevelManager::getInstance()->getResourcePreparations();
  ASSERT_EQ(prepared.size(), 2u);
  EXPECT_EQ(prepared[0].from, Name32("empty_arena"));
  EXPECT_EQ(prepared[0].to, Name32(0xB108E16Eu));
  // The full mask takes in every type bit up to 0x8000. The second preparation has 0xFDDF instead,
  // which is 0xFFFF without 0x0220: exactly the bits 0x20 and 0x200 of the two types that the
  // preload has already asked for.
  EXPECT_EQ(prepared[0].mask, 0xFFFFu);
  EXPECT_EQ(prepared[1].to, preloaded);
  EXPECT_EQ(prepared[1].mask, 0xFDDFu);
  ResourceManager::clearResources();
  LevelManager::getInstance()->clearResourcePreparations();
  ResourcePackageManager::getInstance()->clear();
}

TEST_F(ScriptedEventRuleWorldObjects, ScriptedEventRuleShapesShowAndHideTheirGroup)
{
  // The level's screen shapes are 2D UI shapes; a 3D UI shape of the same name is not theirs.
  std::unique_ptr<Tessel::UI3D::ShapeManager> ownShapes;
  // The shape manager is a single instance. The test makes one only when none exists yet, and the
  // unique_ptr then takes it away again at the end of the test; an instance that was there before
  // is left in place.
  if (!Tessel::UI3D::ShapeManager::hasInstance())
    ownShapes = std::make_unique<Tessel::UI3D::ShapeManager>();
  Tessel::UI3D::Shape* decoy = Tessel::UI3D::ShapeManager::getInstance()->createShape(Name32(0x7EC606F5u));
  ASSERT_NE(decoy, nullptr);
  rapidjson::Document sheet;
  // The children are named by hexadecimal text, while the lookup below uses the number itself. The
  // assertion on the found references makes sure that both lead to the same name before anything
  // is judged by visibility.
  sheet.Parse(R"({"name": "sheet_event_rule_shapes", "children": [{"name": "0x7658FBE6"}, {"name": "0xF3FE00BA"},
                  {"name": "0x7EC606F5"}]})");
  Tessel::Foundation::String error;
  ASSERT_TRUE(Tessel::UI::System::createShape(sheet, Tessel::Foundation::Ref::Invalid, error).valid()) << error.c_str();
  const Name32 names[3] = {Name32(0x7658FBE6u), Name32(0xF3FE00BAu), Name32(0x7EC606F5u)};
  Tessel::Foundation::Ref group[3];
  for (int i = 0; i < 3; ++i)
  {
    group[i] = Tessel::UI::System::findShapeByName(names[i]);
    ASSERT_TRUE(group[i].valid()) << i;
  }
  // The rows run on the same three shapes without a reset, so each one starts from the result
  // before it. The single shape is the third: showing it after the second group gives {false,
  // true, true}, and hiding it again gives {false, true, false}, with the second shape untouched.
  struct Case
  {
    const char* what;
    Handler handler;
    bool visible[3];
  } cases[] = {
      {"hide the group", &HardCodedGameplay::onEventHideShapeGroup, {false, false, false}},
      {"show the first", &HardCodedGameplay::onEventShowShapeGroupFirst, {true, false, true}},
      {"show the second", &HardCodedGameplay::onEventShowShapeGroupSecond, {false, true, false}},
      {"show the single shape", &HardCodedGameplay::onEventShowShape, {false, true, true}},
      {"hide the single shape", &HardCodedGameplay::onEventHideShape, {false, true, false}},
  };
  const EventArgs args(player.get(), Name32::Blank, 0u);
  // Made visible beforehand, since the last event fired on the group hides the third shape. If the
  // handlers took the decoy for that shape, it would be hidden at the end.
  decoy->setVisible(true);
  for (const Case& c : cases)
  {
    EXPECT_FALSE(fire(c.handler, args)) << c.what;
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(Tessel::UI::Shape::getVisible(group[i]), c.visible[i]) << c.what << " shape " << i;
  }
  EXPECT_TRUE(decoy->isVisible()) << "the 3D UI shape of the same name is left alone";
  // Both sets of shapes are removed before the handlers are fired a second time. The references in
  // group are stale from here on, so that second pass looks only at the handlers' results and does
  // not read visibility.
  Tessel::UI3D::ShapeManager::getInstance()->removeShape(decoy);
  Tessel::UI::System::destroyAllShapes();
  // Without the shapes the events find nothing to change.
  for (const Case& c : cases)
    EXPECT_FALSE(fire(c.handler, args)) << c.what;
}

TEST_F(ScriptedEventRuleWorldObjects, ScriptedEventRuleLocationTitlesAreKeptPerLevel)
{
  const Name32 title("ID_GUI_LOCATION_TEST_YARD");
  fire(&HardCodedGameplay::onEventShowLocationTitle, *nameArgs(player.get(), title));
  // The entry's existence is asserted before it is read, because the map's operator[] would insert
  // an empty entry for a missing level and so change what is being tested.
  ASSERT_EQ(gameplay.m_LevelLocationTitles.count(Name32("empty_arena")), 1u);
  EXPECT_EQ(gameplay.m_LevelLocationTitles[Name32("empty_arena")], title);
  // A blank title is shown as asked but keeps the title the level had.
  fire(&HardCodedGameplay::onEventShowLocationTitle, *nameArgs(player.get(), Name32::Blank));
  EXPECT_EQ(gameplay.m_LevelLocationTitles[Name32("empty_arena")], title);
}

TEST_F(ScriptedEventRuleWorldObjects, ScriptedEventRuleGenericNotificationIsShown)
{
  // The text is registered under the name that the notification is expected to look up. The log
  // line then shows both that the notification was raised and that its text was resolved, not just
  // the name passed through.
  Tessel::UI3D::TextComponent::setLocalizedString(Name32(0x60A9A127u), "The way ahead is open");
  LogLines log(LogManager::getDefaultLog());
  fire(&HardCodedGameplay::onEventShowGenericNotification, EventArgs(player.get(), Name32::Blank, 0u));
  EXPECT_EQ(log.count("Notification: The way ahead is open"), 1u);
  Tessel::UI3D::TextComponent::clearLocalizedStrings();
}

// --- sequences ---

TEST_F(ScriptedEventRuleWorldObjects, ScriptedEventRulePartnerSequencesWaitForEachOther)
{
  const Name32 own(0x111A6F58u);
  const Name32 partner(0x4A5BA8CAu);
  TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
  // Each event has a sequence of its own and waits while the other event's sequence is playing. It
  // neither starts nor queues anything when its own sequence is the one playing, as the last row
  // shows. The played list holds only what the event started on the enemy.
  struct Case
  {
    const char* what;
    Handler handler;
    Name32 playing;
    Name32 queued;
    std::vector<Name32> played;
  } cases[] = {
      {"nothing plays: the own sequence starts", &HardCodedGameplay::onEventPlayOrQueueSequence, Name32::Blank, Name32::Blank, {own}},
      {"the partner plays: the own one waits", &HardCodedGameplay::onEventPlayOrQueueSequence, partner, own, {}},
      {"the partner's own sequence waits for the first", &HardCodedGameplay::onEventPlayOrQueuePartnerSequence, own, partner, {}},
      {"the own sequence plays already: nothing waits", &HardCodedGameplay::onEventPlayOrQueuePartnerSequence, partner, Name32::Blank, {}},
  };
  for (const Case& c : cases)
  {
    sequences->clear();
    sequences->addSequence(own, Name32::Blank, {}, 10.0f);
    sequences->addSequence(partner, Name32::Blank, {}, 10.0f);
    // The queue is filled with a foreign name and the player's node first. A handler that leaves
    // the queue alone would thus be noticed: the waiting rows must replace both, and the last row
    // must clear the target.
    gameplay.m_QueuedSequenceName = Name32(0x12345678u);
    gameplay.m_QueuedSequenceTarget = player->getComponent<NodeComponent>();
    // The sequence that is already playing is started without an object, so it never counts in
    // playedOn for the enemy, and the played lists show the event's own effect only.
    if (c.playing.valid())
      sequences->playActionSequence(c.playing, nullptr, 0u);
    fire(c.handler, EventArgs(enemy.get(), Name32::Blank, 0u));
    // Only the last row comes in here, where nothing is started and nothing waits. The first row
    // has a played sequence, and the two in the middle have a queued one.
    if (c.played.empty() && !c.queued.valid())
      EXPECT_EQ(gameplay.m_QueuedSequenceTarget.getLive(), nullptr) << c.what;
    if (c.queued.valid())
    {
      EXPECT_EQ(gameplay.m_QueuedSequenceName, c.queued) << c.what;
      EXPECT_EQ(gameplay.m_QueuedSequenceTarget.getLive(), enemy->findComponent<NodeComponent>()) << c.what;
    }
    EXPECT_EQ(playedOn(enemy.get()), c.played) << c.what;
  }
  // A queued sequence starts on its object once its partner is over.
  sequences->clear();
  sequences->addSequence(own, Name32::Blank, {}, 10.0f);
  sequences->addSequence(partner, Name32::Blank, {}, 10.0f);
  // The running instance is kept so that it can be cancelled at a chosen moment. The sequence is
  // 10 s long, so the first frame of 0.1 s cannot end it by itself, and the queued one must still
  // be waiting after that frame.
  TimedActionSequenceInstance* running = sequences->playActionSequence(partner, nullptr, 0u);
  fire(&HardCodedGameplay::onEventPlayOrQueueSequence, EventArgs(enemy.get(), Name32::Blank, 0u));
  frames(1, 0.1f);
  EXPECT_TRUE(playedOn(enemy.get()).empty());
  sequences->cancelActionSequence(running);
  // The start comes from the gameplay's frame, not from the cancelling itself. The frame also
  // blanks the queued name, without which the sequence would be due again on later frames.
  frames(1, 0.1f);
  EXPECT_EQ(playedOn(enemy.get()), std::vector<Name32>{own});
  EXPECT_FALSE(gameplay.m_QueuedSequenceName.valid());
}

TEST_F(ScriptedEventRuleWorldObjects, ScriptedEventRuleHeightSequencesFollowTheDifference)
{
  // The caller stays at its default position and the object is moved along y only. The limit is
  // strict: 101 plays the pair for above, while 100 and -300 play the same other pair. If either
  // height variable is absent, nothing plays on either object.
  struct Case
  {
    const char* what;
    float liftHeight;
    bool senderHeight;
    bool liftVariable;
    std::vector<Name32> onSender;
    std::vector<Name32> onLift;
  } cases[] = {
      {"more than 100 above", 101.0f, true, true, {Name32(0xD2A43C13u)}, {Name32(0x7A4D2D93u)}},
      {"exactly 100 above is level", 100.0f, true, true, {Name32(0x3E589CDAu)}, {Name32(0xE6018E5Au)}},
      {"below", -300.0f, true, true, {Name32(0x3E589CDAu)}, {Name32(0xE6018E5Au)}},
      {"the sender has no height", 500.0f, false, true, {}, {}},
      {"the object has no height variable", 500.0f, true, false, {}, {}},
  };
  int index = 0;
  for (const Case& c : cases)
  {
    TimedActionSequenceManager::getInstance()->clear();
    // Objects of earlier rows stay in the level, and the event finds the object by its name. A
    // running number keeps the names apart: lift_cabin_0 belongs to the first row, lift_cabin_1 to
    // the second.
    const std::string suffix = std::to_string(index++);
    Ptr<GameObject> lift(new GameObject(Name32(("lift_cabin_" + suffix).c_str())));
    GenericDataComponent* liftData = give(*lift, new GenericDataComponent());
    lift->setWorldPosition(glm::vec3(0.0f, c.liftHeight, 0.0f));
    level->addObject(lift);
    Ptr<GameObject> caller(new GameObject(Name32(("lift_caller_" + suffix).c_str())));
    GenericDataComponent* callerData = give(*caller, new GenericDataComponent());
    if (c.senderHeight)
      callerData->setIntVariable(Name32("Height"), 7);
    if (c.liftVariable)
      liftData->setIntVariable(Name32(0x90FA4812u), -1);
    fire(&HardCodedGameplay::onEventPlayHeightSequences, *nameArgs(caller.get(), lift->getName()));
    EXPECT_EQ(playedOn(caller.get()), c.onSender) << c.what;
    EXPECT_EQ(playedOn(lift.get()), c.onLift) << c.what;
    if (c.liftVariable)
      EXPECT_EQ(liftData->getIntVariable(Name32(0x90FA4812u)), c.senderHeight ? 7 : -1) << c.what;
  }
}

// --- exo lines ---

TEST_F(ScriptedEventRuleWorldObjects, ScriptedEventRuleExoLineRefusalsTellThePlayerWhy)
{
  GameObject* line = addExoLine(Name32("exo_line_a"), {glm::vec3(0.0f), glm::vec3(1200.0f, 0.0f, 0.0f)});
  GenericDataComponent* lineData = give(*line, new GenericDataComponent());
  // The sender of the use event is the cable, two levels below the line. The handler has to find
  // its way up to the line, whose name the player's controller must hold after a successful use.
  GameObject* grip = line->getChildByName(kLineHolder)->getChildByName(kLineCable);
  std::vector<Name32> told;
  struct Told
  {
    // The message counts only with the event's name in its arguments, by which the player's
    // message handler tells the refusal's banner from the others.
    static bool record(void* p_List, EventArgs& p_Args)
    {
      const auto& value = static_cast<AnyEventArgs&>(p_Args).getValue();
      static_cast<std::vector<Name32>*>(p_List)->push_back(p_Args.getName() == Name32(0xFA4F74B7u) ? value.getValue<Name32>()
                                                                                                     : Name32::Blank);
      return false;
    }
  };
  // The handler holds the address of the local list, so it has to be disconnected before the test
  // returns. The same pair of list and function is used for both calls, as that is what identifies
  // the connection.
  player->connect(Name32(0xFA4F74B7u), EventHandler(&told, &Told::record));
  // Each direction has its own quest item: the main ride goes ahead although the other direction
  // is closed, and the reverse. The line's own variables are tried with the quest open, so the
  // refusal can only come from them. A refusal by the quest has a sound with it, one by a variable
  // has none.
  struct Case
  {
    const char* what;
    Handler handler;
    bool mainOpen;
    bool otherOpen;
    Name32 lineVariable;
    Name32 text;
    bool sound;
    Name32 sequence;
  } cases[] = {
      {"main direction closed by the quest", &HardCodedGameplay::onEventUseExoLine, false, true, Name32::Blank, Name32(0x2C4EF2B5u), true, Name32::Blank},
      {"other direction closed by the quest", &HardCodedGameplay::onEventUseExoLineAlternate, true, false, Name32::Blank, Name32(0x66CF6AAEu), true, Name32::Blank},
      {"closed by the line's first variable", &HardCodedGameplay::onEventUseExoLine, true, true, Name32(0xC99B25FAu), Name32(0xEEF75D56u), false, Name32::Blank},
      {"closed by the line's second variable", &HardCodedGameplay::onEventUseExoLineAlternate, true, true, Name32(0x5F2B5012u), Name32(0x843F4DF9u), false, Name32::Blank},
      {"open: the main ride", &HardCodedGameplay::onEventUseExoLine, true, false, Name32::Blank, Name32::Blank, false, Name32(0xBA623CBEu)},
      {"open: the other ride", &HardCodedGameplay::onEventUseExoLineAlternate, false, true, Name32::Blank, Name32::Blank, false, Name32(0x615AF6B7u)},
  };
  for (const Case& c : cases)
  {
    TimedActionSequenceManager::getInstance()->clear();
    told.clear();
    global->addChecklistItem(Name32(0x6356FEA9u), c.mainOpen);
    global->addChecklistItem(Name32(0x4312BE22u), c.otherOpen);
    // Both variables are written for each row, so the one that closed the line in the row before
    // is false again. With a blank lineVariable, neither comparison holds and the line is open.
    lineData->setBoolVariable(Name32(0xC99B25FAu), c.lineVariable == Name32(0xC99B25FAu));
    lineData->setBoolVariable(Name32(0x5F2B5012u), c.lineVariable == Name32(0x5F2B5012u));
    player->findComponent<ActorControllerComponent>()->setExoLineName(Name32::Blank);
    // The sound count runs on through the whole process, so the row's own share is the difference
    // between the count after the event and this one.
    const uint32_t sounds = SoundSystem::getUISoundCount();
    fire(c.handler, EventArgs(grip, Name32::Blank, 0u));
    EXPECT_EQ(told, c.text.valid() ? std::vector<Name32>{c.text} : std::vector<Name32>{}) << c.what;
    EXPECT_EQ(SoundSystem::getUISoundCount() - sounds, c.sound ? 1u : 0u) << c.what;
    if (c.sound)
      EXPECT_EQ(SoundSystem::getLastUISound(), Name32(0x0C64F80Cu)) << c.what;
    EXPECT_EQ(playedOn(player.get()), c.sequence.valid() ? std::vector<Name32>{c.sequence} : std::vector<Name32>{}) << c.what;
    // An accepted use leaves the line's name on the player's controller, and a refused one must
    // leave it blank. The name is blanked before each event, so one set by an earlier ride cannot
    // be mistaken for a new one.
    EXPECT_EQ(player->findComponent<ActorControllerComponent>()->getExoLineName(),
              c.sequence.valid() ? Name32("exo_line_a") : Name32::Blank)
        << c.what;
  }
  player->disconnect(Name32(0xFA4F74B7u), EventHandler(&told, &Told::record));
}

TEST_F(ScriptedEventRuleWorldObjects, ScriptedEventRuleExoLinesStayClosedWithoutTheGlobalQuest)
{
  GameObject* line = addExoLine(Name32("exo_line_b"), {glm::vec3(0.0f), glm::vec3(600.0f, 0.0f, 0.0f)});
  GameObject* grip = line->getChildByName(kLineHolder)->getChildByName(kLineCable);
  // A use while the quest is there ends any earlier absence that was told, so that this
  // absence is told anew.
  gameplay.checkExoLineUse(player.get(), line, true);
  QuestManager::getInstance()->clear();
  global = nullptr;
  // The listener is installed after the quests are cleared, so the count covers just the two uses
  // below. Both find the quest missing, yet only the first may add a line.
  LogLines log(LogManager::getDefaultLog());
  fire(&HardCodedGameplay::onEventUseExoLine, EventArgs(grip, Name32::Blank, 0u));
  fire(&HardCodedGameplay::onEventUseExoLine, EventArgs(grip, Name32::Blank, 0u));
  EXPECT_EQ(log.count("Quest \"GLBL\" is not loaded"), 1u) << "told once";
  EXPECT_TRUE(playedOn(player.get()).empty());
  EXPECT_FALSE(player->findComponent<ActorControllerComponent>()->getExoLineName().valid());
  // Other characters are not held back by the player's quest.
  EXPECT_EQ(gameplay.checkExoLineUse(enemy.get(), line, true), 0);
}

TEST_F(ScriptedEventRuleWorldObjects, ScriptedEventRuleCharactersTakeTheLineTheyAreHeadingFor)
{
  GameObject* line = addExoLine(Name32("exo_line_c"), {glm::vec3(0.0f), glm::vec3(600.0f, 0.0f, 0.0f)});
  // The line's trigger is a level object under the line's holder.
  Ptr<GameObject> trigger(new GameObject(Name32("exo_line_c_trigger")));
  // The trigger is both a child of the holder and an object of the level: it can be found by its
  // name in the level, and its parents then lead to the line. The unrelated trigger has no line
  // above it.
  line->getChildByName(kLineHolder)->addChild(trigger);
  level->addObject(trigger);
  level->addObject(Ptr<GameObject>(new GameObject(Name32("unrelated_trigger"))));
  ActorControllerComponent* actor = enemy->findComponent<ActorControllerComponent>();
  // Two things have to agree before a character rides: the line reached from its last trigger and
  // the line it is designated for. Rows three and four break one condition each and expect no
  // sequence.
  struct Case
  {
    const char* what;
    Handler handler;
    Name32 lastTrigger;
    Name32 designated;
    std::vector<Name32> played;
  } cases[] = {
      {"heading for the line", &HardCodedGameplay::onEventCharacterUseExoLine, Name32("exo_line_c_trigger"), Name32("exo_line_c"), {Name32(0xBA623CBEu)}},
      {"the other way", &HardCodedGameplay::onEventCharacterUseExoLineAlternate, Name32("exo_line_c_trigger"), Name32("exo_line_c"), {Name32(0x615AF6B7u)}},
      {"another line designated", &HardCodedGameplay::onEventCharacterUseExoLine, Name32("exo_line_c_trigger"), Name32("exo_line_z"), {}},
      {"a trigger outside every line", &HardCodedGameplay::onEventCharacterUseExoLine, Name32("unrelated_trigger"), Name32("exo_line_c"), {}},
  };
  for (const Case& c : cases)
  {
    TimedActionSequenceManager::getInstance()->clear();
    actor->m_LastTransportationTriggerName = c.lastTrigger;
    actor->setExoLineName(c.designated);
    fire(c.handler, EventArgs(enemy.get(), Name32::Blank, 0u));
    EXPECT_EQ(playedOn(enemy.get()), c.played) << c.what;
  }
  // The player is no character of these events.
  player->findComponent<ActorControllerComponent>()->m_LastTransportationTriggerName = Name32("exo_line_c_trigger");
  // The player gets the very state with which the enemy rides in the first row, so the empty
  // result comes from being the player and not from a missing trigger or line.
  player->findComponent<ActorControllerComponent>()->setExoLineName(Name32("exo_line_c"));
  TimedActionSequenceManager::getInstance()->clear();
  fire(&HardCodedGameplay::onEventCharacterUseExoLine, EventArgs(player.get(), Name32::Blank, 0u));
  EXPECT_TRUE(playedOn(player.get()).empty());
}

// --- time dilation ---

TEST_F(ScriptedEventRuleWorldObjects, ScriptedEventRuleTimeDilationGatesAndPrecedence)
{
  // One request and the clock speed expected right after it. In the vector values, x is the speed
  // and y the duration: (0.3, 2.0, 0.7) gives speed 0.3 with 2.0 remaining. The expected speed is
  // checked after each step, so an ignored request shows as the speed before it.
  struct Step
  {
    Object* sender;
    NonRTTIAny value;
    Name32 name;
    float expectedSpeed;
  };
  // Steps within a row share the dilation state; rows do not. In the row with two senders, 0.3
  // runs, 0.5 from the other sender is dropped despite its longer duration, and 0.2 takes over
  // with its own 3.0 as the time remaining.
  struct Case
  {
    const char* what;
    bool armed;
    bool finishingSequence;
    std::vector<Step> steps;
    float remaining;
  };
  // Simply two different senders. The camera object stands in for someone other than the enemy,
  // because precedence depends on who sent the request that is running.
  GameObject* first = enemy.get();
  GameObject* second = gameCamera.get();
  const Case cases[] = {
      {"a Vector2 has no third value: not applied unarmed", false, true,
       {{first, NonRTTIAny(glm::vec2(1.5f, 2.0f), Name32("Vector2")), Name32::Blank, 1.0f}}, 0.0f},
      {"armed, the Vector2 applies", true, true,
       {{first, NonRTTIAny(glm::vec2(1.5f, 2.0f), Name32("Vector2")), Name32::Blank, 1.5f}}, 2.0f},
      {"the unconditional name applies a Vector2", false, true,
       {{first, NonRTTIAny(glm::vec2(1.5f, 2.0f), Name32("Vector2")), Name32(0xCA04C25Cu), 1.5f}}, 2.0f},
      {"a slow-down without finishing sequences is ignored", false, false,
       {{first, NonRTTIAny(glm::vec3(0.3f, 2.0f, 0.7f), Name32("Vector3")), Name32::Blank, 1.0f}}, 0.0f},
      {"a second sender asking less is ignored, asking more applies", false, true,
       {{first, NonRTTIAny(glm::vec3(0.3f, 2.0f, 0.7f), Name32("Vector3")), Name32::Blank, 0.3f},
        {second, NonRTTIAny(glm::vec3(0.5f, 4.0f, 0.7f), Name32("Vector3")), Name32::Blank, 0.3f},
        {second, NonRTTIAny(glm::vec3(0.2f, 3.0f, 0.7f), Name32("Vector3")), Name32::Blank, 0.2f}},
       3.0f},
      {"the same sender may ask for less", false, true,
       {{first, NonRTTIAny(glm::vec3(0.3f, 2.0f, 0.7f), Name32("Vector3")), Name32::Blank, 0.3f},
        {first, NonRTTIAny(glm::vec3(0.6f, 1.0f, 0.7f), Name32("Vector3")), Name32::Blank, 0.6f}},
       1.0f},
      {"another kind of value is ignored", true, true,
       {{first, NonRTTIAny(0.25f, Name32("Float")), Name32::Blank, 1.0f}}, 0.0f},
  };
  for (const Case& c : cases)
  {
    // Everything a former row may have left is put back, the last sender included. Were it kept,
    // the first request of a row could be judged as coming from a second sender and be ignored.
    clock->setSpeedMultiplier(1.0f);
    gameplay.m_TimeDilationRemaining = 0.0f;
    gameplay.m_TimeDilationLastSender = nullptr;
    gameplay.m_TimeDilationArmed = c.armed;
    gameplay.setFinishingSequenceEnabled(c.finishingSequence);
    gameplay.m_CombatHitSlowdownsEnabled = true;
    for (const Step& step : c.steps)
    {
      AnyEventArgs args(step.sender, step.name, step.value);
      EXPECT_FALSE(gameplay.onEventTimeDilation(&args)) << c.what;
      EXPECT_FLOAT_EQ(clock->getSpeedMultiplier(), step.expectedSpeed) << c.what;
    }
    EXPECT_FLOAT_EQ(gameplay.m_TimeDilationRemaining, c.remaining) << c.what;
  }
  gameplay.setFinishingSequenceEnabled(true);
}

// With hit slow-downs switched off, a dilation still passes for an object other than the
// player, and while the key-driven state asks for slow motion.
TEST_F(ScriptedEventRuleWorldObjects, ScriptedEventRuleTimeDilationGateOpensForOthersAndTheKeyDrivenState)
{
  // Declared before the state that is built from its address, so it is destroyed after it. The
  // state is created only if none exists, since it is a single instance for the process.
  TaskDesc desc{Name32("Main")};
  std::unique_ptr<Vantrel::MainGameState> ownKeyDriven;
  if (!Vantrel::MainGameState::hasInstance())
    ownKeyDriven = std::make_unique<Vantrel::MainGameState>(&desc);
  Vantrel::MainGameState& keyDriven = *Vantrel::MainGameState::getInstance();
  // The request is the same in each row, with speed 0.4, and the enemy is always the sender. The
  // second row therefore shows that the object carried in the arguments decides, not the sender:
  // with the player as that object the gate stays shut.
  struct Case
  {
    const char* what;
    GameObject* designated;
    bool allowed;
    bool keyHeld;
    float speed;
  } cases[] = {
      {"nothing opens the gate", nullptr, false, false, 1.0f},
      {"the player as the object does not", player.get(), false, false, 1.0f},
      {"another object does", enemy.get(), false, false, 0.4f},
      {"the key-driven state allows it", nullptr, true, false, 0.4f},
      {"the key-driven state's key is held", nullptr, false, true, 0.4f},
  };
  for (const Case& c : cases)
  {
    clock->setSpeedMultiplier(1.0f);
    gameplay.m_TimeDilationLastSender = nullptr;
    gameplay.m_CombatHitSlowdownsEnabled = false;
    gameplay.setFinishingSequenceEnabled(true);
    keyDriven.m_TimeDilationAllowed = c.allowed;
    keyDriven.m_TimeDilationKeyHeld = c.keyHeld;
    const NonRTTIAny request(glm::vec3(0.4f, 1.0f, 0.9f), Name32("Vector3"));
    // Only ObjectAnyEventArgs carries an object besides the value. Without a designated object the
    // plain kind is sent, so the rows on the key-driven state pass on that state alone.
    if (c.designated != nullptr)
    {
      ObjectAnyEventArgs args(enemy.get(), c.designated, request, 0u);
      gameplay.onEventTimeDilation(&args);
    }
    else
    {
      AnyEventArgs args(enemy.get(), request);
      gameplay.onEventTimeDilation(&args);
    }
    EXPECT_FLOAT_EQ(clock->getSpeedMultiplier(), c.speed) << c.what;
  }
  // The state may have existed before this test and live on after it, so both switches are turned
  // off again.
  keyDriven.m_TimeDilationAllowed = false;
  keyDriven.m_TimeDilationKeyHeld = false;
}

TEST_F(ScriptedEventRuleWorldObjects, ScriptedEventRuleTimeDilationRunsOutOnTheGameplayClock)
{
  // At speed 0.5, a 0.1 s frame uses up 0.05 s: four frames make 0.20, still short of 0.24, and
  // the fifth ends it. At 0.2 it is 0.02 s a frame, so 0.07 is passed in the fourth. Neither
  // duration falls on a frame's end, so rounding cannot shift the count.
  struct Case
  {
    const char* what;
    glm::vec3 request;
    int framesSlowed;
    bool endsOnInput;
  } cases[] = {
      {"half speed for 0.24 s of its own time", glm::vec3(0.5f, 0.24f, 0.0f), 5, true},
      {"a fifth for 0.07 s, not ended by input", glm::vec3(0.2f, 0.07f, 0.9f), 4, false},
  };
  gameplay.m_CombatHitSlowdownsEnabled = true;
  for (const Case& c : cases)
  {
    clock->setSpeedMultiplier(1.0f);
    gameplay.m_TimeDilationLastSender = nullptr;
    gameplay.m_TimeDilationArmed = true;
    AnyEventArgs args(enemy.get(), NonRTTIAny(c.request, Name32("Vector3")));
    gameplay.onEventTimeDilation(&args);
    EXPECT_EQ(gameplay.m_TimeDilationEndsOnInput, c.endsOnInput) << c.what;
    const double start = clock->getTime();
    // 0.1 s frames: the dilation counts the clock's scaled time down.
    for (int frame = 1; frame <= c.framesSlowed; ++frame)
    {
      // Checked before the frame is stepped, so the last pass shows that the frame in which the
      // dilation runs out still began slowed and is counted at the slow speed as a whole.
      EXPECT_FLOAT_EQ(clock->getSpeedMultiplier(), c.request.x) << c.what << " frame " << frame;
      frames(1, 0.1f);
    }
    EXPECT_FLOAT_EQ(clock->getSpeedMultiplier(), 1.0f) << c.what;
    EXPECT_NEAR(clock->getTime() - start, c.framesSlowed * 0.1 * c.request.x, 1e-4) << c.what;
    frames(2, 0.1f);
    EXPECT_FLOAT_EQ(clock->getSpeedMultiplier(), 1.0f) << c.what;
    // Two more frames at normal speed add their full 0.2 s. For the first row the clock has then
    // moved 0.25 + 0.2 = 0.45 s, and for the second 0.08 + 0.2 = 0.28 s.
    EXPECT_NEAR(clock->getTime() - start, c.framesSlowed * 0.1 * c.request.x + 0.2, 1e-4) << c.what;
  }
}

TEST_F(ScriptedEventRuleWorldObjects, ScriptedEventRuleForcedDilationOverridesTheSettingsAndKeepsThem)
{
  // Both settings are switched off and the ordinary request is tried first. That proves they block
  // a dilation of 0.3, so the forced one below, which has the same values, can only pass by
  // overriding them.
  gameplay.m_CombatHitSlowdownsEnabled = false;
  gameplay.setFinishingSequenceEnabled(false);
  AnyEventArgs plain(enemy.get(), NonRTTIAny(glm::vec3(0.3f, 1.0f, 0.0f), Name32("Vector3")));
  gameplay.onEventTimeDilation(&plain);
  EXPECT_FLOAT_EQ(clock->getSpeedMultiplier(), 1.0f) << "the settings forbid it";
  // The enemy fires the forced one (the headless run's input does the same).
  enemy->fireEvent(Name32(0xAE5D33FEu), new AnyEventArgs(enemy.get(), NonRTTIAny(glm::vec3(0.3f, 1.0f, 0.0f), Name32("Vector3"))));
  EXPECT_FLOAT_EQ(clock->getSpeedMultiplier(), 0.3f);
  // The override must not last beyond the event: both settings are still off afterwards, and the
  // dilation is not left armed, which would let later ordinary requests through.
  EXPECT_FALSE(gameplay.m_CombatHitSlowdownsEnabled);
  EXPECT_FALSE(gameplay.m_FinishingSequenceEnabled);
  EXPECT_FALSE(gameplay.m_TimeDilationArmed);
  gameplay.m_CombatHitSlowdownsEnabled = true;
  gameplay.setFinishingSequenceEnabled(true);
}

TEST_F(ScriptedEventRuleWorldObjects, ScriptedEventRuleTextDilationEndsWithItsEvent)
{
  const Name32 ending("EventDoorOpened");
  // The text has three parts divided by colons: the event that ends the dilation, the speed and
  // the duration. "EventDoorOpened:0.25:3" gives speed 0.25 with 3 remaining. The arguments must
  // also carry the object on which that event is awaited; a text that does not parse leaves the
  // clock at 1.
  struct Case
  {
    const char* what;
    bool withObject;
    const char* text;
    float speed;
  } cases[] = {
      {"as a plain value it changes nothing", false, "EventDoorOpened:0.25:3", 1.0f},
      {"with the object it applies", true, "EventDoorOpened:0.25:3", 0.25f},
      {"a text of two parts is ignored", true, "EventDoorOpened:0.25", 1.0f},
      {"a speed that is no number is ignored", true, "EventDoorOpened:slow:3", 1.0f},
  };
  for (const Case& c : cases)
  {
    clock->setSpeedMultiplier(1.0f);
    gameplay.m_TimeDilationRemaining = 0.0f;
    gameplay.m_TimeDilationLastSender = nullptr;
    const NonRTTIAny text(String(c.text), Name32("String"));
    if (c.withObject)
    {
      ObjectAnyEventArgs args(enemy.get(), enemy.get(), text, 0u);
      gameplay.onEventTimeDilation(&args);
    }
    else
    {
      AnyEventArgs args(enemy.get(), text);
      gameplay.onEventTimeDilation(&args);
    }
    EXPECT_FLOAT_EQ(clock->getSpeedMultiplier(), c.speed) << c.what;
    // Only the row that applies comes in here; the others have nothing to end.
    if (c.speed < 1.0f)
    {
      EXPECT_FLOAT_EQ(gameplay.m_TimeDilationRemaining, 3.0f) << c.what;
      // The named event on the object ends it at once.
      enemy->fireEvent(ending, nullptr);
      // No frame is stepped between the event and these checks, so the speed and the remaining
      // time must be set back by the event itself and not by the next update.
      EXPECT_FLOAT_EQ(clock->getSpeedMultiplier(), 1.0f) << c.what;
      EXPECT_FLOAT_EQ(gameplay.m_TimeDilationRemaining, 0.0f) << c.what;
    }
  }
}

TEST_F(ScriptedEventRuleWorldObjects, ScriptedEventRuleCameraDilationNeedsTheCameraNode)
{
  AnyEventArgs args(enemy.get(), NonRTTIAny(glm::vec3(0.4f, 2.0f, 0.0f), Name32("Vector3")));
  gameplay.onEventCameraTimeDilation(&args);
  EXPECT_FLOAT_EQ(clock->getSpeedMultiplier(), 1.0f) << "no camera node";
  // The node is not added to the level, so this Ptr alone keeps it alive while the camera's
  // controller points to it.
  Ptr<GameObject> node(new GameObject(Name32("camera_node")));
  gameCamera->findComponent<InfluenceNodeControllerComponent>()->m_CameraInfluenceNode = node.get();
  gameplay.onEventCameraTimeDilation(&args);
  EXPECT_FLOAT_EQ(clock->getSpeedMultiplier(), 0.4f);
  EXPECT_TRUE(gameplay.m_TimeDilationFollowsCamera);
  // A frame of 0.1 s at speed 0.4 uses up only 0.04 of the 2 s asked for. When the speed goes back
  // to 1 after the next frame, it is because the camera has left the node and not because the time
  // ran out.
  frames(1, 0.1f);
  EXPECT_FLOAT_EQ(clock->getSpeedMultiplier(), 0.4f);
  // The camera leaves the node: the dilation ends with the next frame.
  gameCamera->findComponent<InfluenceNodeControllerComponent>()->m_CameraInfluenceNode = nullptr;
  frames(1, 0.1f);
  EXPECT_FLOAT_EQ(clock->getSpeedMultiplier(), 1.0f);
  EXPECT_FALSE(gameplay.m_TimeDilationFollowsCamera);
}

// --- sound, camera and physics ---

TEST_F(ScriptedEventRuleWorldObjects, ScriptedEventRuleMuteReachesOwnedAndCreatedSoundsOnly)
{
  // An object's sound is muted if the object is owned by the manager or has a creator; either is
  // enough. The third source has neither and must stay audible.
  struct Source
  {
    const char* name;
    bool owned;
    bool created;
    bool muted;
  } sources[] = {{"sound_owned", true, false, true}, {"sound_spawned", false, true, true}, {"sound_foreign", false, false, false}};
  std::vector<SoundComponent*> sounds;
  for (const Source& source : sources)
  {
    Ptr<GameObject> object(new GameObject(Name32(source.name)));
    sounds.push_back(give(*object, new SoundComponent()));
    // Set explicitly in both directions, as the value false is what makes the last two sources
    // differ from an object left as it is by default.
    object->setOwnedByManager(source.owned);
    if (source.created)
      object->setCreator(enemy.get());
    level->addObject(object);
  }
  fire(&HardCodedGameplay::onEventMuteSounds, EventArgs(player.get(), Name32::Blank, 0u));
  for (size_t i = 0u; i < sounds.size(); ++i)
    EXPECT_EQ(sounds[i]->isSoundMuted(), sources[i].muted) << sources[i].name;
}

TEST_F(ScriptedEventRuleWorldObjects, ScriptedEventRuleMuteStopsAtTheEnginesArray)
{
  // The level's own sounds come first in the engine's array.
  const size_t before = level->getGameObjectManager().getComponentArray(Name32("Sound")).size();
  // These objects get neither an ownership setting nor a creator. The test relies on an object
  // added to the level counting as owned by default, otherwise none of them would be muted.
  std::vector<SoundComponent*> sounds;
  for (int i = 0; i < 6150; ++i)
  {
    Ptr<GameObject> object(new GameObject(Name32(("crowd_" + std::to_string(i)).c_str())));
    sounds.push_back(give(*object, new SoundComponent()));
    level->addObject(object);
  }
  fire(&HardCodedGameplay::onEventMuteSounds, EventArgs(player.get(), Name32::Blank, 0u));
  size_t muted = 0u;
  for (const SoundComponent* sound : sounds)
    muted += sound->isSoundMuted() ? 1u : 0u;
  // The event handles at most 6144 sounds, and those already in the level use up part of that.
  // With none before, 6144 of the 6150 are muted and the last six are not; each earlier sound
  // moves the limit forward by one.
  EXPECT_EQ(muted, 6144u - before);
  EXPECT_FALSE(sounds.back()->isSoundMuted());
}

TEST_F(ScriptedEventRuleWorldObjects, ScriptedEventRuleCameraTracksTheTargetsBone)
{
  CameraControllerComponent* camera = thirdPersonCamera->findComponent<CameraControllerComponent>();
  ActorControllerComponent* actor = player->findComponent<ActorControllerComponent>();
  Ptr<GameObject> other(new GameObject(Name32("other_enemy")));
  level->addObject(other);
  // The closest target is taken before the potential one. With neither, the camera keeps its blank
  // reference and its flag stays off, although the event names a bone.
  struct Case
  {
    const char* what;
    GameObject* lookAt;
    GameObject* closest;
    GameObject* potential;
    Name32 tracked;
  } cases[] = {
      {"nothing targeted: no change", nullptr, nullptr, nullptr, Name32::Blank},
      {"the potential target", nullptr, nullptr, other.get(), Name32("other_enemy")},
      {"the closest before the potential", nullptr, enemy.get(), other.get(), Name32("enemy")},
  };
  for (const Case& c : cases)
  {
    // Reference and flags are emptied for each row, so a name or flag from the row before cannot
    // pass for the result of this one.
    camera->setReferenceObjectName(Name32::Blank);
    camera->setCameraControllerConfigFlags(0u);
    actor->setClosestTarget(c.closest);
    actor->setPotentialTarget(c.potential);
    // The value is the name of the bone to track, although nameArgs labels it as an object name.
    // The object comes from the player's targets, not from the arguments.
    fire(&HardCodedGameplay::onEventTrackTargetBone, *nameArgs(player.get(), Name32("spine_03")));
    EXPECT_EQ(camera->getReferenceObjectName(), c.tracked) << c.what;
    EXPECT_EQ(camera->getCameraControllerConfigFlags() & 0x40u, c.tracked.valid() ? 0x40u : 0u) << c.what;
    if (c.tracked.valid())
      EXPECT_EQ(camera->getTrackedBoneName(), Name32("spine_03")) << c.what;
  }
  actor->setClosestTarget(nullptr);
  actor->setPotentialTarget(nullptr);
}

TEST_F(ScriptedEventRuleWorldObjects, ScriptedEventRuleFinisherVictimsRagdollIsHeldAndGivenBack)
{
  // The description must outlive the state built from its address, so it is declared first and
  // destroyed last.
  TaskDesc desc{Name32("NextMain")};
  auto next = std::make_unique<Vantrel::NextMainGameState>(&desc);
  PhysicsSkeleton* skeleton = PhysicsSkeletonManager::getInstance()->create(Name32("ragdoll_enemy"));
  // A value other than zero and other than the 0.5 set later, so that holding, giving back and
  // leaving alone can each be told from the others.
  skeleton->setSuspendedValue(0.8f);
  // The component names the skeleton that was created above under the same name. By this name the
  // event gets from the victim's object to its ragdoll.
  give(*enemy, new PhysicsSimulationComponent())->m_PhysicsSkeletonName = Name32("ragdoll_enemy");
  const EventArgs args(player.get(), Name32::Blank, 0u);
  // The arguments name only the player. The victim is taken from the next main state, and while
  // that has no finisher target, the event must leave the skeleton alone.
  fire(&HardCodedGameplay::onEventSuspendTargetPhysicsValue, args);
  EXPECT_FLOAT_EQ(skeleton->getSuspendedValue(), 0.8f) << "no finisher target yet";
  next->setFinisherTarget(enemy->getComponent<CharacterStatsComponent>());
  ASSERT_EQ(next->getFinisherTarget(), enemy.get());
  fire(&HardCodedGameplay::onEventSuspendTargetPhysicsValue, args);
  EXPECT_FLOAT_EQ(skeleton->getSuspendedValue(), 0.0f);
  // Suspending remembers the 0.8 it replaces by 0, and restoring writes the remembered value back.
  // It is used up by that: the second restore below finds nothing to give back and keeps the 0.5.
  fire(&HardCodedGameplay::onEventRestoreTargetPhysicsValue, args);
  EXPECT_FLOAT_EQ(skeleton->getSuspendedValue(), 0.8f);
  // Given back once: a second restore leaves the value alone.
  skeleton->setSuspendedValue(0.5f);
  fire(&HardCodedGameplay::onEventRestoreTargetPhysicsValue, args);
  EXPECT_FLOAT_EQ(skeleton->getSuspendedValue(), 0.5f);
  PhysicsSkeletonManager::getInstance()->clear();
}
} // namespace scripted_event_rule_world_test
