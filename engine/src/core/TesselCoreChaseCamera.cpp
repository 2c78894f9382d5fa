#include "TesselCoreChaseCamera.h"

#include "TesselCoreCameraControllerComponent.h"
#include "TesselCoreInfluenceNodeControllerComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCorePhysics.h"
#include "TesselCoreSceneManager.h"
#include "TesselCoreSkeletalAnimationComponent.h"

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
// Degrees, like every pitch of the camera controller (0.35 radians).
constexpr float kDefaultPitch = 20.053523f;
constexpr float kChaseRadiansPerDegree = 0.017453292f;
// A camera pulled in by collision keeps this far in front of what it hit, and never comes
// nearer to the point it looks at than kChaseMinimumDistance.
constexpr float kChaseCollisionMargin = 10.0f;
constexpr float kChaseMinimumDistance = 30.0f;
// Over the right shoulder, so that what the object faces is not hidden behind it.
constexpr float kShoulderOffset = 45.0f;
// Where the camera looks: the chest of a person standing on the object's position.
constexpr float kLookHeight = 140.0f;
// The camera trails the point it follows by this time constant (seconds), so that a walking
// object runs ahead of its rest spot on screen and a stop eases in; a jump farther than
// kSnapDistance (a respawn, a teleport, a new level) is taken at once.
constexpr float kFollowTime = 0.3f;
constexpr float kSnapDistance = 1000.0f;
// The camera's yaw is its own: it trails the way its object faces by this time constant
// (seconds), so that an object turning to walk across the view or back towards the camera is
// seen doing so, and the camera comes round behind it when it keeps that way.
constexpr float kYawFollowTime = 1.0f;
constexpr float kChasePi = 3.14159265f;

struct Follow
{
  // The camera's controller when the follow began: a camera made later at the address of one
  // that went starts a follow of its own.
  WeakPtr<CameraControllerComponent> witness;
  const GameObject* reference = nullptr;
  glm::vec3 point{0.0f};
  // Radians about +y, 0 looking along +z: the way the camera looks from behind its object.
  float yaw = 0.0f;
  bool seen = false;
};
std::unordered_map<const GameObject*, Follow> g_Follows;
// A placement stays the camera's while a component of the camera itself lives: a camera that
// went leaves no placement to an object made later at its address.
struct PlacementRecord
{
  glm::vec3 point{0.0f};
  Foundation::Name32 reference;
  Foundation::Name32 bone;
  WeakPtr<CameraControllerComponent> controller;
  WeakPtr<GameObjectComponent> witness;
};
std::unordered_map<const GameObject*, PlacementRecord> g_Placements;

