// libFuzzer target: the render pass description readers (common keys, outputs and clear values,
// inputs, the name tables, the generic fullscreen pass's keys) over any JSON: a render-step
// object, or an array of them. No pool and no GPU object is touched.

#include "TesselRendererFoundationJSONHelper.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererLogging.h"
#include "TesselRendererRenderPassBase.h"
#include "TesselRendererRenderPassGenericFullScreen.h"
#include "TesselRendererResourcesMaterial.h"

#include <string>

namespace
{
namespace RenderPasses = Tessel::Renderer::RenderPasses;
namespace Resources = Tessel::Renderer::Resources;
using Tessel::Renderer::Foundation::JsonDocument;
using Tessel::Renderer::Foundation::JsonValue;

void readStep(const JsonValue& p_Step)
{
  RenderPasses::PassBaseDescription base;
  const bool usable = RenderPasses::readPassBaseDescription(p_Step, base);
  const char* passName = usable ? base.name.c_str() : "<unnamed>";
  RenderPasses::GenericFullscreen::GenericFullscreenDescription fullscreen;
  if (!RenderPasses::GenericFullscreen::readGenericFullscreenDescription(p_Step, passName, fullscreen))
    return;
  // The names the set-up would look up in the shared tables.
  for (const RenderPasses::PassInputDescription& input : fullscreen.inputs)
  {
    Resources::findGpuProgramTypeByName(input.programType.c_str());
    if (!input.isBuffer)
      Resources::findSamplerByName(input.sampler.c_str());
  }
  if (!fullscreen.depthStencilState.empty())
    Resources::findDepthStencilStateByName(fullscreen.depthStencilState.c_str());
  if (fullscreen.hasBlendState)
    Resources::findBlendStateByName(fullscreen.blendState.c_str());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  // Each refused input would be a line or more: under fuzzing only errors are said.
  Tessel::Renderer::Logging::setMinimumLevel(Tessel::Renderer::Logging::kError + 1u);
  Tessel::Renderer::Foundation::NameTable::init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_Data, size_t p_Size)
{
  const std::string text(reinterpret_cast<const char*>(p_Data), p_Size);
  JsonDocument document;
  document.Parse<rapidjson::kParseCommentsFlag>(text.c_str(), text.size());
  if (document.HasParseError())
    return 0;
  if (document.IsArray())
  {
    for (const JsonValue& step : document.GetArray())
      readStep(step);
    return 0;
  }
  readStep(document);
  return 0;
}
