// The developers' tools for the offline messages, switched on as a developer would: the window
// lists the level's offline messages and warns of too many tutorials, the level's offline
// messages are drawn where they lie, and saving writes the list into the offline data file.
#include "VTOnlinePlayerMessages.h"

#include "TesselCoreDataManagers.h"
#include "TesselCoreLevel.h"
#include "TesselCoreRendererInterface.h"
#include "TesselCoreSoundSystem.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTTestWorld.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace
{
using Tessel::Foundation::Name32;
using Vantrel::OfflineMessage;
using Vantrel::PlayerMessages;

// The fixture makes this level the main one. Entries of the second level must stay out of the list
// and the display until a test makes that level the main one.
const Name32 kDeveloperLevel("test_developer_level");
const Name32 kDeveloperOtherLevel("test_developer_other");

// Builds one entry directly, without the writing panel. The copy stops one byte short of the
// identifier field, so a long name is cut to fit and the field's last byte is not touched.
OfflineMessage developerEntry(const char* p_Identifier, Name32 p_Level, bool p_Tutorial, float p_X)
{
  OfflineMessage message;
  std::strncpy(message.identifier, p_Identifier, sizeof(message.identifier) - 1u);
  message.tutorial = p_Tutorial;
  message.shownDefault = true;
  message.record.valid = true;
  // The record holds the level as its name's hash. Tests that need the name again build a Name32
  // from that number.
  message.record.levelName = p_Level.getHash();
  // Only x varies, so a test can tell from a shape's position which entry it shows.
  message.record.position = glm::vec3(p_X, 0.0f, 0.0f);
  message.record.words[0] = 2u;
  return message;
}

// The context the renderer would hand out.
ImGuiContext* s_Context = nullptr;
// Reads the pointer at the time of the call, so the getter can be taken out and put back during a
// test and still hand out the fixture's current context.
ImGuiContext* testContext() { return s_Context; }

// Sets up two levels, an empty offline data file path, both developer switches and an ImGui
// context without a window system. Much of this is static state that outlives the object, so the
// destructor has to put it back for the next test.
struct DeveloperWorld
{
  // Declared before the world, so the manager exists while the world is built and goes only after
  // the world is gone. When a manager is already running the pointer stays null, and that manager
  // is neither replaced nor deleted here.
  std::unique_ptr<Tessel::UI3D::ShapeManager> shapes{
      Tessel::UI3D::ShapeManager::hasInstance() ? nullptr : new Tessel::UI3D::ShapeManager()};
  VantrelTest::TestWorld world;
  std::filesystem::path directory;

  DeveloperWorld()
  {
    // A writable array and not a string literal, because mkdtemp puts the directory's final name
    // in place of the X characters.
    char pattern[] = "/tmp/vantrel-offline-messages-XXXXXX";
    directory = ::mkdtemp(pattern);
    Tessel::Core::LevelManager* levels = Tessel::Core::LevelManager::getInstance();
    levels->createLevel(kDeveloperLevel);
    levels->createLevel(kDeveloperOtherLevel);
    levels->setMainLevelName(kDeveloperLevel);
    // The path and the emptied container come before init, because init takes the offline messages
    // from this container. Entries left by an earlier test would otherwise be counted in this one.
    Tessel::Core::OfflineDataContainer::getInstance()->setFilePath((directory / "OfflineData.bin").c_str());
    Tessel::Core::OfflineDataContainer::getInstance()->clearAndResize(0u);
    // Starts the feature over, so that its list is built from the container as it is now.
    PlayerMessages::shutdown();
    PlayerMessages::init();
    PlayerMessages::ms_PlayerMessageDeveloperMode = true;
    PlayerMessages::ms_PlayerMessageColliderDebugDraw = true;
    s_Context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // No platform backend fills these in, and NewFrame needs a display size and a time step above
    // zero.
    io.DisplaySize = ImVec2(1280.0f, 720.0f);
    io.DeltaTime = 1.0f / 60.0f;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    // Called for its side effect: it builds the font atlas, which NewFrame requires when no
    // renderer backend has done so. The pixels themselves are not used.
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    Tessel::Core::RendererInterface::setImGuiContextGetter(&testContext);
  }
  ~DeveloperWorld()
  {
    // The getter goes first, so the renderer cannot hand out a context that the next line
    // destroys.
    Tessel::Core::RendererInterface::setImGuiContextGetter(nullptr);
    ImGui::DestroyContext(s_Context);
    s_Context = nullptr;
    PlayerMessages::ms_PlayerMessageDeveloperMode = false;
    PlayerMessages::ms_PlayerMessageColliderDebugDraw = false;
    // The destructor's body runs before the members are destroyed, so the feature shuts down while
    // the world and its shapes still exist.
    PlayerMessages::shutdown();
    std::filesystem::remove_all(directory);
  }

  // One frame of the window; the text it showed. ImGui's text capture hands what a window
  // rendered to the clipboard when the window ends.
  static std::string frame()
  {
    ImGui::SetCurrentContext(s_Context);
    // Without this, a frame that shows no text would return the text of the frame before it.
    s_Shown.clear();
    // ImGui takes a plain function pointer here, so the lambda can capture nothing and has to
    // leave the text in a static member.
    ImGui::GetIO().SetClipboardTextFn = [](void*, const char* p_Text) { s_Shown = p_Text; };
    ImGui::NewFrame();
    // Logging attaches to the current window, so it can start only once NewFrame has opened the
    // frame.
    ImGui::LogToClipboard();
    PlayerMessages::drawDeveloperWindow();
    ImGui::LogFinish();
    // Ends the frame, so that the next call may open a new one.
    ImGui::Render();
    return s_Shown;
  }
  static inline std::string s_Shown;
};

// The main level gets 36 tutorials and one hint, which makes 37, and the other level's entry
// brings the list to 38. One tutorial too many out of 36 means that 35 pass without a warning. The
// other level's entry is a tutorial as well, so counting it by mistake would report 2.
TEST(PlayerMessageDeveloperWindow, TheWindowCountsTheLevelsMessagesAndWarnsOfTooManyTutorials)
{
  DeveloperWorld w;
  // The tutorials lie 1000 apart from 0 to 35000 and the hint lies at -1000, so no two entries of
  // this level share a spot.
  for (int i = 0; i < 36; ++i)
    PlayerMessages::addOfflineMessage(developerEntry("tutorial", kDeveloperLevel, true, static_cast<float>(i) * 1000.0f));
  PlayerMessages::addOfflineMessage(developerEntry("hint", kDeveloperLevel, false, -1000.0f));
  PlayerMessages::addOfflineMessage(developerEntry("elsewhere", kDeveloperOtherLevel, true, 0.0f));
  const std::string first = DeveloperWorld::frame();
  // ImGui keeps a window after its frame has ended, so its size can still be looked up here. The
  // lookup gives null if the window was never begun.
  ImGuiWindow* window = ImGui::FindWindowByName("Developer Messages");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->Size.x, 360.0f);
  EXPECT_NE(first.find("tutorial"), std::string::npos) << "the level's entries are listed: " << first;
  EXPECT_EQ(first.find("elsewhere"), std::string::npos) << "another level's are not";
  // Counted while listing; the next frame shows the counts and the warning.
  EXPECT_NE(first.find("0 offline messages in this level (38 overall)"), std::string::npos) << first;
  EXPECT_EQ(first.find("more tutorial messages than expected"), std::string::npos) << first;
  const std::string next = DeveloperWorld::frame();
  EXPECT_NE(next.find("37 offline messages in this level (38 overall)"), std::string::npos) << next;
  EXPECT_NE(next.find("1 more tutorial messages than expected, please talk to tech!"), std::string::npos) << next;
  EXPECT_EQ(PlayerMessages::ms_OfflineMessages.size(), 38u) << "listing changes nothing";
}

