/*
 * Checks what the built-in resources are described as, with no Vulkan device started. The tests
 * let the describe functions append refs to a list of created and a list of static resources, then
 * compare the pool columns behind those refs, position by position, with tables of expected
 * values. The last test goes one step further and runs the whole material phase on plain memory.
 * Pools, default names and the static list are shared static state, so the fixture prepares them
 * before each test and restores the list, the log level and the default names that were set.
 */
#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesMaterial.h"
#include "TesselRendererResourcesVertexLayoutVulkan.h"
#include "TesselRendererSystemDefaults.h"
#include "TesselRendererSystemRenderProcess.h"
#include "TesselRendererUniformManager.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace Tessel::Renderer;
using Foundation::Name;
using Resources::Buffer;
using Resources::Image;
using Resources::Material;
using Resources::Ref;
using Resources::RefList;
using Resources::VertexLayout;
using Testing::LogCapture;

namespace
{
// Descriptions store names as hashes, so expected texts are hashed the same way before they are
// compared.
uint32_t hashOf(const char* p_Text)
{
  return Name(p_Text).m_Hash;
}

class SystemDefaultsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The table has to be ready before hashOf builds the first Name further down.
    Foundation::NameTable::init();
    // The frame allocator is set up once per process. Later tests find its memory in place and
    // skip this, and TearDown does not free it.
    if (Memory::Internal::g_FrameAllocatorMemory == nullptr)
      Memory::initFrameAllocator();
    // The pools are larger than the built-in sets need: 32 slots for fourteen images, 8 for six
    // layouts, 16 for seven materials. One test below shrinks the image pool to see it run full.
    Image::initializeResourceType(32u, Resources::ResourceType::kImage);
    Buffer::initializeResourceType(8u, Resources::ResourceType::kBuffer);
    VertexLayout::initializeResourceType(8u, Resources::ResourceType::kVertexLayout);
    // Without configured passes a material gets no pass instances, which the material phase test
    // relies on.
    Material::destroyMaterialPasses();
    Material::initializeResourceType(16u, Resources::ResourceType::kMaterial);
    Material::ms_PendingMaterialDataUploads.clear();
    // A pool set up again keeps its columns: slots an earlier test left created must not say so.
    clearFlags<Image>();
    clearFlags<Buffer>();
    clearFlags<VertexLayout>();
    clearFlags<Material>();
    // As the resource type registration names them.
    Image::ms_DefaultResourceName = hashOf("renderer_default");
    Material::ms_DefaultResourceName = hashOf("renderer_default");
    // A default name of 0 means that a failed lookup gives an invalid ref instead of a fallback.
    // The buffer test checks this for both types.
    Buffer::ms_DefaultResourceName = 0u;
    VertexLayout::ms_DefaultResourceName = 0u;
    // Leaves the static list empty for the test, as the member has no entries yet.
    m_SavedStaticResources.swap(System::ms_StaticResources);
    // The name-map messages are debug lines.
    m_PreviousLevel = Logging::getMinimumLevel();
    Logging::setMinimumLevel(Logging::kDebug);
    // Messages from the set-up above must not count towards the tests.
    m_Log.clear();
  }

  void TearDown() override
  {
    Logging::setMinimumLevel(m_PreviousLevel);
    // Hands the earlier list back; the refs a test has added go away with the fixture.
    System::ms_StaticResources.swap(m_SavedStaticResources);
    Image::ms_DefaultResourceName = 0u;
    Material::ms_DefaultResourceName = 0u;
  }

  template <typename Pool>
  static void clearFlags()
  {
    // Assigning the column its own size resets every entry to 0 without changing the length that
    // slot ids index into.
    Pool::ms_Data.flags.assign(Pool::ms_Data.flags.size(), 0u);
  }

  LogCapture m_Log;
  Foundation::Vector<Ref> m_SavedStaticResources;
  uint8_t m_PreviousLevel = 0u;
};

