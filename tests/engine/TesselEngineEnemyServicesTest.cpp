// What the enemy behaviours ask of the engine beyond the AI core: the frame counter, the
// debug geometry of a frame, spawn-point events and counts, the floor below a node, the
// state machine's current state, the path finder's agent queries and agent paths, and the
// rig entries, perception range and bone-to-bone sight the turret uses.

#include "TesselCoreAINavigation.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCombat.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreItem.h"
#include "TesselCoreDebugGeometry.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreLevel.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCorePerceptionComponent.h"
#include "TesselCorePhysics.h"
#include "TesselCoreRendererInterface.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreSpawnPointComponent.h"
#include "TesselCoreSpecialGameplayObjectsManager.h"
#include "TesselCoreStateMachine.h"
#include "TesselCoreTaskManager.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <functional>
#include <string>
#include <vector>
#include <glm/gtc/quaternion.hpp>
#include <glm/trigonometric.hpp>
#include <gtest/gtest.h>

using namespace Tessel::Core;
using Tessel::Foundation::Name32;

namespace
{
// The counter is static state of TaskManager, so it outlives a test. The reset at the start gives
// a known 0 to count from, and the one at the end leaves 0 for whatever runs next.
TEST(EngineEnemyServices, EveryRecordedFrameCounts)
{
  TaskManager::reset();
  EXPECT_EQ(TaskManager::getTotalFrameCounter(), 0u);
  // A frame without time still counts as a frame, though not for the rate.
  for (const float seconds : {0.016f, 0.0f, 0.02f})
    TaskManager::recordFrameTime(seconds);
  EXPECT_EQ(TaskManager::getTotalFrameCounter(), 3u);
  // Recording carries on from a value set from outside: 41 is set, one frame is recorded, and the
  // counter reads 42.
  TaskManager::setTotalFrameCounter(41u);
  TaskManager::recordFrameTime(0.016f);
  EXPECT_EQ(TaskManager::getTotalFrameCounter(), 42u);
  TaskManager::reset();
  EXPECT_EQ(TaskManager::getTotalFrameCounter(), 0u);
}

// Five draw calls go in and four primitives come out, in the order of the calls. The list belongs
// to a shared instance, so it is emptied before the first draw and again at the end.
TEST(EngineEnemyServices, DebugGeometryKeepsTheFramesPrimitivesInOrder)
{
  DebugGeometry& geometry = *DebugGeometry::getInstance();
  geometry.clear();
  geometry.drawArrow(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 10.0f), 20.0f, DebugGeometry::RED);
  geometry.drawSphere(glm::vec3(1.0f), 20.0f, DebugGeometry::WHITE, 12u);
  geometry.drawLine(glm::vec3(0.0f), glm::vec3(1.0f), DebugGeometry::GREEN, 1.0f);
  geometry.drawCone(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, -4.0f), 0.2f, 500.0f, DebugGeometry::BLUE);
  // A cone without a direction has nothing to show.
  geometry.drawCone(glm::vec3(0.0f), glm::vec3(0.0f), 0.2f, 500.0f, DebugGeometry::BLUE);
  const auto& primitives = geometry.getPrimitives();
  // The fifth call, the cone with a zero direction, is dropped. This has to be an ASSERT, since
  // the checks below index up to primitives[3].
  ASSERT_EQ(primitives.size(), 4u);
  EXPECT_EQ(primitives[0].kind, DebugGeometry::Kind::Arrow);
  // A primitive drawn without a second colour carries this marker, which tells it from one that
  // changes colour half way.
  EXPECT_EQ(primitives[0].secondColour, DebugGeometry::NO_SECOND_COLOUR);
  EXPECT_EQ(primitives[1].segments, 12u);
  EXPECT_FLOAT_EQ(primitives[1].size, 20.0f);
  EXPECT_EQ(primitives[2].colour, DebugGeometry::GREEN);
  // For a cone, "to" holds a unit direction and not an end point: (0, 0, -4) is stored as (0, 0,
  // -1). The reach of 500 stands apart in "length", so the size of the direction passed in has no
  // effect on it.
  EXPECT_EQ(primitives[3].to, glm::vec3(0.0f, 0.0f, -1.0f));
  EXPECT_FLOAT_EQ(primitives[3].length, 500.0f);
  geometry.clear();
  EXPECT_TRUE(geometry.getPrimitives().empty());
}

