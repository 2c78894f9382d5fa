/*
 * Drives the JSON helper and the packed-file functions through real files in a temporary directory
 * and compares the resulting documents, bytes and captured log lines with exact expectations. The
 * fixture supplies the directory, the log capture and little-endian accessors that read or patch
 * header fields at byte offsets. Most tests walk a table of cases, clearing the log before a case
 * when its messages are counted. The packed tests share one layout: marker at byte 0, checksum at
 * 1, uncompressed size at 5, compressed size at 9, and the compressed block from byte 13 on. The
 * frame allocator is set up once for the whole suite, before the first test.
 */
#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererFoundationJSONHelper.h"
#include "TesselRendererFoundationJsonParse.h"
#include "TesselRendererFoundationName.h"

#include "renderer/support/TesselRendererLogCapture.h"
#include "renderer/support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace Foundation = Tessel::Renderer::Foundation;
namespace Memory = Tessel::Renderer::Memory;
using Foundation::JsonDocument;
using Tessel::Renderer::Testing::LogCapture;
using Tessel::Renderer::Testing::TemporaryDirectory;

namespace
{
class JSONHelperTest : public ::testing::Test
{
protected:
  // GoogleTest calls this once per suite, not per test, so the allocator's offset carries over
  // between tests. That is why the round trip compares it with a value taken just beforehand
  // instead of with zero.
  static void SetUpTestSuite() { Memory::initFrameAllocator(); }

  std::string path(const char* p_File) const { return m_Temporary.path(p_File); }
  std::string writeFile(const char* p_File, const std::string& p_Content) const
  {
    return m_Temporary.writeFile(p_File, p_Content);
  }
  static std::vector<uint8_t> readBytes(const std::string& p_Path) { return TemporaryDirectory::readBytes(p_Path); }
  // Writes the bytes unchanged, replacing an existing file. The stream is a temporary, so it is
  // flushed and closed by the end of the statement and the file can be read straight afterwards.
  static void writeBytes(const std::string& p_Path, const std::vector<uint8_t>& p_Bytes)
  {
    std::ofstream(p_Path, std::ios::binary).write(reinterpret_cast<const char*>(p_Bytes.data()),
                                                  static_cast<std::streamsize>(p_Bytes.size()));
  }
  // Reads a little-endian value: bytes 01 02 00 00 give 0x0201, which is 513. There is no bounds
  // check, so the caller must make sure that four bytes exist at the offset. Each byte is widened
  // before shifting to keep the shift by 24 out of signed arithmetic.
  static uint32_t readU32(const std::vector<uint8_t>& p_Bytes, size_t p_Offset)
  {
    return uint32_t(p_Bytes[p_Offset]) | uint32_t(p_Bytes[p_Offset + 1u]) << 8u | uint32_t(p_Bytes[p_Offset + 2u]) << 16u |
           uint32_t(p_Bytes[p_Offset + 3u]) << 24u;
  }
  // The inverse of readU32, lowest byte first. It overwrites four existing bytes and never grows
  // the vector.
  static void writeU32(std::vector<uint8_t>& p_Bytes, size_t p_Offset, uint32_t p_Value)
  {
    for (uint32_t i = 0u; i < 4u; ++i)
      p_Bytes[p_Offset + i] = static_cast<uint8_t>(p_Value >> (8u * i));
  }

  // GoogleTest builds a new fixture for each test, so files do not carry over from one test to the
  // next. Must stay declared above m_Directory, whose initialiser calls it.
  Tessel::Renderer::Testing::TemporaryDirectory m_Temporary;
  const std::filesystem::path m_Directory = m_Temporary.path();
  LogCapture m_Log;
};

// The compressible pattern is runs of seven equal bytes that repeat every 91: indices 0 to 6 give
// 0, index 90 gives 12 and index 91 gives 0 again. The other kind takes the low byte of a
// generator with a fixed seed, so every run sees the same data.
std::vector<uint8_t> makeData(size_t p_Size, bool p_Compressible)
{
  std::vector<uint8_t> data(p_Size);
  std::mt19937 random(1234u);
  for (size_t i = 0u; i < p_Size; ++i)
    data[i] = p_Compressible ? static_cast<uint8_t>((i / 7u) % 13u) : static_cast<uint8_t>(random());
  return data;
}
} // namespace

