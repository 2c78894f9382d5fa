#pragma once
// The in-game menu's widget base, the hold-to-confirm progress tracker and the small shape and
// cursor operations that pages and widgets share.
//
// Seven widgets exist for the whole menu, shared by all pages in a fixed slot order: 0 item
// grid, 1 cost panel, 2 status bar, 3 material conversion panel, 4 to 6 item details panels.
// A page uses a widget only when its sheet has the widget's slot shape.

#include "TesselCoreInputSystem.h"
#include "TesselFoundationName32.h"
#include "TesselFoundationRef.h"
#include "TesselUISystem.h"

#include <glm/vec2.hpp>
#include <initializer_list>
#include <glm/vec4.hpp>

namespace Tessel::Core
{
class GameObject;
}

namespace Vantrel::UINext
{
using Tessel::Foundation::Name32;
using Tessel::Foundation::Ref;

struct MenuContext;
class CustomPage;

// The name a page field holds while the state never gave it one (valid, unlike Blank).
inline constexpr Name32 kUndefinedName = Name32::UNDEFINED;

inline constexpr uint32_t kWidgetCount = 7u;
inline constexpr uint32_t kWidgetItemGrid = 0u;
inline constexpr uint32_t kWidgetCosts = 1u;
inline constexpr uint32_t kWidgetStatusBar = 2u;
inline constexpr uint32_t kWidgetMaterialConversion = 3u;
inline constexpr uint32_t kWidgetDetailsA = 4u;
inline constexpr uint32_t kWidgetDetailsB = 5u;

// Whether the player is using a pad (the input system's current device is a game controller).
bool isPadInUse();

class ComplexWidget
{
public:
  ComplexWidget() = default;
  ComplexWidget(const ComplexWidget&) = delete;
  ComplexWidget& operator=(const ComplexWidget&) = delete;

  virtual void configure(MenuContext* p_Context, Name32 p_InputCategory, bool p_PointerInputOnFocus);
  // Resolves the widget's shapes below the root; must set shapeRoot.
  virtual void initShapes(Ref p_Root, Name32 p_Name) = 0;
  virtual void update() = 0;
  virtual void activate(CustomPage* p_Page);
  virtual void deactivate();
  virtual void setVisible(bool p_Show);
  virtual void setFocus(bool p_Focus, bool p_MoveCursor);
  virtual void setInputCategoryEnabled(bool p_Enable);
  virtual bool onInputPushed(const Tessel::Core::Next::PolledEventData& p_Event) = 0;
  virtual bool onInputAction(Name32 p_Action) = 0;
  virtual void onInputDeviceChanged(bool p_Pad) {}
  virtual void onShapeCursorIsOverChanged(Ref p_New, Ref p_Previous) {}

  Ref getShapeRoot() const { return shapeRoot; }
  bool isFocused() const { return focused; }
  bool isVisible() const { return visible; }
  CustomPage* getOwningPage() const { return owningPage; }
  MenuContext* getContext() const { return context; }
  // Showing or hiding the widget also makes its root opaque.
  void setResetAlphaOnShow(bool p_Reset) { resetAlphaOnShow = p_Reset; }

protected:
  Ref shapeRoot;
  Ref focusShape;
  Ref extraRef;
  MenuContext* context = nullptr;
  CustomPage* owningPage = nullptr;
  Name32 inputCategory = Name32::Blank;
  bool pointerInputOnFocus = false;
  bool visible = false;
  bool focused = false;
  bool resetAlphaOnShow = true;
};

// The hold-to-confirm bar of a cell or button: it draws and sounds only; its owner decides
// whether the action is allowed and performs it.
class ProgressTracker
{
public:
  static constexpr Name32 kProgressRoot{0xe21a12e5u};
  static constexpr Name32 kProgressBar{0x28a945bfu};
  static constexpr Name32 kSoundHoldProgress{0x4e3bc3f2u};
  static constexpr Name32 kSoundHoldRefused{0x349ee6fcu};