TEST(PlayerMessageDeveloperWindow, WithoutTheRenderersContextNothingIsDrawn)
{
  DeveloperWorld w;
  // Takes out the getter that the fixture installed, while the ImGui context itself lives on.
  Tessel::Core::RendererInterface::setImGuiContextGetter(nullptr);
  PlayerMessages::addOfflineMessage(developerEntry("tutorial", kDeveloperLevel, true, 0.0f));
  // Called directly and not through frame(), so no ImGui frame is open. The call has to return
  // before it begins a window.
  PlayerMessages::drawDeveloperWindow();
  // Nothing was listed either: the first window the renderer's context allows shows no count.
  Tessel::Core::RendererInterface::setImGuiContextGetter(&testContext);
  // The window shows the count from the listing before it. Had the earlier call listed the entry,
  // this frame would show 1 and not 0 for the level.
  const std::string shown = DeveloperWorld::frame();
  EXPECT_NE(shown.find("0 offline messages in this level (1 overall)"), std::string::npos) << shown;
}

// The display is packed: the list's first and third entries belong to the main level and take
// display places 0 and 1. An index into the display is therefore not an index into the message
// list.
TEST(PlayerMessageDeveloperWindow, TheLevelsOfflineMessagesAreDrawnWhereTheyLie)
{
  DeveloperWorld w;
  PlayerMessages::addOfflineMessage(developerEntry("here", kDeveloperLevel, true, 100.0f));
  PlayerMessages::addOfflineMessage(developerEntry("there", kDeveloperOtherLevel, false, 200.0f));
  PlayerMessages::addOfflineMessage(developerEntry("here too", kDeveloperLevel, false, 300.0f));
  PlayerMessages::showOfflineMessages();
  // At least two and not exactly two, because the display may hold spare places. A spare one has
  // to be hidden.
  ASSERT_GE(PlayerMessages::ms_OfflineDisplay.size(), 2u);
  EXPECT_TRUE(PlayerMessages::ms_OfflineDisplay[0].root->getVisible());
  EXPECT_EQ(PlayerMessages::ms_OfflineDisplay[0].root->getPosition3D(), glm::vec3(100.0f, 0.0f, 0.0f));
  EXPECT_TRUE(PlayerMessages::ms_OfflineDisplay[1].root->getVisible());
  EXPECT_EQ(PlayerMessages::ms_OfflineDisplay[1].root->getPosition3D(), glm::vec3(300.0f, 0.0f, 0.0f));
  if (PlayerMessages::ms_OfflineDisplay.size() > 2u)
    EXPECT_FALSE(PlayerMessages::ms_OfflineDisplay[2].root->getVisible());
  EXPECT_FALSE(PlayerMessages::ms_OfflineMessages.begin()->identifier[63]);
  EXPECT_FALSE(std::next(PlayerMessages::ms_OfflineMessages.begin())->visible) << "another level's message";

  // Another level: the display follows.
  Tessel::Core::LevelManager::getInstance()->setMainLevelName(kDeveloperOtherLevel);
  // The places are handed out again for the new main level. Its single entry takes place 0, which
  // showed x = 100 before, and place 1 is hidden.
  PlayerMessages::showOfflineMessages();
  EXPECT_TRUE(PlayerMessages::ms_OfflineDisplay[0].root->getVisible());
  EXPECT_EQ(PlayerMessages::ms_OfflineDisplay[0].root->getPosition3D(), glm::vec3(200.0f, 0.0f, 0.0f));
  EXPECT_FALSE(PlayerMessages::ms_OfflineDisplay[1].root->getVisible());
}

