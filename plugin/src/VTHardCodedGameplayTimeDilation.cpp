// Time dilation: events slow the gameplay clock down for a while. A request names the speed,
// the duration and whether the player's next action may end it early; a running dilation
// gives way only to the same sender, to a request at least as slow, or when the clock runs at
// full speed again. The frame step counts the dilation down and restores full speed.

#include "VTHardCodedGameplay.h"

#include "VTGameplayEventArguments.h"
#include "VTMainGameState.h"
#include "VTNextMainGameState.h"

#include "TesselCoreFunctor.h"
#include "TesselCoreLog.h"
#include "TesselCoreTimer.h"
#include "TesselFoundationStringUtil.h"

#include <cstdlib>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::Foundation::String;
using Tessel::Foundation::StringUtil;
namespace Arguments = GameplayEventArguments;

namespace
{
const Name32 kGameplayClock(0x4DD18179u);
// A request of this name applies even without the third value or an armed dilation.
const Name32 kUnconditionalDilation(0xCA04C25Cu);
// Compared with the third value twice: once to let an unarmed request through, once to decide
// whether input may end the dilation.
constexpr float kEndsOnOwnThreshold = 0.5f;

struct DilationRequest
{
  float speed = 1.0f;
  float duration = 0.0f;
  // Below the threshold, input may end the dilation early. The two-number and text forms leave it
  // at 0.
  float third = 0.0f;
  // The text form names the event whose arrival ends the dilation.
  bool textForm = false;
};

void logDilation(int p_Line, int p_Level, const char* p_Function, const String& p_Text)
{
  if (Log* log = LogManager::getDefaultLog())
    log->logMessage(__FILE__, p_Function, p_Line, p_Level, p_Text);
}

// The handler takes an untyped pointer, so whatever is connected with it must be a
// HardCodedGameplay; the cast cannot check that.
bool forwardReset(void* p_Gameplay, EventArgs& p_Args)
{
  return static_cast<HardCodedGameplay*>(p_Gameplay)->onEventResetTimeDilation(&p_Args);
}

// Clears p_Valid when no number could be read and never sets it again, so one flag can collect
// several results. Text after the number is accepted: "0.5x" reads as 0.5.
float parseNumber(const String& p_Text, bool& p_Valid)
{
  const char* begin = p_Text.c_str();
  char* end = nullptr;
  const float value = std::strtof(begin, &end);
  p_Valid = p_Valid && end != begin;
  return value;
}

// Reads the request; false for a value of another kind or an argument of another kind. The
// text form connects the reset to the named event on the object the argument designates.
bool parseRequest(const EventArgs* p_Args, HardCodedGameplay& p_Gameplay, DilationRequest& p_Request)
{
  const Tessel::Foundation::NonRTTIAny* value = Arguments::value(p_Args);
  if (value == nullptr || value->empty())
    return false;
  const Name32 type = value->getTypeName();
  if (type == Name32("Vector2"))
  {
    // The type name compared just above is what makes this typed access valid; the two must change
    // together.
    const glm::vec2& v = *value->getPointer<glm::vec2>();
    p_Request = {v.x, v.y, 0.0f, false};
    return true;
  }
  if (type == Name32("Vector3"))
  {
    const glm::vec3& v = *value->getPointer<glm::vec3>();
    p_Request = {v.x, v.y, v.z, false};
    return true;
  }
  if (type != Name32("String"))
    return false;
  Object* owner = Arguments::object(p_Args);
  if (!Arguments::isObjectAndValue(p_Args) || owner == nullptr)
  {
    logDilation(__LINE__, 1, "Vantrel::HardCodedGameplay::onEventTimeDilation",
                "A time dilation given as text needs the object whose event ends it: ignored");
    return false;
  }
  // "Landed:0.3:2" gives the event Landed, speed 0.3 and duration 2. The numbers are parsed only
  // once three parts are known to exist, so the indexing stays in range.
  const auto parts = StringUtil::split(*value->getPointer<String>(), ":");
  bool valid = parts.size() == 3u && !parts[0].empty();
  const float speed = valid ? parseNumber(parts[1], valid) : 1.0f;
  const float duration = valid ? parseNumber(parts[2], valid) : 0.0f;
  if (!valid)
  {
    logDilation(__LINE__, 1, "Vantrel::HardCodedGameplay::onEventTimeDilation",
                "A time dilation text is not \"event:speed:duration\": ignored");
    return false;
  }
  p_Gameplay.m_TimeDilationResetConnections.push_back(owner->connect(Name32(parts[0].c_str()), EventHandler(&p_Gameplay, &forwardReset)));
  p_Request = {speed, duration, 0.0f, true};
  return true;
}
} // namespace

void HardCodedGameplay::applyTimeDilation(Object* p_Sender, const glm::vec3& p_Dilation)
{
  HardCodedGameplay* gameplay = getInstancePtr();
  if (gameplay == nullptr)
    return;
  // Wrapping the vector as an event sends direct calls through the same checks as real events. The
  // type name has to match the one parseRequest looks for.
  const AnyEventArgs args(p_Sender, Tessel::Foundation::NonRTTIAny(p_Dilation, Name32("Vector3")));
  gameplay->onEventTimeDilation(&args);
}

