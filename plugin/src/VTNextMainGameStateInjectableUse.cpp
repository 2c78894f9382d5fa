// Using and charging an injectable entry: a use starts the implant's skill, paid with an
// injection or with energy; a charge adds an injection for energy. Each entry's first
// countdown is its use delay, the second its charge delay.

#include "TesselCoreApplication.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreQuest.h"
#include "TesselCoreSkillManager.h"
#include "TesselCoreSoundSystem.h"
#include "TesselUI3DShape.h"
#include "VTApplicationModule.h"
#include "VTAppModuleAccess.h"
#include "VTGameplay.h"
#include "VTHUD3D.h"
#include "VTImplantInstanceData.h"
#include "VTNextMainGameState.h"

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
// Both entry points work on m_Injectables, where an entry holds an item and two countdowns that
// gate its next use and its next charge. tryActivateInjectable refuses in stages, from the use
// delay through locks and cooldowns to the missing payment, and takes an injection only once the
// skill has started. If the skill would have no effect, the same press goes to tryChargeInjectable
// instead. Some refusals show a text, others mark the request as queued so that it is tried again.
constexpr uint32_t kInjectablesAllowed = 0x4000000u;
const Name32 kActionBlockedEvent(0xB3DDBAB1u);
const Name32 kNotPossibleText(0x05C9105Cu);
const Name32 kNoEnergyText(0x695AA4A4u);
const Name32 kSlotFullText(0x7D7F91EDu);
const Name32 kEmptyAfterQuestText(0xA16694F0u);
const Name32 kEmptyBeforeQuestText(0x5E113879u);
const Name32 kChargedText(0xC548AA7Du);
const Name32 kChargedSound(0x55F1BE4Au);
const Name32 kRefusedSound(0xC152C7A5u);
const Name32 kEmptySlotQuest(0x21C12F93u);
const Name32 kEmptySlotQuestItem(0x1145B6E3u);
const Name32 kHeroCooldownGroup("char_hero");
const Name32 kInjectAction("activate_injectible");
const Name32 kInterruptingSkill(0x57D84802u);
const Name32 kInjectedVariable(0x6B8FBDEDu);
const Name32 kEnergyTutorialText(0xC3188733u);
const Name32 kInjectableTutorialText(0xC319876Au);
const Name32 kTutorialAnsweredSequence(0x1EDFB61Eu);
constexpr float kTutorialReminderSeconds = 300.0f;

ItemInstanceDataImplant* implantDataOf(const ItemInstance* p_Item)
{
  // The type name is compared before the static_cast, so an item without data or with data of
  // another type gives null. Callers have to handle that null.
  ItemInstanceAdditionalData* data = p_Item != nullptr ? p_Item->getAdditionalData().getLive() : nullptr;
  return data != nullptr && data->getTypeName() == ItemInstanceDataImplant::getStaticTypeName()
             ? static_cast<ItemInstanceDataImplant*>(data)
             : nullptr;
}

ApplicationModule* appModuleBase()
{
  Application* application = Application::getInstancePtr();
  return application != nullptr ? application->getApplicationModule() : nullptr;
}

// The refusal the player should notice: the denied sound and the text for five seconds.
void showDenied(Name32 p_Text)
{
  SoundSystem::playUISound(kRefusedSound, false);
  if (VantrelAppModule* module = appModule())
    module->addGenericNotification(Tessel::UI3D::TextComponent::getLocalizedStringFromName(p_Text), Name32(), 5.0f, false, Name32(),
                                   false, 0u, Name32());
}

bool isQuestItemDone(Name32 p_Quest, Name32 p_Item)
{
  // An unknown quest, or one without this checklist item, counts as not done.
  const Quest* quest = QuestManager::getInstance()->getByName(p_Quest);
  return quest != nullptr && quest->hasChecklistItem(p_Item) && quest->isDone(p_Item);
}

bool anyOf(uint32_t p_Value, std::initializer_list<uint32_t> p_Values)
{
  return std::find(p_Values.begin(), p_Values.end(), p_Value) != p_Values.end();
}
} // namespace

