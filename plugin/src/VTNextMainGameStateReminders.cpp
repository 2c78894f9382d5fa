// Tutorial reminders and refusal feedback: after ten minutes without a tutorial text the
// state reminds a player who never used a means of recovery about it, and hides a shown
// reminder once it no longer applies; an action refused for lack of stamina plays a short
// refusal, and repeated refusals bring up a hint, at most twice per run of the program.

#include "TesselCoreApplication.h"
#include "TesselCoreCombat.h"
#include "TesselCoreLevel.h"
#include "TesselCoreSkillManager.h"
#include "TesselCoreSoundSystem.h"
#include "TesselUI3DShape.h"
#include "VTApplicationModule.h"
#include "VTGameplay.h"
#include "VTImplantInstanceData.h"
#include "VTInjectionSkills.h"
#include "VTNextMainGameState.h"

#include <algorithm>

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
const Name32 kEnergyReminderText(0xC3188733u);
const Name32 kFullHealthReminderText(0xC3198769u);
const Name32 kInjectableReminderText(0xC319876Au);
const Name32 kEnergyReminderSequence(0x9770B7DAu);
const Name32 kFullHealthReminderSequence(0x7271DA75u);
const Name32 kInjectableReminderSequence(0xDE9B636Cu);
const Name32 kReminderTextHideSequence(0x3617F2D7u);
const Name32 kReminderAnsweredSequence(0x1EDFB61Eu);
const Name32 kActionRefusedSequence(0x59B4704Bu);
const Name32 kRefusalHintSequence(0x4B051D6Bu);
const Name32 kActionRefusedSound(0xC152C7A5u);
const Name32 kGenericRefusalText(0xAB77CA5Du);
constexpr float kReminderSeconds = 600.0f;
// The timer is set to these values, not to zero, while another text or hint is shown. Against the
// 600 second limit, 400 leaves 200 seconds to wait and 595 leaves 5.
constexpr float kHeldAfterUse = 400.0f;
constexpr float kHeldNeverUsed = 595.0f;
constexpr int32_t kFullEnergy = 100;

ApplicationModule* module()
{
  Application* application = Application::getInstancePtr();
  return application != nullptr ? application->getApplicationModule() : nullptr;
}

bool isTutorialTextVisible()
{
  const ApplicationModule* owner = module();
  return owner != nullptr && owner->isTutorialTextVisible();
}

// The callers can run again while their condition still holds, so the check keeps a running
// sequence from being started anew.
void playUnlessPlaying(Name32 p_Sequence)
{
  TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
  if (!sequences->isActionSequencePlaying(p_Sequence))
    sequences->playActionSequence(p_Sequence, nullptr, 0u);
}
} // namespace

// Both values are static and so shared by all instances of the state, while m_CounterA belongs to
// one instance.
float NextMainGameState::ms_RefusalHintThreshold = 2.0f;
int32_t NextMainGameState::ms_RefusalHintCount = 0;

bool NextMainGameState::hasInjectionSkillEquipped() const
{
  // Any equipped injectable with one of the skills answers yes: a later entry without one
  // must not hide an earlier entry with one.
  for (int32_t entry = 0; entry < kSlotEntryCount; ++entry)
  {
    const ItemInstance* item = m_Injectables[entry].item.getLive();
    if (item == nullptr)
      continue;
    const auto* data = dynamic_cast<const ItemInstanceDataImplant*>(item->getAdditionalData().getLive());
    // Missing implant data gives an invalid name and an invalid name gives a null skill, so
    // isInjectionSkill must accept null.
    const Name32 skillName = data != nullptr ? data->getItemSkillName() : Name32();
    const Skill* skill = skillName.valid() ? SkillManager::getInstance()->getSkillByName(skillName) : nullptr;
    if (isInjectionSkill(skill))
      return true;
  }
  return false;
}

// The index and the item are checked on each call; the other conditions apply only when their flag
// is set. The index test must come first because it guards the array access beside it.
bool NextMainGameState::canUseInjectable(int32_t p_Entry, bool p_CheckUsable, bool p_CheckSkillLock, bool p_CheckCharges,
                                         bool p_RequireFullHealth) const
{
  if (!isInjectableEntryIndex(p_Entry) || !m_Injectables[p_Entry].item.isValid())
    return false;
  if (p_CheckUsable && !isInjectableUsable(p_Entry))
    return false;
  if (p_CheckSkillLock && isSkillUseLocked(true))
    return false;
  if (p_CheckCharges && getInjectableCharges(p_Entry) <= 0)
    return false;
  if (p_RequireFullHealth)
  {
    // Health is compared with 1.0 as the full value, so 0.99 fails. Missing stats fail as well.
    const CharacterStatsComponent* playerStats = stats();
    if (playerStats == nullptr || playerStats->getHealth() < 1.0f)
      return false;
  }
  return true;
}

