// The character editor's game state: its two sheets, what it binds and shows when it becomes
// the top state, what it writes into the hero's data when it leaves, its input bindings and
// its continuous input, and the routines the pages and the input dispatch share.

#include "VTApplicationAccess.h"
#include "VTCharacterEditorGameState.h"
#include "VTAppModuleAccess.h"
#include "VTInputDeviceKinds.h"
#include "VTWorldFrame.h"

#include "TesselCoreApplication.h"
#include "TesselCoreCursor.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreGenericDataContainer.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreMorphMeshComponent.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCorePostEffectConfig.h"
#include "TesselCoreRendererInterface.h"
#include "TesselFoundationAssert.h"
#include "TesselFoundationGlobals.h"
#include "TesselFoundationJsonUtil.h"
#include "TesselMathGeometry.h"
#include "TesselUI3DShape.h"
#include "TesselUISystem.h"
#include "VTApplicationModule.h"
#include "VTCharacterEditorContext.h"
#include "VTCharacterEditorPages.h"
#include "VTCharacterEditorWidgets.h"
#include "VTHardCodedGameplay.h"
#include "VTMathUtil.h"
#include "VTNextUIHelper.h"
#include "VTNextUIMenuMode.h"

#include <cstdio>

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::Foundation::String;
namespace UI = Tessel::UI;

namespace
{
const char* const kUiSheetFile = "sheet_character_editor_ui.json";
const char* const kBgSheetFile = "sheet_character_editor_bg.json";
const Name32 kUiSheetName("sheet_character_editor_ui");
const Name32 kBgSheetName("sheet_character_editor_bg");
// The flags the editor's sheets are created with.
constexpr uint32_t kSheetCreationFlags = 144u;

const Name32 kPageActiveShape("shape_active");
const Name32 kFlashShape("_effect_flash");

const Name32 kPostEffect("ui_char_editor");
const Name32 kMainBackgroundVideo("ui_menu_main_bg");
constexpr Name32 kSecondBackgroundVideo{0x2149901Eu};
constexpr Name32 kEditorCameraName{0x415AC25Au};
constexpr Name32 kCameraRigName{0xE67610DCu};
// The menu character's part that the editor scene does without.
constexpr Name32 kHiddenMenuPart{0x35A117C5u};
constexpr Name32 kMenuModeSound{0x144F1DEFu};

const Name32 kIsFemale("IsFemale");
const Name32 kOriginStoryIndex("OriginStoryIndex");
const Name32 kOutfitIndex("outfit_index");

const Name32 kCategoryPage("page");
const Name32 kCategoryNav("nav");
const Name32 kCategorySlider("slider");
const Name32 kActionUndo("ce_undo");
const Name32 kActionSelect("ce_select");
const Name32 kActionMoveWest("ce_move_west");
const Name32 kActionMoveEast("ce_move_east");
const Name32 kPushedMoveCamera("move_camera");
const Name32 kPushedMouseDrag("mouse_drag");
const Name32 kPushedConfirm("nav_select_confirm");

// The undo entry's text in the "Interface" table: without a real text undo is not offered.
constexpr Name32 kUndoText{0x009EA42Au};
const Name32 kInterfaceTable("Interface");

// 100 degrees of turn per full width of the drag shape.
constexpr float kDragTurnPerShapeWidth = 1.7453293f;
constexpr uint32_t kFinishEntry = 10u;

void logEditor(const char* p_Function, int p_Line, int p_Level, const String& p_Text)
{
  LogManager::getDefaultLog()->logMessage("plugin/src/VTCharacterEditorGameState", p_Function, p_Line, p_Level, p_Text);
}

// Turns the camera rig about its own y axis.
void turnCameraRig(float p_Radians)
{
  // A missing rig or a rig without a node makes this a no-op, so both the stick and the mouse path
  // may call it without checking the context first.
  GameObject* rig = characterEditorContext.cameraRig;
  NodeComponent* node = rig != nullptr ? rig->getNode() : nullptr;
  if (node == nullptr)
    return;
  const glm::quat turn = eulerAnglesToQuaternion(glm::vec3(0.0f, p_Radians, 0.0f));
  node->rotate(turn, 0);
  // The camera hangs under the rig and turns with it.
  rig->updateFromParent();
}

void setCameraRigActive(bool p_Active)
{
  // Looks the rig up as a child of the menu character, so it has an effect only after
  // bindCharacterContext has filled the context. Without a character or a child of that name
  // nothing happens.
  GameObject* menuCharacter = characterEditorContext.menuCharacter;
  if (GameObject* rig = menuCharacter != nullptr ? menuCharacter->getChildByName(kCameraRigName) : nullptr)
    rig->setActive(p_Active);
}

// Finds the two videos by position, as child 0 and child 1 of the background sheet, so the order
// of the children in the sheet file matters. onActivate passes two names, and onDeactivate passes
// blank ones to take the videos off again.
void setBackgroundVideos(Ref p_BgSheet, Name32 p_First, Name32 p_Second)
{
  UI::Component::Video::setVideoFileName(UI::Component::Video::findRefByShape(UI::Shape::getChildByIndex(p_BgSheet, 0u)),
                                         p_First);
  UI::Component::Video::setVideoFileName(UI::Component::Video::findRefByShape(UI::Shape::getChildByIndex(p_BgSheet, 1u)),
                                         p_Second);
}

// The hero's generic data, which holds "IsFemale" and "OriginStoryIndex".
GenericDataComponent* heroData() { return characterEditorContext.characterData.getLive(); }

bool startsWith(const String& p_Text, const char* p_Prefix)
{
  // The size is compared first, so the character comparison never runs past the end of a short
  // text: "ID" has 2 characters against the 3 of "ID_" and gives false at once.
  const size_t length = std::char_traits<char>::length(p_Prefix);
  return p_Text.size() >= length && std::char_traits<char>::compare(p_Text.c_str(), p_Prefix, length) == 0;
}

// Turns the plain function call of the event system back into a method call. The cast is valid
// because leaveEventHandler stores a pointer of exactly this class.
bool forwardLeaveEvent(void* p_State, EventArgs&) { return static_cast<CharacterEditorGameState*>(p_State)->onLeaveEvent(); }
} // namespace

