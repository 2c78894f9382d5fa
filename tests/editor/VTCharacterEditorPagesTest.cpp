// The character editor's pages on the shipped sheet: per page and gender the page shape shown,
// the widgets it places and what they are filled with, the marked options, the stepper's dots,
// the camera target and the shape to focus.

#include "VTCharacterEditorSheet.h"

#include "TesselRendererTextureFile.h"
#include "VTCharacterLookTables.h"

#include <cmath>


namespace VTCharacterEditorTest
{
namespace
{
using namespace Vantrel;
using Tessel::UI::Component::Image;

constexpr uint8_t kMaleLook = 0u;
constexpr uint8_t kFemaleLook = 1u;

uint32_t visibleCells(const PresetGrid& p_Grid)
{
  uint32_t count = 0u;
  for (const PresetGridCell& cell : p_Grid.cells)
    count += UI::Shape::getVisible(cell.cellShape) ? 1u : 0u;
  return count;
}

uint32_t visibleCells(const PresetGridBig& p_Grid)
{
  uint32_t count = 0u;
  for (const PresetGridBigCell& cell : p_Grid.cells)
    count += UI::Shape::getVisible(cell.cellShape) ? 1u : 0u;
  return count;
}

// The options whose cells show the selection mark.
std::vector<uint32_t> markedCells(const PresetGrid& p_Grid)
{
  std::vector<uint32_t> marked;
  for (const PresetGridCell& cell : p_Grid.cells)
  {
    if (UI::Shape::getVisible(cell.selectionMarker))
      marked.push_back(cell.optionIndex);
  }
  return marked;
}

uint32_t visibleChildren(Ref p_Shape)
{
  uint32_t count = 0u;
  for (uint32_t i = 0u; i < UI::Shape::getChildCount(p_Shape); ++i)
    count += UI::Shape::getVisible(UI::Shape::getChildByIndex(p_Shape, i)) ? 1u : 0u;
  return count;
}

class CharacterEditorPages : public ::testing::Test
{
protected:
  void SetUp() override
  {
    for (CharacterLook& look : characterEditorContext.looks)
      look = CharacterLook{};
    characterEditorContext.gender = kMaleLook;
    sheet.bindWidgets();
    sheet.hideAllPages();
  }
  void TearDown() override { characterEditorContext.gender = kMaleLook; }

  Ref show(uint32_t p_Hide, uint32_t p_Show)
  {
    Ref focus;
    return showPage(focus, sheet.ui, p_Hide, p_Show, characterEditorContext);
  }
  Ref pages() { return sheet.shape(Name32("shape_pages")); }
  // The names of the visible pages.
  std::vector<Name32> visiblePages()
  {
    std::vector<Name32> names;
    for (uint32_t i = 0u; i < UI::Shape::getChildCount(pages()); ++i)
    {
      const Ref page = UI::Shape::getChildByIndex(pages(), i);
      if (UI::Shape::getVisible(page) && UI::Shape::getName(page) != Name32("shape_active"))
        names.push_back(UI::Shape::getName(page));
    }
    return names;
  }

