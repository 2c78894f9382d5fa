// The classic conversation screen over the shipped sheet "sheet_conversation": binding (and a
// sheet that lacks a shape), subtitles, the four choice positions with their memory, the page
// of further choices, and the keys 57, 238, 245 and 246.

#include "TesselCoreConversation.h"
#include "TesselCoreCursor.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreLog.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreTalkComponent.h"
#include "TesselUIInputScript.h"
#include "VTConversationInstanceListener.h"
#include "VTConversationTestWorld.h"
#include "VTGameStates.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace HudTest;
using Tessel::Foundation::String;
using ClassicListener = Vantrel::ConversationInstanceListener;

// A conversation without the screen flag: a line, then a choice block of the named choices
// (each leading to a one-line answer), optionally an exit block; a second choice block with
// the second list follows the answers when one is given.
String choicesJson(const std::vector<std::string>& p_First, bool p_Exit, const std::vector<std::string>& p_Second = {})
{
  // Joins the names into sentence objects that lead to block p_Target, an index into the blocks
  // array: 0 is the greeting, 1 the first choices, 2 their answer, 3 the second choices and 4
  // their answer. That is why the first list is given 2 and the second 4; a block put in between
  // would shift these numbers.
  const auto list = [](const std::vector<std::string>& p_Names, int p_Target) {
    std::string out;
    for (const std::string& name : p_Names)
      out += std::string(out.empty() ? "" : ",") + R"({"table": "npc_mara", "text": ")" + name + R"(", "target": )" +
             std::to_string(p_Target) + "}";
    return out;
  };
  std::string blocks = R"({"sentences": [{"table": "npc_mara", "text": "hello", "seconds": 1}]},)";
  blocks += R"({"choices": true, "sentences": [)" + list(p_First, 2) + "]},";
  blocks += R"({"sentences": [{"table": "npc_mara", "text": "answer", "seconds": 1}]})";
  // The exit block comes last, so its index depends on the second list: 3 without it, 5 with it.
  // When no exit is wanted, -1 is written instead and the block is left out.
  int exitIndex = 3;
  if (!p_Second.empty())
  {
    blocks += R"(,{"choices": true, "sentences": [)" + list(p_Second, 4) + "]}";
    blocks += R"(,{"sentences": [{"table": "npc_mara", "text": "answer", "seconds": 1}]})";
    exitIndex = 5;
  }
  if (p_Exit)
    blocks += R"(,{"sentences": [{"table": "npc_mara", "text": "bye", "seconds": 1}]})";
  return String((R"({"conversations": [{"name": "talk", "exitBlock": )" + std::to_string(p_Exit ? exitIndex : -1) +
                 R"(, "blocks": [)" + blocks + "]}]}")
                    .c_str());
}

// Puts a classic listener over the sheet of the base world and registers it for the conversations.
// The helpers read the screen through the ids the listener bound, so the tests compare what is
// shown and not only the listener's own state.
class ConversationClassicTest : public ConversationTestWorld
{
protected:
  void SetUp() override
  {
    // The base comes first because the listener looks up its shapes in its constructor and needs
    // the sheet to be there.
    ConversationTestWorld::SetUp();
    // A text id shows up on screen with "T:" in front, so the id "a" is expected as "T:a".
    setTexts({"hello", "bye", "answer", "a", "b", "c", "d", "e", "f"});
    listener = std::make_unique<ClassicListener>();
    ConversationInstance::setListener(listener.get());
  }
  void TearDown() override
  {
    // The conversations end while the listener they report to still exists; only then is it
    // destroyed, and the world under it last.
    ConversationManager::stopAllConversations();
    listener.reset();
    ConversationTestWorld::TearDown();
    // This is a static member, so it would otherwise carry over from one test to the next.
    ClassicListener::nameRevealed = false;
  }

