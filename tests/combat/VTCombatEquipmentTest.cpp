// The combat rules object (its listener registrations and the gear-event blocks) and the
// equipment events: combat values, selectors, the weapon-equipped hook and experience.

#include "VTCombatTestWorld.h"

#include "TesselCoreScriptingEnvironment.h"

namespace
{
using namespace VTCombatTest;

// Equips characters and checks what the combat rules object recomputes from their gear: combat
// values, selectors, animations, weapon effects, hooks and perks. The fixture creates the helper,
// which registers itself as the engine's gear and stats listener, and then a player. Tests put an
// item in slot 0 and call the gear handler, then read the results from the character's components.
// Experience and reduced damage go to the helper's handlers directly. Listeners, blocked objects,
// item types, item sets and the script switch are shared beyond one test, so they have to be put
// back.
constexpr Name32 kPlayerStatsEvent{0x0CD06688u};

class CombatEquipment : public ::testing::Test
{
protected:
  // The helper is created before the player so that it is already listening when the character is
  // built. The animation component is added because the animation selector is read from it. The
  // static switch is set to true so that the built-in weapon hook is used unless a test turns it
  // off.
  void SetUp() override
  {
    helper = std::make_unique<CombatHelper>();
    player = world.makePlayer();
    player.object->addComponent(Ptr<GameObjectComponent>(new SkeletalAnimationComponent()));
    Vantrel::VantrelAppModule::ms_LuaCppPortsEnabled = true;
  }
  // Drops the helper while the world and its objects still exist, and resets the switch that the
  // script test turns off.
  void TearDown() override
  {
    helper.reset();
    Vantrel::VantrelAppModule::ms_LuaCppPortsEnabled = true;
  }

  // Fills slot 0 and calls the handler itself, so values are recomputed even if the slot already
  // held this item. A null weapon empties the slot; worn pieces still count.
  void equip(Combatant& p_Character, ItemType* p_Weapon)
  {
    p_Character.gear().setCombatGearSlotItemType(0u, p_Weapon);
    helper->onCombatGearChanged(&p_Character.gear());
  }

  Name32 skillSelector() const { return player.actor().getSkillSelectorName(); }
  Name32 animationSelector() const
  {
    return player.object->findComponent<SkeletalAnimationComponent>()->getAnimationSelectorName();
  }

