// The tutorial's block and evade prompts during an enemy attack: the windows a started skill
// leaves, their withdrawal when it ends, and the frame step that shows one hint at a time.

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCombat.h"
#include "TesselCoreCombatReport.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLog.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCoreTimer.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTApplicationModule.h"
#include "VTGameplay.h"
#include "VTNextMainGameState.h"
#include "VTTutorialHintWindows.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace hard_coded_gameplay_tutorial_hints_test
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::UI3D::ImageComponent;
using Tessel::UI3D::Shape;
using Vantrel::activeBlockHint;
using Vantrel::activeBlockHintMarked;
using Vantrel::activeBlockHintShown;
using Vantrel::evasiveMoveMarks;
using Vantrel::hintWindows;

// The digit is the window kind a mark of this name produces: 0 down, 1 up, 2 right, 3 left, and 4,
// which shares the down prompt with 0. Kind 5, the evade, has no timing mark here and comes from
// hits.
const Name32 kMarkKind0(0x7EF56DFFu);
const Name32 kMarkKind1(0x67A59006u);
const Name32 kMarkKind2(0xD6DE76CBu);
const Name32 kMarkKind3(0xA9A1C5F8u);
const Name32 kMarkKind4(0xA289DBA8u);
const Name32 kPromptDown(0xC9FD4752u);
const Name32 kPromptUp(0xA32FEFD9u);
const Name32 kPromptRight(0x1268D69Eu);
const Name32 kPromptLeft(0xB0825AE5u);
const Name32 kSideEvade(0x66A9B959u);
const Name32 kBackEvade(0x33A56829u);
// The actor state the attackers are put in while their skill runs; stop() sets it back to 0.
constexpr uint32_t kAttacking = 9u;

// An enemy that attacks: its actor runs a skill instance while in the attacking state.
struct Attacker
{
  explicit Attacker(const char* p_Name) : object(new GameObject(Name32(p_Name)))
  {
    // Both components are needed: actor() dereferences the controller without a check, and
    // lockOn() takes the node as the locked target.
    object->addComponent(Ptr<GameObjectComponent>(new ActorControllerComponent()));
    object->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
  }
  ActorControllerComponent& actor() { return *object->findComponent<ActorControllerComponent>(); }
  // Starts the skill as the engine would, without its messages.
  SkillInstance* attack(Skill& p_Skill)
  {
    // Each call makes a new instance, so starting the same skill twice gives two different
    // pointers to compare with.
    instances.push_back(std::make_unique<SkillInstance>(&p_Skill, object.get()));
    actor().setCurrentSkillInstance(instances.back().get());
    actor().setActorState(kAttacking, Name32(), Name32());
    return instances.back().get();
  }
  void stop()
  {
    // The instance is only detached from the actor; it stays in the list, so pointers kept by hint
    // windows remain valid.
    actor().setCurrentSkillInstance(nullptr);
    actor().setActorState(0u, Name32(), Name32());
  }

  Ptr<GameObject> object;
  // Keeps instances of earlier attacks alive until the attacker goes. Each is allocated on its
  // own, so its address does not change when the vector grows.
  std::vector<std::unique_ptr<SkillInstance>> instances;
};

// The part of a pending window that a case can write down in advance. The owner and the instance
// exist only at run time and are compared on hintWindows directly.
struct Window
{
  int32_t kind;
  float start;
  float end;
  Name32 hint;
};

// The comparable part of a pending evade mark: the time it comes due and the evasive skill it
// offers.
struct Mark
{
  float time;
  Name32 skill;
};

// Copies the global list in its own order; the cases compare index by index, so the order in which
// windows are added matters.
std::vector<Window> pendingWindows()
{
  std::vector<Window> windows;
  for (const Vantrel::PendingDirectionalBlockHint& window : hintWindows)
    windows.push_back(Window{window.kind, window.windowStart, window.windowEnd, window.hintName});
  return windows;
}

std::vector<Mark> pendingMarks()
{
  std::vector<Mark> marks;
  for (const Vantrel::PendingEvasiveMoveHint& mark : evasiveMoveMarks)
    marks.push_back(Mark{mark.time, mark.skillName});
  return marks;
}

// Builds the application, its module, the hint shapes, the main state and a player around the hint
// code. The windows, the marks, the shown hint and the implant flags are globals, so both
// constructor and destructor reset them. Members are initialised in declaration order: the module
// needs the application, and the gameplay reference needs the module.
class HardCodedGameplayTutorialHints : public ::testing::Test
{
protected:
  HardCodedGameplayTutorialHints()
  {
    InterpolatorManager::getInstance()->clear();
    Vantrel::clearTutorialHintWindows();
    // The shape names are set up by the gameplay object, so the module has to exist by now; its
    // member initialiser has already run.
    shapes.createShape(Vantrel::g_TutorialHintShape.getName());
    // Each hint shape needs an image component, since marking a hint sets the colour of that
    // component.
    for (const ObjectID& id : Vantrel::g_TutorialHintSkillShapes)
      shapes.createShape(id.getName())->addComponent(Name32("Image"));
    next = std::make_unique<Vantrel::NextMainGameState>(&nextDesc);
    player->addComponent(Ptr<GameObjectComponent>(new ActorControllerComponent()));
    gameplay.m_Player.player = player.get();
    gameplay.m_Player.actorController = player->getComponent<ActorControllerComponent>();
    // On for every test by default, because block hints do not show without it; a test that needs
    // it off turns it off itself.
    setHintImplant(true);
  }
  ~HardCodedGameplayTutorialHints() override
  {
    Vantrel::clearTutorialHintWindows();
    setHintImplant(false);
    // As a member it would otherwise be destroyed after this body, and so after the application
    // has been deleted.
    next.reset();
    InterpolatorManager::getInstance()->clear();
    delete application;
  }

