// The module's handlers of global engine events.

#include "VTApplicationModule.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreGameInfoText.h"
#include "TesselCoreGameState.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCorePlatformContext.h"
#include "TesselUI3DShape.h"
#include "VTAppHudRules.h"
#include "VTGameStates.h"
#include "VTGameplay.h"
#include "VTNameHashLists.h"
#include "VTUIMenu.h"

#include <algorithm>
#include <iterator>
#include <string>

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

constexpr Name32 kHeroSkillsSpawnPoint(0x7e4d7b9du);
constexpr Name32 kGameplayDataTitle(0xafbaffcfu);
constexpr Name32 kGameplayDataText(0xebe5adc8u);
constexpr Name32 kGameplayDataTextNoGameMode(0xd13b994eu);
constexpr Name32 kGameplayDataSequence(0xe2bfbceau);
constexpr Name32 kKillCountedEvent(0xf44a1070u);
constexpr uint32_t kCountsAsPlayerFlag = 0x2000u;
// A report is a repeat while fewer than this many frames have passed: after a death handled in
// frame 100, one in frame 129 is dropped (29 < 30) and one in frame 130 counts again.
constexpr uint64_t kRepeatedDeathFrames = 30u;
constexpr float kGhostSecondsPerKill = 20.0f;
// The event the last dead object is watched through; nothing fires it.
const Name32 kDeathWatchEvent("EventLastHandledDeathWatch");

// The object whose death was handled last, and the frame it was handled in. The object is known
// by a connection on it as well as by its address: its end disconnects the connection, so an
// object made later at a freed one's address is not taken for it and its death counts.
class LastHandledDeath
{
public:
  // The subtraction is unsigned, so p_Frame must not lie before the remembered frame; a smaller
  // value would wrap to a huge distance and read as a new death. Before the first remember() the
  // null watch makes the answer false.
  bool isRepeat(const Object* p_Dead, uint64_t p_Frame) const
  {
    return p_Dead == m_Object && m_Watch != nullptr && m_Watch->isConnected() && p_Frame - m_Frame < kRepeatedDeathFrames;
  }
  // p_Dead is dereferenced and must not be null. The previous watch is cut first, so the objects
  // handled earlier do not go on carrying connections from here.
  void remember(Object* p_Dead, uint64_t p_Frame)
  {
    if (m_Watch != nullptr)
      m_Watch->disconnect();
    m_Object = p_Dead;
    m_Frame = p_Frame;
    m_Watch = p_Dead->connect(kDeathWatchEvent, EventHandler(nullptr, [](void*, EventArgs&) { return false; }));
  }

private:
  const Object* m_Object = nullptr;
  Ptr<Object::Connection> m_Watch;
  uint64_t m_Frame = 0u;
};

// The 32-bit value an event carries (0 without one).
uint32_t valueOf(EventArgs& p_Args)
{
  // Arguments of another type hold no boxed value, so their flags word is the answer; past this
  // check the downcast to AnyEventArgs is valid.
  if (p_Args.getType() != EventArgs::kTypeAny)
    return p_Args.getFlags();
  const Tessel::Foundation::NonRTTIAny& any = static_cast<AnyEventArgs&>(p_Args).getValue();
  // A negative int keeps its bits: -1 comes out as 4294967295. A boxed type other than Int and
  // UInt32 falls through to 0.
  if (any.getTypeName() == Name32("Int"))
    return static_cast<uint32_t>(any.getValue<int>());
  if (any.getTypeName() == Name32("UInt32"))
    return any.getValue<unsigned int>();
  return 0u;
}

struct ModuleEventBinding
{
  const char* event;
  // Makes the handler anew for a given module, so the static table needs no module pointer and
  // serves connecting and disconnecting alike.
  EventHandler (*bind)(VantrelAppModule*);
};

template <auto Member>
EventHandler bindModuleHandler(VantrelAppModule* p_Module)
{
  return EventHandler::bind<Member>(p_Module);
}