  // Declared first and so destroyed last, after the helper and the player that depend on it.
  CombatWorld world;
  std::unique_ptr<CombatHelper> helper;
  Combatant player;
};

TEST_F(CombatEquipment, HelperIsTheEnginesListenerWhileItLives)
{
  EXPECT_EQ(CombatGearComponent::ms_Listener, helper.get());
  EXPECT_EQ(CharacterStatsComponent::ms_Listener, helper.get());
  Ptr<GameObject> sender(new GameObject(Name32("level_script")));
  sender->fireEvent(kPlayerStatsEvent, new ObjectEventArgs(sender.get(), player.get(), 0u));
  EXPECT_EQ(helper->getPlayerStats().getLive(), &player.stats());

  helper.reset();
  EXPECT_EQ(CombatGearComponent::ms_Listener, nullptr);
  EXPECT_EQ(CharacterStatsComponent::ms_Listener, nullptr);
  // The selector is blanked first, so that a handler still registered for the event would show
  // itself by filling it again.
  player.actor().setSkillSelectorName(Name32());
  sender->fireEvent(kPlayerStatsEvent, new ObjectEventArgs(sender.get(), player.get(), 0u));
  EXPECT_FALSE(skillSelector().valid());
}

TEST_F(CombatEquipment, GearEventBlocksAddAndRemoveTheirOwnObject)
{
  Combatant a = world.makeCharacter("a");
  Combatant b = world.makeCharacter("b");
  Combatant c = world.makeCharacter("c");
  // Copies the list into a vector so that both its order and its duplicates can be compared.
  auto blocked = []() {
    return std::vector<GameObject*>(CombatHelper::ms_GearEventBlockedObjects.begin(), CombatHelper::ms_GearEventBlockedObjects.end());
  };
  {
    CombatHelper::ScopedGearEventBlock blockA(a.get());
    CombatHelper::ScopedGearEventBlock blockC(c.get());
    {
      CombatHelper::ScopedGearEventBlock blockB(b.get());
      // The same object may be blocked twice and is then listed twice. Each block removes one
      // entry when its scope ends, so b stays blocked until both are gone, and a and c keep their
      // places.
      CombatHelper::ScopedGearEventBlock blockB2(b.get());
      EXPECT_EQ(blocked(), (std::vector<GameObject*>{a.get(), c.get(), b.get(), b.get()}));
    }
    EXPECT_EQ(blocked(), (std::vector<GameObject*>{a.get(), c.get()}));
    EXPECT_TRUE(CombatHelper::isGearEventBlocked(a.get()));
    EXPECT_FALSE(CombatHelper::isGearEventBlocked(b.get()));
  }
  EXPECT_TRUE(blocked().empty());
}

TEST_F(CombatEquipment, NinthGearEventBlockIsReportedAndLeavesTheListAlone)
{
  std::vector<Combatant> characters;
  // Declared after the characters, so the blocks are destroyed first, while the objects they name
  // still exist. Holding them by pointer keeps each block in place when the vector grows.
  std::vector<std::unique_ptr<CombatHelper::ScopedGearEventBlock>> blocks;
  for (int i = 0; i < 8; ++i)
  {
    characters.push_back(world.makeCharacter("blocked"));
    blocks.push_back(std::make_unique<CombatHelper::ScopedGearEventBlock>(characters.back().get()));
  }
  Combatant ninth = world.makeCharacter("ninth");
  // Starts recording only after the eight valid blocks, so the single assertion counted belongs to
  // the ninth.
  TesselEngineTest::AssertionRecorder assertions;
  {
    CombatHelper::ScopedGearEventBlock overflow(ninth.get());
    EXPECT_EQ(assertions.count(), 1u);
    EXPECT_EQ(assertions.last().message, "Array is full");
    EXPECT_FALSE(CombatHelper::isGearEventBlocked(ninth.get()));
  }
  // Checked after the ninth block has been destroyed: since it was never listed, its end must not
  // remove an entry of another object.
  EXPECT_EQ(CombatHelper::ms_GearEventBlockedObjects.size(), 8u);
}

TEST_F(CombatEquipment, RecomputationIsOffForBlockedCharactersAndTheOffLevel)
{
  Vantrel::ItemDataWeaponDesc desc;
  desc.AttackPowerModifier = 2.0f;
  ItemType* sword = world.makeWeapon(Name32("sword"), desc);
  {
    // The block stops only the recomputation. The sword still goes into the slot, but the attack
    // power factor keeps its starting value of 1.
    CombatHelper::ScopedGearEventBlock block(player.get());
    equip(player, sword);
    EXPECT_FLOAT_EQ(player.gear().m_AttackPowerFactor, 1.0f);
  }
  // A main level with this name turns recomputation off for everybody. The same sword equipped on
  // another level then gives 2, so the level was the only obstacle.
  LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(Name32(0x2D101D29u))));
  equip(player, sword);
  EXPECT_FLOAT_EQ(player.gear().m_AttackPowerFactor, 1.0f);
  LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(Name32("test_level"))));
  equip(player, sword);
  EXPECT_FLOAT_EQ(player.gear().m_AttackPowerFactor, 2.0f);
}

TEST_F(CombatEquipment, PlayerSelectorsFollowTheWeaponAndTheBody)
{
  Vantrel::ItemDataWeaponDesc desc;
  ItemType* oneHanded = world.makeWeapon(Name32("one_handed"), desc, 0x8000u);
  ItemType* plain = world.makeWeapon(Name32("plain"), desc, 0u);
  struct Case
  {
    ItemType* weapon;
    bool female;
    const char* skill;
    const char* animation;
  };
  // Weapon flag 0x8000 adds hand1 to the prefix, a weapon without it leaves the bare prefix, and
  // an empty slot gives the unarmed one. The female variable affects only the animation selector,
  // and the last row shows that it adds nothing when unarmed.
  const Case cases[] = {{oneHanded, false, "hero_hand1", "hero_hand1"},
                        {oneHanded, true, "hero_hand1", "hero_hand1_female"},
                        {plain, false, "hero_", "hero_"},
                        {nullptr, true, "hero_unarmed_", "hero_unarmed_"}};
  for (const Case& c : cases)
  {
    player.object->findComponent<GenericDataComponent>()->setBoolVariable(Name32(0x914FC236u), c.female);
    equip(player, c.weapon);
    EXPECT_EQ(skillSelector(), Name32(c.skill)) << c.skill;
    EXPECT_EQ(animationSelector(), Name32(c.animation)) << c.animation;
  }
}

