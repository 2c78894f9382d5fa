// Meshes on lavapipe: the buffers a procedural shape and an OBJ import create are read back and
// compared with the CPU-side encoding, then destroyed without leaving a buffer behind.
#include "TesselRendererBufferPoolManager.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererMeshProcedural.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererResourcesMeshEncoding.h"
#include "TesselRendererVulkanState.h"
#include "support/TesselRendererGpuReadback.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererTemporaryDirectory.h"
#include "support/TesselRendererTestVulkan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace Memory = Tessel::Renderer::Memory;
namespace MeshEncoding = Tessel::Renderer::MeshEncoding;
namespace ProceduralMeshes = Tessel::Renderer::ProceduralMeshes;
namespace Resources = Tessel::Renderer::Resources;
namespace Testing = Tessel::Renderer::Testing;
namespace Vulkan = Tessel::Renderer::Vulkan;
using Resources::Buffer;
namespace BufferType = Resources::BufferType;
using Resources::Mesh;
namespace MeshVertexSlot = Resources::MeshVertexSlot;
using Resources::Ref;
using Resources::RefList;
using Tessel::Renderer::BufferPoolManager;
using Tessel::Renderer::Foundation::Name;
using Tessel::Renderer::Foundation::NameTable;
using Tessel::Renderer::Testing::LogCapture;
using Tessel::Renderer::Testing::VulkanGpuTest;

namespace
{
// Small on purpose: a large mesh must not be served past their end.
constexpr uint32_t kDefaultBufferSize = 4096u;

// Both tests share static pools and the two static default handles, so SetUp rebuilds them. A test
// then starts with exactly two live buffers, which is the count destroyMeshes expects to find
// again at the end.
class MeshGpuTest : public VulkanGpuTest
{
protected:
  void SetUp() override
  {
    // GTEST_SKIP returns from SetUp here, before any pool exists. GoogleTest still runs TearDown
    // after a skip, which is why that method checks the context first.
    if (!beginGpuTest())
      GTEST_SKIP() << ms_SkipReason;
    NameTable::init();
    // The pools must be set up before the default buffers below, because those are allocated from
    // the Buffer pool.
    Buffer::initializeResourceType(64u, Resources::ResourceType::kBuffer);
    Mesh::initializeResourceType(8u, Resources::ResourceType::kMesh);
    BufferPoolManager::ms_DefaultDataBufferZero = makeDefaultBuffer("DefaultDataBufferZero", 0x00u);
    BufferPoolManager::ms_DefaultDataBufferUIntMax = makeDefaultBuffer("DefaultDataBufferUIntMax", 0xFFu);
    // Cleared last, so that the log counts in a test cover the test body and not the creation of
    // the default buffers.
    m_Log.clear();
  }
  void TearDown() override
  {
    if (ms_Context == nullptr)
      return;
    // The GPU side is released first, while the handles still reach their columns; only then are
    // the handles themselves given back.
    RefList defaults = {BufferPoolManager::ms_DefaultDataBufferZero, BufferPoolManager::ms_DefaultDataBufferUIntMax};
    Buffer::destroyInternalResources(defaults);
    for (const Ref ref : defaults)
      Buffer::destroyResource(ref);
    // These handles are static and outlive the fixture. Resetting them keeps a later test from
    // picking up a handle into a pool that has been set up again.
    BufferPoolManager::ms_DefaultDataBufferZero = Ref();
    BufferPoolManager::ms_DefaultDataBufferUIntMax = Ref();
    // Destruction is deferred, so the queue is processed three times before the validation
    // messages are checked; errors raised by the deletions themselves are then caught too.
    for (uint32_t frame = 0u; frame < 3u; ++frame)
      Vulkan::processDeferredDeletions();
    expectNoValidationErrors();
  }

