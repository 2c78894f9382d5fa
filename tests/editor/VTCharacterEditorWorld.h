#pragma once
// A running game for the character editor's tests: the application with the game module
// through its start stages (headless) over the shipped data and sheets, its user and save
// directories in a temporary directory (VTMainMenuWorld.h), the module's hero and menu character
// with their "head" children and head morphs, the menu character's camera rig and editor camera,
// and the editor pushed by its name. Frames run through the application's frame loop.

#include "TesselCoreCursor.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreLog.h"
#include "TesselCoreMorphMeshComponent.h"
#include "TesselFoundationAssert.h"
#include "TesselUISystem.h"
#include "VTCharacterEditorContext.h"
#include "VTCharacterEditorGameState.h"
#include "VTMainMenuWorld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace VTCharacterEditorTest
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::Ref;
namespace UI = Tessel::UI;

inline constexpr float kEditorFrame = 1.0f / 60.0f;
inline const Name32 kEditorStateName("CharacterEditor");
inline constexpr Name32 kCameraRigName{0xE67610DCu};
inline constexpr Name32 kEditorCameraName{1096467034u};
inline const Name32 kHeadName("head");
inline const Name32 kIsFemale("IsFemale");
inline const Name32 kOriginStoryIndex("OriginStoryIndex");
inline const Name32 kOutfitIndex("outfit_index");
// Looks are plain records of option bytes.
inline bool sameLook(const Vantrel::CharacterLook& p_A, const Vantrel::CharacterLook& p_B)
{
  return std::memcmp(&p_A, &p_B, sizeof(Vantrel::CharacterLook)) == 0;
}

// The input system's device kinds.
inline constexpr uint32_t kMouseDevice = 1u;
inline constexpr uint32_t kGamepadDevice = 2u;

// Default-log lines (every level) while one lives.
class EditorLog
{
public:
  EditorLog()
  {
    m_Previous = LogManager::getDefaultLog()->setListener([this](const LogEntry& p_Entry) {
      lines.emplace_back(p_Entry.text.c_str());
      levels.push_back(p_Entry.level);
    });
  }
  ~EditorLog() { LogManager::getDefaultLog()->setListener(m_Previous); }
  EditorLog(const EditorLog&) = delete;
  EditorLog& operator=(const EditorLog&) = delete;
  // The position of the first line holding the text, -1 when none does.
  int find(const std::string& p_Text) const
  {
    for (size_t i = 0u; i < lines.size(); ++i)
    {
      if (lines[i].find(p_Text) != std::string::npos)
        return static_cast<int>(i);
    }
    return -1;
  }
  bool contains(const std::string& p_Text) const { return find(p_Text) >= 0; }
  std::vector<std::string> lines;
  std::vector<int> levels;

private:
  Log::Listener m_Previous;
};

// The fatal assertions (their messages) raised while one lives.
class AssertionLog
{
public:
  AssertionLog()
  {
    ms_Messages.clear();
    m_Previous = Tessel::Foundation::Assert::setFatalAssertionHandler(
        [](const Tessel::Foundation::Assert::FatalAssertionReport& p_Report) { ms_Messages.push_back(p_Report.message); });
  }
  ~AssertionLog() { Tessel::Foundation::Assert::setFatalAssertionHandler(m_Previous); }
  AssertionLog(const AssertionLog&) = delete;
  AssertionLog& operator=(const AssertionLog&) = delete;
  bool contains(const std::string& p_Text) const
  {
    for (const std::string& message : ms_Messages)
    {
      if (message.find(p_Text) != std::string::npos)
        return true;
    }
    return false;
  }
  const std::vector<std::string>& messages() const { return ms_Messages; }

private:
  static inline std::vector<std::string> ms_Messages;
  Tessel::Foundation::Assert::FatalAssertionHandler m_Previous = nullptr;
};

