#pragma once
// Start-up and teardown steps of the render system that the tests reach one by one.

#include "TesselRendererTaskScheduler.h"

#include <cstdint>

namespace Tessel::Renderer::System::Internal
{
// The "System" scheduler; running from init to shutdown.
extern Tasks::Scheduler g_SystemScheduler;
// Starts it with at most p_WorkerThreadCount workers (capped to the hardware threads minus one)
// and installs it for the frame's parallel work.
void startSystemScheduler(uint32_t p_WorkerThreadCount);
// Stops it: wakes the sleeping workers, joins all and closes the semaphore.
void stopSystemScheduler();
// The shader cache index below the working directory; an unreadable, malformed or outdated one
// is replaced by {"version": 5, "gpuPrograms": {}}.
void openShaderCacheIndex();
// Logs the build kind; a final build clears the three development switches.
void applyFinalBuildSwitch();
// The destruction half of the deferred processing, types 30 down to 0.
void destroyPendingResources();
} // namespace Tessel::Renderer::System::Internal
