#pragma once
// The colours and measures the shader node graph editor draws with, the named style files under
// "assets/shader_node_graphs/styles/" that hold them, and the window that edits them.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererFoundationName.h"

#include <cstdint>
#include <unordered_map>

#include <glm/glm.hpp>

namespace Tessel::Renderer::ShaderNodeGraph
{
// The header colour of each node category. On the C library's heap: the editor's style is a
// static object, made before the program has its heaps.
using CategoryColors = std::unordered_map<Foundation::Name, uint32_t, Foundation::NameHasher>;

// Colours are packed as Dear ImGui packs them: 0xAABBGGRR.
struct NodeGraphStyle
{
  uint32_t node_background_color = 0xFF262626u;
  uint32_t node_header_color = 0xFF171717u;
  uint32_t node_outline_hovered_color = 0xFF0591E1u;
  uint32_t node_outline_selected_color = 0xFF05AFFFu;
  uint32_t node_outline_error_color = 0xFF433FFFu;
  uint32_t node_slot_color = 0xFFFF5797u;
  uint32_t node_slot_outline_hovered_color = 0xFF05AFFFu;
  uint32_t node_group_background_color = 0xDC000000u;
  uint32_t node_group_background_hovered_color = 0xDC0A0A0Au;
  uint32_t grid_small_color = 0xFF404040u;
  uint32_t grid_large_color = 0xFF505050u;
  // Pixels at canvas scale 1.
  float link_line_thickness = 3.0f;
  float node_outline_thickness = 2.0f;
  float node_slot_inner_radius = 3.0f;
  float node_slot_outer_radius = 5.5f;
  float node_slot_outline_thickness = 2.0f;
  uint32_t min_node_width_in_grid_steps = 16u;
  uint32_t min_node_height_in_grid_steps = 4u;
  uint32_t node_content_padding_in_grid_steps = 1u;
  uint32_t slot_spacing_in_grid_steps = 3u;
  uint32_t base_line_link_offset_in_grid_steps = 2u;
  float hovering_fade_time_in_seconds = 0.5f;
  float hovering_slot_scale_factor = 1.25f;
  CategoryColors category_color_mapping = defaultCategoryColors();
  // Not part of the style file: pixels per grid step at canvas scale 1.
  uint32_t gridStep = 8u;

  // The hover animation blends towards these; every write of the packed colours refreshes them.
  glm::vec4 nodeOutlineHoveredColor = glm::vec4(225.0f, 145.0f, 5.0f, 255.0f) / 255.0f;
  glm::vec4 nodeSlotOutlineHoveredColor = glm::vec4(255.0f, 175.0f, 5.0f, 255.0f) / 255.0f;

  // The six categories with their header colours.
  static CategoryColors defaultCategoryColors();
  void refreshUnpackedColors();
};

inline NodeGraphStyle ms_Style;
// The style names found on disk, built when the "Style" menu first opens.
inline Foundation::Vector<Foundation::String> availableStyles;
inline bool availableStylesBuilt = false;

// The working directory + "assets/shader_node_graphs/styles/" + name + ".node_graph_style.json".
Foundation::String getStylePath(const char* p_StyleName);
// Replaces the style's fields with the file's; a file that cannot be read or parsed leaves the
// style as it was. Fields the file lacks or gives another JSON type keep their values.
void _loadStyle(const char* p_StyleName);
// Writes the style under the editor's style name.
void _saveStyle();
void _updateAvailableStyles();
// A style picked in the menu becomes the editor's style name whether its file loads or not.
void pickStyle(const char* p_StyleName);
// The items of the editor's "Style" menu, inside an open menu.
void _drawStyleMenuItems();
// While the style editor is open.
void _drawStyleEditor();
} // namespace Tessel::Renderer::ShaderNodeGraph
