// pending: the menu rules the activation calls until their own units land
#include "VTUIMenu.h"

#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"

namespace Vantrel
{
// pending: defined by H2
void UIMenu::queueMenuCommand(const MenuCommand& p_Command) { commandQueue.push_back(p_Command); }
// pending: defined by H2
void UIMenu::openMenuPage(int32_t p_Page, uint32_t p_Mode)
{
  const auto command = [this](int32_t p_Kind, int32_t p_Target, float p_Duration, bool p_Wait) {
    MenuCommand record;
    record.kind = p_Kind;
    record.page = p_Target;
    record.duration = p_Duration;
    record.waitForDuration = p_Wait ? 1u : 0u;
    commandQueue.push_back(record);
  };
  inputHintDelay = 0.1f;
  inputHintMask = 0u;
  startPage = PageNone;
  command(MenuCommand::TurnMenuScene, p_Page, 0.75f, false);
  command(MenuCommand::DisableSheet, 0, 0.0f, true);
  const int32_t current = getCurrentMenuPage();
  if (current != PageNone)
  {
    command(MenuCommand::FadeOutPage, current, 0.2f, true);
    command(MenuCommand::HidePage, current, 0.0f, true);
    if (p_Mode == 2u || p_Mode == 3u)
      command(MenuCommand::PopPage, current, 0.0f, true);
  }
  if (p_Mode == 4u)
  {
    command(MenuCommand::PopAllPages, 0, 0.0f, true);
    pageLastFocusIds[static_cast<uint32_t>(p_Page)].setName(Name32::Blank);
  }
  else if (p_Mode == 1u && current != PageNone)
  {
    auto* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
    auto* hovered = shapes != nullptr ? shapes->getShapeCursorIsOver() : nullptr;
    pageLastFocusIds[static_cast<uint32_t>(current)].setName(hovered != nullptr ? hovered->getName() : Name32::Blank);
  }
  else if (p_Mode != 2u)
  {
    pageLastFocusIds[static_cast<uint32_t>(p_Page)].setName(Name32::Blank);
  }
  command(MenuCommand::BuildPage, p_Page, 0.0f, true);
  if (p_Mode == 1u || p_Mode == 3u || p_Mode == 4u)
    command(MenuCommand::PushPage, p_Page, 0.0f, true);
  command(MenuCommand::FadeInPage, p_Page, 0.2f, true);
  command(MenuCommand::EnablePage, p_Page, 0.0f, true);
  command(MenuCommand::EnableSheet, 0, 0.0f, true);
}
// pending: defined by H2
void UIMenu::popAllMenuPages()
{
  while (pageStack.size() != 0u)
  {
    if (auto* shapes = Tessel::UI3D::ShapeManager::getInstancePtr())
    {
      if (auto* root = shapes->getObjectByID(pageRootIds[static_cast<uint32_t>(getCurrentMenuPage())]))
        root->setVisible(false);
    }
    pageStack.pop_back();
  }
}
// pending: defined by H3
void UIMenu::updateInputHints() {}
// pending: defined by H3
void UIMenu::goBack() {}
// pending: defined by H3
void UIMenu::activateMenuItem(Name32, bool) {}
// pending: defined by H3
void UIMenu::showSaveDeleteNotice() {}
// pending: defined by H3
void UIMenu::hideMessageBox() {}
// pending: defined by H4
void UIMenu::setContinueEntryEnabled(bool) {}
// pending: defined by H4
void UIMenu::setGameClockPaused(bool) {}
// pending: defined by H4
void UIMenu::setEntryHighlight(Tessel::UI3D::Shape*, bool) {}
// pending: defined by H4
uint32_t UIMenu::refreshSlotCache() { return 0u; }
// pending: defined by H4
void UIMenu::fillSlotList(int32_t, bool) {}
// pending: defined by H5
void UIMenu::buildOptionPages() {}
// pending: defined by H5
void UIMenu::updateDynamicResolutionRowState() {}
// pending: defined by H5
void UIMenu::updateFrameRateRowState() {}
// pending: defined by H5
bool UIMenu::onHoveredShapeChanged(Tessel::Core::EventArgs&) { return false; }
// pending: defined by H5
bool UIMenu::onSliderValueChanged(Tessel::Core::EventArgs&) { return false; }
// pending: defined by H6
void UIMenu::buildBindingEntries() {}
// pending: defined by H6
void UIMenu::loadBindingsDocument() {}
// pending: defined by H6
void UIMenu::requestUserBindingsLoad(UIMenu*, uint32_t, uint8_t) {}
} // namespace Vantrel
