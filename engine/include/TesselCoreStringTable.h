#pragma once
// The game's texts by table: a StringTable maps text ids to the texts of one language; the
// StringMultiTable keeps the tables by name ("Interface" holds the screens' texts).
//
// Files: "<data root>strings/<language>.strings.json" fills the "Interface" table, and each
// "<data root>strings/<language>/<table>.strings.json" fills the table of that name; every file
// is {"<text id>": "<text>", ...} (an id may be "0x" and eight hexadecimal digits). A file is
// taken whole or not at all: one that cannot be read or parsed, or has a value that is not a
// text, is reported in the default log at level 2 and leaves the table as it was.
//
// The UI's text lookup (UI3D::TextComponent) reads the "Interface" table first, then the others
// in name order; its setLocalizedString writes the "Interface" table and makes the multi-table
// when there is none.

#include "TesselCoreSingleton.h"
#include "TesselFoundationMemory.h"
#include "TesselFoundationName32.h"

#include <map>
#include <memory>

namespace Tessel::Core
{
class StringTable
{
public:
  explicit StringTable(Foundation::Name32 p_Name) : m_Name(p_Name) {}

  Foundation::Name32 getName() const { return m_Name; }
  // The text of the id; p_Found tells whether the table holds one (an empty text is held).
  Foundation::String getString(Foundation::Name32 p_Id, bool& p_Found) const;
  void setString(Foundation::Name32 p_Id, const Foundation::String& p_Text) { m_Strings[p_Id] = p_Text; }
  uint32_t getStringCount() const { return static_cast<uint32_t>(m_Strings.size()); }
  void clear() { m_Strings.clear(); }

private:
  Foundation::Name32 m_Name;
  std::map<Foundation::Name32, Foundation::String> m_Strings;
};

class StringMultiTable : public Singleton<StringMultiTable>
{
public:
  // The table of the screens' texts.
  static constexpr Foundation::Name32 kInterfaceTable = Foundation::Name32(Foundation::hashName32("Interface"));

  // The instance, made (for the rest of the process) when there is none.
  static StringMultiTable& obtain();

  // Null when there is no table of that name.
  StringTable* getStringTable(Foundation::Name32 p_Name) const;
  // The table of that name, a new empty one when there is none.
  StringTable* addStringTable(Foundation::Name32 p_Name);
  // Empties every table.
  void clearStrings();
  // Looks the id up in the named table first, then in the others in name order. p_Found tells
  // whether one holds it; the id's own text is the answer when none does.
  Foundation::String getString(Foundation::Name32 p_Table, Foundation::Name32 p_Id, bool& p_Found) const;

  // Reads a file into the named table; how many texts it took, -1 on a refused file.
  int32_t loadStringTable(Foundation::Name32 p_Table, const Foundation::String& p_Path);
  // The tables of a language (see above); how many files were taken.
  uint32_t loadStringTablesForLanguage(const Foundation::String& p_Language);

private:
  std::map<Foundation::Name32, std::unique_ptr<StringTable>> m_Tables;
};
} // namespace Tessel::Core
