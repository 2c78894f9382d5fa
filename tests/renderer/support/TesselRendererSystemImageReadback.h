#pragma once
// Read-back of an image or buffer of a started renderer (its device and queue), for the GPU tests
// that run the whole system.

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
// One mip of one layer, or one depth slice of a three-dimensional image, likewise; its size is
// the image's halved p_Mip times, never below 1.
std::vector<uint8_t> readSystemImageSubresource(Resources::Ref p_Image, VkImageAspectFlags p_Aspect, uint32_t p_Mip,
                                                uint32_t p_Layer, uint32_t p_DepthSlice, VkImageLayout p_Layout,
                                                uint32_t p_BytesPerTexel);
// Clears mip 0, layer 0 of a colour image to zero and writes p_Texel (p_BytesPerTexel bytes) at
// p_Position; the image is written in p_Layout and left in it. false when the copy cannot be made.
bool writeSystemImageTexel(Resources::Ref p_Image, VkImageLayout p_Layout, uint32_t p_X, uint32_t p_Y, const void* p_Texel,
                           uint32_t p_BytesPerTexel);
// Writes mip 0, layer 0 of a colour image whole from p_Texels (rows tightly packed, the image's
// width times its height texels of p_BytesPerTexel bytes); the image is written in p_Layout and
// left in it. false when the size does not match or the copy cannot be made.
bool writeSystemImageLayer(Resources::Ref p_Image, VkImageLayout p_Layout, const std::vector<uint8_t>& p_Texels,
                           uint32_t p_BytesPerTexel);
// p_Size bytes of p_Buffer from p_Offset, after the device has finished every frame. Empty when
// the copy cannot be made.
std::vector<uint8_t> readSystemBuffer(Resources::Ref p_Buffer, VkDeviceSize p_Offset, VkDeviceSize p_Size);
// Clears every mip and layer of a colour image to p_Value, written in p_Layout and left in it.
bool fillSystemImage(Resources::Ref p_Image, VkImageLayout p_Layout, const VkClearColorValue& p_Value);
} // namespace Tessel::Renderer::Testing