TEST_F(CombatEquipment, ArmourAddsUpToTheWeaponsAttackSpeedCap)
{
  Vantrel::ItemDataWeaponDesc weaponDesc;
  weaponDesc.AttackSpeedModifier = 1.0f;
  weaponDesc.AttackSpeedMax = 1.8f;
  ItemType* sword = world.makeWeapon(Name32("sword"), weaponDesc);
  Vantrel::ItemDataArmorPieceDesc armorDesc;
  armorDesc.AttackSpeedModifier = 0.5f;
  armorDesc.DamageReductionFire = 40.0f;
  ItemType* quick = ItemTypeManager::getInstance()->addItemType(Name32("quick"));
  ASSERT_TRUE(quick->createAdditionalData(Name32("ItemDataArmorPiece"), &armorDesc));
  // The weapon's speed of 1 grows by 0.5 with each piece: 1.5, then 2.0 and 2.5, which are both
  // held at the weapon's maximum of 1.8. The pieces stay on the player from pass to pass.
  const float expected[] = {1.5f, 1.8f, 1.8f};
  const char* children[] = {"head", "upperbody", "arm_l"};
  for (int i = 0; i < 3; ++i)
  {
    world.addPiece(player, Name32(children[i]), quick);
    equip(player, sword);
    EXPECT_FLOAT_EQ(player.gear().m_AttackSpeed, expected[i]) << i;
    EXPECT_FLOAT_EQ(player.gear().m_DamageReductions[CombatHelper::Fire], 40.0f * static_cast<float>(i + 1));
  }
  world.addPiece(player, Name32("lowerbody"), quick);
  equip(player, sword);
  // A fourth piece would bring the sum to 160, but the fire reduction stays at the 120 reached
  // with three.
  EXPECT_FLOAT_EQ(player.gear().m_DamageReductions[CombatHelper::Fire], 120.0f);
}

TEST_F(CombatEquipment, MoveSpeedFollowsTheWeightRatio)
{
  struct Case
  {
    int32_t maxWeight;
    float moveSpeed;
  };
  // A maximum weight of 0 allows no division, so it has a fixed result of its own. That speed,
  // 0.985, lies between those for 1 and 2 and does not continue their trend.
  for (const Case& c : {Case{2, 1.02f}, Case{1, 0.96f}, Case{0, 0.985f}})
  {
    player.stats()._setExternalCombinedMaxCombatGearWeight(c.maxWeight);
    equip(player, nullptr);
    EXPECT_NEAR(player.gear().m_MoveSpeed, c.moveSpeed, 1e-6f) << c.maxWeight;
  }
}

TEST_F(CombatEquipment, NinthItemSetIsReportedAndLeavesTheValuesAlone)
{
  Vantrel::ItemDataArmorPieceDesc armorDesc;
  armorDesc.DamageReductionPhysical = 10.0f;
  for (int i = 0; i < 9; ++i)
  {
    const std::string name = "set_piece_" + std::to_string(i);
    // The third argument is the item set, and every piece gets a different one, so nine sets have
    // to be collected at once.
    ItemType* piece = ItemTypeManager::getInstance()->addItemType(Name32(name.c_str()), 0u, Name32(("set_" + std::to_string(i)).c_str()));
    ASSERT_TRUE(piece->createAdditionalData(Name32("ItemDataArmorPiece"), &armorDesc));
    world.addPiece(player, Name32(name.c_str()), piece);
  }
  TesselEngineTest::AssertionRecorder assertions;
  equip(player, nullptr);
  EXPECT_EQ(assertions.count(), 1u);
  // The whole update is given up, not just the ninth set: none of the nine reductions of 10 is
  // written, and the skill selector stays blank.
  EXPECT_FLOAT_EQ(player.gear().m_DamageReductions[CombatHelper::Physical], 0.0f);
  EXPECT_FALSE(skillSelector().valid());
}

