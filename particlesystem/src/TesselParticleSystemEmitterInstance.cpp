/*
 * Creates and destroys emitter instances, which are rows of shared column arrays addressed by an
 * id and a generation. The create calls gather mesh names and mesh instances into one struct and
 * pass it to createWithModels, which takes a row, fills it and has createInternalResources claim
 * particles, buffer room, commands and textures. A claim that fails gives back the earlier ones
 * and destroys the row, so a caller gets either a complete instance or an invalid ref. The reason
 * for a failure stays in one shared string until the next creation. Release frees the resources
 * first and the row last.
 */
#include "TesselParticleSystemEmitterInstance.h"

#include "TesselFoundationObjectManager.h"
#include "TesselParticleSystem.h"
#include "TesselParticleSystemEmitter.h"
#include "TesselParticleSystemEngineCalls.h"
#include "TesselParticleSystemInternal.h"
#include "TesselRendererMemory.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesMaterial.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererStreamingSystem.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace Tessel::ParticleSystem
{
namespace
{
namespace RR = Tessel::Renderer::Resources;

constexpr uint8_t kMeshInstanceSkinnedByParticles = 2u;

// The reason of the last creation that placed nothing, for the caller's own line.
std::string g_CreationFailure;

// Why an emitter has a pool of no particles: the count its settings give when no pool holds it
// (a double holds any rate's count without wrapping; six digits of it, as the single-precision
// product it comes from holds no more), or that they give none.
std::string emptyPoolProblem(double p_Estimate)
{
  const uint32_t largest = Internal::getParticlePoolSize(PPT_COUNT - 1u);
  if (!std::isfinite(p_Estimate) || p_Estimate < 0.0)
    return "its emission settings give no particle count";
  // A count that fits the largest pool gets here when the pool size still came out as 0, as with
  // an estimate of 0.
  if (p_Estimate <= double(largest))
    return "its particle pool holds no particle";
  char count[32];
  // At six digits 250000 prints in full while 1234567 becomes 1.23457e+06, so even the largest
  // double stays well below 32 characters.
  std::snprintf(count, sizeof(count), "%.6g", p_Estimate);
  return std::string("its ") + count + " particles alive at once are more than the largest particle pool's " +
         std::to_string(largest);
}

// Keeps the first reason and drops later ones. When createInternalResources has noted, say, a
// missing mesh, the general line that createWithModels adds after seeing the row gone is ignored.
// This needs the string cleared at the start of each creation, which create and createWithMesh do.
void noteCreationFailure(const std::string& p_Reason)
{
  if (g_CreationFailure.empty())
    g_CreationFailure = p_Reason;
}

EmitterInstanceData& emitterColumns()
{
  return EmitterInstance::ms_Data;
}

template <typename Column>
typename Column::value_type& emitterColumn(Column& p_Column, InstanceRef p_Ref)
{
  return EmitterInstance::lookup(p_Column, p_Ref);
}

std::string emitterNameText(uint32_t p_NameHash)
{
  return RR::Internal::nameText(p_NameHash).c_str();
}

// A mesh's Ref by name hash; the invalid Ref when there is none.
InstanceRef findMeshByHash(uint32_t p_NameHash)
{
  const auto it = RR::Mesh::ms_NameResourceMap.find(p_NameHash);
  return it != RR::Mesh::ms_NameResourceMap.end() ? it->second : InstanceRef();
}

InstanceRef findMeshEmissionEntryByHash(uint32_t p_NameHash)
{
  const auto it = MeshEmissionEntry::ms_NameResourceMap.find(p_NameHash);
  return it != MeshEmissionEntry::ms_NameResourceMap.end() ? it->second : InstanceRef();
}

// Whether the mesh's first material is skinned; false for a mesh without materials.
bool isFirstMaterialSkinned(InstanceRef p_MeshRef)
{
  const auto& materials = RR::Mesh::lookup(RR::Mesh::ms_Data.descMaterialNamesPerSubMesh, p_MeshRef);
  if (materials.empty())
    return false;
  const auto it = RR::Material::ms_NameResourceMap.find(materials[0]);
  if (it == RR::Material::ms_NameResourceMap.end() || !it->second.isValid())
    return false;
  return RR::Material::isSkinned(it->second);
}

// The skinning test of a bound mesh: the flag and the mark on the mesh instance, or the warning.
void bindSkinning(InstanceRef p_InstanceRef, InstanceRef p_MeshRef, InstanceRef p_MeshInstanceRef, uint16_t p_Flag,
                  uint32_t p_ModelName)
{
  if (!isFirstMaterialSkinned(p_MeshRef))
    return;
  // The mesh instance must be alive before its columns are read, and it must have at least one
  // skinning buffer index, because skinningIndexOf in the per-frame code works from the first one.
  if (p_MeshInstanceRef.isValid() && RR::MeshInstance::isAlive(p_MeshInstanceRef) &&
      !RR::MeshInstance::lookup(RR::MeshInstance::ms_Data.skinningBufferIndices, p_MeshInstanceRef).empty())
  {
    emitterColumn(emitterColumns().stateFlags, p_InstanceRef) |= p_Flag;
    RR::MeshInstance::lookup(RR::MeshInstance::ms_Data.transformFlags, p_MeshInstanceRef) |= kMeshInstanceSkinnedByParticles;
    return;
  }
  // This is not a creation failure: the instance goes on without the flag, and the per-frame
  // passes then send kNoSkinningIndex for it.
  Tessel::Renderer::Logging::logMessage(Tessel::Renderer::Logging::kWarning,
                                        "Skinning not available for mesh emission entry '%s'!",
                                        emitterNameText(p_ModelName).c_str());
}

// Step 2 of creation: the definition's model loaded, counted as an on-demand load unless the
// main level is running.
void ensureDefinitionModelLoaded(EngineRef p_EmitterRef)
{
  // Without engine calls nothing is loaded here, so the mesh must already be known to the renderer
  // or createInternalResources will reject the instance.
  const EngineCalls* engine = getEngineCalls();
  if (engine == nullptr)
    return;
  Tessel::Core::Model* model = engine->findModel(Emitter::getModelName(p_EmitterRef));
  if (model == nullptr || engine->isModelLoaded(model))
    return;
  uint32_t levelState = 0u;
  const bool running = engine->getMainLevelResourceState(levelState) && levelState == kLevelResourceStateRunning;
  const bool counted = !running;
  if (counted)
    engine->changeOnDemandLoadingAllowed(1);
  // The allowance is raised just around the load and lowered by the same amount, so the engine's
  // count is balanced after this call.
  engine->loadModel(model);
  if (counted)
    engine->changeOnDemandLoadingAllowed(-1);
}

InstanceRef rendererRefFromBits(uint64_t p_Bits)
{
  // The engine hands over the mesh instance handle as a plain 64-bit value. It is taken bit for
  // bit with no check, so the code that uses the ref tests isValid and isAlive itself.
  InstanceRef ref;
  ref._raw = p_Bits;
  return ref;
}

// Writes the value at creation of every column of the row.
void writeCreationValues(InstanceRef p_Ref)
{
  EmitterInstanceData& data = emitterColumns();
  // Columns are indexed by the bare row id, so the ref must come straight from createResource. A
  // row can be used again after an earlier instance, whose values would otherwise show through; a
  // new column therefore needs its line here as well.
  const uint32_t id = p_Ref.d.id;
  data.emitterName[id] = 0u;
  data.emitterRef[id] = EngineRef::Invalid;
  data.meshModelName[id] = 0u;
  data.meshInstanceRef[id] = InstanceRef();
  data.timeChannel[id] = 0;
  data.lifetime[id] = -1.0f;
  // A negative duration means no end: tick goes on adding emission time for as long as the
  // duration is below 0.
  data.emissionDuration[id] = -1.0f;
  data.sceneNodeIndex[id] = kNoNodeIndex;
  data.boneIndex[id] = kNoBoneIndex;
  data.emissionRateFactor[id] = 1.0f;
  data.burstCountFactor[id] = 1.0f;
  data.opacityFactor[id] = 1.0f;
  data.attachedModelName[id] = 0u;
  data.attachedMeshInstanceRef[id] = InstanceRef();
  data.localPosition[id] = glm::vec3(0.0f);
  data.localRotation[id] = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  data.localScale[id] = glm::vec3(1.0f);
  data.previousWorldPosition[id] = glm::vec3(0.0f);
  data.worldPosition[id] = glm::vec3(0.0f);
  data.worldDisplacement[id] = glm::vec3(0.0f);
  data.worldRotation[id] = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  data.worldScale[id] = glm::vec3(1.0f);
  data.worldMatrix[id] = glm::mat4(1.0f);
  data.age[id] = 0.0f;
  data.emissionTime[id] = 0.0f;
  data.burstsDone[id] = 0u;
  // With interval and timer both at 0, the first burst is due on the first emission pass instead
  // of after a full interval.
  data.burstInterval[id] = 0.0f;
  data.burstTimer[id] = 0.0f;
  // createWithModels adds further bits to these with or-assignments, so this plain assignment has
  // to come first.
  data.stateFlags[id] =
      EmitterInstanceFlags::Emitting | EmitterInstanceFlags::Simulating | EmitterInstanceFlags::Rendering;
  data.boundingSphere[id] = glm::vec4(0.0f);
  data.visibilityMask[id] = 0u;
  data.emissionEntryRef[id] = InstanceRef();
  data.moveToMeshEntryRef[id] = InstanceRef();
  data.poolSize[id] = 0u;
  data.drawCommandParameters[id].clear();
  data.emitterType[id] = 0u;
  data.particleIndexOffsets[0][id] = 0u;
  data.particleIndexOffsets[1][id] = 0u;
  data.currentIndexHalf.set(id, false);
  data.indirectBufferSlot[id] = 0u;
  for (auto& slot : data.resourceRefs)
    slot[id] = InstanceRef();
  data.prepareRenderingCommandRefs[id].clear();
  data.drawCommandRefs[id].clear();
}
} // namespace

// ---- Burst sound list ------------------------------------------------------------------------
BurstSoundList::BurstSoundList()
{
  // The storage is raw, and a slot holds a ref only after push has written it. If there is no
  // memory, push refuses every ref and hasStorage lets the owner report it.
  m_Storage = static_cast<InstanceRef*>(
      Tessel::Renderer::Memory::allocate<Tessel::Renderer::Memory::MainAllocator>(kCapacity * sizeof(InstanceRef)));
}

BurstSoundList::~BurstSoundList()
{
  Tessel::Renderer::Memory::free<Tessel::Renderer::Memory::MainAllocator>(m_Storage);
  m_Storage = nullptr;
}

// Several workers can call this at once: the atomic add hands each caller its own slot number, so
// no two write the same element. It returns false when there is no storage or no slot left, and
// the caller then loses just that entry.
bool BurstSoundList::push(InstanceRef p_Ref)
{
  if (m_Storage == nullptr)
    return false;
  const uint64_t oldSize = m_Size.fetch_add(1u);
  const bool fits = oldSize + 1u <= kCapacity;
  TESSELR_ASSERT(oldSize + 1u <= kCapacity && "Stack overflow");
  if (!fits)
  {
    m_Size.fetch_sub(1u);
    return false;
  }
  // The count goes up before the element is written, so the list may be read only once all pushing
  // workers have finished.
  m_Storage[oldSize] = p_Ref;
  return true;
}

uint64_t BurstSoundList::size() const
{
  // A push that overflows lifts the counter above kCapacity for a moment; the clamp keeps a reader
  // inside the storage.
  const uint64_t size = m_Size.load();
  return size < kCapacity ? size : kCapacity;
}

// ---- Creation and release ------------------------------------------------------------------
namespace
{
// The models an instance emits from and moves its particles to, as the binding of its mesh
// emission entries reads them: renderer mesh name hashes (0 for none) and mesh instances.
struct InstanceModels
{
  // Kept apart from the name because a model can be given whose name hash is 0; the presence test
  // for a mesh emitter looks at this flag alone.
  bool hasEmissionModel = false;
  uint32_t emissionModelName = 0u;
  InstanceRef emissionMeshInstanceRef;
  bool hasMoveToMeshModel = false;
  uint32_t moveToMeshModelName = 0u;
  InstanceRef moveToMeshInstanceRef;
};

InstanceRef createWithModels(EngineRef p_EmitterRef, Tessel::Foundation::Name32 p_Name, float p_EmissionDuration,
                             uint16_t p_NodeIndex, uint16_t p_BoneIndex, const InstanceModels& p_Models, bool p_SampleDepth)
{
  // Type 6 emits from a mesh. Testing for the mesh before a row is taken means there is nothing to
  // undo on this failure.
  const uint8_t emitterType = Emitter::getEmitterType(p_EmitterRef);
  if (emitterType == 6u && !p_Models.hasEmissionModel)
  {
    noteCreationFailure("it emits from a mesh and was given none");
    return InstanceRef();
  }
  const Tessel::Renderer::Foundation::Name name = toRendererName(p_Name);
  const InstanceRef ref = EmitterInstance::createResource(name);
  if (!ref.isValid())
  {
    noteCreationFailure("the emitter instance pool is full");
    return ref;
  }
  // Has to come before the assignments below, which change just the fields this creation asks for
  // and rely on the defaults in the rest.
  writeCreationValues(ref);
  EmitterInstanceData& data = emitterColumns();
  emitterColumn(data.emitterName, ref) =
      toRendererName(Tessel::Foundation::ObjectManagerBase<EmitterData>::getName(p_EmitterRef)).m_Hash;
  emitterColumn(data.emitterRef, ref) = p_EmitterRef;
  // A duration of 1e-6 or less, or NaN, leaves both times at -1, and tick treats such a duration
  // as endless.
  if (p_EmissionDuration > 1e-6f)
  {
    emitterColumn(data.emissionDuration, ref) = p_EmissionDuration;
    // The lifetime exceeds the emission by the longest life a particle can start with: 2 seconds
    // of emission with particles of up to 1.5 seconds gives 3.5. Type 7 adds its trail lifetime
    // instead.
    emitterColumn(data.lifetime, ref) =
        p_EmissionDuration + (emitterType == 7u ? Emitter::getTrailLifetime(p_EmitterRef)
                                                : Emitter::getInitialLifetimeMax(p_EmitterRef));
  }
  if (p_NodeIndex != kNoNodeIndex)
    emitterColumn(data.sceneNodeIndex, ref) = p_NodeIndex;
  if (p_BoneIndex != kNoBoneIndex)
    emitterColumn(data.boneIndex, ref) = p_BoneIndex;
  // For other types a given emission model is dropped here; meshModelName stays 0, so no emission
  // entry is looked up for it.
  if (emitterType == 6u)
  {
    emitterColumn(data.meshModelName, ref) = p_Models.emissionModelName;
    emitterColumn(data.meshInstanceRef, ref) = p_Models.emissionMeshInstanceRef;
  }
  if (p_Models.hasMoveToMeshModel)
  {
    emitterColumn(data.attachedModelName, ref) = p_Models.moveToMeshModelName;
    emitterColumn(data.attachedMeshInstanceRef, ref) = p_Models.moveToMeshInstanceRef;
  }
  const uint16_t simulationFlags = Emitter::getSimulationFlags(p_EmitterRef);
  uint16_t& flags = emitterColumn(data.stateFlags, ref);
  if ((simulationFlags & 0x0008u) != 0u)
    flags |= EmitterInstanceFlags::LocalSpace;
  if ((simulationFlags & 0x0004u) != 0u)
    flags |= EmitterInstanceFlags::Prewarm;
  if (p_SampleDepth)
    flags |= EmitterInstanceFlags::SampleDepth;
  // Reads the emitter ref, mesh names and mesh instances back from the columns, so all of them
  // must be stored by now.
  EmitterInstance::RefList created{ref};
  EmitterInstance::createInternalResources(created);
  // createInternalResources returns nothing. A failure shows only in the row having been
  // destroyed, after which its generation no longer matches the one in the ref.
  if (EmitterInstance::ms_Generations[ref.d.id] != ref.d.generationId)
  {
    noteCreationFailure("its resources could not be created");
    return InstanceRef();
  }
  return ref;
}
} // namespace

// The text is empty after a creation that succeeded. The reference points at the one shared
// string, so copy it before the next creation clears it.
const std::string& EmitterInstance::getCreationFailure()
{
  return g_CreationFailure;
}

// Places an instance for an engine that works with model components. Each component is turned into
// a mesh name hash and a mesh instance ref before createWithModels runs, so from there on the path
// is the same as for the calls that name a mesh directly. Returns the invalid ref on failure, with
// the reason in getCreationFailure.
InstanceRef EmitterInstance::create(EngineRef p_EmitterRef, Tessel::Foundation::Name32 p_Name, float p_EmissionDuration,
                                    uint16_t p_NodeIndex, uint16_t p_BoneIndex,
                                    Tessel::Core::ModelComponent* p_EmissionModelComponent,
                                    Tessel::Core::ModelComponent* p_MoveToMeshModelComponent, bool p_SampleDepth)
{
  g_CreationFailure.clear();
  if (!Emitter::getEmitterEnabled(p_EmitterRef))
  {
    noteCreationFailure("it is disabled");
    return InstanceRef();
  }
  ensureDefinitionModelLoaded(p_EmitterRef);
  InstanceModels models;
  models.hasEmissionModel = p_EmissionModelComponent != nullptr;
  // Model components come only from an engine, which has installed its calls.
  const EngineCalls* engine = getEngineCalls();
  if (p_EmissionModelComponent != nullptr && engine != nullptr)
  {
    const Tessel::Core::Model* model = engine->getComponentModel(p_EmissionModelComponent);
    const Tessel::Foundation::Name32 modelName =
        model != nullptr ? engine->getModelName(model) : engine->getComponentModelName(p_EmissionModelComponent);
    models.emissionModelName = toRendererName(modelName).m_Hash;
    models.emissionMeshInstanceRef = rendererRefFromBits(engine->getComponentMeshInstanceRef(p_EmissionModelComponent));
  }
  if (p_MoveToMeshModelComponent != nullptr && engine != nullptr)
  {
    models.hasMoveToMeshModel = true;
    models.moveToMeshModelName = toRendererName(engine->getComponentModelName(p_MoveToMeshModelComponent)).m_Hash;
    models.moveToMeshInstanceRef = rendererRefFromBits(engine->getComponentMeshInstanceRef(p_MoveToMeshModelComponent));
  }
  return createWithModels(p_EmitterRef, p_Name, p_EmissionDuration, p_NodeIndex, p_BoneIndex, models, p_SampleDepth);
}

namespace
{
// The engine-less twins of create's two model components: the mesh comes by name and instance
// instead of through a component, into the one slot the caller names.
InstanceRef createWithMesh(EngineRef p_EmitterRef, Tessel::Foundation::Name32 p_Name, float p_EmissionDuration, uint32_t p_MeshName,
                           InstanceRef p_MeshInstanceRef, bool p_MoveTo)
{
  g_CreationFailure.clear();
  // A mesh name of 0 is refused at once, since 0 means no mesh in the columns and would make
  // _resolveMeshEmissionEntries skip the lookup.
  if (!Emitter::getEmitterEnabled(p_EmitterRef) || p_MeshName == 0u)
  {
    noteCreationFailure(!Emitter::getEmitterEnabled(p_EmitterRef) ? "it is disabled"
                        : p_MoveTo                                  ? "it was given no mesh to move to"
                                                                    : "it was given no mesh to emit from");
    return InstanceRef();
  }
  ensureDefinitionModelLoaded(p_EmitterRef);
  InstanceModels models;
  // Exactly one slot is filled. With p_MoveTo the emission slot stays empty, so a type 6 emitter,
  // which needs a mesh to emit from, is rejected by createWithModels.
  if (p_MoveTo)
  {
    models.hasMoveToMeshModel = true;
    models.moveToMeshModelName = p_MeshName;
    models.moveToMeshInstanceRef = p_MeshInstanceRef;
  }
  else
  {
    models.hasEmissionModel = true;
    models.emissionModelName = p_MeshName;
    models.emissionMeshInstanceRef = p_MeshInstanceRef;
  }
  // These instances are created with no node and no bone, so updateTransforms takes their local
  // transform as the world transform. They don't sample depth either.
  return createWithModels(p_EmitterRef, p_Name, p_EmissionDuration, kNoNodeIndex, kNoBoneIndex, models, false);
}
} // namespace

InstanceRef EmitterInstance::createOnMesh(EngineRef p_EmitterRef, Tessel::Foundation::Name32 p_Name, float p_EmissionDuration,
                                          uint32_t p_MeshName, InstanceRef p_MeshInstanceRef)
{
  return createWithMesh(p_EmitterRef, p_Name, p_EmissionDuration, p_MeshName, p_MeshInstanceRef, false);
}

InstanceRef EmitterInstance::createMovingToMesh(EngineRef p_EmitterRef, Tessel::Foundation::Name32 p_Name,
                                                float p_EmissionDuration, uint32_t p_TargetMeshName,
                                                InstanceRef p_TargetMeshInstanceRef)
{
  return createWithMesh(p_EmitterRef, p_Name, p_EmissionDuration, p_TargetMeshName, p_TargetMeshInstanceRef, true);
}

// Expects a live ref. The internal resources go first because freeing them reads the image refs,
// pool size and flags from the row that destroyResource gives up.
void EmitterInstance::release(InstanceRef p_Ref)
{
  RefList list{p_Ref};
  destroyInternalResources(list);
  destroyResource(p_Ref);
}

void EmitterInstance::destroyResource(InstanceRef p_Ref)
{
  destroyResourceCommon(p_Ref);
}

// ---- Internal resources ---------------------------------------------------------------------
void EmitterInstance::createInternalResources(RefList& p_Refs)
{
  EmitterInstanceData& data = emitterColumns();
  // Each instance stands alone: a failure destroys its row and the loop moves on, so some refs in
  // the list can be dead afterwards. The lookups come first and the claims after them, in an order
  // that lets each later failure undo what was taken before it.
  for (const InstanceRef emitterInstRef : p_Refs)
  {
    TESSELR_ASSERT(emitterInstRef.isValid() && Tessel::ParticleSystem::EmitterInstance::isAlive(emitterInstRef));
    if (!isAlive(emitterInstRef) || !isCompatible(emitterInstRef))
      continue;
    TESSELR_ASSERT(false == areInternalResourcesCreated(emitterInstRef) && "Internal resources already created");
    // A second run over an instance would claim its particles and buffers twice, so one that
    // already has its resources is left alone.
    if (areInternalResourcesCreated(emitterInstRef))
      continue;
    const EngineRef emitterRef = emitterColumn(data.emitterRef, emitterInstRef);
    if (!Emitter::Pool::isInitialized() || !emitterRef.valid() || !Emitter::Pool::isAlive(emitterRef))
    {
      const std::string emitterName = emitterNameText(emitterColumn(data.emitterName, emitterInstRef)).c_str();
      Tessel::Renderer::Logging::logMessage(Tessel::Renderer::Logging::kWarning, "Failed to find particle emitter '%s'!",
                                            emitterName.c_str());
      noteCreationFailure("the particle system has no emitter '" + emitterName + "'");
      destroyResource(emitterInstRef);
      continue;
    }
    const uint32_t poolSize = Emitter::getPoolSize(emitterRef);
    emitterColumn(data.poolSize, emitterInstRef) = poolSize;
    emitterColumn(data.emitterType, emitterInstRef) = Emitter::getEmitterType(emitterRef);

    const uint32_t meshName = toRendererName(Emitter::getModelName(emitterRef)).m_Hash;
    const InstanceRef meshRef = findMeshByHash(meshName);
    if (!meshRef.isValid())
    {
      Tessel::Renderer::Logging::logMessage(Tessel::Renderer::Logging::kWarning, "Failed to find mesh '%s'!",
                                            emitterNameText(meshName).c_str());
      noteCreationFailure(std::string("the renderer has no mesh '") + emitterNameText(meshName).c_str() + "'");
      destroyResource(emitterInstRef);
      continue;
    }
    if (!_resolveMeshEmissionEntries(emitterInstRef))
    {
      noteCreationFailure("the mesh it emits from or moves to has no emission entry");
      destroyResource(emitterInstRef);
      continue;
    }
    // An emitter whose settings ask for more particles than the largest pool holds kept no pool
    // size: the failure names what it asks for, not the pool of 0 it was left with.
    if (poolSize == 0u)
    {
      noteCreationFailure(emptyPoolProblem(Emitter::estimateAliveParticles(emitterRef)));
      destroyResource(emitterInstRef);
      continue;
    }
    // The budget is one total for the whole particle system. From here on each failure has to call
    // returnParticles with the same size, or that part of the budget stays used.
    if (!Internal::reserveParticles(poolSize))
    {
      noteCreationFailure("its " + std::to_string(poolSize) + " particles would exceed the " +
                          std::to_string(kMaxTotalParticles) + " the particle system allows");
      destroyResource(emitterInstRef);
      continue;
    }
    if (!Internal::acquireEmitterInstanceBufferOffsets(emitterInstRef))
    {
      noteCreationFailure("the particle buffers have no room left for its " + std::to_string(poolSize) + " particles");
      // Nothing of the instance may hold the budget it could not use.
      Internal::returnParticles(poolSize);
      destroyResource(emitterInstRef);
      continue;
    }
    // A command an exhausted pool refused leaves the effect's instance unplaced (the pool counts
    // the refusal): nothing of it stays to be dispatched, drawn or asked for again.
    if (!Internal::createEmitterInstanceComputeCommands(emitterInstRef) ||
        !Internal::setupEmitterInstanceDrawCommands(emitterInstRef, meshRef))
    {
      // If the compute commands fail, the draw commands are never tried, so the calls below run on
      // an instance that may own only part of its commands or none.
      noteCreationFailure("the renderer's compute or draw command pools are full");
      Internal::releaseEmitterInstanceComputeCommands(emitterInstRef);
      Internal::destroyEmitterInstanceDrawCommands(emitterInstRef);
      Internal::releaseEmitterInstanceBufferOffsets(emitterInstRef);
      Internal::returnParticles(poolSize);
      destroyResource(emitterInstRef);
      continue;
    }

    const Tessel::Foundation::Name32 textureNames[4] = {
        Emitter::getSpriteTextureName(emitterRef), Emitter::getDissolveTextureName(emitterRef),
        Emitter::getDistortTextureName(emitterRef), Emitter::getFlowTextureName(emitterRef)};
    // The slot number also indexes textureNames, so SpriteTexture must be 0 and the array must
    // keep the order of the slots.
    for (uint32_t slot = EmitterInstanceRefSlot::SpriteTexture; slot <= EmitterInstanceRefSlot::FlowTexture; ++slot)
    {
      // A texture that isn't found doesn't fail the creation: its slot holds an invalid ref, and
      // no streaming reference is taken that destroyInternalResources would have to hand back.
      const InstanceRef imageRef = RR::Image::findByName(toRendererName(textureNames[slot]));
      emitterColumn(data.resourceRefs[slot], emitterInstRef) = imageRef;
      if (imageRef.isValid())
        RR::StreamingSystem::addImageReference(imageRef, emitterInstRef);
    }
    // Set last: destroyInternalResources acts only on rows with this bit, and the failure paths
    // above clean up by hand before it is set.
    emitterColumn(data.flags, emitterInstRef) |= RR::kInternalResourcesCreatedFlag;
  }
}

void EmitterInstance::destroyInternalResources(RefList& p_Refs)
{
  EmitterInstanceData& data = emitterColumns();
  for (const InstanceRef emitterInstRef : p_Refs)
  {
    TESSELR_ASSERT(emitterInstRef.isValid() && Tessel::ParticleSystem::EmitterInstance::isAlive(emitterInstRef));
    if (!isAlive(emitterInstRef) || !isCompatible(emitterInstRef))
      continue;
    TESSELR_ASSERT(areInternalResourcesCreated(emitterInstRef) && "Internal resources not created");
    if (!areInternalResourcesCreated(emitterInstRef))
      continue;
    for (uint32_t slot = EmitterInstanceRefSlot::SpriteTexture; slot <= EmitterInstanceRefSlot::FlowTexture; ++slot)
    {
      const InstanceRef imageRef = emitterColumn(data.resourceRefs[slot], emitterInstRef);
      if (imageRef.isValid())
        RR::StreamingSystem::removeImageReference(imageRef, emitterInstRef);
    }
    Internal::releaseEmitterInstanceBufferOffsets(emitterInstRef);
    Internal::releaseEmitterInstanceComputeCommands(emitterInstRef);
    Internal::destroyEmitterInstanceDrawCommands(emitterInstRef);
    // For a Killed instance the budget isn't touched here, so code that sets that flag has to
    // account for the particles.
    if ((emitterColumn(data.stateFlags, emitterInstRef) & EmitterInstanceFlags::Killed) == 0u)
      Internal::returnParticles(emitterColumn(data.poolSize, emitterInstRef));
    emitterColumn(data.flags, emitterInstRef) &= static_cast<uint8_t>(~RR::kInternalResourcesCreatedFlag);
  }
}

bool EmitterInstance::_resolveMeshEmissionEntries(InstanceRef p_EmitterInstanceRef)
{
  TESSELR_ASSERT(p_EmitterInstanceRef.isValid() && Tessel::ParticleSystem::EmitterInstance::isAlive(p_EmitterInstanceRef));
  if (!isAlive(p_EmitterInstanceRef))
    return false;
  EmitterInstanceData& data = emitterColumns();
  const uint32_t emissionModel = emitterColumn(data.meshModelName, p_EmitterInstanceRef);
  if (emissionModel != 0u)
  {
    const InstanceRef entryRef = findMeshEmissionEntryByHash(emissionModel);
    if (!entryRef.isValid())
      return false;
    emitterColumn(data.emissionEntryRef, p_EmitterInstanceRef) = entryRef;
    const InstanceRef meshRef = findMeshByHash(emissionModel);
    if (!meshRef.isValid())
    {
      Tessel::Renderer::Logging::logMessage(Tessel::Renderer::Logging::kWarning, "Failed to find mesh '%s'!",
                                            emitterNameText(emissionModel).c_str());
      return false;
    }
    bindSkinning(p_EmitterInstanceRef, meshRef, emitterColumn(data.meshInstanceRef, p_EmitterInstanceRef),
                 EmitterInstanceFlags::SkinnedEmission, emissionModel);
  }
  const uint32_t moveToMeshModel = emitterColumn(data.attachedModelName, p_EmitterInstanceRef);
  if (moveToMeshModel == 0u)
    return true;
  const InstanceRef entryRef = findMeshEmissionEntryByHash(moveToMeshModel);
  if (!entryRef.isValid())
  {
    Tessel::Renderer::Logging::logMessage(Tessel::Renderer::Logging::kWarning,
                                          "Failed to find mesh emission entry for '%s'!",
                                          emitterNameText(moveToMeshModel).c_str());
    return false;
  }
  emitterColumn(data.moveToMeshEntryRef, p_EmitterInstanceRef) = entryRef;
  const InstanceRef meshRef = findMeshByHash(moveToMeshModel);
  if (!meshRef.isValid())
  {
    Tessel::Renderer::Logging::logMessage(Tessel::Renderer::Logging::kWarning, "Failed to find mesh '%s'!",
                                          emitterNameText(moveToMeshModel).c_str());
    return false;
  }
  // Set only after both the entry and the mesh were found, so a flag set here comes with a
  // resolved target entry.
  emitterColumn(data.stateFlags, p_EmitterInstanceRef) |= EmitterInstanceFlags::MoveToMesh;
  bindSkinning(p_EmitterInstanceRef, meshRef, emitterColumn(data.attachedMeshInstanceRef, p_EmitterInstanceRef),
               EmitterInstanceFlags::SkinnedMoveToMesh, moveToMeshModel);
  return true;
}
} // namespace Tessel::ParticleSystem