// connectEngineEvents and disconnectEngineEvents both walk this table, so a row added here is also
// taken back at the end.
const ModuleEventBinding kEventBindings[] = {
  {"EventControllerDisconnected", &bindModuleHandler<&VantrelAppModule::onEventControllerDisconnected>},
  {"EventDespawnPending", &bindModuleHandler<&VantrelAppModule::onEventDespawnPending>},
  {"EventGameFinished", &bindModuleHandler<&VantrelAppModule::onEventGameFinished>},
  {"EventFadeInBackgroundSheet", &bindModuleHandler<&VantrelAppModule::onEventIgnored>},
  {"EventFadeOutBackgroundSheet", &bindModuleHandler<&VantrelAppModule::onEventIgnored>},
  {"EventShowQuestLogTitle", &bindModuleHandler<&VantrelAppModule::onEventIgnored>},
  {"EventShowQuestLogDescription", &bindModuleHandler<&VantrelAppModule::onEventIgnored>},
  {"EventHideQuestLogTitle", &bindModuleHandler<&VantrelAppModule::onEventIgnored>},
  {"EventHideQuestLogDescription", &bindModuleHandler<&VantrelAppModule::onEventIgnored>},
  {"EventDied", &bindModuleHandler<&VantrelAppModule::onEventDied>},
  {"EventCutsceneFinished", &bindModuleHandler<&VantrelAppModule::onEventCutsceneFinished>},
  {"EventPlayIntroMovie", &bindModuleHandler<&VantrelAppModule::onEventIgnored>},
  {"EventDisableMenu", &bindModuleHandler<&VantrelAppModule::onEventDisableMenuEvent>},
  {"EventEnableMenu", &bindModuleHandler<&VantrelAppModule::onEventEnableMenu>},
  {"EventItemAddedToInventory", &bindModuleHandler<&VantrelAppModule::onEventItemAddedToInventory>},
  {"EventItemAddedToBank", &bindModuleHandler<&VantrelAppModule::onEventItemAddedToBank>},
  {"EventSavepointActivate", &bindModuleHandler<&VantrelAppModule::onEventSavepointActivate>},
  {"EventHealthChanged", &bindModuleHandler<&VantrelAppModule::onEventHealthChanged>},
  {"EventAutoResizeTutorialTextBox", &bindModuleHandler<&VantrelAppModule::onEventAutoResizeTutorialTextBoxEvent>},
  {"EventGameplayDataNotLoaded", &bindModuleHandler<&VantrelAppModule::onEventGameplayDataNotLoaded>},
};

// An event given as "0x" and eight hexadecimal digits is known by its hash only.
Name32 eventName(const char* p_Text)
{
  const std::string text(p_Text);
  // "0x7a12dba3" has its last eight digits read in base 16 and used as the hash itself;
  // "EventDied" is not ten characters long and is taken as text. A hexadecimal digit must follow
  // the "0x", or std::stoul throws.
  if (text.size() == 10u && text.rfind("0x", 0) == 0u)
    return Name32(static_cast<uint32_t>(std::stoul(text.substr(2u), nullptr, 16)));
  return Name32(p_Text);
}
} // namespace

// The table's events are connected globally through Object::Connect, the two chunk events on the
// platform context itself if one exists. Whatever is added here needs its counterpart in
// disconnectEngineEvents, as the handlers carry this module's pointer.
void VantrelAppModule::connectEngineEvents()
{
  if (PlatformContext::hasInstance())
  {
    // The platform context keeps these connections.
    PlatformContext* platform = PlatformContext::getInstance();
    platform->connect(Name32("EventChunksFinishedLoading"), EventHandler::bind<&VantrelAppModule::onEventChunksFinishedLoading>(this));
    platform->connect(Name32("EventChunksLoadingProgressChange"),
                      EventHandler::bind<&VantrelAppModule::onEventChunksLoadingProgressChange>(this));
  }
  for (const ModuleEventBinding& binding : kEventBindings)
    Object::Connect(eventName(binding.event), binding.bind(this), 0u, false, false, nullptr);
}

