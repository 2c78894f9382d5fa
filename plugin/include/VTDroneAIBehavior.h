#pragma once
// The drone behaviour every concrete drone derives from: during the pause between attacks
// the drone circles its target on a side it chose when the attack began, easing in and out,
// and an aggressive idle drone first picks a visible enemy among those it knows.

#include "VTBaseDroneAIBehavior.h"

#include "TesselMath2Util.h"

namespace Vantrel
{
class DroneAIBehaviorDesc : public BaseDroneAIBehaviorDesc
{
public:
  DroneAIBehaviorDesc();
  void setToDefault() override;
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  float CircleSpeed = 0.5f;
};

class DroneAIBehaviorDataDesc : public BaseDroneAIBehaviorDataDesc
{
};

class DroneAIBehaviorData : public BaseDroneAIBehaviorData
{
public:
  float m_CircleTime = 0.0f;
  // Negative while the length of the current circle is not fixed yet.
  float m_CircleDuration = -1.0f;
  // -1, 0 or +1: the sign of the heading change; 0 holds the drone in place.
  float m_CircleDirection = 1.0f;
  Tessel::Math2::Util::RandUrn<float> m_CircleDirectionUrn;
};

class DroneAIBehavior : public BaseDroneAIBehavior
{
public:
  using DescriptionClass = DroneAIBehaviorDesc;

  explicit DroneAIBehavior(const Tessel::Core::ObjectDesc* p_Desc);

  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  bool saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const override;
  bool initFromDescription(const Tessel::Core::ObjectDesc& p_Desc) override;
  Tessel::Core::ObjectDesc* createDescriptionObject() const override { return new DroneAIBehaviorDesc(); }
  Tessel::Core::AIBehaviorData* createAIBehaviorData(Tessel::Core::AIComponent* p_Component) const override;

  bool changeState(BaseDroneAIBehaviorData* p_Data, uint8_t p_NewState, Tessel::Core::AIComponent* p_Component) override;
  void handleStateIdle(Tessel::Core::AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data, float p_Seconds) override;
  void handleStateStrike(Tessel::Core::AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data,
                         float p_Seconds) override;

  void resetCircling(DroneAIBehaviorData* p_Data) const;

  float getCircleSpeed() const { return m_CircleSpeed; }
  void setCircleSpeed(float p_Value) { m_CircleSpeed = p_Value; }
  float m_CircleSpeed = 0.5f;
};

// The drone behaviour data of a drone's data (null for a base-only drone or another actor).
DroneAIBehaviorData* asDroneBehaviorData(Tessel::Core::AIBehaviorData* p_Data);
} // namespace Vantrel
