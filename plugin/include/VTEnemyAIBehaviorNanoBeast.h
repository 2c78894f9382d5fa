#pragma once
// A flying beast: on its route every special waypoint is a straight, fast flight, marked by
// departure and arrival sequences and ended by a snap onto the waypoint; a route made only of
// such waypoints flies without the character controller. Leaving the route it lands on the
// navigation mesh (its home, once), and leaving it to attack at a special waypoint it strikes
// at once with a freshly chosen skill.

#include "VTEnemyAIBehaviorFamily.h"

namespace Vantrel
{
class EnemyAIBehaviorDescNanoBeast : public EnemyFamilyDesc<BaseEnemyAIBehaviorDesc, 0xC9251689u>
{
public:
  EnemyAIBehaviorDescNanoBeast() { setOwnDefaults(); }
  void setToDefault() override;
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  float m_FlightSpeed = 2500.0f;
  float m_NanoBeastValueA = 200.0f;
  Tessel::Foundation::Name32 m_DepartureSequence;
  Tessel::Foundation::Name32 m_ArrivalSequence;
  float m_NanoBeastValueB = 1.0f;
  float m_NanoBeastValueC = 1.0f;

private:
  void setOwnDefaults();
};

class EnemyAIBehaviorDataNanoBeastDesc : public EnemyFamilyDesc<BaseEnemyAIBehaviorDataDesc, 0x0CFA7F7Fu>
{
};

class EnemyAIBehaviorDataNanoBeast
    : public EnemyFamilyData<BaseEnemyAIBehaviorData, EnemyAIBehaviorDataNanoBeastDesc, 11u>
{
public:
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  bool onSkillInstanceStarted(Tessel::Core::SkillInstance* p_Instance) override;

  // The last flight's waypoint as the properties show it.
  const glm::vec3& getLastFlightPosition() const;
  const glm::quat& getLastFlightRotation() const;

  const Tessel::Core::RouteWaypoint* m_LastFlightWaypoint = nullptr;
  bool m_FlightArmed = true;
  bool m_LeapAttackPending = false;
};

class EnemyAIBehaviorNanoBeast
    : public EnemyFamilyBehavior<BaseEnemyAIBehavior, EnemyAIBehaviorDataNanoBeast, EnemyAIBehaviorDescNanoBeast,
                                 EnemyAIBehaviorDataNanoBeastDesc>
{
public:
  static const Tessel::Foundation::Name32 kTurnAwaySkill;
  static const Tessel::Foundation::Name32 kTurnProperty;
  static const Tessel::Foundation::Name32 kLeftRouteEvent;

  explicit EnemyAIBehaviorNanoBeast(const Tessel::Core::ObjectDesc* p_Desc);

  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  bool initFromDescription(const Tessel::Core::ObjectDesc& p_Desc) override;
  bool saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const override;

  bool init(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override;
  bool changeState(Data* p_Data, eEnemyState p_State, Tessel::Core::AIComponent* p_Component) override;
  void handleStateAttack(Tessel::Core::AIComponent* p_Component, Data* p_Data, float p_Seconds,
                         bool p_KeepStrikeWait) override;
  // The flight to a special waypoint of the route, and the arrival there.
  void onRouteCustomMove(Data* p_Data, float p_Seconds) override;
  void onRouteCustomMoveArrived(Data* p_Data, float p_Seconds) override;
  // Takes the navigable point below the beast as its home, once.
  void captureHomeOnNavmesh(Tessel::Core::AIComponent* p_Component, Data* p_Data);

  void setFlightSpeed(float p_Value) { m_FlightSpeed = p_Value; }
  float getFlightSpeed() const { return m_FlightSpeed; }
  void setNanoBeastValueA(float p_Value) { m_NanoBeastValueA = p_Value; }
  float getNanoBeastValueA() const { return m_NanoBeastValueA; }
  void setDepartureSequence(const Tessel::Foundation::Name32& p_Name) { m_DepartureSequence = p_Name; }
  const Tessel::Foundation::Name32& getDepartureSequence() const { return m_DepartureSequence; }
  void setArrivalSequence(const Tessel::Foundation::Name32& p_Name) { m_ArrivalSequence = p_Name; }
  const Tessel::Foundation::Name32& getArrivalSequence() const { return m_ArrivalSequence; }
  void setNanoBeastValueB(float p_Value) { m_NanoBeastValueB = p_Value; }
  float getNanoBeastValueB() const { return m_NanoBeastValueB; }
  void setNanoBeastValueC(float p_Value) { m_NanoBeastValueC = p_Value; }
  float getNanoBeastValueC() const { return m_NanoBeastValueC; }

  float m_FlightSpeed = 2500.0f;
  float m_NanoBeastValueA = 200.0f;
  Tessel::Foundation::Name32 m_DepartureSequence;
  Tessel::Foundation::Name32 m_ArrivalSequence;
  float m_NanoBeastValueB = 1.0f;
  float m_NanoBeastValueC = 1.0f;

private:
  void copyOwnFields(const Tessel::Core::ObjectDesc& p_Desc);
  static const Tessel::Core::RouteWaypoint* currentWaypoint(const Data& p_Data);
};
} // namespace Vantrel
