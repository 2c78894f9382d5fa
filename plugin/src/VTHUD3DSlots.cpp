// The HUD's two slot rows: the injectables with their counts, level plates, cooldown marks and
// usability, and the drone slots with their icons, use counts, clocks and key labels. Slot 0
// of each row serves the gamepad, slots 1 to 4 keyboard and mouse.

#include "VTHUD3D.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreItem.h"
#include "TesselCoreSkillManager.h"
#include "TesselCoreSoundSystem.h"
#include "TesselUI3DShapeManager.h"
#include "VTDroneModuleItemData.h"
#include "VTImplantInstanceData.h"
#include "VTImplantItemData.h"
#include "VTNextMainGameState.h"
#include "VTPropertyNames.h"

#include <cstdio>

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::Math2::UVector2;
using Tessel::UI3D::ClockworkComponent;
using Tessel::UI3D::ImageComponent;
using Tessel::UI3D::PanelComponent;
using Tessel::UI3D::ParticleEffectComponent;
using Tessel::UI3D::TextComponent;

namespace
{
// Stored for an action slot whose item has no skill, or a skill without a valid name, so the
// cooldown lookup still gets a name.
const Name32 kDefaultSlotSkill(0xBDB65B11u);
// Drone slots that draw on the common stock are filed under this one name, so a single stock
// change reaches all of them.
const Name32 kSharedConsumable(0x754F089Au);
const Name32 kEmpGrenade("item_drone_emp_grenade");
const Name32 kLightSound(0x54229688u);
// Indexed by slot minus one, because slot 0 gets no key label.
const Name32 kDroneSlotActions[4] = {Name32(0xED1E735Eu), Name32(0xED1E735Fu), Name32(0xED1E7360u), Name32(0xED1E7361u)};

// Switching the property off and then on makes an effect that is already enabled start over;
// setting it to true alone would change nothing.
void restartEffect(Tessel::UI3D::Shape* p_Shape)
{
  if (p_Shape == nullptr)
    return;
  p_Shape->setPropertyValue(kEffectEnabled, "false");
  p_Shape->setPropertyValue(kEffectEnabled, "true");
}

// A null shape or one without a text component is skipped silently, so callers can pass the result
// of a shape lookup unchecked.
void setText(Tessel::UI3D::Shape* p_Shape, const char* p_Text, bool p_UpdateNow)
{
  if (auto* text = p_Shape != nullptr ? p_Shape->getComponentByName<TextComponent>() : nullptr)
    text->setText(p_Text, p_UpdateNow);
}

// Null stands both for no item and for an item of another kind, so callers test the result once
// and then know that the type is there too.
const ItemDataDroneModule* droneData(const ItemType* p_Type)
{
  return p_Type != nullptr ? dynamic_cast<const ItemDataDroneModule*>(p_Type->getAdditionalData().getLive()) : nullptr;
}

// Guards the fixed per-slot arrays: every public slot index has to pass here before it is used as
// a subscript.
bool validSlot(int32_t p_Slot) { return p_Slot >= 0 && p_Slot < static_cast<int32_t>(HUD3D::kSlotCount); }
} // namespace

// Level 1 takes the first colour and level 4 the fourth; levels 5 to 10 share the fifth, and level
// 11 starts again with the first. Zero and negative levels count as level 1.
glm::vec4 HUD3D::getSlotLevelColor(int32_t p_ItemLevel)
{
  static const glm::vec4 kColors[5] = {{0.47f, 0.45f, 0.44f, 1.0f},
                                       {0.39f, 0.45f, 0.42f, 1.0f},
                                       {0.25f, 0.32f, 0.36f, 1.0f},
                                       {0.39f, 0.21f, 0.25f, 1.0f},
                                       {0.33f, 0.25f, 0.41f, 1.0f}};
  const int32_t index = std::max(p_ItemLevel - 1, 0) % 10;
  // The table has five colours for a cycle of ten levels: the upper half keeps the last one.
  return kColors[std::min(index, 4)];
}

// Without a game state the drone slots count as disabled.
bool HUD3D::droneSlotsEnabled() const
{
  const NextMainGameState* state = NextMainGameState::getInstancePtr();
  return state != nullptr && state->droneSlotsEnabled();
}

