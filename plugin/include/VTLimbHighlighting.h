#pragma once
// Highlight entries on a character's limbs, keyed by a group id and a key; scripts add and
// remove them. The HUD draws the live entries; an entry ends when its duration has passed.

#include "TesselFoundationName32.h"
#include "TesselMath2Types.h"

#include <cstdint>
#include <vector>

namespace Tessel::Core
{
class GameObject;
}

namespace Vantrel
{
class LimbHighlighting
{
public:
  // Matches every group in removeHighlights.
  static constexpr uint32_t kAnyGroup = 0xFFFFFFu;

  struct Entry
  {
    uint32_t groupId = 0u;
    uint32_t key = 0u;
    uint32_t flags = 0u;
    float duration = 0.0f;
    uint32_t colour = 0u;
    Tessel::Core::GameObject* character = nullptr;
    Tessel::Foundation::Name32 childName;
  };

  static void highlightObject(uint32_t p_GroupId, uint32_t p_Key, uint32_t p_Flags, float p_Duration, uint32_t p_Colour,
                              Tessel::Core::GameObject* p_Character, Tessel::Foundation::Name32 p_ChildName)
  {
    entries().push_back({p_GroupId, p_Key, p_Flags, p_Duration, p_Colour, p_Character, p_ChildName});
  }
  static void removeHighlights(uint32_t p_GroupId, uint32_t p_Key)
  {
    std::vector<Entry>& list = entries();
    std::erase_if(list, [&](const Entry& p_Entry) {
      return (p_GroupId == kAnyGroup || p_Entry.groupId == p_GroupId) && p_Entry.key == p_Key;
    });
  }
  static std::vector<Entry>& entries()
  {
    static std::vector<Entry> s_Entries;
    return s_Entries;
  }
};
} // namespace Vantrel
