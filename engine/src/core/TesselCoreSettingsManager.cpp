/*
 * Ties text keys in settings files to properties of registered objects and carries values both
 * ways. Registration records a property's current text as its default; loading checks lines and
 * applies them, files read later overriding earlier ones; writing stores changed settings among
 * the lines a file already has. A Setting may hold a pending text that reaches its property only
 * at applyAll. Settings must be registered before a file is loaded, or their lines are kept as
 * unknown ones. Refused files are remembered and not written over.
 */
#include "TesselCoreSettingsManager.h"

#include "TesselCoreReportText.h"
#include "TesselFoundationWholeFile.h"
#include "TesselCoreApplication.h"
#include "TesselCoreLog.h"
#include "TesselCoreProperty.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace Tessel::Core
{
namespace
{
void report(int p_Line, const Foundation::String& p_Text, int p_Level = 2)
{
  LogManager::getDefaultLog()->logMessage("src/core/TesselCoreSettingsManager.cpp",
                                          "Tessel::Core::SettingsManager", p_Line, p_Level, p_Text);
}

// A file's text as a report shows it (TesselCoreReportText.h).
Foundation::String shown(const Foundation::String& p_Text)
{
  return reportText(p_Text);
}

// Counts a load's bad lines and reports the first few of them.
class LineReports
{
public:
  // The count runs on past the limit, so that finish can say how many lines were left out.
  void add(int p_Line, const Foundation::String& p_Text)
  {
    if (++m_Count <= SettingsManager::kMaxReportedLines)
      report(p_Line, p_Text);
  }
  void finish(int p_Line) const
  {
    if (m_Count > SettingsManager::kMaxReportedLines)
      report(p_Line, "... and " + Foundation::StringUtil::toString(int(m_Count - SettingsManager::kMaxReportedLines)) +
                         " more bad settings lines");
  }

private:
  uint32_t m_Count = 0u;
};

Foundation::String trimmed(const Foundation::String& p_Text)
{
  size_t first = p_Text.find_first_not_of(" \t\r\n");
  if (first == Foundation::String::npos)
    return Foundation::String();
  size_t last = p_Text.find_last_not_of(" \t\r\n");
  return p_Text.substr(first, last - first + 1u);
}

// Tabs pass, and so does the carriage return that a Windows line end leaves behind after
// std::getline. The unsigned byte keeps bytes from 0x80 up, as in UTF-8 text, from comparing as
// negative and so below 0x20.
bool holdsControlByte(const std::string& p_Line)
{
  for (const char c : p_Line)
  {
    const unsigned char byte = static_cast<unsigned char>(c);
    if ((byte < 0x20u && byte != '\t' && byte != '\r') || byte == 0x7Fu)
      return true;
  }
  return false;
}

// One line of a settings file: a comment or blank (nothing), a key and its value, or what is
// wrong with it. Whatever a file may hold, the manager writes back only lines that read so.
struct SettingsLine
{
  bool empty = false;
  Foundation::String key;
  Foundation::String value;
  Foundation::String problem;
};

// One spelling per file, whichever way a caller names it ("settings.ini", "./settings.ini").
std::string absolutePath(const Foundation::String& p_Path)
{
  // The path is normalised as text, so links are not resolved and a file that does not exist works
  // too. On an error the path is used as given.
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(p_Path.c_str()), error);
  return (error ? std::filesystem::path(p_Path.c_str()) : absolute).lexically_normal().string();
}

// Comments are recognised first, so a control byte in one is not a problem. The first '=' splits
// the line: "a = b = c" gives key "a" and value "b = c". An empty value is allowed, an empty key
// is not.
SettingsLine readLine(const std::string& p_Raw, int p_Number)
{
  SettingsLine result;
  const Foundation::String where = "Settings line " + Foundation::StringUtil::toString(p_Number);
  const Foundation::String line = trimmed(Foundation::String(p_Raw.c_str(), p_Raw.size()));
  if (line.empty() || line[0] == '#' || line[0] == ';')
  {
    result.empty = true;
    return result;
  }
  const size_t equals = line.find('=');
  if (equals == Foundation::String::npos)
  {
    result.problem = where + " has no '=': " + shown(line);
    return result;
  }
  if (holdsControlByte(p_Raw))
  {
    result.problem = where + " holds a control byte: " + shown(line);
    return result;
  }
  result.key = trimmed(line.substr(0u, equals));
  result.value = trimmed(line.substr(equals + 1u));
  if (result.key.empty())
    result.problem = where + " has no key: " + shown(line);
  return result;
}
} // namespace

