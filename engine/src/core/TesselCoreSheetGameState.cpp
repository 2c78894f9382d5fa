/*
 * Shows and hides one UI sheet in step with a game state. Initialization finds or loads the sheet
 * once, and activation and deactivation afterwards only switch its visibility. The concrete states
 * differ just in the sheet name they pass on, and one function registers a factory for each of
 * them before asking the manager to create it by that name.
 */
#include "TesselCoreSheetGameState.h"

#include "TesselCoreCallTranscript.h"
#include "TesselUI3DShapeManager.h"

namespace Tessel::Core
{
SheetGameState::SheetGameState(const TaskDesc* p_Desc, Foundation::Name32 p_SheetName)
    : GameState(p_Desc), m_SheetName(p_SheetName)
{
}

void SheetGameState::initialize()
{
  UI3D::ShapeManager* shapes = UI3D::ShapeManager::getInstancePtr();
  if (shapes == nullptr || m_Initialized)
    return;
  // Set only once a shape manager exists, so a call that comes too early changes nothing and can
  // be repeated.
  m_Initialized = true;
  CallTranscript::record(getName().toString() + "::initialize " + m_SheetName.toString());
  UI3D::Shape* sheet = shapes->getShapeByName(m_SheetName);
  if (sheet == nullptr)
    sheet = shapes->createShapeFromFile(m_SheetName);
  // An activation before this point found no sheet to show, so its visibility is caught up here.
  if (sheet != nullptr)
    sheet->setVisible(isActive());
}

// Looks the sheet up by name at each call, so no pointer is kept here that could outlive the
// shape.
UI3D::Shape* SheetGameState::getSheet() const
{
  const UI3D::ShapeManager* shapes = UI3D::ShapeManager::getInstancePtr();
  return m_Initialized && shapes != nullptr ? shapes->getShapeByName(m_SheetName) : nullptr;
}

void SheetGameState::onActivate()
{
  if (UI3D::Shape* sheet = getSheet())
    sheet->setVisible(true);
}

void SheetGameState::onDeactivate()
{
  if (UI3D::Shape* sheet = getSheet())
    sheet->setVisible(false);
}

VirtualKeyboardGameState::VirtualKeyboardGameState(const TaskDesc* p_Desc)
    : SheetGameState(p_Desc, Foundation::Name32("sheet_virtual_keyboard"))
{
}

AnnotationGameState::AnnotationGameState(const TaskDesc* p_Desc) : SheetGameState(p_Desc, Foundation::Name32("sheet_annotation"))
{
}

void createEngineSheetGameStates(GameStateManager& p_Manager)
{
  const Foundation::Name32 keyboard("VirtualKeyboardGameState");
  const Foundation::Name32 annotation("AnnotationGameState");
  // A factory already registered stays; the new one is dropped.
  GameStateManager::registerObjectFactory(new GameStateManager::SpecializedFactory<VirtualKeyboardGameState>(keyboard));
  GameStateManager::registerObjectFactory(new GameStateManager::SpecializedFactory<AnnotationGameState>(annotation));
  p_Manager.createGameState(keyboard);
  p_Manager.createGameState(annotation);
}
} // namespace Tessel::Core
