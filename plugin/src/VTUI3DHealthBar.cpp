/*
 * Shows enemy health on screen: a bar floating over the current target, a panel over a revenge
 * enemy, and a call into the boss bar. The constructor looks up the shapes once, the show methods
 * pick an enemy and its anchor, and update then moves and redraws the displays from the live
 * stats. Enemies are held by weak references, so an enemy that has gone simply ends the drawing.
 * Changes are found by comparing with values remembered from the previous call, which is why the
 * show methods must fill those first.
 */
#include "VTUI3DHealthBar.h"

#include "VTOnlineBuffedEnemies.h"
#include "VTPropertyNames.h"

#include "TesselCoreApplication.h"
#include "TesselCoreCameraComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTGameplay.h"
#include "VTNextMainGameState.h"
#include "VTTutorialHints.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::UI3D::ParticleEffectComponent;
using Tessel::UI3D::TextComponent;

namespace
{
const Name32 kRevengeVanished(0x66383a4au);
const Name32 kRevengeReappeared(0x62b2bddau);
const Name32 kHeadBone(0x4e166d70u);
constexpr uint32_t kFill = 0xca950cb2u;
constexpr uint32_t kDamagePart = 0xea5b7f01u;
constexpr uint32_t kHealthParts[2] = {0x9e645410u, 0x51bc0f23u};
constexpr uint32_t kSuperArmourBar = 0xe102720fu;
constexpr uint32_t kSuperArmourFrame = 0x04786980u;
constexpr uint32_t kLevelText = 0x0a53d293u;
const Name32 kSecondArmourShape(0x72832295u);
// An object with this query flag gets no bar at all, while the flag below makes its bar follow the
// moving head bone.
constexpr uint32_t kQueryNoBar = 0x2000u;
constexpr uint32_t kQueryFollowBone = 0x8000u;

Tessel::UI3D::Shape* globalShape(Name32 p_Name)
{
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  return shapes != nullptr ? shapes->getShapeByName(p_Name) : nullptr;
}

void setVisible(Tessel::UI3D::Shape* p_Shape, bool p_Visible)
{
  if (p_Shape != nullptr)
    p_Shape->setVisible(p_Visible);
}

// Switching to false first makes the following true a real change even when the effect is already
// enabled.
void restartEffect(Tessel::UI3D::Shape* p_Shape)
{
  if (p_Shape == nullptr)
    return;
  p_Shape->setPropertyValue(kEffectEnabled, "false");
  p_Shape->setPropertyValue(kEffectEnabled, "true");
}

// Stops a running scale animation first, so the old and the new one do not both write the scale.
// The clock is removed only if animate returned an interpolator.
void animateScale(Tessel::UI3D::Shape* p_Shape, const glm::vec3& p_Scale, float p_Seconds)
{
  if (p_Shape == nullptr)
    return;
  p_Shape->stopAnimatingProperty(kScale);
  const Tessel::Foundation::NonRTTIAny target(p_Scale, Name32("Vector3"));
  if (Interpolator* animation = p_Shape->animate(kScale, target, p_Seconds, 10u))
    animation->setClock(nullptr);
}

// The skeleton the object's skeletal animation drives: its model's; null without either.
const Skeleton* animatedSkeleton(const GameObject* p_Object)
{
  if (p_Object->findComponent<SkeletalAnimationComponent>() == nullptr)
    return nullptr;
  ModelComponent* model = p_Object->findComponent<ModelComponent>();
  return model != nullptr ? model->getSkeleton() : nullptr;
}

// The application module's switch for the enemy information (the super armour displays).
bool superArmourDisplayEnabled()
{
  // Shows by default: a missing module or a property that is not a bool counts as enabled, and
  // only an explicit false hides the displays.
  const Application* application = Application::getInstancePtr();
  const Object* module = application != nullptr ? dynamic_cast<const Object*>(application->getApplicationModule()) : nullptr;
  if (module == nullptr)
    return true;
  const Tessel::Foundation::NonRTTIAny value = module->getAny(Name32("HealthBarEnemyInfoVisible"));
  const bool* enabled = value.getPointer<bool>();
  return enabled == nullptr || *enabled;
}

const CharacterStatsBlueprint* blueprintOf(const CharacterStatsComponent* p_Stats)
{
  return p_Stats != nullptr ? p_Stats->getCharacterStatsBlueprint() : nullptr;
}
} // namespace