void Object::registerSetting(Foundation::Name32 p_PropertyName, const Foundation::String& p_Key,
                             const Foundation::String& p_HelpText, bool p_Flag1, bool p_Flag2, bool p_Flag3)
{
  if (!TESSEL_FATAL_ASSERT(SettingsManager::hasInstance(), "No settings manager to register the setting with"))
    return;
  SettingsManager::getInstance()->registerSetting(this, p_PropertyName, p_Key, p_HelpText, p_Flag1, p_Flag2,
                                                  p_Flag3);
}

// Refuses a property the owner lacks and a key already taken, so get and apply can use the stored
// property unchecked. The property's present text becomes the default, so registration belongs
// before anything changes the value.
bool SettingsManager::registerSetting(Object* p_Owner, Foundation::Name32 p_PropertyName,
                                      const Foundation::String& p_Key, const Foundation::String& p_HelpText,
                                      bool p_Flag1, bool p_Flag2, bool p_Flag3)
{
  Property* property = p_Owner != nullptr ? p_Owner->findProperty(p_PropertyName) : nullptr;
  if (property == nullptr)
  {
    report(__LINE__, "Setting '" + p_Key + "' names a property the object does not have");
    return false;
  }
  Foundation::Name32 keyName(p_Key);
  if (getSettingByKey(keyName) != nullptr)
  {
    report(__LINE__, "Setting '" + p_Key + "' is registered already");
    return false;
  }
  Setting record;
  record.propertyName = p_PropertyName;
  record.keyName = keyName;
  record.key = p_Key;
  record.helpText = p_HelpText;
  record.flag1 = p_Flag1;
  record.flag2 = p_Flag2;
  record.flag3 = p_Flag3;
  record.owner = p_Owner;
  record.property = property;
  record.defaultText = property->get(p_Owner);
  record.m_Manager = this;
  m_Settings.push_back(record);
  return true;
}

Setting* SettingsManager::getSettingByKey(Foundation::Name32 p_Key)
{
  for (Setting& setting : m_Settings)
  {
    if (setting.keyName == p_Key)
      return &setting;
  }
  return nullptr;
}

const Setting* SettingsManager::getSettingByKey(Foundation::Name32 p_Key) const
{
  return const_cast<SettingsManager*>(this)->getSettingByKey(p_Key);
}

// Keys are searched before property names, so a property name that equals another setting's key
// finds that other setting.
Setting* SettingsManager::getSettingByAlias(Foundation::Name32 p_Key)
{
  if (Setting* setting = getSettingByKey(p_Key))
    return setting;
  // A setting whose key text is not known to a caller is found by its property's name.
  for (Setting& setting : m_Settings)
  {
    if (setting.propertyName == p_Key)
      return &setting;
  }
  return nullptr;
}

const Setting* SettingsManager::getSettingByAlias(Foundation::Name32 p_Key) const
{
  return const_cast<SettingsManager*>(this)->getSettingByAlias(p_Key);
}

const Setting* SettingsManager::getSettingByPropertyName(Foundation::Name32 p_PropertyName) const
{
  for (const Setting& setting : m_Settings)
  {
    if (setting.propertyName == p_PropertyName)
      return &setting;
  }
  return nullptr;
}

Foundation::String Setting::get() const
{
  return m_HasPending ? m_Pending : property->get(owner);
}

