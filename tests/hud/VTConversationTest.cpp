// The conversation screen over the shipped sheet "sheet_conversation_ui.json": binding (and
// refusing a sheet that lacks a shape or component), subtitles and missing strings, talk lines
// by range and by count, and the choice list with 1 to 6 choices driven by gamepad, keys and
// mouse.

#include "TesselCoreConversation.h"
#include "TesselCoreCursor.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLog.h"
#include "TesselCoreSoundSystem.h"
#include "TesselUISystem.h"
#include "VTConversationInstanceListenerNext.h"
#include "VTConversationTestWorld.h"

#include "TesselCoreGameState.h"
#include "TesselCoreTalkComponent.h"
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace HudTest;
using Tessel::Foundation::Ref;
using Tessel::Foundation::String;
using Vantrel::Cobble::ConversationInstanceListener;
namespace UI = Tessel::UI;

// The input actions are given by their hashes. ShapeNamesHashToTheirBoundValues checks these same
// values against the written names, so change both together.
const Name32 kChoiceMoveUp(0x2AA71A4Bu);
const Name32 kChoiceMoveDown(0x22ADD652u);
const Name32 kChoiceActivate(0xF2333B71u);
const Name32 kChoiceActivateBye(0xC930AEE0u);
const Name32 kSentenceSkip(0xBB3DCB5Bu);

// A screen conversation: one spoken line, then a choice block with the given number of
// choices (each leading to its own one-line answer block), and optionally an exit block.
String conversationJson(uint32_t p_Choices, bool p_Exit, bool p_Screen = true)
{
  // Blocks are numbered by position: 0 is the spoken line, 1 the choice block, and the answers
  // start at 2. With 2 choices and an exit, choice 0 leads to block 2, choice 1 to block 3, and
  // the exit block is 4.
  std::string choices;
  std::string answers;
  for (uint32_t i = 0u; i < p_Choices; ++i)
  {
    choices += std::string(i > 0u ? "," : "") + R"({"table": "npc_mara", "text": "choice_)" + std::to_string(i) +
               R"(", "target": )" + std::to_string(2u + i) + "}";
    // The leading comma is unconditional because the choice block stands before the answers. The
    // choices need one only from the second on.
    answers += R"(,{"sentences": [{"table": "npc_mara", "text": "answer_)" + std::to_string(i) + R"(", "seconds": 1}]})";
  }
  std::string exit;
  if (p_Exit)
    exit = R"(,{"sentences": [{"table": "npc_mara", "text": "bye", "seconds": 1}]})";
  // The exit block follows the last answer, so its index is 2 plus the number of choices. -1
  // stands for a conversation without one.
  const std::string exitIndex = p_Exit ? std::to_string(2u + p_Choices) : "-1";
  return String((R"({"conversations": [{"name": "talk", "screen": )" + std::string(p_Screen ? "true" : "false") +
                 R"(, "exitBlock": )" + exitIndex + R"(, "blocks": [)" +
                 R"({"sentences": [{"table": "npc_mara", "text": "hello", "seconds": 1}]},)" +
                 R"({"choices": true, "sentences": [)" + choices + "]}" + answers + exit + "]}]}")
                    .c_str());
}

// Tests call makeListener themselves, since some must first load a sheet of their own or set the
// input device. A test that goes through several cases tears the listener and the shapes down
// between them.
class ConversationTest : public ConversationTestWorld
{
protected:
  void SetUp() override
  {
    ConversationTestWorld::SetUp();
    UI::System::setScreenSize(glm::vec2(1280.0f, 720.0f));
    // These ids get texts that read "T:" and the id, such as "T:hello". Only the first two answers
    // have a text, so tests that check an answer use two choices.
    setTexts({"hello", "bye", "answer_0", "answer_1"});
    for (uint32_t i = 0u; i < 6u; ++i)
      setText(("choice_" + std::to_string(i)).c_str(), String(("C" + std::to_string(i)).c_str()));
  }
  // The listener goes first, while the shapes and managers it works with still exist. The cursor,
  // the interpolators and the cursor lock are shared by the whole process and are put back so that
  // no test starts with another's hover, animation or unlocked cursor.
  void TearDown() override
  {
    listener.reset();
    ConversationTestWorld::TearDown();
    UI::System::destroyAllShapes();
    UI::System::setCursorPosition(glm::vec2(-1.0f));
    InterpolatorManager::getInstance()->clear();
    Cursor::setLocked(true);
  }

