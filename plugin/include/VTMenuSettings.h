#pragma once
// The settings that the menu's option rows and online-terms commands name beyond the game's own
// (kMenuSettingDefinitions): whether the online features' licence agreement was accepted (the
// application module's flag, so that the menu stops asking once it is saved), and three
// option rows of the video and audio pages.

#include "TesselCoreObject.h"

#include <cstdint>

namespace Vantrel
{
class VantrelAppModule;

class MenuSettings : public Tessel::Core::Object
{
public:
  enum eMedbayMusicMode : uint8_t
  {
    MedbayMusicOff = 0,
    MedbayMusicModerate = 1,
    MedbayMusicAggressive = 2,
  };

  // One for the process; the settings manager keeps pointing at it.
  static MenuSettings& instance();

  Tessel::Foundation::Name32 getTypeName() const override;
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  // Binds the module, puts the options back to their defaults and registers every row of
  // kMenuSettingDefinitions with the settings manager; a key registered already is left as it is.
  void registerSettings(VantrelAppModule& p_Module);
  // The module goes: the online-terms setting reads false and writes nothing from now on.
  void release(const VantrelAppModule* p_Module);

  bool getOnlineTermsAccepted() const;
  void setOnlineTermsAccepted(bool p_Accepted);
  bool getDisplayIngameTextCombat() const { return m_DisplayIngameTextCombat; }
  void setDisplayIngameTextCombat(bool p_Enabled) { m_DisplayIngameTextCombat = p_Enabled; }
  uint8_t getMedbayMusicMode() const { return m_MedbayMusicMode; }
  void setMedbayMusicMode(uint8_t p_Mode) { m_MedbayMusicMode = p_Mode; }
  bool getAnchormanSpeechEnabled() const { return m_AnchormanSpeechEnabled; }
  void setAnchormanSpeechEnabled(bool p_Enabled) { m_AnchormanSpeechEnabled = p_Enabled; }

private:
  MenuSettings();

  VantrelAppModule* m_Module = nullptr;
  bool m_DisplayIngameTextCombat = true;
  uint8_t m_MedbayMusicMode = MedbayMusicModerate;
  bool m_AnchormanSpeechEnabled = true;
};
} // namespace Vantrel