// With p_Apply the property changes at once and a pending text is dropped; without it the text is
// checked and waits for applyAll. A rejected text leaves everything as it was.
bool Setting::set(const Foundation::String& p_Text, bool p_Apply)
{
  if (m_Manager == nullptr)
    return false;
  // Worked out before the change, while get() still gives the old value. Setting "7" over "7"
  // still differs when the file said "5", because the file has to catch up; it does not when file
  // and value both say "7".
  const bool differs = p_Text != get() || p_Text != (m_HasFileText ? m_FileText : defaultText);
  if (p_Apply)
  {
    if (!m_Manager->apply(*this, p_Text))
      return false;
    m_HasPending = false;
    m_Pending.clear();
  }
  else
  {
    if (!property->isValidString(p_Text))
    {
      report(__LINE__, "Invalid value '" + shown(p_Text) + "' for setting '" + key + "' (kept '" + get() + "')");
      return false;
    }
    m_Pending = p_Text;
    m_HasPending = true;
  }
  // The mark stays until the setting has been written: going from "1" to "2" and back to "1" still
  // counts as changed.
  m_Changed = m_Changed || differs;
  m_Manager->m_Dirty = true;
  return true;
}

bool Setting::resetToDefault()
{
  return set(defaultText, !isAppliedLater());
}

Foundation::String SettingsManager::getValue(Foundation::Name32 p_Key) const
{
  const Setting* setting = getSettingByAlias(p_Key);
  return setting != nullptr ? setting->get() : Foundation::String();
}

// A caller that passes p_Problem gets the message instead of the log, which lets loadText limit
// how many lines it reports.
bool SettingsManager::apply(Setting& p_Setting, const Foundation::String& p_Text, Foundation::String* p_Problem)
{
  if (!p_Setting.property->isValidString(p_Text))
  {
    const Foundation::String problem = "Invalid value '" + shown(p_Text) + "' for setting '" + p_Setting.key + "' (kept '" +
                                       p_Setting.property->get(p_Setting.owner) + "')";
    if (p_Problem != nullptr)
      *p_Problem = problem;
    else
      report(__LINE__, problem);
    return false;
  }
  p_Setting.property->set(p_Setting.owner, p_Text);
  return true;
}

bool SettingsManager::setValue(Foundation::Name32 p_Key, const Foundation::String& p_Text)
{
  Setting* setting = getSettingByAlias(p_Key);
  if (setting == nullptr)
  {
    report(__LINE__, "Unknown setting " + p_Key.getString());
    return false;
  }
  return setting->set(p_Text, true);
}

bool SettingsManager::applyAll()
{
  bool applied = true;
  for (Setting& setting : m_Settings)
  {
    if (!setting.m_HasPending)
      continue;
    // The pending text is cleared before it is applied, so get() reads the property from here on,
    // and a rejected text is dropped too.
    const Foundation::String text = setting.m_Pending;
    setting.m_HasPending = false;
    setting.m_Pending.clear();
    // apply stands first in the expression so that one failure does not keep the later settings
    // from being applied.
    applied = apply(setting, text) && applied;
  }
  return applied;
}

void SettingsManager::syncFromCurrentState()
{
  for (Setting& setting : m_Settings)
  {
    setting.m_HasPending = false;
    setting.m_Pending.clear();
  }
}

// Gives the first problem, or an empty text if there is none. Only the form of the lines is
// judged; unknown keys and invalid values are left to loadText. A missing final line break counts
// as damage: "size = 12" could be the start of "size = 128".
Foundation::String SettingsManager::checkUserText(const Foundation::String& p_Text) const
{
  std::istringstream stream(std::string(p_Text.c_str(), p_Text.size()));
  std::string rawLine;
  int lineNumber = 0;
  while (std::getline(stream, rawLine))
  {
    const SettingsLine line = readLine(rawLine, ++lineNumber);
    if (!line.problem.empty())
      return line.problem;
    if (line.empty)
      continue;
  }
  if (!p_Text.empty() && p_Text[p_Text.size() - 1u] != '\n')
    return "its last line is cut off";
  return Foundation::String();
}

