// The player's immunity after a limb finisher, the hit-zone aim timer's pause while blocking,
// and the floating bar's display flags from the equipped implants.

#include "TesselCoreCombat.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreSkeleton.h"
#include "VTActionStateWorld.h"
#include "VTCombatHelper.h"
#include "VTGameplay.h"
#include "VTMainGameState.h"
#include "VTPlayWorld.h"
#include "VTUI3DHealthBar.h"

#include <gtest/gtest.h>

namespace
{
using namespace ActionStateTest;
using Vantrel::CombatHelper;
using Vantrel::NextMainGameState;

const Name32 kLeftStepsStanceSkill(0x79C179DFu);
const Name32 kLeftStepsBlockAction(0xB0EEDCA1u);

// An enemy with a head limb, locked by the player and offered for a limb finisher whose two
// sequences run for the given time.
struct LimbFinisherWorld
{
  World world;
  Ptr<GameObject> enemy;
  CharacterStatsBlueprint blueprint{Name32("grunt")};

  explicit LimbFinisherWorld(float p_SequenceSeconds)
  {
    // The action-driven mode: the state in front, as the module pushes it; its immunity shields
    // the player only then.
    EXPECT_TRUE(GameStateManager::getInstance()->pushGameState(Name32("NextMain")));
    enemy = world.makeCharacter("enemy", glm::vec3(0.0f, 0.0f, -400.0f));
    enemy->addComponent(Ptr<GameObjectComponent>(new ModelComponent()));
    enemy->findComponent<CharacterStatsComponent>()->setHealth(1.0f);
    enemy->findComponent<CharacterStatsComponent>()->setCharacterStatsBlueprint(&blueprint);
    enemy->findComponent<ActorControllerComponent>()->addActorFlags(0x10000u);
    Skeleton* skeleton = enemy->findComponent<ModelComponent>()->getSkeleton();
    skeleton->addBone(Name32("RigRoot"), glm::vec3(0.0f));
    world.addLimb(*enemy, 1, Name32("bone_1"));
    skeleton->addBone(Name32("bone_1"), glm::vec3(0.0f, 10.0f, 0.0f));
    TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
    sequences->clear();
    sequences->addSequence(Name32("Finisher_as_hand1_head_attacker"), Name32(), {}, p_SequenceSeconds, Name32());
    sequences->addSequence(Name32("Finisher_as_hand1_head_target"), Name32(), {}, p_SequenceSeconds, Name32());
    world.actor().setSkillSelectorName(Name32("hero_hand1"));
    NextMainGameState& state = *world.state;
    state.setLockedTarget(enemy.get());
    NextMainGameState::FinisherDecision decision;
    decision.zoneName = Name32("head");
    decision.mayBeSevered = true;
    state.m_EnemyInfo[enemy.get()] = decision;
    state.finisherAvailable() = true;
  }
  ~LimbFinisherWorld() { TimedActionSequenceManager::getInstance()->clear(); }

  // Whether the combat rules refuse a plain hit of the enemy on the player now.
  bool hitOnPlayerIgnored()
  {
    Skill skill(Name32("attack"));
    SkillInstance instance(&skill, enemy.get());
    GameMessage message;
    message.m_Source = enemy.get();
    CombatHelper::CombatantComponents attacker = CombatHelper::CombatantComponents::of(enemy.get());
    CombatHelper::CombatantComponents victim = CombatHelper::CombatantComponents::of(world.player.get());
    return CombatHelper::isHitIgnored(&message, &instance, attacker, victim);
  }

