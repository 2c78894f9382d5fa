/*
 * Turns the JSON description of a mesh pass into plain values: the material pass names, the render
 * order and the static command buffer choice. Order names are matched by hash against a table
 * built on first use. Problems with the order name lead to a warning and a fallback, never to a
 * failed read.
 */
#include "renderpasses/TesselRendererRenderPassGenericMesh.h"

#include "TesselRendererDrawCommandDispatcher.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererLogging.h"
#include "TesselRendererRenderPassBase.h"

#include <mutex>

namespace Tessel::Renderer::RenderPasses::GenericMesh
{
// Shared by all passes of this type, so a warning from one pass also holds back the same warning
// from the others for the interval.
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
  // Guards the filling, so passes read from several threads at once find the table complete.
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
} // namespace

// Leaves p_RenderOrder untouched when the name is unknown; the caller picks the fallback.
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

  readNameArrayKey(p_Description, p_PassName, "materialPasses", description.materialPassNames);

  // Two different fallbacks apply: a missing "renderOrder" gives kPipeline, while a name that is
  // present but unknown gives kNone.
  description.renderOrder = RenderOrder::kPipeline;
  Foundation::String orderText;
  if (readStringKey(p_Description, p_PassName, "renderOrder", orderText))
  {
    const Foundation::Name orderName(orderText.c_str());
    if (!findRenderOrder(orderName.m_Hash, description.renderOrder))
    {
      Logging::logMessage(Logging::kWarning, "RenderOrder '%s' not mapped / unknown, falling back to default...",
                          Foundation::NameTable::copyString(orderName.m_Hash).c_str());
      description.renderOrder = RenderOrder::kNone;
    }
  }

  // Without the key the pass keeps what its slot held; only the JSON value true counts.
  description.hasUseStaticCommandBuffer = p_Description.HasMember("useStaticCommandBuffer");
  description.useStaticCommandBuffer = readBoolKey(p_Description, p_PassName, "useStaticCommandBuffer", false);
  return description;
}
} // namespace Tessel::Renderer::RenderPasses::GenericMesh
