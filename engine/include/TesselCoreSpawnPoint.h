#pragma once
// The spawn templates that spawn points build their objects from ("*.template.json" in the
// "spawn_templates" folder). The stand-in counts the (re)initialisations.

#include <cstdint>

namespace Tessel::Core
{
class SpawnPoint
{
public:
  static void initSpawnTemplateArray()
  {
    ms_Initialized = true;
    ++ms_InitCount;
  }
  static void shutdownSpawnTemplateArray() { ms_Initialized = false; }
  static bool isSpawnTemplateArrayInitialized() { return ms_Initialized; }
  static uint32_t getSpawnTemplateInitCount() { return ms_InitCount; }

private:
  static inline bool ms_Initialized = false;
  static inline uint32_t ms_InitCount = 0u;
};
} // namespace Tessel::Core