// The debug view of a frame turns each primitive into world-space lines of the renderer and
// lets the frame's primitives go.
TEST(EngineEnemyServices, TheDebugViewDrawsTheFramesPrimitivesAsLinesAndClearsThem)
{
  using Line = RendererInterface::DebugLine;
  // Declared outside the table because the sphere's two lambdas capture it by reference; it has to
  // live as long as the cases do.
  const glm::vec3 centre(1.0f, 1.0f, 1.0f);
  // One primitive for each case: "draw" records it, "lines" is the exact number of renderer lines
  // it must become, and "check" looks at where they run.
  struct Case
  {
    const char* name;
    std::function<void(DebugGeometry&)> draw;
    size_t lines;
    // May be empty when the number of lines says enough, as for the arrow without a shaft. The
    // loop tests for that first, since calling an empty std::function throws.
    std::function<void(const std::vector<Line>&)> check;
  } cases[] = {
      {"line", [](DebugGeometry& p_G) { p_G.drawLine(glm::vec3(0.0f), glm::vec3(2.0f), DebugGeometry::GREEN, 1.0f); }, 1u,
       [](const std::vector<Line>& p_Lines) {
         EXPECT_EQ(p_Lines[0].from, glm::vec3(0.0f));
         EXPECT_EQ(p_Lines[0].to, glm::vec3(2.0f));
         EXPECT_EQ(p_Lines[0].colour, DebugGeometry::GREEN);
       }},
      {"line in two colours",
       [](DebugGeometry& p_G) { p_G.drawLine(glm::vec3(0.0f), glm::vec3(2.0f), DebugGeometry::GREEN, 1.0f, DebugGeometry::RED); }, 2u,
       [](const std::vector<Line>& p_Lines) {
         EXPECT_EQ(p_Lines[0].colour, DebugGeometry::GREEN);
         // The two colours meet at the middle of the line: from 0 to 2 the first half ends at 1
         // and the second half starts there.
         EXPECT_EQ(p_Lines[0].to, glm::vec3(1.0f));
         EXPECT_EQ(p_Lines[1].from, glm::vec3(1.0f));
         EXPECT_EQ(p_Lines[1].to, glm::vec3(2.0f));
         EXPECT_EQ(p_Lines[1].colour, DebugGeometry::RED);
       }},
      {"arrow", [](DebugGeometry& p_G) { p_G.drawArrow(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 10.0f), 4.0f, DebugGeometry::RED); },
       5u,
       [](const std::vector<Line>& p_Lines) {
         EXPECT_EQ(p_Lines[0].to, glm::vec3(0.0f, 0.0f, 10.0f));
         for (size_t i = 1u; i < p_Lines.size(); ++i)
         {
           EXPECT_EQ(p_Lines[i].from, glm::vec3(0.0f, 0.0f, 10.0f)) << "the barbs leave the tip";
           // The head size of 4 sets both measures of a barb: it ends 4 behind the tip, at z = 10
           // - 4 = 6, and half of 4, so 2, away from the shaft.
           EXPECT_NEAR(p_Lines[i].to.z, 6.0f, 1e-4f);
           EXPECT_NEAR(glm::length(glm::vec2(p_Lines[i].to.x, p_Lines[i].to.y)), 2.0f, 1e-4f);
         }
       }},
      {"arrow without a shaft length",
       [](DebugGeometry& p_G) { p_G.drawArrow(glm::vec3(3.0f), glm::vec3(3.0f), 4.0f, DebugGeometry::RED); }, 1u, nullptr},
      {"sphere", [&centre](DebugGeometry& p_G) { p_G.drawSphere(centre, 20.0f, DebugGeometry::WHITE, 8u); }, 24u,
       [&centre](const std::vector<Line>& p_Lines) {
         // The sphere of 8 segments gives 24 lines, three for each segment. Both ends of a line
         // must lie on the surface, 20 from the centre; the middle of a line may cut inside it.
         for (const Line& line : p_Lines)
         {
           EXPECT_NEAR(glm::length(line.from - centre), 20.0f, 1e-3f);
           EXPECT_NEAR(glm::length(line.to - centre), 20.0f, 1e-3f);
         }
       }},
      {"cone",
       [](DebugGeometry& p_G) { p_G.drawCone(glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, -3.0f), std::atan(0.5f), 10.0f, DebugGeometry::BLUE); },
       20u,
       [](const std::vector<Line>& p_Lines) {
         for (const Line& line : p_Lines)
         {
           // The angle is measured from the axis to the side: at length 10 the rim has the radius
           // 10 * tan(atan(0.5)) = 5, at z = -10. The direction's own length of 3 plays no part.
           EXPECT_NEAR(line.to.z, -10.0f, 1e-4f) << "every line ends on the rim";
           EXPECT_NEAR(glm::length(glm::vec2(line.to.x, line.to.y)), 5.0f, 1e-4f);
           EXPECT_EQ(line.colour, DebugGeometry::BLUE);
         }
       }},
  };
  DebugGeometry& geometry = *DebugGeometry::getInstance();
  DebugRenderingUtil view;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Both the recorded primitives and the renderer's lines are shared state. Emptying the two
    // before the draw makes the count below that of this case alone.
    geometry.clear();
    RendererInterface::clearDebugLines();
    c.draw(geometry);
    view.updateAndRenderDebugGeometry();
    const std::vector<Line>& lines = RendererInterface::getDebugLines();
    // Stops the test on a wrong count, because the checks index into the lines without looking at
    // the size themselves.
    ASSERT_EQ(lines.size(), c.lines);
    if (c.check)
      c.check(lines);
    EXPECT_TRUE(geometry.getPrimitives().empty()) << "the frame's primitives go once drawn";
  }
  RendererInterface::clearDebugLines();
}

// Keeps the last spawn event heard and how many there were. The count tells a single event from a
// repeated one, which the two pointers alone could not.
struct SpawnLog
{
  // The cast is unchecked, so this handler may be connected only to events that carry
  // ObjectEventArgs, as EventObjectSpawned does.
  bool onEvent(EventArgs& p_Args)
  {
    auto& args = static_cast<ObjectEventArgs&>(p_Args);
    sender = args.getSender();
    spawned = args.getObject();
    ++count;
    return false;
  }
  Object* sender = nullptr;
  Object* spawned = nullptr;
  int count = 0;
};