  // Writes a global total, not a property of the player, which is why the destructor has to switch
  // it off again.
  static void setHintImplant(bool p_On)
  {
    Vantrel::g_ImplantModifierTotals.Flags[Vantrel::ImplantModifierTotals::kDirectionalBlockHints] = p_On;
  }
  void lockOn(Attacker& p_Attacker) { next->m_LockedTarget = p_Attacker.object->getComponent<NodeComponent>(); }

  // Index 0 is the backdrop and 1 to 5 are arrows. Kinds 0 and 4 use arrow 1, kind 1 uses arrow 2
  // and kind 2 uses arrow 3.
  Shape* hintShape(uint32_t p_Index) { return shapes.getObjectByID(Vantrel::g_TutorialHintSkillShapes[p_Index]); }
  // The arrows (1 to 5) on screen.
  std::vector<uint32_t> shownArrows()
  {
    std::vector<uint32_t> shown;
    for (uint32_t index = 1u; index < Vantrel::kTutorialHintShapeCount; ++index)
    {
      if (hintShape(index)->isVisible())
        shown.push_back(index);
    }
    return shown;
  }
  // Used between rounds of a test, so that an arrow left visible by the previous round does not
  // appear in shownArrows().
  void hideAllArrows()
  {
    for (uint32_t index = 1u; index < Vantrel::kTutorialHintShapeCount; ++index)
      hintShape(index)->setVisible(false);
  }

  // A skill with a mark of the kind at the moment and the given length.
  static Skill markedSkill(const char* p_Name, Name32 p_Mark, float p_Time, float p_Duration = 3.0f)
  {
    Skill skill{Name32(p_Name)};
    // The mark must not lie after the duration, or the skill leaves no window; callers with late
    // marks therefore pass a longer duration.
    skill.m_Duration = p_Duration;
    skill.m_TimingMarks.push_back(Skill::TimingMark{p_Time, p_Mark});
    return skill;
  }

  // The game module owns the scripted gameplay, which names the hint shapes.
  static Vantrel::VantrelAppModule* startModule(Application* p_Application)
  {
    auto* module = new Vantrel::VantrelAppModule(Name32("Ostrakon 2"));
    p_Application->setApplicationModule(module);
    return module;
  }

  Application* application = new Application();
  Vantrel::VantrelAppModule* module = startModule(application);
  Tessel::UI3D::ShapeManager shapes;
  // Refers into the module, so it must not be used once the application has been deleted.
  Vantrel::HardCodedGameplay& gameplay = module->getGameplay();
  // Declared before the state that is given its address, so it outlives that state.
  TaskDesc nextDesc{Name32("NextMain")};
  std::unique_ptr<Vantrel::NextMainGameState> next;
  Ptr<GameObject> player{new GameObject(Name32("player"))};
};

