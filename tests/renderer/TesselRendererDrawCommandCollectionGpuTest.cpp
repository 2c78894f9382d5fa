/*
 * Takes one cube through the whole path from mesh and material to pixels on a real device. SetUp
 * provides what each mesh draw binds, a small colour target and a material pass made of two
 * compiled programs. The test builds the draw command, ties it to a visible instance and files it
 * under its base pass. Collecting then writes the per-instance blocks and returns the commands
 * that are dispatched into the target. The image is compared pixel by pixel, and a second
 * collection with the instance hidden must come back empty.
 */
#include "TesselRendererBufferPoolManager.h"
#include "TesselRendererDrawCommandDispatcher.h"
#include "TesselRendererMeshProcedural.h"
#include "TesselRendererResourcesMaterial.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererResourcesVertexLayoutVulkan.h"
#include "TesselRendererUniformManager.h"
#include "renderer/fixtures/commands/TesselRendererCommandGpuFixture.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <array>
#include <cstring>
#include <vector>

using namespace Tessel::Renderer;
using namespace Tessel::Renderer::Resources;
using Foundation::Name;
using Testing::CommandGpuTest;

namespace
{
constexpr uint32_t kTargetSize = 8u;
using Testing::Pixel;
const Pixel kCleared = {0u, 0u, 0u, 255u};
const Pixel kGreen = {0u, 255u, 0u, 255u};

// The names tie the fixture together: "Opaque" is the pass of the colour target, the two programs
// are made in SetUp, and the material refers to "Mesh". Programs and render pass have to exist
// before this text is loaded.
constexpr const char* kMeshPassConfig = R"({
  "materialPasses": [
    { "name": "Mesh", "renderPass": "Opaque", "baseVertexGpuProgram": "MeshVS", "baseFragmentGpuProgram": "DebugMeshFS",
      "blendStates": ["Default"] }
  ]
})";

// A cube mesh drawn with the shipped mesh programs through a material pass: its draw command is
// collected from a visible instance, which writes its per-instance blocks, and dispatched.
class DrawCommandCollectionGpuTest : public CommandGpuTest
{
protected:
  void SetUp() override
  {
    CommandGpuTest::SetUp();
    // A skip inside the base SetUp only returns from that function, so it has to be asked for
    // here.
    if (IsSkipped())
      return;
    // Ends the old workspace before the new one is constructed; assigning alone would have both
    // alive for a moment.
    m_Workspace.reset();
    m_Workspace = std::make_unique<Testing::ShaderWorkspace>(Testing::dataDirectory() / "assets" / "shaders");
    VertexLayout::initializeResourceType(8u, ResourceType::kVertexLayout);
    DrawCommand::initializeResourceType(8u, ResourceType::kDrawCommand);
    Material::initializeResourceType(4u, ResourceType::kMaterial);
    Mesh::initializeResourceType(4u, ResourceType::kMesh);
    MeshInstance::initializeResourceType(4u, ResourceType::kMeshInstance);
    Material::destroyMaterialPasses();
    // Parks the existing lists and leaves an empty one, so that the collection sees this test's
    // command and no other.
    m_SavedLists.swap(MeshInstance::ms_DrawCommandsPerBaseMaterialPass);

    UniformManager::init();
    BufferPoolManager::ms_DefaultDataBufferZero = makeFilledBuffer("DefaultDataBufferZero", 0x00u);
    BufferPoolManager::ms_DefaultDataBufferUIntMax = makeFilledBuffer("DefaultDataBufferUIntMax", 0xFFu);
    // Bound to every mesh draw; the unskinned, uninstanced cube reads none of them.
    for (Ref* buffer : {&BufferPoolManager::ms_SkinningBuffer, &BufferPoolManager::ms_GlobalInstancingBuffer,
                        &BufferPoolManager::ms_GlobalTexturePatchBuffer})
      *buffer = createBuffer("UnusedStorage", BufferType::kStorage, 256u);

    VertexLayoutVulkan::createBuiltInLayouts();
    m_Target = createColourPassTarget("Opaque", "CollectTarget", kTargetSize);

    m_Workspace->makeProgram("MeshVS", "materials/mesh.vert.glsl", GpuProgramType::kVertex);
    // The mesh programs write a G-buffer; this one-target pass draws with the flat debug colour.
    m_Workspace->makeProgram("DebugMeshFS", "materials/debug_mesh.frag.glsl", GpuProgramType::kFragment,
                             "#define FEAT_MATERIAL_COLOR 1\n");
    // A fatal failure in SetUp keeps the test body from running without its pass.
    ASSERT_TRUE(Material::loadMaterialPassConfigFromText(kMeshPassConfig, "collect.matpass_config.json"));
  }

