/*
 * Tests the renderer's registries, single start-up steps and the shutdown's pending destruction
 * without running the whole System::init. The registration fixtures write a pool configuration
 * into a temporary directory, load it and call the register functions, after which the cases read
 * the global registries or create resources through them. Later cases call functions of
 * System::Internal directly and judge them by their state and captured log lines. Nearly all of
 * this state is shared by the whole process, so fixtures and cases save, reset or restore what
 * they change, and a case that skipped this would affect those after it.
 */
#include "TesselRendererRenderPassData.h"
#include "TesselRendererRenderPassTypeRegistry.h"
#include "TesselRendererResourceTypeRegistry.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesGpuProgram.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererSettings.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemDebugUi.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemInternal.h"
#include "renderpasses/TesselRendererRenderPassModules.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace Foundation = Tessel::Renderer::Foundation;
namespace Resources = Tessel::Renderer::Resources;
namespace Settings = Tessel::Renderer::Settings;
namespace System = Tessel::Renderer::System;
using Foundation::Name;
using Resources::Ref;
using Resources::ResourceManager;
using Resources::ResourceType::kCount;

namespace
{
// The position in this list is the index into ms_ResourceTypeEntries, which is not the type id:
// Camera is entry 11 here. writePoolConfig also takes its "resources" keys from it.
const char* const kRegistrationOrder[] = {
    "Image",    "Buffer", "VertexLayout", "RenderPass", "GpuProgram",      "PipelineLayout", "Pipeline", "DrawCommand",
    "ComputeCommand", "Framebuffer", "Material", "Camera", "Frustum", "Light", "Decal", "FogVolume",
    "IrradianceProbe", "SpecularProbe", "Mesh", "MeshInstance", "StaticMeshInstance", "CustomMeshInstance"};

// A working directory with its own pool configuration; the registries are rebuilt from it.
class RegistrationTest : public ::testing::Test
{
protected:
  // Nothing is registered here. A case first calls writePoolConfig and then a register function,
  // because the pools take their sizes from the loaded configuration.
  void SetUp() override
  {
    Foundation::NameTable::init();
    // Copied into a string of its own, since the next line overwrites the setting it comes from.
    m_PreviousDirectory = Settings::ms_WorkingDirectory.c_str();
    Settings::setWorkingDirectory((m_Directory.path().string() + "/").c_str());
    // Sizes left from an earlier case would otherwise still be found for a type that this case
    // leaves out of its configuration.
    ResourceManager::ms_ResourcePoolSizes.clear();
    ResourceManager::ms_RenderPassPoolSizes.clear();
    ResourceManager::ms_OtherPoolSizes.clear();
    // Registering the resource types appends a callback. Without this copy, which TearDown puts
    // back, the list would grow by one with each case that registers.
    m_SavedCallbacks = System::ms_ResourceDestroyedCallbacks;
  }

  void TearDown() override
  {
    System::ms_ResourceDestroyedCallbacks = m_SavedCallbacks;
    Resources::g_SelectedResources.clear();
    Settings::setWorkingDirectory(m_PreviousDirectory.c_str());
  }

  // Every type gets 8 slots unless p_Sizes names it; a size below 0 leaves the type out.
  void writePoolConfig(const std::vector<std::pair<std::string, int>>& p_Sizes)
  {
    // A linear search with 8 as the fallback: with {{"Camera", 3}} it returns 3 for "Camera" and 8
    // for the other names.
    auto sizeOf = [&p_Sizes](const std::string& p_Name)
    {
      for (const auto& [name, size] : p_Sizes)
        if (name == p_Name)
          return size;
      return 8;
    };
    std::string text = R"({"resources": {)";
    // Stays empty until a type has really been written, so leaving out the first types cannot put
    // a comma at the front of the object.
    const char* separator = "";
    for (const char* type : kRegistrationOrder)
    {
      if (sizeOf(type) < 0)
        continue;
      text += separator + std::string("\"") + type + "\": " + std::to_string(sizeOf(type));
      separator = ", ";
    }
    text += R"(}, "render_passes": {)";
    separator = "";
    for (const char* type : System::kRenderPassTypeNames)
    {
      if (sizeOf(type) < 0)
        continue;
      text += separator + std::string("\"") + type + "\": " + std::to_string(sizeOf(type));
      separator = ", ";
    }
    text += "}}";
    std::filesystem::create_directories(m_Directory.path() / "config");
    m_Directory.writeFile("config/test.resource_pool_config.json", text);
    // The name "test" selects the file written just above, found through the working directory
    // that SetUp has set.
    ASSERT_TRUE(ResourceManager::loadResourcePoolConfig("test"));
  }

