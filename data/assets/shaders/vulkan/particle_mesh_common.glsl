#ifndef PARTICLE_MESH_COMMON_GLSL
#define PARTICLE_MESH_COMMON_GLSL

// A point of a mesh emission entry for the programs that bind one (emission from a mesh and
// move-to-mesh), read from the entry's streams under the names both programs give them: indices
// (one word each), positions and normals (three floats per vertex), UV0 (two floats), blend
// indices (four bytes in one word) and blend weights (four floats), and the albedo image. A
// stream shorter than the vertex count is left out (flat normal, no UV, no skinning).

struct MeshPoint
{
  vec3 position;
  vec3 normal;
  vec2 uv;
  // The area of the point's triangle, 0 for a mesh without indices.
  float area;
};

uint meshVertexCount()
{
  return uint(meshPositions.values.length()) / 3u;
}

vec3 meshVec3(uint p_Vertex, bool p_Normal)
{
  if (p_Normal)
    return vec3(meshNormals.values[p_Vertex * 3u], meshNormals.values[p_Vertex * 3u + 1u], meshNormals.values[p_Vertex * 3u + 2u]);
  return vec3(meshPositions.values[p_Vertex * 3u], meshPositions.values[p_Vertex * 3u + 1u],
              meshPositions.values[p_Vertex * 3u + 2u]);
}

// The vertex's position (p_W 1) or normal (p_W 0) through its bones: three rows of four floats
// per bone, 768 rows per skinning slot.
vec3 skinVertex(uint p_Vertex, vec3 p_Value, float p_W, uint p_SkinningIndex)
{
  const uint vertexCount = meshVertexCount();
  if (uint(meshBlendIndices.words.length()) < vertexCount || uint(meshBlendWeights.values.length()) < vertexCount * 4u)
    return p_Value;
  const uint packed = meshBlendIndices.words[p_Vertex];
  const uint firstRow = p_SkinningIndex * 768u;
  const vec4 value = vec4(p_Value, p_W);
  vec3 result = vec3(0.0);
  float total = 0.0;
  for (uint i = 0u; i < 4u; ++i)
  {
    const uint row = firstRow + ((packed >> (i * 8u)) & 0xFFu) * 3u;
    const float weight = meshBlendWeights.values[p_Vertex * 4u + i];
    if (weight <= 0.0 || row + 2u >= uint(skinning.boneRows.length()))
      continue;
    result += weight * vec3(dot(skinning.boneRows[row], value), dot(skinning.boneRows[row + 1u], value),
                            dot(skinning.boneRows[row + 2u], value));
    total += weight;
  }
  return total > 0.0 ? result : p_Value;
}

// The skinning index of a target without skinning slots of its own: its vertices stay as they are.
const uint PARTICLE_NO_SKINNING_INDEX = 0xFFFFFFFFu;

MeshPoint meshVertex(uint p_Vertex, bool p_Skinned, uint p_SkinningIndex)
{
  const uint vertexCount = meshVertexCount();
  MeshPoint point;
  point.position = meshVec3(p_Vertex, false);
  point.normal = uint(meshNormals.values.length()) >= vertexCount * 3u ? meshVec3(p_Vertex, true) : vec3(0.0, 1.0, 0.0);
  point.uv = uint(meshUvs.values.length()) >= vertexCount * 2u
                 ? vec2(meshUvs.values[p_Vertex * 2u], meshUvs.values[p_Vertex * 2u + 1u])
                 : vec2(0.5);
  point.area = 0.0;
  if (p_Skinned && p_SkinningIndex != PARTICLE_NO_SKINNING_INDEX)
  {
    point.position = skinVertex(p_Vertex, point.position, 1.0, p_SkinningIndex);
    point.normal = skinVertex(p_Vertex, point.normal, 0.0, p_SkinningIndex);
  }
  return point;
}

// A point of one of the first p_TriangleCount triangles, chosen by p_Seed: a corner, or with
// p_Spread any point of the triangle, evenly; a vertex for a mesh without indices.
MeshPoint sampleMesh(uint p_TriangleCount, uint p_Seed, bool p_Spread, bool p_Skinned, uint p_SkinningIndex)
{
  const uint vertexCount = meshVertexCount();
  const uint triangleCount = min(p_TriangleCount, uint(meshIndices.words.length()) / 3u);
  if (triangleCount == 0u)
    return meshVertex(min(uint(particleRandom(p_Seed) * float(vertexCount)), vertexCount - 1u), p_Skinned, p_SkinningIndex);
  const uint triangle = min(uint(particleRandom(p_Seed) * float(triangleCount)), triangleCount - 1u);
  const uvec3 corners = min(uvec3(meshIndices.words[triangle * 3u], meshIndices.words[triangle * 3u + 1u],
                                  meshIndices.words[triangle * 3u + 2u]),
                            uvec3(vertexCount - 1u));
  vec2 t = p_Spread ? vec2(particleRandom(p_Seed + 1u), particleRandom(p_Seed + 2u)) : vec2(0.0);
  if (t.x + t.y > 1.0)
    t = 1.0 - t;
  const vec3 weights = vec3(1.0 - t.x - t.y, t.x, t.y);
  const MeshPoint a = meshVertex(corners.x, p_Skinned, p_SkinningIndex);
  const MeshPoint b = meshVertex(corners.y, p_Skinned, p_SkinningIndex);
  const MeshPoint c = meshVertex(corners.z, p_Skinned, p_SkinningIndex);
  MeshPoint point;
  point.position = a.position * weights.x + b.position * weights.y + c.position * weights.z;
  const vec3 normal = a.normal * weights.x + b.normal * weights.y + c.normal * weights.z;
  point.normal = dot(normal, normal) > 0.0 ? normalize(normal) : vec3(0.0, 1.0, 0.0);
  point.uv = a.uv * weights.x + b.uv * weights.y + c.uv * weights.z;
  point.area = 0.5 * length(cross(b.position - a.position, c.position - a.position));
  return point;
}

#endif
