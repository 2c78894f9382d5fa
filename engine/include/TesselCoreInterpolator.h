#pragma once
// Property animation: an interpolator moves one property of one object from the value it
// had when the animation started to a target over a duration.
//
// Interpolators run on a clock: each frame the application advances them by the frame's
// real time, which the clock turns into its own time (speed, parents, stop, maximum step).
// A new interpolator runs on "DefaultClock"; setClock(nullptr) lets it run on real time,
// unaffected by slow motion or a stopped game clock. The clock is kept by name, so clearing
// the clock manager leaves no interpolator with a dangling clock (a clock that is gone counts
// as real time).
//
// Values: "Float", "Radian", "Vector2", "Vector3", "UVector2" and "Quaternion" (spherical)
// move between start and target; any other type (Bool, ObjectName ...) takes the target when
// the time is up. The interpolation mode is the easing curve of the engine math
// (Math2::applyEasing: 0 linear, 1 to 14 eased) applied to the elapsed share of the duration;
// values still follow the straight line between start and target, only their pace changes.
// A zero or negative duration sets the target at once.
// One property of one object has at most one animation: a new one replaces the running one.

#include "TesselCoreObject.h"
#include "TesselFoundationName32.h"
#include "TesselFoundationNonRTTIAny.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Tessel::Core
{
class Clock;

class Interpolator
{
public:
  // The engine's interpolation mode numbers; the game uses 0 to 14.
  enum eInterpolationMode : uint32_t
  {
    IM_Linear = 0u,
  };

  Interpolator(Object* p_Object, Foundation::Name32 p_Property, const Foundation::NonRTTIAny& p_Start,
               const Foundation::NonRTTIAny& p_Target, float p_Duration, eInterpolationMode p_Mode);

  // Null: real time.
  void setClock(Clock* p_Clock);
  Foundation::Name32 getClockName() const { return m_ClockName; }
  Object* getObject() const { return m_Object; }
  Foundation::Name32 getPropertyName() const { return m_Property; }
  const Foundation::NonRTTIAny& getTarget() const { return m_Target; }
  float getDuration() const { return m_Duration; }
  float getElapsed() const { return m_Elapsed; }
  eInterpolationMode getMode() const { return m_Mode; }
  bool isFinished() const { return m_Finished; }
  // Where the animation starts on its own time: a negative offset delays it (the property
  // keeps its value until then), a positive one starts it that far in.
  void setTimeOffset(float p_Seconds) { m_Elapsed = p_Seconds; }
  // The process-wide number of the animation (never 0, never handed out twice).
  uint32_t getId() const { return m_Id; }

  // Advances by p_RealSeconds of real time turned into the clock's time and writes the
  // property; finishes at the target.
  void update(float p_RealSeconds);

private:
  friend class InterpolatorManager;
  void apply(float p_Fraction);

  Object* m_Object;
  Foundation::Name32 m_Property;
  Foundation::NonRTTIAny m_Start;
  Foundation::NonRTTIAny m_Target;
  float m_Duration;
  float m_Elapsed = 0.0f;
  eInterpolationMode m_Mode;
  Foundation::Name32 m_ClockName;
  uint32_t m_Id = 0u;
  bool m_Finished = false;
};

// The running interpolators of the process. The application updates it once per frame. A
// worker may start and stop animations while the game thread runs (the key-driven state's hint
// jobs animate the HUD's markers): every operation takes the manager's lock.
class InterpolatorManager
{
public:
  static InterpolatorManager* getInstance();

  // Starts (replacing a running animation of the same property); null when the object has no
  // such property. The interpolator lives until it finishes or is stopped: callers use the
  // pointer at once (setClock) and keep it no longer than the frame.
  // p_TimeOffset as Interpolator::setTimeOffset (a delayed animation of no duration waits too).
  Interpolator* animate(Object* p_Object, Foundation::Name32 p_Property, const Foundation::NonRTTIAny& p_Target,
                        float p_Duration, Interpolator::eInterpolationMode p_Mode, float p_TimeOffset = 0.0f);
  void stop(const Object* p_Object, Foundation::Name32 p_Property);
  // By the animation's number: the running animation, or null once it ended or was stopped.
  Interpolator* findRunning(uint32_t p_Id) const;
  void stopById(uint32_t p_Id);
  void stopAll(const Object* p_Object);
  bool isAnimated(const Object* p_Object, Foundation::Name32 p_Property) const;
  // Queues an animation for the next update, which starts the queued ones in the order they
  // came (each as animate, from the property's value then) before it advances the frame. A
  // worker that queues never reads the property the game thread may be writing. Queued
  // animations of an object go with its stopAll.
  void queue(Object* p_Object, Foundation::Name32 p_Property, const Foundation::NonRTTIAny& p_Target, float p_Duration,
             Interpolator::eInterpolationMode p_Mode);
  uint32_t getQueuedCount() const;
  // Advances every interpolator by a frame's real time; finished ones are removed.
  void update(float p_RealSeconds);
  uint32_t getRunningCount() const;
  void clear()
  {
    std::lock_guard<std::recursive_mutex> guard(m_Lock);
    m_Interpolators.clear();
    m_Queued.clear();
  }

private:
  struct QueuedAnimation
  {
    Object* object;
    Foundation::Name32 property;
    Foundation::NonRTTIAny target;
    float duration;
    Interpolator::eInterpolationMode mode;
  };
  mutable std::recursive_mutex m_Lock;
  std::vector<std::unique_ptr<Interpolator>> m_Interpolators;
  std::vector<QueuedAnimation> m_Queued;
  uint32_t m_NextId = 1u;
};
} // namespace Tessel::Core