TEST_F(CombatEquipment, BuiltInWeaponHookSwitchesTheRightLeg)
{
  Vantrel::ItemDataWeaponDesc desc;
  ItemType* special = world.makeWeapon(Name32(0xE73D4F37u), desc);
  Ptr<GameObject> leg(new GameObject(Name32(0x35FFC481u)));
  leg->addDynamicValue(Name32(0xAC542A18u), Tessel::Foundation::NonRTTIAny(Name32(0x8F3062D5u), Name32("ObjectName")));
  // Starts blank, so the name found in it after equipping can only come from the hook. The leg
  // must be a child before that, because the hook works on an existing object.
  leg->addDynamicValue(Name32(0x405CB573u), Tessel::Foundation::NonRTTIAny(Name32(), Name32("ObjectName")));
  player.object->addChild(leg);
  equip(player, special);
  EXPECT_TRUE(leg->isTicking());
  const Tessel::Foundation::NonRTTIAny value = leg->getAny(Name32(0x405CB573u));
  // Stops the test here if the value does not hold a name, since the next line dereferences the
  // pointer.
  ASSERT_NE(value.getPointer<Name32>(), nullptr);
  EXPECT_EQ(*value.getPointer<Name32>(), Name32(0xAADA567Fu));
}

TEST_F(CombatEquipment, ScriptWeaponHookIsCalledThroughLua)
{
  // With the switch off, equipping calls the script function onWeaponEquipped instead of the
  // built-in hook.
  Vantrel::VantrelAppModule::ms_LuaCppPortsEnabled = false;
  ScriptingEnvironment* scripts = world.application->getScriptingEnvironment();
  ASSERT_NE(scripts, nullptr);
  Vantrel::ItemDataWeaponDesc desc;
  ItemType* sword = world.makeWeapon(Name32("sword"), desc);

  // The error counter is static and may already be above 0, so only its increase is compared.
  // Equipping before the script is loaded adds exactly one error, because the function does not
  // exist yet.
  const uint32_t errorsBefore = ScriptingEnvironment::getFunctionErrorCount();
  equip(player, sword);
  EXPECT_EQ(ScriptingEnvironment::getFunctionErrorCount(), errorsBefore + 1u);

  scripts->runScript("calls = 0\n"
                     "function onWeaponEquipped(character, weapon) calls = calls + 1; lastWeapon = weapon end\n"
                     "function equippedWith(weapon) if lastWeapon == weapon then return calls end return -1 end\n",
                     "weapon_hook");
  equip(player, sword);
  // The script returns its call count only if the weapon it was given matches, otherwise -1. A
  // result of 1 therefore proves both one call and the right weapon.
  EXPECT_EQ(scripts->getGameNamespace().callIntFunction(Name32("equippedWith"), Name32("sword")), 1);
  EXPECT_EQ(ScriptingEnvironment::getFunctionErrorCount(), errorsBefore + 1u);
}

TEST_F(CombatEquipment, CombatExperienceIsScaledAndShown)
{
  player.stats().setCurrentCombatXPGainModifier(1.25f);
  struct Case
  {
    int32_t change;
    uint32_t source;
    int32_t shown;
    float multiplier;
  };
  // Source 1 is scaled and rounded by adding 0.5 and flooring: 7 * 1.25 = 8.75 becomes 9. Source 2
  // keeps its 7. A loss from source 1 is scaled too, -3.75 to -4, but is shown with a multiplier
  // of 1.
  for (const Case& c : {Case{7, 1u, 9, 1.25f}, Case{7, 2u, 7, 1.0f}, Case{-3, 1u, -4, 1.0f}})
  {
    // The handler writes the scaled amount back through this argument, so it needs a copy that can
    // be changed.
    int32_t change = c.change;
    world.gameplay.m_PendingExperience = 0.0f;
    helper->onExperienceGain(&player.stats(), change, c.source);
    EXPECT_EQ(change, c.shown);
    EXPECT_FLOAT_EQ(world.gameplay.m_PendingExperience, static_cast<float>(c.shown));
    EXPECT_FLOAT_EQ(world.gameplay.m_ExperienceMultiplier, c.multiplier);
  }
}

// The player's buffs add to the combat experience multiplier: 7 with 1.25 + 0.25 becomes 11
// (10.5 + 0.5, floored) and is shown with 1.5.
TEST_F(CombatEquipment, GameCoreLetterBuffsRaiseTheCombatExperienceMultiplier)
{
  player.stats().setCurrentCombatXPGainModifier(1.25f);
  // Stands in for the buffs: it adds to the multiplier passed by reference, and only for this
  // player.
  BuffManager::ms_AdditionalXPGain = [this](GameObject* p_Player, float& p_Value, uint32_t, GameObject*) {
    if (p_Player == player.get())
      p_Value += 0.25f;
  };
  int32_t change = 7;
  helper->onExperienceGain(&player.stats(), change, 1u);
  // The hook is static and captures the fixture, so it must be cleared before the fixture is
  // destroyed.
  BuffManager::ms_AdditionalXPGain = nullptr;
  EXPECT_EQ(change, 11);
  EXPECT_FLOAT_EQ(world.gameplay.m_ExperienceMultiplier, 1.5f);
}

