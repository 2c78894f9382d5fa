// The built-in resources on lavapipe, created from the shipped textures and meshes: every one
// exists by name with its GPU objects, the fallbacks resolve to them, and the static list holds
// what shutdown destroys.
#include "TesselRendererBufferPoolManager.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesComputeCommand.h"
#include "TesselRendererResourcesGpuProgram.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesMaterial.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererResourcesStaticMeshInstance.h"
#include "TesselRendererResourcesVertexLayoutVulkan.h"
#include "TesselRendererSystemDefaults.h"
#include "TesselRendererSystemRenderProcess.h"
#include "TesselRendererUniformManager.h"
#include "renderer/fixtures/render8/TesselRendererShaderWorkspace.h"
#include "support/TesselRendererSystemVulkanFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace Tessel::Renderer;
using Foundation::Name;
using Resources::Buffer;
using Resources::Image;
using Resources::Material;
using Resources::Mesh;
using Resources::Ref;
using Resources::RefList;
using Resources::VertexLayout;

namespace
{
// Room for the missing streams of the largest built-in mesh.
constexpr uint32_t kMeshDefaultBufferSize = 256u * 1024u;

// Runs each test on a started Vulkan system with the resource pools set up again. The pools, the
// static list, the default names and the log level are static and outlive a test, so what
// setUpOnSystem changes there is put back or cleared in tearDownOnSystem.
class SystemDefaultsGpuTest : public Testing::StartedSystemVulkanFixture
{
protected:
  SystemDefaultsGpuTest() : StartedSystemVulkanFixture("system-defaults") {}

  void setUpOnSystem() override
  {
    // The working directory sees the shipped assets.
    std::filesystem::create_directory_symlink(Testing::dataDirectory() / "assets", m_Directory.path() / "assets");
    // The name table comes before the first Name is built below, and the pools come before the two
    // default data buffers, which take slots of the Buffer pool.
    Foundation::NameTable::init();
    Image::initializeResourceType(32u, Resources::ResourceType::kImage);
    Image::initializeImageType();
    Buffer::initializeResourceType(256u, Resources::ResourceType::kBuffer);
    VertexLayout::initializeResourceType(8u, Resources::ResourceType::kVertexLayout);
    // The material tests count on having no pass configuration, so passes an earlier test
    // configured are dropped before the pool is set up again.
    Material::destroyMaterialPasses();
    Material::initializeResourceType(16u, Resources::ResourceType::kMaterial);
    // The upload queue is static as well. Entries left by an earlier test would refer to slots
    // that now belong to other materials.
    Material::ms_PendingMaterialDataUploads.clear();
    Mesh::initializeResourceType(16u, Resources::ResourceType::kMesh);
    // A pool set up again keeps its columns: slots an earlier test left created must not say so.
    clearFlags<Image>();
    clearFlags<Buffer>();
    clearFlags<VertexLayout>();
    clearFlags<Material>();
    clearFlags<Mesh>();
    // A lookup that finds nothing resolves to the resource of this name, which the tests check
    // with no_such_material and no_such_mesh. The hash can be set before the resource exists,
    // since it is looked up by name.
    Material::ms_DefaultResourceName = Name("renderer_default").m_Hash;
    Mesh::ms_DefaultResourceName = Name("renderer_default").m_Hash;
    // The material blocks are handed out over this memory, so it gets its final size before its
    // address is passed on. Resizing it later could move it and leave the blocks pointing at freed
    // memory.
    m_SlotMemory.assign(UniformManager::kPerMaterialBufferSize, 0u);
    UniformManager::fillMaterialBlocks(m_SlotMemory.data());
    // Filled bytewise, so a 32-bit value read anywhere in the buffers is 0 in the first and
    // 0xFFFFFFFF in the second.
    BufferPoolManager::ms_DefaultDataBufferZero = makeMeshDefaultBuffer("DefaultDataBufferZero", 0x00u);
    BufferPoolManager::ms_DefaultDataBufferUIntMax = makeMeshDefaultBuffer("DefaultDataBufferUIntMax", 0xFFu);
    // The saved list is still empty here, so the swap leaves an empty static list. The tests need
    // that: they check exact sizes and positions counted from 0.
    m_SavedStaticResources.swap(System::ms_StaticResources);
    // Some of the messages the tests look for are debug lines, so the level is lowered and the old
    // one kept for the teardown.
    m_PreviousLevel = Logging::getMinimumLevel();
    Logging::setMinimumLevel(Logging::kDebug);
    // Drops what the set-up itself logged, so the message counts in the tests begin at zero.
    m_Log.clear();
  }

