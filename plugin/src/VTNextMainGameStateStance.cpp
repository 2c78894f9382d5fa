// The state's input binding sets and action categories, the block stance with parries and
// hit immunity, and the weapon stance they share.

#include "TesselCoreApplication.h"
#include "TesselCoreCombat.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreSkeletalAnimationSystem.h"
#include "VTApplicationModule.h"
#include "VTAppModuleAccess.h"
#include "VTGameplay.h"
#include "VTLevelNames.h"
#include "VTNextMainGameState.h"
#include "VTKeypad.h"

#include <rapidjson/document.h>

#include <algorithm>

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
// Moves the controls between the hero, the keypad and the message panel by switching input
// categories, and runs the block stance from request to release. The panel updates compare what
// they find with s_Seen and act on a change. tryEnterBlockStance sets m_AlternateStance and
// restarts m_BlockHoldTime, updateBlockStance adds the frame time and watches the button, and
// leaveBlockStance hands the controls back once the minimum time is over. Stamina, m_BlockCooldown
// and the actor's state gate the entry, while parries and hit immunity run on timers of their own.
const Name32 kSpecialLevel(0x2D101D29u);
const Name32 kCategoryMovement("movement");
const Name32 kCategoryCamera("camera");
const Name32 kCategoryMenu("menu");
const Name32 kCategoryCombat("combat");
const Name32 kCombatCompanions[3] = {Name32(0x7774E5D8u), Name32(0x162752C3u), Name32(0x774C2E57u)};
const Name32 kCategoryTargetSwitch(0x26CB8BD2u);
const Name32 kCategoryStance(0x4F054875u);
const Name32 kCategoryStanceMoving(0xEF66BED8u);
const Name32 kCategoryKeypad(0xAC6126E8u);
const Name32 kCategoryPlayerMessage(0x0A09095Bu);
const Name32 kCategoryModuleFlag(0xB6988C00u);
const Name32 kCategoryEditor(0x96B13ACDu);
const Name32 kCategorySpecialLevel(0xA941DC76u);
const Name32 kCategoryOutsideSpecialLevel(0x1371CC6Cu);
const Name32 kActionSpecialA(0x2C4A954Eu);
const Name32 kActionSpecialB(0x7A119957u);
const Name32 kActionStance(0x0685B7B1u);
const Name32 kActionScreens(0xBDC3CCE2u);
const Name32 kActionMessageScreen(0x6E8DAC51u);
const Name32 kActionJump("jump");
const Name32 kActionMove("move");
const Name32 kBindingSetUser("User");
const Name32 kBindingSetNextMain("NextMain");
// Same hash as kCategoryStance, but used as an animation selector hint and not as an input
// category, so a change to one has to be weighed for the other.
const Name32 kStanceHint(0x4F054875u);
const Name32 kIdleHint(0x35048678u);
const Name32 kSpecialLevelHint(0xC3C9AB53u);
const Name32 kStanceSkill(0x79C179DFu);
const Name32 kStanceEntryAnimations[2] = {Name32(0xB62574F4u), Name32(0x62C36EF0u)};
const Name32 kBlockAction(0xB0EEDCA1u);
const Name32 kLightAttackAction(0x165219E6u);
const Name32 kHeavyAttackAction(0x9CC4E948u);
const Name32 kBlockFamilySkills[8] = {Name32(0x1268D69Eu), Name32(0xB0825AE5u), Name32(0xC9FD4752u), Name32(0xA32FEFD9u),
                                      Name32(0x86D89A5Bu), Name32(0x127513A7u), Name32(0x7ECDA255u), Name32(0x29077CEEu)};
constexpr uint32_t kActorFlagStance = 0x80000000u;
constexpr uint32_t kActorFlagStanceCleared = 0x800u;
// In seconds of m_BlockHoldTime. A block tapped for 0.1 s still shows the stance until 0.35 s are
// reached.
constexpr float kMinimumStanceTime = 0.35f;
constexpr float kCombatStanceSeconds = 5.0f;

