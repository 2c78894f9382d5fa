/*
 * Tests the material resource type and the skinning slots of the buffer pool manager, with the
 * material slots placed in ordinary host memory. Material keeps its data in static arrays that
 * SOA_RES indexes through a Ref, so a test fills the desc fields of a created material, calls
 * createInternalResources, and reads back the derived fields and slot bytes. That state outlives a
 * test, which is why the fixture sets up the pool, the default name and the slots again each time.
 * The skinning test has no fixture and initialises and resets its own state.
 */
#include "TesselRendererBufferPoolManager.h"
#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesMaterial.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererUniformManager.h"
#include "TesselRendererSettings.h"
#include "support/TesselRendererHeadlessImGui.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererTemporaryDirectory.h"

#include <imgui.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace Tessel::Renderer;
using Resources::Material;
using Resources::MaterialData;
using Resources::Ref;
using Resources::RefList;
using Testing::LogCapture;

namespace
{
class MaterialTest : public ::testing::Test
{
protected:
  // Material and UniformManager state is static and carries over from the previous test, so what
  // the tests rely on is set again here. The frame allocator is the exception: it is created just
  // once, when it is still null.
  void SetUp() override
  {
    Foundation::NameTable::init();
    if (Memory::Internal::g_FrameAllocatorMemory == nullptr)
      Memory::initFrameAllocator();
    Material::destroyMaterialPasses();
    Material::initializeResourceType(kPoolSize, Resources::ResourceType::kMaterial);
    Material::ms_DefaultResourceName = Foundation::Name("renderer_default").m_Hash;
    Material::ms_PendingMaterialDataUploads.clear();
    // The vector gets its final size before data() is taken, because a later resize could move the
    // bytes that UniformManager writes to.
    m_SlotMemory.assign(UniformManager::kPerMaterialBufferSize, 0u);
    UniformManager::fillMaterialBlocks(m_SlotMemory.data());
    m_Log.clear();
  }
  // m_SlotMemory dies with the fixture, so the manager's pointer to it is replaced by null first.
  void TearDown() override { UniformManager::fillMaterialBlocks(nullptr); }

