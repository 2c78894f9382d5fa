#pragma once
// Per-instance data of implant items ("ItemDataImplant"): the injections the instance still
// holds, and the getters that combine the implant type's data with the instance's level.
// Keeping the count between 0 and the capacity is the callers' rule: nothing clamps here.

#include "VTItemDataCommon.h"

namespace Vantrel
{
class ItemDataImplant;

class ItemInstanceDataImplantDesc : public Tessel::Core::ObjectDesc
{
public:
  ItemInstanceDataImplantDesc();

  static Tessel::Foundation::Name32 getStaticTypeName();
  Tessel::Foundation::Name32 getTypeName() const { return getStaticTypeName(); }

  void setToDefault() override;
  // The one count as u32.
  void serialize(Tessel::Core::Serializer& p_Serializer) override;

  uint32_t NumInjections = 0u;
};

class ItemInstanceDataImplant : public Tessel::Core::ItemInstanceAdditionalData
{
public:
  using DescriptionClass = ItemInstanceDataImplantDesc;

  // Without a description the count starts at 0.
  explicit ItemInstanceDataImplant(const Tessel::Core::ObjectDesc* p_Desc);
  ~ItemInstanceDataImplant() override;

  static Tessel::Foundation::Name32 getStaticTypeName() { return ItemInstanceDataImplantDesc::getStaticTypeName(); }
  Tessel::Foundation::Name32 getTypeName() const override;
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;
  bool saveToDescription(Tessel::Core::ObjectDesc* p_Desc) const override;
  bool initFromDescription(const Tessel::Core::ObjectDesc* p_Desc) override;
  Tessel::Core::ObjectDesc* createDescriptionObject() const override;
  // Remembers the item instance and takes over the count of the additional data the
  // instance holds at this moment; an instance without item type changes nothing.
  void onItemInstanceSet(Tessel::Core::ItemInstance* p_Instance) override;

  uint32_t getRemainingInjections() const { return m_Desc.NumInjections; }
  void setRemainingInjections(uint32_t p_Count) { m_Desc.NumInjections = p_Count; }

  // Capacity and medbay refill at the instance's level: the type's count plus the reached
  // breakpoint bonuses (32-bit wrap); 0 for an item that is no implant.
  uint32_t getNumberOfInjections() const;
  uint32_t getNumberOfInjectionsAfterMedbay() const;
  // The reached breakpoint skill name when not blank, else the item type's own skill name;
  // blank for an item that is no implant.
  Tessel::Foundation::Name32 getItemSkillName() const;

private:
  Tessel::Core::Ptr<Tessel::Core::ItemTypeAdditionalData> lockImplantData() const;

  ItemInstanceDataImplantDesc m_Desc;
};
} // namespace Vantrel
