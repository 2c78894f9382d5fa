#pragma once
// Photo mode: configures the photo-mode SDK with the game's callbacks and, for the length of
// a session, freezes gameplay, turns the UI passes off, switches to the free camera and
// offers six controls; the end of the session restores the renderer values it changed.

#include "TesselCorePhotoMode.h"
#include "TesselCorePtr.h"

namespace Tessel::Core
{
class GameObject;
}

namespace Vantrel
{
class PhotoMode
{
public:
  static constexpr uint32_t kControlCount = 6u;

  PhotoMode() = default;
  // The SDK holds callbacks into this object: they go with it.
  ~PhotoMode();
  PhotoMode(const PhotoMode&) = delete;
  PhotoMode& operator=(const PhotoMode&) = delete;

  // Configures the SDK when it is available; the product name is the window title.
  void configure(const Tessel::Foundation::String& p_Title);
  bool onPhotoSessionStart(Tessel::Core::PhotoModeSdk::SessionConfiguration& p_Session);
  void onPhotoSessionStop();
  void setPhotoModeSessionActive(bool p_Active);

  // The cameras the session switches between: the scene's game camera and free camera; a
  // free camera of its own is made on first use when the scene has none.
  void setGameCamera(Tessel::Core::GameObject* p_Camera) { m_GameCamera = p_Camera; }
  void setSceneFreeCamera(Tessel::Core::GameObject* p_Camera) { m_SceneFreeCamera = p_Camera; }
  Tessel::Core::GameObject* getFreeCamera();

  // The renderer values saved at the start of a session (lens flare, bloom, chroma shift,
  // brightness).
  const float* getSavedIntensities() const { return m_SavedIntensities; }

private:
  bool m_ControlTAA = false;
  bool m_ControlPlayerVisible = true;
  float m_ControlIntensities[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float m_SavedIntensities[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  bool m_SavedDynamicResolutionEnabled = false;
  Tessel::Core::GameObject* m_GameCamera = nullptr;
  Tessel::Core::GameObject* m_SceneFreeCamera = nullptr;
  bool m_Configured = false;
  Tessel::Core::Ptr<Tessel::Core::GameObject> m_FreeCamera;
};
} // namespace Vantrel
