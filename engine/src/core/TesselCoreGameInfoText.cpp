#include "TesselCoreGameInfoText.h"

#include "TesselCoreApplication.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"

namespace Tessel::Core
{
namespace
{
const Foundation::Name32 kSheet("sheet_game_info");
const Foundation::Name32 kText("game_info_text");

// The display's sheet, loaded the first time a text stands on it; null without a shape manager
// or a sheet of that name.
UI3D::Shape* displaySheet(bool p_Load)
{
  UI3D::ShapeManager* shapes = UI3D::ShapeManager::getInstancePtr();
  if (shapes == nullptr)
    return nullptr;
  UI3D::Shape* sheet = shapes->getShapeByName(kSheet);
  return sheet == nullptr && p_Load ? shapes->createShapeFromFile(kSheet) : sheet;
}
} // namespace

void DefaultGameInfoTextHandler::onChecklistItemDone(Foundation::Name32 p_Item, const uint32_t* p_ActionFlags)
{
  Application* application = Application::getInstancePtr();
  ApplicationModule* module = application != nullptr ? application->getApplicationModule() : nullptr;
  auto* handler = module != nullptr ? dynamic_cast<DefaultGameInfoTextHandler*>(module->getGameInfoTextHandler()) : nullptr;
  // The player's choice of in-game texts holds for the quest's, as for every other kind.
  if (handler != nullptr && handler->areQuestEventsConnected() && !handler->isSuspended() && module->getDisplayInGameText() &&
      module->getDisplayInGameTextQuest())
    handler->show(kQuestUpdateKind, p_Item, p_ActionFlags);
}

void DefaultGameInfoTextHandler::update(float p_Seconds)
{
  if (getCount() < m_DisplayedCount)
    m_DisplayedCount = 0u;
  if (getCount() > m_DisplayedCount)
  {
    // The newest text takes the sheet, unless its listener hid it (a cutscene plays).
    m_DisplayedCount = getCount();
    m_DisplayedSeconds = 0.0f;
    const GameInfoTextElement& newest = getElement(getCount() - 1u);
    m_DisplayedText = newest.isShapeVisible() ? UI3D::TextComponent::getLocalizedStringFromName(newest.getTextId()) : "";
    if (UI3D::Shape* sheet = displaySheet(!m_DisplayedText.empty()))
    {
      if (UI3D::Shape* text = sheet->findChildByName(kText))
        if (auto* component = text->getComponentByName<UI3D::TextComponent>())
          component->setText(m_DisplayedText, true);
      sheet->setVisible(!m_DisplayedText.empty() && isVisible());
    }
    return;
  }
  if (m_DisplayedCount == 0u)
    return;
  m_DisplayedSeconds += p_Seconds;
  if (m_DisplayedSeconds < kShowSeconds)
    return;
  removeShown();
  m_DisplayedCount = 0u;
  m_DisplayedText.clear();
  if (UI3D::Shape* sheet = displaySheet(false))
    sheet->setVisible(false);
}
} // namespace Tessel::Core
