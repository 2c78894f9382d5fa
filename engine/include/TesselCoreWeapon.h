#pragma once
// Weapon impacts: the engine reports every impact of a weapon to the one listener the game
// registers, and plays collision events (sound and effects by event name and material). The
// stand-in records the collision events it is asked to play.

#include "TesselCoreEventArgs.h"
#include "TesselCoreGameObject.h"

#include <vector>

namespace Tessel::Core
{
class WeaponComponent
{
public:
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
};

class CollisionEventManager
{
public:
  struct Played
  {
    Foundation::Name32 event;
    Foundation::Name32 material;
    uint32_t bits;
    Object* object;
  };

  static CollisionEventManager* getInstance()
  {
    static CollisionEventManager s_Manager;
    return &s_Manager;
  }
  void playCollisionEvent(const ObjectEventArgs& p_Args, uint32_t p_Bits, Foundation::Name32 p_Event,
                          Foundation::Name32 p_Material)
  {
    m_Played.push_back(Played{p_Event, p_Material, p_Bits, p_Args.getObject()});
  }
  const std::vector<Played>& getPlayed() const { return m_Played; }
  void clear() { m_Played.clear(); }

private:
  std::vector<Played> m_Played;
};
} // namespace Tessel::Core
