/*
 * Checks how buffers and images are bound to draw commands by name, using small resource pools
 * instead of a real GPU device. The fixture creates a 4096-byte buffer and a hand-made table of
 * reflected bindings, which makeDrawCommand attaches to a command through a layout and a pipeline.
 * A binding call looks up name and stage in that table and writes one entry per binding into a
 * list sorted by binding number. Hash functions then read the same list. Later tests cover slot
 * reuse, a full pool, the compute caches and a layout without GPU objects. The pools must be
 * initialised before resources are created.
 */
#include "TesselRendererFoundationName.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesComputeCommand.h"
#include "TesselRendererResourcesDrawCommand.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesManager.h"
#include "TesselRendererResourcesPipelineVulkan.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Tessel::Renderer;
using namespace Tessel::Renderer::Resources;
using Foundation::Name;
using Testing::LogCapture;

namespace
{
constexpr uint8_t kVertex = uint8_t(GpuProgramType::kVertex);
constexpr uint8_t kFragment = uint8_t(GpuProgramType::kFragment);

// The record keeps the hash of the name, not its text, so a lookup in the table can only compare
// hashes.
ResourceBinding reflected(const char* p_Name, uint8_t p_Binding, BindingType p_Type, GpuProgramType p_Program)
{
  return {Name(p_Name).m_Hash, p_Binding, p_Type, p_Program, 0u};
}

// Pools without GPU objects: what binding by name and the column defaults need.
class CommandBindingTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Comes first because the Name objects built further down rely on the name table.
    Foundation::NameTable::init();
    m_Level = Logging::getMinimumLevel();
    // Failed bindings are reported at debug level and the tests count those reports, so the
    // minimum level is lowered here. The level read just before is put back in TearDown.
    Logging::setMinimumLevel(Logging::kDebug);
    Buffer::initializeResourceType(4u, ResourceType::kBuffer);
    Image::initializeResourceType(4u, ResourceType::kImage);
    Pipeline::initializeResourceType(4u, ResourceType::kPipeline);
    PipelineLayout::initializeResourceType(4u, ResourceType::kPipelineLayout);
    // The size of three matters: the test that exhausts the draw command pool creates exactly
    // three commands before the one that must fail, and expects the number 3 in the message.
    DrawCommand::initializeResourceType(3u, ResourceType::kDrawCommand);
    ComputeCommand::initializeResourceType(3u, ResourceType::kComputeCommand);
    m_Buffer = Buffer::createResource(Name("CommandTestBuffer"));
    // Binding with kWholeBufferRange must resolve to this size, so 4096 turns up again as an
    // expected range.
    SOA_RES(Buffer, descSizeInBytes, m_Buffer) = 4096u;
    // The binding numbers run 2, 2, 5, 1, 3 on purpose: a list that comes out sorted cannot have
    // got its order from this table. PerFrame is there twice, once per stage, with the same
    // binding number, so both stages must end up in one entry.
    m_Bindings = {reflected("PerFrame", 2u, BindingType::kUniformBufferDynamic, GpuProgramType::kVertex),
                  reflected("PerFrame", 2u, BindingType::kUniformBufferDynamic, GpuProgramType::kFragment),
                  reflected("Lights", 5u, BindingType::kStorageBuffer, GpuProgramType::kFragment),
                  reflected("Bones", 1u, BindingType::kStorageBuffer, GpuProgramType::kVertex),
                  reflected("Albedo", 3u, BindingType::kCombinedImageSampler, GpuProgramType::kFragment)};
    // Drops whatever the setup itself logged, so that the exact message counts in the tests start
    // from zero.
    m_Log.clear();
  }
  void TearDown() override { Logging::setMinimumLevel(m_Level); }

  // A draw command whose pipeline layout reflects m_Bindings.
  Ref makeDrawCommand()
  {
    // Binding through a command follows the chain command, pipeline, layout, reflected bindings.
    // All three Refs must be linked before bindBuffer or bindImage can find a name.
    const Ref layout = PipelineLayout::createResource(Name("CommandTestLayout"));
    SOA_RES(PipelineLayout, descResourceBindings, layout) = m_Bindings;
    const Ref pipeline = Pipeline::createResource(Name("CommandTestPipeline"));
    SOA_RES(Pipeline, descPipelineLayoutRef, pipeline) = layout;
    const Ref command = DrawCommand::create(Name("CommandTestDraw"));
    SOA_RES(DrawCommand, pipelineRef, command) = pipeline;
    return command;
  }

  LogCapture m_Log;
  uint8_t m_Level = 0u;
  Ref m_Buffer;
  Foundation::Vector<ResourceBinding> m_Bindings;
};

