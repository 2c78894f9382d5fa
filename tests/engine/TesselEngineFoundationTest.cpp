/*
 * Checks the foundation types by driving them with tables of inputs and expected results: hashed
 * names, packed references, type-erased values, their text form, JSON parsing and files,
 * allocation counts and property registration. Several of these keep state for the whole process,
 * such as the name registry, the allocation counters and the property map, so the tests use
 * relative counts or release that state first. The JSON file tests write into the working
 * directory under a name of their own and remove the file at the end. Failure paths weigh as much
 * as success: most check what a refused input leaves behind.
 */
#include "TesselEngineTestSupport.h"
#include "TesselFoundationJsonParse.h"
#include "TesselFoundationJsonUtil.h"
#include "TesselFoundationMemory.h"
#include "TesselFoundationName32.h"
#include "TesselFoundationNonRTTIAny.h"
#include "TesselFoundationPropertyContainer.h"
#include "TesselFoundationRef.h"
#include "TesselFoundationStringUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>

namespace Foundation = Tessel::Foundation;
using Foundation::Name32;
using Foundation::NonRTTIAny;
using Foundation::String;

namespace
{
struct HashCase
{
  const char* text;
  // sdbm multiplies the running hash by 65599 and adds the next byte, modulo 2^32. For "ab" that
  // is 97 * 65599 + 98 = 6363201, or 0x00611841.
  uint32_t hash;
};

// sdbm values worked out independently of the code under test.
const HashCase kHashCases[] = {
    {"", 0x00000000u},
    {"a", 0x00000061u},
    {"ab", 0x00611841u},
    {"Hint", 0x4A0D2D27u},
    {"Enum", 0xC0F60A21u},
    {"SkillBasedAIBehaviorData", 0x1D0BA3A6u},
    // Bytes count unsigned: the renderer's hash, which takes them signed, differs here.
    {"\xe9", 0x000000E9u},
};
} // namespace

