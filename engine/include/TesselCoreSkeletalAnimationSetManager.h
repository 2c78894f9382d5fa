#pragma once
// The skeletal animation sets by name. A set may be loaded in part (only the groups a level
// needs); the animation group definitions that later data adds reach such sets only when the
// game asks. The stand-in loads whole sets, so the request has nothing to add: it is kept.

#include <cstdint>

namespace Tessel::Core
{
class SkeletalAnimationSetManager
{
public:
  static SkeletalAnimationSetManager* getInstance()
  {
    static SkeletalAnimationSetManager s_Manager;
    return &s_Manager;
  }
  void addGroupDefinitionsToPartiallyLoadedSets() { ++m_GroupDefinitionRequests; }
  uint32_t getGroupDefinitionRequests() const { return m_GroupDefinitionRequests; }
  void clear() { m_GroupDefinitionRequests = 0u; }

private:
  uint32_t m_GroupDefinitionRequests = 0u;
};
} // namespace Tessel::Core
