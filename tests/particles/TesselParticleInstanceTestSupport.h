#pragma once
// Particle instances on the CPU: the definitions on a temporary data root, the renderer pools
// the instances read (meshes, materials, images, mesh instances, compute commands, buffers),
// the instance pools, and per-instance uniform memory in a plain block the tests read back.

#include "TesselParticleSystemEmitter.h"
#include "TesselParticleSystemEmitterInstance.h"
#include "TesselParticleSystemForceField.h"
#include "TesselParticleSystemForceFieldInstance.h"
#include "TesselParticleSystemInternal.h"
#include "TesselParticleSystemVectorField.h"
#include "TesselParticleSystemVectorFieldInstance.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererFoundationRandom.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesComputeCommand.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesManager.h"
#include "TesselRendererResourcesMaterial.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererUniformManager.h"
#include "particles/TesselParticleTestSupport.h"
#include "renderer/support/TesselRendererLogCapture.h"

#include <cstring>
#include <vector>

namespace TesselParticleTest
{
namespace PS = Tessel::ParticleSystem;
namespace RR = Tessel::Renderer::Resources;
using RName = Tessel::Renderer::Foundation::Name;
using Tessel::Foundation::Name32;

class InstanceFixture : public DefinitionsFixture
{
protected:
  static constexpr uint32_t kUniformMemorySize = 0x1000000u;

  void SetUp() override
  {
    DefinitionsFixture::SetUp();
    Tessel::Renderer::Foundation::NameTable::init();
    RR::ResourceManager::initRegistry();
    RR::Mesh::initializeResourceType(16u, RR::ResourceType::kMesh);
    RR::Material::initializeResourceType(16u, RR::ResourceType::kMaterial);
    RR::Image::initializeResourceType(16u, RR::ResourceType::kImage);
    RR::MeshInstance::initializeResourceType(16u, RR::ResourceType::kMeshInstance);
    RR::ComputeCommand::initializeResourceType(512u, RR::ResourceType::kComputeCommand);
    RR::Buffer::initializeResourceType(64u, RR::ResourceType::kBuffer);
    PS::initInstances();
    Tessel::Renderer::UniformManager::initAllocators();
    m_UniformMemory.assign(kUniformMemorySize, 0u);
    Tessel::Renderer::UniformManager::ms_GpuPerInstanceMemory = m_UniformMemory.data();
    Tessel::Renderer::Foundation::RendererRandom::seed(0x1234567u);
    PS::ms_ParticleTimeState = PS::ParticleTimeState();
    m_Log.clear();
  }
  void TearDown() override
  {
    PS::shutdownInstances();
    Tessel::Renderer::UniformManager::ms_GpuPerInstanceMemory = nullptr;
    DefinitionsFixture::TearDown();
  }

  // A mesh resource of that name with one sub-mesh of that material (none when null).
  RR::Ref makeMesh(const char* p_Name, const char* p_Material = nullptr)
  {
    const RR::Ref mesh = RR::Mesh::createResource(RName(p_Name));
    if (p_Material != nullptr)
      RR::Mesh::lookup(RR::Mesh::ms_Data.descMaterialNamesPerSubMesh, mesh).push_back(RName(p_Material).m_Hash);
    return mesh;
  }
  // An emitter whose particle mesh exists, with a fixed pool size.
  Tessel::Foundation::Ref makeEmitter(const char* p_Name, uint32_t p_PoolSize = 64u)
  {
    const Tessel::Foundation::Ref emitter = PS::Emitter::create(Name32(p_Name));
    PS::Emitter::setModelName(emitter, Name32("fx_test_plane"));
    if (!RR::Mesh::ms_NameResourceMap.count(RName("fx_test_plane").m_Hash))
      makeMesh("fx_test_plane");
    PS::Emitter::setPoolSize(emitter, p_PoolSize);
    return emitter;
  }
  RR::Ref createInstance(Tessel::Foundation::Ref p_Emitter, float p_Duration = -1.0f, uint16_t p_Node = 0xFFFFu,
                         uint16_t p_Bone = 0xFFFFu)
  {
    return PS::EmitterInstance::create(p_Emitter, Name32("test_instance"), p_Duration, p_Node, p_Bone, nullptr, nullptr,
                                       false);
  }
  // A compute command with a "PerInstance" slot (and a "PerView" one when asked).
  RR::Ref makeCommand(bool p_PerView = false)
  {
    const RR::Ref command = RR::ComputeCommand::createResource(RName("ParticleTestComputeCommand"));
    auto& slots = RR::ComputeCommand::lookup(RR::ComputeCommand::ms_Data.dynamicOffsetIndices, command);
    auto& offsets = RR::ComputeCommand::lookup(RR::ComputeCommand::ms_Data.dynamicOffsets, command);
    slots = {0u, p_PerView ? uint8_t(1u) : RR::kNoDynamicOffsetSlot};
    offsets.assign(p_PerView ? 2u : 1u, 0xDEADBEEFu);
    return command;
  }
  uint32_t perInstanceOffset(RR::Ref p_Command) const
  {
    return RR::ComputeCommand::lookup(RR::ComputeCommand::ms_Data.dynamicOffsets, p_Command)[0];
  }
  // The block written for the command, as the type T.
  template <typename T>
  T readBlock(RR::Ref p_Command) const
  {
    T block;
    std::memcpy(&block, m_UniformMemory.data() + perInstanceOffset(p_Command), sizeof(T));
    return block;
  }
  void giveEmitterCommands(RR::Ref p_Instance)
  {
    for (uint32_t slot = PS::EmitterInstanceRefSlot::PrepareEmissionCommand; slot < PS::EmitterInstanceRefSlot::Count; ++slot)
      PS::EmitterInstance::lookup(PS::EmitterInstance::ms_Data.resourceRefs[slot], p_Instance) = makeCommand(true);
  }

  // Destroys the instances that were made as bare slots, without internal resources.
  template <typename Pool>
  static void destroyBareSlots()
  {
    const RR::RefList live(Pool::ms_ActiveRefs.begin(), Pool::ms_ActiveRefs.end());
    for (const RR::Ref ref : live)
      if (!Pool::areInternalResourcesCreated(ref))
        Pool::destroyResource(ref);
  }

  std::vector<uint8_t> m_UniformMemory;
  Tessel::Renderer::Testing::LogCapture m_Log;
};
} // namespace TesselParticleTest