// One spawn is followed through all that the point reports: the event, the count of living objects
// and the last name. Then the despawn has to take the count back.
TEST(EngineEnemyServices, SpawnPointTellsOfEverySpawnAndCountsWhatLives)
{
  // Spawned objects go into the main level, so one has to be set before the point is asked to
  // spawn.
  LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(Name32("spawn_level"))));
  Ptr<GameObject> owner(new GameObject(Name32("nest")));
  auto* point = new SpawnPointComponent();
  owner->addComponent(Ptr<GameObjectComponent>(point));
  point->setSpawnedObjectDescriptionName(Name32("mite"));
  SpawnLog log;
  // The handler keeps the address of the local log, so the point must not spawn any more once the
  // log is gone.
  point->connect(SpawnPointComponent::EventObjectSpawned, EventHandler::bind<&SpawnLog::onEvent>(&log));
  EXPECT_EQ(point->getLastSpawnedObjectName(), Name32::Blank);
  // A blank name asks for no name of its own; the object is then called after its description,
  // "mite", which the last spawned name shows below.
  GameObject* mite = point->spawnObject(nullptr, Name32(), 0u, glm::vec3(0.0f), glm::vec3(0.0f), Name32(), 0u);
  ASSERT_NE(mite, nullptr);
  EXPECT_EQ(log.count, 1);
  // The handler is connected to the component, yet the event names the game object that owns the
  // component as its sender.
  EXPECT_EQ(log.sender, owner.get());
  EXPECT_EQ(log.spawned, mite);
  EXPECT_EQ(point->getCurrentSpawnedObjectCount(), 1u);
  EXPECT_EQ(point->getLastSpawnedObjectName(), Name32("mite"));
  point->despawnAll(true);
  // The count drops within the call; no frame has to pass first. The mite pointer is not used past
  // this point.
  EXPECT_EQ(point->getCurrentSpawnedObjectCount(), 0u);
  // Leaves no main level behind for the next test.
  LevelManager::getInstance()->setMainLevel(Ptr<Level>());
}

// A spawn takes the name it is given and stands at the point moved by the offset in the point's
// frame, facing the direction across the ground, or the point's way for a vertical direction.
TEST(EngineEnemyServices, SpawnsAreNamedAndPlacedAsAsked)
{
  LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(Name32("spawn_level"))));
  Ptr<GameObject> owner(new GameObject(Name32("nest")));
  auto* point = new SpawnPointComponent();
  owner->addComponent(Ptr<GameObjectComponent>(point));
  point->setSpawnedObjectDescriptionName(Name32("mite"));
  owner->setWorldPosition(glm::vec3(100.0f, 0.0f, 0.0f));
  // The point faces +x.
  const glm::quat pointWay = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f));
  // A quarter turn about +y takes +z, the forward axis, to +x. The positions and facings in the
  // table below follow from this turn.
  owner->setWorldOrientation(pointWay);
  // A null name stands for a blank one in the call. Position and facing are what is expected in
  // world space, while the offset is in the point's frame.
  struct Case
  {
    const char* label;
    const char* name;
    glm::vec3 direction;
    glm::vec3 offset;
    const char* expectedName;
    glm::vec3 position;
    glm::vec3 facing;
  };
  // The offset turns with the point: 10 ahead, (0, 0, 10), becomes +10 in x and so 110; (2, 5, 0)
  // becomes (0, 5, -2) and so (100, 5, -2). In the turned case the spawn faces its own direction,
  // yet the offset still follows the point. A direction straight down and a zero direction both
  // fall back to the point's +x.
  const Case cases[] = {
      {"as the game spawns", nullptr, {0, -1, 0}, {0, 0, 0}, "mite", {100, 0, 0}, {1, 0, 0}},
      {"named, ahead of the point", "mite_leader", {0, -1, 0}, {0, 0, 10}, "mite_leader", {110, 0, 0}, {1, 0, 0}},
      {"turned", nullptr, {0, 0, -3}, {2, 5, 0}, "mite", {100, 5, -2}, {0, 0, -1}},
      {"no direction", nullptr, {0, 0, 0}, {0, 0, 0}, "mite", {100, 0, 0}, {1, 0, 0}},
  };
  for (const Case& c : cases)
  {
    GameObject* mite = point->spawnObject(nullptr, c.name != nullptr ? Name32(c.name) : Name32::Blank, 0u, c.direction,
                                          c.offset, Name32::Blank, 3u);
    ASSERT_NE(mite, nullptr) << c.label;
    EXPECT_EQ(mite->getName(), Name32(c.expectedName)) << c.label;
    // The lookup by name finds this mite because the one of the pass before was despawned; several
    // cases share the name "mite".
    EXPECT_EQ(LevelManager::getInstance()->getMainLevel()->getByName(Name32(c.expectedName)), mite) << c.label;
    EXPECT_LT(glm::length(mite->getWorldPosition() - c.position), 1e-3f) << c.label;
    // Both vectors have length 1, so their dot product is the cosine of the angle between them;
    // above 0.999 means less than about 2.6 degrees apart.
    EXPECT_GT(glm::dot(mite->getWorldOrientation() * glm::vec3(0.0f, 0.0f, 1.0f), c.facing), 0.999f) << c.label;
    // Ends the pass with no spawn alive, so that the next case starts from an empty point.
    point->despawnAll(true);
  }
  LevelManager::getInstance()->setMainLevel(Ptr<Level>());
}

// What the gear listener heard: whose combat values were worked out anew.
struct GearHeard : CombatGearComponent::Listener
{
  // Stores who was reported and not just that something was, so that a report for the wrong object
  // or a second report for the same one shows up in the comparison.
  void onCombatGearChanged(CombatGearComponent* p_Gear) override { changed.push_back(p_Gear->getGameObject()); }
  std::vector<GameObject*> changed;
};