  // The listener binds to the sheet while it is constructed, so a sheet meant to replace the
  // shipped one has to be loaded before this call. The engine gets a raw pointer; whoever resets
  // the listener during a test must also set the engine's listener to null.
  void makeListener()
  {
    listener = std::make_unique<ConversationInstanceListener>();
    ConversationInstance::setListener(listener.get());
  }

  // Reads the slots from 0 upwards and leaves out the hidden ones, so the result checks both which
  // choices are shown and which order they have.
  std::vector<std::string> visibleChoiceTexts() const
  {
    std::vector<std::string> texts;
    for (uint32_t i = 0u; i < ConversationInstanceListener::kChoiceSlotCount; ++i)
    {
      const ConversationInstanceListener::ChoiceSlot& slot = listener->getChoiceSlot(i);
      if (UI::Shape::getVisible(slot.shape))
        texts.emplace_back(UI::Component::Text::getText(slot.text).c_str());
    }
    return texts;
  }

  // Moves the UI's cursor and the game's cursor together, so the two agree on the position. The
  // second takes whole pixels, so the fraction is cut off.
  void pointAt(Ref p_Shape)
  {
    const glm::vec2 position = UI::Shape::getScreenPosition(p_Shape);
    UI::System::setCursorPosition(position);
    Cursor::setPosition(static_cast<int>(position.x), static_cast<int>(position.y));
  }

  std::unique_ptr<ConversationInstanceListener> listener;
};

// The bindings and actions work with hashes, where a wrong value would just find nothing.
// Comparing each with its written name makes such a slip visible.
TEST_F(ConversationTest, ShapeNamesHashToTheirBoundValues)
{
  const std::pair<const char*, uint32_t> names[] = {
    {"sheet_conversation_ui", 0x94744170u}, {"panel_subtitle", 0x906CDFF3u},    {"text_subtitle_text", 0xE21FAB02u},
    {"image_skip_sentence", 0x4A35421Fu},   {"text_subtitle_speaker", 0x23E47EAAu}, {"panel_multichoice", 0x6E86CC3Fu},
    {"panel_subtitle_ambient_bg", 0x6CD3EDB8u}, {"text_multichoice", 0x56339828u}, {"txt_conversation_subtitle_video", 0x9A288E61u},
    {"choice_move_up", 0x2AA71A4Bu},        {"choice_move_down", 0x22ADD652u},  {"choice_activate", 0xF2333B71u},
    {"choice_activate_bye", 0xC930AEE0u},   {"sentence_skip", 0xBB3DCB5Bu},     {"ConversationGameState", 0x3F2984BCu},
    {"VideoGameState", 0x691FB384u},        {"Interface", 0x080871D9u},
  };
  for (const auto& [text, hash] : names)
    EXPECT_EQ(Name32(text).getHash(), hash) << text;
}

TEST_F(ConversationTest, BindsTheShippedSheetAndRestsHidden)
{
  makeListener();
  ASSERT_TRUE(listener->isBound());
  EXPECT_FALSE(UI::Shape::getVisible(listener->getRootShape()));
  EXPECT_FALSE(UI::Shape::getVisible(listener->getChoicePanel()));
  // At rest the talk panel sits at its idle offset; it is moved rather than hidden.
  EXPECT_FLOAT_EQ(UI::Shape::getPosition(listener->getTalkPanel()).offsetY, ConversationInstanceListener::kTalkPanelIdleOffset);
  for (uint32_t i = 0u; i < ConversationInstanceListener::kChoiceSlotCount; ++i)
    EXPECT_TRUE(listener->getChoiceSlot(i).padIcon.valid()) << i;
  for (uint32_t i = 0u; i < ConversationInstanceListener::kTalkEntryCount; ++i)
    EXPECT_TRUE(listener->getTalkEntry(i).fadeImage.valid()) << i;
}

