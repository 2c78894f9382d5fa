#pragma once
// The player messages: short messages of up to three words that players leave on surfaces of
// the world. Other players' messages come from the master server with the level data, the
// player's own with the playthrough data, and the developers' tutorial and level hints ship as
// the offline message data, shown also without a server. Here: the 100 message slots and what
// fills them, which messages a level shows, how a message is drawn, focused, opened and read,
// the like reward, the word vocabulary with its unlock flags in the save game, and the
// developers' window for the offline messages. All state is module state (one instance, the
// game thread); the writing panel and its placement share it.

#include "VTMasterserverRecords.h"

#include "TesselCoreFixedArray.h"
#include "TesselCoreSerializer.h"
#include "TesselFoundationName32.h"
#include "TesselFoundationRef.h"
#include "TesselFoundationStringUtil.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <array>
#include <cstdint>
#include <list>
#include <vector>

namespace Tessel::UI3D
{
class Shape;
} // namespace Tessel::UI3D

namespace Tessel::Core
{
class NodeComponent;
template <typename T> class WeakPtr;
} // namespace Tessel::Core

namespace Vantrel
{
using Tessel::Foundation::Name32;

constexpr size_t kOfflineMessageIdentifierSize = 64u;

// Who wrote a slot's message, as its author label shows it. None hides the message.
enum AuthorKind : int32_t
{
  kAuthorNone = 0,
  kAuthorOffline = 1,
  kAuthorUnnamed = 2,
  kAuthorOwn = 3,
  kAuthorNamed = 4
};

struct MessageWord
{
  uint8_t defaultUnlocked = 0u;
  uint8_t unlocked = 0u;
  uint8_t isNew = 0u;
  Name32 image;
};

// A category of the writing panel: its label, its icon and the words it offers, in order.
struct MessageCategoryDefinition
{
  Name32 name;
  Name32 image;
  std::vector<uint8_t> wordIds;
};

struct MessageColour
{
  bool enabled = false;
  glm::vec4 colour{1.0f};
};

// The shapes of one placed message, children of one shape of the reading sheet.
struct ReadShapes
{
  Tessel::UI3D::Shape* root = nullptr;
  Tessel::UI3D::Shape* panel = nullptr;
  Tessel::UI3D::Shape* words = nullptr;
  Tessel::UI3D::Shape* wordShadows = nullptr;
  Tessel::UI3D::Shape* authorBox = nullptr;
  Tessel::UI3D::Shape* authorText = nullptr;
  Tessel::UI3D::Shape* ratingIcon = nullptr;
};

// An oriented box: what a message (or a hint panel that messages keep clear of) occupies.
struct MessageCollider
{
  glm::vec3 corners[8] = {};
  glm::vec3 boundsMin{0.0f};
  glm::vec3 boundsMax{0.0f};
  glm::vec3 centre{0.0f};
  glm::vec3 axisX{1.0f, 0.0f, 0.0f};
  float halfX = 0.0f;
  glm::vec3 axisY{0.0f, 1.0f, 0.0f};
  float halfY = 0.0f;
  glm::vec3 axisZ{0.0f, 0.0f, 1.0f};
  float halfZ = 0.0f;

