#pragma once
// Processor usage of the whole machine.

namespace Tessel::Renderer::Platform
{
// The share of processor time (0 to 1) spent busy since the previous call; false when the
// system's counters cannot be read.
bool sampleCpuUsage(float& p_Usage);
} // namespace Tessel::Renderer::Platform
