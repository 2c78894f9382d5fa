/*
 * Checks how the renderer's uniform data is described, laid out and filled, by driving
 * UniformManager directly and reading back its CPU-side byte block. The first tests cover the
 * parameter table and the JSON definitions that turn lists of parameter names into cached buffer
 * descriptions. The later ones run the per-view, per-frustum-set or per-frame update and copy
 * values out of ms_UniformParameterData by parameter name. The managers, settings and frame
 * counters involved are static or global, so the fixtures reset them in SetUp and restore or clear
 * them in TearDown. A parameter must be registered before it can be looked up, which is why the
 * base SetUp runs first in the derived fixtures.
 */
#include "TesselRendererFrameParameters.h"
#include "TesselRendererRenderPassData.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererRenderingIBL.h"
#include "TesselRendererRenderingDynamicResolution.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererSettings.h"
#include "TesselRendererSkyModel.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererUniformManager.h"
#include "renderer/fixtures/render8/TesselRendererShaderWorkspace.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/packing.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace Tessel::Renderer;
using Resources::Frustum;
using Resources::Ref;
using Testing::LogCapture;
using Testing::TemporaryDirectory;

namespace
{
// The cached buffer table is keyed by this hash and not by the string, so lookups have to go
// through the same Foundation::Name hashing.
uint32_t nameHash(const char* p_Name)
{
  return Foundation::Name(p_Name).m_Hash;
}

// Base fixture: starts a test with a freshly registered parameter table, no cached buffers, an
// empty log and a working directory of its own.
class UniformParametersTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Cleared before registering so that the table holds one registration's entries whatever ran
    // earlier; a test below checks its exact size.
    UniformManager::ms_UniformParameters.clear();
    UniformManager::registerUniformParameters();
    UniformManager::ms_CachedUniformBuffers.clear();
    // Copied into a std::string because the setting it comes from is overwritten on the next line.
    m_SavedWorkingDirectory = Settings::ms_WorkingDirectory.c_str();
    Settings::setWorkingDirectory((m_Directory.path().string() + "/").c_str());
    // Clearing comes last so that the message counts in the tests start after the setup.
    m_Log.clear();
  }
  void TearDown() override
  {
    // TearDown runs before the fixture's members are destroyed, so the setting no longer names the
    // temporary directory when m_Directory goes away.
    Settings::setWorkingDirectory(m_SavedWorkingDirectory.c_str());
    UniformManager::ms_CachedUniformBuffers.clear();
  }

  // Parses the text and hands it to the loader. A parse error is a fatal failure, but it only
  // leaves this helper: the calling test goes on with whatever the table held before.
  void define(const char* p_Json)
  {
    Foundation::JsonDocument document;
    // RapidJSON rejects comments by default; the definitions used here contain both line and block
    // comments, so the flag is needed.
    document.Parse<rapidjson::kParseCommentsFlag>(p_Json);
    ASSERT_FALSE(document.HasParseError());
    UniformManager::loadUniformBuffers(document);
  }

  // Returns a pointer into the table itself, or null for an unknown name. Don't keep it across a
  // call to define(), which replaces the table's contents.
  const Internal::CachedUniformBuffer* buffer(const char* p_Name) const
  {
    const auto it = UniformManager::ms_CachedUniformBuffers.find(nameHash(p_Name));
    return it != UniformManager::ms_CachedUniformBuffers.end() ? &it->second : nullptr;
  }

  // Copies the counted part of the reference array into a vector so that it can be compared in one
  // expression. An unknown buffer and a buffer without entries both give an empty vector, so a
  // test that cares must check buffer() for null as well.
  std::vector<uint32_t> references(const char* p_Name) const
  {
    const Internal::CachedUniformBuffer* uniformBuffer = buffer(p_Name);
    if (uniformBuffer == nullptr)
      return {};
    return std::vector<uint32_t>(uniformBuffer->dataReferences, uniformBuffer->dataReferences + uniformBuffer->dataReferencesCount);
  }

  // Gives the reference from which getUniformDataOffset and getUniformDataSize read a parameter's
  // place. An unknown name gives 0.
  static uint32_t parameter(const char* p_Name) { return UniformManager::findUniformParameter(p_Name); }

  LogCapture m_Log;
  TemporaryDirectory m_Directory{"render8-uniforms"};
  std::string m_SavedWorkingDirectory;
};
} // namespace

// Pins down the byte layout, first by spot checks on chosen parameters and then by rules checked
// over the full table.
TEST_F(UniformParametersTest, ParametersHaveTheirFixedPlacesInTheBlock)
{
  struct Case
  {
    const char* name;
    uint32_t offset;
    uint32_t size;
  };
  // Sizes are in bytes: 64 is a mat4, 16 a vec4, and arrays take their full length.
  // PSSMViewProjectionMatrices has 320 = 5 * 64 bytes and LocalLightViewProjectionMatrices 1024 =
  // 16 * 64, so the latter ends at 1888 + 1024 = 2912, just where DynamicResolutionParams starts.
  const Case cases[] = {
      {"ViewMatrix", 0u, 64u},
      {"InverseProjectionNoJitterMatrix", 320u, 64u},
      {"PrevViewProjectionNoJitterMatrix", 768u, 64u},
      {"ReprojectViewProjectionMatrix", 832u, 64u},
      {"NearFar", 944u, 16u},
      {"NearFarWidthHeight", 960u, 16u},
      {"DirectionalLightProjectorViewProjMatrix", 1040u, 64u},
      {"GlobalBackgroundSH", 1200u, 48u},
      {"SkyModelConfig", 1248u, 112u},
      {"PSSMViewProjectionMatrices", 1552u, 320u},
      {"LocalLightViewProjectionMatrices", 1888u, 1024u},
      {"DynamicResolutionParams", 2912u, 16u},
      {"HbaoParameters0", 3008u, 16u},
      {"DebugViewMode", 3024u, 16u},
      {"ToneMappingParameters", 3072u, 16u},
      {"colorMixerRed", 3152u, 16u},
      {"PostCombineParameters", 3440u, 16u},
      {"SSRProjectionMatrix", 3520u, 64u},
      {"CASParams2", 3680u, 16u},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const uint32_t reference = parameter(c.name);
    EXPECT_EQ(getUniformDataOffset(reference), c.offset);
    EXPECT_EQ(getUniformDataSize(reference), c.size);
  }

  // All 86 are registered, 16-byte aligned, inside the block and apart from each other.
  uint32_t count = 0u;
  const UniformParameterDescription* descriptions = UniformManager::getUniformParameterDescriptions(count);
  EXPECT_EQ(count, 86u);
  EXPECT_EQ(UniformManager::ms_UniformParameters.size(), 86u);
  // One flag for each byte of the block; a parameter claims its bytes, and a byte claimed twice
  // means that two parameters overlap.
  std::vector<bool> used(UniformManager::kUniformParameterDataSize, false);
  for (uint32_t i = 0u; i < count; ++i)
  {
    SCOPED_TRACE(descriptions[i].name);
    EXPECT_EQ(descriptions[i].offset % 16u, 0u);
    EXPECT_EQ(descriptions[i].size % 16u, 0u);
    // Fatal on purpose: the loop below indexes the flags with these offsets, and a range past the
    // end would read and write outside the vector.
    ASSERT_LE(descriptions[i].offset + descriptions[i].size, UniformManager::kUniformParameterDataSize);
    for (uint32_t byte = descriptions[i].offset; byte < descriptions[i].offset + descriptions[i].size; ++byte)
    {
      EXPECT_FALSE(used[byte]);
      used[byte] = true;
    }
  }

  // Names are case-sensitive; the unnamed stretches cannot be named.
  EXPECT_EQ(parameter("ColorMixerRed"), 0u);
  EXPECT_EQ(parameter("colorparams0"), 0u);
}