UI3DHealthBar::UI3DHealthBar()
{
  // Runs before the handlers are connected, so an event arriving afterwards finds the shape
  // pointers set.
  initGUI();
  Object::Connect(kRevengeVanished, EventHandler::bind<&UI3DHealthBar::onRevengeEnemyVanished>(this), 0u, false, false,
                  nullptr);
  Object::Connect(kRevengeReappeared, EventHandler::bind<&UI3DHealthBar::onRevengeEnemyReappeared>(this), 0u, false,
                  false, nullptr);
}

UI3DHealthBar::~UI3DHealthBar()
{
  // The bindings hold a raw this pointer and must be taken out before the object goes, or a later
  // event would call into freed memory.
  Object::Disconnect(kRevengeVanished, EventHandler::bind<&UI3DHealthBar::onRevengeEnemyVanished>(this));
  Object::Disconnect(kRevengeReappeared, EventHandler::bind<&UI3DHealthBar::onRevengeEnemyReappeared>(this));
  target.reset();
  boss.reset();
  revengeTarget.reset();
}

void UI3DHealthBar::initGUI()
{
  LogManager::getDefaultLog()->logMessage(__FILE__, "Vantrel::UI3DHealthBar::initGUI", __LINE__, 8,
                                          "Initializing GUIHealthBars...");
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  if (shapes != nullptr)
  {
    // Reuses a sheet that is already loaded and creates it from its file only when the lookup
    // fails.
    rootShape = shapes->getShapeByName(Name32("sheet_enemy_health"));
    if (rootShape == nullptr)
      rootShape = shapes->createShapeFromFile(Name32("sheet_enemy_health"));
  }
  // A missing sheet or child leaves the pointer null instead of failing, so the methods that use
  // these shapes test them first.
  auto find = [&](uint32_t p_Name) { return rootShape != nullptr ? rootShape->findChildByName(Name32(p_Name)) : nullptr; };
  targetBarShape = find(0x4d05fdf3u);
  bossBarShape = find(0x5f8f568eu);
  bossSegmentsShape = find(0x2ae64bc2u);
  bossExtraShape = find(0xd7debffcu);
  specialBossBarShape = find(0x860d0742u);
  specialBossFillShape = find(0xb65261cau);
  specialBossPartsShape = find(0x75d11f31u);
  revengeBadgeShape = find(0x40e2578fu);
  revengePanelShape = find(0x6b62a946u);
  Shape* armour = find(kSuperArmourBar);
  Shape* second = find(kSecondArmourShape.getHash());
  if (armour != nullptr && second != nullptr)
  {
    const bool shown = superArmourDisplayEnabled();
    armour->setVisible(shown);
    second->setVisible(shown);
  }
  // The status and rank rows are kept as ids, not pointers; updateRows resolves them again on each
  // call and passes null when a row is not there.
  targetStatusRowId = ObjectID(Name32(0x34db3e14u));
  bossStatusRowId = ObjectID(Name32(0xde6dfab9u));
  specialBossStatusRowId = ObjectID(Name32(0xd4f964f2u));
  targetRankRowId = ObjectID(Name32(0xf956252cu));
  bossRankRowId = ObjectID(Name32(0x2e061cd1u));
  specialBossRankRowId = ObjectID(Name32(0xb888ae0au));
  // cancelBossSequences and updateBossBar read null as no sequence held, so both must start that
  // way.
  specialPartSequence = nullptr;
  specialBarSequence = nullptr;
  setVisible(targetBarShape, false);
  setVisible(revengePanelShape, false);
}

UI3DHealthBar::Shape* UI3DHealthBar::barChild(uint32_t p_LogicalName) const
{
  return targetBarShape != nullptr ? targetBarShape->getChildShapeByLogicalName(Name32(p_LogicalName)) : nullptr;
}

Tessel::UI3D::ParticleEffectComponent* UI3DHealthBar::getParticleEffect(Shape* p_Shape)
{
  return p_Shape != nullptr ? p_Shape->getComponentByName<ParticleEffectComponent>() : nullptr;
}

