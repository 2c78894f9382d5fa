#pragma once
// The item details panel: an item's name, category, icon with its tier background, tier,
// main value, stat lines, element lines, set bonuses and description, optionally compared
// with a second item or previewed at another level. The page chooses the presentation
// through the display flags and calls setItem whenever the selection changes.

#include "TesselCoreItem.h"
#include "TesselFoundationMemory.h"
#include "VTNextUIHelper.h"
#include "VTNextUIItemStats.h"

#include <cstring>

namespace Vantrel::UINext
{
using Tessel::Foundation::String;

class PanelItemDetails : public ComplexWidget
{
public:
  enum DisplayFlags : uint32_t
  {
    kShowDescriptionGroup = 0x01u,
    kIconsAfterLabel = 0x02u,
    kCompare = 0x04u,
    kUpgradePreview = 0x08u,
    kAlternativeEmptyText = 0x10u,
    kShowDescription = 0x20u,
    kShowDescriptionWeaponsImplants = 0x40u,
    kShowPrompt = 0x80u,
  };

  enum StatFormat : uint32_t
  {
    kFormatRating = 1u,
    kFormatInt = 2u,
    kFormatIntChange = 3u,
    kFormatFloat = 4u,
    kFormatSignedFloat = 5u,
    kFormatPercentage = 6u,
    kFormatSignedPercentage = 7u,
    kFormatShortText = 8u,
  };

  // An int (formats 1-3), a float (4-7) or a text of up to 15 characters (8).
  struct StatValue
  {
    char bytes[16] = {};

    static StatValue ofInt(int32_t p_Value);
    static StatValue ofFloat(float p_Value);
    static StatValue ofText(const String& p_Text);
    int32_t asInt() const;
    float asFloat() const;
    String asText() const;
  };

  struct StatLine
  {
    uint32_t format = 0u;
    StatValue value;
    StatValue compareValue;
    Name32 labelId;
    String labelText;
    String suffix;
    String iconName;
    bool alwaysShow = false;
    bool inElementArea = false;
    bool lowerIsBetter = false;
  };

  struct LineShapes
  {
    Ref root;
    Ref label;
    Ref value;
    Ref diff;
  };

  static constexpr uint32_t kMaxStatLines = 32u;
  static constexpr uint32_t kMainLineCount = 5u;
  static constexpr uint32_t kElementLineCount = 4u;

  virtual ~PanelItemDetails() = default;
  void initShapes(Ref p_Root, Name32 p_Name) override;
  void update() override {}
  bool onInputPushed(const Tessel::Core::Next::PolledEventData& p_Event) override { return false; }
  bool onInputAction(Name32 p_Action) override { return false; }

  // Bit 0x01 shows the fade shape at full alpha; the prompt shows exactly with bit 0x80.
  void setDisplayFlags(uint32_t p_Flags);
  uint32_t getDisplayFlags() const { return displayFlags; }
  // The item at the level (null: the empty panel), compared with another item.
  void setItem(const Tessel::Core::ItemInstance* p_Item, int32_t p_Level, const Tessel::Core::ItemInstance* p_Compare,
               int32_t p_CompareLevel, uint32_t p_Mode);
  void fadeVisible(bool p_Show, bool p_Immediately);
  void onInputDeviceChanged(bool p_Pad) override;

  // The add operations return the new record, or null (with a warning) when all 32 are used.
  StatLine* addStatInt(const String& p_Icon, Name32 p_Label, int32_t p_Value, int32_t p_Compare,
                       const String& p_Suffix = String());
  StatLine* addStatIntChange(const String& p_Icon, Name32 p_Label, int32_t p_Value, int32_t p_Compare,
                             const String& p_Suffix = String());
  StatLine* addStatPercentage(const String& p_Icon, Name32 p_Label, float p_Value, float p_Compare,
                              const String& p_Suffix = String());
  StatLine* addStatPercentageChange(const String& p_Icon, Name32 p_Label, float p_Value, float p_Compare,
                                    const String& p_Suffix = String());
  StatLine* addStatShortString(const String& p_Icon, Name32 p_Label, const String& p_Text);
  StatLine* addStat(uint32_t p_Format, const String& p_Icon, Name32 p_Label, const StatValue& p_Value,
                    const StatValue& p_Compare, const String& p_Suffix = String());
  // Up to three lines per buff, as its script exports them.
  void addStatsForBuffs(const Name32* p_Buffs, uint32_t p_Count);
  // The lines of the item's kind (A the shown block, B the compared one).
  void addItemStats(const Helper::Stats::ItemStats& p_A, const Helper::Stats::ItemStats& p_B,
                    const Tessel::Core::ItemInstance* p_Item, const Tessel::Core::ItemType* p_Type, int32_t p_Level);

  uint32_t getStatLineCount() const { return statLineCount; }
  const StatLine& getStatLine(uint32_t p_Index) const { return statLines[p_Index]; }
  uint32_t getMainLineCount() const { return mainLineCount; }
  uint32_t getElementLineCount() const { return elementLineCount; }
  const LineShapes& getMainLine(uint32_t p_Index) const { return mainLines[p_Index]; }
  const LineShapes& getElementLine(uint32_t p_Index) const { return elementLines[p_Index]; }
  Ref getTierText() const { return tierText; }
  Ref getMainStatText() const { return mainStatText; }
  Ref getMainStatDiffText() const { return mainStatDiffText; }
  Ref getSetBonusText() const { return setBonusText; }
  Ref getDescText() const { return descText; }
  Ref getPromptImage() const { return promptImage; }

  Ref getFadeShape() const { return fadeShape; }
  Ref getPromptShape() const { return promptShape; }
  Ref getItemNameText() const { return itemNameText; }

private:
  StatLine* nextStatLine(const char* p_Function);
  void showStatLine(const StatLine& p_Line);
  void setItemIcon(Name32 p_Icon);
  // The background of the item's kind or tier: p_TierLevel is the level a tier image shows,
  // p_Level the shown level.
  void showBackground(const Tessel::Core::ItemInstance* p_Item, const Helper::Stats::ItemStats& p_Stats, int32_t p_TierLevel,
                      int32_t p_Level);
  // The set bonus text of an armour piece of the type (the six- and three-piece lines).
  String setBonusBlock(const Tessel::Core::ItemType* p_Type, bool& p_HalfAdded) const;

  uint32_t displayFlags = 0u;
  Ref fadeAnimation;
  Ref hideAnimation;
  uint32_t mainLineCount = 0u;
  uint32_t elementLineCount = 0u;
  Ref itemNameText;
  Ref itemTypeText;
  Ref mainStatText;
  Ref mainStatDiffText;
  Ref mainStatLabelText;
  Ref iconShape;
  Ref iconImage;
  Ref backgroundImage;
  Ref tierText;
  Ref promptShape;
  Ref promptImage;
  Ref baseDescText;
  Ref baseExtraText;
  LineShapes mainLines[kMainLineCount];
  Ref fadeShape;
  Ref descText;
  Ref setBonusText;
  LineShapes elementLines[kElementLineCount];
  StatLine statLines[kMaxStatLines];
  uint32_t statLineCount = 0u;
  float arrowScale = 2.0f;
};

// The "MaterialCategory..." text id of the type's first gear flag; blank for none.
Name32 getMaterialCategoryStringId(const Tessel::Core::ItemType* p_Type);
// The category text id of the item's type (blank for none).
Name32 getItemCategoryStringId(const Tessel::Core::ItemInstance* p_Item);
} // namespace Vantrel::UINext
