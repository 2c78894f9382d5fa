/*
 * Turns the records in a mapped debug buffer into text lines and acts on them. printDebugBuffer
 * finds the buffer, decodeDebugBuffer rebuilds the lines and marks the buffer as consumed, and
 * handleDebugPrintLine either logs a line or applies it to a custom counter in the statistics.
 */
#include "TesselRendererBufferPoolManager.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererShaderDebugPrint.h"
#include "TesselRendererStatistics.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace Tessel::Renderer::System
{
namespace
{
// The attribute makes the compiler check the arguments from the third on against the format in the
// second. It sits on a separate declaration because GCC does not accept it in this place on a
// definition.
void appendDebugPrintNumber(Foundation::String& p_Line, const char* p_Format, ...) __attribute__((format(printf, 2, 3)));
void appendDebugPrintNumber(Foundation::String& p_Line, const char* p_Format, ...)
{
  // Enough for the longest number printed here: the largest float under "%.8f" takes 39 digits, a
  // point, 8 decimals and perhaps a sign, 49 characters in all.
  char text[64];
  va_list arguments;
  va_start(arguments, p_Format);
  vsnprintf(text, sizeof(text), p_Format, arguments);
  va_end(arguments);
  p_Line.append(text);
}

enum class CounterOperation
{
  kSet,
  kAdd,
  kSub,
};

// Leading white space skipped, digits up to the first other character; no digits give 0.
uint32_t parseCounterValue(const Foundation::String& p_Field)
{
  size_t i = 0u;
  while (i < p_Field.size() && (p_Field[i] == ' ' || p_Field[i] == '\t' || p_Field[i] == '\n' || p_Field[i] == '\r' ||
                                p_Field[i] == '\v' || p_Field[i] == '\f'))
    ++i;
  // The arithmetic wraps at 32 bits, so "4294967296" gives 0. A sign is not a digit, so "-5" gives
  // 0 as well.
  uint32_t value = 0u;
  for (; i < p_Field.size() && p_Field[i] >= '0' && p_Field[i] <= '9'; ++i)
    value = value * 10u + uint32_t(p_Field[i] - '0');
  return value;
}

// Fields between commas; consecutive commas make no empty field.
Foundation::Vector<Foundation::String> splitCounterFields(const Foundation::String& p_Line)
{
  Foundation::Vector<Foundation::String> fields;
  size_t start = 0u;
  // For "a,b" the first pass takes "a" and moves start to 2, the second finds no comma, takes "b"
  // and moves start to 4, which ends the loop.
  while (start <= p_Line.size())
  {
    size_t comma = p_Line.find(",", start);
    if (comma == Foundation::String::npos)
      comma = p_Line.size();
    if (comma > start)
      fields.emplace_back(p_Line.c_str() + start, comma - start);
    start = comma + 1u;
  }
  return fields;
}

// The counter values are unsigned: they live bit for bit in the record's signed fields.
void applyCounterLine(const Foundation::String& p_Line, CounterOperation p_Operation)
{
  const Foundation::Vector<Foundation::String> fields = splitCounterFields(p_Line);
  // In "CounterSet,hits,5" field 0 is the tag, field 1 the name and field 2 the value. An empty
  // name makes no field, so "CounterSet,,5" has only two and is ignored.
  if (fields.size() < 3u)
    return;
  const Foundation::Name name(fields[1].c_str());
  const uint32_t value = parseCounterValue(fields[2]);

  auto [it, inserted] = Statistics::ms_CustomCounters.try_emplace(name.m_Hash);
  Statistics::ResourceCounter& counter = it->second;
  if (inserted)
    counter = {0, int32_t(0xFFFFFFFFu), 0};
  uint32_t current = uint32_t(counter.current);
  switch (p_Operation)
  {
  case CounterOperation::kSet:
    current = value;
    break;
  case CounterOperation::kAdd:
    current += value;
    break;
  case CounterOperation::kSub:
    current -= value;
    break;
  }
  counter.current = int32_t(current);
  // Compared as unsigned: a stored 0xFFFFFFFF is the largest value here, where a signed comparison
  // would take it for -1 and keep it as the minimum.
  counter.lowest = int32_t(std::min(uint32_t(counter.lowest), current));
  counter.highest = int32_t(std::max(uint32_t(counter.highest), current));
}
} // namespace

// Word 0 holds the number of words used after it; from word 1 on come pairs of type and value.
// Finished lines are appended to p_Lines, and lines already there are kept.
void decodeDebugBuffer(Foundation::Vector<Foundation::String>& p_Lines, uint32_t* p_Words, uint32_t p_SizeInBytes,
                       uint32_t p_Threshold)
{
  if (p_Words == nullptr)
    return;
  const uint32_t count = p_Words[0];
  // The threshold counts records of two words. With a threshold of 4, a count of 6 is left to grow
  // and a count of 8 is decoded. The 64-bit product cannot overflow.
  if (uint64_t(count) < 2u * uint64_t(p_Threshold))
    return;
  const uint32_t wordCount = p_SizeInBytes / 4u;
  Foundation::String line;
  // i is the value's index and i - 1 its type's. A count of 4 decodes i = 2 and i = 4. The first
  // condition stops at the buffer's end even when the count claims more.
  for (uint32_t i = 2u; i < wordCount && i - 1u <= count; i += 2u)
  {
    const uint32_t value = p_Words[i];
    switch (p_Words[i - 1u])
    {
    case kChar:
    {
      const char character = char(value & 0xFFu);
      if (character == '\n')
      {
        // A line is handed over only at its newline, so a message has to end with one.
        p_Lines.push_back(line);
        line.clear();
      }
      else
        line.push_back(character);
      break;
    }
    case kUint:
      appendDebugPrintNumber(line, "%u", value);
      break;
    case kFloat:
    {
      float number;
      // Copies the bits instead of converting the number: 0x3F800000 becomes 1.00000000.
      memcpy(&number, &value, sizeof(number));
      appendDebugPrintNumber(line, "%.8f", double(number));
      break;
    }
    case kInt:
      appendDebugPrintNumber(line, "%d", int32_t(value));
      break;
    // An unknown type is skipped along with its value, so the loop stays aligned on pairs.
    default:
      break;
    }
  }
  // Without this reset the same records would be decoded again on the next call.
  p_Words[0] = 0u;
}

// Takes the size in words, where the other overload takes bytes.
Foundation::Vector<Foundation::String> decodeDebugBuffer(uint32_t* p_Words, uint32_t p_WordCount)
{
  Foundation::Vector<Foundation::String> lines;
  decodeDebugBuffer(lines, p_Words, p_WordCount * 4u, kDebugPrintRecordThreshold);
  return lines;
}

void handleDebugPrintLine(const Foundation::String& p_Line)
{
  if (p_Line.contains("CounterSet,"))
    applyCounterLine(p_Line, CounterOperation::kSet);
  else if (p_Line.contains("CounterAdd,"))
    applyCounterLine(p_Line, CounterOperation::kAdd);
  else if (p_Line.contains("CounterSub,"))
    applyCounterLine(p_Line, CounterOperation::kSub);
  else
    Logging::logMessage(Logging::kInfo, "%s", p_Line.c_str());
}

void printDebugBuffer()
{
  TESSELR_PROFILE_SCOPE("Renderer", "Print Debug Buffer", 0x80FF00FFu);
  static const Foundation::Name kTimingName("Print Debug Buffer");
  Statistics::ScopedCpuTiming timing(kTimingName);

  // Without the buffer (before the buffer pools exist, or after them) there is nothing to read.
  const Resources::Ref bufferRef = BufferPoolManager::ms_DebugBuffer;
  if (!bufferRef.isValid())
    return;
  uint32_t* words = static_cast<uint32_t*>(Resources::Buffer::getMappedMemory(bufferRef));
  TESSELR_ASSERT(words != nullptr && "Memory is not mappable");
  const uint32_t sizeInBytes = SOA_RES(Resources::Buffer, descSizeInBytes, bufferRef);

  Foundation::Vector<Foundation::String> lines;
  decodeDebugBuffer(lines, words, sizeInBytes, kDebugPrintRecordThreshold);
  // Order matters for counters: setting 2 and then adding 3 gives 5, the reverse gives 2.
  for (const Foundation::String& line : lines)
    handleDebugPrintLine(line);
}
} // namespace Tessel::Renderer::System
