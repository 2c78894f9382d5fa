// The developers' tools for the offline messages: the offline messages of the level drawn
// where they lie, and a window that lists them with their identifier and flags, flies the
// camera to one, deletes one and saves the whole list into the offline message data.
#include "VTOnlinePlayerMessages.h"

#include "TesselCoreDataManagers.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreRendererInterface.h"
#include "TesselCoreSoundSystem.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "TesselUISystem.h"
#include "VTCameraNames.h"

#include <cstring>

#include <imgui.h>

namespace Vantrel
{
namespace
{
// The camera the window flies to a message, and the game's own camera it goes back to.
constexpr uint32_t kDeveloperCamera = 0x9ea6e55du;
// Measured from the message along its own Z axis, in the units of the level.
constexpr float kViewDistance = 300.0f;
constexpr int32_t kExpectedTutorialMessages = 35;
// Counted in draws of the window, not in seconds, so the real duration follows the frame rate.
constexpr int32_t kSaveMessageFrames = 60;
const char kNewMessageIdentifier[] = "New Message";
constexpr uint32_t kSoundAccept = 0x072e6d71u;
constexpr uint32_t kSoundDenied = 0x349ee6fcu;

Tessel::Core::Level* mainLevel()
{
  Tessel::Core::LevelManager* levels = Tessel::Core::LevelManager::getInstance();
  return levels != nullptr ? levels->getMainLevel() : nullptr;
}

// Blank stands for no level manager, so callers can compare the result without a null check of
// their own.
Name32 mainLevelName()
{
  Tessel::Core::LevelManager* levels = Tessel::Core::LevelManager::getInstance();
  return levels != nullptr ? levels->getMainLevelName() : Name32::Blank;
}

void setActiveCamera(Name32 p_Camera)
{
  if (Tessel::Core::Level* level = mainLevel())
    level->setActiveCameraName(p_Camera);
}
} // namespace

// The last byte is forced to zero whatever the caller filled in, so an identifier can be drawn and
// edited as a C string. At most 63 characters of the 64 survive.
void PlayerMessages::addOfflineMessage(const OfflineMessage& p_Entry)
{
  ms_OfflineMessages.push_back(p_Entry);
  ms_OfflineMessages.back().identifier[kOfflineMessageIdentifierSize - 1u] = '\0';
}

// Relies on the visible flag that showOfflineMessages sets, and on the collider built when the
// entry was made. The bounds test runs first, and isSeparatedFrom is asked only about entries that
// pass it. Touching one message is enough to answer true.
bool PlayerMessages::overlapsOfflineMessage(const MessageCollider& p_Collider)
{
  const Name32 level = mainLevelName();
  for (const OfflineMessage& entry : ms_OfflineMessages)
    if (Name32(entry.record.levelName) == level && entry.record.valid && entry.visible && entry.collider.boundsOverlap(p_Collider) &&
        !entry.collider.isSeparatedFrom(p_Collider))
      return true;
  return false;
}

// Turns the contents of the writing panel into a new list entry. The caller does the overlap test
// and passes in the result. A refusal plays the denied sound and leaves the panel active, so the
// player can move it and try again.
bool PlayerMessages::authorOfflineMessage(bool p_OverlapsOffline)
{
  if (p_OverlapsOffline)
  {
    Tessel::Core::SoundSystem::playUISound(Name32(kSoundDenied), false);
    return false;
  }
  OfflineMessage entry;
  // strncpy fills the rest of the 63 bytes with zeros, and addOfflineMessage sets the last one.
  std::strncpy(entry.identifier, kNewMessageIdentifier, kOfflineMessageIdentifierSize - 1u);
  entry.tutorial = false;
  entry.shownDefault = true;
  entry.shownPostChange = true;
  entry.shownProphetPath = true;
  OnlinePlayerMessageSlot& record = entry.record;
  // The record is reset to its defaults first, because the steps below fill only some fields:
  // without a panel root the position and rotation stay at these defaults.
  record = OnlinePlayerMessageSlot();
  record.valid = true;
  record.messageId = 0;
  entry.visible = true;
  record.levelName = mainLevelName().getHash();
  if (ms_WritingPanel.root != nullptr)
  {
    record.position = ms_WritingPanel.root->getPosition3D();
    record.rotation = ms_WritingPanel.root->getOrientation();
  }
  uint8_t colours[3] = {};
  // A record holds three words and three colours. With two writing slots the third word keeps its
  // default and partC becomes 0; slots beyond the third are ignored.
  for (unsigned char i = 0u; i < ms_WritingSlots.size() && i < 3u; ++i)
  {
    record.words[i] = static_cast<uint8_t>(ms_WritingSlots[i].wordId);
    colours[i] = static_cast<uint8_t>(ms_WritingSlots[i].colourId);
  }
  record.partA = colours[0];
  record.partB = colours[1];
  record.partC = colours[2];
  record.flag0 = ms_Vertical;
  // Must come after position, rotation and flag0 are set, since the collider is built from those
  // three.
  entry.collider = buildMessageCollider(record.position, record.rotation, record.flag0);
  addOfflineMessage(entry);
  // Run again after the insertion so the new entry gets its visible flag and a set of shapes at
  // once.
  showOfflineMessages();
  Tessel::Core::SoundSystem::playUISound(Name32(kSoundAccept), false);
  ms_PanelActive = false;
  return true;
}

void PlayerMessages::drawPlacementColliders(const MessageCollider& p_Panel)
{
  if (!ms_PlayerMessageColliderDebugDraw)
    return;
  p_Panel.drawDebug();
  // Bounded by the slot count and by the number of colliders, as there may be fewer colliders than
  // slots.
  for (int32_t slot = 0; slot < kMessageSlotCount && slot < static_cast<int32_t>(ms_Colliders.size()); ++slot)
    if (ms_Records[static_cast<size_t>(slot)].valid && ms_Visible[static_cast<size_t>(slot)])
      ms_Colliders[static_cast<unsigned char>(slot)].drawDebug();
  for (const MessageBlocker& blocker : ms_Blockers)
    if (Tessel::UI::Shape::getVisible(blocker.shape))
      blocker.collider.drawDebug();
}

// Assigns the display copies to the level's messages from scratch, in list order. It has to run
// after an entry is added or removed, because a copy belongs to a position in that order and not
// to a fixed message.
void PlayerMessages::showOfflineMessages()
{
  // All copies are hidden first, so surplus ones do not linger. With three copies and two messages
  // in the level, the third copy stays hidden.
  for (ReadShapes& shapes : ms_OfflineDisplay)
    if (shapes.root != nullptr)
      shapes.root->setVisible(false);
  const Name32 level = mainLevelName();
  size_t shown = 0u;
  for (OfflineMessage& entry : ms_OfflineMessages)
  {
    entry.visible = Name32(entry.record.levelName) == level;
    if (!entry.visible)
      continue;
    // shown never exceeds the number of copies, so adding a single copy is enough to make index
    // shown valid below.
    if (shown >= ms_OfflineDisplay.size())
    {
      // Each offline message of the level gets its own copy of the first message slot's shapes,
      // made when the level first needs it and kept for the next.
      Tessel::UI3D::Shape* slotRoot = ms_ReadShapes.empty() ? nullptr : ms_ReadShapes[0].root;
      if (slotRoot == nullptr)
        break;
      if (Tessel::UI3D::Shape::ms_ShapeDataSortingDirty)
        Tessel::UI3D::Shape::resortShapeData();
      Tessel::UI3D::Shape* copy = slotRoot->clone(Name32::Blank);
      if (slotRoot->getParentShape() == nullptr)
      {
        // A slot that is a tree of its own: its copy becomes another root of the manager.
        Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
        if (shapes == nullptr)
        {
          // Without a manager nothing takes over the raw pointer, so the copy is deleted here.
          delete copy;
          break;
        }
        shapes->addShape(Tessel::Core::Ptr<Tessel::UI3D::Shape>(copy));
      }
      ms_OfflineDisplay.push_back(bindReadShapes(copy));
    }
    showMessage(entry.record, true, kAuthorOffline, ms_OfflineDisplay[shown]);
    ++shown;
  }
}

// Sizes the container, writes the list into its buffer and then saves to disk. The order matters:
// a failed write returns before saveToFile. The buffer takes one fixed-size entry per message plus
// 5 bytes, so an empty list still gets 5.
bool PlayerMessages::editSaveData()
{
  Tessel::Core::OfflineDataContainer* container = Tessel::Core::OfflineDataContainer::getInstancePtr();
  if (container == nullptr)
    return false;
  container->clearAndResize(static_cast<uint32_t>(ms_OfflineMessages.size() * kOfflineEntrySize + 5u));
  if (!writeOfflineData(ms_OfflineMessages, container->getBuffer()))
  {
    Tessel::Core::LogManager::getDefaultLog()->logMessage(__FILE__, "Vantrel::PlayerMessages::editSaveData", __LINE__, 1u,
                                                          "Could not write offline message data.");
    return false;
  }
  return container->saveToFile();
}

void PlayerMessages::drawDeveloperWindow()
{
  ImGuiContext* context = Tessel::Core::RendererInterface::getCurrentImGuiContext();
  if (context == nullptr)
    return;
  // ImGui calls work on the current context, so the renderer's has to be set before the first of
  // them.
  ImGui::SetCurrentContext(context);
  ImGui::SetNextWindowSize(ImVec2(360.0f, 0.0f), 0);
  const Name32 level = mainLevelName();
  OfflineMessage* marked = nullptr;
  if (ImGui::Begin("Developer Messages", nullptr, 0))
  {
    // Both counters are filled by the loop further down, so the header shows the numbers gathered
    // by the previous draw.
    ImGui::Text("%i offline messages in this level (%i overall)", ms_DeveloperLevelCount, static_cast<int>(ms_OfflineMessages.size()));
    if (ms_DeveloperTutorialCount > kExpectedTutorialMessages)
      ImGui::TextColored(ImVec4(0.8f, 0.0f, 0.0f, 1.0f), "%i more tutorial messages than expected, please talk to tech!",
                         ms_DeveloperTutorialCount - kExpectedTutorialMessages);
    ImGui::Separator();
    ImGui::BeginChild("MessageList", ImVec2(0.0f, 280.0f), false, 0);
    ms_DeveloperLevelCount = 0;
    ms_DeveloperTutorialCount = 0;
    int j = 0;
    for (OfflineMessage& entry : ms_OfflineMessages)
    {
      if (Name32(entry.record.levelName) != level)
        continue;
      ++ms_DeveloperLevelCount;
      if (entry.tutorial)
        ++ms_DeveloperTutorialCount;
      if (j > 0)
        ImGui::Separator();
      // The labels repeat in each row. The pushed number gives each row's widgets their own ImGui
      // identity, without which a click could not be told apart between rows.
      ImGui::PushID(j);
      ImGui::PushItemWidth(160.0f);
      // The identifier is always terminated within its 64 bytes (read and authored so).
      ImGui::InputText("##Identifier", entry.identifier, kOfflineMessageIdentifierSize, 0);
      ImGui::PopItemWidth();
      ImGui::SameLine(0.0f, -1.0f);
      ImGui::Checkbox("Tutorial", &entry.tutorial);
      ImGui::SameLine();
      const bool view = ImGui::Button("View");
      ImGui::SameLine();
      // Only remembered here. Erasing the entry now would invalidate the iterator of the running
      // loop, and the rest of this row still uses it.
      if (ImGui::Button("Delete"))
        marked = &entry;
      ImGui::Text("Level state:");
      ImGui::SameLine();
      ImGui::Checkbox("Default", &entry.shownDefault);
      ImGui::SameLine();
      ImGui::Checkbox("PostChange", &entry.shownPostChange);
      ImGui::SameLine();
      ImGui::Checkbox("ProphetPath", &entry.shownProphetPath);
      ImGui::PopID();
      if (view)
      {
        ms_PanelActive = false;
        Tessel::Core::Level* world = mainLevel();
        if (Tessel::Core::GameObject* camera = world != nullptr ? world->getByName(Name32(kDeveloperCamera)) : nullptr)
        {
          // Local Z is turned by the message's rotation, then scaled. An unrotated message at (10,
          // 0, 0) puts the camera at (10, 0, 300), with the message's own orientation.
          camera->setWorldPosition(entry.record.position + kViewDistance * (entry.record.rotation * glm::vec3(0.0f, 0.0f, 1.0f)));
          camera->setWorldOrientation(entry.record.rotation);
        }
        setActiveCamera(Name32(kDeveloperCamera));
      }
      ++j;
    }
    ImGui::EndChild();
    ImGui::Separator();
    ImGui::PushItemWidth(80.0f);
    if (ImGui::Button("Save", ImVec2(80.0f, 0.0f)))
    {
      editSaveData();
      ms_SaveMessageFrames = kSaveMessageFrames;
    }
    if (ms_SaveMessageFrames > 0)
    {
      ImGui::SameLine();
      ImGui::Text("Save complete");
      --ms_SaveMessageFrames;
    }
    ImGui::SameLine(ImGui::GetWindowWidth() - 80.0f, -1.0f);
    if (ImGui::Button("Reset view", ImVec2(80.0f, 0.0f)))
      setActiveCamera(kGameCamera);
    ImGui::PopItemWidth();
  }
  // ImGui requires End for each Begin, even when Begin returned false for a collapsed window.
  ImGui::End();
  if (marked != nullptr)
  {
    // Compares addresses, not contents, so of two identical entries only the clicked one goes. The
    // display copies are then assigned anew.
    ms_OfflineMessages.remove_if([marked](const OfflineMessage& p_Entry) { return &p_Entry == marked; });
    showOfflineMessages();
  }
}
} // namespace Vantrel