// What the state saw of the screens that take the controls away, program-wide.
struct ObservedScreens
{
  bool keypadVisible = false;
  // The message fields matter in s_Seen alone: the panel is asked directly through PlayerMessages,
  // so in s_Reported they stay false.
  bool messageOpen = false;
  bool messageEditing = false;
};
// The state the input categories were last set for. An update that finds the same values returns
// early, so the categories are switched on a change and not in every frame.
ObservedScreens s_Seen;
// What the screens report now.
ObservedScreens s_Reported;

Name32 mainLevelName()
{
  return LevelManager::getInstance()->getMainLevelName();
}

// Without an input system this does nothing, so callers need no check of their own.
void setCategory(Name32 p_Category, bool p_Enabled)
{
  if (Globals::inputSystem != nullptr)
    Globals::inputSystem->setActionIdCategoryEnabled(p_Category, p_Enabled);
}

void setAction(Name32 p_Action, bool p_Enabled)
{
  if (Globals::inputSystem != nullptr)
    Globals::inputSystem->setActionIdEnabled(p_Action, p_Enabled);
}

// Combat and its three companion categories go on and off together; switching one alone would
// leave part of the fighting controls live behind a panel.
void setCombatCategories(bool p_Enabled)
{
  setCategory(kCategoryCombat, p_Enabled);
  for (const Name32& category : kCombatCompanions)
    setCategory(category, p_Enabled);
}
} // namespace

// Either source is enough: reporting the keypad as hidden does not make this false while Keypad
// itself still says it is open.
bool NextMainGameState::isKeypadScreenVisible() { return s_Reported.keypadVisible || Keypad::isKeypadOpen(); }
bool NextMainGameState::isPlayerMessageScreenOpen() { return PlayerMessages::isPanelActive(); }
bool NextMainGameState::isPlayerMessageScreenEditing() { return PlayerMessages::isPanelEditing(); }
void NextMainGameState::setKeypadScreenVisible(bool p_Visible) { s_Reported.keypadVisible = p_Visible; }
// Clears the records without touching an input category. A panel still open afterwards counts as
// newly opened at the next update; with both closed the updates see no change and switch nothing
// back on.
void NextMainGameState::resetObservedScreenStates()
{
  s_Seen = ObservedScreens();
  s_Reported = ObservedScreens();
}

// Reads 0 without an input system, which the tests against 0.5 in this file take as a button not
// pressed.
float NextMainGameState::actionValue(Name32 p_Action) const
{
  return Globals::inputSystem != nullptr ? Globals::inputSystem->getActionValue(p_Action) : 0.0f;
}

void NextMainGameState::initInputBindings()
{
  if (Next::InputSystem* input = Globals::inputSystem)
  {
    // A loaded document supplies the player's own set; without one the built-in NextMain set is
    // used. The other two binding methods have no such fallback and leave the active set alone.
    if (m_InputBindingsDocument != nullptr)
      input->setActiveInputActionBindingSet(*m_InputBindingsDocument, kBindingSetUser, true, true);
    else
      input->setActiveInputActionBindingSet(kBindingSetNextMain, true, true);
    // These belong to a passing mode, so they start off. The stance, keypad and message methods
    // switch them on when their mode begins.
    for (const Name32& category : {kCategoryTargetSwitch, kCategoryStance, kCategoryStanceMoving, kCategoryKeypad, kCategoryPlayerMessage})
      input->setActionIdCategoryEnabled(category, false);
    VantrelAppModule* module = appModule();
    input->setActionIdCategoryEnabled(kCategoryModuleFlag, module != nullptr && module->getBaseFlagByte() != 0u);
    input->setActionIdCategoryEnabled(kCategoryEditor, Application::hasInstance() && Application::getInstance()->getEditorRunning());
    if (module != nullptr)
    {
      // The new bindings take the look and limb-aim settings over.
      for (const char* setting : {"CameraYAxisInverted", "CameraXAxisInverted", "HorizontalLimbTargetingSyncedToCam",
                                  "VerticalLimbTargetingSyncedToCam"})
        module->setPropertyValue(Name32(setting), module->getPropertyValue(Name32(setting)));
    }
    cacheInputTweakables();
  }
  const Name32 level = mainLevelName();
  if (level == kSpecialLevel)
  {
    // Comes after the general set-up so that it has the last word: it also takes away the editor
    // and module-flag categories set above, and the next lines give back just what this level
    // uses.
    if (Globals::inputSystem != nullptr)
      Globals::inputSystem->setAllActionIdCategoriesEnabled(false);
    for (const Name32& category : {kCategoryMovement, kCategoryCamera, kCategorySpecialLevel, kCategoryMenu})
      setCategory(category, true);
    setAction(kActionSpecialA, true);
    setAction(kActionSpecialB, true);
  }
  else
  {
    setCategory(kCategoryOutsideSpecialLevel, false);
  }
  // Settles this action for every level: on in the detention center and the special level, off
  // elsewhere, whatever an earlier level left behind.
  setAction(kActionSpecialB, level == kDetentionCenter || level == kSpecialLevel);
  showBindingHint();
}

