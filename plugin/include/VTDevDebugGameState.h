#pragma once
// The developers' debug state, pushed by the cheat combination of the pads: it shows the debug
// panel (the player's position where the state was opened) over the stopped game and leaves
// the stack again on Escape.

#include "TesselCoreGameState.h"
#include "TesselFoundationName32.h"

namespace Tessel::UI3D
{
class Shape;
}

namespace Vantrel
{
class DevDebugGameState : public Tessel::Core::GameState
{
public:
  static inline const Tessel::Foundation::Name32 kSheetName{"sheet_debug_panel"};
  static inline const Tessel::Foundation::Name32 kPositionShapeName{"debug_panel_player_position"};

  explicit DevDebugGameState(const Tessel::Core::TaskDesc* p_Desc);
  ~DevDebugGameState() override;

  void onActivate() override;
  void onDeactivate() override;
  // Escape pops the state; every other key stays with the panel.
  bool onKeyEvent(uint32_t p_KeyCode, bool p_Down) override;

  // Null until the state was first opened.
  Tessel::UI3D::Shape* getSheet() const { return m_Sheet; }

private:
  Tessel::UI3D::Shape* m_Sheet = nullptr;
};
} // namespace Vantrel
