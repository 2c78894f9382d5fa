/*
 * Turns a character's elemental effects and rank into small value structs and draws those structs
 * onto rows of UI shapes. The read functions reset their output before they look at the character,
 * so one that no longer exists leaves the reset values and nothing stale. The show functions work
 * from these structs alone and also take the previous values, since a rise in build-up or a lost
 * pip starts an animation. Elements 1 to 4 fill the slots of the status row, while the entry of
 * element 5 lowers the lit pips of the rank row.
 */
#include "VTStatusRows.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreInterpolator.h"
#include "TesselUI3DShape.h"
#include "VTPropertyNames.h"
#include "VTWorldFrame.h"

#include <cmath>

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::UI3D::ClockworkComponent;
using Tessel::UI3D::ImageComponent;
using Tessel::UI3D::Shape;

namespace
{
const Name32 kClockworkAngle("ClockworkAngle");

// One row per element, indexed by element number minus 1. The alias finds the running effect's
// skill, and the image number gives the icon its name. The bright color marks icon, growth ring
// and active background; the dark one lies behind the build-up ring.
struct ElementLook
{
  uint32_t cooldownAlias;
  uint32_t image;
  glm::vec4 color;
  glm::vec4 dark;
};
// Elements 1 to 5.
const ElementLook kElements[5] = {
    {0xee0e5c7du, 0xbf4817c1u, {0.952941f, 0.364706f, 0.247059f, 1.0f}, {0.32549f, 0.105882f, 0.109804f, 1.0f}},
    {0x049e7af6u, 0x3cf96ca1u, {0.882353f, 0.831373f, 0.0f, 1.0f}, {0.282353f, 0.235294f, 0.129412f, 1.0f}},
    {0x7c0fb26bu, 0xcd5c761du, {0.596078f, 0.862745f, 0.294118f, 1.0f}, {0.184314f, 0.266667f, 0.14902f, 1.0f}},
    {0xaa68afffu, 0x2f8a20bfu, {0.6f, 0.305882f, 0.933333f, 1.0f}, {0.133333f, 0.156863f, 0.27451f, 1.0f}},
    {0xe3f406beu, 0xa4e5a022u, {0.960784f, 0.639216f, 0.415686f, 1.0f}, {0.294118f, 0.129412f, 0.0196078f, 1.0f}},
};
const glm::vec4 kWhite(1.0f);
const glm::vec4 kBlack(0.0f, 0.0f, 0.0f, 1.0f);
// Children of the row that are hidden and reset on every update. At most four of them are filled,
// as only elements 1 to 4 are drawn.
constexpr uint32_t kSlotCount = 5u;

// Child indices within a slot shape; they must match the order of the children in the UI layout.
enum SlotPart : uint32_t
{
  kBackground = 0u,
  kBuildUpRing = 1u,
  kGrowthRing = 2u,
  kActiveRing = 3u,
  kIcon = 4u,
};

// This and the helpers below accept null and pass it on or do nothing, so callers can chain them
// without testing for a missing slot, child or component.
Shape* part(Shape* p_Slot, uint32_t p_Part)
{
  return p_Slot != nullptr ? p_Slot->getChildShapeByIndex(p_Part) : nullptr;
}
ClockworkComponent* clockworkOf(Shape* p_Shape)
{
  return p_Shape != nullptr ? p_Shape->getComponentByName<ClockworkComponent>() : nullptr;
}
ImageComponent* imageOf(Shape* p_Shape)
{
  return p_Shape != nullptr ? p_Shape->getComponentByName<ImageComponent>() : nullptr;
}
void setAngle(Shape* p_Shape, float p_Radians)
{
  if (ClockworkComponent* clockwork = clockworkOf(p_Shape))
    clockwork->setClockworkAngle(p_Radians);
}
void setVisible(Shape* p_Shape, bool p_Visible)
{
  if (p_Shape != nullptr)
    p_Shape->setVisible(p_Visible);
}
void setClockworkColor(Shape* p_Shape, const glm::vec4& p_Color)
{
  if (ClockworkComponent* clockwork = clockworkOf(p_Shape))
    clockwork->setColor(p_Color);
}
void setImageColor(Shape* p_Shape, const glm::vec4& p_Color)
{
  if (ImageComponent* image = imageOf(p_Shape))
    image->setImageColor(p_Color);
}

// The progress of the element's running effect into p_Progress: the effect skill found by
// the element's cool-down alias once the character's blueprint names a known effect sequence
// whose first entry names its skill. False when no effect runs.
bool readActiveEffect(const CharacterStatsComponent& p_Stats, uint8_t p_Element, float& p_Progress)
{
  const CharacterStatsBlueprint* blueprint = p_Stats.getCharacterStatsBlueprint();
  if (blueprint == nullptr)
    return false;
  const TimedActionSequenceManager::Sequence* sequence =
      TimedActionSequenceManager::getInstance()->getByName(blueprint->getElementalSequenceName(p_Element));
  if (sequence == nullptr || !sequence->firstEntrySkill.valid())
    return false;
  const GameObject* owner = p_Stats.getGameObject();
  const ActorControllerComponent* actor = owner != nullptr ? owner->findComponent<ActorControllerComponent>() : nullptr;
  // p_Element must be 1 to 5, as it indexes kElements after subtracting 1.
  const SkillInstance* instance =
      actor != nullptr ? actor->getSkillInstanceByCooldownAlias(Name32(kElements[p_Element - 1u].cooldownAlias)) : nullptr;
  if (instance == nullptr)
    return false;
  const Skill* skill = instance->getSkill();
  // The added 0.01 keeps the progress of an effect that has just begun above 0, which
  // showElementalStatus would take for no effect. With a duration of 4, time 0 gives 0.0025 and
  // time 1 gives 0.2525. A missing skill counts as duration 0.
  const float duration = skill != nullptr ? skill->m_Duration : 0.0f;
  // An effect without a length counts as run out instead of dividing by nothing.
  p_Progress = duration > 0.0f ? (instance->getCurrentTime() + 0.01f) / duration : 1.0f;
  return true;
}
} // namespace

