/*
 * Mirrors shining light components by mark and sweep. Each sync raises g_Pass, visit walks the
 * active objects and stamps every shining component's entry with that number, and entries left
 * with an older stamp then lose their renderer light. g_Lights carries the lights from one sync to
 * the next.
 */
#include "VantrelLightComponents.h"

#include "VantrelRendererLights.h"

#include "TesselCoreLevel.h"
#include "TesselCoreLightComponent.h"

#include <string>
#include <unordered_map>

namespace Vantrel::LightComponents
{
namespace
{
using Tessel::Core::GameObject;
using Tessel::Core::LightComponent;
using Tessel::Renderer::Resources::Ref;

struct Shining
{
  Ref light;
  // The pass in which the component was last found shining.
  uint64_t seen = 0u;
  // The light pool refused this component: it is asked again only once the component has
  // stopped shining, not every frame (a crowded level would ask for every refused light).
  bool refused = false;
};

// The key serves only for lookup and is never dereferenced through the map, so an entry may
// outlive its component until the next sweep.
std::unordered_map<const LightComponent*, Shining> g_Lights;
uint64_t g_Pass = 0u;
uint32_t g_Serial = 0u;

RendererLights::Description describe(const LightComponent& p_Light)
{
  RendererLights::Description description;
  description.spot = p_Light.getLightType() == LightComponent::Type::kSpot;
  description.position = p_Light.getWorldPosition();
  description.direction = p_Light.getWorldDirection();
  description.color = p_Light.getColor();
  description.intensity = p_Light.getIntensity();
  description.radius = p_Light.getRadius();
  return description;
}

void visit(const GameObject& p_Object)
{
  for (uint32_t index = 0u; index < p_Object.getComponentCount(); ++index)
  {
    const auto* light = dynamic_cast<const LightComponent*>(p_Object.getComponentByIndex(index));
    if (light == nullptr || !light->isShining())
      continue;
    // Creates an entry with an invalid Ref when the component is first seen.
    Shining& shining = g_Lights[light];
    shining.seen = g_Pass;
    if (shining.light.isValid())
      RendererLights::write(shining.light, describe(*light));
    else if (!shining.refused)
    {
      shining.light = RendererLights::create(("vantrel_light_component_" + std::to_string(++g_Serial)).c_str(), describe(*light));
      // The entry stays while the component shines, which is what holds the refusal; the sweep
      // erases it afterwards, and a later shine asks anew.
      shining.refused = !shining.light.isValid();
    }
  }
  // A child shines only while every object above it is active.
  for (uint32_t child = 0u; child < p_Object.getChildCount(); ++child)
  {
    const GameObject* below = p_Object.getChildByIndex(child);
    if (below != nullptr && below->isActive())
      visit(*below);
  }
}
} // namespace

void sync(const Tessel::Core::Level* p_MainLevel)
{
  ++g_Pass;
  if (p_MainLevel != nullptr)
  {
    for (const auto& object : p_MainLevel->getObjects())
    {
      if (object->isActive())
        visit(*object);
    }
  }
  // With a null level nothing was stamped, so every entry goes.
  for (auto it = g_Lights.begin(); it != g_Lights.end();)
  {
    if (it->second.seen == g_Pass)
    {
      ++it;
      continue;
    }
    RendererLights::destroy(it->second.light);
    // erase returns the next valid iterator, so the loop must not step again.
    it = g_Lights.erase(it);
  }
}

void release()
{
  for (const auto& [component, shining] : g_Lights)
    RendererLights::destroy(shining.light);
  g_Lights.clear();
}

uint32_t getLightCount()
{
  return uint32_t(g_Lights.size());
}

// A refused component has an entry, but its Ref is invalid too, so callers need only test the Ref.
Ref findLight(const LightComponent* p_Component)
{
  const auto found = g_Lights.find(p_Component);
  return found != g_Lights.end() ? found->second.light : Ref();
}
} // namespace Vantrel::LightComponents
