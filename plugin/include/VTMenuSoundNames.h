#pragma once
// The sound names the main menu hands to the engine's exclusive sound playback, built once for
// the whole process by the application module's unit: the front end's music and the pause
// menu's at kFrontEndMusic and kPauseMusic.

#include "TesselFoundationName32.h"

#include <cstddef>

namespace Vantrel
{
extern const Tessel::Foundation::Name32 kMenuSoundNames[3];
inline constexpr size_t kFrontEndMusic = 1u;
inline constexpr size_t kPauseMusic = 2u;
} // namespace Vantrel
