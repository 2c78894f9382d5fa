// pending: the menu's engine hooks until the activation rules land
#include "VTUIMenu.h"

namespace Vantrel
{
void UIMenu::onActivate() {}
void UIMenu::onDeactivate() {}
void UIMenu::initInputBindings() {}
void UIMenu::onWindowSizeChanged(const Tessel::Core::Rect2D&) {}
bool UIMenu::onEventCursorMoved(const Tessel::Core::CursorEventArgs*) { return false; }
bool UIMenu::onInputAction(Name32, uint32_t, float) { return false; }
bool UIMenu::onInputPushed(Name32, float) { return false; }
bool UIMenu::onInputDeviceChanged(uint32_t) { return false; }
bool UIMenu::onEventCursorWheelMoved(const Tessel::Core::CursorWheelEventArgs*) { return false; }
bool UIMenu::onEventKeyReleased(const Tessel::Core::KeyEventArgs*) { return false; }
} // namespace Vantrel