// What a started skill leaves behind, by its timing data.
TEST_F(HardCodedGameplayTutorialHints, AStartedSkillLeavesWindowsAndMarksByItsTiming)
{
  struct Case
  {
    const char* what;
    // A plain function pointer, which a lambda without captures converts to; it fills a fresh
    // skill, so no timing data carries over between cases.
    void (*build)(Skill&);
    bool resumed;
    // The message bits of the player that can turn an unprompted hit into a prompted one.
    uint32_t playerMessageFlags;
    std::vector<Window> windows;
    std::vector<Mark> marks;
  };
  // A window opens 0.65 s before its moment, but not before 0. It closes 1 s after a timing mark,
  // or after a hit by the third value of the hit's definition. A mark at 2.0 s gives 1.35 to 3.0.
  // Evade marks come 0.15 s before the hit, so a hit at 1.0 s gives 0.85.
  const Case cases[] = {
      {"a mark at the very end makes a window, one after it none",
       [](Skill& s) {
         // The duration itself is still inside: the mark at 2.0 s counts, the one at 2.01 s does
         // not.
         s.m_Duration = 2.0f;
         s.m_TimingMarks = {{2.0f, kMarkKind1}, {2.01f, kMarkKind2}};
       },
       false, 0u, {{1, 1.35f, 3.0f, kPromptUp}}, {}},
      {"every mark kind has its prompt; other marks and early moments make none",
       [](Skill& s) {
         s.m_Duration = 3.0f;
         // The mark at 0.3 s would open at -0.35 s and is held at 0, while its end stays at 1.3 s.
         // The footstep is no prompt mark and is passed over.
         s.m_TimingMarks = {{0.3f, kMarkKind0}, {1.0f, kMarkKind2}, {1.5f, Name32("footstep")}, {2.0f, kMarkKind3}, {2.5f, kMarkKind4}};
       },
       false, 0u, {{0, 0.0f, 1.3f, kPromptDown}, {2, 0.35f, 2.0f, kPromptRight}, {3, 1.35f, 3.0f, kPromptLeft}, {4, 1.85f, 3.5f, kPromptDown}}, {}},
      {"only the first eight marks count",
       [](Skill& s) {
         s.m_Duration = 10.0f;
         // The ninth mark, at 9.0 s, lies well inside the 10 s duration, so only the limit of
         // eight can drop it.
         for (int i = 0; i < 9; ++i)
           s.m_TimingMarks.push_back({1.0f + static_cast<float>(i), kMarkKind1});
       },
       false, 0u,
       {{1, 0.35f, 2.0f, kPromptUp}, {1, 1.35f, 3.0f, kPromptUp}, {1, 2.35f, 4.0f, kPromptUp}, {1, 3.35f, 5.0f, kPromptUp},
        {1, 4.35f, 6.0f, kPromptUp}, {1, 5.35f, 7.0f, kPromptUp}, {1, 6.35f, 8.0f, kPromptUp}, {1, 7.35f, 9.0f, kPromptUp}},
       {}},
      {"a resumed skill counts from its start offset",
       [](Skill& s) {
         s.m_Duration = 2.0f;
         // The mark at 0.3 s is already past at the 0.4 s offset. The one at 0.5 s is 0.1 s away,
         // so its window opens at 0 and ends at 0.1 + 1.0 = 1.1 s.
         s.m_StartOffset = 0.4f;
         s.m_TimingMarks = {{0.3f, kMarkKind1}, {0.5f, kMarkKind1}};
       },
       true, 0u, {{1, 0.0f, 1.1f, kPromptUp}}, {}},
      {"a prompted hit blocks by its direction; a long window is cut at 10 s",
       [](Skill& s) {
         s.m_Duration = 5.0f;
         // The fourth value is the direction: positive x gives right, negative x left, positive y
         // up and negative y down. The last one is too short to have a direction and falls to kind
         // 4. The first asks for 30 s and is cut to 10 s, ending at 1 + 10 = 11.
         s.m_HitDefinitions = {{0x80u, 0u, 30.0f, {0.5f, 0.0f}, 0u},  {0x80u, 0u, 0.5f, {-0.5f, 0.0f}, 0u},
                               {0x80u, 0u, 0.5f, {0.0f, 1.0f}, 0u},   {0x80u, 0u, 0.5f, {0.0f, -1.0f}, 0u},
                               {0x80u, 0u, 0.5f, {1e-7f, 1e-7f}, 0u}};
         s.m_HitWindows = {{1.0f, 0u}, {1.0f, 1u}, {1.0f, 2u}, {1.0f, 3u}, {1.0f, 4u}};
       },
       false, 0u,
       {{2, 0.35f, 11.0f, kPromptRight}, {3, 0.35f, 1.5f, kPromptLeft}, {1, 0.35f, 1.5f, kPromptUp}, {0, 0.35f, 1.5f, kPromptDown},
        {4, 0.35f, 1.5f, kPromptDown}},
       {}},
      {"a hit that cannot be blocked asks for an evade",
       [](Skill& s) {
         s.m_Duration = 5.0f;
         s.m_HitDefinitions = {{0x1000080u, 0u, 1.0f, {1.0f, 0.0f}, 0u},   // the hit's own flag
                               {0x80u, 0x0001u, 1.0f, {1.0f, 0.0f}, 0u},    // a message no block stops
                               {0x80u, 0x0801u, 1.0f, {1.0f, 0.0f}, 0u}};  // a blockable message
         // The three hits are spaced a second apart to tell their windows apart. The first two
         // become kind 5 with a blank prompt; the third carries 0x0800 beside the same 0x0001 and
         // stays a block to the right.
         s.m_HitWindows = {{1.0f, 0u}, {2.0f, 1u}, {3.0f, 2u}};
       },
       false, 0u, {{5, 0.35f, 2.0f, Name32::Blank}, {5, 1.35f, 3.0f, Name32::Blank}, {2, 2.35f, 4.0f, kPromptRight}}, {}},
      {"a skill that cannot be blocked makes every prompt an evade",
       [](Skill& s) {
         s.m_Duration = 5.0f;
         // The hit itself could be blocked, as its flags are those of an ordinary prompted hit;
         // this skill flag alone changes the window to kind 5.
         s.m_Flags2 = 0x20u;
         s.m_HitDefinitions = {{0x80u, 0u, 1.0f, {1.0f, 0.0f}, 0u}};
         s.m_HitWindows = {{1.0f, 0u}};
       },
       false, 0u, {{5, 0.35f, 2.0f, Name32::Blank}}, {}},
      {"an unprompted hit is prompted when its messages are the player's",
       [](Skill& s) {
         s.m_Duration = 5.0f;
         // Neither hit has the 0x80 flag, and both share a bit with the player's 0x000C. Only the
         // first also has 0x0800 and leaves a window; the second leaves nothing.
         s.m_HitDefinitions = {{0u, 0x0808u, 1.0f, {0.0f, 1.0f}, 0u}, {0u, 0x0004u, 1.0f, {0.0f, 1.0f}, 0u}};
         s.m_HitWindows = {{1.0f, 0u}, {2.0f, 1u}};
       },
       false, 0x000Cu, {{1, 0.35f, 2.0f, kPromptUp}}, {}},
      {"a skill that suppresses block prompts still marks its evades",
       [](Skill& s) {
         s.m_Duration = 5.0f;
         // This flag drops the window but not the evade mark: the last value of the definition, 3,
         // still offers the side evade at 1.0 - 0.15 = 0.85 s.
         s.m_Flags = 0x40000u;
         s.m_HitDefinitions = {{0x80u, 0u, 1.0f, {1.0f, 0.0f}, 3u}};
         s.m_HitWindows = {{1.0f, 0u}};
       },
       false, 0u, {}, {{0.85f, kSideEvade}}},
      {"marks win over hits; evade marks keep the skill's own clock",
       [](Skill& s) {
         s.m_Duration = 5.0f;
         s.m_StartOffset = 0.5f;
         // With a mark present the hits leave no windows of their own. The mark is counted from
         // the offset: 1.5 - 0.5 = 1.0 s, which gives 0.35 to 2.0.
         s.m_TimingMarks = {{1.5f, kMarkKind3}};
         s.m_HitDefinitions = {{0x80u, 0u, 1.0f, {1.0f, 0.0f}, 1u}, {0x80u, 0u, 1.0f, {1.0f, 0.0f}, 3u}, {0x80u, 0u, 1.0f, {1.0f, 0.0f}, 2u}};
         // Evade times do not subtract the offset: 0.6 gives 0.45 with the back evade, 2.0 gives
         // 1.85 with the side evade. The hit at 3.0 s has the value 2 and offers none, and the one
         // at 0.2 s lies before the 0.5 s offset.
         s.m_HitWindows = {{0.6f, 0u}, {2.0f, 1u}, {3.0f, 2u}, {0.2f, 1u}};
       },
       true, 0u, {{3, 0.35f, 2.0f, kPromptLeft}}, {{0.45f, kBackEvade}, {1.85f, kSideEvade}}},
      {"a hit naming a definition the skill lacks is skipped",
       [](Skill& s) {
         s.m_Duration = 5.0f;
         s.m_HitDefinitions = {{0x80u, 0u, 1.0f, {1.0f, 0.0f}, 3u}};
         // Index 7 is out of range with a single definition. The hit after it must still be
         // handled, so one bad index does not end the loop.
         s.m_HitWindows = {{1.0f, 7u}, {2.0f, 0u}};
       },
       false, 0u, {{2, 1.35f, 3.0f, kPromptRight}}, {{1.85f, kSideEvade}}},
  };
  for (const Case& c : cases)
  {
    Vantrel::clearTutorialHintWindows();
    Skill skill{Name32("enemy_attack")};
    c.build(skill);
    Attacker enemy("enemy");
    SkillInstance* instance = enemy.attack(skill);
    // Set before the windows are made, because the start offset is taken into account only for an
    // instance with this flag.
    instance->m_Flags = c.resumed ? 0x100u : 0u;
    player->findComponent<ActorControllerComponent>()->m_CustomGameMessageFlags = c.playerMessageFlags;
    gameplay.addSkillHintWindows(enemy.object.get(), &skill);

    const std::vector<Window> windows = pendingWindows();
    // The sizes are asserted, not just expected, because the loop below indexes both lists.
    ASSERT_EQ(windows.size(), c.windows.size()) << c.what;
    for (size_t i = 0u; i < windows.size(); ++i)
    {
      EXPECT_EQ(windows[i].kind, c.windows[i].kind) << c.what << " #" << i;
      EXPECT_NEAR(windows[i].start, c.windows[i].start, 1e-5f) << c.what << " #" << i;
      EXPECT_NEAR(windows[i].end, c.windows[i].end, 1e-5f) << c.what << " #" << i;
      EXPECT_EQ(windows[i].hint, c.windows[i].hint) << c.what << " #" << i;
      // The running instance is the one attack() returned, so each window can later be matched to
      // exactly this use of the skill.
      EXPECT_EQ(hintWindows[i].skillInstance, instance) << c.what;
      EXPECT_EQ(hintWindows[i].owner.getLive(), &enemy.actor()) << c.what;
    }
    const std::vector<Mark> marks = pendingMarks();
    ASSERT_EQ(marks.size(), c.marks.size()) << c.what;
    for (size_t i = 0u; i < marks.size(); ++i)
    {
      EXPECT_NEAR(marks[i].time, c.marks[i].time, 1e-5f) << c.what << " #" << i;
      EXPECT_EQ(marks[i].skill, c.marks[i].skill) << c.what << " #" << i;
      EXPECT_EQ(evasiveMoveMarks[i].owner, enemy.object.get()) << c.what;
    }
    // The windows refer to the enemy and its instance, which both end with this round of the loop.
    Vantrel::clearTutorialHintWindows();
  }
}