// Each offline message of the level is drawn by its own copy of the first message slot, made
// when the level first needs it: the copies hang in the reading sheet beside the slots, so
// they go with it when a level without messages hides the sheet.
TEST(OnlineLetterDeveloperMessages, EachOfflineMessageOfTheLevelIsACopyOfTheFirstSlotInTheReadingSheet)
{
  DeveloperWorld w;
  // The slot and its parent are asserted first, because the rest of the test reads through both
  // pointers.
  Tessel::UI3D::Shape* slot = PlayerMessages::ms_ReadShapes.empty() ? nullptr : PlayerMessages::ms_ReadShapes[0].root;
  ASSERT_NE(slot, nullptr);
  Tessel::UI3D::Shape* sheet = slot->getParentShape();
  ASSERT_NE(sheet, nullptr);
  // Taken before the first showing, so the later difference counts the new copies alone.
  const uint32_t slotCount = sheet->getChildCount();
  const float places[] = {100.0f, 300.0f, 500.0f};
  for (float x : places)
    PlayerMessages::addOfflineMessage(developerEntry("here", kDeveloperLevel, false, x));
  // Belongs to the other level, so it must not lead to a fourth copy.
  PlayerMessages::addOfflineMessage(developerEntry("there", kDeveloperOtherLevel, false, 200.0f));
  PlayerMessages::showOfflineMessages();

  ASSERT_EQ(PlayerMessages::ms_OfflineDisplay.size(), 3u) << "one copy per offline message of the level";
  EXPECT_EQ(sheet->getChildCount(), slotCount + 3u);
  // The shape data is sorted before each further copy: the earlier copies have their data ids,
  // the last one gets its id at the next sorting.
  EXPECT_NE(PlayerMessages::ms_OfflineDisplay[0].root->getShapeDataID(), Tessel::UI3D::Shape::kNoShapeIndex);
  EXPECT_NE(PlayerMessages::ms_OfflineDisplay[1].root->getShapeDataID(), Tessel::UI3D::Shape::kNoShapeIndex);
  EXPECT_EQ(PlayerMessages::ms_OfflineDisplay[2].root->getShapeDataID(), Tessel::UI3D::Shape::kNoShapeIndex);
  EXPECT_TRUE(Tessel::UI3D::Shape::ms_ShapeDataSortingDirty);
  for (size_t i = 0u; i < 3u; ++i)
  {
    const Vantrel::ReadShapes& shown = PlayerMessages::ms_OfflineDisplay[i];
    ASSERT_NE(shown.root, nullptr);
    EXPECT_EQ(shown.root->getParentShape(), sheet) << i;
    // The copy does not take over the slot's name, so the two cannot be mixed up by name.
    EXPECT_FALSE(shown.root->getName().valid()) << i;
    for (size_t j = 0u; j < PlayerMessages::ms_ReadShapes.size(); ++j)
      EXPECT_NE(shown.root, PlayerMessages::ms_ReadShapes[static_cast<unsigned char>(j)].root) << i;
    ASSERT_NE(shown.panel, nullptr) << "the copy's parts are bound: " << i;
    // A panel pointer equal to the slot's would mean the copy was bound to the slot's parts, and
    // filling the copy would then change the slot.
    EXPECT_NE(shown.panel, PlayerMessages::ms_ReadShapes[0].panel) << i;
    EXPECT_NE(shown.words, nullptr) << i;
    // The derived visibility also depends on the parents, so this holds only while the sheet is
    // shown too.
    EXPECT_TRUE(shown.root->getDerivedVisible()) << i;
    EXPECT_EQ(shown.root->getPosition3D(), glm::vec3(places[i], 0.0f, 0.0f)) << i;
  }
  EXPECT_FALSE(slot->getVisible()) << "the first slot itself shows no offline message";

  // Once made, the copies are kept: another level reuses the first.
  Tessel::Core::LevelManager::getInstance()->setMainLevelName(kDeveloperOtherLevel);
  PlayerMessages::showOfflineMessages();
  // The new level needs one copy, yet the two spare ones stay in the display and in the sheet,
  // hidden.
  EXPECT_EQ(PlayerMessages::ms_OfflineDisplay.size(), 3u);
  EXPECT_EQ(sheet->getChildCount(), slotCount + 3u);
  EXPECT_EQ(PlayerMessages::ms_OfflineDisplay[0].root->getPosition3D(), glm::vec3(200.0f, 0.0f, 0.0f));
  EXPECT_FALSE(PlayerMessages::ms_OfflineDisplay[1].root->getVisible());

  // The front end's levels hide the reading sheet (the game module does), and the offline
  // messages go with it.
  sheet->setVisible(false);
  // Only the sheet was hidden, so it is the derived visibility that has to turn false.
  EXPECT_FALSE(PlayerMessages::ms_OfflineDisplay[0].root->getDerivedVisible());
  // A shape manager that was already running outlives this test, so the sheet is not left hidden.
  sheet->setVisible(true);
}

