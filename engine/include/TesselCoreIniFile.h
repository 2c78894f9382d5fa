#pragma once
// INI files as the engine reads and writes them: one "key=value" entry per line, trimmed of
// blanks; lines starting with ';' or '#' and "[section]" lines are skipped, as are lines
// without '='. A later entry for the same key wins. Entries are kept in a map ordered by the
// key's text, and saving writes them in that order.

#include "TesselFoundationStringUtil.h"

#include <istream>
#include <map>

namespace Tessel::Core
{
class ResourceLoader;

class IniFile
{
public:
  using Entries = std::map<Foundation::String, Foundation::String>;

  // Reads the file through the loader (the default loader when null) into p_Entries, which is
  // emptied first; false (entries empty) when the file cannot be read. Files over 1 MiB are
  // refused. p_Verbose logs the refusal to the default log.
  static bool parse(const Foundation::String& p_Path, ResourceLoader* p_Loader, bool p_Verbose, Entries& p_Entries);
  // Reads text in the file format into p_Entries (emptied first).
  static void parseText(const Foundation::String& p_Text, Entries& p_Entries);
  // Reads the stream's remaining bytes in the file format into p_Entries (emptied first);
  // false (entries empty) for a stream that fails or holds more than kMaxFileSize bytes,
  // which is read no further than that.
  static bool parseDataStream(std::istream& p_Stream, Entries& p_Entries);
  // Writes all entries through a temporary file beside the target that replaces the old file
  // only once it is complete; false, with the old file whole, when that fails. p_Verbose
  // logs the failure to the default log.
  static bool save(const Foundation::String& p_Path, const Entries& p_Entries, bool p_Verbose);

  static constexpr size_t kMaxFileSize = 1024u * 1024u;
};
} // namespace Tessel::Core
