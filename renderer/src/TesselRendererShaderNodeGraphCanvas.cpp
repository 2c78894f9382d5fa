/*
 * Draws the shader node graph with ImGui each frame and turns mouse input into selection,
 * dragging, linking and context menu actions. drawCanvasItems runs the frame in a fixed order:
 * groups, links, nodes, the pending link, then the menu and the group dialog, with hover results
 * gathered on the way for the menu. Positions are kept in canvas units and become screen pixels
 * through the origin and the zoom, while a node's size is measured in pixels as it is drawn and
 * used by the next frame. Pending clicks and text buffers live in ms_Canvas, the graph itself in
 * ms_Graph.
 */
#include "TesselRendererShaderNodeGraphCanvas.h"

#include "TesselRendererImGuiIcons.h"

#include "TesselRendererLogging.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererShaderNodeGraphCompiler.h"
#include "TesselRendererShaderNodeGraphEditor.h"
#include "TesselRendererShaderNodeGraphStyle.h"

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstring>

#include <imgui.h>

namespace Tessel::Renderer::ShaderNodeGraph
{
namespace
{
// ImGui's default packing keeps red in the lowest byte and alpha in the highest, so these literals
// read as alpha, blue, green, red.
constexpr uint32_t kChannelRed = 0xFF454CFFu;
constexpr uint32_t kChannelGreen = 0xFF60FF3Fu;
constexpr uint32_t kChannelBlue = 0xFFFF605Bu;
constexpr uint32_t kChannelAlpha = 0xFF7F7F7Fu;
constexpr uint32_t kSlotLabelBackground = 0xE6000000u;
constexpr const char* kIconCollapsed = ImGuiIcons::kArrowAltCircleUp;
constexpr const char* kIconExpanded = ImGuiIcons::kArrowAltCircleDown;
// ImGui::Combo takes zero-terminated items ended by an empty one; the literal's own terminator
// supplies that last zero. drawBodyEditor stores the item's index in the node, so reordering the
// items changes what existing nodes mean.
constexpr const char* kTextureAliases = "Albedo\0Normal\0Parameter\0";

// Shared with the editor, so the handles in it are not assumed alive: dragNodes and
// destroySelectedNodes test them with isActiveNode before touching a node.
Foundation::Vector<NodeHandle>& selection() { return ShaderNodeGraphEditor::selectedNodes; }

ImVec2 toIm(const glm::vec2& p_Value) { return ImVec2(p_Value.x, p_Value.y); }
glm::vec2 toGlm(const ImVec2& p_Value) { return glm::vec2(p_Value.x, p_Value.y); }

float canvasScale() { return ShaderNodeGraphEditor::ms_State.canvasScale; }
float gridStep() { return float(ms_Style.gridStep); }

// Searches the member lists of the active groups one after the other. The context menu runs this
// over the selection on every frame that a node's menu is open.
bool isGrouped(NodeHandle p_Node)
{
  for (GroupHandle group : ms_Graph.activeGroups)
  {
    const NodeGroup& record = getGroup(group);
    if (std::find(record.nodes.begin(), record.nodes.end(), p_Node) != record.nodes.end())
      return true;
  }
  return false;
}

// Generic inputs and outputs do carry data, the type name stored by createGenericNodeAtScreen, but
// nothing to edit, so they are drawn as a plain header without arrow or body.
bool hasBody(const Node& p_Node)
{
  return p_Node._dataType != uint8_t(NodeDataType::kNone) && p_Node.getType() != NodeType::kGenericInput &&
         p_Node.getType() != NodeType::kGenericOutput;
}

// The slot count to draw: fades and links address at most 16 slots per side.
uint32_t drawnSlotCount(uint32_t p_Count) { return std::min(p_Count, kMaxSlotsPerNode); }

// Only the position is multiplied by the zoom: node.size is already in pixels, so callers add it
// to this corner unscaled.
glm::vec2 nodeCorner(const glm::vec2& p_Origin, const Node& p_Node) { return p_Origin + canvasScale() * p_Node.displayPosition; }
float slotStep() { return float(ms_Style.slot_spacing_in_grid_steps) * gridStep() * canvasScale(); }
// The first slot sits one slotStep below the corner. With a spacing of 2 grid steps, a grid step
// of 16 and a zoom of 0.5 the slotStep is 16 pixels, so slot 0 lies 16 pixels down and slot 2 lies
// 48.
glm::vec2 inputSlotCenter(const glm::vec2& p_Origin, const Node& p_Node, uint32_t p_Slot)
{
  const glm::vec2 corner = nodeCorner(p_Origin, p_Node);
  return glm::vec2(corner.x, corner.y + float(p_Slot + 1u) * slotStep());
}
glm::vec2 outputSlotCenter(const glm::vec2& p_Origin, const Node& p_Node, uint32_t p_Slot)
{
  const glm::vec2 corner = nodeCorner(p_Origin, p_Node);
  return glm::vec2(corner.x + p_Node.size.x, corner.y + float(p_Slot + 1u) * slotStep());
}

// Rounds up to a whole number of grid steps, taken without the zoom: 40 with a step of 16 gives
// 48, and 48 stays 48.
float ceilStep(float p_Value) { return gridStep() * std::ceil(p_Value / gridStep()); }

glm::vec4 unpackColor(uint32_t p_Color)
{
  const ImVec4 color = ImGui::ColorConvertU32ToFloat4(p_Color);
  return glm::vec4(color.x, color.y, color.z, color.w);
}
uint32_t packColor(const glm::vec4& p_Color) { return ImGui::ColorConvertFloat4ToU32(ImVec4(p_Color.x, p_Color.y, p_Color.z, p_Color.w)); }

// A category outside the table gives an empty string, so callers can pass the result straight to a
// "%s" format.
const char* categoryIcon(Foundation::Name p_Category)
{
  for (uint32_t i = 0u; i < kCategoryCount; ++i)
    if (Foundation::Name(kCategoryNames[i]) == p_Category)
      return kCategoryIcons[i];
  return "";
}

// Falls back to the current font when the atlas holds just one, so callers can pair PushFont and
// PopFont without a test.
ImFont* descriptionFont()
{
  ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  return atlas->Fonts.Size > 1 ? atlas->Fonts[1] : ImGui::GetFont();
}

uint32_t textColorDarkened() { return adjustColorBrightness(ImGui::GetColorU32(ImGuiCol_Text), -0.1f); }

// The polyline of the rectangular and Z-line styles, or the curve, from p_From to p_To.
void drawLinkShape(ImDrawList* p_DrawList, const glm::vec2& p_From, const glm::vec2& p_To, uint32_t p_Color)
{
  const float k = canvasScale();
  const float thickness = ms_Style.link_line_thickness * k;
  // p_From is the output side: bent lines leave it to the right by this offset and, in the Z
  // style, reach p_To from its left. Swapped ends would give stubs that run back over the nodes.
  const float offset = float(ms_Style.base_line_link_offset_in_grid_steps) * gridStep() * k;
  const int32_t style = int32_t(ShaderNodeGraphEditor::ms_State.linkRenderingStyle);
  if (style == int32_t(LinkRenderingStyle::kCurved))
  {
    // The handles are horizontal, so the curve leaves and enters the slots level. Their length
    // follows the square of the zoom: a grid step of 16 gives 32 pixels at zoom 1 and 8 at zoom
    // 0.5.
    const float c = 2.0f * gridStep() * k * k;
    p_DrawList->AddBezierCubic(toIm(p_From), ImVec2(p_From.x + c, p_From.y), ImVec2(p_To.x - c, p_To.y), toIm(p_To), p_Color,
                               thickness);
    return;
  }
  if (style != int32_t(LinkRenderingStyle::kRectangularLine) && style != int32_t(LinkRenderingStyle::kZLine))
    return;
  p_DrawList->PathClear();
  p_DrawList->PathLineTo(toIm(p_From));
  // Ends at equal height get one straight segment. For ends (0, 0) and (100, 40) with an offset of
  // 20, the rectangular style bends at (20, 0) and (20, 40), the Z style at (20, 0) and (80, 40).
  if (std::fabs(p_From.y - p_To.y) >= FLT_EPSILON)
  {
    p_DrawList->PathLineTo(ImVec2(p_From.x + offset, p_From.y));
    if (style == int32_t(LinkRenderingStyle::kRectangularLine))
      p_DrawList->PathLineTo(ImVec2(p_From.x + offset, p_To.y));
    else
      p_DrawList->PathLineTo(ImVec2(p_To.x - offset, p_To.y));
  }
  p_DrawList->PathLineTo(toIm(p_To));
  p_DrawList->PathStroke(p_Color, 0, thickness);
}

// Starts empty each frame, is filled while groups and nodes are drawn and is then read by
// drawContextMenu. Both handles may be set when a node lies over a group; the menu then goes to
// the node.
struct FrameHover
{
  NodeHandle node;
  GroupHandle group;
  bool contextMenuRequested = false;
};

void drawGroups(ImDrawList* p_DrawList, const glm::vec2& p_Origin, FrameHover& p_Hover)
{
  const float g = gridStep();
  const float k = canvasScale();
  for (GroupHandle groupHandle : ms_Graph.activeGroups)
  {
    NodeGroup& group = getGroup(groupHandle);
    glm::vec2 boxMin(FLT_MAX);
    glm::vec2 boxMax(-FLT_MAX);
    bool any = false;
    for (NodeHandle member : group.nodes)
    {
      // Members that are no longer active add nothing to the box, and a group without an active
      // member is not drawn at all.
      if (!isActiveNode(member))
        continue;
      const Node& node = getNode(member);
      const glm::vec2 corner = nodeCorner(p_Origin, node);
      boxMin = glm::min(boxMin, corner);
      boxMax = glm::max(boxMax, corner + node.size);
      any = true;
    }
    if (!any)
      continue;
    ImGui::PushID(int(groupHandle.index));
    // Leaves two grid steps of margin at the sides and bottom and six above, where the name and
    // description go: 32 and 96 pixels with a step of 16 at zoom 1.
    boxMin -= glm::vec2(2.0f * g * k, 6.0f * g * k);
    boxMax += glm::vec2(2.0f * g * k);
    ImGui::SetCursorScreenPos(toIm(boxMin));
    ImGui::InvisibleButton("##NodeGroup", toIm(glm::max(boxMax - boxMin, glm::vec2(1.0f))));
    // The box covers its members, so it must let the nodes submitted later take the mouse from it.
    ImGui::SetItemAllowOverlap();
    if (ImGui::IsItemActive() && ImGui::IsMouseDragging(ImGuiMouseButton_Left))
    {
      // MouseDelta is in pixels while positions are in canvas units, so without the division the
      // group would lag behind or outrun the pointer at zooms other than 1.
      const glm::vec2 delta = toGlm(ImGui::GetIO().MouseDelta) / k;
      for (NodeHandle member : group.nodes)
        if (isActiveNode(member))
          getNode(member).position += delta;
    }
    uint32_t color = ms_Style.node_group_background_color;
    if (ImGui::IsItemHovered())
    {
      // Overlapping groups write to the same field, so the last one drawn under the mouse wins.
      p_Hover.group = groupHandle;
      if (ImGui::IsMouseClicked(ImGuiMouseButton_Right))
        p_Hover.contextMenuRequested = true;
      color = ms_Style.node_group_background_hovered_color;
    }
    ImGui::SetCursorScreenPos(ImVec2(boxMin.x + g * k, boxMin.y + g * k));
    ImGui::BeginGroup();
    if (!group.name.empty())
      ImGui::TextUnformatted(group.name.c_str());
    if (!group.description.empty())
    {
      ImGui::PushFont(descriptionFont());
      ImGui::PushStyleColor(ImGuiCol_Text, textColorDarkened());
      ImGui::TextUnformatted(group.description.c_str());
      ImGui::PopStyleColor();
      ImGui::PopFont();
    }
    ImGui::EndGroup();
    p_DrawList->AddRectFilled(toIm(boxMin), toIm(boxMax), color, 4.0f, ImDrawFlags_RoundCornersAll);
    ImGui::PopID();
  }
}

void drawLinks(ImDrawList* p_DrawList, const glm::vec2& p_Origin)
{
  for (LinkHandle linkHandle : ms_Graph.activeLinks)
  {
    const NodeLink& nodeLink = getLink(linkHandle);
    TESSELR_ASSERT(nodeLink.left.isValid());
    TESSELR_ASSERT(nodeLink.right.isValid());
    // A valid handle can still name a node that is no longer active, so both ends are tested
    // before getNode.
    if (!isActiveNode(nodeLink.left) || !isActiveNode(nodeLink.right))
      continue;
    const Node& left = getNode(nodeLink.left);
    const Node& right = getNode(nodeLink.right);
    drawLinkShape(p_DrawList, outputSlotCenter(p_Origin, left, nodeLink.getLeftSlot()),
                  inputSlotCenter(p_Origin, right, nodeLink.getRightSlot()), getSlotColor(left, nodeLink.getLeftSlot()));
  }
}

void colorPreview(const glm::vec4& p_Color)
{
  const float side = 64.0f * canvasScale();
  ImGui::ColorButton("##ColorPreview", ImVec4(p_Color.x, p_Color.y, p_Color.z, p_Color.w), 0, ImVec2(side, side));
}

// The node refers to its image by name. The picker starts from the current name and changes it
// only when an entry is chosen, so the unconditional setName at the end leaves the node as it was
// when the list is closed without a choice.
void drawTextureEditor(Node& p_Node, float p_ContentWidth)
{
  const Foundation::Name imageName = p_Node.getName();
  const Resources::Ref selectedImageRef = Resources::Image::findByName(imageName);
  TESSELR_ASSERT(selectedImageRef.isValid());
  if (selectedImageRef.isValid())
    ImGui::Image(reinterpret_cast<ImTextureID>(selectedImageRef._raw), ImVec2(p_ContentWidth, p_ContentWidth), ImVec2(0.0f, 0.0f),
                 ImVec2(1.0f, 1.0f), ImVec4(1.0f, 1.0f, 1.0f, 1.0f), ImVec4(0.0f, 0.0f, 0.0f, 0.0f));
  ImGui::InputText("##ImageFilter", ms_Canvas.textureFilter, kTextureFilterBytes);
  const Foundation::String preview =
      selectedImageRef.isValid() ? Resources::Internal::nameText(SOA_RES(Resources::Image, name, selectedImageRef)) : Foundation::String();
  Foundation::Name picked = imageName;
  if (ImGui::BeginCombo("##TextureSelector", preview.c_str()))
  {
    for (const Resources::Ref image : Resources::Image::ms_ActiveRefs)
    {
      const uint32_t nameHash = SOA_RES(Resources::Image, name, image);
      const Foundation::String name = Resources::Internal::nameText(nameHash);
      // The filter narrows the list only; an image it hides stays the node's texture.
      if (!matchesFilter(name.c_str(), ms_Canvas.textureFilter))
        continue;
      const bool selected = image == selectedImageRef;
      // The image id keeps entries with equal texts apart for ImGui.
      ImGui::PushID(int(image.d.id));
      if (ImGui::Selectable(name.c_str(), selected))
        picked = Foundation::Name(nameHash);
      if (selected)
        ImGui::SetItemDefaultFocus();
      ImGui::PopID();
    }
    ImGui::EndCombo();
  }
  p_Node.setName(picked);
}

void drawShaderVariableEditor(Node& p_Node)
{
  NameAndAdditionalValue value = p_Node.getNameAndAdditionalValue();
  const Foundation::String text = Foundation::NameTable::copyString(value.name.m_Hash);
  copyToTextBuffer(ms_Canvas.shaderVariableName, kShaderVariableNameBytes, text.c_str());
  ImGui::InputText("Name", ms_Canvas.shaderVariableName, kShaderVariableNameBytes);
  // A type out of range is shown as entry 0. The list below starts at 1, so entry 0 can be
  // displayed but not picked.
  const uint32_t current = value.values[0] < uint32_t(ShaderVariableType::kCount) ? value.values[0] : 0u;
  const char* previewText = kShaderVariableTypeNames[current];
  if (ImGui::BeginCombo("Type", previewText))
  {
    for (uint32_t type = 1u; type < uint32_t(ShaderVariableType::kCount); ++type)
      if (ImGui::Selectable(kShaderVariableTypeNames[type], strcmp(kShaderVariableTypeNames[type], previewText) == 0))
        value.values[0] = type;
    ImGui::EndCombo();
  }
  // Only a changed text is hashed and registered; an unchanged one keeps the node's name, also
  // one whose text the name table does not hold.
  const char* typed = ms_Canvas.shaderVariableName;
  if (typed[0] == '\0')
    value.name = Foundation::Name(0u);
  else if (strcmp(typed, text.c_str()) != 0)
    value.name = Foundation::Name(typed);
  p_Node.setNameAndAdditionalValue(value);
}

// The lowest byte becomes x and the highest w, with 255 mapping to 1.0.
glm::vec4 unpackBytes(uint32_t p_Word)
{
  return glm::vec4(float(p_Word & 0xFFu), float((p_Word >> 8u) & 0xFFu), float((p_Word >> 16u) & 0xFFu), float(p_Word >> 24u)) / 255.0f;
}
// Inverse of unpackBytes, rounded to the nearest byte: 0.5 becomes 127.5 and then 128. The
// gradient editor unpacks and repacks on each frame, so truncating here could make an untouched
// colour drift downward. The clamp keeps a channel from spilling into its neighbour's bits.
uint32_t packBytes(const glm::vec4& p_Color)
{
  uint32_t word = 0u;
  for (uint32_t i = 0u; i < 4u; ++i)
    word |= uint32_t(std::lround(std::clamp(p_Color[int(i)], 0.0f, 1.0f) * 255.0f)) << (8u * i);
  return word;
}

void drawGradientEditor(Node& p_Node, float p_ContentWidth)
{
  const glm::uvec4 words = p_Node.getUVec4();
  glm::vec4 color0 = unpackBytes(words.x);
  glm::vec4 color1 = unpackBytes(words.y);
  const glm::vec2 corner = toGlm(ImGui::GetCursorScreenPos());
  const uint32_t left = packColor(color0);
  const uint32_t right = packColor(color1);
  // The corner colours run clockwise from the top left, so left, right, right, left gives a
  // horizontal blend.
  ImGui::GetWindowDrawList()->AddRectFilledMultiColor(toIm(corner), ImVec2(corner.x + p_ContentWidth, corner.y + 16.0f), left, right,
                                                      right, left);
  // Drawing into the draw list does not move the layout cursor, so this button reserves the
  // strip's space. ImGui asserts on a button of zero width, hence the minimum of 1.
  ImGui::InvisibleButton("##ColorPreview", ImVec2(std::max(p_ContentWidth, 1.0f), 16.0f));
  ImGui::ColorEdit4("##Color0)", &color0.x, 0);
  ImGui::ColorEdit4("##Color1)", &color1.x, 0);
  // Only the first two words carry colours; the other two are written as zero.
  p_Node.setUVec4(glm::uvec4(packBytes(color0), packBytes(color1), 0u, 0u));
}

// The value cases copy the node's value, let the widgets edit the copy and store it back whether
// or not it changed. Colour previews are submitted before their input field, so an edit shows in
// them one frame later.
void drawBodyEditor(Node& p_Node, float p_ContentWidth)
{
  const float k = canvasScale();
  const NodeType type = p_Node.getType();
  ImGui::Dummy(ImVec2(0.0f, type == NodeType::kConstFloat ? 8.0f * k * k : 8.0f * k));
  switch (type)
  {
  case NodeType::kInputStaticTexture:
    drawTextureEditor(p_Node, p_ContentWidth);
    break;
  case NodeType::kInputMaterialTextureRef:
  {
    int alias = int(p_Node.getUInt32());
    ImGui::Combo("##TextureAlias", &alias, kTextureAliases);
    p_Node.setUInt32(uint32_t(alias));
    break;
  }
  case NodeType::kConstFloat:
  {
    float value = p_Node.getFloat();
    colorPreview(glm::vec4(value, value, value, 1.0f));
    ImGui::InputFloat("##Float)", &value, 0.0f, 0.0f, "%.3f");
    p_Node.setFloat(value);
    break;
  }
  case NodeType::kConstVec2:
  {
    glm::vec2 value = p_Node.getVec2();
    colorPreview(glm::vec4(value.x, value.y, 0.0f, 1.0f));
    ImGui::InputFloat2("##Vec2", &value.x, "%.3f");
    p_Node.setVec2(value);
    break;
  }
  case NodeType::kConstVec3:
  {
    glm::vec3 value = p_Node.getVec3();
    colorPreview(glm::vec4(value, 1.0f));
    ImGui::InputFloat3("##Vec3", &value.x, "%.3f");
    p_Node.setVec3(value);
    break;
  }
  case NodeType::kConstVec4:
  {
    glm::vec4 value = p_Node.getVec4();
    colorPreview(value);
    ImGui::InputFloat4("##Vec4)", &value.x, "%.3f");
    p_Node.setVec4(value);
    break;
  }
  case NodeType::kConstColor:
  {
    glm::vec4 value = p_Node.getVec4();
    colorPreview(value);
    ImGui::ColorEdit4("##Color)", &value.x, 0);
    p_Node.setVec4(value);
    break;
  }
  case NodeType::kConstShaderVariable:
    drawShaderVariableEditor(p_Node);
    break;
  case NodeType::kUtilityPanner:
  {
    // Only x and y have a field here; z and w are written back as they were read.
    glm::vec4 value = p_Node.getVec4();
    ImGui::InputFloat2("Speed X/Y", &value.x, "%.3f");
    p_Node.setVec4(value);
    break;
  }
  case NodeType::kUtilityRotator:
  {
    // x and y hold the centre and z the speed, so two widgets edit one vector; w passes through
    // unchanged.
    glm::vec4 value = p_Node.getVec4();
    ImGui::InputFloat2("Center X/Y", &value.x, "%.3f");
    ImGui::InputFloat("Speed", &value.z, 0.0f, 0.0f, "%.3f");
    p_Node.setVec4(value);
    break;
  }
  case NodeType::kUtilityDesaturate:
  {
    glm::vec4 value = p_Node.getVec4();
    colorPreview(glm::vec4(value.x, value.y, value.z, 1.0f));
    ImGui::InputFloat3("Luminance", &value.x, "%.3f");
    p_Node.setVec4(value);
    break;
  }
  case NodeType::kGradientLinear:
    drawGradientEditor(p_Node, p_ContentWidth);
    break;
  default:
    break;
  }
}

// Labels show only while Shift is held and ImGui does not want the keyboard, so typing a capital
// into a text field does not bring them up. Input labels end 12 pixels left of the slot's centre
// and output labels start 12 pixels right of it, which puts both outside the node.
void drawSlotLabel(ImDrawList* p_DrawList, const glm::vec2& p_Center, Foundation::Name p_Name, bool p_LeftOfSlot)
{
  const ImGuiIO& io = ImGui::GetIO();
  if (!io.KeyShift || io.WantCaptureKeyboard)
    return;
  const char* label = p_Name.c_str();
  const ImVec2 textSize = ImGui::CalcTextSize(label);
  const float x = p_LeftOfSlot ? p_Center.x - textSize.x - 12.0f : p_Center.x + 12.0f;
  const float y = p_Center.y - textSize.y / 2.0f;
  p_DrawList->AddRectFilled(ImVec2(x - 3.0f, y - 3.0f), ImVec2(x + textSize.x + 3.0f, y + textSize.y + 3.0f), kSlotLabelBackground, 4.0f,
                            ImDrawFlags_RoundCornersAll);
  p_DrawList->AddText(ImVec2(x, y), ImGui::GetColorU32(ImGuiCol_Text), label);
}

// One slot's button, hover fade and circles; true when it was left-clicked.
bool drawSlot(ImDrawList* p_DrawList, const glm::vec2& p_Center, uint32_t p_FillColor, float& p_Fade, const char* p_ButtonId)
{
  const float k = canvasScale();
  // This is the diameter of the outer circle with its outline at rest. The button ignores the
  // hover scaling, so the growing circle does not change the area that counts as hovered.
  const float extent = 2.0f * (ms_Style.node_slot_outer_radius + ms_Style.node_slot_outline_thickness / 2.0f) * k;
  ImGui::SetCursorScreenPos(ImVec2(p_Center.x - extent / 2.0f, p_Center.y - extent / 2.0f));
  ImGui::InvisibleButton(p_ButtonId, ImVec2(std::max(extent, 1.0f), std::max(extent, 1.0f)));
  const bool hovered = ImGui::IsItemHovered();
  const bool clicked = hovered && ImGui::IsMouseClicked(ImGuiMouseButton_Left);
  // p_Fade lives in the node's editor state between frames. Its eased value drives both the
  // outline colour and the size: with a scale factor of 1.5 and u at 0.5, the radii are multiplied
  // by 1.25.
  p_Fade = stepFade(p_Fade, hovered, ImGui::GetIO().DeltaTime, ms_Style.hovering_fade_time_in_seconds);
  const float u = easeSlotFade(p_Fade);
  const glm::vec4 base = unpackColor(adjustColorBrightness(p_FillColor, 0.1f));
  const uint32_t outline = packColor(glm::mix(base, ms_Style.nodeSlotOutlineHoveredColor, u));
  const float z = 1.0f + (ms_Style.hovering_slot_scale_factor - 1.0f) * u;
  p_DrawList->AddCircleFilled(toIm(p_Center), ms_Style.node_slot_inner_radius * z * k, p_FillColor, 12);
  p_DrawList->AddCircle(toIm(p_Center), ms_Style.node_slot_outer_radius * z * k, outline, 12, ms_Style.node_slot_outline_thickness * k);
  return clicked;
}

// The order matters: snap the position, take the mouse, paint the frame with the size from the
// previous frame, lay out the content, measure it, then place the slots by the new size. A change
// in content therefore reaches the painted frame one frame later.
void drawNode(ImDrawList* p_DrawList, const glm::vec2& p_Origin, NodeHandle p_Handle, FrameHover& p_Hover)
{
  const float g = gridStep();
  const float k = canvasScale();
  const float d = float(ms_Style.node_content_padding_in_grid_steps) * g * k;
  const float t = slotStep();
  const float minWidth = float(ms_Style.min_node_width_in_grid_steps) * g * k;
  const float minHeight = float(ms_Style.min_node_height_in_grid_steps) * g * k;
  // This reference and the next must hold for the whole call. drawCanvasItems grows the state
  // array before its node loop, and the context menu adds and destroys nodes only after it.
  Node& node = getNode(p_Handle);
  NodeEditorState& editorState = ms_Canvas.nodeEditorStates[p_Handle.index];
  const ImGuiIO& io = ImGui::GetIO();

  // While the button is down, position collects the raw mouse movement and only its rounded copy
  // is drawn. Snapping position itself on each frame would lose slow drags: with a step of 16,
  // moves of 3 units would round back every time. On release it takes the snapped value.
  node.displayPosition = node.position;
  if (ShaderNodeGraphEditor::ms_State.snapToGrid)
    node.displayPosition = snapToGridStep(node.position, g);
  if (!ImGui::IsMouseDown(ImGuiMouseButton_Left))
    node.position = node.displayPosition;

  ImGui::PushID(int(p_Handle.index));
  const glm::vec2 corner = nodeCorner(p_Origin, node);
  ImGui::SetCursorScreenPos(toIm(corner));
  // A node not measured yet may have no size, and ImGui asserts on zero-sized buttons.
  ImGui::InvisibleButton("##NodeButton", toIm(glm::max(node.size, glm::vec2(1.0f))));
  // Lets the widgets and slots submitted later over this area take the mouse.
  ImGui::SetItemAllowOverlap();
  const bool hovered = ImGui::IsItemHovered();
  if (ImGui::IsItemActive() && ImGui::IsMouseDragging(ImGuiMouseButton_Left))
    dragNodes(p_Handle, toGlm(io.MouseDelta), k);
  if (hovered)
  {
    p_Hover.node = p_Handle;
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Right))
      p_Hover.contextMenuRequested = true;
    // Selection changes on the press, before dragging starts. Pressing an unselected node without
    // Ctrl first empties the selection, so that node then moves alone.
    if (ImGui::IsMouseClicked(ImGuiMouseButton_Left))
      clickNode(p_Handle, io.KeyCtrl);
  }
  editorState.hoverFade = stepFade(editorState.hoverFade, hovered, io.DeltaTime, ms_Style.hovering_fade_time_in_seconds);