// ---- Images ---------------------------------------------------------------------------------
struct ExpectedImage
{
  const char* name;
  const char* fileName;
  // Compared with the whole flags value, so an extra bit fails as much as a missing one.
  uint16_t flags;
};
// In creation order, since the tests match entries by index. The first six are the static ones.
// The white and black images are the two whose file name is not derived from the resource name.
constexpr ExpectedImage kExpectedImages[] = {
    {"renderer_default", "renderer_default.dds", 0x10},
    {"renderer_default_normal", "renderer_default_normal.dds", 0x10},
    {"renderer_green", "renderer_green.dds", 0x10},
    {"renderer_noise_filmgrain", "renderer_noise_filmgrain.dds", 0x10},
    {"renderer_noise_random", "renderer_noise_random.dds", 0x50},
    {"renderer_default_specular", "renderer_default_specular.dds", 0x10},
    {"renderer_search", "renderer_search.dds", 0x10},
    {"renderer_area", "renderer_area.dds", 0x10},
    {"renderer_default_white", "white.dds", 0x10},
    {"renderer_default_black", "black.dds", 0x10},
    {"renderer_noise_3d", "renderer_noise_3d.dds", 0x90},
    {"renderer_noise_curl", "renderer_noise_curl.dds", 0x90},
    {"renderer_noise_3d_worley", "renderer_noise_3d_worley.dds", 0x90},
    {"renderer_flow_twirl", "renderer_flow_twirl.dds", 0x90},
};

// Describing an image fills in its columns and its name entry and no more; loading the file
// belongs to a later step, so no texture needs to exist here.
TEST_F(SystemDefaultsTest, ImagesAreFileImagesOfTheTextureDirectoryAndTheFirstSixAreStatic)
{
  RefList created;
  RefList statics(1u, Ref()); // what is listed already stays in front
  System::Defaults::describeDefaultImages(Foundation::String(System::kDefaultTextureDirectory), created, statics);

  // The loop indexes the table with positions of this list, so a different length has to end the
  // test before it.
  ASSERT_EQ(created.size(), std::size(kExpectedImages));
  for (size_t i = 0u; i < created.size(); ++i)
  {
    const ExpectedImage& expected = kExpectedImages[i];
    SCOPED_TRACE(expected.name);
    const Ref ref = created[i];
    EXPECT_EQ(Image::findByName(Name(expected.name)), ref);
    EXPECT_EQ(SOA_RES(Image, descFlags, ref), expected.flags);
    EXPECT_EQ(SOA_RES(Image, descSource, ref), uint8_t(Resources::ImageSourceType::kFile));
    EXPECT_STREQ(SOA_RES(Image, descFileName, ref).c_str(), expected.fileName);
    // The directory is stored apart from the file name and ends in a slash, just as it was passed
    // in.
    EXPECT_STREQ(SOA_RES(Image, descDirectory, ref).c_str(), "assets/textures/pc/");
    EXPECT_EQ(SOA_RES(Image, descQualityLevel, ref), 0u);
    EXPECT_FALSE(Image::areInternalResourcesCreated(ref));
  }
  // The ref put in beforehand stays at the front and the first six created images follow, which
  // shows that the function appends and does not overwrite.
  const RefList expectedStatics = {Ref(), created[0], created[1], created[2], created[3], created[4], created[5]};
  EXPECT_EQ(statics, expectedStatics);

  // From now on every missing image name resolves to the default image.
  EXPECT_EQ(Image::findByName(Name("no_such_texture")), created[0]);
  EXPECT_EQ(m_Log.count("Resource 'no_such_texture' of type 'Image' not found - falling back to default resource "
                        "'renderer_default'...",
                        Logging::kDebug),
            1u);
}