// Reduces a list to its binding numbers, in list order, so one comparison checks which entries
// exist and how they are sorted.
std::vector<uint8_t> bindingsOf(const ResourceBindings& p_List)
{
  std::vector<uint8_t> result;
  for (const BoundResource& entry : p_List)
    result.push_back(entry.binding);
  return result;
}
} // namespace

// Entries are compared with memcmp and hashed byte by byte elsewhere in these tests, so every
// byte, padding included, needs a defined value. A stray byte would make two equal bindings look
// different.
TEST(BoundResourceLayout, EntriesAreThirtyTwoZeroedBytesWithImageFieldsInTheOffset)
{
  const BoundResource entry;
  ASSERT_EQ(sizeof(BoundResource), 32u);
  const auto* bytes = reinterpret_cast<const uint8_t*>(&entry);
  for (size_t i = 0u; i < sizeof(BoundResource); ++i)
  {
    // The Ref is left out of the zero check because an unset Ref carries kInvalidTypeId; its state
    // is checked separately after the loop.
    if (i >= offsetof(BoundResource, resourceRef) && i < offsetof(BoundResource, resourceRef) + sizeof(Ref))
      continue;
    EXPECT_EQ(bytes[i], 0u) << "byte " << i;
  }
  EXPECT_FALSE(entry.resourceRef.isValid());
  EXPECT_EQ(entry.resourceRef.d.typeId, kInvalidTypeId);

  BoundResource image;
  image.image.mipLevel = 1u;
  image.image.arrayLayer = 2u;
  image.image.sampler = 3u;
  // On a little-endian machine the mip level is the lowest byte, then the array layer, then the
  // sampler: 1 + (2 << 8) + (3 << 16) = 0x030201. The top byte stays zero. Writing the offset of
  // an image entry would therefore overwrite these three fields.
  EXPECT_EQ(image.offset, 0x030201u) << "mip level, array layer and sampler share the offset's storage";
}

