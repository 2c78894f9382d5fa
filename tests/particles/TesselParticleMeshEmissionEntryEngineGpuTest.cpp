// Mesh emission entries on lavapipe: an entry made from a model's six streams creates storage
// buffers whose read-back contents equal the streams; empty streams share the zero buffer, and
// releasing the entry leaves only the shared buffer behind.
#include "TesselCoreModel.h"
#include "TesselCoreParticleEngineCalls.h"
#include "TesselParticleSystemMeshEmissionEntry.h"
#include "TesselRendererBufferPoolManager.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesMaterial.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererVulkanState.h"
#include "renderer/support/TesselRendererGpuReadback.h"
#include "renderer/support/TesselRendererLogCapture.h"
#include "renderer/support/TesselRendererTestVulkan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace PS = Tessel::ParticleSystem;
namespace Resources = Tessel::Renderer::Resources;
namespace Testing = Tessel::Renderer::Testing;
using Resources::Buffer;
using Resources::Ref;
using Resources::RefList;
using Tessel::Foundation::Name32;
using Tessel::Renderer::BufferPoolManager;
using Tessel::Renderer::Foundation::Name;

namespace
{
// Sets up the resource pools, the instance pools and the shared zero buffer that mesh emission
// entries draw on, and takes them down again in an order that lets the validation check see the
// releases.
class MeshEmissionEntryGpuTest : public Testing::VulkanGpuTest
{
protected:
  void SetUp() override
  {
    // Skipping leaves SetUp here, but gtest still calls TearDown, which therefore has to cope with
    // a missing context.
    if (!beginGpuTest())
      GTEST_SKIP() << ms_SkipReason;
    Tessel::Renderer::Foundation::NameTable::init();
    Buffer::initializeResourceType(32u, Resources::ResourceType::kBuffer);
    Resources::Mesh::initializeResourceType(4u, Resources::ResourceType::kMesh);
    Resources::Material::initializeResourceType(4u, Resources::ResourceType::kMaterial);
    Resources::Image::initializeResourceType(4u, Resources::ResourceType::kImage);
    // The engine's models hand their streams over while the instance pools run.
    Tessel::Core::ParticleEngineCalls::install();
    PS::initInstances();
    const std::vector<uint8_t> zeros(1024u, 0u);
    const Ref zero = Buffer::createResource(Name("DefaultStorageDataBufferZero"));
    SOA_RES(Buffer, descBufferType, zero) = Resources::BufferType::kStorage;
    SOA_RES(Buffer, descSizeInBytes, zero) = uint32_t(zeros.size());
    // Points into a local vector. The upload happens in createInternalResources, and the pointer
    // is cleared afterwards because the vector ends with this function.
    SOA_RES(Buffer, descData, zero) = zeros.data();
    RefList single{zero};
    Buffer::createInternalResources(single);
    SOA_RES(Buffer, descData, zero) = nullptr;
    SOA_RES(Buffer, flags, zero) |= uint8_t(1u << 1);
    // Entries with an empty stream take this Ref, so it has to be in place before the first entry
    // creates its resources.
    BufferPoolManager::ms_DefaultStorageDataBufferZero = zero;
    // Drops what the setup logged, so the tests count messages from their own work.
    m_Log.clear();
  }
  void TearDown() override
  {
    // Nothing was set up in a skipped run, so there is nothing to release.
    if (ms_Context == nullptr)
      return;
    // The instance pools go first, while the zero buffer they may refer to still exists.
    PS::shutdownInstances();
    RefList defaults{BufferPoolManager::ms_DefaultStorageDataBufferZero};
    Buffer::destroyInternalResources(defaults);
    Buffer::destroyResource(defaults[0]);
    BufferPoolManager::ms_DefaultStorageDataBufferZero = Ref();
    // Destroyed buffers are queued and released some frames later. Running the queue before
    // expectNoValidationErrors lets errors raised by those releases count too.
    for (uint32_t frame = 0u; frame < 3u; ++frame)
      Tessel::Renderer::Vulkan::processDeferredDeletions();
    Tessel::Core::ParticleEngineCalls::uninstall();
    expectNoValidationErrors();
  }
  // Reads the full described size, so a buffer larger than its stream fails the comparison even
  // when its first bytes match.
  std::vector<uint8_t> readBack(Ref p_Buffer)
  {
    return Testing::readBackBuffer(*ms_Context, SOA_RES(Buffer, vkBuffer, p_Buffer), 0u,
                                   SOA_RES(Buffer, descSizeInBytes, p_Buffer));
  }
  // Takes the array by reference so that sizeof covers the whole of it: nine 32-bit indices give
  // 36 bytes. A pointer would not match the parameter.
  template <typename T, size_t Count>
  static std::vector<uint8_t> bytesOf(const T (&p_Values)[Count])
  {
    const auto* first = reinterpret_cast<const uint8_t*>(p_Values);
    return std::vector<uint8_t>(first, first + sizeof(p_Values));
  }