// One malformed line turns down a whole player's file, while in another file only that line is
// skipped. An invalid value costs just its own line in both.
void SettingsManager::loadText(const Foundation::String& p_Text, bool p_UserFile)
{
  if (p_UserFile)
  {
    // Half a player's file would leave the options in a state the player never chose.
    const Foundation::String problem = checkUserText(p_Text);
    m_UserFileUnusable = !problem.empty();
    if (m_UserFileUnusable)
    {
      report(__LINE__, "The user settings are unusable (" + problem + "): none of them is applied");
      return;
    }
  }
  std::istringstream stream(std::string(p_Text.c_str(), p_Text.size()));
  std::string rawLine;
  int lineNumber = 0;
  LineReports reports;
  while (std::getline(stream, rawLine))
  {
    const SettingsLine line = readLine(rawLine, ++lineNumber);
    if (!line.problem.empty())
    {
      reports.add(__LINE__, line.problem);
      continue;
    }
    if (line.empty)
      continue;
    const Foundation::String& key = line.key;
    const Foundation::String& value = line.value;
    Setting* setting = getSettingByKey(Foundation::Name32(key));
    if (setting == nullptr)
    {
      // The index offered is the place a new entry would take. For a known key emplace changes
      // nothing and gives the old place: a=1, b=2, a=3 leaves a=3, b=2.
      const auto known = m_UnknownIndex.emplace(std::string(key.c_str(), key.size()), m_Unknown.size());
      if (known.second)
        m_Unknown.emplace_back(key, value);
      else
        m_Unknown[known.first->second].second = value;
      continue;
    }
    if (p_UserFile && setting->flag2)
    {
      reports.add(__LINE__, "Setting '" + key + "' cannot be changed by the user settings");
      continue;
    }
    Foundation::String problem;
    // apply is used rather than Setting::set, so a loaded value is not marked as changed. Its text
    // is kept as what set compares with.
    if (!apply(*setting, value, &problem))
      reports.add(__LINE__, problem);
    else
    {
      setting->m_FileText = value;
      setting->m_HasFileText = true;
    }
  }
  reports.finish(__LINE__);
  m_Dirty = false;
}

bool SettingsManager::loadFile(const Foundation::String& p_Path, bool p_UserFile)
{
  const std::string path = absolutePath(p_Path);
  // Noted before the read, because writeFile must know the player's file even when it does not
  // exist yet.
  if (p_UserFile)
    m_UserFile = path;
  std::string text;
  const Foundation::WholeFile file = Foundation::readWholeFile(p_Path.c_str(), kMaxFileSize, text);
  if (file.missing())
    return false;
  // The list keeps the order of first loading, which writeFile relies on to find the files that
  // override another. A refused file is in it too.
  if (std::find(m_LoadedFiles.begin(), m_LoadedFiles.end(), path) == m_LoadedFiles.end())
    m_LoadedFiles.push_back(path);
  if (!file.read())
  {
    report(__LINE__,
           "The settings file '" + p_Path + "' is refused: " + file.reason.c_str() +
               "; the settings keep their values and the file is left as it is",
           3);
    m_RefusedFiles.push_back(path);
    return false;
  }
  loadText(Foundation::String(text.c_str(), text.size()), p_UserFile);
  return !(p_UserFile && m_UserFileUnusable);
}

bool SettingsManager::wasRefused(const Foundation::String& p_Path) const
{
  return std::find(m_RefusedFiles.begin(), m_RefusedFiles.end(), absolutePath(p_Path)) != m_RefusedFiles.end();
}