// Nine slots, one of them taken by an older image, leave room for eight of the fourteen; the other
// six are refused.
TEST_F(SystemDefaultsTest, AnExistingImageNameIsTakenOverAndAFullPoolIsPassedOver)
{
  // Replaces the pool of 32 slots that SetUp made.
  Image::initializeResourceType(9u, Resources::ResourceType::kImage);
  const Ref older = Image::createResource(Name("renderer_default"));
  RefList created;
  RefList statics;
  System::Defaults::describeDefaultImages(Foundation::String("textures/"), created, statics);

  // Eight slots were left: the rest is reported by the pool and left out of both lists.
  ASSERT_EQ(created.size(), 8u);
  // The six static images come first in the order, so they all fit into the eight free slots and
  // the static list is complete.
  EXPECT_EQ(statics.size(), System::kStaticDefaultImageCount);
  // One report for the pool, however many of the images it refused.
  EXPECT_EQ(m_Log.count("'Image' resource pool exhausted"), 1u);
  // A refused image yields an invalid ref. No column may be accessed through it, which would be
  // logged with this message.
  EXPECT_EQ(m_Log.count("Invalid ref used for lookup"), 0u);
  // The older image is not reused: a new one gets its own slot and the name now leads to it, with
  // a single report of the clash.
  EXPECT_NE(created[0], older);
  EXPECT_EQ(Image::findByName(Name("renderer_default")), created[0]);
  EXPECT_EQ(m_Log.count("Resource named 'renderer_default' of type 'Image' already existing"), 1u);
  // Index 7 is the last image that fitted, renderer_area, so the description is filled in right up
  // to the point where the pool ran full.
  EXPECT_STREQ(SOA_RES(Image, descDirectory, created[7]).c_str(), "textures/");
}

// ---- Buffer and vertex layouts --------------------------------------------------------------
TEST_F(SystemDefaultsTest, DefaultBufferIsAnEmptyStorageBufferOfOneKilobyte)
{
  const Ref buffer = System::Defaults::describeDefaultBuffer();
  ASSERT_TRUE(buffer.isValid());
  EXPECT_EQ(Buffer::findByName(Name("renderer_default")), buffer);
  EXPECT_EQ(SOA_RES(Buffer, descBufferType, buffer), Resources::BufferType::kStorage);
  EXPECT_EQ(SOA_RES(Buffer, descSizeInBytes, buffer), 1024u);
  EXPECT_EQ(SOA_RES(Buffer, descMemoryPoolType, buffer), uint8_t(Memory::GpuMemoryUsage::kBuffers));
  EXPECT_EQ(SOA_RES(Buffer, descMemoryPoolTag, buffer), uint8_t(Memory::GpuMemoryLifetime::kStatic));
  EXPECT_EQ(SOA_RES(Buffer, descFlags, buffer), 0u);
  // No initial data: the buffer has a size but nothing to upload.
  EXPECT_EQ(SOA_RES(Buffer, descData, buffer), nullptr);
  EXPECT_FALSE(Buffer::areInternalResourcesCreated(buffer));

  // Neither type falls back to a default resource.
  m_Log.clear();
  // The default name of both types is 0, so the miss gives an invalid ref and logs nothing, not
  // even at debug level.
  EXPECT_FALSE(Buffer::findByName(Name("no_such_buffer")).isValid());
  EXPECT_FALSE(VertexLayout::findByName(Name("no_such_layout")).isValid());
  EXPECT_TRUE(m_Log.lines().empty());
}

struct ExpectedAttribute
{
  const char* semantic;
  uint8_t location;
  // Number of the binding the attribute is read from, which is also an index into the strides of
  // its layout.
  uint8_t binding;
  // The numeric value of the format, so the table also pins the numbering of the enumeration.
  uint8_t format;
  // In bytes from the start of one element of the binding.
  uint32_t offset;
};
struct ExpectedLayout
{
  const char* name;
  // One entry per binding, where the position is the binding number.
  std::vector<uint32_t> strides;
  std::vector<ExpectedAttribute> attributes;
};