// onActivate connects and onDeactivate disconnects with a handler built here, so both name the
// same state and the same function. A handler built differently in one place would no longer match
// the other.
EventHandler CharacterEditorGameState::leaveEventHandler() { return EventHandler(this, &forwardLeaveEvent); }

// Loads both sheets from their files, finds their root shapes by name and keeps them hidden. They
// live as long as the state does; activation and deactivation only show and hide them.
CharacterEditorGameState::CharacterEditorGameState(const TaskDesc* p_Desc) : GameState(p_Desc)
{
  cameraTarget = kCameraTargetAtActivation;
  setCursorShown(true);

  const String& separator = Tessel::Foundation::Globals::getGlobalStringID(Tessel::Foundation::Globals::kGlobalStringSeparator);
  // The first sheet that could not be used, and why: the program cannot go on without it.
  String unusable;
  String unusableReason;
  // A file that cannot be read does not end the loop, so both sheets are tried and each failure is
  // logged. Only the first failure is kept for the message further down.
  for (const char* file : {kUiSheetFile, kBgSheetFile})
  {
    const String path = String(Application::ms_GameRootPath) + "media-next" + separator + "ui" + separator + file;
    rapidjson::Document document;
    std::string reason;
    if (!Tessel::Foundation::JsonUtil::loadFromFile(document, path.c_str(), &reason))
    {
      logEditor(__func__, __LINE__, 4, "Could not read the sheet '" + path + "': " + String(reason.c_str()));
      if (unusable.empty())
      {
        unusable = path;
        unusableReason = reason.c_str();
      }
      continue;
    }
    UI::Shape::createRefsFromDescription(document, kSheetCreationFlags);
  }

  // The new shapes are not taken from the creation call but searched by name among all root
  // shapes, including those of other sheets. If two roots had the same name, the later one in the
  // list would be kept.
  std::vector<Ref> roots;
  UI::Shape::collectRootShapes(roots);
  for (const Ref& root : roots)
  {
    const Name32 name = UI::Shape::getName(root);
    if (name == kUiSheetName)
      m_UiSheet = root;
    else if (name == kBgSheetName)
      m_BgSheet = root;
  }
  if (!TESSEL_FATAL_ASSERT(m_UiSheet.valid() && m_BgSheet.valid(), "The character editor's sheets are missing"))
  {
    // An empty path here means that both files were read but a root of the expected name is
    // absent. The sheet to report then follows from the handles: a valid UI sheet means the
    // background file is named, otherwise the UI file.
    if (unusable.empty())
    {
      unusable = String(Application::ms_GameRootPath) + "media-next" + separator + "ui" + separator +
                 (m_UiSheet.valid() ? kBgSheetFile : kUiSheetFile);
      unusableReason = "it holds no root shape of that name";
    }
    std::fprintf(stderr, "vantrel: the character editor's sheet '%s' cannot be used: %s\n", unusable.c_str(),
                 unusableReason.c_str());
    Application::failRun(1);
  }

  UI::Shape::setVisible(m_BgSheet, false);
  UI::Shape::setVisible(m_UiSheet, false);
  preloadEditorTextures();
  setJobFunctor(new JobFunctor<CharacterEditorGameState>(this, &CharacterEditorGameState::updateJob));
}