  void tearDownOnSystem() override
  {
    Logging::setMinimumLevel(m_PreviousLevel);
    // Frames in flight may still use the GPU objects, so they have to finish before anything is
    // destroyed. The pools are then emptied in the reverse of their set-up order, from meshes down
    // to images.
    SystemVulkan::waitForAllFrames();
    destroyCreated<Mesh>();
    destroyCreated<Material>();
    destroyCreated<VertexLayout>();
    destroyCreated<Buffer>();
    destroyCreatedImages();
    // The two default data buffers are ordinary Buffer resources and went with that pool, so just
    // the refs are reset here.
    BufferPoolManager::ms_DefaultDataBufferZero = Ref();
    BufferPoolManager::ms_DefaultDataBufferUIntMax = Ref();
    // Takes the material blocks off m_SlotMemory before the fixture and its vector go away. This
    // follows the material teardown, which may still give blocks back.
    UniformManager::fillMaterialBlocks(nullptr);
    // Swapping back puts the refs of this test into the member, where they vanish with the
    // fixture, and restores the list that was there before.
    System::ms_StaticResources.swap(m_SavedStaticResources);
    Material::ms_DefaultResourceName = 0u;
    Mesh::ms_DefaultResourceName = 0u;
    Image::ms_DefaultResourceName = 0u;
  }

  // Zeroes the flags column of a pool while keeping its length, so that no slot reports its
  // internal resources as created before this test has created them.
  template <typename Pool>
  static void clearFlags()
  {
    Pool::ms_Data.flags.assign(Pool::ms_Data.flags.size(), 0u);
  }

  // Destroys the GPU objects of a pool by walking its active refs, so a test need not keep track
  // of what it made. Refs that were named but never got internal resources are skipped.
  template <typename Pool>
  static void destroyCreated()
  {
    // The refs are gathered first and destroyed in one call, so the active list is not walked
    // while resources are being torn down.
    RefList created;
    for (const Ref ref : Pool::ms_ActiveRefs)
      if (Pool::areInternalResourcesCreated(ref))
        created.push_back(ref);
    Pool::destroyInternalResources(created);
  }

  // Creates a named buffer with its GPU objects at once, every byte set to p_Fill. The caller
  // stores the ref, and destroyCreated<Buffer> releases the buffer at the end of the test.
  static Ref makeMeshDefaultBuffer(const char* p_Name, uint8_t p_Fill)
  {
    const std::vector<uint8_t> bytes(kMeshDefaultBufferSize, p_Fill);
    const Ref ref = Buffer::createResource(Name(p_Name));
    SOA_RES(Buffer, descSizeInBytes, ref) = kMeshDefaultBufferSize;
    // The description holds a bare pointer into the local vector, which is enough because the
    // creation below runs before this function returns.
    SOA_RES(Buffer, descData, ref) = bytes.data();
    RefList single = {ref};
    Buffer::createInternalResources(single);
    // The vector dies on return, so the pointer is cleared; otherwise the description would keep
    // an address of freed memory.
    SOA_RES(Buffer, descData, ref) = nullptr;
    return ref;
  }