  // Clears both containers first, so that entries start again at index 0 and nothing registered by
  // an earlier case is mistaken for a result of this one.
  void registerTypes()
  {
    System::ms_ResourceTypeRegistry.clear();
    System::ms_ResourceTypeEntries.clear();
    System::registerResourceTypes();
  }

  Tessel::Renderer::Testing::TemporaryDirectory m_Directory{"tessel-sysinit"};
  // Lives as long as the fixture, so it also holds the assertions reported while the types are
  // being registered.
  Tessel::Renderer::Testing::LogCapture m_Log;
  std::string m_PreviousDirectory;
  Foundation::Vector<Resources::DestroyResourceFunction> m_SavedCallbacks;
};
} // namespace

TEST_F(RegistrationTest, RegistryHasEveryTypeIdWithUnfilledGaps)
{
  writePoolConfig({});
  registerTypes();
  // The registry is indexed by type id and therefore has a slot for each id below kCount,
  // including those no type uses. The pending lists follow the same indexing.
  ASSERT_EQ(System::ms_ResourceTypeRegistry.size(), size_t(kCount));
  EXPECT_EQ(System::ms_PendingCreateRefs.size(), size_t(kCount));
  EXPECT_EQ(System::ms_PendingDestroyRefs.size(), size_t(kCount));
  EXPECT_EQ(System::ms_PendingRecreateRefs.size(), size_t(kCount));
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);

  // Types whose resources own no GPU objects have a destroy function only.
  const uint16_t withoutInternal[] = {12u, 13u, 16u, 17u, 18u, 19u, 20u, 21u};
  // Ids 0 to 22 are 23 slots; with the gap at 2 that leaves the 22 types of kRegistrationOrder.
  for (uint16_t typeId = 0u; typeId < 23u; ++typeId)
  {
    SCOPED_TRACE(Resources::getResourceTypeName(typeId));
    const System::ResourceTypeRegistryEntry& entry = System::ms_ResourceTypeRegistry[typeId];
    // An unfilled slot is recognised by kUnfilledTypeId and has no functions, so code that walks
    // the registry must test for it before calling through an entry.
    if (typeId == 2u)
    {
      EXPECT_EQ(entry.resourceTypeId, System::kUnfilledTypeId);
      EXPECT_EQ(entry.createInternalResourcesFunction, nullptr);
      EXPECT_EQ(entry.destroyInternalResourcesFunction, nullptr);
      EXPECT_EQ(entry.destroyResourceFunction, nullptr);
      continue;
    }
    EXPECT_EQ(entry.resourceTypeId, typeId);
    EXPECT_NE(entry.destroyResourceFunction, nullptr);
    // True for ids outside the list above. Id 0 must have both internal functions, id 12 neither;
    // a type with just one of the two fails.
    const bool internal = std::find(std::begin(withoutInternal), std::end(withoutInternal), typeId) ==
                          std::end(withoutInternal);
    EXPECT_EQ(entry.createInternalResourcesFunction != nullptr, internal);
    EXPECT_EQ(entry.destroyInternalResourcesFunction != nullptr, internal);
  }
  for (uint16_t typeId = 23u; typeId < kCount; ++typeId)
  {
    EXPECT_EQ(System::ms_ResourceTypeRegistry[typeId].resourceTypeId, System::kUnfilledTypeId) << typeId;
    EXPECT_EQ(System::ms_ResourceTypeRegistry[typeId].destroyResourceFunction, nullptr) << typeId;
  }
}

