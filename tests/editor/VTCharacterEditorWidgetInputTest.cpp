// The character editor's widgets that act on input: the age and fullness steppers, the
// randomise button and the gender buttons, clicked and stepped with the cursor on their shapes
// in a running game; checked on the look records, both head morphs, the shapes and the sounds.
#include "VTCharacterEditorContext.h"
#include "VTCharacterEditorWidgets.h"
#include "VTCharacterEditorWorld.h"
#include "VTCharacterLookTables.h"

#include "TesselCoreModelComponent.h"
#include "TesselCoreMorphConfiguration.h"
#include "TesselCoreSoundSystem.h"
#include "TesselMath2Util.h"

#include <rapidjson/document.h>

#include <cstring>

namespace VTCharacterEditorTest
{
namespace
{
using Tessel::Foundation::String;
namespace Feature = Vantrel::CharacterEditorFeature;

const Name32 kSelect("ce_select");
const Name32 kAdjustUp("ce_adjust_up");
const Name32 kAdjustDown("ce_adjust_down");
// These part names must match the shape names in the description that SetUp parses, since each
// part is looked up by name there.
const Name32 kBody("shape_button");
const Name32 kLeft("shape_button_left");
const Name32 kRight("shape_button_right");
const Name32 kMaleButtonShape("shape_button_male");
const Name32 kFemaleButtonShape("shape_button_female");

// The error text stays in here, so a caller learns of a failed creation only from the returned
// reference, which SetUp checks with valid().
Ref makeShapes(const char* p_Description)
{
  rapidjson::Document document;
  document.Parse(p_Description);
  Tessel::Foundation::String error;
  return UI::System::createShape(document, Ref::Invalid, error);
}

// A game with the editor's context bound to its hero and menu character, preset 0 on the
// hero's head, and one Button (or the gender buttons) of its own on the screen: the body in the
// middle, the arrows left and right.
class CharacterEditorWidgetInput : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The binding comes first because the steps below write through the context's two head morphs.
    ASSERT_TRUE(Vantrel::bindCharacterContext(context(), m_World.module()));
    // The context is one global object shared by the tests, so each starts from default looks,
    // whatever an earlier one left behind.
    for (Vantrel::CharacterLook& look : context().looks)
      look = Vantrel::CharacterLook();
    context().gender = 0u;
    // The preset is set and the hero's mesh rebuilt before the copy, so that both heads start out
    // with the same configuration.
    Vantrel::setHeadPreset(0u, context().headMorph);
    context().headMorph->regenerateHeadMorphMesh();
    context().menuHeadMorph->copyPresetFromComponentAndGenerate(*context().headMorph);