// One list is carried through all cases, so each row's expected numbers include what earlier rows
// bound. The order of the rows matters: Lights (5) goes in first, and Bones (1) and PerFrame (2)
// must then be inserted before it.
TEST_F(CommandBindingTest, BuffersAreBoundByNameAndStageAndKeptInBindingOrder)
{
  ResourceBindings list;
  struct Case
  {
    const char* name;
    uint8_t program;
    uint8_t slot;
    uint32_t range;
    uint32_t offset;
    bool found;
    std::vector<uint8_t> bindingsAfter;
  };
  const Case cases[] = {
      {"Lights", kFragment, kNoUniformSlot, 48u, 16u, true, {5u}},
      {"Bones", kVertex, kNoUniformSlot, kWholeBufferRange, 0u, true, {1u, 5u}},
      {"PerFrame", kVertex, 3u, 2048u, 0u, true, {1u, 2u, 5u}},
      // The same binding from the other stage: one entry, holding the last call's values.
      {"PerFrame", kFragment, 2u, 1024u, 256u, true, {1u, 2u, 5u}},
      // Name known, but for another stage or as an image binding only.
      {"Bones", kFragment, kNoUniformSlot, 16u, 0u, false, {1u, 2u, 5u}},
      {"Albedo", kFragment, kNoUniformSlot, 16u, 0u, false, {1u, 2u, 5u}},
      {"Missing", kVertex, kNoUniformSlot, 16u, 0u, false, {1u, 2u, 5u}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Copied before the call so that a refused binding can be compared byte for byte with the
    // earlier state, not just by its binding numbers.
    const ResourceBindings before = list;
    EXPECT_EQ(list.setBuffer(m_Bindings, Name(c.name), c.program, m_Buffer, c.slot, c.range, c.offset), c.found);
    EXPECT_EQ(bindingsOf(list), c.bindingsAfter);
    if (!c.found)
    {
      EXPECT_EQ(memcmp(before.data(), list.data(), list.size() * sizeof(BoundResource)), 0) << "a failed binding changes nothing";
    }
  }
  // Three entries remain from four successful calls, because the second PerFrame call replaced the
  // first: slot 3, range 2048 and offset 0 became slot 2, range 1024 and offset 256.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].range, 4096u) << "the whole buffer";
  EXPECT_EQ(list[0].bindingType, BindingType::kStorageBuffer);
  EXPECT_EQ(list[1].bindingType, BindingType::kUniformBufferDynamic);
  EXPECT_EQ(list[1].uniformSlot, 2u);
  EXPECT_EQ(list[1].range, 1024u);
  EXPECT_EQ(list[1].offset, 256u);
  EXPECT_EQ(list[2].range, 48u);
  EXPECT_EQ(list[2].offset, 16u);
  EXPECT_EQ(list[2].resourceRef, m_Buffer);
  // Bones was bound for the vertex stage as well, but only the refused fragment call may log,
  // hence a count of one.
  EXPECT_EQ(m_Log.count("Binding failed for buffer binding named 'Bones'!", Logging::kDebug), 1u);
  EXPECT_EQ(m_Log.count("Binding failed for buffer binding named 'Albedo'!", Logging::kDebug), 1u);
  EXPECT_EQ(m_Log.count("Binding failed for buffer binding named 'Missing'!", Logging::kDebug), 1u);
}

// A name that exists in the table is not enough: the reflected type must fit the kind of call.
// Lights is a storage buffer, so setImage refuses it and leaves the list empty.
TEST_F(CommandBindingTest, ImagesAreBoundToImageBindingsOnly)
{
  ResourceBindings list;
  const Ref image = Image::createResource(Name("CommandTestImage"));
  EXPECT_FALSE(list.setImage(m_Bindings, Name("Lights"), kFragment, image, 1u, 0u, 0u, 0u));
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(m_Log.count("Binding failed for image binding named 'Lights'", Logging::kDebug), 1u);
  // The image message has no exclamation mark after the name, unlike the one for buffers, and this
  // count pins that difference.
  EXPECT_EQ(m_Log.count("Binding failed for image binding named 'Lights'!"), 0u);

  // The four numbers after the image are sampler, view flags, array layer and mip level, in that
  // order. They all differ, so swapped arguments would show up in the checks below.
  EXPECT_TRUE(list.setImage(m_Bindings, Name("Albedo"), kFragment, image, 4u, 9u, 2u, 3u));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].binding, 3u);
  EXPECT_EQ(list[0].bindingType, BindingType::kCombinedImageSampler);
  EXPECT_EQ(list[0].image.sampler, 4u);
  EXPECT_EQ(list[0].imageViewFlags, 9u);
  EXPECT_EQ(list[0].image.arrayLayer, 2u);
  EXPECT_EQ(list[0].image.mipLevel, 3u);
  // The buffer-only fields of an image entry stay zero, which keeps the raw bytes of equal image
  // bindings equal.
  EXPECT_EQ(list[0].uniformSlot, 0u);
  EXPECT_EQ(list[0].range, 0u);
}

TEST_F(CommandBindingTest, HashesOfBoundResources)
{
  ResourceBindings list;
  // With no entries each function returns its fixed start value, 5381 or 42. Later checks use
  // these numbers to tell whether anything was mixed in.
  EXPECT_EQ(Resources::Internal::computeBoundResourcesHash(list), 5381u);
  EXPECT_EQ(Resources::Internal::computeBoundImagesHash(list), 42u);

  ASSERT_TRUE(list.setBuffer(m_Bindings, Name("Lights"), kFragment, m_Buffer, kNoUniformSlot, 64u, 0u));
  EXPECT_EQ(Resources::Internal::computeBoundImagesHash(list), 42u) << "buffers do not count";
  const uint32_t bufferHash = Resources::Internal::computeBoundResourcesHash(list);
  EXPECT_NE(bufferHash, 5381u);
  // Binds the same name and stage again with offset 4 instead of 0. The entry is replaced, not
  // added, so the changed hash comes from the offset alone.
  ASSERT_TRUE(list.setBuffer(m_Bindings, Name("Lights"), kFragment, m_Buffer, kNoUniformSlot, 64u, 4u));
  EXPECT_NE(Resources::Internal::computeBoundResourcesHash(list), bufferHash) << "every byte of an entry counts";

  const Ref image = Image::createResource(Name("CommandTestImage"));
  ASSERT_TRUE(list.setImage(m_Bindings, Name("Albedo"), kFragment, image, 1u, 0u, 0u, 0u));
  const uint32_t resourcesHash = Resources::Internal::computeBoundResourcesHash(list);
  const uint32_t imagesHash = Resources::Internal::computeBoundImagesHash(list);
  EXPECT_NE(imagesHash, 42u);
  // A re-created image changes the image hash only: the cached set is renewed, not duplicated.
  ++SOA_RES(Image, internalResourcesVersion, image);
  // The entry stores the image's Ref and not its version, so raising the version leaves the list's
  // bytes as they were. Only the image hash looks the version up.
  EXPECT_EQ(Resources::Internal::computeBoundResourcesHash(list), resourcesHash);
  EXPECT_NE(Resources::Internal::computeBoundImagesHash(list), imagesHash);

  // Program keys: equal Refs share a key, a new generation of the slot does not.
  EXPECT_EQ(Resources::Internal::computeProgramKey(Ref(3u, 0u, ResourceType::kGpuProgram)),
            Resources::Internal::computeProgramKey(Ref(3u, 0u, ResourceType::kGpuProgram)));
  EXPECT_NE(Resources::Internal::computeProgramKey(Ref(3u, 0u, ResourceType::kGpuProgram)),
            Resources::Internal::computeProgramKey(Ref(3u, 1u, ResourceType::kGpuProgram)));
}

