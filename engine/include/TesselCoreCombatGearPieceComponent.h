#pragma once

#include "TesselCoreCombatReport.h"
#include "TesselCoreComponentType.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreItem.h"

#include <algorithm>

namespace Tessel::Core
{
class CombatGearPieceComponent : public GameObjectComponent
{
public:
  // A piece is made unloaded: it takes up its weak point's state when its object loads.
  CombatGearPieceComponent() { GameObjectComponent::unload(); }
  // The sound event group of the piece's material (blank: the wearer's own).
  void setSoundEventGroupName(Foundation::Name32 p_Group) { m_SoundEventGroupName = p_Group; }
  Foundation::Name32 getSoundEventGroupName() const { return m_SoundEventGroupName; }
  Foundation::Name32 m_SoundEventGroupName;
  TESSEL_CORE_COMPONENT_TYPE("CombatGearPiece")

  // The piece wears the item: it is flagged equipped, the item it replaces no longer.
  void setItemInstance(const Ptr<ItemInstance>& p_Item)
  {
    if (m_Item && m_Item != p_Item)
      m_Item->setEquipped(false);
    m_Item = p_Item;
    if (m_Item)
      m_Item->setEquipped(true);
  }
  const Ptr<ItemInstance>& getItemInstance() const { return m_Item; }
  void setGearName(Foundation::Name32 p_Name) { m_GearName = p_Name; }
  Foundation::Name32 getGearName() const { return m_GearName; }
  void setFlag(bool p_Flag) { m_Flag = p_Flag; }
  bool getFlag() const { return m_Flag; }

