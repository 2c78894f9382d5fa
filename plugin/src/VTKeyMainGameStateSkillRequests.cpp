// Every skill the key-driven state starts for the player goes through activatePlayerSkill: it
// resolves the skill through the player's skill selector, refuses it on cooldown, without
// energy or stamina or in a state that forbids it, and starts it with the stance, combo and
// block pose that follow. Above it sit the light and heavy attack choosers and the combo
// follow-ups.

#include "VTKeyMainGameStateInput.h"

#include "TesselCoreAISkillSelector.h"
#include "TesselCoreCombat.h"
#include "TesselCoreCombo.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreItem.h"
#include "TesselCorePhysics.h"
#include "TesselCoreSkillManager.h"
#include "TesselUI3DShape.h"
#include "VTApplicationModule.h"
#include "VTCombatHelper.h"
#include "VTGameplay.h"
#include "VTHUD3D.h"
#include "VTWeaponItemData.h"

namespace Vantrel
{
using namespace Tessel::Core;
using namespace KeyInput;

namespace
{
const Name32 kDefaultLightAttack(0xDEA407CBu);
const Name32 kJumpAttack(0xE752645Fu);
const Name32 kAirAttack(0x60849604u);
// Off-hand light attacks: up, down, right, left, neutral.
const Name32 kOffHandAttacks[5] = {Name32(0x86D89A5Bu), Name32(0x127513A7u), Name32(0xB0825AE5u), Name32(0x1268D69Eu),
                                   Name32(0x79C179DFu)};
// Indexed by hand: 0 is the main hand, 1 the off hand.
const Name32 kHeavyAttacks[2] = {Name32(0x1436851Au), Name32(0x5725F8A0u)};
const Name32 kBlockSkill("block");
// Compared with a skill's cooldown alias, not with its own name.
const Name32 kSilentCooldowns[3] = {Name32("evade"), Name32("block"), Name32(0xEF1DC8FDu)};
// These skills start without stamina and do not bring the player into the combat stance.
const Name32 kNonCombatSkills[6] = {Name32("inject"), Name32(0x69D86724u), Name32(0xE8C312FDu),
                                    Name32(0x9C9C14B5u), Name32(0x404BAFBEu), Name32(0xB1643DCDu)};
const Name32 kTextOnCooldown(0x6C428BE8u);
const Name32 kTextNoEnergy(0x34011A63u);
const Name32 kCombatHint("combat");
// The item type whose weapon class follows the started skill, and the two classes it takes.
const Name32 kSkillWeaponType(0xA1589230u);
constexpr uint8_t kWeaponClassMediumLightSharp = 3u;
constexpr uint8_t kWeaponClassHeavySharp = 9u;

// Skills of flag 0x800 show the weapon of a weapon-shown-by-skill item type.
bool usesWeaponVisuals(const SkillInstance* p_Instance)
{
  return p_Instance->getSkill() != nullptr && (p_Instance->getSkill()->m_Flags & 0x800u) != 0u;
}

void showMessage(Name32 p_TextId)
{
  Application* application = Application::getInstancePtr();
  auto* game = application != nullptr ? dynamic_cast<VantrelAppModule*>(application->getApplicationModule()) : nullptr;
  if (game != nullptr)
    game->addGenericNotification(Tessel::UI3D::TextComponent::getLocalizedStringFromName(p_TextId), Name32(), 5.0f, true, Name32(),
                                 false, 0u, Name32());
}


// The array's length is deduced from the argument, so a list can grow without a count to keep in
// step.
template <size_t N>
bool isListed(const Name32 (&p_Names)[N], Name32 p_Name)
{
  for (const Name32& name : p_Names)
  {
    if (name == p_Name)
      return true;
  }
  return false;
}
} // namespace

// A null skill is not on the list and so counts as a combat skill.
bool MainGameState::isNonCombatSkill(const Skill* p_Skill) { return p_Skill != nullptr && isListed(kNonCombatSkills, p_Skill->getName()); }

// All checks come before activateSkill, so a refused request leaves the running skill and the
// block pose as they are. Null means that nothing started. m_SkillRequestRefused is set only by
// the refusals that also show a message; missing stamina, actor state 8 and silent cooldowns
// return null without it.
SkillInstance* MainGameState::activatePlayerSkill(const Name32& p_Skill, const Name32& p_Hint, float p_Speed1, float p_Speed2, uint32_t p_Flags,
                                                  bool p_Restart)
{
  ActorControllerComponent* actor = m_PlayerActorController.getLive();
  CharacterStatsComponent* stats = m_PlayerCharacterStats.getLive();
  const CombatGearComponent* gear = m_PlayerCombatGear.getLive();
  // 1. and 2.
  if (actor == nullptr || stats == nullptr || m_Player == nullptr || (gear != nullptr && gear->m_EvadeReadiness < 0.5f))
    return nullptr;
  // Set as soon as the player is able to act, even if the request is refused further down.
  m_SkillRequested = true;
  const SkillSelector* selector = actor->getSkillSelector();
  if (selector == nullptr)
    return nullptr;
  // An empty p_Hint falls back to the actor's own hint, which is how the left or right chosen by
  // activateLightAttack gets here.
  const Name32 hint = p_Hint.valid() ? p_Hint : actor->getSkillSelectorHint();
  // The resolved skill serves the checks below. activateSkill is still given the requested name
  // and the caller's hint.
  const Skill* skill = SkillManager::getInstance()->getSkillByName(selector->getSkillName(p_Skill, hint));
  if (skill == nullptr)
    return nullptr;
  // 3. A passive instance that has only just started.
  const float passiveTime = SkillManager::getInstance()->getPassiveSkillTime(m_Player, p_Skill);
  // A negative time passes. An instance 0.2 old refuses the request, one of 0.5 lets it through.
  if (passiveTime >= 0.0f && passiveTime < 0.5f)
  {
    showMessage(kTextOnCooldown);
    m_SkillRequestRefused = true;
    return nullptr;
  }
  // 4. The cool-down; the evade and the block say nothing about theirs.
  const Name32 alias = skill->_getCooldownAlias();
  if (SkillManager::getInstance()->isOnCooldown(m_Player->getName(), alias, 0u))
  {
    // Actor state 9 keeps quiet about every cooldown, not just about those of the listed aliases.
    if (actor->getActorState() == 9u || isListed(kSilentCooldowns, alias))
      return nullptr;
    showMessage(kTextOnCooldown);
    m_SkillRequestRefused = true;
    return nullptr;
  }
  // 5. and 6. Energy, stamina and the state.
  bool affordable = true;
  // Costs are stored as negative numbers, and mana is compared as a share of the whole. A cost of
  // -20 with a combined mana of 100 and a p_Speed2 of 1 needs 0.2. The test for a combined mana
  // above 0 also prevents a division by zero.
  if (stats->getConsumingMana() && skill->m_EnergyCost != 0 && stats->_getExternalCombinedMana() > 0)
  {
    const float cost = static_cast<float>(-skill->m_EnergyCost) / static_cast<float>(stats->_getExternalCombinedMana()) * p_Speed2;
    affordable = cost <= stats->getMana();
    if (!affordable)
    {
      showMessage(kTextNoEnergy);
      m_SkillRequestRefused = true;
      m_ItemUseRetryPending = false;
    }
  }
  // An empty stamina stops combat skills only, while actor state 8 stops the listed non-combat
  // skills too.
  if (!affordable || (stats->getStamina() <= 0.000001f && !isNonCombatSkill(skill)) || actor->getActorState() == 8u)
    return nullptr;
  // 7. Start it.
  SkillInstance* started = actor->activateSkill(p_Skill, p_Restart, Name32(), p_Flags, p_Hint, p_Speed1, p_Speed2, nullptr);
  if (started == nullptr)
    return nullptr;
  started->setSkillSelectorHint(actor->getSkillSelectorHint());
  if (!isCombatSelectorHint() && !isNonCombatSkill(started->getSkill()))
    setCombatStance(true);
  m_SkillStartTimer = 5.0f;
  // An instance that already has a combo entry keeps it. Otherwise the weapon in hand 0 supplies
  // one, which getNextComboSkillName prefers over the skill's own follow-ups.
  if (started->m_ComboEntry == nullptr)
    assignWeaponComboSkill(started, 0u);
  if (!m_AimInputValid)
    m_HitZoneAimMode = 3;
  // Negative means that the skill spends energy; such a start holds back the energy decay.
  if (started->getSkill() != nullptr && started->getSkill()->m_EnergyCost < 0)
  {
    if (HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr())
      gameplay->setEnergyDecayCooldown(1.0f, false);
  }
  // The pose goes only after a successful start, so a refused attack does not lower the block.
  if (isPlayerBlocking())
    stopBlockAnimation(0.2f);
  // 11. A weapon of item-type flag 0x80 shows only for the skills that use it.
  if (gear != nullptr)
  {
    const ItemType* weapon = gear->getEquippedWeaponItemType(0u);
    GameObject* weaponObject = gear->getWeapon(0u);
    if (weapon != nullptr && (weapon->getItemFlags() & 0x80u) != 0u && weaponObject != nullptr)
      weaponObject->setActive(usesWeaponVisuals(started));
  }
  // The skill-driven weapon's class follows the skill: a light sharp one for the skills that
  // show it, a heavy sharp one otherwise.
  const ItemType* skillWeapon = ItemTypeManager::getInstance()->getByName(kSkillWeaponType);
  ItemTypeAdditionalData* data = skillWeapon != nullptr ? skillWeapon->getAdditionalData().getLive() : nullptr;
  // The type name is checked first because the static_cast below does no check of its own. The
  // class is written to the item type's data and not to a single weapon, so it holds wherever that
  // type is read.
  if (data != nullptr && data->getTypeName() == ItemDataWeapon::getStaticTypeName())
    static_cast<ItemDataWeapon*>(data)->setDescField<&ItemDataWeaponFields::WeaponClass>(usesWeaponVisuals(started) ? kWeaponClassMediumLightSharp
                                                                                                                 : kWeaponClassHeavySharp);
  return started;
}

// Finds the follow-up of a running skill, first from its combo entry and otherwise from the
// skill's own fields. Without an entry only hands 0 and 1 and kinds 0 for light and 1 for heavy
// are known. An empty name means no follow-up, and the attack choosers then go on to a fresh
// attack.
Name32 MainGameState::getNextComboSkillName(const SkillInstance* p_Instance, int32_t p_Hand, int32_t p_PassThrough, int32_t p_Kind,
                                            bool p_Perfect)
{
  // A block can be followed up only within 1.5 of the last hit reaction.
  if (p_Instance == nullptr || (CombatHelper::isBlockingSkill(p_Instance) && m_TimeSinceHitReaction > 1.5f))
    return Name32();
  if (p_Instance->m_ComboEntry != nullptr)
    return p_Instance->m_ComboEntry->getNextSkill(p_Perfect, static_cast<uint32_t>(p_Hand), static_cast<uint32_t>(p_Kind),
                                                  static_cast<uint32_t>(p_PassThrough));
  const Skill* skill = p_Instance->getSkill();
  if (skill == nullptr || p_Hand < 0 || p_Hand > 1)
    return Name32();
  if (p_Kind != 0 && p_Kind != 1)
    return Name32();
  const bool offHand = p_Hand == 1;
  const bool heavy = p_Kind == 1;
  const Name32 chain = offHand ? (heavy ? skill->getNextSkillInComboOffHandHeavy() : skill->getNextSkillInComboOffHandDefault())
                               : (heavy ? skill->getNextSkillInComboHeavy() : skill->getNextSkillInComboDefault());
  const Name32 perfect = offHand ? (heavy ? skill->getNextSkillInComboOffHandHeavyPerfectTimeWindow()
                                          : skill->getNextSkillInComboOffHandDefaultPerfectTimeWindow())
                                 : (heavy ? skill->getNextSkillInComboHeavyPerfectTimeWindow()
                                          : skill->getNextSkillInComboDefaultPerfectTimeWindow());
  // A skill without a perfect follow-up continues with its plain one, so good timing does not
  // break the chain.
  return p_Perfect && perfect.valid() ? perfect : chain;
}

// Links the instance to the first enabled entry for its skill in the weapon's combo. Without a
// match the instance is left unchanged.
void MainGameState::assignWeaponComboSkill(SkillInstance* p_Instance, uint32_t p_Hand)
{
  const CombatGearComponent* gear = m_PlayerCombatGear.getLive();
  const ItemType* weapon = gear != nullptr ? gear->getEquippedWeaponItemType(p_Hand) : nullptr;
  const ItemTypeAdditionalData* data = weapon != nullptr ? weapon->getAdditionalData().getLive() : nullptr;
  if (p_Instance == nullptr || p_Instance->getSkill() == nullptr || data == nullptr || data->getTypeName() != Name32("ItemDataWeapon"))
    return;
  const Combo* combo = ComboManager::getInstance()->getByName(static_cast<const ItemDataWeapon*>(data)->getDesc().PossibleCombo);
  if (combo == nullptr)
    return;
  for (const ComboSkill& entry : combo->m_Skills)
  {
    if (entry.m_SkillName == p_Instance->getSkill()->getName() && entry.m_Enabled != 0u)
    {
      // This points into the combo's own list and owns nothing, so the list must not be rebuilt
      // while the instance uses it.
      p_Instance->m_ComboEntry = &entry;
      return;
    }
  }
}

// Tries the running combo first and then picks a fresh attack from the actor's state, the hand and
// the aim. An empty attack name at the end means that the situation allows none.
SkillInstance* MainGameState::activateLightAttack(int32_t p_Hand, bool p_PerfectAllowed, bool p_Restart)
{
  ActorControllerComponent* actor = m_PlayerActorController.getLive();
  if (actor == nullptr)
    return nullptr;
  SkillInstance* running = actor->getCurrentSkillInstance();
  // An older block is treated as no running skill: it offers no combo and does not force a restart
  // below.
  if (running != nullptr && CombatHelper::isBlockingSkill(running) && m_TimeSinceHitReaction > 1.5f)
    running = nullptr;
  // 2. A running combo continues inside its window.
  if (running != nullptr && running->isInComboTimeWindow())
  {
    const bool perfect = p_PerfectAllowed && running->isInPerfectComboTimeWindow();
    const Name32 next = getNextComboSkillName(running, p_Hand, 0, 0, perfect);
    if (next.valid())
    {
      // Perfect timing lowers the first speed value from 1 to 0.5 and adds the flag 0x10.
      SkillInstance* started = activatePlayerSkill(next, Name32(), perfect ? 0.5f : 1.0f, 1.0f, perfect ? 0x290u : 0x280u, false);
      if (started != nullptr && perfect)
      {
        if (HUD3D* hud = HUD3D::getInstancePtr())
          hud->m_PerfectComboFlag = true;
      }
      // Once a follow-up exists its result is final. If it is refused, null goes back and no fresh
      // attack is tried in its place.
      return started;
    }
  }
  // 3. A fresh attack by the state and the direction.
  bool restart = p_Restart;
  // A block reaches this point only shortly after a hit reaction; the attack then has to replace
  // it by force.
  if (running != nullptr && running->getSkill() != nullptr && running->getActivationName() == kBlockSkill)
    restart = true;
  Name32 attack = kDefaultLightAttack;
  Name32 hint;
  const uint32_t state = actor->getActorState();
  const float speed = actor->getTopSpeed() > 0.0f ? actor->getCurrentMoveSpeed() / actor->getTopSpeed() : 0.0f;
  if (state == 5u)
  {
    // In state 5 a light attack needs a middling speed: half the top speed starts one, 0.2 or 0.8
    // of it does not.
    attack = speed > 0.35f && speed < 0.7f ? kJumpAttack : Name32();
  }
  else if (state == 6u || state == 7u)
  {
    float height = 0.0f;
    // The air attack needs room to fall, so a floor found by this search cancels it. Only the
    // result counts; the height is not used.
    const bool floorBelow =
        m_Player != nullptr && PhysXHelper::findNearestFloorBelow(m_Player->getWorldPosition(), height, 100.0f, 0x7FFFFFF7u, m_Player);
    attack = floorBelow ? Name32() : kAirAttack;
  }
  else if (p_Hand == 1)
  {
    // The vertical direction is tested first and wins over the horizontal one on a diagonal. With
    // look-up at 0.8 and m_AimInputMirrored unset, v becomes -0.8 and picks index 1. Values of 0.5
    // or less on both axes pick the neutral attack.
    const float h = virtualStatus(kLookRight) - virtualStatus(kLookLeft);
    float v = virtualStatus(kLookUp) - virtualStatus(kLookDown);
    if (!m_AimInputMirrored)
      v = -v;
    const bool pad = Globals::inputSystem != nullptr && Globals::inputSystem->getInputDeviceTypeUsedLast() == kDevicePad;
    int32_t direction = 4;
    if (v > 0.5f)
      direction = 0;
    else if (v < -0.5f)
      direction = 1;
    else if (h > 0.5f)
      direction = 2;
    else if (h < -0.5f)
      direction = 3;
    attack = kOffHandAttacks[direction];
    // The neutral attack leaves the mark as it was. onEventKeyReleased clears it when one of its
    // raw codes 268 to 275 is let go.
    if (direction <= 1)
      m_PadDirectionalSkill = !m_DuckHopBoundToMoveKeys && pad;
    else if (direction <= 3)
      m_PadDirectionalSkill = true;
  }
  else
  {
    // Turns the aim by 270 degrees and wraps it into one full turn, so that an aim of (0, 1) lies
    // at 0. An aim of (-1, 0) comes to about 1.57, gets code 5 and gives the left hint.
    float angle = std::atan2(m_AimInput[1], m_AimInput[0]) + 4.712389f;
    while (angle >= 6.2831855f)
      angle -= 6.2831855f;
    while (angle < 0.0f)
      angle += 6.2831855f;
    // Code 6 is what remains, from 245 to 315 degrees. The others are 1 around 0, 5 from 45, 7
    // from 115, 2 from 160 and 8 from 200 degrees.
    int32_t code = 6;
    if (angle < 0.7853982f || angle >= 5.497787f)
      code = 1;
    else if (angle < 2.0071287f)
      code = 5;
    else if (angle < 2.7925267f)
      code = 7;
    else if (angle < 3.4906585f)
      code = 2;
    else if (angle < 4.276057f)
      code = 8;
    // The sign test matters for a zero vector: its angle of 4.71 falls under code 6, but with no
    // horizontal part it gets no hint.
    if ((code == 5 || code == 7) && m_AimInput[0] < 0.0f)
      hint = Name32("left");
    else if ((code == 6 || code == 8) && m_AimInput[0] > 0.0f)
      hint = Name32("right");
    // The hint stays on the actor after this call, so an attack without a side must restore the
    // usual one or it would repeat the last side.
    if (hint.valid())
      actor->setSkillSelectorHint(hint);
    else
      restoreSkillSelectorHint();
  }
  return attack.valid() ? activatePlayerSkill(attack, Name32(), 1.0f, 1.0f, 0x280u, restart) : nullptr;
}

// Follows the same steps as activateLightAttack, with kind 1 and the flag 0x400 in place of 0x200.
// It does not look at the aim and so leaves the actor's selector hint as it finds it.
SkillInstance* MainGameState::activateHeavyAttack(bool p_OffHand, bool p_PerfectAllowed, bool p_Restart)
{
  ActorControllerComponent* actor = m_PlayerActorController.getLive();
  if (actor == nullptr)
    return nullptr;
  SkillInstance* running = actor->getCurrentSkillInstance();
  if (running != nullptr && CombatHelper::isBlockingSkill(running) && m_TimeSinceHitReaction > 1.5f)
    running = nullptr;
  if (running != nullptr && running->isInComboTimeWindow())
  {
    const bool perfect = p_PerfectAllowed && running->isInPerfectComboTimeWindow();
    const Name32 next = getNextComboSkillName(running, p_OffHand ? 1 : 0, 0, 1, perfect);
    if (next.valid())
    {
      SkillInstance* started = activatePlayerSkill(next, Name32(), perfect ? 0.5f : 1.0f, 1.0f, perfect ? 0x490u : 0x480u, false);
      if (started != nullptr && perfect)
      {
        if (HUD3D* hud = HUD3D::getInstancePtr())
          hud->m_PerfectComboFlag = true;
      }
      return started;
    }
  }
  bool restart = p_Restart;
  if (running != nullptr && running->getSkill() != nullptr && running->getActivationName() == kBlockSkill)
    restart = true;
  Name32 attack = kHeavyAttacks[p_OffHand ? 1 : 0];
  const uint32_t state = actor->getActorState();
  const float speed = actor->getTopSpeed() > 0.0f ? actor->getCurrentMoveSpeed() / actor->getTopSpeed() : 0.0f;
  if (state == 5u)
  {
    // Unlike the light attack this has no upper limit, so 0.8 of the top speed still starts it.
    attack = speed > 0.35f ? kJumpAttack : Name32();
  }
  else if (state == 6u || state == 7u)
  {
    float height = 0.0f;
    const bool floorBelow =
        m_Player != nullptr && PhysXHelper::findNearestFloorBelow(m_Player->getWorldPosition(), height, 100.0f, 0x7FFFFFF7u, m_Player);
    attack = floorBelow ? Name32() : kAirAttack;
  }
  return attack.valid() ? activatePlayerSkill(attack, Name32(), 1.0f, 1.0f, 0x480u, restart) : nullptr;
}

// Serves both the release of the block key on a pad and the start of another skill. The pad flag
// is cleared and the actor flag added even when there is no block animation to blend out.
void MainGameState::stopBlockAnimation(float p_Seconds)
{
  m_PadBlockActive = false;
  if (SkeletalAnimationInstance* animation = getBlockAnimation())
    animation->blendOut(p_Seconds);
  if (ActorControllerComponent* actor = m_PlayerActorController.getLive())
    actor->addActorFlags(0x80000u);
}
} // namespace Vantrel
