#pragma once
// UI shapes of the engine core with their components, found by component type name. The 3D
// UI's sheets and the 2D UI's shapes are both trees of these shapes: one layout, one set of
// queries and one drawing path for both.
//
// Layout: a shape's size and position are UVector2s (share of the parent's size plus pixels,
// per axis). The position puts the shape's centre relative to its parent's centre, y upward:
// (-0.5, 0) is the parent's left edge, (0, 0.5) its top. A root shape's parent is the screen.
// The scale multiplies the size (a bar shrinks by its x scale from its left edge).

#include "TesselCoreFixedArray.h"
#include "TesselCoreObject.h"
#include "TesselFoundationMemory.h"
#include "TesselFoundationName32.h"
#include "TesselMath2Types.h"
#include "TesselUI3DInputBindingAdjustListener.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <algorithm>
#include <atomic>
#include <deque>
#include <functional>
#include <type_traits>
#include <vector>

namespace Tessel::UI3D
{
class Shape;

// A shape's rectangle on the screen in pixels, y downward (ImGui's and the window's axes).
struct ScreenRect
{
  glm::vec2 min{0.0f};
  glm::vec2 max{0.0f};

  glm::vec2 center() const { return (min + max) * 0.5f; }
  glm::vec2 size() const { return max - min; }
  bool contains(const glm::vec2& p_Point) const
  {
    return p_Point.x >= min.x && p_Point.x < max.x && p_Point.y >= min.y && p_Point.y < max.y;
  }
};

class ShapeComponent : public Core::Object
{
public:
  ShapeComponent() = default;
  virtual Foundation::Name32 getComponentType() const = 0;
  Shape* getShape() const { return m_Shape; }
  // A component of the same type and settings, on no shape yet (what a cloned shape gets).
  virtual ShapeComponent* cloneComponent() const = 0;

protected:
  // The settings only: the copy belongs to no shape and has no handlers connected.
  ShapeComponent(const ShapeComponent& p_Other) : Core::Object(p_Other.getName()) {}

private:
  friend class Shape;
  Shape* m_Shape = nullptr;
};

#define TESSEL_UI3D_COMPONENT_TYPE(p_TypeText)                                               \
  static Foundation::Name32 getComponentTypeName()                                           \
  {                                                                                          \
    static const Foundation::Name32 s_TypeName(p_TypeText);                                  \
    return s_TypeName;                                                                       \
  }                                                                                          \
  Foundation::Name32 getComponentType() const override { return getComponentTypeName(); } \
  ShapeComponent* cloneComponent() const override                                            \
  {                                                                                          \
    return new std::remove_cv_t<std::remove_reference_t<decltype(*this)>>(*this);           \
  }

#define TESSEL_UI3D_DECLARE_COMPONENT(p_Class, p_TypeText)                                   \
  class p_Class : public ShapeComponent                                                      \
  {                                                                                          \
  public:                                                                                    \
    TESSEL_UI3D_COMPONENT_TYPE(p_TypeText)                                                   \
  }

class ImageComponent : public ShapeComponent
{
public:
  TESSEL_UI3D_COMPONENT_TYPE("Image")

  // The image shown: an image of an image set, or (without a set) a texture file below the
  // data root named by the image's text ("textures/ui/icon.dds").
  void setImageName(Foundation::Name32 p_Name) { m_ImageName = p_Name; }
  Foundation::Name32 getImageName() const { return m_ImageName; }
  void setImageSetName(Foundation::Name32 p_Name) { m_ImageSetName = p_Name; }
  Foundation::Name32 getImageSetName() const { return m_ImageSetName; }
  // Multiplies the image's texels (RGBA).
  void setImageColor(const glm::vec4& p_Color) { m_Color = p_Color; }
  const glm::vec4& getImageColor() const { return m_Color; }
  // The colour as an animatable property (Vector4, Name32 0x511EFDC8).
  static constexpr uint32_t kImageColorProperty = 0x511EFDC8u;
  void addPropertiesToList(Core::PropertyList& p_List) const override;
  void setImageEnabled(bool p_Enabled) { m_Enabled = p_Enabled; }
  bool isImageEnabled() const { return m_Enabled; }
  // How the image is drawn. kImageFlagPlain: a plain image, a rectangle of the image colour
  // with no texture looked up (the "white" backgrounds of the menu's cells).
  static constexpr uint32_t kImageFlagPlain = 32u;
  void setImageFlags(uint32_t p_Flags) { m_Flags = p_Flags; }
  uint32_t getImageFlags() const { return m_Flags; }
  // Whether the image of the set resolves to a loaded image, through the lookup the
  // renderer installs (its native size is taken then); without a lookup none resolves.
  using ImageLookup = std::function<bool(Foundation::Name32 p_ImageSet, Foundation::Name32 p_Image, glm::vec2& p_Size)>;
  static inline ImageLookup ms_ImageLookup;
  bool getImage()
  {
    glm::vec2 size(0.0f);
    if (!ms_ImageLookup || !ms_ImageLookup(m_ImageSetName, m_ImageName, size))
      return false;
    if (size.x > 0.0f)
      m_NativeSize = size;
    return true;
  }
  // Brightness the image is drawn with (0 to 1): multiplies its colour's red, green and blue.
  void setIntensity(float p_Intensity) { m_Intensity = p_Intensity; }
  float getIntensity() const { return m_Intensity; }
  // The image's own size in pixels, as the drawing back end reported it (0 until known).
  void setNativeImageSize(const glm::vec2& p_Size) { m_NativeSize = p_Size; }
  const glm::vec2& getNativeImageSize() const { return m_NativeSize; }
  // Sets the shape's size to the image's own pixels (times the scale); nothing while the
  // image's size is unknown.
  void resizeToNativeImageSize() { resizeToScaledNativeImageSize(1.0f); }
  void resizeToScaledNativeImageSize(float p_Scale);

private:
  Foundation::Name32 m_ImageName;
  Foundation::Name32 m_ImageSetName;
  glm::vec4 m_Color{1.0f};
  glm::vec2 m_NativeSize{0.0f};
  float m_Intensity = 1.0f;
  uint32_t m_Flags = 0u;
  bool m_Enabled = true;
};
// A panel: a rectangle filled with a colour over an image; panels that name none use the
// default image.
class PanelComponent : public ShapeComponent
{
public:
  TESSEL_UI3D_COMPONENT_TYPE("Panel")