  const uint32_t headerColor = getNodeHeaderColor(node);

  const bool collapsed = (node.flags & NodeFlags::kCollapsed) != 0u;
  const bool body = hasBody(node);
  const glm::vec2 cornerMax = corner + node.size;
  // A collapsed or bodiless node is header colour throughout. Otherwise the background is painted
  // first and the header strip over its top.
  p_DrawList->AddRectFilled(toIm(corner), toIm(cornerMax), collapsed || !body ? headerColor : ms_Style.node_background_color, 4.0f,
                            ImDrawFlags_RoundCornersAll);
  if (!collapsed && body)
    p_DrawList->AddRectFilled(toIm(corner), ImVec2(corner.x + node.size.x, corner.y + node.headerHeight), headerColor, 4.0f,
                              ImDrawFlags_RoundCornersAll);

  // A compile error outranks the selection, and the hover colour is then blended over whichever
  // outline was chosen.
  uint32_t outline = adjustColorBrightness(headerColor, 0.1f);
  if (compileErrorNode == p_Handle)
    outline = ms_Style.node_outline_error_color;
  else if (isNodeSelected(p_Handle))
    outline = ms_Style.node_outline_selected_color;
  const glm::vec4 blended = glm::mix(unpackColor(outline), ms_Style.nodeOutlineHoveredColor, easeNodeFade(editorState.hoverFade));
  p_DrawList->AddRect(toIm(corner), toIm(cornerMax), packColor(blended), 4.0f, ImDrawFlags_RoundCornersAll,
                      ms_Style.node_outline_thickness * k);

