// The level-change handler against its steps: in "intro_plane" the skip-plane interactor follows
// the application module's cheats switch, through its "InteractorIgnored" property and its
// activity; the input system's developer tweakable has no say in it.

#include "TesselCoreInteractionComponent.h"
#include "VTActionStateWorld.h"

#include <gtest/gtest.h>

namespace NextMainLetterWorldEventsTest
{
using namespace ActionStateTest;

TEST(NextMainLetterWorldEvents, TheSkipPlaneFollowsTheApplicationsCheatSwitch)
{
  struct Case
  {
    const char* what;
    bool moduleCheats;
    bool inputTweakable;
    bool usable;
  };
  const Case cases[] = {
      {"cheats on", true, false, true},
      {"cheats off", false, false, false},
      {"only the developer tweakable on", false, true, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    World world;
    world.setMainLevel(Name32("intro_plane"));
    Ptr<GameObject> skip = world.makeCharacter("iactor_pln_skip_plane", glm::vec3(0.0f));
    skip->addComponent(Ptr<GameObjectComponent>(new InteractionComponent()));
    skip->findComponent<InteractionComponent>()->setInteractorIgnored(c.usable);
    skip->setActive(!c.usable);
    world.module->setCheatsEnabled(c.moduleCheats);
    world.input->setTweakable(Name32("CheatsEnabled"), c.inputTweakable ? 1.0f : 0.0f);
    Object sender(Name32("levels"));
    sender.fireEvent(Name32("EventMainLevelChanged"), nullptr);
    EXPECT_EQ(skip->isActive(), c.usable);
    EXPECT_EQ(skip->findComponent<InteractionComponent>()->isInteractorIgnored(), !c.usable);
    EXPECT_EQ(skip->getPropertyValue(Name32("InteractorIgnored")), c.usable ? "false" : "true");
    world.module->setCheatsEnabled(false);
    world.input->setTweakable(Name32("CheatsEnabled"), 0.0f);
  }
}
} // namespace NextMainLetterWorldEventsTest
