// What the key-driven state does when an attack key is let go of a charged attack, when the
// quick item or the drone module is cycled, while a quick slot is held, whether the quick
// item can be used now, and the player's children shown or hidden with the weapons.

#include "VTActorStates.h"
#include "VTItemFlags.h"
#include "VTKeyMainGameStateInput.h"
#include "VTAppModuleAccess.h"

#include "TesselCoreApplication.h"
#include "TesselCoreCombat.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreItem.h"
#include "TesselCoreParticleGpuEffectComponent.h"
#include "TesselCoreSkillManager.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTApplicationModule.h"
#include "VTDroneAIBehaviorPlayer.h"
#include "VTDroneModuleItemData.h"
#include "VTGameplay.h"
#include "VTHUD3D.h"
#include "VTImplantInstanceData.h"
#include "VTImplantItemData.h"
#include "VTNextUITextFormat.h"

#include <algorithm>
#include <cctype>

namespace Vantrel
{
using namespace Tessel::Core;
using namespace KeyInput;

namespace
{
// Tested against the instance's own flags in cycleDroneModule, not the item type's, so the walk
// skips a module instance without this bit even when its type is a drone module.
constexpr uint32_t kOwnedModuleFlag = 0x20u;
const Name32 kChargedEffect(0x42FBC87Bu);
const Name32 kMainHandEffect(0x1672D15Du);
const Name32 kOffHandEffect(0x1672D157u);
const Name32 kItemChangeLabel(0xC8455343u);
const Name32 kSameQuickItemText(0x2D8B5754u);
const Name32 kSameDroneModuleText(0xDF044146u);
const Name32 kDroneTextTable(0x080871D9u);
const Name32 kStarterDroneModule(0x37E5CEBAu);
// "drone_background_32", the drone modules' icon background.
const Name32 kDroneModuleBackground(0x8C0A0409u);

// Replaces whatever delay was left instead of adding to it, and passes the value on unclamped.
// Without a gameplay instance nothing happens.
void setStaminaRegenerationPause(float p_Seconds)
{
  if (HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr())
    gameplay->m_StaminaRegenerationDelay = p_Seconds;
}

// "<fx ...>LABEL</fx> - name": the label upper-cased, both texts from the given lookup.
template <typename Lookup>
String itemChangeText(Name32 p_DescriptiveName, Lookup p_Lookup)
{
  String label = p_Lookup(kItemChangeLabel);
  // The cast to unsigned char matters: std::toupper is undefined for negative values, which bytes
  // above 127 become where char is signed.
  std::transform(label.begin(), label.end(), label.begin(), [](char p_Char) { return static_cast<char>(std::toupper(static_cast<unsigned char>(p_Char))); });
  return String("<fx color=0xFF7BBAB9>") + label + String("</fx> - ") + p_Lookup(p_DescriptiveName);
}

String fromDefaultTable(Name32 p_Text) { return Tessel::UI3D::TextComponent::getLocalizedStringFromName(p_Text); }
String fromDroneTable(Name32 p_Text) { return Helper::getLocalizedString(p_Text, kDroneTextTable); }
} // namespace

bool MainGameState::releaseChargedAttack()
{
  ActorControllerComponent* actor = m_PlayerActorController.getLive();
  SkillInstance* running = actor != nullptr ? actor->getCurrentSkillInstance() : nullptr;
  if (running == nullptr)
    return false;
  const float time = running->getCurrentTime();
  const Skill* skill = running->getSkill();
  SkeletalAnimationInstance* animation = running->getAnimationInstance();
  if (skill == nullptr || animation == nullptr || animation->hasEnded() || animation->m_Info == nullptr || !skill->getReleaseSkillName().valid())
    return false;
  const float releasePoint = animation->m_Info->releasePoint;
  m_ChargeReleaseTime = releasePoint;
  // The fraction serves as a start position and the release point as a time: 0.9 s in a 1.5 s
  // animation gives 0.6. An animation of zero length gives 0 instead of a division by zero. Both
  // members are written before the time is tested, so they change even if no release follows.
  m_ChargeReleaseFraction = animation->getLength() > 0.0f ? releasePoint / animation->getLength() : 0.0f;
  if (time > skill->getReleaseSkillTimeout() && time < releasePoint)
  {
    // Let go late: the charged animation plays on from its release point.
    SkeletalAnimationComponent* skeleton = m_PlayerSkeletalAnimation.getLive();
    if (skeleton == nullptr)
      return false;
    // A copy of the running playback, so the replay keeps its settings and differs only in start
    // position and the added flag.
    SkeletalAnimationInstance::PlaybackInfo playback = animation->m_Playback;
    playback.startPosition = m_ChargeReleaseFraction;
    playback.addAnimationFlags(kReplayAnimationFlag);
    // The old instance is frozen before the animation of the same name starts again, so it does
    // not advance alongside its replay.
    animation->setPlaySpeed(0.0f);
    SkeletalAnimationInstance* replay = skeleton->playAnimation(animation->getName(), Name32(), playback, false);
    // The release point is read from m_Info, and this method refuses an animation that has none,
    // so the replay takes over the pointer.
    if (replay != nullptr)
      replay->m_Info = animation->m_Info;
    running->setAnimationInstance(replay);
    // The skill's clock moves along with the animation. A second release then no longer finds a
    // time before the release point and ends at the timeout test below.
    running->setTimePosition(releasePoint);
    // What is left of the skill's minimum duration after the jump: 1.6 with a release point of 0.9
    // pauses regeneration for 0.7 s.
    setStaminaRegenerationPause(skill->m_MinSkillStateDuration - releasePoint);
    setChargeReleaseEffect(true);
    return false;
  }
  // Times between the timeout and the release point were handled above, so this catches a release
  // at or after the release point: the charged attack simply runs on.
  if (time > skill->getReleaseSkillTimeout())
    return false;
  Name32 release = skill->getReleaseSkillName();
  Name32 noHint;
  SkillInstance* started = activatePlayerSkill(release, noHint, 1.0f, 1.0f, 0u, true);
  if (started == nullptr)
    return false;
  // The follow-up starts as far in as the key was held, up to the clamp: with a clamp of 0.2, a
  // hold of 0.1 starts at 0.1 and one of 0.25 at 0.2.
  const float clamped = std::min(skill->getReleaseSkillTimeClamp(), time);
  started->setTimePosition(clamped);
  // The further in the follow-up starts, the shorter the blend: 0.15 s for a start at 0.1, and
  // never under 0.05 s.
  animation->setBlendInTime(std::max(0.25f - clamped, 0.05f));
  animation->blendIn();
  // The skill and its animation keep separate clocks; both must get the same offset or the motion
  // would lag behind the skill.
  if (SkeletalAnimationInstance* followUp = started->getAnimationInstance())
    followUp->setTimePosition(clamped);
  setStaminaRegenerationPause((started->getSkill() != nullptr ? started->getSkill()->m_MinSkillStateDuration : 0.0f) + 0.2f);
  setChargeReleaseEffect(false);
  return true;
}

// Both weapons must exist, otherwise neither is touched. Passing false puts each hand's own effect
// back, which is why the two weapons get different names then but share one while charged.
void MainGameState::setChargeReleaseEffect(bool p_Charged)
{
  const CombatGearComponent* gear = m_PlayerCombatGear.getLive();
  GameObject* first = gear != nullptr ? gear->getWeapon(0u) : nullptr;
  GameObject* second = gear != nullptr ? gear->getWeapon(1u) : nullptr;
  if (first == nullptr || second == nullptr)
    return;
  if (auto* effect = first->findComponent<ParticleGpuEffectComponent>())
    effect->setGpuEffectName(p_Charged ? kChargedEffect : kMainHandEffect);
  if (auto* effect = second->findComponent<ParticleGpuEffectComponent>())
    effect->setGpuEffectName(p_Charged ? kChargedEffect : kOffHandEffect);
}

// Returns whether the selected instance differs from the one at entry. A notification goes out
// either way as long as the module exists, so a press without effect is still answered.
bool MainGameState::selectNextQuickItem()
{
  // The strong pointer keeps the old item alive until the end, so the later pointer comparison
  // cannot be fooled by a new object at a reused address.
  const Ptr<ItemInstance> current = m_CurrentItem.lock();
  ItemInstanceList types;
  getInjectableImplantTypes(types, true);
  if (types.size() > 1u && current)
  {
    auto next = types.begin();
    for (auto it = types.begin(); it != types.end(); ++it)
    {
      // Compared by type name, so the current item finds its place even when the list holds
      // another instance of the same type.
      if ((*it)->getItemTypeName() == current->getItemTypeName())
      {
        next = std::next(it);
        break;
      }
    }
    // Wraps around: with types A, B and C, the step from C reaches the end and goes back to A. If
    // the current type is not in the list, next is still the first entry.
    if (next == types.end())
      next = types.begin();
    m_CurrentItem = *next;
  }
  rebuildCurrentItemGroup();
  // Read again after the rebuild, so the comparison and the notification go by what m_CurrentItem
  // holds then.
  const ItemInstance* selected = m_CurrentItem.getLive();
  const bool changed = selected != current.get();
  VantrelAppModule* module = appModule();
  if (module != nullptr)
  {
    const ItemType* type = selected != nullptr ? selected->getItemType() : nullptr;
    if (changed && type != nullptr)
      module->addGenericNotification(itemChangeText(type->getDescriptiveName(), fromDefaultTable), type->getIconNameSmall(), 5.0f, false,
                                     Name32(), false, 0u, Name32());
    else
      module->addGenericNotification(fromDefaultTable(kSameQuickItemText), Name32(), 5.0f, false, Name32(), false, 0u, Name32());
  }
  return changed;
}

// Without a drone AI the result is true although nothing was cycled; without an inventory or
// behavior data it is false. Otherwise it tells whether the drone skill name changed.
bool MainGameState::cycleDroneModule()
{
  AIComponent* droneAi = m_PlayerDroneAI.getLive();
  auto* data = droneAi != nullptr ? dynamic_cast<DroneAIBehaviorPlayerData*>(droneAi->getAIBehaviorData()) : nullptr;
  if (droneAi == nullptr)
    return true;
  InventoryComponent* inventory = m_PlayerInventory.getLive();
  if (inventory == nullptr || data == nullptr)
    return false;
  ItemInstanceList equipped = inventory->getItemListEquipped(kDroneModuleCategory, 0u, false, false);
  if (equipped.empty())
  {
    // With no module equipped, the starter module is equipped first and the list read again, so
    // the walk below has a place to start from. If the inventory lacks it, the walk is skipped.
    if (const Ptr<ItemInstance> starter = inventory->getItem(kStarterDroneModule))
    {
      starter->setEquipped(true);
      starter->setFavorite(true);
      equipped = inventory->getItemListEquipped(kDroneModuleCategory, 0u, false, false);
    }
  }
  if (!equipped.empty())
  {
    const Ptr<ItemInstance> first = equipped.front();
    Ptr<ItemInstance> next;
    Ptr<ItemInstance> firstOwned;
    bool passedFirst = false;
    // The walk keeps the inventory's order; the equipped module's place in it counts even when
    // it is not one of the owned modules the walk considers.
    for (const Ptr<ItemInstance>& item : inventory->getItems())
    {
      if (item.get() == first.get())
      {
        passedFirst = true;
        continue;
      }
      const ItemType* type = item ? item->getItemType() : nullptr;
      if (type == nullptr || (type->getItemFlags() & kDroneModuleCategory) == 0u || (item->getInstanceFlags() & kOwnedModuleFlag) == 0u)
        continue;
      // Remembered for the wrap. In the order A, B, C with B equipped, A is stored here and C is
      // taken; with C equipped nothing follows, so A is taken.
      if (!firstOwned)
        firstOwned = item;
      if (passedFirst)
      {
        next = item;
        break;
      }
    }
    // From the last owned module back to the first one.
    if (!next)
      next = firstOwned;
    // The equipped module is never a candidate, so next stays empty when no other owned module
    // exists, and the equipped one is kept.
    if (next && next.get() != first.get())
    {
      // The old module is taken off before the new one is put on, so the two are never equipped
      // together.
      first->setEquipped(false);
      next->setEquipped(true);
      const CombatGearComponent* gear = m_PlayerCombatGear.getLive();
      const ItemInstance* weapon = gear != nullptr ? gear->getCombatGearSlotItemInstance(0u).getLive() : nullptr;
      if (weapon != nullptr)
      {
        // The new module and the drone's own weapon both follow the level of the player's weapon
        // in slot 0; without that weapon their levels stay as they are.
        next->setItemLevel(weapon->getItemLevel());
        const CombatGearComponent* droneGear = m_PlayerDrone != nullptr ? m_PlayerDrone->findComponent<CombatGearComponent>() : nullptr;
        if (ItemType* droneWeapon = droneGear != nullptr ? droneGear->getCombatGearSlotItemType(0u) : nullptr)
          droneWeapon->setItemLevel(weapon->getItemLevel());
      }
      data->setOverrideDroneItemName(next->getItemTypeName());
    }
  }
  bool changed = false;
  // Runs even when the walk swapped nothing: the name already stored in the data is then compared
  // again, which leads to the "same module" text if the skill is unchanged.
  if (data->getOverrideDroneItemName().valid())
  {
    const ItemType* type = ItemTypeManager::getInstance()->getByName(data->getOverrideDroneItemName());
    const ItemDataDroneModule* module = type != nullptr ? ItemDataDroneModule::of(type) : nullptr;
    const Name32 moduleName = module != nullptr ? module->getDesc().DroneSkillName : Name32();
    // The skill names are compared, not the items, so two modules with the same DroneSkillName
    // count as no change.
    changed = moduleName != m_DroneModuleId.getName();
    m_DroneModuleId = ObjectID(moduleName);
    VantrelAppModule* app = appModule();
    if (changed)
    {
      if (app != nullptr && type != nullptr)
        app->addGenericNotification(itemChangeText(type->getDescriptiveName(), fromDroneTable), type->getIconNameSmall(), 5.0f, true,
                                    kDroneModuleBackground, false, 0u, Name32());
      Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
      if (Tessel::UI3D::Shape* indicator = shapes != nullptr ? shapes->getShapeByName(m_OverlaySheetId.getName()) : nullptr)
        indicator->setVisible(isDroneModuleIndicatorOn());
    }
    else if (app != nullptr)
      app->addGenericNotification(fromDroneTable(kSameDroneModuleText), Name32(), 5.0f, false, Name32(), false, 0u, Name32());
  }
  return changed;
}

// One number per slot holds the whole state: it grows while a key is held, and -1 marks a hold
// that has already acted. The bar fills in a quarter of a second, so 0.125 s shows 0.5.
void MainGameState::updateQuickSlotHold(float p_Seconds, uint32_t p_Slot)
{
  const InputSystem::StatusArray& keys = InputSystem::getVirtualKeyStatusArray();
  // After a completed hold the time is -1, so this test turns every further call away. Nothing in
  // this method raises it again; a new hold needs the time reset first.
  if (p_Slot > 1u || (keys[kUseItem] <= 0.5f && keys[kSwapInjectables] <= 0.5f) || m_QuickSlotHoldTime[p_Slot] < -0.25f)
    return;
  m_QuickSlotHoldTime[p_Slot] += p_Seconds;
  const float progress = std::clamp(4.0f * m_QuickSlotHoldTime[p_Slot], 0.0f, 1.0f);
  HUD3D* hud = HUD3D::getInstancePtr();
  if (hud != nullptr)
    hud->showActionSlot(0, false, true, progress);
  if (progress < 1.0f)
    return;
  // A press starts the hold only while the injectables have no key of their own (the key
  // dispatch uses the item at once otherwise): the item key's long hold swaps the injectable.
  const uint32_t device = inputDevice();
  if ((device == kDeviceKeyboardMouse || device == kDevicePad) && isUseItemBound(device))
    selectNextQuickItem();
  else
    useQuickItem();
  // Locks the slot once the action was requested, so keeping the key down does not swap or use
  // again on the next update.
  m_QuickSlotHoldTime[p_Slot] = -1.0f;
  if (hud != nullptr)
    hud->showActionSlot(0, true, true, 0.0f);
}

void MainGameState::setPlayerChildrenActive(bool p_Active)
{
  if (m_Player == nullptr)
    return;
  for (uint32_t i = 0u; i < m_Player->getChildCount(); ++i)
  {
    if (GameObject* child = m_Player->getChildByIndex(i))
      child->setActive(p_Active);
  }
  const CombatGearComponent* gear = m_PlayerCombatGear.getLive();
  if (gear == nullptr)
    return;
  GameObject* first = gear->getWeapon(0u);
  GameObject* second = gear->getWeapon(1u);
  if (first != nullptr)
    first->setActive(p_Active);
  // One object may fill both weapon slots; it is then switched only once.
  if (second != nullptr && second != first)
    second->setActive(p_Active);
}

// Sums over the group of the current item. Empty entries and items without implant data count as
// zero, and so does an empty group.
int32_t MainGameState::getTotalRemainingInjections() const
{
  int32_t total = 0;
  for (const Ptr<ItemInstance>& item : m_CurrentItemGroup)
  {
    const auto* implant = item ? dynamic_cast<const ItemInstanceDataImplant*>(item->getAdditionalData().getLive()) : nullptr;
    total += implant != nullptr ? static_cast<int32_t>(implant->getRemainingInjections()) : 0;
  }
  return total;
}

bool MainGameState::isQuickItemUsable()
{
  const ItemInstance* item = m_CurrentItem.getLive();
  const ItemType* type = item != nullptr ? item->getItemType() : nullptr;
  if (type == nullptr)
    return false;
  const auto* implant = dynamic_cast<const ItemDataImplant*>(type->getAdditionalData().getLive());
  // Running out matters only for implants whose type states a number of injections. A type with 0
  // there is not limited, and an item without implant data passes as well.
  if (getTotalRemainingInjections() == 0 && implant != nullptr && implant->getDesc().NumberOfInjections != 0u)
    return false;
  // An item that starts no skill has neither cool-down nor energy cost to test.
  if (!type->getItemSkillName().valid())
    return true;
  const ActorControllerComponent* actor = m_PlayerActorController.getLive();
  const SkillSelector* selector = actor != nullptr ? actor->getSkillSelector() : nullptr;
  // The selector may map the item's skill to another one for the current hint. If it yields no
  // valid name, the lookup below falls back to the item's own.
  const Name32 resolved = selector != nullptr ? selector->getSkillName(type->getItemSkillName(), actor->getSkillSelectorHint()) : type->getItemSkillName();
  const Skill* skill = SkillManager::getInstance()->getSkillByName(resolved.valid() ? resolved : type->getItemSkillName());
  if (skill == nullptr || m_Player == nullptr || SkillManager::getInstance()->isOnCooldown(m_Player->getName(), skill->_getCooldownAlias(), 0u))
    return false;
  // With 30 energy, a cost of -40 and a factor of 0.5, 10 would remain and the item is usable;
  // with a factor of 1 the sum is -10 and it is not. Without stats, or when mana is not consumed,
  // energy never refuses.
  const CharacterStatsComponent* stats = m_PlayerCharacterStats.getLive();
  // A skill's energy cost is its change of the player's energy: negative when it costs.
  return stats == nullptr || !stats->getConsumingMana() ||
         static_cast<float>(stats->getManaAbsolute()) + static_cast<float>(skill->m_EnergyCost) * stats->getEnergyCostFactor() >= 0.0f;
}
} // namespace Vantrel