// A skill the actor does not run now leaves windows without an instance; an object without an
// actor leaves none.
TEST_F(HardCodedGameplayTutorialHints, WindowsKeepTheRunningInstanceOnlyWhenItRunsThatSkill)
{
  Skill hinted = markedSkill("swing", kMarkKind1, 1.0f);
  Skill other = markedSkill("kick", kMarkKind1, 1.0f);
  Attacker enemy("enemy");
  // The actor runs the kick while windows for the swing are added, so there is no matching
  // instance to store.
  enemy.attack(other);
  gameplay.addSkillHintWindows(enemy.object.get(), &hinted);
  ASSERT_EQ(hintWindows.size(), 1u);
  EXPECT_EQ(hintWindows[0].skillInstance, nullptr);

  GameObject statue(Name32("statue"));
  gameplay.addSkillHintWindows(&statue, &hinted);
  EXPECT_EQ(hintWindows.size(), 1u);
}

// The engine announces started and ended skills; the gameplay object's handlers turn them into
// windows and take them back, and leave events of other senders alone.
TEST_F(HardCodedGameplayTutorialHints, SkillEventsOfTheEngineAddAndWithdrawWindows)
{
  Skill swing = markedSkill("swing", kMarkKind2, 1.0f, 2.0f);
  Attacker enemy("enemy");
  lockOn(enemy);
  // The state is set by hand because this test starts the skill through activateSkill() and not
  // through attack().
  enemy.actor().setActorState(kAttacking, Name32(), Name32());
  // No call to addSkillHintWindows() follows: the window checked next can only come from the event
  // this start sends. The mark at 1.0 s makes it 0.35 to 2.0.
  SkillInstance* instance = enemy.actor().activateSkill(&swing, false, Name32(), 0u, Name32(), 1.0f, 1.0f, nullptr);
  ASSERT_EQ(hintWindows.size(), 1u);
  EXPECT_EQ(hintWindows[0].skillInstance, instance);
  gameplay.updateTutorialHints(0.5f);
  ASSERT_TRUE(activeBlockHintShown);

  // The skill runs out: its windows go and the shown hint's time ends.
  enemy.actor().updateSkill(2.0f);
  EXPECT_TRUE(hintWindows.empty());
  // The shown hint is not taken down here; an end time of 0 leaves it to the next frame step to
  // close it.
  EXPECT_EQ(activeBlockHint.windowEnd, 0.0f);

  // Arguments that are not a skill event of a game object change nothing.
  Object notAnObject(Name32("thing"));
  // A skill event whose sender is a plain object and not a game object.
  const ObjectSkillEventArgs foreign(&notAnObject, &notAnObject, &swing);
  // The opposite mismatch: the sender is a game object, but the arguments carry no skill.
  const ObjectEventArgs plain(enemy.object.get(), enemy.object.get(), 0u);
  for (const EventArgs* args : {static_cast<const EventArgs*>(&foreign), static_cast<const EventArgs*>(&plain)})
  {
    EXPECT_FALSE(gameplay.onEventSkillStartedHintWindows(args));
    EXPECT_FALSE(gameplay.onEventSkillEndedHintWindows(args));
  }
  EXPECT_TRUE(hintWindows.empty());
}