    // Neither gender starts as the active one: both "_active" shapes are hidden and both images
    // have the grey 0.37, so a change to either shows what a click did.
    m_Root = makeShapes(R"({"name": "widget_input_test", "size": [1, 0, 1, 0], "children": [
        {"name": "shape_button", "size": [0.2, 0, 0.2, 0], "position": [0, 0, 0, 0],
         "components": [{"type": "Panel", "color": [1, 1, 1, 1]}]},
        {"name": "shape_button_left", "size": [0.1, 0, 0.2, 0], "position": [-0.3, 0, 0, 0],
         "components": [{"type": "Panel", "color": [1, 1, 1, 1]}]},
        {"name": "shape_button_right", "size": [0.1, 0, 0.2, 0], "position": [0.3, 0, 0, 0],
         "components": [{"type": "Panel", "color": [1, 1, 1, 1]}]},
        {"name": "shape_button_male", "size": [0.1, 0, 0.2, 0], "position": [-0.3, 0, 0.3, 0],
         "components": [{"type": "Panel", "color": [1, 1, 1, 1]}],
         "children": [{"name": "_active", "visible": false, "internal": true},
                      {"name": "image", "internal": true, "components": [{"type": "Image", "color": [0.37, 0.37, 0.37, 1]}]}]},
        {"name": "shape_button_female", "size": [0.1, 0, 0.2, 0], "position": [0.3, 0, 0.3, 0],
         "components": [{"type": "Panel", "color": [1, 1, 1, 1]}],
         "children": [{"name": "_active", "visible": false, "internal": true},
                      {"name": "image", "internal": true, "components": [{"type": "Image", "color": [0.37, 0.37, 0.37, 1]}]}]}]})");
    ASSERT_TRUE(m_Root.valid());
    // The widgets are wired by hand instead of through initShapes, so the tests need no editor
    // sheet. The button's name stays open here, as each test picks the stepper or the randomise
    // button by setting it.
    m_Button.buttonShape = shape(kBody);
    m_Button.leftArrow = shape(kLeft);
    m_Button.rightArrow = shape(kRight);
    // onInputAction is called without a widget, so it depends on the address kept in the user data
    // of the shape under the cursor. Without it the input is refused, as the rows with userData
    // false show.
    for (const Ref part : {m_Button.buttonShape, m_Button.leftArrow, m_Button.rightArrow})
      UI::Shape::setUserData(part, reinterpret_cast<uint64_t>(&m_Button));
    m_Gender.name = Vantrel::GenderButtons::kName;
    m_Gender.maleButton = shape(kMaleButtonShape);
    m_Gender.femaleButton = shape(kFemaleButtonShape);
    // Both gender buttons have children called "_active" and "image", so these are looked up below
    // their own button and not from the root.
    m_Gender.maleActiveShape = UI::Shape::findChildByName(m_Gender.maleButton, Name32("_active"));
    m_Gender.femaleActiveShape = UI::Shape::findChildByName(m_Gender.femaleButton, Name32("_active"));
    m_Gender.maleImage = UI::Shape::findChildByName(m_Gender.maleButton, Name32("image"));
    m_Gender.femaleImage = UI::Shape::findChildByName(m_Gender.femaleButton, Name32("image"));
    for (const Ref part : {m_Gender.maleButton, m_Gender.femaleButton})
      UI::Shape::setUserData(part, reinterpret_cast<uint64_t>(&m_Gender));
  }
  // The shapes hold the addresses of m_Button and m_Gender. TearDown runs before the fixture's
  // members are destroyed, so the shapes go first, while the game still runs.
  void TearDown() override { UI::System::destroyShape(m_Root); }

  static Vantrel::CharacterEditorContext& context() { return Vantrel::characterEditorContext; }
  // Tests that change the gender do so before they call this, so that they fill and read the
  // record of the gender they mean.
  static Vantrel::CharacterLook& look() { return context().currentLook(); }
  Ref shape(Name32 p_Name) const { return UI::Shape::findChildByName(m_Root, p_Name); }
  // The cursor on the part; false when the part does not take it. Every part shows and takes
  // the cursor first (a finished step or a randomise hides or locks some of them).
  bool pointAtPart(Name32 p_Name)
  {
    for (const Name32 part : {kBody, kLeft, kRight, kMaleButtonShape, kFemaleButtonShape})
    {
      // Both are set for all five parts and not just the wanted one, so that every case starts
      // from the same screen.
      UI::Shape::setVisible(shape(part), true);
      UI::Shape::setInputReceptionMode(shape(part), 1u);
    }
    CharacterEditorWorld::pointAt(shape(p_Name));
    // Tests assert this result before they send input. Otherwise a cursor that missed the part
    // would look just like a widget that refused the action.
    return UI::System::getShapeCursorIsOver() == shape(p_Name);
  }

  // Members are built in this order and destroyed in reverse, so the game exists before the
  // assertion log, the shape reference and the widgets, and outlasts them.
  CharacterEditorWorld m_World;
  AssertionLog m_Assertions;
  Ref m_Root;
  Vantrel::Button m_Button;
  Vantrel::GenderButtons m_Gender;
};