void NextMainGameState::showBindingHint()
{
  // Without an input system, or before a controller was the last device used, the _MK hint is
  // shown.
  const bool controller = Globals::inputSystem != nullptr && Globals::inputSystem->getInputDeviceTypeUsedLast() == 2u;
  TutorialHints::showOverlayHint(controller ? Name32("ID_CIT_HINT_TUTORIAL_03") : Name32("ID_CIT_HINT_TUTORIAL_03_MK"));
}

void NextMainGameState::switchToUserBindingSet()
{
  // Asks whether the state is active, where applyUserBindings asks whether it is on top of the
  // stack.
  if (!isActive() || Globals::inputSystem == nullptr || m_InputBindingsDocument == nullptr)
    return;
  Globals::inputSystem->setActiveInputActionBindingSet(*m_InputBindingsDocument, kBindingSetUser, true, true);
}

void NextMainGameState::applyUserBindings()
{
  if (Globals::inputSystem == nullptr || m_InputBindingsDocument == nullptr)
    return;
  // Below the menu the menu's own set stays active; the state takes the refreshed document up
  // when it is on top again (initInputBindings).
  const GameStateManager* states = GameStateManager::getInstance();
  // Without a state manager there is no menu set to protect, so the bindings are applied.
  if (states != nullptr && states->getTopGameState() != this)
    return;
  Globals::inputSystem->setActiveInputActionBindingSet(*m_InputBindingsDocument, kBindingSetUser, true, true);
}

void NextMainGameState::updateKeypadInputMode()
{
  const bool open = isKeypadScreenVisible();
  // Acting on the change alone also means the hero is stopped once, as the keypad opens, and not
  // for as long as it stays open.
  if (open == s_Seen.keypadVisible)
    return;
  m_InputBindingsDirty = open;
  setCategory(kCategoryKeypad, open);
  setCategory(kCategoryMovement, !open);
  setCombatCategories(!open);
  setAction(kActionScreens, !open);
  setCategory(kCategoryMenu, !open);
  // The panel stops the hero as it opens, but a stick still pushed in that frame starts him
  // again before the movement controls go away; with them away its release never reaches him,
  // so he would walk on with nothing held. Stop him as the controls go.
  if (open)
  {
    if (ActorControllerComponent* controller = actor())
      controller->stop(true, true);
  }
  s_Seen.keypadVisible = open;
}

void NextMainGameState::updatePlayerMessageInputMode()
{
  const bool open = isPlayerMessageScreenOpen();
  const bool editing = isPlayerMessageScreenEditing();
  // Editing is compared as well, because the panel can go from reading to typing while it stays
  // open, and movement depends on that.
  if (open == s_Seen.messageOpen && editing == s_Seen.messageEditing)
    return;
  if (open)
  {
    m_InputBindingsDirty = true;
    setCategory(kCategoryPlayerMessage, true);
    // Reading leaves the hero free to walk; typing takes movement away. When typing ends with the
    // panel still open, this line gives movement back while combat stays off.
    setCategory(kCategoryMovement, !editing);
    setCombatCategories(false);
    for (const Name32& action : {kActionMessageScreen, kActionJump, kActionScreens})
      setAction(action, false);
    setCategory(kCategoryMenu, false);
    if (editing)
    {
      if (ActorControllerComponent* controller = actor())
        controller->stop(true, true);
    }
  }
  else
  {
    m_InputBindingsDirty = false;
    setCategory(kCategoryPlayerMessage, false);
    setCategory(kCategoryMovement, true);
    setCombatCategories(true);
    for (const Name32& action : {kActionMessageScreen, kActionJump, kActionScreens})
      setAction(action, true);
    setCategory(kCategoryMenu, true);
  }
  s_Seen.messageOpen = open;
  s_Seen.messageEditing = editing;
}

