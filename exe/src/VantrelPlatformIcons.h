#pragma once
// The executable's icon resources. Resource n is the image "icons/vantrel_<n>.bmp" in the
// working directory (data/): 101 the window icon, 102 the image the cursor is made from.

#include "TesselCoreApplication.h"

namespace Vantrel::Platform
{
// The decoded image, or null when the resource cannot be read.
Tessel::Core::IconHandle loadIconResource(int p_ResourceId);
// A cursor from the icon with the hot spot given; null when the icon has no image data.
Tessel::Core::IconHandle createCursorFromIcon(Tessel::Core::IconHandle p_Icon, int32_t p_HotSpotX, int32_t p_HotSpotY);
void destroyIcon(Tessel::Core::IconHandle p_Icon);
} // namespace Vantrel::Platform
