// A press on a drone-module entry: it equips the entry's module when the drone does not carry
// it yet, else it makes the drone use the module it holds, after the locks, the module's
// cool-down, its ammunition and the player's own skill allow it.

#include "TesselCoreApplication.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreSkillManager.h"
#include "TesselCoreSoundSystem.h"
#include "TesselUI3DShape.h"
#include "VTApplicationModule.h"
#include "VTDroneAIBehaviorPlayer.h"
#include "VTDroneModuleItemData.h"
#include "VTGameplay.h"
#include "VTNextMainGameState.h"
#include "VTTutorialHints.h"

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
// Turns one press on an entry into at most one start of the drone's module. useDroneSlot runs
// through a chain of early returns, and the steps that start the skill and its cool-down come
// last. It relies on the entry flags kept by refreshDroneSlotFlags, hands an entry without the
// trigger mark to equipDroneModule, and writes the m_DroneCooldowns entry that
// setDroneModuleCooldown rescales. A press that passes the chain ends with an event on the
// player's drone; the early returns leave that event out, except the one for missing behaviour
// data.
const Name32 kActionBlockedEvent(0xB3DDBAB1u);
const Name32 kModuleUseEvent(0x26E1F534u);
const Name32 kPressDoneEvent(0x59F69A01u);
const Name32 kDroneSlotsOffTweakable(0x2E745A55u);
const Name32 kBannerModuleTweakable(0xFFE4EF0Bu);
const Name32 kBannerModule(0x1E7C357Cu);
const Name32 kSpecialModules[2] = {Name32(0x91FA6CE5u), Name32(0x276313A1u)};
const Name32 kPrimaryOnlyModules[2] = {Name32(0xA835C510u), Name32(0x982D4851u)};
const Name32 kEmpGrenadeModule(0xDDE94804u);
const Name32 kBannerSkill(0x8037A603u);
const Name32 kNotPossibleText(0x05C9105Cu);
const Name32 kBannerHintText(0xDED8F47Cu);
const Name32 kCooldownText(0x6C428BE8u);
const Name32 kModuleUnknownText(0x2A0E684Au);
const Name32 kRefusedSound(0xC152C7A5u);
constexpr uint32_t kRepeatFrames = 15u;
constexpr float kBannerRepeatSeconds = 3.0f;

ApplicationModule* appModuleBase()
{
  Application* application = Application::getInstancePtr();
  return application != nullptr ? application->getApplicationModule() : nullptr;
}

void notifyById(Name32 p_Text)
{
  // The cast gives null both when there is no application module and when it is of another type,
  // and the notice is then dropped.
  if (auto* module = dynamic_cast<VantrelAppModule*>(appModuleBase()))
    module->addGenericNotificationById(p_Text, Name32(), 5.0f, false, Name32(), false, 0u, Name32(), Name32());
}

// Unlike notifyById, this resolves the localized string first and hands over the finished text.
void notifyText(Name32 p_Text)
{
  if (auto* module = dynamic_cast<VantrelAppModule*>(appModuleBase()))
    module->addGenericNotification(Tessel::UI3D::TextComponent::getLocalizedStringFromName(p_Text), Name32(), 5.0f, false, Name32(),
                                   false, 0u, Name32());
}

void refuse()
{
  SoundSystem::playUISound(kRefusedSound, false);
  notifyById(kNotPossibleText);
}

} // namespace