  void build(const glm::vec3& p_Centre, const glm::quat& p_Orientation, float p_A, float p_B, float p_C);
  // The separating-axis test of the two boxes: true at the first axis that separates them.
  bool isSeparatedFrom(const MessageCollider& p_Other) const;
  bool boundsOverlap(const MessageCollider& p_Other) const;
  void drawDebug() const;
};

struct MessageBlocker
{
  Tessel::Foundation::Ref shape = Tessel::Foundation::Ref::Invalid;
  MessageCollider collider;
};

struct OfflineMessage
{
  // Always zero-terminated within its 64 bytes: the developers' window edits it in place.
  char identifier[kOfflineMessageIdentifierSize] = {};
  bool tutorial = false;
  bool shownDefault = false;
  bool shownPostChange = false;
  bool shownProphetPath = false;
  OnlinePlayerMessageSlot record;
  bool visible = false;
  MessageCollider collider;
};

// The writing panel's shapes in "sheet_messages_write", bound once at start.
struct WritingSlot
{
  int32_t category = 0;
  int32_t wordPosition = 0;
  int32_t wordId = 0;
  int32_t colourId = 0;
  Tessel::UI3D::Shape* wordImage = nullptr;
  Tessel::UI3D::Shape* wordShadow = nullptr;
};
struct PromptSlot
{
  Tessel::UI3D::Shape* text = nullptr;
  Tessel::UI3D::Shape* icon = nullptr;
};
struct WritingPanelShapes
{
  Tessel::UI3D::Shape* root = nullptr;
  Tessel::UI3D::Shape* background = nullptr;
  Tessel::UI3D::Shape* spaceWarnings = nullptr;
  Tessel::UI3D::Shape* slotCursor = nullptr;
  Tessel::UI3D::Shape* wordCursor = nullptr;
  Tessel::UI3D::Shape* cursorIcon = nullptr;
  Tessel::UI3D::Shape* cursorShadow = nullptr;
  Tessel::UI3D::Shape* previousPicker = nullptr;
  Tessel::UI3D::Shape* nextPicker = nullptr;
  Tessel::UI3D::Shape* authorBox = nullptr;
  Tessel::UI3D::Shape* authorText = nullptr;
  Tessel::UI3D::Shape* carousel[4] = {};
  PromptSlot prompts[4];
};
class PlayerMessages
{
public:
  // ---- the message table ----
  static constexpr int32_t kMessageSlotCount = 100;
  static constexpr int32_t kOfflineSlotFirst = 0;
  static constexpr int32_t kOfflineSlotCount = 35;
  static constexpr int32_t kOwnSlotFirst = 35;
  static constexpr int32_t kOwnSlotCount = 15;
  static constexpr int32_t kReceivedSlotFirst = 50;
  static constexpr int32_t kReceivedSlotCount = 50;
  // The vocabulary and the word whose presence in an own message completes a level's checklist.
  static constexpr int32_t kMessageWordCount = 100;
  static constexpr uint8_t kMarkerWord = 80u;
  static constexpr int32_t kMessageCategoryCount = 8;
  static constexpr int32_t kMessageColourCount = 16;
  // The offline message data this game writes; older data is read too.
  static constexpr uint8_t kOfflineDataVersion = 2u;
  // One offline entry as written: identifier, four flags, level, position, orientation, three
  // words and colours, the layout flag.
  static constexpr size_t kOfflineEntrySize = 336u;

  // ---- life cycle and replies ----
  static void init();
  // Forgets every message, the offline list, the shapes and the level objects (start-up again).
  static void shutdown();
  static void clearReceivedMessages(int32_t p_First, int32_t p_Count);
  static void setReceivedMessage(int32_t p_Index, const OnlinePlayerMessageSlot& p_Record);
  static void clearOwnMessages();
  static void setOwnMessage(int32_t p_Index, const OnlinePlayerMessageSlot& p_Record);
  static void setLikeCounts(uint16_t p_Received, uint16_t p_Baseline);
  static void onPlayerNamesUpdated();
  static int32_t countMarkerWords(const OnlinePlayerMessageSlot& p_Record);

  // ---- the level ----
  static void rebuildLevelObjects();
  static void placeMessagesForLevel();
  static void clearForOfflineFallback();
  static void useOfflineMessagesAsReceived();
  static void refreshHiddenState();
  static void updateMessageVisibility(int32_t p_Slot, Name32 p_Level, uint8_t p_Phase, bool p_Hidden);
  static bool overlapsMessage(int32_t p_Slot, const MessageCollider& p_Collider);
  static bool overlapsBlocker(const MessageCollider& p_Collider);
  static MessageCollider buildMessageCollider(const glm::vec3& p_Position, const glm::quat& p_Orientation, bool p_Vertical);
  static void showMessage(const OnlinePlayerMessageSlot& p_Record, bool p_Visible, int32_t p_Kind, const ReadShapes& p_Shapes);
  static void setAuthorText(Tessel::UI3D::Shape* p_Text, int32_t p_Kind, uint64_t p_AuthorId);
  static void clearMessageImages(int32_t p_First, int32_t p_Count);
  static ReadShapes bindReadShapes(Tessel::UI3D::Shape* p_Root);

