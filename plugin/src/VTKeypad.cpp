/*
 * Shows a four-digit code panel, collects digits from keys or the cursor, and tells a game object
 * how the attempt ended. ShowKeypadAction works out the position and code from its data, remembers
 * the object as the target, connects the handler to the four events and calls openKeypad. Input
 * then flows through handleInputAction to enterDigit, and the fourth digit runs checkCode.
 * updateKeypad has to run regularly, since it watches the player's health and ends the result
 * displays. The one panel is held in s_Panel and reached through keypad(); initKeypad must fill it
 * before it can open.
 */
#include "VTKeypad.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCursor.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreLevelContent.h"
#include "TesselCoreLog.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCoreProperty.h"
#include "TesselCoreSerializer.h"
#include "TesselCoreSoundSystem.h"
#include "TesselFoundationStringUtil.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTApplicationAccess.h"
#include "VTShapeAccess.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;
using Tessel::UI3D::Shape;
using Tessel::UI3D::TextComponent;

namespace
{
// The loop in execute connects the handler to these four names, so an event added here has to join
// that list as well.
const Name32 kEventSolved("KeypadSolved");
const Name32 kEventAttempted("KeypadAttempted");
const Name32 kEventAborted("KeypadAborted");
const Name32 kEventAbortedByDamage("KeypadAbortedByDamage");
const Name32 kMarker(0x1A93F07Au);
const Name32 kSoundSelect(0x072E6D71u);
const Name32 kSoundFail(0xCFEC276Cu);
const glm::vec4 kSuccessColour(0.0f, 1.0f, 0.0f, 1.0f);
const glm::vec4 kFailureColour(1.0f, 0.0f, 0.0f, 1.0f);
// Buttons count from 0 along the rows: 0 to 8 carry the digits 1 to 9, 9 deletes and 10 is zero.
// Button 11 can be selected, but pressing it does nothing.
constexpr uint32_t kDeleteButton = 9u;
constexpr uint32_t kZeroButton = 10u;
constexpr uint32_t kColumns = 3u;

void logLine(const char* p_Function, int p_Line, int p_Level, const String& p_Text)
{
  LogManager::getDefaultLog()->logMessage(__FILE__, p_Function, p_Line, p_Level, p_Text);
}

// What the one keypad remembers between calls. Assigning a fresh Panel forgets shapes, input,
// timers and target in one step, so new state belongs here rather than in a separate static.
struct Panel
{
  Shape* sheet = nullptr;
  Shape* keypadPanel = nullptr;
  Shape* grid = nullptr;
  FixedArray<Shape*, unsigned char, Keypad::kButtonCount> buttonShapes;
  FixedArray<Shape*, unsigned char, Keypad::kDigitCount> digitShapes;
  // Equals selectedRow * 3 + selectedColumn as long as selectButton is called with p_SetGrid;
  // moveSelection starts from the row and column, not from this index.
  uint8_t selectedButton = 0u;
  int32_t selectedRow = 0;
  int32_t selectedColumn = 0;
  int32_t enteredDigits = 0;
  // The digits read as one decimal number, so leading zeros do not count: 0, 0, 4, 2 gives 42. An
  // expected value outside 0 to 9999 cannot be matched.
  int32_t enteredValue = 0;
  int32_t expectedValue = 0;
  // A timer above zero means that a result is on display. enterDigit, pressButton and
  // moveSelection do nothing until updateKeypad has counted it down.
  float solvedTimer = 0.0f;
  float failedTimer = 0.0f;
  float lastPlayerHealth = 0.0f;
  glm::vec4 digitColour{1.0f};
  // The target object's node component: it ends with the object.
  WeakPtr<NodeComponent> keypadTarget;
  // The sheet's tree: the shapes above are its own and go with it.
  WeakPtr<Shape> tree;
};
Panel s_Panel;

// The panel as far as its shapes still exist: once the sheet's tree has gone (with the shape
// manager of the world it was read in), the keypad forgets it instead of reaching into freed shapes.
Panel& keypad()
{
  if (s_Panel.sheet != nullptr && s_Panel.tree.expired())
    s_Panel = Panel();
  return s_Panel;
}

void playSound(Name32 p_Sound) { SoundSystem::playUISound(p_Sound, false); }

void setText(Shape* p_Shape, const String& p_Text)
{
  if (TextComponent* text = textOf(p_Shape))
    text->setText(p_Text, true);
}

void setTextColour(Shape* p_Shape, const glm::vec4& p_Colour)
{
  if (TextComponent* text = textOf(p_Shape))
    text->setColorTextPass0(p_Colour);
}

// Does nothing while no panel is loaded, as buttonShapes is empty then, and leaves a button
// without a marker child alone.
void setMarkerVisible(uint32_t p_Button, bool p_Visible)
{
  if (p_Button >= keypad().buttonShapes.size())
    return;
  if (Shape* marker = keypad().buttonShapes[static_cast<unsigned char>(p_Button)]->getChildShapeByLogicalName(kMarker))
    marker->setVisible(p_Visible);
}

// Restores the colour as well as the text, because checkCode tints the digits to show a result.
void blankDigits()
{
  for (Shape* digit : keypad().digitShapes)
  {
    setTextColour(digit, keypad().digitColour);
    setText(digit, "_");
  }
}

bool timersRunning() { return keypad().solvedTimer > 0.0f || keypad().failedTimer > 0.0f; }

// The target is held weakly, so an object that has gone in the meantime simply receives no event.
void fireOnTarget(Name32 p_Event)
{
  NodeComponent* node = keypad().keypadTarget.getLive();
  // Plain arguments named by the event, so that one handler can listen to all four.
  if (GameObject* target = node != nullptr ? node->getGameObject() : nullptr)
    target->fireEvent(p_Event, new EventArgs(target, p_Event, 0u));
}

void hideAndLockCursor()
{
  Cursor::setVisible(false);
  const Application* application = Application::getInstancePtr();
  // With the editor running the cursor is hidden but not locked; without an application object it
  // is locked.
  if (application == nullptr || !application->getEditorRunning())
    Cursor::setLocked(true);
}

// A reflected property is read through its text; a value that data attached to the object is
// read as the type its name says. A property of another type leaves the code as it is.
void readCodeOverride(GameObject* p_Object, Name32 p_Property, int32_t& p_Code)
{
  const Tessel::Foundation::NonRTTIAny value = p_Object->getAny(p_Property);
  const bool isInt = value.getTypeName() == Name32("Int");
  if (!isInt && value.getTypeName() != Name32("UInt32"))
    return;
  // No reflected property under this name means that the value is attached data, read directly
  // through a typed pointer. If that pointer is null, the code becomes 0 rather than staying as it
  // was.
  if (p_Object->findProperty(p_Property) == nullptr)
  {
    const int32_t* signedValue = isInt ? value.getPointer<int32_t>() : nullptr;
    const uint32_t* unsignedValue = isInt ? nullptr : value.getPointer<uint32_t>();
    p_Code = signedValue != nullptr ? *signedValue : unsignedValue != nullptr ? static_cast<int32_t>(*unsignedValue) : 0;
    return;
  }
  const String text = p_Object->getPropertyValue(p_Property);
  char* end = nullptr;
  // strtoll and strtoull set errno on overflow but do not clear it, so an older error would make a
  // good number look bad.
  errno = 0;
  const long long parsed = isInt ? std::strtoll(text.c_str(), &end, 10) : static_cast<long long>(std::strtoull(text.c_str(), &end, 10));
  // The whole text must be a number: for "12a" end stops at the 'a' and the value is refused.
  const bool whole = !text.empty() && end != text.c_str() && *end == '\0' && errno == 0;
  // strtoull accepts a minus sign and wraps the result round, so the sign is looked for in the
  // text. A value above the signed 64-bit range turns negative in the cast and fails the test for
  // parsed >= 0.
  const bool inRange = isInt ? parsed >= INT32_MIN && parsed <= INT32_MAX
                             : text.find('-') == String::npos && parsed >= 0 && parsed <= static_cast<long long>(UINT32_MAX);
  if (!whole || !inRange)
  {
    // The keypad still opens, as a text read of the engine would: with the code 0.
    logLine("Vantrel::ShowKeypadAction::execute", __LINE__, 2, "Keypad code override '" + text + "' does not parse; the code is 0");
    p_Code = 0;
    return;
  }
  // The code keeps its 32 bits: an Int of -5 stays -5, while a UInt32 of 4294967295 becomes -1.
  p_Code = static_cast<int32_t>(static_cast<uint32_t>(parsed));
}

// True only when the whole vector was read. With a text such as "1 2" sscanf has already written x
// and y, so the caller must not use p_Shift after false.
bool readPositionOverride(GameObject* p_Object, Name32 p_Property, glm::vec3& p_Shift)
{
  const Tessel::Foundation::NonRTTIAny value = p_Object->getAny(p_Property);
  if (value.getTypeName() != Name32("Vector3"))
    return false;
  if (p_Object->findProperty(p_Property) == nullptr)
  {
    const glm::vec3* shift = value.getPointer<glm::vec3>();
    if (shift != nullptr)
      p_Shift = *shift;
    return shift != nullptr;
  }
  const String text = p_Object->getPropertyValue(p_Property);
  return std::sscanf(text.c_str(), "%f %f %f", &p_Shift.x, &p_Shift.y, &p_Shift.z) == 3;
}
} // namespace

