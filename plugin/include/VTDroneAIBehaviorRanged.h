/*
 * Splits the drone into settings and running state. The behaviour holds the tunable distances,
 * times and counter-skill values, which come from its description; the data holds the retreat
 * timer and the hit series, which change while the drone fights. The state handlers receive that
 * data as a parameter, while hits arrive through handleHitMessage and the end of a skill through a
 * callback on the data itself.
 */
#pragma once
// The hostile drone that fights from a distance: it keeps its range (retreating when the
// target comes too close, approaching when it is too far), picks skills by distance, and
// answers a quick, costly series of hits with a counter skill.

#include "VTDroneAIBehavior.h"

namespace Vantrel
{
class DroneAIBehaviorRangedDesc : public DroneAIBehaviorDesc
{
public:
  DroneAIBehaviorRangedDesc();
  void setToDefault() override;
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  // These defaults repeat the initial values of the behaviour's members, such as 1000 and 550 for
  // the two distances. Change both places together, or a behaviour built without a description
  // starts with other values than one built from a default description.
  float MaxAttackDistance = 1000.0f;
  float EngageDistance = 550.0f;
  // Two times in one vector, x = 2.0 and y = 4.0 by default; the behaviour's setter replaces both
  // at once.
  glm::vec2 RetreatTimeRange{2.0f, 4.0f};
  Tessel::Foundation::Name32 CounterSkillName;
  float HitSeriesWindow = 2.0f;
  // Unsigned, so a negative value does not mean "off": -1 would become 4294967295.
  uint32_t CounterHitCount = 3u;
  float CounterDamageThreshold = 0.5f;
  float CounterSkillChance = 0.5f;

private:
  void setRangedDefaults();
};

// Adds no fields, so the retreat and hit-series values of the data have no counterpart here; what
// this class can change is the defaults of inherited fields.
class DroneAIBehaviorRangedDataDesc : public DroneAIBehaviorDataDesc
{
public:
  DroneAIBehaviorRangedDataDesc();
  void setToDefault() override;
};

class DroneAIBehaviorRangedData : public DroneAIBehaviorData
{
public:
  Tessel::Foundation::Name32 getTypeName() const override;
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  bool initFromDescription(const Tessel::Core::ObjectDesc& p_Desc) override;
  bool saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const override;
  Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc> createDescriptionObject() const override;
  bool onSkillInstanceFinished(Tessel::Core::SkillInstance* p_Instance) override;

  uint32_t getHitSeriesCount() const { return m_HitSeriesCount; }
  float getHitSeriesDamage() const { return m_HitSeriesDamage; }

  // Public and without setters, so code outside the class can write these members directly. The
  // count, the damage and the time since the last hit describe one series: reset them together, or
  // a new series inherits part of the old one.
  float m_RetreatTime = 0.0f;
  float m_RetreatElapsed = 0.0f;
  uint32_t m_HitSeriesCount = 0u;
  float m_HitSeriesDamage = 0.0f;
  float m_TimeSinceLastHit = 0.0f;
};

class DroneAIBehaviorRanged : public DroneAIBehavior
{
public:
  using DescriptionClass = DroneAIBehaviorRangedDesc;

  explicit DroneAIBehaviorRanged(const Tessel::Core::ObjectDesc* p_Desc);

  Tessel::Foundation::Name32 getTypeName() const override;
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  bool saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const override;
  bool initFromDescription(const Tessel::Core::ObjectDesc& p_Desc) override;
  Tessel::Core::ObjectDesc* createDescriptionObject() const override { return new DroneAIBehaviorRangedDesc(); }
  bool init(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override;
  bool deinit(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, bool p_KeepTarget) override;
  void updateNavigation(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                        float p_Seconds) override;
  void onActivate(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override {}
  void onDeactivate(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override {}
  Tessel::Core::AIBehaviorData* createAIBehaviorData(Tessel::Core::AIComponent* p_Component) const override;
  Tessel::Foundation::Name32 getAIBehaviorDataTypeName() const override;
  Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc> createAIBehaviorDataDesc() const override;
  // Unlike the state handlers, this gets no behaviour data, so the hit series has to be reached by
  // another way, for example from the victim. p_Reaction is a non-const reference: changes made to
  // it are seen by the caller.
  bool handleHitMessage(Tessel::Core::ActorControllerComponent* p_Victim, Tessel::Core::GameObject* p_Attacker,
                        Tessel::Core::GameMessage* p_Message, Tessel::Core::GameMessageHitEntry* p_Entry,
                        Tessel::Core::SkillInstance* p_Skill, Tessel::Core::SkillMessageReactionData& p_Reaction) override;

  // Takes the data first and the component last, the reverse of the state handlers below.
  bool changeState(BaseDroneAIBehaviorData* p_Data, uint8_t p_NewState, Tessel::Core::AIComponent* p_Component) override;
  // The strike handler is not overridden in this class, so DroneAIBehavior's version serves the
  // pause between attacks.
  void handleStateAttack(Tessel::Core::AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data,
                         float p_Seconds) override;
  void handleStateCustom(int32_t p_Index, Tessel::Core::AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data,
                         float p_Seconds) override;

  float getMaxAttackDistance() const { return m_MaxAttackDistance; }
  void setMaxAttackDistance(float p_Value) { m_MaxAttackDistance = p_Value; }
  float getEngageDistance() const { return m_EngageDistance; }
  void setEngageDistance(float p_Value) { m_EngageDistance = p_Value; }
  const glm::vec2& getRetreatTimeRange() const { return m_RetreatTimeRange; }
  void setRetreatTimeRange(const glm::vec2& p_Value) { m_RetreatTimeRange = p_Value; }
  const Tessel::Foundation::Name32& getCounterSkillName() const { return m_CounterSkillName; }
  void setCounterSkillName(const Tessel::Foundation::Name32& p_Name) { m_CounterSkillName = p_Name; }
  float getHitSeriesWindow() const { return m_HitSeriesWindow; }
  void setHitSeriesWindow(float p_Value) { m_HitSeriesWindow = p_Value; }
  uint32_t getCounterHitCount() const { return m_CounterHitCount; }
  void setCounterHitCount(uint32_t p_Value) { m_CounterHitCount = p_Value; }
  float getCounterDamageThreshold() const { return m_CounterDamageThreshold; }
  void setCounterDamageThreshold(float p_Value) { m_CounterDamageThreshold = p_Value; }
  float getCounterSkillChance() const { return m_CounterSkillChance; }
  void setCounterSkillChance(float p_Value) { m_CounterSkillChance = p_Value; }

  float m_MaxAttackDistance = 1000.0f;
  float m_EngageDistance = 550.0f;
  glm::vec2 m_RetreatTimeRange{2.0f, 4.0f};
  Tessel::Foundation::Name32 m_CounterSkillName;
  float m_HitSeriesWindow = 2.0f;
  uint32_t m_CounterHitCount = 3u;
  float m_CounterDamageThreshold = 0.5f;
  float m_CounterSkillChance = 0.5f;

private:
  // A new setting has to be added to the description, its defaults and serialize, the member here,
  // this copy, saveToDescription and, if it is to be a property, addPropertiesToList. Leave out
  // the copy and the member keeps its initial value whatever the description says.
  void copyFromRangedDesc(const DroneAIBehaviorRangedDesc& p_Desc);
};
} // namespace Vantrel
