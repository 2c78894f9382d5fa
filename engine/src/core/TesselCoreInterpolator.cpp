/*
 * Moves object properties from their current value to a target over time. The manager owns the
 * interpolators, and its update(), meant to run once a frame, starts the queued animations,
 * advances the running ones, then removes the finished ones. Each interpolator scales the elapsed
 * time by its clock, eases the fraction and writes the blended value through the object's
 * setAny(). Stopping merely marks an interpolator as finished, and removal waits for the end of
 * update(), except in stopAll(), which erases at once. Objects are held by raw pointer, so
 * stopAll() must run before an object dies.
 */
#include "TesselCoreInterpolator.h"
#include "TesselCoreCombatReport.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreVector4Property.h"

#include "TesselCoreTimer.h"
#include "TesselMath2.h"
#include "TesselMath2Types.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

namespace Tessel::Core
{
namespace
{
const Foundation::Name32 kDefaultClock("DefaultClock");
const Foundation::Name32 kControllerPosition("CharacterControllerPosition");

// A character moved by its controller position has arrived: the combat report says where from
// and where to.
void reportArrival(const Interpolator& p_Interpolator, const Foundation::NonRTTIAny& p_Start)
{
  // Nothing is reported unless the property is the controller position, the object is a GameObject
  // and the start holds a vec3.
  const glm::vec3* from = p_Start.getPointer<glm::vec3>();
  const auto* character =
      p_Interpolator.getPropertyName() == kControllerPosition ? dynamic_cast<const GameObject*>(p_Interpolator.getObject()) : nullptr;
  if (character != nullptr && from != nullptr)
    CombatReport::characterPlaced(*character, *from);
}

// Linear blend: a float going from 2 to 10 at fraction 0.25 gives 2 + 8 * 0.25 = 4. Returns false,
// leaving p_Out alone, when either value gives no pointer of type T.
template <typename T>
bool blend(const Foundation::NonRTTIAny& p_Start, const Foundation::NonRTTIAny& p_Target, float p_Fraction,
           Foundation::NonRTTIAny& p_Out)
{
  const T* start = p_Start.getPointer<T>();
  const T* target = p_Target.getPointer<T>();
  if (start == nullptr || target == nullptr)
    return false;
  p_Out = Foundation::NonRTTIAny(T(*start + (*target - *start) * p_Fraction), p_Target.getTypeName());
  return true;
}

// The value between start and target at the fraction; the target for values that do not blend.
Foundation::NonRTTIAny between(const Foundation::NonRTTIAny& p_Start, const Foundation::NonRTTIAny& p_Target,
                               float p_Fraction)
{
  // An empty start or one of another type cannot be blended, so the target is written from the
  // first step on. At 1 or above the target itself is returned, free of rounding.
  if (p_Fraction >= 1.0f || p_Start.empty() || p_Start.getTypeName() != p_Target.getTypeName())
    return p_Target;
  const Foundation::Name32 type = p_Target.getTypeName();
  Foundation::NonRTTIAny out;
  if (type == Foundation::Name32("Float") && blend<float>(p_Start, p_Target, p_Fraction, out))
    return out;
  if (type == Foundation::Name32("Vector2") && blend<glm::vec2>(p_Start, p_Target, p_Fraction, out))
    return out;
  if (type == Foundation::Name32("Vector3") && blend<glm::vec3>(p_Start, p_Target, p_Fraction, out))
    return out;
  if (type == Foundation::Name32("Vector4") && blend<glm::vec4>(p_Start, p_Target, p_Fraction, out))
    return out;
  if (type == Foundation::Name32("Radian"))
  {
    const auto* start = p_Start.getPointer<Math2::Radian>();
    const auto* target = p_Target.getPointer<Math2::Radian>();
    if (start != nullptr && target != nullptr)
      return Foundation::NonRTTIAny(Math2::Radian(start->m_Value + (target->m_Value - start->m_Value) * p_Fraction), type);
  }
  if (type == Foundation::Name32("UVector2"))
  {
    const auto* start = p_Start.getPointer<Math2::UVector2>();
    const auto* target = p_Target.getPointer<Math2::UVector2>();
    if (start != nullptr && target != nullptr)
    {
      // Scale and offset blend separately: scaleX 0 to 1 with offsetX 100 to -100 gives 0.5 and 0
      // at the halfway point.
      Math2::UVector2 value = *start;
      value.scaleX += (target->scaleX - start->scaleX) * p_Fraction;
      value.offsetX += (target->offsetX - start->offsetX) * p_Fraction;
      value.scaleY += (target->scaleY - start->scaleY) * p_Fraction;
      value.offsetY += (target->offsetY - start->offsetY) * p_Fraction;
      return Foundation::NonRTTIAny(value, type);
    }
  }
  if (type == Foundation::Name32("Quaternion"))
  {
    const auto* start = p_Start.getPointer<glm::quat>();
    const auto* target = p_Target.getPointer<glm::quat>();
    // Slerp turns at an even rate and keeps unit length, which a blend of the four components
    // would not.
    if (start != nullptr && target != nullptr)
      return Foundation::NonRTTIAny(glm::slerp(*start, *target, p_Fraction), type);
  }
  // Values without a between (flags, names) keep the start until the time is up.
  return p_Start;
}
} // namespace

Interpolator::Interpolator(Object* p_Object, Foundation::Name32 p_Property, const Foundation::NonRTTIAny& p_Start,
                           const Foundation::NonRTTIAny& p_Target, float p_Duration, eInterpolationMode p_Mode)
    : m_Object(p_Object), m_Property(p_Property), m_Start(p_Start), m_Target(p_Target), m_Duration(p_Duration),
      m_Mode(p_Mode), m_ClockName(kDefaultClock)
{
}

// Keeps the name, not the pointer, so update() looks the clock up afresh each time and no dangling
// clock can be used.
void Interpolator::setClock(Clock* p_Clock)
{
  m_ClockName = p_Clock != nullptr ? p_Clock->getName() : Foundation::Name32::Blank;
}

void Interpolator::apply(float p_Fraction)
{
  m_Object->setAny(m_Property, between(m_Start, m_Target, p_Fraction));
}

void Interpolator::update(float p_RealSeconds)
{
  if (m_Finished)
    return;
  float step = p_RealSeconds;
  // Without a valid name, or when no clock of that name is found, the step stays in real seconds.
  if (m_ClockName.valid())
  {
    if (const Clock* clock = ClockManager::getInstance()->getClock(m_ClockName))
      step = clock->scale(p_RealSeconds);
  }
  // A negative step counts as 0, so an animation never runs backwards.
  m_Elapsed += std::max(step, 0.0f);
  // Still within its delay.
  if (m_Elapsed < 0.0f)
    return;
  // Elapsed time is at least 0 here, so a duration of 0 or less always ends in this branch and the
  // division below has a positive divisor.
  if (m_Elapsed >= m_Duration)
  {
    m_Elapsed = m_Duration;
    // Set before the write: if writing the property starts a new animation on it, this one already
    // counts as done.
    m_Finished = true;
    apply(1.0f);
    return;
  }
  // The mode's easing curve shapes the way from start to target; the ends stay put.
  float fraction = m_Elapsed / m_Duration;
  // Changes fraction in place. Should a curve reach 1 or more, between() returns the target.
  Math2::applyEasing(static_cast<uint32_t>(m_Mode), fraction);
  apply(fraction);
}

InterpolatorManager* InterpolatorManager::getInstance()
{
  // Objects stop their animations when they are destroyed, possibly after static
  // destruction has begun: the manager outlives them.
  static InterpolatorManager* s_Manager = new InterpolatorManager();
  return s_Manager;
}

// Returns null for a null object, an empty target or a missing property. Otherwise the manager
// keeps ownership, and the pointer lasts only until the interpolator is removed by update() or
// stopAll(); the id with findRunning() is the way to refer to it for longer.
Interpolator* InterpolatorManager::animate(Object* p_Object, Foundation::Name32 p_Property,
                                           const Foundation::NonRTTIAny& p_Target, float p_Duration,
                                           Interpolator::eInterpolationMode p_Mode, float p_TimeOffset)
{
  // The mutex must be recursive, because this method calls stop(), which locks again, and is
  // itself called by update() under the lock.
  std::lock_guard<std::recursive_mutex> guard(m_Lock);
  if (p_Object == nullptr || p_Target.empty())
    return nullptr;
  if (!p_Object->hasProperty(p_Property))
  {
    p_Object->reportMissingProperty(p_Property);
    return nullptr;
  }
  // Must come before the push, or it would stop the new interpolator too. The new start is read
  // from the property as it stands, so a replaced animation carries on from where it got to.
  stop(p_Object, p_Property);
  m_Interpolators.push_back(std::make_unique<Interpolator>(p_Object, p_Property, p_Object->getAny(p_Property),
                                                           p_Target, p_Duration, p_Mode));
  Interpolator* interpolator = m_Interpolators.back().get();
  interpolator->m_Id = m_NextId++;
  // When the counter wraps, 0 is skipped and numbering goes on from 1.
  if (m_NextId == 0u)
    m_NextId = 1u;
  // Counts list entries, finished ones included, until the sweep in update() takes each off again.
  p_Object->m_AnimatedPropertyCount++;
  interpolator->setTimeOffset(p_TimeOffset);
  // A duration of 0 or less, or a positive offset, takes effect now instead of at the next frame,
  // so the returned interpolator may already be finished.
  if (p_Duration <= 0.0f || p_TimeOffset > 0.0f)
    interpolator->update(0.0f);
  return interpolator;
}

// Leaves the property at its last written value. The entry is only marked, since erasing it would
// shift the list under the loop in update() when a property write leads here.
void InterpolatorManager::stop(const Object* p_Object, Foundation::Name32 p_Property)
{
  std::lock_guard<std::recursive_mutex> guard(m_Lock);
  for (std::unique_ptr<Interpolator>& interpolator : m_Interpolators)
  {
    if (interpolator->m_Object == p_Object && interpolator->m_Property == p_Property && !interpolator->m_Finished)
      interpolator->m_Finished = true;
  }
}

// A finished interpolator still waiting for removal is not found, so callers get null as soon as
// it ends.
Interpolator* InterpolatorManager::findRunning(uint32_t p_Id) const
{
  std::lock_guard<std::recursive_mutex> guard(m_Lock);
  for (const std::unique_ptr<Interpolator>& interpolator : m_Interpolators)
  {
    if (interpolator->m_Id == p_Id && !interpolator->m_Finished)
      return interpolator.get();
  }
  return nullptr;
}

void InterpolatorManager::stopById(uint32_t p_Id)
{
  std::lock_guard<std::recursive_mutex> guard(m_Lock);
  if (Interpolator* interpolator = findRunning(p_Id))
    interpolator->m_Finished = true;
}

void InterpolatorManager::stopAll(const Object* p_Object)
{
  std::lock_guard<std::recursive_mutex> guard(m_Lock);
  // Finished interpolators of the object are dropped at once: the object is going away.
  auto end = std::remove_if(m_Interpolators.begin(), m_Interpolators.end(),
                            [p_Object](const std::unique_ptr<Interpolator>& p_Interpolator) {
                              return p_Interpolator->m_Object == p_Object;
                            });
  m_Interpolators.erase(end, m_Interpolators.end());
  // Queued entries hold the object's pointer as well, and the next update() would write through
  // it.
  m_Queued.erase(std::remove_if(m_Queued.begin(), m_Queued.end(),
                                [p_Object](const QueuedAnimation& p_Queued) { return p_Queued.object == p_Object; }),
                 m_Queued.end());
}

// True also for an animation still in its delay, but not for one merely queued.
bool InterpolatorManager::isAnimated(const Object* p_Object, Foundation::Name32 p_Property) const
{
  std::lock_guard<std::recursive_mutex> guard(m_Lock);
  for (const std::unique_ptr<Interpolator>& interpolator : m_Interpolators)
  {
    if (interpolator->m_Object == p_Object && interpolator->m_Property == p_Property && !interpolator->m_Finished)
      return true;
  }
  return false;
}

// The property is not checked until update() hands the entry to animate(), so a missing one is
// reported then. Entries for the same property are all kept.
void InterpolatorManager::queue(Object* p_Object, Foundation::Name32 p_Property, const Foundation::NonRTTIAny& p_Target,
                                float p_Duration, Interpolator::eInterpolationMode p_Mode)
{
  if (p_Object == nullptr || p_Target.empty())
    return;
  std::lock_guard<std::recursive_mutex> guard(m_Lock);
  m_Queued.push_back(QueuedAnimation{p_Object, p_Property, p_Target, p_Duration, p_Mode});
  // Counted as animated: an object destroyed before the next frame takes its queue with it.
  p_Object->m_AnimatedPropertyCount++;
}

uint32_t InterpolatorManager::getQueuedCount() const
{
  std::lock_guard<std::recursive_mutex> guard(m_Lock);
  return static_cast<uint32_t>(m_Queued.size());
}

void InterpolatorManager::update(float p_RealSeconds)
{
  std::lock_guard<std::recursive_mutex> guard(m_Lock);
  // The animations queued since the last frame start now, the later of two on one property
  // replacing the earlier, and move with this frame.
  std::vector<QueuedAnimation> queued;
  // Swapped out first, so that anything queued while these start goes into the emptied member and
  // not into the list being walked.
  queued.swap(m_Queued);
  for (const QueuedAnimation& animation : queued)
  {
    // Gives back the count taken by queue(), as animate() takes its own. Two entries on one
    // property: 2 after queueing, 2 after both have started, 1 once the sweep removes the replaced
    // one.
    animation.object->m_AnimatedPropertyCount--;
    animate(animation.object, animation.property, animation.target, animation.duration, animation.mode);
  }
  // A property written here may start further animations: those wait for the next frame.
  const size_t count = m_Interpolators.size();
  // The fixed count leaves out interpolators added during the loop; the second test covers a list
  // that stopAll() shortened meanwhile.
  for (size_t i = 0u; i < count && i < m_Interpolators.size(); ++i)
  {
    Interpolator& interpolator = *m_Interpolators[i];
    // Remembered beforehand so that an interpolator stopped earlier is not reported as an arrival.
    const bool running = !interpolator.m_Finished;
    interpolator.update(p_RealSeconds);
    if (running && interpolator.m_Finished)
      reportArrival(interpolator, interpolator.m_Start);
  }
  // The predicate also lowers the object's count, which works because remove_if calls it exactly
  // once per element.
  auto end = std::remove_if(m_Interpolators.begin(), m_Interpolators.end(),
                            [](const std::unique_ptr<Interpolator>& p_Interpolator) {
                              if (!p_Interpolator->m_Finished)
                                return false;
                              p_Interpolator->m_Object->m_AnimatedPropertyCount--;
                              return true;
                            });
  m_Interpolators.erase(end, m_Interpolators.end());
}

// Includes animations still in their delay and leaves out queued ones, which getQueuedCount()
// covers.
uint32_t InterpolatorManager::getRunningCount() const
{
  std::lock_guard<std::recursive_mutex> guard(m_Lock);
  uint32_t count = 0u;
  for (const std::unique_ptr<Interpolator>& interpolator : m_Interpolators)
    count += interpolator->m_Finished ? 0u : 1u;
  return count;
}
} // namespace Tessel::Core
