/*
 * Checks both halves of shader debug printing as plain text and word arrays. The GpuProgram tests
 * feed GLSL source through the printf expansion and compare the result character by character with
 * text built by the small helpers below. The decoder tests go the other way: DebugWords plays the
 * shader and fills a buffer, and System::decodeDebugBuffer turns it back into lines. Both halves
 * share one layout, a counter in word 0 followed by pairs of tag and value.
 */
#include "TesselRendererResourcesGpuProgram.h"
#include "TesselRendererShaderDebugPrint.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Tessel::Renderer;
using Resources::GpuProgram;
using Testing::LogCapture;

namespace
{
// Expands just the first printf in p_Source and returns the whole edited text, so expectations
// also cover what surrounds the statement.
std::string expand(const std::string& p_Source)
{
  Foundation::String source(p_Source.c_str());
  GpuProgram::_expandDebugPrintf(source, source.find("printf"));
  return source.c_str();
}

// p_Word is relative to the block's reserved offset. The modulo followed by + 1 keeps the index
// within 1 to 65535, so a wrapping store never lands on the counter in word 0.
std::string tagLine(uint32_t p_Word, uint32_t p_Tag)
{
  return "  debugBuffer[(offset + " + std::to_string(p_Word) + ") % 65535 + 1] = " + std::to_string(p_Tag) + ";";
}
std::string charLine(uint32_t p_Word, uint32_t p_Character)
{
  // The missing space in "65535+ 1" differs from valueLine on purpose of matching: the comparison
  // is exact, so the spacing must equal what the expansion emits.
  return tagLine(p_Word, 256u) + " debugBuffer[(offset + " + std::to_string(p_Word + 1u) + ") % 65535+ 1] = " +
         std::to_string(p_Character) + ";\n";
}
// p_Value is the argument as it stands after the comma, leading space included, which is why the
// cases pass " count" and not "count".
std::string valueLine(uint32_t p_Word, uint32_t p_Tag, const std::string& p_Value)
{
  return tagLine(p_Word, p_Tag) + " debugBuffer[(offset + " + std::to_string(p_Word + 1u) + ") % 65535 + 1] = " + p_Value +
         ";\n";
}
// p_Words must be twice the number of stores pairs in p_Lines, since each pair takes a tag word
// and a value word. The braces in the text give each statement its own scope, so several blocks in
// one function can all declare offset.
std::string block(uint32_t p_Words, const std::string& p_Lines)
{
  return "\n// Generated code\n{\n  uint offset = atomicAdd(debugBuffer[0], " + std::to_string(p_Words) + ");\n" + p_Lines +
         "}\n";
}

// A buffer as shaders leave it: the counter, then (tag, value) pairs from word 1.
struct DebugWords
{
  // Parentheses matter here: they make one word of value 0, while braces would make the two words
  // 1 and 0.
  std::vector<uint32_t> words = std::vector<uint32_t>(1u, 0u);

  // Keeps words.size() equal to words[0] + 1, because the counter leaves itself out.
  void add(uint32_t p_Tag, uint32_t p_Value)
  {
    words.push_back(p_Tag);
    words.push_back(p_Value);
    words[0] += 2u;
  }
  void text(const char* p_Text)
  {
    // Going through uint8_t stops a character above 127 from being sign-extended where char is
    // signed.
    for (; *p_Text != '\0'; ++p_Text)
      add(kChar, uint32_t(uint8_t(*p_Text)));
  }
  void floatValue(float p_Value)
  {
    uint32_t bits;
    // Copies the bit pattern, the counterpart of floatBitsToUint in the shader; a cast would turn
    // 0.5 into 0.
    memcpy(&bits, &p_Value, sizeof(bits));
    add(kFloat, bits);
  }
};

// Takes the buffer by reference because decoding may reset the counter, which the tests check
// afterwards.
std::vector<std::string> decode(DebugWords& p_Buffer)
{
  std::vector<std::string> lines;
  for (const Foundation::String& line : System::decodeDebugBuffer(p_Buffer.words.data(), uint32_t(p_Buffer.words.size())))
    lines.push_back(line.c_str());
  return lines;
}
} // namespace

