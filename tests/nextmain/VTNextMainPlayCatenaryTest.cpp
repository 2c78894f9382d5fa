// Catenary grab: in the air the player's hand grabs the first cable within reach and slides
// the way it faces; the swing follows the angle to the cable; cables of the wrong holder, of
// inactive owners or reached at their end are not grabbed.

#include "TesselCoreCatenaryComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreQuest.h"
#include "VTActionStateWorld.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

namespace
{
using namespace ActionStateTest;

const Name32 kHolder(0x248F1001u);
const Name32 kStartSequence(0x7660838Du);
const Name32 kTowardsStart(0x4AEED5F5u);
const Name32 kTowardsEnd(0x4211A53Cu);
const Name32 kCable(0xE554DE40u);
const Name32 kLineRideSequence(0x47879B15u);
// The quest's checklist items that open the slide towards the cable's start and its end.
const Name32 kTowardsStartOpen(0x6356FEA9u);
const Name32 kTowardsEndOpen(0x4312BE22u);
constexpr uint32_t kSliding = 0x8000000u;

// A cable along +z from the origin, eleven points 100 apart, on a holder under an owner.
struct CableWorld
{
  World world;
  Vantrel::NextMainGameState& state = *world.state;
  Vantrel::HardCodedGameplay& gameplay = *Vantrel::HardCodedGameplay::getInstance();
  Ptr<GameObject> owner;
  GameObject* holder = nullptr;
  CharacterControllerComponent* character = nullptr;
  Quest* global = nullptr;

