#include "VTHardCodedGameplay.h"

#include "TesselCoreLog.h"

// The event rules whose work the game does not do yet: each says so in the debug log and
// leaves the event to the other handlers.

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
bool reportEventNotHandled(const char* p_Function, int p_Line, const char* p_Event)
{
  if (Log* log = LogManager::getDefaultDebugLog())
    log->logMessage("plugin/src/VTHardCodedGameplay", p_Function, p_Line, 1,
                    Tessel::Foundation::String("not handled yet: ") + p_Event);
  return false;
}
} // namespace

bool HardCodedGameplay::onEventShowGenericNotification(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventShowGenericNotification", __LINE__,
                               "EventShowGenericNotification");
}

bool HardCodedGameplay::onEventHideShapeGroup(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventHideShapeGroup", __LINE__, "EventHideShapeGroup");
}

bool HardCodedGameplay::onEventShowShapeGroupFirst(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventShowShapeGroupFirst", __LINE__,
                               "EventShowShapeGroupFirst");
}

bool HardCodedGameplay::onEventShowShapeGroupSecond(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventShowShapeGroupSecond", __LINE__,
                               "EventShowShapeGroupSecond");
}

bool HardCodedGameplay::onEventShowShape(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventShowShape", __LINE__, "EventShowShape");
}

bool HardCodedGameplay::onEventHideShape(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventHideShape", __LINE__, "EventHideShape");
}

bool HardCodedGameplay::onEventMuteSounds(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventMuteSounds", __LINE__, "EventMuteSounds");
}

bool HardCodedGameplay::onEventActivateInfluenceNode(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventActivateInfluenceNode", __LINE__,
                               "EventActivateInfluenceNode");
}

bool HardCodedGameplay::onEventDeactivateInfluenceNode(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventDeactivateInfluenceNode", __LINE__,
                               "EventDeactivateInfluenceNode");
}

bool HardCodedGameplay::onEventTimeDilation(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventTimeDilation", __LINE__, "EventTimeDilation");
}

bool HardCodedGameplay::onEventForcedTimeDilation(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventForcedTimeDilation", __LINE__,
                               "EventForcedTimeDilation");
}

bool HardCodedGameplay::onEventCameraTimeDilation(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventCameraTimeDilation", __LINE__,
                               "EventCameraTimeDilation");
}

bool HardCodedGameplay::onEventSuspendTargetPhysicsValue(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventSuspendTargetPhysicsValue", __LINE__,
                               "EventSuspendTargetPhysicsValue");
}

bool HardCodedGameplay::onEventRestoreTargetPhysicsValue(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventRestoreTargetPhysicsValue", __LINE__,
                               "EventRestoreTargetPhysicsValue");
}

bool HardCodedGameplay::onEventTrackTargetBone(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventTrackTargetBone", __LINE__, "EventTrackTargetBone");
}

bool HardCodedGameplay::onEventShowLocationTitle(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventShowLocationTitle", __LINE__,
                               "EventShowLocationTitle");
}

bool HardCodedGameplay::onEventPlayOrQueuePartnerSequence(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventPlayOrQueuePartnerSequence", __LINE__,
                               "EventPlayOrQueuePartnerSequence");
}

bool HardCodedGameplay::onEventPlayOrQueueSequence(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventPlayOrQueueSequence", __LINE__,
                               "EventPlayOrQueueSequence");
}

bool HardCodedGameplay::onEventPrepareLevelResources(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventPrepareLevelResources", __LINE__,
                               "EventPrepareLevelResources");
}

bool HardCodedGameplay::onEventPreloadLevelResources(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventPreloadLevelResources", __LINE__,
                               "EventPreloadLevelResources");
}

bool HardCodedGameplay::onEventAddGroupDefinitionsToPartiallyLoadedSets(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventAddGroupDefinitionsToPartiallyLoadedSets", __LINE__,
                               "EventAddGroupDefinitionsToPartiallyLoadedSets");
}

bool HardCodedGameplay::onEventEnableLoadingLevel(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventEnableLoadingLevel", __LINE__,
                               "EventEnableLoadingLevel");
}

bool HardCodedGameplay::onEventDisableLoadingLevel(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventDisableLoadingLevel", __LINE__,
                               "EventDisableLoadingLevel");
}

bool HardCodedGameplay::onEventPlayHeightSequences(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventPlayHeightSequences", __LINE__,
                               "EventPlayHeightSequences");
}

bool HardCodedGameplay::onEventHighlightLimbs(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventHighlightLimbs", __LINE__, "EventHighlightLimbs");
}

bool HardCodedGameplay::onEventUseExoLineAlternate(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventUseExoLineAlternate", __LINE__,
                               "EventUseExoLineAlternate");
}

bool HardCodedGameplay::onEventUseExoLine(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventUseExoLine", __LINE__, "EventUseExoLine");
}

bool HardCodedGameplay::onEventCharacterUseExoLineAlternate(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventCharacterUseExoLineAlternate", __LINE__,
                               "EventCharacterUseExoLineAlternate");
}

bool HardCodedGameplay::onEventCharacterUseExoLine(const EventArgs* p_Args)
{
  return reportEventNotHandled("Vantrel::HardCodedGameplay::onEventCharacterUseExoLine", __LINE__,
                               "EventCharacterUseExoLine");
}

} // namespace Vantrel