TEST_F(SystemDefaultsTest, VertexLayoutsDescribeTheirBindingsAndAttributesAlsoInReusedSlots)
{
  // Every slot held a layout before, whose lists must not survive.
  for (uint32_t i = 0u; i < VertexLayout::getPoolSize(); ++i)
  {
    // Fills the pool completely, so whichever slot a layout gets later has held a binding and an
    // attribute before.
    const Ref stale = VertexLayout::createResource(Name("stale"));
    Resources::VertexLayoutVulkan::appendBinding(stale, {99u, 9u});
    Resources::VertexLayoutVulkan::appendAttribute(stale, Format::kR32SFloat, 9u, 9u, 9u, "STALE");
  }
  // Walks a copy of the active refs, because destroying a resource changes the list itself.
  for (const Ref stale : RefList(VertexLayout::ms_ActiveRefs))
    VertexLayout::destroyResource(stale);

  // Strides follow from the offsets: ImGui has 8 bytes of position, 8 of texture coordinate from
  // offset 8 and 4 of color from 16, which makes 20. The attributes stand in the order they are
  // appended, not by location, as TEXCOORD with location 1 comes first in ApexCloth. The last Mesh
  // binding has a stride but no attribute.
  const ExpectedLayout expected[] = {
      {"Line", {16}, {{"POSITION", 0, 0, 6, 0}, {"COLOR", 1, 0, 21, 12}}},
      {"Mesh",
       {8, 4, 8, 8, 4, 8, 4, 8},
       {{"POSITION", 0, 0, 11, 0},
        {"TEXCOORD", 1, 1, 16, 0},
        {"NORMAL", 2, 2, 12, 0},
        {"TANGENT", 3, 3, 12, 0},
        {"BLENDINDICES", 4, 4, 4, 0},
        {"BLENDWEIGHTS", 5, 5, 11, 0},
        {"COLOR", 6, 6, 20, 0}}},
      {"PositionOnly", {8}, {{"POSITION", 0, 0, 11, 0}}},
      {"ImGui", {20}, {{"POSITION", 0, 0, 8, 0}, {"TEXCOORD", 1, 0, 8, 8}, {"COLOR", 2, 0, 20, 16}}},
      {"ApexCloth",
       {8, 40, 4},
       {{"TEXCOORD", 1, 0, 8, 0},
        {"POSITION", 0, 1, 6, 0},
        {"NORMAL", 2, 1, 6, 12},
        {"TANGENT", 3, 1, 7, 24},
        {"BLENDINDICES", 4, 1, 14, 0},
        {"BLENDWEIGHTS", 5, 1, 7, 0},
        {"COLOR", 6, 2, 20, 0}}},
      {"ApexDestructible",
       {44, 24, 4},
       {{"POSITION", 0, 0, 6, 0},
        {"NORMAL", 2, 0, 6, 12},
        {"TANGENT", 3, 0, 6, 24},
        {"TEXCOORD", 1, 0, 8, 36},
        {"BLENDINDICES", 4, 1, 14, 0},
        {"BLENDWEIGHTS", 5, 1, 7, 8},
        {"COLOR", 6, 2, 20, 0}}},
  };

  RefList created;
  RefList statics;
  System::Defaults::describeDefaultVertexLayouts(created, statics);
  ASSERT_EQ(created.size(), std::size(expected));
  // Every layout is static, unlike the images, of which just the first six are.
  EXPECT_EQ(statics, created);
  for (size_t i = 0u; i < created.size(); ++i)
  {
    const ExpectedLayout& layout = expected[i];
    SCOPED_TRACE(layout.name);
    EXPECT_EQ(VertexLayout::findByName(Name(layout.name)), created[i]);
    const auto bindings = Resources::VertexLayoutVulkan::getBindings(created[i]);
    // A binding left over from the stale layouts would show here first: Line would have two
    // instead of one.
    ASSERT_EQ(bindings.size(), layout.strides.size());
    for (size_t b = 0u; b < bindings.size(); ++b)
    {
      // Bindings are numbered from 0 without gaps, in the order of the strides.
      EXPECT_EQ(bindings[b].binding, b);
      EXPECT_EQ(bindings[b].stride, layout.strides[b]) << "binding " << b;
    }
    const auto attributes = Resources::VertexLayoutVulkan::getAttributes(created[i]);
    ASSERT_EQ(attributes.size(), layout.attributes.size());
    for (size_t a = 0u; a < attributes.size(); ++a)
    {
      const ExpectedAttribute& want = layout.attributes[a];
      SCOPED_TRACE(want.semantic);
      EXPECT_EQ(attributes[a].semantic, hashOf(want.semantic));
      EXPECT_EQ(attributes[a].location, want.location);
      EXPECT_EQ(attributes[a].binding, want.binding);
      EXPECT_EQ(uint8_t(attributes[a].format), want.format);
      EXPECT_EQ(attributes[a].offset, want.offset);
    }
  }
}

