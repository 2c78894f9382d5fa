// The player status of the HUD: the health, stamina and energy bars with their trailing
// layers, the energy segments, the idle fade, the vignette and the proficiency meter.

#include "VTHUD3D.h"

#include "TesselCoreApplication.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreItem.h"
#include "TesselCoreSoundSystem.h"
#include "TesselUI3DShapeManager.h"
#include "VTApplicationModule.h"
#include "VTGameplay.h"
#include "VTNextMainGameState.h"
#include "VTPropertyNames.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::Math2::UVector2;
using Tessel::UI3D::ClockworkComponent;
using Tessel::UI3D::ImageComponent;
using Tessel::UI3D::PanelComponent;
using Tessel::UI3D::TextComponent;

namespace
{
const Name32 kEnergyBackground(0x512d5908u);
const Name32 kSegmentSound(0x505984dcu);
const Name32 kDecayWarningSound(0x220127fcu);

// Build-up alone is enough; a status need not be active yet to keep the HUD awake.
bool hasElementalStatus(const ElementalStatus& p_Status)
{
  for (uint32_t i = 0u; i < 6u; ++i)
  {
    if (p_Status.buildUp[i] > 0.0f || p_Status.active[i] > 0.0f)
      return true;
  }
  return false;
}

// A bar's fill is its horizontal scale, so the shape itself remembers the value shown; other
// methods read it back from there.
void setBarScale(Tessel::UI3D::Shape* p_Shape, float p_Fill)
{
  if (p_Shape != nullptr)
    p_Shape->setScale(glm::vec3(p_Fill, 1.0f, 1.0f));
}

void setPanelColor(Tessel::UI3D::Shape* p_Shape, const glm::vec4& p_Color)
{
  if (auto* panel = p_Shape != nullptr ? p_Shape->getComponentByName<PanelComponent>() : nullptr)
    panel->setPanelColor(p_Color);
}

// Starts a property animation and then leaves it without a clock object. A null shape, or an
// animate call that returns null, is ignored.
void animateStatusOffClock(Tessel::UI3D::Shape* p_Shape, Name32 p_Property, const Tessel::Foundation::NonRTTIAny& p_Target,
                     float p_Seconds, uint32_t p_Mode)
{
  if (p_Shape == nullptr)
    return;
  if (Interpolator* animation = p_Shape->animate(p_Property, p_Target, p_Seconds, p_Mode))
    animation->setClock(nullptr);
}
} // namespace

// Turns the maxima into whole pixel widths within fixed limits. Health 500, stamina 250 and energy
// 500 give 400, 450 and 330. Health reaches its limit of 600 at 900, stamina already at 300.
HUD3D::StatusBarWidths HUD3D::computeStatusBarWidths(int32_t p_MaxHealth, int32_t p_MaxStamina, int32_t p_MaxEnergy)
{
  const float h = static_cast<float>(p_MaxHealth);
  const float s = static_cast<float>(p_MaxStamina);
  const float e = static_cast<float>(p_MaxEnergy);
  StatusBarWidths widths;
  widths.health = std::floor(std::clamp(300.0f + (h - 300.0f) * 0.5f, 300.0f, 600.0f) + 0.5f);
  widths.stamina = std::floor(std::clamp(300.0f + (s - 200.0f) * 3.0f, 300.0f, 600.0f) + 0.5f);
  widths.energy = std::floor(std::clamp(0.66f * e, 200.0f, 600.0f) + 0.5f);
  // The frame takes the widest bar. It is at least 300, so dividing by it in sizeStatusBars is
  // always possible.
  widths.frame = std::max({widths.stamina, widths.health, widths.energy});
  return widths;
}