// Refreshes one injectable slot from its item. With a dead player or no stats the slot keeps its
// last look; with no item, or while slots are hidden, it is made invisible and the remaining steps
// are skipped, so the stored skill name stays as it was.
void HUD3D::updateActionSlot(int32_t p_Slot, ItemInstance* p_Item, int32_t p_Count, bool p_SlotsHidden)
{
  const CharacterStatsComponent* stats = playerStats.getLive();
  if (!validSlot(p_Slot) || stats == nullptr || !(stats->getHealth() > 0.0f))
    return;
  Shape* slot = shape(actionSlotShapes[p_Slot]);
  const ItemType* type = p_Item != nullptr ? p_Item->getItemType() : nullptr;
  if (type == nullptr || p_SlotsHidden)
  {
    if (slot != nullptr)
      slot->setVisible(false);
    return;
  }
  const Skill* skill = SkillManager::getInstance()->getSkillByName(type->getItemSkillName());
  // This has to be stored before the cooldown mark is updated below, since that lookup uses the
  // stored name.
  actionSlotSkillNames[p_Slot] = skill != nullptr && skill->getName().valid() ? skill->getName() : kDefaultSlotSkill;
  if (slot != nullptr)
    slot->setVisible(p_Slot == 0 ? isGamepad() : !isGamepad());

  // The image is picked in order of preference: the implant's own HUD icon, then the item's small
  // icon, then the item's name itself.
  const auto* implant = dynamic_cast<const ItemDataImplant*>(type->getAdditionalData().getLive());
  Name32 image = type->getName();
  if (implant != nullptr && implant->getDesc().HUDIconName.valid())
    image = implant->getDesc().HUDIconName;
  else if (type->getIconNameSmall().valid())
    image = type->getIconNameSmall();
  if (Shape* icon = shape(actionSlotImageShapes[p_Slot]))
  {
    if (auto* component = icon->getComponentByName<ImageComponent>())
    {
      // The old image is read before it is replaced, so the effect restarts on a real change and
      // not on each refresh with the same item.
      const Name32 previous = component->getImageName();
      component->setImageName(image);
      if (previous != image)
        restartEffect(icon);
    }
  }

  // Sixteen characters hold any 32-bit number: the longest, -2147483648, takes eleven and the
  // terminator.
  char count[16];
  std::snprintf(count, sizeof(count), "%d", p_Count);
  setText(shape(actionSlotInnerShapes[p_Slot]), count, true);
  if (Shape* plate = shape(actionSlotFrameShapes[p_Slot]))
  {
    // A count of zero hides the level plate, but its colour is still brought up to date for when
    // it reappears.
    plate->setVisible(p_Count != 0);
    if (auto* panel = plate->getComponentByName<PanelComponent>())
      panel->setPanelColor(getSlotLevelColor(p_Item->getItemLevel()));
  }

  if (Shape* mark = shape(actionSlotCooldownShapes[p_Slot]))
  {
    const Application* application = Application::getInstancePtr();
    const GameObject* player = application != nullptr ? application->getPlayer(0u) : nullptr;
    // The cooldown is looked up by player name and skill name together. Without a player the mark
    // is hidden.
    mark->setVisible(player != nullptr &&
                     SkillManager::getInstance()->getCooldownEntry(player->getName(), actionSlotSkillNames[p_Slot]));
  }
}

// Decides whether the slot's item can be used now and switches the slot's effect to match. The
// flag is cleared first, so each early return leaves the slot unusable; those returns do not touch
// the effect.
void HUD3D::updateActionSlotUsable(int32_t p_Slot, ItemInstance* p_Item)
{
  if (!validSlot(p_Slot))
    return;
  actionSlotUsable[p_Slot] = 0u;
  const CharacterStatsComponent* stats = playerStats.getLive();
  const ItemType* type = p_Item != nullptr ? p_Item->getItemType() : nullptr;
  const Skill* skill = type != nullptr ? SkillManager::getInstance()->getSkillByName(type->getItemSkillName()) : nullptr;
  if (stats == nullptr || skill == nullptr)
    return;
  // The skill keeps its cost as the (negative) change of its user's energy.
  const int32_t change = skill->m_EnergyCost;
  // A skill that raises energy has no cost to compare, so the slot stays at 0.
  if (change > 0)
    return;
  if (change < 0)
  {
    const float maximum = static_cast<float>(stats->_getExternalCombinedMana());
    // Without an energy maximum no cost can be covered.
    if (maximum > 0.0f)
    {
      // Energy is kept as a share of the maximum, so the cost is converted to one too. A change of
      // -100 with a maximum of 400 and a factor of 1 gives 0.25, and the slot is usable from a
      // quarter of the bar upwards.
      const float cost = static_cast<float>(-change) / maximum * stats->getEnergyCostFactor();
      actionSlotUsable[p_Slot] = cost <= stats->getMana() ? 1u : 0u;
    }
  }
  else
  {
    // A free item is usable while it holds injections, or when it holds none by design.
    const auto* injections = dynamic_cast<const ItemInstanceDataImplant*>(p_Item->getAdditionalData().getLive());
    // Missing injection data reads as capacity 0 and so as usable. A capacity of 3 with 0
    // remaining is unusable, with 1 remaining usable.
    const uint32_t capacity = injections != nullptr ? injections->getNumberOfInjections() : 0u;
    const uint32_t remaining = injections != nullptr ? injections->getRemainingInjections() : 0u;
    actionSlotUsable[p_Slot] = capacity != 0u && remaining == 0u ? 0u : 1u;
  }
  Shape* burst = shape(actionSlotBurstShapes[p_Slot]);
  // The effect switched here sits on the parent of the burst shape; the burst's own effect is the
  // one showActionSlot restarts.
  Shape* parent = burst != nullptr ? burst->getParentShape() : nullptr;
  if (auto* effect = parent != nullptr ? parent->getComponentByName<ParticleEffectComponent>() : nullptr)
    effect->setParticleEffectEnabled(actionSlotUsable[p_Slot] != 0u);
}

