#include "TesselCoreChaseCamera.h"

#include "TesselCoreCameraControllerComponent.h"
#include "TesselCoreInfluenceNodeControllerComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCoreSceneManager.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <unordered_map>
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
// The camera trails the point it follows by this time constant (seconds), so that a walking
// object runs ahead of its rest spot on screen and a stop eases in; a jump farther than
// kSnapDistance (a respawn, a teleport, a new level) is taken at once.
constexpr float kFollowTime = 0.3f;
constexpr float kSnapDistance = 1000.0f;

struct Follow
{
  const GameObject* reference = nullptr;
  glm::vec3 point{0.0f};
  bool seen = false;
};
std::unordered_map<const GameObject*, Follow> g_Follows;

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

bool placeAround(GameObject& p_Camera, const GameObject& p_Reference, const glm::vec3& p_Point)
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
  const glm::vec3 target = p_Point + glm::vec3(0.0f, kLookHeight, 0.0f) + right * kShoulderOffset;
  const glm::vec3 position = target + flatBack * (distance * std::cos(pitch)) + glm::vec3(0.0f, distance * std::sin(pitch), 0.0f);
  p_Camera.setWorldPosition(position);
  p_Camera.setWorldOrientation(glm::quatLookAtLH(glm::normalize(target - position), glm::vec3(0.0f, 1.0f, 0.0f)));
  return true;
}
} // namespace

bool place(GameObject& p_Camera, const GameObject& p_Reference)
{
  g_Follows.erase(&p_Camera);
  return placeAround(p_Camera, p_Reference, p_Reference.getWorldPosition());
}

bool follow(GameObject& p_Camera, const GameObject& p_Reference, float p_Seconds)
{
  const glm::vec3 goal = p_Reference.getWorldPosition();
  auto [entry, added] = g_Follows.try_emplace(&p_Camera);
  Follow& state = entry->second;
  state.seen = true;
  if (added || state.reference != &p_Reference || !(glm::length(goal - state.point) <= kSnapDistance))
  {
    state.reference = &p_Reference;
    state.point = goal;
  }
  else if (p_Seconds > 0.0f)
    state.point += (goal - state.point) * (1.0f - std::exp(-p_Seconds / kFollowTime));
  return placeAround(p_Camera, p_Reference, state.point);
}

bool followReference(GameObject& p_Camera, float p_Seconds)
{
  const GameObject* reference = findInMainLevel(textValue(p_Camera, "ReferenceObjectName"));
  if (reference == nullptr)
  {
    if (const CameraControllerComponent* controller = p_Camera.findComponent<CameraControllerComponent>())
      reference = controller->findReferenceObject();
  }
  return reference != nullptr && follow(p_Camera, *reference, p_Seconds);
}

void update(float p_Seconds)
{
  // A chase camera without its object in the main level stays where it is, and is no default.
  std::vector<const GameObject*> placed;
  for (auto& entry : g_Follows)
    entry.second.seen = false;
  for (const Ptr<GameObject>& camera : SceneManager::getInstance()->getRootNode()->getChildren())
  {
    if (!isChase(*camera))
      continue;
    if (followReference(*camera, p_Seconds))
      placed.push_back(camera.get());
  }
  // A camera that placed nothing this frame starts afresh when it comes back.
  std::erase_if(g_Follows, [](const auto& p_Entry) { return !p_Entry.second.seen; });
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
