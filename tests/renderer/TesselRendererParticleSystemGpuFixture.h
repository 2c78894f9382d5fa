/*
 * Runs the whole renderer in a temporary copy of the data directory and lets a test drive the
 * particle system step by step. SetUp prepares the files, changes the working directory and starts
 * the renderer and the emitter definitions, but leaves PS::init() to the test body. A test then
 * makes an emitter, creates an instance of it and sends GPU work through record(), which returns
 * once the work is done. readBack() uses record() too, so it sees what earlier submissions wrote.
 * The renderer's state is static and shared by the whole process, so TearDown shuts down in
 * reverse order and then checks the captured log for validation messages.
 */
#pragma once
// The particle system in the whole renderer on lavapipe with validation: the renderer started on
// a copy of the shipped data with a light-writing test program, the particle definitions made,
// and the helpers the particle system's GPU tests share (emitters on the default cube, recording
// into a command buffer of the test's own, reading device buffers back).

#include "TesselParticleSystem.h"
#include "TesselParticleSystemDefinitions.h"
#include "TesselParticleSystemEmitter.h"
#include "TesselParticleSystemEmitterInstance.h"
#include "TesselParticleSystemFrameUpdate.h"
#include "TesselParticleSystemMeshEmissionEntry.h"
#include "TesselParticleSystemInternal.h"
#include "TesselParticleSystemPasses.h"
#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererComputeCommandDispatcher.h"
#include "TesselRendererLogging.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesComputeCommand.h"
#include "TesselRendererResourcesDrawCommand.h"
#include "TesselRendererResourcesGpuProgram.h"
#include "TesselRendererResourcesMaterial.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererResourcesParticleData.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemReload.h"
#include "TesselRendererSystemRenderProcess.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselRendererUniformManager.h"
#include "TesselRendererVulkanState.h"
#include "renderer/support/TesselRendererLogCapture.h"
#include "renderer/support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
namespace PS = Tessel::ParticleSystem;
namespace RR = Tessel::Renderer::Resources;
namespace System = Tessel::Renderer::System;
using RName = Tessel::Renderer::Foundation::Name;
using Tessel::Foundation::Name32;

// Writes three lights into the frame slot the push names: record i at position (i, 1, 2).
const char* const kLightWriterShader = R"(#version 450
/* __PREPROCESSOR DEFINES__ */
layout(local_size_x = 64, local_size_y = 1, local_size_z = 1) in;
layout(binding = 0) uniform PerInstance { uint slot; uint count; uvec2 zero; } perInstance;
layout(std430, binding = 1) buffer LightsBuffer { uint words[]; } lights;
/* __DEBUG__ */
void main()
{
  const uint light = gl_GlobalInvocationID.x;
  const uint base = perInstance.slot * 321u;
  if (light == 0u)
    lights.words[base] = perInstance.count;
  const uint record = base + 1u + light * 5u;
  lights.words[record + 0u] = packHalf2x16(vec2(float(light), 1.0));
  lights.words[record + 1u] = packHalf2x16(vec2(2.0, 40.0));
  lights.words[record + 2u] = packHalf2x16(vec2(1.0, 0.5));
  lights.words[record + 3u] = packHalf2x16(vec2(0.25, 3.0));
  lights.words[record + 4u] = packHalf2x16(vec2(12.0, 0.0));
}
)";

class ParticleSystemLifecycleGpuTest : public ::testing::Test
{
protected:
  // GoogleTest calls TearDown even when SetUp skips or fails, so each early exit here has to leave
  // m_Started and m_PreviousDirectory telling how far the start got.
  void SetUp() override
  {
    // This exit comes before anything is changed: m_Started is false and m_PreviousDirectory is
    // empty, so TearDown does nothing.
    if (System::ms_Initialized)
      GTEST_SKIP() << "the renderer starts once per process; run this test on its own";
    // The settings and the program list are edited below, which is why the test works on a copy.
    ASSERT_TRUE(m_Directory.copyRendererDataOfWorkingDirectory()) << "run from the data directory";
    m_Directory.writeValidatedRendererSettings("simple");
    // Has to happen before System::init, because the light test later looks the program up among
    // those the renderer registered at its start.
    addLightWriterProgram();
    // A non-empty path also tells TearDown that the working directory was changed.
    m_PreviousDirectory = std::filesystem::current_path();
    std::filesystem::current_path(m_Directory.path());
    System::init(false, 2u);
    ASSERT_TRUE(System::ms_Initialized);
    // A skip here leaves m_Started false, so TearDown only restores the working directory.
    if (!Tessel::Renderer::SystemVulkan::isInitialized())
      GTEST_SKIP() << "no Vulkan device";
    ASSERT_TRUE(System::initRenderProcess());
    // These numbers size the record buffers. With 16 emitters the emission buffer, for example, is
    // 16 x 160 = 2560 bytes, and the start test expects exactly that.
    PS::DefinitionCapacities capacities;
    capacities.emitters = 16u;
    capacities.effects = 4u;
    capacities.forceFields = 4u;
    capacities.vectorFields = 4u;
    PS::initDefinitions(capacities, "");
    m_Started = true;
  }

