/*
 * Holds the look of the shader node graph in the shared ms_Style and moves it between JSON files,
 * a menu and an editor window. Static tables tie a JSON key to a widget label and a member of
 * NodeGraphStyle, so loading, saving and editing walk the same rows. Loading looks values up by
 * key and overwrites only what it can read; saving writes in table order to the file named by the
 * editor state. Two outline colours also exist as float vectors, so code that changes them has to
 * call refreshUnpackedColors afterwards.
 */
#include "TesselRendererShaderNodeGraphStyle.h"

#include "TesselRendererFoundationJsonParse.h"
#include "TesselRendererFoundationJSONHelper.h"
#include "TesselRendererLogging.h"
#include "TesselRendererSettings.h"
#include "TesselRendererShaderFiles.h"
#include "TesselRendererShaderNodeGraphCommon.h"
#include "TesselRendererShaderNodeGraphEditor.h"
#include "TesselRendererShaderNodeGraphFiles.h"
#include "platform/TesselRendererPlatformFileSearch.h"

#include <cmath>
#include <cstdio>

#include <imgui.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

namespace Tessel::Renderer::ShaderNodeGraph
{
namespace
{
using Foundation::JsonDocument;
using Foundation::JsonValue;
using StyleWriter = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

// Joined directly to the working directory, which therefore has to end in a separator itself. The
// directory scan uses the same prefix and suffix as getStylePath, which ties the listed names to
// the files that get opened.
constexpr const char* kStyleDirectory = "assets/shader_node_graphs/styles/";
constexpr const char* kStyleSuffix = ".node_graph_style.json";

// One packed colour of the style. The member pointer lets a single loop reach every field, so a
// new colour needs a row rather than code in the loader and the writer. _drawStyleEditor addresses
// the rows by index, though, so inserting or moving one also means adjusting its group ends.
struct ColorField
{
  const char* key;
  const char* label;
  uint32_t NodeGraphStyle::*field;
};
// In file order; the last two have no widget.
const ColorField kColorFields[] = {
    {"node_background_color", "Node Background Color", &NodeGraphStyle::node_background_color},
    {"node_header_color", "Node Header Color", &NodeGraphStyle::node_header_color},
    {"node_outline_hovered_color", "Node Outline Hovered Color", &NodeGraphStyle::node_outline_hovered_color},
    {"node_outline_selected_color", "Node Outline Selected Color", &NodeGraphStyle::node_outline_selected_color},
    {"node_outline_error_color", "Node Outline Error Color", &NodeGraphStyle::node_outline_error_color},
    {"node_slot_color", "Node Slot Color", &NodeGraphStyle::node_slot_color},
    {"node_slot_outline_hovered_color", "Node Slot Outline Hovered Color", &NodeGraphStyle::node_slot_outline_hovered_color},
    {"node_group_background_color", "Node Group Background Color", &NodeGraphStyle::node_group_background_color},
    {"node_group_background_hovered_color", "Node Group Background Hovered Color",
     &NodeGraphStyle::node_group_background_hovered_color},
    {"grid_small_color", nullptr, &NodeGraphStyle::grid_small_color},
    {"grid_large_color", nullptr, &NodeGraphStyle::grid_large_color},
};

// The float rows form two tables because the step fields stand between them, both in the saved
// file and in the editor window.
struct FloatField
{
  const char* key;
  const char* label;
  float NodeGraphStyle::*field;
};
const FloatField kMeasureFields[] = {
    {"link_line_thickness", "Link Line Thickness", &NodeGraphStyle::link_line_thickness},
    {"node_outline_thickness", "Node Outline Thickness", &NodeGraphStyle::node_outline_thickness},
    {"node_slot_inner_radius", "Node Slot Inner Radius", &NodeGraphStyle::node_slot_inner_radius},
    {"node_slot_outer_radius", "Node Slot Outer Radius", &NodeGraphStyle::node_slot_outer_radius},
    {"node_slot_outline_thickness", "Node Slot Outline Thickness", &NodeGraphStyle::node_slot_outline_thickness},
};
const FloatField kHoverFields[] = {
    {"hovering_fade_time_in_seconds", "Hovering Fade Time (Seconds)", &NodeGraphStyle::hovering_fade_time_in_seconds},
    {"hovering_slot_scale_factor", "Hovering Slot Scale Factor", &NodeGraphStyle::hovering_slot_scale_factor},
};

struct StepField
{
  const char* key;
  const char* label;
  uint32_t NodeGraphStyle::*field;
};
// Row order counts: the editor draws rows 0 to 3 as one group and row 4 behind a separator of its
// own.
const StepField kStepFields[] = {
    {"min_node_width_in_grid_steps", "Min Node Width (Grid Steps)", &NodeGraphStyle::min_node_width_in_grid_steps},
    {"min_node_height_in_grid_steps", "Min Node Height (Grid Steps)", &NodeGraphStyle::min_node_height_in_grid_steps},
    {"node_content_padding_in_grid_steps", "Node Content Padding (Grid Steps)",
     &NodeGraphStyle::node_content_padding_in_grid_steps},
    {"slot_spacing_in_grid_steps", "Slot Spacing (Grid Steps)", &NodeGraphStyle::slot_spacing_in_grid_steps},
    {"base_line_link_offset_in_grid_steps", "Base Line Link Offset (Grid Steps)",
     &NodeGraphStyle::base_line_link_offset_in_grid_steps},
};

// Going through ImGui's conversion keeps the channel order of the packed value in step with the
// one ImGui was built with. Channels are expected in the range 0 to 255.
uint32_t packStyleColor(uint32_t p_Red, uint32_t p_Green, uint32_t p_Blue, uint32_t p_Alpha)
{
  const float scale = 1.0f / 255.0f;
  return ImGui::ColorConvertFloat4ToU32(
      ImVec4(float(p_Red) * scale, float(p_Green) * scale, float(p_Blue) * scale, float(p_Alpha) * scale));
}

// [r, g, b, a] with the low 8 bits of each integer; false for anything else.
bool readColor(const JsonValue& p_Value, uint32_t& p_Color)
{
  // p_Color is written only after all four channels have passed, so an array of the wrong length
  // or a bad element leaves the caller's colour as it was.
  if (!p_Value.IsArray() || p_Value.Size() != 4u)
    return false;
  uint32_t channels[4];
  for (rapidjson::SizeType i = 0u; i < 4u; ++i)
  {
    const JsonValue& channel = p_Value[i];
    // Positive and negative integers need different getters. The mask wraps instead of clamping:
    // 300 becomes 44, 256 becomes 0 and -1 becomes 255. A number written as 255.0 is not an
    // integer to RapidJSON and fails the whole colour.
    if (channel.IsUint64())
      channels[i] = uint32_t(channel.GetUint64()) & 0xFFu;
    else if (channel.IsInt64())
      channels[i] = uint32_t(uint64_t(channel.GetInt64())) & 0xFFu;
    else
      return false;
  }
  p_Color = packStyleColor(channels[0], channels[1], channels[2], channels[3]);
  return true;
}

// Inverse of readColor. Rounding is needed because a byte divided by 255 and multiplied again may
// land just below the whole number, where a plain cast would lose one step.
void writeColor(StyleWriter& p_Writer, uint32_t p_Color)
{
  const ImVec4 unpacked = ImGui::ColorConvertU32ToFloat4(p_Color);
  p_Writer.StartArray();
  for (float channel : {unpacked.x, unpacked.y, unpacked.z, unpacked.w})
    p_Writer.Uint(uint32_t(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f)));
  p_Writer.EndArray();
}

// The result points into the document and is valid only while that lives unchanged; null stands
// for a missing key. RapidJSON's FindMember demands an object, which readStyleFile ensures for the
// root.
const JsonValue* findStyleMember(const JsonValue& p_Object, const char* p_Name)
{
  const auto it = p_Object.FindMember(p_Name);
  return it != p_Object.MemberEnd() ? &it->value : nullptr;
}

// p_Document is ready for member lookups only when this returns true. The failing branches log
// before they return, so the caller can leave without a message.
bool readStyleFile(const char* p_Path, JsonDocument& p_Document)
{
  Foundation::Vector<char> text;
  if (!ShaderFiles::readText(p_Path, text))
  {
    Logging::logMessage(Logging::kWarning, "Failed to load file '%s'!", p_Path);
    return false;
  }
  if (!Foundation::JsonParse::parseFileText(p_Path, text.data(), text.size() - 1u, p_Document,
                                            Foundation::JsonParse::Comments::kRefused))
  {
    Logging::logMessage(Logging::kWarning, "Failed to load file '%s'!", p_Path);
    return false;
  }
  if (!p_Document.IsObject())
  {
    Logging::logMessage(Logging::kWarning, "Style file '%s' does not hold a JSON object!", p_Path);
    Logging::logMessage(Logging::kWarning, "Failed to load file '%s'!", p_Path);
    return false;
  }
  return true;
}

// ColorEdit4 edits four consecutive floats, so the packed colour is unpacked and repacked on each
// call, edited or not. An untouched colour comes back with the same bytes.
void colorWidget(const char* p_Label, uint32_t& p_Color)
{
  ImVec4 unpacked = ImGui::ColorConvertU32ToFloat4(p_Color);
  ImGui::ColorEdit4(p_Label, &unpacked.x);
  p_Color = ImGui::ColorConvertFloat4ToU32(unpacked);
}

// Zero for both step arguments leaves out the plus and minus buttons. The widgets write straight
// into ms_Style, so an edit takes effect without a separate apply step.
void floatWidgets(const FloatField* p_Fields, size_t p_Count)
{
  for (size_t i = 0u; i < p_Count; ++i)
    ImGui::InputFloat(p_Fields[i].label, &(ms_Style.*p_Fields[i].field), 0.0f, 0.0f, "%.3f");
}

// InputInt works on a signed int, hence the copy, which goes back into the style only when the
// widget reports an edit.
void stepWidget(const StepField& p_Field)
{
  int value = int(ms_Style.*p_Field.field);
  if (ImGui::InputInt(p_Field.label, &value, 1, 100))
    ms_Style.*p_Field.field = uint32_t(value);
}
} // namespace

