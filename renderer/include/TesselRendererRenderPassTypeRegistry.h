#pragma once
// Registration of the 21 render pass types: pools from the loaded render-pass pool sizes and
// one descriptor per type in the fixed order that is every instance's pass type index.

#include "TesselRendererRenderSteps.h"

namespace Tessel::Renderer::System
{
constexpr uint32_t kRenderPassTypeCount = 21u;
// The type names in registration order.
extern const char* const kRenderPassTypeNames[kRenderPassTypeCount];

// Appends the 21 descriptors to ms_RenderPassTypeRegistry and sizes their pools.
void registerRenderPassTypes();
} // namespace Tessel::Renderer::System