void UI3DHealthBar::updateFillCap(Shape* p_Fill)
{
  if (p_Fill == nullptr || p_Fill->getChildShapeCount() == 0u)
    return;
  Shape* cap = p_Fill->getChildShapeByIndex(0u);
  cap->stopAnimatingProperty(kScale);
  cap->setScale(glm::vec3(1.0f / std::max(p_Fill->getScale().x, 0.05f), 1.0f, 1.0f));
}

// The difference is the enemy's displayed level minus the player's: two or more above is red, one
// above is yellow, equal is white and below is a greyish blue.
glm::vec4 UI3DHealthBar::levelColor(int32_t p_Difference)
{
  if (p_Difference >= 2)
    return glm::vec4(0.941176f, 0.290196f, 0.321569f, 1.0f);
  if (p_Difference == 1)
    return glm::vec4(0.984314f, 0.811765f, 0.396078f, 1.0f);
  if (p_Difference == 0)
    return glm::vec4(1.0f);
  return glm::vec4(0.627451f, 0.694118f, 0.772549f, 1.0f);
}

// Level 0 counts as 1, each playthrough adds 10, and the result stops at 25: level 7 in
// playthrough 1 reads 17, while level 18 there would be 28 and reads 25.
int32_t UI3DHealthBar::displayedLevel(uint32_t p_Level, int32_t p_Playthrough)
{
  const int32_t level = static_cast<int32_t>(std::max(p_Level, 1u)) + 10 * p_Playthrough;
  return std::min(level, 25);
}

// Yields either a head bone to follow with a small offset, or kNoBone with a fixed height above
// the object's position. The choice is made once when an enemy is shown; placeOver applies it
// afterwards.
void UI3DHealthBar::chooseAnchor(const GameObject* p_Object, uint16_t& p_Bone, glm::vec3& p_Offset) const
{
  const CharacterStatsBlueprint* blueprint = blueprintOf(p_Object->findComponent<CharacterStatsComponent>());
  p_Bone = kNoBone;
  // The fallback that stands when the head bone is missing or the blueprint fixes the height;
  // without a blueprint the height is 220.
  p_Offset = glm::vec3(0.0f, blueprint != nullptr ? blueprint->getHealthBarHeight() : 220.0f, 0.0f);
  const Skeleton* skeleton = animatedSkeleton(p_Object);
  const uint16_t head = skeleton != nullptr ? skeleton->getBoneIndex(kHeadBone) : Skeleton::kNoBone;
  if (head == Skeleton::kNoBone || blueprint == nullptr || blueprint->isHealthBarHeightFixed())
    return;
  if ((p_Object->getQueryFlags() & kQueryFollowBone) != 0u)
  {
    // The offset is small here because it is added to the bone's current position, not to the
    // object's origin.
    p_Bone = head;
    p_Offset = glm::vec3(0.0f, 25.0f, 0.0f);
    return;
  }
  // The bind pose, not the animated pose: the bar must not bob with the enemy's animation.
  p_Offset = glm::vec3(0.0f, skeleton->getDerivedInitialPosition(head).y + 25.0f, 0.0f);
}

void UI3DHealthBar::placeOver(Shape* p_Shape, const GameObject* p_Object, uint16_t p_Bone, const glm::vec3& p_Offset)
{
  if (p_Shape == nullptr || p_Object == nullptr)
    return;
  glm::vec3 position = p_Object->getWorldPosition();
  // If the skeleton is no longer there, the position stays at the object's origin and the shape is
  // still placed.
  if (p_Bone != kNoBone)
  {
    if (const Skeleton* skeleton = animatedSkeleton(p_Object))
      skeleton->getBoneWorldPosition(p_Bone, position);
  }
  glm::vec2 at = CameraComponent::getTransformedPositionFor3DUI(position + p_Offset, nullptr, nullptr);
  // Limits how far the shape can move along the vertical axis. The next line shifts the origin to
  // the centre and flips y: a point at (0.75, 0.2) becomes (0.25, 0.3), and the limit 0.95 becomes
  // -0.45.
  at.y = std::min(at.y, 0.95f);
  p_Shape->setPosition(Tessel::Math2::UVector2{at.x - 0.5f, 0.0f, 0.5f - at.y, 0.0f});
}

