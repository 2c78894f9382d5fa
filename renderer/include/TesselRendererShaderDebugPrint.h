#pragma once
// Shader debug printing: the words printf statements in shaders append to the "DebugBuffer"
// storage buffer, and the frame's decoder that turns them back into log lines.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererResources.h"

#include <cstdint>

namespace Tessel::Renderer
{
// Tag word of a (tag, value) pair in the debug buffer.
enum DebugPrintTag : uint32_t
{
  kChar = 256u,
  kUint = 257u,
  kFloat = 258u,
  kInt = 259u,
};

namespace DebugPrint
{
constexpr uint32_t kDebugBufferWordCount = 65536u;
constexpr uint32_t kDebugBufferSizeInBytes = kDebugBufferWordCount * 4u;
// Word 0 is the write counter; data word n lives at (n % kRingSize) + 1.
constexpr uint32_t kRingSize = kDebugBufferWordCount - 1u;
// Below this many reserved words the buffer is left alone.
constexpr uint32_t kDecodeThreshold = 512u;
// Set-0 binding of the buffer in a program of type t: kFirstBinding + t.
constexpr uint32_t kFirstBinding = 99u;
} // namespace DebugPrint
} // namespace Tessel::Renderer

namespace Tessel::Renderer::System
{
// Record kinds of the buffer's (kind, value) word pairs.
using DebugPrintRecordKind = DebugPrintTag;
// Records pending before the frame's print decodes the buffer.
constexpr uint32_t kDebugPrintRecordThreshold = DebugPrint::kDecodeThreshold / 2u;

// Appends the lines finished by a character 10 and resets the pending-word counter (word 0); does
// nothing, not even the reset, while fewer than 2 x p_Threshold words are pending or p_Words is null.
void decodeDebugBuffer(Foundation::Vector<Foundation::String>& p_Lines, uint32_t* p_Words, uint32_t p_SizeInBytes,
                       uint32_t p_Threshold);
// The same over p_WordCount words with the frame's threshold, returning the lines.
Foundation::Vector<Foundation::String> decodeDebugBuffer(uint32_t* p_Words, uint32_t p_WordCount);
// A decoded line: "CounterSet,", "CounterAdd," or "CounterSub," lines (anywhere in the line, in
// that order of precedence) feed the custom statistics counters; any other line is logged at INFO.
void handleDebugPrintLine(const Foundation::String& p_Line);
// Once per frame: decodes the mapped "DebugBuffer" and hands every line to handleDebugPrintLine.
void printDebugBuffer();
} // namespace Tessel::Renderer::System
