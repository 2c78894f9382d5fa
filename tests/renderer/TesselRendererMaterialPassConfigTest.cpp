/*
 * Checks how a JSON material pass configuration becomes the static tables of Material: bound
 * resource groups, base passes, the index by pass name, and one base pipeline description per
 * usable pass. The fixture sets up no Vulkan device; it fills the pools with named resources so
 * that the names in a configuration can be found. Tests load a file from the working directory or
 * pass the text directly, then compare the tables and the captured warnings. A refused document
 * leaves the tables as they were, whereas a valid one replaces them, even with nothing.
 */
#include "TesselRendererFoundationName.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesGpuProgram.h"
#include "TesselRendererResourcesMaterial.h"
#include "TesselRendererSettings.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace Tessel::Renderer;
using Resources::BaseMaterialPass;
using Resources::BoundResourceDesc;
using Resources::GpuProgram;
using Resources::Material;
using Resources::Pipeline;
using Resources::Ref;
using Resources::RenderPass;
using Resources::VertexLayout;
using Testing::LogCapture;

namespace
{
// Names are stored as hashes in the loaded tables, so expectations are hashed the same way before
// comparing.
uint32_t nameOf(const char* p_Text)
{
  return Foundation::Name(p_Text).m_Hash;
}

// The source tree's directory below which a test's files live; tests run from "data".
std::filesystem::path sourceDirectory(const char* p_Relative)
{
  // Walks from the current directory up to the root and returns the first match. Started in
  // "<root>/data" and asked for "tests/renderer/fixtures/matpass", it tries below "data" first and
  // finds the directory one step up.
  for (std::filesystem::path directory = std::filesystem::current_path(); !directory.empty();
       directory = directory.parent_path())
  {
    if (std::filesystem::exists(directory / p_Relative))
      return directory / p_Relative;
    // The root directory is its own parent, so without this check the loop would never end.
    if (directory == directory.parent_path())
      break;
  }
  // An empty path tells the caller that nothing was found; useDirectory fails the test on it.
  return {};
}

// Gives each test empty pass tables, fresh pools with known names and the fixture directory as
// working directory, and restores the working directory afterwards.
class MaterialPassConfigTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Copied into a std::string, because the setting itself is overwritten by useDirectory below.
    m_SavedWorkingDirectory = Settings::ms_WorkingDirectory.c_str();
    Foundation::NameTable::init();
    // Drops passes left by an earlier test before the pools they refer to are set up again.
    Material::destroyMaterialPasses();
    // Every usable pass takes a pipeline, so 32 must also cover the shipped configuration, of
    // which 21 passes are checked by name below.
    Pipeline::initializeResourceType(32u, Resources::ResourceType::kPipeline);
    RenderPass::initializeResourceType(32u, Resources::ResourceType::kRenderPass);
    VertexLayout::initializeResourceType(8u, Resources::ResourceType::kVertexLayout);
    GpuProgram::ResourcePool::initializeResourceType(8u, Resources::ResourceType::kGpuProgram);
    // A pass whose render pass is not found is skipped with a warning. The shipped configuration
    // must load without one, so a render pass newly used there has to be added to this list as
    // well.
    for (const char* renderPass : {"Opaque", "GBuffer", "Shadows", "Refractive", "DebugGeometry", "Picking", "Particles",
                                   "ParticleShadows", "VegetationSystemSimulated", "VegetationSystemStatic", "DebugMeshVertexColor",
                                   "ZPrepassPolygon", "PolygonComplexity", "PolygonComplexityParticle", "DebugShadowCaster",
                                   "HairBack", "HairFront", "ParticleMeshes"})
      RenderPass::createResource(Foundation::Name(renderPass));
    for (const char* layout : {"Mesh", "PositionOnly"})
      VertexLayout::createResource(Foundation::Name(layout));
    // Only the fixture files' programs exist here. A program name that is not found yields an
    // invalid ref and no message, so the shipped programs need not be listed.
    for (const char* program : {"BaseVS", "BaseFS"})
      GpuProgram::createResource(Foundation::Name(program));
    useDirectory(sourceDirectory("tests/renderer/fixtures/matpass"));
    // Messages from the setup itself must not enter the counts of the tests.
    m_Log.clear();
  }
  void TearDown() override
  {
    Material::destroyMaterialPasses();
    Settings::setWorkingDirectory(m_SavedWorkingDirectory.c_str());
  }

  // Adds the trailing slash, which the paths from sourceDirectory lack.
  void useDirectory(const std::filesystem::path& p_Directory)
  {
    // An empty path fails the test and returns from this helper, leaving the working directory
    // unchanged.
    ASSERT_FALSE(p_Directory.empty());
    Settings::setWorkingDirectory((p_Directory.string() + "/").c_str());
  }

  // The position is that in the configuration file, skipped passes included. at() throws for a
  // position past the end, which GoogleTest reports as a failure.
  static const BaseMaterialPass& pass(size_t p_Index) { return Material::ms_BaseMaterialPasses.at(p_Index); }
  // Goes through the name index and not the pass list, so a pass that was skipped gives the same
  // invalid index as a name that never appeared.
  static uint16_t indexOf(const char* p_Name)
  {
    const auto it = Material::ms_BaseMaterialPassIndices.find(nameOf(p_Name));
    return it == Material::ms_BaseMaterialPassIndices.end() ? Resources::MaterialPass::kInvalidBaseMaterialPassIndex
                                                            : it->second;
  }

  LogCapture m_Log;
  std::string m_SavedWorkingDirectory;
};

