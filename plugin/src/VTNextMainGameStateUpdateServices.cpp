// The services the per-frame job drives besides the combat upkeep: the player model near the
// camera, the death screen under a tutorial text, the deferred tech-scrap notice, the cursor
// and the hero's voice, the online and effect services, the move speed modifier and the
// passive skills, the fade-in after a level change, the zoom overlay, the hint shapes, the
// player ghost and the movement shake's strength. Optional objects (camera, shapes, ghost,
// HUD, scripted rules, character controller) are skipped when missing.

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCameraComponent.h"
#include "TesselCoreCameraShake.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreConversation.h"
#include "TesselCoreCursor.h"
#include "TesselCoreGameState.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCorePhotoMode.h"
#include "TesselCoreSkillManager.h"
#include "TesselCoreSoundComponent.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreTimer.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTActorStates.h"
#include "VTApplicationModule.h"
#include "VTGameplay.h"
#include "VTHUD3D.h"
#include "VTInputDeviceKinds.h"
#include "VTLevelNames.h"
#include "VTLimbHighlighting.h"
#include "VTMasterserverConnection.h"
#include "VTNextMainGameState.h"

#include <glm/glm.hpp>

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
const Name32 kHeroVoice("char_hero");
// The camera closer than 45 units to the player's head hides the player model.
constexpr float kNearCameraDistanceSquared = 2025.0f;
constexpr float kHeadHeight = 170.0f;
constexpr uint32_t kFadeInByItself = 2u;

void logService(const char* p_Function, int p_Line, int p_Level, const Tessel::Foundation::String& p_Text)
{
  if (Log* log = LogManager::getDefaultLog())
    log->logMessage("plugin/src/VTNextMainGameStateUpdateServices", p_Function, p_Line, p_Level, p_Text);
}
} // namespace

bool NextMainGameState::ms_CursorUnlockedForChoice = false;

void NextMainGameState::updatePlayerVisibilityNearCamera()
{
  if (m_PlayerObject == nullptr || m_PlayerObject->getChildCount() == 0u)
    return;
  bool shown = true;
  const CameraComponent* camera = m_Camera.getLive();
  if (camera != nullptr && camera->getGameObject() != nullptr &&
      camera->getGameObject() == LevelManager::getInstance()->getActiveCamera())
  {
    const glm::vec3 head = m_PlayerObject->getWorldPosition() + glm::vec3(0.0f, kHeadHeight, 0.0f);
    const glm::vec3 offset = camera->getGameObject()->getWorldPosition() - head;
    shown = glm::dot(offset, offset) >= kNearCameraDistanceSquared ||
            LevelManager::getInstance()->getMainLevelName() == kDetentionCenter;
  }
  const GameObject* firstChild = m_PlayerObject->getChildByIndex(0u);
  if (firstChild != nullptr && firstChild->isActive() != shown && !RenderTask::ms_IsAnselSessionActive)
    setPlayerModelVisible(shown);
}

void NextMainGameState::updateTechScrapNotice()
{
  if (!m_TechScrapNotifyPending)
    return;
  if (HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr())
    gameplay->updateTechScrapLevel(true);
  m_TechScrapNotifyPending = false;
}

void NextMainGameState::updateCursorLock()
{
  // A conversation waiting for the player's choice needs the free cursor.
  bool unlock = false;
  if (ConversationManager* conversations = ConversationManager::getInstance())
  {
    for (const ConversationInstance& instance : conversations->getInstances())
      unlock = unlock || instance.getInstanceState() == ConversationInstance::kWaitingForChoice;
  }
  if (unlock == ms_CursorUnlockedForChoice)
    return;
  Cursor::setLocked(!unlock, false);
  ms_CursorUnlockedForChoice = unlock;
}

void NextMainGameState::updateCursorAndVoice()
{
  const bool gamepad = Globals::inputSystem != nullptr && Globals::inputSystem->getInputDeviceTypeUsedLast() == kGamepadDevice;
  // The cursor is asked again only when the answer changes.
  const bool visible = !Cursor::isHidden() && !gamepad;
  if (visible != Cursor::isVisible())
    Cursor::setVisible(visible);
  SoundComponent* sound = m_PlayerObject != nullptr ? m_PlayerObject->findComponent<SoundComponent>() : nullptr;
  if (sound != nullptr && !sound->getSoundEventGroupName().valid())
    sound->setSoundEventGroupName(kHeroVoice);
}

