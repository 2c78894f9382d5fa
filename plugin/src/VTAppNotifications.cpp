/*
 * Keeps a small list of timed text rows and sorts instant messages into kinds with a colour. Rows
 * enter through add(), gain time in age() and leave through removeAt(), by expiry or because a
 * full list needs room. Adding, removing and clearing raise m_Changed, while ageing alone does
 * not. The kind found by classifyInstantMessage() is what getInstantMessageColor() takes.
 */
#include "VTAppNotifications.h"

#include "VTNameHashLists.h"

#include <algorithm>
#include <iterator>

namespace Vantrel
{
using Tessel::Foundation::String;

namespace
{
constexpr uint32_t kNegativeTexts[] = {0x419ca756u, 0x20c6b4f4u, 0xaf18e718u, 0xb9e03284u, 0xe432d77fu, 0x251dfe16u,
                                       0xb27325efu, 0x02effc2fu, 0x9c78e40fu, 0x69149210u, 0x843f4df9u, 0xeef75d56u,
                                       0x383301a5u, 0x87d451e2u, 0xf28c613fu, 0x2a15cd2du, 0xbcef2c94u, 0x386e5206u};
constexpr uint32_t kPositiveTexts[] = {0x6c201cb8u, 0x0380e492u, 0x60a9a127u, 0xf40a7c5du,
                                       0xf40a7c5eu, 0xf40a7c5fu, 0x2438be52u};
constexpr uint32_t kNeutralTexts[] = {0xc66515b3u, 0xdf0828a9u, 0x38e146ffu, 0xf84cdb17u, 0x6018fd82u, 0xc751b534u,
                                      0xf58d3654u, 0x9d7ca3b5u, 0xeae06501u, 0x010cc640u, 0x1739277fu, 0x73a79236u,
                                      0x60bcb2eeu, 0x1ba3eac1u, 0x7d53499du, 0xe2ad81d9u, 0x1a1a5e61u, 0xba04740du,
                                      0xc42bc868u, 0x491e9fceu, 0x2fab08cdu, 0x97e10217u, 0x80572f17u, 0x57416479u,
                                      0x63ea305bu, 0xa4e479b1u, 0x31f27987u, 0x3da00b01u, 0xded8f47cu, 0x2aeb153cu};
} // namespace

bool GenericNotificationList::add(const String& p_Text, Name32 p_IconImage, float p_Duration, Name32 p_BackgroundImage,
                                  bool p_ReplaceSame, Name32 p_ImageSet)
{
  if (p_Text.starts_with("0x"))
    return false;
  GenericNotificationEntry entry;
  entry.duration = p_Duration;
  entry.text = p_Text;
  entry.iconImage = p_IconImage;
  entry.backgroundImage = p_BackgroundImage.valid() ? p_BackgroundImage : Name32(kDefaultBackground);
  entry.imageSet = p_ImageSet;
  if (p_ReplaceSame)
  {
    for (GenericNotificationEntry& listed : m_Entries)
    {
      // A repeat is not removed here: its elapsed time is moved up to its duration, so the next
      // age() with a positive step drops it. Text and duration must both match.
      if (listed.text == entry.text && listed.duration == entry.duration)
        listed.elapsed = listed.duration;
    }
  }
  // New rows go in at the back, so index 0 holds the longest listed row.
  if (m_Entries.full())
    removeAt(0u);
  m_Entries.push_back(entry);
  m_Changed = true;
  return true;
}

void GenericNotificationList::removeAt(unsigned char p_Index)
{
  // Moves the later rows down one place to keep their order, then drops the last. p_Index must be
  // below size(), because a larger one would skip the loop and still drop the last row.
  for (unsigned char i = p_Index; i + 1u < m_Entries.size(); ++i)
    m_Entries[i] = m_Entries[static_cast<unsigned char>(i + 1u)];
  m_Entries.pop_back();
  m_Changed = true;
}

void GenericNotificationList::age(float p_Seconds)
{
  for (unsigned char i = 0u; i < m_Entries.size();)
  {
    GenericNotificationEntry& entry = m_Entries[i];
    entry.elapsed += p_Seconds;
    // After a removal i stays put, since the next row has moved into this slot.
    if (entry.elapsed > entry.duration)
      removeAt(i);
    else
      ++i;
  }
}

void GenericNotificationList::clear()
{
  m_Entries.clear();
  m_Changed = true;
}

float GenericNotificationList::getRowAlpha(const GenericNotificationEntry& p_Entry)
{
  // With 0.25 s left a fading row gets alpha 0.5. A row younger than kRowOpaqueTime stays opaque
  // even close to its end.
  const float left = p_Entry.duration - p_Entry.elapsed;
  if (p_Entry.elapsed < kRowOpaqueTime || left >= kRowFadeTime)
    return 1.0f;
  return 2.0f * left;
}

InstantMessageKind classifyInstantMessage(Name32 p_TextId)
{
  if (hashListContains(kNegativeTexts, p_TextId))
    return InstantMessageKind::Negative;
  if (hashListContains(kPositiveTexts, p_TextId))
    return InstantMessageKind::Positive;
  if (hashListContains(kNeutralTexts, p_TextId))
    return InstantMessageKind::Neutral;
  return InstantMessageKind::None;
}

Tessel::Math2::Color getInstantMessageColor(InstantMessageKind p_Kind, const Tessel::Math2::Color& p_Default)
{
  // Only red, green and blue are replaced, so the default's alpha survives; other kinds keep the
  // default whole.
  Tessel::Math2::Color color = p_Default;
  if (p_Kind == InstantMessageKind::Positive)
  {
    color.r = 128.0f / 255.0f;
    color.g = 192.0f / 255.0f;
    color.b = 128.0f / 255.0f;
  }
  else if (p_Kind == InstantMessageKind::Negative)
  {
    color.r = 160.0f / 255.0f;
    color.g = 80.0f / 255.0f;
    color.b = 80.0f / 255.0f;
  }
  return color;
}
} // namespace Vantrel