// Applies the maxima to the bar shapes. Health and stamina become shares of the frame, while
// energy gets a pixel width made of segments, so the frame has to be sized from the same widths.
void HUD3D::sizeStatusBars()
{
  const CharacterStatsComponent* stats = playerStats.getLive();
  if (stats == nullptr)
    return;
  const int32_t maxEnergy = stats->_getExternalCombinedMana();
  const StatusBarWidths widths =
      computeStatusBarWidths(stats->_getExternalCombinedHealth(), stats->_getExternalCombinedStamina(), maxEnergy);
  if (Shape* frame = shape(statusFrameShape))
  {
    UVector2 size = frame->getSize();
    size.offsetX = widths.frame;
    frame->setSize(size);
    UVector2 position = frame->getPosition();
    // Half the width to the left centres the frame; truncation keeps the position on a whole
    // pixel, so 451 gives -225.
    position.offsetX = std::trunc(widths.frame * -0.5f);
    frame->setPosition(position);
  }
  if (Shape* health = shape(healthBarShape))
  {
    UVector2 size = health->getSize();
    // With a health width of 400 in a frame of 450 the bar covers about 0.89 of it.
    size.scaleX = widths.health / widths.frame;
    health->setSize(size);
  }
  if (Shape* stamina = shape(staminaBarShape))
  {
    UVector2 size = stamina->getSize();
    size.scaleX = widths.stamina / widths.frame;
    stamina->setSize(size);
  }
  float backgroundWidth = 418.0f;
  if (Shape* energy = shape(energyBarShape))
  {
    UVector2 size = energy->getSize();
    size.scaleX = 0.0f;
    // Each full 100 of maximum energy adds a segment of 64, plus 10 for the border: 350 gives 3 *
    // 64 + 10 = 202. A negative maximum counts as 0.
    size.offsetX = static_cast<float>((std::max(maxEnergy, 0) / 100) * 64 + 10);
    energy->setSize(size);
    // With no share of its parent, the bar's own width is its pixels times its x scale.
    const float absolute = size.offsetX * energy->getScale().x;
    // At a scale of 1, a maximum of 350 stays at the minimum of 418, while 600 gives 394 + 88 =
    // 482.
    backgroundWidth = std::max(absolute + 88.0f, 418.0f);
  }
  if (Shape* background = shape(ObjectID(kEnergyBackground)))
    background->setSize(UVector2{0.0f, backgroundWidth, 0.0f, 92.0f});
}

