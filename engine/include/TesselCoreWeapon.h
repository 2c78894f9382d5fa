#pragma once
// Weapons: the component of a weapon object naming its item type, the one listener the game
// registers for every impact of a weapon, and collision events (sound and effects by event
// name and material, TesselCoreCollisionEventManager.h).

#include "TesselCoreCollisionEventManager.h"
#include "TesselCoreCombat.h"
#include "TesselCoreComponentType.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreGameObject.h"

#include <vector>

namespace Tessel::Core
{
class WeaponComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("Weapon")

  Foundation::Name32 getWeaponItemTypeName() const { return m_WeaponItemTypeName; }
  void setWeaponItemTypeName(Foundation::Name32 p_Name) { m_WeaponItemTypeName = p_Name; }

  class WeaponImpactEventListener
  {
  public:
    virtual ~WeaponImpactEventListener() = default;
    virtual void onWeaponImpact(GameObject* p_Attacker, Object* p_Struck, uint32_t p_Bits) = 0;
  };

  static void setWeaponImpactEventListener(WeaponImpactEventListener* p_Listener) { ms_Listener = p_Listener; }
  static WeaponImpactEventListener* getWeaponImpactEventListener() { return ms_Listener; }
  static void onWeaponImpactEvent(GameObject* p_Attacker, Object* p_Struck, uint32_t p_Bits)
  {
    if (ms_Listener != nullptr)
      ms_Listener->onWeaponImpact(p_Attacker, p_Struck, p_Bits);
  }

private:
  static inline WeaponImpactEventListener* ms_Listener = nullptr;
  Foundation::Name32 m_WeaponItemTypeName;
};
} // namespace Tessel::Core
