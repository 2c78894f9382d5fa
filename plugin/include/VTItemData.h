#pragma once
// The game's item data: additional data of item types (weapons, shields, armour pieces,
// implants, construction plans, drone modules) and of item instances (weapons, implants),
// each with its description class and reporting its class name as its type name. Their
// rules, upgrades and breakpoints belong to the item part of the game.

#include "TesselCoreItem.h"

#define VT_DECLARE_ITEM_DATA(p_Class, p_Base)                                                  \
  class p_Class##Desc : public Tessel::Core::ObjectDesc                                        \
  {                                                                                            \
  };                                                                                           \
  class p_Class : public p_Base                                                                \
  {                                                                                            \
  public:                                                                                      \
    using DescriptionClass = p_Class##Desc;                                                    \
    explicit p_Class(const Tessel::Core::ObjectDesc* p_Desc) : p_Base(p_Desc) {}               \
    static Tessel::Foundation::Name32 getStaticTypeName()                                      \
    {                                                                                          \
      static const Tessel::Foundation::Name32 s_TypeName(#p_Class);                            \
      return s_TypeName;                                                                       \
    }                                                                                          \
    Tessel::Foundation::Name32 getTypeName() const override { return getStaticTypeName(); }    \
    Tessel::Core::ObjectDesc* createDescriptionObject() const override { return new p_Class##Desc(); }

namespace Vantrel
{
VT_DECLARE_ITEM_DATA(ItemDataWeapon, Tessel::Core::ItemTypeAdditionalData)
};
VT_DECLARE_ITEM_DATA(ItemDataShield, Tessel::Core::ItemTypeAdditionalData)
};
// Armour pieces carry the weapons' instance data.
VT_DECLARE_ITEM_DATA(ItemDataArmorPiece, Tessel::Core::ItemTypeAdditionalData)
  Tessel::Foundation::Name32 getInstanceDataTypeName() const override { return ItemDataWeapon::getStaticTypeName(); }
};
VT_DECLARE_ITEM_DATA(ItemDataImplant, Tessel::Core::ItemTypeAdditionalData)
};
VT_DECLARE_ITEM_DATA(ItemDataConstructionPlan, Tessel::Core::ItemTypeAdditionalData)
};
VT_DECLARE_ITEM_DATA(ItemDataDroneModule, Tessel::Core::ItemTypeAdditionalData)
};
VT_DECLARE_ITEM_DATA(ItemInstanceDataWeapon, Tessel::Core::ItemInstanceAdditionalData)
};
VT_DECLARE_ITEM_DATA(ItemInstanceDataImplant, Tessel::Core::ItemInstanceAdditionalData)
};
} // namespace Vantrel