  void TearDown() override
  {
    if (m_Started)
    {
      // The particle system goes first, while the definitions and the renderer its resources
      // belong to are still up; the renderer goes last.
      PS::shutdown();
      PS::shutdownDefinitions(true);
      System::shutdown();
      Tessel::Renderer::Logging::init();
      // Counted after the shutdown, so a validation message raised while resources are destroyed
      // fails the test just like one from its body.
      EXPECT_EQ(m_Log.count("[Vulkan Debug Layer]"), 0u);
    }
    // Also runs after a SetUp that stopped halfway, and leaves the temporary directory before
    // m_Directory is destroyed with the fixture.
    if (!m_PreviousDirectory.empty())
      std::filesystem::current_path(m_PreviousDirectory);
  }

  void addLightWriterProgram()
  {
    const std::filesystem::path config = m_Directory.path() / "config" / "vulkan.gpu_program_config.json";
    std::ifstream in(config);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Depends on the layout of the file: the last entry's brace, a line break, two spaces and the
    // closing bracket. The new entry goes right behind that brace, so its leading comma separates
    // it from the old last entry and the bracket still closes the list.
    const size_t end = text.rfind("}\n  ]");
    text.insert(end + 1u, ",\n    { \"name\": \"particle_test_light_writer.comp\", \"fileName\": "
                          "\"particles/particle_test_light_writer.comp.glsl\" }");
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // the renderer reads it.
    std::ofstream(config) << text;
    m_Directory.writeFile("assets/shaders/particles/particle_test_light_writer.comp.glsl", kLightWriterShader);
  }