// Makes an enemy the current target. The old target is dropped and the bar hidden before any test,
// so a null or rejected enemy leaves nothing on screen.
void UI3DHealthBar::showEnemyInfo(GameObject* p_Target)
{
  if (targetBarShape == nullptr)
    return;
  // Undoes a fade begun by fadeOutEnemyInfo; the animation is stopped first because it would
  // otherwise overwrite the alpha set here.
  targetBarShape->stopAnimatingProperty(kAlphaValue);
  targetBarShape->setAlphaValue(1.0f);
  target.reset();
  targetBarShape->setVisible(false);
  if (p_Target == nullptr || (p_Target->getQueryFlags() & kQueryNoBar) != 0u)
    return;
  WeakPtr<CharacterStatsComponent> stats = p_Target->getComponent<CharacterStatsComponent>();
  const CharacterStatsComponent* live = stats.getLive();
  if (live == nullptr)
    return;
  const CharacterStatsBlueprint* blueprint = blueprintOf(live);
  // Either flag rules out the floating bar. Flag 1 without flag 8 is the combination that
  // showBossHealthBar accepts, so such an enemy is left to the boss bar.
  if (blueprint != nullptr && (blueprint->getBlueprintFlags() & (8u | 1u)) != 0u)
    return;
  target = stats;
  // Starts the comparison at the present health, so that the first update does not animate a
  // change that took place before the bar appeared.
  lastTargetHealth = live->getHealth();
  damageDelay = 0.0f;
  targetBarShape->setVisible(true);
  if (revengeBadgeShape != nullptr)
    revengeBadgeShape->setVisible(BuffedEnemies::isBuffedEnemy(p_Target));
  chooseAnchor(p_Target, targetBone, targetOffset);

  Shape* armour = barChild(kSuperArmourBar);
  Shape* frame = barChild(kSuperArmourFrame);
  if (armour != nullptr && frame != nullptr)
  {
    frame->setVisible(true);
    if (Shape* first = armour->getChildShapeByIndex(0u))
      first->setPropertyValue(kEffectEnabled, "false");
    if (armour->isVisible())
    {
      if (Shape* first = frame->getChildShapeByIndex(0u))
        first->setPropertyValue(kEffectEnabled, "false");
    }
  }
  // These two are looked up by name across the shape manager, not under the target bar, and may be
  // null; setVisible tolerates that.
  Shape* armourGlobal = globalShape(Name32(kSuperArmourBar));
  Shape* secondGlobal = globalShape(kSecondArmourShape);
  const bool armourShown = ms_ShowSuperArmour && superArmourDisplayEnabled();
  setVisible(armourGlobal, armourShown);
  setVisible(secondGlobal, armourShown);

  Shape* fill = barChild(kFill);
  Shape* damage = barChild(kDamagePart);
  for (Shape* part : {fill, damage, barChild(kHealthParts[0]), barChild(kHealthParts[1])})
    setVisible(part, ms_ShowHealthDetails);

  if (Shape* levelShape = barChild(kLevelText))
  {
    TextComponent* text = levelShape->getComponentByName<TextComponent>();
    // A level is drawn only for an enemy with combat gear, and only while the switch is on.
    if (ms_ShowLevel && p_Target->findComponent<CombatGearComponent>() != nullptr && text != nullptr)
    {
      const int32_t level = displayedLevel(live->_calculateCurrentCharacterLevelForDisplay(), getPlaythroughNumber());
      levelShape->setVisible(true);
      text->setText(std::to_string(level).c_str(), true);
      const NextMainGameState* state = NextMainGameState::getInstancePtr();
      const CharacterStatsComponent* player = state != nullptr ? state->getCharacterStats().getLive() : nullptr;
      // Without live player stats there is nothing to compare with, and the number stays white.
      text->setColorTextPass0(
          player != nullptr ? levelColor(level - static_cast<int32_t>(player->getCharacterLevel())) : glm::vec4(1.0f));
    }
    else
    {
      levelShape->setVisible(false);
      if (text != nullptr)
        text->setText("5", true);
    }
  }
  // Health serves directly as the horizontal scale, so 1.0 is a full bar. Both parts start at the
  // same width, which leaves no damage strip visible.
  for (Shape* part : {fill, damage})
  {
    if (part != nullptr)
      part->setScale(glm::vec3(lastTargetHealth, 1.0f, 1.0f));
  }
  // Must follow the new scale, since the cap's size is worked out from the fill's current width.
  updateFillCap(fill);
  // The first frame compares against the status the enemy has now: no growth animates.
  readElementalStatus(lastTargetStatus, target);
}

