/*
 * Sets up the game menu state and offers small helpers for its pages. The constructor loads the
 * input bindings, fills the lookup tables, names the ids of the shapes the menu uses, hides its
 * sheets and then builds the binding entries and option pages. From then on updateMenu runs as the
 * state's job, and the intro event clears a flag. The destructor takes back the event connections,
 * which are bound to this object.
 */
#include "VTAppModuleAccess.h"
#include "VTUIMenu.h"

#include "TesselCoreApplication.h"
#include "TesselCoreFunctor.h"
#include "TesselFoundationGlobals.h"
#include "TesselFoundationJsonUtil.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTApplicationModule.h"
#include "VTTutorialHints.h"

#include <algorithm>
#include <sstream>

namespace Vantrel
{
using Tessel::Core::Application;
using Tessel::Core::ObjectID;
using Tessel::Foundation::Globals;
using Tessel::Foundation::String;
using Tessel::UI3D::ShapeManager;

namespace
{
// One row of the table that the constructor loads into optionValueTexts, keyed by value. Several
// values may share a text, as Always and HelmetOnAlways do, but a value listed twice would keep
// only its later text.
struct OptionValueText
{
  Name32 value;
  Name32 text;
};

// The text shown for each value name an option row can take.
const OptionValueText kOptionValueTexts[] = {
    {Name32("Moderate"), Name32("ID_GUI_MENU_OPTIONS_MODERATE")},
    {Name32("Aggressive"), Name32(0xeb4355a6u)},
    {Name32(0x77bec516u), Name32(0xfb884f8fu)},
    {Name32("On"), Name32("ID_GUI_ON")},
    {Name32("Off"), Name32("ID_GUI_MENU_OPTIONS_OFF")},
    {Name32("Low"), Name32("ID_GUI_MENU_OPTIONS_LOW")},
    {Name32("Medium"), Name32("ID_GUI_MENU_OPTIONS_MEDIUM")},
    {Name32("High"), Name32("ID_GUI_MENU_OPTIONS_HIGH")},
    {Name32("VeryHigh"), Name32("ID_GUI_MENU_OPTIONS_VERYHIGH")},
    {Name32("Custom"), Name32("ID_GUI_MENU_OPTIONS_CUSTOM")},
    {Name32("Default"), Name32("ID_GUI_MENU_OPTIONS_DEFAULT")},
    {Name32("Auto"), Name32("ID_GUI_MENU_OPTIONS_AUTO")},
    {Name32("None"), Name32("ID_GUI_MENU_OPTIONS_NONE")},
    {Name32("Always"), Name32("ID_GUI_MENU_OPTIONS_ALWAYS")},
    {Name32("TAA"), Name32("ID_GUI_MENU_OPTIONS_TAA")},
    {Name32("SMAA"), Name32("ID_GUI_MENU_OPTIONS_SMAA")},
    {Name32("Performance"), Name32("ID_GUI_MENU_OPTIONS_PERFORMANCE")},
    {Name32("Quality"), Name32("ID_GUI_MENU_OPTIONS_QUALITY")},
    {Name32("Evade"), Name32("ID_GUI_MENU_OPTIONS_EVADE")},
    {Name32("EvadeSprint"), Name32("ID_GUI_MENU_OPTIONS_EVADE_SPRINT")},
    {Name32("EvadeSprintJump"), Name32("ID_GUI_MENU_OPTIONS_EVADE_SPRINT_JUMP")},
    {Name32("Jump"), Name32("ID_GUI_MENU_OPTIONS_JUMP")},
    {Name32("SprintJump"), Name32("ID_GUI_MENU_OPTIONS_SPRINT_JUMP")},
    {Name32("ar16By9"), Name32(0x95c10f32u)},
    {Name32("ar16By10"), Name32(0xe9acbb86u)},
    {Name32("ar21By9"), Name32(0xfd0e1778u)},
    {Name32("ar21By10"), Name32(0x5de7c4c0u)},
    {Name32("HelmetOnAlways"), Name32("ID_GUI_MENU_OPTIONS_ALWAYS")},
    {Name32("HelmetOnCombatZones"), Name32("ID_GUI_MENU_OPTIONS_IN_COMBAT_ZONES")},
    {Name32("HelmetOnNever"), Name32("ID_GUI_MENU_OPTIONS_NEVER")},
};

// The root shape of each page, by page number; pages 5 to 7 share the slot list.
const Name32 kPageRoots[UIMenu::kPageCount] = {
    Name32::Blank,
    Name32(0x44a700dfu),
    Name32("menu_page_press_start"),
    Name32("menu_page_main_start"),
    Name32("menu_page_main_ingame"),
    Name32("menu_page_select_savegame"),
    Name32("menu_page_select_savegame"),
    Name32("menu_page_select_savegame"),
    Name32("menu_page_options_pc"),
    Name32("menu_page_options_gameplay"),
    Name32("menu_page_options_video"),
    Name32("menu_page_options_video_advanced"),
    Name32("menu_page_options_audio"),
    Name32("menu_page_options_controls"),
    Name32("menu_page_options_controls_mouse"),
    Name32("menu_page_options_console"),
    Name32("menu_page_bindings_keyboard"),
    Name32("menu_page_bindings_controller"),
    Name32::Blank,
    Name32::Blank,
};

// The element the cursor starts on when a page opens for the first time.
const Name32 kPageDefaultFocus[UIMenu::kPageCount] = {
    Name32::Blank,
    Name32::Blank,
    Name32(0x88957145u),
    Name32(0xb53edd56u),
    Name32(0xb53edd5bu),
    Name32(0x14e1e176u),
    Name32(0x14e1e176u),
    Name32(0x14e1e176u),
    Name32(0x77ce785cu),
    Name32("vertical_look_inverted"),
    Name32("screen_size_fullscreen"),
    Name32("general_detail_level"),
    Name32("master_volume"),
    Name32("img_set_selector_hint"),
    Name32(0x6c914522u),
    Name32("vertical_look_inverted"),
    Name32::Blank,
    Name32(0x6c914525u),
    Name32::Blank,
    Name32::Blank,
};

// Common body of the toString overloads. The stream uses the global locale and default formatting,
// so a float gets at most six significant digits: 0.1 becomes 0.1, while 1234567 becomes
// 1.23457e+06.
template <typename T>
String streamText(const T& p_Value)
{
  // A stream in the engine's allocator, so the text needs no copy.
  std::basic_ostringstream<char, std::char_traits<char>, String::allocator_type> stream;
  stream << p_Value;
  return stream.str();
}
} // namespace

UIMenu::UIMenu(const TaskDesc* p_Desc) : GameState(p_Desc)
{
  // The data root is joined to the folder name directly, so it has to bring its own trailing
  // separator.
  const String bindingsPath = Globals::getGlobalStringID(Globals::kGlobalStringDataRoot) + "input_binding_sets" +
                              Globals::getGlobalStringID(Globals::kGlobalStringSeparator) + "NextMain.input_bindings.json";
  // A failed load leaves a null document instead of whatever was read up to the failure.
  if (!Tessel::Foundation::JsonUtil::loadFromFile(bindingsPath.c_str(), bindingsDocument))
    bindingsDocument.SetNull();

  for (const OptionValueText& entry : kOptionValueTexts)
    optionValueTexts[entry.value] = entry.text;

  m_InheritedSetting = 0u;
  m_SceneVisibilityMask = 32u;

  // Starts all slots as empty and numbers their files from 0, so the first is autosave0 and the
  // second autosave1.
  for (uint32_t slot = 0u; slot < kSlotCount; ++slot)
  {
    slotSaveIndex[slot] = 0u;
    slotValid[slot] = 0u;
    slotHeaders[slot].playthrough = 0u;
    slotHeaders[slot].reserved52 = 0u;
    slotFileNames[slot] = "autosave" + toString(slot);
  }

  setCursorShown(true);

  // The ids must be named before the sheet calls further down, which read sheetId and
  // sheetBackgroundId back through getName.
  sheetId.setName(Name32("sheet_game_menu"));
  sheetBackgroundId.setName(Name32("sheet_game_menu_bg"));
  backgroundId.setName(Name32("game_menu_bg"));
  dialogId.setName(Name32("menu_message_box"));
  dialogBackdropId.setName(Name32("menu_message_box_bg"));
  // Both tables are indexed by page number and must stay in step: page 9 gets
  // menu_page_options_gameplay and starts on vertical_look_inverted. Pages 0, 18 and 19 are blank
  // in both. A table with too few entries would still compile and leave blank names at its end.
  for (uint32_t page = 0u; page < kPageCount; ++page)
  {
    pageRootIds[page].setName(kPageRoots[page]);
    pageDefaultFocusIds[page].setName(kPageDefaultFocus[page]);
  }
  overlayId.setName(Name32(0x540d37c0u));
  inputHintTextId.setName(Name32(0x81f8de39u));
  inputHintBarId.setName(Name32(0xfc8e2ae8u));
  optionsHeaderId.setName(Name32("menu_header_options"));
  // The order gameplay, video, audio, controls fixes the index of each tab header.
  optionsTabHeaderIds[0].setName(Name32("menu_header_options_gameplay"));
  optionsTabHeaderIds[1].setName(Name32("menu_header_options_video"));
  optionsTabHeaderIds[2].setName(Name32("menu_header_options_audio"));
  optionsTabHeaderIds[3].setName(Name32("menu_header_options_controls"));
  savegameTitleId.setName(Name32("menu_page_select_savegame_title"));
  backgroundGridId.setName(Name32("game_menu_bg_grid"));
  containerId.setName(Name32("game_menu_container"));
  optionsHelpHeaderId.setName(Name32("menu_header_options_help"));
  optionsHelpTextId.setName(Name32(0xd90460e1u));
  loadingHintId.setName(Name32("game_menu_loading_hint"));
  const uint32_t tabs[4] = {0xc9833ecbu, 0x63ad04d9u, 0xcb8c1e3du, 0x71d3416fu};
  const uint32_t padHints[4] = {0xdcfc4482u, 0xdd0245fcu, 0x549fde81u, 0x54a5dffbu};
  for (uint32_t index = 0u; index < 4u; ++index)
  {
    optionsTabIds[index].setName(Name32(tabs[index]));
    padHintIds[index].setName(Name32(padHints[index]));
  }
  notificationPanelId.setName(Name32("game_menu_notification_panel"));
  brightnessImageId.setName(Name32(0x64258537u));
  slotScrollUpId.setName(Name32(0x0912d57au));
  slotScrollDownId.setName(Name32(0x63341309u));
  onlineStatusId.setName(Name32("game_menu_online_status"));

  // The menu sheet is only looked up, whereas the background is created from its file here. Both
  // start hidden, so constructing the menu draws nothing from them.
  if (ShapeManager* shapes = ShapeManager::getInstancePtr())
  {
    if (Tessel::UI3D::Shape* sheet = shapes->getByName(sheetId.getName()))
      sheet->setVisible(false);
    if (Tessel::UI3D::Shape* background = shapes->createShapeFromFile(sheetBackgroundId.getName()))
      background->setVisible(false);
  }

  // Hands updateMenu to the state as its job, bound to this object.
  setJobFunctor(new Tessel::Core::JobFunctor<UIMenu>(this, &UIMenu::updateMenu));

  // The dynamic-resolution option exists only where its text is translated.
  if (Application::hasInstance())
    Application::getInstance()->setUseDynamicResolutionMode(hasLocalizedString(Name32("ID_GUI_MENU_OPTIONS_DYNAMIC_RESOLUTION_MODE")));


  buildBindingEntries();
  buildOptionPages();
  // One valid slot is enough to enable the entry. The loop above cleared every slot, so it starts
  // disabled unless a call in between has marked one.
  setContinueEntryEnabled(std::any_of(slotValid.begin(), slotValid.end(), [](uint8_t p_Valid) { return p_Valid != 0u; }));
  copyBindingTables();

  // Event and binding must match the Disconnect call in the destructor, so change the two
  // together.
  Object::Connect(kEventIntroFinished, Tessel::Core::EventHandler::bind<&UIMenu::onEventIntroFinished>(this), 0u, false, false,
                  nullptr);

  // Without an application the language counts as not Japanese, which selects the second sequence.
  const bool japanese = Application::hasInstance() && Application::getInstance()->getGameLanguageText() == "japanese";
  introSequenceName = japanese ? Name32(0x86285f63u) : Name32(0x1883dfcdu);
}

UIMenu::~UIMenu()
{
  // The intro handler stays for the menu's life; events after it must not reach a dead menu.
  Object::Disconnect(kEventIntroFinished, Tessel::Core::EventHandler::bind<&UIMenu::onEventIntroFinished>(this));
  disconnectActivationHandlers();
}

VantrelAppModule* UIMenu::appModule()
{
  // The qualifier is essential: inside the class, plain appModule would find this member and call
  // itself without end.
  return Vantrel::appModule();
}

// Does not read the event's arguments, so any firing of the event clears the flag.
bool UIMenu::onEventIntroFinished(Tessel::Core::EventArgs&)
{
  introPending = 0u;
  return true;
}

// Fills the menu's tables from the main game state. Without that state it returns and leaves them
// untouched.
void UIMenu::copyBindingTables()
{
  if (!MainGameState::hasInstance())
    return;
  MainGameState& state = *MainGameState::getInstance();
  // Device kind 2 is the controller, any other the keyboard.
  for (const uint32_t device : {1u, 2u})
  {
    // Four presets for each of two devices make eight tables. The position comes from
    // bindingSetIndex, so the layout here follows the game state's own and is not worked out a
    // second time.
    for (uint32_t preset = 0u; preset < 4u; ++preset)
      bindingTables[MainGameState::bindingSetIndex(preset, device)] = state.getBindingSet(preset, device);
  }
}

// Passes a null shape on as a null component, so a shape lookup can be handed in directly and only
// the result needs testing.
Tessel::UI3D::CheckboxComponent* UIMenu::getCheckboxComponent(Tessel::UI3D::Shape* p_Shape)
{
  return p_Shape != nullptr ? p_Shape->getComponentByName<Tessel::UI3D::CheckboxComponent>() : nullptr;
}

// Same contract as getCheckboxComponent: null in, null out.
Tessel::UI3D::SliderComponent* UIMenu::getSliderComponent(Tessel::UI3D::Shape* p_Shape)
{
  return p_Shape != nullptr ? p_Shape->getComponentByName<Tessel::UI3D::SliderComponent>() : nullptr;
}

String UIMenu::toString(int32_t p_Value)
{
  return streamText(p_Value);
}

// A separate overload for unsigned values, which the constructor's slot numbers use; with only the
// signed and float versions that call would be ambiguous.
String UIMenu::toString(uint32_t p_Value)
{
  return streamText(p_Value);
}

// Meant for display, not for storing: digits beyond the sixth are lost, and the decimal sign
// follows the global locale.
String UIMenu::toString(float p_Value)
{
  return streamText(p_Value);
}
} // namespace Vantrel
