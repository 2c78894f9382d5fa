/*
 * Runs the in-game menu as a game state with three page sets: character, crafting and trader. An
 * opening event picks the set and pushes the state; onActivate then fills the shared menu context,
 * stops the game's clocks and shows the set's page, and onDeactivate gives the game its view and
 * clocks back. Input is offered to the current page first, then to the menu's own actions. A
 * change of equipment set runs in two animated phases that onUpdate advances while input is
 * blocked. The widgets are static and outlive the state, whereas the pages and the context belong
 * to it, so the order of destruction matters.
 */
#include "VTNextUIGameState.h"
#include "VTAppModuleAccess.h"
#include "VTNextUIImplantRules.h"
#include "VTPropertyNames.h"
#include "VTTutorialHints.h"

#include "TesselCoreApplication.h"
#include "TesselCoreCursor.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLevelContent.h"
#include "TesselCoreLog.h"
#include "TesselCorePostEffectConfig.h"
#include "TesselCoreQuest.h"
#include "TesselCoreRendererInterface.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreStringTable.h"
#include "TesselCoreTimer.h"
#include "TesselFoundationAssert.h"
#include "TesselFoundationGlobals.h"
#include "TesselFoundationJsonUtil.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "TesselUISystem.h"
#include "VTApplicationModule.h"
#include "VTGameplay.h"
#include "VTNextUIItemCostPanel.h"
#include "VTNextUIItemDetails.h"
#include "TesselUIImageSet.h"
#include "VTNextUIItemGrid.h"
#include "VTNextUIMaterialConversionPanel.h"
#include "VTNextUIMenuMode.h"
#include "VTNextUIPageBuyItem.h"
#include "VTNextUIPageConstructItem.h"
#include "VTNextUIPageCoreModule.h"
#include "VTNextUIPageInventory.h"
#include "VTNextUIPageQuestLog.h"
#include "VTNextUIPageUpgradeItem.h"
#include "VTNextUIPageReBuyItem.h"
#include "VTNextUIPageSellItem.h"
#include "VTNextUIStatusBar.h"
#include "VTNextUITextFormat.h"
#include "VTNextUITradeRules.h"

#include <algorithm>

