/*
 * Decides which requested tutorial hints may play and when. Requests are bits in one word of
 * ms_State; dispatchPendingHints walks a fixed table in order, tests the requested rows against
 * counters kept in the same array, and starts the action sequence of those that pass. A pass needs
 * an elapsed delay and the arm bit, which a played hint takes away again. Beside this path a hint
 * can be attached directly as an overlay board, and an attached board holds the dispatcher back.
 */
#include "VTTutorialHints.h"
#include "VTApplicationModule.h"

#include "TesselCoreApplication.h"
#include "TesselCoreCombat.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreStringTable.h"
#include "TesselFoundationStringUtil.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"

#include <bit>
#include <cstdio>

namespace Vantrel
{
using Tessel::Foundation::Name32;

// Each missing step, from the table manager down to the entry, gives false, so callers treat an
// absent table like an absent translation.
bool hasLocalizedString(Name32 p_TextId)
{
  const Tessel::Core::StringMultiTable* tables = Tessel::Core::Singleton<Tessel::Core::StringMultiTable>::getInstancePtr();
  const Tessel::Core::StringTable* table =
      tables != nullptr ? tables->getStringTable(Tessel::Core::StringMultiTable::kInterfaceTable) : nullptr;
  if (table == nullptr)
    return false;
  bool found = false;
  const Tessel::Foundation::String text = table->getString(p_TextId, found);
  // A text still reading "ID_..." is the id itself, not a translation.
  return found && !text.empty() && !Tessel::Foundation::StringUtil::startsWith(text, "ID_");
}

namespace TutorialHints
{
namespace
{
constexpr int kNone = -1;

// One numbered hint of the dispatcher, in the order the dispatcher examines them.
struct HintRow
{
  uint32_t bit;
  // A gated row is passed over while tutorial text is visible, and its request stays pending for a
  // later pass.
  bool textGate;
  int shownWord;
  // Countdown of requests to swallow before the hint gets its turn, unlike shownWord, which counts
  // plays and blocks the row from 1 upwards.
  int skipWord;
  // Counted also when its string has no translation.
  bool countAlways;
  // Gamepad string and sequence, then those of the other devices (equal for most rows).
  uint32_t padString;
  uint32_t padSequence;
  uint32_t otherString;
  uint32_t otherSequence;
};

// clang-format off
constexpr HintRow kHints[] = {
  {0x80u,    true,  shownHint80,    kNone,        false, 0u,          0x49132F92u, 0u,          0x49132F92u},
  {0x2000u,  true,  shownHint2000,  kNone,        true,  0xC31B87EFu, 0x0AC07771u, 0xC31B87EFu, 0x0AC07771u},
  {0x40u,    true,  kNone,           kNone,        false, 0u,          0xFE929D98u, 0u,          0xFE929D98u},
  {0x08u,    true,  kNone,           kNone,        false, 0u,          0x97A6D7FFu, 0u,          0x97A6D7FFu},
  {0x10u,    false, shownHint10,    kNone,        false, 0u,          0x7BA472BCu, 0u,          0x7BA472BCu},
  {0x20u,    false, shownHint20,    kNone,        false, 0u,          0x45F31B39u, 0u,          0x45F31B39u},
  {0x04u,    true,  shownHint4,     kNone,        false, 0xC31B87E7u, 0xA76740B5u, 0xC31C882Du, 0x5E8F3328u},
  {0x02u,    true,  shownHint2,     kNone,        false, 0xC31B87E8u, 0x402BABC8u, 0xC31C882Cu, 0x660C8655u},
  {0x100u,   false, shownHint100,   skipHint100, false, 0xC31B87EBu, 0x8F0B44EBu, 0xC31B87EBu, 0x8F0B44EBu},
  {0x200u,   false, shownHint200,   kNone,        false, 0xC31B87ECu, 0x13FE6BC9u, 0xC31B87ECu, 0x13FE6BC9u},
  {0x400u,   false, shownHint400,   skipHint400, false, 0xC31B87ECu, 0xEC862D09u, 0xC31B87ECu, 0xEC862D09u},
  {0x800u,   false, shownHint800,   kNone,        false, 0xC31B87EDu, 0x156E95ACu, 0xC31B87EDu, 0x156E95ACu},
  {0x1000u,  false, shownHint1000,  kNone,        false, 0xC31B87EEu, 0xFD2A3CB9u, 0xC31B87EEu, 0xFD2A3CB9u},
  {0x4000u,  true,  shownHint4000,  kNone,        true,  0xC31B87F0u, 0x191041B2u, 0xC31B87F0u, 0x191041B2u},
  {0x8000u,  true,  shownHint8000,  kNone,        true,  0xC31C8826u, 0xCBF455C5u, 0xC31C8826u, 0xCBF455C5u},
  {0x10000u, true,  shownHint10000, kNone,        true,  0xC31C8828u, 0x4BAEBD4Bu, 0xC31C8828u, 0x4BAEBD4Bu},
  {0x20000u, true,  shownHint20000, kNone,        true,  0xC31C8829u, 0x5BBA549Cu, 0xC31C8829u, 0x5BBA549Cu},
  {0x40000u, true,  shownHint40000, kNone,        true,  0xC31C882Au, 0xF8654384u, 0xC31C882Au, 0xF8654384u},
};
// clang-format on

constexpr uint32_t kCooldownBit = 0x40u;
constexpr uint32_t kSkip100Bit = 0x100u;
constexpr int32_t kCooldownAfterPlay = 5;
constexpr int32_t kSkip100AfterPlay = 50;

bool tutorialTextVisible()
{
  const Tessel::Core::Application* application = Tessel::Core::Application::getInstancePtr();
  const Tessel::Core::ApplicationModule* module = application != nullptr ? application->getApplicationModule() : nullptr;
  return module != nullptr && module->isTutorialTextVisible();
}

bool gamepadUsedLast()
{
  return Tessel::Core::Globals::inputSystem != nullptr && Tessel::Core::Globals::inputSystem->getInputDeviceTypeUsedLast() == 2u;
}

void play(uint32_t p_Sequence)
{
  Tessel::Core::TimedActionSequenceManager::getInstance()->playActionSequence(Name32(p_Sequence), nullptr, 0u);
}

void increment(int p_Word) { setWord(static_cast<Word>(p_Word), getWord(static_cast<Word>(p_Word)) + 1); }
} // namespace

int32_t getWord(Word p_Word) { return static_cast<int32_t>(ms_State[p_Word]); }
void setWord(Word p_Word, int32_t p_Value) { ms_State[p_Word] = static_cast<uint32_t>(p_Value); }
// The delay is a float kept as its bit pattern in an integer word, so reading it through getWord
// would not give seconds.
float getHintDelay() { return std::bit_cast<float>(ms_State[hintDelay]); }
void setHintDelay(float p_Seconds) { ms_State[hintDelay] = std::bit_cast<uint32_t>(p_Seconds); }
// Returns the seconds added, not the new total.
float addHintDelay(float p_Seconds)
{
  setHintDelay(getHintDelay() + p_Seconds);
  return p_Seconds;
}

void requestHints(uint32_t p_Mask) { ms_State[pendingHints] |= p_Mask; }
void clearHints(uint32_t p_Mask) { ms_State[pendingHints] &= ~p_Mask; }
void clearAllHints() { ms_State[pendingHints] = 0u; }
bool areHintsRequested(uint32_t p_Mask) { return (ms_State[pendingHints] & p_Mask) == p_Mask; }

void resetHintCounters()
{
  // Depends on the order of the Word enum: the range from shownHint80 up to, but without,
  // hintDelay is cleared. The start values below come after the loop, which would zero any of
  // those words inside its range.
  for (uint32_t word = shownHint80; word < hintDelay; ++word)
  {
    // The count of hint 0x800 survives a reset, so once shown that hint stays blocked.
    if (word != shownHint800)
      ms_State[word] = 0u;
  }
  setWord(cooldownHint40, 3);
  // A countdown of 10 drops nine requests and lets the tenth through, because the dispatcher goes
  // on when the decrement reaches 0; the 5 below lets the fifth through.
  setWord(skipHint100, 10);
  setWord(skipHint400, 5);
}

void initHintState()
{
  // Drops the arm bit too, since it lies in the same word; nothing is dispatched until it is set
  // again.
  clearAllHints();
  resetHintCounters();
  setHintDelay(kStartDelay);
}

void dispatchPendingHints(float p_Seconds)
{
  if (isBoardAttached())
    return;
  const bool textVisible = tutorialTextVisible();
  if (!textVisible)
    setHintDelay(getHintDelay() - p_Seconds);
  if (getHintDelay() > 0.0f)
    return;
  // Tested once, ahead of the loop: a hint that clears the bit does not stop later rows in the
  // same pass.
  if ((ms_State[pendingHints] & kArmBit) == 0u)
    return;
  const bool gamepad = gamepadUsedLast();
  for (const HintRow& hint : kHints)
  {
    if ((ms_State[pendingHints] & hint.bit) == 0u)
      continue;
    if (hint.textGate && textVisible)
      continue;
    // Bit 0x40 has no shown counter and may repeat, limited by its cooldown. After a play the
    // value 5 drops the next five requests, and the sixth plays.
    if (hint.bit == kCooldownBit)
    {
      if (getWord(cooldownHint40) > 0)
      {
        clearHints(kCooldownBit);
        setWord(cooldownHint40, getWord(cooldownHint40) - 1);
        continue;
      }
      play(hint.padSequence);
      clearHints(kCooldownBit | kArmBit);
      setWord(cooldownHint40, kCooldownAfterPlay);
      continue;
    }
    if (hint.skipWord != kNone)
    {
      const Word skip = static_cast<Word>(hint.skipWord);
      if (getWord(skip) > 0)
      {
        // A countdown of 1 falls to 0 and carries on to the checks below, while 2 falls to 1 and
        // the request is dropped.
        setWord(skip, getWord(skip) - 1);
        if (getWord(skip) > 0)
        {
          clearHints(hint.bit);
          continue;
        }
      }
    }
    // Neither the request nor the arm bit is consumed for a hint that has already been shown.
    if (hint.shownWord != kNone && getWord(static_cast<Word>(hint.shownWord)) >= 1)
      continue;
    const uint32_t stringId = gamepad ? hint.padString : hint.otherString;
    const uint32_t sequence = gamepad ? hint.padSequence : hint.otherSequence;
    // Cleared before the string is checked, so a hint without a translation also uses up its
    // request and the arming.
    clearHints(hint.bit | kArmBit);
    if (stringId != 0u && !hasLocalizedString(Name32(stringId)))
    {
      char text[64];
      std::snprintf(text, sizeof(text), "Tutorial hint 0x%x has no translated text; dropped", hint.bit);
      Tessel::Core::LogManager::getDefaultLog()->logMessage(__FILE__, "Vantrel::TutorialHints::dispatchPendingHints",
                                                            __LINE__, 3, text);
      if (hint.countAlways && hint.shownWord != kNone)
        increment(hint.shownWord);
      continue;
    }
    play(sequence);
    if (hint.shownWord != kNone)
      increment(hint.shownWord);
    if (hint.bit == kSkip100Bit)
      setWord(skipHint100, kSkip100AfterPlay);
  }
}

void showOverlayHint(Name32 p_Hint)
{
  attachTutorialHintOverlay(p_Hint);
  // The name is kept even if no board carries it; isHintShown therefore asks for the board
  // instead.
  ms_ShownHint = p_Hint;
}

// Shown is what the player sees: an attached board. A name no board carries shows nothing.
bool isHintShown() { return isBoardAttached(); }

void onPlayerDied()
{
  using Tessel::Core::Application;
  using Tessel::Core::CharacterStatsComponent;
  using Tessel::Core::GameObject;
  Application* application = Application::getInstancePtr();
  auto* module = application != nullptr ? dynamic_cast<VantrelAppModule*>(application->getApplicationModule()) : nullptr;
  // Only the first two hours of play teach what a death costs.
  if (module == nullptr || module->getTimePlayed() >= 7200.0)
    return;
  module->setLastTutorialTextId(Name32());
  const GameObject* player = application->getPlayer(0u);
  const CharacterStatsComponent* stats = player != nullptr ? player->findComponent<CharacterStatsComponent>() : nullptr;
  // A character without experience gets no hint. Bit 0x80 is only a request: it still waits for
  // the arm bit and the delay like the others.
  if (stats != nullptr && stats->getCurrentExperience() > 0.0f)
    requestHints(0x80u);
}
} // namespace TutorialHints
} // namespace Vantrel
