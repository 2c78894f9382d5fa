#pragma once
// Every item-data class of the game: the item-type data the engine makes by the names
// "ItemDataWeapon", "ItemDataShield", "ItemDataArmorPiece", "ItemDataImplant",
// "ItemDataConstructionPlan" and "ItemDataDroneModule", and the item-instance data made by
// "ItemDataWeapon" (weapons and armour pieces) and "ItemDataImplant".

#include "VTArmorItemData.h"
#include "VTDroneModuleItemData.h"
#include "VTImplantInstanceData.h"
#include "VTImplantItemData.h"
#include "VTShieldItemData.h"
#include "VTWeaponInstanceData.h"
#include "VTWeaponItemData.h"
