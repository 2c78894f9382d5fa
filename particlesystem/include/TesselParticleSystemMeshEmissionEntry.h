#pragma once
// Mesh emission entries (renderer resource type 26): one mesh prepared for particles to be
// emitted from and moved onto, its six vertex streams first as descriptors from the engine's
// model, then as GPU storage buffers, with its index count and the albedo image of its first
// material. The particle system holds the list of entries and rebuilds them as a whole.

#include "TesselFoundationName32.h"
#include "TesselParticleSystemEngineCalls.h"
#include "TesselParticleSystemInstanceSupport.h"
#include "TesselRendererResourcesParticleData.h"

namespace Tessel::ParticleSystem::Internal
{
// The entry of that mesh name: nothing when a live entry of the name exists or p_Create is
// false; otherwise a new entry whose streams the model fills. Appended to the particle
// system's list when the model filled it, released at once otherwise.
void createMeshEmissionEntry(Tessel::Foundation::Name32 p_MeshName, Tessel::Core::Model* p_Model, bool p_Create);
// Releases the buffers of every entry, then every entry, and empties the list.
void destroyAllMeshEmissionEntries();
} // namespace Tessel::ParticleSystem::Internal

namespace Tessel::ParticleSystem::MeshEmissionEntries
{
// The entry of a renderer mesh that a program running the renderer without an engine fills from
// streams of its own (p_Streams, kEngineMeshStreamCount of them, in writeModelStreams' order):
// the live entry of that name when there is one, else a new entry appended to the list whose
// buffers are made at once, so the bytes need to outlive only this call. The invalid Ref when
// no entry could be made or its mesh or material is missing.
InstanceRef createFromStreams(uint32_t p_MeshName, const EngineMeshStream* p_Streams);
// The model's writer of the six stream descriptors into an entry (a renderer Ref as 64 bits);
// false for an entry that is gone or of another type.
bool writeModelStreams(uint64_t p_EntryRef, const EngineMeshStream* p_Streams);
} // namespace Tessel::ParticleSystem::MeshEmissionEntries