// Dropping the target also makes updateFloatingBar return early, so the bar is not switched on
// again by the next update.
void UI3DHealthBar::hideEnemyInfo()
{
  target.reset();
  setVisible(targetBarShape, false);
}

// Only the alpha changes: the target stays set and keeps being updated, and restoreEnemyInfoAlpha
// can bring the bar back.
void UI3DHealthBar::fadeOutEnemyInfo(float p_Seconds)
{
  if (targetBarShape == nullptr)
    return;
  if (Interpolator* animation = targetBarShape->animate(kAlphaValue, 0.0f, p_Seconds, 0u))
    animation->setClock(nullptr);
}

void UI3DHealthBar::restoreEnemyInfoAlpha()
{
  if (targetBarShape == nullptr)
    return;
  targetBarShape->stopAnimatingProperty(kAlphaValue);
  targetBarShape->setAlphaValue(1.0f);
}

bool UI3DHealthBar::isOnScreen(const GameObject* p_Object)
{
  return p_Object != nullptr && p_Object->isInActiveSceneGraph() && p_Object->getDerivedActive() &&
         p_Object->wasVisibleLastFrame(0u) && !p_Object->isOcclusionCulled();
}

// Shared by the floating bar and the boss bar, which pass in their own state. The new values are
// shown against the old ones before they replace them; copying first would hide each change from
// the show calls.
void UI3DHealthBar::updateRows(const StatsRef& p_Stats, const ObjectID& p_StatusRow, ElementalStatus& p_Status,
                               ElementalStatus& p_LastStatus, const ObjectID& p_RankRow, RankPips& p_Pips,
                               RankPips& p_LastPips)
{
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  readElementalStatus(p_Status, p_Stats);
  showElementalStatus(shapes != nullptr ? shapes->getObjectByID(p_StatusRow) : nullptr, p_Status, p_LastStatus);
  p_LastStatus = p_Status;
  readRankPips(p_Pips, p_Stats);
  showRankPips(shapes != nullptr ? shapes->getObjectByID(p_RankRow) : nullptr, p_Pips, p_LastPips.current);
  p_LastPips = p_Pips;
}

// Replays the effect on the armour part and, if the armour is visible, on its frame as well.
// Nothing happens while the super armour switch is off.
void UI3DHealthBar::flashSuperArmour()
{
  Shape* armour = barChild(kSuperArmourBar);
  if (armour == nullptr || !ms_ShowSuperArmour)
    return;
  Shape* frame = barChild(kSuperArmourFrame);
  setVisible(frame, true);
  if (Shape* first = armour->getChildShapeByIndex(0u))
  {
    first->setVisible(true);
    restartEffect(first);
  }
  if (frame != nullptr && armour->isVisible())
  {
    if (Shape* first = frame->getChildShapeByIndex(0u))
    {
      first->setVisible(true);
      restartEffect(first);
    }
  }
}

// Only chooses the enemy and the anchor. The panel stays hidden until update finds that the enemy
// qualifies.
void UI3DHealthBar::showRevengeEnemyInfo(GameObject* p_Enemy)
{
  hideRevengeEnemyInfo();
  if (p_Enemy == nullptr)
    return;
  WeakPtr<CharacterStatsComponent> stats = p_Enemy->getComponent<CharacterStatsComponent>();
  if (!stats.isValid())
    return;
  revengeTarget = stats;
  chooseAnchor(p_Enemy, revengeBone, revengeOffset);
  // Lifts the panel 20 units above the usual anchor, so that it clears the floating bar when both
  // belong to the same enemy: an offset of 25 becomes 45.
  revengeOffset.y += 20.0f;
}