  // Combat: the piece's armour item, weak point and wear.
  // The item instance's type, else the type set without an instance.
  ItemType* getItemType() const { return m_Item ? m_Item->getItemType() : m_ItemType; }
  void setItemType(ItemType* p_Type) { m_ItemType = p_Type; }
  // The name of the piece's item type as the level data gives it.
  // Without an item instance the piece also takes the type of that name as its item type
  // (null for a blank name or one no type has), as a character dressed by name wears it.
  void setItemTypeName(Foundation::Name32 p_Name)
  {
    m_ItemTypeName = p_Name;
    if (!m_Item)
      m_ItemType = p_Name.valid() ? ItemTypeManager::getInstance()->getByName(p_Name) : nullptr;
    const GameObject* part = getGameObject();
    if (part != nullptr && CombatReport::isEnabled())
      CombatReport::gearWorn(part->getParent(), part->getName().getString().c_str(), p_Name);
  }
  Foundation::Name32 getItemTypeName() const { return m_ItemTypeName; }
  Foundation::Name32 m_ItemTypeName;
  // State bits: 0x2 item and weak point disregarded, 0x4 limb covered by its raised guard,
  // 0x8 weak point can be active, 0x10 no spread wear, 0x20 weak-point state 1, 0x400 no
  // limb highlight.
  uint32_t getStateFlags() const { return m_StateFlags; }
  void setStateFlags(uint32_t p_Flags) { m_StateFlags = p_Flags; }
  // A piece loaded with its weak point enabled enters with the weak point able to be active
  // (state bit 0x8).
  void load() override
  {
    GameObjectComponent::load();
    if (m_WeakpointEnabled)
      m_StateFlags |= 0x8u;
  }
  uint8_t getWeakpointSlot() const { return m_WeakpointSlot; }
  void setWeakpointSlot(uint8_t p_Slot) { m_WeakpointSlot = p_Slot; }
  // The body part (1 to 8) the weak-point slot stands for.
  uint32_t getHitZoneFromWeakpointSlot() const { return m_WeakpointSlot + 1u; }
  Foundation::Name32 getWeakpointName() const { return m_WeakpointName; }
  void setWeakpointName(Foundation::Name32 p_Name) { m_WeakpointName = p_Name; }
  // The weak point's name is the text id the HUD shows for it.
  void setWeakpointNameStringID(Foundation::Name32 p_TextId) { m_WeakpointName = p_TextId; }
  Foundation::Name32 getWeakpointBoneName() const { return m_WeakpointBoneName; }
  void setWeakpointBoneName(Foundation::Name32 p_Name) { m_WeakpointBoneName = p_Name; }
  // Aim range in degrees from straight up, positive to the right.
  float getWeakpointAngleStart() const { return m_AngleRange[0]; }
  float getWeakpointAngleEnd() const { return m_AngleRange[1]; }
  void setWeakpointAngleRange(float p_Start, float p_End)
  {
    m_AngleRange[0] = p_Start;
    m_AngleRange[1] = p_End;
  }
  uint32_t getHitZoneMask() const { return m_HitZoneMask; }
  void setHitZoneMask(uint32_t p_Mask) { m_HitZoneMask = p_Mask; }
  bool isWeakpointEnabled() const { return m_WeakpointEnabled; }
  void setWeakpointEnabled(bool p_Enabled) { m_WeakpointEnabled = p_Enabled; }
  bool canWeakpointBeFinished() const { return m_CanBeFinished; }
  // The event fired on the piece's object when a finisher through its weak point ends the
  // owner (blank: none), and the engine's 64-bit value kept beside it for that finish.
  Foundation::Name32 getWeakpointFinishedEventName() const { return m_WeakpointFinishedEventName; }
  void setWeakpointFinishedEventName(Foundation::Name32 p_Name) { m_WeakpointFinishedEventName = p_Name; }
  Foundation::Name32 m_WeakpointFinishedEventName;
  uint64_t m_WeakpointFinishedValue = 0u;
  // How often a finishing move picks this piece against the others (0: by wear alone).
  int32_t m_FinisherWeight = 0;
  void setWeakpointCanBeFinished(bool p_Value) { m_CanBeFinished = p_Value; }
  float getDismembermentThreshold() const { return m_DismembermentThreshold; }
  void setDismembermentThreshold(float p_Value) { m_DismembermentThreshold = p_Value; }
  // Durability as a fraction (1 new). A loss is a negative fraction, scaled by the
  // multiplier when that is above 0.
  void changeDurability(float p_Loss, float p_Multiplier)
  {
    m_Durability = std::max(0.0f, m_Durability + p_Loss * (p_Multiplier > 0.0f ? p_Multiplier : 1.0f));
    ++m_DurabilityChanges;
    const GameObject* part = getGameObject();
    if (part != nullptr && CombatReport::isEnabled())
      CombatReport::pieceWorn(*part, m_Durability, m_StateFlags);
  }
  float getDurability() const { return m_Durability; }
  void setDurability(float p_Value) { m_Durability = p_Value; }
  // The durability of what is attached to the piece (a held shield), as a fraction (0 or less:
  // none left); a change is a negative fraction scaled by the attachment factor by the caller.
  // Each change is said in the combat report.
  void setDurabilityAttachment(float p_Value) { wearAttachment(p_Value); }
  float getDurabilityAttachment() const { return m_DurabilityAttachment; }
  void changeDurabilityAttachment(float p_Change) { wearAttachment(std::max(0.0f, m_DurabilityAttachment + p_Change)); }
  float m_DurabilityAttachment = 1.0f;
  float m_AttachmentFactor = 1.0f;
  uint32_t getDurabilityChangeCount() const { return m_DurabilityChanges; }
  // The hits the player's aimed attacks landed on the piece in the current main level.
  int32_t m_HitCounter = 0;
  // The main level changes: what the piece counted in the leaving level goes with it.
  void onMainLevelAboutToChange() { m_HitCounter = 0; }
  // The new main level is in place: the piece starts it with no hit counted.
  void onMainLevelChanged() { m_HitCounter = 0; }

private:
  // Said when what is left of it changes: below 0 there is as little left as at 0.
  void wearAttachment(float p_Value)
  {
    const bool changed = std::max(0.0f, p_Value) != std::max(0.0f, m_DurabilityAttachment);
    m_DurabilityAttachment = p_Value;
    const GameObject* part = getGameObject();
    if (changed && part != nullptr && CombatReport::isEnabled())
      CombatReport::attachmentWorn(*part, m_DurabilityAttachment);
  }

  ItemType* m_ItemType = nullptr;
  uint32_t m_StateFlags = 0u;
  uint8_t m_WeakpointSlot = 0u;
  Foundation::Name32 m_WeakpointName;
  Foundation::Name32 m_WeakpointBoneName;
  float m_AngleRange[2] = {0.0f, 0.0f};
  uint32_t m_HitZoneMask = 0u;
  bool m_WeakpointEnabled = false;
  bool m_CanBeFinished = false;
  float m_DismembermentThreshold = 1.0f;
  float m_Durability = 1.0f;
  uint32_t m_DurabilityChanges = 0u;
  Ptr<ItemInstance> m_Item;
  Foundation::Name32 m_GearName;
  bool m_Flag = false;
};
} // namespace Tessel::Core
