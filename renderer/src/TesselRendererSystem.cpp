/*
 * Holds the renderer's global state flags and strings, and a background task that writes the table
 * of names to a JSON file at intervals. The task does nothing while developer reports are switched
 * off.
 */
#include "TesselRendererSystem.h"

#include "TesselRendererDebuggingVulkan.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererLogging.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererResourcesGpuProgram.h"
#include "TesselRendererSettings.h"

#include <chrono>

namespace Tessel::Renderer::System
{
bool ms_Initialized = false;
bool ms_ShutdownInProgress = false;
Foundation::String ms_ValidationContext = "Unknown";
Foundation::String ms_Revision = "<unknown>";
Foundation::String ms_ReportContext = "<unknown>";
Foundation::String ms_StartFailure;
bool ms_ProfilingEnabled = true;
bool ms_DeveloperReportsEnabled = true;
bool ms_RemoteControlEnabled = true;
// These are references, not copies: a write through either name changes the one string that the
// GPU program code uses.
Foundation::String& ms_ShaderCacheDirectory = Resources::GpuProgram::ms_ShaderCacheDirectory;
Foundation::String& ms_ShaderCacheFile = Resources::GpuProgram::ms_ShaderCacheIndexPath;

void recordStartFailure(const Foundation::String& p_Reason)
{
  // The first reason is kept, as later failures may only follow from it; those are just logged.
  if (ms_StartFailure.empty())
    ms_StartFailure = p_Reason;
  Logging::logMessage(Logging::kWarning, "The renderer cannot start: %s", p_Reason.c_str());
}

void setValidationContext(const char* p_Context)
{
  ms_ValidationContext = p_Context;
  DebuggingVulkan::setDebugContext(p_Context);
}
} // namespace Tessel::Renderer::System

namespace Tessel::Renderer::Internal
{
namespace
{
// A steady clock does not jump when the system time is changed, so the dump interval stays true.
uint64_t getMonotonicTimeInMs()
{
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}
} // namespace

BackgroundWorkerTaskSet g_BackgroundWorkerTaskSet;

void BackgroundWorkerTaskSet::execute(uint64_t /*p_Argument*/, uint32_t /*p_WorkerIndex*/, uint32_t /*p_SubTaskIndex*/)
{
  if (!System::ms_DeveloperReportsEnabled)
    return;
  TESSELR_PROFILE_SCOPE("Renderer", "Write Names Table", 0x80ff00ff);
  // A task run that comes exactly at the interval's end still waits; the next later one writes.
  if (getMonotonicTimeInMs() <= m_LastDumpTimeInMs + kDumpIntervalInMs)
    return;
  // The dump runs on a worker: the working directory is copied under its lock.
  char workingDirectory[4096];
  Settings::copyWorkingDirectory(workingDirectory, sizeof(workingDirectory));
  const Foundation::String path = Foundation::String(workingDirectory) + "media/names_table.json";
  Foundation::NameTable::writeToJson(path.c_str());
  // Read again after the write, so the pause counts from the end of a dump, however long it took.
  m_LastDumpTimeInMs = getMonotonicTimeInMs();
}
} // namespace Tessel::Renderer::Internal
