// The parts of the locked target's marker that hang on its bones: the marker frame between the
// head and the lower marker bone with its anchor bone, the glow on the aimed limb, the bone the
// lock-on camera keeps in view, and the finisher prompt over the finishable weak point.

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCameraControllerComponent.h"
#include "TesselCoreCombatGearPieceComponent.h"
#include "TesselCoreLog.h"
#include "TesselCoreSkeleton.h"
#include "VTCombatHelper.h"
#include "VTLimbHighlighting.h"
#include "VTNextMainGameState.h"
#include "VTUIEnemyMarker.h"

#include <algorithm>

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
const Name32 kUpperFrameBone("RigHead");
const Name32 kLowerFrameBone(0x93283FE5u);
// Tried from first to last, and the first bone the skeleton has becomes the anchor.
const Name32 kAnchorBones[3] = {Name32("RigSpine3"), Name32("RigPelvis"), Name32("RigRoot")};
constexpr uint32_t kBlueprintAnchorAtPosition = 64u;
constexpr uint32_t kBlueprintAimedPieceBone = 256u;
constexpr uint32_t kPieceNoHighlight = 0x400u;
constexpr uint32_t kPieceCameraBone = 0x200u;
constexpr float kHitZoneGlowSeconds = 1.25f;
const Tessel::Math2::Color kGlowBuffed{1.0f, 0.71f, 0.25f, 1.0f};
const Tessel::Math2::Color kGlowPlain{0.29f, 0.73f, 1.0f, 1.0f};
const Tessel::Math2::Color kGlowBroken{0.93f, 0.08f, 0.36f, 1.0f};

// Where a bone of the skeleton sits in its bind pose, carried by the object's transform.
glm::vec3 bindPoint(const GameObject& p_Object, const Skeleton& p_Skeleton, uint16_t p_Bone)
{
  // Scale comes first, then rotation, then translation. With no rotation, a uniform scale of 1.5,
  // a bone at (0, 2, 0) and the object at (10, 0, 0), the result is (10, 3, 0).
  return p_Object.getWorldPosition() + p_Object.getWorldOrientation() * (p_Skeleton.getBonePosition(p_Bone) * p_Object.getScale());
}

// Returns kNoBone for a null skeleton as well as for an invalid name. Callers rely on this: any
// other result proves the skeleton pointer may be dereferenced.
uint16_t boneOf(const Skeleton* p_Skeleton, Name32 p_Name)
{
  return p_Skeleton != nullptr && p_Name.valid() ? p_Skeleton->getBoneIndex(p_Name) : Skeleton::kNoBone;
}
} // namespace

// Computes two independent things: the anchor point, which is filled in for every enemy, and the
// frame's top and bottom, which need both frame bones. The caller must read the frame and
// hasBonePoint flags before using the points they cover.
NextMainGameState::HitZoneMarkerFrame NextMainGameState::computeHitZoneMarkerFrame(const GameObject& p_Enemy,
                                                                                   const CharacterStatsBlueprint* p_Blueprint,
                                                                                   const Skeleton* p_Skeleton)
{
  HitZoneMarkerFrame result;
  // The blueprint's own bone has priority; the loop below runs only while no anchor was found, so
  // it does nothing when that bone exists.
  uint16_t anchor = p_Blueprint != nullptr ? boneOf(p_Skeleton, p_Blueprint->m_MarkerBoneName) : Skeleton::kNoBone;
  for (size_t i = 0u; anchor == Skeleton::kNoBone && i < std::size(kAnchorBones); ++i)
    anchor = boneOf(p_Skeleton, kAnchorBones[i]);

  // A missing blueprint counts as frame allowed; only a nonzero disable field turns the frame off.
  const bool frameUsed = p_Blueprint == nullptr || p_Blueprint->m_MarkerFrameDisabled == 0u;
  const uint16_t upper = boneOf(p_Skeleton, kUpperFrameBone);
  const uint16_t lower = boneOf(p_Skeleton, kLowerFrameBone);
  if (frameUsed && upper != Skeleton::kNoBone && lower != Skeleton::kNoBone)
  {
    // The offsets widen the frame along world Y beyond the two bones: bones at heights 170 and 40
    // give a top of 180 and a bottom of 20.
    result.top = bindPoint(p_Enemy, *p_Skeleton, upper) + glm::vec3(0.0f, 10.0f, 0.0f);
    result.bottom = bindPoint(p_Enemy, *p_Skeleton, lower) - glm::vec3(0.0f, 20.0f, 0.0f);
    result.frame = true;
    result.hasBonePoint = anchor != Skeleton::kNoBone;
    if (result.hasBonePoint)
      result.bonePoint = bindPoint(p_Enemy, *p_Skeleton, anchor);
  }

  // Starts at the object's position, which remains the result when the blueprint flag asks for it
  // or when no anchor bone was found. The blueprint's height offset is added in either case.
  result.anchor = p_Enemy.getWorldPosition();
  const bool atPosition = p_Blueprint != nullptr && (p_Blueprint->getBlueprintFlags() & kBlueprintAnchorAtPosition) != 0u;
  if (!atPosition && anchor != Skeleton::kNoBone)
    result.anchor += p_Enemy.getWorldOrientation() * (p_Skeleton->getBonePosition(anchor) * p_Enemy.getScale());
  if (p_Blueprint != nullptr)
    result.anchor.y += p_Blueprint->m_MarkerHeightOffset;
  return result;
}

