// The core module page in the running menu, driven by synthetic input over frames: the held
// level-up button buys levels faster while it stays down, an unaffordable level is refused at
// the press, core points are placed and taken back down to the committed floors, confirmed,
// reverted and undone by leaving the page, the held transfer banks the carried scrap, and the
// scrap packs turn into banked scrap.

#include "TesselCoreSoundSystem.h"
#include "TesselFoundationAssert.h"
#include "TesselFoundationJsonParse.h"
#include "TesselUIImageSetManager.h"
#include "VTCoreModuleWorld.h"
#include "VTHardCodedGameplay.h"
#include "VTNextUIPageBuyItem.h"
#include "VTNextUIPageCoreModule.h"
#include "VTNextUIStatusBar.h"
#include "VTNextUITradeRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::Ref;
namespace UI = Tessel::UI;
namespace Page = Vantrel::UINext;
using VTMenuTest::CoreAttribute;
namespace Rules = Vantrel::VTHelper;

class CoreModulePageInput : public VTMenuTest::CoreModuleGame
{
protected:
  void SetUp() override
  {
    CoreModuleGame::SetUp();
    ASSERT_NE(menu, nullptr);
    player->findComponent<InventoryComponent>()->removeAll(false);
    stats->setCharacterLevel(9u);
    showNotificationsInGameLevel();
  }
  // No plans and no weapons: the crafting menu opens on its first page, the core module.
  void openCoreModule()
  {
    player->fireEvent(Vantrel::NextUIGameState::kEventOpenCraftingMenu, new EventArgs(player, Name32::Blank, 0u));
    ASSERT_EQ(states().getTopGameState(), menu);
    page = dynamic_cast<Page::CoreModulePage*>(menu->getCurrentPage());
    ASSERT_NE(page, nullptr);
    frames(3);
  }
  // The cursor onto the shape's centre, one frame for the menu to notice.
  void hover(Ref p_Shape)
  {
    UI::System::setCursorPosition(UI::Shape::getScreenPosition(p_Shape));
    frames(1);
    ASSERT_EQ(UI::System::getShapeCursorIsOver(), p_Shape);
  }
  // A place inside the part's hover region that no button covers.
  void enterLevelUpPart()
  {
    UI::System::setCursorPosition(UI::Shape::getScreenPosition(UI::Shape::getParent(page->levelText)));
    frames(1);
    ASSERT_EQ(UI::System::getShapeCursorIsOver(), page->levelUpArea);
  }
  void enterCorePointsPart()
  {
    UI::System::setCursorPosition(UI::Shape::getScreenPosition(UI::Shape::getParent(page->freePointsText)));
    frames(1);
    ASSERT_EQ(UI::System::getShapeCursorIsOver(), page->corePointsArea);
    ASSERT_TRUE(page->isPointsPanelActive());
  }
  // Holds the input down for the seconds (at 60 frames a second), then releases it.
  void hold(const char* p_Input, float p_Seconds)
  {
    input().reportInput(p_Input, true);
    frames(static_cast<int>(p_Seconds * 60.0f + 0.5f));
    input().reportInput(p_Input, false);
    frames(1);
  }
  void press(const char* p_Input)
  {
    input().reportInput(p_Input, true);
    frames(1);
    input().reportInput(p_Input, false);
    frames(1);
  }
  int32_t points(CoreAttribute p_Attribute) { return Rules::getAttributePoints(playerData, p_Attribute); }

  Page::CoreModulePage* page = nullptr;
};

