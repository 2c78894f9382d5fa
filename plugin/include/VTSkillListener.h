#pragma once
// The game's global skill listener: the events of the player's skill instances, every skill
// hit on every actor, the skill-target pick, loot generation and the player's skill
// validation. The application module owns one; constructing it installs it as the engine's
// loot generator.

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCameraControllerComponent.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreLoot.h"
#include "TesselCoreSkillManager.h"
#include "TesselFoundationMemory.h"

namespace Vantrel
{
class VantrelSkillListener : public Tessel::Core::SkillInstance::Listener,
                             public Tessel::Core::ActorControllerComponent::AffectedBySkillListener,
                             public Tessel::Core::ActorControllerComponent::SkillTargetPickListener,
                             public Tessel::Core::LootType::LootGenerator,
                             public Tessel::Core::OrbTask::Listener,
                             public Tessel::Core::SkillValidator,
                             public Tessel::Core::AllocatedObject<Tessel::Core::CategorizedMemoryAllocator<0>>
{
public:
  using Name32 = Tessel::Foundation::Name32;
  using GameObject = Tessel::Core::GameObject;
  using SkillInstance = Tessel::Core::SkillInstance;
  using GameMessage = Tessel::Core::GameMessage;
  using ActorControllerComponent = Tessel::Core::ActorControllerComponent;

  // The loot type that always gives something.
  static constexpr Name32 kGuaranteedLoot{0x240E35ABu};
  // Redraws of the guaranteed loot before it gives up; a walk picks nothing only through
  // rounding, so a few redraws are always enough for sound data.
  static constexpr uint32_t kMaxGuaranteedLootDraws = 64u;

  // A player skill that keeps an implant effect active while it runs, with the UI sound of
  // its activation (blank: none).
  struct SkillImplantEffect
  {
    Name32 skill;
    Name32 implant;
    Name32 sound;
  };
  static const SkillImplantEffect kSkillImplantEffects[13];
  // The body-part child names by hit zone; zone 0 names the body itself.
  static const Name32 kHitZoneChildNames[9];

  VantrelSkillListener();
  ~VantrelSkillListener() override;
  VantrelSkillListener(const VantrelSkillListener&) = delete;
  VantrelSkillListener& operator=(const VantrelSkillListener&) = delete;

  // Skill instances of the player.
  bool onSkillInstanceUpdate(SkillInstance* p_Instance, float p_Seconds) override;
  bool isPlayerInstance(SkillInstance* p_Instance) override;
  bool onSkillInstanceStarted(SkillInstance* p_Instance) override;
  bool onSkillInstanceActivated(SkillInstance* p_Instance) override;
  bool onSkillInstanceFinished(SkillInstance* p_Instance) override;
  bool onSkillInstanceMessage(SkillInstance* p_Instance, GameMessage* p_Message) override;
  bool getSkillTargetPosition(SkillInstance* p_Instance, ActorControllerComponent* p_Controller, GameObject* p_Target,
                              glm::vec3& p_Position) override;
  bool acceptsSkillTarget(GameObject* p_Target) override;
  bool isGuardAgainstFlaggedTarget(SkillInstance* p_Instance) override;

  // Skill hits on any actor.
  bool onAffectedBySkill(ActorControllerComponent* p_Victim, GameObject* p_Attacker, GameMessage* p_Message,
                         Tessel::Core::GameMessageHitEntry* p_Entry, SkillInstance* p_Skill,
                         Tessel::Core::SkillMessageReactionData& p_Reaction) override;
  bool onSkillEnergyGain(GameObject* p_Attacker, GameObject* p_Victim, SkillInstance* p_Skill,
                         GameMessage* p_Message) override;

  bool pickSkillTarget(ActorControllerComponent* p_Controller, void* p_Unused1, void* p_Unused2,
                       GameObject*& p_Target) override;

  bool onGenerateLoot(Tessel::Core::LootType* p_Loot, void* p_Context, Tessel::Core::ItemInstanceList& p_Items) override;
  bool onLootQuery(Tessel::Core::LootType* p_Loot, void* p_Context) override { return false; }
  void adjustLootItemLevel(Tessel::Core::Ptr<Tessel::Core::ItemInstance> p_Item, GameObject* p_Receiver,
                           int32_t& p_Level) override;

  // The player's skill validator: resolves names through the skill manager and allows every
  // skill.
  Tessel::Core::Skill* getSkill(ActorControllerComponent* p_Controller, const Name32& p_Name) override
  {
    return Tessel::Core::SkillManager::getInstance()->getSkillByName(p_Name);
  }
  int validateSkill(ActorControllerComponent* p_Controller, Tessel::Core::Skill* p_Skill) override { return 0; }

private:
  // The player's combat gear, refreshed from player 0 when empty or expired.
  Tessel::Core::CombatGearComponent* getPlayerCombatGear();
  // The camera controller of the main level's "thirdPersonCamera", looked up when empty or
  // expired; null when the level has no such camera.
  Tessel::Core::CameraControllerComponent* getThirdPersonCameraController();
  // The player's aim input of this frame; false when it cannot be told (no camera).
  bool computeAimInput(float (&p_Aim)[2]);
  // Skill activation and update: the dash's steering and the root motion of the skill's
  // animation, scaled to the distance of its target.
  void steerDash(SkillInstance* p_Instance);
  void applyRootMotionCase(SkillInstance* p_Instance, Tessel::Core::SkeletalAnimationInstance& p_Animation);
  void adjustToTargetDistance(SkillInstance* p_Instance, Tessel::Core::SkeletalAnimationInstance& p_Animation);
  void followTargetDistance(SkillInstance* p_Instance, Tessel::Core::SkeletalAnimationInstance& p_Animation);
  // The player's block test for a hit that came from a blockable side.
  bool isPlayerBlockingHit(ActorControllerComponent* p_Victim, bool& p_IsBlockSkill) const;
  void lockOnAfterHit(GameObject* p_Attacker, GameObject* p_Victim, GameMessage* p_Message) const;

  Tessel::Core::WeakPtr<Tessel::Core::CombatGearComponent> m_PlayerCombatGear;
  Tessel::Core::WeakPtr<Tessel::Core::CameraControllerComponent> m_ThirdPersonCameraController;
};
} // namespace Vantrel