// All checks come before the first change, so a dry run gives its answer without touching the
// item, the energy or the timers. With p_PayEnergy false both the energy test and the payment are
// skipped.
bool NextMainGameState::tryChargeInjectable(int32_t p_Slot, bool p_DryRun, bool p_PayEnergy, bool p_ShowMessage, bool p_NeedsHealth,
                                            bool* p_IsFull)
{
  if (!isInjectableEntryIndex(p_Slot))
    return false;
  InjectableData& entry = m_Injectables[p_Slot];
  ItemInstance* item = entry.item.getLive();
  if (item == nullptr)
    return false;
  ItemInstanceDataImplant* implant = implantDataOf(item);
  const bool full = implant != nullptr && implant->getRemainingInjections() >= implant->getNumberOfInjections();
  // Written before the remaining checks, so a caller can tell a full slot from other refusals. A
  // bad index or an empty entry returns earlier and leaves it unset, so the caller must initialise
  // it.
  if (p_IsFull != nullptr)
    *p_IsFull = full;
  CharacterStatsComponent* playerStats = stats();
  if (p_NeedsHealth && (playerStats == nullptr || playerStats->getHealth() < 1.0f))
    return false;
  const Skill* skill = getImplantSkill(entry.item);
  // The charge delay must have run out, whatever the use delay says. Anything from 1e-6 up still
  // counts as running.
  if (entry.highlightTimerB >= 1e-6f || full || (p_PayEnergy && !hasEnergyForSkill(skill)))
    return false;
  if (p_DryRun)
    return true;
  // The full check above keeps this within the maximum: 2 of 3 becomes 3, and the next call
  // refuses.
  if (implant != nullptr)
    implant->setRemainingInjections(implant->getRemainingInjections() + 1);
  if (p_PayEnergy && playerStats != nullptr && skill != nullptr)
  {
    // The cost is stored as a negative change, so adding it lowers the energy: a cost of -20 takes
    // 50 down to 30.
    playerStats->changeManaAbsolute(skill->m_EnergyCost);
    if (HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr())
      gameplay->updateEnergyDecayCooldownPerBattery();
  }
  if (p_ShowMessage)
  {
    if (VantrelAppModule* module = appModule())
      module->addGenericNotification(Tessel::UI3D::TextComponent::getLocalizedStringFromName(kChargedText), Name32(), 5.0f, false,
                                     Name32(), false, 0u, Name32());
  }
  SoundSystem::playUISound(kChargedSound, false);
  // A use delay that is still running is not shortened. With 1.2 left on the first timer both stay
  // as they are; with 0.0 both become 0.1, which also spaces out repeated charges.
  if (entry.highlightTimerA < 0.1f)
  {
    entry.highlightTimerA = 0.1f;
    entry.highlightTimerB = 0.1f;
  }
  return true;
}

