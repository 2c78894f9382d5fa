// Item types and instances as the game's item data reads them, description serialisation of
// property arrays and object ids, and the player and proficiency reads of game objects.

#include "TesselCoreApplication.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreItem.h"
#include "TesselCorePropertyArray.h"
#include "TesselCoreSerializer.h"
#include "TesselEngineTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using TesselEngineTest::AssertionRecorder;

namespace
{
using Bytes = std::vector<uint8_t>;

// Four bytes per element; its class says so, which bounds a count read.
class LevelDesc : public PropertyArrayElementDesc
{
public:
  static constexpr uint32_t kMinSerializedBytes = 4u;
  void serialize(Serializer& p_Serializer) override { p_Serializer.serialize(level); }
  int32_t level = 0;
};

// Writes each word with its lowest byte first, so 2 becomes 02 00 00 00 and 0xFFFFFFFF is the form
// of -1.
Bytes levelBytes(std::initializer_list<uint32_t> p_Words)
{
  Bytes bytes;
  for (uint32_t word : p_Words)
  {
    for (int i = 0; i < 4; ++i)
      bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
  }
  return bytes;
}

// The cast holds only for lists whose elements were made as LevelDesc, as
// GenericPropertyArrayDesc<LevelDesc> makes them.
std::vector<int32_t> levels(const PropertyArrayDesc& p_Desc)
{
  std::vector<int32_t> result;
  for (uint32_t i = 0u; i < p_Desc.getElementDescsCount(); ++i)
    result.push_back(static_cast<const LevelDesc*>(p_Desc.getElementDesc(i))->level);
  return result;
}

TEST(PropertyArrayDescSerialization, CountThenElements)
{
  GenericPropertyArrayDesc<LevelDesc> desc(Name32("Levels"));
  for (int32_t level : {7, -1})
    static_cast<LevelDesc*>(desc.addElementDesc())->level = level;
  MemoryWriteSerializer writer;
  desc.serialize(writer);
  // A count of 2, then 7 and -1: three words, twelve bytes in all.
  const Bytes expected = levelBytes({2u, 7u, 0xFFFFFFFFu});
  EXPECT_EQ(writer.getData(), expected);

  GenericPropertyArrayDesc<LevelDesc> read(Name32("Levels"));
  // An element that is not in the data. Its absence afterwards shows that reading replaces the
  // list and does not append to it.
  static_cast<LevelDesc*>(read.addElementDesc())->level = 99;
  MemoryReadSerializer reader(expected.data(), expected.size());
  read.serialize(reader);
  EXPECT_FALSE(reader.hasFailed());
  EXPECT_EQ(levels(read), (std::vector<int32_t>{7, -1}));
}

TEST(PropertyArrayDescSerialization, CountBeyondTheDataFailsAndKeepsTheList)
{
  struct Case
  {
    const char* what;
    Bytes bytes;
  };
  // Two elements need eight bytes; a huge count must not make the reader allocate.
  const Case cases[] = {{"count 3, two elements", levelBytes({3u, 1u, 2u})},
                        {"count 0xFFFFFFFF", levelBytes({0xFFFFFFFFu, 1u})},
                        {"no count", Bytes{1u, 0u}}};
  // A count of 3 needs twelve bytes, but only eight follow it. The last case has two bytes, too
  // few even for the count. Each time the element 5 put in beforehand must survive.
  for (const Case& c : cases)
  {
    GenericPropertyArrayDesc<LevelDesc> read(Name32("Levels"));
    static_cast<LevelDesc*>(read.addElementDesc())->level = 5;
    MemoryReadSerializer reader(c.bytes.data(), c.bytes.size());
    read.serialize(reader);
    EXPECT_TRUE(reader.hasFailed()) << c.what;
    EXPECT_EQ(levels(read), std::vector<int32_t>{5}) << c.what;
  }
}

TEST(ObjectIDSerialization, WrittenAsItsNameAndKeptOnAFailedRead)
{
  ObjectID id(Name32("handler_a"));
  MemoryWriteSerializer writer;
  writer.serialize(id);
  ASSERT_EQ(writer.getData().size(), 4u);

  ObjectID read;
  MemoryReadSerializer reader(writer.getData().data(), writer.getData().size());
  reader.serialize(read);
  EXPECT_EQ(read, id);

  ObjectID kept(Name32("handler_b"));
  // Offers two of the four bytes an id takes, so the read fails and must leave the old id in
  // place.
  MemoryReadSerializer shortReader(writer.getData().data(), 2u);
  shortReader.serialize(kept);
  EXPECT_TRUE(shortReader.hasFailed());
  EXPECT_EQ(kept, ObjectID(Name32("handler_b")));
}

// Instance data that records what the engine tells it.
class RecordingInstanceData : public ItemInstanceAdditionalData
{
public:
  using DescriptionClass = ObjectDesc;
  explicit RecordingInstanceData(const ObjectDesc* p_Desc) : ItemInstanceAdditionalData(p_Desc) {}
  void onItemInstanceSet(ItemInstance* p_Instance) override
  {
    ItemInstanceAdditionalData::onItemInstanceSet(p_Instance);
    // Records whether the instance already held this data at the moment of the call. A null
    // instance gives false and is not dereferenced.
    dataHeldWhenSet = p_Instance != nullptr && p_Instance->getAdditionalData().getLive() == this;
    ++calls;
  }
  int calls = 0;
  bool dataHeldWhenSet = false;
};

// Its type name is the one under which SetUp registers both the type's and the instance's data
// factory.
class RecordingTypeData : public ItemTypeAdditionalData
{
public:
  using DescriptionClass = ObjectDesc;
  explicit RecordingTypeData(const ObjectDesc* p_Desc) : ItemTypeAdditionalData(p_Desc) {}
  Name32 getTypeName() const override { return Name32("RecordingData"); }
};

// Gives each test an item type with additional data, so that an ItemInstance made from it gets a
// RecordingInstanceData of its own.
class ItemInstances : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ItemType::ms_ItemTypeAdditionalDataProvider.registerFactory(
        new ItemTypeAdditionalDataFactory<RecordingTypeData>(Name32("RecordingData")));
    ItemInstance::ms_ItemInstanceAdditionalDataProvider.registerFactory(
        new ItemInstanceAdditionalDataFactory<RecordingInstanceData>(Name32("RecordingData")));
    // Looks the factory up by name, so it has to come after the registrations above.
    ASSERT_TRUE(type.createAdditionalData(Name32("RecordingData"), nullptr));
  }
  void TearDown() override
  {
    // The providers are static, so factories left in them would still be there for later tests.
    ItemType::ms_ItemTypeAdditionalDataProvider.removeFactory(Name32("RecordingData"));
    ItemInstance::ms_ItemInstanceAdditionalDataProvider.removeFactory(Name32("RecordingData"));
  }
  ItemType type{Name32("item_box")};
};

