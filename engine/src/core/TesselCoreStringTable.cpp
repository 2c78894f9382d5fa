/*
 * Keeps texts in named tables, each mapping a hashed id to a string, and fills them from JSON
 * files. A language load reads one flat interface file first, then every matching file in the
 * language's directory, and sends each through the same check-then-store step. A lookup tries the
 * requested table, then the other tables, and at last gives back the id's own string, so a caller
 * must read the found flag to tell a text from a fallback.
 */
#include "TesselCoreStringTable.h"

#include "TesselCoreLog.h"
#include "TesselFoundationGlobals.h"
#include "TesselFoundationJsonUtil.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace Tessel::Core
{
namespace
{
#define TESSEL_STRING_TABLE_LOG(p_Level, p_Text) \
  LogManager::getDefaultLog()->logMessage(__FILE__, __func__, __LINE__, p_Level, p_Text)

// A name written as "0x" and eight hexadecimal digits is that hash.
Foundation::Name32 stringIdFromText(const char* p_Text)
{
  const size_t length = std::strlen(p_Text);
  // Ten characters are the two of the prefix plus eight digits; a shorter form such as "0x1F" is
  // hashed as an ordinary name.
  if (length == 10u && p_Text[0] == '0' && (p_Text[1] == 'x' || p_Text[1] == 'X'))
  {
    char* end = nullptr;
    const unsigned long hash = std::strtoul(p_Text + 2, &end, 16);
    // strtoul stops at the first character that is not a hexadecimal digit. "0x12G45678" leaves
    // end at the G, so it too is treated as a name.
    if (end == p_Text + 10)
      return Foundation::Name32(static_cast<uint32_t>(hash));
  }
  return Foundation::Name32(p_Text);
}

Foundation::String stringCountText(int32_t p_Count)
{
  const std::string text = std::to_string(p_Count);
  return Foundation::String(text.c_str());
}
} // namespace

Foundation::String StringTable::getString(Foundation::Name32 p_Id, bool& p_Found) const
{
  const auto found = m_Strings.find(p_Id);
  // The flag separates an id that is absent from one whose stored text is empty; both return an
  // empty string.
  p_Found = found != m_Strings.end();
  return p_Found ? found->second : Foundation::String();
}

StringMultiTable& StringMultiTable::obtain()
{
  if (StringMultiTable* tables = getInstancePtr())
    return *tables;
  // Lives for the rest of the process, like the engine's text tables.
  return *new StringMultiTable();
}

StringTable* StringMultiTable::getStringTable(Foundation::Name32 p_Name) const
{
  const auto found = m_Tables.find(p_Name);
  return found != m_Tables.end() ? found->second.get() : nullptr;
}

StringTable* StringMultiTable::addStringTable(Foundation::Name32 p_Name)
{
  // Indexing creates an empty slot for a new name, which is filled just below. A known name gets
  // its existing table back, so several files can add to one table.
  std::unique_ptr<StringTable>& table = m_Tables[p_Name];
  if (!table)
    table = std::make_unique<StringTable>(p_Name);
  return table.get();
}

// Empties the tables but keeps them, so pointers handed out by getStringTable stay valid across a
// reload.
void StringMultiTable::clearStrings()
{
  for (auto& [name, table] : m_Tables)
    table->clear();
}

Foundation::String StringMultiTable::getString(Foundation::Name32 p_Table, Foundation::Name32 p_Id, bool& p_Found) const
{
  p_Found = false;
  if (const StringTable* first = getStringTable(p_Table))
  {
    Foundation::String text = first->getString(p_Id, p_Found);
    if (p_Found)
      return text;
  }
  // An id missing from its own table may still be found elsewhere. If several other tables hold
  // it, the iteration order of m_Tables decides which text wins.
  for (const auto& [name, table] : m_Tables)
  {
    if (name == p_Table)
      continue;
    Foundation::String text = table->getString(p_Id, p_Found);
    if (p_Found)
      return text;
  }
  return p_Id.getString();
}

// Returns the number of texts read, or -1 on failure. An empty object gives 0, which the language
// loader counts as a loaded table.
int32_t StringMultiTable::loadStringTable(Foundation::Name32 p_Table, const Foundation::String& p_Path)
{
  rapidjson::Document document;
  std::string reason;
  if (!Foundation::JsonUtil::loadFromFile(document, p_Path.c_str(), &reason))
  {
    TESSEL_STRING_TABLE_LOG(2, "Could not read the string table '" + p_Path + "': " + reason.c_str());
    return -1;
  }
  if (!document.IsObject())
  {
    TESSEL_STRING_TABLE_LOG(2, "The string table '" + p_Path + "' is not an object of texts");
    return -1;
  }
  // Checked whole before any text is taken: a half-read table would mix two languages.
  for (auto member = document.MemberBegin(); member != document.MemberEnd(); ++member)
  {
    if (!member->value.IsString())
    {
      TESSEL_STRING_TABLE_LOG(2, "The string table '" + p_Path + "' has a value that is not a text at /" +
                                     member->name.GetString());
      return -1;
    }
  }
  // The table is created only once the file has passed every check, so a rejected file leaves
  // neither a new table nor changed texts.
  StringTable* table = addStringTable(p_Table);
  int32_t count = 0;
  for (auto member = document.MemberBegin(); member != document.MemberEnd(); ++member, ++count)
    table->setString(stringIdFromText(member->name.GetString()), Foundation::String(member->value.GetString()));
  TESSEL_STRING_TABLE_LOG(0, "Read " + stringCountText(count) + " texts from '" + p_Path + "'");
  return count;
}

uint32_t StringMultiTable::loadStringTablesForLanguage(const Foundation::String& p_Language)
{
  const Foundation::String root =
      Foundation::Globals::getGlobalStringID(Foundation::Globals::kGlobalStringDataRoot) + "strings/";
  uint32_t loaded = 0u;
  // With an error code, the file and directory tests answer false for a missing path instead of
  // throwing, so a language may have the flat file, the directory, both or neither.
  std::error_code error;
  const Foundation::String flat = root + p_Language + ".strings.json";
  if (std::filesystem::is_regular_file(flat.c_str(), error) && loadStringTable(kInterfaceTable, flat) >= 0)
    ++loaded;
  const std::filesystem::path directory((root + p_Language).c_str());
  if (!std::filesystem::is_directory(directory, error))
    return loaded;
  // In name order, so that a run reads the same tables the same way on every machine.
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(directory, error))
  {
    const std::string name = entry.path().filename().string();
    const std::string suffix = ".strings.json";
    // The strict comparison skips a file named just ".strings.json", which would leave an empty
    // table name.
    if (entry.is_regular_file(error) && name.size() > suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
      files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  for (const std::filesystem::path& file : files)
  {
    const std::string name = file.filename().string();
    // "quests.strings.json" has 19 characters and the suffix 13, so the first 6 give the table
    // name "quests". A file named as "0x" and eight digits gives the table's hash directly.
    const std::string table = name.substr(0u, name.size() - std::strlen(".strings.json"));
    if (loadStringTable(stringIdFromText(table.c_str()), Foundation::String(file.string().c_str())) >= 0)
      ++loaded;
  }
  return loaded;
}
} // namespace Tessel::Core