// Makes the slot's burst shape visible and returns it for further use, or null for a bad slot or a
// missing shape. The effect restart and the clock are independent of each other.
HUD3D::Shape* HUD3D::showActionSlot(int32_t p_Slot, bool p_RestartBurst, bool p_SetClock, float p_Fraction)
{
  Shape* burst = validSlot(p_Slot) ? shape(actionSlotBurstShapes[p_Slot]) : nullptr;
  if (burst == nullptr)
    return nullptr;
  burst->setVisible(true);
  if (p_RestartBurst)
  {
    if (auto* effect = burst->getComponentByName<ParticleEffectComponent>())
    {
      // Off and on again, so that an effect already running begins anew.
      effect->setParticleEffectEnabled(false);
      effect->setParticleEffectEnabled(true);
    }
  }
  if (p_SetClock)
  {
    if (auto* clockwork = burst->getComponentByName<ClockworkComponent>())
    {
      // A fraction of practically zero turns the clock off. Otherwise the fraction becomes a share
      // of a full turn in radians: 0.25 gives about 1.57.
      clockwork->setClockworkEnabled(p_Fraction > 0.000001f);
      clockwork->setClockworkAngle(p_Fraction * 6.2831855f);
    }
  }
  return burst;
}

// Sets the slot's icon to full intensity and returns its shape, or null if there is none.
HUD3D::Shape* HUD3D::lightActionSlot(int32_t p_Slot, bool p_PlaySound)
{
  Shape* icon = validSlot(p_Slot) ? shape(actionSlotImageShapes[p_Slot]) : nullptr;
  if (icon == nullptr)
    return nullptr;
  if (auto* image = icon->getComponentByName<ImageComponent>())
  {
    // The intensity is tested before it is raised, so the sound marks the change from dark to lit
    // and repeated calls on a lit icon stay silent.
    if (image->getIntensity() < 0.000001f && p_PlaySound)
      SoundSystem::playUISound(kLightSound, false);
    image->setIntensity(1.0f);
  }
  return icon;
}

// Moves the whole row sideways; the vertical offset is fixed. Both callers derive the offset from
// the number of visible keyboard slots.
void HUD3D::placeQuickSlotGroup(float p_OffsetX)
{
  if (Shape* group = shape(quickSlotGroupShape))
    group->setPosition(UVector2{0.0f, p_OffsetX, 0.0f, -24.0f});
}

