// The interact key on the player's master object in the key-driven state: what a press starts,
// refuses or ends, what a release tells, and how the frame fills a hold from the player's
// resource and completes it.

#include "TesselCoreLevel.h"
#include "VTActionStateWorld.h"
#include "VTMainGameState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace
{
using namespace ActionStateTest;
using Vantrel::MainGameState;

// Puts a lever with an interaction component into the level, makes it the player's master object
// and counts the four events it can send. A press goes through interactWithMasterObject, which
// sets a hold time and the held object's name; updateInteractionHold then moves units from the
// player's resource into the interactor's progress, and releaseInteraction ends the hold. The
// progress lives in the interactor, while the time and the name live in the state, so tests clear
// the name when they want a press or release to start without one.
const Name32 kStarted(0xE95B9236u);
const Name32 kExhausted(0xC591ED74u);
const Name32 kStopped(0x4142E4C2u);
const Name32 kCompleted(0xADE28624u);
const Name32 kScrapResource("scrap");

// The world member comes first because the state reference below is taken from an instance that
// exists only within a world. The interactor pointer is handed to the lever in the constructor and
// is not deleted here.
struct MasterObjectWorld
{
  World world;
  MainGameState& state = *MainGameState::getInstance();
  Ptr<GameObject> lever{new GameObject(Name32("lever"))};
  InteractionComponent* interactor = new InteractionComponent();
  std::map<uint32_t, uint32_t> fired;

  MasterObjectWorld()
  {
    lever->addComponent(Ptr<GameObjectComponent>(interactor));
    LevelManager::getInstance()->getMainLevel()->addObject(lever);
    // The master object is set before the state refreshes its player references, and health is
    // raised above zero since a dead player's press on an action interactor is refused.
    action().setMasterObject(lever->getComponent<InteractionComponent>());
    state.refreshPlayerReferences();
    world.stats().setHealth(1.0f);
    state.m_InteractionHoldTime = 0.0f;
    state.m_InteractionObjectName = Name32();
    // Each handler gets the address of its own counter in the map. Entries of a std::map do not
    // move when others are added, so these addresses stay valid while the loop goes on inserting.
    for (const Name32 event : {kStarted, kExhausted, kStopped, kCompleted})
      lever->connect(event, EventHandler(&fired[event.getHash()], [](void* p_Count, EventArgs&) {
                       ++*static_cast<uint32_t*>(p_Count);
                       return false;
                     }));
  }
  ~MasterObjectWorld() { state.m_InteractionObjectName = Name32(); }
  PlayerActionComponent& action() const { return *world.player->findComponent<PlayerActionComponent>(); }
  // The time a press sets is what is missing divided by the rate: 4 required, 1 already there and
  // 2 a second give 1.5 seconds.
  void hold(float p_Required, float p_Accumulated, float p_Rate)
  {
    interactor->holdDuration = p_Required;
    interactor->holdProgress = p_Accumulated;
    interactor->fillRate = p_Rate;
    interactor->resourceName = kScrapResource;
  }
  void stock(float p_Amount) { world.player->addDynamicValue(kScrapResource, Tessel::Foundation::NonRTTIAny(p_Amount, Name32("Float"))); }
  float stocked() const { return world.player->getAny(kScrapResource).getValue<float>(); }
  uint32_t count(Name32 p_Event) { return fired[p_Event.getHash()]; }
};

TEST(MainGameStateMasterObject, APressStartsRefusesOrEndsTheInteraction)
{
  // An interactor that requires nothing gets a short time of 0.2 and sends no event. A resource at
  // zero and a missing one are treated alike. Progress that already equals the requirement
  // completes on the press itself, without a start event.
  const struct
  {
    const char* label;
    float required;
    float accumulated;
    bool hasResource;
    float resource;
    float holdTime;
    uint32_t started;
    uint32_t exhausted;
    bool ended;
  } cases[] = {
      {"instant", 0.0f, 0.0f, true, 5.0f, 0.2f, 0u, 0u, false},
      {"hold of 4 from 1 at 2 a second", 4.0f, 1.0f, true, 5.0f, 1.5f, 1u, 0u, false},
      {"resource spent", 4.0f, 1.0f, true, 0.0f, 0.0f, 0u, 1u, false},
      {"no such resource", 4.0f, 1.0f, false, 0.0f, 0.0f, 0u, 1u, false},
      {"already full", 4.0f, 4.0f, true, 5.0f, 0.0f, 0u, 0u, true},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    MasterObjectWorld w;
    w.hold(c.required, c.accumulated, 2.0f);
    if (c.hasResource)
      w.stock(c.resource);
    w.state.interactWithMasterObject();
    EXPECT_NEAR(w.state.m_InteractionHoldTime, c.holdTime, 1e-5f);
    EXPECT_EQ(w.count(kStarted), c.started);
    EXPECT_EQ(w.count(kExhausted), c.exhausted);
    EXPECT_EQ(w.count(kCompleted), c.ended ? 1u : 0u);
    // A completed interactor ignores further interaction, which keeps it from being completed
    // twice.
    EXPECT_EQ(w.interactor->isInteractorIgnored(), c.ended);
    // The name is taken when the lever was told of a start or of an empty resource; the instant
    // and already full cases leave it empty.
    EXPECT_EQ(w.state.m_InteractionObjectName, c.started + c.exhausted > 0u ? Name32("lever") : Name32());
    // A second press while the name is held tells the missing resource no more.
    w.state.interactWithMasterObject();
    EXPECT_EQ(w.count(kExhausted), c.exhausted);
  }
}

// A hold on an interactor that asks for it brings the player to its attach point, turned as the
// interactor is; any other hold leaves the player where it stands.
TEST(MainGameStateMasterObject, AHoldBringsThePlayerToTheAttachPointWhenAsked)
{
  const glm::quat turned = glm::angleAxis(1.0f, glm::vec3(0.0f, 1.0f, 0.0f));
  for (const bool asked : {true, false})
  {
    SCOPED_TRACE(asked ? "asked" : "not asked");
    MasterObjectWorld w;
    w.lever->setWorldPosition(glm::vec3(200.0f, 0.0f, 50.0f));
    w.lever->setWorldOrientation(turned);
    w.interactor->moveToAttachPoint = asked;
    w.hold(4.0f, 1.0f, 2.0f);
    w.stock(5.0f);
    // The position is noted before the press, so the case that does not ask for a move has
    // something to compare with.
    const glm::vec3 standing = w.world.player->getWorldPosition();
    w.state.interactWithMasterObject();
    ASSERT_EQ(w.count(kStarted), 1u);
    EXPECT_EQ(w.world.player->getWorldPosition(), asked ? glm::vec3(200.0f, 0.0f, 50.0f) : standing);
    // A quaternion and its negative are the same turn, so the absolute value of the dot product is
    // compared. The bound of -1 lets any turn pass when no move was asked for.
    EXPECT_GT(std::abs(glm::dot(w.world.player->getWorldOrientation(), turned)), asked ? 0.9999f : -1.0f);
    EXPECT_EQ(w.action().m_AttachFlag, !asked);
  }
}

TEST(MainGameStateMasterObject, AnActionInteractorRunsOnlyWhileThePlayerIsFree)
{
  // The actor state alone does not decide: state 9 goes through because the skill is already
  // finishing, while state 5 is refused and so is a dead player who stands.
  const struct
  {
    const char* label;
    uint32_t actorState;
    bool finishingSkill;
    float health;
    bool performed;
  } cases[] = {
      {"standing", 0u, false, 1.0f, true},
      {"in the air", 5u, false, 1.0f, false},
      {"ending its skill", 9u, true, 1.0f, true},
      {"dead", 0u, false, 0.0f, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    MasterObjectWorld w;
    // This bit marks the interactor as one that runs an action; no hold is set up, so a performed
    // action comes from the press itself.
    w.interactor->m_FlagWord = 1u << 28;
    w.world.actor().setActorState(c.actorState, Name32(), Name32());
    w.action().m_FinishingCurrentSkill = c.finishingSkill;
    w.world.stats().setHealth(c.health);
    w.state.interactWithMasterObject();
    EXPECT_EQ(w.action().m_PerformedActions.size(), c.performed ? 1u : 0u);
  }
}

TEST(MainGameStateMasterObject, AReleaseKeepsTheProgressAndTellsTheHeldObject)
{
  MasterObjectWorld w;
  w.hold(4.0f, 1.0f, 2.0f);
  w.stock(5.0f);
  w.state.interactWithMasterObject();
  // Half a second at 2 a second moves one unit: progress goes from 1 to 2 and the stock from 5 to
  // 4.
  w.state.updateInteractionHold(0.5f);
  EXPECT_NEAR(w.interactor->holdProgress, 2.0f, 1e-5f);
  EXPECT_NEAR(w.stocked(), 4.0f, 1e-5f);
  w.state.releaseInteraction();
  EXPECT_EQ(w.state.m_InteractionHoldTime, 0.0f);
  EXPECT_EQ(w.count(kStopped), 1u);
  // The next press goes on from the progress kept in the interactor.
  w.state.m_InteractionObjectName = Name32();
  w.state.interactWithMasterObject();
  EXPECT_NEAR(w.state.m_InteractionHoldTime, 1.0f, 1e-5f);
  // Without a held name a release tells no one.
  w.state.m_InteractionObjectName = Name32();
  w.state.releaseInteraction();
  EXPECT_EQ(w.count(kStopped), 1u);
}

TEST(MainGameStateMasterObject, LettingGoOfTheInteractKeyReleasesTheHold)
{
  MasterObjectWorld w;
  w.hold(4.0f, 1.0f, 2.0f);
  w.stock(5.0f);
  w.state.interactWithMasterObject();
  ASSERT_GT(w.state.m_InteractionHoldTime, 0.0f);
  // Any input block is lifted first, so that the key event itself is what ends the hold.
  w.state.m_InputBlockTimer = 0.0f;
  KeyEventArgs release;
  release.keyCode = 18u;
  release.virtualKey = 85u;
  w.state.onEventKeyReleased(&release);
  EXPECT_EQ(w.state.m_InteractionHoldTime, 0.0f);
  EXPECT_EQ(w.count(kStopped), 1u) << "the held object hears of the release";
}

TEST(MainGameStateMasterObject, TheFrameCompletesAFullHoldAndStopsWhenTheResourceRunsOut)
{
  // Three units are missing at the start. In 1.6 seconds 3.2 units would flow, which fills the
  // hold. In 1.48 seconds 2.96 flow and progress stands at 3.96, only 0.04 short, which is
  // accepted as full. With a stock of 1 the second needs 2 units, so the hold stops unfinished.
  const struct
  {
    const char* label;
    float resource;
    float holdTime;
    float seconds;
    bool completed;
    uint32_t exhausted;
  } cases[] = {
      {"filled", 10.0f, 1.5f, 1.6f, true, 0u},
      {"less than 0.05 short counts as full", 10.0f, 1.48f, 1.48f, true, 0u},
      {"the resource runs out", 1.0f, 1.5f, 1.0f, false, 1u},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    MasterObjectWorld w;
    w.hold(4.0f, 1.0f, 2.0f);
    w.stock(c.resource);
    w.state.interactWithMasterObject();
    // Replaces the 1.5 seconds the press has just set, so a case can end its hold slightly early
    // while the progress still falls short.
    w.state.m_InteractionHoldTime = c.holdTime;
    w.state.updateInteractionHold(c.seconds);
    EXPECT_LE(w.state.m_InteractionHoldTime, 0.0f);
    EXPECT_EQ(w.count(kCompleted), c.completed ? 1u : 0u);
    EXPECT_EQ(w.interactor->isInteractorIgnored(), c.completed);
    EXPECT_EQ(w.action().m_PerformedActions.size(), c.completed ? 1u : 0u);
    EXPECT_EQ(w.count(kExhausted), c.exhausted);
    // The stock must stop at zero even when the frame asks for more than is left, as in the last
    // case.
    EXPECT_GE(w.stocked(), 0.0f);
  }
}
} // namespace

namespace
{
// A hold fed from a whole-number resource keeps it a whole number: the frame writes the stock
// back in the type the player's property has.
TEST(KeyMainLetterHold, AWholeNumberResourceStaysAWholeNumber)
{
  MasterObjectWorld w;
  w.hold(4.0f, 1.0f, 2.0f);
  // Half a second at 2 a second takes exactly one unit, so 5 becomes 4 with no fraction to lose.
  w.world.player->addDynamicValue(kScrapResource, Tessel::Foundation::NonRTTIAny(5, Name32("Int")));
  w.state.interactWithMasterObject();
  ASSERT_GT(w.state.m_InteractionHoldTime, 0.0f);
  w.state.updateInteractionHold(0.5f);
  const Tessel::Foundation::NonRTTIAny stock = w.world.player->getAny(kScrapResource);
  // The type is asserted before the value is read as an int, since that read makes sense only if
  // the property kept its type.
  ASSERT_EQ(stock.getTypeName(), Name32("Int"));
  EXPECT_EQ(stock.getValue<int>(), 4);
  EXPECT_NEAR(w.interactor->holdProgress, 2.0f, 1e-5f);
}
} // namespace
