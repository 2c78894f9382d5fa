#pragma once
// The guard of the two prototype enemies: the settings they read from their descriptions,
// the guard each actor holds, the guard decision of the attack state and the guard change
// after hits.

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreProperty.h"
#include "TesselCoreSerializer.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselMath2Util.h"

#include <glm/glm.hpp>

#include <initializer_list>

namespace Vantrel
{
extern const char* const kGuardBlockModeNames;

namespace PrototypeGuard
{
constexpr uint8_t kModeNone = 0u;
constexpr uint8_t kModeVertical = 1u;
constexpr uint8_t kModeHorizontal = 2u;
// The action hint of an enemy that holds no guard.
extern const Tessel::Foundation::Name32 kCombatActionHint;
} // namespace PrototypeGuard

// The guard settings the two prototype families share: how often and which guard they raise,
// how long raising takes, the action hints of the guards and the chances that hits change
// the guard.
struct PrototypeGuardSettings
{
  void setGuardDefaults();
  void serializeGuardSettings(Tessel::Core::Serializer& p_Serializer);
  void copyGuardSettings(const PrototypeGuardSettings& p_Other) { *this = p_Other; }

  void setBlockChance(float p_Value) { m_BlockChance = p_Value; }
  float getBlockChance() const { return m_BlockChance; }
  void setHorizontalBlockChance(float p_Value) { m_HorizontalBlockChance = p_Value; }
  float getHorizontalBlockChance() const { return m_HorizontalBlockChance; }
  void setBlockModeInterval(const glm::vec2& p_Value) { m_BlockModeInterval = p_Value; }
  const glm::vec2& getBlockModeInterval() const { return m_BlockModeInterval; }
  void setBlockRaiseTime(float p_Value) { m_BlockRaiseTime = p_Value; }
  float getBlockRaiseTime() const { return m_BlockRaiseTime; }
  void setHorizontalBlockActionHint(const Tessel::Foundation::Name32& p_Value) { m_HorizontalBlockActionHint = p_Value; }
  const Tessel::Foundation::Name32& getHorizontalBlockActionHint() const { return m_HorizontalBlockActionHint; }
  void setVerticalBlockActionHint(const Tessel::Foundation::Name32& p_Value) { m_VerticalBlockActionHint = p_Value; }
  const Tessel::Foundation::Name32& getVerticalBlockActionHint() const { return m_VerticalBlockActionHint; }
  void setSwitchChanceFirstHit(float p_Value) { m_SwitchChanceFirstHit = p_Value; }
  float getSwitchChanceFirstHit() const { return m_SwitchChanceFirstHit; }
  void setSwitchChanceSecondHit(float p_Value) { m_SwitchChanceSecondHit = p_Value; }
  float getSwitchChanceSecondHit() const { return m_SwitchChanceSecondHit; }
  void setSwitchChanceLaterHits(float p_Value) { m_SwitchChanceLaterHits = p_Value; }
  float getSwitchChanceLaterHits() const { return m_SwitchChanceLaterHits; }

  float m_BlockChance = 0.5f;
  float m_HorizontalBlockChance = 0.5f;
  glm::vec2 m_BlockModeInterval{4.0f, 8.0f};
  float m_BlockRaiseTime = 0.25f;
  Tessel::Foundation::Name32 m_HorizontalBlockActionHint;
  Tessel::Foundation::Name32 m_VerticalBlockActionHint;
  float m_SwitchChanceFirstHit = 0.5f;
  float m_SwitchChanceSecondHit = 0.75f;
  float m_SwitchChanceLaterHits = 1.0f;
};

// The per-actor guard both prototype families keep.
struct PrototypeGuardState
{
  uint8_t m_BlockMode = 0u;
  uint8_t m_HitsSinceGuardChange = 0u;
  float m_BlockModeTimer = 0.0f;
  float m_NextBlockModeTime = 0.0f;
  float m_GuardRaiseTimer = 1.0f;
  Tessel::Foundation::Name32 m_ActionHint;
  // Set once a missing guard part has been reported for this actor.
  bool m_MissingGuardPartReported = false;

