// HUD feedback driven by the state's own values: the interaction charge meter, the
// camera-influence overlay with the HUD alpha it sets, the countdown that switches pickup
// outlines off and the delayed implant healing.

#include "TesselCoreApplication.h"
#include "TesselCoreCombat.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreSoundSystem.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTGameplay.h"
#include "VTHUD3D.h"
#include "VTHintComponents.h"
#include "VTLevelNames.h"
#include "VTNextMainGameState.h"
#include "VTTutorialHints.h"

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::UI3D::Shape;

namespace
{
const Name32 kChargeMeterSpecialObject(0x92C85B32u);
const Name32 kInfluenceActionA(0x35F3DE93u);
const Name32 kInfluenceActionB(0x97624BD2u);
const Name32 kInfluenceBlendProperty(0xBA536936u);
const Name32 kInfluenceOverlaySound(0x944B41D6u);
const Name32 kOverlaySequenceA(0x01334880u);
const Name32 kItemPickupSequence(0xEF2F7428u);
const Name32 kOverlaySequenceB(0xDD9E7D28u);
const Name32 kOverlaySequenceC(0x4718E2C0u);
const Name32 kOverlaySequenceD(0xE810BC52u);
const Name32 kOutlinedPickupModel(0x76182054u);
// Interactions with a hold duration above this tiny threshold are skipped by the charge meter; it
// stands in for a comparison with zero.
constexpr float kOwnHoldDuration = 1e-6f;
constexpr float kInfluenceFadeSeconds = 1.0f;

void logFeedback(int p_Line, int p_Level, const char* p_Function, const char* p_Text)
{
  if (Log* log = LogManager::getDefaultLog())
    log->logMessage(__FILE__, p_Function, p_Line, p_Level, p_Text);
}

// A missing application or module counts as no text shown.
bool isTutorialTextShown()
{
  Application* application = Application::getInstancePtr();
  const ApplicationModule* owner = application != nullptr ? application->getApplicationModule() : nullptr;
  return owner != nullptr && owner->isTutorialTextVisible();
}

bool inDetentionCenter()
{
  LevelManager* levels = LevelManager::getInstance();
  return levels != nullptr && levels->getMainLevelName() == kDetentionCenter;
}

// Whether something else holds the screen, so the overlay steps back.
bool overlayCovered()
{
  // Tutorial text is checked first, then the four sequences that cover the overlay in any level.
  if (isTutorialTextShown())
    return true;
  const TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
  for (const Name32& sequence : {kOverlaySequenceA, kItemPickupSequence, kOverlaySequenceB, kOverlaySequenceC})
  {
    if (sequences->isActionSequencePlaying(sequence))
      return true;
  }
  // This last sequence covers the overlay too, except in the detention center, where the overlay
  // stays in view while it plays.
  return sequences->isActionSequencePlaying(kOverlaySequenceD) && !inDetentionCenter();
}

// Both actions are switched together, so they can't end up in different states; without an input
// system the call does nothing.
void setInfluenceActionsEnabled(bool p_Enabled)
{
  if (Globals::inputSystem == nullptr)
    return;
  Globals::inputSystem->setActionIdEnabled(kInfluenceActionA, p_Enabled);
  Globals::inputSystem->setActionIdEnabled(kInfluenceActionB, p_Enabled);
}
} // namespace

// Feeds the HUD's meter for the player's current master interaction, provided that interaction has
// no hold duration of its own.
void NextMainGameState::updateInteractionChargeMeter(float p_Progress, bool p_MeterKind, bool p_AltInput, bool p_ExpectSpecial)
{
  const PlayerActionComponent* action = m_PlayerAction.getLive();
  if (action == nullptr)
    return;
  const WeakPtr<InteractionComponent> master = action->getMasterObject();
  const InteractionComponent* interaction = master.getLive();
  if (interaction == nullptr || interaction->getHoldDuration() > kOwnHoldDuration)
    return;
  const GameObject* object = interaction->getGameObject();
  const bool special = object != nullptr && object->getName() == kChargeMeterSpecialObject;
  // The meter gets the inverted progress when the object is of the expected sort: progress 0.3
  // gives 0.7 out of 1.0. A mismatch, or the special object used with the alternative input, gives
  // a constant 1.0.
  const float elapsed = (special == p_ExpectSpecial && !(special && p_AltInput)) ? 1.0f - p_Progress : 1.0f;
  HUD3D* hud = HUD3D::getInstancePtr();
  if (hud == nullptr)
  {
    logFeedback(__LINE__, 2, "NextMainGameState::updateInteractionChargeMeter", "No HUD: the charge meter is skipped");
    return;
  }
  hud->updateChargeMeter(master, elapsed, 1.0f, p_MeterKind);
}

