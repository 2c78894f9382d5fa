#pragma once
// What the image streaming knows of images before they load: full size, memory size, mip count
// and a priority, from the metadata and priority files under "media/streaming_system/".

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererFoundationName.h"

#include <cstdint>

namespace Tessel::Renderer::Resources
{
struct ImageMetaData
{
  uint32_t name = 0u;
  uint16_t width = 0u;
  uint16_t height = 0u;
  uint32_t area = 0u;
  uint32_t sizeInBytes = 0u;
  uint8_t numMips = 0u;
  uint8_t flags = 0u;
  // Added to the image's coverage to form its importance.
  float priority = 0.0f;
};

namespace Internal
{
// In metadata-file order.
extern Foundation::Vector<ImageMetaData> g_ImageMetaData;
// Name -> index into g_ImageMetaData; a name listed twice finds its later entry.
extern Foundation::HashMap<uint32_t, uint16_t> g_ImageMetaDataIndices;
} // namespace Internal

// Reads the priority rules, then the metadata file, and refills the table; a missing or broken
// metadata file leaves the table as it was.
void loadImageMetaData();
// The image's record; null when the image has no metadata.
const ImageMetaData* findImageMetaData(uint32_t p_ImageName);
} // namespace Tessel::Renderer::Resources