TEST_F(JSONHelperTest, ParseAllowsCommentsAndNothingElseLoose)
{
  struct Case
  {
    const char* description;
    const char* content;
    const char* expectedError; // null: parses
  };
  // In the trailing comma case the parser wants a value after the comma and meets the bracket,
  // hence an invalid value and not a missing comma.
  const Case cases[] = {
      {"white space only", " \n\t ", "The document is empty."},
      {"comments only", "// nothing\n/* at all */", "The document is empty."},
      {"comments around the root", "// header\n{\"a\": [1, 2]} /* trailer */\n", nullptr},
      {"trailing comma", "{\"a\": [1, 2,]}", "Invalid value."},
      {"missing comma", "[1 2]", "Missing a comma or ']' after an array element."},
      {"two roots", "{} {}", "The document root must not be followed by other values."},
  };
  for (const Case& c : cases)
  {
    m_Log.clear();
    const std::string filePath = writeFile("doc.json", c.content);
    // A new document starts out null, so the IsNull check below shows that a failed parse put
    // nothing into it.
    JsonDocument document;
    Foundation::JSONHelper::parseFile(filePath.c_str(), document);
    if (c.expectedError == nullptr)
    {
      EXPECT_TRUE(document.IsObject()) << c.description;
      EXPECT_TRUE(m_Log.lines().empty()) << c.description;
      continue;
    }
    EXPECT_TRUE(document.IsNull()) << c.description;
    const std::string expected = "Failed parsing JSON document '" + filePath + "'. Received error: '" + c.expectedError + "'";
    EXPECT_EQ(m_Log.count(expected, Tessel::Renderer::Logging::kWarning), 1u) << c.description;
  }
}

// Calls the parser on text in memory, which also reports the reason and byte offset of a refusal
// to the caller, besides logging the reason.
TEST_F(JSONHelperTest, BoundedParseRefusesDeepTextAndCommentsWhereAskedWithTheOffset)
{
  namespace JsonParse = Foundation::JsonParse;
  // Builds balanced arrays: a depth of 3 gives "[[[]]]".
  const auto nested = [](size_t p_Depth) { return std::string(p_Depth, '[') + std::string(p_Depth, ']'); };
  struct Case
  {
    const char* description;
    std::string text;
    JsonParse::Comments comments;
    const char* reason; // null: parses
    size_t offset;
  };
  // The depth offset is that of the first bracket over the bound: kMaxDepth brackets fill indices
  // 0 to kMaxDepth - 1, so the next one sits at kMaxDepth. The million-level text expects the same
  // offset, and has comments allowed, so the bound holds in that mode too. In "[1, 2 3]" the 3
  // stands at index 6, where a comma or bracket was due.
  const Case cases[] = {
      {"as deep as the bound", nested(JsonParse::kMaxDepth), JsonParse::Comments::kRefused, nullptr, 0u},
      {"one level deeper", nested(JsonParse::kMaxDepth + 1u), JsonParse::Comments::kRefused,
       "The document nests deeper than 256 levels.", JsonParse::kMaxDepth},
      {"a million levels", nested(1000000u), JsonParse::Comments::kAllowed, "The document nests deeper than 256 levels.",
       JsonParse::kMaxDepth},
      {"brackets in strings do not count", "[\"" + std::string(1000u, '[') + "\"]", JsonParse::Comments::kRefused, nullptr, 0u},
      {"comment where allowed", "// x\n[1]", JsonParse::Comments::kAllowed, nullptr, 0u},
      {"comment where refused", "// x\n[1]", JsonParse::Comments::kRefused, "Invalid value.", 0u},
      {"syntax error", "[1, 2 3]", JsonParse::Comments::kRefused, "Missing a comma or ']' after an array element.", 6u},
  };
  for (const Case& c : cases)
  {
    m_Log.clear();
    JsonDocument document;
    JsonParse::Refusal refusal;
    // The file name only labels the log message; no such file is created here.
    const bool parsed =
        JsonParse::parseFileText("file.json", c.text.data(), c.text.size(), document, c.comments, &refusal);
    EXPECT_EQ(parsed, c.reason == nullptr) << c.description;
    if (c.reason == nullptr)
    {
      EXPECT_TRUE(m_Log.lines().empty()) << c.description;
      continue;
    }
    EXPECT_TRUE(document.IsNull()) << c.description;
    // Wrapped in a string so that the characters are compared and not two pointers.
    EXPECT_EQ(std::string(refusal.reason.c_str()), c.reason) << c.description;
    EXPECT_EQ(refusal.offset, c.offset) << c.description;
    EXPECT_EQ(m_Log.count(std::string("Failed parsing JSON document 'file.json'. Received error: '") + c.reason + "'",
                          Tessel::Renderer::Logging::kWarning),
              1u)
        << c.description;
  }
}

