/*
 * Answers a group of gameplay events with a log message and nothing else. Each handler passes its
 * own qualified name, line and event name to one shared helper and returns the helper's result,
 * which is false. No handler reads its arguments or changes a member, so these events may arrive
 * in any order or repeatedly with no effect beyond the messages.
 */
#include "VTHardCodedGameplay.h"

#include "TesselCoreLog.h"

// The event rules whose work the game does not do yet: each says so in the debug log and
// leaves the event to the other handlers.

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
// The function name and line come from the caller, so the log points at the handler that received
// the event and not at this helper. The constant false lets a handler return the call directly.
bool reportEventNotHandled(const char* p_Function, int p_Line, const char* p_Event)
{
  // Uses the debug log, and without one the event passes silently. For onEventDied the text reads
  // "not handled yet: EventDied".
  if (Log* log = LogManager::getDefaultDebugLog())
    log->logMessage("plugin/src/VTHardCodedGameplay", p_Function, p_Line, 1,
                    Tessel::Foundation::String("not handled yet: ") + p_Event);
  return false;
}
} // namespace

// Raising the cooldown here and resetting it in onEventResetEnergyDecayCooldown both leave no
// state behind, so neither depends on the other having run.
bool HardCodedGameplay::onEventRaiseEnergyDecayCooldown(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventRaiseEnergyDecayCooldown", __LINE__,
                               "EventRaiseEnergyDecayCooldown");
}

// The player's position is neither read nor changed.
bool HardCodedGameplay::onEventReturnPlayerToSavedPosition(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventReturnPlayerToSavedPosition", __LINE__,
                               "EventReturnPlayerToSavedPosition");
}

bool HardCodedGameplay::onEventResetEnergyDecayCooldown(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventResetEnergyDecayCooldown", __LINE__,
                               "EventResetEnergyDecayCooldown");
}

// The item in the event is not looked at, so receiving the same item twice simply logs twice.
bool HardCodedGameplay::onEventNotifyItemReceived(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventNotifyItemReceived", __LINE__,
                               "EventNotifyItemReceived");
}

// No count is kept, so other code cannot rely on a stored value after this event.
bool HardCodedGameplay::onEventStoreFlaggedItemCount(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventStoreFlaggedItemCount", __LINE__,
                               "EventStoreFlaggedItemCount");
}

bool HardCodedGameplay::onEventMarkItemFavorite(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventMarkItemFavorite", __LINE__,
                               "EventMarkItemFavorite");
}

bool HardCodedGameplay::onActivateBodyPartInteractor(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onActivateBodyPartInteractor", __LINE__,
                               "EventActivateBodyPartInteractor");
}

bool HardCodedGameplay::onEventCountFinisherKill(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventCountFinisherKill", __LINE__,
                               "EventCountFinisherKill");
}

// The logged event name is a separate literal and does not follow the method's name, so renaming
// one leaves the other unchanged.
bool HardCodedGameplay::onSpawnedObjectAboutToBeLoaded(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onSpawnedObjectAboutToBeLoaded", __LINE__,
                               "EventSpawnedObjectAboutToBeLoaded");
}

bool HardCodedGameplay::onEventDied(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventDied", __LINE__, "EventDied");
}

bool HardCodedGameplay::onEventShowEnemyArchetype(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventShowEnemyArchetype", __LINE__,
                               "EventShowEnemyArchetype");
}

bool HardCodedGameplay::onEventItemAddedToInventory(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventItemAddedToInventory", __LINE__,
                               "EventItemAddedToInventory");
}

// Equipment and inventory stay as they are; a sender cannot take the item as removed once this
// returns.
bool HardCodedGameplay::onEventUnequipAndRemoveItem(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventUnequipAndRemoveItem", __LINE__,
                               "EventUnequipAndRemoveItem");
}

bool HardCodedGameplay::onEventSpawnDressedCharacter(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventSpawnDressedCharacter", __LINE__,
                               "EventSpawnDressedCharacter");
}

// Stores no rate. The member m_StaminaRegenerationRate gets its value in onMainGameStateActivated,
// from the player's stats.
bool HardCodedGameplay::onEventStoreStaminaRegeneration(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventStoreStaminaRegeneration", __LINE__,
                               "EventStoreStaminaRegeneration");
}

bool HardCodedGameplay::onEventReaddItem(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventReaddItem", __LINE__, "EventReaddItem");
}

// Does not touch the equipped items, so it can run before or after onEventReaddItem with the same
// result.
bool HardCodedGameplay::onEventReapplyEquipmentSet(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventReapplyEquipmentSet", __LINE__,
                               "EventReapplyEquipmentSet");
}

bool HardCodedGameplay::onEventClearCharacterControllerFlag(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventClearCharacterControllerFlag", __LINE__,
                               "EventClearCharacterControllerFlag");
}

} // namespace Vantrel
