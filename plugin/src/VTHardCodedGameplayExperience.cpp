/*
 * Counts experience changes up or down on the HUD and afterwards pays stored weapon proficiency
 * into the character's stats. showExperienceGain adds to a pending amount and starts a delay;
 * updateExperienceCounting, stepped with the elapsed seconds, waits it out and then moves the
 * pending amount into the displayed total. The proficiency stage waits for that count to end, is
 * started by the timer scheduleDeathHudEffect sets, and finishes by arming the fade that
 * updateProficiencyDisplay runs down. Both stages share one progress sound. The displayed total is
 * for show only: the character's stats hold the real value, and the display is set to it when a
 * count ends.
 */
#include "VTHardCodedGameplay.h"

#include "VTApplicationModule.h"
#include "VTHUD3D.h"
#include "VTMainGameState.h"
#include "VTNextMainGameState.h"

#include "TesselCoreApplication.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLevel.h"
#include "TesselCoreSoundSystem.h"
#include "TesselFoundationStringUtil.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"

#include <cstdint>
#include <cstdlib>

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::Foundation::String;
using Tessel::Foundation::StringUtil;
using Tessel::UI3D::Shape;
using Tessel::UI3D::ShapeManager;
using Tessel::UI3D::TextComponent;

namespace
{
const Name32 kDisplayExperienceAlpha(0x7E03A593u);
const Name32 kDisplayExperienceUnitText(0x499D1D63u);
const Name32 kDisplayProgressSound(0x55287FE6u);
const Name32 kDisplayProficiencyPanelOpen(0xB11B8794u);
const Name32 kDisplayProficiencyPanelEffect(0x6F2356CAu);
const Name32 kDisplayProficiencyFadeShapes[2] = {Name32(0xB85BC7E0u), Name32(0x3235BEBBu)};
// Fade times matched by index to the two shapes above.
const float kDisplayProficiencyFadeSeconds[2] = {1.0f, 1.25f};
const Name32 kDisplayAlwaysShowTechScrapUI(0x9923EA63u);
const Name32 kDisplayAlwaysShowWeaponProficiencyUI(0x71AEAF21u);
const Name32 kDisplayCoreArena("core_arena");
const char* const kDisplayThousandsSeparator = ".";
// Experience points per second while at most 1000 are pending; larger amounts run faster.
constexpr float kDisplayExperienceCountRate = 250.0f;
// Points per second for each weapon slot, not for all slots together.
constexpr float kDisplayProficiencyTransferRate = 100.0f;

// The HUD panels animate on real time: slow motion and a stopped game clock leave them running.
void animateExperienceShape(Shape* p_Shape, float p_Target, float p_Seconds, uint32_t p_Mode)
{
  if (p_Shape == nullptr)
    return;
  if (Interpolator* animation = p_Shape->animate(kDisplayExperienceAlpha, p_Target, p_Seconds, p_Mode))
    animation->setClock(nullptr);
}

Shape* experienceShape(const ObjectID& p_Id)
{
  // Shapes are looked up by id on each use instead of being kept, and the callers accept null, so
  // the counters run on without a HUD.
  return ShapeManager::hasInstance() ? ShapeManager::getInstance()->getObjectByID(p_Id) : nullptr;
}

void setShapeText(const ObjectID& p_Id, const String& p_Text, bool p_Enabled)
{
  Shape* shape = experienceShape(p_Id);
  TextComponent* text = shape != nullptr ? shape->getComponentByName<TextComponent>() : nullptr;
  if (text == nullptr)
    return;
  text->setText(p_Text, true);
  text->setTextEnabled(p_Enabled);
}

// The module's boolean options by their property: "true" is the only text of a set flag.
bool experienceModuleFlag(Name32 p_Property)
{
  const Application* application = Application::getInstancePtr();
  const ApplicationModule* module = application != nullptr ? application->getApplicationModule() : nullptr;
  return module != nullptr && module->getPropertyValue(p_Property) == "true";
}

bool experienceCounterPaused()
{
  const MainGameState* state = MainGameState::getInstancePtr();
  return state != nullptr && state->m_CameraEditMode;
}

Name32 experienceMainLevelName()
{
  return LevelManager::getInstance()->getMainLevelName();
}

String totalExperienceText(float p_Displayed)
{
  // The cast drops the fraction, so a total of 1234.9 in mid-count reads "1.234".
  return HardCodedGameplay::formatThousands(static_cast<int32_t>(p_Displayed)) + "  <fx color=0xFF558FC5>" +
         TextComponent::getLocalizedStringFromName(kDisplayExperienceUnitText) + "</fx>";
}

// "+  1.500" for a gain, "-  500" for a loss, with the multiplier of a boosted gain.
String experienceChangeText(int32_t p_Pending, bool p_Gain, float p_Multiplier, bool p_ShowMultiplier)
{
  // The minus sign is written by hand, so a loss is negated before formatting. INT32_MIN has no
  // positive counterpart in 32 bits and is shown as INT32_MAX.
  String text = p_Gain ? "+  " + HardCodedGameplay::formatThousands(p_Pending)
                       : "-  " + HardCodedGameplay::formatThousands(p_Pending == INT32_MIN ? INT32_MAX : -p_Pending);
  if (p_ShowMultiplier)
  {
    // The precision is a setting shared by all users of StringUtil, so it is put back to 3 right
    // after the multiplier is written.
    StringUtil::FloatingPointPrecision = 2;
    text += " [x" + StringUtil::toDisplayString(p_Multiplier) + "]";
    StringUtil::FloatingPointPrecision = 3;
  }
  return text;
}

float experienceBarProgress(const HardCodedGameplay& p_Gameplay, float p_Experience)
{
  if (const MainGameState* state = MainGameState::getInstancePtr())
    return state->getLevelProgressForExperience(p_Experience);
  return p_Gameplay.getLevelUpProgress(p_Experience);
}

void stopProgressSound(Tessel::Foundation::Ref& p_Sound)
{
  if (!SoundEventInstance::isAlive(p_Sound))
    return;
  SoundEventInstance::stop(p_Sound);
  // Clearing the reference lets the next count see that no sound is alive and start a new one.
  p_Sound = Tessel::Foundation::Ref::Invalid;
}
} // namespace