// Covers how entries are resolved: a plain name adds one parameter, while a name with a leading #
// adds the references of a buffer that has already been defined.
TEST_F(UniformParametersTest, DefinitionsListParametersAndEarlierBuffers)
{
  // The order matters here. B can take in A because A comes first, whereas Early asks for Late one
  // entry too soon and keeps only NearFar.
  define(R"([
    // A per-view buffer and a per-frame buffer that begins with it.
    {"name": "A", "frequency": "PerView", "entries": ["ViewMatrix", "ProjectionMatrix", "CameraPositionWS"]},
    {"name": "B", "frequency": "PerFrame", "entries": ["#A", "ShadowParameters0"]},
    {"name": "Early", "frequency": "PerRenderPass", "entries": ["#Late", "NoSuchParameter", "NearFar"]},
    {"name": "Late", "entries": ["ViewportSize"]},
    {"name": "Twice", "entries": ["NearFar", "NearFar"]},
    {"name": "Cased", "frequency": "perframe", "entries": ["ViewMatrix"]},
    {"name": "NoEntries", "frequency": "PerView"},
    {"name": "Redefined", "entries": ["ViewMatrix"]},
    {"name": "Redefined", "entries": ["NearFar"]}
  ])");
  struct Case
  {
    const char* name;
    uint8_t frequency;
    uint32_t dataSize;
    std::vector<uint32_t> references;
  };
  // The size is the sum of the referenced parameters: A has 64 + 64 + 16 = 144 bytes and B adds
  // one vec4 for 160. A repeated name counts again, so Twice has 32. A frequency that is absent or
  // spelt in another case gives kNone, and a second definition of a name replaces the first.
  const Case cases[] = {
      {"A", UniformFrequency::kPerView, 144u, {parameter("ViewMatrix"), parameter("ProjectionMatrix"), parameter("CameraPositionWS")}},
      {"B", UniformFrequency::kPerFrame, 160u,
       {parameter("ViewMatrix"), parameter("ProjectionMatrix"), parameter("CameraPositionWS"), parameter("ShadowParameters0")}},
      {"Early", UniformFrequency::kPerRenderPass, 16u, {parameter("NearFar")}},
      {"Late", UniformFrequency::kNone, 16u, {parameter("ViewportSize")}},
      {"Twice", UniformFrequency::kNone, 32u, {parameter("NearFar"), parameter("NearFar")}},
      {"Cased", UniformFrequency::kNone, 64u, {parameter("ViewMatrix")}},
      {"NoEntries", UniformFrequency::kPerView, 0u, {}},
      {"Redefined", UniformFrequency::kNone, 16u, {parameter("NearFar")}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Fatal, because the checks after it dereference the result.
    ASSERT_NE(buffer(c.name), nullptr);
    EXPECT_EQ(buffer(c.name)->frequency, c.frequency);
    EXPECT_EQ(buffer(c.name)->dataSize, c.dataSize);
    // Loading only describes a buffer; its data pointer is still null at this point.
    EXPECT_EQ(buffer(c.name)->data, nullptr);
    EXPECT_EQ(references(c.name), c.references);
  }
  // Nine definitions leave eight buffers, since the two named Redefined share one key.
  EXPECT_EQ(UniformManager::ms_CachedUniformBuffers.size(), 8u);
  EXPECT_EQ(m_Log.count("Failed to include uniform buffer 'Late'!", Logging::kWarning), 1u);
  EXPECT_EQ(m_Log.count("Failed to find uniform parameter 'NoSuchParameter', skipping...", Logging::kWarning), 1u);

  // A reload replaces the whole table.
  define(R"([{"name": "Only", "entries": ["NearFar"]}])");
  EXPECT_EQ(UniformManager::ms_CachedUniformBuffers.size(), 1u);
  EXPECT_EQ(buffer("A"), nullptr);
}

// A buffer holds at most 32 references, whether they are listed directly or taken over from
// another buffer.
TEST_F(UniformParametersTest, ReferenceCountIsCappedAtThirtyTwo)
{
  std::string entries;
  // Builds 33 entries, one more than fits; the separator is left out before the first so that the
  // list stays valid JSON.
  for (uint32_t i = 0u; i < 33u; ++i)
    entries += std::string(i == 0u ? "" : ", ") + "\"NearFar\"";
  const std::string json = "[{\"name\": \"Full\", \"entries\": [" + entries + "]}," +
                           "{\"name\": \"Copy\", \"entries\": [\"ViewMatrix\", \"#Full\"]}]";
  define(json.c_str());
  EXPECT_EQ(references("Full").size(), 32u);
  EXPECT_EQ(buffer("Full")->dataSize, 32u * 16u);
  // The copy stops at the cap too.
  EXPECT_EQ(references("Copy").size(), 32u);
  // ViewMatrix takes the first place, which leaves room for 31 of the 32 references in Full: 64 +
  // 31 * 16 = 560 bytes.
  EXPECT_EQ(buffer("Copy")->dataSize, 64u + 31u * 16u);
  // One error for the 33rd entry of Full and one for the copy that runs into the cap.
  EXPECT_EQ(m_Log.count("ms_MaxDataReferenceCount", Logging::kError), 2u);
}

