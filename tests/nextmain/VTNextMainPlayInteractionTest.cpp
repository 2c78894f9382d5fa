// Interactions with the player's interactor: who may run an instant interaction (message
// objects, barriers in the air), and hold interactions filling up, consuming the player's
// resource, completing within 0.05 of the end and ending when the resource runs out.

#include "TesselCoreQuest.h"
#include "TesselCoreSoundSystem.h"
#include "VTActionStateWorld.h"

#include <gtest/gtest.h>

#include <list>
#include <rapidjson/document.h>

namespace
{
using namespace ActionStateTest;

// The interactor's resource and the player's dynamic value share this name; that is how a hold
// finds what to consume.
const Name32 kResource("scrap");
const Name32 kExhaustedEvent(0xC591ED74u);
const Name32 kStoppedEvent(0x4142E4C2u);
const Name32 kCompletedEvent(0xADE28624u);
const Name32 kStartedEvent(0xE95B9236u);

struct InteractionWorld
{
  // Must stay declared before the members below: state is bound from it, and members are
  // initialised in order of declaration.
  World world;
  Vantrel::NextMainGameState& state = *world.state;
  Vantrel::HardCodedGameplay& gameplay = *Vantrel::HardCodedGameplay::getInstance();
  Ptr<GameObject> object;
  // Points into a component that the object owns, so it is valid only while the object keeps that
  // component.
  InteractionComponent* interactor = nullptr;
  std::vector<uint32_t> events;
  // Each event handler keeps the address of its slot. A list never moves its elements when it
  // grows, whereas a vector would leave the earlier handlers with dangling pointers.
  std::list<std::pair<std::vector<uint32_t>*, uint32_t>> slots;