// Groups digits from the right: 1234567 has separators before the second and fifth digits and
// gives "1.234.567", while -1500 gives "-1.500". The sign is kept apart so that it does not shift
// the groups.
String HardCodedGameplay::formatThousands(int32_t p_Value)
{
  const bool negative = p_Value < 0;
  // Widening to 64 bits first keeps the absolute value of INT32_MIN representable.
  const String digits = StringUtil::toString(static_cast<uint64_t>(std::llabs(static_cast<long long>(p_Value))));
  String text = negative ? "-" : "";
  const size_t count = digits.size();
  for (size_t i = 0u; i < count; ++i)
  {
    if (i != 0u && (count - i) % 3u == 0u)
      text += kDisplayThousandsSeparator;
    text += digits[i];
  }
  return text;
}

void HardCodedGameplay::showExperienceGain(uint32_t p_CurrentExperience, int32_t p_Amount, float p_Multiplier)
{
  (void)p_CurrentExperience;
  StringUtil::FloatingPointPrecision = 3;
  // Each new amount restarts the wait, so changes in quick succession gather into one count.
  m_ExperienceDisplayDelay = 2.0f;
  // With the tech-scrap panel always shown the counter never fades it.
  if (!experienceModuleFlag(kDisplayAlwaysShowTechScrapUI))
    m_ExperienceDisplayHoldTimer = 5.0f;
  animateExperienceShape(experienceShape(m_ExperienceHudShapes[0]), 1.0f, 0.2f, 0u);
  // The total still shows the old value here; the pending amount is added to it later by
  // updateExperienceCounting.
  const String total = totalExperienceText(m_DisplayedExperience);
  // Amounts add up: 200 gained while 300 are still pending shows "+  500".
  m_PendingExperience += static_cast<float>(p_Amount);
  const String change = experienceChangeText(static_cast<int32_t>(m_PendingExperience), p_Amount > 0, p_Multiplier,
                                             p_Multiplier > 1.0f && p_Amount > 0);
  m_ExperienceMultiplier = p_Multiplier;
  Shape* bar = experienceShape(m_ExperienceHudShapes[1]);
  if (bar != nullptr && p_Amount > 0)
  {
    // The bar starts at the progress of the total now on display, so it grows along with the count
    // instead of jumping ahead.
    bar->setScale(glm::vec3(experienceBarProgress(*this, m_DisplayedExperience), 1.0f, 1.0f));
    animateExperienceShape(bar, 1.0f, 1.5f, 0u);
    bar->setVisible(true);
  }
  setShapeText(m_ExperienceHudShapes[2], total, true);
  // With nothing pending, as after refreshExperienceDisplay, the change text stays hidden.
  setShapeText(m_ExperienceHudShapes[4], change, m_PendingExperience != 0.0f);
}