  // ---- focus and reading ----
  static void focusMessage(int32_t p_Slot, bool p_On);
  static Tessel::Foundation::String getFocusedAuthorName();
  static bool openMessage(int32_t p_Slot);
  static void rateMessage(bool p_Liked);
  static void closePanel(bool p_Force);
  static bool isPanelActive();
  static bool isPanelEditing();
  static void resetPanelFlags();

  // ---- likes ----
  static void rewardLikes();
  static Tessel::Foundation::String formatWithSeparators(int32_t p_Value);

  // ---- the vocabulary ----
  static void unlockWordByQuest(int32_t p_Word, Name32 p_Quest, Name32 p_Item);
  // The word's new flag goes once the player has seen it in the writing panel.
  static void clearWordNew(int32_t p_Word);
  static void resetWordUnlocks();
  // A u32 count, then the unlocked and the new byte of each word; entries beyond the table are
  // read and dropped, words beyond the stored count take their defaults.
  static void serializeWordUnlocks(Tessel::Core::Serializer& p_Serializer);
  // The words' current state becomes the state a save keeps: nothing is new any more.
  static void commitOfflineMessageFlags();
  static const std::vector<MessageWord>& getWords();
  static const std::vector<MessageCategoryDefinition>& getCategoryDefinitions();
  static const MessageColour& getColour(uint32_t p_ColourId);

  // ---- offline data and the developers' window ----
  // Reads offline message data into the list; false when the data ended early or is corrupt
  // (the entries read so far stay).
  static bool readOfflineData(const uint8_t* p_Data, size_t p_Size, std::list<OfflineMessage>& p_List);
  // False when the buffer overflowed.
  static bool writeOfflineData(const std::list<OfflineMessage>& p_List, std::vector<uint8_t>& p_Buffer);
  static bool writeOfflineData(const std::list<OfflineMessage>& p_List, Tessel::Foundation::NetUtils::LinearBuffer& p_Buffer);
  static void addOfflineMessage(const OfflineMessage& p_Entry);
  static void showOfflineMessages();
  static bool editSaveData();
  static void drawDeveloperWindow();
  // Placing in developer mode: whether the panel's box overlaps an offline message of the
  // level that is shown (placing there is refused).
  static bool overlapsOfflineMessage(const MessageCollider& p_Collider);
  // The confirm step in developer mode with a valid placement and a word: a new offline message
  // where the panel stands, with the panel's words (refused, with the denied sound, over an
  // existing one). True when a message was authored; the writing panel closes then.
  static bool authorOfflineMessage(bool p_OverlapsOffline);
  // While the collider drawing is on: the boxes the placement checks against.
  static void drawPlacementColliders(const MessageCollider& p_Panel);

  // ---- module state ----
  static inline std::array<OnlinePlayerMessageSlot, kMessageSlotCount> ms_Records{};
  static inline std::array<bool, kMessageSlotCount> ms_Visible{};
  static inline std::array<int32_t, kMessageSlotCount> ms_AuthorKinds{};
  static inline Tessel::Core::FixedArray<ReadShapes, unsigned char, kMessageSlotCount> ms_ReadShapes;
  static inline Tessel::Core::FixedArray<MessageCollider, unsigned char, kMessageSlotCount> ms_Colliders;
  static inline std::list<MessageBlocker> ms_Blockers;
  static inline std::list<OfflineMessage> ms_OfflineMessages;
  static inline int32_t ms_ReadIndex = -1;
  static inline int32_t ms_FocusIndex = -1;
  static inline bool ms_PanelActive = false;
  static inline bool ms_ConfirmStep = false;
  static inline bool ms_Vertical = false;
  static inline bool ms_MessagesHidden = false;
  static inline uint16_t ms_LikesReceived = 0u;
  static inline uint16_t ms_LikesBaseline = 0u;
  // The interaction objects spawned at each level load: rating, view and placing object.
  static Tessel::Core::WeakPtr<Tessel::Core::NodeComponent>& getRatingObject();
  static Tessel::Core::WeakPtr<Tessel::Core::NodeComponent>& getViewObject();
  static Tessel::Core::WeakPtr<Tessel::Core::NodeComponent>& getPlacingObject();