TEST_F(RegistrationTest, ReportEntriesFollowTheRegistrationOrder)
{
  writePoolConfig({{"Camera", 3}});
  registerTypes();
  ASSERT_EQ(System::ms_ResourceTypeEntries.size(), 22u);
  for (size_t i = 0u; i < 22u; ++i)
  {
    EXPECT_EQ(System::ms_ResourceTypeEntries[i].typeName, Name(kRegistrationOrder[i]).m_Hash) << kRegistrationOrder[i];
    ASSERT_NE(System::ms_ResourceTypeEntries[i].names, nullptr);
    // The names array has one element per pool slot, so its size shows that the configured size
    // reached the right type: 3 for Camera at index 11, 8 elsewhere.
    EXPECT_EQ(System::ms_ResourceTypeEntries[i].names->size(), i == 11u ? 3u : 8u) << kRegistrationOrder[i];
  }
  // Compares addresses: the entry points at the type's own list of active handles, so a report
  // made later sees the current content and not a copy from registration time.
  EXPECT_EQ(System::ms_ResourceTypeEntries[11].activeRefs, &Resources::Camera::ms_ActiveRefs);
  EXPECT_EQ(System::ms_ResourceTypeEntries[20].activeRefs, &Resources::StaticMeshInstance::ms_ActiveRefs);
}

TEST_F(RegistrationTest, DefaultResourceNamesOfTheFourTypes)
{
  writePoolConfig({});
  registerTypes();
  const uint32_t rendererDefault = Name("renderer_default").m_Hash;
  EXPECT_EQ(Resources::Image::ms_DefaultResourceName, rendererDefault);
  EXPECT_EQ(Resources::Material::ms_DefaultResourceName, rendererDefault);
  EXPECT_EQ(Resources::Mesh::ms_DefaultResourceName, rendererDefault);
  EXPECT_EQ(Resources::CustomMeshInstance::ms_DefaultResourceName, rendererDefault);
  // Buffer and Camera stand for the types registered without a default name; for them the hash
  // stays 0.
  EXPECT_EQ(Resources::Buffer::ms_DefaultResourceName, 0u);
  EXPECT_EQ(Resources::Camera::ms_DefaultResourceName, 0u);
}

TEST_F(RegistrationTest, PoolOfThreeHandsOutIdsFromZeroThenRefuses)
{
  writePoolConfig({{"Camera", 3}});
  registerTypes();
  for (uint32_t expectedId = 0u; expectedId < 3u; ++expectedId)
  {
    // The same name is used three times on purpose: a repeated name still gets a new slot, so only
    // the pool size limits the creation.
    const Ref ref = Resources::Camera::createResource(Name("PoolCamera"));
    EXPECT_EQ(ref.d.id, expectedId);
    EXPECT_EQ(ref.d.typeId, Resources::ResourceType::kCamera);
  }
  // The fourth request finds no free slot. It gets an invalid handle and one log line instead of a
  // larger pool.
  EXPECT_FALSE(Resources::Camera::createResource(Name("PoolCamera")).isValid());
  EXPECT_EQ(m_Log.count("'Camera' resource pool exhausted (available Refs in total: 3)!"), 1u);
  // Bounded: a destroy that leaves its handle active fails here instead of looping.
  for (uint32_t left = 3u; left > 0u && !Resources::Camera::ms_ActiveRefs.empty(); --left)
    Resources::Camera::destroyResource(Resources::Camera::ms_ActiveRefs.back());
  // The pools are static members of their types, so the cameras have to be gone before the next
  // case registers them again.
  EXPECT_TRUE(Resources::Camera::ms_ActiveRefs.empty());
}

TEST_F(RegistrationTest, TypeMissingFromTheConfigurationGetsAnEmptyPool)
{
  // The negative size keeps "Decal" out of the file altogether, which is a different case from a
  // configured size of 0.
  writePoolConfig({{"Decal", -1}});
  registerTypes();
  // The assertion is logged and registration carries on. The type ends up with a pool of 0 slots,
  // so its first creation is already refused.
  EXPECT_EQ(m_Log.count("ms_ResourcePoolSizes.end() != ms_ResourcePoolSizes.find(p_ResourceName)"), 1u);
  EXPECT_FALSE(Resources::Decal::createResource(Name("Missing")).isValid());
  EXPECT_EQ(m_Log.count("'Decal' resource pool exhausted (available Refs in total: 0)!"), 1u);
}

