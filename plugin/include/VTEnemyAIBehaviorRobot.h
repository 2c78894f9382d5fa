#pragma once
// A walking machine that moves itself: it asks the path finder for its way, steers along it
// with its own acceleration and slows down in turns, faces its target while it strafes or
// withdraws, tilts its body into its motion and blends a directional movement animation set.
// Between strikes it strafes around its target; home it returns on a path of its own.

#include "VTEnemyAIBehaviorFamily.h"

#include "TesselCoreAIComponent.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreNodeComponent.h"

#include <memory>

namespace Vantrel
{
class EnemyAIBehaviorDescRobot : public EnemyFamilyDesc<BaseEnemyAIBehaviorDesc, 0x8DABF728u>
{
public:
  EnemyAIBehaviorDescRobot() { setOwnDefaults(); }
  void setToDefault() override;
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  float m_Acceleration = 250.0f;
  float m_RobotSettingA = 0.2f;
  float m_RobotSettingB = 1.0f;
  float m_RobotSettingC = 0.4f;
  float m_RobotSettingD = 2.0f;
  float m_MaxHeightDifference = 50.0f;

private:
  void setOwnDefaults();
};

class EnemyAIBehaviorDataRobotDesc : public EnemyFamilyDesc<BaseEnemyAIBehaviorDataDesc, 0x693C161Eu>
{
public:
  EnemyAIBehaviorDataRobotDesc() { setOwnDefaults(); }
  void setToDefault() override;
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  float m_RobotDataSetting = 2.5f;
  float m_TiltAmount = 0.0f;
  float m_TiltBlendRate = 0.0f;

private:
  void setOwnDefaults();
};

class EnemyAIBehaviorDataRobot
    : public EnemyFamilyData<BaseEnemyAIBehaviorData, EnemyAIBehaviorDataRobotDesc, EnemyTypeID::kAggressive>
{
public:
  EnemyAIBehaviorDataRobot();
  ~EnemyAIBehaviorDataRobot() override;

  bool initFromDescription(const Tessel::Core::ObjectDesc& p_Desc) override;
  bool saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const override;
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;

  void setRobotDataSetting(float p_Value) { m_RobotDataSetting = p_Value; }
  float getRobotDataSetting() const { return m_RobotDataSetting; }
  void setTiltAmount(float p_Value) { m_TiltAmount = p_Value; }
  float getTiltAmount() const { return m_TiltAmount; }
  void setTiltBlendRate(float p_Value) { m_TiltBlendRate = p_Value; }
  float getTiltBlendRate() const { return m_TiltBlendRate; }
  float getCurrentSpeed() const { return m_CurrentSpeed; }
  float getMaxSpeed() const { return m_MaxSpeed; }

  // The robot's own speed share, 0 to 39: each robot keeps one fixed top speed between 0.80
  // and 1.19 times its follow speed. Taken from the data's creation index so runs repeat.
  uint32_t getSpeedSlot() const { return m_SpeedSlot; }
  // Starts the creation index from 0 again (a level or a test that must repeat its run).
  static void resetCreationIndex();

  Tessel::Core::WeakPtr<Tessel::Core::NodeComponent> m_LookTarget;
  Tessel::Core::PathFinderPath* m_Path = nullptr;
  float m_RepathTime = 0.0f;
  glm::vec3 m_DesiredVelocity{0.0f};
  glm::vec3 m_LastMoveDirection{0.0f};
  float m_CurrentSpeed = 0.0f;
  float m_MaxSpeed = 0.0f;
  bool m_StrafeChosen = false;
  std::unique_ptr<Tessel::Core::MovementInstanceController> m_MovementController;
  Tessel::Foundation::Name32 m_MoveAnimationName;
  Tessel::Core::WeakPtr<Tessel::Core::SkeletalAnimationInstance> m_MoveAnimation;
  float m_RobotDataSetting = 2.5f;
  float m_TiltAmount = 0.0f;
  float m_TiltBlendRate = 0.0f;
  bool m_OffNavmesh = false;
  uint32_t m_SpeedSlot = 0u;
};

class EnemyAIBehaviorRobot
    : public EnemyFamilyBehavior<BaseEnemyAIBehavior, EnemyAIBehaviorDataRobot, EnemyAIBehaviorDescRobot,
                                 EnemyAIBehaviorDataRobotDesc>
{
public:
  // The event fired on arrival home, the stand animation and the movement animation set.
  static const Tessel::Foundation::Name32 kArrivedHomeEvent;
  static const Tessel::Foundation::Name32 kStandAnimation;
  static const Tessel::Foundation::Name32 kMoveAnimation;
  // The animation flag of the movement set.
  static constexpr uint32_t kMoveAnimationFlag = 0x800000u;
  // The actor flag under which the body tilts into its motion.
  static constexpr uint32_t kTiltActorFlag = 0x8000000u;

  explicit EnemyAIBehaviorRobot(const Tessel::Core::ObjectDesc* p_Desc);
  uint32_t getTypeID() const override { return EnemyTypeID::kAggressive; }

  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  bool initFromDescription(const Tessel::Core::ObjectDesc& p_Desc) override;
  bool saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const override;

  bool init(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override;
  bool deinit(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, bool p_KeepTarget) override;
  void onActivate(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override {}
  void onDeactivate(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override {}
  void updateNavigation(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                        float p_Seconds) override;
  void update(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, float p_Seconds) override;
  bool changeState(Data* p_Data, eEnemyState p_State, Tessel::Core::AIComponent* p_Component) override;
  void handleStateReturnToBase(Tessel::Core::AIComponent* p_Component, Data* p_Data, float p_Seconds) override;
  void handleStateReturnToValidNavmesh(Tessel::Core::AIComponent* p_Component, Data* p_Data, float p_Seconds) override;
  bool isSkillEntryUsable(SkillBasedAIBehaviorData* p_Data, Tessel::Core::Skill* p_Skill) override;
  float getFollowSpeed(Tessel::Core::AIComponent* p_Component, Data* p_Data) override;
  float getCurrentMoveSpeed(SkillBasedAIBehaviorData* p_Data) override;
  bool hasEightWayMoveAnimations(Tessel::Core::AIComponent* p_Component, Data* p_Data) override { return false; }
  void drawDebugGeometry(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) const override;
  // Picks a new strafe direction (once until it is used up) and drops the path.
  virtual void chooseStrafeDirection(Tessel::Core::AIComponent* p_Component, SkillBasedAIBehaviorData* p_Data);

  // The movement goal (from update): the wanted velocity and the speed ceiling.
  void updateMovementGoal(EnemyAIBehaviorDataRobot* p_Data, float p_Seconds);
  // The movement step (from the navigation update): acceleration, turn slow-down, path or
  // direct move, facing, tilt and the movement animation.
  void applyMovement(EnemyAIBehaviorDataRobot* p_Data, float p_Seconds);
  // A new path toward a reachable point near the goal; the old path stays when none is found.
  void requestPath(EnemyAIBehaviorDataRobot* p_Data, const glm::vec3& p_Goal);
  void dropPath(EnemyAIBehaviorDataRobot* p_Data);

  void setAcceleration(float p_Value) { m_Acceleration = p_Value; }
  float getAcceleration() const { return m_Acceleration; }
  void setRobotSettingA(float p_Value) { m_RobotSettingA = p_Value; }
  float getRobotSettingA() const { return m_RobotSettingA; }
  void setRobotSettingB(float p_Value) { m_RobotSettingB = p_Value; }
  float getRobotSettingB() const { return m_RobotSettingB; }
  void setRobotSettingC(float p_Value) { m_RobotSettingC = p_Value; }
  float getRobotSettingC() const { return m_RobotSettingC; }
  void setRobotSettingD(float p_Value) { m_RobotSettingD = p_Value; }
  float getRobotSettingD() const { return m_RobotSettingD; }
  void setMaxHeightDifference(float p_Value) { m_MaxHeightDifference = p_Value; }
  float getMaxHeightDifference() const { return m_MaxHeightDifference; }

  float m_Acceleration = 250.0f;
  float m_RobotSettingA = 0.2f;
  float m_RobotSettingB = 1.0f;
  float m_RobotSettingC = 0.4f;
  float m_RobotSettingD = 2.0f;
  float m_MaxHeightDifference = 50.0f;

private:
  void copyOwnFields(const EnemyAIBehaviorDescRobot& p_Desc);
  // Whether the actor sees the point from its step-offset eye height (true without the
  // controllers to ask).
  static bool seesFromStepHeight(const EnemyAIBehaviorDataRobot& p_Data, const glm::vec3& p_Point);
  static void standStill(EnemyAIBehaviorDataRobot& p_Data);
};
} // namespace Vantrel
