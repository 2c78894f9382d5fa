#include "TesselUIRendering.h"
#include "TesselUITextMarkup.h"
#include "TesselUITextLayout.h"

#include "TesselCoreLog.h"
#include "TesselUIFontSelector.h"
#include "TesselUISystem.h"

#include <glm/common.hpp>
#include <glm/gtc/quaternion.hpp>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace Tessel::UI::Rendering
{
namespace
{
// Log lines name the function and line that wrote them.
#define TESSEL_UI_RENDERING_LOG(p_Level, p_Text) \
  Core::LogManager::getDefaultLog()->logMessage(__FILE__, __func__, __LINE__, p_Level, p_Text)

constexpr float kFontPixels = 32.0f;
// A face is also laid into the atlas at smaller sizes: a text drawn far below the size its glyphs
// were rasterized at samples them so thinly that its strokes fade (an 8 pixel text from the 32
// pixel glyphs is grey dust). A text is drawn from the smallest rasterization at least its size.
constexpr float kSmallerFontPixels[] = {10.0f, 14.0f, 20.0f};
// ImGui's draw lists index their vertices with 16 bits. A list whose renderer draws vertex offsets
// goes on in a new command past that; in any other list the shapes that would pass the limit are
// left out of the frame (with room for the largest single shape's vertices).
constexpr unsigned int kVertexLimit = (1u << 16) - 8192u;
bool g_OverflowReported = false;
constexpr float kPi = 3.14159265f;

ImageResolver g_Resolver = nullptr;
struct UiFont
{
  Foundation::Name32 name;
  ImFont* font = nullptr;
  // The same face rasterized at kSmallerFontPixels, in that order (those the atlas took).
  std::vector<ImFont*> smaller;
};
std::vector<UiFont> g_Fonts;

// The rasterization of the face to draw p_Pixels tall with: the smallest at least that size.
ImFont* sharpestFace(ImFont* p_Font, float p_Pixels)
{
  for (const UiFont& face : g_Fonts)
  {
    if (face.font != p_Font)
      continue;
    for (ImFont* smaller : face.smaller)
    {
      if (smaller->FontSize >= p_Pixels)
        return smaller;
    }
    break;
  }
  return p_Font;
}
std::set<uint64_t> g_ReportedImages;
// Shapes whose rectangle could not be drawn, each reported once.
std::set<const UI3D::Shape*> g_ReportedRects;
uint32_t g_DrawnShapes = 0u;
// What each text of the last frame was drawn as, for the shape report: the drawn list's
// vertices of the text tell its box, whatever the fitting and alignment made of it.
std::map<const UI3D::Shape*, DrawnText> g_DrawnTexts;
// The lines a text list drew, by the line's place in the list (its fixed lines first).
std::map<const UI3D::Shape*, std::map<size_t, DrawnText>> g_DrawnListLines;
// Only a run that reports its shapes reads what the texts drew; others keep nothing of it.
bool g_RecordDrawnTexts = false;
bool g_WorldDrawn = false;
// What the frame drew so far that may hide the world behind a later text (recorded texts only):
// the screen rectangle and the alpha it was drawn at.
struct Backdrop
{
  UI3D::ScreenRect rect;
  float alpha = 0.0f;
};
std::vector<Backdrop> g_Backdrops;

void addBackdrop(const UI3D::ScreenRect& p_Rect, float p_Rotation, float p_Alpha)
{
  // A turned quad (a diamond) leaves the corners of any box around it uncovered.
  if (g_RecordDrawnTexts && g_WorldDrawn && p_Alpha >= kBackdropAlpha && std::abs(p_Rotation) < 1e-4f)
    g_Backdrops.push_back(Backdrop{p_Rect, p_Alpha});
}

// Over the world, a text box no backdrop drawn before it holds is read against whatever the
// scene shows there.
bool standsBare(const DrawnText& p_Drawn)
{
  if (!g_WorldDrawn || p_Drawn.width <= 0 || p_Drawn.height <= 0)
    return false;
  // The box is in whole pixels, rounded outwards from the glyphs.
  constexpr float kTolerance = 1.0f;
  for (const Backdrop& backdrop : g_Backdrops)
  {
    if (backdrop.rect.min.x <= float(p_Drawn.x) + kTolerance && backdrop.rect.min.y <= float(p_Drawn.y) + kTolerance &&
        backdrop.rect.max.x >= float(p_Drawn.x + p_Drawn.width) - kTolerance &&
        backdrop.rect.max.y >= float(p_Drawn.y + p_Drawn.height) - kTolerance)
      return false;
  }
  return true;
}
// UI particle effects run on the frames drawn (sixty to the second) and count what they drew.
uint32_t g_EffectFrame = 0u;
uint32_t g_DrawnParticles = 0u;
constexpr float kEffectFramesPerSecond = 60.0f;
// Each emitter keeps this many particles in the air; one goes out from the shape's centre
// over kParticleLife seconds, growing smaller and fainter; a one-shot effect (its emitter off)
// shows one such wave after each trigger.
constexpr uint32_t kParticlesPerEmitter = 6u;
constexpr float kParticleLife = 0.75f;
constexpr float kParticleMaxPixels = 12.0f;
constexpr float kParticleAlpha = 0.6f;
// The shape's text value naming the emitters its effect plays, "|"-joined ("Emitter1|Emitter2":
// an effect's emitters are named by their place in it, counted from 1); when the shape has none
// every emitter plays.
const Foundation::Name32 kEmittersToPlay(0x6d4275f3u);

bool playsEmitter(const Foundation::String& p_Played, size_t p_Index)
{
  if (p_Played.empty())
    return true;
  const Foundation::String name = "Emitter" + Foundation::String(std::to_string(p_Index + 1u).c_str());
  size_t start = 0u;
  while (start <= p_Played.size())
  {
    const size_t end = std::min(p_Played.find('|', start), p_Played.size());
    if (p_Played.compare(start, end - start, name) == 0)
      return true;
    start = end + 1u;
  }
  return false;
}
// The wave a shape's effect plays, kept by the shape's address: the component it was started
// for tells a wave of a shape made later at the address of one gone from its own.
struct EffectWave
{
  const UI3D::ParticleEffectComponent* effect = nullptr;
  uint32_t triggers = 0u;
  uint32_t starts = 0u;
  uint32_t startFrame = 0u;
};
std::map<const UI3D::Shape*, EffectWave> g_EffectWaves;

ImU32 toColor(const glm::vec4& p_Color, float p_Alpha)
{
  return ImGui::ColorConvertFloat4ToU32(ImVec4(p_Color.r, p_Color.g, p_Color.b, std::clamp(p_Color.a * p_Alpha, 0.0f, 1.0f)));
}

ImVec2 toIm(const glm::vec2& p_Value)
{
  return ImVec2(p_Value.x, p_Value.y);
}

// A shape turned out of the sheet's plane (leaning back, turned about its upright) is drawn as
// the 3D UI shows it: its points turned about its pivot, then by its parents' turns, and
// projected onto the sheet's plane. A turn within the plane stays the shape's own (its quad
// about its centre, its children unturned), so a lean carries only the part of the orientation
// that takes the shape out of the plane.
struct Lean
{
  glm::mat3 turn{1.0f};
  glm::vec3 offset{0.0f};
  bool active = false;

  glm::vec2 apply(const glm::vec2& p_Point) const
  {
    const glm::vec3 turned = turn * glm::vec3(p_Point, 0.0f) + offset;
    return glm::vec2(turned.x, turned.y);
  }
};
// The lean the shapes being drawn are under (none outside a leaning shape's components).
const Lean* g_Lean = nullptr;

// The orientation left once its turn about the plane's normal is taken off (the swing of a
// swing and twist): false when nothing of it leaves the plane.
bool outOfPlanePart(const glm::quat& p_Orientation, glm::quat& p_Swing)
{
  constexpr float kFlat = 1e-6f;
  if (std::abs(p_Orientation.x) < kFlat && std::abs(p_Orientation.y) < kFlat)
    return false;
  glm::quat twist(p_Orientation.w, 0.0f, 0.0f, p_Orientation.z);
  const float length = glm::length(twist);
  twist = length > kFlat ? twist / length : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  p_Swing = p_Orientation * glm::conjugate(twist);
  return true;
}

// The lean of a shape under its parents' lean. A panel the game stands in the world (at a
// world point or on a game object) is turned in the world's terms, which the drawing does not
// see through the camera: it faces the screen, and only the turns of what it holds lean.
Lean leanOf(const UI3D::Shape& p_Shape, const Lean& p_Parent, const glm::vec2& p_ScreenSize)
{
  if (p_Shape.isWorldPlaced() || p_Shape.getParentGameObjectName().valid())
    return p_Parent;
  glm::quat swing;
  if (!outOfPlanePart(p_Shape.getOrientation(), swing))
    return p_Parent;
  // The shape's y runs upward and its z towards the viewer, the screen's y downward.
  const glm::mat3 flip(glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(0.0f, -1.0f, 0.0f), glm::vec3(0.0f, 0.0f, -1.0f));
  const glm::mat3 turn = flip * glm::mat3_cast(swing) * flip;
  const glm::vec3 pivot(p_Shape.getScreenPivot(p_ScreenSize), 0.0f);
  Lean lean;
  lean.turn = p_Parent.turn * turn;
  lean.offset = p_Parent.turn * (pivot - turn * pivot) + p_Parent.offset;
  lean.active = true;
  return lean;
}

// The first vertex past those of the component being drawn that were already leaned.
int g_LeanedTo = -1;

// The vertices a leaning shape's component added, moved to where the lean shows them.
void leanVertices(ImDrawList* p_List, int p_FirstVertex, int p_EndVertex)
{
  if (g_Lean == nullptr)
    return;
  for (int i = p_FirstVertex; i < p_EndVertex; ++i)
  {
    ImVec2& position = p_List->VtxBuffer[i].pos;
    const glm::vec2 moved = g_Lean->apply(glm::vec2(position.x, position.y));
    position = ImVec2(moved.x, moved.y);
  }
}

// A text's glyphs stand on whole pixels: a leaning text moves by whole pixels, its box and clip
// with it, so a slight lean (a menu's sway) leaves it as crisp as upright. The lean of the text
// whose glyphs begin at p_FirstVertex.
Lean textLean(const ImDrawList* p_List, int p_FirstVertex)
{
  Lean lean = *g_Lean;
  if (p_FirstVertex < p_List->VtxBuffer.Size)
  {
    const ImVec2 first = p_List->VtxBuffer[p_FirstVertex].pos;
    const glm::vec2 origin(first.x, first.y);
    const glm::vec2 shift = g_Lean->apply(origin) - origin;
    lean.offset += glm::vec3(glm::round(shift) - shift, 0.0f);
  }
  return lean;
}

// Moves the glyphs a text drew from p_FirstVertex on by the text's own lean (kept in p_Lean),
// which stands for the shape's until the text is done (leanTextDone with what this returns).
const Lean* leanTextFrom(ImDrawList* p_List, int p_FirstVertex, Lean& p_Lean)
{
  const Lean* shapeLean = g_Lean;
  if (shapeLean == nullptr)
    return nullptr;
  p_Lean = textLean(p_List, p_FirstVertex);
  g_Lean = &p_Lean;
  leanVertices(p_List, p_FirstVertex, p_List->VtxBuffer.Size);
  g_LeanedTo = p_List->VtxBuffer.Size;
  return shapeLean;
}

void leanTextDone(const Lean* p_ShapeLean)
{
  if (p_ShapeLean != nullptr)
    g_Lean = p_ShapeLean;
}

// A box on the screen as drawn: a leaning box's bounds (a clip stays upright).
UI3D::ScreenRect leanedBox(const UI3D::ScreenRect& p_Rect)
{
  if (g_Lean == nullptr)
    return p_Rect;
  UI3D::ScreenRect box{glm::vec2(FLT_MAX), glm::vec2(-FLT_MAX)};
  for (const glm::vec2& corner :
       {p_Rect.min, p_Rect.max, glm::vec2(p_Rect.min.x, p_Rect.max.y), glm::vec2(p_Rect.max.x, p_Rect.min.y)})
  {
    box.min = glm::min(box.min, g_Lean->apply(corner));
    box.max = glm::max(box.max, g_Lean->apply(corner));
  }
  return box;
}

// A backdrop where the lean shows it: a lean about the sheet's own axes keeps its box upright;
// one about any other axis skews it, which leaves the corners of a box around it uncovered.
void addLeanedBackdrop(const UI3D::ScreenRect& p_Rect, float p_Rotation, float p_Alpha)
{
  if (g_Lean == nullptr)
  {
    addBackdrop(p_Rect, p_Rotation, p_Alpha);
    return;
  }
  constexpr float kUpright = 1e-4f;
  if (std::abs(g_Lean->turn[0][1]) < kUpright && std::abs(g_Lean->turn[1][0]) < kUpright)
    addBackdrop(leanedBox(p_Rect), p_Rotation, p_Alpha);
}

// A leaning shape's text is laid out and cut upright, as a level one's is (the glyphs the
// drawing leaves out are those outside the upright box); what it drew is then clipped where
// the lean shows the box. The clip's first command is for popShapeClip.
struct ShapeClip
{
  int firstCommand = 0;
  ImVec4 outer;
  ImVec4 upright;
};
ShapeClip pushShapeClip(ImDrawList* p_List, const UI3D::ScreenRect& p_Rect)
{
  ShapeClip clip;
  clip.outer = p_List->_CmdHeader.ClipRect;
  p_List->PushClipRect(toIm(p_Rect.min), toIm(p_Rect.max), true);
  clip.firstCommand = p_List->CmdBuffer.Size - 1;
  clip.upright = p_List->_CmdHeader.ClipRect;
  return clip;
}
void popShapeClip(ImDrawList* p_List, const UI3D::ScreenRect& p_Rect, const ShapeClip& p_Clip)
{
  p_List->PopClipRect();
  if (g_Lean == nullptr)
    return;
  const UI3D::ScreenRect box = leanedBox(p_Rect);
  const ImVec4 leanedClip(std::max(box.min.x, p_Clip.outer.x), std::max(box.min.y, p_Clip.outer.y),
                          std::min(box.max.x, p_Clip.outer.z), std::min(box.max.y, p_Clip.outer.w));
  for (int i = std::max(p_Clip.firstCommand, 0); i < p_List->CmdBuffer.Size; ++i)
  {
    ImVec4& rect = p_List->CmdBuffer[i].ClipRect;
    if (rect.x == p_Clip.upright.x && rect.y == p_Clip.upright.y && rect.z == p_Clip.upright.z && rect.w == p_Clip.upright.w)
      rect = leanedClip;
  }
}

// The rectangle's corners turned by the rotation around its centre (clockwise on screen).
void rotatedCorners(const UI3D::ScreenRect& p_Rect, float p_Radians, ImVec2 p_Corners[4])
{
  const glm::vec2 centre = p_Rect.center();
  const glm::vec2 half = p_Rect.size() * 0.5f;
  const float c = std::cos(p_Radians);
  const float s = std::sin(p_Radians);
  const glm::vec2 offsets[4] = {{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
  for (int i = 0; i < 4; ++i)
    p_Corners[i] = ImVec2(centre.x + offsets[i].x * c - offsets[i].y * s, centre.y + offsets[i].x * s + offsets[i].y * c);
}

void drawImage(ImDrawList* p_List, UI3D::ImageComponent& p_Image, const UI3D::ScreenRect& p_Rect, float p_Rotation, float p_Alpha)
{
  if (!p_Image.isImageEnabled())
    return;
  // An image of a set that names none of the set's images is no image (a message's empty
  // word): nothing to draw, and nothing missing.
  if (p_Image.getImageSetName().valid() && !p_Image.getImageName().valid())
    return;
  const bool plain = (p_Image.getImageFlags() & UI3D::ImageComponent::kImageFlagPlain) != 0u;
  // An image given the undefined name was given none on purpose: nothing shows, not the default.
  if (!plain && p_Image.getImageName() == Foundation::Name32::UNDEFINED)
    return;
  ResolvedImage resolved;
  const bool known =
      !plain && g_Resolver != nullptr && g_Resolver(p_Image.getImageSetName(), p_Image.getImageName(), resolved);
  if (known && resolved.size.x > 0.0f)
    p_Image.setNativeImageSize(resolved.size);
  if (resolved.missing)
  {
    const uint64_t key = (uint64_t(p_Image.getImageSetName().getHash()) << 32u) | p_Image.getImageName().getHash();
    if (g_ReportedImages.insert(key).second)
      TESSEL_UI_RENDERING_LOG(2, "The UI image '" + p_Image.getImageName().getString() + "' of the set '" +
                                     p_Image.getImageSetName().getString() + "' is missing; drawn with the default image");
  }
  const float intensity = std::clamp(p_Image.getIntensity(), 0.0f, 1.0f);
  const glm::vec4 tinted = p_Image.getImageColor() * glm::vec4(intensity, intensity, intensity, 1.0f);
  const ImU32 color = toColor(tinted, p_Alpha);
  addLeanedBackdrop(p_Rect, p_Rotation, std::clamp(tinted.a * p_Alpha, 0.0f, 1.0f));
  ImVec2 corners[4];
  rotatedCorners(p_Rect, p_Rotation, corners);
  if (resolved.texture == nullptr)
  {
    p_List->AddQuadFilled(corners[0], corners[1], corners[2], corners[3], color);
    return;
  }
  const glm::vec2& uv0 = resolved.uvMin;
  const glm::vec2& uv1 = resolved.uvMax;
  p_List->AddImageQuad(reinterpret_cast<ImTextureID>(resolved.texture), corners[0], corners[1], corners[2], corners[3],
                       ImVec2(uv0.x, uv0.y), ImVec2(uv1.x, uv0.y), ImVec2(uv1.x, uv1.y), ImVec2(uv0.x, uv1.y), color);
}

// The clockwork's image (of the set of the shape's image, when it has one) cut to the pie of
// the filled angle: each slice carries the texels under it, so a ring image stays a ring.
bool drawClockworkImage(ImDrawList* p_List, const UI3D::ClockworkComponent& p_Clockwork, const UI3D::Shape& p_Shape,
                        const UI3D::ScreenRect& p_Rect, float p_Start, float p_End, int p_Segments, ImU32 p_Color)
{
  if (!p_Clockwork.getImageName().valid() || g_Resolver == nullptr)
    return false;
  const UI3D::ImageComponent* image = p_Shape.getComponentByName<UI3D::ImageComponent>();
  const Foundation::Name32 imageSet = image != nullptr ? image->getImageSetName() : Foundation::Name32();
  ResolvedImage resolved;
  if (!g_Resolver(imageSet, p_Clockwork.getImageName(), resolved) || resolved.texture == nullptr)
    return false;
  const glm::vec2 size = p_Rect.size();
  const glm::vec2 centre = p_Rect.center();
  const float radius = std::min(size.x, size.y) * 0.5f;
  // The pie's texels come from the image's own part of its texture.
  const glm::vec2 uvSize = resolved.uvMax - resolved.uvMin;
  auto vertex = [&](const glm::vec2& p_Point) {
    const glm::vec2 relative((p_Point.x - p_Rect.min.x) / size.x, (p_Point.y - p_Rect.min.y) / size.y);
    const glm::vec2 uv = resolved.uvMin + relative * uvSize;
    p_List->PrimVtx(toIm(p_Point), ImVec2(uv.x, uv.y), p_Color);
  };
  p_List->PushTextureID(reinterpret_cast<ImTextureID>(resolved.texture));
  p_List->PrimReserve(p_Segments * 3, p_Segments * 3);
  for (int i = 0; i < p_Segments; ++i)
  {
    const float a0 = p_Start + (p_End - p_Start) * float(i) / float(p_Segments);
    const float a1 = p_Start + (p_End - p_Start) * float(i + 1) / float(p_Segments);
    vertex(centre);
    vertex(centre + glm::vec2(std::cos(a0), std::sin(a0)) * radius);
    vertex(centre + glm::vec2(std::cos(a1), std::sin(a1)) * radius);
  }
  p_List->PopTextureID();
  return true;
}

void drawClockwork(ImDrawList* p_List, const UI3D::ClockworkComponent& p_Clockwork, const UI3D::Shape& p_Shape,
                   const UI3D::ScreenRect& p_Rect, float p_Alpha, float p_Pixels)
{
  if (!p_Clockwork.isClockworkEnabled())
    return;
  const float fill = p_Clockwork.getFillFraction();
  if (fill <= 0.0f)
    return;
  const glm::vec2 centre = p_Rect.center();
  const float radius = std::min(p_Rect.size().x, p_Rect.size().y) * 0.5f;
  if (radius <= 0.0f)
    return;
  const float start = -kPi * 0.5f;
  const float end = start + 2.0f * kPi * fill;
  const int segments = std::max(4, int(48.0f * fill));
  const ImU32 color = toColor(p_Clockwork.getColor(), p_Alpha);
  if (drawClockworkImage(p_List, p_Clockwork, p_Shape, p_Rect, start, end, segments, color))
    return;
  const float thickness = p_Clockwork.getThickness() * p_Pixels;
  if (thickness > 0.0f)
  {
    p_List->PathArcTo(toIm(centre), std::max(radius - thickness * 0.5f, 0.5f), start, end, segments);
    p_List->PathStroke(color, 0, thickness);
    return;
  }
  // A pie as triangle slices: a filled path must stay convex, which a pie past half is not.
  for (int i = 0; i < segments; ++i)
  {
    const float a0 = start + (end - start) * float(i) / float(segments);
    const float a1 = start + (end - start) * float(i + 1) / float(segments);
    p_List->AddTriangleFilled(toIm(centre), ImVec2(centre.x + std::cos(a0) * radius, centre.y + std::sin(a0) * radius),
                              ImVec2(centre.x + std::cos(a1) * radius, centre.y + std::sin(a1) * radius), color);
  }
}

// One line of runs: text in its span's colour (else the component's), images of their set at
// their scale times the text height, all aligned as the component says.
std::vector<TextRun> markedUpRuns(UI3D::TextComponent& p_Text, const Foundation::String& p_String)
{
  std::vector<TextRun> runs = parseTextMarkup(p_String);
  // Button prompts show the button of the player's device, scheme and sticks.
  for (TextRun& run : runs)
  {
    if (run.image.valid())
      run.image = p_Text.adjustInlineImage(run.image, run.imageScale);
  }
  return runs;
}

// An inline image is a square of its scale times the text height, as tall as the line's box
// at most: a button image taller than the box it is laid into would show as a sliver of itself.
float inlineImageSide(float p_Size, float p_Scale, float p_BoxHeight)
{
  const float side = p_Size * std::clamp(p_Scale, 0.0f, 8.0f);
  return p_BoxHeight > 0.0f ? std::min(side, p_BoxHeight) : side;
}

// Each run's width at a font size in a box of that height.
std::vector<float> markedUpWidths(ImFont* p_Font, float p_Size, const std::vector<TextRun>& p_Runs, float p_BoxHeight)
{
  std::vector<float> widths;
  for (const TextRun& run : p_Runs)
    widths.push_back(run.image.valid() ? inlineImageSide(p_Size, run.imageScale, p_BoxHeight)
                                       : p_Font->CalcTextSizeA(p_Size, FLT_MAX, 0.0f, run.text.c_str()).x);
  return widths;
}

void drawMarkedUpText(ImDrawList* p_List, ImFont* p_Font, float p_Size, const UI3D::ScreenRect& p_Rect,
                      UI3D::TextComponent& p_Text, const std::vector<TextRun>& runs, float p_Alpha)
{
  const std::vector<float> widths = markedUpWidths(p_Font, p_Size, runs, p_Rect.size().y);
  float total = 0.0f;
  for (const float width : widths)
    total += width;
  const float width = p_Rect.size().x;
  float x = p_Rect.min.x;
  if (p_Text.getHorzTextAlignment() == 1u)
    x += (width - total) * 0.5f;
  else if (p_Text.getHorzTextAlignment() == 2u)
    x += width - total;
  const float middle = p_Rect.center().y;
  for (size_t i = 0u; i < runs.size(); ++i)
  {
    const TextRun& run = runs[i];
    if (run.image.valid())
    {
      ResolvedImage resolved;
      const float side = widths[i];
      const ImVec2 min(x, middle - side * 0.5f);
      const ImVec2 max(x + side, middle + side * 0.5f);
      const ImU32 color = toColor(glm::vec4(1.0f), p_Alpha);
      if (g_Resolver != nullptr && g_Resolver(run.imageSet, run.image, resolved) && resolved.texture != nullptr)
        p_List->AddImage(reinterpret_cast<ImTextureID>(resolved.texture), min, max, ImVec2(resolved.uvMin.x, resolved.uvMin.y),
                         ImVec2(resolved.uvMax.x, resolved.uvMax.y), color);
      else
        p_List->AddRectFilled(min, max, color);
    }
    else
    {
      const glm::vec4 color = run.hasColor ? run.color : p_Text.getColorText();
      p_List->AddText(p_Font, p_Size, ImVec2(x, middle - p_Size * 0.5f), toColor(color, p_Alpha), run.text.c_str());
    }
    x += widths[i];
  }
}

// p_Pixels: the shape's pixel scale; the font size is in the sheet's pixels, as the box is.
// p_ScreenHeight: the screen's, which sets the smallest size a text is drawn at.
// The union of the glyph quads a text added to the list from p_FirstVertex on, cut to the box
// the text is clipped to, in whole pixels (empty when nothing of it is inside).
DrawnText drawnTextBox(const ImDrawList* p_List, int p_FirstVertex, const UI3D::ScreenRect& p_Clip)
{
  DrawnText drawn;
  if (p_List->VtxBuffer.Size <= p_FirstVertex)
    return drawn;
  glm::vec2 min(FLT_MAX);
  glm::vec2 max(-FLT_MAX);
  for (int i = p_FirstVertex; i < p_List->VtxBuffer.Size; ++i)
  {
    const ImVec2 position = p_List->VtxBuffer[i].pos;
    min = glm::min(min, glm::vec2(position.x, position.y));
    max = glm::max(max, glm::vec2(position.x, position.y));
  }
  const UI3D::ScreenRect clip = leanedBox(p_Clip);
  min = glm::max(min, clip.min);
  max = glm::min(max, clip.max);
  if (!(max.x > min.x && max.y > min.y))
    return drawn;
  // A slight lean shrinks a glyph's or the clip's edge a hair's breadth short of a whole pixel;
  // what it leaves of that pixel row shows nothing and counts for nothing.
  const float hair = g_Lean != nullptr ? 0.05f : 0.0f;
  drawn.x = int32_t(std::floor(min.x + hair));
  drawn.y = int32_t(std::floor(min.y + hair));
  drawn.width = int32_t(std::ceil(max.x - hair)) - drawn.x;
  drawn.height = int32_t(std::ceil(max.y - hair)) - drawn.y;
  return drawn;
}

void drawText(ImDrawList* p_List, const UI3D::Shape& p_Shape, UI3D::TextComponent& p_Text, const UI3D::ScreenRect& p_Rect,
              float p_Alpha, float p_Pixels, float p_ScreenHeight)
{
  if (!p_Text.isTextEnabled())
    return;
  const Foundation::String text = p_Text.getDisplayedText();
  if (text.empty())
  {
    p_Text.setLineCount(0);
    return;
  }
  ImFont* font = findFont(p_Text.getFontName(), Foundation::Name32());
  if (font == nullptr)
    return;
  float size = p_Text.getFontSize() * p_Pixels;
  if (!(size > 0.0f))
  {
    p_Text.setLineCount(0);
    return;
  }
  const float width = p_Rect.size().x;
  // No text is drawn smaller than the size that reads at the screen's height.
  const float smallest = TextLayout::smallestPixels(p_ScreenHeight);
  const int backgroundVertex = p_List->VtxBuffer.Size;
  if (p_Text.getTextBackgroundColor().a > 0.0f)
  {
    p_List->AddRectFilled(toIm(p_Rect.min), toIm(p_Rect.max), toColor(p_Text.getTextBackgroundColor(), p_Alpha));
    addLeanedBackdrop(p_Rect, 0.0f, std::clamp(p_Text.getTextBackgroundColor().a * p_Alpha, 0.0f, 1.0f));
  }
  const ShapeClip clip = pushShapeClip(p_List, p_Rect);
  const int firstVertex = p_List->VtxBuffer.Size;
  float drawnPixels = size;
  // A line may overrun the box by a fraction of a glyph's edge without losing ink.
  constexpr float kCutTolerance = 1.0f;
  bool cut = false;
  if (hasTextMarkup(text))
  {
    // Marked-up runs (colours, inline images) keep one line; they shrink to the width.
    // What is measured is what is drawn (the runs and images), not the markup's own characters.
    size = std::max(size, smallest);
    const std::vector<TextRun> runs = markedUpRuns(p_Text, text);
    const auto extentAt = [&](float p_Size) {
      float extent = 0.0f;
      for (const float runWidth : markedUpWidths(font, p_Size, runs, p_Rect.size().y))
        extent += runWidth;
      return extent;
    };
    // An image held at the box's height does not shrink with the words: a few steps find the
    // size at which the whole line fits.
    for (int step = 0; step < 4 && p_Text.getAutoFitMode() != 0u && width > 0.0f && size > smallest; ++step)
    {
      const float extent = extentAt(size);
      if (!(extent > width))
        break;
      size = std::max(size * width / extent, smallest);
    }
    cut = width > 0.0f && extentAt(size) > width + kCutTolerance;
    p_Text.setLineCount(1);
    drawMarkedUpText(p_List, sharpestFace(font, size), size, p_Rect, p_Text, runs, p_Alpha);
    drawnPixels = size;
  }
  else
  {
    const TextLayout::Layout layout = TextLayout::layOut(
        std::string(text.c_str()), TextLayout::Box{width, p_Rect.size().y}, size, p_Text.getAutoFitMode(), smallest,
        [font](const std::string& p_Line, float p_Size) { return font->CalcTextSizeA(p_Size, FLT_MAX, 0.0f, p_Line.c_str()).x; });
    p_Text.setLineCount(int32_t(layout.lines.size()));
    float y = p_Rect.center().y - layout.height * 0.5f;
    const ImU32 color = toColor(p_Text.getColorText(), p_Alpha);
    ImFont* face = sharpestFace(font, layout.pixels);
    for (const std::string& line : layout.lines)
    {
      const float lineWidth = face->CalcTextSizeA(layout.pixels, FLT_MAX, 0.0f, line.c_str()).x;
      float x = p_Rect.min.x;
      if (p_Text.getHorzTextAlignment() == 1u)
        x += (width - lineWidth) * 0.5f;
      else if (p_Text.getHorzTextAlignment() == 2u)
        x += width - lineWidth;
      p_List->AddText(face, layout.pixels, ImVec2(x, y), color, line.c_str());
      y += layout.pixels;
    }
    drawnPixels = layout.pixels;
    cut = width > 0.0f && layout.width > width + kCutTolerance;
  }
  leanVertices(p_List, backgroundVertex, firstVertex);
  Lean ownLean;
  const Lean* shapeLean = leanTextFrom(p_List, firstVertex, ownLean);
  popShapeClip(p_List, p_Rect, clip);
  DrawnText drawn;
  if (g_RecordDrawnTexts)
    drawn = drawnTextBox(p_List, firstVertex, p_Rect);
  leanTextDone(shapeLean);
  if (!g_RecordDrawnTexts)
    return;
  drawn.pixels = drawnPixels;
  drawn.alpha = p_Alpha * p_Text.getColorText().a;
  drawn.cut = cut;
  drawn.bare = standsBare(drawn);
  g_DrawnTexts[&p_Shape] = drawn;
}

// The list's lines are never smaller than the size that reads at the screen's height; the list
// scrolls by its own lines, so its offset moves the entries by as many of the drawn lines. An
// entry's style says what it is: a section's header (0) stands centred in the header colour, a
// spacer (3) is an empty line, any other is a row from the left.
void drawTextList(ImDrawList* p_List, const UI3D::Shape& p_Shape, const UI3D::TextListComponent& p_Lines,
                  const UI3D::ScreenRect& p_Rect, float p_Alpha, float p_Pixels, float p_ScreenHeight)
{
  ImFont* font = findFont(p_Lines.getFontOverride(), Foundation::Name32());
  if (font == nullptr)
    return;
  const float listed = UI3D::TextListComponent::kLinePixels * p_Pixels;
  if (!(listed > 0.0f))
    return;
  const float size = std::max(listed, TextLayout::smallestPixels(p_ScreenHeight));
  font = sharpestFace(font, size);
  const ShapeClip clip = pushShapeClip(p_List, p_Rect);
  size_t index = 0u;
  const auto addLine = [&](const char* p_Text, float p_X, float p_Y, const glm::vec4& p_Colour) {
    const int firstVertex = p_List->VtxBuffer.Size;
    p_List->AddText(font, size, ImVec2(p_X, p_Y), toColor(p_Colour, p_Alpha), p_Text);
    Lean ownLean;
    const Lean* shapeLean = leanTextFrom(p_List, firstVertex, ownLean);
    DrawnText drawn;
    if (g_RecordDrawnTexts)
      drawn = drawnTextBox(p_List, firstVertex, p_Rect);
    leanTextDone(shapeLean);
    if (!g_RecordDrawnTexts)
      return;
    drawn.pixels = size;
    drawn.alpha = p_Alpha * p_Colour.a;
    drawn.bare = standsBare(drawn);
    g_DrawnListLines[&p_Shape][index] = drawn;
  };
  float y = p_Rect.min.y;
  for (const Foundation::String& line : p_Lines.getLines())
  {
    addLine(line.c_str(), p_Rect.min.x, y, p_Lines.getColor());
    y += size;
    ++index;
  }
  // The entries scroll up below the fixed lines.
  y -= p_Lines.getScrollOffset() / UI3D::TextListComponent::kLinePixels * size;
  for (const UI3D::TextListComponent::ListEntry& entry : p_Lines.getElements())
  {
    if (y + size >= p_Rect.min.y && y <= p_Rect.max.y && !entry.text.empty() &&
        entry.style != UI3D::TextListComponent::kStyleSpacer)
    {
      const bool header = entry.style == UI3D::TextListComponent::kStyleHeader;
      float x = p_Rect.min.x;
      if (header)
        x += std::max(0.0f, (p_Rect.size().x - font->CalcTextSizeA(size, FLT_MAX, 0.0f, entry.text.c_str()).x) * 0.5f);
      addLine(entry.text.c_str(), x, y, header ? UI3D::TextListComponent::kHeaderColor : p_Lines.getColor());
    }
    y += size;
    ++index;
  }
  popShapeClip(p_List, p_Rect, clip);
}

// A rectangle ImGui can clip to: finite corners, min not past max.
// The effect a shape's particle effect component plays (the manager's default effect for a
// name it does not know) as particles: each emitter's image, in its colour, goes out from the
// shape's centre in kParticlesPerEmitter directions.
void drawParticleEffect(ImDrawList* p_List, const UI3D::ParticleEffectComponent& p_Effect, const UI3D::Shape& p_Shape,
                        const UI3D::ScreenRect& p_Rect, float p_Alpha)
{
  if (!p_Effect.isParticleEffectEnabled())
    return;
  // An effect plays once it was started (the effect helpers' createRef); one a sheet only
  // declares waits for that. The game replays a sheet's effect by switching it off and on
  // again: each replay sends one wave.
  Component::ParticleEffect::State state = Component::ParticleEffect::getState(System::getRef(&p_Shape));
  if (state.starts == 0u && p_Effect.getStartCount() != 0u)
  {
    state.starts = p_Effect.getStartCount();
    state.emitterEnabled = false;
  }
  if (!state.visible || state.starts == 0u)
    return;
  Foundation::Ref object = ParticleSystem::Effect::findObjectByName(p_Effect.getEffectName(), false);
  if (!object.valid())
    object = ParticleSystem::Effect::findDefaultObject();
  const UI3D::ParticleEffectData* effect =
      object.valid() ? UI3D::ParticleEffectManager::getInstance()->getByName(ParticleSystem::Effect::getName(object)) : nullptr;
  if (effect == nullptr || effect->emitters.empty())
    return;
  // Playing from the start (shown again, or a new trigger of a one-shot) starts a new wave.
  EffectWave& wave = g_EffectWaves[&p_Shape];
  if (wave.effect != &p_Effect || wave.triggers != state.triggers || wave.starts != state.starts)
  {
    wave.effect = &p_Effect;
    wave.triggers = state.triggers;
    wave.starts = state.starts;
    wave.startFrame = g_EffectFrame;
  }
  const float seconds = static_cast<float>(g_EffectFrame - wave.startFrame) / kEffectFramesPerSecond * std::max(0.0f, state.simulationSpeed);
  if (!state.emitterEnabled && seconds >= kParticleLife)
    return;
  const glm::vec2 centre = p_Rect.center();
  const glm::vec2 half = p_Rect.size() * 0.5f;
  const float sizeScale = state.initialSizeMin.scaleX > 0.0f ? state.initialSizeMin.scaleX : 1.0f;
  // Sparks, not a cover: a quarter of the shape's smaller side, at most kParticleMaxPixels.
  const float particleSize = std::clamp(std::min(half.x, half.y) * 0.5f * sizeScale, 2.0f, kParticleMaxPixels);
  const Foundation::String played = p_Shape.hasProperty(kEmittersToPlay) || p_Shape.hasDynamicValue(kEmittersToPlay)
                                        ? p_Shape.get(kEmittersToPlay)
                                        : Foundation::String();
  for (size_t e = 0u; e < effect->emitters.size(); ++e)
  {
    if (!playsEmitter(played, e))
      continue;
    const UI3D::ParticleEmitterData& emitter = effect->emitters[e];
    // An emitter whose image is not known emits nothing (no flat stand-in over the screen).
    ResolvedImage resolved;
    if (g_Resolver == nullptr || !g_Resolver(emitter.imageSetName, emitter.imageName, resolved) || resolved.missing ||
        resolved.texture == nullptr)
      continue;
    for (uint32_t i = 0u; i < kParticlesPerEmitter; ++i)
    {
      // A looping emitter keeps the particles staggered; a one-shot wave sends them together.
      const float offset = state.emitterEnabled ? static_cast<float>(i) / kParticlesPerEmitter * kParticleLife : 0.0f;
      const float age = std::fmod(seconds + offset, kParticleLife) / kParticleLife;
      const float angle = (static_cast<float>(i) + 0.5f * static_cast<float>(e)) / kParticlesPerEmitter * 2.0f * kPi;
      const glm::vec2 position = centre + glm::vec2(std::cos(angle) * half.x, std::sin(angle) * half.y) * age;
      const float size = particleSize * (1.0f - 0.5f * age);
      const ImU32 color = toColor(emitter.initialColorMin, p_Alpha * kParticleAlpha * (1.0f - age));
      const ImVec2 min(position.x - size * 0.5f, position.y - size * 0.5f);
      const ImVec2 max(position.x + size * 0.5f, position.y + size * 0.5f);
      p_List->AddImage(reinterpret_cast<ImTextureID>(resolved.texture), min, max, ImVec2(resolved.uvMin.x, resolved.uvMin.y),
                       ImVec2(resolved.uvMax.x, resolved.uvMax.y), color);
      ++g_DrawnParticles;
    }
  }
}

bool isDrawable(const UI3D::ScreenRect& p_Rect)
{
  return std::isfinite(p_Rect.min.x) && std::isfinite(p_Rect.min.y) && std::isfinite(p_Rect.max.x) &&
         std::isfinite(p_Rect.max.y) && p_Rect.min.x <= p_Rect.max.x && p_Rect.min.y <= p_Rect.max.y;
}

// From the centre of one end to the other's, while both ends are visible.
void drawLineConnection(ImDrawList* p_List, const UI3D::LineConnectionComponent& p_Line, const UI3D::Shape& p_Shape,
                        const glm::vec2& p_ScreenSize, float p_Alpha, float p_Pixels)
{
  const UI3D::Shape* sheet = &p_Shape;
  while (sheet->getParentShape() != nullptr)
    sheet = sheet->getParentShape();
  const UI3D::Shape* start = UI::System::getShape(UI::Shape::findDeepChildByName(UI::System::getRef(sheet), p_Line.getStartName()));
  const UI3D::Shape* end = UI::System::getShape(UI::Shape::findDeepChildByName(UI::System::getRef(sheet), p_Line.getEndName()));
  if (start == nullptr || end == nullptr || !start->getDerivedVisible() || !end->getDerivedVisible())
    return;
  const glm::vec2 from = start->getScreenPosition(p_ScreenSize);
  const glm::vec2 to = end->getScreenPosition(p_ScreenSize);
  p_List->AddLine(ImVec2(from.x, from.y), ImVec2(to.x, to.y), toColor(p_Line.getColor(), p_Alpha), p_Line.getThickness() * p_Pixels);
}

void drawShape(ImDrawList* p_List, UI3D::Shape& p_Shape, const glm::vec2& p_ScreenSize, const Lean& p_ParentLean)
{
  if (!p_Shape.isVisible() || p_Shape.isOutOfView())
    return;
  const Lean lean = leanOf(p_Shape, p_ParentLean, p_ScreenSize);
  const float alpha = p_Shape.getDrawAlpha();
  const UI3D::ScreenRect rect = p_Shape.getScreenRect(p_ScreenSize);
  // Values set at run time (animations, scripts) are not checked the way a sheet's are: a shape
  // whose rectangle is not finite or is inside out is left out, its children still drawn.
  const bool drawable = isDrawable(rect);
  if (!drawable && g_ReportedRects.insert(&p_Shape).second)
    TESSEL_UI_RENDERING_LOG(2, "The UI shape '" + p_Shape.getName().getString() +
                                   "' has a rectangle that is not finite or is inverted; it is not drawn");
  if ((p_List->Flags & ImDrawListFlags_AllowVtxOffset) == 0 && p_List->_VtxCurrentIdx >= kVertexLimit)
  {
    if (!g_OverflowReported)
      TESSEL_UI_RENDERING_LOG(2, "The UI frame has more vertices than a draw list holds; the shapes from '" +
                                     p_Shape.getName().getString() + "' on are left out");
    g_OverflowReported = true;
    return;
  }
  if (alpha > 0.0f && drawable)
  {
    ++g_DrawnShapes;
    const float pixels = p_Shape.getPixelScale(p_ScreenSize).y;
    for (uint32_t i = 0u; i < p_Shape.getComponentCount(); ++i)
    {
      UI3D::ShapeComponent* component = p_Shape.getComponentByIndex(i);
      // A line joins two other shapes' centres: it does not lean with the shape that holds it.
      g_Lean = lean.active && dynamic_cast<UI3D::LineConnectionComponent*>(component) == nullptr ? &lean : nullptr;
      const int firstVertex = p_List->VtxBuffer.Size;
      g_LeanedTo = -1;
      if (auto* panel = dynamic_cast<UI3D::PanelComponent*>(component))
      {
        if (panel->isPanelEnabled())
        {
          ImVec2 corners[4];
          rotatedCorners(rect, p_Shape.getRotation(), corners);
          p_List->AddQuadFilled(corners[0], corners[1], corners[2], corners[3], toColor(panel->getPanelColor(), alpha));
          addLeanedBackdrop(rect, p_Shape.getRotation(), std::clamp(panel->getPanelColor().a * alpha, 0.0f, 1.0f));
        }
      }
      else if (auto* image = dynamic_cast<UI3D::ImageComponent*>(component))
        drawImage(p_List, *image, rect, p_Shape.getRotation(), alpha);
      else if (auto* text = dynamic_cast<UI3D::TextComponent*>(component))
        drawText(p_List, p_Shape, *text, rect, alpha, pixels, p_ScreenSize.y);
      else if (auto* clockwork = dynamic_cast<UI3D::ClockworkComponent*>(component))
        drawClockwork(p_List, *clockwork, p_Shape, rect, alpha, pixels);
      else if (auto* slider = dynamic_cast<UI3D::SliderComponent*>(component))
      {
        const float middle = rect.center().y;
        const float track = slider->getTrackWidth(rect.size().x, p_Shape.getPixelScale(p_ScreenSize).x);
        const float left = rect.center().x - track * 0.5f;
        p_List->AddRectFilled(ImVec2(left, middle - 2.0f), ImVec2(left + track, middle + 2.0f),
                              toColor(glm::vec4(0.5f, 0.5f, 0.5f, 1.0f), alpha));
        const float thumb = left + track * slider->getSliderThumbPosition();
        const float half = std::max(rect.size().y * 0.5f, 2.0f);
        p_List->AddRectFilled(ImVec2(thumb - half * 0.5f, middle - half), ImVec2(thumb + half * 0.5f, middle + half),
                              toColor(glm::vec4(1.0f), alpha));
      }
      else if (auto* checkbox = dynamic_cast<UI3D::CheckboxComponent*>(component))
      {
        // The box stands inside its square with a margin, as a checkbox image does, so that
        // boxes of neighbouring rows stay apart.
        const float side = std::min(rect.size().x, rect.size().y) * 0.7f;
        const ImVec2 min(rect.center().x - side * 0.5f, rect.center().y - side * 0.5f);
        const ImVec2 max(min.x + side, min.y + side);
        p_List->AddRect(min, max, toColor(glm::vec4(1.0f), alpha), 0.0f, 0, 2.0f);
        if (checkbox->getChecked())
          p_List->AddRectFilled(ImVec2(min.x + side * 0.25f, min.y + side * 0.25f),
                                ImVec2(max.x - side * 0.25f, max.y - side * 0.25f), toColor(glm::vec4(1.0f), alpha));
      }
      else if (auto* list = dynamic_cast<UI3D::TextListComponent*>(component))
        drawTextList(p_List, p_Shape, *list, rect, alpha, pixels, p_ScreenSize.y);
      else if (auto* line = dynamic_cast<UI3D::LineConnectionComponent*>(component))
        drawLineConnection(p_List, *line, p_Shape, p_ScreenSize, alpha, pixels);
      else if (auto* effect = dynamic_cast<UI3D::ParticleEffectComponent*>(component))
        drawParticleEffect(p_List, *effect, p_Shape, rect, alpha);
      leanVertices(p_List, std::max(firstVertex, g_LeanedTo), p_List->VtxBuffer.Size);
      g_Lean = nullptr;
    }
  }
  for (UI3D::Shape* child : p_Shape.getChildrenInDrawOrder())
    drawShape(p_List, *child, p_ScreenSize, lean);
}
} // namespace

void setImageResolver(ImageResolver p_Resolver)
{
  g_Resolver = p_Resolver;
  g_ReportedImages.clear();
}

namespace
{
// A copy of the data made without tools/setup.sh (git archive) has no fonts folder: the
// font then comes from its Debian package's own file, which the build's packages install.
Foundation::String findFontFile(const Foundation::String& p_Directory, const char* p_File)
{
  std::error_code error;
  const Foundation::String own = p_Directory + p_File;
  if (std::filesystem::is_regular_file(own.c_str(), error))
    return own;
  for (const char* packaged : {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/truetype/font-awesome/"})
  {
    const Foundation::String path = Foundation::String(packaged) + p_File;
    if (std::filesystem::is_regular_file(path.c_str(), error))
      return path;
  }
  return own;
}
} // namespace

uint32_t addFontsToAtlas(const Foundation::String& p_Directory)
{
  if (ImGui::GetCurrentContext() == nullptr)
    return 0u;
  ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  uint32_t added = 0u;
  const struct
  {
    const char* name;
    const char* file;
  } faces[] = {{"DejaVuSans", "DejaVuSans.ttf"}, {"DejaVuSans-Bold", "DejaVuSans-Bold.ttf"}};
  for (const auto& face : faces)
  {
    const Foundation::String path = findFontFile(p_Directory, face.file);
    std::error_code error;
    // ImGui asserts on a font file it cannot open.
    if (!std::filesystem::is_regular_file(path.c_str(), error))
    {
      TESSEL_UI_RENDERING_LOG(2, "The UI font '" + path + "' is missing");
      continue;
    }
    // Font Awesome's icons join the first face, at each of its sizes.
    static const ImWchar kIconRanges[] = {0xF000, 0xF2E0, 0};
    const Foundation::String icons = added == 0u ? findFontFile(p_Directory, "fontawesome-webfont.ttf") : Foundation::String();
    const bool withIcons = !icons.empty() && std::filesystem::is_regular_file(icons.c_str(), error);
    if (added == 0u && !withIcons)
      TESSEL_UI_RENDERING_LOG(2, "The UI icon font '" + icons + "' is missing");
    const auto addAt = [&](float p_Pixels) {
      ImFont* font = atlas->AddFontFromFileTTF(path.c_str(), p_Pixels);
      if (font != nullptr && withIcons)
      {
        ImFontConfig config;
        config.MergeMode = true;
        atlas->AddFontFromFileTTF(icons.c_str(), p_Pixels, &config, kIconRanges);
      }
      return font;
    };
    ImFont* font = addAt(kFontPixels);
    if (font == nullptr)
      continue;
    UiFont entry{Foundation::Name32(face.name), font, {}};
    for (const float pixels : kSmallerFontPixels)
    {
      if (ImFont* smaller = addAt(pixels))
        entry.smaller.push_back(smaller);
    }
    g_Fonts.push_back(entry);
    ++added;
  }
  return added;
}

ImFont* findFont(Foundation::Name32 p_Font, Foundation::Name32 p_Language)
{
  const Foundation::Name32 wanted = p_Font.valid() ? p_Font : UI3D::System::getDefaultFontName();
  const Foundation::Name32 selected = System::ms_FontSelectorManager.selectFont(wanted, p_Language);
  for (const UiFont& font : g_Fonts)
  {
    if (font.name == selected || font.name == wanted)
      return font.font;
  }
  if (!g_Fonts.empty())
    return g_Fonts.front().font;
  return ImGui::GetCurrentContext() != nullptr ? ImGui::GetFont() : nullptr;
}

void clearFonts()
{
  g_Fonts.clear();
}

void drawShapeTree(ImDrawList* p_DrawList, UI3D::Shape& p_Shape, const glm::vec2& p_ScreenSize)
{
  g_Backdrops.clear();
  if (p_DrawList != nullptr)
    drawShape(p_DrawList, p_Shape, p_ScreenSize, Lean{});
}

void drawFrame(ImDrawList* p_DrawList, const glm::vec2& p_ScreenSize)
{
  g_DrawnShapes = 0u;
  g_DrawnParticles = 0u;
  g_DrawnTexts.clear();
  g_DrawnListLines.clear();
  g_Backdrops.clear();
  ++g_EffectFrame;
  if (p_DrawList == nullptr || !isEnabled())
    return;
  System::setScreenSize(p_ScreenSize);
  if (UI3D::ShapeManager* shapes = UI3D::ShapeManager::getInstancePtr())
  {
    shapes->setScreenSize(p_ScreenSize);
    if (shapes->m_DisplayEnabled != 0u)
    {
      for (UI3D::Shape* shape : shapes->getShapesInDrawOrder())
        drawShape(p_DrawList, *shape, p_ScreenSize, Lean{});
    }
  }
  for (UI3D::Shape* shape : System::getRootShapesInDrawOrder())
    drawShape(p_DrawList, *shape, p_ScreenSize, Lean{});
}

uint32_t getDrawnShapeCount()
{
  return g_DrawnShapes;
}

void forgetShape(const UI3D::Shape* p_Shape)
{
  g_ReportedRects.erase(p_Shape);
  g_DrawnTexts.erase(p_Shape);
  g_DrawnListLines.erase(p_Shape);
  g_EffectWaves.erase(p_Shape);
}

void setWorldDrawn(bool p_WorldDrawn)
{
  g_WorldDrawn = p_WorldDrawn;
}

void recordDrawnTexts(bool p_Record)
{
  g_RecordDrawnTexts = p_Record;
  if (!p_Record)
  {
    g_DrawnTexts.clear();
    g_DrawnListLines.clear();
    g_Backdrops.clear();
  }
}

bool findDrawnListLine(const UI3D::Shape* p_Shape, size_t p_Index, DrawnText& p_Drawn)
{
  const auto list = g_DrawnListLines.find(p_Shape);
  if (list == g_DrawnListLines.end())
    return false;
  const auto line = list->second.find(p_Index);
  if (line == list->second.end())
    return false;
  p_Drawn = line->second;
  return true;
}

bool findDrawnText(const UI3D::Shape* p_Shape, DrawnText& p_Drawn)
{
  const auto found = g_DrawnTexts.find(p_Shape);
  if (found == g_DrawnTexts.end())
    return false;
  p_Drawn = found->second;
  return true;
}

uint32_t getDrawnParticleCount()
{
  return g_DrawnParticles;
}
} // namespace Tessel::UI::Rendering
