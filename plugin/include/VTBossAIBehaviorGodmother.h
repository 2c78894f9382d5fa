#pragma once
// A boss whose game object carries a child with its own skeleton and actor, the pose
// follower: after the follower is animated its bones are pulled onto the boss's, its root
// onto the boss's root, and the coupling fades out while the follower performs a skill of
// its own and back in when it is idle. The boss's data is the follower's post-animation
// processor.

#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreSkeleton.h"
#include "VTBaseBossAIBehavior.h"

namespace Vantrel
{
class BossAIBehaviorGodmotherDesc : public BaseBossAIBehaviorDesc
{
public:
  static constexpr const char* kTypeName = "BossAIBehaviorGodmother";
  BossAIBehaviorGodmotherDesc() : BaseBossAIBehaviorDesc(kTypeName) {}
  void setToDefault() override
  {
    BaseBossAIBehaviorDesc::setToDefault();
    standStillWindow = 0.0f;
  }
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  float standStillWindow = 0.0f;
};

class BossAIBehaviorGodmotherDataDesc : public BaseBossAIBehaviorDataDesc
{
public:
  static constexpr const char* kTypeName = "BossAIBehaviorGodmotherData";
  BossAIBehaviorGodmotherDataDesc() : BaseBossAIBehaviorDataDesc(kTypeName) {}
};

class BossAIBehaviorGodmotherData : public BaseBossAIBehaviorData,
                                    public Tessel::Core::SkeletalAnimationSystem::PostAnimationProcessor
{
public:
  ~BossAIBehaviorGodmotherData() override;
  Tessel::Foundation::Name32 getTypeName() const override;
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc> createDescriptionObject() const override
  {
    return Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc>(new BossAIBehaviorGodmotherDataDesc());
  }
  void postAnimate() override;

  // A value within 1e-6 below 1 would leave the root blend no range: it is taken as 1.
  void setMinRootRotationBlend(float p_Value);
  float getMinRootRotationBlend() const { return m_MinRootRotationBlend; }
  void setPoseFollowWeight(float p_Value) { m_PoseFollowWeight = p_Value; }
  float getPoseFollowWeight() const { return m_PoseFollowWeight; }
  // The blend time divides the weight's step: a value at or below 0 is refused.
  void setPoseFollowBlendTime(float p_Value);
  float getPoseFollowBlendTime() const { return m_PoseFollowBlendTime; }

  // Registers the data with the follower's animation system (and forgets it again).
  void hookPoseFollower(Tessel::Core::SkeletalAnimationSystem* p_System,
                        Tessel::Core::SkeletalAnimationComponent* p_Component);
  void unhookPoseFollower();

  float m_MinRootRotationBlend = 0.25f;
  float m_PoseFollowWeight = 1.0f;
  float m_PoseFollowBlendTime = 0.2f;
  Tessel::Core::Skeleton* m_OwnSkeleton = nullptr;
  Tessel::Core::Skeleton* m_PoseFollowerSkeleton = nullptr;

private:
  Tessel::Core::SkeletalAnimationSystem* m_FollowerSystem = nullptr;
  Tessel::Core::SkeletalAnimationComponent* m_FollowerAnimation = nullptr;
};

class BossAIBehaviorGodmother : public BaseBossAIBehavior
{
public:
  using DescriptionClass = BossAIBehaviorGodmotherDesc;
  static const Tessel::Foundation::Name32 kPoseFollowerChildName;

  explicit BossAIBehaviorGodmother(const Tessel::Core::ObjectDesc* p_Desc);

  Tessel::Foundation::Name32 getTypeName() const override;
  Tessel::Core::ObjectDesc* createDescriptionObject() const override { return new BossAIBehaviorGodmotherDesc(); }
  Tessel::Core::AIBehaviorData* createAIBehaviorData(Tessel::Core::AIComponent* p_Component) const override
  {
    return new BossAIBehaviorGodmotherData();
  }
  Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc> createAIBehaviorDataDesc() const override
  {
    return Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc>(new BossAIBehaviorGodmotherDataDesc());
  }
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  bool initFromDescription(const Tessel::Core::ObjectDesc& p_Desc) override;
  bool saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const override;

  bool init(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override;
  bool postInit(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) override;
  bool deinit(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, bool p_KeepTarget) override;
  void update(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, float p_Seconds) override;

  void setStandStillWindow(float p_Value) { standStillWindow = p_Value; }
  float getStandStillWindow() const { return standStillWindow; }

  float standStillWindow = 0.0f;
};
} // namespace Vantrel