std::string textValue(const GameObject& p_Object, const char* p_Name)
{
  const Foundation::NonRTTIAny value = p_Object.getAny(Foundation::Name32(p_Name));
  if (value.getTypeName() != Foundation::Name32("String"))
    return std::string();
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

// The yaw the object faces along the ground; p_Fallback when it faces straight up or down.
float facingYaw(const GameObject& p_Reference, float p_Fallback)
{
  const glm::vec3 facing = p_Reference.getWorldOrientation() * glm::vec3(0.0f, 0.0f, 1.0f);
  return facing.x * facing.x + facing.z * facing.z > 1e-8f ? std::atan2(facing.x, facing.z) : p_Fallback;
}

float wrapRadians(float p_Angle)
{
  return std::remainder(p_Angle, 2.0f * kChasePi);
}

// p_LookHeight raises the point looked at over p_Point: the chest over the object's position, or
// nothing when p_Point is the object's tracked bone p_Bone itself.
bool placeAround(GameObject& p_Camera, const GameObject& p_Reference, Foundation::Name32 p_Bone, const glm::vec3& p_Point,
                 float p_Yaw, float p_LookHeight)
{
  CameraControllerComponent* controller = p_Camera.findComponent<CameraControllerComponent>();
  if (controller == nullptr)
    return false;
  float distance = kDefaultDistance;
  // The distance is the camera's text until the game animates it, which makes it a number.
  const Foundation::NonRTTIAny distanceValue = p_Camera.getAny(Foundation::Name32("DesiredDistance"));
  const float* distanceNumber =
      distanceValue.getTypeName() == Foundation::Name32("Float") ? distanceValue.getPointer<float>() : nullptr;
  const std::string distanceText = textValue(p_Camera, "DesiredDistance");
  const float read = distanceNumber != nullptr ? *distanceNumber
                     : distanceText.empty()    ? 0.0f
                                               : std::strtof(distanceText.c_str(), nullptr);
  if (std::isfinite(read) && read > 0.0f)
    distance = read;
  const float degrees = controller->getDesiredPitch() != 0.0f ? controller->getDesiredPitch() : kDefaultPitch;
  const float pitch = std::clamp(degrees, controller->m_MinimumPitch, controller->m_MaximumPitch) * kChaseRadiansPerDegree;
  // Behind the object as the camera's own yaw looks at it, raised by the pitch.
  glm::vec3 flatBack(-std::sin(p_Yaw), 0.0f, -std::cos(p_Yaw));
  // An enemy influencer (a lock-on) turns the camera by its weight until the object stands
  // between the camera and the enemy, and turns the view towards the enemy: the camera looks
  // at a point moved towards the enemy by half the weight, so that a full weight frames both,
  // while it keeps its place behind the object.
  const Level* main = LevelManager::getInstance()->getMainLevel();
  const GameObject* enemy =
      main != nullptr && controller->getEnemyInfluencer().valid() ? main->getByName(controller->getEnemyInfluencer()) : nullptr;
  const float weight = enemy != nullptr ? std::clamp(controller->getEnemyInfluencerWeight(), 0.0f, 1.0f) : 0.0f;
  const glm::vec3 toEnemy = enemy != nullptr ? enemy->getWorldPosition() - p_Point : glm::vec3(0.0f);
  if (weight > 0.0f && glm::length(glm::vec3(toEnemy.x, 0.0f, toEnemy.z)) > 1e-3f)
  {
    const glm::vec3 awayFromEnemy = -glm::normalize(glm::vec3(toEnemy.x, 0.0f, toEnemy.z));
    const glm::vec3 blended = flatBack * (1.0f - weight) + awayFromEnemy * weight;
    if (glm::length(blended) > 1e-4f)
      flatBack = glm::normalize(blended);
  }
  // The object's right: +x when it faces +z.
  const glm::vec3 right(-flatBack.z, 0.0f, flatBack.x);
  // The look-at displacement moves the point looked at in the camera's frame: x to the right,
  // y up, z ahead.
  const glm::vec3& displacement = controller->getLookAtDisplacement();
  glm::vec3 target = p_Point + glm::vec3(0.0f, p_LookHeight, 0.0f) + right * (kShoulderOffset + displacement.x) +
                     glm::vec3(0.0f, displacement.y, 0.0f) - flatBack * displacement.z;
  glm::vec3 lookAt = target;
  if (weight > 0.0f)
    lookAt += (enemy->getWorldPosition() + glm::vec3(0.0f, kLookHeight, 0.0f) - target) * (0.5f * weight);
  glm::vec3 outward = flatBack * std::cos(pitch) + glm::vec3(0.0f, std::sin(pitch), 0.0f);
  // What the dynamic collision mask names stands between the camera and the point: the
  // camera comes in front of it, kChaseCollisionMargin off the struck surface (not only along
  // the way out), so that a camera swept down towards the ground stays over it.
  if (const PhysicsScene* scene = main != nullptr ? main->getPxScene(0u) : nullptr)
  {
    RaycastHit hit;
    if (scene->raycast(target, outward, distance + kChaseCollisionMargin, CameraControllerComponent::ms_DynamicCollisionMask, &hit))
    {
      const float facing = std::max(std::fabs(glm::dot(hit.normal, outward)), 0.2f);
      distance = std::min(distance, std::max(kChaseMinimumDistance, hit.distance - kChaseCollisionMargin / facing));
    }
  }
  const glm::vec3 position = target + outward * distance;
  // Where it stands now is where the next look starts from.
  controller->m_PreviousYaw = p_Yaw / kChaseRadiansPerDegree;
  controller->m_PreviousPitch = pitch / kChaseRadiansPerDegree;
  const WeakPtr<CameraControllerComponent> placing = p_Camera.getComponent<CameraControllerComponent>();
  g_Placements[&p_Camera] = PlacementRecord{target, p_Reference.getName(), p_Bone, placing, WeakPtr<GameObjectComponent>(placing)};
  p_Camera.setWorldPosition(position);
  p_Camera.setWorldOrientation(glm::quatLookAtLH(glm::normalize(lookAt - position), glm::vec3(0.0f, 1.0f, 0.0f)));
  return true;
}
} // namespace

bool place(GameObject& p_Camera, const GameObject& p_Reference)
{
  g_Follows.erase(&p_Camera);
  return placeAround(p_Camera, p_Reference, Foundation::Name32::Blank, p_Reference.getWorldPosition(), facingYaw(p_Reference, 0.0f),
                     kLookHeight);
}