  // A duration of 0 serves the instant interactions; the hold tests pass 1.0, which at the fill
  // rate of 1 makes a one-second hold.
  explicit InteractionWorld(Name32 p_Name = Name32("lever"), float p_HoldDuration = 0.0f)
  {
    object = Ptr<GameObject>(new GameObject(p_Name));
    interactor = new InteractionComponent();
    interactor->holdDuration = p_HoldDuration;
    interactor->fillRate = 1.0f;
    interactor->resourceName = kResource;
    object->addComponent(Ptr<GameObjectComponent>(interactor));
    LevelManager::getInstance()->getMainLevel()->addObject(object);
    // Makes this object the interactor the player currently acts on, without any search by
    // distance or view.
    playerAction().setMasterObject(WeakPtr<InteractionComponent>(object->getComponent<InteractionComponent>()));
    for (const Name32 event : {kExhaustedEvent, kStoppedEvent, kCompletedEvent, kStartedEvent})
    {
      slots.emplace_back(&events, event.getHash());
      // The lambda captures nothing, so the slot carries both the list to write to and the hash to
      // record. One function can then serve all four events.
      object->connect(event, EventHandler(&slots.back(), [](void* p_Slot, EventArgs&) {
                        auto* slot = static_cast<std::pair<std::vector<uint32_t>*, uint32_t>*>(p_Slot);
                        slot->first->push_back(slot->second);
                        return false;
                      }));
    }
  }
  PlayerActionComponent& playerAction() const { return *world.player->findComponent<PlayerActionComponent>(); }
  // Until this is called the player has no such property at all, which a hold treats differently
  // from a property holding 0.
  void setResource(float p_Value) { world.player->addDynamicValue(kResource, Tessel::Foundation::NonRTTIAny(p_Value, Name32("Float"))); }
  float resource() const { return world.player->getAny(kResource).getValue<float>(); }
  bool heard(Name32 p_Event) const { return std::find(events.begin(), events.end(), p_Event.getHash()) != events.end(); }
  // The crash level, its quest ready for the timed interaction, and the rules following the
  // player's actions: the rules' window shows which of their hooks the hold reached.
  void enterCrashLevel()
  {
    // This replaces the main level the constructor used, so the object has to be added again to
    // the new one.
    world.setMainLevel(Name32(0x2D101D29u));
    LevelManager::getInstance()->getMainLevel()->addObject(object);
    Quest* quest = QuestManager::getInstance()->add(Name32(0x27B0EB52u));
    quest->addChecklistItem(Name32("CrashHappened"), true);
    // The rules have to watch the same action component that the state uses for the interaction.
    gameplay.m_Player.playerAction = world.player->getComponent<PlayerActionComponent>();
  }
  // Both managers are singletons that outlive the world, so quests and sequences left here would
  // be seen by the next test.
  ~InteractionWorld()
  {
    QuestManager::getInstance()->clear();
    TimedActionSequenceManager::getInstance()->clear();
  }
};

TEST(NextMainPlayInteraction, WhoMayRunAnInstantInteraction)
{
  struct Case
  {
    const char* what;
    Name32 object;
    bool barrier;
    uint32_t actorState;
    bool messageFlag;
    bool flagBit1;
    bool runs;
  };
  const Name32 message(0x92C85B32u);
  // Message objects and the message action go together: either one without the other is refused,
  // and flag bit 1 refuses even the matching pair. A barrier is refused only in the air (state 6),
  // not on the ground (state 1).
  const Case cases[] = {
      {"a lever on the ground", Name32("lever"), false, 0u, false, false, true},
      {"a barrier while jumping", Name32("gate"), true, 6u, false, false, false},
      {"a barrier on the ground", Name32("gate"), true, 1u, false, false, true},
      {"a message object for the message action", message, false, 0u, true, false, true},
      {"a message object with flag bit 1", message, false, 0u, true, true, false},
      {"a message object for the interact action", message, false, 0u, false, false, false},
      {"a lever for the message action", Name32("lever"), false, 0u, true, false, false},
      {"the player busy (state 10)", Name32("lever"), false, 10u, false, false, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    InteractionWorld w(c.object);
    // What makes the gate a barrier is its child object of that name; the gate's own name plays no
    // part.
    if (c.barrier)
      w.object->addChild(Ptr<GameObject>(new GameObject(Name32("barrier"))));
    w.world.actor().setActorState(c.actorState, Name32(), Name32());
    const uint32_t sounds = SoundSystem::getUISoundCount();
    w.state.performInteraction(1u, c.flagBit1, c.messageFlag);
    // An assertion, since the checks below read the first performed action.
    ASSERT_EQ(w.playerAction().m_PerformedActions.size(), c.runs ? 1u : 0u);
    EXPECT_EQ(SoundSystem::getUISoundCount(), sounds + (c.runs ? 1u : 0u));
    if (c.runs)
    {
      EXPECT_FLOAT_EQ(w.playerAction().m_PerformedActions[0].distance, 500.0f);
      EXPECT_TRUE(w.playerAction().m_PerformedActions[0].alternative);
    }
  }
}

TEST(NextMainPlayInteraction, AHoldConsumesNoMoreThanItNeedsAndCompletesNearTheEnd)
{
  InteractionWorld w(Name32("generator"), 1.0f);
  w.enterCrashLevel();
  w.setResource(10.0f);
  w.state.startHoldInteraction(0u);
  EXPECT_TRUE(w.gameplay.m_CrashInteractionWindow) << "the rules heard the start";
  EXPECT_TRUE(w.state.m_HoldInteractionRunning);
  EXPECT_EQ(w.state.m_HeldInteractorName, Name32("generator"));
  EXPECT_TRUE(w.heard(kStartedEvent));
  // Half a second at rate 1 adds 0.5 progress and takes the same amount of the resource, from 10
  // to 9.5.
  w.state.m_FrameTime = 0.5f;
  w.state.updateHoldInteraction(0u);
  EXPECT_FLOAT_EQ(w.interactor->holdProgress, 0.5f);
  EXPECT_FLOAT_EQ(w.resource(), 9.5f);
  EXPECT_TRUE(w.state.m_HoldInteractionRunning);
  // 0.04 left after this step: the hold completes at once.
  w.state.m_FrameTime = 0.46f;
  // Progress reaches 0.5 + 0.46 = 0.96. What is left is below 0.05, so the hold completes without
  // waiting for another frame, and the missing 0.04 is not charged: 9.5 - 0.46 = 9.04.
  w.state.updateHoldInteraction(0u);
  EXPECT_NEAR(w.resource(), 9.04f, 1e-5f);
  EXPECT_FALSE(w.state.m_HoldInteractionRunning);
  EXPECT_TRUE(w.heard(kCompletedEvent));
  // A completed interactor is put out of use, so the player cannot start the same hold again.
  EXPECT_TRUE(w.interactor->isInteractorIgnored());
  EXPECT_FALSE(w.gameplay.m_CrashInteractionWindow) << "the rules heard the completion";
}

TEST(NextMainPlayInteraction, TheLastStepTakesOnlyWhatReachesTheEnd)
{
  InteractionWorld late(Name32("pump"), 1.0f);
  late.setResource(10.0f);
  // Only 0.3 is missing, while the coming step of 0.5 would reach 1.2. Both the progress and the
  // consumption are cut to the missing part, so the resource goes from 10 to 9.7.
  late.interactor->holdProgress = 0.7f;
  late.state.startHoldInteraction(0u);
  late.state.m_FrameTime = 0.5f;
  late.state.updateHoldInteraction(0u);
  EXPECT_FLOAT_EQ(late.interactor->holdProgress, 1.0f);
  EXPECT_NEAR(late.resource(), 9.7f, 1e-5f);
  EXPECT_FALSE(late.state.m_HoldInteractionRunning);
}

TEST(NextMainPlayInteraction, AHoldWhoseResourceIsGoneEndsAtOnce)
{
  InteractionWorld w(Name32("generator"), 1.0f);
  w.enterCrashLevel();
  // The property exists but is empty. This is not the free hold of a player without the property.
  w.setResource(0.0f);
  w.state.startHoldInteraction(0u);
  EXPECT_TRUE(w.gameplay.m_CrashInteractionWindow);
  // The start does not announce itself when nothing can be consumed, although the rules were told
  // and the hold counts as running. The next update is what ends it.
  EXPECT_FALSE(w.heard(kStartedEvent));
  EXPECT_TRUE(w.state.m_HoldInteractionRunning);
  w.state.m_FrameTime = 0.1f;
  w.state.updateHoldInteraction(0u);
  EXPECT_TRUE(w.heard(kExhaustedEvent));
  EXPECT_TRUE(w.heard(kStoppedEvent));
  EXPECT_FALSE(w.state.m_HoldInteractionRunning);
  // Running out of the resource resets the progress, unlike letting go of the button, which keeps
  // it.
  EXPECT_FLOAT_EQ(w.interactor->holdProgress, 0.0f);
  EXPECT_FALSE(w.gameplay.m_CrashInteractionWindow) << "the rules heard the early end";
}

TEST(NextMainPlayInteraction, AHoldWithoutTheResourcePropertyFillsForFree)
{
  InteractionWorld w(Name32("generator"), 1.0f);
  w.state.startHoldInteraction(0u);
  w.state.m_FrameTime = 0.5f;
  w.state.updateHoldInteraction(0u);
  EXPECT_FLOAT_EQ(w.interactor->holdProgress, 0.5f);
  // Filling for free must not create the property as a side effect, or the next hold would find an
  // empty resource and end.
  EXPECT_TRUE(w.world.player->getAny(kResource).empty());
  // Let go: the progress stays in the interactor.
  w.state.cancelHoldInteraction();
  EXPECT_FALSE(w.state.m_HoldInteractionRunning);
  EXPECT_TRUE(w.heard(kStoppedEvent));
  EXPECT_FLOAT_EQ(w.interactor->holdProgress, 0.5f);
  // Losing the interactor ends the hold on the next update.
  w.state.startHoldInteraction(0u);
  // An empty reference stands for the player turning away or the object disappearing in the middle
  // of a hold.
  w.playerAction().setMasterObject(WeakPtr<InteractionComponent>());
  w.state.updateHoldInteraction(0u);
  EXPECT_FALSE(w.state.m_HoldInteractionRunning);
  // The name is cleared together with the running flag, so no later hold is compared with the old
  // interactor.
  EXPECT_EQ(w.state.m_HeldInteractorName, Name32());
}
} // namespace

// The finisher supply's hold (one second at twice the rate) fills in as many frames whether its
// button is pushed once ("progress_interact_start") or held and polled every frame ("interact"):
// the frame's update fills it, the polled button only keeps it going.
TEST(NextMainPlayInteraction, AHoldFillsInAsManyFramesPushedOrPolled)
{
  // Builds a fresh world for each run and returns the number of updates until the completed event,
  // so that the two ways of pressing can be compared.
  const auto framesToFill = [](bool p_Polled) {
    InteractionWorld w(Name32("supply"), 1.0f);
    // Each frame adds 2 / 30, about 0.067. After 14 frames 0.067 is still missing, more than the
    // 0.05 that completes early, so the fifteenth frame finishes the hold.
    w.interactor->fillRate = 2.0f;
    rapidjson::Document document;
    document.Parse(R"({"actions": [
      {"action": "interact", "category": "interact", "inputs": ["pad_cross"]},
      {"action": "progress_interact_start", "category": "interact", "inputs": ["pad_square"]}]})");
    w.world.input->setActiveInputActionBindingSet(document, Name32("NextMain"), false, true);
    w.world.stats().setHealth(1.0f);
    w.state.setActive(true);
    w.state.onActivate();
    // The player acts once the activation's short input lock has passed.
    for (int frame = 0; frame < 10; ++frame)
      w.state.update(1.0f / 30.0f, nullptr);
    int frames = 0;
    // The limit of 100 frames ends the loop if the hold never completes; the upper bound checked
    // below then fails the test instead of letting it hang.
    for (; frames < 100 && !w.heard(kCompletedEvent); ++frames)
    {
      if (p_Polled)
      {
        // The button event is delivered before the update in every frame, so the update sees the
        // button as still held.
        w.world.input->pushPolledEvent(Name32("interact"), 1.0f, 0.0f);
        w.world.input->deliverPolledEvents(&w.state);
      }
      else if (frames == 0)
      {
        // Pushed in the first frame only; from then on the updates alone have to carry the hold to
        // its end.
        w.world.input->queueInputAction(Name32("progress_interact_start"), 0u);
        w.world.input->deliverQueuedActions(&w.state);
      }
      w.state.update(1.0f / 30.0f, nullptr);
    }
    w.state.onDeactivate(nullptr);
    return frames;
  };
  const int pushed = framesToFill(false);
  EXPECT_GT(pushed, 10) << "a one-second hold at twice the rate takes about fifteen frames at 30 a second";
  EXPECT_LT(pushed, 20);
  // An equal count shows that a polled event adds no progress of its own; otherwise the polled
  // hold would fill sooner.
  EXPECT_EQ(framesToFill(true), pushed);
}
