#pragma once
// The AI world with enemy families: an actor runs a family behaviour with per-actor data
// filled from the family's own data description, the enemy base's clock runs, and the
// engine's random numbers start from a fixed seed so every run draws the same.

#include "VTAITestFixture.h"

#include "VTBaseEnemyAIBehavior.h"
#include "VTItemDataCommon.h"
#include "VTWeaponItemData.h"

#include "TesselCoreTimer.h"
#include "TesselMath2Util.h"

namespace VTAITest
{
class EnemyFamilyWorld : public AIWorld
{
public:
  EnemyFamilyWorld()
  {
    ClockManager::getInstance()->createClock(Vantrel::BaseEnemyAIBehavior::kEngineClockName);
    Tessel::Math2::Util::Detail::randomFloatState() = 20260u;
    Tessel::Math2::Util::Detail::randomIntState() = 20260u;
  }
  ~EnemyFamilyWorld() { ClockManager::getInstance()->clear(); }

  // Starts the behaviour on the actor and fills its data from a fresh data description.
  static Vantrel::BaseEnemyAIBehaviorData& startEnemy(const Combatant& p_Actor, Vantrel::BaseEnemyAIBehavior& p_Behavior)
  {
    Ptr<AIBehaviorDataDesc> desc = p_Behavior.createAIBehaviorDataDesc();
    ai(p_Actor).startBehavior(&p_Behavior, desc.get());
    return *Vantrel::asEnemyData(ai(p_Actor).getAIBehaviorData());
  }

  // Gives the attacker a sword whose hits do the physical damage (the combat rules' health
  // change of a plain hit).
  void armWithSword(const Combatant& p_Attacker, int32_t p_Damage)
  {
    Vantrel::ItemDataWeaponDesc weapon;
    weapon.AttackPowerModifier = 30.0f;
    p_Attacker.gear().setCombatGearSlotItemType(0u, makeWeapon(Name32("sword"), weapon));
    p_Attacker.gear().m_AttackPowerFactor = 30.0f;
    p_Attacker.gear().m_DamageTable[0][Vantrel::CombatHelper::Physical] = p_Damage;
  }

  template <class TData>
  static TData& dataOf(const Combatant& p_Actor)
  {
    return *dynamic_cast<TData*>(ai(p_Actor).getAIBehaviorData());
  }

  // Frames of one actor with the enemy base's clock advancing alongside.
  static void frames(const Combatant& p_Actor, uint32_t p_Count, float p_Seconds)
  {
    for (uint32_t frame = 0u; frame < p_Count; ++frame)
    {
      ClockManager::getInstance()->getClock(Vantrel::BaseEnemyAIBehavior::kEngineClockName)->advance(p_Seconds);
      PathFinder::getInstance()->processRequests();
      ai(p_Actor).updateAI(p_Seconds);
    }
  }
};
} // namespace VTAITest