TEST_F(HardCodedGameplayTutorialHints, EndingASkillWithdrawsOnlyThatOwnersWindowsOfThatSkill)
{
  Skill swing = markedSkill("swing", kMarkKind1, 1.0f);
  Skill kick = markedSkill("kick", kMarkKind2, 1.0f);
  Attacker first("first");
  Attacker second("second");
  first.attack(swing);
  second.attack(swing);
  // The list now becomes the first attacker's swing, its kick, then the second's swing, so a
  // removal by owner alone or by skill alone would take one too many.
  gameplay.addSkillHintWindows(first.object.get(), &swing);
  gameplay.addSkillHintWindows(first.object.get(), &kick);
  gameplay.addSkillHintWindows(second.object.get(), &swing);

  // Before any hint was shown the windows are left to the frame step.
  gameplay.removeSkillHintWindows(first.object.get(), swing.getName());
  EXPECT_EQ(hintWindows.size(), 3u);

  // The first attacker's swing is on screen.
  activeBlockHint = hintWindows[0];
  activeBlockHintShown = true;
  gameplay.removeSkillHintWindows(first.object.get(), swing.getName());
  ASSERT_EQ(hintWindows.size(), 2u);
  // The two remaining windows keep their order: the kick has moved up to index 0.
  EXPECT_EQ(hintWindows[0].skillName, kick.getName());
  EXPECT_EQ(hintWindows[1].owner.getLive(), &second.actor());
  EXPECT_EQ(activeBlockHint.windowEnd, 0.0f);
}

