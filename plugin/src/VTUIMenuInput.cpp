// The menu's engine input: its binding set, input actions turned into menu keys, cursor and
// key events passed to the shapes, and the switch between gamepad and mouse look.
#include "VTUIMenu.h"
#include "VTUIMenuShapes.h"
#include "VTWorldFrame.h"

#include "TesselCoreInputSystem.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"

namespace Vantrel
{
using Tessel::Core::KeyEventArgs;
using Tessel::Core::ObjectID;
using Tessel::UI3D::Shape;
using Tessel::UI3D::ShapeManager;

namespace
{
constexpr Name32 kHoldRingShape{0x5ca1fac2u};
constexpr Name32 kPadBackHintShape{0xc61da5eeu};
constexpr Name32 kDialogYesNoButton{0x6b118356u};

struct ActionKey
{
  Name32 action;
  uint32_t key;
};

// The "Menu" binding set's actions and the menu keys they press.
const ActionKey kActionKeys[] = {
    {Name32("back"), 64u},         {Name32("select"), 65u},      {Name32("move_up"), 66u},     {Name32("move_down"), 67u},
    {Name32("move_left"), 68u},    {Name32("move_right"), 69u},  {Name32(0x067448e1u), 70u},   {Name32(0x6c0cad25u), 71u},
    {Name32("page_left"), 72u},    {Name32("page_right"), 73u},  {Name32(0x92bfb17bu), 74u},   {Name32(0xceb5cd67u), 75u},
    {Name32(0x0be93078u), 76u},    {Name32(0x70f2778bu), 77u},   {Name32(0x574d9d22u), 82u},   {Name32(0x574d9d23u), 83u},
    {Name32(0x574d9d24u), 84u},    {Name32("select_hold"), 85u},
};

KeyEventArgs menuKey(uint32_t p_Key)
{
  // No object and no key name: the key stands for the action alone.
  KeyEventArgs args;
  args.virtualKey = p_Key;
  return args;
}
} // namespace

void UIMenu::initInputBindings()
{
  // The binding set belongs to the state in front: a page the menu shows beneath another state
  // (its intro, while an in-game screen is up) must not take that state's actions away.
  const Tessel::Core::GameStateManager* states = Tessel::Core::GameStateManager::getInstancePtr();
  if (states != nullptr && states->getTopGameState() != this)
    return;
  Tessel::Core::Next::InputSystem* input = Tessel::Core::Globals::inputSystem;
  if (input != nullptr)
    input->setActiveInputActionBindingSet(Name32("Menu"), true, true);
  Tessel::Core::InputSystem::resetVirtualKeyMapping();
  if (input != nullptr)
  {
    input->setActionIdEnabled(Name32("select"), true);
    input->setActionIdEnabled(Name32("select_hold"), false);
  }
}

bool UIMenu::onEventCursorMoved(const Tessel::Core::CursorEventArgs* p_Args)
{
  if (ShapeManager* shapes = ShapeManager::getInstancePtr(); shapes != nullptr && p_Args != nullptr)
    shapes->onCursorMoved(glm::vec2(p_Args->x, p_Args->y));
  return false;
}

bool UIMenu::onInputAction(Name32 p_Action, uint32_t, float)
{
  if (p_Action == Name32("select_release"))
  {
    const KeyEventArgs args = menuKey(65u);
    return onEventKeyReleased(&args);
  }
  for (const ActionKey& entry : kActionKeys)
  {
    if (entry.action == p_Action)
    {
      const KeyEventArgs args = menuKey(entry.key);
      return onEventKeyPressed(&args);
    }
  }
  return false;
}

bool UIMenu::onInputPushed(Name32 p_Action, float p_Value)
{
  if (dialogMode != 5u || p_Action != Name32("select_hold"))
    return false;
  // The hold-to-accept ring fills as the button is held.
  if (Shape* ring = MenuShapes::find(kHoldRingShape))
  {
    if (auto* clockwork = ring->getComponentByName<Tessel::UI3D::ClockworkComponent>())
      clockwork->setClockworkAngle(p_Value * kFullTurn);
  }
  return false;
}

bool UIMenu::onInputDeviceChanged(uint32_t p_DeviceType)
{
  const bool gamepad = p_DeviceType == Tessel::Core::Next::InputSystem::kControllerDevice;
  applyInputDeviceMode(gamepad);
  if (!gamepad)
    return false;
  // A pad has no pointer of its own: put the cursor where the pad's focus is.
  MenuCommand move;
  move.kind = MenuCommand::MoveCursorToShape;
  if (dialogMode == 4u || dialogMode == 5u)
    move.target.setName(kDialogYesNoButton);
  else if (dialogMode == 3u)
    move.target.setName(kDialogOkButton);
  else if (pageStack.size() != 0u)
    move.target = pageDefaultFocusIds[static_cast<uint32_t>(getCurrentMenuPage())];
  else
    return false;
  queueMenuCommand(move);
  return false;
}

bool UIMenu::onEventCursorWheelMoved(const Tessel::Core::CursorWheelEventArgs*)
{
  return false;
}

bool UIMenu::onEventKeyReleased(const KeyEventArgs* p_Args)
{
  if (p_Args != nullptr && p_Args->virtualKey == 65u)
  {
    if (ShapeManager* shapes = ShapeManager::getInstancePtr())
      shapes->onDefaultButtonReleased();
  }
  return false;
}

void UIMenu::applyInputDeviceMode(bool p_Gamepad)
{
  if (Shape* backHint = MenuShapes::find(kPadBackHintShape))
  {
    backHint->setVisible(true);
    if (auto* image = backHint->getComponentByName<Tessel::UI3D::ImageComponent>())
      image->setImageEnabled(p_Gamepad);
  }

  if (Shape* ring = MenuShapes::find(kHoldRingShape); ring != nullptr && Tessel::Core::Globals::inputSystem != nullptr)
  {
    glm::vec4 color(1.0f);
    auto* clockwork = ring->getComponentByName<Tessel::UI3D::ClockworkComponent>();
    if (clockwork != nullptr && Tessel::Core::Globals::inputSystem->generateBindingPlatformColor(Name32("select_hold"), color))
      clockwork->setColor(color);
  }

  if (Shape* header = MenuShapes::find(optionsHeaderId))
  {
    header->setEnabledState(p_Gamepad ? 0u : 2u);
    for (const Name32 child : {Name32(0x7139d479u), Name32(0x713fd5f3u)})
    {
      if (Shape* mark = MenuShapes::find(child))
        mark->setVisible(p_Gamepad);
    }
  }

  for (const ObjectID* scroll : {&slotScrollUpId, &slotScrollDownId})
  {
    if (Shape* mark = MenuShapes::find(*scroll))
      mark->setEnabledState(p_Gamepad ? 0u : 2u);
  }

  if (Shape* pressStart = MenuShapes::find(pageDefaultFocusIds[PagePressStart]))
  {
    if (auto* text = pressStart->getComponentByName<Tessel::UI3D::TextComponent>())
      text->setLocalizedStringID(p_Gamepad ? Name32(0x7a521a5eu) : Name32(0xb65f5388u));
    if (Shape* padMark = pressStart->getChildShapeByIndex(0u))
      padMark->setVisible(p_Gamepad);
  }

  const int32_t page = getCurrentMenuPage();
  const bool videoPage = page == PageOptionsVideo || page == PageOptionsVideoAdvanced;
  const bool controlsPage = page == PageOptionsControls || page == PageOptionsControlsMouse;
  for (uint32_t index = 0u; index < 4u; ++index)
  {
    if (Shape* hint = MenuShapes::find(padHintIds[index]))
      hint->setVisible(p_Gamepad && (index < 2u ? videoPage : controlsPage));
  }

  for (auto& [rowPage, entries] : settingEntries)
  {
    for (SettingEntry& entry : entries)
    {
      if (entry.controlShape == nullptr)
        continue;
      entry.controlShape->setEnabledState(1u);
      // A pad changes values with its own buttons; the arrows are for the mouse.
      for (Shape* arrow : {entry.arrowLeftShape, entry.arrowRightShape})
      {
        if (arrow != nullptr)
          arrow->setEnabledState(p_Gamepad ? 0u : 1u);
      }
      if (entry.highlightShape != nullptr)
        entry.highlightShape->setEnabledState(p_Gamepad ? 0u : 2u);
    }
  }

  updateDynamicResolutionRowState();
  updateFrameRateRowState();
  updateInputHints();
}
} // namespace Vantrel