TEST_F(CombatEquipment, ReducedDamageAddsWhatPassesTheReduction)
{
  float total = 5.0f;
  // The reduction counts in thousandths: 250 lets three quarters through, so 5 + 40 * 0.75 = 35.
  helper->onReducedDamage(40.0f, total, 250.0f);
  EXPECT_FLOAT_EQ(total, 35.0f);
  // A reduction above 1000 lets nothing through; unclamped it would subtract 20. Negative damage
  // in the next call is ignored too, so the running total stays at 35.
  helper->onReducedDamage(40.0f, total, 1500.0f);
  helper->onReducedDamage(-10.0f, total, 0.0f);
  EXPECT_FLOAT_EQ(total, 35.0f);
}
} // namespace

namespace
{
TEST_F(CombatEquipment, CompleteItemSetsAddTheirBonusItem)
{
  Vantrel::ItemDataArmorPieceDesc pieceDesc;
  pieceDesc.DamageReductionPhysical = 10.0f;
  Vantrel::ItemDataArmorPieceDesc bonusDesc;
  bonusDesc.DamageReductionPhysical = 5.0f;
  bonusDesc.SuperArmorModifier = 4.0f;
  ItemType* bonus = ItemTypeManager::getInstance()->addItemType(Name32("set_bonus"));
  ASSERT_TRUE(bonus->createAdditionalData(Name32("ItemDataArmorPiece"), &bonusDesc));
  bonus->setItemLevel(1);
  ItemSet* set = ItemSetManager::getInstance()->add(Name32("set_a"));
  set->setRequiredPieceCount(3u);
  // The set refers to its bonus item by name. Once complete, that item's values are added on top
  // of the pieces' own.
  set->setProxyItemTypeName(Name32("set_bonus"));
  // The expected bonus goes through the same level scaling as the item itself, so it need not
  // equal the modifier of 4 set above. It has to be above 0, or a complete set would look like an
  // incomplete one.
  const float bonusSuperArmor = static_cast<float>(
      static_cast<const Vantrel::ItemDataArmorPiece*>(bonus->getAdditionalData().getLive())->getScaledStat(bonus->getItemLevel()));
  ASSERT_GT(bonusSuperArmor, 0.0f);

  // The gear's slots are matched with the children by index; the first child carries no
  // piece, so the set's pieces sit in slots 1 to 3.
  player.object->addChild(Ptr<GameObject>(new GameObject(Name32("root"))));
  struct Case
  {
    uint32_t pieces;
    bool complete;
  };
  for (const Case& c : {Case{2u, false}, Case{3u, true}})
  {
    const uint32_t index = player.object->getChildCount();
    const std::string name = "set_a_piece_" + std::to_string(index);
    ItemType* piece = ItemTypeManager::getInstance()->addItemType(Name32(name.c_str()), 0u, Name32("set_a"));
    ASSERT_TRUE(piece->createAdditionalData(Name32("ItemDataArmorPiece"), &pieceDesc));
    // The root counts as a child, so the loop runs until there is one child more than pieces. The
    // first pass adds two pieces of one item type, the second adds a single piece of another type.
    // Physical reduction goes from 20 to 30 + 5 = 35.
    while (player.object->getChildCount() <= c.pieces)
    {
      world.addPiece(player, Name32(("slot_" + std::to_string(player.object->getChildCount())).c_str()), piece);
      // The child just added is the last one, and its index is the slot that must hold the same
      // item.
      player.gear().setCombatGearSlotItemType(player.object->getChildCount() - 1u, piece);
    }
    equip(player, nullptr);
    EXPECT_EQ(CombatHelper::getCompleteItemSet(&player.gear(), Name32("set_a")) == set, c.complete) << c.pieces;
    const float pieceReduction = 10.0f * static_cast<float>(c.pieces);
    EXPECT_FLOAT_EQ(player.gear().m_DamageReductions[CombatHelper::Physical], pieceReduction + (c.complete ? 5.0f : 0.0f));
    EXPECT_FLOAT_EQ(player.gear().m_SuperArmorBonus, c.complete ? bonusSuperArmor : 0.0f);
  }
  EXPECT_EQ(CombatHelper::getCompleteItemSet(&player.gear(), Name32("no_such_set")), nullptr);
  ItemSetManager::getInstance()->clear();
}
} // namespace