  // Creates a static vertex buffer of kDefaultBufferSize bytes, each equal to p_Fill. With 0xFF,
  // any 32-bit word read from it is 0xFFFFFFFF.
  Ref makeDefaultBuffer(const char* p_Name, uint8_t p_Fill)
  {
    const std::vector<uint8_t> bytes(kDefaultBufferSize, p_Fill);
    const Ref ref = Buffer::createResource(Name(p_Name));
    SOA_RES(Buffer, descBufferType, ref) = BufferType::kVertex;
    SOA_RES(Buffer, descSizeInBytes, ref) = kDefaultBufferSize;
    SOA_RES(Buffer, descMemoryPoolTag, ref) = uint8_t(Memory::GpuMemoryLifetime::kStatic);
    // Only a pointer into the local vector is stored, so the vector has to live until
    // createInternalResources returns. The pointer is set back to null afterwards, or it would
    // dangle once this function ends.
    SOA_RES(Buffer, descData, ref) = bytes.data();
    RefList single = {ref};
    Buffer::createInternalResources(single);
    SOA_RES(Buffer, descData, ref) = nullptr;
    SOA_RES(Buffer, flags, ref) |= uint8_t(1u << 1);
    return ref;
  }

  // Reads the whole buffer by its described size, so comparing the result with an expected vector
  // checks the length as well as the contents.
  std::vector<uint8_t> readBack(Ref p_Buffer)
  {
    return Testing::readBackBuffer(*ms_Context, SOA_RES(Buffer, vkBuffer, p_Buffer), 0u,
                                   SOA_RES(Buffer, descSizeInBytes, p_Buffer));
  }

  // Copies the raw bytes of a contiguous container. The element type is taken inside sizeof, which
  // is not evaluated, so an empty container is never indexed and gives an empty vector.
  template <typename T>
  std::vector<uint8_t> bytesOf(const T& p_Container)
  {
    const uint8_t* first = reinterpret_cast<const uint8_t*>(p_Container.data());
    return std::vector<uint8_t>(first, first + p_Container.size() * sizeof(p_Container[0]));
  }

  // Destroys the meshes in one call and checks that only the shared default buffers remain.
  void destroyMeshes(RefList p_Meshes)
  {
    // All meshes go in one call. The per-mesh checks below still read the mesh columns, so
    // destroyResource comes after them.
    Mesh::destroyInternalResources(p_Meshes);
    for (const Ref mesh : p_Meshes)
    {
      EXPECT_FALSE(Mesh::areInternalResourcesCreated(mesh));
      EXPECT_TRUE(SOA_RES(Mesh, vertexBuffersPerSubMesh, mesh).empty());
      Mesh::destroyResource(mesh);
    }
    EXPECT_TRUE(Mesh::ms_ActiveRefs.empty());
    // The two survivors are the shared defaults. Any vertex or index buffer a mesh owned and did
    // not release would raise this count.
    EXPECT_EQ(Buffer::ms_ActiveRefs.size(), 2u) << "a mesh buffer was left behind";
    EXPECT_TRUE(Buffer::areInternalResourcesCreated(BufferPoolManager::ms_DefaultDataBufferZero));
    EXPECT_TRUE(Buffer::areInternalResourcesCreated(BufferPoolManager::ms_DefaultDataBufferUIntMax));
    // Meshes merely borrow the static defaults. A destroy that passed them on with the mesh's own
    // buffers would leave this message in the log.
    EXPECT_EQ(m_Log.count("Trying to free *static* buffer resource"), 0u);
  }

