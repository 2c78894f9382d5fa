/*
 * Connects the game to the photo mode SDK: configure() installs the callbacks, a session start
 * checks that the game can be held still, and setPhotoModeSessionActive() then freezes the game or
 * lets it go again. The same method runs at both ends of a session, saving state on the way in and
 * restoring it on the way out, so its calls must come in pairs. The user controls point into this
 * object's members and are removed by id when the session stops.
 */
#include "VTAppPhotoMode.h"

#include "TesselCoreApplication.h"
#include "TesselCoreCameraComponent.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreGameState.h"
#include "TesselCoreLevel.h"
#include "TesselCoreRenderer.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreTimer.h"
#include "VTApplicationAccess.h"
#include "VTGameStates.h"

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
// The same name hash as VantrelAppModule::kGameClockName, the clock that createGameStates() hands
// to the Main, NextMain and CharacterEditor states. Stopping it is what holds those states still.
constexpr Name32 kGameplayClock(0x22E2545Bu);

// The index order is shared with setIntensity(), with kSliderLabels and with m_SavedIntensities;
// changing one means changing all. Index 3 and anything above it means brightness.
float getIntensity(const Application& p_Application, uint32_t p_Index)
{
  switch (p_Index)
  {
  case 0u:
    return p_Application.getRendererLensFlareIntensity();
  case 1u:
    return p_Application.getRendererBloomIntensity();
  case 2u:
    return p_Application.getRendererChromaShiftIntensity();
  default:
    return p_Application.getRendererBrightness();
  }
}

void setIntensity(Application& p_Application, uint32_t p_Index, float p_Value)
{
  switch (p_Index)
  {
  case 0u:
    p_Application.setRendererLensFlareIntensity(p_Value);
    break;
  case 1u:
    p_Application.setRendererBloomIntensity(p_Value);
    break;
  case 2u:
    p_Application.setRendererChromaShiftIntensity(p_Value);
    break;
  default:
    p_Application.setRendererBrightness(p_Value);
    break;
  }
}
} // namespace

// The installed callbacks hold a plain pointer to this object, so the SDK is reset before the
// object goes. Without a completed configure() there is nothing to undo.
PhotoMode::~PhotoMode()
{
  if (m_Configured)
    PhotoModeSdk::reset();
}

void PhotoMode::configure(const Tessel::Foundation::String& p_Title)
{
  if (!PhotoModeSdk::isAnselAvailable())
    return;
  PhotoModeSdk::Configuration configuration;
  configuration.right = {1.0f, 0.0f, 0.0f};
  configuration.up = {0.0f, 1.0f, 0.0f};
  configuration.forward = {0.0f, 0.0f, -1.0f};
  // With metersInWorldUnit at 0.01 a world unit is one centimetre, so 500 units per second moves
  // the camera 5 metres per second.
  configuration.translationalSpeedInWorldUnitsPerSecond = 500.0f;
  configuration.rotationalSpeedInDegreesPerSecond = 160.0f;
  configuration.captureLatency = 0u;
  configuration.captureSettleLatency = 10u;
  configuration.metersInWorldUnit = 0.01f;
  configuration.isCameraOffcenteredProjectionSupported = true;
  configuration.isCameraTranslationSupported = true;
  configuration.isCameraRotationSupported = true;
  configuration.isCameraFovSupported = true;
  configuration.titleNameUtf8 = p_Title;
  configuration.fovType = 1u;
  configuration.userPointer = nullptr;
  configuration.gameWindowHandle = application() != nullptr ? application()->getRenderWindowHandle() : 0u;
  // Both session callbacks capture this, so the object must stay at its address while the
  // configuration is in force.
  configuration.startSessionCallback = [this](PhotoModeSdk::SessionConfiguration& p_Session) { return onPhotoSessionStart(p_Session); };
  configuration.stopSessionCallback = [this]() { onPhotoSessionStop(); };
  configuration.startCaptureCallback = []() {};
  configuration.stopCaptureCallback = []() {};
  PhotoModeSdk::setConfiguration(configuration);
  m_Configured = true;
}