TEST(ShaderDebugPrintTest, StatementsBecomeTaggedStores)
{
  struct Case
  {
    const char* label;
    const char* statement;
    std::string expected;
  };
  // Every statement gets a line feed of its own at the end, so "a%u\n" stores a, the value and two
  // line feeds: 4 pairs, 8 words. A vector is written as (x,y,z), so %f3 needs 7 pairs plus the
  // line feed, 16 words. The unknown %d is stored as plain characters yet uses up a, leaving b for
  // %i.
  const Case cases[] = {
      {"character, unsigned, line feed", "printf(\"a%u\\n\", count);",
       block(8u, charLine(0u, 97u) + valueLine(2u, 257u, " count") + charLine(4u, 10u) + charLine(6u, 10u))},
      {"float", "printf(\"x=%f\\n\", v);",
       block(10u, charLine(0u, 'x') + charLine(2u, '=') + valueLine(4u, 258u, "floatBitsToUint( v)") + charLine(6u, 10u) +
                      charLine(8u, 10u))},
      {"float vector", "printf(\"%f3\", p);",
       block(16u, charLine(0u, '(') + valueLine(2u, 258u, "floatBitsToUint( p[0])") + charLine(4u, ',') +
                      valueLine(6u, 258u, "floatBitsToUint( p[1])") + charLine(8u, ',') +
                      valueLine(10u, 258u, "floatBitsToUint( p[2])") + charLine(12u, ')') + charLine(14u, 10u))},
      {"signed, unknown conversion consumes an argument", "printf(\"%d%i\", a, b);",
       block(8u, charLine(0u, '%') + charLine(2u, 'd') + valueLine(4u, 259u, " b") + charLine(6u, 10u))},
      {"unsigned vector", "printf(\"%u2\", id);",
       block(12u, charLine(0u, '(') + valueLine(2u, 257u, " id[0]") + charLine(4u, ',') + valueLine(6u, 257u, " id[1]") +
                      charLine(8u, ')') + charLine(10u, 10u))},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(expand(std::string("  ") + c.statement + "\n}"), "  " + c.expected + "\n}");
  }
}

TEST(ShaderDebugPrintTest, StatementWithoutFormatStringIsRemoved)
{
  LogCapture log;
  struct Case
  {
    const char* statement;
    const char* message;
  };
  // The first statement has no quote at all, the second has an opening one but no closing one;
  // each has its own warning.
  const Case cases[] = {
      {"printf(value);", "Was not able to find first token(\"\"\") before format specifier"},
      {"printf(\"value);", "Was not able to find first token(\"\"\") after format specifier"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.statement);
    log.clear();
    // The statement goes together with its semicolon, and the spaces on both sides stay, hence two
    // between a and b.
    EXPECT_EQ(expand(std::string("a ") + c.statement + " b"), "a  b");
    EXPECT_EQ(log.count(c.message, Logging::kWarning), 1u);
  }
}

TEST(ShaderDebugPrintTest, TransformationDeclaresBufferStripsCommentsAndExpands)
{
  LogCapture log;
  struct Case
  {
    const char* label;
    const char* source;
    uint32_t binding;
    const char* expected;
  };
  // The declaration goes in one character before the marker or main, ahead of the preceding
  // newline, so it ends up on the line of "int x;". The marker is itself a comment and is absent
  // from the result. An unterminated block comment takes everything up to the end of the source.
  const Case cases[] = {
      {"before main, one character early", "#version 450\nint x;\nvoid main()\n{\n}\n", 102u,
       "#version 450\nint x;layout(binding = 102) buffer DebugBuffer { uint debugBuffer[]; };\n\nvoid main()\n{\n}\n"},
      {"marker wins over main", "#version 450\n\n/* __DEBUG__ */\nvoid main()\n{\n}\n", 99u,
       "#version 450\nlayout(binding = 99) buffer DebugBuffer { uint debugBuffer[]; };\n\n\nvoid main()\n{\n}\n"},
      {"comments removed", "void f()\n{\n}\nvoid main()\n{\n  /* gone */ x = 1; // gone\n}\n", 100u,
       "void f()\n{\n}layout(binding = 100) buffer DebugBuffer { uint debugBuffer[]; };\n\nvoid main()\n{\n   x = 1; \n}\n"},
      {"unterminated block comment", "int y;\nvoid main() {} /* open", 100u,
       "int y;layout(binding = 100) buffer DebugBuffer { uint debugBuffer[]; };\n\nvoid main() {} "},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    Foundation::String source(c.source);
    GpuProgram::_transformForDebugPrinting(source, "test.comp.glsl", c.binding);
    EXPECT_STREQ(source.c_str(), c.expected);
  }
  EXPECT_EQ(log.count("ASSERT HIT"), 0u);

  Foundation::String noMain("int x;\n");
  GpuProgram::_transformForDebugPrinting(noMain, "nomain.comp.glsl", 102u);
  EXPECT_EQ(log.count("Couldn't find a main function in shader: 'nomain.comp.glsl'", Logging::kError), 1u);
  // Without a main function the source must come back unchanged, with no buffer declaration added.
  EXPECT_STREQ(noMain.c_str(), "int x;\n");
}