// A string in the list names a file, read as config/<name>.uniform_buffers.json under the working
// directory. Its definitions are loaded at that place in the list, so later elements can include
// them.
TEST_F(UniformParametersTest, DefinitionFilesAreReadFromTheConfigDirectory)
{
  std::filesystem::create_directories(m_Directory.path() / "config");
  m_Directory.writeFile("config/views.uniform_buffers.json",
                        "[ /* views */ {\"name\": \"View\", \"frequency\": \"PerView\", \"entries\": [\"ViewMatrix\"]} ]");
  // Cut off in the middle of an object, so it exists but does not parse.
  m_Directory.writeFile("config/broken.uniform_buffers.json", "[ {\"name\": ");
  // The two files that cannot be loaded stand between Frame and After, so After being defined
  // shows that the loader carries on past them.
  define(R"(["views", {"name": "Frame", "frequency": "PerFrame", "entries": ["#View", "NearFar"]}, "missing", "broken",
             {"name": "After", "entries": ["NearFar"]}])");
  ASSERT_NE(buffer("Frame"), nullptr);
  // View from the file contributes 64 bytes and NearFar another 16.
  EXPECT_EQ(buffer("Frame")->dataSize, 80u);
  EXPECT_EQ(buffer("After")->dataSize, 16u);
  EXPECT_EQ(m_Log.count("Failed to load/parse uniform buffers from file '" + m_Directory.path("config/missing.uniform_buffers.json"),
                        Logging::kError),
            1u);
  EXPECT_EQ(m_Log.count("Failed parsing JSON document '" + m_Directory.path("config/broken.uniform_buffers.json"),
                        Logging::kWarning),
            1u);
  // The missing file and the broken one both end in this error; the broken one has also logged the
  // parse warning counted above.
  EXPECT_EQ(m_Log.count("Failed to load/parse uniform buffers from file", Logging::kError), 2u);

  // Not a list, or an element that is neither a name nor a definition: reported, nothing walked.
  define(R"({"name": "NotAList"})");
  // The number is reported and skipped, and the definition after it is still loaded.
  define(R"([42, {"name": "Kept", "entries": ["NearFar"]}])");
  EXPECT_EQ(m_Log.count("p_UniformBuffers.IsArray()", Logging::kError), 1u);
  EXPECT_EQ(m_Log.count("uniformBufferDesc.IsObject()", Logging::kError), 1u);
  EXPECT_NE(buffer("Kept"), nullptr);
}

// Guards the agreement between the shipped JSON and the GLSL blocks. If a member is added on one
// side only, the sizes here no longer match.
TEST_F(UniformParametersTest, ShippedDefinitionsMatchTheShaderBlocks)
{
  std::filesystem::create_directories(m_Directory.path() / "config");
  // The loader looks under the working directory, which is the temporary one, so the shipped file
  // is copied there first.
  m_Directory.writeFile("config/default.uniform_buffers.json",
                        Testing::readTextFile(Testing::dataDirectory() / "config" / "default.uniform_buffers.json"));
  define(R"(["default"])");
  // An empty log means that no entry was skipped as unknown and no include failed.
  EXPECT_TRUE(m_Log.lines().empty());
  // vulkan/uniforms_per_frame.glsl: five vec4; vulkan/uniforms_per_view.glsl: six mat4, three vec4.
  ASSERT_NE(buffer("PerFrame"), nullptr);
  EXPECT_EQ(buffer("PerFrame")->frequency, UniformFrequency::kPerFrame);
  EXPECT_EQ(buffer("PerFrame")->dataSize, 5u * 16u);
  ASSERT_NE(buffer("PerView"), nullptr);
  EXPECT_EQ(buffer("PerView")->frequency, UniformFrequency::kPerView);
  // Six matrices and three vectors: 384 + 48 = 432 bytes.
  EXPECT_EQ(buffer("PerView")->dataSize, 6u * 64u + 3u * 16u);
}

namespace
{
// Fixture for the per-view and per-frustum-set updates. It owns small frustum and light pools, a
// known backbuffer size and split count, and empty lists of views, sets and lights.
class UniformViewValuesTest : public UniformParametersTest
{
protected:
  void SetUp() override
  {
    UniformParametersTest::SetUp();
    // Room for eight frustums; the tests here create at most six.
    Frustum::initializeResourceType(8u, Resources::ResourceType::kFrustum);
    m_SavedBackbuffer = Settings::ms_GeneralSettings.backbufferSize;
    Settings::ms_GeneralSettings.backbufferSize = glm::uvec2(1280u, 720u);
    m_SavedPssmSplitCount = Settings::ms_QualitySettings.shadows.pssmSplitCount;
    Settings::ms_QualitySettings.shadows.pssmSplitCount = 3u;
    Resources::Light::initializeResourceType(4u, Resources::ResourceType::kLight);
    UniformManager::ms_ViewFrustums.clear();
    System::ms_FrustumSets.clear();
    UniformManager::ms_ShadowCastingLights.clear();
    // Zeroed so that a value no update writes can be recognised: it still reads as zero.
    memset(UniformManager::ms_UniformParameterData, 0, sizeof(UniformManager::ms_UniformParameterData));
  }
  void TearDown() override
  {
    Settings::ms_GeneralSettings.backbufferSize = m_SavedBackbuffer;
    Settings::ms_QualitySettings.shadows.pssmSplitCount = m_SavedPssmSplitCount;
    UniformManager::ms_ViewFrustums.clear();
    System::ms_FrustumSets.clear();
    UniformManager::ms_ShadowCastingLights.clear();
    // The base class goes last, after the state this class added has been put back.
    UniformParametersTest::TearDown();
  }