// A sheet already loaded under the root's name that lacks a shape or a component: the
// Outside a screen conversation the talk lines fade with the background plate: a hidden
// plate counts as none, whatever its colour.
TEST_F(ConversationTest, TalkLinesFadeWithTheVisiblePlateOnly)
{
  makeListener();
  ASSERT_TRUE(listener->isBound());
  Tessel::Core::GameStateManager states;
  // The listener isn't given this manager. It is handed the plate's colour and visibility through
  // the engine's current state manager, which is why one has to exist during the updates.
  const struct
  {
    float alpha;
    bool visible;
    // One minus the plate's alpha while the plate is visible, so 0.25 gives 0.75. A hidden plate
    // gives 1 even when its alpha is 1.
    float expected;
  } cases[] = {{1.0f, false, 1.0f}, {1.0f, true, 0.0f}, {0.25f, true, 0.75f}, {0.25f, false, 1.0f}};
  for (const auto& c : cases)
  {
    states.setBackgroundPlateColor(glm::vec4(0.0f, 0.0f, 0.0f, c.alpha));
    states.setBackgroundPlateVisible(c.visible);
    // The null instance stands for there being no screen conversation.
    listener->onUpdate(nullptr, 1.0f / 60.0f);
    for (uint32_t i = 0u; i < 2u; ++i)
      EXPECT_FLOAT_EQ(UI::Component::Image::getImageColor(listener->getTalkEntry(i).fadeImage).a, c.expected)
        << c.alpha << " " << c.visible << " " << i;
  }
}

// listener logs it, binds nothing, and a screen conversation then shows nothing.
TEST_F(ConversationTest, SheetWithoutAShapeOrComponentKeepsTheScreenOff)
{
  struct Case
  {
    const char* sheet;
    const char* logged;
  };
  // The first sheet has no children, so the first shape looked for is missing. In the second the
  // names are there, but the shapes carry no components, so the binding gets further and fails at
  // a component.
  const Case cases[] = {
    {R"({"name": "sheet_conversation_ui", "children": []})", "shape not found."},
    {R"({"name": "sheet_conversation_ui", "children": [{"name": "panel_subtitle", "children": [
        {"name": "0xE4BE3760"}, {"name": "text_subtitle_text"}]}]})",
     "component not found."},
  };
  for (const Case& test : cases)
  {
    rapidjson::Document document;
    document.Parse(test.sheet);
    String error;
    // Has to come before makeListener: the listener then finds this sheet under the shipped one's
    // name and uses it.
    ASSERT_TRUE(UI::System::createShape(document, Ref::Invalid, error).valid()) << error.c_str();
    LogCapture log;
    makeListener();
    EXPECT_FALSE(listener->isBound()) << test.sheet;
    EXPECT_TRUE(log.contains(test.logged)) << test.sheet;
    ConversationInstance* instance = start(conversationJson(2u, false));
    EXPECT_EQ(listener->getCurrentInstance(), nullptr);
    // The conversation itself runs on to its choice block. Playback does not depend on a working
    // screen; only the display stays off.
    EXPECT_EQ(instance->instanceState, ConversationInstance::kWaitingForChoice);
    listener.reset();
    ConversationInstance::setListener(nullptr);
    ConversationManager::getInstance()->clear();
    // Without this the next case would find the sheet of this one still loaded under the same
    // name.
    UI::System::destroyAllShapes();
  }
}

