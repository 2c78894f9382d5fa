// The tutorial's prompts during an enemy attack: a started skill's timing becomes block windows
// and evade marks, and every frame the windows count down and the one closest to opening shows
// its hint shapes.

#include "TesselCoreCombat.h"
#include "TesselCoreCombatReport.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreLog.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreTimer.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTGameplay.h"
#include "VTNextMainGameState.h"
#include "VTPropertyNames.h"
#include "VTTutorialHintWindows.h"

#include <algorithm>

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::UI3D::ImageComponent;
using Tessel::UI3D::Shape;
using Tessel::UI3D::ShapeManager;

namespace
{
// Prompts come up a little before the moment they answer and stay a moment after it.
constexpr float kHintLeadSeconds = 0.65f;
constexpr float kMarkHintTrailSeconds = 1.0f;
// Caps how long a hit's own window length can hold a hint open: a length of 12 counts as 10.
constexpr float kMaxHitHintSeconds = 10.0f;
// A hit at 1.0 s gives an evade mark at 0.85 s; a hit at 0.1 s gives one at 0, which fires on the
// next update.
constexpr float kEvadeLeadSeconds = 0.15f;
// Measured to the start of the window, which already lies 0.65 s before the moment itself, so a
// hint can appear up to 3.15 s ahead of the blow.
constexpr float kHintShowAhead = 2.5f;
constexpr float kMarkedHintMinSeconds = 0.5f;
constexpr float kEvasiveSkillOfferSeconds = 1.0f;
constexpr float kDirectionEpsilon = 1e-6f;
constexpr uint32_t kAttackingActorState = 9u;
constexpr int32_t kEvadeOnlyKind = 5;
constexpr uint32_t kNoBlockPromptSkillFlag = 0x40000u;
constexpr uint32_t kUnblockableSkillFlag = 0x20u;
constexpr uint32_t kResumedInstanceFlag = 0x100u;
constexpr uint32_t kPromptedHitFlag = 0x80u;
constexpr uint32_t kUnblockableHitFlag = 0x1000000u;
// Limits which message bits can call for a prompt. Bit 0x400, for one, is not in the mask, so a
// hit sharing just that bit with the player gets none this way.
constexpr uint32_t kPromptedMessageMask = 0x2FBF8u;
constexpr uint8_t kSideEvadeHitKind = 3u;
constexpr uint8_t kBackEvadeHitKind = 1u;
const Name32 kSideEvadeSkill(0x66A9B959u);
const Name32 kBackEvadeSkill(0x33A56829u);
// A skill of this name is hinted whoever the player has locked on.
const Name32 kAnyAttackerSkill(0x0048A48Du);
const Name32 kHintClock(0xE95D30FCu);
const Name32 kHintSound(0x944B41D6u);
const Name32 kAlphaProperty(0x7E03A593u);
// Senders are cast to GameObject on the strength of this type name.
const Name32 kSkillEventSource("GameObject");

struct TimingMarkKind
{
  Name32 mark;
  int32_t kind;
};
// Marks with other names are passed over. Kind 5 is missing here, so an evade-only hint can come
// from a hit but not from a mark.
const TimingMarkKind kTimingMarkKinds[] = {{Name32(0x7EF56DFFu), 0}, {Name32(0x67A59006u), 1}, {Name32(0xD6DE76CBu), 2},
                                           {Name32(0xA9A1C5F8u), 3}, {Name32(0xA289DBA8u), 4}};

// The prompt text of a kind; none for an evade.
Name32 hintNameOfKind(int32_t p_Kind)
{
  switch (p_Kind)
  {
  case 0:
  case 4:
    return Name32(0xC9FD4752u);
  case 1:
    return Name32(0xA32FEFD9u);
  case 2:
    return Name32(0x1268D69Eu);
  case 3:
    return Name32(0xB0825AE5u);
  default:
    return Name32::Blank;
  }
}

// The direction to block a hit from: its horizontal direction, forwards when it has none.
int32_t blockKindOfDirection(const glm::vec2& p_Direction)
{
  // The x axis is tested first and decides for diagonal hits: (0.1, 0.9) gives kind 2, not 1. The
  // small threshold keeps rounding noise from counting as a direction.
  if (p_Direction.x > kDirectionEpsilon)
    return 2;
  if (p_Direction.x < -kDirectionEpsilon)
    return 3;
  if (p_Direction.y > kDirectionEpsilon)
    return 1;
  if (p_Direction.y < -kDirectionEpsilon)
    return 0;
  return 4;
}

// Looked up by id on each use instead of holding a pointer. The result is null without a manager,
// so callers test it.
Shape* hintShape(const ObjectID& p_Id)
{
  ShapeManager* shapes = ShapeManager::getInstancePtr();
  return shapes != nullptr ? shapes->getObjectByID(p_Id) : nullptr;
}

void showHintShape(uint32_t p_Index, bool p_Animate)
{
  Shape* shape = hintShape(g_TutorialHintSkillShapes[p_Index]);
  if (shape == nullptr)
    return;
  // Shape 0 is the backdrop and is handled through its alpha alone; the others are switched with
  // their visibility.
  if (p_Index == 0u)
  {
    shape->stopAnimatingProperty(kAlphaProperty);
    if (p_Animate)
      shape->animate(kAlphaProperty, 1.0f, 0.05f, 0u);
    else
      shape->setAlphaValue(1.0f);
    return;
  }
  // Animations left from an earlier showing are stopped first, so that they do not work against
  // the values set below.
  shape->stopAnimatingProperty(kAlphaProperty);
  shape->stopAnimatingProperty(kScale);
  shape->setVisible(true);
  shape->setAlphaValue(1.0f);
  if (p_Animate)
  {
    // The arrow pops in: it starts larger and shrinks to its size.
    shape->setScale(glm::vec3(1.5f));
    shape->animate(kScale, Tessel::Foundation::NonRTTIAny(glm::vec3(1.0f), Name32("Vector3")), 0.5f, 0u);
  }
  else
  {
    shape->setScale(glm::vec3(1.0f));
  }
  // Arrows go back to white because markActiveBlockHint may have coloured them during an earlier
  // hint. Shape 5 is never coloured there and needs no reset.
  if (p_Index != 5u)
  {
    if (ImageComponent* image = shape->getComponentByName<ImageComponent>())
      image->setImageColor(glm::vec4(1.0f));
  }
}

void hideHintShape(uint32_t p_Index)
{
  Shape* shape = hintShape(g_TutorialHintSkillShapes[p_Index]);
  if (shape == nullptr)
    return;
  // The backdrop fades out and is not made invisible, which is why showHintShape can bring it back
  // through alpha alone.
  if (p_Index == 0u)
  {
    shape->stopAnimatingProperty(kAlphaProperty);
    shape->animate(kAlphaProperty, 0.0f, 0.2f, 0u);
    return;
  }
  shape->setVisible(false);
}

void hideHintShapeAtOnce(uint32_t p_Index)
{
  if (Shape* shape = hintShape(g_TutorialHintSkillShapes[p_Index]))
    shape->setVisible(false);
}

// The attacker still runs the hinted attack: alive, attacking, with the same skill instance.
bool attackStillRuns(const PendingDirectionalBlockHint& p_Window)
{
  // The instance is compared by pointer, so a fresh run of the same skill does not keep an old
  // window alive. A window made without an instance matches only while the controller has none
  // either.
  const ActorControllerComponent* owner = p_Window.owner.getLive();
  return owner != nullptr && owner->getActorState() == kAttackingActorState &&
         owner->getCurrentSkillInstance() == p_Window.skillInstance;
}

GameObject* ownerObject(const PendingDirectionalBlockHint& p_Window)
{
  const ActorControllerComponent* owner = p_Window.owner.getLive();
  return owner != nullptr ? owner->getGameObject() : nullptr;
}

// A block hint is for an attacker the player faces: the implant must teach block hints, and the
// player must have that attacker locked on (unless the skill is hinted for any attacker).
bool canShowBlockHint(const PendingDirectionalBlockHint& p_Window)
{
  GameObject* attacker = ownerObject(p_Window);
  if (attacker == nullptr || !g_ImplantModifierTotals.Flags[ImplantModifierTotals::kDirectionalBlockHints])
    return false;
  const NextMainGameState* state = NextMainGameState::hasInstance() ? NextMainGameState::getInstance() : nullptr;
  return state != nullptr && state->matchesLockOnTarget(attacker, p_Window.skillName == kAnyAttackerSkill);
}

// Kinds 0 and 4 share arrow 1; kinds 1 to 3 have arrows 2 to 4; kind 5 the unblockable sign.
uint32_t arrowOfKind(int32_t p_Kind)
{
  // Kind 2 gives shape 3. Kind 5 needs its own case, as adding one would give 6. The result is
  // used as an index, so kinds must stay within 0 to 5.
  return p_Kind == 4 ? 1u : static_cast<uint32_t>(p_Kind == kEvadeOnlyKind ? 5 : p_Kind + 1);
}

// Shows the shapes of the window's kind; an arrow already up for the same kind does not pop again.
void showBlockHint(int32_t p_Kind, int32_t p_Previous)
{
  // A kind without a shape of its own still brings up the backdrop and the sound.
  if (p_Kind >= 0 && p_Kind <= kEvadeOnlyKind)
  {
    // Kinds 0 and 4 use the same arrow, so going from one to the other must not make it pop again.
    const bool sameArrow = p_Kind == 0 || p_Kind == 4 ? (p_Previous == 0 || p_Previous == 4) : p_Previous == p_Kind;
    const uint32_t shown = arrowOfKind(p_Kind);
    showHintShape(shown, !sameArrow);
    // Starts at 1 to leave the backdrop alone; every arrow but the wanted one goes without a fade.
    for (uint32_t index = 1u; index < kTutorialHintShapeCount; ++index)
    {
      if (index != shown)
        hideHintShapeAtOnce(index);
    }
  }
  showHintShape(0u, p_Previous != p_Kind);
  SoundSystem::playUISound(kHintSound, false);
}

// Clears the flags but leaves the rest of activeBlockHint as it was. removeSkillHintWindows tests
// the owner kept there, so its list clean-up goes on working between hints.
void closeActiveBlockHint()
{
  CombatReport::promptHidden(ownerObject(activeBlockHint), activeBlockHint.skillName);
  activeBlockHintShown = false;
  activeBlockHintMarked = false;
  for (uint32_t index = 0u; index < kTutorialHintShapeCount; ++index)
    hideHintShape(index);
}

// Blanks the name on the step that uses up the time: an offer of 1.0 with steps of 0.4 goes to
// 0.6, 0.2 and then below zero, where it ends. An offer already over is left alone.
void countDownOffer(Name32& p_Skill, float& p_Time, float p_Seconds)
{
  if (p_Time <= 0.0f)
    return;
  p_Time -= p_Seconds;
  if (p_Time <= 0.0f)
    p_Skill = Name32::Blank;
}
} // namespace

