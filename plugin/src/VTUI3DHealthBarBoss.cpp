// The boss bar of the enemy health displays: the normal layout with up to three health
// segments and the special layout with one fill and the part markers that follow the boss
// quest's variables.

#include "VTUI3DHealthBar.h"

#include "TesselCoreApplication.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLog.h"
#include "TesselCoreQuest.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTApplicationModule.h"
#include "VTPropertyNames.h"

#include <algorithm>
#include <cmath>

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::UI3D::ImageComponent;
using Tessel::UI3D::PanelComponent;
using Tessel::UI3D::TextComponent;

namespace
{
// Ordered from the lowest health segment upwards; segment numbers start at 1, so segment i uses
// entry i - 1.
const Name32 kSegmentNames[3] = {Name32(0x3a7c3dc1u), Name32(0xa25432b1u), Name32(0xa25432b2u)};
const Name32 kSpecialFill(0xa25432b0u);
const Name32 kNormalArchetypeText(0xaec3a8cdu);
const Name32 kSpecialArchetypeText(0x1d753ad5u);
const Name32 kNormalArchetypeIcon(0x63ac154au);
const Name32 kSpecialArchetypeIcon(0xa9d4af52u);
const Name32 kSpecialMarker(0x379147ccu);
const Name32 kBossQuest(0x115dde15u);
// Entry j belongs to marker j, so the order must match the order of the child shapes. The length
// must equal kMaxPartMarkers, which bounds the loop reading it.
const Name32 kPartVariables[5] = {Name32(0x2c6b02d7u), Name32(0x2c6b02d8u), Name32(0x2c6b02ddu), Name32(0x9d15ed0du),
                                  Name32(0xe789e036u)};
const Name32 kSpecialBarLoop(0x234dd203u);
const Name32 kPartMarkerDone(0x7f892dfbu);
const Name32 kSpecialBarIntro(0x0c386be7u);
const Name32 kNormalBarIntro(0x15a0a9ebu);
const glm::vec4 kPartMarkerColor(0.0509804f, 0.956863f, 1.0f, 1.0f);
constexpr uint32_t kQueryNoBar = 0x2000u;
constexpr uint32_t kMaxPartMarkers = 5u;

Tessel::UI3D::Shape* globalShape(Name32 p_Name)
{
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  return shapes != nullptr ? shapes->getShapeByName(p_Name) : nullptr;
}

// Falls back to 0.5 when the application or its module is not available.
float hudOpacity()
{
  const Application* application = Application::getInstancePtr();
  const auto* module =
      application != nullptr ? dynamic_cast<const VantrelAppModule*>(application->getApplicationModule()) : nullptr;
  return module != nullptr ? module->getHUDOpacity() : 0.5f;
}

// The frame's tint: its image colour, else its panel's alpha.
void tintFrame(Tessel::UI3D::Shape* p_Frame, float p_Alpha)
{
  // An image is set to white with the given alpha, while a panel keeps its own colour and changes
  // only in alpha. The frame itself must not be null.
  if (ImageComponent* image = p_Frame->getComponentByName<ImageComponent>())
    image->setImageColor(glm::vec4(1.0f, 1.0f, 1.0f, p_Alpha));
  else if (PanelComponent* panel = p_Frame->getComponentByName<PanelComponent>())
  {
    glm::vec4 color = panel->getPanelColor();
    color.a = p_Alpha;
    panel->setPanelColor(color);
  }
}

// Unlike animateScale for the floating bar, this neither accepts a null shape nor stops a running
// animation, so callers test the shape first.
void animateScaleOffClock(Tessel::UI3D::Shape* p_Shape, const glm::vec3& p_Scale, float p_Seconds, uint32_t p_Mode)
{
  const Tessel::Foundation::NonRTTIAny target(p_Scale, Name32("Vector3"));
  if (Interpolator* animation = p_Shape->animate(kScale, target, p_Seconds, p_Mode))
    animation->setClock(nullptr);
}

// A null instance counts as not running, and the pointer is handed to the manager without being
// dereferenced here.
bool sequenceRunning(const TimedActionSequenceInstance* p_Instance)
{
  return p_Instance != nullptr && TimedActionSequenceManager::getInstance()->isActionSequenceInstancePlaying(p_Instance);
}

TimedActionSequenceInstance* playOn(Name32 p_Sequence, Tessel::UI3D::Shape* p_Shape)
{
  return TimedActionSequenceManager::getInstance()->playActionSequenceOn(p_Sequence, p_Shape, 0u);
}
} // namespace

