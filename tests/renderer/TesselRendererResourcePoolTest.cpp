/*
 * Exercises the resource pools, in which a Ref made of slot id, generation and type leads to a row
 * of data columns. Creating takes a free id, enters the ref in the active list and name map and
 * runs the created callbacks; destroying undoes this, runs the destroy callbacks and raises the
 * generation so that old refs stop matching. ResourceManager::release puts destruction off until
 * processPendingDestroys, which works type by type. Pools, registry, callbacks and selection are
 * static, so the fixture resets them before each test. Misuse is logged and survived, which lets
 * the tests count reports.
 */
#include "TesselRendererRenderPassData.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesMaterial.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererResourcesManager.h"
#include "TesselRendererResourcesParticleData.h"
#include "TesselRendererSettings.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemFrame.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace Logging = Tessel::Renderer::Logging;
namespace Memory = Tessel::Renderer::Memory;
namespace Resources = Tessel::Renderer::Resources;
namespace ResourceType = Tessel::Renderer::Resources::ResourceType;
using Resources::Ref;
using Resources::ResourceManager;
using Tessel::Renderer::Foundation::Name;
using Tessel::Renderer::Foundation::NameTable;
using Tessel::Renderer::Testing::LogCapture;

namespace
{
// Gives each test small pools of known size, a cleared registry and selection, and an empty log.
// The sizes are part of the tests: the exhaustion checks rely on 3 lights and 8 images.
class ResourceModelTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    NameTable::init();
    // Some tests count debug lines, for example those about shared names, so the level is lowered
    // here and put back in TearDown.
    m_PreviousLevel = Logging::getMinimumLevel();
    Logging::setMinimumLevel(Logging::kDebug);
    m_PreviousValidation = Resources::g_ValidateRefGenerations;
    // With three slots the fourth create already exhausts the pool.
    Resources::Light::initializeResourceType(3u, ResourceType::kLight);
    Resources::Image::initializeResourceType(8u, ResourceType::kImage);
    Resources::Mesh::initializeResourceType(8u, ResourceType::kMesh);
    Resources::Buffer::initializeResourceType(8u, ResourceType::kBuffer);
    Resources::Camera::initializeResourceType(4u, ResourceType::kCamera);
    Resources::Frustum::initializeResourceType(4u, ResourceType::kFrustum);
    Resources::CustomMeshInstance::initializeResourceType(4u, ResourceType::kCustomMeshInstance);
    Resources::GpuProgram::initializeResourceType(4u, ResourceType::kGpuProgram);
    // The active resource report lists decals too: a decal another test left alive is not this one's.
    Resources::Decal::initializeResourceType(4u, ResourceType::kDecal);
    // With no default name a failed lookup yields the invalid Ref; the fallback test sets a
    // default of its own.
    Resources::Image::ms_DefaultResourceName = 0u;
    ResourceManager::initRegistry();
    // Callbacks left by an earlier test would otherwise run on this test's refs.
    ResourceManager::ms_DestroyCallbacks.clear();
    ResourceManager::ms_CreatedCallbacks.clear();
    ResourceManager::ms_ResourceTypeEntries.clear();
    Resources::g_SelectedResources.clear();
    // A pool another test exhausted is told at the frame's end that test did not reach: told
    // here, so that this test's frame ends report only its own pools.
    Resources::reportPoolRefusals();
    m_Log.clear();
  }
  void TearDown() override
  {
    Resources::g_ValidateRefGenerations = m_PreviousValidation;
    Logging::setMinimumLevel(m_PreviousLevel);
  }

  // A failed check logs a line with this text and execution goes on, so asserts can be counted
  // like other messages.
  size_t asserts() const { return m_Log.count("ASSERT HIT", Logging::kError); }

  LogCapture m_Log;
  uint8_t m_PreviousLevel = 1u;
  bool m_PreviousValidation = false;
};
} // namespace

