#pragma once
// The corpses other players left where they died.

#include "TesselCoreObjectDesc.h"
#include "TesselCoreSerializer.h"
#include "TesselCoreSingleton.h"
#include "TesselFoundationName32.h"

#include <cstdint>
#include <map>
#include <vector>

namespace Vantrel
{
using Tessel::Foundation::Name32;

// The corpses other players left, shown where they died; a loaded level places its own.
class PlayerCorpses
{
public:
  static void onLevelLoaded() { ++ms_LevelsLoaded; }
  static inline uint32_t ms_LevelsLoaded = 0u;

  // ---- needed by H1 ----
  static void init();
  static void update(float p_Seconds);
  static void setDebugViewEnabled(bool p_Enabled);
  static void clear();
  static void setData(const struct OnlineCorpseRecord& p_Corpse);
  static void updateData();
  static void onPlayerNamesUpdated();
};
} // namespace Vantrel
