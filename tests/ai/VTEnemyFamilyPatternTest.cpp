// Every enemy family as the engine meets it: the factory key is the hash of the class name,
// the four classes report their own type names and identifiers, a description made by the
// behaviour holds the defaults and the type name, survives the serialiser and the save back,
// and the reflected properties read and write by hash, two-component vectors and flags as
// text included.

#include "VTEnemyFamilyWorld.h"

#include "VTAIBehaviors.h"

#include "TesselCoreProperty.h"
#include "TesselCoreSerializer.h"

#include <functional>
#include <memory>
#include <string>

namespace VTAITest
{
namespace
{
using Tessel::Core::MemoryReadSerializer;
using Tessel::Core::MemoryWriteSerializer;

// One row describes a family by its expected hashes and identifiers and by two factories. The
// factories hide the concrete classes, so a single loop can run the same checks over all families.
// Both make and makeDesc hand ownership to the caller, makeDesc through a raw pointer that the
// tests wrap at once.
struct FamilyCase
{
  const char* className;
  uint32_t key;
  uint32_t behaviorTypeID;
  uint32_t dataTypeID;
  uint32_t dataTypeName;     // getAIBehaviorDataTypeName
  uint32_t dataOwnTypeName;  // the data object's getTypeName
  uint32_t dataDescTypeName; // the data description's type name
  uint32_t freshDescTypeName; // a new behaviour description's, before a behaviour saves into it
  std::function<std::unique_ptr<Vantrel::BaseEnemyAIBehavior>(const ObjectDesc*)> make;
  std::function<ObjectDesc*()> makeDesc;
};

// The type T needs a constructor that takes a description and a nested DescriptionClass. The last
// argument is for families whose new description reports another name than their own; left at 0 it
// becomes the key. The passive family thus expects 0x71E8B9A5, its key, while the security agile
// one passes 0x9A328DDA, the key of the agile family.
template <class T>
FamilyCase family(const char* p_Name, uint32_t p_Key, uint32_t p_BehaviorID, uint32_t p_DataID, uint32_t p_DataName,
                  uint32_t p_DataOwnName, uint32_t p_DataDescName, uint32_t p_FreshDescName = 0u)
{
  return FamilyCase{p_Name,
                    p_Key,
                    p_BehaviorID,
                    p_DataID,
                    p_DataName,
                    p_DataOwnName,
                    p_DataDescName,
                    p_FreshDescName != 0u ? p_FreshDescName : p_Key,
                    [](const ObjectDesc* p_Desc) { return std::make_unique<T>(p_Desc); },
                    [] { return new typename T::DescriptionClass(); }};
}

// Many families give their data object no type name of its own, and it then reports this shared
// one. That is why the name asked of the behaviour and the name asked of the data object are
// separate columns.
constexpr uint32_t kBaseData = 0x62CB001Bu;

std::vector<FamilyCase> allFamilies()
{
  using namespace Vantrel;
  // The behaviour's identifier and that of its data usually match, but not for the statue (11 and
  // 19), the nano beast (3 and 11) and the general (3 and 0x10001). A new family needs a row here
  // and one in the key table below.
  return {
      family<EnemyAIBehaviorAggressive>("EnemyAIBehaviorAggressive", 0x946FA2C6u, 11u, 11u, 0xAEEA7750u, 0xAEEA7750u,
                                        0xAEEA7750u),
      family<EnemyAIBehaviorPassive>("EnemyAIBehaviorPassive", 0x71E8B9A5u, 19u, 19u, 0xC46CBD9Bu, kBaseData,
                                     0xC46CBD9Bu),
      family<EnemyAIBehaviorAgile>("EnemyAIBehaviorAgile", 0x9A328DDAu, 67u, 67u, 0x75C2ACD0u, kBaseData, 0x75C2ACD0u),
      family<EnemyAIBehaviorSecurityAgile>("EnemyAIBehaviorSecurityAgile", 0x0FF86B3Au, 67u, 67u, 0xAA891E30u, kBaseData,
                                           0x7EFB9B81u, 0x9A328DDAu),
      family<EnemyAIBehaviorGovernmentPatrol>("EnemyAIBehaviorGovernmentPatrol", 0x99CA1EFFu, 11u, 11u, 0x5DEB8489u,
                                              0x5DEB8489u, 0x5DEB8489u),
      family<EnemyAIBehaviorZombie>("EnemyAIBehaviorZombie", 0x7F360928u, 0x80003u, 0x80003u, 0xA6A3A7B2u, kBaseData,
                                    0xA6A3A7B2u),
      family<EnemyAIBehaviorCombatPrototype>("EnemyAIBehaviorCombatPrototype", 0x2D4A40ACu, 19u, 19u, 0x9FC4D8A2u,
                                             kBaseData, 0x9FC4D8A2u),
      family<EnemyAIBehaviorCombatLimbsPrototype>("EnemyAIBehaviorCombatLimbsPrototype", 0xBCE05C77u, 19u, 19u,
                                                   0x9EE7F801u, kBaseData, 0x9EE7F801u),
      family<EnemyAIBehaviorHazardFire>("EnemyAIBehaviorHazardFire", 0x545B85AAu, 19u, 19u, 0x6ED65A34u, kBaseData,
                                        0x4C3E5385u, 0x71E8B9A5u),
      family<EnemyAIBehaviorHunter>("EnemyAIBehaviorHunter", 0xBF0153A2u, 67u, 67u, 0xE66EF22Cu, kBaseData, 0xE66EF22Cu),
      family<EnemyAIBehaviorAndroid>("EnemyAIBehaviorAndroid", 0xDF2CA84Du, 67u, 67u, 0x31B0AC43u, kBaseData,
                                     0xA6603694u, 0x9A328DDAu),
      family<EnemyAIBehaviorNewGovernmentPatrol>("EnemyAIBehaviorNewGovernmentPatrol", 0x03413BDBu, 11u, 11u, 0x6CE81DD1u,
                                                  0x6CE81DD1u, 0x5DEB8489u),
      family<EnemyAIBehaviorWorkerRanged>("EnemyAIBehaviorWorkerRanged", 0x5E4E1187u, 515u, 515u, 0x84934111u, kBaseData,
                                          0x84934111u),
      family<EnemyAIBehaviorHeavy>("EnemyAIBehaviorHeavy", 0x14B50BE5u, 35u, 35u, 0xF0452ADBu, kBaseData, 0xF0452ADBu),
      family<EnemyAIBehaviorStatue>("EnemyAIBehaviorStatue", 0x12348C86u, 11u, 19u, 0x39A22B10u, 0x39A22B10u,
                                    0x39A22B10u),
      family<EnemyAIBehaviorScavenger>("EnemyAIBehaviorScavenger", 0xD8C669A4u, 11u, 11u, 0x1C9BD29Au, 0xAEEA7750u,
                                       0x1C9BD29Au),
      family<EnemyAIBehaviorRoboticDog>("EnemyAIBehaviorRoboticDog", 0xECD8E61Au, 67u, 67u, 0x0753BAA4u, 0x0753BAA4u,
                                        0x0753BAA4u),
      family<EnemyAIBehaviorNanomass>("EnemyAIBehaviorNanomass", 0xAD09EB2Au, 11u, 11u, 0xFF7CE4B4u, kBaseData,
                                      0xFF7CE4B4u),
      family<EnemyAIBehaviorNanoBeast>("EnemyAIBehaviorNanoBeast", 0xC9251689u, 3u, 11u, 0x0CFA7F7Fu, kBaseData,
                                       0x0CFA7F7Fu),
      family<EnemyAIBehaviorRobot>("EnemyAIBehaviorRobot", 0x8DABF728u, 11u, 11u, 0x693C161Eu, kBaseData, 0x693C161Eu),
      family<EnemyAIBehaviorTurret>("EnemyAIBehaviorTurret", 0x82350692u, 3u, 3u, 0xA9A2A51Cu, kBaseData, 0xA9A2A51Cu),
      family<EnemyAIBehaviorGeneral>("EnemyAIBehaviorGeneral", 0x68741D06u, 3u, 0x10001u, 0x5EC8C690u, 0x5EC8C690u,
                                     kBaseData),
  };
}

// The bytes serve two purposes: tests compare them to show that two descriptions hold the same
// content, and compare their number to show how many fields a description adds.
std::vector<uint8_t> write(ObjectDesc& p_Desc)
{
  MemoryWriteSerializer writer;
  p_Desc.serialize(writer);
  return writer.getData();
}

// Every readable property of the object as text, in list order.
std::vector<std::string> propertyTexts(Object& p_Object)
{
  PropertyList list;
  p_Object.addPropertiesToList(list);
  std::vector<std::string> texts;
  // The name's hash goes in front of each value, so comparing two lists also compares which
  // properties there are and in what order. A failed comparison then shows which property differs.
  for (const PropertyEntry& entry : list)
    texts.push_back(std::to_string(entry.property->getName().getHash()) + "=" + entry.property->get(&p_Object).c_str());
  return texts;
}

// The search is linear and returns the first property with the hash, or null if the object has
// none. The result is used after the local list is gone, so the list may only refer to properties
// and must not own them.
Property* findProperty(const Object& p_Object, uint32_t p_Hash)
{
  PropertyList list;
  p_Object.addPropertiesToList(list);
  for (const PropertyEntry& entry : list)
    if (entry.property->getName().getHash() == p_Hash)
      return entry.property;
  return nullptr;
}
} // namespace

TEST(EnemyFamilyPattern, EveryFamilyKeyIsTheHashOfItsBareClassName)
{
  // The new government patrol's log line carries a prefix its key does not.
  const struct
  {
    const char* className;
    uint32_t key;
  } keys[] = {{"EnemyAIBehaviorAggressive", 0x946FA2C6u},    {"EnemyAIBehaviorPassive", 0x71E8B9A5u},
              {"EnemyAIBehaviorCombatPrototype", 0x2D4A40ACu}, {"EnemyAIBehaviorCombatLimbsPrototype", 0xBCE05C77u},
              {"EnemyAIBehaviorAgile", 0x9A328DDAu},         {"EnemyAIBehaviorHeavy", 0x14B50BE5u},
              {"EnemyAIBehaviorWorkerRanged", 0x5E4E1187u},  {"EnemyAIBehaviorRoboticDog", 0xECD8E61Au},
              {"EnemyAIBehaviorNanomass", 0xAD09EB2Au},      {"EnemyAIBehaviorSecurityAgile", 0x0FF86B3Au},
              {"EnemyAIBehaviorHazardFire", 0x545B85AAu},    {"EnemyAIBehaviorZombie", 0x7F360928u},
              {"EnemyAIBehaviorAndroid", 0xDF2CA84Du},       {"EnemyAIBehaviorStatue", 0x12348C86u},
              {"EnemyAIBehaviorGovernmentPatrol", 0x99CA1EFFu}, {"EnemyAIBehaviorNewGovernmentPatrol", 0x03413BDBu},
              {"EnemyAIBehaviorHunter", 0xBF0153A2u},        {"EnemyAIBehaviorScavenger", 0xD8C669A4u},
              {"EnemyAIBehaviorNanoBeast", 0xC9251689u},     {"EnemyAIBehaviorRobot", 0x8DABF728u},
              {"EnemyAIBehaviorTurret", 0x82350692u},        {"EnemyAIBehaviorGeneral", 0x68741D06u}};
  // Hashing the plain text of each class name guards against a typing error in a key and against a
  // renamed class, either of which would leave the factory key and the name apart.
  for (const auto& row : keys)
    EXPECT_EQ(Name32(row.className).getHash(), row.key) << row.className;
  EXPECT_NE(Name32("VTEnemyAIBehaviorNewGovernmentPatrol").getHash(), 0x03413BDBu);
}

TEST(EnemyFamilyPattern, FamiliesReportTheirOwnNamesAndTypeIdentifiers)
{
  EnemyFamilyWorld world;
  for (const FamilyCase& row : allFamilies())
  {
    SCOPED_TRACE(row.className);
    // The description is declared before the behaviour made from it, so it is also destroyed after
    // it.
    std::unique_ptr<ObjectDesc> desc(row.makeDesc());
    auto behavior = row.make(desc.get());
    EXPECT_EQ(behavior->getTypeName(), Name32(row.className));
    EXPECT_EQ(behavior->getTypeName().getHash(), row.key);
    EXPECT_EQ(behavior->getBehaviorTypeName(), behavior->getTypeName());
    // This reads the description before any behaviour has saved into it. For the security agile,
    // hazard fire and android families it still carries the name of another family.
    EXPECT_EQ(static_cast<AIBehaviorDesc*>(desc.get())->getTypeName().getHash(), row.freshDescTypeName);
    EXPECT_EQ(behavior->getTypeID(), row.behaviorTypeID);
    // Every behaviour identifier in the table has both low bits set, the general's 3 included. Of
    // the data identifiers only 0x10001 lacks one of them, which is the exception checked below.
    EXPECT_TRUE(behavior->isType(3u));
    EXPECT_EQ(behavior->getAIBehaviorDataTypeName().getHash(), row.dataTypeName);

    std::unique_ptr<AIBehaviorData> data(behavior->createAIBehaviorData(nullptr));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->getTypeID(), row.dataTypeID);
    EXPECT_EQ(data->getTypeName().getHash(), row.dataOwnTypeName);
    // Only the general's data fails the enemy test: it counts as a boss's.
    EXPECT_EQ(data->isType(3u), row.dataTypeID != 0x10001u);
    // A data description can be made by the behaviour or by the data object, and both ways have to
    // report the same type name.
    EXPECT_EQ(behavior->createAIBehaviorDataDesc()->getTypeName().getHash(), row.dataDescTypeName);
    EXPECT_EQ(data->createDescriptionObject()->getTypeName().getHash(), row.dataDescTypeName);
  }
}