  // A view whose matrices are distinct scalings, so that every copy can be told apart.
  uint16_t addView(float p_Scale)
  {
    // The scale is part of the resource name, so views created in one test need different scales
    // to have different names.
    const Ref ref = Frustum::createResource(Foundation::Name(("View" + std::to_string(p_Scale)).c_str()));
    // For a scale of 2 the diagonal is (2, 4, 6, 1). The axes differ too, so a matrix taken from
    // another view does not compare equal.
    const glm::mat4 base = glm::scale(glm::mat4(1.0f), glm::vec3(p_Scale, p_Scale * 2.0f, p_Scale * 3.0f));
    SOA_RES(Frustum, viewMatrix, ref) = base;
    SOA_RES(Frustum, inverseViewMatrix, ref) = glm::inverse(base);
    // With an identity projection the view-projection matrix equals the view matrix, which keeps
    // the stored matrices consistent with each other.
    SOA_RES(Frustum, descProjectionMatrix, ref) = glm::mat4(1.0f);
    SOA_RES(Frustum, viewProjectionMatrix, ref) = base;
    SOA_RES(Frustum, inverseViewProjectionMatrix, ref) = glm::inverse(base);
    // The previous matrix equals the current one, as for a camera that stands still, so
    // reprojection should come out as the identity.
    SOA_RES(Frustum, previousViewProjectionMatrix, ref) = base;
    SOA_RES(Frustum, nearFar, ref) = glm::vec2(0.1f, 10000.0f);
    SOA_RES(Frustum, position, ref) = glm::vec3(1.0f, 2.0f, 3.0f);
    Resources::FrustumFloats24 corners = {};
    for (uint32_t k = 0u; k < 8u; ++k)
    {
      // Corner k gets x = k * k and y = 10 * k, with z left at zero. The squares make the step
      // between neighbouring corners depend on which pair is used: 9 - 4 = 5 for corners 2 and 3,
      // but 49 - 36 = 13 for corners 6 and 7.
      corners.values[k * 3u] = float(k * k);
      corners.values[k * 3u + 1u] = float(10u * k);
    }
    SOA_RES(Frustum, viewSpaceCorners, ref) = corners;
    UniformManager::ms_ViewFrustums.push_back(ref);
    // The index into ms_ViewFrustums, which is what the update functions and frustum sets use to
    // name a view.
    return uint16_t(UniformManager::ms_ViewFrustums.size() - 1u);
  }

  // A set of the frame: its main view, then its split views in order.
  static FrustumSet makeFrustumSet(const std::vector<uint16_t>& p_Views)
  {
    FrustumSet frustumSet;
    for (size_t i = 0u; i < p_Views.size(); ++i)
      frustumSet.frustumIndices[i] = p_Views[i];
    frustumSet.frustumCount = uint16_t(p_Views.size());
    return frustumSet;
  }

  // Creates a light with the given local shadow slot and shadow frustum. The slot selects the
  // matrix to write in LocalLightViewProjectionMatrices, and 0xFF stands for no slot.
  static Ref addShadowCastingLight(const char* p_Name, uint8_t p_LocalShadowBufferIdx, Ref p_ShadowFrustum)
  {
    const Ref light = Resources::Light::createResource(Foundation::Name(p_Name));
    SOA_RES(Resources::Light, shadowSlot, light) = p_LocalShadowBufferIdx;
    SOA_RES(Resources::Light, frustumRef, light) = p_ShadowFrustum;
    return light;
  }

  // Copies a value out of the byte block. p_Index counts in elements of T from the parameter's
  // start, so index 2 of a mat4 array lies 128 bytes in; nothing checks it against the parameter's
  // size.
  template <typename T>
  static T read(const char* p_Name, uint32_t p_Index = 0u)
  {
    T value;
    memcpy(&value, UniformManager::ms_UniformParameterData + getUniformDataOffset(parameter(p_Name)) + p_Index * sizeof(T),
           sizeof(T));
    return value;
  }

  glm::uvec2 m_SavedBackbuffer;
  uint32_t m_SavedPssmSplitCount = 0u;
};
} // namespace

TEST_F(UniformViewValuesTest, PerViewValuesComeFromTheViewsFrustum)
{
  // This view is only there to take index 0. An update that ignored its argument would copy this
  // one's matrices and fail the comparisons.
  addView(1.0f);
  const uint16_t view = addView(2.0f);
  UniformManager::updateCachedPerViewUniformBufferData(view);
  const Ref frustum = UniformManager::ms_ViewFrustums[view];
  EXPECT_EQ(read<glm::mat4>("ViewMatrix"), SOA_RES(Frustum, viewMatrix, frustum));
  EXPECT_EQ(read<glm::mat4>("InverseViewProjectionMatrix"), SOA_RES(Frustum, inverseViewProjectionMatrix, frustum));
  // Unchanged matrices reproject onto themselves.
  const glm::mat4 reprojection = read<glm::mat4>("ReprojectViewProjectionMatrix");
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row)
      EXPECT_NEAR(reprojection[column][row], column == row ? 1.0f : 0.0f, 1e-6f);
  // Holds near, far and their reciprocals: 1 / 0.1 = 10 and 1 / 10000 = 0.0001.
  const glm::vec4 nearFar = read<glm::vec4>("NearFar");
  EXPECT_FLOAT_EQ(nearFar.x, 0.1f);
  EXPECT_FLOAT_EQ(nearFar.y, 10000.0f);
  EXPECT_FLOAT_EQ(nearFar.z, 10.0f);
  EXPECT_FLOAT_EQ(nearFar.w, 0.0001f);
  EXPECT_EQ(read<glm::vec4>("CameraPositionWS"), glm::vec4(1.0f, 2.0f, 3.0f, 1.0f));
  // (c3.x - c2.x, c2.y - c1.y, c7.x - c6.x, c6.y - c5.y)
  EXPECT_EQ(read<glm::vec4>("NearFarWidthHeight"), glm::vec4(5.0f, 10.0f, 13.0f, 10.0f));
  // Never written by either update.
  EXPECT_EQ(read<glm::mat4>("InverseProjectionNoJitterMatrix"), glm::mat4(0.0f));

  m_Log.clear();
  // Only indices 0 and 1 exist, so this call must hit the assertion, once.
  UniformManager::updateCachedPerViewUniformBufferData(9u);
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 1u);
}