// Assigns an item type, or null for none, to a drone slot: stored name, count, icon, visibility
// and clock. The row is then placed again, because the number of visible slots may have changed.
void HUD3D::setQuickSlotItem(int32_t p_Slot, const ItemType* p_Type, bool p_SlotsHidden)
{
  if (!validSlot(p_Slot))
    return;
  const bool gate = droneSlotsEnabled();
  const ItemDataDroneModule* data = droneData(p_Type);
  const uint32_t perUse = data != nullptr ? data->getDesc().DroneSkillRequiredAmmo : 0u;
  bool shared = false;
  // A drone module that needs ammunition per use, or the grenade named above, draws on the common
  // stock and is filed under the shared name.
  if (p_Type != nullptr)
    shared = (data != nullptr && perUse != 0u) || p_Type->getName() == kEmpGrenade;
  // This must precede the count update below, which ignores a name that differs from the stored
  // one. An empty slot stores an invalid name, which is ignored as well.
  quickSlotItemNames[p_Slot] = shared ? kSharedConsumable : (p_Type != nullptr ? p_Type->getName() : Name32());

  if (Shape* countGroup = shape(quickSlotCountShapes[p_Slot]))
  {
    // The count appears for drone modules that consume ammunition or carry the flag bit 0x10; for
    // anything else the group is hidden.
    const bool shown = data != nullptr && (perUse != 0u || (data->getDesc().DroneModuleFlags & 0x10u) != 0u);
    countGroup->setVisible(shown);
    Shape* content = shape(quickSlotContentShapes[p_Slot]);
    if (Shape* contentParent = content != nullptr ? content->getParentShape() : nullptr)
      contentParent->setVisible((shown && p_Slot == 0) || p_Slot == 1);
    // The name is chosen by the same rule as the stored one, so the two agree. The type cannot be
    // null here, because a shown count implies drone data.
    if (shown)
      updateQuickSlotCount(p_Slot, perUse == 0u && p_Type->getName() != kEmpGrenade ? p_Type->getName() : kSharedConsumable);
  }

  if (Shape* slot = shape(quickSlotShapes[p_Slot]))
  {
    const Name32 icon = data != nullptr ? data->getDesc().SkillName4e19d0be : Name32();
    // Without a valid icon the old image stays in place; the slot itself is hidden below.
    if (icon.valid())
    {
      if (Shape* iconShape = shape(quickSlotIconShapes[p_Slot]))
      {
        if (auto* image = iconShape->getComponentByName<ImageComponent>())
        {
          const Name32 previous = image->getImageName();
          image->setImageName(icon);
          if (previous != icon && iconShape->isVisible())
            restartEffect(iconShape);
        }
      }
    }
    // The row's split by device: slot 0 shows with a gamepad, the others without one.
    const bool device = p_Slot == 0 ? isGamepad() : !isGamepad();
    slot->setVisible(icon.valid() && icon != Name32("none") && gate && !p_SlotsHidden && device);
  }

  // Counted after this slot's own visibility is set, so the change is included. Slot 0 is left
  // out.
  int32_t visible = 0;
  for (uint32_t i = 1u; i < kSlotCount; ++i)
  {
    const Shape* slot = shape(quickSlotShapes[i]);
    visible += slot != nullptr && slot->isVisible() ? 1 : 0;
  }
  // Each visible slot shifts the row 80 to the left: none gives 108, four give -212.
  placeQuickSlotGroup(108.0f - 80.0f * static_cast<float>(visible));
  if (Shape* clock = shape(quickSlotClockShapes[p_Slot]))
  {
    // Clears the sweep left over from the slot's former item.
    if (auto* clockwork = clock->getComponentByName<ClockworkComponent>())
      clockwork->setClockworkAngle(0.0f);
  }
}

// Writes the number of uses and, for the shared consumable, the stock. It indexes without a check,
// so the slot must be valid, as updateQuickSlotCount ensures.
void HUD3D::countQuickSlot(int32_t p_Slot, Name32 p_ItemName)
{
  Shape* usesText = shape(quickSlotCountTextShapes[p_Slot]);
  Shape* content = shape(quickSlotContentShapes[p_Slot]);
  if (usesText == nullptr || content == nullptr)
    return;
  // Starts at 1 and is tested before dividing, so a zero divisor cannot crash. The integer
  // division drops the remainder: 7 uses with a divisor of 2 show as 3. Without a game state the
  // number is -1.
  int32_t divisor = 1;
  const NextMainGameState* state = NextMainGameState::getInstancePtr();
  int32_t uses = state != nullptr ? state->getQuickSlotUses(static_cast<uint32_t>(p_Slot), divisor) : -1;
  if (divisor > 0)
    uses /= divisor;
  // A missing controller, player, inventory or item each ends in a stock of 0.
  const InventoryComponent* inventory = nullptr;
  if (const ActorControllerComponent* controller = playerActorController.getLive())
  {
    const GameObject* player = controller->getGameObject();
    inventory = player != nullptr ? player->findComponent<InventoryComponent>() : nullptr;
  }
  const Ptr<ItemInstance> item = inventory != nullptr ? inventory->getItem(p_ItemName) : Ptr<ItemInstance>();
  const int32_t stock = item ? static_cast<int32_t>(item->getQuantity()) : 0;
  char text[16];
  std::snprintf(text, sizeof(text), "%d", uses);
  setText(usesText, text, false);
  if (p_ItemName == kSharedConsumable)
  {
    std::snprintf(text, sizeof(text), "%d", stock);
    setText(content, text, false);
  }
  // Slot 1 shows its stock area in every case, slot 0 just for the shared consumable, which
  // overrides what setQuickSlotItem set before the call.
  if (Shape* parent = content->getParentShape())
    parent->setVisible((p_ItemName == kSharedConsumable && p_Slot == 0) || p_Slot == 1);
}

