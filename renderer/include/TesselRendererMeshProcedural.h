#pragma once
// Simple shapes built at run time (sphere, hemisphere, capsule, cube, cone, cylinder, plane and
// a hollow tapered tube), each one Mesh of one sub-mesh in the compact vertex encoding. Every
// triangle with area winds counter-clockwise around its outward normal.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererResources.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace Tessel::Renderer::ProceduralMeshes
{
// One mesh's converted vertices and indices between conversion and buffer creation.
struct Geometry
{
  Foundation::Vector<uint16_t> indices;
  // x, y, z, 1.0 as binary16.
  Foundation::Vector<uint64_t> positions;
  // u, v as binary16.
  Foundation::Vector<uint32_t> uv0;
  // x, y, z, 0 as signed-normalised 16-bit values, as the mesh vertex layout reads normals.
  Foundation::Vector<uint64_t> normals;
};

// Converts p_VertexCount float triples (positions, normals) and pairs (texture coordinates) and
// copies p_IndexCount indices into p_Geometry, replacing what it held.
void buildGeometry(uint32_t p_VertexCount, uint32_t p_IndexCount, const float* p_Positions, const float* p_UV0,
                   const float* p_Normals, const uint16_t* p_Indices, Geometry& p_Geometry);
// A Mesh named p_Name of one sub-mesh (memory category Dynamic, material name 0) whose buffers
// are made from p_Geometry at once; the invalid handle when the pool is exhausted.
Resources::Ref createMeshFromGeometry(Foundation::Name p_Name, const Geometry& p_Geometry);

// The shapes' geometry alone, without a Mesh; every shape is placed around p_Centre.
void buildSphere(const glm::vec3& p_Centre, float p_Radius, Geometry& p_Geometry);
void buildHemisphere(const glm::vec3& p_Centre, float p_Radius, Geometry& p_Geometry);
void buildCapsule(const glm::vec3& p_Centre, float p_HalfLength, float p_Radius, Geometry& p_Geometry);
// The half size along X is p_HalfExtents.z, along Y .x and along Z .y.
void buildCube(const glm::vec3& p_Centre, const glm::vec3& p_HalfExtents, Geometry& p_Geometry);
// Apex at the centre, opening towards -Y, cut at p_NearDistance and p_FarDistance below it.
void buildCone(const glm::vec3& p_Centre, float p_HalfAngle, float p_FarDistance, float p_NearDistance,
               Geometry& p_Geometry);
void buildCylinder(const glm::vec3& p_Centre, float p_HalfHeight, float p_Radius, Geometry& p_Geometry);
// Facing +Y; the half size along X is p_HalfSize.y and along Z .x.
void buildPlane(const glm::vec3& p_Centre, const glm::vec2& p_HalfSize, Geometry& p_Geometry);
void buildTube(const glm::vec3& p_Centre, float p_BottomRadius, float p_BottomWidth, float p_TopRadius,
               float p_TopWidth, float p_Height, Geometry& p_Geometry);

// The generators: the shape's geometry made into a Mesh under p_Name (its text already in the
// name table). The invalid handle when no Mesh could be made.
Resources::Ref createSphere(Foundation::Name p_Name, const glm::vec3& p_Centre, float p_Radius);
Resources::Ref createHemisphere(Foundation::Name p_Name, const glm::vec3& p_Centre, float p_Radius);
Resources::Ref createCapsule(Foundation::Name p_Name, const glm::vec3& p_Centre, float p_HalfLength, float p_Radius);
Resources::Ref createCube(Foundation::Name p_Name, const glm::vec3& p_Centre, const glm::vec3& p_HalfExtents);
Resources::Ref createCone(Foundation::Name p_Name, const glm::vec3& p_Centre, float p_HalfAngle, float p_FarDistance,
                          float p_NearDistance);
Resources::Ref createCylinder(Foundation::Name p_Name, const glm::vec3& p_Centre, float p_HalfHeight, float p_Radius);
Resources::Ref createPlane(Foundation::Name p_Name, const glm::vec3& p_Centre, const glm::vec2& p_HalfSize);
Resources::Ref createTube(Foundation::Name p_Name, const glm::vec3& p_Centre, float p_BottomRadius,
                          float p_BottomWidth, float p_TopRadius, float p_TopWidth, float p_Height);
} // namespace Tessel::Renderer::ProceduralMeshes
