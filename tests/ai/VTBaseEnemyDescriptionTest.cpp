// The enemy's descriptions in their stored order, the copy between description and
// behaviour, the reflected settings and the per-actor data's reset and copy.

#include "VTBaseEnemyTestWorld.h"

#include "TesselCoreProperty.h"
#include "TesselCoreSerializer.h"

namespace VTBaseEnemyTest
{
namespace
{
// The parameter is not const because serialize works in both directions: the same call fills a
// description when it is given a reader.
std::vector<uint8_t> write(ObjectDesc& p_Desc)
{
  MemoryWriteSerializer writer;
  p_Desc.serialize(writer);
  return writer.getData();
}

// Counts what the object lists itself, base class properties included, so callers should compare
// two counts rather than expect a fixed number.
uint32_t listedProperties(const Object& p_Object)
{
  PropertyList list;
  p_Object.addPropertiesToList(list);
  return static_cast<uint32_t>(list.size());
}
} // namespace

TEST(BaseEnemyDescription, StoresTheOwnFieldsAfterTheSkillBasedPartInTheirOrder)
{
  BaseEnemyAIBehaviorDesc desc;
  // Distinct values, so a swapped pair of fields shows.
  float* floats[] = {&desc.MaxSpawnPointDistance, &desc.MinStrikeDistance, &desc.ReturnToBaseTimeout,
                     &desc.RoamingSpeed,          &desc.MaxStrikeDistance, &desc.ExtraParameterA,
                     &desc.ExtraParameterB};
  // Gives 10 to 16 in the order of the pointer list, which is the stored order and not an
  // alphabetical or thematic one. The assignments below carry the count on up to 43, with a vec2
  // taking two numbers.
  for (size_t i = 0; i < std::size(floats); ++i)
    *floats[i] = 10.0f + static_cast<float>(i);
  desc.OffscreenCheckDistance = 17;
  desc.MaxStrikeAngle = 18.0f;
  desc.TurnThreshold = 19.0f;
  desc.MinMaxRoamingTime = glm::vec2(20.0f, 21.0f);
  desc.MinMaxRoamingDistance = glm::vec2(22.0f, 23.0f);
  desc.ReachabilityCheckInterval = 24.0f;
  desc.UnreachableStateTimeout = 25.0f;
  desc.IdleTurnThreshold = 26.0f;
  desc.TurnMoveThreshold = 27.0f;
  desc.AttackChargeCountMax = 28;
  desc.AttackChargeCountInitial = 29;
  desc.AttackChargeProbability = 30.0f;
  desc.AttackChargeCooldown = 31.0f;
  // Names are built from a plain number here, so they continue the same count as the other fields.
  desc.CounterSkillName = Name32(32u);
  desc.CounterSkillProbability = 33.0f;
  desc.ManaSkillName = Name32(34u);
  desc.ManaSkillThreshold = 35;
  desc.ChaseRunThreshold = 36.0f;
  desc.ChargeSpeed = 37.0f;
  desc.ReengageDistance = glm::vec2(38.0f, 39.0f);
  desc.ReengageDelay = 40.0f;
  desc.TeamMemberBuffName = Name32(41u);
  desc.TeamLeaderBuffName = Name32(42u);
  desc.UnreachableActionSequence = Name32(43u);

  const std::vector<uint8_t> bytes = write(desc);
  // The skill-based part comes first; only its length matters here.
  MemoryWriteSerializer skillOnly;
  // The qualified call runs the base version alone, without virtual dispatch, so the writer holds
  // just the bytes that come before the enemy's own fields.
  desc.Vantrel::SkillBasedAIBehaviorDesc::serialize(skillOnly);
  const size_t offset = skillOnly.getData().size();
  // The values 10 to 43 make 34 fields of four bytes, 136 bytes in all. A field added to the
  // description or dropped from it changes this sum and shifts what follows it.
  ASSERT_EQ(bytes.size() - offset, 31u * 4u + 3u * 4u);

  // Starts behind the skill-based part, so the first float read must be the 10 given to
  // MaxSpawnPointDistance.
  MemoryReadSerializer reader(bytes.data() + offset, bytes.size() - offset);
  const float expectedFloats[] = {10, 11, 12, 13, 14, 15, 16};
  for (float expected : expectedFloats)
  {
    float value = 0.0f;
    reader.serialize(value);
    EXPECT_EQ(value, expected);
  }
  // Read as an integer: this field sits between floats of the same size, so a wrong type would
  // keep the length right and still give a wrong value.
  int32_t offscreen = 0;
  reader.serialize(offscreen);
  EXPECT_EQ(offscreen, 17);
  // The two vec2 fields appear as 20, 21 and 22, 23, which shows that x is stored before y with
  // nothing between them.
  const float middle[] = {18, 19, 20, 21, 22, 23, 24, 25, 26, 27};
  for (float expected : middle)
  {
    float value = 0.0f;
    reader.serialize(value);
    EXPECT_EQ(value, expected);
  }
  int32_t countMax = 0, countInitial = 0;
  reader.serialize(countMax);
  reader.serialize(countInitial);
  EXPECT_EQ(countMax, 28);
  EXPECT_EQ(countInitial, 29);
  float probability = 0.0f, cooldown = 0.0f;
  reader.serialize(probability);
  reader.serialize(cooldown);
  EXPECT_EQ(probability, 30.0f);
  EXPECT_EQ(cooldown, 31.0f);

  BaseEnemyAIBehaviorDesc readBack;
  // Unlike the reader above, this one starts at the first byte, because the full serialize reads
  // the skill-based part before the enemy's own fields.
  MemoryReadSerializer full(bytes.data(), bytes.size());
  readBack.serialize(full);
  ASSERT_FALSE(full.hasFailed());
  // A sample from the start, the middle and the end. The last name comes out right only if every
  // field before it took its proper length.
  EXPECT_EQ(readBack.MinStrikeDistance, 11.0f);
  EXPECT_EQ(readBack.MaxSpawnPointDistance, 10.0f);
  EXPECT_EQ(readBack.ReengageDistance, glm::vec2(38.0f, 39.0f));
  EXPECT_EQ(readBack.TeamLeaderBuffName, Name32(42u));
  EXPECT_EQ(readBack.UnreachableActionSequence, Name32(43u));
}

TEST(BaseEnemyDescription, DataDescriptionRoundTripsAndStartsWithTheDefaultActionMask)
{
  Vantrel::BaseEnemyAIBehaviorDataDesc desc;
  // In this mask bits 6, 8 and 9 are clear and the other 29 are set.
  EXPECT_EQ(desc.ActionMask, 0xFFFFFCBFu);
  desc.handleDeath = false;
  desc.PlungeAttackSkill = Name32(5u);
  desc.PlungeAttackRadius = 6.0f;
  desc.PlungeAttackHeightStart = 7.0f;
  desc.InformOthersMaxDistance = 8.0f;
  const std::vector<uint8_t> bytes = write(desc);

  Vantrel::BaseEnemyAIBehaviorDataDesc readBack;
  MemoryReadSerializer reader(bytes.data(), bytes.size());
  readBack.serialize(reader);
  ASSERT_FALSE(reader.hasFailed());
  EXPECT_FALSE(readBack.handleDeath);
  EXPECT_EQ(readBack.PlungeAttackSkill, Name32(5u));
  EXPECT_EQ(readBack.PlungeAttackRadius, 6.0f);
  EXPECT_EQ(readBack.PlungeAttackHeightStart, 7.0f);
  EXPECT_EQ(readBack.InformOthersMaxDistance, 8.0f);

  // The five own fields close the stored data description, in this order.
  MemoryReadSerializer tail(bytes.data() + bytes.size() - 17u, 17u);
  // The 17 bytes are one for the flag, four for the name and twelve for the three floats. The flag
  // starts as true, the opposite of what was stored, so a read that left it alone would be
  // noticed.
  bool handleDeath = true;
  Name32 skill;
  float values[3] = {};
  tail.serialize(handleDeath);
  tail.serialize(skill);
  for (float& value : values)
    tail.serialize(value);
  EXPECT_FALSE(handleDeath);
  EXPECT_EQ(skill, Name32(5u));
  EXPECT_EQ(values[0], 6.0f);
  EXPECT_EQ(values[1], 7.0f);
  EXPECT_EQ(values[2], 8.0f);
}

TEST(BaseEnemyDescription, ReachabilityIntervalIsRaisedToHalfASecond)
{
  // Only values above zero are raised: 0.2 becomes 0.5, while 0.0 and -1.0 pass unchanged. A plain
  // maximum with 0.5 would break the last two rows.
  const struct
  {
    float given;
    float expected;
  } cases[] = {{0.2f, 0.5f}, {0.5f, 0.5f}, {2.0f, 2.0f}, {0.0f, 0.0f}, {-1.0f, -1.0f}};
  for (const auto& test : cases)
  {
    BaseEnemyAIBehaviorDesc desc;
    desc.ReachabilityCheckInterval = test.given;
    // The limit has to hold on each way in: the constructor, initFromDescription and the setter.
    BaseEnemyAIBehavior fromConstructor(&desc);
    EXPECT_EQ(fromConstructor.getReachabilityCheckInterval(), test.expected) << test.given;
    // Built without a description, so the interval checked next can come only from
    // initFromDescription.
    BaseEnemyAIBehavior initialised(nullptr);
    initialised.initFromDescription(desc);
    EXPECT_EQ(initialised.getReachabilityCheckInterval(), test.expected) << test.given;
    initialised.setReachabilityCheckInterval(test.given);
    EXPECT_EQ(initialised.getReachabilityCheckInterval(), test.expected) << test.given;
  }
}

TEST(BaseEnemyDescription, UnreachableSequenceWaitsForInitialisationAndSavingCopiesBack)
{
  BaseEnemyAIBehaviorDesc desc;
  desc.UnreachableActionSequence = Name32("seq_unreachable");
  desc.MaxSpawnPointDistance = 1500.0f;
  BaseEnemyAIBehavior behavior(&desc);
  // The constructor copies the distance into the inform message but leaves the sequence name
  // invalid. Code that needs the name must call initFromDescription first.
  EXPECT_FALSE(behavior.getUnreachableActionSequence().valid());
  EXPECT_EQ(behavior.informMessage.kind, 4u);
  // The fourth radius follows MaxSpawnPointDistance, so changing that setting also changes how far
  // this message reaches.
  EXPECT_EQ(behavior.informMessage.radii[3], 1500.0f);
  behavior.initFromDescription(desc);
  EXPECT_EQ(behavior.getUnreachableActionSequence(), Name32("seq_unreachable"));

  BaseEnemyAIBehaviorDesc saved;
  // Changed after initialisation, so the saved 321 proves that saving takes the behaviour's
  // current value and not the one it was given.
  behavior.setRoamingSpeed(321.0f);
  behavior.saveToDescription(saved);
  EXPECT_EQ(saved.RoamingSpeed, 321.0f);
  EXPECT_EQ(saved.MaxSpawnPointDistance, 1500.0f);
  EXPECT_EQ(saved.UnreachableActionSequence, Name32("seq_unreachable"));
}

TEST(BaseEnemyDescription, TeamBuffsAreListedOnlyForBehavioursThatTeamUp)
{
  BaseEnemyAIBehaviorDesc desc;
  BaseEnemyAIBehavior behavior(&desc);
  // Taken before the flag is set. The test checks the difference of two, so new properties in a
  // base class do not break it.
  const uint32_t without = listedProperties(behavior);
  // The flags are replaced as a whole, so the present ones are read first and the one bit is added
  // to them.
  behavior.setBehaviorFlags(behavior.SkillBasedAIBehavior::getBehaviorFlags() |
                            Vantrel::SkillBasedFlags::kCanTeamUpOtherEnemies);
  EXPECT_EQ(listedProperties(behavior), without + 2u);
  EXPECT_NE(behavior.findProperty(Name32(0x3EAEEBCEu)), nullptr);
  EXPECT_NE(behavior.findProperty(Name32(0x53BDD92Cu)), nullptr);
}

TEST_F(EnemyWorld, StrikeIntervalOverrideReplacesTheBehaviourInterval)
{
  // Written before spawnEnemy, because the behaviour takes its intervals from this description.
  m_Desc.StrikeIntervalMax = 3.0f;
  m_Desc.StrikeIntervalMin = 1.0f;
  Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
  BaseEnemyAIBehaviorData& data = enemy.data();
  EXPECT_EQ(behavior().getStrikeIntervalMax(nullptr, &data), 3.0f);
  EXPECT_EQ(behavior().getStrikeIntervalMin(nullptr, &data), 1.0f);
  // x is the minimum and y the maximum: after (0.5, 2.0) the getters give 0.5 and 2.0 instead of
  // the 1.0 and 3.0 of the description.
  data.setOverrideStrikeInterval(glm::vec2(0.5f, 2.0f));
  EXPECT_EQ(behavior().getStrikeIntervalMax(nullptr, &data), 2.0f);
  EXPECT_EQ(behavior().getStrikeIntervalMin(nullptr, &data), 0.5f);
}

TEST_F(EnemyWorld, DataPropertiesGoThroughTheirSetters)
{
  Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
  BaseEnemyAIBehaviorData& data = enemy.data();
  // LastState ignores writes; CurrentState changes state through the behaviour.
  EXPECT_TRUE(data.setPropertyValue(Name32(0x01AF56DBu), "5"));
  // The call returned true although nothing was written, so its result does not tell a caller that
  // the value changed.
  EXPECT_EQ(data.getLastStateProperty(), 0u);
  // A number is accepted as well as a state name: the text 5 selects Relaxed.
  EXPECT_TRUE(data.setPropertyValue(Name32(0xFFA17D78u), "5"));
  EXPECT_EQ(enemy.state(), eEnemyState::Relaxed);
  // One entry, not two: the ignored write to LastState must not reach the recorder.
  ASSERT_EQ(enemy.recorder->changes.size(), 1u);
  EXPECT_EQ(enemy.recorder->changes[0].to, eEnemyState::Relaxed);
  // AllowedActions goes through setActionMask.
  EXPECT_TRUE(data.setPropertyValue(Name32(0xD2CB8C95u), "Attack|ReturnToBase"));
  // Attack is bit 0x1 and ReturnToBase is bit 0x2, so the pair gives 3. The write replaces the
  // whole mask, and the bits of the default are gone.
  EXPECT_EQ(data.getAllowedActions(), 3u);
}

// The two state properties read and write the state names, the enemy flags the flag names
// joined with "|".
using AiStepsPropertyKinds = EnemyWorld;

TEST_F(AiStepsPropertyKinds, StateAndFlagPropertiesSpeakTheirNames)
{
  Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
  BaseEnemyAIBehaviorData& data = enemy.data();
  struct StateCase
  {
    const char* text;
    eEnemyState state;
  };
  // Custom9 is the name of state number 20, so the names do not count from zero. The order of the
  // rows matters too, since the check after the loop relies on the last two.
  const StateCase states[] = {
      {"Route", eEnemyState::Route},
      {"Transition", eEnemyState::Transition},
      {"Custom9", static_cast<eEnemyState>(20)},
      {"Relaxed", eEnemyState::Relaxed},
  };
  // One enemy goes through all the rows, so each row starts from the state that the row before it
  // left.
  for (const StateCase& c : states)
  {
    SCOPED_TRACE(c.text);
    EXPECT_TRUE(data.setPropertyValue(Name32(0xFFA17D78u), c.text));
    EXPECT_EQ(enemy.state(), c.state);
    EXPECT_EQ(data.getPropertyValue(Name32(0xFFA17D78u)), c.text);
  }
  // The previous state is written by state changes only, and read as a name.
  EXPECT_EQ(data.getPropertyValue(Name32(0x01AF56DBu)), "Custom9");

  struct FlagCase
  {
    const char* text;
    unsigned int bits;
    const char* readBack;
  };
  // Blanks around a name are dropped, and the names come back in one fixed order whatever the
  // order of writing. None clears the mask and reads back as an empty text. An unknown name is
  // skipped while the known ones beside it still count, so the last row keeps 0x1.
  const FlagCase flags[] = {
      {"Counter|Block", 0xCu, "Counter|Block"},
      {" Block | Counter ", 0xCu, "Counter|Block"},
      {"NotBackstabable|CanSeeCurrentEnemy", 0x900u, "NotBackstabable|CanSeeCurrentEnemy"},
      {"None", 0u, ""},
      {"Attack|NoSuchFlag", 0x1u, "Attack"},
  };
  for (const FlagCase& c : flags)
  {
    SCOPED_TRACE(c.text);
    EXPECT_TRUE(data.setPropertyValue(Name32(0xD2CB8C95u), c.text));
    // Each row must give exactly its own bits: had a write added to the mask, the 0xC of the first
    // rows would still show in the 0x900 row.
    EXPECT_EQ(data.getAllowedActions(), c.bits);
    EXPECT_EQ(data.getPropertyValue(Name32(0xD2CB8C95u)), c.readBack);
  }
}

TEST_F(EnemyWorld, ResetRestoresBuiltInDefaultsNotTheDescriptionValues)
{
  Enemy& enemy = spawnEnemy("enemy", glm::vec3(0.0f));
  BaseEnemyAIBehaviorData& data = enemy.data();
  Vantrel::BaseEnemyAIBehaviorDataDesc desc;
  // These values differ from the built-in ones, so the checks after reset can tell the two sources
  // apart.
  desc.PlungeAttackRadius = 1.0f;
  desc.PlungeAttackHeightStart = 2.0f;
  desc.InformOthersMaxDistance = 3.0f;
  desc.PlungeAttackSkill = Name32("plunge");
  desc.handleDeath = false;
  data.initFromDescription(desc);
  EXPECT_EQ(data.m_PlungeMaxHorizontalDistance, 1.0f);
  EXPECT_FALSE(data.handleDeath);
  EXPECT_EQ(data.getAllowedActions(), 0xFFFFFCBFu);
  data.m_StrikeTimer = 1.0f;
  // Reset does not go back to the description: the radius becomes 200 and not 1. To get the
  // description's values again, initFromDescription has to be called afterwards.
  data.reset();
  EXPECT_EQ(data.m_PlungeMaxHorizontalDistance, 200.0f);
  EXPECT_EQ(data.m_PlungeMaxHeight, 700.0f);
  EXPECT_EQ(data.m_InformOthersRadius, 2500.0f);
  EXPECT_FALSE(data.m_PlungeSkillName.valid());
  EXPECT_TRUE(data.handleDeath);
  // The timer goes to 99 and not to zero, so code that runs after a reset must not take zero for
  // its starting value.
  EXPECT_EQ(data.m_StrikeTimer, 99.0f);
  EXPECT_EQ(enemy.state(), eEnemyState::Idle);
}

TEST_F(EnemyWorld, CopyFromTakesOnlyEnemyData)
{
  Enemy& first = spawnEnemy("first", glm::vec3(0.0f));
  Enemy& second = spawnEnemy("second", glm::vec3(100.0f, 0.0f, 0.0f));
  BaseEnemyAIBehaviorData& source = first.data();
  source.m_HomePosition = glm::vec3(1.0f, 2.0f, 3.0f);
  source.m_HomeCaptured = true;
  source.chaseTimer = 4.0f;
  source.m_AttackIntervalOverride = glm::vec2(1.0f, 2.0f);
  // Written straight to the field, so the source does not go through a state change and only the
  // copy is tested.
  source.m_CurrentState = static_cast<uint8_t>(eEnemyState::Attack);
  BaseEnemyAIBehaviorData& target = second.data();
  // Marks the target: 9.0 has to survive the two refused copies and be gone after the accepted
  // one.
  target.reachabilityCheckTime = 9.0f;

  // An object of the skill-based base type. It lacks the enemy's fields, so copyFrom must refuse
  // it just as it refuses null.
  Vantrel::SkillBasedAIBehaviorData other;
  EXPECT_FALSE(target.copyFrom(&other));
  EXPECT_FALSE(target.copyFrom(nullptr));
  EXPECT_FALSE(target.m_HomeCaptured);
  EXPECT_EQ(target.reachabilityCheckTime, 9.0f);

  EXPECT_TRUE(target.copyFrom(&source));
  EXPECT_EQ(target.m_HomePosition, glm::vec3(1.0f, 2.0f, 3.0f));
  EXPECT_TRUE(target.m_HomeCaptured);
  EXPECT_EQ(target.chaseTimer, 4.0f);
  EXPECT_EQ(target.m_AttackIntervalOverride, glm::vec2(1.0f, 2.0f));
  EXPECT_EQ(target.getState(), eEnemyState::Attack);
  // Zero here shows that the accepted copy does not leave the target's own check time standing.
  EXPECT_EQ(target.reachabilityCheckTime, 0.0f);
}
} // namespace VTBaseEnemyTest
