/*
 * Runs a menu page on which the player spends scrap on levels, moves carried scrap to the bank and
 * spreads core points over three attribute rows. initShapeRefs looks up the shapes and text
 * components once, activate fills them from the game data in context, and the update methods
 * redraw them after a change. Holds arrive as progress in handleInputPushed, while finished
 * actions arrive in handleInputAction. The page has two parts, level-up and core points, which
 * onShapeCursorIsOverChanged enters and leaves; the flags levelUpAreaEntered and pointsPanelActive
 * record which one is active. Points placed in the core points part are provisional until
 * confirmed, and committedPoints holds the values that a revert writes back.
 */
#include "VTNextUIPageCoreModule.h"

#include "TesselCoreApplication.h"
#include "TesselCoreCombat.h"
#include "TesselCoreGameState.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreTaskManager.h"
#include "TesselFoundationAssert.h"
#include "TesselUISystem.h"
#include "VTApplicationModule.h"
#include "VTGameplay.h"
#include "VTNextUICoreModuleRules.h"
#include "VTNextUIGameState.h"
#include "VTNextUIMenuContext.h"
#include "VTNextUIPageBuyItem.h"
#include "VTNextUIStatusBar.h"
#include "VTNextUITextFormat.h"
#include "VTNextUITradeRules.h"
#include "VTPropertyNames.h"
#include "VTTutorialHints.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace Vantrel::UINext
{
namespace UI = Tessel::UI;
using Tessel::Core::PropertyHelper;
using Tessel::Core::SoundSystem;
using Tessel::Foundation::String;
using Tessel::Foundation::Variant;
using VTHelper::CoreAttribute;

namespace
{
const Name32 kLevelUpPanel(0x684c8476u);
const Name32 kLevelUpGlow(0xa6790c7eu);
const Name32 kLevelUpFx(0x80454785u);
const Name32 kTechscrapCostRoot(0xdefb871du);
const Name32 kImgBackground(0xeb402c81u);
const Name32 kImgActive(0xa9133e22u);
const Name32 kAmountText(0x838e1d42u);
const Name32 kGlyphImage(0x1158f760u);
const Name32 kHoldRing(0x0565d2f8u);
const Name32 kLevelDisplay(0xe7fcaac8u);
const Name32 kNextLevelPointsText(0xfb7a0351u);
const Name32 kTransferButton(0xdcf2a83au);
const Name32 kTransferPrompt(0xffe57cebu);
const Name32 kTxtLabel(0xd755c845u);
const Name32 kScrapPacksGroup(0x737ff394u);
const Name32 kScrapPacksValue(0x68133103u);
const Name32 kScrapPacksBar(0x6d588c48u);
const Name32 kCorePointsPanel(0x9a5dd5b4u);
const Name32 kPromptText(0xecdc611fu);
const Name32 kConfirmPrompt(0x268db137u);
const Name32 kRevertPrompt(0x6cfb966eu);
const Name32 kResetPrompt(0x5a4bd720u);
const Name32 kAvailablePoints(0xa67f3d92u);
const Name32 kPointsText(0xf4762c49u);
const Name32 kAvailableFxImage(0x64ab2f7cu);
const Name32 kAttributeRows(0x6241537bu);
// The position in this array is the row index, which the page also casts to CoreAttribute.
// Reordering the names would tie a row to another attribute's points.
const Name32 kRowNames[3] = {Name32(0x9383817au), Name32(0x786af751u), Name32(0x715051a6u)};
const Name32 kStatValueText(0x412e5b31u);
const Name32 kStepText(0x470e84c9u);
const Name32 kPointsBadge(0x6154e681u);
const Name32 kRowHighlight(0x002feabau);
const Name32 kRowHover(0x31b15344u);
const Name32 kMinusArrow(0x29ffad45u);
const Name32 kPlusArrow(0xc69e46e5u);
const Name32 kStatBar(0x2e5b7475u);
const Name32 kCurrentBar(0x1556b010u);
const Name32 kMinusPreviewBar(0x70a81811u);
const Name32 kPlusPreviewBar(0x0d46b1b1u);
const Name32 kFullCells(0x805d443bu);
const Name32 kEmptyCells(0x250c2601u);
const Name32 kLevelUpArea(0x0e535df2u);
const Name32 kCorePointsArea(0x368da891u);
const Name32 kCategoryMenuC(0x27171435u);
const Name32 kCategoryMenuD(0x31fa71ecu);
const Name32 kAvailablePointsFx(0xb2476350u);
const Name32 kLevelUpSuccessFx(0x9191ca94u);
const Name32 kLevelUpRefusedFx(0xe92fcc3eu);
const Name32 kPadButtonImageSet(0x9f41909du);
const Name32 kKeyPromptImageSet(0xc4027812u);
// Indexed like promptShapes in enterCorePointsPart: confirm, revert, reset. The keyboard array
// below uses the same order.
const Name32 kPadPromptImages[3] = {Name32(0x04130e07u), Name32(0x3299dec6u), Name32(0x60b69fefu)};
const Name32 kKeyPromptImages[3] = {Name32(0x276f2f70u), Name32(0x8638e989u), Name32(0x236c3b5bu)};
const Name32 kTextPointSingular(0x23f54297u);
const Name32 kTextPointPlural(0x4f6d316eu);
const Name32 kTextCorePointSingular(0x8a064c58u);
const Name32 kTextCorePointPlural(0x34fd8a41u);
const Name32 kTextTransferTechScrap(0xafc60284u);
const Name32 kTextResetCorePoints(0x7d667ba4u);
const Name32 kTextConvertScrapPacks(0x0ba8b552u);
const Name32 kScale("Scale");
const Name32 kDepthOffset(0x2326e1b6u);
constexpr float kTwoPi = 6.2831853f;
// Colour of the battery cells at or above the non-decaying count; the cells below it are drawn in
// plain white.
const glm::vec4 kTintedCell(0.506f, 0.796f, 0.804f, 1.0f);

Ref deep(Ref p_Root, Name32 p_Name) { return UI::Shape::findDeepChildByName(p_Root, p_Name); }
Ref child(Ref p_Root, Name32 p_Name) { return UI::Shape::findChildByName(p_Root, p_Name); }

// The shapes of one group, each found by its name below the group's root.
struct ShapeRef
{
  // Points at the variable to fill, which may be a page field or a local such as levelDisplay. It
  // has to stay alive for the length of the find call.
  Ref* target;
  Name32 name;
};
void findDeep(Ref p_Root, std::initializer_list<ShapeRef> p_Shapes)
{
  for (const ShapeRef& shape : p_Shapes)
    *shape.target = deep(p_Root, shape.name);
}
void findChildren(Ref p_Root, std::initializer_list<ShapeRef> p_Shapes)
{
  for (const ShapeRef& shape : p_Shapes)
    *shape.target = child(p_Root, shape.name);
}

// The components of one group, each of its type on the shape of its name below the group's
// root; a sheet without one is reported.
struct ComponentRef
{
  // Receives the component found. The type next to it matters because several components can share
  // a shape name under different roots, and the caller picks the kind it is going to drive.
  Ref* target;
  Name32 type;
  Name32 name;
};
const Name32 kCoreTextComponent("Text");
const Name32 kCoreImageComponent("Image");
const Name32 kCoreClockworkComponent("Clockwork");
void findComponents(Ref p_Root, std::initializer_list<ComponentRef> p_Components)
{
  for (const ComponentRef& component : p_Components)
    *component.target = Helper::findComponentByShapeName(p_Root, component.type, component.name);
}

String localized(Name32 p_Id) { return Helper::getLocalizedString(p_Id, Helper::kInterfaceTable); }

// "n <unit>": the singular text below 2, the plural text otherwise.
String countText(int32_t p_Count, Name32 p_Singular, Name32 p_Plural)
{
  return Tessel::Foundation::StringUtil::toString(p_Count) + " " + localized(p_Count < 2 ? p_Singular : p_Plural);
}

// Changes the width factor and leaves the other two axes as they are. The clamp keeps the preview
// bars inside their frame when one point more or less would give a value below 0 or above 1.
void setScaleX(Ref p_Shape, float p_X)
{
  glm::vec3 scale = UI::Shape::getScale(p_Shape);
  scale.x = std::clamp(p_X, 0.0f, 1.0f);
  UI::Shape::setScale(p_Shape, scale);
}

// A pulse consists of a growing and a shrinking animation, so it counts as running while either
// handle is alive.
bool isAlivePulse(const PulseHandles& p_Pulse)
{
  return Tessel::Core::Interpolation::isAlive(p_Pulse.first) || Tessel::Core::Interpolation::isAlive(p_Pulse.second);
}

// Restarts the particle effect of the shape with another effect.
void playEffect(Ref p_Shape, Name32 p_Effect)
{
  UI::Component::ParticleEffect::setParticleEffectRef(UI::Component::ParticleEffect::createRef(p_Shape), p_Effect);
  // The effect is replaced first and the shape is then hidden and shown, so that it starts over
  // with the new effect even if the shape was already visible.
  UI::Shape::setVisible(p_Shape, false);
  UI::Shape::setVisible(p_Shape, true);
}

void loopEffect(Ref p_Shape, Name32 p_Effect, uint32_t p_Priority)
{
  Helper::FxParameters fx;
  fx.shape = p_Shape;
  fx.effectName = p_Effect;
  fx.renderPriority = p_Priority;
  Helper::createFxLoop(fx);
}

// Looks the state up at each call and gives null when there is no manager, no state of that name
// or a state of another type. Callers have to test the result.
NextUIGameState* menuState()
{
  Tessel::Core::GameStateManager* states = Tessel::Core::GameStateManager::getInstance();
  return states != nullptr ? dynamic_cast<NextUIGameState*>(states->getGameStateByName(NextUIGameState::kName)) : nullptr;
}
} // namespace

// Swells the text to p_Scale within 0.1 s and brings it back to its normal size over p_Seconds.
// Both handles are returned so that a caller can find out with isAlivePulse whether the pulse is
// still running.
PulseHandles pulseText(Ref p_Text, float p_Scale, float p_Seconds)
{
  PulseHandles handles;
  handles.first = PropertyHelper::animate(p_Text, kScale, Variant(glm::vec3(p_Scale, p_Scale, 1.0f)), 0.1f, 0u, 0.0f, true);
  handles.second = PropertyHelper::animate(p_Text, kScale, Variant(glm::vec3(1.0f)), p_Seconds, 10u, -0.1f, false);
  return handles;
}

// A row is recognised by its parent's name and not by its own, so a shape placed directly below
// the attribute rows group would count as a row too.
bool isAttributeRow(Ref p_Shape)
{
  return p_Shape.valid() && UI::Shape::getName(UI::Shape::getParent(p_Shape)) == kAttributeRows;
}

bool isAttributeArrow(Ref p_Shape)
{
  const Name32 name = UI::Shape::getName(p_Shape);
  return p_Shape.valid() && (name == kMinusArrow || name == kPlusArrow);
}

// Gives 0 to 2 for a row or one of its arrows and 3 for any other shape. Callers use the 3 as "no
// row" and must test for it before indexing the row arrays.
uint32_t getAttributeRowIndex(Ref p_Shape)
{
  if (isAttributeRow(p_Shape))
    return static_cast<uint32_t>(UI::Shape::getUserData(p_Shape));
  // An arrow sits in its row's hover shape.
  if (isAttributeArrow(p_Shape))
    return getAttributeRowIndex(UI::Shape::getParent(UI::Shape::getParent(p_Shape)));
  return 3u;
}

// Shows the image that belongs to the action's current binding. Without an input system or a
// binding the image is switched off whatever p_Flag says; with a binding p_Flag decides. If no
// imagery is found for the binding, the image set and name stay as they were.
void setActionGlyph(Name32 p_Action, Ref p_Image, bool p_Flag)
{
  Tessel::Core::Next::InputSystem* input = Tessel::Core::Globals::inputSystem;
  const bool bound = input != nullptr && input->getActionBinding(p_Action) != nullptr;
  Name32 set;
  Name32 image;
  if (bound && input->queryBindingImagery(p_Action, set, image, 2u, false))
  {
    UI::Component::Image::setImageSetName(p_Image, set);
    UI::Component::Image::setImageName(p_Image, image);
  }
  UI::Component::Image::setImageEnabled(p_Image, bound && p_Flag);
}

void setNumberText(Ref p_Text, int32_t p_Value) { UI::Component::Text::setText(p_Text, Helper::formatThousands(p_Value)); }

// Collects the shapes and components that the other methods use, starting from pageRoot. If one of
// the two panels is missing, it stops after the prompt text, and the remaining references are not
// looked up.
void CoreModulePage::initShapeRefs(Ref p_UiRoot)
{
  CustomPage::initShapeRefs(p_UiRoot);
  levelUpPanel = child(pageRoot, kLevelUpPanel);
  corePointsPanel = child(pageRoot, kCorePointsPanel);
  const bool panels = TESSEL_FATAL_ASSERT(levelUpPanel.valid() && corePointsPanel.valid(), "invalid shape ref");
  promptText = UI::Component::Text::findRefByShape(deep(corePointsPanel, kPromptText));
  TESSEL_FATAL_ASSERT(promptText.valid(), "invalid txt ref");
  // Both results are kept in one flag so that the prompt text is still looked up and checked
  // before the method gives up.
  if (!panels)
    return;
  Ref levelDisplay;
  findChildren(pageRoot, {{&levelDisplay, kLevelDisplay},
                          {&transferButton, kTransferButton},
                          {&scrapPacksGroup, kScrapPacksGroup},
                          {&levelUpArea, kLevelUpArea},
                          {&corePointsArea, kCorePointsArea}});
  findDeep(levelUpPanel, {{&levelUpGlow, kLevelUpGlow}, {&levelUpFx, kLevelUpFx}});
  costRoot = child(levelUpPanel, kTechscrapCostRoot);
  findDeep(costRoot, {{&costBackground, kImgBackground}, {&costActive, kImgActive}});
  findComponents(costRoot, {{&priceText, kCoreTextComponent, kAmountText},
                            {&levelUpGlyph, kCoreImageComponent, kGlyphImage},
                            {&holdRing, kCoreClockworkComponent, kHoldRing}});
  findComponents(levelDisplay,
                 {{&levelText, kCoreTextComponent, kAmountText}, {&nextLevelPointsText, kCoreTextComponent, kNextLevelPointsText}});
  const Ref transferPrompt = child(transferButton, kTransferPrompt);
  findComponents(transferPrompt, {{&transferGlyph, kCoreImageComponent, kGlyphImage}, {&transferLabel, kCoreTextComponent, kTxtLabel}});
  findChildren(scrapPacksGroup, {{&scrapPacksBar, kScrapPacksBar}, {&scrapPacksGlyph, kGlyphImage}});
  findComponents(scrapPacksGroup, {{&scrapPacksValue, kCoreTextComponent, kScrapPacksValue}});
  findChildren(promptText, {{&confirmPrompt, kConfirmPrompt}, {&revertPrompt, kRevertPrompt}, {&resetPrompt, kResetPrompt}});
  const Ref available = child(corePointsPanel, kAvailablePoints);
  findComponents(available, {{&freePointsText, kCoreTextComponent, kPointsText},
                             {&enterGlyph, kCoreImageComponent, kGlyphImage},
                             {&availableFxImage, kCoreImageComponent, kAvailableFxImage}});
  defaultFocusShape = levelUpPanel;
  UI::Shape::setScale(scrapPacksBar, glm::vec3(0.0f, 1.0f, 1.0f));
  UI::Shape::setAlphaValue(scrapPacksGroup, 1.0f);

  const Ref attributeRows = child(corePointsPanel, kAttributeRows);
  for (uint32_t row = 0u; row < 3u; ++row)
  {
    rows[row] = child(attributeRows, kRowNames[row]);
    // Stores the row's index on the shape itself. getAttributeRowIndex reads it back, so this has
    // to happen before the hiding loop at the end of the method.
    UI::Shape::setUserData(rows[row], row);
    findComponents(rows[row], {{&rowValueTexts[row], kCoreTextComponent, kStatValueText}, {&rowStepTexts[row], kCoreTextComponent, kStepText}});
    rowPointsTexts[row] = Helper::findComponentByShapeName(child(rows[row], kPointsBadge), kCoreTextComponent, kPointsText);
    rowHighlights[row] = child(rows[row], kRowHighlight);
    rowHovers[row] = child(rows[row], kRowHover);
    minusArrows[row] = child(rowHovers[row], kMinusArrow);
    plusArrows[row] = child(rowHovers[row], kPlusArrow);
    rowHoverPointsTexts[row] = Helper::findComponentByShapeName(rowHovers[row], kCoreTextComponent, kPointsText);
    const Ref bar = child(rows[row], kStatBar);
    // Rows 0 and 1 have a bar with a current value and two previews. Row 2 shows a battery of
    // cells instead and goes on below the continue.
    if (row < 2u)
    {
      currentBars[row] = child(bar, kCurrentBar);
      minusPreviewBars[row] = child(bar, kMinusPreviewBar);
      plusPreviewBars[row] = child(bar, kPlusPreviewBar);
      continue;
    }
    battery = bar;
    const Ref full = deep(bar, kFullCells);
    const Ref empty = deep(bar, kEmptyCells);
    const bool fullCount = TESSEL_FATAL_ASSERT(UI::Shape::getChildCount(full) >= kMaxBatteryCount, "UI Shapes for full battery cells don't match kMaxBatteryCount");
    const bool emptyCount = TESSEL_FATAL_ASSERT(UI::Shape::getChildCount(empty) >= kMaxBatteryCount, "UI Shapes for empty battery cells don't match kMaxBatteryCount");
    for (uint32_t cell = 0u; cell < kMaxBatteryCount; ++cell)
    {
      // When the sheet has too few cells, all references of that kind become invalid, so that no
      // child is asked for by an index that does not exist.
      fullCells[cell] = fullCount ? UI::Shape::getChildByIndex(full, cell) : Ref::Invalid;
      emptyCells[cell] = emptyCount ? UI::Shape::getChildByIndex(empty, cell) : Ref::Invalid;
    }
  }
  // Starts with all rows unhighlighted. With an invalid new shape the call returns before it reads
  // any player data, so it can run here, ahead of activate filling the game object cache.
  for (const Ref row : rows)
    updateCorePointsBarVisibility(Ref::Invalid, row);
}

// Moves the row's depth offset to 1.55 when it is highlighted and back to 0 otherwise. A row index
// of 3 or more is ignored.
void CoreModulePage::animateRowHighlight(uint32_t p_Row, bool p_On)
{
  if (p_Row >= 3u)
    return;
  // The earlier animation of this row is ended first; otherwise it and the new one would both
  // drive the same depth offset when the cursor quickly goes in and out.
  Tessel::Core::Interpolation::destroyRef(rowHighlightAnimations[p_Row]);
  // A rise begins at 0 even if a fall was interrupted halfway. The fall begins at whatever depth
  // the row has reached.
  if (p_On)
    UI::Shape::setDepthOffset(rows[p_Row], 0.0f);
  rowHighlightAnimations[p_Row] =
      PropertyHelper::animate(rows[p_Row], kDepthOffset, Variant(p_On ? 1.55f : 0.0f), p_On ? 0.2f : 0.25f, 10u, 0.0f, true);
}

// Takes the highlight off the row of p_Old and then puts it on the row of p_New. Either shape may
// be a row, an arrow or invalid, and an invalid one skips its half. Calling it with just a new
// shape also works out again which arrows are shown, and changePoints relies on that after each
// step.
void CoreModulePage::updateCorePointsBarVisibility(Ref p_New, Ref p_Old)
{
  const auto counts = [](Ref p_Shape) { return p_Shape.valid() && (isAttributeRow(p_Shape) || isAttributeArrow(p_Shape)); };
  if (counts(p_Old))
  {
    const uint32_t row = getAttributeRowIndex(p_Old);
    if (row < 3u)
    {
      UI::Shape::setVisible(rowHighlights[row], false);
      UI::Shape::setVisible(rowHovers[row], false);
      animateRowHighlight(row, false);
    }
  }
  if (!counts(p_New))
    return;
  const uint32_t row = getAttributeRowIndex(p_New);
  if (!TESSEL_FATAL_ASSERT(row < 3u, ""))
    return;
  UI::Shape::setVisible(rowHighlights[row], true);
  UI::Shape::setVisible(rowHovers[row], true);
  animateRowHighlight(row, true);
  const auto attribute = static_cast<CoreAttribute>(row);
  const bool canAdd = VTHelper::canChangeAttributePoints(context->playerData, attribute, 1);
  const bool canRemove = VTHelper::canChangeAttributePoints(context->playerData, attribute, -1);
  if (row < 2u)
  {
    UI::Shape::setVisible(plusPreviewBars[row], canAdd);
    UI::Shape::setVisible(minusPreviewBars[row], canRemove);
  }
  // Plus needs a free point as well as room in the attribute. The preview bar above asks for room
  // alone, so it can still show what a point would bring when none is free.
  UI::Shape::setVisible(plusArrows[row], VTHelper::getAvailableCorePoints(context->playerData) > 0 && canAdd);
  // Points can be taken back down to the committed value and no further. With 4 committed and 5
  // placed, 5 - 1 >= 4 holds and the arrow shows; at 4 placed, 3 >= 4 fails and it is hidden.
  UI::Shape::setVisible(minusArrows[row],
                        VTHelper::getAttributePoints(context->playerData, attribute) - 1 >= committedPoints[row] && canRemove);
}

// Redraws the numbers, bars and battery of the rows from the current points, provisional ones
// included. It does not touch arrows or highlights, which belong to updateCorePointsBarVisibility.
// Without live stats the bases and the full cell count are taken as 0.
void CoreModulePage::updateAttributeRows()
{
  const VTHelper::DataRef& data = context->playerData;
  const Tessel::Core::CharacterStatsComponent* stats = context->playerStats.getLive();
  const Tessel::Core::CharacterStatsBlueprint* blueprint = stats != nullptr ? stats->getCharacterStatsBlueprint() : nullptr;
  const int32_t steps[3] = {1, 1, VTHelper::getEnergyStepUp(data)};
  for (uint32_t row = 0u; row < 3u; ++row)
  {
    const auto attribute = static_cast<CoreAttribute>(row);
    const int32_t points = VTHelper::getAttributePoints(data, attribute);
    // The badges show the points above the attribute's base, not the total. A row with 7 points
    // and a base of 2 shows 5.
    const int32_t above = points - VTHelper::getAttributeBasePoints(data, attribute);
    setNumberText(rowPointsTexts[row], above);
    setNumberText(rowHoverPointsTexts[row], above);
    UI::Component::Text::setText(rowStepTexts[row], countText(steps[row], kTextPointSingular, kTextPointPlural));
    if (row == 2u)
      continue;
    // Health and stamina bars: the base stat plus the bonus, against the largest bonus.
    const int32_t base = blueprint == nullptr ? 0 : row == 0u ? blueprint->getBaseVitality() : blueprint->getBaseEndurance();
    const int32_t largest = VTHelper::callProgressionScript(row == 0u ? VTHelper::calculateMaxHealthBonus
                                                                      : VTHelper::calculateMaxStaminaBonus);
    // Full width stands for the base stat plus the largest bonus. With a base of 100 and a largest
    // bonus of 300 the scale is 1/400, so a current bonus of 100 gives (100 + 100) / 400 = 0.5. A
    // sum of 0 yields a scale of 0 instead of a division by zero.
    const float scale = base + largest != 0 ? 1.0f / static_cast<float>(base + largest) : 0.0f;
    const auto bar = [&](int32_t p_Points) {
      return static_cast<float>(base + VTHelper::getAttributeBonus(data, attribute, p_Points)) * scale;
    };
    // The three bars show the value at one point less, now and one point more. The differences
    // between their widths are the visible previews, so all three must use the same scale.
    setScaleX(minusPreviewBars[row], bar(points - 1));
    setScaleX(currentBars[row], bar(points));
    setScaleX(plusPreviewBars[row], bar(points + 1));
    setNumberText(rowValueTexts[row], base + VTHelper::getAttributeBonus(data, attribute, points));
  }
  // The energy row shows the healing efficiency.
  float efficiency = 1.0f;
  // Without live data or without the variable, the row shows the neutral factor 1.
  if (const Tessel::Core::GenericDataComponent* playerData = data.getLive();
      playerData != nullptr && playerData->hasVariable(VTHelper::kHealingEfficiency))
  {
    efficiency = playerData->getFloatVariable(VTHelper::kHealingEfficiency);
    Tessel::Core::BuffManager::calculateHealingEfficiency(context->player, efficiency);
  }
  UI::Component::Text::setText(rowValueTexts[2], Helper::formatPercentage(efficiency));

  // The battery grows from 30 % to its full width with the energy points.
  const int32_t maxEnergy = VTHelper::callProgressionScript(VTHelper::calculateMaxEnergyPoints);
  const int32_t energy = VTHelper::getAttributePoints(data, CoreAttribute::Energy);
  // The share is capped at 1, and a maximum of 0 or less counts as fully grown, which also avoids
  // dividing by zero.
  const float a = maxEnergy > 0 ? std::min(static_cast<float>(energy) / static_cast<float>(maxEnergy), 1.0f) : 1.0f;
  Tessel::Math2::UVector2 size = UI::Shape::getSize(battery);
  // With 5 of 10 energy points a is 0.5, so the battery gets 0.5 * 0.3 + 0.5 = 0.65 of the full
  // width.
  size.scaleX = (1.0f - a) * 0.3f + a;
  size.offsetX = 0.0f;
  UI::Shape::setSize(battery, size);
  // Each cell is made narrower by this amount, from -4 with no energy points to -20 at the
  // maximum; at a = 0.5 it is -10 - 2 = -12. Cell width and cell position both use it.
  const float offset = a * -20.0f - (1.0f - a) * 4.0f;
  // Every 100 mana fill one cell, and the integer division drops the rest: 250 mana give 2, so
  // cells 0 and 1 are drawn full and the others empty.
  const int32_t full = stats != nullptr ? stats->_getExternalCombinedMana() / 100 : 0;
  int32_t nonDecaying = 0;
  Tessel::Core::BuffManager::calculateNonDecayingBatteryCount(context->player, nonDecaying);
  for (uint32_t cell = 0u; cell < kMaxBatteryCount; ++cell)
  {
    const bool filled = static_cast<int32_t>(cell) < full;
    UI::Shape::setVisible(fullCells[cell], filled);
    UI::Shape::setVisible(emptyCells[cell], !filled);
    const Ref shown = filled ? fullCells[cell] : emptyCells[cell];
    UI::Component::Image::setImageColor(shown, static_cast<int32_t>(cell) < nonDecaying ? glm::vec4(1.0f) : kTintedCell);
    UI::Shape::setSize(shown, Tessel::Math2::UVector2{0.2f, offset, 1.0f, 0.0f});
    // The positions make up for the narrowing, so that five cells end flush with the battery. Cell
    // 4 starts at 0.8 of the width minus offset, and its size of 0.2 plus offset ends at exactly
    // 1.0. With an offset of -12 this leaves a gap of 15 between neighbours.
    UI::Shape::setPosition(shown, Tessel::Math2::UVector2{0.2f * cell, -0.25f * cell * offset, 0.0f, 0.0f});
  }
}

// Writes the free points and lights the effect that draws attention to them, except while the core
// points part is active. It does not stop an effect that is already running; activate and the
// enter action do that.
void CoreModulePage::updateAvailablePoints()
{
  const int32_t free = VTHelper::getAvailableCorePoints(context->playerData);
  UI::Component::Text::setText(freePointsText, Helper::formatThousands(free));
  if (free > 0 && !pointsPanelActive)
    loopEffect(availableFxImage, kAvailablePointsFx, 500u);
}

void CoreModulePage::startAvailablePointsEffect(bool p_Pulse)
{
  if (VTHelper::getAvailableCorePoints(context->playerData) <= 0)
    return;
  if (p_Pulse)
    freePointsPulse = pulseText(freePointsText, 1.1f);
  loopEffect(availableFxImage, kAvailablePointsFx, 500u);
}

// Redraws price, level and glyph and renews levelUpAffordable. The hold handlers rely on that
// stored flag, so this has to run after whatever changes the scrap or the level, or a hold would
// go by the old answer.
void CoreModulePage::updateLevelUpPanel()
{
  levelUpAffordable = VTHelper::canAffordLevelUp(context->playerStats);
  UI::Component::Text::setText(priceText, Helper::formatThousands(VTHelper::getLevelUpCost(context->playerStats)));
  if (const Tessel::Core::CharacterStatsComponent* stats = context->playerStats.getLive())
    setNumberText(levelText, static_cast<int32_t>(stats->getCharacterLevel()));
  UI::Shape::setAlphaValue(levelUpGlyph, pointsPanelActive ? 0.5f : 1.0f);
  setActionGlyph(kActionLevelUpHold, levelUpGlyph);
  UI::Shape::setVisible(costBackground, !levelUpAffordable);
  UI::Shape::setVisible(costActive, levelUpAffordable);
  if (levelUpAffordable && !pointsPanelActive)
    loopEffect(levelUpGlyph, Helper::kDefaultFxEffect, 1u);
  else
    Helper::stopParticleEffectOnShape(levelUpGlyph);
  // Comes last because the alpha set above depends on the active part alone; a level that can't be
  // paid for has to dim the glyph in either part.
  if (!levelUpAffordable)
    UI::Shape::setAlphaValue(levelUpGlyph, 0.5f);
}

// The button works with at least 1 carried scrap, outside the core points part and when its label
// text exists. The result is returned so that onShapeCursorIsOverChanged can decide whether the
// glyph glows.
bool CoreModulePage::updateTransferButton()
{
  const Tessel::Core::CharacterStatsComponent* stats = context->playerStats.getLive();
  const bool usable = stats != nullptr && stats->getCurrentExperience() >= 1.0f && !pointsPanelActive &&
                      !localized(kTextTransferTechScrap).empty();
  setActionGlyph(kActionTransferTechScrap, transferGlyph, usable);
  if (!usable)
    Helper::stopParticleEffectOnShape(transferGlyph);
  UI::Component::Text::setTextEnabled(transferLabel, usable);
  UI::Shape::setInputReceptionMode(transferButton, usable ? 2u : 0u);
  return usable;
}

// Shows the group when the convertible items are worth something and the text for it exists;
// otherwise it is hidden, which also turns off the convert action, since both input handlers test
// the visibility.
void CoreModulePage::updateScrapItemsPanel()
{
  const HardCodedGameplay* rules = HardCodedGameplay::getInstancePtr();
  const int32_t worth = rules != nullptr ? rules->getConvertibleItemsValue() : 0;
  if (worth <= 0 || !hasLocalizedString(kTextConvertScrapPacks))
  {
    UI::Shape::setVisible(scrapPacksGroup, false);
    return;
  }
  UI::Shape::setVisible(scrapPacksGroup, true);
  // convertScrapPacks fades the group to 0 and enlarges the value text threefold. Alpha, bar and
  // text size are therefore set back here before the group is used again.
  UI::Shape::setAlphaValue(scrapPacksGroup, 1.0f);
  UI::Component::Text::setText(scrapPacksValue, Helper::formatThousands(worth));
  UI::Shape::setScale(scrapPacksBar, glm::vec3(0.0f, 1.0f, 1.0f));
  UI::Shape::setScale(scrapPacksValue, glm::vec3(1.0f));
  const bool pad = isPadInUse();
  UI::Component::Image::setImageEnabled(scrapPacksGlyph, pad);
  UI::Component::Text::setTextEnabled(scrapPacksGlyph, !pad);
  if (!pad)
    UI::Component::Text::setText(scrapPacksGlyph, String("[D]"));
}

void CoreModulePage::updateNextLevelPoints()
{
  const Tessel::Core::CharacterStatsComponent* stats = context->playerStats.getLive();
  const int32_t level = stats != nullptr ? static_cast<int32_t>(stats->getCharacterLevel()) : 0;
  // Asks for the points of the level to come: at level 7 the script is called with 8.
  const int32_t points = VTHelper::callProgressionScript(VTHelper::calculateCorePointsForLevel, level + 1);
  UI::Component::Text::setText(nextLevelPointsText, countText(points, kTextCorePointSingular, kTextCorePointPlural));
}

void CoreModulePage::setLevelUpProgress(float p_Progress)
{
  if (p_Progress >= 0.0f)
  {
    if (p_Progress > levelUpProgress)
    {
      if (!SoundSystem::isPlaying(levelUpSound))
        levelUpSound = SoundSystem::playUISound(ProgressTracker::kSoundHoldProgress, false);
      UI::Shape::setAlphaValue(levelUpGlyph, 0.5f);
    }
    if (p_Progress < levelUpProgress)
    {
      stopSoundIfPlaying(levelUpSound);
      levelUpProgress = p_Progress;
      updateLevelUpPanel();
    }
    UI::Component::Clockwork::setClockworkAngle(holdRing, p_Progress * kTwoPi);
    // A complete hold plays the success effect and lets the glow fade from full strength within
    // half a second. Below that the glow stays under a quarter, so the completion stands out.
    if (p_Progress >= 1.0f)
    {
      playEffect(levelUpFx, kLevelUpSuccessFx);
      UI::Shape::setAlphaValue(levelUpGlow, 1.0f);
      PropertyHelper::animate(levelUpGlow, kAlphaValue, Variant(0.0f), 0.5f, 0u, 0.0f, false);
    }
    else
      UI::Shape::setAlphaValue(levelUpGlow, p_Progress * 0.25f);
  }
  else if (levelUpProgress >= 0.0f)
    playEffect(levelUpFx, kLevelUpRefusedFx);
  levelUpProgress = p_Progress;
}

// Here progress is the share of the carried scrap already moved, not the time the button was held.
// A fall ends the transfer: the sound stops, the starting amount is cleared and the button is
// checked again, because the carried scrap may be used up.
void CoreModulePage::setTransferProgress(float p_Progress)
{
  if (!SoundSystem::isPlaying(transferSound) && p_Progress > transferProgress)
    transferSound = SoundSystem::playUISound(kSoundTechScrapTransfer, false);
  if (p_Progress < transferProgress)
  {
    stopSoundIfPlaying(transferSound);
    carriedAtTransferStart = 0;
    updateTransferButton();
  }
  transferProgress = p_Progress;
}

// Ends a hold and restores the first, slow hold time of the current device. Levels bought in one
// long hold shorten that time, so a press or release has to come through here before the next
// hold.
void CoreModulePage::resetLevelUpHold()
{
  levelUpProgress = 0.0f;
  stopSoundIfPlaying(levelUpSound);
  levelUpHoldTime = isPadInUse() ? padLevelUpHoldTime : mouseLevelUpHoldTime;
  setActionHoldTimeout(kActionLevelUpHold, levelUpHoldTime, false);
}

// Writes the committed points back into the player data and redraws what depends on them.
// committedPoints must have been filled by enterCorePointsPart, a confirm or a reset before,
// because its values overwrite the current ones.
void CoreModulePage::revertPoints()
{
  if (Tessel::Core::GenericDataComponent* data = context->playerData.getLive())
  {
    for (uint32_t row = 0u; row < 3u; ++row)
      data->setIntVariable(VTHelper::getCoreAttributeNames(static_cast<CoreAttribute>(row)).points, committedPoints[row]);
  }
  updateAttributeRows();
  updateAvailablePoints();
  refreshStatusBar(false, false, true);
}

// Called after a reset has been paid. The floors drop to the base points, otherwise the old ones
// would remain the values that a revert writes back.
void CoreModulePage::onCorePointsReset()
{
  for (uint32_t row = 0u; row < 3u; ++row)
    committedPoints[row] = VTHelper::getAttributeBasePoints(context->playerData, static_cast<CoreAttribute>(row));
  updateAttributeRows();
  updateAvailablePoints();
  // Hides the hover of each row and then shows it again for the shape under the cursor, so the
  // arrows there match the new points and floors.
  for (const Ref row : rows)
    updateCorePointsBarVisibility(Ref::Invalid, row);
  updateCorePointsBarVisibility(UI::System::getShapeCursorIsOver(), Ref::Invalid);
  refreshStatusBar(false, false, true);
}

// Each flag refreshes one part of the status bar: scrap, weight, or stats with attribute texts.
// Without the widget or its root shape nothing happens, so callers need no check of their own.
void CoreModulePage::refreshStatusBar(bool p_TechScrap, bool p_Weight, bool p_Stats)
{
  auto* status = static_cast<StatusBar*>(widgets[kWidgetStatusBar]);
  if (status == nullptr || !status->getShapeRoot().valid())
    return;
  if (p_TechScrap)
    status->updateTechScrap();
  if (p_Weight)
    status->updateWeightGauge(0);
  if (p_Stats)
  {
    status->updateCharacterStats();
    status->updateAttributeTexts();
  }
}

void CoreModulePage::setScrapEffectPace(float p_Speed) const
{
  const auto* status = static_cast<const StatusBar*>(widgets[kWidgetStatusBar]);
  if (status != nullptr && status->getTechScrapFx().valid())
    UI::Component::ParticleEffect::setParticleEffectSimulationSpeed(status->getTechScrapFx(), p_Speed);
}

void CoreModulePage::lockPageBrowsing(bool p_Locked)
{
  if (NextUIGameState* state = menuState())
    state->recomputeCraftingNavigation(p_Locked);
}

// Brings the page into its starting state, in which neither part has been entered. Each time the
// page opens, values, effects, sounds and input categories are set anew, because the player's data
// can have changed in between.
void CoreModulePage::activate(Ref p_VideoShape)
{
  UI::Shape::setVisible(levelUpPanel, true);
  UI::Shape::setVisible(corePointsPanel, true);
  UI::Shape::setVisible(levelUpFx, false);
  inputCategoryOverride = kUndefinedName;
  defaultFocusShape = levelUpPanel;
  // Has to come before the first update call, since those read the player, stats and data through
  // context.
  Helper::ensureGameObjectCache(*context);
  updateAvailablePoints();
  for (const Ref row : rows)
  {
    UI::Shape::setInputReceptionMode(row, 1u);
    updateCorePointsBarVisibility(Ref::Invalid, row);
  }
  CustomPage::activate(p_VideoShape);
  if (widgets[kWidgetStatusBar] != nullptr && widgetSlots[kWidgetStatusBar].valid())
    widgets[kWidgetStatusBar]->setVisible(true);
  refreshStatusBar(true, true, true);
  // The bar's activation gave its effect the sheet's pace.
  if (const auto* status = static_cast<const StatusBar*>(widgets[kWidgetStatusBar]); status != nullptr && status->getTechScrapFx().valid())
    scrapEffectPace = UI::Component::ParticleEffect::getParticleEffectSimulationSpeed(status->getTechScrapFx());
  transferRate = 0.0f;
  rowPointsPulse = rowValuePulse = PulseHandles();
  setLevelUpProgress(0.0f);
  updateAttributeRows();
  updateLevelUpPanel();
  updateTransferButton();
  updateNextLevelPoints();
  updateScrapItemsPanel();
  // Setting the progress to 0 above counts as a rise if the last value was negative, and a rise
  // starts the hold sound. The stop therefore follows it.
  stopSoundIfPlaying(levelUpSound);
  stopSoundIfPlaying(transferSound);
  levelUpHoldTime = isPadInUse() ? padLevelUpHoldTime : mouseLevelUpHoldTime;
  setCategoryEnabled(kCategoryCoreModule, true);
  // The categories of the two parts stay off until the cursor enters the part concerned; the
  // page's own category is on from the start.
  setCategoryEnabled(kCategoryCoreLevelUp, false);
  setCategoryEnabled(kCategoryCorePoints, false);
  if (VTHelper::getAvailableCorePoints(context->playerData) <= 0)
    Helper::stopParticleEffectOnShape(availableFxImage);
  else
    startAvailablePointsEffect(true);
}

void CoreModulePage::deactivate()
{
  stopSoundIfPlaying(levelUpSound);
  stopSoundIfPlaying(transferSound);
  CustomPage::deactivate();
  // Provisional points never survive leaving the page.
  if (pointsPanelActive)
    revertPoints();
  pointsPanelActive = false;
  levelUpAreaEntered = false;
  setCategoryEnabled(kCategoryMenuC, true);
  setCategoryEnabled(kCategoryMenuD, true);
  setCategoryEnabled(kCategoryCoreLevelUp, false);
  setCategoryEnabled(kCategoryCorePoints, false);
  setCategoryEnabled(kCategoryCoreModule, false);
}

// Leaves both parts and, for a pad, enters the level-up part again. The entry methods choose
// prompts and click reception by device and are skipped while their part is active, so without
// leaving first the old device's setup would stay.
void CoreModulePage::onInputDeviceChanged(bool p_Pad)
{
  inputCategoryOverride = kUndefinedName;
  CustomPage::onInputDeviceChanged(p_Pad);
  onShapeCursorIsOverChanged(Ref::Invalid, levelUpArea);
  onShapeCursorIsOverChanged(Ref::Invalid, corePointsArea);
  if (p_Pad)
  {
    onShapeCursorIsOverChanged(levelUpArea, corePointsArea);
    onShapeCursorIsOverChanged(defaultFocusShape, Ref::Invalid);
    moveCursorToShape(defaultFocusShape);
  }
  updateLevelUpPanel();
  updateTransferButton();
  updateScrapItemsPanel();
}

bool CoreModulePage::onCostRoot() const { return UI::System::getShapeCursorIsOver() == costRoot; }

bool CoreModulePage::onTransferButton() const { return UI::System::getShapeCursorIsOver() == transferButton; }

// A mouse has to be on the cost shape to hold for a level, so the shape takes input then. With a
// pad the handlers do not look at the cursor position, and reception is turned off.
void CoreModulePage::enterLevelUpPart()
{
  UI::Shape::setInputReceptionMode(costRoot, isPadInUse() ? 0u : 2u);
  levelUpAreaEntered = true;
  setCategoryEnabled(kCategoryCoreLevelUp, true);
}

// Takes the current points as floors, builds the prompts and switches input over to the core
// points part. Points left placed after an earlier visit are part of this snapshot and so become
// floors themselves.
void CoreModulePage::enterCorePointsPart()
{
  for (uint32_t row = 0u; row < 3u; ++row)
    committedPoints[row] = VTHelper::getAttributePoints(context->playerData, static_cast<CoreAttribute>(row));
  String prompts;
  if (Tessel::Core::Next::InputSystem* input = Tessel::Core::Globals::inputSystem)
  {
    const String gap(16u, ' ');
    String part;
    for (Name32 action : {kActionConfirmPoints, kActionRevertPoints, kActionResetCorePoints})
    {
      part.clear();
      input->generateBindingString(action, part, 0u, 3.0f, true, 1);
      // Builds one line of up to three prompts, with 16 spaces before the second and third and
      // none before the first.
      prompts += (prompts.empty() && action == kActionConfirmPoints ? String() : gap) + part;
    }
  }
  UI::Component::Text::setText(promptText, prompts);
  const bool pad = isPadInUse();
  const Ref promptShapes[3] = {confirmPrompt, revertPrompt, resetPrompt};
  for (uint32_t i = 0u; i < 3u; ++i)
  {
    const Ref icon = UI::Shape::getChildByIndex(promptShapes[i], 0u);
    UI::Component::Image::setImageSetName(icon, pad ? kPadButtonImageSet : kKeyPromptImageSet);
    UI::Component::Image::setImageName(icon, pad ? kPadPromptImages[i] : kKeyPromptImages[i]);
  }
  // The text carries the prompts only where the prompt shapes are missing.
  UI::Component::Text::setTextEnabled(promptText, !confirmPrompt.valid());
  if (confirmPrompt.valid())
  {
    UI::Shape::setVisible(confirmPrompt, true);
    UI::Shape::setVisible(revertPrompt, true);
    // A reset is offered when at least one attribute has points and the total scrap covers the
    // price. Input for it is ignored while the prompt is hidden, so this test also decides whether
    // the action works.
    const bool resettable =
        std::any_of(std::begin(committedPoints), std::end(committedPoints), [](int32_t p_Points) { return p_Points > 0; }) &&
        VTHelper::getTotalTechScrap(context->playerStats.getLive()) >= VTHelper::kCoreResetPrice;
    UI::Shape::setVisible(resetPrompt, resettable);
    UI::Shape::setAlphaValue(resetPrompt, resettable ? 1.0f : 0.5f);
    turnPromptRing(resetPrompt, 0.0f);
    UI::Component::Text::setText(UI::Shape::getChildByIndex(resetPrompt, 1u),
                                 localized(kTextResetCorePoints) + " (<img image=vt_ui_hud:techscrap_64 scale=1.5> 500)");
  }
  pointsPanelActive = true;
  setCategoryEnabled(kCategoryCorePoints, true);
  setCategoryEnabled(kCategoryMenuC, false);
  // Page browsing is locked for as long as the part is active; leaveParts releases it, and the two
  // calls have to stay paired.
  lockPageBrowsing(true);
}

// Each part ends when its area is left or the other one is entered. Going from the level-up area
// to the core points area meets just the first condition, so the part that has just been entered
// stays active.
void CoreModulePage::leaveParts(Ref p_New, Ref p_Old)
{
  if (p_Old == levelUpArea || p_New == corePointsArea)
  {
    levelUpAreaEntered = false;
    setCategoryEnabled(kCategoryCoreLevelUp, false);
  }
  if (p_Old == corePointsArea || p_New == levelUpArea)
  {
    // The points placed stay as they are.
    pointsPanelActive = false;
    setCategoryEnabled(kCategoryCorePoints, false);
    setCategoryEnabled(kCategoryMenuC, true);
    lockPageBrowsing(false);
    UI::Component::Text::setText(promptText, String());
    for (const Ref prompt : {confirmPrompt, revertPrompt, resetPrompt})
      UI::Shape::setVisible(prompt, false);
  }
}

// Reacts to the cursor moving, and is also called directly by the input handlers with the two
// areas as arguments to switch parts. New parts are entered before old ones are left, and a change
// of either flag then redraws glyphs, legend and price panel.
void CoreModulePage::onShapeCursorIsOverChanged(Ref p_New, Ref p_Previous)
{
  CustomPage::onShapeCursorIsOverChanged(p_New, p_Previous);
  if (isAttributeRow(p_New))
    SoundSystem::playUISound(kSoundMenuMove, false);
  // Moving between a row and its own arrows keeps the hover.
  bool rowHover = false;
  if ((isAttributeRow(p_New) && !isAttributeArrow(p_Previous)) || (isAttributeArrow(p_New) && !isAttributeRow(p_Previous)))
  {
    updateCorePointsBarVisibility(p_New, Ref::Invalid);
    rowHover = true;
  }
  if ((isAttributeRow(p_Previous) && !isAttributeArrow(p_New)) || (isAttributeArrow(p_Previous) && !isAttributeRow(p_New)))
    updateCorePointsBarVisibility(Ref::Invalid, p_Previous);
  // With a mouse the transfer is handled just while the cursor is on the button, so leaving it is
  // the moment to give the scrap effect its normal pace back.
  if (p_Previous.valid() && p_Previous == transferButton)
    restoreScrapEffectPace();
  // Rows, arrows, the cost shape and the transfer button lie inside the parts. Moving onto one of
  // them must not count as leaving, or reaching for an arrow would close the core points part.
  const bool keepPart = rowHover || isAttributeRow(p_New) || isAttributeArrow(p_New) || p_New == costRoot ||
                        p_New == transferButton;
  const bool wasLevelUp = levelUpAreaEntered;
  const bool wasPoints = pointsPanelActive;
  if (p_New == levelUpArea && !levelUpAreaEntered)
    enterLevelUpPart();
  if (p_New == corePointsArea && !pointsPanelActive)
    enterCorePointsPart();
  if (!keepPart)
    leaveParts(p_New, p_Previous);
  if (wasLevelUp != levelUpAreaEntered || wasPoints != pointsPanelActive)
  {
    setActionGlyph(kActionEnterCorePoints, enterGlyph, isPadInUse());
    const Tessel::Core::CharacterStatsComponent* stats = context->playerStats.getLive();
    setActionGlyph(kActionTransferTechScrap, transferGlyph, stats != nullptr && stats->getCurrentExperience() > 0.0f);
    updateInputLegend();
    updateLevelUpPanel();
  }
  if (!isPadInUse() && (p_New == costRoot || p_New == transferButton))
    SoundSystem::playUISound(kSoundMenuMove, false);
  if (updateTransferButton() && p_New == transferButton)
    loopEffect(transferGlyph, Helper::kDefaultFxEffect, 1u);
  else
    Helper::stopParticleEffectOnShape(transferGlyph);
}

// The ring is the first child of the prompt's first child, the icon. A progress of 0.25 turns it a
// quarter of the circle.
void CoreModulePage::turnPromptRing(Ref p_Prompt, float p_Progress)
{
  const Ref ring = UI::Shape::getChildByIndex(UI::Shape::getChildByIndex(p_Prompt, 0u), 0u);
  UI::Component::Clockwork::setClockworkAngle(ring, p_Progress * kTwoPi);
}

// Follows holds while they run and draws their progress. Just the scrap transfer changes player
// data here; the other holds take effect in handleInputAction. Apart from events taken by the base
// class, the answer is false.
bool CoreModulePage::handleInputPushed(const Tessel::Core::Next::PolledEventData& p_Event)
{
  if (CustomPage::handleInputPushed(p_Event))
    return true;
  const Name32 action = p_Event.action;
  const float progress = p_Event.x;
  if (action == kActionConfirmPoints || action == kActionRevertPoints)
  {
    turnPromptRing(action == kActionConfirmPoints ? confirmPrompt : revertPrompt, progress);
  }
  else if (action == kActionResetCorePoints)
  {
    if (UI::Shape::getVisible(resetPrompt))
      turnPromptRing(resetPrompt, progress);
  }
  else if (action == kActionLevelUpHold)
  {
    if (isPadInUse() || onCostRoot())
    {
      if (levelUpAffordable)
        setLevelUpProgress(progress);
    }
    else
    {
      // With a mouse, slipping off the cost shape cancels the hold's display, and the panel is
      // redrawn to give the glyph its normal look again.
      setLevelUpProgress(0.0f);
      updateLevelUpPanel();
    }
  }
  else if (action == kActionTransferTechScrap && (isPadInUse() || onTransferButton()))
  {
    Tessel::Core::CharacterStatsComponent* stats = context->playerStats.getLive();
    // The starting amount is taken before this frame's transfer and while no progress has been
    // made, so that the shares below are measured against the full amount.
    if (transferProgress <= 0.0f && stats != nullptr)
      carriedAtTransferStart = static_cast<int32_t>(stats->getCurrentExperience());
    const bool moved = VTHelper::transferTechScrapToBank(context->playerStats, Tessel::Core::TaskManager::getDeltaT(), transferRate);
    // The transfer ends when nothing was moved, the button was let go or less than 1 scrap was
    // carried at the start. The last test also keeps the division below from dividing by zero.
    if (!moved || progress == 0.0f || carriedAtTransferStart <= 0)
    {
      transferAccumulated = 0.0f;
      transferLastProgress = 0.0f;
      restoreScrapEffectPace();
      setTransferProgress(0.0f);
    }
    else
    {
      // The share of the carried scrap at the hold's start that has gone into the bank.
      const float carried = stats != nullptr ? stats->getCurrentExperience() : 0.0f;
      // With 1000 carried at the start and 750 left, the progress is 1 - 750 / 1000 = 0.25.
      setTransferProgress(1.0f - carried / static_cast<float>(carriedAtTransferStart));
      transferAccumulated += std::max(progress, 0.0f);
      // The longer the hold runs, the faster the scrap flows.
      if (progress >= transferLastProgress)
        setScrapEffectPace((1.0f - transferAccumulated) * scrapEffectPace + transferAccumulated * 2.0f);
      transferLastProgress = progress;
    }
    refreshStatusBar(true, false, false);
    setLevelUpProgress(0.0f);
  }
  else if (action == kActionConvertScrapPacks && UI::Shape::getVisible(scrapPacksGroup) &&
           UI::Shape::getAlphaValue(scrapPacksGroup) >= 0.5f)
  {
    // A bar at width 0 means that the hold has just begun, so the sound starts once and not with
    // each event. The bar must therefore be updated after this test.
    if (UI::Shape::getScale(scrapPacksBar).x == 0.0f && progress > 0.0f)
      transferSound = SoundSystem::playUISound(kSoundTechScrapTransfer, false);
    if (progress == 0.0f || progress == 1.0f)
      stopSoundIfPlaying(transferSound);
    UI::Shape::setScale(scrapPacksBar, glm::vec3(progress, 1.0f, 1.0f));
  }
  return false;
}

// Pays the worth of the convertible items into the bank and removes them. Affordability may change
// with the bank, hence the panel update at the end.
void CoreModulePage::convertScrapPacks()
{
  stopSoundIfPlaying(transferSound);
  SoundSystem::playUISound(kSoundCoreConfirm, false);
  UI::Shape::setScale(scrapPacksBar, glm::vec3(0.0f, 1.0f, 1.0f));
  HardCodedGameplay* rules = HardCodedGameplay::getInstancePtr();
  if (Tessel::Core::CharacterStatsComponent* stats = context->playerStats.getLive(); stats != nullptr && rules != nullptr)
  {
    // The worth is read while the items are still there; removing them first would leave nothing
    // to read it from. 200 banked and items worth 150 make 350.
    stats->setBankedExperience(stats->getBankedExperience() + static_cast<float>(rules->getConvertibleItemsValue()));
    rules->removeConvertibleItems();
  }
  PropertyHelper::animate(scrapPacksGroup, kAlphaValue, Variant(0.0f), 0.5f, 0u, -0.5f, true);
  PropertyHelper::animate(scrapPacksValue, kScale, Variant(glm::vec3(3.0f)), 1.0f, 10u, 0.0f, true);
  refreshStatusBar(true, false, false);
  updateLevelUpPanel();
}

// Places or takes back points in the row that p_Shape belongs to. A refusal plays the fail sound,
// pulses the number that is the reason for it and leaves the points unchanged; shapes outside the
// rows do nothing when points are free or a point is being removed.
void CoreModulePage::changePoints(Ref p_Shape, int32_t p_Direction)
{
  const VTHelper::DataRef& data = context->playerData;
  if (p_Direction > 0 && VTHelper::getAvailableCorePoints(data) < 1)
  {
    SoundSystem::playUISound(kSoundSelectFail, false);
    freePointsPulse = pulseText(freePointsText);
    return;
  }
  const uint32_t row = getAttributeRowIndex(p_Shape);
  if (row >= 3u)
    return;
  const auto attribute = static_cast<CoreAttribute>(row);
  const int32_t points = VTHelper::getAttributePoints(data, attribute);
  // Refuses to go below the committed value: with 3 committed and 3 placed, a removal would give
  // 2. Points placed since then can be taken back.
  if (p_Direction < 0 && points - 1 < committedPoints[row])
  {
    SoundSystem::playUISound(kSoundSelectFail, false);
    rowPointsPulse = pulseText(rowHoverPointsTexts[row]);
    return;
  }
  // Health and stamina change by one point, energy by a step that the helper works out for its
  // current state. The step is added to the points as it is, so its sign carries the direction,
  // and 0 means there is no step to take.
  const int32_t step = attribute != CoreAttribute::Energy ? p_Direction
                       : p_Direction > 0                  ? VTHelper::getEnergyStepUp(data)
                                                          : VTHelper::getEnergyStepDown(data);
  if (step == 0 || !VTHelper::canChangeAttributePoints(data, attribute, step))
  {
    freePointsPulse = pulseText(freePointsText);
    SoundSystem::playUISound(kSoundSelectFail, false);
    return;
  }
  VTHelper::applyAttributePoints(attribute, points + step, context->playerStats, data);
  updateAttributeRows();
  updateAvailablePoints();
  // The hover is shown again on purpose: this recomputes the arrows and previews for the new
  // points, for example hiding plus after the last free point.
  updateCorePointsBarVisibility(p_Shape, Ref::Invalid);
  // A pulse still running is left alone, so quick clicks do not pile up animations on the same
  // text.
  if (!isAlivePulse(rowPointsPulse))
    rowPointsPulse = pulseText(rowHoverPointsTexts[row]);
  if (!isAlivePulse(rowValuePulse))
    rowValuePulse = pulseText(rowValueTexts[row]);
  SoundSystem::playUISound(kSoundMenuMove, false);
}

// Carries out finished actions. Those that switch parts call onShapeCursorIsOverChanged
// themselves, so the change takes place even if the cursor stays where it is, as it can with a
// mouse.
bool CoreModulePage::handleInputAction(Name32 p_Action)
{
  if (CustomPage::handleInputAction(p_Action))
    return false;
  const bool pad = isPadInUse();
  if (p_Action == kActionConvertScrapPacks)
  {
    if (!UI::Shape::getVisible(scrapPacksGroup) || UI::Shape::getAlphaValue(scrapPacksGroup) < 0.5f)
      return false;
    convertScrapPacks();
    return true;
  }
  if (p_Action == kActionLeaveCorePoints)
  {
    // The points are reverted while the part is still active, then the part is left and the price
    // panel redrawn for the level-up part.
    revertPoints();
    if (pad)
      moveCursorToShape(levelUpPanel);
    onShapeCursorIsOverChanged(levelUpArea, corePointsArea);
    refreshStatusBar(false, false, true);
    updateLevelUpPanel();
    return true;
  }
  if (p_Action == kActionConfirmPoints || p_Action == kActionRevertPoints)
  {
    const bool confirm = p_Action == kActionConfirmPoints;
    if (!confirm)
      updateCorePointsBarVisibility(UI::System::getShapeCursorIsOver(), Ref::Invalid);
    moveCursorToShape(levelUpPanel);
    // Leaving the part first clears pointsPanelActive, so the point effect can light up again in
    // the updates that follow. Leaving does not touch the points, which are confirmed or reverted
    // further down.
    onShapeCursorIsOverChanged(levelUpArea, corePointsArea);
    SoundSystem::playUISound(confirm ? kSoundCoreConfirm : kSoundPointsReverted, false);
    if (!confirm)
      freePointsPulse = pulseText(freePointsText);
    for (uint32_t row = 0u; row < 3u; ++row)
    {
      pulseText(rowHoverPointsTexts[row]);
      pulseText(rowValueTexts[row]);
    }
    if (confirm)
    {
      // The distribution is final: its values are the new floors.
      for (uint32_t row = 0u; row < 3u; ++row)
        committedPoints[row] = VTHelper::getAttributePoints(context->playerData, static_cast<CoreAttribute>(row));
      refreshStatusBar(false, false, true);
    }
    else
      revertPoints();
    startAvailablePointsEffect(true);
    return true;
  }
  if (p_Action == kActionResetCorePoints)
  {
    if (UI::Shape::getVisible(resetPrompt))
    {
      // A failed payment leaves points and floors alone and just tells the player. On success the
      // prompt is hidden, which blocks a second reset during the same visit.
      if (VTHelper::payCoreReset(context->playerStats))
      {
        onCorePointsReset();
        SoundSystem::playUISound(kSoundResetPoints, false);
        refreshStatusBar(true, false, false);
        updateLevelUpPanel();
        UI::Shape::setVisible(resetPrompt, false);
      }
      else
      {
        VTHelper::notifyNotEnoughTechScrap();
        SoundSystem::playUISound(kSoundRefused, false);
      }
      turnPromptRing(resetPrompt, 0.0f);
    }
    return true;
  }
  if (p_Action == kActionEnterCorePoints)
  {
    if (pad)
      moveCursorToShape(rows[0]);
    // Called for both devices, as a mouse cursor is not moved to the first row and may rest
    // somewhere outside the area.
    onShapeCursorIsOverChanged(corePointsArea, levelUpArea);
    updateTransferButton();
    SoundSystem::playUISound(kSoundMenuMove, false);
    if (VTHelper::getAvailableCorePoints(context->playerData) > 0)
      Helper::stopParticleEffectOnShape(availableFxImage);
    return true;
  }
  if (p_Action == kActionTransferTechScrap)
  {
    if (pad || onTransferButton())
      setTransferProgress(1.0f);
    return false;
  }
  if (p_Action == kActionLevelUpPressed)
  {
    // Each press begins with the full hold time, whatever an earlier series of levels left behind.
    // The refusal comes after it, since this call sets the progress to 0 and would wipe out the
    // -1.
    resetLevelUpHold();
    if ((pad || onCostRoot()) && !VTHelper::canAffordLevelUp(context->playerStats))
    {
      setLevelUpProgress(-1.0f);
      VTHelper::notifyNotEnoughTechScrap();
      SoundSystem::playUISound(kSoundRefused, false);
    }
    return false;
  }
  // Runs once for each completed hold, and again for every further level while the button stays
  // down. With a mouse off the cost shape it is passed over, and the release branch below cancels
  // the hold.
  if (p_Action == kActionLevelUpHold && (pad || onCostRoot()))
  {
    if (!levelUpAffordable)
      return false;
    setLevelUpProgress(1.0f);
    VTHelper::levelUpCharacter(context->playerStats, context->playerData);
    updateNextLevelPoints();
    updateAvailablePoints();
    // Renews levelUpAffordable after the payment, so the next round of the same hold stops at the
    // test above once the scrap runs out.
    updateLevelUpPanel();
    updateTransferButton();
    refreshStatusBar(true, true, false);
    // While the button stays held each further level comes faster, down to one every 0.5 s.
    levelUpHoldTime = std::max(levelUpHoldTime * 0.8f, 0.5f);
    setActionHoldTimeout(kActionLevelUpHold, levelUpHoldTime, true);
    if (VantrelAppModule* module = Helper::getAppModule())
      module->addGenericNotificationById(kTextCoreLevelUp, Name32::Blank, 4.0f, true, Name32::Blank, false, 0u, Name32::Blank,
                                         Name32::Blank);
    SoundSystem::playUISound(kSoundCoreLevelUp, false);
    pulseText(levelText);
    freePointsPulse = pulseText(freePointsText, 1.3f, 3.0f);
    setLevelUpProgress(0.0f);
    return false;
  }
  if (p_Action == kActionLevelUpReleased || p_Action == kActionLevelUpHold)
  {
    setLevelUpProgress(0.0f);
    // Must follow the progress change: after a refusal the step from -1 to 0 counts as a rise and
    // starts the hold sound, which this call stops again.
    resetLevelUpHold();
    return false;
  }
  const Ref under = UI::System::getShapeCursorIsOver();
  if (!under.valid())
    return false;
  if (p_Action == kActionCoreNavigateUp || p_Action == kActionCoreNavigateDown)
    navigateInDirection(pageRoot, p_Action == kActionCoreNavigateUp ? 0u : 1u, 0.7853982f);
  else if (p_Action == kActionCoreClick)
  {
    // A click needs an arrow under the cursor, which gives the direction. The add and remove
    // actions below carry their own direction and work from the row as well as from its arrows.
    if (UI::Shape::getName(under) == kMinusArrow)
      changePoints(under, -1);
    else if (UI::Shape::getName(under) == kPlusArrow)
      changePoints(under, 1);
  }
  else if (p_Action == kActionAddPoint || p_Action == kActionRemovePoint)
    changePoints(under, p_Action == kActionAddPoint ? 1 : -1);
  return false;
}
} // namespace Vantrel::UINext