// Pending texts count, and so does the order of registration. Without the separators, key "ab"
// with value "c" would hash like key "a" with value "bc".
uint32_t SettingsManager::calculateSettingsHash() const
{
  // FNV-1a over "key=value\n" of every setting in registration order.
  uint32_t hash = 2166136261u;
  auto add = [&hash](const Foundation::String& p_Text) {
    for (const char c : p_Text)
    {
      hash ^= static_cast<uint8_t>(c);
      hash *= 16777619u;
    }
  };
  for (const Setting& setting : m_Settings)
  {
    add(setting.key);
    add("=");
    add(setting.get());
    add("\n");
  }
  return hash;
}

bool SettingsManager::saveUserFile(const Foundation::String& p_Path) const
{
  return writeFile(p_Path, false, true);
}

bool SettingsManager::writeSettingsToFile(const Foundation::String& p_FileName, bool p_AllSettings,
                                          bool p_KeepUnknown) const
{
  return writeFile(getUserFilePath(p_FileName), p_AllSettings, p_KeepUnknown);
}

// A name with a slash is taken as a path of its own. Otherwise the directories "data" and "data/"
// both turn "settings.ini" into "data/settings.ini"; with no user directory the name is used
// alone.
Foundation::String SettingsManager::getUserFilePath(const Foundation::String& p_FileName)
{
  if (p_FileName.find('/') != Foundation::String::npos)
    return p_FileName;
  const Foundation::String& directory = Application::getUserDirectory();
  if (directory.empty())
    return p_FileName;
  if (directory[directory.size() - 1u] == '/')
    return directory + p_FileName;
  return directory + "/" + p_FileName;
}

// Collects the changed settings, stores them in the file, then brings files loaded after it into
// line. p_AllSettings lifts only the flag1 condition: unchanged settings are still left out. A
// failure returns before the marks are cleared, so a later write tries again.
bool SettingsManager::writeFile(const Foundation::String& p_Path, bool p_AllSettings, bool p_KeepUnknown) const
{
  const std::string path = absolutePath(p_Path);
  if (std::find(m_RefusedFiles.begin(), m_RefusedFiles.end(), path) != m_RefusedFiles.end())
  {
    report(__LINE__, "The settings file '" + p_Path + "' was refused at start and is not written over", 3);
    return false;
  }
  // The player's file cannot change a setting applied later: its line there would only be refused.
  const auto storable = [this](const Setting& p_Setting, const std::string& p_File) {
    return p_Setting.m_Changed && !(p_Setting.flag2 && p_File == m_UserFile);
  };
  std::vector<const Setting*> stored;
  for (const Setting& setting : m_Settings)
  {
    if ((setting.flag1 || p_AllSettings) && storable(setting, path))
      stored.push_back(&setting);
  }
  if (stored.empty())
  {
    m_Dirty = false;
    return true;
  }
  if (!storeInto(path, stored, true, p_KeepUnknown))
    return false;
  const auto written = std::find(m_LoadedFiles.begin(), m_LoadedFiles.end(), path);
  // A file the next start does not read (the menu's settings.ini in a user directory of its
  // own) keeps nothing for the player: the changes stay pending for the player's own file.
  if (written == m_LoadedFiles.end() && path != m_UserFile)
    return true;
  if (written != m_LoadedFiles.end())
  {
    // A file loaded later would win at the next start. If base.ini is loaded before user.ini and
    // both hold "volume", storing 3 in base.ini must also turn the line in user.ini to 3. Files
    // without such a line get none.
    for (auto later = std::next(written); later != m_LoadedFiles.end(); ++later)
    {
      if (std::find(m_RefusedFiles.begin(), m_RefusedFiles.end(), *later) != m_RefusedFiles.end())
        continue;
      std::vector<const Setting*> overridden;
      for (const Setting* setting : stored)
      {
        if (storable(*setting, *later))
          overridden.push_back(setting);
      }
      if (!overridden.empty() && !storeInto(*later, overridden, false, true))
        return false;
    }
  }
  for (const Setting* setting : stored)
  {
    setting->m_Changed = false;
    setting->m_FileText = setting->get();
    setting->m_HasFileText = true;
  }
  m_Dirty = false;
  return true;
}