TEST_F(JSONHelperTest, ParseErrorIsTheParsersTextAlone)
{
  const std::string filePath = writeFile("doc.json", "[1, 2 3]");
  JsonDocument document;
  Foundation::JSONHelper::parseFile(filePath.c_str(), document);
  // Must hold before the first line is indexed below.
  ASSERT_EQ(m_Log.lines().size(), 1u);
  // Compares the entire line, so an offset or any other addition to the logged text would fail
  // here.
  EXPECT_EQ(m_Log.lines()[0].text, "Failed parsing JSON document '" + filePath +
                                       "'. Received error: 'Missing a comma or ']' after an array element.'");
}

// One document goes through a good load, a failed one and a missing file. Code that reloads a file
// into a document in use relies on the old content surviving the last two.
TEST_F(JSONHelperTest, FailedParseKeepsThePreviousDocument)
{
  JsonDocument document;
  Foundation::JSONHelper::parseFile(writeFile("good.json", "{\"kept\": true}").c_str(), document);
  ASSERT_TRUE(document.IsObject());
  // The text ends where the value of the key should begin.
  Foundation::JSONHelper::parseFile(writeFile("bad.json", "{\"kept\": ").c_str(), document);
  ASSERT_TRUE(document.IsObject());
  EXPECT_TRUE(document["kept"].GetBool());

  // A missing file is silent.
  m_Log.clear();
  Foundation::JSONHelper::parseFile(path("missing.json").c_str(), document);
  EXPECT_TRUE(document.IsObject());
  EXPECT_TRUE(m_Log.lines().empty());
}

TEST_F(JSONHelperTest, PrettyWriterIndentsWithFourSpacesAndNoFinalLineBreak)
{
  struct Case
  {
    const char* input;
    const char* expectedText;
  };
  // Each nesting level adds four spaces, so "hash", three levels deep, is indented by twelve. An
  // empty array stays on one line, and the quote inside a string is escaped again on output.
  const Case cases[] = {
      {R"({"version": 0})", "{\n    \"version\": 0\n}"},
      {R"({"names": [{"hash": 1, "string": "a\"b"}], "version": 0})",
       "{\n    \"names\": [\n        {\n            \"hash\": 1,\n            \"string\": \"a\\\"b\"\n        }\n    ],\n"
       "    \"version\": 0\n}"},
      {R"({"f": 0.5, "e": []})", "{\n    \"f\": 0.5,\n    \"e\": []\n}"},
  };
  for (const Case& c : cases)
  {
    JsonDocument document;
    document.Parse(c.input);
    ASSERT_FALSE(document.HasParseError()) << c.input;
    const std::string filePath = path("pretty.json");
    // Leaves a longer file in place first. If the writer did not truncate it, the old tail would
    // show up in the comparison.
    writeFile("pretty.json", "previous content that is longer than the new one ..............................");
    Foundation::JSONHelper::writePrettyFile(filePath.c_str(), document);
    const std::vector<uint8_t> bytes = readBytes(filePath);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.expectedText);
  }

  // A file that cannot be opened is skipped silently.
  JsonDocument document;
  document.SetObject();
  m_Log.clear();
  Foundation::JSONHelper::writePrettyFile(path("no/such/dir/file.json").c_str(), document);
  EXPECT_FALSE(std::filesystem::exists(path("no/such/dir/file.json")));
  EXPECT_TRUE(m_Log.lines().empty());
}