// --- descriptions and data -------------------------------------------------------------------

void ShowKeypadActionDataDesc::setToDefault()
{
  GameActionDataDesc::setToDefault();
  position = glm::vec3(0.0f);
  positionOverrideProperty = Name32::Blank;
  expectedInput = kDefaultExpectedInput;
  expectedInputOverrideProperty = Name32::Blank;
}

void ShowKeypadActionDataDesc::serialize(Serializer& p_Serializer)
{
  // The order of these calls is the layout of the serialized data, so a field moved or inserted
  // here no longer matches data written before.
  GameActionDataDesc::serialize(p_Serializer);
  p_Serializer.serializeVec3(position);
  p_Serializer.serializeName32(positionOverrideProperty);
  p_Serializer.serializeI32(expectedInput);
  p_Serializer.serializeName32(expectedInputOverrideProperty);
}

ShowKeypadActionData::ShowKeypadActionData(ShowKeypadAction* p_Action) : GameActionData(p_Action) {}

void ShowKeypadActionData::addPropertiesToList(PropertyList& p_List) const
{
  GameActionData::addPropertiesToList(p_List);
  using D = ShowKeypadActionData;
  // The list receives pointers to these property objects, so they are static: built on the first
  // call, shared by later ones and still there when the list is used.
  static GenericPropertyConstRef<D, glm::vec3> s_Position(Name32(0xed41aa89u), &D::setPosition, &D::getPosition);
  static GenericPropertyConstRef<D, Name32> s_PositionOverride(Name32(0x905369eau), &D::setPositionOverrideProperty,
                                                               &D::getPositionOverrideProperty);
  static GenericProperty<D, int32_t> s_ExpectedInput(Name32(0x62e0ef92u), &D::setExpectedInput, &D::getExpectedInput);
  static GenericPropertyConstRef<D, Name32> s_ExpectedInputOverride(Name32(0xc7520af3u), &D::setExpectedInputOverrideProperty,
                                                                    &D::getExpectedInputOverrideProperty);
  p_List.push_back(PropertyEntry{&s_Position, 0u});
  p_List.push_back(PropertyEntry{&s_PositionOverride, 0u});
  p_List.push_back(PropertyEntry{&s_ExpectedInput, 0u});
  p_List.push_back(PropertyEntry{&s_ExpectedInputOverride, 0u});
}

