#pragma once
// A nanotech boss that keeps the boss base's fight and changes two things: it can stand
// still between attacks when the next one is due soon (and moves before its turn check when
// no attack could start), and a hostile, living, attackable attacker becomes its target when
// it has none.

#include "VTBaseBossAIBehavior.h"

namespace Vantrel
{
class BossAIBehaviorNanoMonsterDesc : public BaseBossAIBehaviorDesc
{
public:
  static constexpr const char* kTypeName = "BossAIBehaviorNanoMonster";
  BossAIBehaviorNanoMonsterDesc() : BaseBossAIBehaviorDesc(kTypeName) {}
  void setToDefault() override
  {
    BaseBossAIBehaviorDesc::setToDefault();
    standStillWindow = 0.0f;
  }
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  float standStillWindow = 0.0f;
};

class BossAIBehaviorNanoMonsterDataDesc : public BaseBossAIBehaviorDataDesc
{
public:
  static constexpr const char* kTypeName = "BossAIBehaviorNanoMonsterData";
  BossAIBehaviorNanoMonsterDataDesc() : BaseBossAIBehaviorDataDesc(kTypeName) {}
};

class BossAIBehaviorNanoMonsterData : public BaseBossAIBehaviorData
{
public:
  Tessel::Foundation::Name32 getTypeName() const override;
  // Set by every startAttack of this actor: the next attack is due within the stand-still
  // window, so the boss waits for it where it stands. Kept per actor, so that one boss's
  // attack does not stop another boss of the same description.
  bool standStill = false;
  Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc> createDescriptionObject() const override
  {
    return Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc>(new BossAIBehaviorNanoMonsterDataDesc());
  }
};

class BossAIBehaviorNanoMonster : public BaseBossAIBehavior
{
public:
  using DescriptionClass = BossAIBehaviorNanoMonsterDesc;

  explicit BossAIBehaviorNanoMonster(const Tessel::Core::ObjectDesc* p_Desc);

  Tessel::Foundation::Name32 getTypeName() const override;
  Tessel::Core::ObjectDesc* createDescriptionObject() const override { return new BossAIBehaviorNanoMonsterDesc(); }
  Tessel::Core::AIBehaviorData* createAIBehaviorData(Tessel::Core::AIComponent* p_Component) const override
  {
    return new BossAIBehaviorNanoMonsterData();
  }
  Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc> createAIBehaviorDataDesc() const override
  {
    return Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc>(new BossAIBehaviorNanoMonsterDataDesc());
  }
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  bool initFromDescription(const Tessel::Core::ObjectDesc& p_Desc) override;
  bool saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const override;

  bool reactToAttacker(Tessel::Core::AIComponent* p_Component, SkillBasedAIBehaviorData* p_Data,
                       Tessel::Core::GameObject* p_Attacker) override;
  void handleStateAttack(Tessel::Core::AIComponent* p_Component, Data* p_Data, float p_Seconds,
                         Tessel::Core::Skill* p_Forced) override;
  Tessel::Core::SkillInstance* startAttack(Tessel::Core::AIComponent* p_Component, Data* p_Data, float p_Seconds) override;

  void setStandStillWindow(float p_Value) { standStillWindow = p_Value; }
  float getStandStillWindow() const { return standStillWindow; }

  float standStillWindow = 0.0f;
};
} // namespace Vantrel
