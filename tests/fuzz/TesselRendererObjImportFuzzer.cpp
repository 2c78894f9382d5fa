// libFuzzer target: OBJ text must be refused or read into streams that line up: every usable
// shape gives one index, position and (when present) normal and texture coordinate per corner,
// numbered 0, 1, 2, ... with no wrap, and nothing is read outside the loader's lists.
#include "TesselRendererMeshObjImport.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_Data, size_t p_Size)
{
  using namespace Tessel::Renderer::ObjImport;
  ObjFile file;
  std::string warnings;
  std::string errors;
  if (!file.loadText(reinterpret_cast<const char*>(p_Data), p_Size, warnings, errors))
    return 0;
  (void)joinLines(warnings);
  for (uint32_t shape = 0u; shape < file.shapeCount(); ++shape)
  {
    const ShapeLayout layout = file.measureShape(shape);
    if (layout.status != ShapeStatus::kUsable)
      continue;
    const uint32_t corners = layout.cornerCount;
    if (corners == 0u || corners > kMaxCornersPerShape || layout.cornersWithNormal > corners ||
        layout.cornersWithUV0 > corners)
      abort();
    if ((corners > kMaxCornersFor16BitIndices) != (layout.indexSize == 4u))
      abort();
    std::vector<uint8_t> indices(size_t(corners) * layout.indexSize);
    std::vector<uint64_t> positions(corners);
    std::vector<uint64_t> normals(layout.hasNormals() ? corners : 0u);
    std::vector<uint32_t> uv0(layout.hasUV0() ? corners : 0u);
    ShapeStreams streams;
    streams.indices = indices.data();
    streams.positions = positions.data();
    streams.normals = normals.empty() ? nullptr : normals.data();
    streams.uv0 = uv0.empty() ? nullptr : uv0.data();
    file.convertShape(shape, 100.0f, layout, streams);
    for (uint32_t corner = 0u; corner < corners; ++corner)
    {
      const uint32_t index = layout.indexSize == 2u ? reinterpret_cast<const uint16_t*>(indices.data())[corner]
                                                    : reinterpret_cast<const uint32_t*>(indices.data())[corner];
      if (index != corner)
        abort();
      // Every position's fourth component is 1.0, every normal's 32767.
      if ((positions[corner] >> 48u) != 0x3C00u)
        abort();
      if (!normals.empty() && (normals[corner] >> 48u) != 0x7FFFu)
        abort();
    }
  }
  return 0;
}
