/*
 * Drives text, raw values and tagged values through a set of file-wide property objects and checks
 * both what lands in the field and what comes back out. Each property joins a setter and getter of
 * one small test class, and the object to act on is passed with each call, so a test builds its
 * own instance and shares just the properties. Fields are mostly planted and read directly, which
 * keeps the property under test out of its own check. Rejected input is followed as well: into
 * recorded assertions for enums, and into the default log for numbers.
 */
#include "TesselCoreLog.h"
#include "TesselCoreProperty.h"
#include "TesselEngineTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::NonRTTIAny;
using Tessel::Foundation::String;
using TesselEngineTest::AssertionRecorder;

namespace
{
// The fields are public so that a test can plant a start value and read the result without going
// through a property. Name and ID accessors pass const references because GenericPropertyConstRef
// is given them, while the scalar properties bind accessors that pass by value.
class Settings : public Object
{
public:
  void setQuality(unsigned char p_Value) { quality = p_Value; }
  unsigned char getQuality() const { return quality; }
  void setFlags(unsigned int p_Value) { flags = p_Value; }
  unsigned int getFlags() const { return flags; }
  void setSmallFlags(unsigned char p_Value) { smallFlags = p_Value; }
  unsigned char getSmallFlags() const { return smallFlags; }
  void setByte(unsigned char p_Value) { byte = p_Value; }
  unsigned char getByte() const { return byte; }
  void setSpeed(float p_Value) { speed = p_Value; }
  float getSpeed() const { return speed; }
  void setLevel(const Name32& p_Value) { level = p_Value; }
  const Name32& getLevel() const { return level; }
  const ObjectID& getOwner() const { return owner; }
  void setOwner(const ObjectID& p_Value) { owner = p_Value; }
  // The index is not checked here, so it has to stay within 0 to 4.
  void setCounter(unsigned int p_Index, unsigned int p_Value) { counters[p_Index] = p_Value; }
  unsigned int getCounter(unsigned int p_Index) const { return counters[p_Index]; }

  unsigned char quality = 0u;
  unsigned int flags = 0u;
  unsigned char smallFlags = 0u;
  unsigned char byte = 0u;
  float speed = 0.0f;
  Name32 level;
  ObjectID owner;
  unsigned int counters[5] = {};
};

// A name's value is its position in the colon-separated list: Off 0, Low 1, High 2, Always 3.
// Reordering the list changes the numbers the enum tests expect.
GenericEnumProperty<Settings> s_Quality(Name32("Quality"), "Off:Low:High:Always", &Settings::setQuality,
                                         &Settings::getQuality);
// The first name stands for no bits, and the following ones take bits upward from the lowest:
// TargetRequired 1, DamageScaledWithEnergy 2, AdjustYPosition 4.
GenericBitMaskProperty<Settings, unsigned int> s_Flags(Name32("Flags"),
                                                        "None:TargetRequired:DamageScaledWithEnergy:AdjustYPosition",
                                                        &Settings::setFlags, &Settings::getFlags);
// Has the same class and value type as s_Flags with different names, which is what the
// shared-vector test needs.
GenericBitMaskProperty<Settings, unsigned int> s_OtherFlags(Name32("OtherFlags"), "Zero:One:Two", &Settings::setFlags,
                                                             &Settings::getFlags);
GenericBitMaskProperty<Settings, unsigned char> s_SmallFlags(Name32("SmallFlags"), "None:A:B", &Settings::setSmallFlags,
                                                              &Settings::getSmallFlags);
GenericProperty<Settings, unsigned char> s_Byte(Name32("Byte"), &Settings::setByte, &Settings::getByte);
GenericProperty<Settings, float> s_Speed(Name32("Speed"), &Settings::setSpeed, &Settings::getSpeed);
GenericPropertyConstRef<Settings, Name32> s_Level(Name32("Level"), &Settings::setLevel, &Settings::getLevel);
GenericPropertyConstRef<Settings, ObjectID> s_Owner(Name32("Owner"), &Settings::setOwner, &Settings::getOwner);
GenericReadOnlyProperty<Settings, float> s_ReadOnlySpeed(Name32("ReadOnlySpeed"), &Settings::getSpeed);
// The 2u is passed as the first argument of both accessors, so text written through this property
// lands in counters[2].
GenericUserParamProperty<Settings, unsigned int, unsigned int, unsigned int, unsigned int>
    s_Counter2(Name32("Counter2"), 2u, &Settings::setCounter, &Settings::getCounter);

// The reporting function as each compiler names it: clang leaves out a default template argument
// and writes the anonymous namespace its own way.
#if defined(__clang__)
constexpr const char* kEnumSetFunction = "Tessel::Core::GenericEnumProperty<(anonymous namespace)::Settings>::set";
#else
// Compared as a whole string with the recorded function, so renaming Settings or moving it to
// another namespace means changing both spellings.
constexpr const char* kEnumSetFunction = "Tessel::Core::GenericEnumProperty<{anonymous}::Settings, unsigned char>::set";
#endif
} // namespace

