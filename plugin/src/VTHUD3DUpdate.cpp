// The HUD's per-frame update and its refresh on activation, deactivation and a change of the
// player character.

#include "VTHUD3D.h"

#include "TesselCoreApplication.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreItem.h"
#include "TesselCoreQuest.h"
#include "TesselUI3DShapeManager.h"
#include "VTApplicationModule.h"
#include "VTImplantInstanceData.h"
#include "VTNextMainGameState.h"
#include "VTPropertyNames.h"

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::UI3D::ClockworkComponent;
using Tessel::UI3D::ParticleEffectComponent;

namespace
{
// Gives the live item of one injectable slot, or null when there is no table, the slot lies past
// its end or no live item is in it. The callers run through kSlotCount slots whatever the table's
// size, so with a table of two, slot 2 and later come back null.
ItemInstance* injectableItem(const HUD3D::InjectableTable* p_Table, int32_t p_Slot)
{
  return p_Table != nullptr && p_Slot < p_Table->size() ? (*p_Table)[p_Slot].item.getLive() : nullptr;
}

// The same lookup in the drone table, taken one step further to the item's type; an empty slot
// gives a null type.
const ItemType* droneSlotType(const HUD3D::DroneSlotTable* p_Table, int32_t p_Slot)
{
  const ItemInstance* item = p_Table != nullptr && p_Slot < p_Table->size() ? (*p_Table)[p_Slot].item.getLive() : nullptr;
  return item != nullptr ? item->getItemType() : nullptr;
}
} // namespace

void HUD3D::updateHud(bool p_TargetLocked, const InjectableTable* p_Injectables, const DroneSlotTable* p_DroneSlots,
                      bool p_SlotsHidden, float p_Seconds)
{
  // With frames of 0.2 s a timer at 0.5 goes 0.3, 0.1, -0.1, so the third frame runs the refresh.
  // The timer then restarts at 0.5 and the overshoot is dropped.
  refreshTimer -= p_Seconds;
  if (refreshTimer <= 0.0f)
  {
    updatePlayerStatus(p_TargetLocked, p_Injectables, true);
    refreshTimer = 0.5f;
  }
  updateBuffStacks();
  if (pendingBurst)
  {
    // The request is served once. The flag is cleared below even when the shape is not found, so a
    // burst is then dropped, not retried.
    if (Shape* burst = shape(pendingBurstShape))
    {
      burst->setVisible(true);
      if (burst->getComponentByName<ParticleEffectComponent>() != nullptr)
      {
        // Going through false first makes the following true a change even if the effect is still
        // enabled from an earlier burst.
        burst->setPropertyValue(kEffectEnabled, "false");
        burst->setPropertyValue(kEffectEnabled, "true");
      }
    }
    pendingBurst = false;
  }
  // refreshSlots passes zero seconds, which leaves the delayed bars and the elemental status out
  // of that pass.
  if (p_Seconds > 0.000001f)
  {
    updateDelayedBars(p_Seconds);
    updateElementalStatus();
  }
  updatePlayerStatus(p_TargetLocked, p_Injectables, false);
  for (int32_t i = 0; i < static_cast<int32_t>(kSlotCount); ++i)
  {
    ItemInstance* item = injectableItem(p_Injectables, i);
    // An empty slot, or an item whose additional data is not of the implant kind, counts as zero
    // injections.
    const auto* injections =
        item != nullptr ? dynamic_cast<const ItemInstanceDataImplant*>(item->getAdditionalData().getLive()) : nullptr;
    const int32_t count = injections != nullptr ? static_cast<int32_t>(injections->getRemainingInjections()) : 0;
    updateActionSlot(i, item, count, p_SlotsHidden);
  }
  updateBuffDebuffIcons();
  updateQuickSlotPrompts(p_DroneSlots, p_SlotsHidden);
  if (!p_TargetLocked)
    updateStatusFade(p_Seconds);
}