// The constructor created the sheets, so they are destroyed here. The handles are reset afterwards
// so that neither member goes on naming a destroyed shape.
CharacterEditorGameState::~CharacterEditorGameState()
{
  UI::System::destroyShape(m_UiSheet);
  UI::System::destroyShape(m_BgSheet);
  m_UiSheet = Ref::Invalid;
  m_BgSheet = Ref::Invalid;
}

// Prepares the editor in a fixed order: context and characters first, then the widgets' shapes,
// the hero's gender, the head, the pages and last the undo point and the prompts. Later steps read
// what earlier ones filled, so moving one needs a check of what it depends on.
void CharacterEditorGameState::onActivate()
{
  GameState::onActivate();
  CharacterEditorContext& context = characterEditorContext;
  // This is only a starting value, the gender of the last undo snapshot. It stays in force if the
  // hero's data is not available; otherwise the stored "IsFemale" replaces it below.
  context.gender = context.startGender;
  // Only the two working looks are reset here. Their undo copies in slots 2 and 3 still hold the
  // previous visit's values until takeUndoSnapshot overwrites them near the end of this method.
  context.looks[0] = CharacterLook{};
  context.looks[1] = CharacterLook{};

  // Raises a renderer allowance that onDeactivate lowers again, so the two methods must stay
  // paired or the count drifts with each visit to the editor.
  RendererInterface::allowOneMoreShadowCastingLightPerFrame();
  RendererInterface::onSceneReset();
  Object::Connect(kLeaveEvent, leaveEventHandler(), 0u, false, false, nullptr);

  GameStateManager* states = stateManager();
  if (states != nullptr)
  {
    // The fade-out of length 0 covers the screen at once, and the fade-in then reveals the scene
    // gradually.
    states->fadeOut(0.0f, Name32::Blank);
    states->fadeIn(2.0f, Name32::Blank);
  }

  cameraTarget = kCameraTargetAtActivation;
  VantrelAppModule* module = appModule();
  // Must come before the uses of the menu character, the heads and the hero's data below, since
  // they all read the context that this call fills.
  if (TESSEL_FATAL_ASSERT(module != nullptr, "The character editor runs without the game's module"))
    bindCharacterContext(context, *module);
  setCameraRigActive(true);
  if (context.menuCharacter != nullptr)
  {
    if (GameObject* part = context.menuCharacter->getChildByName(kHiddenMenuPart))
      part->setActive(false);
  }

  UINext::enterMenuMode(kMenuModeSound);

  UI::Shape::setVisible(m_BgSheet, true);
  UI::Shape::setVisible(m_UiSheet, true);
  UI::Shape::setInputReceptionMode(m_UiSheet, 2u);

  // The widgets look up their shapes in the sheet here. Everything after this that touches a
  // navigation entry or a grid cell relies on these calls having run.
  navigation.initShapes(m_UiSheet);
  // The navigation index is shared state that can still hold a value from an earlier visit; the
  // modulo keeps the array access in range. enterPages later sets the index to 0 and moves the
  // mark there.
  UI::Shape::setVisible(navigation.entries[navigation.currentIndex % Navigation::kEntryCount].activeShape, true);
  descriptionBox.initShapes(m_UiSheet, Name32("_carousell_1"));
  genderButtons.initShapes(m_UiSheet, Name32("_gender_button"));
  stepperButton.initShapes(m_UiSheet, Name32("_button_1"));
  randomizeButton.initShapes(m_UiSheet, Name32("_button_2"));
  mainGrid.initShapes(m_UiSheet, Name32("_grid_presets_1"));
  secondGrid.initShapes(m_UiSheet, Name32("_grid_presets_2"));
  thirdGrid.initShapes(m_UiSheet, Name32("_grid_presets_3"));
  colorGrid.initShapes(m_UiSheet, Name32("_grid_colors"));
  faceGrid.initShapes(m_UiSheet, Name32("_grid_presets_big"));

  if (GenericDataComponent* data = heroData())
  {
    const Tessel::Foundation::NonRTTIAny female = data->getVariable(kIsFemale);
    // Accepts the variable in two forms: a "Bool" is read as such, anything else as an integer
    // where nonzero means female. An integer 1 therefore gives gender 1. onDeactivate writes it
    // back as a "Bool".
    const bool isFemale = female.getTypeName() == Name32("Bool") ? female.getValue<bool>() : female.getValue<int>() != 0;
    context.gender = isFemale ? 1u : 0u;
  }
  else
    TESSEL_FATAL_ASSERT(false, "The hero's generic data is not available");

  preloadEditorTextures();

  // Without both heads the look is not applied: the editor never reads through a missing head.
  if (TESSEL_FATAL_ASSERT(context.headMorph != nullptr && context.menuHeadMorph != nullptr, "MorphComponents not available"))
  {
    // Head preset 0 is built on the edited head first and then copied to the menu character's
    // head. The copy has to come last, because it takes its preset from the edited head.
    setHeadPreset(0u, context.headMorph);
    context.headMorph->regenerateHeadAndAttachmentMorphMeshes();
    context.menuHeadMorph->copyPresetFromComponentAndGenerate(*context.headMorph);
    context.currentLook().editMode = 0u;
  }

  UI::Shape::setVisible(navigation.activeShape, true);
  UI::Shape::setInputReceptionMode(navigation.root, 2u);
  const Ref pages = UI::Shape::findChildByName(m_UiSheet, kPagesShape);
  UI::Shape::setVisible(UI::Shape::findChildByName(pages, kPageActiveShape), false);
  UI::Shape::setInputReceptionMode(pages, 0u);

  setBackgroundVideos(m_BgSheet, kMainBackgroundVideo, kSecondBackgroundVideo);

  // Runs through page indices 0 to 10 and pairs each name with the one stored at kNoEditorPage, so
  // the name table needs an entry at that index too. Page 0 is brought up afterwards by
  // enterPages.
  for (uint32_t page = 0u; page < 11u; ++page)
    switchPage(m_UiSheet, kEditorPageNames[page], kEditorPageNames[kNoEditorPage]);

  if (Level* main = LevelManager::getInstance()->getMainLevel())
  {
    main->setActiveCameraName(kEditorCameraName);
    if (context.menuCharacter != nullptr)
      context.menuCharacter->setActive(true);
  }

  // Outfit 0 goes with head preset 0 applied above, since presets and outfits share their index.
  // Each character is dressed on its own, so one being absent does not keep the other from its
  // outfit.
  if (context.character != nullptr)
    HardCodedGameplay::applyOutfitToCharacter(context.character, 0u, context.gender != 0u);
  if (context.menuCharacter != nullptr)
  {
    HardCodedGameplay::applyOutfitToCharacter(context.menuCharacter, 0u, context.gender != 0u);
    Helper::playIdleAnimation(context.menuCharacter, false, 1.0f);
  }

  PostEffectConfig::setHardOverride(kPostEffect);

  enterPages(m_UiSheet);

  // Empties the hold bar, which finishEditing leaves full when an earlier visit ended with the
  // finish entry.
  UI::Shape::setSize(navigation.progressShape, Tessel::Math2::UVector2{0.0f, 0.0f, 1.0f, -2.0f});

  refreshPresetGridBigSelection(faceGrid, CharacterEditorFeature::kFace);
  // Gives undo a state to return to before the first choice is made: the gender and looks as they
  // stand on entry.
  takeUndoSnapshot();

  bool found = false;
  const String undoText = Tessel::UI3D::TextComponent::getLocalizedString(kUndoText, kInterfaceTable, found);
  // Undo is enabled only for a text that was found, is not empty and does not start with "ID_". A
  // result such as "ID_UNDO" counts as an untranslated key, so the action stays off.
  if (Next::InputSystem* input = inputSystem())
    input->setActionIdEnabled(kActionUndo, found && !undoText.empty() && !startsWith(undoText, "ID_"));

  Ref focus;
  showPage(focus, m_UiSheet, navigation.currentIndex, navigation.currentIndex, context);

  refreshPresetGridBigSelection(faceGrid, CharacterEditorFeature::kFace);
  refreshButtonPrompts(m_UiSheet);
  if (states != nullptr)
    states->fadeIn(1.0f, Name32::Blank);
}

