/*
 * Gives a test its own level, ray-cast world, skill list and log capture, and lets it advance
 * drones by hand and look at them between frames. SetUp fills the shared singletons, spawnDrone
 * assembles a character and starts it on the one lazily built behaviour, and step moves the whole
 * group on by a frame. Results come back through the accessors on Drone, the states its recorder
 * heard and the captured log lines. Because the singletons and the thread pool outlive a test,
 * TearDown must stop the drones and let the pool finish before it releases them.
 */
#pragma once
// A box world for the drones: a main level with a floor plane and boxes in the stand-in's
// ray-cast world, a master ("char_hero"), enemies and drones that run one shared drone
// behaviour. A frame runs every drone's AI and then, unless the test lets the path jobs run
// freely, waits until the AI thread pool has finished the jobs the frame offered.

#include "VTBaseDroneAIBehavior.h"

#include "TesselCoreAIComponent.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreGameMessageManager.h"
#include "TesselCoreItem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCorePerceptionComponent.h"
#include "TesselCorePhysics.h"
#include "TesselCoreSkillManager.h"
#include "TesselCoreThreadPool.h"
#include "TesselMath2Util.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace VTDroneTest
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Vantrel::BaseDroneAIBehavior;
using Vantrel::BaseDroneAIBehaviorData;
using Vantrel::BaseDroneAIBehaviorDesc;
using Vantrel::DroneState;

// Keeps the new states in the order the events arrive, so a test can check the whole route through
// the states and not just the last one.
struct StateRecorder
{
  bool onStateChanged(EventArgs& p_Args)
  {
    // The cast gives null for any other kind of event arguments, and such an event leaves the list
    // as it was.
    if (const auto* args = dynamic_cast<const AIBehaviorStateChangedEventArgs*>(&p_Args))
      states.push_back(static_cast<DroneState>(args->getNewState()));
    return false;
  }
  std::vector<DroneState> states;
};

// The reference accessors dereference what findComponent returns, so they need an object assembled
// by spawnDrone; get() alone does not look inside the object.
struct Drone
{
  Ptr<GameObject> object;
  // Held on the heap because the event handler stores the recorder's plain address. Moving the
  // Drone into the deque moves the pointer, and the recorder itself stays where it is.
  std::unique_ptr<StateRecorder> recorder = std::make_unique<StateRecorder>();

  GameObject* get() const { return object.get(); }
  AIComponent& ai() const { return *object->findComponent<AIComponent>(); }
  ActorControllerComponent& actor() const { return *object->findComponent<ActorControllerComponent>(); }
  CharacterControllerComponent& controller() const { return *object->findComponent<CharacterControllerComponent>(); }
  CharacterStatsComponent& stats() const { return *object->findComponent<CharacterStatsComponent>(); }
  // Dereferences the result of asDroneData, so the behaviour must be running with drone data.
  // spawnDrone makes the null check itself before it calls this.
  BaseDroneAIBehaviorData& data() const { return *Vantrel::asDroneData(ai().getAIBehaviorData()); }
  DroneState state() const { return data().getState(); }
  glm::vec3 position() const { return object->getWorldPosition(); }
};