// One button plays both steppers in turn. Each row writes a start index into the look record,
// sends one action with the cursor on one part, and checks the record, the edit mode, the sound
// and, where a row allows it, the two heads.
TEST_F(CharacterEditorWidgetInput, SteppersWrapAroundTheGendersOptionsAndRebuildBothHeads)
{
  struct Case
  {
    Name32 stepper;
    uint8_t gender;
    uint8_t start;
    Name32 action;
    Name32 part;
    uint8_t expected;
  };
  const Name32 age = Vantrel::Button::kAgeName;
  const Name32 fullness = Vantrel::Button::kFullnessName;
  // Age has the indices 0 to 7 for both genders; fullness has 0 to 7 for gender 0 but only 0 to 6
  // for gender 1. So a right click at fullness 6 gives 0 for gender 1, while a step up at 6 gives
  // 7 for gender 0. For a click the arrow sets the direction; for an adjust action the action
  // does, so adjust up over the left arrow still takes age 7 to 0.
  const Case cases[] = {
      {age, 0u, 0u, kSelect, kLeft, 7u},           {age, 0u, 7u, kSelect, kRight, 0u},
      {age, 1u, 3u, kSelect, kRight, 4u},          {age, 0u, 0u, kAdjustDown, kBody, 7u},
      {age, 1u, 7u, kAdjustUp, kLeft, 0u},         {fullness, 0u, 7u, kSelect, kRight, 0u},
      {fullness, 0u, 0u, kSelect, kLeft, 7u},      {fullness, 1u, 6u, kSelect, kRight, 0u},
      {fullness, 1u, 0u, kSelect, kLeft, 6u},      {fullness, 1u, 6u, kAdjustUp, kBody, 0u},
      {fullness, 0u, 6u, kAdjustUp, kRight, 7u},   {fullness, 1u, 0u, kAdjustDown, kBody, 6u},
      // A click on the body steps nothing but still finishes the edit.
      {age, 0u, 5u, kSelect, kBody, 5u},           {fullness, 1u, 2u, kSelect, kBody, 2u},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.stepper.getString() << " gender " << int(c.gender) << " from "
                                    << int(c.start) << " " << c.action.getString() << " on " << c.part.getString());
    m_Button.name = c.stepper;
    context().gender = c.gender;
    // Cleared so that the 2 expected below must come from this row's input and not from the row
    // before.
    look().editMode = 0u;
    const bool isAge = c.stepper == age;
    (isAge ? look().ageIndex : look().fullnessIndex) = c.start;
    // Done anew for each row, because a finished step may have hidden or locked the part.
    ASSERT_TRUE(pointAtPart(c.part));
    // Another sound is played first, so the check of the last sound can't pass on the one left by
    // the previous row.
    Tessel::Core::SoundSystem::playUISound(Name32("ui_test_silence"), false);
    EXPECT_TRUE(Vantrel::Button::onInputAction(c.action));
    EXPECT_EQ(isAge ? look().ageIndex : look().fullnessIndex, c.expected);
    EXPECT_EQ(look().editMode, 2u);
    EXPECT_EQ(Tessel::Core::SoundSystem::getLastUISound(), Name32("ui_menu_move"));
    const Tessel::Core::MorphMeshComponent& head = *context().headMorph;
    const Tessel::Core::MorphMeshComponent& menu = *context().menuHeadMorph;
    // The start index goes into the record alone and not onto the heads, so a click that steps
    // nothing offers no head value to compare. After a step both heads carry the table's value:
    // from 3 to the right, kAgeSteps[4].
    if (isAge && c.part != kBody)
    {
      EXPECT_FLOAT_EQ(head.getMorphMeshAge(), Vantrel::kAgeSteps[c.expected]);
      EXPECT_FLOAT_EQ(menu.getMorphMeshAge(), Vantrel::kAgeSteps[c.expected]);
    }
    else if (!isAge && (c.part != kBody || c.action != kSelect))
    {
      // The table depends on the gender, as the same index can mean another fullness, and index 7
      // exists only in the male one.
      const auto& steps = c.gender == 1u ? Vantrel::kFemaleFullnessSteps : Vantrel::kMaleFullnessSteps;
      EXPECT_FLOAT_EQ(head.getMorphMeshDisplacementFullness(), steps[c.expected]);
      EXPECT_FLOAT_EQ(menu.getMorphMeshDisplacementFullness(), steps[c.expected]);
    }
  }
  EXPECT_TRUE(m_Assertions.messages().empty());
}

