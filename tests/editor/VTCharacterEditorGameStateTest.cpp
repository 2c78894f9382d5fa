// The character editor's game state in a running game: what its activation binds and shows,
// the undo snapshot, the pushed input, the focus routine and what its deactivation writes into
// the hero's data, through a save and a load.

#include "TesselCoreLevel.h"
#include "TesselCorePostEffectConfig.h"
#include "TesselCoreRendererInterface.h"
#include "TesselUI3DShape.h"
#include "VTCharacterEditorPages.h"
#include "VTCharacterEditorWidgets.h"
#include "VTCharacterEditorWorld.h"
#include "VTCharacterLookTables.h"
#include "VTMathUtil.h"

#include <cmath>
#include <cstring>

namespace VTCharacterEditorTest
{
namespace
{
using Vantrel::characterEditorContext;
using Vantrel::navigation;

// The binding categories the tests ask about. Which of them are enabled depends on whether a page
// has the focus and on whether a stepper is hovered.
const Name32 kPageCategory("page");
const Name32 kNavCategory("nav");
const Name32 kSliderCategory("slider");
// This child of the menu character is known here by its hash alone. The activation has to switch
// it off.
constexpr Name32 kHiddenMenuPart{0x35A117C5u};
// The editor listens for this event globally while it is active, so the connection count for the
// editor goes to 1 on activation and back to 0 afterwards.
constexpr Name32 kLeaveEvent{0x0757FA80u};
// The localized entry under this hash decides whether the undo action is bound.
constexpr Name32 kUndoText{0x009EA42Au};

// The rig's turn about the y axis, in degrees.
float rigYawDegrees(CharacterEditorWorld& p_World)
{
  // Callers subtract two readings, so the rig's starting turn drops out. The turns tested are at
  // most 20 degrees, and comparisons use a tolerance because the angle comes out of a quaternion.
  return glm::degrees(Vantrel::quaternionToEulerAngles(p_World.cameraRig()->getWorldOrientation()).y);
}

// Counts how often the deactivation event reaches it, which lets a test tell one firing from two.
// It is bound by address, so it has to live as long as the event may fire.
struct DeactivationListener
{
  bool onEvent(EventArgs&)
  {
    ++heard;
    return false;
  }
  int heard = 0;
};

TEST(CharacterEditorActivation, ShowsTheSceneEntersTheFirstPageAndLeavesItAsItWas)
{
  CharacterEditorWorld world;
  Vantrel::CharacterEditorGameState* editor = world.editor();
  ASSERT_NE(editor, nullptr);
  // The count is read before the push because the checks are relative: one more light while the
  // editor is active, and exactly this number again after the pop.
  const int32_t lights = RendererInterface::getExtraShadowCastingLights();
  EXPECT_FALSE(UI::Shape::getVisible(editor->getUiSheet())) << "the sheets are made hidden";
  ASSERT_TRUE(world.pushEditor());

  EXPECT_TRUE(UI::Shape::getVisible(editor->getUiSheet()));
  EXPECT_TRUE(UI::Shape::getVisible(editor->getBgSheet()));
  // The reception mode goes with the visibility: 2 while the sheet is shown, 0 once the editor has
  // been popped.
  EXPECT_EQ(UI::Shape::getInputReceptionMode(editor->getUiSheet()), 2u);
  // Both video shapes are fetched once and kept, so the checks after the pop look at the same
  // shapes. They stay in the sheet then, and just their file names are emptied.
  const Ref firstVideo = UI::Shape::getChildByIndex(editor->getBgSheet(), 0u);
  const Ref secondVideo = UI::Shape::getChildByIndex(editor->getBgSheet(), 1u);
  EXPECT_EQ(UI::Component::Video::getVideoFileName(firstVideo), Name32("ui_menu_main_bg"));
  EXPECT_EQ(UI::Component::Video::getVideoFileName(secondVideo), Name32(0x2149901Eu));
  ASSERT_NE(world.cameraRig(), nullptr);
  EXPECT_TRUE(world.cameraRig()->isActive());
  EXPECT_FALSE(world.menuCharacter()->getChildByName(kHiddenMenuPart)->isActive());
  EXPECT_EQ(PostEffectConfig::getHardOverride(), Name32("ui_char_editor"));
  EXPECT_EQ(RendererInterface::getExtraShadowCastingLights(), lights + 1);
  // The count is taken for the editor alone, so other listeners of the same event do not disturb
  // it.
  EXPECT_EQ(Object::getGlobalConnectionCountForObject(kLeaveEvent, editor), 1u);

  // The first page has the focus, and the hold-to-finish bar is empty.
  EXPECT_EQ(Vantrel::pageFocus, 0);
  EXPECT_EQ(navigation.currentIndex, 0u);
  const ActionBindingState& bindings = world.input().getActionBindings();
  EXPECT_TRUE(bindings.isActionIdCategoryEnabled(kPageCategory));
  EXPECT_FALSE(bindings.isActionIdCategoryEnabled(kNavCategory));
  // This has to be an ASSERT, because the next line reads the size through the reference.
  ASSERT_TRUE(navigation.progressShape.valid());
  EXPECT_FLOAT_EQ(UI::Shape::getSize(navigation.progressShape).scaleX, 0.0f);

  // Head preset 0 of the hero's gender on the hero's head, copied to the menu character's head,
  // and the snapshot taken of it.
  MorphMeshComponent* hero = CharacterEditorWorld::headMorph(world.player());
  // The two heads are separate components. Equal configuration names below therefore show that the
  // hero's preset was carried over to the menu character.
  MorphMeshComponent* menu = CharacterEditorWorld::headMorph(world.menuCharacter());
  ASSERT_NE(hero, nullptr);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(hero->getBaseMorphMeshConfigurationName(), Vantrel::kMalePresetHeadConfigurations[0]);
  EXPECT_EQ(menu->getBaseMorphMeshConfigurationName(), hero->getBaseMorphMeshConfigurationName());
  EXPECT_EQ(characterEditorContext.currentLook().facePreset, 0u);
  EXPECT_EQ(characterEditorContext.currentLook().editMode, 0u);
  // looks[0] and looks[1] are the working looks, indexed by gender, and looks[2] and looks[3] hold
  // their undo copies. Right after the activation each pair has to be equal.
  EXPECT_TRUE(sameLook(characterEditorContext.looks[2], characterEditorContext.looks[0]));
  EXPECT_TRUE(sameLook(characterEditorContext.looks[3], characterEditorContext.looks[1]));
  EXPECT_EQ(characterEditorContext.startGender, characterEditorContext.gender);

  // Connected only now, after the activation checks and just before the pop, so the expected count
  // of 1 belongs to the deactivation.
  DeactivationListener listener;
  editor->connect(Vantrel::CharacterEditorGameState::EventDeactivateCharacterEditor,
                  EventHandler::bind<&DeactivationListener::onEvent>(&listener));
  world.popEditor();
  EXPECT_FALSE(UI::Shape::getVisible(editor->getUiSheet()));
  EXPECT_FALSE(UI::Shape::getVisible(editor->getBgSheet()));
  EXPECT_EQ(UI::Shape::getInputReceptionMode(editor->getUiSheet()), 0u);
  EXPECT_FALSE(UI::Component::Video::getVideoFileName(firstVideo).valid());
  EXPECT_FALSE(UI::Component::Video::getVideoFileName(secondVideo).valid());
  EXPECT_FALSE(world.cameraRig()->isActive());
  EXPECT_FALSE(PostEffectConfig::getHardOverride().valid());
  EXPECT_EQ(RendererInterface::getExtraShadowCastingLights(), lights);
  // The page focus is a global that outlives the state. It was 0 while the first page had the
  // focus and has to go back to the navigation value.
  EXPECT_EQ(Vantrel::pageFocus, Vantrel::kPageFocusNavigation);
  EXPECT_EQ(listener.heard, 1);
  EXPECT_EQ(Object::getGlobalConnectionCountForObject(kLeaveEvent, editor), 0u);

  // A second deactivation of a state that is no longer active writes and fires nothing.
  world.globalData()->setIntVariable(kOutfitIndex, 6);
  editor->onDeactivate(nullptr);
  EXPECT_EQ(listener.heard, 1);
  EXPECT_EQ(world.globalData()->getIntVariable(kOutfitIndex), 6);
}

// The gender stored in the hero's data chooses the head presets; every activation starts from
// a cleared look whatever the earlier one left.
TEST(CharacterEditorActivation, StartsFromAClearedLookInTheStoredGender)
{
  // One row per stored gender. The table is held by pointer so that the row itself says which
  // preset list the head must come from.
  struct Case
  {
    int32_t isFemale;
    uint8_t gender;
    const Vantrel::LookTable<Name32>* presets;
  };
  for (const Case& testCase : {Case{0, 0u, &Vantrel::kMalePresetHeadConfigurations},
                               Case{1, 1u, &Vantrel::kFemalePresetHeadConfigurations}})
  {
    // Each row gets a world of its own, while the editor context is a global that carries over
    // from one world to the next. That is why leftovers have to be cleared by the activation.
    CharacterEditorWorld world;
    world.playerData()->setIntVariable(kIsFemale, testCase.isFemale);
    // The leftovers are planted before the push and are all non-zero, so a field the activation
    // forgets to clear fails its check against 0 below.
    characterEditorContext.looks[testCase.gender].outfitIndex = 4u;
    characterEditorContext.looks[testCase.gender].originStory = 3u;
    characterEditorContext.looks[testCase.gender].editMode = 2u;
    ASSERT_TRUE(world.pushEditor());
    EXPECT_EQ(characterEditorContext.gender, testCase.gender) << testCase.isFemale;
    const Vantrel::CharacterLook& look = characterEditorContext.currentLook();
    EXPECT_EQ(look.outfitIndex, 0u);
    EXPECT_EQ(look.originStory, 0u);
    EXPECT_EQ(look.editMode, 0u);
    EXPECT_EQ(CharacterEditorWorld::headMorph(world.player())->getBaseMorphMeshConfigurationName(), (*testCase.presets)[0]);
    world.popEditor();
  }
}

// Undo is offered only with a real text for its entry.
TEST(CharacterEditorActivation, OffersUndoOnlyWithItsText)
{
  // A null text means that the entry is left out of the table altogether. "ID_UNDO" is an entry
  // that still reads like an identifier, and it must not count as a text, while "Undo" does.
  struct Case
  {
    const char* text;
    bool enabled;
  };
  for (const Case& testCase : {Case{nullptr, false}, Case{"", false}, Case{"ID_UNDO", false}, Case{"Undo", true}})
  {
    CharacterEditorWorld world;
    // The localized strings are shared by all worlds, so a text from an earlier row would
    // otherwise still be there. The entry is set before the push because the activation makes the
    // bindings.
    Tessel::UI3D::TextComponent::clearLocalizedStrings();
    if (testCase.text != nullptr)
      Tessel::UI3D::TextComponent::setLocalizedString(kUndoText, testCase.text);
    ASSERT_TRUE(world.pushEditor());
    EXPECT_EQ(world.input().getActionBindings().isActionIdEnabled(Name32("ce_undo")), testCase.enabled)
        << (testCase.text != nullptr ? testCase.text : "(no text)");
    world.popEditor();
  }
  // Leaves no undo text behind for the tests that run after this one.
  Tessel::UI3D::TextComponent::clearLocalizedStrings();
}

TEST(CharacterEditorUndoSnapshot, KeepsTheLooksAndGenderOfItsMoment)
{
  CharacterEditorWorld world;
  ASSERT_TRUE(world.pushEditor());
  Vantrel::CharacterEditorContext& context = characterEditorContext;
  // Gender 1 is set before the snapshot and 0 after it, so startGender must read 1: the recorded
  // gender, not the current one.
  context.gender = 1u;
  context.looks[0].hairModel = 5u;
  context.looks[1].facePreset = 3u;
  context.looks[1].shapeFeatures[6] = 7u;
  world.editor()->takeUndoSnapshot();
  // These are copies, not references. Through references the comparisons below would see the later
  // edits and say nothing about the snapshot.
  const Vantrel::CharacterLook male = context.looks[0];
  const Vantrel::CharacterLook female = context.looks[1];
  context.gender = 0u;
  // Edits both working looks after the snapshot: hair model 5 becomes 1 and face preset 3 becomes
  // 0. The snapshot still has to hold 5 and 3.
  context.looks[0].hairModel = 1u;
  context.looks[1].facePreset = 0u;
  EXPECT_EQ(context.startGender, 1u);
  EXPECT_TRUE(sameLook(context.looks[2], male));
  EXPECT_TRUE(sameLook(context.looks[3], female));
  EXPECT_EQ(context.looks[3].shapeFeatures[6], 7u);
}

// What a deactivation writes: the current gender's outfit and origin story, never the other
// gender's; all three survive a save and a load.
TEST(CharacterEditorDeactivation, WritesTheCurrentGendersChoicesThroughASaveAndALoad)
{
  struct Case
  {
    uint8_t gender;
    uint8_t outfit;
    uint8_t story;
  };
  // The tested gender's numbers differ from the 1 given to the other gender, so a value taken from
  // the wrong look cannot pass.
  for (const Case& testCase : {Case{0u, 3u, 2u}, Case{1u, 5u, 4u}})
  {
    CharacterEditorWorld world;
    ASSERT_TRUE(LevelManager::getInstance()->setMainLevelName(Name32("empty_arena")));
    ASSERT_TRUE(world.pushEditor());
    Vantrel::CharacterEditorContext& context = characterEditorContext;
    // The gender is changed in the context after the activation has read the stored one. The
    // deactivation must write the context's value back, or one of the two rows fails.
    context.gender = testCase.gender;
    context.looks[testCase.gender].outfitIndex = testCase.outfit;
    context.looks[testCase.gender].originStory = testCase.story;
    context.looks[1u - testCase.gender].outfitIndex = 1u;
    context.looks[1u - testCase.gender].originStory = 1u;
    world.popEditor();

    // These checks come before the save, which separates a wrong write on deactivation from a loss
    // in the file.
    GenericDataComponent* hero = world.playerData();
    EXPECT_EQ(hero->getDataContainerFlag(kIsFemale), testCase.gender == 1u);
    EXPECT_EQ(hero->getIntVariable(kOriginStoryIndex), testCase.story);
    EXPECT_EQ(world.globalData()->getIntVariable(kOutfitIndex), testCase.outfit);

    const std::string path = (world.directory() / "editor.sav").string();
    ASSERT_TRUE(world.module().saveGame(path.c_str()));
    // After the save all three variables are overwritten with other values. In the first row the
    // gender flag becomes 1 and both indices 0, so the checks below pass only if the load brings
    // back 0, 2 and 3.
    hero->setIntVariable(kIsFemale, 1 - testCase.gender);
    hero->setIntVariable(kOriginStoryIndex, 0);
    world.globalData()->setIntVariable(kOutfitIndex, 0);
    ASSERT_TRUE(world.module().loadGame(path.c_str()));
    // Fetched again after the load, so the checks do not depend on the component from before it
    // still being the player's.
    hero = world.playerData();
    EXPECT_EQ(hero->getDataContainerFlag(kIsFemale), testCase.gender == 1u) << "gender " << int(testCase.gender);
    EXPECT_EQ(hero->getIntVariable(kOriginStoryIndex), testCase.story);
    EXPECT_EQ(world.globalData()->getIntVariable(kOutfitIndex), testCase.outfit);
  }
}

// A variable missing from the data is reported and not written; the others are still written
// and nothing is read through the missing one.
TEST(CharacterEditorDeactivation, RefusesTheWriteOfAMissingVariable)
{
  {
    CharacterEditorWorld world;
    // A data object with an empty component takes the place of the usual one, so outfit_index does
    // not exist when the editor writes its choices.
    Ptr<GameObject> bare(new GameObject(Name32("gui_data")));
    bare->addComponent(Ptr<GameObjectComponent>(new GenericDataComponent()));
    world.module().setGlobalDataObject(bare);
    ASSERT_TRUE(world.pushEditor());
    characterEditorContext.currentLook().originStory = 5u;
    // The log starts after the activation, right before the pop, so that the message found in it
    // comes from the deactivation.
    AssertionLog assertions;
    world.popEditor();
    EXPECT_TRUE(assertions.contains("outfit_index is missing from gui_data"));
    EXPECT_FALSE(world.globalData()->hasVariable(kOutfitIndex)) << "the missing variable is not made up";
    // The origin story lies in the player's data, not in gui_data, and must be written although
    // the outfit was refused.
    EXPECT_EQ(world.playerData()->getIntVariable(kOriginStoryIndex), 5);
  }
  {
    CharacterEditorWorld world;
    // The reverse case: the player's data component is swapped for an empty one, while gui_data
    // stays complete.
    world.player()->removeComponent(GenericDataComponent::getComponentTypeName());
    world.player()->addComponent(Ptr<GameObjectComponent>(new GenericDataComponent()));
    // The gender is put back by hand, so of the two player variables checked in these tests only
    // the origin story is missing.
    world.playerData()->setIntVariable(kIsFemale, 0);
    ASSERT_TRUE(world.pushEditor());
    characterEditorContext.currentLook().outfitIndex = 2u;
    AssertionLog assertions;
    world.popEditor();
    EXPECT_TRUE(assertions.contains("OriginStoryIndex is missing from player generic data"));
    EXPECT_FALSE(world.playerData()->hasVariable(kOriginStoryIndex));
    EXPECT_EQ(world.globalData()->getIntVariable(kOutfitIndex), 2);
  }
}

// "move_camera" turns the rig by value x frame time degrees.
TEST(CharacterEditorPushedInput, TurnsTheRigByTheMoveCameraSpeed)
{
  // The expected turn is the product of the first two fields: 90 x 1/60 is 1.5 degrees and -30 x
  // 0.5 is -15. A value of 0 is still handled but turns nothing.
  struct Case
  {
    float seconds;
    float value;
    float degrees;
  };
  CharacterEditorWorld world;
  ASSERT_TRUE(world.pushEditor());
  for (const Case& testCase : {Case{1.0f / 60.0f, 90.0f, 1.5f}, Case{0.5f, -30.0f, -15.0f}, Case{0.1f, 0.0f, 0.0f}})
  {
    // Runs one frame of the row's length, which sets the frame time the push is multiplied by. The
    // angle is read after it, so that just the push is measured.
    world.frames(1u, testCase.seconds);
    const float before = rigYawDegrees(world);
    EXPECT_TRUE(world.editor()->onInputPushed(Name32("move_camera"), testCase.value));
    EXPECT_NEAR(rigYawDegrees(world) - before, testCase.degrees, 1e-3f) << testCase.seconds << " s at " << testCase.value;
  }
}

// A drag on the character's area turns the rig from its second step on, 100 degrees per width
// of the area; a drag elsewhere or with the gamepad does not turn it.
TEST(CharacterEditorPushedInput, DragsTheCharacterRoundOnItsArea)
{
  CharacterEditorWorld world;
  world.useDevice(kMouseDevice);
  ASSERT_TRUE(world.pushEditor());
  world.frames(1u);
  const Ref area = world.uiShape(Name32("shape_char_movement"));
  ASSERT_TRUE(area.valid());
  const Tessel::UI3D::Shape::WorldRectangle rectangle = UI::Shape::getRectangleWorldSpace(area);
  const float width = rectangle.second.x - rectangle.first.x;
  const float y = 0.5f * (rectangle.first.y + rectangle.second.y);
  // Places the cursor at a fraction of the area's width, at half its height, so that a step
  // between two fractions converts directly into degrees.
  const auto at = [&](float p_Fraction) { UI::System::setCursorPosition(glm::vec2(rectangle.first.x + p_Fraction * width, y)); };
  const Name32 drag("mouse_drag");

  at(0.3f);
  // The drag works on the shape under the cursor, so the area itself has to be on top here or the
  // rest of the test would prove nothing.
  ASSERT_EQ(UI::System::getShapeCursorIsOver(), area);
  const float start = rigYawDegrees(world);
  EXPECT_TRUE(world.editor()->onInputPushed(drag, 1.0f));
  EXPECT_NEAR(rigYawDegrees(world), start, 1e-3f) << "the first step only takes the place";
  EXPECT_TRUE(world.editor()->isDragging());
  // From 0.3 to 0.5 is a fifth of the width, and 100 x 0.2 gives 20 degrees. Moving right turns
  // the rig in the negative direction.
  at(0.5f);
  EXPECT_TRUE(world.editor()->onInputPushed(drag, 1.0f));
  EXPECT_NEAR(rigYawDegrees(world) - start, -20.0f, 0.05f);

  world.useDevice(kGamepadDevice);
  const float beforePad = rigYawDegrees(world);
  // With the mouse this step from 0.5 to 0.9 would give 40 degrees. With the gamepad the push
  // still counts as handled, but the rig must stay where it is.
  at(0.9f);
  EXPECT_TRUE(world.editor()->onInputPushed(drag, 1.0f));
  EXPECT_NEAR(rigYawDegrees(world), beforePad, 1e-3f) << "no drag turns the rig with the gamepad";

  world.useDevice(kMouseDevice);
  // Outside the screen there is no shape under the cursor. Here the push is reported as not
  // handled, unlike the gamepad case above.
  UI::System::setCursorPosition(glm::vec2(-1.0f));
  EXPECT_FALSE(world.editor()->onInputPushed(drag, 1.0f)) << "nothing under the cursor";
  EXPECT_NEAR(rigYawDegrees(world), beforePad, 1e-3f);
}

TEST(CharacterEditorPushedInput, FillsTheHoldToFinishBar)
{
  CharacterEditorWorld world;
  ASSERT_TRUE(world.pushEditor());
  EXPECT_TRUE(world.editor()->onInputPushed(Name32("nav_select_confirm"), 0.4f));
  // The pushed value goes into the horizontal scale alone: 0.4 fills four tenths of the width. The
  // vertical scale and offset keep their fixed values.
  const Tessel::Math2::UVector2 size = UI::Shape::getSize(navigation.progressShape);
  EXPECT_FLOAT_EQ(size.scaleX, 0.4f);
  EXPECT_FLOAT_EQ(size.scaleY, 1.0f);
  EXPECT_FLOAT_EQ(size.offsetY, -2.0f);
}

// With the gamepad the focus routine puts the cursor on the shape; with the mouse it stays.
TEST(CharacterEditorFocus, PutsTheCursorOnTheShapeWithTheGamepadOnly)
{
  CharacterEditorWorld world;
  world.useDevice(kMouseDevice);
  ASSERT_TRUE(world.pushEditor());
  const Ref cell = Vantrel::faceGrid.cells[3].cellShape;
  ASSERT_TRUE(cell.valid());
  UI::System::setCursorPosition(glm::vec2(1.0f, 1.0f));
  // Taken after the cursor was moved away, so it holds what lies under the corner position. An
  // unchanged result shows that the mouse cursor was left alone.
  const Ref before = UI::System::getShapeCursorIsOver();
  world.editor()->focusShape(cell);
  EXPECT_EQ(UI::System::getShapeCursorIsOver(), before);

  world.useDevice(kGamepadDevice);
  world.editor()->focusShape(cell);
  // The topmost shape under the cursor may be a child of the cell, so the walk goes up the
  // parents. It ends at the cell, or at an invalid reference past the root, which fails the check.
  Ref hovered = UI::System::getShapeCursorIsOver();
  while (hovered.valid() && hovered != cell)
    hovered = UI::Shape::getParent(hovered);
  EXPECT_EQ(hovered, cell) << "the cursor is on the cell or a part of it";
  // Dividing by the screen size turns the position into a fraction of the screen, the unit in
  // which the cursor reports its own. The tolerance is one hundredth of the screen.
  const glm::vec2 centre = UI::Shape::getScreenPosition(cell) / UI::System::getScreenSize();
  EXPECT_NEAR(Cursor::getRelativePositionX(), centre.x, 0.01f);
  EXPECT_NEAR(Cursor::getRelativePositionY(), centre.y, 0.01f);
}

// A stepper under the cursor on a page gives the gamepad the slider's actions in place of the
// moves and the select; the mouse keeps the select.
TEST(CharacterEditorBindings, GiveAHoveredStepperTheSlider)
{
  // The device decides just the select action. The slider being on and the moves being off are
  // expected for both rows.
  struct Case
  {
    uint32_t device;
    bool selectEnabled;
  };
  for (const Case& testCase : {Case{kGamepadDevice, false}, Case{kMouseDevice, true}})
  {
    CharacterEditorWorld world;
    world.useDevice(kMouseDevice);
    ASSERT_TRUE(world.pushEditor());
    ASSERT_TRUE(Vantrel::stepperButton.buttonShape.valid());
    // The test names and shows the stepper itself instead of opening an option page. Both happen
    // before the pointing, so that the hover check finds a visible button.
    Vantrel::stepperButton.name = Vantrel::Button::kAgeName;
    UI::Shape::setVisible(Vantrel::stepperButton.root, true);
    CharacterEditorWorld::pointAt(Vantrel::stepperButton.buttonShape);
    ASSERT_TRUE(Vantrel::isButtonShape(UI::System::getShapeCursorIsOver()));
    // The pointing is done with the mouse in both rows. The device under test is chosen
    // afterwards, just before the bindings are rebuilt for it.
    world.useDevice(testCase.device);
    // Says that a page has the focus, which is what the stepper rule asks for, and then rebuilds
    // the bindings by hand because nothing else here triggers it.
    Vantrel::pageFocus = 0;
    world.editor()->initInputBindings();
    const ActionBindingState& bindings = world.input().getActionBindings();
    EXPECT_TRUE(bindings.isActionIdCategoryEnabled(kSliderCategory));
    EXPECT_FALSE(bindings.isActionIdEnabled(Name32("ce_move_west")));
    EXPECT_FALSE(bindings.isActionIdEnabled(Name32("ce_move_east")));
    EXPECT_EQ(bindings.isActionIdEnabled(Name32("ce_select")), testCase.selectEnabled) << testCase.device;
    world.popEditor();
  }
}
} // namespace
} // namespace VTCharacterEditorTest