// Compares the overlay's old and new visibility so that input actions, sounds and hint fades run
// once per change, while the HUD alpha and the overlay's own alpha are refreshed on each call.
void NextMainGameState::updateInfluenceOverlay()
{
  InfluenceNodeControllerComponent* influence = m_CameraInfluence.getLive();
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  Shape* overlay = shapes != nullptr ? shapes->getObjectByID(m_HudShapeId) : nullptr;
  if (overlay == nullptr || influence == nullptr)
    return;
  // Must be read before setVisible overwrites it; otherwise neither transition below would be
  // detected.
  const bool was = overlay->getVisible();
  const bool shown = canUseCameraInfluence();
  overlay->setVisible(shown);
  if (was && !shown)
  {
    setInfluenceActionsEnabled(false);
    // The influence blends back to 0 over one second instead of snapping. A null result means no
    // interpolator was created, so there is no clock to set.
    if (Interpolator* fade = influence->animate(kInfluenceBlendProperty, 0.0f, kInfluenceFadeSeconds, 0u))
      fade->setClock(nullptr);
    else
      logFeedback(__LINE__, 4, "NextMainGameState::updateInfluenceOverlay", "The influence controller has no blend to fade");
    m_HudFlagA = false;
    TutorialHints::fadeInHintOverlay();
  }
  else if (!was && shown)
  {
    SoundSystem::playUISound(kInfluenceOverlaySound, false);
    setInfluenceActionsEnabled(true);
    m_HudFlagA = true;
    TutorialHints::fadeOutHintOverlay();
    // In the detention center, opening the overlay also closes the pickup preview.
    if (inDetentionCenter())
      closeItemPickupPreview();
  }
  // While the overlay is shown, the HUD fades against the influence: 0.25 leaves an alpha of 0.75.
  // When it is hidden, an alpha below 1 is put back to 1 at once.
  HUD3D* hud = HUD3D::getInstancePtr();
  if (hud == nullptr)
    logFeedback(__LINE__, 2, "NextMainGameState::updateInfluenceOverlay", "No HUD: its alpha stays");
  else if (shown)
    hud->setHudAlpha(1.0f - influence->m_Influence);
  else if (hud->getHudAlpha() < 1.0f)
    hud->setHudAlpha(1.0f);
  // Covering changes the alpha and not the visibility, so the next call sees no transition and the
  // input actions remain enabled underneath.
  if (shown)
    overlay->setAlphaValue(overlayCovered() ? 0.0f : 1.0f);
}

// Counts down and acts once, on the call that reaches or crosses zero. With 0.02 left and a step
// of 0.03 the value becomes -0.01 and the outlines go off; the next call stops at the first test.
void NextMainGameState::updateOutlineTimer(float p_Seconds)
{
  if (!(m_CountdownD > 0.0f))
    return;
  m_CountdownD -= p_Seconds;
  if (m_CountdownD > 0.0f)
    return;
  const PlayerActionComponent* action = m_PlayerAction.getLive();
  // The countdown has already run out here, so the work is not retried on a later frame.
  if (action == nullptr)
  {
    logFeedback(__LINE__, 2, "NextMainGameState::updateOutlineTimer", "No player action component: outlines stay on");
    return;
  }
  for (const WeakPtr<InteractionComponent>& tracked : action->getTrackedInteractions())
  {
    const InteractionComponent* interaction = tracked.getLive();
    const GameObject* object = interaction != nullptr ? interaction->getGameObject() : nullptr;
    // Model and hint are looked up on the object's first child, not on the object that carries the
    // interaction.
    GameObject* first = object != nullptr && object->getChildCount() > 0u ? object->getChildByIndex(0u) : nullptr;
    ModelComponent* model = first != nullptr ? first->findComponent<ModelComponent>() : nullptr;
    // Tracked interactions with another model keep their outline and flags.
    if (model == nullptr || model->getModelName() != kOutlinedPickupModel)
      continue;
    HintComponent* hint = first->getComponent<HintComponent>().getLive();
    if (hint == nullptr)
      continue;
    model->setModelOutlineEnabled(false);
    // Clears the finder's bit and keeps the other hint flags. The complement is computed as an
    // int, hence the cast back to eight bits.
    hint->setHintFlags(static_cast<uint8_t>(hint->getHintFlags() & ~HintFlags::MarkedByFinder));
  }
}

// Same one-shot countdown as updateOutlineTimer, run on its own timer. The healing amount is read
// at expiry, not when the delay was started.
void NextMainGameState::updateDelayedImplantHealing(float p_Seconds)
{
  if (!(m_CountdownB > 0.0f))
    return;
  m_CountdownB -= p_Seconds;
  if (m_CountdownB > 0.0f)
    return;
  CharacterStatsComponent* playerStats = stats();
  // As the timer is already at or below zero, the healing is not applied later when stats become
  // available.
  if (playerStats == nullptr)
  {
    logFeedback(__LINE__, 2, "NextMainGameState::updateDelayedImplantHealing", "No player stats: the implant healing is lost");
    return;
  }
  playerStats->changeHealthRelative(HardCodedGameplay::getImplantHealingTotal(), nullptr);
}
} // namespace Vantrel