// A press enlarges the arrow of the step's direction at once, and the following frames bring it
// back to rest. The rest scale differs by row: 1.15 in x and y for an age arrow under the cursor,
// 1 for the fullness arrow and for age arrows stepped from the body.
TEST_F(CharacterEditorWidgetInput, StepperArrowsGrowAtAPressAndSettleAtTheirRestScale)
{
  struct Case
  {
    Name32 stepper;
    Name32 action;
    Name32 part;
    // The arrow expected to grow. It differs from the part under the cursor when an adjust action
    // is sent over the body.
    Name32 pressed;
    glm::vec3 rest;
  };
  const Case cases[] = {
      {Vantrel::Button::kAgeName, kSelect, kLeft, kLeft, {1.15f, 1.15f, 1.0f}},
      {Vantrel::Button::kAgeName, kSelect, kRight, kRight, {1.15f, 1.15f, 1.0f}},
      {Vantrel::Button::kFullnessName, kSelect, kLeft, kLeft, {1.0f, 1.0f, 1.0f}},
      {Vantrel::Button::kAgeName, kAdjustUp, kBody, kRight, {1.0f, 1.0f, 1.0f}},
      {Vantrel::Button::kAgeName, kAdjustDown, kBody, kLeft, {1.0f, 1.0f, 1.0f}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.stepper.getString() << " " << c.action.getString() << " on "
                                    << c.part.getString());
    m_Button.name = c.stepper;
    // The first row leaves the left arrow at 1.15, yet the second expects it at exactly 1 while
    // the right one is pressed, so both are reset.
    UI::Shape::setScale(shape(kLeft), glm::vec3(1.0f));
    UI::Shape::setScale(shape(kRight), glm::vec3(1.0f));
    ASSERT_TRUE(pointAtPart(c.part));
    ASSERT_TRUE(Vantrel::Button::onInputAction(c.action));
    // Read before any frame runs, so this is the scale set by the press itself, on all three axes.
    EXPECT_EQ(UI::Shape::getScale(shape(c.pressed)), glm::vec3(1.3f));
    EXPECT_EQ(UI::Shape::getScale(shape(c.pressed == kLeft ? kRight : kLeft)), glm::vec3(1.0f));
    // Sixty frames are enough for the arrow to come to rest within the tolerance below.
    m_World.frames(60u);
    const glm::vec3 settled = UI::Shape::getScale(shape(c.pressed));
    EXPECT_NEAR(settled.x, c.rest.x, 1e-4f);
    EXPECT_NEAR(settled.y, c.rest.y, 1e-4f);
    EXPECT_NEAR(settled.z, c.rest.z, 1e-4f);
  }
}

// Each row spoils one condition of a working input and expects false and an unchanged look. Only a
// missing menu head also raises an assertion; the other refusals are silent.
TEST_F(CharacterEditorWidgetInput, ButtonsIgnoreWhatTheyDoNotHandleAndRefuseWithoutBothHeads)
{
  const Vantrel::CharacterLook before = look();
  struct Case
  {
    const char* what;
    Name32 buttonName;
    Name32 action;
    Name32 part;
    // False puts 0 into the shape's user data, so that the shape leads to no widget.
    bool userData;
    bool menuHead;
    bool assertion;
  };
  const Case cases[] = {
      {"another action", Vantrel::Button::kAgeName, Name32("ce_back"), kLeft, true, true, false},
      {"a button of another name", Name32("button_other"), kSelect, kLeft, true, true, false},
      {"a step on the randomise button", Vantrel::Button::kRandomizeName, kAdjustUp, kBody, true, true, false},
      {"no widget on the shape", Vantrel::Button::kAgeName, kSelect, kLeft, false, true, false},
      {"no shape a button owns", Vantrel::Button::kAgeName, kSelect, kMaleButtonShape, true, true, false},
      {"no menu head", Vantrel::Button::kAgeName, kSelect, kLeft, true, false, true},
      {"no menu head for a step", Vantrel::Button::kFullnessName, kAdjustDown, kBody, true, false, true},
  };
  // Kept so that the pointer, which some rows replace with null, can be put back into the global
  // context after each row.
  Tessel::Core::MorphMeshComponent* menuHead = context().menuHeadMorph;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    m_Button.name = c.buttonName;
    // In the row with the male button's shape this makes the shape point to m_Button, although it
    // is none of that button's three parts. The refusal then rests on the shape and not on missing
    // user data.
    UI::Shape::setUserData(shape(c.part), c.userData ? reinterpret_cast<uint64_t>(&m_Button) : 0u);
    context().menuHeadMorph = c.menuHead ? menuHead : nullptr;
    ASSERT_TRUE(pointAtPart(c.part));
    // The log keeps growing over the rows, so each row compares with the count just before its own
    // input.
    const size_t assertions = m_Assertions.messages().size();
    EXPECT_FALSE(Vantrel::Button::onInputAction(c.action));
    EXPECT_TRUE(sameLook(look(), before));
    EXPECT_EQ(m_Assertions.messages().size(), assertions + (c.assertion ? 1u : 0u));
    if (c.assertion)
      EXPECT_EQ(m_Assertions.messages().back(), "MorphComponents not available");
    context().menuHeadMorph = menuHead;
    // Each shape gets its real owner back: the male button's shape belongs to m_Gender, the others
    // used here to m_Button.
    UI::Shape::setUserData(shape(c.part), c.part == kMaleButtonShape ? reinterpret_cast<uint64_t>(&m_Gender)
                                                          : reinterpret_cast<uint64_t>(&m_Button));
  }
  // Nothing under the cursor.
  CharacterEditorWorld::pointAt(Ref::Invalid);
  EXPECT_FALSE(Vantrel::Button::onInputAction(kSelect));
  EXPECT_FALSE(Vantrel::GenderButtons::onInputAction(kSelect));
}