  // Holds the static list found at set-up while the test fills its own.
  Foundation::Vector<Ref> m_SavedStaticResources;
  // Backs the material blocks. A member and not a local, because the materials live until the
  // teardown.
  std::vector<uint8_t> m_SlotMemory;
  uint8_t m_PreviousLevel = 0u;
};

// What one phase appended to the static list: its type and names, in order.
void expectListed(const Foundation::Vector<Ref>& p_List, size_t p_First, uint16_t p_TypeId,
                  std::initializer_list<const char*> p_Names)
{
  // Keeps the indexing below in range: ten names from position 19 need at least 29 entries. A
  // failed ASSERT returns from this helper alone, and the calling test goes on.
  ASSERT_GE(p_List.size(), p_First + p_Names.size());
  size_t index = p_First;
  for (const char* name : p_Names)
  {
    SCOPED_TRACE(name);
    // Advances once per name, so the order of p_Names is checked along with the names.
    const Ref ref = p_List[index++];
    ASSERT_TRUE(ref.isValid());
    EXPECT_EQ(ref.d.typeId, p_TypeId);
    uint32_t nameHash = 0u;
    // The name column belongs to the pool of the type, so the type has to be known before the name
    // can be read. An unhandled type keeps 0 and is compared as such.
    switch (p_TypeId)
    {
    case Resources::ResourceType::kImage: nameHash = SOA_RES(Image, name, ref); break;
    case Resources::ResourceType::kVertexLayout: nameHash = SOA_RES(VertexLayout, name, ref); break;
    case Resources::ResourceType::kMaterial: nameHash = SOA_RES(Material, name, ref); break;
    case Resources::ResourceType::kMesh: nameHash = SOA_RES(Mesh, name, ref); break;
    default: break;
    }
    EXPECT_EQ(nameHash, Name(name).m_Hash);
  }
}

// Runs the phases in the order images, buffer and layouts, materials, meshes; the offsets checked
// at the end follow from that order. The meshes are made by the two Defaults functions rather than
// by createDefaultMeshes, because its culling commands need the programs that the last test sets
// up.
TEST_F(SystemDefaultsGpuTest, TheFourPhasesCreateEveryBuiltInResourceAndListTheStaticOnes)
{
  // The version lives with the slot, so a slot an earlier test used starts above 0.
  const Foundation::Vector<uint32_t> versionsBefore = Image::ms_Data.internalResourcesVersion;
  System::createDefaultImages(Foundation::String(System::kDefaultTextureDirectory));
  System::createDefaultBuffersAndVertexLayouts();
  System::createDefaultMaterials();
  System::Defaults::createDefaultObjMeshes(System::ms_StaticResources);
  System::Defaults::createDefaultProceduralMeshes(System::ms_StaticResources);

  // A missing file still leaves a named resource behind, as the next test shows, so finding the
  // resources does not prove that their files were read. The log does.
  EXPECT_EQ(m_Log.count("Failed to load texture"), 0u);
  EXPECT_EQ(m_Log.count("Error/warning occured while loading obj file"), 0u);
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);

  // Images: all fourteen loaded from their files, with the formats their flags ask for.
  const char* imageNames[] = {"renderer_default", "renderer_default_normal", "renderer_green", "renderer_noise_filmgrain",
                              "renderer_noise_random", "renderer_default_specular", "renderer_search", "renderer_area",
                              "renderer_default_white", "renderer_default_black", "renderer_noise_3d",
                              "renderer_noise_curl", "renderer_noise_3d_worley", "renderer_flow_twirl"};
  for (const char* name : imageNames)
  {
    SCOPED_TRACE(name);
    const Ref ref = Image::findByName(Name(name));
    ASSERT_TRUE(Image::isAlive(ref));
    EXPECT_TRUE(Image::areInternalResourcesCreated(ref));
    EXPECT_NE(SOA_RES(Image, vkImage, ref), VkImage(VK_NULL_HANDLE));
    EXPECT_NE(SOA_RES(Image, vkImageView, ref), VkImageView(VK_NULL_HANDLE));
    // Exactly one creation per image: a slot whose version was 3 before the phase has to read 4
    // now, whatever earlier tests did with it.
    EXPECT_EQ(SOA_RES(Image, internalResourcesVersion, ref), versionsBefore[ref.d.id] + 1u);
  }
  // The shipped files are 8-bit RGBA; the flags pick the twin the shaders expect.
  EXPECT_EQ(SOA_RES(Image, descFormat, Image::findByName(Name("renderer_noise_random"))), uint8_t(Format::kR8G8B8A8Srgb));
  const Ref noise3d = Image::findByName(Name("renderer_noise_3d"));
  EXPECT_EQ(SOA_RES(Image, descFormat, noise3d), uint8_t(Format::kR8G8B8A8UNorm));
  // A volume texture of 16 texels in each direction, while the white image below is flat and has a
  // depth of 1.
  EXPECT_EQ(SOA_RES(Image, descDimensions, noise3d), glm::uvec3(16u));
  EXPECT_EQ(SOA_RES(Image, descDimensions, Image::findByName(Name("renderer_default_white"))), glm::uvec3(4u, 4u, 1u));
  EXPECT_EQ(Image::findByName(Name("no_such_texture")), Image::findByName(Name("renderer_default")));

