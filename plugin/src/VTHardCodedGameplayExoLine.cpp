// Exo lines, the cable transports of the levels: whether a rider may take a line (the quest
// opens each direction to the player in turn, the line's data can close it), the refusal the
// player is told, the events that put the player or another character on a line, and the
// start of a ride along the line's cable.

#include "VTHardCodedGameplay.h"

#include "VTGameplayEventArguments.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreAnimationPlaybackInfo.h"
#include "TesselCoreCatenaryComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLog.h"
#include "TesselCoreQuest.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreTimer.h"
#include "VTMathUtil.h"

#include <cmath>

namespace Vantrel
{
using namespace Tessel::Core;
namespace Arguments = GameplayEventArguments;

namespace
{
const Name32 kGlobalQuest("GLBL");
// The checklist items that open the line's main direction and its other one to the player.
const Name32 kMainDirectionOpen(0x6356FEA9u);
const Name32 kOtherDirectionOpen(0x4312BE22u);
// The line's data closes it for everyone.
const Name32 kLineClosed(0xC99B25FAu);
// A line closed by this second variable is refused with code 4 instead of 3, so the player gets a
// different text.
const Name32 kLineClosedOther(0x5F2B5012u);
const Name32 kRefusalSound(0x0C64F80Cu);
const Name32 kRefusalEvent(0xFA4F74B7u);
// Indexed by refusal code minus one: code 1 takes the first entry, code 4 the last. A new code
// needs an entry here and a wider range test in showExoLineRefusal.
const Name32 kRefusalTexts[4] = {Name32(0x66CF6AAEu), Name32(0x2C4EF2B5u), Name32(0xEEF75D56u), Name32(0x843F4DF9u)};
const Name32 kUseSequence(0xBA623CBEu);
const Name32 kUseAlternateSequence(0x615AF6B7u);

const Name32 kLineHolder(0x248F1001u);
const Name32 kLineCable(0xE554DE40u);
const Name32 kPlayerRideBone(0x58BC3606u);
const Name32 kActorRideBone(0x61AE018Cu);
const Name32 kLineRideSequence(0x47879B15u);
const Name32 kRiderSequence(0xE436BEDFu);
const Name32 kRiddenLineVariable(0xBF752697u);
const Name32 kRideAnimation(0xAD696AC2u);
// Seconds of travel per unit of cable, which comes to about 1200 units per second.
constexpr float kSecondsPerLengthUnit = 0.00083333335f;
constexpr float kRideValueTarget = 50.0f;
constexpr float kRideValueSeconds = 0.5f;
constexpr uint32_t kControlSuspendedFlag = 0x4000u;

// Callers pass __LINE__ themselves because it has to expand where the message arises; inside this
// helper it would give the same number each time. Without a default log the message is dropped.
void logExoLine(int p_Line, int p_Level, const char* p_Function, const Tessel::Foundation::String& p_Text)
{
  if (Log* log = LogManager::getDefaultLog())
    log->logMessage(__FILE__, p_Function, p_Line, p_Level, p_Text);
}

// A missing data component or an undeclared variable counts as not set, so a line without such
// data stays open. The line itself must not be null.
bool lineFlag(const GameObject* p_Line, Name32 p_Variable)
{
  const GenericDataComponent* data = p_Line->findComponent<GenericDataComponent>();
  return data != nullptr && data->hasVariable(p_Variable) && data->getIntVariable(p_Variable) != 0;
}

// The animation runs on the rider's own clock when it names one.
void runOnRiderClock(Interpolator* p_Interpolator, const GameObject& p_Rider)
{
  if (p_Interpolator != nullptr && p_Rider.getClockName().valid())
    p_Interpolator->setClock(ClockManager::getInstance()->getClock(p_Rider.getClockName()));
}
} // namespace

// Returns 0 when the line may be taken, otherwise the refusal code: 1 or 2 for a direction the
// quest has not opened, 3 or 4 for a line closed by its own data. The quest is asked first, so a
// player facing both obstacles gets the quest's code. Riders other than the player skip the quest
// and can only get 0, 3 or 4.
int32_t HardCodedGameplay::checkExoLineUse(GameObject* p_User, GameObject* p_Line, bool p_MainVariant)
{
  if (p_User != nullptr && p_User == m_Player.player)
  {
    const Quest* quest = QuestManager::getInstance()->getByName(kGlobalQuest);
    // Without the quest no direction was ever opened.
    if (quest == nullptr)
    {
      if (!m_ExoLineMissingQuestReported)
        logExoLine(__LINE__, 2, "Vantrel::HardCodedGameplay::checkExoLineUse", "Quest \"GLBL\" is not loaded: the exo lines stay closed");
      // The flag limits the message to one per stretch without the quest; finding the quest again
      // rearms it.
      m_ExoLineMissingQuestReported = true;
      // The same codes as for an unopened direction, so the player hears and reads the usual
      // refusal.
      return p_MainVariant ? 2 : 1;
    }
    m_ExoLineMissingQuestReported = false;
    if (p_MainVariant && !quest->isDone(kMainDirectionOpen))
      return 2;
    if (!p_MainVariant && !quest->isDone(kOtherDirectionOpen))
      return 1;
  }
  // A null line passes as 0, so the callers make sure they have one before acting on the result.
  if (p_Line != nullptr)
  {
    if (lineFlag(p_Line, kLineClosed))
      return 3;
    if (lineFlag(p_Line, kLineClosedOther))
      return 4;
  }
  return 0;
}

void HardCodedGameplay::showExoLineRefusal(int32_t p_Refusal)
{
  if (p_Refusal < 1 || p_Refusal > 4)
    return;
  // Only the two direction refusals have a sound here; codes 3 and 4 bring up their text alone.
  if (p_Refusal <= 2)
    SoundSystem::playUISound(kRefusalSound, false);
  if (m_Player.player == nullptr)
    return;
  // The player's message handler serves several events and tells them apart by the arguments'
  // name: without it the refusal would come up as an empty banner.
  m_Player.player->fireEvent(kRefusalEvent, new AnyEventArgs(m_Player.player, kRefusalEvent,
                                                             Tessel::Foundation::NonRTTIAny(kRefusalTexts[p_Refusal - 1], Name32("ObjectName"))));
}

// Returns false on every path, so the result does not tell whether the ride was granted. A refusal
// reaches the player through showExoLineRefusal.
bool HardCodedGameplay::useExoLineAsPlayer(const EventArgs* p_Args, bool p_MainVariant)
{
  const GameObject* sender = Arguments::sender(p_Args);
  // The event comes from an object two levels below the line: sender, its parent, then the line. A
  // changed hierarchy in the level would make this pick the wrong object or none.
  const GameObject* parent = sender != nullptr ? sender->getParent() : nullptr;
  GameObject* line = parent != nullptr ? parent->getParent() : nullptr;
  if (line == nullptr)
    return false;
  const int32_t refusal = checkExoLineUse(m_Player.player, line, p_MainVariant);
  if (refusal != 0)
  {
    showExoLineRefusal(refusal);
    return false;
  }
  ActorControllerComponent* actor = m_Player.actorController.getLive();
  if (actor == nullptr)
  {
    logExoLine(__LINE__, 2, "Vantrel::HardCodedGameplay::useExoLineAsPlayer", "The player has no actor controller: no exo line ride");
    return false;
  }
  // The sequence is given the player but not the line, so the chosen line is left on the actor
  // controller before the sequence starts.
  actor->setExoLineName(line->getName());
  TimedActionSequenceManager::getInstance()->playActionSequence(p_MainVariant ? kUseSequence : kUseAlternateSequence, m_Player.player, 0u);
  return false;
}

bool HardCodedGameplay::onEventUseExoLine(const EventArgs* p_Args)
{
  return useExoLineAsPlayer(p_Args, true);
}

bool HardCodedGameplay::onEventUseExoLineAlternate(const EventArgs* p_Args)
{
  return useExoLineAsPlayer(p_Args, false);
}

// The counterpart for other characters. It finds the line through the character's last
// transportation trigger instead of the event's sender, and a refusal is silent.
bool HardCodedGameplay::useExoLineAsCharacter(const EventArgs* p_Args, bool p_MainVariant)
{
  GameObject* sender = Arguments::sender(p_Args);
  ActorControllerComponent* actor = sender != nullptr ? sender->findComponent<ActorControllerComponent>() : nullptr;
  // The player is turned away here because its use has to pass through useExoLineAsPlayer, with
  // the quest test and the refusal messages.
  if (actor == nullptr || sender == m_Player.player)
    return false;
  const GameObject* trigger = Arguments::mainLevelObject(actor->getLastTransportationTriggerName());
  const GameObject* parent = trigger != nullptr ? trigger->getParent() : nullptr;
  GameObject* line = parent != nullptr ? parent->getParent() : nullptr;
  // The character must already carry this line's name on its actor controller; merely standing at
  // a trigger of some other line is not enough.
  if (line == nullptr || checkExoLineUse(sender, line, p_MainVariant) != 0 || actor->getExoLineName() != line->getName())
    return false;
  actor->setExoLineName(line->getName());
  TimedActionSequenceManager::getInstance()->playActionSequence(p_MainVariant ? kUseSequence : kUseAlternateSequence, sender, 0u);
  return false;
}

bool HardCodedGameplay::onEventCharacterUseExoLine(const EventArgs* p_Args)
{
  return useExoLineAsCharacter(p_Args, true);
}

bool HardCodedGameplay::onEventCharacterUseExoLineAlternate(const EventArgs* p_Args)
{
  return useExoLineAsCharacter(p_Args, false);
}

// Positions run from 0 at the cable's first point to 1 at its last, so a reverse ride starts at 1
// and heads for 0.
void HardCodedGameplay::startExoLineRide(GameObject* p_Rider, GameObject* p_Line, bool p_Reverse)
{
  startExoLineRideAt(p_Rider, p_Line, p_Reverse, p_Reverse ? 1.0f : 0.0f);
}

// Starts a ride from any position along the cable, expected between 0 and 1 because it is not
// clamped.
void HardCodedGameplay::startExoLineRideAt(GameObject* p_Rider, GameObject* p_Line, bool p_Reverse, float p_Start)
{
  if (p_Rider == nullptr || p_Line == nullptr)
    return;
  ActorControllerComponent* actor = p_Rider->findComponent<ActorControllerComponent>();
  CharacterControllerComponent* character = p_Rider->findComponent<CharacterControllerComponent>();
  SkeletalAnimationComponent* skeleton = p_Rider->findComponent<SkeletalAnimationComponent>();
  GameObject* holder = p_Line->getChildByName(kLineHolder);
  GameObject* cableObject = holder != nullptr ? holder->getChildByName(kLineCable) : nullptr;
  const CatenaryComponent* cable = cableObject != nullptr ? cableObject->findComponent<CatenaryComponent>() : nullptr;
  // Everything the ride needs is checked before the first change, so a rider or line lacking a
  // part is left untouched rather than half attached.
  if (actor == nullptr || character == nullptr || skeleton == nullptr || cable == nullptr || cable->getSteps() < 1)
    return;

  glm::vec3 span = cable->getPoint(cable->getSteps() - 1) - cable->getPoint(0);
  // The length is the straight distance between the cable's end points; its sag is not counted.
  const float length = vec3Normalize(span);
  const float target = p_Reverse ? 0.0f : 1.0f;
  // Only the remaining stretch counts: starting at 0.25 on a cable of 6000 units, a forward ride
  // lasts 0.75 * 6000 / 1200 = 3.75 seconds.
  const float duration = std::fabs(target - p_Start) * length * kSecondsPerLengthUnit;
  const Name32 bone = p_Rider->_isPlayer() ? kPlayerRideBone : kActorRideBone;

  TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
  sequences->playActionSequence(kLineRideSequence, p_Line, 0u);
  // A missing quest costs only the record of the ridden line; the ride itself goes on.
  if (Quest* quest = QuestManager::getInstance()->getByName(kGlobalQuest))
    quest->setCustomVariable(kRiddenLineVariable, Tessel::Foundation::NonRTTIAny(p_Line->getName(), Name32("ObjectName")));
  else
    logExoLine(__LINE__, 2, "Vantrel::HardCodedGameplay::startExoLineRideAt", "Quest \"GLBL\" is not loaded: the ridden line is not kept");

  actor->setExoLineName(p_Line->getName());
  actor->setExoLineAttachmentBoneName(bone);
  // The animation below is given just a target, so the starting position has to be in the field
  // before it begins.
  actor->m_ExoLinePosition = p_Start;
  runOnRiderClock(p_Rider->animate(ActorControllerComponent::kExoLinePositionProperty, target, duration, 0u), *p_Rider);
  actor->m_RidingExoLine = true;
  runOnRiderClock(p_Rider->animate(ActorControllerComponent::kExoLineRideValueProperty, kRideValueTarget, kRideValueSeconds, 0u), *p_Rider);

  character->setAffectedByGravity(false);
  skeleton->playAnimation(kRideAnimation, Name32::Blank, AnimationPlaybackInfo::DEFAULT, true);
  actor->addActorFlags(kControlSuspendedFlag);
  // The rider's sequence gets the same duration as the movement along the cable, so both last
  // equally long whatever the cable's length.
  if (TimedActionSequenceInstance* ride = sequences->playActionSequence(kRiderSequence, p_Rider, 0u))
    ride->setTimedDuration(duration);
}
} // namespace Vantrel