class DroneWorld : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Starting from the same state in every test makes the random numbers repeat from run to run.
    Tessel::Math2::Util::Detail::randomFloatState() = 7u;
    LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(Name32("drone_level"))));
    PhysicsScene::getInstance()->clear();
    SkillManager::getInstance()->clear();
    // The listener captures this fixture, so it must not stay installed after the test; the one it
    // replaces is kept for TearDown to put back.
    m_PreviousListener = LogManager::getDefaultLog()->setListener([this](const LogEntry& p_Entry) {
      m_Log.push_back(std::string(p_Entry.text.c_str()));
    });
    m_Desc.setToDefault();
    m_Desc.setName(Name32("test_drone"));
    // The floor: y = 0.
    PhysicsScene::getInstance()->addPlane(glm::vec3(0.0f, 1.0f, 0.0f), 0.0f, Name32("floor"), 0xFFFFu);
  }

  // The order matters: behaviours stop, the pool runs dry, the drones are released, and then the
  // behaviour they shared goes. Releasing drones before the wait could pull them from under a path
  // job still running.
  void TearDown() override
  {
    for (Drone& drone : m_Drones)
      drone.ai().stopBehavior();
    Application::getAIThreadPool()->waitUntilIdle();
    m_Drones.clear();
    m_Behavior.reset();
    GameMessageManager::getInstance()->clear();
    LogManager::getDefaultLog()->setListener(m_PreviousListener);
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
    PhysicsScene::getInstance()->clear();
    SkillManager::getInstance()->clear();
  }

  // A box in world units, in the groups that block the drones' lines (including the target
  // tests' group 0x8000).
  static void addBox(const glm::vec3& p_Min, const glm::vec3& p_Max, uint32_t p_Group = 0xFFFFu)
  {
    PhysicsScene::getInstance()->addBox(p_Min, p_Max, Name32("box"), p_Group);
  }
  // A plane in world units: points p with dot(normal, p) = offset.
  static void addWall(const glm::vec3& p_Normal, float p_Offset)
  {
    // For example, normal (0, 0, -1) with offset -500 is the plane z = 500 with its front towards
    // the origin.
    PhysicsScene::getInstance()->addPlane(p_Normal, p_Offset, Name32("wall"), 0xFFFFu);
  }

  // Adds no AI component, so the result can serve as a master or an enemy as it is. The level and
  // the caller both hold the object.
  Ptr<GameObject> makeCharacter(const char* p_Name, const glm::vec3& p_Position, uint32_t p_Faction)
  {
    Ptr<GameObject> object(new GameObject(Name32(p_Name)));
    object->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
    object->addComponent(Ptr<GameObjectComponent>(new CharacterStatsComponent()));
    object->addComponent(Ptr<GameObjectComponent>(new ActorControllerComponent()));
    object->addComponent(Ptr<GameObjectComponent>(new CharacterControllerComponent()));
    // The stats component has to be attached by now, because the lookup result is dereferenced
    // unchecked.
    object->findComponent<CharacterStatsComponent>()->setFaction(p_Faction);
    object->findComponent<CharacterStatsComponent>()->setHealth(1.0f);
    object->setWorldPosition(p_Position);
    LevelManager::getInstance()->getMainLevel()->addObject(object);
    return object;
  }

  // Built on first use, so a test can still change m_Desc after SetUp as long as it has not
  // spawned a drone. Later calls return the same object.
  BaseDroneAIBehavior& behavior()
  {
    if (!m_Behavior)
      m_Behavior = std::make_unique<BaseDroneAIBehavior>(&m_Desc);
    return *m_Behavior;
  }

  // The returned reference stays valid while more drones are spawned, since push_back on a deque
  // does not move existing elements.
  Drone& spawnDrone(const char* p_Name, const glm::vec3& p_Position, bool p_WithPerception = true)
  {
    Drone drone;
    drone.object = makeCharacter(p_Name, p_Position, 2u);
    if (p_WithPerception)
    {
      auto* perception = new PerceptionComponent();
      perception->setPerceptionFlags(0x1u | 0x2u | 0x4u);
      perception->setVisualPerceptionRadius(3000.0f);
      // A cosine of -1 stands for 180 degrees to either side, so the drone perceives all round and
      // its facing plays no part.
      perception->setVisualPerceptionDirRangeCos(-1.0f);
      drone.object->addComponent(Ptr<GameObjectComponent>(perception));
    }
    drone.object->addComponent(Ptr<GameObjectComponent>(new AIComponent()));
    // Connected before startBehavior, so that state changes made during the start are recorded
    // too.
    drone.object->connect(AIBehavior::EventAIBehaviorStateChanged,
                          EventHandler::bind<&StateRecorder::onStateChanged>(drone.recorder.get()));
    m_Drones.push_back(std::move(drone));
    Drone& added = m_Drones.back();
    added.ai().startBehavior(&behavior());
    // Guards data(), which would dereference null if the start left no drone data behind.
    if (Vantrel::asDroneData(added.ai().getAIBehaviorData()) != nullptr)
    {
      Vantrel::BaseDroneAIBehaviorDataDesc dataDesc;
      added.data().initFromDescription(dataDesc);
    }
    return added;
  }

  // One frame: every drone's AI, the jobs it offered, then the level's frame end, which makes
  // the characters' moves their velocities.
  void step(float p_Seconds = 0.05f, bool p_WaitForJobs = true)
  {
    // All drones update before the wait, so with waiting on, path results are ready by the next
    // frame's updates. Without it they may arrive at any moment, and frame counts become
    // unreliable.
    for (Drone& drone : m_Drones)
      drone.ai().updateAI(p_Seconds);
    if (p_WaitForJobs)
      Application::getAIThreadPool()->waitUntilIdle();
    LevelManager::getInstance()->getMainLevel()->endCharacterFrames(p_Seconds);
  }
  // Waits for the jobs in each frame. At the default step, 20 frames make one second.
  void run(uint32_t p_Frames, float p_Seconds = 0.05f)
  {
    for (uint32_t i = 0u; i < p_Frames; ++i)
      step(p_Seconds);
  }

  // Counts lines, not occurrences: a line that holds the text twice adds one.
  size_t countLog(const std::string& p_Text) const
  {
    size_t count = 0u;
    for (const std::string& line : m_Log)
      count += line.find(p_Text) != std::string::npos ? 1u : 0u;
    return count;
  }

  // Declared before m_Behavior, which is built from its address, so it is also destroyed after it.
  BaseDroneAIBehaviorDesc m_Desc;
  std::unique_ptr<BaseDroneAIBehavior> m_Behavior;
  std::deque<Drone> m_Drones;
  std::vector<std::string> m_Log;
  Log::Listener m_PreviousListener;
};

// Whether every segment of the path keeps out of the ray-cast world's shapes.
inline bool pathIsClear(const std::vector<glm::vec3>& p_Points)
{
  // Starting at 1 pairs each point with the one before it; a path of no points or one point counts
  // as clear.
  for (size_t i = 1u; i < p_Points.size(); ++i)
  {
    const glm::vec3 delta = p_Points[i] - p_Points[i - 1u];
    const float length = glm::length(delta);
    RaycastHit hit;
    // Segments of 0.001 or less are skipped, because dividing by a zero length would give the ray
    // no valid direction.
    if (length > 1e-3f && PhysicsScene::getInstance()->raycast(p_Points[i - 1u], delta / length, length, 0xFFFFu, &hit))
      return false;
  }
  return true;
}
} // namespace VTDroneTest
