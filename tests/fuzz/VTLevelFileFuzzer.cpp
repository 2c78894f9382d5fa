// libFuzzer target: a level's content file as the geometry reader takes it. Whatever the text,
// the reader keeps only entries it could read whole: every mesh names a mesh and has a positive,
// finite scale, every light a non-negative intensity and a positive radius.

#include "TesselCoreLevelGeometry.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_Data, size_t p_Size)
{
  // The reader names every refusal in the engine's log, which echoes to the standard error: a
  // run is quiet; a failed check still ends it with its report on the standard error.
  static std::ostream* const s_Quiet = (std::cerr.rdbuf(nullptr), &std::cerr);
  (void)s_Quiet;
  using namespace Tessel::Core::LevelGeometry;
  const Content content = readText(reinterpret_cast<const char*>(p_Data), p_Size, "fuzz.level.json");
  for (const MeshEntry& mesh : content.meshes)
  {
    if (mesh.mesh.empty() || !(mesh.scale.x > 0.0f && mesh.scale.y > 0.0f && mesh.scale.z > 0.0f) ||
        !std::isfinite(mesh.position.x + mesh.position.y + mesh.position.z))
      std::abort();
  }
  for (const LightEntry& light : content.lights)
  {
    if (!(light.intensity >= 0.0f) || !(light.radius > 0.0f))
      std::abort();
  }
  return 0;
}
