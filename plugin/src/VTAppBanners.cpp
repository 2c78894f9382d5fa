/*
 * Turns the front entry of the item banner queue into a decision: wait, forward a text, or show a
 * banner sequence at a given speed. takeFront checks the HUD first and the entry's own hold
 * second, and removes the entry only after both pass, so a waiting entry keeps its place and holds
 * up those behind it. The free functions at the end choose the sequence, fold levels into tiers
 * and format numbers from their arguments alone.
 */
#include "VTAppBanners.h"

#include <cstdlib>

namespace Vantrel
{
using Tessel::Foundation::String;

namespace
{
constexpr Name32 kHintSequenceA(0x4f4531aau);
constexpr Name32 kHintSequenceB(0x125b75cdu);
constexpr Name32 kRepeatedMessage(0x3cc7ad15u);

bool isHudBusy(const ItemBannerEntry& p_Entry, const BannerContext& p_Context)
{
  // Without the callback nothing can be known to play, so the HUD counts as free.
  if (!p_Context.isSequencePlaying)
    return false;
  // A repeated message may cut in while only the hint sequences play.
  if (p_Entry.kind == 22 && !p_Context.isSequencePlaying(BannerSequences::kInstantMessage) &&
      (p_Context.isSequencePlaying(kHintSequenceA) || p_Context.isSequencePlaying(kHintSequenceB)))
    return false;
  for (Name32 sequence : BannerSequences::kBusy)
  {
    if (p_Context.isSequencePlaying(sequence))
      return true;
  }
  return false;
}

bool isHeld(const ItemBannerEntry& p_Entry, const BannerContext& p_Context)
{
  // A locked target holds every kind of entry; the conditions below hold only entries that ask for
  // it through deferWhileBusy.
  if (p_Context.playerLockedOnTarget)
    return true;
  return p_Entry.deferWhileBusy &&
         ((p_Context.heroActorFlags & ItemBannerQueue::kActorFlagBusy) != 0u || !p_Context.mainGameStateActive);
}
} // namespace

BannerDecision ItemBannerQueue::takeFront(const BannerContext& p_Context,
                                         const std::function<Name32(const ItemBannerEntry&)>& p_ShortDescription,
                                         const std::function<Name32(const ItemBannerEntry&)>& p_Prefix)
{
  BannerDecision decision;
  if (m_Entries.empty())
    return decision;
  // A copy, because pop_front below destroys the element while the entry is still needed.
  const ItemBannerEntry entry = m_Entries.front();
  if (isHudBusy(entry, p_Context))
  {
    decision.action = BannerDecision::Action::Wait;
    return decision;
  }
  // Runs before the hold check, so an entry that stays held triggers it again on each later call.
  if (p_Context.onNotBusy)
    p_Context.onNotBusy();
  if (isHeld(entry, p_Context))
  {
    decision.action = BannerDecision::Action::Wait;
    return decision;
  }
  m_Entries.pop_front();
  decision.entry = entry;
  switch (entry.kind)
  {
  // The one kind that carries a prefix; a missing callback leaves the blank name.
  case 19:
    decision.action = BannerDecision::Action::Forward;
    decision.textId = p_ShortDescription ? p_ShortDescription(entry) : Name32::Blank;
    decision.prefixTextId = p_Prefix ? p_Prefix(entry) : Name32::Blank;
    decision.messageFlags = 1u;
    return decision;
  case 21:
    decision.action = BannerDecision::Action::Forward;
    decision.textId = Name32("ID_GUI_COMBAT_ZONE_ENTERED");
    decision.messageFlags = 1u;
    return decision;
  case 22:
    decision.action = BannerDecision::Action::Forward;
    decision.textId = kRepeatedMessage;
    decision.messageFlags = 1u;
    return decision;
  case 24:
  case 25:
  case 26:
    decision.action = BannerDecision::Action::Forward;
    // For these kinds count holds a text id, not a quantity. The flag is one bit per kind: 24
    // gives 1, 25 gives 2, 26 gives 4.
    decision.textId = Name32(static_cast<uint32_t>(entry.count));
    decision.messageFlags = static_cast<uint8_t>(1u << (entry.kind - 24));
    return decision;
  default:
    break;
  }
  decision.action = BannerDecision::Action::Show;
  decision.sequence = getBannerSequence(entry.kind, entry.itemType != nullptr, p_Context.enhancedLootPlateEnabled);
  decision.speed = entry.kind == 23 ? 1.5f : 1.0f;
  return decision;
}

Name32 getBannerSequence(int32_t p_Kind, bool p_HasItem, bool p_EnhancedLootPlateEnabled)
{
  // Kind 8 belongs to this group only with an item. Kind 23 gets the enhanced plate even when that
  // option is off, while kind 1 then falls back to the standard sequence.
  const bool comparison = p_Kind == 1 || p_Kind == 2 || p_Kind == 11 || p_Kind == 23 || (p_Kind == 8 && p_HasItem);
  if (comparison)
    return p_EnhancedLootPlateEnabled || p_Kind == 23 ? BannerSequences::kEnhancedLootPlate : BannerSequences::kStandard;
  switch (p_Kind)
  {
  case 3:
  case 4:
  case 10:
  case 12:
  case 13:
  case 15:
  case 17:
  case 18:
  case 27:
    return BannerSequences::kShort;
  default:
    return BannerSequences::kStandard;
  }
}

int32_t foldBannerTier(int32_t p_Level)
{
  // Levels up to 10 stay as they are, higher ones repeat 1 to 10: 11 gives 1, 20 gives 10, 21
  // gives 1 again.
  return p_Level > 10 ? ((p_Level - 11) % 10) + 1 : p_Level;
}

String formatWithThousandsDots(int32_t p_Value)
{
  // Through 64 bits so that the lowest value has a magnitude too.
  const int64_t value = p_Value;
  const uint64_t magnitude = static_cast<uint64_t>(value < 0 ? -value : value);
  const std::string digits = std::to_string(magnitude);
  String text;
  if (value < 0)
    text += '-';
  for (size_t i = 0u; i < digits.size(); ++i)
  {
    // A dot goes in wherever the digits left are a multiple of three: 1234567 becomes 1.234.567.
    // The test for the first digit keeps 123 from starting with a dot.
    if (i != 0u && (digits.size() - i) % 3u == 0u)
      text += '.';
    text += digits[i];
  }
  return text;
}
} // namespace Vantrel
