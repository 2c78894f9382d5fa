// The level-loading state's tips: the tip tables, which only this unit holds, and the
// operation that shows one of them on the loading screen.

#include "VTGameStates.h"
#include "VTMasterserverConnection.h"
#include "VTLoadingScreenTips.h"

#include "VTGameplayTableLookup.h"

#include "TesselCoreInputSystem.h"
#include "TesselCoreQuest.h"
#include "TesselMath2Util.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"

namespace Vantrel
{
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;
using Tessel::UI3D::Shape;
using Tessel::UI3D::ShapeManager;
using Tessel::UI3D::TextComponent;

// Tip numbers 1 to 92 with gaps; tip 79 fills entries 48 and 49.
const Name32 kLoadingTipTextIds[kLoadingTipCount] = {
    Name32(0xcba208d1u), Name32(0xcba208d2u), Name32(0xcba208d4u), Name32(0xcba208d5u), Name32(0xcba208d6u), Name32(0xcba3090fu),
    Name32(0xcba30910u), Name32(0xcba30912u), Name32(0xcba30913u), Name32(0xcba30914u), Name32(0xcba30916u), Name32(0xcba30918u),
    Name32(0xcba4094eu), Name32(0xcba4094fu), Name32(0xcba40950u), Name32(0xcba40952u), Name32(0xcba40953u), Name32(0xcba40955u),
    Name32(0xcba40956u), Name32(0xcba40957u), Name32(0xcba5098du), Name32(0xcba5098eu), Name32(0xcba5098fu), Name32(0xcba50991u),
    Name32(0xcba50992u), Name32(0xcba50993u), Name32(0xcba50995u), Name32(0xcba50996u), Name32(0xcba609ccu), Name32(0xcba609d4u),
    Name32(0xcba70a10u), Name32(0xcba70a11u), Name32(0xcba70a12u), Name32(0xcba70a13u), Name32(0xcba70a14u), Name32(0xcba80a4au),
    Name32(0xcba80a4bu), Name32(0xcba80a4cu), Name32(0xcba80a4eu), Name32(0xcba80a4fu), Name32(0xcba80a50u), Name32(0xcba80a52u),
    Name32(0xcba90a8bu), Name32(0xcba90a8cu), Name32(0xcba90a8du), Name32(0xcba90a8eu), Name32(0xcba90a8fu), Name32(0xcba90a90u),
    Name32(0xcba90a92u), Name32(0xcba90a92u), Name32(0xcbaa0ac8u), Name32(0xcbaa0ac9u), Name32(0xcbaa0acau), Name32(0xcbaa0acbu),
    Name32(0xcbaa0accu), Name32(0xcbaa0acdu), Name32(0xcbaa0aceu), Name32(0xcbaa0acfu), Name32(0xcbaa0ad0u), Name32(0xcbaa0ad1u),
    Name32(0xcbab0b07u), Name32(0xcbab0b08u), Name32(0xcbab0b09u)};

// Runs parallel to kLoadingTipTextIds: the entry at an index is the heading of the text at the
// same index, so a tip has to be inserted or removed in both tables at once. Headings repeat
// freely; entries 41 to 62 all share one.
const Name32 kLoadingTipHeadingTextIds[kLoadingTipCount] = {
    Name32(0x95b04798u), Name32(0x95b04799u), Name32(0x95b0479au), Name32(0x95b0479bu), Name32(0x95b0479cu), Name32(0x95b147dcu),
    Name32(0x95b147dbu), Name32(0x95b0479au), Name32(0x95b147d9u), Name32(0x95b0479eu), Name32(0x95b147d9u), Name32(0x95b0479cu),
    Name32(0x95b147d9u), Name32(0x95b0479fu), Name32(0x95b147d9u), Name32(0x95b0479cu), Name32(0x95b147dcu), Name32(0x95b147d9u),
    Name32(0x95b147d7u), Name32(0x95b147d8u), Name32(0x95b147dau), Name32(0x95b147dau), Name32(0x95b147d9u), Name32(0x95b147dau),
    Name32(0x95b147dbu), Name32(0x95b0479eu), Name32(0x95b147dbu), Name32(0x95b147dbu), Name32(0x95b147d7u), Name32(0x95b147dau),
    Name32(0x95b147dbu), Name32(0x95b147d7u), Name32(0x95b147dbu), Name32(0x95b147dau), Name32(0x95b147dau), Name32(0x95b147dau),
    Name32(0x95b147d9u), Name32(0x95b147dau), Name32(0x95b147dbu), Name32(0x95b147d9u), Name32(0x95b147d9u), Name32(0x95b147ddu),
    Name32(0x95b147ddu), Name32(0x95b147ddu), Name32(0x95b147ddu), Name32(0x95b147ddu), Name32(0x95b147ddu), Name32(0x95b147ddu),
    Name32(0x95b147ddu), Name32(0x95b147ddu), Name32(0x95b147ddu), Name32(0x95b147ddu), Name32(0x95b147ddu), Name32(0x95b147ddu),
    Name32(0x95b147ddu), Name32(0x95b147ddu), Name32(0x95b147ddu), Name32(0x95b147ddu), Name32(0x95b147ddu), Name32(0x95b147ddu),
    Name32(0x95b147ddu), Name32(0x95b147ddu), Name32(0x95b147ddu)};

// These are zero-based indices into the two tables above and not tip numbers, so inserting a tip
// in the middle shifts them. Every value must stay below kLoadingTipCount. changeHint draws from
// the same list.
const uint32_t kEarlyLoadingTips[kEarlyLoadingTipCount] = {5u, 6u, 12u, 13u, 15u, 16u, 17u, 19u, 20u, 27u, 31u, 34u, 40u, 43u, 44u};

namespace
{
const Name32 kHeadingLabel(0xD3FE7B48u);
// The hint code of the input unit tests the same quest and step under kHintUnlockQuest and
// kHintUnlockStep. Both pairs must change together, or the two places unlock the later tips at
// different times.
const Name32 kDetentionQuest(0x21C12F93u);
const Name32 kDetentionFirstStep(0x1145B6E3u);
constexpr uint32_t kTipTextShape = 0xF71AC3C8u;
constexpr uint32_t kTipTextCopyShape = 0x935E2E69u;
constexpr uint32_t kTipTextCopyFrameShape = 0x52C7F080u;
constexpr uint32_t kTipHeadingShape = 0x05BA7A61u;
constexpr uint32_t kTipPromptShape = 0x21A479C3u;
constexpr uint32_t kTipPanelShape = 0x4AE42BD4u;
const Name32 kPadPromptText(0x14F9842Bu);
const Name32 kKeyboardPromptText(0xEB9DB6FBu);
// A tip stays this long before the next one is due.
constexpr float kTipSeconds = 30.0f;

Shape* tipShape(uint32_t p_Id)
{
  ShapeManager* shapes = ShapeManager::getInstancePtr();
  return shapes != nullptr ? shapes->getObjectByID(p_Id) : nullptr;
}

// Passes null through, so a lookup can be nested in the call and only the final result needs a
// test.
TextComponent* textOf(Shape* p_Shape)
{
  return p_Shape != nullptr ? p_Shape->getComponentByName<TextComponent>() : nullptr;
}

// A quest that is not found counts as unfinished, so the later tips stay back until the step is
// known to be done.
bool earlyTipsOnly()
{
  const Tessel::Core::Quest* quest = Tessel::Core::QuestManager::getInstance()->getObjectByID(kDetentionQuest.getHash());
  return quest == nullptr || !quest->isDone(kDetentionFirstStep);
}
} // namespace

// Joins the common label and the tip's own heading with a space, both in the current language. If
// the table lookup yields no entry, the result is an empty string. changeHint uses it for its
// title as well.
String getLoadingTipHeading(uint32_t p_Tip)
{
  const Name32* heading = findTableEntry(kLoadingTipHeadingTextIds, p_Tip, "kLoadingTipHeadingTextIds", "Vantrel::getLoadingTipHeading");
  if (heading == nullptr)
    return String();
  return TextComponent::getLocalizedStringFromName(kHeadingLabel) + " " + TextComponent::getLocalizedStringFromName(*heading);
}

// The handler is bound to this object, so the destructor has to disconnect the same binding before
// the object goes away.
LevelLoadingGameState::LevelLoadingGameState(const TaskDesc* p_Desc) : VTGameState(p_Desc)
{
  Tessel::Core::Object::Connect(EventShowNextTip, Tessel::Core::EventHandler::bind<&LevelLoadingGameState::onEventShowNextTip>(this),
                                0u, false, false, nullptr);
}

LevelLoadingGameState::~LevelLoadingGameState()
{
  Tessel::Core::Object::Disconnect(EventShowNextTip, Tessel::Core::EventHandler::bind<&LevelLoadingGameState::onEventShowNextTip>(this));
}

// The state may leave as soon as the loading data is ready; it waits for no fade or animation.
bool LevelLoadingGameState::isReadyForDeactivation()
{
  return VTMasterserverConnection::isLoadingDataReady();
}

bool LevelLoadingGameState::onEventShowNextTip(Tessel::Core::EventArgs&)
{
  showRandomTip();
  return false;
}

// Returns an index into the tip tables. If the urn gives 62 while only early tips are allowed, the
// draw is replaced by a random entry of the early list; position 3, for example, gives tip 13.
// Early tips are picked independently each time, so they can repeat within a cycle, unlike draws
// from the urn.
uint32_t LevelLoadingGameState::drawTipIndex()
{
  // An empty urn marks the end of a cycle and also covers the first call, so nobody has to fill it
  // beforehand.
  if (m_TipUrn.empty())
    refillTipUrn();
  uint32_t tip = m_TipUrn.extract();
  // The urn's draw is spent all the same, so the cycle goes on once the step is done.
  if (earlyTipsOnly())
    tip = kEarlyLoadingTips[Tessel::Math2::Util::randomInt(0, static_cast<int32_t>(kEarlyLoadingTipCount) - 1)];
  return tip;
}

// Clearing first keeps an index from being in the urn twice. Entries 48 and 49 hold the same text
// id, so that one text still comes up twice per full cycle.
void LevelLoadingGameState::refillTipUrn()
{
  m_TipUrn.clear();
  for (uint32_t tip = 0u; tip < kLoadingTipCount; ++tip)
    m_TipUrn.add(tip);
}

// Writes one drawn tip to the screen. Each shape is looked up anew and tested by itself, so a
// missing one leaves out only its own part.
void LevelLoadingGameState::showRandomTip()
{
  const uint32_t tip = drawTipIndex();
  m_LastTip = tip;
  Shape* textShape = tipShape(kTipTextShape);
  if (TextComponent* text = textOf(textShape))
  {
    text->setLocalizedStringID(kLoadingTipTextIds[tip]);
    // The copy reads the displayed text back from the original, so it must come after the id has
    // been set.
    if (TextComponent* copy = textOf(tipShape(kTipTextCopyShape)))
      copy->setText(text->getDisplayedText(), true);
    if (Shape* frame = tipShape(kTipTextCopyFrameShape))
      frame->setVisible(true);
  }
  if (Shape* heading = tipShape(kTipHeadingShape))
  {
    // The heading and the panel may have been faded out, so their alpha is set back to full with
    // every tip.
    heading->setAlphaValue(1.0f);
    if (TextComponent* text = textOf(heading))
      text->setText(getLoadingTipHeading(tip), true);
  }
  if (TextComponent* prompt = textOf(tipShape(kTipPromptShape)))
  {
    using Tessel::Core::Globals::inputSystem;
    // The prompt follows the device used last. Without an input system the keyboard text is shown.
    const bool pad = inputSystem != nullptr &&
                     inputSystem->getLastInputDeviceType() == Tessel::Core::Next::InputSystem::kControllerDevice;
    prompt->setLocalizedStringID(pad ? kPadPromptText : kKeyboardPromptText);
  }
  if (Shape* panel = tipShape(kTipPanelShape))
    panel->setAlphaValue(1.0f);
  // Starts the full waiting time again, also when the tip was asked for early, so a new tip never
  // inherits the rest of the old one's time.
  m_TipCountdown = kTipSeconds;
}
} // namespace Vantrel
