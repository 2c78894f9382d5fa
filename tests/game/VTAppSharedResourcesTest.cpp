// What the module does once the engine has loaded the shared resources: the tutorial boards
// with one first board shown, the slide show's images, the banner's shape ids, the default
// game-info text handler task, the text settings, the image selector hint and the window
// size of the 2D shapes.

#include "TesselCoreApplication.h"
#include "TesselCoreGameInfoText.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreLog.h"
#include "TesselCoreQuest.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreTaskManager.h"
#include "TesselFoundationGlobals.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "TesselUISystem.h"
#include "VTTestWorld.h"
#include "renderer/support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Globals;
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;

class SharedResources : public testing::Test
{
protected:
  void SetUp() override
  {
    m_PreviousRoot = Globals::getGlobalStringID(Globals::kGlobalStringDataRoot);
    const std::string root = m_Directory.path("") + "/";
    Globals::setGlobalString(Globals::kGlobalStringDataRoot, root.c_str());
    std::filesystem::create_directories(root + "ui");
    // The overlay is missing: the intro plane's first board is the one shown.
    write(root + "ui/sheet_tutorial_intro_plane.json", R"([{"name": "board_intro"}, {"name": "board_intro_2"}])");
    write(root + "ui/sheet_tutorial_park.json", R"({"name": "board_park"})");
    write(root + "ui/sheet_tutorial_harbor.json", "{ not json");
    auto* slideShow = new Tessel::UI3D::Shape(Name32(0xd52a4137u));
    m_Rotation = new Tessel::UI3D::SlideShowComponent();
    slideShow->addComponent(m_Rotation);
    m_Shapes.addShape(Ptr<Tessel::UI3D::Shape>(slideShow));
    m_PreviousListener = LogManager::getDefaultLog()->setListener([this](const LogEntry& p_Entry) {
      m_Log.push_back(std::to_string(p_Entry.level) + " " + p_Entry.text.c_str());
    });
    m_World = std::make_unique<VantrelTest::TestWorld>([](Application& p_Application) {
      p_Application.setWindowSize(Rect2D{1280u, 720u, 0, 0});
      auto* module = dynamic_cast<Vantrel::VantrelAppModule*>(p_Application.getApplicationModule());
      module->m_DisplayInGameTextCombat = false;
    });
  }
  void TearDown() override
  {
    m_World.reset();
    LogManager::getDefaultLog()->setListener(m_PreviousListener);
    Tessel::UI::System::destroyAllShapes();
    Globals::setGlobalString(Globals::kGlobalStringDataRoot, m_PreviousRoot);
  }
  static void write(const std::string& p_Path, const std::string& p_Text) { std::ofstream(p_Path) << p_Text; }
  static bool visible(const char* p_Name)
  {
    return Tessel::UI::Shape::getVisible(Tessel::UI::System::findShapeByName(Name32(p_Name)));
  }

  Tessel::Renderer::Testing::TemporaryDirectory m_Directory{"vantrel-shared"};
  String m_PreviousRoot;
  Tessel::UI3D::ShapeManager m_Shapes;
  Tessel::UI3D::SlideShowComponent* m_Rotation = nullptr;
  std::vector<std::string> m_Log;
  Log::Listener m_PreviousListener;
  std::unique_ptr<VantrelTest::TestWorld> m_World;
};

TEST_F(SharedResources, BoardsImagesIdsAndTheGameInfoTextHandler)
{
  Vantrel::VantrelAppModule& module = *m_World->module;
  // The first file that yields shapes shows its first one; later files hide theirs.
  EXPECT_TRUE(visible("board_intro"));
  EXPECT_TRUE(visible("board_intro_2"));
  EXPECT_FALSE(visible("board_park"));
  EXPECT_EQ(m_Rotation->getImagesInRotation(),
            (std::vector<Name32>{Name32(0xf59088fau), Name32(0xf59088fbu), Name32(0xf59088fcu)}));
  EXPECT_EQ(module.m_GameInfoShapeIdA, ObjectID(Name32(0xb7e7ee49u)));
  EXPECT_EQ(module.m_GameInfoShapeIdB, ObjectID(Name32(0x0e24b9f1u)));

  EXPECT_NE(std::find(m_Log.begin(), m_Log.end(), "8 Creating DefaultGameInfoTextHandler..."), m_Log.end());
  auto* handler = dynamic_cast<DefaultGameInfoTextHandler*>(TaskManager::getTaskByName(Name32("DefaultGameInfoTextHandler")));
  ASSERT_NE(handler, nullptr);
  EXPECT_EQ(module.getGameInfoTextHandler(), handler);
  EXPECT_FALSE(handler->isSuspended());
  EXPECT_TRUE(handler->areCombatEventsConnected());
  EXPECT_TRUE(handler->areQuestEventsConnected());
  EXPECT_EQ(TaskManager::getNameIndex().size(), TaskManager::getTasks().size());

  EXPECT_TRUE(module.getDisplayInGameText());
  EXPECT_FALSE(module.getDisplayInGameTextCombat());
  EXPECT_TRUE(module.getDisplayInGameTextQuest());
  EXPECT_GE(m_World->application->getImageSetSelectorHintSetCount(), 1u);
  EXPECT_EQ(Tessel::UI::System::getScreenSize(), glm::vec2(1280.0f, 720.0f));

  // The teardown takes the task away with its events.
  m_World.reset();
  EXPECT_EQ(TaskManager::getTaskByName(Name32("DefaultGameInfoTextHandler")), nullptr);
}