  // Buffer and layouts.
  const Ref buffer = Buffer::findByName(Name("renderer_default"));
  ASSERT_TRUE(Buffer::isAlive(buffer));
  EXPECT_NE(SOA_RES(Buffer, vkBuffer, buffer), VkBuffer(VK_NULL_HANDLE));
  for (const char* name : {"Line", "Mesh", "PositionOnly", "ImGui", "ApexCloth", "ApexDestructible"})
  {
    const Ref layout = VertexLayout::findByName(Name(name));
    EXPECT_TRUE(VertexLayout::areInternalResourcesCreated(layout)) << name;
  }
  // Counts bindings, not attributes. The Mesh layout has eight vertex streams, though its
  // description names just seven attributes.
  EXPECT_EQ(Resources::VertexLayoutVulkan::getVkBindingDescriptions(VertexLayout::findByName(Name("Mesh"))).size(), 8u);
  EXPECT_EQ(m_Log.count("Vertex buffer format is not supported"), 0u);

  // Materials; with no pass configuration loaded they have no pass instances.
  const Ref defaultMaterial = Material::findByName(Name("renderer_default"));
  EXPECT_TRUE(Material::areInternalResourcesCreated(defaultMaterial));
  // Comparing with the ref found by its own name shows that the fallback leads to the built-in
  // material and not merely to some valid one.
  EXPECT_EQ(Material::findByName(Name("no_such_material")), defaultMaterial);

  // Meshes: OBJ meshes take the no-normal-mapping material and the import scale.
  const Ref monkey = Mesh::findByName(Name("renderer_default"));
  ASSERT_TRUE(Mesh::areInternalResourcesCreated(monkey));
  EXPECT_EQ(Mesh::findByName(Name("no_such_mesh")), monkey);
  for (const char* name : {"renderer_default", "renderer_default_cube", "renderer_default_sphere"})
  {
    SCOPED_TRACE(name);
    const Ref mesh = Mesh::findByName(Name(name));
    const auto& materials = SOA_RES(Mesh, descMaterialNamesPerSubMesh, mesh);
    // The loop below would pass without checking anything on an empty list, so at least one
    // sub-mesh is required first.
    ASSERT_FALSE(materials.empty());
    for (const uint32_t material : materials)
      EXPECT_EQ(material, Name("renderer_default_no_normal_mapping").m_Hash);
  }
  // The cube reaches from -1 to 1 after import, so a wrong import scale shows up in the box. One
  // upper and one lower bound are sampled, on different axes.
  const Resources::BoundingBox cube = SOA_RES(Mesh, boundingBox, Mesh::findByName(Name("renderer_default_cube")));
  EXPECT_NEAR(cube.max.x, 1.0f, 1e-3f);
  EXPECT_NEAR(cube.min.y, -1.0f, 1e-3f);

  // Procedural meshes at the origin, one sub-mesh without a material. Round shapes are polygons
  // around Y, so their width is checked as the farthest reach from the axis.
  struct ProceduralCase
  {
    const char* name;
    // Lowest and highest Y of the bounding box. The hemisphere stands on the origin plane with 0
    // to 1, while the cone lies below it with -1 to 0.
    float bottom;
    float top;
    // Largest extent along X or Z, measured from the Y axis: 1 for the round shapes, half the edge
    // for the cube and the plane.
    float reach;
  };
  // The capsule is 3 high with a reach of 1, so its two round ends take 2 and leave a straight
  // part of 1 between them. The plane has no height, hence the equal bottom and top.
  const ProceduralCase procedural[] = {
      {"renderer_procedural_sphere", -1.0f, 1.0f, 1.0f},   {"renderer_procedural_hemisphere", 0.0f, 1.0f, 1.0f},
      {"renderer_procedural_capsule", -1.5f, 1.5f, 1.0f},  {"renderer_procedural_cube", -0.5f, 0.5f, 0.5f},
      {"renderer_procedural_cone", -1.0f, 0.0f, 1.0f},     {"renderer_procedural_cylinder", -1.0f, 1.0f, 1.0f},
      {"renderer_procedural_plane", 0.0f, 0.0f, 0.5f},
  };
  for (const ProceduralCase& testCase : procedural)
  {
    SCOPED_TRACE(testCase.name);
    const Ref mesh = Mesh::findByName(Name(testCase.name));
    ASSERT_TRUE(Mesh::areInternalResourcesCreated(mesh));
    const auto& materials = SOA_RES(Mesh, descMaterialNamesPerSubMesh, mesh);
    ASSERT_EQ(materials.size(), 1u);
    // A name hash of 0 stands for no material, unlike the OBJ meshes above, which carry the hash
    // of a real one.
    EXPECT_EQ(materials[0], 0u);
    // Half-float positions: a few thousandths off at most.
    const Resources::BoundingBox box = SOA_RES(Mesh, boundingBox, mesh);
    EXPECT_NEAR(box.min.y, testCase.bottom, 2e-3f);
    EXPECT_NEAR(box.max.y, testCase.top, 2e-3f);
    // Takes the farthest of the four sides. A polygon with a corner at x = -1 but reaching just
    // 0.95 towards positive x still gives 1, so the result does not depend on where its corners
    // fall.
    const float reach = glm::max(glm::max(box.max.x, -box.min.x), glm::max(box.max.z, -box.min.z));
    EXPECT_NEAR(reach, testCase.reach, 2e-3f);
  }

