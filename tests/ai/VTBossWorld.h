#pragma once
// The AI world with bosses: a boss actor with a model skeleton and an animation component,
// its data filled from a fresh data description of its behaviour, and fixed random seeds so
// that every run draws the same.

#include "VTAITestFixture.h"

#include "VTBaseBossAIBehavior.h"

#include "TesselCoreLog.h"
#include "TesselCoreModelComponent.h"
#include "TesselCorePhysicsSimulationComponent.h"
#include "TesselMath2Util.h"

#include <string>
#include <vector>

namespace VTAITest
{
class BossWorld : public AIWorld
{
public:
  BossWorld()
  {
    Tessel::Math2::Util::Detail::randomFloatState() = 20260u;
    Tessel::Math2::Util::Detail::randomIntState() = 20260u;
  }

  // A boss actor: the AI actor with a model (its skeleton) and an animation component.
  Combatant makeBoss(const char* p_Name, const glm::vec3& p_Position = glm::vec3(0.0f))
  {
    Combatant boss = makeAIActor(p_Name, p_Position);
    boss.object->addComponent(Ptr<GameObjectComponent>(new ModelComponent()));
    boss.object->addComponent(Ptr<GameObjectComponent>(new SkeletalAnimationComponent()));
    boss.object->addComponent(Ptr<GameObjectComponent>(new PhysicsSimulationComponent()));
    boss.stats().setHealth(1.0f);
    return boss;
  }

  static Skeleton& skeleton(GameObject* p_Object) { return *p_Object->findComponent<ModelComponent>()->getSkeleton(); }

  // An object of the main level that the holder carries on one of its bones, at the bone itself
  // (the holder gets a node when it has none).
  static Ptr<GameObject> holdOnBone(GameObject& p_Holder, uint16_t p_Bone, const char* p_Name)
  {
    if (p_Holder.findComponent<NodeComponent>() == nullptr)
      p_Holder.addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
    Ptr<GameObject> held(new GameObject(Name32(p_Name)));
    auto* node = new NodeComponent();
    held->addComponent(Ptr<GameObjectComponent>(node));
    LevelManager::getInstance()->getMainLevel()->addObject(held);
    node->attachToBone(p_Holder.findComponent<NodeComponent>(), p_Bone, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), false);
    return held;
  }

  // Starts the behaviour and fills the data from a fresh data description.
  template <class TData = Vantrel::BaseBossAIBehaviorData>
  static TData& startBoss(const Combatant& p_Boss, Vantrel::BaseBossAIBehavior& p_Behavior)
  {
    ai(p_Boss).startBehavior(&p_Behavior);
    auto* data = dynamic_cast<TData*>(ai(p_Boss).getAIBehaviorData());
    Ptr<AIBehaviorDataDesc> desc = p_Behavior.createAIBehaviorDataDesc();
    data->initFromDescription(*desc);
    return *data;
  }
};

// Keeps the texts of the default log's messages while it lives.
class LogCapture
{
public:
  LogCapture()
  {
    m_Previous = LogManager::getDefaultLog()->setListener([this](const LogEntry& p_Entry) { m_Texts.push_back(p_Entry.text.c_str()); });
  }
  ~LogCapture() { LogManager::getDefaultLog()->setListener(m_Previous); }
  size_t count(const std::string& p_Part) const
  {
    size_t n = 0u;
    for (const std::string& text : m_Texts)
      n += text.find(p_Part) != std::string::npos ? 1u : 0u;
    return n;
  }

private:
  Log::Listener m_Previous;
  std::vector<std::string> m_Texts;
};
} // namespace VTAITest
