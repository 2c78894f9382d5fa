// The character editor's input actions in a running game with the editor pushed: choosing grid
// cells, the pages' focus shortcuts and the general direction search, the page switches, the
// undo, the finish and the actions the editor refuses.

#include "VTCharacterEditorWorld.h"

#include "TesselCoreModelComponent.h"
#include "TesselCoreSoundSystem.h"
#include "VTCharacterEditorFocusRules.h"
#include "VTCharacterEditorPages.h"
#include "VTCharacterEditorWidgets.h"
#include "VTCharacterLookTables.h"

#include <cmath>
#include <functional>

namespace VTCharacterEditorTest
{
namespace
{
using Vantrel::characterEditorContext;
using Vantrel::CharacterLook;
using Vantrel::navigation;

// Both cursors (the engine's and the UI's) on the centre of the shape.
void pointAt(Ref p_Shape)
{
  const glm::vec2 centre = p_Shape.valid() ? UI::Shape::getScreenPosition(p_Shape) : glm::vec2(-1.0f);
  Cursor::setPosition(static_cast<int>(std::lround(centre.x)), static_cast<int>(std::lround(centre.y)));
  UI::System::setCursorPosition(centre);
}

// Whether the shape under the UI cursor is p_Shape or lies below it.
bool cursorOn(Ref p_Shape)
{
  if (!p_Shape.valid())
    return false;
  for (Ref shape = UI::System::getShapeCursorIsOver(); shape.valid(); shape = UI::Shape::getParent(shape))
  {
    if (shape == p_Shape)
      return true;
  }
  return false;
}

const Name32 kPageNames[10] = {Name32("page_character"), Name32("page_hair_male"), Name32("page_skin"),
                               Name32("page_face_shape"), Name32("page_eyes"),     Name32("page_eyebrows"),
                               Name32("page_nose"),       Name32("page_mouth"),     Name32("page_ears"),
                               Name32("page_outfit")};

Name32 upperBodyModel(GameObject* p_Character)
{
  GameObject* part = p_Character != nullptr ? p_Character->getChildByName(Vantrel::kBodyPartObjectNames[0]) : nullptr;
  const ModelComponent* model = part != nullptr ? part->findComponent<ModelComponent>() : nullptr;
  return model != nullptr ? model->getModelName() : Name32::Blank;
}

// The editor pushed over the running game, driven with the mouse until a test picks the pad.
class CharacterEditorDispatch : public ::testing::Test
{
public:
  void SetUp() override
  {
    ASSERT_NE(world.editor(), nullptr);
    ASSERT_TRUE(world.pushEditor());
    world.useDevice(kMouseDevice);
    world.frames(2);
  }

  bool act(const char* p_Action, float p_Value = 1.0f)
  {
    return world.editor()->onInputAction(Name32(p_Action), 0u, p_Value);
  }
  // Enters page p_Page through its navigation entry, as a click on the entry does.
  void enterPage(uint8_t p_Page)
  {
    pointAt(navigation.entries[p_Page].button);
    ASSERT_TRUE(act("nav_switch_to_page"));
    ASSERT_EQ(Vantrel::pageFocus, p_Page);
  }
  bool pageShown(uint8_t p_Page) { return UI::Shape::getVisible(world.uiShape(kPageNames[p_Page])); }
  CharacterLook& look() { return characterEditorContext.currentLook(); }
  MorphMeshComponent* playerHead() { return CharacterEditorWorld::headMorph(world.player()); }