  Shape* find(const ObjectID& p_Id) { return world.shapes.getObjectByID(p_Id); }
  // Takes for granted that the shape exists and has a text component, since neither is checked.
  // Where a shape may be missing, test it with find first.
  std::string text(const ObjectID& p_Id)
  {
    Shape* shape = find(p_Id);
    return shape->getComponentByName<Tessel::UI3D::TextComponent>()->getText().c_str();
  }
  // The text shown at each of the four positions ("" for an empty one).
  std::vector<std::string> positions()
  {
    std::vector<std::string> out;
    // A hidden position is reported as empty whatever text its shape still holds, so text left
    // over from an earlier page does not count as a choice.
    for (uint32_t i = 0u; i < ClassicListener::kChoicePositions; ++i)
      out.push_back(find(listener->choiceIds[i])->isVisible() ? text(listener->choiceTextIds[i]) : "");
    return out;
  }
  // Moves the cursor to where the shape is drawn at the current screen size. Null moves it to (-1,
  // -1), off the screen, which ends any hover.
  void pointAt(Shape* p_Shape)
  {
    world.shapes.onCursorMoved(p_Shape != nullptr ? p_Shape->getScreenPosition(world.shapes.getScreenSize()) : glm::vec2(-1.0f));
  }

  std::unique_ptr<ClassicListener> listener;
};

TEST_F(ConversationClassicTest, BindsTheShippedSheetAndRestsHidden)
{
  ASSERT_TRUE(listener->isBound());
  EXPECT_FALSE(find(listener->sheetId)->isVisible());
  EXPECT_FALSE(find(listener->hiddenPanelId)->isVisible());
  const auto* slides = world.shape(0xF6B1B477u)->getComponentByName<Tessel::UI3D::SlideShowComponent>();
  ASSERT_NE(slides, nullptr);
  // The order of the two images matters here, as the whole vector is compared.
  EXPECT_EQ(slides->getImagesInRotation(), (std::vector<Name32>{Name32(0x5DE6CE26u), Name32(0x5DE6CE25u)}));
  // The sheet's shapes and presets can be reached by bare hash as well as by name. This table ties
  // the two together, so a changed name or hash function fails here with a readable label.
  const std::pair<const char*, uint32_t> names[] = {
    {"sheet_conversation", 0x115C36E3u},         {"icon_hud_conversation", 0x69174B31u},
    {"panel_conversation_multichoice_bg", 0x9D56CB8Bu}, {"panel_conversation_subtitle_bg", 0xA5C7640Bu},
    {"dialog_option_bye", 0x38BB3EBBu},          {"multichoice_bye", 0xBFA36249u},
    {"dialog_choice_left", 0xB1485ECEu},         {"dialog_choice_down", 0x420F7809u},
    {"multichoice0", 0x61A8FED6u},               {"multichoice3", 0x61A8FED9u},
    {"preset_conversation_choice", 0xBFFF46DDu}, {"preset_conversation_choice_active", 0x998AD3E8u},
  };
  for (const auto& [name, hash] : names)
    EXPECT_EQ(Name32(name).getHash(), hash) << name;
}

// A sheet without one of its named shapes still gives the screen: that shape alone is left
// out (and named once in the log), the choices and the exit work with what is there.
struct MissingShape
{
  const char* shape;
  // Whether the first choice still shows at the left position.
  bool choiceShown;
};

// GoogleTest finds this overload through the parameter's namespace and prints the shape's name;
// without it a failing case would show the struct as raw bytes.
void PrintTo(const MissingShape& p_Case, std::ostream* p_Stream)
{
  *p_Stream << p_Case.shape;
}

class HudLeftStepsClassicScreen : public ConversationClassicTest, public testing::WithParamInterface<MissingShape>
{
};

