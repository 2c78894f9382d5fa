#pragma once
// What the particle system asks of the engine that places its effects in a game: the main
// level, its effect components and their refresh, the models and their load, the node and bone
// data, burst sound events, the particle clocks and the engine's default log.
//
// The engine installs the table when it starts (installEngineCalls); the particle system only
// ever calls through it and links nothing of the engine core. Without a table (the renderer on
// its own) there is no main level, no component and no model: nothing is placed or refreshed,
// nodes and bones are the identity, both particle clocks run at real time and engine messages
// go to the engine foundation's log stream.
//
// The engine's objects travel as pointers of their own types, declared here only: the particle
// system hands them back to the table and never looks inside.

#include "TesselFoundationName32.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace Tessel::Core
{
class Clock;
class Model;
class ModelComponent;
class ParticleGpuEffectComponent;
} // namespace Tessel::Core

namespace Tessel::ParticleSystem
{
// The names of the two particle clocks the particle system reads every frame: game time and
// real time.
constexpr uint32_t kParticleGameTimeClockName = 0x36A2AA21u;
constexpr uint32_t kParticleRealTimeClockName = 0x22E2545Bu;

// The main level's resource state while it runs with its resources in place: loads it did not
// ask for ahead are then not counted as on-demand loads.
constexpr uint32_t kLevelResourceStateRunning = 3u;

// Which of an effect component's instances a definition change asks to bring in line.
enum class EffectMemberKind : uint8_t
{
  Emitters,
  ForceFields,
  VectorFields
};

// A clock as the per-frame update reads it.
struct EngineClockReading
{
  bool stopped = false;
  float speedMultiplier = 1.0f;
  // The largest step of one advance in clock seconds; 0 for none.
  float maxStep = 0.0f;
};

// One vertex stream of an engine model's mesh; the model owns the bytes.
struct EngineMeshStream
{
  const void* data = nullptr;
  uint32_t sizeInBytes = 0u;
  uint32_t strideInBytes = 0u;
};
// The streams of a mesh emission entry, in this order: indices, positions, UV0, normals, blend
// indices, blend weights.
constexpr uint32_t kEngineMeshStreamCount = 6u;

// A scene node's derived transform.
struct EngineNodeTransform
{
  glm::quat orientation;
  glm::vec3 position;
  glm::vec3 scale;
  glm::mat4 worldMatrix;
};

// The engine's side. Every entry of an installed table is set.
struct EngineCalls
{
  // ---- Main level -------------------------------------------------------------------------
  // The main level's resource state; false without a main level.
  bool (*getMainLevelResourceState)(uint32_t& p_State);
  // The main level makes its mesh emission entries again; false without a main level.
  bool (*loadMainLevelMeshEmissionEntries)();
  // Brings the effects shown by the main level's effect components in line (spawned once their
  // object is in the level, rebuilt on a refresh request, released once gone) and the scene
  // nodes with their objects.
  void (*placeEffects)();
  // Releases the instances of every placed effect with their nodes.
  void (*releaseEffects)();

  // ---- Effect components ------------------------------------------------------------------
  // Calls p_Visit with p_Context for every effect component (of the type "ParticleGpuEffect")
  // of the main level; for none without a main level.
  using EffectComponentVisitor = void (*)(Tessel::Core::ParticleGpuEffectComponent* p_Component, void* p_Context);
  void (*forEachEffectComponent)(EffectComponentVisitor p_Visit, void* p_Context);
  Tessel::Foundation::Name32 (*getEffectName)(const Tessel::Core::ParticleGpuEffectComponent* p_Component);
  // Asks the component to bring one kind of its instances in line with the definitions, anew
  // when p_Recreate is set.
  void (*refreshEffectComponent)(Tessel::Core::ParticleGpuEffectComponent* p_Component, EffectMemberKind p_Kind,
                                 bool p_Recreate);

  // ---- Models -----------------------------------------------------------------------------
  // Null when the engine has no model of that name (or no model manager).
  Tessel::Core::Model* (*findModel)(Tessel::Foundation::Name32 p_Name);
  bool (*isModelLoaded)(const Tessel::Core::Model* p_Model);
  void (*loadModel)(Tessel::Core::Model* p_Model);
  Tessel::Foundation::Name32 (*getModelName)(const Tessel::Core::Model* p_Model);
  // Adds p_Change to the engine's count of allowed on-demand loads (an atomic counter).
  void (*changeOnDemandLoadingAllowed)(int32_t p_Change);
  // Fills the entry's six stream descriptors from the model's mesh (writeModelStreams).
  bool (*initEmissionMeshResource)(const Tessel::Core::Model* p_Model, uint64_t p_EntryRef);
  // A model component's model (null when it holds none), the model name it was given and the
  // renderer mesh-instance Ref it carries (64 bits).
  const Tessel::Core::Model* (*getComponentModel)(const Tessel::Core::ModelComponent* p_Component);
  Tessel::Foundation::Name32 (*getComponentModelName)(const Tessel::Core::ModelComponent* p_Component);
  uint64_t (*getComponentMeshInstanceRef)(const Tessel::Core::ModelComponent* p_Component);

  // ---- Nodes, bones, events ---------------------------------------------------------------
  // Read-only data by index; false for an index the engine has no entry for.
  bool (*readNode)(uint16_t p_NodeIndex, EngineNodeTransform& p_Transform);
  bool (*readBone)(uint16_t p_BoneIndex, glm::vec3& p_Position, glm::quat& p_Orientation);
  // Fires the burst sound event on the game object of the node (or of the node owning it).
  void (*fireBurstSoundEvent)(uint16_t p_NodeIndex, Tessel::Foundation::Name32 p_EventName);

  // ---- Clocks, log, life ------------------------------------------------------------------
  // Null when the engine has no clock of that name.
  Tessel::Core::Clock* (*findClock)(Tessel::Foundation::Name32 p_Name);
  void (*readClock)(const Tessel::Core::Clock* p_Clock, EngineClockReading& p_Reading);
  // The game's root directory (with its separator), below which the particle mesh data lies.
  const char* (*getGameRootPath)();
  // The engine's default log.
  void (*logMessage)(const char* p_File, const char* p_Function, int p_Line, uint32_t p_Level, const char* p_Text);
  // The instance pools started or stopped: from start to stop the engine hands its models'
  // streams and its levels' mesh emission lists to the particle system.
  void (*instancesStarted)();
  void (*instancesStopped)();
};

// Installs the engine's table (null takes it back). The table must outlive its installation.
void installEngineCalls(const EngineCalls* p_Calls);
// The installed table, or null.
const EngineCalls* getEngineCalls();
} // namespace Tessel::ParticleSystem