void NextMainGameState::leaveBlockStance(float p_BlendTime)
{
  ActorControllerComponent* controller = actor();
  SkeletalAnimationComponent* animation = skeleton();
  // m_AlternateStance stays set on this early return, so updateBlockStance tries to leave again in
  // the next frame if the button is still up.
  if (controller == nullptr || animation == nullptr)
    return;
  // Too early, so the wish is only noted. Released at 0.10 s, the stance lasts until the hold time
  // reaches 0.35 s.
  if (m_BlockHoldTime < kMinimumStanceTime)
  {
    // The stance lasts its minimum time; the stance update leaves it then.
    m_BlockLeavePending = true;
    return;
  }
  m_BlockLeavePending = false;
  m_AlternateStance = false;
  if (SkeletalAnimationInstance* blend = m_BlendAnimation.get())
    blend->blendOut(p_BlendTime);
  // Back to idle when the combat timer has run out or the actor is in state 1; otherwise the fight
  // goes on and the combat hint is set instead.
  if (!(m_CombatStanceTimer > 0.0f) || controller->getActorState() == 1u)
  {
    // The special level's own hint must survive the end of a block, so idle does not overwrite it
    // there.
    if (!(mainLevelName() == kSpecialLevel && animation->m_AnimationSelectorActionHint == kSpecialLevelHint))
      animation->m_AnimationSelectorActionHint = kIdleHint;
  }
  else
  {
    animation->m_AnimationSelectorActionHint = Name32("combat");
    // Blocking counts as fighting: a timer with 1.2 s left starts again at the full 5 s.
    m_CombatStanceTimer = kCombatStanceSeconds;
  }
  // Just the skill started for the stance is ended; another skill that has taken over by now runs
  // on.
  if (SkillInstance* running = controller->getCurrentSkillInstance(); running != nullptr && running->getActivationName() == kStanceSkill)
  {
    running->cancel();
    controller->finishCurrentSkillInstance();
  }
  setAction(kActionStance, true);
  setCategory(kCategoryStance, false);
  setCategory(kCategoryStanceMoving, false);
  // Entering the stance took target switching away. It returns only if there is a locked target to
  // switch from.
  setCategory(kCategoryTargetSwitch, hasLockedTarget());
  m_BlockWindowTime = 0.0f;
}

void NextMainGameState::requeueInputAction(Name32 p_Action)
{
  m_ActionName = p_Action;
  if (Globals::inputSystem != nullptr)
    Globals::inputSystem->queueInputAction(p_Action, 1u, actionValue(p_Action));
}

bool NextMainGameState::isBlockFamilySkill(const SkillInstance* p_Instance)
{
  if (p_Instance == nullptr)
    return false;
  // Compares the activation name, whereas isPlayerBlocking also looks at the skill name; the two
  // are separate values.
  const Name32 name = p_Instance->getActivationName();
  return std::find(std::begin(kBlockFamilySkills), std::end(kBlockFamilySkills), name) != std::end(kBlockFamilySkills);
}

