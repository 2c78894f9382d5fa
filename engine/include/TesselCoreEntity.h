#pragma once
// Entities and their zones: the world is divided into named zones (axis-aligned boxes); an
// entity belongs to every zone that contains its position. initZones readies the zone table
// (empty) once per process, before any level registers its zones.

#include "TesselCoreCallTranscript.h"
#include "TesselFoundationName32.h"

#include <glm/vec3.hpp>
#include <vector>

namespace Tessel::Core
{
class Entity
{
public:
  struct Zone
  {
    Foundation::Name32 name;
    glm::vec3 minimum{0.0f};
    glm::vec3 maximum{0.0f};
  };

  static void initZones()
  {
    CallTranscript::record("Entity::initZones");
    zones().clear();
    ms_ZonesInitialized = true;
  }
  static bool areZonesInitialized() { return ms_ZonesInitialized; }
  // False before initZones.
  static bool addZone(Foundation::Name32 p_Name, const glm::vec3& p_Minimum, const glm::vec3& p_Maximum)
  {
    if (!ms_ZonesInitialized)
      return false;
    zones().push_back({p_Name, p_Minimum, p_Maximum});
    return true;
  }
  // The zones containing the position, in the order they were added.
  static std::vector<Foundation::Name32> getZonesAt(const glm::vec3& p_Position)
  {
    std::vector<Foundation::Name32> result;
    for (const Zone& zone : zones())
    {
      if (p_Position.x >= zone.minimum.x && p_Position.y >= zone.minimum.y && p_Position.z >= zone.minimum.z &&
          p_Position.x <= zone.maximum.x && p_Position.y <= zone.maximum.y && p_Position.z <= zone.maximum.z)
        result.push_back(zone.name);
    }
    return result;
  }

private:
  static std::vector<Zone>& zones()
  {
    static std::vector<Zone> s_Zones;
    return s_Zones;
  }
  static inline bool ms_ZonesInitialized = false;
};
} // namespace Tessel::Core
