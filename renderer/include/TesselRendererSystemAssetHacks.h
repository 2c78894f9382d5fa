#pragma once
// Per-frame special cases for a few resources the embedding program creates under fixed asset
// names (a pulsing light and vegetation push, oversized bounds, an image index for shaders).

namespace Tessel::Renderer::System
{
// Once per frame at the frame's start, before preparation and culling read the values.
void applyAssetHacks(float p_DeltaTime);
} // namespace Tessel::Renderer::System