  ImGui::SetCursorScreenPos(ImVec2(corner.x + d, corner.y + d));
  ImGui::BeginGroup();
  ImGui::BeginGroup();
  ImGui::Text("%s %s", categoryIcon(getNodeTypeCategory(node)), getNodeTypeName(node).c_str());
  if (body)
  {
    ImGui::SameLine();
    ImGui::TextUnformatted(collapsed ? kIconCollapsed : kIconExpanded);
    if (ImGui::IsItemClicked(ImGuiMouseButton_Left))
      node.flags ^= NodeFlags::kCollapsed;
  }
  ImGui::PushFont(descriptionFont());
  // ImGui takes the wrap position relative to the window, so the cursor's x is added to the width.
  // It reads 0 as wrapping at the window's edge and a negative value as no wrapping, so a node
  // panned that far left goes without its description.
  const float wrap = minWidth + ImGui::GetCursorPosX();
  if (wrap > 0.0f)
  {
    ImGui::PushTextWrapPos(wrap);
    ImGui::PushStyleColor(ImGuiCol_Text, textColorDarkened());
    const Foundation::String description = getNodeTypeDescription(node);
    ImGui::TextUnformatted(description.c_str());
    ImGui::PopStyleColor();
    ImGui::PopTextWrapPos();
  }
  ImGui::PopFont();
  ImGui::EndGroup();
  const glm::vec2 headerSize = toGlm(ImGui::GetItemRectSize());
  // Padding above and below the header text is included; the header strip of the next frame is
  // painted with this height.
  node.headerHeight = 2.0f * d + ceilStep(headerSize.y);
  const float contentWidth = std::max(minWidth, ceilStep(headerSize.x));
  // The flag is read again instead of using collapsed, because a click on the arrow above may have
  // flipped it in this very frame.
  if (body && (node.flags & NodeFlags::kCollapsed) == 0u)
  {
    ImGui::PushItemWidth(contentWidth);
    drawBodyEditor(node, contentWidth);
    ImGui::PopItemWidth();
  }
  ImGui::EndGroup();
  const glm::vec2 outerSize = toGlm(ImGui::GetItemRectSize());
  const uint32_t inputCount = getInputSlotCount(node);
  const uint32_t outputCount = getOutputSlotCount(node);
  // The height leaves one slotStep below the last slot: three slots 32 pixels apart end at 96 in a
  // node at least 128 high. The side with more slots decides.
  node.size = glm::vec2(2.0f * d + std::max(ceilStep(outerSize.x), 0.0f),
                        t + std::max(minHeight, std::max(float(std::max(inputCount, outputCount)) * t, ceilStep(outerSize.y))));

