// pending: the menu's key dispatch until the key handling lands
#include "VTUIMenu.h"

namespace Vantrel
{
bool UIMenu::onEventKeyPressed(const Tessel::Core::KeyEventArgs*) { return false; }
} // namespace Vantrel
