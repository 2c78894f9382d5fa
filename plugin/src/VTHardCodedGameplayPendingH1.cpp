#include "VTHardCodedGameplay.h"

namespace Vantrel
{
using namespace Tessel::Core;

// pending: defined by h4
bool HardCodedGameplay::onEventSkillStartedHintWindows(const EventArgs* p_Args)
{
  return false;
}

// pending: defined by h4
bool HardCodedGameplay::onEventSkillEndedHintWindows(const EventArgs* p_Args)
{
  return false;
}

// pending: defined by h4
bool HardCodedGameplay::onEventPlayFallSequence(const EventArgs* p_Args)
{
  return false;
}

// pending: defined by h4
bool HardCodedGameplay::onEventForceHardLanding(const EventArgs* p_Args)
{
  return false;
}

// pending: defined by h4
bool HardCodedGameplay::onEventAlignToFinisherTarget(const EventArgs* p_Args)
{
  return false;
}

// pending: defined by h4
bool HardCodedGameplay::onEventAlignFinisherTargetToAttacker(const EventArgs* p_Args)
{
  return false;
}

// pending: defined by h4
bool HardCodedGameplay::onEventBeginPlatformRide(const EventArgs* p_Args)
{
  return false;
}

// pending: defined by h4
bool HardCodedGameplay::onEventEndPlatformRide(const EventArgs* p_Args)
{
  return false;
}

// pending: defined by h4
bool HardCodedGameplay::onEventSyncPlatformRide(const EventArgs* p_Args)
{
  return false;
}

// pending: defined by h4
bool HardCodedGameplay::onEventAttachObjectToHead(const EventArgs* p_Args)
{
  return false;
}

// pending: defined by h4
bool HardCodedGameplay::onEventAttachObjectToLeftHand(const EventArgs* p_Args)
{
  return false;
}

// pending: defined by h4
bool HardCodedGameplay::onEventDetachAttachedObject(const EventArgs* p_Args)
{
  return false;
}

// pending: defined by h4
bool HardCodedGameplay::onEventAttachObjectToNamedBone(const EventArgs* p_Args)
{
  return false;
}

// pending: defined by h5
bool HardCodedGameplay::onEventSetPlayerOutfitIndex(const EventArgs* p_Args)
{
  return false;
}

// pending: defined by h2
void HardCodedGameplay::onUpdate(float p_Seconds, bool p_GameplayActive)
{
}
} // namespace Vantrel