  CharacterEditorWorld world;
  EditorSheet sheet{world};
};

// Each page for each gender: the page shape shown, the widgets it shows with their option
// counts and first pictures, where the camera looks and what gets the focus.
TEST_F(CharacterEditorPages, ShowEachPageForEachGender)
{
  enum Focus
  {
    kNoFocus,
    kFaceCell,
    kMainCell,
    kLeftArrow
  };
  const glm::vec3 character{7.0f, 170.0f, 107.0f};
  const glm::vec3 head{7.0f, 177.0f, 76.0f};
  const glm::vec3 outfit{7.0f, 110.0f, 360.0f};
  const struct
  {
    uint32_t page;
    uint8_t gender;
    const char* shown;
    glm::vec3 camera;
    Focus focus;
    uint32_t mainCells, secondCells, colorCells, faceCells;
    uint32_t mainFirst, colorFirst;
    bool description, genderButtons, stepper, randomize;
  } cases[] = {
      {0u, kMaleLook, "page_character", character, kFaceCell, 0, 0, 0, 6, 0u, 0u, true, true, false, true},
      {0u, kFemaleLook, "page_character", character, kFaceCell, 0, 0, 0, 6, 0u, 0u, true, true, false, true},
      {1u, kMaleLook, "page_hair_male", head, kMainCell, 12, 8, 16, 0, 0xA22FAFBBu, 0x238165B3u, false, false, false, false},
      {1u, kFemaleLook, "page_hair_female", head, kMainCell, 12, 0, 16, 0, 0x73A86FFCu, 0x238165B3u, false, false, false, false},
      {2u, kMaleLook, "page_skin", head, kLeftArrow, 0, 0, 8, 0, 0u, 0x9B7E66F8u, false, false, true, false},
      {3u, kFemaleLook, "page_face_shape", head, kMainCell, 8, 8, 0, 0, 0xD645E8E9u, 0u, false, false, true, false},
      {3u, kMaleLook, "page_face_shape", head, kMainCell, 8, 8, 0, 0, 0xE3A993EAu, 0u, false, false, true, false},
      {4u, kMaleLook, "page_eyes", head, kMainCell, 8, 0, 12, 0, 0x0BB744D5u, 0xFE0EA0F0u, false, false, false, false},
      {5u, kFemaleLook, "page_eyebrows", head, kMainCell, 8, 0, 16, 0, 0xD4CF19ACu, 0x238165B3u, false, false, false, false},
      {6u, kMaleLook, "page_nose", head, kMainCell, 8, 0, 0, 0, 0x5A239384u, 0u, false, false, false, false},
      {7u, kFemaleLook, "page_mouth", head, kMainCell, 8, 0, 0, 0, 0x19E9A9DBu, 0u, false, false, false, false},
      {8u, kMaleLook, "page_ears", head, kMainCell, 8, 0, 0, 0, 0x23E3B4FAu, 0u, false, false, false, false},
      {9u, kFemaleLook, "page_outfit", outfit, kMainCell, 6, 0, 0, 0, 0xFCF273BAu, 0u, false, false, false, false},
  };
  for (const auto& c : cases)
  {
    const std::string label = std::to_string(c.page) + (c.gender == kFemaleLook ? " female" : " male");
    characterEditorContext.gender = c.gender;
    cameraTarget = glm::vec3(0.0f);
    const Ref focus = show(kNoEditorPage, c.page);
    EXPECT_EQ(visiblePages(), std::vector<Name32>{Name32(c.shown)}) << label;
    EXPECT_EQ(UI::Shape::getName(currentPage), Name32(c.shown)) << label;
    EXPECT_EQ(cameraTarget, c.camera) << label;
    const Ref expectedFocus = c.focus == kFaceCell    ? faceGrid.cells[0].cellShape
                              : c.focus == kMainCell  ? mainGrid.cells[0].cellShape
                              : c.focus == kLeftArrow ? stepperButton.leftArrow
                                                      : Ref::Invalid;
    EXPECT_EQ(focus, expectedFocus) << label;

    const struct
    {
      Ref root;
      uint32_t cells;
      uint32_t shown;
    } grids[] = {{mainGrid.root, c.mainCells, visibleCells(mainGrid)},
                 {secondGrid.root, c.secondCells, visibleCells(secondGrid)},
                 {colorGrid.root, c.colorCells, visibleCells(colorGrid)},
                 {faceGrid.root, c.faceCells, visibleCells(faceGrid)}};
    for (size_t g = 0u; g < 4u; ++g)
    {
      EXPECT_EQ(UI::Shape::getVisible(grids[g].root), grids[g].cells > 0u) << label << " grid " << g;
      if (grids[g].cells > 0u)
        EXPECT_EQ(grids[g].shown, grids[g].cells) << label << " grid " << g;
    }
    EXPECT_FALSE(UI::Shape::getVisible(thirdGrid.root)) << label;
    if (c.mainCells > 0u)
      EXPECT_EQ(Image::getImageName(mainGrid.cells[0].image), Name32(c.mainFirst)) << label;
    if (c.colorCells > 0u)
      EXPECT_EQ(Image::getImageName(colorGrid.cells[0].image), Name32(c.colorFirst)) << label;
    EXPECT_EQ(UI::Shape::getVisible(descriptionBox.root), c.description) << label;
    EXPECT_EQ(UI::Shape::getVisible(genderButtons.root), c.genderButtons) << label;
    EXPECT_EQ(UI::Shape::getVisible(stepperButton.root), c.stepper) << label;
    EXPECT_EQ(UI::Shape::getVisible(randomizeButton.root), c.randomize) << label;

    show(c.page, kNoEditorPage);
    EXPECT_TRUE(visiblePages().empty()) << label << " after leaving";
  }
}

// Page 0: the face presets of the gender with the current one lit, the origin story's texts,
// the gender buttons marking the gender, and the widgets on their anchors.
TEST_F(CharacterEditorPages, CharacterPageShowsPresetsAndOriginStory)
{
  for (uint8_t gender : {kMaleLook, kFemaleLook})
  {
    characterEditorContext.gender = gender;
    CharacterLook& look = characterEditorContext.currentLook();
    look.facePreset = 4u;
    look.originStory = 2u;
    Ref focus;
    showPage(focus, sheet.ui, kNoEditorPage, 0u, characterEditorContext);
    EXPECT_EQ(focus, faceGrid.cells[4].cellShape);
    for (uint32_t i = 0u; i < PresetGridBig::kCellCount; ++i)
    {
      EXPECT_EQ(faceGrid.cells[i].feature, CharacterEditorFeature::kFace);
      EXPECT_EQ(Image::getImageColor(faceGrid.cells[i].image), i == 4u ? glm::vec4(1.0f) : glm::vec4(0.37f, 0.37f, 0.37f, 1.0f))
          << i;
    }
    EXPECT_EQ(Image::getImageName(faceGrid.cells[0].image), gender == kFemaleLook ? Name32(0x735CDC7Au) : Name32(0xFA82EE7Bu));
    // Another preset chosen: the refresh lights and marks it alone.
    look.facePreset = 1u;
    refreshFacePresetSelection(Name32());
    for (uint32_t i = 0u; i < PresetGridBig::kCellCount; ++i)
    {
      EXPECT_EQ(UI::Shape::getVisible(faceGrid.cells[i].selectionMarker), i == 1u) << i;
      EXPECT_EQ(Image::getImageColor(faceGrid.cells[i].image).r, i == 1u ? 1.0f : 0.37f) << i;
    }
    EXPECT_EQ(UI::Component::Text::getStringId(descriptionBox.headingText), kPresetNameTextIds[2]);
    EXPECT_EQ(UI::Component::Text::getStringId(descriptionBox.descriptionText), kPresetDescriptionTextIds[2]);
    EXPECT_EQ(UI::Component::Text::getStringId(randomizeButton.labelText), Name32(0x4C0249C0u));
    EXPECT_EQ(genderButtons.name, GenderButtons::kName);
    EXPECT_EQ(randomizeButton.name, Button::kRandomizeName);
    EXPECT_EQ(UI::Shape::getVisible(genderButtons.maleActiveShape), gender == kMaleLook);
    EXPECT_EQ(UI::Shape::getVisible(genderButtons.femaleActiveShape), gender == kFemaleLook);
    EXPECT_EQ(Image::getImageColor(gender == kMaleLook ? genderButtons.maleImage : genderButtons.femaleImage), glm::vec4(1.0f));
    EXPECT_EQ(Image::getImageColor(gender == kMaleLook ? genderButtons.femaleImage : genderButtons.maleImage),
              glm::vec4(0.37f, 0.37f, 0.37f, 1.0f));

    // Each widget sits where the page's anchor says; the buttons also take its size.
    const Ref page = sheet.child(pages(), "page_character");
    const auto anchor = [&](uint32_t p_Name) { return UI::Shape::findChildByName(page, Name32(p_Name)); };
    const auto samePosition = [](Ref p_A, Ref p_B) {
      const auto a = UI::Shape::getPosition(p_A);
      const auto b = UI::Shape::getPosition(p_B);
      return a.scaleX == b.scaleX && a.offsetX == b.offsetX && a.scaleY == b.scaleY && a.offsetY == b.offsetY;
    };
    EXPECT_TRUE(samePosition(faceGrid.root, anchor(2082746979u)));
    EXPECT_TRUE(samePosition(descriptionBox.root, anchor(0xCC60AC97u)));
    EXPECT_TRUE(samePosition(genderButtons.root, anchor(0x863CA56Au)));
    EXPECT_TRUE(samePosition(randomizeButton.root, anchor(0xFBD2FCCCu)));
    EXPECT_EQ(UI::Shape::getSize(randomizeButton.root).scaleX, UI::Shape::getSize(anchor(0xFBD2FCCCu)).scaleX);
    // The randomise button is plain: no arrows or dots, and its body takes the cursor.
    EXPECT_FALSE(UI::Shape::getVisible(randomizeButton.dotsShape));
    EXPECT_FALSE(UI::Shape::getVisible(randomizeButton.leftArrow));
    EXPECT_EQ(UI::Shape::getInputReceptionMode(randomizeButton.buttonShape), 1u);
    show(0u, kNoEditorPage);
  }
}

// Each head preset's picture, as the head page shows it for each gender, is a portrait of that
// preset's head: the middle of its face in the skin tint of the preset's head recipe, and the top
// of its head in the recipe's hair tint where the preset wears hair.
TEST_F(CharacterEditorPages, EachHeadPresetsPictureShowsItsHeadsSkinAndHair)
{
  rapidjson::Document set;
  std::string reason;
  ASSERT_TRUE(Tessel::Foundation::JsonUtil::loadFromFile(set, "media-next/ui/imagesets/vt_ui_next.json", &reason)) << reason;
  const Tessel::Renderer::Textures::Texture atlas = Tessel::Renderer::Textures::loadFile(set["texture"].GetString(), &reason);
  ASSERT_FALSE(atlas.empty()) << reason;
  ASSERT_EQ(atlas.format(), 37u); // VK_FORMAT_R8G8B8A8_UNORM
  rapidjson::Document recipes;
  ASSERT_TRUE(Tessel::Foundation::JsonUtil::loadFromFile(recipes, "bin/MorphConfigurationManager.bin", &reason)) << reason;
  const auto tintOf = [&](Name32 p_Recipe, const char* p_Tint) {
    for (const rapidjson::Value& recipe : recipes["configurations"].GetArray())
    {
      if (std::strtoul(recipe["name"].GetString() + 2, nullptr, 16) == p_Recipe.getHash())
        return glm::vec3(recipe[p_Tint][0].GetFloat(), recipe[p_Tint][1].GetFloat(), recipe[p_Tint][2].GetFloat());
    }
    ADD_FAILURE() << "no head recipe " << p_Recipe.getHash();
    return glm::vec3(-1.0f);
  };
  // The picture's colour at a point given as a share of its width and height.
  const auto colourAt = [&](Name32 p_Image, float p_X, float p_Y) {
    char name[11];
    std::snprintf(name, sizeof(name), "0x%08X", p_Image.getHash());
    const rapidjson::Value& rect = set["images"][name];
    const uint32_t x = rect[0].GetUint() + uint32_t(p_X * rect[2].GetFloat());
    const uint32_t y = rect[1].GetUint() + uint32_t(p_Y * rect[3].GetFloat());
    const uint8_t* texel = atlas.data() + (size_t(y) * atlas.extent().x + x) * 4u;
    return glm::vec3(texel[0], texel[1], texel[2]) / 255.0f;
  };
  const auto near = [](const glm::vec3& p_A, const glm::vec3& p_B) { return glm::length(p_A - p_B) < 0.02f; };
  for (uint8_t gender : {kMaleLook, kFemaleLook})
  {
    characterEditorContext.gender = gender;
    show(kNoEditorPage, 0u);
    const LookTable<Name32>& heads = gender == kFemaleLook ? kFemalePresetHeadConfigurations : kMalePresetHeadConfigurations;
    const LookTable<Name32>& hair = gender == kFemaleLook ? kFemalePresetHairModels : kMalePresetHairModels;
    for (uint32_t i = 0u; i < PresetGridBig::kCellCount; ++i)
    {
      SCOPED_TRACE(testing::Message() << "gender " << int(gender) << ", preset " << i);
      const Name32 image = Image::getImageName(faceGrid.cells[i].image);
      const glm::vec3 skin = tintOf(heads[i], "skinTint");
      EXPECT_TRUE(near(colourAt(image, 0.5f, 0.55f), skin));
      const glm::vec3 crown = colourAt(image, 0.5f, 0.14f);
      EXPECT_EQ(near(crown, tintOf(heads[i], "hairTint")), hair[i].valid());
      EXPECT_FALSE(near(crown, skin));
    }
    show(0u, kNoEditorPage);
  }
}

// The hair page: the male one adds the beard grid of eight in two rows of four; the hair grid
// fills twelve of its sixteen cells; the current options are marked and marked again after a
// change; a grid that was never filled keeps no marks.
TEST_F(CharacterEditorPages, GridsMarkTheCurrentOptions)
{
  CharacterLook& look = characterEditorContext.currentLook();
  look.hairModel = 5u;
  look.hairColor = 11u;
  look.beardIndex = 0u;
  show(kNoEditorPage, 1u);
  EXPECT_EQ(markedCells(mainGrid), std::vector<uint32_t>{5u});
  EXPECT_EQ(markedCells(colorGrid), std::vector<uint32_t>{11u});
  EXPECT_EQ(markedCells(secondGrid), std::vector<uint32_t>{0u});
  // Twelve hair options in rows of four: the fourth row of the grid stays empty.
  for (uint32_t c = 0u; c < 4u; ++c)
    EXPECT_FALSE(UI::Shape::getVisible(mainGrid.cells[3u * PresetGrid::kColumns + c].cellShape)) << c;
  EXPECT_EQ(mainGrid.cells[2u * PresetGrid::kColumns + 3u].optionIndex, 11u);
  for (uint32_t i = 0u; i < 8u; ++i)
    EXPECT_TRUE(UI::Shape::getVisible(secondGrid.cells[(i / 4u) * PresetGrid::kColumns + i % 4u].cellShape)) << i;
  EXPECT_EQ(UI::Shape::getPosition(mainGrid.gridShape).scaleX, 0.0f);

  look.hairModel = 2u;
  look.hairColor = 0u;
  refreshPresetGridSelection(mainGrid, CharacterEditorFeature::kHair);
  refreshPresetGridSelection(colorGrid, CharacterEditorFeature::kHairColor);
  EXPECT_EQ(markedCells(mainGrid), std::vector<uint32_t>{2u});
  EXPECT_EQ(markedCells(colorGrid), std::vector<uint32_t>{0u});

  refreshPresetGridSelection(thirdGrid, CharacterEditorFeature::kHair);
  EXPECT_TRUE(markedCells(thirdGrid).empty());
  for (const PresetGridCell& cell : thirdGrid.cells)
    EXPECT_FALSE(cell.feature.valid());

  // The female hair page: no beard grid, whose anchor is hidden in the page.
  characterEditorContext.gender = kFemaleLook;
  show(1u, 1u);
  EXPECT_EQ(visiblePages(), std::vector<Name32>{Name32("page_hair_female")});
  EXPECT_FALSE(UI::Shape::getVisible(secondGrid.root));
  EXPECT_FALSE(UI::Shape::getVisible(sheet.child(sheet.child(pages(), "page_hair_female"), "0x50E81A75")));
}

// The outfit page's three columns sit centred; leaving a page through the next shows only the
// next; switching against a blank page hides nothing else.
TEST_F(CharacterEditorPages, PagesSwitchAndCentreTheirGrids)
{
  show(kNoEditorPage, 9u);
  EXPECT_FLOAT_EQ(UI::Shape::getPosition(mainGrid.gridShape).scaleX, 0.125f);
  for (uint32_t c = 0u; c < 4u; ++c)
    EXPECT_EQ(UI::Shape::getVisible(mainGrid.cells[c].cellShape), c < 3u) << c;
  show(9u, 6u);
  EXPECT_EQ(visiblePages(), std::vector<Name32>{Name32("page_nose")});
  EXPECT_FLOAT_EQ(UI::Shape::getPosition(mainGrid.gridShape).scaleX, 0.0f);
  show(kNoEditorPage, 1u);
  EXPECT_EQ(visiblePages(), (std::vector<Name32>{Name32("page_hair_male"), Name32("page_nose")}));
  show(1u, 4u);
  show(6u, 4u);
  EXPECT_EQ(visiblePages(), std::vector<Name32>{Name32("page_eyes")});
  // A page number past the table names no page.
  cameraTarget = glm::vec3(0.0f);
  show(40u, 40u);
  EXPECT_EQ(visiblePages(), std::vector<Name32>{Name32("page_eyes")});
  EXPECT_FALSE(UI::Shape::getVisible(mainGrid.root));
  EXPECT_EQ(cameraTarget, kCameraTargetAtActivation);
}

// The stepper's dots: one per option of the gender (age eight, fullness eight male and seven
// female), the current one grown; its arrows show and its body lets the cursor through.
TEST_F(CharacterEditorPages, StepperShowsOneDotPerOption)
{
  const struct
  {
    uint32_t page;
    uint8_t gender;
    uint8_t current;
    uint32_t dots;
  } cases[] = {{2u, kMaleLook, 3u, 8u}, {2u, kFemaleLook, 7u, 8u}, {3u, kMaleLook, 7u, 8u}, {3u, kFemaleLook, 6u, 7u}};
  for (const auto& c : cases)
  {
    const std::string label = std::to_string(c.page) + (c.gender == kFemaleLook ? " female" : " male");
    characterEditorContext.gender = c.gender;
    CharacterLook& look = characterEditorContext.currentLook();
    look.ageIndex = c.current;
    look.fullnessIndex = c.current;
    show(kNoEditorPage, c.page);
    EXPECT_EQ(stepperButton.name, c.page == 2u ? Button::kAgeName : Button::kFullnessName) << label;
    EXPECT_EQ(visibleChildren(stepperButton.dotsShape), c.dots) << label;
    EXPECT_TRUE(UI::Shape::getVisible(stepperButton.leftArrow) && UI::Shape::getVisible(stepperButton.rightArrow)) << label;
    EXPECT_TRUE(UI::Shape::getVisible(stepperButton.decoShape)) << label;
    EXPECT_EQ(UI::Shape::getInputReceptionMode(stepperButton.buttonShape), 0u) << label;
    EXPECT_EQ(UI::Component::Text::getStringId(stepperButton.labelText), c.page == 2u ? Name32(0xDB4318A3u) : Name32(0x91E50ECCu))
        << label;
    // The dots' animations take a fifth of a second.
    world.frames(15u);
    for (uint32_t i = 0u; i < c.dots; ++i)
    {
      const Ref dot = UI::Shape::getChildByIndex(stepperButton.dotsShape, i);
      const float scale = i == c.current ? 1.6f : 1.0f;
      const float colour = i == c.current ? 1.0f : 0.5f;
      EXPECT_NEAR(UI::Shape::getScale(dot).x, scale, 1e-3f) << label << " dot " << i;
      EXPECT_NEAR(Image::getImageColor(UI::Shape::getChildByIndex(dot, 0u)).r, colour, 1e-3f) << label << " dot " << i;
    }
    show(c.page, kNoEditorPage);
  }
}
} // namespace
} // namespace VTCharacterEditorTest