TEST(PlayerMessageDeveloperWindow, SavingWritesTheListIntoTheOfflineDataFile)
{
  DeveloperWorld w;
  OfflineMessage longName = developerEntry("", kDeveloperLevel, true, 5.0f);
  // Fills 63 of the field's 64 bytes, the longest name that still leaves room for the terminating
  // zero.
  std::memset(longName.identifier, 'n', 63u);
  PlayerMessages::addOfflineMessage(longName);
  PlayerMessages::addOfflineMessage(developerEntry("second", kDeveloperOtherLevel, false, 6.0f));
  ASSERT_TRUE(PlayerMessages::editSaveData());
  std::ifstream file(w.directory / "OfflineData.bin", std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::list<OfflineMessage> read;
  ASSERT_TRUE(PlayerMessages::readOfflineData(bytes.data(), bytes.size(), read));
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(std::strlen(read.front().identifier), 63u);
  EXPECT_STREQ(read.back().identifier, "second");

  // The next start of the feature reads what was saved.
  Tessel::Core::OfflineDataContainer::getInstance()->loadFromFile((w.directory / "OfflineData.bin").c_str());
  PlayerMessages::shutdown();
  PlayerMessages::init();
  EXPECT_EQ(PlayerMessages::ms_OfflineMessages.size(), 2u);

  // A file that cannot be written is reported and nothing pretends it was saved.
  Tessel::Core::OfflineDataContainer::getInstance()->setFilePath((w.directory / "missing" / "OfflineData.bin").c_str());
  EXPECT_FALSE(PlayerMessages::editSaveData());
}

TEST(PlayerMessageDeveloperWindow, AuthoringPlacesANewOfflineMessageButNotOverAnother)
{
  DeveloperWorld w;
  // One word for each writing slot. The loop runs over the slots' own count, so this array has to
  // be as long as that.
  const uint8_t words[3] = {12u, 0u, 80u};
  for (unsigned char i = 0u; i < PlayerMessages::ms_WritingSlots.size(); ++i)
  {
    PlayerMessages::ms_WritingSlots[i].wordId = words[i];
    // The colours are 0, 1 and 2, so the 2 expected in partC can only be the third slot's.
    PlayerMessages::ms_WritingSlots[i].colourId = i;
  }
  PlayerMessages::ms_Vertical = true;
  // The panel starts open, so that its closing can be seen below.
  PlayerMessages::ms_PanelActive = true;
  const Vantrel::MessageCollider panel =
      PlayerMessages::buildMessageCollider(glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), true);
  ASSERT_FALSE(PlayerMessages::overlapsOfflineMessage(panel));
  // The argument says whether the spot is taken: false places the message, true refuses it.
  ASSERT_TRUE(PlayerMessages::authorOfflineMessage(false));
  ASSERT_EQ(PlayerMessages::ms_OfflineMessages.size(), 1u);
  const OfflineMessage& authored = PlayerMessages::ms_OfflineMessages.back();
  EXPECT_STREQ(authored.identifier, "New Message");
  EXPECT_FALSE(authored.tutorial);
  EXPECT_TRUE(authored.shownDefault && authored.shownPostChange && authored.shownProphetPath);
  EXPECT_EQ(Name32(authored.record.levelName), kDeveloperLevel);
  EXPECT_EQ(authored.record.words[2], 80u);
  EXPECT_EQ(authored.record.partC, 2u);
  EXPECT_TRUE(authored.record.flag0);
  EXPECT_FALSE(PlayerMessages::ms_PanelActive) << "the panel closes";
  EXPECT_EQ(PlayerMessages::ms_WritingSlots[0].wordId, 12) << "the slots keep their words";
  EXPECT_TRUE(PlayerMessages::ms_OfflineDisplay.empty() || PlayerMessages::ms_OfflineDisplay[0].root->getVisible());

  // A second one on the same spot is refused.
  EXPECT_TRUE(PlayerMessages::overlapsOfflineMessage(panel));
  // The overlap test now finds the message just placed, so true is passed. The list stays at one
  // entry and a UI sound is played.
  EXPECT_FALSE(PlayerMessages::authorOfflineMessage(PlayerMessages::overlapsOfflineMessage(panel)));
  EXPECT_EQ(Tessel::Core::SoundSystem::getLastUISound(), Name32(0x349ee6fcu));
  EXPECT_EQ(PlayerMessages::ms_OfflineMessages.size(), 1u);
  // The layout switch is static and would carry over into later tests.
  PlayerMessages::ms_Vertical = false;
}