TEST(EnumPropertyTest, TextToValue)
{
  struct Case
  {
    const char* text;
    unsigned char stored;
    bool reported;
  };
  // Both a name in its exact case and an index in range are accepted: "High" stores 2 and "3"
  // stores 3. "4" is one past the last name, and like "-1" and "high" it is reported and leaves
  // the planted 1 alone.
  const Case cases[] = {
      {"High", 2u, false}, {"3", 3u, false}, {"Off", 0u, false},
      {"4", 1u, true},     {"-1", 1u, true}, {"high", 1u, true},
  };
  for (const Case& testCase : cases)
  {
    // Made anew for each case, so the count below covers this one call to set.
    AssertionRecorder recorder;
    Settings settings;
    // No accepted case stores 1, so a field left untouched can be told from one that was written.
    settings.quality = 1u;
    s_Quality.set(&settings, testCase.text);
    EXPECT_EQ(settings.quality, testCase.stored) << testCase.text;
    // Asserted rather than expected, because the checks below read last(), which needs a recorded
    // entry.
    ASSERT_EQ(recorder.count(), testCase.reported ? 1u : 0u) << testCase.text;
    if (testCase.reported)
    {
      EXPECT_EQ(recorder.last().message, std::string("Enum value not found: ") + testCase.text);
      EXPECT_EQ(std::string(recorder.last().file), "include/TesselCoreProperty.h");
      EXPECT_EQ(recorder.last().function, kEnumSetFunction);
    }
  }
}

TEST(EnumPropertyTest, ValueToTextAndValidity)
{
  AssertionRecorder recorder;
  Settings settings;
  struct Case
  {
    unsigned char value;
    const char* text;
  };
  const Case cases[] = {{0u, "Off"}, {1u, "Low"}, {3u, "Always"}};
  for (const Case& testCase : cases)
  {
    settings.quality = testCase.value;
    EXPECT_EQ(s_Quality.get(&settings), testCase.text);
    EXPECT_EQ(s_Quality.toValidString(NonRTTIAny(testCase.value, Name32::Blank)), testCase.text);
  }
  // One past the last index, 3. The getter gives empty text and reports once; since the recorder
  // has been live from the start, the single message also shows that the valid values above
  // reported nothing.
  settings.quality = 4u;
  EXPECT_EQ(s_Quality.get(&settings), "");
  EXPECT_EQ(recorder.messages(), (std::vector<std::string>{"Index out of bounds"}));

  EXPECT_TRUE(s_Quality.isValidString("Always"));
  // Validity goes by name alone, although set takes "3" as an index.
  EXPECT_FALSE(s_Quality.isValidString("3"));
  // An unknown name turns into 0, the same value as "Off", so the result by itself does not tell a
  // caller that the text was wrong.
  NonRTTIAny unknown = s_Quality.stringToAny("Medium");
  EXPECT_EQ(unknown.getValue<unsigned char>(), 0u);
  EXPECT_EQ(unknown.getTypeName(), Name32("Enum"));
  EXPECT_EQ(s_Quality.stringToAny("High").getValue<unsigned char>(), 2u);
  EXPECT_EQ(s_Quality.getEnumeratedNames().size(), 4u);
  EXPECT_EQ(s_Quality.getTypeName(), Name32("Enum"));
}

