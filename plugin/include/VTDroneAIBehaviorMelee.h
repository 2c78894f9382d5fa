/*
 * Builds one drone type from two pairs: a behaviour with its description, and a drone's data with
 * a description of its own. Settings pass from a description into the live object through
 * initFromDescription and back through saveToDescription. The behaviour adds no field of its own,
 * so the range check and the attack and strike handlers depend on the data handed to them with
 * each call.
 */
#pragma once
// The hostile drone that fights at close range: it closes in to its combat distance, starts
// its skills by itself, and keeps that distance while it circles between attacks.

#include "VTDroneAIBehavior.h"

namespace Vantrel
{
// Adds neither a field nor a serialize override, so its serialized form is that of
// DroneAIBehaviorDesc; only the default values can differ.
class DroneAIBehaviorMeleeDesc : public DroneAIBehaviorDesc
{
public:
  DroneAIBehaviorMeleeDesc();
  void setToDefault() override;
};

class DroneAIBehaviorMeleeDataDesc : public DroneAIBehaviorDataDesc
{
public:
  DroneAIBehaviorMeleeDataDesc();
  void setToDefault() override;
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  // Starts at the same 0.0 as the live member in the data class; change both together.
  float MeleeDataParameter = 0.0f;
};

class DroneAIBehaviorMeleeData : public DroneAIBehaviorData
{
public:
  Tessel::Foundation::Name32 getTypeName() const override;
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  bool initFromDescription(const Tessel::Core::ObjectDesc& p_Desc) override;
  bool saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const override;
  Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc> createDescriptionObject() const override;

  float getMeleeDataParameter() const { return m_MeleeDataParameter; }
  void setMeleeDataParameter(float p_Value) { m_MeleeDataParameter = p_Value; }
  // Carried by the data description; the melee rules do not read it.
  float m_MeleeDataParameter = 0.0f;
};

class DroneAIBehaviorMelee : public DroneAIBehavior
{
public:
  using DescriptionClass = DroneAIBehaviorMeleeDesc;

  explicit DroneAIBehaviorMelee(const Tessel::Core::ObjectDesc* p_Desc);

  Tessel::Foundation::Name32 getTypeName() const override;
  Tessel::Core::ObjectDesc* createDescriptionObject() const override { return new DroneAIBehaviorMeleeDesc(); }
  bool init(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override;
  bool deinit(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, bool p_KeepTarget) override;
  // Empty and without a call to the base class, so nothing a base version does on activation runs
  // for this drone.
  void onActivate(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override {}
  void onDeactivate(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override {}
  Tessel::Core::AIBehaviorData* createAIBehaviorData(Tessel::Core::AIComponent* p_Component) const override;
  Tessel::Foundation::Name32 getAIBehaviorDataTypeName() const override;
  Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc> createAIBehaviorDataDesc() const override;

  bool isTargetInAttackRange(BaseDroneAIBehaviorData* p_Data) override;
  void handleStateAttack(Tessel::Core::AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data,
                         float p_Seconds) override;
  // Replaces the override in DroneAIBehavior, so the inherited strike handling runs only where
  // this version calls it.
  void handleStateStrike(Tessel::Core::AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data,
                         float p_Seconds) override;
};
} // namespace Vantrel