  // The static list: six images, six layouts (not the buffer), seven materials, ten meshes.
  const Foundation::Vector<Ref>& statics = System::ms_StaticResources;
  // The exact total matters because expectListed accepts a longer list. Of the fourteen images,
  // eight are created without being listed.
  ASSERT_EQ(statics.size(), 6u + 6u + 7u + 10u);
  expectListed(statics, 0u, Resources::ResourceType::kImage,
               {"renderer_default", "renderer_default_normal", "renderer_green", "renderer_noise_filmgrain",
                "renderer_noise_random", "renderer_default_specular"});
  // Each start is the previous start plus the previous count: layouts at 6, materials at 6 + 6 =
  // 12, meshes at 12 + 7 = 19.
  expectListed(statics, 6u, Resources::ResourceType::kVertexLayout,
               {"Line", "Mesh", "PositionOnly", "ImGui", "ApexCloth", "ApexDestructible"});
  expectListed(statics, 12u, Resources::ResourceType::kMaterial,
               {"renderer_default", "renderer_default_no_normal_mapping", "renderer_debug_probe_irrad",
                "renderer_debug_probe_specular", "renderer_debug_geometry", "renderer_debug_geometry_no_depth",
                "renderer_debug_geometry_wired"});
  expectListed(statics, 19u, Resources::ResourceType::kMesh,
               {"renderer_default", "renderer_default_cube", "renderer_default_sphere", "renderer_procedural_sphere",
                "renderer_procedural_hemisphere", "renderer_procedural_capsule", "renderer_procedural_cube",
                "renderer_procedural_cone", "renderer_procedural_cylinder", "renderer_procedural_plane"});
}

