/*
 * Generates one UV sphere and hands it out in two forms: as a drawable mesh under a given name,
 * and as the stream entry particles are emitted from. Both forms call the same generator with the
 * same radius and band counts, so particles start on the surface that is drawn. The listed path
 * first loads the emission lists and makes the entry only if they name the sphere.
 */
#include "TesselRendererDefaultSceneEmissionMesh.h"

#include "TesselParticleSystem.h"
#include "TesselParticleSystemEngineCalls.h"
#include "TesselParticleSystemInternal.h"
#include "TesselParticleSystemMeshEmissionEntry.h"
#include "TesselRendererMeshProcedural.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererLogging.h"
#include "VantrelWorldMaterials.h"

#include <cmath>

namespace Tessel::RendererHost
{
namespace
{
namespace Resources = Renderer::Resources;
using Renderer::Foundation::Name;

// 12 rings and 24 segments give 13 * 25 = 325 vertices and 12 * 24 * 6 = 1728 indices. The drawn
// mesh takes 16-bit indices, so (rings + 1) * (segments + 1) must stay within 65536.
constexpr uint32_t kRings = 12u;
constexpr uint32_t kSegments = 24u;
} // namespace

// Replaces whatever p_Streams held. With fewer than 2 rings or 3 segments there is no closed
// surface, and the streams come back empty.
void buildEmissionSphere(float p_Radius, uint32_t p_Rings, uint32_t p_Segments, EmissionMeshStreams& p_Streams)
{
  p_Streams = EmissionMeshStreams();
  if (p_Rings < 2u || p_Segments < 3u)
    return;
  constexpr float kPi = 3.14159265f;
  // One column of vertices more than segments: the seam carries u = 0 and u = 1 apart.
  for (uint32_t ring = 0u; ring <= p_Rings; ++ring)
  {
    // v runs from 0 at the +Y pole to 1 at the -Y pole. Each pole is a whole row of vertices at
    // one point, differing only in u.
    const float v = float(ring) / float(p_Rings);
    const float polar = v * kPi;
    for (uint32_t segment = 0u; segment <= p_Segments; ++segment)
    {
      const float u = float(segment) / float(p_Segments);
      const float azimuth = u * 2.0f * kPi;
      const glm::vec3 normal(std::sin(polar) * std::cos(azimuth), std::cos(polar), std::sin(polar) * std::sin(azimuth));
      for (int axis = 0; axis < 3; ++axis)
      {
        p_Streams.positions.push_back(normal[axis] * p_Radius);
        p_Streams.normals.push_back(normal[axis]);
      }
      p_Streams.uv0.push_back(u);
      p_Streams.uv0.push_back(v);
    }
  }
  const uint32_t row = p_Segments + 1u;
  for (uint32_t ring = 0u; ring < p_Rings; ++ring)
    for (uint32_t segment = 0u; segment < p_Segments; ++segment)
    {
      // With 24 segments a row is 25 vertices: ring 1, segment 2 gives a = 27 and b = 52, so the
      // triangles 27, 28, 52 and 28, 53, 52. In the first and last ring one triangle of each quad
      // collapses at the pole.
      const uint32_t a = ring * row + segment;
      const uint32_t b = a + row;
      // Counter-clockwise seen from outside.
      p_Streams.indices.insert(p_Streams.indices.end(), {a, a + 1u, b, a + 1u, b + 1u, b});
    }
}

Resources::Ref makeEmissionMesh()
{
  return makeSphereMesh(kEmissionMeshName);
}

// A name already registered returns its mesh untouched. The surface is resolved before anything is
// created, so an unknown one leaves no mesh without a material behind.
Resources::Ref makeSphereMesh(const char* p_Name)
{
  const auto known = Resources::Mesh::ms_NameResourceMap.find(Name(p_Name).m_Hash);
  if (known != Resources::Mesh::ms_NameResourceMap.end())
    return known->second;
  const uint32_t surface = Vantrel::WorldMaterials::resolve(kEmissionMeshSurface);
  if (surface == 0u)
    return Resources::Ref();
  EmissionMeshStreams streams;
  buildEmissionSphere(kEmissionMeshRadius, kRings, kSegments, streams);
  const std::vector<uint16_t> indices(streams.indices.begin(), streams.indices.end());
  Renderer::ProceduralMeshes::Geometry geometry;
  Renderer::ProceduralMeshes::buildGeometry(uint32_t(streams.positions.size() / 3u), uint32_t(indices.size()),
                                            streams.positions.data(), streams.uv0.data(), streams.normals.data(),
                                            indices.data(), geometry);
  const Resources::Ref mesh = Renderer::ProceduralMeshes::createMeshFromGeometry(Name(p_Name), geometry);
  if (mesh.isValid())
  {
    // Overwrites the name of each sub-mesh while keeping their number.
    auto& materialNames = SOA_RES(Resources::Mesh, descMaterialNamesPerSubMesh, mesh);
    materialNames.assign(materialNames.size(), surface);
  }
  return mesh;
}

Resources::Ref makeEmissionMeshEntry()
{
  namespace PS = Tessel::ParticleSystem;
  // The stream table below points into these vectors, so they must live until createFromStreams
  // returns.
  EmissionMeshStreams streams;
  buildEmissionSphere(kEmissionMeshRadius, kRings, kSegments, streams);
  auto bytes = [](const auto& p_Values) { return uint32_t(p_Values.size() * sizeof(p_Values[0])); };
  // The entry's order: indices, positions, UV0, normals, blend indices, blend weights (none:
  // the sphere is not skinned).
  const PS::EngineMeshStream meshStreams[PS::kEngineMeshStreamCount] = {
      {streams.indices.data(), bytes(streams.indices), 4u},
      {streams.positions.data(), bytes(streams.positions), 12u},
      {streams.uv0.data(), bytes(streams.uv0), 8u},
      {streams.normals.data(), bytes(streams.normals), 12u},
      {nullptr, 0u, 4u},
      {nullptr, 0u, 16u}};
  return PS::MeshEmissionEntries::createFromStreams(Name(kEmissionMeshName).m_Hash, meshStreams);
}

bool makeListedEmissionMeshEntries()
{
  namespace PS = Tessel::ParticleSystem;
  // Must be set before loadMeshEmissionList runs, which is what reads the scene's own list.
  PS::ms_MeshEmissionListName = kMeshEmissionListName;
  const uint32_t sphere = Name(kEmissionMeshName).m_Hash;
  bool listed = false;
  std::string unknown;
  for (const PS::Internal::MeshEmissionListEntry& entry : PS::Internal::loadMeshEmissionList())
  {
    if (entry.meshName == sphere)
      listed = true;
    else if (unknown.find(Renderer::Foundation::Name(entry.meshName).c_str()) == std::string::npos)
      unknown += std::string(unknown.empty() ? "'" : ", '") + Renderer::Foundation::Name(entry.meshName).c_str() + "'";
  }
  if (!unknown.empty())
    Renderer::Logging::logMessage(Renderer::Logging::kWarning,
                                  "The mesh emission list names %s, which the scene has no mesh for", unknown.c_str());
  // An unlisted sphere gives false without an entry being made.
  return listed && makeEmissionMeshEntry().isValid();
}
} // namespace Tessel::RendererHost