bool ShowKeypadActionData::initFromDescription(const GameActionDataDesc& p_Desc)
{
  if (!GameActionData::initFromDescription(p_Desc))
    return false;
  // A description of another type gives null here, and the call fails before any of the four
  // fields changes.
  const auto* desc = dynamic_cast<const ShowKeypadActionDataDesc*>(&p_Desc);
  if (desc == nullptr)
    return false;
  position = desc->position;
  positionOverrideProperty = desc->positionOverrideProperty;
  expectedInput = desc->expectedInput;
  expectedInputOverrideProperty = desc->expectedInputOverrideProperty;
  return true;
}

bool ShowKeypadActionData::saveToDescription(GameActionDataDesc& p_Desc) const
{
  if (!GameActionData::saveToDescription(p_Desc))
    return false;
  auto* desc = dynamic_cast<ShowKeypadActionDataDesc*>(&p_Desc);
  if (desc == nullptr)
    return false;
  desc->position = position;
  desc->positionOverrideProperty = positionOverrideProperty;
  desc->expectedInput = expectedInput;
  desc->expectedInputOverrideProperty = expectedInputOverrideProperty;
  return true;
}

Ptr<GameActionDataDesc> ShowKeypadActionData::createDescriptionObject() const
{
  return Ptr<GameActionDataDesc>(new ShowKeypadActionDataDesc());
}

