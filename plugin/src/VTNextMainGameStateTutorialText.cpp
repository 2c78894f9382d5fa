// The confirm press on tutorial texts and the two story panels: it fades the panels out and
// moves aside or hides the tutorial text, undoing the pauses the text had set up.

#include "TesselCoreApplication.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreTimer.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTNextMainGameState.h"
#include "VTTutorialHints.h"

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
// A confirm press is first tested for whether it counts, then closes visible panels, and only then
// deals with the tutorial text, so panels close even when no text is showing. The module's
// m_TutorialTextFlags carries the state between presses: which pauses to undo, and whether the
// text has already moved aside.
constexpr uint32_t kMovesAside = 0x4u;
constexpr uint32_t kSetActorFlag = 0x8u;
constexpr uint32_t kStoppedClock = 0x10u;
constexpr uint32_t kSetProperty = 0x20u;
constexpr uint32_t kMovedAside = 0x10000u;
constexpr uint32_t kPausedActorFlag = 0x4000u;
const Name32 kPausedClock(0xE95D30FCu);
const Name32 kPausedProperty(0x3CDB783Du);
const Name32 kSkillTutorialText(0xC31B87EDu);
const Name32 kPanelCloseSound(0x072E6D71u);

// The two panel shapes, named once on first use.
const std::array<ObjectID, 2>& panelIds()
{
  static const std::array<ObjectID, 2> s_Panels = {ObjectID(Name32("hud_panel_the_story_so_far")),
                                                  ObjectID(Name32("hud_panel_preview_end_plate"))};
  return s_Panels;
}
} // namespace

void NextMainGameState::confirmTutorialText()
{
  Application* application = Application::getInstancePtr();
  ApplicationModule* module = application != nullptr ? application->getApplicationModule() : nullptr;
  if (module == nullptr)
    return;
  const bool visible = module->isTutorialTextVisible();
  const Name32 id = visible ? module->getLastTutorialTextId() : Name32();
  uint32_t& flags = module->m_TutorialTextFlags;
  // A text that stopped the clock accepts the press whatever the actor is doing; otherwise the
  // actor's state decides.
  bool counts = visible && (flags & kStoppedClock) != 0u;
  if (!counts)
  {
    const PlayerActionComponent* action = m_PlayerAction.getLive();
    const ActorControllerComponent* controller = actor();
    const uint32_t actorState = controller != nullptr ? controller->getActorState() : 0u;
    // State 5 always refuses. State 9 passes only if the skill is finishing or the skill tutorial
    // is showing. A missing controller counts as state 0 and passes.
    counts = action != nullptr && actorState != 5u &&
             (actorState != 9u || action->isPlayerFinishingCurrentSkill() || id == kSkillTutorialText);
  }
  if (!counts)
    return;
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  for (const ObjectID& panelId : panelIds())
  {
    Tessel::UI3D::Shape* panel = shapes != nullptr ? shapes->getObjectByID(panelId) : nullptr;
    if (panel == nullptr || panel->getAlphaValue() <= 0.0f)
      continue;
    // Without a clock the fade runs in real time, so a stopped game clock cannot freeze it.
    if (Interpolator* fade = panel->animate(Name32("AlphaValue"), 0.0f, 0.2f, 0u))
      fade->setClock(nullptr);
    SoundSystem::playUISound(kPanelCloseSound, false);
    TutorialHints::fadeInHintOverlay();
  }
  if (!module->isTutorialTextVisible() || !module->isTutorialTextSkippable())
    return;
  // flags is captured by value, so the lambda tests the bits as they were before the text is moved
  // or hidden.
  const auto undoPauses = [this, flags](bool p_Property) {
    if ((flags & kStoppedClock) != 0u)
    {
      if (Clock* clock = ClockManager::getInstance()->getClock(kPausedClock))
        clock->start();
    }
    if ((flags & kSetActorFlag) != 0u)
    {
      if (ActorControllerComponent* controller = actor())
        controller->removeActorFlags(kPausedActorFlag);
    }
    if (p_Property && (flags & kSetProperty) != 0u && m_PlayerObject != nullptr)
      m_PlayerObject->setPropertyValue(kPausedProperty, "false");
  };
  if ((flags & kMovesAside) != 0u)
  {
    // Later presses stop here, so the pauses are undone only once.
    if ((flags & kMovedAside) != 0u)
      return;
    module->moveTutorialText();
    flags |= kMovedAside;
    undoPauses(true);
    return;
  }
  module->hideTutorialText();
  // The property is reset only on the move-aside path.
  undoPauses(false);
}
} // namespace Vantrel