// A character that a spawn point brings into the main level puts on what its description gives
// it to wear, as the level's own characters do: the weapon on its gear has the game work out its
// combat values (the damage its blows deal among them); one without a weapon has nothing worked
// out.
TEST(EngineEnemyServices, ASpawnedCharacterTakesItsWeaponsCombatValues)
{
  LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(Name32("spawn_level"))));
  // Item types stay in the shared manager after the test. The lookup keeps a repeated run in the
  // same process from adding the type twice.
  if (ItemTypeManager::getInstance()->getByName(Name32("spawn_claws")) == nullptr)
    ItemTypeManager::getInstance()->addItemType(Name32("spawn_claws"));
  rapidjson::Document descriptions;
  // The two descriptions differ, apart from the name, only in "gearSlots". Both have the gear
  // component, so a report can come from the weapon alone and not from the component being there.
  descriptions.Parse(R"({"objects": [{"name": "armed_mite", "components": ["Node", "CombatGear"], "gearSlots": ["spawn_claws"]},
      {"name": "bare_mite", "components": ["Node", "CombatGear"]}]})");
  ASSERT_TRUE(SpecialGameplayObjectsManager::load(descriptions));
  GearHeard heard;
  // The listener is a static pointer, and it is about to point at a local. The former one is kept
  // here and put back below, before the local goes out of scope.
  CombatGearComponent::Listener* previous = CombatGearComponent::ms_Listener;
  CombatGearComponent::ms_Listener = &heard;
  Ptr<GameObject> owner(new GameObject(Name32("nest")));
  auto* point = new SpawnPointComponent();
  owner->addComponent(Ptr<GameObjectComponent>(point));
  for (const char* description : {"armed_mite", "bare_mite"})
  {
    SCOPED_TRACE(description);
    // The point and the listener serve both passes, so the report for the armed mite has to go
    // before the bare one is spawned.
    heard.changed.clear();
    point->setSpawnedObjectDescriptionName(Name32(description));
    GameObject* mite = point->spawnObject(nullptr, Name32::Blank, 0u, glm::vec3(0.0f, -1.0f, 0.0f), glm::vec3(0.0f), Name32::Blank, 3u);
    ASSERT_NE(mite, nullptr);
    const bool armed = std::string(description) == "armed_mite";
    // No frame runs between the spawn and this check, so the report must come from within
    // spawnObject. The armed mite is expected exactly once, the bare one not at all.
    EXPECT_EQ(heard.changed, armed ? std::vector<GameObject*>{mite} : std::vector<GameObject*>{});
  }
  CombatGearComponent::ms_Listener = previous;
  point->despawnAll(true);
  SpecialGameplayObjectsManager::clear();
  LevelManager::getInstance()->setMainLevel(Ptr<Level>());
}

// A spawned object arrives whole: the children of its description (a character's body parts)
// stand and face where it does, not where it was made.
TEST(EngineEnemyServices, ASpawnArrivesWithItsChildren)
{
  LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(Name32("spawn_level"))));
  rapidjson::Document descriptions;
  // The claw hangs on the leg and not on the mite, so placing just the direct children of a spawn
  // would leave the claw behind and fail the test.
  descriptions.Parse(R"({"objects": [{"name": "mite", "components": ["Node"],
      "children": [{"name": "mite_leg", "components": ["Node"], "children": [{"name": "mite_claw", "components": ["Node"]}]}]}]})");
  ASSERT_TRUE(SpecialGameplayObjectsManager::load(descriptions));
  Ptr<GameObject> owner(new GameObject(Name32("nest")));
  auto* point = new SpawnPointComponent();
  owner->addComponent(Ptr<GameObjectComponent>(point));
  point->setSpawnedObjectDescriptionName(Name32("mite"));
  // The point is moved and turned away from the origin before the spawn; at the origin, children
  // left where they were made would pass unnoticed.
  owner->setWorldPosition(glm::vec3(100.0f, 0.0f, -40.0f));
  owner->setWorldOrientation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
  // The direction is vertical, so the spawn takes the point's facing, here +x.
  GameObject* mite = point->spawnObject(nullptr, Name32::Blank, 0u, glm::vec3(0.0f, -1.0f, 0.0f), glm::vec3(0.0f), Name32::Blank, 3u);
  ASSERT_NE(mite, nullptr);
  GameObject* leg = mite->getChildByName(Name32("mite_leg"));
  ASSERT_NE(leg, nullptr);
  GameObject* claw = leg->getChildByName(Name32("mite_claw"));
  ASSERT_NE(claw, nullptr);
  // The description gives the children no offset, so both must share the position and facing of
  // the mite itself.
  for (const GameObject* part : {leg, claw})
  {
    EXPECT_LT(glm::length(part->getWorldPosition() - glm::vec3(100.0f, 0.0f, -40.0f)), 1e-3f) << part->getName().getString().c_str();
    EXPECT_GT(glm::dot(part->getWorldOrientation() * glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(1.0f, 0.0f, 0.0f)), 0.999f)
        << part->getName().getString().c_str();
  }
  point->despawnAll(true);
  SpecialGameplayObjectsManager::clear();
  LevelManager::getInstance()->setMainLevel(Ptr<Level>());
}

