#pragma once
// The engine's component classes that the game looks up by type. Each is named by its class
// name without "Component" ("ActorController"); they carry state and behaviour only where
// the game relies on it.

#include "TesselCoreGameObject.h"
#include "TesselCoreItem.h"
#include "TesselCoreVisibilityFlags.h"
#include "TesselFoundationNonRTTIAny.h"

#include <map>

#define TESSEL_CORE_COMPONENT_TYPE(p_TypeText)                                          \
  static Foundation::Name32 getComponentTypeName()                                     \
  {                                                                                    \
    static const Foundation::Name32 s_TypeName(p_TypeText);                            \
    return s_TypeName;                                                                 \
  }                                                                                    \
  Foundation::Name32 getTypeName() const override { return getComponentTypeName(); }

#define TESSEL_CORE_DECLARE_COMPONENT(p_Class, p_TypeText) \
  class p_Class : public GameObjectComponent               \
  {                                                        \
  public:                                                  \
    TESSEL_CORE_COMPONENT_TYPE(p_TypeText)                 \
  }

namespace Tessel::Core
{
TESSEL_CORE_DECLARE_COMPONENT(AIComponent, "AI");
TESSEL_CORE_DECLARE_COMPONENT(ApexClothComponent, "ApexCloth");
TESSEL_CORE_DECLARE_COMPONENT(AttachToBoneComponent, "AttachToBone");
TESSEL_CORE_DECLARE_COMPONENT(InfluenceNodeComponent, "InfluenceNode");
TESSEL_CORE_DECLARE_COMPONENT(InfluenceNodeControllerComponent, "InfluenceNodeController");
TESSEL_CORE_DECLARE_COMPONENT(InteractionComponent, "Interaction");
TESSEL_CORE_DECLARE_COMPONENT(NodeComponent, "Node");
TESSEL_CORE_DECLARE_COMPONENT(PerceptionComponent, "Perception");
TESSEL_CORE_DECLARE_COMPONENT(PhysicsSimulationComponent, "PhysicsSimulation");
TESSEL_CORE_DECLARE_COMPONENT(PlayerActionComponent, "PlayerAction");
TESSEL_CORE_DECLARE_COMPONENT(SpawnPointComponent, "SpawnPoint");
TESSEL_CORE_DECLARE_COMPONENT(TalkComponent, "Talk");

// The actor's state machine as far as the game sets it: active skills, the actor state with
// its two names, the actor flags and the action flags.
class ActorControllerComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("ActorController")

  void activateSkill(Foundation::Name32 p_Skill) { m_ActiveSkills.push_back(p_Skill); }
  // Ends every active skill; the flag asks for their end effects to be played.
  void deactivateSkills(bool p_PlayEndEffects) { m_ActiveSkills.clear(); }
  uint32_t getActiveSkillCount() const { return static_cast<uint32_t>(m_ActiveSkills.size()); }

  void setActorState(uint32_t p_State, Foundation::Name32 p_Name1, Foundation::Name32 p_Name2)
  {
    m_ActorState = p_State;
    m_ActorStateNames[0] = p_Name1;
    m_ActorStateNames[1] = p_Name2;
  }
  uint32_t getActorState() const { return m_ActorState; }
  Foundation::Name32 getActorStateName(uint32_t p_Index) const { return m_ActorStateNames[p_Index & 1u]; }

  void addActorFlags(uint32_t p_Flags) { m_ActorFlags |= p_Flags; }
  void removeActorFlags(uint32_t p_Flags) { m_ActorFlags &= ~p_Flags; }
  uint32_t getActorFlags() const { return m_ActorFlags; }
  void setActionFlags(uint32_t p_Flags) { m_ActionFlags = p_Flags; }
  uint32_t getActionFlags() const { return m_ActionFlags; }

private:
  std::vector<Foundation::Name32> m_ActiveSkills;
  uint32_t m_ActorState = 0u;
  Foundation::Name32 m_ActorStateNames[2];
  uint32_t m_ActorFlags = 0u;
  uint32_t m_ActionFlags = 0u;
};

// The animations playing on a skeleton, by name; the stand-in does not advance them.
class SkeletalAnimationComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("SkeletalAnimation")

  void playAnimation(Foundation::Name32 p_Animation) { m_Playing.push_back(p_Animation); }
  void stopAllAnimations() { m_Playing.clear(); }
  uint32_t getPlayingAnimationCount() const { return static_cast<uint32_t>(m_Playing.size()); }

private:
  std::vector<Foundation::Name32> m_Playing;
};

class CameraComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("Camera")

  // Vertical field of view in radians.
  void setFOVy(float p_Radians) { m_FOVy = p_Radians; }
  float getFOVy() const { return m_FOVy; }

private:
  float m_FOVy = 0.8726646f;
};

class CameraControllerComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("CameraController")

  void setManualYawPitchAdjustEnabled(bool p_Enabled) { m_ManualYawPitchAdjust = p_Enabled; }
  bool isManualYawPitchAdjustEnabled() const { return m_ManualYawPitchAdjust; }
  void setDesiredPitch(float p_Pitch) { m_DesiredPitch = p_Pitch; }
  void setDesiredYaw(float p_Yaw) { m_DesiredYaw = p_Yaw; }
  float getDesiredPitch() const { return m_DesiredPitch; }
  float getDesiredYaw() const { return m_DesiredYaw; }