// Takes back what onActivate set up, writes the choices into the game's data and only then tells
// listeners that the editor has closed.
void CharacterEditorGameState::onDeactivate(GameState* p_Next)
{
  // A call on an inactive state must do nothing: otherwise the light allowance and the menu mode
  // would be given back twice and the hero's data written again.
  if (!isActive())
    return;
  CharacterEditorContext& context = characterEditorContext;

  setBackgroundVideos(m_BgSheet, Name32::Blank, Name32::Blank);
  RendererInterface::allowOneLessShadowShadowCastingLightPerFrame();
  RendererInterface::onSceneReset();
  UINext::leaveMenuMode();

  UI::Shape::setVisible(m_BgSheet, false);
  UI::Shape::setVisible(m_UiSheet, false);
  UI::Shape::setInputReceptionMode(m_UiSheet, 0u);

  // Detaches the grids from the page shapes they were anchored to, so the shared widgets do not
  // hold on to a page while the editor is closed.
  anchorPresetGrid(mainGrid, Ref::Invalid);
  anchorPresetGrid(secondGrid, Ref::Invalid);
  anchorPresetGrid(thirdGrid, Ref::Invalid);
  anchorPresetGrid(colorGrid, Ref::Invalid);
  anchorPresetGridBig(faceGrid, Ref::Invalid);

  // Puts the focus back on the navigation row, so initInputBindings picks the navigation actions
  // until enterPages moves the focus to page 0 again.
  pageFocus = kPageFocusNavigation;
  PostEffectConfig::clearHardOverride();

  // The choices go into the hero's data; a missing variable is reported and that write refused,
  // so no half look reaches the data.
  const CharacterLook& look = context.currentLook();
  GenericDataComponent* data = heroData();
  if (TESSEL_FATAL_ASSERT(data != nullptr, "The hero's generic data is not available"))
    data->setVariable(kIsFemale, Tessel::Foundation::NonRTTIAny(context.gender != 0u, Name32("Bool")));
  // The null check stands first in the condition, so the variable is only looked up on data that
  // exists. Each of the three writes has its own guard and does not depend on the other two.
  if (TESSEL_FATAL_ASSERT(context.guiData != nullptr && context.guiData->hasVariable(kOutfitIndex, false),
                          "outfit_index is missing from gui_data"))
    context.guiData->setIntVariable(kOutfitIndex, static_cast<int32_t>(look.outfitIndex));
  if (TESSEL_FATAL_ASSERT(data != nullptr && data->hasVariable(kOriginStoryIndex),
                          "OriginStoryIndex is missing from player generic data"))
    data->getDataContainer().setIntVariable(kOriginStoryIndex, static_cast<int32_t>(look.originStory));

  preloadEditorTextures();
  setCameraRigActive(false);
  // Fired after the writes above, so a listener that reads the hero's data finds the new choices
  // there.
  fireEvent(EventDeactivateCharacterEditor, nullptr);
  // The base state's own deactivation (its form with the next state only forwards to this one).
  GameState::onDeactivate();
  Object::Disconnect(kLeaveEvent, leaveEventHandler());
}