TEST_F(HardCodedGameplayTutorialHints, TheWindowClosestToOpeningIsShownOnceWithinReach)
{
  // Windows opening in 2.4 s and in 1.0 s.
  Skill combo{Name32("combo")};
  combo.m_Duration = 5.0f;
  // The later window is listed first on purpose: 3.05 - 0.65 = 2.4 s comes before 1.65 - 0.65 =
  // 1.0 s, so taking the first entry would be noticed.
  combo.m_TimingMarks = {{3.05f, kMarkKind3}, {1.65f, kMarkKind1}};
  Attacker enemy("enemy");
  enemy.attack(combo);
  gameplay.addSkillHintWindows(enemy.object.get(), &combo);

  // Nobody is locked on: nothing shows; the lock on the attacker shows the sooner window.
  gameplay.updateTutorialHints(0.0f);
  EXPECT_FALSE(activeBlockHintShown);
  lockOn(enemy);
  // No time passes in this step, so the lock alone makes the difference from the step before.
  gameplay.updateTutorialHints(0.0f);
  ASSERT_TRUE(activeBlockHintShown);
  EXPECT_EQ(activeBlockHint.kind, 1);
  EXPECT_EQ(shownArrows(), (std::vector<uint32_t>{2u}));
  // A new hint pops: its arrow starts at one and a half times its size and the scale is animated
  // from there.
  EXPECT_EQ(hintShape(2)->getScale(), glm::vec3(1.5f));
  EXPECT_TRUE(hintShape(2)->isPropertyAnimated(Name32("Scale")));

  // A window opening in 2.6 s waits until it is 2.5 s away.
  Vantrel::clearTutorialHintWindows();
  hideAllArrows();
  Skill late = markedSkill("late", kMarkKind2, 3.25f, 5.0f);
  enemy.attack(late);
  gameplay.addSkillHintWindows(enemy.object.get(), &late);
  // After 0.09 s the window is 2.51 s away and still out of reach; the next 0.02 s bring it to
  // 2.49 s.
  gameplay.updateTutorialHints(0.09f);
  EXPECT_FALSE(activeBlockHintShown);
  gameplay.updateTutorialHints(0.02f);
  EXPECT_TRUE(activeBlockHintShown);
  EXPECT_EQ(shownArrows(), (std::vector<uint32_t>{3u}));
}

TEST_F(HardCodedGameplayTutorialHints, AnyAttackerSkillNeedsNoLockButTheImplant)
{
  Skill anyone = markedSkill("anyone", kMarkKind1, 1.0f);
  // Attackers running a skill of this name show their hints without being locked on; the test
  // never calls lockOn().
  anyone.m_Name = Name32(0x0048A48Du);
  Attacker enemy("enemy");
  enemy.attack(anyone);
  anyone.m_HitDefinitions = {{0x80u, 0u, 1.0f, {0.0f, 1.0f}, 3u}};
  // The timing mark still makes the block window, 0.35 to 2.0 s, while this hit adds only the
  // evade mark at 0.5 - 0.15 = 0.35 s.
  anyone.m_HitWindows = {{0.5f, 0u}};

  setHintImplant(false);
  gameplay.addSkillHintWindows(enemy.object.get(), &anyone);
  // At 0.2 s the window is within reach, so only the missing implant keeps the hint away.
  gameplay.updateTutorialHints(0.2f);
  EXPECT_FALSE(activeBlockHintShown);
  // Evade marks fire without the implant: the evasive skill is offered for a second.
  gameplay.updateTutorialHints(0.2f);
  EXPECT_EQ(gameplay.getEvasiveMoveHintSkill(), kSideEvade);
  // 0.9 s after the frame that offered it the evade is still there; another 0.2 s make 1.1 s and
  // end it.
  gameplay.updateTutorialHints(0.9f);
  EXPECT_EQ(gameplay.getEvasiveMoveHintSkill(), kSideEvade);
  gameplay.updateTutorialHints(0.2f);
  EXPECT_FALSE(gameplay.getEvasiveMoveHintSkill().valid());

  setHintImplant(true);
  // 1.5 s have passed and the window runs to 2.0 s, so switching the implant on shows it without
  // any further time.
  gameplay.updateTutorialHints(0.0f);
  EXPECT_TRUE(activeBlockHintShown);
  EXPECT_FALSE(gameplay.getDirectionalBlockHintSkill().valid());
}

TEST_F(HardCodedGameplayTutorialHints, AnAttackerThatBreaksOffTakesItsUnmarkedHintAtOnce)
{
  Skill swing = markedSkill("swing", kMarkKind1, 1.0f);
  Skill feint = markedSkill("feint", kMarkKind2, 1.0f);
  Attacker enemy("enemy");
  lockOn(enemy);
  enemy.attack(swing);
  gameplay.addSkillHintWindows(enemy.object.get(), &swing);
  // Added twice so that a second window of the abandoned swing is waiting; it must go too and not
  // replace the first on screen.
  gameplay.addSkillHintWindows(enemy.object.get(), &swing);
  gameplay.updateTutorialHints(0.1f);
  ASSERT_TRUE(activeBlockHintShown);

  // The feint gets no windows here, so an empty list afterwards means that the swing's were
  // dropped.
  enemy.attack(feint);
  gameplay.updateTutorialHints(0.1f);
  EXPECT_FALSE(activeBlockHintShown);
  EXPECT_TRUE(hintWindows.empty());
  EXPECT_TRUE(shownArrows().empty());
  // The backdrop fades away.
  InterpolatorManager::getInstance()->update(0.3f);
  EXPECT_EQ(hintShape(0)->getAlphaValue(), 0.0f);
}