// Gives the filled share of one segment. With three segments, limits 0.3 and 0.6 and health 0.45,
// segment 1 returns 1.0, segment 2 returns 0.5 and is partial, and segment 3 returns 0. The
// segment number must lie between 1 and 3.
float UI3DHealthBar::bossSegmentValue(float p_Health, uint8_t p_Count, float p_FirstLimit, float p_SecondLimit,
                                      uint32_t p_Segment, bool& p_Partial)
{
  float limits[4] = {0.0f, p_FirstLimit, p_SecondLimit, 1.0f};
  // The last segment in use ends at 1.0 whatever limit was passed: with two segments, the second
  // limit is replaced.
  limits[std::min<uint32_t>(p_Count, 3u)] = 1.0f;
  p_Partial = false;
  const float low = limits[p_Segment - 1u];
  const float high = limits[p_Segment];
  // The upper limit belongs to the segment and the lower one does not. Health exactly on a
  // boundary fills the lower segment and leaves the next one empty, and health 0 empties them all.
  if (low < p_Health && p_Health <= high)
  {
    p_Partial = true;
    // Two equal limits leave the segment no width: it counts as full.
    return high > low ? (p_Health - low) / (high - low) : 1.0f;
  }
  return p_Health > high ? 1.0f : 0.0f;
}

// The layout is chosen by a variable on the boss's game object: it must exist and be non-zero. A
// boss without that data gets the normal layout.
bool UI3DHealthBar::isSpecialBoss(const CharacterStatsComponent* p_Boss) const
{
  const GameObject* owner = p_Boss != nullptr ? p_Boss->getGameObject() : nullptr;
  const GenericDataComponent* data = owner != nullptr ? owner->findComponent<GenericDataComponent>() : nullptr;
  return data != nullptr && data->hasVariable(kSpecialMarker) && data->getIntVariable(kSpecialMarker) != 0;
}

void UI3DHealthBar::cancelBossSequences()
{
  TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
  // A held instance that already ended may be gone from the manager: cancel running ones only.
  for (TimedActionSequenceInstance* instance : {specialPartSequence, specialBarSequence})
  {
    if (sequenceRunning(instance))
      sequences->cancelActionSequence(instance);
  }
  // Both pointers are dropped whether or not they were cancelled, so no later call can use an
  // instance from the previous boss.
  specialPartSequence = nullptr;
  specialBarSequence = nullptr;
}

// The boss must not be null; a missing icon shape is tolerated.
void UI3DHealthBar::showBossArchetypeIcon(const CharacterStatsComponent* p_Boss, bool p_Special)
{
  Shape* icon = globalShape(p_Special ? kSpecialArchetypeIcon : kNormalArchetypeIcon);
  ImageComponent* image = icon != nullptr ? icon->getComponentByName<ImageComponent>() : nullptr;
  if (image == nullptr)
    return;
  const CharacterStatsBlueprint* blueprint = p_Boss->getCharacterStatsBlueprint();
  const Name32 name = blueprint != nullptr ? blueprint->getArchetypeIcon() : Name32();
  image->setImageName(name);
  // Without a valid name the image is switched off, so the icon of an earlier boss does not
  // remain.
  image->setImageEnabled(name.valid());
}