  for (uint32_t i = 0u; i < drawnSlotCount(inputCount); ++i)
  {
    ImGui::PushID(int(i));
    const glm::vec2 center = inputSlotCenter(p_Origin, node, i);
    if (drawSlot(p_DrawList, center, getInputSlotColor(p_Handle, i), editorState.inputSlotHoverFade[i], "##OutputSlotButton"))
      clickInputSlot(p_Handle, i);
    drawSlotLabel(p_DrawList, center, getInputSlotName(node, i), true);
    ImGui::PopID();
  }
  for (uint32_t j = 0u; j < drawnSlotCount(outputCount); ++j)
  {
    // Inputs use ids 0 to 15, so outputs start at 16. Both sides share one button label, and equal
    // ids would make ImGui take two slots for one.
    ImGui::PushID(int(16u + j));
    const glm::vec2 center = outputSlotCenter(p_Origin, node, j);
    if (drawSlot(p_DrawList, center, getSlotColor(node, j), editorState.outputSlotHoverFade[j], "##OutputSlotButton"))
      clickOutputSlot(p_Handle, j);
    drawSlotLabel(p_DrawList, center, getOutputSlotName(node, j), false);
    ImGui::PopID();
  }
  ImGui::PopID();
}

// Slot clicks only record an end in ms_Canvas. This runs after the nodes are drawn: one recorded
// end gives a line to the mouse, and two complete the link in the same frame, in whichever order
// they were clicked. The mouse stands in for the missing end, so the output side still comes first
// in drawLinkShape.
void drawLinkDrag(ImDrawList* p_DrawList, const glm::vec2& p_Origin)
{
  CanvasState& canvas = ms_Canvas;
  const glm::vec2 mouse = toGlm(ImGui::GetIO().MousePos);
  if (canvas.currentlySelectedOutputSlot == kNoSlot && canvas.currentlySelectedInputSlot != kNoSlot)
  {
    const NodeHandle currentlySelectedInputNode = canvas.currentlySelectedInputNode;
    TESSELR_ASSERT(currentlySelectedInputNode.isValid());
    if (isActiveNode(currentlySelectedInputNode))
      drawLinkShape(p_DrawList, mouse, inputSlotCenter(p_Origin, getNode(currentlySelectedInputNode), canvas.currentlySelectedInputSlot),
                    ms_Style.node_slot_color);
  }
  else if (canvas.currentlySelectedOutputSlot != kNoSlot && canvas.currentlySelectedInputSlot == kNoSlot)
  {
    const NodeHandle currentlySelectedOutputNode = canvas.currentlySelectedOutputNode;
    TESSELR_ASSERT(currentlySelectedOutputNode.isValid());
    if (isActiveNode(currentlySelectedOutputNode))
    {
      const Node& node = getNode(currentlySelectedOutputNode);
      drawLinkShape(p_DrawList, outputSlotCenter(p_Origin, node, canvas.currentlySelectedOutputSlot), mouse,
                    getSlotColor(node, canvas.currentlySelectedOutputSlot));
    }
  }
  else if (canvas.currentlySelectedOutputSlot != kNoSlot && canvas.currentlySelectedInputSlot != kNoSlot)
    completeLinkDrag();
}