void readElementalStatus(ElementalStatus& p_Out, WeakPtr<CharacterStatsComponent> p_Character)
{
  p_Out = ElementalStatus();
  CharacterStatsComponent* stats = p_Character.getLive();
  if (stats != nullptr)
  {
    for (uint8_t element = 1u; element <= 5u; ++element)
    {
      const ElementalDmgEntry* entry = stats->getElementalDmgEntries().getElementByID(element);
      // The small threshold keeps a leftover close to 0 from showing a ring. Values are
      // percentages: 35 is stored as 0.35.
      if (entry != nullptr && entry->value >= 0.000001f)
      {
        p_Out.buildUp[element] = entry->value * 0.01f;
        p_Out.visible = true;
      }
      float progress = 0.0f;
      if (readActiveEffect(*stats, element, progress))
      {
        p_Out.active[element] = progress;
        p_Out.visible = true;
      }
    }
  }
  // The parameter is passed by value, so this empties the function's own copy and not the caller's
  // pointer.
  p_Character.reset();
}

// p_Last only decides whether the growth ring animates or jumps; everything else is drawn from
// p_Current.
void showElementalStatus(Shape* p_Row, const ElementalStatus& p_Current, const ElementalStatus& p_Last)
{
  if (p_Row == nullptr)
    return;
  p_Row->setVisible(p_Current.visible);
  // All slots are hidden first and the used ones shown again below, so an element that has ended
  // disappears.
  for (uint32_t i = 0u; i < kSlotCount; ++i)
    setVisible(p_Row->getChildShapeByIndex(i), false);
  // Index of the next free slot. It advances only after an element was drawn, which packs the row
  // without gaps: with elements 2 and 4 present they take slots 0 and 1.
  uint32_t next = 0u;
  for (uint32_t element = 1u; element <= 4u; ++element)
  {
    Shape* slot = p_Row->getChildShapeByIndex(next);
    const float buildUp = p_Current.buildUp[element];
    const float active = p_Current.active[element];
    const bool shown = buildUp > 0.0f || active != 0.0f;
    Shape* buildUpRing = part(slot, kBuildUpRing);
    Shape* growthRing = part(slot, kGrowthRing);
    Shape* activeRing = part(slot, kActiveRing);
    // A running effect takes precedence over build-up. Its ring empties as time passes: progress
    // 0.25 leaves three quarters of a turn.
    if (active > 0.0f)
    {
      setAngle(activeRing, (1.0f - active) * kFullTurn);
      setAngle(buildUpRing, 0.0f);
      setAngle(growthRing, 0.0f);
      setVisible(activeRing, true);
      setVisible(buildUpRing, false);
      setVisible(growthRing, false);
    }
    else if (buildUp > 0.0f)
    {
      const float angle = buildUp * kFullTurn;
      setAngle(buildUpRing, angle);
      // A growth ring still in motion is left alone, so updates during the animation don't restart
      // it or overwrite its angle.
      if (growthRing != nullptr && !growthRing->isPropertyAnimated(kClockworkAngle))
      {
        // Only a rise is animated, towards the new angle over half a second. A fall or an
        // unchanged value sets the ring directly.
        if (buildUp > p_Last.buildUp[element])
        {
          const Tessel::Foundation::NonRTTIAny target(Tessel::Math2::Radian(angle), Name32("Radian"));
          if (Interpolator* animation = growthRing->animate(kClockworkAngle, target, 0.5f, 0u))
          {
            animation->setClock(nullptr);
            // The growth trails the build-up ring by half a second.
            animation->setTimeOffset(-0.5f);
          }
        }
        else
        {
          setAngle(growthRing, angle);
        }
      }
      setVisible(activeRing, false);
      setVisible(buildUpRing, true);
      setVisible(growthRing, true);
    }
    // Without anything to show, the slot stays hidden and is offered to the next element.
    if (!shown || slot == nullptr)
      continue;
    const ElementLook& look = kElements[element - 1u];
    if (ImageComponent* icon = imageOf(part(slot, kIcon)))
      icon->setImageName(Name32(look.image));
    // A running effect swaps the colors: white icon on the element's color instead of a colored
    // icon on black.
    const bool running = active != 0.0f;
    setImageColor(part(slot, kBackground), running ? look.color : kBlack);
    setClockworkColor(growthRing, look.color);
    setClockworkColor(buildUpRing, kWhite);
    setImageColor(buildUpRing, look.dark);
    setClockworkColor(activeRing, kWhite);
    setImageColor(part(slot, kIcon), running ? kWhite : look.color);
    slot->setVisible(true);
    ++next;
  }
  // Slots left over go back to angle 0, so an element that later moves into one doesn't start from
  // the old rings.
  for (uint32_t i = next; i < kSlotCount; ++i)
  {
    Shape* slot = p_Row->getChildShapeByIndex(i);
    for (uint32_t ring : {kActiveRing, kBuildUpRing, kGrowthRing})
    {
      setAngle(part(slot, ring), 0.0f);
      setVisible(part(slot, ring), false);
    }
  }
  // Moves the row 32 units left for each slot beyond the first, times its scale: at scale 1, one
  // slot gives 0 and three give -64. With no slot shown the position stays as it was.
  if (next > 0u)
  {
    Tessel::Math2::UVector2 position = p_Row->getPosition();
    position.offsetX = (32.0f - 32.0f * static_cast<float>(next)) * p_Row->getScale().y;
    p_Row->setPosition(position);
  }
}

