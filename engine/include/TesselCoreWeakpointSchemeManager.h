#pragma once
// Weak-point schemes: per kind of character, the weak point each body-part child carries
// (its bone, the event its finish fires, the text naming it, its slot, and how it is hit and
// finished). A character blueprint names its scheme; the spawned characters' gear pieces
// take their entries when they are loaded.
//
// The shipped schemes come from the engine's weak-point table ("WeakpointSchemeManager.bin" of
// the data's binary folder, read when the manager is first asked for a scheme):
//   {"schemes": [{"name": ..., "entries": [{"child": ..., "bone": ..., "finishedEvent": ...,
//     "nameText": ..., "slot": 0-255, "hitZoneMask": ..., "enabled": 0/1, "canBeFinished": 0/1,
//     "angleRange": [start, end]}]}]}
// Names written as "0x" and eight hexadecimal digits are those hashes. An entry without a child
// name, or with a slot beyond 255 or an angle range that is not two numbers, is left out.

#include "TesselFoundationName32.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <vector>

namespace Tessel::Core
{
struct WeakpointSchemeEntry
{
  // The body-part child the entry belongs to (its name as a child).
  Foundation::Name32 childName;
  Foundation::Name32 boneName;
  Foundation::Name32 finishedEventName;
  Foundation::Name32 nameStringID;
  uint8_t slot = 0u;
  // The three integer values: the hit zones that reach the weak point, whether it is active
  // and whether a finisher can end it (non-zero: yes).
  uint32_t hitZoneMask = 0u;
  int32_t enabled = 0;
  int32_t canBeFinished = 0;
  // The pair of 32-bit values: the aim range in degrees from straight up, start and end.
  float angleRange[2] = {0.0f, 0.0f};
};

class WeakpointScheme
{
public:
  explicit WeakpointScheme(Foundation::Name32 p_Name) : m_Name(p_Name) {}
  Foundation::Name32 getName() const { return m_Name; }
  void addEntry(const WeakpointSchemeEntry& p_Entry) { m_Entries.push_back(p_Entry); }
  // The entry of the child named so (the first in entry order); null when the scheme has none.
  const WeakpointSchemeEntry* getWeakpointFromNameAsChild(Foundation::Name32 p_ChildName) const
  {
    for (const WeakpointSchemeEntry& entry : m_Entries)
    {
      if (entry.childName == p_ChildName)
        return &entry;
    }
    return nullptr;
  }
  const std::vector<WeakpointSchemeEntry>& getEntries() const { return m_Entries; }

private:
  Foundation::Name32 m_Name;
  std::vector<WeakpointSchemeEntry> m_Entries;
};

// The schemes by name, for the life of the process; tests clear what they add.
class WeakpointSchemeManager
{
public:
  static WeakpointSchemeManager* getInstance()
  {
    static WeakpointSchemeManager s_Manager;
    return &s_Manager;
  }
  // The scheme of that name, made empty when it is new.
  WeakpointScheme* addScheme(Foundation::Name32 p_Name)
  {
    if (WeakpointScheme* existing = getByName(p_Name))
      return existing;
    m_Schemes.emplace_back(p_Name);
    return &m_Schemes.back();
  }
  // Null when no scheme has that name. The pointer stays valid until the next addScheme.
  WeakpointScheme* getByName(Foundation::Name32 p_Name)
  {
    if (!m_TableLoaded)
      loadTable();
    for (WeakpointScheme& scheme : m_Schemes)
    {
      if (scheme.getName() == p_Name)
        return &scheme;
    }
    return nullptr;
  }
  // Forgets every scheme; the table is not read again.
  void clear()
  {
    m_Schemes.clear();
    m_TableLoaded = true;
  }
  // Reads the shipped table (nothing when the data has none); the schemes it names are added.
  void loadTable();
  void initFromDocument(const rapidjson::Value& p_Document);

private:
  std::vector<WeakpointScheme> m_Schemes;
  bool m_TableLoaded = false;
};
} // namespace Tessel::Core
