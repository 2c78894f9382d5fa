#pragma once
// The settings manager: game settings registered by key, each bound to a reflected property
// of an object, whose setter and getter the manager goes through.
//
// Settings files ("settings.ini", the shipped values, then "usersettings.ini", the
// player's) are plain text, one setting per line:
//
//   # a comment (also ';'); blank lines are ignored
//   key = value
//
// Key and value are trimmed of blanks at both ends; the value is the property's text form
// (TesselFoundationStringUtil.h; enums by name). A later line for the same key wins.
//   - A key that no setting has is kept as it was read and written back unchanged, so that
//     settings of other builds survive.
//   - A value that the property cannot read is reported to the default log at level 2 and
//     the setting keeps its value.
//   - A line without '=' is reported and skipped.
//   - Reports show a line's unprintable bytes as \xNN and at most its first 80 characters; one
//     load reports at most ten lines, then "... and N more".
// A file larger than kMaxFileSize is refused whole with one message: the settings keep their
// values and the file is never written over by saveUserFile.
//
// Flags: flag 1 (bit value 1) marks a player setting (written to usersettings.ini), flag 2
// (bit value 2) a setting that is applied later: the player's file cannot change it (its line
// there is reported and ignored) and the menu never applies it at once; flag 3 (bit value 4) a
// developer setting.
//
// A setting's value is text. Setting::set writes it either applied (through the property's
// setter at once) or pending: the text is kept, Setting::get reads it back, and the property
// keeps its value until applyAll (the options menu leaves graphics values pending until the
// player leaves the page). The default of a setting is its property's text when it was
// registered.
//
// The player's file is all or nothing in its form: a "usersettings.ini" with a line without
// '=', a control byte, or a last line cut off (no final newline: the manager ends every line it
// writes with one) is unusable. Nothing of it is applied, it is reported, and the application
// fires EventUserSettingsUnusable once the first frame runs, so that the menu can offer to
// delete it. A value its setting cannot read is refused by name; the file's other lines apply.
//
// Writing a file stores what changed, nothing else: the lines the file holds stay as they are
// (comments, blank lines, unknown keys, values nobody changed), a changed setting's line takes
// its new value, and a changed setting the file lacks is added at its end. A setting counts as
// changed once Setting::set or setValue wrote a text other than its current one or than the one
// the files hold for it (code may move the property first), until a write stores it. Files read after
// the written one at start (the player's file after the shipped one) would undo the change at
// the next start: the lines they hold for the changed settings are given the new value too.