TEST_F(CoreModulePageInput, TheHeldLevelUpButtonBuysLevelsFasterWhileItStaysDown)
{
  setPools(700.0f, 400.0f);
  openCoreModule();
  enterLevelUpPart();
  hover(page->costRoot);
  EXPECT_TRUE(page->isLevelUpAffordable());
  const size_t notes = world.module->getNotifications().size();

  // A level costs 1000: the bank pays 400, the carried pool 600, after 0.75 s.
  input().reportInput("key_space", true);
  frames(46);
  EXPECT_EQ(page->getLevelUpProgress(), 0.0f) << "the hold starts again for the next level";
  EXPECT_EQ(stats->getCharacterLevel(), 10u);
  EXPECT_EQ(stats->getBankedExperience(), 0.0f);
  EXPECT_EQ(stats->getCurrentExperience(), 100.0f);
  EXPECT_EQ(UI::Component::Text::getText(page->levelText), "10");
  EXPECT_EQ(UI::Component::Text::getText(page->priceText), "1.100");
  EXPECT_GT(world.module->getNotifications().size(), notes);
  EXPECT_EQ(SoundSystem::getLastUISound(), Page::kSoundCoreLevelUp);
  EXPECT_FLOAT_EQ(page->getLevelUpHoldTime(), 0.6f);
  input().reportInput("key_space", false);
  frames(1);
  EXPECT_FLOAT_EQ(page->getLevelUpHoldTime(), 0.75f) << "a release starts over at the first hold time";

  // Enough for many levels: while held, each level comes after 0.6, then 0.5 s.
  setPools(0.0f, 100000.0f);
  page->updateLevelUpPanel();
  input().reportInput("key_space", true);
  const struct
  {
    int frames;
    float holdTimeAfter;
  } steps[] = {{45, 0.6f}, {36, 0.5f}, {30, 0.5f}, {30, 0.5f}};
  uint32_t level = stats->getCharacterLevel();
  for (const auto& step : steps)
  {
    int taken = 0;
    while (stats->getCharacterLevel() == level && taken < step.frames + 3)
    {
      frames(1);
      ++taken;
    }
    ++level;
    EXPECT_EQ(stats->getCharacterLevel(), level);
    EXPECT_NEAR(taken, step.frames, 1) << "level " << level;
    EXPECT_FLOAT_EQ(page->getLevelUpHoldTime(), step.holdTimeAfter) << "level " << level;
  }
  input().reportInput("key_space", false);
  frames(1);
}

TEST_F(CoreModulePageInput, AnUnaffordableLevelIsRefusedAtThePressAndNothingIsBought)
{
  setPools(599.0f, 400.0f);
  openCoreModule();
  enterLevelUpPart();
  hover(page->costRoot);
  const size_t notes = world.module->getNotifications().size();
  input().reportInput("key_space", true);
  frames(1);
  EXPECT_EQ(page->getLevelUpProgress(), -1.0f) << "the refusal effect";
  EXPECT_EQ(SoundSystem::getLastUISound(), Page::kSoundRefused);
  EXPECT_GT(world.module->getNotifications().size(), notes);
  frames(60);
  input().reportInput("key_space", false);
  frames(1);
  EXPECT_EQ(stats->getCharacterLevel(), 9u);
  EXPECT_EQ(stats->getBankedExperience(), 400.0f);
  EXPECT_EQ(stats->getCurrentExperience(), 599.0f);
}