// Gives the first command values that differ from the defaults, frees it, and checks that the next
// command in the same slot shows none of them.
TEST_F(CommandBindingTest, DrawCommandsStartFromTheirDefaultsEvenInAReusedSlot)
{
  const Ref first = makeDrawCommand();
  ASSERT_TRUE(first.isValid());
  ASSERT_TRUE(DrawCommand::bindBuffer(first, Name("Lights"), kFragment, m_Buffer, kNoUniformSlot, 64u, 0u));
  SOA_RES(DrawCommand, descInstanceCount, first) = 7u;
  SOA_RES(DrawCommand, descFlags, first) = kDrawIndirectFlag;
  // The list columns need attention on reuse: unless they are emptied, the new command would
  // inherit the buffers of the old one.
  SOA_RES(DrawCommand, descVertexBufferRefs, first).push_back(m_Buffer);
  SOA_RES(DrawCommand, screenCoverage, first) = 0.25f;
  DrawCommand::destroy(first);

  const Ref second = DrawCommand::create(Name("CommandTestDraw"));
  // Two other slots are still free, so the test depends on the freed one being handed out next.
  // Without the same id the default checks would prove nothing about reuse.
  ASSERT_EQ(second.d.id, first.d.id) << "the slot is reused";
  // Both Refs have the same id, so the old one can only be told apart by the rest of the Ref, such
  // as its generation.
  EXPECT_FALSE(DrawCommand::isAlive(first));
  // Several defaults are not zero, among them the count of 1 here and the coverage of 1.0, so
  // filling a slot with zeros would not be enough to reset it.
  EXPECT_EQ(SOA_RES(DrawCommand, descInstanceCount, second), 1u);
  EXPECT_EQ(SOA_RES(DrawCommand, descFlags, second), 0u);
  EXPECT_TRUE(SOA_RES(DrawCommand, descBoundResources, second).empty());
  EXPECT_TRUE(SOA_RES(DrawCommand, descVertexBufferRefs, second).empty());
  EXPECT_FLOAT_EQ(SOA_RES(DrawCommand, screenCoverage, second), 1.0f);
  EXPECT_EQ(SOA_RES(DrawCommand, baseMaterialPassIndex, second), 0xFFFFu);
  EXPECT_EQ(SOA_RES(DrawCommand, materialPassInstanceIndex, second), 0xFFFFFFFFu);
  EXPECT_EQ(SOA_RES(DrawCommand, subMeshIdx, second), 0xFFu);
  EXPECT_EQ(SOA_RES(DrawCommand, instancingDataOffset, second), -1);
  EXPECT_EQ(SOA_RES(DrawCommand, staticMeshSetIndex, second), 0xFFFFFFFFu);
  EXPECT_FALSE(SOA_RES(DrawCommand, pipelineRef, second).isValid());
  EXPECT_FALSE(SOA_RES(DrawCommand, descIndexBufferRef, second).isValid());
}

