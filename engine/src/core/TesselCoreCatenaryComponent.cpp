/*
 * Finds the curve's sample point nearest to a position within a reach, testing the stored points
 * and not the segments between them.
 */
#include "TesselCoreCatenaryComponent.h"

#include <glm/geometric.hpp>

namespace Tessel::Core
{
bool CatenaryComponent::getClosestPoint(const glm::vec3& p_Position, float p_Reach, int32_t& p_Step, float& p_Parameter) const
{
  int32_t best = -1;
  float bestDistance = p_Reach;
  for (int32_t step = 0; step < getSteps(); ++step)
  {
    const float distance = glm::distance(m_Points[static_cast<size_t>(step)], p_Position);
    // A point exactly at the reach counts, and of equally near points the last wins.
    if (distance <= bestDistance)
    {
      best = step;
      bestDistance = distance;
    }
  }
  if (best < 0)
    return false;
  p_Step = best;
  // Step 2 of 5 gives 2 / 4 = 0.5.
  p_Parameter = getSteps() > 1 ? static_cast<float>(best) / static_cast<float>(getSteps() - 1) : 0.0f;
  return true;
}
} // namespace Tessel::Core