// The id fills bits 0-31, the generation bits 32-47 and the type bits 48-63: id 0x12345678,
// generation 0xABCD and type 10 give 0x000AABCD12345678. One reserved value in any of the three
// fields makes the Ref invalid.
TEST(ResourceRefTest, BitLayoutAndValidity)
{
  struct Case
  {
    const char* label;
    Ref ref;
    uint64_t raw;
    bool valid;
  };
  // The default Ref has type 0xFFFE, which passes on its own as the last case shows; its id and
  // generation make it invalid. An all-zero value is a valid handle, so zeroed memory must not be
  // taken for an empty Ref.
  const Case cases[] = {
      {"default is the invalid Ref", Ref(), 0xFFFEFFFFFFFFFFFFull, false},
      {"all zero names slot 0 of Image", Ref(0u, 0u, 0u), 0x0ull, true},
      {"fields in order", Ref(0x12345678u, 0xABCDu, 10u), 0x000AABCD12345678ull, true},
      {"invalid id", Ref(Resources::kInvalidId, 1u, 3u), 0x00030001FFFFFFFFull, false},
      {"invalid generation", Ref(5u, 0xFFFFu, 3u), 0x0003FFFF00000005ull, false},
      {"type 0xFFFF", Ref(5u, 1u, 0xFFFFu), 0xFFFF000100000005ull, false},
      {"type 0xFFFE passes", Ref(5u, 1u, 0xFFFEu), 0xFFFE000100000005ull, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(c.ref._raw, c.raw);
    EXPECT_EQ(c.ref.isValid(), c.valid);
    // Compares the named field with the top 16 bits, so a change in the packing of the struct is
    // noticed.
    EXPECT_EQ(c.ref._raw >> 48u, c.ref.d.typeId);
  }
  EXPECT_STREQ(Resources::kResourceTypeNames[23], "RenderPasses");
  EXPECT_STREQ(Resources::kResourceTypeNames[8], "RenderPass");
  // Type 31 has no name, and the lookup answers with a fixed text.
  EXPECT_STREQ(Resources::getResourceTypeName(31u), "Unknown");
}

// A fresh pool hands out ids 0, 1 and 2 with generation 0. Freed ids are reused like a stack:
// after freeing 0 and then 2, the next creates get 2 and then 0, both with generation 1.
TEST_F(ResourceModelTest, CreateHandsOutIdsAscendingThenReusesTheLastFreed)
{
  using Resources::Light;
  const Ref a = Light::createResource(Name("LightA"));
  const Ref b = Light::createResource(Name("LightB"));
  const Ref c = Light::createResource(Name("LightC"));
  EXPECT_EQ(a, Ref(0u, 0u, ResourceType::kLight));
  EXPECT_EQ(b, Ref(1u, 0u, ResourceType::kLight));
  EXPECT_EQ(c, Ref(2u, 0u, ResourceType::kLight));

  // All three slots are taken, so the create returns an invalid Ref and logs the pool's size.
  // Callers have to check isValid before they use the result.
  EXPECT_FALSE(Light::createResource(Name("LightD")).isValid());
  EXPECT_EQ(m_Log.count("'Light' resource pool exhausted (available Refs in total: 3)!", Logging::kError), 1u);

  Light::destroyResource(a);
  Light::destroyResource(c);
  const Ref first = Light::createResource(Name("LightE"));
  const Ref second = Light::createResource(Name("LightF"));
  EXPECT_EQ(first, Ref(2u, 1u, ResourceType::kLight));
  EXPECT_EQ(second, Ref(0u, 1u, ResourceType::kLight));
  // The old and the new ref share id 0 and differ only in generation, 0 against 1; that is how the
  // old one is known to be dead.
  EXPECT_FALSE(Light::isAlive(a));
  EXPECT_TRUE(Light::isAlive(second));
  EXPECT_FALSE(Light::isAlive(Ref()));
  EXPECT_EQ(asserts(), 0u);
}

// Destroying moves the last active ref into the gap, so the list has no holes but does not keep
// its order. Removing a from [a, b, c] gives [c, b], and removing b then gives [c].
TEST_F(ResourceModelTest, ActiveListStaysDenseUnderSwapRemove)
{
  using Resources::Light;
  const Ref a = Light::createResource(Name("LightA"));
  const Ref b = Light::createResource(Name("LightB"));
  const Ref c = Light::createResource(Name("LightC"));
  Light::destroyResource(a);
  ASSERT_EQ(Light::ms_ActiveRefs.size(), 2u);
  EXPECT_EQ(Light::ms_ActiveRefs[0], c);
  EXPECT_EQ(Light::ms_ActiveRefs[1], b);
  // The index column has to follow the move: c is now at position 0, and the freed slot is marked
  // with 0xFFFFFFFF. A stale index would make a later destroy take out the wrong ref.
  EXPECT_EQ(Light::ms_ActiveRefIndices[c.d.id], 0u);
  EXPECT_EQ(Light::ms_ActiveRefIndices[a.d.id], 0xFFFFFFFFu);
  Light::destroyResource(b); // the last position: nothing moves
  ASSERT_EQ(Light::ms_ActiveRefs.size(), 1u);
  EXPECT_EQ(Light::ms_ActiveRefs[0], c);
  // An id is either active or free, so one active and two free ids add up to the three slots.
  EXPECT_EQ(Light::ms_ActiveRefs.size() + Light::ms_FreeIds.size(), 3u);
}

// Generation 65535 is reserved for invalid refs, so 65534 is followed by 0. Counting on to 65535
// would make the slot hand out refs that fail isValid.
TEST_F(ResourceModelTest, GenerationsWrapBelowTheInvalidValue)
{
  using Resources::Light;
  Ref ref = Light::createResource(Name("LightA"));
  // Set directly in the column to spare 65534 rounds of create and destroy. The ref to destroy
  // must then be built with the same generation, because the one in ref no longer matches.
  Light::ms_Generations[ref.d.id] = 65534u;
  Light::destroyResource(Ref(ref.d.id, 65534u, ResourceType::kLight));
  EXPECT_EQ(Light::ms_Generations[ref.d.id], 0u);
  ref = Light::createResource(Name("LightA"));
  EXPECT_EQ(ref.d.generationId, 0u);
  EXPECT_TRUE(ref.isValid());
}

// A refused destroy must leave the free and active lists alone. An id entered twice in the free
// list would later be given to two resources at once.
TEST_F(ResourceModelTest, RefusedHandlesChangeNothing)
{
  using Resources::Light;
  const Ref live = Light::createResource(Name("LightA"));
  Light::destroyResource(live);
  // Taken after the valid destroy, so the cases compare both the content and the order of the free
  // ids.
  const std::vector<uint32_t> freeIds(Light::ms_FreeIds.begin(), Light::ms_FreeIds.end());
  struct Case
  {
    const char* label;
    Ref ref;
    const char* report;
  };
  // Id 7 lies beyond the three slots and gets the same report as a dead ref. The ref with a
  // decal's type is reported for its type instead.
  const Case cases[] = {
      {"twice destroyed", live, "Ref is dead"},
      {"out of the pool", Ref(7u, 0u, ResourceType::kLight), "Ref is dead"},
      {"other type", Ref(1u, 0u, ResourceType::kDecal), "Wrong type"},
      {"invalid", Ref(), "Ref is dead"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    m_Log.clear();
    Light::destroyResource(c.ref);
    EXPECT_EQ(m_Log.count(c.report, Logging::kError), 1u);
    EXPECT_EQ(std::vector<uint32_t>(Light::ms_FreeIds.begin(), Light::ms_FreeIds.end()), freeIds);
    EXPECT_TRUE(Light::ms_ActiveRefs.empty());
  }
}

// SOA_RES yields something to assign to even when a check fails, so a write through a bad ref must
// not reach a live row. The first three cases leave 2.0 in place. A stale ref still has a usable
// id, so it is reported but its 7.0 arrives in the row.
TEST_F(ResourceModelTest, FailedLookupsTouchNoColumn)
{
  using Resources::Light;
  const Ref live = Light::createResource(Name("LightA"));
  SOA_RES(Light, descIntensity, live) = 2.0f;
  // Same slot as the live ref with a generation one higher, a difference that only the optional
  // generation check reports.
  const Ref stale(live.d.id, live.d.generationId + 1u, ResourceType::kLight);
  struct Case
  {
    const char* label;
    Ref ref;
    const char* report;
    bool indexes;
  };
  const Case cases[] = {
      {"invalid id", Ref(Resources::kInvalidId, 0u, ResourceType::kLight), "Invalid ref used for lookup", false},
      {"id out of bounds", Ref(3u, 0u, ResourceType::kLight), "Ref id out of bounds", false},
      {"wrong type", Ref(live.d.id, 0u, ResourceType::kDecal), "Ref resource type does not match", false},
      {"stale", stale, "Resource is not alive anymore", true},
  };
  // The stale case is reported only while this flag is on. The end of the test turns it off and
  // expects the same ref to pass without an assert.
  Resources::g_ValidateRefGenerations = true;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    m_Log.clear();
    SOA_RES(Light, descIntensity, c.ref) = 7.0f;
    EXPECT_EQ(m_Log.count(c.report, Logging::kError), 1u);
    EXPECT_EQ(Light::ms_Data.descIntensity[live.d.id], c.indexes ? 7.0f : 2.0f);
    // Puts the value back, so that each case starts from 2.0.
    Light::ms_Data.descIntensity[live.d.id] = 2.0f;
  }
  m_Log.clear();
  Resources::g_ValidateRefGenerations = false;
  SOA_RES(Light, descIntensity, stale) = 1.0f;
  EXPECT_EQ(asserts(), 0u);
}

// The map holds one ref for each name, the newest. Creating b takes the entry over from a, and the
// clash is only a debug line, because shared names are allowed.
TEST_F(ResourceModelTest, NameMapFollowsTheNewestResourceOfAName)
{
  using Resources::Light;
  const Ref a = Light::createResource(Name("SharedLight"));
  EXPECT_EQ(m_Log.count("already existing"), 0u);
  const Ref b = Light::createResource(Name("SharedLight"));
  EXPECT_EQ(m_Log.count("Resource named 'SharedLight' of type 'Light' already existing. This is perfectly fine, but "
                        "be sure to check if this is actually intended!",
                        Logging::kDebug),
            1u);
  EXPECT_EQ(Light::findByName(Name("SharedLight")), b);
  // The entry belongs to b by now, so destroying a must leave it; erasing by name alone would make
  // the living b impossible to find.
  Light::destroyResource(a);
  EXPECT_EQ(m_Log.count("Resource named 'SharedLight' of type 'Light' found, but ref is not matching. Not removing "
                        "from name<->resource mapping!",
                        Logging::kDebug),
            1u);
  EXPECT_EQ(Light::findByName(Name("SharedLight")), b);
  Light::destroyResource(b);
  EXPECT_EQ(Light::findByName(Name("SharedLight")), Ref());

  // Unnamed resources share one entry, which follows the newest.
  Light::createResource(Name(0u));
  const Ref unnamed = Light::createResource(Name(0u));
  EXPECT_EQ(Light::findByName(Name(0u)), unnamed);
}

// A name that is not in the map yields the type's default resource and a debug line, while a
// direct hit, even on the default itself, says nothing.
TEST_F(ResourceModelTest, LookupByNameFallsBackToTheDefaultResource)
{
  using Resources::Image;
  Image::ms_DefaultResourceName = Name("renderer_default").m_Hash;
  const Ref fallback = Image::createResource(Name("renderer_default"));
  m_Log.clear();
  EXPECT_EQ(Image::findByName(Name("renderer_default")), fallback);
  EXPECT_EQ(m_Log.count("falling back"), 0u);
  EXPECT_EQ(Image::findByName(Name("MissingTexture")), fallback);
  EXPECT_EQ(m_Log.count("Resource 'MissingTexture' of type 'Image' not found - falling back to default resource "
                        "'renderer_default'...",
                        Logging::kDebug),
            1u);
  // This Name is a bare hash with no text registered for it, so the message prints a placeholder.
  EXPECT_EQ(Image::findByName(Name(0x7777u)), fallback);
  EXPECT_EQ(m_Log.count("Resource '<unknown_name>' of type 'Image' not found"), 1u);

  // A type without default yields the invalid Ref and says nothing.
  m_Log.clear();
  EXPECT_EQ(Resources::GpuProgram::findByName(Name("MissingProgram")), Ref());
  EXPECT_TRUE(m_Log.lines().empty());

  // A default missing from the map is reported and yields the invalid Ref.
  Resources::RefList refs(1u, fallback);
  Image::destroyResource(fallback);
  EXPECT_EQ(Image::findByName(Name("MissingTexture")), Ref());
  EXPECT_EQ(m_Log.count("resourceIt != ms_NameResourceMap.end()", Logging::kError), 1u);
}

// Destroying a camera destroys the frustum it refers to as well. The callbacks see the frustum
// first and the camera second, and the camera's frustumRef is reset to the invalid Ref.
TEST_F(ResourceModelTest, DestroyCallbacksAndTheSelection)
{
  using Resources::Camera;
  using Resources::Frustum;
  // Static, so that a lambda without captures can reach it; cleared because it would keep its
  // content if the test ran again.
  static std::vector<Ref> s_Seen;
  s_Seen.clear();
  ResourceManager::ms_DestroyCallbacks.push_back([](Ref p_Ref) { s_Seen.push_back(p_Ref); });
  ResourceManager::ms_DestroyCallbacks.push_back(&Resources::removeFromSelection);
  const Ref camera = Camera::createResource(Name("Camera"));
  const Ref frustum = Frustum::createResource(Name("CameraFrustum"));
  SOA_RES(Camera, frustumRef, camera) = frustum;
  // The camera is listed twice on purpose. The frustum leaves, then the first camera entry, and
  // [camera] remains.
  Resources::g_SelectedResources = {camera, frustum, camera};
  Camera::destroyResource(camera);
  EXPECT_EQ(s_Seen, (std::vector<Ref>{frustum, camera}));
  // Read straight from the column, because the camera's own ref is dead by now.
  EXPECT_EQ(Camera::ms_Data.frustumRef[camera.d.id], Ref());
  EXPECT_FALSE(Frustum::isAlive(frustum));
  // Only the first occurrence of each leaves the selection.
  EXPECT_EQ(std::vector<Ref>(Resources::g_SelectedResources.begin(), Resources::g_SelectedResources.end()),
            std::vector<Ref>{camera});
}

// The callback reads the name column, which shows that the name is stored before the callbacks
// run. Three creates give three calls, and the refused fourth gives none.
TEST_F(ResourceModelTest, CreatedCallbacksSeeEveryNewHandleNamedButNotAnExhaustedPool)
{
  using Resources::Light;
  static std::vector<std::pair<Ref, uint32_t>> s_Created;
  s_Created.clear();
  ResourceManager::ms_CreatedCallbacks.push_back(
      [](Ref p_Ref) { s_Created.emplace_back(p_Ref, Light::ms_Data.name[p_Ref.d.id]); });
  const Ref first = Light::createResource(Name("First"));
  const Ref second = Light::createResource(Name("Second"));
  const Ref third = Light::createResource(Name("Third"));
  EXPECT_FALSE(Light::createResource(Name("Fourth")).isValid());
  const std::vector<std::pair<Ref, uint32_t>> expected{
      {first, Name("First").m_Hash}, {second, Name("Second").m_Hash}, {third, Name("Third").m_Hash}};
  EXPECT_EQ(s_Created, expected);
  // The lambda indexes the light columns with whatever id it gets. Tests without this fixture do
  // not clear the callbacks and would run it on refs of other types.
  ResourceManager::ms_CreatedCallbacks.clear();
}

namespace
{
// The registry takes plain functions, which have no state of their own, so both recorders below
// write here.
std::vector<std::string> s_DestroyOrder;
// The callback gets only a list of refs, so the type id comes in as a template argument. Two
// meshes in one call are recorded as "internal 14 x2".
template <uint16_t TypeId>
void recordDestroyInternal(Resources::RefList& p_Refs)
{
  s_DestroyOrder.push_back("internal " + std::to_string(TypeId) + " x" + std::to_string(p_Refs.size()));
}
// Records type and id, for example "slot 14:1", and then really destroys the slot, so that the
// liveness checks afterwards mean something.
template <typename Pool>
void recordDestroy(Ref p_Ref)
{
  s_DestroyOrder.push_back("slot " + std::to_string(p_Ref.d.typeId) + ":" + std::to_string(p_Ref.d.id));
  Pool::destroyResource(p_Ref);
}
} // namespace

// Released types are worked off from the higher type id to the lower here: lights (17), meshes
// (14), buffers (10). For each type the internal resources go in one call before the slots, and
// the two meshes go in the order of their release, id 1 before id 0.
TEST_F(ResourceModelTest, ReleasedResourcesAreDestroyedAfterTheFrameInTypeOrder)
{
  using Resources::Buffer;
  using Resources::Mesh;
  s_DestroyOrder.clear();
  ResourceManager::registerResourceType(ResourceType::kBuffer, nullptr, &recordDestroyInternal<ResourceType::kBuffer>,
                                        &recordDestroy<Buffer>);
  ResourceManager::registerResourceType(ResourceType::kMesh, nullptr, &recordDestroyInternal<ResourceType::kMesh>,
                                        &recordDestroy<Mesh>);
  // Both internal functions are null, so lights contribute just a slot line to the expected order.
  ResourceManager::registerResourceType(ResourceType::kLight, nullptr, nullptr, &recordDestroy<Resources::Light>);
  const Ref buffer = Buffer::createResource(Name("ReleasedBuffer"));
  const Ref firstMesh = Mesh::createResource(Name("ReleasedMeshA"));
  const Ref secondMesh = Mesh::createResource(Name("ReleasedMeshB"));
  const Ref light = Resources::Light::createResource(Name("ReleasedLight"));

  // An invalid Ref and one with the invalid type are passed over; neither appears in the recorded
  // order.
  ResourceManager::release(Ref());
  ResourceManager::release(Ref(1u, 0u, Resources::kInvalidTypeId));
  ResourceManager::release(buffer);
  ResourceManager::release(secondMesh);
  ResourceManager::release(firstMesh);
  ResourceManager::release(secondMesh); // twice: destroyed once
  ResourceManager::release(light);
  // Release only queues the ref, so the mesh can still be used until the queue is processed.
  EXPECT_TRUE(Mesh::isAlive(firstMesh));
  m_Log.clear();

  ResourceManager::processPendingDestroys();
  EXPECT_EQ(s_DestroyOrder, (std::vector<std::string>{"slot 17:0", "internal 14 x2", "slot 14:1", "slot 14:0",
                                                      "internal 10 x1", "slot 10:0"}));
  EXPECT_FALSE(Mesh::isAlive(firstMesh));
  EXPECT_FALSE(Buffer::isAlive(buffer));
  // A type without internal resources is released without complaint.
  EXPECT_EQ(asserts(), 0u);

  // The queue is emptied by the first pass; refs left in it would be destroyed a second time here.
  s_DestroyOrder.clear();
  ResourceManager::processPendingDestroys();
  EXPECT_TRUE(s_DestroyOrder.empty());
}

// Processing reports a type it cannot destroy once and drops its list all the same. A list that
// was kept would raise the same assert in each following frame.
TEST_F(ResourceModelTest, RendererBaseLetterAReleasedTypeWithoutDestroyFunctionIsReportedAndLeftAlone)
{
  // A command buffer has a type id but no registry entry.
  ResourceManager::release(Ref(0u, 0u, ResourceType::kCommandBuffer));
  m_Log.clear();
  ResourceManager::processPendingDestroys();
  EXPECT_EQ(m_Log.count("ASSERT HIT: 'ms_ResourceTypeRegistry[i].destroyResourceFunction'", Logging::kError), 1u);
  EXPECT_EQ(asserts(), 1u);
  // The list was emptied: the next frame's processing reports nothing.
  m_Log.clear();
  ResourceManager::processPendingDestroys();
  EXPECT_EQ(asserts(), 0u);
}

// Releasing internal resources that were never made is reported by every type in one set of
// words, whatever its own function calls the handle; the resource keeps no created mark.
TEST_F(ResourceModelTest, RendererBaseLetterEveryTypeReportsReleasingInternalResourcesNeverMade)
{
  using namespace Resources;
  // The fixture does not set up these seven types. Two slots are enough, since the loop holds one
  // ref at a time.
  RenderPass::initializeResourceType(2u, ResourceType::kRenderPass);
  Framebuffer::initializeResourceType(2u, ResourceType::kFramebuffer);
  Pipeline::initializeResourceType(2u, ResourceType::kPipeline);
  PipelineLayout::initializeResourceType(2u, ResourceType::kPipelineLayout);
  VertexLayout::initializeResourceType(2u, ResourceType::kVertexLayout);
  MeshInstance::initializeResourceType(2u, ResourceType::kMeshInstance);
  Material::initializeResourceType(2u, ResourceType::kMaterial);
  // The types share no base here, but their static functions have the same signatures, so function
  // pointers let one loop test them all.
  struct Case
  {
    const char* label;
    Ref (*create)(Name);
    void (*destroyInternal)(RefList&);
    bool (*created)(Ref);
    void (*destroy)(Ref);
  };
  const Case cases[] = {
      {"render pass", &RenderPass::createResource, &RenderPass::destroyInternalResources,
       &RenderPass::areInternalResourcesCreated, &RenderPass::destroyResource},
      {"framebuffer", &Framebuffer::createResource, &Framebuffer::destroyInternalResources,
       &Framebuffer::areInternalResourcesCreated, &Framebuffer::destroyResource},
      {"pipeline", &Pipeline::createResource, &Pipeline::destroyInternalResources, &Pipeline::areInternalResourcesCreated,
       &Pipeline::destroyResource},
      {"pipeline layout", &PipelineLayout::createResource, &PipelineLayout::destroyInternalResources,
       &PipelineLayout::areInternalResourcesCreated, &PipelineLayout::destroyResource},
      {"vertex layout", &VertexLayout::createResource, &VertexLayout::destroyInternalResources,
       &VertexLayout::areInternalResourcesCreated, &VertexLayout::destroyResource},
      {"mesh", &Mesh::createResource, &Mesh::destroyInternalResources, &Mesh::areInternalResourcesCreated,
       &Mesh::destroyResource},
      {"mesh instance", &MeshInstance::createResource, &MeshInstance::destroyInternalResources,
       &MeshInstance::areInternalResourcesCreated, &MeshInstance::destroyResource},
      {"material", &Material::createResource, &Material::destroyInternalResources, &Material::areInternalResourcesCreated,
       &Material::destroyResource},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    const Ref ref = c.create(Name("NeverMadeInternals"));
    RefList refs(1u, ref);
    // Cleared after the create, so that the counts cover the release call alone.
    m_Log.clear();
    c.destroyInternal(refs);
    // The whole expression is compared, so a type that words its check differently fails here even
    // if it reports the misuse.
    EXPECT_EQ(m_Log.count("ASSERT HIT: 'areInternalResourcesCreated(p_Ref) && \"Internal resources not created\"'",
                          Logging::kError),
              1u);
    EXPECT_EQ(asserts(), 1u);
    EXPECT_FALSE(c.created(ref));
    c.destroy(ref);
  }

  // A dead mesh is reported once, by the liveness check every type makes.
  const Ref dead = Mesh::createResource(Name("DeadMesh"));
  Mesh::destroyResource(dead);
  // The liveness check settles the matter for a dead ref: one assert is expected, with no second
  // one about internal resources that were not created.
  RefList deadRefs(1u, dead);
  m_Log.clear();
  Mesh::destroyInternalResources(deadRefs);
  EXPECT_EQ(m_Log.count("ASSERT HIT: 'isAlive(p_Ref) && \"Ref is dead\"'", Logging::kError), 1u);
  EXPECT_EQ(asserts(), 1u);
}

// The created mark is checked in both directions: setting it twice and clearing it twice give one
// report each, and the mark keeps its value.
TEST_F(ResourceModelTest, InternalResourceMarks)
{
  using Resources::CustomMeshInstance;
  const Ref instance = CustomMeshInstance::createResource(Name("CustomInstance"));
  Resources::RefList refs(1u, instance);
  CustomMeshInstance::markInternalResourcesCreated(refs);
  EXPECT_TRUE(CustomMeshInstance::areInternalResourcesCreated(instance));
  CustomMeshInstance::markInternalResourcesCreated(refs);
  EXPECT_EQ(m_Log.count("Internal resources already created", Logging::kError), 1u);
  CustomMeshInstance::markInternalResourcesDestroyed(refs);
  EXPECT_FALSE(CustomMeshInstance::areInternalResourcesCreated(instance));
  CustomMeshInstance::markInternalResourcesDestroyed(refs);
  EXPECT_EQ(m_Log.count("Internal resources not created", Logging::kError), 1u);

  // The image slot reports internal resources still alive and is freed all the same.
  const Ref image = Resources::Image::createResource(Name("LeakedImage"));
  // Sets the mark by hand, without any Vulkan object, to stand for an image whose internal
  // resources were not released first.
  Resources::Image::ms_Data.flags[image.d.id] = Resources::kInternalResourcesCreatedFlag;
  m_Log.clear();
  Resources::Image::destroyResource(image);
  EXPECT_EQ(m_Log.count("false == areInternalResourcesCreated(p_ImageRef)", Logging::kError), 1u);
  EXPECT_FALSE(Resources::Image::isAlive(image));
}

// A pool of one slot forces the second pipeline into the row of the first, so a description column
// that is not reset shows up at once.
TEST_F(ResourceModelTest, ReusedPipelineSlotStartsWithAnEmptyDescription)
{
  using Resources::Pipeline;
  Pipeline::initializeResourceType(1u, ResourceType::kPipeline);
  const Ref first = Pipeline::createResource(Name("ComputeFirst"));
  // No program is created for this ref; for the test it only matters that the handle counts as
  // valid.
  const Ref program(0u, 0u, ResourceType::kGpuProgram);
  Pipeline::ms_Data.descComputeGpuProgramRef[first.d.id] = program;
  Pipeline::ms_Data.descVertexLayoutRef[first.d.id] = Ref(0u, 0u, ResourceType::kVertexLayout);
  Pipeline::ms_Data.descRasterizationState[first.d.id] = Tessel::Renderer::RasterizationState::kWireframe;
  Pipeline::ms_Data.descBlendStates[first.d.id] = {Tessel::Renderer::BlendState::kAdd};
  Pipeline::destroyResource(first);

  // The one slot again: nothing of the compute pipeline may make the next one a compute pipeline.
  const Ref second = Pipeline::createResource(Name("GraphicsSecond"));
  ASSERT_EQ(second.d.id, first.d.id);
  EXPECT_FALSE(Pipeline::ms_Data.descComputeGpuProgramRef[second.d.id].isValid());
  EXPECT_FALSE(Pipeline::ms_Data.descVertexLayoutRef[second.d.id].isValid());
  EXPECT_EQ(Pipeline::ms_Data.descRasterizationState[second.d.id], Tessel::Renderer::RasterizationState::kDefault);
  EXPECT_TRUE(Pipeline::ms_Data.descBlendStates[second.d.id].empty());
}

// The warning needs a static lifetime and an owned image together. The swap-chain case has the
// static tag but is not owned, and the resolution-dependent case is owned but has another tag;
// both stay quiet.
TEST_F(ResourceModelTest, ImageReleaseWarnsAboutStaticImagesThatItOwns)
{
  using Resources::Image;
  struct Case
  {
    const char* label;
    uint8_t tag;
    uint16_t descFlags;
    size_t warnings;
  };
  const Case cases[] = {
      {"static", uint8_t(Memory::GpuMemoryLifetime::kStatic), 0u, 1u},
      {"swap-chain image", uint8_t(Memory::GpuMemoryLifetime::kStatic), Resources::ImageFlags::kNotOwned, 0u},
      {"resolution dependent", uint8_t(Memory::GpuMemoryLifetime::kResolutionDependent), 0u, 0u},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    const Ref image = Image::createResource(Name("ReleasedImage"));
    Image::ms_Data.descMemoryPoolTag[image.d.id] = c.tag;
    Image::ms_Data.descFlags[image.d.id] = c.descFlags;
    Resources::RefList refs(1u, image);
    Image::createInternalResources(refs);
    m_Log.clear();
    // The internal resources go before the slot, because destroying an image still marked as
    // created raises an assert, and none is allowed below.
    Image::destroyImages(refs);
    Image::destroyResource(image);
    EXPECT_EQ(m_Log.count("Trying to free *static* image resource. Please check if this is actually intended or if "
                          "it's a memory leak.",
                          Logging::kWarning),
              c.warnings);
    EXPECT_EQ(asserts(), 0u);
    // No default image is set, so a removed name yields the invalid Ref. The cases share this
    // name, and a leftover entry would lead to a dead image.
    EXPECT_EQ(Image::findByName(Name("ReleasedImage")), Ref());
  }
}

// New rows get the default of their column, which is not always zero: refs start invalid and
// rotations start as identity. Shrinking has to cut all columns alike, so that an id means the
// same row in each of them.
TEST_F(ResourceModelTest, ColumnsGrowWithTheirDefaults)
{
  Resources::CameraData cameras;
  m_Log.clear();
  cameras.resize(5u);
  EXPECT_EQ(cameras.frustumRef.size(), 5u);
  EXPECT_EQ(cameras.frustumRef[4], Ref());
  // glm takes w first, so this is the identity rotation.
  EXPECT_EQ(cameras.descRotation[4], glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  EXPECT_EQ(cameras.descPosition[4], glm::vec3(0.0f));
  EXPECT_EQ(m_Log.count("Resource type 'Camera' resized (5 entries). Allocated ", Logging::kInfo), 1u);
  cameras.resize(2u);
  EXPECT_EQ(cameras.name.size(), 2u);
  EXPECT_EQ(cameras.upDirection.size(), 2u);
  cameras.resize(0u);
  // With no entries there is nothing to divide the memory by, and the size for each resource is
  // given as 0.
  EXPECT_EQ(m_Log.count("(0 entries). Allocated 0.00 MB of STL memory (0 bytes per resource)."), 1u);

  Resources::FramebufferData framebuffers;
  // Flags are packed 64 to a word. 65 entries need two words and leave 128 - 65 = 63 bits spare,
  // while 64 entries fill one word exactly.
  framebuffers.resize(65u);
  EXPECT_EQ(framebuffers.descDynamicResolutionScalingActive.words.size(), 2u);
  EXPECT_EQ(framebuffers.descDynamicResolutionScalingActive.spareBits, 63u);
  framebuffers.resize(64u);
  EXPECT_EQ(framebuffers.descDynamicResolutionScalingActive.words.size(), 1u);
  EXPECT_EQ(framebuffers.descDynamicResolutionScalingActive.spareBits, 0u);

  // Render-pass and particle sets resize silently; their matrices grow as zero, quaternions as identity.
  Tessel::ParticleSystem::ForceFieldInstanceData fields;
  Tessel::Renderer::RenderPasses::TemporalAAData passes;
  m_Log.clear();
  fields.resize(3u);
  passes.resize(3u);
  EXPECT_TRUE(m_Log.lines().empty());
  // Zero, not identity: a row whose matrix has not been written yet maps points to the origin.
  EXPECT_EQ(fields.worldMatrix[2], glm::mat4(0.0f));
  EXPECT_EQ(fields.worldRotation[2], glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  EXPECT_FALSE(fields.forceFieldRef[2].valid());
  EXPECT_EQ(passes.historyImageRefs[2].refs[1], Ref());
  EXPECT_EQ(passes.viewportSize.size(), 3u);
}

// All pass types share type id 23, so refs from two pass pools can be equal: both first creates
// give id 0, generation 0. The pool named in SOA_RES picks the row, so a ref must be used with the
// pool it came from; group 3 set on bloom leaves lighting at 0.
TEST_F(ResourceModelTest, RenderPassTypesKeepSeparateRows)
{
  using namespace Tessel::Renderer::RenderPasses;
  using Bloom = PassPool<BloomData>;
  using Lighting = PassPool<LightingData>;
  Tessel::Renderer::System::registerRenderPassType<Bloom>("Bloom", 2u, nullptr, nullptr);
  Tessel::Renderer::System::registerRenderPassType<Lighting>("Lighting", 2u, nullptr, nullptr);
  const Ref bloom = Bloom::createResource(Name("BloomPass"));
  const Ref lighting = Lighting::createResource(Name("LightingPass"));
  EXPECT_EQ(bloom, lighting); // both id 0 of type 23
  SOA_RES(Bloom, descGroup, bloom) = 3u;
  EXPECT_EQ(SOA_RES(Lighting, descGroup, lighting), 0u);
  // The pool size given at registration also sizes the columns that belong to this pass alone, not
  // just shared ones like descGroup.
  EXPECT_EQ(Bloom::ms_Data.addComputeCommandRefs.size(), 2u);
  Bloom::destroyResource(bloom);
  Lighting::destroyResource(lighting);
}

// Four resources are alive in the main part. A limit of 2 names three of them and counts one more,
// while a limit of 3 names all four without a closing count.
TEST_F(ResourceModelTest, ActiveResourceReport)
{
  using Resources::Light;
  using Resources::Mesh;
  // The text follows the order of these entries, not that of creation: the mesh is made last and
  // listed first. The decal pool is empty and adds no line.
  ResourceManager::addResourceTypeEntry<Mesh>("Mesh");
  ResourceManager::addResourceTypeEntry<Light>("Light");
  ResourceManager::addResourceTypeEntry<Resources::Decal>("Decal");
  // With nothing alive the report writes nothing, not even its heading.
  ResourceManager::reportActiveResources(2u);
  EXPECT_EQ(m_Log.count("Active Resources:"), 0u);

  Light::createResource(Name("LeakA"));
  // A bare hash without registered text still gets its line, under a placeholder name.
  Light::createResource(Name(0x1234u));
  Light::createResource(Name("LeakC"));
  Mesh::createResource(Name("LeakedMesh"));
  EXPECT_EQ(std::string(ResourceManager::buildActiveResourcesText(2u).c_str()),
            "\n'Mesh': 'LeakedMesh'\n'Light': 'LeakA'\n'Light': '<unknown_name>'\n... and 1 more!");
  EXPECT_EQ(std::string(ResourceManager::buildActiveResourcesText(3u).c_str()),
            "\n'Mesh': 'LeakedMesh'\n'Light': 'LeakA'\n'Light': '<unknown_name>'\n'Light': 'LeakC'");
  ResourceManager::reportActiveResources(512u);
  EXPECT_EQ(m_Log.count("Active Resources:\n\n'Mesh': 'LeakedMesh'\n'Light': 'LeakA'", Logging::kWarning), 1u);

  m_Log.clear();
  // This switch is static and silences the whole report. It is turned on again before the check,
  // so a failure there cannot leave it off for later tests.
  Tessel::Renderer::System::ms_DeveloperReportsEnabled = false;
  ResourceManager::reportActiveResources(512u);
  Tessel::Renderer::System::ms_DeveloperReportsEnabled = true;
  EXPECT_TRUE(m_Log.lines().empty());
}

// A record moves the stored time halfway towards the new one. Starting from 0, a record of 4000
// microseconds gives 2.0 ms and a second one gives (2.0 + 4.0) / 2 = 3.0 ms.
TEST(CpuTimingTest, RecordsAreSmoothedAndClamped)
{
  namespace Statistics = Tessel::Renderer::Statistics;
  const uint32_t name = Name("CpuTimingTestBlock").m_Hash;
  // An entry from an earlier run would enter the average, so the block has to start without one.
  Statistics::ms_CpuTimings.erase(name);
  Statistics::ms_FrameCounter = 41u;
  Statistics::recordCpuTiming(name, 4000u);
  EXPECT_FLOAT_EQ(Statistics::ms_CpuTimings[name].timeInMs, 2.0f);
  Statistics::recordCpuTiming(name, 4000u);
  EXPECT_FLOAT_EQ(Statistics::ms_CpuTimings[name].timeInMs, 3.0f);
  // From 0, a record of 3000 ms would average to 1500 ms; the result is held at 1000 ms.
  Statistics::ms_CpuTimings[name].timeInMs = 0.0f;
  // Moved on by hand, so that lastUpdateFrame can be seen to take the frame of the latest record.
  Statistics::ms_FrameCounter = 42u;
  Statistics::recordCpuTiming(name, 3000000u);
  EXPECT_FLOAT_EQ(Statistics::ms_CpuTimings[name].timeInMs, 1000.0f);
  EXPECT_EQ(Statistics::ms_CpuTimings[name].lastUpdateFrame, 42u);
  {
    // The inner braces end the scope, and with it the measurement, before the map is read.
    Statistics::ScopedCpuTiming scope("CpuTimingTestScope");
  }
  EXPECT_EQ(Statistics::ms_CpuTimings.count(Name("CpuTimingTestScope").m_Hash), 1u);
  EXPECT_STREQ(NameTable::getString(Name("CpuTimingTestScope").m_Hash), "CpuTimingTestScope");
}

namespace
{
// A crowded scene asks pools for far more than they hold, frame after frame.
class ReliabilityResourcePool : public ResourceModelTest
{
};
} // namespace

// The first refused create logs an error and later ones are only counted. Here 13 creates meet 3
// light slots, which refuses 10, and 9 creates meet 8 image slots, which refuses 1.
TEST_F(ReliabilityResourcePool, AnExhaustedPoolIsReportedOnceWithTheCountOfRefusedCreates)
{
  using Resources::Image;
  using Resources::Light;
  const char* const kLightError = "'Light' resource pool exhausted (available Refs in total: 3)!";
  const char* const kImageError = "'Image' resource pool exhausted (available Refs in total: 8)!";
  for (uint32_t i = 0u; i < 3u + 10u; ++i)
    Light::createResource(Name(("CrowdLight" + std::to_string(i)).c_str()));
  for (uint32_t i = 0u; i < 8u + 1u; ++i)
    Image::createResource(Name(("CrowdImage" + std::to_string(i)).c_str()));
  EXPECT_EQ(m_Log.count(kLightError, Logging::kError), 1u);
  EXPECT_EQ(m_Log.count(kImageError, Logging::kError), 1u);
  EXPECT_EQ(Light::getRefusedCount(), 10u);

  // The frame's end tells the count once; a pool that refused one create has said all.
  Tessel::Renderer::System::processDeferredResources();
  const char* const kLightCount = "'Light' resource pool refused 10 creates while exhausted (available Refs in total: 3)";
  EXPECT_EQ(m_Log.count(kLightCount, Logging::kWarning), 1u);
  EXPECT_EQ(m_Log.count("'Image' resource pool refused"), 0u);

  // Later frames that ask again add no report.
  for (uint32_t frame = 0u; frame < 3u; ++frame)
  {
    EXPECT_FALSE(Light::createResource(Name("CrowdLightLate")).isValid());
    Tessel::Renderer::System::processDeferredResources();
  }
  // The count goes on after it has been reported: 10 refusals plus one in each of three frames
  // make 13, while the number of log lines stays the same.
  EXPECT_EQ(Light::getRefusedCount(), 13u);
  EXPECT_EQ(m_Log.count("resource pool exhausted"), 2u);
  EXPECT_EQ(m_Log.count("resource pool refused"), 1u);

  // A pool set up anew reports its own exhaustion again.
  Light::initializeResourceType(1u, ResourceType::kLight);
  // The pool now has one slot, so the first create fits and the second is refused. The total of 1
  // in the message tells this report from the earlier one with 3.
  Light::createResource(Name("FreshLight"));
  EXPECT_FALSE(Light::createResource(Name("FreshLightRefused")).isValid());
  EXPECT_EQ(m_Log.count("'Light' resource pool exhausted (available Refs in total: 1)!", Logging::kError), 1u);
}

// A pool set up again forgets what its slots held: the resource that takes a slot next starts
// with empty lists and zero columns, not with the draw commands and values of the slot's holder
// before the set-up (a mesh instance that drew another's commands, or none of its own).
TEST(ReliabilityRound6Pools, ASlotOfAPoolSetUpAgainKeepsNothingOfItsEarlierHolder)
{
  using Resources::MeshInstance;
  // The list column of a mesh instance holds refs into the draw command pool, so both pools are
  // needed.
  Resources::DrawCommand::initializeResourceType(4u, ResourceType::kDrawCommand);
  MeshInstance::initializeResourceType(4u, ResourceType::kMeshInstance);
  const Ref before = MeshInstance::createResource(Name("pool_round_first"));
  ASSERT_TRUE(before.isValid());
  // Marks the row in a list column and in a plain value column, which could be reset in different
  // ways.
  SOA_RES(MeshInstance, drawCommandRefs, before).push_back(Resources::DrawCommand::createResource(Name("pool_round_command")));
  SOA_RES(MeshInstance, descUserData0, before).x = 5.0f;

  // Neither resource was destroyed, so only this second set-up can have emptied the row.
  Resources::DrawCommand::initializeResourceType(4u, ResourceType::kDrawCommand);
  MeshInstance::initializeResourceType(4u, ResourceType::kMeshInstance);
  const Ref after = MeshInstance::createResource(Name("pool_round_second"));
  // Stops the test if another slot comes back, because a row that was not used before would pass
  // the checks below without proving anything.
  ASSERT_EQ(after.d.id, before.d.id) << "the slot is handed out again";
  EXPECT_TRUE(SOA_RES(MeshInstance, drawCommandRefs, after).empty());
  EXPECT_EQ(SOA_RES(MeshInstance, descUserData0, after).x, 0.0f);
  // There is no fixture to tidy up, and pools are static: this leaves both of them without live
  // resources for the tests that follow.
  MeshInstance::initializeResourceType(4u, ResourceType::kMeshInstance);
  Resources::DrawCommand::initializeResourceType(4u, ResourceType::kDrawCommand);
}
