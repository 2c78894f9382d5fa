#pragma once
// The generic fullscreen pass type's own description keys. Its init, deinit and render function
// are the type's module functions (renderpasses/TesselRendererRenderPassModules.h).

#include "TesselRendererRenderPassBase.h"

namespace Tessel::Renderer::RenderPasses::GenericFullscreen
{
struct GenericFullscreenDescription
{
  // Required.
  Foundation::String fragmentGpuProgram;
  Foundation::String vertexGpuProgram = "fullscreen_triangle.vert";
  // Empty: the pipeline keeps "DefaultNoDepthTestAndWrite".
  Foundation::String depthStencilState;
  // Absent: "Default" for every colour attachment, without a message.
  bool hasBlendState = false;
  Foundation::String blendState;
  Foundation::Vector<PassInputDescription> inputs;
};

// Reads the type's keys; no pool or GPU object is touched. false, after an error, when
// "fragmentGpuProgram" is missing or not a string: no pass is made of the description.
bool readGenericFullscreenDescription(const Foundation::JsonValue& p_Description, const char* p_PassName,
                                      GenericFullscreenDescription& p_Result);
} // namespace Tessel::Renderer::RenderPasses::GenericFullscreen
