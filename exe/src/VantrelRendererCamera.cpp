/*
 * Mirrors the game's current camera into one renderer camera resource held in a file-wide handle.
 * Creation sets fixed defaults and takes a first copy; each later follow copies the pose, field of
 * view and aspect ratio again, so it has to run after the game camera moves. Placing the camera
 * and marking visibility act on game objects instead, through the same camera lookup, and work
 * without the renderer resource.
 */
#include "VantrelRendererCamera.h"

#include "TesselCoreApplication.h"
#include "TesselCoreCameraComponent.h"
#include "TesselCoreLevel.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererSettings.h"
#include "VTApplicationModule.h"

#include <glm/gtc/quaternion.hpp>

namespace Vantrel::RendererCamera
{
namespace
{
using Tessel::Renderer::Resources::Camera;
using Tessel::Renderer::Resources::Frustum;
using Tessel::Renderer::Resources::Ref;

constexpr float kNearPlane = 0.1f;
constexpr float kFarPlane = 5000.0f;

Ref s_Camera;

// The main level's active camera wins; the application module's camera is the fallback. The result
// is null when neither exists, so callers must check it.
Tessel::Core::GameObject* findGameCamera()
{
  using namespace Tessel::Core;
  if (Level* level = LevelManager::getInstance()->getMainLevel())
    if (GameObject* camera = level->getActiveCamera())
      return camera;
  if (!Application::hasInstance())
    return nullptr;
  auto* module = dynamic_cast<VantrelAppModule*>(Application::getInstance()->getApplicationModule());
  return module != nullptr ? module->getGameCamera() : nullptr;
}
} // namespace

void create()
{
  if (s_Camera.isValid())
    return;
  const Ref camera = Camera::createResource(Tessel::Renderer::Foundation::Name("ActiveCamera"));
  if (!camera.isValid())
    return;
  const Ref frustum = Frustum::createResource(Tessel::Renderer::Foundation::Name("ActiveCamera_Cam"));
  if (!frustum.isValid())
  {
    // Releases the half-built pair; the handle is still unset, so a later call can try again.
    Camera::destroyResource(camera);
    return;
  }
  SOA_RES(Frustum, frustumFlags, frustum) = 0u;
  SOA_RES(Camera, frustumRef, camera) = frustum;
  SOA_RES(Camera, descProjectionType, camera) = 0u;
  SOA_RES(Camera, descPosition, camera) = glm::vec3(0.0f);
  SOA_RES(Camera, descRotation, camera) = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  SOA_RES(Camera, descFieldOfView, camera) = Tessel::Core::CameraComponent().getFOVy();
  SOA_RES(Camera, descNearPlane, camera) = kNearPlane;
  SOA_RES(Camera, descFarPlane, camera) = kFarPlane;
  SOA_RES(Camera, descJitter, camera) = glm::vec2(0.0f);
  // Must be set before follow(), which returns at once on an invalid handle.
  s_Camera = camera;
  follow();
}

void follow()
{
  if (!s_Camera.isValid() || !Camera::checkRef(s_Camera))
    return;
  // Updated even without a game camera. 1920x1080 gives about 1.78; a zero height falls back to
  // 16:9 instead of dividing by zero.
  const glm::uvec2 backbuffer = Tessel::Renderer::Settings::getBackbufferSize();
  SOA_RES(Camera, descAspectRatio, s_Camera) =
      backbuffer.y != 0u ? float(backbuffer.x) / float(backbuffer.y) : 16.0f / 9.0f;
  const Tessel::Core::GameObject* gameCamera = findGameCamera();
  if (gameCamera == nullptr)
    return;
  // The game looks along its cameras' +z, the renderer along -z: half a turn about the up axis.
  const glm::quat halfTurn(0.0f, 0.0f, 1.0f, 0.0f);
  // The main level's shakes of this camera move the view, not the camera.
  glm::vec3 shakeOffset(0.0f);
  glm::vec3 shakeDegrees(0.0f);
  if (Tessel::Core::Level* level = Tessel::Core::LevelManager::getInstance()->getMainLevel())
    level->getCameraShakeEffectManager().getShake(gameCamera->getName(), shakeOffset, shakeDegrees);
  const glm::quat shakeTurn(glm::radians(shakeDegrees));
  SOA_RES(Camera, descPosition, s_Camera) = gameCamera->getWorldPosition() + shakeOffset;
  // The rightmost turn applies first: renderer axes become game axes, then the shake turns about
  // the camera's own axes, then the world orientation applies. Reordering changes the view.
  SOA_RES(Camera, descRotation, s_Camera) = gameCamera->getWorldOrientation() * shakeTurn * halfTurn;
  // Without a lens component the previous field of view stays.
  if (const auto* lens = gameCamera->findComponent<Tessel::Core::CameraComponent>())
    SOA_RES(Camera, descFieldOfView, s_Camera) = lens->getFOVy();
}

Tessel::Core::GameObject* getFollowedCamera()
{
  return findGameCamera();
}

void placeGameCamera(const glm::vec3& p_Position, const glm::vec3& p_Target)
{
  Tessel::Core::GameObject* camera = findGameCamera();
  if (camera == nullptr)
    return;
  // Moves the game's own camera; the renderer's copy changes at the next follow().
  camera->setWorldPosition(p_Position);
  camera->setWorldOrientation(Tessel::Core::CameraComponent::getLookAtOrientation(p_Position, p_Target));
}

void markVisibleObjects()
{
  using namespace Tessel::Core;
  Level* level = LevelManager::getInstance()->getMainLevel();
  if (level == nullptr)
    return;
  const GameObject* gameCamera = findGameCamera();
  const auto* lens = gameCamera != nullptr ? gameCamera->findComponent<CameraComponent>() : nullptr;
  // Without a camera or lens, every object is marked not visible. The test uses the object's world
  // position, not its extent.
  for (const Ptr<GameObject>& object : level->getObjects())
    object->setVisibleLastFrame(lens != nullptr && lens->isVisible(object->getWorldPosition()));
}

void destroy()
{
  if (s_Camera.isValid() && Camera::checkRef(s_Camera))
    Camera::destroyResource(s_Camera);
  // Clearing the handle lets create() build a new camera.
  s_Camera = Ref();
}
} // namespace Vantrel::RendererCamera