bool VantrelAppModule::onEventHealthChanged(EventArgs&)
{
  // Health changes of the player reach the HUD through its own listener; nothing is left
  // for the module to do.
  return false;
}

// Each singleton is asked for again, as it may be gone by now. Event name, member function and
// module must be the same as at connecting.
void VantrelAppModule::disconnectEngineEvents()
{
  for (const ModuleEventBinding& binding : kEventBindings)
    Object::Disconnect(eventName(binding.event), binding.bind(this));
  if (PlatformContext::hasInstance())
  {
    PlatformContext* platform = PlatformContext::getInstance();
    platform->disconnect(Name32("EventChunksFinishedLoading"), EventHandler::bind<&VantrelAppModule::onEventChunksFinishedLoading>(this));
    platform->disconnect(Name32("EventChunksLoadingProgressChange"),
                         EventHandler::bind<&VantrelAppModule::onEventChunksLoadingProgressChange>(this));
  }
  if (Application::hasInstance())
  {
    Application* application = Application::getInstance();
    application->disconnect(Application::EventFontsInitialized, EventHandler::bind<&VantrelAppModule::onEventFontsInitialized>(this));
    application->disconnect(Name32(0x8C670691u), EventHandler::bind<&VantrelAppModule::onEventIgnored>(this));
    application->disconnect(Application::EventShowEngagementScreen,
                            EventHandler::bind<&VantrelAppModule::onEventShowEngagementScreen>(this));
  }
  // Another listener may have been set since; it is left in place.
  if (GameInfoTextElement::getListener() == this)
    GameInfoTextElement::setListener(nullptr);
}

bool VantrelAppModule::onEventGameFinished(EventArgs&)
{
  m_GameFinished = true;
  return false;
}

// The finished cutscene is known by the name of the event's sender. The return to the menu is not
// made here: the flag set at the end is picked up by tick(), or by update() when it comes after
// the frame's tick.
bool VantrelAppModule::onEventCutsceneFinished(EventArgs& p_Args)
{
  const Object* sender = p_Args.getSender();
  const Name32 cutscene = sender != nullptr ? sender->getName() : Name32::Blank;
  if (!hashListContains(kEndingCutscenes, cutscene))
    return false;
  GameStateManager* manager = GameStateManager::hasInstance() ? GameStateManager::getInstance() : nullptr;
  auto* menu = manager != nullptr ? dynamic_cast<UIMenu*>(manager->getGameStateByName(Name32("Menu"))) : nullptr;
  // On playthrough 0, ending 0x7a12dba3 is absent from kEndingsWithoutScreen and requests the
  // dialog, while 0x561be4bd is in both lists and goes to the menu without it. A missing menu
  // state skips the dialog but not the return.
  if (menu != nullptr && getPlaythroughNumber() == 0 && !hashListContains(kEndingsWithoutScreen, cutscene))
    menu->deferredInfoDialog = 1u;
  m_ReturnToMenuPending = true;
  return false;
}

