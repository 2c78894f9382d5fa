// The highlighted and normal looks of the menu's entries as the cursor enters and leaves
// them: legend buttons, the main pages' buttons with their caret, save-slot rows and scroll
// arrows, option rows and binding rows with the binding page's help text.

#include "TesselCoreApplication.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreSoundSystem.h"
#include "TesselFoundationStringUtil.h"
#include "VTUIMenu.h"
#include "VTUIMenuShapes.h"

namespace Vantrel
{
using Tessel::Foundation::String;
using Tessel::Foundation::StringUtil;
using Tessel::Math2::UVector2;
using Tessel::UI3D::Shape;
using Tessel::UI3D::TextComponent;
using namespace MenuShapes;

namespace
{
const Name32 kGuiStringTable(0x080871D9u);
const Name32 kMoveSound("ui_menu_move");
const Name32 kLegendButtons[4] = {Name32("back"), Name32("reset"), Name32("undo"), Name32(0xE2827843u)};
const Name32 kArrowLeft("arrow_l");
const Name32 kArrowRight("arrow_r");
const Name32 kCaret("caret");
const Name32 kHoldAction("select_hold");
const Name32 kHoldRing(0x5CA1FAC2u);
const Name32 kGamepadMarker(0xC61DA5EEu);
const Name32 kPresetDefaultActive("preset_game_menu_default_active");
const Name32 kPresetSmall("preset_game_menu_small");
const Name32 kPresetSmallActive("preset_game_menu_small_active");
const Name32 kPresetDialog(0xDF759BFDu);
const Name32 kPresetDialogActive(0xEACF76C8u);
const Name32 kSlotBar(0x47C5CD65u);
const Name32 kSlotThumbnail(0x53A39140u);
const Name32 kSlotTitle(0xC95F7197u);
const Name32 kSlotLevelLine(0x8068E506u);
const Name32 kSlotDetails[8] = {Name32(0x2A8B6906u), Name32(0x45E7C1B8u), Name32("date"),        Name32("module"),
                                Name32(0xCFF9AEA1u), Name32(0xFBFDF98Du), Name32(0x5985CE43u), Name32(0xFECBCBDBu)};
const Name32 kLabel("label");
const Name32 kHighlight("highlight");
const Name32 kBindingHelp(0x816000A2u);
const Name32 kFixedBindingSuffix(0xDD6646F4u);
// Both highlight colours share their RGB. A row jumps to alpha 0.8 when entered and then settles
// at 0.5.
const glm::vec4 kRowPanelHighlight(0.5372549f, 0.8117647f, 0.8784314f, 0.8f);
const glm::vec4 kRowPanelHighlightSettled(0.5372549f, 0.8117647f, 0.8784314f, 0.5f);
const glm::vec4 kRowPanelNormal(0.1882353f, 0.1882353f, 0.1882353f, 0.3764706f);

bool isOneOf(Name32 p_Name, std::initializer_list<Name32> p_Names)
{
  for (const Name32 name : p_Names)
  {
    if (name == p_Name)
      return true;
  }
  return false;
}

// Null is accepted and answers false, so callers can pass the shape under the cursor without
// checking it first.
bool isArrow(const Shape* p_Shape)
{
  return p_Shape != nullptr && isOneOf(p_Shape->getLogicalName(), {kArrowLeft, kArrowRight});
}

// The looked-up text is returned whether or not the id was found; a caller that cares must pass
// p_Found.
String localized(Name32 p_Id, bool* p_Found = nullptr)
{
  bool found = false;
  String text = TextComponent::getLocalizedString(p_Id, kGuiStringTable, found);
  if (p_Found != nullptr)
    *p_Found = found;
  return text;
}

// The parent's caret follows the entry; with highlighting it comes up at full alpha at once.
void placeCaret(Shape* p_Caret, Shape* p_Entry, bool p_Highlighted)
{
  // A parent without a caret is normal, and the entry then simply has none to move.
  if (p_Caret == nullptr)
    return;
  p_Caret->setVisible(p_Highlighted);
  if (p_Highlighted)
  {
    // An alpha animation still running would overwrite the full alpha set on the next line, so it
    // is stopped first.
    p_Caret->stopAnimatingProperty(Name32("AlphaValue"));
    p_Caret->setAlphaValue(1.0f);
  }
  p_Caret->setPosition(p_Entry->getPosition());
}

// Only these three language names count. Any other language, or no Application instance yet,
// answers false.
bool isCjkLanguage()
{
  if (!Tessel::Core::Application::hasInstance())
    return false;
  const String& language = Tessel::Core::Application::getInstance()->getGameLanguageText();
  return language == "japanese" || language == "traditionalchinese" || language == "chinese";
}
} // namespace

// Called with true on enter and false on leave. Legend buttons are handled first on any page;
// every other entry resets the hold ring and then gets the look of the page that owns it. Only an
// enter plays the move sound.
void UIMenu::setEntryHighlight(Shape* p_Shape, bool p_Highlighted)
{
  // 1
  if (p_Shape == nullptr)
    return;
  // 2
  if (p_Highlighted)
    Tessel::Core::SoundSystem::playUISound(kMoveSound, false);
  // 3
  const Name32 logicalName = p_Shape->getLogicalName();
  // Legend buttons return here, so passing over them leaves the hold progress and the caret
  // untouched.
  if (isOneOf(logicalName, {kLegendButtons[0], kLegendButtons[1], kLegendButtons[2], kLegendButtons[3]}))
  {
    set(p_Shape, "PanelEnabled", p_Highlighted ? "true" : "false");
    setPreset(p_Shape, p_Highlighted ? kPresetDefaultActive : kPresetDefault);
    return;
  }
  // 4
  if (Tessel::Core::Globals::inputSystem != nullptr)
    Tessel::Core::Globals::inputSystem->resetActionIdProgress(kHoldAction);
  // The hold action's progress was just reset, so the ring goes back to angle zero to match it.
  Shape* ring = byId(Tessel::Core::ObjectID(kHoldRing));
  if (auto* clockwork = ring != nullptr ? ring->getComponentByName<Tessel::UI3D::ClockworkComponent>() : nullptr)
    clockwork->setClockworkAngle(0.0f);
  // 5
  const uint32_t page = findPageOfShape(p_Shape);
  Shape* parent = p_Shape->getParentShape();

  switch (page)
  {
  case PageNone:
  case PagePressStart:
  case PageMainStart:
  case PageMainIngame:
  case PageOptionsPc:
  {
    // The label is the text of the entry's first child; an entry without children has none and
    // shows its state by scale instead.
    TextComponent* label = p_Shape->getChildShapeCount() != 0u ? text(firstChild(p_Shape)) : nullptr;
    // While a dialog is up the entry's own text switches to the dialog presets, and the label and
    // caret handling below still runs.
    if (dialogMode != 0u)
    {
      if (TextComponent* own = text(p_Shape))
        own->setTextDataPresetName(p_Highlighted ? kPresetDialogActive : kPresetDialog);
    }
    // The null check matters: without it an entry with no parent would match a header that could
    // not be found. Header entries scale and keep their label preset.
    const bool inOptionsHeader = parent != nullptr && parent == byId(optionsHeaderId);
    Shape* caret = child(parent, kCaret);
    if (!p_Highlighted)
    {
      if (label != nullptr && !inOptionsHeader)
        label->setTextDataPresetName(kPresetDefault);
      else
        animateScale(p_Shape, glm::vec3(1.0f), 0.35f);
    }
    else if (label != nullptr && !inOptionsHeader)
      label->setTextDataPresetName(kPresetDefaultActive);
    else if (caret == nullptr)
    {
      // With neither a usable label nor a caret, growing to 1.2 is the only sign of the highlight.
      // The leave branch brings the scale back to 1.0.
      animateScale(p_Shape, glm::vec3(1.2f), 0.2f);
      return;
    }
    if (caret != nullptr && p_Highlighted)
    {
      if (Shape* marker = byId(Tessel::Core::ObjectID(kGamepadMarker)))
      {
        const TextComponent* own = text(p_Shape);
        // The marker sits 35 beyond half the text width: a text 200 wide gives -35 - 100 = -135.
        // An entry without its own text uses -100.
        const float pixels = own != nullptr ? -35.0f - own->getTextWidth() / 2.0f : -100.0f;
        marker->setPosition(UVector2{0.0f, pixels, 0.0f, 0.0f});
      }
    }
    placeCaret(caret, p_Shape, p_Highlighted);
    return;
  }
  case PageLoadGame:
  {
    if (isArrow(p_Shape))
      setVisible(firstChild(p_Shape), p_Highlighted);
    else
    {
      // The suffix picks the preset variant, for example "preset_game_menu_saveslot_title" becomes
      // "preset_game_menu_saveslot_title_active".
      const char* suffix = p_Highlighted ? "_active" : "";
      // Only the z scale changes: a highlighted row gets its depth back in 0.35, a left one
      // flattens to zero depth in 0.5.
      animateScale(p_Shape, p_Highlighted ? glm::vec3(1.0f) : glm::vec3(1.0f, 1.0f, 0.0f), p_Highlighted ? 0.35f : 0.5f);
      animateFloat(child(p_Shape, kSlotBar), "AlphaValue", p_Highlighted ? 1.0f : 0.0f, 0.3f);
      setPreset(child(p_Shape, kSlotTitle), Name32((String("preset_game_menu_saveslot_title") + suffix).c_str()));
      setPreset(child(p_Shape, kSlotLevelLine), Name32((String("preset_game_menu_saveslot_lvlname") + suffix).c_str()));
      const Name32 details((String("preset_game_menu_saveslot_details") + suffix).c_str());
      for (const Name32 detail : kSlotDetails)
        setPreset(child(p_Shape, detail), details);
      if (p_Highlighted)
        animateColor(child(p_Shape, kSlotThumbnail), "ImageColor", glm::vec4(1.0f), 0.2f);
      else
        animateColor(child(p_Shape, kSlotThumbnail), "ImageColor", glm::vec4(0.5f, 0.5f, 0.5f, 0.7529412f), 0.3f);
    }
    placeCaret(child(parent, kCaret), p_Shape, p_Highlighted);
    return;
  }
  case PageOptionsGameplay:
  case PageOptionsVideo:
  case PageOptionsVideoAdvanced:
  case PageOptionsAudio:
  case PageOptionsControls:
  {
    Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
    // This tests the shape under the cursor, not p_Shape. While an arrow is hovered the row only
    // pops, and its panel colour and text presets stay as they are.
    if (isArrow(shapes != nullptr ? shapes->getShapeCursorIsOver() : nullptr))
    {
      // The arrow's row pops on the enter and on the leave alike.
      p_Shape->setScale(glm::vec3(1.2f));
      animateScale(p_Shape, glm::vec3(1.0f), 0.2f);
      return;
    }
    SettingEntry* entry = findSettingEntryForShape(p_Shape);
    // Only the row shape itself takes the look; other shapes that belong to the same setting are
    // ignored.
    if (entry == nullptr || entry->rowShape != p_Shape)
      return;
    auto* panel = p_Shape->getComponentByName<Tessel::UI3D::PanelComponent>();
    if (p_Highlighted)
    {
      // The offset jumps to 0.35 and eases back to zero, so the row moves once and ends at its
      // usual depth.
      p_Shape->setDepthOffset(0.35f);
      animateFloat(p_Shape, "DepthOffset", 0.0f, 0.2f, 0u);
      if (panel != nullptr)
        panel->setPanelColor(kRowPanelHighlight);
      animateColor(p_Shape, "PanelColor", kRowPanelHighlightSettled, 0.1f, 0u);
    }
    else
    {
      // The settling animation from the enter may still be running and would recolour the panel
      // after the normal colour is set.
      p_Shape->stopAnimatingProperty(Name32("PanelColor"));
      if (panel != nullptr)
        panel->setPanelColor(kRowPanelNormal);
    }
    const Name32 preset = p_Highlighted ? kPresetSmallActive : kPresetSmall;
    setPreset(child(p_Shape, kLabel), preset);
    setPreset(entry->valueTextShape, preset);
    return;
  }
  case PageOptionsControlsMouse:
  case PageBindingsKeyboard:
  case PageBindingsController:
  {
    setVisible(child(p_Shape, kHighlight), p_Highlighted);
    Shape* label = child(p_Shape, kLabel);
    setPreset(label, p_Highlighted ? kPresetSmallActive : kPresetSmall);
    if (TextComponent* labelText = text(label))
    {
      // CJK text gets thinner strokes, 0.475 highlighted and 0.425 normal, against 0.7 for other
      // highlighted text.
      const bool cjk = isCjkLanguage();
      if (p_Highlighted)
        labelText->setThicknessText(0u, cjk ? 0.475f : 0.7f);
      else if (cjk)
        labelText->setThicknessText(0u, 0.425f);
    }
    // The shape may be a part inside a binding row, so the parent is tried when the shape itself
    // matches no binding.
    BindingEntry* binding = findBindingEntryTextForShape(p_Shape);
    if (binding == nullptr && parent != nullptr)
      binding = findBindingEntryTextForShape(parent);
    const int32_t current = getCurrentMenuPage();
    // The index is checked at both ends, since a negative page would otherwise index pageRootIds.
    // The help shape comes from the current page, not from the page found for the shape.
    Shape* help = current >= 0 && static_cast<uint32_t>(current) < kPageCount
                      ? child(byId(pageRootIds[current]), kBindingHelp)
                      : nullptr;
    if (binding == nullptr || help == nullptr)
      return;
    // A copy, because the id may be replaced below without changing the binding.
    String labelId = binding->labelId;
    if (labelId == "VK_SHIFT_RIGHT_STICK")
    {
      bool found = false;
      // Only the found flag is used: if "ID_VK_SHIFT_RIGHT_STICK_HELP" has no entry, the help of
      // the other id is shown.
      localized(Name32(("ID_" + labelId + "_HELP").c_str()), &found);
      if (!found)
        labelId = "VK_LOCK_NEXT_ENEMY_WEST";
    }
    help->setVisible(p_Highlighted);
    // An id without a mapped help text gives an empty string, to which a fixed binding still adds
    // its suffix.
    const auto helpId = mappingHelpTexts.find(Name32(labelId.c_str()));
    String helpText = helpId != mappingHelpTexts.end() ? localized(helpId->second) : String();
    if (binding->fixed != 0u)
      helpText += "\n\n" + localized(kFixedBindingSuffix);
    if (TextComponent* helpComponent = text(help))
    {
      helpComponent->setText(helpText, true);
      // Text that contains "ID_GUI" or is exactly "0x0" is set but kept disabled, so such raw ids
      // do not show.
      helpComponent->setTextEnabled(!StringUtil::contains(helpText, "ID_GUI") && helpText != "0x0");
    }
    return;
  }
  default:
    return;
  }
}
} // namespace Vantrel