TEST_F(CharacterEditorWidgetInput, RandomiseDrawsOneHeadPerSeedAndShowsItOnBothHeads)
{
  m_Button.name = Vantrel::Button::kRandomizeName;
  ASSERT_TRUE(pointAtPart(kBody));
  // Sets the random state, clears the look and clicks once. The result is returned as a copy, so
  // later draws don't change looks already kept. Face preset 4 is a marker: the draw must leave it
  // alone, which is checked below.
  const auto randomise = [&](uint32_t p_Seed) {
    Tessel::Math2::Util::Detail::randomIntState() = p_Seed;
    look() = Vantrel::CharacterLook();
    look().facePreset = 4u;
    EXPECT_TRUE(Vantrel::Button::onInputAction(kSelect));
    return look();
  };
  for (uint8_t gender = 0u; gender < 2u; ++gender)
  {
    SCOPED_TRACE(testing::Message() << "gender " << int(gender));
    context().gender = gender;
    const Vantrel::CharacterLook first = randomise(1234u);
    const Vantrel::CharacterLook again = randomise(1234u);
    EXPECT_TRUE(sameLook(first, again));
    bool differs = false;
    // Two seeds may happen to draw the same look, so up to five others are tried, 7919, 15838 and
    // so on, and the first that differs ends the search.
    for (uint32_t seed = 1u; seed < 6u && !differs; ++seed)
      differs = !sameLook(randomise(seed * 7919u), first);
    EXPECT_TRUE(differs);
    // The loop above left another seed's draw on the heads. Seed 1234 is drawn again so that the
    // record and the heads belong together in the checks below.
    const Vantrel::CharacterLook& result = randomise(1234u);
    EXPECT_EQ(result.editMode, 1u);
    EXPECT_EQ(result.facePreset, 4u);
    EXPECT_EQ(Tessel::Core::SoundSystem::getLastUISound(), Name32("ui_menu_select"));
    const bool female = gender == 1u;
    const Tessel::Core::MorphMeshComponent& head = *context().headMorph;
    const Tessel::Core::MorphMeshComponent& menu = *context().menuHeadMorph;
    const auto& hairModels = female ? Vantrel::kFemaleHairModelNames : Vantrel::kMaleHairModelNames;
    // The drawn indices are checked against the gender's own tables before they are used to read
    // from them.
    ASSERT_LT(result.hairModel, hairModels.size());
    ASSERT_LT(result.fullnessIndex, (female ? Vantrel::kFemaleFullnessSteps : Vantrel::kMaleFullnessSteps).size());
    EXPECT_EQ(head.getHairModelName(), hairModels[result.hairModel]);
    EXPECT_EQ(head.getSkinTint(), Vantrel::kSkinColors[result.skinColor]);
    EXPECT_EQ(head.getEyeTint(), Vantrel::kEyeColors[result.eyeColor]);
    EXPECT_EQ(head.getHairTint(), Vantrel::kHairColors[result.hairColor]);
    EXPECT_FLOAT_EQ(head.getMorphMeshAge(), Vantrel::kAgeSteps[result.ageIndex]);
    // Each of the eight shape features holds an index into the gender's table of head
    // configurations, and the head must use that entry for the same feature.
    for (uint32_t k = 0u; k < 8u; ++k)
    {
      EXPECT_EQ(head.getRandomShapeConfiguration(k),
                (female ? Vantrel::kFemaleEditorHeadConfigurations : Vantrel::kMaleEditorHeadConfigurations)[result.shapeFeatures[k]]);
    }
    EXPECT_EQ(menu.getHairModelName(), head.getHairModelName());
    EXPECT_EQ(menu.getSkinTint(), head.getSkinTint());
    // A female head gets no beard table.
    if (female)
    {
      // The male pass runs first and leaves one beard attachment on this same head, so the empty
      // list shows that her draw removed it.
      EXPECT_EQ(result.beardIndex, 0u);
      EXPECT_TRUE(head.getAttachmentMorphMeshNameArray().empty());
    }
    else
    {
      // The size is asserted first because the next check reads element 0.
      ASSERT_EQ(head.getAttachmentMorphMeshNameArray().size(), 1u);
      EXPECT_EQ(head.getAttachmentMorphMeshNameArray()[0].getAttachmentName(),
                Vantrel::kAttachmentMorphMeshNames[result.beardIndex]);
    }
  }
}

