// pending: the legend and the way back of the menu until the navigation lands
#include "VTUIMenu.h"

namespace Vantrel
{
// pending: defined by H3
void UIMenu::updateInputHints() {}
// pending: defined by H3
void UIMenu::goBack() {}
} // namespace Vantrel
