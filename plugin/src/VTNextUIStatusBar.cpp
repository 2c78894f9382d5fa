/*
 * Fills a menu's status bar with the player's tech scrap, gear weight, health, stamina, battery
 * cells and combat attributes. initShapes must run first: it looks up the shapes below the bar's
 * root and keeps their refs. activate then refreshes the whole bar, and the update methods can
 * each redraw their own part. They read the live player components through the menu context, and
 * without those the tech scrap reads zero while health, stamina and cells keep what they last
 * showed.
 */
#include "VTNextUIStatusBar.h"

#include "TesselCoreApplication.h"
#include "TesselCoreScriptingEnvironment.h"
#include "TesselFoundationAssert.h"
#include "TesselUISystem.h"
#include "VTNextUIGearSlots.h"
#include "VTNextUIItemStats.h"
#include "VTNextUIMenuContext.h"
#include "VTNextUISheetShapeNames.h"
#include "VTNextUITextFormat.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::UINext
{
namespace UI = Tessel::UI;
using Tessel::Foundation::String;

namespace
{
const Name32 kStatusBarRoot(0xdc01b88cu);
const Name32 kTechscrapCostFraction(0x1dffb990u);
const Name32 kTechScrapTitle(0xc5125959u);
const Name32 kTechScrapCarried(0xfa95521cu);
const Name32 kTechScrapBanked(0x6188a07eu);
const Name32 kTextTechScrapTitle(0x58a4d933u);
const Name32 kTechScrapFx(0x14ddf69eu);
const Name32 kLevelDisplay(0xe7fcaac8u);
const Name32 kWeightGauge(0x2700dd3bu);
const Name32 kWeightPreviewGauge(0x6c1a5074u);
const Name32 kWeightText(0xfa844deau);
const Name32 kContentGroup(0xf8476ca1u);
const Name32 kHealthRow(0x9383817au);
const Name32 kStaminaRow(0x786af751u);
const Name32 kEnergyCellsRow(0xe88c6e6fu);
const Name32 kBarFill(0x1145f2b7u);
const Name32 kFullCells(0x805d443bu);
const Name32 kDefencePanel(0x812feee2u);
const Name32 kOffencePanel(0x53fa9badu);
// Indexed by element in the order fire, electric, poison, nano. The damages and kDamageIcons lists
// in updateAttributeTexts use the same index, so the three must be reordered together.
const Name32 kElementLabelIds[4] = {Name32(0x6dd5c27eu), Name32(0xd8716784u), Name32(0x72dd0010u), Name32(0xde17cb7cu)};
const Name32 kTextAttributeLabel1(0xecc9d9c7u);
const Name32 kTextAttributeLabel2(0xedbe5931u);
const Name32 kTextAttributeLabel3(0x71cda5bdu);
const Name32 kAttributeLabelIds[3] = {kTextAttributeLabel1, kTextAttributeLabel2, kTextAttributeLabel3};
const Name32 kEmptyCells(0x250c2601u);
// The player's point variables and the game script functions that turn them into maxima.
const Name32 kHealthPoints[2] = {Name32(0xE9D60F08u), Name32(0xBEAC8C80u)};
const Name32 kStaminaPoints[2] = {Name32(0x4449CD43u), Name32(0x228AADCBu)};
const Name32 kHealthFunction(0x5D3A20F9u);
const Name32 kStaminaFunction(0xBBDB3792u);
constexpr float kTwoPi = 6.2831853f;

// Passes both point variables to one script function and returns its result. Without an
// application, a scripting environment or player data the bonus is 0, so the maximum falls back to
// the base value alone.
int32_t pointsBonus(const Tessel::Core::GenericDataComponent* p_Data, const Name32 (&p_Points)[2], Name32 p_Function)
{
  const Tessel::Core::Application* application = Tessel::Core::Application::getInstancePtr();
  Tessel::Core::ScriptingEnvironment* scripts = application != nullptr ? application->getScriptingEnvironment() : nullptr;
  if (scripts == nullptr || p_Data == nullptr)
    return 0;
  return scripts->getGameNamespace().callIntFunction(p_Function, p_Data->getIntVariable(p_Points[0]),
                                                      p_Data->getIntVariable(p_Points[1]));
}

// "value/max" with thousands grouping.
String ofMaximum(int32_t p_Value, int32_t p_Maximum)
{
  return Helper::formatThousands(p_Value) + "/" + Helper::formatThousands(p_Maximum);
}
} // namespace

void StatusBar::initShapes(Ref p_Root, Name32)
{
  if (!TESSEL_FATAL_ASSERT(p_Root.valid(), "Uninitialized Ref"))
    return;
  // The lookups narrow down step by step, because names such as kBarFill, kAmountText and
  // kContentGroup are used in more than one place. Each is searched below its own row or panel; a
  // search from the root could return another row's shape.
  shapeRoot = UI::Shape::findDeepChildByName(p_Root, kStatusBarRoot);
  focusShape = Ref::Invalid;
  const Ref techScrap = UI::Shape::findDeepChildByName(shapeRoot, kTechscrapCostRoot);
  const Name32 text("Text");
  techScrapClockwork = Helper::findComponentByShapeName(techScrap, Name32("Clockwork"), kTechscrapCostFraction);
  techScrapTitleText = Helper::findComponentByShapeName(techScrap, text, kTechScrapTitle);
  carriedText = Helper::findComponentByShapeName(techScrap, text, kTechScrapCarried);
  bankedText = Helper::findComponentByShapeName(techScrap, text, kTechScrapBanked);
  techScrapFx = Helper::findComponentByShapeName(techScrap, Name32("ParticleEffect"), kTechScrapFx);
  // Keeps the speed the effect has at this moment, since activate writes this value back each time
  // the bar opens.
  techScrapFxSpeed = UI::Component::ParticleEffect::getParticleEffectSimulationSpeed(techScrapFx);
  const Ref level = UI::Shape::findDeepChildByName(shapeRoot, kLevelDisplay);
  weightClockwork = UI::Shape::findDeepChildByName(level, kWeightGauge);
  weightPreviewClockwork = UI::Shape::findDeepChildByName(level, kWeightPreviewGauge);
  weightText = UI::Shape::findDeepChildByName(level, kWeightText);
  const Ref content = UI::Shape::findDeepChildByName(shapeRoot, kContentGroup);
  const Ref health = UI::Shape::findDeepChildByName(content, kHealthRow);
  healthBar = UI::Shape::findDeepChildByName(health, kBarFill);
  healthText = UI::Shape::findDeepChildByName(health, kAmountText);
  const Ref stamina = UI::Shape::findDeepChildByName(content, kStaminaRow);
  staminaBar = UI::Shape::findDeepChildByName(stamina, kBarFill);
  staminaText = UI::Shape::findDeepChildByName(stamina, kAmountText);
  const Ref energy = UI::Shape::findDeepChildByName(content, kEnergyCellsRow);
  fullCellContainer = UI::Shape::findDeepChildByName(energy, kFullCells);
  energyText = UI::Shape::findDeepChildByName(energy, kAmountText);
  const Ref empty = UI::Shape::findDeepChildByName(energy, kEmptyCells);
  // The child counts are checked before the children are fetched by index. A container with too
  // few children gets invalid refs for all its cells, and the full and empty containers are judged
  // separately.
  const bool fullCount = TESSEL_FATAL_ASSERT(UI::Shape::getChildCount(fullCellContainer) >= kMaxBatteryCount,
                                             "UI Shapes for full battery cells don't match kMaxBatteryCount");
  const bool emptyCount = TESSEL_FATAL_ASSERT(UI::Shape::getChildCount(empty) >= kMaxBatteryCount,
                                              "UI Shapes for empty battery cells don't match kMaxBatteryCount");
  for (uint32_t i = 0u; i < kMaxBatteryCount; ++i)
  {
    fullCells[i] = fullCount ? UI::Shape::getChildByIndex(fullCellContainer, i) : Ref::Invalid;
    emptyCells[i] = emptyCount ? UI::Shape::getChildByIndex(empty, i) : Ref::Invalid;
  }
  // Both attribute panels use the same inner names, so one routine serves them with a different
  // panel name and different target arrays. Row 2, for example, binds txt_label_2 and txt_value_2.
  const auto attributePanel = [this](Name32 p_Panel, Ref& p_Title, Ref (&p_Values)[4], Ref (&p_Labels)[4]) {
    const Ref panel = UI::Shape::findDeepChildByName(shapeRoot, p_Panel);
    p_Title = UI::Shape::findDeepChildByName(panel, kAmountText);
    const Ref group = UI::Shape::findDeepChildByName(panel, kContentGroup);
    for (uint32_t i = 0u; i < 4u; ++i)
    {
      const std::string digit = std::to_string(i);
      p_Labels[i] = UI::Shape::findDeepChildByName(group, Name32(("txt_label_" + digit).c_str()));
      p_Values[i] = UI::Shape::findDeepChildByName(group, Name32(("txt_value_" + digit).c_str()));
    }
  };
  attributePanel(kDefencePanel, defenceTitleText, defenceValueTexts, defenceLabelTexts);
  attributePanel(kOffencePanel, offenceTitleText, offenceValueTexts, offenceLabelTexts);
}

void StatusBar::activate(CustomPage* p_Page)
{
  ComplexWidget::activate(p_Page);
  UI::Component::ParticleEffect::setParticleEffectSimulationSpeed(techScrapFx, techScrapFxSpeed);
  updateTechScrap();
  // With no extra weight the preview dial stands at the same angle as the real one.
  updateWeightGauge(0);
  updateCharacterStats();
  updateAttributeTexts();
}

// The shape refs stay cached, so the bar can be activated again without another initShapes.
void StatusBar::deactivate()
{
  owningPage = nullptr;
  setFocus(false, false);
}

void StatusBar::updateTechScrap()
{
  const Tessel::Core::CharacterStatsComponent* stats = context != nullptr ? context->playerStats.getLive() : nullptr;
  const int32_t carried = stats != nullptr ? static_cast<int32_t>(stats->getCurrentExperience()) : 0;
  const int32_t banked = stats != nullptr ? static_cast<int32_t>(stats->getBankedExperience()) : 0;
  UI::Component::Text::setText(carriedText, Helper::formatThousands(carried));
  UI::Component::Text::setText(bankedText, Helper::formatThousands(banked));
  // The dial shows the carried part of the whole amount: 300 carried and 100 banked give 270
  // degrees. The test for a zero sum avoids a division by zero, and the lower bound keeps a
  // negative amount from turning the dial backwards.
  const float degrees = carried + banked != 0 ? std::max(float(carried) * 360.0f / float(carried + banked), 0.0f) : 0.0f;
  // The factor is pi / 180, as the dial is set in radians.
  UI::Component::Clockwork::setClockworkAngle(techScrapClockwork, degrees * 0.017453292f);
  UI::Component::Text::setText(techScrapTitleText, Helper::makeImageTag("icon_char_techscrap", 2.0f) + "  " +
                                                      Helper::getLocalizedString(kTextTechScrapTitle, Helper::kInterfaceTable));
}

// p_Extra is a weight change that is only being previewed. The text shows the real weight, while
// the colour and the second dial include the change. With a weight of 80, a capacity of 100 and an
// extra of 30, the text reads 80/100 in red and the dials stand at 0.8 and 1.1 turns. A sum
// exactly at the capacity stays white.
void StatusBar::updateWeightGauge(int32_t p_Extra)
{
  const int32_t weight = Helper::Stats::getPlayerGearWeight();
  const int32_t capacity = Helper::Stats::getPlayerGearWeightCapacity();
  UI::Component::Text::setText(weightText, ofMaximum(weight, capacity));
  UI::Component::Text::setTextColor(weightText, weight + p_Extra > capacity ? glm::vec4(1.0f, 0.0f, 0.0f, 1.0f) : glm::vec4(1.0f));
  // Keeps the divisions below defined when the capacity is 0.
  const float room = std::max(static_cast<float>(capacity), 0.000001f);
  UI::Component::Clockwork::setClockworkAngle(weightClockwork, static_cast<float>(weight) / room * kTwoPi);
  UI::Component::Clockwork::setClockworkAngle(weightPreviewClockwork, static_cast<float>(weight + p_Extra) / room * kTwoPi);
}

void StatusBar::updateCharacterStats()
{
  const Tessel::Core::CharacterStatsComponent* stats = context != nullptr ? context->playerStats.getLive() : nullptr;
  const Tessel::Core::GenericDataComponent* data = context != nullptr ? context->playerData.getLive() : nullptr;
  // Only the stats are required. Without player data the rows are still drawn, just with no bonus
  // from points.
  if (stats == nullptr)
    return;
  const Tessel::Core::CharacterStatsBlueprint* blueprint = stats->getCharacterStatsBlueprint();
  // Health and stamina: the bar shows the share, the text the amount of the maximum.
  const auto row = [&](float p_Share, int32_t p_Base, const Name32 (&p_Points)[2], Name32 p_Function, Ref p_Bar, Ref p_Text) {
    const float share = std::max(p_Share, 0.0f);
    UI::Shape::setScale(p_Bar, glm::vec3(share, 1.0f, 1.0f));
    const int32_t maximum = p_Base + pointsBonus(data, p_Points, p_Function);
    UI::Component::Text::setText(p_Text, ofMaximum(static_cast<int32_t>(static_cast<float>(maximum) * share), maximum));
  };
  row(stats->getHealth(), blueprint != nullptr ? blueprint->getBaseVitality() : 0, kHealthPoints, kHealthFunction, healthBar,
      healthText);
  row(stats->getStamina(), blueprint != nullptr ? blueprint->getBaseEndurance() : 0, kStaminaPoints, kStaminaFunction, staminaBar,
      staminaText);

  // Energy in whole battery cells.
  const int32_t cells = stats->_getExternalCombinedMana() / 100;
  const int32_t charged = stats->getManaAbsolute() / 100;
  UI::Component::Text::setText(energyText, ofMaximum(charged, cells));
  // A negative width means that it has not been read yet. It is read once and then reused, so the
  // layout below keeps working from the same width.
  if (cellContainerWidth < 0.0f)
    cellContainerWidth = UI::Shape::getSize(fullCellContainer).offsetX;
  const float width = cellContainerWidth;
  // Counting at least kMaxBatteryCount slots keeps the cell width the same while the player owns
  // fewer cells than that.
  const int32_t slots = std::max(cells, static_cast<int32_t>(kMaxBatteryCount));
  // Each cell gives up 8 units, and the space left over is spread between the cells, with none
  // after the last. With a width of 400 and four slots a cell is 92 wide and a gap about 10.67, so
  // the last cell starts at 308 and ends at 400. The division for the gap needs at least two
  // slots.
  const float cell = width / static_cast<float>(slots) - 8.0f;
  const float gap = (width - static_cast<float>(slots) * cell) / static_cast<float>(slots - 1);
  for (uint32_t i = 0u; i < kMaxBatteryCount; ++i)
  {
    const bool used = static_cast<int32_t>(i) < cells;
    const bool full = static_cast<int32_t>(i) < charged;
    UI::Shape::setVisible(fullCells[i], used && full);
    UI::Shape::setVisible(emptyCells[i], used && !full);
    // Both shapes of an unused slot are hidden by now, so there is nothing to lay out.
    if (!used)
      continue;
    const Ref shown = full ? fullCells[i] : emptyCells[i];
    UI::Shape::setSize(shown, Tessel::Math2::UVector2{0.0f, cell, 1.0f, 0.0f});
    UI::Shape::setPosition(shown, Tessel::Math2::UVector2{0.0f, (gap + cell) * static_cast<float>(i), 0.0f, 0.0f});
  }
}

void StatusBar::updateAttributeTexts()
{
  // Gathered once and read for both panels, so that they describe the same moment.
  Helper::Stats::PlayerStatusAttributes attributes;
  Helper::Stats::populatePlayerStatusAttributes(attributes);
  const auto iconAndValue = [](const char* p_Icon, const String& p_Value) {
    return Helper::makeImageTag(p_Icon, 2.0f) + " " + p_Value;
  };
  UI::Component::Text::setText(defenceTitleText, Helper::formatThousands(attributes.defense));
  // The values, the icons and the panel's rows share one index, so their order must stay the same
  // in all three.
  const int32_t defences[4] = {attributes.fireDefense, attributes.electricDefense, attributes.poisonDefense,
                               attributes.nanoDefense};
  static constexpr const char* kDefenceIcons[4] = {"icon_element_defense_fire", "icon_element_defense_electro",
                                                   "icon_element_defense_poison", "icon_element_defense_nano"};
  for (uint32_t i = 0u; i < 4u; ++i)
    UI::Component::Text::setText(defenceValueTexts[i], iconAndValue(kDefenceIcons[i], Helper::formatThousands(defences[i])));
  UI::Component::Text::setText(offenceTitleText, Helper::formatThousands(attributes.physicalDamage));
  // Only the first element the weapon deals shows.
  const int32_t damages[4] = {attributes.fireDamage, attributes.electricDamage, attributes.poisonDamage, attributes.nanoDamage};
  static constexpr const char* kDamageIcons[4] = {"icon_element_damage_fire", "icon_element_damage_electro",
                                                  "icon_element_damage_poison", "icon_element_damage_nano"};
  // The value 4 stands for no element found and also keeps the loop running. Damages of 0, 12, 7
  // and 0 stop it at index 1, so electric is shown and the 7 poison is not.
  uint32_t element = 4u;
  for (uint32_t i = 0u; i < 4u && element == 4u; ++i)
    element = damages[i] > 0 ? i : 4u;
  if (element < 4u)
  {
    UI::Component::Text::setStringId(offenceLabelTexts[0], kElementLabelIds[element]);
    UI::Component::Text::setText(offenceValueTexts[0], iconAndValue(kDamageIcons[element], Helper::formatThousands(damages[element])));
  }
  else
  {
    // Label and value lose both their text and their string id, so that nothing of a previously
    // shown element stays on the row.
    UI::Component::Text::setText(offenceLabelTexts[0], "");
    UI::Component::Text::setStringId(offenceLabelTexts[0], Name32::Blank);
    UI::Component::Text::setText(offenceValueTexts[0], "");
    UI::Component::Text::setStringId(offenceValueTexts[0], Name32::Blank);
  }
  UI::Component::Text::setText(offenceValueTexts[1],
                               iconAndValue("icon_char_impact", Helper::formatThousands(static_cast<int32_t>(attributes.impact))));
  UI::Component::Text::setText(offenceValueTexts[2], iconAndValue("icon_char_attspeed", Helper::formatPercentage(attributes.attackSpeed)));
  UI::Component::Text::setText(offenceValueTexts[3],
                               iconAndValue("icon_char_energygain", Helper::formatSignedPercentage(attributes.energyGain)));
  // The first offence row belongs to the element, so these labels start one row further down.
  for (uint32_t i = 0u; i < 3u; ++i)
    UI::Component::Text::setStringId(offenceLabelTexts[i + 1u], kAttributeLabelIds[i]);
}
} // namespace Vantrel::UINext