// Covers what the set update writes: the split count, the split matrices, the matrices of local
// shadow lights and the projection for screen-space lookups.
TEST_F(UniformViewValuesTest, FrustumSetWritesItsShadowMatrices)
{
  std::vector<uint16_t> views;
  for (float scale : {1.0f, 2.0f, 3.0f, 4.0f})
    views.push_back(addView(scale));
  const FrustumSet frustumSet = makeFrustumSet(views);
  System::ms_FrustumSets.push_back(frustumSet);
  // Added after the set was built, so the light's frustum is not one of the set's own views.
  const uint16_t lightView = addView(7.0f);
  const Ref lightFrustum = UniformManager::ms_ViewFrustums[lightView];
  UniformManager::ms_ShadowCastingLights.push_back(
      {addShadowCastingLight("Shadowed", 2u, lightFrustum), addShadowCastingLight("Unslotted", 0xFFu, lightFrustum)});

  // Entries beyond the split count keep what they held.
  const glm::mat4 marker(42.0f);
  // The split count is 3, so slots 0 to 2 are written; the marker sits in slot 3, at 3 * 64 = 192
  // bytes from the array's start, and must survive.
  memcpy(UniformManager::ms_UniformParameterData + getUniformDataOffset(parameter("PSSMViewProjectionMatrices")) + 3u * 64u,
         &marker, sizeof(marker));
  UniformManager::updateCachedPerViewUniformBufferData(frustumSet.frustumIndices[0]);
  // Drops messages from the per-view update, so the count below is about the set update alone.
  m_Log.clear();
  UniformManager::updateCachedPerFrustumSetUniformBufferData(0u);

  // The first component is the number of splits.
  EXPECT_EQ(read<glm::vec4>("ShadowParameters0"), glm::vec4(3.0f, 0.0f, 0.0f, 0.0f));
  // Entry 0 of the set is its main view, so split i comes from entry 1 + i.
  for (uint32_t i = 0u; i < 3u; ++i)
    EXPECT_EQ(read<glm::mat4>("PSSMViewProjectionMatrices", i),
              SOA_RES(Frustum, viewProjectionMatrix, UniformManager::ms_ViewFrustums[frustumSet.frustumIndices[1u + i]]));
  EXPECT_EQ(read<glm::mat4>("PSSMViewProjectionMatrices", 3u), marker);
  EXPECT_EQ(read<glm::mat4>("LocalLightViewProjectionMatrices", 2u),
            SOA_RES(Frustum, viewProjectionMatrix, UniformManager::ms_ViewFrustums[lightView]));
  // A light without a local shadow buffer is reported and written nowhere.
  EXPECT_EQ(m_Log.count("localShadowBufferIdx != (uint8_t)-1", Logging::kError), 1u);

  // Clip space to backbuffer pixels, here with an identity projection.
  const glm::mat4 ssr = read<glm::mat4>("SSRProjectionMatrix");
  // The two corners pin down the mapping: x becomes 640 * x + 640 and y becomes 360 * y + 360,
  // with depth and w unchanged.
  EXPECT_EQ(ssr * glm::vec4(-1.0f, -1.0f, 0.5f, 1.0f), glm::vec4(0.0f, 0.0f, 0.5f, 1.0f));
  EXPECT_EQ(ssr * glm::vec4(1.0f, 1.0f, 0.5f, 1.0f), glm::vec4(1280.0f, 720.0f, 0.5f, 1.0f));
}

namespace
{
// Fixture for the per-frame update. Since many of its values depend on the frame before, it zeroes
// the block, replaces the frame inputs with defaults and starts the frame counter and slot at 0.
class UniformFrameValuesTest : public UniformParametersTest
{
protected:
  void SetUp() override
  {
    UniformParametersTest::SetUp();
    Resources::Image::initializeResourceType(4u, Resources::ResourceType::kImage);
    // The tests compare against entries of this table, so it has to be filled before they run.
    UniformManager::fillHaltonSamples();
    memset(UniformManager::ms_UniformParameterData, 0, sizeof(UniformManager::ms_UniformParameterData));
    g_FrameParameters = FrameParameters();
    g_FrameUniformInputs = FrameUniformInputs();
    m_SavedFrameCounter = System::ms_FrameCounter;
    m_SavedBufferingIndex = System::ms_FrameBufferIndex;
    m_SavedScaledTime = System::ms_ScaledTime;
    System::ms_FrameCounter = 0u;
    System::ms_FrameBufferIndex = 0u;
    // A pending reset left by an earlier test would change the temporal values of the first frame
    // here.
    UniformManager::ms_HistoryResetPending = false;
    UniformManager::ms_ParticleHistoryResetPending = false;
    UniformManager::ms_ParticleSystemEnabled = false;
    // The whole settings structure is saved, so a test may change any quality setting without
    // restoring it itself.
    m_SavedQualitySettings = Settings::ms_QualitySettings;
    m_SavedMipBias = RenderPasses::TemporalAA::ms_MipBias;
    Rendering::DynamicResolution::g_CurrentScale = glm::vec2(1.0f);
  }
  void TearDown() override
  {
    System::ms_FrameCounter = m_SavedFrameCounter;
    System::ms_FrameBufferIndex = m_SavedBufferingIndex;
    System::ms_ScaledTime = m_SavedScaledTime;
    UniformManager::ms_ParticleSystemEnabled = false;
    Settings::ms_QualitySettings = m_SavedQualitySettings;
    RenderPasses::TemporalAA::ms_MipBias = m_SavedMipBias;
    Rendering::DynamicResolution::g_CurrentScale = glm::vec2(1.0f);
    // The probe coefficients a test stored: the probe pool starts again at its first refs, so a
    // record kept would be read for the next test's new probe.
    Rendering::IBL::shutdown();
    UniformParametersTest::TearDown();
  }

