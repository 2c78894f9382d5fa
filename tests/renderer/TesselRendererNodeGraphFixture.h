/*
 * Gives each shader node graph test private, writable data files and known starting values for the
 * static graph, registry and editor state. SetUp() redirects the settings to the copied files
 * before it runs the loaders, so a test can overwrite a file with writeFile() and load it again.
 * TearDown() puts the shared state back so that one test's changes do not reach the next.
 */
#pragma once
// A working directory holding a copy of the shipped shader node graph data, with the node types
// loaded and an empty graph; restores the working directory and empties the registry on exit.

#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererSettings.h"
#include "TesselRendererShaderNodeGraphCommon.h"
#include "TesselRendererShaderNodeGraphCompiler.h"
#include "TesselRendererShaderNodeGraphEditor.h"
#include "TesselRendererShaderNodeGraphFiles.h"
#include "renderer/fixtures/render8/TesselRendererShaderWorkspace.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace Tessel::Renderer::Testing
{
class NodeGraphFixture : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { Memory::initFrameAllocator(); }

  void SetUp() override
  {
    Foundation::NameTable::init();
    // Kept as a string of its own, because the setting is overwritten a few lines below.
    m_SavedWorkingDirectory = Settings::ms_WorkingDirectory.c_str();
    m_Root = m_Directory.path();
    std::filesystem::create_directories(m_Root / "assets" / "shaders" / "general");
    std::filesystem::copy(dataDirectory() / "assets" / "shader_node_graphs", m_Root / "assets" / "shader_node_graphs",
                          std::filesystem::copy_options::recursive);
    // The three loaders read below the working directory, so this has to come before them. The
    // added slash ends the path as a directory prefix.
    Settings::setWorkingDirectory((m_Root.string() + "/").c_str());
    ShaderNodeGraph::_loadStaticNodeTypes();
    ShaderNodeGraph::_loadGenericInputNodeTypes();
    ShaderNodeGraph::_loadGenericOutputNodeTypes();
    ShaderNodeGraph::resetGraph();
    ShaderNodeGraph::compileErrorText.clear();
    ShaderNodeGraph::compileErrorNode = ShaderNodeGraph::NodeHandle();
    m_SavedState = ShaderNodeGraphEditor::ms_State;
    // Drops messages from the setup, so that a test counts just its own.
    m_Log.clear();
  }

  void TearDown() override
  {
    Settings::setWorkingDirectory(m_SavedWorkingDirectory.c_str());
    ShaderNodeGraph::ms_NodeTypeRegistry = ShaderNodeGraph::NodeTypeRegistry();
    ShaderNodeGraphEditor::ms_State = m_SavedState;
    ShaderNodeGraphEditor::selectedNodes.clear();
    ShaderNodeGraph::ms_Graph = ShaderNodeGraph::NodeGraph();
  }

  std::filesystem::path path(const char* p_Relative) const { return m_Root / p_Relative; }
  void writeFile(const char* p_Relative, const std::string& p_Content) const
  {
    std::filesystem::create_directories(path(p_Relative).parent_path());
    // Replaces any earlier content. Binary mode writes the line endings exactly as given.
    std::ofstream(path(p_Relative), std::ios::binary) << p_Content;
  }
  std::string readFile(const char* p_Relative) const { return readTextFile(path(p_Relative)); }

  LogCapture m_Log;
  TemporaryDirectory m_Directory{"nodegraph"};
  std::filesystem::path m_Root;
  std::string m_SavedWorkingDirectory;
  ShaderNodeGraphEditorState m_SavedState;
};
} // namespace Tessel::Renderer::Testing
