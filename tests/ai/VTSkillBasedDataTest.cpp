// The skill-based per-actor data: its properties, its description and copy, the route
// setters and the target upkeep.

#include "VTAITestFixture.h"

#include "TesselCoreSerializer.h"

#include <cstring>

namespace
{
using namespace VTAITest;
using Vantrel::SkillBasedAIBehaviorData;
using Vantrel::SkillBasedAIBehaviorDataDesc;

// Data classes reporting the type bits of the game's enemy, drone, boss and plain data.
class TypedData : public SkillBasedAIBehaviorData
{
public:
  explicit TypedData(uint32_t p_TypeID) : m_TypeID(p_TypeID) {}
  // copyFrom is tested against this value, so one class can stand in for sources of several types.
  uint32_t getTypeID() const override { return m_TypeID; }

private:
  uint32_t m_TypeID;
};

TEST(VTSkillBasedData, NewDataListsItsPropertiesWithStartValues)
{
  SkillBasedAIBehaviorData data;
  PropertyList list;
  data.addPropertiesToList(list);
  // The keys are compared by position, so a property that is inserted, removed or moved fails the
  // test, not only a renamed one.
  const uint32_t kKeys[] = {0xA2134F6Au, 0x3B6BA6CDu, 0x13BCE86Du, 0xC662E72Du, 0xBAE57CAEu, 0xAB79AFF8u, 0xC049E01Du,
                            0x7EFDD516u, 0xBD453F52u, 0x337CA34Fu, 0xA4E98CA3u, 0xC5B5247Fu, 0x6A2C1054u, 0xBF0E7348u,
                            0x460718F5u, 0x692EAFA1u, 0xACD82C61u, 0xC443D2F3u, 0x09489B59u, 0x0C3570F3u, 0xB22DF1A4u,
                            0xB913FC19u, 0x8C88B4C8u, 0x5A4A5CC2u, 0x518241CDu, 0xF8BF8CEEu, 0x98216C41u, 0x6BBEF7E7u};
  // This has to be an ASSERT: the loop runs over the list's size, and a longer list would read
  // past the end of kKeys.
  ASSERT_EQ(list.size(), std::size(kKeys));
  for (size_t i = 0; i < list.size(); ++i)
    EXPECT_EQ(list[i].property->getName().getHash(), kKeys[i]) << i;
  EXPECT_EQ(data.getTypeName(), Name32(0x1D0BA3A6u));
  // A full mask is written as its bit names joined by bars. The first 15 characters are two names
  // of seven and one bar, the last 7 are the name of the highest bit.
  const Tessel::Foundation::String allSkills = data.getPropertyValue(Name32(0xA2134F6Au));
  EXPECT_EQ(allSkills.substr(0, 15), "Skill00|Skill01");
  EXPECT_EQ(allSkills.substr(allSkills.size() - 7), "Skill31");
  EXPECT_EQ(data.getPropertyValue(Name32(0x3B6BA6CDu)), allSkills);
  EXPECT_TRUE(data.getHasUsableSkill());
  EXPECT_EQ(data.getShieldCurrentDurability(), 100.0f);
  // -1 stands for no target, so it must not be taken for a real distance.
  EXPECT_EQ(data.getDistanceToTarget(), -1.0f);
  EXPECT_FALSE(data.getCurrentEnemy().valid());
}

TEST(VTSkillBasedData, ShieldAndStaggerSettersKeepTheirCompanionValues)
{
  SkillBasedAIBehaviorData data;
  // The maximum follows the current durability upwards only: 150 lifts it to 150, and the later 50
  // lowers the current value and leaves the maximum alone.
  data.setShieldCurrentDurability(150.0f);
  EXPECT_EQ(data.shieldDurabilityMax, 150.0f);
  data.setShieldCurrentDurability(50.0f);
  EXPECT_EQ(data.shieldDurabilityMax, 150.0f);
  EXPECT_EQ(data.getShieldCurrentDurability(), 50.0f);

  // The field is written directly to move the current probability away from its base. Setting the
  // base through its property then overwrites the current value with 0.25.
  data.DefensiveSkillProbabilityCurrent = 0.8f;
  data.setPropertyValue(Name32(0x8C88B4C8u), "0.25");
  EXPECT_EQ(data.getDefensiveSkillProbabilityCurrent(), 0.25f);
  // A current value of 0.9 must not reach the description: saving takes the base, still 0.25.
  data.DefensiveSkillProbabilityCurrent = 0.9f;
  SkillBasedAIBehaviorDataDesc desc;
  data.saveToDescription(desc);
  EXPECT_EQ(desc.DefensiveSkillProbabilityBase, 0.25f);
}

TEST(VTSkillBasedData, DescriptionIsStoredInFieldOrderAndReadsBack)
{
  // Each field gets the number of its word in the stored stream, with 0.16 and 0.17 for words 16
  // and 17. A misplaced field thus shows where it came from.
  SkillBasedAIBehaviorDataDesc desc;
  desc.setTypeName(Name32(0x1D0BA3A6u));
  desc.AllowedSkills = 1u;
  desc.AllowedDefensiveSkills = 2u;
  desc.ActionMask = 3u;
  desc.MoveSpeedModifier = 4.0f;
  desc.ActorDieActionSequenceName = Name32(5u);
  desc.AttackSpeedModifier = 6.0f;
  desc.CurrentOverrideEnemy = Name32(7u);
  desc.Group = 8u;
  desc.ShieldCoveredHitZones = 9u;
  desc.ShieldBlockingDirection = 10u;
  desc.ShieldFullCoverDirection = 11u;
  desc.ShieldAngleRange = glm::vec2(12.0f, 13.0f);
  desc.ShieldBoneName = Name32(14u);
  desc.ShieldYawOffset = 15.0f;
  desc.DefensiveSkillProbabilityBase = 0.16f;
  desc.EvadeCurrentProbability = 0.17f;
  desc.StrikeIntervalModifier = glm::vec2(18.0f, 19.0f);
  MemoryWriteSerializer writer;
  desc.serialize(writer);

  // Every field is four bytes: type name, then the seventeen fields (two for each pair).
  const auto& bytes = writer.getData();
  // One word for the type name, fifteen for the single fields and four for the two pairs make 20
  // words, or 80 bytes.
  ASSERT_EQ(bytes.size(), 4u * 20u);
  // Builds the word from its highest byte down, so the stream is read as little-endian on any
  // host: the bytes 01 00 00 00 give 1.
  auto word = [&](size_t p_Index) {
    uint32_t value = 0u;
    for (int b = 3; b >= 0; --b)
      value = (value << 8u) | bytes[p_Index * 4u + static_cast<size_t>(b)];
    return value;
  };
  // Copies the bits of the word into a float. A pointer cast would break the language's aliasing
  // rules.
  auto real = [&](size_t p_Index) {
    const uint32_t bits = word(p_Index);
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
  };
  const uint32_t kWords[] = {0x1D0BA3A6u, 1u, 2u, 3u};
  for (size_t i = 0; i < 4u; ++i)
    EXPECT_EQ(word(i), kWords[i]);
  EXPECT_EQ(real(4), 4.0f);
  EXPECT_EQ(word(5), 5u);
  EXPECT_EQ(real(6), 6.0f);
  // These five fields hold their own index, among them a name, which is stored as its hash.
  for (size_t i = 7; i <= 11; ++i)
    EXPECT_EQ(word(i), i);
  EXPECT_EQ(real(12), 12.0f);
  EXPECT_EQ(real(13), 13.0f);
  EXPECT_EQ(word(14), 14u);
  EXPECT_EQ(real(15), 15.0f);
  EXPECT_EQ(real(16), 0.16f);
  EXPECT_EQ(real(17), 0.17f);
  EXPECT_EQ(real(18), 18.0f);
  EXPECT_EQ(real(19), 19.0f);

  MemoryReadSerializer reader(bytes.data(), bytes.size());
  SkillBasedAIBehaviorDataDesc loaded;
  loaded.serialize(reader);
  SkillBasedAIBehaviorData data;
  EXPECT_TRUE(data.initFromDescription(loaded));
  // The description's action mask ends up in the enemy flags.
  EXPECT_EQ(data.m_EnemyFlags, 3u);
  EXPECT_EQ(data.getGroup(), 8u);
  // Loading starts the current probability at the stored base, here 0.16.
  EXPECT_EQ(data.getDefensiveSkillProbabilityCurrent(), 0.16f);
  SkillBasedAIBehaviorDataDesc saved;
  EXPECT_TRUE(data.saveToDescription(saved));
  // The type name is the first stored word, so it has to match before the streams can be compared
  // byte for byte.
  saved.setTypeName(Name32(0x1D0BA3A6u));
  MemoryWriteSerializer again;
  saved.serialize(again);
  EXPECT_EQ(again.getData(), bytes);
}

TEST(VTSkillBasedData, CopyFromTakesOnlyEnemyAndDroneData)
{
  struct Case
  {
    uint32_t typeID;
    bool copies;
  };
  // The accepted values carry bit 1 (3 and 11) or bit 18 (0x40001). Bit 0 alone is not enough, as
  // 1 is refused, and neither is bit 16 beside it.
  const Case kCases[] = {{3u, true}, {11u, true}, {0x40001u, true}, {0x10001u, false}, {1u, false}, {0u, false}};
  for (const Case& c : kCases)
  {
    TypedData source(c.typeID);
    // Every value set here differs from that of new data, so a field left out of the copy shows
    // up.
    source.m_EnemyFlags = 0x5u;
    source.m_GroupBits = 0x6u;
    source.ActorDieActionSequenceName = Name32("die");
    source.timeInState = 2.0f;
    source.moveDirectionTime = 3.0f;
    source.CurrentOverrideEnemy = Name32("other");
    SkillBasedAIBehaviorData copy;
    EXPECT_EQ(copy.copyFrom(&source), c.copies) << c.typeID;
    // After a refusal the target keeps its start values: all flags set, no groups, empty names and
    // a move direction time of 99.
    EXPECT_EQ(copy.m_EnemyFlags, c.copies ? 0x5u : 0xFFFFFFFFu) << c.typeID;
    EXPECT_EQ(copy.m_GroupBits, c.copies ? 0x6u : 0u);
    EXPECT_EQ(copy.ActorDieActionSequenceName, c.copies ? Name32("die") : Name32());
    EXPECT_EQ(copy.timeInState, c.copies ? 2.0f : 0.0f);
    EXPECT_EQ(copy.moveDirectionTime, c.copies ? 3.0f : 99.0f);
    EXPECT_EQ(copy.CurrentOverrideEnemy, c.copies ? Name32("other") : Name32());
  }
}

TEST(VTSkillBasedData, WaypointIndexStaysInsideItsRoute)
{
  AIWorld world;
  Combatant actor = world.makeAIActor("walker");
  SkillTestBehavior behavior;
  AIWorld::ai(actor).startBehavior(&behavior);
  SkillBasedAIBehaviorData& data = skillData(actor);
  Route* route = RouteManager::getInstance()->createRoute(Name32("patrol"));
  for (int i = 0; i < 4; ++i)
    route->addWaypoint(glm::vec3(100.0f * i, 0.0f, 0.0f));
  RouteManager::getInstance()->createRoute(Name32("empty"));

  // An index that arrives before its route is dropped. The property order in the first test lists
  // the route ahead of the index, and code that applies values in another order would lose the
  // index.
  data.setPropertyValue(Name32(0xBF0E7348u), "2");
  EXPECT_EQ(data.getRouteWaypointIndex(), 0u) << "no route, no index";
  data.setPropertyValue(Name32(0x6A2C1054u), "patrol");
  EXPECT_EQ(data.getRouteName(), Name32("patrol"));
  EXPECT_EQ(data.m_RouteStep, 0);
  EXPECT_TRUE(data.m_RouteActive);
  // The actor walks towards a waypoint: a new index stops it, the same index does not.
  const auto walk = [&] {
    // Speed and path following are both set, because a stop has to end both.
    actor.actor().setDesiredSpeed(300.0f);
    actor.actor().m_PathFollowing.active = true;
  };
  walk();
  // With four waypoints the index 10 is limited to 3. That still differs from the current 0, so
  // the actor stops.
  data.setRouteWaypointIndex(10u);
  EXPECT_EQ(data.getRouteWaypointIndex(), 3u);
  EXPECT_FLOAT_EQ(actor.actor().getDesiredSpeed(), 0.0f);
  EXPECT_FALSE(actor.actor().m_PathFollowing.active);
  walk();
  // The route is already at 3, so the call must not interrupt the walk that was just started
  // again.
  data.setRouteWaypointIndex(3u);
  EXPECT_FLOAT_EQ(actor.actor().getDesiredSpeed(), 300.0f) << "the same index does not stop the actor";
  EXPECT_TRUE(actor.actor().m_PathFollowing.active) << "the same index does not stop the actor";

  // A route without waypoints takes no index: the count minus one would wrap around.
  SkillBasedAIBehaviorData fresh;
  fresh.setRouteName(Name32("empty"));
  fresh.setRouteWaypointIndex(5u);
  EXPECT_EQ(fresh.getRouteWaypointIndex(), 0u);
  EXPECT_EQ(fresh.m_RouteStep, 0);

  // A name without a route clears the old route name; it does not leave "patrol" in place.
  data.setRouteName(Name32("unknown"));
  EXPECT_FALSE(data.getRouteName().valid());
  // The behavior is a local declared after the actor and is destroyed before it, so the AI must
  // let go of it here.
  AIWorld::ai(actor).stopBehavior();
}

TEST(VTSkillBasedData, TargetAndOverrideEnemyResolveThroughTheMainLevel)
{
  AIWorld world;
  Combatant actor = world.makeAIActor("guard");
  Combatant target = world.makeTarget(glm::vec3(0.0f, 0.0f, 300.0f));
  SkillTestBehavior behavior;
  AIWorld::ai(actor).startBehavior(&behavior);
  SkillBasedAIBehaviorData& data = skillData(actor);

  // Setting the name through the property finds the object and measures the distance at once, with
  // no frame in between.
  data.setPropertyValue(Name32(0x337CA34Fu), "char_hero");
  EXPECT_EQ(data.getTargetGameObject(), target.get());
  EXPECT_FLOAT_EQ(data.getDistanceToTarget(), 300.0f);
  EXPECT_EQ(data.getPropertyValue(Name32(0x337CA34Fu)), Name32("char_hero").getString());

  data.setCurrentOverrideEnemy(Name32("char_hero"));
  EXPECT_EQ(data.overrideEnemyObject, target.get());
  AIWorld::ai(actor).stopBehavior();

  // Without a level the name is kept and the resolved object stays.
  LevelManager::getInstance()->setMainLevel(Ptr<Level>());
  SkillBasedAIBehaviorData loose;
  // Set by hand, so that there is an object whose survival can be checked.
  loose.overrideEnemyObject = target.get();
  loose.setCurrentOverrideEnemy(Name32("nobody"));
  EXPECT_EQ(loose.getCurrentOverrideEnemy(), Name32("nobody"));
  EXPECT_EQ(loose.overrideEnemyObject, target.get());
}
} // namespace

