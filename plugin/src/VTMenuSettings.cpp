/*
 * Keeps the menu's settings in one process-wide object and exposes them to the engine as named
 * properties. registerSettings ties the object to an application module, restores the defaults and
 * then registers the definitions; release cuts that tie. The online terms flag is read from and
 * written to the module, so it depends on that tie.
 */
#include "VTMenuSettings.h"

#include "VTApplicationModule.h"
#include "VTSettingsTable.h"

#include "TesselCoreProperty.h"
#include "TesselCoreSettingsManager.h"

#include <memory>
#include <vector>

namespace Vantrel
{
using namespace Tessel::Core;

MenuSettings::MenuSettings() : Object(Name32("MenuSettings"))
{
}

MenuSettings& MenuSettings::instance()
{
  static MenuSettings s_Settings;
  return s_Settings;
}

Name32 MenuSettings::getTypeName() const
{
  return Name32("MenuSettings");
}

void MenuSettings::addPropertiesToList(PropertyList& p_List) const
{
  // Made once for the process, like every class's property objects.
  using M = MenuSettings;
  // The static vector owns the property objects, while the lists filled below get raw pointers
  // that stay valid until static destruction.
  static const std::vector<std::unique_ptr<Property>> s_Properties = [] {
    std::vector<std::unique_ptr<Property>> list;
    list.emplace_back(new GenericProperty<M, bool>(Name32("OnlineTermsAccepted"), &M::setOnlineTermsAccepted,
                                                   &M::getOnlineTermsAccepted));
    list.emplace_back(new GenericProperty<M, bool>(Name32("DisplayIngameTextCombat"), &M::setDisplayIngameTextCombat,
                                                   &M::getDisplayIngameTextCombat));
    list.emplace_back(new GenericEnumProperty<M>(Name32("MedbayMusicMode"), "Off:Moderate:Aggressive",
                                                 &M::setMedbayMusicMode, &M::getMedbayMusicMode));
    list.emplace_back(new GenericProperty<M, bool>(Name32("AnchormanSpeechEnabled"), &M::setAnchormanSpeechEnabled,
                                                   &M::getAnchormanSpeechEnabled));
    return list;
  }();
  for (const std::unique_ptr<Property>& property : s_Properties)
    p_List.push_back(PropertyEntry{property.get(), 0u});
}

void MenuSettings::registerSettings(VantrelAppModule& p_Module)
{
  m_Module = &p_Module;
  // A new module starts from the shipped defaults, which registration records.
  m_DisplayIngameTextCombat = true;
  m_MedbayMusicMode = MedbayMusicModerate;
  m_AnchormanSpeechEnabled = true;
  SettingsManager* settings = SettingsManager::getInstancePtr();
  for (const SettingDefinition& setting : kMenuSettingDefinitions)
  {
    // A setting whose alias is already known is skipped, so a second module does not register it
    // twice. Without a settings manager this test is passed over and registerSetting runs for each
    // definition.
    if (settings != nullptr && settings->getSettingByAlias(Name32(setting.key)) != nullptr)
      continue;
    registerSetting(Name32(setting.property), setting.key, setting.helpText, setting.flag1, setting.flag2,
                    setting.flag3);
  }
}

void MenuSettings::release(const VantrelAppModule* p_Module)
{
  // Only the current module can clear the pointer: after registering A and then B, releasing A
  // leaves B in place.
  if (m_Module == p_Module)
    m_Module = nullptr;
}

bool MenuSettings::getOnlineTermsAccepted() const
{
  // With no module the answer is false, and the setter below drops its value.
  return m_Module != nullptr && m_Module->isOnlineTermsAccepted();
}

void MenuSettings::setOnlineTermsAccepted(bool p_Accepted)
{
  if (m_Module != nullptr)
    m_Module->setOnlineTermsAccepted(p_Accepted);
}
} // namespace Vantrel