// The static types' and generic types' entries of the canvas context menu.
void drawNodeList(const glm::vec2& p_Origin)
{
  // New nodes go to contextMenuMousePosition, the point where the menu was opened, not to the
  // entry that was clicked.
  CanvasState& canvas = ms_Canvas;
  const float k = canvasScale();
  ImGui::InputText("Filter##NodeTypeFilter", canvas.nodeTypeFilter, kNodeTypeFilterBytes);
  const char* filter = canvas.nodeTypeFilter;
  const auto header = [](const char* p_Category, const char* p_Text) {
    ImGui::Separator();
    ImGui::Text("%s %s", categoryIcon(Foundation::Name(p_Category)), p_Text);
    ImGui::Separator();
  };
  if (!ms_NodeTypeRegistry.genericInputTypes.empty())
  {
    header("Inputs", "Generic Inputs");
    for (const auto& [name, type] : ms_NodeTypeRegistry.genericInputTypes)
    {
      const Foundation::String text = Foundation::NameTable::copyString(name.m_Hash);
      if (matchesFilter(text.c_str(), filter) && ImGui::MenuItem(text.c_str()))
        createGenericNodeAtScreen(NodeType::kGenericInput, name, canvas.contextMenuMousePosition, p_Origin, k);
    }
  }
  if (!ms_NodeTypeRegistry.genericOutputTypes.empty())
  {
    header("Outputs", "Generic Outputs");
    for (const auto& [name, type] : ms_NodeTypeRegistry.genericOutputTypes)
    {
      const Foundation::String text = Foundation::NameTable::copyString(name.m_Hash);
      if (matchesFilter(text.c_str(), filter) && ImGui::MenuItem(text.c_str()))
        createGenericNodeAtScreen(NodeType::kGenericOutput, name, canvas.contextMenuMousePosition, p_Origin, k);
    }
  }
  bool anyListed = false;
  Foundation::Name previousCategory(0u);
  for (uint32_t value = 1u; value < uint32_t(NodeType::kCount); ++value)
  {
    const NodeType type = NodeType(value);
    if (type == NodeType::kGenericInput || type == NodeType::kGenericOutput || !matchesFilter(kNodeTypeNames[value], filter))
      continue;
    // A temporary node with only its type set is enough to ask for category and name, without
    // adding anything to the graph.
    Node probe;
    probe.type = uint8_t(value);
    const Foundation::Name category = getNodeTypeCategory(probe);
    // A heading is written when the category differs from that of the last listed type, so types
    // of one category must be neighbours in the enumeration or their heading repeats. anyListed
    // gives the first entry a heading even if its category equals the zero name.
    if (!anyListed || category != previousCategory)
    {
      const Foundation::String categoryText = Foundation::NameTable::copyString(category.m_Hash);
      ImGui::Separator();
      ImGui::Text("%s %s", categoryIcon(category), categoryText.c_str());
      ImGui::Separator();
    }
    anyListed = true;
    previousCategory = category;
    ImGui::PushID(int(value));
    if (ImGui::MenuItem(getNodeTypeName(probe).c_str()))
      createNodeAtScreen(type, canvas.contextMenuMousePosition, p_Origin, k);
    ImGui::PopID();
  }
}