bool PhotoMode::onPhotoSessionStart(PhotoModeSdk::SessionConfiguration& p_Session)
{
  // Flag 3 is left as the SDK handed it over. The flags are written before the checks below, so a
  // refused session has them set too.
  for (uint32_t flag : {0u, 1u, 2u, 4u, 5u, 6u})
    p_Session.flags[flag] = true;
  p_Session.flags[7] = false;
  GameStateManager* manager = GameStateManager::hasInstance() ? GameStateManager::getInstance() : nullptr;
  if (manager == nullptr || manager->getTopGameStateName() != Name32("NextMain"))
    return false;
  // A player still gliding into place would leave the free camera's frame.
  GameObject* player = Application::hasInstance() ? Application::getInstance()->getPlayer(0u) : nullptr;
  if (player != nullptr && player->isPropertyAnimated(Name32(0xB1F68F0Eu)))
    return false;

  Application* app = application();
  m_ControlTAA = app != nullptr && app->getRendererTAAEnabled();
  // The control starts as the player's model stands: a model hidden before the session stays so.
  m_ControlPlayerVisible = NextMainGameState::hasInstance() && NextMainGameState::getInstance()->isPlayerModelVisible();
  using Type = PhotoModeSdk::UserControlDesc::Type;
  // The SDK gets the address of m_ControlTAA, so the member must hold its starting value before
  // this call. The callback looks the application up anew, because it runs later and the
  // application may be gone by then.
  PhotoModeSdk::addUserControl({"Enable TAA",
                                [](const void* p_Value) {
                                  if (Application* owner = application())
                                  {
                                    owner->setRendererTAAEnabled(*static_cast<const bool*>(p_Value));
                                    RenderTask::enableTAARenderPasses(owner->getRendererTAAEnabled());
                                  }
                                },
                                0u, Type::Boolean, &m_ControlTAA});
  PhotoModeSdk::addUserControl({"Player Visible",
                                [](const void* p_Value) {
                                  if (NextMainGameState::hasInstance())
                                    NextMainGameState::getInstance()->setPlayerVisible(*static_cast<const bool*>(p_Value));
                                },
                                1u, Type::Boolean, &m_ControlPlayerVisible});
  static const char* const kSliderLabels[4] = {"Lensflare Intensity", "Bloom Intensity", "ChromaShift Intensity", "Brightness"};
  for (uint32_t i = 0u; i < 4u; ++i)
  {
    // The slider starts at the current intensity, or at 0 without an application. Slider ids
    // follow the two switches: i = 0 gives id 2 and i = 3 gives id 5, so kControlCount must be 6
    // for onPhotoSessionStop() to remove them all.
    m_ControlIntensities[i] = app != nullptr ? getIntensity(*app, i) : 0.0f;
    PhotoModeSdk::addUserControl({kSliderLabels[i],
                                  [i](const void* p_Value) {
                                    if (Application* owner = application())
                                      setIntensity(*owner, i, *static_cast<const float*>(p_Value));
                                  },
                                  2u + i, Type::Slider, &m_ControlIntensities[i]});
  }
  // Comes last, so that a refused session has neither stopped the clock nor touched the renderer.
  setPhotoModeSessionActive(true);
  return true;
}

void PhotoMode::onPhotoSessionStop()
{
  setPhotoModeSessionActive(false);
  for (uint32_t id = 0u; id < kControlCount; ++id)
    PhotoModeSdk::removeUserControl(id);
}

GameObject* PhotoMode::getFreeCamera()
{
  // A camera supplied by the scene wins. Otherwise one object is made on first use and kept for
  // later sessions.
  if (m_SceneFreeCamera != nullptr)
    return m_SceneFreeCamera;
  if (!m_FreeCamera)
    m_FreeCamera = Ptr<GameObject>(new GameObject(Name32("freeCamera")));
  return m_FreeCamera.get();
}

void PhotoMode::setPhotoModeSessionActive(bool p_Active)
{
  if (Clock* clock = ClockManager::getInstance()->getClock(kGameplayClock))
  {
    if (p_Active)
      clock->stop();
    else
      clock->start();
  }
  Level* level = LevelManager::getInstance()->getMainLevel();
  // A shaking camera would blur the photo; the shakes end with the session's start or end.
  if (level != nullptr)
    level->getCameraShakeEffectManager().clearAllEffects();
  RenderTask::ms_IsAnselSessionActive = p_Active;
  RenderTask::enableUIRenderPasses(!p_Active);
  // A photo is taken at the full resolution: dynamic resolution is off for the session and
  // comes back as it was, with the sliders' intensities.
  const DynamicResolutionSettings resolution = Renderer::getDynamicResolutionSettings();
  // Read before dynamic resolution is switched off below. A second activation without an end in
  // between would store the session's own setting here and lose the player's.
  if (p_Active)
    m_SavedDynamicResolutionEnabled = resolution.enabled;
  Renderer::setDynamicResolutionSettings(resolution.minBackbufferSize, p_Active ? false : m_SavedDynamicResolutionEnabled, 0);
  if (Application* app = application())
  {
    for (uint32_t i = 0u; i < 4u; ++i)
    {
      if (p_Active)
        m_SavedIntensities[i] = getIntensity(*app, i);
      else
        setIntensity(*app, i, m_SavedIntensities[i]);
    }
  }
  Renderer::updateDynamicResolution();
  // The world is silent while the game stands still for the photo.
  if (p_Active)
    SoundSystem::pauseAllSounds();
  else
    SoundSystem::resumeAllSounds();
  // Clock, renderer and sound are already switched by now; without a main level only the camera
  // change is left out.
  if (level == nullptr)
    return;
  if (p_Active)
  {
    GameObject* previous = level->getActiveCamera();
    GameObject* freeCamera = getFreeCamera();
    // The free camera takes over the position, orientation and field of view of the camera it
    // replaces, so the view does not jump when the session opens. Without a previous camera it
    // keeps its own placement.
    if (previous != nullptr)
    {
      RenderTask::ms_AnselOriginalCameraPosition = previous->getWorldPosition();
      freeCamera->setWorldPosition(previous->getWorldPosition());
      freeCamera->setWorldOrientation(previous->getWorldOrientation());
      const auto* previousLens = previous->findComponent<CameraComponent>();
      if (auto* lens = freeCamera->findComponent<CameraComponent>(); lens != nullptr && previousLens != nullptr)
        lens->setFOVy(previousLens->getFOVy());
    }
    level->setActiveCamera(freeCamera);
  }
  else
  {
    level->setActiveCamera(m_GameCamera);
  }
}
} // namespace Vantrel