TEST_F(ConversationTest, ScreenShowsSubtitleAndSpeakerAndClosesAtTheEnd)
{
  makeListener();
  rapidjson::Document document;
  document.Parse(R"({"conversations": [{"name": "talk", "screen": true, "blocks": [{"sentences": [
      {"table": "npc_mara", "text": "hello", "seconds": 1}, {"table": "npc_mara", "text": "bye", "seconds": 1}]}]}]})");
  ASSERT_TRUE(ConversationManager::getInstance()->createFrom(document));
  ConversationInstance* instance = ConversationManager::getInstance()->startConversation(Name32("talk"));
  ASSERT_EQ(listener->getCurrentInstance(), instance);
  EXPECT_TRUE(UI::Shape::getVisible(listener->getRootShape()));
  EXPECT_TRUE(UI::Shape::getVisible(listener->getSubtitlePanel()));
  EXPECT_EQ(std::string(UI::Component::Text::getText(listener->getSubtitleText()).c_str()), "T:hello");
  EXPECT_EQ(std::string(UI::Component::Text::getText(listener->getSpeakerText()).c_str()), "T:npc_mara");
  // The skip hint belongs to the gamepad and stays hidden until device kind 2 is in use.
  EXPECT_FALSE(UI::Shape::getVisible(listener->getSkipSentenceImage()));

  m_Input.setInputDeviceTypeUsedLast(2u);
  // Skipping moves straight on to the second sentence with no time passing, and the hint is
  // refreshed for the gamepad set above.
  listener->onInputAction(instance, kSentenceSkip);
  EXPECT_EQ(std::string(UI::Component::Text::getText(listener->getSubtitleText()).c_str()), "T:bye");
  EXPECT_TRUE(UI::Shape::getVisible(listener->getSkipSentenceImage()));

  ConversationManager::getInstance()->update(1.0f);
  EXPECT_EQ(listener->getCurrentInstance(), nullptr);
  // The conversation is already released, but the panel still has its closing animation to run. A
  // second of interpolation brings it to its hidden, idle state.
  InterpolatorManager::getInstance()->update(1.0f);
  EXPECT_FALSE(UI::Shape::getVisible(listener->getSubtitlePanel()));
  EXPECT_FLOAT_EQ(UI::Shape::getPosition(listener->getTalkPanel()).offsetY, ConversationInstanceListener::kTalkPanelIdleOffset);
}

// Texts come from the table the sentence names: one only in another table is missing there.
TEST_F(ConversationTest, TextsSplitByGenderAndMissingStringsShowDots)
{
  makeListener();
  // Split at the first bar only: the part before it is for a male player, and everything after it,
  // further bars included, for a female one.
  setText("gendered", "he said|she said|again");
  setInterfaceText("interface_only", "in the screens' table");
  struct Case
  {
    const char* table;
    const char* id;
    bool female;
    bool found;
    const char* shown;
  };
  // A text without a bar is the same for both. The last three are missing in the table they name,
  // though "interface_only" and "hello" exist in another, so no search across tables takes place.
  const Case cases[] = {
    {"npc_mara", "gendered", false, true, "he said"},
    {"npc_mara", "gendered", true, true, "she said|again"},
    {"npc_mara", "hello", true, true, "T:hello"},
    {"npc_mara", "no_such_line", false, false, "..."},
    {"npc_mara", "interface_only", false, false, "..."},
    {"npc_nobody", "hello", false, false, "..."},
  };
  auto* data = new GenericDataComponent();
  world.player->addComponent(Ptr<GameObjectComponent>(data));
  for (const Case& test : cases)
  {
    // The gender is read from this variable on the player's data component at each call, so one
    // component serves all the cases.
    data->setBoolVariable(Name32(0x914FC236u), test.female);
    LogCapture log;
    String out;
    EXPECT_EQ(listener->getTextToDisplay(out, Name32(test.table), Name32(test.id)), test.found) << test.id;
    EXPECT_EQ(std::string(out.c_str()), test.shown) << test.id;
    // The log entry is expected for a missing text and must be absent for a found one.
    EXPECT_EQ(log.contains(std::string("StringID missing: ") + test.id), !test.found) << test.id;
  }
  String name;
  listener->getSpeakerNameToDisplay(name, Name32("npc_mara"));
  EXPECT_EQ(std::string(name.c_str()), "T:npc_mara") << "speaker names come from the \"Interface\" table";
}