// contextMenuNode and contextMenuGroup keep the menu's target over the frames it stays open. A
// valid node gives the node entries, otherwise a valid group gives the group entries, otherwise
// the list of new nodes appears. Both are cleared once the popup is closed.
void drawContextMenu(const glm::vec2& p_Origin, FrameHover& p_Hover)
{
  CanvasState& canvas = ms_Canvas;
  const float k = canvasScale();
  bool requested = p_Hover.contextMenuRequested;
  // Nodes and groups request the menu while they are drawn; this test adds the right click on
  // empty canvas.
  if (!ImGui::IsAnyItemHovered() &&
      ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByPopup | ImGuiHoveredFlags_AllowWhenBlockedByActiveItem) &&
      ImGui::IsMouseClicked(ImGuiMouseButton_Right) && !canvas.contextMenuNode.isValid())
    requested = true;
  if (requested)
  {
    // While a link is pending, the right button only drops it and opens no menu.
    if (isLinkDragActive())
      cancelLinkDrag();
    else
    {
      if (!p_Hover.node.isValid())
      {
        if (p_Hover.group.isValid())
          canvas.contextMenuGroup = p_Hover.group;
      }
      else
      {
        canvas.contextMenuNode = p_Hover.node;
        // Destroying and grouping act on the selection, so the clicked node must be part of it. A
        // right click on a selected node keeps the whole selection, which lets several nodes be
        // handled at once.
        if (!isNodeSelected(p_Hover.node))
        {
          clearNodeSelection();
          addNodeToSelection(p_Hover.node);
        }
      }
      canvas.contextMenuMousePosition = toGlm(ImGui::GetIO().MousePos);
      ImGui::OpenPopup("ContextMenu");
    }
  }

  // ImGui derives a popup's id from the window that opens it. The dialog is therefore opened after
  // EndPopup, at the level where drawGroupSettings begins it; opened inside the menu, its id would
  // not match.
  bool openGroupSettings = false;
  if (ImGui::BeginPopup("ContextMenu"))
  {
    if (!canvas.contextMenuNode.isValid() && canvas.contextMenuGroup.isValid())
    {
      if (ImGui::MenuItem("Settings"))
      {
        // The dialog outlives the menu, whose own handle is cleared on closing, so the group is
        // handed over to a separate field.
        canvas.groupSettingsGroup = canvas.contextMenuGroup;
        canvas.contextMenuGroup = GroupHandle();
        openGroupSettings = true;
      }
      ImGui::Separator();
      if (ImGui::MenuItem("Destroy Group"))
      {
        destroyGroup(canvas.contextMenuGroup);
        canvas.contextMenuGroup = GroupHandle();
      }
    }
    else if (!canvas.contextMenuNode.isValid())
      drawNodeList(p_Origin);
    else
    {
      if (ImGui::MenuItem("Clone Node"))
      {
        cloneNodeAtScreen(canvas.contextMenuNode, canvas.contextMenuMousePosition, p_Origin, k);
        canvas.contextMenuNode = NodeHandle();
      }
      if (ImGui::MenuItem("Destroy Node(s)"))
      {
        destroySelectedNodes();
        canvas.contextMenuNode = NodeHandle();
      }
      if (canGroupSelection())
      {
        ImGui::Separator();
        if (ImGui::MenuItem("Group Nodes"))
        {
          groupSelectedNodes();
          canvas.contextMenuNode = NodeHandle();
        }
      }
      if (isAnySelectedNodeGrouped())
      {
        ImGui::Separator();
        if (ImGui::MenuItem("Ungroup Nodes"))
        {
          ungroupSelectedNodes();
          canvas.contextMenuNode = NodeHandle();
        }
      }
    }
    ImGui::EndPopup();
  }
  else
  {
    canvas.contextMenuNode = NodeHandle();
    canvas.contextMenuGroup = GroupHandle();
  }
  if (openGroupSettings)
    ImGui::OpenPopup("Node Group Settings");
}

void drawGroupSettings()
{
  CanvasState& canvas = ms_Canvas;
  if (!canvas.groupSettingsGroup.isValid())
    return;
  if (!ImGui::BeginPopupModal("Node Group Settings", nullptr, ImGuiWindowFlags_AlwaysAutoResize))
    return;
  // A group released meanwhile (its last member destroyed) has nothing left to edit.
  const bool alive = std::find(ms_Graph.activeGroups.begin(), ms_Graph.activeGroups.end(), canvas.groupSettingsGroup) !=
                     ms_Graph.activeGroups.end();
  if (alive)
  {
    NodeGroup& group = getGroup(canvas.groupSettingsGroup);
    // Both fields share one buffer, refilled just before each is submitted. ImGui keeps its own
    // copy of the field being typed in, so the refill does not disturb typing.
    copyToTextBuffer(canvas.groupText, kGroupTextBytes, group.name.c_str());
    ImGui::InputText("Name", canvas.groupText, kGroupTextBytes);
    group.name = canvas.groupText;
    copyToTextBuffer(canvas.groupText, kGroupTextBytes, group.description.c_str());
    ImGui::InputText("Description", canvas.groupText, kGroupTextBytes);
    group.description = canvas.groupText;
  }
  // A vanished group closes the dialog without a click. Clearing the handle makes the following
  // frames return at the top.
  if (ImGui::Button("Close") || !alive)
  {
    canvas.groupSettingsGroup = GroupHandle();
    ImGui::CloseCurrentPopup();
  }
  ImGui::EndPopup();
}
} // namespace

// ---- View ------------------------------------------------------------------------------------
float zoomCanvasScale(float p_Scale, float p_Wheel)
{
  // The wheel adds to the scale instead of multiplying it, so one notch changes the zoom by the
  // same amount at every level within the limits.
  return std::min(std::max(p_Scale + p_Wheel * kCanvasZoomStep, kMinCanvasScale), kMaxCanvasScale);
}