TEST(BitMaskPropertyTest, TextToBits)
{
  struct Case
  {
    const char* text;
    unsigned int bits;
    bool valid;
  };
  // Unknown names are dropped and the known ones still count: "Unknown|TargetRequired" gives 1 but
  // is not valid. Spaces, tabs and newlines around the bar are ignored, so the last entry gives 2
  // + 1 = 3.
  const Case cases[] = {
      {"TargetRequired | AdjustYPosition", 5u, true},
      {"None", 0u, true},
      {"Unknown|TargetRequired", 1u, false},
      {"None|TargetRequired", 1u, true},
      {"TargetRequired|Unknown", 1u, false},
      {"", 0u, true},
      {"DamageScaledWithEnergy\t|\nTargetRequired", 3u, true},
  };
  for (const Case& testCase : cases)
  {
    Settings settings;
    // Plants bits that no name covers. Setting replaces the whole mask rather than adding to it,
    // so "None" has to end at 0, not 0xF0.
    settings.flags = 0xF0u;
    s_Flags.set(&settings, testCase.text);
    EXPECT_EQ(settings.flags, testCase.bits) << testCase.text;
    EXPECT_EQ(s_Flags.isValidString(testCase.text), testCase.valid) << testCase.text;
    EXPECT_EQ(s_Flags.stringToAny(testCase.text).getValue<unsigned int>(), testCase.bits) << testCase.text;
  }
}

TEST(BitMaskPropertyTest, BitsToText)
{
  struct Case
  {
    unsigned int bits;
    const char* text;
  };
  // Names come out in list order, not as numbers: 5 is 1 + 4. Zero gives empty text instead of
  // "None", which still reads back as 0; bit 8 has no name and gives empty text too.
  const Case cases[] = {{5u, "TargetRequired|AdjustYPosition"}, {0u, ""}, {8u, ""}, {7u, "TargetRequired|DamageScaledWithEnergy|AdjustYPosition"}};
  for (const Case& testCase : cases)
  {
    Settings settings;
    settings.flags = testCase.bits;
    EXPECT_EQ(s_Flags.get(&settings), testCase.text) << testCase.bits;
    EXPECT_EQ(s_Flags.toValidString(NonRTTIAny(testCase.bits, Name32::Blank)), testCase.text) << testCase.bits;
  }
  Settings settings;
  settings.flags = 2u;
  // The tag follows the width of the stored type: unsigned int is tagged UInt32, unsigned char is
  // tagged Enum.
  EXPECT_EQ(s_Flags.getAny(&settings).getTypeName(), Name32("UInt32"));
  settings.smallFlags = 2u;
  EXPECT_EQ(s_SmallFlags.getAny(&settings).getTypeName(), Name32("Enum"));
  EXPECT_EQ(s_SmallFlags.get(&settings), "B");
}

TEST(BitMaskPropertyTest, EnumeratedNamesShareOneVectorPerClassAndType)
{
  const StringVector& first = s_Flags.getEnumeratedNames();
  ASSERT_EQ(first.size(), 4u);
  EXPECT_EQ(first[3], "AdjustYPosition");
  // This call refills the vector that first refers to, so its size drops from four to three below.
  // A caller that needs one property's names must copy them before asking another property of the
  // same class and value type.
  const StringVector& second = s_OtherFlags.getEnumeratedNames();
  EXPECT_EQ(&first, &second);
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0], "Zero");
  EXPECT_NE(static_cast<const void*>(&s_SmallFlags.getEnumeratedNames()), static_cast<const void*>(&first));
}

TEST(ScalarPropertyTest, UnsignedCharIsANumberKeptToEightBits)
{
  struct Case
  {
    const char* text;
    unsigned char stored;
  };
  // Numbers beyond a byte keep their low eight bits: 300 - 256 = 44. Text that is no number stores
  // 0 instead of leaving the planted 9.
  const Case cases[] = {{"300", 44u}, {"x", 0u}, {"255", 255u}, {"7", 7u}};
  for (const Case& testCase : cases)
  {
    Settings settings;
    settings.byte = 9u;
    s_Byte.set(&settings, testCase.text);
    EXPECT_EQ(settings.byte, testCase.stored) << testCase.text;
  }
  Settings settings;
  settings.byte = 7u;
  EXPECT_EQ(s_Byte.get(&settings), "7");
}

