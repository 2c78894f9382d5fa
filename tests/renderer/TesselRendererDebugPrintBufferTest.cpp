/*
 * Feeds hand-built record buffers to the debug print decoder and finished lines to the line
 * handler, without a GPU. Decoding turns pairs of kind and value into text lines and resets the
 * buffer's counter; the handler then either updates a custom counter or logs the line. The counter
 * tests share the process-wide Statistics map, so they erase their own entries first.
 */
#include "TesselRendererBufferPoolManager.h"
#include "TesselRendererShaderDebugPrint.h"
#include "TesselRendererStatistics.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Tessel::Renderer;
using Testing::LogCapture;

namespace
{
// A buffer as shaders leave it: word 0 counts the record words written from word 1 on.
struct RecordWords
{
  // Starts as the lone counter word at zero, which is a valid empty buffer.
  std::vector<uint32_t> words = std::vector<uint32_t>(1u, 0u);

  // The counter advances by 2 because it counts words, not records: text("ab") leaves 4 in word 0,
  // followed by two pairs.
  RecordWords& record(uint32_t p_Kind, uint32_t p_Value)
  {
    words.push_back(p_Kind);
    words.push_back(p_Value);
    words[0] += 2u;
    return *this;
  }
  // The cast through uint8_t stops bytes above 127 from being sign-extended into the upper bits.
  // The terminating null is not recorded.
  RecordWords& text(const char* p_Text)
  {
    for (; *p_Text != '\0'; ++p_Text)
      record(kChar, uint32_t(uint8_t(*p_Text)));
    return *this;
  }
  // Stores the bit pattern, not a converted integer: 1.5f becomes 0x3FC00000. memcpy does this
  // without breaking the aliasing rules.
  RecordWords& number(float p_Value)
  {
    uint32_t bits;
    memcpy(&bits, &p_Value, sizeof(bits));
    return record(kFloat, bits);
  }
};

// A p_SizeInBytes of 0 means the whole vector at 4 bytes a word; another value makes the decoder
// believe the buffer is smaller. The buffer is taken by non-const reference because decoding
// resets its counter.
std::vector<std::string> decodeAll(RecordWords& p_Buffer, uint32_t p_Threshold, uint32_t p_SizeInBytes = 0u)
{
  Foundation::Vector<Foundation::String> lines;
  const uint32_t size = p_SizeInBytes != 0u ? p_SizeInBytes : uint32_t(p_Buffer.words.size() * 4u);
  System::decodeDebugBuffer(lines, p_Buffer.words.data(), size, p_Threshold);
  std::vector<std::string> result;
  for (const Foundation::String& line : lines)
    result.push_back(line.c_str());
  return result;
}
} // namespace

