#include "renderpasses/TesselRendererRenderPassModules.h"

#include "TesselRendererRenderSteps.h"
#include "TesselRendererSystemDebugUi.h"
#include "TesselRendererSystemFrame.h"

namespace Tessel::Renderer::RenderPasses
{
namespace
{
// Pass Refs of different types may be equal: the instance is found by type and Ref.
void installStubRenderFunction(const char* p_TypeName, Resources::Ref p_PassRef, RenderFunction p_Render)
{
  const uint16_t typeIndex = System::findRenderPassType(Foundation::Name(p_TypeName).m_Hash);
  for (size_t i = System::ms_RenderPassEntries.size(); i > 0u; --i)
  {
    auto& instance = System::ms_RenderPassEntries[i - 1u];
    if (instance.typeIndex == typeIndex && instance.ref == p_PassRef)
    {
      instance.renderFunction = p_Render;
      return;
    }
  }
}
} // namespace

// These modules record nothing yet: init reads no key and the render function leaves the
// frame's command buffers untouched, so a configuration naming them loads and runs.
#define TESSELR_RENDER_PASS_MODULE(p_Module, p_TypeName)                                     \
  namespace p_Module                                                                         \
  {                                                                                          \
  void init(Resources::Ref p_PassRef, const Foundation::JsonValue* /*p_Description*/)       \
  {                                                                                          \
    installStubRenderFunction(p_TypeName, p_PassRef, &render);                                   \
  }                                                                                          \
  void deinit(Resources::Ref /*p_PassRef*/) {}                                               \
  void render(Resources::Ref /*p_PassRef*/, uint8_t /*p_FrustumSetIndex*/, float /*p_DeltaTime*/) {} \
  }

#undef TESSELR_RENDER_PASS_MODULE

} // namespace Tessel::Renderer::RenderPasses
