#pragma once
// Turns the current shader node graph into shader sources: every GenericOutput node fills the
// markers of its output type's template with the code of the nodes that feed its slots, and
// the filled template is written below "assets/shaders/general/".

#include "TesselRendererShaderNodeGraphCommon.h"

#include <bitset>
#include <cstdint>

namespace Tessel::Renderer::ShaderNodeGraph
{
constexpr uint32_t kMaxGeneratedCodeBytes = 65536u;
constexpr uint32_t kAutoCompileIntervalMs = 1000u;
constexpr uint32_t kCompileHashSeed = 42u;
constexpr uint32_t maxSupportedScopeId = 4u;
constexpr uint32_t kCompileErrorMessageBytes = 256u;

// The message of the last failing node and the node; empty and invalid when there is none.
inline Foundation::String compileErrorText;
inline NodeHandle compileErrorNode;

// Marks the nodes whose code one output node has emitted, one bit per node storage entry.
using VisitedNodes = std::bitset<kMaxNodes>;

// A bounded text buffer: a write that does not fit is dropped and marks the buffer overflowed.
struct CodeWriter
{
  bool write(const char* p_Format, ...) __attribute__((format(printf, 2, 3)));

  char* data = nullptr;
  uint32_t size = 0u;
  uint32_t capacity = 0u;
  bool overflowed = false;
};

// Lists, each once and after everything it depends on, the nodes that feed the node's input
// slots p_FirstSlot up to p_EndSlot (exclusive) and are not yet in p_Visited, and marks them.
// false (logged, error state set) when the links feeding the slots close a cycle.
bool collectInputNodes(NodeHandle p_Node, uint32_t p_FirstSlot, uint32_t p_EndSlot, FrameHandleArray<NodeHandle>& p_Output,
                       VisitedNodes& p_Visited, bool p_Recursive);

// Compiles every GenericOutput node; false at the first failure.
bool compileNodeGraph(Foundation::Vector<Foundation::String>& p_GeneratedShaderSources);
// At most once per kAutoCompileIntervalMs, and only when the graph's data or links changed.
bool compileNodeGraphIfChanged(Foundation::Vector<Foundation::String>& p_GeneratedShaderSources);

bool _compileNode(NodeHandle p_NodeHandle, CodeWriter* p_Writer, Foundation::String& p_TemplateText);
bool _compileInputSlot(NodeHandle p_OutputNode, uint32_t p_InputSlot, CodeWriter& p_Writer, Foundation::String& p_TemplateText,
                       VisitedNodes& p_Visited);
bool _emitUnaryFunction(const char* p_Function, NodeHandle p_Node, CodeWriter& p_Writer);
bool _emitBinaryFunction(const char* p_Function, NodeHandle p_Node, CodeWriter& p_Writer);
bool _emitBinaryOperator(char p_Operator, NodeHandle p_Node, CodeWriter& p_Writer);
// The expression widened to four components.
Foundation::String _completeSwizzle(ShaderVariableType p_Type, const char* p_Expression);

// The change hash over the active nodes' data and the active links.
uint32_t computeGraphHash();

namespace Internal
{
// Milliseconds of the steady clock; tests replace it.
uint64_t steadyClockMs();
inline uint64_t (*g_CompileClock)() = steadyClockMs;
inline bool g_LastCompileTimeSet = false;
inline uint64_t g_LastCompileTimeMs = 0u;
inline uint32_t g_LastCompileHash = kCompileHashSeed;
} // namespace Internal
} // namespace Tessel::Renderer::ShaderNodeGraph
