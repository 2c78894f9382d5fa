#pragma once
// The listener of weapon impacts: finds the striking weapon, its impact event and the
// surface material that was hit (from the struck object, else by a ray into the static
// world), keeps the newest impacts and has the engine play the collision event.

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreRingBuffer.h"
#include "TesselCoreWeapon.h"

#include <chrono>

namespace Vantrel
{
class VantrelWeaponImpactEventListener : public Tessel::Core::WeaponComponent::WeaponImpactEventListener
{
public:
  using Name32 = Tessel::Foundation::Name32;

  struct WeaponImpactData
  {
    float time = 0.0f;
    Name32 impactEventName;
    Name32 weaponItemName;
    Name32 material;
    Name32 skillName;
    Name32 attackerName;
    Name32 hitObjectName;
  };
  static constexpr uint32_t kRecordSlots = 8u;
  using ImpactRecords = Tessel::Core::RingBuffer<WeaponImpactData, kRecordSlots>;

  static constexpr Name32 kDefaultImpactEvent{0x9A96FE38u};
  static constexpr Name32 kArmoredMaterial{0xF0FF1397u};
  static constexpr Name32 kPlainMaterial{0xC4B8C884u};
  static constexpr uint32_t kImpactDownwards = 0x40u;
  static constexpr float kDefaultRayLength = 300.0f;
  static constexpr float kPhysicsScale = 0.01f;

  void onWeaponImpact(Tessel::Core::GameObject* p_Attacker, Tessel::Core::Object* p_Struck, uint32_t p_Bits) override;

  static void resolveImpactWeapon(Tessel::Core::WeakPtr<Tessel::Core::ActorControllerComponent> p_Actor,
                                  Tessel::Core::SkillInstance*& p_Skill, Tessel::Core::GameObject*& p_Weapon,
                                  Name32& p_WeaponName);
  static Name32 getWeaponImpactEventName(Name32 p_WeaponName);
  static bool getImpactMaterialFromObject(Tessel::Core::Object* p_Struck, Name32& p_Material);
  static bool getWeaponImpactMaterialFromWorld(Tessel::Core::GameObject* p_Attacker, Tessel::Core::GameObject* p_Weapon,
                                               Tessel::Core::SkillInstance* p_Skill, uint32_t p_Bits, Name32& p_Material);

  const ImpactRecords& getRecords() const { return m_Records; }

private:
  ImpactRecords m_Records;
};
} // namespace Vantrel