TEST_F(CommandBindingTest, BindingThroughACommandChecksItsArguments)
{
  const Ref command = makeDrawCommand();
  // An invalid Ref is refused with an error that quotes the failed condition, and the command's
  // list stays empty.
  EXPECT_FALSE(DrawCommand::bindBuffer(command, Name("Lights"), kFragment, Ref(), kNoUniformSlot, 64u, 0u));
  EXPECT_EQ(m_Log.count("p_BufferRef.isValid()", Logging::kError), 1u);
  EXPECT_FALSE(DrawCommand::bindImage(command, Name("Albedo"), kFragment, Ref(), 0u, 0u, 0u, 0u));
  EXPECT_EQ(m_Log.count("p_ImageRef.isValid()", Logging::kError), 1u);
  EXPECT_TRUE(SOA_RES(DrawCommand, descBoundResources, command).empty());

  // A command without a pipeline has no bindings to match: reported, nothing written.
  const Ref bare = DrawCommand::create(Name("CommandTestBare"));
  // Clears the two argument errors so that the following counts belong to the command without a
  // pipeline and to the full pool.
  m_Log.clear();
  EXPECT_FALSE(DrawCommand::bindBuffer(bare, Name("Lights"), kFragment, m_Buffer, kNoUniformSlot, 64u, 0u));
  EXPECT_EQ(m_Log.count("Invalid ref used for lookup", Logging::kError), 1u);
  EXPECT_TRUE(SOA_RES(DrawCommand, descBoundResources, bare).empty());

  // Exhausted pool: the message and the invalid Ref.
  EXPECT_TRUE(DrawCommand::create(Name("CommandTestThird")).isValid());
  // The command, the bare one and the third fill the pool of three, so this fourth creation must
  // fail.
  EXPECT_FALSE(DrawCommand::create(Name("CommandTestFourth")).isValid());
  EXPECT_EQ(m_Log.count("'DrawCommand' resource pool exhausted (available Refs in total: 3)!", Logging::kError), 1u);
}

// Releasing moves the Refs from the caches into the queues of pending destroys, one queue per
// resource type, and empties the caches. A second release would therefore find nothing left to
// queue.
TEST_F(CommandBindingTest, ReleasingTheComputeCachesQueuesValidEntriesOnce)
{
  ResourceManager::initRegistry();
  ComputeCommand::releaseCachedPipelines();
  EXPECT_TRUE(ResourceManager::ms_PendingDestroys[ResourceType::kPipeline].empty()) << "empty caches queue nothing";

  const Ref pipeline = Pipeline::createResource(Name("ComputeProgram"));
  const Ref layout = PipelineLayout::createResource(Name("ComputeProgram"));
  Resources::Internal::g_ComputePipelineCache[1u] = pipeline;
  // Stands for a pipeline whose creation failed: the key is cached but the Ref is invalid. It has
  // to leave the cache without reaching the queue.
  Resources::Internal::g_ComputePipelineCache[2u] = Ref();
  Resources::Internal::g_ComputePipelineLayoutCache[1u] = layout;
  ComputeCommand::releaseCachedPipelines();
  EXPECT_TRUE(Resources::Internal::g_ComputePipelineCache.empty());
  EXPECT_TRUE(Resources::Internal::g_ComputePipelineLayoutCache.empty());
  EXPECT_EQ(ResourceManager::ms_PendingDestroys[ResourceType::kPipeline], RefList(1u, pipeline))
      << "an entry of a failed creation is not queued";
  EXPECT_EQ(ResourceManager::ms_PendingDestroys[ResourceType::kPipelineLayout], RefList(1u, layout));
  // The queues are static and outlive the test, so they are emptied here to keep these Refs away
  // from later tests.
  ResourceManager::ms_PendingDestroys[ResourceType::kPipeline].clear();
  ResourceManager::ms_PendingDestroys[ResourceType::kPipelineLayout].clear();
}

// A command whose pipeline layout has no set-0 layout gets no descriptor set, with one report.
TEST_F(CommandBindingTest, RendererBaseLetterADescriptorSetOfALayoutWithoutItsSetLayoutIsReported)
{
  // Only the layout's record and its reflected bindings are filled in. No Vulkan objects are
  // created for it, so there is no set layout to allocate from.
  const Ref layout = PipelineLayout::createResource(Name("CommandTestLayout"));
  SOA_RES(PipelineLayout, descResourceBindings, layout) = m_Bindings;
  m_Log.clear();
  const Foundation::Vector<DescriptorResource> resources;
  // The cast gives VK_NULL_HANDLE the handle type, so that the macro compares two values of the
  // same type.
  EXPECT_EQ(PipelineLayoutVulkan::_allocateDescriptorSets(layout, resources, 1u, 1u), VkDescriptorSet(VK_NULL_HANDLE));
  EXPECT_EQ(m_Log.count("ASSERT HIT: 'descSetLayout'", Logging::kError), 1u);
  EXPECT_EQ(PipelineLayoutVulkan::getCachedDescriptorSetCount(layout), 0u) << "nothing is cached for the key";
}