  // The default image set and image of panels (object ids by name).
  static inline Foundation::Name32 ms_ImageSetName;
  static inline Foundation::Name32 ms_ImageName;

  void setPanelColor(const glm::vec4& p_Color) { m_Color = p_Color; }
  const glm::vec4& getPanelColor() const { return m_Color; }
  // "PanelColor", a Vector4.
  void addPropertiesToList(Core::PropertyList& p_List) const override;
  void setPanelEnabled(bool p_Enabled) { m_Enabled = p_Enabled; }
  bool isPanelEnabled() const { return m_Enabled; }
  // The engine's distance byte of a world-space panel; the game scales fade distances by it.
  uint8_t m_FadeDistanceUnits = 100u;

private:
  glm::vec4 m_Color{1.0f};
  bool m_Enabled = true;
};
// A shape placed in the 3D world (a sheet over a game object): the shape manager projects
// the position through the level's active camera each frame and centres the shape there.
class SheetComponent : public ShapeComponent
{
public:
  TESSEL_UI3D_COMPONENT_TYPE("Sheet")

  void setPosition3D(const glm::vec3& p_Position) { m_Position = p_Position; }
  const glm::vec3& getPosition3D() const { return m_Position; }
  void setOrientation3D(const glm::quat& p_Orientation) { m_Orientation = p_Orientation; }
  const glm::quat& getOrientation3D() const { return m_Orientation; }
  // Whether the shape follows its world position (sheets read from a file without one do not).
  void setWorldAnchored(bool p_Anchored) { m_WorldAnchored = p_Anchored; }
  bool isWorldAnchored() const { return m_WorldAnchored; }
  // Whether the world point of an anchored sheet lies before the camera it was last placed for,
  // within the 3D UI's depth range; one outside is neither drawn nor hit.
  void setAnchorInView(bool p_InView) { m_AnchorInView = p_InView; }
  bool isAnchorInView() const { return !m_WorldAnchored || m_AnchorInView; }
  // The resolution the sheet's pixel sizes are meant for, and how the sheet fits the screen:
  // scale mode 0 keeps the pixels, 1 scales by the screen over the native resolution per
  // axis, 2 by the smaller of the two ratios (the aspect kept). The scale type 1 scales the
  // pixel parts of sizes and positions; 0 leaves them.
  void setNativeResolution(const glm::vec2& p_Resolution) { m_NativeResolution = p_Resolution; }
  const glm::vec2& getNativeResolution() const { return m_NativeResolution; }
  void setScaleMode(uint8_t p_Mode) { m_ScaleMode = p_Mode; }
  uint8_t getScaleMode() const { return m_ScaleMode; }
  void setScaleType(uint8_t p_Type) { m_ScaleType = p_Type; }
  uint8_t getScaleType() const { return m_ScaleType; }
  // The factor per axis the sheet's pixels are drawn with on a screen of that size.
  glm::vec2 getPixelScale(const glm::vec2& p_ScreenSize) const;

private:
  glm::vec2 m_NativeResolution{1920.0f, 1080.0f};
  uint8_t m_ScaleMode = 0u;
  uint8_t m_ScaleType = 0u;
  glm::vec3 m_Position{0.0f};
  glm::quat m_Orientation{1.0f, 0.0f, 0.0f, 0.0f};
  bool m_WorldAnchored = false;
  bool m_AnchorInView = true;
};
class TextComponent : public ShapeComponent
{
public:
  TESSEL_UI3D_COMPONENT_TYPE("Text")

  // The id of the localised text shown.
  void setTextID(Foundation::Name32 p_Id) { m_TextID = p_Id; }
  Foundation::Name32 getTextID() const { return m_TextID; }
  // The text becomes the id's localised text (a text set before no longer shows).
  void setLocalizedStringID(Foundation::Name32 p_Id)
  {
    m_TextID = p_Id;
    m_HasText = false;
    m_Text.clear();
  }
  // A text shown as it is; the flag asks the layout to take it at once.
  void setText(const Foundation::String& p_Text, bool p_UpdateNow)
  {
    m_Text = p_Text;
    m_HasText = true;
    (void)p_UpdateNow;
  }
  const Foundation::String& getText() const { return m_Text; }
  // What is drawn: the text set, else the localised text of the id.
  Foundation::String getDisplayedText() const;
  // The colour of the text's first render pass.
  void setColorTextPass0(const glm::vec4& p_Color) { m_ColorTextPass0 = p_Color; }
  const glm::vec4& getColorText() const { return m_ColorTextPass0; }
  // The lines the laid-out text takes (set by the drawing).
  int32_t getLineCount() const { return m_LineCount; }
  void setLineCount(int32_t p_Lines) { m_LineCount = p_Lines; }
  // 0: the text keeps its size; 1 and 3: it shrinks to fit its box.
  uint8_t getAutoFitMode() const { return m_AutoFitMode; }
  void setAutoFitMode(uint8_t p_Mode) { m_AutoFitMode = p_Mode; }
  // 0 left, 1 centred, 2 right.
  void setHorzTextAlignment(uint8_t p_Alignment) { m_Alignment = p_Alignment; }
  uint8_t getHorzTextAlignment() const { return m_Alignment; }
  // The font (through the language's font selector) and its pixel height.
  void setFontName(Foundation::Name32 p_Font) { m_FontName = p_Font; }
  Foundation::Name32 getFontName() const { return m_FontName; }
  void setFontSize(float p_Pixels) { m_FontSize = p_Pixels; }
  float getFontSize() const { return m_FontSize; }
  // A plate drawn behind the text's box; transparent (none) by default.
  void setTextBackgroundColor(const glm::vec4& p_Color) { m_BackgroundColor = p_Color; }
  const glm::vec4& getTextBackgroundColor() const { return m_BackgroundColor; }
  void setTextEnabled(bool p_Enabled) { m_Enabled = p_Enabled; }
  bool isTextEnabled() const { return m_Enabled; }
  // The named text preset (font, colour and effects of a style) the text is drawn with; blank
  // for the component's own. A preset of the UI's presets (TesselUI3DTextPresets.h) sets the
  // text's font size and colour as it names them.
  void setTextPreset(Foundation::Name32 p_Preset);
  Foundation::Name32 getTextPreset() const { return m_Preset; }
  // The text data preset is the text preset above; the font data preset picks the font,
  // size and outline of a style apart from its colours.
  void setTextDataPresetName(Foundation::Name32 p_Preset) { setTextPreset(p_Preset); }
  void setFontDataPresetName(Foundation::Name32 p_Preset) { m_FontPreset = p_Preset; }
  Foundation::Name32 getFontDataPresetName() const { return m_FontPreset; }
  // The width in pixels of the widest line of the displayed text at the font size, measured
  // with the average advance of the UI fonts (0.55 of the pixel height per character).
  float getTextWidth() const;
  // The stroke thickness of a render pass's glyphs (pass 0 the text, 1 its outline), 0.5 the
  // font's own; indices beyond the passes are ignored.
  void setThicknessText(uint32_t p_Pass, float p_Thickness)
  {
    if (p_Pass < 2u)
      m_Thickness[p_Pass] = p_Thickness;
  }
  float getThicknessText(uint32_t p_Pass) const { return p_Pass < 2u ? m_Thickness[p_Pass] : 0.0f; }