// A spawned object enters through the sequence the call names, else the point's own; without
// either it plays nothing.
TEST(EngineEnemyServices, SpawnsPlayTheAskedSequenceElseThePointsOwn)
{
  LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(Name32("spawn_level"))));
  Ptr<GameObject> owner(new GameObject(Name32("nest")));
  auto* point = new SpawnPointComponent();
  owner->addComponent(Ptr<GameObjectComponent>(point));
  point->setSpawnedObjectDescriptionName(Name32("mite"));
  // A null sequence stands for a blank name, and a null in "played" means that nothing may be
  // played.
  struct Case
  {
    const char* label;
    const char* pointSequence;
    const char* askedSequence;
    const char* played;
  };
  const Case cases[] = {
      {"the asked sequence wins", "loot_drop", "mite_burrow", "mite_burrow"},
      {"the point's sequence", "loot_drop", nullptr, "loot_drop"},
      {"no sequence", nullptr, nullptr, nullptr},
  };
  for (const Case& c : cases)
  {
    // The list of played sequences is shared and grows with the spawns, so it is emptied for each
    // case before the size is checked.
    TimedActionSequenceManager::getInstance()->clear();
    // Set in every pass, to blank as well: the point is reused, and the last case would otherwise
    // still have "loot_drop" from the case before.
    point->setSpawnedObjectSequenceName(c.pointSequence != nullptr ? Name32(c.pointSequence) : Name32::Blank);
    GameObject* mite = point->spawnObject(nullptr, Name32::Blank, 0u, glm::vec3(0.0f, -1.0f, 0.0f), glm::vec3(0.0f),
                                          c.askedSequence != nullptr ? Name32(c.askedSequence) : Name32::Blank, 3u);
    ASSERT_NE(mite, nullptr) << c.label;
    const auto& played = TimedActionSequenceManager::getInstance()->getPlayed();
    if (c.played == nullptr)
      EXPECT_TRUE(played.empty()) << c.label;
    else
    {
      // Exactly one: an asked sequence takes the place of the point's own and is not played on top
      // of it.
      ASSERT_EQ(played.size(), 1u) << c.label;
      EXPECT_EQ(played[0].name, Name32(c.played)) << c.label;
      // The sequence runs on the spawned object, not on the owner of the point.
      EXPECT_EQ(played[0].object, mite) << c.label;
    }
    point->despawnAll(true);
  }
  TimedActionSequenceManager::getInstance()->clear();
  LevelManager::getInstance()->setMainLevel(Ptr<Level>());
}

// Asked twice, first without and then with a plane below. The scene is shared, so it is emptied
// first; a floor left by another test would change the first answer.
TEST(EngineEnemyServices, NodeFindsTheFloorBelowIt)
{
  PhysicsScene::getInstance()->clear();
  Ptr<GameObject> object(new GameObject(Name32("hover")));
  auto* node = new NodeComponent();
  object->addComponent(Ptr<GameObjectComponent>(node));
  object->setWorldPosition(glm::vec3(5.0f, 300.0f, 7.0f));
  // No floor: the node's own position.
  EXPECT_EQ(node->getWorldPositionOnFloor(), glm::vec3(5.0f, 300.0f, 7.0f));
  // A plane facing up at height 20. The node at y = 300 is brought down to y = 20 and keeps its x
  // and z.
  PhysicsScene::getInstance()->addPlane(glm::vec3(0.0f, 1.0f, 0.0f), 20.0f, Name32("stone"));
  EXPECT_EQ(node->getWorldPositionOnFloor(), glm::vec3(5.0f, 20.0f, 7.0f));
  PhysicsScene::getInstance()->clear();
}

TEST(EngineEnemyServices, StateMachineCountsRealChanges)
{
  StateMachineComponent machine;
  StateMachineInstance* instance = machine.getFSMInstance();
  EXPECT_EQ(instance->getCurrentStateName(), Name32::Blank);
  // Going from blank to "offline" is the first change, "offline" again is none, and "online" is
  // the second: three calls, two changes.
  for (const char* state : {"offline", "offline", "online"})
    instance->setCurrentStateName(Name32(state));
  EXPECT_EQ(instance->getCurrentStateName(), Name32("online"));
  EXPECT_EQ(instance->getStateChangeCount(), 2u);
}

