/*
 * Builds simple solids as triangle lists and turns them into mesh resources. The create functions
 * fill a local Geometry through their build counterparts and hand it to createMeshFromGeometry.
 * The build functions write float vertices and 16-bit indices into a ShapeLists on the stack,
 * partly through shared helpers for grids, walls, caps and tube blocks; finish() then passes the
 * lists to buildGeometry, which packs them into the stream formats. With positive sizes, triangles
 * run counter-clockwise seen from the side their normals point to. The order in which vertices are
 * added matters, since several index lists use fixed vertex numbers.
 */
#include "TesselRendererMeshProcedural.h"

#include "TesselRendererMemoryGpuMemoryManagerVulkan.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererResourcesMeshEncoding.h"

#include <glm/geometric.hpp>

#include <array>
#include <cmath>

namespace Tessel::Renderer::ProceduralMeshes
{
// Named rather than anonymous: the library is built in unity batches.
namespace ShapeBuild
{
constexpr float kPi = 3.14159265358979f;

// Float working lists of one shape, on the stack: the largest shape has 299 vertices.
template <uint32_t VertexCount, uint32_t IndexCount>
struct ShapeLists
{
  // The template counts are capacities that follow from the tessellation, and neither vertex() nor
  // triangle() checks them, so a finer shape must raise them too. The sphere needs (8 + 1) * (12 +
  // 1) = 117 vertices and 8 * 12 * 6 = 576 indices.
  std::array<float, VertexCount * 3u> positions{};
  std::array<float, VertexCount * 3u> normals{};
  std::array<float, VertexCount * 2u> uv0{};
  std::array<uint16_t, IndexCount> indices{};
  // Running fill levels. Helpers read vertexCount before adding anything to learn the index of
  // their first vertex, which lets several parts share one list.
  uint32_t vertexCount = 0u;
  uint32_t indexCount = 0u;