  // The engine's scale of key images embedded in texts.
  static inline float ms_EmbeddedImageScaleModifier = 1.0f;
  // The game's adjuster of localised texts and their inline images; null for none.
  static inline InputBindingAdjustListener* ms_InputBindingAdjustListener = nullptr;

  // The localised text of a text id: the text registered for it, else the id's own text.
  static Foundation::String getLocalizedStringFromName(Foundation::Name32 p_Id);
  static Foundation::String getLocalizedStringFromName(Foundation::Name32 p_Id, bool& p_Found);
  // The localised text of an object id, false when no table holds one; an id without a table
  // slot (ObjectID::kInvalidIndex) is refused as the engine's tables are indexed.
  static bool getLocalizedStringFromID(const Core::ObjectID& p_Id, Foundation::String& p_Text);
  // The image an inline image of this text shows: the game's adjuster (the listener) may
  // rename it; without a listener it stays.
  Foundation::Name32 adjustInlineImage(Foundation::Name32 p_Image, float p_Scale);
  static void setLocalizedString(Foundation::Name32 p_Id, const Foundation::String& p_Text);
  static bool hasLocalizedString(Foundation::Name32 p_Id);
  // The text of an id in the named string table (then in the others, see StringMultiTable);
  // p_Found false and the id's own text when none holds it.
  static Foundation::String getLocalizedString(Foundation::Name32 p_Id, Foundation::Name32 p_Table, bool& p_Found);
  static void clearLocalizedStrings();
  // Reads a string table, {"<text id>": "<text>", ...} (an id may be a "0x" hash), into the
  // localised texts; a file that cannot be read or parsed, or a value that is not a text, is
  // reported (default log, level 2) and leaves the texts as they were. Answers how many
  // texts it took, -1 on a refused file.
  static int32_t loadStringTable(const Foundation::String& p_Path);
  // The table of a language: "<data root>strings/<language>.strings.json".
  static int32_t loadStringTableForLanguage(const Foundation::String& p_Language);

private:
  Foundation::Name32 m_TextID;
  Foundation::String m_Text;
  glm::vec4 m_ColorTextPass0{1.0f};
  glm::vec4 m_BackgroundColor{0.0f};
  Foundation::Name32 m_FontName;
  Foundation::Name32 m_Preset;
  Foundation::Name32 m_FontPreset;
  float m_FontSize = 18.0f;
  float m_Thickness[2] = {0.5f, 0.5f};
  int32_t m_LineCount = 0;
  uint8_t m_AutoFitMode = 0u;
  uint8_t m_Alignment = 0u;
  bool m_Enabled = true;
  bool m_HasText = false;
};
// A clockwork: an arc around the shape's centre filled from twelve o'clock clockwise.
class ClockworkComponent : public ShapeComponent
{
public:
  TESSEL_UI3D_COMPONENT_TYPE("Clockwork")

  // 0 to 1 of a full turn.
  void setFillFraction(float p_Fraction) { m_Fill = p_Fraction < 0.0f ? 0.0f : (p_Fraction > 1.0f ? 1.0f : p_Fraction); }
  float getFillFraction() const { return m_Fill; }
  void setColor(const glm::vec4& p_Color) { m_Color = p_Color; }
  const glm::vec4& getColor() const { return m_Color; }
  // Ring thickness in pixels; 0 fills the pie.
  void setThickness(float p_Pixels) { m_Thickness = p_Pixels; }
  float getThickness() const { return m_Thickness; }
  // The filled angle in radians (a full turn is 2 pi); kept as the fill fraction.
  void setClockworkAngle(float p_Radians) { setFillFraction(p_Radians / 6.2831855f); }
  float getClockworkAngle() const { return m_Fill * 6.2831855f; }
  // A disabled clockwork is not drawn.
  void setClockworkEnabled(bool p_Enabled) { m_Enabled = p_Enabled; }
  bool isClockworkEnabled() const { return m_Enabled; }
  // The image the arc is cut from (of the shape's image set); blank for a plain arc.
  void setImageName(Foundation::Name32 p_Name) { m_ImageName = p_Name; }
  Foundation::Name32 getImageName() const { return m_ImageName; }

private:
  Foundation::Name32 m_ImageName;
  bool m_Enabled = true;
  float m_Fill = 1.0f;
  glm::vec4 m_Color{1.0f};
  float m_Thickness = 0.0f;
};
class SliderComponent : public ShapeComponent
{
public:
  TESSEL_UI3D_COMPONENT_TYPE("Slider")

