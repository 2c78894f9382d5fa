// The compute commands of the particle instances: an emitter instance's eight commands taken
// from the reuse lists or built, their return to the lists; the pairing of force and vector
// fields with the emitter instances and motion fields they act on; the emission pass.
#include "TesselParticleSystem.h"

#include "TesselParticleSystemEmitter.h"
#include "TesselParticleSystemForceField.h"
#include "TesselParticleSystemVectorField.h"
#include "TesselParticleSystemVectorFieldInstance.h"
#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererComputeCommandDispatcher.h"
#include "TesselRendererDebugMarkers.h"
#include "TesselRendererLogging.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererResourcesComputeCommand.h"
#include "TesselRendererResourcesParticleData.h"
#include "TesselRendererResourcesStaticMeshInstance.h"
#include "TesselRendererVulkanState.h"

namespace Tessel::ParticleSystem
{
namespace RR = Tessel::Renderer::Resources;
using Tessel::Renderer::Foundation::Name;

// One reuse list per kind of emitter command. createEmitterInstanceComputeCommands takes from the
// back of a list before it builds anything new, and releaseEmitterInstanceComputeCommands pushes
// onto it. A command on one of these lists is in no instance's slot and already has its internal
// resources, so it can be handed out without further setup.
CommandRefList ms_PrepareEmissionCommandsToRelease;
CommandRefList ms_EmissionCommandsToRelease;
// Mesh emission commands are built for one mesh entry and must not serve another, so they are kept
// per entry, keyed by the raw value of the entry's Ref. The move-to-mesh map below follows the
// same rule.
Tessel::Renderer::Foundation::HashMap<uint64_t, CommandRefList> ms_MeshEmissionCommandsToRelease;
CommandRefList ms_PrepareSimulationCommandsToRelease;
CommandRefList ms_SimulationCommandsToRelease;
CommandRefList ms_ReturnToPoolCommandsToRelease;
CommandRefList ms_ResetIndexCounterCommandsToRelease;
CommandRefList ms_ResetIndexBufferCommandsToRelease;
Tessel::Renderer::Foundation::HashMap<uint64_t, CommandRefList> ms_MoveToMeshCommandsToRelease;

namespace
{
using Slot = EmitterInstanceRefSlot::Enum;

// The last command of the list, taken off it; the invalid Ref when it is empty.
CommandRef takeReusable(CommandRefList& p_List)
{
  if (p_List.empty())
    return CommandRef();
  const CommandRef command = p_List.back();
  p_List.pop_back();
  return command;
}

// Searches with find rather than operator[], so asking for an entry that has no list yet does not
// add an empty one. The invalid Ref tells the caller to build a command.
CommandRef takeReusable(Tessel::Renderer::Foundation::HashMap<uint64_t, CommandRefList>& p_Map, CommandRef p_Entry)
{
  const auto it = p_Map.find(p_Entry._raw);
  return it == p_Map.end() ? CommandRef() : takeReusable(it->second);
}

// Returns the stored Ref itself, not a copy: obtain writes the new command through it and giveBack
// clears it. The slot picks the array, the instance picks the element in it.
CommandRef& commandSlot(CommandRef p_EmitterInstanceRef, Slot p_Slot)
{
  return EmitterInstance::lookup(EmitterInstance::ms_Data.resourceRefs[p_Slot], p_EmitterInstanceRef);
}

// Tells a command where in the indirect buffer its dispatch arguments start, in bytes. Callers
// multiply the instance's slot by 4, so slot 30 becomes byte 120. A reused command still carries
// the offset of its last owner, so this has to run for reused commands as well as new ones. An
// invalid Ref is ignored, which lets callers pass a command the pool refused.
void setIndirectOffset(CommandRef p_Command, uint32_t p_ByteOffset)
{
  if (p_Command.isValid() && RR::ComputeCommand::isAlive(p_Command))
    SOA_RES(RR::ComputeCommand, dispatchIndirectOffset, p_Command) = p_ByteOffset;
}

// A command back on its list; a command never made is nothing to reuse.
void giveBack(CommandRefList& p_List, CommandRef& p_Command)
{
  if (p_Command.isValid())
    p_List.push_back(p_Command);
  // Clearing the slot keeps a second release from pushing the same command again; twice on the
  // list, it would later be handed to two instances.
  p_Command = CommandRef();
}

// The bit whose index is the group modulo 32.
bool maskHasGroup(uint32_t p_Mask, uint32_t p_CollisionGroup)
{
  // Group 35 tests bit 3, the same bit as group 3. Without the modulo, a shift by 32 or more would
  // be undefined in C++.
  return (p_Mask & (1u << (p_CollisionGroup % 32u))) != 0u;
}

// Spheres that overlap; spheres that merely touch do not, a NaN makes them overlap.
bool spheresOverlap(const glm::vec4& p_A, const glm::vec4& p_B)
{
  const float dx = p_A.x - p_B.x;
  const float dy = p_A.y - p_B.y;
  const float dz = p_A.z - p_B.z;
  const float distanceSquared = dx * dx + dy * dy + dz * dz;
  const float reach = p_A.w + p_B.w;
  // Works on squares, so no root is needed. With radii 1 and 2, centres 3 apart give 9 >= 9 and no
  // overlap; 2.9 apart give 8.41 and an overlap. Writing this as a plain "less than" would turn
  // the NaN case around.
  return !(distanceSquared >= reach * reach);
}

using Builder = CommandRef& (*)(CommandRef&);

// One command per paired emitter instance, each dispatching from its emitter's slot.
// A pair whose command the exhausted pool refused is no pair: the field does not act on that
// instance (the pool counts the refusal).
void equipEmitterPairs(CommandRefList& p_Pairs, CommandRefList& p_Commands, CommandRefList& p_Reuse, Builder p_Builder)
{
  // The old commands must be on a reuse list before this call, because the Refs are dropped here.
  // Afterwards p_Pairs[i] and p_Commands[i] belong together and both lists have the same length.
  p_Commands.clear();
  CommandRefList built;
  size_t kept = 0u;
  for (size_t i = 0u; i < p_Pairs.size(); ++i)
  {
    CommandRef command = takeReusable(p_Reuse);
    if (!command.isValid())
    {
      // Only new commands go into built; those from the reuse list got their internal resources
      // when they were first made.
      p_Builder(command);
      if (!command.isValid())
        continue;
      built.push_back(command);
    }
    // Closes the gaps in place, and kept is at most i, so no unread pair is overwritten. If pairs
    // A, B, C lose B to a refusal, C moves to index 1 and the resize below cuts the list to A, C.
    p_Pairs[kept++] = p_Pairs[i];
    p_Commands.push_back(command);
    setIndirectOffset(command, 4u * EmitterInstance::lookup(EmitterInstance::ms_Data.indirectBufferSlot, p_Pairs[i]));
  }
  p_Pairs.resize(kept);
  RR::ComputeCommand::createInternalResources(built);
}

// The emitter instances a field with this sphere and group acts on.
template <typename FieldPool>
void pairEmitters(CommandRef p_FieldRef, const CommandRefList& p_Candidates, bool p_CheckBoundingSpheres,
                  uint16_t p_InteractionFlag, uint32_t (*p_EmitterMask)(EngineRef), CommandRefList& p_Pairs)
{
  // Appends matches to p_Pairs in the order of the candidates and does not clear it first. p_Pairs
  // must not be the candidate list itself, since push_back could move the storage the loop is
  // reading; the callers pass a copy for that reason.
  const uint32_t group = FieldPool::lookup(FieldPool::ms_Data.collisionGroup, p_FieldRef);
  const glm::vec4 fieldSphere = FieldPool::lookup(FieldPool::ms_Data.boundingSphere, p_FieldRef);
  for (const CommandRef emitterInstRef : p_Candidates)
  {
    TESSELR_ASSERT(emitterInstRef.isValid() && Tessel::ParticleSystem::EmitterInstance::isAlive(emitterInstRef));
    if (!EmitterInstance::isAlive(emitterInstRef))
      continue;
    const EngineRef emitter = EmitterInstance::ms_Data.emitterRef[emitterInstRef.d.id];
    // The emitter is checked for life before its flags and mask are read. It must have the
    // interaction bit set and also list the field's group in the mask for this kind of field.
    if (!Emitter::Pool::isAlive(emitter) || (Emitter::getSimulationFlags(emitter) & p_InteractionFlag) == 0u ||
        !maskHasGroup(p_EmitterMask(emitter), group))
      continue;
    // The sphere test is optional: without it the flags and the mask alone decide, and a field is
    // paired with instances however far away they are.
    if (p_CheckBoundingSpheres &&
        !spheresOverlap(fieldSphere, EmitterInstance::ms_Data.boundingSphere[emitterInstRef.d.id]))
      continue;
    p_Pairs.push_back(emitterInstRef);
  }
}

uint32_t forceFieldMask(EngineRef p_Emitter)
{
  return Emitter::getForceFieldCollisionMask(p_Emitter);
}
uint32_t vectorFieldMask(EngineRef p_Emitter)
{
  return Emitter::getVectorFieldCollisionMask(p_Emitter);
}

// Bits in the emitter's simulation flags. An emitter without the bit is left out by pairEmitters
// whatever its collision mask says.
constexpr uint16_t kForceFieldInteraction = 0x0200u;
constexpr uint16_t kVectorFieldInteraction = 0x0400u;
} // namespace

namespace Internal
{
// Fills the instance's command slots, from the reuse lists first and from the pool only when a
// list is empty. The indirect slot and both mesh entry Refs must be set before the call, as they
// decide offsets, lists and programs. Returns false only when the pool refused a command, and then
// the instance holds none; true before the start means there was nothing to do, not that commands
// exist.
bool createEmitterInstanceComputeCommands(CommandRef p_EmitterInstanceRef)
{
  TESSELR_ASSERT(p_EmitterInstanceRef.isValid() && Tessel::ParticleSystem::EmitterInstance::isAlive(p_EmitterInstanceRef));
  // Before the particle system's start there are no programs or buffers to build on.
  if (!ms_Initialized || !EmitterInstance::isAlive(p_EmitterInstanceRef))
    return true;
  const EmitterInstanceData& data = EmitterInstance::ms_Data;
  const uint32_t id = p_EmitterInstanceRef.d.id;
  const uint32_t indirectByteOffset = data.indirectBufferSlot[id] * 4u;
  const CommandRef meshEntry = data.emissionEntryRef[id];
  const CommandRef moveToMeshEntry = data.moveToMeshEntryRef[id];
  CommandRefList built;
  bool refused = false;

  // Stores the result even when it is invalid, so a refused slot does not keep a stale Ref. The
  // previous content is overwritten without being given back, so an instance that already has
  // commands must be released first. A refusal does not stop the remaining slots from being
  // filled; it is dealt with once at the end.
  const auto obtain = [&](Slot p_Slot, CommandRef p_Reused, auto&& p_Build, bool p_Indirect) {
    CommandRef command = p_Reused;
    if (!command.isValid())
    {
      p_Build(command);
      refused = refused || !command.isValid();
      if (command.isValid())
        built.push_back(command);
    }
    commandSlot(p_EmitterInstanceRef, p_Slot) = command;
    if (p_Indirect)
      setIndirectOffset(command, indirectByteOffset);
  };
  obtain(Slot::PrepareEmissionCommand, takeReusable(ms_PrepareEmissionCommandsToRelease),
         [](CommandRef& p_Out) { createPrepareEmissionComputeCommand(p_Out); }, false);
  // An instance with a mesh entry emits through a command made for that entry, any other through
  // the general one. Both share one slot, so the release has to look at the same entry Ref to find
  // the right list.
  if (meshEntry.isValid())
    obtain(Slot::EmissionCommand, takeReusable(ms_MeshEmissionCommandsToRelease, meshEntry),
           [meshEntry](CommandRef& p_Out) { createMeshEmissionComputeCommand(p_Out, meshEntry); }, true);
  else
    obtain(Slot::EmissionCommand, takeReusable(ms_EmissionCommandsToRelease),
           [](CommandRef& p_Out) { createEmissionComputeCommand(p_Out); }, true);
  obtain(Slot::PrepareSimulationCommand, takeReusable(ms_PrepareSimulationCommandsToRelease),
         [](CommandRef& p_Out) { createPrepareSimulationComputeCommand(p_Out); }, false);
  obtain(Slot::SimulationCommand, takeReusable(ms_SimulationCommandsToRelease),
         [](CommandRef& p_Out) { createSimulationComputeCommand(p_Out); }, true);
  obtain(Slot::ReturnToPoolCommand, takeReusable(ms_ReturnToPoolCommandsToRelease),
         [](CommandRef& p_Out) { createReturnToPoolComputeCommand(p_Out); }, true);
  obtain(Slot::ResetIndexCounterCommand, takeReusable(ms_ResetIndexCounterCommandsToRelease),
         [](CommandRef& p_Out) { createResetIndexCounterComputeCommand(p_Out); }, false);
  obtain(Slot::ResetIndexBufferCommand, takeReusable(ms_ResetIndexBufferCommandsToRelease),
         [](CommandRef& p_Out) { createResetIndexBufferComputeCommand(p_Out); }, false);
  // The only slot that may stay untouched: without a move-to-mesh entry there is no command for
  // it.
  if (moveToMeshEntry.isValid())
    obtain(Slot::MoveToMeshCommand, takeReusable(ms_MoveToMeshCommandsToRelease, moveToMeshEntry),
           [moveToMeshEntry](CommandRef& p_Out) { createMoveToMeshComputeCommand(p_Out, moveToMeshEntry); }, true);
  // Has to come before the release below. The commands given back after a refusal may be reused
  // later, and obtain does not create resources for a reused command.
  RR::ComputeCommand::createInternalResources(built);
  // An instance short of a command would dispatch an invalid one every frame: it gives back
  // what it got and is not placed.
  if (refused)
    releaseEmitterInstanceComputeCommands(p_EmitterInstanceRef);
  return !refused;
}

// Gives the commands back for reuse; nothing is destroyed here. Slots that are already invalid are
// skipped, so it also works on an instance that was only partly equipped.
void releaseEmitterInstanceComputeCommands(CommandRef p_EmitterInstanceRef)
{
  TESSELR_ASSERT(p_EmitterInstanceRef.isValid() && Tessel::ParticleSystem::EmitterInstance::isAlive(p_EmitterInstanceRef));
  if (!EmitterInstance::isAlive(p_EmitterInstanceRef))
    return;
  const uint32_t id = p_EmitterInstanceRef.d.id;
  // These must be the same entries the commands were built for. If an entry Ref were changed
  // before the release, the command would land on the list of the wrong mesh.
  const CommandRef meshEntry = EmitterInstance::ms_Data.emissionEntryRef[id];
  const CommandRef moveToMeshEntry = EmitterInstance::ms_Data.moveToMeshEntryRef[id];
  giveBack(ms_PrepareEmissionCommandsToRelease, commandSlot(p_EmitterInstanceRef, Slot::PrepareEmissionCommand));
  giveBack(meshEntry.isValid() ? ms_MeshEmissionCommandsToRelease[meshEntry._raw] : ms_EmissionCommandsToRelease,
           commandSlot(p_EmitterInstanceRef, Slot::EmissionCommand));
  giveBack(ms_PrepareSimulationCommandsToRelease, commandSlot(p_EmitterInstanceRef, Slot::PrepareSimulationCommand));
  giveBack(ms_SimulationCommandsToRelease, commandSlot(p_EmitterInstanceRef, Slot::SimulationCommand));
  giveBack(ms_ReturnToPoolCommandsToRelease, commandSlot(p_EmitterInstanceRef, Slot::ReturnToPoolCommand));
  giveBack(ms_ResetIndexCounterCommandsToRelease, commandSlot(p_EmitterInstanceRef, Slot::ResetIndexCounterCommand));
  giveBack(ms_ResetIndexBufferCommandsToRelease, commandSlot(p_EmitterInstanceRef, Slot::ResetIndexBufferCommand));
  // operator[] makes the entry's list on its first release, unlike the lookup in takeReusable.
  if (moveToMeshEntry.isValid())
    giveBack(ms_MoveToMeshCommandsToRelease[moveToMeshEntry._raw],
             commandSlot(p_EmitterInstanceRef, Slot::MoveToMeshCommand));
}

// Rebuilds the pairing from scratch, so it can be called again whenever the candidates change. The
// old commands go to the reuse list first and can be taken straight back: a field that had five
// pairs and gets five again needs nothing new from the pool.
void createForceFieldInstanceComputeCommands(CommandRef p_FFieldInstanceRef, const CommandRefList& p_Candidates,
                                             bool p_CheckBoundingSpheres)
{
  TESSELR_ASSERT(p_FFieldInstanceRef.isValid() && Tessel::ParticleSystem::ForceFieldInstance::isAlive(p_FFieldInstanceRef));
  if (!ms_Initialized || !ForceFieldInstance::isAlive(p_FFieldInstanceRef))
    return;
  CommandRefList& commands = ForceFieldInstance::lookup(ForceFieldInstance::ms_Data.simulationCommandRefs, p_FFieldInstanceRef);
  CommandRefList& pairs = ForceFieldInstance::lookup(ForceFieldInstance::ms_Data.affectedEmitterRefs, p_FFieldInstanceRef);
  ms_ForceFieldEmitterCommandsToRelease.insert(ms_ForceFieldEmitterCommandsToRelease.end(), commands.begin(), commands.end());
  commands.clear();
  // The candidates may be the pair list itself (the rebuild after a reload hands a copy).
  const CommandRefList candidates = p_Candidates;
  pairs.clear();
  // The pairs are found first and equipped second, so a command is taken only for instances that
  // passed the tests.
  pairEmitters<ForceFieldInstance>(p_FFieldInstanceRef, candidates, p_CheckBoundingSpheres, kForceFieldInteraction,
                                   &forceFieldMask, pairs);
  equipEmitterPairs(pairs, commands, ms_ForceFieldEmitterCommandsToRelease, &createSimulateFFieldEmitterComputeCommand);
}

// Works like the force field version, with the vector field's own interaction bit, emitter mask
// and reuse list. The commands for its motion field are handled apart, in
// createVectorFieldMotionFieldComputeCommands.
void createVectorFieldInstanceComputeCommands(CommandRef p_VFieldInstanceRef, const CommandRefList& p_Candidates,
                                              bool p_CheckBoundingSpheres)
{
  TESSELR_ASSERT(p_VFieldInstanceRef.isValid() && Tessel::ParticleSystem::VectorFieldInstance::isAlive(p_VFieldInstanceRef));
  if (!ms_Initialized || !VectorFieldInstance::isAlive(p_VFieldInstanceRef))
    return;
  CommandRefList& commands =
      VectorFieldInstance::lookup(VectorFieldInstance::ms_Data.simulationCommandRefs, p_VFieldInstanceRef);
  CommandRefList& pairs = VectorFieldInstance::lookup(VectorFieldInstance::ms_Data.affectedEmitterRefs, p_VFieldInstanceRef);
  ms_VectorFieldEmitterCommandsToRelease.insert(ms_VectorFieldEmitterCommandsToRelease.end(), commands.begin(), commands.end());
  commands.clear();
  // Copied before pairs is cleared, since the caller may hand in that very list.
  const CommandRefList candidates = p_Candidates;
  pairs.clear();
  pairEmitters<VectorFieldInstance>(p_VFieldInstanceRef, candidates, p_CheckBoundingSpheres, kVectorFieldInteraction,
                                    &vectorFieldMask, pairs);
  equipEmitterPairs(pairs, commands, ms_VectorFieldEmitterCommandsToRelease, &createSimulateVFieldEmitterComputeCommand);
}

// Pairs a force field with the motion fields of vector field instances. The mask is read from the
// vector field instance instead of an emitter, and no indirect offset is set on these commands.
void createForceFieldMotionFieldComputeCommands(CommandRef p_FFieldInstanceRef, const CommandRefList& p_Candidates,
                                                bool p_CheckBoundingSpheres)
{
  TESSELR_ASSERT(p_FFieldInstanceRef.isValid() && Tessel::ParticleSystem::ForceFieldInstance::isAlive(p_FFieldInstanceRef));
  if (!ms_Initialized || !ForceFieldInstance::isAlive(p_FFieldInstanceRef))
    return;
  CommandRefList& commands =
      ForceFieldInstance::lookup(ForceFieldInstance::ms_Data.motionFieldCommandRefs, p_FFieldInstanceRef);
  CommandRefList& pairs = ForceFieldInstance::lookup(ForceFieldInstance::ms_Data.affectedMotionFieldRefs, p_FFieldInstanceRef);
  ms_ForceFieldMotionFieldCommandsToRelease.insert(ms_ForceFieldMotionFieldCommandsToRelease.end(), commands.begin(),
                                                 commands.end());
  commands.clear();
  const CommandRefList candidates = p_Candidates;
  pairs.clear();
  const uint32_t group = ForceFieldInstance::ms_Data.collisionGroup[p_FFieldInstanceRef.d.id];
  const glm::vec4 sphere = ForceFieldInstance::ms_Data.boundingSphere[p_FFieldInstanceRef.d.id];
  for (const CommandRef mfieldInstRef : candidates)
  {
    TESSELR_ASSERT(mfieldInstRef.isValid() && Tessel::ParticleSystem::VectorFieldInstance::isAlive(mfieldInstRef));
    if (!VectorFieldInstance::isAlive(mfieldInstRef) ||
        !maskHasGroup(VectorFieldInstance::ms_Data.forceFieldCollisionMask[mfieldInstRef.d.id], group))
      continue;
    if (p_CheckBoundingSpheres && !spheresOverlap(sphere, VectorFieldInstance::ms_Data.boundingSphere[mfieldInstRef.d.id]))
      continue;
    pairs.push_back(mfieldInstRef);
  }
  // Sized up front so that commands[i] belongs to pairs[i] while some commands may still be
  // invalid; the loop after it removes the refused ones.
  commands.resize(pairs.size());
  CommandRefList built;
  for (CommandRef& command : commands)
  {
    command = takeReusable(ms_ForceFieldMotionFieldCommandsToRelease);
    // A command from the reuse list skips the build and stays out of built, because it already has
    // its resources.
    if (!command.isValid() && createSimulateFFieldMotionFieldComputeCommand(command).isValid())
      built.push_back(command);
  }
  // A pair whose command the exhausted pool refused is no pair.
  size_t kept = 0u;
  for (size_t i = 0u; i < commands.size(); ++i)
    if (commands[i].isValid())
    {
      // Both lists move in step. With the second of three commands refused, the third pair and its
      // command go to index 1 and both lists end with two elements.
      pairs[kept] = pairs[i];
      commands[kept++] = commands[i];
    }
  pairs.resize(kept);
  commands.resize(kept);
  RR::ComputeCommand::createInternalResources(built);
}

// Equips a vector field instance with the decay and the noise command of its own motion field.
// Both slots are overwritten, so earlier commands must have been given back before. A refusal
// leaves the slot invalid and is not reported to the caller.
void createVectorFieldMotionFieldComputeCommands(CommandRef p_VectorFieldInstanceRef)
{
  const CommandRef p_VFieldInstanceRef = p_VectorFieldInstanceRef;
  TESSELR_ASSERT(p_VFieldInstanceRef.isValid() && Tessel::ParticleSystem::VectorFieldInstance::isAlive(p_VFieldInstanceRef));
  if (!ms_Initialized || !VectorFieldInstance::isAlive(p_VFieldInstanceRef))
    return;
  CommandRefList built;
  CommandRef& decay =
      VectorFieldInstance::lookup(VectorFieldInstance::ms_Data.motionFieldDecayCommandRef, p_VFieldInstanceRef);
  decay = takeReusable(ms_VectorFieldMotionFieldDecayCommandsToRelease);
  if (!decay.isValid() && createSimulateVFieldMFDecayComputeCommand(decay).isValid())
    built.push_back(decay);
  CommandRef& noise = VectorFieldInstance::lookup(VectorFieldInstance::ms_Data.motionFieldCommandRef, p_VFieldInstanceRef);
  noise = takeReusable(ms_VectorFieldMotionFieldNoiseCommandsToRelease);
  if (!noise.isValid() && createSimulateVFieldMFNoiseComputeCommand(noise).isValid())
    built.push_back(noise);
  RR::ComputeCommand::createInternalResources(built);
}

} // namespace Internal
} // namespace Tessel::ParticleSystem
