// The loading screen's tips: the tip tables, which only this unit holds, and the heading a tip
// is shown with.

#include "VTLoadingScreenTips.h"

#include "VTGameplayTableLookup.h"

#include "TesselUI3DShape.h"

namespace Vantrel
{
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;
using Tessel::UI3D::TextComponent;

// Tip numbers 1 to 92 with gaps; tip 79 fills entries 48 and 49.
const Name32 kLoadingTipTextIds[kLoadingTipCount] = {
    Name32(0xcba208d1u), Name32(0xcba208d2u), Name32(0xcba208d4u), Name32(0xcba208d5u), Name32(0xcba208d6u), Name32(0xcba3090fu),
    Name32(0xcba30910u), Name32(0xcba30912u), Name32(0xcba30913u), Name32(0xcba30914u), Name32(0xcba30916u), Name32(0xcba30918u),
    Name32(0xcba4094eu), Name32(0xcba4094fu), Name32(0xcba40950u), Name32(0xcba40952u), Name32(0xcba40953u), Name32(0xcba40955u),
    Name32(0xcba40956u), Name32(0xcba40957u), Name32(0xcba5098du), Name32(0xcba5098eu), Name32(0xcba5098fu), Name32(0xcba50991u),
    Name32(0xcba50992u), Name32(0xcba50993u), Name32(0xcba50995u), Name32(0xcba50996u), Name32(0xcba609ccu), Name32(0xcba609d4u),
    Name32(0xcba70a10u), Name32(0xcba70a11u), Name32(0xcba70a12u), Name32(0xcba70a13u), Name32(0xcba70a14u), Name32(0xcba80a4au),
    Name32(0xcba80a4bu), Name32(0xcba80a4cu), Name32(0xcba80a4eu), Name32(0xcba80a4fu), Name32(0xcba80a50u), Name32(0xcba80a52u),
    Name32(0xcba90a8bu), Name32(0xcba90a8cu), Name32(0xcba90a8du), Name32(0xcba90a8eu), Name32(0xcba90a8fu), Name32(0xcba90a90u),
    Name32(0xcba90a92u), Name32(0xcba90a92u), Name32(0xcbaa0ac8u), Name32(0xcbaa0ac9u), Name32(0xcbaa0acau), Name32(0xcbaa0acbu),
    Name32(0xcbaa0accu), Name32(0xcbaa0acdu), Name32(0xcbaa0aceu), Name32(0xcbaa0acfu), Name32(0xcbaa0ad0u), Name32(0xcbaa0ad1u),
    Name32(0xcbab0b07u), Name32(0xcbab0b08u), Name32(0xcbab0b09u)};

// Heading ids, lined up by position with the tip texts above: both tables hold 63 entries, and the
// position is the only link between a tip and its heading. A tip added or taken out must change
// the same position in each table. Headings repeat freely, and entries 41 to 62, counted from 0,
// all share one. A list that is too short would still compile and leave default names at the end.
const Name32 kLoadingTipHeadingTextIds[kLoadingTipCount] = {
    Name32(0x95b04798u), Name32(0x95b04799u), Name32(0x95b0479au), Name32(0x95b0479bu), Name32(0x95b0479cu), Name32(0x95b147dcu),
    Name32(0x95b147dbu), Name32(0x95b0479au), Name32(0x95b147d9u), Name32(0x95b0479eu), Name32(0x95b147d9u), Name32(0x95b0479cu),
    Name32(0x95b147d9u), Name32(0x95b0479fu), Name32(0x95b147d9u), Name32(0x95b0479cu), Name32(0x95b147dcu), Name32(0x95b147d9u),
    Name32(0x95b147d7u), Name32(0x95b147d8u), Name32(0x95b147dau), Name32(0x95b147dau), Name32(0x95b147d9u), Name32(0x95b147dau),
    Name32(0x95b147dbu), Name32(0x95b0479eu), Name32(0x95b147dbu), Name32(0x95b147dbu), Name32(0x95b147d7u), Name32(0x95b147dau),
    Name32(0x95b147dbu), Name32(0x95b147d7u), Name32(0x95b147dbu), Name32(0x95b147dau), Name32(0x95b147dau), Name32(0x95b147dau),
    Name32(0x95b147d9u), Name32(0x95b147dau), Name32(0x95b147dbu), Name32(0x95b147d9u), Name32(0x95b147d9u), Name32(0x95b147ddu),
    Name32(0x95b147ddu), Name32(0x95b147ddu), Name32(0x95b147ddu), Name32(0x95b147ddu), Name32(0x95b147ddu), Name32(0x95b147ddu),
    Name32(0x95b147ddu), Name32(0x95b147ddu), Name32(0x95b147ddu), Name32(0x95b147ddu), Name32(0x95b147ddu), Name32(0x95b147ddu),
    Name32(0x95b147ddu), Name32(0x95b147ddu), Name32(0x95b147ddu), Name32(0x95b147ddu), Name32(0x95b147ddu), Name32(0x95b147ddu),
    Name32(0x95b147ddu), Name32(0x95b147ddu), Name32(0x95b147ddu)};

namespace
{
// These two names must stay above the background table. Objects in one unit are initialised in the
// order they are defined, and the table copies both names while it is being built.
const Name32 kComponentBackground("component_background");
const Name32 kTier3Background("tier3_background");
} // namespace

// Backgrounds in the same order as the tips. Counted from 0, entries 0 and 1 share one image,
// entries 2, 6 and 7 share another, and entry 3 alone uses the component background. Entries 4 and
// 5 and all from 8 onwards use the tier 3 background, so a tip inserted near the front shifts the
// exceptions and must be placed with care.
const Name32 kLoadingTipBackgroundImageNames[kLoadingTipCount] = {
    Name32(0x1fc8b4bau), Name32(0x1fc8b4bau), Name32(0xefa868a5u), kComponentBackground, kTier3Background, kTier3Background,
    Name32(0xefa868a5u), Name32(0xefa868a5u), kTier3Background, kTier3Background, kTier3Background, kTier3Background,
    kTier3Background, kTier3Background, kTier3Background, kTier3Background, kTier3Background, kTier3Background,
    kTier3Background, kTier3Background, kTier3Background, kTier3Background, kTier3Background, kTier3Background,
    kTier3Background, kTier3Background, kTier3Background, kTier3Background, kTier3Background, kTier3Background,
    kTier3Background, kTier3Background, kTier3Background, kTier3Background, kTier3Background, kTier3Background,
    kTier3Background, kTier3Background, kTier3Background, kTier3Background, kTier3Background, kTier3Background,
    kTier3Background, kTier3Background, kTier3Background, kTier3Background, kTier3Background, kTier3Background,
    kTier3Background, kTier3Background, kTier3Background, kTier3Background, kTier3Background, kTier3Background,
    kTier3Background, kTier3Background, kTier3Background, kTier3Background, kTier3Background, kTier3Background,
    kTier3Background, kTier3Background, kTier3Background};

// All 63 entries name the same image. The table still has one entry per tip, so a single tip can
// be given its own picture without touching any code, and its length has to follow the other
// tables.
const Name32 kLoadingTipImageNames[kLoadingTipCount] = {
    Name32(0x464c8f7cu), Name32(0x464c8f7cu), Name32(0x464c8f7cu), Name32(0x464c8f7cu), Name32(0x464c8f7cu), Name32(0x464c8f7cu),
    Name32(0x464c8f7cu), Name32(0x464c8f7cu), Name32(0x464c8f7cu), Name32(0x464c8f7cu), Name32(0x464c8f7cu), Name32(0x464c8f7cu),
    Name32(0x464c8f7cu), Name32(0x464c8f7cu), Name32(0x464c8f7cu), Name32(0x464c8f7cu), Name32(0x464c8f7cu), Name32(0x464c8f7cu),
    Name32(0x464c8f7cu), Name32(0x464c8f7cu), Name32(0x464c8f7cu), Name32(0x464c8f7cu), Name32(0x464c8f7cu), Name32(0x464c8f7cu),
    Name32(0x464c8f7cu), Name32(0x464c8f7cu), Name32(0x464c8f7cu), Name32(0x464c8f7cu), Name32(0x464c8f7cu), Name32(0x464c8f7cu),
    Name32(0x464c8f7cu), Name32(0x464c8f7cu), Name32(0x464c8f7cu), Name32(0x464c8f7cu), Name32(0x464c8f7cu), Name32(0x464c8f7cu),
    Name32(0x464c8f7cu), Name32(0x464c8f7cu), Name32(0x464c8f7cu), Name32(0x464c8f7cu), Name32(0x464c8f7cu), Name32(0x464c8f7cu),
    Name32(0x464c8f7cu), Name32(0x464c8f7cu), Name32(0x464c8f7cu), Name32(0x464c8f7cu), Name32(0x464c8f7cu), Name32(0x464c8f7cu),
    Name32(0x464c8f7cu), Name32(0x464c8f7cu), Name32(0x464c8f7cu), Name32(0x464c8f7cu), Name32(0x464c8f7cu), Name32(0x464c8f7cu),
    Name32(0x464c8f7cu), Name32(0x464c8f7cu), Name32(0x464c8f7cu), Name32(0x464c8f7cu), Name32(0x464c8f7cu), Name32(0x464c8f7cu),
    Name32(0x464c8f7cu), Name32(0x464c8f7cu), Name32(0x464c8f7cu)};

// Fifteen values in ascending order without repeats, the highest being 44, so all of them stay
// below the 63 entries of the tip tables. They are plain numbers and do not follow when tips are
// inserted or removed, so a change to the order of the tables means going through this list as
// well.
const uint32_t kEarlyLoadingTips[kEarlyLoadingTipCount] = {5u, 6u, 12u, 13u, 15u, 16u, 17u, 19u, 20u, 27u, 31u, 34u, 40u, 43u, 44u};

namespace
{
// A text id and not the text itself; it is localised each time a heading is built.
const Name32 kHeadingLabel("ID_GUI_LOADING_HINT_LABEL");
} // namespace

// Builds the heading from two localised texts, the common label and the tip's own heading, with a
// space between them. Tips that share a heading id get the same result: entries 41 and 62 of the
// table read alike.
String getLoadingTipHeading(uint32_t p_Tip)
{
  // The lookup answers with null when it has no entry for the number. The result is then an empty
  // string without even the label, so the caller never gets a label with nothing behind it.
  const Name32* heading = findTableEntry(kLoadingTipHeadingTextIds, p_Tip, "kLoadingTipHeadingTextIds", "Vantrel::getLoadingTipHeading");
  if (heading == nullptr)
    return String();
  // Both parts are localised at the time of the call, so nothing is cached here. The label always
  // comes first, whatever the language.
  return TextComponent::getLocalizedStringFromName(kHeadingLabel) + " " + TextComponent::getLocalizedStringFromName(*heading);
}

} // namespace Vantrel