namespace
{
using namespace VTCharacterEditorTest;

// Searches the list of played sequences for the location title by its hash. The manager is shared,
// so the list has to be cleared first or an older title would count.
bool titlePlayed()
{
  for (const auto& played : TimedActionSequenceManager::getInstance()->getPlayed())
  {
    if (played.name == Name32(0x125B75CDu))
      return true;
  }
  return false;
}

// Makes a new level the main one under the given name, which is how the game enters a level as far
// as the title rule is concerned.
void enterLevel(Name32 p_Name)
{
  Ptr<Level> level(new Level(p_Name));
  level->setLevelName(p_Name);
  LevelManager::getInstance()->setMainLevel(level);
}

// A level the game enters while the character editor is on top gets no location title; once the
// editor has gone, the next one does.
TEST(EditorLetterTitleRule, NoLocationTitleOverTheCharacterEditor)
{
  CharacterEditorWorld world;
  ASSERT_TRUE(world.pushEditor());
  // Cleared after the push, so nothing played earlier or by the activation can be mistaken for the
  // title.
  TimedActionSequenceManager::getInstance()->clear();
  enterLevel(Name32("forest"));
  EXPECT_FALSE(titlePlayed());
  world.popEditor();
  // The list is not cleared in between: it was just shown to hold no title, so one found now
  // belongs to this second level.
  enterLevel(Name32("harbour_2"));
  EXPECT_TRUE(titlePlayed());
  // Both managers are shared with the other tests, so the played list is emptied and the main
  // level is taken away again.
  TimedActionSequenceManager::getInstance()->clear();
  LevelManager::getInstance()->setMainLevel(Ptr<Level>());
}
} // namespace