  // One frame of the game: the state's update, then the timed sequences.
  void frame(float p_Seconds)
  {
    world.state->update(p_Seconds, nullptr);
    TimedActionSequenceManager::getInstance()->update(p_Seconds);
  }
};

TEST(NextMainLeftStepsImmunity, ALimbFinisherLeavesThePlayerImmuneForThreeQuartersOfASecondAfterItEnds)
{
  const struct
  {
    const char* label;
    int framesAfterTheEnd;
    bool ignored;
  } cases[] = {
      {"right after the sequence", 0, true},
      {"0.7 s after the sequence", 7, true},
      {"0.8 s after the sequence", 8, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    LimbFinisherWorld finisher(0.5f);
    NextMainGameState& state = *finisher.world.state;
    state.timeSinceParry() = 10.0f;
    EXPECT_FALSE(finisher.hitOnPlayerIgnored()) << "no immunity before the finisher";
    state.activateFinisher();
    ASSERT_NE(state.m_FinisherSequence, nullptr);
    // The immunity does not run down while the finishing move plays.
    for (int frame = 0; frame < 5 && state.isFinisherSequencePlaying(); ++frame)
      finisher.frame(0.1f);
    while (state.isFinisherSequencePlaying())
      finisher.frame(0.1f);
    EXPECT_FLOAT_EQ(state.m_HitImmunityTimer, 0.75f);
    for (int frame = 0; frame < c.framesAfterTheEnd; ++frame)
      finisher.frame(0.1f);
    EXPECT_EQ(finisher.hitOnPlayerIgnored(), c.ignored);
  }
}

TEST(NextMainLeftStepsAim, TheHitZoneAimTimerPausesWhileTheBlockStanceIsHeldOrThePlayerBlocks)
{
  const struct
  {
    const char* label;
    bool stanceHeld;
    bool blocking;
    bool runs;
  } cases[] = {
      {"neither", false, false, true},
      {"block stance held", true, false, false},
      {"blocking", false, true, false},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.label);
    World world;
    world.stats().setMaxStamina(100);
    world.stats().setStaminaAbsolute(50);
    NextMainGameState& state = *world.state;
    state.m_AlternateStance = c.stanceHeld;
    if (c.blocking)
    {
      world.input->setActionValue(kLeftStepsBlockAction, 1.0f);
      world.run(world.addSkill(kLeftStepsStanceSkill, 0.5f), 0.6f);
      ASSERT_TRUE(state.isPlayerBlocking());
    }
    ASSERT_EQ(state.isPlayerBlocking(), c.blocking);
    state.m_HitZoneAimTimer = 0.0f;
    state.updateHitZoneAimTimer(0.25f);
    EXPECT_EQ(state.m_HitZoneAimTimer > 0.0f, c.runs);
  }
}

TEST(NextMainLeftStepsFloatingBar, TheEquippedImplantsDecideWhatTheFloatingBarShows)
{
  struct Case
  {
    const char* label;
    bool health;
    bool armour;
    bool level;
  };
  const Case cases[] = {
      {"no display implant", false, false, false},
      {"health details", true, false, false},
      {"super armour", false, true, false},
      {"level", false, false, true},
      {"all three", true, true, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    PlayWorld::ImplantItems implants;
    World world;
    Vantrel::HardCodedGameplay& gameplay = *Vantrel::HardCodedGameplay::getInstance();
    ItemType* type = ItemTypeManager::getInstance()->addItemType(Name32("implant_eye"), 0x200u);
    Vantrel::ItemDataImplantDesc desc;
    desc.ImplantType = 2u;
    desc.Flag07 = c.health;
    desc.Flag08 = c.armour;
    desc.Flag09 = c.level;
    type->createAdditionalData(Name32("ItemDataImplant"), &desc);
    world.player->findComponent<InventoryComponent>()->addItem(Name32("implant_eye"), 1u)->setEquipped(true);
    gameplay.updatePlayerImplantModifiers();
    EXPECT_EQ(Vantrel::UI3DHealthBar::ms_ShowHealthDetails, c.health);
    EXPECT_EQ(Vantrel::UI3DHealthBar::ms_ShowSuperArmour, c.armour);
    EXPECT_EQ(Vantrel::UI3DHealthBar::ms_ShowLevel, c.level);
  }
  Vantrel::UI3DHealthBar::ms_ShowHealthDetails = true;
  Vantrel::UI3DHealthBar::ms_ShowSuperArmour = true;
  Vantrel::UI3DHealthBar::ms_ShowLevel = true;
}

} // namespace
