#pragma once

#include "TesselCoreComponentType.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreNodeComponent.h"

#include <algorithm>
#include <vector>

namespace Tessel::Core
{
class CameraControllerComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("CameraController")
  void addPropertiesToList(PropertyList& p_List) const override;

  // The controller's type (the engine's numbers; 4 and 5 follow a locked enemy) and the
  // enemy node it keeps in view. In the free orbit the camera stands at its desired yaw about
  // the followed object, where the other types trail the way the object faces.
  static constexpr uint32_t kFreeOrbitType = 1u;
  uint32_t m_CameraControllerType = 0u;
  GameObject* m_EnemyNode = nullptr;
  // The enemy node's node component; empty without an enemy node or when it has none.
  WeakPtr<NodeComponent> getEnemyNodeComponent() const
  {
    return m_EnemyNode != nullptr ? WeakPtr<NodeComponent>(m_EnemyNode->getComponent<NodeComponent>()) : WeakPtr<NodeComponent>();
  }
  // Whether the controller follows its reference object (engine byte).
  uint8_t m_FollowFlag = 1u;
  // Whether a camera placed around the player at an offset, a distance and a yaw angle (radians)
  // keeps a free view of it within the tolerance angle; the stand-in answers the probe hook
  // (free everywhere without one) and keeps every probe asked.
  struct CameraProbe
  {
    glm::vec3 offset{0.0f};
    float distance = 0.0f;
    float angle = 0.0f;
    float tolerance = 0.0f;
    bool flagA = false;
    bool flagB = false;
  };
  bool checkCameraConfiguration(const glm::vec3& p_Offset, float p_Distance, float p_Angle, float p_Tolerance, bool p_FlagA,
                                bool p_FlagB)
  {
    m_CameraProbes.push_back(CameraProbe{p_Offset, p_Distance, p_Angle, p_Tolerance, p_FlagA, p_FlagB});
    return !m_CameraProbeHook || m_CameraProbeHook(m_CameraProbes.back());
  }
  std::vector<CameraProbe> m_CameraProbes;
  std::function<bool(const CameraProbe&)> m_CameraProbeHook;
  // Whether the controller may move the camera on its own (engine byte).
  uint8_t m_CameraMoveFlag = 1u;
  void setCameraMoveFlag(bool p_Allowed) { m_CameraMoveFlag = p_Allowed ? 1u : 0u; }
  bool getCameraMoveFlag() const { return m_CameraMoveFlag != 0u; }
  uint32_t getCameraControllerConfigFlags() const { return m_ConfigFlags; }
  void setCameraControllerConfigFlags(uint32_t p_Flags) { m_ConfigFlags = p_Flags; }
  uint32_t m_ConfigFlags = 0u;
  void setManualYawPitchAdjustEnabled(bool p_Enabled) { m_ManualYawPitchAdjust = p_Enabled; }
  bool isManualYawPitchAdjustEnabled() const { return m_ManualYawPitchAdjust; }
  void setDesiredPitch(float p_Pitch) { m_DesiredPitch = p_Pitch; }
  // The bone of a locked enemy the lock-on camera aims at (blank: the enemy's position) and
  // the height added to that point.
  void setEnemyReferenceBone(Foundation::Name32 p_Bone) { m_EnemyReferenceBone = p_Bone; }
  Foundation::Name32 getEnemyReferenceBone() const { return m_EnemyReferenceBone; }
  void setEnemyHeightOffset(float p_Height) { m_EnemyHeightOffset = p_Height; }
  float getEnemyHeightOffset() const { return m_EnemyHeightOffset; }
  Foundation::Name32 m_EnemyReferenceBone;
  float m_EnemyHeightOffset = 0.0f;
  // The camera's roll set by hand and its closest distance to the followed object.
  void setManualRoll(float p_Degrees) { m_ManualRoll = p_Degrees; }
  float getManualRoll() const { return m_ManualRoll; }
  void setMinimumDistance(float p_Distance) { m_MinimumDistance = p_Distance; }
  float getMinimumDistance() const { return m_MinimumDistance; }
  float m_ManualRoll = 0.0f;
  float m_MinimumDistance = 0.0f;
  // The adjusts that the game adds to the desired yaw and pitch (degrees).
  void setManualYawAdjust(float p_Degrees) { m_ManualYawAdjust = p_Degrees; }
  void setManualPitchAdjust(float p_Degrees) { m_ManualPitchAdjust = p_Degrees; }
  float getManualYawAdjust() const { return m_ManualYawAdjust; }
  float getManualPitchAdjust() const { return m_ManualPitchAdjust; }
  float m_ManualYawAdjust = 0.0f;
  float m_ManualPitchAdjust = 0.0f;
  void setDesiredYaw(float p_Yaw) { m_DesiredYaw = p_Yaw; }
  float getDesiredPitch() const { return m_DesiredPitch; }
  // Added to the desired pitch by the camera's own adjustments (degrees).
  float m_PitchOffset = 0.0f;
  float getDesiredYaw() const { return m_DesiredYaw; }
  uint32_t getCameraControllerType() const { return m_CameraControllerType; }
  void setCameraControllerType(uint32_t p_Type) { m_CameraControllerType = p_Type; }
  // The type to return to after a temporary one (engine byte).
  uint8_t m_SavedControllerType = 0u;
  // The yaw about the followed object (degrees).
  void setDesiredYawLocal(float p_Degrees) { m_DesiredYaw = p_Degrees; }
  // The yaw and pitch the camera stood at in its last placement (degrees; the yaw about +y, 0
  // looking along +z), from which a look starts, and turning by a step.
  float getPreviousYaw() const { return m_PreviousYaw; }
  float getPreviousPitch() const { return m_PreviousPitch; }
  float m_PreviousYaw = 0.0f;
  float m_PreviousPitch = 0.0f;
  void adjustYawBy(float p_Degrees) { m_DesiredYaw += p_Degrees; }
  // The desired pitch stays within the pitch range, so that a look past a bound turns back
  // at once when it reverses.
  void adjustPitchBy(float p_Degrees)
  {
    m_DesiredPitch = std::clamp(m_DesiredPitch + p_Degrees, m_MinimumPitch, m_MaximumPitch);
  }
  // The distance the camera keeps to the followed object.
  float m_DesiredDistance = 400.0f;
  float getDesiredDistance() const { return m_DesiredDistance; }
  // The distance the camera keeps from its target now (it closes in when geometry is in the
  // way), the distance its last update measured to the target, and the target point.
  float getCurrentDistance() const { return m_CurrentDistance; }
  float m_CurrentDistance = 400.0f;
  float getLastDistanceToTarget() const { return m_LastTargetDistance; }
  float m_LastTargetDistance = 400.0f;
  const glm::vec3& getTargetPosition() const { return m_TargetPosition; }
  glm::vec3 m_TargetPosition{0.0f};
  // The object whose position pulls the lock-on view toward it (blank: none) and how strongly
  // (0 to 1).
  void setEnemyInfluencer(Foundation::Name32 p_Object) { m_EnemyInfluencer = p_Object; }
  Foundation::Name32 getEnemyInfluencer() const { return m_EnemyInfluencer; }
  void setEnemyInfluencerWeight(float p_Weight) { m_EnemyInfluencerWeight = p_Weight; }
  float getEnemyInfluencerWeight() const { return m_EnemyInfluencerWeight; }
  Foundation::Name32 m_EnemyInfluencer;
  float m_EnemyInfluencerWeight = 0.0f;
  // The collision groups of moving bodies that push every camera closer (the engine's bits),
  // and the groups it collides with unless a rule adds more.
  static constexpr uint32_t kDefaultDynamicCollisionMask = 0x1u;
  static inline uint32_t ms_DynamicCollisionMask = kDefaultDynamicCollisionMask;
  // Offset of the point looked at from the target (photo mode moves it).
  // "LookAtDisplacement" (Vector3) is animatable.
  void setLookAtDisplacement(const glm::vec3& p_Offset) { m_LookAtDisplacement = p_Offset; }
  const glm::vec3& getLookAtDisplacement() const { return m_LookAtDisplacement; }
  glm::vec3 m_LookAtDisplacement{0.0f};
  // Seconds since the last update; a long age lets the next update apply its targets at once.
  void setTimeSinceLastUpdate(float p_Seconds) { m_TimeSinceLastUpdate = p_Seconds; }
  float getTimeSinceLastUpdate() const { return m_TimeSinceLastUpdate; }
  float m_TimeSinceLastUpdate = 0.0f;
  // Moves the camera after its reference object by the time since the last update, set before
  // it (the chase camera's rule): after a long age the camera stands where it rests at once. A
  // camera whose reference object is not in the main level stays.
  void update(void*);
  // The controller's mode follows its reference object and the current camera setting again.
  void followReferenceObject() { m_FollowFlag = 1u; }
  // The object the controller follows (its name; "char_hero" for the player).
  Foundation::Name32 getReferenceObjectName() const { return m_ReferenceObjectName; }
  // That object in the main level; null without a name, a main level or the object there.
  GameObject* findReferenceObject() const;
  void setReferenceObjectName(Foundation::Name32 p_Name) { m_ReferenceObjectName = p_Name; }
  Foundation::Name32 m_ReferenceObjectName;
  // The pitch range (degrees) and the distance the camera keeps.
  void setMinimumPitch(float p_Degrees) { m_MinimumPitch = p_Degrees; }
  void setMaximumPitch(float p_Degrees) { m_MaximumPitch = p_Degrees; }
  float m_MinimumPitch = -89.0f;
  float m_MaximumPitch = 89.0f;
  // Animatable as "DesiredDistance" (Float).
  void setDesiredDistance(float p_Distance) { m_DesiredDistance = p_Distance; }
  // How quickly the camera follows motion, rotation (yaw, pitch) and zoom.
  void setSensitivityMotion(float p_Value) { m_SensitivityMotion = p_Value; }
  void setSensitivityRotation(float p_Yaw, float p_Pitch)
  {
    m_SensitivityRotation[0] = p_Yaw;
    m_SensitivityRotation[1] = p_Pitch;
  }
  void setSensitivityZoom(float p_Value) { m_SensitivityZoom = p_Value; }
  // The rotation sensitivity as one animatable pair (yaw, pitch).
  void setSensitivityRotationPair(glm::vec2 p_Pair) { setSensitivityRotation(p_Pair.x, p_Pair.y); }
  glm::vec2 getSensitivityRotationPair() const { return glm::vec2(m_SensitivityRotation[0], m_SensitivityRotation[1]); }
  float m_SensitivityMotion = 0.0f;
  float m_SensitivityRotation[2] = {0.0f, 0.0f};
  float m_SensitivityZoom = 0.0f;
  // Whether the camera collided with the level during its last update.
  bool m_CollidedLastUpdate = false;
  // Whether the camera stops at the level's geometry instead of passing through it.
  void setWorldCollision(bool p_Enabled) { m_WorldCollision = p_Enabled; }
  bool getWorldCollision() const { return m_WorldCollision; }
  bool m_WorldCollision = false;
  // The bone of the followed object the camera looks at (blank: the object's position); a
  // chase camera with a tracked bone follows that bone of the controller's reference object.
  Foundation::Name32 getTrackedBoneName() const { return m_TrackedBoneName; }
  void setTrackedBoneName(Foundation::Name32 p_Bone) { m_TrackedBoneName = p_Bone; }
  Foundation::Name32 m_TrackedBoneName;
  // The engine's flag that a game state took over or gave back the controller (set by the
  // state on activation and deactivation; the engine clears it when it has reacted).
  void setGameStateChanged() { m_GameStateChanged = 1u; }
  uint8_t m_GameStateChanged = 0u;

private:
  bool m_ManualYawPitchAdjust = false;
  float m_DesiredPitch = 0.0f;
  float m_DesiredYaw = 0.0f;
};

// Camera controllers that follow a grid of camera nodes (TesselCoreCameraGridNodeComponent.h)
// or the influence nodes (TesselCoreInfluenceNodeComponent.h) of the main level. Synchronising
// takes over, at once, the configuration of the place where the object the camera follows
// stands (the reference object of the camera object's CameraControllerComponent); without that
// object, or where no node decides, the camera stays as it is.
class GridNodeCameraControllerComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("GridNodeCameraController")

  // The camera of the grid in charge: the name of the camera node the last sync took.
  Foundation::Name32 getDefaultCameraName() const { return m_DefaultCameraName; }
  void setDefaultCameraName(Foundation::Name32 p_Name) { m_DefaultCameraName = p_Name; }
  // The camera takes the transform of the node whose cell holds the followed object, and that
  // node becomes the default camera.
  void syncCameraConfiguration();

private:
  Foundation::Name32 m_DefaultCameraName;
};

class InfluenceNodeCameraControllerComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("InfluenceNodeCameraController")

  // The camera goes where the nearest influence node, of any kind, that reaches the followed
  // object puts it.
  void syncCameraConfiguration();
};
} // namespace Tessel::Core