void UI3DHealthBar::hideRevengeEnemyInfo()
{
  revengeTarget.reset();
  if (revengePanelShape == nullptr)
    return;
  revengePanelShape->stopAnimatingProperty(kAlphaValue);
  revengePanelShape->setVisible(false);
}

bool UI3DHealthBar::onRevengeEnemyVanished(EventArgs& p_Args)
{
  const CharacterStatsComponent* revenge = revengeTarget.getLive();
  // The event can come from another enemy, so the sender must be the owner of the tracked stats
  // before the panel fades.
  if (revenge != nullptr && revengePanelShape != nullptr && p_Args.getSender() == revenge->getGameObject())
  {
    if (Interpolator* animation = revengePanelShape->animate(kAlphaValue, 0.0f, 2.0f, 0u))
      animation->setClock(nullptr);
  }
  return false;
}

bool UI3DHealthBar::onRevengeEnemyReappeared(EventArgs& p_Args)
{
  const CharacterStatsComponent* revenge = revengeTarget.getLive();
  if (revenge != nullptr && revengePanelShape != nullptr && p_Args.getSender() == revenge->getGameObject())
  {
    // Brings the alpha back in half a second, against the two seconds taken by the fade. The
    // target was kept while the enemy was gone, which is what lets the sender be recognised here.
    if (Interpolator* animation = revengePanelShape->animate(kAlphaValue, 1.0f, 0.5f, 0u))
      animation->setClock(nullptr);
  }
  return false;
}

// Compares health with the previous call and takes one of three paths. A gain grows the fill and
// moves the damage part at once, a loss cuts the fill and lets the damage part trail behind, and
// equal health runs down the hold of that trail.
void UI3DHealthBar::updateFloatingBar(float p_Seconds, bool p_Hide)
{
  const CharacterStatsComponent* stats = target.getLive();
  if (stats == nullptr || targetBarShape == nullptr)
    return;
  targetBarShape->setVisible(!p_Hide);
  if (p_Hide)
    return;
  placeOver(targetBarShape, stats->getGameObject(), targetBone, targetOffset);

  Shape* fill = barChild(kFill);
  Shape* damage = barChild(kDamagePart);
  const float health = stats->getHealth();
  if (health > lastTargetHealth)
  {
    // Healing cancels a pending trail. From 0.4 to 0.7 the fill grows over half a second while the
    // damage part jumps straight to 0.7.
    damageDelay = 0.0f;
    animateScale(fill, glm::vec3(health, 1.0f, 1.0f), 0.5f);
    if (damage != nullptr)
    {
      damage->stopAnimatingProperty(kScale);
      damage->setScale(glm::vec3(health, 1.0f, 1.0f));
    }
    updateFillCap(fill);
  }
  else if (health == lastTargetHealth)
  {
    // The hold runs down only in calls where health did not change; when it ends, the damage part
    // shrinks to the fill within 0.75 seconds.
    if (damageDelay > 0.0f)
    {
      damageDelay -= p_Seconds;
      if (damageDelay <= 0.0f)
      {
        damageDelay = 0.0f;
        if (fill != nullptr)
          animateScale(damage, fill->getScale(), 0.75f);
      }
    }
  }
  else
  {
    // A drop from 0.9 to 0.7 exceeds 0.05 and holds the damage part for one second; a further
    // large hit starts that second again. A drop of 0.05 or less skips the hold.
    if (lastTargetHealth - health > 0.05f)
      damageDelay = 1.0f;
    else if (fill != nullptr)
      animateScale(damage, fill->getScale(), 0.05f); // the damage part keeps the old width a moment
    if (fill != nullptr)
    {
      // A growth animation from an earlier heal may still be running and would overwrite the
      // reduced width.
      fill->stopAnimatingProperty(kScale);
      fill->setScale(glm::vec3(health, 1.0f, 1.0f));
    }
    updateFillCap(fill);
  }
  // Stored after all three comparisons, as the baseline for the next call.
  lastTargetHealth = health;

  if (Shape* armour = barChild(kSuperArmourBar))
    updateSuperArmour(*stats, armour);
  updateRows(target, targetStatusRowId, targetStatus, lastTargetStatus, targetRankRowId, targetPips, lastTargetPips);
}