private:
  bool m_ManualYawPitchAdjust = false;
  float m_DesiredPitch = 0.0f;
  float m_DesiredYaw = 0.0f;
};

// Camera controllers that follow a grid of camera nodes or influence nodes. Synchronising
// takes over the node configuration of the object's current place; the stand-in counts it.
class GridNodeCameraControllerComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("GridNodeCameraController")

  Foundation::Name32 getDefaultCameraName() const { return m_DefaultCameraName; }
  void setDefaultCameraName(Foundation::Name32 p_Name) { m_DefaultCameraName = p_Name; }
  void syncCameraConfiguration() { ++m_SyncCount; }
  uint32_t getSyncCount() const { return m_SyncCount; }

private:
  Foundation::Name32 m_DefaultCameraName;
  uint32_t m_SyncCount = 0u;
};

class InfluenceNodeCameraControllerComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("InfluenceNodeCameraController")

  void syncCameraConfiguration() { ++m_SyncCount; }
  uint32_t getSyncCount() const { return m_SyncCount; }

private:
  uint32_t m_SyncCount = 0u;
};

class CharacterControllerComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("CharacterController")

  bool isAffectedByGravity() const { return m_AffectedByGravity; }
  void setAffectedByGravity(bool p_Affected) { m_AffectedByGravity = p_Affected; }
  // The stand-in keeps one ground state whatever the probe mode.
  bool isOnGround(int p_Mode) const { return m_OnGround; }
  void setOnGround(bool p_OnGround) { m_OnGround = p_OnGround; }
  void setStickToGround(bool p_Stick) { m_StickToGround = p_Stick; }
  bool isStickToGround() const { return m_StickToGround; }

private:
  bool m_AffectedByGravity = true;
  bool m_OnGround = true;
  bool m_StickToGround = true;
};

// Saved: health, mana, stamina, character level, experience and the XP gain modifier. The
// weapon proficiencies (one per weapon kind, 0 to 9) are not part of the saved state.
class CharacterStatsComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("CharacterStats")

  static constexpr uint32_t kWeaponKindCount = 10u;

  // 0 for a kind outside 0 to 9; setting one is ignored.
  float getWeaponProficiency(uint8_t p_WeaponKind) const
  {
    return p_WeaponKind < kWeaponKindCount ? m_WeaponProficiency[p_WeaponKind] : 0.0f;
  }
  void setWeaponProficiency(uint8_t p_WeaponKind, float p_Value)
  {
    if (p_WeaponKind < kWeaponKindCount)
      m_WeaponProficiency[p_WeaponKind] = p_Value;
  }

  float getHealth() const { return m_Health; }
  void setHealth(float p_Value) { m_Health = p_Value; }
  float getMana() const { return m_Mana; }
  void setMana(float p_Value) { m_Mana = p_Value; }
  float getStamina() const { return m_Stamina; }
  void setStamina(float p_Value) { m_Stamina = p_Value; }
  uint32_t getCharacterLevel() const { return m_CharacterLevel; }
  void setCharacterLevel(uint32_t p_Level) { m_CharacterLevel = p_Level; }
  uint32_t getStatsValue() const { return m_StatsValue; }
  void setStatsValue(uint32_t p_Value) { m_StatsValue = p_Value; }
  float getCurrentExperience() const { return m_Experience; }
  void setCurrentExperience(float p_Value) { m_Experience = p_Value; }
  float getCombatXPGainModifier() const { return m_XPGainModifier; }
  void setCombatXPGainModifier(float p_Value) { m_XPGainModifier = p_Value; }

  int32_t _getOverrideCombinedHealth() const { return m_OverrideHealth; }
  int32_t _getOverrideCombinedStamina() const { return m_OverrideStamina; }
  int32_t _getOverrideCombinedEnergy() const { return m_OverrideEnergy; }
  void _setOverrideCombinedHealth(int32_t p_Value) { m_OverrideHealth = p_Value; }
  void _setOverrideCombinedStamina(int32_t p_Value) { m_OverrideStamina = p_Value; }
  void _setOverrideCombinedEnergy(int32_t p_Value) { m_OverrideEnergy = p_Value; }

  float getRegenerateManaValue() const { return m_RegenerateMana; }
  void setRegenerateManaValue(float p_Value) { m_RegenerateMana = p_Value; }
  void setMaxRegenerationValue(float p_Value) { m_MaxRegeneration = p_Value; }
  float getMaxRegenerationValue() const { return m_MaxRegeneration; }
  void setManaRegenerationEnabled(bool p_Enabled) { m_ManaRegeneration = p_Enabled; }
  bool isManaRegenerationEnabled() const { return m_ManaRegeneration; }
  void setStaminaRegenerationEnabled(bool p_Enabled) { m_StaminaRegeneration = p_Enabled; }
  bool isStaminaRegenerationEnabled() const { return m_StaminaRegeneration; }

  void serialize(Serializer& p_Serializer) override;

