// The drone base: its descriptions in stored order, its reflected properties by name, its
// attachment to an actor, and the state machine's transitions that need no path.

#include "VTDroneTestWorld.h"

#include "TesselCoreProperty.h"
#include "TesselCoreSerializer.h"
#include "TesselFoundationAssert.h"

namespace VTDroneTest
{
namespace
{
std::vector<std::string> s_Assertions;
void recordAssertion(const Tessel::Foundation::Assert::FatalAssertionReport& p_Report)
{
  s_Assertions.push_back(p_Report.message);
}

std::vector<uint8_t> write(ObjectDesc& p_Desc)
{
  MemoryWriteSerializer writer;
  p_Desc.serialize(writer);
  return writer.getData();
}

std::vector<Name32> listedNames(const Object& p_Object, size_t p_Skip)
{
  PropertyList list;
  p_Object.addPropertiesToList(list);
  std::vector<Name32> names;
  for (size_t i = p_Skip; i < list.size(); ++i)
    names.push_back(list[i].property->getName());
  return names;
}

class DroneBase : public DroneWorld
{
};

// The behaviour description stores its own fields after the skill-based part: three
// floats, two names, a float and the flag byte; the data description its seven fields.
TEST(DroneBaseDescription, StoresTheOwnFieldsAfterTheSkillBasedPart)
{
  BaseDroneAIBehaviorDesc desc;
  desc.MaxDistanceFromBase = 11.0f;
  desc.CombatDistance = 12.0f;
  desc.DroneFollowDistance = 13.0f;
  desc.OpenSideClearance = 14.0f;
  desc.DroneFlags = 1u;
  const std::vector<uint8_t> bytes = write(desc);
  MemoryWriteSerializer skillOnly;
  desc.Vantrel::SkillBasedAIBehaviorDesc::serialize(skillOnly);
  const size_t offset = skillOnly.getData().size();
  ASSERT_EQ(bytes.size() - offset, 6u * 4u + 1u);
  MemoryReadSerializer reader(bytes.data() + offset, bytes.size() - offset);
  float a = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
  Name32 n0, n1;
  uint8_t flags = 0u;
  reader.serialize(a);
  reader.serialize(b);
  reader.serialize(c);
  reader.serialize(n0);
  reader.serialize(n1);
  reader.serialize(d);
  reader.serialize(flags);
  EXPECT_EQ(glm::vec4(a, b, c, d), glm::vec4(11.0f, 12.0f, 13.0f, 14.0f));
  EXPECT_FALSE(n0.valid());
  EXPECT_FALSE(n1.valid());
  EXPECT_EQ(flags, 1u);

  // The defaults the drone gives the skill-based settings.
  BaseDroneAIBehavior behavior(&desc);
  EXPECT_EQ(behavior.getFollowSpeed(), 600.0f);
  EXPECT_EQ(behavior.getStrikeIntervalMax(), 5.0f);
  EXPECT_EQ(behavior.getStrikeIntervalMin(), 2.5f);
  EXPECT_EQ(behavior.TrackingDistance, 400.0f);
  EXPECT_EQ(behavior.getCombatDistance(), 12.0f);

  // Read back into a fresh description, every field arrives.
  BaseDroneAIBehaviorDesc copy;
  MemoryReadSerializer all(bytes.data(), bytes.size());
  copy.serialize(all);
  EXPECT_EQ(copy.OpenSideClearance, 14.0f);
  EXPECT_EQ(copy.DroneFlags, 1u);
}

TEST(DroneBaseDescription, DataDescriptionStoresItsFieldsInOrder)
{
  Vantrel::BaseDroneAIBehaviorDataDesc desc;
  desc.Mode = 1u;
  desc.MasterName = Name32(21u);
  desc.MasterSpawnPointName = Name32(22u);
  desc.HoverHeight = 23.0f;
  desc.MaxDistanceFromBaseOverride = 24.0f;
  desc.ReservedFlag = false;
  desc.DroneItem = Name32(25u);
  desc.FirstStrikeDelayRange = glm::vec2(26.0f, 27.0f);
  const std::vector<uint8_t> bytes = write(desc);
  MemoryWriteSerializer skillOnly;
  desc.Vantrel::SkillBasedAIBehaviorDataDesc::serialize(skillOnly);
  const size_t offset = skillOnly.getData().size();
  MemoryReadSerializer reader(bytes.data() + offset, bytes.size() - offset);
  uint8_t mode = 0u;
  Name32 master, spawn, item;
  float hover = 0.0f, leash = 0.0f;
  bool flag = true;
  glm::vec2 range(0.0f);
  reader.serialize(mode);
  reader.serialize(master);
  reader.serialize(spawn);
  reader.serialize(hover);
  reader.serialize(leash);
  reader.serialize(flag);
  reader.serialize(item);
  Vantrel::serializeVec2(reader, range);
  EXPECT_EQ(mode, 1u);
  EXPECT_EQ(master, Name32(21u));
  EXPECT_EQ(spawn, Name32(22u));
  EXPECT_EQ(hover, 23.0f);
  EXPECT_EQ(leash, 24.0f);
  EXPECT_FALSE(flag);
  EXPECT_EQ(item, Name32(25u));
  EXPECT_EQ(range, glm::vec2(26.0f, 27.0f));
}

// The drone's properties follow the skill-based ones, in order and by name.
TEST_F(DroneBase, ListsItsPropertiesByName)
{
  Drone& drone = spawnDrone("drone", glm::vec3(0.0f, 300.0f, 0.0f));
  Vantrel::SkillBasedAIBehavior skillBased(&m_Desc);
  PropertyList skillList;
  skillBased.addPropertiesToList(skillList);
  const std::vector<Name32> behaviorNames = listedNames(behavior(), skillList.size());
  const std::vector<Name32> expectedBehavior = {Name32(0x0083DBEEu), Name32(0x7D7DE1F3u), Name32(0xB8F4A5B1u),
                                                Name32(0x819727DCu), Name32(0xE2F79635u)};
  EXPECT_EQ(behaviorNames, expectedBehavior);

  Vantrel::SkillBasedAIBehaviorData skillData;
  PropertyList dataList;
  skillData.addPropertiesToList(dataList);
  const std::vector<Name32> dataNames = listedNames(drone.data(), dataList.size());
  const uint32_t expectedData[] = {0x2164965Au, 0xE8BA541Fu, 0x9091BDA7u, 0xFFA17D78u, 0x01AF56DBu, 0xAA19016Au,
                                   0xCD2C1CD3u, 0x392B4328u, 0x06E3CAC3u, 0x3740E7A3u, 0x77225F9Au, 0xAB79AFF8u,
                                   0x22C72FB5u, 0xBC385152u, 0xB19BA0EBu, 0xE0DA2E7Bu};
  ASSERT_EQ(dataNames.size(), std::size(expectedData));
  for (size_t i = 0u; i < dataNames.size(); ++i)
    EXPECT_EQ(dataNames[i], Name32(expectedData[i])) << "property " << i;
}

// Writing State changes the state with its entry actions; writing PreviousState does nothing;
// StrikeTimeLeft reads 0 outside Strike.
TEST_F(DroneBase, StatePropertiesThroughTheStateMachine)
{
  Drone& drone = spawnDrone("drone", glm::vec3(0.0f, 300.0f, 0.0f));
  BaseDroneAIBehaviorData& data = drone.data();
  data.setPreviousStateProperty(5u);
  EXPECT_EQ(data.getPreviousStateProperty(), 0u);
  data.setStateProperty(static_cast<uint8_t>(DroneState::Strike));
  EXPECT_EQ(drone.state(), DroneState::Strike);
  EXPECT_GE(data.m_StrikeDuration, 2.5f);
  EXPECT_LE(data.m_StrikeDuration, 5.0f);
  EXPECT_EQ(data.getStrikeTimeLeft(), data.m_StrikeDuration);
  data.setStateProperty(static_cast<uint8_t>(DroneState::Idle));
  EXPECT_EQ(data.getStrikeTimeLeft(), 0.0f);
  // The same state again: no change, no event.
  const size_t events = drone.recorder->states.size();
  EXPECT_FALSE(behavior().changeState(&data, static_cast<uint8_t>(DroneState::Idle), &drone.ai()));
  EXPECT_EQ(drone.recorder->states.size(), events);
}

// A drone without perception is refused with the engine's assertion report and never moves.
TEST_F(DroneBase, InitNeedsItsComponents)
{
  s_Assertions.clear();
  const auto previous = Tessel::Foundation::Assert::setFatalAssertionHandler(&recordAssertion);
  Drone& drone = spawnDrone("drone", glm::vec3(0.0f, 300.0f, 0.0f), false);
  Tessel::Foundation::Assert::setFatalAssertionHandler(previous);
  ASSERT_FALSE(s_Assertions.empty());
  EXPECT_NE(s_Assertions.back().find("needs the ActorController, CharacterController, CharacterStats and Perception"),
            std::string::npos);
  step();
  EXPECT_EQ(drone.position(), glm::vec3(0.0f, 300.0f, 0.0f));
}

// Masters and drone items: the same name changes nothing, an unknown name clears the master,
// an item without drone-module data keeps its name and still announces the change.
TEST_F(DroneBase, MasterAndDroneItemSetters)
{
  Ptr<GameObject> hero = makeCharacter("char_hero", glm::vec3(500.0f, 0.0f, 0.0f), 2u);
  Drone& drone = spawnDrone("drone", glm::vec3(0.0f, 300.0f, 0.0f));
  BaseDroneAIBehaviorData& data = drone.data();
  data.setMasterName(Name32("char_hero"));
  EXPECT_EQ(data.m_Master, hero.get());
  data.setMasterName(Name32("nobody"));
  EXPECT_EQ(data.m_Master, nullptr);
  EXPECT_FALSE(data.getMasterName().valid());

  ItemTypeManager::getInstance()->addItemType(Name32("plain_item"));
  const uint32_t queued = data.getQueuedEventCount();
  data.setDroneItem(Name32("plain_item"));
  EXPECT_EQ(data.getDroneItemName(), Name32("plain_item"));
  EXPECT_EQ(data.m_DroneItemType.getLive(), nullptr);
  EXPECT_EQ(data.getQueuedEventCount(), queued + 1u);
  uint32_t announced = 0u;
  struct Counter
  {
    uint32_t* count;
    bool on(EventArgs&)
    {
      ++*count;
      return false;
    }
  } counter{&announced};
  data.connect(Vantrel::DroneEvents::EventDroneItemChanged, EventHandler::bind<&Counter::on>(&counter));
  step();
  EXPECT_GE(announced, 1u);
  EXPECT_EQ(data.getQueuedEventCount(), 0u);
}

// Near-master hysteresis (set below 250, kept to 300) and the seek when the master is out of
// sight and farther than 250.
TEST_F(DroneBase, IdleFollowsItsMaster)
{
  Ptr<GameObject> hero = makeCharacter("char_hero", glm::vec3(0.0f, 300.0f, 240.0f), 2u);
  Drone& drone = spawnDrone("drone", glm::vec3(0.0f, 300.0f, 0.0f));
  drone.data().setMasterName(Name32("char_hero"));
  drone.get()->setActive(false);  // the drone stays put; only its judgement is read
  struct Case
  {
    float distance;
    bool near;
  };
  for (const Case c : {Case{240.0f, true}, Case{280.0f, true}, Case{310.0f, false}, Case{200.0f, true}})
  {
    hero->setWorldPosition(glm::vec3(0.0f, 300.0f, c.distance));
    step();
    EXPECT_EQ(drone.data().m_NearMaster, c.near) << "at " << c.distance;
    EXPECT_EQ(drone.state(), DroneState::Idle);
  }
  // Out of sight behind a wall: 200 away the drone waits, 260 away it seeks its master.
  addBox(glm::vec3(-500.0f, 0.0f, 100.0f), glm::vec3(500.0f, 2000.0f, 120.0f));
  struct Hidden
  {
    float distance;
    DroneState state;
  };
  for (const Hidden c : {Hidden{200.0f, DroneState::Idle}, Hidden{260.0f, DroneState::SeekingOwner}})
  {
    hero->setWorldPosition(glm::vec3(0.0f, 150.0f, c.distance));
    step();
    EXPECT_EQ(drone.state(), c.state) << "at " << c.distance;
  }
}

// Entering Attack from Idle with a first strike delay range of (1, 2) makes the first attack
// update pause for a time in that range; from Strike no new delay is drawn.
TEST_F(DroneBase, FirstStrikeDelayStartsWithAPause)
{
  Ptr<GameObject> enemy = makeCharacter("enemy", glm::vec3(0.0f, 0.0f, 600.0f), 1u);
  Drone& drone = spawnDrone("drone", glm::vec3(0.0f, 300.0f, 0.0f));
  drone.data().m_FirstStrikeDelayRange = glm::vec2(1.0f, 2.0f);
  drone.data().Vantrel::SkillBasedAIBehaviorData::setTarget(enemy.get(), false);
  behavior().changeState(&drone.data(), static_cast<uint8_t>(DroneState::Attack), &drone.ai());
  const float delay = drone.data().m_PendingFirstStrikeDelay;
  EXPECT_GE(delay, 1.0f);
  EXPECT_LE(delay, 2.0f);
  step();
  EXPECT_EQ(drone.state(), DroneState::Strike);
  EXPECT_EQ(drone.data().m_StrikeDuration, delay);
  behavior().changeState(&drone.data(), static_cast<uint8_t>(DroneState::Attack), &drone.ai());
  EXPECT_EQ(drone.data().m_PendingFirstStrikeDelay, 0.0f);
}

// A drone that may not die keeps one health and its state when its actor dies; a killable
// one dies and announces it.
TEST_F(DroneBase, DeathOnlyWhenKillable)
{
  Drone& drone = spawnDrone("drone", glm::vec3(0.0f, 300.0f, 0.0f));
  uint32_t destroyed = 0u;
  struct Counter
  {
    uint32_t* count;
    bool on(EventArgs&)
    {
      ++*count;
      return false;
    }
  } counter{&destroyed};
  drone.get()->connect(Vantrel::DroneEvents::EventDroneDestroyed, EventHandler::bind<&Counter::on>(&counter));
  drone.stats().setKillable(false);
  drone.stats().setHealth(0.0f);
  drone.actor().setActorState(27u, true, Name32::Blank, nullptr, Name32::Blank);
  step();
  EXPECT_EQ(drone.stats().getHealth(), 1.0f);
  EXPECT_EQ(drone.state(), DroneState::Idle);
  EXPECT_EQ(drone.actor().getActorState(), 0u);

  drone.stats().setKillable(true);
  drone.actor().setActorState(27u, true, Name32::Blank, nullptr, Name32::Blank);
  step();
  EXPECT_EQ(drone.state(), DroneState::Dead);
  EXPECT_EQ(destroyed, 1u);
  EXPECT_FALSE(behavior().onReturnToBase(&drone.ai(), &drone.data(), true, false));
}

// Without a base transform the return is refused with a log line; with one, a teleport puts
// the drone home and idle at once.
TEST_F(DroneBase, ReturnToBaseNeedsABase)
{
  Drone& drone = spawnDrone("drone", glm::vec3(0.0f, 300.0f, 0.0f));
  EXPECT_FALSE(behavior().onReturnToBase(&drone.ai(), &drone.data(), true, false));
  EXPECT_EQ(countLog("drone can't return to base, base transform not set!"), 1u);
  drone.data().setBasePosition(glm::vec3(100.0f, 300.0f, 100.0f));
  drone.data().setHasBase(true);
  behavior().changeState(&drone.data(), static_cast<uint8_t>(DroneState::Strike), &drone.ai());
  EXPECT_TRUE(behavior().onReturnToBase(&drone.ai(), &drone.data(), true, false));
  EXPECT_EQ(drone.position(), glm::vec3(100.0f, 300.0f, 100.0f));
  EXPECT_EQ(drone.state(), DroneState::Idle);
}
} // namespace
} // namespace VTDroneTest
