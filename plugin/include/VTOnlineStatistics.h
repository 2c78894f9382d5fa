#pragma once
// The player's online statistics: what they count, how the save game keeps them and how they
// are exchanged with the master server.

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

// A statistics description saved with the game: a level name and counters. Reading assigns
// only a whole, checked record.
class StatisticsDesc : public Tessel::Core::ObjectDesc
{
public:
  void setToDefault() override;
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  Name32 levelName;
  uint32_t characterLevel = 0u;
  uint32_t kills = 0u;
  uint32_t deaths = 0u;
};

class OnlineStatistics : public Tessel::Core::Singleton<OnlineStatistics>
{
public:
  // The current level's description, with the player's character level stored first.
  StatisticsDesc& getLevelStatisticsDesc();
  StatisticsDesc& getPlaythroughStatisticsDesc() { return m_Playthrough; }
  // A new game starts the player's statistics afresh (VTOnlineStatistics.cpp).
  void resetToDefaults();
  // Counts a kill in the first counter (flag set) or the second, and per name when valid.
  void countKill(bool p_First, Name32 p_Name)
  {
    ++m_KillCounters[p_First ? 0 : 1];
    if (p_Name.valid())
      ++m_KillsByName[p_Name];
  }
  uint32_t m_KillCounters[2] = {0u, 0u};
  std::map<Name32, uint32_t> m_KillsByName;
  // Drone module uses: the count used, and how many of them took drone ammunition.
  void recordDroneModuleUse(int32_t p_Count, bool p_Ammunition)
  {
    m_DroneModuleUses += p_Count;
    if (p_Ammunition)
      m_DroneAmmunitionUses += p_Count;
  }
  int32_t m_DroneModuleUses = 0;
  int32_t m_DroneAmmunitionUses = 0;
  void recordInjectableUse() { ++m_InjectableUses; }
  uint32_t m_InjectableUses = 0u;

  // ---- needed by H7 ----
  // The experience the player dropped at death, and the experience taken back from the ghost.
  void addDroppedExperience(int p_Experience);
  void addReclaimedExperience(int p_Experience);

private:
  StatisticsDesc m_Level;
  StatisticsDesc m_Playthrough;
};
} // namespace Vantrel