// Walks through one file with five passes: 0 "Plain" with defaults, 1 "Full" with its options set,
// 2 "Skipped" with an unknown render pass, 3 "Unknowns" with names that resolve to nothing, and 4
// a second "Plain".
TEST_F(MaterialPassConfigTest, GoodFileFillsGroupsPassesAndBasePipelines)
{
  Material::loadMaterialPassConfig("good.matpass_config.json");

  ASSERT_EQ(Material::ms_BoundResourceGroups.size(), 3u);
  const auto& scene = Material::ms_BoundResourceGroups[0].resources;
  // An assertion, since the loop below reads four elements.
  ASSERT_EQ(scene.size(), 4u);
  EXPECT_TRUE(Material::ms_BoundResourceGroups[2].resources.empty());
  // One row per resource in file order. Type is 1 for the buffer and 0 for the images; the other
  // numbers are the stored values after defaults and fallbacks have been applied.
  struct ExpectedResource
  {
    const char* resourceName;
    const char* bindingName;
    uint8_t type, stage, sampler, viewFlags;
  };
  // A buffer ignores elements 4 and 5; an image defaults to "LinearRepeat"; an unknown sampler
  // falls back to "LinearClamp".
  const ExpectedResource expected[] = {{"SceneBuffer", "sceneBuffer", 1u, 0u, 0u, 0u},
                                       {"AlbedoTexture", "albedo", 0u, 1u, 1u, 0u},
                                       {"NormalTexture", "normals", 0u, 1u, 2u, 3u},
                                       {"MaskTexture", "mask", 0u, 1u, 0u, 0u}};
  for (size_t i = 0u; i < 4u; ++i)
  {
    SCOPED_TRACE(expected[i].resourceName);
    const BoundResourceDesc& desc = scene[i];
    EXPECT_EQ(desc.resourceName, nameOf(expected[i].resourceName));
    EXPECT_EQ(desc.bindingName, nameOf(expected[i].bindingName));
    EXPECT_EQ(desc.resourceType, expected[i].type);
    EXPECT_EQ(desc.stage, expected[i].stage);
    EXPECT_EQ(desc.sampler, expected[i].sampler);
    EXPECT_EQ(desc.imageViewFlags, expected[i].viewFlags);
  }
  // Exactly one resource names an unknown sampler; falling back to a default without being told to
  // is not worth a warning, so the count stays at 1.
  EXPECT_EQ(m_Log.count("Sampler 'Bilinear' not mapped / unknown, falling back to default...", Logging::kWarning), 1u);

  ASSERT_EQ(Material::ms_BaseMaterialPasses.size(), 5u);
  // The later "Plain" wins the index and the pipeline name; the skipped pass is listed only.
  EXPECT_EQ(indexOf("Plain"), 4u);
  // The skipped pass keeps its place in the list, so "Unknowns" after it still has index 3, equal
  // to its position in the file.
  EXPECT_EQ(indexOf("Full"), 1u);
  EXPECT_EQ(indexOf("Unknowns"), 3u);
  EXPECT_EQ(indexOf("Skipped"), Resources::MaterialPass::kInvalidBaseMaterialPassIndex);
  EXPECT_FALSE(pass(2).pipelineRef.isValid());
  EXPECT_EQ(pass(2).name, nameOf("Skipped"));
  EXPECT_EQ(m_Log.count("Render pass 'NoSuchRenderPass' not found, skipping material pass 'Skipped'...",
                        Logging::kWarning),
            1u);
  // A lookup by name gives the later pipeline, while pass 0 still holds its own, which is read
  // further down.
  EXPECT_EQ(Pipeline::findByName(Foundation::Name("Plain")), pass(4).pipelineRef);
  // Five passes less the skipped one. The two passes named "Plain" do not share a pipeline.
  EXPECT_EQ(Pipeline::ms_ActiveRefs.size(), 4u);

  // Shows the values a pass gets for keys it leaves out: group "Dynamic", no family, no resource
  // group, vertex layout "Mesh" and state 0 everywhere.
  const Ref plain = pass(0).pipelineRef;
  EXPECT_EQ(pass(0).group, nameOf("Dynamic"));
  EXPECT_EQ(pass(0).family, 0u);
  EXPECT_EQ(pass(0).boundResourceGroupIndex, Resources::MaterialPass::kInvalidBoundResourceGroupIndex);
  EXPECT_TRUE(pass(0).additionalFeatureNames.empty());
  EXPECT_EQ(SOA_RES(Pipeline, descVertexLayoutRef, plain), VertexLayout::findByName(Foundation::Name("Mesh")));
  EXPECT_EQ(SOA_RES(Pipeline, descRenderPassRef, plain), RenderPass::findByName(Foundation::Name("Opaque")));
  EXPECT_FALSE(SOA_RES(Pipeline, descVertexGpuProgramRef, plain).isValid());
  EXPECT_FALSE(SOA_RES(Pipeline, descFragmentGpuProgramRef, plain).isValid());
  // The base pipeline has no layout of its own at this point, for "Plain" as loaded.
  EXPECT_FALSE(SOA_RES(Pipeline, descPipelineLayoutRef, plain).isValid());
  EXPECT_EQ(uint8_t(SOA_RES(Pipeline, descInputAssemblyState, plain)), 0u);
  EXPECT_EQ(uint8_t(SOA_RES(Pipeline, descRasterizationState, plain)), 0u);
  EXPECT_EQ(uint8_t(SOA_RES(Pipeline, descDepthStencilState, plain)), 0u);
  // Left-out blend states give an empty list and not one default entry.
  EXPECT_TRUE(SOA_RES(Pipeline, descBlendStates, plain).empty());

  // The counterpart of "Plain": each option has a value different from its default, so a key that
  // was ignored would show.
  const Ref full = pass(1).pipelineRef;
  EXPECT_EQ(pass(1).group, nameOf("Static"));
  EXPECT_EQ(pass(1).family, nameOf("Lit"));
  EXPECT_EQ(pass(1).boundResourceGroupIndex, 0u);
  ASSERT_EQ(pass(1).additionalFeatureNames.size(), 2u);
  // Checks the second name, so both the count and the order of the features matter.
  EXPECT_STREQ(pass(1).additionalFeatureNames[1].c_str(), "FEAT_B");
  EXPECT_EQ(SOA_RES(Pipeline, descVertexGpuProgramRef, full), GpuProgram::findByName(Foundation::Name("BaseVS")));
  EXPECT_EQ(SOA_RES(Pipeline, descFragmentGpuProgramRef, full), GpuProgram::findByName(Foundation::Name("BaseFS")));
  EXPECT_EQ(SOA_RES(Pipeline, descVertexLayoutRef, full), VertexLayout::findByName(Foundation::Name("PositionOnly")));
  EXPECT_EQ(uint8_t(SOA_RES(Pipeline, descInputAssemblyState, full)), 1u);
  EXPECT_EQ(uint8_t(SOA_RES(Pipeline, descRasterizationState, full)), 3u);
  EXPECT_EQ(uint8_t(SOA_RES(Pipeline, descDepthStencilState, full)), 4u);
  // Blend states keep the order of the file, one per entry; 1, 0, 2 is neither sorted nor uniform,
  // so a mix-up is noticed.
  const auto& blends = SOA_RES(Pipeline, descBlendStates, full);
  ASSERT_EQ(blends.size(), 3u);
  EXPECT_EQ(uint8_t(blends[0]), 1u);
  EXPECT_EQ(uint8_t(blends[1]), 0u);
  EXPECT_EQ(uint8_t(blends[2]), 2u);

  // Unknown names: no group, no program, no layout, without a message; unknown states warn.
  const Ref unknowns = pass(3).pipelineRef;
  EXPECT_EQ(pass(3).boundResourceGroupIndex, Resources::MaterialPass::kInvalidBoundResourceGroupIndex);
  EXPECT_FALSE(SOA_RES(Pipeline, descVertexGpuProgramRef, unknowns).isValid());
  EXPECT_FALSE(SOA_RES(Pipeline, descVertexLayoutRef, unknowns).isValid());
  // State 0 is the fallback as well as the default; the warning below is what tells the two apart.
  EXPECT_EQ(uint8_t(SOA_RES(Pipeline, descDepthStencilState, unknowns)), 0u);
  EXPECT_EQ(m_Log.count("Depth stencil state 'Shadow' not mapped / unknown, falling back to default...",
                        Logging::kWarning),
            1u);
  EXPECT_EQ(m_Log.count("Blend state 'Glow' not mapped / unknown, falling back to default...", Logging::kWarning), 1u);
  // Unknown names and a skipped pass are tolerated one by one and do not make the load as a whole
  // fail.
  EXPECT_EQ(m_Log.count("Failed to load material pass config file"), 0u);
}