// A dead object is refused as a target and the old one stays; an actor that is dead itself
// still changes and clears its target.
TEST(AiTargeting, DeadTargetsAreRefusedAndDeadActorsStillChooseTheirs)
{
  // With clear set the second target is not used and the request is for no target. expectNew then
  // means that the request took effect, so the target becomes null.
  struct Case
  {
    const char* name;
    bool actorDead;
    bool newTargetDead;
    bool clear;
    bool expectNew;
  };
  const Case kCases[] = {
      {"live target", false, false, false, true},
      {"dead target refused", false, true, false, false},
      {"dead actor changes its target", true, false, false, true},
      {"dead actor clears its target", true, false, true, true},
      {"live actor clears its target", false, false, true, true},
  };
  for (const Case& c : kCases)
  {
    SCOPED_TRACE(c.name);
    // The world is built anew for each case, so a death in one cannot carry over into the next.
    AIWorld world;
    Combatant actor = world.makeAIActor("guard");
    Combatant first = world.makeTarget(glm::vec3(0.0f, 0.0f, 300.0f));
    Combatant second = world.makeAIActor("rival", glm::vec3(200.0f, 0.0f, 0.0f));
    SkillTestBehavior behavior;
    AIWorld::ai(actor).startBehavior(&behavior);
    SkillBasedAIBehaviorData& data = skillData(actor);
    data.setTarget(first.get(), true);
    ASSERT_EQ(data.getTargetGameObject(), first.get());
    // Deaths come only after the first target is in place; otherwise a refusal would have no old
    // target to keep.
    if (c.actorDead)
      actor.actor().setActorState(27u, Name32(), Name32());
    if (c.newTargetDead)
      second.actor().setActorState(27u, Name32(), Name32());
    data.setTarget(c.clear ? nullptr : second.get(), true);
    // A refusal leaves the first target, a granted clear gives null, and anything else gives the
    // second target.
    GameObject* expected = !c.expectNew ? first.get() : c.clear ? nullptr : second.get();
    EXPECT_EQ(data.getTargetGameObject(), expected);
    // The target's stats must go along with the target: present whenever there is one, including
    // the old one after a refusal, and gone after a clear.
    EXPECT_EQ(data.targetStats.getLive() != nullptr, expected != nullptr);
    AIWorld::ai(actor).stopBehavior();
  }
}
