// pending: bodies of functions other parts of the menu define, so that this branch links
#include "VTUIMenu.h"

namespace Vantrel
{
// pending: defined by H3
void UIMenu::showOptionsPage(int32_t) {}
// pending: defined by H3
void UIMenu::goBack() {}
// pending: defined by H3
void UIMenu::activateMenuItem(Name32, bool) {}
// pending: defined by H3
void UIMenu::showMessageBox(const MenuCommand&) {}
// pending: defined by H3
void UIMenu::closeMessageBox() {}
// pending: defined by H3
void UIMenu::updateInputHints() {}
// pending: defined by H3
void UIMenu::fadeOutOverlay(float) {}
// pending: defined by H3
void UIMenu::fadeOutOptionsHeader() {}
// pending: defined by H3
void UIMenu::askAcceptOnlineTerms() {}
// pending: defined by H3
void UIMenu::askCorruptedBindings() {}
// pending: defined by H3
void UIMenu::askCorruptedSettings() {}
// pending: defined by H3
void UIMenu::showWriteWaitBox() {}
// pending: defined by H3
void UIMenu::showControllerWaitBox() {}
// pending: defined by H3
void UIMenu::showConnectingWaitBox() {}
// pending: defined by H3
void UIMenu::showRestartNotice() {}
// pending: defined by H3
void UIMenu::showServerErrorNotice(Name32) {}
// pending: defined by H3
void UIMenu::showContentRestrictedNotice() {}
// pending: defined by H3
void UIMenu::showDeferredInfoNotice() {}
// pending: defined by H3
void UIMenu::showPlainNotice() {}
// pending: defined by H4
void UIMenu::buildPage(int32_t) {}
// pending: defined by H4
uint32_t UIMenu::refreshSlotCache() { return 0u; }
// pending: defined by H4
void UIMenu::fillSlotList(int32_t, bool) {}
// pending: defined by H4
void UIMenu::setPlaythroughNumber(uint32_t) {}
// pending: defined by H5
void UIMenu::resetPageToDefaults() {}
// pending: defined by H5
void UIMenu::refreshOptionPage(int32_t) {}
} // namespace Vantrel