TEST(EnemyFamilyPattern, DescriptionsSurviveTheSerialiserAndTheSaveBack)
{
  EnemyFamilyWorld world;
  for (const FamilyCase& row : allFamilies())
  {
    SCOPED_TRACE(row.className);
    std::unique_ptr<ObjectDesc> fresh(row.makeDesc());
    auto behavior = row.make(fresh.get());
    // A fresh description already holds the defaults and the type name: saved back, it
    // makes a behaviour with the same values.
    std::unique_ptr<ObjectDesc> saved(behavior->createDescriptionObject());
    ASSERT_TRUE(behavior->saveToDescription(*saved));
    // Saving puts the family's own key into the description, even where a new one starts with
    // another name. For the android it changes from 0x9A328DDA to 0xDF2CA84D.
    EXPECT_EQ(static_cast<AIBehaviorDesc*>(saved.get())->getTypeName().getHash(), row.key);
    EXPECT_EQ(propertyTexts(*row.make(saved.get())), propertyTexts(*behavior));

    // Changed values travel through the serialiser into a new behaviour.
    ASSERT_TRUE(findProperty(*behavior, 0x7F83E099u)->set(behavior.get(), "321"));
    ASSERT_TRUE(findProperty(*behavior, 0x0EF9CA74u)->set(behavior.get(), Tessel::Core::valueToString(glm::vec2(2.5f, 9.0f))));
    // Not every family has this property, so a null result is accepted here, unlike for the two
    // properties above.
    if (Property* hold = findProperty(*behavior, 0x3EE1E733u))
    {
      ASSERT_TRUE(hold->set(behavior.get(), "640"));
    }
    // The same description is saved into a second time, so the changed values have to replace the
    // ones stored before.
    ASSERT_TRUE(behavior->saveToDescription(*saved));
    const std::vector<uint8_t> bytes = write(*saved);
    std::unique_ptr<ObjectDesc> read(row.makeDesc());
    // The reader works on the memory of bytes, which therefore has to stay alive and unchanged
    // until reading is done.
    MemoryReadSerializer reader(bytes.data(), bytes.size());
    read->serialize(reader);
    ASSERT_FALSE(reader.hasFailed());
    // No bytes may be left over: reading has to consume exactly what writing produced. A field
    // that is written but not read would otherwise go unnoticed if it came last.
    EXPECT_EQ(reader.getBytesLeft(), 0u);
    EXPECT_EQ(static_cast<AIBehaviorDesc*>(read.get())->getTypeName().getHash(), row.key);
    auto copy = row.make(read.get());
    EXPECT_EQ(propertyTexts(*copy), propertyTexts(*behavior));
  }
}

