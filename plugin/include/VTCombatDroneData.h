#pragma once
// What the damage rules read of the player drone's per-actor behaviour data
// (DroneAIBehaviorPlayerData): the module item it carries (m_DroneItemName), kept up to date
// by the drone behaviours.

#include "VTDroneAIBehaviorPlayer.h"