  LogCapture m_Log;
};

TEST_F(MeshGpuTest, ProceduralCubeBuffersHoldItsEncodedStreams)
{
  const Ref mesh = ProceduralMeshes::createCube(Name("gpu_cube"), glm::vec3(0.0f), glm::vec3(0.5f));
  ASSERT_TRUE(mesh.isValid());
  ASSERT_TRUE(Mesh::areInternalResourcesCreated(mesh));
  // The same generator runs again on the CPU with the same arguments, so the byte comparisons
  // below test the upload and the choice of slots, not the cube's shape.
  ProceduralMeshes::Geometry expected;
  ProceduralMeshes::buildCube(glm::vec3(0.0f), glm::vec3(0.5f), expected);

  ASSERT_EQ(SOA_RES(Mesh, vertexCountPerSubMesh, mesh).size(), 1u);
  // Each of the 6 faces has its own 4 corners, giving 24 vertices, and 2 triangles of 3 indices,
  // giving 36.
  EXPECT_EQ(SOA_RES(Mesh, vertexCountPerSubMesh, mesh)[0], 24u);
  EXPECT_EQ(SOA_RES(Mesh, indexCountPerSubMesh, mesh)[0], 36u);
  EXPECT_EQ(SOA_RES(Mesh, descMaterialNamesPerSubMesh, mesh)[0], 0u);
  // The stream records point at memory that is gone once the generator returns.
  EXPECT_TRUE(SOA_RES(Mesh, descPositionStreams, mesh).empty());
  EXPECT_TRUE(SOA_RES(Mesh, descIndexStreams, mesh).empty());

  const Resources::BoundingBox box = SOA_RES(Mesh, boundingBox, mesh);
  EXPECT_EQ(box.min, glm::vec3(-0.5f));
  EXPECT_EQ(box.max, glm::vec3(0.5f));
  const glm::vec4 sphere = SOA_RES(Mesh, boundingSphere, mesh);
  // The half extent is 0.5 on each axis, so the corner distance is sqrt(3 * 0.25) = sqrt(0.75),
  // about 0.866.
  EXPECT_FLOAT_EQ(sphere.w, std::sqrt(0.75f));
  // Largest triangle: half a face diagonal, over the sphere's radius; its UVs span the face.
  const glm::vec3 weights = SOA_RES(Mesh, streamingWeightsPerSubMesh, mesh)[0];
  EXPECT_FLOAT_EQ(weights.x, 1.0f);
  EXPECT_FLOAT_EQ(weights.y, 1.0f);
  EXPECT_NEAR(weights.z, 0.5f * std::sqrt(2.0f) / std::sqrt(0.75f), 1e-5f);

  const auto& vertexBuffers = SOA_RES(Mesh, vertexBuffersPerSubMesh, mesh)[0];
  ASSERT_EQ(vertexBuffers.size(), size_t(MeshVertexSlot::kCount));
  // The cube supplies no stream for these slots, so they hold the shared handles: all ones for
  // colour, zero for the rest. Its 24 vertices fit well within 4096 bytes.
  for (uint8_t slot = MeshVertexSlot::kTangent; slot < MeshVertexSlot::kCount; ++slot)
    EXPECT_EQ(vertexBuffers[slot], slot == MeshVertexSlot::kColor ? BufferPoolManager::ms_DefaultDataBufferUIntMax
                                                                  : BufferPoolManager::ms_DefaultDataBufferZero)
        << "slot " << int(slot);
  EXPECT_EQ(readBack(vertexBuffers[MeshVertexSlot::kPosition]), bytesOf(expected.positions));
  EXPECT_EQ(readBack(vertexBuffers[MeshVertexSlot::kUV0]), bytesOf(expected.uv0));
  EXPECT_EQ(readBack(vertexBuffers[MeshVertexSlot::kNormal]), bytesOf(expected.normals));

  const Ref indexBuffer = SOA_RES(Mesh, indexBufferPerSubMesh, mesh)[0];
  EXPECT_EQ(SOA_RES(Buffer, descBufferType, indexBuffer), BufferType::kIndex16);
  // 36 indices of 2 bytes each.
  EXPECT_EQ(SOA_RES(Buffer, descSizeInBytes, indexBuffer), 72u);
  EXPECT_EQ(readBack(indexBuffer), bytesOf(expected.indices));

  destroyMeshes({mesh});
}

TEST_F(MeshGpuTest, ObjImportUploadsEveryShapeAndWideIndices)
{
  Testing::TemporaryDirectory directory("tessel-mesh");
  // 21846 triangles: 65538 corners, more than 16-bit indices can number.
  std::string large = "v 0 0 0\nv 0.01 0 0\nv 0 0.01 0\n";
  // Each face names the same three vertices, yet every corner counts as a vertex of its own. One
  // triangle fewer would give 65535 corners.
  for (uint32_t i = 0u; i < 21846u; ++i)
    large += "f 1 2 3\n";
  const std::string largePath = directory.writeFile("large.obj", large);

  const Ref shapes = Mesh::createFromObjFile(Name("gpu_two_shapes"), Name("gpu_material"),
                                             "../tests/renderer/fixtures/meshes/two_shapes.obj", 100.0f);
  const Ref wide = Mesh::createFromObjFile(Name("gpu_large"), Name("gpu_material"), largePath.c_str(), 100.0f);
  ASSERT_TRUE(shapes.isValid());
  ASSERT_TRUE(wide.isValid());

  // Two shapes, two sub-meshes, each with the caller's material; the second has no normals.
  ASSERT_EQ(SOA_RES(Mesh, indexCountPerSubMesh, shapes).size(), 2u);
  EXPECT_EQ(SOA_RES(Mesh, indexCountPerSubMesh, shapes)[0], 3u);
  EXPECT_EQ(SOA_RES(Mesh, indexCountPerSubMesh, shapes)[1], 6u);
  for (const uint32_t material : SOA_RES(Mesh, descMaterialNamesPerSubMesh, shapes))
    EXPECT_EQ(material, Name("gpu_material").m_Hash);
  // The first shape brings normals and so owns a buffer for them; the second falls back to the
  // shared zero buffer.
  EXPECT_NE(SOA_RES(Mesh, vertexBuffersPerSubMesh, shapes)[0][MeshVertexSlot::kNormal],
            BufferPoolManager::ms_DefaultDataBufferZero);
  EXPECT_EQ(SOA_RES(Mesh, vertexBuffersPerSubMesh, shapes)[1][MeshVertexSlot::kNormal],
            BufferPoolManager::ms_DefaultDataBufferZero);
  EXPECT_EQ(SOA_RES(Mesh, boundingBox, shapes).min, glm::vec3(0.0f, 0.0f, -100.0f));
  EXPECT_EQ(SOA_RES(Mesh, boundingBox, shapes).max, glm::vec3(100.0f, 100.0f, 0.0f));
  EXPECT_EQ(SOA_RES(Mesh, descMemoryCategory, shapes), uint8_t(Memory::GpuMemoryLifetime::kDynamic));

  // 32-bit corner numbers that run on past 65535.
  const Ref indexBuffer = SOA_RES(Mesh, indexBufferPerSubMesh, wide)[0];
  EXPECT_EQ(SOA_RES(Buffer, descBufferType, indexBuffer), BufferType::kIndex32);
  const std::vector<uint8_t> indexBytes = readBack(indexBuffer);
  // 65538 indices of 4 bytes. This has to be an ASSERT, since the memcpy below writes that many
  // bytes into a vector of exactly this size.
  ASSERT_EQ(indexBytes.size(), 65538u * 4u);
  std::vector<uint32_t> indices(65538u);
  memcpy(indices.data(), indexBytes.data(), indexBytes.size());
  // ASSERT stops at the first wrong index instead of printing up to 65538 failures.
  for (uint32_t i = 0u; i < indices.size(); ++i)
    ASSERT_EQ(indices[i], i);

  // The default buffers are too small for 65538 vertices: the mesh is given filled buffers of
  // its own rather than one a draw would read past.
  const auto& vertexBuffers = SOA_RES(Mesh, vertexBuffersPerSubMesh, wide)[0];
  const Ref color = vertexBuffers[MeshVertexSlot::kColor];
  EXPECT_NE(color, BufferPoolManager::ms_DefaultDataBufferUIntMax);
  const std::vector<uint8_t> colorBytes = readBack(color);
  // Colour takes 4 bytes per vertex, 262152 in all, while the 4096-byte default covers only 1024
  // vertices.
  EXPECT_EQ(colorBytes, std::vector<uint8_t>(65538u * 4u, 0xFFu));
  const Ref normal = vertexBuffers[MeshVertexSlot::kNormal];
  EXPECT_NE(normal, BufferPoolManager::ms_DefaultDataBufferZero);
  // Normals take 8 bytes per vertex, so the default would end after 512 vertices.
  EXPECT_EQ(readBack(normal), std::vector<uint8_t>(65538u * 8u, 0x00u));

  // The filled buffers made for the wide mesh belong to it, so they must disappear here along with
  // its streams.
  destroyMeshes({shapes, wide});
}
} // namespace
