// The player messages: what fills the 100 message slots (offline, own and received messages),
// which of them a level shows, how a message is drawn, focused and opened for reading, and the
// experience the author earns for the likes received.
#include "VTOnlinePlayerMessages.h"
#include "VTAppModuleAccess.h"

#include "VTApplicationModule.h"
#include "VTComponentObjects.h"
#include "VTHardCodedGameplay.h"
#include "VTHUD3D.h"
#include "VTHintComponents.h"
#include "VTMasterserverConnection.h"
#include "VTNextMainGameState.h"
#include "VTOnlinePlayerState.h"
#include "VTTutorialBoards.h"

#include "TesselCoreApplication.h"
#include "TesselCoreCameraComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreDataManagers.h"
#include "TesselCoreInteractionComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCorePlatformContext.h"
#include "TesselCoreShowPlayerProfileAction.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreSpawnPointComponent.h"
#include "TesselNetworkingMasterserverConnection.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "TesselUISystem.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace Vantrel
{
using Tessel::Foundation::String;
using Tessel::UI3D::Shape;

namespace
{
// Sheets, shapes, texts and icons are known here by 32-bit name hashes, which Name32 wraps into a
// name. A record's levelName is such a hash too, so it has to be wrapped in Name32 before it is
// compared with a level's name.
const Name32 kReadSheet("sheet_messages_read");
const Name32 kWriteSheet("sheet_messages_write");
// The children of one message of the reading sheet.
constexpr uint32_t kPanelShape = 0xb735681bu;
constexpr uint32_t kWordsShape = 0x159b287bu;
constexpr uint32_t kWordShadowsShape = 0x5b7f7842u;
constexpr uint32_t kAuthorBoxShape = 0x03753fadu;
constexpr uint32_t kAuthorTextShape = 0xea8ffc61u;
constexpr uint32_t kRatingIconShape = 0xd956b33bu;
// The writing panel's shapes.
constexpr uint32_t kWritePanelRoot = 0xd85423d4u;
constexpr uint32_t kWriteSpaceWarnings = 0x8bdbdd19u;
constexpr uint32_t kWriteSlotCursor = 0x63e1f92au;
constexpr uint32_t kWriteWordCursor = 0x672e8a1bu;
constexpr uint32_t kWriteCursorIcon = 0x467ab8f9u;
constexpr uint32_t kWriteCursorShadow = 0x60b88a40u;
constexpr uint32_t kWritePreviousPicker = 0xcae7d934u;
constexpr uint32_t kWriteNextPicker = 0x678672d4u;
constexpr uint32_t kWritePromptTexts = 0x542a43b7u;
constexpr uint32_t kWritePromptIcons = 0xcdaa6fb0u;
constexpr uint32_t kWriteAuthorBox = 0xc3dd1162u;
constexpr uint32_t kWriteCarousel = 0x6b73b332u;
constexpr uint32_t kWriteWordImages = 0x51715181u;
constexpr uint32_t kWriteWordShadows = 0x3fc57e48u;
// The level object whose spawn point makes the interaction objects.
constexpr uint32_t kInteractionSpawner = 0xf88d70aeu;
// Author labels and hints.
constexpr uint32_t kOfflineAuthorText = 0xdc491d4bu;
constexpr uint32_t kUnnamedAuthorText = 0x145ace93u;
constexpr uint32_t kAuthorNameHint = 0xb4e3c0deu;
// Rating icons and their colours.
constexpr uint32_t kLikeImage = 0x62650637u;
constexpr uint32_t kDislikeImage = 0x891102e5u;
const glm::vec4 kLikeColour(47.0f / 255.0f, 161.0f / 255.0f, 65.0f / 255.0f, 1.0f);
const glm::vec4 kDislikeColour(185.0f / 255.0f, 47.0f / 255.0f, 49.0f / 255.0f, 1.0f);
// Interactions of the rating object.
constexpr uint32_t kRateInteraction = 0xa0bc76d9u;
constexpr uint32_t kProfileInteraction = 0x0c870890u;
const Name32 kRateAction("RatePlayerMessage");
const Name32 kProfileAction("ShowPlayerProfile");
constexpr uint32_t kMessageIndexProperty = 0x2c92724bu;
// Sounds and notifications.
constexpr uint32_t kSoundAccept = 0x072e6d71u;
constexpr uint32_t kSoundBack = 0xcfec276cu;
constexpr uint32_t kNotConnectedText = 0xd75f3a7fu;
constexpr uint32_t kLikesRewardText = 0x0402ceaau;
constexpr uint32_t kLikesRewardIcon = 0x276313a1u;
const Name32 kLikesRewardAtlas("vt_ui_items");
// The layout of a message panel: the roll of vertical words, the author box and rating icon.
constexpr float kVerticalRoll = 1.5707964f;
// Distance of the author box from the message centre. The rating icon takes the same distance with
// the opposite sign, so for a vertical message the two sit at 153 and -153, for a horizontal one
// at 85 and -85.
constexpr float kAuthorOffsetVertical = 153.0f;
constexpr float kAuthorOffsetHorizontal = 85.0f;
constexpr float kBlockerMargin = 19.5f;
// One like is rewarded per 180 seconds played.
constexpr double kLikesPerSecondPlayed = 0.0055555557;
// The master server state that openMessage requires; in any other state it refuses and shows a
// notification.
constexpr uint32_t kConnected = 2u;

// These are weak because the objects are spawned into the level and may vanish with it. Go through
// objectOf and test for null before use, as focusMessage does.
Tessel::Core::WeakPtr<Tessel::Core::NodeComponent> s_RatingObject;
Tessel::Core::WeakPtr<Tessel::Core::NodeComponent> s_ViewObject;
Tessel::Core::WeakPtr<Tessel::Core::NodeComponent> s_PlacingObject;

Tessel::Core::Level* mainLevel()
{
  Tessel::Core::LevelManager* levels = Tessel::Core::LevelManager::getInstance();
  return levels != nullptr ? levels->getMainLevel() : nullptr;
}

Name32 mainLevelName()
{
  Tessel::Core::LevelManager* levels = Tessel::Core::LevelManager::getInstance();
  return levels != nullptr ? levels->getMainLevelName() : Name32::Blank;
}

Tessel::Core::GameObject* player()
{
  Tessel::Core::Application* application = Tessel::Core::Application::getInstancePtr();
  return application != nullptr ? application->getPlayer(0u) : nullptr;
}

void logMessage(const char* p_Function, int p_Line, uint32_t p_Level, const String& p_Text)
{
  Tessel::Core::LogManager::getDefaultLog()->logMessage(__FILE__, p_Function, p_Line, p_Level, p_Text);
}

void notify(Name32 p_Text, float p_Seconds, Name32 p_Icon = Name32::Blank, Name32 p_Atlas = Name32::Blank)
{
  if (VantrelAppModule* module = appModule())
    module->addGenericNotification(Tessel::UI3D::TextComponent::getLocalizedStringFromName(p_Text), p_Icon, p_Seconds, true,
                                   Name32::Blank, true, 0u, p_Atlas);
}

void notifyText(const String& p_Text, float p_Seconds, Name32 p_Icon, Name32 p_Atlas)
{
  if (VantrelAppModule* module = appModule())
    module->addGenericNotification(p_Text, p_Icon, p_Seconds, true, Name32::Blank, true, 0u, p_Atlas);
}

void playSound(uint32_t p_Sound) { Tessel::Core::SoundSystem::playUISound(Name32(p_Sound), false); }

Shape* childByLogicalName(Shape* p_Parent, uint32_t p_Name)
{
  return p_Parent != nullptr ? p_Parent->getChildShapeByLogicalName(Name32(p_Name)) : nullptr;
}

Shape* childByIndex(Shape* p_Parent, uint32_t p_Index) { return p_Parent != nullptr ? p_Parent->getChildByIndex(p_Index) : nullptr; }

void setVisible(Shape* p_Shape, bool p_Visible)
{
  if (p_Shape != nullptr)
    p_Shape->setVisible(p_Visible);
}

void setImage(Shape* p_Shape, Name32 p_Image)
{
  if (auto* image = p_Shape != nullptr ? p_Shape->getComponentByName<Tessel::UI3D::ImageComponent>() : nullptr)
    image->setImageName(p_Image);
}

void setImageColour(Shape* p_Shape, const glm::vec4& p_Colour)
{
  if (auto* image = p_Shape != nullptr ? p_Shape->getComponentByName<Tessel::UI3D::ImageComponent>() : nullptr)
    image->setImageColor(p_Colour);
}

// Sets the whole rotation rather than adding to it, so calling it again with the same angle
// changes nothing. A null shape is ignored, as in the other small shape helpers, which lets
// callers work with sheets that did not load.
void setRoll(Shape* p_Shape, float p_Radians)
{
  if (p_Shape != nullptr)
    p_Shape->setRotation(glm::vec3(0.0f, 0.0f, p_Radians));
}

void setOffset(Shape* p_Shape, float p_Pixels)
{
  if (p_Shape != nullptr)
    p_Shape->setPosition(Tessel::Math2::UVector2{0.0f, 0.0f, 0.0f, p_Pixels});
}

// A word id is an index into the word list. An id past its end gives the blank name, which leaves
// the word without an image instead of reading out of bounds.
Name32 wordImage(uint8_t p_Word)
{
  const std::vector<MessageWord>& words = PlayerMessages::getWords();
  return p_Word < words.size() ? words[p_Word].image : Name32::Blank;
}

// Phases 0, 1 and 2 each have their own flag in the offline entry. From phase 3 on every entry
// passes, whatever its flags say.
bool shownInPhase(const OfflineMessage& p_Entry, uint8_t p_Phase)
{
  switch (p_Phase)
  {
  case 0u:
    return p_Entry.shownDefault;
  case 1u:
    return p_Entry.shownPostChange;
  case 2u:
    return p_Entry.shownProphetPath;
  default:
    return true;
  }
}

String authorName(uint64_t p_AuthorId) { return Tessel::Core::PlatformContext::getPlayerNameFromLUT(p_AuthorId); }

String ownName() { return Tessel::Core::PlatformContext::getPlatformPlayerName(); }

bool profilesAvailable() { return Tessel::Core::PlatformContext::arePlayerProfilesAvailable(); }

// The profile action shows the author's page: its data carries the author's platform id.
void setProfilePlayer(Tessel::Core::GameActionData* p_Data, uint64_t p_AuthorId)
{
  Tessel::Core::ShowPlayerProfileActionData::setPlayerIdOf(p_Data, p_AuthorId);
}

// Only the valid flag and the author kind are reset; the rest of the record keeps its old
// contents. Code that reads a slot must therefore test valid first. The index is not checked, so
// callers have to keep it within the slot table.
void zeroSlot(int32_t p_Slot)
{
  PlayerMessages::ms_Records[static_cast<size_t>(p_Slot)].valid = false;
  PlayerMessages::ms_AuthorKinds[static_cast<size_t>(p_Slot)] = kAuthorNone;
}

// The story phase can be negative, and casting that straight to uint8_t would turn -1 into 255.
// Clamping first makes it phase 0, the default phase.
uint8_t currentPhase() { return static_cast<uint8_t>(std::max(0, HardCodedGameplay::getStoryPhase())); }

// Either of two switches hides the messages: the player's own hide setting or the module's online
// message option. Without a module only the first one counts.
bool hiddenByPlayer()
{
  const VantrelAppModule* module = appModule();
  return arePlayerMessagesHidden() || (module != nullptr && !module->isOnlineMessagesEnabled());
}

} // namespace

Tessel::Core::WeakPtr<Tessel::Core::NodeComponent>& PlayerMessages::getRatingObject() { return s_RatingObject; }
Tessel::Core::WeakPtr<Tessel::Core::NodeComponent>& PlayerMessages::getViewObject() { return s_ViewObject; }
Tessel::Core::WeakPtr<Tessel::Core::NodeComponent>& PlayerMessages::getPlacingObject() { return s_PlacingObject; }

// Resolves one message's shapes once, so that drawing needs no name lookups. The words hang below
// the panel and roll with it, while the author box and rating icon hang below the root and stay
// level. A null root yields a set of null pointers, which the drawing helpers accept.
ReadShapes PlayerMessages::bindReadShapes(Shape* p_Root)
{
  ReadShapes shapes;
  shapes.root = p_Root;
  shapes.panel = childByLogicalName(p_Root, kPanelShape);
  shapes.words = childByLogicalName(shapes.panel, kWordsShape);
  shapes.wordShadows = childByLogicalName(shapes.panel, kWordShadowsShape);
  shapes.authorBox = childByLogicalName(p_Root, kAuthorBoxShape);
  shapes.authorText = childByLogicalName(shapes.authorBox, kAuthorTextShape);
  shapes.ratingIcon = childByLogicalName(p_Root, kRatingIconShape);
  return shapes;
}

// Prepares slots, both sheets and the offline list. Nothing is placed in a level yet; that takes
// rebuildLevelObjects for the obstacles and then placeMessagesForLevel.
void PlayerMessages::init()
{
  // 1: empty slots, the writing panel at its first slot, category and word.
  for (OnlinePlayerMessageSlot& record : ms_Records)
    record.valid = false;
  ms_Visible.fill(false);
  ms_AuthorKinds.fill(kAuthorNone);
  ms_CurrentSlot = 0;
  ms_CurrentCategory = 0;
  ms_CurrentWordPosition = 0;
  ms_PlayerMessageDeveloperMode = false;
  if (Tessel::Core::Application::hasInstance())
    for (const Tessel::Foundation::String& word : Tessel::Core::Application::getInstance()->getCommandLineWords())
      if (word == kDeveloperModeWord)
        ms_PlayerMessageDeveloperMode = true;

  // 2: the reading sheet, one child per slot.
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  // Both lists are emptied before they are refilled, so a second init does not append another set
  // behind the first and break the match between index and slot.
  ms_ReadShapes.clear();
  ms_Colliders.clear();
  Shape* readSheet = shapes != nullptr ? shapes->createShapeFromFile(kReadSheet) : nullptr;
  // Entries are added even when the sheet is missing, with null shapes in them. That keeps index
  // and slot number identical in ms_ReadShapes and ms_Colliders, and overlap tests still work
  // without anything drawn.
  for (uint32_t i = 0u; i < static_cast<uint32_t>(kMessageSlotCount); ++i)
  {
    ms_ReadShapes.push_back(bindReadShapes(childByIndex(readSheet, i)));
    ms_Colliders.push_back(MessageCollider());
  }

  // 3: the writing sheet's panel shapes and slots.
  Shape* writeSheet = shapes != nullptr ? shapes->createShapeFromFile(kWriteSheet) : nullptr;
  WritingPanelShapes panel;
  if (writeSheet != nullptr)
  {
    // Looks names up across all loaded shapes, not only below the writing sheet, so it suits only
    // names that are unique among them.
    auto byName = [shapes](uint32_t p_Name) { return shapes->getByName(Name32(p_Name)); };
    panel.root = byName(kWritePanelRoot);
    panel.background = byName(kPanelShape);
    panel.spaceWarnings = byName(kWriteSpaceWarnings);
    panel.slotCursor = byName(kWriteSlotCursor);
    panel.wordCursor = byName(kWriteWordCursor);
    // "icon" and "shadow" are common names: the word cursor's own children are meant.
    panel.cursorIcon = panel.wordCursor != nullptr ? panel.wordCursor->getChildByName(Name32(kWriteCursorIcon)) : nullptr;
    panel.cursorShadow = panel.wordCursor != nullptr ? panel.wordCursor->getChildByName(Name32(kWriteCursorShadow)) : nullptr;
    panel.previousPicker = byName(kWritePreviousPicker);
    panel.nextPicker = byName(kWriteNextPicker);
    panel.authorBox = byName(kWriteAuthorBox);
    panel.authorText = childByLogicalName(panel.authorBox, kAuthorTextShape);
    Shape* carousel = byName(kWriteCarousel);
    for (uint32_t i = 0u; i < 4u; ++i)
    {
      panel.carousel[i] = childByIndex(carousel, i);
      panel.prompts[i].text = childByIndex(byName(kWritePromptTexts), i);
      panel.prompts[i].icon = childByIndex(byName(kWritePromptIcons), i);
    }
  }
  ms_WritingPanel = panel;
  ms_WritingSlots.clear();
  for (uint32_t i = 0u; i < 3u; ++i)
  {
    // A slot is added even if its shapes cannot be found, so the panel has three slots in every
    // case and openMessage can still store word and colour ids in them.
    WritingSlot slot;
    if (shapes != nullptr && writeSheet != nullptr)
    {
      slot.wordImage = childByIndex(shapes->getByName(Name32(kWriteWordImages)), i);
      slot.wordShadow = childByIndex(shapes->getByName(Name32(kWriteWordShadows)), i);
    }
    ms_WritingSlots.push_back(slot);
  }

  // 4: the offline messages.
  Tessel::Core::OfflineDataContainer* offline = Tessel::Core::OfflineDataContainer::getInstancePtr();
  // An empty container is simply skipped. Data that cannot be read is logged and init carries on.
  if (offline != nullptr && offline->getDataSize() > 0u)
  {
    if (!readOfflineData(offline->getBuffer().data(), offline->getDataSize(), ms_OfflineMessages))
      logMessage("Vantrel::PlayerMessages::init", __LINE__, 1u, "Could not read offline message data.");
  }
}

// Puts the shared static state back to its starting values. The shape pointers are dropped here
// rather than destroyed, and -1 in the read and focus indices means that no message is open or
// focused.
void PlayerMessages::shutdown()
{
  for (int32_t i = 0; i < kMessageSlotCount; ++i)
    zeroSlot(i);
  ms_Visible.fill(false);
  ms_ReadShapes.clear();
  ms_Colliders.clear();
  ms_Blockers.clear();
  ms_OfflineMessages.clear();
  ms_OfflineDisplay.clear();
  ms_WritingPanel = WritingPanelShapes();
  ms_WritingSlots.clear();
  s_RatingObject.reset();
  s_ViewObject.reset();
  s_PlacingObject.reset();
  ms_ReadIndex = -1;
  // The tools belong to the game that was started with them.
  ms_PlayerMessageDeveloperMode = false;
  ms_FocusIndex = -1;
  ms_PanelActive = false;
  ms_ConfirmStep = false;
  ms_Vertical = false;
  ms_MessagesHidden = false;
  ms_LikesReceived = 0u;
  ms_LikesBaseline = 0u;
  ms_DeveloperLevelCount = 0;
  ms_DeveloperTutorialCount = 0;
  ms_SaveMessageFrames = 0;
}

// The range counts from the first received slot and is cut to the received part of the table. With
// p_First -2 and p_Count 5 the loop runs over 0, 1 and 2, so neighbouring own or tutorial slots
// are not touched.
void PlayerMessages::clearReceivedMessages(int32_t p_First, int32_t p_Count)
{
  for (int32_t i = std::max(0, p_First); i < p_First + p_Count && i < kReceivedSlotCount; ++i)
    zeroSlot(kReceivedSlotFirst + i);
}

// Stores the record and asks for the author's name, but leaves the author kind alone.
// onPlayerNamesUpdated sets the kind, and as long as it is kAuthorNone the message is not drawn.
void PlayerMessages::setReceivedMessage(int32_t p_Index, const OnlinePlayerMessageSlot& p_Record)
{
  if (p_Index < 0 || p_Index >= kReceivedSlotCount)
    return;
  ms_Records[static_cast<size_t>(kReceivedSlotFirst + p_Index)] = p_Record;
  if (p_Record.valid)
    VTMasterserverConnection::addPlayerNameRequest(p_Record.authorId);
}

void PlayerMessages::clearOwnMessages()
{
  for (int32_t i = 0; i < kOwnSlotCount; ++i)
    zeroSlot(kOwnSlotFirst + i);
}

// Own messages need no name request, since their author is the local player; the kind is set at
// once. Storing one that holds the marker word also completes the message item of the level it was
// written in.
void PlayerMessages::setOwnMessage(int32_t p_Index, const OnlinePlayerMessageSlot& p_Record)
{
  if (p_Index < 0 || p_Index >= kOwnSlotCount)
    return;
  const size_t slot = static_cast<size_t>(kOwnSlotFirst + p_Index);
  ms_Records[slot] = p_Record;
  ms_AuthorKinds[slot] = kAuthorOwn;
  if (p_Record.valid && countMarkerWords(p_Record) != 0)
    completeLevelMessageItem(Name32(p_Record.levelName));
}

// Both numbers feed rewardLikes, which pays only for likes above the baseline.
void PlayerMessages::setLikeCounts(uint16_t p_Received, uint16_t p_Baseline)
{
  ms_LikesReceived = p_Received;
  ms_LikesBaseline = p_Baseline;
}

// Returns a class, not a true count: 0 without the marker word, 1 when the marker stands beside
// another word, 2 when there is nothing but markers and empty words (id 0). For example {marker,
// 0, 0} and {marker, marker, 0} both give 2, while {marker, 7, 0} gives 1.
int32_t PlayerMessages::countMarkerWords(const OnlinePlayerMessageSlot& p_Record)
{
  const uint8_t* words = p_Record.words;
  if (words[0] != kMarkerWord && words[1] != kMarkerWord && words[2] != kMarkerWord)
    return 0;
  for (int i = 0; i < 3; ++i)
    if (words[i] != kMarkerWord && words[i] != 0u)
      return 1;
  return 2;
}

// Works out again who can be named among the received slots; own and tutorial slots keep their
// kind. Visibility flags are not changed here, only whether the root shape is drawn, so a message
// whose name arrives later appears without a new overlap pass.
void PlayerMessages::onPlayerNamesUpdated()
{
  int32_t hidden = 0;
  for (int32_t slot = kReceivedSlotFirst; slot < kMessageSlotCount; ++slot)
  {
    const size_t i = static_cast<size_t>(slot);
    const OnlinePlayerMessageSlot& record = ms_Records[i];
    // A known name wins. Without one, the master server connection decides whether a general label
    // may stand in; if not, the kind becomes kAuthorNone and the message stays undrawn.
    if (!authorName(record.authorId).empty())
      ms_AuthorKinds[i] = kAuthorNamed;
    else
      ms_AuthorKinds[i] = VTMasterserverConnection::isNameFallbackAllowed() ? kAuthorUnnamed : kAuthorNone;
    const ReadShapes* shapes = i < ms_ReadShapes.size() ? &ms_ReadShapes[static_cast<unsigned char>(i)] : nullptr;
    if (shapes != nullptr)
    {
      setAuthorText(shapes->authorText, ms_AuthorKinds[i], record.authorId);
      setVisible(shapes->root, record.valid && ms_Visible[i] && ms_AuthorKinds[i] != kAuthorNone);
    }
    // Counts only messages that would be on screen if their author had a name. Empty slots and
    // those hidden for level, phase or overlap do not add to the report.
    if (record.valid && ms_Visible[i] && ms_AuthorKinds[i] == kAuthorNone)
      ++hidden;
  }
  if (hidden > 0)
  {
    VTMasterserverConnection::reportHiddenContent();
    logMessage("Vantrel::PlayerMessages::onPlayerNamesUpdated", __LINE__, 2u,
               "Had to hide " + Tessel::Foundation::StringUtil::toString(hidden) + " messages due to missing player name.");
  }
}

// Run this before placeMessagesForLevel, because the visibility test reads the blockers collected
// here. The objects start inactive and are switched on by focusing a message.
void PlayerMessages::rebuildLevelObjects()
{
  // 1: the three interaction objects of the level: rating, view and placing object.
  s_RatingObject.reset();
  s_ViewObject.reset();
  s_PlacingObject.reset();
  Tessel::Core::Level* level = mainLevel();
  Tessel::Core::GameObject* spawner = level != nullptr ? level->getByName(Name32(kInteractionSpawner)) : nullptr;
  if (auto* point = spawner != nullptr ? spawner->findComponent<Tessel::Core::SpawnPointComponent>() : nullptr)
  {
    Tessel::Core::WeakPtr<Tessel::Core::NodeComponent>* targets[3] = {&s_RatingObject, &s_ViewObject, &s_PlacingObject};
    for (auto* target : targets)
    {
      Tessel::Core::GameObject* object =
          point->spawnObject(nullptr, Name32::Blank, 0u, glm::vec3(0.0f, -1.0f, 0.0f), glm::vec3(0.0f), Name32::Blank, 3u);
      // A failed spawn leaves that one pointer empty and the loop goes on to the next object;
      // users of the pointer treat it as absent.
      if (object == nullptr)
        continue;
      object->setActive(false);
      *target = object->getComponent<Tessel::Core::NodeComponent>();
    }
  }

  // 2: the world-anchored tutorial boards, which messages keep clear of.
  ms_Blockers.clear();
  for (const Tessel::Foundation::Ref& board : TutorialHints::ms_Boards.sheetBoards)
  {
    const glm::vec3 centre = Tessel::UI::Shape::getDerivedPosition3D(board);
    const glm::quat orientation = Tessel::UI::Shape::getDerivedOrientation(board);
    const Shape::WorldRectangle rectangle = Tessel::UI::Shape::getRectangleWorldSpace(board);
    // The rectangle's two opposite corners give its width and height in its own plane.
    const glm::vec3 diagonal = glm::inverse(orientation) * (rectangle.second - rectangle.first);
    // Turning the diagonal back by the board's orientation lets x and y be read as width and
    // height, and fabs makes the order of the corners irrelevant. A diagonal of (200, -80, 0)
    // gives half sizes of 119.5 and 59.5 with the margin, and the depth is the margin alone.
    MessageBlocker blocker;
    blocker.shape = board;
    blocker.collider.build(centre, orientation, std::fabs(diagonal.x) * 0.5f + kBlockerMargin,
                           std::fabs(diagonal.y) * 0.5f + kBlockerMargin, kBlockerMargin);
    ms_Blockers.push_back(blocker);
  }
}

// Fills the tutorial slots, stamps the received ones and then decides for the whole table what is
// shown. Received or own records have to be in their slots before this runs, or a later visibility
// pass is needed for them.
void PlayerMessages::placeMessagesForLevel()
{
  ms_MessagesHidden = hiddenByPlayer();
  const Name32 level = mainLevelName();
  const uint8_t phase = currentPhase();

  // The tutorial messages of this level and phase take the first slots, in list order.
  for (int32_t i = 0; i < kOfflineSlotCount; ++i)
    zeroSlot(kOfflineSlotFirst + i);
  int32_t next = kOfflineSlotFirst;
  for (const OfflineMessage& entry : ms_OfflineMessages)
  {
    // When the tutorial slots are full, the remaining entries are dropped, so the order of the
    // offline list decides which ones appear.
    if (next >= kOfflineSlotFirst + kOfflineSlotCount)
      break;
    if (!entry.tutorial || Name32(entry.record.levelName) != level || !shownInPhase(entry, phase))
      continue;
    ms_Records[static_cast<size_t>(next)] = entry.record;
    // The copy gets the current phase because updateMessageVisibility compares storyPhase for
    // equality, while an offline entry may be meant for several phases.
    ms_Records[static_cast<size_t>(next)].storyPhase = phase;
    ms_AuthorKinds[static_cast<size_t>(next)] = kAuthorOffline;
    ++next;
  }
  // Received slots get the current level and phase for the same equality test. Own slots are left
  // as they are, so an own message shows only in the level and phase it carries.
  for (int32_t slot = kReceivedSlotFirst; slot < kMessageSlotCount; ++slot)
  {
    ms_Records[static_cast<size_t>(slot)].levelName = level.getHash();
    ms_Records[static_cast<size_t>(slot)].storyPhase = phase;
  }
  // Blank everything first: showMessage returns early for hidden slots and would otherwise leave
  // the images of the previous level's message on them.
  clearMessageImages(0, kMessageSlotCount);
  // The slots must be visited in rising order. Each one is tested against the visibility flags and
  // colliders of the slots before it, which have to be up to date by then.
  for (int32_t slot = 0; slot < kMessageSlotCount; ++slot)
    updateMessageVisibility(slot, level, phase, ms_MessagesHidden);
}

void PlayerMessages::clearForOfflineFallback()
{
  clearOwnMessages();
  useOfflineMessagesAsReceived();
}

// Lets the non-tutorial offline entries of this level and phase stand in for received messages. It
// only fills records and kinds; the phase stamp and the visibility come from
// placeMessagesForLevel.
void PlayerMessages::useOfflineMessagesAsReceived()
{
  for (int32_t slot = kReceivedSlotFirst; slot < kMessageSlotCount; ++slot)
    zeroSlot(slot);
  const Name32 level = mainLevelName();
  const uint8_t phase = currentPhase();
  int32_t next = kReceivedSlotFirst;
  for (const OfflineMessage& entry : ms_OfflineMessages)
  {
    if (next >= kMessageSlotCount)
      break;
    if (entry.tutorial || Name32(entry.record.levelName) != level || !shownInPhase(entry, phase))
      continue;
    ms_Records[static_cast<size_t>(next)] = entry.record;
    ms_AuthorKinds[static_cast<size_t>(next)] = kAuthorOffline;
    ++next;
  }
}

// Applies a changed hide setting. If the state is the same as before it returns at once, so the
// overlap tests and the redraw run only on an actual change.
void PlayerMessages::refreshHiddenState()
{
  const bool hidden = hiddenByPlayer();
  if (hidden == ms_MessagesHidden)
    return;
  ms_MessagesHidden = hidden;
  const Name32 level = mainLevelName();
  const uint8_t phase = currentPhase();
  clearMessageImages(0, kMessageSlotCount);
  for (int32_t slot = 0; slot < kMessageSlotCount; ++slot)
    updateMessageVisibility(slot, level, phase, ms_MessagesHidden);
}

// Decides whether one slot is shown and draws it. The result depends on the slots with lower
// numbers, so after changing one slot the later ones may need the same call to stay correct.
void PlayerMessages::updateMessageVisibility(int32_t p_Slot, Name32 p_Level, uint8_t p_Phase, bool p_Hidden)
{
  if (p_Slot < 0 || p_Slot >= kMessageSlotCount)
    return;
  const size_t i = static_cast<size_t>(p_Slot);
  const OnlinePlayerMessageSlot& record = ms_Records[i];
  // 1: only valid messages of this level and phase, and never a disliked one.
  bool visible = record.valid && !p_Hidden && Name32(record.levelName) == p_Level && record.storyPhase == p_Phase &&
                 !(record.rated && !record.ratingPositive);
  // 2: a message placed on an object shows while that object is there and active.
  if (visible && record.textId != 0u)
  {
    // The object is looked up on each call, not stored, so this reflects its state at the time of
    // the call. A missing object hides the message just like an inactive one.
    Tessel::Core::Level* level = mainLevel();
    Tessel::Core::GameObject* object = level != nullptr ? level->getByName(Name32(record.textId)) : nullptr;
    visible = object != nullptr && object->getDerivedActive();
  }
  // 3: the earlier slot wins an overlap; hint boards always win.
  const MessageCollider collider = buildMessageCollider(record.position, record.rotation, record.flag0);
  // Stored for hidden messages as well, so the entry always matches the record. overlapsMessage
  // skips hidden slots by their flag, not by their collider.
  if (i < ms_Colliders.size())
    ms_Colliders[static_cast<unsigned char>(i)] = collider;
  if (visible)
  {
    // A hidden slot blocks nothing. If slot 5 is hidden because it overlaps slot 3, a slot 7 that
    // overlaps only slot 5 is still shown.
    for (int32_t j = p_Slot - 1; j >= 0 && visible; --j)
      if (overlapsMessage(j, collider))
        visible = false;
    if (visible)
      visible = !overlapsBlocker(collider);
  }
  ms_Visible[i] = visible;
  // 4
  if (i < ms_ReadShapes.size())
    showMessage(record, visible, ms_AuthorKinds[i], ms_ReadShapes[static_cast<unsigned char>(i)]);
}

// True only if the slot is shown and the two volumes touch. The visible flag says nothing about
// the author's name, so a message undrawn for a missing name still keeps its place against later
// slots.
bool PlayerMessages::overlapsMessage(int32_t p_Slot, const MessageCollider& p_Collider)
{
  if (p_Slot < 0 || p_Slot >= kMessageSlotCount)
    return false;
  const size_t i = static_cast<size_t>(p_Slot);
  if (!ms_Records[i].valid || !ms_Visible[i] || i >= ms_Colliders.size())
    return false;
  const MessageCollider& other = ms_Colliders[static_cast<unsigned char>(i)];
  // The bounds test comes first as a quick way out; the separation test then settles pairs whose
  // bounds overlap although the panels themselves do not.
  return other.boundsOverlap(p_Collider) && !other.isSeparatedFrom(p_Collider);
}

// A board counts only while it is visible at the moment of the call. When a board appears or
// disappears, messages change only with the next visibility pass.
bool PlayerMessages::overlapsBlocker(const MessageCollider& p_Collider)
{
  for (const MessageBlocker& blocker : ms_Blockers)
    if (Tessel::UI::Shape::getVisible(blocker.shape) && blocker.collider.boundsOverlap(p_Collider) &&
        !blocker.collider.isSeparatedFrom(p_Collider))
      return true;
  return false;
}

// Writes one record into its shapes: place, layout, words, colours, rating and author. A message
// without a usable author kind is still filled in, only its root stays hidden, so
// onPlayerNamesUpdated can reveal it just by showing the root.
void PlayerMessages::showMessage(const OnlinePlayerMessageSlot& p_Record, bool p_Visible, int32_t p_Kind, const ReadShapes& p_Shapes)
{
  // 1
  const bool shown = p_Record.valid && p_Visible;
  setVisible(p_Shapes.root, shown && p_Kind != kAuthorNone);
  if (!shown)
    return;
  // 2-3: the panel rolls for vertical words, the words roll back to stay upright.
  const float roll = p_Record.flag0 ? kVerticalRoll : 0.0f;
  setRoll(p_Shapes.panel, roll);
  const float offset = p_Record.flag0 ? kAuthorOffsetVertical : kAuthorOffsetHorizontal;
  setOffset(p_Shapes.authorBox, offset);
  // Author box and rating icon start hidden on each redraw. focusMessage shows the icon while a
  // rated message is in focus.
  setVisible(p_Shapes.authorBox, false);
  setOffset(p_Shapes.ratingIcon, -offset);
  setVisible(p_Shapes.ratingIcon, false);
  // 4
  if (p_Shapes.root != nullptr)
  {
    p_Shapes.root->setAlphaValue(1.0f);
    p_Shapes.root->setPosition3D(p_Record.position);
    p_Shapes.root->setOrientation(p_Record.rotation);
  }
  // 5
  const uint8_t colours[3] = {p_Record.partA, p_Record.partB, p_Record.partC};
  for (uint32_t i = 0u; i < 3u; ++i)
  {
    // The id is checked twice, here against the fixed word count and in wordImage against the list
    // as loaded. A bad id clears the image, so no word of an earlier message remains.
    const Name32 image = p_Record.words[i] < kMessageWordCount ? wordImage(p_Record.words[i]) : Name32::Blank;
    Shape* word = childByIndex(p_Shapes.words, i);
    Shape* shadow = childByIndex(p_Shapes.wordShadows, i);
    // The words are children of the panel, so this cancels its roll: 1.57 for the panel and -1.57
    // for the word add up to zero. The row of words runs vertically while each word reads upright.
    setRoll(word, -roll);
    setRoll(shadow, -roll);
    setImage(word, image);
    setImage(shadow, image);
    setImageColour(word, getColour(colours[i]).colour);
  }
  // 6
  if (p_Record.rated && p_Shapes.ratingIcon != nullptr)
  {
    setImage(p_Shapes.ratingIcon, Name32(p_Record.ratingPositive ? kLikeImage : kDislikeImage));
    setImageColour(p_Shapes.ratingIcon, p_Record.ratingPositive ? kLikeColour : kDislikeColour);
  }
  // 7
  setAuthorText(p_Shapes.authorText, p_Kind, p_Record.authorId);
}

// The label follows the author kind, and the author id matters only for kAuthorNamed. A kind not
// listed gives an empty label, which also wipes the name of the slot's former author.
void PlayerMessages::setAuthorText(Shape* p_Text, int32_t p_Kind, uint64_t p_AuthorId)
{
  auto* text = p_Text != nullptr ? p_Text->getComponentByName<Tessel::UI3D::TextComponent>() : nullptr;
  if (text == nullptr)
    return;
  String label;
  switch (p_Kind)
  {
  case kAuthorOffline:
    label = Tessel::UI3D::TextComponent::getLocalizedStringFromName(Name32(kOfflineAuthorText));
    break;
  case kAuthorUnnamed:
    label = Tessel::UI3D::TextComponent::getLocalizedStringFromName(Name32(kUnnamedAuthorText));
    break;
  case kAuthorOwn:
    label = ownName();
    break;
  case kAuthorNamed:
    label = authorName(p_AuthorId);
    break;
  default:
    break;
  }
  text->setText(label, true);
}

// Hides the roots and removes the word images of a range of slots. The range is cut to the shapes
// that exist, so it may be called before init or after shutdown, when there are none.
void PlayerMessages::clearMessageImages(int32_t p_First, int32_t p_Count)
{
  for (int32_t slot = std::max(0, p_First); slot < p_First + p_Count && slot < static_cast<int32_t>(ms_ReadShapes.size()); ++slot)
  {
    const ReadShapes& shapes = ms_ReadShapes[static_cast<unsigned char>(slot)];
    setVisible(shapes.root, false);
    for (uint32_t i = 0u; i < 3u; ++i)
    {
      setImage(childByIndex(shapes.words, i), Name32::Blank);
      setImage(childByIndex(shapes.wordShadows, i), Name32::Blank);
    }
  }
}

// Turns the focus on one message on or off. At most one of the rating and view objects is active
// afterwards; it sits on the message and carries its hint and interaction.
void PlayerMessages::focusMessage(int32_t p_Slot, bool p_On)
{
  if (p_Slot < 0 || p_Slot >= kMessageSlotCount)
    return;
  const size_t i = static_cast<size_t>(p_Slot);
  const OnlinePlayerMessageSlot& record = ms_Records[i];
  const int32_t kind = ms_AuthorKinds[i];
  // 1
  if (i < ms_ReadShapes.size())
  {
    const ReadShapes& shapes = ms_ReadShapes[static_cast<unsigned char>(i)];
    setVisible(shapes.authorBox, false);
    setVisible(shapes.ratingIcon, p_On && record.rated);
  }
  // 2: other players' messages are rated; own and offline ones only show their author.
  const bool rateable = p_On && !record.flagLocal && !record.flag1 && !(record.rated && !profilesAvailable());
  // An already rated message leaves only the author's profile to offer, so without profiles it
  // falls back to the view object. With p_On false the view object is chosen as well: the rating
  // object is switched off next and the view object after it, which ends the focus on both.
  Tessel::Core::GameObject* used = objectOf(rateable ? s_RatingObject : s_ViewObject);
  if (Tessel::Core::GameObject* other = objectOf(rateable ? s_ViewObject : s_RatingObject))
    other->setActive(false);
  if (used == nullptr)
    return;
  // 3
  used->setActive(p_On);
  if (p_On)
  {
    used->setWorldPosition(record.position);
    used->setWorldOrientation(record.rotation);
  }
  // 4: the hint names the author; the HUD fills the author's name in for its own hint text.
  if (auto* hint = used->findComponent<HintComponent>())
  {
    if (!p_On || kind == kAuthorNone)
      hint->setHintVisible(false);
    else
    {
      // The HUD's current hint is cleared before the text changes, so that the new description is
      // not held back by the one shown for the previous message.
      if (HUD3D* hud = HUD3D::getInstancePtr())
        hud->clearCurrentHint(hint);
      const uint32_t text = kind == kAuthorOffline ? kOfflineAuthorText : (kind == kAuthorUnnamed ? kUnnamedAuthorText : kAuthorNameHint);
      hint->setHintDescription(Name32(text));
      hint->setHintVisible(true);
    }
  }
  // 5-6: the rating object offers the rating (or, once rated, the author's profile).
  auto* interaction = used->findComponent<Tessel::Core::InteractionComponent>();
  if (interaction == nullptr)
    return;
  // The interactor is ignored for the view object and when the focus ends. The return that follows
  // leaves the old actions in place, but they cannot be used while ignored.
  interaction->setInteractorIgnored(!(p_On && rateable));
  if (!(p_On && rateable))
    return;
  if (record.rated)
  {
    interaction->setDefaultInteractionName(Name32(kProfileInteraction));
    interaction->setDefaultGameAction(kProfileAction);
    setProfilePlayer(interaction->getDefaultGameActionData(), record.authorId);
    interaction->setAlternativeInteractionName(Name32::Blank);
    interaction->setAlternativeGameAction(Name32::Blank);
    return;
  }
  interaction->setDefaultInteractionName(Name32(kRateInteraction));
  interaction->setDefaultGameAction(kRateAction);
  Tessel::Core::GameActionData* data = interaction->getDefaultGameActionData();
  // The type is checked before the index is written, since the data object belongs to whichever
  // action is set and only the rating action's data has this property. The slot number is passed
  // as text.
  if (data != nullptr && data->getTypeName() == kRateAction)
    data->setPropertyValue(Name32(kMessageIndexProperty), Tessel::Foundation::StringUtil::toString(p_Slot));
  const bool profiles = profilesAvailable();
  // Both name and action are blanked without profiles; otherwise the alternative from an earlier
  // focus would remain on this shared object.
  interaction->setAlternativeInteractionName(profiles ? Name32(kProfileInteraction) : Name32::Blank);
  interaction->setAlternativeGameAction(profiles ? kProfileAction : Name32::Blank);
  if (profiles)
    setProfilePlayer(interaction->getAlternativeGameActionData(), record.authorId);
}

// Gives the author's name only when the focused message has a known one. For no focus, an own
// message or an offline or unnamed author it returns the local player's name.
String PlayerMessages::getFocusedAuthorName()
{
  if (ms_FocusIndex >= 0 && ms_FocusIndex < kMessageSlotCount && ms_AuthorKinds[static_cast<size_t>(ms_FocusIndex)] == kAuthorNamed)
    return authorName(ms_Records[static_cast<size_t>(ms_FocusIndex)].authorId);
  return ownName();
}

// Opens a message in the writing panel, which doubles as the reading view. Returns true only if
// the panel stays open for reading: an own message is set up too, yet gives false. The checks for
// index, connection and camera come before any change to the panel.
bool PlayerMessages::openMessage(int32_t p_Slot)
{
  if (p_Slot < 0 || p_Slot >= kMessageSlotCount)
    return false;
  // 1: reading needs the master server.
  if (Tessel::Networking::MasterserverConnection::getState() != kConnected)
  {
    notify(Name32(kNotConnectedText), 4.0f);
    playSound(kSoundBack);
    return false;
  }
  const size_t i = static_cast<size_t>(p_Slot);
  const OnlinePlayerMessageSlot& record = ms_Records[i];
  // 2: only a message the camera sees.
  NextMainGameState* state = NextMainGameState::getInstancePtr();
  Tessel::Core::CameraComponent* camera = state != nullptr ? state->m_Camera.getLive() : nullptr;
  const ReadShapes* shapes = i < ms_ReadShapes.size() ? &ms_ReadShapes[static_cast<unsigned char>(i)] : nullptr;
  // The drawn position is preferred, with the record's position for a slot without shapes. A
  // message out of the camera's view is refused silently, unlike a missing connection.
  const glm::vec3 position = shapes != nullptr && shapes->root != nullptr ? shapes->root->getPosition3D() : record.position;
  if (camera == nullptr || !camera->isVisible(position))
    return false;
  // 3: the panel takes the message's place and words.
  const bool own = record.flag1;
  playSound(own ? kSoundBack : kSoundAccept);
  if (ms_WritingPanel.root != nullptr)
  {
    ms_WritingPanel.root->setPosition3D(record.position);
    ms_WritingPanel.root->setOrientation(record.rotation);
  }
  // The panel now stands exactly where the message is, so the message itself is hidden to avoid
  // drawing the words twice.
  if (shapes != nullptr)
    setVisible(shapes->root, false);
  // Set before updateLayoutRotation and the author offset below, which lay the panel out for this
  // message's direction.
  ms_Vertical = record.flag0;
  updateLayoutRotation();
  const uint8_t colours[3] = {record.partA, record.partB, record.partC};
  for (unsigned char s = 0u; s < ms_WritingSlots.size() && s < 3u; ++s)
  {
    ms_WritingSlots[s].wordId = record.words[s];
    ms_WritingSlots[s].colourId = colours[s];
    showSlotWord(s);
  }
  // 4
  if (Tessel::Core::GameObject* rating = objectOf(s_RatingObject))
    if (auto* interaction = rating->findComponent<Tessel::Core::InteractionComponent>())
      interaction->setInteractorIgnored(true);
  // 5: an own message opens and closes again at the next update.
  ms_ReadIndex = p_Slot;
  ms_PanelActive = !own;
  ms_ConfirmStep = false;
  // The panel is shared with writing, so its cursors and pickers are hidden; a message opened for
  // reading cannot be edited.
  for (Shape* editing : {ms_WritingPanel.slotCursor, ms_WritingPanel.wordCursor, ms_WritingPanel.previousPicker, ms_WritingPanel.nextPicker})
    setVisible(editing, false);
  setOffset(ms_WritingPanel.authorBox, ms_Vertical ? kAuthorOffsetVertical : kAuthorOffsetHorizontal);
  setVisible(ms_WritingPanel.authorBox, false);
  setAuthorText(ms_WritingPanel.authorText, ms_AuthorKinds[i], record.authorId);
  updatePrompts();
  return !own;
}

// Pays experience for likes not yet rewarded, limited by the time played. Example: 30 received,
// baseline 10, 1800 seconds played and 4 already rewarded give 20 fresh likes, a cap of 10 and so
// a payment for 6.
void PlayerMessages::rewardLikes()
{
  // 1
  bool found = false;
  String text = Tessel::UI3D::TextComponent::getLocalizedStringFromName(Name32(kLikesRewardText), found);
  // Without a reward text nothing is paid and nothing is recorded, so the likes remain open for a
  // later call. The comparison also guarantees that the subtraction below cannot wrap around.
  if (ms_LikesReceived <= ms_LikesBaseline || !found || text.empty())
    return;
  // 2: no more likes are paid for than one per 180 seconds played.
  const uint16_t fresh = static_cast<uint16_t>(ms_LikesReceived - ms_LikesBaseline);
  VantrelAppModule* module = appModule();
  const double played = module != nullptr ? module->getTimePlayed() : 0.0;
  // The factor lies slightly above 1/180, so a full multiple is not rounded down by floor: 1800
  // seconds give just over 10 and therefore 10. A missing module counts as no time played, which
  // makes the cap 0.
  const double capped = std::floor(std::max(0.0, played) * kLikesPerSecondPlayed);
  // Limited to 65535 first, because converting a larger double to uint16_t is undefined behaviour.
  const uint16_t cap = static_cast<uint16_t>(std::min(capped, 65535.0));
  const uint16_t allowed = std::min(fresh, cap);
  // 3: likes already rewarded are not paid again.
  const uint16_t already = VTMasterserverConnection::getRewardedLikeCount();
  if (allowed <= already)
    return;
  // Stores the new total, not the difference. Likes cut off by the cap are paid later: with 20
  // fresh likes and 10 rewarded, a call after 3600 seconds has a cap of 20 and pays the other 10.
  VTMasterserverConnection::setRewardedLikeCount(allowed);
  const int32_t delta = allowed - already;
  // 4
  const int32_t experience = static_cast<int32_t>(static_cast<float>(delta) * (HardCodedGameplay::getPlaythroughNumber() == 0 ? 125.0f : 1000.0f));
  Tessel::Core::GameObject* hero = player();
  if (auto* stats = hero != nullptr ? hero->findComponent<Tessel::Core::CharacterStatsComponent>() : nullptr)
    stats->changeExperienceAbsolute(static_cast<float>(experience), 0u);
  // 5
  Tessel::Foundation::StringUtil::replace(text, "$likeCount$", Tessel::Foundation::StringUtil::toString(delta));
  // The placeholder receives the experience amount, grouped by formatWithSeparators; the like
  // count before it is this payment's difference, not the total.
  Tessel::Foundation::StringUtil::replace(text, "$techScrapReward$", formatWithSeparators(experience));
  notifyText(text, 4.0f, Name32(kLikesRewardIcon), kLikesRewardAtlas);
}

// Groups the digits in threes with dots, independent of the system's locale: 1234567 becomes
// 1.234.567 and 750 stays 750.
String PlayerMessages::formatWithSeparators(int32_t p_Value)
{
  // Widened to 64 bits before the sign is removed, since the smallest int32_t has no positive
  // counterpart. -2147483648 comes out as -2.147.483.648.
  const int64_t value = p_Value;
  const uint64_t magnitude = static_cast<uint64_t>(value < 0 ? -value : value);
  std::string digits = std::to_string(magnitude);
  std::string grouped;
  for (size_t i = 0u; i < digits.size(); ++i)
  {
    // A dot goes in where the number of digits left is a multiple of three. For seven digits that
    // is at index 1 (six left) and index 4 (three left); the test on i prevents a leading dot for
    // lengths such as six.
    if (i > 0u && (digits.size() - i) % 3u == 0u)
      grouped.push_back('.');
    grouped.push_back(digits[i]);
  }
  return String(value < 0 ? "-" : "") + String(grouped.c_str());
}
} // namespace Vantrel