// The data takes its values from one description and saves them into another, and the two are then
// compared byte by byte. A field that is read but not saved back, or the reverse, shows as a
// difference if its value is not the default.
TEST(EnemyFamilyPattern, DataDescriptionsRoundTripWithTheirTypeNames)
{
  EnemyFamilyWorld world;
  for (const FamilyCase& row : allFamilies())
  {
    SCOPED_TRACE(row.className);
    auto behavior = row.make(nullptr);
    std::unique_ptr<AIBehaviorData> data(behavior->createAIBehaviorData(nullptr));
    Ptr<AIBehaviorDataDesc> desc = behavior->createAIBehaviorDataDesc();
    ASSERT_TRUE(data->initFromDescription(*desc));
    Ptr<AIBehaviorDataDesc> saved = data->createDescriptionObject();
    ASSERT_TRUE(data->saveToDescription(*saved));
    EXPECT_EQ(write(*saved), write(*desc));
    EXPECT_EQ(saved->getTypeName().getHash(), row.dataDescTypeName);
  }
}

// Only small positive intervals are raised: 0.2 becomes 0.5, while 0.75 is kept. Zero and -3 are
// stored as they are, so code that reads the interval has to expect values of zero and below.
TEST(EnemyFamilyPattern, TargetCheckIntervalKeepsAtLeastHalfASecond)
{
  EnemyFamilyWorld world;
  const struct
  {
    const char* text;
    const char* stored;
  } cases[] = {{"0.2", "0.5"}, {"0.75", "0.75"}, {"-3", "-3"}, {"0", "0"}};
  for (const FamilyCase& row : allFamilies())
  {
    auto behavior = row.make(nullptr);
    Property* interval = findProperty(*behavior, 0x53BDD92Cu);
    ASSERT_NE(interval, nullptr) << row.className;
    for (const auto& c : cases)
    {
      interval->set(behavior.get(), c.text);
      // Both sides are turned into numbers first, so the test doesn't depend on how many digits
      // the property writes.
      EXPECT_EQ(std::stof(interval->get(behavior.get()).c_str()), std::stof(c.stored)) << row.className << " " << c.text;
    }
  }
}