  void setMinValue(float p_Value) { m_Min = p_Value; }
  void setMaxValue(float p_Value) { m_Max = p_Value; }
  float getMinValue() const { return m_Min; }
  float getMaxValue() const { return m_Max; }
  void setSliderStepSize(float p_Step) { m_Step = p_Step; }
  float getSliderStepSize() const { return m_Step; }
  // 0 to 1 from the minimum to the maximum.
  void setSliderThumbPosition(float p_Position);
  // Moves the thumb (snapped to the step when the slider has one); false when it stays.
  bool moveThumbTo(float p_Position);
  float getSliderThumbPosition() const { return m_Thumb; }
  float getCurrentValue() const { return m_Min + (m_Max - m_Min) * m_Thumb; }
  void incrementCurrentValue();
  void decrementCurrentValue();
  void setSliderWidth(float p_Pixels) { m_Width = p_Pixels; }
  float getSliderWidth() const { return m_Width; }
  // The track's length on the screen: the slider's width in its sheet's pixels (p_Pixels screen
  // pixels each) when it has one, at most the shape's, else the shape's; it is centred in the
  // shape, which the pointer drags and the frame draws alike.
  float getTrackWidth(float p_ShapeWidth, float p_Pixels) const
  {
    return m_Width > 0.0f ? std::min(m_Width * p_Pixels, p_ShapeWidth) : p_ShapeWidth;
  }
  void setSliderImageSetName(Foundation::Name32 p_Name) { m_ImageSetName = p_Name; }

private:
  // A step of 0 is a continuous slider: the pointer moves it freely, and a step of the
  // slider (incrementCurrentValue) moves kContinuousStepShare of the track.
  static constexpr float kContinuousStepShare = 0.05f;
  float m_Min = 0.0f;
  float m_Max = 1.0f;
  float m_Step = 0.0f;
  float m_Thumb = 0.0f;
  float m_Width = 0.0f;
  Foundation::Name32 m_ImageSetName;
};
class CheckboxComponent : public ShapeComponent
{
public:
  TESSEL_UI3D_COMPONENT_TYPE("Checkbox")

  void setChecked(bool p_Checked) { m_Checked = p_Checked; }
  bool getChecked() const { return m_Checked; }
  void toggle() { m_Checked = !m_Checked; }
  // The look of a checkbox under the cursor or the navigation's focus.
  void setHovered(bool p_Hovered) { m_Hovered = p_Hovered; }
  bool isHovered() const { return m_Hovered; }
  void setCheckboxImageSetName(Foundation::Name32 p_Name) { m_ImageSetName = p_Name; }

private:
  bool m_Checked = false;
  bool m_Hovered = false;
  Foundation::Name32 m_ImageSetName;
};
// Lines of text drawn one under the other from the shape's top.
// A list of text lines: the fixed lines of its sheet, then the entries the game adds. While
// switched on, the list scrolls its entries upward (kScrollPixelsPerSecond times the speed
// factor, one line of kLinePixels per entry); once the last entry has left the top it fires
// EventListFinished on itself, once, and stops until reset.
class TextListComponent : public ShapeComponent
{
public:
  TESSEL_UI3D_COMPONENT_TYPE("TextList")

  static constexpr float kLinePixels = 18.0f;
  static constexpr float kScrollPixelsPerSecond = 30.0f;
  // The entry styles the drawing tells apart (ListEntry::style): a section's header and an empty
  // spacer line; every other style is a row. Headers take their own colour.
  static constexpr int32_t kStyleHeader = 0;
  static constexpr int32_t kStyleSpacer = 3;
  static inline const glm::vec4 kHeaderColor{0.54f, 0.81f, 0.88f, 1.0f};
  static inline const Foundation::Name32 EventListFinished{0x4240E1E9u};

  // One entry: an id, its text and two integers the list keeps for the game (its style and
  // its span).
  struct ListEntry
  {
    Foundation::Name32 id;
    Foundation::String text;
    int32_t style = 1;
    int32_t span = 1;
  };

  void addLine(const Foundation::String& p_Line) { m_Lines.push_back(p_Line); }
  void clearLines() { m_Lines.clear(); }
  const std::vector<Foundation::String>& getLines() const { return m_Lines; }
  void setColor(const glm::vec4& p_Color) { m_Color = p_Color; }
  const glm::vec4& getColor() const { return m_Color; }

  void clearElementList() { m_Elements.clear(); }
  void addElement(const ListEntry& p_Entry) { m_Elements.push_back(p_Entry); }
  const std::vector<ListEntry>& getElements() const { return m_Elements; }
  // Back to the first entry; the list may finish again.
  void reset()
  {
    m_ScrollOffset = 0.0f;
    m_Finished = false;
  }
  // The list's switch: off, it neither scrolls nor finishes.
  void setListEnabled(bool p_Enabled) { m_Enabled = p_Enabled; }
  bool isListEnabled() const { return m_Enabled; }
  void setDoFade(bool p_Fade) { m_DoFade = p_Fade; }
  bool getDoFade() const { return m_DoFade; }
  void setFontOverride(Foundation::Name32 p_Font) { m_FontOverride = p_Font; }
  Foundation::Name32 getFontOverride() const { return m_FontOverride; }
  void setScrollSpeedFactor(float p_Factor) { m_ScrollSpeedFactor = p_Factor; }
  float getScrollSpeedFactor() const { return m_ScrollSpeedFactor; }
  // Pixels the entries have moved up.
  float getScrollOffset() const { return m_ScrollOffset; }
  // One frame of scrolling (a negative speed factor scrolls back, never above the start).
  void update(float p_Seconds)
  {
    if (!m_Enabled || m_Finished)
      return;
    m_ScrollOffset = std::max(0.0f, m_ScrollOffset + p_Seconds * kScrollPixelsPerSecond * m_ScrollSpeedFactor);
    if (m_ScrollOffset >= kLinePixels * static_cast<float>(m_Elements.size()))
    {
      m_Finished = true;
      fireEvent(EventListFinished, nullptr);
    }
  }

private:
  std::vector<Foundation::String> m_Lines;
  std::vector<ListEntry> m_Elements;
  glm::vec4 m_Color{1.0f};
  Foundation::Name32 m_FontOverride;
  float m_ScrollOffset = 0.0f;
  float m_ScrollSpeedFactor = 1.0f;
  bool m_Enabled = true;
  bool m_DoFade = true;
  bool m_Finished = false;
};
// A particle effect shown in the shape (by effect name; the particle system draws it).
class ParticleEffectComponent : public ShapeComponent
{
public:
  TESSEL_UI3D_COMPONENT_TYPE("ParticleEffect")