  float getTimeToNextBlockMode() const
  {
    return m_NextBlockModeTime >= 1e-6f ? m_NextBlockModeTime - m_BlockModeTimer : 0.0f;
  }
  unsigned char getHitsSinceGuardChange() const { return m_HitsSinceGuardChange; }
  unsigned char getBlockMode() const { return m_BlockMode; }
  // Stores a changed guard with its action hint on the actor's animation; a raised guard
  // starts raising again. False when the guard was already in force.
  bool applyBlockMode(Tessel::Core::ActorControllerComponent* p_Controller, unsigned char p_Mode);
};

// The guard decision of the attack state: none while the enemy never guards or uses a
// skill, otherwise a new guard (or none) each time the decision interval runs out.
template <class TData>
void runGuardDecision(const PrototypeGuardSettings& p_Settings, TData& p_Data,
                      Tessel::Core::ActorControllerComponent& p_Controller, float p_Seconds)
{
  using namespace PrototypeGuard;
  if (p_Settings.m_BlockChance <= 1e-6f || p_Controller.getCurrentSkillInstance() != nullptr)
  {
    p_Data.m_NextBlockModeTime = 0.0f;
    p_Data.m_GuardRaiseTimer = p_Settings.m_BlockRaiseTime;
  }
  else if (!(glm::dot(p_Settings.m_BlockModeInterval, p_Settings.m_BlockModeInterval) < 1e-12f &&
             p_Data.m_BlockMode != kModeNone))
  {
    p_Data.m_BlockModeTimer += p_Seconds;
    if (p_Data.m_BlockModeTimer >= p_Data.m_NextBlockModeTime)
    {
      Tessel::Foundation::Name32 hint = kCombatActionHint;
      uint8_t mode = kModeNone;
      if (Tessel::Math2::Util::randomFloat(0.0f, 1.0f) <= p_Settings.m_BlockChance)
      {
        mode = Tessel::Math2::Util::randomFloat(0.0f, 1.0f) <= p_Settings.m_HorizontalBlockChance ? kModeHorizontal
                                                                                                 : kModeVertical;
        hint = mode == kModeHorizontal ? p_Settings.m_HorizontalBlockActionHint : p_Settings.m_VerticalBlockActionHint;
        p_Data.m_GuardRaiseTimer = p_Settings.m_BlockRaiseTime;
        if (mode != p_Data.m_BlockMode)
          p_Data.m_HitsSinceGuardChange = 0u;
      }
      p_Data.m_ActionHint = hint;
      p_Data.setBlockMode(mode);
      p_Data.m_NextBlockModeTime =
          Tessel::Math2::Util::randomFloat(p_Settings.m_BlockModeInterval.x, p_Settings.m_BlockModeInterval.y);
    }
  }
  if (auto* skeleton = p_Controller.getSkeletalAnimationComponent();
      skeleton != nullptr && skeleton->getAnimationSelectorActionHint() != p_Data.m_ActionHint)
    skeleton->setAnimationSelectorActionHint(p_Data.m_ActionHint);
}

// The guard change after a hit: the chance grows with the hits since the last change, and
// a changed guard is raised at once.
template <class TData>
void changeGuardAfterHit(const PrototypeGuardSettings& p_Chances, const PrototypeGuardSettings& p_Settings, TData& p_Data)
{
  using namespace PrototypeGuard;
  ++p_Data.m_HitsSinceGuardChange;
  const float chance = p_Data.m_HitsSinceGuardChange == 1u   ? p_Chances.m_SwitchChanceFirstHit
                       : p_Data.m_HitsSinceGuardChange == 2u ? p_Chances.m_SwitchChanceSecondHit
                                                             : p_Chances.m_SwitchChanceLaterHits;
  if (!(chance > 1e-6f && Tessel::Math2::Util::randomFloat(0.0f, 1.0f) <= chance))
    return;
  if (p_Data.m_BlockMode == kModeHorizontal)
  {
    p_Data.m_ActionHint = p_Settings.m_VerticalBlockActionHint;
    p_Data.setBlockMode(kModeVertical);
  }
  else
  {
    p_Data.m_ActionHint = p_Settings.m_HorizontalBlockActionHint;
    p_Data.setBlockMode(kModeHorizontal);
  }
  p_Data.m_GuardRaiseTimer = p_Settings.m_BlockRaiseTime;
  p_Data.m_NextBlockModeTime =
      Tessel::Math2::Util::randomFloat(p_Settings.m_BlockModeInterval.x, p_Settings.m_BlockModeInterval.y);
  p_Data.m_HitsSinceGuardChange = 0u;
}

// The guard state of a prototype's per-actor data: its block mode, the time to the next mode and
// the hits since the last guard change, in that order, one static object per property and class.
template <class D>
void addGuardStateProperties(Tessel::Core::PropertyList& p_List)
{
  using Tessel::Foundation::Name32;
  static Tessel::Core::GenericEnumProperty<D> s_BlockMode(Name32(0x1C710C5Du), kGuardBlockModeNames, &D::setBlockMode,
                                                          &D::getBlockMode);
  static Tessel::Core::GenericReadOnlyProperty<D, float> s_Next(Name32(0x6FBB2506u), &D::getTimeToNextBlockMode);
  static Tessel::Core::GenericReadOnlyProperty<D, unsigned char> s_Hits(Name32(0x2554801Fu), &D::getHitsSinceGuardChange);
  for (Tessel::Core::Property* property : std::initializer_list<Tessel::Core::Property*>{&s_BlockMode, &s_Next, &s_Hits})
    p_List.push_back(Tessel::Core::PropertyEntry{property, 0u});
}

// The nine guard properties in their order, one static object per property and class.
template <class C>
void addGuardProperties(Tessel::Core::PropertyList& p_List)
{
  using Tessel::Core::GenericProperty;
  using Tessel::Core::GenericPropertyConstRef;
  using Tessel::Foundation::Name32;
  static GenericProperty<C, float> s_Block(Name32(0x6F620271u), &C::setBlockChance, &C::getBlockChance);
  static GenericProperty<C, float> s_Horizontal(Name32(0x04D3370Du), &C::setHorizontalBlockChance,
                                                &C::getHorizontalBlockChance);
  static GenericPropertyConstRef<C, glm::vec2> s_Interval(Name32(0xA45DAB46u), &C::setBlockModeInterval,
                                                          &C::getBlockModeInterval);
  static GenericProperty<C, float> s_Raise(Name32(0x86FFDA01u), &C::setBlockRaiseTime, &C::getBlockRaiseTime);
  static GenericPropertyConstRef<C, Name32> s_HorizontalHint(Name32(0xF48ECB03u), &C::setHorizontalBlockActionHint,
                                                             &C::getHorizontalBlockActionHint);
  static GenericPropertyConstRef<C, Name32> s_VerticalHint(Name32(0xC878D4D1u), &C::setVerticalBlockActionHint,
                                                           &C::getVerticalBlockActionHint);
  static GenericProperty<C, float> s_First(Name32(0xCB305B54u), &C::setSwitchChanceFirstHit, &C::getSwitchChanceFirstHit);
  static GenericProperty<C, float> s_Second(Name32(0xCB305B55u), &C::setSwitchChanceSecondHit,
                                            &C::getSwitchChanceSecondHit);
  static GenericProperty<C, float> s_Later(Name32(0x41BEEFD3u), &C::setSwitchChanceLaterHits, &C::getSwitchChanceLaterHits);
  for (Tessel::Core::Property* property : std::initializer_list<Tessel::Core::Property*>{
           &s_Block, &s_Horizontal, &s_Interval, &s_Raise, &s_HorizontalHint, &s_VerticalHint, &s_First, &s_Second, &s_Later})
    p_List.push_back(Tessel::Core::PropertyEntry{property, 0u});
}
} // namespace Vantrel