  Testing::LogCapture m_Log;
};
} // namespace

// Gives a model all six streams for four vertices and follows them into six buffers, then checks
// that releasing the entry removes those and spares the shared one.
TEST_F(MeshEmissionEntryGpuTest, BuffersHoldTheModelsStreams)
{
  Tessel::Core::ModelManager models;
  Tessel::Core::Model* model = models.create(Name32("emission_statue"));
  const uint32_t indices[9] = {0u, 1u, 2u, 0u, 2u, 3u, 1u, 2u, 3u};
  const float positions[12] = {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f};
  const float uv0[8] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};
  const float normals[12] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f};
  const uint8_t blendIndices[16] = {0u, 1u, 0u, 0u, 1u, 0u, 0u, 0u, 2u, 1u, 0u, 0u, 3u, 0u, 0u, 0u};
  const float blendWeights[16] = {0.5f, 0.5f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f,
                                  0.25f, 0.75f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f};
  using M = Tessel::Core::Model;
  // The last argument is the size of one element in bytes: 36 / 4 gives 9 indices, and 48 / 12 in
  // the next call gives 4 positions.
  model->setMeshStream(M::kIndices, indices, sizeof(indices), 4u);
  model->setMeshStream(M::kPositions, positions, sizeof(positions), 12u);
  model->setMeshStream(M::kUV0, uv0, sizeof(uv0), 8u);
  model->setMeshStream(M::kNormals, normals, sizeof(normals), 12u);
  model->setMeshStream(M::kBlendIndices, blendIndices, sizeof(blendIndices), 4u);
  model->setMeshStream(M::kBlendWeights, blendWeights, sizeof(blendWeights), 16u);
  const Ref mesh = Resources::Mesh::createResource(Name("emission_statue"));
  // The mesh resource carries the model's name and lists a material that is created next; both are
  // in place before the entry is made.
  SOA_RES(Resources::Mesh, descMaterialNamesPerSubMesh, mesh).push_back(Name("emission_stone").m_Hash);
  Resources::Material::createResource(Name("emission_stone"));

  PS::Internal::createMeshEmissionEntry(Name32("emission_statue"), model, true);
  ASSERT_EQ(PS::ms_MeshEmissionEntries.size(), 1u);
  const Ref entry = PS::ms_MeshEmissionEntries[0];
  // Resource creation takes a list, even for one entry.
  RefList entries{entry};
  PS::MeshEmissionEntry::createInternalResources(entries);
  ASSERT_TRUE(PS::MeshEmissionEntry::areInternalResourcesCreated(entry));
  auto& data = PS::MeshEmissionEntry::ms_Data;
  EXPECT_EQ(data.indexCount[entry.d.id], 9u);
  EXPECT_EQ(readBack(data.indexBufferRef[entry.d.id]), bytesOf(indices));
  EXPECT_EQ(readBack(data.positionBufferRef[entry.d.id]), bytesOf(positions));
  EXPECT_EQ(readBack(data.uv0BufferRef[entry.d.id]), bytesOf(uv0));
  EXPECT_EQ(readBack(data.normalBufferRef[entry.d.id]), bytesOf(normals));
  EXPECT_EQ(readBack(data.blendIndicesBufferRef[entry.d.id]), bytesOf(blendIndices));
  EXPECT_EQ(readBack(data.blendWeightsBufferRef[entry.d.id]), bytesOf(blendWeights));
  const Ref positionBuffer = data.positionBufferRef[entry.d.id];
  EXPECT_EQ(SOA_RES(Buffer, descBufferType, positionBuffer), Resources::BufferType::kStorage);
  EXPECT_EQ(SOA_RES(Buffer, name, positionBuffer), Name("emission_statue_MeshEmissionPosition").m_Hash);
  // Six stream buffers and the zero buffer make seven, so no stream shares a buffer or gets a
  // second one.
  EXPECT_EQ(Buffer::ms_ActiveRefs.size(), 7u);

  PS::Internal::destroyAllMeshEmissionEntries();
  EXPECT_EQ(Buffer::ms_ActiveRefs.size(), 1u) << "an entry buffer was left behind";
  // The zero buffer must keep its internal resources as well as its slot, since other entries
  // could still refer to it.
  EXPECT_TRUE(Buffer::areInternalResourcesCreated(BufferPoolManager::ms_DefaultStorageDataBufferZero));
  EXPECT_EQ(m_Log.count("Trying to free *static* buffer resource"), 0u);
}