TEST_F(CoreModulePageInput, PointsArePlacedAndTakenBackDownToTheCommittedFloors)
{
  setPoints(CoreAttribute::Health, 5, 0);
  setPoints(CoreAttribute::Stamina, 3, 0);
  setPoints(CoreAttribute::Energy, 4, 0);
  setCorePoints(14, 0);
  openCoreModule();
  enterCorePointsPart();
  hover(page->rows[0]);
  EXPECT_TRUE(UI::Shape::getVisible(page->plusArrows[0]));
  EXPECT_FALSE(UI::Shape::getVisible(page->minusArrows[0])) << "at the committed value";

  struct Step
  {
    const char* input;
    int32_t health;
    int32_t free;
    Name32 sound;
  };
  const Step steps[] = {
      {"key_right", 6, 1, Page::kSoundMenuMove},   {"key_right", 7, 0, Page::kSoundMenuMove},
      {"key_right", 7, 0, Page::kSoundSelectFail}, {"key_left", 6, 1, Page::kSoundMenuMove},
      {"key_left", 5, 2, Page::kSoundMenuMove},    {"key_left", 5, 2, Page::kSoundSelectFail},
  };
  for (const Step& step : steps)
  {
    press(step.input);
    EXPECT_EQ(points(CoreAttribute::Health), step.health) << step.input;
    EXPECT_EQ(Rules::getAvailableCorePoints(playerData), step.free) << step.input;
    EXPECT_EQ(SoundSystem::getLastUISound(), step.sound) << step.input;
  }
  EXPECT_EQ(stats->_getOverrideCombinedHealth(), 150);
  EXPECT_EQ(UI::Component::Text::getText(page->rowValueTexts[0]), "150");

  // A click on the plus arrow adds; confirming makes 7 the new floor.
  hover(page->plusArrows[0]);
  press("MouseLeft");
  press("MouseLeft");
  EXPECT_EQ(points(CoreAttribute::Health), 7);
  hold("key_space", 1.1f);
  EXPECT_EQ(page->getCommittedPoints(0u), 7);
  EXPECT_FALSE(page->isPointsPanelActive());
  enterCorePointsPart();
  hover(page->rows[0]);
  press("key_left");
  EXPECT_EQ(points(CoreAttribute::Health), 7) << "below the confirmed value";
}

TEST_F(CoreModulePageInput, RevertingOrLeavingThePageUndoesTheProvisionalSteps)
{
  setPoints(CoreAttribute::Health, 2, 0);
  setPoints(CoreAttribute::Energy, 0, 0);
  setCorePoints(6, 0);
  openCoreModule();

  // Revert by the held prompt.
  enterCorePointsPart();
  hover(page->rows[0]);
  press("key_right");
  press("key_right");
  ASSERT_EQ(points(CoreAttribute::Health), 4);
  hold("key_r", 1.1f);
  EXPECT_EQ(points(CoreAttribute::Health), 2);
  EXPECT_EQ(SoundSystem::getLastUISound(), Page::kSoundPointsReverted);

  // Leaving the part with the cursor keeps the steps; they are the floors of the next visit.
  enterCorePointsPart();
  hover(page->rows[0]);
  press("key_right");
  enterLevelUpPart();
  EXPECT_EQ(points(CoreAttribute::Health), 3);
  EXPECT_FALSE(page->isPointsPanelActive());
  enterCorePointsPart();
  EXPECT_EQ(page->getCommittedPoints(0u), 3);

  // Leaving the page while the part is in use undoes them.
  hover(page->rows[0]);
  press("key_right");
  ASSERT_EQ(points(CoreAttribute::Health), 4);
  page->deactivate();
  EXPECT_EQ(points(CoreAttribute::Health), 3);
}

TEST_F(CoreModulePageInput, TheHeldTransferBanksTheCarriedScrap)
{
  setPools(5.0f, 10.0f);
  openCoreModule();
  enterLevelUpPart();
  hover(page->transferButton);
  hold("key_t", 0.2f);
  EXPECT_EQ(stats->getCurrentExperience(), 0.0f);
  EXPECT_EQ(stats->getBankedExperience(), 15.0f);
  // Nothing carried: the button takes no input and nothing moves.
  EXPECT_FALSE(page->updateTransferButton());
  EXPECT_EQ(UI::Shape::getInputReceptionMode(page->transferButton), 0u);
}