TEST(JsonParseTest, RefusesTextNestedPastTheBoundWhileParsing)
{
  namespace JsonParse = Foundation::JsonParse;
  // Wraps the inner text in p_Depth arrays: nested(2, "1") gives "[[1]]".
  const auto nested = [](uint32_t p_Depth, const std::string& p_Inner) {
    return std::string(p_Depth, '[') + p_Inner + std::string(p_Depth, ']');
  };
  // Exactly as many open arrays as the bound allows, so one more bracket that the parser really
  // takes is refused, and anything else after it is judged at full depth.
  const std::string opened(JsonParse::kMaxDepth, '[');
  const struct
  {
    std::string text;
    bool ok;
    // Kept apart from ok, so that a plain syntax error is not reported as a depth error even when
    // it happens at full depth.
    bool tooDeep;
    // Where the parser stopped: after the bracket past the bound for a text refused for its depth.
    size_t offset;
  } cases[] = {
      {nested(JsonParse::kMaxDepth, ""), true, false, 0u},
      {nested(JsonParse::kMaxDepth + 1u, ""), false, true, JsonParse::kMaxDepth + 1u},
      // The bracket past the bound is the text's last byte.
      {opened + "[", false, true, JsonParse::kMaxDepth + 1u},
      // A million levels: refused at the bound, nothing built for the rest.
      {nested(1000000u, ""), false, true, JsonParse::kMaxDepth + 1u},
      {[] {
         // Each level is the six bytes {"a": and the refusal comes right after the brace past the
         // bound, so the offset is 256 * 6 + 1 = 1537. Objects therefore count towards the depth
         // as arrays do.
         std::string objects;
         for (int i = 0; i < 100000; ++i)
           objects += R"({"a": )";
         return objects;
       }(),
       false, true, JsonParse::kMaxDepth * 6u + 1u},
      // Brackets inside strings, escaped quotes and comments do not nest.
      {nested(JsonParse::kMaxDepth, R"("[[{\"[[" /*[[[*/ // [[[)" "\n"), true, false, 0u},
      {opened + R"("[", /*[*/ [)", false, true, JsonParse::kMaxDepth + 12u},
      // A missing comma before the bracket past the bound is the error: the parser never takes it.
      {opened + "1 [", false, false, JsonParse::kMaxDepth + 2u},
      {"[1, 2", false, false, 5u},
      // Runs of bytes that change no nesting, some as long as the text, some ending in a string.
      {"12345678", true, false, 0u},
      {"1234567812345678", true, false, 0u},
      {R"(["abcdefghijklmno", 12345678, "pqrstuvwxyz\"abcdefg", "\\"])", true, false, 0u},
      {opened + R"("abcdefgh", 12345678, ["abcdefghijklmnop"])", false, true, JsonParse::kMaxDepth + 23u},
  };
  for (const auto& c : cases)
  {
    rapidjson::Document document;
    const JsonParse::Result result = JsonParse::parse<rapidjson::kParseCommentsFlag>(document, c.text);
    // The message is cut to 40 bytes because some of the texts run to two million.
    EXPECT_EQ(result.ok(), c.ok) << c.text.substr(0u, 40u);
    EXPECT_EQ(result.tooDeep, c.tooDeep) << c.text.substr(0u, 40u);
    EXPECT_EQ(document.HasParseError(), !c.ok);
    // The offset means something just for a failure; the zeros in the passing rows are not
    // compared.
    if (!c.ok)
      EXPECT_EQ(result.offset, c.offset) << c.text.substr(0u, 40u);
    if (c.tooDeep)
      EXPECT_NE(result.reason().find("nested deeper than 256 levels"), std::string::npos) << result.reason();
  }
}

TEST(Name32Test, HashesTextWithSdbm)
{
  for (const HashCase& testCase : kHashCases)
  {
    // The free function and the constructor must agree, or a hash computed by one would not match
    // a name built by the other.
    EXPECT_EQ(Foundation::hashName32(testCase.text), testCase.hash) << testCase.text;
    EXPECT_EQ(Name32(testCase.text).getHash(), testCase.hash) << testCase.text;
  }
}

TEST(Name32Test, RegistryGivesTextBackAndHexForUnknownHashes)
{
  Name32 named("EventPlayerSpotted");
  EXPECT_STREQ(named.c_str(), "EventPlayerSpotted");
  EXPECT_EQ(named.getString(), "EventPlayerSpotted");

  // Built from a number, so the registry has no text for it. c_str() then gives an empty string,
  // while getString() falls back to the hash in hex, padded to eight digits.
  Name32 unknown(0x00ABCDEFu);
  EXPECT_STREQ(unknown.c_str(), "");
  EXPECT_EQ(unknown.toHexString(), "0x00ABCDEF");
  EXPECT_EQ(unknown.getString(), "0x00ABCDEF");

  EXPECT_FALSE(Name32::Blank.valid());
  EXPECT_TRUE(named.valid());
  EXPECT_EQ(Name32::Blank, Name32(""));
}

TEST(RefTest, PacksIndexTypeAndName)
{
  Foundation::IndexedName emitter("Emitter");
  // The index 0x12345 is 74565, more than 16 bits hold, so a packing that gave it 16 would lose
  // its top bit. The type is stored as the IndexedName's index, from which type() finds the name
  // again.
  Foundation::Ref ref(0x12345u, Name32("Sparks"), emitter.getIndex());
  EXPECT_TRUE(ref.valid());
  EXPECT_EQ(ref.index(), 0x12345u);
  EXPECT_EQ(ref.type(), emitter);
  EXPECT_STREQ(ref.type().c_str(), "Emitter");
  EXPECT_EQ(ref.name(), Name32("Sparks"));
  // The whole reference, name included, has to survive the trip through a pointer-sized value.
  EXPECT_EQ(Foundation::Ref::fromVoidPtr(ref.toVoidPtr()), ref);

  Foundation::Ref renamed = ref;
  renamed.setName(Name32("Smoke"));
  // The name takes part in equality: index and type are still the same here.
  EXPECT_NE(renamed, ref);
  EXPECT_FALSE(Foundation::Ref::Invalid.valid());
  // The same text yields the same index again, which is what lets a type be compared by its index.
  EXPECT_EQ(Foundation::IndexedName("Emitter"), emitter);
}

// A blank name is replaced by one chosen from the C++ type of the value, while a name that is
// given is kept, as "Speed" shows for a float.
TEST(NonRTTIAnyTest, BlankTypeNamesBecomeTheDefaults)
{
  struct Case
  {
    NonRTTIAny value;
    const char* typeName;
  };
  const Case cases[] = {
      {NonRTTIAny(3.5f, Name32::Blank), "Float"},
      {NonRTTIAny(-4, Name32::Blank), "Int"},
      {NonRTTIAny(4u, Name32::Blank), "UInt32"},
      {NonRTTIAny(static_cast<unsigned char>(2), Name32::Blank), "Enum"},
      {NonRTTIAny(true, Name32::Blank), "Bool"},
      {NonRTTIAny(Name32("x"), Name32::Blank), "ObjectName"},
      {NonRTTIAny(String("x"), Name32::Blank), "String"},
      {NonRTTIAny(glm::vec2(1.0f), Name32::Blank), "Vector2"},
      {NonRTTIAny(glm::vec3(1.0f), Name32::Blank), "Vector3"},
      {NonRTTIAny(glm::quat(1.0f, 0.0f, 0.0f, 0.0f), Name32::Blank), "Quaternion"},
      {NonRTTIAny(Tessel::Math2::Radian(1.0f), Name32::Blank), "Radian"},
      {NonRTTIAny(Tessel::Math2::UVector2{}, Name32::Blank), "UVector2"},
      {NonRTTIAny(Tessel::Math2::Rotate{}, Name32::Blank), "Rotate"},
      {NonRTTIAny(Tessel::Core::ObjectID("Player"), Name32::Blank), "Bool"},
      {NonRTTIAny(3.5f, Name32("Speed")), "Speed"},
  };
  for (const Case& testCase : cases)
    EXPECT_EQ(testCase.value.getTypeName(), Name32(testCase.typeName)) << testCase.typeName;
}

// Each holder compares in its own way. The vec3 row tells 0 from -0, which an ordinary float
// comparison would call equal, while a float counts as equal to NaN, which an ordinary comparison
// would deny.
TEST(NonRTTIAnyTest, HolderEqualityFollowsEachType)
{
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case
  {
    const char* what;
    NonRTTIAny a;
    NonRTTIAny b;
    // The type name counts as well as the value: 1.0 under the default "Float" and 1.0 under
    // "Speed" are unequal. For the quaternions, floats near 0.5 lie about 6e-8 apart, so adding
    // 1e-8 rounds back to 0.5, while 1e-6 moves the value by about 17 steps.
    bool equal;
  };
  const Case cases[] = {
      {"float and NaN", NonRTTIAny(1.0f, Name32::Blank), NonRTTIAny(nan, Name32::Blank), true},
      {"floats 1 and 2", NonRTTIAny(1.0f, Name32::Blank), NonRTTIAny(2.0f, Name32::Blank), false},
      {"quaternions 1e-8 apart", NonRTTIAny(glm::quat(1.0f, 0.5f, 0.0f, 0.0f), Name32::Blank),
       NonRTTIAny(glm::quat(1.0f, 0.5f + 1e-8f, 0.0f, 0.0f), Name32::Blank), true},
      {"quaternions 1e-6 apart", NonRTTIAny(glm::quat(1.0f, 0.5f, 0.0f, 0.0f), Name32::Blank),
       NonRTTIAny(glm::quat(1.0f, 0.5f + 1e-6f, 0.0f, 0.0f), Name32::Blank), false},
      {"vec3 0 and -0", NonRTTIAny(glm::vec3(0.0f, 1.0f, 2.0f), Name32::Blank),
       NonRTTIAny(glm::vec3(-0.0f, 1.0f, 2.0f), Name32::Blank), false},
      {"strings", NonRTTIAny(String("abc"), Name32::Blank), NonRTTIAny(String("abc"), Name32::Blank), true},
      {"strings of other length", NonRTTIAny(String("abc"), Name32::Blank),
       NonRTTIAny(String("abcd"), Name32::Blank), false},
      {"other type names", NonRTTIAny(1.0f, Name32::Blank), NonRTTIAny(1.0f, Name32("Speed")), false},
  };
  for (const Case& testCase : cases)
    EXPECT_EQ(testCase.a == testCase.b, testCase.equal) << testCase.what;
}

TEST(NonRTTIAnyTest, ClearGivesTheEmptyValueAndCopiesAreDeep)
{
  NonRTTIAny rotation(glm::quat(0.5f, 0.5f, 0.5f, 0.5f), Name32::Blank);
  // Clearing works on the holder and keeps the type, so the value can still be read as a
  // quaternion. The result is the identity, with w at 1, rather than four zeros.
  rotation.content->clear();
  glm::quat cleared = rotation.getValue<glm::quat>();
  EXPECT_EQ(cleared.x, 0.0f);
  EXPECT_EQ(cleared.y, 0.0f);
  EXPECT_EQ(cleared.z, 0.0f);
  EXPECT_EQ(cleared.w, 1.0f);

  NonRTTIAny text(String("level"), Name32::Blank);
  // Copied before the original is cleared. If both shared one holder, the copy would lose "level"
  // too.
  NonRTTIAny copy = text;
  text.content->clear();
  EXPECT_EQ(text.getValue<String>(), "");
  EXPECT_EQ(copy.getValue<String>(), "level");

  // Unlike clear(), reset() drops the holder itself, which leaves the value equal to a
  // default-constructed one.
  copy.reset();
  EXPECT_TRUE(copy.empty());
  EXPECT_EQ(copy, NonRTTIAny());
}

TEST(TextFormTest, WrittenTextReadsBackExactly)
{
  // Writes the value, feeds the resulting text into a second stream and reads it from there, then
  // returns both the value read and the text, so callers can check either.
  auto roundTrip = [](const auto& p_Value) {
    using T = std::decay_t<decltype(p_Value)>;
    Foundation::StringStream out;
    // StringStream both reads and writes, so the cast to ostream or istream picks the direction of
    // operator&.
    Foundation::operator&(static_cast<std::ostream&>(out), p_Value);
    Foundation::StringStream in;
    Foundation::operator&(static_cast<std::ostream&>(in), out.str());
    T read{};
    Foundation::operator&(static_cast<std::istream&>(in), read);
    EXPECT_FALSE(in.fail()) << out.str();
    return std::make_pair(read, out.str());
  };

  // Covers a fraction with no exact binary form, a very small value, the largest finite float and
  // infinity. Equality is exact, so the text must carry enough digits to restore the same float.
  const float floats[] = {0.1f, -3.25f, 1e-20f, 3.4028235e+38f, 1.0f / 3.0f, std::numeric_limits<float>::infinity()};
  for (float value : floats)
  {
    auto [read, text] = roundTrip(value);
    EXPECT_EQ(read, value) << text;
  }
  // Exact does not mean long: the text is "0.1", not the 0.100000001 that nine fixed digits would
  // give.
  EXPECT_EQ(roundTrip(0.1f).second, "0.1");
  // The lowest int is written as a difference because 2147483648 does not fit an int, so negating
  // that literal would give a wider type.
  EXPECT_EQ(roundTrip(-2147483647 - 1).first, -2147483647 - 1);
  EXPECT_EQ(roundTrip(4294967295u).first, 4294967295u);
  EXPECT_EQ(roundTrip(uint64_t(18446744073709551615ull)).first, uint64_t(18446744073709551615ull));
  EXPECT_EQ(roundTrip(true).second, "true");
  EXPECT_EQ(roundTrip(false).first, false);
  EXPECT_EQ(roundTrip(glm::vec3(1.0f, 2.5f, -3.0f)).second, "1 2.5 -3");
  EXPECT_EQ(roundTrip(glm::vec3(0.1f, 0.2f, 0.3f)).first, glm::vec3(0.1f, 0.2f, 0.3f));
  EXPECT_EQ(roundTrip(glm::vec2(-0.5f, 7.0f)).first, glm::vec2(-0.5f, 7.0f));
  // The constructor takes w first, while the text puts it last: x, y, z, w. Swapping the order
  // would turn the identity into another rotation.
  EXPECT_EQ(roundTrip(glm::quat(1.0f, 0.0f, 0.0f, 0.0f)).second, "0 0 0 1");
  EXPECT_EQ(roundTrip(glm::quat(0.4f, 0.1f, 0.2f, 0.3f)).first, glm::quat(0.4f, 0.1f, 0.2f, 0.3f));
  EXPECT_EQ(roundTrip(Tessel::Math2::Radian(1.25f)).first, Tessel::Math2::Radian(1.25f));
  EXPECT_EQ(roundTrip(Name32("Level 01 Start")).first, Name32("Level 01 Start"));
  EXPECT_EQ(roundTrip(Name32(0x00C0FFEEu)).second, "0x00C0FFEE");
  // A name without known text is written as its hash in hex, and reading must take that back as
  // the hash. Hashing the ten characters would give another name.
  EXPECT_EQ(roundTrip(Name32(0x00C0FFEEu)).first, Name32(0x00C0FFEEu));
  EXPECT_EQ(roundTrip(Tessel::Core::ObjectID("Player")).first, Tessel::Core::ObjectID("Player"));
  // Leading, doubled and trailing blanks must come back, so a string is not read word by word as
  // stream extraction would do.
  EXPECT_EQ(roundTrip(String(" two  blanks ")).first, " two  blanks ");
}

// A number has to use up the whole text and fit its type. "12abc" and "1.5" start with valid
// digits but leave a rest, and 99999999999 is above the int limit of 2147483647.
TEST(TextFormTest, MalformedNumbersFailAndKeepTheValue)
{
  struct Case
  {
    const char* text;
  };
  const Case cases[] = {{"12abc"}, {"abc"}, {""}, {"1.5"}, {"99999999999"}};
  for (const Case& testCase : cases)
  {
    Foundation::StringStream in;
    Foundation::operator&(static_cast<std::ostream&>(in), String(testCase.text));
    // A start value that no row could produce. Standard extraction stores 0 or the limit on
    // failure, so a 7 afterwards shows that nothing was stored.
    int value = 7;
    Foundation::operator&(static_cast<std::istream&>(in), value);
    EXPECT_TRUE(in.fail()) << testCase.text;
    EXPECT_EQ(value, 7) << testCase.text;
  }
  // Standard extraction would accept "-1" for an unsigned int and wrap it to 4294967295; here it
  // must fail instead.
  Foundation::StringStream negative;
  Foundation::operator&(static_cast<std::ostream&>(negative), String("-1"));
  unsigned int unsignedValue = 3u;
  Foundation::operator&(static_cast<std::istream&>(negative), unsignedValue);
  EXPECT_TRUE(negative.fail());
  EXPECT_EQ(unsignedValue, 3u);
}

TEST(StringUtilTest, SplitsRemovesWhiteSpaceAndRecognisesNumbers)
{
  // Empty pieces are dropped: neither the doubled colon nor the trailing one adds an entry, so
  // "High" is at index 2.
  Foundation::StringVector pieces = Foundation::StringUtil::split("Off:Low::High:", ":");
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0], "Off");
  EXPECT_EQ(pieces[2], "High");

  String text(" A |\tB \n");
  Foundation::StringUtil::removeWhiteSpace(text);
  EXPECT_EQ(text, "A|B");

  struct Case
  {
    const char* text;
    bool number;
  };
  // A point needs digits after it, and exponents are not recognised, so "1." and "1e3" are no
  // numbers.
  const Case cases[] = {{"3", true}, {"-1", true}, {"2.5", true}, {"", false}, {"x", false}, {"1.", false}, {"1e3", false}};
  for (const Case& testCase : cases)
    EXPECT_EQ(Foundation::StringUtil::isNumber(testCase.text), testCase.number) << testCase.text;
}

TEST(JsonUtilTest, WritesAndReadsBackAndReportsBadFiles)
{
  // In the process's own working directory, not the shared temporary one: the program's suite
  // and its shuffled runs may write the same file name at the same time.
  std::string path = "tessel_engine_json_test.json";
  rapidjson::Document written;
  written.SetObject();
  written.AddMember("answer", 42, written.GetAllocator());
  ASSERT_TRUE(Foundation::JsonUtil::writeToFile(path.c_str(), written));

  rapidjson::Document read;
  ASSERT_TRUE(Foundation::JsonUtil::loadFromFile(path.c_str(), read));
  EXPECT_EQ(read["answer"].GetInt(), 42);

  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  // The comment is accepted, so the fault is the array and object left open at the end.
  std::fputs("{ // comment\n \"a\": [1, 2", file);
  std::fclose(file);
  EXPECT_FALSE(Foundation::JsonUtil::loadFromFile(path.c_str(), read));
  // A failed load leaves the document null; the 42 read into it before is gone.
  EXPECT_TRUE(read.IsNull());
  EXPECT_FALSE(Foundation::JsonUtil::loadFromFile("no/such/file.json", read));

  // A file is bounded in depth as a text is, and read from its first byte: a byte-order mark
  // is not skipped.
  const struct
  {
    std::string text;
    const char* reason;
  } files[] = {
      {std::string(Foundation::JsonParse::kMaxDepth + 1u, '[') + "]", "nested deeper than 256 levels (at byte 257)"},
      {"\xEF\xBB\xBF{}", "Invalid value. (at byte 0)"},
      {"", "The document is empty. (at byte 0)"},
  };
  for (const auto& f : files)
  {
    // Opened in binary mode so the bytes reach the file unchanged and the offsets in the reasons
    // hold.
    file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(f.text.data(), 1u, f.text.size(), file);
    std::fclose(file);
    std::string reason;
    EXPECT_FALSE(Foundation::JsonUtil::loadFromFile(read, path.c_str(), &reason));
    EXPECT_EQ(reason, f.reason) << f.text.substr(0u, 10u);
  }
  // A long file is read whole, past the reader's buffer.
  std::string numbers = "[0";
  while (numbers.size() < 200000u)
    numbers += ", 12345";
  numbers += "]";
  file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(numbers.data(), 1u, numbers.size(), file);
  std::fclose(file);
  ASSERT_TRUE(Foundation::JsonUtil::loadFromFile(path.c_str(), read));
  // The text is "[0", then n pieces of 7 bytes, then "]", so its size is 7n + 3 and the array has
  // n + 1 elements. The loop stops at n = 28572: 200007 bytes and 28573 elements.
  EXPECT_EQ(read.Size(), (numbers.size() - 3u) / 7u + 1u);
  std::remove(path.c_str());
}

// A file parsed once gives later loads a copy of its document: a file rewritten between two
// loads is parsed anew even when its size and time are the ones read before, a copy changed by
// its reader leaves the next load as the file says, and a damaged file is refused on every load.
TEST(JsonUtilTest, AFileRewrittenBetweenTwoLoadsIsParsedAnew)
{
  const std::string path = "tessel_engine_json_reload_test.json";
  const auto writeText = [&path](const std::string& p_Text) {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(p_Text.data(), 1u, p_Text.size(), file);
    std::fclose(file);
  };
  writeText(R"({"a": 1, "list": ["x", 2.5]})");
  const std::filesystem::file_time_type written = std::filesystem::last_write_time(path);
  for (int load = 0; load < 2; ++load)
  {
    rapidjson::Document read;
    // Preset so that the check below shows a successful load empties the reason rather than
    // leaving it alone.
    std::string reason = "unset";
    ASSERT_TRUE(Foundation::JsonUtil::loadFromFile(read, path.c_str(), &reason)) << load;
    EXPECT_EQ(reason, "") << load;
    EXPECT_FALSE(read.HasParseError());
    EXPECT_EQ(read["a"].GetInt(), 1) << load;
    ASSERT_EQ(read["list"].Size(), 2u);
    EXPECT_STREQ(read["list"][0].GetString(), "x");
    EXPECT_EQ(read["list"][1].GetDouble(), 2.5);
    // What a reader does with its document is not what the next load gets.
    read["a"].SetInt(7);
    read["list"].PushBack(3, read.GetAllocator());
  }
  writeText(R"({"a": 2, "list": ["y", 2.5]})");
  // The new text is as long as the old one, and putting the old write time back leaves size and
  // write time no help in noticing the rewrite.
  std::filesystem::last_write_time(path, written);
  rapidjson::Document read;
  ASSERT_TRUE(Foundation::JsonUtil::loadFromFile(read, path.c_str(), nullptr));
  EXPECT_EQ(read["a"].GetInt(), 2);
  EXPECT_STREQ(read["list"][0].GetString(), "y");

  writeText(R"({"a": [2, )");
  std::string reasons[2];
  // Loaded twice without a change in between: the second refusal must give the same reason as the
  // first, not a leftover document.
  for (std::string& reason : reasons)
  {
    EXPECT_FALSE(Foundation::JsonUtil::loadFromFile(read, path.c_str(), &reason));
    EXPECT_TRUE(read.HasParseError());
    EXPECT_TRUE(read.IsNull());
  }
  EXPECT_NE(reasons[0].find("(at byte "), std::string::npos) << reasons[0];
  EXPECT_EQ(reasons[1], reasons[0]);
  // Mended, the file loads into the document that reported the fault, which reports none now.
  writeText(R"({"a": 1, "list": ["x", 2.5]})");
  ASSERT_TRUE(Foundation::JsonUtil::loadFromFile(read, path.c_str(), nullptr));
  EXPECT_FALSE(read.HasParseError());
  ASSERT_TRUE(Foundation::JsonUtil::loadFromFile(read, path.c_str(), nullptr));
  EXPECT_FALSE(read.HasParseError());
  EXPECT_EQ(read["a"].GetInt(), 1);
  std::remove(path.c_str());
  std::string reason;
  // The file loaded a moment ago, but once it is removed the earlier parse must not stand in for
  // it.
  EXPECT_FALSE(Foundation::JsonUtil::loadFromFile(read, path.c_str(), &reason));
  EXPECT_EQ(reason, "it cannot be read");
}

TEST(MemoryTest, CategoriesCountTheirLiveBlocks)
{
  // Taken as a baseline, since other blocks of this category may be alive already; the test checks
  // the change, not the total.
  uint64_t before = Tessel::Core::getCategoryLiveAllocationCount(23u);
  void* block = Tessel::Core::CategorizedMemoryAllocator<23>::allocateMemory(64u);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(Tessel::Core::getCategoryLiveAllocationCount(23u), before + 1u);
  Tessel::Core::CategorizedMemoryAllocator<23>::freeMemory(block);
  EXPECT_EQ(Tessel::Core::getCategoryLiveAllocationCount(23u), before);
}

namespace
{
// An empty type that serves as the template argument, giving this test a property map apart from
// those of other types.
struct ParticleDefinition
{
};
} // namespace

TEST(PropertyContainerTest, RefusesNullAndDuplicateNames)
{
  // Records the assertion messages, so the two refusals can be compared as text at the end.
  TesselEngineTest::AssertionRecorder recorder;
  // Static because the container keeps the pointers it is given, as the lookup returning &size
  // shows, so the properties must outlive their registration.
  static Foundation::Property size(Name32("Size"));
  static Foundation::Property duplicate(Name32("Size"));
  using Container = Foundation::PropertyContainer<ParticleDefinition>;
  // The map lives as long as the program: start from a released one, as after the type's
  // shutdown, and release it again so a repeat starts the same way.
  Container::releaseContainer();
  Container::registerProperty(&size);
  Container::registerProperty(nullptr);
  Container::registerProperty(&duplicate);
  // The first registration wins: the duplicate was refused and did not replace it.
  EXPECT_EQ(Container::findProperty(Name32("Size")), &size);
  EXPECT_EQ(Container::findProperty(Name32("Colour")), nullptr);
  // Two messages in call order, one for the null and one for the duplicate. The failed lookup of
  // "Colour" adds none, so asking for an unknown name is allowed.
  EXPECT_EQ(recorder.messages(), (std::vector<std::string>{"null ptr given.", "property name already registered."}));
  Container::releaseContainer();
}
