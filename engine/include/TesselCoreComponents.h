#pragma once
// The engine's component classes that the game looks up by type. Each is named by its class
// name without "Component" ("ActorController"); they carry state and behaviour only where
// the game relies on it.

#include "TesselCoreGameObject.h"
#include "TesselCoreItem.h"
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
TESSEL_CORE_DECLARE_COMPONENT(ActorControllerComponent, "ActorController");
TESSEL_CORE_DECLARE_COMPONENT(ApexClothComponent, "ApexCloth");
TESSEL_CORE_DECLARE_COMPONENT(AttachToBoneComponent, "AttachToBone");
TESSEL_CORE_DECLARE_COMPONENT(InfluenceNodeComponent, "InfluenceNode");
TESSEL_CORE_DECLARE_COMPONENT(InfluenceNodeControllerComponent, "InfluenceNodeController");
TESSEL_CORE_DECLARE_COMPONENT(InteractionComponent, "Interaction");
TESSEL_CORE_DECLARE_COMPONENT(MorphMeshComponent, "MorphMesh");
TESSEL_CORE_DECLARE_COMPONENT(NodeComponent, "Node");
TESSEL_CORE_DECLARE_COMPONENT(PerceptionComponent, "Perception");
TESSEL_CORE_DECLARE_COMPONENT(PhysicsSimulationComponent, "PhysicsSimulation");
TESSEL_CORE_DECLARE_COMPONENT(PlayerActionComponent, "PlayerAction");
TESSEL_CORE_DECLARE_COMPONENT(SkeletalAnimationComponent, "SkeletalAnimation");
TESSEL_CORE_DECLARE_COMPONENT(SpawnPointComponent, "SpawnPoint");
TESSEL_CORE_DECLARE_COMPONENT(TalkComponent, "Talk");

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

// Saved: health, mana, stamina, character level, experience and the XP gain modifier.
class CharacterStatsComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("CharacterStats")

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

class ModelComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("Model")

  Foundation::Name32 getModelName() const { return m_ModelName; }
  void setModelName(Foundation::Name32 p_Name) { m_ModelName = p_Name; }

private:
  Foundation::Name32 m_ModelName;
};
} // namespace Tessel::Core