  // One frame: the update, then the frame end's counter and slot.
  void frame()
  {
    // The update comes first, so the first call sees frame count 0 and the second sees 1.
    UniformManager::updateCachedPerFrameUniformBufferData();
    System::advanceFrameState(0.0f);
  }

  template <typename T>
  static T read(const char* p_Name)
  {
    T value;
    memcpy(&value, UniformManager::ms_UniformParameterData + getUniformDataOffset(parameter(p_Name)), sizeof(T));
    return value;
  }

  uint32_t m_SavedFrameCounter = 0u;
  uint32_t m_SavedBufferingIndex = 0u;
  float m_SavedScaledTime = 0.0f;
  Settings::QualitySettings m_SavedQualitySettings;
  float m_SavedMipBias = 0.0f;
};
} // namespace

TEST_F(UniformFrameValuesTest, DefaultSceneGivesTheDefaultSunAndNoProjector)
{
  frame();
  const glm::vec4 direction = read<glm::vec4>("DirectionalLightDirWS");
  // 0.57735 is 1 / sqrt(3), the component of a normalised vector whose three parts are equal.
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(direction[k], 0.57735f, 1e-5f);
  EXPECT_EQ(direction.w, 1.0f);
  const glm::vec4 color = read<glm::vec4>("DirectionalLightColorAndIntensity");
  EXPECT_FLOAT_EQ(color.x, 1.0f);
  EXPECT_FLOAT_EQ(color.y, 0.81f);
  EXPECT_FLOAT_EQ(color.z, 0.81f);
  EXPECT_FLOAT_EQ(color.w, 10.0f);
  // All bits set means that there is no projector image.
  EXPECT_EQ(read<glm::uvec4>("DirectionalLightProjectorParams").x, 0xFFFFFFFFu);
  EXPECT_EQ(read<glm::vec4>("LightingWeights0"), glm::vec4(1.0f));
  EXPECT_EQ(read<glm::vec4>("ChromaShiftParameters"), glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
  EXPECT_EQ(read<glm::vec4>("colorMixerBlue"), glm::vec4(0.0f, 0.0f, 1.0f, 0.0f));
  EXPECT_EQ(read<glm::vec4>("PostCombineParameters"), glm::vec4(1.0f, 0.0f, 0.0f, 0.0f));
  // The reciprocals of width and height come first, then the size itself.
  EXPECT_EQ(read<glm::vec4>("BackbufferSize"), glm::vec4(1.0f / 1920.0f, 1.0f / 1080.0f, 1920.0f, 1080.0f));
  EXPECT_EQ(read<glm::uvec4>("VolumetricCloudsParams1"), glm::uvec4(0u, 0u, 0xFFFFFFFFu, 0u));
  // The sharpening constants, half floats included.
  EXPECT_EQ(read<glm::uvec4>("CASParams2"), glm::uvec4(0x41000000u, 0u, 0x00003A02u, 0x3C813602u));
}

TEST_F(UniformFrameValuesTest, ProjectorLooksAlongTheSunOntoItsPosition)
{
  const Ref image = Resources::Image::createResource(Foundation::Name("Projected"));
  g_FrameParameters.projectorImage = image;
  g_FrameParameters.projectorPosition = glm::vec3(10.0f, 20.0f, 30.0f);
  // Left unnormalised with length 5 (3, 4, 5), because the length is what places the eye in front
  // of or behind the projector's position.
  g_FrameParameters.directionalLightDirection = glm::vec3(0.0f, 3.0f, 4.0f);
  g_FrameParameters.projectorExtents = glm::vec3(100.0f, 50.0f, 25.0f);
  g_FrameParameters.projectorParamsY = 0.25f;
  frame();
  const glm::uvec4 params = read<glm::uvec4>("DirectionalLightProjectorParams");
  EXPECT_EQ(params.x, image.d.id);
  // The vector mixes an integer id with a float, so it is read as integers and this component is
  // turned back from its bits.
  EXPECT_EQ(glm::uintBitsToFloat(params.y), 0.25f);
  // The projector's position lies on its axis, |d| = 5 in front of the eye.
  const glm::vec4 clip = read<glm::mat4>("DirectionalLightProjectorViewProjMatrix") * glm::vec4(10.0f, 20.0f, 30.0f, 1.0f);
  EXPECT_NEAR(clip.x, 0.0f, 1e-5f);
  EXPECT_NEAR(clip.y, 0.0f, 1e-5f);
  // Depth falls with distance from 0.5 at the eye: 0.5 - 0.05 = 0.45. The w of 1 checked next
  // shows that the projection is orthographic.
  EXPECT_NEAR(clip.z, 0.5f - 5.0f / 100.0f, 1e-5f);
  EXPECT_NEAR(clip.w, 1.0f, 1e-6f);

  // An image that is not loaded yet is no projector; the matrix stays.
  SOA_RES(Resources::Image, descQualityLevel, image) = 1u;
  // Moved so that a matrix rebuilt by mistake would give the old position another depth than the
  // 0.45 checked below.
  g_FrameParameters.projectorPosition = glm::vec3(0.0f);
  frame();
  EXPECT_EQ(read<glm::uvec4>("DirectionalLightProjectorParams").x, 0xFFFFFFFFu);
  EXPECT_NEAR((read<glm::mat4>("DirectionalLightProjectorViewProjMatrix") * glm::vec4(10.0f, 20.0f, 30.0f, 1.0f)).z, 0.45f, 1e-5f);
}

TEST_F(UniformFrameValuesTest, GlobalBackgroundIrradianceFollowsItsProbeUntilTheProbeDies)
{
  using Resources::IrradianceProbe;
  IrradianceProbe::initializeResourceType(2u, Resources::ResourceType::kIrradianceProbe);
  const Ref probe = IrradianceProbe::createResource(Foundation::Name("BackgroundProbe"));
  Rendering::IBL::SHCoefficients coefficients = {};
  // Alternating signs and growing sizes (0.05, -0.1, 0.15 and so on up to 1.35) make swapped or
  // dropped coefficients show up in the packed bytes.
  for (uint32_t i = 0u; i < 27u; ++i)
    coefficients.values[i] = 0.05f * float(i + 1u) * (i % 2u == 0u ? 1.0f : -1.0f);
  uint8_t expected[48] = {};
  Rendering::IBL::packIrradianceSH(coefficients, expected);
  const auto packed = [] { return read<std::array<uint8_t, 48>>("GlobalBackgroundSH"); };
  // Taken before any frame has run, so these are the zeros from SetUp.
  const std::array<uint8_t, 48> untouched = packed();

  // A probe without coefficients yet leaves the values as they are.
  g_FrameParameters.globalBackgroundProbe = probe;
  frame();
  EXPECT_EQ(packed(), untouched);

  Rendering::IBL::Internal::storeIrradianceCoefficients(probe, coefficients);
  frame();
  const std::array<uint8_t, 48> written = packed();
  // The comparison leaves out bytes 28 to 31 and 46 to 47 of the packed result.
  EXPECT_EQ(memcmp(written.data(), expected, 28u), 0);
  EXPECT_EQ(memcmp(written.data() + 32u, expected + 32u, 14u), 0);

  IrradianceProbe::destroyResource(probe);
  frame();
  EXPECT_EQ(packed(), written) << "a dead probe leaves the last values";
  // The stored reference goes back to the default one, so later frames have no dead probe to look
  // up.
  EXPECT_EQ(g_FrameParameters.globalBackgroundProbe, Ref()) << "and is forgotten";
}

// The sky's irradiance for the volumetric fog: the sky model integrated over its directions, with
// the shipped coefficients; once the level has a global probe, that probe's coefficients.
TEST_F(UniformFrameValuesTest, RendererBaseLetterTheSkyIrradianceComesFromTheSkyModelOrTheGlobalProbe)
{
  // The shipped coefficients, loaded from the working directory as the render process does.
  std::filesystem::create_directories(m_Directory.path() / "assets" / "sky");
  std::filesystem::copy_file(Testing::dataDirectory() / Sky::kCoefficientFileName, m_Directory.path() / Sky::kCoefficientFileName);
  ASSERT_TRUE(Sky::loadCoefficients());
  const auto packed = [] { return read<std::array<uint8_t, 48>>("SkyModelSH"); };
  // The length of the first packed vector: the constant terms of red, green and blue and the
  // first term of red.
  const auto firstLength = [&packed]
  {
    const std::array<uint8_t, 48> bytes = packed();
    uint16_t half = 0u;
    memcpy(&half, bytes.data() + 32u, 2u);
    return glm::unpackHalf1x16(half);
  };
  g_FrameParameters.skyRadianceScale = glm::vec3(1.0f);
  frame();
  const float lit = firstLength();
  EXPECT_GT(lit, 0.0f) << "the sky lights the scene";
  // Twice the radiance, twice the irradiance.
  g_FrameParameters.skyRadianceScale = glm::vec3(2.0f);
  frame();
  // The margin of one percent of the first value leaves room for half-float rounding.
  EXPECT_NEAR(firstLength(), 2.0f * lit, 0.01f * lit);

  using Resources::IrradianceProbe;
  IrradianceProbe::initializeResourceType(2u, Resources::ResourceType::kIrradianceProbe);
  // Nothing in g_FrameParameters points to this probe, unlike in the background test above; the
  // update has to find it on its own.
  const Ref probe = IrradianceProbe::createResource(Foundation::Name("ip_global"));
  Rendering::IBL::SHCoefficients coefficients = {};
  for (uint32_t i = 0u; i < 27u; ++i)
    coefficients.values[i] = 0.03f * float(i + 1u);
  Rendering::IBL::Internal::storeIrradianceCoefficients(probe, coefficients);
  uint8_t expected[48] = {};
  Rendering::IBL::packIrradianceSH(coefficients, expected);
  frame();
  const std::array<uint8_t, 48> written = packed();
  EXPECT_EQ(memcmp(written.data(), expected, 28u), 0);
  EXPECT_EQ(memcmp(written.data() + 32u, expected + 32u, 14u), 0);
  IrradianceProbe::destroyResource(probe);
}

// Covers values carried from one frame to the next, which the update must move to their
// previous-frame places before it writes the new ones.
TEST_F(UniformFrameValuesTest, ValuesThatFollowTheLastFrame)
{
  g_FrameUniformInputs.scaledTime = 1.5f;
  Rendering::DynamicResolution::g_CurrentScale = glm::vec2(0.5f, 0.75f);
  frame();
  EXPECT_EQ(read<glm::vec4>("FrameParameters0").y, 0.0f);
  // The last two components hold the previous scale, still zero on the first frame.
  EXPECT_EQ(read<glm::vec4>("DynamicResolutionParams"), glm::vec4(0.5f, 0.75f, 0.0f, 0.0f));
  g_FrameUniformInputs.scaledTime = 1.75f;
  Rendering::DynamicResolution::g_CurrentScale = glm::vec2(1.0f, 1.0f);
  frame();
  const glm::uvec4 frameParameters = read<glm::uvec4>("FrameParameters0");
  EXPECT_EQ(glm::uintBitsToFloat(frameParameters.x), 1.75f);
  EXPECT_EQ(glm::uintBitsToFloat(frameParameters.y), 1.5f);
  EXPECT_EQ(frameParameters.z, 1u);
  EXPECT_EQ(read<glm::vec4>("DynamicResolutionParams"), glm::vec4(1.0f, 1.0f, 0.5f, 0.75f));
  // This is the whole vector of the frame before, including its zero previous scale, and not just
  // the earlier scale.
  EXPECT_EQ(read<glm::vec4>("PreviousDynamicResolutionParams"), glm::vec4(0.5f, 0.75f, 0.0f, 0.0f));

  // The Halton sample repeats every 1024 frames.
  const glm::vec4 halton = read<glm::vec4>("HaltonSamples");
  EXPECT_EQ(halton, glm::vec4(UniformManager::ms_HaltonSamples[1], 0.0f));
  // Two frames have brought the counter to 2. The loop adds 1023 more, which gives 1025, and 1025
  // modulo 1024 is 1, the sample compared above.
  for (uint32_t i = 2u; i < 1024u + 1u; ++i)
    System::advanceFrameState(0.0f);
  frame();
  EXPECT_EQ(read<glm::vec4>("HaltonSamples"), halton);
}

// The particle system's steps outside the frame advance the frame's count and slot as a frame
// end does, without a statistics update: the values follow the frame's count.
TEST_F(UniformFrameValuesTest, RendererBaseLetterTheFrameCountAndSlotAreTheFramesOwn)
{
  // One round of the test: how many advances happen outside the frame, and the count and slot the
  // update should then write.
  struct Step
  {
    uint32_t stepsOutsideTheFrame;
    uint32_t count;
    uint32_t slot;
  };
  // A round ends with one advance of its own. After the first two the counter is 2; three outside
  // steps make it 5, the round's end 6, and two more steps 8.
  const Step steps[] = {{0u, 0u, 0u}, {0u, 1u, 1u}, {3u, 5u, 1u}, {2u, 8u, 0u}};
  for (const Step& step : steps)
  {
    SCOPED_TRACE(step.count);
    for (uint32_t i = 0u; i < step.stepsOutsideTheFrame; ++i)
      System::advanceFrameState(0.0f);
    // Runs once a round and not for the outside steps, so a count taken from the statistics would
    // fall behind in the third round.
    Statistics::update();
    UniformManager::updateCachedPerFrameUniformBufferData();
    const glm::uvec4 frameParameters = read<glm::uvec4>("FrameParameters0");
    EXPECT_EQ(frameParameters.z, step.count);
    EXPECT_EQ(frameParameters.w, step.slot);
    EXPECT_EQ(read<glm::vec4>("HaltonSamples"), glm::vec4(UniformManager::ms_HaltonSamples[step.count], 0.0f));
    System::advanceFrameState(0.0f);
  }
}

// The temporal value x is 0 on a frame that must drop its history and 1 otherwise. The reload in
// step 1 causes two resets, in step 1 itself and in step 3 when particles first come on; the one
// in step 5 finds them on and causes just one.
TEST_F(UniformFrameValuesTest, ConfigurationReloadResetsTemporalHistoryOnce)
{
  struct Step
  {
    bool reload;
    bool particles;
    float temporalX;
  };
  // A reload while particles are off also resets the first frame that has them on.
  const Step steps[] = {
      {false, false, 1.0f}, {true, false, 0.0f}, {false, false, 1.0f}, {false, true, 0.0f}, {false, true, 1.0f},
      {true, true, 0.0f},   {false, true, 1.0f},
  };
  for (size_t i = 0u; i < std::size(steps); ++i)
  {
    SCOPED_TRACE(i);
    UniformManager::ms_ParticleSystemEnabled = steps[i].particles;
    if (steps[i].reload)
      UniformManager::onConfigurationReloaded();
    // The flags are set before the frame because the update in it both reads and uses up a pending
    // reset; the following step without a reload reads 1 again.
    frame();
    EXPECT_EQ(read<glm::vec4>("TemporalParameters").x, steps[i].temporalX);
  }
}

TEST_F(UniformFrameValuesTest, FrameAndVolumetricsValuesFollowTheSettings)
{
  struct Case
  {
    float mipBias;
    bool sssEnabled;
    float depthExponent;
    float depthRange;
  };
  // The second and third cases share a mip bias but differ in the sssEnabled flag, so the two
  // components are told apart.
  const Case cases[] = {{0.0f, true, 2.0f, 25000.0f}, {-1.0f, false, 4.0f, 1000.0f}, {-1.0f, true, 0.5f, 10.0f}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.depthExponent);
    RenderPasses::TemporalAA::ms_MipBias = c.mipBias;
    Settings::ms_QualitySettings.sssEnabled = c.sssEnabled;
    Settings::ms_QualitySettings.volumetrics.depthExponent = c.depthExponent;
    Settings::ms_QualitySettings.volumetrics.depthRange = c.depthRange;
    g_FrameParameters.volumetricsParameters2W = 0.25f;
    frame();
    // The mip bias is stored as float bits beside an integer flag, so the comparison is made on
    // the raw bits.
    EXPECT_EQ(read<glm::uvec4>("FrameParameters1"),
              glm::uvec4(glm::floatBitsToUint(c.mipBias), c.sssEnabled ? 1u : 0u, 0u, 0u));
    EXPECT_EQ(read<glm::vec4>("VolumetricsParameters2"),
              glm::vec4(c.depthExponent, 1.0f / c.depthExponent, c.depthRange, 0.25f));
  }
}