// In ImGui's default layout the top byte is alpha, followed by blue, green and red. The Inputs
// value 0xFF2B1F23 is then saved as [35, 31, 43, 255].
CategoryColors NodeGraphStyle::defaultCategoryColors()
{
  CategoryColors colors;
  colors[Foundation::Name("Inputs")] = 0xFF2B1F23u;
  colors[Foundation::Name("Constants")] = 0xFF382636u;
  colors[Foundation::Name("Utilities")] = 0xFF422D3Au;
  colors[Foundation::Name("Math")] = 0xFF422D2Eu;
  colors[Foundation::Name("Outputs")] = 0xFF382A26u;
  colors[Foundation::Name("Gradients")] = 0xFF38292Au;
  return colors;
}

// The float vectors are derived data and are not saved. Loading and the editor refresh them after
// writing the packed fields.
void NodeGraphStyle::refreshUnpackedColors()
{
  const ImVec4 outline = ImGui::ColorConvertU32ToFloat4(node_outline_hovered_color);
  nodeOutlineHoveredColor = glm::vec4(outline.x, outline.y, outline.z, outline.w);
  const ImVec4 slot = ImGui::ColorConvertU32ToFloat4(node_slot_outline_hovered_color);
  nodeSlotOutlineHoveredColor = glm::vec4(slot.x, slot.y, slot.z, slot.w);
}