// Covers both ways of restoring a look. Hers has edit mode 0 and comes back as a whole preset; his
// has edit mode 1 from the draw and comes back from its single features. Neither switch may alter
// his record.
TEST_F(CharacterEditorWidgetInput, GenderSwitchReappliesTheOtherGendersLookOnBothCharacters)
{
  // A randomised male look; the female one is her preset 2 with outfit 3.
  m_Button.name = Vantrel::Button::kRandomizeName;
  ASSERT_TRUE(pointAtPart(kBody));
  // A fixed seed gives the same male look in every run.
  Tessel::Math2::Util::Detail::randomIntState() = 99u;
  ASSERT_TRUE(Vantrel::Button::onInputAction(kSelect));
  // A copy, so that the record can be compared with it after each switch.
  const Vantrel::CharacterLook male = context().looks[0];
  ASSERT_EQ(male.editMode, 1u);
  context().looks[1].facePreset = 2u;
  context().looks[1].outfitIndex = 3u;

  ASSERT_TRUE(pointAtPart(kFemaleButtonShape));
  EXPECT_TRUE(Vantrel::GenderButtons::onInputAction(kSelect));
  EXPECT_EQ(context().gender, 1u);
  EXPECT_EQ(Tessel::Core::SoundSystem::getLastUISound(), Name32("ui_menu_select"));
  EXPECT_TRUE(UI::Shape::getVisible(m_Gender.femaleActiveShape));
  EXPECT_FALSE(UI::Shape::getVisible(m_Gender.maleActiveShape));
  EXPECT_EQ(UI::Component::Image::getImageColor(m_Gender.femaleImage), glm::vec4(1.0f));
  EXPECT_EQ(UI::Component::Image::getImageColor(m_Gender.maleImage), glm::vec4(0.37f, 0.37f, 0.37f, 1.0f));
  Tessel::Core::MorphMeshComponent& head = *context().headMorph;
  Tessel::Core::MorphMeshComponent& menu = *context().menuHeadMorph;
  // Her preset is applied again, and both heads are hers.
  EXPECT_EQ(head.getBaseMorphMeshConfigurationName(), Vantrel::kFemalePresetHeadConfigurations[2]);
  EXPECT_EQ(menu.getBaseMorphConfigurationTemplateName(), Vantrel::kFemaleTemplateName);
  EXPECT_EQ(menu.getHairModelName(), Vantrel::kFemalePresetHairModels[2]);
  EXPECT_EQ(context().looks[1].editMode, 0u);
  EXPECT_TRUE(sameLook(context().looks[0], male));
  // The menu character wears her outfit.
  for (GameObject* character : {context().character, context().menuCharacter})
  {
    // Outfit 3 was set only in her record, so this model name on both characters shows that the
    // switch applied her outfit beyond the heads.
    GameObject* upperBody = character->getChildByName(Name32("upperbody"));
    ASSERT_NE(upperBody, nullptr);
    ASSERT_NE(upperBody->findComponent<Tessel::Core::ModelComponent>(), nullptr);
    EXPECT_EQ(upperBody->findComponent<Tessel::Core::ModelComponent>()->getModelName(),
              Name32("char_outfit_vexatech_female_upperbody"));
  }

  // Choosing her again changes nothing but is handled.
  const Name32 configuration = head.getBaseMorphMeshConfigurationName();
  // A made-up hair name serves as a marker: had the second click applied her look again, the
  // preset's hair would have replaced it. The cursor is still on her button.
  head.setHairModelName(Name32("hair_left_as_it_was"));
  EXPECT_TRUE(Vantrel::GenderButtons::onInputAction(kSelect));
  EXPECT_EQ(context().gender, 1u);
  EXPECT_EQ(head.getHairModelName(), Name32("hair_left_as_it_was"));
  EXPECT_EQ(head.getBaseMorphMeshConfigurationName(), configuration);

  // Back to him: the randomised look comes back feature by feature on his base shape.
  ASSERT_TRUE(pointAtPart(kMaleButtonShape));
  EXPECT_TRUE(Vantrel::GenderButtons::onInputAction(kSelect));
  EXPECT_EQ(context().gender, 0u);
  EXPECT_TRUE(UI::Shape::getVisible(m_Gender.maleActiveShape));
  EXPECT_FALSE(UI::Shape::getVisible(m_Gender.femaleActiveShape));
  // With edit mode 1 the base is entry 0 of the editor's table and not a preset's configuration;
  // the drawn features are laid over it. The chin, for one, takes the entry that shapeFeatures[3]
  // names.
  EXPECT_EQ(head.getBaseMorphMeshConfigurationName(), Vantrel::kMaleEditorHeadConfigurations[0]);
  EXPECT_EQ(head.getHairModelName(), Vantrel::kMaleHairModelNames[male.hairModel]);
  EXPECT_EQ(head.getSkinTint(), Vantrel::kSkinColors[male.skinColor]);
  EXPECT_EQ(head.getFeatureWeightsConfiguration(Feature::kChin), Vantrel::kMaleEditorHeadConfigurations[male.shapeFeatures[3]]);
  EXPECT_FLOAT_EQ(head.getMorphMeshAge(), Vantrel::kAgeSteps[male.ageIndex]);
  EXPECT_EQ(menu.getHairModelName(), head.getHairModelName());
  EXPECT_TRUE(sameLook(context().looks[0], male));
  EXPECT_TRUE(m_Assertions.messages().empty());
}

