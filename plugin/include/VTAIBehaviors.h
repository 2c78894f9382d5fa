/*
 * Gathers the enemy behaviour headers and generates the boss and drone behaviours with one macro,
 * so that including this header makes them all visible. Each macro use emits a pair of classes: an
 * empty description and a behaviour whose constructor only passes its description on to the base.
 * The pairs add no data and no rules, so whatever they do beyond naming themselves and making a
 * description comes from their bases.
 */
#pragma once
// The game's AI behaviours and their descriptions, as the behaviour manager creates them by
// name: every behaviour reports its class name as its type name and makes its own
// description class. The behaviours' rules belong to the behaviour parts of the game.

#include "VTBaseEnemyAIBehavior.h"
#include "VTEnemyAIBehaviorAggressive.h"
#include "VTEnemyAIBehaviorAgile.h"
#include "VTEnemyAIBehaviorAndroid.h"
#include "VTEnemyAIBehaviorCombatLimbsPrototype.h"
#include "VTEnemyAIBehaviorCombatPrototype.h"
#include "VTEnemyAIBehaviorGeneral.h"
#include "VTEnemyAIBehaviorGovernmentPatrol.h"
#include "VTEnemyAIBehaviorHazardFire.h"
#include "VTEnemyAIBehaviorHeavy.h"
#include "VTEnemyAIBehaviorHunter.h"
#include "VTEnemyAIBehaviorNanoBeast.h"
#include "VTEnemyAIBehaviorNanomass.h"
#include "VTEnemyAIBehaviorNewGovernmentPatrol.h"
#include "VTEnemyAIBehaviorPassive.h"
#include "VTEnemyAIBehaviorRoboticDog.h"
#include "VTEnemyAIBehaviorRobot.h"
#include "VTEnemyAIBehaviorScavenger.h"
#include "VTEnemyAIBehaviorSecurityAgile.h"
#include "VTEnemyAIBehaviorStatue.h"
#include "VTEnemyAIBehaviorTurret.h"
#include "VTEnemyAIBehaviorWorkerRanged.h"
#include "VTEnemyAIBehaviorZombie.h"

#include "TesselCoreGameState.h"
#include "TesselCoreObjectDesc.h"

// The description class comes first because the behaviour's alias and its createDescriptionObject
// need it complete. #p_Class turns the argument into text exactly as written, so
// BossAIBehaviorMarauder reports "BossAIBehaviorMarauder" without the namespace, and renaming a
// class changes its type name too. The name is built on the first call and then shared by all
// instances of that class. The caller supplies the closing semicolon.
#define VT_DECLARE_AI_BEHAVIOR(p_Class, p_Desc, p_Base, p_DescBase)                                 \
  class p_Desc : public p_DescBase                                                                  \
  {                                                                                                 \
  };                                                                                                \
  class p_Class : public p_Base                                                                     \
  {                                                                                                 \
  public:                                                                                           \
    using DescriptionClass = p_Desc;                                                                \
    explicit p_Class(const Tessel::Core::ObjectDesc* p_Description) : p_Base(p_Description) {}      \
    Tessel::Foundation::Name32 getTypeName() const override                                         \
    {                                                                                               \
      static const Tessel::Foundation::Name32 s_TypeName(#p_Class);                                 \
      return s_TypeName;                                                                            \
    }                                                                                               \
    Tessel::Core::ObjectDesc* createDescriptionObject() const override { return new p_Desc(); }     \
  }

namespace Vantrel
{
// Must stay ahead of the four boss pairs below, since both of its classes serve as their bases and
// a base class has to be complete.
VT_DECLARE_AI_BEHAVIOR(BaseBossAIBehavior, BaseBossAIBehaviorDesc, Tessel::Core::AIBehavior, Tessel::Core::ObjectDesc);
// The macro overrides both virtuals again at this level; a subclass written without them would
// report its parent's name and create its parent's description.
VT_DECLARE_AI_BEHAVIOR(BossAIBehaviorSecurity, BossAIBehaviorSecurityDesc, BaseBossAIBehavior, BaseBossAIBehaviorDesc);
VT_DECLARE_AI_BEHAVIOR(BossAIBehaviorNanoMonster, BossAIBehaviorNanoMonsterDesc, BaseBossAIBehavior,
                       BaseBossAIBehaviorDesc);
VT_DECLARE_AI_BEHAVIOR(BossAIBehaviorGodmother, BossAIBehaviorGodmotherDesc, BaseBossAIBehavior, BaseBossAIBehaviorDesc);
VT_DECLARE_AI_BEHAVIOR(BossAIBehaviorMarauder, BossAIBehaviorMarauderDesc, BaseBossAIBehavior, BaseBossAIBehaviorDesc);

// The three drone behaviours derive straight from the engine's classes, so a cast to
// BaseBossAIBehavior does not match them.
VT_DECLARE_AI_BEHAVIOR(DroneAIBehaviorPlayer, DroneAIBehaviorPlayerDesc, Tessel::Core::AIBehavior, Tessel::Core::ObjectDesc);
VT_DECLARE_AI_BEHAVIOR(DroneAIBehaviorMelee, DroneAIBehaviorMeleeDesc, Tessel::Core::AIBehavior, Tessel::Core::ObjectDesc);
VT_DECLARE_AI_BEHAVIOR(DroneAIBehaviorRanged, DroneAIBehaviorRangedDesc, Tessel::Core::AIBehavior, Tessel::Core::ObjectDesc);
} // namespace Vantrel
