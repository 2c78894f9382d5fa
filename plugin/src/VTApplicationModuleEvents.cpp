// The module's handlers of global engine events.

#include "VTApplicationModule.h"

#include "TesselCoreEventArgs.h"
#include "TesselCoreGameState.h"
#include "TesselCoreLevel.h"
#include "VTGameStates.h"
#include "VTGameplay.h"

#include <algorithm>
#include <iterator>

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
// The ending cutscenes: when one finishes, the game returns to the main menu.
constexpr uint32_t kEndingCutscenes[] = {0x7a12dba3u, 0x561be4bdu, 0x997f7eabu, 0x4dbc6bbeu,
                                         0x80655e09u, 0x1b6a94f0u, 0x7af35bf6u, 0x63a93e99u};
// The gameplay-data flag set when the player dies, and the level where it stays clear.
constexpr Name32 kDiedOutsideArenaVariable(0x64584e69u);
constexpr Name32 kArenaLevel(0x72e428d2u);
// Endings after which the main menu shows no ending screen.
constexpr uint32_t kEndingsWithoutScreen[] = {0x561be4bdu, 0x7af35bf6u, 0x80655e09u, 0x1b6a94f0u, 0x63a93e99u};

template <size_t N>
bool contains(const uint32_t (&p_List)[N], Name32 p_Name)
{
  return std::find(std::begin(p_List), std::end(p_List), p_Name.getHash()) != std::end(p_List);
}

struct EventBinding
{
  const char* event;
  EventHandler (*bind)(VantrelAppModule*);
};

template <auto Member>
EventHandler bindTo(VantrelAppModule* p_Module)
{
  return EventHandler::bind<Member>(p_Module);
}

const EventBinding kEventBindings[] = {
  {"EventControllerDisconnected", &bindTo<&VantrelAppModule::onEventControllerDisconnected>},
  {"EventDespawnPending", &bindTo<&VantrelAppModule::onEventDespawnPending>},
  {"EventGameFinished", &bindTo<&VantrelAppModule::onEventGameFinished>},
  {"EventFadeInBackgroundSheet", &bindTo<&VantrelAppModule::onEventIgnored>},
  {"EventFadeOutBackgroundSheet", &bindTo<&VantrelAppModule::onEventIgnored>},
  {"EventShowQuestLogTitle", &bindTo<&VantrelAppModule::onEventIgnored>},
  {"EventShowQuestLogDescription", &bindTo<&VantrelAppModule::onEventIgnored>},
  {"EventHideQuestLogTitle", &bindTo<&VantrelAppModule::onEventIgnored>},
  {"EventHideQuestLogDescription", &bindTo<&VantrelAppModule::onEventIgnored>},
  {"EventDied", &bindTo<&VantrelAppModule::onEventDied>},
  {"EventCutsceneFinished", &bindTo<&VantrelAppModule::onEventCutsceneFinished>},
  {"EventPlayIntroMovie", &bindTo<&VantrelAppModule::onEventIgnored>},
  {"EventDisableMenu", &bindTo<&VantrelAppModule::onEventDisableMenuEvent>},
  {"EventEnableMenu", &bindTo<&VantrelAppModule::onEventEnableMenu>},
  {"EventItemAddedToInventory", &bindTo<&VantrelAppModule::onEventItemAddedToInventory>},
  {"EventItemAddedToBank", &bindTo<&VantrelAppModule::onEventItemAddedToBank>},
  {"EventMainLevelAboutToChange", &bindTo<&VantrelAppModule::onMainLevelAboutToChange>},
  {"EventMainLevelChanged", &bindTo<&VantrelAppModule::onMainLevelChanged>},
  {"EventSavepointActivate", &bindTo<&VantrelAppModule::onEventSavepointActivate>},
  {"EventHealthChanged", &bindTo<&VantrelAppModule::onEventIgnored>},
};
} // namespace

void VantrelAppModule::connectEngineEvents()
{
  for (const EventBinding& binding : kEventBindings)
    Object::Connect(Name32(binding.event), binding.bind(this), 0u, false, false, nullptr);
}

void VantrelAppModule::disconnectEngineEvents()
{
  for (const EventBinding& binding : kEventBindings)
    Object::Disconnect(Name32(binding.event), binding.bind(this));
}

bool VantrelAppModule::onEventGameFinished(EventArgs&)
{
  m_GameFinished = true;
  return false;
}

bool VantrelAppModule::onEventCutsceneFinished(EventArgs& p_Args)
{
  const Object* sender = p_Args.getSender();
  const Name32 cutscene = sender != nullptr ? sender->getName() : Name32::Blank;
  if (!contains(kEndingCutscenes, cutscene))
    return false;
  GameStateManager* manager = GameStateManager::hasInstance() ? GameStateManager::getInstance() : nullptr;
  auto* menu = manager != nullptr ? dynamic_cast<UIMenu*>(manager->getGameStateByName(Name32("Menu"))) : nullptr;
  if (menu != nullptr && getPlaythroughNumber() == 0 && !contains(kEndingsWithoutScreen, cutscene))
    menu->setPendingEnding(true);
  m_ReturnToMenuPending = true;
  return false;
}

bool VantrelAppModule::onEventDied(EventArgs& p_Args)
{
  const GameObject* player = Application::hasInstance() ? Application::getInstance()->getPlayer(0u) : nullptr;
  if (player == nullptr || p_Args.getSender() != player)
    return false;
  if (GenericDataComponent* data = getGameplayDataComponent().getLive())
  {
    const Level* level = LevelManager::getInstance()->getMainLevel();
    data->setBoolVariable(kDiedOutsideArenaVariable, level == nullptr || level->getName() != kArenaLevel);
  }
  if (auto* stats = player->findComponent<CharacterStatsComponent>())
    stats->setCombatXPGainModifier(1.0f);
  cancelAutosave();
  m_PendingItemEvents.clear();
  hideTutorialText();
  return false;
}

bool VantrelAppModule::onEventSavepointActivate(EventArgs&)
{
  queueItemBanner({nullptr, 0, 18, true});
  return false;
}

bool VantrelAppModule::onEventDisableMenuEvent(EventArgs&)
{
  onEventDisableMenu();
  return true;
}

bool VantrelAppModule::onEventEnableMenu(EventArgs&)
{
  m_MenuEnabled = true;
  return false;
}

bool VantrelAppModule::onEventControllerDisconnected(EventArgs&)
{
  GameStateManager* manager = GameStateManager::hasInstance() ? GameStateManager::getInstance() : nullptr;
  if (manager != nullptr && manager->getTopGameStateName() == Name32("NextMain"))
    openIngameMenu(false);
  return false;
}

bool VantrelAppModule::onEventDespawnPending(EventArgs& p_Args)
{
  // The object is tracked through the level that holds it, so that its end is seen.
  const Level* level = LevelManager::getInstance()->getMainLevel();
  if (level == nullptr)
    return false;
  for (const Ptr<GameObject>& object : level->getObjects())
  {
    if (object.get() == p_Args.getSender())
    {
      m_DeferredDespawn.trackSpawned(WeakPtr<GameObject>(object));
      break;
    }
  }
  return false;
}
} // namespace Vantrel
