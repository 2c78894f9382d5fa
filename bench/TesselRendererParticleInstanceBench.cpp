// Particle instances per frame: tick, transforms and uniform writes of 2048 emitter instances and
// 1024 force-field and vector-field instances each, on one worker against all cores.
#include "TesselCoreNode.h"
#include "TesselCoreParticleEngineCalls.h"
#include "TesselFoundationGlobals.h"
#include "TesselParticleSystemDefinitions.h"
#include "TesselParticleSystemEmitter.h"
#include "TesselParticleSystemEmitterInstance.h"
#include "TesselParticleSystemForceField.h"
#include "TesselParticleSystemForceFieldInstance.h"
#include "TesselParticleSystemInstanceSupport.h"
#include "TesselParticleSystemInternal.h"
#include "TesselParticleSystemVectorField.h"
#include "TesselParticleSystemVectorFieldInstance.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererLogging.h"
#include "TesselRendererResourcesComputeCommand.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererTaskScheduler.h"
#include "TesselRendererUniformManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

namespace PS = Tessel::ParticleSystem;
namespace RR = Tessel::Renderer::Resources;
using Tessel::Foundation::Name32;
using RName = Tessel::Renderer::Foundation::Name;

namespace
{
constexpr uint32_t kEmitterInstances = 2048u;
constexpr uint32_t kFieldInstances = 1024u;

// Instances on nodes that move every frame, with commands that take per-instance blocks.
class BenchInstances
{
public:
  // Builds everything a frame needs in dependency order: definitions and names, resource pools,
  // engine calls, instances, uniform memory, scheduler, and last the objects themselves. With
  // p_Workers at 0 no scheduler is made.
  explicit BenchInstances(uint32_t p_Workers)
  {
    Tessel::Renderer::Logging::setMinimumLevel(Tessel::Renderer::Logging::kError);
    Tessel::Foundation::Globals::setGlobalString(Tessel::Foundation::Globals::kGlobalStringDataRoot,
                                                 std::filesystem::temp_directory_path().string().append("/").c_str());
    PS::DefinitionCapacities capacities;
    capacities.emitters = 64u;
    PS::initDefinitions(capacities);
    Tessel::Renderer::Foundation::NameTable::init();
    RR::ResourceManager::initRegistry();
    RR::Mesh::initializeResourceType(4u, RR::ResourceType::kMesh);
    RR::Image::initializeResourceType(4u, RR::ResourceType::kImage);
    RR::ComputeCommand::initializeResourceType(kEmitterInstances * 2u + kFieldInstances * 2u, RR::ResourceType::kComputeCommand);
    // The emitter's model and the vector field's volume texture below refer to these two resources
    // by name, so the names must match.
    RR::Mesh::createResource(RName("bench_plane"));
    RR::Image::createResource(RName("bench_volume"));
    // The instances follow the engine's nodes.
    Tessel::Core::ParticleEngineCalls::install();
    PS::initInstances();
    Tessel::Renderer::UniformManager::initAllocators();
    // Ordinary memory stands in for the GPU's per-instance buffer and takes the uniform writes. It
    // has the full buffer size and is not resized later, which keeps the raw pointer set next
    // valid.
    m_Memory.assign(Tessel::Renderer::UniformManager::kPerInstanceBufferSize, 0u);
    Tessel::Renderer::UniformManager::ms_GpuPerInstanceMemory = m_Memory.data();
    if (p_Workers > 0u)
    {
      m_Scheduler = std::make_unique<Tessel::Renderer::Tasks::Scheduler>();
      m_Scheduler->init(Tessel::Renderer::Tasks::SchedulerSettings::forInstance("System", p_Workers));
    }
    // Hands over a raw pointer while m_Scheduler keeps ownership; it is null when there are no
    // workers.
    PS::Internal::setInstanceTaskScheduler(m_Scheduler.get());

    const auto emitter = PS::Emitter::create(Name32("bench_emitter"));
    PS::Emitter::setModelName(emitter, Name32("bench_plane"));
    PS::Emitter::setPoolSize(emitter, 16u);
    const auto forceField = PS::ForceField::create(Name32("bench_force"));
    const auto vectorField = PS::VectorField::create(Name32("bench_vector"));
    PS::VectorField::setMotionFieldEnabled(vectorField, false);
    PS::VectorField::setVolumeTextureName(vectorField, Name32("bench_volume"));
    // Instances share 64 nodes through index % 64: instance 130 follows node 2, and each node
    // carries 32 emitter instances plus 16 of each field kind.
    for (uint16_t node = 0u; node < 64u; ++node)
      Tessel::Core::Node::setTransform(node, glm::vec3(node), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), glm::vec3(1.0f));
    for (uint32_t index = 0u; index < kEmitterInstances; ++index)
    {
      const RR::Ref ref = PS::EmitterInstance::create(emitter, Name32("bench"), -1.0f, uint16_t(index % 64u), 0xFFFFu,
                                                      nullptr, nullptr, false);
      // Gives the instance its own compute command in every slot from the first to the last named
      // here, both included. The loop counts through the enum values, so a slot added between the
      // two is filled as well.
      for (uint32_t slot = PS::EmitterInstanceRefSlot::PrepareSimulationCommand;
           slot <= PS::EmitterInstanceRefSlot::ResetIndexCounterCommand; ++slot)
        PS::EmitterInstance::ms_Data.resourceRefs[slot][ref.d.id] = makeCommand();
      m_Emitters.push_back(ref);
    }
    for (uint32_t index = 0u; index < kFieldInstances; ++index)
    {
      m_ForceFields.push_back(PS::ForceFieldInstance::create(forceField, Name32("bench"), -1.0f, uint16_t(index % 64u), 0xFFFFu));
      m_VectorFields.push_back(
          PS::VectorFieldInstance::create(vectorField, Name32("bench"), -1.0f, uint16_t(index % 64u), 0xFFFFu));
    }
    // Set once; frame() does not change it, so the frames all use the same step.
    PS::ms_ParticleTimeState.stepLength[0] = 0.016f;
  }
  // Takes things down roughly in reverse. The scheduler is detached before it is shut down, and
  // the instances go before the definitions they were created from.
  ~BenchInstances()
  {
    PS::Internal::resetInstanceTaskScheduler();
    PS::shutdownInstances();
    // m_Memory is freed after this body ends, and the global pointer must not outlive it.
    Tessel::Renderer::UniformManager::ms_GpuPerInstanceMemory = nullptr;
    // Null in the run without workers.
    if (m_Scheduler)
      m_Scheduler->shutdown();
    PS::shutdownDefinitions(true);
    Tessel::Core::ParticleEngineCalls::uninstall();
  }

