/*
 * Keeps the floor probe offsets and the names of the watched gear pieces in the behavior, and the
 * thresholds, events, cool-down and broken flags of one actor in the data. Both are filled from
 * their own descriptions by initFromDescription and written back by saveToDescription. The regular
 * work starts in update, while hits, skill starts and actor-state changes arrive through separate
 * overrides. The gear check joins the two halves: the piece's name comes from the behavior, its
 * limit, event and flag from the data.
 */
#pragma once
// A four-legged machine: its body follows the floor (pitch and roll on alternate frames),
// it runs at a distant target and side-steps around a near one between strikes, tries the
// agile takedowns before every skill, turns hits on its snout into head hits and fires an
// event once when one of its three watched gear pieces falls below its threshold.

#include "VTEnemyAIBehaviorFamily.h"

#include "TesselCoreAIComponent.h"
#include "TesselCoreActorControllerComponent.h"

namespace Vantrel
{
class EnemyAIBehaviorDescRoboticDog : public EnemyFamilyDesc<BaseEnemyAIBehaviorDesc, 0xECD8E61Au>
{
public:
  // Calls the non-virtual setOwnDefaults, so nothing here depends on dispatch during construction;
  // the base part is already set up at this point.
  EnemyAIBehaviorDescRoboticDog() { setOwnDefaults(); }
  void setToDefault() override;
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  // Signed offsets along the facing: positive lies ahead of the dog, negative behind it. The
  // initial pair puts the probes 150 - (-100) = 250 units apart.
  float m_PitchProbeForward = 150.0f;
  float m_PitchProbeBackward = -100.0f;
  // Signed offsets across the facing. The initial pair is symmetric and spans 50 - (-50) = 100
  // units, so a given rise means a steeper angle here than over the 250 units of the pitch pair.
  float m_RollProbeSideA = -50.0f;
  float m_RollProbeSideB = 50.0f;
  // Only the names of the pieces are kept here; their thresholds and events are in
  // EnemyAIBehaviorDataRoboticDogDesc and so can differ between actors that share one behavior.
  Tessel::Foundation::Name32 m_GearPieceA;
  Tessel::Foundation::Name32 m_GearPieceB;
  Tessel::Foundation::Name32 m_GearPieceC;

private:
  void setOwnDefaults();
};

class EnemyAIBehaviorDataRoboticDogDesc : public EnemyFamilyDesc<BaseEnemyAIBehaviorDataDesc, 0x0753BAA4u>
{
public:
  EnemyAIBehaviorDataRoboticDogDesc() { setOwnDefaults(); }
  void setToDefault() override;
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  float m_ParryStanceChance = 0.25f;
  // Piece C has a threshold and event of its own, while A and B share one pair. Raising the AB
  // threshold therefore makes both A and B report earlier and leaves C as it was.
  float m_GearPieceCThreshold = 0.5f;
  Tessel::Foundation::Name32 m_GearPieceCEvent;
  float m_GearPieceABThreshold = 0.5f;
  Tessel::Foundation::Name32 m_GearPieceABEvent;

private:
  void setOwnDefaults();
};

class EnemyAIBehaviorDataRoboticDog
    : public EnemyFamilyData<BaseEnemyAIBehaviorData, EnemyAIBehaviorDataRoboticDogDesc, EnemyTypeID::kAgile>
{
public:
  // Its first strike may come at once.
  EnemyAIBehaviorDataRoboticDog() { strikeDelay = 0.0f; }

  // Uses the description's kTypeName, so the data and its description go by the same name.
  Tessel::Foundation::Name32 getTypeName() const override
  {
    return Tessel::Foundation::Name32(EnemyAIBehaviorDataRoboticDogDesc::kTypeName);
  }
  bool initFromDescription(const Tessel::Core::ObjectDesc& p_Desc) override;
  bool saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const override;
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;

  bool onSkillInstanceStarted(Tessel::Core::SkillInstance* p_Instance) override;
  bool onSkillInstanceFinished(Tessel::Core::SkillInstance* p_Instance) override;

  void setParryStanceChance(float p_Value) { m_ParryStanceChance = p_Value; }
  float getParryStanceChance() const { return m_ParryStanceChance; }
  // The description class has no field for this switch, so it starts as true and is not carried
  // over by the dog's own description fields.
  void setAllowSlowStrafe(bool p_Value) { m_AllowSlowStrafe = p_Value; }
  bool getAllowSlowStrafe() const { return m_AllowSlowStrafe; }
  // A and B fire the same event, so its name alone does not tell which piece broke; these flags
  // do. They have no setters because they are results of the gear check, not settings.
  bool getGearPieceABroken() const { return m_GearPieceABroken; }
  bool getGearPieceBBroken() const { return m_GearPieceBBroken; }
  bool getGearPieceCBroken() const { return m_GearPieceCBroken; }
  void setGearPieceABThreshold(float p_Value) { m_GearPieceABThreshold = p_Value; }
  float getGearPieceABThreshold() const { return m_GearPieceABThreshold; }
  void setGearPieceCThreshold(float p_Value) { m_GearPieceCThreshold = p_Value; }
  float getGearPieceCThreshold() const { return m_GearPieceCThreshold; }
  void setGearPieceABEvent(const Tessel::Foundation::Name32& p_Name) { m_GearPieceABEvent = p_Name; }
  const Tessel::Foundation::Name32& getGearPieceABEvent() const { return m_GearPieceABEvent; }
  void setGearPieceCEvent(const Tessel::Foundation::Name32& p_Name) { m_GearPieceCEvent = p_Name; }
  const Tessel::Foundation::Name32& getGearPieceCEvent() const { return m_GearPieceCEvent; }

  // Running values of one actor, with no counterpart in the description class.
  float m_StrafeSpeed = 0.0f;
  float m_BackstabCooldown = 0.0f;
  float m_ParryStanceChance = 0.25f;
  bool m_AllowSlowStrafe = true;
  // One flag per piece makes its event fire once. With a threshold of 0.5, a drop from 0.6 to 0.4
  // fires the event and sets the flag; a later drop to 0.2 finds the flag set and stays silent. A
  // and B need separate flags although they share an event, or the first break would silence the
  // second.
  bool m_GearPieceABroken = false;
  bool m_GearPieceBBroken = false;
  bool m_GearPieceCBroken = false;
  float m_GearPieceABThreshold = 0.5f;
  float m_GearPieceCThreshold = 0.5f;
  Tessel::Foundation::Name32 m_GearPieceABEvent;
  Tessel::Foundation::Name32 m_GearPieceCEvent;
};

class EnemyAIBehaviorRoboticDog
    : public EnemyFamilyBehavior<BaseEnemyAIBehavior, EnemyAIBehaviorDataRoboticDog, EnemyAIBehaviorDescRoboticDog,
                                 EnemyAIBehaviorDataRoboticDogDesc>,
      public Tessel::Core::ActorControllerComponent::ActorStateListener
{
public:
  static const Tessel::Foundation::Name32 kSnoutPart;
  static const Tessel::Foundation::Name32 kHeadPart;
  static const Tessel::Foundation::Name32 kRestPoseProperty;
  static const Tessel::Foundation::Name32 kCrouchAlias;

  explicit EnemyAIBehaviorRoboticDog(const Tessel::Core::ObjectDesc* p_Desc);
  // The same ID is given to the data class as a template argument, and the two have to stay equal.
  // It is not an ID named for this class, so the ID alone does not prove that a behavior is a
  // robotic dog.
  uint32_t getTypeID() const override { return EnemyTypeID::kAgile; }

  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  bool initFromDescription(const Tessel::Core::ObjectDesc& p_Desc) override;
  bool saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const override;

  bool init(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override;
  // The behavior is also an actor-state listener, so an actor must not be left holding it as a
  // listener after the behavior is gone.
  bool deinit(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, bool p_KeepTarget) override;
  void onActivate(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override;
  void onDeactivate(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override;
  // Pitch and roll take turns, so an axis is corrected on every second frame: at 60 frames a
  // second that is 30 times for pitch and 30 for roll. Any smoothing of the angles has to allow
  // for that gap.
  void update(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, float p_Seconds) override;
  bool onGameMessage(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                     Tessel::Core::GameMessage* p_Message) override;
  float getMoveSpeed(Tessel::Core::AIComponent* p_Component, SkillBasedAIBehaviorData* p_Data, bool p_ReportOnly) override;
  // The change from snout to head has to come before anything judges the hit part, or the hit
  // would still be rated as one on the snout.
  bool handleHitMessage(Tessel::Core::ActorControllerComponent* p_Victim, Tessel::Core::GameObject* p_Attacker,
                        Tessel::Core::GameMessage* p_Message, Tessel::Core::GameMessageHitEntry* p_Entry,
                        Tessel::Core::SkillInstance* p_Skill, Tessel::Core::SkillMessageReactionData& p_Reaction) override;
  // False for any actor, so logic that asks this does not expect eight-way animations even while
  // the dog side-steps.
  bool hasEightWayMoveAnimations(Tessel::Core::AIComponent* p_Component, Data* p_Data) override { return false; }
  // Skills can be started by name or by object, and both ways are overridden because the takedown
  // attempt has to come before either. A new way to start a skill needs the same step.
  Tessel::Core::SkillInstance* activateSkillByName(Tessel::Core::AIComponent* p_Component, Data* p_Data,
                                                   Tessel::Foundation::Name32 p_Skill, bool p_MarkChosen,
                                                   bool p_SecondFlag, uint32_t p_Value,
                                                   Tessel::Core::GameObject* p_Target) override;
  Tessel::Core::SkillInstance* activateSkill(Tessel::Core::AIComponent* p_Component, Data* p_Data,
                                             Tessel::Core::Skill* p_Skill, bool p_MarkChosen, bool p_SecondFlag,
                                             uint32_t p_Value, Tessel::Core::GameObject* p_Target) override;
  // Sets the data's movement vector for the next segment between strikes.
  virtual void chooseStrafeDirection(Tessel::Core::AIComponent* p_Component, SkillBasedAIBehaviorData* p_Data);

  // Actor-state listener: the turn smoothing and rest pose follow the actor state.
  bool onActorStateChanged(Tessel::Core::ActorControllerComponent* p_Actor, uint32_t p_State, uint32_t p_Other,
                           Tessel::Core::SkillInstance* p_Skill) override;
  bool firstActorStateQuery() override { return true; }
  bool secondActorStateQuery() override { return true; }

  // Slope alignment from floor probes along the facing (pitch) or across it (roll).
  void alignPitchToGround(Data* p_Data);
  // Works like the pitch alignment but probes across the facing, using the two side offsets.
  void alignRollToGround(Data* p_Data);

  // The probe setters store the value unchecked. The two offsets of a pair must differ, since
  // equal ones leave no distance to measure a slope over.
  void setPitchProbeForward(float p_Value) { m_PitchProbeForward = p_Value; }
  float getPitchProbeForward() const { return m_PitchProbeForward; }
  void setPitchProbeBackward(float p_Value) { m_PitchProbeBackward = p_Value; }
  float getPitchProbeBackward() const { return m_PitchProbeBackward; }
  void setRollProbeSideA(float p_Value) { m_RollProbeSideA = p_Value; }
  float getRollProbeSideA() const { return m_RollProbeSideA; }
  void setRollProbeSideB(float p_Value) { m_RollProbeSideB = p_Value; }
  float getRollProbeSideB() const { return m_RollProbeSideB; }
  void setGearPieceA(const Tessel::Foundation::Name32& p_Name) { m_GearPieceA = p_Name; }
  const Tessel::Foundation::Name32& getGearPieceA() const { return m_GearPieceA; }
  void setGearPieceB(const Tessel::Foundation::Name32& p_Name) { m_GearPieceB = p_Name; }
  const Tessel::Foundation::Name32& getGearPieceB() const { return m_GearPieceB; }
  void setGearPieceC(const Tessel::Foundation::Name32& p_Name) { m_GearPieceC = p_Name; }
  const Tessel::Foundation::Name32& getGearPieceC() const { return m_GearPieceC; }

  // These initial values repeat those of EnemyAIBehaviorDescRoboticDog; change both together, or a
  // behavior and a fresh description start out different.
  float m_PitchProbeForward = 150.0f;
  float m_PitchProbeBackward = -100.0f;
  float m_RollProbeSideA = -50.0f;
  float m_RollProbeSideB = 50.0f;
  Tessel::Foundation::Name32 m_GearPieceA;
  Tessel::Foundation::Name32 m_GearPieceB;
  Tessel::Foundation::Name32 m_GearPieceC;

private:
  // Carries the seven settings, four offsets and three names, from the typed description. A new
  // setting has to be added here as well as in serialize and saveToDescription.
  void copyOwnFields(const EnemyAIBehaviorDescRoboticDog& p_Desc);
  // The angle (degrees, unsigned) of the slope between two floor probes and the floor's rise
  // from the near to the far one; false when the body keeps its angle.
  bool slopeAngle(Data* p_Data, const glm::vec3& p_Axis, float p_Near, float p_Far, float& p_Degrees,
                  float& p_Rise) const;
  // p_Part is compared with the three names held by the behavior to find the threshold, event and
  // flag in p_Data. An actor's flags are separate from those of other dogs, so one dog's broken
  // piece does not silence the event of another.
  void checkGearPiece(EnemyAIBehaviorDataRoboticDog& p_Data, Tessel::Core::GameObject& p_Dog,
                      Tessel::Foundation::Name32 p_Part);
};
} // namespace Vantrel