// Whatever makes a file unusable, the passes, groups and base pipelines of the last good load stay.
TEST_F(MaterialPassConfigTest, RefusedFileKeepsPreviousConfiguration)
{
  // A null message means that only the general failure warning is checked for that file.
  struct Case
  {
    const char* file;
    const char* message;
  };
  const Case cases[] = {
      {"missing.matpass_config.json", nullptr},
      {"empty.matpass_config.json", "Received error: 'The document is empty.'"},
      {"syntax_error.matpass_config.json", "Failed parsing JSON document"},
      {"missing_render_pass.matpass_config.json", "'materialPasses[1].renderPass' is required but missing"},
      {"wrong_type.matpass_config.json", "'boundResources[0].resources[0][5]' must be an integer from 0 to 255"},
  };
  // The good file sets the baseline of five passes and three groups that has to survive every load
  // below.
  Material::loadMaterialPassConfig("good.matpass_config.json");
  const size_t passCount = Material::ms_BaseMaterialPasses.size();
  const size_t groupCount = Material::ms_BoundResourceGroups.size();
  const Ref fullPipeline = pass(1).pipelineRef;
  // The cases run one after another on the same tables with no good load in between, so a change
  // made by any of them would still be visible in the later ones.
  for (const Case& testCase : cases)
  {
    SCOPED_TRACE(testCase.file);
    // Each file is checked for its own warnings only.
    m_Log.clear();
    Material::loadMaterialPassConfig(testCase.file);
    EXPECT_EQ(m_Log.count(std::string("Failed to load material pass config file '") + testCase.file + "'!",
                          Logging::kWarning),
              1u);
    if (testCase.message != nullptr)
    {
      EXPECT_EQ(m_Log.count(testCase.message, Logging::kWarning), 1u);
    }
    EXPECT_EQ(Material::ms_BaseMaterialPasses.size(), passCount);
    EXPECT_EQ(Material::ms_BoundResourceGroups.size(), groupCount);
    EXPECT_EQ(indexOf("Full"), 1u);
    // The ref taken before the failed loads must still be alive. Equal counts alone would also
    // hold if the pipelines had been destroyed and built again.
    EXPECT_TRUE(Pipeline::isAlive(fullPipeline));
  }
}

