// The character editor's pages: which page shape shows, what each page fills its widgets with
// and where the editor camera looks while it shows. A page is a child of the sheet's
// "shape_pages"; its anchor shapes say where it wants its widgets (VTCharacterEditorPageAnchors).
#include "VTCharacterEditorPages.h"

#include "TesselUISystem.h"
#include "VTCharacterEditorContext.h"
#include "VTCharacterEditorWidgets.h"
#include "VTCharacterLookTables.h"

#include <algorithm>

namespace Vantrel
{
// Switches the editor from one page to another and fills the shared widgets for the page now
// showing. showPage first lets switchPage hide the old page, show the new one and anchor the
// widgets to it, then sets titles, pictures and feature names and hands back the shape that takes
// the focus. The same few global grids and buttons serve the pages in turn, so a page fills them
// again at each showing. The position in this table is the page number that showPage switches on;
// the last two entries are empty and stand for no page.
const Name32 kEditorPageNames[kEditorPageCount] = {
    Name32("page_character"), Name32("page_hair"),     Name32("page_skin"), Name32("page_face_shape"),
    Name32("page_eyes"),      Name32("page_eyebrows"), Name32("page_nose"), Name32("page_mouth"),
    Name32("page_ears"),      Name32("page_outfit"),   Name32(),            Name32()};

// The page shape switchPage last found and showed. It keeps its old value when a switch names no
// page or the named page is not found.
Ref currentPage;
// Where the camera is heading, not where it is: updateJob moves the camera towards this point
// frame by frame, so a new value starts a glide and not a jump.
glm::vec3 cameraTarget = kCameraTargetAtActivation;

namespace
{
namespace UI = Tessel::UI;
using ImageList = std::vector<Name32>;

const Name32 kHairPageMale{"page_hair_male"};
const Name32 kHairPageFemale{"page_hair_female"};

// Index of the hair page in kEditorPageNames, and the same number as its case in showPage; the
// three have to move together.
constexpr uint32_t kHairPage = 1u;
// Only the character and outfit pages have camera targets of their own; the other pages use
// kCameraTargetAtActivation.
constexpr glm::vec3 kCameraTargetCharacter{7.0f, 170.0f, 107.0f};
constexpr glm::vec3 kCameraTargetOutfit{7.0f, 110.0f, 360.0f};

// Page titles and labels (string ids of the game's text tables).
constexpr Name32 kRandomizeLabel{0x4C0249C0u};
constexpr Name32 kHairTitle{0x242DF5D0u};
constexpr Name32 kHairColorTitle{0xF6622942u};
constexpr Name32 kBeardTitle{0x70B38B14u};
constexpr Name32 kSkinColorTitle{0x7B7233FDu};
constexpr Name32 kAgeLabel{0xDB4318A3u};
constexpr Name32 kCheeksTitle{0x421F972Au};
constexpr Name32 kChinTitle{0x6BB5C266u};
constexpr Name32 kFullnessLabel{0x91E50ECCu};
constexpr Name32 kEyesTitle{0x8F6BB132u};
constexpr Name32 kEyeColorTitle{0x70C57839u};
constexpr Name32 kEyebrowsTitle{0xCC859926u};
constexpr Name32 kEyebrowColorTitle{0xDCB79B91u};
constexpr Name32 kNoseTitle{0x6EFD298Fu};
constexpr Name32 kMouthTitle{0x36FAFE2Bu};
constexpr Name32 kEarsTitle{0xDD35553Au};
constexpr Name32 kOutfitTitle{0x1467DFDFu};

// The last argument of the fill calls where a page sets no number of its own. The hair grid passes
// 12 there and the beard grid the size of kAttachmentMorphMeshNames.
constexpr int32_t kAll = -1;

// The hash names from p_First to p_Last, each one more than the one before.
ImageList hashRange(uint32_t p_First, uint32_t p_Last)
{
  ImageList names;
  // Both ends belong to the range: 0xFCF273BA to 0xFCF273BF gives six names. p_Last has to stay
  // below 0xFFFFFFFF, because the counter would wrap to 0 and the loop would not end.
  for (uint32_t hash = p_First; hash <= p_Last; ++hash)
    names.push_back(Name32(hash));
  return names;
}

// Takes the first list by value, so the append changes a copy and the caller's list stays as it
// was.
ImageList joined(ImageList p_First, const ImageList& p_Second)
{
  p_First.insert(p_First.end(), p_Second.begin(), p_Second.end());
  return p_First;
}

// Turns a look table into the std::vector that the fill functions take; the table only needs begin
// and end.
template <typename Table>
ImageList copied(const Table& p_Table)
{
  return ImageList(p_Table.begin(), p_Table.end());
}

// Gender 0 picks the male list and any other value the female one, so the index cannot leave the
// array. The result refers to the caller's list, which must outlive it; the lists passed here are
// static.
const ImageList& ofGender(const ImageList (&p_Lists)[2], uint8_t p_Gender) { return p_Lists[p_Gender != 0u ? 1 : 0]; }

// The option pictures of each page, [0] male and [1] female; built at their first showing and
// kept for the run.
const ImageList& faceImages(uint8_t p_Gender)
{
  // These hashes do not follow one another, so they are written out and not built with hashRange.
  static const ImageList s_Lists[2] = {
      {Name32(0xFA82EE7Bu), Name32(0x3E6F4D7Cu), Name32(0x825BAC7Du), Name32(0xC6480B7Eu), Name32(0x0A346A7Fu),
       Name32(0x4E20C980u)},
      {Name32(0x735CDC7Au), Name32(0xB7493B7Bu), Name32(0xFB359A7Cu), Name32(0x3F21F97Du), Name32(0x830E587Eu),
       Name32(0xC6FAB77Fu)}};
  return ofGender(s_Lists, p_Gender);
}

const ImageList& hairImages(uint8_t p_Gender)
{
  // Ten pictures from the range and two more outside it make twelve for each gender, the number
  // showPage passes when it fills the hair grid.
  static const ImageList s_Lists[2] = {joined(hashRange(0xA22FAFBBu, 0xA22FAFC4u), {Name32(0xA230AFFAu), Name32(0xA230AFFBu)}),
                                       joined(hashRange(0x73A86FFCu, 0x73A87005u), {Name32(0x73A9703Bu), Name32(0x73A9703Cu)})};
  return ofGender(s_Lists, p_Gender);
}

const ImageList& beardImages()
{
  static const ImageList s_List = hashRange(0x8CCD427Bu, 0x8CCD4282u);
  return s_List;
}

// Eight pictures from the first one's hash.
ImageList eightFrom(uint32_t p_First) { return hashRange(p_First, p_First + 7u); }

// [0] the male pictures, [1] the female ones.
const ImageList& cheeksImages(uint8_t p_Gender)
{
  static const ImageList s_Lists[2] = {eightFrom(0xE3A993EAu), eightFrom(0xD645E8E9u)};
  return ofGender(s_Lists, p_Gender);
}

const ImageList& chinImages(uint8_t p_Gender)
{
  static const ImageList s_Lists[2] = {eightFrom(0x94D142EDu), eightFrom(0x9200466Cu)};
  return ofGender(s_Lists, p_Gender);
}

const ImageList& eyesImages(uint8_t p_Gender)
{
  static const ImageList s_Lists[2] = {eightFrom(0x0BB744D5u), eightFrom(0xE633D454u)};
  return ofGender(s_Lists, p_Gender);
}

const ImageList& eyebrowsImages(uint8_t p_Gender)
{
  static const ImageList s_Lists[2] = {eightFrom(0x0125B62Du), eightFrom(0xD4CF19ACu)};
  return ofGender(s_Lists, p_Gender);
}

const ImageList& noseImages(uint8_t p_Gender)
{
  static const ImageList s_Lists[2] = {eightFrom(0x5A239384u), eightFrom(0x7D85BB83u)};
  return ofGender(s_Lists, p_Gender);
}

const ImageList& mouthImages(uint8_t p_Gender)
{
  static const ImageList s_Lists[2] = {eightFrom(0xE35F2DDCu), eightFrom(0x19E9A9DBu)};
  return ofGender(s_Lists, p_Gender);
}

const ImageList& earsImages(uint8_t p_Gender)
{
  static const ImageList s_Lists[2] = {eightFrom(0x23E3B4FAu), eightFrom(0xE16081F9u)};
  return ofGender(s_Lists, p_Gender);
}

const ImageList& outfitImages()
{
  static const ImageList s_List = hashRange(0xFCF273BAu, 0xFCF273BFu);
  return s_List;
}

const ImageList& hairColorImages()
{
  // Serves two pages: the hair page for hair colours and the eyebrows page for eyebrow colours.
  static const ImageList s_List = copied(kHairColorImageNames);
  return s_List;
}

const ImageList& skinColorImages()
{
  static const ImageList s_List = copied(kSkinColorImageNames);
  return s_List;
}

const ImageList& eyeColorImages()
{
  static const ImageList s_List = copied(kEyeColorImageNames);
  return s_List;
}

// Pages past the table name no page.
Name32 pageName(uint32_t p_Page) { return kEditorPageNames[std::min(p_Page, kNoEditorPage)]; }

void focusFirstCell(Ref& p_Focus, const PresetGrid& p_Grid) { p_Focus = p_Grid.cells[0].cellShape; }

// A single-grid page: its title, eight options in two rows of four.
void fillFeaturePage(Ref& p_Focus, Name32 p_Title, const ImageList& p_Images, Name32 p_Feature)
{
  setGridTitle(mainGrid, p_Title);
  fillPresetGrid(mainGrid, p_Images, 2u, 4u, p_Feature, kAll);
  focusFirstCell(p_Focus, mainGrid);
}

void prepareStepper(Button& p_Button, Name32 p_Name, Name32 p_Label)
{
  // One stepperButton serves both the skin page (age) and the face shape page (fullness), and its
  // name tells which setting it stands for. The name goes in first because refreshOptionDots is
  // given nothing but the button.
  p_Button.name = p_Name;
  refreshOptionDots(p_Button);
  restartParticleEffect(p_Button.effectShape);
  setButtonLabel(p_Button, p_Label);
}
} // namespace

// The focus shape comes back twice, through p_Focus and as the result. It is Ref::Invalid for a
// page number without a case, and for the character page when the chosen face lies outside the
// grid.
Ref showPage(Ref& p_Focus, Ref p_SheetRoot, uint32_t p_Hide, uint32_t p_Show, CharacterEditorContext& p_Context)
{
  using namespace CharacterEditorFeature;
  const CharacterLook& look = p_Context.currentLook();
  const uint8_t gender = p_Context.gender;
  if (p_Show == kHairPage)
  {
    // The hair page shows as its gender's variant; only the male one shows the beard grid.
    const Ref pages = UI::Shape::findDeepChildByName(p_SheetRoot, kPagesShape);
    const Name32 variant = gender == 1u ? kHairPageFemale : kHairPageMale;
    UI::Shape::setVisible(UI::Shape::findChildByName(UI::Shape::findChildByName(pages, variant), kSecondGridAnchor),
                          gender == 0u);
    // The variant's name is passed for showing, but the table's "page_hair" for hiding. With the
    // hair page as both old and new page, as after a change of gender, switchPage hides both
    // variants and then shows the right one.
    switchPage(p_SheetRoot, pageName(p_Hide), variant);
  }
  else
  {
    switchPage(p_SheetRoot, pageName(p_Hide), pageName(p_Show));
  }
  // Clears the focus of the page before, so that a case which sets none does not hand back a shape
  // that is now hidden.
  p_Focus = Ref::Invalid;
  switch (p_Show)
  {
  case 0u:
    cameraTarget = kCameraTargetCharacter;
    if (look.facePreset < PresetGridBig::kCellCount)
      p_Focus = faceGrid.cells[look.facePreset].cellShape;
    genderButtons.name = GenderButtons::kName;
    prepareStepper(randomizeButton, Button::kRandomizeName, kRandomizeLabel);
    fillPresetGridBig(faceGrid, faceImages(gender), PresetGridBig::kCellCount, kFace, kAll);
    // Both text tables are indexed by the story, so one past the end leaves the box with its old
    // texts. The texts are set here because updateJob touches the box only when the hovered shape
    // changes.
    if (look.originStory < kHeadPresetCount)
    {
      setDescriptionHeading(descriptionBox, kPresetNameTextIds[look.originStory]);
      setDescriptionText(descriptionBox, kPresetDescriptionTextIds[look.originStory]);
    }
    // Returns here because the shared end of the function would overwrite the camera target set
    // above.
    return p_Focus;
  case 1u:
    setGridTitle(mainGrid, kHairTitle);
    fillPresetGrid(mainGrid, hairImages(gender), 4u, 4u, kHair, 12);
    focusFirstCell(p_Focus, mainGrid);
    setGridTitle(colorGrid, kHairColorTitle);
    fillPresetGrid(colorGrid, hairColorImages(), 4u, 4u, kHairColor, kAll);
    // For a female character secondGrid keeps its old content; its anchor on the female variant
    // was hidden before the switch.
    if (gender == 0u)
    {
      setGridTitle(secondGrid, kBeardTitle);
      fillPresetGrid(secondGrid, beardImages(), 2u, 4u, kBeard, int32_t(kAttachmentMorphMeshNames.size()));
    }
    break;
  case 2u:
    setGridTitle(colorGrid, kSkinColorTitle);
    fillPresetGrid(colorGrid, skinColorImages(), 2u, 4u, kSkinColor, kAll);
    p_Focus = stepperButton.leftArrow;
    prepareStepper(stepperButton, Button::kAgeName, kAgeLabel);
    break;
  case 3u:
    focusFirstCell(p_Focus, mainGrid);
    setGridTitle(mainGrid, kCheeksTitle);
    fillPresetGrid(mainGrid, cheeksImages(gender), 2u, 4u, kCheeks, kAll);
    setGridTitle(secondGrid, kChinTitle);
    fillPresetGrid(secondGrid, chinImages(gender), 2u, 4u, kChin, kAll);
    prepareStepper(stepperButton, Button::kFullnessName, kFullnessLabel);
    break;
  case 4u:
    fillFeaturePage(p_Focus, kEyesTitle, eyesImages(gender), kEyes);
    setGridTitle(colorGrid, kEyeColorTitle);
    fillPresetGrid(colorGrid, eyeColorImages(), 3u, 4u, kEyeColor, kAll);
    break;
  case 5u:
    fillFeaturePage(p_Focus, kEyebrowsTitle, eyebrowsImages(gender), kEyebrows);
    setGridTitle(colorGrid, kEyebrowColorTitle);
    fillPresetGrid(colorGrid, hairColorImages(), 4u, 4u, kEyebrowColor, kAll);
    break;
  case 6u:
    fillFeaturePage(p_Focus, kNoseTitle, noseImages(gender), kNose);
    break;
  case 7u:
    fillFeaturePage(p_Focus, kMouthTitle, mouthImages(gender), kMouth);
    break;
  case 8u:
    fillFeaturePage(p_Focus, kEarsTitle, earsImages(gender), kEars);
    break;
  case 9u:
    cameraTarget = kCameraTargetOutfit;
    setGridTitle(mainGrid, kOutfitTitle);
    fillPresetGrid(mainGrid, outfitImages(), 2u, 3u, kOutfit, kAll);
    focusFirstCell(p_Focus, mainGrid);
    return p_Focus;
  default:
    break;
  }
  // Reached by pages 1 to 8 and by numbers without a case; it brings the camera back after the
  // character or outfit page.
  cameraTarget = kCameraTargetAtActivation;
  return p_Focus;
}

// Hides before it shows, so a page named as both old and new ends up visible. An empty p_Hide
// hides nothing, and an empty or unknown p_Show leaves no page shown and passes Ref::Invalid on to
// the anchoring.
void switchPage(Ref p_SheetRoot, Name32 p_Hide, Name32 p_Show)
{
  const Ref pages = UI::Shape::findDeepChildByName(p_SheetRoot, kPagesShape);
  if (p_Hide.valid())
  {
    UI::Shape::setVisible(UI::Shape::findChildByName(pages, p_Hide), false);
    // The hair page shows as a gender variant beside it: leaving the hair page hides both, so
    // neither stays on screen over another page or the other gender's variant.
    if (p_Hide == kEditorPageNames[kHairPage])
    {
      UI::Shape::setVisible(UI::Shape::findChildByName(pages, kHairPageMale), false);
      UI::Shape::setVisible(UI::Shape::findChildByName(pages, kHairPageFemale), false);
    }
  }
  const Ref shown = p_Show.valid() ? UI::Shape::findChildByName(pages, p_Show) : Ref::Invalid;
  if (shown.valid())
  {
    UI::Shape::setVisible(shown, true);
    currentPage = shown;
  }
  anchorWidgetsToPage(shown);
}
} // namespace Vantrel