TEST(ScalarPropertyTest, UnparsableTextStoresZeroAndIsLogged)
{
  std::vector<LogEntry> entries;
  Log* log = LogManager::getDefaultLog();
  // The listener holds entries by reference, so it must not stay installed once this test returns.
  Log::Listener previous = log->setListener([&](const LogEntry& p_Entry) { entries.push_back(p_Entry); });
  Settings settings;
  settings.speed = 5.0f;
  s_Speed.set(&settings, "fast");
  EXPECT_EQ(settings.speed, 0.0f);
  s_Speed.set(&settings, "2.5");
  EXPECT_EQ(settings.speed, 2.5f);
  // Put back before the assertion below, which returns from the test on failure and would
  // otherwise leave the log calling into a destroyed vector.
  log->setListener(previous);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_NE(entries[0].text.find("'fast'"), String::npos);
  EXPECT_FALSE(s_Speed.isValidString("fast"));
  EXPECT_TRUE(s_Speed.isValidString("-1e3"));
}

TEST(GenericPropertyTest, AnyTagsTextAndFunctors)
{
  Settings settings;
  settings.owner = ObjectID("Player");
  settings.level = Name32("Harbour");
  EXPECT_EQ(s_Owner.getAny(&settings).getTypeName(), Name32("Bool"));
  EXPECT_EQ(s_Level.getAny(&settings).getTypeName(), Name32("ObjectName"));
  EXPECT_EQ(s_Level.get(&settings), "Harbour");
  s_Level.set(&settings, "Tower");
  EXPECT_EQ(settings.level, Name32("Tower"));
  EXPECT_EQ(s_Speed.getTypeName(), Name32("Float"));

  // The value carries a blank type name and is stored all the same.
  s_Speed.setAny(&settings, NonRTTIAny(1.5f, Name32::Blank));
  EXPECT_EQ(settings.speed, 1.5f);
  // The functor is already bound to settings and takes just the value. The test owns it through
  // the unique_ptr, and settings must outlive it.
  std::unique_ptr<FunctorBase> setter(s_Speed.getSetter(&settings));
  // A static_cast checks nothing at run time, so the signature named here has to match the
  // property's value type.
  static_cast<Functor<void, float>*>(setter.get())->call(4.0f);
  std::unique_ptr<FunctorBase> getter(s_Speed.getGetter(&settings));
  EXPECT_EQ(static_cast<VoidFunctor<float>*>(getter.get())->call(), 4.0f);
}

TEST(GenericPropertyTest, ReadOnlyIgnoresWrites)
{
  Settings settings;
  settings.speed = 3.0f;
  s_ReadOnlySpeed.set(&settings, "9");
  s_ReadOnlySpeed.setAny(&settings, NonRTTIAny(9.0f, Name32::Blank));
  EXPECT_EQ(settings.speed, 3.0f);
  EXPECT_FALSE(s_ReadOnlySpeed.isWritable());
  EXPECT_TRUE(s_ReadOnlySpeed.isReadable());
  // There is no functor for a read-only property, so code that asks for a setter has to handle
  // null.
  EXPECT_EQ(s_ReadOnlySpeed.getSetter(&settings), nullptr);
  EXPECT_EQ(s_ReadOnlySpeed.get(&settings), "3");
}

TEST(GenericPropertyTest, UserParameterSelectsTheField)
{
  Settings settings;
  s_Counter2.set(&settings, "17");
  EXPECT_EQ(settings.counters[2], 17u);
  EXPECT_EQ(s_Counter2.get(&settings), "17");
  // Unlike get, which uses the fixed 2, this functor takes the index at the call, so 4 reaches
  // counters[4]. That field is filled after the functor is made, which shows it reads the live
  // object.
  std::unique_ptr<FunctorBase> getter(s_Counter2.getGetter(&settings));
  settings.counters[4] = 8u;
  EXPECT_EQ((static_cast<Functor<unsigned int, unsigned int>*>(getter.get())->call(4u)), 8u);
}
