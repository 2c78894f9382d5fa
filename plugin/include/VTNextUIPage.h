#pragma once
// The base of the in-game menu's ten pages: a full-screen layout below the menu's ui sheet with
// its root shape, a background video, an input legend, the seven shared widgets placed on the
// page's slot shapes, the stack that moves focus between those widgets, and the page's item
// grid configuration. Pages override some operations and call the base version from theirs.

#include "TesselCoreInputSystem.h"
#include "TesselFoundationMemory.h"
#include "VTNextUIHelper.h"
#include "VTMenuTables.h"
#include "VTNextUIShapeTransition.h"
#include "VTNextUIItemGrid.h"

#include <functional>
#include <vector>

namespace Vantrel::UINext
{
// The slot shapes below a page's widget container are the custom page's list entries.
static_assert(kWidgetCount == kCustomPageEntryCount, "one list entry shape per widget slot");
inline constexpr Name32 kLegendTextShape{0x76584f16u};
inline constexpr Name32 kCategoryMenuB{0xa9536098u};

class CustomPage
{
public:
  CustomPage();
  virtual ~CustomPage() = default;
  CustomPage(const CustomPage&) = delete;
  CustomPage& operator=(const CustomPage&) = delete;

  virtual void initShapeRefs(Ref p_UiRoot);
  virtual void init() {}
  virtual void activate(Ref p_VideoShape);
  virtual void updateInputLegend();
  virtual void deactivate();
  virtual void update(float p_Seconds);
  virtual void onShapeCursorIsOverChanged(Ref p_New, Ref p_Previous);
  virtual bool handleInputPushed(const Tessel::Core::Next::PolledEventData& p_Event);
  virtual bool handleInputAction(Name32 p_Action);
  virtual void onInputDeviceChanged(bool p_Pad);

  void pushPanelFocusChange(uint32_t p_Slot);
  void popPanelFocusChange();
  void setPageVisible(bool p_Show);
  // The fly-ins of the item grid and of the first details panel, from their connector shapes
  // to their slots; finishing puts both at their slots.
  void setupTransitions();
  void resetTransitions();

  // The names, colours, context and widgets the state gives each page once.
  void setNames(Name32 p_Title, Name32 p_RootShape, Name32 p_WidgetContainer, Name32 p_Video, Name32 p_SecondaryText,
                Name32 p_Tutorial);
  void setWidgets(ComplexWidget* const* p_Widgets);

  bool disablesCategoryB = false;
  int32_t frameCounter = -1;
  MenuContext* context = nullptr;
  Name32 titleKey = kUndefinedName;
  Name32 rootShapeName = kUndefinedName;
  Name32 videoFileName = kUndefinedName;
  glm::vec4 videoFrameColor{1.0f};
  Name32 widgetContainerName = kUndefinedName;
  Ref widgetSlots[kWidgetCount];
  std::function<bool(Ref)> keepCursorPredicate;
  Ref defaultFocusShape;
  ComplexWidget* widgets[kWidgetCount] = {};
  Name32 secondaryTextKey = Name32::Blank;
  Name32 tutorialKey = Name32::Blank;
  ItemGridSetup gridSetup;
  bool newItemsMarker = false;
  bool constructMarker = false;
  bool upgradeMarker = false;
  bool useConnectorTransitions = true;
  bool skipTransitionsOnce = false;
  Ref pageRoot;
  Ref widgetContainer;
  Name32 inputCategoryOverride = kUndefinedName;
  Tessel::Foundation::String inputLegend;
  Ref legendText;
  std::vector<Ref> lastFocusShapes;
  std::vector<int32_t> panelStack;
  bool resetAlphaOnShow = true;
  ShapeTransition gridTransition;
  ShapeTransition detailsTransition;
  glm::vec2 padCursorRest{0.0f};

protected:
  ItemGrid* grid() const { return static_cast<ItemGrid*>(widgets[kWidgetItemGrid]); }
  Name32 inputCategory() const { return inputCategoryOverride != kUndefinedName ? inputCategoryOverride : titleKey; }
  // Fatal assertion when the page filled fewer or more filters than sort-mode entries; the report
  // names the page's operation that filled them (VT_CHECK_FILTER_COUNT passes the caller's place).
  static void checkFilterCount(const ItemGridSetup& p_Setup, uint32_t p_Expected, const char* p_File, int p_Line,
                               const char* p_Function);
};

// Switches an input action category of the active binding set.
void setCategoryEnabled(Name32 p_Category, bool p_Enabled);
} // namespace Vantrel::UINext

// A page's init checks its filter count; the report names the page's own operation.
#define VT_CHECK_FILTER_COUNT(p_Setup, p_Expected) checkFilterCount(p_Setup, p_Expected, __FILE__, __LINE__, __PRETTY_FUNCTION__)