Foundation::String getStylePath(const char* p_StyleName)
{
  return Settings::ms_WorkingDirectory + kStyleDirectory + p_StyleName + kStyleSuffix;
}

// Values go into the live style as they are read, so a key that is absent or of the wrong type
// keeps what the previously loaded style had. A file that cannot be read or parsed, or whose root
// is no object, changes nothing.
void _loadStyle(const char* p_StyleName)
{
  const Foundation::String path = getStylePath(p_StyleName);
  JsonDocument document;
  if (!readStyleFile(path.c_str(), document))
    return;

  NodeGraphStyle& style = ms_Style;
  // Collects problems for one summary warning. A missing category mapping adds one, and so does
  // each unreadable colour inside a mapping.
  uint32_t unreadable = 0u;
  for (const ColorField& entry : kColorFields)
  {
    const JsonValue* value = findStyleMember(document, entry.key);
    if (value == nullptr || !readColor(*value, style.*entry.field))
      ++unreadable;
  }
  const auto readFloats = [&](const FloatField* p_Fields, size_t p_Count)
  {
    for (size_t i = 0u; i < p_Count; ++i)
    {
      const JsonValue* value = findStyleMember(document, p_Fields[i].key);
      // Integers pass IsNumber too, so 2 and 2.0 both load.
      if (value != nullptr && value->IsNumber())
        style.*p_Fields[i].field = float(value->GetDouble());
      else
        ++unreadable;
    }
  };
  readFloats(kMeasureFields, sizeof(kMeasureFields) / sizeof(kMeasureFields[0]));
  for (const StepField& entry : kStepFields)
  {
    const JsonValue* value = findStyleMember(document, entry.key);
    // IsUint turns down negative numbers and anything written with a decimal point, such as 4.0.
    if (value != nullptr && value->IsUint())
      style.*entry.field = value->GetUint();
    else
      ++unreadable;
  }
  readFloats(kHoverFields, sizeof(kHoverFields) / sizeof(kHoverFields[0]));
  // Has to follow the colour loop; before it, the vectors would take the hover colours of the
  // previous style.
  style.refreshUnpackedColors();

  const JsonValue* categories = findStyleMember(document, "category_color_mapping");
  if (categories != nullptr && categories->IsObject())
  {
    // Unlike the single values, the mapping is replaced as a whole: categories the file does not
    // list disappear. If the key is missing or holds no object, the old mapping stays.
    style.category_color_mapping.clear();
    for (const auto& member : categories->GetObject())
    {
      uint32_t color = 0u;
      if (readColor(member.value, color))
        style.category_color_mapping[Foundation::Name(member.name.GetString())] = color;
      else
        ++unreadable;
    }
  }
  else
    ++unreadable;
  if (unreadable > 0u)
    Logging::logMessage(Logging::kWarning, "Style file '%s': %u values are missing or not of their type and were kept!",
                        path.c_str(), unreadable);
}