  CharacterEditorWorld world;
};

// ---- Choosing a cell -------------------------------------------------------------------------

struct ChoiceCase
{
  const char* name;
  uint8_t page;
  uint32_t device;
  std::function<Ref()> cell;
  // What the choice must have written into the current look (given the look before it).
  std::function<void(const CharacterLook&, const CharacterLook&)> check;
};

TEST_F(CharacterEditorDispatch, ChoosingACellWritesTheLookOnEveryPageWithEitherDevice)
{
  using Vantrel::presetGridOptionShape;
  const std::vector<ChoiceCase> cases{
      {"head preset", 0u, kMouseDevice, [] { return Vantrel::faceGrid.cells[3].cellShape; },
       [](const CharacterLook& p_Look, const CharacterLook&) {
         EXPECT_EQ(p_Look.facePreset, 3u);
         EXPECT_EQ(p_Look.originStory, 3u);
         EXPECT_EQ(p_Look.outfitIndex, 3u);
         EXPECT_EQ(p_Look.editMode, 0u);
       }},
      {"head preset with the pad", 0u, kGamepadDevice, [] { return Vantrel::faceGrid.cells[5].cellShape; },
       [](const CharacterLook& p_Look, const CharacterLook&) {
         EXPECT_EQ(p_Look.facePreset, 5u);
         EXPECT_EQ(p_Look.outfitIndex, 5u);
       }},
      {"hair model", 1u, kMouseDevice, [] { return presetGridOptionShape(Vantrel::mainGrid, 5u); },
       [](const CharacterLook& p_Look, const CharacterLook&) {
         EXPECT_EQ(p_Look.hairModel, 5u);
         EXPECT_EQ(p_Look.editMode, 2u);
       }},
      {"hair colour with the pad", 1u, kGamepadDevice, [] { return presetGridOptionShape(Vantrel::colorGrid, 9u); },
       [](const CharacterLook& p_Look, const CharacterLook&) { EXPECT_EQ(p_Look.hairColor, 9u); }},
      {"beard", 1u, kMouseDevice, [] { return presetGridOptionShape(Vantrel::secondGrid, 6u); },
       [](const CharacterLook& p_Look, const CharacterLook&) { EXPECT_EQ(p_Look.beardIndex, 6u); }},
      {"skin colour", 2u, kMouseDevice, [] { return presetGridOptionShape(Vantrel::colorGrid, 6u); },
       [](const CharacterLook& p_Look, const CharacterLook&) { EXPECT_EQ(p_Look.skinColor, 6u); }},
      {"cheeks", 3u, kGamepadDevice, [] { return presetGridOptionShape(Vantrel::mainGrid, 2u); },
       [](const CharacterLook& p_Look, const CharacterLook&) { EXPECT_EQ(p_Look.shapeFeatures[4], 2u); }},
      {"chin", 3u, kMouseDevice, [] { return presetGridOptionShape(Vantrel::secondGrid, 7u); },
       [](const CharacterLook& p_Look, const CharacterLook&) { EXPECT_EQ(p_Look.shapeFeatures[3], 7u); }},
      {"eye colour", 4u, kMouseDevice, [] { return presetGridOptionShape(Vantrel::colorGrid, 11u); },
       [](const CharacterLook& p_Look, const CharacterLook&) { EXPECT_EQ(p_Look.eyeColor, 11u); }},
      {"ears", 8u, kGamepadDevice, [] { return presetGridOptionShape(Vantrel::mainGrid, 1u); },
       [](const CharacterLook& p_Look, const CharacterLook&) { EXPECT_EQ(p_Look.shapeFeatures[5], 1u); }},
      // An outfit dresses the hero and leaves the head as it was made.
      {"outfit", 9u, kMouseDevice, [] { return Vantrel::mainGrid.cells[1].cellShape; },
       [](const CharacterLook& p_Look, const CharacterLook& p_Before) {
         EXPECT_EQ(p_Look.outfitIndex, 1u);
         EXPECT_EQ(p_Look.editMode, p_Before.editMode);
         EXPECT_EQ(p_Look.facePreset, p_Before.facePreset);
       }},
  };
  for (const ChoiceCase& c : cases)
  {
    SCOPED_TRACE(c.name);
    world.useDevice(kMouseDevice);
    enterPage(c.page);
    world.useDevice(c.device);
    const Ref cell = c.cell();
    ASSERT_TRUE(cell.valid());
    pointAt(cell);
    ASSERT_TRUE(cursorOn(cell));
    const CharacterLook before = look();
    act("ce_select");
    c.check(look(), before);
    // The choice can be taken back.
    EXPECT_EQ(characterEditorContext.looks[2].facePreset, before.facePreset);
    EXPECT_EQ(characterEditorContext.looks[2].hairModel, before.hairModel);
    EXPECT_EQ(characterEditorContext.looks[2].outfitIndex, before.outfitIndex);
  }
}

// A head preset brings its origin story (shown in the description box) and dresses both
// characters in its outfit; its head reaches the menu character too.
TEST_F(CharacterEditorDispatch, AHeadPresetBringsItsOriginStoryAndOutfitToBothCharacters)
{
  const Name32 heroBefore = upperBodyModel(world.player());
  pointAt(Vantrel::faceGrid.cells[4].cellShape);
  EXPECT_TRUE(act("ce_select"));
  EXPECT_EQ(look().originStory, 4u);
  EXPECT_EQ(UI::Component::Text::getStringId(Vantrel::descriptionBox.headingText), Vantrel::kOriginStoryHeadings[4]);
  EXPECT_EQ(UI::Component::Text::getStringId(Vantrel::descriptionBox.descriptionText),
            Vantrel::kOriginStoryDescriptions[4]);
  EXPECT_NE(upperBodyModel(world.player()), heroBefore);
  EXPECT_EQ(upperBodyModel(world.player()), upperBodyModel(world.menuCharacter()));
  MorphMeshComponent* menuHead = CharacterEditorWorld::headMorph(world.menuCharacter());
  ASSERT_NE(menuHead, nullptr);
  EXPECT_EQ(menuHead->getBaseMorphMeshConfigurationName(), playerHead()->getBaseMorphMeshConfigurationName());
  EXPECT_EQ(menuHead->getHairModelName(), playerHead()->getHairModelName());
  EXPECT_EQ(SoundSystem::getLastUISound(), Name32("ui_menu_select"));
}

// A page entry under the cursor is the mouse's way into a page; with the pad the entries only
// answer while the navigation row has the focus.
TEST_F(CharacterEditorDispatch, ChoosingANavigationEntryEntersItsPageWithTheMouseOnly)
{
  pointAt(navigation.entries[5].button);
  EXPECT_TRUE(act("ce_select"));
  EXPECT_EQ(navigation.currentIndex, 5u);
  EXPECT_EQ(Vantrel::pageFocus, 5);
  EXPECT_TRUE(pageShown(5u));
  EXPECT_FALSE(pageShown(0u));

  // The entry of the page shown shows it again and hides nothing.
  pointAt(navigation.entries[5].button);
  EXPECT_TRUE(act("ce_select"));
  EXPECT_TRUE(pageShown(5u));

  // With the pad inside a page the entry is not a page switch.
  world.useDevice(kGamepadDevice);
  UI::Shape::setInputReceptionMode(navigation.root, 2u);
  pointAt(navigation.entries[7].button);
  act("ce_select");
  EXPECT_EQ(navigation.currentIndex, 5u);
  EXPECT_TRUE(pageShown(5u));
  EXPECT_FALSE(pageShown(7u));
}

// ---- Focus moves with the pad -----------------------------------------------------------------

struct FocusCase
{
  const char* name;
  uint8_t page;
  const char* action;
  std::function<Ref()> from;
  std::function<Ref()> to;
};

TEST_F(CharacterEditorDispatch, PadDirectionsFollowThePagesShortcutsElseTheNearestShape)
{
  using Vantrel::colorGrid;
  using Vantrel::mainGrid;
  using Vantrel::presetGridOptionShape;
  using Vantrel::secondGrid;
  const auto option = [](Vantrel::PresetGrid& p_Grid, uint32_t p_Option) {
    return [&p_Grid, p_Option] { return presetGridOptionShape(p_Grid, p_Option); };
  };
  const auto shape = [](const Ref& p_Shape) { return [&p_Shape] { return p_Shape; }; };
  const std::vector<FocusCase> cases{
      {"head preset up to the gender", 0u, "ce_move_north", shape(Vantrel::faceGrid.cells[2].cellShape),
       shape(Vantrel::genderButtons.maleButton)},
      {"randomise up to the head preset", 0u, "ce_move_north", shape(Vantrel::randomizeButton.buttonShape),
       shape(Vantrel::faceGrid.cells[4].cellShape)},
      {"gender down to the head preset", 0u, "ce_move_south", shape(Vantrel::genderButtons.femaleButton),
       shape(Vantrel::faceGrid.cells[4].cellShape)},
      {"top hair colours up to the hair model", 1u, "ce_move_north", option(colorGrid, 5u), option(mainGrid, 2u)},
      {"lower hair colours search up", 1u, "ce_move_north", option(colorGrid, 9u), option(colorGrid, 5u)},
      {"beard up to the hair colour", 1u, "ce_move_north", option(secondGrid, 2u), option(colorGrid, 3u)},
      {"lower hair models down to the hair colour", 1u, "ce_move_south", option(mainGrid, 9u), option(colorGrid, 3u)},
      {"lower hair colours down to the beard", 1u, "ce_move_south", option(colorGrid, 12u), option(secondGrid, 1u)},
      {"any skin colour up to the age stepper", 2u, "ce_move_north", option(colorGrid, 6u),
       shape(Vantrel::stepperButton.leftArrow)},
      // A stepper's body lets the cursor through to the page: its arrows are what the pad reaches.
      {"age stepper down to the skin colour", 2u, "ce_move_south", shape(Vantrel::stepperButton.leftArrow),
       option(colorGrid, 4u)},
      {"top chins up to the cheeks", 3u, "ce_move_north", option(secondGrid, 1u), option(mainGrid, 1u)},
      {"fullness stepper up to the chin", 3u, "ce_move_north", shape(Vantrel::stepperButton.rightArrow),
       option(secondGrid, 3u)},
      {"lower cheeks down to the chin", 3u, "ce_move_south", option(mainGrid, 5u), option(secondGrid, 3u)},
      {"lower chins down to the stepper", 3u, "ce_move_south", option(secondGrid, 6u),
       shape(Vantrel::stepperButton.leftArrow)},
      {"top eye colours up to the eyes", 4u, "ce_move_north", option(colorGrid, 2u), option(mainGrid, 2u)},
      {"lower eyes down to the eye colour", 4u, "ce_move_south", option(mainGrid, 5u), option(colorGrid, 6u)},
      {"top eyebrow colours up to the eyebrows", 5u, "ce_move_north", option(colorGrid, 7u), option(mainGrid, 7u)},
      {"lower eyebrows down to the eyebrow colour", 5u, "ce_move_south", option(mainGrid, 4u), option(colorGrid, 5u)},
      {"a nose shape searches east", 6u, "ce_move_east", option(mainGrid, 0u), option(mainGrid, 1u)},
      {"a mouth shape searches west", 7u, "ce_move_west", option(mainGrid, 3u), option(mainGrid, 2u)},
      {"an ear shape searches south", 8u, "ce_move_south", option(mainGrid, 1u), option(mainGrid, 5u)},
  };
  for (const FocusCase& c : cases)
  {
    SCOPED_TRACE(c.name);
    world.useDevice(kMouseDevice);
    enterPage(c.page);
    // Options of the current look the shortcuts lead to, each on a cell of its own.
    CharacterLook& current = look();
    current.facePreset = 4u;
    current.hairModel = 2u;
    current.hairColor = 3u;
    current.beardIndex = 1u;
    current.skinColor = 4u;
    current.eyeColor = 6u;
    current.eyebrowColor = 5u;
    current.shapeFeatures[1] = 2u;
    current.shapeFeatures[3] = 3u;
    current.shapeFeatures[4] = 1u;
    current.shapeFeatures[6] = 7u;
    world.useDevice(kGamepadDevice);
    const Ref from = c.from();
    const Ref to = c.to();
    ASSERT_TRUE(from.valid());
    ASSERT_TRUE(to.valid());
    pointAt(from);
    ASSERT_TRUE(cursorOn(from));
    EXPECT_TRUE(act(c.action));
    EXPECT_TRUE(cursorOn(to));
    EXPECT_EQ(SoundSystem::getLastUISound(), Name32("ui_menu_move"));
  }
}

// With the mouse a shortcut leaves the cursor where it is; a search that finds nothing also
// keeps the cursor and still counts as handled.
TEST_F(CharacterEditorDispatch, DirectionsMoveNoMouseCursorAndASearchIntoNothingIsHandled)
{
  enterPage(2u);
  const Ref skin = Vantrel::presetGridOptionShape(Vantrel::colorGrid, 1u);
  pointAt(skin);
  EXPECT_TRUE(act("ce_move_north"));
  EXPECT_TRUE(cursorOn(skin));

  world.useDevice(kGamepadDevice);
  // Nothing of the sheet lies west of its left edge.
  Cursor::setPosition(0, 90);
  UI::System::setCursorPosition(glm::vec2(0.0f, 90.0f));
  EXPECT_TRUE(act("ce_move_west"));
  EXPECT_EQ(Cursor::getPositionX(), 0);
  EXPECT_EQ(Cursor::getPositionY(), 90);
}

// ---- Pages ------------------------------------------------------------------------------------

struct CategoryCase
{
  uint8_t from;
  const char* action;
  uint8_t to;
};

TEST_F(CharacterEditorDispatch, CategoryKeysStepThroughTheTenPagesWithoutEnteringThem)
{
  const std::vector<CategoryCase> cases{{0u, "ce_next_category", 1u},
                                        {4u, "ce_next_category", 5u},
                                        {9u, "ce_next_category", 0u},
                                        {0u, "ce_previous_category", 9u},
                                        {6u, "ce_previous_category", 5u}};
  for (const CategoryCase& c : cases)
  {
    SCOPED_TRACE(std::string(c.action) + " from " + std::to_string(c.from));
    enterPage(c.from);
    EXPECT_TRUE(act(c.action));
    EXPECT_EQ(navigation.currentIndex, c.to);
    EXPECT_TRUE(pageShown(c.to));
    EXPECT_FALSE(pageShown(c.from));
    EXPECT_EQ(Vantrel::pageFocus, c.from);
    for (uint8_t entry = 0u; entry < Vantrel::Navigation::kEntryCount; ++entry)
      EXPECT_EQ(UI::Shape::getVisible(navigation.entries[entry].activeShape), entry == c.to) << int(entry);
    EXPECT_EQ(SoundSystem::getLastUISound(), Name32("ui_menu_tab"));
  }
}

TEST_F(CharacterEditorDispatch, SwitchingToAPageEntersItAndMovesTheInputIntoThePages)
{
  world.input().setActionIdCategoryEnabled(Name32("page"), false);
  world.input().setActionIdCategoryEnabled(Name32("nav"), true);
  enterPage(3u);
  EXPECT_EQ(navigation.currentIndex, 3u);
  EXPECT_TRUE(pageShown(3u));
  EXPECT_FALSE(pageShown(0u));
  EXPECT_FALSE(UI::Shape::getVisible(navigation.activeShape));
  EXPECT_TRUE(UI::Shape::getVisible(world.uiShape(Name32("shape_active"))));
  EXPECT_TRUE(world.input().getActionBindings().isActionIdCategoryEnabled(Name32("page")));
  EXPECT_FALSE(world.input().getActionBindings().isActionIdCategoryEnabled(Name32("nav")));
  EXPECT_TRUE(UI::Shape::getVisible(navigation.entries[3].activeShape));
  EXPECT_FALSE(UI::Shape::getVisible(navigation.entries[0].activeShape));

  // An activated entry only becomes the current one: the page shown stays.
  pointAt(navigation.entries[6].button);
  EXPECT_TRUE(act("nav_update_page"));
  EXPECT_EQ(navigation.currentIndex, 6u);
  EXPECT_EQ(Vantrel::pageFocus, 3);
  EXPECT_TRUE(pageShown(3u));
  EXPECT_TRUE(UI::Shape::getVisible(navigation.entries[6].activeShape));
  EXPECT_FALSE(UI::Shape::getVisible(navigation.entries[3].activeShape));

  // Off the entries the switch changes nothing.
  pointAt(Ref::Invalid);
  EXPECT_TRUE(act("nav_switch_to_page"));
  EXPECT_EQ(navigation.currentIndex, 6u);
  EXPECT_EQ(Vantrel::pageFocus, 3);
}

// ---- Undo ------------------------------------------------------------------------------------

TEST_F(CharacterEditorDispatch, UndoRestoresTheLookBeforeTheLastChangeAsOftenAsAsked)
{
  enterPage(1u);
  const uint8_t hairBefore = look().hairModel;
  const Name32 hairModelBefore = playerHead()->getHairModelName();
  pointAt(Vantrel::presetGridOptionShape(Vantrel::mainGrid, 3u));
  ASSERT_TRUE(act("ce_select"));
  ASSERT_EQ(look().hairModel, 3u);
  ASSERT_NE(playerHead()->getHairModelName(), hairModelBefore);

  for (int undo = 0; undo < 2; ++undo)
  {
    SCOPED_TRACE(undo);
    EXPECT_TRUE(act("ce_undo"));
    EXPECT_EQ(look().hairModel, hairBefore);
    EXPECT_EQ(playerHead()->getHairModelName(), hairModelBefore);
    EXPECT_EQ(CharacterEditorWorld::headMorph(world.menuCharacter())->getHairModelName(), hairModelBefore);
    EXPECT_TRUE(pageShown(1u));
    EXPECT_EQ(SoundSystem::getLastUISound(), Name32("ui_menu_select"));
  }
}

TEST_F(CharacterEditorDispatch, UndoAfterAGenderChangeReturnsToTheFormerGenderAndItsLook)
{
  pointAt(Vantrel::faceGrid.cells[2].cellShape);
  ASSERT_TRUE(act("ce_select"));
  const CharacterLook male = characterEditorContext.looks[0];
  const Name32 maleConfiguration = playerHead()->getBaseMorphMeshConfigurationName();
  const Name32 maleOutfit = upperBodyModel(world.player());

  pointAt(Vantrel::genderButtons.femaleButton);
  ASSERT_TRUE(act("ce_select"));
  ASSERT_EQ(characterEditorContext.gender, 1u);
  ASSERT_NE(playerHead()->getBaseMorphMeshConfigurationName(), maleConfiguration);

  EXPECT_TRUE(act("ce_undo"));
  EXPECT_EQ(characterEditorContext.gender, 0u);
  EXPECT_EQ(look().facePreset, male.facePreset);
  EXPECT_EQ(look().outfitIndex, male.outfitIndex);
  EXPECT_EQ(playerHead()->getBaseMorphMeshConfigurationName(), maleConfiguration);
  EXPECT_EQ(upperBodyModel(world.player()), maleOutfit);
  EXPECT_TRUE(UI::Shape::getVisible(Vantrel::genderButtons.maleActiveShape));
  EXPECT_FALSE(UI::Shape::getVisible(Vantrel::genderButtons.femaleActiveShape));
}

// ---- The finish ------------------------------------------------------------------------------

struct FinishCase
{
  const char* name;
  std::function<bool(CharacterEditorDispatch&)> finish;
};

TEST_F(CharacterEditorDispatch, FinishingFillsTheBarFlashesAndFadesOut)
{
  const Ref flash = UI::Shape::findDeepChildByName(navigation.entries[10].button, Name32("_effect_flash"));
  ASSERT_TRUE(flash.valid());
  const std::vector<FinishCase> cases{
      {"the held finish completes", [](CharacterEditorDispatch& p_Test) { return p_Test.act("nav_select_confirm"); }},
      {"a click on the finish entry",
       [](CharacterEditorDispatch& p_Test) {
         pointAt(navigation.entries[10].button);
         return p_Test.act("ce_select");
       }},
  };
  for (const FinishCase& c : cases)
  {
    SCOPED_TRACE(c.name);
    UI::Shape::setVisible(flash, false);
    world.editor()->onInputPushed(Name32("nav_select_confirm"), 0.4f);
    ASSERT_FLOAT_EQ(UI::Shape::getSize(navigation.progressShape).scaleX, 0.4f);
    world.states().setBackgroundPlateAlpha(0.0f);
    EXPECT_TRUE(c.finish(*this));
    EXPECT_FLOAT_EQ(UI::Shape::getSize(navigation.progressShape).scaleX, 1.0f);
    EXPECT_FLOAT_EQ(UI::Shape::getSize(navigation.progressShape).scaleY, 1.0f);
    EXPECT_FLOAT_EQ(UI::Shape::getSize(navigation.progressShape).offsetY, -2.0f);
    EXPECT_TRUE(UI::Shape::getVisible(flash));
    EXPECT_EQ(SoundSystem::getLastUISound(), Name32("ui_menu_start_game"));
    // The screen fades out to the plate over one second.
    EXPECT_TRUE(world.states().isBackgroundPlateVisible());
    EXPECT_FLOAT_EQ(world.states().getLastFadeOutSeconds(), 1.0f);
    world.states().update(0.5f);
    EXPECT_NEAR(world.states().getBackgroundPlateAlpha(), 0.5f, 1e-4f);
    EXPECT_EQ(world.states().getTopGameStateName(), kEditorStateName);
  }
}

// The finish's fade-out, once over, leaves the editor: the engine's event that follows it pops
// the editor, which writes the chosen gender, outfit and origin story into the player's data
// then, not at shutdown.
TEST_F(CharacterEditorDispatch, TheFinishsFadeOutLeavesTheEditorWithTheChoicesWritten)
{
  Vantrel::CharacterEditorContext& context = characterEditorContext;
  context.gender = 1u;
  context.looks[1].outfitIndex = 4u;
  context.looks[1].originStory = 3u;
  world.playerData()->setIntVariable(kIsFemale, 0);
  world.playerData()->setIntVariable(kOriginStoryIndex, 0);
  world.globalData()->setIntVariable(kOutfitIndex, 0);
  ASSERT_TRUE(act("nav_select_confirm"));
  world.states().update(0.5f);
  EXPECT_EQ(world.states().getTopGameStateName(), kEditorStateName) << "half-way through the fade-out";
  EXPECT_EQ(world.globalData()->getIntVariable(kOutfitIndex), 0);
  world.states().update(0.5f);
  world.states().update(0.1f);
  EXPECT_NE(world.states().getTopGameStateName(), kEditorStateName);
  EXPECT_TRUE(world.playerData()->getDataContainerFlag(kIsFemale));
  EXPECT_EQ(world.playerData()->getIntVariable(kOriginStoryIndex), 3);
  EXPECT_EQ(world.globalData()->getIntVariable(kOutfitIndex), 4);
}

TEST_F(CharacterEditorDispatch, ReleasingTheFinishEarlyEmptiesTheBar)
{
  world.editor()->onInputPushed(Name32("nav_select_confirm"), 0.7f);
  ASSERT_FLOAT_EQ(UI::Shape::getSize(navigation.progressShape).scaleX, 0.7f);
  act("nav_select_confirm_canceled");
  EXPECT_FLOAT_EQ(UI::Shape::getSize(navigation.progressShape).scaleX, 0.0f);
  EXPECT_FLOAT_EQ(UI::Shape::getSize(navigation.progressShape).offsetY, -2.0f);
}

// The finish through the editor's bindings: the held input fills the bar frame by frame; let go
// early it empties the bar, held to the end it finishes.
TEST_F(CharacterEditorDispatch, HoldingTheFinishInputFillsTheBarAndLettingGoEarlyEmptiesIt)
{
  world.states().setBackgroundPlateAlpha(0.0f);
  world.input().reportInput("key_f", true);
  world.frames(30);
  const float halfway = UI::Shape::getSize(navigation.progressShape).scaleX;
  EXPECT_GT(halfway, 0.3f);
  EXPECT_LT(halfway, 0.7f);
  world.input().reportInput("key_f", false);
  world.frames(1);
  EXPECT_FLOAT_EQ(UI::Shape::getSize(navigation.progressShape).scaleX, 0.0f);
  EXPECT_FALSE(world.states().isFadingOut());
  EXPECT_FLOAT_EQ(world.states().getBackgroundPlateAlpha(), 0.0f);

  world.input().reportInput("key_f", true);
  world.frames(70);
  EXPECT_FLOAT_EQ(UI::Shape::getSize(navigation.progressShape).scaleX, 1.0f);
  EXPECT_GT(world.states().getBackgroundPlateAlpha(), 0.0f);
  EXPECT_EQ(SoundSystem::getLastUISound(), Name32("ui_menu_start_game"));
  world.input().reportInput("key_f", false);
  world.frames(1);
  // Let go after the finish, the bar stays full.
  EXPECT_FLOAT_EQ(UI::Shape::getSize(navigation.progressShape).scaleX, 1.0f);
}

// The widgets' own input through the dispatch: a stepper steps on its pages, the randomise
// button makes a new head, and the page shows the change.
TEST_F(CharacterEditorDispatch, StepperAndRandomiseInputReachTheWidgetsAndTheLook)
{
  enterPage(2u);
  world.useDevice(kGamepadDevice);
  pointAt(Vantrel::stepperButton.rightArrow);
  const uint8_t age = look().ageIndex;
  EXPECT_TRUE(act("ce_adjust_up"));
  EXPECT_EQ(look().ageIndex, (age + 1u) % Vantrel::kAgeStepWeights.size());
  EXPECT_EQ(look().editMode, 2u);
  EXPECT_TRUE(pageShown(2u));
  EXPECT_TRUE(act("ce_adjust_down"));
  EXPECT_EQ(look().ageIndex, age);
  // Away from the stepper the adjust actions are nobody's.
  pointAt(Vantrel::presetGridOptionShape(Vantrel::colorGrid, 0u));
  EXPECT_FALSE(act("ce_adjust_up"));
  EXPECT_EQ(look().ageIndex, age);

  world.useDevice(kMouseDevice);
  enterPage(0u);
  pointAt(Vantrel::randomizeButton.buttonShape);
  ASSERT_TRUE(cursorOn(Vantrel::randomizeButton.buttonShape));
  EXPECT_TRUE(act("ce_select"));
  EXPECT_EQ(look().editMode, 1u);
  EXPECT_TRUE(pageShown(0u));
}

// ---- Refusals --------------------------------------------------------------------------------

TEST_F(CharacterEditorDispatch, TakesNoActionWhileTheStatesAreBusy)
{
  // Asked to leave, the editor is on its way out: the stack is busy until the next frame.
  ASSERT_TRUE(world.states().requestDeactivation(world.editor()));
  ASSERT_NE(world.states().getBusyCounter(), 0);
  EXPECT_FALSE(act("ce_next_category"));
  EXPECT_EQ(navigation.currentIndex, 0u);
}

TEST_F(CharacterEditorDispatch, TakesNoActionWhileTheMouseDragsTheHero)
{

  // A drag over the hero's area holds every action back until the drag ends.
  const Ref area = world.uiShape(Name32("shape_char_movement"));
  ASSERT_TRUE(area.valid());
  pointAt(area);
  world.editor()->onInputPushed(Name32("mouse_drag"), 1.0f);
  ASSERT_TRUE(world.editor()->isDragging());
  EXPECT_FALSE(act("ce_next_category"));
  EXPECT_EQ(navigation.currentIndex, 0u);
  act("mouse_drag");
  EXPECT_FALSE(world.editor()->isDragging());
  EXPECT_TRUE(act("ce_next_category"));
  EXPECT_EQ(navigation.currentIndex, 1u);
}

// A cell that lost its record, or a hero without a head morph, is reported and changes
// nothing: neither the look nor the point the undo goes back to.
TEST_F(CharacterEditorDispatch, ACellWithoutRecordOrAMissingHeadIsReportedAndChangesNothing)
{
  enterPage(1u);
  const Ref cell = Vantrel::presetGridOptionShape(Vantrel::mainGrid, 6u);
  pointAt(cell);
  const CharacterLook before = look();
  const CharacterLook backup = characterEditorContext.looks[2];
  const uint64_t record = UI::Shape::getUserData(cell);
  UI::Shape::setUserData(cell, 0u);
  {
    AssertionLog assertions;
    EXPECT_FALSE(act("ce_select"));
    EXPECT_TRUE(assertions.contains("Shape UserData is nullptr"));
  }
  UI::Shape::setUserData(cell, record);
  EXPECT_EQ(look().hairModel, before.hairModel);
  EXPECT_EQ(look().editMode, before.editMode);
  EXPECT_EQ(characterEditorContext.looks[2].hairModel, backup.hairModel);

  // Undo point: a different hair, then the head goes missing.
  ASSERT_TRUE(act("ce_select"));
  const uint8_t chosenGender = characterEditorContext.gender;
  characterEditorContext.startGender = static_cast<uint8_t>(1u - chosenGender);
  MorphMeshComponent* head = characterEditorContext.headMorph;
  characterEditorContext.headMorph = nullptr;
  {
    AssertionLog assertions;
    EXPECT_FALSE(act("ce_undo"));
    EXPECT_FALSE(act("ce_select"));
    EXPECT_TRUE(assertions.contains("MorphComponents not available"));
  }
  characterEditorContext.headMorph = head;
  characterEditorContext.startGender = chosenGender;
  EXPECT_EQ(characterEditorContext.gender, chosenGender);
  EXPECT_EQ(look().hairModel, 6u);
}
} // namespace
} // namespace VTCharacterEditorTest
