#pragma once
// The engine's own states that show one 3D UI sheet while they are on the game-state stack: the
// on-screen keyboard and the annotation overlay. The engine's start-up makes both; the game
// initialises them once its sheets are loaded.

#include "TesselCoreGameState.h"

namespace Tessel::UI3D
{
class Shape;
}

namespace Tessel::Core
{
class SheetGameState : public GameState
{
public:
  SheetGameState(const TaskDesc* p_Desc, Foundation::Name32 p_SheetName);

  // Reads the sheet "<data root>ui/<sheet name>.sheet.json" through the 3D UI's shape manager,
  // once, and hides it until the state is activated. Without a shape manager nothing happens;
  // a sheet that cannot be read is reported by the shape manager and the state shows nothing.
  void initialize();
  bool isInitialized() const { return m_Initialized; }
  Foundation::Name32 getSheetName() const { return m_SheetName; }
  // The sheet, when it was read and is still a root shape of the shape manager.
  UI3D::Shape* getSheet() const;

  // The sheet is drawn from activation to deactivation.
  void onActivate() override;
  void onDeactivate() override;

private:
  Foundation::Name32 m_SheetName;
  bool m_Initialized = false;
};

// The keyboard shown for text entry with a pad ("sheet_virtual_keyboard").
class VirtualKeyboardGameState : public SheetGameState
{
public:
  explicit VirtualKeyboardGameState(const TaskDesc* p_Desc);
};

// The overlay that shows the annotations placed in the level ("sheet_annotation").
class AnnotationGameState : public SheetGameState
{
public:
  explicit AnnotationGameState(const TaskDesc* p_Desc);
};

// Registers the factories of the two states and makes them in the game-state manager (once;
// a second call finds them made).
void createEngineSheetGameStates(GameStateManager& p_Manager);
} // namespace Tessel::Core
