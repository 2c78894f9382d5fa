#pragma once
// The queue of HUD item banners and the rules that pick what the front entry does in a
// frame: wait while the HUD is busy or the player is held, turn into an instant message,
// or show a banner with one of three animation sequences. At most one entry is taken per
// frame.

#include "TesselFoundationMemory.h"
#include "TesselFoundationName32.h"

#include <cstdint>
#include <functional>
#include <list>

namespace Tessel::Core
{
class ItemType;
}

namespace Vantrel
{
using Tessel::Foundation::Name32;

struct ItemBannerEntry
{
  Tessel::Core::ItemType* itemType = nullptr;
  // An amount; for kinds 24 to 26 a text id as a Name32 value; for kind 4 a weapon category.
  int32_t count = 0;
  int32_t kind = 0;
  bool deferWhileBusy = false;
};

namespace BannerSequences
{
inline constexpr Name32 kStandard{0x01334880u};
inline constexpr Name32 kEnhancedLootPlate{0xef2f7428u};
inline constexpr Name32 kShort{0xdd9e7d28u};
inline constexpr Name32 kInstantMessage{0xe810bc52u};
// Asked in this order by the busy check.
inline constexpr Name32 kBusy[] = {Name32(0x01334880u), Name32(0xef2f7428u), Name32(0xdd9e7d28u), Name32(0x4718e2c0u),
                                   Name32(0x4f4531aau), Name32(0x125b75cdu), Name32(0xe810bc52u)};
} // namespace BannerSequences

// What the game tells the banner rules about the current frame.
struct BannerContext
{
  std::function<bool(Name32 p_Sequence)> isSequencePlaying;
  bool playerLockedOnTarget = false;
  uint32_t heroActorFlags = 0u;
  bool mainGameStateActive = false;
  bool enhancedLootPlateEnabled = false;
  // Runs once the HUD is not busy, before the hold is checked (the story panels give way).
  std::function<void()> onNotBusy;
};

struct BannerDecision
{
  enum class Action
  {
    None,    // the queue is empty
    Wait,    // the front entry stays queued
    Forward, // an instant message instead of a banner; the entry leaves the queue
    Show     // a banner; the entry leaves the queue
  };
  Action action = Action::None;
  // Forward: the text id and message flags (1 neutral, 2 positive, 4 negative).
  Name32 textId;
  uint8_t messageFlags = 0u;
  // Forward of kind 19: the text shown before it.
  Name32 prefixTextId;
  // The entry taken (Forward and Show).
  ItemBannerEntry entry;
  // Show: the sequence that animates the banner and its speed.
  Name32 sequence;
  float speed = 1.0f;
};

class ItemBannerQueue
{
public:
  static constexpr uint32_t kActorFlagBusy = 0x4000u;

  void push(const ItemBannerEntry& p_Entry) { m_Entries.push_back(p_Entry); }
  void clear() { m_Entries.clear(); }
  bool empty() const { return m_Entries.empty(); }
  size_t size() const { return m_Entries.size(); }
  const ItemBannerEntry& front() const { return m_Entries.front(); }
  const ItemBannerEntry& back() const { return m_Entries.back(); }

  // Decides for the front entry and removes it unless it waits. Kind 19 is forwarded with
  // the text id that p_ShortDescription gives for the entry and the prefix p_Prefix gives.
  BannerDecision takeFront(const BannerContext& p_Context,
                           const std::function<Name32(const ItemBannerEntry&)>& p_ShortDescription = {},
                           const std::function<Name32(const ItemBannerEntry&)>& p_Prefix = {});

private:
  std::list<ItemBannerEntry> m_Entries;
};

// The sequence that shows a banner of that kind (kinds that are not forwarded).
Name32 getBannerSequence(int32_t p_Kind, bool p_HasItem, bool p_EnhancedLootPlateEnabled);

// Tier backgrounds repeat every ten levels above 10: 11 -> 1, 20 -> 10, 21 -> 1.
int32_t foldBannerTier(int32_t p_Level);

// "." before every group of three digits from the right: 1234 -> "1.234",
// -1234567 -> "-1.234.567", 999 -> "999".
Tessel::Foundation::String formatWithThousandsDots(int32_t p_Value);
} // namespace Vantrel