TEST_F(RegistrationTest, DestroyingASelectedResourceDropsItFromTheSelection)
{
  writePoolConfig({});
  const size_t callbacksBefore = System::ms_ResourceDestroyedCallbacks.size();
  registerTypes();
  // One callback serves all 22 types, hence an increase of exactly 1.
  EXPECT_EQ(System::ms_ResourceDestroyedCallbacks.size(), callbacksBefore + 1u);
  const Ref first = Resources::Light::createResource(Name("SelectedA"));
  const Ref second = Resources::Light::createResource(Name("SelectedB"));
  Resources::g_SelectedResources = {first, second};
  // Destroys through the function pointer in the registry, the way generic code reaches a type,
  // and so also shows that this path triggers the destroyed callbacks.
  System::ms_ResourceTypeRegistry[Resources::ResourceType::kLight].destroyResourceFunction(first);
  ASSERT_EQ(Resources::g_SelectedResources.size(), 1u);
  EXPECT_EQ(Resources::g_SelectedResources[0], second);
  // A Ref that is not selected changes nothing.
  System::onResourceDestroyed(first);
  EXPECT_EQ(Resources::g_SelectedResources.size(), 1u);
  // Only the second light is left to destroy; the first went through the registry above.
  Resources::Light::destroyResource(second);
}

TEST_F(RegistrationTest, QueueingRefusesRefsWithoutAList)
{
  writePoolConfig({});
  registerTypes();
  // Built by hand without creating a mesh: queueRecreate accepts it, as its type id has a pending
  // list.
  const Ref mesh(5u, 0u, Resources::ResourceType::kMesh);
  EXPECT_TRUE(System::queueRecreate(mesh));
  EXPECT_FALSE(System::queueRecreate(Ref()));
  // This type id lies beyond the per-type lists, so using it as an index would read outside them.
  // It has to be refused before the lookup.
  EXPECT_FALSE(System::queueRecreate(Ref(1u, 0u, 0xFFF0u)));
  ASSERT_EQ(System::ms_PendingRecreateRefs[Resources::ResourceType::kMesh].size(), 1u);
  EXPECT_EQ(System::ms_PendingRecreateRefs[Resources::ResourceType::kMesh][0], mesh);
  // The list is global and the fixture does not clear it; a handle left here would still be
  // pending in later cases.
  System::ms_PendingRecreateRefs[Resources::ResourceType::kMesh].clear();
}

// ---------------------------------------------------------------------------------------------
// Render pass types
// ---------------------------------------------------------------------------------------------
namespace
{
// Adds isolation for the two render pass containers, which the base fixture leaves alone. Cases
// here register pass types only and do not call registerTypes.
class PassRegistrationTest : public RegistrationTest
{
protected:
  void SetUp() override
  {
    RegistrationTest::SetUp();
    // Swapping with the empty members sets the current content aside and leaves empty containers
    // for the case to fill.
    m_SavedTypes.swap(System::ms_RenderPassTypeRegistry);
    m_SavedEntries.swap(System::ms_RenderPassEntries);
  }
  void TearDown() override
  {
    // The same swap again puts the old content back, and what the case registered is destroyed
    // together with the fixture.
    m_SavedTypes.swap(System::ms_RenderPassTypeRegistry);
    m_SavedEntries.swap(System::ms_RenderPassEntries);
    RegistrationTest::TearDown();
  }

  Foundation::Vector<Tessel::Renderer::RenderPassTypeDescriptor> m_SavedTypes;
  Foundation::Vector<Tessel::Renderer::RenderPassEntry> m_SavedEntries;
};
} // namespace

TEST_F(PassRegistrationTest, TwentyOneTypesInTheirOrderWithNameHashes)
{
  writePoolConfig({});
  System::registerRenderPassTypes();
  ASSERT_EQ(System::ms_RenderPassTypeRegistry.size(), 21u);
  EXPECT_EQ(System::ms_RenderPassTypeRegistry[0].name, Name("GenericMesh").m_Hash);
  EXPECT_EQ(System::ms_RenderPassTypeRegistry[20].name, Name("EyeAdaptation").m_Hash);
  // Literal hashes pin the hash function itself. The comparisons with Name(...) alone would still
  // pass if its results changed on both sides.
  EXPECT_EQ(System::ms_RenderPassTypeRegistry[13].name, 0x5AE86383u); // "Bloom"
  EXPECT_EQ(System::ms_RenderPassTypeRegistry[3].name, 0x924C3613u);  // "Shadows"
  for (uint32_t i = 0u; i < 21u; ++i)
  {
    const Tessel::Renderer::RenderPassTypeDescriptor& type = System::ms_RenderPassTypeRegistry[i];
    SCOPED_TRACE(System::kRenderPassTypeNames[i]);
    EXPECT_EQ(type.name, Name(System::kRenderPassTypeNames[i]).m_Hash);
    // The name hash has to lead back to the same index, because a RenderPassEntry refers to its
    // type by that index.
    EXPECT_EQ(System::findRenderPassType(type.name), i);
    EXPECT_NE(type.create, nullptr);
    EXPECT_NE(type.destroy, nullptr);
    EXPECT_NE(type.init, nullptr);
    EXPECT_NE(type.deinit, nullptr);
    // Only Shadows at 3 and Bloom at 13 have an early init; for the others the pointer must be
    // null.
    EXPECT_EQ(type.earlyInit != nullptr, i == 3u || i == 13u);
  }
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);
}

