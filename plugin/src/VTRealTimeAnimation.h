#pragma once

// The camera's and the HUD's animations run on no clock: a stopped or slowed game clock (a
// pause, a finisher's time dilation) must not hold them.

#include "TesselFoundationName32.h"
#include "TesselFoundationNonRTTIAny.h"

#include <cstdint>

namespace Tessel::Core
{
class Interpolator;
class Object;
} // namespace Tessel::Core

namespace Vantrel
{
// Animates the object's property to the target over the seconds on real time, starting the
// offset into the animation; null when there is no object or it cannot animate the property.
Tessel::Core::Interpolator* animateOnRealTime(Tessel::Core::Object* p_Object, Tessel::Foundation::Name32 p_Property,
                                              const Tessel::Foundation::NonRTTIAny& p_Target, float p_Seconds,
                                              uint32_t p_Mode, float p_Offset = 0.0f);
// The same for a float property, in interpolation mode 0.
Tessel::Core::Interpolator* animateOnRealTime(Tessel::Core::Object* p_Object, Tessel::Foundation::Name32 p_Property,
                                              float p_Target, float p_Seconds);
} // namespace Vantrel