bool HardCodedGameplay::onEventTimeDilation(const EventArgs* p_Args)
{
  DilationRequest request;
  if (!parseRequest(p_Args, *this, request))
    return false;
  if (request.textForm)
    m_TimeDilationArmed = true;

  // The gate collects reasons to allow a slowdown; one is enough: hit slowdowns switched on, a
  // finisher playing, the key-driven state allowing it, its key held, or an event about an object
  // other than the player.
  bool gate = m_CombatHitSlowdownsEnabled;
  if (const NextMainGameState* actionDriven = NextMainGameState::getInstancePtr())
    gate = gate || actionDriven->isFinisherSequencePlaying();
  if (const MainGameState* keyDriven = MainGameState::getInstancePtr())
    gate = gate || keyDriven->isTimeDilationAllowed() || keyDriven->m_TimeDilationKeyHeld;
  if (const Object* designated = Arguments::object(p_Args); designated != nullptr && designated != m_Player.player)
    gate = true;
  // A request for speed 1.0 or more needs no gate, since it slows nothing. A refusal here leaves
  // the arming in place for a later request.
  if (!((m_FinishingSequenceEnabled && gate) || request.speed >= 1.0f))
    return false;
  // Without arming, (0.3, 2.0, 1.0) passes because of its third value, while the pair (0.3, 2.0)
  // has 0 there and is dropped.
  if (!m_TimeDilationArmed && p_Args->getName() != kUnconditionalDilation && request.third < kEndsOnOwnThreshold)
    return false;
  // The arming is used up here, even if the speed comparison below then turns the request down.
  m_TimeDilationArmed = false;

  Clock* clock = ClockManager::getInstance()->getClock(kGameplayClock);
  if (clock == nullptr)
  {
    logDilation(__LINE__, 2, "Vantrel::HardCodedGameplay::onEventTimeDilation", "No gameplay clock: time runs on");
    m_TimeDilationLastSender = p_Args->getSender();
    return false;
  }
  const float current = clock->getSpeedMultiplier();
  // With the clock at 0.2, another sender's 0.5 is refused and its 0.1 accepted. At exactly 1.0 no
  // dilation is taken to be running, so the request is accepted whoever sends it.
  if (p_Args->getSender() == m_TimeDilationLastSender || current >= request.speed || current == 1.0f)
  {
    clock->setSpeedMultiplier(request.speed);
    m_TimeDilationRemaining = request.duration;
    m_TimeDilationDuration = request.duration;
    m_TimeDilationEndsOnInput = request.third < kEndsOnOwnThreshold;
    logDilation(__LINE__, 4, "Vantrel::HardCodedGameplay::onEventTimeDilation",
                "Time dilation: the gameplay clock runs at " + StringUtil::toString(clock->getSpeedMultiplier()) + " for " +
                    StringUtil::toString(request.duration) + " s");
  }
  // Recorded for refused requests as well, so the same sender's next request passes the comparison
  // above.
  m_TimeDilationLastSender = p_Args->getSender();
  return false;
}

// Opens the gate by switching both flags on for the length of one call and then puts the saved
// values back. The speed comparison still applies, so a slower dilation from another sender keeps
// running.
bool HardCodedGameplay::onEventForcedTimeDilation(const EventArgs* p_Args)
{
  const bool finishingSequenceEnabled = m_FinishingSequenceEnabled;
  const bool combatHitSlowdownsEnabled = m_CombatHitSlowdownsEnabled;
  m_FinishingSequenceEnabled = true;
  m_CombatHitSlowdownsEnabled = true;
  m_TimeDilationArmed = true;
  onEventTimeDilation(p_Args);
  m_FinishingSequenceEnabled = finishingSequenceEnabled;
  m_CombatHitSlowdownsEnabled = combatHitSlowdownsEnabled;
  return false;
}

// Skips the gate, the arming test and the speed comparison: given a live camera influence node and
// a readable request, it replaces whatever dilation is running. The last sender stays as it was,
// so later ordinary requests are still compared with the earlier one.
bool HardCodedGameplay::onEventCameraTimeDilation(const EventArgs* p_Args)
{
  const InfluenceNodeControllerComponent* influence = m_Cameras.influenceNodeController.getLive();
  if (influence == nullptr || influence->getCameraInfluenceNode() == nullptr)
    return false;
  DilationRequest request;
  if (!parseRequest(p_Args, *this, request))
    return false;
  m_TimeDilationArmed = false;
  Clock* clock = ClockManager::getInstance()->getClock(kGameplayClock);
  if (clock == nullptr)
  {
    logDilation(__LINE__, 2, "Vantrel::HardCodedGameplay::onEventCameraTimeDilation", "No gameplay clock: time runs on");
    return false;
  }
  clock->setSpeedMultiplier(request.speed);
  m_TimeDilationRemaining = request.duration;
  m_TimeDilationDuration = request.duration;
  m_TimeDilationFollowsCamera = true;
  return false;
}

// Also reached through forwardReset when the event named in a text request arrives. The arguments
// are not read, and the remaining time is cleared even when there is no clock.
bool HardCodedGameplay::onEventResetTimeDilation(const EventArgs* p_Args)
{
  if (Clock* clock = ClockManager::getInstance()->getClock(kGameplayClock))
    clock->setSpeedMultiplier(1.0f);
  m_TimeDilationRemaining = 0.0f;
  m_TimeDilationFollowsCamera = false;
  return false;
}
} // namespace Vantrel
