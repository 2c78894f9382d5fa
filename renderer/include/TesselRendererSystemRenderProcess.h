#pragma once
// The second entry point of the renderer: turns the bare system that init leaves behind into a
// renderer that can draw (built-in resources, services with GPU resources, configuration
// watches, the three configurations, start-up scripts).

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererResources.h"

namespace Tessel::Renderer::System
{
// The built-in resources the render process creates; shutdown queues each for destruction.
extern Foundation::Vector<Resources::Ref> ms_StaticResources;

// Once, on the render thread, after init and before the first frame. false, with
// ms_StartFailure set, when the GPU program, renderer or material pass configuration cannot be
// used: the renderer must then be shut down, not driven.
bool initRenderProcess();

namespace RenderProcess
{
// The phase of initRenderProcess between the service set-up and the renderer configuration:
// the configuration watches (unless "config_hot_reloading_disabled"), the GPU program
// configuration, the shader watch (unless "gpu_program_hot_reloading_disabled") and the script
// watch, in that order. false, with the failure recorded, when the GPU program configuration
// cannot be used.
bool watchDirectoriesAndLoadGpuPrograms();
} // namespace RenderProcess
} // namespace Tessel::Renderer::System