// The choices fill the slots from the list's last upwards after the exit choice; more than four
// are logged and only the first four are shown.
TEST_F(ConversationTest, ChoiceListFromOneToSixChoices)
{
  struct Case
  {
    uint32_t choices;
    bool exit;
    std::vector<std::string> shown;
  };
  // With 5 choices and an exit, C4 is dropped first. Slot 0 then holds the exit, slot 1 C3, and so
  // on up to C0 in slot 4. Without an exit the last kept choice moves down into slot 0.
  const Case cases[] = {
    {1u, false, {"C0"}},
    {2u, true, {"T:bye", "C1", "C0"}},
    {3u, true, {"T:bye", "C2", "C1", "C0"}},
    {4u, false, {"C3", "C2", "C1", "C0"}},
    {5u, true, {"T:bye", "C3", "C2", "C1", "C0"}},
    {6u, false, {"C3", "C2", "C1", "C0"}},
  };
  for (const Case& test : cases)
  {
    makeListener();
    LogCapture log;
    ConversationInstance* instance = start(conversationJson(test.choices, test.exit));
    ASSERT_EQ(instance->instanceState, ConversationInstance::kWaitingForChoice) << test.choices;
    EXPECT_EQ(visibleChoiceTexts(), test.shown) << test.choices;
    EXPECT_EQ(listener->getHasExitChoice(), test.exit);
    // Four choices and the exit fill slots 0 to 4 at most, so slot 5 stays hidden in every case.
    EXPECT_FALSE(UI::Shape::getVisible(listener->getChoiceSlot(5u).shape)) << test.choices;
    // The logged number is the length of the given list without the exit choice. Exactly four
    // choices are still within the limit and log nothing.
    EXPECT_EQ(log.contains("Too many choices given, 4 is the maximum, this list contains " + std::to_string(test.choices) +
                           " choices instead."),
              test.choices > 4u)
        << test.choices;
    // The listener follows the cursor only while choices are shown. ChoiceByMousePadAndKeys checks
    // that taking one ends this.
    EXPECT_TRUE(UI::System::isCursorShapeChangedConnected(listener.get()));
    listener.reset();
    ConversationInstance::setListener(nullptr);
    ConversationManager::getInstance()->clear();
    UI::System::destroyAllShapes();
  }
}

