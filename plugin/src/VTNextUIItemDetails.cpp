/*
 * Fills an item panel with name, category, icon, background, tier, main value, stat lines and
 * description, for one item that may be compared with another or previewed at another level.
 * initShapes finds the sheet's shapes, and setItem then clears and rewrites them for each item.
 * setItem reads both stat blocks, calls addItemStats, and hands the statLines entries that pass
 * passesFilter to showStatLine, which formats them into the next free line on screen. displayFlags
 * steers prompt, comparison, preview and description, so setDisplayFlags has to come before
 * setItem for a change to reach the texts.
 */
#include "VTNextUIItemDetails.h"

#include "TesselCoreCombat.h"
#include "TesselCoreLog.h"
#include "TesselCoreScriptingEnvironment.h"
#include "TesselFoundationAssert.h"
#include "TesselFoundationStringUtil.h"
#include "TesselFoundationVariant.h"
#include "TesselUIImageSetManager.h"
#include "TesselUISystem.h"
#include "VTNextUIEquipRules.h"
#include "VTNextUIGearSlots.h"
#include "VTNextUIHelper.h"
#include "VTNextUIItemGrid.h"
#include "VTNextUIItemImages.h"
#include "VTNextUIMenuContext.h"
#include "VTNextUIScriptCalls.h"
#include "VTNextUITextFormat.h"
#include "VTNextUITradeRules.h"
#include "VTPropertyNames.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace Vantrel::UINext
{
namespace UI = Tessel::UI;
using Tessel::Core::PropertyHelper;
using Tessel::Foundation::Variant;
using Tessel::Core::ItemInstance;

namespace
{
const Name32 kShapeHeader(0x8f8401cbu);
const Name32 kItemNameText(0x845959aau);
const Name32 kItemTypeText(0xa756b2f9u);
const Name32 kMainStatText(0x1739732du);
const Name32 kMainStatDiffText(0xbafea677u);
const Name32 kMainStatLabelText(0x54552b82u);
const Name32 kShapeBase(0xdcf7a96fu);
const Name32 kShapeIcon(0x239f7cb7u);
const Name32 kImgFg(0xeb442d7du);
const Name32 kImgBg(0xeb402c81u);
const Name32 kPromptImageShape(0x84b6dfeau);
const Name32 kTierText(0xe308fa8fu);
const Name32 kBaseExtraText(0xfed9d8b8u);
const Name32 kShapeDesc(0x3bfd88efu);
const Name32 kDescText(0xf8b1b3feu);
const Name32 kSetBonusText(0x67cd4b3fu);
const Name32 kLineLabel(0xd755c845u);
const Name32 kLineValue(0xf47e2e43u);
const Name32 kLineDiff(0x81e276a2u);
const Name32 kPromptNoItem(0x8fb683a4u);
const Name32 kPromptNoItemAlt(0x8a51f020u);
const Name32 kPromptPadImage(0xe26838c1u);
const Name32 kPromptKeyImage(0xded2fbdau);
const Name32 kPromptPadFx(0x1f4fcc7fu);
const Name32 kTextComponent("Text");
const Name32 kImageComponent("Image");
const Name32 kFullSetBonusLabel(0xc31cc525u);
const Name32 kHalfSetBonusLabel(0x08169a63u);
const Name32 kSecondItemAtlas(0x8928eb7cu);
const Name32 kFallbackItemIcon(0x7da830d6u);
const Name32 kItemAtlas("vt_ui_items");
const Name32 kVisible("Visible");
const glm::vec4 kMainValueColor(0.88f, 0.88f, 0.88f, 1.0f);
// Types without a tier: quest, log and special items and the tech scrap packs.
constexpr uint32_t kUntieredFlags = 0x5004c00u;
// This bit and kFlagLog are both part of kUntieredFlags. An item with both gets a background by
// state and the quest text; showBackground treats an item with just one of them as a plain note.
constexpr uint32_t kFlagQuest = 0x400u;
constexpr uint32_t kFlagLog = 0x4000u;
// Floats are tested against this instead of 0, so rounding leftovers do not make a line appear:
// 0.0000005 counts as absent, 0.00001 as present.
constexpr float kNoValue = 0.000001f;

// The order here is the order in which lines fill up: the first accepted entry goes to index 0.
// The array is sized by kMainLineCount, so a larger count needs more names.
const Name32* mainLineNames()
{
  static const Name32 s_Names[PanelItemDetails::kMainLineCount] = {Name32(0x8620b6e3u), Name32(0x8620b6e4u), Name32(0x8620b6e5u),
                                                                   Name32(0x8620b6e6u), Name32(0x8620b6e7u)};
  return s_Names;
}

const Name32* elementLineNames()
{
  static const Name32 s_Names[PanelItemDetails::kElementLineCount] = {Name32(0x30696403u), Name32(0x1f0111aau),
                                                                      Name32(0x7952f1dfu), Name32(0xa0ab6d01u)};
  return s_Names;
}

String localized(Name32 p_Id)
{
  return Helper::getLocalizedString(p_Id, Helper::kInterfaceTable);
}

void logWarning(const char* p_Function, const char* p_Text)
{
  Tessel::Core::LogManager::getDefaultLog()->logMessage(__FILE__, p_Function, __LINE__, 3, p_Text);
}

// The value's text by its format, and whether it counts as present.
String formatValue(uint32_t p_Format, const PanelItemDetails::StatValue& p_Value, bool& p_Present)
{
  // Both readings come from the same stored bytes, and only the one that fits p_Format means
  // anything. The switch must therefore never use i for a float format or f for an integer one.
  const int32_t i = p_Value.asInt();
  const float f = p_Value.asFloat();
  const bool some = std::fabs(f) > kNoValue;
  switch (p_Format)
  {
  case PanelItemDetails::kFormatRating:
    // A rating is present whatever its number, as 0 may be a rating too; for the plain integer
    // formats 0 means nothing to show.
    p_Present = true;
    return localized(Helper::getRatingStringId(i));
  case PanelItemDetails::kFormatInt:
    p_Present = i != 0;
    return Helper::formatThousands(i);
  case PanelItemDetails::kFormatIntChange:
    p_Present = i != 0;
    // Only the plus sign is added here, since a negative number brings its own minus.
    return (i > 0 ? "+" : "") + Helper::formatThousands(i);
  case PanelItemDetails::kFormatFloat:
    p_Present = some;
    return Tessel::Foundation::StringUtil::toString(f);
  case PanelItemDetails::kFormatSignedFloat:
    p_Present = some;
    return Helper::formatSigned(f);
  case PanelItemDetails::kFormatPercentage:
    p_Present = some;
    return Helper::formatPercentage(f);
  case PanelItemDetails::kFormatSignedPercentage:
    p_Present = some;
    return Helper::formatSignedPercentage(f);
  case PanelItemDetails::kFormatShortText:
    p_Present = true;
    return p_Value.asText();
  default:
    p_Present = false;
    return String();
  }
}

// -1, 0 or 1 as the value compares with the other by the format's type.
int compareValues(uint32_t p_Format, const PanelItemDetails::StatValue& p_A, const PanelItemDetails::StatValue& p_B)
{
  // The range tests rely on the order of the format enumerators: integer formats from
  // kFormatRating to kFormatIntChange, float formats from kFormatFloat to kFormatSignedPercentage.
  // A new format placed inside the wrong range would have its bytes read as the wrong type.
  if (p_Format >= PanelItemDetails::kFormatRating && p_Format <= PanelItemDetails::kFormatIntChange)
    return p_A.asInt() < p_B.asInt() ? -1 : (p_A.asInt() > p_B.asInt() ? 1 : 0);
  if (p_Format >= PanelItemDetails::kFormatFloat && p_Format <= PanelItemDetails::kFormatSignedPercentage)
    return p_A.asFloat() < p_B.asFloat() ? -1 : (p_A.asFloat() > p_B.asFloat() ? 1 : 0);
  // Texts have no order, so a difference is reported as 1, never -1.
  if (p_Format == PanelItemDetails::kFormatShortText)
    return p_A.asText() == p_B.asText() ? 0 : 1;
  return 0;
}

// Drops a numeric entry only when both its own and the compared value are zero, so a stat that the
// other item has still gets a line. With 0 against 5 it stays, with 0 against 0 it goes. Ratings
// and texts pass unconditionally.
bool passesFilter(const PanelItemDetails::StatLine& p_Line)
{
  if (p_Line.alwaysShow)
    return true;
  if (p_Line.format == PanelItemDetails::kFormatInt || p_Line.format == PanelItemDetails::kFormatIntChange)
    return p_Line.value.asInt() != 0 || p_Line.compareValue.asInt() != 0;
  if (p_Line.format >= PanelItemDetails::kFormatFloat && p_Line.format <= PanelItemDetails::kFormatSignedPercentage)
    return std::fabs(p_Line.value.asFloat()) > kNoValue || std::fabs(p_Line.compareValue.asFloat()) > kNoValue;
  return true;
}

String arrowPart(const char* p_Arrow, float p_Scale, const String& p_Text, const char* p_Color)
{
  return Helper::colorText("[" + Helper::makeImageTag(p_Arrow, p_Scale) + p_Text + "]", p_Color);
}

String tierName(int32_t p_Level)
{
  // Level 3 looks up the string ID_GUI_TIER3.
  return localized(Name32(("ID_GUI_TIER" + std::to_string(p_Level)).c_str()));
}

bool isArmorStats(const Helper::Stats::ItemStats& p_Stats)
{
  return p_Stats.kind() == Helper::Stats::Armor;
}

// The item's block at the level; its own level is put back.
void statsAt(const ItemInstance* p_Item, int32_t p_Level, Helper::Stats::ItemStats& p_Stats)
{
  // The level is set on the item itself while its stats are read, which is why const is cast away.
  // Nothing may return between the two setItemLevel calls, or the item would keep the previewed
  // level.
  ItemInstance* item = const_cast<ItemInstance*>(p_Item);
  const int32_t own = item->getItemLevel();
  item->setItemLevel(p_Level);
  const MenuContext* context = getMenuContext();
  Helper::Stats::populateItemStats(item, item->getItemType(), p_Level, p_Stats, context != nullptr ? context->playthroughNumber : 0);
  item->setItemLevel(own);
}
} // namespace

// StatValue keeps an integer, a float or a short text in one byte array without recording which.
// The line's format is the only record, so the ofX used to store and the asX used to read must
// agree with it. Copying with memcpy avoids reading the bytes through a pointer of the wrong type.
PanelItemDetails::StatValue PanelItemDetails::StatValue::ofInt(int32_t p_Value)
{
  StatValue value;
  std::memcpy(value.bytes, &p_Value, sizeof(p_Value));
  return value;
}

PanelItemDetails::StatValue PanelItemDetails::StatValue::ofFloat(float p_Value)
{
  StatValue value;
  std::memcpy(value.bytes, &p_Value, sizeof(p_Value));
  return value;
}

PanelItemDetails::StatValue PanelItemDetails::StatValue::ofText(const String& p_Text)
{
  StatValue value;
  // At most one byte less than the array is copied, so a longer text is cut off at that length.
  std::strncpy(value.bytes, p_Text.c_str(), sizeof(value.bytes) - 1u);
  return value;
}

int32_t PanelItemDetails::StatValue::asInt() const
{
  int32_t value = 0;
  std::memcpy(&value, bytes, sizeof(value));
  return value;
}

float PanelItemDetails::StatValue::asFloat() const
{
  float value = 0.0f;
  std::memcpy(&value, bytes, sizeof(value));
  return value;
}

String PanelItemDetails::StatValue::asText() const
{
  // The length search stops at the end of the array, so the read stays inside it even if no zero
  // byte is found.
  return String(bytes, strnlen(bytes, sizeof(bytes)));
}

// Resolves the panel from the outside in: the panel's own shape, then its header, base and
// description groups, then the parts below each. The same names, such as kDescText or kLineLabel,
// occur in more than one group, so each search has to start from its own group to find the right
// part.
void PanelItemDetails::initShapes(Ref p_Root, Name32 p_Name)
{
  if (!TESSEL_FATAL_ASSERT(p_Root.valid(), "Uninitialized Ref"))
    return;
  shapeRoot = UI::Shape::findDeepChildByName(p_Root, p_Name);
  focusShape = Ref::Invalid;
  // The texts and images are the components of their shapes; a sheet that lacks one is reported.
  const auto text = [](Ref p_Below, Name32 p_Name) { return Helper::findComponentByShapeName(p_Below, kTextComponent, p_Name); };
  const auto image = [](Ref p_Below, Name32 p_Name) { return Helper::findComponentByShapeName(p_Below, kImageComponent, p_Name); };
  const Ref header = UI::Shape::findChildByName(shapeRoot, kShapeHeader);
  itemNameText = text(header, kItemNameText);
  itemTypeText = text(header, kItemTypeText);
  mainStatText = text(header, kMainStatText);
  mainStatDiffText = text(header, kMainStatDiffText);
  mainStatLabelText = text(header, kMainStatLabelText);
  const Ref base = UI::Shape::findChildByName(shapeRoot, kShapeBase);
  iconShape = UI::Shape::findChildByName(base, kShapeIcon);
  iconImage = image(base, kImgFg);
  backgroundImage = image(base, kImgBg);
  promptImage = image(base, kPromptImageShape);
  // The prompt is held twice: promptImage is the component that receives the button image,
  // promptShape the shape that is shown, hidden and given the effect.
  promptShape = UI::Shape::findDeepChildByName(base, kPromptImageShape);
  tierText = text(base, kTierText);
  baseDescText = text(base, kDescText);
  baseExtraText = text(base, kBaseExtraText);
  const auto lineOf = [&text](Ref p_Root) {
    // The values go into LineShapes by position: root, label, value, diff. Reordering its fields
    // would swap the texts without a compile error.
    return LineShapes{p_Root, text(p_Root, kLineLabel), text(p_Root, kLineValue), text(p_Root, kLineDiff)};
  };
  for (uint32_t i = 0u; i < kMainLineCount; ++i)
    mainLines[i] = lineOf(UI::Shape::findDeepChildByName(base, mainLineNames()[i]));
  // The description group is also the shape that fadeVisible animates, so descriptions, set
  // bonuses and element lines fade together.
  fadeShape = UI::Shape::findChildByName(shapeRoot, kShapeDesc);
  descText = text(fadeShape, kDescText);
  setBonusText = text(fadeShape, kSetBonusText);
  for (uint32_t i = 0u; i < kElementLineCount; ++i)
    elementLines[i] = lineOf(UI::Shape::findDeepChildByName(fadeShape, elementLineNames()[i]));
}

// The argument is ignored; the device is asked for again through isPadInUse. setItem calls this as
// well, so a changed kShowPrompt flag takes full effect with the next item at the latest.
void PanelItemDetails::onInputDeviceChanged(bool)
{
  if ((displayFlags & kShowPrompt) == 0u)
  {
    // Blank names leave the prompt empty.
    setInputButtonImage(promptImage, Name32::Blank, Name32::Blank, Name32::Blank, 1.0f, 1.0f);
    UI::Shape::setVisible(promptShape, false);
    return;
  }
  // The prompt names the confirm button of the device in use, and its effect loops with it.
  UI::Shape::setVisible(promptShape, true);
  setInputButtonImage(promptImage, kPromptPadImage, kPromptKeyImage, Name32::Blank, 1.0f, 1.0f);
  Helper::FxParameters fx;
  fx.shape = promptShape;
  fx.size = 1.0f;
  fx.effectName = isPadInUse() ? kPromptPadFx : Helper::kDefaultFxEffect;
  Helper::createFxLoop(fx);
}

// Hands out the next entry of the fixed statLines array, or null with a warning once kMaxStatLines
// are in use, so callers have to check. The entry belongs to the panel and is reused after setItem
// sets the count back to 0.
PanelItemDetails::StatLine* PanelItemDetails::nextStatLine(const char* p_Function)
{
  if (statLineCount >= kMaxStatLines)
  {
    logWarning(p_Function, "Increase amount of available stat lines");
    return nullptr;
  }
  StatLine& line = statLines[statLineCount++];
  // Entries are reused from item to item, so options such as alwaysShow or lowerIsBetter left by
  // the previous item must be wiped.
  line = StatLine();
  return &line;
}

// Takes values already packed as StatValue, so the caller must have packed them to suit p_Format.
// The entry is returned so that the caller can set what has no parameter, such as inElementArea,
// lowerIsBetter or alwaysShow; it is null when the list is full.
PanelItemDetails::StatLine* PanelItemDetails::addStat(uint32_t p_Format, const String& p_Icon, Name32 p_Label,
                                                      const StatValue& p_Value, const StatValue& p_Compare,
                                                      const String& p_Suffix)
{
  StatLine* line = nextStatLine("Vantrel::UINext::PanelItemDetails::addStat");
  if (line == nullptr)
    return nullptr;
  line->format = p_Format;
  line->iconName = p_Icon;
  line->labelId = p_Label;
  line->value = p_Value;
  line->compareValue = p_Compare;
  line->suffix = p_Suffix;
  return line;
}

// Generates the typed variants of addStat. Each use ties a format to the matching StatValue
// packer, so callers of these methods cannot mix them up; a new use has to pair an integer format
// with ofInt and a float format with ofFloat. #p_Name puts the generated method's name into the
// warning.
#define VT_DETAILS_ADD(p_Name, p_Format, p_Type, p_Of)                                                                       \
  PanelItemDetails::StatLine* PanelItemDetails::p_Name(const String& p_Icon, Name32 p_Label, p_Type p_Value, p_Type p_Compare, \
                                                       const String& p_Suffix)                                               \
  {                                                                                                                          \
    StatLine* line = nextStatLine("Vantrel::UINext::PanelItemDetails::" #p_Name);                                           \
    if (line != nullptr)                                                                                                     \
    {                                                                                                                        \
      line->format = p_Format;                                                                                               \
      line->iconName = p_Icon;                                                                                               \
      line->labelId = p_Label;                                                                                               \
      line->value = StatValue::p_Of(p_Value);                                                                                \
      line->compareValue = StatValue::p_Of(p_Compare);                                                                       \
      line->suffix = p_Suffix;                                                                                               \
    }                                                                                                                        \
    return line;                                                                                                             \
  }
VT_DETAILS_ADD(addStatInt, kFormatInt, int32_t, ofInt)
VT_DETAILS_ADD(addStatIntChange, kFormatIntChange, int32_t, ofInt)
VT_DETAILS_ADD(addStatPercentage, kFormatPercentage, float, ofFloat)
VT_DETAILS_ADD(addStatPercentageChange, kFormatSignedPercentage, float, ofFloat)
#undef VT_DETAILS_ADD

PanelItemDetails::StatLine* PanelItemDetails::addStatShortString(const String& p_Icon, Name32 p_Label, const String& p_Text)
{
  StatLine* line = nextStatLine("Vantrel::UINext::PanelItemDetails::addStatShortString");
  if (line == nullptr)
    return nullptr;
  line->format = kFormatShortText;
  line->iconName = p_Icon;
  line->labelId = p_Label;
  line->value = StatValue::ofText(p_Text);
  // Comparing the text with itself gives order 0 in showStatLine, so these lines get no colour and
  // no arrow.
  line->compareValue = line->value;
  return line;
}

// Turns the stats that buff scripts export for display into short text lines. A buff that is
// unknown, has no script namespace or exports uneven arrays is skipped, and the loop goes on with
// the next one.
void PanelItemDetails::addStatsForBuffs(const Name32* p_Buffs, uint32_t p_Count)
{
  for (uint32_t i = 0u; i < p_Count; ++i)
  {
    const Tessel::Core::BuffManager::Buff* buff = Tessel::Core::BuffManager::getBuffByName(p_Buffs[i]);
    if (buff == nullptr)
      continue;
    Tessel::Core::ScriptingEnvironment::Namespace* space = buff->getScriptingNamespace();
    if (space == nullptr)
    {
      logWarning("Vantrel::UINext::PanelItemDetails::addStatsForBuffs", "buff script's ui data is not exported correctly.");
      continue;
    }
    const Name32 refresh("refreshStats");
    // The refresh has to run before the arrays are read, as it is the script's chance to bring
    // them up to date. A script without the function is read as it stands.
    if (space->isFunctionDefined(refresh))
      space->callFunction(refresh);
    String icons[3];
    String values[3];
    Name32 labels[3];
    const uint32_t iconCount = Helper::readScriptStringArray(*space, "GUIStatsIcons", icons, 3u);
    const uint32_t valueCount = Helper::readScriptStringArray(*space, "GUIStatsValues", values, 3u);
    const uint32_t labelCount = Helper::readScriptNameArray(*space, "GUIStatsLabels", labels, 3u);
    // The three arrays are parallel: entry 1 of the icons belongs to entry 1 of the values and of
    // the labels. With 3 icons and 2 values the pairing is unknown, so none of this buff's lines
    // are added.
    if (!TESSEL_FATAL_ASSERT(iconCount == valueCount && valueCount == labelCount, "counts of exported stats don't match"))
      continue;
    for (uint32_t entry = 0u; entry < iconCount; ++entry)
      addStatShortString(icons[entry], labels[entry], values[entry]);
  }
}

void PanelItemDetails::showStatLine(const StatLine& p_Line)
{
  const bool element = p_Line.inElementArea;
  // A reference to the counter of the chosen area, so the increment at the end moves that area on.
  // Main and element lines fill independently, and once an area is full its further entries are
  // dropped without a message.
  uint32_t& count = element ? elementLineCount : mainLineCount;
  if (count >= (element ? kElementLineCount : kMainLineCount))
    return;
  const LineShapes& shapes = element ? elementLines[count] : mainLines[count];
  UI::Shape::setVisible(shapes.root, true);
  // Label, with the icon before it (or after it, as the page asks).
  String label;
  const bool after = (displayFlags & kIconsAfterLabel) != 0u;
  // Element lines have the icon in front regardless of kIconsAfterLabel; only main lines obey the
  // flag. The two also use different tag helpers, makeImageTag and makeImageTagAnyAtlas.
  if (!p_Line.iconName.empty())
  {
    if (element)
      label += Helper::makeImageTag(p_Line.iconName, 1.5f) + " ";
    else if (!after)
      label += " " + Helper::makeImageTagAnyAtlas(p_Line.iconName, 1.5f) + " ";
  }
  // A valid labelId wins over labelText, which serves labels that have no string id.
  label += p_Line.labelId.valid() ? localized(p_Line.labelId) : p_Line.labelText;
  if (!element && after && !p_Line.iconName.empty())
    label += "  " + Helper::makeImageTagAnyAtlas(p_Line.iconName, 1.5f);
  UI::Component::Text::setText(shapes.label, label);

  bool valuePresent = false;
  bool comparePresent = false;
  String value = formatValue(p_Line.format, p_Line.value, valuePresent);
  String compare = formatValue(p_Line.format, p_Line.compareValue, comparePresent);
  // A zero value is still written when kCompare is set and the other side has something. With 0
  // against 5 the line reads 0 and can be coloured as worse; without kCompare the value stays
  // blank.
  const bool shown = p_Line.alwaysShow || valuePresent || ((displayFlags & kCompare) != 0u && comparePresent);
  value = shown ? value + p_Line.suffix : String();
  if (!comparePresent)
    compare.clear();
  const int order = compareValues(p_Line.format, p_Line.value, p_Line.compareValue);
  // With 12 against 15 order is -1, which is worse, unless lowerIsBetter is set, as then the
  // smaller number wins.
  const bool better = p_Line.lowerIsBetter ? order < 0 : order > 0;
  String diff;
  if (order != 0)
  {
    // The preview takes precedence over kCompare: it puts the other value into the diff text and
    // leaves the value uncoloured. The brackets are replaced by spaces when the line's own value
    // is blank.
    if ((displayFlags & kUpgradePreview) != 0u)
      diff = Helper::colorText(String(shown ? "[" : "  ") + Helper::makeImageTag("diff_arrow_up", arrowScale) + compare +
                                   p_Line.suffix + (shown ? "]" : " "),
                               Helper::kColorPreview);
    else if ((displayFlags & kCompare) != 0u)
      value = Helper::colorText(value, better ? Helper::kColorPositive : Helper::kColorNegative);
  }
  if ((displayFlags & kUpgradePreview) != 0u)
    UI::Component::Text::setText(shapes.diff, diff);
  UI::Component::Text::setText(shapes.value, value);
  // Reached only after a line was written, so the lines of an area fill without gaps.
  ++count;
}

// Picks the background by the first item flag that matches, so the order of the tests decides for
// items with several flags. The tier image for p_TierLevel is the default when none applies.
// p_Level is separate because it serves as the state of quest items and the level of consumables.
void PanelItemDetails::showBackground(const ItemInstance* p_Item, const Helper::Stats::ItemStats& p_Stats, int32_t p_TierLevel,
                                      int32_t p_Level)
{
  const Tessel::Core::ItemType* type = p_Item->getItemType();
  const uint32_t flags = type->getItemFlags();
  const bool questKindA = (flags & kFlagQuest) != 0u;
  const bool questKindB = (flags & kFlagLog) != 0u;
  Name32 image = Helper::getTierBackgroundImage(p_TierLevel);
  bool plain = false;
  if ((flags & VTHelper::kItemFlagConstructionPlan) != 0u)
    image = (p_Stats.words[7] & 0xFFu) != 0u ? kBlueprintOwnedBackground : kBlueprintBackground;
  else if ((flags & VTHelper::kItemFlagTieredMaterial) != 0u)
    image = Helper::getTierBackgroundImage(type->getItemLevel());
  else if ((flags & VTHelper::kItemFlagMaterial) != 0u)
    image = getMaterialBackgroundImage(type->getItemLevel());
  else if (questKindA && questKindB)
  {
    // Level 0 falls back to the type's own level. States 1 and 2 give the plain white image, 3 and
    // 4 their own, and other values a blank name.
    const int32_t state = p_Level != 0 ? p_Level : type->getItemLevel();
    plain = state == 1 || state == 2;
    image = plain ? kWhiteBackground : state == 3 ? kSpecialLevel3Background : state == 4 ? kSpecialLevel4Background : Name32::Blank;
  }
  else if (questKindA || questKindB)
  {
    plain = true;
    image = kWhiteBackground;
    // A note without a conversation to replay shows red.
    if (!questKindA && !hasLinkedConversation(p_Item))
      UI::Component::Image::setImageColor(backgroundImage, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
  }
  else if ((flags & VTHelper::kItemFlagDroneModule) != 0u)
    image = kDroneBackground;
  else if ((flags & VTHelper::kItemFlagImplant) == 0u && (flags & VTHelper::kItemFlagConsumable) != 0u)
    image = getConsumableBackgroundImage(p_Level);
  UI::Component::Image::setImageName(backgroundImage, image);
  // The plain flag and the red colour are only ever set here. setItem resets both before calling,
  // otherwise they would carry over to the next item.
  if (plain)
    UI::Component::Image::setImageFlags(backgroundImage, Tessel::UI3D::ImageComponent::kImageFlagPlain);
}

void PanelItemDetails::setItemIcon(Name32 p_Icon)
{
  // The item atlas, then the second one, then the item atlas's fallback icon.
  if (!setImageIfPresent(iconImage, kItemAtlas, p_Icon) && !setImageIfPresent(iconImage, kSecondItemAtlas, p_Icon))
    setImageIfPresent(iconImage, kItemAtlas, kFallbackItemIcon);
}

// Builds the text for the full and the half set bonus of the type's set, each with a count of worn
// pieces. A bonus whose buff is not found contributes nothing. p_HalfAdded tells the caller
// whether the text ends with the half bonus, which then needs a blank line before a description.
String PanelItemDetails::setBonusBlock(const Tessel::Core::ItemType* p_Type, bool& p_HalfAdded) const
{
  p_HalfAdded = false;
  Name32 half = Name32::Blank;
  Name32 full = Name32::Blank;
  VTHelper::getGearPiceSetBonuses(p_Type, half, full);
  std::vector<Name32> active;
  MenuContext* context = getMenuContext();
  // Without a context or live gear the active list stays empty, and both counts show in the
  // inactive colour.
  if (context != nullptr)
  {
    Helper::ensureGameObjectCache(*context);
    if (const Tessel::Core::CombatGearComponent* gear = context->playerGear.getLive())
      gear->getActiveSetBoniBuffNames(active);
  }
  const auto isActive = [&active](Name32 p_Buff) { return std::find(active.begin(), active.end(), p_Buff) != active.end(); };
  const uint32_t pieces = VTHelper::countEquippedSetPieces(p_Type);
  const auto block = [&](Name32 p_Buff, const char* p_Icon, Name32 p_Label, uint32_t p_Count, const char* p_Of) {
    const Tessel::Core::BuffManager::Buff* buff = Tessel::Core::BuffManager::getBuffByName(p_Buff);
    if (buff == nullptr)
      return String();
    const String count = String(" (") + std::to_string(p_Count).c_str() + p_Of;
    // The colour follows the gear's list of active buffs, not the piece count shown next to it.
    const String line = Helper::makeImageTag(p_Icon, 1.5f) + localized(p_Label) +
                        Helper::colorText(count, isActive(p_Buff) ? Helper::kColorSetBonusActive : Helper::kColorSetBonusInactive);
    String description = localized(buff->name);
    // A description of up to 134 bytes starts on a line of its own; a longer one runs on directly
    // behind the heading line.
    if (description.size() <= 134u)
      description = "\n" + description;
    return Helper::thickText(line, 0.1f) + Helper::thickText(description, -0.15f);
  };
  String text;
  const String six = block(full, "icon_char_setboni_full", kFullSetBonusLabel, pieces, "/6) ");
  if (!six.empty())
    text += six + "\n\n";
  // The count is capped at 3 here only: with 4 pieces worn, the full bonus reads 4/6 and the half
  // bonus 3/3.
  const String three = block(half, "icon_char_setboni_half", kHalfSetBonusLabel, std::min(pieces, 3u), "/3) ");
  if (!three.empty())
  {
    text += three;
    p_HalfAdded = true;
  }
  return text;
}

// Redraws the whole panel for p_Item at p_Level. p_Compare with p_CompareLevel supplies the values
// to compare against, and p_Mode decides which levels the tier text and the background use. A null
// p_Item leaves a cleared panel with a prompt text as its name. initShapes must have run before.
void PanelItemDetails::setItem(const ItemInstance* p_Item, int32_t p_Level, const ItemInstance* p_Compare,
                               int32_t p_CompareLevel, uint32_t p_Mode)
{
  statLineCount = 0u;
  mainLineCount = 0u;
  elementLineCount = 0u;
  onInputDeviceChanged(isPadInUse());
  // Hides and blanks all lines first, because showStatLine touches only those it fills. After an
  // item with four lines, one with two would otherwise keep two old ones. The diff texts matter as
  // well, since they are written only in the preview.
  for (const LineShapes* lines : {static_cast<const LineShapes*>(mainLines), static_cast<const LineShapes*>(elementLines)})
  {
    const uint32_t count = lines == mainLines ? kMainLineCount : kElementLineCount;
    for (uint32_t i = 0u; i < count; ++i)
    {
      UI::Shape::setVisible(lines[i].root, false);
      UI::Component::Text::setText(lines[i].value, "");
      UI::Component::Text::setText(lines[i].diff, "");
    }
  }
  for (Ref text : {itemNameText, itemTypeText, mainStatText, mainStatDiffText, mainStatLabelText, descText, setBonusText, tierText})
    UI::Component::Text::setText(text, "");
  UI::Shape::setVisible(iconShape, false);
  UI::Component::Text::setStringId(baseDescText, Name32::Blank);
  UI::Component::Text::setStringId(baseExtraText, Name32::Blank);
  if (p_Item == nullptr)
  {
    const Name32 empty = (displayFlags & kAlternativeEmptyText) != 0u ? kPromptNoItemAlt : kPromptNoItem;
    UI::Component::Text::setText(itemNameText, localized(empty));
    return;
  }
  // The blocks of both items at their levels (the item itself when nothing is compared).
  Helper::Stats::ItemStats stats;
  statsAt(p_Item, p_Level, stats);
  // Starting from a copy makes all differences vanish when p_Compare is null, so no colours or
  // arrows appear.
  Helper::Stats::ItemStats compared = stats;
  if (p_Compare != nullptr)
    statsAt(p_Compare, p_CompareLevel, compared);

  const Tessel::Core::ItemType* type = p_Item->getItemType();
  const uint32_t flags = type->getItemFlags();
  // The descriptive name is preferred, with the plain name as fallback. Tiered materials have
  // their level worked into the text.
  const Name32 nameId = type->getDescriptiveName().valid() ? type->getDescriptiveName() : type->getName();
  UI::Component::Text::setText(itemNameText, (flags & VTHelper::kItemFlagTieredMaterial) != 0u
                                                 ? Helper::getLocalizedStringWithItemLevel(nameId, p_Item->getItemLevel())
                                                 : localized(nameId));
  const Name32 category = getItemCategoryStringId(p_Item);
  if (category.valid())
    UI::Component::Text::setText(itemTypeText, localized(category));

  // Icon and background; a plan shows the icon of what it builds.
  UI::Shape::setVisible(iconShape, true);
  const Tessel::Core::ItemType* product =
      (flags & VTHelper::kItemFlagConstructionPlan) != 0u ? VTHelper::getItemTypeFromBlueprintType(type) : nullptr;
  setItemIcon(product != nullptr ? product->getIconNameSmall() : type->getIconNameSmall());
  UI::Component::Image::setImageFlags(backgroundImage, 0u);
  UI::Component::Image::setImageColor(backgroundImage, glm::vec4(1.0f));
  // Mode 1 gives the background the tier of the compared level; the other modes use the shown
  // level.
  showBackground(p_Item, stats, p_Mode == 1u ? p_CompareLevel : p_Level, p_Level);

  // Tier, with an arrow to the tier it is compared with or previewed at.
  const bool untiered = (flags & kUntieredFlags) != 0u || (flags & 0x20200000u) == 0x20200000u || flags == 0x20000000u;
  if (!untiered)
  {
    String tier = tierName(p_Item->getItemLevel());
    const int32_t own = p_Item->getItemLevel();
    // Mode 2 compares the item's own level with p_Level: own 3 shown at 5 gives tier 3 with an up
    // arrow to tier 5. Other non-zero modes compare p_Level with p_CompareLevel, and mode 0 adds
    // no arrow. The text starts with the item's own tier in each case.
    if (p_Mode == 2u)
    {
      if (own != p_Level)
        tier += arrowPart(own < p_Level ? "diff_arrow_up" : "diff_arrow_down", arrowScale, tierName(p_Level),
                          own < p_Level ? Helper::kColorPositive : Helper::kColorNegative);
    }
    else if (p_Mode != 0u && p_Level != p_CompareLevel)
      tier += arrowPart(p_Level < p_CompareLevel ? "diff_arrow_up" : "diff_arrow_down", arrowScale, tierName(p_CompareLevel),
                        p_Level < p_CompareLevel ? Helper::kColorPositive : Helper::kColorNegative);
    UI::Component::Text::setText(tierText, tier);
    UI::Component::Text::setTextColor(tierText, glm::vec4(1.0f));
  }

  // The main value: defence, damage, or a drone module's physical damage.
  int32_t shownValue = 0;
  int32_t comparedValue = 0;
  bool hasMain = true;
  if (stats.kind() == Helper::Stats::Armor)
  {
    UI::Component::Text::setText(mainStatLabelText, Helper::makeImageTagWithText("icon_char_armor", 2.0f, Name32("ID_GUI_INVENTORY_DEFENSE")));
    // Armour shows a seventh of the stored number, with the fraction cut off. Both sides are cut
    // before they are compared, so 100 and 104 both become 14 and count as equal.
    shownValue = static_cast<int32_t>(static_cast<float>(stats.getInt(14)) * 0.14285715f);
    comparedValue = static_cast<int32_t>(static_cast<float>(compared.getInt(14)) * 0.14285715f);
  }
  else if (stats.kind() == Helper::Stats::Weapon)
  {
    UI::Component::Text::setText(mainStatLabelText, Helper::makeImageTagWithText("icon_char_dmg", 2.0f, Name32("ID_GUI_INVENTORY_DAMAGE")));
    shownValue = stats.getInt(14);
    comparedValue = compared.getInt(14);
  }
  else if (stats.kind() == Helper::Stats::DroneModule && stats.getInt(9) >= 1)
  {
    UI::Component::Text::setText(mainStatLabelText, Helper::makeImageTagWithText("icon_char_dmg", 2.0f, Name32("ID_GUI_INVENTORY_DAMAGE")));
    shownValue = stats.getInt(9);
    comparedValue = compared.getInt(9);
  }
  else
    hasMain = false;
  const String mainText = shownValue > 0 ? Helper::formatThousands(shownValue) : String();
  UI::Component::Text::setText(mainStatText, mainText);
  UI::Component::Text::setTextColor(mainStatText, kMainValueColor);
  if (hasMain && shownValue != comparedValue)
  {
    // The preview leaves the main number as it is and writes the other one beside it, while
    // kCompare only recolours the main number. Differing values need one of the two flags, or the
    // assertion below fires; callers that pass a differing item or level must have set it.
    if ((displayFlags & kUpgradePreview) != 0u)
      UI::Component::Text::setText(mainStatDiffText,
                                   Helper::colorText("[" + Helper::makeImageTag("diff_arrow_up", arrowScale) +
                                                         Helper::formatThousands(comparedValue) + "]",
                                                     Helper::kColorPreview));
    else if ((displayFlags & kCompare) != 0u)
      UI::Component::Text::setText(mainStatText, Helper::colorText(mainText, shownValue < comparedValue ? Helper::kColorNegative
                                                                                                        : Helper::kColorPositive));
    else
      TESSEL_FATAL_FAIL("Unsupported code path - investigate");
  }

  // The stat lines, as far as each area has room.
  addItemStats(stats, compared, p_Item, type, p_Level);
  // Entries keep the order in which they were added, so when an area has too little room the later
  // ones are the ones left out.
  for (uint32_t i = 0u; i < statLineCount; ++i)
    if (passesFilter(statLines[i]))
      showStatLine(statLines[i]);

  // A plan with a product speaks for an armour piece of the product's type from here on, but
  // writes into the description.
  const Tessel::Core::ItemType* described = product != nullptr ? product : type;
  Helper::Stats::ItemStats describedStats = stats;
  if (product != nullptr)
  {
    const MenuContext* context = getMenuContext();
    // The product exists only as a type, so its stats are read with a null item. describedStats is
    // used only to tell whether the description is about armour; numbers above come from the plan
    // itself.
    Helper::Stats::populateItemStats(nullptr, product, p_Level, describedStats, context != nullptr ? context->playthroughNumber : 0);
  }
  const bool armor = isArmorStats(describedStats);
  // While a fade-out is still running its animation will hide the group, so a new item must not
  // change the visibility in between.
  if (!Tessel::Core::Interpolation::isAlive(hideAnimation))
    UI::Shape::setVisible(fadeShape, (displayFlags & kShowDescriptionGroup) != 0u);

  String text;
  const uint32_t describedFlags = described->getItemFlags();
  const String description = localized(described->getItemDescriptionShort());
  // Armour gets the set bonus text first, with its description added only if the flags ask for it.
  // This tests the described type, so a plan for an armour piece comes here as well.
  if (armor)
  {
    bool halfAdded = false;
    text = setBonusBlock(described, halfAdded);
    const bool describe = (displayFlags & kShowDescription) != 0u ||
                          ((displayFlags & kShowDescriptionWeaponsImplants) != 0u && (describedFlags & 0x202u) != 0u);
    if (describe && described->getItemDescriptionShort().valid())
      text += (halfAdded ? "\n\n" : "") + Helper::thickText(description, -0.15f);
  }
  else if (stats.kind() == Helper::Stats::None && (flags & 0x28002000u) != 0u)
  {
    String expanded = description;
    // The level and the tech scrap amount are filled into the text before it is wrapped for
    // display. p_Level is used for both, so a preview shows the numbers of the previewed level.
    Helper::replaceItemLevelUnchecked(expanded, p_Level);
    const MenuContext* context = getMenuContext();
    Helper::replaceTechScrapAmount(expanded, VTHelper::getTechScrapCost(p_Item, p_Level, VTHelper::Value,
                                                                        context != nullptr ? context->playthroughNumber : 0));
    text = Helper::thickText(expanded, -0.15f);
  }
  else if ((flags & kFlagQuest) != 0u && (flags & kFlagLog) != 0u)
  {
    const int32_t level = p_Item->getItemLevel() != 0 ? p_Item->getItemLevel() : type->getItemLevel();
    // Level 4 replaces the item's own description with the failed text. An item level of 0 means
    // the type's level counts.
    String quest = localized(level == 4 ? Name32("ID_GUI_QUEST_DESC_FAILED") : type->getItemDescriptionShort());
    // A quest text may hold two versions split by a bar. From "abc|def" a non-zero
    // PlayerGenderFlag picks "def"; zero, or no live player data, picks "abc". A text without a
    // bar is used whole.
    const size_t bar = quest.find('|');
    if (bar != String::npos)
    {
      const MenuContext* context = getMenuContext();
      const Tessel::Core::GenericDataComponent* data = context != nullptr ? context->playerData.getLive() : nullptr;
      const bool second = data != nullptr && data->getIntVariable(Name32("PlayerGenderFlag")) != 0;
      quest = second ? quest.substr(bar + 1u) : quest.substr(0u, bar);
    }
    text = Helper::thickText(quest, -0.15f);
  }
  else if ((displayFlags & kShowDescription) != 0u ||
           ((displayFlags & kShowDescriptionWeaponsImplants) != 0u && (flags & 0x202u) != 0u))
  {
    if (type->getItemDescriptionShort().valid())
      text = Helper::thickText(description, -0.15f);
  }
  // Only a real armour piece writes to the set bonus text. Everything else, including a plan for
  // armour, goes to the description; the other text stays blank from the reset at the start.
  UI::Component::Text::setText(armor && product == nullptr ? setBonusText : descText, text);
}

// Stores the flags that later calls read; texts already on the panel do not change until the next
// setItem. Only the prompt's visibility is applied at once.
void PanelItemDetails::setDisplayFlags(uint32_t p_Flags)
{
  displayFlags = p_Flags;
  // An earlier fade-out may have left the alpha at 0, and the group would then stay invisible even
  // after setItem shows it.
  if ((p_Flags & kShowDescriptionGroup) != 0u)
    UI::Shape::setAlphaValue(fadeShape, 1.0f);
  UI::Shape::setVisible(promptShape, (p_Flags & kShowPrompt) != 0u);
}

// Shows or hides the description group, either at once or with a fade. Both older animations are
// destroyed first, as a hide still pending from an earlier call would switch off a group that has
// just been shown.
void PanelItemDetails::fadeVisible(bool p_Show, bool p_Immediately)
{
  Tessel::Core::Interpolation::destroyRef(fadeAnimation);
  Tessel::Core::Interpolation::destroyRef(hideAnimation);
  if (p_Immediately)
  {
    UI::Shape::setVisible(fadeShape, p_Show);
    UI::Shape::setAlphaValue(fadeShape, p_Show ? 1.0f : 0.0f);
    return;
  }
  if (p_Show)
  {
    // Alpha goes to 0 before the group becomes visible, so it does not flash up at full strength
    // first.
    UI::Shape::setAlphaValue(fadeShape, 0.0f);
    fadeAnimation = PropertyHelper::animate(fadeShape, kAlphaValue, Variant(1.0f), 0.35f, 10u, 0.0f, false);
    UI::Shape::setVisible(fadeShape, true);
    return;
  }
  UI::Shape::setAlphaValue(fadeShape, 1.0f);
  fadeAnimation = PropertyHelper::animate(fadeShape, kAlphaValue, Variant(0.0f), 0.25f, 0u, 0.0f, false);
  // Alpha alone would leave an invisible shape switched on, so a second animation turns Visible
  // off. Its -0.25f has the size of the fade's 0.25f, so look at both when changing either.
  // setItem checks this ref to see whether a fade-out is under way.
  hideAnimation = PropertyHelper::animate(fadeShape, kVisible, Variant(false), 0.01f, 0u, -0.25f, false);
}
} // namespace Vantrel::UINext