// Agent queries on a small mesh of discs, first with no mesh at all. The finder is shared, so it
// is cleared at both ends.
TEST(EngineEnemyServices, PathFinderAgentQueries)
{
  PathFinder& finder = *PathFinder::getInstance();
  finder.clear();
  Ptr<GameObject> agent(new GameObject(Name32("walker")));
  // An odd value that none of the queries would give, so that a result written on failure can be
  // seen.
  glm::vec3 point(7.0f);
  // Without a mesh nothing is found and nothing is written.
  EXPECT_FALSE(finder.findNearestNavigablePosition(agent.get(), glm::vec3(1.0f), point, -1, 55, 55));
  EXPECT_FALSE(finder.findNearestReachablePoint(agent.get(), glm::vec3(1.0f), point, 450, 55, 55));
  EXPECT_EQ(point, glm::vec3(7.0f));

  // Discs of radius 100: two at x = 0 and x = 300, joined by the link below although a gap of 100
  // lies between their rims, and a third at z = 1000 with no link to either.
  const uint32_t a = finder.addNode(glm::vec3(0.0f), 100.0f);
  const uint32_t b = finder.addNode(glm::vec3(300.0f, 0.0f, 0.0f), 100.0f);
  finder.addNode(glm::vec3(0.0f, 0.0f, 1000.0f), 100.0f);
  finder.link(a, b);
  // A goal on a linked disc is returned as it is. One at x = 500 is drawn back to the rim of the
  // second disc, 300 + 100 = 400. The island exists but no link leads there, so the answer is
  // false and the 7s stay.
  const struct
  {
    const char* name;
    glm::vec3 goal;
    bool reachable;
    glm::vec3 point;
  } cases[] = {
      {"on a linked disc", glm::vec3(320.0f, 0.0f, 0.0f), true, glm::vec3(320.0f, 0.0f, 0.0f)},
      {"beside a linked disc", glm::vec3(500.0f, 0.0f, 0.0f), true, glm::vec3(400.0f, 0.0f, 0.0f)},
      {"on an island", glm::vec3(0.0f, 0.0f, 1000.0f), false, glm::vec3(7.0f)},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Reachability is asked from where the agent stands, here on the first disc.
    agent->setWorldPosition(glm::vec3(10.0f, 0.0f, 0.0f));
    point = glm::vec3(7.0f);
    EXPECT_EQ(finder.findNearestReachablePoint(agent.get(), c.goal, point, 450, 55, 55), c.reachable);
    EXPECT_EQ(point, c.point);
  }
  EXPECT_TRUE(finder.isAgentOnNavmesh(agent.get()));
  // This point is about 522 away from the centre of each of the three discs, far outside their
  // radius of 100.
  EXPECT_FALSE(finder.isPointOnNavmesh(agent.get(), glm::vec3(150.0f, 0.0f, 500.0f)));
  // This overload takes no agent and returns the point instead of writing it: from x = -150 the
  // nearest place on the first disc is its rim at x = -100.
  EXPECT_EQ(finder.findNearestNavigablePosition(glm::vec3(-150.0f, 0.0f, 0.0f), 0u, 30.0f),
            glm::vec3(-100.0f, 0.0f, 0.0f));
  finder.placeAgent(agent.get(), glm::vec3(3.0f), -1.0f);
  EXPECT_EQ(finder.getLastPlacedAgent(), agent.get());
  EXPECT_EQ(finder.getLastAgentPlacement(), glm::vec3(3.0f));
  finder.clear();
}

// Follows one path from request to release: queued, answered, walked, given new goals, and set
// beside one that cannot be found.
TEST(EngineEnemyServices, AgentPathsWalkTheirPointsAndCanBeRetargeted)
{
  PathFinder& finder = *PathFinder::getInstance();
  finder.clear();
  const uint32_t a = finder.addNode(glm::vec3(0.0f), 300.0f);
  const uint32_t b = finder.addNode(glm::vec3(500.0f, 0.0f, 0.0f), 300.0f);
  finder.link(a, b);
  // No link leads to this disc, so it serves as the goal that a search cannot reach.
  finder.addNode(glm::vec3(3000.0f, 0.0f, 0.0f), 100.0f);
  Ptr<GameObject> agent(new GameObject(Name32("walker")));
  // The call just queues the search; processRequests answers it. The finder owns the path, and it
  // is given back with releasePath.
  PathFinderPath* path = finder.createPath(agent.get(), glm::vec3(600.0f, 0.0f, 0.0f), nullptr, false);
  ASSERT_NE(path, nullptr);
  EXPECT_FALSE(path->isValid()) << "answered by the next frame";
  EXPECT_EQ(path->getStatus(), 0u);
  finder.processRequests();
  ASSERT_TRUE(path->isValid());
  // 300 units a second for a second: past the first point toward the goal.
  path->advance(300.0f, 1.0f, 0u, 0.0f);
  // Advancing moves the agent itself: 300 a second for 1 second takes it from x = 0 to x = 300.
  EXPECT_NEAR(agent->getWorldPosition().x, 300.0f, 1e-3f);
  path->advance(300.0f, 2.0f, 0u, 0.0f);
  // Two seconds would carry it 600 further, but just 300 are left, so it stops at the goal instead
  // of running past it.
  EXPECT_NEAR(agent->getWorldPosition().x, 600.0f, 1e-3f);
  EXPECT_TRUE(path->isComplete());
  // A new goal is searched at once; one that no link reaches keeps the points.
  path->_setTargetPosition(glm::vec3(0.0f), false);
  EXPECT_FALSE(path->isComplete());
  EXPECT_EQ(path->getTargetPosition(), glm::vec3(0.0f));
  path->_setTargetPosition(glm::vec3(3000.0f, 0.0f, 0.0f), false);
  // The failed search leaves the former goal in place, so the path can still be walked to the
  // origin.
  EXPECT_EQ(path->getTargetPosition(), glm::vec3(0.0f));
  // Both calls count, the refused one too.
  EXPECT_EQ(path->m_TargetPositionUpdates, 2u);
  // A search that fails leaves a status word.
  PathFinderPath* lost = finder.createPath(agent.get(), glm::vec3(3000.0f, 0.0f, 0.0f), nullptr, false);
  finder.processRequests();
  EXPECT_FALSE(lost->isValid());
  // A path still waiting has status 0 and is not valid either, so the status is what tells a
  // failed search from one not yet answered.
  EXPECT_NE(lost->getStatus(), 0u);
  // The failed path counts as owned as well and has to be released like the other.
  EXPECT_EQ(finder.getOwnedPathCount(), 2u);
  finder.releasePath(path);
  finder.releasePath(lost);
  // A second release of the same path has no effect: the count below is 0.
  finder.releasePath(lost);
  EXPECT_EQ(finder.getOwnedPathCount(), 0u);
  finder.clear();
}

