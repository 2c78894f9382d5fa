/*
 * Lends the engine to the particle system as one table of function pointers, which install() hands
 * over and uninstall() withdraws. The calls look up managers, levels and clocks afresh each time,
 * so nothing found is cached here, and the lookups answer false or null when there is nothing to
 * find. Traffic in the other direction runs through three static hooks on Model and Level, which
 * instancesStarted() sets and instancesStopped() clears.
 */
#include "TesselCoreParticleEngineCalls.h"

#include "TesselCoreApplication.h"
#include "TesselCoreDrawingMeshInstance.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreModel.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreNode.h"
#include "TesselCoreParticleEffectInstances.h"
#include "TesselCoreParticleGpuEffectComponent.h"
#include "TesselCoreTimer.h"
#include "TesselParticleSystem.h"
#include "TesselParticleSystemEngineCalls.h"
#include "TesselParticleSystemMeshEmissionEntry.h"

#include <vector>

namespace Tessel::Core::ParticleEngineCalls
{
namespace
{
namespace PS = Tessel::ParticleSystem;

static_assert(PS::kParticleGameTimeClockName == Application::kParticleGameTimeClockName);
static_assert(PS::kParticleRealTimeClockName == Application::kParticleRealTimeClockName);
static_assert(PS::kLevelResourceStateRunning == Level::kResourceStateRunning);
// writeModelStreams() walks the model's stream array by the particle system's count, so with
// unequal counts it would read past the end or drop streams.
static_assert(PS::kEngineMeshStreamCount == Model::kEmissionStreamCount);

// Null when there is no level manager; otherwise the manager's answer is passed on as it is, so
// callers test the result again.
Level* mainLevel()
{
  LevelManager* levels = LevelManager::getInstance();
  return levels != nullptr ? levels->getMainLevel() : nullptr;
}

bool getMainLevelResourceState(uint32_t& p_State)
{
  const Level* level = mainLevel();
  if (level == nullptr)
    return false;
  // Written only on success: when there is no main level, the caller's p_State keeps its old
  // value.
  p_State = level->getResourceState();
  return true;
}

bool loadMainLevelMeshEmissionEntries()
{
  Level* level = mainLevel();
  if (level == nullptr)
    return false;
  level->loadMeshEmissionEntries();
  return true;
}

void placeEffects()
{
  // Unlike the calls around it, this one does not return early without a main level: sync() then
  // gets null, and the node update after it still runs.
  ParticleEffectInstances::sync(mainLevel());
  Node::updateFromObjects();
}

void forEachEffectComponent(PS::EngineCalls::EffectComponentVisitor p_Visit, void* p_Context)
{
  Level* level = mainLevel();
  if (level == nullptr)
    return;
  // The array is requested by the component's own type name, which is what makes the static_cast
  // below valid. Empty slots are skipped, so the visitor never gets null.
  for (GameObjectComponent* component :
       level->getGameObjectManager().getComponentArray(ParticleGpuEffectComponent::getComponentTypeName()))
    if (component != nullptr)
      p_Visit(static_cast<ParticleGpuEffectComponent*>(component), p_Context);
}

Foundation::Name32 getEffectName(const ParticleGpuEffectComponent* p_Component)
{
  return p_Component->getGpuEffectName();
}

void refreshEffectComponent(ParticleGpuEffectComponent* p_Component, PS::EffectMemberKind p_Kind, bool p_Recreate)
{
  // There is no default case: a kind outside these three refreshes nothing and reports nothing. A
  // new EffectMemberKind needs its own case here.
  switch (p_Kind)
  {
  case PS::EffectMemberKind::Emitters:
    p_Component->updateEmitterInstances(p_Recreate);
    break;
  case PS::EffectMemberKind::ForceFields:
    p_Component->updateFFieldInstances(p_Recreate);
    break;
  case PS::EffectMemberKind::VectorFields:
    p_Component->updateVFieldInstances(p_Recreate);
    break;
  }
}

Model* findModel(Foundation::Name32 p_Name)
{
  ModelManager* models = Singleton<ModelManager>::getInstancePtr();
  // Null can mean that there is no model manager or that the lookup found nothing; the caller
  // cannot tell which.
  return models != nullptr ? models->findByName(p_Name) : nullptr;
}

bool isModelLoaded(const Model* p_Model)
{
  return p_Model->isLoaded();
}

void loadModel(Model* p_Model)
{
  p_Model->load();
}

Foundation::Name32 getModelName(const Model* p_Model)
{
  return p_Model->getName();
}

void changeOnDemandLoadingAllowed(int32_t p_Change)
{
  // A signed change to an atomic count rather than a flag, so requests can nest: +1, +1, -1 leaves
  // the count one above where it began. Each raise needs its matching lowering.
  Resource::ms_OnDemandLoadingAllowed.fetch_add(p_Change);
}

bool initEmissionMeshResource(const Model* p_Model, uint64_t p_EntryRef)
{
  // A null model is answered with false here, whereas isModelLoaded(), loadModel() and
  // getModelName() dereference theirs and need the result of findModel() tested first.
  return p_Model != nullptr && p_Model->initEmissionMeshResource(p_EntryRef);
}

const Model* getComponentModel(const ModelComponent* p_Component)
{
  return p_Component->getModel();
}

Foundation::Name32 getComponentModelName(const ModelComponent* p_Component)
{
  return p_Component->getModelName();
}

// The game's model components carry the engine's record of their mesh instance: the renderer's
// instance that draws the model is the one the particles emit from. A component given a renderer
// instance itself hands that on.
uint64_t getComponentMeshInstanceRef(const ModelComponent* p_Component)
{
  const uint64_t carried = p_Component->getMeshInstanceRef();
  // Both kinds of reference travel in the same 64-bit value, so isRecord() has to decide before
  // get() may resolve it.
  return DrawingMeshInstance::isRecord(carried) ? DrawingMeshInstance::get(carried) : carried;
}

bool readNode(uint16_t p_NodeIndex, PS::EngineNodeTransform& p_Transform)
{
  // Guards the table access only: the index is compared with the capacity, not with whether the
  // node is in use. On false p_Transform is untouched.
  if (p_NodeIndex >= Node::kCapacity)
    return false;
  const NodeDataEntry& node = Node::nodeData[p_NodeIndex];
  // The derived values and the matrix are copied as they stand in the table; nothing is recomputed
  // here.
  p_Transform.orientation = node.derivedOrientation;
  p_Transform.position = node.derivedPosition;
  p_Transform.scale = node.derivedScale;
  p_Transform.worldMatrix = node.worldMatrix;
  return true;
}

bool readBone(uint16_t p_BoneIndex, glm::vec3& p_Position, glm::quat& p_Orientation)
{
  // Same rule as readNode(): an index past the table gives false and leaves both outputs alone.
  if (p_BoneIndex >= BoneData::kCapacity)
    return false;
  p_Position = BoneData::boneData[p_BoneIndex].position;
  p_Orientation = BoneData::boneData[p_BoneIndex].orientation;
  return true;
}

// The event goes to the node's object, or to the object of the node that owns it.
void fireBurstSoundEvent(uint16_t p_NodeIndex, Foundation::Name32 p_EventName)
{
  if (p_NodeIndex >= Node::kCapacity)
    return;
  const NodeDataEntry& entry = Node::nodeData[p_NodeIndex];
  GameObject* object = entry.gameObject;
  const uint16_t owner = entry.owningNode;
  // The range test must come before the table is indexed. An owner that is none, out of range or
  // without an object leaves the node's own object as the receiver.
  if (owner != Node::kNone && owner < Node::kCapacity && Node::nodeData[owner].gameObject != nullptr)
    object = Node::nodeData[owner].gameObject;
  if (object == nullptr)
    return;
  // The arguments live on the stack and end with this call, and the same object is passed for both
  // object parameters.
  ObjectEventArgs args(object, object, 0u);
  object->fireAnimationEvent(p_EventName, args, 2u);
}

Clock* findClock(Foundation::Name32 p_Name)
{
  ClockManager* clocks = Application::getClockManager();
  return clocks != nullptr ? clocks->getByName(p_Name) : nullptr;
}

// The clock must not be null. findClock() can return null, so its result needs a test before it is
// passed here.
void readClock(const Clock* p_Clock, PS::EngineClockReading& p_Reading)
{
  p_Reading.stopped = p_Clock->isEffectivelyStopped();
  p_Reading.speedMultiplier = p_Clock->getEffectiveSpeedMultiplier();
  p_Reading.maxStep = p_Clock->getMaxStep();
}

const char* getGameRootPath()
{
  return Application::ms_GameRootPath;
}

void logMessage(const char* p_File, const char* p_Function, int p_Line, uint32_t p_Level, const char* p_Text)
{
  // The caller's file, function and line are passed through, so the log entry names the place that
  // reported and not this function.
  LogManager::getDefaultLog()->logMessage(p_File, p_Function, p_Line, static_cast<int>(p_Level), p_Text);
}

// ---- What the engine hands the particle system while its instance pools run ----------------
bool writeModelStreams(uint64_t p_EntryRef, const ModelMeshStream* p_Streams)
{
  if (p_Streams == nullptr)
    return false;
  // The two stream structs are separate types, so each description is copied field by field. Only
  // the data pointer is copied, not the bytes, and this array is gone once the call returns.
  PS::EngineMeshStream streams[PS::kEngineMeshStreamCount];
  for (uint32_t stream = 0u; stream < PS::kEngineMeshStreamCount; ++stream)
  {
    const ModelMeshStream& source = p_Streams[stream];
    streams[stream] = PS::EngineMeshStream{source.data, source.sizeInBytes, source.strideInBytes};
  }
  return PS::MeshEmissionEntries::writeModelStreams(p_EntryRef, streams);
}

void createMeshEmissionEntry(Foundation::Name32 p_MeshName, Model* p_Model, bool p_Create)
{
  PS::Internal::createMeshEmissionEntry(p_MeshName, p_Model, p_Create);
}

std::vector<Foundation::Name32> readMeshEmissionModels()
{
  // One name per list entry, in list order and with duplicates kept; an empty list gives an empty
  // vector.
  std::vector<Foundation::Name32> models;
  for (const PS::Internal::MeshEmissionListEntry& entry : PS::Internal::loadMeshEmissionList())
    models.push_back(Foundation::Name32(entry.meshName));
  return models;
}

void instancesStarted()
{
  // The hooks are static, so one set serves every model and level, and a second start merely
  // stores the same addresses again.
  Model::ms_EmissionMeshWriter = &writeModelStreams;
  Level::ms_MeshEmissionEntryCreator = &createMeshEmissionEntry;
  Level::ms_MeshEmissionListReader = &readMeshEmissionModels;
}

void instancesStopped()
{
  // Has to clear exactly the hooks that instancesStarted() sets; one left behind would still lead
  // into the particle system after its instances have stopped.
  Model::ms_EmissionMeshWriter = nullptr;
  Level::ms_MeshEmissionEntryCreator = nullptr;
  Level::ms_MeshEmissionListReader = nullptr;
}

// Filled by position, so the order must follow the members of PS::EngineCalls. The compiler
// catches a swap only where the signatures differ: instancesStarted and instancesStopped, for
// example, could trade places unnoticed. A new call needs its entry at the matching place.
const PS::EngineCalls kEngineCalls{
    &getMainLevelResourceState,
    &loadMainLevelMeshEmissionEntries,
    &placeEffects,
    &ParticleEffectInstances::releaseAll,
    &forEachEffectComponent,
    &getEffectName,
    &refreshEffectComponent,
    &findModel,
    &isModelLoaded,
    &loadModel,
    &getModelName,
    &changeOnDemandLoadingAllowed,
    &initEmissionMeshResource,
    &getComponentModel,
    &getComponentModelName,
    &getComponentMeshInstanceRef,
    &readNode,
    &readBone,
    &fireBurstSoundEvent,
    &findClock,
    &readClock,
    &getGameRootPath,
    &logMessage,
    &instancesStarted,
    &instancesStopped,
};
} // namespace

void install()
{
  // The table has static storage, so the address handed over stays valid until the program ends.
  PS::installEngineCalls(&kEngineCalls);
}

void uninstall()
{
  // Null takes the place of the table.
  PS::installEngineCalls(nullptr);
}
} // namespace Tessel::Core::ParticleEngineCalls