TEST(ShaderDebugPrintTest, EveryPrintfOccurrenceIsExpanded)
{
  Foundation::String source("void main()\n{\n  printf(\"a\");\n  useprintf(\"b\");\n}\n");
  GpuProgram::_transformForDebugPrinting(source, "two.comp.glsl", 102u);
  const std::string text = source.c_str();
  // The search matches plain text, not whole identifiers, so the tail of useprintf counts as an
  // occurrence too.
  EXPECT_EQ(text.find("printf"), std::string::npos);
  // "use" stays in front of the block of the second statement.
  EXPECT_NE(text.find("use\n// Generated code"), std::string::npos);
  EXPECT_NE(text.find("] = 97;"), std::string::npos);
  EXPECT_NE(text.find("] = 98;"), std::string::npos);
}

TEST(ShaderDebugPrintTest, DecoderTurnsWordsIntoLines)
{
  DebugWords buffer;
  buffer.text("x=");
  buffer.floatValue(0.5f);
  buffer.text("\n");
  buffer.text("\n");
  buffer.add(kUint, 4000000000u);
  buffer.add(kInt, uint32_t(-7));
  buffer.add(999u, 1u); // unknown tags are skipped
  buffer.text(" done\n");
  buffer.text("unterminated");
  // Enough words for the decoder to look; the counter counts words reserved.
  while (buffer.words[0] < DebugPrint::kDecodeThreshold)
    buffer.add(0u, 0u);

  // Values join the current line without separators, and only a line feed ends it: the second one
  // in a row yields the empty string, and "unterminated" is not returned. 4000000000 does not fit
  // a signed 32-bit integer, so it shows that kUint is printed unsigned.
  EXPECT_EQ(decode(buffer), (std::vector<std::string>{"x=0.50000000", "", "4000000000-7 done"}));
  EXPECT_EQ(buffer.words[0], 0u);
}

TEST(ShaderDebugPrintTest, DecoderWaitsForEnoughWords)
{
  DebugWords buffer;
  buffer.text("early\n");
  // Six characters make 12 words, which is below the threshold.
  const uint32_t counter = buffer.words[0];
  EXPECT_TRUE(decode(buffer).empty());
  // Nothing reset: the words stay for a later decode.
  EXPECT_EQ(buffer.words[0], counter);
}

TEST(ShaderDebugPrintTest, DecoderStopsAtTheBufferEndAndTheCounter)
{
  // The counter claims more words than the buffer holds: reading stops at the buffer's end.
  std::vector<uint32_t> words = {100000u, kChar, 'a', kChar, 10u, kChar, 'b'};
  // Seven words hold the counter and three pairs. The b is read last but has no line feed after
  // it, so one line results.
  const auto lines = System::decodeDebugBuffer(words.data(), uint32_t(words.size()));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_STREQ(lines[0].c_str(), "a");

  // Pairs after the counter are old data and are not read.
  DebugWords buffer;
  // Without this padding the decoder would not look at the buffer at all, and the check on old
  // data would prove nothing.
  while (buffer.words[0] < DebugPrint::kDecodeThreshold)
    buffer.add(0u, 0u);
  buffer.text("new\n");
  const uint32_t counter = buffer.words[0];
  buffer.text("old\n");
  // Winding the counter back leaves the "old" pairs in memory but beyond the counted range.
  buffer.words[0] = counter;
  EXPECT_EQ(decode(buffer), std::vector<std::string>{"new"});
}