namespace
{
// follow() towards a goal of the object's: its position, or the bone p_Bone the controller tracks.
bool followPoint(GameObject& p_Camera, const GameObject& p_Reference, Foundation::Name32 p_Bone, const glm::vec3& goal,
                 float p_LookHeight, float p_Seconds)
{
  auto [entry, added] = g_Follows.try_emplace(&p_Camera);
  Follow& state = entry->second;
  state.seen = true;
  const WeakPtr<CameraControllerComponent> own = p_Camera.getComponent<CameraControllerComponent>();
  const CameraControllerComponent* controller = own.getLive();
  const bool sameCamera = controller != nullptr && state.witness.getLive() == controller;
  if (added || !sameCamera || state.reference != &p_Reference || !(glm::length(goal - state.point) <= kSnapDistance))
  {
    state.witness = own;
    state.reference = &p_Reference;
    state.point = goal;
    state.yaw = facingYaw(p_Reference, 0.0f);
  }
  else if (p_Seconds > 0.0f)
  {
    state.point += (goal - state.point) * (1.0f - std::exp(-p_Seconds / kFollowTime));
    const float turn = wrapRadians(facingYaw(p_Reference, state.yaw) - state.yaw);
    state.yaw = wrapRadians(state.yaw + turn * (1.0f - std::exp(-p_Seconds / kYawFollowTime)));
  }
  // A free orbit stands where the look turned it; back in another type the camera trails the
  // object's facing again from there.
  if (controller != nullptr && controller->getCameraControllerType() == CameraControllerComponent::kFreeOrbitType)
    state.yaw = wrapRadians(controller->getDesiredYaw() * kChaseRadiansPerDegree);
  return placeAround(p_Camera, p_Reference, p_Bone, state.point, state.yaw, p_LookHeight);
}
} // namespace

bool follow(GameObject& p_Camera, const GameObject& p_Reference, float p_Seconds)
{
  return followPoint(p_Camera, p_Reference, Foundation::Name32::Blank, p_Reference.getWorldPosition(), kLookHeight, p_Seconds);
}

bool followReference(GameObject& p_Camera, float p_Seconds)
{
  // A controller that tracks a bone follows that bone of its own reference object.
  const CameraControllerComponent* tracking = p_Camera.findComponent<CameraControllerComponent>();
  if (tracking != nullptr && tracking->getTrackedBoneName().valid())
  {
    const GameObject* tracked = tracking->findReferenceObject();
    const SkeletalAnimationComponent* animation = tracked != nullptr ? tracked->findComponent<SkeletalAnimationComponent>() : nullptr;
    glm::vec3 bone(0.0f);
    if (animation != nullptr && animation->getBoneWorldPosition(tracking->getTrackedBoneName(), bone))
      return followPoint(p_Camera, *tracked, tracking->getTrackedBoneName(), bone, 0.0f, p_Seconds);
  }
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
  std::erase_if(g_Placements, [&placed](const auto& p_Entry) {
    return std::find(placed.begin(), placed.end(), p_Entry.first) == placed.end();
  });
  Level* level = LevelManager::getInstance()->getMainLevel();
  GameObject* active = level != nullptr ? level->getActiveCamera() : nullptr;
  InfluenceNodeControllerComponent* influence =
      active != nullptr ? active->findComponent<InfluenceNodeControllerComponent>() : nullptr;
  if (influence == nullptr)
    return;
  // The active camera's influence controller takes its step: a node switched on in reach of its
  // reference object takes the camera over, one switched off gives it back.
  influence->setTimeSinceLastUpdate(p_Seconds);
  influence->update(nullptr);
  const bool nodeInCharge = influence->getBlendWeight() >= 1.0f;
  std::string name = textValue(*active, "DefaultCameraName");
  GameObject* source = !name.empty() ? findUnderRoot(Foundation::Name32(name.c_str())) : nullptr;
  if (source == nullptr && influence->m_DefaultCameraName.valid())
    source = findUnderRoot(influence->m_DefaultCameraName);
  if (source == nullptr || source == active || std::find(placed.begin(), placed.end(), source) == placed.end())
    return;
  // Under a node the camera stays where the node put it; its placement is still told from the
  // point the default camera circles, so a report sees how the node moved it.
  if (!nodeInCharge)
  {
    active->setWorldPosition(source->getWorldPosition());
    active->setWorldOrientation(source->getWorldOrientation());
  }
  PlacementRecord copied = g_Placements[source];
  copied.witness = active->getComponent(InfluenceNodeControllerComponent::getComponentTypeName());
  g_Placements[active] = copied;
}

bool getPlacement(const GameObject& p_Camera, Placement& p_Placement)
{
  const auto found = g_Placements.find(&p_Camera);
  if (found == g_Placements.end())
    return false;
  const GameObjectComponent* witness = found->second.witness.getLive();
  const CameraControllerComponent* controller = found->second.controller.getLive();
  if (witness == nullptr || witness->getGameObject() != &p_Camera || controller == nullptr)
    return false;
  p_Placement = Placement{found->second.point, controller, found->second.reference, found->second.bone};
  return true;
}
} // namespace Tessel::Core::ChaseCamera
