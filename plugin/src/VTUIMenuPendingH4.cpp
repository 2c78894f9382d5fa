// pending: bodies of menu rules the page building, save slots and highlight code call before
// those rules land
#include "VTUIMenu.h"
#include "VTUIMenuShapes.h"

namespace Vantrel
{
// pending: defined by H2
void UIMenu::queueMenuCommand(const MenuCommand& p_Command) { commandQueue.push_back(p_Command); }
// pending: defined by H3
void UIMenu::updateInputHints() {}
// pending: defined by H3
void UIMenu::startNewGame(bool) {}
// pending: defined by H5
void UIMenu::refreshOptionPage(int32_t) {}
// pending: defined by H5
void UIMenu::updateFrameRateRowState() {}
// pending: defined by H5
void UIMenu::updateDynamicResolutionRowState() {}
// pending: defined by H5
UIMenu::SettingEntry* UIMenu::findSettingEntryForShape(Tessel::UI3D::Shape* p_Shape)
{
  for (auto& page : settingEntries)
  {
    for (SettingEntry& entry : page.second)
    {
      if (p_Shape != nullptr && (entry.rowShape == p_Shape || entry.controlShape == p_Shape))
        return &entry;
    }
  }
  return nullptr;
}
// pending: defined by H5
UIMenu::BindingEntry* UIMenu::findBindingEntryTextForShape(Tessel::UI3D::Shape* p_Shape)
{
  for (auto& page : bindingEntries)
  {
    for (BindingEntry& entry : page.second)
    {
      if (p_Shape != nullptr && entry.rowShape == p_Shape)
        return &entry;
    }
  }
  return nullptr;
}
// pending: defined by H5
uint32_t UIMenu::findPageOfShape(Tessel::UI3D::Shape* p_Shape) const
{
  for (Tessel::UI3D::Shape* shape = p_Shape; shape != nullptr; shape = shape->getParentShape())
  {
    for (uint32_t page = 0u; page < kPageCount; ++page)
    {
      if (pageRootIds[page].valid() && MenuShapes::byId(pageRootIds[page]) == shape)
        return page;
    }
  }
  return 0u;
}
// pending: defined by H6
void UIMenu::refreshKeyboardBindingTexts() {}
// pending: defined by H6
void UIMenu::refreshControllerBindingTexts() {}
// pending: defined by H6
void UIMenu::refreshControllerPicture() {}
// pending: defined by H6
std::map<Name32, Name32> UIMenu::mappingHelpTexts;
} // namespace Vantrel
