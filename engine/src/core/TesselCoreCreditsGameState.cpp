/*
 * Shows the credits sheet while the state is active and leaves the state once a leaving key has
 * been pressed and released. Activation may load the sheet from its file; deactivation hides it
 * only if it is already known. The press is kept in m_LeavingKey, which both transitions reset.
 */
#include "TesselCoreGameState.h"

#include "TesselUI3DShapeManager.h"

namespace Tessel::Core
{
namespace
{
// Escape, Backspace, and the pad's B and Back (the key codes of Core::InputSystem).
bool isLeavingKey(uint32_t p_KeyCode)
{
  return p_KeyCode == 1u || p_KeyCode == 14u || p_KeyCode == 245u || p_KeyCode == 257u;
}

UI3D::Shape* creditsSheet(bool p_Read)
{
  UI3D::ShapeManager* shapes = UI3D::ShapeManager::getInstancePtr();
  if (shapes == nullptr)
    return nullptr;
  const Foundation::Name32 name(CreditsGameState::kSheetName);
  UI3D::Shape* sheet = shapes->getShapeByName(name);
  if (sheet == nullptr && p_Read)
    sheet = shapes->createShapeFromFile(name);
  return sheet;
}
} // namespace

void CreditsGameState::onActivate()
{
  m_LeavingKey = 0u;
  if (UI3D::Shape* sheet = creditsSheet(true))
    sheet->setVisible(true);
}

void CreditsGameState::onDeactivate()
{
  m_LeavingKey = 0u;
  if (UI3D::Shape* sheet = creditsSheet(false))
    sheet->setVisible(false);
}

bool CreditsGameState::onKeyEvent(uint32_t p_KeyCode, bool p_Down)
{
  if (!isLeavingKey(p_KeyCode))
    return false;
  if (p_Down)
  {
    m_LeavingKey = p_KeyCode;
    return true;
  }
  // A release whose press was not seen here, such as that of a key already held when the credits
  // opened, is left unhandled.
  if (m_LeavingKey != p_KeyCode)
    return false;
  m_LeavingKey = 0u;
  GameStateManager* manager = GameStateManager::getInstancePtr();
  if (manager != nullptr && manager->getTopGameState() == this)
    manager->popGameState(true);
  return true;
}
} // namespace Tessel::Core