// Builds the new text from the old file line by line: lines of stored settings are replaced,
// comments are copied, malformed lines dropped. p_Append adds the settings the file did not hold.
// A file whose reading is refused is left untouched.
bool SettingsManager::storeInto(const std::string& p_Path, const std::vector<const Setting*>& p_Stored, bool p_Append,
                                bool p_KeepUnknown) const
{
  std::string old;
  bool exists = false;
  {
    const Foundation::WholeFile file = Foundation::readWholeFile(p_Path.c_str(), kMaxFileSize, old);
    exists = !file.missing();
    if (file.refused())
    {
      report(__LINE__, "The settings file '" + Foundation::String(p_Path.c_str()) + "' is not written over: " +
                         file.reason.c_str(), 3);
      return false;
    }
  }
  const bool unusable = m_UserFileUnusable && p_Path == m_UserFile;
  const auto storedLine = [](const Setting& p_Setting) { return p_Setting.key + " = " + p_Setting.get() + "\n"; };
  std::vector<bool> present(p_Stored.size(), false);
  std::string text;
  std::istringstream stream(old);
  std::string rawLine;
  int lineNumber = 0;
  bool holdsStored = false;
  while (std::getline(stream, rawLine))
  {
    const SettingsLine line = readLine(rawLine, ++lineNumber);
    // A line that reads as nothing would only be reported again.
    if (!line.problem.empty())
      continue;
    if (!line.empty)
    {
      // A line written under a property's name is found too, and storedLine puts it back under the
      // setting's key.
      const Setting* setting = getSettingByAlias(Foundation::Name32(line.key));
      if (setting == nullptr && !p_KeepUnknown)
        continue;
      const auto picked = std::find(p_Stored.begin(), p_Stored.end(), setting);
      // Nothing of an unusable player's file was applied: its lines take the values the player
      // has now, so that the next start finds the state this run ended in.
      const bool restated = unusable && setting != nullptr && !setting->flag2;
      if (setting != nullptr && (picked != p_Stored.end() || restated))
      {
        // Lines that repeat a key are each replaced, so the last one, which wins on loading, holds
        // the new value as well.
        if (picked != p_Stored.end())
          present[size_t(picked - p_Stored.begin())] = true;
        holdsStored = true;
        const Foundation::String replaced = storedLine(*setting);
        text.append(replaced.c_str(), replaced.size());
        continue;
      }
    }
    text += rawLine;
    // std::getline strips the line break, so it is put back, also on a last line that had none;
    // checkUserText would turn down a file without it.
    text += '\n';
  }
  if (p_Append)
  {
    for (size_t i = 0u; i < p_Stored.size(); ++i)
    {
      if (present[i])
        continue;
      holdsStored = true;
      const Foundation::String added = storedLine(*p_Stored[i]);
      text.append(added.c_str(), added.size());
    }
  }
  // A file that holds none of the settings, or would come out the same, is not rewritten.
  if (!holdsStored || (exists && text == old))
    return true;

  // The text goes to a neighbouring file that is then renamed over the target. The rename swaps
  // the files in one step, so a crash leaves either the old text or the new, not half of one.
  const std::string temporary = p_Path + ".tmp";
  FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr)
  {
    report(__LINE__, "Could not write the settings file " + Foundation::String(p_Path.c_str()));
    return false;
  }
  bool written = std::fwrite(text.data(), 1u, text.size(), file) == text.size();
  // Each call stands before "&& written" so that it runs after an earlier failure too and the file
  // gets closed. fsync comes before the rename so that the data is on disk by the time the name
  // points to it.
  written = std::fflush(file) == 0 && written;
  written = ::fsync(fileno(file)) == 0 && written;
  written = std::fclose(file) == 0 && written;
  if (!written || std::rename(temporary.c_str(), p_Path.c_str()) != 0)
  {
    std::remove(temporary.c_str());
    report(__LINE__, "Could not write the settings file " + Foundation::String(p_Path.c_str()));
    return false;
  }
  return true;
}
} // namespace Tessel::Core
