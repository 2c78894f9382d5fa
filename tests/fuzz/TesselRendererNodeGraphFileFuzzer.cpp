// libFuzzer target: the shader node graph file reader (".node_graph.json"). Whatever a file
// holds, the graph it leaves has every link end and group member among its nodes and no pool
// beyond its capacity; it compiles or fails without hanging on cycles, and its saved form loads
// again with the same nodes, links and groups.

#include "TesselFuzzInputFile.h"
#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererLogging.h"
#include "TesselRendererShaderNodeGraphCommon.h"
#include "TesselRendererShaderNodeGraphCompiler.h"
#include "TesselRendererShaderNodeGraphFiles.h"

#include <cstdlib>

namespace
{
namespace Graph = Tessel::Renderer::ShaderNodeGraph;

void checkInvariants()
{
  const Graph::NodeGraph& graph = Graph::ms_Graph;
  if (graph.activeNodes.size() + graph.availableNodes.size() != Graph::kMaxNodes ||
      graph.activeLinks.size() + graph.availableLinks.size() != Graph::kMaxLinks ||
      graph.activeGroups.size() + graph.availableGroups.size() != Graph::kMaxGroups)
    std::abort();
  for (Graph::LinkHandle link : graph.activeLinks)
    if (!Graph::isActiveNode(Graph::getLink(link).left) || !Graph::isActiveNode(Graph::getLink(link).right))
      std::abort();
  for (Graph::GroupHandle group : graph.activeGroups)
    for (Graph::NodeHandle member : Graph::getGroup(group).nodes)
      if (!Graph::isActiveNode(member))
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  // Each refused input would be a line or more: under fuzzing only errors are said.
  Tessel::Renderer::Logging::setMinimumLevel(Tessel::Renderer::Logging::kError + 1u);
  Tessel::Renderer::Foundation::NameTable::init();
  Tessel::Renderer::Memory::initFrameAllocator();
  Graph::_loadStaticNodeTypes();
  Graph::_loadGenericInputNodeTypes();
  Graph::_loadGenericOutputNodeTypes();
  Graph::resetGraph();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_Data, size_t p_Size)
{
  const std::string path = Tessel::Fuzzing::writeInputFile("fuzz_input.node_graph.json", p_Data, p_Size);
  Graph::_readNodeGraphJson(path.c_str());
  checkInvariants();

  Tessel::Renderer::Foundation::Vector<Tessel::Renderer::Foundation::String> sources;
  Graph::compileNodeGraph(sources);

  const size_t nodes = Graph::ms_Graph.activeNodes.size();
  const size_t links = Graph::ms_Graph.activeLinks.size();
  const size_t groups = Graph::ms_Graph.activeGroups.size();
  Graph::_writeNodeGraphJson("fuzz_output.node_graph.json");
  Graph::_readNodeGraphJson("fuzz_output.node_graph.json");
  checkInvariants();
  if (Graph::ms_Graph.activeNodes.size() != nodes || Graph::ms_Graph.activeLinks.size() != links ||
      Graph::ms_Graph.activeGroups.size() != groups)
    std::abort();
  return 0;
}
