#include "TesselRendererSystem.h"

#include "TesselRendererDebuggingVulkan.h"
#include "TesselRendererLogging.h"
#include "TesselRendererResourcesGpuProgram.h"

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
Foundation::String& ms_ShaderCacheDirectory = Resources::GpuProgram::ms_ShaderCacheDirectory;
Foundation::String& ms_ShaderCacheFile = Resources::GpuProgram::ms_ShaderCacheIndexPath;

void recordStartFailure(const Foundation::String& p_Reason)
{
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
