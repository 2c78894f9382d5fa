#pragma once
// The items on the shader node graph editor's canvas: groups, links, nodes with their slots and
// body editors, the link being dragged, the context menu and the group settings dialog, plus the
// selection, connecting and view rules they follow (kept free of Dear ImGui so they can be
// exercised without a frame).

#include "TesselRendererShaderNodeGraphCommon.h"

#include <cstdint>

#include <glm/glm.hpp>

namespace Tessel::Renderer::ShaderNodeGraph
{
enum class LinkRenderingStyle : int32_t
{
  kCurved = 0,
  kRectangularLine = 1,
  kZLine = 2,
};

constexpr float kMinCanvasScale = 0.1f;
constexpr float kMaxCanvasScale = 2.0f;
constexpr float kCanvasZoomStep = 0.05f;
constexpr uint8_t kNoSlot = 255u;

// Hover animation of one node; survives handle reuse.
struct NodeEditorState
{
  float hoverFade = 0.0f;
  float inputSlotHoverFade[kMaxSlotsPerNode] = {};
  float outputSlotHoverFade[kMaxSlotsPerNode] = {};
};

constexpr uint32_t kNodeTypeFilterBytes = 256u;
constexpr uint32_t kTextureFilterBytes = 256u;
constexpr uint32_t kShaderVariableNameBytes = 128u;
constexpr uint32_t kGroupTextBytes = 256u;

struct CanvasState
{
  Foundation::Vector<NodeEditorState> nodeEditorStates;
  NodeHandle currentlySelectedOutputNode;
  uint8_t currentlySelectedOutputSlot = kNoSlot;
  NodeHandle currentlySelectedInputNode;
  uint8_t currentlySelectedInputSlot = kNoSlot;
  NodeHandle contextMenuNode;
  GroupHandle contextMenuGroup;
  GroupHandle groupSettingsGroup;
  // Screen position of the mouse when the context menu opened.
  glm::vec2 contextMenuMousePosition = glm::vec2(0.0f);
  char nodeTypeFilter[kNodeTypeFilterBytes] = {};
  char textureFilter[kTextureFilterBytes] = {};
  char shaderVariableName[kShaderVariableNameBytes] = {};
  char groupText[kGroupTextBytes] = {};
};

inline CanvasState ms_Canvas;

// ---- View ------------------------------------------------------------------------------------
// The scale after one CTRL + wheel step of p_Wheel notches, kept in 0.1..2.0.
float zoomCanvasScale(float p_Scale, float p_Wheel);
// Offset in 0..p_Step of the first grid line right of (below) the canvas window's edge, so that
// the lines pass through the canvas origin.
float firstGridLineOffset(float p_CanvasPosition, float p_Step);
// Each coordinate rounded to whole grid steps.
glm::vec2 snapToGridStep(const glm::vec2& p_Position, float p_GridStep);
// Strict overlap of two rectangles given by corner and extent (extents may be negative).
bool rectanglesOverlap(const glm::vec2& p_CornerA, const glm::vec2& p_ExtentA, const glm::vec2& p_CornerB,
                       const glm::vec2& p_ExtentB);
// The canvas point drawn at screen point p_Screen.
inline glm::vec2 screenToCanvas(const glm::vec2& p_Screen, const glm::vec2& p_Origin, float p_Scale)
{
  return (p_Screen - p_Origin) / p_Scale;
}

// ---- Selection -------------------------------------------------------------------------------
bool isNodeSelected(NodeHandle p_Node);
void clearNodeSelection();
// Nothing when the node is selected already.
void addNodeToSelection(NodeHandle p_Node);
void removeNodeFromSelection(NodeHandle p_Node);
// A left click on a node: an unselected node joins the selection (which is first emptied unless
// CTRL is held); a selected one leaves it.
void clickNode(NodeHandle p_Node, bool p_Ctrl);
// The rubber band from p_Start to p_End (screen pixels) selects the active nodes it overlaps as
// drawn from p_Origin at p_Scale; without CTRL it replaces the selection.
void selectNodesInBox(const glm::vec2& p_Start, const glm::vec2& p_End, const glm::vec2& p_Origin, float p_Scale, bool p_Ctrl);
// A drag of the pressed node by p_Delta screen pixels: it and every other selected node move.
void dragNodes(NodeHandle p_Node, const glm::vec2& p_Delta, float p_Scale);

// ---- Connecting ------------------------------------------------------------------------------
// A click on an input slot removes the links ending there; a slot without any becomes the link
// drag's input end. Returns whether links were removed.
bool clickInputSlot(NodeHandle p_Node, uint32_t p_Slot);
void clickOutputSlot(NodeHandle p_Node, uint32_t p_Slot);
bool isLinkDragActive();
void cancelLinkDrag();
// With both ends set: connects them through connectNodes (which refuses cycles) and clears the
// ends; the new link, or invalid when there was nothing to connect or the link was refused.
LinkHandle completeLinkDrag();

// ---- Context menu actions ----------------------------------------------------------------------
// Destroys every selected node in selection order, then empties the selection.
void destroySelectedNodes();
// At least two nodes selected and none of them in a group.
bool canGroupSelection();
bool isAnySelectedNodeGrouped();
GroupHandle groupSelectedNodes();
void ungroupSelectedNodes();
// A node created (or cloned) from the menu lies where the menu was opened.
NodeHandle createNodeAtScreen(NodeType p_Type, const glm::vec2& p_Screen, const glm::vec2& p_Origin, float p_Scale);
NodeHandle createGenericNodeAtScreen(NodeType p_Type, Foundation::Name p_GenericTypeName, const glm::vec2& p_Screen,
                                     const glm::vec2& p_Origin, float p_Scale);
NodeHandle cloneNodeAtScreen(NodeHandle p_Node, const glm::vec2& p_Screen, const glm::vec2& p_Origin, float p_Scale);

// ---- Drawing rules ---------------------------------------------------------------------------
// The colour of an output slot of p_Node (and of links and link drags leaving it).
uint32_t getSlotColor(const Node& p_Node, uint32_t p_OutputSlot);
// The colour of the node type's category in the style; the header colour for a category the
// style does not colour or colours exactly 0xFFFFFFFF.
uint32_t getNodeHeaderColor(const Node& p_Node);
// The colour an input slot shows: that of the first active link feeding it, else the slot colour.
uint32_t getInputSlotColor(NodeHandle p_Node, uint32_t p_InputSlot);
// The packed colour with p_Amount added to red, green and blue (clamped; alpha kept).
uint32_t adjustColorBrightness(uint32_t p_Color, float p_Amount);
float easeNodeFade(float p_Fade);
float easeSlotFade(float p_Fade);
float stepFade(float p_Fade, bool p_Hovered, float p_DeltaTime, float p_FadeTime);
// Case-insensitive "contains"; an empty filter keeps everything.
bool matchesFilter(const char* p_Text, const char* p_Filter);
// Copies p_Text into the buffer, truncated (never inside a UTF-8 sequence) when it does not fit;
// the buffer is always terminated. Returns false when it truncated.
bool copyToTextBuffer(char* p_Buffer, uint32_t p_BufferBytes, const char* p_Text);

// Draws the canvas items into the current window, whose canvas origin is p_Origin.
void drawCanvasItems(const glm::vec2& p_Origin);
} // namespace Tessel::Renderer::ShaderNodeGraph