  void vertex(const glm::vec3& p_Position, const glm::vec3& p_Normal, float p_U, float p_V)
  {
    const uint32_t v = vertexCount++;
    positions[v * 3u + 0u] = p_Position.x;
    positions[v * 3u + 1u] = p_Position.y;
    positions[v * 3u + 2u] = p_Position.z;
    normals[v * 3u + 0u] = p_Normal.x;
    normals[v * 3u + 1u] = p_Normal.y;
    normals[v * 3u + 2u] = p_Normal.z;
    uv0[v * 2u + 0u] = p_U;
    uv0[v * 2u + 1u] = p_V;
  }
  void triangle(uint32_t p_A, uint32_t p_B, uint32_t p_C)
  {
    // The cast keeps the low 16 bits, so a shape can only address vertices 0 to 65535.
    indices[indexCount++] = static_cast<uint16_t>(p_A);
    indices[indexCount++] = static_cast<uint16_t>(p_B);
    indices[indexCount++] = static_cast<uint16_t>(p_C);
  }
  void finish(Geometry& p_Geometry) const
  {
    buildGeometry(vertexCount, indexCount, positions.data(), uv0.data(), normals.data(), indices.data(), p_Geometry);
  }
};

// Two triangles per cell of a grid of rows x columns cells whose vertex rows are p_Stride apart:
// (b, b+1, b+stride+1) and (b, b+stride+1, b+stride).
template <typename Lists>
void addGridTriangles(Lists& p_Lists, uint32_t p_Base, uint32_t p_Rows, uint32_t p_Columns, uint32_t p_Stride)
{
  // Expects the vertices row by row. With base 0 and stride 13, the cell at row 1, column 2 starts
  // at b = 15 and gives (15, 16, 29) and (15, 29, 28).
  for (uint32_t row = 0u; row < p_Rows; ++row)
  {
    for (uint32_t column = 0u; column < p_Columns; ++column)
    {
      const uint32_t b = p_Base + row * p_Stride + column;
      p_Lists.triangle(b, b + 1u, b + p_Stride + 1u);
      p_Lists.triangle(b, b + p_Stride + 1u, b + p_Stride);
    }
  }
}

// Rings from the +Y pole down to p_LastPolarAngle, each a full turn with a seam column.
template <typename Lists>
void addSphereRings(Lists& p_Lists, const glm::vec3& p_Centre, float p_Radius, uint32_t p_RingSteps,
                    uint32_t p_ColumnSteps, float p_LastPolarAngle)
{
  // Both loops include their end value: 8 steps give 9 rings, 12 column steps give 13 vertices per
  // ring. The first ring is one pole position repeated with different U values, so one of the two
  // triangles in each cell below it has no area.
  for (uint32_t a = 0u; a <= p_RingSteps; ++a)
  {
    const float theta = float(a) * (p_LastPolarAngle / float(p_RingSteps));
    for (uint32_t d = 0u; d <= p_ColumnSteps; ++d)
    {
      const float phi = float(d) * (2.0f * kPi / float(p_ColumnSteps));
      const glm::vec3 direction(std::cos(phi) * std::sin(theta), std::cos(theta), std::sin(phi) * std::sin(theta));
      // The unit direction doubles as the normal. The last column repeats the positions of the
      // first with U = 1 instead of 0; without it the texture would run backwards across the
      // closing cell.
      p_Lists.vertex(p_Centre + direction * p_Radius, direction, float(d) / float(p_ColumnSteps),
                     float(a) / float(p_RingSteps));
    }
  }
  // The base index is fixed at 0, so the rings must be the first vertices in the list.
  addGridTriangles(p_Lists, 0u, p_RingSteps, p_ColumnSteps, p_ColumnSteps + 1u);
}

// The side of an upright tube around Y: p_Columns columns (with a seam column) by p_Rows rows
// from +p_HalfHeight down to -p_HalfHeight, normals pointing out.
template <typename Lists>
void addSideWall(Lists& p_Lists, const glm::vec3& p_Centre, float p_HalfHeight, float p_Radius, uint32_t p_Columns,
                 uint32_t p_Rows)
{
  const uint32_t base = p_Lists.vertexCount;
  // Vertices are stored column by column from top to bottom, not row by row as addGridTriangles
  // expects, so the wall has its own index loop below.
  for (uint32_t c = 0u; c <= p_Columns; ++c)
  {
    const float phi = float(c) * (2.0f * kPi / float(p_Columns));
    for (uint32_t i = 0u; i <= p_Rows; ++i)
    {
      const float y = p_HalfHeight - float(i) * (2.0f * p_HalfHeight / float(p_Rows));
      // Sine goes to X and cosine to Z, which puts column 0 on the +Z side. U falls from 1 to 0 as
      // the angle grows, and V grows from 0 at the top to 1 at the bottom.
      p_Lists.vertex(p_Centre + glm::vec3(p_Radius * std::sin(phi), y, p_Radius * std::cos(phi)),
                     glm::normalize(glm::vec3(std::sin(phi), 0.0f, std::cos(phi))), float(p_Columns - c) / float(p_Columns),
                     float(i) / float(p_Rows));
    }
  }
  const uint32_t stride = p_Rows + 1u;
  for (uint32_t c = 0u; c < p_Columns; ++c)
  {
    for (uint32_t i = 0u; i < p_Rows; ++i)
    {
      const uint32_t f = base + stride * c + i;
      // f is the upper corner of the cell and f + stride its neighbour in the next column. With 4
      // rows the stride is 5, so the first cell gives (5, 0, 1) and (5, 1, 6).
      p_Lists.triangle(f + stride, f, f + 1u);
      p_Lists.triangle(f + stride, f + 1u, f + stride + 1u);
    }
  }
}

// Half a sphere set on one end of the side wall; p_Side is +1 for the upper end and -1 for the
// lower. The sign mirrors Y and also reverses the sweep of alpha. The two mirrorings cancel, so
// the same grid winding faces outwards on both caps.
template <typename Lists>
void addCapsuleCap(Lists& p_Lists, const glm::vec3& p_Centre, float p_HalfLength, float p_Radius, float p_Side)
{
  const uint32_t base = p_Lists.vertexCount;
  for (uint32_t k = 0u; k <= 8u; ++k)
  {
    // p runs from the pole at 0 to the equator at 90 degrees, where the ring meets the rim of the
    // side wall. Both place their vertices at multiples of 30 degrees, so changing the 12 columns
    // in only one of them would open gaps along the joint.
    const float p = float(k) * (kPi * 0.5f / 8.0f);
    for (uint32_t o = 0u; o <= 12u; ++o)
    {
      const float alpha = p_Side * float(o) * (kPi / 6.0f) + kPi * 0.5f;
      const glm::vec3 normal = glm::normalize(
          glm::vec3(std::cos(alpha) * std::sin(p), p_Side * std::cos(p), std::sin(alpha) * std::sin(p)));
      const glm::vec3 position(p_Radius * std::cos(alpha) * std::sin(p),
                               p_Side * (p_HalfLength + p_Radius * std::cos(p)), p_Radius * std::sin(alpha) * std::sin(p));
      p_Lists.vertex(p_Centre + position, normal, float(o) / 12.0f, float(k) / 8.0f);
    }
  }
  addGridTriangles(p_Lists, base, 8u, 12u, 13u);
}

// One block of the tube: 25 pairs of rim points with their normal and texture coordinates.
struct TubeRim
{
  // Radius around the Y axis, and height relative to the centre given to addTubeBlock.
  float radius;
  float height;
};

// Joins two rims into a closed band. p_NormalKind 0 points down, 1 up, 2 away from the axis, and
// other values towards it. With p_RingCoordinates, U goes from 0 on the first rim to 1 on the
// second and V follows the angle; without it the two swap roles. The winding is a separate flag
// that has to agree with the normal and the order of the rims.
template <typename Lists>
void addTubeBlock(Lists& p_Lists, const glm::vec3& p_Centre, TubeRim p_First, TubeRim p_Second, int p_NormalKind,
                  bool p_RingCoordinates, bool p_InwardWinding)
{
  const uint32_t base = p_Lists.vertexCount;
  for (uint32_t k = 0u; k <= 24u; ++k)
  {
    // The last pair closes the seam at exactly angle 0.
    const float t = k == 24u ? 0.0f : float(k) * 0.2617994f;
    const float c = std::cos(t);
    const float s = std::sin(t);
    glm::vec3 normal;
    if (p_NormalKind == 0)
      normal = glm::vec3(0.0f, -1.0f, 0.0f);
    else if (p_NormalKind == 1)
      normal = glm::vec3(0.0f, 1.0f, 0.0f);
    else if (p_NormalKind == 2)
      normal = glm::vec3(c, 0.0f, s);
    else
      normal = glm::vec3(-c, 0.0f, -s);
    const float along = float(k) / 24.0f;
    p_Lists.vertex(p_Centre + glm::vec3(p_First.radius * c, p_First.height, p_First.radius * s), normal,
                   p_RingCoordinates ? 0.0f : along, p_RingCoordinates ? along : 0.0f);
    p_Lists.vertex(p_Centre + glm::vec3(p_Second.radius * c, p_Second.height, p_Second.radius * s), normal,
                   p_RingCoordinates ? 1.0f : along, p_RingCoordinates ? along : 1.0f);
  }
  for (uint32_t k = 0u; k < 24u; ++k)
  {
    // The pairs are stored as first rim, second rim: a and b belong to this step, c and d to the
    // next. The 25th pair serves as c and d of the last step, so no index has to wrap round.
    const uint32_t a = base + 2u * k;
    const uint32_t b = a + 1u;
    const uint32_t c = a + 2u;
    const uint32_t d = a + 3u;
    if (p_InwardWinding)
    {
      p_Lists.triangle(d, c, a);
      p_Lists.triangle(b, d, a);
    }
    else
    {
      p_Lists.triangle(a, c, d);
      p_Lists.triangle(a, d, b);
    }
  }
}
} // namespace ShapeBuild

using namespace ShapeBuild;

// Replaces whatever p_Geometry held. The inputs are tightly packed, with three floats per position
// and normal and two per texture coordinate, and the indices are copied without a range check.
void buildGeometry(uint32_t p_VertexCount, uint32_t p_IndexCount, const float* p_Positions, const float* p_UV0,
                   const float* p_Normals, const uint16_t* p_Indices, Geometry& p_Geometry)
{
  p_Geometry.indices.assign(p_IndexCount, 0u);
  p_Geometry.positions.clear();
  p_Geometry.uv0.clear();
  p_Geometry.normals.clear();
  p_Geometry.positions.reserve(p_VertexCount);
  p_Geometry.uv0.reserve(p_VertexCount);
  p_Geometry.normals.reserve(p_VertexCount);
  for (uint32_t v = 0u; v < p_VertexCount; ++v)
  {
    const float* position = p_Positions + v * 3u;
    const float* normal = p_Normals + v * 3u;
    const float* uv = p_UV0 + v * 2u;
    // Half floats get coarser away from the origin: between 1024 and 2048 they step by a whole
    // unit. The shape's centre is already part of the position, so a distant centre costs detail.
    p_Geometry.positions.push_back(MeshEncoding::packHalf4(position[0], position[1], position[2], 1.0f));
    p_Geometry.uv0.push_back(MeshEncoding::packHalf2(uv[0], uv[1]));
    // The mesh vertex layout reads every normal stream as signed-normalised 16-bit values, as the
    // imported meshes store theirs: half floats read that way bend each normal towards the
    // diagonals and lengthen its negative components (0.1 reads as 0.36, 0.9 as 0.46, -0.5 as -0.56).
    p_Geometry.normals.push_back(MeshEncoding::packSnorm4(normal[0], normal[1], normal[2], 0.0f));
  }
  for (uint32_t i = 0u; i < p_IndexCount; ++i)
    p_Geometry.indices[i] = p_Indices[i];
}

// Describes the geometry as a mesh with a single sub mesh and creates its resources. An invalid
// Ref is returned before any descriptor field is touched.
Resources::Ref createMeshFromGeometry(Foundation::Name p_Name, const Geometry& p_Geometry)
{
  using namespace Resources;
  const Ref meshRef = Mesh::createResource(p_Name);
  if (!meshRef.isValid())
    return meshRef;
  SOA_RES(Mesh, descMemoryCategory, meshRef) = uint8_t(Memory::GpuMemoryLifetime::kDynamic);
  const uint32_t vertexCount = static_cast<uint32_t>(p_Geometry.positions.size());
  const uint32_t indexCount = static_cast<uint32_t>(p_Geometry.indices.size());
  // The streams take raw pointers into p_Geometry, which must stay alive and unresized until
  // createInternalResources returns. The create functions destroy their Geometry soon after, so
  // nothing may read these pointers later. The byte sizes have to match the packing in
  // buildGeometry.
  SOA_RES(Mesh, descPositionStreams, meshRef).push_back({p_Geometry.positions.data(), vertexCount, 8u, 8u});
  SOA_RES(Mesh, descUv0Streams, meshRef).push_back({p_Geometry.uv0.data(), vertexCount, 4u, 4u});
  SOA_RES(Mesh, descNormalStreams, meshRef).push_back({p_Geometry.normals.data(), vertexCount, 8u, 8u});
  // Streams the shapes do not have still get an entry, with null data and a count of 0.
  SOA_RES(Mesh, descTangentStreams, meshRef).push_back({nullptr, 0u, 8u, 8u});
  SOA_RES(Mesh, descBlendIndexStreams, meshRef).push_back({nullptr, 0u, 4u, 4u});
  SOA_RES(Mesh, descBlendWeightStreams, meshRef).push_back({nullptr, 0u, 8u, 8u});
  SOA_RES(Mesh, descColorStreams, meshRef).push_back({nullptr, 0u, 4u, 4u});
  SOA_RES(Mesh, descMorphWeightStreams, meshRef).push_back({nullptr, 0u, 0u, 0u});
  SOA_RES(Mesh, descIndexStreams, meshRef).push_back({p_Geometry.indices.data(), indexCount, 2u, 2u});
  SOA_RES(Mesh, descMaterialNamesPerSubMesh, meshRef).push_back(0u);
  RefList single = {meshRef};
  Mesh::createInternalResources(single);
  return meshRef;
}

// 8 rings by 12 columns, with the polar angle running the full 180 degrees from top to bottom.
void buildSphere(const glm::vec3& p_Centre, float p_Radius, Geometry& p_Geometry)
{
  ShapeLists<117u, 576u> lists;
  addSphereRings(lists, p_Centre, p_Radius, 8u, 12u, kPi);
  lists.finish(p_Geometry);
}

// The polar angle stops at 90 degrees, so the dome rises from the height of p_Centre. No disc
// closes the underside.
void buildHemisphere(const glm::vec3& p_Centre, float p_Radius, Geometry& p_Geometry)
{
  ShapeLists<35u, 144u> lists;
  addSphereRings(lists, p_Centre, p_Radius, 4u, 6u, kPi * 0.5f);
  lists.finish(p_Geometry);
}

// p_HalfLength covers the straight part only, so the total height is 2 * (p_HalfLength +
// p_Radius). The wall adds 13 * 5 = 65 vertices and each cap 9 * 13 = 117, which makes 299.
void buildCapsule(const glm::vec3& p_Centre, float p_HalfLength, float p_Radius, Geometry& p_Geometry)
{
  ShapeLists<299u, 1440u> lists;
  addSideWall(lists, p_Centre, p_HalfLength, p_Radius, 12u, 4u);
  addCapsuleCap(lists, p_Centre, p_HalfLength, p_Radius, 1.0f);
  addCapsuleCap(lists, p_Centre, p_HalfLength, p_Radius, -1.0f);
  lists.finish(p_Geometry);
}

void buildCube(const glm::vec3& p_Centre, const glm::vec3& p_HalfExtents, Geometry& p_Geometry)
{
  // The extents change axes: z is used along X, x along Y and y along Z. Half extents of (1, 2, 3)
  // give a box reaching 3 along X, 1 along Y and 2 along Z.
  const float a = p_HalfExtents.z;
  const float b = p_HalfExtents.x;
  const float c = p_HalfExtents.y;
  struct Face
  {
    glm::vec3 normal;
    glm::vec3 corners[4];
  };
  // Each face has four vertices of its own, because neighbouring faces need different normals at a
  // shared corner. The corners go clockwise seen from outside; the index order below, such as (3,
  // 1, 0), turns that into counter-clockwise triangles.
  const Face faces[6] = {
      {{0.0f, -1.0f, 0.0f}, {{-a, -b, +c}, {+a, -b, +c}, {+a, -b, -c}, {-a, -b, -c}}},
      {{-1.0f, 0.0f, 0.0f}, {{-a, +b, -c}, {-a, +b, +c}, {-a, -b, +c}, {-a, -b, -c}}},
      {{0.0f, 0.0f, 1.0f}, {{-a, +b, +c}, {+a, +b, +c}, {+a, -b, +c}, {-a, -b, +c}}},
      {{0.0f, 0.0f, -1.0f}, {{+a, +b, -c}, {-a, +b, -c}, {-a, -b, -c}, {+a, -b, -c}}},
      {{1.0f, 0.0f, 0.0f}, {{+a, +b, +c}, {+a, +b, -c}, {+a, -b, -c}, {+a, -b, +c}}},
      {{0.0f, 1.0f, 0.0f}, {{-a, +b, -c}, {+a, +b, -c}, {+a, +b, +c}, {-a, +b, +c}}}};
  const glm::vec2 cornerUVs[4] = {{1.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}};
  ShapeLists<24u, 36u> lists;
  for (uint32_t f = 0u; f < 6u; ++f)
  {
    for (uint32_t m = 0u; m < 4u; ++m)
      lists.vertex(p_Centre + faces[f].corners[m], faces[f].normal, cornerUVs[m].x, cornerUVs[m].y);
    lists.triangle(4u * f + 3u, 4u * f + 1u, 4u * f);
    lists.triangle(4u * f + 3u, 4u * f + 2u, 4u * f + 1u);
  }
  lists.finish(p_Geometry);
}

// A truncated cone with its apex at p_Centre, opening towards -Y. A half angle of 45 degrees with
// distances 10 and 2 gives radii of about 10 at y = -10 and 2 at y = -2 from the centre. The half
// angle must stay below 90 degrees, where the tangent has no finite value.
void buildCone(const glm::vec3& p_Centre, float p_HalfAngle, float p_FarDistance, float p_NearDistance,
               Geometry& p_Geometry)
{
  const float farRadius = std::tan(p_HalfAngle) * p_FarDistance;
  const float nearRadius = std::tan(p_HalfAngle) * p_NearDistance;
  // 20 degrees in radians, so 18 steps make a full turn.
  constexpr float kStep = 0.34906587f;
  ShapeLists<76u, 216u> lists;
  const auto addDisc = [&](float p_Distance, float p_DiscRadius, const glm::vec3& p_Normal)
  {
    lists.vertex(p_Centre + glm::vec3(0.0f, -p_Distance, 0.0f), p_Normal, 0.5f, 0.5f);
    // Starting at 1 gives 18 distinct rim points and no seam copy; the separate closing triangles
    // below join point 18 back to point 1.
    for (uint32_t k = 1u; k <= 18u; ++k)
    {
      const float t = float(k) * kStep;
      lists.vertex(p_Centre + glm::vec3(p_DiscRadius * std::cos(t), -p_Distance, p_DiscRadius * std::sin(t)),
                   p_Normal, (std::cos(t) + 1.0f) * 0.5f, (std::sin(t) + 1.0f) * 0.5f);
    }
  };
  // The fixed indices below rely on this order: far centre 0 and rim 1 to 18, near centre 19 and
  // rim 20 to 37, then the side from 38 on.
  addDisc(p_FarDistance, farRadius, glm::vec3(0.0f, -1.0f, 0.0f));
  addDisc(p_NearDistance, nearRadius, glm::vec3(0.0f, 1.0f, 0.0f));
  // The side repeats its first pair at k = 18 so that U can reach 1. Even indices are on the near
  // rim, odd ones on the far rim.
  for (uint32_t k = 0u; k <= 18u; ++k)
  {
    const float t = float(k) * kStep;
    const glm::vec3 normal(std::cos(t), 0.0f, std::sin(t));
    lists.vertex(p_Centre + glm::vec3(nearRadius * std::cos(t), -p_NearDistance, nearRadius * std::sin(t)), normal,
                 float(k) / 18.0f, 1.0f);
    lists.vertex(p_Centre + glm::vec3(farRadius * std::cos(t), -p_FarDistance, farRadius * std::sin(t)), normal,
                 float(k) / 18.0f, 0.0f);
  }
  for (uint32_t k = 1u; k <= 17u; ++k)
    lists.triangle(0u, k, k + 1u);
  lists.triangle(0u, 18u, 1u);
  // The reverse order of the far disc, as this one faces up.
  for (uint32_t k = 20u; k <= 36u; ++k)
    lists.triangle(k + 1u, k, 19u);
  lists.triangle(20u, 37u, 19u);
  for (uint32_t k = 0u; k < 18u; ++k)
  {
    lists.triangle(40u + 2u * k, 39u + 2u * k, 38u + 2u * k);
    lists.triangle(40u + 2u * k, 41u + 2u * k, 39u + 2u * k);
  }
  lists.finish(p_Geometry);
}

void buildCylinder(const glm::vec3& p_Centre, float p_HalfHeight, float p_Radius, Geometry& p_Geometry)
{
  ShapeLists<145u, 660u> lists;
  // Adds 11 * 11 = 121 vertices, so the caps start at index 121.
  addSideWall(lists, p_Centre, p_HalfHeight, p_Radius, 10u, 10u);
  const float step = 2.0f * kPi / 10.0f;
  const auto addCap = [&](float p_Side)
  {
    const glm::vec3 normal(0.0f, p_Side, 0.0f);
    lists.vertex(p_Centre + glm::vec3(0.0f, p_Side * p_HalfHeight, 0.0f), normal, 0.5f, 0.5f);
    for (uint32_t k = 0u; k <= 10u; ++k)
    {
      const float t = float(k) * step;
      lists.vertex(p_Centre + glm::vec3(p_Radius * std::sin(t), p_Side * p_HalfHeight, p_Radius * std::cos(t)), normal,
                   (std::sin(t) + 1.0f) * 0.5f, 0.5f - p_Side * std::cos(t) * 0.5f);
    }
  };
  // The bottom cap must come first: its centre is 121 with rim 122 to 132, and the top centre is
  // 133 with rim 134 to 144. Each rim repeats its first point, so the index loops need no closing
  // triangle.
  addCap(-1.0f);
  addCap(1.0f);
  for (uint32_t k = 0u; k < 10u; ++k)
    lists.triangle(123u + k, 122u + k, 121u);
  for (uint32_t k = 0u; k < 10u; ++k)
    lists.triangle(133u, 134u + k, 135u + k);
  lists.finish(p_Geometry);
}

void buildPlane(const glm::vec3& p_Centre, const glm::vec2& p_HalfSize, Geometry& p_Geometry)
{
  // The sizes swap axes as in buildCube: p_HalfSize.y spans X and p_HalfSize.x spans Z. The single
  // layer of triangles faces +Y.
  const float x = p_HalfSize.y;
  const float z = p_HalfSize.x;
  const glm::vec3 up(0.0f, 1.0f, 0.0f);
  ShapeLists<4u, 6u> lists;
  lists.vertex(p_Centre + glm::vec3(-x, 0.0f, -z), up, 0.0f, 0.0f);
  lists.vertex(p_Centre + glm::vec3(+x, 0.0f, -z), up, 1.0f, 0.0f);
  lists.vertex(p_Centre + glm::vec3(-x, 0.0f, +z), up, 0.0f, 1.0f);
  lists.vertex(p_Centre + glm::vec3(+x, 0.0f, +z), up, 1.0f, 1.0f);
  lists.triangle(2u, 1u, 0u);
  lists.triangle(2u, 3u, 1u);
  lists.finish(p_Geometry);
}

// p_Centre is the middle of the base, not of the whole tube. Each radius runs to the middle of the
// wall, and half the width goes to either side: radius 10 with width 2 gives an inner radius of 9
// and an outer one of 11. A width above twice the radius would make the inner radius negative.
void buildTube(const glm::vec3& p_Centre, float p_BottomRadius, float p_BottomWidth, float p_TopRadius,
               float p_TopWidth, float p_Height, Geometry& p_Geometry)
{
  const TubeRim innerBottom = {p_BottomRadius - p_BottomWidth * 0.5f, 0.0f};
  const TubeRim outerBottom = {p_BottomRadius + p_BottomWidth * 0.5f, 0.0f};
  const TubeRim innerTop = {p_TopRadius - p_TopWidth * 0.5f, p_Height};
  const TubeRim outerTop = {p_TopRadius + p_TopWidth * 0.5f, p_Height};
  ShapeLists<200u, 576u> lists;
  // Bottom ring, top ring, outer wall, inner wall. The bottom ring and the inner wall need the
  // reversed winding to face down and towards the axis.
  addTubeBlock(lists, p_Centre, innerBottom, outerBottom, 0, true, true);
  addTubeBlock(lists, p_Centre, innerTop, outerTop, 1, true, false);
  addTubeBlock(lists, p_Centre, outerTop, outerBottom, 2, false, false);
  addTubeBlock(lists, p_Centre, innerTop, innerBottom, 3, false, true);
  lists.finish(p_Geometry);
}

// Like the other create functions, passes on the invalid Ref from createMeshFromGeometry if the
// resource could not be created.
Resources::Ref createSphere(Foundation::Name p_Name, const glm::vec3& p_Centre, float p_Radius)
{
  Geometry geometry;
  buildSphere(p_Centre, p_Radius, geometry);
  return createMeshFromGeometry(p_Name, geometry);
}

Resources::Ref createHemisphere(Foundation::Name p_Name, const glm::vec3& p_Centre, float p_Radius)
{
  Geometry geometry;
  buildHemisphere(p_Centre, p_Radius, geometry);
  return createMeshFromGeometry(p_Name, geometry);
}

Resources::Ref createCapsule(Foundation::Name p_Name, const glm::vec3& p_Centre, float p_HalfLength, float p_Radius)
{
  Geometry geometry;
  buildCapsule(p_Centre, p_HalfLength, p_Radius, geometry);
  return createMeshFromGeometry(p_Name, geometry);
}

Resources::Ref createCube(Foundation::Name p_Name, const glm::vec3& p_Centre, const glm::vec3& p_HalfExtents)
{
  Geometry geometry;
  buildCube(p_Centre, p_HalfExtents, geometry);
  return createMeshFromGeometry(p_Name, geometry);
}

Resources::Ref createCone(Foundation::Name p_Name, const glm::vec3& p_Centre, float p_HalfAngle, float p_FarDistance,
                          float p_NearDistance)
{
  Geometry geometry;
  buildCone(p_Centre, p_HalfAngle, p_FarDistance, p_NearDistance, geometry);
  return createMeshFromGeometry(p_Name, geometry);
}

Resources::Ref createCylinder(Foundation::Name p_Name, const glm::vec3& p_Centre, float p_HalfHeight, float p_Radius)
{
  Geometry geometry;
  buildCylinder(p_Centre, p_HalfHeight, p_Radius, geometry);
  return createMeshFromGeometry(p_Name, geometry);
}

Resources::Ref createPlane(Foundation::Name p_Name, const glm::vec3& p_Centre, const glm::vec2& p_HalfSize)
{
  Geometry geometry;
  buildPlane(p_Centre, p_HalfSize, geometry);
  return createMeshFromGeometry(p_Name, geometry);
}

Resources::Ref createTube(Foundation::Name p_Name, const glm::vec3& p_Centre, float p_BottomRadius,
                          float p_BottomWidth, float p_TopRadius, float p_TopWidth, float p_Height)
{
  Geometry geometry;
  buildTube(p_Centre, p_BottomRadius, p_BottomWidth, p_TopRadius, p_TopWidth, p_Height, geometry);
  return createMeshFromGeometry(p_Name, geometry);
}
} // namespace Tessel::Renderer::ProceduralMeshes
