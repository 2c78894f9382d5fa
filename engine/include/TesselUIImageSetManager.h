#pragma once
// Image selectors: an image set requested by the UI is replaced by a substitute while the
// input device named by the selector is the one whose prompts are shown. The game UI
// (Tessel::GUI, a singleton) and the UI library (Tessel::UI, static) keep one table each;
// the first matching entry in registration order wins.

#include "TesselCoreCallTranscript.h"
#include "TesselFoundationName32.h"
#include "TesselUIImageSet.h"

#include <vector>

namespace Tessel::UI
{
struct ImageSelectorEntry
{
  Foundation::Name32 requested;
  Foundation::Name32 substitute;
  Foundation::Name32 selector;
};

class ImageSelectorTable
{
public:
  void add(const char* p_Owner, Foundation::Name32 p_Requested, Foundation::Name32 p_Substitute, Foundation::Name32 p_Selector)
  {
    Core::CallTranscript::record(Foundation::String(p_Owner) + "::addImageSelectorEntry " + p_Requested.getString() + " " +
                                 p_Substitute.getString() + " " + p_Selector.getString());
    m_Entries.push_back({p_Requested, p_Substitute, p_Selector});
  }
  // The image set shown for the request while the selector's device is active.
  Foundation::Name32 resolve(Foundation::Name32 p_Requested, Foundation::Name32 p_ActiveSelector) const
  {
    for (const ImageSelectorEntry& entry : m_Entries)
    {
      if (entry.requested == p_Requested && entry.selector == p_ActiveSelector)
        return entry.substitute;
    }
    return p_Requested;
  }
  const std::vector<ImageSelectorEntry>& getEntries() const { return m_Entries; }
  void clear() { m_Entries.clear(); }

private:
  std::vector<ImageSelectorEntry> m_Entries;
};

class ImageSetManager
{
public:
  static void addImageSelectorEntry(Foundation::Name32 p_Requested, Foundation::Name32 p_Substitute, Foundation::Name32 p_Selector)
  {
    table().add("UI::ImageSetManager", p_Requested, p_Substitute, p_Selector);
  }
  static ImageSelectorTable& table()
  {
    static ImageSelectorTable s_Table;
    return s_Table;
  }
  // The loaded image set of that name. When there is none: with the fallback flag the default
  // set (the one loaded under kDefaultSetName, an empty one until a file names it), else null.
  static inline const Foundation::Name32 kDefaultSetName{"default"};
  static ImageSet* findObjectByName(Foundation::Name32 p_Name, bool p_FallBackToDefault);
  // The set of that name, a new empty one when there is none.
  static ImageSet& addImageSet(Foundation::Name32 p_Name);
  static void clearImageSets();
};
} // namespace Tessel::UI

namespace Tessel::GUI
{
class ImageSetManager
{
public:
  static ImageSetManager* getInstance()
  {
    static ImageSetManager s_Manager;
    return &s_Manager;
  }
  void addImageSelectorEntry(Foundation::Name32 p_Requested, Foundation::Name32 p_Substitute, Foundation::Name32 p_Selector)
  {
    m_Table.add("GUI::ImageSetManager", p_Requested, p_Substitute, p_Selector);
  }
  UI::ImageSelectorTable& getTable() { return m_Table; }
  // The hint that picks image variants ("ps4", "steam"; blank for the default pictures): the
  // application's (Application::setImageSetSelectorHint), blank without an application.
  Foundation::Name32 getImageSelectorHint() const;
  // The image sets the engine makes in code rather than from files: the default set that
  // lookups fall back to; a set that exists already keeps its images.
  static void createSpecialImageSets() { UI::ImageSetManager::addImageSet(UI::ImageSetManager::kDefaultSetName); }

private:
  UI::ImageSelectorTable m_Table;
};
} // namespace Tessel::GUI