// Activates the editor's binding set and then narrows it to what the current focus needs. The
// "page" and "nav" categories exclude each other: with pageFocus 0, for example, "page" is on and
// "nav" is off.
void CharacterEditorGameState::initInputBindings()
{
  Next::InputSystem* input = inputSystem();
  if (input == nullptr)
    return;
  input->setActiveInputActionBindingSet(kBindingSetName, true, true);
  if (pageFocus == kPageFocusNavigation)
  {
    input->setActionIdCategoryEnabled(kCategoryPage, false);
    input->setActionIdCategoryEnabled(kCategoryNav, true);
  }
  else
  {
    input->setActionIdCategoryEnabled(kCategoryPage, true);
    input->setActionIdCategoryEnabled(kCategoryNav, false);
    const Ref hovered = UI::System::getShapeCursorIsOver();
    // User data means different things on different shapes; a navigation entry, for instance,
    // carries an index there. Only after isButtonShape has agreed may the value be read as a
    // Button pointer.
    const auto* button = isButtonShape(hovered) ? reinterpret_cast<const Button*>(UI::Shape::getUserData(hovered)) : nullptr;
    if (button != nullptr && (button->name == Button::kAgeName || button->name == Button::kFullnessName))
    {
      // Over the age or fullness button the slider actions come on and the west and east focus
      // moves go off, so sideways input changes the value and does not leave the button. On a
      // gamepad the select action is off here as well.
      input->setActionIdCategoryEnabled(kCategorySlider, true);
      input->setActionIdEnabled(kActionMoveWest, false);
      input->setActionIdEnabled(kActionMoveEast, false);
      if (input->getInputDeviceTypeUsedLast() == kGamepadDevice)
        input->setActionIdEnabled(kActionSelect, false);
    }
  }
  refreshButtonPrompts(m_UiSheet);
}