// Pins the smallest packed file: the 13 header bytes plus a one-byte block. A null pointer is
// accepted together with size 0.
TEST_F(JSONHelperTest, PackedEmptyBufferIsFourteenBytes)
{
  const std::string filePath = path("empty.pack");
  ASSERT_TRUE(Foundation::writeCompressedFile(filePath.c_str(), nullptr, 0));
  // Marker, checksum 0, uncompressed size 0, compressed size 1, then the block itself, a single
  // zero byte whose hash is 0.
  const std::vector<uint8_t> expected = {'*', 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
  EXPECT_EQ(readBytes(filePath), expected);

  Foundation::Vector<uint8_t> output;
  // Starts with an element so that an empty result proves the reader cleared the vector.
  output.push_back(7u);
  EXPECT_TRUE(Foundation::readCompressedFile(filePath.c_str(), output));
  EXPECT_TRUE(output.empty());
}

TEST_F(JSONHelperTest, PackedChecksumIsTheNameHashOverCompressedBytes)
{
  const uint8_t bytes[] = {0x41u, 0x80u};
  // Bytes from 0x80 up count as negative: 0x80 adds -128, giving 65 * 65599 - 128 = 4263807.
  // Reading it as unsigned would give 4264063 and change the checksum of existing files.
  EXPECT_EQ(Foundation::hashBytes(bytes, 2u), 0x41u * 65599u - 128u);
}

TEST_F(JSONHelperTest, PackedFilesRoundTripAndRestoreTheFrameAllocator)
{
  struct Case
  {
    size_t size;
    bool compressible;
  };
  // Covers a single byte, data that shrinks well, and random data that does not shrink, for which
  // the writer needs room for a block at least as large as the input.
  const Case cases[] = {{1u, false}, {1000u, true}, {100000u, true}, {100000u, false}};
  for (const Case& c : cases)
  {
    const std::vector<uint8_t> data = makeData(c.size, c.compressible);
    const std::string filePath = path("data.pack");
    // Whatever the writer takes from the frame allocator must be given back by the time it
    // returns.
    const uint32_t offsetBefore = Memory::Internal::g_FrameAllocator.m_Offset;
    ASSERT_TRUE(Foundation::writeCompressedFile(filePath.c_str(), data.data(), static_cast<int32_t>(data.size())));
    EXPECT_EQ(Memory::Internal::g_FrameAllocator.m_Offset, offsetBefore);

    const std::vector<uint8_t> file = readBytes(filePath);
    // Guards the header reads below, which do no bounds checks of their own.
    ASSERT_GE(file.size(), 14u);
    EXPECT_EQ(file[0], '*');
    EXPECT_EQ(readU32(file, 5u), c.size);
    EXPECT_EQ(readU32(file, 9u), file.size() - 13u);
    EXPECT_EQ(readU32(file, 1u), Foundation::hashBytes(file.data() + 13u, file.size() - 13u));

    Foundation::Vector<uint8_t> output;
    ASSERT_TRUE(Foundation::readCompressedFile(filePath.c_str(), output)) << c.size;
    // Passing both end iterators makes a difference in length fail as well.
    EXPECT_TRUE(std::equal(output.begin(), output.end(), data.begin(), data.end())) << c.size;
  }
  // The log is not cleared between cases, so this covers all four.
  EXPECT_EQ(m_Log.count("Failed"), 0u);
}

TEST_F(JSONHelperTest, PackedWriterRefusesWhatItCannotPackOrOpen)
{
  const uint8_t data[4] = {1u, 2u, 3u, 4u};
  EXPECT_FALSE(Foundation::writeCompressedFile(path("no/such/dir/file.pack").c_str(), data, 4));
  // The size is signed; a negative one must be refused without leaving a file behind.
  EXPECT_FALSE(Foundation::writeCompressedFile(path("negative.pack").c_str(), data, -1));
  EXPECT_FALSE(std::filesystem::exists(path("negative.pack")));
}

// Each case spoils one aspect of a good file, and the reader must return false, empty the output
// and log one warning. The checksum covers only the block after the header, so edits to the size
// fields leave it valid and have to be caught by other checks.
TEST_F(JSONHelperTest, PackedReaderRejectsFilesThatLie)
{
  const std::vector<uint8_t> data = makeData(5000u, true);
  const std::string goodPath = path("good.pack");
  ASSERT_TRUE(Foundation::writeCompressedFile(goodPath.c_str(), data.data(), static_cast<int32_t>(data.size())));
  const std::vector<uint8_t> good = readBytes(goodPath);
  const uint32_t compressedSize = readU32(good, 9u);

  // Keeps the checksum right so that only the named fault is left.
  auto withChecksum = [](std::vector<uint8_t> p_Bytes)
  {
    // Without this guard the subtraction would wrap around for anything shorter than the header.
    if (p_Bytes.size() >= 13u)
      writeU32(p_Bytes, 1u, Foundation::hashBytes(p_Bytes.data() + 13u, p_Bytes.size() - 13u));
    return p_Bytes;
  };
  struct Case
  {
    const char* description;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  {
    std::vector<uint8_t> bytes = good;
    // XOR with a nonzero value is certain to change the byte, and the stored checksum is left as
    // it was.
    bytes[13u + compressedSize / 2u] ^= 0x5Au;
    cases.push_back({"corrupted compressed byte", bytes});
  }
  {
    std::vector<uint8_t> bytes = good;
    bytes[0] = '#';
    cases.push_back({"wrong marker", bytes});
  }
  // Ten bytes end inside the compressed size field, which spans bytes 9 to 12.
  cases.push_back({"shorter than the header", std::vector<uint8_t>(good.begin(), good.begin() + 10)});
  {
    std::vector<uint8_t> bytes = good;
    writeU32(bytes, 9u, compressedSize + 100u);
    cases.push_back({"compressed size beyond the file", bytes});
  }
  {
    // The checksum is recomputed for the shorter block, while the header still states the old
    // compressed size, five bytes too many.
    std::vector<uint8_t> bytes(good.begin(), good.end() - 5);
    cases.push_back({"truncated data", withChecksum(bytes)});
  }
  {
    std::vector<uint8_t> bytes = good;
    // 4999 instead of 5000: the block unpacks to one byte more than the header admits.
    writeU32(bytes, 5u, static_cast<uint32_t>(data.size()) - 1u);
    cases.push_back({"uncompressed size too small", bytes});
  }
  {
    std::vector<uint8_t> bytes = good;
    writeU32(bytes, 5u, static_cast<uint32_t>(data.size()) + 1u);
    cases.push_back({"uncompressed size too large", bytes});
  }
  {
    std::vector<uint8_t> bytes = good;
    // Nearly 4 GiB, and -16 when taken as a signed 32-bit value.
    writeU32(bytes, 5u, 0xFFFFFFF0u);
    cases.push_back({"impossible uncompressed size", bytes});
  }
  {
    std::vector<uint8_t> bytes = good;
    // Fills the block with 0xF0 to 0xF6. Both sizes and the checksum remain consistent, so only
    // the decompression itself can fail.
    for (size_t i = 13u; i < bytes.size(); ++i)
      bytes[i] = static_cast<uint8_t>(0xF0u + i % 7u);
    cases.push_back({"garbage block with a matching checksum", withChecksum(bytes)});
  }

  for (const Case& c : cases)
  {
    m_Log.clear();
    const std::string filePath = path("bad.pack");
    writeBytes(filePath, c.bytes);
    Foundation::Vector<uint8_t> output;
    // As in the empty-buffer test, a leftover element would reveal output that was not cleared.
    output.push_back(1u);
    EXPECT_FALSE(Foundation::readCompressedFile(filePath.c_str(), output)) << c.description;
    EXPECT_TRUE(output.empty()) << c.description;
    EXPECT_EQ(m_Log.count("Failed reading packed file '" + filePath + "'", Tessel::Renderer::Logging::kWarning), 1u)
        << c.description;
  }

  // A missing file is not an error worth a line.
  m_Log.clear();
  Foundation::Vector<uint8_t> output;
  EXPECT_FALSE(Foundation::readCompressedFile(path("missing.pack").c_str(), output));
  EXPECT_TRUE(m_Log.lines().empty());
}