void NextMainGameState::updateHitZoneMarkerFrame(GameObject& p_Enemy, const CharacterStatsBlueprint* p_Blueprint,
                                                 const Skeleton* p_Skeleton, bool p_LimbUi)
{
  UIEnemyMarker* marker = UIEnemyMarker::getInstancePtr();
  if (marker == nullptr)
    return;
  const HitZoneMarkerFrame frame = computeHitZoneMarkerFrame(p_Enemy, p_Blueprint, p_Skeleton);
  marker->updateHitZoneMarker(p_LimbUi, frame.anchor, frame.frame, frame.top, frame.bottom, frame.hasBonePoint, frame.bonePoint);
}

// State is tested before kind. State 1 gives the buffed colour for any kind, state 0 gives it for
// kind 1 and the plain colour otherwise, and any other state, such as 2, gives the broken colour
// even for kind 1.
Tessel::Math2::Color NextMainGameState::getHitZoneGlowColour(int32_t p_Kind, int32_t p_State)
{
  if (p_State == 1 || (p_State == 0 && p_Kind == 1))
    return kGlowBuffed;
  return p_State == 0 ? kGlowPlain : kGlowBroken;
}

void NextMainGameState::highlightAimedHitZone(GameObject* p_PieceObject, int32_t p_Zone, int32_t p_Kind, int32_t p_State)
{
  const CombatGearPieceComponent* piece = p_PieceObject != nullptr ? p_PieceObject->findComponent<CombatGearPieceComponent>() : nullptr;
  // The range check keeps the zone within 0 to 8 before it indexes kBodyPartNames; a negative or
  // larger zone gets no glow, nor does a piece whose state flags forbid it.
  if (piece == nullptr || (piece->getStateFlags() & kPieceNoHighlight) != 0u || p_Zone < 0 || p_Zone >= 9)
    return;
  LimbHighlighting::highlightObject(p_Zone, 0, 7u, kHitZoneGlowSeconds, getHitZoneGlowColour(p_Kind, p_State), p_PieceObject,
                                    CombatHelper::kBodyPartNames[p_Zone]);
}

// Picks one bone name by priority and hands it to the camera: the aimed piece if the blueprint
// flag is set, else the blueprint's reference bone, then its fallback, then the skeleton's first
// bone.
void NextMainGameState::updateEnemyReferenceBone(GameObject& p_Enemy, const CharacterStatsBlueprint* p_Blueprint,
                                                 const Skeleton* p_Skeleton)
{
  CameraControllerComponent* camera = m_CameraController.getLive();
  if (camera == nullptr)
    return;
  Name32 bone;
  // Once this flag is set, the later choices are not tried. If no child matches the aimed bone,
  // the name stays invalid and is what the camera receives.
  if (p_Blueprint != nullptr && (p_Blueprint->getBlueprintFlags() & kBlueprintAimedPieceBone) != 0u)
  {
    // The camera follows the piece the player aims at, when it is one the camera may follow.
    const ActorControllerComponent* controller = actor();
    const Name32 aimed = controller != nullptr ? controller->getCurrentAimedBone() : Name32();
    for (uint32_t i = 0u; i < p_Enemy.getChildCount() && !bone.valid(); ++i)
    {
      const GameObject* child = p_Enemy.getChildByIndex(i);
      const CombatGearPieceComponent* piece = child != nullptr ? child->findComponent<CombatGearPieceComponent>() : nullptr;
      // A piece qualifies when its child name equals the aimed bone and its state flags carry the
      // camera bit; the loop condition ends the search as soon as a valid name is stored.
      if (piece != nullptr && child->getNameAsChild() == aimed && (piece->getStateFlags() & kPieceCameraBone) != 0u)
        bone = child->getNameAsChild();
    }
  }
  else if (p_Blueprint != nullptr && p_Blueprint->m_CameraReferenceBone.valid())
    bone = p_Blueprint->m_CameraReferenceBone;
  else if (p_Blueprint != nullptr && p_Blueprint->m_CameraReferenceBoneFallback.valid())
    bone = p_Blueprint->m_CameraReferenceBoneFallback;
  else if (p_Skeleton != nullptr && p_Skeleton->getBoneCount() > 0u)
    bone = p_Skeleton->getBoneName(p_Skeleton->getFirstBoneIndex());
  // Set on every call that finds a camera, even with an invalid name, so a bone from an earlier
  // target does not linger.
  camera->setEnemyReferenceBone(bone);
}

void NextMainGameState::placeWeakpointPrompt(const Skeleton* p_Skeleton)
{
  UIEnemyMarker* marker = UIEnemyMarker::getInstancePtr();
  if (marker == nullptr)
    return;
  // The prompt stays over the last weak point until it has faded out.
  if (m_FinishableGearPiece.getLive() == nullptr && m_LastFinishableGearPiece.getLive() != nullptr && marker->getPromptAlpha() <= 1e-6f)
    m_LastFinishableGearPiece = nullptr;
  CombatGearPieceComponent* piece = m_FinishableGearPiece.getLive();
  if (piece == nullptr)
    piece = m_LastFinishableGearPiece.getLive();
  GameObject* object = piece != nullptr ? piece->getGameObject() : nullptr;
  if (p_Skeleton == nullptr || object == nullptr)
    return;
  // A piece without a weak point bone of its own uses the name under which its object hangs on the
  // parent.
  const Name32 name = piece->getWeakpointBoneName().valid() ? piece->getWeakpointBoneName() : object->getNameAsChild();
  // The object's own position is the fallback and is kept when the skeleton has no bone of that
  // name.
  glm::vec3 position = object->getWorldPosition();
  const uint16_t bone = p_Skeleton->getBoneIndex(name);
  if (bone != Skeleton::kNoBone)
    p_Skeleton->getBoneWorldPosition(bone, position);
  marker->setPromptPosition(position);
}
} // namespace Vantrel
