#pragma once
// Drawing of the UI: each frame the visible shape trees of the 3D UI (the shape manager's,
// while its display is on) and of the 2D UI go back to front into an ImGui draw list, which
// the renderer's ImGui pass puts on the back buffer. Nothing of the UI draws any other way.
//
// Per shape, in the shape's own order: panel (filled rectangle), image (textured, rotated by
// the shape's rotation), clockwork (an arc or pie from twelve o'clock clockwise), slider
// (track and thumb), checkbox (box and mark), text (clipped to its box, aligned, shrunk when
// its auto-fit mode asks), text list, particle effect once started (ParticleEffect::createRef:
// small sparks of the effect's emitter images, in their colours, going out from the shape's
// centre and fading, on the frames drawn: sixty to the second; a one-shot effect shows one wave
// per trigger; an emitter whose image is unknown emits nothing; an effect name the effect
// manager does not know plays its default effect); every colour takes the shape's drawing alpha (derived
// alpha, halved while disabled). Bars are shapes whose x scale shortens them from the left.
//
// Images come through the resolver the renderer installs: an image set and image name to the
// texture the ImGui pass samples and its size. A name the resolver does not know is drawn
// with the resolver's default image and reported once (default log, level 2).

#include "TesselFoundationName32.h"
#include "TesselUI3DShapeManager.h"

#include <glm/vec2.hpp>

#include <vector>

struct ImDrawList;
struct ImFont;

namespace Tessel::UI::Rendering
{
struct ResolvedImage
{
  // What ImGui carries as the texture id; null draws a flat rectangle in the image's colour.
  void* texture = nullptr;
  glm::vec2 size{0.0f};
  // The part of the texture the image covers (an image of an image set is a rectangle of the
  // set's texture; a texture file is the whole texture).
  glm::vec2 uvMin{0.0f};
  glm::vec2 uvMax{1.0f};
  // The resolver gave its default image for a name it does not know.
  bool missing = false;
};
using ImageResolver = bool (*)(Foundation::Name32 p_ImageSet, Foundation::Name32 p_Image, ResolvedImage& p_Out);
void setImageResolver(ImageResolver p_Resolver);

// The fonts of the UI, added to the current ImGui context's font atlas before the atlas is
// built: DejaVu Sans (regular and bold, "DejaVuSans" and "DejaVuSans-Bold") with Font
// Awesome's icon glyphs merged into the regular face, from p_Directory. Answers how many
// faces it added; a missing file is reported (default log, level 2) and skipped.
uint32_t addFontsToAtlas(const Foundation::String& p_Directory);
// The font of a name (through the 2D UI's font selector for the language, then the 3D UI's
// default font); the first UI font, else ImGui's default, when none matches.
ImFont* findFont(Foundation::Name32 p_Font, Foundation::Name32 p_Language);
// Forgets the fonts (the atlas went with its context).
void clearFonts();

// The root shapes of the 3D UI (while the shape manager's display is on) and of the 2D UI, back
// to front as a frame draws them: by their depth offsets, the 3D UI's before the 2D UI's at one
// depth, so that a HUD sheet with a larger depth shows over a menu (the notifications over the
// in-game menu) and a menu with a larger one over the HUD.
std::vector<UI3D::Shape*> getRootShapesInDrawOrder();
// Draws one frame of the UI into the list on a screen of that size (also the layout's size
// for the 3D and 2D UI). Nothing while the UI rendering switch is off. A frame whose shapes
// would pass the 16-bit vertex indices of one draw list leaves the rest out (reported once,
// default log, level 2) rather than corrupt the list.
void drawFrame(ImDrawList* p_DrawList, const glm::vec2& p_ScreenSize);
// Draws one shape tree (the frame's drawing of a single tree; tests and benchmarks).
void drawShapeTree(ImDrawList* p_DrawList, UI3D::Shape& p_Shape, const glm::vec2& p_ScreenSize);
// Shapes drawn by the last drawFrame.
uint32_t getDrawnShapeCount();
// The UI particles the last frame drew (every particle of every effect shown).
uint32_t getDrawnParticleCount();
// A text as the last drawFrame drew it: the union of its glyph quads (and inline images) on
// the screen, cut to the shape's box, in whole pixels (0 wide when nothing of it was inside),
// the pixel size it was drawn at after fitting, and its alpha (the shape's drawing alpha times
// the text colour's), and whether its lines ran wider than the box or its glyphs above or
// below it, which then cut them.
// A text drawn over the world is bare when nothing the frame drew before it hides the world
// behind its box: no panel, image or text ground of alpha kBackdropAlpha or more, unrotated,
// that holds the whole box (to a pixel).
constexpr float kBackdropAlpha = 0.5f;
struct DrawnText
{
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
  float pixels = 0.0f;
  float alpha = 0.0f;
  bool cut = false;
  bool bare = false;
};
// Whether the frames' UI lies over the world (a main level drawn behind it; off at first): only
// then can a text stand bare.
void setWorldDrawn(bool p_WorldDrawn);
// Whether the frames keep what their texts drew (off at first): a run that reports its shapes
// asks for it.
void recordDrawnTexts(bool p_Record);
// What the last drawFrame drew of the shape's text while texts are recorded; false when it drew
// none (no text component, the text empty or off, the shape or a parent hidden or transparent)
// or nothing is recorded.
bool findDrawnText(const UI3D::Shape* p_Shape, DrawnText& p_Drawn);
// What the last drawFrame drew of a text list's line, counted from its fixed lines on through
// its entries (spacers and scrolled-off lines count too); false for a line it did not draw.
bool findDrawnListLine(const UI3D::Shape* p_Shape, size_t p_Index, DrawnText& p_Drawn);
// Forgets what was reported about a shape that goes away: a shape made later at its address is
// reported on its own.
void forgetShape(const UI3D::Shape* p_Shape);
} // namespace Tessel::UI::Rendering