// Two-component vectors and flags convert through the foundation's text operators; a text
// that does not parse leaves the value and the set reports it.
TEST(EnemyFamilyPattern, VectorAndFlagTextRoundTrips)
{
  EnemyFamilyWorld world;
  Vantrel::EnemyAIBehaviorAggressive behavior(nullptr);
  Property* roamPause = findProperty(behavior, 0x0EF9CA74u);
  ASSERT_NE(roamPause, nullptr);
  EXPECT_EQ(roamPause->getAny(&behavior).getTypeName(), Name32("Vector2"));
  // The values cover a negative number, a large one and a negative zero. Comparing floats treats
  // -0.0 and 0.0 as equal, so only the comparison of texts below can show a lost sign.
  const glm::vec2 values[] = {glm::vec2(1.5f, -2.25f), glm::vec2(0.0f, 1e6f), glm::vec2(-0.0f, 3.0f)};
  for (const glm::vec2& value : values)
  {
    const Tessel::Foundation::String text = Tessel::Core::valueToString(value);
    EXPECT_TRUE(roamPause->isValidString(text));
    EXPECT_TRUE(roamPause->set(&behavior, text));
    EXPECT_EQ(behavior.getMinMaxRoamingTime(), value) << text.c_str();
    EXPECT_EQ(roamPause->get(&behavior), text);
    EXPECT_EQ(roamPause->stringToAny(text).getTypeName(), Name32("Vector2"));
  }
  // A known value is set first, so an invalid text that changed even one component would be
  // noticed.
  behavior.setMinMaxRoamingTime(glm::vec2(4.0f, 8.0f));
  for (const char* invalid : {"", "fast", "x 1"})
  {
    EXPECT_FALSE(roamPause->isValidString(invalid)) << invalid;
    EXPECT_FALSE(roamPause->set(&behavior, invalid)) << invalid;
    EXPECT_EQ(behavior.getMinMaxRoamingTime(), glm::vec2(4.0f, 8.0f)) << invalid;
  }

  std::unique_ptr<AIBehaviorData> data(behavior.createAIBehaviorData(nullptr));
  // This flag belongs to the behaviour's data and not to the behaviour, so the property is looked
  // up and used on the data object.
  Property* extraFlag = findProperty(*data, 0x20E8284Fu);
  ASSERT_NE(extraFlag, nullptr);
  for (const bool value : {true, false})
  {
    const Tessel::Foundation::String text = Tessel::Core::PropertyText<bool>::format(value);
    EXPECT_TRUE(extraFlag->set(data.get(), text));
    EXPECT_EQ(extraFlag->get(data.get()), text);
  }
  // The flag is set to true before the invalid text. If a failed conversion stored false, the last
  // check would catch it.
  ASSERT_TRUE(extraFlag->set(data.get(), Tessel::Core::PropertyText<bool>::format(true)));
  EXPECT_FALSE(extraFlag->isValidString("maybe"));
  EXPECT_FALSE(extraFlag->set(data.get(), "maybe"));
  EXPECT_EQ(extraFlag->get(data.get()), Tessel::Core::PropertyText<bool>::format(true));
}