TEST_P(HudLeftStepsClassicScreen, EachMissingShapeIsLeftOutAlone)
{
  const MissingShape& c = GetParam();
  // The listener from SetUp has already bound the full sheet. It has to go before the shape is
  // taken out, so that a new one binds the sheet with the gap.
  listener.reset();
  ConversationInstance::setListener(nullptr);
  Shape* gone = world.shape(c.shape);
  ASSERT_NE(gone, nullptr);
  ASSERT_NE(gone->getParentShape(), nullptr);
  ASSERT_TRUE(gone->getParentShape()->removeChild(gone));
  // The parent no longer owns the shape once it is removed, so the test takes it over and frees it
  // at its end.
  const std::unique_ptr<Shape> detached(gone);
  // The capture has to start before the new listener, because the missing shape is logged while
  // the constructor binds.
  LogCapture log;
  listener = std::make_unique<ClassicListener>();
  ConversationInstance::setListener(listener.get());
  EXPECT_TRUE(listener->isBound());
  EXPECT_TRUE(log.contains(std::string("shape not found. '") + c.shape + "'"));

  ConversationInstance* instance = start(choicesJson({"a"}, true));
  ASSERT_EQ(instance->instanceState, ConversationInstance::kWaitingForChoice);
  EXPECT_EQ(listener->getCurrentInstance(), instance);
  EXPECT_TRUE(find(listener->sheetId)->isVisible());
  // For a shape that was left out, find returns null, so the pointers are checked before anything
  // is read through them. The order in the condition below matters, because the text helper does
  // not check.
  Shape* position = find(listener->choiceIds[0]);
  Shape* text = find(listener->choiceTextIds[0]);
  const bool shown = position != nullptr && position->isVisible() && text != nullptr && text->isVisible() &&
                     this->text(listener->choiceTextIds[0]) == "T:a";
  // The first choice depends on three shapes: the background panel, the left position and its
  // text. Without "dialog_choice_down" or "multichoice3" other positions suffer and the first one
  // still shows.
  EXPECT_EQ(shown, c.choiceShown);
  // The exit key, with or without the exit's shapes.
  listener->onKeyEvent(instance, ClassicListener::kKeyExit);
}

// The shape names double as test names, which works because they are unique and consist of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Shapes, HudLeftStepsClassicScreen,
                         testing::Values(MissingShape{"icon_hud_conversation", true}, MissingShape{"panel_conversation_subtitle_bg", true},
                                         MissingShape{"dialog_option_bye", true}, MissingShape{"multichoice_bye", true},
                                         MissingShape{"dialog_choice_down", true}, MissingShape{"multichoice3", true},
                                         MissingShape{"panel_conversation_multichoice_bg", false},
                                         MissingShape{"dialog_choice_left", false}, MissingShape{"multichoice0", false}),
                         [](const testing::TestParamInfo<MissingShape>& p_Info) { return std::string(p_Info.param.shape); });

TEST_F(ConversationClassicTest, SentenceShowsSpeakerAndPrefixedLineThenHidesAfterASecond)
{
  rapidjson::Document document;
  document.Parse(choicesJson({"a"}, false).c_str());
  ASSERT_TRUE(ConversationManager::getInstance()->createFrom(document));
  // Started by hand, because this test needs the first sentence still being spoken, while the
  // tests that use start find the instance already waiting for a choice.
  ConversationInstance* instance = ConversationManager::getInstance()->startConversation(Name32("talk"));
  ASSERT_EQ(listener->getCurrentInstance(), instance);
  EXPECT_TRUE(find(listener->sheetId)->isVisible());
  EXPECT_TRUE(find(listener->subtitlePanelId)->isVisible());
  Shape* panel = find(listener->subtitlePanelId);
  EXPECT_EQ(std::string(panel->getChildShapeByLogicalName(Name32("speaker"))
                            ->getComponentByName<Tessel::UI3D::TextComponent>()
                            ->getText()
                            .c_str()),
            "T:npc_mara");
  // The speaker's name is repeated in front of the line, in a colour tag of its own and followed
  // by two spaces, although the panel has a separate speaker shape.
  EXPECT_EQ(std::string(panel->getChildShapeByLogicalName(Name32("subtitle"))
                            ->getComponentByName<Tessel::UI3D::TextComponent>()
                            ->getText()
                            .c_str()),
            "<fx color=ffaaaaaa>T:npc_mara</fx>  T:hello");
  // The countdown to hiding starts when the sentence finishes, at 1 second. The update of 0.5
  // leaves 0.5 and the panel stays; the next one of 0.6 goes past zero and hides it.
  listener->onSentenceFinished(instance, instance->getCurrentSentence(), nullptr);
  EXPECT_FLOAT_EQ(listener->getSubtitleTimer(), 1.0f);
  listener->onUpdate(instance, 0.5f);
  EXPECT_TRUE(panel->isVisible());
  listener->onUpdate(instance, 0.6f);
  EXPECT_FALSE(panel->isVisible());
}