// Three small services in turn: finding rig entries by ID or index, the ranges a new perception
// component starts with, and the two points between which sight is tested.
TEST(EngineEnemyServices, RigEntriesPerceptionAndBoneSight)
{
  SkeletalAnimationComponent animation;
  EXPECT_EQ(animation.findPostEntry(Name32("seeking")), nullptr);
  SkeletalAnimationPostEntry* seeking = animation.addPostEntry();
  seeking->setEntryID(Name32("seeking"));
  animation.addPostEntry()->setEntryID(Name32("enemy_tracking"));
  // The pointer was taken before the second entry was added. Callers may hold on to an entry while
  // more are added.
  EXPECT_EQ(animation.findPostEntry(Name32("seeking")), seeking) << "entries keep their place";
  // An index past the last entry gives null, here with no entries at all.
  EXPECT_EQ(animation.getLookAtEntry(0u), nullptr);
  animation.addLookAtEntry()->m_Mode = 3u;
  EXPECT_EQ(animation.getLookAtEntry(0u)->m_Mode, 3u);

  PerceptionComponent perception;
  EXPECT_EQ(perception.getVisualPerceptionRadius(), 2000.0f);
  EXPECT_EQ(perception.getVisualPerceptionDirRange().valueDegrees(), 60.0f);

  // Sight from bone to bone: the line runs between the bones' world positions; a bone a
  // skeleton lacks stands for its object's position.
  Ptr<GameObject> turret(new GameObject(Name32("turret")));
  Ptr<GameObject> target(new GameObject(Name32("target")));
  target->setWorldPosition(glm::vec3(0.0f, 0.0f, -500.0f));
  auto* model = new ModelComponent();
  turret->addComponent(Ptr<GameObjectComponent>(model));
  model->getSkeleton()->addBone(Name32("RigRootExtension"), glm::vec3(0.0f, 100.0f, 0.0f));
  glm::vec3 from(0.0f);
  glm::vec3 to(0.0f);
  // Stands in for the real sight test: it notes the two ends of the line, names the target as what
  // was hit and reports no clear view. It captures locals by reference, so the static hook must be
  // emptied before the test ends.
  GameObject::ms_LineOfSightTest = [&](const glm::vec3& p_From, const glm::vec3& p_To, GameObject** p_Hit) {
    from = p_From;
    to = p_To;
    *p_Hit = target.get();
    return false;
  };
  GameObject* blocker = nullptr;
  EXPECT_FALSE(turret->canSee(target.get(), Name32("RigRootExtension"), Name32("head"), &blocker));
  // The turret stands at the origin, so the bone's world position equals its offset, 100 up. The
  // target has no model and thus no "head", so the line ends at its own position.
  EXPECT_EQ(from, glm::vec3(0.0f, 100.0f, 0.0f));
  EXPECT_EQ(to, glm::vec3(0.0f, 0.0f, -500.0f));
  EXPECT_EQ(blocker, target.get());
  GameObject::ms_LineOfSightTest = nullptr;
  // With no test installed, sight is clear, and the blocker left by the call before is overwritten
  // with null.
  EXPECT_TRUE(turret->canSee(target.get(), glm::vec3(0.0f, 30.0f, 0.0f), glm::vec3(0.0f), &blocker));
  EXPECT_EQ(blocker, nullptr);
}

namespace
{
// A turret's model and animation, with its rig bone 130 units up: the bone its entries turn.
SkeletalAnimationComponent* addTurretRig(GameObject& p_Turret)
{
  p_Turret.addComponent(Ptr<GameObjectComponent>(new ModelComponent()));
  auto* animation = new SkeletalAnimationComponent();
  p_Turret.addComponent(Ptr<GameObjectComponent>(animation));
  // The bone is added to the skeleton that the animation component gives out, the same one the
  // tests read the turned bone from.
  animation->getSkeleton().addBone(Name32("RigRootExtension"), glm::vec3(0.0f, 130.0f, 0.0f));
  return animation;
}
} // namespace