  void setEffectName(Foundation::Name32 p_Name) { m_EffectName = p_Name; }
  Foundation::Name32 getEffectName() const { return m_EffectName; }
  // Switching the effect on from off plays it from its start (counted).
  void setParticleEffectEnabled(bool p_Enabled)
  {
    if (p_Enabled && !m_Enabled)
      ++m_StartCount;
    m_Enabled = p_Enabled;
  }
  bool isParticleEffectEnabled() const { return m_Enabled; }
  uint32_t getStartCount() const { return m_StartCount; }

private:
  Foundation::Name32 m_EffectName;
  uint32_t m_StartCount = 0u;
  bool m_Enabled = true;
};

// A line drawn between two shapes of the sheet, named by the component (the first shapes of
// those names below the sheet the line belongs to); it shows while both ends are visible.
class LineConnectionComponent : public ShapeComponent
{
public:
  TESSEL_UI3D_COMPONENT_TYPE("LineConnection")

  void setStartName(Foundation::Name32 p_Name) { m_StartName = p_Name; }
  Foundation::Name32 getStartName() const { return m_StartName; }
  void setShapeEndName(Foundation::Name32 p_Name) { m_EndName = p_Name; }
  Foundation::Name32 getEndName() const { return m_EndName; }
  void setColor(const glm::vec4& p_Color) { m_Color = p_Color; }
  const glm::vec4& getColor() const { return m_Color; }
  // Pixels.
  void setThickness(float p_Pixels) { m_Thickness = p_Pixels; }
  float getThickness() const { return m_Thickness; }

private:
  Foundation::Name32 m_StartName;
  Foundation::Name32 m_EndName;
  glm::vec4 m_Color{1.0f};
  float m_Thickness = 1.0f;
};

// A slide show: the images it shows in turn, in the order they were added.
class SlideShowComponent : public ShapeComponent
{
public:
  TESSEL_UI3D_COMPONENT_TYPE("SlideShow")

  void addImageToRotation(Foundation::Name32 p_Image) { m_Images.push_back(p_Image); }
  const std::vector<Foundation::Name32>& getImagesInRotation() const { return m_Images; }

private:
  std::vector<Foundation::Name32> m_Images;
};

// Makes a component by its type name ("Image", "Panel", "Sheet", "Text", "Clockwork",
// "Slider", "Checkbox", "TextList", "ParticleEffect", "SlideShow"); null for another name.
ShapeComponent* createComponentByTypeName(Foundation::Name32 p_TypeName);

// The particle effects the 3D UI's effect components play, by name: each has up to eight
// emitters with the image they emit and the alpha range of their first colour.
struct ParticleEmitterData
{
  Foundation::Name32 imageSetName;
  Foundation::Name32 imageName;
  glm::vec4 initialColorMin{1.0f};
  glm::vec4 initialColorMax{1.0f};
};
struct ParticleEffectData
{
  static constexpr uint32_t kMaxEmitters = 8u;
  Foundation::Name32 name;
  std::vector<ParticleEmitterData> emitters;
};
class ParticleEffectManager
{
public:
  static ParticleEffectManager* getInstance()
  {
    static ParticleEffectManager s_Manager;
    return &s_Manager;
  }
  // Reads the game's effect library once (the UI library sets it): the manager holds the
  // game's effects before anyone asks for one, whichever look-up comes first.
  using LibraryReader = void (*)();
  static inline LibraryReader ms_LibraryReader = nullptr;

  // The effect of that name; null for a name no effect has.
  ParticleEffectData* getByName(Foundation::Name32 p_Name)
  {
    if (ParticleEffectData* found = find(p_Name))
      return found;
    if (ms_LibraryReader == nullptr)
      return nullptr;
    ms_LibraryReader();
    return find(p_Name);
  }
  ParticleEffectData& addEffect(Foundation::Name32 p_Name)
  {
    if (ParticleEffectData* existing = find(p_Name))
      return *existing;
    m_Effects.push_back(ParticleEffectData{p_Name, {}});
    return m_Effects.back();
  }
  void clear() { m_Effects.clear(); }
  // The effects in the order they were added (the index of an effect object's Ref).
  uint32_t getEffectCount() const { return uint32_t(m_Effects.size()); }
  ParticleEffectData* getByIndex(uint32_t p_Index) { return p_Index < m_Effects.size() ? &m_Effects[p_Index] : nullptr; }

private:
  ParticleEffectData* find(Foundation::Name32 p_Name)
  {
    for (ParticleEffectData& effect : m_Effects)
    {
      if (effect.name == p_Name)
        return &effect;
    }
    return nullptr;
  }

  std::deque<ParticleEffectData> m_Effects;
};

class Shape : public Core::Object
{
public:
  // The cardinal directions of findBestShapeMatch, in screen terms.
  enum class Direction : uint8_t
  {
    kUp = 0u,
    kRight = 1u,
    kDown = 2u,
    kLeft = 3u,
  };

  Shape() = default;
  explicit Shape(Foundation::Name32 p_Name) : Core::Object(p_Name) {}
  // Destroys its components and children.
  ~Shape() override;

  Foundation::Name32 getTypeName() const override;
  // "AlphaValue" (Float), "Scale" (Vector3), "Position" and "Size" (UVector2), "Rotation"
  // (Float, radians), "DepthOffset" (Float) and "Visible" (Bool, taken at the end): what
  // Object::animate moves. "ParticleEffectEnabled" (Bool) switches the shape's particle
  // effect (no effect: nothing changes, and the property reads false).
  void addPropertiesToList(Core::PropertyList& p_List) const override;

  // Takes ownership of the component.
  void addComponent(ShapeComponent* p_Component);
  // The component of that type; a new one of a known type when the shape has none.
  ShapeComponent* addComponent(Foundation::Name32 p_TypeName);