  void TearDown() override
  {
    // TearDown also runs after a skipped SetUp, when there is no device to wait for.
    if (ms_Context == nullptr)
      return;
    // Vulkan objects must not be destroyed while submitted work may still use them.
    vkDeviceWaitIdle(Vulkan::device);
    // Draw commands go first, as they refer to the materials and meshes destroyed below.
    destroyCreated<DrawCommand>();
    // Collected into a list of its own; a material that was created but not built is left out.
    RefList materials;
    for (const Ref ref : Material::ms_ActiveRefs)
      if (Material::areInternalResourcesCreated(ref))
        materials.push_back(ref);
    Material::destroyInternalResources(materials);
    Material::destroyMaterialPasses();
    destroyCreated<Mesh>();
    MeshInstance::ms_DrawCommandsPerBaseMaterialPass.swap(m_SavedLists);
    UniformManager::ms_PerViewOffsets.clear();
    UniformManager::ms_PerFrameOffsets.clear();
    UniformManager::shutdown();
    // The statics outlive the test, so they must not go on referring to its buffers.
    BufferPoolManager::ms_DefaultDataBufferZero = Ref();
    BufferPoolManager::ms_DefaultDataBufferUIntMax = Ref();
    BufferPoolManager::ms_SkinningBuffer = Ref();
    BufferPoolManager::ms_GlobalInstancingBuffer = Ref();
    BufferPoolManager::ms_GlobalTexturePatchBuffer = Ref();
    // Last, after everything that was built on the base fixture.
    CommandGpuTest::TearDown();
  }

  // The bytes are kept in m_Fills for the life of the fixture. Adding another fill may move the
  // inner vectors, but their data stays at the same address.
  Ref makeFilledBuffer(const char* p_Name, uint8_t p_Fill)
  {
    m_Fills.emplace_back(4096u, p_Fill);
    return createBuffer(p_Name, BufferType::kVertex, 4096u, m_Fills.back().data());
  }

  // Green base colour, drawn flat.
  Ref createGreenMaterial()
  {
    const Ref material = Material::create("Green");
    // The pass name has to be there before createInternalResources, which builds the material from
    // its description.
    SOA_RES(Material, descMaterialPassNames, material).push_back(Name("Mesh").m_Hash);
    SOA_RES(Material, descUniformConstants[1], material) = glm::vec4(0.0f, 1.0f, 0.0f, 1.0f);
    RefList materials(1u, material);
    Material::createInternalResources(materials);
    return material;
  }

  // Records into the primary command buffer handed to the callback and returns the target's
  // pixels, row by row.
  std::vector<Pixel> render(const RefList& p_DrawCommands)
  {
    return renderIntoTarget(m_Target, [&](uint16_t p_Primary) {
      DrawCommandDispatcher::dispatchDrawCommands(p_Primary, p_DrawCommands, m_Target.renderPass, m_Target.framebuffer, 0u);
    });
  }

  ColourPassTarget m_Target;
  std::vector<std::vector<uint8_t>> m_Fills;
  Foundation::Vector<RefList> m_SavedLists;
};