  static constexpr uint32_t kPoolSize = 8u;
  LogCapture m_Log;
  std::vector<uint8_t> m_SlotMemory;
};

// A new material must not inherit anything from the one that had its slot before. The first
// material gets values that differ from the defaults, is destroyed, and its slot is taken again,
// so a field that create() left alone would show.
TEST_F(MaterialTest, CreateWritesDefaultsAlsoIntoReusedSlot)
{
  const Ref first = Material::create("Rock");
  ASSERT_TRUE(first.isValid());
  for (uint32_t i = 0u; i < MaterialData::kUniformConstantCount; ++i)
    SOA_RES(Material, descUniformConstants[i], first) = glm::vec4(7.0f);
  SOA_RES(Material, descSkinned, first) = 1u;
  SOA_RES(Material, descMaterialPassNames, first).push_back(Foundation::Name("Mesh").m_Hash);
  SOA_RES(Material, descFeatureNames, first).emplace_back("FEAT_X");
  SOA_RES(Material, descImageNames, first)[1u] = 2u;
  Material::destroyResource(first);

  const Ref reused = Material::create("Sand");
  // The same index comes back with another generation, which is what tells the stale ref from the
  // live one. Without the same index the checks below would prove nothing, hence the ASSERT.
  ASSERT_EQ(reused.d.id, first.d.id);
  EXPECT_NE(reused.d.generationId, first.d.generationId);
  for (uint32_t i = 0u; i < MaterialData::kUniformConstantCount; ++i)
  {
    SCOPED_TRACE(i);
    // Constants 1 to 8 start as all ones and the others as all zeros, so i = 0 expects (0, 0, 0,
    // 0) and i = 1 expects (1, 1, 1, 1).
    const float expected = (i >= 1u && i <= 8u) ? 1.0f : 0.0f;
    EXPECT_EQ(SOA_RES(Material, descUniformConstants[i], reused), glm::vec4(expected));
  }
  EXPECT_EQ(SOA_RES(Material, descSkinned, reused), 0u);
  EXPECT_TRUE(SOA_RES(Material, descMaterialPassNames, reused).empty());
  EXPECT_TRUE(SOA_RES(Material, descFeatureNames, reused).empty());
  EXPECT_TRUE(SOA_RES(Material, descImageNames, reused).empty());
  EXPECT_FALSE(Material::isSkinned(reused));
}

TEST_F(MaterialTest, FindByNameTakesNewestAndFallsBackToDefault)
{
  // The fallback message is logged at debug level, so the threshold is lowered here and put back
  // at the end. The test uses only EXPECT checks, which do not return early, so the restoring line
  // is reached.
  const uint8_t savedLevel = Logging::getMinimumLevel();
  Logging::setMinimumLevel(Logging::kDebug);
  const Ref fallback = Material::create("renderer_default");
  const Ref older = Material::create("Metal");
  const Ref newer = Material::create("Metal");
  // A duplicate name is reported but not refused: both materials exist, and a lookup gives the
  // later one.
  EXPECT_EQ(m_Log.count("Resource named 'Metal' of type 'Material' already existing."), 1u);
  EXPECT_EQ(Material::findByName(Foundation::Name("Metal")), newer);
  EXPECT_NE(older, newer);

  EXPECT_EQ(Material::findByName(Foundation::Name("Missing")), fallback);
  EXPECT_EQ(m_Log.count("Resource 'Missing' of type 'Material' not found - falling back to default resource "
                        "'renderer_default'...",
                        Logging::kDebug),
            1u);
  EXPECT_EQ(Material::findByName(Foundation::Name(0x12345u)), fallback);
  EXPECT_EQ(m_Log.count("Resource '<unknown_name>' of type 'Material' not found"), 1u);
  Logging::setMinimumLevel(savedLevel);
}

TEST_F(MaterialTest, ExhaustedPoolYieldsInvalidRef)
{
  for (uint32_t i = 0u; i < kPoolSize; ++i)
    ASSERT_TRUE(Material::create("Filler").isValid());
  const Ref extra = Material::create("OneTooMany");
  EXPECT_FALSE(extra.isValid());
  EXPECT_EQ(Material::ms_ActiveRefs.size(), kPoolSize);
  EXPECT_EQ(m_Log.count("'Material' resource pool exhausted (available Refs in total: 8)!", Logging::kError), 1u);
}

// The feature-set hash ignores the order of the features but not their repetition.
TEST_F(MaterialTest, FeatureSetHash)
{
  using Features = Foundation::Vector<Foundation::String>;
  // "A" hashes to 65: the bytes 65, 0, 0, 0 folded into 5381 by h * 33 + b.
  EXPECT_EQ(Material::computeFeatureSetHash(Features{}), 5381u);
  // Step by step: 5381 * 33 + 65 = 177638, then each of the three zero bytes multiplies by 33,
  // giving 5862054, 193447782 and 6383776806, which wraps at 32 bits to 2088809510.
  EXPECT_EQ(Material::computeFeatureSetHash(Features{"A"}), 2088809510u);
  EXPECT_EQ(Material::computeFeatureSetHash(Features{"FEAT_X", "FEAT_Y"}),
            Material::computeFeatureSetHash(Features{"FEAT_Y", "FEAT_X"}));
  // Collapsing duplicates before hashing would make these two equal.
  EXPECT_NE(Material::computeFeatureSetHash(Features{"FEAT_X", "FEAT_X"}),
            Material::computeFeatureSetHash(Features{"FEAT_X"}));
  EXPECT_NE(Material::computeMaterialPassInstanceKey(5381u, 0u), Material::computeMaterialPassInstanceKey(5381u, 1u));
}

// Without base passes nothing is built on the GPU: the material takes a slot, resolves every
// pass to "not available", and gets its constants written into the slot.
TEST_F(MaterialTest, InternalResourcesWithoutBasePasses)
{
  const Ref material = Material::create("Plain");
  SOA_RES(Material, descMaterialPassNames, material) = {Foundation::Name("Mesh").m_Hash,
                                                         Foundation::Name("MeshShadow").m_Hash};
  SOA_RES(Material, descUniformConstants[3], material) = glm::vec4(0.25f, 0.5f, 0.75f, 1.0f);
  const Ref other = Material::create("NoPasses");
  // Slots are given out in the order of this list, not of creation: 'other' was created second but
  // stands first, so it gets offset 0 and 'material' gets 256, one slot further.
  RefList refs = {other, material};
  EXPECT_EQ(Material::getMaterialDataOffset(material), -1);
  Material::createInternalResources(refs);

  EXPECT_TRUE(Material::areInternalResourcesCreated(material));
  EXPECT_EQ(Material::getMaterialDataOffset(other), 0);
  EXPECT_EQ(Material::getMaterialDataOffset(material), 256);
  EXPECT_EQ(SOA_RES(Material, featureSetHash, material), 5381u);
  // There is one entry per requested pass name, and 0xFFFFFFFF marks a pass that is not available.
  // A material that asks for no passes gets an empty list.
  EXPECT_EQ(SOA_RES(Material, materialPassInstanceIndices, material),
            (Foundation::Vector<uint32_t>{0xFFFFFFFFu, 0xFFFFFFFFu}));
  EXPECT_TRUE(SOA_RES(Material, materialPassInstanceIndices, other).empty());
  EXPECT_TRUE(Material::ms_MaterialPassInstances.empty());
  float slot[4];
  // The slot starts at byte 256 and each constant is a 16-byte vec4, so constant 3 begins at 256 +
  // 3 * 16 = 304.
  memcpy(slot, m_SlotMemory.data() + 256u + 3u * 16u, sizeof(slot));
  EXPECT_EQ(glm::vec4(slot[0], slot[1], slot[2], slot[3]), glm::vec4(0.25f, 0.5f, 0.75f, 1.0f));
  // Without the material data buffer there is nothing to copy to.
  EXPECT_TRUE(Material::ms_PendingMaterialDataUploads.empty());

  Material::destroyInternalResources(refs);
  EXPECT_FALSE(Material::areInternalResourcesCreated(material));
  EXPECT_TRUE(SOA_RES(Material, materialPassInstanceIndices, material).empty());
  EXPECT_TRUE(SOA_RES(Material, featureNames, material).empty());
  EXPECT_EQ(SOA_RES(Material, featureSetHash, material), 0u);
  EXPECT_EQ(UniformManager::ms_PerMaterialMemoryBlocks.size(), UniformManager::kPerMaterialBlockCount);

  // Destroying twice reports and must not give the block back a second time.
  m_Log.clear();
  Material::destroyInternalResources(refs);
  EXPECT_EQ(m_Log.count("Internal resources not created"), 2u);
  EXPECT_EQ(UniformManager::ms_PerMaterialMemoryBlocks.size(), UniformManager::kPerMaterialBlockCount);
}

// Past the last per-material slot a material gets none (offset -1) instead of aliasing another's.
TEST_F(MaterialTest, MaterialsBeyondTheSlotCountGetNoSlot)
{
  // The pool from SetUp holds just 8 materials, so it is replaced by one with room for one
  // material more than there are slots.
  Material::initializeResourceType(UniformManager::kPerMaterialBlockCount + 1u, Resources::ResourceType::kMaterial);
  RefList refs;
  for (uint32_t i = 0u; i <= UniformManager::kPerMaterialBlockCount; ++i)
    refs.push_back(Material::create("Many"));
  Material::createInternalResources(refs);
  EXPECT_EQ(Material::getMaterialDataOffset(refs[UniformManager::kPerMaterialBlockCount - 1u]),
            int32_t((UniformManager::kPerMaterialBlockCount - 1u) * 256u));
  EXPECT_EQ(Material::getMaterialDataOffset(refs.back()), -1);
  m_Log.clear();
  Material::destroyInternalResources(refs);
  // The last material never got a block, so destroying it must not push one, or the free list
  // would grow past its full count.
  EXPECT_EQ(m_Log.count("Stack overflow"), 0u);
  EXPECT_EQ(UniformManager::ms_PerMaterialMemoryBlocks.size(), UniformManager::kPerMaterialBlockCount);
}

// The compile info lists every live material with its effective features and its passes, in
// the order of the live list, indented by four spaces.
TEST_F(MaterialTest, CompileInfoFile)
{
  Testing::TemporaryDirectory directory("material");
  // A std::string copy is needed because setWorkingDirectory below changes the text that c_str()
  // points to.
  const std::string savedWorkingDirectory = Settings::ms_WorkingDirectory.c_str();
  Settings::setWorkingDirectory((directory.path().string() + "/").c_str());
  const std::string path = directory.path("media/materials/compile_info.json");

  // Without the directory nothing is written, silently.
  Material::writeCompileInfo();
  EXPECT_FALSE(std::filesystem::exists(path));
  std::filesystem::create_directories(directory.path() / "media" / "materials");
  Material::writeCompileInfo();
  EXPECT_EQ(Testing::TemporaryDirectory::readBytes(path), std::vector<uint8_t>({'[', ']'}));

  const Ref lit = Material::create("Lit");
  SOA_RES(Material, descFeatureNames, lit) = {"FEAT_B", "FEAT_A"};
  // 0x2468 has no text in the name table, so the file shows '<unknown_name>' for it. The features
  // keep the order given above, B before A, although the feature set hash ignores order.
  SOA_RES(Material, descMaterialPassNames, lit) = {Foundation::Name("Mesh").m_Hash, 0x2468u};
  const Ref bare = Material::create("Bare");
  RefList refs = {lit, bare};
  Material::createInternalResources(refs);
  Material::writeCompileInfo();
  const std::vector<uint8_t> bytes = Testing::TemporaryDirectory::readBytes(path);
  const std::string expected = "[\n"
                               "    {\n"
                               "        \"name\": \"Lit\",\n"
                               "        \"featureNames\": [\n"
                               "            \"FEAT_B\",\n"
                               "            \"FEAT_A\"\n"
                               "        ],\n"
                               "        \"enabledMaterialPasses\": [\n"
                               "            \"Mesh\",\n"
                               "            \"<unknown_name>\"\n"
                               "        ]\n"
                               "    },\n"
                               "    {\n"
                               "        \"name\": \"Bare\",\n"
                               "        \"featureNames\": [],\n"
                               "        \"enabledMaterialPasses\": []\n"
                               "    }\n"
                               "]";
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
  Material::destroyInternalResources(refs);
  Settings::setWorkingDirectory(savedWorkingDirectory.c_str());
}

// Instances whose base pass list was replaced meanwhile must not be read out of range.
TEST_F(MaterialTest, ResourcesWindowDrawsEveryHeader)
{
  Testing::HeadlessImGui imgui;
  Material::create("Shown");
  Material::ms_BaseMaterialPasses.resize(1u);
  Material::ms_MaterialPassInstances.push_back({0u, Ref()});
  Material::ms_MaterialPassInstances.push_back({7u, Ref()});
  bool open = true;
  for (int frame = 0; frame < 2; ++frame)
  {
    ImGui::NewFrame();
    // The headers start closed; open them as a click would.
    ImGui::Begin("[TSL] Material Resources");
    // ImGui derives ids from the current window, so the open flags are set between Begin and End
    // of a window whose title must match the one drawn below. With another title the headers would
    // stay closed.
    for (const char* header : {"Materials", "Base Material Passes", "Material Pass Instances"})
      ImGui::GetStateStorage()->SetInt(ImGui::GetID(header), 1);
    ImGui::End();
    Material::drawResourcesWindow(&open);
    ImGui::Render();
  }
  EXPECT_TRUE(open);
  EXPECT_GT(ImGui::GetIO().MetricsRenderVertices, 0);
  Material::ms_MaterialPassInstances.clear();
  Material::ms_BaseMaterialPasses.clear();
}

// The skinning free list: lowest index first, a released index is handed out next, and the
// counters follow.
TEST(BufferPoolManagerSkinningTest, SlotFreeListAndCounters)
{
  LogCapture log;
  BufferPoolManager::initSkinningSlots(300u);
  auto counter = [](const char* p_Name) { return Statistics::ms_CustomCounters[Foundation::Name(p_Name).m_Hash].current; };
  BufferPoolManager::updateStatistics();
  EXPECT_EQ(counter("Skinning Buffers (Total)"), 300);
  EXPECT_EQ(counter("Skinning Buffers (Available)"), 300);
  EXPECT_EQ(counter("Skinning Buffers (In Use)"), 0);

  for (uint16_t expected : {0u, 1u, 2u})
    EXPECT_EQ(BufferPoolManager::allocateSkinningBufferIndex(), expected);
  BufferPoolManager::updateStatistics();
  EXPECT_EQ(counter("Skinning Buffers (Available)"), 297);
  EXPECT_EQ(counter("Skinning Buffers (In Use)"), 3);
  BufferPoolManager::releaseSkinningBufferIndex(1u);
  EXPECT_EQ(BufferPoolManager::allocateSkinningBufferIndex(), 1u);
  EXPECT_EQ(BufferPoolManager::allocateSkinningBufferIndex(), 3u);

  // An index that was never handed out is refused rather than handed out twice later.
  log.clear();
  // Valid indices run from 0 to 299, so 300 is the first one refused. Indices 0 to 3 are out at
  // this point, which leaves 300 - 4 = 296 in the list; an accepted release would make it 297.
  BufferPoolManager::releaseSkinningBufferIndex(300u);
  EXPECT_EQ(log.count("p_SkinningBufferIndex < ms_SkinningBufferCount"), 1u);
  EXPECT_EQ(BufferPoolManager::ms_GlobalSkinningBufferIndices.size(), 296u);

  // Initialising again replaces the earlier slots, so two allocations empty the list and the third
  // gets the invalid index.
  BufferPoolManager::initSkinningSlots(2u);
  BufferPoolManager::allocateSkinningBufferIndex();
  BufferPoolManager::allocateSkinningBufferIndex();
  log.clear();
  EXPECT_EQ(BufferPoolManager::allocateSkinningBufferIndex(), BufferPoolManager::kInvalidSkinningBufferIndex);
  EXPECT_EQ(log.count("No more skinning buffer indices available"), 1u);

  // Copies of frame 1 follow all copies of frame 0.
  BufferPoolManager::initSkinningSlots(100u);
  // The offset is (frame * slot count + index) * 12288, here (1 * 100 + 2) * 12288 = 1253376.
  EXPECT_EQ(BufferPoolManager::getSkinningBufferOffset(2u, 1u), 1253376u);
  EXPECT_EQ(BufferPoolManager::getSkinningBufferOffset(99u, 0u), 99u * 12288u);
  // Without a skinning buffer there is no memory to hand out.
  EXPECT_EQ(BufferPoolManager::getSkinningBufferMemory(2u, 0u), nullptr);
  // The slots are static and no fixture cleans up here, so the manager is reset by hand.
  BufferPoolManager::resetState();
}
} // namespace
