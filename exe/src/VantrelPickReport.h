#pragma once
// The stand-in's pick report (vantrel --pick-report FILE): at every screenshot, one line per
// object of the main level that has a drawing,
//   frame <N> <object> <u> <v> <hit|miss> <picked object or ->
// where (u, v) is the instance of the object's drawing nearest its centre (a body's pelvis),
// projected through the renderer's camera
// (0 to 1 from the top left), "hit" says that the picking pass drew one of the object's own mesh
// instances there, and the last word names the object whose instance it drew. Objects sorted by
// name; the file is started anew by the run's first report.

#include <cstdint>
#include <string>

namespace Vantrel::PickReport
{
// Appends the lines of the frame just rendered; false when the file cannot be written.
bool append(const std::string& p_File, uint32_t p_Frame);
} // namespace Vantrel::PickReport