TEST_F(PassRegistrationTest, PoolOfTwoInstancesCarriesTypeTwentyThree)
{
  // Two slots for the first pass type and no entry at all for Refraction; the remaining types keep
  // 8.
  writePoolConfig({{"GenericMesh", 2}, {"Refraction", -1}});
  System::registerRenderPassTypes();
  EXPECT_EQ(m_Log.count("ms_RenderPassPoolSizes.end() != ms_RenderPassPoolSizes.find(p_RenderPassName)"), 1u);
  const Tessel::Renderer::RenderPassTypeDescriptor& genericMesh = System::ms_RenderPassTypeRegistry[0];
  const Ref first = genericMesh.create(Name("RenderPass"));
  const Ref second = genericMesh.create(Name("RenderPass"));
  EXPECT_EQ(first.d.id, 0u);
  EXPECT_EQ(second.d.id, 1u);
  // Pass instances carry one common type id whatever their pass type, so a Ref alone does not tell
  // which pass it belongs to.
  EXPECT_EQ(first.d.typeId, Resources::ResourceType::kRenderPasses);
  EXPECT_FALSE(genericMesh.create(Name("RenderPass")).isValid());
  // Index 18 is the type left out of the configuration. Its pool has no slots, so even the first
  // instance is refused, while GenericMesh was refused at its third.
  EXPECT_FALSE(System::ms_RenderPassTypeRegistry[18].create(Name("RenderPass")).isValid());
  genericMesh.destroy(second);
  genericMesh.destroy(first);
}

TEST_F(PassRegistrationTest, InitInstallsTheRenderFunctionOfItsOwnTypeOnly)
{
  writePoolConfig({});
  System::registerRenderPassTypes();
  // Equal Refs from two pools: only the pass type index tells the instances apart. TemporalAA's
  // init refuses a missing description and takes its function out of its own entry only.
  const Ref bloomRef = System::ms_RenderPassTypeRegistry[13].create(Name("RenderPass"));
  const Ref temporalRef = System::ms_RenderPassTypeRegistry[19].create(Name("RenderPass"));
  // The premise of this case: each pool hands out id 0 first and the type id is shared, so the two
  // handles compare equal. If they differed, the checks below would prove nothing.
  ASSERT_EQ(bloomRef, temporalRef);
  const Tessel::Renderer::RenderFunction bloomRender = &Tessel::Renderer::RenderPasses::Bloom::render;
  System::ms_RenderPassEntries.push_back({13u, bloomRef, 0u, Name("Bloom").m_Hash, bloomRender});
  // Starts with Bloom's function instead of null, so that the null found afterwards must have been
  // written by TemporalAA's init.
  System::ms_RenderPassEntries.push_back({19u, temporalRef, 1u, Name("TemporalAA").m_Hash, bloomRender});
  System::ms_RenderPassTypeRegistry[19].init(temporalRef, nullptr);
  EXPECT_EQ(System::ms_RenderPassEntries[0].renderFunction, bloomRender);
  EXPECT_EQ(System::ms_RenderPassEntries[1].renderFunction, nullptr);
  // Each instance goes back through the type its entry names, deinit before destroy. Mixing up the
  // indices would release a slot in the other pool, as the handles are equal.
  for (const Tessel::Renderer::RenderPassEntry& entry : System::ms_RenderPassEntries)
  {
    System::ms_RenderPassTypeRegistry[entry.typeIndex].deinit(entry.ref);
    System::ms_RenderPassTypeRegistry[entry.typeIndex].destroy(entry.ref);
  }
}

