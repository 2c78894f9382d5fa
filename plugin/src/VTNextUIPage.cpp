/*
 * Runs a menu page from showing to hiding: it looks up shapes by name, activates widgets and
 * places them on slots, and passes cursor and input events on to them by focus. setNames,
 * setWidgets and initShapeRefs have to come before activate, which skips a slot lacking a widget
 * or a valid shape. Focus lives in two stacks, panelStack for slots and lastFocusShapes for the
 * shape under the cursor at each push. update finishes the activation some frames later by
 * applying the input device, and deactivate empties both stacks.
 */
#include "VTNextUIPage.h"

#include "TesselCoreCursor.h"
#include "TesselCoreTaskManager.h"
#include "TesselCoreInputSystem.h"
#include "TesselFoundationAssert.h"
#include "TesselUISystem.h"
#include "VTPropertyNames.h"

#include <algorithm>

namespace Vantrel::UINext
{
namespace UI = Tessel::UI;
using Tessel::Core::PropertyHelper;

namespace
{
const Name32 kShadowSheet("sheet_ingame_menu_shadow");
} // namespace

void setCategoryEnabled(Name32 p_Category, bool p_Enabled)
{
  if (Tessel::Core::Globals::inputSystem != nullptr)
    Tessel::Core::Globals::inputSystem->setActionIdCategoryEnabled(p_Category, p_Enabled);
}

CustomPage::CustomPage() = default;

void CustomPage::setNames(Name32 p_Title, Name32 p_RootShape, Name32 p_WidgetContainer, Name32 p_Video,
                          Name32 p_SecondaryText, Name32 p_Tutorial)
{
  titleKey = p_Title;
  rootShapeName = p_RootShape;
  widgetContainerName = p_WidgetContainer;
  videoFileName = p_Video;
  secondaryTextKey = p_SecondaryText;
  tutorialKey = p_Tutorial;
}

// p_Widgets must point to at least kWidgetCount pointers. An entry may be null, which is why the
// loops over widgets test each one.
void CustomPage::setWidgets(ComplexWidget* const* p_Widgets)
{
  std::copy(p_Widgets, p_Widgets + kWidgetCount, widgets);
}

void CustomPage::checkFilterCount(const ItemGridSetup& p_Setup, uint32_t p_Expected, const char* p_File, int p_Line,
                                  const char* p_Function)
{
  if (p_Setup.filterCount != p_Expected)
    Tessel::Foundation::Assert::reportFatalAssertion(p_File, p_Line, p_Function,
                                                     "count of sortModes does not match count of filters");
}

void CustomPage::initShapeRefs(Ref p_UiRoot)
{
  legendText = findComponentByShapeName(kShadowSheet, kLegendTextShape);
  pageRoot = UI::Shape::findDeepChildByName(p_UiRoot, rootShapeName);
  widgetContainer = UI::Shape::findDeepChildByName(p_UiRoot, widgetContainerName);
  // A slot stays Invalid when the container or its child is missing. activate reads that as the
  // widget having no place on this page.
  for (uint32_t slot = 0u; slot < kWidgetCount; ++slot)
    widgetSlots[slot] = widgetContainer.valid() ? UI::Shape::findChildByName(widgetContainer, kCustomPageEntryShapeNames[slot])
                                                : Ref::Invalid;
}

void CustomPage::activate(Ref p_VideoShape)
{
  setCategoryEnabled(inputCategory(), true);
  for (uint32_t slot = 0u; slot < kWidgetCount; ++slot)
  {
    if (widgets[slot] == nullptr || !widgetSlots[slot].valid())
      continue;
    widgets[slot]->activate(this);
    placeWidgetOnSlot(this, widgets[slot], widgetSlots[slot]);
  }
  // These two widgets are hidden when the page has no slot for them but their shape exists;
  // otherwise they could stay on screen from where they were last shown.
  for (uint32_t slot : {kWidgetStatusBar, kWidgetMaterialConversion})
  {
    if (widgets[slot] != nullptr && !widgetSlots[slot].valid() && widgets[slot]->getShapeRoot().valid())
      widgets[slot]->setVisible(false);
  }
  frameCounter = -1;
  update(Tessel::Core::TaskManager::getDeltaT());
  setPageVisible(true);
  setupTransitions();
  if (useConnectorTransitions && !skipTransitionsOnce)
  {
    // The pad cursor rests where the grid's first cell ends up.
    gridTransition.applyPose(gridTransition.poseB);
    detailsTransition.applyPose(detailsTransition.poseB);
    if (ItemGrid* itemGrid = grid())
      padCursorRest = screenCentreOfShape(itemGrid->getCell(0u, 0u).cellShape);
    // The start pose comes back only now: measured at poseA, padCursorRest would be where the cell
    // starts its move and not where it stops.
    for (ShapeTransition* transition : {&gridTransition, &detailsTransition})
    {
      transition->stopAnimations();
      transition->applyPose(transition->poseA);
      transition->play(false);
    }
  }
  if (p_VideoShape.valid())
  {
    UI::Component::Video::setVideoFileName(p_VideoShape, videoFileName);
    UI::Component::Video::setVideoFrameColor(p_VideoShape, videoFrameColor);
  }
  if (inputLegend.empty())
    updateInputLegend();
  if (legendText.valid())
  {
    UI::Shape::setAlphaValue(legendText, 0.0f);
    PropertyHelper::animate(legendText, kAlphaValue, Tessel::Foundation::Variant(1.0f), 1.0f, 10u, 0.0f, true);
  }
}

void CustomPage::updateInputLegend()
{
  inputLegend.clear();
  if (Tessel::Core::Globals::inputSystem != nullptr)
    Tessel::Core::Globals::inputSystem->generateBindingsLegendString(inputLegend, 2u, 9u, 2.0f, 4u);
  if (legendText.valid())
    UI::Component::Text::setText(legendText, inputLegend);
}

void CustomPage::deactivate()
{
  if (ItemGrid* itemGrid = grid())
    itemGrid->clearCellItems();
  if (useConnectorTransitions && !skipTransitionsOnce)
    resetTransitions();
  // Cleared only after the test above, so a request to skip holds for a whole showing: activate,
  // the deferred step in update, and this deactivation.
  skipTransitionsOnce = false;
  for (ComplexWidget* widget : widgets)
  {
    if (widget != nullptr && widget->getShapeRoot().valid())
      widget->deactivate();
  }
  setPageVisible(false);
  lastFocusShapes.clear();
  panelStack.clear();
  setCategoryEnabled(titleKey, false);
}

void CustomPage::update(float p_Seconds)
{
  if (frameCounter == 1)
  {
    // Device handling may move the cursor to the default focus shape, so the resting position for
    // transitions is set after it and wins.
    onInputDeviceChanged(isPadInUse());
    if (isPadInUse() && useConnectorTransitions && !skipTransitionsOnce)
    {
      // Adding 0.5 before the cast rounds a non-negative coordinate to the nearest pixel: 640.6
      // becomes 641 and 640.4 becomes 640.
      Tessel::Core::Cursor::setPosition(int(padCursorRest.x + 0.5f), int(padCursorRest.y + 0.5f));
      UI::System::setCursorPosition(padCursorRest);
    }
    // At 2 neither test matches any more, so this step runs once per activation.
    frameCounter = 2;
  }
  // The update activate runs takes the counter to 0, the next frame's to 1, and the one after
  // that applies the input device once.
  if (frameCounter <= 0)
    ++frameCounter;
}

void CustomPage::onShapeCursorIsOverChanged(Ref p_New, Ref p_Previous)
{
  // Every widget, also one placed on another page: a shape it left still gets its hover taken off.
  for (ComplexWidget* widget : widgets)
  {
    if (widget != nullptr)
      widget->onShapeCursorIsOverChanged(widget->isFocused() ? p_New : Ref::Invalid, p_Previous);
  }
}

bool CustomPage::handleInputPushed(const Tessel::Core::Next::PolledEventData& p_Event)
{
  bool used = false;
  for (ComplexWidget* widget : widgets)
  {
    // The call stands left of the ||, so each focused widget gets the event even after another has
    // used it. Swapping the operands would stop at the first.
    if (widget != nullptr && widget->isFocused())
      used = widget->onInputPushed(p_Event) || used;
  }
  return used;
}

bool CustomPage::handleInputAction(Name32 p_Action)
{
  bool used = false;
  for (ComplexWidget* widget : widgets)
  {
    if (widget != nullptr && widget->isFocused())
      used = widget->onInputAction(p_Action) || used;
  }
  return used;
}

// The first focused widget handles the change, and the early return keeps the page from moving the
// cursor itself. With no focused widget and a pad in use, the cursor goes to defaultFocusShape if
// that is visible, else to a visible page root.
void CustomPage::onInputDeviceChanged(bool p_Pad)
{
  setCategoryEnabled(inputCategory(), true);
  if (!disablesCategoryB)
    setCategoryEnabled(kCategoryMenuB, true);
  updateInputLegend();
  for (ComplexWidget* widget : widgets)
  {
    if (widget != nullptr && widget->isFocused())
    {
      widget->onInputDeviceChanged(p_Pad);
      return;
    }
  }
  if (p_Pad)
  {
    const Ref under = UI::System::getShapeCursorIsOver();
    if (defaultFocusShape.valid() && UI::Shape::getVisible(defaultFocusShape))
    {
      if (!keepCursorPredicate || !keepCursorPredicate(under))
        moveCursorToShape(defaultFocusShape);
    }
    else if (pageRoot.valid() && UI::Shape::getVisible(pageRoot))
      moveCursorToShape(pageRoot);
  }
  updateInputLegend();
}

void CustomPage::pushPanelFocusChange(uint32_t p_Slot)
{
  // Read before the focus changes, so popPanelFocusChange can bring the cursor back to where it
  // was when this panel opened.
  lastFocusShapes.push_back(UI::System::getShapeCursorIsOver());
  const bool pad = isPadInUse();
  if (!panelStack.empty())
  {
    ComplexWidget* top = widgets[panelStack.back()];
    if (TESSEL_FATAL_ASSERT(top != nullptr, "Invalid Panel"))
      top->setFocus(false, pad);
  }
  ComplexWidget* widget = p_Slot < kWidgetCount ? widgets[p_Slot] : nullptr;
  if (!TESSEL_FATAL_ASSERT(widget != nullptr, "Invalid Panel"))
    return;
  panelStack.push_back(static_cast<int32_t>(p_Slot));
  widget->setFocus(true, pad);
  // The grid is the page's base panel: the page's input category stays on with it and goes off
  // under another panel. Pushing the grid and then a second slot turns it off; popping that slot
  // turns it on again.
  if (p_Slot != kWidgetItemGrid)
    setCategoryEnabled(inputCategory(), false);
  updateInputLegend();
}

void CustomPage::popPanelFocusChange()
{
  const bool stacks = TESSEL_FATAL_ASSERT(!panelStack.empty(), "popping empty current panel stack") &&
                      TESSEL_FATAL_ASSERT(!lastFocusShapes.empty(), "popping empty last focus shape stack");
  if (!stacks)
    return;
  const bool pad = isPadInUse();
  ComplexWidget* popped = widgets[panelStack.back()];
  panelStack.pop_back();
  if (TESSEL_FATAL_ASSERT(popped != nullptr, "Invalid Panel"))
    popped->setFocus(false, pad);
  if (!panelStack.empty())
  {
    ComplexWidget* top = widgets[panelStack.back()];
    if (TESSEL_FATAL_ASSERT(top != nullptr, "Invalid Panel"))
      top->setFocus(true, pad);
  }
  // Comes after the setFocus calls, so the saved shape has the last word on where the cursor
  // rests.
  const Ref last = lastFocusShapes.back();
  lastFocusShapes.pop_back();
  if (last.valid())
    moveCursorToShape(last);
  if (panelStack.empty() || panelStack.back() == static_cast<int32_t>(kWidgetItemGrid))
    setCategoryEnabled(inputCategory(), true);
  updateInputLegend();
}

void CustomPage::setPageVisible(bool p_Show)
{
  if (!pageRoot.valid())
    return;
  UI::Shape::setVisible(pageRoot, p_Show);
  if (resetAlphaOnShow)
    UI::Shape::setAlphaValue(pageRoot, 1.0f);
}

// Runs on each activation after the widgets are placed. useConnectorTransitions decides only
// whether activate poses and plays the transitions, not whether they are built. A missing widget
// passes an Invalid root.
void CustomPage::setupTransitions()
{
  static const Name32 kGridConnector(0x3cdcddacu);
  static const Name32 kDetailsConnector(0xd4c11efeu);
  const auto rootOf = [this](uint32_t p_Slot) { return widgets[p_Slot] != nullptr ? widgets[p_Slot]->getShapeRoot() : Ref::Invalid; };
  makeShapeTransition(gridTransition, rootOf(kWidgetItemGrid), UI::Shape::findChildByName(widgetContainer, kGridConnector),
                      widgetSlots[kWidgetItemGrid], 0.3f, 0.3f);
  makeShapeTransition(detailsTransition, rootOf(kWidgetDetailsA), UI::Shape::findChildByName(widgetContainer, kDetailsConnector),
                      widgetSlots[kWidgetDetailsA], 0.3f, 0.3f);
}

void CustomPage::resetTransitions()
{
  for (ShapeTransition* transition : {&gridTransition, &detailsTransition})
  {
    // Stopped first, so that an animation still running cannot overwrite the end pose.
    transition->stopAnimations();
    transition->applyPose(transition->poseB);
  }
}
} // namespace Vantrel::UINext