// The bank transfer's label is drawn only while there is carried scrap to bank: once the held
// transfer has banked all of it, the label goes with the glyph.
TEST_F(CoreModulePageInput, IngameMenuLetterTheTransferLabelIsDrawnOnlyWhileScrapCanBeBanked)
{
  setPools(5.0f, 10.0f);
  openCoreModule();
  const Ref label = UI::Shape::findDeepChildByName(page->transferButton, Name32(0xd755c845u));
  const Ref glyph = UI::Shape::findDeepChildByName(page->transferButton, Name32(0x1158f760u));
  EXPECT_TRUE(UI::Component::Text::isTextEnabled(label));
  enterLevelUpPart();
  hover(page->transferButton);
  hold("key_t", 0.2f);
  ASSERT_EQ(stats->getCurrentExperience(), 0.0f);
  EXPECT_FALSE(UI::Component::Text::isTextEnabled(label));
  EXPECT_FALSE(UI::Component::Image::isImageEnabled(glyph));
}

// The sheet has the three prompt shapes, so they carry the hold prompts and the prompt text,
// which holds the same bindings, is not drawn over them.
TEST_F(CoreModulePageInput, IngameMenuLetterThePromptShapesStandInForThePromptText)
{
  setCorePoints(2, 0);
  openCoreModule();
  enterCorePointsPart();
  EXPECT_FALSE(UI::Component::Text::getText(page->promptText).empty());
  EXPECT_FALSE(UI::Component::Text::isTextEnabled(page->promptText));
  const Ref confirm = UI::Shape::findDeepChildByName(page->corePointsPanel, Name32(0x268db137u));
  ASSERT_TRUE(confirm.valid());
  EXPECT_TRUE(UI::Shape::getVisible(confirm));
}

// Without a pad the confirm, revert and reset prompts show their keys' pictures from the prompt
// keys' set, which the menu loads from the shipped image sets.
TEST_F(CoreModulePageInput, ShippedItemsThePointPromptsShowTheirKeysFromTheShippedImageSets)
{
  input().setInputDeviceTypeUsedLast(Next::InputSystem::kKeyboardAndMouseDevice);
  setCorePoints(2, 0);
  openCoreModule();
  enterCorePointsPart();
  // ConfirmPrompt, RevertPrompt and ResetPrompt below the page's prompt text.
  for (const uint32_t name : {0x268db137u, 0x6cfb966eu, 0x5a4bd720u})
  {
    const Ref icon = UI::Shape::getChildByIndex(UI::Shape::findDeepChildByName(page->corePointsPanel, Name32(name)), 0u);
    ASSERT_TRUE(icon.valid());
    const Name32 setName = UI::Component::Image::getImageSetName(icon);
    const Name32 picture = UI::Component::Image::getImageName(icon);
    SCOPED_TRACE(picture.getString());
    EXPECT_EQ(setName, Name32(0xc4027812u));
    const Tessel::UI::ImageSet* set = Tessel::UI::ImageSetManager::findObjectByName(setName, false);
    ASSERT_NE(set, nullptr) << "the prompt keys' set is not loaded";
    EXPECT_NE(set->getImageByName(picture), nullptr);
  }
}

std::vector<std::string>& coreSheetAssertions()
{
  static std::vector<std::string> s_Messages;
  return s_Messages;
}

// A sheet whose level-up button lacks the text of its price is reported when the page finds its
// shapes, rather than leaving the page to write into nothing.
TEST_F(CoreModulePageInput, IngameMenuLetterASheetWithoutItsComponentsIsReported)
{
  const char* text = R"({"name": "core_letter_sheet", "children": [{"name": "core_letter_page", "children": [
      {"name": "0x684C8476", "children": [{"name": "0xDEFB871D", "children": [{"name": "0x838E1D42"}]}]},
      {"name": "0x9A5DD5B4", "children": [{"name": "0xECDC611F", "components": [{"type": "Text", "text": ""}]}]}]}]})";
  rapidjson::Document document;
  ASSERT_TRUE(Tessel::Foundation::JsonParse::parse<0>(document, text, std::strlen(text)));
  Tessel::Foundation::String error;
  const Ref sheet = UI::System::createShape(document, Ref::Invalid, error);
  ASSERT_TRUE(sheet.valid()) << error.c_str();
  coreSheetAssertions().clear();
  const auto previous = Tessel::Foundation::Assert::setFatalAssertionHandler(
      [](const Tessel::Foundation::Assert::FatalAssertionReport& p_Report) { coreSheetAssertions().push_back(p_Report.message); });
  Page::CoreModulePage sheetPage;
  sheetPage.setNames(Name32::Blank, Name32("core_letter_page"), Name32::Blank, Name32::Blank, Name32::Blank, Name32::Blank);
  sheetPage.initShapeRefs(sheet);
  Tessel::Foundation::Assert::setFatalAssertionHandler(previous);
  UI::System::destroyShape(sheet);
  EXPECT_NE(std::find(coreSheetAssertions().begin(), coreSheetAssertions().end(), "Not able to retrieve component."),
            coreSheetAssertions().end());
  EXPECT_FALSE(sheetPage.priceText.valid());
}