bool NextMainGameState::canEnterBlockStance() const
{
  // Attacks win over the block: with either attack input above half, the stance has to wait.
  if (m_BlockCooldown > 0.0f || actionValue(kLightAttackAction) > 0.5f || actionValue(kHeavyAttackAction) > 0.5f)
    return false;
  const ActorControllerComponent* controller = actor();
  if (controller == nullptr)
    return false;
  const uint32_t state = controller->getActorState();
  bool allowed = !isSkillUseLocked(false) && state != 5u;
  // A running skill replaces the answer above instead of adding to it, except for a skill with
  // player flag 0x40 whose first damage is still ahead. That one keeps the general answer and can
  // be broken off for a block before it hits.
  if (const SkillInstance* running = controller->getCurrentSkillInstance())
  {
    const Skill* skill = running->getSkill();
    const bool beforeDamage = skill != nullptr && (skill->m_PlayerFlags & 0x40u) != 0u &&
                              running->getTimeOfFirstDamageMessage() > running->getCurrentTime();
    if (!beforeDamage)
    {
      const float minimum = skill != nullptr ? skill->getMinSkillStateDuration() : 0.0f;
      // With m_ReleaseMark at 1.2 s and a minimum of 1.8 s, the block is refused at 1.5 s (0.3 s
      // after the mark) and granted at 1.7 s (0.5 s after it). Without a mark it is granted at
      // once.
      allowed = running->m_ReleaseMark <= 0.0f || running->hasReachedMinSkillStateDuration() ||
                running->getCurrentTime() - running->m_ReleaseMark >= 0.5f || minimum - running->getCurrentTime() <= 0.0f;
    }
  }
  if (state == 18u)
    return true;
  // In these states the time already spent being hit decides and the result in allowed is ignored.
  // The first half second refuses in all of them; state 18 has returned before this point.
  if (state >= 10u && state <= 24u)
  {
    if (controller->_getAlreadyBlockedFromBeingHit() < 0.5f)
      return false;
    if (state == 10u || state == 16u || state == 19u)
      return stats() != nullptr && stats()->getStaminaAbsolute() > 0;
    // Entry opens near the end of the reaction: of 1.4 s in all, 0.8 s spent leaves 0.6 s and is
    // refused, while 0.9 s spent leaves 0.5 s and is granted.
    if (state == 15u || state == 23u || state == 24u)
      return controller->_getTargetBlockedDuration() - controller->_getAlreadyBlockedFromBeingHit() < 0.55f;
    return false;
  }
  return allowed;
}

bool NextMainGameState::tryEnterBlockStance(ActionSkillRequest* p_Request)
{
  // Refused silently, unlike the lack of stamina below, which is reported through
  // notifyActionRefused.
  if (p_Request == nullptr || m_InputBlockTimer > 1e-6f)
    return false;
  CharacterStatsComponent* playerStats = stats();
  if (playerStats == nullptr || playerStats->getStaminaAbsolute() < 1e-6f)
  {
    notifyActionRefused(p_Request);
    return false;
  }
  // One press per cooldown takes 0.7 s off, and the flag keeps repeated presses from wearing it
  // down further. From 1.0 s it drops to 0.3 s and the block still waits; from 0.5 s it falls
  // below zero and the check below can pass in this same call.
  if (m_BlockCooldown > 0.0f && !m_BlockCooldownShortened)
  {
    m_BlockCooldown -= 0.7f;
    m_BlockCooldownShortened = true;
  }
  if (!canEnterBlockStance())
  {
    // The request stays queued while the button is held, so the block follows when it becomes
    // possible; a button already let go drops it.
    p_Request->m_Queued = actionValue(kBlockAction) > 0.5f ? 1u : 0u;
    return false;
  }
  ActorControllerComponent* controller = actor();
  SkeletalAnimationComponent* animation = skeleton();
  // The controller needs no null check here, since canEnterBlockStance has refused the case
  // without one.
  if (SkillInstance* running = controller->getCurrentSkillInstance())
    running->cancel();
  m_AlternateStance = true;
  if (SkeletalAnimationInstance* blend = m_BlendAnimation.get())
    blend->blendOut(0.2f);
  const uint32_t state = controller->getActorState();
  if (state == 0u && animation != nullptr)
  {
    if (SkeletalAnimationInstance* holster = animation->isAnimationPlaying(Name32(0x46F5C7B4u)))
      holster->stop();
  }
  else if (state == 18u || state == 10u || state == 19u)
  {
    // The hint is in place before the actor goes back to state 0, so whatever that change selects
    // already sees the stance.
    if (animation != nullptr)
      animation->m_AnimationSelectorActionHint = kStanceHint;
    controller->setActorState(0u, true, Name32(), nullptr, Name32());
  }
  if (animation != nullptr)
  {
    SkeletalAnimationSystem& system = animation->getAnimationSystem();
    const SkeletalAnimationInstance* first = system.getFirstWeightConsumingAnimation();
    if (first != nullptr && (first->getName() == kStanceEntryAnimations[0] || first->getName() == kStanceEntryAnimations[1]))
    {
      // An entry animation still leads, so the queued one is asked for and the system stepped by
      // 0.01 s here, without waiting for the next regular update.
      system._playQueuedAnimationIfApplicable(100u);
      system.updateAnimationInstances(0.01f, true);
    }
  }
  controller->addActorFlags(kActorFlagStance);
  if (animation != nullptr)
    animation->m_AnimationSelectorActionHint = kStanceHint;
  setAction(kActionMove, m_AnalogControl);
  setCategory(kCategoryStanceMoving, m_AnalogControl);
  // Exactly one of the two stance categories is on: the moving one with analog control, this one
  // without.
  setCategory(kCategoryStance, !m_AnalogControl);
  setCategory(kCategoryTargetSwitch, false);
  if (!m_AnalogControl)
    controller->setMoveDirection(glm::vec3(0.0f));
  setCombatStance(true);
  // The minimum time counts from this entry, and a leave wish from an earlier stance must not end
  // the new one.
  m_BlockHoldTime = 0.0f;
  m_BlockLeavePending = false;
  controller->removeActorFlags(kActorFlagStanceCleared);
  return true;
}

