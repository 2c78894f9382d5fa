#pragma once
// The vegetation's skinning data and draw list: three bone matrices per visible strand written
// into this frame's half of "VegetationSkinningBuffer", grouped by mesh, and the vegetation draw
// commands handed to the draw-command collection with their instance counts and per-instance data.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererResources.h"
#include "TesselRendererVegetationSimulation.h"

#include <glm/vec2.hpp>

#include <cstdint>

namespace Tessel::Renderer::VegetationSystem
{
// One bone: rows 0 to 2 of its world matrix (rotation-scale elements, then translation) and the tint.
constexpr uint32_t kSkinningBoneBytes = 64u;
constexpr uint32_t kSkinningBonesPerStrand = 3u;

struct SkinningBatch
{
  // The mapped address of this frame's half of the skinning buffer, skinningBytesPerFrame long.
  uint8_t* destination = nullptr;
  const StrandNode* nodes = nullptr;
  const StrandInstance* instances = nullptr;
};

// Writes the bones of instances [p_Range.x, p_Range.y) of one slot. Hidden instances and those
// without a mesh slot this frame write nothing; nothing lands outside the frame's half.
void writeStrandSkinning(const SkinningBatch& p_Batch, const glm::uvec2& p_Range);

// The bone written for node p_Node of a strand (rows 0 to 2 and the tint row, 16 floats).
void computeBone(const StrandInstance& p_Instance, const StrandNode* p_Nodes, uint32_t p_Node, float (&p_Bone)[16]);

// Appends the vegetation draw commands of the material-pass slots p_PassSlots, in slot order and
// mesh order, for every mesh with visible strands; a command whose per-instance block found no
// uniform memory this frame is left out.
void collectDrawCommands(const Foundation::Vector<uint16_t>& p_PassSlots, Foundation::Vector<Resources::Ref>& p_DrawCommands);
} // namespace Tessel::Renderer::VegetationSystem