void NextMainGameState::updateOnlineAndEffects(float p_Seconds)
{
  VTMasterserverConnection::update(p_Seconds);
  // The highlights fade on the game clock: the state runs on that clock, so its frame already
  // is the clock's share (a slowed game slows their fading, a held one holds it).
  LimbHighlighting::update(p_Seconds);
  if (HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr())
    gameplay->updateImplantEffects(m_CharacterStats.getLive(), p_Seconds);
}

float NextMainGameState::currentMoveSpeedModifier() const
{
  // The entry holds the float of the player variable "MoveSpeedModifier".
  return m_MoveSpeedModifierEntry != nullptr ? *reinterpret_cast<const float*>(m_MoveSpeedModifierEntry) : 1.0f;
}

void NextMainGameState::updateMoveSpeedAndPassiveSkills(float p_Seconds)
{
  if (m_MoveSpeedModifierEntry != nullptr)
    m_MoveSpeedModifier = currentMoveSpeedModifier();
  if (SkillManager* skills = SkillManager::getInstance())
    skills->tickPassiveSkills(p_Seconds);
}

void NextMainGameState::updateFadeIn(float p_Seconds)
{
  if (!(m_FadeTimer > 0.0f))
    return;
  m_FadeTimer -= p_Seconds;
  if (m_FadeTimer > 0.0f)
    return;
  GameStateManager* manager = GameStateManager::getInstancePtr();
  if (manager == nullptr || !manager->isBackgroundPlateVisible() || !(manager->getBackgroundPlateColor().a > 0.01f))
    return;
  logService("Vantrel::NextMainGameState::updateFadeIn", __LINE__, 0, "Fading the screen in.");
  manager->fadeIn(1.5f, Name32());
  LevelManager::getInstance()->getFadeOutInActionData().flags |= kFadeInByItself;
}

void NextMainGameState::updateHintsAndGhost(float p_Seconds)
{
  if (HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr())
  {
    gameplay->updateInteractorHints(m_FrameTime);
    gameplay->updateARHints(m_FrameTime);
  }
  if (HUD3D* hud = HUD3D::getInstancePtr())
    hud->updateHintMarkers(m_FrameTime, m_PlayerObject != nullptr ? m_PlayerObject->getWorldPosition() : glm::vec3(0.0f),
                           getLockedTarget(), false);
  else
    logService("Vantrel::NextMainGameState::updateHintsAndGhost", __LINE__, 2, "No HUD: the target display is skipped.");
  if (m_HudAnchor == nullptr)
    return;
  if (m_FrameCountdown > 0)
  {
    // The ghost comes back a few frames after activation, once the level has settled.
    if (m_FrameCountdown-- == 1)
      m_HudAnchor->reactivateInLevel();
  }
  m_HudAnchor->update(p_Seconds);
}

void NextMainGameState::updateMovementShakeStrength(float p_Seconds)
{
  updateMovementShake();
  CameraShakeEffect* shake = m_MovementShake.getLive();
  if (!m_ModuleFlagA || shake == nullptr || !(p_Seconds > 0.0f))
    return;
  const CharacterControllerComponent* character = m_CharacterController.getLive();
  float strength = character != nullptr ? glm::length(character->getCurrentVelocity()) / p_Seconds : 0.0f;
  strength *= 0.0008f;
  const ActorControllerComponent* controller = m_ActorController.getLive();
  const auto* movement = controller != nullptr ? controller->getMovementInstanceController() : nullptr;
  const bool tracking = movement != nullptr && movement->m_TrackedObject != nullptr;
  if (tracking)
    strength *= 0.2f;
  const bool inSkill = controller != nullptr && controller->getActorState() == kActorStateExecutingSkill;
  if (!inSkill)
    shake->setAmplitude(glm::vec3(0.1f, 0.1f, 0.125f));
  else if (tracking)
    strength *= 8.0f;
  const float goal = glm::clamp(strength, 0.0f, 2.5f);
  m_MovementShakeLevel = smoothCriticallyDamped(m_MovementShakeLevel, goal, m_MovementShakeVelocity, 4.0f, p_Seconds);
  shake->setIntensity(m_MovementShakeLevel * 0.1f);
}
} // namespace Vantrel
