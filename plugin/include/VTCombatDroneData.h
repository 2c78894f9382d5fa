#pragma once
// What the damage rules read of the player drone's per-actor behaviour data: the module item
// it carries. The drone behaviours keep it up to date.

#include "TesselCoreAIHitEntry.h"
#include "TesselFoundationName32.h"

namespace Vantrel
{
class BaseDroneAIBehaviorData : public Tessel::Core::AIBehaviorData
{
public:
  // The item type name of the drone's current module.
  Tessel::Foundation::Name32 m_DroneItemName;
};
} // namespace Vantrel
