#pragma once
// The render system's entry points for start-up and teardown, and the process-wide state they
// set that the base services read.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererTaskScheduler.h"

#include <cstdint>

namespace Tessel::Renderer::System
{
// Set by the last steps of init; never cleared, shutdown does nothing while it is false.
extern bool ms_Initialized;
// Set while shutdown releases everything, the built-in (static) resources included.
extern bool ms_ShutdownInProgress;
// The phase the renderer is in, quoted in validation messages; "Unknown" at load. Change it
// through setValidationContext so that the Vulkan messages follow.
extern Foundation::String ms_ValidationContext;
// The context the error reports name; "<unknown>" at load and never changed.
extern Foundation::String ms_ReportContext;
// The library's revision; "<unknown>" at load, printed at start-up.
extern Foundation::String ms_Revision;
// Why the first start gave up, in one line naming the file and the reason; empty while nothing
// failed. init leaves ms_Initialized false after it, initRenderProcess returns false.
extern Foundation::String ms_StartFailure;

// Development switches: on at load, cleared for good when the settings say final build.
// Profiler start-up and GPU debug regions.
extern bool ms_ProfilingEnabled;
// Names-table write-back, the "Active Resources:" report at shutdown, the statistics dashboard.
extern bool ms_DeveloperReportsEnabled;
// The UDP remote-control link.
extern bool ms_RemoteControlEnabled;

// The shader cache location below the working directory ("media/shaders/vulkan/" and its
// "shader_cache.json"); the index document itself lives with the GPU program cache
// (Resources::Internal::serializeShaderCacheIndex shows it).
extern Foundation::String& ms_ShaderCacheDirectory;
extern Foundation::String& ms_ShaderCacheFile;

// Sets ms_ValidationContext and the context of the Vulkan validation messages.
void setValidationContext(const char* p_Context);

// Brings the renderer from a fresh process to the state in which the render process can be
// set up. Once per process, on the thread that will render; that thread is pinned to hardware
// thread 0. p_WorkerThreadCount is capped to the hardware threads minus one. Without a usable
// resource pool configuration nothing is started, and without a Vulkan instance and device
// what was started is stopped again: ms_Initialized stays false and ms_StartFailure says why
// (the log, which the caller started, is the caller's to stop).
void init(bool p_FinalBuild, uint32_t p_WorkerThreadCount);
// Records the reason of a failed start (the first one counts) and logs it as a warning.
void recordStartFailure(const Foundation::String& p_Reason);
// Stops every service, destroys what is pending, reports live resources and closes the
// device, the log and the schedulers. Nothing without a completed init.
void shutdown();
} // namespace Tessel::Renderer::System

namespace Tessel::Renderer::Internal
{
// The renderer's background task: writes the names file at most every 10 seconds while
// development features are on. The statistics update enqueues it on the "Stats" scheduler
// whenever it is idle.
class BackgroundWorkerTaskSet : public Tasks::UserTask
{
public:
  static constexpr uint64_t kDumpIntervalInMs = 10000u;

  void execute(uint64_t p_Argument, uint32_t p_WorkerIndex, uint32_t p_SubTaskIndex) override;

  // Monotonic time of the last written file; 0 before the first.
  uint64_t m_LastDumpTimeInMs = 0u;
};

extern BackgroundWorkerTaskSet g_BackgroundWorkerTaskSet;
} // namespace Tessel::Renderer::Internal
