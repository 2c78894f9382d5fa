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
// the time is up. Every interpolation mode follows the straight line between the two values;
// the eased modes are the UI library's. A zero or negative duration sets the target at once.
// One property of one object has at most one animation: a new one replaces the running one.

#include "TesselCoreObject.h"
#include "TesselFoundationName32.h"
#include "TesselFoundationNonRTTIAny.h"

#include <cstdint>
#include <memory>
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
  bool m_Finished = false;
};

// The running interpolators of the process. The application updates it once per frame.
class InterpolatorManager
{
public:
  static InterpolatorManager* getInstance();

  // Starts (replacing a running animation of the same property); null when the object has no
  // such property. The interpolator lives until it finishes or is stopped: callers use the
  // pointer at once (setClock) and keep it no longer than the frame.
  Interpolator* animate(Object* p_Object, Foundation::Name32 p_Property, const Foundation::NonRTTIAny& p_Target,
                        float p_Duration, Interpolator::eInterpolationMode p_Mode);
  void stop(const Object* p_Object, Foundation::Name32 p_Property);
  void stopAll(const Object* p_Object);
  bool isAnimated(const Object* p_Object, Foundation::Name32 p_Property) const;
  // Advances every interpolator by a frame's real time; finished ones are removed.
  void update(float p_RealSeconds);
  uint32_t getRunningCount() const;
  void clear() { m_Interpolators.clear(); }

private:
  std::vector<std::unique_ptr<Interpolator>> m_Interpolators;
};
} // namespace Tessel::Core