TEST_F(DrawCommandCollectionGpuTest, CollectedMeshDrawReachesTheImage)
{
  const Ref material = createGreenMaterial();
  ASSERT_TRUE(Material::areInternalResourcesCreated(material));
  // Seen along an axis, only two opposite faces cover pixels, and one of them faces the viewer
  // whatever the winding convention; moved into the depth range 0 to 1.
  const Ref mesh = ProceduralMeshes::createCube(Name("collect_cube"), glm::vec3(0.0f), glm::vec3(0.45f));
  ASSERT_TRUE(Mesh::areInternalResourcesCreated(mesh));
  // The 0 after the material selects its first pass instance, which is the "Mesh" pass.
  const Ref drawCommand = DrawCommand::createFromMesh(Name("collect_cube"), material, 0u, mesh, 0u);
  ASSERT_TRUE(drawCommand.isValid());
  RefList commands(1u, drawCommand);
  DrawCommand::createInternalResources(commands);
  ASSERT_TRUE(DrawCommand::areInternalResourcesCreated(drawCommand));

  // The per-material offsets are the mesh instance's to write.
  const Foundation::Vector<uint8_t>& slots = SOA_RES(DrawCommand, dynamicOffsetIndices, drawCommand);
  Foundation::Vector<uint32_t>& offsets = SOA_RES(DrawCommand, dynamicOffsets, drawCommand);
  // A stage that does not use the block has no entry in the offsets, so the marker is tested
  // before it is used as an index.
  for (const uint32_t slot : {DrawUniformSlot::kPerMaterialVertex, DrawUniformSlot::kPerMaterialFragment})
    if (slots[slot] != kNoDynamicOffsetSlot)
      offsets[slots[slot]] = uint32_t(Material::getMaterialDataOffset(material));

  const Ref instance = MeshInstance::createResource(Name("collect_instance"));
  // Bit 0 in all three masks matches frustum 0 and pass bit 0 in the collect call below.
  SOA_RES(MeshInstance, descRenderPassMask, instance) = 1u;
  SOA_RES(MeshInstance, frustumVisibilityMask, instance) = 1u;
  SOA_RES(MeshInstance, renderDistanceMask, instance) = 1u;
  // The cube reaches from -0.45 to 0.45, so its depth becomes 0.05 to 0.95 and it lies inside
  // Vulkan's clip range.
  SOA_RES(MeshInstance, worldMatrix, instance) = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, 0.5f));
  SOA_RES(MeshInstance, previousWorldMatrix, instance) = SOA_RES(MeshInstance, worldMatrix, instance);
  SOA_RES(MeshInstance, descUserData0, instance) = glm::vec4(1.0f);
  SOA_RES(MeshInstance, descUserData1, instance) = glm::vec4(1.0f);
  SOA_RES(DrawCommand, meshInstanceRef, drawCommand) = instance;
  const uint16_t base = SOA_RES(DrawCommand, baseMaterialPassIndex, drawCommand);
  // The lists are indexed by base pass, so there must be base + 1 of them.
  MeshInstance::ms_DrawCommandsPerBaseMaterialPass.resize(base + 1u);
  MeshInstance::ms_DrawCommandsPerBaseMaterialPass[base].push_back(drawCommand);

  // The view: identity view-projection at offset 0 of the per-view memory; the frame data is zero.
  const uint32_t perView = Name("PerView").m_Hash;
  const uint32_t perFrame = Name("PerFrame").m_Hash;
  const glm::mat4 identity(1.0f);
  memset(UniformManager::ms_GpuPerViewMemory, 0, 512u);
  // The matrix goes to byte 2 * 64 = 128 of the block, after two other matrices that stay zero.
  memcpy(UniformManager::ms_GpuPerViewMemory + 2u * sizeof(glm::mat4), &identity, sizeof(identity));
  memset(UniformManager::ms_GpuPerFrameMemory, 0, UniformManager::ms_MaxPerFrameUniformBufferSizeInBytes);
  // The second key is the frustum index, which must be the one given to the collection.
  UniformManager::ms_PerViewOffsets[perView][0u] = 0u;
  UniformManager::ms_PerFrameOffsets[perFrame] = 0u;

  const Foundation::Vector<uint16_t> passes(1u, base);
  // No camera is passed: without an order by distance there is no position to measure from.
  const VisibleMeshDrawCommands visible = DrawCommandDispatcher::collectVisibleMeshDrawCommands(
      Ref(), RenderOrder::kNone, &perFrame, &perFrame, &perView, &perView, 0u, 0u, &passes, MeshDrawSources::kMeshInstances);
  ASSERT_EQ(visible.drawCommands.size(), 1u);
  // Six faces of two triangles each.
  EXPECT_EQ(visible.triangleCount, 12u);

  const std::vector<Pixel> pixels = render(RefList(visible.drawCommands.begin(), visible.drawCommands.end()));
  ASSERT_EQ(pixels.size(), kTargetSize * kTargetSize);
  // Clip x and y from -0.45 to 0.45: the middle four by four pixels.
  for (uint32_t y = 0u; y < kTargetSize; ++y)
    for (uint32_t x = 0u; x < kTargetSize; ++x)
    {
      // Pixel x has its centre at (x + 0.5) / 4 - 1. Pixel 2 lies at -0.375 and is inside 0.45,
      // pixel 1 lies at -0.625 and is outside; the same holds for 5 and 6 on the other side.
      const bool inside = x >= 2u && x < 6u && y >= 2u && y < 6u;
      EXPECT_EQ(pixels[y * kTargetSize + x], inside ? kGreen : kCleared) << "pixel " << x << ", " << y;
    }

  // Hidden from the frustum: nothing collected, nothing drawn.
  SOA_RES(MeshInstance, frustumVisibilityMask, instance) = 0u;
  // The arguments are those of the first call, so the cleared mask alone accounts for the empty
  // result.
  const VisibleMeshDrawCommands hidden = DrawCommandDispatcher::collectVisibleMeshDrawCommands(
      Ref(), RenderOrder::kNone, &perFrame, &perFrame, &perView, &perView, 0u, 0u, &passes, MeshDrawSources::kMeshInstances);
  EXPECT_TRUE(hidden.drawCommands.empty());
}
} // namespace
