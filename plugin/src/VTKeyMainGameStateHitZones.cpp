// The key-driven state's aim at one hit zone of the locked target: the list of the target's
// zones with their indicators, the zone picked from the look stick or the cursor, the marker
// over the target with its bracket, the selected zone's name, glow and secondary marker, the
// lock frame's colour, the finisher prompt, and the markers that follow bones of the target.

#include "VTKeyMainGameStateInput.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCameraComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreCombatGearPieceComponent.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLevel.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCoreTaskManager.h"
#include "TesselCoreVector4Property.h"
#include "TesselUI3DShape.h"
#include "VTAppModuleAccess.h"
#include "VTApplicationModule.h"
#include "VTCombatHelper.h"
#include "VTLimbHighlighting.h"
#include "VTPropertyNames.h"
#include "VTUIEnemyMarker.h"
#include "VTWorldFrame.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>

namespace Vantrel
{
using namespace Tessel::Core;
using namespace KeyInput;
using Tessel::UI3D::ClockworkComponent;
using Tessel::UI3D::ImageComponent;
using Tessel::UI3D::Shape;
using Tessel::UI3D::TextComponent;

// Indexed by hit zone, with zone 0 meaning none. Zones 3 and 5 share one name, as do 4 and 6, so a
// name cannot be turned back into a single zone.
const Name32 MainGameState::kHitZoneNames[9] = {Name32(),
                                                Name32("head"),
                                                Name32("upperbody"),
                                                Name32(0xAAA4A62Fu),
                                                Name32(0xAAA4A629u),
                                                Name32(0xAAA4A62Fu),
                                                Name32(0xAAA4A629u),
                                                Name32(0x35FFC481u),
                                                Name32(0x35FFC47Bu)};

namespace
{
// The bone each zone's gear piece usually hangs on; the head and the left leg span the bracket.
const Name32 kDefaultZoneBones[9] = {Name32(),           Name32(0x4E166D70u), Name32(0x414AE8F9u),
                                     Name32(0x6DDF52FFu), Name32(0xF2E99A79u), Name32(0x6DDF52FFu),
                                     Name32(0xF2E99A79u), Name32(0x93283FE5u), Name32(0x85C2B3EBu)};
// The two bracket bones repeat entries 1 and 7 of the table above and are compared with the names
// in m_HitZoneEntries. A change to one place has to be made in the other.
const Name32 kBracketTopBone(0x4E166D70u);
const Name32 kBracketBottomBone(0x93283FE5u);
// Tried in this order when the blueprint names no marker bone or the skeleton lacks it.
const Name32 kCentreFallbackBones[3] = {Name32(0x414AE8F9u), Name32(0xDF6F3240u), Name32(0x24553372u)};
const Name32 kRotation("Rotation");
const Name32 kImageColor(ImageComponent::kImageColorProperty);
const Name32 kIndicatorImage(0xFFEA0E1Du);
const Name32 kIndicatorImageDropsItem(0x637E95D7u);
const Name32 kLabelChild("name");
const Name32 kLabelSequence(0x327A0C8Cu);
const Name32 kFinisherLockSequence(0x3513732Cu);
const Name32 kPromptPulseSequence(0xDA6F0ACEu);
const Name32 kRollAlias("roll");
constexpr uint16_t kNoBone = 0xFFFFu;
constexpr uint32_t kActorLimbTargetable = 0x10000u;
constexpr uint32_t kBlueprintMarkerOnOrigin = 0x40u;
// evaluateFinisherTarget refuses enemies with this same bit, so for them the prompt must rest on
// canPerformWeakpointFinisher alone.
constexpr uint32_t kBlueprintGearPieceFinisher = 0x200u;
// Sides below this value and sides from it upward form two halves. Crossing from one to the other
// is what mirrors the aim.
constexpr uint32_t kSideBehind = 8u;
const glm::vec4 kLabelColor(0.29f, 0.729f, 1.0f, 1.0f);
const glm::vec4 kLabelColorDropsItem(0.733333f, 0.615686f, 0.364706f, 1.0f);
const Tessel::Math2::Color kGlowColor{0.29f, 0.73f, 1.0f, 1.0f};
const Tessel::Math2::Color kGlowColorMarked{1.0f, 0.71f, 0.25f, 1.0f};
const glm::vec4 kIndicatorSelected(1.0f);
const glm::vec4 kIndicatorAtRest(0.8f, 0.8f, 0.8f, 1.0f);
const Tessel::Math2::Color kLockFrameAlternate{0.811765f, 0.827451f, 0.870588f, 1.0f};

float virtualKey(uint32_t p_Key) { return InputSystem::getVirtualKeyStatusArray()[p_Key]; }

// A skeleton without bones is reported as null too, so a caller that gets one can rely on at least
// one bone.
Skeleton* skeletonOf(GameObject* p_Object)
{
  ModelComponent* model = p_Object != nullptr ? p_Object->findComponent<ModelComponent>() : nullptr;
  Skeleton* skeleton = model != nullptr ? model->getSkeleton() : nullptr;
  return skeleton != nullptr && skeleton->getBoneCount() > 0u ? skeleton : nullptr;
}

const CharacterStatsBlueprint* blueprintOf(const CharacterStatsComponent* p_Stats)
{
  return p_Stats != nullptr ? p_Stats->getCharacterStatsBlueprint() : nullptr;
}

// A point of the object's space through its world matrix, divided by w.
glm::vec3 transformByWorld(const GameObject& p_Object, const glm::vec3& p_Point)
{
  // Scale is applied first, then rotation, then translation, as the product reads from the right.
  const glm::mat4 world = glm::translate(glm::mat4(1.0f), p_Object.getWorldPosition()) * glm::mat4_cast(p_Object.getWorldOrientation()) *
                          glm::scale(glm::mat4(1.0f), p_Object.getScale());
  const glm::vec4 point = world * glm::vec4(p_Point, 1.0f);
  return glm::vec3(point) / point.w;
}

// The bone's posed position placed by the object's orientation and scale.
glm::vec3 boneWorldPoint(const GameObject& p_Object, const Skeleton& p_Skeleton, uint16_t p_Bone)
{
  // Gives the same placement as transformByWorld without building a matrix. With the object at
  // (10, 0, 0), scale 2 and no rotation, a bone at (1, 0, 0) lands at (12, 0, 0).
  return p_Object.getWorldPosition() + p_Object.getWorldOrientation() * (p_Skeleton.getBonePosition(p_Bone) * p_Object.getScale());
}

template <typename T>
Tessel::Foundation::NonRTTIAny anyOf(const T& p_Value)
{
  // The type name is taken from T, so the argument's static type decides the tag. Scale needs a
  // glm::vec3 and the image colour a glm::vec4; a plain float would be tagged as something else.
  return Tessel::Foundation::NonRTTIAny(p_Value, Name32(Tessel::Foundation::NonRTTIAnyTraits<T>::kTypeName));
}

// Every animation of the indicators runs on real time, off the game clock.
void animateProperty(Tessel::Core::Object* p_Object, Name32 p_Property, const Tessel::Foundation::NonRTTIAny& p_Target, float p_Seconds)
{
  if (p_Object == nullptr)
    return;
  // No animation may come back, so the clock is changed only on one that exists.
  if (Interpolator* animation = p_Object->animate(p_Property, p_Target, p_Seconds, 0u))
    animation->setClock(nullptr);
}

void animateFloat(Shape* p_Shape, Name32 p_Property, float p_Target, float p_Seconds)
{
  if (p_Shape == nullptr)
    return;
  if (Interpolator* animation = p_Shape->animate(p_Property, p_Target, p_Seconds, 0u))
    animation->setClock(nullptr);
}

// Null in gives null out, so lookups can be nested, as in the frame's inner child, without a test
// at each step.
Shape* child(Shape* p_Shape, uint32_t p_Index) { return p_Shape != nullptr ? p_Shape->getChildShapeByIndex(p_Index) : nullptr; }

void setVisible(Shape* p_Shape, bool p_Visible)
{
  if (p_Shape != nullptr)
    p_Shape->setVisible(p_Visible);
}

template <typename T>
T* componentOf(Shape* p_Shape)
{
  return p_Shape != nullptr ? p_Shape->getComponentByName<T>() : nullptr;
}

// The marker sheet names its indicators' parts uniquely and gives each the part's logical name,
// so the zone's label is found by that name.
Shape* labelOf(Shape* p_Indicator)
{
  if (p_Indicator == nullptr)
    return nullptr;
  Shape* label = p_Indicator->getChildByName(kLabelChild);
  return label != nullptr ? label : p_Indicator->getChildShapeByLogicalName(kLabelChild);
}

// The indicator's look while nothing is aimed at it.
void resetIndicatorLook(Shape* p_Indicator)
{
  if (Shape* frame = child(p_Indicator, 0u))
  {
    // Running animations are stopped before the values are written, or they would go on and
    // overwrite them.
    frame->stopAnimatingProperty(kRotation);
    frame->stopAnimatingProperty(kScale);
    frame->stopAnimatingProperty(kAlphaValue);
    frame->setRotation(0.0f);
    frame->setScale(glm::vec3(1.0f));
    if (ImageComponent* image = componentOf<ImageComponent>(frame))
    {
      image->stopAnimatingProperty(kImageColor);
      image->setImageColor(kIndicatorAtRest);
    }
  }
  setVisible(child(p_Indicator, 1u), false);
  setVisible(child(p_Indicator, 3u), false);
  setVisible(p_Indicator, false);
}

// The aim may change while no skill runs, until the running skill's first damage message, and
// throughout a roll. With the first message at 0.4 s, a new aim counts at 0.3 s but no longer at
// 0.5 s.
bool reaimAllowed(const ActorControllerComponent* p_Actor)
{
  const SkillInstance* instance = p_Actor != nullptr ? p_Actor->getCurrentSkillInstance() : nullptr;
  if (instance == nullptr)
    return true;
  if (instance->getCurrentTime() < instance->getTimeOfFirstDamageMessage())
    return true;
  const Skill* skill = instance->getSkill();
  return skill != nullptr && skill->getCooldownAlias() == kRollAlias;
}

// A pulled-down stick aims at one side, never straight down the middle.
float shapeDownwardAimX(float p_X)
{
  // Small sideways values are pushed outward so that a side is chosen: 0 becomes 0.5, -0.1 becomes
  // -0.5 and 0.3 becomes 1. From 0.5 on the value passes unchanged, so 0.7 stays 0.7.
  const float magnitude = std::fabs(p_X);
  if (magnitude < 0.000001f)
    return 0.5f;
  if (magnitude <= 0.15f)
    return std::copysign(0.5f, p_X);
  if (magnitude < 0.5f)
    return std::copysign(1.0f, p_X);
  return p_X;
}

// The two progress values of a gear piece drawn as clockwork: the wear of what it carries and
// its own wear.
float firstProgress(const CombatGearPieceComponent* p_Piece) { return p_Piece != nullptr ? p_Piece->getDurabilityAttachment() : 0.0f; }
// A missing piece counts as unworn, which gives an outer clockwork angle of zero and keeps the
// finisher mark off its indicator.
float secondProgress(const CombatGearPieceComponent* p_Piece) { return p_Piece != nullptr ? p_Piece->getDurability() : 1.0f; }
} // namespace

// Rebuilds the list from the current lock; with no target it simply ends up empty. Call it after
// each change of the lock, as relockTarget does, since the entries hold bone indices and pieces of
// one particular target.
void MainGameState::rebuildHitZoneEntries()
{
  // The looks are reset while the old entries still hold their shapes. After the clear, those
  // indicators could no longer be reached from here and would stay on screen.
  for (uint8_t i = 0; i < m_HitZoneEntries.size(); ++i)
    resetIndicatorLook(m_HitZoneEntries[i].shape);
  for (uint8_t i = 0; i < m_HitZoneEntries.size(); ++i)
    m_HitZoneEntries[i].gearPiece = nullptr;
  m_HitZoneEntries.clear();

  GameObject* target = getLockedTarget();
  if (target == nullptr)
    return;
  UIEnemyMarker* marker = UIEnemyMarker::getInstancePtr();
  Skeleton* skeleton = target->findComponent<NodeComponent>() != nullptr ? skeletonOf(target) : nullptr;
  if (skeleton != nullptr)
  {
    for (uint16_t zone = 1u; zone <= 8u; ++zone)
    {
      HitZoneBoneEntry entry;
      entry.gearPieceName = CombatHelper::getGearPieceNameForBodyPart(target, zone);
      // Starts with the front variant of the shape; refreshHitZoneIndicators exchanges it once the
      // player's side is known.
      entry.shape = marker != nullptr ? marker->getIndicatorShape(zone, true) : nullptr;
      entry.hitZone = zone;
      // The name found for the body part doubles as a bone name here. A zone whose name is empty
      // or unknown to the skeleton gets no entry, so the list can hold fewer than eight and its
      // index is not the zone.
      entry.boneIndex = skeleton->getBoneIndex(entry.gearPieceName);
      if (!entry.gearPieceName.valid() || entry.boneIndex == Skeleton::kNoBone)
        continue;
      for (uint32_t c = 0u; c < target->getChildCount(); ++c)
      {
        GameObject* piece = target->getChildByIndex(c);
        WeakPtr<CombatGearPieceComponent> component =
            piece != nullptr ? WeakPtr<CombatGearPieceComponent>(piece->getComponent<CombatGearPieceComponent>()) : nullptr;
        // The first child whose weak point bone matches is taken. If none does, the entry is still
        // added, with no gear piece and no boneName, so users of the list must expect a null
        // piece.
        if (component.getLive() != nullptr && component.getLive()->getWeakpointBoneName() == entry.gearPieceName)
        {
          entry.gearPiece = component;
          entry.boneName = kDefaultZoneBones[zone];
          break;
        }
      }
      setVisible(entry.shape, true);
      m_HitZoneEntries.push_back(entry);
    }
  }
  if (marker != nullptr)
    marker->setIndicatorsVisible(!m_HitZoneEntries.empty());
}

// Reads the look input into m_AimInput in every case, then decides whether a new zone may be
// chosen. p_Force skips the timing rules but not the need for a lock; without a lock the present
// zone is returned.
int32_t MainGameState::pickHitZoneFromLook(bool p_Force)
{
  getLookInputVector(m_AimInput, false, 0.0f);
  const bool locked = getLockedTarget() != nullptr;
  if (p_Force)
    return locked ? static_cast<int32_t>(selectHitZoneFromLook()) : m_TargetedHitZone;
  if (!locked)
    return m_TargetedHitZone;
  const ActorControllerComponent* actor = m_PlayerActorController.getLive();
  const SkillInstance* instance = actor != nullptr ? actor->getCurrentSkillInstance() : nullptr;
  // The sum is the squared length of the input. (0.5, 0.5) gives exactly 0.5 and picks anew even
  // in the middle of a skill, while (0.6, 0) gives 0.36 and is left to the rules below.
  if (instance == nullptr || m_AimInput[0] * m_AimInput[0] + m_AimInput[1] * m_AimInput[1] >= 0.5f)
    return static_cast<int32_t>(selectHitZoneFromLook());
  if (m_AimInputValid)
    return m_TargetedHitZone;
  // A weak input without a valid aim can still change the zone during the skill's first 0.2
  // seconds; after that the zone holds.
  return instance->getCurrentTime() <= 0.2f ? static_cast<int32_t>(selectHitZoneFromLook()) : m_TargetedHitZone;
}

bool MainGameState::queryLockStateEffects()
{
  // The helper returns a pointer, and any non-null result counts as yes.
  return CombatHelper::canAttackFromBehind(getLockedTarget(), m_PlayerActorController, m_PlayerCharacterStats) != nullptr;
}

// Drops the lock and takes it again so that every entry is built anew. The rebuild in between runs
// without a target, which resets the old indicators and empties the list. The local pointer
// carries the target across the gap.
void MainGameState::relockTarget()
{
  GameObject* target = getLockedTarget();
  if (target == nullptr)
    return;
  setLockedTarget(nullptr);
  rebuildHitZoneEntries();
  setLockedTarget(target);
  rebuildHitZoneEntries();
}

// Places the main marker, then selects the zone if limbs can be aimed at, and last updates the
// lock state and the prompt. One path leaves early, after relocking; it skips the rest and keeps
// m_HitZoneRefreshRequested set for the next call.
void MainGameState::updateHitZoneTargeting(WeakPtr<NodeComponent> p_TargetNode)
{
  NodeComponent* node = p_TargetNode.getLive();
  GameObject* target = node != nullptr ? node->getGameObject() : nullptr;
  if (target == nullptr)
    return;
  UIEnemyMarker* marker = UIEnemyMarker::getInstancePtr();
  const VantrelAppModule* module = appModule();
  ActorControllerComponent* targetActor = target->findComponent<ActorControllerComponent>();
  WeakPtr<CharacterStatsComponent> statsRef = target->getComponent<CharacterStatsComponent>();
  CharacterStatsComponent* stats = statsRef.getLive();
  const CharacterStatsBlueprint* blueprint = blueprintOf(stats);
  Skeleton* skeleton = skeletonOf(target);

  // The bracket spans the head to the leg; the centre bone carries the marker.
  uint16_t top = kNoBone;
  uint16_t bottom = kNoBone;
  for (uint8_t i = 0; i < m_HitZoneEntries.size(); ++i)
  {
    if (m_HitZoneEntries[i].gearPieceName == kBracketTopBone)
      top = m_HitZoneEntries[i].boneIndex;
    if (m_HitZoneEntries[i].gearPieceName == kBracketBottomBone)
      bottom = m_HitZoneEntries[i].boneIndex;
  }
  uint16_t centre = kNoBone;
  bool bracketAllowed = true;
  if (skeleton != nullptr)
  {
    if (blueprint != nullptr)
    {
      // The blueprint's own bone is tried first, and the loop below fills in only if it gave none.
      if (blueprint->m_MarkerBoneName.valid())
        centre = skeleton->getBoneIndex(blueprint->m_MarkerBoneName);
      bracketAllowed = blueprint->m_MarkerFrameDisabled == 0u;
    }
    for (const Name32& fallback : kCentreFallbackBones)
    {
      if (centre != kNoBone)
        break;
      centre = skeleton->getBoneIndex(fallback);
    }
  }
  bool bracket = false;
  bool centrePresent = false;
  glm::vec3 topPoint(0.0f);
  glm::vec3 bottomPoint(0.0f);
  glm::vec3 centrePoint(0.0f);
  // The bracket needs both end bones. Without a centre bone it is still drawn, and centrePresent
  // tells the marker that centrePoint holds no usable value.
  if (bracketAllowed && top != kNoBone && bottom != kNoBone && skeleton != nullptr)
  {
    bracket = true;
    // The ends are padded along y, 10 units above the top bone and 20 below the bottom one, so
    // that the bracket encloses the body and does not stop at the bones.
    topPoint = transformByWorld(*target, skeleton->getDerivedInitialPosition(top)) + glm::vec3(0.0f, 10.0f, 0.0f);
    bottomPoint = transformByWorld(*target, skeleton->getDerivedInitialPosition(bottom)) - glm::vec3(0.0f, 20.0f, 0.0f);
    if (centre != kNoBone)
    {
      centrePoint = transformByWorld(*target, skeleton->getBonePosition(centre));
      centrePresent = true;
    }
  }

  glm::vec3 point = target->getWorldPosition();
  // Three cases: a flagged blueprint keeps the marker at the object's origin, a target without a
  // centre bone gets it 125 units above, and otherwise it sits on the centre bone. A centre is
  // only ever found through a skeleton, so that pointer needs no test in the last case.
  if (blueprint == nullptr || (blueprint->getBlueprintFlags() & kBlueprintMarkerOnOrigin) == 0u)
  {
    if (centre == kNoBone)
      point.y += 125.0f;
    else
      point += target->getWorldOrientation() * (skeleton->getBonePosition(centre) * target->getScale());
  }
  m_TargetPitchPoint[0] = point.x;
  m_TargetPitchPoint[1] = point.y;
  m_TargetPitchPoint[2] = point.z;
  if (GameObject* camera = LevelManager::getInstance()->getActiveCamera())
  {
    GameObject* hit = nullptr;
    // A ray stopped by the target itself counts as a clear view, since the point may lie inside
    // its body.
    if (camera->canSee(point, glm::vec3(0.0f), &hit) || hit == target)
      m_LockedLookIdleTime = 0.0f;
  }
  // A target without stats counts as having no health, which passes false as the marker's first
  // argument.
  const float health = stats != nullptr ? stats->getHealth() : 0.0f;
  if (marker != nullptr)
    marker->updateHitZoneMarker(health > 0.0f, point, bracket, topPoint, bottomPoint, centrePresent, centrePoint);

  bool secondaryShown = false;
  glm::vec3 secondaryPoint(0.0f);
  // Zone selection needs a limb-targetable target and the simplified detection setting. Otherwise
  // the block is skipped, m_TargetedHitZone stays as it is and the secondary marker is switched
  // off below.
  const bool selecting = targetActor != nullptr && (targetActor->getActorFlags() & kActorLimbTargetable) != 0u && module != nullptr &&
                         module->getSimplifiedHitZoneDetection();
  if (selecting)
  {
    ActorControllerComponent* actor = m_PlayerActorController.getLive();
    // Starts from the stored input, so while re-aiming is barred the old direction goes on
    // counting.
    float aim[2] = {m_AimInput[0], m_AimInput[1]};
    if (reaimAllowed(actor))
    {
      // Opposite keys cancel out: left and right both at 1 leave just the manual offset. The
      // vertical offset is subtracted, the horizontal one added.
      aim[0] = virtualKey(kLookRight) - virtualKey(kLookLeft) + m_ManualLookOffset[0];
      aim[1] = virtualKey(kLookUp) - virtualKey(kLookDown) - m_ManualLookOffset[1];
      if (aim[1] < -0.5f)
        aim[0] = shapeDownwardAimX(aim[0]);
    }
    // Walking round the target mirrors the stick once, as the zones swap sides.
    const uint32_t side = ActorControllerComponent::getHitZone(m_Player, target, false, nullptr);
    const uint32_t lastSide = static_cast<uint32_t>(m_LastHitZone);
    // This is true only in the call where the halves change: from side 3 to side 9 the stored
    // input flips, and from 9 to 10 it does not. Without the comparison the aim would swing back
    // and forth on every call.
    if ((lastSide < kSideBehind) != (side < kSideBehind))
    {
      m_AimInput[0] = -m_AimInput[0];
      m_ManualLookOffset[0] = -m_ManualLookOffset[0];
    }
    m_AimInputMirrored = side >= kSideBehind;
    if (side >= kSideBehind && m_LastHitZone == 0)
      aim[0] = -aim[0];
    // m_LastHitZone holds the side found by getHitZone, not the zone aimed at. It may be updated
    // only after both tests above have used the old value.
    m_LastHitZone = static_cast<int32_t>(side);
    m_LastHitZoneInput[0] = aim[0];
    m_LastHitZoneInput[1] = aim[1];

    int32_t zone = m_HitZoneAimMode > 0 ? pickHitZoneFromLook(false) : m_TargetedHitZone;
    if (m_HitZoneRefreshRequested)
    {
      static const float kLatchAims[4][2] = {{-1.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, -1.0f}};
      // The range test keeps the index inside the four rows; for other zones the present input is
      // used as it is.
      if (m_TargetedHitZone >= 1 && m_TargetedHitZone <= 4)
      {
        m_AimInput[0] = kLatchAims[m_TargetedHitZone - 1][0];
        m_AimInput[1] = kLatchAims[m_TargetedHitZone - 1][1];
      }
      const float noSwing[2] = {0.0f, 0.0f};
      zone = static_cast<int32_t>(CombatHelper::selectHitZoneByDirection(target, m_Player, true, m_AimInput, noSwing, nullptr));
    }
    const SkillInstance* instance = actor != nullptr ? actor->getCurrentSkillInstance() : nullptr;
    // The count falls while no skill runs or during a skill's first 0.2 seconds. Later in the
    // skill it stands still, so the remaining picks are kept for afterwards.
    if (m_HitZoneAimMode > 0 && (instance == nullptr || instance->getCurrentTime() <= 0.2f))
      --m_HitZoneAimMode;
    // In lock mode 2 a valid aim that hits no zone falls back to zone 2, the upper body.
    if (zone == 0 && m_AimInputValid && m_LockMode == 2)
      zone = 2;

    if (skeleton != nullptr)
    {
      GameObject* pieceObject = CombatHelper::getGearPieceObjectForBodyPart(target, zone);
      WeakPtr<CombatGearPieceComponent> piece =
          pieceObject != nullptr ? WeakPtr<CombatGearPieceComponent>(pieceObject->getComponent<CombatGearPieceComponent>()) : nullptr;
      if (pieceObject != nullptr && piece.getLive() != nullptr && !CombatHelper::hasTargetingOffset(piece))
      {
        // A zone that cannot be aimed at drops the aim and takes the lock afresh.
        m_TargetedHitZone = 0;
        m_AimInput[0] = 0.0f;
        m_AimInput[1] = 0.0f;
        relockTarget();
        // The relock has rebuilt m_HitZoneEntries, and zone and piece belong to the dropped aim,
        // so nothing below may use them.
        return;
      }
      const bool live = piece.getLive() != nullptr;
      const bool drops = live && CombatHelper::hasDroppableItem(piece);
      const bool flagged = live && CombatHelper::isComponentStateBit8Set(piece);

      // A new locked object counts as a change even if the zone number is the same, because its
      // indicators have not been set up yet.
      const bool changed = zone != m_TargetedHitZone || getLockedTarget() != m_HitZoneDisplayObject;
      const bool flagsChanged = static_cast<int8_t>(drops) != m_TargetGearFlags[0] || static_cast<int8_t>(flagged) != m_TargetGearFlags[1];
      m_TargetGearFlags[0] = static_cast<int8_t>(drops);
      m_TargetGearFlags[1] = static_cast<int8_t>(flagged);
      // A positive count asks for a refresh after that many calls: 3 becomes 2, 1 and then 0,
      // which triggers it. The refresh sets the count to -1, which neither counts down nor
      // triggers.
      if (m_HitZoneRefreshFrames > 0)
        --m_HitZoneRefreshFrames;
      if (changed || flagsChanged || m_HitZoneRefreshFrames == 0)
        refreshHitZoneIndicators(*target, zone, piece, drops, flagged);

      // Stored after the refresh, because refreshHitZoneIndicators finds the indicator to fade out
      // by the old value. Storing it earlier would leave the previous indicator without its fade.
      m_TargetedHitZone = zone;
      // Zones 0 and 2 get no secondary marker: one means no zone, the other the upper body.
      secondaryShown = zone != 0 && zone != 2 && m_LimbTargetingUiEnabled;
      const CombatGearPieceComponent* livePiece = piece.getLive();
      for (uint8_t i = 0; i < m_HitZoneEntries.size(); ++i)
      {
        HitZoneBoneEntry& entry = m_HitZoneEntries[i];
        // All indicators follow their bones, while the clockworks below are updated for the
        // selected zone alone.
        const glm::vec3 bonePoint = boneWorldPoint(*target, *skeleton, entry.boneIndex);
        if (marker != nullptr)
          marker->placeIndicator(entry.shape, bonePoint);
        if (static_cast<int32_t>(entry.hitZone) != zone)
          continue;
        secondaryPoint = bonePoint;
        if (livePiece == nullptr)
          continue;
        Shape* frame = child(entry.shape, 0u);
        Shape* inner = child(frame, 0u);
        const float u = firstProgress(livePiece);
        const float v = secondProgress(livePiece);
        // The angle shows what is lost: a value of 0.75 turns the clockwork by a quarter of
        // kFullTurn.
        if (ClockworkComponent* clockwork = componentOf<ClockworkComponent>(inner))
          clockwork->setClockworkAngle((1.0f - u) * kFullTurn);
        const bool innerShown = flagged && u > 0.0f;
        setVisible(inner, innerShown);
        // While the inner clockwork is shown the outer one stays at zero. Once it is hidden, the
        // outer one shows the piece's own wear: a durability of 0.4 gives 0.6 of a full turn.
        if (ClockworkComponent* clockwork = componentOf<ClockworkComponent>(frame))
          clockwork->setClockworkAngle(u > 0.0f && innerShown ? 0.0f : (1.0f - v) * kFullTurn);
      }
    }
  }
  // Called on both paths, so that a marker shown earlier disappears when selection ends.
  if (marker != nullptr)
    marker->setSecondaryMarker(secondaryShown, secondaryPoint);

  // Lock state: the frame's colour, the finisher's pulse and a held interact key that finishes.
  if (stats != nullptr && !m_HitZoneRefreshRequested)
  {
    bool finisher = canFinishTarget(target, false);
    // For a blueprint with the gear piece flag the weak point check replaces the first answer,
    // even a positive one. For other enemies it is a second chance.
    if (!finisher || (blueprint != nullptr && (blueprint->getBlueprintFlags() & kBlueprintGearPieceFinisher) != 0u))
      finisher = canPerformWeakpointFinisher(target);
    if (marker != nullptr)
      marker->setMarkerLockState(finisher, health <= m_FinisherHealthThreshold, kLockFrameAlternate, queryLockStateEffects());
    TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
    // The sequence is started only if no instance of it runs, or each call would start it again.
    // The pulse is cancelled first so that the two do not play together.
    if (finisher && sequences->getActionSequenceInstance(kFinisherLockSequence) == nullptr)
    {
      if (TimedActionSequenceInstance* pulse = sequences->getActionSequenceInstance(kPromptPulseSequence))
        sequences->cancelActionSequence(pulse);
      sequences->playActionSequence(kFinisherLockSequence, nullptr, 0u);
      // A held interact key finishes at once: the press is buffered for the key dispatch.
      if (virtualKey(kInteract) > 0.5f && m_FinisherChargeTime <= 0.0f && m_BufferedKey.virtualKey == 0u)
        m_BufferedKey.virtualKey = kInteract;
    }
    for (uint8_t i = 0; i < m_HitZoneEntries.size(); ++i)
    {
      const HitZoneBoneEntry& entry = m_HitZoneEntries[i];
      const float v = secondProgress(entry.gearPiece.getLive());
      // Child 3 marks the finisher's body part. It needs a worn piece; an entry without a live
      // piece reads as durability 1 and stays unmarked.
      setVisible(child(entry.shape, 3u), finisher && v < 1.0f && m_FinisherBodyPart == entry.boneName);
    }
  }

  // The finisher prompt stays on the offered piece, and on the one before until it has faded.
  if (m_WeakpointTarget.getLive() == nullptr && m_PreviousWeakpointTarget.getLive() != nullptr && marker != nullptr &&
      marker->getPromptAlpha() <= 0.000001f)
    m_PreviousWeakpointTarget = nullptr;
  GameObjectComponent* offered = m_WeakpointTarget.getLive() != nullptr ? m_WeakpointTarget.getLive() : m_PreviousWeakpointTarget.getLive();
  const CombatGearPieceComponent* offeredPiece = dynamic_cast<const CombatGearPieceComponent*>(offered);
  if (offeredPiece != nullptr && offeredPiece->getGameObject() != nullptr)
  {
    GameObject* pieceObject = offeredPiece->getGameObject();
    glm::vec3 promptPoint = pieceObject->getWorldPosition();
    if (skeleton != nullptr)
    {
      // A piece without its own weak point bone is looked up by its name as a child. If the
      // skeleton knows neither, the prompt stays at the piece's world position set above.
      const Name32 boneName =
          offeredPiece->getWeakpointBoneName().valid() ? offeredPiece->getWeakpointBoneName() : pieceObject->getNameAsChild();
      const uint16_t bone = skeleton->getBoneIndex(boneName);
      if (bone != Skeleton::kNoBone)
        skeleton->getBoneWorldPosition(bone, promptPoint);
    }
    if (marker != nullptr)
      marker->setPromptPosition(promptPoint);
  }
  // Cleared at the end because the zone choice, the indicator refresh and the lock state block all
  // read it during this call.
  m_HitZoneRefreshRequested = false;
}

// Sorts the indicators into three groups: the newly selected zone grows and lights up, the one
// selected until now fades out, and the rest are hidden at once. It relies on m_TargetedHitZone
// still holding the old zone. For zone 0 no entry is selected and the old one just fades.
void MainGameState::refreshHitZoneIndicators(GameObject& p_Target, int32_t p_Zone, const WeakPtr<CombatGearPieceComponent>& p_Piece,
                                              bool p_Drops, bool p_Flagged)
{
  m_HitZoneRememberDelay = 0.45f;
  m_HitZoneRefreshFrames = -1;
  // Losing the zone starts the remembered zone's timer at 5; selecting one sets it to -1.
  m_RememberedHitZoneTimer = p_Zone == 0 ? 5.0f : -1.0f;
  m_HitZoneDisplayObject = getLockedTarget();
  // The third column of the rotation matrix is the target's z axis in world space, used here as
  // its forward direction.
  const glm::vec3 forward = glm::mat3_cast(p_Target.getWorldOrientation())[2];
  const glm::vec3 toPlayer = (m_Player != nullptr ? m_Player->getWorldPosition() : p_Target.getWorldPosition()) - p_Target.getWorldPosition();
  // The dot product's sign tells the side. Exactly sideways counts as in front, and so does a
  // missing player, whose vector is zero.
  const bool inFront = glm::dot(forward, toPlayer) >= 0.0f;
  UIEnemyMarker* marker = UIEnemyMarker::getInstancePtr();
  ActorControllerComponent* actor = m_PlayerActorController.getLive();
  const CombatGearPieceComponent* piece = p_Piece.getLive();
  for (uint8_t i = 0; i < m_HitZoneEntries.size(); ++i)
  {
    HitZoneBoneEntry& entry = m_HitZoneEntries[i];
    // The shape depends on the side the player stands on, so it is stored in the entry again;
    // updateHitZoneTargeting places and fills that same shape afterwards.
    if (marker != nullptr)
      entry.shape = marker->getIndicatorShape(entry.hitZone, inFront);
    Shape* indicator = entry.shape;
    Shape* frame = child(indicator, 0u);
    ImageComponent* image = componentOf<ImageComponent>(frame);
    if (static_cast<int32_t>(entry.hitZone) == p_Zone)
    {
      if (actor != nullptr)
      {
        actor->setCurrentAimedBone(entry.gearPieceName);
        actor->m_AimedLimb = static_cast<uint32_t>(p_Zone);
      }
      const Name32 indicatorImage = p_Drops ? kIndicatorImageDropsItem : kIndicatorImage;
      if (frame != nullptr)
      {
        animateProperty(frame, kScale, anyOf(glm::vec3(1.5f)), 0.35f);
        // The image may be missing; animateProperty accepts null, while the direct call below
        // needs its own test.
        animateProperty(image, kImageColor, anyOf(kIndicatorSelected), 0.35f);
        if (image != nullptr)
          image->setImageName(indicatorImage);
        setVisible(child(frame, 0u), p_Flagged);
        if (ClockworkComponent* clockwork = componentOf<ClockworkComponent>(frame))
        {
          clockwork->setImageName(indicatorImage);
          // A starting value only: updateHitZoneTargeting sets the real angle later in the same
          // call if the zone has a live piece.
          clockwork->setClockworkAngle(0.0f);
        }
        const float size = p_Drops ? 20.0f : 14.0f;
        frame->setSize(Tessel::Math2::UVector2{0.0f, size, 0.0f, size});
        animateFloat(frame, kAlphaValue, 1.0f, 0.15f);
      }
      for (uint32_t shown : {0u, 1u, 4u})
        setVisible(child(indicator, shown), m_LimbTargetingUiEnabled);
      // On a requested refresh the label sequence and the glow are left out, so they do not play
      // again for a zone that is merely set up afresh.
      if (!m_HitZoneRefreshRequested)
      {
        if (Shape* label = labelOf(indicator))
        {
          if (TextComponent* text = componentOf<TextComponent>(label))
          {
            text->setColorTextPass0(p_Drops ? kLabelColorDropsItem : kLabelColor);
            text->setTextEnabled(m_LimbNamesEnabled);
            // Without a piece there is no name to set, and the label keeps its former text.
            if (piece != nullptr)
              text->setLocalizedStringID(piece->getWeakpointName());
          }
          TimedActionSequenceManager::getInstance()->playActionSequenceOn(kLabelSequence, label, 0u);
        }
        // p_Zone equals an entry's zone here, so it lies between 1 and 8 and can index
        // kHitZoneNames.
        if (p_Zone > 0 && m_LimbHighlightingEnabled)
          LimbHighlighting::highlightObject(p_Zone, 0, 7u, 0.5f, p_Drops || p_Flagged ? kGlowColorMarked : kGlowColor,
                                            piece != nullptr ? piece->getGameObject() : nullptr, kHitZoneNames[p_Zone]);
      }
    }
    else if (static_cast<int32_t>(entry.hitZone) == m_TargetedHitZone)
    {
      if (frame != nullptr)
      {
        animateFloat(frame, kRotation, 0.0f, 0.5f);
        animateProperty(frame, kScale, anyOf(glm::vec3(1.0f)), 0.5f);
        animateProperty(image, kImageColor, anyOf(kIndicatorAtRest), 0.5f);
        animateFloat(frame, kAlphaValue, 0.0f, 0.5f);
      }
      setVisible(child(indicator, 1u), false);
      setVisible(child(indicator, 4u), false);
    }
    else
    {
      if (frame != nullptr)
      {
        // A fade from an earlier selection may still run and would raise or hold the alpha after
        // it is set to zero.
        frame->stopAnimatingProperty(kAlphaValue);
        frame->setAlphaValue(0.0f);
      }
      setVisible(child(indicator, 4u), false);
    }
  }
}

// Moves the hints built by rebuildFinishingHints and projects them onto the marker sheet. It does
// nothing without hints, a live target node or a skeleton. Hidden hints are skipped and keep their
// stored position.
void MainGameState::updateTrackedPartMarkers()
{
  NodeComponent* node = m_LockedTargetNode.getLive();
  GameObject* target = node != nullptr ? node->getGameObject() : nullptr;
  if (m_FinishingHints.empty() || target == nullptr)
    return;
  Skeleton* skeleton = skeletonOf(target);
  if (skeleton == nullptr)
    return;
  const UIEnemyMarker* marker = UIEnemyMarker::getInstancePtr();
  const float seconds = TaskManager::getDeltaT();
  for (uint8_t i = 0; i < m_FinishingHints.size(); ++i)
  {
    FinishingHintEntry& hint = m_FinishingHints[i];
    if (hint.shape == nullptr || hint.currentBone == kNoBone || !hint.shape->isVisible())
      continue;
    glm::vec3 position(hint.m_WorldPosition[0], hint.m_WorldPosition[1], hint.m_WorldPosition[2]);
    // A hint with no goal, or already at its goal, sticks to its own bone. The stored position is
    // replaced outright, so it follows the bone without lag.
    if (hint.m_PrimaryBoneIndex == hint.currentBone || hint.m_PrimaryBoneIndex == kNoBone)
      position = transformByWorld(*target, skeleton->getBonePosition(hint.currentBone));
    else
    {
      // A critically damped spring at rate 4 carries the marker to its new bone.
      const glm::vec3 goal = transformByWorld(*target, skeleton->getBonePosition(hint.m_PrimaryBoneIndex));
      const float omega = 4.0f;
      const float x = omega * seconds;
      // This approximates exp(-x) and stays stable over long frames. At 0.05 seconds x is 0.2 and
      // e is about 0.819, the same as the exact value to three places.
      const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
      for (int axis = 0; axis < 3; ++axis)
      {
        const float c = position[axis] - goal[axis];
        // For a hint at rest 100 units from its goal and a frame of 0.05 seconds, temp is 20, the
        // new distance is about 98.3 and the velocity about -65.5. The slow start comes from the
        // zero velocity.
        const float temp = (hint.m_Velocity[axis] + omega * c) * seconds;
        hint.m_Velocity[axis] = (hint.m_Velocity[axis] - omega * temp) * e;
        position[axis] = goal[axis] + (c + temp) * e;
      }
      const glm::vec3 away = position - goal;
      // The squared distance is compared, so the hint arrives at about 2.24 units. It then takes
      // the goal as its own bone, and from the next call on it simply follows it.
      if (glm::dot(away, away) <= 5.0f)
      {
        hint.currentBone = hint.m_PrimaryBoneIndex;
        hint.m_PrimaryBoneIndex = kNoBone;
      }
    }
    // Written back as the starting point of the next step; the velocity is kept in the hint as
    // well.
    hint.m_WorldPosition[0] = position.x;
    hint.m_WorldPosition[1] = position.y;
    hint.m_WorldPosition[2] = position.z;
    const glm::vec2 at = marker != nullptr ? marker->projectToMarkerSheet(position)
                                           : CameraComponent::getTransformedPositionFor3DUI(position, nullptr, nullptr);
    // The projected point goes into the relative parts of the position, with both pixel offsets at
    // zero. A point at (0.25, 0.25) becomes -0.75 and 0.75, as the vertical axis is turned over.
    hint.shape->setPosition(Tessel::Math2::UVector2{at.x - 1.0f, 0.0f, 1.0f - at.y, 0.0f});
  }
}
} // namespace Vantrel
