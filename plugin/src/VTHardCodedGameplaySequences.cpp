// Event rules on timed action sequences: a pair of sequences that wait for each other (the
// later one is queued and played by the frame step once its partner is over), the height
// sequences of two objects at different levels, and the limb highlight of a character.

#include "VTHardCodedGameplay.h"

#include "VTGameplayEventArguments.h"
#include "VTMainGameState.h"

#include "TesselCoreCombat.h"
#include "TesselCoreNode.h"

namespace Vantrel
{
using namespace Tessel::Core;
namespace Arguments = GameplayEventArguments;

namespace
{
// The two sequences are each other's partner; the two event methods pass them in opposite order.
const Name32 kSequenceA(0x111A6F58u);
const Name32 kSequenceB(0x4A5BA8CAu);
const Name32 kHeightVariable("Height");
const Name32 kHeightTargetVariable(0x90FA4812u);
// How much higher the object must stand than the sender for the upward pair.
constexpr float kHeightDifference = 100.0f;
const Name32 kSenderUpSequence(0xD2A43C13u);
const Name32 kObjectUpSequence(0x7A4D2D93u);
const Name32 kSenderLevelSequence(0x3E589CDAu);
const Name32 kObjectLevelSequence(0xE6018E5Au);
constexpr float kLimbHighlightSeconds = 2.1f;

bool isSequencePlaying(Name32 p_Sequence)
{
  return TimedActionSequenceManager::getInstance()->getActionSequenceInstance(p_Sequence) != nullptr;
}
} // namespace

// Decides between three cases: the event's own sequence already runs, its partner runs, or neither
// does.
bool HardCodedGameplay::playOrQueueSequence(const EventArgs* p_Args, Name32 p_Own, Name32 p_Partner)
{
  GameObject* sender = Arguments::sender(p_Args);
  if (isSequencePlaying(p_Own))
  {
    // There is a single place in the queue, and it is emptied whichever sequence was waiting in
    // it.
    m_QueuedSequenceName = Name32::Blank;
    m_QueuedSequenceTarget = WeakPtr<NodeComponent>();
  }
  else if (isSequencePlaying(p_Partner))
  {
    // Replaces whatever was queued before. The target is held weakly, so waiting doesn't keep the
    // sender alive, and it stays empty when the event has no sender.
    m_QueuedSequenceName = p_Own;
    m_QueuedSequenceTarget = sender != nullptr ? sender->getComponent<NodeComponent>() : WeakPtr<NodeComponent>();
  }
  else
  {
    // Nothing stands in the way, so the sequence starts at once and the queue is left as it was.
    TimedActionSequenceManager::getInstance()->playActionSequence(p_Own, sender, 0u);
  }
  return false;
}

bool HardCodedGameplay::onEventPlayOrQueueSequence(const EventArgs* p_Args)
{
  return playOrQueueSequence(p_Args, kSequenceA, kSequenceB);
}

bool HardCodedGameplay::onEventPlayOrQueuePartnerSequence(const EventArgs* p_Args)
{
  return playOrQueueSequence(p_Args, kSequenceB, kSequenceA);
}

// The object named by the event is compared with the event's sender, and each of them plays its
// own half of a pair of sequences.
bool HardCodedGameplay::onEventPlayHeightSequences(const EventArgs* p_Args)
{
  GameObject* object = Arguments::mainLevelObject(Arguments::name(p_Args));
  GameObject* sender = Arguments::sender(p_Args);
  if (object == nullptr || sender == nullptr)
    return false;
  const GenericDataComponent* senderData = sender->findComponent<GenericDataComponent>();
  GenericDataComponent* objectData = object->findComponent<GenericDataComponent>();
  // All conditions are tested before the first write, so an event that fails one changes no
  // variable and starts no sequence.
  if (senderData == nullptr || objectData == nullptr || !senderData->hasVariable(kHeightVariable) ||
      !objectData->hasVariable(kHeightTargetVariable))
    return false;
  // Written before the sequences start, so the sender's height is already in place on the object
  // when its sequence begins.
  objectData->setIntVariable(kHeightTargetVariable, static_cast<int32_t>(static_cast<uint32_t>(senderData->getIntVariable(kHeightVariable))));
  TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
  // The test is strict and has a direction: with the sender at 50, an object at 151 gets the
  // upward pair, while one at 150, or one below the sender, gets the level pair.
  if (object->getWorldPosition().y - sender->getWorldPosition().y > kHeightDifference)
  {
    sequences->playActionSequence(kSenderUpSequence, sender, 0u);
    sequences->playActionSequence(kObjectUpSequence, object, 0u);
  }
  else
  {
    sequences->playActionSequence(kSenderLevelSequence, sender, 0u);
    sequences->playActionSequence(kObjectLevelSequence, object, 0u);
  }
  return false;
}

bool HardCodedGameplay::onEventHighlightLimbs(const EventArgs* p_Args)
{
  // Without a sender or a main game state the event does nothing.
  GameObject* sender = Arguments::sender(p_Args);
  MainGameState* keyDriven = MainGameState::getInstancePtr();
  if (sender != nullptr && keyDriven != nullptr)
    keyDriven->highlightLimbs(sender, kLimbHighlightSeconds, {});
  return false;
}
} // namespace Vantrel