TEST_F(ItemInstances, DataLearnsItsInstanceOnceItIsHeld)
{
  type.setWeight(2.5f);
  Ptr<ItemInstanceAdditionalData> data;
  {
    ItemInstance item(&type);
    // Takes a strong reference that outlives the item, which the checks after the block need.
    data = item.getAdditionalData().lock();
    ASSERT_TRUE(data);
    auto* recording = static_cast<RecordingInstanceData*>(data.get());
    EXPECT_EQ(recording->calls, 1);
    EXPECT_TRUE(recording->dataHeldWhenSet);
    EXPECT_EQ(data->getItemInstance(), &item);
    // The data has no weight of its own here: it reads 2.5 through its instance's type, and 0 once
    // the instance is gone.
    EXPECT_FLOAT_EQ(data->getWeight(), 2.5f);
  }
  // Data kept beyond its item no longer points at it.
  EXPECT_EQ(data->getItemInstance(), nullptr);
  EXPECT_EQ(data->getWeight(), 0.0f);
}

TEST(ItemTypeDefaultBuffs, AddedOnceAndRefusedWhenTheListIsFull)
{
  ItemType type(Name32("item_blade"));
  type.addDefaultBuff(Name32("buff_a"));
  type.addDefaultBuff(Name32("buff_b"));
  BuffNameList list;
  list.push_back(Name32("buff_b"));
  // The list already holds buff_b, so only buff_a is appended, giving buff_b, buff_a.
  type.addDefaultBuffs(list);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1], Name32("buff_a"));

  BuffNameList full;
  // Fills the list to its capacity of 32 with the hashes 1 to 32, leaving no room for either
  // default buff.
  for (unsigned int i = 0u; i < full.capacity(); ++i)
    full.push_back(Name32(i + 1u));
  AssertionRecorder assertions;
  type.addDefaultBuffs(full);
  // One assertion for each of the two refused buffs; the list keeps its size and its last entry.
  EXPECT_EQ(assertions.count(), 2u);
  EXPECT_EQ(full.size(), 32u);
  EXPECT_EQ(full[31], Name32(32u));
}

TEST(GameObjectPlayer, OnlyTheApplicationsPlayersArePlayers)
{
  Ptr<GameObject> hero(new GameObject(Name32("char_hero")));
  Ptr<GameObject> second(new GameObject(Name32("char_second")));
  GameObject enemy(Name32("enemy"));
  EXPECT_FALSE(hero->_isPlayer());
  {
    Application application;
    application.setPlayer(0u, hero);
    // Slot 1 stays empty, so a gap between the players must not hide the one in slot 2.
    application.setPlayer(2u, second);
    EXPECT_TRUE(hero->_isPlayer());
    EXPECT_TRUE(second->_isPlayer());
    EXPECT_FALSE(enemy._isPlayer());
  }
  // The same object stops being a player once the application is destroyed: the answer comes from
  // the application and is not stored in the object.
  EXPECT_FALSE(hero->_isPlayer());
}

TEST(CharacterStatsProficiency, OneValuePerWeaponKind)
{
  CharacterStatsComponent stats;
  stats.setWeaponProficiency(6u, 4.5f);
  // Kind 10 is not kept. The loop below expects 4.5 for kind 6 and 0 for every other kind up to
  // 11, including 10.
  stats.setWeaponProficiency(10u, 9.0f);
  for (uint8_t kind = 0u; kind < 12u; ++kind)
    EXPECT_EQ(stats.getWeaponProficiency(kind), kind == 6u ? 4.5f : 0.0f) << int(kind);
}
} // namespace
