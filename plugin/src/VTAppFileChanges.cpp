/*
 * Collects changes to watched files and handles each path once it has been quiet for kQuietTime.
 * onFileChanged adds or renews an entry, and update counts the entries down and reloads input
 * bindings.
 */
#include "VTAppFileChanges.h"

namespace Vantrel
{
using Tessel::Foundation::String;

bool PendingFileChanges::onFileChanged(const String& p_Path)
{
  if (p_Path.find(kPropertyMetadataMarker) == String::npos && p_Path.find(kInputBindingsMarker) == String::npos)
    return false;
  for (Entry& entry : m_Entries)
  {
    if (entry.path == p_Path)
    {
      // Another change restarts the wait, so a burst of writes ends in one reload.
      entry.delay = kQuietTime;
      return true;
    }
  }
  m_Entries.push_back({p_Path, kQuietTime});
  return true;
}

String PendingFileChanges::getBindingsName(const String& p_Path)
{
  const size_t marker = p_Path.find(kInputBindingsMarker);
  if (marker == String::npos)
    return String();
  // The part between the last slash and the marker: "data/player" before the marker gives
  // "player".
  const String front = p_Path.substr(0u, marker);
  const size_t separator = front.find_last_of('/');
  return separator == String::npos ? front : front.substr(separator + 1u);
}

void PendingFileChanges::update(float p_Seconds, const std::function<void(const String&)>& p_Reload)
{
  for (size_t i = 0u; i < m_Entries.size();)
  {
    Entry& entry = m_Entries[i];
    if (entry.delay > 0.0f)
    {
      entry.delay -= p_Seconds;
      if (entry.delay > 0.0f)
      {
        ++i;
        continue;
      }
    }
    // Copied because the erase ends the entry's life. Metadata paths are dropped without a reload.
    const String path = entry.path;
    m_Entries.erase(m_Entries.begin() + static_cast<std::ptrdiff_t>(i));
    if (path.find(kInputBindingsMarker) != String::npos && p_Reload)
      p_Reload(getBindingsName(path));
  }
}
} // namespace Vantrel
