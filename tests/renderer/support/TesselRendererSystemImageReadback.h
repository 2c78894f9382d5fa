#pragma once
// Read-back of an image of a started renderer (its device and queue), for the GPU tests that run
// the whole system.

#include "TesselRendererResources.h"

#include <vulkan/vulkan.h>

#include <cstdint>
#include <vector>

namespace Tessel::Renderer::Testing
{
// Mip 0 of one layer of p_Image, rows tightly packed, read in p_Layout and left in it, after the
// device has finished every frame. Empty when the copy cannot be made.
std::vector<uint8_t> readSystemImageLayer(Resources::Ref p_Image, VkImageAspectFlags p_Aspect, uint32_t p_Layer,
                                          VkImageLayout p_Layout, uint32_t p_BytesPerTexel);
// The same for mip level p_Level, whose size is the image's halved p_Level times (at least 1).
std::vector<uint8_t> readSystemImageLevel(Resources::Ref p_Image, VkImageAspectFlags p_Aspect, uint32_t p_Layer,
                                          uint32_t p_Level, VkImageLayout p_Layout, uint32_t p_BytesPerTexel);
} // namespace Tessel::Renderer::Testing