// Handles the actions that report a value while they are held: the camera turn, the hold bar and
// the mouse drag. The result is false only for a drag with no shape under the cursor.
bool CharacterEditorGameState::onInputPushed(Name32 p_Action, float p_Value)
{
  handleActionFlowEventNodesOnInputPushed(p_Action);
  if (p_Action == kPushedMoveCamera)
    turnCameraRig(m_TimeStep * p_Value * kDegreesToRadians);
  if (p_Action == kPushedConfirm)
  {
    // The bar follows the held value only while the state manager is idle. Once finishing has
    // started its fade-out, the full bar set by finishEditing is therefore not overwritten from
    // here.
    const GameStateManager* states = stateManager();
    if (states != nullptr && states->getBusyCounter() == 0)
      UI::Shape::setSize(navigation.progressShape, Tessel::Math2::UVector2{p_Value, 0.0f, 1.0f, -2.0f});
  }
  if (p_Action != kPushedMouseDrag)
    return true;

  const Ref hovered = UI::System::getShapeCursorIsOver();
  if (!hovered.valid())
    return false;
  if (UI::Shape::getName(hovered) != kDragShape || inputDeviceKind() == kGamepadDevice)
    return true;
  const glm::vec2 coords = UI::System::ms_ShapesCursorIsOverRelCoords;
  // The first report of a drag has no earlier point to measure from, so it only stores the
  // position and turns nothing. onInputAction clears the flag when the drag action arrives there,
  // and the next drag starts afresh.
  if (!m_Dragging)
  {
    m_LastDragCoords = coords;
    m_Dragging = true;
    return true;
  }
  // Only the distance since the last report is applied. Moving from x 0.50 to 0.25 of the shape's
  // width gives 0.25 * 1.7453 = 0.436 radians, which is 25 degrees; moving right turns the other
  // way.
  turnCameraRig((m_LastDragCoords.x - coords.x) * kDragTurnPerShapeWidth);
  m_LastDragCoords = coords;
  return true;
}