// Each way to take a choice: the answer block of the chosen sentence plays next.
TEST_F(ConversationTest, ChoiceByMousePadAndKeys)
{
  enum class Input
  {
    Mouse,
    Pad,
    Keys
  };
  struct Case
  {
    Input input;
    uint32_t slot;
    const char* answer;
  };
  // Without an exit choice, slot 0 holds the list's last choice.
  const Case cases[] = {
    {Input::Mouse, 1u, "T:answer_0"},
    {Input::Mouse, 0u, "T:answer_1"},
    {Input::Pad, 1u, "T:answer_0"},
    {Input::Keys, 0u, "T:answer_1"},
  };
  for (const Case& test : cases)
  {
    // Set before the conversation starts, because the choice list opens differently for a gamepad
    // (kind 2) than for mouse and keys (kind 1).
    m_Input.setInputDeviceTypeUsedLast(test.input == Input::Pad ? 2u : 1u);
    // Takes the cursor off the shapes, so no slot is highlighted by where the last case left it.
    UI::System::setCursorPosition(glm::vec2(-1.0f));
    Cursor::setLocked(false);
    makeListener();
    ConversationInstance* instance = start(conversationJson(2u, false));
    ASSERT_EQ(instance->instanceState, ConversationInstance::kWaitingForChoice);
    const Ref target = listener->getChoiceSlot(test.slot).shape;
    if (test.input == Input::Mouse)
    {
      EXPECT_FALSE(Cursor::isLocked());
      pointAt(target);
      // Pointing alone highlights the slot, with no update or action in between.
      EXPECT_TRUE(UI::Shape::getVisible(listener->getChoiceSlot(test.slot).highlight));
    }
    else
    {
      if (test.input == Input::Pad)
      {
        // The delay counts updates, not seconds: two updates of length 0 bring it from 2 to 0, and
        // only then is the cursor placed.
        EXPECT_EQ(listener->getChoiceInputDelay(), 2);
        ConversationManager::getInstance()->update(0.0f);
        EXPECT_EQ(listener->getChoiceInputDelay(), 1);
        ConversationManager::getInstance()->update(0.0f);
        EXPECT_EQ(listener->getChoiceInputDelay(), 0);
        // The cursor rests on the highest visible slot, then moves down onto the target.
        EXPECT_EQ(UI::System::getShapeCursorIsOver(), listener->getChoiceSlot(1u).shape);
      }
      else
      {
        // With no slot under the cursor, the first move lands on the top one, here slot 1 with C0.
        // Moving down from it reaches slot 0 with C1, the target.
        listener->onInputAction(instance, kChoiceMoveUp);
        EXPECT_EQ(UI::System::getShapeCursorIsOver(), listener->getChoiceSlot(1u).shape);
        listener->onInputAction(instance, kChoiceMoveDown);
      }
      EXPECT_EQ(UI::System::getShapeCursorIsOver(), target);
    }
    // The result is false even though the choice is taken, so the checks below look at the state
    // and the subtitle instead.
    EXPECT_FALSE(listener->onInputAction(instance, kChoiceActivate));
    EXPECT_EQ(instance->instanceState, ConversationInstance::kSpeaking);
    EXPECT_EQ(std::string(UI::Component::Text::getText(listener->getSubtitleText()).c_str()), test.answer);
    EXPECT_FALSE(UI::System::isCursorShapeChangedConnected(listener.get()));
    EXPECT_EQ(Tessel::Core::SoundSystem::getLastUISound(), Name32(0x072E6D71u));
    // The cursor was unlocked before the case began. Taking a choice locks it again for mouse and
    // keys, while the gamepad case leaves it as it was.
    EXPECT_EQ(Cursor::isLocked(), test.input != Input::Pad);
    listener.reset();
    ConversationInstance::setListener(nullptr);
    ConversationManager::getInstance()->clear();
    UI::System::destroyAllShapes();
  }
}

TEST_F(ConversationTest, ExitChoiceByItsActionEndsTheConversation)
{
  makeListener();
  ConversationInstance* instance = start(conversationJson(2u, false));
  listener->onInputAction(instance, kChoiceActivateBye);
  EXPECT_EQ(instance->instanceState, ConversationInstance::kWaitingForChoice) << "no exit choice: nothing happens";
  // The second half needs a conversation with an exit under the same name, so listener,
  // conversations and shapes are all built anew.
  listener.reset();
  ConversationInstance::setListener(nullptr);
  ConversationManager::getInstance()->clear();
  UI::System::destroyAllShapes();

  makeListener();
  instance = start(conversationJson(2u, true));
  listener->onInputAction(instance, kChoiceActivateBye);
  // Finished within the call itself, without an update, and the screen has let go of the instance.
  EXPECT_EQ(instance->instanceState, ConversationInstance::kFinished);
  EXPECT_EQ(listener->getCurrentInstance(), nullptr);
}

TEST_F(ConversationTest, ChosenSlotMovesThePanelAndOthersFade)
{
  makeListener();
  ConversationInstance* instance = start(conversationJson(3u, true));
  // Read before the choice is taken, as the move is checked relative to it.
  const float home = UI::Shape::getPosition(listener->getChoicePanel()).offsetY;
  // With the exit in slot 0 and C2 in slot 1, slot 2 holds C1. It is taken directly by its shape,
  // without cursor or action.
  listener->activateChoiceShape(listener->getChoiceSlot(2u).shape);
  // One second is enough for the panel's move and the fades to end; the other slots count as
  // hidden only after that.
  InterpolatorManager::getInstance()->update(1.0f);
  EXPECT_FLOAT_EQ(UI::Shape::getPosition(listener->getChoicePanel()).offsetY, home - 64.0f);
  for (uint32_t slot : {0u, 1u, 3u})
    EXPECT_FALSE(UI::Shape::getVisible(listener->getChoiceSlot(slot).shape)) << slot;
  EXPECT_EQ(instance->instanceState, ConversationInstance::kSpeaking);
}

