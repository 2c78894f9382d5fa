/*
 * Draws the state of the vegetation system as coloured lines: grid cells and voxels, simulated
 * strands, cuts, forces and past events. Each drawing method reads the system's shared data
 * without changing it and breaks it down into boxes, spheres or single segments, which end up as
 * lines added to the given pass. Colours go through one packing helper, except for the voxel
 * boxes, which pack their green in place.
 */
#include "TesselRendererVegetationDebugDrawing.h"

#include "TesselRendererDebugLineMemory.h"
#include "TesselRendererVegetationEvents.h"
#include "TesselRendererVegetationSimulation.h"
#include "TesselRendererVegetationSystem.h"

#include <cmath>

namespace Tessel::Renderer::VegetationSystem
{
namespace
{
constexpr float kPi = 3.14159265358979f;
constexpr float kEventSphereRadius = 50.0f;

// Strand nodes 0, 1 and 2: ever lighter greens.
const glm::vec3& strandNodeColor(uint32_t p_Node)
{
  static const glm::vec3 s_Colors[kNodesPerStrand] = {glm::vec3(0.0f, 0.5f, 0.0f), glm::vec3(0.0f, 0.75f, 0.0f),
                                                      glm::vec3(0.0f, 1.0f, 0.0f)};
  return s_Colors[p_Node];
}

// The green strength moves to the red channel, so a cut end of node 0 becomes (0.5, 0, 0) and the
// node can still be told by its brightness.
uint32_t strandEndColor(uint32_t p_Node, uint8_t p_NodeFlags)
{
  const glm::vec3& color = strandNodeColor(p_Node);
  // A cut end: a red of the same strength.
  if ((p_NodeFlags & 1u) != 0u)
    return packDebugColor(glm::vec3(color.g, 0.0f, color.b));
  return packDebugColor(color);
}
} // namespace

// Packs as alpha, red, green, blue from the top byte down, with alpha always full. Channels are
// squared first, so 0.5 gives 63. They should lie within 0 to 1, as larger values wrap instead of
// saturating: 1.1 gives 308, which is masked to 52.
uint32_t packDebugColor(const glm::vec3& p_Color)
{
  const auto channel = [](float p_Value) { return uint32_t(int32_t(p_Value * p_Value * 255.0f)) & 0xFFu; };
  return 0xFF000000u | (channel(p_Color.r) << 16) | (channel(p_Color.g) << 8) | channel(p_Color.b);
}

void drawDebugBox(Resources::Ref p_Pass, const glm::vec3& p_Center, float p_HalfSize, uint32_t p_Color)
{
  const float h = p_HalfSize;
  // Corners 0 to 3 go round the face at -z, 4 to 7 round the face at +z in the same order, so i
  // and i + 4 share an edge. The line table below relies on this numbering.
  const glm::vec3 c[8] = {p_Center + glm::vec3(-h, -h, -h), p_Center + glm::vec3(h, -h, -h), p_Center + glm::vec3(h, h, -h),
                          p_Center + glm::vec3(-h, h, -h),  p_Center + glm::vec3(-h, -h, h), p_Center + glm::vec3(h, -h, h),
                          p_Center + glm::vec3(h, h, h),    p_Center + glm::vec3(-h, h, h)};
  // The first twelve pairs are the edges of the box. The other eight are the diagonals of the four
  // faces across x and z; the top and bottom faces get none.
  static constexpr uint8_t kLines[20][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 5}, {2, 6}, {3, 7}, {4, 5}, {5, 6},
                                            {6, 7}, {7, 4}, {0, 2}, {3, 1}, {0, 7}, {3, 4}, {1, 6}, {2, 5}, {4, 6}, {5, 7}};
  for (const auto& line : kLines)
    RenderPasses::DebugLine::addLine(p_Pass, c[line[0]], p_Color, c[line[1]], p_Color);
}

void drawDebugSphere(Resources::Ref p_Pass, const glm::vec3& p_Center, float p_Radius, uint32_t p_Color)
{
  const glm::vec3& c = p_Center;
  const float r = p_Radius;
  // Steps are 22.5 degrees and start at -90, so the 16 segments from step 0 to step 16 close a
  // full circle.
  const auto angle = [](uint32_t p_Step) { return float(p_Step) * kPi / 8.0f - kPi / 2.0f; };
  // One circle in the xy plane and one in the xz plane, the latter being the sphere's equator.
  for (uint32_t j = 0u; j < 16u; ++j)
  {
    const float s0 = std::sin(angle(j)), t0 = std::cos(angle(j));
    const float s1 = std::sin(angle(j + 1u)), t1 = std::cos(angle(j + 1u));
    RenderPasses::DebugLine::addLine(p_Pass, glm::vec3(c.x + r * s0, c.y + r * t0, c.z), p_Color,
                                     glm::vec3(c.x + r * s1, c.y + r * t1, c.z), p_Color);
    RenderPasses::DebugLine::addLine(p_Pass, glm::vec3(c.x + r * s0, c.y, c.z + r * t0), p_Color,
                                     glm::vec3(c.x + r * s1, c.y, c.z + r * t1), p_Color);
  }
  // Circles through both poles, each turned a further 22.5 degrees about the y axis. Together with
  // the 32 lines above, a sphere costs 288 lines, which counts when many are drawn.
  for (uint32_t u = 0u; u < 16u; ++u)
  {
    const float cu = std::cos(float(u) * kPi / 8.0f), su = std::sin(float(u) * kPi / 8.0f);
    for (uint32_t j = 0u; j < 16u; ++j)
    {
      const float s0 = std::sin(angle(j)), t0 = std::cos(angle(j));
      const float s1 = std::sin(angle(j + 1u)), t1 = std::cos(angle(j + 1u));
      RenderPasses::DebugLine::addLine(p_Pass, glm::vec3(c.x + r * s0 * cu, c.y + r * t0, c.z - r * s0 * su), p_Color,
                                       glm::vec3(c.x + r * s1 * cu, c.y + r * t1, c.z - r * s1 * su), p_Color);
    }
  }
}

