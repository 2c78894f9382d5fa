#pragma once
// The 2D UI: shapes made from JSON descriptions (the sheet format, TesselUI3DSheetReader.h)
// and addressed by Ref, their text and image components, the shape under the cursor and the
// directional navigation; property animation of shapes by Ref (PropertyHelper, Interpolation).
//
// The 2D shapes are the same shapes as the 3D UI's: one layout, one set of queries, one
// drawing path (TesselUIRendering.h). Every shape of a created tree has its own Ref; a Ref
// whose shape is gone (destroyShape) finds nothing, and every call on it does nothing. Refs
// are never handed out twice in a process.

#include "TesselFoundationRef.h"
#include "TesselFoundationVariant.h"
#include "TesselUI3DShape.h"
#include "TesselUIFontSelector.h"

#include <rapidjson/document.h>

#include <functional>
#include <vector>

namespace Tessel::Core
{
class GameObject;
}

namespace Tessel::UI
{
class System
{
public:
  static FontSelectorManager ms_FontSelectorManager;

  // The tree of the description as a root shape (or below p_Parent); the invalid Ref with
  // p_Error set when the description breaks the format.
  static Foundation::Ref createShape(const rapidjson::Value& p_Description, Foundation::Ref p_Parent,
                                     Foundation::String& p_Error);
  // From a file below the data root; a failure is reported in the default log at level 3.
  static Foundation::Ref createShapeFromFile(const Foundation::String& p_RelativePath,
                                             Foundation::Ref p_Parent = Foundation::Ref::Invalid);
  // Destroys the shape and its subtree (and stops their animations).
  static void destroyShape(Foundation::Ref p_Shape);
  static void destroyAllShapes();
  static UI3D::Shape* getShape(Foundation::Ref p_Shape);
  static Foundation::Ref getRef(const UI3D::Shape* p_Shape);
  // The first root shape of that name, or a shape below one.
  static Foundation::Ref findShapeByName(Foundation::Name32 p_Name);
  // A reference set up by name: it holds no shape until findShapeByRef finds the shape of its
  // name (its index names no slot).
  static Foundation::Ref makeNamedRef(Foundation::Name32 p_Name);
  // The live shape the Ref holds; when it holds none (not yet, or a gone one), the shape of its
  // name is looked up and written into it. Invalid when no shape has the name; the Ref keeps
  // its name for the next look-up.
  static Foundation::Ref findShapeByRef(Foundation::Ref& p_Ref);
  // Root shapes back to front.
  static std::vector<UI3D::Shape*> getRootShapesInDrawOrder();
  // The boards the sheets hang into the world stand where p_Camera (the level's active camera
  // when null) sees their 3D places this frame, as the 3D UI's world panels do: drawn there at
  // the size the camera sees their world units, out of view behind it or beside the frame.
  static void placeWorldShapes(const Core::GameObject* p_Camera);

  static void setScreenSize(const glm::vec2& p_Size);
  static const glm::vec2& getScreenSize();
  // The cursor in screen pixels; the shape under it is found again at once.
  static void setCursorPosition(const glm::vec2& p_Position);
  static void updateShapeCursorIsOver();
  // The front-most shape under the cursor that takes input, or the invalid Ref.
  static Foundation::Ref getShapeCursorIsOver();
  // Where the cursor is inside that shape: 0..1 from its left and top edges (0, 0 without one).
  static inline glm::vec2 ms_ShapesCursorIsOverRelCoords{0.0f};
  // The cursor moved to a place given as a UVector2 (the scales are ignored, the offsets are
  // screen pixels); the shape under it is found again at once.
  static void updateShapeCursorIsOver(const Math2::UVector2& p_Position);