// While the held transfer moves scrap the status bar's scrap effect runs at another pace, the
// further off the longer the hold lasts; the cursor leaving the button gives it its pace back.
TEST_F(CoreModulePageInput, TheScrapEffectChangesPaceWhileTheTransferMovesScrap)
{
  setPools(100000.0f, 0.0f);
  openCoreModule();
  const Ref effect = static_cast<Page::StatusBar*>(menu->getWidget(Page::kWidgetStatusBar))->getTechScrapFx();
  ASSERT_TRUE(effect.valid());
  const auto pace = [effect] { return UI::Component::ParticleEffect::getParticleEffectSimulationSpeed(effect); };
  const float normal = pace();
  enterLevelUpPart();
  hover(page->transferButton);
  input().reportInput("key_t", true);
  frames(4);
  const float early = pace();
  EXPECT_NE(early, normal);
  frames(4);
  EXPECT_GT(std::fabs(pace() - normal), std::fabs(early - normal));
  EXPECT_GT(stats->getBankedExperience(), 0.0f);
  enterLevelUpPart();
  EXPECT_FLOAT_EQ(pace(), normal);
  input().reportInput("key_t", false);
  frames(1);
}

TEST_F(CoreModulePageInput, ScrapPacksTurnIntoBankedScrapByTheHeldGroup)
{
  ItemTypeManager& types = *ItemTypeManager::getInstance();
  for (const auto& [name, sell] : {std::pair{"core_test_pack_small", 50u}, std::pair{"core_test_pack_large", 120u}})
  {
    ItemType* type = types.getByName(Name32(name));
    if (type == nullptr)
      type = types.addItemType(Name32(name), Rules::kItemFlagConsumable);
    type->setStackable(true);
    type->setSellValue(sell);
  }
  InventoryComponent& inventory = *player->findComponent<InventoryComponent>();
  // The game's rules object, as the application module makes it, with the player it follows.
  std::unique_ptr<Vantrel::HardCodedGameplay> own;
  if (Vantrel::HardCodedGameplay::getInstancePtr() == nullptr)
    own = std::make_unique<Vantrel::HardCodedGameplay>();
  Vantrel::HardCodedGameplay::getInstance()->m_Player.inventory = player->getComponent<InventoryComponent>();
  inventory.addItem(Name32("core_test_pack_small"), 3u);
  inventory.addItem(Name32("core_test_pack_large"), 1u);
  setPools(0.0f, 30.0f);
  openCoreModule();
  ASSERT_TRUE(UI::Shape::getVisible(page->scrapPacksGroup));
  EXPECT_EQ(UI::Component::Text::getText(UI::Shape::getChildByIndex(page->scrapPacksGroup, 0u)), "270");
  enterLevelUpPart();
  hold("key_d", 1.1f);
  EXPECT_EQ(stats->getBankedExperience(), 300.0f);
  EXPECT_FALSE(inventory.getItem(Name32("core_test_pack_small")));
  EXPECT_FALSE(inventory.getItem(Name32("core_test_pack_large")));
}
} // namespace
