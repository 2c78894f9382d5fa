// The confirm press on tutorial texts: when it counts (in the air, during a skill, a text that
// paused the game), a movable text moved aside once with its pauses undone, a plain text
// hidden, and the story panels faded out.

#include "TesselCoreSoundSystem.h"
#include "TesselCoreTimer.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTActionStateWorld.h"

#include <gtest/gtest.h>

namespace
{
using namespace ActionStateTest;

// The pause test stops this clock itself and then expects the confirm press to start it again.
const Name32 kPausedClock(0xE95D30FCu);

// Each case runs in its own World, so flags, actor state and the text id left by one press cannot
// decide the next. Cases that share an actor state differ in one condition, which shows that this
// condition alone turns the result around.
TEST(NextMainPlayTutorial, WhenAConfirmPressCounts)
{
  struct Case
  {
    const char* what;
    uint32_t actorState;
    uint32_t flags;
    // Copied into the player's action component; with actor state 9 it turns a refused press into
    // one that counts.
    bool finishingSkill;
    Name32 text;
    bool counts;
  };
  const Case cases[] = {
      {"standing", 0u, 0u, false, Name32("any_text"), true},
      {"in the air", 5u, 0u, false, Name32("any_text"), false},
      {"in the air, the text paused the clock", 5u, 0x10u, false, Name32("any_text"), true},
      {"during a skill", 9u, 0u, false, Name32("any_text"), false},
      {"finishing a skill", 9u, 0u, true, Name32("any_text"), true},
      {"during a skill, the skill text", 9u, 0u, false, Name32(0xC31B87EDu), true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    World world;
    world.module->setTutorialTextState(true, true);
    world.module->setLastTutorialTextId(c.text);
    world.module->m_TutorialTextFlags = c.flags;
    world.actor().setActorState(c.actorState, Name32(), Name32());
    world.player->findComponent<PlayerActionComponent>()->m_FinishingCurrentSkill = c.finishingSkill;
    world.state->confirmTutorialText();
    // No case sets the movable flag 0x4, so a press that counts hides the text and visibility is
    // the exact opposite of counts.
    EXPECT_EQ(world.module->isTutorialTextVisible(), !c.counts);
  }
}

TEST(NextMainPlayTutorial, AMovableTextMovesAsideOnceAndItsPausesAreUndone)
{
  World world;
  Clock* clock = ClockManager::getInstance()->getClock(kPausedClock);
  // The clock manager is shared by the whole process, so the clock may exist already from
  // elsewhere; it is created just when the lookup returns null.
  if (clock == nullptr)
    clock = ClockManager::getInstance()->createClock(kPausedClock);
  // Stopped beforehand, so that a running clock after the press proves that the press restarted
  // it. The actor flag 0x4000 below is raised for the same reason.
  clock->stop();
  world.module->setTutorialTextState(true, true);
  world.module->m_TutorialTextFlags = 0x4u | 0x8u | 0x10u;
  world.actor().addActorFlags(0x4000u);
  world.state->confirmTutorialText();
  EXPECT_TRUE(world.module->isTutorialTextVisible());
  EXPECT_EQ(world.module->m_TutorialTextMoves, 1u);
  // The flags start as 0x1C, so bit 0x10000 can only come from the press. It stays set for the
  // second press, which leaves the move count at 1.
  EXPECT_NE(world.module->m_TutorialTextFlags & 0x10000u, 0u);
  EXPECT_FALSE(clock->isStopped());
  EXPECT_EQ(world.actor().getActorFlags() & 0x4000u, 0u);
  world.state->confirmTutorialText();
  EXPECT_EQ(world.module->m_TutorialTextMoves, 1u) << "not moved again";
  // A text that is not movable is hidden.
  world.module->m_TutorialTextFlags = 0u;
  world.state->confirmTutorialText();
  EXPECT_FALSE(world.module->isTutorialTextVisible());
}

TEST(NextMainPlayTutorial, AVisibleStoryPanelFadesOut)
{
  World world;
  std::unique_ptr<Tessel::UI3D::ShapeManager> ownShapes;
  // The local pointer stays empty when a manager already exists, so the test destroys just the
  // manager it made.
  if (!Tessel::UI3D::ShapeManager::hasInstance())
    ownShapes = std::make_unique<Tessel::UI3D::ShapeManager>();
  Tessel::UI3D::Shape* panel = Tessel::UI3D::ShapeManager::getInstance()->createShape(Name32("hud_panel_the_story_so_far"));
  panel->setAlphaValue(1.0f);
  Tessel::UI3D::Shape* hidden = Tessel::UI3D::ShapeManager::getInstance()->createShape(Name32("hud_panel_preview_end_plate"));
  hidden->setAlphaValue(0.0f);
  // The sound counter is static and may already be above zero, so the check is made against this
  // starting value.
  const uint32_t sounds = SoundSystem::getUISoundCount();
  world.state->confirmTutorialText();
  EXPECT_EQ(SoundSystem::getUISoundCount(), sounds + 1u) << "only the visible panel closes";
  EXPECT_EQ(SoundSystem::getLastUISound(), Name32(0x072E6D71u));
  // A manager that was there before the test outlives it, so both panels are taken out again by
  // hand.
  Tessel::UI3D::ShapeManager::getInstance()->removeShape(panel);
  Tessel::UI3D::ShapeManager::getInstance()->removeShape(hidden);
}
} // namespace