  void setVisible(bool p_Visible) { m_Visible = p_Visible; }
  bool isVisible() const { return m_Visible; }
  bool getVisible() const { return m_Visible; }
  // 0 disabled (drawn at half its alpha, deaf to the cursor), 1 enabled, 2 enabled and
  // selectable by the directional navigation.
  void setEnabledState(uint8_t p_State) { m_EnabledState = p_State; }
  uint8_t getEnabledState() const { return m_EnabledState; }
  bool getDerivedEnabled() const { return m_EnabledState != 0u && (m_Parent == nullptr || m_Parent->getDerivedEnabled()); }
  // Internal shapes are part of their parent's look: the cursor queries pass through them.
  void setInternal(bool p_Internal) { m_Internal = p_Internal; }
  bool isInternal() const { return m_Internal; }
  // Pointer input: 0 the shape and its subtree take no cursor (it passes to what is behind),
  // 1 and 2 they take it (the default).
  void setInputReceptionMode(uint8_t p_Mode) { m_InputReceptionMode = p_Mode; }
  uint8_t getInputReceptionMode() const { return m_InputReceptionMode; }

  // Opacity ("AlphaValue"). Setting it stops a running animation of it; animateAlphaValue
  // moves it on "DefaultClock" and getAlphaAnimation tells the last one started.
  struct AlphaAnimation
  {
    float target = 0.0f;
    float seconds = 0.0f;
    bool running = false;
  };
  void setAlphaValue(float p_Alpha);
  float getAlphaValue() const { return m_Alpha; }
  void animateAlphaValue(float p_Target, float p_Seconds);
  void stopAnimatingAlphaValue();
  AlphaAnimation getAlphaAnimation() const;
  // Whether the parents' alpha applies to the shape ("alphaInherited", on by default): a shape
  // that stops inheriting stays as opaque as its own alpha while its parents fade.
  void setAlphaInherited(bool p_Inherited) { m_AlphaInherited = p_Inherited; }
  bool isAlphaInherited() const { return m_AlphaInherited; }
  // With the parents': alpha multiplies (while inherited), visibility needs every parent visible.
  float getDerivedAlphaValue() const
  {
    return m_Parent != nullptr && m_AlphaInherited ? m_Alpha * m_Parent->getDerivedAlphaValue() : m_Alpha;
  }
  bool getDerivedVisible() const { return m_Visible && (m_Parent == nullptr || m_Parent->getDerivedVisible()); }
  // The alpha the shape is drawn with: derived alpha, halved while disabled, 0 when hidden.
  float getDrawAlpha() const;
  // A world-anchored sheet whose world point the camera does not see (its subtree is not drawn).
  bool isOutOfView() const;
  // Rotation in the shape's plane, radians.
  void setRotation(float p_Radians) { m_Rotation = p_Radians; }
  float getRotation() const { return m_Rotation; }
  // The shape's full 3D orientation (a wheel tilted out of its plane); its turn about z is
  // the in-plane rotation as well.
  void setOrientation(const glm::quat& p_Orientation);
  const glm::quat& getOrientation() const { return m_Orientation3D; }
  // The same orientation as three angles (radians about x, y and z).
  void setRotation(const glm::vec3& p_Angles);
  glm::vec3 getRotationAngles() const;
  // Drawing order among siblings: larger draws later (in front).
  void setDepthOffset(float p_Offset) { m_DepthOffset = p_Offset; }
  float getDepthOffset() const { return m_DepthOffset; }

  void setSize(const Math2::UVector2& p_Size) { m_Size = p_Size; }
  const Math2::UVector2& getSize() const { return m_Size; }
  void setPosition(const Math2::UVector2& p_Position) { m_Position = p_Position; }
  const Math2::UVector2& getPosition() const { return m_Position; }
  void setScale(const glm::vec3& p_Scale) { m_Scale = p_Scale; }
  const glm::vec3& getScale() const { return m_Scale; }
  // Points of the shape's rectangle as fractions from its top left corner (0.5, 0.5 is the
  // centre, the default of both): the child anchor is the point the children's positions are
  // measured from ("childAnchor"), the pivot the point of the shape its own position places
  // ("pivot").
  void setChildAnchor(const glm::vec2& p_Anchor) { m_ChildAnchor = p_Anchor; }
  const glm::vec2& getChildAnchor() const { return m_ChildAnchor; }
  void setPivotAlignment(const glm::vec2& p_Pivot) { m_PivotAlignment = p_Pivot; }
  const glm::vec2& getPivotAlignment() const { return m_PivotAlignment; }
  // Placement of a world-anchored shape (set by the shape manager), pixels added to its
  // position.
  void setAnchorOffset(const glm::vec2& p_Pixels) { m_AnchorOffset = p_Pixels; }

  // The rectangle on a screen of the given size.
  ScreenRect getScreenRect(const glm::vec2& p_ScreenSize) const;
  // The point of that screen the shape's position places (its pivot), which it turns about.
  glm::vec2 getScreenPivot(const glm::vec2& p_ScreenSize) const;
  // The factor per axis the shape's pixel parts (sizes, positions, its text's font size) are
  // drawn with on a screen of that size: its nearest sheet's layout, times the world's scale
  // for shapes placed in the world.
  glm::vec2 getPixelScale(const glm::vec2& p_ScreenSize) const;
  glm::vec2 getScreenPosition(const glm::vec2& p_ScreenSize) const { return getScreenRect(p_ScreenSize).center(); }

  // A copy of the shape and its subtree (settings, components and children; no handlers and
  // no running animations) named p_Name (blank: the copy has no name of its own); the copied
  // children keep their names and logical names. The copy joins the shape's parent as its
  // last child, whose tree owns it; the copy of a root shape is the caller's, to add
  // (ShapeManager::addShape) or delete.
  virtual Shape* clone(Foundation::Name32 p_Name) const;
  // Set while a shape joined a tree after the shape manager last numbered the shapes (their
  // shape data ids, getShapeDataID): the new shapes have no data id until the shape data is
  // sorted again. resortShapeData numbers every shape of the manager anew and clears it.
  static inline std::atomic<bool> ms_ShapeDataSortingDirty{false};
  static void resortShapeData();

