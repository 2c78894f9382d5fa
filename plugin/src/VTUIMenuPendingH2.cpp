// pending: the menu's per-frame job until the command queue lands
#include "VTUIMenu.h"

namespace Vantrel
{
unsigned int UIMenu::updateMenu(float, Tessel::Core::JobData*) { return 0u; }
} // namespace Vantrel
