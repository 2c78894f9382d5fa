/*
 * Rebuilds the engine's reference from its raw bits and hands over the intensity and a fully
 * opaque colour, so callers deal only in integers and floats.
 */
#include "VTWorldOnScreenWatch.h"

#include "TesselCoreRendererInterface.h"

namespace WorldOnScreenWatch
{
void highlightLimb(uint64_t p_MeshInstanceRef, float p_Intensity, float p_Red, float p_Green, float p_Blue)
{
  using Tessel::Core::RendererInterface;
  RendererInterface::setPerInstanceMaterialDataForLimbHighlighting(RendererInterface::Ref::fromBits(p_MeshInstanceRef), p_Intensity,
                                                                   Tessel::Math2::Color{p_Red, p_Green, p_Blue, 1.0f});
}
} // namespace WorldOnScreenWatch
