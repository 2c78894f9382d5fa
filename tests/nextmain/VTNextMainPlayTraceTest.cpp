// A scripted play: "NextMain" pushed over a small level with the player, the companion drone
// and two enemies; timed actions reach the state through the input system's delivery and its
// own dispatch for 600 frames (attacks and their combos, block, lock and switch, finisher, a
// drone slot, the drone wheel with the game clock at a tenth, the in-game menu "NextUI" pushed
// and popped). What
// changes frame by frame forms the transcript the test checks. Nothing is drawn.

#include "TesselCoreCombat.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreTimer.h"
#include "TesselUI3DShapeManager.h"
#include "VTQuickSlotWorld.h"
#include "VTUIEnemyMarker.h"

#include <cstdio>
#include <gtest/gtest.h>

namespace
{
using namespace ActionStateTest;
using Tessel::UI3D::Shape;
using Vantrel::NextMainGameState;

struct ScriptedPlayAction
{
  uint32_t frame;
  const char* action;
};

// The drone wheel's shape: a marker and sixteen entries with a count each.
Shape* makeTraceWheel(const char* p_Name)
{
  Shape* root = Tessel::UI3D::ShapeManager::getInstance()->createShape(Name32(p_Name));
  root->setVisible(false);
  Shape* marker = new Shape(Name32((std::string(p_Name) + "_marker").c_str()));
  marker->addComponent(Name32("Clockwork"));
  root->addChildShape(marker);
  for (int i = 0; i < 16; ++i)
  {
    Shape* entry = new Shape(Name32((std::string(p_Name) + "_entry_" + std::to_string(i)).c_str()));
    entry->addComponent(Name32("Image"));
    Shape* count = new Shape(Name32((std::string(p_Name) + "_count_" + std::to_string(i)).c_str()));
    count->addComponent(Name32("Text"));
    entry->addChildShape(count);
    root->addChildShape(entry);
  }
  root->addChildShape(new Shape(Name32((std::string(p_Name) + "_last").c_str())));
  return root;
}

TEST(NextMainPlayTrace, SixHundredFramesOfScriptedPlay)
{
  QuickSlotWorld w;
  // The enemy marker offers the finisher once the hit-zone code has decided it.
  Vantrel::UIEnemyMarker marker;
  World& world = w.world;
  NextMainGameState& state = w.state;
  std::unique_ptr<Tessel::UI3D::ShapeManager> ownShapes;
  if (!Tessel::UI3D::ShapeManager::hasInstance())
    ownShapes = std::make_unique<Tessel::UI3D::ShapeManager>();
  Shape* wheel = makeTraceWheel("trace_drone_wheel");
  Shape* otherWheel = makeTraceWheel("trace_injectable_wheel");
  state.m_QuickSlotShapes[0].shapeId = ObjectID(Name32("trace_drone_wheel"));
  state.m_QuickSlotShapes[1].shapeId = ObjectID(Name32("trace_injectable_wheel"));
  Clock* selectionClock = ClockManager::getInstance()->createClock(Name32(0x4DD18179u));
  selectionClock->setSpeedMultiplier(1.0f);

  // Skills: the light attack, its follow-up slash_2 and the heavy smash after it, each 0.5 s
  // with its combo window from 0.2 s to 0.45 s; the block stance skill.
  Skill& light = world.addSkill(Name32(0xDEA407CBu));
  Skill& slash2 = world.addSkill(Name32("slash_2"));
  Skill& smash = world.addSkill(Name32("smash"));
  Skill& heavy = world.addSkill(Name32(0x1436851Au));
  for (Skill* skill : {&light, &slash2, &smash, &heavy})
  {
    skill->m_Duration = 0.5f;
    skill->m_ComboTimeWindow = glm::vec2(0.2f, 0.45f);
  }
  light.m_NextSkillInComboDefault = Name32("slash_2");
  slash2.m_NextSkillInComboHeavy = Name32("smash");
  Skill& block = world.addSkill(Name32(0x1268D69Eu));
  block.m_Duration = 10.0f;
  // No special follow-up is offered during the trace.
  state.m_SpecialFollowUpLock = 2.0f;
  ItemType* sword = ItemTypeManager::getInstance()->addItemType(Name32("sword"), 0x2u | 0x200000u);
  world.gear().setCombatGearSlotItemType(0u, sword);
  world.stats().setStamina(1.0f);
  world.stats().setHealth(1.0f);
  // The drone carries its gun module, marked on quick slot 1.
  const Ptr<ItemInstance> gun = w.module("mod_gun", true, true);
  w.module("mod_shield", true, false);
  Skill& gunSkill = world.addSkill(Name32("mod_gun_skill"));
  gunSkill.m_CooldownTime = 4.0f;
  w.data.setMasterObject(world.player.get());
  w.data.setDroneItem(Name32("mod_gun"));
  state.m_DroneSlots[1].item = gun;
  state.m_DroneSlots[1].firstSkillName = Name32("mod_gun_skill");
  state.m_DroneSlots[1].isTriggerModule = true;
  state.m_DroneCooldowns[Name32("mod_gun").getHash()] = Vantrel::PlayerDroneCooldownData{0.0f, 0.0f};
  // Two enemies ahead, the second to the left of the first; the second carries a head the
  // finisher can take.
  CharacterStatsBlueprint grunt{Name32("grunt")};
  std::vector<Ptr<GameObject>> enemies;
  for (const auto& [name, position] : {std::pair{"grunt_a", glm::vec3(0.0f, 0.0f, 400.0f)}, std::pair{"grunt_b", glm::vec3(200.0f, 0.0f, 300.0f)}})
  {
    enemies.push_back(world.makeCharacter(name, position));
    enemies.back()->setTicking(true);
    enemies.back()->setVisibleLastFrame(true);
    enemies.back()->findComponent<CharacterStatsComponent>()->setHealth(1.0f);
    enemies.back()->findComponent<CharacterStatsComponent>()->setCharacterStatsBlueprint(&grunt);
  }
  enemies[1]->addComponent(Ptr<GameObjectComponent>(new ModelComponent()));
  Skeleton* gruntSkeleton = enemies[1]->findComponent<ModelComponent>()->getSkeleton();
  gruntSkeleton->addBone(Name32("RigRoot"), glm::vec3(0.0f));
  // A worn head: the finisher takes it off.
  world.addLimb(*enemies[1], 1, Name32("head")).setDurability(0.0f);
  gruntSkeleton->addBone(Name32("head"), glm::vec3(0.0f, 170.0f, 0.0f));
  world.actor().setSkillSelectorName(Name32("hero_hand1"));
  TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
  sequences->addSequence(Name32("Finisher_as_hand1_head_attacker"), Name32(), {}, 2.0f, Name32());
  sequences->addSequence(Name32("Finisher_as_hand1_head_target"), Name32(), {}, 2.0f, Name32());
  world.actor().setPotentialTarget(enemies[0].get());

  // The in-game menu ("NextUI") opens on the player's inventory event, once the frame's input
  // has been handled.
  bool menuAsked = false;
  const EventHandler openMenu(&menuAsked, [](void* p_Asked, EventArgs&) {
    *static_cast<bool*>(p_Asked) = true;
    return true;
  });
  world.player->connect(Name32(0x9495FA5Cu), openMenu);

  GameStateManager* states = GameStateManager::getInstance();
  ASSERT_TRUE(states->pushGameState(Name32("NextMain")));
  world.input->setAllActionIdCategoriesEnabled(true);
  Ptr<GameObject> camera(new GameObject(Name32("camera")));
  camera->addComponent(Ptr<GameObjectComponent>(new CameraControllerComponent()));
  state.m_CameraController = camera->getComponent<CameraControllerComponent>();

  const std::vector<ScriptedPlayAction> actions = {
      {10u, "attack_horz"},        {25u, "attack_horz"},        {40u, "attack_vert"},       {45u, "attack_horz"},
      {70u, "toggle_target_lock"}, {90u, "lock_next_target"},   {120u, "activate_block"},   {150u, "deactivate_block"},
      {200u, "execute_finisher"},  {240u, "activate_drone_1"},  {300u, "show_drone_wheel_1"}, {330u, "hide_drone_wheel_1"},
      {400u, "open_inventory"},         {470u, "toggle_target_lock"}, {520u, "attack_horz"},
  };
  std::vector<std::string> transcript;
  uint32_t frame = 0u;
  const auto note = [&](const std::string& p_Line) { transcript.push_back("f" + std::to_string(frame) + " " + p_Line); };
  const float dt = 1.0f / 60.0f;
  size_t next = 0u;
  GameObject* locked = nullptr;
  Name32 skill;
  Name32 top = states->getTopGameStateName();
  bool wheelOpen = false;
  bool blocking = false;
  bool finishing = false;
  size_t notifications = world.module->getNotifications().size();
  uint32_t droneUses = 0u;
  size_t sequencesSeen = TimedActionSequenceManager::getInstance()->getPlayed().size();
  for (frame = 0u; frame < 600u; ++frame)
  {
    while (next < actions.size() && actions[next].frame == frame)
    {
      // The switch to the next target follows the stick to the left.
      if (std::string(actions[next].action) == "lock_next_target")
        world.input->setPolledActionValue(Name32("move"), glm::vec2(-1.0f, 0.0f));
      world.input->queueInputAction(Name32(actions[next].action), 0u);
      ++next;
    }
    // The in-game menu closes itself after half a second.
    if (frame == 430u && states->getTopGameStateName() == Name32("NextUI"))
      states->popGameState();
    // The block button is held from its press to its release.
    if (frame == 120u || frame == 150u)
      world.input->setActionValue(Name32("activate_block"), frame == 120u ? 1.0f : 0.0f);
    // The second enemy has been worn down by the time of the finisher: little health left,
    // open to a finishing move, and the player has the energy for it.
    if (frame == 190u)
    {
      CharacterStatsComponent* worn = enemies[1]->findComponent<CharacterStatsComponent>();
      worn->setHealth(0.2f);
      enemies[1]->findComponent<ActorControllerComponent>()->addActorFlags(0x10000u);
      world.stats().setMana(1.0f);
    }
    ActorControllerComponent& actor = world.actor();
    if (SkillInstance* running = actor.getCurrentSkillInstance())
    {
      running->m_CurrentTime += dt;
      if (running->m_CurrentTime >= running->getSkill()->m_Duration)
      {
        actor.finishCurrentSkillInstance();
        actor.setActorState(0u, Name32(), Name32());
      }
    }
    TimedActionSequenceManager::getInstance()->update(dt);
    InterpolatorManager::getInstance()->update(dt);
    world.input->deliverQueuedActions(states->getTopGameState());
    if (menuAsked)
    {
      menuAsked = false;
      states->pushGameState(Name32("NextUI"));
    }
    world.input->setPolledActionValue(Name32("move"), glm::vec2(0.0f));
    for (GameState* gameState : std::vector<GameState*>(states->getStack()))
    {
      if (gameState->isActive())
        gameState->runUpdateJob(dt);
    }
    const auto& played = TimedActionSequenceManager::getInstance()->getPlayed();
    for (; sequencesSeen < played.size(); ++sequencesSeen)
      note("sequence " + std::string(played[sequencesSeen].name.toString().c_str()));
    const SkillInstance* running = actor.getCurrentSkillInstance();
    const Name32 runningName = running != nullptr ? running->getSkillName() : Name32();
    if (runningName != skill)
    {
      skill = runningName;
      if (skill.valid())
        note("skill " + std::string(skill.toString().c_str()));
    }
    if (state.getLockedTarget() != locked)
    {
      locked = state.getLockedTarget();
      note(locked != nullptr ? std::string("lock ") + locked->getName().toString().c_str() : std::string("unlock"));
    }
    if (state.m_AlternateStance != blocking)
    {
      blocking = state.m_AlternateStance;
      note(blocking ? "block stance" : "block stance left");
    }
    if (state.m_FinisherSequence != nullptr && !finishing)
      note("finisher on " + std::string(state.getFinisherTarget() != nullptr ? state.getFinisherTarget()->getName().toString().c_str() : "nobody"));
    finishing = state.m_FinisherSequence != nullptr;
    if (states->getTopGameStateName() != top)
    {
      top = states->getTopGameStateName();
      note("top " + std::string(top.toString().c_str()));
    }
    if (state.m_QuickSlotMenuOpen[0].open != wheelOpen)
    {
      wheelOpen = state.m_QuickSlotMenuOpen[0].open;
      char line[64];
      std::snprintf(line, sizeof(line), "drone wheel %s, selection clock %.2f", wheelOpen ? "open" : "closed",
                    selectionClock->getSpeedMultiplier());
      note(line);
    }
    if (world.module->getNotifications().size() != notifications)
    {
      notifications = world.module->getNotifications().size();
      note("notifications " + std::to_string(notifications));
    }
    const uint32_t uses = static_cast<uint32_t>(state.m_DroneCooldowns.size());
    if (state.m_DroneCooldowns[Name32("mod_gun").getHash()].remaining > 0.0f && droneUses == 0u)
    {
      droneUses = uses;
      note("drone gun cooling down");
    }
  }
  world.player->disconnect(Name32(0x9495FA5Cu), openMenu);
  while (states->getTopGameState() != nullptr)
    states->popGameState();
  Tessel::UI3D::ShapeManager::getInstance()->removeShape(wheel);
  Tessel::UI3D::ShapeManager::getInstance()->removeShape(otherWheel);
  selectionClock->setSpeedMultiplier(1.0f);
  TimedActionSequenceManager::getInstance()->clear();
  Vantrel::TutorialHints::showOverlayHint(Name32());
  NextMainGameState::ms_SprintLatch = false;
  NextMainGameState::ms_RefusalHintThreshold = 2.0f;
  NextMainGameState::ms_RefusalHintCount = 0;

  std::string all;
  for (const std::string& line : transcript)
    all += line + "\n";
  // Every press reaches the attack request through the dispatch: a light attack; a second
  // light press inside its combo window follows it up with slash_2 (the press also comes
  // within the mash window, but the skill has no mash skill); a heavy press inside slash_2's
  // window chains the smash; a light press outside the smash's window takes over early. The
  // lock takes the enemy ahead and the stick to the left switches to the other; the block
  // button holds the block stance until it is let go; the worn-down second enemy offers its
  // finisher, which plays the attacker and target sequences of the head and lets go of the
  // lock; the drone uses its gun and its cool-down runs; the drone wheel slows the selection
  // clock to a tenth while open; once the finisher has ended the lock switches on by itself
  // to the remaining enemy; the in-game menu goes on top, which deactivates the state and lets
  // go of the lock, and comes off, the state taking the remembered target again; the lock
  // toggles off; a last light attack.
  const std::vector<std::string> expected = {
      "f10 skill 0xDEA407CB",
      "f25 skill slash_2",
      "f40 skill smash",
      "f45 skill 0xDEA407CB",
      "f70 lock grunt_a",
      "f90 lock grunt_b",
      "f120 block stance",
      "f150 block stance left",
      "f190 sequence 0x3513732C",
      "f200 sequence Finisher_as_hand1_head_attacker",
      "f200 sequence Finisher_as_hand1_head_target",
      "f200 sequence 0x47293667",
      "f200 sequence 0xDA6F0ACE",
      "f200 unlock",
      "f200 finisher on grunt_b",
      "f240 drone gun cooling down",
      "f300 drone wheel open, selection clock 0.10",
      "f330 drone wheel closed, selection clock 1.00",
      "f350 lock grunt_a",
      "f400 unlock",
      "f400 top NextUI",
      "f430 lock grunt_a",
      "f430 top NextMain",
      "f470 unlock",
      "f520 skill 0xDEA407CB",
  };
  EXPECT_EQ(transcript, expected) << all;
}
} // namespace
