// libFuzzer target: the node type metadata readers (".node_types.json"). One input is read as
// the static, the generic input and the generic output type file; afterwards every query on a
// node of every type stays inside the registry, and a graph with one output node per generic
// output type, each slot fed by a constant, compiles or fails cleanly.

#include "TesselFuzzInputFile.h"
#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererLogging.h"
#include "TesselRendererShaderNodeGraphCommon.h"
#include "TesselRendererShaderNodeGraphCompiler.h"
#include "TesselRendererShaderNodeGraphFiles.h"

namespace
{
namespace Graph = Tessel::Renderer::ShaderNodeGraph;
using Tessel::Renderer::Foundation::Name;

void queryEveryType()
{
  for (uint32_t value = 0u; value <= 0xFFu; ++value)
  {
    Graph::Node node;
    node.type = uint8_t(value);
    Graph::initNodeData(node, Graph::NodeType(value));
    (void)Graph::getNodeTypeName(node);
    (void)Graph::getNodeTypeCategory(node);
    (void)Graph::getNodeTypeDescription(node);
    for (uint32_t slot = 0u; slot < Graph::getInputSlotCount(node); ++slot)
      (void)Graph::getInputSlotName(node, slot);
    for (uint32_t slot = 0u; slot < Graph::getOutputSlotCount(node); ++slot)
      (void)Graph::getOutputSlotName(node, slot);
  }
  for (const auto& [name, type] : Graph::ms_NodeTypeRegistry.genericInputTypes)
  {
    Graph::Node node;
    node.type = uint8_t(Graph::NodeType::kGenericInput);
    node.setName(name);
    for (uint32_t slot = 0u; slot < Graph::getOutputSlotCount(node); ++slot)
      (void)Graph::getOutputSlotName(node, slot);
  }
}

void compileEveryOutputType()
{
  Graph::resetGraph();
  for (const auto& [name, type] : Graph::ms_NodeTypeRegistry.genericOutputTypes)
  {
    const Graph::NodeHandle output = Graph::createNode(Graph::NodeType::kGenericOutput, glm::vec2(0.0f));
    if (!output.isValid())
      break;
    Graph::getNode(output).setName(name);
    for (uint32_t slot = 0u; slot < type.inputSlots.size() && slot < Graph::kMaxSlotsPerNode; ++slot)
    {
      const Graph::NodeHandle constant = Graph::createNode(Graph::NodeType::kConstFloat, glm::vec2(0.0f));
      if (!constant.isValid())
        break;
      Graph::connectNodes(constant, 0u, output, slot);
    }
  }
  Tessel::Renderer::Foundation::Vector<Tessel::Renderer::Foundation::String> sources;
  Graph::compileNodeGraph(sources);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  // Each refused input would be a line or more: under fuzzing only errors are said.
  Tessel::Renderer::Logging::setMinimumLevel(Tessel::Renderer::Logging::kError + 1u);
  Tessel::Renderer::Foundation::NameTable::init();
  Tessel::Renderer::Memory::initFrameAllocator();
  Graph::resetGraph();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_Data, size_t p_Size)
{
  const std::string path = Tessel::Fuzzing::writeInputFile("fuzz_input.node_types.json", p_Data, p_Size);
  Graph::Internal::loadStaticNodeTypes(path.c_str());
  Graph::Internal::loadGenericInputNodeTypes(path.c_str());
  Graph::Internal::loadGenericOutputNodeTypes(path.c_str());
  queryEveryType();
  compileEveryOutputType();
  return 0;
}
