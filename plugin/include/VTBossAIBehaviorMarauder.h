#pragma once
// A boss whose body rolls as it moves: one bone turns by an angle proportional to the
// distance the skeleton's root travelled, about the horizontal axis across the travel in
// the boss's own frame, and a particle effect on an attached object emits with the boss's
// speed (not at all while it performs a skill).

#include "VTBaseBossAIBehavior.h"

#include "TesselCoreParticleGpuEffectComponent.h"
#include "TesselCoreSkeleton.h"

namespace Vantrel
{
class BossAIBehaviorMarauderDesc : public BaseBossAIBehaviorDesc
{
public:
  static constexpr const char* kTypeName = "BossAIBehaviorMarauder";
  BossAIBehaviorMarauderDesc() : BaseBossAIBehaviorDesc(kTypeName) {}
  void setToDefault() override
  {
    BaseBossAIBehaviorDesc::setToDefault();
    m_RollAngleFactor = 1.0f;
  }
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  float m_RollAngleFactor = 1.0f;
};

class BossAIBehaviorMarauderDataDesc : public BaseBossAIBehaviorDataDesc
{
public:
  static constexpr const char* kTypeName = "BossAIBehaviorMarauderData";
  BossAIBehaviorMarauderDataDesc() : BaseBossAIBehaviorDataDesc(kTypeName) {}
};

class BossAIBehaviorMarauderData : public BaseBossAIBehaviorData
{
public:
  ~BossAIBehaviorMarauderData() override { m_Emitter = nullptr; }
  Tessel::Foundation::Name32 getTypeName() const override;
  Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc> createDescriptionObject() const override
  {
    return Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc>(new BossAIBehaviorMarauderDataDesc());
  }

  glm::vec3 m_PreviousRootPosition{0.0f};
  Tessel::Core::Skeleton* m_Skeleton = nullptr;
  Tessel::Core::WeakPtr<Tessel::Core::ParticleGpuEffectComponent> m_Emitter;
};

class BossAIBehaviorMarauder : public BaseBossAIBehavior
{
public:
  using DescriptionClass = BossAIBehaviorMarauderDesc;
  static const Tessel::Foundation::Name32 kRollBoneName;
  static constexpr Tessel::Foundation::Name32 kRollPostEntryID{0x3F908B3Eu};
  static const Tessel::Foundation::Name32 kEmitterObjectName;

  explicit BossAIBehaviorMarauder(const Tessel::Core::ObjectDesc* p_Desc);

  Tessel::Foundation::Name32 getTypeName() const override;
  Tessel::Core::ObjectDesc* createDescriptionObject() const override { return new BossAIBehaviorMarauderDesc(); }
  Tessel::Core::AIBehaviorData* createAIBehaviorData(Tessel::Core::AIComponent* p_Component) const override
  {
    return new BossAIBehaviorMarauderData();
  }
  Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc> createAIBehaviorDataDesc() const override
  {
    return Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc>(new BossAIBehaviorMarauderDataDesc());
  }
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  bool initFromDescription(const Tessel::Core::ObjectDesc& p_Desc) override;
  bool saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const override;

  bool init(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override;
  bool deinit(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, bool p_KeepTarget) override;
  void updateNavigation(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                        float p_Seconds) override;

  void setRollAngleFactor(float p_Value) { m_RollAngleFactor = p_Value; }
  float getRollAngleFactor() const { return m_RollAngleFactor; }

  float m_RollAngleFactor = 1.0f;

private:
  // The emission factor from the speed: 0 while a skill runs, else speed / follow speed up
  // to 1.
  float emissionFactor(BossAIBehaviorMarauderData& p_Data) const;
};
} // namespace Vantrel
