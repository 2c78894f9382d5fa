#pragma once
// Changed data files waiting for their quiet time: an editor saves a file in several
// writes, so a change is acted on only once the file has been left alone for kQuietTime.
// Only input-binding files lead to a reload; property metadata is watched but needs none.

#include "TesselFoundationMemory.h"

#include <functional>
#include <vector>

namespace Vantrel
{
class PendingFileChanges
{
public:
  static constexpr float kQuietTime = 0.34f;
  static constexpr const char* kInputBindingsMarker = ".input_bindings.json";
  static constexpr const char* kPropertyMetadataMarker = "property_metadata";

  struct Entry
  {
    Tessel::Foundation::String path;
    float delay = 0.0f;
  };

  // True when the path is one the game reloads (and is now waiting); a second change of a
  // waiting path restarts its delay.
  bool onFileChanged(const Tessel::Foundation::String& p_Path);

  // Counts the delays down; each input-binding file that falls due is handed over by its
  // bindings name (the file name in front of the marker); due entries leave the list.
  void update(float p_Seconds, const std::function<void(const Tessel::Foundation::String& p_BindingsName)>& p_Reload);

  // "bindings/pad.input_bindings.json" -> "pad"; empty when the marker is missing.
  static Tessel::Foundation::String getBindingsName(const Tessel::Foundation::String& p_Path);

  const std::vector<Entry>& getEntries() const { return m_Entries; }

private:
  std::vector<Entry> m_Entries;
};
} // namespace Vantrel
