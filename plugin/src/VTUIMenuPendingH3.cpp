// pending: bodies of the menu's neighbours until their own units land
#include "VTUIMenu.h"

namespace Vantrel
{
// pending: defined by H2
void UIMenu::queueMenuCommand(const MenuCommand& p_Command) { commandQueue.push_back(p_Command); }

// pending: defined by H2
MenuCommand UIMenu::makeMenuCommand(int32_t p_Kind, Name32 p_Target, float p_Delay)
{
  MenuCommand command;
  command.kind = p_Kind;
  command.target = Tessel::Core::ObjectID(p_Target);
  command.delay = p_Delay;
  return command;
}

// pending: defined by H2
MenuCommand UIMenu::makeMenuCommand(int32_t p_Kind, int32_t p_Page, float p_Delay, float p_Duration)
{
  MenuCommand command;
  command.kind = p_Kind;
  command.page = p_Page;
  command.delay = p_Delay;
  command.duration = p_Duration;
  return command;
}

// pending: defined by H2
void UIMenu::openMenuPage(int32_t p_Page, uint32_t)
{
  queueMenuCommand(makeMenuCommand(MenuCommand::BuildPage, p_Page, 0.0f, 0.0f));
  queueMenuCommand(makeMenuCommand(MenuCommand::PushPage, p_Page, 0.0f, 0.0f));
}

// pending: defined by H4
void UIMenu::fillSlotList(int32_t, bool) {}
// pending: defined by H4
void UIMenu::requestLoadSelectedSlot() {}
// pending: defined by H4
void UIMenu::setBindingCaptureActive(bool p_Active, uint32_t p_Action)
{
  bindingCaptureActive = p_Active ? 1u : 0u;
  bindingCaptureAction = p_Action;
}

// pending: defined by H5
void UIMenu::selectPreviousValue(Tessel::UI3D::Shape*) {}
// pending: defined by H5
void UIMenu::selectNextValue(Tessel::UI3D::Shape*) {}
// pending: defined by H5
void UIMenu::syncSettingFromEntry(SettingEntry&) {}
// pending: defined by H5
UIMenu::SettingEntry* UIMenu::findSettingEntryForShape(Tessel::UI3D::Shape* p_Shape)
{
  for (auto& page : settingEntries)
  {
    for (SettingEntry& entry : page.second)
    {
      if (entry.rowShape == p_Shape || entry.controlShape == p_Shape)
        return &entry;
    }
  }
  return nullptr;
}
// pending: defined by H5
UIMenu::BindingEntry* UIMenu::findBindingEntryText(Name32 p_Name, int32_t p_Page)
{
  const auto page = bindingEntries.find(static_cast<eMenuPage>(p_Page));
  if (page == bindingEntries.end())
    return nullptr;
  for (BindingEntry& entry : page->second)
  {
    if (Name32(entry.labelId.c_str()) == p_Name)
      return &entry;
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
      if (entry.rowShape == p_Shape)
        return &entry;
    }
  }
  return nullptr;
}

// pending: defined by H1
Tessel::UI3D::CheckboxComponent* UIMenu::getCheckboxComponent(Tessel::UI3D::Shape*) { return nullptr; }

// pending: defined by H6
void UIMenu::refreshBindings(UIMenu*, bool) {}
// pending: defined by H6
void UIMenu::refreshKeyboardBindingTexts() {}
// pending: defined by H6
void UIMenu::refreshControllerBindingTexts() {}
// pending: defined by H6
Name32 UIMenu::captureLabel;
// pending: defined by H6
Tessel::Foundation::String* UIMenu::captureTarget = nullptr;
// pending: defined by H6
std::vector<Name32> UIMenu::fourKeyMappingLabels{Name32("ID_GUI_INPUT_MAPPING_MOVE"), Name32("ID_GUI_INPUT_MAPPING_CAMERA")};
// pending: defined by H6
bool UIMenu::onBindingKeyNameCallback(uint32_t, const char*) { return true; }
// pending: defined by H6
bool UIMenu::onFourKeyNameCallback(uint32_t, const char*) { return true; }

} // namespace Vantrel
