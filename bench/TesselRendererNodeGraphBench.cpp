// The shader node graph compiler on a full graph: 255 nodes feeding the four slots of one
// fragment output (256 nodes, the pool's capacity), each node reading the two before it, so the
// dependency walk meets every shared source again and again.
#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererSettings.h"
#include "TesselRendererShaderNodeGraphCommon.h"
#include "TesselRendererShaderNodeGraphCompiler.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace Tessel::Renderer;
using namespace Tessel::Renderer::ShaderNodeGraph;

namespace
{
// The slot counts the compiler reads, by NodeType value.
constexpr uint32_t kInputSlots[uint32_t(NodeType::kCount)] = {0, 1, 1, 0, 0, 0, 0, 0, 0, 1, 4, 5, 2, 2, 2, 1, 1, 1, 2, 2,
                                                              2, 1, 1, 2, 3, 3, 1, 2, 1, 1, 1, 1, 1, 1, 2, 1, 2, 2, 0, 0};

// Fills the registry with one static type per NodeType value, in enum order so that a value is
// also its index, and with the one generic output type that buildGraph uses.
void registerTypes()
{
  // The registry is global and the benchmark function can be entered several times; without a
  // fresh one, the push_back calls below would append the types again.
  ms_NodeTypeRegistry = NodeTypeRegistry();
  for (uint32_t value = 0u; value < uint32_t(NodeType::kCount); ++value)
  {
    NodeTypeInfo info;
    info.name = Foundation::Name(kNodeTypeNames[value]);
    info.category = Foundation::Name("Math");
    info.inputSlots.assign(kInputSlots[value], Foundation::Name("In"));
    info.outputSlots.assign(1u, Foundation::Name("Out"));
    ms_NodeTypeRegistry.staticTypes.push_back(info);
  }
  GenericOutputNodeType fragment;
  fragment.name = Foundation::Name("Fragment Output");
  // Each marker matches a //%...% line of the template that Workspace writes, and the shader
  // variable name is the one that template declares.
  for (const char* marker : {"ALBEDO", "ALPHA", "NORMAL", "EMISSIVE"})
  {
    GenericOutputSlot slot;
    slot.name = Foundation::Name(marker);
    slot.shaderVariableName = "value";
    slot.shaderVariableType = ShaderVariableType::kVec4;
    slot.compilerInfo.shaderVariableOperator = "+=";
    slot.compilerInfo.shaderTemplateString = marker;
    fragment.inputSlots.push_back(slot);
  }
  ms_NodeTypeRegistry.genericOutputTypes[fragment.name] = fragment;
}

// Constants first, then binary and unary math nodes over the two nodes before each.
void buildGraph()
{
  // Puts the global graph back to its empty state, since the loop below runs until no node is
  // available.
  resetGraph();
  const NodeHandle output = createNode(NodeType::kGenericOutput, glm::vec2(0.0f));
  // Has to be the name registerTypes used as the key in genericOutputTypes, which is what ties
  // this node to its four slots.
  getNode(output).setName(Foundation::Name("Fragment Output"));
  NodeHandle previous = createNode(NodeType::kConstFloat, glm::vec2(0.0f));
  NodeHandle beforePrevious = createNode(NodeType::kConstVec4, glm::vec2(0.0f));
  const NodeType kinds[] = {NodeType::kMathAdd, NodeType::kMathSine, NodeType::kMathMultiply, NodeType::kMathLerp,
                            NodeType::kMathMax, NodeType::kMathSaturate};
  // Uses up the pool: of 256 nodes, one is the output and two are constants, which leaves 253 math
  // nodes.
  for (uint32_t i = 0u; !ms_Graph.availableNodes.empty(); ++i)
  {
    const NodeType type = kinds[i % (sizeof(kinds) / sizeof(kinds[0]))];
    const NodeHandle node = createNode(type, glm::vec2(0.0f));
    // Even slots read the previous node and odd slots the one before it, so a type with three
    // inputs reads previous, beforePrevious, previous, and a type with one input reads only
    // previous.
    for (uint32_t slot = 0u; slot < kInputSlots[uint32_t(type)]; ++slot)
      connectNodes(slot % 2u == 0u ? previous : beforePrevious, 0u, node, slot);
    // The pair moves on only after the node is connected; earlier, the node would become its own
    // input.
    beforePrevious = previous;
    previous = node;
  }
  // The last node feeds output slots 0 and 2, the one before it slots 1 and 3.
  for (uint32_t slot = 0u; slot < 4u; ++slot)
    connectNodes(slot % 2u == 0u ? previous : beforePrevious, 0u, output, slot);
}

class Workspace
{
public:
  Workspace()
  {
    std::string pattern = "/tmp/tessel-nodegraph-bench-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr)
      m_Path = pattern;
    std::filesystem::create_directories(m_Path / "assets/shader_node_graphs/templates");
    std::filesystem::create_directories(m_Path / "assets/shaders/general");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // template before the compiler can read it.
    std::ofstream(m_Path / "assets/shader_node_graphs/templates/mesh.frag.template.hlsl")
        << "void main()\n{\n  tslVec4 value = tslVec4(0.0, 0.0, 0.0, 0.0);\n//%ALBEDO%\n//%ALPHA%\n//%NORMAL%\n//%EMISSIVE%\n}\n";
    Settings::setWorkingDirectory((m_Path.string() + "/").c_str());
  }
  ~Workspace()
  {
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_Path, ignored);
  }

private:
  std::filesystem::path m_Path;
};

void BM_CompileFullNodeGraph(benchmark::State& p_State)
{
  Foundation::NameTable::init();
  Memory::initFrameAllocator();
  Workspace workspace;
  registerTypes();
  buildGraph();
  // One vector serves all iterations, and the check after the loop expects a single source in it
  // for the single output node.
  Foundation::Vector<Foundation::String> sources;
  for (auto _ : p_State)
  {
    const bool compiled = compileNodeGraph(sources);
    benchmark::DoNotOptimize(compiled);
  }
  p_State.counters["nodes"] = double(ms_Graph.activeNodes.size());
  p_State.counters["bytes"] = sources.empty() ? 0.0 : double(sources[0].size());
  if (sources.size() != 1u)
    p_State.SkipWithError("the graph did not compile");
}
BENCHMARK(BM_CompileFullNodeGraph)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