// Works in two halves: first the images are loaded from a directory that does not exist, then the
// link to the shipped assets is replaced by a directory that lacks one of the three OBJ files.
TEST_F(SystemDefaultsGpuTest, MissingFilesLeaveNamedResourcesBehindAndTheLoadGoesOn)
{
  // No texture files at all: every image is reported once, keeps its name and gets a plain
  // image in place of its file.
  System::createDefaultImages(Foundation::String("assets/textures/none/"));
  // One warning per image, counted at warning level. The line below makes sure the same images are
  // not reported a second time as failed loads.
  EXPECT_EQ(m_Log.count("cannot be used", Logging::kWarning), System::kDefaultImageCount);
  EXPECT_EQ(m_Log.count("Failed to load texture '"), 0u);
  const Ref defaultImage = Image::findByName(Name("renderer_default"));
  ASSERT_TRUE(Image::isAlive(defaultImage));
  EXPECT_TRUE(Image::areInternalResourcesCreated(defaultImage));
  EXPECT_NE(SOA_RES(Image, vkImage, defaultImage), VkImage(VK_NULL_HANDLE));
  EXPECT_EQ(Image::findByName(Name("no_such_texture")), defaultImage);
  // The static list has the same length as with the files present, since an image with a
  // replacement is still listed.
  EXPECT_EQ(System::ms_StaticResources.size(), System::kStaticDefaultImageCount);

  // A missing OBJ file: reported, its invalid Ref keeps its place, the other meshes follow.
  const std::filesystem::path meshes = m_Directory.path() / "assets";
  // Removing a symbolic link deletes the link and not its target, so the shipped assets stay
  // untouched and the path is free for a real directory.
  std::filesystem::remove(meshes);
  std::filesystem::create_directories(meshes / "meshes");
  // The cube file is left out on purpose; it is the second of the three, so a mesh after the gap
  // shows that loading continues.
  for (const char* file : {"monkey.obj_", "sphere.obj_"})
    std::filesystem::copy_file(Testing::dataDirectory() / "assets" / "meshes" / file, meshes / "meshes" / file);
  m_Log.clear();
  // A list of its own, because the static list already holds the images. Positions 0 to 2 are then
  // the default mesh, the cube and the sphere.
  Foundation::Vector<Ref> listed;
  System::Defaults::createDefaultObjMeshes(listed);
  ASSERT_EQ(listed.size(), System::kDefaultObjMeshCount);
  EXPECT_TRUE(listed[0].isValid());
  EXPECT_FALSE(listed[1].isValid());
  EXPECT_TRUE(listed[2].isValid());
  EXPECT_EQ(m_Log.count("cube.obj_"), 1u);
  // Asks the name map directly, since findByName would answer a missing name with the default mesh
  // and hide that the cube has no entry.
  EXPECT_EQ(Mesh::ms_NameResourceMap.count(Name("renderer_default_cube").m_Hash), 0u);
  EXPECT_EQ(Mesh::findByName(Name("renderer_default_sphere")), listed[2]);
}

