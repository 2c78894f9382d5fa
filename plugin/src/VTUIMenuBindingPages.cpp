/*
 * Builds the rows of the keyboard and controller binding pages and writes their texts from the
 * label-to-input maps. buildBindingEntries turns two static row tables into entries, has
 * layoutBindingPage create the widgets, and stores the entries in bindingEntries by page. The
 * refresh methods later walk those stored entries and find the widgets again by logical name, so
 * the build has to run first. The controller picture works the other way round: it starts from an
 * input and looks up the label bound to it.
 */
#include "VTUIMenu.h"

#include "TesselCoreInputSystem.h"
#include "TesselCoreStringTable.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "TesselUIImageSetManager.h"

#include <string>

namespace Vantrel
{
using Tessel::Foundation::String;
using Tessel::Math2::UVector2;
using Tessel::UI3D::Shape;
using Tessel::UI3D::ShapeManager;
using Tessel::UI3D::TextComponent;

namespace
{
// The rows of the two binding pages, in page order; the flag marks rows shown but never rebound.
struct BindingRow
{
  const char* labelId;
  bool fixed;
};
// A label id is at once the localized string of the row, the logical name of its shape and the key
// into the input map. It has to be unique within a page, because valueTextOf finds a row by that
// name alone and could not tell two equal ones apart.
constexpr BindingRow kKeyboardRows[] = {
  {"ID_GUI_INPUT_MAPPING_MOVE", false},        {"ID_GUI_INPUT_MAPPING_CAMERA", false},
  {"ID_GUI_INPUT_MAPPING_BLOCK", false},       {"ID_GUI_INPUT_MAPPING_ATK_VERT", false},
  {"ID_GUI_INPUT_MAPPING_ATK_HORZ", false},    {"ID_GUI_INPUT_MAPPING_SPRINT", false},
  {"ID_GUI_INPUT_MAPPING_WALK", false},        {"ID_GUI_INPUT_MAPPING_EVADE_KB", false},
  {"ID_GUI_INPUT_MAPPING_INTERACT", false},    {"ID_GUI_INPUT_MAPPING_TARGET_LOCK", false},
  {"ID_GUI_INPUT_MAPPING_GEAR_LIGHTS", false}, {"ID_GUI_INPUT_MAPPING_CYCLE_TARGET", false},
  {"ID_GUI_INPUT_MAPPING_CYCLE_WPN", false},   {"ID_GUI_INPUT_MAPPING_CYCLE_WEST", false},
  {"ID_GUI_INPUT_MAPPING_CYCLE_EAST", false},  {"ID_GUI_INPUT_MAPPING_INVENTORY", false},
  {"ID_GUI_INPUT_MAPPING_HOT_DRONE_1", false}, {"ID_GUI_INPUT_MAPPING_HOT_DRONE_2", false},
  {"ID_GUI_INPUT_MAPPING_HOT_DRONE_3", false}, {"ID_GUI_INPUT_MAPPING_HOT_DRONE_4", false},
  {"ID_GUI_INPUT_MAPPING_HOT_INJ_1", false},   {"ID_GUI_INPUT_MAPPING_HOT_INJ_2", false},
  {"ID_GUI_INPUT_MAPPING_HOT_INJ_3", false},   {"ID_GUI_INPUT_MAPPING_HOT_INJ_4", false},
};
// Labels such as ID_GUI_INPUT_MAPPING_MOVE stand in both tables. The page number that
// createBindingRowWidgets appends is what keeps their shape names distinct.
constexpr BindingRow kControllerRows[] = {
  {"ID_GUI_INPUT_MAPPING_MOVE", true},              {"ID_GUI_INPUT_MAPPING_CAMERA", true},
  {"ID_GUI_INPUT_MAPPING_BLOCK", false},            {"ID_GUI_INPUT_MAPPING_ATK_VERT", false},
  {"ID_GUI_INPUT_MAPPING_ATK_HORZ", false},         {"ID_GUI_INPUT_MAPPING_EVADE_CT", false},
  {"ID_GUI_INPUT_MAPPING_INTERACT", false},         {"ID_GUI_INPUT_MAPPING_DRONE", false},
  {"ID_GUI_INPUT_MAPPING_CYCLE_DRONE", false},      {"ID_GUI_INPUT_MAPPING_INJECTIBLE", false},
  {"ID_GUI_INPUT_MAPPING_TARGET_LOCK", false},      {"ID_GUI_INPUT_MAPPING_GEAR_LIGHTS", false},
  {"ID_GUI_INPUT_MAPPING_CYCLE_TARGET", false},     {"ID_GUI_INPUT_MAPPING_JUMP", false},
  {"ID_GUI_INPUT_MAPPING_CYCLE_WPN", false},        {"ID_GUI_INPUT_MAPPING_CYCLE_INJECTIBLE", false},
  {"ID_GUI_INPUT_MAPPING_INVENTORY", true},         {"ID_GUI_INPUT_MAPPING_MENU", true},
};

// What the binding rows share with the option rows: the widget image set, the highlight and
// border images, the highlight colour and the label font.
const Name32 kWidgetImageSet("game_menu_widgets");
const Name32 kHighlightImage("game_menu_row_highlight");
const Name32 kBorderImageSet("vt_ui_hud");
const Name32 kBorderImage("game_menu_row_highlight_border");
const Name32 kLabelFontPreset("font_game_menu");
const Name32 kSmallTextPreset("preset_game_menu_small");
// In 8-bit steps this is 38, 26, 46 with an alpha of 192, so the page behind still shows through
// at about a quarter.
const glm::vec4 kHighlightColor(0.14901961f, 0.101960786f, 0.18039216f, 0.7529412f);
// The blinking effect of a row that waits for a key.
constexpr Name32 kCaptureEffect{0xC9656E30u};
// An entry with this name moves the following rows down in layoutBindingPage but gets no widgets.
const Name32 kSpacer("spacer");

// A row's shapes belong to their parent shape, which frees them with itself.
Shape* createChildShape(Shape* p_Parent, const String& p_Name)
{
  auto* shape = new Shape(Name32(p_Name));
  // With a null parent the shape has no owner yet, and the caller must hand it to one.
  // layoutBindingPage does this for the rows.
  if (p_Parent != nullptr)
    p_Parent->addChildShape(shape);
  return shape;
}

// Walks from the list to the row, then to its value column and the text component there. A missing
// link at any step gives null, so callers only test the result.
TextComponent* valueTextOf(Shape* p_List, Name32 p_Label)
{
  Shape* row = p_List != nullptr ? p_List->getChildShapeByLogicalName(p_Label) : nullptr;
  Shape* value = row != nullptr ? row->getChildShapeByLogicalName(Name32("value")) : nullptr;
  return value != nullptr ? value->getComponentByName<TextComponent>() : nullptr;
}

// Writes the value column of one binding page from its label map: "---" for a label the map
// does not hold, the input's display name in brackets otherwise.
template <typename DisplayName>
void refreshBindingTexts(UIMenu& p_Menu, int32_t p_Page, const UIMenu::InputsByLabel& p_Inputs, DisplayName p_DisplayName)
{
  // The page number indexes pageRootIds unchecked, so it must be a real page.
  Shape* root = ShapeManager::hasInstance() ? ShapeManager::getInstance()->getObjectByID(p_Menu.pageRootIds[p_Page]) : nullptr;
  // The rows hang below the first child of the page root, the same shape that layoutBindingPage
  // adds them to.
  Shape* list = root != nullptr ? root->getChildShapeByIndex(0u) : nullptr;
  const auto entries = p_Menu.bindingEntries.find(static_cast<UIMenu::eMenuPage>(p_Page));
  // A page without a list shape, or one whose entries were not built yet, is left alone without a
  // message.
  if (list == nullptr || entries == p_Menu.bindingEntries.end())
    return;
  // The first pass clears the whole column, so a label that has dropped out of the map since the
  // last refresh does not keep its old key.
  for (const UIMenu::BindingEntry& entry : entries->second)
  {
    if (TextComponent* text = valueTextOf(list, Name32(entry.labelId)))
      text->setText("---", true);
  }
  for (const UIMenu::BindingEntry& entry : entries->second)
  {
    const auto input = p_Inputs.find(Name32(entry.labelId));
    if (input == p_Inputs.end())
      continue;
    // For a label whose input has the display name W the text becomes "[ W ]".
    if (TextComponent* text = valueTextOf(list, Name32(entry.labelId)))
      text->setText("[ " + p_DisplayName(input->second) + " ]", true);
  }
}
} // namespace

// Maps an input name to the logical name of the child shape that shows its label on the controller
// picture. The four stick inputs have an empty name because direction and press share one text,
// which refreshControllerPicture writes separately.
const std::map<String, Name32> UIMenu::controllerInputImages = {
  {"Controller StickL", Name32()},           {"Controller StickR", Name32()},
  {"Controller StickL Press", Name32()},     {"Controller StickR Press", Name32()},
  {"Controller ShoulderL", Name32("btn_lb")}, {"Controller ShoulderR", Name32("btn_rb")},
  {"Controller TriggerR", Name32("btn_rt")}, {"Controller TriggerL", Name32("btn_lt")},
  {"Controller BtnA", Name32("btn_a")},      {"Controller BtnB", Name32("btn_b")},
  {"Controller BtnY", Name32("btn_y")},      {"Controller BtnX", Name32("btn_x")},
  {"Controller DPad Down", Name32("dpad_down")}, {"Controller DPad Up", Name32("dpad_up")},
  {"Controller DPad Left", Name32("dpad_left")}, {"Controller DPad Right", Name32("dpad_right")},
  {"Controller Back", Name32("btn_back")},   {"Controller Start", Name32("btn_start")},
};

// Maps a row's label to the id of its help text. The two evade labels share one text, and the hot
// drone and hot injectible rows have no entry, so a lookup has to cope with a miss. The map is not
// const: operator[] would add an empty entry for such a label.
std::map<Name32, Name32> UIMenu::mappingHelpTexts = {
  {Name32("ID_GUI_INPUT_MAPPING_MOVE"), Name32(0xC93474A9u)},
  {Name32("ID_GUI_INPUT_MAPPING_CAMERA"), Name32(0x6C3761F5u)},
  {Name32("ID_GUI_INPUT_MAPPING_BLOCK"), Name32(0x4F1C4724u)},
  {Name32("ID_GUI_INPUT_MAPPING_ATK_VERT"), Name32(0x4AAEE199u)},
  {Name32("ID_GUI_INPUT_MAPPING_ATK_HORZ"), Name32(0xC0109A4Bu)},
  {Name32("ID_GUI_INPUT_MAPPING_SPRINT"), Name32(0x32409660u)},
  {Name32("ID_GUI_INPUT_MAPPING_WALK"), Name32("ID_GUI_INPUT_MAPPING_WALK_HELP")},
  {Name32("ID_GUI_INPUT_MAPPING_EVADE_CT"), Name32(0x5374ECAFu)},
  {Name32("ID_GUI_INPUT_MAPPING_EVADE_KB"), Name32(0x5374ECAFu)},
  {Name32("ID_GUI_INPUT_MAPPING_INTERACT"), Name32(0x052ABC24u)},
  {Name32("ID_GUI_INPUT_MAPPING_DRONE"), Name32(0x3CFBB64Bu)},
  {Name32("ID_GUI_INPUT_MAPPING_INJECTIBLE"), Name32(0x9C795D2Fu)},
  {Name32("ID_GUI_INPUT_MAPPING_CYCLE_INJECTIBLE"), Name32(0xF3A88EDEu)},
  {Name32("ID_GUI_INPUT_MAPPING_CHARGE_INJECTIBLE"), Name32("ID_GUI_INPUT_MAPPING_CHARGE_INJECTIBLE_HELP")},
  {Name32("ID_GUI_INPUT_MAPPING_TARGET_LOCK"), Name32(0x9F56104Cu)},
  {Name32("ID_GUI_INPUT_MAPPING_GEAR_LIGHTS"), Name32(0xC572641Eu)},
  {Name32("ID_GUI_INPUT_MAPPING_CYCLE_TARGET"), Name32(0xC4B148FCu)},
  {Name32("ID_GUI_INPUT_MAPPING_JUMP"), Name32(0x8EB7304Cu)},
  {Name32("ID_GUI_INPUT_MAPPING_INVENTORY"), Name32(0xC8664229u)},
  {Name32("ID_GUI_INPUT_MAPPING_CYCLE_WPN"), Name32(0x51954ACFu)},
  {Name32("ID_GUI_INPUT_MAPPING_MENU"), Name32(0x910AE805u)},
  {Name32("ID_GUI_INPUT_MAPPING_CYCLE_EAST"), Name32("ID_GUI_INPUT_MAPPING_CYCLE_EAST_HELP")},
  {Name32("ID_GUI_INPUT_MAPPING_CYCLE_WEST"), Name32("ID_GUI_INPUT_MAPPING_CYCLE_WEST_HELP")},
  {Name32("ID_GUI_INPUT_MAPPING_CYCLE_DRONE"), Name32(0x1F9012B1u)},
};

// Fills bindingEntries for both pages from the row tables. Running it again replaces the stored
// entries.
void UIMenu::buildBindingEntries()
{
  BindingEntryList entries;
  // The lambda reuses one list for both pages, which is why it ends by clearing it. Without that
  // the controller page would begin with the 24 keyboard rows.
  const auto build = [this, &entries](int32_t p_Page, const BindingRow* p_Rows, size_t p_Count) {
    for (size_t row = 0u; row < p_Count; ++row)
    {
      BindingEntry entry;
      entry.fixed = p_Rows[row].fixed ? 1u : 0u;
      entry.labelId = p_Rows[row].labelId;
      entries.push_back(entry);
    }
    // Layout comes before the copy into bindingEntries because it writes the shape pointers into
    // these entries. Copied earlier, the stored entries would lack them.
    layoutBindingPage(entries, p_Page);
    bindingEntries[static_cast<eMenuPage>(p_Page)] = entries;
    entries.clear();
  };
  build(PageOptionsControlsMouse, kKeyboardRows, std::size(kKeyboardRows));
  build(PageBindingsController, kControllerRows, std::size(kControllerRows));
}

// Creates the widgets of the entries from top to bottom and records them in the entries, hence the
// non-const reference.
void UIMenu::layoutBindingPage(BindingEntryList& p_Entries, int32_t p_Page)
{
  // Without the shape manager (a game without its UI) the rows keep no shapes.
  if (!ShapeManager::hasInstance())
    return;
  const String pageText = std::to_string(p_Page).c_str();
  // The offset starts at -20 and falls by 38 per row, so the first three rows sit at -20, -58 and
  // -96. With a row height of 36 this leaves a gap of 2.
  UVector2 position{0.0f, 0.0f, 0.5f, -20.0f};
  Shape* root = ShapeManager::hasInstance() ? ShapeManager::getInstance()->getObjectByID(pageRootIds[p_Page]) : nullptr;
  Shape* list = root != nullptr ? root->getChildShapeByIndex(0u) : nullptr;
  for (BindingEntry& entry : p_Entries)
  {
    // A spacer lowers the next row by a further 20 and creates nothing.
    if (entry.name == kSpacer)
    {
      position.offsetY -= 20.0f;
      continue;
    }
    Shape* row = createBindingRowWidgets(entry, pageText);
    row->setPosition(position);
    position.offsetY -= 38.0f;
    // The new row needs an owner in either case: the list if the page has one, otherwise the shape
    // manager itself.
    if (list != nullptr)
      list->addChildShape(row);
    else
      ShapeManager::getInstance()->addShape(Tessel::Core::Ptr<Shape>(row));
  }
}

// Builds one row as a small tree: the row holds a highlight with its border, a label and a value
// column. The row is returned without a parent, so the caller places it and gives it an owner.
Shape* UIMenu::createBindingRowWidgets(BindingEntry& p_Entry, const String& p_PageText)
{
  // On a page numbered 7 the move row would be named ID_GUI_INPUT_MAPPING_MOVE7, and its parts add
  // suffixes such as _value to that.
  const String name = p_Entry.labelId + p_PageText;
  const Name32 label(p_Entry.labelId);

  Shape* row = createChildShape(nullptr, name);
  // The logical name leaves out the page number, so that valueTextOf can find the row by its plain
  // label.
  row->setLogicalName(label);
  row->setSize(UVector2{1.0f, 0.0f, 0.0f, 36.0f});
  row->setEnabledState(1u);
  // addComponent picks the component by name and the cast has to match it. Change the name and the
  // type together, here and in the casts below.
  static_cast<Tessel::UI3D::PanelComponent*>(row->addComponent(Name32("Panel")))->setPanelEnabled(false);
  auto* effect = static_cast<Tessel::UI3D::ParticleEffectComponent*>(row->addComponent(Name32("ParticleEffect")));
  effect->setEffectName(kCaptureEffect);
  // The effect starts switched off, since a new row is not waiting for a key.
  effect->setParticleEffectEnabled(false);
  row->setInternal(true);
  p_Entry.rowShape = row;

  Shape* highlight = createChildShape(row, name + "_highlight");
  highlight->setSize(UVector2{0.0f, 1024.0f, 0.0f, 40.0f});
  highlight->setPosition(UVector2{0.0f, 16.0f, 0.0f, 0.0f});
  highlight->setLogicalName(Name32("highlight"));
  // The highlight starts hidden; the entry keeps a pointer to it so that it can be reached without
  // a search by name.
  highlight->setVisible(false);
  auto* image = static_cast<Tessel::UI3D::ImageComponent*>(highlight->addComponent(Name32("Image")));
  image->setImageSetName(kWidgetImageSet);
  image->setImageName(kHighlightImage);
  image->setImageColor(kHighlightColor);
  p_Entry.highlightShape = highlight;

  // The border is a child of the highlight, not of the row, and so goes wherever the highlight is
  // moved.
  Shape* border = createChildShape(highlight, name + "_highlight_border");
  border->setSize(UVector2{0.0f, 8.0f, 1.0f, -4.0f});
  border->setPosition(UVector2{-0.5f, 0.0f, 0.0f, 0.0f});
  border->setVisible(true);
  auto* borderImage = static_cast<Tessel::UI3D::ImageComponent*>(border->addComponent(Name32("Image")));
  borderImage->setImageSetName(kBorderImageSet);
  borderImage->setImageName(kBorderImage);

  Shape* labelShape = createChildShape(row, name + "_label");
  labelShape->setSize(UVector2{0.7f, 0.0f, 1.0f, 0.0f});
  labelShape->setPosition(UVector2{-0.15f, 0.0f, 0.0f, 0.0f});
  labelShape->setLogicalName(Name32("label"));
  auto* labelText = static_cast<TextComponent*>(labelShape->addComponent(Name32("Text")));
  labelText->setLocalizedStringID(label);
  labelText->setFontDataPresetName(kLabelFontPreset);
  labelText->setTextDataPresetName(kSmallTextPreset);
  labelText->setAutoFitMode(1u);

  Shape* value = createChildShape(row, name + "_value");
  value->setSize(UVector2{0.65f, 0.0f, 1.0f, 0.0f});
  value->setPosition(UVector2{0.4f, 0.0f, 0.0f, 0.0f});
  // valueTextOf searches for exactly this name; renaming it here alone would stop the bindings
  // from being written.
  value->setLogicalName(Name32("value"));
  auto* valueText = static_cast<TextComponent*>(value->addComponent(Name32("Text")));
  // Only a starting text: refreshBindingTexts replaces it with the bound input or with "---".
  valueText->setLocalizedStringID(label);
  valueText->setFontDataPresetName(kSmallTextPreset);
  valueText->setTextDataPresetName(kSmallTextPreset);
  valueText->setAutoFitMode(1u);
  return row;
}

// Has to be called after keyboardInputsByLabel changes, as the rows hold finished text and do not
// follow the map.
void UIMenu::refreshKeyboardBindingTexts()
{
  refreshBindingTexts(*this, PageOptionsControlsMouse, keyboardInputsByLabel, [](const String& p_Input) {
    return Tessel::Core::Next::InputSystem::getKeyboardLocalizedNameFromName(
        p_Input, Tessel::Core::Next::InputSystem::BindingImagerySize(2), 1.0f);
  });
}

// Works on the controller page as its keyboard counterpart does, with the controller's label map
// and display names.
void UIMenu::refreshControllerBindingTexts()
{
  refreshBindingTexts(*this, PageBindingsController, controllerInputsByLabel, [](const String& p_Input) {
    return Tessel::Core::Next::InputSystem::getControllerLocalizedNameFromName(
        p_Input, Tessel::Core::Next::InputSystem::BindingImagerySize(2), 1.0f);
  });
}

// Searches the label map backwards, from input to label. The scan is linear and stops at the first
// match, so of two labels on the same input only the first in the map's order is returned.
Name32 UIMenu::findLabelForInput(const String& p_Input)
{
  for (const auto& [label, input] : controllerInputsByLabel)
  {
    if (input == p_Input)
      return label;
  }
  // The result for a free input is itself a string id, so callers can display it without a special
  // case.
  return Name32("ID_VK_UNBOUND");
}

// Shows the one picture that fits the image selector hint and labels its buttons with the actions
// bound to them.
void UIMenu::refreshControllerPicture()
{
  if (!ShapeManager::hasInstance())
    return;
  ShapeManager* shapes = ShapeManager::getInstance();
  Shape* pictures[3] = {shapes->getByName(Name32(0x9897CE04u)), shapes->getByName(Name32(0x94B8562Eu)),
                        shapes->getByName(Name32(0x3B621CEDu))};
  // All three pictures are hidden before one is chosen, so a change of controller does not leave
  // the former one on screen.
  for (Shape* picture : pictures)
  {
    if (picture == nullptr)
      continue;
    picture->setScale(glm::vec3(0.9f));
    picture->setPosition(UVector2{0.0f, 40.0f, 0.0f, -132.0f});
    picture->setVisible(false);
  }
  const Name32 hint = Tessel::GUI::ImageSetManager::getInstance()->getImageSelectorHint();
  // The first picture serves as the default for a hint that matches none of the names below.
  Shape* picture = pictures[0];
  if (hint == Name32("ps4") || hint == Name32(0x2E9BBB36u))
    picture = pictures[1];
  else if (hint == Name32("steam"))
    picture = pictures[2];
  if (picture == nullptr)
    return;
  picture->setVisible(true);

  // Gives null for an empty child name, which makes the stick entries of controllerInputImages
  // drop out of the loop below.
  const auto textOf = [picture](Name32 p_Child) -> TextComponent* {
    Shape* child = p_Child.valid() ? picture->getChildShapeByLogicalName(p_Child) : nullptr;
    return child != nullptr ? child->getComponentByName<TextComponent>() : nullptr;
  };
  for (const auto& [input, child] : controllerInputImages)
  {
    if (TextComponent* text = textOf(child))
      text->setLocalizedStringID(Name32("ID_VK_UNBOUND"));
  }

  auto* tables = Tessel::Core::StringMultiTable::getInstancePtr();
  Tessel::Core::StringTable* interface =
      tables != nullptr ? tables->getStringTable(Tessel::Core::StringMultiTable::kInterfaceTable) : nullptr;
  if (interface == nullptr)
    return;
  // Resolves an id to its text here because the stick labels join two texts, which a single
  // localized string id cannot express. An id missing from the table is shown as it is.
  const auto interfaceText = [interface](Name32 p_Id) {
    bool found = false;
    const String text = interface->getString(p_Id, found);
    return found ? text : String(p_Id.c_str());
  };
  // Writes direction and press as one text. If the stick's label reads Move and its press is free,
  // the result is "Move/" followed by the text of ID_VK_UNBOUND.
  const auto writeStick = [&](const char* p_Child, const char* p_Stick, const char* p_Press) {
    if (TextComponent* text = textOf(Name32(p_Child)))
      text->setText(interfaceText(findLabelForInput(p_Stick)) + "/" + interfaceText(findLabelForInput(p_Press)), true);
  };
  writeStick("stick_l", "Controller StickL", "Controller StickL Press");
  writeStick("stick_r", "Controller StickR", "Controller StickR Press");

  const bool swapped = Tessel::Core::Globals::inputSystem != nullptr &&
                       Tessel::Core::Globals::inputSystem->areButtonsABSwapped();
  for (const auto& [input, child] : controllerInputImages)
  {
    // The sticks were written above and have no child of their own in this map.
    if (!child.valid())
      continue;
    // With A and B swapped, the label bound to "Controller BtnA" goes to the btn_b child and the
    // one for "Controller BtnB" to btn_a. Both inputs are in the map, so both children are still
    // written.
    Name32 target = child;
    if (swapped && input == "Controller BtnA")
      target = Name32("btn_b");
    else if (swapped && input == "Controller BtnB")
      target = Name32("btn_a");
    if (TextComponent* text = textOf(target))
      text->setLocalizedStringID(findLabelForInput(input));
  }
}
} // namespace Vantrel
