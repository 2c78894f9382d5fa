#include "TesselRendererDefaultSceneOverlay.h"

#include "TesselRendererRenderPassBase.h"
#include "TesselRendererRenderPassData.h"
#include "TesselRendererRenderPassFullscreenDraw.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererSettings.h"
#include "TesselRendererResourcesDrawCommand.h"
#include "renderpasses/TesselRendererRenderPassCustom.h"

namespace Tessel::RendererHost
{
namespace
{
namespace Renderer = Tessel::Renderer;
using FullscreenPool = Renderer::RenderPasses::PassPool<Renderer::RenderPasses::GenericFullscreenData>;

// The source pass is looked up every frame: a reload makes its draw command anew. The source is
// inactive, so its own recording never points the command at this frame's uniform data: the
// callback does, as the pass would before drawing it.
void drawOverlay(Renderer::Foundation::Vector<Renderer::Resources::Ref>& p_DrawCommands, const uint32_t& /*p_PassName*/,
                 uint8_t p_ViewIndex, void* /*p_UserData*/)
{
  const Renderer::RenderPassEntry* source = Renderer::System::findRenderPassInstance("GenericFullscreen", kOverlaySourcePassName);
  if (source == nullptr || !FullscreenPool::isAlive(source->ref))
    return;
  const Renderer::Resources::Ref command = SOA_RES(FullscreenPool, resourceRefs, source->ref).drawCommandRef;
  if (!Renderer::Resources::DrawCommand::isAlive(command))
    return;
  Renderer::RenderPasses::updatePassUniformOffsets(FullscreenPool::ms_Data, source->ref.d.id, command, p_ViewIndex);
  p_DrawCommands.push_back(command);
}

void putOverlaySetting()
{
  Renderer::Settings::SettingsDocument& settings = Renderer::Settings::ms_SettingsDocument;
  if (!settings.IsObject())
    settings.SetObject();
  const auto member = settings.FindMember(kOverlaySettingName);
  if (member != settings.MemberEnd())
    member->value.SetBool(true);
  else
    settings.AddMember(rapidjson::StringRef(kOverlaySettingName), true, settings.GetAllocator());
}
} // namespace

void enableSceneOverlaySteps()
{
  putOverlaySetting();
  static const bool registered = [] {
    Renderer::Settings::addSettingsReadCallback(&putOverlaySetting);
    return true;
  }();
  (void)registered;
}

void installSceneOverlay()
{
  Renderer::RenderPasses::Custom::setRenderCallback(kOverlayPassName, &drawOverlay, nullptr);
}
} // namespace Tessel::RendererHost