// fmod keeps the sign of its first argument, so a negative result is moved up by one step. With a
// step of 64, a position of 70 gives 6 and -30 gives 34. p_Step must be greater than zero.
float firstGridLineOffset(float p_CanvasPosition, float p_Step)
{
  float offset = std::fmod(p_CanvasPosition, p_Step);
  if (offset < 0.0f)
    offset += p_Step;
  return offset;
}

// std::round takes halves away from zero: with a step of 16, 23 snaps to 16, 24 to 32 and -24 to
// -32. The step must not be zero.
glm::vec2 snapToGridStep(const glm::vec2& p_Position, float p_GridStep)
{
  return glm::vec2(p_GridStep * std::round(p_Position.x / p_GridStep), p_GridStep * std::round(p_Position.y / p_GridStep));
}

// Compares the distance of the centres with half the summed extents on each axis. Extents may be
// negative: a corner of 30 with extent -22 covers 8 to 30 and overlaps 0 to 10, as the centres lie
// 14 apart and the limit is 16. Rectangles that only touch do not overlap.
bool rectanglesOverlap(const glm::vec2& p_CornerA, const glm::vec2& p_ExtentA, const glm::vec2& p_CornerB, const glm::vec2& p_ExtentB)
{
  const glm::vec2 centreDifference = glm::abs((p_CornerA + p_ExtentA * 0.5f) - (p_CornerB + p_ExtentB * 0.5f));
  const glm::vec2 halfExtents = (glm::abs(p_ExtentA) + glm::abs(p_ExtentB)) * 0.5f;
  return centreDifference.x < halfExtents.x && centreDifference.y < halfExtents.y;
}

// ---- Selection -------------------------------------------------------------------------------
bool isNodeSelected(NodeHandle p_Node)
{
  return std::find(selection().begin(), selection().end(), p_Node) != selection().end();
}

void clearNodeSelection() { selection().clear(); }

// Keeps a handle in the list once. removeNodeFromSelection erases just the first match and
// dragNodes moves a node once per entry, so both rely on this.
void addNodeToSelection(NodeHandle p_Node)
{
  if (!isNodeSelected(p_Node))
    selection().push_back(p_Node);
}

void removeNodeFromSelection(NodeHandle p_Node)
{
  const auto it = std::find(selection().begin(), selection().end(), p_Node);
  if (it != selection().end())
    selection().erase(it);
}

// A selected node is deselected with or without Ctrl, and the others stay selected. An unselected
// node replaces the selection, or joins it when Ctrl is held.
void clickNode(NodeHandle p_Node, bool p_Ctrl)
{
  if (isNodeSelected(p_Node))
  {
    removeNodeFromSelection(p_Node);
    return;
  }
  if (!p_Ctrl)
    clearNodeSelection();
  addNodeToSelection(p_Node);
}

// The box corners are screen positions and may come in either order, since a box pulled up or left
// just has a negative extent. Partly covered nodes are selected too, and with Ctrl the hits join
// the existing selection.
void selectNodesInBox(const glm::vec2& p_Start, const glm::vec2& p_End, const glm::vec2& p_Origin, float p_Scale, bool p_Ctrl)
{
  if (!p_Ctrl)
    clearNodeSelection();
  for (NodeHandle handle : ms_Graph.activeNodes)
  {
    const Node& node = getNode(handle);
    if (rectanglesOverlap(p_Origin + p_Scale * node.displayPosition, node.size, p_Start, p_End - p_Start))
      addNodeToSelection(handle);
  }
}

// The grabbed node moves whether or not it is selected, and is skipped in the loop so that it does
// not move twice. A drag of 10 pixels at zoom 0.5 is 20 canvas units. p_Scale must not be zero.
void dragNodes(NodeHandle p_Node, const glm::vec2& p_Delta, float p_Scale)
{
  const glm::vec2 delta = p_Delta / p_Scale;
  getNode(p_Node).position += delta;
  for (NodeHandle other : selection())
    if (other != p_Node && isActiveNode(other))
      getNode(other).position += delta;
}

// ---- Connecting ------------------------------------------------------------------------------
bool clickInputSlot(NodeHandle p_Node, uint32_t p_Slot)
{
  // A click that removes a link picks nothing. An output chosen before stays pending, so a second
  // click on the freed slot can complete the new link.
  if (disconnectInput(p_Node, p_Slot))
    return true;
  ms_Canvas.currentlySelectedInputSlot = uint8_t(p_Slot);
  ms_Canvas.currentlySelectedInputNode = p_Node;
  return false;
}

// Picks the slot without touching existing links, and a later pick replaces an earlier one.
// drawLinkDrag makes the link once an input is picked as well.
void clickOutputSlot(NodeHandle p_Node, uint32_t p_Slot)
{
  ms_Canvas.currentlySelectedOutputSlot = uint8_t(p_Slot);
  ms_Canvas.currentlySelectedOutputNode = p_Node;
}

bool isLinkDragActive() { return ms_Canvas.currentlySelectedOutputSlot != kNoSlot || ms_Canvas.currentlySelectedInputSlot != kNoSlot; }

// All four fields are reset together: the slots tell whether a drag is active, and the nodes are
// expected to be valid whenever their slot is set.
void cancelLinkDrag()
{
  ms_Canvas.currentlySelectedOutputNode = NodeHandle();
  ms_Canvas.currentlySelectedOutputSlot = kNoSlot;
  ms_Canvas.currentlySelectedInputNode = NodeHandle();
  ms_Canvas.currentlySelectedInputSlot = kNoSlot;
}

LinkHandle completeLinkDrag()
{
  const CanvasState& canvas = ms_Canvas;
  if (canvas.currentlySelectedOutputSlot == kNoSlot || canvas.currentlySelectedInputSlot == kNoSlot)
    return LinkHandle();
  const NodeHandle currentlySelectedOutputNode = canvas.currentlySelectedOutputNode;
  const NodeHandle currentlySelectedInputNode = canvas.currentlySelectedInputNode;
  TESSELR_ASSERT(currentlySelectedOutputNode.isValid());
  TESSELR_ASSERT(currentlySelectedInputNode.isValid());
  // connectNodes refuses (with a warning) ends that are gone and links that close a cycle.
  const LinkHandle link =
      connectNodes(currentlySelectedOutputNode, canvas.currentlySelectedOutputSlot, currentlySelectedInputNode, canvas.currentlySelectedInputSlot);
  // The drag ends even when the link was refused, otherwise the attempt would repeat on each
  // frame. It must come after connectNodes, because canvas refers to the very state that is reset
  // here.
  cancelLinkDrag();
  return link;
}

// ---- Context menu actions ----------------------------------------------------------------------
void destroySelectedNodes()
{
  // The list is cleared only after the loop, which is still walking it.
  for (NodeHandle node : selection())
    if (isActiveNode(node))
      destroyNode(node);
  clearNodeSelection();
}

// Asks for at least two nodes, none of them in a group yet, so the menu cannot put a node into a
// second group.
bool canGroupSelection()
{
  if (selection().size() < 2u)
    return false;
  return std::none_of(selection().begin(), selection().end(), isGrouped);
}

bool isAnySelectedNodeGrouped() { return std::any_of(selection().begin(), selection().end(), isGrouped); }

GroupHandle groupSelectedNodes() { return groupNodes(selection().data(), uint32_t(selection().size())); }

void ungroupSelectedNodes() { ungroupNodes(selection().data(), uint32_t(selection().size())); }

