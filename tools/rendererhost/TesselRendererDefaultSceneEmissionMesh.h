#pragma once
// The default scene's emission mesh: a sphere that stands in the scene as a mesh of its own and,
// with the same vertices, as the mesh emission entry a Mesh-type emitter spawns its particles
// on. The host runs without an engine, so no engine model hands the entry its streams: the
// scene makes them from the sphere's vertices.

#include "TesselRendererResources.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <vector>

namespace Tessel::RendererHost
{
// The mesh's name (also its entry's) and the surface material it is drawn with and whose albedo
// the particles sample.
constexpr const char* kEmissionMeshName = "default_scene_emission_sphere";
constexpr const char* kEmissionMeshSurface = "wood";
constexpr float kEmissionMeshRadius = 40.0f;

// The sphere's vertices as the emission programs read them: 32-bit indices of a triangle list,
// three floats per position and normal, two per texture coordinate.
struct EmissionMeshStreams
{
  std::vector<uint32_t> indices;
  std::vector<float> positions;
  std::vector<float> normals;
  std::vector<float> uv0;
};
// A sphere of p_Radius around the origin, p_Rings bands from pole to pole of p_Segments quads.
void buildEmissionSphere(float p_Radius, uint32_t p_Rings, uint32_t p_Segments, EmissionMeshStreams& p_Streams);

// The Mesh kEmissionMeshName of the sphere, its sub-mesh drawn with the surface material (which
// must exist); the existing one when there is one, the invalid Ref when none could be made.
Renderer::Resources::Ref makeEmissionMesh();
// The same sphere as a mesh of another name.
Renderer::Resources::Ref makeSphereMesh(const char* p_Name);
// Its mesh emission entry; the particle system must have started and the mesh must exist. The
// existing entry when there is one, the invalid Ref when none could be made.
Renderer::Resources::Ref makeEmissionMeshEntry();
// The scene's mesh emission list, "media-next/particle_mesh_data/" kMeshEmissionListName ".json"
// after the list every level shares, names the meshes particles may be emitted from or moved
// onto: the sphere's entry is made when the lists name it. A listed mesh the scene has no mesh
// for is named in one warning. true when the sphere's entry exists.
constexpr const char* kMeshEmissionListName = "default_scene";
bool makeListedEmissionMeshEntries();
} // namespace Tessel::RendererHost