TEST_F(ConversationTest, DeviceChangeDuringAChoice)
{
  makeListener();
  ConversationInstance* instance = start(conversationJson(2u, false));
  // The device is set in the input system as well as passed to the listener, so both sources
  // agree.
  m_Input.setInputDeviceTypeUsedLast(2u);
  listener->onInputDeviceChanged(instance, 2u);
  // Changing to the gamepad starts the same two-update delay as opening the list with it.
  EXPECT_EQ(listener->getChoiceInputDelay(), 2);
  EXPECT_TRUE(UI::Shape::getVisible(listener->getChoiceSlot(0u).padIcon));
  // Locked on purpose, so that finding it unlocked below can only come from the change back to
  // kind 1.
  Cursor::setLocked(true);
  m_Input.setInputDeviceTypeUsedLast(1u);
  listener->onInputDeviceChanged(instance, 1u);
  EXPECT_FALSE(Cursor::isLocked());
  EXPECT_FALSE(UI::Shape::getVisible(listener->getChoiceSlot(0u).padIcon));
}

// Talk lines of a conversation without the screen: shown within the conversation's range, at
// most four at once, freed by the speaker's end of talk.
TEST_F(ConversationTest, TalkLinesByRangeAndCount)
{
  makeListener();
  rapidjson::Document document;
  document.Parse(R"({"conversations": [{"name": "talk", "subtitleRange": 10, "rangeSubtitles": true, "blocks": [
      {"sentences": [{"table": "npc_mara", "text": "hello", "seconds": 1}]}]}]})");
  ASSERT_TRUE(ConversationManager::getInstance()->createFrom(document));
  ConversationInstance* instance = ConversationManager::getInstance()->startConversation(Name32("talk"));
  const ConversationSentence* sentence = instance->getCurrentSentence();
  ASSERT_NE(sentence, nullptr);

  struct Case
  {
    float distance;
    bool shown;
  };
  // The range of 10 includes its end: 10.0 is shown, 10.5 is not.
  const Case cases[] = {{5.0f, true}, {10.0f, true}, {10.5f, false}};
  // Keeps the speakers alive to the end of the test, because a talk entry stores its speaker's
  // address.
  std::vector<Ptr<GameObject>> speakers;
  for (const Case& test : cases)
  {
    // Frees the entries, so each case is shown in entry 0 if it is shown at all.
    listener->clearTalkEntries();
    speakers.push_back(Ptr<GameObject>(new GameObject(Name32("npc_mara"))));
    auto* talk = new TalkComponent();
    speakers.back()->addComponent(Ptr<GameObjectComponent>(talk));
    speakers.back()->setWorldPosition(world.player->getWorldPosition() + glm::vec3(test.distance, 0.0f, 0.0f));
    // True in every case: out of range the sentence is still accepted, it just takes no entry.
    EXPECT_TRUE(listener->onDisplaySentence(instance, sentence, talk));
    const Ref entry = listener->getTalkEntry(0u).shape;
    // An entry's user data holds the address of the TalkComponent it belongs to, and 0 marks it as
    // free.
    EXPECT_EQ(UI::Shape::getUserData(entry) != 0u, test.shown) << test.distance;
    if (test.shown)
    {
      EXPECT_EQ(std::string(UI::Component::Text::getText(listener->getTalkEntry(0u).text).c_str()),
                "<fx color=0xFF00FFFF>T:npc_mara:</fx>  T:hello");
    }
  }

  listener->clearTalkEntries();
  std::vector<TalkComponent*> talkers;
  // Five talkers for four entries. The fifth call returns true as well but finds no free entry,
  // and the first four keep theirs.
  for (uint32_t i = 0u; i < 5u; ++i)
  {
    talkers.push_back(new TalkComponent());
    speakers.back()->addComponent(Ptr<GameObjectComponent>(talkers.back()));
    EXPECT_TRUE(listener->onDisplaySentenceFromTalk(talkers.back(), Name32("npc_mara"), Name32("hello")));
  }
  for (uint32_t i = 0u; i < ConversationInstanceListener::kTalkEntryCount; ++i)
    EXPECT_EQ(UI::Shape::getUserData(listener->getTalkEntry(i).shape), reinterpret_cast<uintptr_t>(talkers[i])) << i;
  // Ending a talk frees that talker's entry alone, and entry 1 becomes the gap for the talker that
  // was left out.
  listener->onTalkFinished(talkers[1]);
  EXPECT_EQ(UI::Shape::getUserData(listener->getTalkEntry(1u).shape), 0u);
  EXPECT_TRUE(listener->onDisplaySentenceFromTalk(talkers[4], Name32("npc_mara"), Name32("hello")));
  EXPECT_EQ(UI::Shape::getUserData(listener->getTalkEntry(1u).shape), reinterpret_cast<uintptr_t>(talkers[4]));
  // The fade begun when the old talk ended must not run on, or it would fade out the new line in
  // the reused entry.
  EXPECT_FALSE(Interpolation::isAlive(listener->getTalkEntry(1u).fadeAnimation));

  Application::subtitlesEnabled = false;
  listener->clearTalkEntries();
  EXPECT_FALSE(listener->onDisplaySentenceFromTalk(talkers[0], Name32("npc_mara"), Name32("hello")));
  // The setting is static and would otherwise stay off for later tests. The check above is an
  // EXPECT, so this line runs even if it fails.
  Application::subtitlesEnabled = true;
}