  // Child shapes; the parent owns them.
  void addChild(Shape* p_Child);
  void addChildShape(Shape* p_Child) { addChild(p_Child); }
  // Takes the child out without destroying it (the caller owns it again).
  bool removeChild(Shape* p_Child);
  uint32_t getChildCount() const { return static_cast<uint32_t>(m_Children.size()); }
  uint32_t getChildShapeCount() const { return getChildCount(); }
  Shape* getChildByIndex(uint32_t p_Index) const { return p_Index < m_Children.size() ? m_Children[p_Index] : nullptr; }
  Shape* getChildShapeByIndex(uint32_t p_Index) const { return getChildByIndex(p_Index); }
  Shape* getChildByName(Foundation::Name32 p_Name) const;
  // Depth first through the whole subtree.
  Shape* findChildByName(Foundation::Name32 p_Name) const;
  Shape* getParentShape() const { return m_Parent; }
  // The UI sheet the shape belongs to: the nearest of itself and its parents with a "Sheet"
  // component; null outside a sheet.
  Shape* getSheet() const;
  // The shape manager's flat index of the shape (ShapeManager::fixupShapeManagerIndices
  // numbers every shape; kNoShapeIndex before that or for a shape added since).
  static constexpr uint32_t kNoShapeIndex = 0xFFFFFFFFu;
  uint32_t getShapeManagerIndex() const { return m_ShapeManagerIndex; }
  // The id of the shape's data: its flat index (ShapeManager::getShapeDataName reads it).
  uint32_t getShapeDataID() const { return m_ShapeManagerIndex; }
  void setShapeManagerIndex(uint32_t p_Index) { m_ShapeManagerIndex = p_Index; }
  // The manager indices of the direct children, in child order, appended to the list; a child
  // without an index is left out. The list holds at most 255: a shape with more children
  // fills it no further (the fatal assertion reports it) and callers check the child count.
  using ChildShapeIndices = Core::FixedArray<uint32_t, unsigned char, 255>;
  void getChildShapes(ChildShapeIndices& p_Indices) const;
  // The name by which menu code knows a row; a direct child by that name, or null.
  void setLogicalName(Foundation::Name32 p_Name) { m_LogicalName = p_Name; }
  Foundation::Name32 getLogicalName() const { return m_LogicalName; }
  Shape* getChildShapeByLogicalName(Foundation::Name32 p_Name) const;
  // The game object a world panel is attached to, by name (blank: none). The shape manager's
  // update places an attached shape at its 3D position taken as a world point, seen through
  // the camera; while that point is behind the camera the shape is out of view (neither drawn
  // nor hit). A detached shape keeps its own placement.
  void setParentGameObjectName(Foundation::Name32 p_Name)
  {
    m_ParentGameObjectName = p_Name;
    if (!p_Name.valid())
    {
      // Detached, a panel leaves the world for its layout place until it is placed again.
      m_AnchorOffset = glm::vec2(0.0f);
      m_AttachedInView = true;
      m_WorldPlaced = false;
      m_WorldPixelScale = 1.0f;
    }
  }
  void setAttachedInView(bool p_InView) { m_AttachedInView = p_InView; }
  Foundation::Name32 getParentGameObjectName() const { return m_ParentGameObjectName; }
  // A 64-bit value the owner keeps with the shape.
  void setUserData(uint64_t p_Value) { m_UserData = p_Value; }
  uint64_t getUserData() const { return m_UserData; }

  // 3D placement of a shape hung into the world (the boards of a UI-library sheet): the local
  // position, orientation (setOrientation) and scale (setScale) relative to the parent; the
  // derived values combine the parents'. Setting a derived value sets the local one so that
  // the derived value holds. The properties "DerivedPosition3D" (Vector3), "DerivedOrientation"
  // (Quaternion) and "DerivedScale" (Vector3) animate them.
  // A shape the game places at a 3D position stands at that world point from then on: the
  // shape manager's update draws it where the camera sees the point, as it does an attached
  // panel (out of view while the point is behind the camera).
  void setPosition3D(const glm::vec3& p_Position)
  {
    m_Position3D = p_Position;
    m_WorldPlaced = true;
  }
  const glm::vec3& getPosition3D() const { return m_Position3D; }
  bool isWorldPlaced() const { return m_WorldPlaced; }
  // Screen pixels per sheet pixel of a world-placed shape and its subtree (set by the shape
  // manager): its pixel sizes are world units seen at the distance of its point.
  void setWorldPixelScale(float p_Scale) { m_WorldPixelScale = p_Scale; }
  float getWorldPixelScale() const { return m_WorldPixelScale; }
  glm::vec3 getDerivedPosition3D() const;
  glm::quat getDerivedOrientation() const;
  glm::vec3 getDerivedScale() const;
  void setDerivedPosition3D(const glm::vec3& p_Position);
  void setDerivedOrientation(const glm::quat& p_Orientation);
  void setDerivedScale(const glm::vec3& p_Scale);
  // Takes the derived transforms of the shape and its subtree into their world matrices
  // (counted per shape, for tests).
  void updateWorldMatrixAndUpdateChildTransforms();
  const glm::mat4& getWorldMatrix() const { return m_WorldMatrix; }
  uint32_t getWorldMatrixUpdateCount() const { return m_WorldMatrixUpdates; }
  // Two opposite corners of the shape's rectangle in the world: the pixel parts of its size,
  // centred on its origin in its own plane, through its world matrix.
  struct WorldRectangle
  {
    glm::vec3 first{0.0f};
    glm::vec3 second{0.0f};
  };
  WorldRectangle getRectangleWorldSpace() const;
  // Render priority among the world's UI (larger draws later) and the depth mode (the
  // engine's numbers: 0 drawn over the world, 4 depth-tested in it; property "DepthMode",
  // UChar).
  void setRenderPriority(uint32_t p_Priority) { m_RenderPriority = p_Priority; }
  uint32_t getRenderPriority() const { return m_RenderPriority; }
  void setDepthMode(unsigned char p_Mode) { m_DepthMode = p_Mode; }
  unsigned char getDepthMode() const { return m_DepthMode; }
  // The direct children, and every shape below, depth first; appended to the list.
  void collectChildren(std::vector<Shape*>& p_Shapes) const;
  void collectDescendants(std::vector<Shape*>& p_Shapes) const;

