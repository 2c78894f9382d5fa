// A description read from a data list takes each value in turn and fails, saying where, on a
// value of another kind, one out of its type's range, or a list that ends too soon.

#include "TesselCoreJsonListSerializer.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;

// What a description of every kind reads, in its order.
struct EveryKind
{
  // The order of the reads in serialize decides which list entry each field takes: name is entry 1
  // and names is entry 9.
  Name32 name;
  uint32_t count = 0u;
  int32_t offset = 0;
  uint16_t slot = 0u;
  uint8_t mode = 0u;
  bool on = false;
  float weight = 0.0f;
  glm::vec3 place{0.0f};
  Name32List names;
  void serialize(Serializer& p_Serializer)
  {
    p_Serializer.serialize(name);
    p_Serializer.serialize(count);
    p_Serializer.serialize(offset);
    p_Serializer.serialize(slot);
    p_Serializer.serialize(mode);
    p_Serializer.serialize(on);
    p_Serializer.serialize(weight);
    p_Serializer.serialize(place);
    p_Serializer.serialize(names);
  }
};

TEST(StandInJsonListSerializer, ReadsEachKindInTurnAndNamesWhereItFails)
{
  struct Case
  {
    const char* list;
    const char* failure; // empty: reads whole
  };
  // Entries are counted from 1 in the messages. The first row uses the largest value of each
  // unsigned type, and the failing rows go just past them, such as 65536 for entry 4 and 256 for
  // entry 5. The second row shows that a name may be a number and that a float may be written as a
  // whole number.
  const Case cases[] = {
      {R"(["boss", 4294967295, -7, 65535, 255, true, 0.5, [1, 2, 3], ["a", "0x0000002A", ""]])", ""},
      {R"([42, 0, 0, 0, 0, false, 1, [0, 0, 0], []])", ""},
      {R"(["boss", -1, -7, 1, 1, true, 0.5, [1, 2, 3], []])", "entry 2 of the description is no whole number from 0 to 4294967295"},
      {R"(["boss", 1, -7, 65536, 1, true, 0.5, [1, 2, 3], []])", "entry 4 of the description is no whole number from 0 to 65535"},
      {R"(["boss", 1, -7, 1, 256, true, 0.5, [1, 2, 3], []])", "entry 5 of the description is no whole number from 0 to 255"},
      {R"(["boss", 1, 2.5, 1, 1, true, 0.5, [1, 2, 3], []])", "entry 3 of the description is no 32-bit whole number"},
      {R"(["boss", 1, -7, 1, 1, 1, 0.5, [1, 2, 3], []])", "entry 6 of the description is no true or false"},
      {R"(["boss", 1, -7, 1, 1, true, "0.5", [1, 2, 3], []])", "entry 7 of the description is no number"},
      {R"(["boss", 1, -7, 1, 1, true, 0.5, [1, 2], []])", "entry 8 of the description is no list of three numbers"},
      {R"(["boss", 1, -7, 1, 1, true, 0.5, [1, 2, 3], ["a", 1.5]])", "entry 9 of the description is no list of names"},
      {R"(["boss", 1, -7])", "the description ends at entry 4, where whole number from 0 to 65535 was to come"},
      {R"({"name": "boss"})", "the description is no list"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.list);
    rapidjson::Document list;
    list.Parse(c.list);
    // Every row is valid JSON, so a failure below comes from the reader and not from the parser.
    ASSERT_FALSE(list.HasParseError());
    JsonListReadSerializer reader(list);
    EveryKind read;
    // serialize does not stop at a failure but goes on to the last field. The reader therefore has
    // to keep the first failure: the list of three values still reports entry 4 after the later
    // reads.
    read.serialize(reader);
    EXPECT_EQ(std::string(reader.getFailure().c_str()), c.failure);
    if (c.failure[0] != '\0')
      continue;
    // All nine entries must have been taken, with none left over.
    EXPECT_TRUE(reader.isAtEnd());
    // The document counts from 0, so list[4] is entry 5 of the messages.
    EXPECT_EQ(read.mode, list[4].GetUint());
    EXPECT_EQ(read.names.size(), list[8].Size());
  }

  // Reads the first row once more to check the values themselves, which the loop does only for
  // mode and the number of names.
  rapidjson::Document every;
  every.Parse(cases[0].list);
  JsonListReadSerializer reader(every);
  EveryKind read;
  read.serialize(reader);
  EXPECT_EQ(read.name, Name32("boss"));
  EXPECT_EQ(read.count, 4294967295u);
  EXPECT_EQ(read.offset, -7);
  EXPECT_EQ(read.slot, 65535u);
  EXPECT_TRUE(read.on);
  EXPECT_FLOAT_EQ(read.weight, 0.5f);
  EXPECT_EQ(read.place, glm::vec3(1.0f, 2.0f, 3.0f));
  // "a" is hashed as text, while "0x0000002A" is taken as the hash 0x2A itself.
  EXPECT_EQ(read.names, (Name32List{Name32("a"), Name32(0x2Au), Name32::Blank}));
}
} // namespace
