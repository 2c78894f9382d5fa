/*
 * Shows conversations and single talk lines on the conversation sheet and passes the player's
 * picks among the choices back to the running conversation. initGUI has to succeed first: until
 * then shape() gives null and the display callbacks return early. One instance is current at a
 * time, adopted when it starts or first shows something and released when it finishes. A block's
 * choices are placed on four positions whose shapes carry the sentence's address as user data,
 * which activation reads back and then clears. Cursor events drive the highlight and a tilt target
 * that onUpdate eases the panel towards.
 */
#include "VTConversationInstanceListener.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreCursor.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreGameState.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreTalkComponent.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTApplicationAccess.h"
#include "VTConversationText.h"
#include "VTGameStates.h"
#include "VTNextMainGameState.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Vantrel
{
using Tessel::Core::Application;
using Tessel::Core::ConversationManager;
using Tessel::Core::EventArgs;
using Tessel::Core::EventHandler;
using Tessel::Core::GameObject;
using Tessel::Core::LogManager;
using Tessel::UI3D::ShapeManager;

// Shared by all listeners and set to true by one particular sentence or conversation. Nothing here
// sets it back, so the name stays revealed when the next conversation begins.
bool ConversationInstanceListener::nameRevealed = false;

namespace ClassicConversation
{
const Name32 kSpeakerChild("speaker");
const Name32 kSubtitleChild("subtitle");
const Name32 kByeName("bye");
const Name32 kMoreName("more");
// The index is the position number used across the listener: 0 left, 1 right, 2 up, 3 down.
// choiceIds, choiceTextIds and the first four choiceEffectIds are read with the same index, so a
// change of order in one has to be made in the others.
const Name32 kChoiceNames[ConversationInstanceListener::kChoicePositions] = {Name32("multichoice0"), Name32("multichoice1"),
                                                                              Name32("multichoice2"), Name32("multichoice3")};
const Name32 kHighlightImage(0xDCEF13D0u);
const Name32 kPresetNormal(0xBFFF46DDu);
const Name32 kPresetActive(0x998AD3E8u);
const glm::vec4 kExitHighlightColour(0.808f, 0.604f, 0.388f, 1.0f);

const Name32 kConversationGameState(0x3F2984BCu);
const Name32 kVideoGameState(0x691FB384u);
const Name32 kKeyDrivenState("Main");
const Name32 kScreenOpensSequence(0xE96F74C2u);
const Name32 kScreenClosesSequence(0xFB576D11u);
const Name32 kExitSequence(0xB9D61EABu);
const Name32 kChoiceEffectSequence(0xF02A8A38u);
const Name32 kActivateSound(0x072E6D71u);
const Name32 kHeroSpeaker("char_hero");
const Name32 kCodeNameKey(0x2E25813Du);
const Name32 kCodeName(0xEC734190u);
const Name32 kRevealingSentence(0x349E2687u);
const Name32 kRevealingConversation(0xC9B975FFu);
// Sentences of these speakers leave the subtitle text and panel as they are; onDisplaySentence
// still records them as the last sentence.
const Name32 kUnshownSpeakers[] = {Name32(0x8841D7CEu), Name32(0x7F66C0DEu)};
const Name32 kHeroOnlyTalks[] = {Name32(0x57256CECu), Name32(0x31BE75E9u), Name32(0x8118D877u)};
// Indexed by getTalkIconKind, which onDisplaySentence first checks to be below 3; a further image
// needs that bound raised with it.
const Name32 kTalkIconImages[] = {Name32(0x0B5CF283u), Name32(0x28E3370Cu), Name32(0x0B2DEC21u)};
const Name32 kDefaultTalkIcon(0x5F4C9991u);
const Name32 kSlideShowImages[] = {Name32(0x5DE6CE25u), Name32(0x5DE6CE26u)};
const Name32 kSlideShowShapes[] = {Name32(0xF6B1B476u), Name32(0xF6B1B477u), Name32(0xF6B1B478u)};
const char* const kSubtitlePrefix = "<fx color=ffaaaaaa>";

constexpr uint32_t kGamepad = 2u;
// Critically damped smoothing of the choice panel's tilt: 0.15 s.
constexpr float kTiltOmega = 13.333333f;

void logLine(const char* p_Function, int p_Line, int p_Level, const String& p_Text)
{
  LogManager::getDefaultLog()->logMessage(__FILE__, p_Function, p_Line, p_Level, p_Text);
}

Name32 topGameStateName()
{
  Tessel::Core::GameStateManager* states = Tessel::Core::GameStateManager::getInstancePtr();
  return states != nullptr ? states->getTopGameStateName() : Name32::Blank;
}

bool gamepadActive()
{
  return Tessel::Core::Globals::inputSystem != nullptr && Tessel::Core::Globals::inputSystem->getInputDeviceTypeUsedLast() == kGamepad;
}

// A speaker the listener kept may have gone with its level: it is used only while the main
// level still holds it.
bool isLiveTalker(const Tessel::Core::TalkComponent* p_Talk)
{
  // The kept pointer may dangle, so it is compared by address with the components the level holds
  // now and is not dereferenced here. Callers must ask this before reading through it.
  Tessel::Core::Level* level = Tessel::Core::LevelManager::getInstance()->getMainLevel();
  if (p_Talk == nullptr || level == nullptr)
    return false;
  for (Tessel::Core::GameObjectComponent* component :
       level->getGameObjectManager().getComponentArray(Tessel::Core::TalkComponent::getComponentTypeName()))
  {
    if (component == p_Talk)
      return true;
  }
  return false;
}

// This and the two text helpers accept null, so the result of shape() can be passed straight in,
// and a shape the sheet lacks drops out without a check at the call.
void setVisible(Tessel::UI3D::Shape* p_Shape, bool p_Visible)
{
  if (p_Shape != nullptr)
    p_Shape->setVisible(p_Visible);
}

void setText(Tessel::UI3D::Shape* p_Shape, const String& p_Text)
{
  auto* text = p_Shape != nullptr ? p_Shape->getComponentByName<Tessel::UI3D::TextComponent>() : nullptr;
  if (text != nullptr)
    text->setText(p_Text, true);
}

void setPreset(Tessel::UI3D::Shape* p_Shape, Name32 p_Preset)
{
  auto* text = p_Shape != nullptr ? p_Shape->getComponentByName<Tessel::UI3D::TextComponent>() : nullptr;
  if (text != nullptr)
    text->setTextPreset(p_Preset);
}

void setCooldowns(float p_KeyCooldown, float p_ActionCooldown)
{
  if (MainGameState::hasInstance())
    MainGameState::getInstance()->m_InputBlockTimer = p_KeyCooldown;
  if (NextMainGameState::hasInstance())
    NextMainGameState::getInstance()->setInputBlockTimer(p_ActionCooldown);
}

void playSequence(Name32 p_Sequence)
{
  Tessel::Core::TimedActionSequenceManager::getInstance()->playActionSequence(p_Sequence, nullptr, 0u);
}
} // namespace ClassicConversation
using namespace ClassicConversation;

ConversationInstanceListener::ConversationInstanceListener()
    : sheetId("sheet_conversation"), talkIconId("icon_hud_conversation"), choicePanelId("panel_conversation_multichoice_bg"),
      subtitlePanelId("panel_conversation_subtitle_bg"), videoSubtitleBoxId(Name32(0xBF3737AFu)), byeOptionId("dialog_option_bye"),
      moreIndicatorIds{ObjectID(Name32(0x2FBAD0C8u)), ObjectID(Name32(0x866990BAu))}, byeTextId("multichoice_bye"),
      choiceIds{ObjectID("dialog_choice_left"), ObjectID("dialog_choice_right"), ObjectID("dialog_choice_up"),
                ObjectID("dialog_choice_down")},
      choiceTextIds{ObjectID("multichoice0"), ObjectID("multichoice1"), ObjectID("multichoice2"), ObjectID("multichoice3")},
      highlightRootId(Name32(0xA9AC3B76u)),
      choiceEffectIds{ObjectID(Name32(0xAC080278u)), ObjectID(Name32(0xAA88258Bu)), ObjectID(Name32(0xA9BF402Cu)),
                      ObjectID(Name32(0x3CCF1BB3u)), ObjectID(Name32(0xFCEAA6DDu))},
      talkIconImageId(Name32(0x86F55930u)), skipPromptId(Name32(0xF57D21C2u)), hiddenPanelId(Name32(0x30017603u)),
      heroSubtitleId("txt_conversation_hero_subtitle"), sayGoodbyeId("panel_say_goodbye"),
      padPromptIds{ObjectID(Name32(0xEF2426F8u)), ObjectID(Name32(0xC8528C05u))}
{
  // connectChoiceEvents hands these targets to the engine by address, and they point back to this
  // listener, so the listener must stay at one address while the events are connected.
  for (uint32_t i = 0u; i < kChoicePositions; ++i)
    m_ChoiceTargets[i] = ChoiceEventTarget{this, static_cast<int32_t>(i)};
  initGUI();
}

ConversationInstanceListener::~ConversationInstanceListener()
{
  // The handlers hold pointers into this object, so they have to be removed before it goes. The
  // shared listener pointer is cleared just when it still points here, which leaves a newer
  // listener in place.
  disconnectChoiceEvents();
  disconnectShapeEvents();
  if (ConversationInstance::ms_Listener == this)
    ConversationInstance::ms_Listener = nullptr;
}

// Gives null as long as initGUI has not bound the sheet, when there is no shape manager, or when
// the id is not found. The shape is looked up afresh at every call, so the listener keeps no shape
// pointers that could go stale.
Tessel::UI3D::Shape* ConversationInstanceListener::shape(const ObjectID& p_Id) const
{
  ShapeManager* shapes = m_Bound ? ShapeManager::getInstancePtr() : nullptr;
  return shapes != nullptr ? shapes->getObjectByID(p_Id) : nullptr;
}

Tessel::UI3D::Shape* ConversationInstanceListener::subtitleChild(Name32 p_LogicalName) const
{
  Shape* panel = shape(subtitlePanelId);
  return panel != nullptr ? panel->getChildShapeByLogicalName(p_LogicalName) : nullptr;
}

bool ConversationInstanceListener::initGUI()
{
  m_Bound = false;
  logLine(__func__, __LINE__, 1, "Initializing Conversation GUI...");
  ShapeManager* shapes = ShapeManager::getInstancePtr();
  if (shapes == nullptr)
  {
    logLine(__func__, __LINE__, 3, "Conversation GUI: no shape manager");
    return false;
  }
  // The application module creates the sheet with the others: a second copy would hide the
  // first behind the same names.
  Shape* sheet = shapes->getObjectByID(sheetId);
  if (sheet == nullptr)
    sheet = shapes->createShapeFromFile(sheetId.getName());
  if (sheet == nullptr)
  {
    logLine(__func__, __LINE__, 3, "Conversation GUI: could not load the sheet '" + sheetId.getName().getString() + "'");
    return false;
  }
  // A shape the sheet does not define is left out where it is used; the rest of the screen
  // works without it. Each missing one is named once here.
  const auto missing = [](const char* p_What, Name32 p_Name) {
    logLine("initGUI", __LINE__, 3, String("Conversation GUI: ") + p_What + " '" + p_Name.getString() + "'");
  };
  const auto checkText = [&](const ObjectID& p_Id) {
    Shape* found = shapes->getObjectByID(p_Id);
    if (found == nullptr)
      missing("shape not found.", p_Id.getName());
    else if (found->getComponentByName<Tessel::UI3D::TextComponent>() == nullptr)
      missing("component not found.", p_Id.getName());
  };
  const auto check = [&](const ObjectID& p_Id) {
    if (shapes->getObjectByID(p_Id) == nullptr)
      missing("shape not found.", p_Id.getName());
  };
  for (const ObjectID& id : {talkIconId, choicePanelId, subtitlePanelId, byeOptionId})
    check(id);
  checkText(byeTextId);
  for (uint32_t i = 0u; i < kChoicePositions; ++i)
  {
    check(choiceIds[i]);
    checkText(choiceTextIds[i]);
  }
  if (Shape* panel = shapes->getObjectByID(subtitlePanelId))
    for (Name32 child : {kSpeakerChild, kSubtitleChild})
    {
      Shape* found = panel->getChildShapeByLogicalName(child);
      if (found == nullptr)
        missing("shape not found.", child);
      else if (found->getComponentByName<Tessel::UI3D::TextComponent>() == nullptr)
        missing("component not found.", child);
    }
  // From here on shape() works; the lines above ask the manager directly because shape() gives
  // null until this is set.
  m_Bound = true;
  sheet->setVisible(false);
  for (uint32_t i = 0u; i < 3u; ++i)
  {
    Shape* slideShape = shapes->getShapeByName(kSlideShowShapes[i]);
    auto* slides = slideShape != nullptr ? slideShape->getComponentByName<Tessel::UI3D::SlideShowComponent>() : nullptr;
    if (slides == nullptr)
      continue;
    const bool reversed = i != 0u;
    slides->addImageToRotation(kSlideShowImages[reversed ? 1 : 0]);
    slides->addImageToRotation(kSlideShowImages[reversed ? 0 : 1]);
  }
  setVisible(shape(hiddenPanelId), false);
  return true;
}

bool ConversationInstanceListener::getTextToDisplay(String& p_Out, Name32 p_Table, Name32 p_TextId) const
{
  return ConversationText::getTextToDisplay(p_Out, p_Table, p_TextId);
}

bool ConversationInstanceListener::getChoiceTextToDisplay(String& p_Out, const ConversationSentence* p_Sentence) const
{
  // The alternative text serves as the choice's label when the sentence has one; otherwise the
  // choice reads like the spoken line. p_Sentence must not be null.
  const Name32 id = p_Sentence->alternativeTextId.valid() ? p_Sentence->alternativeTextId : p_Sentence->textId;
  return getTextToDisplay(p_Out, p_Sentence->speakerKey, id);
}

String ConversationInstanceListener::getSpeakerNameToDisplay(Name32 p_SpeakerKey) const
{
  // Until nameRevealed is set, kCodeNameKey is looked up under kCodeName instead; other keys pass
  // through unchanged.
  const Name32 key = p_SpeakerKey == kCodeNameKey && !nameRevealed ? kCodeName : p_SpeakerKey;
  return ConversationText::getInterfaceText(key);
}

int32_t ConversationInstanceListener::getRememberedPosition(const ConversationSentence* p_Sentence) const
{
  // Keyed by the sentence's address, so an entry has a meaning just within the conversation that
  // owns the sentence; onConversationStarted empties the map. A result of -1 means no position is
  // remembered.
  const auto found = choiceSlotMemory.find(p_Sentence);
  return found != choiceSlotMemory.end() ? found->second : -1;
}

bool ConversationInstanceListener::takeInstance(ConversationInstance* p_Instance)
{
  // With no current conversation, the caller's instance is adopted. Otherwise a different instance
  // is turned away, so a second conversation cannot draw over the first before
  // onConversationFinished releases it.
  if (currentInstance == nullptr)
    currentInstance = p_Instance;
  return isCurrent(p_Instance);
}

// The subtitle panel (or the video box while a video plays) with the speaker's line.
void ConversationInstanceListener::showSubtitle(const String& p_Name, const String& p_Text, bool p_Shown, bool p_Prefixed)
{
  Shape* panel = shape(subtitlePanelId);
  // With the prefix, name and text go into one string: the name Ann and the text Hello read as Ann
  // in the prefix's colour, two spaces, then Hello. Without it the name appears in the speaker
  // child alone.
  const String line = p_Prefixed ? kSubtitlePrefix + p_Name + "</fx>  " + p_Text : p_Text;
  setText(subtitleChild(kSpeakerChild), p_Name);
  Shape* subtitle = subtitleChild(kSubtitleChild);
  setText(subtitle, line);
  setVisible(subtitle, true);
  setVisible(panel, p_Shown);
  // During a video the line goes to the box instead. This runs after the panel was given its
  // visibility, so that the panel ends up hidden, even when the box does not exist.
  if (topGameStateName() == kVideoGameState)
  {
    if (Shape* box = shape(videoSubtitleBoxId))
    {
      box->setPosition({0.0f, 0.0f, -0.5f, 72.0f});
      box->setSize({0.0f, 1400.0f, 0.0f, 100.0f});
      box->setVisible(p_Shown);
      setText(box->getChildByIndex(0u), line);
    }
    setVisible(panel, false);
  }
}

bool ConversationInstanceListener::onDisplaySentence(ConversationInstance* p_Instance, const ConversationSentence* p_Sentence,
                                                     TalkComponent* p_Speaker)
{
  if (!m_Bound || p_Instance == nullptr || p_Sentence == nullptr || !takeInstance(p_Instance))
    return false;
  GameObject* speaker = p_Speaker != nullptr ? p_Speaker->getGameObject() : nullptr;
  if (p_Speaker != nullptr)
  {
    Shape* iconImage = shape(talkIconImageId);
    auto* image = iconImage != nullptr ? iconImage->getComponentByName<Tessel::UI3D::ImageComponent>() : nullptr;
    if (image != nullptr && p_Speaker->getTalkIconKind() < 3u)
      image->setImageName(kTalkIconImages[p_Speaker->getTalkIconKind()]);
    Shape* hudIcon = shape(talkIconId);
    auto* hudImage = hudIcon != nullptr ? hudIcon->getComponentByName<Tessel::UI3D::ImageComponent>() : nullptr;
    if (hudImage != nullptr)
      hudImage->setImageName(p_Speaker->getTalkIconId().valid() ? p_Speaker->getTalkIconId() : kDefaultTalkIcon);
  }
  // Set before the speaker's name is looked up below, so the revealing sentence itself already
  // shows the real name.
  if (p_Sentence->name == kRevealingSentence)
    nameRevealed = true;
  // Stops a pending hide from the previous sentence; otherwise the countdown would run out and
  // close the panel under this line.
  subtitleTimer = 0.0f;
  const Name32 top = topGameStateName();
  setVisible(shape(sheetId), true);
  setVisible(shape(skipPromptId), gamepadActive() && top == kConversationGameState);
  const Name32 speakerName = speaker != nullptr ? speaker->getName() : p_Sentence->speaker;
  if (speakerName != kUnshownSpeakers[0] && speakerName != kUnshownSpeakers[1])
  {
    // Set even when the line turns out not to be shown, so onSentenceFinished does its clean-up
    // for such a line too.
    subtitleShown = true;
    // A sentence that is not marked as displayed stays hidden even if its subtitle is forced;
    // forcing overrides just the general subtitle option.
    const bool shown = p_Sentence->isDisplayed && (Application::subtitlesEnabled || p_Sentence->isSubtitleForced);
    String text;
    getTextToDisplay(text, p_Sentence->speakerKey, p_Sentence->textId);
    showSubtitle(getSpeakerNameToDisplay(p_Sentence->speakerKey), text, shown, true);
  }
  lastSentence = p_Sentence;
  conversationSpeaker = p_Speaker;
  // The hero's subtitle outlives the first line of another speaker. Once choices have been shown
  // the flag is false: a hero line leaves it so, the first line by someone else sets it below, and
  // the line after that hides the hero subtitle.
  if (heroSubtitleShown)
    setVisible(shape(heroSubtitleId), false);
  GameObject* player = getPlayer();
  if (speakerName != kHeroSpeaker && (speaker == nullptr || speaker != player))
    heroSubtitleShown = true;
  return true;
}

bool ConversationInstanceListener::onSentenceFinished(ConversationInstance* p_Instance, const ConversationSentence* p_Sentence,
                                                      TalkComponent* p_Speaker)
{
  (void)p_Sentence;
  (void)p_Speaker;
  if (!m_Bound || !isCurrent(p_Instance) || !subtitleShown)
    return false;
  setVisible(shape(videoSubtitleBoxId), false);
  // The text goes at once, the panel one second later in onUpdate, unless onDisplaySentence resets
  // the timer first. The panel therefore stays up between two lines that follow closely.
  subtitleTimer = 1.0f;
  setVisible(subtitleChild(kSubtitleChild), false);
  subtitleShown = false;
  return false;
}

bool ConversationInstanceListener::onDisplaySentenceFromTalk(TalkComponent* p_Speaker, Name32 p_Table, Name32 p_TextId)
{
  // Talk lines give way to conversations: nothing is shown while an instance is current, while the
  // conversation state is on top, or while the manager has a conversation playing.
  if (!m_Bound || currentInstance != nullptr || topGameStateName() == kConversationGameState ||
      ConversationManager::getInstance()->getPlayingCount() > 0u)
    return false;
  GameObject* player = getPlayer();
  auto* stats = player != nullptr ? player->findComponent<Tessel::Core::CharacterStatsComponent>() : nullptr;
  if (stats != nullptr && stats->getHealth() <= 0.0f)
    return false;
  GameObject* speaker = p_Speaker != nullptr ? p_Speaker->getGameObject() : nullptr;
  if (topGameStateName() == kKeyDrivenState && player != nullptr && speaker != nullptr && p_Speaker->getTalkRange() > 0.0f)
  {
    // Squared lengths are compared. With a range of 5, a gap of (3, 0, 4) gives 25, which is not
    // more than 25, so the line is shown; a gap of (3, 0, 5) gives 34 and is refused. The test
    // needs the Main state and a positive range, so a range of 0 means no limit.
    const glm::vec3 gap = speaker->getWorldPosition() - player->getWorldPosition();
    if (glm::dot(gap, gap) > p_Speaker->getTalkRange() * p_Speaker->getTalkRange())
      return false;
  }
  String text;
  getTextToDisplay(text, p_Table, p_TextId);
  setVisible(shape(sheetId), true);
  showSubtitle(getSpeakerNameToDisplay(p_Table), text, true, false);
  conversationSpeaker = p_Speaker;
  return true;
}

bool ConversationInstanceListener::onTalkStarted(TalkComponent* p_Speaker, Name32 p_Talk, bool p_Flag)
{
  ConversationManager* conversations = ConversationManager::getInstance();
  // While a conversation plays, talkSpeaker is left alone and the answer is true, except for a
  // talk from kHeroOnlyTalks when the hero takes part in a playing conversation.
  if (conversations->getPlayingCount() > 0u)
  {
    for (Name32 heroTalk : kHeroOnlyTalks)
    {
      if (p_Talk == heroTalk && conversations->isSpeakerInPlayingConversation(kHeroSpeaker))
        return false;
    }
    return true;
  }
  // This has to come before the tests below, which read the alias and position through the kept
  // pointer; its level may have been unloaded since.
  if (talkSpeaker != nullptr && !isLiveTalker(talkSpeaker))
    talkSpeaker = nullptr;
  // Two speakers with one alias compete: the newcomer takes over when strictly nearer to the
  // player, so at equal distance the held one stays. In the other cases, such as a different alias
  // or a clear p_Flag, the new speaker replaces the held one without a distance test.
  if (talkSpeaker != nullptr && p_Flag && talkSpeaker->isTalking() && p_Speaker != nullptr && p_Speaker != talkSpeaker &&
      p_Speaker->getSpeakerAlias() == talkSpeaker->getSpeakerAlias())
  {
    GameObject* player = getPlayer();
    GameObject* held = talkSpeaker->getGameObject();
    GameObject* candidate = p_Speaker->getGameObject();
    if (player == nullptr || held == nullptr || candidate == nullptr)
      return false;
    const glm::vec3 heldGap = held->getWorldPosition() - player->getWorldPosition();
    const glm::vec3 newGap = candidate->getWorldPosition() - player->getWorldPosition();
    if (glm::dot(newGap, newGap) >= glm::dot(heldGap, heldGap))
      return false;
    talkSpeaker = p_Speaker;
    return true;
  }
  talkSpeaker = p_Speaker;
  return true;
}

bool ConversationInstanceListener::onTalkFinished(TalkComponent* p_Speaker)
{
  (void)p_Speaker;
  // A playing conversation uses the same sheet, so a talk that ends in the meantime must not close
  // it.
  if (!m_Bound || ConversationManager::getInstance()->getPlayingCount() > 0u)
    return false;
  for (const ObjectID& id : {sheetId, subtitlePanelId, videoSubtitleBoxId, choicePanelId})
    setVisible(shape(id), false);
  conversationSpeaker = nullptr;
  lastSentence = nullptr;
  return true;
}

void ConversationInstanceListener::setChoiceHighlighted(Name32 p_LogicalName, bool p_Highlighted)
{
  Shape* root = shape(highlightRootId);
  Shape* mark = root != nullptr ? root->getChildShapeByLogicalName(p_LogicalName) : nullptr;
  setVisible(mark, p_Highlighted);
  Shape* markImage = mark != nullptr ? mark->getChildShapeByLogicalName(kHighlightImage) : nullptr;
  if (markImage == nullptr && mark != nullptr)
    markImage = mark->getChildByName(kHighlightImage);
  if (auto* image = markImage != nullptr ? markImage->getComponentByName<Tessel::UI3D::ImageComponent>() : nullptr)
    image->setImageColor(p_LogicalName == kByeName ? kExitHighlightColour : glm::vec4(1.0f));
  Shape* text = nullptr;
  float tiltX = 0.0f;
  float tiltY = 0.0f;
  if (p_LogicalName == kByeName)
  {
    text = shape(byeTextId);
    tiltX = tiltY = 0.1f;
  }
  else if (p_LogicalName == kMoreName)
    tiltX = tiltY = -0.1f;
  for (uint32_t i = 0u; i < kChoicePositions; ++i)
  {
    if (p_LogicalName != kChoiceNames[i])
      continue;
    text = shape(choiceTextIds[i]);
    // Left, right, up, down.
    const float offsets[4][2] = {{-0.1f, 0.0f}, {0.1f, 0.0f}, {0.0f, -0.1f}, {0.0f, 0.1f}};
    tiltX = offsets[i][0];
    tiltY = offsets[i][1];
  }
  if (p_Highlighted)
  {
    setPreset(text, kPresetActive);
    // The lean turns round with the input device: position 0 gives a target of (-0.1, 0) with a
    // gamepad and (0.1, 0) with the cursor.
    const float sign = gamepadActive() ? 1.0f : -1.0f;
    tiltTarget[0] = sign * tiltX;
    tiltTarget[1] = sign * tiltY;
    return;
  }
  // Removing a highlight also resets the instance's highlighted choice to -1 but leaves the tilt
  // target, which onMultiChoiceActivated returns to zero.
  setPreset(text, kPresetNormal);
  if (currentInstance != nullptr)
    currentInstance->setMultiChoiceHighlighted(-1);
}

bool ConversationInstanceListener::onDisplayMultiChoice(ConversationInstance* p_Instance, const ConversationBlock* p_Block)
{
  if (!m_Bound || p_Instance == nullptr || p_Block == nullptr || !takeInstance(p_Instance))
    return false;
  setVisible(shape(subtitlePanelId), false);
  setVisible(shape(sheetId), true);
  Shape* panel = shape(choicePanelId);
  setVisible(panel, true);
  // The last line said goes on above the choices.
  Shape* subtitle = subtitleChild(kSubtitleChild);
  auto* subtitleText = subtitle != nullptr ? subtitle->getComponentByName<Tessel::UI3D::TextComponent>() : nullptr;
  // Hiding the panel did not clear its text, so the hero shape can take it over as it stands,
  // colour prefix included. An empty text hides the hero shape and its parent.
  const String said = subtitleText != nullptr ? subtitleText->getText() : String();
  Shape* hero = shape(heroSubtitleId);
  setText(hero, said);
  setVisible(hero, !said.empty());
  setVisible(hero != nullptr ? hero->getParentShape() : nullptr, !said.empty());
  heroSubtitleShown = false;
  // HUD fades run on no clock: the choices fade in while a cut-scene holds the game clocks.
  if (panel != nullptr)
  {
    if (Tessel::Core::Interpolator* fade = panel->animate(Name32("AlphaValue"), 1.0f, 0.3f, 0u))
      fade->setClock(nullptr);
    panel->setEnabledState(2u);
  }
  // Drawing starts with no option highlighted, since a mark left from an earlier block or page
  // could now sit on another choice.
  setChoiceHighlighted(kByeName, false);
  setChoiceHighlighted(kMoreName, false);
  for (Name32 name : kChoiceNames)
    setChoiceHighlighted(name, false);
  currentBlock = p_Block;
  const bool gamepad = gamepadActive();
  Tessel::Core::Cursor::setVisible(!gamepad);
  for (const ObjectID& id : padPromptIds)
    setVisible(shape(id), gamepad);

  const std::vector<const ConversationSentence*> choices = p_Block->getMultiChoiceElements(true);
  if (choices.size() > kChoicePositions)
    logLine(__func__, __LINE__, 3, "Too many choices given!");
  for (const ObjectID& id : choiceIds)
    setVisible(shape(id), false);
  // togglePage comes through here again with the handlers still connected. Dropping them first
  // keeps a position from reporting one cursor event twice.
  disconnectChoiceEvents();
  connectChoiceEvents();

  // The exit choice.
  const Tessel::Core::Conversation& conversation = p_Instance->getConversation();
  const ConversationBlock* exitBlock = conversation.getBlock(conversation.exitBlockIndex);
  const ConversationSentence* exitSentence = exitBlock != nullptr ? exitBlock->getFirstSentence(true) : nullptr;
  Shape* bye = shape(byeOptionId);
  Shape* byeText = shape(byeTextId);
  // The user data holds the sentence's address, or 0 when there is no exit sentence. The option is
  // hidden in that case, which also makes the exit key in onKeyEvent do nothing.
  if (bye != nullptr)
    bye->setUserData(reinterpret_cast<uintptr_t>(exitSentence));
  setVisible(bye, exitSentence != nullptr);
  if (exitSentence != nullptr)
  {
    String text;
    getChoiceTextToDisplay(text, exitSentence);
    setText(byeText, text);
  }

  // Cleared on the first page so that placeChoices can decide afresh: it sets the flag when a
  // choice finds no position and never clears it.
  if (pageOffset == 0)
    hasMoreChoices = false;
  std::vector<const ConversationSentence*> overflow;
  // Runs on the second page too, because that is how the overflow is found. With choices A to F,
  // where A to D remember 0 to 3, E and F overflow again and are laid out on 0 and 1 below.
  // Positions on the second page are not remembered.
  std::array<const ConversationSentence*, kChoicePositions> positions = placeChoices(choices, overflow);
  // The next page lays the choices that found no position out in order.
  if (pageOffset != 0)
  {
    positions.fill(nullptr);
    for (size_t i = 0u; i < overflow.size() && i < kChoicePositions; ++i)
      positions[i] = overflow[i];
  }
  for (const ObjectID& id : moreIndicatorIds)
    setVisible(shape(id), hasMoreChoices);
  for (uint32_t i = 0u; i < kChoicePositions; ++i)
  {
    const ConversationSentence* choice = positions[i];
    if (choice == nullptr)
      continue;
    Shape* position = shape(choiceIds[i]);
    Shape* text = shape(choiceTextIds[i]);
    setPreset(text, kPresetNormal);
    for (Shape* shown : {position, text})
      if (shown != nullptr)
      {
        shown->setUserData(reinterpret_cast<uintptr_t>(choice));
        shown->setVisible(true);
      }
    String shown;
    getChoiceTextToDisplay(shown, choice);
    setText(text, shown);
  }
  return true;
}

bool ConversationInstanceListener::onMultiChoiceHighlighted(ConversationInstance* p_Instance, int32_t p_Index)
{
  if (!m_Bound || !isCurrent(p_Instance) || p_Index < 0 || p_Index >= static_cast<int32_t>(kChoicePositions))
    return false;
  // A hidden position has no choice on the page in view, though its user data may still hold one
  // from the page before, so visibility is tested before the sentence is read.
  Shape* position = shape(choiceIds[static_cast<size_t>(p_Index)]);
  if (position == nullptr || !position->isVisible())
    return false;
  if (highlightedIndex >= 0 && highlightedIndex != p_Index)
  {
    Shape* previous = shape(choiceIds[static_cast<size_t>(highlightedIndex)]);
    const auto* sentence = previous != nullptr ? reinterpret_cast<const ConversationSentence*>(previous->getUserData()) : nullptr;
    if (sentence != nullptr && sentence->unhighlightSequence.valid())
      playSequence(sentence->unhighlightSequence);
  }
  const auto* sentence = reinterpret_cast<const ConversationSentence*>(position->getUserData());
  if (sentence != nullptr && sentence->highlightSequence.valid())
    playSequence(sentence->highlightSequence);
  highlightedIndex = p_Index;
  return true;
}

// The user data are plain addresses of sentences that the listener does not own, so they are
// dropped once a choice is made.
void ConversationInstanceListener::clearChoiceUserData()
{
  for (uint32_t i = 0u; i < kChoicePositions; ++i)
  {
    for (const ObjectID& id : {choiceIds[i], choiceTextIds[i]})
    {
      if (Shape* found = shape(id))
        found->setUserData(0u);
    }
  }
  if (Shape* bye = shape(byeOptionId))
    bye->setUserData(0u);
}

std::array<const Tessel::Core::ConversationSentence*, ConversationInstanceListener::kChoicePositions>
ConversationInstanceListener::placeChoices(const std::vector<const ConversationSentence*>& p_Choices,
                                           std::vector<const ConversationSentence*>& p_Overflow)
{
  std::array<const ConversationSentence*, kChoicePositions> positions{};
  std::vector<const ConversationSentence*> unplaced;
  for (const ConversationSentence* choice : p_Choices)
  {
    // Choices seen before go back to their position first, so a newcomer cannot take it. Suppose A
    // to D were on 0 to 3, then A is gone and E is new: B, C and D keep 1 to 3, and E gets 0 in
    // the second loop. If two choices remember one position, the earlier in the list keeps it and
    // the other is placed like a new one.
    const int32_t remembered = getRememberedPosition(choice);
    if (remembered >= 0 && remembered < static_cast<int32_t>(kChoicePositions) && positions[static_cast<size_t>(remembered)] == nullptr)
      positions[static_cast<size_t>(remembered)] = choice;
    else
      unplaced.push_back(choice);
  }
  for (const ConversationSentence* choice : unplaced)
  {
    size_t free = 0u;
    while (free < kChoicePositions && positions[free] != nullptr)
      ++free;
    // No entry goes into choiceSlotMemory here, so an overflowing choice can still take a position
    // on a later call once one is free.
    if (free == kChoicePositions)
    {
      p_Overflow.push_back(choice);
      hasMoreChoices = true;
      continue;
    }
    positions[free] = choice;
    choiceSlotMemory[choice] = static_cast<int32_t>(free);
  }
  return positions;
}

const Tessel::Core::ConversationSentence* ConversationInstanceListener::onMultiChoiceActivated(ConversationInstance* p_Instance,
                                                                                              int32_t p_Index)
{
  if (!m_Bound || p_Instance == nullptr)
    return nullptr;
  // Index 0 to 3 means a position and -1 the exit. Any other index leaves the sentence null, and
  // the function then returns before the choice state is reset.
  const ConversationSentence* sentence = nullptr;
  if (p_Index >= 0 && p_Index < static_cast<int32_t>(kChoicePositions))
  {
    Shape* position = shape(choiceIds[static_cast<size_t>(p_Index)]);
    if (position != nullptr && position->isVisible())
    {
      sentence = reinterpret_cast<const ConversationSentence*>(position->getUserData());
      Shape* text = shape(choiceTextIds[static_cast<size_t>(p_Index)]);
      auto* choiceText = text != nullptr ? text->getComponentByName<Tessel::UI3D::TextComponent>() : nullptr;
      Shape* hero = shape(heroSubtitleId);
      // The hero's line is built from the label shown on the choice, not from the sentence's
      // spoken text, which can differ when alternativeTextId is set.
      setText(hero, kSubtitlePrefix + getSpeakerNameToDisplay(kHeroSpeaker) + "</fx>  " +
                        (choiceText != nullptr ? choiceText->getText() : String()));
      setVisible(hero, true);
      setVisible(hero != nullptr ? hero->getParentShape() : nullptr, true);
    }
  }
  else if (p_Index == -1)
  {
    Shape* bye = shape(byeOptionId);
    sentence = bye != nullptr ? reinterpret_cast<const ConversationSentence*>(bye->getUserData()) : nullptr;
    playSequence(kExitSequence);
  }
  if (sentence == nullptr)
    return nullptr;
  // From here the choice counts as made, and paging, highlight and tilt go back to their starting
  // values. The sentence had to be read above, since clearChoiceUserData wipes the addresses
  // below.
  hasMoreChoices = false;
  pageOffset = 0;
  const bool finished = p_Instance->instanceState == ConversationInstance::kFinished;
  if (!finished)
    Tessel::Core::SoundSystem::playUISound(kActivateSound, false);
  Tessel::Core::Cursor::setVisible(false);
  clearChoiceUserData();
  tiltTarget[0] = tiltTarget[1] = 0.0f;
  highlightedIndex = -1;
  if (finished)
  {
    setVisible(shape(choicePanelId), false);
    return sentence;
  }
  // The exit has no position, so its -1 becomes 4, the last of the five effect ids. That value
  // must not index kChoiceNames, which has four entries, hence the separate case for kByeName
  // below.
  const size_t effect = p_Index >= 0 ? static_cast<size_t>(p_Index) : kChoicePositions;
  Shape* effectShape = shape(choiceEffectIds[effect]);
  Shape* effectChild = effectShape != nullptr ? effectShape->getChildShapeByLogicalName(kHighlightImage) : nullptr;
  if (effectChild != nullptr)
    Tessel::Core::TimedActionSequenceManager::getInstance()->playActionSequenceOn(kChoiceEffectSequence, effectChild, 0u);
  if (gamepadActive())
    setChoiceHighlighted(p_Index >= 0 ? kChoiceNames[effect] : kByeName, true);
  return sentence;
}

void ConversationInstanceListener::onHideMultiChoice()
{
  setVisible(shape(choicePanelId), false);
}

void ConversationInstanceListener::togglePage()
{
  // The offset flips between 0 and 4, and drawing the same block again works out the overflow for
  // the page now chosen.
  pageOffset = pageOffset == 0 ? static_cast<int32_t>(kChoicePositions) : 0;
  onDisplayMultiChoice(currentInstance, currentBlock);
}

void ConversationInstanceListener::activateExitChoice(float p_ActionCooldown)
{
  // A null instance gives a null sentence, so the call through instance below needs no test of its
  // own. The input timers are set even when no exit sentence came back.
  ConversationInstance* instance = currentInstance;
  const ConversationSentence* exit = onMultiChoiceActivated(instance, -1);
  setCooldowns(0.5f, p_ActionCooldown);
  if (exit != nullptr)
    instance->activateMultiChoiceElement(exit);
}

bool ConversationInstanceListener::onKeyEvent(ConversationInstance* p_Instance, uint32_t p_Key)
{
  (void)p_Instance;
  if (!m_Bound || currentInstance == nullptr || currentInstance->instanceState != ConversationInstance::kWaitingForChoice)
    return false;
  if (p_Key == kKeySpace || p_Key == kKeyActivate)
  {
    // The shape under the cursor decides first: over the exit or the page option the key triggers
    // that option, otherwise it activates the choice the instance holds as current.
    ShapeManager* shapes = ShapeManager::getInstancePtr();
    Shape* over = shapes != nullptr ? shapes->getShapeCursorIsOver() : nullptr;
    const Name32 name = over != nullptr ? over->getLogicalName() : Name32::Blank;
    if (name == kByeName)
    {
      activateExitChoice(0.5f);
      return true;
    }
    if (name == kMoreName)
    {
      togglePage();
      return true;
    }
    currentInstance->activateCurrentMultiChoiceElement();
    return false;
  }
  if (p_Key == kKeyMore && hasMoreChoices)
  {
    togglePage();
    return true;
  }
  if (p_Key == kKeyExit)
  {
    // A hidden exit option means that no exit sentence was found when the choices were drawn, so
    // the key is left unhandled.
    Shape* bye = shape(byeOptionId);
    if (bye == nullptr || !bye->isVisible())
      return false;
    activateExitChoice(0.15f);
    return true;
  }
  return false;
}

void ConversationInstanceListener::onUpdate(ConversationInstance* p_Instance, float p_Seconds)
{
  (void)p_Instance;
  if (!m_Bound)
    return;
  if (subtitleTimer > 0.0f)
  {
    subtitleTimer -= p_Seconds;
    if (subtitleTimer <= 0.0f)
      setVisible(shape(subtitlePanelId), false);
  }
  const float x = kTiltOmega * p_Seconds;
  // The polynomial approximates exp(x), so the motion does not overshoot wildly on a long frame.
  // For a gap of 0.1 at rest and a frame of 0.015 s, x is 0.2, decay about 0.819 and step 0.02, so
  // the tilt ends about 0.098 from its target with a velocity near -0.22.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  for (uint32_t axis = 0u; axis < 2u; ++axis)
  {
    const float gap = tilt[axis] - tiltTarget[axis];
    if (std::abs(gap) <= 0.001f)
      continue;
    const float step = (tiltVelocity[axis] + kTiltOmega * gap) * p_Seconds;
    tiltVelocity[axis] = (tiltVelocity[axis] - kTiltOmega * step) * decay;
    tilt[axis] = tiltTarget[axis] + (gap + step) * decay;
  }
  // The quaternion is built from angles in radians about x, y and z, so the horizontal tilt turns
  // the panel about y and the vertical one about x.
  if (Shape* panel = shape(choicePanelId))
    panel->setOrientation(glm::quat(glm::vec3(tilt[1], tilt[0], 0.0f)));
}

void ConversationInstanceListener::onConversationStarted(ConversationInstance* p_Instance)
{
  if (!m_Bound || p_Instance == nullptr || p_Instance->getConversation().usesConversationScreen || currentInstance != nullptr)
    return;
  // Positions remembered from the previous conversation must not steer the layout of this one.
  choiceSlotMemory.clear();
  currentInstance = p_Instance;
  connectShapeEvents();
  if (topGameStateName() == kConversationGameState)
  {
    playSequence(kScreenOpensSequence);
    GameObject* player = getPlayer();
    if (auto* controller = player != nullptr ? player->findComponent<Tessel::Core::ActorControllerComponent>() : nullptr)
      controller->stop(true, true);
  }
  Shape* hero = shape(heroSubtitleId);
  setVisible(hero, false);
  setVisible(hero != nullptr ? hero->getParentShape() : nullptr, false);
}

void ConversationInstanceListener::onConversationFinished(ConversationInstance* p_Instance)
{
  if (!m_Bound)
    return;
  // These shapes are hidden whichever conversation finishes; the check further down limits the
  // rest to the current one.
  setVisible(shape(sayGoodbyeId), false);
  Shape* hero = shape(heroSubtitleId);
  setVisible(hero, false);
  setVisible(hero != nullptr ? hero->getParentShape() : nullptr, false);
  if (!isCurrent(p_Instance))
    return;
  if (p_Instance->getConversation().name == kRevealingConversation)
    nameRevealed = true;
  for (const ObjectID& id : {sheetId, subtitlePanelId, choicePanelId})
    setVisible(shape(id), false);
  conversationSpeaker = nullptr;
  lastSentence = nullptr;
  // With currentInstance null, onCursorShapeChanged would pass its state test and go on changing
  // highlights, so the handlers are removed along with the instance.
  disconnectShapeEvents();
  disconnectChoiceEvents();
  currentInstance = nullptr;
  currentBlock = nullptr;
  highlightedIndex = -1;
  if (NextMainGameState::hasInstance())
    NextMainGameState::getInstance()->setLookAtTarget(nullptr);
  if (topGameStateName() == kConversationGameState)
    playSequence(kScreenClosesSequence);
}

void ConversationInstanceListener::onConversationStopped(ConversationInstance* p_Instance)
{
  if (isCurrent(p_Instance))
    onConversationFinished(p_Instance);
}

void ConversationInstanceListener::onConversationSuspended(ConversationInstance* p_Instance)
{
  if (!m_Bound || !isCurrent(p_Instance))
    return;
  // currentInstance, currentBlock and the event connections stay, so the same conversation is
  // still accepted when it shows something again.
  for (const ObjectID& id : {subtitlePanelId, sheetId, choicePanelId})
    setVisible(shape(id), false);
}

// ---- Cursor events -----------------------------------------------------------------------------

bool ConversationInstanceListener::onChoiceEntered(void* p_Target, EventArgs&)
{
  // The handler is static and has no listener of its own; the target supplies both the listener
  // and the position index, as filled in by the constructor.
  auto* target = static_cast<ChoiceEventTarget*>(p_Target);
  if (target->owner->currentInstance != nullptr)
    target->owner->currentInstance->setMultiChoiceHighlighted(target->index);
  return false;
}

bool ConversationInstanceListener::onChoiceLeft(void* p_Target, EventArgs&)
{
  auto* target = static_cast<ChoiceEventTarget*>(p_Target);
  if (target->owner->currentInstance != nullptr)
    target->owner->currentInstance->setMultiChoiceHighlighted(-1);
  return false;
}

void ConversationInstanceListener::connectChoiceEvents()
{
  for (uint32_t i = 0u; i < kChoicePositions; ++i)
  {
    if (Shape* position = shape(choiceIds[i]))
    {
      position->connect(ShapeManager::kEventCursorEnter, EventHandler(&m_ChoiceTargets[i], &onChoiceEntered));
      position->connect(ShapeManager::kEventCursorLeave, EventHandler(&m_ChoiceTargets[i], &onChoiceLeft));
    }
  }
  m_ChoiceEventsConnected = true;
}

void ConversationInstanceListener::disconnectChoiceEvents()
{
  if (!m_ChoiceEventsConnected)
    return;
  // The flag is cleared whether or not the shapes still exist; missing ones are passed over. The
  // handlers must be built from the same target and function as in connectChoiceEvents to name the
  // same connection.
  m_ChoiceEventsConnected = false;
  for (uint32_t i = 0u; i < kChoicePositions; ++i)
  {
    if (Shape* position = shape(choiceIds[i]))
    {
      position->disconnect(ShapeManager::kEventCursorEnter, EventHandler(&m_ChoiceTargets[i], &onChoiceEntered));
      position->disconnect(ShapeManager::kEventCursorLeave, EventHandler(&m_ChoiceTargets[i], &onChoiceLeft));
    }
  }
}

bool ConversationInstanceListener::onShapeEvent(void* p_Target, EventArgs& p_Args)
{
  auto* owner = static_cast<ConversationInstanceListener*>(p_Target);
  auto* args = dynamic_cast<Tessel::UI3D::CursorShapeChangedEventArgs*>(&p_Args);
  if (args != nullptr)
    owner->onCursorShapeChanged(args->entered, args->left);
  return false;
}

void ConversationInstanceListener::onCursorShapeChanged(Shape* p_Entered, Shape* p_Left)
{
  // Once a choice is taken the highlight should stay as onMultiChoiceActivated left it, so cursor
  // moves are ignored while a current instance is not waiting for a choice.
  if (currentInstance != nullptr && currentInstance->instanceState != ConversationInstance::kWaitingForChoice)
    return;
  Shape* panel = shape(choicePanelId);
  if (panel == nullptr)
    return;
  // The shape left comes first, so that when the cursor goes from one option to another,
  // highlighting the new one is the last change. Shapes that are not direct children of the panel
  // have no effect.
  if (p_Left != nullptr && p_Left->getParentShape() == panel)
    setChoiceHighlighted(p_Left->getLogicalName(), false);
  if (p_Entered != nullptr && p_Entered->getParentShape() == panel)
    setChoiceHighlighted(p_Entered->getLogicalName(), true);
}

void ConversationInstanceListener::connectShapeEvents()
{
  // The subscription is not tied to a shape, and without this flag a repeated call would add a
  // second handler.
  if (m_ShapeEventsConnected)
    return;
  Tessel::Core::Object::Connect(ShapeManager::kEventCursorShapeChanged, EventHandler(this, &onShapeEvent), 0u, false, false, nullptr);
  m_ShapeEventsConnected = true;
}

void ConversationInstanceListener::disconnectShapeEvents()
{
  if (!m_ShapeEventsConnected)
    return;
  m_ShapeEventsConnected = false;
  Tessel::Core::Object::Disconnect(ShapeManager::kEventCursorShapeChanged, EventHandler(this, &onShapeEvent));
}
} // namespace Vantrel