// Compares the current stats with barTargetScales, which still holds the values of the previous
// call, and updates bars, fades, segments and vignette. Every comparison has to come before the
// bar loop overwrites those values. A full update also settles bars that are at rest.
void HUD3D::updatePlayerStatus(bool p_TargetLocked, const InjectableTable* p_Injectables, bool p_Full)
{
  refetchPlayerComponents();
  const CharacterStatsComponent* stats = playerStats.getLive();
  if (stats == nullptr)
    return;
  // Both lists empty means the pool was not filled yet; markers in use would stand in the second
  // list.
  if (freeHintMarkerShapes.empty() && hintMarkers.empty())
    fillHintMarkerPool();

  // The three values are shares of their maxima, with negatives raised to 0. Their order, health,
  // stamina, energy, is the index order of the bar arrays.
  const float health = std::max(stats->getHealth(), 0.0f);
  const float stamina = std::max(stats->getStamina(), 0.0f);
  const float energy = std::max(stats->getMana(), 0.0f);
  const float values[3] = {health, stamina, energy};
  if (Shape* extra = shape(staminaBarExtraShape))
    extra->setVisible(false);
  // Kept now, because the vignette at the end needs it after the old value has been overwritten.
  const bool healthFell = health < barTargetScales[0];

  if (p_Full)
  {
    for (uint32_t i = 0u; i < 3u; ++i)
    {
      // A running delay means the two layers differ on purpose, so aligning them would cut the
      // trailing effect short. Animated shapes are spared below for the same reason.
      if (barDelayTimers[i] > 0.0f)
        continue;
      const glm::vec3 scale(values[i], 1.0f, 1.0f);
      Shape* front = shape(barFrontShapes[i]);
      if (front != nullptr && !front->isPropertyAnimated(kScale) && front->getScale() != scale)
        front->setScale(scale);
      Shape* back = shape(barBackShapes[i]);
      if (back != nullptr && !back->isPropertyAnimated(kScale))
      {
        if (back->getScale() != scale)
          back->setScale(scale);
        setPanelColor(back, barBackColors[i]);
      }
    }
  }

  if (!alwaysShowPlayerStatus)
  {
    const bool locked = p_TargetLocked;
    const bool status = hasElementalStatus(elementalStatusCurrent);
    const bool changed = health != barTargetScales[0] || stamina != barTargetScales[1] || energy != barTargetScales[2];
    // Idle means full health and stamina, no energy, no target lock, no elemental status and no
    // change since the last call.
    const bool idle = !locked && health >= 1.0f && stamina >= 1.0f && energy <= 0.0f && !status && !changed;
    if (!idle)
    {
      // A timer at or below zero marks a part as faded out. Fading in sets it to 1 second, so the
      // next calls do not start the fade again; a changed value renews that second.
      if (statusFadeTimers[0] <= 0.0f)
      {
        fadeInShape(statusFrameShape);
        fadeInShape(statusBackgroundShape);
        statusFadeTimers[0] = 1.0f;
      }
      if (changed)
        statusFadeTimers[0] = 1.0f;
    }
    // The order must match the list in updateStatusFade: group n uses timer n + 1, as timer 0
    // belongs to the frame and background.
    const struct
    {
      bool show;
      ObjectID shape;
    } groups[4] = {{health < 1.0f || locked, healthBarShape},
                   {stamina < 1.0f || locked, staminaBarShape},
                   {energy > 0.0f || locked, energyBarShape},
                   {status || locked, statusExtraShape}};
    for (uint32_t group = 0u; group < 4u; ++group)
    {
      if (groups[group].show && statusFadeTimers[group + 1u] <= 0.0f)
      {
        fadeInShape(groups[group].shape);
        statusFadeTimers[group + 1u] = 1.0f;
      }
    }
  }

  // Energy decides whether a slot's cost is covered, so the slots are checked again when it
  // changes. Slots beyond the table pass null and become unusable.
  if (energy != barTargetScales[2])
  {
    for (uint32_t i = 0u; i < kSlotCount; ++i)
    {
      ItemInstance* item = nullptr;
      if (p_Injectables != nullptr && static_cast<int32_t>(i) < p_Injectables->size())
        item = (*p_Injectables)[static_cast<int32_t>(i)].item.getLive();
      updateActionSlotUsable(static_cast<int32_t>(i), item);
    }
  }

  for (uint32_t i = 0u; i < 3u; ++i)
  {
    const float o = barTargetScales[i];
    const float n = values[i];
    Shape* front = shape(barFrontShapes[i]);
    Shape* back = shape(barBackShapes[i]);
    if (n < o)
    {
      // The step is measured against the previous call, so a slow drain of 0.03 per call moves
      // both layers at once each time and also cancels a pending delay.
      if (o - n < 0.05f)
      {
        barDelayTimers[i] = -1.0f;
        if (front != nullptr)
          front->stopAnimatingProperty(kScale);
        setBarScale(front, n);
        if (back != nullptr)
        {
          back->stopAnimatingProperty(kScale);
          setBarScale(back, n);
          setPanelColor(back, barBackColors[i]);
        }
      }
      else
      {
        // A large loss leaves the back layer where it was: from 0.8 to 0.5 the front drops at
        // once, and the stretch between shows in the loss colour for 0.85 seconds until
        // updateDelayedBars shrinks it.
        barDelayTimers[i] = 0.85f;
        setBarScale(front, n);
        setPanelColor(back, barLossColors[i]);
      }
    }
    else if (n > o)
    {
      if (n - o < 0.05f)
        setBarScale(front, n);
      else
        barDelayTimers[i] = i == 2u ? 0.1f : 0.5f;
      if (back != nullptr)
      {
        back->stopAnimatingProperty(kScale);
        setBarScale(back, n);
        setPanelColor(back, barBackColors[i]);
      }
    }
    // Stored last, as the reference for the next call and the target of the delayed animation.
    barTargetScales[i] = n;
  }

  if (Shape* bar = shape(proficiencyShapes[0]))
  {
    // Clamped before the cast, since -1 would otherwise wrap around to category 255.
    const uint8_t category = static_cast<uint8_t>(std::clamp(equippedWeaponCategory, 0, 255));
    const float progress = stats->getCurrentWeaponProficiencyProgress(category);
    const int32_t level = stats->getCurrentWeaponProficiencyInt(category);
    // The bar's own scale serves as the last progress shown, so the labels are rewritten just on a
    // change or a full update.
    if (progress != bar->getScale().x || p_Full)
    {
      setBarScale(bar, progress);
      for (uint32_t i = 1u; i < 3u; ++i)
      {
        Shape* label = shape(proficiencyShapes[i]);
        // The first label gets the current level, the second the next one.
        if (auto* text = label != nullptr ? label->getComponentByName<TextComponent>() : nullptr)
          text->setText(std::to_string(level + static_cast<int32_t>(i) - 1).c_str(), true);
      }
    }
  }

  for (const ObjectID& id : {healthBarExtraShape, energyBarExtraShape})
  {
    Shape* extra = shape(id);
    Shape* parent = extra != nullptr ? extra->getParentShape() : nullptr;
    if (parent == nullptr)
      continue;
    glm::vec3 scale = parent->getScale();
    // Cancels the parent's horizontal scale so that the child keeps its width: a parent at 0.25
    // gives a child at 4. A scale of 0 is passed on unchanged, which avoids dividing by it.
    if (scale.x > 0.0f)
      scale.x = 1.0f / scale.x;
    extra->setScale(scale);
  }

  const HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr();
  if (const CharacterStatsComponent* ruleStats = gameplay != nullptr ? gameplay->m_Player.characterStats.getLive() : nullptr)
  {
    const float maximum = static_cast<float>(ruleStats->_getExternalCombinedMana());
    // The marker counts in hundreds of energy: 3 with a maximum of 400 fills 0.75.
    const float fill = maximum > 0.0f ? static_cast<float>(gameplay->m_EnergyMarker) * 100.0f / maximum : 0.0f;
    setBarScale(shape(energyGainPreviewShape), fill);
  }

  // Draws the full segments and returns their number, which places the partial one right behind
  // them.
  const int32_t segments = updateEnergySegments();
  if (Shape* partial = shape(energyPartialSegmentShape))
  {
    const int32_t absolute = stats->getManaAbsolute();
    // An energy of 350 fills the partial segment by 0.5, at 3 * 64 + 5 = 197.
    setBarScale(partial, static_cast<float>(absolute % 100) * 0.01f);
    partial->setPosition(UVector2{0.0f, static_cast<float>(segments * 64 + 5), 0.0f, 0.0f});
  }

  if (Shape* vignette = shape(bloodVignetteSheet))
  {
    // The vignette starts at half health and grows quickly: 0.5 gives 0, 0.32 gives 0.6 and 0
    // gives 1.
    const float target = health > 0.5f ? 0.0f : std::sqrt(1.0f - 2.0f * health);
    if (healthFell)
    {
      // A loss first flashes brighter than the resting value and then settles to it: at health 0.8
      // the alpha jumps to 0.7 and falls to 0. At half health or less it starts at 1.
      vignette->setAlphaValue(std::min(1.5f - health, 1.0f));
      animateStatusOffClock(vignette, kAlphaValue, Tessel::Foundation::NonRTTIAny(target, Name32()), 0.3f, 10u);
    }
    else
      vignette->setAlphaValue(target);
  }
}