  explicit CableWorld(Name32 p_HolderName = kHolder)
  {
    owner = Ptr<GameObject>(new GameObject(Name32("cable_owner")));
    Ptr<GameObject> holderObject(new GameObject(p_HolderName));
    Ptr<GameObject> cableObject(new GameObject(kCable));
    auto* cable = new CatenaryComponent();
    std::vector<glm::vec3> points;
    for (int i = 0; i <= 10; ++i)
      points.emplace_back(0.0f, 300.0f, 100.0f * static_cast<float>(i));
    cable->setPoints(points);
    cableObject->addComponent(Ptr<GameObjectComponent>(cable));
    holderObject->addChild(cableObject);
    owner->addChild(holderObject);
    holder = holderObject.get();
    state.m_Catenaries.push_back(cableObject->getComponent(CatenaryComponent::getComponentTypeName()));
    character = new CharacterControllerComponent();
    world.player->addComponent(Ptr<GameObjectComponent>(character));
    state.cachePlayerData();
    gameplay.acquirePlayerReferences();
    global = QuestManager::getInstance()->add(Name32("GLBL"));
    global->addChecklistItem(kTowardsStartOpen, true);
    global->addChecklistItem(kTowardsEndOpen, true);
    world.actor().setActorState(5u, Name32(), Name32());
    TimedActionSequenceManager::getInstance()->clear();
  }
  ~CableWorld()
  {
    state.m_Catenaries[0] = WeakPtr<GameObjectComponent>();
    state.m_Catenaries.clear();
    TimedActionSequenceManager::getInstance()->clear();
  }
  // The player's hand at the point, facing by a turn about the up axis (0: along the cable).
  void place(const glm::vec3& p_Hand, float p_Yaw)
  {
    world.player->setWorldPosition(p_Hand);
    world.player->setWorldOrientation(glm::angleAxis(p_Yaw, glm::vec3(0.0f, 1.0f, 0.0f)));
  }
  bool sliding() const { return (world.actor().getActorFlags() & kSliding) != 0u; }
};

TEST(NextMainPlayCatenary, GrabStartsTheSlideTheWayThePlayerFaces)
{
  struct Case
  {
    const char* what;
    float z;
    float yaw;
    bool towardsStart;
    float side; // +1: the slide swings to the positive side
  };
  const float pi = 3.1415927f;
  const Case cases[] = {
      {"straight along the cable", 500.0f, 0.0f, false, 1.0f},
      {"along, turned left", 500.0f, 0.3f, false, 1.0f},
      {"along, turned right", 500.0f, -0.3f, false, -1.0f},
      {"against, turned left", 300.0f, pi - 0.3f, true, -1.0f},
      {"against, turned right", 300.0f, 0.3f - pi, true, 1.0f},
      {"almost across", 300.0f, 1.5f, false, 1.0f},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    CableWorld w;
    w.place(glm::vec3(30.0f, 300.0f, c.z), c.yaw);
    w.state.updateCatenaryGrab();
    ASSERT_TRUE(w.sliding());
    const ActorControllerComponent& actor = w.world.actor();
    // Facing straight along swings 0.4, facing across 1.6.
    EXPECT_NEAR(actor.m_SlideSwing, c.side * (1.6f - 1.2f * std::fabs(std::cos(c.yaw))), 1e-4f);
    EXPECT_FLOAT_EQ(actor.m_SlideValue2, 0.0f);
    EXPECT_EQ(w.character->getCollisionMask(), 0xFD6FFFFCu);
    // The ride along the owner's line starts where the hand grabbed it.
    EXPECT_EQ(actor.getExoLineName(), Name32("cable_owner"));
    EXPECT_TRUE(actor.m_RidingExoLine);
    EXPECT_NEAR(actor.m_ExoLinePosition, c.z / 100.0f / 11.0f, 1e-5f);
    const auto& played = TimedActionSequenceManager::getInstance()->getPlayed();
    ASSERT_EQ(played.size(), 4u);
    EXPECT_EQ(played[0].name, kLineRideSequence);
    EXPECT_EQ(played[0].object, w.owner.get());
    EXPECT_EQ(played[2].name, kStartSequence);
    EXPECT_EQ(played[3].name, c.towardsStart ? kTowardsStart : kTowardsEnd);
    EXPECT_EQ(played[3].object, w.world.player.get());
  }
}

TEST(NextMainPlayCatenary, CablesThatCannotBeGrabbed)
{
  struct Case
  {
    const char* what;
    Name32 holderName;
    uint32_t actorState;
    float z;
    float yaw;
    bool ownerActive;
    bool blocked;
  };
  const float half = 3.1415927f;
  const Case cases[] = {
      {"on the ground", kHolder, 1u, 500.0f, 0.0f, true, false},
      {"holder of another name", Name32("cable_holder"), 5u, 500.0f, 0.0f, true, false},
      {"inactive owner", kHolder, 6u, 500.0f, 0.0f, false, false},
      {"out of reach", kHolder, 7u, 1300.0f, 0.0f, true, false},
      {"at the first point sliding towards it", kHolder, 5u, 0.0f, half, true, false},
      {"the quests forbid that way", kHolder, 5u, 500.0f, 0.0f, true, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    CableWorld w(c.holderName);
    w.world.actor().setActorState(c.actorState, Name32(), Name32());
    w.owner->setActive(c.ownerActive);
    w.global->setDone(kTowardsEndOpen, !c.blocked);
    w.place(glm::vec3(0.0f, 300.0f, c.z), c.yaw);
    w.state.updateCatenaryGrab();
    EXPECT_FALSE(w.sliding());
    EXPECT_FALSE(w.world.actor().m_RidingExoLine);
    EXPECT_EQ(w.character->getCollisionMask(), 0xFFFFFFFFu);
    EXPECT_TRUE(TimedActionSequenceManager::getInstance()->getPlayed().empty());
  }
}

TEST(NextMainPlayCatenary, SlidingWithSprintHeldLetsSprintGo)
{
  CableWorld w;
  w.world.actor().setActorState(28u, Name32(), Name32());
  w.state.m_SprintHeld = true;
  w.place(glm::vec3(0.0f, 300.0f, 500.0f), 0.0f);
  w.state.updateCatenaryGrab();
  EXPECT_FALSE(w.state.m_SprintHeld);
  EXPECT_FALSE(w.world.actor().m_RidingExoLine);
}
} // namespace