TEST(TemporalAAPassTest, HistoryIsDroppedOnTheFirstFrameAndWhileConvergenceIsStopped)
{
  struct Case
  {
    bool firstFrame;
    bool stopConvergence;
    float historyFactor;
  };
  // History counts fully, with a factor of 1, only when neither flag is set; either one alone is
  // enough to bring it to 0.
  const Case cases[] = {{false, false, 1.0f}, {true, false, 0.0f}, {false, true, 0.0f}, {true, true, 0.0f}};
  const bool previousFirstFrame = System::ms_IsFirstFrame;
  for (const Case& testCase : cases)
  {
    System::ms_IsFirstFrame = testCase.firstFrame;
    System::ms_TaaDebugStopConvergence = testCase.stopConvergence;
    // Called with an invalid handle and no init before it: the history factor depends on the two
    // global flags alone.
    Tessel::Renderer::RenderPasses::TemporalAAPass::render(Ref(), 0u, 0.016f);
    EXPECT_EQ(Tessel::Renderer::RenderPasses::TemporalAAPass::ms_HistoryFactor, testCase.historyFactor);
    // The render call resets the switch after using it, which is why each round of the loop sets
    // it again.
    EXPECT_FALSE(System::ms_TaaDebugStopConvergence) << "the switch stops one frame's convergence";
  }
  System::ms_IsFirstFrame = previousFirstFrame;
}

// ---------------------------------------------------------------------------------------------
// Start-up steps
// ---------------------------------------------------------------------------------------------
TEST(SystemInitTest, ShaderCacheIndexKeepsOnlyTheCurrentFormat)
{
  struct Case
  {
    const char* description;
    const char* fileText; // null: no file
    bool keptAsRead;
    bool parseError;
  };
  // The boundary lies between 4 and 5: programs of versions 5 and 6 survive, those of version 4
  // are dropped. A missing version is treated like an old one and, unlike malformed text, is no
  // parse error.
  const Case cases[] = {
      {"missing file", nullptr, false, false},
      {"version 4", R"({"version": 4, "gpuPrograms": {"gpu_program_1": {"hash": 7}}})", false, false},
      {"version 5 with a program", R"({"version": 5, "gpuPrograms": {"gpu_program_1": {"hash": 7}}})", true, false},
      {"version 6 with a program", R"({"version": 6, "gpuPrograms": {"gpu_program_1": {"hash": 7}}})", true, false},
      {"malformed", R"({"version": 6, "gpuPrograms": )", false, true},
      {"no version", R"({"gpuPrograms": {"gpu_program_1": {"hash": 7}}})", false, false},
  };
  Tessel::Renderer::Testing::LogCapture log;
  const std::string previousDirectory = Settings::ms_WorkingDirectory.c_str();
  for (const Case& testCase : cases)
  {
    SCOPED_TRACE(testCase.description);
    // A new directory in each round, so that the "missing file" case and the others never see an
    // index written for a different case.
    Tessel::Renderer::Testing::TemporaryDirectory directory("tessel-shader-index");
    std::filesystem::create_directories(directory.path() / "media" / "shaders" / "vulkan");
    if (testCase.fileText != nullptr)
      directory.writeFile("media/shaders/vulkan/shader_cache.json", testCase.fileText);
    // The trailing slash is needed because relative paths such as "media/shaders/vulkan/" are
    // appended to this string.
    Settings::setWorkingDirectory((directory.path().string() + "/").c_str());
    log.clear();
    System::Internal::openShaderCacheIndex();
    EXPECT_STREQ(System::ms_ShaderCacheDirectory.c_str(), "media/shaders/vulkan/");
    EXPECT_STREQ(System::ms_ShaderCacheFile.c_str(), "media/shaders/vulkan/shader_cache.json");
    // Inspects the index held in memory by serializing it, rather than reading the file again.
    const std::string index = Resources::Internal::serializeShaderCacheIndex().c_str();
    // Version 5 is written whatever was read, so a version 6 file keeps its programs but not its
    // number.
    EXPECT_NE(index.find("\"version\": 5"), std::string::npos) << index;
    EXPECT_EQ(index.find("gpu_program_1") != std::string::npos, testCase.keptAsRead) << index;
    EXPECT_EQ(log.count("Failed parsing JSON document", 3), testCase.parseError ? 1u : 0u);
  }
  Settings::setWorkingDirectory(previousDirectory.c_str());
  // The index lives in global state; without the reset, gpu_program_1 would still be known to
  // later tests.
  Resources::Internal::resetShaderCache();
}