void NextMainGameState::updateHealingReminders(float p_Seconds)
{
  const bool textVisible = isTutorialTextVisible();
  // With a locked target the update goes on only while a text is visible, which still lets an
  // outdated reminder be hidden.
  if (hasLockedTarget() && !textVisible)
    return;
  if (isFinisherSequencePlaying())
    return;
  // Each counter stands for one reminder: 0 for energy, 1 for injectables, 2 for full health. The
  // update stops for good only when all three have reached 1.
  if (m_TutorialCounters[0] >= 1 && m_TutorialCounters[1] >= 1 && m_TutorialCounters[2] >= 1)
    return;
  if (!hasInjectionSkillEquipped())
    return;
  const ApplicationModule* owner = module();
  const Name32 last = owner != nullptr ? owner->getLastTutorialTextId() : Name32();
  const bool reminderText = last == kEnergyReminderText || last == kFullHealthReminderText || last == kInjectableReminderText;
  if ((textVisible && !reminderText) || TutorialHints::isHintShown())
  {
    const bool anyUsed = m_TutorialCounters[0] > 0 || m_TutorialCounters[1] > 0 || m_TutorialCounters[2] > 0;
    // This repeats on each update while the other text or hint is up, so the remaining wait starts
    // when it disappears.
    m_HintTimer = anyUsed ? kHeldAfterUse : kHeldNeverUsed;
    return;
  }
  m_HintTimer += p_Seconds;
  // Missing stats read as zero health and zero energy, and either of these prevents a new reminder
  // further down.
  const CharacterStatsComponent* playerStats = stats();
  const float health = playerStats != nullptr ? playerStats->getHealth() : 0.0f;
  const int32_t energy = playerStats != nullptr ? playerStats->getManaAbsolute() : 0;
  int32_t injections = 0;
  for (int32_t entry = 0; entry < kSlotEntryCount; ++entry)
    injections += getInjectableCharges(entry);
  TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
  if (textVisible)
  {
    // These tests reverse the conditions under which each reminder starts. The energy text, for
    // example, goes away when energy drops from 100 to 99 or health reaches 1.0.
    bool outOfDate = false;
    if (last == kFullHealthReminderText)
      outOfDate = energy < kFullEnergy || health < 1.0f;
    else if (last == kInjectableReminderText)
      outOfDate = health >= 1.0f || injections == 0;
    else if (last == kEnergyReminderText)
      outOfDate = energy < kFullEnergy || health >= 1.0f;
    // Without these two checks the hide sequence would be started again on each update until the
    // text is gone.
    if (outOfDate && !sequences->isActionSequencePlaying(kReminderTextHideSequence) &&
        !sequences->isActionSequencePlaying(kReminderAnsweredSequence))
      sequences->playActionSequence(kReminderTextHideSequence, nullptr, 0u);
  }
  // These returns leave the timer running. If 700 seconds have passed while energy was 60, a
  // reminder can come as soon as energy reaches 100.
  if (m_HintTimer < kReminderSeconds || health < 1e-6f ||
      HardCodedGameplay::isSpecialRulesLevel(LevelManager::getInstance()->getMainLevelName()) || energy < kFullEnergy)
    return;
  if (health >= 1.0f)
  {
    // Only entry 0 is tested here. If it can't be used, the timer stays above the limit and the
    // test repeats on the next update.
    if (m_TutorialCounters[2] < 1 && canUseInjectable(0, true, true, true, true))
    {
      playUnlessPlaying(kFullHealthReminderSequence);
      m_HintTimer = 0.0f;
    }
    return;
  }
  // Injectables come before energy while charges remain and counter 1 is still zero. The timer
  // restarts even if neither branch plays, so the next attempt is another 600 seconds away.
  if (injections > 0 && m_TutorialCounters[1] < 1)
    playUnlessPlaying(kInjectableReminderSequence);
  else if (m_TutorialCounters[0] <= 0)
    playUnlessPlaying(kEnergyReminderSequence);
  m_HintTimer = 0.0f;
}

void NextMainGameState::notifyActionRefused(const ActionSkillRequest* p_Request)
{
  // The hint limit is tested ahead of the feedback, so after two hints this method plays neither
  // the refusal sequence nor its sound. Queued requests are left out because they may still be
  // carried out.
  if (p_Request == nullptr || p_Request->m_InputFlag0 != 0u || p_Request->m_Queued != 0u || p_Request->m_InputFlag1 != 0u ||
      ms_RefusalHintCount >= 2)
    return;
  TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
  // Refusals that arrive while the sequence plays aren't counted, so rapid presses during it add
  // only one.
  if (sequences->isActionSequencePlaying(kActionRefusedSequence))
    return;
  sequences->playActionSequence(kActionRefusedSequence, nullptr, 0u);
  m_CounterA += 1.0f;
  SoundSystem::playUISound(kActionRefusedSound, true);
  // Counting from 0 with the threshold at 2, the first refusal returns here and the second goes
  // on. A visible text or hint also returns but keeps the count, so a later refusal can still
  // bring the hint.
  if (ms_RefusalHintThreshold > m_CounterA || isTutorialTextVisible() || TutorialHints::isHintShown())
    return;
  m_CounterA = -ms_RefusalHintThreshold;
  if (!sequences->isActionSequencePlaying(kRefusalHintSequence))
  {
    sequences->playActionSequence(kRefusalHintSequence, nullptr, 0u);
    // After the first hint the count is -100 and the threshold becomes 7, so 107 further counted
    // refusals are needed. Had the hint sequence already been playing, the count would be -2 and 9
    // would do.
    m_CounterA = -100.0f;
    ++ms_RefusalHintCount;
  }
  // The threshold climbs 2, 7, 12 and so on; the last step takes it from 97 to 102.
  if (ms_RefusalHintThreshold < 100.0f)
    ms_RefusalHintThreshold += 5.0f;
}

void NextMainGameState::showRefusalMessage(Name32 p_TextId)
{
  SoundSystem::playUISound(kActionRefusedSound, false);
  // A refusal without its own translation says the generic refusal.
  const Name32 text = hasLocalizedString(p_TextId) ? p_TextId : kGenericRefusalText;
  // The cast also yields null when there is no module, and then the refusal is only heard.
  if (auto* owner = dynamic_cast<VantrelAppModule*>(module()))
    owner->addGenericNotification(Tessel::UI3D::TextComponent::getLocalizedStringFromName(text), Name32(), 5.0f, false, Name32(),
                                  false, 0u, Name32());
}
} // namespace Vantrel