// Eight corners make 8 * 7 / 2 = 28 pairs. Twelve of them are edges, and the other 16 are 12 face
// diagonals and 4 through the middle.
TEST(PlayerMessageDeveloperWindow, CollidersDrawTheirEdgesRedAndTheirDiagonalsGreen)
{
  // The renderer's line list is shared, so it is emptied before the count and again at the end.
  Tessel::Core::RendererInterface::clearDebugLines();
  // The identity rotation keeps the box along the axes. The one-axis check on the red lines
  // depends on this, as a turned box has edges that run along several axes.
  Vantrel::MessageCollider collider = PlayerMessages::buildMessageCollider(glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), false);
  collider.drawDebug();
  const auto& lines = Tessel::Core::RendererInterface::getDebugLines();
  ASSERT_EQ(lines.size(), 28u) << "every pair of the eight corners";
  size_t red = 0u;
  for (const auto& line : lines)
    if (line.colour == glm::vec4(1.0f, 0.0f, 0.0f, 1.0f))
    {
      ++red;
      // An edge runs along one axis only.
      const glm::vec3 d = glm::abs(line.to - line.from);
      EXPECT_EQ((d.x > 0.0f ? 1 : 0) + (d.y > 0.0f ? 1 : 0) + (d.z > 0.0f ? 1 : 0), 1);
    }
  EXPECT_EQ(red, 12u);
  Tessel::Core::RendererInterface::clearDebugLines();
}

// The tools come on with the game started with their command-line word, and go with that game.
TEST(PlayerMessageDeveloperMode, TheGamesCommandLineWordSwitchesTheToolsOn)
{
  // The last case is the right word with one letter more, so matching by prefix would wrongly
  // switch the tools on.
  const struct
  {
    Tessel::Foundation::StringVector words;
    bool on;
  } cases[] = {{{"--headless", "--message-developer"}, true}, {{"--headless"}, false}, {{"--message-developers"}, false}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.words.back().c_str());
    {
      // The inner block ends this world before the check after it, which looks at what the game
      // leaves behind.
      VantrelTest::TestWorld world({}, c.words);
      EXPECT_EQ(PlayerMessages::ms_PlayerMessageDeveloperMode, c.on);
    }
    EXPECT_FALSE(PlayerMessages::ms_PlayerMessageDeveloperMode) << "the next game starts without them";
  }
}
} // namespace