TEST(SystemInitTest, WorkerCountIsCappedByTheHardware)
{
  struct Case
  {
    uint32_t hardwareThreads;
    uint32_t requested;
    uint32_t expected;
  };
  // The expected value is the smaller of the request and the hardware threads less one: 8 threads
  // and 16 requested give 7, 3 requested give 3. A single hardware thread leaves no worker at all.
  const Case cases[] = {{8u, 16u, 7u}, {8u, 3u, 3u}, {8u, 0u, 0u}, {1u, 4u, 0u}};
  Tessel::Renderer::Testing::LogCapture log;
  // Static so that the lambda below can read it without a capture; the loop changes the value
  // before each start.
  static uint32_t s_HardwareThreads = 0u;
  Foundation::setHardwareThreadCountFunction([]() { return s_HardwareThreads; });
  for (const Case& testCase : cases)
  {
    SCOPED_TRACE(std::to_string(testCase.hardwareThreads) + " threads, " + std::to_string(testCase.requested) +
                 " requested");
    s_HardwareThreads = testCase.hardwareThreads;
    log.clear();
    System::Internal::startSystemScheduler(testCase.requested);
    EXPECT_EQ(System::Internal::g_SystemScheduler.getWorkerCount(), testCase.expected);
    EXPECT_STREQ(System::Internal::g_SystemScheduler.getName().c_str(), "System");
    EXPECT_EQ(log.count("Initializing task scheduler 'System' with '" + std::to_string(testCase.expected) +
                        "' worker threads (workers starting on hardware thread '1')..."),
              1u);
    // Each round starts the same global scheduler, so it has to be stopped before the next one.
    // Stopping also brings the worker count back to 0.
    System::Internal::stopSystemScheduler();
    EXPECT_FALSE(System::Internal::g_SystemScheduler.isRunning());
    EXPECT_EQ(System::Internal::g_SystemScheduler.getWorkerCount(), 0u);
  }
  // Withdraws the made-up thread count, so that later tests do not size their schedulers by it.
  Foundation::setHardwareThreadCountFunction(nullptr);
}

TEST(SystemInitTest, FinalBuildClearsTheDevelopmentSwitches)
{
  Tessel::Renderer::Testing::LogCapture log;
  const uint8_t previousFlags = Settings::getFlags();
  for (const bool finalBuild : {false, true})
  {
    SCOPED_TRACE(finalBuild ? "final" : "development");
    // All three are switched on before each round: the development round shows that they are left
    // alone, the final round that they are cleared.
    System::ms_ProfilingEnabled = System::ms_DeveloperReportsEnabled = System::ms_RemoteControlEnabled = true;
    Settings::setFlags(finalBuild ? uint32_t(Settings::kFinalBuild) : 0u);
    log.clear();
    System::Internal::applyFinalBuildSwitch();
    EXPECT_EQ(log.count("Initializing as a *FINAL* build!"), finalBuild ? 1u : 0u);
    EXPECT_EQ(log.count("Initializing as a *DEVELOPMENT* build!"), finalBuild ? 0u : 1u);
    EXPECT_EQ(System::ms_ProfilingEnabled, !finalBuild);
    EXPECT_EQ(System::ms_DeveloperReportsEnabled, !finalBuild);
    EXPECT_EQ(System::ms_RemoteControlEnabled, !finalBuild);
  }
  // The final round has just cleared the switches, so they are set again for the tests that
  // follow.
  System::ms_ProfilingEnabled = System::ms_DeveloperReportsEnabled = System::ms_RemoteControlEnabled = true;
  Settings::setFlags(previousFlags);
}

TEST(SystemShutdownTest, WithoutInitNothingHappens)
{
  Tessel::Renderer::Testing::LogCapture log;
  // The case makes sense only in a process where System::init has not run, since the flag is not
  // taken back by a shutdown.
  ASSERT_FALSE(System::ms_Initialized);
  System::shutdown();
  // Not a single line may be logged: shutdown has to return before its first step, not run through
  // with nothing to do.
  EXPECT_TRUE(log.lines().empty());
}

