// What the scripted rules do to a finisher's victim: its weapons' effects go out and its parts
// stay drawn while they fly.

#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreMorphMeshComponent.h"
#include "TesselCoreParticleGpuEffectComponent.h"
#include "VTGameplay.h"

#include <vector>

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
constexpr size_t kMaxWeaponObjects = 64u;
constexpr float kEnlargedBoundingSphereHint = 5.0f;

// The weapon objects of a character: its weapons in hand and what hangs below them.
void collectWeaponObjects(GameObject* p_Object, std::vector<GameObject*>& p_Objects)
{
  if (p_Object == nullptr || p_Objects.size() >= kMaxWeaponObjects)
    return;
  p_Objects.push_back(p_Object);
  for (uint32_t i = 0u; i < p_Object->getChildCount(); ++i)
    collectWeaponObjects(p_Object->getChildByIndex(i), p_Objects);
}
} // namespace

bool HardCodedGameplay::onEventFadeOutWeaponEffects(const EventArgs* p_Args)
{
  GameObject* character = p_Args != nullptr ? dynamic_cast<GameObject*>(p_Args->getSender()) : nullptr;
  const CombatGearComponent* gear = character != nullptr ? character->findComponent<CombatGearComponent>() : nullptr;
  if (gear == nullptr)
    return false;
  std::vector<GameObject*> weapons;
  collectWeaponObjects(gear->getWeaponObject(0u), weapons);
  collectWeaponObjects(gear->getWeaponObject(1u), weapons);
  for (GameObject* weapon : weapons)
  {
    if (ParticleGpuEffectComponent* effect = weapon->findComponent<ParticleGpuEffectComponent>())
      effect->setGpuEmitterActive(false);
  }
  return false;
}

void HardCodedGameplay::enlargeBoundingSphereHints(GameObject* p_Object)
{
  if (p_Object == nullptr)
    return;
  if (ModelComponent* model = p_Object->findComponent<ModelComponent>())
    model->setBoundingSphereSizeHint(kEnlargedBoundingSphereHint);
  if (MorphMeshComponent* morph = p_Object->findComponent<MorphMeshComponent>())
    morph->setBoundingSphereSizeHint(kEnlargedBoundingSphereHint);
  for (uint32_t i = 0u; i < p_Object->getChildCount(); ++i)
    enlargeBoundingSphereHints(p_Object->getChildByIndex(i));
}
} // namespace Vantrel
