#include "renderpasses/TesselRendererRenderPassDebugLineColor.h"

#include <cstring>

namespace Tessel::Renderer::RenderPasses::DebugLine
{
glm::vec3 colorFromKey(Resources::Ref p_Key)
{
  uint8_t bytes[sizeof(Resources::Ref)];
  memcpy(bytes, &p_Key, sizeof(bytes));
  uint32_t hash = 5381u;
  for (const uint8_t byte : bytes)
    hash = hash * 33u + uint32_t(int32_t(int8_t(byte)));
  // Multiplied, not divided: the channel values are n times this float exactly.
  constexpr float kChannelScale = 1.0f / 255.0f;
  return glm::vec3(float(hash & 0xFFu) * kChannelScale, float((hash >> 8u) & 0xFFu) * kChannelScale,
                   float((hash >> 16u) & 0xFFu) * kChannelScale);
}
} // namespace Tessel::Renderer::RenderPasses::DebugLine
