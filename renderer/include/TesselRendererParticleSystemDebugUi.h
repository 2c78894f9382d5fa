#pragma once
// The particle system's debug window.

namespace Tessel::ParticleSystem
{
// While *p_Open, the window "[TSL] Particles"; its close button clears *p_Open.
void drawDebugUi(bool* p_Open);
} // namespace Tessel::ParticleSystem