void clearTutorialHintWindows()
{
  // The lists give their memory back: a cleared state holds no block of the engine's allocator.
  PendingDirectionalBlockHints().swap(hintWindows);
  PendingEvasiveMoveHints().swap(evasiveMoveMarks);
  // Dropping the owner also makes removeSkillHintWindows return early until another hint has been
  // shown. Shapes on screen are not touched by this function.
  activeBlockHint = PendingDirectionalBlockHint();
  activeBlockHintShown = false;
  activeBlockHintMarked = false;
  evasiveMoveHintSkill = Name32::Blank;
  evasiveMoveHintTime = 0.0f;
  directionalBlockHintSkill = Name32::Blank;
  directionalBlockHintTime = 0.0f;
}

bool HardCodedGameplay::onEventSkillStartedHintWindows(const EventArgs* p_Args)
{
  // The type tag is tested before the static cast, which has no check of its own; other kinds of
  // arguments leave args null and the event is ignored.
  const auto* args = p_Args != nullptr && p_Args->getType() == EventArgs::kTypeObjectSkill ? static_cast<const ObjectSkillEventArgs*>(p_Args) : nullptr;
  Object* sender = args != nullptr ? args->getSender() : nullptr;
  if (sender != nullptr && sender->getTypeName() == kSkillEventSource && args->getSkill() != nullptr)
    addSkillHintWindows(static_cast<GameObject*>(sender), args->getSkill());
  return false;
}