// ---------------------------------------------------------------------------------------------
// The pending destruction of the shutdown
// ---------------------------------------------------------------------------------------------
namespace
{
// Both recording functions append here, so the list shows the order between batch calls and single
// calls, not just their number.
std::vector<std::string> g_Calls;

void recordShutdownDestroyInternal(Resources::RefList& p_Refs)
{
  g_Calls.push_back("internal:" + std::to_string(p_Refs.size()));
}
void recordShutdownDestroy(Ref p_Ref)
{
  g_Calls.push_back("destroy:" + std::to_string(p_Ref.d.id));
}

// Puts recording functions in place of the real ones, so that the order of the pending destruction
// can be checked with made-up handles and without a GPU.
class PendingDestructionTest : public ::testing::Test
{
protected:
  static constexpr uint16_t kType = Resources::ResourceType::kMesh;

  void SetUp() override
  {
    g_Calls.clear();
    m_SavedRegistry = System::ms_ResourceTypeRegistry;
    // Marks every type as unfilled, so no real destroy function can be called with one of the
    // made-up handles. Each case fills in only kType.
    System::ms_ResourceTypeRegistry.assign(kCount, {nullptr, nullptr, nullptr, System::kUnfilledTypeId});
    // The lists are normally sized by the type registration, which this fixture does not run, and
    // queueing refuses a type without a list.
    System::ms_PendingDestroyRefs.resize(kCount);
    System::ms_PendingRecreateRefs.resize(kCount);
  }
  void TearDown() override
  {
    System::ms_ResourceTypeRegistry = m_SavedRegistry;
    // Handles still listed here belong to no real mesh and must not be met by a later test.
    System::ms_PendingDestroyRefs[kType].clear();
    System::ms_PendingRecreateRefs[kType].clear();
  }

  Foundation::Vector<System::ResourceTypeRegistryEntry> m_SavedRegistry;
  Tessel::Renderer::Testing::LogCapture m_Log;
};
} // namespace

TEST_F(PendingDestructionTest, DestroysTheBatchOnceThenEachResourceInOrder)
{
  // The fields are the create, destroy-internal and destroy functions, then the type id; an id
  // other than kUnfilledTypeId is what makes the slot count as filled.
  System::ms_ResourceTypeRegistry[kType] = {nullptr, &recordShutdownDestroyInternal, &recordShutdownDestroy, kType};
  // Deliberately unsorted ids: the expected 4, 1, 7 shows that the order of queueing is kept.
  for (uint32_t id : {4u, 1u, 7u})
    System::queueDestruction(Ref(id, 0u, kType));
  System::queueRecreate(Ref(2u, 0u, kType));
  System::Internal::destroyPendingResources();
  // The internal resources of the three queued handles go in one batch before any handle is
  // released, since a released handle could no longer lead to them. The closing "internal:1" is
  // the handle waiting for recreation: it loses its internal resources but is not destroyed.
  const std::vector<std::string> expected = {"internal:3", "destroy:4", "destroy:1", "destroy:7", "internal:1"};
  EXPECT_EQ(g_Calls, expected);
  EXPECT_TRUE(System::ms_PendingDestroyRefs[kType].empty());
  // Nothing recreates these any more; they stay listed.
  EXPECT_EQ(System::ms_PendingRecreateRefs[kType].size(), 1u);
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);
}

TEST_F(PendingDestructionTest, MissingFunctionsAreReportedAndNotCalled)
{
  System::queueDestruction(Ref(3u, 0u, kType));
  System::queueRecreate(Ref(2u, 0u, kType));
  System::Internal::destroyPendingResources();
  EXPECT_TRUE(g_Calls.empty());
  // One report comes from the destroy list and one from the recreate list. The other function is
  // needed for the destroy list only, hence a single report below.
  EXPECT_EQ(m_Log.count("ms_ResourceTypeRegistry[i].destroyInternalResourcesFunction"), 2u);
  EXPECT_EQ(m_Log.count("ms_ResourceTypeRegistry[i].destroyResourceFunction"), 1u);
  // The list is emptied even though nothing could be called, so the same handle is not reported
  // again by a second run.
  EXPECT_TRUE(System::ms_PendingDestroyRefs[kType].empty());

  // A type registered without internal resources has nothing to undo: no report.
  m_Log.clear();
  // The difference from the first half is the type id: the slot is now filled, so the null
  // internal functions count as intended and only the handle itself is destroyed.
  System::ms_ResourceTypeRegistry[kType] = {nullptr, nullptr, &recordShutdownDestroy, kType};
  System::queueDestruction(Ref(6u, 0u, kType));
  System::Internal::destroyPendingResources();
  EXPECT_EQ(g_Calls, std::vector<std::string>{"destroy:6"});
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);
}