  // The "ui" event source's cursor event (0x47172553): each connected handler hears the shape
  // the cursor entered and the one it left whenever the shape under the cursor changes. One
  // handler per owner; connecting again replaces it.
  static constexpr uint32_t kCursorShapeChangedEvent = 0x47172553u;
  using CursorShapeChangedHandler = std::function<bool(Foundation::Ref p_Entered, Foundation::Ref p_Left)>;
  static void connectCursorShapeChanged(const void* p_Owner, CursorShapeChangedHandler p_Handler);
  static void disconnectCursorShapeChanged(const void* p_Owner);
  static bool isCursorShapeChangedConnected(const void* p_Owner);
};

class Shape
{
public:
  // The root shapes of a description document: an array of shape descriptions, or one shape
  // description. A description that breaks the format is reported (default log, level 3) and
  // yields no shape; the others are still made. Flags: none defined (0).
  static std::vector<Foundation::Ref> createRefsFromDescription(const rapidjson::Value& p_Document, uint32_t p_Flags);
  // The main window's size in pixels, the screen the 2D shapes are laid out on; p_Relayout
  // asks the shapes to take it at once (they are laid out on every query in any case).
  static void setMainWindowSize(float p_Width, float p_Height, bool p_Relayout);
  static void setVisible(Foundation::Ref p_Shape, bool p_Visible);
  static bool getVisible(Foundation::Ref p_Shape);
  static void setSize(Foundation::Ref p_Shape, const Math2::UVector2& p_Size);
  // Zero for a gone shape.
  static Math2::UVector2 getSize(Foundation::Ref p_Shape);
  static void setPosition(Foundation::Ref p_Shape, const Math2::UVector2& p_Position);
  // Zero for a gone shape.
  static Math2::UVector2 getPosition(Foundation::Ref p_Shape);
  static void setAlphaValue(Foundation::Ref p_Shape, float p_Alpha);
  static float getAlphaValue(Foundation::Ref p_Shape);
  static void setScale(Foundation::Ref p_Shape, const glm::vec3& p_Scale);
  // Radians about the shape's centre; the depth offset orders siblings (larger draws later).
  static void setRotation(Foundation::Ref p_Shape, float p_Radians);
  static void setDepthOffset(Foundation::Ref p_Shape, float p_Offset);
  // Off: the parents' alpha no longer fades the shape (on by default).
  static void setAlphaInherited(Foundation::Ref p_Shape, bool p_Inherited);
  // Zero for a gone shape.
  static float getDepthOffset(Foundation::Ref p_Shape);
  // 0: no pointer input (the shape and its subtree let the cursor through); 1 and 2: pointer
  // input.
  static void setInputReceptionMode(Foundation::Ref p_Shape, uint8_t p_Mode);
  static uint8_t getInputReceptionMode(Foundation::Ref p_Shape);
  // The direct child at the index (file order) or the parent; invalid when there is none.
  static Foundation::Ref getChildByIndex(Foundation::Ref p_Shape, uint32_t p_Index);
  static Foundation::Ref getParent(Foundation::Ref p_Shape);
  static uint64_t getUserData(Foundation::Ref p_Shape);
  static void setUserData(Foundation::Ref p_Shape, uint64_t p_Value);
  // The first direct child of that name (file order); invalid when none.
  static Foundation::Ref findChildByName(Foundation::Ref p_Shape, Foundation::Name32 p_Name);
  // The first match at any depth below the shape (depth first, file order); invalid when none.
  static Foundation::Ref findDeepChildByName(Foundation::Ref p_Shape, Foundation::Name32 p_Name);
  // Every root shape, in creation order, appended as Refs.
  static void collectRootShapes(std::vector<Foundation::Ref>& p_Roots);
  static bool isAlive(Foundation::Ref p_Shape) { return System::getShape(p_Shape) != nullptr; }
  static uint32_t getChildCount(Foundation::Ref p_Shape);
  // One for a gone shape.
  static glm::vec3 getScale(Foundation::Ref p_Shape);
  // The shape's centre in screen pixels.
  static glm::vec2 getScreenPosition(Foundation::Ref p_Shape);
  // Names, 3D placement and drawing order of shapes hung into the world (UI3D::Shape has the
  // meaning of each); a gone shape answers zero, blank or identity values.
  static Foundation::Name32 getName(Foundation::Ref p_Shape);
  static Foundation::Name32 getLogicalName(Foundation::Ref p_Shape);
  static void setLogicalName(Foundation::Ref p_Shape, Foundation::Name32 p_Name);
  static glm::vec3 getDerivedPosition3D(Foundation::Ref p_Shape);
  static void setDerivedPosition3D(Foundation::Ref p_Shape, const glm::vec3& p_Position);
  static glm::quat getDerivedOrientation(Foundation::Ref p_Shape);
  static void setDerivedOrientation(Foundation::Ref p_Shape, const glm::quat& p_Orientation);
  static glm::vec3 getDerivedScale(Foundation::Ref p_Shape);
  // The shape's own (local) orientation.
  static glm::quat getOrientation(Foundation::Ref p_Shape);
  static void updateWorldMatrixAndUpdateChildTransforms(Foundation::Ref p_Shape);
  // A shape of a sheet placed in the world: its rectangle in the world. A shape of a sheet on the
  // screen (its root a Sheet neither world-anchored nor given a 3D place) lies in the screen's pixel
  // plane: its screen rectangle, x to the right and y downward from the top left, z 0.
  static UI3D::Shape::WorldRectangle getRectangleWorldSpace(Foundation::Ref p_Shape);
  static void setRenderPriority(Foundation::Ref p_Shape, uint32_t p_Priority);
  // The component of the type ("Text", "Image", "Panel", ...) on the shape: components are
  // addressed by their shape's Ref, so the shape's Ref when it has one, else invalid.
  static Foundation::Ref findComponentRefByShape(Foundation::Ref p_Shape, Foundation::Name32 p_ComponentType);
  // Makes the shape the parent's last child, taken from the roots or from its parent; its Ref
  // and its subtree's stay. Nothing when either is gone or the parent lies in the shape's own
  // subtree.
  static void setParent(Foundation::Ref p_Shape, Foundation::Ref p_Parent);
  // Destroys the shape with everything below it (System::destroyShape).
  static void destroyHierarchy(Foundation::Ref p_Shape) { System::destroyShape(p_Shape); }
  // The shapes into p_Document as an array of descriptions in the sheet format, each shape
  // alone: its own members and components, no children (a tree is copied shape by shape).
  // Gone shapes are left out. Flags: none defined (the engine's callers pass theirs).
  static void writeRefsToDescription(const std::vector<Foundation::Ref>& p_Shapes, rapidjson::Document& p_Document,
                                     uint32_t p_Flags);
  // The direct children, and every shape below (depth first), appended as Refs.
  static void collectChildren(Foundation::Ref p_Shape, std::vector<Foundation::Ref>& p_Shapes);
  static void collectDescendants(Foundation::Ref p_Shape, std::vector<Foundation::Ref>& p_Shapes);
  // As UI3D::Shape::findBestShapeMatchInCardinalDirection (directions 0 up, 1 right, 2 down,
  // 3 left) with the window size as the screen.
  static Foundation::Ref findBestShapeMatchInCardinalDirection(Foundation::Ref p_From, uint8_t p_Direction,
                                                               const glm::vec2& p_Cursor, const glm::vec2& p_WindowSize,
                                                               float p_Cone, bool p_OnlyEnabled, float p_MinDistance,
                                                               float p_AngleWeight, Foundation::Ref p_Container,
                                                               float* p_Score);
  // The root of the shape's tree, the sheet it belongs to (invalid for a gone shape).
  static Foundation::Ref getSheet(Foundation::Ref p_Shape);
  // The point of the shape its position places ("pivot": fractions of its rectangle from the
  // top left; the centre by default), and its in-plane rotation in radians; a gone shape
  // answers the centre and 0.
  static glm::vec2 getPivotAlignment(Foundation::Ref p_Shape);
  static void setPivotAlignment(Foundation::Ref p_Shape, const glm::vec2& p_Pivot);
  static float getRotation(Foundation::Ref p_Shape);
  // The pixel size the relative parts of the shape's size count in: its parent's rectangle,
  // the screen for a root (zero for a gone shape). A shape's own width in pixels is so the
  // relative part of its size times the base's width plus the pixel part.
  static glm::vec2 getRectangleBase(Foundation::Ref p_Shape);
};

namespace Component
{
class Text
{
public:
  static void setText(Foundation::Ref p_Shape, const Foundation::String& p_Text);
  static Foundation::String getText(Foundation::Ref p_Shape);
  static void setTextColor(Foundation::Ref p_Shape, const glm::vec4& p_Color);
  // A disabled text is not drawn; a shape without a Text component answers false.
  static void setTextEnabled(Foundation::Ref p_Shape, bool p_Enabled);
  static bool isTextEnabled(Foundation::Ref p_Shape);
  // The string id whose translation the text shows (blank: none).
  static void setStringId(Foundation::Ref p_Shape, Foundation::Name32 p_Id);
  static Foundation::Name32 getStringId(Foundation::Ref p_Shape);
  // Lets every text with a string id read its translation again; the requests are counted.
  static void reapplyStringIds(bool p_All) { ++ms_ReapplyRequests; }
  static inline uint32_t ms_ReapplyRequests = 0u;
  // The shape's Ref when it has a Text component, else invalid.
  static Foundation::Ref findRefByShape(Foundation::Ref p_Shape);
  // The shape that carries the text component (components are addressed by their shape's
  // Ref), invalid when it has no text.
  static Foundation::Ref getShape(Foundation::Ref p_Text) { return findRefByShape(p_Text); }
};
class Panel
{
public:
  static void setPanelColor(Foundation::Ref p_Shape, const glm::vec4& p_Color);
  // Opaque white for a shape without a Panel component.
  static glm::vec4 getPanelColor(Foundation::Ref p_Shape);
  // The shape's Ref when it has a Panel component, else invalid.
  static Foundation::Ref findRefByShape(Foundation::Ref p_Shape);
};
class Clockwork
{
public:
  // Radians; a full turn is 2 pi.
  static void setClockworkAngle(Foundation::Ref p_Shape, float p_Radians);
  static void setClockworkColor(Foundation::Ref p_Shape, const glm::vec4& p_Color);
};
// A video is drawn as its frame: the shape's Panel takes the frame colour; the file name is
// kept for the shape (Blank stops the video).
class Video
{
public:
  static void setVideoFileName(Foundation::Ref p_Shape, Foundation::Name32 p_File);
  static Foundation::Name32 getVideoFileName(Foundation::Ref p_Shape);
  static void setVideoFrameColor(Foundation::Ref p_Shape, const glm::vec4& p_Color);
  // The shape's Ref when it can show a video (it has the Panel the frame is drawn in), else
  // invalid.
  static Foundation::Ref findRefByShape(Foundation::Ref p_Shape);
};
// A sheet's own space: a sheet on the screen counts in pixels from the top left with y
// downward; a sheet placed in the world counts in its world space with y upward.
class Sheet
{
public:
  static bool getYCoordinateDown(Foundation::Ref p_Sheet);
  // Takes the sheet's space (y negated where it counts downward) to clip space: on the screen an
  // orthographic projection of the current screen size, so that Math2::projectToScreen gives the
  // place as fractions of the screen; in the world the identity (the world's camera is the
  // renderer's).
  static glm::mat4 getProjectionMatrix(Foundation::Ref p_Sheet);
};
class Image
{
public:
  static void setImageName(Foundation::Ref p_Shape, Foundation::Name32 p_Image);
  static void setImageColor(Foundation::Ref p_Shape, const glm::vec4& p_Color);
  // Opaque white for a shape without an Image component.
  static glm::vec4 getImageColor(Foundation::Ref p_Shape);
  // The shape's Ref when it has an Image component, else invalid.
  static Foundation::Ref findRefByShape(Foundation::Ref p_Shape);
  static void resizeToScaledNativeImageSize(Foundation::Ref p_Shape, float p_Scale);
  // The image set the image is taken from (Blank: the image is a texture file).
  static void setImageSetName(Foundation::Ref p_Shape, Foundation::Name32 p_Set);
  static Foundation::Name32 getImageSetName(Foundation::Ref p_Shape);
  static Foundation::Name32 getImageName(Foundation::Ref p_Shape);
  // A disabled image is not drawn.
  static void setImageEnabled(Foundation::Ref p_Shape, bool p_Enabled);
  static bool isImageEnabled(Foundation::Ref p_Shape);
  // UI3D::ImageComponent's flags (32: a plain image in the image colour); 0 without an image.
  static void setImageFlags(Foundation::Ref p_Shape, uint32_t p_Flags);
  static uint32_t getImageFlags(Foundation::Ref p_Shape);
};
// The UI particle effect a shape carries (its ParticleEffect component, addressed by the
// shape's Ref like every component). What the by-Ref calls set beyond the component's effect
// name and switch is kept here per shape: shown or hidden (showing again plays from the start),
// the emitter (off: the effect shows what its emission start gave), the render priority and
// the first emitter's start size.
class ParticleEffect
{
public:
  struct State
  {
    bool visible = true;
    bool emitterEnabled = true;
    // Times the effect was played from its start, and its emitter switched on.
    uint32_t starts = 0u;
    uint32_t triggers = 0u;
    uint16_t renderPriority = 0u;
    Math2::UVector2 initialSizeMin{};
    Math2::UVector2 initialSizeMax{};
    float simulationSpeed = 1.0f;
  };
  // The shape's Ref when it has a particle effect, else invalid.
  static Foundation::Ref findRefByShape(Foundation::Ref p_Shape);
  // Gives the shape a particle effect (the one it has when it has one); invalid for a gone shape.
  static Foundation::Ref createRef(Foundation::Ref p_Shape);
  static bool isAlive(Foundation::Ref p_Effect) { return findRefByShape(p_Effect).valid(); }
  // Takes the particle effect off its shape.
  static void destroyRef(Foundation::Ref p_Effect);
  static void setParticleEffectVisible(Foundation::Ref p_Effect, bool p_Visible);
  static void setParticleEffectEmitterEnabled(Foundation::Ref p_Effect, bool p_Enabled);
  // Switches the effect of a shape on or off (off: not drawn; on again: plays from its start).
  static void setParticleEffectEnabled(Foundation::Ref p_Effect, bool p_Enabled);
  // The effect played, by name: one of the effect manager's effects, or its default effect
  // (ParticleSystem::Effect::findDefaultObject) for a name it does not know.
  static void setParticleEffectRef(Foundation::Ref p_Effect, Foundation::Name32 p_EffectName);
  // The effect played, as an effect object of the UI particle system (ParticleSystem::Effect);
  // an invalid object leaves the effect as it is.
  static void setParticleEffectRef(Foundation::Ref p_Effect, Foundation::Ref p_EffectObject);
  static Foundation::Name32 getParticleEffectName(Foundation::Ref p_Effect);
  static uint16_t getRenderPriority(Foundation::Ref p_Effect);
  static void setRenderPriority(Foundation::Ref p_Effect, uint16_t p_Priority);
  static void setInitialSize(Foundation::Ref p_Effect, const Math2::UVector2& p_Min, const Math2::UVector2& p_Max);
  // How fast the effect runs (1: its own pace; 1 for an effect that is gone).
  static float getParticleEffectSimulationSpeed(Foundation::Ref p_Effect);
  static void setParticleEffectSimulationSpeed(Foundation::Ref p_Effect, float p_Speed);
  // The state of a live effect (defaults without one).
  static State getState(Foundation::Ref p_Effect);
};
// A line between two shapes (UI3D::LineConnectionComponent), addressed by its shape's Ref.
class LineConnection
{
public:
  // The shape's Ref when it has a line connection, else invalid.
  static Foundation::Ref findRefByShape(Foundation::Ref p_Shape);
  // The shapes at the line's ends; invalid when the line or the shape is missing.
  static Foundation::Ref getShapeStart(Foundation::Ref p_Line);
  static Foundation::Ref getShapeEnd(Foundation::Ref p_Line);
};
} // namespace Component

// The UI particle system's effect objects by Ref: the effects of UI3D::ParticleEffectManager,
// each with its emitters (what image set and image they emit). An emitter belongs to its
// effect object, so what is set on it shows in every component that plays that effect.
namespace ParticleSystem
{
class Effect
{
public:
  // The game's library of UI effects below the game root, read the first time a name is
  // looked up that no effect has yet.
  static constexpr const char* kEffectLibraryPath = "media-next/ui/ui_particle_effects.json";
  // The effect object of that name, invalid when none has it (reported at level 2 when
  // p_Report is set).
  static Foundation::Ref findObjectByName(Foundation::Name32 p_Name, bool p_Report);
  // The manager's default effect, which stands in for a name no effect has: the first effect
  // of the game's library (the first the manager has); invalid when it has none.
  static Foundation::Ref findDefaultObject();
  static Foundation::Name32 getName(Foundation::Ref p_Effect);
  // Its emitters in order (none for an invalid Ref).
  static std::vector<Foundation::Ref> getEmitters(Foundation::Ref p_Effect);
  // Adds the effects of a file to the effect manager (an effect named again is replaced):
  //   {"effects": [{"name": "0x95E4FD86", "emitters": [{"imageSet": "vt_ui_next",
  //                 "image": "white"}, ...]}, ...]}
  // at most ParticleEffectData::kMaxEmitters emitters each. A missing file is reported at level
  // 2, a bad one at level 3 with the JSON path of the fault; a bad file adds nothing.
  static bool loadEffectsFromFile(const Foundation::String& p_Path);
};
class Emitter
{
public:
  // The names are passed as Refs built from the Name32 (its name part is taken).
  static void setImageSetName(Foundation::Ref p_Emitter, Foundation::Ref p_ImageSet);
  static void setImageName(Foundation::Ref p_Emitter, Foundation::Ref p_Image);
  static Foundation::Name32 getImageSetName(Foundation::Ref p_Emitter);
  static Foundation::Name32 getImageName(Foundation::Ref p_Emitter);
};
} // namespace ParticleSystem
} // namespace Tessel::UI

namespace Tessel::Core
{
class PropertyHelper
{
public:
  // Animates a 2D shape's property ("AlphaValue", "Position", "Size", "Scale", "Rotation",
  // "DepthOffset", "Visible") to the target over the seconds with the easing mode; a negative
  // time offset delays the start. The flag is kept for the engine's signature. Runs on real
  // time (the game's clock does not hold the UI). The Ref of the animation, invalid when the
  // shape or the property is unknown or the value's type does not fit.
  static Foundation::Ref animate(Foundation::Ref p_Shape, Foundation::Name32 p_Property, const Foundation::Variant& p_Target,
                                 float p_Seconds, uint32_t p_Mode, float p_TimeOffset, bool p_Flag);
};

class Interpolation
{
public:
  // Stops the animation; nothing for one that ended or an invalid Ref.
  static void destroyRef(Foundation::Ref p_Animation);
  static bool isAlive(Foundation::Ref p_Animation);
};
} // namespace Tessel::Core
