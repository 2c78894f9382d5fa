#pragma once
// Font selection per language for the 3D UI and the 2D UI: an entry (requested font,
// substitute font, language) makes texts of that language draw the substitute where the
// requested font is asked for. The same entry added again is kept once.

#include "TesselCoreCallTranscript.h"
#include "TesselFoundationName32.h"

#include <vector>

namespace Tessel::UI
{
struct FontSelectorEntry
{
  Foundation::Name32 requested;
  Foundation::Name32 substitute;
  Foundation::Name32 language;

  bool operator==(const FontSelectorEntry& p_Other) const = default;
};

class FontSelectorManager
{
public:
  void addSelectorEntry(Foundation::Name32 p_Requested, Foundation::Name32 p_Substitute, Foundation::Name32 p_Language);
  // The font drawn for the requested one in that language; the requested font itself when no
  // entry matches.
  Foundation::Name32 selectFont(Foundation::Name32 p_Requested, Foundation::Name32 p_Language) const;
  const std::vector<FontSelectorEntry>& getEntries() const { return m_Entries; }
  void clear() { m_Entries.clear(); }

private:
  std::vector<FontSelectorEntry> m_Entries;
};

} // namespace Tessel::UI

// The 2D UI's system (its font selector among the rest).
#include "TesselUISystem.h"

namespace Tessel::UI3D
{
class FontSelectorManager : public UI::FontSelectorManager
{
public:
  // The 3D UI takes its names by reference.
  void addSelectorEntry(const Foundation::Name32& p_Requested, const Foundation::Name32& p_Substitute,
                        const Foundation::Name32& p_Language)
  {
    UI::FontSelectorManager::addSelectorEntry(p_Requested, p_Substitute, p_Language);
  }
};

class System
{
public:
  static System* getInstance();
  FontSelectorManager& getFontSelectorManager() { return m_FontSelectorManager; }
  // The font texts use when they name none.
  static void setDefaultFontName(Foundation::Name32 p_Font)
  {
    Core::CallTranscript::record("UI3D::System::setDefaultFontName " + p_Font.getString());
    ms_DefaultFontName = p_Font;
  }
  static Foundation::Name32 getDefaultFontName() { return ms_DefaultFontName; }

private:
  static inline Foundation::Name32 ms_DefaultFontName;
  FontSelectorManager m_FontSelectorManager;
};
} // namespace Tessel::UI3D
