// What exists before the renderer starts: the storage set of a pooled type before its
// registration, and the start-up objects of the vegetation system, the irradiance grid, the
// shader node graph editor and the renderer window.

#include "TesselRendererFoundationName.h"
#include "TesselRendererIrradianceGridManager.h"
#include "TesselRendererRenderPassData.h"
#include "TesselRendererShaderNodeGraphEditor.h"
#include "TesselRendererShaderNodeGraphStyle.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselRendererVegetationSystem.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace Tessel::Renderer;
using Foundation::Name;
using Tessel::Renderer::Testing::LogCapture;

namespace
{
// A pass type's storage set no test registers: it is as the program start left it.
struct StartUpObjectsUnregisteredTag
{
};
using UnregisteredShadowsPool = RenderPasses::PassPool<RenderPasses::ShadowsData, StartUpObjectsUnregisteredTag>;

TEST(StartUpObjectsTest, AStorageSetBeforeItsRegistrationHandsOutNothing)
{
  LogCapture log;
  EXPECT_EQ(UnregisteredShadowsPool::ms_Data.size(), 0u);
  EXPECT_TRUE(UnregisteredShadowsPool::ms_Data.shadowBufferRef.empty());
  EXPECT_TRUE(UnregisteredShadowsPool::ms_ActiveRefs.empty());
  EXPECT_TRUE(UnregisteredShadowsPool::ms_FreeIds.empty());
  EXPECT_TRUE(UnregisteredShadowsPool::ms_Generations.empty());
  EXPECT_TRUE(UnregisteredShadowsPool::ms_NameResourceMap.empty());

  const Resources::Ref ref = UnregisteredShadowsPool::createResource(Name("Shadows"));
  EXPECT_FALSE(ref.isValid());
  EXPECT_EQ(log.count("resource pool exhausted (available Refs in total: 0)!", Logging::kError), 1u);
  EXPECT_TRUE(UnregisteredShadowsPool::ms_ActiveRefs.empty()) << "nothing else changes";
  EXPECT_TRUE(UnregisteredShadowsPool::ms_NameResourceMap.empty());
  EXPECT_EQ(UnregisteredShadowsPool::ms_NameResourceMap.find(Name("Shadows").m_Hash), UnregisteredShadowsPool::ms_NameResourceMap.end());
  // The pool reports its first refusal once for the process: put it back as the start left it.
  UnregisteredShadowsPool::forgetRefusals();
}

// The pass type with the common columns only grows those; a derived type grows them first and
// then its own.
TEST(StartUpObjectsTest, PassDataResizeGrowsTheCommonColumnsThenItsOwn)
{
  RenderPasses::BaseData common;
  common.resize(3u);
  EXPECT_EQ(common.descName.size(), 3u);
  EXPECT_EQ(common.gpuTimingEntryIndex.size(), 3u);

  RenderPasses::ShadowsData shadows;
  shadows.resize(4u);
  EXPECT_EQ(shadows.descName.size(), 4u);
  EXPECT_EQ(shadows.shadowBufferRef.size(), 4u);
  EXPECT_FALSE(shadows.shadowBufferRef[3].isValid());
  EXPECT_EQ(shadows.shadowFramebufferRefs.size(), 4u);
  EXPECT_TRUE(shadows.shadowFramebufferRefs[3].empty());
  EXPECT_EQ(shadows.shadowLayerCount[3], 0u);
  EXPECT_FALSE(shadows.shadowRenderPassRef[3].isValid());
  EXPECT_EQ(shadows.materialPassNames.size(), 4u);
  EXPECT_EQ(shadows.materialPassIndices.size(), 4u);
  EXPECT_EQ(shadows.useStaticCommandBuffer[3], 0u);
}

TEST(StartUpObjectsTest, VegetationDefaultsAndDerivedSizes)
{
  EXPECT_EQ(std::string(VegetationSystem::vegetationDataName.c_str()), "default");
  EXPECT_EQ(VegetationSystem::gridSlotCount, 75u);
  EXPECT_EQ(VegetationSystem::kSkinningBufferSize, 2u * 75u * 1024u * 192u);
  EXPECT_EQ(VegetationSystem::kSkinningBufferSize, 29491200u);
}

TEST(StartUpObjectsTest, IrradianceGridAndShaderNodeGraphEditorDefaults)
{
  EXPECT_EQ(std::string(IrradianceGridManager::Internal::g_FileName.c_str()), "default");
  IrradianceGridManager::Internal::g_Directory = "grids/";
  EXPECT_EQ(std::string(IrradianceGridManager::getGridFilePath().c_str()), "grids/default.irradiance_grid.json");
  IrradianceGridManager::Internal::g_Directory.clear();

  using Editor = ShaderNodeGraphEditor;
  // The editor's state as the program starts with it: other tests load graphs, whose metadata
  // the shared state then holds.
  const Editor::EditorState state;
  EXPECT_EQ(std::string(state.graphName.c_str()), "default_lava");
  EXPECT_EQ(std::string(state.styleName.c_str()), "default");
  EXPECT_FLOAT_EQ(state.canvasScale, 1.0f);
  EXPECT_FLOAT_EQ(state.canvasPosition.x, 0.0f);
  EXPECT_FLOAT_EQ(state.canvasPosition.y, 0.0f);
  EXPECT_TRUE(state.snapToGrid && state.autoCompilation && state.nodeEditorVisible && state.gridVisible &&
              state.helpTextVisible && state.statsVisible);
  EXPECT_FALSE(state.styleEditorVisible);
  EXPECT_EQ(state.linkRenderingStyle, 0u);

  std::vector<std::string> categories;
  for (const char* category : ShaderNodeGraph::kCategoryNames)
  {
    categories.emplace_back(category);
    EXPECT_EQ(ShaderNodeGraph::ms_Style.category_color_mapping.count(Name(category)), 1u) << category;
  }
  EXPECT_EQ(categories, (std::vector<std::string>{"Inputs", "Constants", "Utilities", "Math", "Outputs", "Gradients"}));
  EXPECT_EQ(ShaderNodeGraph::ms_Style.category_color_mapping.at(Name("Inputs")), 0xFF2B1F23u);
  EXPECT_EQ(ShaderNodeGraph::ms_Style.gridStep, 8u);
  std::vector<std::pair<std::string, std::string>> templates;
  for (const char* outputType : {"Fragment Output", "Vertex Output", "Volumetric Clouds Output"})
  {
    const ShaderNodeGraph::OutputTemplate* entry = ShaderNodeGraph::findOutputTemplate(Name(outputType));
    ASSERT_NE(entry, nullptr) << outputType;
    templates.emplace_back(entry->outputName, entry->templateName);
  }
  EXPECT_EQ(templates, (std::vector<std::pair<std::string, std::string>>{
                           {"mesh_node_graph_example.frag", "mesh.frag"},
                           {"mesh_node_graph_example.vert", "mesh.vert"},
                           {"volumetric_clouds.inc", "volumetric_clouds.inc"}}));
  EXPECT_EQ(ShaderNodeGraph::findOutputTemplate(Name("NoSuchNodeType")), nullptr);

  EXPECT_EQ(ShaderNodeGraph::kUnknownName.m_Hash, Name("Unknown").m_Hash);
  EXPECT_STREQ(Foundation::NameTable::getString(ShaderNodeGraph::kUnknownName.m_Hash), "Unknown");
}

struct DisplayModesCase
{
  std::vector<std::pair<uint32_t, uint32_t>> modes;
  std::vector<std::pair<uint32_t, uint32_t>> listed;
};

TEST(StartUpObjectsTest, DisplayModesAreListedLastFirstWithoutRepeats)
{
  const DisplayModesCase cases[] = {
      {{}, {}},
      {{{1920u, 1080u}, {1280u, 720u}}, {{1280u, 720u}, {1920u, 1080u}}},
      // Refresh rates repeat a size; an unreadable mode is given as 0 x 0.
      {{{1920u, 1080u}, {1920u, 1080u}, {0u, 0u}, {800u, 600u}, {1920u, 1080u}}, {{1920u, 1080u}, {800u, 600u}}},
  };
  for (const DisplayModesCase& testCase : cases)
  {
    Foundation::Vector<std::pair<uint32_t, uint32_t>> modes(testCase.modes.begin(), testCase.modes.end());
    Foundation::Vector<std::pair<uint32_t, uint32_t>> listed;
    SystemVulkan::collectDisplayModes(modes, listed);
    const std::vector<std::pair<uint32_t, uint32_t>> result(listed.begin(), listed.end());
    EXPECT_EQ(result, testCase.listed);
  }
}
} // namespace