  void setUIRefsFromShape(Ref p_Shape);
  void setUIProgress(const glm::vec4& p_Color, float p_Progress);
  void updateProgress(float p_Progress);
  bool handleInputPushed(const Tessel::Core::Next::PolledEventData& p_Event);
  void onShapeCursorIsOverChanged(Ref p_New, Ref p_Old);
  void setTrackedShape(Ref p_Shape) { trackedShape = p_Shape; }
  bool isTrackedShape(Ref p_Shape) const { return p_Shape == trackedShape; }
  Ref getTrackedShape() const { return trackedShape; }
  void reset();
  void showWarning();
  void showError();

  uint32_t soundInstance = 0u;
  glm::vec4 progressColor{83.0f / 255.0f, 177.0f / 255.0f, 109.0f / 255.0f, 0.5f};
  glm::vec4 warningColor{0.86f, 0.65f, 0.19f, 0.5f};
  glm::vec4 errorColor{200.0f / 255.0f, 57.0f / 255.0f, 57.0f / 255.0f, 0.5f};

private:
  void stopHoldSound();

  Ref trackedShape;
  Ref progressRoot;
  Ref progressBar;
  Ref progressPanel;
};

// Shape and cursor operations shared by pages and widgets.
// Puts a pad's cursor on the shape's centre (nothing for a mouse or an invalid shape).
void moveCursorToShape(Ref p_Shape);
glm::vec2 screenCentreOfShape(Ref p_Shape);
// The widget's root takes the slot shape's position, size, scale and depth offset.
void placeWidgetOnSlot(CustomPage* p_Page, ComplexWidget* p_Widget, Ref p_Slot);
// The component ref of the shape of that name below the named root shape (the shape itself:
// components are addressed by their shape); invalid when either is missing.
Ref findComponentByShapeName(Name32 p_RootName, Name32 p_ShapeName);
// Stops a UI sound instance when it is playing.
void stopSoundIfPlaying(uint32_t p_Instance);
// The record a shape carries as its user data (null without one).
template <typename T>
T* getShapeUserRecord(Ref p_Shape)
{
  return reinterpret_cast<T*>(static_cast<uintptr_t>(Tessel::UI::Shape::getUserData(p_Shape)));
}
// Plays the shape's particle effect again from its start when it has one.
void restartParticleEffect(Ref p_Shape);
// With a pad the pad image of the pad button set at the pad scale; otherwise the other image
// of the given set (Blank: the default button set) at the other scale. The image shows only
// when it names an image.
void setInputButtonImage(Ref p_Image, Name32 p_PadImage, Name32 p_OtherImage, Name32 p_OtherImageSet, float p_PadScale,
                         float p_OtherScale);
} // namespace Vantrel::UINext

namespace Vantrel::Helper
{
using Tessel::Foundation::Name32;
using Tessel::Foundation::Ref;

inline constexpr Name32 kDefaultFxEffect{0xd7de706fu};

// One UI particle effect to put on a shape.
struct FxParameters
{
  Ref shape = Ref::Invalid;
  float size = 1.0f;
  Name32 effectName = kDefaultFxEffect;
  // Only the low 16 bits take effect.
  uint32_t renderPriority = 1u;
};
// Starts (or restarts) a looping effect on the shape.
void createFxLoop(const FxParameters& p_Parameters);
// Plays (or triggers again) a one-shot effect on the shape.
void createFxOnce(const FxParameters& p_Parameters);
// Takes the particle effect off the shape (nothing without one).
void stopParticleEffectOnShape(Ref p_Shape);
// Puts the character (the menu character) into its menu idle pose: the menu variant of its
// current animation selector, or the selector of its body, and the idle animation blended in.
void playIdleAnimation(Tessel::Core::GameObject* p_Character, bool p_MenuVariant, float p_Blend);
// The shape at the end of the path of direct-child names below the root (the root for an empty
// path); a step that finds no child is a fatal assertion and gives the invalid Ref.
Ref getShapeFromHierachy(Ref p_Root, std::initializer_list<Name32> p_Path);
// The component of the type ("Text", "Image", "Clockwork", ...) on the first shape of that name
// anywhere below the root; a missing shape or component is a fatal assertion.
Ref findComponentByShapeName(Ref p_Root, Name32 p_ComponentType, Name32 p_ShapeName);
// Copies the template's children, each with its own children, below the target (appended after
// the target's own children).
void copyShapeChildren(Ref p_Template, Ref p_Target);
} // namespace Vantrel::Helper