// Shows the full hundreds of energy with a marker at their end and returns their number. It reads
// the stats held by the gameplay object, not playerStats; without them it returns 0 and leaves the
// remembered count alone.
int32_t HUD3D::updateEnergySegments()
{
  const HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr();
  const CharacterStatsComponent* stats = gameplay != nullptr ? gameplay->m_Player.characterStats.getLive() : nullptr;
  if (stats == nullptr)
    return 0;
  const int32_t absolute = stats->getManaAbsolute();
  const int32_t full = absolute / 100;
  // A negative count means none was taken yet. Adopting the current one keeps the first call from
  // sounding like a gain.
  if (lastFullSegments < 0)
    lastFullSegments = full;
  if (full > lastFullSegments && hudActive)
    SoundSystem::playUISound(kSegmentSound, false);
  if (Shape* fill = shape(energySegmentsFillShape))
  {
    const float maximum = static_cast<float>(stats->_getExternalCombinedMana());
    // No energy maximum: the segments show empty.
    const float covered = maximum > 0.0f ? static_cast<float>(full * 100) / maximum : 0.0f;
    setBarScale(fill, covered);
    if (Shape* marker = shape(energyDecayMarkerShape))
    {
      marker->setVisible(covered > 0.0f);
      if (covered > 0.0f)
      {
        marker->setScale(glm::vec3(1.0f));
        marker->setPosition(UVector2{0.0f, static_cast<float>(full * 64 + 5), 0.0f, 0.0f});
        const float timer = gameplay->m_BatteryDecayCooldown;
        // Rises from 0 at 7.5 seconds left to 1 at zero; 3 seconds give 0.6. Remaining partial
        // energy holds it at 0, as does a longer timer.
        float warning = (7.5f - timer) * 0.13333334f;
        if (gameplay->getPartialBatteryEnergy() > 0 || warning < 0.0f)
          warning = 0.0f;
        if (auto* image = marker->getComponentByName<ImageComponent>())
        {
          const glm::vec4 calm(0.65882355f, 0.93333334f, 1.0f, 1.0f);
          // Blends from the calm colour to red as the warning rises.
          image->setImageColor(warning * glm::vec4(1.0f, 0.0f, 0.0f, 1.0f) + (1.0f - warning) * calm);
          bool blink = gameplay->isBatteryCountBelowCharges();
          // In the last 3 seconds the image switches every sixth of a second: at 2.75 the product
          // is 16.5, cut to 16, which is even and shows it; at 2.9 it is 17 and hides it.
          if (blink && timer < 3.0f)
            blink = (static_cast<int32_t>(timer * 6.0f) % 2) == 0;
          // The image's state is read before it is set below, so the sound falls on the change
          // from hidden to shown. It also needs missing health or a usable injectable.
          if (blink && blink != image->isImageEnabled())
          {
            const CharacterStatsComponent* own = playerStats.getLive();
            const NextMainGameState* state = NextMainGameState::getInstancePtr();
            const bool injectable = state != nullptr && state->canUseInjectable(1, true, false, true, true);
            if (own != nullptr && (own->getHealth() < 1.0f || injectable))
              SoundSystem::playUISound(kDecayWarningSound, false);
          }
          image->setImageEnabled(blink);
        }
      }
    }
  }
  // Updated after the sound test, which needs the earlier count.
  lastFullSegments = full;
  return full;
}