TEST(DebugPrintBufferTest, RecordsDecodeIntoLines)
{
  struct Case
  {
    const char* label;
    RecordWords buffer;
    std::vector<std::string> lines;
  };
  // "Hello %u\n" with 5, as the generated code writes it: the format, then the closing line feed.
  RecordWords hello = RecordWords().text("Hello ").record(kUint, 5u).text("\n\n");
  RecordWords vector = RecordWords().text("(").number(1.0f).text(",").number(2.0f).text(",").number(3.0f).text(")\n");
  // In the low-bits row 0x141 keeps 0x41, which is 'A', and 0x10A keeps 0x0A, the line feed that
  // completes the line.
  const Case cases[] = {
      {"hello and the closing empty line", hello, {"Hello 5", ""}},
      {"float, signed and unsigned", RecordWords().number(1.5f).text(" ").record(kInt, uint32_t(-3)).text(" ").record(kUint, 0xFFFFFFFFu).text("\n"),
       {"1.50000000 -3 4294967295"}},
      {"float vector", vector, {"(1.00000000,2.00000000,3.00000000)"}},
      {"unknown kinds are skipped", RecordWords().text("a").record(7u, 1u).record(260u, 2u).text("b\n"), {"ab"}},
      {"only the low 8 bits are the character", RecordWords().record(kChar, 0x141u).record(kChar, 0x10Au), {"A"}},
      {"a line without its line feed is dropped", RecordWords().text("done\nhalf"), {"done"}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    // Decoding writes to the buffer, so it works on a copy of the const row. Threshold 1 decodes
    // as soon as one record is pending.
    RecordWords buffer = c.buffer;
    EXPECT_EQ(decodeAll(buffer, 1u), c.lines);
    // Reset even when an unfinished line was dropped, so its characters do not reappear in the
    // next decode.
    EXPECT_EQ(buffer.words[0], 0u);
  }
}

TEST(DebugPrintBufferTest, DecodingWaitsForTheThresholdAndStaysInsideTheBuffer)
{
  // 255 pending records: nothing decoded, the counter keeps growing.
  RecordWords buffer;
  // Even steps add "x" and odd ones a line feed, ending on an "x": 128 letters and 127 line feeds,
  // or 510 words. The 256th record closes the last line, hence 128 lines.
  for (uint32_t i = 0u; i < 255u; ++i)
    buffer.text(i % 2u == 0u ? "x" : "\n");
  EXPECT_TRUE(decodeAll(buffer, System::kDebugPrintRecordThreshold).empty());
  EXPECT_EQ(buffer.words[0], 510u);
  // The 256th record: everything pending is printed at once.
  buffer.text("\n");
  EXPECT_EQ(decodeAll(buffer, System::kDebugPrintRecordThreshold).size(), 128u);
  EXPECT_EQ(buffer.words[0], 0u);

  // A counter beyond the buffer: reading stops at the buffer's last whole pair.
  RecordWords overrun = RecordWords().text("a\nb\n");
  overrun.words[0] = 100000u;
  // Five words hold the counter and two pairs, 'a' and its line feed. The records for "b" exist in
  // the vector but lie outside the stated size.
  EXPECT_EQ(decodeAll(overrun, 1u, 5u * 4u), std::vector<std::string>{"a"});

  // Pairs past the counter are old data.
  RecordWords stale = RecordWords().text("new\nold\n");
  // 8 words are 4 records, exactly "new" and its line feed.
  stale.words[0] = 8u;
  EXPECT_EQ(decodeAll(stale, 1u), std::vector<std::string>{"new"});

  Foundation::Vector<Foundation::String> lines;
  System::decodeDebugBuffer(lines, nullptr, 1024u, 1u);
  EXPECT_TRUE(lines.empty());
}

TEST(DebugPrintBufferTest, CounterLinesFeedTheCustomCounters)
{
  LogCapture log;
  struct Step
  {
    const char* line;
    const char* counter;
    uint32_t current;
    uint32_t minimum;
    uint32_t maximum;
  };
  // The counters live for the process: a repeat starts without the lowest and highest values
  // an earlier pass left.
  for (const char* counter : {"PrintFoo", "PrintBar", " PrintBaz", "PrintQux", "PrintNaN"})
    Statistics::ms_CustomCounters.erase(Foundation::Name(counter).m_Hash);
  // The rows run in order and build on each other. PrintFoo goes 7, 12, then 12 - 20 wraps to
  // 4294967288 and becomes the maximum. A space stays part of the name, empty fields are skipped
  // and surplus ones ignored. PrintBar ends at 5, not 3 + 5 = 8, so a line holding both commands
  // sets instead of adding.
  const Step steps[] = {
      {"CounterSet,PrintFoo,7", "PrintFoo", 7u, 7u, 7u},
      {"CounterAdd,PrintFoo,5", "PrintFoo", 12u, 7u, 12u},
      {"CounterSub,PrintFoo,20", "PrintFoo", 4294967288u, 7u, 4294967288u},
      {"x CounterSet,PrintBar,3", "PrintBar", 3u, 3u, 3u},
      {"CounterSet, PrintBaz, 3", " PrintBaz", 3u, 3u, 3u},
      {"CounterSet,,PrintQux,,9,extra", "PrintQux", 9u, 9u, 9u},
      {"CounterAdd,PrintBar,5 CounterSet,", "PrintBar", 5u, 3u, 5u},
      {"CounterSet,PrintNaN,abc", "PrintNaN", 0u, 0u, 0u},
  };
  for (const Step& step : steps)
  {
    SCOPED_TRACE(step.line);
    System::handleDebugPrintLine(step.line);
    const auto it = Statistics::ms_CustomCounters.find(Foundation::Name(step.counter).m_Hash);
    ASSERT_NE(it, Statistics::ms_CustomCounters.end());
    EXPECT_EQ(uint32_t(it->second.current), step.current);
    EXPECT_EQ(uint32_t(it->second.lowest), step.minimum);
    EXPECT_EQ(uint32_t(it->second.highest), step.maximum);
  }
  // Too few fields: ignored without a message.
  const size_t counters = Statistics::ms_CustomCounters.size();
  // The empty field is skipped, leaving two fields where three are needed.
  System::handleDebugPrintLine("CounterSet,,3");
  EXPECT_EQ(Statistics::ms_CustomCounters.size(), counters);
  EXPECT_EQ(log.lines().size(), 0u);

  // Everything else goes to the log at INFO, empty lines too.
  System::handleDebugPrintLine("Counter,Foo,1");
  System::handleDebugPrintLine("");
  const std::vector<LogCapture::Line> lines = log.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].level, Logging::kInfo);
  EXPECT_NE(lines[0].text.find("Counter,Foo,1"), std::string::npos);
  EXPECT_EQ(lines[1].level, Logging::kInfo);
}

TEST(DebugPrintBufferTest, NothingIsReadWithoutTheDebugBuffer)
{
  LogCapture log;
  // Precondition of the test: with a valid buffer, the silence below would prove nothing.
  ASSERT_FALSE(BufferPoolManager::ms_DebugBuffer.isValid());
  System::printDebugBuffer();
  EXPECT_EQ(log.lines().size(), 0u);
}