void HUD3D::refreshHud(bool p_Activate, bool p_TargetLocked, bool p_SlotsHidden, const InjectableTable* p_Injectables,
                       const DroneSlotTable* p_DroneSlots)
{
  if (Shape* notifications = shape(ObjectID("sheet_notifications")))
    notifications->setVisible(p_Activate);
  if (Shape* sheet = shape(hudSheet))
  {
    sheet->setVisible(p_Activate);
    if (p_Activate)
    {
      refetchPlayerComponents();
      sizeStatusBars();
      for (int32_t i = 0; i < static_cast<int32_t>(kSlotCount); ++i)
        updateActionSlotUsable(i, injectableItem(p_Injectables, i));
      // Without the quest the indicator keeps its present state; with it, exactly one of the
      // children 1 and 2 is set visible.
      if (const Quest* quest = QuestManager::getInstance()->getByName(Name32(0x005013F1u)))
      {
        const bool done = quest->isDone(Name32(0x229E4091u));
        if (Shape* indicator = shape(questIndicatorShape))
        {
          if (Shape* open = indicator->getChildShapeByIndex(1u))
            open->setVisible(!done);
          if (Shape* finished = indicator->getChildShapeByIndex(2u))
            finished->setVisible(done);
        }
      }
    }
    else
    {
      for (const ObjectID& id : actionSlotBurstShapes)
      {
        Shape* burst = shape(id);
        if (burst == nullptr)
          continue;
        // The burst is visible only within this call: the second loop over the same shapes hides
        // it again further down.
        burst->setVisible(true);
        if (auto* clockwork = burst->getComponentByName<ClockworkComponent>())
        {
          clockwork->setClockworkEnabled(false);
          clockwork->setClockworkAngle(0.0f);
        }
      }
    }
  }
  const Application* application = Application::getInstancePtr();
  const auto* module = application != nullptr ? dynamic_cast<const VantrelAppModule*>(application->getApplicationModule()) : nullptr;
  // Without a Vantrel application module to ask, the HUD falls back to half opacity.
  if (Shape* opacity = shape(opacityShape))
    opacity->setAlphaValue(module != nullptr ? module->getHUDOpacity() : 0.5f);
  if (Shape* vignette = shape(bloodVignetteSheet))
  {
    if (Shape* overlay = vignette->getChildShapeByIndex(0u))
    {
      if (Interpolator* animation = overlay->animate(Name32("AlphaValue"), p_Activate ? 1.0f : 0.0f, 0.75f, 0u))
        animation->setClock(nullptr);
    }
    vignette->setVisible(p_Activate);
  }
  resetStatusFade();
  if (!p_Activate)
  {
    if (Shape* burst = shape(pendingBurstShape))
      burst->setVisible(false);
    for (const ObjectID& id : actionSlotBurstShapes)
    {
      if (Shape* burst = shape(id))
        burst->setVisible(false);
    }
  }
  fadeInStatusShapes();
  updateWeaponCategoryIcon(nullptr);
  updatePlayerStatus(p_TargetLocked, p_Injectables, true);
  for (int32_t i = 0; i < static_cast<int32_t>(kSlotCount); ++i)
    setQuickSlotItem(i, droneSlotType(p_DroneSlots, i), p_SlotsHidden);
  if (!p_Activate)
  {
    // Runs after the slots were filled above, so filling them cannot leave an icon's effect
    // enabled on a HUD that is switched off.
    for (uint32_t i = 0u; i < kSlotCount; ++i)
    {
      for (const ObjectID& id : {actionSlotImageShapes[i], quickSlotIconShapes[i]})
      {
        if (Shape* icon = shape(id))
          icon->setPropertyValue(kEffectEnabled, "false");
      }
    }
  }
}

void HUD3D::refreshSlots(bool p_TargetLocked, const InjectableTable* p_Injectables, const DroneSlotTable* p_DroneSlots,
                         bool p_SlotsHidden)
{
  for (int32_t i = 0; i < static_cast<int32_t>(kSlotCount); ++i)
    setQuickSlotItem(i, droneSlotType(p_DroneSlots, i), p_SlotsHidden);
  // Zero seconds redraws the HUD without advancing its timers. The usable state is set last, after
  // updateHud has written the action slots.
  updateHud(p_TargetLocked, p_Injectables, p_DroneSlots, p_SlotsHidden, 0.0f);
  for (int32_t i = 0; i < static_cast<int32_t>(kSlotCount); ++i)
    updateActionSlotUsable(i, injectableItem(p_Injectables, i));
}
} // namespace Vantrel