// The full text is built in memory before the file is opened, because opening with "wb" empties an
// existing file.
void _saveStyle()
{
  const NodeGraphStyle& style = ms_Style;
  rapidjson::StringBuffer buffer;
  StyleWriter writer(buffer);
  writer.StartObject();
  for (const ColorField& entry : kColorFields)
  {
    writer.Key(entry.key);
    writeColor(writer, style.*entry.field);
  }
  for (const FloatField& entry : kMeasureFields)
  {
    writer.Key(entry.key);
    // A float widens to double exactly, so 0.1f is written as 0.10000000149011612 and reads back
    // as the same float.
    writer.Double(double(style.*entry.field));
  }
  for (const StepField& entry : kStepFields)
  {
    writer.Key(entry.key);
    writer.Uint(style.*entry.field);
  }
  for (const FloatField& entry : kHoverFields)
  {
    writer.Key(entry.key);
    writer.Double(double(style.*entry.field));
  }
  writer.Key("category_color_mapping");
  writer.StartObject();
  for (const auto& [name, color] : style.category_color_mapping)
  {
    // The mapping is keyed by name hash, so the readable JSON key has to come from the name table.
    const Foundation::String text = Foundation::NameTable::copyString(name.m_Hash);
    writer.Key(text.c_str(), rapidjson::SizeType(text.size()));
    writeColor(writer, color);
  }
  writer.EndObject();
  writer.EndObject();

  const Foundation::String path = getStylePath(ShaderNodeGraphEditor::ms_State.styleName.c_str());
  FILE* file = fopen(path.c_str(), "wb");
  if (file == nullptr)
  {
    Logging::logMessage(Logging::kWarning, "Failed to write file '%s'!", path.c_str());
    return;
  }
  fwrite(buffer.GetString(), 1u, buffer.GetSize(), file);
  fclose(file);
}