// Outlines every slot of the grid around the camera, then the voxels of the camera's own cell
// alone.
void drawGridCells(Resources::Ref p_Pass, Resources::Ref p_NoDepthPass, const glm::ivec3& p_CameraCell)
{
  const glm::ivec3 size(gridSize);
  const glm::vec3 cameraCellPosition = glm::vec3(p_CameraCell) * kCellSize;
  for (uint32_t k = 0u; k < gridSlotCount; ++k)
  {
    const int32_t slot = int32_t(k);
    // Unpacks the slot number with x running fastest, then y, then z, and centres it on the camera
    // cell. A size of 5 gives offsets -2 to 2, an even size of 4 gives -1 to 2.
    const glm::ivec3 offset(slot % size.x - (size.x - 1) / 2, (slot / size.x) % size.y - (size.y - 1) / 2,
                            slot / (size.x * size.y) - (size.z - 1) / 2);
    const glm::vec3 center = glm::vec3(p_CameraCell + offset) * kCellSize;
    // Comparing floats exactly works here because both sides are the same integers times the same
    // constant when the offset is zero.
    const glm::vec3 color = center == cameraCellPosition ? glm::vec3(0.0f, 1.0f, 0.0f) : glm::vec3(1.0f);
    drawDebugBox(p_Pass, center, kHalfCellSize, packDebugColor(color));
  }
  const auto cell = voxelGrid.find(computeCellKey(p_CameraCell));
  if (cell == voxelGrid.end())
    return;
  for (const Voxel& voxel : cell->second.voxels)
  {
    const float density = float(voxel.density) / 255.0f;
    // The same squaring as in packDebugColor, so thin voxels look dark: a stored density of 128
    // gives a green of 64.
    const uint32_t green = uint32_t(int32_t(density * density * 255.0f)) & 0xFFu;
    drawDebugBox(p_NoDepthPass, cameraCellPosition + kVoxelSize * glm::vec3(getVoxelLocalPosition(voxel)), kHalfVoxelSize,
                 0xFF000000u | (green << 8));
  }
}

void drawStrands(Resources::Ref p_Pass)
{
  if (strandNodes == nullptr || strandInstances == nullptr)
    return;
  // Takes the smaller of the two sizes so that neither the grid nor the list of counts is read
  // past its end.
  const uint32_t slots = std::min<uint32_t>(gridSlotCount, uint32_t(gridSlotStrandCounts.size()));
  for (uint32_t s = 0u; s < slots; ++s)
  {
    // Each slot owns a fixed stretch of kMaxStrandsPerSlot strands, so a larger count would run
    // into the strands of the next slot.
    const uint32_t count = std::min(gridSlotStrandCounts[s], kMaxStrandsPerSlot);
    for (uint32_t i = 0u; i < count; ++i)
    {
      const uint32_t n = s * kMaxStrandsPerSlot + i;
      if ((strandInstances[n].flags & StrandFlags::kRigid) != 0u)
        continue;
      const StrandNode* nodes = strandNodes + size_t(n) * kNodesPerStrand;
      // Joins each node to the next, which gives one line fewer than there are nodes. Each end has
      // its own colour, so a cut shows at the node where it happened.
      for (uint32_t node = 0u; node + 1u < kNodesPerStrand; ++node)
        RenderPasses::DebugLine::addLine(p_Pass, nodes[node].position, strandEndColor(node, nodes[node].flags),
                                         nodes[node + 1u].position, strandEndColor(node + 1u, nodes[node + 1u].flags));
    }
  }
}

void drawForcesAndCuts(Resources::Ref p_Pass)
{
  // Cuts hold the square of their radius, forces the plain radius. The max keeps a negative square
  // from turning into NaN.
  for (const CutEntry& cut : cutEntries)
    drawDebugSphere(p_Pass, cut.position, std::sqrt(std::max(cut.radiusSquared, 0.0f)), packDebugColor(glm::vec3(1.0f, 0.0f, 0.0f)));
  for (const ForceEntry& force : forceEntries)
    drawDebugSphere(p_Pass, force.position, force.radius, packDebugColor(glm::vec3(0.0f, 1.0f, 0.0f)));
}

void drawEvents(Resources::Ref p_Pass)
{
  // The spheres all have the same fixed radius, so they mark where an event took place and not how
  // far it reached.
  for (const VegetationEventArgs& event : eventHistory)
    drawDebugSphere(p_Pass, event.position, kEventSphereRadius,
                    packDebugColor(event.type == VegetationEventType::kCut ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::vec3(0.0f, 1.0f, 0.0f)));
}
} // namespace Tessel::Renderer::VegetationSystem