TEST_F(UniformViewValuesTest, SplitCountComesFromTheShadowSettingsAndIsCappedAtFive)
{
  // One main view and five split views, enough to fill the whole matrix array.
  std::vector<uint16_t> views;
  for (float scale : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f})
    views.push_back(addView(scale));
  System::ms_FrustumSets.push_back(makeFrustumSet(views));
  const glm::mat4 marker(42.0f);
  const uint32_t matrices = getUniformDataOffset(parameter("PSSMViewProjectionMatrices"));
  struct Case
  {
    uint32_t setting;
    uint32_t written;
  };
  // A setting of 7 must be cut to 5, since the parameter's 320 bytes hold five matrices and a
  // sixth would be written past its end.
  for (const Case& c : {Case{1u, 1u}, Case{5u, 5u}, Case{7u, 5u}})
  {
    SCOPED_TRACE(c.setting);
    // Refilled for each case, because the case before has overwritten some of the slots.
    for (uint32_t i = 0u; i < 5u; ++i)
      memcpy(UniformManager::ms_UniformParameterData + matrices + i * 64u, &marker, sizeof(marker));
    Settings::ms_QualitySettings.shadows.pssmSplitCount = c.setting;
    UniformManager::updateCachedPerFrustumSetUniformBufferData(0u);
    // The shader gets the capped count and not the raw setting, so it matches the number of
    // matrices written.
    EXPECT_EQ(read<glm::vec4>("ShadowParameters0"), glm::vec4(float(c.written), 0.0f, 0.0f, 0.0f));
    // Works in both directions: slots below the count must have lost the marker and the others
    // must still hold it. None of the views' matrices equals the marker.
    for (uint32_t i = 0u; i < 5u; ++i)
      EXPECT_EQ(read<glm::mat4>("PSSMViewProjectionMatrices", i) == marker, i >= c.written) << i;
  }
}
