/*
 * Shows a debug panel with the player's position while this state is active, loading the panel
 * once, hiding it on deactivation and removing it when the state is destroyed.
 */
#include "VTDevDebugGameState.h"

#include "TesselCoreApplication.h"
#include "TesselCoreToString.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::Foundation::String;
using Tessel::UI3D::Shape;
using Tessel::UI3D::ShapeManager;
using Tessel::UI3D::TextComponent;

namespace
{
constexpr uint32_t kEscapeKey = 1u;
} // namespace

DevDebugGameState::DevDebugGameState(const TaskDesc* p_Desc) : GameState(p_Desc) {}

DevDebugGameState::~DevDebugGameState()
{
  // The shape manager may already be gone by now, so it is used only if it still exists.
  if (m_Sheet != nullptr && ShapeManager::hasInstance())
    ShapeManager::getInstance()->removeShape(m_Sheet);
  m_Sheet = nullptr;
}

void DevDebugGameState::onActivate()
{
  GameState::onActivate();
  // The panel is loaded when it is first opened: a game without cheats never reads it.
  ShapeManager* shapes = ShapeManager::getInstancePtr();
  if (m_Sheet == nullptr && shapes != nullptr)
    m_Sheet = shapes->createShapeFromFile(kSheetName);
  if (m_Sheet == nullptr)
    return;
  // The position is read once per activation, so the text shows where the player stood when the
  // panel opened.
  const GameObject* player = Application::hasInstance() ? Application::getInstance()->getPlayer(0u) : nullptr;
  // The root of the sheet may itself be the position shape, so it is tested before its children
  // are searched.
  Shape* position = m_Sheet->getName() == kPositionShapeName ? m_Sheet : m_Sheet->findChildByName(kPositionShapeName);
  TextComponent* text = position != nullptr ? position->getComponentByName<TextComponent>() : nullptr;
  if (text != nullptr && player != nullptr)
    text->setText("Player Position: (" + Tessel::Core::toString(player->getWorldPosition()) + ")", true);
  m_Sheet->setVisible(true);
}

void DevDebugGameState::onDeactivate()
{
  GameState::onDeactivate();
  if (m_Sheet != nullptr)
    m_Sheet->setVisible(false);
}

// Every key event is reported as handled, but only a press of the escape key while this state is
// on top pops it.
bool DevDebugGameState::onKeyEvent(uint32_t p_KeyCode, bool p_Down)
{
  if (p_Down && p_KeyCode == kEscapeKey)
  {
    GameStateManager* manager = GameStateManager::getInstancePtr();
    if (manager != nullptr && manager->getTopGameState() == this)
      manager->popGameState(true);
  }
  return true;
}
} // namespace Vantrel