// --- the action ------------------------------------------------------------------------------

ShowKeypadAction& ShowKeypadAction::getInstance()
{
  static ShowKeypadAction s_Action;
  return s_Action;
}

Ptr<ShowKeypadActionData> ShowKeypadAction::createKeypadData() { return Ptr<ShowKeypadActionData>(new ShowKeypadActionData(this)); }

Ptr<GameActionData> ShowKeypadAction::createData() { return createKeypadData(); }

// Data of another type becomes null in the dynamic_cast, and execute then returns at once. The two
// void pointers are cast without a check, so the caller has to pass an EventHandler and a vector
// of connections, or null.
void ShowKeypadAction::run(GameObject* p_Object, GameActionData* p_Data, void* p_Handler, void* p_Connections)
{
  execute(p_Object, dynamic_cast<ShowKeypadActionData*>(p_Data), static_cast<const EventHandler*>(p_Handler),
          static_cast<std::vector<Ptr<Object::Connection>>*>(p_Connections));
}

void ShowKeypadAction::execute(GameObject* p_Object, ShowKeypadActionData* p_Data, const EventHandler* p_Handler,
                               std::vector<Ptr<Object::Connection>>* p_Connections)
{
  if (p_Data == nullptr)
    return;
  glm::vec3 position = p_Data->position;
  glm::vec3 shift(0.0f);
  // The override is added to the position, not put in its place: (1, 0, 2) with a shift of (0, 1,
  // 0) opens at (1, 1, 2).
  if (p_Object != nullptr && p_Data->positionOverrideProperty.valid() &&
      readPositionOverride(p_Object, p_Data->positionOverrideProperty, shift))
    position += shift;
  int32_t code = p_Data->expectedInput;
  // Unlike the position, the code is replaced by its override.
  if (p_Object != nullptr && p_Data->expectedInputOverrideProperty.valid())
    readCodeOverride(p_Object, p_Data->expectedInputOverrideProperty, code);
  if (p_Object != nullptr && p_Object->getTypeName() == Name32("GameObject"))
  {
    // Every game object of the engine carries a node component; one made in code may not yet.
    if (p_Object->findComponent<NodeComponent>() == nullptr)
      p_Object->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
    // openKeypad neither sets nor clears the target, so it has to be stored on this side of the
    // call.
    keypad().keypadTarget = p_Object->getComponent<NodeComponent>();
    if (p_Handler != nullptr)
    {
      for (Name32 event : {kEventSolved, kEventAttempted, kEventAborted, kEventAbortedByDamage})
      {
        Ptr<Object::Connection> connection = p_Object->connect(event, *p_Handler, 0u);
        if (p_Connections != nullptr)
          p_Connections->push_back(connection);
      }
    }
  }
  Keypad::openKeypad(position, code);
}

