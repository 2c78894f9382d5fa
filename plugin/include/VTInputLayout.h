#pragma once
// The player's two keyboard layouts for the 24 gameplay actions, and the tables that turn key
// codes into names and button images for prompts. The application module owns the one
// instance; menus and prompts query it.

#include "TesselFoundationName32.h"
#include "TesselFoundationStringUtil.h"

#include <cstdint>
#include <map>

namespace Vantrel
{
class InputLayout
{
public:
  static constexpr uint32_t kActionCount = 24u;
  static constexpr uint32_t kLayoutCount = 2u;
  static constexpr const char* kLayoutNames[kLayoutCount] = {"Option1", "Default"};
  static constexpr const char* kLayoutFileNames[kLayoutCount] = {"bindings0.ini", "bindings1.ini"};
  static constexpr const char* kFallbackFileName = "bindings - Custom.ini";
  static constexpr const char* kActionStringPrefix = "ID_GUI_MENU_CONTROLS_ACTION_";

  struct GamepadButtonAction
  {
    Tessel::Foundation::Name32 first;
    Tessel::Foundation::Name32 second;
    Tessel::Foundation::Name32 third;
  };

  InputLayout();

  void refreshLayoutIndex();
  void rebuildGamepadButtonActions();
  void loadKeyboardLayouts();
  // False when a layout file could not be written; the old file then stays whole.
  bool saveKeyboardLayouts();
  void applyKeyboardLayout();

  uint32_t getLayoutIndex() const { return layoutIndex; }
  void setLayoutIndex(uint32_t p_Index);
  uint32_t getKeyCode(uint32_t p_Action) const;
  void setKeyCode(uint32_t p_Action, uint32_t p_KeyCode);
  Tessel::Foundation::String getKeyName(uint32_t p_Action) const;
  Tessel::Foundation::Name32 getKeyImageName(uint32_t p_Action) const;
  Tessel::Foundation::Name32 getGamepadButtonImage(uint32_t p_KeyCode) const;
  Tessel::Foundation::Name32 getMouseButtonImage(uint32_t p_KeyCode) const;
  const GamepadButtonAction* findGamepadButtonAction(uint32_t p_KeyCode) const;
  static Tessel::Foundation::Name32 getActionStringId(uint32_t p_Action);
  static Tessel::Foundation::String getActionStringText(uint32_t p_Action);
  // Rewrites the key placeholders ("[SPACE]", "[MWHEEL UP/DOWN]", ...) into the current
  // layout's key names in one pass over the text: a name that reads like a placeholder stays.
  void replaceKeyPlaceholders(Tessel::Foundation::String& p_Text) const;
  static bool isGamepadActive();

  uint32_t getVirtualKey(uint32_t p_Action) const { return p_Action < kActionCount ? virtualKeys[p_Action] : 0u; }
  size_t getGamepadButtonActionCount() const { return gamepadButtonActions.size(); }

private:
  void loadLayoutFile(uint32_t p_Layout);

  uint32_t layoutIndex = 0u;
  std::map<uint32_t, Tessel::Foundation::Name32> gamepadButtonImages;
  std::map<uint32_t, Tessel::Foundation::Name32> mouseButtonImages;
  std::map<uint32_t, GamepadButtonAction> gamepadButtonActions;
  uint32_t keyCodes[kLayoutCount][kActionCount] = {};
  uint32_t virtualKeys[kActionCount] = {};
};
} // namespace Vantrel