bool VantrelAppModule::onEventDied(EventArgs& p_Args)
{
  const GameObject* player = Application::hasInstance() ? Application::getInstance()->getPlayer(0u) : nullptr;
  if (player == nullptr)
    return false;
  // Deaths split here: another object's goes to onOtherDied, which relies on the application and
  // player checks made above, and the rest of this method is for the player's own.
  if (p_Args.getSender() != player)
  {
    onOtherDied(p_Args);
    return false;
  }
  if (GenericDataComponent* data = getGameplayDataComponent().getLive())
  {
    const Level* level = LevelManager::getInstance()->getMainLevel();
    // A missing main level counts as outside the arena, so the flag is then true; in the arena it
    // is written as false rather than left alone.
    data->setBoolVariable(kDiedOutsideArenaVariable, level == nullptr || level->getName() != kArenaLevel);
  }
  if (auto* stats = player->findComponent<CharacterStatsComponent>())
    stats->setCurrentCombatXPGainModifier(1.0f);
  // The waiting autosave and the queued item banners belong to the life that just ended; they are
  // dropped so that they do not come up after the death.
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

// Disabling does more than clear a flag: the called method also requests an autosave, whereas
// enabling just sets m_MenuEnabled.
bool VantrelAppModule::onEventDisableMenuEvent(EventArgs&)
{
  onEventDisableMenu();
  return true;
}

bool VantrelAppModule::onEventEnableMenu(EventArgs&)
{
  m_MenuEnabled = true;
  return true;
}

void VantrelAppModule::onOtherDied(EventArgs& p_Args)
{
  // A death is reported more than once while its object goes; only the first counts.
  static LastHandledDeath s_LastDeath;
  Object* dead = p_Args.getSender();
  const uint64_t frame = Application::getInstance()->getFrameCount();
  if (dead == nullptr || s_LastDeath.isRepeat(dead, frame))
    return;
  // Remembered before the killer is looked at, so a death that earns nothing is also dropped when
  // it is reported again.
  s_LastDeath.remember(dead, frame);
  GameObject* hero = Application::getInstance()->getPlayer(0u);
  // The killer travels as the object of the event. The type check must come before the cast, since
  // arguments of another type are no ObjectEventArgs.
  auto* killer = p_Args.getType() == EventArgs::kTypeObject ? dynamic_cast<GameObject*>(static_cast<ObjectEventArgs&>(p_Args).getObject())
                                                            : nullptr;
  if (killer == nullptr || hero->findComponent<CombatGearComponent>() == nullptr ||
      hero->findComponent<ActorControllerComponent>() == nullptr)
    return;
  const GameObject* creator = killer->getCreator();
  const auto* killerStats = killer->findComponent<CharacterStatsComponent>();
  // A kill counts for the hero himself, for an object that killed itself, for a killer created by
  // the skills' spawn point, and for one whose stats carry the flag bit: flags 0x2004 & 0x2000 is
  // nonzero and counts, 0x0004 does not.
  const bool counts = killer == hero || killer == dead || (creator != nullptr && creator->getName() == kHeroSkillsSpawnPoint) ||
                      (killerStats != nullptr && (killerStats->getFlags() & kCountsAsPlayerFlag) != 0u);
  if (!counts)
    return;
  fireEvent(kKillCountedEvent, nullptr);
  m_PlayerGhost.addCountdownTime(kGhostSecondsPerKill);
  const float heal = g_ImplantModifierTotals.KillHealAmount;
  // Health is capped at 1: 0.95 with a heal of 0.1 ends at 1.0 and not 1.05.
  if (auto* stats = hero->findComponent<CharacterStatsComponent>())
    stats->setHealth(std::min(1.0f, stats->getHealth() + heal));
}

bool VantrelAppModule::onEventGameplayDataNotLoaded(EventArgs& p_Args)
{
  Tessel::UI3D::MessageBoxDesc desc;
  desc.titleTextId = kGameplayDataTitle;
  desc.messageTextId = isNoGameMode() ? kGameplayDataTextNoGameMode : kGameplayDataText;
  desc.optionMode = 4u;
  desc.lastValue = 100u;
  // The box gets the counter's address, not its value: onEventChunksLoadingProgressChange keeps
  // writing there, so the progress can move while the box is open.
  desc.progressSource = &m_ChunkLoadingCount;
  Object* sender = p_Args.getSender();
  desc.onAnswered = [this, sender]() { onGameplayDataMessageAnswered(sender); };
  Tessel::UI3D::MessageBoxGameState::show(desc);
  return true;
}

// An answer other than continue changes nothing. Without a game mode, continuing plays a sequence;
// otherwise it loads the selected slot, provided the menu shows page 5.
void VantrelAppModule::onGameplayDataMessageAnswered(Object* p_Sender)
{
  if (Tessel::UI3D::MessageBoxGameState::getSelectedOption() != Tessel::UI3D::MessageBoxGameState::kContinueOption)
    return;
  if (isNoGameMode())
  {
    TimedActionSequenceManager::getInstance()->playActionSequence(kGameplayDataSequence, dynamic_cast<GameObject*>(p_Sender),
                                                                  0u);
    return;
  }
  GameStateManager* manager = GameStateManager::hasInstance() ? GameStateManager::getInstance() : nullptr;
  auto* menu = manager != nullptr ? dynamic_cast<UIMenu*>(manager->getGameStateByName(Name32("Menu"))) : nullptr;
  if (menu == nullptr || menu->getCurrentMenuPage() != 5)
    return;
  const int32_t page = menu->getCurrentMenuPage();
  // The order matters: the page is disabled and faded over 0.3 seconds before it is hidden, and
  // the overlay is brought in before the slot loads.
  const struct
  {
    int32_t kind;
    int32_t page;
    float duration;
  } script[] = {{MenuCommand::DisablePage, page, 0.0f},
                {MenuCommand::FadeOutPage, page, 0.3f},
                {MenuCommand::HidePage, page, 0.0f},
                {MenuCommand::FadeInOverlay, 0, 0.0f},
                {MenuCommand::LoadSelectedSlot, 0, 0.0f}};
  for (const auto& step : script)
  {
    MenuCommand command;
    command.kind = step.kind;
    command.page = step.page;
    command.duration = step.duration;
    menu->queueMenuCommand(command);
  }
}

bool VantrelAppModule::onEventChunksFinishedLoading(EventArgs& p_Args)
{
  // The value 1 turns the flag on; any other number, or a boxed value of an unknown type, turns it
  // off.
  setGameplayOptionFlag(valueOf(p_Args) == 1u);
  return true;
}

bool VantrelAppModule::onEventChunksLoadingProgressChange(EventArgs& p_Args)
{
  m_ChunkLoadingCount = valueOf(p_Args);
  return true;
}

bool VantrelAppModule::onEventShowEngagementScreen(EventArgs&)
{
  // Page 0 stands for the default: returnToMainMenu turns it into PagePressStart, or into the
  // demo's page in a demo.
  returnToMainMenu(0);
  return true;
}

bool VantrelAppModule::onEventAutoResizeTutorialTextBoxEvent(EventArgs&)
{
  Tessel::UI3D::Shape* shape = getTutorialShape(0u);
  auto* text = shape != nullptr ? shape->getComponentByName<Tessel::UI3D::TextComponent>() : nullptr;
  if (text == nullptr)
    return false;
  // The box is sized before the text, and both steps go by the same line count, so the text's
  // auto-fit is set with the new box in place.
  onEventAutoResizeTutorialTextBox(text->getLineCount());
  if (fitTutorialTextBox(text->getLineCount()).shrinkTextToBox)
    text->setAutoFitMode(3u);
  return false;
}

bool VantrelAppModule::onEventControllerDisconnected(EventArgs&)
{
  GameStateManager* manager = GameStateManager::hasInstance() ? GameStateManager::getInstance() : nullptr;
  // With the menu, a video or a message box on top, a lost controller changes nothing. The call is
  // not forced, so openIngameMenu's own refusals apply as well.
  if (manager != nullptr && manager->getTopGameStateName() == Name32("NextMain"))
    openIngameMenu(false);
  return false;
}

bool VantrelAppModule::onEventDespawnPending(EventArgs& p_Args)
{
  // The object is handed over for later instead of being despawned here; update() calls
  // flushUnseenDespawns each frame while a main level exists. A null sender, or one that is no
  // GameObject, is passed over.
  if (auto* object = dynamic_cast<GameObject*>(p_Args.getSender()))
    m_DeferredDespawn.trackSpawned(object->getComponent<NodeComponent>());
  return false;
}
} // namespace Vantrel