  // Moves the nodes, then the work of one frame.
  void frame(uint32_t p_Frame)
  {
    // All three coordinates shift by 0.01 per frame and start over after 100 frames, so positions
    // stay bounded in long runs: node 5 in frame 142 is at 5.42 on each axis.
    for (uint16_t node = 0u; node < 64u; ++node)
      Tessel::Core::Node::setTransform(node, glm::vec3(float(node) + 0.01f * float(p_Frame % 100u)),
                                       glm::quat(1.0f, 0.0f, 0.0f, 0.0f), glm::vec3(1.0f));
    // Starts the uniform allocators over, so that the blocks of successive frames do not pile up
    // in the fixed-size buffer.
    Tessel::Renderer::UniformManager::initAllocators();
    // For each kind the tick comes before the transform update, and the emitters' simulation is
    // prepared last, after both.
    PS::EmitterInstance::tickInstances(m_Emitters, 1u);
    PS::EmitterInstance::updateInstanceTransforms(m_Emitters);
    PS::EmitterInstance::prepareSimulation(m_Emitters, 0xFFu, 1u);
    PS::ForceFieldInstance::tick(m_ForceFields, 1u);
    PS::ForceFieldInstance::updateTransforms(m_ForceFields);
    PS::VectorFieldInstance::tick(m_VectorFields, 1u);
    PS::VectorFieldInstance::updateTransforms(m_VectorFields);
  }
  // 2048 + 1024 + 1024 = 4096 with the constants above.
  size_t instanceCount() const { return m_Emitters.size() + m_ForceFields.size() + m_VectorFields.size(); }

private:
  // Makes a command with a single dynamic offset: the first index entry refers to offset 0, the
  // second is marked as unused, and the offset itself starts at zero.
  RR::Ref makeCommand()
  {
    const RR::Ref command = RR::ComputeCommand::createResource(RName("BenchComputeCommand"));
    RR::ComputeCommand::lookup(RR::ComputeCommand::ms_Data.dynamicOffsetIndices, command) = {0u, RR::kNoDynamicOffsetSlot};
    RR::ComputeCommand::lookup(RR::ComputeCommand::ms_Data.dynamicOffsets, command) = {0u};
    return command;
  }

  // Declared before the scheduler and therefore destroyed after it, as members go in reverse
  // order.
  std::vector<uint8_t> m_Memory;
  std::unique_ptr<Tessel::Renderer::Tasks::Scheduler> m_Scheduler;
  RR::RefList m_Emitters;
  RR::RefList m_ForceFields;
  RR::RefList m_VectorFields;
};

// Setup and teardown of the instances lie outside the timed loop. The frame number restarts at 0,
// so every run repeats the same node movement.
void runFrames(benchmark::State& p_State, uint32_t p_Workers)
{
  BenchInstances instances(p_Workers);
  uint32_t frame = 0u;
  for (auto _ : p_State)
    instances.frame(frame++);
  p_State.SetItemsProcessed(int64_t(p_State.iterations()) * int64_t(instances.instanceCount()));
}

void BM_ParticleInstanceFrameOneWorker(benchmark::State& p_State)
{
  // Zero means no scheduler at all, so the instance code is given a null one.
  runFrames(p_State, 0u);
}
BENCHMARK(BM_ParticleInstanceFrameOneWorker)->Unit(benchmark::kMicrosecond);

void BM_ParticleInstanceFrameAllCores(benchmark::State& p_State)
{
  // Leaves one core to the calling thread: 16 hardware threads give 15 workers. On a single core
  // the lower bound keeps one worker, so this row still goes through a scheduler.
  runFrames(p_State, std::max(1u, std::thread::hardware_concurrency() - 1u));
}
BENCHMARK(BM_ParticleInstanceFrameAllCores)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