// Starts the pages from the beginning: entry 0 is marked, page 0 is shown, and input goes from the
// navigation row to the pages.
void CharacterEditorGameState::enterPages(Ref p_SheetRoot)
{
  const Ref pages = UI::Shape::findChildByName(p_SheetRoot, kPagesShape);
  UI::Shape::setVisible(navigation.activeShape, false);
  for (const NavigationEntry& entry : navigation.entries)
    UI::Shape::setVisible(entry.activeShape, false);
  navigation.currentIndex = 0u;
  UI::Shape::setVisible(navigation.entries[0].activeShape, true);
  pageFocus = 0;

  // showPage may name a shape to focus, but it is not used here: the focus goes to the face cell
  // of the current preset below.
  Ref focus;
  showPage(focus, p_SheetRoot, kNoEditorPage, 0u, characterEditorContext);

  UI::Shape::setInputReceptionMode(navigation.root, 0u);
  UI::Shape::setInputReceptionMode(pages, 2u);
  if (Next::InputSystem* input = inputSystem())
  {
    input->setActionIdCategoryEnabled(kCategoryPage, true);
    input->setActionIdCategoryEnabled(kCategoryNav, false);
  }

  // The modulo keeps the preset inside the cell array, whatever the look holds.
  const uint8_t preset = characterEditorContext.currentLook().facePreset;
  focusShape(faceGrid.cells[preset % PresetGridBig::kCellCount].cellShape);
  refreshButtonPrompts(p_SheetRoot);
  navigation.targetColor = kGamepadNavigationColor;
}

// For a gamepad the focus is simply where the cursor stands, so focusing a shape means moving the
// cursor onto its centre. With any other device, or for an invalid shape, the cursor is left
// alone.
void CharacterEditorGameState::focusShape(Ref p_Shape)
{
  if (!p_Shape.valid() || inputDeviceKind() != kGamepadDevice)
    return;
  const Tessel::UI3D::Shape::WorldRectangle rectangle = UI::Shape::getRectangleWorldSpace(p_Shape);
  glm::vec3 centre = rectangle.first + (rectangle.second - rectangle.first) * 0.5f;
  const Ref sheet = UI::Shape::getSheet(p_Shape);
  // Sheets whose y axis points down need the sign turned before the projection, or the cursor
  // would land mirrored above or below the shape.
  if (UI::Component::Sheet::getYCoordinateDown(sheet))
    centre.y = -centre.y;
  const glm::vec2 screen = Tessel::Math2::projectToScreen(centre, UI::Component::Sheet::getProjectionMatrix(sheet));
  Cursor::setPosition(screen.x, screen.y);
  // Scales the projected position to pixels; 0.5 on a screen 1920 wide gives 960. The casts drop
  // any fraction.
  const glm::vec2 pixels = screen * UI::System::getScreenSize();
  Cursor::setPosition(static_cast<int>(pixels.x), static_cast<int>(pixels.y));
  const glm::vec4 cursor = Cursor::getPosition();
  // Updates the shape under the cursor at once. Callers depend on this: after focusing a
  // navigation entry, the page switch in the same call asks which shape the cursor is over.
  UI::System::updateShapeCursorIsOver(Tessel::Math2::UVector2{0.0f, cursor.z, 0.0f, cursor.w});
}

// Keeps a single undo step: slots 2 and 3 receive the working looks 0 and 1, together with the
// gender. It has to be called before a change. After choices A and then B, undo returns to A, and
// a second undo stays at A.
void CharacterEditorGameState::takeUndoSnapshot()
{
  CharacterEditorContext& context = characterEditorContext;
  context.startGender = context.gender;
  context.looks[2] = context.looks[0];
  context.looks[3] = context.looks[1];
}

void CharacterEditorGameState::playFinishFlash(Navigation& p_Navigation)
{
  const Ref flash = UI::Shape::findDeepChildByName(p_Navigation.entries[kFinishEntry].button, kFlashShape);
  UI::Shape::setVisible(flash, true);
  const Ref effect = UI::Component::ParticleEffect::findRefByShape(flash);
  // The emitter is switched on and off again within the same call, so it is not left running. The
  // shape itself stays visible until onLeaveEvent hides it.
  UI::Component::ParticleEffect::setParticleEffectEmitterEnabled(effect, true);
  UI::Component::ParticleEffect::setParticleEffectEmitterEnabled(effect, false);
}

// Ends the editor when the leave event arrives: it hides the finish flash for the next visit and
// asks the state manager to pop the current state.
bool CharacterEditorGameState::onLeaveEvent()
{
  UI::Shape::setVisible(UI::Shape::findDeepChildByName(navigation.entries[kFinishEntry].button, kFlashShape), false);
  if (GameStateManager* states = stateManager())
    states->popGameState(true);
  return false;
}
} // namespace Vantrel
