#pragma once
// The HUD's list of short text notifications (at most five, oldest first) and the
// classification of text ids into instant messages.
//
// The list ages its entries every frame; a row is opaque for its first kRowOpaqueTime,
// stays opaque until kRowFadeTime before its end and then fades out linearly.

#include "TesselCoreFixedArray.h"
#include "TesselFoundationMemory.h"
#include "TesselFoundationName32.h"
#include "TesselMath2Types.h"

#include <cstdint>

namespace Vantrel
{
using Tessel::Foundation::Name32;

struct GenericNotificationEntry
{
  float elapsed = 0.0f;
  float duration = 0.0f;
  Tessel::Foundation::String text;
  // The number the entry got when it was queued (the menu's rows); 0 for the HUD's list.
  int32_t id = 0;
  Name32 iconImage;
  Name32 backgroundImage;
  Name32 imageSet;
};

class GenericNotificationList
{
public:
  static constexpr unsigned char kCapacity = 5u;
  static constexpr float kRowOpaqueTime = 0.3f;
  static constexpr float kRowFadeTime = 0.5f;
  static constexpr const char* kDefaultBackground = "tier1_background_32";
  using Entries = Tessel::Core::FixedArray<GenericNotificationEntry, unsigned char, kCapacity>;

  // Lists a finished text, evicting the oldest entry when the list is full; a text that
  // is an unresolved id ("0x...") is dropped. With p_ReplaceSame, listed entries with the
  // same text and duration run out at the next ageing. False when the text was dropped.
  bool add(const Tessel::Foundation::String& p_Text, Name32 p_IconImage, float p_Duration, Name32 p_BackgroundImage,
           bool p_ReplaceSame, Name32 p_ImageSet);
  // Adds the frame time to every entry and removes those past their duration.
  void age(float p_Seconds);
  void clear();

  // The alpha of an entry's row.
  static float getRowAlpha(const GenericNotificationEntry& p_Entry);

  const Entries& getEntries() const { return m_Entries; }
  unsigned char size() const { return m_Entries.size(); }
  // The entry shown in row p_Row: the newest in row 0.
  const GenericNotificationEntry& getRowEntry(unsigned char p_Row) const { return m_Entries[static_cast<unsigned char>(m_Entries.size() - 1u - p_Row)]; }

  // Set when an entry was added or removed; the display rebuilds its rows and clears it.
  bool isChanged() const { return m_Changed; }
  void clearChanged() { m_Changed = false; }

private:
  void removeAt(unsigned char p_Index);

  Entries m_Entries;
  bool m_Changed = false;
};

enum class InstantMessageKind : uint8_t
{
  None,
  Negative,
  Positive,
  Neutral
};

// Which instant-message list a text id belongs to (negative, then positive, then neutral).
InstantMessageKind classifyInstantMessage(Name32 p_TextId);

// The colour of an instant message of that kind: the default colour for neutral and none;
// positive and negative change red, green and blue only.
Tessel::Math2::Color getInstantMessageColor(InstantMessageKind p_Kind, const Tessel::Math2::Color& p_Default);
} // namespace Vantrel