TEST_F(ConversationTest, SentencesOfThePlayerOrNotDisplayedAreNotShown)
{
  makeListener();
  rapidjson::Document document;
  document.Parse(R"({"conversations": [{"name": "talk", "screen": true, "blocks": [{"sentences": [
      {"table": "npc_mara", "text": "hello", "seconds": 1, "displayed": false}]}]}]})");
  ASSERT_TRUE(ConversationManager::getInstance()->createFrom(document));
  ConversationInstance* instance = ConversationManager::getInstance()->startConversation(Name32("talk"));
  const ConversationSentence& sentence = instance->getConversation().blocks[0].sentences[0];
  EXPECT_FALSE(listener->onDisplaySentence(instance, &sentence, nullptr));
  auto* talk = new TalkComponent();
  world.player->addComponent(Ptr<GameObjectComponent>(talk));
  // A copy with the display flag turned on, so that the remaining two checks differ only in who
  // speaks.
  ConversationSentence shown = sentence;
  shown.isDisplayed = true;
  // Refused because the component sits on the player. The same sentence without a speaker is
  // shown.
  EXPECT_FALSE(listener->onDisplaySentence(instance, &shown, talk));
  EXPECT_TRUE(listener->onDisplaySentence(instance, &shown, nullptr));
}
} // namespace

namespace
{
// A sentence of no length that leads back to its own block: each update speaks a bounded
// number of sentences and returns, and the conversation still stops.
TEST(ConversationPlayback, ZeroLengthLoopReturnsFromEachUpdate)
{
  // A manager of its own, without the fixture's world or listener.
  Tessel::Core::ConversationManager manager;
  rapidjson::Document document;
  // Target 0 is the sentence's own block and its length is 0, so time alone would never end the
  // loop.
  document.Parse(R"({"conversations": [{"name": "loop", "blocks": [{"sentences": [{"text": "a", "seconds": 0, "target": 0}]}]}]})");
  ASSERT_TRUE(manager.createFrom(document));
  Tessel::Core::ConversationInstance* instance = manager.startConversation(Name32("loop"));
  ASSERT_NE(instance, nullptr);
  manager.update(1.0f);
  // The update came back with the conversation still going, so it stopped at its limit and did not
  // end the loop by finishing it.
  EXPECT_TRUE(instance->isPlaying());
  instance->stop();
  // A stopped conversation is expected to be gone from the count after the next update, even one
  // of no length.
  manager.update(0.0f);
  EXPECT_EQ(manager.getPlayingCount(), 0u);
}
} // namespace