  static inline WritingPanelShapes ms_WritingPanel;
  static inline Tessel::Core::FixedArray<WritingSlot, unsigned char, 3> ms_WritingSlots;
  static inline int32_t ms_CurrentSlot = 0;
  static inline int32_t ms_CurrentCategory = 0;
  static inline int32_t ms_CurrentWordPosition = 0;

  // Developer tools for the offline messages: init switches the first on when the game was
  // started with kDeveloperModeWord; nothing of the game switches the collider drawing on.
  static constexpr const char* kDeveloperModeWord = "--message-developer";
  static inline bool ms_PlayerMessageDeveloperMode = false;
  static inline bool ms_PlayerMessageColliderDebugDraw = false;
  static inline std::vector<ReadShapes> ms_OfflineDisplay;
  static inline int32_t ms_DeveloperLevelCount = 0;
  static inline int32_t ms_DeveloperTutorialCount = 0;
  static inline int32_t ms_SaveMessageFrames = 0;

  // ---- steps the writing panel shares ----
  static void updateLayoutRotation();
  static void showSlotWord(int32_t p_Slot);
  static void updatePrompts();

  // ---- writing and placing a message ----
  // A category of the writing panel as the panel offers it: its label, its icon and its word
  // ids in carousel order (built once from the category definitions).
  struct MessageCategory
  {
    Name32 name;
    Name32 image;
    std::vector<int32_t> wordIds;
  };
  static const std::vector<MessageCategory>& getCategories();
  // Opens the writing panel; false when the player is busy or locked on a target.
  static bool beginWriting();
  // Once per frame: places the panel while writing or reading, closes it when the player dies
  // or walks away, fades distant messages and focuses the message the player looks at.
  static void update(float p_Seconds);
  // True when a message was placed.
  static bool confirm();
  // Directions 0, 2, 4 and 6 (up, right, down, left on the pad).
  static void navigate(int32_t p_Direction);
  static void onStickInput(float p_X, float p_Y);
  static void changeCategory(int32_t p_Delta);
  // 1 steps forward, 255 one step back (the palette has 16 entries).
  static void changeColour(int32_t p_Delta);
  static void toggleVertical();
  static void selectCategory(int32_t p_Index);
  static void selectWord(int32_t p_Position);
  static void selectSlot(int32_t p_Slot);
  static void updateSlotColour();
  // The closest hit along the ray within the maximum (world units): its point, normal and the
  // name of the game object hit; false when nothing is hit or the hit object moves.
  static bool raycastPlacement(const glm::vec3& p_Eye, const glm::vec3& p_Direction, float p_Maximum, glm::vec3& p_Point,
                               glm::vec3& p_Normal, Name32& p_Name);
  // Whether the surface behind the panel reaches the sample point of a word column (-1, 0, 1)
  // and a row (-1, 1).
  static bool checkWordSpace(int32_t p_Column, int32_t p_Row);
  // Puts the panel where the player aims in the confirm step and judges the spot.
  static void placePanel(const glm::vec3& p_Eye, const glm::vec3& p_Direction);
  // The own slot a new message of the level takes: the oldest of the level once it has five,
  // else the first free one, else the oldest of all.
  static int32_t chooseOwnSlot(Name32 p_Level, int32_t& p_MaxId);
  // Places the composed message in an own slot, draws it and sends it; the slot.
  static int32_t placeMessage();

  static inline std::vector<int32_t> ms_CurrentWordList{0};
  static inline bool ms_PlacementValid = false;
  static inline bool ms_PlacementBlocked = false;
  static inline bool ms_PlacementOverlapsOffline = false;
  static inline std::array<bool, kMessageSlotCount> ms_OverlapFlags{};
  static inline Name32 ms_AttachName;
  static inline float ms_StickRepeatTimers[2] = {0.0f, 0.0f};
  static inline int32_t ms_FadeStart = 0;
  // The spot of the last placement: point, surface normal and the panel's axes in the world.
  static inline glm::vec3 ms_PlacementPoint{0.0f};
  static inline glm::vec3 ms_PlacementNormal{0.0f, 0.0f, 1.0f};
  static inline glm::vec3 ms_PlacementAxisX{1.0f, 0.0f, 0.0f};
  static inline glm::vec3 ms_PlacementAxisY{0.0f, 1.0f, 0.0f};
};
} // namespace Vantrel