// Counts the delays set by updatePlayerStatus and, when one runs out, lets the trailing layer
// catch up with the target. Timers at or below zero are inactive.
void HUD3D::updateDelayedBars(float p_Seconds)
{
  for (uint32_t i = 0u; i < 3u; ++i)
  {
    if (!(barDelayTimers[i] > 0.0f))
      continue;
    barDelayTimers[i] -= p_Seconds;
    if (barDelayTimers[i] > 0.0f)
      continue;
    const float target = barTargetScales[i];
    Shape* front = shape(barFrontShapes[i]);
    const Tessel::Foundation::NonRTTIAny scale(glm::vec3(target, 1.0f, 1.0f), Name32());
    // A front still short of the target means a gain, so the front grows. After a loss it is
    // already there, and the back layer shrinks instead.
    if (front != nullptr && target > front->getScale().x)
      animateStatusOffClock(front, kScale, scale, 0.5f, 10u);
    else
      animateStatusOffClock(shape(barBackShapes[i]), kScale, scale, 0.5f, 10u);
  }
}

// Counts down the timers armed in updatePlayerStatus and fades each part out once as its timer
// crosses zero. The group timers stand still while the frame's timer is not running.
void HUD3D::updateStatusFade(float p_Seconds)
{
  if (statusFadeTimers[0] <= 0.0f || alwaysShowPlayerStatus)
    return;
  statusFadeTimers[0] -= p_Seconds;
  if (statusFadeTimers[0] <= 0.0f)
  {
    fadeOutShape(statusFrameShape);
    fadeOutShape(statusBackgroundShape);
  }
  // Same order as the groups in updatePlayerStatus, since the timers are matched by index.
  const ObjectID groups[4] = {healthBarShape, staminaBarShape, energyBarShape, statusExtraShape};
  for (uint32_t group = 0u; group < 4u; ++group)
  {
    if (!(statusFadeTimers[group + 1u] > 0.0f))
      continue;
    statusFadeTimers[group + 1u] -= p_Seconds;
    if (statusFadeTimers[group + 1u] <= 0.0f)
      fadeOutShape(groups[group]);
  }
}