// A choice offered again keeps its position even when the choices before it changed; a new one
// takes the first free position, and a fifth finds none.
TEST_F(ConversationClassicTest, ChoicesKeepTheirPositionsWhenOfferedAgain)
{
  ConversationInstance* instance = start(choicesJson({"a", "b", "c"}, false));
  ASSERT_EQ(instance->instanceState, ConversationInstance::kWaitingForChoice);
  EXPECT_EQ(positions(), (std::vector<std::string>{"T:a", "T:b", "T:c", ""}));

  // placeChoices is called directly with these, without a conversation. The listener hands back
  // the same pointers, so the array has to outlive the steps.
  ConversationSentence made[5];
  for (uint32_t i = 0u; i < 5u; ++i)
    made[i].textId = Name32(("m" + std::to_string(i)).c_str());
  const ConversationSentence* a = &made[0];
  const ConversationSentence* b = &made[1];
  const ConversationSentence* c = &made[2];
  const ConversationSentence* d = &made[3];
  const ConversationSentence* e = &made[4];
  using Placed = std::array<const ConversationSentence*, ClassicListener::kChoicePositions>;
  struct Step
  {
    std::vector<const ConversationSentence*> offered;
    Placed placed;
    // The offered choices for which no position was left.
    std::vector<const ConversationSentence*> overflow;
  };
  // In step 1 b and c keep 1 and 2, and d takes 0 because a is not offered. In step 2 e takes 0 in
  // the same way. In step 3 a, d and e all remember 0: a is offered first and gets it, d moves to
  // 3, and e finds nothing free. Position 1 is held for b although b comes last, so remembered
  // positions have to be settled before new ones are given out.
  const Step steps[] = {
    {{a, b, c}, {a, b, c, nullptr}, {}},
    {{d, c, b}, {d, b, c, nullptr}, {}},
    {{e, b}, {e, b, nullptr, nullptr}, {}},
    {{c, a, d, e, b}, {a, b, c, d}, {e}},
  };
  for (size_t i = 0u; i < std::size(steps); ++i)
  {
    std::vector<const ConversationSentence*> overflow;
    EXPECT_EQ(listener->placeChoices(steps[i].offered, overflow), steps[i].placed) << "step " << i;
    EXPECT_EQ(overflow, steps[i].overflow) << "step " << i;
  }
  // The memory follows the last position a choice really had: d moved from 0 to 3 in the last
  // step, while e overflowed there and keeps the 0 of step 2.
  EXPECT_EQ(listener->getRememberedPosition(a), 0);
  EXPECT_EQ(listener->getRememberedPosition(d), 3);
  EXPECT_EQ(listener->getRememberedPosition(e), 0);
}

// More than four choices: logged, the first four shown with the "more" marks, the next page
// (key 246 or 57 on "more") shows the rest, and back.
TEST_F(ConversationClassicTest, FurtherChoicesOnTheMorePage)
{
  // Opened before the start, because the message about too many choices is logged while the
  // choices are being shown.
  LogCapture log;
  ConversationInstance* instance = start(choicesJson({"a", "b", "c", "d", "e", "f"}, true));
  EXPECT_TRUE(log.contains("Too many choices given!"));
  EXPECT_EQ(positions(), (std::vector<std::string>{"T:a", "T:b", "T:c", "T:d"}));
  EXPECT_TRUE(listener->getHasMoreChoices());
  for (const ObjectID& id : listener->moreIndicatorIds)
    EXPECT_TRUE(find(id)->isVisible());

  EXPECT_TRUE(listener->onKeyEvent(instance, ClassicListener::kKeyMore));
  // The offset counts choices, not pages: 4 means the page begins with the fifth choice. The two
  // that are left take the first two positions, the others go empty, and the exit stays on offer.
  EXPECT_EQ(listener->getPageOffset(), 4);
  EXPECT_EQ(positions(), (std::vector<std::string>{"T:e", "T:f", "", ""}));
  EXPECT_TRUE(find(listener->byeOptionId)->isVisible());

  pointAt(find(listener->moreIndicatorIds[0]));
  // Makes sure the cursor really rests on the mark, since the space key acts on whatever lies
  // under it.
  ASSERT_EQ(world.shapes.getShapeCursorIsOver(), find(listener->moreIndicatorIds[0]));
  EXPECT_TRUE(listener->onKeyEvent(instance, ClassicListener::kKeySpace));
  // The second page is the last one, so turning on from it leads back to the first.
  EXPECT_EQ(listener->getPageOffset(), 0);
  EXPECT_EQ(positions(), (std::vector<std::string>{"T:a", "T:b", "T:c", "T:d"}));

  // Taking a choice of the second page.
  listener->onKeyEvent(instance, ClassicListener::kKeyMore);
  // On the second page this position holds "f". Taking it returns false although the conversation
  // moves on, and it also resets the paging, so the next choice block starts on its first page.
  pointAt(find(listener->choiceIds[1]));
  EXPECT_FALSE(listener->onKeyEvent(instance, ClassicListener::kKeyActivate));
  EXPECT_EQ(instance->instanceState, ConversationInstance::kSpeaking);
  EXPECT_EQ(listener->getPageOffset(), 0);
  EXPECT_FALSE(listener->getHasMoreChoices());
}

