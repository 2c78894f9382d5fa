#include "TesselCoreCombat.h"
#include "TesselCoreTimer.h"

#include <algorithm>

namespace Tessel::Core
{
void TimedActionSequenceInstance::update(float p_RealSeconds)
{
  if (!isPlaying())
    return;
  static const Foundation::Name32 s_DefaultClock("DefaultClock");
  const Clock* clock = ClockManager::getInstance()->getClock(m_ClockName.valid() ? m_ClockName : s_DefaultClock);
  const float held = m_Held ? std::clamp(m_HoldValue, 0.0f, 1.0f) : 0.0f;
  m_Time += (clock != nullptr ? clock->scale(p_RealSeconds) : p_RealSeconds) * (1.0f - held);
  if (m_Time >= m_Length)
  {
    m_Time = m_Length;
    m_Finished = true;
  }
}

void TimedActionSequenceManager::update(float p_RealSeconds)
{
  for (TimedActionSequenceInstance& instance : m_Instances)
    instance.update(p_RealSeconds);
  while (!m_Instances.empty() && !m_Instances.front().isPlaying())
    m_Instances.pop_front();
}
} // namespace Tessel::Core