// The keypad opens within this call, not on a later event. The fields are checked before execute
// runs, so a bad entry gives false and a reason without opening anything. Keys that are missing
// keep the value of a newly made data object.
bool ShowKeypadAction::runFromLevel(GameObject& p_Object, const rapidjson::Value& p_Entry, String& p_Reason)
{
  Ptr<ShowKeypadActionData> data = getInstance().createKeypadData();
  if (p_Entry.HasMember("position"))
  {
    const rapidjson::Value& position = p_Entry["position"];
    if (!position.IsArray() || position.Size() != 3u || !position[0].IsNumber() || !position[1].IsNumber() ||
        !position[2].IsNumber())
    {
      p_Reason = "\"position\" is not three numbers";
      return false;
    }
    data->position = glm::vec3(position[0].GetFloat(), position[1].GetFloat(), position[2].GetFloat());
  }
  if (p_Entry.HasMember("expectedInput"))
  {
    // IsInt refuses fractions, numbers written like 1234.0 and values beyond 32 bits.
    if (!p_Entry["expectedInput"].IsInt())
    {
      p_Reason = "\"expectedInput\" is not a whole number";
      return false;
    }
    data->expectedInput = p_Entry["expectedInput"].GetInt();
  }
  // Each key travels with the address of the field it fills, so both property names go through the
  // same check.
  for (const auto& [key, name] : {std::pair<const char*, Name32*>{"positionOverrideProperty", &data->positionOverrideProperty},
                                  std::pair<const char*, Name32*>{"expectedInputOverrideProperty", &data->expectedInputOverrideProperty}})
  {
    if (!p_Entry.HasMember(key))
      continue;
    if (!p_Entry[key].IsString())
    {
      p_Reason = "\"" + String(key) + "\" is not a name";
      return false;
    }
    *name = Name32(String(p_Entry[key].GetString()));
  }
  getInstance().execute(&p_Object, data.get(), nullptr, nullptr);
  return true;
}

// --- the panel -------------------------------------------------------------------------------