// ---- Materials ------------------------------------------------------------------------------
struct ExpectedMaterial
{
  const char* name;
  // In the order the description lists them; the comparison is sensitive to it.
  std::vector<const char*> passes;
  // A null pointer means that the material must have no feature at all.
  const char* feature;
  // True when the three texture slots are bound to the default image, false when the material must
  // bind no image.
  bool bindsDefaultTextures;
};
// The first two materials share the same fifteen passes and differ in the feature alone. The debug
// materials have a single pass each and bind nothing.
const ExpectedMaterial kExpectedMaterials[] = {
    {"renderer_default", {"Mesh", "MeshStatic", "MeshShadow", "MeshShadowStatic", "MeshPicking", "MeshPickingStatic", "DebugMeshVertexColor",
      "ZPrepassPolygon", "ZPrepassPolygonStatic", "PolygonComplexity", "PolygonComplexityStatic", "DebugShadowCaster",
      "DebugShadowCasterStatic", "ParticleMesh", "ParticleMeshShadow"}, nullptr, true},
    {"renderer_default_no_normal_mapping",
     {"Mesh", "MeshStatic", "MeshShadow", "MeshShadowStatic", "MeshPicking", "MeshPickingStatic", "DebugMeshVertexColor",
      "ZPrepassPolygon", "ZPrepassPolygonStatic", "PolygonComplexity", "PolygonComplexityStatic", "DebugShadowCaster",
      "DebugShadowCasterStatic", "ParticleMesh", "ParticleMeshShadow"},
     "FEAT_NO_NORMAL_MAPPING",
     true},
    {"renderer_debug_probe_irrad", {"DebugProbeIrrad"}, nullptr, false},
    {"renderer_debug_probe_specular", {"DebugProbeSpecular"}, nullptr, false},
    {"renderer_debug_geometry", {"DebugMesh"}, nullptr, false},
    {"renderer_debug_geometry_no_depth", {"DebugMeshNoDepth"}, nullptr, false},
    {"renderer_debug_geometry_wired", {"DebugMeshWireframe"}, nullptr, false},
};

TEST_F(SystemDefaultsTest, MaterialsDescribeTheirPassesFeaturesBindingsAndConstants)
{
  RefList created;
  RefList statics;
  System::Defaults::describeDefaultMaterials(created, statics);
  ASSERT_EQ(created.size(), std::size(kExpectedMaterials));
  EXPECT_EQ(statics, created);

  for (size_t i = 0u; i < created.size(); ++i)
  {
    const ExpectedMaterial& expected = kExpectedMaterials[i];
    SCOPED_TRACE(expected.name);
    const Ref ref = created[i];
    EXPECT_EQ(Material::findByName(Name(expected.name)), ref);

    std::vector<uint32_t> passes;
    for (const char* pass : expected.passes)
      passes.push_back(hashOf(pass));
    // The engine's own container is copied into a standard vector, so that one comparison covers
    // length, order and values.
    const auto& actualPasses = SOA_RES(Material, descMaterialPassNames, ref);
    EXPECT_EQ(std::vector<uint32_t>(actualPasses.begin(), actualPasses.end()), passes);

    const auto& features = SOA_RES(Material, descFeatureNames, ref);
    ASSERT_EQ(features.size(), expected.feature != nullptr ? 1u : 0u);
    if (expected.feature != nullptr)
    {
      EXPECT_STREQ(features[0].c_str(), expected.feature);
    }

    const auto& images = SOA_RES(Material, descImageNames, ref);
    if (expected.bindsDefaultTextures)
    {
      ASSERT_EQ(images.size(), 3u);
      for (const char* slot : {"AlbedoTexture", "NormalTexture", "ParameterTexture"})
      {
        // The key is required before at() reads it, since at() throws on a missing key.
        ASSERT_EQ(images.count(hashOf(slot)), 1u) << slot;
        EXPECT_EQ(images.at(hashOf(slot)), hashOf("renderer_default")) << slot;
      }
    }
    else
    {
      EXPECT_TRUE(images.empty());
    }

    for (uint32_t c = 0u; c < Resources::MaterialData::kUniformConstantCount; ++c)
    {
      // Constants 1 to 8 are one in all four components; constant 0 and those from 9 upwards are
      // zero.
      const float value = (c >= 1u && c <= 8u) ? 1.0f : 0.0f;
      EXPECT_EQ(SOA_RES(Material, descUniformConstants[c], ref), glm::vec4(value)) << "constant " << c;
    }
    EXPECT_FALSE(Material::isSkinned(ref));
  }
}

