#pragma once
// The "GenericMesh" pass type: draws the visible mesh instances of the current view through
// the base material passes its description names. Its own description keys are read apart
// from the pass's resources, so that they can be checked without a device.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererFoundationJSONHelper.h"
#include "TesselRendererResources.h"

#include <cstdint>

namespace Tessel::Renderer::RenderPasses::GenericMesh
{
// What a description says beyond the common keys.
struct Description
{
  // Name hashes of "materialPasses", in array order, duplicates kept.
  Foundation::Vector<uint32_t> materialPassNames;
  // RenderOrder::Enum; "Pipeline" without the key, "None" for a name that is not an order.
  uint8_t renderOrder = 3u;
  bool hasUseStaticCommandBuffer = false;
  // Only the JSON value true counts.
  bool useStaticCommandBuffer = false;
};

// The order named p_NameHash ("None", "FrontToBack", "BackToFront", "Pipeline", exact case).
// false when the hash names no order. The table is built on first use, once per process.
bool findRenderOrder(uint32_t p_NameHash, uint8_t& p_RenderOrder);

// Reads "materialPasses", "renderOrder" and "useStaticCommandBuffer" of a step object. A key
// of the wrong JSON type is reported with the pass name, the key and the expected type and
// read as absent; an unknown order is reported and gives "None".
Description readDescription(const char* p_PassName, const Foundation::JsonValue& p_Description);

// Uniform data names a mesh pass takes for names the description left empty.
constexpr const char* kDefaultPerFrameUniformData = "MeshPerFrame";
constexpr const char* kDefaultPerViewUniformData = "MeshPerView";
constexpr const char* kDefaultPerRenderPassUniformData = "MeshPerRenderPass";

// The frame numbers of the last "Invalid frustum" and "Failed to find base material pass"
// warnings, shared by every GenericMesh pass; 0 at start.
struct WarningFrames
{
  uint32_t invalidFrustum = 0u;
  uint32_t missingMaterialPass = 0u;
};
extern WarningFrames g_WarningFrames;
// Frames that must pass before a repeated warning is written again.
constexpr uint32_t kWarningFrameInterval = 120u;
} // namespace Tessel::Renderer::RenderPasses::GenericMesh
