// Meshes without a GPU: the procedural shapes, the vertex encodings, the bounds and streaming
// weights of half-precision streams, and the OBJ reader with the refusals of the import.
#include "TesselRendererFoundationName.h"
#include "TesselRendererMeshObjImport.h"
#include "TesselRendererMeshProcedural.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererResourcesMeshEncoding.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/packing.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace MeshEncoding = Tessel::Renderer::MeshEncoding;
namespace ObjImport = Tessel::Renderer::ObjImport;
namespace ProceduralMeshes = Tessel::Renderer::ProceduralMeshes;
namespace Resources = Tessel::Renderer::Resources;
using ProceduralMeshes::Geometry;
using Resources::BoundingBox;
using Resources::Mesh;
using Resources::MeshStreamData;
using Tessel::Renderer::Foundation::Name;
using Tessel::Renderer::Foundation::NameTable;
using Tessel::Renderer::Testing::LogCapture;

namespace
{
// Tests run in the data directory.
const std::string kFixtures = "../tests/renderer/fixtures/meshes/";

// Reverses MeshEncoding::packHalf4, with component 0 in x and component 3 in w. A half converts to
// float without loss, so values that a half can hold, such as 0.25 or 100, can be compared exactly
// after the round trip.
glm::vec4 unpackHalf4(uint64_t p_Packed)
{
  return glm::vec4(glm::unpackHalf1x16(MeshEncoding::component(p_Packed, 0u)),
                   glm::unpackHalf1x16(MeshEncoding::component(p_Packed, 1u)),
                   glm::unpackHalf1x16(MeshEncoding::component(p_Packed, 2u)),
                   glm::unpackHalf1x16(MeshEncoding::component(p_Packed, 3u)));
}

// Gives the stored integers rather than values from -1 to 1, so expected results can be written
// down and compared exactly. The cast to int16_t restores the sign: the bits 0x8001 have to read
// as -32767, not as 32769.
glm::ivec4 unpackSnorm4(uint64_t p_Packed)
{
  return glm::ivec4(int16_t(MeshEncoding::component(p_Packed, 0u)), int16_t(MeshEncoding::component(p_Packed, 1u)),
                    int16_t(MeshEncoding::component(p_Packed, 2u)), int16_t(MeshEncoding::component(p_Packed, 3u)));
}

// Describes packed positions as a stream of 8-byte elements, the size of one uint64_t. The stream
// is given the container's own data pointer, so the container has to outlive it and must not be
// resized in the meantime.
template <typename Container>
MeshStreamData positionStream(const Container& p_Positions)
{
  return {p_Positions.data(), uint32_t(p_Positions.size()), 8u, 8u};
}

// ---------------------------------------------------------------------------------------------
// Procedural shapes
// ---------------------------------------------------------------------------------------------
struct ShapeCase
{
  // Shown by SCOPED_TRACE, so a failure in the shared loop tells which shape it came from.
  const char* name;
  std::function<void(Geometry&)> build;
  uint32_t vertexCount;
  uint32_t indexCount;
  // What is left of indexCount / 3 once collapsed triangles are taken off. The sphere has 576 / 3
  // = 192 triangles and 168 with area, so 24 of them are expected to be degenerate.
  uint32_t trianglesWithArea;
  // The expected box follows the vertices, not the ideal surface. The hemisphere of radius 1 ends
  // at 0.8660254 in Z, the sine of 60 degrees, because none of its vertices lies at 90 degrees.
  glm::vec3 min;
  glm::vec3 max;
};

const glm::vec3 kOrigin(0.0f);
// Different on each axis, so a centre that is ignored or applied to the wrong axis moves the box
// by at least 1, far beyond the tolerance.
const glm::vec3 kOffset(1.0f, 2.0f, 3.0f);

// Rows follow the field order of ShapeCase. The cut cone has a half angle of pi/4, so its radius
// equals the distance from the apex: between 1 and 2 it covers Y from -2 to -1 and reaches 2 in X,
// while Z ends at 2 * cos(10 degrees) = 1.9696. The capsule's 1.5 in Y is 0.5 + 1.0, and the
// tube's 1.25 is 1.0 plus half of 0.5.
const ShapeCase kShapes[] = {
    {"sphere", [](Geometry& g) { ProceduralMeshes::buildSphere(kOrigin, 1.0f, g); }, 117u, 576u, 168u,
     {-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f}},
    {"hemisphere", [](Geometry& g) { ProceduralMeshes::buildHemisphere(kOrigin, 1.0f, g); }, 35u, 144u, 42u,
     {-1.0f, 0.0f, -0.8660254f}, {1.0f, 1.0f, 0.8660254f}},
    {"capsule", [](Geometry& g) { ProceduralMeshes::buildCapsule(kOrigin, 0.5f, 1.0f, g); }, 299u, 1440u, 456u,
     {-1.0f, -1.5f, -1.0f}, {1.0f, 1.5f, 1.0f}},
    {"cube", [](Geometry& g) { ProceduralMeshes::buildCube(kOrigin, glm::vec3(0.5f), g); }, 24u, 36u, 12u,
     {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    // The half extents are taken as (Y, Z, X).
    {"cube (1, 2, 3)", [](Geometry& g) { ProceduralMeshes::buildCube(kOrigin, glm::vec3(1.0f, 2.0f, 3.0f), g); }, 24u,
     36u, 12u, {-3.0f, -1.0f, -2.0f}, {3.0f, 1.0f, 2.0f}},
    {"cube moved", [](Geometry& g) { ProceduralMeshes::buildCube(kOffset, glm::vec3(0.5f), g); }, 24u, 36u, 12u,
     kOffset - 0.5f, kOffset + 0.5f},
    // Apex at the centre: the near disc and the near wall ring collapse, leaving 36 triangles.
    {"cone", [](Geometry& g) { ProceduralMeshes::buildCone(kOrigin, 0.7853982f, 1.0f, 0.0f, g); }, 76u, 216u, 36u,
     {-1.0f, -1.0f, -0.9848078f}, {1.0f, 0.0f, 0.9848078f}},
    {"cone cut", [](Geometry& g) { ProceduralMeshes::buildCone(kOffset, 0.7853982f, 2.0f, 1.0f, g); }, 76u, 216u,
     72u, kOffset + glm::vec3(-2.0f, -2.0f, -1.9696155f), kOffset + glm::vec3(2.0f, -1.0f, 1.9696155f)},
    {"cylinder", [](Geometry& g) { ProceduralMeshes::buildCylinder(kOrigin, 1.0f, 1.0f, g); }, 145u, 660u, 220u,
     {-0.9510565f, -1.0f, -1.0f}, {0.9510565f, 1.0f, 1.0f}},
    {"plane", [](Geometry& g) { ProceduralMeshes::buildPlane(kOrigin, glm::vec2(0.5f), g); }, 4u, 6u, 2u,
     {-0.5f, 0.0f, -0.5f}, {0.5f, 0.0f, 0.5f}},
    // The half size is taken as (Z, X).
    {"plane (1, 2) moved", [](Geometry& g) { ProceduralMeshes::buildPlane(kOffset, glm::vec2(1.0f, 2.0f), g); }, 4u,
     6u, 2u, kOffset + glm::vec3(-2.0f, 0.0f, -1.0f), kOffset + glm::vec3(2.0f, 0.0f, 1.0f)},
    {"tube", [](Geometry& g) { ProceduralMeshes::buildTube(kOffset, 1.0f, 0.5f, 0.5f, 0.2f, 2.0f, g); }, 200u, 576u,
     192u, kOffset + glm::vec3(-1.25f, 0.0f, -1.25f), kOffset + glm::vec3(1.25f, 2.0f, 1.25f)},
};

// Runs the same checks on all shapes: stream sizes, box, fourth components, then winding. For the
// winding, the cross product of two triangle edges has to point to the same side as the normals
// stored at the three corners.
TEST(MeshProceduralTest, ShapesHaveTheirCountsBoundsEncodingAndOutwardWinding)
{
  for (const ShapeCase& shape : kShapes)
  {
    SCOPED_TRACE(shape.name);
    Geometry geometry;
    shape.build(geometry);
    // ASSERT rather than EXPECT, because the loops below run up to the expected counts and would
    // read past the end of a shorter stream. A failure leaves the whole test, so the shapes after
    // it are not checked.
    ASSERT_EQ(geometry.positions.size(), shape.vertexCount);
    ASSERT_EQ(geometry.uv0.size(), shape.vertexCount);
    ASSERT_EQ(geometry.normals.size(), shape.vertexCount);
    ASSERT_EQ(geometry.indices.size(), shape.indexCount);

    const BoundingBox box = Mesh::computeBoundingBox(positionStream(geometry.positions));
    for (int axis = 0; axis < 3; ++axis)
    {
      // Half precision keeps about three decimal digits.
      EXPECT_NEAR(box.min[axis], shape.min[axis], 4e-3f) << "axis " << axis;
      EXPECT_NEAR(box.max[axis], shape.max[axis], 4e-3f) << "axis " << axis;
    }
    for (uint32_t v = 0u; v < shape.vertexCount; ++v)
    {
      // Positions carry w = 1 and procedural normals w = 0. The box covers three axes and would
      // not reveal a wrong w.
      ASSERT_EQ(MeshEncoding::component(geometry.positions[v], 3u), MeshEncoding::kHalfOne);
      ASSERT_EQ(MeshEncoding::component(geometry.normals[v], 3u), 0u);
    }

    uint32_t withArea = 0u;
    for (uint32_t first = 0u; first < shape.indexCount; first += 3u)
    {
      uint16_t corners[3] = {geometry.indices[first], geometry.indices[first + 1u], geometry.indices[first + 2u]};
      // The corners are checked before they serve as subscripts into positions and normals below.
      ASSERT_LT(corners[0], shape.vertexCount);
      ASSERT_LT(corners[1], shape.vertexCount);
      ASSERT_LT(corners[2], shape.vertexCount);
      const glm::vec3 p0(unpackHalf4(geometry.positions[corners[0]]));
      const glm::vec3 p1(unpackHalf4(geometry.positions[corners[1]]));
      const glm::vec3 p2(unpackHalf4(geometry.positions[corners[2]]));
      // The length of this vector is twice the triangle's area, so the limit of 1e-4 passes over
      // areas below 0.00005. A collapsed triangle has no direction to compare, and it must not
      // enter the count either.
      const glm::vec3 faceNormal = glm::cross(p1 - p0, p2 - p0);
      if (glm::length(faceNormal) < 1e-4f)
        continue;
      ++withArea;
      // The normals stay raw integers of up to 32767. A positive scale does not change the sign of
      // the dot product, and the sign is all that is tested; a zero normal fails too.
      for (const uint16_t corner : corners)
        EXPECT_GT(glm::dot(faceNormal, glm::vec3(unpackSnorm4(geometry.normals[corner]))), 0.0f)
            << "triangle " << first / 3u << " winds against its normal";
    }
    EXPECT_EQ(withArea, shape.trianglesWithArea);
  }
}

// Two vertices and three indices. The streams are checked at the second vertex, since a wrong step
// through the input, which has three floats per position and normal and two per UV, would still
// read the first one correctly.
TEST(MeshProceduralTest, BuildGeometryConvertsInInputOrder)
{
  const float positions[] = {1.0f, 2.0f, 3.0f, -0.5f, 0.25f, 100.0f};
  const float uvs[] = {0.0f, 1.0f, 0.5f, 0.25f};
  const float normals[] = {0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f};
  const uint16_t indices[] = {1u, 0u, 1u};
  Geometry geometry;
  // Leftovers from an earlier build, longer than the new index list. The size check for 3 fails if
  // buildGeometry appends to them or leaves the tail in place.
  geometry.indices = {7u, 7u, 7u, 7u, 7u};
  ProceduralMeshes::buildGeometry(2u, 3u, positions, uvs, normals, indices, geometry);
  ASSERT_EQ(geometry.indices.size(), 3u);
  EXPECT_EQ(geometry.indices[0], 1u);
  // The input has three floats per position and normal; the builder supplies the fourth component,
  // 1 for positions and 0 for normals.
  EXPECT_EQ(geometry.positions[1], MeshEncoding::packHalf4(-0.5f, 0.25f, 100.0f, 1.0f));
  EXPECT_EQ(geometry.uv0[1], MeshEncoding::packHalf2(0.5f, 0.25f));
  EXPECT_EQ(geometry.normals[1], MeshEncoding::packSnorm4(1.0f, 0.0f, 0.0f, 0.0f));
}

// ---------------------------------------------------------------------------------------------
// Encodings
// ---------------------------------------------------------------------------------------------
TEST(MeshEncodingTest, HalfFloatBitPatterns)
{
  struct Case
  {
    float value;
    uint16_t bits;
  };
  // Worked example: 100 = 1.5625 * 2^6, so the exponent field is 6 + 15 = 21 and the mantissa
  // 0.5625 * 1024 = 576, which gives 0x5400 + 0x0240 = 0x5640. 65504 is the largest finite half,
  // and 1.0e6 beyond it becomes infinity. The smallest step is 2^-24, about 5.96e-8: 6.0e-8 rounds
  // to one step and 1.0e-8, less than half a step, to zero.
  const Case cases[] = {
      {1.0f, 0x3C00u},  {-2.0f, 0xC000u},   {0.5f, 0x3800u},  {0.0f, 0x0000u},       {-0.0f, 0x8000u},
      {100.0f, 0x5640u}, {200.0f, 0x5A40u}, {300.0f, 0x5CB0u}, {65504.0f, 0x7BFFu},  {1.0e6f, 0x7C00u},
      {-1.0e6f, 0xFC00u}, {1.0e-8f, 0x0000u}, {6.0e-8f, 0x0001u}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.value);
    // The value sits in components 0 and 2 with 0 and 1 next to it, so swapped components or bits
    // spilling into a neighbour change at least one of the four results.
    const uint64_t packed = MeshEncoding::packHalf4(c.value, 0.0f, c.value, 1.0f);
    EXPECT_EQ(MeshEncoding::component(packed, 0u), c.bits);
    EXPECT_EQ(MeshEncoding::component(packed, 1u), 0u);
    EXPECT_EQ(MeshEncoding::component(packed, 2u), c.bits);
    EXPECT_EQ(MeshEncoding::component(packed, 3u), MeshEncoding::kHalfOne);
    // For a pair, the first argument takes the low 16 bits and the second the high 16.
    const uint32_t uv = MeshEncoding::packHalf2(c.value, 1.0f);
    EXPECT_EQ(uv & 0xFFFFu, c.bits);
    EXPECT_EQ(uv >> 16u, MeshEncoding::kHalfOne);
  }
}

// Values are clamped to -1 to 1, multiplied by 32767 and rounded, with halves going away from
// zero: 0.5 gives 16383.5 and then 16384, -0.5 gives -16384, and 0.25 gives 8191.75 and then 8192.
// Because -2 is clamped first, the lowest result is -32767 and -32768 does not occur.
TEST(MeshEncodingTest, Snorm16Values)
{
  struct Case
  {
    glm::vec4 value;
    glm::ivec4 expected;
  };
  // NaN fails ordinary comparisons, so a clamp made of them can let it through, and converting NaN
  // to an integer is undefined in C++. The encoder has to turn it into 0 and leave the other three
  // components as they are.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {{0.0f, 2.0f, -0.5f, 1.0f}, {0, 32767, -16384, 32767}},
      {{1.0f, -1.0f, -2.0f, 0.5f}, {32767, -32767, -32767, 16384}},
      {{0.25f, -0.25f, 1.0e-6f, 0.0f}, {8192, -8192, 0, 0}},
      {{nan, 0.0f, 1.0f, 1.0f}, {0, 0, 32767, 32767}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.value.x << " " << c.value.y << " " << c.value.z << " " << c.value.w);
    EXPECT_EQ(unpackSnorm4(MeshEncoding::packSnorm4(c.value.x, c.value.y, c.value.z, c.value.w)), c.expected);
  }
}

// ---------------------------------------------------------------------------------------------
// Bounds and streaming weights of half-precision streams
// ---------------------------------------------------------------------------------------------
TEST(MeshBoundsTest, SpheresMerge)
{
  struct Case
  {
    const char* name;
    // Spheres hold the centre in xyz and the radius in w. A mesh sphere of all zeros means that
    // none has been set yet.
    glm::vec4 mesh;
    glm::vec4 added;
    glm::vec4 expected;
  };
  // The disjoint pair covers X from -1 to 5, so the merged sphere has the diameter 6, the radius 3
  // and its centre at 2. When one sphere contains the other, the larger comes back unchanged: a
  // centre distance of 1 plus the radius 1 is within 5.
  const Case cases[] = {
      {"no sphere yet takes the added one", {0, 0, 0, 0}, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {"added contains the mesh sphere", {1, 0, 0, 1}, {0, 0, 0, 5}, {0, 0, 0, 5}},
      {"added inside the mesh sphere", {0, 0, 0, 5}, {1, 0, 0, 1}, {0, 0, 0, 5}},
      {"disjoint unit spheres 4 apart", {0, 0, 0, 1}, {4, 0, 0, 1}, {2, 0, 0, 3}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const glm::vec4 merged = Mesh::mergeBoundingSpheres(c.mesh, c.added);
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(merged[i], c.expected[i], 1e-5f);
  }
}

TEST(MeshBoundsTest, BoxSphereAndTriangleExtentOfHalfPositions)
{
  // These coordinates are exact in half precision, which is why the box and the centre can be
  // compared with EXPECT_EQ.
  const std::vector<uint64_t> positions = {MeshEncoding::packHalf4(0.0f, 0.0f, 0.0f, 1.0f),
                                           MeshEncoding::packHalf4(2.0f, 0.0f, 0.0f, 1.0f),
                                           MeshEncoding::packHalf4(0.0f, 2.0f, -4.0f, 1.0f)};
  const MeshStreamData stream = positionStream(positions);
  const BoundingBox box = Mesh::computeBoundingBox(stream);
  EXPECT_EQ(box.min, glm::vec3(0.0f, 0.0f, -4.0f));
  EXPECT_EQ(box.max, glm::vec3(2.0f, 2.0f, 0.0f));
  // The centre is the middle of the box, (1, 1, -2). All three points lie sqrt(1 + 1 + 4) away
  // from it, hence the radius sqrt(6).
  const glm::vec4 sphere = Mesh::computeBoundingSphere(stream, box);
  EXPECT_EQ(glm::vec3(sphere), glm::vec3(1.0f, 1.0f, -2.0f));
  EXPECT_FLOAT_EQ(sphere.w, std::sqrt(6.0f));
  // Edges 2, sqrt(24), sqrt(20): half the longest.
  EXPECT_FLOAT_EQ(Mesh::computeTriangleExtent(stream, 0u, 1u, 2u), 0.5f * std::sqrt(24.0f));
  // Two equally long longest edges (isosceles right triangle's legs are shorter than the hypotenuse).
  const std::vector<uint64_t> isosceles = {MeshEncoding::packHalf4(0.0f, 0.0f, 0.0f, 1.0f),
                                           MeshEncoding::packHalf4(3.0f, 0.0f, 0.0f, 1.0f),
                                           MeshEncoding::packHalf4(1.5f, 4.0f, 0.0f, 1.0f)};
  // The base is 3 long and the two other edges sqrt(1.5 * 1.5 + 4 * 4), about 4.272, so the extent
  // is about 2.136.
  EXPECT_FLOAT_EQ(Mesh::computeTriangleExtent(positionStream(isosceles), 0u, 1u, 2u),
                  0.5f * std::sqrt(1.5f * 1.5f + 16.0f));

  // Without elements the box stays inverted, with min above max. Any point merged into it then
  // replaces both ends, but code that takes the size or centre of a box has to rule out this case
  // first.
  const BoundingBox empty = Mesh::computeBoundingBox({nullptr, 0u, 8u, 8u});
  EXPECT_EQ(empty.min, glm::vec3(std::numeric_limits<float>::max()));
  EXPECT_EQ(empty.max, glm::vec3(-std::numeric_limits<float>::max()));
}

TEST(MeshBoundsTest, StreamingWeights)
{
  // Two triangles: a small one and a large one; the large one's UVs decide.
  const std::vector<uint64_t> positions = {
      MeshEncoding::packHalf4(0.0f, 0.0f, 0.0f, 1.0f), MeshEncoding::packHalf4(1.0f, 0.0f, 0.0f, 1.0f),
      MeshEncoding::packHalf4(0.0f, 1.0f, 0.0f, 1.0f), MeshEncoding::packHalf4(0.0f, 0.0f, 0.0f, 1.0f),
      MeshEncoding::packHalf4(4.0f, 0.0f, 0.0f, 1.0f), MeshEncoding::packHalf4(0.0f, 4.0f, 0.0f, 1.0f)};
  // The small triangle spans 1 in both u and v. The large one spans 0.25 in u and about 0.005 in
  // v, which is raised to the lower limit of 0.01; unclamped, it would miss the expected value by
  // 0.005, more than the tolerance of 1e-3.
  const std::vector<uint32_t> uvs = {MeshEncoding::packHalf2(0.0f, 0.0f),  MeshEncoding::packHalf2(1.0f, 0.0f),
                                     MeshEncoding::packHalf2(0.0f, 1.0f),  MeshEncoding::packHalf2(0.5f, 0.5f),
                                     MeshEncoding::packHalf2(0.75f, 0.5f), MeshEncoding::packHalf2(0.5f, 0.505f)};
  const std::vector<uint64_t> flat(3u, MeshEncoding::packHalf4(1.0f, 1.0f, 1.0f, 1.0f));
  const std::vector<uint16_t> bothTriangles = {0u, 1u, 2u, 3u, 4u, 5u};
  const std::vector<uint16_t> largeThenEqual = {3u, 4u, 5u, 5u, 3u, 4u};
  // Index 99 lies past the six vertices. The 32-bit elements, announced by the sizes of 4 in the
  // stream, also cover the wider index format.
  const std::vector<uint32_t> withMissingVertex = {0u, 1u, 2u, 3u, 4u, 99u};
  // The large triangle has legs of 4 and a hypotenuse of sqrt(32); half of that is about 2.828.
  const float largeExtent = 0.5f * std::sqrt(32.0f);

  struct Case
  {
    const char* name;
    MeshStreamData positions;
    MeshStreamData uv0;
    MeshStreamData indices;
    glm::vec3 expected;
  };
  // The weights are the u extent, the v extent and the triangle extent of the deciding triangle.
  // Without texture coordinates all three fall back to 1, whereas triangles without extent keep 0
  // in z. Once the triangle with index 99 is passed over, the small one decides: 1 in u and v, and
  // half of sqrt(2) = 0.7071 in z.
  const Case cases[] = {
      {"no texture coordinates", positionStream(positions), {nullptr, 0u, 4u, 4u},
       {bothTriangles.data(), 6u, 2u, 2u}, {1.0f, 1.0f, 1.0f}},
      {"largest triangle, tiny v extent clamped", positionStream(positions), {uvs.data(), 6u, 4u, 4u},
       {bothTriangles.data(), 6u, 2u, 2u}, {0.25f, 0.01f, largeExtent}},
      {"equal extents: the first in index order", positionStream(positions), {uvs.data(), 6u, 4u, 4u},
       {largeThenEqual.data(), 6u, 2u, 2u}, {0.25f, 0.01f, largeExtent}},
      {"all triangles without extent", positionStream(flat), {uvs.data(), 3u, 4u, 4u},
       {bothTriangles.data(), 3u, 2u, 2u}, {1.0f, 1.0f, 0.0f}},
      {"a triangle naming a missing vertex is passed over", positionStream(positions), {uvs.data(), 6u, 4u, 4u},
       {withMissingVertex.data(), 6u, 4u, 4u}, {1.0f, 1.0f, 0.70710678f}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const glm::vec3 weights = Mesh::computeStreamingWeights(c.positions, c.uv0, c.indices);
    EXPECT_NEAR(weights.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(weights.y, c.expected.y, 1e-3f);
    EXPECT_NEAR(weights.z, c.expected.z, 1e-5f);
  }
}

// ---------------------------------------------------------------------------------------------
// OBJ reading
// ---------------------------------------------------------------------------------------------
struct ConvertedShape
{
  ObjImport::ShapeLayout layout;
  // Widened to 32 bits whatever the layout's index size is, so the tests can compare one type.
  std::vector<uint32_t> indices;
  std::vector<uint64_t> positions;
  // Normals and uv0 are left empty when the layout reports none; otherwise they have one element
  // per corner, like positions.
  std::vector<uint64_t> normals;
  std::vector<uint32_t> uv0;
};

// Import takes two steps: measureShape reports the counts and the index size, then convertShape
// writes into memory that the caller has sized from that layout. The layout must come from the
// same file and shape, or the buffers do not fit.
ConvertedShape convert(const ObjImport::ObjFile& p_File, uint32_t p_Shape, float p_Scale)
{
  ConvertedShape shape;
  shape.layout = p_File.measureShape(p_Shape);
  const uint32_t corners = shape.layout.cornerCount;
  // Held as bytes because the index size, 2 or 4, is known only at run time.
  std::vector<uint8_t> indexBytes(size_t(corners) * shape.layout.indexSize);
  shape.positions.resize(corners);
  shape.normals.resize(shape.layout.hasNormals() ? corners : 0u);
  shape.uv0.resize(shape.layout.hasUV0() ? corners : 0u);
  // The pointers are taken after the last resize, since a later one could move the vectors'
  // storage.
  ObjImport::ShapeStreams streams;
  streams.indices = indexBytes.data();
  streams.positions = shape.positions.data();
  // A null pointer marks a stream that the shape does not have; data() of an empty vector is not
  // guaranteed to be null.
  streams.normals = shape.normals.empty() ? nullptr : shape.normals.data();
  streams.uv0 = shape.uv0.empty() ? nullptr : shape.uv0.data();
  // An unusable shape is not converted, so its buffers keep their zeros. Tests have to check the
  // status before they trust the contents.
  if (shape.layout.status == ObjImport::ShapeStatus::kUsable)
    p_File.convertShape(p_Shape, p_Scale, shape.layout, streams);
  for (uint32_t i = 0u; i < corners; ++i)
  {
    if (shape.layout.indexSize == 2u)
      shape.indices.push_back(reinterpret_cast<const uint16_t*>(indexBytes.data())[i]);
    else
      shape.indices.push_back(reinterpret_cast<const uint32_t*>(indexBytes.data())[i]);
  }
  return shape;
}

// The index list 0, 1, 2 and so on that a conversion yields: every triangle corner gets a vertex
// of its own, and equal corners are not merged.
std::vector<uint32_t> sequence(uint32_t p_Count)
{
  std::vector<uint32_t> values(p_Count);
  for (uint32_t i = 0u; i < p_Count; ++i)
    values[i] = i;
  return values;
}

TEST(MeshObjImportTest, QuadIsTriangulatedScaledAndHasNoNormalsOrUVs)
{
  ObjImport::ObjFile file;
  std::string warnings, errors;
  ASSERT_TRUE(file.loadFile((kFixtures + "quad.obj").c_str(), warnings, errors)) << errors;
  ASSERT_EQ(file.shapeCount(), 1u);
  // The quad's four corners become two triangles, which makes six corners because the two on the
  // shared diagonal are written twice.
  const ConvertedShape shape = convert(file, 0u, 100.0f);
  ASSERT_EQ(shape.layout.status, ObjImport::ShapeStatus::kUsable);
  EXPECT_EQ(shape.layout.cornerCount, 6u);
  EXPECT_EQ(shape.layout.indexSize, 2u);
  EXPECT_FALSE(shape.layout.hasNormals());
  EXPECT_FALSE(shape.layout.hasUV0());
  EXPECT_EQ(shape.indices, sequence(6u));
  // (1, 2, 3) at scale 100.
  EXPECT_EQ(shape.positions[0], MeshEncoding::packHalf4(100.0f, 200.0f, 300.0f, 1.0f));
  // The raw bits of 100 as a half, so this check does not depend on packHalf4 being right, as the
  // one before it does.
  EXPECT_EQ(MeshEncoding::component(shape.positions[0], 0u), 0x5640u);
  EXPECT_EQ(MeshEncoding::component(shape.positions[0], 3u), MeshEncoding::kHalfOne);
}

TEST(MeshObjImportTest, TwoShapesStayTwoSubMeshesInFileOrder)
{
  ObjImport::ObjFile file;
  std::string warnings, errors;
  ASSERT_TRUE(file.loadFile((kFixtures + "two_shapes.obj").c_str(), warnings, errors));
  // The materials the file names do not exist: a warning, not a failure.
  EXPECT_NE(warnings.find("red"), std::string::npos);
  ASSERT_EQ(file.shapeCount(), 2u);
  const ConvertedShape first = convert(file, 0u, 1.0f);
  const ConvertedShape second = convert(file, 1u, 1.0f);
  EXPECT_EQ(first.layout.cornerCount, 3u);
  EXPECT_TRUE(first.layout.hasNormals());
  // Imported normals carry w = 1, unlike those of the procedural shapes, which carry 0.
  EXPECT_EQ(first.normals[2], MeshEncoding::packSnorm4(0.0f, 0.0f, 1.0f, 1.0f));
  EXPECT_EQ(second.layout.cornerCount, 6u);
  EXPECT_FALSE(second.layout.hasNormals());
  // Indices start at 0 again for the second shape instead of going on after the first one's three
  // corners.
  EXPECT_EQ(second.indices, sequence(6u));
  EXPECT_EQ(glm::vec3(unpackHalf4(second.positions[0])), glm::vec3(0.0f, 0.0f, -1.0f));
}

TEST(MeshObjImportTest, PartialNormalsAndUVsStayAlignedWithThePositions)
{
  ObjImport::ObjFile file;
  std::string warnings, errors;
  ASSERT_TRUE(file.loadFile((kFixtures + "partial_normals.obj").c_str(), warnings, errors));
  const ConvertedShape shape = convert(file, 0u, 1.0f);
  ASSERT_EQ(shape.layout.status, ObjImport::ShapeStatus::kUsable);
  ASSERT_EQ(shape.layout.cornerCount, 6u);
  // The layout counts the corners for which the file itself gives a normal or a UV. Three of six
  // is enough for the stream to exist, and the conversion has to fill the rest.
  EXPECT_EQ(shape.layout.cornersWithNormal, 3u);
  EXPECT_EQ(shape.layout.cornersWithUV0, 3u);
  // One element per corner in every stream.
  ASSERT_EQ(shape.normals.size(), 6u);
  ASSERT_EQ(shape.uv0.size(), 6u);
  // The file's normal (0, 2, -0.5) is clamped per component.
  for (uint32_t corner = 0u; corner < 3u; ++corner)
  {
    // Normalising (0, 2, -0.5) instead would store about -7947 in z, so -16384 proves that the
    // components are clamped one by one.
    EXPECT_EQ(unpackSnorm4(shape.normals[corner]), glm::ivec4(0, 32767, -16384, 32767));
    EXPECT_EQ(shape.uv0[corner], MeshEncoding::packHalf2(0.25f, 0.75f));
  }
  // The second triangle (0,0,0), (0,0,1), (1,0,0) winds around +Y: its corners take that normal.
  for (uint32_t corner = 3u; corner < 6u; ++corner)
  {
    EXPECT_EQ(unpackSnorm4(shape.normals[corner]), glm::ivec4(0, 32767, 0, 32767));
    // Corners without a texture coordinate get (0, 0). Leaving them out would shift the UVs of all
    // later corners.
    EXPECT_EQ(shape.uv0[corner], MeshEncoding::packHalf2(0.0f, 0.0f));
  }
  EXPECT_EQ(glm::vec3(unpackHalf4(shape.positions[4])), glm::vec3(0.0f, 0.0f, 1.0f));
}

TEST(MeshObjImportTest, MoreThan65536CornersGet32BitIndices)
{
  // 21846 triangles: 65538 corners, the last two numbers beyond 16 bits.
  std::string text = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
  // Each face adds three corners even though they all name the same three positions, so a short
  // text is enough to exceed 16 bits.
  for (uint32_t i = 0u; i < 21846u; ++i)
    text += "f 1 2 3\n";
  ObjImport::ObjFile file;
  std::string warnings, errors;
  ASSERT_TRUE(file.loadText(text.data(), text.size(), warnings, errors));
  const ConvertedShape shape = convert(file, 0u, 1.0f);
  ASSERT_EQ(shape.layout.cornerCount, 65538u);
  EXPECT_EQ(shape.layout.indexSize, 4u);
  EXPECT_EQ(shape.indices, sequence(65538u));

  // 65535 corners still fit 16 bits.
  std::string exact = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
  // 65536 is not a multiple of three, so 65535 and 65538 are the closest corner counts on either
  // side of it that triangles can give.
  for (uint32_t i = 0u; i < 21845u; ++i)
    exact += "f 1 2 3\n";
  ObjImport::ObjFile exactFile;
  ASSERT_TRUE(exactFile.loadText(exact.data(), exact.size(), warnings, errors));
  EXPECT_EQ(exactFile.measureShape(0u).cornerCount, 65535u);
  EXPECT_EQ(exactFile.measureShape(0u).indexSize, 2u);
}

TEST(MeshObjImportTest, BadIndicesAndShapesWithoutTrianglesAreRecognised)
{
  struct Case
  {
    const char* name;
    const char* text;
    ObjImport::ShapeStatus status;
  };
  // OBJ indices count from 1. The bad rows ask for position 9 of 3, normal 2 of 1 and texture
  // coordinate 3 of 1.
  const Case cases[] = {
      {"position past the end", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n", ObjImport::ShapeStatus::kBadIndex},
      {"normal past the end", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1//1 2//1 3//2\n",
       ObjImport::ShapeStatus::kBadIndex},
      {"texture coordinate past the end", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvt 0 0\nf 1/1 2/3 3/1\n",
       ObjImport::ShapeStatus::kBadIndex},
      {"lines only", "v 0 0 0\nv 1 0 0\nl 1 2\n", ObjImport::ShapeStatus::kEmpty},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    ObjImport::ObjFile file;
    std::string warnings, errors;
    // Loading succeeds even for the bad indices; it is measureShape that finds them. A caller
    // therefore has to look at the status before it converts a shape.
    ASSERT_TRUE(file.loadText(c.text, strlen(c.text), warnings, errors));
    ASSERT_GE(file.shapeCount(), 1u);
    const ObjImport::ShapeLayout layout = file.measureShape(0u);
    EXPECT_EQ(layout.status, c.status);
    if (c.status == ObjImport::ShapeStatus::kBadIndex)
    {
      EXPECT_NE(layout.problem.find("refers to"), std::string::npos) << layout.problem;
    }
  }
}

// The first weight line ends in a bare carriage return and the second is indented, so the filter
// has to know both forms. The number 3e20 is far beyond the range of an int.
TEST(MeshObjImportTest, SkinWeightLinesAreDroppedBeforeTheLoaderSeesThem)
{
  // The loader would convert the huge joint number to int without a range check.
  const std::string text = "v 0 0 0\nv 1 0 0\nv 0 1 0\nvw 0 3e20 0.5\r  vw 1 2 0.5\nf 1 2 3\n";
  ObjImport::ObjFile file;
  std::string warnings, errors;
  ASSERT_TRUE(file.loadText(text.data(), text.size(), warnings, errors)) << errors;
  ASSERT_EQ(file.shapeCount(), 1u);
  // The three corners show that the face after the dropped lines is still read.
  EXPECT_EQ(file.measureShape(0u).cornerCount, 3u);
}

// The renderer's default meshes: one shape each, every corner with a normal and a texture
// coordinate, about one unit in size at the scale the renderer imports them with.
TEST(MeshObjImportTest, DefaultMeshesAreCompleteAndUnitSized)
{
  struct Case
  {
    const char* file;
    glm::vec3 min;
    glm::vec3 max;
  };
  // The boxes apply after scaling by 100, so a cube corner at 1 stands at about 0.01 in the file.
  const Case cases[] = {
      {"assets/meshes/cube.obj_", glm::vec3(-1.0f), glm::vec3(1.0f)},
      {"assets/meshes/sphere.obj_", glm::vec3(-1.0f), glm::vec3(1.0f)},
      {"assets/meshes/monkey.obj_", glm::vec3(-1.2f, -0.9f, -0.75f), glm::vec3(1.2f, 0.9f, 0.9f)},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.file);
    ObjImport::ObjFile file;
    std::string warnings, errors;
    ASSERT_TRUE(file.loadFile(c.file, warnings, errors)) << errors;
    // Also rules out a reference to a material that cannot be found, which would leave a warning.
    EXPECT_TRUE(warnings.empty()) << warnings;
    ASSERT_EQ(file.shapeCount(), 1u);
    const ConvertedShape shape = convert(file, 0u, 100.0f);
    ASSERT_EQ(shape.layout.status, ObjImport::ShapeStatus::kUsable);
    // With all corners covered, neither the face normal nor the (0, 0) texture coordinate has to
    // stand in.
    EXPECT_EQ(shape.layout.cornersWithNormal, shape.layout.cornerCount);
    EXPECT_EQ(shape.layout.cornersWithUV0, shape.layout.cornerCount);
    const BoundingBox box = Mesh::computeBoundingBox(positionStream(shape.positions));
    for (int axis = 0; axis < 3; ++axis)
    {
      EXPECT_NEAR(box.min[axis], c.min[axis], 0.01f) << "axis " << axis;
      EXPECT_NEAR(box.max[axis], c.max[axis], 0.01f) << "axis " << axis;
    }
  }
}

TEST(MeshObjImportTest, LoaderTextIsJoinedIntoOneLine)
{
  // Line breaks are removed without a space in their place, and the one at the end goes too.
  EXPECT_EQ(ObjImport::joinLines("first line\nsecond line\n"), "first linesecond line");
  EXPECT_EQ(ObjImport::joinLines(""), "");
}

// The import refuses before it makes a Mesh, so these paths need no GPU.
class MeshObjImportRefusalTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The name table has to be ready before the test body builds its Name objects. Clearing the
    // log last keeps messages from this set-up out of the counts.
    NameTable::init();
    Mesh::initializeResourceType(4u, Resources::ResourceType::kMesh);
    m_Log.clear();
  }

  LogCapture m_Log;
};

TEST_F(MeshObjImportRefusalTest, UnusableFilesGiveTheInvalidRefAndNoMesh)
{
  struct Case
  {
    const char* file;
    const char* message;
  };
  // The expected texts break off before the path, so they are matched against part of a line. The
  // first file fails in the loader, the second is turned down by the import.
  const Case cases[] = {
      {"does_not_exist.obj", "Error/warning occured while loading obj file: 'Cannot open file ["},
      {"malformed.obj", "Refusing obj file '"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.file);
    // Each case expects exactly one matching warning, so lines from the case before must not
    // remain.
    m_Log.clear();
    const std::string path = kFixtures + c.file;
    const Resources::Ref ref = Mesh::createFromObjFile(Name("refused_mesh"), Name("material"), path.c_str(), 100.0f);
    EXPECT_FALSE(ref.isValid());
    // A refusal must not leave a half-made mesh among the active ones, where later code would find
    // it.
    EXPECT_TRUE(Mesh::ms_ActiveRefs.empty());
    EXPECT_EQ(m_Log.count(c.message, Tessel::Renderer::Logging::kWarning), 1u);
    // The loader's text arrives as one line.
    for (const LogCapture::Line& line : m_Log.lines())
      EXPECT_EQ(line.text.find('\n'), std::string::npos) << line.text;
  }
}
} // namespace
