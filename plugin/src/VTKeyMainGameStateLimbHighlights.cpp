// The glow of the locked target's limbs (orange where a piece drops an item or carries state
// bit 8, blue elsewhere, unless a colour is asked for), and the small accessors other parts of
// the game read of the key-driven state.

#include "VTMainGameState.h"

#include "TesselCoreApplication.h"
#include "VTApplicationModule.h"
#include "VTCombatHelper.h"
#include "VTHUD3D.h"
#include "VTLimbHighlighting.h"

#include <vector>

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
const Tessel::Math2::Color kOrange{1.0f, 0.71f, 0.25f, 1.0f};
const Tessel::Math2::Color kBlue{0.29f, 0.73f, 1.0f, 1.0f};
constexpr uint32_t kLimbTargetableFlag = 0x10000u;

// Alpha is not looked at, so black with alpha 1 counts as no colour asked for.
bool isBlack(const Tessel::Math2::Color& p_Colour) { return p_Colour.r == 0.0f && p_Colour.g == 0.0f && p_Colour.b == 0.0f; }

// Black asks for the piece's own colour.
Tessel::Math2::Color limbColour(const Tessel::Math2::Color& p_Colour, const WeakPtr<CombatGearPieceComponent>& p_Piece)
{
  if (!isBlack(p_Colour))
    return p_Colour;
  // Either condition gives orange; the || binds before the choice of colour.
  return CombatHelper::hasDroppableItem(p_Piece) || CombatHelper::isComponentStateBit8Set(p_Piece) ? kOrange : kBlue;
}
} // namespace

// Collects the zones of m_HitZoneEntries and leaves the drawing to highlightLimbs. With no entries
// the list is empty, and highlightLimbs then falls back to its default parts.
void MainGameState::highlightTargetLimbs(GameObject* p_Target, float p_Seconds, const Tessel::Math2::Color& p_Colour)
{
  if (p_Target == nullptr)
    return;
  std::vector<uint16_t> bodyParts;
  for (uint8_t i = 0u; i < m_HitZoneEntries.size(); ++i)
    bodyParts.push_back(m_HitZoneEntries[i].hitZone);
  highlightLimbs(p_Target, p_Seconds, bodyParts, p_Colour);
}

void MainGameState::highlightLimbs(GameObject* p_Character, float p_Seconds, const std::vector<uint16_t>& p_Zones,
                                   const Tessel::Math2::Color& p_Colour)
{
  if (p_Character == nullptr)
    return;
  FixedArray<uint16_t, uint8_t, 8> bodyParts;
  for (const uint16_t zone : p_Zones)
  {
    // The fixed array holds 8 entries; zones after the eighth are left out.
    if (bodyParts.size() < 8u)
      bodyParts.push_back(zone);
  }
  if (bodyParts.empty())
  {
    // Default set for an empty request: parts 3 and 4 are not in it.
    for (const uint16_t part : {1u, 2u, 5u, 6u, 7u, 8u})
      bodyParts.push_back(part);
  }
  for (uint8_t i = 0u; i < bodyParts.size(); ++i)
  {
    const int32_t part = bodyParts[i];
    GameObject* piece = CombatHelper::getGearPieceObjectForBodyPart(p_Character, part);
    // Part 0 gets no glow, nor does a piece that is absent or inactive.
    if (piece == nullptr || !piece->isActive() || part == 0)
      continue;
    const Tessel::Math2::Color colour = limbColour(p_Colour, piece->getComponent<CombatGearPieceComponent>());
    // The name table is read for parts 0 to 8 only; a higher part is highlighted under a blank
    // name.
    LimbHighlighting::highlightObject(part, 0, 7u, p_Seconds, colour, piece, part < 9 ? kHitZoneNames[part] : Name32());
  }
}

// Lights one part for 1.25 s, in the piece's own colour, and only if the locked target has an
// entry with a shape for it. Two entries with the same zone each trigger the highlight.
void MainGameState::highlightHitZoneBodyPart(int32_t p_BodyPart)
{
  GameObject* target = getLockedTarget();
  if (target == nullptr)
    return;
  for (uint8_t i = 0u; i < m_HitZoneEntries.size(); ++i)
  {
    const HitZoneBoneEntry& entry = m_HitZoneEntries[i];
    if (entry.hitZone != p_BodyPart || entry.shape == nullptr)
      continue;
    const Tessel::Math2::Color colour = limbColour(Tessel::Math2::Color{0.0f, 0.0f, 0.0f, 1.0f}, entry.gearPiece);
    if (p_BodyPart != 0 && m_LimbHitlightsEnabled)
      LimbHighlighting::highlightObject(p_BodyPart, 0, 7u, 1.25f, colour, CombatHelper::getGearPieceObjectForBodyPart(target, p_BodyPart),
                                        p_BodyPart < 9 ? kHitZoneNames[p_BodyPart] : Name32());
  }
}

// Refreshes the HUD display with the current hold time. Without a player action an empty reference
// is passed, so the display is still updated; the result is false in every case.
bool MainGameState::updateInteractionChargeMeter()
{
  const PlayerActionComponent* action = m_PlayerAction.getLive();
  if (HUD3D* hud = HUD3D::getInstancePtr())
    hud->updateInteractionDisplay(action != nullptr ? action->getMasterObject() : WeakPtr<InteractionComponent>(), m_InteractionHoldTime, 0.2f,
                                  false);
  return false;
}

// Tests the same actor flag that cycleLimbTarget requires before it steps through the limbs. No
// target or no actor controller counts as not targetable.
bool MainGameState::isLockedTargetLimbTargetable() const
{
  const GameObject* target = getLockedTarget();
  const ActorControllerComponent* actor = target != nullptr ? target->findComponent<ActorControllerComponent>() : nullptr;
  return actor != nullptr && (actor->getActorFlags() & kLimbTargetableFlag) != 0u;
}

void MainGameState::clearFinisherBodyPart() { m_FinisherBodyPart = Name32(); }

// setLockedTarget fills this again at the next lock of a target that may carry a marker.
void MainGameState::clearRelockTarget() { m_RelockTarget = nullptr; }

bool MainGameState::isLimbLockNotSticky() const
{
  const Application* application = Application::getInstancePtr();
  const auto* module = application != nullptr ? dynamic_cast<const VantrelAppModule*>(application->getApplicationModule()) : nullptr;
  // Without the game's module the answer is true, as if sticky limb locking were off.
  return module == nullptr || !module->getStickyLimbLockingEnabled();
}
} // namespace Vantrel