void readRankPips(RankPips& p_Out, WeakPtr<CharacterStatsComponent> p_Character)
{
  p_Out = RankPips{0, 0};
  CharacterStatsComponent* stats = p_Character.getLive();
  if (stats != nullptr)
  {
    const float rank = stats->getRankValue();
    // Rank 0 means no pips; otherwise the whole part of rank plus 1 counts, so 2 gives 3 pips and
    // 4 gives 5. A result outside 0 to 5 leaves both numbers at 0.
    const int32_t maximum = rank == 0.0f ? 0 : static_cast<int32_t>(rank + 1.0f);
    if (maximum <= 5 && maximum >= 0)
    {
      p_Out.maximum = maximum;
      p_Out.current = maximum;
      const GameObject* owner = stats->getGameObject();
      const ActorControllerComponent* actor = owner != nullptr ? owner->findComponent<ActorControllerComponent>() : nullptr;
      // Suppression darkens all pips but keeps their number. Otherwise the value of element 5
      // takes away its percentage, rounded to the nearest pip: 50 with 3 pips gives 1.5 and so 2
      // lit. Without such an entry all stay lit.
      if (actor != nullptr && actor->getSuppressionFlag() != 0u)
        p_Out.current = 0;
      else if (const ElementalDmgEntry* wear = stats->getElementalDmgEntries().getElementByID(5u))
        p_Out.current =
            static_cast<int32_t>(std::floor((1.0f - wear->value * 0.01f) * static_cast<float>(maximum) + 0.5f));
    }
  }
  p_Character.reset();
}

void showRankPips(Shape* p_Row, const RankPips& p_Current, int32_t p_LastCurrent)
{
  if (p_Row == nullptr)
    return;
  for (int32_t i = 0; i < 5; ++i)
  {
    Shape* pip = p_Row->getChildShapeByIndex(static_cast<uint32_t>(i));
    if (pip == nullptr)
      continue;
    pip->setVisible(i < p_Current.maximum);
    // Lost pips stay visible at a quarter of their opacity, so the maximum can still be read.
    pip->setAlphaValue(i < p_Current.current ? 1.0f : 0.25f);
    // True only for pips lost since the last update: going from 4 to 2 of 5 picks indices 2 and 3.
    // Pips beyond the new maximum are hidden and play nothing.
    if (i >= p_Current.current && i < p_LastCurrent && i < p_Current.maximum &&
        pip->getComponentByName<Tessel::UI3D::ParticleEffectComponent>() != nullptr)
    {
      // The property goes to false before true, so a pip whose effect is still enabled from an
      // earlier loss gets a change again.
      pip->setPropertyValue(kEffectEnabled, "false");
      pip->setPropertyValue(kEffectEnabled, "true");
    }
  }
}
} // namespace Vantrel