// Every required key and every typed value is checked, naming the place in the file.
TEST_F(MaterialPassConfigTest, MalformedDocumentsNameTheKey)
{
  // The key is the part of the warning that follows the file name: the path of the offending value
  // and what was expected there.
  struct Case
  {
    const char* text;
    const char* key;
  };
  // Paths count from 0 and name the innermost value at fault: in ["X", 2] the first element is
  // fine, so the message points to additionalFeatureNames[1]. "<root>" stands for the document
  // itself. A resource is an array whose first four elements are required, which is why ["Buffer",
  // "B", "b"] is refused for its length.
  const Case cases[] = {
      {"[]", "'<root>' must be an object"},
      {R"({"materialPasses": {}})", "'materialPasses' must be an array"},
      {R"({"materialPasses": [7]})", "'materialPasses[0]' must be an object"},
      {R"({"materialPasses": [{"renderPass": "Opaque"}]})", "'materialPasses[0].name' is required but missing"},
      {R"({"materialPasses": [{"name": 3, "renderPass": "Opaque"}]})", "'materialPasses[0].name' must be a string"},
      {R"({"materialPasses": [{"name": "A", "renderPass": "Opaque", "group": 1}]})",
       "'materialPasses[0].group' must be a string"},
      {R"({"materialPasses": [{"name": "A", "renderPass": "Opaque", "blendStates": "Add"}]})",
       "'materialPasses[0].blendStates' must be an array of strings"},
      {R"({"materialPasses": [{"name": "A", "renderPass": "Opaque", "additionalFeatureNames": ["X", 2]}]})",
       "'materialPasses[0].additionalFeatureNames[1]' must be a string"},
      {R"({"boundResources": {}})", "'boundResources' must be an array"},
      {R"({"boundResources": [{"resources": []}]})", "'boundResources[0].name' is required but missing"},
      {R"({"boundResources": [{"name": "G", "resources": {}}]})", "'boundResources[0].resources' must be an array"},
      {R"({"boundResources": [{"name": "G", "resources": [["Buffer", "B", "b"]]}]})",
       "'boundResources[0].resources[0]' needs at least four elements"},
      {R"({"boundResources": [{"name": "G", "resources": [["Image", "I", 5, "Fragment"]]}]})",
       "'boundResources[0].resources[0][2]' must be a string"},
      {R"({"boundResources": [{"name": "G", "resources": [["Image", "I", "i", "Fragment", 1]]}]})",
       "'boundResources[0].resources[0][4]' must be a sampler name"},
  };
  for (const Case& testCase : cases)
  {
    SCOPED_TRACE(testCase.text);
    m_Log.clear();
    // The second argument only labels the messages here; the content comes from the text.
    EXPECT_FALSE(Material::loadMaterialPassConfigFromText(testCase.text, "inline.matpass_config.json"));
    EXPECT_EQ(m_Log.count(std::string("Material pass config file 'inline.matpass_config.json': ") + testCase.key),
              1u);
  }
}

