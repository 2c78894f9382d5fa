// pending: counts the settings-file requests until the settings synchronisation lands
#include "VTUIMenu.h"

namespace Vantrel
{
void UIMenu::saveSettingsIfChanged() { ++m_SettingsSaveRequests; }
} // namespace Vantrel
