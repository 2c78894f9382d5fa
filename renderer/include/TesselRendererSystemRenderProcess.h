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

// Once, on the render thread, after init and before the first frame.
void initRenderProcess();

namespace RenderProcess
{
// The phase of initRenderProcess between the service set-up and the renderer configuration:
// the configuration watches (unless "config_hot_reloading_disabled"), the GPU program
// configuration, the shader watch (unless "gpu_program_hot_reloading_disabled") and the script
// watch, in that order.
void watchDirectoriesAndLoadGpuPrograms();
} // namespace RenderProcess
} // namespace Tessel::Renderer::System