// The robot's and the turret's own settings by hash: their descriptions' defaults, a value
// set as text and read back, and the robot's read-only speeds, which a set leaves alone.
TEST(EnemyFamilyPattern, RobotAndTurretPropertiesByHash)
{
  EnemyFamilyWorld world;
  Vantrel::EnemyAIBehaviorDescRobot robotDesc;
  Vantrel::EnemyAIBehaviorRobot robot(&robotDesc);
  std::unique_ptr<AIBehaviorData> robotData(robot.createAIBehaviorData(nullptr));
  // The data is created without a description and filled from one here, because the initial values
  // in the table are the defaults of that description.
  ASSERT_TRUE(robotData->initFromDescription(*robot.createAIBehaviorDataDesc()));
  Vantrel::EnemyAIBehaviorTurret turret(nullptr);
  std::unique_ptr<AIBehaviorData> turretData(turret.createAIBehaviorData(nullptr));
  ASSERT_TRUE(turretData->initFromDescription(*turret.createAIBehaviorDataDesc()));
  // For most rows stored is the number written in text. For the two read-only speeds it stays at
  // the initial 0, although the text says 80.
  const struct
  {
    const char* name;
    Object* object;
    uint32_t hash;
    float initial;
    const char* text;
    float stored;
  } cases[] = {
      {"acceleration", &robot, 0x52EED3EFu, 250.0f, "300", 300.0f},
      {"setting A", &robot, 0x0C81282Du, 0.2f, "0.3", 0.3f},
      {"setting B", &robot, 0x62DE5869u, 1.0f, "2", 2.0f},
      {"setting C", &robot, 0x17B9B85Cu, 0.4f, "0.5", 0.5f},
      {"setting D", &robot, 0x5913CC7Au, 2.0f, "3", 3.0f},
      {"height difference", &robot, 0xB652713Eu, 50.0f, "75", 75.0f},
      {"data setting", robotData.get(), 0xF1424B32u, 2.5f, "1.5", 1.5f},
      {"tilt", robotData.get(), 0xB587C312u, 0.0f, "12", 12.0f},
      {"tilt blend", robotData.get(), 0x35CA65F9u, 0.0f, "4", 4.0f},
      {"current speed: read only", robotData.get(), 0xDDA3F264u, 0.0f, "80", 0.0f},
      {"top speed: read only", robotData.get(), 0x243F5183u, 0.0f, "80", 0.0f},
      {"detection pitch", turretData.get(), 0x8EDBDB55u, 10.0f, "12", 12.0f},
      {"detection yaw", turretData.get(), 0x048009F1u, 3.0f, "4", 4.0f},
      {"fire cone", turretData.get(), 0xD27DC7A9u, 3.0f, "5", 5.0f},
      {"sweep speed", turretData.get(), 0x9BE03AB3u, 50.0f, "60", 60.0f},
      {"tracking speed", turretData.get(), 0x938C5807u, 10.0f, "20", 20.0f},
      {"search sweep", turretData.get(), 0xF10C7387u, 10.0f, "15", 15.0f},
      {"sweep slow-down", turretData.get(), 0x84F576AAu, 30.0f, "25", 25.0f},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    Property* property = findProperty(*c.object, c.hash);
    ASSERT_NE(property, nullptr);
    EXPECT_FLOAT_EQ(std::stof(property->get(c.object).c_str()), c.initial);
    // The result of set is not checked, since the same line also runs for the read-only rows. The
    // value read back afterwards decides.
    property->set(c.object, c.text);
    EXPECT_FLOAT_EQ(std::stof(property->get(c.object).c_str()), c.stored);
  }
  // The offset has three components and doesn't fit the table of single floats, so it is compared
  // as text.
  Property* offset = findProperty(*turretData, 0x4EDC5730u);
  ASSERT_NE(offset, nullptr);
  EXPECT_EQ(offset->get(turretData.get()), Tessel::Core::valueToString(glm::vec3(0.0f, 30.5f, -28.0f)));

  // The turret's data description holds, after the enemy base's fields, the offset and seven
  // floats; its behaviour description nothing of its own.
  Vantrel::BaseEnemyAIBehaviorDataDesc baseData;
  Vantrel::EnemyAIBehaviorDataTurretDesc turretDataDesc;
  // The offset takes three floats and the seven settings one each, which makes ten floats or 40
  // bytes with a float of four bytes. Only sizes are compared, so a new field in the description
  // has to be added to this count.
  EXPECT_EQ(write(turretDataDesc).size(), write(baseData).size() + 10u * sizeof(float));
  Vantrel::BaseEnemyAIBehaviorDesc baseDesc;
  Vantrel::EnemyAIBehaviorDescTurret turretDesc;
  EXPECT_EQ(write(turretDesc).size(), write(baseDesc).size());
  // The six floats match the six rows for the robot's behaviour in the table above.
  EXPECT_EQ(write(robotDesc).size(), write(baseDesc).size() + 6u * sizeof(float));
  Vantrel::EnemyAIBehaviorDataRobotDesc robotDataDesc;
  // The table has five properties on the robot's data, but its description adds only three floats.
  EXPECT_EQ(write(robotDataDesc).size(), write(baseData).size() + 3u * sizeof(float));
}
} // namespace VTAITest