namespace Vantrel
{
using namespace Tessel::Core;
namespace UI = Tessel::UI;
using Tessel::Foundation::String;
using Tessel::Foundation::Variant;
using Tessel::Foundation::Ref;
using UINext::CustomPage;
using UINext::PageSet;

namespace
{
const char* const kFile = "plugin/src/VTNextUIGameState";
const char* const kSheetFiles[5] = {"sheet_ingame_menu_overlay.json", "sheet_ingame_menu_ui.json",
                                    "sheet_ingame_menu_bg.json", "sheet_ingame_menu_ui_tutorial.json",
                                    "sheet_ingame_menu_shadow.json"};
// core_prompt_keys.json: the core module's key pictures for its confirm, revert and reset prompts;
// vt_ui_online.json: the online notices' icons (the avenged player's).
const char* const kImageSetFiles[11] = {"vt_ui_next.json",    "vt_ui_items.json", "vt_ui_hud.json",        "gui_buttons.json",
                                        "gui_keyboard.json", "gui_hints.json",   "game_menu_widgets.json", "vt_ui_message_words.json",
                                        "vt_ui_value_boxes.json", "core_prompt_keys.json", "vt_ui_online.json"};
const Name32 kBackgroundVideoShape(0x86d877a4u);
const Name32 kCategoryMenuA(0xa5794f2du);
const Name32 kCategoryMenuB(0xa9536098u);
const Name32 kCategoryMenuC(0x27171435u);
const Name32 kCategoryMenuD(0x31fa71ecu);
// On while the menu cannot switch between the character and crafting sets; when it can, one of the
// two switch categories below is on instead.
const Name32 kCategorySingleSet(0x4fc87bdau);
const Name32 kCategorySwitchToCharacter(0xb7f1601cu);
const Name32 kCategorySwitchToCrafting(0x8f40631cu);
const Name32 kPromptSwitchToCharacter(0xac06f12fu);
const Name32 kPromptSwitchToCrafting(0xe5cee72fu);
const Name32 kCategoryItemGrid(0x8eea3992u);
const Name32 kCategoryMaterialConversion(0xcefb85ceu);
const Name32 kSoundMenuOpen(0xd02e6cadu);
const Name32 kSoundCoreModuleIntro(0x50b92654u);
const Name32 kSoundPageChange(0x57c321c8u);
const Name32 kSoundMenuTab(0xf412ab80u);
const Name32 kSoundMenuBack(0x769e87bcu);
const Name32 kCameraMenu(0x703d5075u);
const Name32 kCameraMenuCrafting(0x366cf495u);
const Name32 kCameraMenuActive(0x68e80d06u);
// The clocks A, B and C of setClocksStopped, in that order.
const Name32 kClocks[3] = {Name32(0x36a2aa21u), Name32(0x5d44b1ecu), Name32(0xe95d30fcu)};
const Name32 kEventPlayerEntersMenu(0x5babedcbu);
const Name32 kEventPlayerLeavesMenu(0x15a057ceu);
const Name32 kEventLeftCharacterMenu(0x4ba9dcc6u);
const Name32 kEventLeftCraftingMenu(0x4f84c625u);
const Name32 kEventLeftTrader(0x966d7ab6u);
const Name32 kHelpTitleText(0xcf94c56fu);
const Name32 kHelpBodyText(0x34c31b76u);
const Name32 kHelpClosePromptText(0x0117a633u);
const Name32 kHelpCloseText(0xd4879333u);
const Name32 kScreenFadeShape(0xed97cd13u);
const Name32 kHudShape(0xfb8b0bdbu);
const Name32 kHudAlphaProperty("AlphaValue");
const Name32 kHudNotificationShape(0xcf8691afu);
const Name32 kMenuPostEffect(0x7bb04ad1u);
const Name32 kTutorialQuest(0x21c12f93u);
const Name32 kTutorialQuestStep(0x1145b6e3u);
const Name32 kTraderBuybackChild(0x3933886du);
const Name32 kMenuHudShape(0x5e295a1au);
const Name32 kMenuHudShapeProperty(0x6f2356cau);
const Name32 kMenuCharacterPartHidden(0xe67610dcu);
const Name32 kMenuCharacterPartShown(0x35a117c5u);
// Parallel to the three item details widgets: initShapes subtracts kWidgetDetailsA from the
// widget's slot to find the panel's name.
const Name32 kDetailsPanels[3] = {Name32(0x0453a3aau), Name32(0xa2c7863du), Name32(0x410d93d5u)};
// While one of these is the main level, updateCraftingNavigation treats crafting as unlocked
// without looking into the inventory.
const Name32 kCraftingLevels[2] = {Name32(0x570772d5u), Name32(0x2a33376eu)};
const Name32 kNotificationsSheet("sheet_notifications");
const Name32 kNotificationEntryBackground("hud_panel_notifications_entry_bg");
const Name32 kHudSheet("sheet_hud");
const Name32 kInventoryReferenceObject("char_hero_inventory");
const Name32 kGameReferenceObject("char_hero");
const Name32 kPosition("Position");
const Name32 kVisible("Visible");
const Name32 kBindingSet("NextUI");
const glm::vec4 kSetLabelColors[3] = {{0.40f, 0.36f, 0.51f, 1.0f}, {0.33f, 0.55f, 0.39f, 1.0f}, {0.40f, 0.36f, 0.51f, 1.0f}};
// The item flag by which both the player's inventory and a trader's stock are searched for plans.
constexpr uint32_t kPlanFlag = 0x1000000u;
const Name32 kDroneAmmoItem(0x754f089au);
// Added to the stock of a trader who carries kDroneAmmoItem, each time that trader is opened.
const Name32 kTraderRestockItems[4] = {Name32(0xfa7f7330u), Name32(0x18895804u), Name32(0x188a5843u), Name32(0x188d5900u)};

void logMenu(const char* p_Function, int p_Line, int p_Level, const String& p_Text)
{
  LogManager::getDefaultLog()->logMessage(kFile, p_Function, p_Line, p_Level, p_Text);
}

Next::InputSystem* input()
{
  return Globals::inputSystem;
}

void enableCategory(Name32 p_Category, bool p_Enabled)
{
  if (Next::InputSystem* system = input())
    system->setActionIdCategoryEnabled(p_Category, p_Enabled);
}

// Null when the shape manager does not exist or does not know the name, so callers need a single
// test.
Tessel::UI3D::Shape* hudShape(Name32 p_Name)
{
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  return shapes != nullptr ? shapes->getShapeByName(p_Name) : nullptr;
}

// A null object is passed over, which lets the menu hand in context->player even after the player
// data could not be cached.
void fireOn(GameObject* p_Object, Name32 p_Event)
{
  if (p_Object != nullptr)
    p_Object->fireEvent(p_Event, new EventArgs(p_Object, Name32::Blank, 0u));
}

void setChildActive(GameObject* p_Object, Name32 p_Child, bool p_Active)
{
  if (GameObject* child = p_Object != nullptr ? p_Object->getChildByName(p_Child) : nullptr)
    child->setActive(p_Active);
}

void setClocksStopped(bool p_Stopped)
{
  // Stopping walks the indexes 0, 1, 2 and starting walks 0, 2, 1. A clock that cannot be found is
  // skipped.
  ClockManager* clocks = ClockManager::getInstance();
  // Started again in the order A, C, B.
  const Name32 order[3] = {kClocks[0], p_Stopped ? kClocks[1] : kClocks[2], p_Stopped ? kClocks[2] : kClocks[1]};
  for (Name32 name : order)
  {
    if (Clock* clock = clocks != nullptr ? clocks->getClock(name) : nullptr)
      p_Stopped ? clock->stop() : clock->start();
  }
}

// Level content that hands the player tech scrap, as a pickup would: {"action":
// "GrantTechScrap", "carried": n, "banked": n} (whole numbers of at least 0; either may be left
// out).
bool grantTechScrap(GameObject&, const rapidjson::Value& p_Entry, String& p_Reason)
{
  // Both amounts are read and checked before the player's stats are touched, so a bad "banked"
  // value cannot leave "carried" already granted. A key that is left out keeps its 0.
  int32_t amounts[2] = {0, 0};
  const char* const keys[2] = {"carried", "banked"};
  for (int i = 0; i < 2; ++i)
  {
    if (!p_Entry.HasMember(keys[i]))
      continue;
    if (!p_Entry[keys[i]].IsInt() || p_Entry[keys[i]].GetInt() < 0)
    {
      p_Reason = String("\"") + keys[i] + "\" is not a whole number of at least 0";
      return false;
    }
    amounts[i] = p_Entry[keys[i]].GetInt();
  }
  VantrelAppModule* module = appModule();
  GameObject* player = module != nullptr ? module->getPlayer() : nullptr;
  CharacterStatsComponent* stats = player != nullptr ? player->findComponent<CharacterStatsComponent>() : nullptr;
  if (stats == nullptr)
  {
    p_Reason = "there is no player with character stats";
    return false;
  }
  // Tech scrap is kept in the character's experience values: with 300 carried, an entry of 200
  // leaves 500. The banked amount is added to its own value.
  stats->setCurrentExperience(stats->getCurrentExperience() + static_cast<float>(amounts[0]));
  stats->setBankedExperience(stats->getBankedExperience() + static_cast<float>(amounts[1]));
  return true;
}

// Level content that hands the player items: {"action": "GrantItems", "items": [{"item": name,
// "quantity": n (1 when left out), "level": n (the type's when left out)}]}.
bool grantItems(GameObject&, const rapidjson::Value& p_Entry, String& p_Reason)
{
  VantrelAppModule* module = appModule();
  GameObject* player = module != nullptr ? module->getPlayer() : nullptr;
  InventoryComponent* inventory = player != nullptr ? player->findComponent<InventoryComponent>() : nullptr;
  if (inventory == nullptr)
  {
    p_Reason = "there is no player with an inventory";
    return false;
  }
  if (!p_Entry.HasMember("items") || !p_Entry["items"].IsArray())
  {
    p_Reason = "\"items\" is not a list";
    return false;
  }
  // Entries are checked and added one by one, unlike in grantTechScrap: when the third entry is
  // refused, the first two have already been given.
  for (const rapidjson::Value& item : p_Entry["items"].GetArray())
  {
    // The order of the tests matters, since RapidJSON allows member access on objects only and
    // GetString on strings only. Each later test relies on the ones before it.
    const bool named = item.IsObject() && item.HasMember("item") && item["item"].IsString();
    const bool counted = named && (!item.HasMember("quantity") || item["quantity"].IsUint());
    if (!counted || (item.HasMember("level") && !item["level"].IsInt()))
    {
      p_Reason = "an entry of \"items\" has no item name or a quantity or level that is no whole number";
      return false;
    }
    const uint32_t quantity = item.HasMember("quantity") ? item["quantity"].GetUint() : 1u;
    const int32_t level = item.HasMember("level") ? item["level"].GetInt() : -1;
    if (!inventory->addItem(Name32(String(item["item"].GetString())), quantity, false, false, false, false, 1.0f, level, -1, 0))
    {
      p_Reason = String("no item type is named '") + item["item"].GetString() + "'";
      return false;
    }
  }
  return true;
}

// Without string tables the result is the id's own string; with tables but no entry for the id it
// is an empty text.
String localizedInterfaceText(Name32 p_Id)
{
  StringMultiTable* tables = StringMultiTable::getInstancePtr();
  if (tables == nullptr)
    return p_Id.getString();
  bool found = false;
  const String text = tables->getString(Helper::kInterfaceTable, p_Id, found);
  return found ? text : String();
}
} // namespace

// Each entry is a function-local static made by a lambda that is called on the spot, so one set of
// widgets serves every state and page. The entries must stand in the order of the kWidget indexes,
// because the code casts them by index, for instance to ItemGrid at kWidgetItemGrid.
UINext::ComplexWidget* const NextUIGameState::ms_Widgets[UINext::kWidgetCount] = {
    [] {
      static UINext::ItemGrid s_Grid;
      return static_cast<UINext::ComplexWidget*>(&s_Grid);
    }(),
    [] {
      static UINext::PanelCosts s_Costs;
      return static_cast<UINext::ComplexWidget*>(&s_Costs);
    }(),
    [] {
      static UINext::StatusBar s_Status;
      return static_cast<UINext::ComplexWidget*>(&s_Status);
    }(),
    // The crafting pages' panel; no trader page has its slot.
    [] {
      static UINext::PanelMaterialConversion s_Conversion;
      return static_cast<UINext::ComplexWidget*>(&s_Conversion);
    }(),
    [] {
      static UINext::PanelItemDetails s_DetailsA;
      return static_cast<UINext::ComplexWidget*>(&s_DetailsA);
    }(),
    [] {
      static UINext::PanelItemDetails s_DetailsB;
      return static_cast<UINext::ComplexWidget*>(&s_DetailsB);
    }(),
    [] {
      static UINext::PanelItemDetails s_DetailsC;
      return static_cast<UINext::ComplexWidget*>(&s_DetailsC);
    }(),
};

// The order of the steps counts: the sheets come first, since the roots hidden here are found by
// loadSheets, and the context exists before createPages, which hands its address to the pages.
// Everything stays hidden and without input until onActivate.
NextUIGameState::NextUIGameState(const TaskDesc* p_Desc) : VTGameState(p_Desc)
{
  m_InheritedSetting = 16u;
  // Connected for the life of the state, not just while it is active, because the opening events
  // must reach a closed menu. Each connection needs its counterpart in the destructor, as the
  // handlers are bound to this object.
  Object::Connect(kEventOpenCharacterMenu, EventHandler::bind<&NextUIGameState::openCharacterMenu>(this), 0u, false, false, nullptr);
  Object::Connect(kEventOpenCraftingMenu, EventHandler::bind<&NextUIGameState::openCraftingMenu>(this), 0u, false, false, nullptr);
  Object::Connect(kEventOpenCoreModuleIntro, EventHandler::bind<&NextUIGameState::openCoreModuleIntro>(this), 0u, false, false,
                  nullptr);
  Object::Connect(kEventOpenTrader, EventHandler::bind<&NextUIGameState::openTrader>(this), 0u, false, false, nullptr);
  Object::Connect(kEventRefreshEquipmentPages, EventHandler::bind<&NextUIGameState::refreshEquipmentPages>(this), 0u, false,
                  false, nullptr);
  Object::Connect(kEventCopyEquipmentSetNames, EventHandler::bind<&NextUIGameState::copyEquipmentSetNames>(this), 0u, false,
                  false, nullptr);
  Object::Connect(kEventRefreshNavigationMarkers, EventHandler::bind<&NextUIGameState::refreshNavigationMarkers>(this), 0u,
                  false, false, nullptr);
  // Registered by action name; the destructor puts an empty runner under the same names.
  LevelContent::setActionRunner(Name32("GrantTechScrap"), &grantTechScrap);
  LevelContent::setActionRunner(Name32("GrantItems"), &grantItems);
  loadSheets();
  currentPageSet = 0u;
  UI::Shape::setVisible(bgRoot, false);
  UI::Shape::setVisible(uiRoot, false);
  UI::Shape::setVisible(tutorialRoot, false);
  UI::Shape::setVisible(shadowRoot, false);
  UI::Shape::setInputReceptionMode(uiRoot, 0u);
  backgroundVideo = UI::Shape::findChildByName(bgRoot, kBackgroundVideoShape);
  UI::Component::Video::setVideoFileName(backgroundVideo, Name32::Blank);
  context = std::make_unique<UINext::MenuContext>();
  // Makes the context reachable through UINext::getMenuContext. The state keeps ownership, and the
  // destructor clears this pointer before it frees the context.
  UINext::setMenuContext(context.get());
  createPages();
}

NextUIGameState::~NextUIGameState()
{
  Object::Disconnect(kEventOpenCharacterMenu, EventHandler::bind<&NextUIGameState::openCharacterMenu>(this));
  Object::Disconnect(kEventOpenCraftingMenu, EventHandler::bind<&NextUIGameState::openCraftingMenu>(this));
  Object::Disconnect(kEventOpenCoreModuleIntro, EventHandler::bind<&NextUIGameState::openCoreModuleIntro>(this));
  Object::Disconnect(kEventOpenTrader, EventHandler::bind<&NextUIGameState::openTrader>(this));
  Object::Disconnect(kEventRefreshEquipmentPages, EventHandler::bind<&NextUIGameState::refreshEquipmentPages>(this));
  Object::Disconnect(kEventCopyEquipmentSetNames, EventHandler::bind<&NextUIGameState::copyEquipmentSetNames>(this));
  Object::Disconnect(kEventRefreshNavigationMarkers, EventHandler::bind<&NextUIGameState::refreshNavigationMarkers>(this));
  UI::System::disconnectCursorShapeChanged(this);
  LevelContent::setActionRunner(Name32("GrantTechScrap"), LevelContent::ActionRunner());
  LevelContent::setActionRunner(Name32("GrantItems"), LevelContent::ActionRunner());
  // The page sets are static and hold plain pointers to this state's pages, so they are emptied
  // before the pages are freed.
  for (PageSet& set : ms_PageSets)
    std::fill(std::begin(set.pages), std::end(set.pages), nullptr);
  // The shared grid may still point at the grid setup inside a page, as onDeactivate leaves it on
  // page 0's, so it has to let go first.
  static_cast<UINext::ItemGrid*>(ms_Widgets[UINext::kWidgetItemGrid])->releaseSetup();
  for (auto& page : pages)
    page.reset();
  // If another state has installed its own context in the meantime, that one is left in place.
  if (UINext::getMenuContext() == context.get())
    UINext::setMenuContext(nullptr);
  context.reset();
  // The sheets go with the state that loaded them.
  for (Ref root : {overlayRoot, uiRoot, bgRoot, tutorialRoot, shadowRoot})
    UI::System::destroyShape(root);
  VTHelper::releaseEquipmentSets();
}

void NextUIGameState::loadSheets()
{
  const String separator = Tessel::Foundation::Globals::getGlobalStringID(Tessel::Foundation::Globals::kGlobalStringSeparator);
  // The root path is joined without a separator, so it has to end with one itself.
  const String directory = String(Application::ms_GameRootPath) + "media-next" + separator + "ui" + separator;
  // A sheet that cannot be read is logged with its path and the reason, and the loop goes on to
  // the next, so one bad sheet does not keep the others from being tried.
  for (const char* file : kSheetFiles)
  {
    const String path = directory + file;
    rapidjson::Document document;
    std::string reason;
    if (!Tessel::Foundation::JsonUtil::loadFromFile(document, path.c_str(), &reason))
    {
      logMenu("Vantrel::NextUIGameState::NextUIGameState", __LINE__, 3,
              "Could not read the menu sheet '" + path + "': " + String(reason.c_str()));
      continue;
    }
    UI::Shape::createRefsFromDescription(document, 0u);
  }
  // The image sets the sheets and the menu's markup name; a set that cannot be read is
  // reported naming its file, and its images draw the default image.
  for (const char* set : kImageSetFiles)
    Tessel::UI::ImageSet::loadFromFile(directory + "imagesets" + separator + set);
  std::vector<Ref> roots;
  UI::Shape::collectRootShapes(roots);
  // The newest roots of these names are this state's (a state made again finds its own).
  for (Ref root : roots)
  {
    const Name32 name = UI::Shape::getName(root);
    if (name == Name32("sheet_ingame_menu_ui"))
      uiRoot = root;
    else if (name == Name32("sheet_ingame_menu_bg"))
      bgRoot = root;
    else if (name == Name32("sheet_ingame_menu_ui_tutorial"))
      tutorialRoot = root;
    else if (name == Name32("sheet_ingame_menu_shadow"))
      shadowRoot = root;
    else if (name == Name32("sheet_ingame_menu_overlay"))
      overlayRoot = root;
  }
  // Four of the five roots are demanded here; the overlay's is not among them.
  TESSEL_FATAL_ASSERT(uiRoot.valid(), "sheet_ingame_menu_ui ref not valid!");
  TESSEL_FATAL_ASSERT(bgRoot.valid(), "sheet_ingame_menu_bg ref not valid!");
  TESSEL_FATAL_ASSERT(tutorialRoot.valid(), "sheet_ingame_menu_ui_tutorial ref not valid!");
  TESSEL_FATAL_ASSERT(shadowRoot.valid(), "sheet_ingame_menu_shadow ref not valid!");
}

void NextUIGameState::createPages()
{
  // One row of the table below per page, by page index: 0 to 3 are the character pages, 4 to 6 the
  // crafting pages and 7 to 9 the trader pages. The rows must keep the same order as the classes
  // chosen in the loop, since both are read with the same index.
  struct PageValues
  {
    Name32 title;
    Name32 root;
    Name32 container;
    Name32 video;
    Name32 secondary;
    Name32 tutorial;
    bool newItems;
    bool construct;
    bool upgrade;
    bool transitions;
  };
  const Name32 videoCharacter(0x2149901eu);
  const Name32 videoCrafting(0xff71d51eu);
  const Name32 undefined = UINext::kUndefinedName;
  // clang-format off
  const PageValues values[UINext::kPageCount] = {
    {Name32(0x2ed241ffu), Name32(0x2ed241ffu), Name32(0x2ed241ffu), videoCharacter, Name32(0x859880a2u), Name32(0xccfc5b63u), true, false, false, false},
    {Name32(0x4da211fcu), Name32(0x4da211fcu), Name32(0x4da211fcu), videoCharacter, Name32(0x3e088b1fu), Name32(0x57f0e1a6u), true, false, false, true},
    {Name32(0x7215dd32u), undefined, Name32(0x7215dd32u), videoCharacter, Name32::Blank, Name32::Blank, true, false, false, true},
    {Name32(0xc16d774cu), undefined, Name32(0xc16d774cu), videoCharacter, Name32::Blank, Name32::Blank, true, false, false, true},
    {Name32(0x79b49e2fu), Name32(0xe2435abcu), Name32(0xe2435abcu), videoCrafting, Name32(0x2a48aa0bu), Name32(0x1d1e47bau), false, false, false, false},
    {Name32(0x376fd272u), Name32(0x6fcdd8a1u), Name32(0x6fcdd8a1u), videoCrafting, Name32(0x8f003a95u), Name32(0x0fc7f4b0u), false, true, false, true},
    {Name32(0x93ebd8ecu), Name32(0x93ebd8ecu), Name32(0x93ebd8ecu), videoCrafting, Name32(0xae515b18u), Name32(0x5317836du), false, false, true, true},
    {Name32(0xaadd41b6u), undefined, Name32(0xaadd41b6u), videoCharacter, Name32::Blank, Name32::Blank, false, false, false, false},
    {Name32(0x5d2f0da2u), undefined, Name32(0x5d2f0da2u), videoCharacter, Name32::Blank, Name32::Blank, false, false, false, false},
    {Name32(0xaadd41b6u), undefined, Name32(0xb3666383u), videoCharacter, Name32::Blank, Name32::Blank, false, false, false, false},
  };
  // clang-format on
  // The quest log, inventory and core module pages keep the base page's behaviour until their
  // own pages are built.
  for (uint32_t index = 0u; index < UINext::kPageCount; ++index)
  {
    if (index == 0u)
      pages[index] = std::make_unique<UINext::GearPage>();
    else if (index == 1u)
      pages[index] = std::make_unique<UINext::ImplantsPage>();
    else if (index == 2u)
      pages[index] = std::make_unique<UINext::QuestLogPage>();
    else if (index == 3u)
      pages[index] = std::make_unique<UINext::InventoryPage>();
    else if (index == 4u)
      pages[index] = std::make_unique<UINext::CoreModulePage>();
    else if (index == 5u)
      pages[index] = std::make_unique<UINext::ConstructItemPage>();
    else if (index == 6u)
      pages[index] = std::make_unique<UINext::UpgradeItemPage>();
    else if (index == 7u)
      pages[index] = std::make_unique<UINext::BuyItemPage>();
    else if (index == 8u)
      pages[index] = std::make_unique<UINext::SellItemPage>();
    else if (index == 9u)
      pages[index] = std::make_unique<UINext::RebuyItemPage>();
    else
      pages[index] = std::make_unique<CustomPage>();
    CustomPage& page = *pages[index];
    const PageValues& v = values[index];
    page.setNames(v.title, v.root, v.container, v.video, v.secondary, v.tutorial);
    page.videoFrameColor = index < 4u ? glm::vec4(0.6f, 0.678f, 0.643f, 1.0f) : glm::vec4(0.875f, 0.875f, 0.875f, 1.0f);
    // A plain pointer, which is why the destructor resets the pages before it resets the context.
    // The widgets passed below are shared by all pages as well.
    page.context = context.get();
    page.newItemsMarker = v.newItems;
    page.constructMarker = v.construct;
    page.upgradeMarker = v.upgrade;
    page.useConnectorTransitions = v.transitions;
    page.setWidgets(ms_Widgets);
  }
  // Gives each set its run of consecutive pages. Page 2 of the crafting set is thus the upgrade
  // page, index 6 overall, and updateCraftingNavigation relies on that when it asks for page 1 or
  // 2.
  for (uint32_t set = 0u; set < UINext::kPageSetCount; ++set)
  {
    for (uint32_t index = 0u; index < UINext::kPagesInSet[set]; ++index)
      ms_PageSets[set].pages[index] = pages[UINext::kFirstPageOfSet[set] + index].get();
  }
  // The crafting and trader pages fill their grid setups once.
  for (uint32_t index = 5u; index < UINext::kPageCount; ++index)
    pages[index]->init();
}

CustomPage* NextUIGameState::getCurrentPage() const
{
  return ms_PageSets[currentPageSet].getCurrentPage();
}

// Runs at every activation. The widgets look up their shapes each time, while the pages do so at
// the first one only: the sheets live as long as the state, so those references stay good between
// openings.
void NextUIGameState::initShapes(bool firstTime)
{
  UI::Shape::setVisible(bgRoot, false);
  UI::Shape::setVisible(uiRoot, false);
  UI::Shape::setVisible(tutorialRoot, false);
  UI::Shape::setVisible(shadowRoot, false);
  for (uint32_t slot = 0u; slot < UINext::kWidgetCount; ++slot)
  {
    // The three details widgets are of one class and are told apart by panel name; the slot after
    // kWidgetDetailsA, for example, gets kDetailsPanels[1]. The other widgets get a blank name.
    if (ms_Widgets[slot] != nullptr)
      ms_Widgets[slot]->initShapes(uiRoot, slot >= UINext::kWidgetDetailsA ? kDetailsPanels[slot - UINext::kWidgetDetailsA]
                                                                          : Name32::Blank);
  }
  if (firstTime)
  {
    for (auto& page : pages)
      page->initShapeRefs(uiRoot);
  }
  // The trader pages' init fills their grid setup, which must be in place before their first
  // activation; every other page has nothing to initialise yet.
  for (auto& page : pages)
    page->init();
  for (uint32_t set = 0u; set < UINext::kPageSetCount; ++set)
    ms_PageSets[set].labelColor = kSetLabelColors[set];
  UINext::initPageSets(ms_PageSets, uiRoot, bgRoot);
}

void NextUIGameState::onActivate()
{
  if (!hasSheets())
  {
    // Without its sheets the menu has nothing to show: it leaves again at once.
    logMenu("Vantrel::NextUIGameState::onActivate", __LINE__, 3,
            "The in-game menu cannot open: its sheets are missing below media-next/ui");
    // Leaves before a light, a clock or a shape has been touched, so there is nothing for
    // onDeactivate to undo.
    setActive(false);
    return;
  }
  // Paired with the -1 in onDeactivate; the two calls have to stay balanced.
  RendererInterface::addExtraShadowCastingLights(1);
  RendererInterface::onSceneReset();
  // Done before the menu character is made active further down, so that it appears with the
  // player's current look.
  if (HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr())
    gameplay->copyPlayerLookToMenuCharacter();
  // Restarts the time that onInputAction compares with kCloseDelaySeconds before it lets the menu
  // close.
  timeSinceActivation = 0.0f;
  if (Tessel::UI3D::ShapeManager::getInstancePtr() != nullptr)
  {
    if (Tessel::UI3D::Shape* flag = hudShape(kMenuHudShape))
      flag->setPropertyValue(kMenuHudShapeProperty, "false");
    if (Tessel::UI3D::Shape* notifications = hudShape(kNotificationsSheet))
      notifications->setVisible(true);
    if (Tessel::UI3D::Shape* entry = hudShape(kNotificationEntryBackground))
    {
      Tessel::Math2::UVector2 position = entry->getPosition();
      // The entry sits at offset zero while the menu is open; onDeactivate moves it back to the
      // value kept here.
      savedNotificationOffset = static_cast<int32_t>(position.offsetY);
      position.offsetY = 0.0f;
      entry->setPosition(position);
    }
    if (Tessel::UI3D::Shape* notification = hudShape(kHudNotificationShape))
    {
      // Remembered so that closing the menu does not show a notification that was hidden before it
      // opened.
      savedNotificationVisible = notification->getVisible();
      notification->setVisible(false);
    }
  }
  VantrelAppModule* module = appModule();
  if (module != nullptr)
    module->clearNotifications();
  // A failure is logged and the menu opens all the same, which is why the uses of the menu
  // character below test for null.
  if (!Helper::populateGameObjectCache(*context))
    logMenu("Vantrel::NextUIGameState::onActivate", __LINE__, 3, "Could not cache player data.");
  if (GameObject* character = context->menuCharacter)
  {
    setChildActive(character, kMenuCharacterPartHidden, false);
    setChildActive(character, kMenuCharacterPartShown, true);
    if (auto* actor = character->findComponent<ActorControllerComponent>())
      actor->removeActorFlags(16u);
  }
  // These steps read the context, so they follow the filling of it. The number of implant slots is
  // brought up to date before the used ones are worked out.
  context->collectMaterialItems();
  context->updateImplantSlotCount();
  updateUsedImplantSlots(*context);
  for (uint32_t slot = 0u; slot < UINext::kWidgetCount; ++slot)
  {
    if (UINext::ComplexWidget* widget = ms_Widgets[slot])
    {
      // The item grid and the material conversion panel have input categories of their own. The
      // other widgets get a blank one, and with it false as the last argument.
      const Name32 category = slot == UINext::kWidgetItemGrid            ? kCategoryItemGrid
                              : slot == UINext::kWidgetMaterialConversion ? kCategoryMaterialConversion
                                                                          : Name32::Blank;
      widget->configure(context.get(), category, category.valid());
    }
  }
  initShapes(!shapesInitialised);
  shapesInitialised = true;
  UI::Shape::setVisible(bgRoot, true);
  UI::Shape::setVisible(uiRoot, true);
  UI::Shape::setVisible(shadowRoot, true);
  UI::Shape::setInputReceptionMode(uiRoot, 2u);
  const Ref fade = UI::System::findShapeByName(kScreenFadeShape);
  if (fade.valid())
  {
    UI::Shape::setVisible(fade, true);
    UI::Shape::setAlphaValue(fade, 1.0f);
    // A fade still running from an earlier opening is removed first. The alpha is then set once
    // more, so that the new fade from 1 to 0 starts from full whatever the old one left behind.
    if (Interpolation::isAlive(screenFadeAnimation))
    {
      Interpolation::destroyRef(screenFadeAnimation);
      UI::Shape::setAlphaValue(fade, 1.0f);
    }
    screenFadeAnimation = PropertyHelper::animate(fade, kAlphaValue, Variant(0.0f), 0.2f, 0u, 0.0f, true);
  }
  // Both shapes start a fade from full alpha, but just kHudShape is visible during it; kHudSheet
  // disappears at once.
  for (Name32 name : {kHudShape, kHudSheet})
  {
    if (Tessel::UI3D::Shape* hud = hudShape(name))
    {
      hud->setAlphaValue(1.0f);
      hud->setVisible(name == kHudShape);
      // Eased (mode 6) on real time: the menu stops the game's clocks as it opens.
      if (Interpolator* fadeOut = hud->animate(kHudAlphaProperty, 0.0f, 0.25f, 6u))
        fadeOut->setClock(nullptr);
    }
  }
  if (Level* level = LevelManager::getInstance()->getMainLevel())
    level->setActiveCameraName(kCameraMenuActive);
  if (context->menuCharacter != nullptr)
    context->menuCharacter->setActive(true);
  if (module != nullptr)
  {
    if (InfluenceNodeControllerComponent* influence = module->getInfluenceNodeCameraController().getLive())
    {
      // The camera follows the inventory's reference object while the menu is open; onDeactivate
      // names the game's own object again.
      influence->setDefaultCustomObjectName(kInventoryReferenceObject);
      influence->setTimeSinceLastUpdate(9999.0f);
      influence->setInfluenceNodeMask(influence->getInfluenceNodeMask() & ~(0x20u | 0x40u));
      influence->syncCameraConfiguration();
    }
  }
  // Reads the page set that the opening event stored before it pushed this state.
  UINext::enterMenuMode(currentPageSet == 1u ? kCameraMenuCrafting : kCameraMenu);
  SoundSystem::playUISound(kSoundMenuOpen, false);
  setClocksStopped(true);
  fireOn(context->player, kEventPlayerEntersMenu);
  if (Next::InputSystem* system = input())
  {
    for (uint32_t controller = 0u; controller < Next::InputSystem::kControllerCount; ++controller)
      system->removeAllRumbleEffects(controller);
  }
  SceneSettingManager::getInstancePtr()->setMenuActive(true);
  // The callback holds a plain pointer to this state, so it is disconnected in onDeactivate and
  // again in the destructor.
  UI::System::connectCursorShapeChanged(
      this, [this](Ref p_New, Ref p_Previous) { return onCursorOverShapeChanged(p_New, p_Previous); });
  GameState::onActivate();
  navigationLocked = false;
  // Clears what the last opening left: no page stays active, and each grid returns to its default
  // filter. This has to come before changePageSet, which brings up the page to be shown.
  for (auto& page : pages)
  {
    page->deactivate();
    page->gridSetup.currentFilter = page->gridSetup.defaultFilter;
  }
  setPageSetSwitchEnabled(false, false);
  UINext::changePageSet(ms_PageSets, currentPageSet);
  refreshCursorOver = true;
  // A menu opened at an item skips the first page's tutorial. The flag serves one opening and is
  // reset below.
  if (!openedAtItem)
  {
    if (CustomPage* page = getCurrentPage())
      showTutorialOnce(page->tutorialKey);
  }
  else
    openedAtItem = false;
  applyInputDevice();
  PostEffectConfig::setHardOverride(kMenuPostEffect);
  tintEquipmentSetHighlights();
}

// Colours the highlights of the character pages by the active equipment set; the crafting and
// trader sets are left alone. It runs on activation and again when the player returns from the
// crafting pages.
void NextUIGameState::tintEquipmentSetHighlights()
{
  const glm::vec4& tint = kSetImageTint[VTHelper::getEquipmentSets()->activeSet];
  PageSet& character = ms_PageSets[0];
  for (uint32_t i = 0u; i < UINext::kMaxPagesPerSet; ++i)
    UI::Component::Image::setImageColor(character.buttons[i].highlightImage, tint);
}

// Undoes onActivate and then settles what the menu left open: drone ammunition, the leaving
// events, the grid's setup and an unfinished change of equipment set.
void NextUIGameState::onDeactivate(GameState*)
{
  // Without this, the saved notification values and the light count would be put back for a menu
  // that was not open.
  if (!isActive())
    return;
  RendererInterface::addExtraShadowCastingLights(-1);
  RendererInterface::onSceneReset();
  if (Tessel::UI3D::Shape* flag = hudShape(kMenuHudShape))
    flag->setPropertyValue(kMenuHudShapeProperty, "true");
  if (Tessel::UI3D::Shape* entry = hudShape(kNotificationEntryBackground))
  {
    Tessel::Math2::UVector2 position = entry->getPosition();
    position.offsetY = static_cast<float>(savedNotificationOffset);
    entry->setPosition(position);
  }
  if (Tessel::UI3D::Shape* notification = hudShape(kHudNotificationShape))
    notification->setVisible(savedNotificationVisible);
  UI::System::disconnectCursorShapeChanged(this);
  if (SceneSettingManager* scenes = SceneSettingManager::getInstancePtr())
    scenes->setMenuActive(false);
  if (context->menuCharacter != nullptr)
    context->menuCharacter->setActive(false);
  if (VantrelAppModule* module = appModule())
  {
    if (InfluenceNodeControllerComponent* influence = module->getInfluenceNodeCameraController().getLive())
    {
      influence->setDefaultCustomObjectName(kGameReferenceObject);
      influence->setTimeSinceLastUpdate(9999.0f);
      influence->syncCameraConfiguration();
    }
  }
  const Ref fade = UI::System::findShapeByName(kScreenFadeShape);
  if (fade.valid())
    UI::Shape::setVisible(fade, true);
  // Both shapes return at full alpha, including kHudSheet, which onActivate had hidden.
  for (Name32 name : {kHudShape, kHudSheet})
  {
    if (Tessel::UI3D::Shape* hud = hudShape(name))
    {
      hud->setAlphaValue(1.0f);
      hud->setVisible(true);
    }
  }
  // The clocks run again before the event goes out, so whatever reacts to the player leaving the
  // menu finds them started.
  setClocksStopped(false);
  fireOn(context->player, kEventPlayerLeavesMenu);
  UINext::leaveMenuMode();
  UI::Shape::setVisible(bgRoot, false);
  UI::Shape::setVisible(uiRoot, false);
  UI::Shape::setVisible(tutorialRoot, false);
  UI::Shape::setVisible(shadowRoot, false);
  UI::Shape::setInputReceptionMode(uiRoot, 0u);
  refillDroneAmmunition();
  // The event depends on the set in view at closing. With set switching allowed, leaving from the
  // character pages reports both menus as left, because that visit began in the crafting menu.
  // setSwitchingAllowed must therefore keep its value until after this switch.
  switch (currentPageSet)
  {
  case 0u:
    fireOn(context->player, kEventLeftCharacterMenu);
    if (setSwitchingAllowed)
      fireOn(context->player, kEventLeftCraftingMenu);
    break;
  case 1u:
    fireOn(context->player, kEventLeftCraftingMenu);
    break;
  default:
    fireOn(context->player, kEventLeftTrader);
    break;
  }
  PostEffectConfig::clearHardOverride();
  // Whichever page was last in view, the shared grid is left on page 0's setup and the player's
  // inventory.
  if (auto* grid = static_cast<UINext::ItemGrid*>(ms_Widgets[UINext::kWidgetItemGrid]))
    grid->setup(&pages[0]->gridSetup, context->playerInventory.getLive());
  // A menu left from a slot's pose (by the engine, not the page) opens on the overview next time.
  getGearPage()->showCharacterForSlot(UINext::kOverviewPose, false);
  UI::Component::Video::setVideoFileName(backgroundVideo, Name32::Blank);
  // In phase 1 the active set already names the new set while the old items are still worn. The
  // animation will not be waited for any more, so the items are exchanged here; otherwise the
  // set's name and the gear would disagree after closing.
  if (equipmentSwitchPhase == 1u)
    finishEquipmentSetSwitch();
  // Switching belongs to a visit that began with openCraftingMenu, so the next opening starts
  // without it.
  setSwitchingAllowed = false;
  GameState::onDeactivate();
}

// Moves drone ammunition from the bank to the carried stock as the menu closes. It does nothing
// without the item or with an empty bank.
void NextUIGameState::refillDroneAmmunition()
{
  InventoryComponent* inventory = context->playerInventory.getLive();
  Ptr<ItemInstance> ammo = inventory != nullptr ? inventory->getItem(kDroneAmmoItem) : Ptr<ItemInstance>();
  if (!ammo || ammo->getBankQuantity() == 0u)
    return;
  uint32_t capacity = ammo->getItemType()->getMaxQuantity();
  // Takes the capacity by reference: it goes in as the type's maximum and comes out adjusted for
  // the player.
  BuffManager::calculateDroneAmmoCapacity(context->player, capacity);
  // The amount moved is measured from the bank before and after, not taken from the request. If
  // the bank falls from 50 to 20, the event below carries 30; if nothing moved, no event is sent.
  const uint32_t before = ammo->getBankQuantity();
  ammo->setQuantityInfield(ammo->getQuantity(), std::min(before, capacity), ammo->getItemType()->getStackLimit());
  const uint32_t after = ammo->getBankQuantity();
  if (GameObject* owner = inventory->getGameObject(); owner != nullptr && before > after)
    owner->queueEvent(InventoryComponent::EventItemAddedToBank,
                      new ObjectNameIntEventArgs(owner, kDroneAmmoItem, static_cast<int32_t>(before - after)), 0.0f);
}

// Selects the menu's binding set and its categories. The first part also works while the menu is
// closed; the rest brings the open page in line with the new bindings.
void NextUIGameState::initInputBindings()
{
  Next::InputSystem* system = input();
  if (system != nullptr)
  {
    system->setActiveInputActionBindingSet(kBindingSet, true, true);
    for (Name32 category : {kCategoryMenuA, kCategoryMenuB, kCategoryMenuC, kCategorySingleSet, kCategoryMenuD})
      system->setActionIdCategoryEnabled(category, true);
  }
  if (!isActive())
    return;
  // The current page is switched off with the others and then activated again, so that it starts
  // afresh under the new bindings.
  for (auto& page : pages)
    page->deactivate();
  if (CustomPage* page = getCurrentPage())
    page->activate(ms_PageSets[currentPageSet].videoShape);
  // The loop above has just turned this category on; here it goes off again if the menu can switch
  // sets.
  enableCategory(kCategorySingleSet, !setSwitchingAllowed);
  if (setSwitchingAllowed)
    setPageSetSwitchEnabled(currentPageSet == 1u, currentPageSet == 0u);
  else
    setPageSetSwitchEnabled(false, false);
  if (CustomPage* page = getCurrentPage())
  {
    page->onInputDeviceChanged(UINext::isPadInUse());
    page->updateInputLegend();
  }
}

// For actions with a running value. They go to the page alone and are refused while help is open
// or input is blocked.
bool NextUIGameState::onInputPushed(Name32 p_Action, float p_Value)
{
  if (inputBlocked || helpVisible)
    return false;
  CustomPage* page = getCurrentPage();
  if (page == nullptr)
    return false;
  Next::PolledEventData event{p_Action, 0u, p_Value, 0.0f};
  if (Next::InputSystem* system = input())
    system->pollActionIDValue(p_Action, event);
  return page->handleInputPushed(event);
}

// The common end of a page change by mouse, pad or key. When the selection is refused, the sound,
// tutorial and prompts are skipped too.
void NextUIGameState::selectPageButton(Ref p_Button)
{
  if (!UINext::selectNavigationButton(p_Button, ms_PageSets[currentPageSet]))
    return;
  refreshCursorOver = true;
  SoundSystem::playUISound(kSoundPageChange, false);
  // The gear page's tutorial is not raised here; it comes up when the menu opens on that page or
  // the player switches back to the character set.
  if (CustomPage* changed = getCurrentPage(); changed != nullptr && changed != pages[0].get())
    showTutorialOnce(changed->tutorialKey);
  applyInputDevice();
  UINext::refreshNavigationMarkers(ms_PageSets);
}

// Three filters come first: a running set switch, open help and blocked input. The help toggle
// passes all of them, and beginEquipmentSetSwitch depends on this, as it blocks input and then
// opens help through this method.
bool NextUIGameState::onInputAction(Name32 p_Action, uint32_t p_Flags, float p_Value)
{
  // The low 16 bits name the input device. Calls made by the menu itself pass 0, which toggleHelp
  // takes as the sign to delay the help.
  const uint32_t deviceField = p_Flags & 0xFFFFu;
  if (equipmentSwitchPhase != 0u && p_Action != kActionToggleHelp)
    return false;
  if (helpVisible && p_Action != kActionToggleHelp && p_Action != kActionCloseHelp)
    return false;
  if (inputBlocked && p_Action != kActionToggleHelp)
    return false;
  CustomPage* page = getCurrentPage();
  PageSet& set = ms_PageSets[currentPageSet];
  // The page may claim an action before the menu looks at it, except while help covers the page.
  if (!helpVisible && page != nullptr && page->handleInputAction(p_Action))
    return true;
  if (p_Action == kActionPreviousPage || p_Action == kActionNextPage)
  {
    // The action counts as handled even though the page does not change, so it goes no further.
    if (navigationLocked)
      return true;
    if (UINext::isPadInUse())
    {
      // The pad has its own cursor: it is put on the current page's button, moved one button along
      // the bar, and the select action is then run for the button it landed on.
      UINext::moveCursorToShape(set.buttons[set.currentPage].button);
      UINext::navigateInDirection(set.root, p_Action == kActionPreviousPage ? 2u : 3u, 1.57f);
      onInputAction(UINext::kActionSelect, deviceField, p_Value);
    }
    else
    {
      // The mouse's cursor stays where the player put it: the key pages to the neighbouring
      // button in the bar without moving it.
      selectPageButton(UINext::neighbouringNavigationButton(set, p_Action == kActionPreviousPage));
    }
    return true;
  }
  if (p_Action == UINext::kActionSelect)
  {
    if (navigationLocked)
      return true;
    selectPageButton(UI::System::getShapeCursorIsOver());
    return true;
  }
  // The closing action counts here only while help is open; otherwise it falls through to the
  // checks below.
  if (p_Action == kActionToggleHelp || (p_Action == kActionCloseHelp && helpVisible))
  {
    SoundSystem::playUISound(p_Action == kActionToggleHelp ? kSoundMenuTab : kSoundMenuBack, false);
    toggleHelp(deviceField);
    return true;
  }
  if (p_Action == kActionShowCharacterPages || p_Action == kActionShowCraftingPages)
  {
    const uint8_t target = p_Action == kActionShowCharacterPages ? 0u : 1u;
    // Stored first, because updateCraftingNavigation and applyInputDevice below read it. The false
    // passed to updateCraftingNavigation keeps it from moving the player to another page.
    currentPageSet = target;
    UINext::changePageSet(ms_PageSets, target);
    refreshCursorOver = true;
    if (target == 0u)
      tintEquipmentSetHighlights();
    updateCraftingNavigation(false);
    setPageSetSwitchEnabled(target == 1u, target == 0u);
    if (CustomPage* shown = getCurrentPage())
      showTutorialOnce(shown->tutorialKey);
    applyInputDevice();
    SoundSystem::playUISound(kSoundMenuBack, false);
    return true;
  }
  // Until kCloseDelaySeconds have passed since activation, these actions fall through and report
  // false. The page is switched off before the state is popped.
  if ((p_Action == kActionCloseMenu || p_Action == kActionBack) && timeSinceActivation >= kCloseDelaySeconds)
  {
    if (page != nullptr)
      page->deactivate();
    if (GameStateManager* manager = GameStateManager::getInstancePtr())
      manager->popGameState();
    SoundSystem::playUISound(kSoundMenuBack, false);
    return true;
  }
  return false;
}

bool NextUIGameState::onInputDeviceChanged(uint32_t)
{
  applyInputDevice();
  return false;
}

// helpVisible is flipped on the last line, so throughout the method it still tells the old state:
// false means that help is about to be shown.
void NextUIGameState::toggleHelp(uint32_t p_DeviceField)
{
  const Ref overlay = UI::Shape::getChildByIndex(tutorialRoot, 0u);
  CustomPage* page = getCurrentPage();
  bool hidingCut = false;
  // Running animations are removed before new ones start. A hide still under way holds delayed
  // steps that set Visible to false, and these would otherwise make the newly opened help vanish.
  for (Ref& animation : helpAnimations)
  {
    hidingCut = hidingCut || (!helpVisible && Interpolation::isAlive(animation));
    Interpolation::destroyRef(animation);
    animation = Ref::Invalid;
  }
  if (!helpVisible)
  {
    // A show that cuts the last hide short starts where that hide would have left the overlay:
    // a delayed show would otherwise hold it half faded and half slid out over the page.
    if (hidingCut)
    {
      UI::Shape::setAlphaValue(overlay, 0.0f);
      UI::Shape::setPosition(overlay, Tessel::Math2::UVector2{0.5f, 0.0f, 0.0f, 0.0f});
    }
    UI::Shape::setVisible(tutorialRoot, true);
    UI::Shape::setVisible(overlay, true);
    const Ref title = UI::Shape::findDeepChildByName(tutorialRoot, kHelpTitleText);
    const Ref body = UI::Shape::findDeepChildByName(tutorialRoot, kHelpBodyText);
    // An override comes first, then the page's own title, then blank. The override is cleared
    // after use, so it holds for one showing; the body text follows the same rule.
    UI::Component::Text::setStringId(title, helpTitleOverride.valid() ? helpTitleOverride
                                            : page != nullptr          ? page->titleKey
                                                                       : Name32::Blank);
    helpTitleOverride = Name32::Blank;
    UI::Component::Text::setText(body, "");
    UI::Component::Text::setStringId(body, helpBodyOverride.valid() ? helpBodyOverride
                                           : page != nullptr         ? page->tutorialKey
                                                                     : Name32::Blank);
    helpBodyOverride = Name32::Blank;
    // A negative offset is a delay. Help opened by the menu itself (device field 0) starts after
    // 0.75 s and, taking 0.35 s, is fully in at 1.1 s; help opened by the player starts at once.
    const float offset = p_DeviceField != 0u ? 0.0f : -0.75f;
    helpAnimations[0] = PropertyHelper::animate(overlay, kAlphaValue, Variant(1.0f), 0.35f, 10u, offset, true);
    helpAnimations[1] = PropertyHelper::animate(overlay, kPosition, Variant(glm::vec4(0.0f)), 0.35f, 10u, offset, true);
    if (page != nullptr && page->legendText.valid())
      UI::Component::Text::setText(page->legendText, "");
    UI::Shape::setInputReceptionMode(uiRoot, 0u);
  }
  else
  {
    // The slide takes 0.5 s and the fade 0.3 s. Visibility is dropped by two very short animations
    // delayed by 0.5 s, so the shapes do not disappear before the slide has ended.
    helpAnimations[0] = PropertyHelper::animate(overlay, kPosition, Variant(glm::vec4(0.5f, 0.0f, 0.0f, 0.0f)), 0.5f, 10u, 0.0f, true);
    helpAnimations[1] = PropertyHelper::animate(overlay, kAlphaValue, Variant(0.0f), 0.3f, 0u, 0.0f, true);
    helpAnimations[2] = PropertyHelper::animate(overlay, kVisible, Variant(false), 0.01f, 0u, -0.5f, true);
    helpAnimations[3] = PropertyHelper::animate(tutorialRoot, kVisible, Variant(false), 0.01f, 0u, -0.5f, true);
    if (page != nullptr)
      page->updateInputLegend();
    UI::Shape::setInputReceptionMode(uiRoot, 2u);
  }
  helpVisible = !helpVisible;
}

// Shows the help for a page whose key has not been marked as seen. The mark is kept in the global
// data container; a blank key means that the page has no text.
void NextUIGameState::showTutorialOnce(Name32 p_Key)
{
  if (!p_Key.valid())
    return;
  GenericDataComponent* seen = context->globalDataContainer;
  if (seen != nullptr && seen->hasVariable(p_Key) && seen->getIntVariable(p_Key) != 0)
    return;
  // Marked as the help opens, not when the player closes it.
  if (seen != nullptr)
    seen->setBoolVariable(p_Key, true);
  onInputAction(kActionToggleHelp, 0u, 1.0f);
}

// Brings the cursor, the page, the prompts and the switch categories in line with pad or mouse. It
// runs after page and set changes as well as on a change of device, since the newly shown page
// needs it too.
void NextUIGameState::applyInputDevice()
{
  const bool pad = UINext::isPadInUse();
  // A pad moves the menu's own cursor; the mouse points.
  setCursorShown(!pad);
  Cursor::setLocked(false);
  Cursor::setVisible(!pad);
  if (!pad)
    setPageSetSwitchEnabled(false, false);
  if (CustomPage* page = getCurrentPage())
    page->onInputDeviceChanged(pad);
  const Ref prompt = UI::Shape::findDeepChildByName(UI::Shape::getChildByIndex(tutorialRoot, 0u), kHelpClosePromptText);
  // Generated anew each time, because the key shown depends on the device in use; the localised
  // words follow it.
  String binding;
  if (Next::InputSystem* system = input())
    system->generateBindingString(kActionCloseHelp, binding, 2u, 1.5f, false, 1);
  UI::Component::Text::setText(prompt, binding + "  " + localizedInterfaceText(kHelpCloseText));
  // Offers the set that is not in view: from the crafting pages to the character pages and the
  // other way round. Without setSwitchingAllowed neither is offered.
  if (setSwitchingAllowed)
    setPageSetSwitchEnabled(currentPageSet == 1u, currentPageSet == 0u);
  else
    setPageSetSwitchEnabled(false, false);
  updatePageBrowsingPrompts();
}

void NextUIGameState::updatePageBrowsingPrompts()
{
  PageSet& set = ms_PageSets[currentPageSet];
  String previous;
  String next;
  // While navigation is locked both texts stay empty, which wipes the prompts in the bar.
  if (!navigationLocked)
  {
    if (Next::InputSystem* system = input())
    {
      system->generateBindingString(kActionPreviousPage, previous, 2u, 3.0f, false, 1);
      system->generateBindingString(kActionNextPage, next, 2u, 3.0f, false, 1);
    }
  }
  UI::Component::Text::setText(set.previousPrompt, previous);
  UI::Component::Text::setText(set.nextPrompt, next);
}

// p_Locked can add a lock but not remove one. updateCraftingNavigation assigns navigationLocked
// afresh, so it has to run first: with pages available, true locks the bar and a later call with
// false opens it again.
void NextUIGameState::recomputeCraftingNavigation(bool p_Locked)
{
  updateCraftingNavigation(false);
  navigationLocked = navigationLocked || p_Locked;
  updatePageBrowsingPrompts();
}

// The prompts appear for a pad alone, while the input categories follow the arguments on either
// device.
void NextUIGameState::setPageSetSwitchEnabled(bool toCharacter, bool toCrafting)
{
  const bool pad = UINext::isPadInUse();
  UI::Shape::setVisible(UI::Shape::findDeepChildByName(uiRoot, kPromptSwitchToCharacter), pad && toCharacter);
  UI::Shape::setVisible(UI::Shape::findDeepChildByName(uiRoot, kPromptSwitchToCrafting), pad && toCrafting);
  enableCategory(kCategorySwitchToCharacter, toCharacter);
  enableCategory(kCategorySwitchToCrafting, toCrafting);
  // Turned off here but not back on: once neither switch is offered, initInputBindings is what
  // enables it again.
  if (toCharacter || toCrafting)
    enableCategory(kCategorySingleSet, false);
}

// Choosing the construct or upgrade page for a first crafting visit (choosePage) comes with
// those pages; until then the page set keeps its first page.
bool NextUIGameState::updateCraftingNavigation(bool choosePage)
{
  const InventoryComponent* inventory = context->playerInventory.getLive();
  const Level* level = LevelManager::getInstance()->getMainLevel();
  const Name32 levelName = LevelManager::getInstance()->getMainLevelName();
  // Once crafting is unlocked the inventory is not searched. The lists stay empty then, and the
  // two availability flags below do not look at them.
  const bool unlocked = context->craftingUnlocked || (level != nullptr && (levelName == kCraftingLevels[0] || levelName == kCraftingLevels[1]));
  Tessel::Core::ItemInstanceList upgradeItems;
  Tessel::Core::ItemInstanceList constructItems;
  if (!unlocked && inventory != nullptr)
  {
    upgradeItems = inventory->getItemArrayMatching(0u, 2u, 0x9002000u, 0u, 0u);
    constructItems = inventory->getItemArrayMatching(0u, kPlanFlag, 0u, 0u, 0u);
  }
  // An upgrade needs at least two matching items, a construction one plan. With one of each, the
  // construct button is fully shown and usable, while the upgrade button is drawn at a quarter
  // alpha and takes no input.
  const bool upgradeAvailable = unlocked || upgradeItems.size() >= 2u;
  const bool constructAvailable = unlocked || constructItems.size() >= 1u;
  PageSet& crafting = ms_PageSets[1];
  const Ref construct = crafting.buttons[1].button;
  const Ref upgrade = crafting.buttons[2].button;
  UI::Shape::setInputReceptionMode(construct, constructAvailable ? 2u : 0u);
  UI::Shape::setAlphaValue(construct, constructAvailable ? 1.0f : 0.25f);
  UI::Shape::setInputReceptionMode(upgrade, upgradeAvailable ? 2u : 0u);
  UI::Shape::setAlphaValue(upgrade, upgradeAvailable ? 1.0f : 0.25f);
  const glm::vec4 promptColor = upgradeAvailable || constructAvailable ? glm::vec4(1.0f) : glm::vec4(0.0f);
  UI::Component::Text::setTextColor(crafting.previousPrompt, promptColor);
  UI::Component::Text::setTextColor(crafting.nextPrompt, promptColor);
  // Replaces an earlier lock instead of adding to it. The character set is not locked by this,
  // even with nothing to craft.
  navigationLocked = !upgradeAvailable && !constructAvailable && currentPageSet != 0u;
  if (!choosePage || unlocked)
    return false;
  // A player who has just the one plan, or just the first two weapons, is led to the page that
  // uses them.
  uint8_t page = 0u;
  // The plan comes first: one unbuilt plan beside two level 1 weapons leads to page 1. Two weapons
  // of which one is level 2, or three weapons, leave page at 0, and the set stays where it is.
  if (constructItems.size() == 1u && !VTHelper::isBlueprintAlreadyConstructed(constructItems.front()->getItemType(), inventory))
    page = 1u;
  else if (upgradeItems.size() == 2u &&
           std::all_of(upgradeItems.begin(), upgradeItems.end(), [](const Ptr<ItemInstance>& p_Item) { return p_Item->getItemLevel() == 1; }))
    page = 2u;
  // Checked before changePage, so the result is true only when the player was really moved to
  // another page.
  if (page == 0u || page >= crafting.pageCount || page == crafting.currentPage)
    return false;
  UINext::changePage(crafting, page);
  return true;
}

void NextUIGameState::onUpdate(float p_Seconds)
{
  timeSinceActivation += p_Seconds;
  CustomPage* page = getCurrentPage();
  if (page != nullptr)
    page->update(p_Seconds);
  // A page change just sets the flag, and the shape under the cursor is worked out here, at the
  // next update, when the new page is in place. Passing no previous shape makes the page treat the
  // one found as newly entered.
  if (refreshCursorOver)
  {
    refreshCursorOver = false;
    UI::System::updateShapeCursorIsOver();
    if (page != nullptr)
      page->onShapeCursorIsOverChanged(UI::System::getShapeCursorIsOver(), Ref::Invalid);
  }
  // The set switch and the core module intro share inputBlocked. The release below therefore waits
  // for phase 0 too, or it would free the input in the middle of a switch that has no intro
  // animation to wait for.
  updateEquipmentSetSwitch();
  // The core-module intro holds the input until its last animation has played.
  if (inputBlocked && equipmentSwitchPhase == 0u && !Interpolation::isAlive(introAnimation))
    inputBlocked = false;
}

// Passes the change on to the page, then moves the hover mark along the navigation bar.
bool NextUIGameState::onCursorOverShapeChanged(Ref p_New, Ref p_Previous)
{
  if (inputBlocked)
    return false;
  if (CustomPage* page = getCurrentPage())
    page->onShapeCursorIsOverChanged(p_New, p_Previous);
  if (UINext::isNavigationButton(p_New) && !navigationLocked)
    UI::Shape::setVisible(UI::Shape::findChildByName(p_New, Name32(0x3973705du)), true);
  // Not tied to navigationLocked, unlike the showing above: a mark lit before the lock is still
  // put out when the cursor leaves.
  if (UINext::isNavigationButton(p_Previous))
    UI::Shape::setVisible(UI::Shape::findChildByName(p_Previous, Name32(0x3973705du)), false);
  return false;
}

void NextUIGameState::openMenu()
{
  GameStateManager* manager = GameStateManager::getInstancePtr();
  if (manager == nullptr)
    return;
  // Pushing the state leads to onActivate, which shows the set stored in currentPageSet. If the
  // menu is open already, there is no activation and the set is exchanged directly.
  if (manager->getActiveGameState() != this)
  {
    manager->fadeIn(0.5f, Name32::Blank);
    manager->pushGameState(getName());
    return;
  }
  UINext::changePageSet(ms_PageSets, currentPageSet);
  refreshCursorOver = true;
}

// Gives the main sheet and the set's video their full alpha. openCoreModuleIntro runs through here
// as well and afterwards replaces these values with the start of its own sequence.
void NextUIGameState::commonOpenSteps()
{
  // The status bar comes back opaque whenever a page shows or hides it from now on.
  if (UINext::ComplexWidget* status = ms_Widgets[UINext::kWidgetStatusBar])
    status->setResetAlphaOnShow(true);
  UI::Shape::setAlphaValue(uiRoot, 1.0f);
  UI::Shape::setAlphaValue(backgroundVideo, 0.0f);
  UI::Shape::setAlphaValue(ms_PageSets[currentPageSet].videoShape, 1.0f);
}

// The set is stored before openMenu, because both the activation and the direct change read it
// from there.
void NextUIGameState::switchPageSet(uint8_t p_Set)
{
  currentPageSet = p_Set;
  openMenu();
}

// Accepts three kinds of event: an object that is an item type opens the menu at that item, a
// whole number opens that page, and anything else opens the page the set is on.
bool NextUIGameState::openCharacterMenu(EventArgs& p_Args)
{
  int32_t pageIndex = -1;
  const ItemType* itemType = nullptr;
  if (p_Args.getType() == EventArgs::kTypeObject)
    itemType = dynamic_cast<ItemType*>(static_cast<ObjectEventArgs&>(p_Args).getObject());
  else if (auto* index = dynamic_cast<IntEventArgs*>(&p_Args))
    pageIndex = index->getValue();
  // Has to be set before switchPageSet, as onActivate reads it to decide on the tutorial.
  if (itemType != nullptr)
    openedAtItem = true;
  switchPageSet(0u);
  // The range is checked while the index is still signed; cast to uint8_t, the default of -1 would
  // become 255.
  if (itemType == nullptr && pageIndex >= 0 && pageIndex < ms_PageSets[0].pageCount)
    UINext::changePage(ms_PageSets[0], static_cast<uint8_t>(pageIndex));
  commonOpenSteps();
  selectItemOnOpen(itemType);
  return false;
}

bool NextUIGameState::openCraftingMenu(EventArgs&)
{
  switchPageSet(1u);
  if (CharacterStatsComponent* stats = context->playerStats.getLive())
    stats->getElementalDmgEntries().clear();
  // Comes after the switch of sets, because the lock it works out depends on currentPageSet. It
  // may also move a new player on to the construct or upgrade page.
  updateCraftingNavigation(true);
  // The one place that allows switching; onDeactivate takes the permission back.
  setSwitchingAllowed = true;
  setPageSetSwitchEnabled(true, false);
  enableCategory(kCategorySingleSet, false);
  // Asks for the current page again, so the tutorial fits the page that updateCraftingNavigation
  // may have chosen.
  if (CustomPage* page = getCurrentPage())
    showTutorialOnce(page->tutorialKey);
  commonOpenSteps();
  return false;
}

bool NextUIGameState::openCoreModuleIntro(EventArgs& p_Args)
{
  // Blocks the input from the start; onUpdate lifts the block once introAnimation has ended.
  inputBlocked = true;
  // Ticks off the step that refreshEquipmentPages waits for before it stores the equipment.
  if (Quest* quest = QuestManager::getInstance()->getByName(kTutorialQuest); quest != nullptr && quest->hasChecklistItem(kTutorialQuestStep))
    quest->addChecklistItem(kTutorialQuestStep, true);
  if (HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr())
    gameplay->refreshPlayerOutfit();
  // Opens the menu in the usual way first. The alpha values below must follow, or commonOpenSteps
  // would overwrite them.
  openCraftingMenu(p_Args);
  SoundSystem::playUISound(kSoundCoreModuleIntro, false);
  UI::Component::Video::setVideoFileName(backgroundVideo, kSoundCoreModuleIntro);
  UI::Component::Video::setVideoFrameColor(backgroundVideo, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
  if (CustomPage* page = getCurrentPage())
    PropertyHelper::animate(backgroundVideo, Name32("VideoFrameColor"), Variant(page->videoFrameColor), 0.5f, 0u, 0.0f, true);
  const Ref setVideo = ms_PageSets[currentPageSet].videoShape;
  UI::Shape::setAlphaValue(backgroundVideo, 1.0f);
  // The negative offsets are delays that line the steps up. The intro video covers the page for 9
  // s and then gives way to the set's video, the main sheet fades in from 8.8 to 9.3 s, and the
  // tutorial and shadow sheets from 9.5 to 10 s.
  PropertyHelper::animate(backgroundVideo, kAlphaValue, Variant(0.0f), 0.01f, 0u, -9.0f, true);
  UI::Shape::setAlphaValue(setVideo, 0.0f);
  PropertyHelper::animate(setVideo, kAlphaValue, Variant(1.0f), 0.01f, 0u, -9.0f, true);
  UI::Shape::setAlphaValue(uiRoot, 0.0f);
  PropertyHelper::animate(uiRoot, kAlphaValue, Variant(1.0f), 0.5f, 0u, -8.8f, true);
  UI::Shape::setAlphaValue(tutorialRoot, 0.0f);
  PropertyHelper::animate(tutorialRoot, kAlphaValue, Variant(1.0f), 0.5f, 0u, -9.5f, true);
  UI::Shape::setAlphaValue(shadowRoot, 0.0f);
  // Kept because it is among the last to finish, so its end, about 10 s in, is the moment at which
  // input is given back.
  introAnimation = PropertyHelper::animate(shadowRoot, kAlphaValue, Variant(1.0f), 0.5f, 0u, -9.5f, true);
  return false;
}

// Needs an event that carries the trader's object, and a buy-back child on that trader; without
// either the menu is not opened.
bool NextUIGameState::openTrader(EventArgs& p_Args)
{
  GameObject* trader = nullptr;
  if (p_Args.getType() == EventArgs::kTypeObject)
    trader = dynamic_cast<GameObject*>(static_cast<ObjectEventArgs&>(p_Args).getObject());
  if (trader == nullptr)
    return false;
  context->trader = trader;
  if (InventoryComponent* stock = trader->findComponent<InventoryComponent>())
  {
    context->traderInventory = trader->getComponent<InventoryComponent>();
    // Sets every plan in the trader's stock to level 1, whatever level it had.
    for (const Ptr<ItemInstance>& plan : stock->getItemListMatching(kPlanFlag))
      plan->setItemLevel(1);
    if (stock->getItem(kDroneAmmoItem))
    {
      for (Name32 restock : kTraderRestockItems)
        stock->addItem(restock, 99u, true, true, false, false, 1.0f, -1, -1, 0);
    }
  }
  else
    context->traderInventory = WeakPtr<InventoryComponent>();
  GameObject* buyBack = trader->getChildByName(kTraderBuybackChild);
  // The rebuy page works on this child's inventory, so without it the trader menu is not opened
  // and a message names the trader.
  if (buyBack == nullptr)
  {
    logMenu("Vantrel::NextUIGameState::openTrader", __LINE__, 2,
            "The trader '" + trader->getName().getString() + "' has no buy-back child; the menu stays closed");
    return false;
  }
  context->buyBackInventory = buyBack->getComponent<InventoryComponent>();
  switchPageSet(2u);
  if (CustomPage* page = getCurrentPage())
    showTutorialOnce(page->tutorialKey);
  return false;
}

// Stores what the player wears into the active equipment set. An event with a whole number other
// than 0 skips the tutorial check.
bool NextUIGameState::refreshEquipmentPages(EventArgs& p_Args)
{
  const auto* value = dynamic_cast<IntEventArgs*>(&p_Args);
  if (value == nullptr || value->getValue() == 0)
  {
    const Quest* quest = QuestManager::getInstance()->getByName(kTutorialQuest);
    // While the quest has the core module step and it is not done, nothing is stored; the event
    // still counts as handled.
    if (quest != nullptr && quest->hasChecklistItem(kTutorialQuestStep) && !quest->isDone(kTutorialQuestStep))
      return true;
  }
  // The event can arrive while the menu is closed, when onActivate has not filled the context.
  Helper::ensureGameObjectCache(*context);
  UINext::ImplantsPage::syncActiveSetImplants(*context);
  updateUsedImplantSlots(*context);
  getGearPage()->storeEquipmentSet(*context);
  return true;
}

// Overwrites the gear and implant names of sets 1 and 2 with those of set 0, so all three sets
// name the same items afterwards.
bool NextUIGameState::copyEquipmentSetNames(EventArgs&)
{
  EquipmentSets& sets = *VTHelper::getEquipmentSets();
  for (uint32_t target : {2u, 1u})
  {
    std::copy(std::begin(sets.gearItemTypeNames[0]), std::end(sets.gearItemTypeNames[0]), std::begin(sets.gearItemTypeNames[target]));
    std::copy(std::begin(sets.implantItemTypeNames[0]), std::end(sets.implantItemTypeNames[0]),
              std::begin(sets.implantItemTypeNames[target]));
  }
  return true;
}

bool NextUIGameState::refreshNavigationMarkers(EventArgs&)
{
  UINext::refreshNavigationMarkers(ms_PageSets);
  return true;
}

// Changes the set at once, without the slides of beginEquipmentSetSwitch. activeSet is written
// first, since the indicators take no argument; everything is taken off before the new set goes
// on.
void NextUIGameState::applyEquipmentSet(uint8_t p_Set)
{
  if (!isEquipmentSetIndex(p_Set, "Vantrel::NextUIGameState::applyEquipmentSet"))
    return;
  VTHelper::getEquipmentSets()->activeSet = p_Set;
  UINext::GearPage& gear = *getGearPage();
  UINext::ImplantsPage& implants = *getImplantsPage();
  Helper::ensureGameObjectCache(*context);
  implants.updateSetIndicator();
  gear.updateSetIndicator();
  implants.unequipAllImplants();
  gear.unequipAllArmor();
  if (InventoryComponent* inventory = context->playerInventory.getLive())
  {
    // Clears the equipped flags that are still set after implants and armour have come off, so
    // nothing from the old set stays marked as worn.
    for (const Ptr<ItemInstance>& item : inventory->getItemListEquipped(0xFFFFFFFFu, 0u, false, false))
    {
      item->setEquipped(false);
      item->setLeftEquipped(false);
    }
  }
  implants.applyEquipmentSet(p_Set);
  gear.applyEquipmentSet(p_Set, false);
}

namespace
{
constexpr Name32 kHelpSetSwitchTitle{0xada7fb1eu};
constexpr Name32 kHelpSetSwitchBody{0x4afa81e7u};
constexpr Name32 kSoundSetSwitch{0x20a80ab3u};
const Name32 kVideoFrameColor("VideoFrameColor");
const Name32 kImageColor("ImageColor");

// The view at its rest position moved by the shift on the vertical scale.
glm::vec4 shiftedPosition(const UINext::SetSwitchView& p_View, float p_Shift)
{
  // The order is scale and offset of x, then scale and offset of y, and the shift touches the
  // third value alone. A view resting at a y scale of 0.25 and shifted by 0.5 ends at 0.75.
  const Tessel::Math2::UVector2& rest = p_View.restPosition;
  return glm::vec4(rest.scaleX, rest.offsetX, rest.scaleY + p_Shift, rest.offsetY);
}

// Slides the view from its rest position by the shift and fades it out; the slide's animation.
Ref slideOut(const UINext::SetSwitchView& p_View, float p_Shift)
{
  // Input to the view stays off through both phases; updateEquipmentSetSwitch gives it back when
  // the slide in has ended.
  UI::Shape::setInputReceptionMode(p_View.root, 0u);
  // Starts from rest even if an earlier slide was cut short halfway.
  UI::Shape::setPosition(p_View.root, p_View.restPosition);
  // The slide is what the caller waits for: at 0.3 s it outlasts the fade of 0.2 s.
  const Ref slide = PropertyHelper::animate(p_View.root, kPosition, Variant(shiftedPosition(p_View, p_Shift)), 0.3f, 10u, 0.0f, true);
  PropertyHelper::animate(p_View.root, kAlphaValue, Variant(0.0f), 0.2f, 10u, 0.0f, true);
  return slide;
}

// Puts the view at its rest position moved by the shift and slides it back, fading it in.
Ref slideIn(const UINext::SetSwitchView& p_View, float p_Shift)
{
  const glm::vec4 start = shiftedPosition(p_View, p_Shift);
  // Placed at the shifted position at once, while still faded out, so the jump from where the
  // slide out ended is not seen.
  UI::Shape::setPosition(p_View.root, Tessel::Math2::UVector2{start.x, start.y, start.z, start.w});
  const glm::vec4 rest = shiftedPosition(p_View, 0.0f);
  const Ref slide = PropertyHelper::animate(p_View.root, kPosition, Variant(rest), 0.3f, 10u, 0.0f, true);
  PropertyHelper::animate(p_View.root, kAlphaValue, Variant(1.0f), 0.2f, 10u, 0.0f, true);
  return slide;
}
} // namespace

// Starts the animated switch. The phase is 0 at rest, 1 while the old set slides out and 2 while
// the new one slides in; the items are exchanged between 1 and 2.
void NextUIGameState::beginEquipmentSetSwitch(uint8_t p_Set, bool p_Direction)
{
  if (!isEquipmentSetIndex(p_Set, "Vantrel::NextUIGameState::beginEquipmentSetSwitch"))
    return;
  inputBlocked = true;
  // Shown once in the life of the state, and just when both texts exist in the string tables. The
  // overrides apply to this one showing.
  if (!setSwitchHelpShown && hasLocalizedString(kHelpSetSwitchTitle) && hasLocalizedString(kHelpSetSwitchBody))
  {
    setSwitchHelpShown = true;
    helpTitleOverride = kHelpSetSwitchTitle;
    helpBodyOverride = kHelpSetSwitchBody;
    onInputAction(kActionToggleHelp, 0u, 1.0f);
  }
  UINext::GearPage& gear = *getGearPage();
  UINext::ImplantsPage& implants = *getImplantsPage();
  UI::Shape::setVisible(implants.setIndicator, true);
  UI::Shape::setVisible(gear.setIndicator, true);
  equipmentSwitchDirection = p_Direction;
  EquipmentSets& sets = *VTHelper::getEquipmentSets();
  // From here until finishEquipmentSetSwitch the active set and the worn items differ;
  // onDeactivate takes care of a menu closed in between.
  sets.activeSet = p_Set;
  implants.updateSetIndicator();
  gear.updateSetIndicator();
  const float shift = p_Direction ? 0.5f : -0.5f;
  slideOut(implants.implantSlots.view, shift);
  // Both views slide for the same time, so following the gear view's animation covers the two of
  // them.
  equipmentSwitchAnimation = slideOut(gear.setSwitchView, shift);
  PropertyHelper::animate(backgroundVideo, kVideoFrameColor, Variant(kSetVideoTint[sets.activeSet]), 0.3f, 0u, 0.0f, true);
  for (const UINext::NavigationButton& button : ms_PageSets[0].buttons)
    PropertyHelper::animate(button.highlightImage, kImageColor, Variant(kSetImageTint[sets.activeSet]), 0.3f, 0u, 0.0f, true);
  SoundSystem::playUISound(kSoundSetSwitch, false);
  equipmentSwitchPhase = 1u;
}

// Takes the set from activeSet and not from an argument, so onDeactivate can call it for a switch
// that was cut short. The old items come off before the new ones go on.
void NextUIGameState::finishEquipmentSetSwitch()
{
  UINext::GearPage& gear = *getGearPage();
  UINext::ImplantsPage& implants = *getImplantsPage();
  const uint8_t set = VTHelper::getEquipmentSets()->activeSet;
  implants.unequipAllImplants();
  gear.unequipAllArmor();
  implants.applyEquipmentSet(set);
  gear.applyEquipmentSet(set, true);
  // The new gear may change the number of slots, so it is counted again before the used ones are
  // worked out, and both before the views are refreshed.
  context->updateImplantSlotCount();
  updateUsedImplantSlots(*context);
  static_cast<UINext::ItemGrid*>(ms_Widgets[UINext::kWidgetItemGrid])->refreshCells();
  // The views slide in showing the new set: its implants in their slots, its gear on the paperdoll.
  implants.implantSlots.refresh(*context);
  // Updated only once the status bar has a shape to write to.
  if (auto* status = static_cast<UINext::StatusBar*>(ms_Widgets[UINext::kWidgetStatusBar]); status->getShapeRoot().valid())
  {
    status->updateWeightGauge(0);
    status->updateAttributeTexts();
  }
  gear.paperdoll.update(*context);
  // The opposite sign to the slide out: with p_Direction true the old set leaves towards +0.5 and
  // the new one enters from -0.5, so both move the same way.
  const float shift = equipmentSwitchDirection ? -0.5f : 0.5f;
  slideIn(implants.implantSlots.view, shift);
  equipmentSwitchAnimation = slideIn(gear.setSwitchView, shift);
  equipmentSwitchPhase = 2u;
}

// Called on each update and advances one phase at most, so the slide in started by
// finishEquipmentSetSwitch is first checked at the next update.
void NextUIGameState::updateEquipmentSetSwitch()
{
  if (equipmentSwitchPhase == 1u && !Interpolation::isAlive(equipmentSwitchAnimation))
    finishEquipmentSetSwitch();
  else if (equipmentSwitchPhase == 2u && !Interpolation::isAlive(equipmentSwitchAnimation))
  {
    UI::Shape::setInputReceptionMode(getGearPage()->setSwitchView.root, 2u);
    UI::Shape::setInputReceptionMode(getImplantsPage()->implantSlots.view.root, 2u);
    equipmentSwitchPhase = 0u;
    inputBlocked = false;
  }
}
} // namespace Vantrel