#include "TesselCoreObject.h"
#include "TesselCoreSingleton.h"
#include "TesselFoundationName32.h"
#include "TesselFoundationStringUtil.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace Tessel::Core
{
class Property;

class SettingsManager;

class Setting
{
public:
  static constexpr uint32_t kFlagPlayer = 1u;
  static constexpr uint32_t kFlagApplyLater = 2u;
  static constexpr uint32_t kFlagDeveloper = 4u;

  // The pending text when one was written without applying, else the property's text.
  Foundation::String get() const;
  // False (nothing changes, reported) when the text does not read as the property's type.
  // Applied: through the property's setter, dropping a pending text. Not applied: kept as the
  // pending text until applyAll.
  bool set(const Foundation::String& p_Text, bool p_Apply);
  bool hasPendingValue() const { return m_HasPending; }
  // Back to the default text, applied unless the setting is applied later.
  bool resetToDefault();
  const Foundation::String& getDefaultValue() const { return defaultText; }
  // The registration flags as bits (kFlag...).
  uint32_t getFlags() const { return (flag1 ? kFlagPlayer : 0u) | (flag2 ? kFlagApplyLater : 0u) | (flag3 ? kFlagDeveloper : 0u); }
  bool isAppliedLater() const { return flag2; }

  Foundation::Name32 propertyName;
  Foundation::Name32 keyName;
  Foundation::String key;
  Foundation::String helpText;
  Foundation::String defaultText;
  bool flag1 = false;
  bool flag2 = false;
  bool flag3 = false;
  Object* owner = nullptr;
  Property* property = nullptr;

private:
  friend class SettingsManager;
  SettingsManager* m_Manager = nullptr;
  Foundation::String m_Pending;
  bool m_HasPending = false;
  // Written since the last store of it (the files do not hold its value yet).
  mutable bool m_Changed = false;
  // The text the settings files gave it or were given for it last; its default where none did.
  mutable Foundation::String m_FileText;
  mutable bool m_HasFileText = false;
};

class SettingsManager : public Singleton<SettingsManager>
{
public:
  static constexpr const char* kSettingsFile = "settings.ini";
  static constexpr const char* kUserSettingsFile = "usersettings.ini";
  // Far above any real settings file (a few kilobytes).
  static constexpr size_t kMaxFileSize = 1u << 20;
  static constexpr uint32_t kMaxReportedLines = 10u;

  // False (and reported) when the owner has no such property or the key is taken.
  bool registerSetting(Object* p_Owner, Foundation::Name32 p_PropertyName, const Foundation::String& p_Key,
                       const Foundation::String& p_HelpText, bool p_Flag1, bool p_Flag2, bool p_Flag3);

  // Fired (by the application, in its first frame) when the player's file was unusable.
  static constexpr Foundation::Name32 EventUserSettingsUnusable{0x81938f53u};

  // By the Name32 of the key, or of the bound property; null when there is none.
  Setting* getSettingByAlias(Foundation::Name32 p_Key);
  const Setting* getSettingByAlias(Foundation::Name32 p_Key) const;
  // By the Name32 of the key only (the settings files name their settings by key).
  Setting* getSettingByKey(Foundation::Name32 p_Key);
  const Setting* getSettingByKey(Foundation::Name32 p_Key) const;
  const Setting* getSettingByPropertyName(Foundation::Name32 p_PropertyName) const;
  Setting* getSettingByPropertyName(Foundation::Name32 p_PropertyName)
  {
    return const_cast<Setting*>(static_cast<const SettingsManager*>(this)->getSettingByPropertyName(p_PropertyName));
  }
  const std::vector<Setting>& getSettings() const { return m_Settings; }

  // The current value in its text form; empty for an unknown key.
  Foundation::String getValue(Foundation::Name32 p_Key) const;
  // Sets through the property's setter; false (value unchanged, reported) when the text
  // does not read as the property's type or the key is unknown.
  bool setValue(Foundation::Name32 p_Key, const Foundation::String& p_Text);

  // Applies a settings file; false when it cannot be opened or is refused for its size.
  // p_UserFile marks the player's.
  bool loadFile(const Foundation::String& p_Path, bool p_UserFile);
  // Applies text in the file format (for tools and tests).
  void loadText(const Foundation::String& p_Text, bool p_UserFile);
  // Stores the changed flag-1 settings into the file (see above); through a temporary file that
  // replaces the old one only once it is complete. Nothing changed, nothing written.
  bool saveUserFile(const Foundation::String& p_Path) const;
  // Stores the changed settings into a settings file: a bare file name goes into the player's
  // directory (Application::getUserDirectory). p_AllSettings: every changed setting, not only
  // the player's; p_KeepUnknown: the file's lines of unknown keys stay (else they are dropped).
  // Atomic like saveUserFile; false (reported) when it cannot be written or the file was refused
  // at start.
  bool writeSettingsToFile(const Foundation::String& p_FileName, bool p_AllSettings, bool p_KeepUnknown) const;
  // A file name in the player's directory; a path with a directory stays as it is.
  static Foundation::String getUserFilePath(const Foundation::String& p_FileName);
  // Applies every pending text; false when one of them could not be applied (reported; the
  // others are applied all the same).
  bool applyAll();
  // The settings read what their objects now hold: pending texts are dropped.
  void syncFromCurrentState();
  // Whether the file was refused for its size when it was loaded.
  bool wasRefused(const Foundation::String& p_Path) const;
  // Whether the last load of the player's file found it unusable (nothing of it applied).
  bool wasUserFileUnusable() const { return m_UserFileUnusable; }
  // Whether a setting changed since the player's file was last loaded or saved (saveUserFile;
  // writing another file, such as the menu's settings.ini, leaves the changes to be saved).
  bool isDirty() const { return m_Dirty; }
  // A hash over every setting's key and current text: equal hashes, equal settings.
  uint32_t calculateSettingsHash() const;
  // Set while the platform synchronises the settings files (cloud storage); the menu waits
  // with what would read them. The stand-in synchronises nothing unless a caller says so.
  bool isSyncing() const { return m_Syncing; }
  void setSyncing(bool p_Syncing) { m_Syncing = p_Syncing; }

  // Unknown keys and their values, in the order read.
  const std::vector<std::pair<Foundation::String, Foundation::String>>& getUnknownEntries() const
  {
    return m_Unknown;
  }

private:
  friend class Setting;
  bool apply(Setting& p_Setting, const Foundation::String& p_Text, Foundation::String* p_Problem = nullptr);
  // The reason the player's file cannot be used, empty when it can.
  Foundation::String checkUserText(const Foundation::String& p_Text) const;
  bool writeFile(const Foundation::String& p_Path, bool p_AllSettings, bool p_KeepUnknown) const;
  // Rewrites one file with the new values of the settings p_Stored picks: its other lines stay;
  // p_Append adds the picked settings it lacks. False (reported) when it cannot be written.
  bool storeInto(const std::string& p_Path, const std::vector<const Setting*>& p_Stored, bool p_Append,
                 bool p_KeepUnknown) const;
  // The files loaded at start, in their order, as absolute paths.
  std::vector<std::string> m_LoadedFiles;
  std::string m_UserFile;

  std::vector<Setting> m_Settings;
  std::vector<std::pair<Foundation::String, Foundation::String>> m_Unknown;
  // Key to its place in m_Unknown: a file of many unknown keys loads in linear time.
  std::unordered_map<std::string, size_t> m_UnknownIndex;
  // Files refused for their size, never replaced by saveUserFile.
  std::vector<std::string> m_RefusedFiles;
  mutable bool m_Dirty = false;
  bool m_Syncing = false;
  bool m_UserFileUnusable = false;
};
} // namespace Tessel::Core