#include "TesselCorePerk.h"

namespace
{
// Counts its runs and remembers the object it last ran on, so a test can tell whether, how often
// and for whom a perk fired.
struct CountingAction : GameAction
{
  void run(GameObject* p_Object, GameActionData* p_Data, void*, void*) override
  {
    ++runs;
    lastObject = p_Object;
  }
  uint32_t runs = 0u;
  GameObject* lastObject = nullptr;
};

TEST_F(CombatEquipment, EquipPerkActionRunsOnceForTheWholeRun)
{
  CountingAction action;
  Perk perk;
  // The flag is what ties the action to equipping; without it the perk's action is never started
  // by a gear change.
  perk.m_Flags = Perk::kRunsOnEquip;
  // The action data points to a local action, so the action has to outlive the perk and is
  // declared before it.
  perk.setGameActionData(Ptr<GameActionData>(new GameActionData(&action)));
  Vantrel::ItemDataWeaponDesc desc;
  ItemType* blade = world.makeWeapon(Name32("perk_blade"), desc);
  blade->setPerk(&perk);

  equip(player, blade);
  EXPECT_EQ(action.runs, 1u);
  EXPECT_EQ(action.lastObject, player.get());
  // Unequipped and equipped again, or equipped by someone else: not again.
  equip(player, nullptr);
  equip(player, blade);
  Combatant other = world.makeCharacter("other");
  equip(other, blade);
  EXPECT_EQ(action.runs, 1u);

  // A perk without the equip flag never runs; a worn piece's perk runs like the weapon's.
  CountingAction pieceAction;
  Perk passive;
  passive.setGameActionData(Ptr<GameActionData>(new GameActionData(&pieceAction)));
  Perk worn;
  worn.m_Flags = Perk::kRunsOnEquip;
  worn.setGameActionData(Ptr<GameActionData>(new GameActionData(&pieceAction)));
  ItemType* ring = ItemTypeManager::getInstance()->addItemType(Name32("ring"));
  ring->setPerk(&passive);
  world.addPiece(player, Name32("hand"), ring);
  equip(player, nullptr);
  EXPECT_EQ(pieceAction.runs, 0u);
  // The ring stays worn and only its perk changes. The new perk has not run yet, so the next gear
  // change starts it, even with no weapon in the slot.
  ring->setPerk(&worn);
  equip(player, nullptr);
  EXPECT_EQ(pieceAction.runs, 1u);
}
} // namespace