bool HardCodedGameplay::onEventSkillEndedHintWindows(const EventArgs* p_Args)
{
  const auto* args = p_Args != nullptr && p_Args->getType() == EventArgs::kTypeObjectSkill ? static_cast<const ObjectSkillEventArgs*>(p_Args) : nullptr;
  Object* sender = args != nullptr ? args->getSender() : nullptr;
  if (sender != nullptr && sender->getTypeName() == kSkillEventSource && args->getSkill() != nullptr)
    removeSkillHintWindows(static_cast<GameObject*>(sender), args->getSkill()->getName());
  return false;
}

// Turns one started skill into pending hints in two passes. Timing marks come first; if at least
// one gives a window, the hits give no block windows, so a blow is not prompted twice. Hits are
// still gone through in that case, because evade marks come from them alone.
void HardCodedGameplay::addSkillHintWindows(GameObject* p_Owner, Skill* p_Skill)
{
  if (p_Owner == nullptr || p_Skill == nullptr)
    return;
  const WeakPtr<ActorControllerComponent> controller = p_Owner->getComponent<ActorControllerComponent>();
  if (controller.getLive() == nullptr)
    return;
  SkillInstance* instance = controller.getLive()->getCurrentSkillInstance();
  // An instance belonging to another skill must not be tied to these windows, or attackStillRuns
  // would follow the wrong attack.
  if (instance != nullptr && instance->getSkillName() != p_Skill->getName())
    instance = nullptr;
  // A skill taken up part-way counts its moments from where it resumed.
  const float offset = instance != nullptr && (instance->m_Flags & kResumedInstanceFlag) != 0u ? p_Skill->m_StartOffset : 0.0f;
  const float duration = p_Skill->m_Duration;

  bool windowFromMark = false;
  const size_t markCount = std::min<size_t>(p_Skill->m_TimingMarks.size(), Skill::kMaxTimingMarks);
  for (size_t i = 0u; i < markCount; ++i)
  {
    const Skill::TimingMark& mark = p_Skill->m_TimingMarks[i];
    // Mark times count from the start of the skill, so they are compared with the offset before it
    // is subtracted. Moments before the resume point or after the end are dropped.
    if (mark.time < offset || mark.time > duration)
      continue;
    const auto kind = std::find_if(std::begin(kTimingMarkKinds), std::end(kTimingMarkKinds),
                                   [&mark](const TimingMarkKind& p_Entry) { return p_Entry.mark == mark.name; });
    if (kind == std::end(kTimingMarkKinds))
      continue;
    PendingDirectionalBlockHint window;
    window.owner = controller;
    window.kind = kind->kind;
    // A mark at 2.0 s in a skill resumed at 0.5 s opens at 2.0 - 0.5 - 0.65 = 0.85 and closes at
    // 2.0 - 0.5 + 1.0 = 2.5. The start is held at 0 for marks nearer than the lead.
    window.windowStart = std::max(0.0f, mark.time - offset - kHintLeadSeconds);
    window.windowEnd = mark.time - offset + kMarkHintTrailSeconds;
    window.skillName = p_Skill->getName();
    window.skillInstance = instance;
    window.hintName = hintNameOfKind(kind->kind);
    hintWindows.push_back(window);
    CombatReport::promptWindowMade(p_Owner, window.skillName, window.kind, window.windowStart, window.windowEnd);
    // Set only for a mark found in the table, so a skill with nothing but unknown marks still gets
    // its prompts from its hits.
    windowFromMark = true;
  }

  const ActorControllerComponent* playerActor = m_Player.actorController.getLive();
  // Without a live player controller no message bits match, and only hits carrying the prompt flag
  // are prompted.
  const uint32_t playerMessageFlags = playerActor != nullptr ? playerActor->m_CustomGameMessageFlags : 0u;
  const size_t hitCount = std::min<size_t>(p_Skill->m_HitWindows.size(), Skill::kMaxHitWindows);
  for (size_t i = 0u; i < hitCount; ++i)
  {
    const Skill::HitWindow& hit = p_Skill->m_HitWindows[i];
    if (hit.time < offset || hit.time > duration)
      continue;
    // Keeps the index below within the definitions; the remaining hits of the skill are still
    // handled.
    if (hit.hitDefinition >= p_Skill->m_HitDefinitions.size())
    {
      LogManager::getDefaultLog()->logMessage(__FILE__, "Vantrel::HardCodedGameplay::addSkillHintWindows", __LINE__, 2,
                                              "Skill " + p_Skill->getName().getString() + " names a hit it does not define");
      continue;
    }
    const Skill::HitDefinition& definition = p_Skill->m_HitDefinitions[hit.hitDefinition];
    // Either the hit carries the prompt flag, or one message bit is set in the hit, in the
    // player's flags and in the mask alike.
    const bool prompted = (definition.flags & kPromptedHitFlag) != 0u || (definition.messageFlags & playerMessageFlags & kPromptedMessageMask) != 0u;
    if (!windowFromMark && (p_Skill->m_Flags & kNoBlockPromptSkillFlag) == 0u && prompted)
    {
      // Evade-only by the skill's flag, by the hit's flag, or because none of the hit's message
      // bits can be parried. A hit without message bits is not counted as unparryable, hence the
      // test for zero.
      const bool evadeOnly = (p_Skill->m_Flags2 & kUnblockableSkillFlag) != 0u || (definition.flags & kUnblockableHitFlag) != 0u ||
                             (definition.messageFlags != 0u && (definition.messageFlags & CombatHelper::getParryableMessageTypeMask()) == 0u);
      PendingDirectionalBlockHint window;
      window.owner = controller;
      window.kind = evadeOnly ? kEvadeOnlyKind : blockKindOfDirection(definition.direction);
      window.windowStart = std::max(0.0f, hit.time - offset - kHintLeadSeconds);
      // The window length is capped before the hit time is added: a length of 12 and a hit at 2.0
      // s without offset close at 10 + 2 = 12.
      window.windowEnd = std::min(definition.maxWindowLength, kMaxHitHintSeconds) + hit.time - offset;
      window.skillName = p_Skill->getName();
      window.skillInstance = instance;
      window.hintName = hintNameOfKind(window.kind);
      hintWindows.push_back(window);
      CombatReport::promptWindowMade(p_Owner, window.skillName, window.kind, window.windowStart, window.windowEnd);
    }
    // Evade marks follow the skill's own clock, resumed or not.
    if (definition.hitKind == kSideEvadeHitKind)
      evasiveMoveMarks.push_back(PendingEvasiveMoveHint{p_Owner, std::max(0.0f, hit.time - kEvadeLeadSeconds), kSideEvadeSkill});
    else if (definition.hitKind == kBackEvadeHitKind)
      evasiveMoveMarks.push_back(PendingEvasiveMoveHint{p_Owner, std::max(0.0f, hit.time - kEvadeLeadSeconds), kBackEvadeSkill});
  }
}