NodeHandle createNodeAtScreen(NodeType p_Type, const glm::vec2& p_Screen, const glm::vec2& p_Origin, float p_Scale)
{
  return createNode(p_Type, screenToCanvas(p_Screen, p_Origin, p_Scale));
}

// The node type alone does not tell which generic type is meant; the name stored in the node's
// data does. If creation fails, the invalid handle is returned and no name is set.
NodeHandle createGenericNodeAtScreen(NodeType p_Type, Foundation::Name p_GenericTypeName, const glm::vec2& p_Screen,
                                     const glm::vec2& p_Origin, float p_Scale)
{
  const NodeHandle node = createNodeAtScreen(p_Type, p_Screen, p_Origin, p_Scale);
  if (node.isValid())
    getNode(node).setName(p_GenericTypeName);
  return node;
}

// The position left by cloneNode is overwritten, so the copy appears where the menu was opened. A
// node that is no longer active gives an invalid handle.
NodeHandle cloneNodeAtScreen(NodeHandle p_Node, const glm::vec2& p_Screen, const glm::vec2& p_Origin, float p_Scale)
{
  if (!isActiveNode(p_Node))
    return NodeHandle();
  const NodeHandle clone = cloneNode(p_Node);
  if (clone.isValid())
    getNode(clone).position = screenToCanvas(p_Screen, p_Origin, p_Scale);
  return clone;
}

// ---- Drawing rules ---------------------------------------------------------------------------
uint32_t getSlotColor(const Node& p_Node, uint32_t p_OutputSlot)
{
  const NodeType type = p_Node.getType();
  // For these three types slot 0 keeps the common colour and slots 1 to 4 are red, green, blue and
  // alpha. Slot 1 is served by the default case.
  if (type != NodeType::kInputStaticTexture && type != NodeType::kInputMaterialTextureRef && type != NodeType::kUtilitySplit)
    return ms_Style.node_slot_color;
  switch (p_OutputSlot)
  {
  case 0u:
    return ms_Style.node_slot_color;
  case 2u:
    return kChannelGreen;
  case 3u:
    return kChannelBlue;
  case 4u:
    return kChannelAlpha;
  default:
    return kChannelRed;
  }
}

// Opaque white in the mapping counts as no colour set and gives the default header colour, as does
// a category without an entry.
uint32_t getNodeHeaderColor(const Node& p_Node)
{
  const auto category = ms_Style.category_color_mapping.find(getNodeTypeCategory(p_Node));
  if (category == ms_Style.category_color_mapping.end() || category->second == 0xFFFFFFFFu)
    return ms_Style.node_header_color;
  return category->second;
}

// A linked input takes the colour of the output that feeds it, so both ends match the line between
// them. Without a link, or with an inactive source, it has the common slot colour.
uint32_t getInputSlotColor(NodeHandle p_Node, uint32_t p_InputSlot)
{
  const LinkHandle link = findInputLink(p_Node, p_InputSlot);
  if (!link.isValid())
    return ms_Style.node_slot_color;
  const NodeLink& record = getLink(link);
  if (!isActiveNode(record.left))
    return ms_Style.node_slot_color;
  return getSlotColor(getNode(record.left), record.getLeftSlot());
}

// Shifts red, green and blue by the same amount and leaves alpha alone. Channels are clamped one
// by one, so (0.95, 0.5, 0.5) plus 0.1 gives (1.0, 0.6, 0.6).
uint32_t adjustColorBrightness(uint32_t p_Color, float p_Amount)
{
  glm::vec4 color = unpackColor(p_Color);
  for (int i = 0; i < 3; ++i)
    color[i] = std::clamp(color[i] + p_Amount, 0.0f, 1.0f);
  return packColor(color);
}

// Quadratic ease-out: 0 and 1 stay as they are and 0.5 gives 0.75.
float easeNodeFade(float p_Fade) { return (2.0f - p_Fade) * p_Fade; }

// Cubic ease-out, quicker at the start than easeNodeFade: 0.5 gives 0.875, while 0 and 1 stay as
// they are.
float easeSlotFade(float p_Fade)
{
  const float f = p_Fade - 1.0f;
  return f * f * f + 1.0f;
}

// A full fade takes p_FadeTime seconds in either direction. With a frame of 0.05 s and a fade time
// of 0.2 s the step is 0.25, so 0.9 stops at 1.0 when hovered and falls to 0.65 otherwise. A fade
// time of zero or less switches at once.
float stepFade(float p_Fade, bool p_Hovered, float p_DeltaTime, float p_FadeTime)
{
  const float step = p_FadeTime > 0.0f ? p_DeltaTime / p_FadeTime : 1.0f;
  return std::clamp(p_Fade + (p_Hovered ? step : -step), 0.0f, 1.0f);
}

// Finds the filter anywhere in the text, ignoring case: "vec" matches "ConstVec2" at position 5.
// An empty or null filter matches everything. The loop bound adds the lengths instead of
// subtracting them, so a filter longer than the text cannot wrap around.
bool matchesFilter(const char* p_Text, const char* p_Filter)
{
  if (p_Filter == nullptr || p_Filter[0] == '\0')
    return true;
  const size_t textLength = strlen(p_Text);
  const size_t filterLength = strlen(p_Filter);
  for (size_t start = 0u; start + filterLength <= textLength; ++start)
  {
    size_t i = 0u;
    // tolower is undefined for negative values other than EOF, so bytes of UTF-8 text must be
    // converted to unsigned char first.
    while (i < filterLength && std::tolower(static_cast<unsigned char>(p_Text[start + i])) ==
                                   std::tolower(static_cast<unsigned char>(p_Filter[i])))
      ++i;
    if (i == filterLength)
      return true;
  }
  return false;
}

// Returns false when the text was cut, and terminates the buffer unless its size is zero. For the
// bytes 61 C3 A9 and a buffer of 3, two bytes would fit, but the cut falls before the continuation
// byte A9, so only 61 is copied.
bool copyToTextBuffer(char* p_Buffer, uint32_t p_BufferBytes, const char* p_Text)
{
  if (p_BufferBytes == 0u)
    return false;
  const size_t length = strlen(p_Text);
  size_t copied = std::min(length, size_t(p_BufferBytes - 1u));
  // Back off to the start of a UTF-8 sequence the cut would split.
  if (copied < length)
    while (copied > 0u && (static_cast<unsigned char>(p_Text[copied]) & 0xC0u) == 0x80u)
      --copied;
  memcpy(p_Buffer, p_Text, copied);
  p_Buffer[copied] = '\0';
  return copied == length;
}

// Later items are drawn over earlier ones, so groups lie under links and links under nodes. Groups
// and links use the display positions and sizes that drawNode left in the previous frame. A node
// created in the menu gets its hover state from the resize at the start of the next frame.
void drawCanvasItems(const glm::vec2& p_Origin)
{
  // The hover fades are indexed by node handle.
  if (ms_Canvas.nodeEditorStates.size() < ms_Graph.nodes.size())
    ms_Canvas.nodeEditorStates.resize(ms_Graph.nodes.size());
  ImDrawList* drawList = ImGui::GetWindowDrawList();
  FrameHover hover;
  drawGroups(drawList, p_Origin, hover);
  drawLinks(drawList, p_Origin);
  for (uint32_t i = 0u; i < ms_Graph.activeNodes.size(); ++i)
    drawNode(drawList, p_Origin, ms_Graph.activeNodes[i], hover);
  drawLinkDrag(drawList, p_Origin);
  drawContextMenu(p_Origin, hover);
  drawGroupSettings();
}
} // namespace Tessel::Renderer::ShaderNodeGraph
