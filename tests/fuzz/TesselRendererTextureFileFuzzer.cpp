// libFuzzer target: texture container bytes (DDS, KMG, KTX) must be refused or read, never read
// out of bounds, and a texture read must survive a DDS round trip and the float conversion.
#include "TesselRendererTextureFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_Data, size_t p_Size)
{
  using namespace Tessel::Renderer::Textures;
  const Texture texture = load(p_Data, p_Size);
  if (texture.empty())
    return 0;
  // Every level of every layer and face lies inside the texel block.
  for (uint32_t layer = 0u; layer < texture.layers(); ++layer)
    for (uint32_t face = 0u; face < texture.faces(); ++face)
      for (uint32_t level = 0u; level < texture.levels(); ++level)
        if (texture.offset(layer, face, level) + texture.levelSize(level) > texture.size())
          abort();
  const std::vector<uint8_t> saved = saveDds(texture);
  if (!saved.empty())
  {
    const Texture again = load(saved.data(), saved.size());
    if (again.size() != texture.size() || memcmp(again.data(), texture.data(), texture.size()) != 0)
      abort();
  }
  const Texture converted = convertToRgba32f(texture);
  (void)converted;
  return 0;
}