void HardCodedGameplay::updateExperienceDisplay(int32_t p_Shown, int32_t p_Pending, float p_Multiplier)
{
  const String total = totalExperienceText(m_DisplayedExperience);
  const String change = experienceChangeText(p_Pending, p_Pending >= 1, p_Multiplier, p_Multiplier > 1.0f);
  if (Shape* bar = experienceShape(m_ExperienceHudShapes[1]))
  {
    bar->setScale(glm::vec3(experienceBarProgress(*this, static_cast<float>(p_Shown)), 1.0f, 1.0f));
    if (p_Pending < 1)
      animateExperienceShape(bar, 0.0f, 2.0f, 7u);
  }
  // The count is over: the tech-scrap level may have reached a level-up.
  if (p_Pending < 1)
  {
    if (NextMainGameState* state = NextMainGameState::getInstancePtr())
      state->requestTechScrapLevelCheck();
  }
  setShapeText(m_ExperienceHudShapes[2], total, true);
  setShapeText(m_ExperienceHudShapes[4], change, p_Pending != 0);
}

// Drops a running count and takes the total straight from the stats. The zero amount passed on
// brings up the panel and total without the change text or the bar.
void HardCodedGameplay::refreshExperienceDisplay()
{
  const CharacterStatsComponent* stats = m_Player.characterStats.getLive();
  if (stats == nullptr)
    return;
  m_PendingExperience = 0.0f;
  m_DisplayedExperience = stats->getCurrentExperience();
  showExperienceGain(static_cast<uint32_t>(m_DisplayedExperience), 0, 1.0f);
}

void HardCodedGameplay::scheduleDeathHudEffect()
{
  const MainGameState* state = MainGameState::getInstancePtr();
  if (state == nullptr || !state->m_PlayerHudEnabled || !state->isActive())
    return;
  // The one second set here makes updateExperienceCounting open the proficiency panel and then
  // begin the transfer.
  if (HUD3D::hasInstance() && HUD3D::getInstance()->isHudVisible())
    m_ProficiencyDisplayTimer = 1.0f;
}

void HardCodedGameplay::updateProficiencyDisplay(float p_Seconds)
{
  if (m_ProficiencyHudFadeTimer <= 0.0f)
    return;
  m_ProficiencyHudFadeTimer -= p_Seconds;
  // The fade starts only in the call that brings the timer to zero or below; later calls leave at
  // the first test.
  if (m_ProficiencyHudFadeTimer > 0.0f)
    return;
  for (size_t i = 0u; i < 2u; ++i)
    animateExperienceShape(experienceShape(ObjectID(kDisplayProficiencyFadeShapes[i])), 0.0f, kDisplayProficiencyFadeSeconds[i], 0u);
}