void NextMainGameState::updateBlockStance()
{
  if (m_AlternateStance)
  {
    m_BlockHoldTime += m_FrameTime;
    // The release is tested in every frame, so an early one is retried until the minimum time is
    // over. The branch below covers a button pressed again meanwhile: the noted wish still ends
    // the stance.
    if (!(actionValue(kBlockAction) > 0.5f))
      leaveBlockStance(0.2f);
    else if (m_BlockLeavePending && m_BlockHoldTime >= kMinimumStanceTime)
      leaveBlockStance(0.2f);
    return;
  }
  // Outside the stance a pending press goes back into the queue at each update, so the entry is
  // tried again.
  if (m_BlockPressPending)
    requeueInputAction(kBlockAction);
}

bool NextMainGameState::isPlayerBlocking() const
{
  const ActorControllerComponent* controller = actor();
  if (controller == nullptr || m_BlockCooldown > 0.0f)
    return false;
  const SkillInstance* running = controller->getCurrentSkillInstance();
  // A skill not named "block" suppresses blocking until its minimum duration is reached.
  if (running != nullptr && running->getSkillName() != Name32("block") && !running->hasReachedMinSkillStateDuration())
    return false;
  // Without analog control a fitting skill must run and the button be held. With it the stance
  // alone counts, so after a tap of 0.1 s the hero goes on blocking until the stance ends.
  if (!m_AnalogControl)
  {
    const bool stanceSkill = running != nullptr && (running->getActivationName() == kStanceSkill ||
                                                    (isBlockFamilySkill(running) && running->hasReachedMinSkillStateDuration()));
    if (!stanceSkill || !(actionValue(kBlockAction) > 0.5f))
      return false;
  }
  else if (!m_AlternateStance)
  {
    return false;
  }
  const CharacterStatsComponent* playerStats = stats();
  return playerStats != nullptr && playerStats->getStaminaAbsolute() > 1e-6f;
}

void NextMainGameState::onPlayerParried()
{
  timeSinceParry() = 0.0f;
  if (CharacterStatsComponent* playerStats = stats())
    playerStats->changeStaminaAbsolute(20);
  // The larger value wins, so a parry never shortens immunity: 0.2 s becomes 0.75 s, while 2 s
  // stays 2 s.
  m_HitImmunityTimer = std::max(m_HitImmunityTimer, 0.75f);
}

void NextMainGameState::updateHitImmunity(float p_Seconds)
{
  // The timer stands still during finishers and cutscene sequences, so the immunity is not used up
  // while the player cannot act.
  if (!(m_HitImmunityTimer > 0.0f) || isFinisherSequencePlaying() || TimedActionSequenceManager::getInstance()->isSomeActionSequencePlayingThatNeedsCutsceneGameState())
    return;
  m_HitImmunityTimer -= p_Seconds;
}
} // namespace Vantrel