// Sets just indices and positions, so the remaining streams are empty and must not get buffers of
// their own.
TEST_F(MeshEmissionEntryGpuTest, EmptyBlendStreamsShareTheZeroBuffer)
{
  Tessel::Core::ModelManager models;
  Tessel::Core::Model* model = models.create(Name32("emission_rock"));
  const uint16_t indices[6] = {0u, 1u, 2u, 2u, 1u, 0u};
  const float positions[9] = {0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
  // Two bytes per index: 12 / 2 gives the count of 6. The read-back below compares 12 bytes, so
  // the indices must stay 16 bits wide in the buffer.
  model->setMeshStream(Tessel::Core::Model::kIndices, indices, sizeof(indices), 2u);
  model->setMeshStream(Tessel::Core::Model::kPositions, positions, sizeof(positions), 12u);
  const Ref mesh = Resources::Mesh::createResource(Name("emission_rock"));
  SOA_RES(Resources::Mesh, descMaterialNamesPerSubMesh, mesh).push_back(Name("emission_moss").m_Hash);
  Resources::Material::createResource(Name("emission_moss"));
  PS::Internal::createMeshEmissionEntry(Name32("emission_rock"), model, true);
  ASSERT_EQ(PS::ms_MeshEmissionEntries.size(), 1u);
  const Ref entry = PS::ms_MeshEmissionEntries[0];
  RefList entries{entry};
  PS::MeshEmissionEntry::createInternalResources(entries);
  auto& data = PS::MeshEmissionEntry::ms_Data;
  EXPECT_EQ(data.indexCount[entry.d.id], 6u);
  EXPECT_EQ(data.blendIndicesBufferRef[entry.d.id], BufferPoolManager::ms_DefaultStorageDataBufferZero);
  EXPECT_EQ(data.blendWeightsBufferRef[entry.d.id], BufferPoolManager::ms_DefaultStorageDataBufferZero);
  EXPECT_EQ(data.uv0BufferRef[entry.d.id], BufferPoolManager::ms_DefaultStorageDataBufferZero);
  // Index, position and zero buffer. The normals were not set either, and the count shows that no
  // buffer was made for them.
  EXPECT_EQ(Buffer::ms_ActiveRefs.size(), 3u);
  EXPECT_EQ(readBack(data.indexBufferRef[entry.d.id]), bytesOf(indices));
  PS::Internal::destroyAllMeshEmissionEntries();
  // Three entry members refer to the same zero buffer here, and releasing the entry must not
  // destroy it through one of them.
  EXPECT_EQ(Buffer::ms_ActiveRefs.size(), 1u);
}