// Gender 0 is current and the cursor is on the female button, so a select handled by mistake would
// show as gender 1 and a visible "_active" shape.
TEST_F(CharacterEditorWidgetInput, GenderButtonsAnswerOnlyTheirOwnSelect)
{
  struct Case
  {
    const char* what;
    Name32 name;
    Name32 action;
    bool userData;
    bool menuHead;
    // The message expected from a refusal, or null where the row expects none.
    const char* assertion;
  };
  const Case cases[] = {
      {"a step action", Vantrel::GenderButtons::kName, kAdjustUp, true, true, nullptr},
      {"another widget name", Name32("button_other"), kSelect, true, true, nullptr},
      {"no widget on the shape", Vantrel::GenderButtons::kName, kSelect, false, true, nullptr},
      {"no menu head", Vantrel::GenderButtons::kName, kSelect, true, false, "MorphComponents not available"},
  };
  Tessel::Core::MorphMeshComponent* menuHead = context().menuHeadMorph;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    m_Gender.name = c.name;
    // Written anew in every row, so a row without user data doesn't affect the next.
    UI::Shape::setUserData(shape(kFemaleButtonShape), c.userData ? reinterpret_cast<uint64_t>(&m_Gender) : 0u);
    context().menuHeadMorph = c.menuHead ? menuHead : nullptr;
    ASSERT_TRUE(pointAtPart(kFemaleButtonShape));
    const size_t assertions = m_Assertions.messages().size();
    EXPECT_FALSE(Vantrel::GenderButtons::onInputAction(c.action));
    EXPECT_EQ(context().gender, 0u);
    EXPECT_FALSE(UI::Shape::getVisible(m_Gender.femaleActiveShape));
    if (c.assertion != nullptr)
    {
      ASSERT_EQ(m_Assertions.messages().size(), assertions + 1u);
      EXPECT_EQ(m_Assertions.messages().back(), c.assertion);
    }
    // Put back at once, because the next row needs the menu head again.
    context().menuHeadMorph = menuHead;
  }
  // A stepper's shape is not a gender button.
  m_Gender.name = Vantrel::GenderButtons::kName;
  // The widget's name is right again and the action is a select, so what is left to refuse is the
  // shape, whose user data leads to the stepper.
  ASSERT_TRUE(pointAtPart(kLeft));
  EXPECT_FALSE(Vantrel::GenderButtons::onInputAction(kSelect));
}
} // namespace
} // namespace VTCharacterEditorTest