namespace
{
constexpr Name32 kIdle{0x46F5C7B4u};
constexpr Name32 kMove{0x0685B7B1u};

TEST_F(CombatEquipment, GearChangeRestartsTheIdleOrMoveAnimationWithTheNewSet)
{
  struct Case
  {
    const char* label;
    uint32_t state;
    float moveWeight;     // below 0: no move animation instance
    bool moveFirstQueued;
    uint32_t blocker;     // a gear-change blocking animation that plays, 0 none
    bool sequencePlays;   // the action sequence that keeps the idle animation
    Name32 restarted;     // blank: nothing is played
    uint32_t flags;
  };
  // States 1 and 4 count as moving, state 0 as idle, and state 2 restarts nothing. A move
  // animation is restarted if it has some weight or is first in the queue; with weight 0 and no
  // queue place it is left alone. Being first in the queue also adds 0x104 to the move flags,
  // 0x1000200 to 0x1000304.
  const Case cases[] = {{"idle", 0u, -1.0f, false, 0u, false, kIdle, 0x1000000u},
                        {"idle while a gear change animation plays", 0u, -1.0f, false, 0xE63C6E48u, false, Name32(), 0u},
                        {"idle while the sequence plays", 0u, -1.0f, false, 0u, true, Name32(), 0u},
                        {"moving and blended in", 1u, 0.5f, false, 0u, false, kMove, 0x1000200u},
                        {"moving, first queued", 4u, 0.0f, true, 0u, false, kMove, 0x1000304u},
                        {"moving, blended out", 1u, 0.0f, false, 0u, false, Name32(), 0u},
                        {"moving without a move animation", 1u, -1.0f, false, 0u, false, Name32(), 0u},
                        {"other state", 2u, 0.5f, false, 0u, false, Name32(), 0u}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    Ptr<GameObject> object = player.object;
    // Each pass gets a new animation component, so no playing animation or queue entry is left
    // over from the case before.
    object->removeComponent(SkeletalAnimationComponent::getComponentTypeName());
    auto* skeleton = new SkeletalAnimationComponent();
    object->addComponent(Ptr<GameObjectComponent>(skeleton));
    skeleton->m_AnimationSelectorActionHint = Name32("light");
    SkeletalAnimationSystem& animations = skeleton->getAnimationSystem();
    TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
    // The sequence manager is a singleton, and a sequence still playing from an earlier pass would
    // keep the idle animation from restarting.
    sequences->clear();
    if (c.sequencePlays)
    {
      sequences->addSequence(Name32(0x44DF7C6Cu), Name32());
      sequences->_playActionSequence(sequences->getByName(Name32(0x44DF7C6Cu)), object.get(), 0u);
    }
    if (c.blocker != 0u)
      animations.play(Name32(c.blocker), Name32(), {}, true);
    SkeletalAnimationInstance* move = nullptr;
    if (c.moveWeight >= 0.0f)
    {
      move = animations.play(kMove, Name32(), {}, true);
      move->m_Weight = c.moveWeight;
      move->m_TimePosition = 0.3f;
      move->m_Length = 1.2f;
      if (c.moveFirstQueued)
        animations.setFirstQueuedAnimation(move);
    }
    // Also set when it is null: the actor would otherwise keep the instance of the component
    // removed at the start of this pass.
    player.actor()._setMoveAnimationInstance(move);
    player.actor().setActorState(c.state, Name32(), Name32());
    // Playing the blocker and the move animation made requests of their own. They are dropped here
    // so that only those caused by the gear change are counted.
    animations.clearRequests();

    equip(player, nullptr);
    if (!c.restarted.valid())
    {
      EXPECT_TRUE(animations.getRequests().empty());
      EXPECT_EQ(player.actor().getMoveAnimationInstance(), move);
      continue;
    }
    // Ends the test if nothing was requested, as front() on an empty list is undefined.
    ASSERT_EQ(animations.getRequests().size(), 1u);
    const SkeletalAnimationSystem::Request& request = animations.getRequests().front();
    EXPECT_EQ(request.animation, c.restarted);
    EXPECT_EQ(request.actionHint, Name32("light"));
    EXPECT_EQ(request.playback.flags, c.flags);
    EXPECT_FLOAT_EQ(request.playback.blendTime, 0.15f);
    EXPECT_TRUE(request.flag);
    if (c.restarted == kMove)
    {
      // The move animation goes on from the same point of its cycle.
      EXPECT_FLOAT_EQ(request.playback.startPosition, 0.25f);
      // The actor has to follow the new instance, or later gear changes would judge the old one.
      EXPECT_EQ(player.actor().getMoveAnimationInstance(), request.instance);
    }
  }
}

TEST_F(CombatEquipment, GearChangeShowsThePlayerLikeCharactersWeaponEffectsAsTheStateSays)
{
  Combatant inventoryCopy = world.makeCharacter("char_hero_inventory");
  Combatant enemy = world.makeEnemy();
  struct Case
  {
    Combatant* character;
    bool shown;
    bool called;
  };
  // The player is run both ways, shown and hidden. The inventory character is treated like the
  // player, while for the enemy the lights must remain untouched.
  const Case cases[] = {{&player, true, true}, {&player, false, true}, {&inventoryCopy, true, true}, {&enemy, true, false}};
  for (const Case& c : cases)
  {
    // The armour lights of the character, in the state opposite to the one remembered.
    Ptr<GameObject> lights(new GameObject(Name32(0x75DA5D4Du)));
    // Starting from the opposite state makes the update visible: lights that already matched would
    // pass without any call.
    lights->setActive(!c.shown);
    c.character->get()->addChild(lights);
    world.next->m_WeaponEffectsShown = c.shown;
    equip(*c.character, nullptr);
    EXPECT_EQ(lights->isActive(), c.called ? c.shown : !c.shown) << c.character->get()->getName().getString().c_str();
    // The player appears in two cases, so its lights are removed to let the second case find only
    // its own.
    c.character->get()->removeChild(lights.get(), false);
  }
}
} // namespace
