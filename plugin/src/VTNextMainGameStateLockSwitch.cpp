// Switching the lock to the next target: the move stick's direction, in eight sectors of 45
// degrees, says which way to look for it.

#include "VTNextMainGameState.h"

#include "VTWorldFrame.h"

#include <cmath>

namespace Vantrel
{
int32_t NextMainGameState::getLockNextTargetDirection(float p_X, float p_Y)
{
  // A stick at rest looks to the right, as a stick pushed that way does.
  if (p_X == 0.0f && p_Y == 0.0f)
    return 2;
  float angle = std::atan2(p_Y, p_X);
  if (angle < 0.0f)
    angle += 2.0f * kPi;
  // The sectors' codes, counter-clockwise from the right; the last sector wraps to the first.
  constexpr int32_t kCodes[8] = {2, 1, 0, 7, 6, 5, 4, 3};
  for (int32_t sector = 0; sector < 8; ++sector)
  {
    if (angle <= (2.0f * static_cast<float>(sector) + 1.0f) * kPi / 8.0f)
      return kCodes[sector];
  }
  return 2;
}
} // namespace Vantrel