// The mesh phase as a whole, with the static-mesh culling commands it creates after the OBJ
// meshes. Without a Hi-Z image that is reported, and the commands exist all the same.
TEST_F(SystemDefaultsGpuTest, MeshPhaseCreatesTheMeshesAndTheCullingCommands)
{
  using Resources::ComputeCommand;
  using Resources::GpuProgram;
  using Resources::StaticMeshInstance;
  Testing::ShaderWorkspace workspace(Testing::dataDirectory() / "assets" / "shaders");
  // The link is made inside the workspace's own assets directory, which has to exist already for
  // this call to succeed.
  std::filesystem::create_directory_symlink(Testing::dataDirectory() / "assets" / "meshes", workspace.path("assets/meshes"));
  ComputeCommand::initializeResourceType(8u, Resources::ResourceType::kComputeCommand);
  Resources::Pipeline::initializeResourceType(8u, Resources::ResourceType::kPipeline);
  Resources::PipelineLayout::initializeResourceType(8u, Resources::ResourceType::kPipelineLayout);
  // The cached compute pipelines are given up through the deferred release.
  Resources::ResourceManager::initRegistry();
  // The registry maps a type to its create and destroy functions. The deferred release at the end
  // of the test works through it, so both pipeline types are registered before any pipeline is
  // made.
  Resources::ResourceManager::registerResourceType(
      Resources::ResourceType::kPipeline, &Resources::Pipeline::createInternalResources,
      &Resources::Pipeline::destroyInternalResources, &Resources::Pipeline::destroyResource);
  Resources::ResourceManager::registerResourceType(
      Resources::ResourceType::kPipelineLayout, &Resources::PipelineLayout::createInternalResources,
      &Resources::PipelineLayout::destroyInternalResources, &Resources::PipelineLayout::destroyResource);
  UniformManager::ms_UniformParameters.clear();
  UniformManager::init();
  // resetState gives up the manager's refs, so the two buffers made in the set-up are carried
  // across it. The meshes created later still need them for their missing streams.
  const Ref zeroBuffer = BufferPoolManager::ms_DefaultDataBufferZero;
  const Ref uintMaxBuffer = BufferPoolManager::ms_DefaultDataBufferUIntMax;
  BufferPoolManager::resetState();
  BufferPoolManager::ms_DefaultDataBufferZero = zeroBuffer;
  BufferPoolManager::ms_DefaultDataBufferUIntMax = uintMaxBuffer;
  // Collects the buffers and their staging partners as they are described; one
  // createInternalResources call below then makes the GPU objects. The fixture teardown destroys
  // them with the rest of the Buffer pool.
  RefList instancingBuffers;
  using BufferType = Resources::BufferType::Enum;
  BufferPoolManager::createBufferWithStaging(BufferPoolManager::ms_GlobalInstancingCullingBuffer,
                                             BufferPoolManager::ms_GlobalInstancingCullingStagingBuffer,
                                             Name("GlobalInstancingCullingBuffer"), BufferType::kStorage, 4096u,
                                             instancingBuffers);
  BufferPoolManager::createBufferWithStaging(BufferPoolManager::ms_GlobalInstancingIndirectDrawBuffer,
                                             BufferPoolManager::ms_GlobalInstancingIndirectDrawStagingBuffer,
                                             Name("GlobalInstancingIndirectDrawBuffer"), BufferType::kIndirect, 4096u,
                                             instancingBuffers);
  BufferPoolManager::createBufferWithStaging(BufferPoolManager::ms_GlobalInstancingIndirectionBuffer,
                                             BufferPoolManager::ms_GlobalInstancingStagingBuffer,
                                             Name("GlobalInstancingIndirectionBuffer"), BufferType::kStorage, 4096u,
                                             instancingBuffers);
  Buffer::createInternalResources(instancingBuffers);
  RefList programs;
  for (const char* program : {"instance_culling", "instance_occlusion_culling", "instance_culling_reset"})
  {
    const std::string name = std::string(program) + ".comp";
    // For instance_culling the program is named instance_culling.comp and its source is
    // culling/instance_culling.comp.glsl.
    const std::string fileName = "culling/" + name + ".glsl";
    programs.push_back(workspace.makeProgram(name.c_str(), fileName.c_str(), Resources::GpuProgramType::kCompute));
  }
  // The programs have to be there before the mesh phase, which looks them up for its culling
  // commands. The zero count of cullingProgram.isValid() below confirms that they were found.
  GpuProgram::createInternalResources(programs);
  m_Log.clear();

  System::createDefaultMeshes();

  EXPECT_EQ(m_Log.count("hizBufferRef.isValid()"), 1u);
  EXPECT_EQ(m_Log.count("cullingProgram.isValid()"), 0u);
  for (const Ref command : {StaticMeshInstance::ms_CullingComputeCommandRef, StaticMeshInstance::ms_OcclusionCullingComputeCommandRef,
                            StaticMeshInstance::ms_CullingResetComputeCommandRef})
  {
    ASSERT_TRUE(ComputeCommand::isAlive(command));
    EXPECT_TRUE(ComputeCommand::areInternalResourcesCreated(command));
  }
  // Three OBJ and seven procedural meshes. The culling commands are kept in static refs of
  // StaticMeshInstance and do not appear in this list.
  ASSERT_EQ(System::ms_StaticResources.size(), System::kDefaultObjMeshCount + System::kDefaultProceduralMeshCount);
  expectListed(System::ms_StaticResources, 0u, Resources::ResourceType::kMesh,
               {"renderer_default", "renderer_default_cube", "renderer_default_sphere", "renderer_procedural_sphere",
                "renderer_procedural_hemisphere", "renderer_procedural_capsule", "renderer_procedural_cube",
                "renderer_procedural_cone", "renderer_procedural_cylinder", "renderer_procedural_plane"});
  for (const Ref mesh : System::ms_StaticResources)
    EXPECT_TRUE(Mesh::areInternalResourcesCreated(mesh));

  // The teardown order counts: the GPU is idle first, then the commands go, then the pipelines
  // cached for them, and the programs last.
  SystemVulkan::waitForAllFrames();
  StaticMeshInstance::destroyCullingComputeCommands();
  ComputeCommand::releaseCachedPipelines();
  // releaseCachedPipelines just queues the pipelines; this call destroys them now, while the
  // registered functions and the device are still there.
  Resources::ResourceManager::processPendingDestroys();
  GpuProgram::destroyInternalResourcesAndLists(programs);
  UniformManager::shutdown();
  // Drops the refs to the instancing buffers so that no later test finds them, and puts the two
  // default buffers back as the fixture had set them.
  BufferPoolManager::resetState();
  BufferPoolManager::ms_DefaultDataBufferZero = zeroBuffer;
  BufferPoolManager::ms_DefaultDataBufferUIntMax = uintMaxBuffer;
}
} // namespace
