/*
 * Reads key and value lines from INI text into a map, from a stream, the disk or a resource
 * loader, and writes such a map back. The readers share one size limit and end in parseText; a
 * refusal leaves the entries empty. Section headers are skipped like remarks, so keys of different
 * sections share one space. Saving goes through a neighbouring temporary file that replaces the
 * target once complete.
 */
#include "TesselCoreIniFile.h"

#include "TesselFoundationWholeFile.h"
#include "TesselCoreLog.h"
#include "TesselCoreSaveGameDesc.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace Tessel::Core
{
namespace
{
void report(int p_Line, const Foundation::String& p_Text)
{
  LogManager::getDefaultLog()->logMessage("src/core/TesselCoreIniFile.cpp", "Tessel::Core::IniFile", p_Line, 2, p_Text);
}

Foundation::String trimmed(const Foundation::String& p_Text)
{
  size_t first = p_Text.find_first_not_of(" \t\r\n");
  if (first == Foundation::String::npos)
    return Foundation::String();
  size_t last = p_Text.find_last_not_of(" \t\r\n");
  return p_Text.substr(first, last - first + 1u);
}
} // namespace

void IniFile::parseText(const Foundation::String& p_Text, Entries& p_Entries)
{
  p_Entries.clear();
  size_t start = 0u;
  // The bound includes the end, so a last line without a newline is read as well: for "a=1" the
  // end is 3, start becomes 4 and the loop stops.
  while (start <= p_Text.size())
  {
    size_t end = p_Text.find('\n', start);
    if (end == Foundation::String::npos)
      end = p_Text.size();
    const Foundation::String line = trimmed(p_Text.substr(start, end - start));
    start = end + 1u;
    if (line.empty() || line[0] == ';' || line[0] == '#' || line[0] == '[')
      continue;
    const size_t equals = line.find('=');
    if (equals == Foundation::String::npos)
      continue;
    const Foundation::String key = trimmed(line.substr(0u, equals));
    // A repeated key keeps its last value, and an empty value is stored too. The split is at the
    // first equals sign, so "a=b=c" gives key a and value b=c.
    if (!key.empty())
      p_Entries[key] = trimmed(line.substr(equals + 1u));
  }
}

bool IniFile::parseDataStream(std::istream& p_Stream, Entries& p_Entries)
{
  p_Entries.clear();
  // One byte past the limit tells an oversized stream from one that fills it exactly.
  std::string text(kMaxFileSize + 1u, '\0');
  p_Stream.read(text.data(), static_cast<std::streamsize>(text.size()));
  const std::streamsize read = p_Stream.gcount();
  if (p_Stream.bad() || read > static_cast<std::streamsize>(kMaxFileSize))
    return false;
  text.resize(static_cast<size_t>(read));
  parseText(Foundation::String(text.c_str(), text.size()), p_Entries);
  return true;
}

bool IniFile::parse(const Foundation::String& p_Path, ResourceLoader* p_Loader, bool p_Verbose, Entries& p_Entries)
{
  p_Entries.clear();
  if (p_Loader == nullptr)
  {
    // From the disk: the refusal says why (a folder, a pipe, a device, past the limit).
    std::string text;
    const Foundation::WholeFile file = Foundation::readWholeFile(p_Path.c_str(), kMaxFileSize, text);
    if (!file.read())
    {
      if (p_Verbose)
        report(__LINE__, "Could not read the INI file " + p_Path + ": " + file.reason.c_str());
      return false;
    }
    parseText(Foundation::String(text.c_str(), text.size()), p_Entries);
    return true;
  }
  ResourceLoader& loader = *p_Loader;
  ByteBuffer data;
  // Asking for one byte more than allowed lets the size test tell a file past the limit from one
  // that just fits.
  if (!loader.readFile(p_Path, data, kMaxFileSize + 1u) || data.size() > kMaxFileSize)
  {
    if (p_Verbose)
      report(__LINE__, "Could not read the INI file " + p_Path);
    return false;
  }
  parseText(Foundation::String(data.begin(), data.end()), p_Entries);
  return true;
}

bool IniFile::save(const Foundation::String& p_Path, const Entries& p_Entries, bool p_Verbose)
{
  const Foundation::String temporary = p_Path + ".tmp";
  FILE* file = std::fopen(temporary.c_str(), "wb");
  bool written = file != nullptr;
  if (file != nullptr)
  {
    for (const auto& entry : p_Entries)
    {
      const Foundation::String line = entry.first + "=" + entry.second + "\n";
      written = written && std::fwrite(line.data(), 1u, line.size(), file) == line.size();
    }
    // The call stands before && so that flush, sync and close run even after a failed write; the
    // file is closed in either case.
    written = std::fflush(file) == 0 && written;
    written = ::fsync(fileno(file)) == 0 && written;
    written = std::fclose(file) == 0 && written;
  }
  // The rename comes after the data was synced and closed, so the old file stays in place until a
  // complete one takes its name.
  if (!written || std::rename(temporary.c_str(), p_Path.c_str()) != 0)
  {
    std::remove(temporary.c_str());
    if (p_Verbose)
      report(__LINE__, "Could not write the INI file " + p_Path);
    return false;
  }
  return true;
}
} // namespace Tessel::Core