void HardCodedGameplay::updateExperienceCounting(float p_Seconds)
{
  // The proficiency waits until the experience counter is done.
  if (m_ExperienceDisplayDelay <= 0.0f && m_PendingExperience == 0.0f)
  {
    Shape* panel = experienceShape(m_ProficiencyShape);
    // The timer doubles as the stage's state: above zero it waits, from zero down to -100 it
    // transfers, and -1000 marks the stage as finished.
    if (m_ProficiencyDisplayTimer > 0.0f)
    {
      if (!experienceCounterPaused())
        m_ProficiencyDisplayTimer -= p_Seconds;
      // The panel opens once, in the call where the wait runs out; the transfer begins with the
      // next call.
      if (m_ProficiencyDisplayTimer <= 0.0f && panel != nullptr)
      {
        panel->setPropertyValue(kDisplayProficiencyPanelOpen, "true");
        panel->setPropertyValue(kDisplayProficiencyPanelEffect, "true");
      }
    }
    else if (m_ProficiencyDisplayTimer > -100.0f)
    {
      CharacterStatsComponent* stats = m_Player.characterStats.getLive();
      bool transferred = false;
      // Without live stats nothing is transferred, so the stage ends and the pending amounts stay
      // stored.
      for (uint8_t i = 0u; i < 11u && stats != nullptr; ++i)
      {
        float& pending = m_PendingWeaponProficiency[i];
        if (pending <= 0.0f)
          continue;
        // Capped by what is left, so a slot is never overdrawn: with steps of 0.02 seconds, 5
        // points go over as 2, 2 and 1.
        const float amount = std::min(pending, kDisplayProficiencyTransferRate * p_Seconds);
        stats->changeWeaponProficiencyAbsolute(i, amount);
        pending -= amount;
        if (pending < 1e-6f)
          pending = 0.0f;
        transferred = true;
      }
      if (transferred)
      {
        // The transfer is silent in the core arena; the experience count below has no such
        // exception.
        if (!SoundEventInstance::isAlive(m_ProgressSound) && experienceMainLevelName() != kDisplayCoreArena)
          m_ProgressSound = SoundSystem::playUISoundInstance(kDisplayProgressSound, true);
      }
      else
      {
        stopProgressSound(m_ProgressSound);
        m_ProficiencyDisplayTimer = -1000.0f;
        if (panel != nullptr)
          panel->setPropertyValue(kDisplayProficiencyPanelOpen, "false");
        // With the proficiency panel always shown it is not faded.
        if (!experienceModuleFlag(kDisplayAlwaysShowWeaponProficiencyUI))
          m_ProficiencyHudFadeTimer = 5.0f;
      }
    }
  }

  // The edit mode freezes this wait, and returning here keeps the count from starting in the same
  // call.
  if (m_ExperienceDisplayDelay > 0.0f)
  {
    if (!experienceCounterPaused())
      m_ExperienceDisplayDelay -= p_Seconds;
    return;
  }
  if (m_PendingExperience != 0.0f)
  {
    const bool gain = m_PendingExperience > 0.0f;
    float step = 0.0f;
    // Above 1000 a quarter of the remainder goes per second: 4000 pending moves 20 points in 0.02
    // seconds, 600 moves 5. At exactly 1000 both rules give 250 per second, so the speed does not
    // jump. For a loss the step is negative.
    if (gain)
      step = p_Seconds * (m_PendingExperience > 1000.0f ? m_PendingExperience * 0.25f : kDisplayExperienceCountRate);
    else
      step = p_Seconds * (m_PendingExperience >= -1000.0f ? -kDisplayExperienceCountRate : m_PendingExperience * 0.25f);
    // What leaves the pending amount enters the total, so their sum holds until the count ends.
    m_PendingExperience -= step;
    m_DisplayedExperience += step;
    const bool done = gain ? m_PendingExperience <= 0.0f : m_PendingExperience >= 0.0f;
    if (done)
    {
      // The last step may overshoot, for example 3 pending and a step of 5. Clearing the rest and
      // reading the stats again removes that error and any rounding gathered on the way.
      m_PendingExperience = 0.0f;
      if (const CharacterStatsComponent* stats = m_Player.characterStats.getLive())
        m_DisplayedExperience = stats->getCurrentExperience();
    }
    updateExperienceDisplay(static_cast<int32_t>(m_DisplayedExperience), static_cast<int32_t>(m_PendingExperience),
                            m_ExperienceMultiplier);
    if (!done)
    {
      if (!SoundEventInstance::isAlive(m_ProgressSound))
        m_ProgressSound = SoundSystem::playUISoundInstance(kDisplayProgressSound, true);
    }
    else
    {
      stopProgressSound(m_ProgressSound);
    }
    // Returning here keeps the panel's hold time from running down while the count is still
    // moving.
    return;
  }
  // Zero or below means there is no fade to come, either because it has already started or because
  // the hold was never armed.
  if (m_ExperienceDisplayHoldTimer <= 0.0f)
    return;
  m_ExperienceDisplayHoldTimer -= p_Seconds;
  if (m_ExperienceDisplayHoldTimer <= 0.0f)
    animateExperienceShape(experienceShape(m_ExperienceHudShapes[0]), 0.0f, 0.5f, 0u);
}
} // namespace Vantrel
