#include "TesselCoreSettingsManager.h"

#include "TesselCoreApplication.h"
#include "TesselCoreLog.h"
#include "TesselCoreProperty.h"

#include <cstdio>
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

// A file's text as a report shows it: bytes outside printable ASCII as \xNN, and no more than
// the first 80 characters.
Foundation::String shown(const Foundation::String& p_Text)
{
  constexpr size_t kShownLength = 80u;
  Foundation::String out;
  for (size_t i = 0u; i < p_Text.size() && i < kShownLength; ++i)
  {
    const unsigned char c = static_cast<unsigned char>(p_Text[i]);
    if (c >= 0x20u && c < 0x7Fu && c != '\\')
    {
      out += char(c);
      continue;
    }
    char escaped[8];
    std::snprintf(escaped, sizeof(escaped), "\\x%02X", unsigned(c));
    out += escaped;
  }
  if (p_Text.size() > kShownLength)
    out += "...";
  return out;
}

// Counts a load's bad lines and reports the first few of them.
class LineReports
{
public:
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

bool Setting::set(const Foundation::String& p_Text, bool p_Apply)
{
  if (m_Manager == nullptr)
    return false;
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
    const Foundation::String text = setting.m_Pending;
    setting.m_HasPending = false;
    setting.m_Pending.clear();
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
    const Setting* setting = getSettingByKey(Foundation::Name32(line.key));
    if (setting != nullptr && !setting->flag2 && !setting->property->isValidString(line.value))
      return "settings line " + Foundation::StringUtil::toString(lineNumber) + " has the invalid value '" +
             shown(line.value) + "' for '" + line.key + "'";
  }
  if (!p_Text.empty() && p_Text[p_Text.size() - 1u] != '\n')
    return "its last line is cut off";
  return Foundation::String();
}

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
    if (!apply(*setting, value, &problem))
      reports.add(__LINE__, problem);
  }
  reports.finish(__LINE__);
  m_Dirty = false;
}

bool SettingsManager::loadFile(const Foundation::String& p_Path, bool p_UserFile)
{
  std::ifstream file(p_Path.c_str(), std::ios::binary | std::ios::ate);
  if (!file)
    return false;
  const std::streamoff size = file.tellg();
  if (size < 0 || uint64_t(size) > kMaxFileSize)
  {
    report(__LINE__,
           "The settings file '" + p_Path + "' is refused: it is larger than " +
               Foundation::StringUtil::toString(int(kMaxFileSize)) + " bytes; the settings keep their values and the file is left as it is",
           3);
    m_RefusedFiles.emplace_back(p_Path.c_str(), p_Path.size());
    return false;
  }
  file.seekg(0);
  std::ostringstream content;
  content << file.rdbuf();
  std::string text = content.str();
  loadText(Foundation::String(text.c_str(), text.size()), p_UserFile);
  return !(p_UserFile && m_UserFileUnusable);
}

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
  // Only the player's own file catches up with the changes: another file written (the menu's
  // settings.ini) leaves them to be written to it at the end.
  const bool written = writeFile(p_Path, false, true);
  if (written)
    m_Dirty = false;
  return written;
}

bool SettingsManager::writeSettingsToFile(const Foundation::String& p_FileName, bool p_AllSettings,
                                          bool p_KeepUnknown) const
{
  return writeFile(getUserFilePath(p_FileName), p_AllSettings, p_KeepUnknown);
}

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

bool SettingsManager::writeFile(const Foundation::String& p_Path, bool p_AllSettings, bool p_KeepUnknown) const
{
  for (const std::string& refused : m_RefusedFiles)
  {
    if (refused == p_Path.c_str())
    {
      report(__LINE__, "The settings file '" + p_Path + "' was refused at start and is not written over", 3);
      return false;
    }
  }
  Foundation::String temporary = p_Path + ".tmp";
  FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr)
  {
    report(__LINE__, "Could not write the settings file " + p_Path);
    return false;
  }
  bool written = true;
  auto writeLine = [&](const Foundation::String& p_Key, const Foundation::String& p_Value) {
    Foundation::String line = p_Key + " = " + p_Value + "\n";
    written = written && std::fwrite(line.data(), 1u, line.size(), file) == line.size();
  };
  for (const Setting& setting : m_Settings)
  {
    if (setting.flag1 || p_AllSettings)
      writeLine(setting.key, setting.get());
  }
  if (p_KeepUnknown)
  {
    for (const auto& entry : m_Unknown)
      writeLine(entry.first, entry.second);
  }
  written = std::fflush(file) == 0 && written;
  written = ::fsync(fileno(file)) == 0 && written;
  written = std::fclose(file) == 0 && written;
  if (!written || std::rename(temporary.c_str(), p_Path.c_str()) != 0)
  {
    std::remove(temporary.c_str());
    report(__LINE__, "Could not write the settings file " + p_Path);
    return false;
  }
  return true;
}
} // namespace Tessel::Core