// Reads the display option again and brings the bars back into view. Without an application module
// the status counts as always shown.
void HUD3D::resetStatusFade()
{
  const Application* application = Application::getInstancePtr();
  const auto* module = application != nullptr ? dynamic_cast<const VantrelAppModule*>(application->getApplicationModule()) : nullptr;
  alwaysShowPlayerStatus = module != nullptr ? module->getAlwaysShowPlayerStatusUI() : true;
  for (const ObjectID& id : {statusFrameShape, statusBackgroundShape, healthBarShape, staminaBarShape, energyBarShape})
    fadeInShape(id);
  // One second lets unused parts fade out again; zero leaves nothing to count when the status
  // always shows.
  for (float& timer : statusFadeTimers)
    timer = alwaysShowPlayerStatus ? 0.0f : 1.0f;
}

// Copies the fill of the bars onto the rings by reading the bar shapes' scales, so the rings
// follow delays and animations without logic of their own. Nothing happens without the first ring.
void HUD3D::updateRadialGauges()
{
  Shape* rings[4] = {};
  for (uint32_t i = 0u; i < 4u; ++i)
    rings[i] = shape(radialGaugeShapes[i]);
  if (rings[0] == nullptr)
    return;
  auto fillOf = [this](const ObjectID& p_Id) {
    const Shape* bar = shape(p_Id);
    return bar != nullptr ? bar->getScale().x : 0.0f;
  };
  const float fills[4] = {fillOf(barFrontShapes[1]), fillOf(barBackShapes[1]), fillOf(barFrontShapes[2]),
                          fillOf(barFrontShapes[2])};
  for (uint32_t i = 0u; i < 4u; ++i)
  {
    // A fill of 0.5 becomes half a turn, about 3.14 radians.
    if (auto* clockwork = rings[i] != nullptr ? rings[i]->getComponentByName<ClockworkComponent>() : nullptr)
      clockwork->setClockworkAngle(fills[i] * 6.2831855f);
  }
  auto showParent = [](Shape* p_Ring, bool p_Show) {
    Shape* parent = p_Ring != nullptr ? p_Ring->getParentShape() : nullptr;
    if (parent == nullptr)
      return;
    if (p_Show)
    {
      if (parent->getAlphaValue() < 0.99f)
        parent->setAlphaValue(1.0f);
    }
    else if (parent->getAlphaValue() > 0.99f)
    {
      // The step to 0.98 puts the alpha below the 0.99 test, so the next call does not start the
      // fade a second time.
      parent->setAlphaValue(0.98f);
      animateStatusOffClock(parent, Name32("AlphaValue"), Tessel::Foundation::NonRTTIAny(0.0f, Name32()), 0.5f, 0u);
    }
  };
  const CharacterStatsComponent* stats = playerStats.getLive();
  // The stamina rings show while stamina is not full, the energy rings while there is energy.
  // Missing stats hide both.
  showParent(rings[0], stats != nullptr && stats->getStamina() < 1.0f);
  showParent(rings[2], stats != nullptr && stats->getMana() > 0.0f);
}

// The previous state is replaced after drawing, because the display receives both states.
// updatePlayerStatus reads the current one to decide whether the HUD is idle.
void HUD3D::updateElementalStatus()
{
  if (!playerStats.isValid())
    return;
  readElementalStatus(elementalStatusCurrent, playerStats);
  showElementalStatus(shape(elementalStatusShape), elementalStatusCurrent, elementalStatusPrevious);
  elementalStatusPrevious = elementalStatusCurrent;
}
} // namespace Vantrel
