#pragma once
// The banners players place for one another.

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

// Banners the player places for other players. A banner goes up while the online layer
// accepts one.
class PlayerBanners
{
public:
  // A loaded level shows the banners other players placed in it.
  static void onLevelLoaded() { ++ms_LevelsLoaded; }
  static inline uint32_t ms_LevelsLoaded = 0u;
  static bool placeBanner(bool p_Notify)
  {
    ++ms_PlaceRequests;
    return ms_Accepting;
  }
  static inline bool ms_Accepting = true;
  static inline uint32_t ms_PlaceRequests = 0u;

  // ---- needed by H1 ----
  static void init();
  static void update(float p_Seconds);
  static void setDebugViewEnabled(bool p_Enabled);
  static void onPlayerNamesUpdated();
  static void setOwnBannerId(int32_t p_BannerId);
  static void clearRemoteBanner();
  static void setRemoteBanner(const struct OnlineBannerRecord& p_Banner);
  static void clearOwnBanner();
  static void setOwnBanner(const struct OnlineBannerRecord& p_Banner);
  static void updateOwnBannerCounters(int32_t p_BannerId, uint16_t p_TimesShown, uint16_t p_TimesFound, bool p_Retired,
                                      bool p_Force);
  static void refreshOwnBannerIfChanged();
  static void applyRemoteBanner();
  static void refreshOwnBanner();
};
} // namespace Vantrel
