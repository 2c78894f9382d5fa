#include "VTHardCodedGameplay.h"

#include "TesselCoreLog.h"

// The event rules whose work the game does not do yet: each says so in the debug log and
// leaves the event to the other handlers.

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
bool reportEventNotHandled(const char* p_Function, const char* p_Event)
{
  if (Log* log = LogManager::getDefaultDebugLog())
    log->logMessage("plugin/src/VTHardCodedGameplay", p_Function, __LINE__, 1,
                    Tessel::Foundation::String("not handled yet: ") + p_Event);
  return false;
}
} // namespace

bool HardCodedGameplay::onEventRaiseEnergyDecayCooldown(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventRaiseEnergyDecayCooldown", "EventRaiseEnergyDecayCooldown");
}

bool HardCodedGameplay::onEventShowGenericNotification(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventShowGenericNotification", "EventShowGenericNotification");
}

bool HardCodedGameplay::onEventHideShapeGroup(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventHideShapeGroup", "EventHideShapeGroup");
}

bool HardCodedGameplay::onEventShowShapeGroupFirst(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventShowShapeGroupFirst", "EventShowShapeGroupFirst");
}

bool HardCodedGameplay::onEventShowShapeGroupSecond(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventShowShapeGroupSecond", "EventShowShapeGroupSecond");
}

bool HardCodedGameplay::onEventShowShape(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventShowShape", "EventShowShape");
}

bool HardCodedGameplay::onEventHideShape(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventHideShape", "EventHideShape");
}

bool HardCodedGameplay::onEventReturnPlayerToSavedPosition(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventReturnPlayerToSavedPosition", "EventReturnPlayerToSavedPosition");
}

bool HardCodedGameplay::onEventResetEnergyDecayCooldown(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventResetEnergyDecayCooldown", "EventResetEnergyDecayCooldown");
}

bool HardCodedGameplay::onEventNotifyItemReceived(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventNotifyItemReceived", "EventNotifyItemReceived");
}

bool HardCodedGameplay::onEventStoreFlaggedItemCount(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventStoreFlaggedItemCount", "EventStoreFlaggedItemCount");
}

bool HardCodedGameplay::onEventMuteSounds(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventMuteSounds", "EventMuteSounds");
}

bool HardCodedGameplay::onEventActivateInfluenceNode(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventActivateInfluenceNode", "EventActivateInfluenceNode");
}

bool HardCodedGameplay::onEventMarkItemFavorite(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventMarkItemFavorite", "EventMarkItemFavorite");
}

bool HardCodedGameplay::onEventDeactivateInfluenceNode(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventDeactivateInfluenceNode", "EventDeactivateInfluenceNode");
}

bool HardCodedGameplay::onEventTimeDilation(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventTimeDilation", "EventTimeDilation");
}

bool HardCodedGameplay::onEventForcedTimeDilation(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventForcedTimeDilation", "EventForcedTimeDilation");
}

bool HardCodedGameplay::onEventCameraTimeDilation(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventCameraTimeDilation", "EventCameraTimeDilation");
}

bool HardCodedGameplay::onEventSuspendTargetPhysicsValue(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventSuspendTargetPhysicsValue", "EventSuspendTargetPhysicsValue");
}

bool HardCodedGameplay::onEventRestoreTargetPhysicsValue(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventRestoreTargetPhysicsValue", "EventRestoreTargetPhysicsValue");
}

bool HardCodedGameplay::onEventTrackTargetBone(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventTrackTargetBone", "EventTrackTargetBone");
}

bool HardCodedGameplay::onActivateBodyPartInteractor(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onActivateBodyPartInteractor", "EventActivateBodyPartInteractor");
}

bool HardCodedGameplay::onEventCountFinisherKill(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventCountFinisherKill", "EventCountFinisherKill");
}

bool HardCodedGameplay::onSpawnedObjectAboutToBeLoaded(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onSpawnedObjectAboutToBeLoaded", "EventSpawnedObjectAboutToBeLoaded");
}

bool HardCodedGameplay::onEventCharacterCreated(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventCharacterCreated", "EventCharacterCreated");
}

bool HardCodedGameplay::onEventReleaseBuffedEnemy(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventReleaseBuffedEnemy", "EventReleaseBuffedEnemy");
}

bool HardCodedGameplay::onEventDied(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventDied", "EventDied");
}

bool HardCodedGameplay::onEventShowEnemyArchetype(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventShowEnemyArchetype", "EventShowEnemyArchetype");
}

bool HardCodedGameplay::onEventShowLocationTitle(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventShowLocationTitle", "EventShowLocationTitle");
}

bool HardCodedGameplay::onEventPlayOrQueuePartnerSequence(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventPlayOrQueuePartnerSequence", "EventPlayOrQueuePartnerSequence");
}

bool HardCodedGameplay::onEventPlayOrQueueSequence(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventPlayOrQueueSequence", "EventPlayOrQueueSequence");
}

bool HardCodedGameplay::onEventItemAddedToInventory(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventItemAddedToInventory", "EventItemAddedToInventory");
}

bool HardCodedGameplay::onEventPrepareLevelResources(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventPrepareLevelResources", "EventPrepareLevelResources");
}

bool HardCodedGameplay::onEventPreloadLevelResources(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventPreloadLevelResources", "EventPreloadLevelResources");
}

bool HardCodedGameplay::onEventAddGroupDefinitionsToPartiallyLoadedSets(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventAddGroupDefinitionsToPartiallyLoadedSets", "EventAddGroupDefinitionsToPartiallyLoadedSets");
}

bool HardCodedGameplay::onEventEnableLoadingLevel(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventEnableLoadingLevel", "EventEnableLoadingLevel");
}

bool HardCodedGameplay::onEventDisableLoadingLevel(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventDisableLoadingLevel", "EventDisableLoadingLevel");
}

bool HardCodedGameplay::onEventUnequipAndRemoveItem(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventUnequipAndRemoveItem", "EventUnequipAndRemoveItem");
}

bool HardCodedGameplay::onEventSpawnDressedCharacter(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventSpawnDressedCharacter", "EventSpawnDressedCharacter");
}

bool HardCodedGameplay::onEventPlayHeightSequences(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventPlayHeightSequences", "EventPlayHeightSequences");
}

bool HardCodedGameplay::onEventHighlightLimbs(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventHighlightLimbs", "EventHighlightLimbs");
}

bool HardCodedGameplay::onEventStoreStaminaRegeneration(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventStoreStaminaRegeneration", "EventStoreStaminaRegeneration");
}

bool HardCodedGameplay::onEventUseExoLineAlternate(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventUseExoLineAlternate", "EventUseExoLineAlternate");
}

bool HardCodedGameplay::onEventUseExoLine(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventUseExoLine", "EventUseExoLine");
}

bool HardCodedGameplay::onEventCharacterUseExoLineAlternate(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventCharacterUseExoLineAlternate", "EventCharacterUseExoLineAlternate");
}

bool HardCodedGameplay::onEventCharacterUseExoLine(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventCharacterUseExoLine", "EventCharacterUseExoLine");
}

bool HardCodedGameplay::onEventReaddItem(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventReaddItem", "EventReaddItem");
}

bool HardCodedGameplay::onEventReapplyEquipmentSet(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventReapplyEquipmentSet", "EventReapplyEquipmentSet");
}

bool HardCodedGameplay::onEventClearCharacterControllerFlag(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventClearCharacterControllerFlag", "EventClearCharacterControllerFlag");
}

} // namespace Vantrel