  // The component of that type, or null.
  ShapeComponent* getComponentByName(Foundation::Name32 p_TypeName) const;
  template <typename T>
  T* getComponentByName() const
  {
    return static_cast<T*>(getComponentByName(T::getComponentTypeName()));
  }
  uint32_t getComponentCount() const { return static_cast<uint32_t>(m_Components.size()); }
  ShapeComponent* getComponentByIndex(uint32_t p_Index) const
  {
    return p_Index < m_Components.size() ? m_Components[p_Index] : nullptr;
  }

  // The front-most visible, enabled, non-internal shape with a component of this subtree
  // under the point, or null.
  Shape* findShapeAt(const glm::vec2& p_Point, const glm::vec2& p_ScreenSize);
  // Children in drawing order (depth offset, then insertion order).
  std::vector<Shape*> getChildrenInDrawOrder() const;

  // The best shape of the container's subtree to move to from p_From in a direction: among
  // the visible (p_OnlyEnabled: and enabled) shapes whose centre lies within half the cone
  // around the direction, seen from the start point (p_From's centre, or the cursor when
  // p_From is null), the one with the lowest distance plus p_AngleWeight times the angle off
  // the direction; shapes nearer than p_MinDistance pixels are skipped. p_Score receives the
  // winner's score. Null when none qualifies.
  static Shape* findBestShapeMatchInCardinalDirection(Shape* p_From, Direction p_Direction, const glm::vec2& p_Cursor,
                                                      const glm::vec2& p_ScreenSize, float p_Cone, bool p_OnlyEnabled,
                                                      float p_MinDistance, float p_AngleWeight, Shape* p_Container,
                                                      float* p_Score);

private:
  // The copy of clone, in no tree.
  Shape* copySubtree(Foundation::Name32 p_Name) const;
  // The rectangle, and the pivot it is placed by.
  ScreenRect placeOnScreen(const glm::vec2& p_ScreenSize, glm::vec2& p_Pivot) const;
  void setAlphaFromProperty(float p_Alpha) { m_Alpha = p_Alpha; }
  void setRotationFromProperty(float p_Radians) { m_Rotation = p_Radians; }
  void setParticleEffectFromProperty(bool p_Enabled);
  bool getParticleEffectFromProperty() const;
  // "ImageEnabled", "PanelEnabled" and "TextEnabled" reach the shape's "Image", "Panel" and
  // "Text" components; a shape lists them only while it has the component. "TextDataPresetName"
  // (Name32) is a property of every shape: callers restyle a whole group of shapes by it (a save
  // slot's details, its bare decorations among them), so a shape without a "Text" component
  // keeps the preset itself instead of refusing it.
  void setImageEnabledFromProperty(bool p_Enabled);
  bool getImageEnabledFromProperty() const;
  void setPanelEnabledFromProperty(bool p_Enabled);
  bool getPanelEnabledFromProperty() const;
  void setTextEnabledFromProperty(bool p_Enabled);
  bool getTextEnabledFromProperty() const;
  void setTextPresetFromProperty(Foundation::Name32 p_Preset);
  Foundation::Name32 getTextPresetFromProperty() const;
  // "ClockworkAngle" reaches the shape's "Clockwork" component; "Orientation" turns the shape
  // in its plane by the quaternion's angle about z.
  void setClockworkAngleFromProperty(const Math2::Radian& p_Angle);
  const Math2::Radian& getClockworkAngleFromProperty() const;
  void setOrientationFromProperty(const glm::quat& p_Orientation);
  const glm::quat& getOrientationFromProperty() const;
  // "ImageColor" and "PanelColor" reach the shape's "Image" and "Panel" components; a shape
  // lists each only while it has that component. "VideoFrameColor" is the panel's colour too.
  void setImageColorFromProperty(const glm::vec4& p_Color);
  const glm::vec4& getImageColorFromProperty() const;
  void setPanelColorFromProperty(const glm::vec4& p_Color);
  const glm::vec4& getPanelColorFromProperty() const;
  void setDerivedPosition3DFromProperty(glm::vec3 p_Position) { setDerivedPosition3D(p_Position); }
  void setDerivedOrientationFromProperty(glm::quat p_Orientation) { setDerivedOrientation(p_Orientation); }
  void setDerivedScaleFromProperty(glm::vec3 p_Scale) { setDerivedScale(p_Scale); }

  std::vector<ShapeComponent*, Core::STLMemoryAllocator<ShapeComponent*>> m_Components;
  std::vector<Shape*, Core::STLMemoryAllocator<Shape*>> m_Children;
  Shape* m_Parent = nullptr;
  Foundation::Name32 m_LogicalName;
  Foundation::Name32 m_ParentGameObjectName;
  // The "TextDataPresetName" of a shape without a "Text" component.
  Foundation::Name32 m_TextPresetWithoutText;
  bool m_Visible = true;
  bool m_Internal = false;
  uint8_t m_InputReceptionMode = 2u;
  uint8_t m_EnabledState = 1u;
  float m_Alpha = 1.0f;
  AlphaAnimation m_AlphaAnimation;
  float m_Rotation = 0.0f;
  mutable Math2::Radian m_ClockworkAngleRead;
  mutable glm::quat m_OrientationRead{1.0f, 0.0f, 0.0f, 0.0f};
  glm::quat m_Orientation3D{1.0f, 0.0f, 0.0f, 0.0f};
  float m_DepthOffset = 0.0f;
  Math2::UVector2 m_Size{1.0f, 0.0f, 1.0f, 0.0f};
  Math2::UVector2 m_Position{};
  glm::vec3 m_Scale{1.0f};
  glm::vec2 m_ChildAnchor{0.5f};
  glm::vec2 m_PivotAlignment{0.5f};
  bool m_AlphaInherited = true;
  glm::vec2 m_AnchorOffset{0.0f};
  bool m_AttachedInView = true;
  uint64_t m_UserData = 0u;
  uint32_t m_ShapeManagerIndex = kNoShapeIndex;
  glm::vec3 m_Position3D{0.0f};
  bool m_WorldPlaced = false;
  float m_WorldPixelScale = 1.0f;
  glm::mat4 m_WorldMatrix{1.0f};
  uint32_t m_WorldMatrixUpdates = 0u;
  uint32_t m_RenderPriority = 0u;
  unsigned char m_DepthMode = 0u;
};
} // namespace Tessel::UI3D