// An empty result is valid and differs from a refusal: the same call that keeps the old tables for
// a broken file clears them here.
TEST_F(MaterialPassConfigTest, FileWithoutGroupsOrPassesEmptiesEverything)
{
  Material::loadMaterialPassConfig("good.matpass_config.json");
  // Makes sure there is something to clear, otherwise the expectations below would hold without
  // any work done.
  ASSERT_FALSE(Pipeline::ms_ActiveRefs.empty());
  Material::loadMaterialPassConfig("partial.matpass_config.json");
  EXPECT_TRUE(Material::ms_BaseMaterialPasses.empty());
  EXPECT_TRUE(Material::ms_BaseMaterialPassIndices.empty());
  EXPECT_TRUE(Material::ms_BoundResourceGroups.empty());
  // The base pipelines are the only pipelines this fixture ever holds, so the pool ends up empty
  // together with the passes.
  EXPECT_TRUE(Pipeline::ms_ActiveRefs.empty());
  // Tells the emptied tables apart from a load that failed.
  EXPECT_EQ(m_Log.count("Failed to load material pass config file"), 0u);
}

// The shipped configuration defines every pass the built-in materials name, with a group of
// passes for meshes and one for static meshes.
TEST_F(MaterialPassConfigTest, ShippedConfigurationDefinesBuiltInPasses)
{
  // Replaces the fixture directory chosen by SetUp; TearDown restores the original one either way.
  useDirectory(sourceDirectory("data"));
  Material::loadMaterialPassConfig("simple.matpass_config.json");
  EXPECT_EQ(m_Log.count("Failed to load material pass config file"), 0u);
  // This part of the message appears for any pass whose render pass is unknown, so the check
  // covers passes that are not named below as well.
  EXPECT_EQ(m_Log.count("not found, skipping"), 0u);
  for (const char* name : {"Mesh", "MeshStatic", "MeshShadow", "MeshShadowStatic", "MeshPicking", "MeshPickingStatic",
                           "Glass", "DebugProbeIrrad", "DebugProbeSpecular", "DebugMesh", "DebugMeshNoDepth",
                           "DebugMeshWireframe", "DebugMeshVertexColor", "ZPrepassPolygon", "ZPrepassPolygonStatic",
                           "PolygonComplexity", "PolygonComplexityStatic", "DebugShadowCaster", "DebugShadowCasterStatic",
                           "ParticleMesh", "ParticleMeshShadow"})
  {
    SCOPED_TRACE(name);
    const uint16_t index = indexOf(name);
    // Ends the test before the invalid index could be used as a position in the pass list.
    ASSERT_NE(index, Resources::MaterialPass::kInvalidBaseMaterialPassIndex);
    // An unknown group name gives no warning at load time, so a misspelt one in the shipped file
    // would only be noticed here.
    EXPECT_NE(pass(index).boundResourceGroupIndex, Resources::MaterialPass::kInvalidBoundResourceGroupIndex);
  }
  // Passes for static meshes must say so in the file: without a group key they would end up in
  // "Dynamic", as pass 0 of the good file does.
  EXPECT_EQ(pass(indexOf("Mesh")).group, nameOf("Dynamic"));
  EXPECT_EQ(pass(indexOf("MeshStatic")).group, nameOf("Static"));
  EXPECT_EQ(pass(indexOf("MeshShadowStatic")).group, nameOf("Static"));
  EXPECT_EQ(pass(indexOf("MeshPickingStatic")).group, nameOf("Static"));
  EXPECT_EQ(pass(indexOf("Glass")).group, nameOf("Dynamic"));
  for (const char* name : {"ZPrepassPolygonStatic", "PolygonComplexityStatic", "DebugShadowCasterStatic"})
    EXPECT_EQ(pass(indexOf(name)).group, nameOf("Static")) << name;
  // Mesh materials draw mesh particles through it: the particle system's group, not the meshes'.
  EXPECT_EQ(pass(indexOf("ParticleMesh")).group, nameOf("Particle"));
  // The shadow pass of mesh particles has a group of its own, separate from both the "Particle"
  // group and the mesh groups.
  EXPECT_EQ(pass(indexOf("ParticleMeshShadow")).group, nameOf("ParticleShadows"));
}
} // namespace