void UI3DHealthBar::updateSuperArmour(const CharacterStatsComponent& p_Stats, Shape* p_Armour)
{
  Shape* armour = p_Armour;
  const CharacterStatsComponent* stats = &p_Stats;
  Shape* frame = barChild(kSuperArmourFrame);
  if (ms_ShowSuperArmour)
  {
    setVisible(frame, true);
    const float superArmour = stats->getSuperArmor();
    // Read before the scale is overwritten, because the old width is what shows that the armour
    // has just refilled: 0.8 to 1.0 starts the effects, 1.0 to 1.0 does not.
    const float previous = armour->getScale().x;
    armour->setScale(glm::vec3(superArmour, 1.0f, 1.0f));
    if (previous < 1.0f && superArmour >= 1.0f)
    {
      if (Shape* first = armour->getChildShapeByIndex(0u))
      {
        first->setVisible(true);
        restartEffect(first);
      }
      if (frame != nullptr && armour->isVisible())
      {
        if (Shape* first = frame->getChildShapeByIndex(0u))
        {
          first->setVisible(true);
          restartEffect(first);
        }
      }
    }
    else
    {
      setVisible(frame, false);
    }
  }
  if (Shape* heavy = armour->getChildShapeByIndex(1u))
  {
    // Above 800 the bar is forced to full width whatever the current value is. The next call then
    // reads 1.0 as the previous width, so the refill effect does not start while this lasts.
    const bool strong = stats->_getExternalCombinedSuperArmor() > 800;
    heavy->setVisible(strong);
    if (strong)
    {
      armour->setScale(glm::vec3(1.0f));
      requestSuperArmourHint();
    }
  }
}

// Called on each update while the strong armour lasts, so it filters itself: the switch must be
// on, the hint not yet counted as shown, and the dispatcher armed.
void UI3DHealthBar::requestSuperArmourHint()
{
  constexpr uint32_t kSuperArmourHint = 0x20000u;
  if (!ms_ShowSuperArmour || TutorialHints::getWord(TutorialHints::shownHint20000) != 0 ||
      (TutorialHints::getWord(TutorialHints::pendingHints) & static_cast<int32_t>(TutorialHints::kArmBit)) == 0)
    return;
  if (LevelManager::getInstance()->getMainLevelName() == Name32("detention_center"))
    return;
  // Sets only the hint's own bit; whether and when it plays is left to dispatchPendingHints.
  TutorialHints::requestHints(kSuperArmourHint);
}

void UI3DHealthBar::update(float p_Seconds, bool p_Hide)
{
  // Comes before the revenge panel, which reads whether the floating bar is visible in this call.
  // The hide flag reaches only the floating bar; the boss bar is updated regardless.
  updateFloatingBar(p_Seconds, p_Hide);
  updateBossBar();
  const CharacterStatsComponent* revenge = revengeTarget.getLive();
  if (revenge == nullptr || revengePanelShape == nullptr)
    return;
  const GameObject* enemy = revenge->getGameObject();
  const Application* application = Application::getInstancePtr();
  const GameObject* player = application != nullptr ? application->getPlayer(0u) : nullptr;
  bool shown = false;
  if (enemy != nullptr && player != nullptr && isOnScreen(enemy))
  {
    const glm::vec3 apart = enemy->getWorldPosition() - player->getWorldPosition();
    // Compares squared distances and so needs no square root; 2500000 corresponds to about 1581
    // units.
    shown = glm::dot(apart, apart) <= 2500000.0f;
  }
  const CharacterStatsComponent* locked = target.getLive();
  // A revenge enemy that is also the current target keeps its panel beyond that distance, as long
  // as the floating bar is visible.
  shown = shown || (locked != nullptr && locked == revenge && targetBarShape != nullptr && targetBarShape->isVisible());
  revengePanelShape->setVisible(shown);
  if (shown)
    placeOver(revengePanelShape, enemy, revengeBone, revengeOffset);
}
} // namespace Vantrel