// Clears all that belongs to the previous boss, then picks the layout and draws it at the present
// health without animating. Later changes are animated by updateBossBar.
void UI3DHealthBar::showBossHealthBar(GameObject* p_Boss)
{
  boss.reset();
  for (Shape* frame : {bossBarShape, specialBossBarShape})
  {
    if (frame != nullptr)
      frame->setVisible(false);
  }
  cancelBossSequences();
  // Lets a missing quest be logged once more for the newly shown boss.
  bossQuestReported = false;
  if (p_Boss == nullptr || (p_Boss->getQueryFlags() & kQueryNoBar) != 0u)
    return;
  boss = p_Boss->getComponent<CharacterStatsComponent>();
  const CharacterStatsComponent* stats = boss.getLive();
  if (stats == nullptr)
    return;
  const CharacterStatsBlueprint* blueprint = stats->getCharacterStatsBlueprint();
  const uint32_t flags = blueprint != nullptr ? blueprint->getBlueprintFlags() : 0u;
  // Passing this test also proves that the blueprint exists, since without one the flags are 0.
  // The archetype name further down relies on that.
  if ((flags & 1u) == 0u || (flags & 8u) != 0u)
    return;

  const float health = stats->getHealth();
  const bool special = isSpecialBoss(stats);
  const float opacity = hudOpacity();
  Shape* fill = specialBossFillShape != nullptr ? specialBossFillShape->getChildShapeByLogicalName(kSpecialFill) : nullptr;
  if (special)
  {
    if (specialBossBarShape != nullptr)
    {
      specialBossBarShape->setVisible(true);
      tintFrame(specialBossBarShape, opacity);
    }
    if (fill != nullptr)
    {
      fill->setVisible(true);
      // The special fill shows the health lost, not the health left: at 0.7 health its width is
      // 0.3.
      fill->setScale(glm::vec3(1.0f - health, 1.0f, 1.0f));
    }
    specialBarSequence = playOn(kSpecialBarLoop, specialBossBarShape);
  }
  else
  {
    if (bossBarShape != nullptr)
    {
      bossBarShape->setVisible(true);
      tintFrame(bossBarShape, opacity);
    }
    Shape* first = nullptr;
    for (uint32_t i = 1u; i <= 3u; ++i)
    {
      Shape* segment = bossSegmentsShape != nullptr ? bossSegmentsShape->getChildShapeByLogicalName(kSegmentNames[i - 1u]) : nullptr;
      if (segment == nullptr)
        continue;
      // Remembered because the first segment's cap needs its size corrected after the loop.
      if (i == 1u)
        first = segment;
      if (i > stats->getHealthSegmentCount())
      {
        segment->setVisible(false);
        continue;
      }
      bool partial = false;
      const float value = bossSegmentValue(health, stats->getHealthSegmentCount(), stats->getHealthSegmentLimit(0u),
                                           stats->getHealthSegmentLimit(1u), i, partial);
      segment->setVisible(true);
      segment->setScale(glm::vec3(value, 1.0f, 1.0f));
      // The cap is visible only on the segment in which the health currently ends.
      if (Shape* cap = segment->getChildShapeByIndex(0u))
      {
        cap->setVisible(partial);
        if (partial)
          cap->setScale(glm::vec3(1.0f));
      }
    }
    // Comes after the loop because it replaces the cap scale of 1.0 set there with the reciprocal
    // of the segment's width.
    updateFillCap(first);
  }
  // Flag 0x8000 suppresses the intro. Without it a special boss gets the intro at any health,
  // while a normal one gets it only at full health, so a boss that is already wounded appears at
  // once.
  if ((flags & 0x8000u) == 0u)
  {
    if (special)
    {
      if (specialBossBarShape != nullptr)
        specialBossBarShape->setAlphaValue(0.0f);
      playOn(kSpecialBarIntro, specialBossBarShape);
    }
    else if (health >= 1.0f)
    {
      // The bar starts fully transparent, and the intro sequence is then played on it.
      if (bossBarShape != nullptr)
        bossBarShape->setAlphaValue(0.0f);
      playOn(kNormalBarIntro, bossBarShape);
    }
  }
  if (bossExtraShape != nullptr)
    bossExtraShape->setVisible(false);
  if (Shape* name = globalShape(special ? kSpecialArchetypeText : kNormalArchetypeText))
  {
    if (TextComponent* text = name->getComponentByName<TextComponent>())
      text->setLocalizedStringID(blueprint->getArchetypeName());
  }
  if (special && specialBossPartsShape != nullptr)
  {
    const uint32_t children = specialBossPartsShape->getChildShapeCount();
    // The last two children are not markers: seven children give five markers. With fewer than two
    // the count is 0, which avoids an unsigned subtraction wrapping round to a huge number.
    const uint32_t markers = std::min(children >= 2u ? children - 2u : 0u, kMaxPartMarkers);
    for (uint32_t j = 0u; j < markers; ++j)
    {
      Shape* marker = specialBossPartsShape->getChildShapeByIndex(j);
      marker->setVisible(true);
      // An alpha of exactly 1.0 is what updateBossBar takes as a marker whose sequence has not
      // been played, so it has to be restored for each boss.
      marker->setAlphaValue(1.0f);
      if (ImageComponent* image = marker->getComponentByName<ImageComponent>())
        image->setImageColor(kPartMarkerColor);
    }
  }
  showBossArchetypeIcon(stats, special);
  // Takes the present status as the baseline, so that the first update shows no growth.
  readElementalStatus(lastBossStatus, boss);
}

// Dropping the reference makes updateBossBar return at once; the sequences are cancelled as well
// because they would otherwise run on.
void UI3DHealthBar::hideBossHealthBar()
{
  boss.reset();
  for (Shape* frame : {bossBarShape, specialBossBarShape})
  {
    if (frame != nullptr)
      frame->setVisible(false);
  }
  cancelBossSequences();
}

