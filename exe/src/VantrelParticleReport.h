#pragma once
// The stand-in's particle report (vantrel --particle-report FILE): at every screenshot, for each
// live emitter instance of the main level's effects that emits from a mesh, the instance's mesh
// and the world transform of the renderer instance that draws it,
//   mesh <N> <emitter> <mesh> <m00> <m01> ... <m33>
// (the sixteen numbers column by column, as glm keeps them), then one line per particle alive on
// the GPU after the frame, read back from the particle buffers,
//   particle <N> <emitter> <x> <y> <z>
// where it stands in the world (units, to a hundredth). The file is started anew by the run's
// first report.

#include <cstdint>
#include <string>

namespace Vantrel::ParticleReport
{
// Appends the lines of the frame just rendered (waits for its frames); false when the file cannot
// be written whole.
bool append(const std::string& p_File, uint32_t p_Frame);
} // namespace Vantrel::ParticleReport
