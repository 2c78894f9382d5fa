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

namespace Tessel::Renderer::Resources
{
// While valid, compiled programs get their printf statements rewritten.
extern Ref g_DebugBufferRef;
// Creates the host-visible, mapped storage buffer "DebugBuffer" and keeps its Ref.
Ref createDebugBuffer();
void destroyDebugBuffer();
} // namespace Tessel::Renderer::Resources

namespace Tessel::Renderer::System
{
// Handles a "CounterSet,", "CounterAdd," or "CounterSub," line; null: such lines are logged too.
using DebugCounterCommandFunction = void (*)(const char* p_Command, const char* p_CounterName, int64_t p_Value);
extern DebugCounterCommandFunction ms_DebugCounterCommandFunction;

// Decodes the finished lines of a debug buffer of p_WordCount words and resets its counter;
// nothing (and no reset) while the counter is below the threshold.
Foundation::Vector<Foundation::String> decodeDebugBuffer(uint32_t* p_Words, uint32_t p_WordCount);
// Once per frame: decodes the mapped "DebugBuffer" and logs its lines at level 2.
void printDebugBuffer();
} // namespace Tessel::Renderer::System
