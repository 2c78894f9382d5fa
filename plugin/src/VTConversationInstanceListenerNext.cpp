/*
 * Drives the conversation sheet of the UI: subtitles, the multiple-choice list and a small pool of
 * talk entries for speech outside a screen conversation. The constructor finds or loads the sheet
 * and binds handles to its shapes, and most display methods return early while those handles are
 * unbound. A screen conversation is held in currentInstance from its start to its finish, and its
 * sentences and choices go to the subtitle and choice panels. Other sentences pass through
 * onDisplaySentence into the talk entries, which onTalkFinished frees again. Choice slots and talk
 * entries keep raw sentence or speaker pointers in their shapes' user data, which is how a later
 * event finds its way back to them.
 */
#include "VTConversationInstanceListenerNext.h"

#include "TesselCoreCallTranscript.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCombat.h"
#include "TesselCoreCursor.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreGameState.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreLog.h"
#include "TesselCoreQuest.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreTalkComponent.h"
#include "TesselFoundationAssert.h"
#include "TesselFoundationGlobals.h"
#include "TesselFoundationJsonUtil.h"
#include "TesselFoundationStringUtil.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "TesselUISystem.h"
#include "VTApplicationModule.h"
#include "VTConversationText.h"

#include <glm/glm.hpp>

namespace Vantrel::Cobble
{
using Tessel::Core::Application;
using Tessel::Core::ConversationBlock;
using Tessel::Core::ConversationInstance;
using Tessel::Core::ConversationSentence;
using Tessel::Core::GameObject;
using Tessel::Core::LogManager;
using Tessel::Core::PropertyHelper;
using Tessel::Core::TalkComponent;
using Tessel::Foundation::Variant;
namespace UI = Tessel::UI;

uint8_t ConversationInstanceListener::ms_GlobalFlag = 0u;

namespace ConversationScreen
{
// Names looked up in the sheet by bindShapes. A value that no longer matches a shape there makes
// the binding fail, which leaves the whole screen unbound.
const Name32 kRootName(0x94744170u);
const Name32 kSubtitlePanelName(0x906CDFF3u);
const Name32 kBackdropName(0xE4BE3760u);
const Name32 kSubtitleTextName(0xE21FAB02u);
const Name32 kSkipSentenceName(0x4A35421Fu);
const Name32 kSpeakerTextName(0x23E47EAAu);
const Name32 kChoicePanelName(0x6E86CC3Fu);
const Name32 kTalkPanelName(0x6CD3EDB8u);
const Name32 kTalkFadeImageName(0xBCCAD4D1u);
const Name32 kChoiceBackgroundName(0xF8CFD052u);
const Name32 kChoiceHighlightName(0xF8D5D1D1u);
const Name32 kChoiceTextName(0x56339828u);
const Name32 kExitPadIconName(0x9C7C242Du);
// Unlike the names above, this one is looked up in the UI3D ShapeManager, not in the sheet, and a
// failed lookup is tolerated.
const Name32 kVideoSubtitleName(0x9A288E61u);

// The two game states are compared with the top of the state stack to choose how and where a line
// is shown.
const Name32 kConversationGameState(0x3F2984BCu);
const Name32 kVideoGameState(0x691FB384u);
const Name32 kScreenOpensSequence(0xE96F74C2u);
const Name32 kScreenClosesSequence(0xFB576D11u);
const Name32 kCameraBinding(0x514EB665u);
const Name32 kCameraMouseBinding(0x0D6F0E2Bu);
const Name32 kMoveBinding(0x0685B7B1u);

const Name32 kAlphaValue("AlphaValue");
const Name32 kPosition("Position");
const Name32 kVisible("Visible");

// Actions handled in onInputAction; the last two names of this group are sounds.
const Name32 kChoiceMoveUp(0x2AA71A4Bu);
const Name32 kChoiceMoveDown(0x22ADD652u);
const Name32 kChoiceActivate(0xF2333B71u);
const Name32 kChoiceActivateBye(0xC930AEE0u);
const Name32 kSentenceSkip(0xBB3DCB5Bu);
const Name32 kHoverSound(0x7D615DA6u);
const Name32 kActivateSound(0x072E6D71u);

// Texts whose talk lines go without the speaker's name.
const Name32 kUnprefixedText1(0xB673EC4Bu);
const Name32 kUnprefixedText2(0xB6F1FBCCu);

constexpr uint32_t kGamepad = 2u;
constexpr uint32_t kMouseAndKeyboard = 1u;
constexpr uint32_t kModeLinear = 0u;
constexpr uint32_t kModeEased = 10u;

// __FILE__ expands here, so the file is the same for every message, while the function and line
// have to come from the caller.
void logLine(const char* p_Function, int p_Line, int p_Level, const String& p_Text)
{
  LogManager::getDefaultLog()->logMessage(__FILE__, p_Function, p_Line, p_Level, p_Text);
}

// Returns the running animation's handle. Most callers drop it; onTalkFinished stores it so that
// the animation can be destroyed if its entry is taken again too early.
Ref animate(Ref p_Shape, Name32 p_Property, const Variant& p_Target, float p_Seconds, uint32_t p_Mode, float p_Offset = 0.0f)
{
  return PropertyHelper::animate(p_Shape, p_Property, p_Target, p_Seconds, p_Mode, p_Offset, true);
}

// A UI position as the four floats the animation takes.
glm::vec4 positionValue(const Tessel::Math2::UVector2& p_Position)
{
  // The order is scale before offset for each axis, so glm::vec4(0, 0, 0, d) elsewhere in this
  // code is a vertical offset of d. Swapping two components would move panels along the wrong
  // axis.
  return glm::vec4(p_Position.scaleX, p_Position.offsetX, p_Position.scaleY, p_Position.offsetY);
}

// Null when there is no application, so callers test the result before using it.
GameObject* playerObject()
{
  Application* application = Application::getInstancePtr();
  return application != nullptr ? application->getPlayer(0u) : nullptr;
}

// Falls back to a blank name without a state manager, so callers can compare the result without a
// null test.
Name32 topGameStateName()
{
  Tessel::Core::GameStateManager* states = Tessel::Core::GameStateManager::getInstancePtr();
  return states != nullptr ? states->getTopGameStateName() : Name32::Blank;
}

// Null when there is no talk component. Callers test for that before comparing with the player,
// because two nulls would otherwise count as the player speaking.
GameObject* speakerObject(TalkComponent* p_Speaker)
{
  return p_Speaker != nullptr ? p_Speaker->getGameObject() : nullptr;
}

Tessel::UI3D::Shape* videoSubtitleShape()
{
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  return shapes != nullptr ? shapes->getByName(kVideoSubtitleName) : nullptr;
}

// The speaker keys whose shown name changes with a quest's progress.
struct SpeakerNameRule
{
  uint32_t keys[2];
  uint32_t quest;
  uint32_t item;
  bool whenDone;
  uint32_t replacement;
};
// For example, 0xFA3C34B7 matches the second key of the first rule and becomes 0x482280BE once
// that item is done. In the other two rules whenDone is false, so the replacement name holds only
// until the item is done.
const SpeakerNameRule kSpeakerNameRules[] = {
  {{0x9F63F94Du, 0xFA3C34B7u}, 0xBA165B34u, 0x379ACDFCu, true, 0x482280BEu},
  {{0x8F63BF21u, 0x8F63BF21u}, 0xBE8335DAu, 0xACC57C7Du, false, 0x761B6AF0u},
  {{0x64F532D4u, 0x64F532D4u}, 0x20B6CFFDu, 0xDCC6D8D2u, false, 0x3D30B202u},
};
} // namespace ConversationScreen
using namespace ConversationScreen;

// The result of initGUI is not needed here: a failure leaves the handles unbound, and the display
// methods test isBound themselves.
ConversationInstanceListener::ConversationInstanceListener()
{
  initGUI();
}

ConversationInstanceListener::~ConversationInstanceListener()
{
  // The cursor callback captures this, so it must be disconnected before the object goes away.
  UI::System::disconnectCursorShapeChanged(this);
  // Cleared only if it still points here, so that destroying this listener does not unregister
  // another one that has taken its place.
  if (ConversationInstance::ms_Listener == this)
    ConversationInstance::ms_Listener = nullptr;
  unbind();
}

// Forgets the handles without destroying the shapes behind them. The root stays known to the UI
// system by name, so initGUI can find it again.
void ConversationInstanceListener::unbind()
{
  rootShape = subtitlePanel = subtitleBackdrop = subtitleText = skipSentenceImage = speakerText = Ref::Invalid;
  choicePanel = talkPanel = Ref::Invalid;
  talkEntries.fill(TalkEntry{});
  choiceSlots.fill(ChoiceSlot{});
}

// Finds or loads the sheet, binds its shapes and puts the panels in their hidden starting state.
// Every failing path calls unbind first, so the listener ends up either fully bound or not bound
// at all.
bool ConversationInstanceListener::initGUI()
{
  const String fileName = "sheet_conversation_ui.json";
  // A sheet that is already loaded is reused; loading it again would create a second root of the
  // same name.
  rootShape = UI::System::findShapeByName(kRootName);
  if (!rootShape.valid())
  {
    using Tessel::Foundation::Globals;
    const String directory = Globals::getGlobalStringID(1u) + "media-next" + Globals::getGlobalStringID(Globals::kGlobalStringSeparator) +
                             "ui" + Globals::getGlobalStringID(Globals::kGlobalStringSeparator);
    rapidjson::Document document;
    const String path = Globals::getGlobalStringID(Globals::kGlobalStringDataRoot) + directory;
    if (!Tessel::Foundation::JsonUtil::loadFromFile((path + fileName).c_str(), document))
    {
      logLine(__func__, __LINE__, 3, "Could not load Conversation UI from file '" + fileName + "'");
      unbind();
      return false;
    }
    String error;
    rootShape = UI::System::createShape(document, Ref::Invalid, error);
    if (!rootShape.valid())
    {
      logLine(__func__, __LINE__, 3, "Could not load Conversation UI from file '" + fileName + "': array is empty. " + error);
      unbind();
      return false;
    }
    // Later lookups go by the root's name, so a sheet whose root is called something else is
    // destroyed at once instead of staying loaded where findShapeByName could not find it.
    if (rootShape.name() != kRootName)
    {
      logLine(__func__, __LINE__, 3, "Could not load Conversation UI from file '" + fileName + "': unexpected shape name.");
      UI::System::destroyShape(rootShape);
      unbind();
      return false;
    }
  }
  // bindShapes stops at the first missing handle, by which time earlier ones may already be set;
  // unbind resets those too.
  if (!bindShapes())
  {
    unbind();
    return false;
  }
  // Parks the talk panel at its idle offset. onConversationStarted slides it to zero and
  // onConversationFinished brings it back here.
  UI::Shape::setPosition(talkPanel, {0.0f, 0.0f, 0.0f, kTalkPanelIdleOffset});
  UI::Shape::setVisible(rootShape, false);
  UI::Shape::setVisible(subtitlePanel, false);
  UI::Shape::setVisible(choicePanel, false);
  UI::Shape::setVisible(talkPanel, false);
  // Remembers where the sheet placed the panel. activateChoiceShape shifts the panel relative to
  // this value and onDisplayMultiChoice restores it.
  choicePanelHomePosition = UI::Shape::getPosition(choicePanel);
  return true;
}

// Each handle the screen needs; the first one missing is logged and binds nothing.
bool ConversationInstanceListener::bindShapes()
{
  // Returns false after logging, so that "valid() || missing(...)" yields the result and reports
  // the failure in one expression.
  const auto missing = [](const char* p_What, Name32 p_Name) {
    logLine("bindShapes", __LINE__, 3, String("Conversation UI: ") + p_What + " '" + p_Name.getString() + "'");
    return false;
  };
  const auto child = [&](Ref p_Parent, Name32 p_Name, Ref& p_Out) {
    p_Out = UI::Shape::findChildByName(p_Parent, p_Name);
    return p_Out.valid() || missing("shape not found.", p_Name);
  };
  // Finds the shape first and then its text component. The handle kept is the component's, which
  // is what Text::setText is given later.
  const auto text = [&](Ref p_Parent, Name32 p_Name, Ref& p_Out) {
    Ref shape;
    if (!child(p_Parent, p_Name, shape))
      return false;
    p_Out = UI::Component::Text::findRefByShape(shape);
    return p_Out.valid() || missing("component not found.", p_Name);
  };

  // The order matters: each panel has to be found before the children that are looked up beneath
  // it, and || stops at the first failure.
  if (!child(rootShape, kSubtitlePanelName, subtitlePanel) || !child(subtitlePanel, kBackdropName, subtitleBackdrop) ||
      !text(subtitlePanel, kSubtitleTextName, subtitleText) || !child(subtitlePanel, kSkipSentenceName, skipSentenceImage) ||
      !text(subtitlePanel, kSpeakerTextName, speakerText) || !child(rootShape, kChoicePanelName, choicePanel) ||
      !child(rootShape, kTalkPanelName, talkPanel))
    return false;
  for (uint32_t i = 0u; i < kChoiceSlotCount; ++i)
  {
    // Slots are taken by child position, so the order of the choice panel's children in the sheet
    // decides which slot is which. Slot 0 is the one that holds the exit choice.
    ChoiceSlot& slot = choiceSlots[i];
    slot.shape = UI::Shape::getChildByIndex(choicePanel, i);
    if (!slot.shape.valid())
      return missing("shape not found.", Name32(String("choice slot ") + Tessel::Foundation::StringUtil::toString(i)));
    if (!child(slot.shape, kChoiceBackgroundName, slot.background) || !child(slot.shape, kChoiceHighlightName, slot.highlight) ||
        !text(slot.shape, kChoiceTextName, slot.text) || !child(slot.shape, kExitPadIconName, slot.exitPadIcon))
      return false;
    // The pad icon is found by position as the first child of the highlight, so putting another
    // child before it in the sheet would bind the wrong shape.
    slot.padIcon = UI::Shape::getChildByIndex(slot.highlight, 0u);
    if (!slot.padIcon.valid())
      return missing("shape not found.", kChoiceHighlightName);
  }
  for (uint32_t i = 0u; i < kTalkEntryCount; ++i)
  {
    TalkEntry& entry = talkEntries[i];
    entry.shape = UI::Shape::getChildByIndex(talkPanel, i);
    if (!entry.shape.valid())
      return missing("shape not found.", Name32(String("talk entry ") + Tessel::Foundation::StringUtil::toString(i)));
    Ref image;
    // Two of these names also occur under the subtitle panel. They don't clash because the search
    // starts at the entry's own shape.
    if (!child(entry.shape, kBackdropName, entry.backdrop) || !text(entry.shape, kSubtitleTextName, entry.text) ||
        !child(entry.shape, kTalkFadeImageName, image))
      return false;
    entry.fadeImage = UI::Component::Image::findRefByShape(image);
    if (!entry.fadeImage.valid())
      return missing("component not found.", kTalkFadeImageName);
  }
  return true;
}

bool ConversationInstanceListener::getTextToDisplay(String& p_Out, Name32 p_Table, Name32 p_TextId) const
{
  return ConversationText::getTextToDisplay(p_Out, p_Table, p_TextId);
}

// The sentence's speakerKey serves twice: here it names the text table, and in
// getSpeakerNameToDisplay it names the speaker.
bool ConversationInstanceListener::getTextToDisplay(String& p_Out, const ConversationSentence* p_Sentence) const
{
  return getTextToDisplay(p_Out, p_Sentence->speakerKey, p_Sentence->textId);
}

// Swaps the key for its replacement if a rule applies, then looks up the interface text. Without a
// quest manager, quest or checklist item the original key is used.
void ConversationInstanceListener::getSpeakerNameToDisplay(String& p_Out, Name32 p_SpeakerKey) const
{
  Name32 key = p_SpeakerKey;
  Tessel::Core::QuestManager* quests = Tessel::Core::QuestManager::getInstance();
  for (const SpeakerNameRule& rule : kSpeakerNameRules)
  {
    if (key.getHash() != rule.keys[0] && key.getHash() != rule.keys[1])
      continue;
    const Tessel::Core::Quest* quest = quests != nullptr ? quests->getObjectByID(rule.quest) : nullptr;
    if (quest != nullptr && quest->hasChecklistItem(Name32(rule.item)) && quest->isDone(Name32(rule.item)) == rule.whenDone)
      key = Name32(rule.replacement);
    // At most one rule is considered per key, even if its condition fails, so a replacement key is
    // never matched against the table again.
    break;
  }
  p_Out = ConversationText::getInterfaceText(key);
}

void ConversationInstanceListener::getSpeakerNameToDisplay(String& p_Out, const ConversationSentence* p_Sentence) const
{
  getSpeakerNameToDisplay(p_Out, p_Sentence->speakerKey);
}

void ConversationInstanceListener::hideGUI()
{
  Tessel::Core::CallTranscript::record("ConversationInstanceListener::hideGUI");
  UI::Shape::setVisible(rootShape, false);
}

// Marks each entry as free by setting its user data to 0, the value onDisplaySentenceFromTalk
// searches for, and hides it at once without a fade.
void ConversationInstanceListener::clearTalkEntries()
{
  Tessel::Core::CallTranscript::record("ConversationInstanceListener::clearTalkEntries");
  for (TalkEntry& entry : talkEntries)
  {
    UI::Shape::setUserData(entry.shape, 0u);
    UI::Shape::setVisible(entry.shape, false);
  }
}

// A null instance counts as no screen conversation, so callers that return on false need no null
// test of their own.
bool ConversationInstanceListener::isScreenConversation(const ConversationInstance* p_Instance)
{
  return p_Instance != nullptr && p_Instance->getConversation().usesConversationScreen;
}

// Without an input system the answer is false, so the screen then behaves as it does for mouse and
// keyboard.
bool ConversationInstanceListener::gamepadActive() const
{
  return Tessel::Core::Globals::inputSystem != nullptr && Tessel::Core::Globals::inputSystem->getInputDeviceTypeUsedLast() == kGamepad;
}

// Moves a line to the subtitle shape used during video and hides the normal screen. If that shape
// doesn't exist, the method returns before touching rootShape, so the line stays visible where the
// caller has just put it.
void ConversationInstanceListener::showOnVideoSubtitle(const String& p_Text)
{
  Tessel::UI3D::Shape* shape = videoSubtitleShape();
  if (shape == nullptr)
    return;
  if (auto* text = shape->getComponentByName<Tessel::UI3D::TextComponent>())
    text->setText(p_Text, true);
  shape->setVisible(true);
  // The shape's parent and grandparent are made visible too, since hideVideoSubtitleParent
  // switches the parent off after a line.
  if (Tessel::UI3D::Shape* parent = shape->getParentShape())
  {
    parent->setVisible(true);
    if (Tessel::UI3D::Shape* grandparent = parent->getParentShape())
      grandparent->setVisible(true);
  }
  UI::Shape::setVisible(rootShape, false);
}

// Hides the parent only. The subtitle shape keeps its own visible flag, and showOnVideoSubtitle
// turns the parent on again for the next line.
void ConversationInstanceListener::hideVideoSubtitleParent()
{
  Tessel::UI3D::Shape* shape = videoSubtitleShape();
  if (Tessel::UI3D::Shape* parent = shape != nullptr ? shape->getParentShape() : nullptr)
    parent->setVisible(false);
}

void ConversationInstanceListener::onConversationStarted(ConversationInstance* p_Instance)
{
  if (!isScreenConversation(p_Instance) || !isBound())
    return;
  // Only one screen conversation may run at a time; onConversationFinished has to clear
  // currentInstance before the next one can start.
  if (!TESSEL_FATAL_ASSERT(currentInstance == nullptr, "invalid conversation state."))
    return;
  currentInstance = p_Instance;
  animate(talkPanel, kPosition, glm::vec4(0.0f), 0.15f, kModeEased);
  UI::Shape::setVisible(rootShape, true);
  UI::Shape::setVisible(subtitlePanel, false);
  UI::Shape::setVisible(choicePanel, false);
  // The previous conversation's end faded this panel to 0, so its alpha has to be restored or the
  // subtitles would stay invisible. The choice panel gets the same treatment in
  // onDisplayMultiChoice.
  UI::Shape::setAlphaValue(subtitlePanel, 1.0f);
  Tessel::Core::TimedActionSequenceManager::getInstance()->playActionSequence(kScreenOpensSequence, nullptr, 0u);
  // Stops the player's controller so that movement under way doesn't carry on into the
  // conversation.
  if (GameObject* player = playerObject())
  {
    if (auto* controller = player->findComponent<Tessel::Core::ActorControllerComponent>())
      controller->stop(true, true);
  }
  Application* application = Application::getInstancePtr();
  auto* module = application != nullptr ? dynamic_cast<VantrelAppModule*>(application->getApplicationModule()) : nullptr;
  // The camera's up and down follow the vertical look setting, the one the module keeps as
  // its camera's x-axis inversion.
  const bool inverted = module != nullptr && module->getCameraXAxisInverted();
  if (Tessel::Core::Globals::inputSystem != nullptr)
  {
    Tessel::Core::Globals::inputSystem->setUserInputPollEventBindingYInverted(kCameraBinding, inverted);
    Tessel::Core::Globals::inputSystem->setUserInputPollEventBindingYInverted(kCameraMouseBinding, inverted);
  }
}

void ConversationInstanceListener::onConversationFinished(ConversationInstance* p_Instance)
{
  if (!isScreenConversation(p_Instance) || !isBound())
    return;
  if (!TESSEL_FATAL_ASSERT(isCurrent(p_Instance), "invalid conversation instance state."))
    return;
  animate(talkPanel, kPosition, glm::vec4(0.0f, 0.0f, 0.0f, kTalkPanelIdleOffset), 0.15f, kModeEased);
  for (Ref panel : {subtitlePanel, choicePanel})
  {
    // The fade lasts 0.15 seconds and the hide carries the offset -0.15, so the panel is switched
    // off as the fade ends. Change the two numbers together, or the panel vanishes early or
    // lingers.
    animate(panel, kAlphaValue, 0.0f, 0.15f, kModeLinear);
    animate(panel, kVisible, false, 0.01f, kModeLinear, -0.15f);
  }
  // A conversation can end while its choice list is still open, in which case activateChoiceShape
  // has not disconnected the callback.
  UI::System::disconnectCursorShapeChanged(this);
  currentInstance = nullptr;
  Tessel::Core::TimedActionSequenceManager::getInstance()->playActionSequence(kScreenClosesSequence, nullptr, 0u);
  hideVideoSubtitleParent();
}

// Tests isCurrent first, because onConversationFinished asserts it and a stop may arrive for an
// instance that isn't on the screen.
void ConversationInstanceListener::onConversationStopped(ConversationInstance* p_Instance)
{
  if (p_Instance != nullptr && isCurrent(p_Instance))
    onConversationFinished(p_Instance);
}

// Takes one of two paths. Sentences of a conversation without the screen go to the talk entries,
// subject to range and settings; those of a screen conversation fill the subtitle panel, unless
// the player is the speaker or the sentence isn't marked as displayed.
bool ConversationInstanceListener::onDisplaySentence(ConversationInstance* p_Instance, const ConversationSentence* p_Sentence,
                                                     TalkComponent* p_Speaker)
{
  if (p_Instance == nullptr || p_Sentence == nullptr)
    return false;
  const Tessel::Core::Conversation& conversation = p_Instance->getConversation();
  GameObject* speaker = speakerObject(p_Speaker);
  GameObject* player = playerObject();
  if (!isScreenConversation(p_Instance))
  {
    // The key is the speaker's alias, else the object's name, else the sentence's own speaker key.
    // It goes on as both the text table and the name to show.
    Name32 speakerKey = p_Speaker != nullptr ? p_Speaker->getSpeakerAlias() : Name32::Blank;
    if (!speakerKey.valid())
      speakerKey = speaker != nullptr ? speaker->getName() : p_Sentence->speakerKey;
    // Zero means there is no range limit. Otherwise both player and speaker must exist, or the
    // line counts as out of range.
    bool inRange = conversation.getRangeSubtitles() == 0u;
    if (!inRange && player != nullptr && speaker != nullptr)
    {
      const glm::vec3 gap = player->getWorldPosition() - speaker->getWorldPosition();
      // Compares squares, which saves a square root. With a range of 10, a gap of (6, 0, 8) gives
      // 36 + 64 = 100, which is not above 100 and so is still in range.
      inRange = glm::dot(gap, gap) <= conversation.subtitleRangeValue * conversation.subtitleRangeValue;
    }
    if (Application::subtitlesEnabled && conversation.showsText && inRange)
      return onDisplaySentenceFromTalk(p_Speaker, speakerKey, p_Sentence->textId);
    return true;
  }
  if (!isBound())
    return false;
  if (!TESSEL_FATAL_ASSERT(isCurrent(p_Instance), "invalid conversation instance state."))
    return false;
  if ((speaker != nullptr && speaker == player) || !p_Sentence->isDisplayed)
    return false;
  // Dims the talk entries to half while a subtitle is up. onSentenceFinished brings them back to
  // full, and an open choice list dims them further, to 0.25.
  animate(talkPanel, kAlphaValue, 0.5f, 0.2f, kModeLinear);
  UI::Shape::setVisible(rootShape, true);
  UI::Shape::setVisible(subtitlePanel, Application::subtitlesEnabled && conversation.showsText);
  // Undoes the hiding that onSentenceFinished does when the same speaker goes on talking.
  UI::Shape::setVisible(subtitleText, true);
  animate(subtitleBackdrop, kAlphaValue, 0.95f, 0.15f, kModeEased);
  String text;
  getTextToDisplay(text, p_Sentence);
  String name;
  getSpeakerNameToDisplay(name, p_Sentence);
  UI::Component::Text::setText(subtitleText, text);
  UI::Component::Text::setText(speakerText, name);
  UI::Shape::setVisible(skipSentenceImage, gamepadActive());
  // rootShape is already visible at this point; showOnVideoSubtitle hides it again only if it
  // finds the video subtitle shape.
  if (topGameStateName() == kVideoGameState)
    showOnVideoSubtitle(text);
  else
    UI::Shape::setVisible(rootShape, true);
  return true;
}

bool ConversationInstanceListener::onSentenceFinished(ConversationInstance* p_Instance, const ConversationSentence* p_Sentence,
                                                      TalkComponent* p_Speaker)
{
  (void)p_Speaker;
  hideVideoSubtitleParent();
  if (!isScreenConversation(p_Instance) || !isBound() || p_Sentence == nullptr)
    return false;
  if (!TESSEL_FATAL_ASSERT(isCurrent(p_Instance), "invalid conversation instance state."))
    return false;
  animate(talkPanel, kAlphaValue, 1.0f, 0.35f, kModeLinear);
  animate(subtitleBackdrop, kAlphaValue, 0.75f, 0.25f, kModeLinear, -0.2f);
  // Looks ahead to the sentence that follows. If the same speaker continues, only the text is
  // hidden, and the panel and the speaker's name stay up until onDisplaySentence puts in the next
  // text.
  const ConversationBlock* next = p_Sentence->getTargetBlock(0.0f, nullptr);
  const ConversationSentence* first = next != nullptr ? next->getFirstSentence(true) : nullptr;
  if (first != nullptr && first->speakerKey == p_Sentence->speakerKey)
    UI::Shape::setVisible(subtitleText, false);
  return false;
}

// Shows one line in the first free talk entry. The player's own lines are skipped, and so is every
// line while subtitles are off.
bool ConversationInstanceListener::onDisplaySentenceFromTalk(TalkComponent* p_Speaker, Name32 p_Table, Name32 p_TextId)
{
  GameObject* speaker = speakerObject(p_Speaker);
  if ((speaker != nullptr && speaker == playerObject()) || !Application::subtitlesEnabled || !isBound())
    return false;
  UI::Shape::setVisible(rootShape, true);
  UI::Shape::setVisible(talkPanel, true);
  const Name32 top = topGameStateName();
  if (top != kConversationGameState)
    animate(talkPanel, kAlphaValue, 1.0f, 0.35f, kModeLinear);
  TalkEntry* entry = nullptr;
  for (TalkEntry& candidate : talkEntries)
  {
    // User data of 0 marks a free entry; a taken one holds its speaker's address.
    if (UI::Shape::getUserData(candidate.shape) == 0u)
    {
      entry = &candidate;
      break;
    }
  }
  // With every entry taken the line is dropped rather than replacing another speaker's, and the
  // result is still true.
  if (entry == nullptr)
    return true;
  // The address is used only as a tag that onTalkFinished compares; it is never dereferenced. A
  // null speaker stores 0, so its entry still counts as free.
  UI::Shape::setUserData(entry->shape, reinterpret_cast<uintptr_t>(p_Speaker));
  String text;
  getTextToDisplay(text, p_Table, p_TextId);
  String name;
  getSpeakerNameToDisplay(name, p_Table);
  // The prefix is left out if the name contains "char_", during video and for the two listed
  // texts. Otherwise the name "Guard" and the text "Halt" give "<fx color=0xFF00FFFF>Guard:</fx>
  // Halt".
  if (!Tessel::Foundation::StringUtil::contains(name, "char_") && top != kVideoGameState && p_TextId != kUnprefixedText1 &&
      p_TextId != kUnprefixedText2)
    text = String("<fx color=") + "0xFF00FFFF" + ">" + name + ":</fx>  " + text;
  UI::Component::Text::setText(entry->text, text);
  UI::Shape::setVisible(entry->text, true);
  // onTalkFinished frees an entry while its fade and hide are still to run, so a new line can take
  // it in that time. Without destroying them here, the old hide would switch the new line off. The
  // alive test covers animations that have already ended.
  for (Ref* animation : {&entry->fadeAnimation, &entry->hideAnimation})
  {
    if (Tessel::Core::Interpolation::isAlive(*animation))
      Tessel::Core::Interpolation::destroyRef(*animation);
    *animation = Ref::Invalid;
  }
  animate(entry->shape, kAlphaValue, 1.0f, 0.15f, kModeEased);
  UI::Shape::setVisible(entry->backdrop, true);
  UI::Shape::setVisible(entry->shape, true);
  if (top == kVideoGameState)
    showOnVideoSubtitle(text);
  else
    UI::Shape::setVisible(rootShape, true);
  return true;
}

bool ConversationInstanceListener::onTalkStarted(TalkComponent* p_Speaker, Name32 p_Talk, bool p_Flag)
{
  (void)p_Speaker;
  (void)p_Talk;
  (void)p_Flag;
  return true;
}

// Releases every entry tagged with this speaker, not just the first, since one speaker can hold
// several. Unbound entries are skipped, so the call also works without a sheet.
bool ConversationInstanceListener::onTalkFinished(TalkComponent* p_Speaker)
{
  for (TalkEntry& entry : talkEntries)
  {
    if (!entry.shape.valid() || UI::Shape::getUserData(entry.shape) != reinterpret_cast<uintptr_t>(p_Speaker))
      continue;
    UI::Shape::setVisible(entry.text, false);
    UI::Shape::setUserData(entry.shape, 0u);
    // The text goes at once and the rest fades. The hide's offset of -0.5 is the fade's -0.3 plus
    // its 0.2 seconds, so the entry is switched off when the fade is complete.
    entry.fadeAnimation = animate(entry.shape, kAlphaValue, 0.0f, 0.2f, kModeLinear, -0.3f);
    entry.hideAnimation = animate(entry.shape, kVisible, false, 0.01f, kModeLinear, -0.5f);
  }
  hideVideoSubtitleParent();
  return true;
}

// Has two unrelated jobs: without a screen conversation it matches the talk entries to the
// background plate, and with one it counts down to placing the gamepad's cursor.
void ConversationInstanceListener::onUpdate(ConversationInstance* p_Instance, float p_Seconds)
{
  (void)p_Seconds;
  if (!isBound())
    return;
  if (p_Instance == nullptr || !isScreenConversation(p_Instance))
  {
    Tessel::Core::GameStateManager* states = Tessel::Core::GameStateManager::getInstancePtr();
    // A hidden plate covers nothing, whatever its colour.
    const float plate =
      states != nullptr && states->isBackgroundPlateVisible() ? states->getBackgroundPlateColor().a : 0.0f;
    // The entries' images fade out as the plate fades in: a plate alpha of 0.25 gives 0.75, and a
    // hidden plate gives 1.
    const float target = 1.0f - plate;
    for (TalkEntry& entry : talkEntries)
    {
      glm::vec4 colour = UI::Component::Image::getImageColor(entry.fadeImage);
      // Runs on every update, so the colour is written only when its alpha has changed.
      if (colour.a != target)
      {
        colour.a = target;
        UI::Component::Image::setImageColor(entry.fadeImage, colour);
      }
    }
    return;
  }
  if (!isCurrent(p_Instance) || choiceInputDelay <= 0)
    return;
  // The delay counts updates, not seconds. Set to 2, it drops to 1 on the first update and to 0 on
  // the second, which moves the cursor. At 0 the early return above keeps this from happening
  // again.
  --choiceInputDelay;
  if (choiceInputDelay == 0)
    moveCursorToLastChoice();
}

void ConversationInstanceListener::onConversationSuspended(ConversationInstance* p_Instance)
{
  if (p_Instance != nullptr && isCurrent(p_Instance))
    UI::Shape::setVisible(rootShape, false);
}

void ConversationInstanceListener::onConversationResumed()
{
  UI::Shape::setVisible(rootShape, true);
}

// ---- The choice list -------------------------------------------------------------------------

bool ConversationInstanceListener::onDisplayMultiChoice(ConversationInstance* p_Instance, const ConversationBlock* p_Block)
{
  if (!isScreenConversation(p_Instance) || !isBound() || p_Block == nullptr)
    return false;
  if (!TESSEL_FATAL_ASSERT(isCurrent(p_Instance), "invalid conversation instance state."))
    return false;
  const Tessel::Core::Conversation& conversation = p_Instance->getConversation();
  animate(talkPanel, kAlphaValue, 0.25f, 0.2f, kModeLinear);
  const bool gamepad = gamepadActive();
  // With a gamepad, the panel gets this mode later, from moveCursorToLastChoice.
  if (!gamepad)
    UI::Shape::setInputReceptionMode(choicePanel, 2u);
  // Every slot starts hidden, so slots that a longer list filled before don't show through and the
  // searches for the last visible slot stay correct.
  for (ChoiceSlot& slot : choiceSlots)
  {
    UI::Shape::setVisible(slot.shape, false);
    UI::Shape::setVisible(slot.highlight, false);
    UI::Shape::setVisible(slot.padIcon, gamepad);
    UI::Shape::setVisible(slot.exitPadIcon, false);
  }
  UI::Shape::setVisible(skipSentenceImage, false);
  UI::Shape::setVisible(choicePanel, conversation.showsText);
  UI::Shape::setAlphaValue(choicePanel, 1.0f);
  // The last activation may have left the panel shifted by up to several rows.
  UI::Shape::setPosition(choicePanel, choicePanelHomePosition);

  const std::vector<const ConversationSentence*> choices = p_Block->getMultiChoiceElements(true);
  // Only logs; the surplus choices are left out further down.
  if (choices.size() > kMaxChoices)
    logLine(__func__, __LINE__, 3,
            "Too many choices given, 4 is the maximum, this list contains " +
                Tessel::Foundation::StringUtil::toString(static_cast<uint32_t>(choices.size())) + " choices instead.");

  const ConversationBlock* exitBlock = conversation.getBlock(conversation.exitBlockIndex);
  const ConversationSentence* exitSentence = exitBlock != nullptr ? exitBlock->getFirstSentence(true) : nullptr;
  // Tells the other methods whether slot 0 is the exit choice or an ordinary one.
  hasExitChoice = exitSentence != nullptr;
  uint32_t slotIndex = 0u;
  if (exitSentence != nullptr)
  {
    ChoiceSlot& slot = choiceSlots[0];
    // activateChoiceShape fades the slots that weren't chosen to 0, so making a slot visible isn't
    // enough and its alpha has to be raised again.
    animate(slot.shape, kAlphaValue, 1.0f, 0.1f, kModeLinear);
    UI::Shape::setVisible(slot.shape, true);
    UI::Shape::setUserData(slot.shape, reinterpret_cast<uintptr_t>(exitSentence));
    String text;
    getTextToDisplay(text, exitSentence);
    UI::Component::Text::setText(slot.text, text);
    UI::Shape::setVisible(slot.exitPadIcon, gamepad);
    UI::Shape::setVisible(slot.highlight, false);
    slotIndex = 1u;
  }
  // The list is laid out from its last choice upwards; only the first four fit.
  const size_t shown = std::min<size_t>(choices.size(), kMaxChoices);
  for (size_t i = 0u; i < shown; ++i)
  {
    // With an exit choice and three choices A, B and C, slot 0 is the exit, slot 1 is C, slot 2 is
    // B and slot 3 is A. With six choices, shown is 4, so the fourth comes first and the last two
    // are left out.
    const ConversationSentence* sentence = choices[shown - 1u - i];
    ChoiceSlot& slot = choiceSlots[slotIndex++];
    animate(slot.shape, kAlphaValue, 1.0f, 0.066f, kModeLinear);
    UI::Shape::setVisible(slot.shape, true);
    UI::Shape::setUserData(slot.shape, reinterpret_cast<uintptr_t>(sentence));
    String text;
    getTextToDisplay(text, sentence);
    UI::Component::Text::setText(slot.text, text);
    UI::Shape::setVisible(slot.highlight, false);
  }

  UI::System::connectCursorShapeChanged(this, [this](Ref p_Entered, Ref p_Left) { return onCursorShapeChanged(p_Entered, p_Left); });
  // A gamepad has its cursor placed by onUpdate two updates from now; for the mouse the cursor is
  // simply unlocked.
  if (gamepad)
    choiceInputDelay = 2;
  else
    Tessel::Core::Cursor::setLocked(false, false);
  return true;
}

// Commits a choice: the chosen slot is highlighted, the others fade out, input to the list is
// closed, and only then is the sentence handed to the instance.
void ConversationInstanceListener::activateChoiceShape(Ref p_Shape)
{
  // Ignores the input unless the conversation is waiting for a choice, so a press during a
  // sentence does nothing.
  if (currentInstance == nullptr || currentInstance->instanceState != ConversationInstance::kWaitingForChoice)
    return;
  // A local copy, because currentInstance is cleared by onConversationFinished.
  ConversationInstance* instance = currentInstance;
  const ConversationSentence* chosen = nullptr;
  for (uint32_t i = 0u; i < kChoiceSlotCount; ++i)
  {
    ChoiceSlot& slot = choiceSlots[i];
    if (slot.shape == p_Shape && p_Shape.valid())
    {
      chosen = reinterpret_cast<const ConversationSentence*>(static_cast<uintptr_t>(UI::Shape::getUserData(slot.shape)));
      UI::Shape::setVisible(slot.highlight, true);
      UI::Shape::setAlphaValue(slot.highlight, 0.5f);
      animate(slot.highlight, kAlphaValue, 1.0f, 0.35f, kModeEased);
      Tessel::Math2::UVector2 position = choicePanelHomePosition;
      // Measured from the home position, so repeated choices don't add up. Slot 3 moves the panel
      // to 96 units below its home offsetY value, while slot 0 leaves it in place.
      position.offsetY -= 32.0f * static_cast<float>(i);
      animate(choicePanel, kPosition, positionValue(position), 0.25f, kModeEased, -0.1f);
      // Choosing to leave starts the closing sequence straight away. Both tests are needed, since
      // without an exit choice slot 0 holds an ordinary one.
      if (i == 0u && hasExitChoice)
        Tessel::Core::TimedActionSequenceManager::getInstance()->playActionSequence(kScreenClosesSequence, nullptr, 0u);
    }
    else
    {
      animate(slot.shape, kAlphaValue, 0.0f, 0.15f, kModeLinear);
      animate(slot.shape, kVisible, false, 0.01f, kModeLinear, -0.15f);
    }
    UI::Shape::setVisible(slot.padIcon, false);
    UI::Shape::setVisible(slot.exitPadIcon, false);
  }
  // Mode 0 also tells onCursorShapeChanged to leave the highlight on when the cursor moves off the
  // chosen slot.
  UI::Shape::setInputReceptionMode(choicePanel, 0u);
  Tessel::Core::SoundSystem::playUISound(kActivateSound, false);
  // Reverses the unlocking done for the mouse when the list opened.
  if (!gamepadActive())
    Tessel::Core::Cursor::setLocked(true, false);
  UI::System::disconnectCursorShapeChanged(this);
  // The engine may end the conversation from here: the screen is settled first.
  if (chosen != nullptr)
    instance->activateMultiChoiceElement(chosen);
}

// Updates the engine's cursor and the UI system's own copy together, so that hover tests and the
// visible cursor agree. An invalid target leaves the cursor where it is.
void ConversationInstanceListener::moveCursorOnto(Ref p_Target)
{
  if (!p_Target.valid())
    return;
  const glm::vec2 position = UI::Shape::getScreenPosition(p_Target);
  const int x = static_cast<int>(position.x);
  const int y = static_cast<int>(position.y);
  Tessel::Core::Cursor::setPosition(x, y);
  UI::System::setCursorPosition(position);
  // A locked cursor has a position of its own, which has to follow as well.
  if (Tessel::Core::Cursor::isLocked())
    Tessel::Core::Cursor::setLockedPosition(x, y);
}

// A direction of 0 moves up and any other value moves down. If the cursor is over no shape, it
// goes to the visible slot with the highest index instead.
bool ConversationInstanceListener::moveChoiceCursor(uint8_t p_Direction)
{
  Ref target;
  const Ref over = UI::System::getShapeCursorIsOver();
  if (over.valid())
  {
    const glm::vec2 cursor(static_cast<float>(Tessel::Core::Cursor::getPositionX()),
                           static_cast<float>(Tessel::Core::Cursor::getPositionY()));
    Application* application = Application::getInstancePtr();
    const Tessel::Core::Rect2D window = application != nullptr ? application->getWindowSize() : Tessel::Core::Rect2D{};
    // The UI library numbers its directions clockwise from up: down is its 2.
    const uint8_t direction = p_Direction == 0u ? 0u : 2u;
    target = UI::Shape::findBestShapeMatchInCardinalDirection(over, direction, cursor,
                                                              glm::vec2(static_cast<float>(window.width), static_cast<float>(window.height)),
                                                              1.5707964f, true, 0.0f, 100.0f, choicePanel, nullptr);
  }
  else
  {
    for (uint32_t i = kChoiceSlotCount; i-- > 0u;)
    {
      if (UI::Shape::getVisible(choiceSlots[i].shape))
      {
        target = choiceSlots[i].shape;
        break;
      }
    }
  }
  // If the search finds nothing in that direction the target is invalid and the cursor stays put,
  // so the list doesn't wrap round.
  moveCursorOnto(target);
  return false;
}

// Moves the highlight along with the cursor: the slot entered is lit and sounds, and the slot left
// goes dark as long as the panel still accepts input.
bool ConversationInstanceListener::onCursorShapeChanged(Ref p_Entered, Ref p_Left)
{
  for (ChoiceSlot& slot : choiceSlots)
  {
    if (slot.shape.valid() && slot.shape == p_Entered)
    {
      UI::Shape::setVisible(slot.highlight, true);
      Tessel::Core::SoundSystem::playUISound(kHoverSound, false);
    }
    else if (slot.shape.valid() && slot.shape == p_Left && UI::Shape::getInputReceptionMode(choicePanel) != 0u)
      UI::Shape::setVisible(slot.highlight, false);
  }
  return false;
}

void ConversationInstanceListener::activateChoiceUnderCursor()
{
  const Ref over = UI::System::getShapeCursorIsOver();
  if (over.valid())
    activateChoiceShape(over);
}

// The visible slot with the highest index holds the first choice of the block, because the slots
// are filled in reverse. It is slot 0, the exit, only if there are no other choices.
void ConversationInstanceListener::moveCursorToLastChoice()
{
  // Done before the cursor moves, so that the panel already accepts input when the cursor arrives.
  UI::Shape::setInputReceptionMode(choicePanel, 2u);
  for (uint32_t i = kChoiceSlotCount; i-- > 0u;)
  {
    if (UI::Shape::getVisible(choiceSlots[i].shape))
    {
      moveCursorOnto(choiceSlots[i].shape);
      return;
    }
  }
}

// An index outside the slots is ignored.
void ConversationInstanceListener::setChoiceHighlightVisible(uint32_t p_Slot, bool p_Visible)
{
  if (p_Slot < kChoiceSlotCount)
    UI::Shape::setVisible(choiceSlots[p_Slot].highlight, p_Visible);
}

bool ConversationInstanceListener::onMultiChoiceHighlighted(ConversationInstance* p_Instance, int32_t p_Index)
{
  (void)p_Index;
  if (!isCurrent(p_Instance))
    return false;
  for (ChoiceSlot& slot : choiceSlots)
    UI::Shape::setVisible(slot.highlight, false);
  return true;
}

const ConversationSentence* ConversationInstanceListener::onMultiChoiceActivated(ConversationInstance* p_Instance, int32_t p_Index)
{
  (void)p_Instance;
  (void)p_Index;
  return nullptr;
}

// Turns input actions into cursor moves, choices or a skipped sentence. The result is false for
// every action, handled or not.
bool ConversationInstanceListener::onInputAction(ConversationInstance* p_Instance, Name32 p_Action)
{
  (void)p_Instance;
  if (p_Action == kChoiceMoveUp)
    moveChoiceCursor(0u);
  else if (p_Action == kChoiceMoveDown)
    moveChoiceCursor(1u);
  else if (p_Action == kChoiceActivate)
    activateChoiceUnderCursor();
  else if (p_Action == kChoiceActivateBye)
  {
    // Without an exit choice slot 0 may hold an ordinary choice, which this action must not pick.
    if (hasExitChoice)
      activateChoiceShape(choiceSlots[0].shape);
  }
  else if (p_Action == kSentenceSkip)
  {
    // Works on currentInstance rather than the instance passed in, so it has no effect outside a
    // screen conversation.
    if (currentInstance != nullptr)
      currentInstance->skipCurrentSentence();
  }
  return false;
}

bool ConversationInstanceListener::onInputPushed(ConversationInstance* p_Instance, Name32 p_Poll)
{
  (void)p_Instance;
  return p_Poll != kMoveBinding && p_Poll != kCameraBinding && p_Poll != kCameraMouseBinding;
}

// Brings the pad icons in line with the device now in use and, if a list is open, hands the cursor
// over to that device.
bool ConversationInstanceListener::onInputDeviceChanged(ConversationInstance* p_Instance, uint32_t p_DeviceKind)
{
  (void)p_Instance;
  const bool gamepad = gamepadActive();
  for (ChoiceSlot& slot : choiceSlots)
    UI::Shape::setVisible(slot.padIcon, gamepad);
  if (hasExitChoice)
    UI::Shape::setVisible(choiceSlots[0].exitPadIcon, gamepad);
  if (currentInstance != nullptr && currentInstance->instanceState == ConversationInstance::kWaitingForChoice)
  {
    // The mouse needs a free cursor. Any other device has it placed on a slot again after two
    // updates, just as when the list opens.
    if (p_DeviceKind == kMouseAndKeyboard)
      Tessel::Core::Cursor::setLocked(false, false);
    else
      choiceInputDelay = 2;
  }
  return false;
}

bool ConversationInstanceListener::onKeyEvent(ConversationInstance* p_Instance, uint32_t p_Key)
{
  (void)p_Instance;
  (void)p_Key;
  return true;
}
} // namespace Vantrel::Cobble
