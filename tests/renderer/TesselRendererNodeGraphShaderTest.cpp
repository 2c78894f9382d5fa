/*
 * Runs the shipped node graph through the whole path from JSON-described nodes to SPIR-V in a
 * temporary shader workspace. The node types are registered first, then the graph is loaded and
 * compiled into two HLSL sources, and finally the renderer builds a vertex and a fragment program
 * from the files under general. The registry and the graph are globals that every step shares, so
 * the test empties them at its end.
 */
#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererResourcesGpuProgram.h"
#include "TesselRendererShaderNodeGraphCommon.h"
#include "TesselRendererShaderNodeGraphCompiler.h"
#include "TesselRendererShaderNodeGraphEditor.h"
#include "TesselRendererShaderNodeGraphFiles.h"
#include "renderer/fixtures/render8/TesselRendererShaderWorkspace.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace Tessel::Renderer;
using Resources::GpuProgram;
using Resources::GpuProgramType;

// The shipped example graph, compiled with the shipped node types and templates, gives shaders
// that the renderer's shader compiler turns into SPIR-V next to the shipped shaders.
TEST(NodeGraphShaderTest, ExampleGraphCompilesIntoShadersTheRendererCompiles)
{
  Testing::LogCapture log;
  Memory::initFrameAllocator();
  Testing::ShaderWorkspace workspace(Testing::dataDirectory() / "assets" / "shaders");
  std::filesystem::copy(Testing::dataDirectory() / "assets" / "shader_node_graphs", workspace.path("assets/shader_node_graphs"),
                        std::filesystem::copy_options::recursive);
  // The two generated shaders are looked up in this directory below; creating it is harmless if
  // the copied shaders already hold it.
  std::filesystem::create_directories(workspace.path("assets/shaders/general"));

  ShaderNodeGraph::resetGraph();
  ShaderNodeGraph::_loadStaticNodeTypes();
  ShaderNodeGraph::_loadGenericInputNodeTypes();
  ShaderNodeGraph::_loadGenericOutputNodeTypes();
  ShaderNodeGraph::loadNodeGraph();
  // One log line and more than ten nodes show that the graph really came from the file, so the
  // compile below does not pass on an empty graph.
  ASSERT_EQ(log.count("Loaded node graph from file..."), 1u);
  ASSERT_GT(ShaderNodeGraph::ms_Graph.activeNodes.size(), 10u);

  Foundation::Vector<Foundation::String> sources;
  ASSERT_TRUE(ShaderNodeGraph::compileNodeGraph(sources)) << ShaderNodeGraph::compileErrorText.c_str();
  ASSERT_EQ(sources.size(), 2u);
  // The linked slots' markers are filled, the others stay as comments.
  for (const char* filled : {"//%ALBEDO%", "//%EMISSIVE%", "//%ROUGHNESS%", "//%POSITION_OFFSET%"})
    for (const Foundation::String& source : sources)
      EXPECT_EQ(std::string(source.c_str()).find(filled), std::string::npos) << filled;

  struct Program
  {
    const char* file;
    GpuProgramType type;
  };
  for (const Program& program : {Program{"general/mesh_node_graph_example.vert.hlsl", GpuProgramType::kVertex},
                                 Program{"general/mesh_node_graph_example.frag.hlsl", GpuProgramType::kFragment}})
  {
    SCOPED_TRACE(program.file);
    ASSERT_TRUE(std::filesystem::exists(workspace.path("assets/shaders") / program.file));
    // The program is built from the file on disk, not from the strings in sources, and the file's
    // path doubles as its resource name.
    const Resources::Ref ref = workspace.makeProgram(program.file, program.file, program.type);
    workspace.compile(ref);
    EXPECT_FALSE(SOA_RES(GpuProgram, spirv, ref).empty());
  }
  EXPECT_EQ(log.count("Parsing of GPU program failed"), 0u);
  EXPECT_EQ(log.count("Linking of GPU program failed"), 0u);

  // Both are static and outlive the test, so later tests in the process would otherwise see this
  // graph and its types.
  ShaderNodeGraph::ms_NodeTypeRegistry = ShaderNodeGraph::NodeTypeRegistry();
  ShaderNodeGraph::ms_Graph = ShaderNodeGraph::NodeGraph();
}
