// Binding sets and action categories: which set the state activates, the category tables per
// level, the keypad and player-message screens, and leaving the block stance.

#include "VTActionStateWorld.h"
#include "VTOnlinePlayerMessages.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

namespace
{
using namespace ActionStateTest;

const Name32 kMovement("movement");
const Name32 kCamera("camera");
const Name32 kMenu("menu");
const Name32 kCombat("combat");
const Name32 kTargetSwitch(0x26CB8BD2u);
const Name32 kStance(0x4F054875u);
const Name32 kStanceMoving(0xEF66BED8u);
const Name32 kKeypad(0xAC6126E8u);
const Name32 kMessage(0x0A09095Bu);
const Name32 kSpecialCategory(0xA941DC76u);
const Name32 kOutsideSpecial(0x1371CC6Cu);
// A level name for setMainLevel, unlike the action categories above it.
const Name32 kSpecialLevel(0x2D101D29u);

// Two conditions guard the user's set: a parsed document and an active state. With the document
// alone, the switch leaves NextMain in place.
TEST(ActionStateBindings, UserSetNeedsADocumentAndAnActiveState)
{
  World world;
  world.state->initInputBindings();
  EXPECT_EQ(world.input->getActionBindings().getActiveBindingSetName(), Name32("NextMain"));
  // The shipped set lists the actions the state dispatches.
  for (const char* action : {"attack_horz", "attack_vert", "activate_block", "move", "jump", "lock_next_target", "keypad_select"})
    EXPECT_NE(world.input->getActionBindings().getActiveBindingSet().find(Name32(action)), nullptr) << action;

  rapidjson::Document user;
  user.Parse(R"({"actions": [{"action": "attack_horz", "category": "combat", "inputs": ["mouse_right"]}]})");
  world.state->m_InputBindingsDocument = &user;
  world.state->switchToUserBindingSet();
  EXPECT_EQ(world.input->getActionBindings().getActiveBindingSetName(), Name32("NextMain")) << "inactive state";
  world.state->setActive(true);
  world.state->switchToUserBindingSet();
  EXPECT_EQ(world.input->getActionBindings().getActiveBindingSetName(), Name32("User"));
  // The user's set replaces the shipped one instead of being merged with it, so the single action
  // in the document is all it holds.
  EXPECT_EQ(world.input->getActionBindings().getActiveBindingSet().getBindings().size(), 1u);

  world.input->setActiveInputActionBindingSet(Name32("NextMain"), true, true);
  world.state->initInputBindings();
  EXPECT_EQ(world.input->getActionBindings().getActiveBindingSetName(), Name32("User"));
  // The state holds a plain pointer to the local document, which is destroyed before the World, so
  // it is taken back here.
  world.state->m_InputBindingsDocument = nullptr;
}

// Setting up the bindings turns on movement, camera and menu in all three levels. Combat stays off
// in the special level alone, and the look toggle is off in the ordinary level alone.
TEST(ActionStateBindings, CategoriesFollowTheLevel)
{
  struct Case
  {
    const char* label;
    Name32 level;
    bool movement, combat, special, outsideSpecial, lookToggle;
  } cases[] = {
      {"ordinary level", Name32("test_level"), true, true, true, false, false},
      {"detention centre", Name32("detention_center"), true, true, true, false, true},
      {"special level", kSpecialLevel, true, false, true, false, true},
  };
  for (const Case& c : cases)
  {
    World world;
    world.setMainLevel(c.level);
    world.state->initInputBindings();
    EXPECT_EQ(world.category(kMovement), c.movement) << c.label;
    EXPECT_TRUE(world.category(kCamera)) << c.label;
    EXPECT_TRUE(world.category(kMenu)) << c.label;
    EXPECT_EQ(world.category(kCombat), c.combat) << c.label;
    EXPECT_EQ(world.category(kSpecialCategory), c.special) << c.label;
    EXPECT_EQ(world.category(kOutsideSpecial), c.outsideSpecial) << c.label;
    EXPECT_EQ(world.action(Name32(0x7A119957u)), c.lookToggle) << c.label;
    // These categories belong to a temporary mode, such as a stance or an open screen, so none of
    // them may be on right after the set-up.
    for (Name32 off : {kTargetSwitch, kStance, kStanceMoving, kKeypad, kMessage})
      EXPECT_FALSE(world.category(off)) << c.label;
    EXPECT_EQ(Vantrel::TutorialHints::ms_ShownHint, Name32("ID_CIT_HINT_TUTORIAL_03_MK")) << c.label;
  }
}

// The visible flag is set through a static function, and the state acts on it when the update
// runs. The steps repeat both values to show that an unchanged flag alters nothing: the dirty mark
// goes up when the keypad opens and down when the controls are given back.
TEST(ActionStateBindings, KeypadScreenTakesAndGivesBackTheControls)
{
  World world;
  world.state->initInputBindings();
  struct Step
  {
    bool visible;
    bool expectKeypad;
  } steps[] = {{true, true}, {true, true}, {false, false}, {false, false}, {true, true}};
  for (const Step& step : steps)
  {
    Vantrel::NextMainGameState::setKeypadScreenVisible(step.visible);
    world.state->updateKeypadInputMode();
    EXPECT_EQ(world.category(kKeypad), step.expectKeypad);
    EXPECT_EQ(world.category(kMovement), !step.expectKeypad);
    EXPECT_EQ(world.category(kCombat), !step.expectKeypad);
    EXPECT_EQ(world.category(kMenu), !step.expectKeypad);
    EXPECT_EQ(world.action(Name32(0xBDC3CCE2u)), !step.expectKeypad);
    EXPECT_EQ(world.state->m_InputBindingsDirty, step.expectKeypad);
  }
  // A change seen once: switching the categories by hand in between is not undone.
  world.input->setActionIdCategoryEnabled(kMovement, true);
  // The keypad is still visible from the last step. An update that applied its mode on every call
  // would switch movement off again.
  world.state->updateKeypadInputMode();
  EXPECT_TRUE(world.category(kMovement));
}

// While the panel is open, combat and jumping are off and the message category is on. Reading or
// composing also takes movement away and brings the player to a halt; placing a message keeps both
// the movement and the speed of 300.
TEST(ActionStateBindings, PlayerMessagePanelEditingStopsThePlayer)
{
  struct Case
  {
    const char* label;
    bool placing;
    bool movement;
    bool stops;
  } cases[] = {{"reading or composing", false, false, true}, {"placing", true, true, false}};
  for (const Case& c : cases)
  {
    World world;
    // A speed is set first so that a stop is visible as the change from 300 to 0.
    world.actor().setDesiredSpeed(300.0f);
    Vantrel::PlayerMessages::ms_PanelActive = true;
    Vantrel::PlayerMessages::ms_ConfirmStep = c.placing;
    world.state->updatePlayerMessageInputMode();
    EXPECT_TRUE(world.category(kMessage)) << c.label;
    EXPECT_EQ(world.category(kMovement), c.movement) << c.label;
    EXPECT_FALSE(world.category(kCombat)) << c.label;
    EXPECT_FALSE(world.action(Name32("jump"))) << c.label;
    EXPECT_FLOAT_EQ(world.actor().getDesiredSpeed(), c.stops ? 0.0f : 300.0f) << c.label;
    // The panel flags are static; clearing them also plays the closing of the panel, so the next
    // update has to give the controls back and lower the dirty mark.
    Vantrel::PlayerMessages::resetPanelFlags();
    world.state->updatePlayerMessageInputMode();
    EXPECT_FALSE(world.category(kMessage)) << c.label;
    EXPECT_TRUE(world.category(kMovement) && world.category(kCombat) && world.action(Name32("jump"))) << c.label;
    EXPECT_FALSE(world.state->m_InputBindingsDirty) << c.label;
  }
}

// Held for 0.3 s, the stance stays and the wish to leave is kept as pending; at 0.4 s it ends at
// once, which also switches its category off and zeroes the block window. The animation hint then
// becomes "combat" if the stance timer still runs and the actor is not in state 1, and the other
// hint in the remaining cases.
TEST(ActionStateBindings, LeavingTheStanceWaitsForItsMinimumTime)
{
  struct Case
  {
    const char* label;
    float held;
    float combatTimer;
    uint32_t actorState;
    bool leaves;
    Name32 hint;
  } cases[] = {
      {"0.3 s", 0.3f, 2.0f, 0u, false, Name32(0x4F054875u)},
      {"0.4 s, stance timer runs", 0.4f, 2.0f, 0u, true, Name32("combat")},
      {"0.4 s, timer out", 0.4f, 0.0f, 0u, true, Name32(0x35048678u)},
      {"0.4 s, actor state 1", 0.4f, 2.0f, 1u, true, Name32(0x35048678u)},
  };
  for (const Case& c : cases)
  {
    World world;
    world.state->m_AlternateStance = true;
    world.state->m_BlockHoldTime = c.held;
    world.state->m_CombatStanceTimer = c.combatTimer;
    world.skeleton().m_AnimationSelectorActionHint = Name32(0x4F054875u);
    world.actor().setActorState(c.actorState, Name32(), Name32());
    world.input->setActionIdCategoryEnabled(kStance, true);
    world.state->m_BlockWindowTime = 3.0f;
    world.state->leaveBlockStance(0.2f);
    EXPECT_EQ(world.state->m_AlternateStance, !c.leaves) << c.label;
    EXPECT_EQ(world.state->m_BlockLeavePending, !c.leaves) << c.label;
    EXPECT_EQ(world.skeleton().m_AnimationSelectorActionHint, c.hint) << c.label;
    EXPECT_EQ(world.category(kStance), !c.leaves) << c.label;
    EXPECT_FLOAT_EQ(world.state->m_BlockWindowTime, c.leaves ? 0.0f : 3.0f) << c.label;
    // The same condition that selects the "combat" hint also restarts the stance timer, here from
    // 2 to 5.
    if (c.leaves && c.combatTimer > 0.0f && c.actorState != 1u)
    {
      EXPECT_FLOAT_EQ(world.state->m_CombatStanceTimer, 5.0f) << c.label;
    }
  }
}
// The lock toggle locks what the player's search finds, releases it on the next press, and
// leaves the intro level's lock alone; pushing the state sets up its bindings.
TEST(ActionStateBindings, LockToggleAndBindingsOnPush)
{
  World world;
  Ptr<GameObject> enemy = world.makeCharacter("enemy", glm::vec3(0.0f, 0.0f, 400.0f));
  // Stands in for the result of the player's target search, which the toggle asks for when nothing
  // is locked.
  world.actor().m_PotentialTarget = enemy.get();
  const Name32 toggle("toggle_target_lock");
  // The return value is false whether or not the toggle did something, so its effect has to be
  // read from the locked target.
  EXPECT_FALSE(world.state->onInputAction(toggle, 0u, 1.0f)) << "never reported as consumed";
  EXPECT_EQ(world.state->getLockedTarget(), enemy.get());
  EXPECT_FALSE(world.state->onInputAction(toggle, 0u, 1.0f)) << "never reported as consumed";
  EXPECT_EQ(world.state->getLockedTarget(), nullptr);
  world.actor().m_PotentialTarget = nullptr;
  // The search finds nothing the player may lock.
  enemy->findComponent<CharacterStatsComponent>()->setLockable(false);
  EXPECT_FALSE(world.state->onInputAction(toggle, 0u, 1.0f)) << "never reported as consumed";
  EXPECT_EQ(world.state->getLockedTarget(), nullptr) << "nothing to lock";
  // Made lockable again so that in the next part the level is the one thing that keeps the toggle
  // from locking.
  enemy->findComponent<CharacterStatsComponent>()->setLockable(true);

  world.setMainLevel(Name32("intro_plane"));
  world.actor().m_PotentialTarget = enemy.get();
  EXPECT_FALSE(world.state->onInputAction(toggle, 0u, 1.0f)) << "never reported as consumed";
  EXPECT_EQ(world.state->getLockedTarget(), nullptr) << "intro level";
  world.actor().m_PotentialTarget = nullptr;

  world.setMainLevel(Name32("test_level"));
  // Switched on by hand beforehand, so that finding it off after the push proves that the push
  // itself set up the bindings.
  world.input->setActionIdCategoryEnabled(kKeypad, true);
  ASSERT_TRUE(GameStateManager::getInstance()->pushGameState(Name32("NextMain")));
  EXPECT_EQ(world.input->getActionBindings().getActiveBindingSetName(), Name32("NextMain"));
  EXPECT_FALSE(world.category(kKeypad)) << "the bindings were set up on the push";
  // The shipped set lets the toggle through outside the keypad.
  EXPECT_TRUE(world.input->getActionBindings().isActionDelivered(toggle));
}
} // namespace