// True means the press had an effect: a skill started or an injection was charged. A charge
// returns early, so it skips the slot effect and the tutorial handling at the end.
bool NextMainGameState::tryActivateInjectable(int32_t p_Slot, ActionSkillRequest* p_Request)
{
  if (!isInjectableEntryIndex(p_Slot) || p_Request == nullptr)
    return false;
  InjectableData& entry = m_Injectables[p_Slot];
  CharacterStatsComponent* playerStats = stats();
  // A set m_InputFlag0 is treated as a repeated press: it silences the early refusal below and
  // keeps the press from turning into a charge.
  const bool queued = p_Request->m_InputFlag0 != 0u;
  // Too early after the last use, or injured below full health: a press shortly before the
  // delay runs out is retried by the dispatcher.
  const auto refuseEarly = [&]() {
    // With 0.3 left the press is queued, with 1.2 left it is refused with a text. An injury
    // refusal with the timer already at 0 is queued too, since 0 is below 0.5.
    if (entry.highlightTimerA < 0.5f)
      p_Request->m_Queued = 1u;
    else if (!queued)
      showDenied(kNotPossibleText);
    return false;
  };
  if (entry.highlightTimerA > 0.0f ||
      (playerStats != nullptr && playerStats->m_InjuryValue > 0.0f && playerStats->getHealth() < 1.0f))
    return refuseEarly();
  // Levels with special rules skip the skill lock. Elsewhere a locked player only gets the blocked
  // event, without a text or the slot effect.
  if (!HardCodedGameplay::isSpecialRulesLevel(LevelManager::getInstance()->getMainLevelName()) && isSkillUseLocked(false))
  {
    if (m_PlayerObject != nullptr)
      m_PlayerObject->fireEvent(kActionBlockedEvent, nullptr);
    return false;
  }
  SkillInstance* started = nullptr;
  ItemInstance* item = entry.item.getLive();
  if (item == nullptr)
    showDenied(isQuestItemDone(kEmptySlotQuest, kEmptySlotQuestItem) ? kEmptyAfterQuestText : kEmptyBeforeQuestText);
  else if (playerStats != nullptr && (playerStats->getFlags() & kInjectablesAllowed) == 0u)
    showDenied(kNotPossibleText);
  else
  {
    Skill* skill = getImplantSkill(entry.item);
    ItemInstanceDataImplant* implant = implantDataOf(item);
    const Name32 skillName = implant != nullptr ? implant->getItemSkillName() : Name32();
    // The cooldown is looked up by the skill name in the implant's data, so an item without
    // implant data skips this check.
    if (skillName.valid() && SkillManager::getInstance()->isOnCooldown(kHeroCooldownGroup, skillName, 0u))
    {
      showDenied(kNotPossibleText);
      return false;
    }
    // A skill with nothing to restore would waste the injection, so the press buys one with energy
    // instead. A repeated press stops here, otherwise holding on to a queued use could end in an
    // unwanted charge.
    if (skill != nullptr && !isConsumableSkillUseful(skill))
    {
      if (queued)
        return false;
      bool full = false;
      if (tryChargeInjectable(p_Slot, false, true, true, false, &full))
        return true;
      // The full flag set by the failed charge picks the text.
      showDenied(full ? kSlotFullText : kNoEnergyText);
      return false;
    }
    if (skillName.valid())
    {
      ActorControllerComponent* controller = actor();
      const uint32_t actorState = controller != nullptr ? controller->getActorState() : 0u;
      const SkillInstance* running = controller != nullptr ? controller->getCurrentSkillInstance() : nullptr;
      bool interrupt = false;
      // Interrupting needs at least 0.5 of blocked time. The first group of states then qualifies
      // at once, the second only near its end: blocked 0.8 of 1.2 leaves 0.4, which is below 0.55,
      // while 0.8 of 1.5 leaves 0.7 and does not qualify.
      if (controller != nullptr && controller->_getAlreadyBlockedFromBeingHit() >= 0.5f)
      {
        interrupt = anyOf(actorState, {10u, 16u, 19u, 25u}) ||
                    (anyOf(actorState, {15u, 23u, 24u}) &&
                     controller->_getTargetBlockedDuration() - controller->_getAlreadyBlockedFromBeingHit() < 0.55f);
      }
      interrupt = interrupt || (actorState == 9u && running != nullptr && running->getSkillName() == kInterruptingSkill);
      ActionSkillRequest request(kInjectAction, 0u, 0u);
      request.m_SkillName = skillName;
      request.m_ActivationFlag = interrupt ? 1u : 0u;
      request.m_ActivationValue1 = playerStats != nullptr ? playerStats->m_InjectionEnergy : 0.0f;
      // The lock was already tested above, with its exception for special levels, so the request
      // asks for it to be ignored here.
      request.m_IgnoreSkillLock = 1u;
      const bool hasInjections = implant != nullptr && implant->getRemainingInjections() > 0;
      bool attempt = true;
      // A stored injection pays for the use, so the energy price drops to zero. Without one, a
      // price above zero needs enough energy or the skill is not attempted at all.
      if (hasInjections)
        request.m_ActivationValue1 = 0.0f;
      else if (request.m_ActivationValue1 >= 1e-6f && !hasEnergyForSkill(skill))
        attempt = false;
      if (attempt)
        started = tryActivatePlayerSkill(&request);
      if (started != nullptr)
      {
        HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr();
        const CombatGearComponent* gear = m_CombatGear.getLive();
        if (gameplay != nullptr)
          gameplay->setEnergyDecayCooldown(gear != nullptr ? gear->m_EnergyDecayCooldown : 0.0f, true);
        started->m_PaidEnergy = request.m_ActivationValue1;
        if (gameplay != nullptr)
          gameplay->updateEnergyDecayCooldownPerBattery();
        // Taken only after the skill has started, so a failed attempt costs no injection.
        if (hasInjections)
          implant->setRemainingInjections(implant->getRemainingInjections() - 1);
        // The use delay follows the skill's use time but is capped: 3.1 gives 2.0 and 1.2 stays
        // 1.2.
        entry.highlightTimerA = std::min(2.0f, skill != nullptr ? skill->m_UseTime : 0.0f);
        entry.highlightTimerB = 0.5f;
        if (GenericDataComponent* data = genericData())
        {
          if (data->hasVariable(kInjectedVariable))
            data->setVariable(kInjectedVariable, Tessel::Foundation::NonRTTIAny(true, Name32("Bool")));
        }
        if (OnlineStatistics::hasInstance())
          OnlineStatistics::getInstance()->countTrackedAction();
      }
      else
      {
        // A dodge window about to open takes the press: the dispatcher tries again.
        const Skill* current = running != nullptr ? running->getSkill() : nullptr;
        // A window starting at 1.0 with the skill at 0.7 is 0.3 away, so the press is queued. The
        // value -1 stands for no window and fails the test below.
        const float untilDodge = current != nullptr && current->m_DodgeWindowStart >= 0.0f
                                     ? current->m_DodgeWindowStart - running->m_CurrentTime
                                     : -1.0f;
        if (untilDodge > 0.0f && untilDodge < 0.5f)
          p_Request->m_Queued = 1u;
        else if (p_Request->m_Queued == 0u)
        {
          // The negative cost is turned round for the comparison: with 10 energy and a cost of
          // -25, 10 < 25 gives the energy text. A player who does not consume energy gets the
          // general text.
          const bool short_ = skill != nullptr && playerStats != nullptr && playerStats->getConsumingMana() &&
                              playerStats->getManaAbsolute() < -skill->m_EnergyCost;
          showDenied(short_ ? kNoEnergyText : kNotPossibleText);
        }
      }
    }
  }
  // Reached by failed attempts and empty slots as well as by a started skill, so the slot reacts
  // to those presses too.
  if (HUD3D* hud = HUD3D::getInstancePtr())
    hud->showActionSlot(p_Slot, true, false, 0.0f);
  else if (Log* log = LogManager::getDefaultLog())
    log->logMessage(__FILE__, "NextMainGameState::tryActivateInjectable", __LINE__, 4, "No HUD for the injectable slot's effect");
  if (started == nullptr)
    return false;
  const ApplicationModule* module = appModuleBase();
  if (module != nullptr && module->isTutorialTextVisible())
  {
    const Name32 text = module->getLastTutorialTextId();
    // A successful use answers either of these two hints. Each has its own counter, 0 for energy
    // and 1 for injectables, and both restart the shared reminder timer.
    if (text == kEnergyTutorialText || text == kInjectableTutorialText)
    {
      TimedActionSequenceManager::getInstance()->playActionSequence(kTutorialAnsweredSequence, nullptr, 0u);
      ++m_TutorialCounters[text == kEnergyTutorialText ? 0 : 1];
      m_HintTimer = kTutorialReminderSeconds;
    }
  }
  return true;
}
} // namespace Vantrel