// The keys while a choice waits: 57 and 238 act on the shape under the cursor, 245 takes the
// exit, 246 turns the page only when there is one.
TEST_F(ConversationClassicTest, KeysTakeChoicesAndTheExit)
{
  // What the cursor rests on when the key arrives; Choice1 is the second position, which shows
  // "b".
  enum class Over
  {
    None,
    Bye,
    Choice1,
  };
  struct Case
  {
    uint32_t key;
    Over over;
    // True when the key took the exit. Taking a choice gives false just like a key that did
    // nothing, so the state has to be compared as well.
    bool result;
    int32_t state;
    float actionCooldown;
  };
  const Case cases[] = {
    {ClassicListener::kKeySpace, Over::Bye, true, ConversationInstance::kFinished, 0.5f},
    {ClassicListener::kKeyActivate, Over::Bye, true, ConversationInstance::kFinished, 0.5f},
    {ClassicListener::kKeyExit, Over::None, true, ConversationInstance::kFinished, 0.15f},
    {ClassicListener::kKeySpace, Over::Choice1, false, ConversationInstance::kSpeaking, 0.0f},
    {ClassicListener::kKeyActivate, Over::None, false, ConversationInstance::kWaitingForChoice, 0.0f},
    {ClassicListener::kKeyMore, Over::None, false, ConversationInstance::kWaitingForChoice, 0.0f},
    {1u, Over::Bye, false, ConversationInstance::kWaitingForChoice, 0.0f},
  };
  // The listener is not handed this state, yet taking the exit has to set its input block timer.
  // It is shared by the cases, so the timer goes back to 0 before each one.
  Vantrel::MainGameState keyState(nullptr);
  for (const Case& test : cases)
  {
    const std::string label = std::to_string(test.key) + " over " + std::to_string(static_cast<int>(test.over));
    keyState.m_InputBlockTimer = 0.0f;
    ConversationInstance* instance = start(choicesJson({"a", "b"}, true));
    ASSERT_EQ(instance->instanceState, ConversationInstance::kWaitingForChoice) << label;
    pointAt(test.over == Over::Bye ? find(listener->byeOptionId)
                                   : test.over == Over::Choice1 ? find(listener->choiceIds[1]) : nullptr);
    EXPECT_EQ(listener->onKeyEvent(instance, test.key), test.result) << label;
    EXPECT_EQ(instance->instanceState, test.state) << label;
    EXPECT_FLOAT_EQ(keyState.m_InputBlockTimer, test.actionCooldown > 0.0f ? 0.5f : 0.0f) << label;
    if (test.state == ConversationInstance::kFinished)
    {
      // Taking the exit ends the conversation at once: the listener lets go of the instance and
      // hides its sheet within the same key event.
      EXPECT_EQ(listener->getCurrentInstance(), nullptr) << label;
      EXPECT_FALSE(find(listener->sheetId)->isVisible()) << label;
    }
    if (test.over == Over::Choice1)
    {
      EXPECT_EQ(find(listener->choiceIds[1])->getUserData(), 0u) << "the taken choice's user data is cleared";
    }
    // The cursor leaves before the conversation stops, so the next case does not begin with a
    // shape already under it.
    pointAt(nullptr);
    ConversationManager::stopAllConversations();
    // The next case creates a conversation with the same name, "talk", so the old one is dropped
    // first.
    ConversationManager::getInstance()->clear();
  }
}
// The keys come from the engine's key input: a replayed key line reaches the listener through
// the conversation manager, which takes only the keys the listener acts on; the others go on to
// the state.
TEST_F(ConversationClassicTest, ReplayedKeysReachTheListener)
{
  struct Case
  {
    const char* line;
    bool overBye;
    // The number of key events the conversation kept for itself. In the first case the key goes
    // down and up within one frame, but only one of the two events is taken.
    uint32_t taken;
    int32_t state;
  };
  // The leading 1 in each line matches the deliverFrame(1u) below. "pad_b" takes the exit without
  // the cursor's help, while "key_1" is left for the state even with the cursor on the exit.
  const Case cases[] = {
    {"1 key key_space down\n1 key key_space up\n", true, 1u, ConversationInstance::kFinished},
    {"1 button down\n", true, 1u, ConversationInstance::kFinished},
    {"1 key pad_b down\n", false, 1u, ConversationInstance::kFinished},
    {"1 key key_1 down\n", true, 0u, ConversationInstance::kWaitingForChoice},
  };
  for (const Case& test : cases)
  {
    ConversationInstance* instance = start(choicesJson({"a", "b"}, true));
    ASSERT_EQ(instance->instanceState, ConversationInstance::kWaitingForChoice) << test.line;
    pointAt(test.overBye ? find(listener->byeOptionId) : nullptr);
    Tessel::UI::InputScript script;
    String error;
    ASSERT_TRUE(script.parse(test.line, std::strlen(test.line), error)) << error.c_str();
    script.deliverFrame(1u);
    // Playing the script's frame only queues the events; the listener gets them in this call,
    // which returns how many were taken.
    EXPECT_EQ(m_Input.deliverQueuedKeyEvents(nullptr), test.taken) << test.line;
    EXPECT_EQ(instance->instanceState, test.state) << test.line;
    pointAt(nullptr);
    ConversationManager::stopAllConversations();
    ConversationManager::getInstance()->clear();
  }
}