// Runs the phase on the real static list, including the creation step. That step needs no device
// here, as no pass is configured and the material blocks lie in ordinary memory.
TEST_F(SystemDefaultsTest, MaterialPhaseCreatesAllSevenWithoutConfiguredPassesAndTakesOverNames)
{
  std::vector<uint8_t> slotMemory(UniformManager::kPerMaterialBufferSize, 0u);
  UniformManager::fillMaterialBlocks(slotMemory.data());
  // Holds the name first, so the phase has to take it over with a material of its own.
  const Ref older = Material::create("renderer_default");
  // Something listed before the phase stays in front of its entries.
  const Ref before = Image::createResource(Name("listed_before"));
  System::ms_StaticResources.push_back(before);

  // No material pass configuration is loaded: no pass gets an instance, nothing fails.
  System::createDefaultMaterials();

  // One entry from before plus the seven materials, hence the 1u + i in the loop.
  ASSERT_EQ(System::ms_StaticResources.size(), 1u + System::kDefaultMaterialCount);
  EXPECT_EQ(System::ms_StaticResources[0], before);
  for (size_t i = 0u; i < System::kDefaultMaterialCount; ++i)
  {
    const ExpectedMaterial& expected = kExpectedMaterials[i];
    SCOPED_TRACE(expected.name);
    const Ref ref = System::ms_StaticResources[1u + i];
    EXPECT_EQ(Material::findByName(Name(expected.name)), ref);
    EXPECT_TRUE(Material::areInternalResourcesCreated(ref));
    const auto& instances = SOA_RES(Material, materialPassInstanceIndices, ref);
    // There is one index per described pass even without an instance: fifteen for the default
    // material, every one the invalid value.
    ASSERT_EQ(instances.size(), expected.passes.size());
    for (const uint32_t instance : instances)
      EXPECT_EQ(instance, Resources::MaterialPass::kInvalidMaterialPassInstanceIndex);
  }
  const Ref fresh = System::ms_StaticResources[1];
  EXPECT_NE(fresh, older);
  EXPECT_EQ(m_Log.count("Resource named 'renderer_default' of type 'Material' already existing"), 1u);
  // The fallback goes through the name, so it leads to the new material and no longer to the older
  // one.
  EXPECT_EQ(Material::findByName(Name("no_such_material")), fresh);
  EXPECT_EQ(m_Log.count("Resource 'no_such_material' of type 'Material' not found - falling back to default resource "
                        "'renderer_default'..."),
            1u);
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);

  // Skips the first entry, which is an image and must not reach the Material functions.
  RefList created(System::ms_StaticResources.begin() + 1, System::ms_StaticResources.end());
  // The materials give up their internal resources while slotMemory is still in use; after that
  // the blocks are detached, before the local vector goes out of scope.
  Material::destroyInternalResources(created);
  UniformManager::fillMaterialBlocks(nullptr);
}
} // namespace