// An empty result also counts as built, so a directory without styles is not scanned on every
// draw. A file added later appears only once the menu item asks for a rebuild.
void _updateAvailableStyles()
{
  availableStyles.clear();
  listDataFileNames(kStyleDirectory, kStyleSuffix, availableStyles);
  availableStylesBuilt = true;
}

void pickStyle(const char* p_StyleName)
{
  // The name may be an entry of the list a later rebuild replaces.
  const Foundation::String name(p_StyleName);
  _loadStyle(name.c_str());
  ShaderNodeGraphEditor::ms_State.styleName = name;
}

void _drawStyleMenuItems()
{
  if (!availableStylesBuilt)
    _updateAvailableStyles();
  ShaderNodeGraphEditorState& state = ShaderNodeGraphEditor::ms_State;
  // The click is only noted in the loop and carried out after it. The pointer refers into
  // availableStyles, so it has to be used before the rebuild further down.
  const char* picked = nullptr;
  for (const Foundation::String& name : availableStyles)
    if (ImGui::MenuItem(name.c_str(), nullptr, name == state.styleName))
      picked = name.c_str();
  if (picked != nullptr)
    pickStyle(picked);
  if (!availableStyles.empty())
    ImGui::Separator();
  if (ImGui::MenuItem("Update Available Styles"))
    _updateAvailableStyles();
  if (ImGui::MenuItem("Style Editor"))
    state.styleEditorVisible = true;
  ImGui::Separator();
  if (ImGui::MenuItem("Save Style"))
    _saveStyle();
  // Replaces unsaved edits with whatever values the file holds.
  if (ImGui::MenuItem("Reload Style"))
    _loadStyle(state.styleName.c_str());
}

void _drawStyleEditor()
{
  NodeGraphStyle& style = ms_Style;
  ImGui::SetNextWindowSize(ImVec2(600.0f, 600.0f), ImGuiCond_FirstUseEver);
  // Begin returns false while the window is collapsed, yet ImGui requires End either way, so End
  // stands outside the block. The close button clears styleEditorVisible through the pointer.
  if (ImGui::Begin("[TSL] Shader Node Graph Style Editor", &ShaderNodeGraphEditor::ms_State.styleEditorVisible))
  {
    // Groups of the colour table with their separators: 2, 3, 2, 2 widgets.
    const uint32_t groupEnds[] = {2u, 5u, 7u, 9u};
    // The index runs on across the groups, giving rows 0-1, 2-4, 5-6 and 7-8. Rows 9 and 10 have
    // null labels and must stay beyond the last group end.
    uint32_t field = 0u;
    for (uint32_t end : groupEnds)
    {
      for (; field < end; ++field)
        colorWidget(kColorFields[field].label, style.*kColorFields[field].field);
      // These two groups contain row 2 and row 6, the hover outlines of nodes and slots, which are
      // the colours with float copies.
      if (end == 5u || end == 7u)
        style.refreshUnpackedColors();
      ImGui::Separator();
    }

    // ImGui derives a widget's identity from its label, so this scope keeps a category name from
    // clashing with an equal label elsewhere in the window.
    ImGui::PushID("CategoryColorMapping");
    for (auto& [name, color] : style.category_color_mapping)
      colorWidget(Foundation::NameTable::copyString(name.m_Hash).c_str(), color);
    ImGui::PopID();
    ImGui::Separator();

    floatWidgets(kMeasureFields, sizeof(kMeasureFields) / sizeof(kMeasureFields[0]));
    ImGui::Separator();
    for (uint32_t i = 0u; i < 4u; ++i)
      stepWidget(kStepFields[i]);
    ImGui::Separator();
    stepWidget(kStepFields[4]);
    ImGui::Separator();
    floatWidgets(kHoverFields, sizeof(kHoverFields) / sizeof(kHoverFields[0]));
    ImGui::Separator();
  }
  ImGui::End();
}
} // namespace Tessel::Renderer::ShaderNodeGraph