// The cursor over a choice highlights it by its logical name and tilts the panel towards it
// (the other way round without a gamepad); leaving restores the normal text preset.
TEST_F(ConversationClassicTest, CursorHighlightsAChoiceAndTiltsThePanel)
{
  struct Case
  {
    uint32_t device;
    uint32_t position;
    float tiltX;
    float tiltY;
  };
  // The sign turns with the device: the left position tilts x by 0.1 for device 1 and by -0.1 for
  // device 2. Positions 2 and 3 lie opposite each other, so position 3 with device 1 and position
  // 2 with device 2 both give -0.1 on y.
  const Case cases[] = {{1u, 0u, 0.1f, 0.0f}, {2u, 0u, -0.1f, 0.0f}, {1u, 3u, 0.0f, -0.1f}, {2u, 2u, 0.0f, -0.1f}};
  for (const Case& test : cases)
  {
    m_Input.setInputDeviceTypeUsedLast(test.device);
    ConversationInstance* instance = start(choicesJson({"a", "b", "c", "d"}, false));
    // The highlight is a separate shape, found by a logical name built from the position's number,
    // not the choice shape the cursor touches.
    Shape* mark = world.shape(0xA9AC3B76u)->getChildShapeByLogicalName(Name32(("multichoice" + std::to_string(test.position)).c_str()));
    ASSERT_NE(mark, nullptr);
    const auto* text = find(listener->choiceTextIds[test.position])->getComponentByName<Tessel::UI3D::TextComponent>();
    pointAt(find(listener->choiceIds[test.position]));
    EXPECT_TRUE(mark->isVisible()) << test.position;
    EXPECT_EQ(text->getTextPreset(), Name32("preset_conversation_choice_active")) << test.position;
    EXPECT_FLOAT_EQ(listener->getTiltTarget(0u), test.tiltX) << test.device << " " << test.position;
    EXPECT_FLOAT_EQ(listener->getTiltTarget(1u), test.tiltY) << test.device << " " << test.position;
    // The target jumps as soon as the cursor arrives, but the tilt itself moves in onUpdate. After
    // 60 frames, one second in all, it has to be within 0.01 of the target.
    for (int frame = 0; frame < 60; ++frame)
      listener->onUpdate(instance, 1.0f / 60.0f);
    EXPECT_NEAR(listener->getTilt(0u), test.tiltX, 0.01f);
    EXPECT_NEAR(listener->getTilt(1u), test.tiltY, 0.01f);
    pointAt(nullptr);
    // Leaving needs no update: the highlight and the text preset go back as soon as the cursor has
    // moved.
    EXPECT_FALSE(mark->isVisible());
    EXPECT_EQ(text->getTextPreset(), Name32("preset_conversation_choice"));
    ConversationManager::stopAllConversations();
    ConversationManager::getInstance()->clear();
  }
}