// The combat rules colour the shown hint of the exchanged attack; a marked hint outlives its
// attack by at least half a second.
TEST_F(HardCodedGameplayTutorialHints, AMarkedHintIsColouredAndStaysAWhile)
{
  struct Case
  {
    // The three marking methods share one signature, so a member pointer lets the same steps run
    // for each colour.
    void (Vantrel::HardCodedGameplay::*mark)(GameObject*, SkillInstance*);
    glm::vec4 colour;
  };
  const Case cases[] = {{&Vantrel::HardCodedGameplay::markActiveBlockHintGreen, {0.0f, 1.0f, 0.0f, 1.0f}},
                        {&Vantrel::HardCodedGameplay::markActiveBlockHintYellow, {1.0f, 1.0f, 0.0f, 1.0f}},
                        {&Vantrel::HardCodedGameplay::markActiveBlockHintRed, {1.0f, 0.0f, 0.0f, 1.0f}}};
  for (const Case& c : cases)
  {
    Vantrel::clearTutorialHintWindows();
    // The mark at 0.7 s gives a window from 0.05 to 1.7 s.
    Skill swing = markedSkill("swing", kMarkKind1, 0.7f);
    Attacker enemy("enemy");
    Attacker bystander("bystander");
    lockOn(enemy);
    SkillInstance* instance = enemy.attack(swing);
    gameplay.addSkillHintWindows(enemy.object.get(), &swing);
    gameplay.updateTutorialHints(0.0f);
    ASSERT_TRUE(activeBlockHintShown);
    // 1.5 s in, the window has 0.2 s left, less than the half second a marked hint stays.
    gameplay.updateTutorialHints(1.5f);
    ASSERT_TRUE(activeBlockHintShown);

    // Another attacker's exchange leaves it alone.
    (gameplay.*c.mark)(bystander.object.get(), instance);
    EXPECT_FALSE(activeBlockHintMarked);
    (gameplay.*c.mark)(enemy.object.get(), instance);
    EXPECT_TRUE(activeBlockHintMarked);
    // Arrows 1 to 4 take the colour together, although only arrow 2 is shown; arrow 5 keeps its
    // white.
    for (uint32_t index = 1u; index <= 4u; ++index)
      EXPECT_EQ(hintShape(index)->getComponentByName<ImageComponent>()->getImageColor(), c.colour);
    EXPECT_EQ(hintShape(5)->getComponentByName<ImageComponent>()->getImageColor(), glm::vec4(1.0f));

    enemy.stop();
    // This is 1.8 s, past the window's end at 1.7 s and with the attack stopped, yet the mark
    // holds the hint. At 0.6 s after the marking it goes.
    gameplay.updateTutorialHints(0.3f);
    EXPECT_TRUE(activeBlockHintShown);
    gameplay.updateTutorialHints(0.3f);
    EXPECT_FALSE(activeBlockHintShown);
  }
}

TEST_F(HardCodedGameplayTutorialHints, ANewHintOfTheSameKindDoesNotPopAgain)
{
  struct Case
  {
    Name32 first;
    Name32 second;
    uint32_t arrow;
    bool pops;
  };
  // What counts is the arrow and not the kind number: kinds 0 and 4 differ but share arrow 1, so
  // the last case does not pop.
  const Case cases[] = {{kMarkKind1, kMarkKind1, 2u, false}, {kMarkKind1, kMarkKind2, 3u, true},
                        {kMarkKind1, kMarkKind0, 1u, true},  {kMarkKind0, kMarkKind4, 1u, false}};
  for (const Case& c : cases)
  {
    Vantrel::clearTutorialHintWindows();
    hideAllArrows();
    Skill first = markedSkill("first", c.first, 0.7f, 5.0f);
    Attacker enemy("enemy");
    lockOn(enemy);
    enemy.attack(first);
    gameplay.addSkillHintWindows(enemy.object.get(), &first);
    gameplay.updateTutorialHints(0.0f);
    ASSERT_TRUE(activeBlockHintShown);
    // Its window opens at 2.0 - 0.65 = 1.35 s, within the 2.5 s reach, so it can take over at
    // once.
    Skill second = markedSkill("second", c.second, 2.0f, 5.0f);
    // Running another skill is what closes the first hint, whose own window would have lasted
    // until 1.7 s.
    enemy.attack(second);
    gameplay.addSkillHintWindows(enemy.object.get(), &second);
    // The first hint closes and the second opens in the same frame.
    gameplay.updateTutorialHints(0.1f);
    ASSERT_TRUE(activeBlockHintShown);
    EXPECT_EQ(activeBlockHint.skillName, second.getName());
    EXPECT_EQ(shownArrows(), (std::vector<uint32_t>{c.arrow}));
    // 1.5 is the scale a pop starts from; 1.0 means the arrow carried on at its normal size.
    EXPECT_EQ(hintShape(c.arrow)->getScale(), glm::vec3(c.pops ? 1.5f : 1.0f)) << c.arrow;
  }
}
} // namespace hard_coded_gameplay_tutorial_hints_test