// A name other than the stored one belongs to an item the slot no longer holds, so the request is
// dropped.
void HUD3D::updateQuickSlotCount(int32_t p_Slot, Name32 p_ItemName)
{
  if (!validSlot(p_Slot) || !playerActorController.isValid() || !p_ItemName.valid() ||
      p_ItemName != quickSlotItemNames[p_Slot])
    return;
  countQuickSlot(p_Slot, p_ItemName);
}

void HUD3D::updateQuickSlotCountsForItem(Name32 p_ItemName)
{
  // The search goes on after a match, because several slots can be filed under the shared name.
  for (int32_t i = 0; i < static_cast<int32_t>(kSlotCount); ++i)
  {
    if (quickSlotItemNames[i] == p_ItemName)
      updateQuickSlotCount(i, p_ItemName);
  }
}

// Turns elapsed value over duration into an angle: 2 of 8 gives a quarter turn. A duration of
// practically zero gives angle 0 instead of a division by zero.
void HUD3D::setQuickSlotClock(int32_t p_Slot, float p_Duration, float p_Value)
{
  Shape* clock = validSlot(p_Slot) ? shape(quickSlotClockShapes[p_Slot]) : nullptr;
  auto* clockwork = clock != nullptr ? clock->getComponentByName<ClockworkComponent>() : nullptr;
  if (clockwork != nullptr)
    clockwork->setClockworkAngle((p_Duration > 0.000001f ? p_Value / p_Duration : 0.0f) * 6.2831855f);
}

void HUD3D::fadeInQuickSlotFlashes()
{
  for (const ObjectID& id : quickSlotFlashShapes)
  {
    Shape* flash = shape(id);
    // A flash that already has some alpha is left alone, so repeated calls do not restart a fade
    // under way.
    if (flash == nullptr || std::abs(flash->getAlphaValue()) >= 0.000001f)
      continue;
    if (Interpolator* animation = flash->animate(Name32("AlphaValue"), 1.0f, 0.25f, 0u))
      animation->setClock(nullptr);
  }
}

// Sets the visibility of the row from the drone slot table and writes the key label. Nothing
// changes while drone slots are disabled; a null or short table hides the slots it does not cover.
void HUD3D::updateQuickSlotPrompts(const DroneSlotTable* p_DroneSlots, bool p_SlotsHidden)
{
  if (!droneSlotsEnabled())
    return;
  const bool gamepad = isGamepad();
  int32_t visible = 0;
  for (int32_t i = 0; i < static_cast<int32_t>(kSlotCount); ++i)
  {
    const bool present = p_DroneSlots != nullptr && i < p_DroneSlots->size();
    if (Shape* slot = shape(quickSlotShapes[i]))
    {
      const bool shown = present && (*p_DroneSlots)[i].firstSkillName.valid() && !p_SlotsHidden && (i == 0 ? gamepad : !gamepad);
      slot->setVisible(shown);
      // Counts the keyboard slots shown, for the placement after the loop.
      visible += i > 0 && shown ? 1 : 0;
    }
    // Key labels concern keyboard slots with an active module. Skipping slot 0 also keeps the
    // action index below from becoming -1.
    if (i == 0 || gamepad || !present || !(*p_DroneSlots)[i].isActiveModule)
      continue;
    // The lookup does not depend on the slot, so the last active module in slot order decides the
    // text.
    Shape* label = shape(ObjectID(Name32(0xA9B10790u)));
    auto* text = label != nullptr ? label->getComponentByName<TextComponent>() : nullptr;
    if (text == nullptr)
      continue;
    Tessel::Foundation::String binding;
    const Next::InputSystem* input = Tessel::Core::Globals::inputSystem;
    // This amounts to 2 divided by the modifier: 2.0 for a modifier of 1, 1.0 for 2.
    const float imageScale = 0.8f / TextComponent::ms_EmbeddedImageScaleModifier * 2.5f;
    // Without an input system or a binding the label is switched off, so no outdated key remains
    // on screen.
    if (input != nullptr && input->generateBindingString(kDroneSlotActions[i - 1], binding, 0u, imageScale, false, 1))
    {
      text->setText(binding, true);
      text->setTextEnabled(true);
    }
    else
      text->setTextEnabled(false);
  }
  // Here each visible slot shifts the row by 88: none gives 124, four give -228.
  placeQuickSlotGroup(124.0f - 88.0f * static_cast<float>(visible));
}
} // namespace Vantrel
