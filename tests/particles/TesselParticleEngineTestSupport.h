#pragma once
// The particle system with the engine's side installed: its table of engine calls around each
// test (so that levels, effect components, models, nodes and clocks are the engine's), and a main
// level whose objects carry effect components.

#include "TesselCoreLevel.h"
#include "TesselCoreNode.h"
#include "TesselCoreParticleEngineCalls.h"
#include "TesselCoreParticleGpuEffectComponent.h"
#include "particles/TesselParticleTestSupport.h"

#include <vector>

namespace TesselParticleTest
{
// The fixture with the engine's calls installed and the engine's scene nodes free, before and
// after each test.
template <typename Fixture>
class WithEngine : public Fixture
{
protected:
  void SetUp() override
  {
    Tessel::Core::ParticleEngineCalls::install();
    Fixture::SetUp();
    Tessel::Core::Node::releaseAll();
  }
  void TearDown() override
  {
    Fixture::TearDown();
    Tessel::Core::Node::releaseAll();
    Tessel::Core::ParticleEngineCalls::uninstall();
  }
};

// A main level whose objects carry effect components showing the given effects; the main level
// is taken away again at the end.
class EffectComponentLevel
{
public:
  explicit EffectComponentLevel(const std::vector<const char*>& p_EffectNames)
  {
    using namespace Tessel::Core;
    Ptr<Level> level(new Level(Tessel::Foundation::Name32("particle_test_level")));
    for (const char* name : p_EffectNames)
    {
      Ptr<GameObject> object(new GameObject(Tessel::Foundation::Name32(name)));
      auto* component = new ParticleGpuEffectComponent();
      component->setGpuEffectName(Tessel::Foundation::Name32(name));
      object->addComponent(Ptr<GameObjectComponent>(component));
      m_Components.push_back(component);
      level->addObject(object);
    }
    LevelManager::getInstance()->setMainLevel(level);
  }
  ~EffectComponentLevel() { Tessel::Core::LevelManager::getInstance()->setMainLevel(Tessel::Core::Ptr<Tessel::Core::Level>()); }

  Tessel::Core::ParticleGpuEffectComponent& component(size_t p_Index) { return *m_Components[p_Index]; }

private:
  std::vector<Tessel::Core::ParticleGpuEffectComponent*> m_Components;
};
} // namespace TesselParticleTest
