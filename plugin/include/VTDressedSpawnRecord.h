#pragma once
// How a spawn point last dressed the character it spawned: the spawn template, the armour
// pieces and the weapon drawn for it and the limbs it lacks, so that the point spawns the same
// character every time.

#include "TesselFoundationName32.h"

#include <cstdint>

namespace Vantrel
{
struct DressedSpawnRecord
{
  // The spawn point's object name: the record's key.
  Tessel::Foundation::Name32 spawnPointName;
  Tessel::Foundation::Name32 spawnTemplate;
  Tessel::Foundation::Name32 head;
  Tessel::Foundation::Name32 upperBody;
  // Both arms wear the arm piece, both legs the leg piece.
  Tessel::Foundation::Name32 arms;
  Tessel::Foundation::Name32 legs;
  // Gear slot 0.
  Tessel::Foundation::Name32 weapon;
  // Bit i set: the limb of body-part slot i is missing.
  uint32_t missingLimbMask = 0u;
};
} // namespace Vantrel