void HardCodedGameplay::removeSkillHintWindows(GameObject* p_Owner, const Name32& p_SkillName)
{
  // Until a hint has been shown for a live attacker the consumer's own checks clear the windows.
  if (activeBlockHint.owner.getLive() == nullptr)
    return;
  // The shown hint is not closed here: with its time at zero, the next updateTutorialHints closes
  // it, hides the shapes and reports it. A marked hint keeps its time so the colour stays visible.
  if (activeBlockHintShown && ownerObject(activeBlockHint) == p_Owner && activeBlockHint.skillName == p_SkillName &&
      !activeBlockHintMarked)
    activeBlockHint.windowEnd = 0.0f;
  hintWindows.erase(std::remove_if(hintWindows.begin(), hintWindows.end(),
                                     [p_Owner, &p_SkillName](const PendingDirectionalBlockHint& p_Window)
                                     {
                                       // Windows whose owner is gone do not match here;
                                       // updateTutorialHints drops them through attackStillRuns.
                                       const ActorControllerComponent* owner = p_Window.owner.getLive();
                                       return owner != nullptr && owner->getGameObject() == p_Owner && p_Window.skillName == p_SkillName;
                                     }),
                      hintWindows.end());
}

// Runs one frame in a fixed order: offers count down, the shown hint is closed if it is over,
// pending windows age and are pruned, then a new hint may be shown. Closing comes before choosing,
// so one hint can follow another within the same frame.
void HardCodedGameplay::updateTutorialHints(float p_Seconds)
{
  // The hint timers follow the hint clock (a pause stops them with the game).
  const Clock* clock = ClockManager::getInstance()->getClock(kHintClock);
  // Without the hint clock the timers fall back to the unscaled frame time.
  const float dt = clock != nullptr ? clock->dt(p_Seconds) : p_Seconds;

  if (Shape* root = hintShape(g_TutorialHintShape))
  {
    const NextMainGameState* state = NextMainGameState::hasInstance() ? NextMainGameState::getInstance() : nullptr;
    root->setVisible(state == nullptr || !state->isFinisherSequencePlaying());
  }

  countDownOffer(directionalBlockHintSkill, directionalBlockHintTime, dt);
  countDownOffer(evasiveMoveHintSkill, evasiveMoveHintTime, dt);

  int32_t previous = kEvadeOnlyKind;
  if (activeBlockHintShown)
  {
    // Taken before the hint can be closed below, so that a following hint with the same arrow
    // appears without popping in again.
    previous = activeBlockHint.kind;
    activeBlockHint.windowEnd -= dt;
    // While the attack runs and may be hinted, time alone closes the hint. Otherwise an unmarked
    // hint goes immediately, and a marked one stays until its time is up.
    if (attackStillRuns(activeBlockHint) && canShowBlockHint(activeBlockHint))
    {
      if (activeBlockHint.windowEnd <= 0.0f)
        closeActiveBlockHint();
    }
    else if (!activeBlockHintMarked)
    {
      // The attacker broke off: an unanswered hint goes at once.
      activeBlockHint.windowEnd = 0.0f;
      closeActiveBlockHint();
    }
    else if (activeBlockHint.windowEnd <= 0.0f)
    {
      closeActiveBlockHint();
    }
  }

  const PendingDirectionalBlockHint* candidate = nullptr;
  for (PendingDirectionalBlockHint& window : hintWindows)
  {
    window.windowStart -= dt;
    window.windowEnd -= dt;
  }
  // Done before a candidate is picked: the candidate points into this vector, and erasing
  // afterwards could leave it pointing at another window.
  hintWindows.erase(std::remove_if(hintWindows.begin(), hintWindows.end(),
                                     [](const PendingDirectionalBlockHint& p_Window)
                                     { return !attackStillRuns(p_Window) || p_Window.windowEnd < 0.0f; }),
                      hintWindows.end());
  for (const PendingDirectionalBlockHint& window : hintWindows)
  {
    // The smallest start wins, and among equals the first in the list. Starts go on falling below
    // zero once a window is open, so -0.2 is preferred to 1.0. The lock-on test comes last and
    // runs only for windows that would win.
    if (window.windowStart <= kHintShowAhead && (candidate == nullptr || window.windowStart < candidate->windowStart) &&
        canShowBlockHint(window))
      candidate = &window;
  }
  // A hint on screen is not replaced by a more urgent one; that one has to wait until the shown
  // hint closes.
  if (!activeBlockHintShown && candidate != nullptr)
  {
    showBlockHint(candidate->kind, previous);
    CombatReport::promptWindowShown(ownerObject(*candidate), candidate->skillName, candidate->kind);
    activeBlockHintShown = true;
    activeBlockHintMarked = false;
    // A copy is kept while the original stays in the list, each counting down by itself. That lets
    // markActiveBlockHint extend the shown hint without changing the pending window.
    activeBlockHint = *candidate;
  }

  // Comes after countDownOffer, so a new offer is not shortened in the frame it starts. If several
  // marks run out together, the last in the list sets the offer.
  for (auto mark = evasiveMoveMarks.begin(); mark != evasiveMoveMarks.end();)
  {
    mark->time -= dt;
    if (mark->time <= 0.0f)
    {
      evasiveMoveHintSkill = mark->skillName;
      evasiveMoveHintTime = kEvasiveSkillOfferSeconds;
      // erase returns the next element, so the iterator is advanced only in the other branch.
      mark = evasiveMoveMarks.erase(mark);
    }
    else
    {
      ++mark;
    }
  }
}

