#include "renderpasses/TesselRendererRenderPassGenericMesh.h"

#include "TesselRendererDrawCommandDispatcher.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererLogging.h"

#include <mutex>

namespace Tessel::Renderer::RenderPasses::GenericMesh
{
WarningFrames g_WarningFrames;

namespace
{
struct GenericMeshRenderOrderName
{
  const char* text;
  uint8_t order;
};

// Built once: each pair's text goes into the name table, so the warning can quote it later.
const Foundation::HashMap<uint32_t, uint8_t>& genericMeshRenderOrderTable()
{
  static Foundation::HashMap<uint32_t, uint8_t> s_Table;
  static std::once_flag s_Built;
  std::call_once(s_Built, [] {
    const GenericMeshRenderOrderName pairs[] = {{"BackToFront", RenderOrder::kBackToFront},
                                                {"FrontToBack", RenderOrder::kFrontToBack},
                                                {"Pipeline", RenderOrder::kPipeline},
                                                {"None", RenderOrder::kNone}};
    for (const GenericMeshRenderOrderName& pair : pairs)
      s_Table[Foundation::Name(pair.text).m_Hash] = pair.order;
  });
  return s_Table;
}

void reportGenericMeshKeyType(const char* p_PassName, const char* p_Key, const char* p_Expected)
{
  Logging::logMessage(Logging::kWarning, "Render Pass '%s': key '%s' is not %s, using its default...", p_PassName, p_Key,
                      p_Expected);
}
} // namespace

bool findRenderOrder(uint32_t p_NameHash, uint8_t& p_RenderOrder)
{
  const auto& table = genericMeshRenderOrderTable();
  const auto it = table.find(p_NameHash);
  if (it == table.end())
    return false;
  p_RenderOrder = it->second;
  return true;
}

Description readDescription(const char* p_PassName, const Foundation::JsonValue& p_Description)
{
  Description description;
  if (!p_Description.IsObject())
    return description;

  const auto materialPasses = p_Description.FindMember("materialPasses");
  if (materialPasses != p_Description.MemberEnd())
  {
    if (!materialPasses->value.IsArray())
      reportGenericMeshKeyType(p_PassName, "materialPasses", "an array of strings");
    else
    {
      for (const Foundation::JsonValue& element : materialPasses->value.GetArray())
      {
        // A name that is not a string cannot name a material pass: it is left out.
        if (!element.IsString())
        {
          reportGenericMeshKeyType(p_PassName, "materialPasses", "an array of strings");
          continue;
        }
        description.materialPassNames.push_back(Foundation::Name(element.GetString()).m_Hash);
      }
    }
  }

  description.renderOrder = RenderOrder::kPipeline;
  const auto renderOrder = p_Description.FindMember("renderOrder");
  if (renderOrder != p_Description.MemberEnd())
  {
    if (!renderOrder->value.IsString())
      reportGenericMeshKeyType(p_PassName, "renderOrder", "a string");
    else
    {
      const Foundation::Name orderName(renderOrder->value.GetString());
      if (!findRenderOrder(orderName.m_Hash, description.renderOrder))
      {
        Logging::logMessage(Logging::kWarning, "RenderOrder '%s' not mapped / unknown, falling back to default...",
                            Foundation::NameTable::copyString(orderName.m_Hash).c_str());
        description.renderOrder = RenderOrder::kNone;
      }
    }
  }

  const auto useStatic = p_Description.FindMember("useStaticCommandBuffer");
  if (useStatic != p_Description.MemberEnd())
  {
    if (!useStatic->value.IsBool())
      reportGenericMeshKeyType(p_PassName, "useStaticCommandBuffer", "a bool");
    description.hasUseStaticCommandBuffer = true;
    description.useStaticCommandBuffer = useStatic->value.IsTrue();
  }
  return description;
}
} // namespace Tessel::Renderer::RenderPasses::GenericMesh
