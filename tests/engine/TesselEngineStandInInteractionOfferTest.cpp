// The player is offered the nearest interaction it may use: the level's tracking of each frame
// picks the master object and tells the player's object of each change.

#include "TesselCoreEventArgs.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreInteractionComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCorePlayerActionComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Tessel::Core::EventArgs;
using Tessel::Core::EventHandler;
using Tessel::Core::GameObject;
using Tessel::Core::GameObjectComponent;
using Tessel::Core::InteractionComponent;
using Tessel::Core::Level;
using Tessel::Core::ObjectEventArgs;
using Tessel::Core::PlayerActionComponent;
using Tessel::Core::Ptr;
using Tessel::Foundation::Name32;

// Writes down, in order, what the player's object is told. onSet and name() read the offer through
// action without a null check, so it has to be set before the first tracking pass.
struct OfferLog
{
  // The prompt places itself over the object the event carries: that object is told, and it
  // must be the master object's own.
  bool onSet(EventArgs& p_Args)
  {
    // The type is checked before the cast: an event of another type gives null and fails the
    // expectation below instead of being read as an ObjectEventArgs.
    const auto* carried = p_Args.getType() == EventArgs::kTypeObject ? static_cast<ObjectEventArgs&>(p_Args).getObject() : nullptr;
    const InteractionComponent* master = action->getMasterObject().getLive();
    EXPECT_TRUE(carried != nullptr && master != nullptr && carried == master->getGameObject())
        << "the event carries the offered object";
    // The name comes from the component and not from the event, so the master object has to be in
    // place already when the set event is raised.
    events.push_back("set " + name());
    return false;
  }
  bool onUnset(EventArgs&)
  {
    events.push_back("unset");
    return false;
  }
  std::string name() const
  {
    const InteractionComponent* master = action->getMasterObject().getLive();
    // The returned string is a copy of the characters, so an entry in the log does not depend on
    // the object living on.
    return master != nullptr ? master->getGameObject()->getName().getString().c_str() : "none";
  }
  PlayerActionComponent* action = nullptr;
  std::vector<std::string> events;
};

// A level with one player whose offer events go to log. The handlers are bound to the address of
// log, so a world has to stay where it was built.
struct OfferWorld
{
  OfferWorld()
  {
    player->addComponent(Ptr<GameObjectComponent>(action));
    level->addObject(player);
    log.action = action;
    player->connect(PlayerActionComponent::EventMasterObjectSet, EventHandler::bind<&OfferLog::onSet>(&log));
    player->connect(PlayerActionComponent::EventMasterObjectUnset, EventHandler::bind<&OfferLog::onUnset>(&log));
  }
  InteractionComponent* add(const char* p_Name, const glm::vec3& p_Position)
  {
    Ptr<GameObject> object(new GameObject(Name32(p_Name)));
    auto* interaction = new InteractionComponent();
    object->addComponent(Ptr<GameObjectComponent>(interaction));
    object->setWorldPosition(p_Position);
    level->addObject(object);
    return interaction;
  }
  std::string offered() const { return log.name(); }
  Ptr<Level> level{new Level(Name32("offer_level"))};
  Ptr<GameObject> player{new GameObject(Name32("offer_player"))};
  PlayerActionComponent* action = new PlayerActionComponent();
  OfferLog log;
};

TEST(StandInInteractionOffer, TheNearestUsableInteractionInRangeIsOffered)
{
  // The far object stands at 200, so the cases hold only while the range reaches that far; the
  // distances of range + 1 follow the constant.
  const float range = PlayerActionComponent::kOfferRange;
  const struct
  {
    const char* what;
    float nearDistance;
    bool nearActive;
    bool nearIgnored;
    const char* offered;
  } cases[] = {{"the nearer of two", 100.0f, true, false, "near"},
               {"an inactive object is passed over", 100.0f, false, false, "far"},
               {"an ignored interactor is passed over", 100.0f, true, true, "far"},
               {"one beyond the range is not offered", range + 1.0f, true, false, "far"}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    OfferWorld w;
    InteractionComponent* nearOne = w.add("near", glm::vec3(c.nearDistance, 0.0f, 0.0f));
    w.add("far", glm::vec3(0.0f, 0.0f, 200.0f));
    // This object has the smallest z of the three, so a choice by coordinate instead of distance
    // would pick it.
    w.add("out_of_range", glm::vec3(0.0f, 0.0f, -(range + 1.0f)));
    // Both switches are set before the only tracking pass, so the log holds a single entry and no
    // unset.
    nearOne->getGameObject()->setActive(c.nearActive);
    nearOne->setInteractorIgnored(c.nearIgnored);
    w.level->trackPlayerInteractions();
    EXPECT_EQ(w.offered(), c.offered);
    EXPECT_EQ(w.log.events, std::vector<std::string>{std::string("set ") + c.offered});
  }
}

// The steps share one world and build on each other; the log is not cleared between them, so the
// expected lists grow.
TEST(StandInInteractionOffer, AChangeIsToldOnceAndAnInteractionInProgressKeepsItsObject)
{
  OfferWorld w;
  w.level->trackPlayerInteractions();
  EXPECT_EQ(w.offered(), "none");
  EXPECT_TRUE(w.log.events.empty()) << "nothing to offer, nothing to tell";

  w.add("terminal", glm::vec3(0.0f, 0.0f, 1000.0f));
  w.level->trackPlayerInteractions();
  EXPECT_EQ(w.offered(), "none") << "tracked but out of the offer's range";

  // The terminal is now 1000 - 900 = 100 away, within the range.
  w.player->setWorldPosition(glm::vec3(0.0f, 0.0f, 900.0f));
  w.level->trackPlayerInteractions();
  w.level->trackPlayerInteractions();
  EXPECT_EQ(w.log.events, (std::vector<std::string>{"set terminal"})) << "the same object is told once";

  // A nearer one takes over: the old one is left first, the new one set after.
  w.add("lever", glm::vec3(0.0f, 0.0f, 880.0f));
  // The lever is 900 - 880 = 20 away, against 100 for the terminal.
  w.level->trackPlayerInteractions();
  EXPECT_EQ(w.log.events, (std::vector<std::string>{"set terminal", "unset", "set lever"}));

  // While the player interacts, walking off keeps the object the interaction runs on.
  w.action->m_InteractionFlag = 1u;
  // From the origin the lever is 880 away and the terminal 1000, both out of range, so only the
  // flag keeps the lever offered.
  w.player->setWorldPosition(glm::vec3(0.0f));
  w.level->trackPlayerInteractions();
  EXPECT_EQ(w.offered(), "lever");
  w.action->m_InteractionFlag = 0u;
  w.level->trackPlayerInteractions();
  EXPECT_EQ(w.offered(), "none");
  EXPECT_EQ(w.log.events.back(), "unset");
  // Three entries from before and the last unset: the pass during the interaction wrote nothing.
  EXPECT_EQ(w.log.events.size(), 4u);
}
} // namespace