// Blank when no evade is on offer, since countDownOffer clears the name as the time runs out.
Name32 HardCodedGameplay::getEvasiveMoveHintSkill() const
{
  return evasiveMoveHintSkill;
}

Name32 HardCodedGameplay::getDirectionalBlockHintSkill() const
{
  return directionalBlockHintSkill;
}

// Colours the shown hint if it belongs to this attacker and this very skill instance; a late
// result from an earlier attack leaves it unchanged.
void HardCodedGameplay::markActiveBlockHint(GameObject* p_Attacker, SkillInstance* p_Instance, const glm::vec4& p_Colour)
{
  if (!activeBlockHintShown || ownerObject(activeBlockHint) != p_Attacker || activeBlockHint.skillInstance != p_Instance)
    return;
  // From here on the end of the attack no longer closes the hint, only its time does. With 0.1 s
  // left the time is raised to 0.5 s; with 2.0 s left it stays.
  activeBlockHintMarked = true;
  // The player sees how the exchange went for a moment even when the attack ends now.
  activeBlockHint.windowEnd = std::max(activeBlockHint.windowEnd, kMarkedHintMinSeconds);
  // All four arrows are coloured, though only one is visible; showHintShape turns an arrow white
  // again when it is next shown.
  for (uint32_t index = 1u; index <= 4u; ++index)
  {
    Shape* shape = hintShape(g_TutorialHintSkillShapes[index]);
    if (ImageComponent* image = shape != nullptr ? shape->getComponentByName<ImageComponent>() : nullptr)
      image->setImageColor(p_Colour);
  }
  // The report tells the colour the shown arrow carries now, as the player sees it.
  const uint32_t arrow = arrowOfKind(activeBlockHint.kind);
  // For kind 5 the index is 5, which is not coloured above, so nothing is reported for it.
  const Shape* shown = arrow <= 4u ? hintShape(g_TutorialHintSkillShapes[arrow]) : nullptr;
  if (const ImageComponent* image = shown != nullptr ? shown->getComponentByName<ImageComponent>() : nullptr)
    CombatReport::promptMarked(p_Attacker, activeBlockHint.skillName, image->getImageColor());
}

void HardCodedGameplay::markActiveBlockHintGreen(GameObject* p_Attacker, SkillInstance* p_Instance)
{
  markActiveBlockHint(p_Attacker, p_Instance, glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
}

void HardCodedGameplay::markActiveBlockHintYellow(GameObject* p_Attacker, SkillInstance* p_Instance)
{
  markActiveBlockHint(p_Attacker, p_Instance, glm::vec4(1.0f, 1.0f, 0.0f, 1.0f));
}

// The colour is set outright, so when several marks reach the same hint, the last one is what the
// player sees.
void HardCodedGameplay::markActiveBlockHintRed(GameObject* p_Attacker, SkillInstance* p_Instance)
{
  markActiveBlockHint(p_Attacker, p_Instance, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
}
} // namespace Vantrel
