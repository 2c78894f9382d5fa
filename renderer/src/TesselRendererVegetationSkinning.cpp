/*
 * Turns simulated strands into bone data and readies the draw commands that show them.
 * writeStrandSkinning puts each visible strand at its mesh's offset plus the slot handed out by
 * the simulation, with computeBone filling the values. collectDrawCommands uses the same offsets,
 * together with the strand counts, to tell each command where its instances start and how many
 * there are. Counts and offsets therefore have to be final before either runs.
 */
#include "TesselRendererVegetationSkinning.h"

#include "TesselRendererLogging.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesDrawCommand.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererUniformManager.h"
#include "TesselRendererVegetationSystem.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Tessel::Renderer::VegetationSystem
{
namespace
{
// The second per-instance block (vertex stage) of a vegetation draw command.
struct VegetationInstanceVertexBlock
{
  glm::mat4 worldMatrix;
  glm::mat4 previousWorldMatrix;
  uint32_t meshHeight;
  uint32_t firstInstance;
  uint32_t drawCommandId;
  uint32_t materialId;
};
// Two matrices of 64 bytes and four words. The block is copied byte for byte, so a change of
// layout has to be matched by the shader.
static_assert(sizeof(VegetationInstanceVertexBlock) == 144u, "The vertex block is 144 bytes");

// The first per-instance block (fragment stage).
struct VegetationInstanceFragmentBlock
{
  uint32_t meshHeight;
  uint32_t firstInstance;
  uint32_t drawCommandId;
  uint32_t materialId;
  glm::vec4 parameters0;
  glm::vec4 parameters1;
  uint32_t allBits[4];
  uint32_t zeros[4];
};
static_assert(sizeof(VegetationInstanceFragmentBlock) == 80u, "The fragment block is 80 bytes");

// The shortest-arc rotation taking +Y to p_Direction (a unit vector).
glm::mat3 bendRotation(const glm::vec3& p_Direction)
{
  const glm::vec3 up(0.0f, 1.0f, 0.0f);
  // The cosine of the angle between the two, which holds only for a unit vector.
  const float c = glm::dot(up, p_Direction);
  if (c >= 0.9999999f)
    return glm::mat3(1.0f);
  // Pointing straight down, the cross product and s below both approach zero. Any half turn about
  // a horizontal axis does instead; the first quaternion value is the cosine of 90 degrees in
  // float.
  if (c < -0.9999999f)
  {
    glm::vec3 axis = glm::cross(glm::vec3(0.0f, 0.0f, 1.0f), up);
    if (glm::dot(axis, axis) < 1.1920929e-7f)
      axis = glm::cross(glm::vec3(1.0f, 0.0f, 0.0f), up);
    axis = glm::normalize(axis);
    return glm::mat3_cast(glm::quat(-4.371139e-8f, axis.x, axis.y, axis.z));
  }
  // s is twice the cosine of half the angle, which gives the quaternion without trigonometry. For
  // +X, c is 0 and s about 1.414, so w is 0.707 and z is -0.707: a quarter turn.
  const float s = std::sqrt(2.0f * (1.0f + c));
  const glm::vec3 axis = glm::cross(up, p_Direction) / s;
  return glm::mat3_cast(glm::quat(s * 0.5f, axis.x, axis.y, axis.z));
}

glm::vec3 restDirectionOf(const StrandInstance& p_Instance)
{
  const glm::vec3 n = glm::clamp(glm::vec3(float(p_Instance.restDirection[0]), float(p_Instance.restDirection[1]),
                                           float(p_Instance.restDirection[2])) /
                                     127.0f,
                                 glm::vec3(-1.0f), glm::vec3(1.0f));
  // bendRotation needs a unit vector, and the stored bytes are only roughly one. A zero direction
  // counts as upright.
  const float length = glm::length(n);
  return length > 0.0f ? n / length : glm::vec3(0.0f, 1.0f, 0.0f);
}

// false when the uniform memory is exhausted; the slot keeps its old offset then.
bool writeVegetationBlock(Foundation::Vector<uint32_t>& p_Offsets, uint8_t p_Index, const void* p_Block, uint32_t p_Size)
{
  // The request is one kUniformAlignment whatever p_Size is, so a block must not outgrow it.
  const uint32_t offset = UniformManager::allocatePerInstanceMemory(UniformManager::kUniformAlignment);
  if (offset == UniformManager::kInvalidOffset)
    return false;
  TESSELR_ASSERT(p_Index < p_Offsets.size() && "Dynamic offset slot out of range");
  if (p_Index < p_Offsets.size())
    p_Offsets[p_Index] = offset;
  // Without mapped memory the offset is still set and the call still succeeds.
  if (UniformManager::ms_GpuPerInstanceMemory != nullptr)
    std::memcpy(UniformManager::ms_GpuPerInstanceMemory + offset, p_Block, p_Size);
  return true;
}

// The first strand of the half of the skinning buffer the current frame writes and draws.
uint32_t frameHalfFirstStrand()
{
  // Counted in strands, not bytes: with a maximum of 1000, even frame indices start at 0 and odd
  // ones at 1000.
  return (System::ms_FrameBufferIndex & 1u) * simulationSettings.maxStrandCount;
}

uint8_t vegetationOffsetIndex(const Foundation::Vector<uint8_t>& p_Slots, uint32_t p_Slot)
{
  // A slot past the end of the list counts as one the command does not have.
  return p_Slot < p_Slots.size() ? p_Slots[p_Slot] : Resources::kNoDynamicOffsetSlot;
}
} // namespace

void computeBone(const StrandInstance& p_Instance, const StrandNode* p_Nodes, uint32_t p_Node, float (&p_Bone)[16])
{
  // 255 steps make the full turn, so 0 and 255 are the same heading.
  const float yaw = float(p_Instance.yaw) * 6.2831855f / 255.0f;
  const float cosYaw = std::cos(yaw);
  const float sinYaw = std::sin(yaw);
  const glm::mat3 yawRotation(glm::vec3(cosYaw, 0.0f, -sinYaw), glm::vec3(0.0f, 1.0f, 0.0f), glm::vec3(sinYaw, 0.0f, cosYaw));

  // Node 0 leans along the rest direction and node 1 along the segment to node 2. Node 2 has no
  // segment after it and stays unbent, as does node 1 when the two coincide.
  glm::mat3 bend(1.0f);
  if (p_Node == 0u)
    bend = bendRotation(restDirectionOf(p_Instance));
  else if (p_Node == 1u)
  {
    const glm::vec3 segment = p_Nodes[2].position - p_Nodes[1].position;
    const float length = glm::length(segment);
    if (length > 0.0f)
      bend = bendRotation(segment / length);
  }

  const bool rigid = (p_Instance.flags & StrandFlags::kRigid) != 0u;
  // The byte spans scales from 0 to 10, so 26 is about 1.02. The y scale is left at 1 for bending
  // strands, whose height follows from the distance between their nodes.
  const float sx = float(p_Instance.scaleX) * 10.0f / 255.0f;
  const float sy = rigid ? float(p_Instance.scaleY) * 10.0f / 255.0f : 1.0f;
  const float sz = float(p_Instance.scaleZ) * 10.0f / 255.0f;
  const glm::mat3 scale(glm::vec3(sx, 0.0f, 0.0f), glm::vec3(0.0f, sy, 0.0f), glm::vec3(0.0f, 0.0f, sz));
  // Applied from right to left: the mesh is scaled along its own axes, turned about its upright
  // axis, and only then bent.
  const glm::mat3 m = bend * yawRotation * scale;
  const glm::vec3 translation = p_Nodes[p_Node].position;
  // glm stores columns, while the bone holds rows, each ending in its part of the translation.
  for (int32_t row = 0; row < 3; ++row)
  {
    p_Bone[row * 4 + 0] = m[0][row];
    p_Bone[row * 4 + 1] = m[1][row];
    p_Bone[row * 4 + 2] = m[2][row];
    p_Bone[row * 4 + 3] = translation[row];
  }
  // The last row of such a matrix would be constant, so it carries the tint instead.
  p_Bone[12] = float(p_Instance.tint[0]) / 255.0f;
  p_Bone[13] = float(p_Instance.tint[1]) / 255.0f;
  p_Bone[14] = float(p_Instance.tint[2]) / 255.0f;
  p_Bone[15] = 1.0f;
}

void writeStrandSkinning(const SkinningBatch& p_Batch, const glm::uvec2& p_Range)
{
  if (p_Batch.destination == nullptr || p_Batch.nodes == nullptr || p_Batch.instances == nullptr)
    return;
  // The number of strands in one frame's half. The destination has to point at the start of that
  // half, since no half offset is added here.
  const uint32_t capacity = simulationSettings.skinningBytesPerFrame / (kSkinningBonesPerStrand * kSkinningBoneBytes);
  for (uint32_t i = p_Range.x; i < p_Range.y; ++i)
  {
    const StrandInstance& instance = p_Batch.instances[i];
    if ((instance.flags & StrandFlags::kHidden) != 0u || instance.meshSlot == kNoMeshSlot ||
        instance.meshIndex >= meshStrandOffsets.size())
      continue;
    // Added in 64 bits so that the sum cannot wrap past the capacity test. An offset of 300 and
    // slot 5 give strand 305.
    const uint64_t entry = uint64_t(meshStrandOffsets[instance.meshIndex]) + instance.meshSlot;
    if (entry >= capacity)
      continue;
    const bool simple = instance.meshIndex < meshes.size() && (meshes[instance.meshIndex].flags & kMeshFlagSimpleSkinning) != 0u;
    const bool rigid = (instance.flags & StrandFlags::kRigid) != 0u;
    const StrandNode* nodes = p_Batch.nodes + size_t(i) * kNodesPerStrand;
    uint8_t* strand = p_Batch.destination + entry * kSkinningBonesPerStrand * kSkinningBoneBytes;
    for (uint32_t bone = 0u; bone < kSkinningBonesPerStrand; ++bone)
    {
      // Simple skinning uses only the two ends: bone 0 takes the root and the other bones the tip.
      const uint32_t node = simple ? (bone == 0u ? 0u : 2u) : bone;
      // A rigid strand gets only its root bone; the rest of its place in the buffer keeps what was
      // there.
      if (rigid && node != 0u)
        continue;
      float values[16];
      computeBone(instance, nodes, node, values);
      std::memcpy(strand + bone * kSkinningBoneBytes, values, sizeof(values));
    }
  }
}

void collectDrawCommands(const Foundation::Vector<uint16_t>& p_PassSlots, Foundation::Vector<Resources::Ref>& p_DrawCommands)
{
  using Resources::DrawCommand;
  uint32_t skipped = 0u;
  for (const uint16_t slot : p_PassSlots)
  {
    for (size_t mesh = 0u; mesh < meshDrawCommands.size(); ++mesh)
    {
      if (slot >= meshDrawCommands[mesh].size() || mesh >= meshStrandCounts.size())
        continue;
      // Read without an atomic access, so the simulation must have finished counting.
      const uint32_t count = uint32_t(meshStrandCounts[mesh]);
      if (count == 0u)
        continue;
      const uint32_t height = mesh < meshHeights.size() ? uint32_t(meshHeights[mesh]) : 0u;
      // The strands of this frame's half of the skinning buffer, which the update wrote.
      const uint32_t first = frameHalfFirstStrand() + (mesh < meshStrandOffsets.size() ? meshStrandOffsets[mesh] : 0u);
      for (const Resources::Ref drawCommandRef : meshDrawCommands[mesh][slot])
      {
        if (!DrawCommand::checkRef(drawCommandRef))
          continue;
        const Foundation::Vector<uint8_t>& slots = SOA_RES(DrawCommand, dynamicOffsetIndices, drawCommandRef);
        Foundation::Vector<uint32_t>& offsets = SOA_RES(DrawCommand, dynamicOffsets, drawCommandRef);
        const uint32_t drawCommandId = drawCommandRef.d.id;
        const uint32_t materialId = SOA_RES(DrawCommand, materialRef, drawCommandRef).d.id;

        // A command without a slot for a block counts as written. When the vertex block fails, the
        // fragment block is not tried.
        bool written = true;
        const uint8_t vertexIndex = vegetationOffsetIndex(slots, Resources::DrawUniformSlot::kPerInstanceVertex);
        if (vertexIndex != Resources::kNoDynamicOffsetSlot)
        {
          // The matrices are identity because the bones already hold world positions.
          const VegetationInstanceVertexBlock block{glm::mat4(1.0f), glm::mat4(1.0f), height, first, drawCommandId, materialId};
          written = writeVegetationBlock(offsets, vertexIndex, &block, sizeof(block));
        }
        const uint8_t fragmentIndex = vegetationOffsetIndex(slots, Resources::DrawUniformSlot::kPerInstanceFragment);
        if (written && fragmentIndex != Resources::kNoDynamicOffsetSlot)
        {
          const VegetationInstanceFragmentBlock block{height, first, drawCommandId, materialId,
                                                      glm::vec4(1.0f), glm::vec4(1.0f),
                                                      {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu},
                                                      {0u, 0u, 0u, 0u}};
          written = writeVegetationBlock(offsets, fragmentIndex, &block, sizeof(block));
        }
        // Offsets left at another draw's block would draw the strands with that draw's data.
        if (!written)
        {
          ++skipped;
          continue;
        }
        SOA_RES(DrawCommand, descInstanceCount, drawCommandRef) = count;
        p_DrawCommands.push_back(drawCommandRef);
      }
    }
  }
  // One warning with the total, instead of one for each command.
  if (skipped != 0u)
    Logging::logMessage(Logging::kWarning, "Per-instance uniform memory exhausted: %u vegetation draw command(s) skipped this frame!",
                        skipped);
}
} // namespace Tessel::Renderer::VegetationSystem