private:
  float m_Health = 1.0f;
  float m_Mana = 1.0f;
  float m_Stamina = 1.0f;
  uint32_t m_CharacterLevel = 1u;
  uint32_t m_StatsValue = 0u;
  float m_Experience = 0.0f;
  float m_XPGainModifier = 1.0f;
  int32_t m_OverrideHealth = 0;
  int32_t m_OverrideStamina = 0;
  int32_t m_OverrideEnergy = 0;
  float m_RegenerateMana = 0.0f;
  float m_MaxRegeneration = 0.0f;
  bool m_ManaRegeneration = false;
  bool m_StaminaRegeneration = true;
  float m_WeaponProficiency[kWeaponKindCount] = {};
};

class CombatGearComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("CombatGear")

  void setCurrentOffHandWeaponType(uint8_t p_Type) { m_OffHandWeaponType = p_Type; }
  uint8_t getCurrentOffHandWeaponType() const { return m_OffHandWeaponType; }
  void forceGearChangedOnAllSlots() { ++m_ForcedGearChanges; }
  uint32_t getForcedGearChangeCount() const { return m_ForcedGearChanges; }

private:
  uint8_t m_OffHandWeaponType = 0u;
  uint32_t m_ForcedGearChanges = 0u;
};

class CombatGearPieceComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("CombatGearPiece")

  void setItemInstance(const Ptr<ItemInstance>& p_Item) { m_Item = p_Item; }
  const Ptr<ItemInstance>& getItemInstance() const { return m_Item; }
  void setGearName(Foundation::Name32 p_Name) { m_GearName = p_Name; }
  Foundation::Name32 getGearName() const { return m_GearName; }
  void setFlag(bool p_Flag) { m_Flag = p_Flag; }
  bool getFlag() const { return m_Flag; }

private:
  Ptr<ItemInstance> m_Item;
  Foundation::Name32 m_GearName;
  bool m_Flag = false;
};

// Named integer variables of one game object. Saved: the count and the name-value pairs.
class GenericDataComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("GenericData")

  bool hasVariable(Foundation::Name32 p_Name) const { return m_Variables.count(p_Name) != 0u; }
  int32_t getIntVariable(Foundation::Name32 p_Name) const;
  void setIntVariable(Foundation::Name32 p_Name, int32_t p_Value) { m_Variables[p_Name] = p_Value; }
  void setBoolVariable(Foundation::Name32 p_Name, bool p_Value) { m_Variables[p_Name] = p_Value ? 1 : 0; }

  void serialize(Serializer& p_Serializer) override;

private:
  std::map<Foundation::Name32, int32_t> m_Variables;
};

using ItemInstanceList = std::vector<Ptr<ItemInstance>, STLMemoryAllocator<Ptr<ItemInstance>>>;

// Items of one character. Saved: the amount, the item count, and per item its type name,
// instance flags, level, quantity and equipped state.
class InventoryComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("Inventory")

  // An item of a type known to the ItemTypeManager; empty for an unknown type.
  Ptr<ItemInstance> addItem(Foundation::Name32 p_TypeName, uint32_t p_Quantity);
  void removeItem(const Ptr<ItemInstance>& p_Item);
  // The first item of that type.
  Ptr<ItemInstance> getItem(Foundation::Name32 p_TypeName) const;
  // Items whose type carries every bit of the flags.
  ItemInstanceList getItemListMatching(uint32_t p_TypeFlags) const;
  ItemInstanceList getItemListEquipped() const;
  const ItemInstanceList& getItems() const { return m_Items; }
  uint32_t countItems(Foundation::Name32 p_TypeName) const;

  float getAmount() const { return m_Amount; }
  void setAmount(float p_Amount) { m_Amount = p_Amount; }

  void serialize(Serializer& p_Serializer) override;

private:
  ItemInstanceList m_Items;
  float m_Amount = 0.0f;
};

// A trigger volume. update re-evaluates the volume (against one object, or against all when
// given none) and fires EventTriggerUpdated on the trigger's game object, which a muted
// object does not pass on.
class TriggerComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("Trigger")

  static const Foundation::Name32 EventTriggerUpdated;

  void update(GameObject* p_Object);
  uint32_t getUpdateCount() const { return m_UpdateCount; }

private:
  uint32_t m_UpdateCount = 0u;
};

class ModelComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("Model")

  // Bit names of the sub-model visibility masks (TesselCoreVisibilityFlags.h).
  static constexpr const char* SubModelVisibilityFlagsString = kSubModelVisibilityFlagsString;

  Foundation::Name32 getModelName() const { return m_ModelName; }
  void setModelName(Foundation::Name32 p_Name) { m_ModelName = p_Name; }

private:
  Foundation::Name32 m_ModelName;
};

class MorphMeshComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("MorphMesh")

  // Bit names of the morph add-on visibility masks (TesselCoreVisibilityFlags.h).
  static constexpr const char* MorphAddOnVisibilityFlagsEnumStr = kMorphAddOnVisibilityFlagsEnumStr;
};
} // namespace Tessel::Core