void NextMainGameState::useDroneSlot(int32_t p_Slot, bool p_Alternate)
{
  if (m_DroneRef.getLive() == nullptr || !isDroneSlotIndex(p_Slot))
    return;
  PlayerDroneSlotData& entry = m_DroneSlots[p_Slot];
  // The mark is set when the module the drone carries has this entry's skill, so the press that
  // equips a module does not also use it.
  if (!entry.isTriggerModule)
  {
    // Equipping with its announcement.
    equipDroneModule(p_Slot, false);
    return;
  }
  const ApplicationModule* module = appModuleBase();
  if (module != nullptr && module->getTweakableBool(kDroneSlotsOffTweakable))
  {
    // With the slots switched off, an alternate press gets the refusal sound and text, while a
    // primary press ends silently.
    if (p_Alternate)
      refuse();
    return;
  }
  const ItemInstance* slotItem = entry.item.getLive();
  const Application* application = Application::getInstancePtr();
  const uint32_t frame = application != nullptr ? static_cast<uint32_t>(application->getFrameCount()) : 0u;
  // With changedFrame at 100, presses up to frame 115 are swallowed and frame 116 is the first to
  // pass. A swallowed press leaves changedFrame alone, so hammering the button does not extend the
  // wait. equipDroneModule writes the same field, so the guard also runs right after equipping.
  if (slotItem != nullptr && slotItem->getItemTypeName() == kEmpGrenadeModule &&
      static_cast<uint32_t>(entry.changedFrame) + kRepeatFrames >= frame)
    return;
  // The grenade's repeat guard counts from the last press that got this far.
  entry.changedFrame = static_cast<int32_t>(frame);
  const AIComponent* ai = m_DroneRef.getLive();
  auto* data = dynamic_cast<DroneAIBehaviorPlayerData*>(ai->getAIBehaviorData());
  // This is the module the drone carries now, not the item in the entry. It stays empty without
  // behaviour data, which is tested further down, after the skill lock.
  const Name32 current = data != nullptr ? data->getDroneItemName() : Name32();
  const bool special = HardCodedGameplay::isSpecialRulesLevel(LevelManager::getInstance()->getMainLevelName());
  if (isSkillUseLocked(false))
  {
    // On a level with special rules, these three modules stay usable while the player's skills are
    // locked.
    const bool allowed = special && (current == kSpecialModules[0] || current == kSpecialModules[1] || current == kBannerModule);
    if (!allowed)
    {
      if (m_PlayerObject != nullptr)
        m_PlayerObject->fireEvent(kActionBlockedEvent, nullptr);
      return;
    }
  }
  const auto pressDone = [this]() {
    if (m_PlayerDrone != nullptr)
      m_PlayerDrone->fireEvent(kPressDoneEvent, nullptr);
  };
  if (data == nullptr)
  {
    pressDone();
    return;
  }
  if (current == kBannerModule)
  {
    if (module == nullptr || !module->getTweakableBool(kBannerModuleTweakable))
    {
      refuse();
      return;
    }
    // Returning before the timer is reset keeps an early press from restarting the three seconds.
    if (m_DroneSlotTimer < kBannerRepeatSeconds)
      return;
    if (ActorControllerComponent* controller = actor())
      controller->setMoveDirection(glm::vec3(0.0f), 0.0f, 0);
  }
  // The timer restarts for any module that gets this far, even if the cool-down then refuses the
  // press.
  m_DroneSlotTimer = 0.0f;
  if (p_Alternate && (current == kPrimaryOnlyModules[0] || current == kPrimaryOnlyModules[1]))
    return;
  // The iterator is used again below to store the new cool-down, so the entry must not be erased
  // in between.
  const auto cooldown = m_DroneCooldowns.find(current.getHash());
  const float remaining = cooldown != m_DroneCooldowns.end() ? cooldown->second.remaining : 0.0f;
  // The drone is busy while it is out of its case with its module: a press then only pulls the
  // trigger (the event at the end of the press), so that a repeat-fire module waiting for it
  // fires instead of being deployed anew by another use order.
  const bool busy = data->m_Firing || data->m_Deployed;
  if (!busy && remaining > 0.0f)
  {
    if (!p_Alternate)
      notifyText(kCooldownText);
    return;
  }
  if (current == kBannerModule && p_Alternate && hasLocalizedString(kBannerHintText))
    notifyById(kBannerHintText);
  if (remaining <= 0.0f && !busy)
  {
    const ItemType* type = ItemTypeManager::getInstance()->getByName(current);
    if (type == nullptr)
    {
      notifyText(kModuleUnknownText);
      return;
    }
    const ItemDataDroneModule* moduleData = ItemDataDroneModule::of(type);
    const Name32 skillName = moduleData != nullptr ? moduleData->getDesc().DroneSkillName : Name32();
    // The banner is placed only for the banner skill, because the comparison is evaluated first. A
    // refused banner leaves the skill null, which skips ammunition, cool-down and combat stance.
    const bool bannerRefused = skillName == kBannerSkill && !PlayerBanners::placeBanner(true);
    const Skill* skill = !bannerRefused && skillName.valid() ? SkillManager::getInstance()->getSkillByName(skillName) : nullptr;
    if (skill != nullptr)
    {
      if (data->hasAmmo(0))
      {
        const Name32 required = moduleData->getDesc().DroneSkillNameOwner;
        const ActorControllerComponent* controller = actor();
        const SkillInstance* running = controller != nullptr ? controller->getCurrentSkillInstance() : nullptr;
        const uint32_t actorState = controller != nullptr ? controller->getActorState() : 0u;
        const bool otherSkill = running != nullptr && running->getSkillName() != required;
        // A module that names an owner skill is refused while the player runs a different skill or
        // is in actor states 5 to 8. Running no skill at all is accepted, and a module without an
        // owner skill skips both tests.
        if (required.valid() && (otherSkill || (actorState >= 5u && actorState <= 8u)))
          refuse();
        else
        {
          if (m_PlayerDrone != nullptr)
            m_PlayerDrone->fireEvent(kModuleUseEvent, nullptr);
          if (data->hasModuleSkills())
            data->moduleStarted = true;
          const float time = skill->m_CooldownTime;
          // A skill whose cool-down does not exceed its minimum duration gets no cool-down entry
          // update.
          if (time > 1e-6f && time > moduleData->getDesc().DroneSkillMinimumDuration)
          {
            const glm::vec2 window = skill->getUnleashActionTimeWindow();
            // An unleashable skill adds the middle of its time window: a cool-down of 10 with a
            // window from 1 to 3 gives 12.
            const float total = time + (skill->isUnleashable() ? 0.5f * (window.x + window.y) : 0.0f);
            // Remaining and duration start equal, a full ring. The entry has to exist already; it
            // is not created here.
            if (cooldown != m_DroneCooldowns.end())
              cooldown->second = PlayerDroneCooldownData{total, total};
            else if (Log* log = LogManager::getDefaultLog())
              log->logMessage(__FILE__, "NextMainGameState::useDroneSlot", __LINE__, 3, "The used drone module has no cool-down entry");
          }
          if (!isInCombatStance())
            setCombatStance(true);
        }
      }
      else if (!p_Alternate)
        onDroneMessage1(nullptr);
    }
  }
  // Also reached after a refused skill or missing ammunition, so the drone gets the end of the
  // press in those cases too.
  pressDone();
}
} // namespace Vantrel
