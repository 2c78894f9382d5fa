// The engine and game events the menu listens to while it is on the stack: save-list
// changes, settings, the option rows' cursor and slider events and the player's engagement on
// the press-start page.
#include "VTUIMenu.h"

#include "TesselCoreApplication.h"
#include "VTApplicationModule.h"

namespace Vantrel
{
using Tessel::Core::EventArgs;
using Tessel::Core::EventHandler;
using Tessel::Core::Object;

namespace
{
constexpr Name32 kEventSaveListChanged{0x96699aabu};
constexpr Name32 kEventSaveDeleted{0xd3b5ee81u};
constexpr Name32 kEventSaveListRequested{0x79c40400u};
constexpr Name32 kEventIgnored{0x950a3e1eu};
constexpr Name32 kEventSettingsReset{0x81938f53u};
constexpr Name32 kEventHoveredShapeChanged{0x38bfae1fu};
constexpr Name32 kEventSliderValueChanged{0x4bf34efeu};

// Pairing the event with its handler lets connecting and disconnecting walk one list, so a handler
// cannot be added to one side and forgotten on the other.
struct Listener
{
  Name32 event;
  EventHandler handler;
};

// Every handler the menu connects on activation, with its event; deactivation disconnects
// the same pairs.
std::array<Listener, 10> activationListeners(UIMenu* p_Menu)
{
  // The list is built anew on each call. A disconnect finds its connection because it binds the
  // same method to the same menu, not because the handler object is kept. The length stands in the
  // return type, so an added row needs the 10 raised with it.
  return {{
      {Name32("EventSettingsFileLoaded"), EventHandler::bind<&UIMenu::onEventSettingsFileLoaded>(p_Menu)},
      {kEventSaveListChanged, EventHandler::bind<&UIMenu::onEventSaveListChanged>(p_Menu)},
      {kEventSaveDeleted, EventHandler::bind<&UIMenu::onEventSaveDeleted>(p_Menu)},
      {kEventSaveListRequested, EventHandler::bind<&UIMenu::onEventSaveListRequested>(p_Menu)},
      {kEventIgnored, EventHandler::bind<&UIMenu::onEventIgnored>(p_Menu)},
      {kEventSettingsReset, EventHandler::bind<&UIMenu::onEventSettingsReset>(p_Menu)},
      {kEventHoveredShapeChanged, EventHandler::bind<&UIMenu::onHoveredShapeChanged>(p_Menu)},
      {kEventSliderValueChanged, EventHandler::bind<&UIMenu::onSliderValueChanged>(p_Menu)},
      {Tessel::Core::Application::EventPlayerEngaged, EventHandler::bind<&UIMenu::onEventPlayerEngaged>(p_Menu)},
      {Tessel::Core::Application::EventPlayerEngagementFailed, EventHandler::bind<&UIMenu::onEventPlayerEngagementFailed>(p_Menu)},
  }};
}
} // namespace

void UIMenu::connectActivationHandlers()
{
  for (const Listener& listener : activationListeners(this))
  {
    // A second activation without a deactivation between must not hear each event twice.
    if (Object::getGlobalConnectionCount(listener.event, listener.handler) == 0u)
      Object::Connect(listener.event, listener.handler, 0u, false, false, nullptr);
  }
}

void UIMenu::disconnectActivationHandlers()
{
  for (const Listener& listener : activationListeners(this))
    Object::Disconnect(listener.event, listener.handler);
}

// Sets or clears the flag from the module's present state and shows nothing itself, so it can be
// called again at any time; once the terms are accepted, the next call clears it. Without an
// application module the flag is 0.
void UIMenu::deferOnlineTermsIfRequired()
{
  const VantrelAppModule* module = appModule();
  deferredOnlineTerms = module != nullptr && module->isOnlineTermsRequired() && !module->isOnlineTermsAccepted() ? 1u : 0u;
}

bool UIMenu::onEventSettingsFileLoaded(EventArgs&)
{
  deferOnlineTermsIfRequired();
  return false;
}

bool UIMenu::onEventSaveListChanged(EventArgs&)
{
  // This only ever turns the entry on. An empty list leaves it as it was; onEventSaveDeleted is
  // the handler that also turns it off.
  if (refreshSlotCache() != 0u)
    setContinueEntryEnabled(true);
  return false;
}

bool UIMenu::onEventSaveDeleted(EventArgs&)
{
  const uint32_t used = refreshSlotCache();
  // Read once, before goBack can change the page, so the refill and the test below speak of the
  // same page.
  const int32_t page = getCurrentMenuPage();
  fillSlotList(page, false);
  setContinueEntryEnabled(used != 0u);
  // Only the load page is left when the last save goes; the save and new game pages stay open with
  // their empty slots.
  if (page == PageLoadGame && used == 0u)
    goBack();
  updateInputHints();
  return false;
}

bool UIMenu::onEventSaveListRequested(EventArgs&)
{
  refreshSlotCache();
  showSaveDeleteNotice();
  return false;
}

bool UIMenu::onEventIgnored(EventArgs&)
{
  return false;
}

bool UIMenu::onEventSettingsReset(EventArgs&)
{
  deferredSettingsResetDialog = 1u;
  return false;
}

bool UIMenu::onEventPlayerEngaged(EventArgs&)
{
  // Cleared on any page, while the rest runs on the press-start page alone, which is also the only
  // case that returns true.
  pressStartPending = 0u;
  if (getCurrentMenuPage() != PagePressStart)
    return false;
  MenuCommand wait;
  wait.kind = MenuCommand::Wait;
  wait.duration = 0.5f;
  queueMenuCommand(wait);
  // Worked out before the item is activated, so the activation already finds the flag up to date.
  deferOnlineTermsIfRequired();
  requestUserBindingsLoad(this, 0u, 0u);
  activateMenuItem(Name32::Blank, false);
  return true;
}

bool UIMenu::onEventPlayerEngagementFailed(EventArgs&)
{
  pressStartPending = 0u;
  return getCurrentMenuPage() == PagePressStart;
}
} // namespace Vantrel