// Talk arbitration: while a conversation with the hero plays, the hero's own talks are refused;
// with none playing, a second speaker of the same alias takes over only when nearer.
TEST_F(ConversationClassicTest, TalksAreArbitratedBySpeakerAndDistance)
{
  // The base world's player is used for the distances, but the speakers get a level of their own,
  // which is taken away again at the end.
  LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(Name32("talk_level"))));
  Level* level = LevelManager::getInstance()->getMainLevel();
  std::vector<TalkComponent*> talkers;
  for (float distance : {10.0f, 5.0f, 20.0f})
  {
    Ptr<GameObject> object(new GameObject(Name32("npc_guard")));
    // Placed relative to the player along x, so the distances are 10, 5 and 20 wherever the player
    // stands.
    object->setWorldPosition(world.player->getWorldPosition() + glm::vec3(distance, 0.0f, 0.0f));
    auto* talk = new TalkComponent();
    talk->setSpeakerAlias(Name32("guard"));
    object->addComponent(Ptr<GameObjectComponent>(talk));
    level->addObject(object);
    talkers.push_back(talk);
  }
  EXPECT_TRUE(listener->onTalkStarted(talkers[0], Name32("idle"), true));
  EXPECT_EQ(listener->getTalkSpeaker(), talkers[0]);
  // Marks the first speaker as still talking, so that the next two requests are weighed against
  // it: 20 is farther than 10 and is refused, 5 is nearer and takes over.
  talkers[0]->setTalking(true);
  EXPECT_FALSE(listener->onTalkStarted(talkers[2], Name32("idle"), true)) << "farther: kept";
  EXPECT_EQ(listener->getTalkSpeaker(), talkers[0]);
  EXPECT_TRUE(listener->onTalkStarted(talkers[1], Name32("idle"), true)) << "nearer: replaced";
  EXPECT_EQ(listener->getTalkSpeaker(), talkers[1]);

  rapidjson::Document document;
  // The line is spoken by "char_hero" and lasts 5 seconds. Nothing updates the conversation here,
  // so it is still playing when the two talks below are asked for.
  document.Parse(R"({"conversations": [{"name": "talk", "blocks": [{"sentences": [
      {"speaker": "char_hero", "text": "hello", "seconds": 5}]}]}]})");
  ASSERT_TRUE(ConversationManager::getInstance()->createFrom(document));
  ConversationManager::getInstance()->startConversation(Name32("talk"));
  // Speaker and flag are the same in both calls, so the name of the talk alone decides: this one
  // is refused during the hero's conversation, while "idle" is let through.
  EXPECT_FALSE(listener->onTalkStarted(talkers[0], Name32(0x57256CECu), false));
  EXPECT_TRUE(listener->onTalkStarted(talkers[0], Name32("idle"), false));
  // The conversation is stopped before the level that holds the speakers is released.
  ConversationManager::stopAllConversations();
  LevelManager::getInstance()->setMainLevel(Ptr<Level>());
}
} // namespace