  // The shipped frame has no volumetrics pass: sprite draw commands say so (once per process)
  // and report nothing else.
  void expectOnlyTheMissingVolumetricsReported() const
  {
    EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);
    // At most one rather than exactly one, because a test that creates no emitter instance calls
    // this check as well.
    EXPECT_LE(m_Log.count("No 'Volumetrics' pass in the frame"), 1u);
  }

  // A sprite emitter on the renderer's default cube, with its pool size.
  Tessel::Foundation::Ref makeEmitter(const char* p_Name, uint32_t p_PoolSize)
  {
    const Tessel::Foundation::Ref emitter = PS::Emitter::create(Name32(p_Name));
    // A sprite style names the default plane; the test draws its sprites on the cube instead.
    PS::Emitter::setRenderStyle(emitter, 1u);
    // Has to follow setRenderStyle, which would otherwise put the plane back. A test that changes
    // the style afterwards must name the cube again.
    PS::Emitter::setModelName(emitter, Name32("renderer_default_cube"));
    PS::Emitter::setPoolSize(emitter, p_PoolSize);
    return emitter;
  }
  static RR::Ref createInstance(Tessel::Foundation::Ref p_Emitter)
  {
    // The result is not checked here; callers assert that the instance is alive before they index
    // the instance data with its id.
    return PS::EmitterInstance::create(p_Emitter, Name32("gpu_test_instance"), -1.0f, 0xFFFFu, 0xFFFFu, nullptr, nullptr,
                                       false);
  }
  static RR::Ref command(RR::Ref p_Instance, PS::EmitterInstanceRefSlot::Enum p_Slot)
  {
    // The data is laid out by slot first and instance id second. The ref is returned by value, so
    // a test can still compare it after the instance was released or its commands were rebuilt.
    return PS::EmitterInstance::ms_Data.resourceRefs[p_Slot][p_Instance.d.id];
  }

  // Records into a command buffer of its own that the particle code sees as the frame's, then
  // submits it and waits.
  static void record(const std::function<void(VkCommandBuffer)>& p_Record)
  {
    namespace Vulkan = Tessel::Renderer::Vulkan;
    const uint16_t entry = Vulkan::allocatePrimaryCommandBuffer(true);
    // A failed ASSERT leaves only this function, not the calling test, which goes on with its next
    // statement.
    ASSERT_TRUE(Vulkan::beginPrimaryCommandBuffer(entry));
    const uint16_t previous = System::ms_CurrentPrimaryCommandBufferIndex;
    // Code that asks for the current command buffer, such as the callback in readBack, now records
    // into this one. The old index is put back before the submit.
    System::ms_CurrentPrimaryCommandBufferIndex = entry;
    p_Record(Tessel::Renderer::CommandBufferManagerVulkan::getCommandBuffer(entry));
    System::ms_CurrentPrimaryCommandBufferIndex = previous;
    ASSERT_TRUE(Vulkan::endPrimaryCommandBuffer(entry));
    // The wait is what lets readBack read mapped memory straight afterwards and lets the entry be
    // released on the next line.
    ASSERT_TRUE(Vulkan::submitAndWait(entry, true));
    Vulkan::releasePrimaryCommandBuffer(entry);
  }

  // p_Size bytes of a device buffer from p_Offset, after the compute work before it.
  std::vector<uint8_t> readBack(RR::Ref p_Buffer, uint32_t p_Offset, uint32_t p_Size)
  {
    const RR::Ref target = RR::Buffer::createResource(RName("ParticleTestReadBack"));
    SOA_RES(RR::Buffer, descBufferType, target) = RR::BufferType::kStorage;
    SOA_RES(RR::Buffer, descSizeInBytes, target) = p_Size;
    SOA_RES(RR::Buffer, descMemoryPoolType, target) = uint8_t(Tessel::Renderer::Memory::GpuMemoryUsage::kReadBackBuffers);
    SOA_RES(RR::Buffer, descMemoryPoolTag, target) = uint8_t(Tessel::Renderer::Memory::GpuMemoryLifetime::kVolatile);
    RR::RefList list{target};
    RR::Buffer::createInternalResources(list);
    record([&](VkCommandBuffer p_CommandBuffer) {
      // Covers both ways the buffers get filled, by compute shaders and by transfer copies.
      // Without it the copy below could read the buffer before those writes are visible.
      VkMemoryBarrier barrier{VK_STRUCTURE_TYPE_MEMORY_BARRIER, nullptr,
                              VK_ACCESS_SHADER_WRITE_BIT | VK_ACCESS_TRANSFER_WRITE_BIT, VK_ACCESS_TRANSFER_READ_BIT};
      vkCmdPipelineBarrier(p_CommandBuffer, VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT | VK_PIPELINE_STAGE_TRANSFER_BIT,
                           VK_PIPELINE_STAGE_TRANSFER_BIT, 0u, 1u, &barrier, 0u, nullptr, 0u, nullptr);
      Tessel::Renderer::CommandBufferManagerVulkan::copyBuffer(System::ms_CurrentPrimaryCommandBufferIndex, p_Buffer, target,
                                                               p_Offset, 0u, p_Size);
    });
    // Starts as zeros and stays so when the target has no mapped memory; the result has p_Size
    // bytes either way.
    std::vector<uint8_t> bytes(p_Size);
    const void* mapped = RR::Buffer::getMappedMemory(target);
    if (mapped != nullptr)
      std::memcpy(bytes.data(), mapped, p_Size);
    RR::Buffer::destroyInternalResources(list);
    RR::Buffer::destroyResource(target);
    return bytes;
  }
  static uint32_t word(const std::vector<uint8_t>& p_Bytes, size_t p_Index)
  {
    uint32_t value = 0u;
    // Copies instead of casting, so alignment does not matter. The index counts words: index 3
    // reads bytes 12 to 15, and the vector must reach that far.
    std::memcpy(&value, p_Bytes.data() + p_Index * 4u, 4u);
    return value;
  }
  // The live resources of every type, by type id.
  static std::map<uint32_t, size_t> resourceCounts()
  {
    // Meant to be taken twice and compared: two maps are equal only if each type has the same
    // count in both.
    return {{RR::ResourceType::kBuffer, RR::Buffer::ms_ActiveRefs.size()},
            {RR::ResourceType::kComputeCommand, RR::ComputeCommand::ms_ActiveRefs.size()},
            {RR::ResourceType::kDrawCommand, RR::DrawCommand::ms_ActiveRefs.size()},
            {RR::ResourceType::kLight, RR::Light::ms_ActiveRefs.size()},
            {RR::ResourceType::kParticleEmitterInstance, PS::EmitterInstance::ms_ActiveRefs.size()}};
  }

  Tessel::Renderer::Testing::TemporaryDirectory m_Directory{"tessel-particle-system"};
  std::filesystem::path m_PreviousDirectory;
  // Constructed with the fixture and so before SetUp, which lets it capture messages from the
  // renderer's start.
  Tessel::Renderer::Testing::LogCapture m_Log;
  // Set as the last step of SetUp; TearDown shuts the systems down only when it is true.
  bool m_Started = false;
};
} // namespace