namespace hard_coded_gameplay_tutorial_hints_test
{
// A finisher's sequence hides the hints; their timers go on, on the hint clock.
TEST_F(HardCodedGameplayTutorialHints, DuringAFinisherTheHintsHideButTheirTimersRunOnTheHintClock)
{
  // The hint timers look this clock up by its name, so it has to exist under this value for the
  // speed to have an effect.
  Clock* hintClock = ClockManager::getInstance()->createClock(Name32(0xE95D30FCu));
  hintClock->setSpeedMultiplier(0.5f);
  TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
  // At 10 s the sequence is far longer than the steps below, so it does not run out during the
  // test.
  sequences->addSequence(Name32("finisher_sequence"), Name32(), {}, 10.0f);
  next->m_FinisherSequence = sequences->playActionSequence(Name32("finisher_sequence"), player.get(), 0u);
  // Both the instance and the name are set to put the state into a finisher, and both are cleared
  // below to end it.
  next->m_FinisherSequenceName = Name32("finisher_sequence");
  ASSERT_TRUE(next->isFinisherSequencePlaying());

  Skill sweep{Name32("sweep")};
  sweep.m_Duration = 3.0f;
  sweep.m_HitDefinitions = {{0u, 0u, 1.0f, {0.0f, 0.0f}, 1u}};
  // Due at 0.55 - 0.15 = 0.4 s. The definition has no prompt flag, so this hit adds an evade mark
  // but no block window.
  sweep.m_HitWindows = {{0.55f, 0u}};  // the back evade is offered 0.4 s in
  Attacker enemy("enemy");
  enemy.attack(sweep);
  gameplay.addSkillHintWindows(enemy.object.get(), &sweep);
  Shape* root = shapes.getObjectByID(Vantrel::g_TutorialHintShape);
  // Half speed: 0.7 s of frames are 0.35 s of hints.
  gameplay.updateTutorialHints(0.7f);
  EXPECT_FALSE(root->isVisible());
  EXPECT_FALSE(gameplay.getEvasiveMoveHintSkill().valid());
  // Adds 0.1 s on the half-speed clock, 0.45 s in all, which passes the mark while the finisher is
  // still playing.
  gameplay.updateTutorialHints(0.2f);
  EXPECT_EQ(gameplay.getEvasiveMoveHintSkill(), kBackEvade);

  next->m_FinisherSequence = nullptr;
  next->m_FinisherSequenceName = Name32();
  // A step of no length is enough to bring the root shape back, as visibility follows the finisher
  // and not the timers.
  gameplay.updateTutorialHints(0.0f);
  EXPECT_TRUE(root->isVisible());
  // The clock belongs to a shared manager, so its normal speed is restored for later tests.
  hintClock->setSpeedMultiplier(1.0f);
  sequences->clear();
}

// The combat report tells which prompt windows an attack made and which the tutorial showed:
// a window the player's lock cannot show yet is made and not shown; the lock shows it once.
TEST_F(HardCodedGameplayTutorialHints, TheCombatReportListsTheWindowsMadeAndTheHintShown)
{
  const std::string file = (std::filesystem::temp_directory_path() /
                            ("tutorial_prompts_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".txt"))
                               .string();
  ASSERT_TRUE(CombatReport::setFile(file));
  Skill swing{Name32("swing")};
  swing.m_Duration = 2.0f;
  swing.m_HitDefinitions = {{0x80u, 0u, 0.6f, {1.0f, 0.0f}, 0u}};
  // The window would open at 0.2 - 0.65 = -0.45 s and is held at 0; it closes at 0.2 + 0.6 = 0.8
  // s, the times the report must print.
  swing.m_HitWindows = {{0.2f, 0u}};
  Skill marked = markedSkill("marked", kMarkKind1, 1.0f);
  Attacker enemy("enemy");
  enemy.attack(swing);
  gameplay.addSkillHintWindows(enemy.object.get(), &swing);
  // The enemy is not running this skill, but its window is made and reported all the same.
  gameplay.addSkillHintWindows(enemy.object.get(), &marked);
  // A step without a lock must write no shown line, even though the swing's window is already
  // open.
  gameplay.updateTutorialHints(0.0f);
  lockOn(enemy);
  gameplay.updateTutorialHints(0.0f);
  // The hint is already on screen, so this second step must not report it again.
  gameplay.updateTutorialHints(0.0f);
  CombatReport::setFile("");

  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  // Closed before the removal, since some platforms refuse to delete a file that is still open.
  in.close();
  std::filesystem::remove(file);
  // The hint coming on screen plays its UI sound before the report names it shown.
  EXPECT_EQ(lines, (std::vector<std::string>{"prompt 0 enemy swing 2 0.00 0.80", "prompt 0 enemy marked 1 0.35 2.00",
                                             "ui-sound 0 0x944B41D6", "prompt-shown 0 enemy swing 2"}));
}
} // namespace hard_coded_gameplay_tutorial_hints_test