// A quest's checklist item a level's action marks done is the engine's quest event: its text
// shows on the game-info sheet with the sound the action's flag word gives, stands there for its
// time and then goes with the sheet; marking the item again shows nothing more, nor does an item
// marked while the quest texts are switched off.
TEST_F(SharedResources, AQuestItemMarkedDoneShowsItsGameInfoTextForItsTime)
{
  write(m_Directory.path("") + "/ui/sheet_game_info.sheet.json",
        R"({"name": "sheet_game_info", "visible": false, "children": [{"name": "game_info_text", "components": [{"type": "Text"}]}]})");
  QuestManagerDesc desc;
  rapidjson::Document quests;
  quests.Parse(R"({"quests": [{"name": "course", "checklist": {"CourseEnd": false, "CourseGate": false}}]})");
  ASSERT_TRUE(desc.initFromData(quests));
  QuestManager::initFromDescription(desc, 1u);
  auto* handler = dynamic_cast<DefaultGameInfoTextHandler*>(m_World->module->getGameInfoTextHandler());
  ASSERT_NE(handler, nullptr);

  Ptr<GameObject> platform(new GameObject(Name32("platform")));
  rapidjson::Document entry;
  entry.Parse(R"({"quest": "course", "item": "CourseGate", "infoFlags": 2})");
  m_World->module->setDisplayInGameTextQuest(false);
  String reason;
  const uint32_t sounds = SoundSystem::getUISoundCount();
  ASSERT_TRUE(QuestManager::runSetChecklistItemAction(*platform, entry, reason)) << reason.c_str();
  EXPECT_EQ(handler->getCount(), 0u) << "shown with the quest texts off";
  EXPECT_EQ(SoundSystem::getUISoundCount(), sounds);
  m_World->module->setDisplayInGameTextQuest(true);

  entry.Parse(R"({"quest": "course", "item": "CourseEnd", "infoFlags": 2})");
  ASSERT_TRUE(QuestManager::runSetChecklistItemAction(*platform, entry, reason)) << reason.c_str();
  ASSERT_EQ(handler->getCount(), 1u);
  EXPECT_EQ(handler->getElement(0u).getKind(), DefaultGameInfoTextHandler::kQuestUpdateKind);
  EXPECT_EQ(handler->getElement(0u).getActionDataFlags(), 2u);
  EXPECT_EQ(SoundSystem::getUISoundCount(), sounds + 1u);
  EXPECT_EQ(SoundSystem::getLastUISound(), Name32(0x43D00DB4u));
  ASSERT_TRUE(QuestManager::runSetChecklistItemAction(*platform, entry, reason));
  EXPECT_EQ(handler->getCount(), 1u) << "an item already done shows no second text";

  const auto sheetText = [] {
    Tessel::UI3D::Shape* sheet = Tessel::UI3D::ShapeManager::getInstancePtr()->getShapeByName(Name32("sheet_game_info"));
    if (sheet == nullptr || !sheet->isVisible())
      return std::string();
    Tessel::UI3D::Shape* text = sheet->findChildByName(Name32("game_info_text"));
    return std::string(text->getComponentByName<Tessel::UI3D::TextComponent>()->getText().c_str());
  };
  handler->update(1.0f / 60.0f);
  EXPECT_EQ(sheetText(), "CourseEnd");
  handler->update(DefaultGameInfoTextHandler::kShowSeconds - 0.5f);
  EXPECT_EQ(sheetText(), "CourseEnd") << "gone before its time";
  handler->update(1.0f);
  EXPECT_EQ(sheetText(), "");
  EXPECT_EQ(handler->getCount(), 0u);
  QuestManager::getInstance()->clear();
}
} // namespace