namespace Keypad
{
void initKeypad()
{
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  // The sheet is looked up by name first, so that one already loaded is used again instead of
  // being read a second time.
  Shape* sheet = shapes != nullptr ? shapes->getShapeByName(Name32("sheet_keypad")) : nullptr;
  if (sheet == nullptr && shapes != nullptr)
    sheet = shapes->createShapeFromFile(Name32("sheet_keypad"), nullptr);
  // Old state goes first, so that each early return below leaves an empty keypad. The runner is
  // set ahead of those returns, so level entries still reach openKeypad, which then logs that
  // there is no panel.
  s_Panel = Panel();
  // Level descriptions open the keypad on their panels through the action's name.
  LevelContent::setActionRunner(ShowKeypadAction::getName(), &ShowKeypadAction::runFromLevel);
  // A sheet that cannot be read is reported by the shape manager; the keypad stays away.
  if (sheet == nullptr)
    return;
  // The sheet must be nested this way: its first child is the panel, whose first child holds the
  // buttons and whose second holds the digit slots. Surplus buttons or slots are accepted but not
  // used.
  Shape* panel = sheet->getChildByIndex(0u);
  Shape* grid = panel != nullptr ? panel->getChildByIndex(0u) : nullptr;
  Shape* display = panel != nullptr ? panel->getChildByIndex(1u) : nullptr;
  if (grid == nullptr || display == nullptr || grid->getChildCount() < kButtonCount || display->getChildCount() < kDigitCount)
  {
    logLine("Vantrel::Keypad::initKeypad", __LINE__, 2,
            "The sheet \"sheet_keypad\" lacks its panel, twelve buttons or four digit slots; no keypad");
    return;
  }
  // Sheet and tree are set directly on s_Panel, because keypad() would wipe a panel whose sheet is
  // set while its tree reference is still empty.
  s_Panel.sheet = sheet;
  s_Panel.tree = shapes->getTreeReference(sheet);
  s_Panel.keypadPanel = panel;
  keypad().grid = grid;
  for (uint32_t j = 0u; j < kButtonCount; ++j)
  {
    Shape* button = grid->getChildByIndex(j);
    // The index goes with the shape, so that selectButtonUnderCursor can turn a hovered shape back
    // into a button number.
    button->setUserData(j);
    keypad().buttonShapes.push_back(button);
    // Button 0 is labelled 1 and button 8 is labelled 9. Buttons 9 and 11 keep what the sheet
    // gives them.
    if (j <= 8u)
      setText(button, Tessel::Foundation::StringUtil::toString(j + 1u));
    else if (j == kZeroButton)
      setText(button, "0");
  }
  for (uint32_t i = 0u; i < kDigitCount; ++i)
    keypad().digitShapes.push_back(display->getChildByIndex(i));
  // Read before any result tints the digits, since blankDigits restores this colour. The first
  // slot stands for all four.
  if (TextComponent* first = textOf(keypad().digitShapes[0]))
    keypad().digitColour = first->getColorText();
  for (uint32_t j = 0u; j < kButtonCount; ++j)
    setMarkerVisible(j, false);
  selectButton(0u, true, true);
  panel->setVisible(false);
}

// From here on handleInputAction declines input and openKeypad only logs, until initKeypad runs
// again.
void shutdownKeypad()
{
  s_Panel = Panel();
  LevelContent::setActionRunner(ShowKeypadAction::getName(), LevelContent::ActionRunner());
}

void openKeypad(const glm::vec3& p_Position, int32_t p_ExpectedCode)
{
  if (keypad().keypadPanel == nullptr)
  {
    logLine("Vantrel::Keypad::openKeypad", __LINE__, 2, "No keypad panel to open");
    return;
  }
  keypad().enteredDigits = 0;
  keypad().enteredValue = 0;
  keypad().expectedValue = p_ExpectedCode;
  // A timer left from an earlier result would block input and, if it was the solved one, hide the
  // newly opened panel when it ran out.
  keypad().solvedTimer = 0.0f;
  keypad().failedTimer = 0.0f;
  GameObject* player = getPlayer();
  const CharacterStatsComponent* stats = player != nullptr ? player->findComponent<CharacterStatsComponent>() : nullptr;
  // The baseline for updateKeypad, which takes any lower value as damage.
  keypad().lastPlayerHealth = stats != nullptr ? stats->getHealth() : 0.0f;
  for (uint32_t j = 0u; j < kButtonCount; ++j)
    setMarkerVisible(j, false);
  blankDigits();
  selectButton(0u, true, true);
  if (auto* placement = keypad().sheet->getComponentByName<Tessel::UI3D::SheetComponent>())
  {
    placement->setPosition3D(p_Position);
    placement->setWorldAnchored(true);
  }
  keypad().keypadPanel->setVisible(true);
  // If the input device used last is of type 2, the cursor is not made visible, but it is unlocked
  // in either case.
  if (Globals::inputSystem == nullptr || Globals::inputSystem->getInputDeviceTypeUsedLast() != 2u)
    Cursor::setVisible(true);
  Cursor::setLocked(false);
  if (ActorControllerComponent* actor = player != nullptr ? player->findComponent<ActorControllerComponent>() : nullptr)
    actor->stop(true, true);
}

// Fires one abort event and then forgets the target, so a second close is silent. After a solved
// code the target is already empty, and closing fires nothing even when damage is the cause.
void closeKeypad(bool p_ByDamage, bool p_HideCursor)
{
  if (keypad().keypadTarget.getLive() != nullptr)
    fireOnTarget(p_ByDamage ? kEventAbortedByDamage : kEventAborted);
  keypad().keypadTarget = WeakPtr<NodeComponent>();
  hideKeypad();
  if (p_HideCursor && Application::getInstancePtr() != nullptr)
    hideAndLockCursor();
}

// Also true while a result is shown, because checkCode leaves the panel visible.
bool isKeypadOpen() { return keypad().keypadPanel != nullptr && keypad().keypadPanel->isVisible(); }

// Changes visibility only: no event is fired and the target stays. closeKeypad therefore deals
// with both before it calls this.
void hideKeypad()
{
  if (keypad().keypadPanel != nullptr)
    keypad().keypadPanel->setVisible(false);
}

// For 1, 2, 3, 4 the value grows through 1, 12 and 123 to 1234, and the fourth digit calls
// checkCode at once, with no confirming press. checkCode plays its own sound, so the select sound
// here is for the first three.
void enterDigit(uint32_t p_Digit)
{
  if (timersRunning() || p_Digit > 9u || keypad().digitShapes.size() < kDigitCount)
    return;
  // After a correct code the count stays at 4, so this keeps a further digit from indexing past
  // the last slot.
  if (keypad().enteredDigits > 3)
  {
    playSound(kSoundFail);
    return;
  }
  // The count before the increment is the index of the next free slot.
  setText(keypad().digitShapes[static_cast<unsigned char>(keypad().enteredDigits)], Tessel::Foundation::StringUtil::toString(p_Digit));
  keypad().enteredValue = keypad().enteredValue * 10 + static_cast<int32_t>(p_Digit);
  keypad().enteredDigits += 1;
  if (keypad().enteredDigits == static_cast<int32_t>(kDigitCount))
    checkCode();
  else
    playSound(kSoundSelect);
}

void checkCode()
{
  if (keypad().enteredValue == keypad().expectedValue)
  {
    for (Shape* digit : keypad().digitShapes)
      setTextColour(digit, kSuccessColour);
    // The target has to be told before it is cleared, since fireOnTarget reads it from the panel.
    fireOnTarget(kEventSolved);
    // A solved keypad has no one left to tell about a later close.
    keypad().keypadTarget = WeakPtr<NodeComponent>();
    keypad().solvedTimer = kResultSeconds;
    hideAndLockCursor();
    playSound(kSoundSelect);
    return;
  }
  // The input is reset at once, but the wrong digits stay on display in red until failedTimer ends
  // and updateKeypad blanks them. The target is kept, so further attempts and a later close still
  // reach it.
  keypad().enteredDigits = 0;
  keypad().enteredValue = 0;
  for (Shape* digit : keypad().digitShapes)
    setTextColour(digit, kFailureColour);
  fireOnTarget(kEventAttempted);
  keypad().failedTimer = kResultSeconds;
  playSound(kSoundFail);
}

void deleteDigit()
{
  if (keypad().enteredDigits < 1)
  {
    playSound(kSoundFail);
    return;
  }
  // Integer division drops the last digit: 123 becomes 12, the count goes from 3 to 2, and slot 2,
  // which showed the 3, is blanked.
  keypad().enteredValue /= 10;
  keypad().enteredDigits -= 1;
  if (keypad().enteredDigits < static_cast<int32_t>(keypad().digitShapes.size()))
    setText(keypad().digitShapes[static_cast<unsigned char>(keypad().enteredDigits)], "_");
  playSound(kSoundSelect);
}

namespace
{
void pressButton(uint32_t p_Button)
{
  if (timersRunning())
    return;
  if (p_Button <= 8u)
    enterDigit(p_Button + 1u);
  else if (p_Button == kDeleteButton)
    deleteDigit();
  else if (p_Button == kZeroButton)
    enterDigit(0u);
}
} // namespace

void moveSelection(uint32_t p_Direction)
{
  if (timersRunning() || p_Direction > 7u || keypad().buttonShapes.empty())
    return;
  // Direction 0 is one row back and the rest follow clockwise, so the odd ones are diagonals;
  // handleInputAction uses only the even ones. From button 5 (row 1, column 2) direction 4 leads
  // to row 2, column 2, which is button 8.
  static constexpr int32_t kRowStep[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
  static constexpr int32_t kColumnStep[8] = {0, 1, 1, 1, 0, -1, -1, -1};
  // The selection stops at the edges and does not wrap: direction 2 from column 2 stays where it
  // is.
  keypad().selectedRow = std::clamp(keypad().selectedRow + kRowStep[p_Direction], 0, 3);
  keypad().selectedColumn = std::clamp(keypad().selectedColumn + kColumnStep[p_Direction], 0, 2);
  const int32_t last = static_cast<int32_t>(keypad().buttonShapes.size()) - 1;
  const int32_t index = std::clamp(keypad().selectedRow * static_cast<int32_t>(kColumns) + keypad().selectedColumn, 0, last);
  setMarkerVisible(keypad().selectedButton, false);
  keypad().selectedButton = static_cast<uint8_t>(index);
  setMarkerVisible(keypad().selectedButton, true);
}

void pressSelectedButton() { pressButton(keypad().selectedButton); }

void pressButtonUnderCursor()
{
  // A press beside the panel closes it, also while a result is shown.
  if (!selectButtonUnderCursor())
  {
    closeKeypad(false, true);
    return;
  }
  // selectButtonUnderCursor has already moved the selection to the hovered button, so the selected
  // one is the one to press.
  pressButton(keypad().selectedButton);
}

void selectButton(uint32_t p_Index, bool p_SetGrid, bool p_MoveMarker)
{
  if (p_Index >= kButtonCount)
    return;
  // The old marker goes off before selectedButton changes, as its index would be lost afterwards
  // and two markers would stay lit.
  if (p_MoveMarker)
    setMarkerVisible(keypad().selectedButton, false);
  keypad().selectedButton = static_cast<uint8_t>(p_Index);
  if (p_SetGrid)
  {
    // Index 7 gives row 2, column 1, so that the next moveSelection starts from this button.
    keypad().selectedRow = static_cast<int32_t>(p_Index / kColumns);
    keypad().selectedColumn = static_cast<int32_t>(p_Index % kColumns);
  }
  if (p_MoveMarker)
    setMarkerVisible(keypad().selectedButton, true);
}

// Also false over the panel's background or the digit slots: climbing from those ends at the
// panel, whose parent is not the grid. pressButtonUnderCursor therefore closes the keypad there
// too.
bool selectButtonUnderCursor()
{
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  Shape* hovered = shapes != nullptr ? shapes->getShapeCursorIsOver() : nullptr;
  // The cursor may rest on a button's own child (its marker or label).
  while (hovered != nullptr && hovered->getParentShape() != keypad().grid && hovered->getParentShape() != nullptr &&
         hovered != keypad().keypadPanel)
    hovered = hovered->getParentShape();
  if (hovered == nullptr || keypad().grid == nullptr || hovered->getParentShape() != keypad().grid)
    return false;
  selectButton(static_cast<uint32_t>(hovered->getUserData()), true, true);
  return true;
}

void updateKeypad(float p_Seconds)
{
  if (isKeypadOpen())
  {
    // Runs on every update, so while the cursor rests on a button it overrides what moveSelection
    // chose.
    selectButtonUnderCursor();
    GameObject* player = getPlayer();
    const CharacterStatsComponent* stats = player != nullptr ? player->findComponent<CharacterStatsComponent>() : nullptr;
    const ActorControllerComponent* actor = player != nullptr ? player->findComponent<ActorControllerComponent>() : nullptr;
    // Missing stats fall back to the last known health, so a player without them does not count as
    // damaged.
    const float health = stats != nullptr ? stats->getHealth() : keypad().lastPlayerHealth;
    // Any drop closes the panel, even from 100 to 99.5, and so does an actor state above 2. A rise
    // in health only lifts the baseline.
    if (health < keypad().lastPlayerHealth || (actor != nullptr && actor->getActorState() > 2u))
    {
      closeKeypad(true, true);
      playSound(kSoundFail);
    }
    keypad().lastPlayerHealth = health;
  }
  // The timers are outside the open check, so they run out even when the panel was closed during a
  // result.
  if (keypad().solvedTimer > 0.0f)
  {
    keypad().solvedTimer -= p_Seconds;
    if (keypad().solvedTimer <= 0.0f)
      hideKeypad();
  }
  if (keypad().failedTimer > 0.0f)
  {
    keypad().failedTimer -= p_Seconds;
    if (keypad().failedTimer <= 0.0f)
      blankDigits();
  }
}

// True means that the keypad has taken the action, even where it had no effect because a result is
// showing. While closed it declines everything.
bool handleInputAction(Name32 p_Action)
{
  if (!isKeypadOpen())
    return false;
  const uint32_t hash = p_Action.getHash();
  // The ten digit actions have consecutive hashes, so the difference is the digit: 0xAC6B2948
  // gives 3.
  if (hash >= 0xAC6B2945u && hash <= 0xAC6B294Eu)
  {
    enterDigit(hash - 0xAC6B2945u);
    return true;
  }
  switch (hash)
  {
  case 0x97E93966u: moveSelection(0u); return true;
  case 0x56B437D1u: moveSelection(2u); return true;
  case 0x601C17EDu: moveSelection(4u); return true;
  case 0xCF54FEB2u: moveSelection(6u); return true;
  case 0x7BBC8327u: pressSelectedButton(); return true;
  case 0x212F1CFAu: pressButtonUnderCursor(); return true;
  case 0x2F33D496u: deleteDigit(); return true;
  case 0x924CB205u: closeKeypad(false, true); return true;
  default: return false;
  }
}

uint32_t getSelectedButton() { return keypad().selectedButton; }
int32_t getEnteredDigits() { return keypad().enteredDigits; }
int32_t getEnteredValue() { return keypad().enteredValue; }
int32_t getExpectedValue() { return keypad().expectedValue; }
// Turns false after a solved code, after a close, and once the target object's node component has
// gone.
bool hasTarget() { return keypad().keypadTarget.getLive() != nullptr; }
} // namespace Keypad
} // namespace Vantrel