// Animates the bar towards the current health and then, for a special boss, starts the sequences
// of parts marked as done in the quest. The layout is determined again on each call.
void UI3DHealthBar::updateBossBar()
{
  const CharacterStatsComponent* stats = boss.getLive();
  if (stats == nullptr)
    return;
  const float health = stats->getHealth();
  const bool special = isSpecialBoss(stats);
  if (special)
  {
    Shape* fill = specialBossFillShape != nullptr ? specialBossFillShape->getChildShapeByLogicalName(kSpecialFill) : nullptr;
    // Starts the loop sequence again whenever the held instance has ended.
    if (!sequenceRunning(specialBarSequence))
      specialBarSequence = playOn(kSpecialBarLoop, specialBossBarShape);
    if (fill != nullptr)
      fill->setVisible(true);
    // The special fill moves only after a marker's sequence has finished, taking one second to
    // reach the lost health. Setting the pointer to null then frees the place for the next marker,
    // which may start later in this same call.
    if (specialPartSequence != nullptr && !sequenceRunning(specialPartSequence))
    {
      if (fill != nullptr)
        animateScaleOffClock(fill, glm::vec3(1.0f - health, 1.0f, 1.0f), 1.0f, 0u);
      specialPartSequence = nullptr;
    }
  }
  else
  {
    for (uint32_t i = 1u; i <= 3u; ++i)
    {
      Shape* segment = bossSegmentsShape != nullptr ? bossSegmentsShape->getChildShapeByLogicalName(kSegmentNames[i - 1u]) : nullptr;
      if (segment == nullptr)
        continue;
      // The count is read on each call, so a segment that falls out of use is hidden here too.
      if (i > stats->getHealthSegmentCount())
      {
        segment->setVisible(false);
        continue;
      }
      segment->setVisible(true);
      bool partial = false;
      const float value = bossSegmentValue(health, stats->getHealthSegmentCount(), stats->getHealthSegmentLimit(0u),
                                           stats->getHealthSegmentLimit(1u), i, partial);
      // A segment already at its value is left alone, so no animation is started for a bar that
      // does not change.
      if (std::fabs(value - segment->getScale().x) <= 0.00001f)
        continue;
      animateScaleOffClock(segment, glm::vec3(value, 1.0f, 1.0f), 0.65f, 10u);
      if (Shape* cap = segment->getChildShapeByIndex(0u))
      {
        cap->setVisible(partial);
        // The cap gets the reciprocal of the target width, for example 2.0 at 0.5, with the same
        // duration and mode as the segment so that both move together.
        if (partial)
          animateScaleOffClock(cap, glm::vec3(1.0f / std::max(value, 0.05f), 1.0f, 1.0f), 0.65f, 10u);
      }
    }
  }
  showBossArchetypeIcon(stats, special);
  // Only the row ids differ between the layouts; the remembered status and rank values are the
  // same members for both.
  updateRows(boss, special ? specialBossStatusRowId : bossStatusRowId, bossStatus, lastBossStatus,
             special ? specialBossRankRowId : bossRankRowId, bossPips, lastBossPips);
  if (!special || specialBossPartsShape == nullptr)
    return;
  const Quest* quest = QuestManager::getInstance()->getByName(kBossQuest);
  if (quest == nullptr)
  {
    // The message is logged on the first call without the quest and then held back, as this code
    // would otherwise repeat it on each update.
    if (bossQuestReported)
      return;
    bossQuestReported = true;
    LogManager::getDefaultLog()->logMessage(__FILE__, "Vantrel::UI3DHealthBar::update", __LINE__, 2,
                                            "The boss quest is missing; the part markers stay as they are");
    return;
  }
  bool done[kMaxPartMarkers] = {};
  // Fills all five entries even if fewer marker shapes exist; the loop below reads only as many as
  // there are markers.
  for (uint32_t k = 0u; k < kMaxPartMarkers; ++k)
    done[k] = quest->getCustomVariable(kPartVariables[k]) != 0;
  const uint32_t children = specialBossPartsShape->getChildShapeCount();
  const uint32_t markers = std::min(children >= 2u ? children - 2u : 0u, kMaxPartMarkers);
  for (uint32_t j = 0u; j < markers; ++j)
  {
    Shape* marker = specialBossPartsShape->getChildShapeByIndex(j);
    // Holding one instance lets a single marker play at a time; other finished parts wait for
    // later calls, lowest index first. A marker whose alpha is no longer exactly 1.0 is not
    // started again.
    if (specialPartSequence == nullptr && done[j] && marker->getAlphaValue() == 1.0f)
      specialPartSequence = playOn(kPartMarkerDone, marker);
  }
}
} // namespace Vantrel
