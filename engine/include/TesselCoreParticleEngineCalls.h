#pragma once
// The engine's side of the particle system: its main level, effect components, models, nodes,
// bones, clocks and log behind the particle system's table of engine calls. The renderer back
// end installs it before the particle system starts and takes it back after shutdown.

namespace Tessel::Core::ParticleEngineCalls
{
void install();
void uninstall();
} // namespace Tessel::Core::ParticleEngineCalls
