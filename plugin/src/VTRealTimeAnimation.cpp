/*
 * Starts property animations through the object's own animate() and takes the returned
 * interpolator off its clock, once for values of any type and once for plain floats.
 */
#include "VTRealTimeAnimation.h"

#include "TesselCoreInterpolator.h"
#include "TesselCoreObject.h"

namespace Vantrel
{
using Tessel::Core::Interpolator;

Interpolator* animateOnRealTime(Tessel::Core::Object* p_Object, Tessel::Foundation::Name32 p_Property,
                                const Tessel::Foundation::NonRTTIAny& p_Target, float p_Seconds, uint32_t p_Mode,
                                float p_Offset)
{
  if (p_Object == nullptr)
    return nullptr;
  Interpolator* animation = p_Object->animate(p_Property, p_Target, p_Seconds, p_Mode);
  if (animation != nullptr)
  {
    animation->setClock(nullptr);
    // Only this overload sets an offset; the float one leaves the interpolator's offset as
    // animate() made it.
    animation->setTimeOffset(p_Offset);
  }
  return animation;
}

Interpolator* animateOnRealTime(Tessel::Core::Object* p_Object, Tessel::Foundation::Name32 p_Property, float p_Target,
                                float p_Seconds)
{
  if (p_Object == nullptr)
    return nullptr;
  Interpolator* animation = p_Object->animate(p_Property, p_Target, p_Seconds, 0u);
  if (animation != nullptr)
    animation->setClock(nullptr);
  return animation;
}
} // namespace Vantrel
