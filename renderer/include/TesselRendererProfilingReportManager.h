#pragma once
// Profiling reports: runs of extra frames with their timings collected. No report kinds exist
// in this renderer yet; the window says so.

namespace Tessel::Renderer::ProfilingReportManager
{
// While *p_Open, the window "[TSL] Profiling Reports"; its close button clears *p_Open.
void drawUi(bool* p_Open);
} // namespace Tessel::Renderer::ProfilingReportManager