class CharacterEditorWorld
{
public:
  explicit CharacterEditorWorld(const std::function<void(Application&)>& p_BeforePostWindow = {})
      : m_World(p_BeforePostWindow)
  {
    UI::Shape::setMainWindowSize(320.0f, 180.0f, true);
    Vantrel::pageFocus = Vantrel::kPageFocusNavigation;
  }
  ~CharacterEditorWorld()
  {
    if (GameStateManager::hasInstance())
      states().popAllGameStates();
  }
  CharacterEditorWorld(const CharacterEditorWorld&) = delete;
  CharacterEditorWorld& operator=(const CharacterEditorWorld&) = delete;

  GameStateManager& states() { return m_World.states(); }
  Vantrel::VantrelAppModule& module() { return m_World.module(); }
  Application& application() { return *m_World.world->application; }
  Next::InputSystem& input() { return *Globals::inputSystem; }
  const std::filesystem::path& directory() const { return m_World.directory; }

  // The editor state the module made at start-up.
  Vantrel::CharacterEditorGameState* editor()
  {
    return dynamic_cast<Vantrel::CharacterEditorGameState*>(states().getGameStateByName(kEditorStateName));
  }
  // Pushes the editor by name as the action-driven state does, over the game a new game leaves
  // (the start-up's menu gone); true when it became the top.
  bool pushEditor()
  {
    if (states().getTopGameStateName() == Name32("Menu"))
      states().popGameState(true);
    states().pushGameStateName(kEditorStateName, true);
    return states().getTopGameStateName() == kEditorStateName;
  }
  // Pops the editor (the top state) at once, which deactivates it.
  void popEditor() { states().popGameState(true); }

  GameObject* player() { return module().getPlayer(); }
  GameObject* menuCharacter() { return module().getPlayerInventoryObject(); }
  static GameObject* head(GameObject* p_Character)
  {
    return p_Character != nullptr ? p_Character->getChildByName(kHeadName) : nullptr;
  }
  static MorphMeshComponent* headMorph(GameObject* p_Character)
  {
    GameObject* object = head(p_Character);
    return object != nullptr ? object->findComponent<MorphMeshComponent>() : nullptr;
  }
  GameObject* cameraRig()
  {
    GameObject* character = menuCharacter();
    return character != nullptr ? character->getChildByName(kCameraRigName) : nullptr;
  }
  GameObject* editorCamera()
  {
    GameObject* rig = cameraRig();
    return rig != nullptr ? rig->getChildByName(kEditorCameraName) : nullptr;
  }
  // The hero's generic data ("IsFemale", "OriginStoryIndex").
  GenericDataComponent* playerData()
  {
    GameObject* hero = player();
    return hero != nullptr ? hero->findComponent<GenericDataComponent>() : nullptr;
  }
  // The global data holder's component ("outfit_index").
  GenericDataComponent* globalData() { return module().getGlobalDataComponent().getLive(); }

  // The device the input system reports as the last one used.
  void useDevice(uint32_t p_Kind) { input().setInputDeviceTypeUsedLast(p_Kind); }

  // Runs p_Frames frames of p_Seconds each through the application's frame loop.
  void frames(uint32_t p_Frames, float p_Seconds = kEditorFrame) { m_World.frames(p_Frames, p_Seconds); }

  // A shape of the editor's UI sheet by name, anywhere below its root.
  Ref uiShape(Name32 p_Name)
  {
    Vantrel::CharacterEditorGameState* state = editor();
    return state != nullptr ? UI::Shape::findDeepChildByName(state->getUiSheet(), p_Name) : Ref::Invalid;
  }
  // Moves the cursor onto the centre of the shape (nowhere for an invalid one).
  static void pointAt(Ref p_Shape)
  {
    UI::System::setCursorPosition(p_Shape.valid() ? UI::Shape::getScreenPosition(p_Shape) : glm::vec2(-1.0f));
  }

private:
  VantrelTest::MainMenuWorld m_World;
};
} // namespace VTCharacterEditorTest
