// The developer views of the material tables: the "[TSL] Material Resources" window and the
// compile information file.

#include "TesselRendererFoundationJSONHelper.h"
#include "TesselRendererImGuiIcons.h"
#include "TesselRendererResourcesMaterial.h"
#include "TesselRendererSettings.h"

#include <imgui.h>

#include <string>

namespace Tessel::Renderer::Resources
{
namespace MaterialDebugDetail
{
// U+F1FC of the icon font the ImGui set-up loads.
constexpr const char* kMaterialIcon = ImGuiIcons::kPaintBrush;

// Unformatted text keeps a percent sign in a material name from being read as a printf directive.
// SameLine puts the name beside the icon.
void iconLine(const char* p_Text)
{
  ImGui::TextUnformatted(kMaterialIcon);
  ImGui::SameLine();
  ImGui::TextUnformatted(p_Text);
}

// The allocator overload makes RapidJSON copy the characters into the document's memory. That copy
// is needed because the local string is gone when the function returns.
Foundation::JsonValue textValue(uint32_t p_NameHash, Foundation::JsonAllocator& p_Allocator)
{
  const Foundation::String text = Foundation::NameTable::copyString(p_NameHash);
  return Foundation::JsonValue(text.c_str(), p_Allocator);
}
} // namespace MaterialDebugDetail

void Material::drawResourcesWindow(bool* p_Open)
{
  using namespace MaterialDebugDetail;
  // Applies only while ImGui has no stored size for the window, so a size set by the user is kept.
  ImGui::SetNextWindowSize(ImVec2(800.0f, 700.0f), ImGuiCond_FirstUseEver);
  if (ImGui::Begin("[TSL] Material Resources", p_Open, 0))
  {
    if (ImGui::CollapsingHeader("Materials"))
    {
      ImGui::Text("Total: %u", uint32_t(ms_ActiveRefs.size()));
      for (const Ref ref : ms_ActiveRefs)
        iconLine(Foundation::NameTable::copyString(SOA(name, ref)).c_str());
    }
    if (ImGui::CollapsingHeader("Base Material Passes"))
    {
      ImGui::Text("Total: %u", uint32_t(ms_BaseMaterialPasses.size()));
      for (size_t i = 0u; i < ms_BaseMaterialPasses.size(); ++i)
      {
        // The number is the index that instances hold in baseMaterialPassIndex, so the third entry
        // is listed as "#2" followed by its name.
        const std::string line = "#" + std::to_string(i) + " " +
                                 Foundation::NameTable::copyString(ms_BaseMaterialPasses[i].name).c_str();
        iconLine(line.c_str());
      }
    }
    if (ImGui::CollapsingHeader("Material Pass Instances"))
    {
      ImGui::Text("Total: %u", uint32_t(ms_MaterialPassInstances.size()));
      for (const MaterialPassInstance& instance : ms_MaterialPassInstances)
      {
        // An instance whose index is outside the base pass table is still listed, under the text
        // that name hash 0 gives, instead of reading past the table.
        const uint32_t passName = instance.baseMaterialPassIndex < ms_BaseMaterialPasses.size()
                                      ? ms_BaseMaterialPasses[instance.baseMaterialPassIndex].name
                                      : 0u;
        iconLine(Foundation::NameTable::copyString(passName).c_str());
      }
    }
  }
  // ImGui wants End for each Begin, even when Begin returned false for a collapsed window, so it
  // stays outside the if.
  ImGui::End();
}

// Turns p_Value into an array with one object per material, replacing what it held. p_Allocator
// has to belong to the document that will own p_Value, since all nested values and strings are
// allocated from it.
void Material::buildCompileInfo(Foundation::JsonValue& p_Value, Foundation::JsonAllocator& p_Allocator,
                                const RefList& p_Refs)
{
  using namespace MaterialDebugDetail;
  p_Value.SetArray();
  p_Value.Reserve(static_cast<rapidjson::SizeType>(p_Refs.size()), p_Allocator);
  for (const Ref ref : p_Refs)
  {
    Foundation::JsonValue entry(rapidjson::kObjectType);
    entry.AddMember("name", textValue(SOA(name, ref), p_Allocator), p_Allocator);
    Foundation::JsonValue features(rapidjson::kArrayType);
    for (const Foundation::String& feature : SOA(featureNames, ref))
      features.PushBack(Foundation::JsonValue(feature.c_str(), p_Allocator), p_Allocator);
    // AddMember and PushBack move their argument and leave it null, so an array has to be filled
    // before it is attached.
    entry.AddMember("featureNames", features, p_Allocator);
    Foundation::JsonValue passes(rapidjson::kArrayType);
    for (const uint32_t pass : SOA(descMaterialPassNames, ref))
      passes.PushBack(textValue(pass, p_Allocator), p_Allocator);
    entry.AddMember("enabledMaterialPasses", passes, p_Allocator);
    p_Value.PushBack(entry, p_Allocator);
  }
}

// The document itself becomes the root array, which lets its own allocator serve the whole tree.
// The path is plain concatenation, so the working directory has to end in a separator: "data/"
// gives "data/media/materials/compile_info.json".
void Material::writeCompileInfo()
{
  using namespace MaterialDebugDetail;
  Foundation::JsonDocument document;
  buildCompileInfo(document, document.GetAllocator(), ms_ActiveRefs);
  const std::string path = std::string(Settings::ms_WorkingDirectory.c_str()) + "media/materials/compile_info.json";
  Foundation::JSONHelper::writePrettyFile(path.c_str(), document);
}
} // namespace Tessel::Renderer::Resources
