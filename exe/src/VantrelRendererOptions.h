#pragma once
// The graphics options of the settings (the engine's GraphicsOptions) as the renderer's own
// settings: once per frame, every option whose applied value changed since it last reached the
// renderer goes to the renderer's setter, so that the next frames draw with it. The values the
// options start with are the renderer's own (its settings and preset files), so an option
// reaches the renderer only once it differs from its default.

#include <cstdint>

namespace Vantrel::RendererOptions
{
// Hands the changed options to the renderer; nothing before the settings exist.
void sync();
// Forgets what reached the renderer (the renderer shut down).
void reset();
// The renderer's quality levels by Tessel::Core::QualityCategory, once the options applied
// since the last frame have reached it: a page read back right after an apply (a detail preset
// chosen) shows the levels that preset gives, not the last frame's.
void getQualityLevels(uint8_t (&p_Levels)[4]);
// The renderer's anti-aliasing (0 off, 1 SMAA, 2 TAA) and dynamic resolution (0 off,
// 1 Performance: both axes, 2 Quality: the width only), in the options' numbering, likewise
// once the applied options have reached it.
void getScalingModes(uint8_t& p_AntiAliasing, uint8_t& p_DynamicResolution);
} // namespace Vantrel::RendererOptions