// A rig's entries on one bone turn it together, each frame from its animated pose again: a
// sweep of 30 degrees and a tracking turn of 20 about the vertical leave the rig of a turret
// that faces 90 degrees round facing 140, frame after frame, and the rig follows the sweep back.
TEST(EngineEnemyServices, RigEntriesOnOneBoneTurnItTogether)
{
  const glm::vec3 up(0.0f, 1.0f, 0.0f);
  Ptr<GameObject> turret(new GameObject(Name32("turret")));
  turret->setWorldOrientation(glm::angleAxis(glm::radians(90.0f), up));
  SkeletalAnimationComponent* animation = addTurretRig(*turret);
  Skeleton& skeleton = animation->getSkeleton();
  const uint16_t rig = skeleton.getBoneIndex(Name32("RigRootExtension"));
  // Two entries with different IDs but the same bone name, so that both turns land on one bone.
  SkeletalAnimationPostEntry* seeking = animation->addPostEntry();
  seeking->setEntryID(Name32("seeking"));
  seeking->setBoneName(Name32("RigRootExtension"));
  SkeletalAnimationPostEntry* tracking = animation->addPostEntry();
  tracking->setEntryID(Name32("enemy_tracking"));
  tracking->setBoneName(Name32("RigRootExtension"));
  seeking->m_Rotation = glm::angleAxis(glm::radians(30.0f), up);
  tracking->m_Rotation = glm::angleAxis(glm::radians(20.0f), up);
  // Gives the heading of the bone's +z axis: 0 along +z and 90 along +x, growing with a turn about
  // +y. It uses EXPECT because a gtest ASSERT cannot stand in a function that returns a value.
  const auto yawOfRig = [&] {
    glm::quat turn(1.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(skeleton.getBoneWorldOrientation(rig, turn));
    const glm::vec3 forward = turn * glm::vec3(0.0f, 0.0f, 1.0f);
    return glm::degrees(std::atan2(forward.x, forward.z));
  };
  // One frame would not show a turn that piles up. If the entries worked on the pose of the frame
  // before, the second frame would read 140 + 50 = 190.
  for (int frame = 0; frame < 3; ++frame)
  {
    animation->update(1.0f / 60.0f);
    EXPECT_NEAR(yawOfRig(), 140.0f, 1e-3f) << "frame " << frame;
  }
  seeking->m_Rotation = glm::angleAxis(glm::radians(-10.0f), up);
  animation->update(1.0f / 60.0f);
  // The tracking turn is untouched, so the sum is 90 - 10 + 20 = 100.
  EXPECT_NEAR(yawOfRig(), 100.0f, 1e-3f);
}

// A tracking look-at entry turns its rig toward its target in the main level at its speed, no
// further than its limits, and the turn it reached holds in its post entry. The rig aims along
// -z, with the target a quarter turn round (+x) at the rig's height, or at a bone of the target
// as high above the rig as the target is away.
TEST(EngineEnemyServices, ALookAtEntryTurnsItsRigTowardItsTarget)
{
  // The limit and the two expected angles are in degrees, and the frames last 1/60 of a second.
  struct Case
  {
    const char* name;
    bool tracks;
    float yawLimit;
    bool highBone;
    int frames;
    float yaw;
    float pitch;
  };
  // At 90 degrees a second a frame turns 1.5 degrees: 30 frames give 45, and 120 would give 180
  // but stop at the target's 90, or at the limit of 30. The high bone is at y = 130 + 500 = 630,
  // so it is 500 above the rig and 500 away: a pitch of 45.
  const Case cases[] = {
      {"half way at its speed", true, 180.0f, false, 30, 45.0f, 0.0f},
      {"on its target, held", true, 180.0f, false, 120, 90.0f, 0.0f},
      {"at its limit", true, 30.0f, false, 120, 30.0f, 0.0f},
      {"switched off", false, 180.0f, false, 120, 0.0f, 0.0f},
      {"at the target's bone", true, 180.0f, true, 120, 90.0f, 45.0f},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // The entry looks its target up by name in the main level, so each case gets a new level, and
    // both objects are added to it before the first update.
    LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(Name32("turret_range"))));
    Level* level = LevelManager::getInstance()->getMainLevel();
    Ptr<GameObject> turret(new GameObject(Name32("turret")));
    SkeletalAnimationComponent* animation = addTurretRig(*turret);
    Skeleton& skeleton = animation->getSkeleton();
    const uint16_t rig = skeleton.getBoneIndex(Name32("RigRootExtension"));
    level->addObject(turret);
    Ptr<GameObject> target(new GameObject(Name32("walker")));
    // At the rig's own height of 130, so that aiming at the target itself needs no pitch.
    target->setWorldPosition(glm::vec3(500.0f, 130.0f, 0.0f));
    auto* body = new ModelComponent();
    target->addComponent(Ptr<GameObjectComponent>(body));
    body->getSkeleton()->addBone(Name32("head"), glm::vec3(0.0f, 500.0f, 0.0f));
    level->addObject(target);

    // The post entry and the look-at entry below share their ID and bone name: the look-at entry
    // works out the turn, and the post entry holds it on the bone.
    SkeletalAnimationPostEntry* tracking = animation->addPostEntry();
    tracking->setEntryID(Name32("enemy_tracking"));
    tracking->setBoneName(Name32("RigRootExtension"));
    SkeletalAnimationPostEntryLookAt* look = animation->addLookAtEntry();
    look->setEntryID(Name32("enemy_tracking"));
    look->setBoneName(Name32("RigRootExtension"));
    look->setTargetName(Name32("walker"));
    // The target has no bone of the second name, so the entry aims at the target's own position
    // instead.
    look->setTargetBoneName(c.highBone ? Name32("head") : Name32("no_such_bone"));
    look->m_Speed = 90.0f;
    look->m_AngleLimits[0] = c.yawLimit;
    // The second limit is for pitch. At 90 it lies well above the 45 that the table needs, so just
    // the yaw limit comes into play.
    look->m_AngleLimits[1] = 90.0f;
    look->m_Switches[0] = c.tracks;
    for (int frame = 0; frame < c.frames; ++frame)
      animation->update(1.0f / 60.0f);
    glm::quat turn(1.0f, 0.0f, 0.0f, 0.0f);
    ASSERT_TRUE(skeleton.getBoneWorldOrientation(rig, turn));
    const glm::vec3 aim = turn * glm::vec3(0.0f, 0.0f, -1.0f);
    // The rig aims along -z, hence the negated z: 0 is straight ahead and 90 is toward +x. The
    // sign runs against a turn about +y, unlike the heading in the test above.
    EXPECT_NEAR(glm::degrees(std::atan2(aim.x, -aim.z)), c.yaw, 0.05f);
    EXPECT_NEAR(glm::degrees(std::asin(aim.y)), c.pitch, 0.05f);
    // The turn stays where the entry left it once it no longer tracks.
    look->m_Switches[0] = false;
    animation->update(1.0f / 60.0f);
    glm::quat held(1.0f, 0.0f, 0.0f, 0.0f);
    ASSERT_TRUE(skeleton.getBoneWorldOrientation(rig, held));
    // A quaternion and its negative describe the same rotation, so the absolute value is compared;
    // 1 means that the bone has not moved.
    EXPECT_NEAR(std::fabs(glm::dot(held, turn)), 1.0f, 1e-5f);
    level->removeObject(turret.get());
    level->removeObject(target.get());
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
  }
}
} // namespace
