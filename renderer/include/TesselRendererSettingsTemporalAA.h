#pragma once
// The temporal anti-aliasing parameters that the TAA switch sets: the pass reads the sharpening
// amount, the per-frame uniform data carries the mip bias, the debug UI's sliders edit both.

namespace Tessel::Renderer::RenderPasses::TemporalAAParameters
{
// 1.0 at start; 0.3 whenever TAA is switched on.
extern float ms_SharpeningAmount;
// 0.0 at start and while TAA is off; -1.0 while it is on.
extern float ms_MipBias;
} // namespace Tessel::Renderer::RenderPasses::TemporalAAParameters
