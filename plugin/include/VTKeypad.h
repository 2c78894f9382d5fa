#pragma once
// The keypad: a code-entry panel in the 3D world with twelve buttons and a four-digit display.
// Game data opens it through the game action "ShowKeypad"; the player types four digits with
// the pad, the keyboard or the mouse, and the keypad fires its outcome events on the object
// the action ran on. Main thread only.

#include "TesselCoreGameAction.h"
#include "TesselCoreObject.h"
#include "TesselCoreObjectDesc.h"
#include "TesselCorePerk.h"
#include "TesselCorePtr.h"
#include "TesselFoundationJsonUtil.h"
#include "TesselFoundationName32.h"

#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

namespace Tessel::Core
{
class GameObject;
class Serializer;
} // namespace Tessel::Core

namespace Vantrel
{
// The action's record in the game's description files.
class ShowKeypadActionDataDesc : public Tessel::Core::GameActionDataDesc
{
public:
  static constexpr int32_t kDefaultExpectedInput = 123;
  ShowKeypadActionDataDesc() : GameActionDataDesc(Tessel::Foundation::Name32("ShowKeypad")) {}
  void setToDefault() override;
  // The type name, then position, position override, expected input, expected-input override.
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  glm::vec3 position{0.0f};
  Tessel::Foundation::Name32 positionOverrideProperty;
  int32_t expectedInput = kDefaultExpectedInput;
  Tessel::Foundation::Name32 expectedInputOverrideProperty;
};

class ShowKeypadAction;

class ShowKeypadActionData : public Tessel::Core::GameActionData
{
public:
  explicit ShowKeypadActionData(ShowKeypadAction* p_Action);
  static Tessel::Foundation::Name32 getDataTypeName() { return Tessel::Foundation::Name32("ShowKeypad"); }
  Tessel::Foundation::Name32 getTypeName() const override { return getDataTypeName(); }
  // "Position", "PositionOverrideProperty", "ExpectedInput", "ExpectedInputOverrideProperty",
  // after the base's.
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  // False for a description of another type.
  bool initFromDescription(const Tessel::Core::GameActionDataDesc& p_Desc) override;
  bool saveToDescription(Tessel::Core::GameActionDataDesc& p_Desc) const override;
  Tessel::Core::Ptr<Tessel::Core::GameActionDataDesc> createDescriptionObject() const override;

  void setPosition(const glm::vec3& p_Position) { position = p_Position; }
  const glm::vec3& getPosition() const { return position; }
  void setPositionOverrideProperty(const Tessel::Foundation::Name32& p_Name) { positionOverrideProperty = p_Name; }
  const Tessel::Foundation::Name32& getPositionOverrideProperty() const { return positionOverrideProperty; }
  void setExpectedInput(int32_t p_Code) { expectedInput = p_Code; }
  int32_t getExpectedInput() const { return expectedInput; }
  void setExpectedInputOverrideProperty(const Tessel::Foundation::Name32& p_Name) { expectedInputOverrideProperty = p_Name; }
  const Tessel::Foundation::Name32& getExpectedInputOverrideProperty() const { return expectedInputOverrideProperty; }

  glm::vec3 position{0.0f};
  Tessel::Foundation::Name32 positionOverrideProperty;
  int32_t expectedInput = ShowKeypadActionDataDesc::kDefaultExpectedInput;
  Tessel::Foundation::Name32 expectedInputOverrideProperty;
};

class ShowKeypadAction : public Tessel::Core::GameAction
{
public:
  static ShowKeypadAction& getInstance();
  static Tessel::Foundation::Name32 getName() { return Tessel::Foundation::Name32("ShowKeypad"); }

  // Opens the keypad at the data's position (shifted by the object's override property) with
  // the data's code (or the object's override); a game object becomes the keypad's target and
  // the handler, when given, is connected to the four keypad events on it.
  void execute(Tessel::Core::GameObject* p_Object, ShowKeypadActionData* p_Data, const Tessel::Core::EventHandler* p_Handler,
               std::vector<Tessel::Core::Ptr<Tessel::Core::Object::Connection>>* p_Connections);
  void run(Tessel::Core::GameObject* p_Object, Tessel::Core::GameActionData* p_Data, void* p_Handler,
           void* p_Connections) override;
  Tessel::Core::Ptr<Tessel::Core::GameActionData> createData() override;
  Tessel::Core::Ptr<ShowKeypadActionData> createKeypadData();
  // A level description's "ShowKeypad" entry: optional "position" [x, y, z], "expectedInput"
  // (a whole number), "positionOverrideProperty" and "expectedInputOverrideProperty"; a member
  // of the wrong type refuses the entry with the reason, else the action runs on the object.
  static bool runFromLevel(Tessel::Core::GameObject& p_Object, const rapidjson::Value& p_Entry,
                           Tessel::Foundation::String& p_Reason);
};

namespace Keypad
{
constexpr uint32_t kButtonCount = 12u;
constexpr uint32_t kDigitCount = 4u;
constexpr float kResultSeconds = 1.5f;

void initKeypad();
// Forgets the panel (its shapes belong to the shape manager).
void shutdownKeypad();
void openKeypad(const glm::vec3& p_Position, int32_t p_ExpectedCode);
void closeKeypad(bool p_ByDamage, bool p_HideCursor);
bool isKeypadOpen();
void hideKeypad();
void enterDigit(uint32_t p_Digit);
void deleteDigit();
void checkCode();
void moveSelection(uint32_t p_Direction);
void pressSelectedButton();
void pressButtonUnderCursor();
void selectButton(uint32_t p_Index, bool p_SetGrid, bool p_MoveMarker);
bool selectButtonUnderCursor();
void updateKeypad(float p_Seconds);
// Routes a keypad input action while the keypad is open; true when it was one.
bool handleInputAction(Tessel::Foundation::Name32 p_Action);

// Read by tests and the state that drives the panel.
uint32_t getSelectedButton();
int32_t getEnteredDigits();
int32_t getEnteredValue();
int32_t getExpectedValue();
bool hasTarget();
} // namespace Keypad
} // namespace Vantrel
