#include "TesselCoreChaseCamera.h"

#include "TesselCoreComponents.h"
#include "TesselCoreLevel.h"
#include "TesselCoreSceneManager.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace Tessel::Core::ChaseCamera
{
namespace
{
constexpr float kDefaultDistance = 435.0f;
constexpr float kDefaultPitch = 0.35f;
// Over the right shoulder, so that what the object faces is not hidden behind it.
constexpr float kShoulderOffset = 45.0f;
// Where the camera looks: the chest of a person standing on the object's position.
constexpr float kLookHeight = 140.0f;

std::string textValue(const GameObject& p_Object, const char* p_Name)
{
  const Foundation::NonRTTIAny value = p_Object.getAny(Foundation::Name32(p_Name));
  if (const Foundation::String* text = value.getPointer<Foundation::String>())
    return text->c_str();
  return std::string();
}

bool isChase(const GameObject& p_Camera)
{
  return p_Camera.findComponent<CameraControllerComponent>() != nullptr && textValue(p_Camera, "CameraControllerType") == "Chase";
}

GameObject* findInMainLevel(const std::string& p_Name)
{
  Level* level = LevelManager::getInstance()->getMainLevel();
  return level != nullptr && !p_Name.empty() ? level->getByName(Foundation::Name32(p_Name.c_str())) : nullptr;
}

GameObject* findUnderRoot(Foundation::Name32 p_Name)
{
  for (const Ptr<GameObject>& object : SceneManager::getInstance()->getRootNode()->getChildren())
  {
    if (object->getName() == p_Name)
      return object.get();
  }
  return nullptr;
}
} // namespace

bool place(GameObject& p_Camera, const GameObject& p_Reference)
{
  const CameraControllerComponent* controller = p_Camera.findComponent<CameraControllerComponent>();
  if (controller == nullptr)
    return false;
  float distance = kDefaultDistance;
  const std::string distanceText = textValue(p_Camera, "DesiredDistance");
  if (!distanceText.empty())
  {
    const float read = std::strtof(distanceText.c_str(), nullptr);
    if (std::isfinite(read) && read > 0.0f)
      distance = read;
  }
  const float pitch = controller->getDesiredPitch() != 0.0f ? controller->getDesiredPitch() : kDefaultPitch;
  // Behind the object: against its facing (+z), raised by the pitch.
  const glm::vec3 back = p_Reference.getWorldOrientation() * glm::vec3(0.0f, 0.0f, -1.0f);
  const glm::vec3 flatBack = glm::length(glm::vec3(back.x, 0.0f, back.z)) > 1e-4f
                                 ? glm::normalize(glm::vec3(back.x, 0.0f, back.z))
                                 : glm::vec3(0.0f, 0.0f, -1.0f);
  // The object's right: +x when it faces +z.
  const glm::vec3 right(-flatBack.z, 0.0f, flatBack.x);
  const glm::vec3 target = p_Reference.getWorldPosition() + glm::vec3(0.0f, kLookHeight, 0.0f) + right * kShoulderOffset;
  const glm::vec3 position = target + flatBack * (distance * std::cos(pitch)) + glm::vec3(0.0f, distance * std::sin(pitch), 0.0f);
  p_Camera.setWorldPosition(position);
  p_Camera.setWorldOrientation(glm::quatLookAtLH(glm::normalize(target - position), glm::vec3(0.0f, 1.0f, 0.0f)));
  return true;
}

void update()
{
  // A chase camera without its object in the main level stays where it is, and is no default.
  std::vector<const GameObject*> placed;
  for (const Ptr<GameObject>& camera : SceneManager::getInstance()->getRootNode()->getChildren())
  {
    if (!isChase(*camera))
      continue;
    const GameObject* reference = findInMainLevel(textValue(*camera, "ReferenceObjectName"));
    if (reference != nullptr && place(*camera, *reference))
      placed.push_back(camera.get());
  }
  Level* level = LevelManager::getInstance()->getMainLevel();
  GameObject* active = level != nullptr ? level->getActiveCamera() : nullptr;
  const InfluenceNodeControllerComponent* influence =
      active != nullptr ? active->findComponent<InfluenceNodeControllerComponent>() : nullptr;
  if (influence == nullptr || influence->getBlendWeight() >= 1.0f)
    return;
  std::string name = textValue(*active, "DefaultCameraName");
  GameObject* source = !name.empty() ? findUnderRoot(Foundation::Name32(name.c_str())) : nullptr;
  if (source == nullptr && influence->m_DefaultCameraName.valid())
    source = findUnderRoot(influence->m_DefaultCameraName);
  if (source == nullptr || source == active || std::find(placed.begin(), placed.end(), source) == placed.end())
    return;
  active->setWorldPosition(source->getWorldPosition());
  active->setWorldOrientation(source->getWorldOrientation());
}
} // namespace Tessel::Core::ChaseCamera
