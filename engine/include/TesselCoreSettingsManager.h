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
// Flags: flag 1 marks a player setting (written to usersettings.ini), flag 2 a setting the
// player's file cannot change (its line there is reported and ignored), flag 3 a
// developer setting; the manager does nothing else with them.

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

struct SettingRecord
{
  Foundation::Name32 propertyName;
  Foundation::Name32 keyName;
  Foundation::String key;
  Foundation::String helpText;
  bool flag1 = false;
  bool flag2 = false;
  bool flag3 = false;
  Object* owner = nullptr;
  Property* property = nullptr;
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

  // By the Name32 of the key, or of the bound property; null when there is none.
  const SettingRecord* getSettingByAlias(Foundation::Name32 p_Key) const;
  const SettingRecord* getSettingByPropertyName(Foundation::Name32 p_PropertyName) const;
  const std::vector<SettingRecord>& getSettings() const { return m_Settings; }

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
  // Writes every flag-1 setting and the kept unknown lines; through a temporary file that
  // replaces the old one only once it is complete.
  bool saveUserFile(const Foundation::String& p_Path) const;
  // Whether setValue changed something since the last load or save.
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
  bool apply(SettingRecord& p_Setting, const Foundation::String& p_Text, Foundation::String* p_Problem = nullptr);

  std::vector<SettingRecord> m_Settings;
  std::vector<std::pair<Foundation::String, Foundation::String>> m_Unknown;
  // Key to its place in m_Unknown: a file of many unknown keys loads in linear time.
  std::unordered_map<std::string, size_t> m_UnknownIndex;
  // Files refused for their size, never replaced by saveUserFile.
  std::vector<std::string> m_RefusedFiles;
  mutable bool m_Dirty = false;
  bool m_Syncing = false;
};
} // namespace Tessel::Core
