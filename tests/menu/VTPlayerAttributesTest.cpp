// The player's status attributes from the worn armour pieces, the weapon, the equipped implants'
// totals and the buffs, and the status bar's two attribute panels on the shipped sheet.

#include "TesselCoreCombat.h"
#include "TesselCoreCombatGearPieceComponent.h"
#include "TesselUISystem.h"
#include "VTImplantModifierTotals.h"
#include "VTMenuTestWorld.h"
#include "VTNextUIItemStats.h"
#include "VTNextUIStatusBar.h"

namespace
{
using namespace VTMenuTest;
using Vantrel::Helper::Stats::PlayerStatusAttributes;
using Vantrel::Helper::Stats::populatePlayerStatusAttributes;
namespace UI = Tessel::UI;

const Name32 kPiece("menu_test_piece");

class ItemStatsPlayerAttributes : public MenuWorld
{
protected:
  void SetUp() override
  {
    // The base has to run first: it clears the type registry and creates the player that the
    // pieces are hung on.
    MenuWorld::SetUp();
    ItemType* piece = ItemTypeManager::getInstance()->addItemType(kPiece, Vantrel::VTHelper::kItemFlagHead);
    Vantrel::ItemDataArmorPieceDesc desc;
    // The values tell rounding per piece from rounding the sum. Two pieces give 2 + 2 = 4 physical
    // and 1 + 1 = 2 fire, while sevenths of the sums 40 and 26 would give 5 and 3.
    desc.DamageReductionPhysical = 20.0f;
    desc.DamageReductionFire = 13.0f;
    ASSERT_TRUE(piece->createAdditionalData(Name32("ItemDataArmorPiece"), &desc));
    // Two pieces worn: reductions count in whole sevenths per piece (20 -> 2, 13 -> 1).
    for (const char* child : {"head", "lowerbody"})
    {
      Ptr<GameObject> object(new GameObject(Name32(child)));
      auto* gearPiece = new CombatGearPieceComponent();
      gearPiece->setItemInstance(addTo(playerInventory(), kPiece, 1u, 1));
      object->addComponent(Ptr<GameObjectComponent>(gearPiece));
      player->addChild(object);
    }
    // The totals are global and the tests write to them directly, so they are reset on both sides
    // of each test.
    Vantrel::resetImplantModifierTotals();
  }
  void TearDown() override
  {
    Vantrel::resetImplantModifierTotals();
    BuffManager::clearHooks();
    MenuWorld::TearDown();
  }
};

TEST_F(ItemStatsPlayerAttributes, DefencesSumThePiecesThenTheImplantFactorsAndTheBuffs)
{
  Vantrel::g_ImplantModifierTotals.AdditionalDefense = 0.5f;
  Vantrel::g_ImplantModifierTotals.TimedTrailer = 0.25f;
  // The hook adds to the value it is handed: 3 for type 0, read back as defense, 2 for type 1,
  // read back as fireDefense, and nothing for the others.
  BuffManager::ms_AdditionalDefense = [](GameObject*, float& p_Value, uint32_t p_Type, GameObject*) {
    p_Value += p_Type == 0u ? 3.0f : (p_Type == 1u ? 2.0f : 0.0f);
  };
  PlayerStatusAttributes attributes;
  populatePlayerStatusAttributes(attributes);
  // D = 4; g = round(4 x 0.5) = 2; h = round(6 x 0.25) = 2; the buffs add 3 to g + h.
  EXPECT_EQ(attributes.defense, 11);
  // The pieces' 2 plus the buff's 2. The implant factors stay out of it: applied as for the
  // physical value, they would add 1 and 1 and make 6.
  EXPECT_EQ(attributes.fireDefense, 4);
  EXPECT_EQ(attributes.poisonDefense, 0);
  EXPECT_EQ(attributes.nanoDefense, 0);
}

TEST_F(ItemStatsPlayerAttributes, WithoutAWeaponDamageComesFromTheImplantTotals)
{
  struct Case
  {
    float flatA;
    float flatB;
    float factor;
    float energyGain;
    int32_t damage;
    float shownGain;
  };
  // In the first case 4.5 must be cut to 4, as rounding it up to 5 would push the total past 6. In
  // the second a negative energy gain is shown as 0.
  const Case cases[] = {
      // F = trunc(round(2.6) + 1.5) = 4; G = round(4 x 0.5) = 2.
      {2.6f, 1.5f, 0.5f, 0.25f, 6, 0.25f},
      {0.0f, 0.0f, 0.0f, -0.5f, 0, 0.0f},
  };
  for (const Case& c : cases)
  {
    Vantrel::g_ImplantModifierTotals.PhysicalDamageBonus = c.flatA;
    Vantrel::g_ImplantModifierTotals.ElementalDamageBonus = c.flatB;
    Vantrel::g_ImplantModifierTotals.DamageFactor = c.factor;
    Vantrel::g_ImplantModifierTotals.EnergyGainModifier = c.energyGain;
    PlayerStatusAttributes attributes;
    populatePlayerStatusAttributes(attributes);
    EXPECT_EQ(attributes.physicalDamage, c.damage);
    EXPECT_FLOAT_EQ(attributes.energyGain, c.shownGain);
    // The elemental bonus of 1.5 went into the physical figure above, so no fire damage appears
    // without a weapon.
    EXPECT_EQ(attributes.fireDamage, 0);
    // No weapon: the attack speed stays at its floor.
    EXPECT_FLOAT_EQ(attributes.attackSpeed, 0.1f);
  }
}

TEST_F(ItemStatsPlayerAttributes, TheStatusBarShowsTheDefencesAndNoElementWithoutOne)
{
  UI::Shape::setMainWindowSize(320.0f, 180.0f, true);
  const Tessel::Foundation::Ref root = UI::System::createShapeFromFile("media-next/ui/sheet_ingame_menu_ui.json");
  ASSERT_TRUE(root.valid());
  Vantrel::UINext::StatusBar bar;
  bar.configure(&context, Name32::Blank, false);
  bar.initShapes(root, Name32::Blank);
  bar.updateAttributeTexts();
  // Only the two worn pieces count here, since SetUp reset the implant totals and this test sets
  // no buff hook.
  EXPECT_EQ(UI::Component::Text::getText(bar.getDefenceTitleText()), "4");
  // The leading space keeps a value such as 12 from passing as 2.
  EXPECT_NE(UI::Component::Text::getText(bar.getDefenceValueText(0)).find(" 2"), Tessel::Foundation::String::npos);
  EXPECT_EQ(UI::Component::Text::getText(bar.getOffenceTitleText()), "0");
  EXPECT_EQ(UI::Component::Text::getText(bar.getOffenceValueText(0)), "");
  EXPECT_EQ(UI::Component::Text::getStringId(bar.getOffenceLabelText(1)), Name32(0xecc9d9c7u));
  UI::System::destroyShape(root);
}
} // namespace
