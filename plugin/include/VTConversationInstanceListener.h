#pragma once
// The classic conversation screen: a listener of the engine's conversations drawn with the 3D UI
// shapes of the sheet "sheet_conversation". It shows the conversations that do not take the
// whole screen and the talk lines of nearby characters in one subtitle panel with the speaker's
// name, and lays a choice block out on four positions (left, right, up, down) plus the exit
// choice; a choice keeps the position it had when it is offered again. Choices are taken with
// the cursor, the keys 57 and 238 on the shape under it, 245 for the exit and 246 for the page
// of further choices. The application module registers the other screen; this one is built for
// the game's older levels and is registered by whoever wants it.
//
// The sheet must hold the shapes named below (the hash-named ones are optional); a sheet that
// lacks one is logged and the screen stays off: every operation then does nothing and answers
// false.

#include "TesselCoreConversation.h"
#include "TesselCoreObject.h"
#include "TesselCoreObjectID.h"

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace Tessel::Core
{
class TalkComponent;
}
namespace Tessel::UI3D
{
class Shape;
}

namespace Vantrel
{
using Tessel::Core::ObjectID;
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;

class ConversationInstanceListener : public Tessel::Core::ConversationInstance::Listener,
                                     public Tessel::Core::AllocatedObject<Tessel::Core::CategorizedMemoryAllocator<0>>
{
public:
  using ConversationInstance = Tessel::Core::ConversationInstance;
  using ConversationSentence = Tessel::Core::ConversationSentence;
  using ConversationBlock = Tessel::Core::ConversationBlock;
  using TalkComponent = Tessel::Core::TalkComponent;
  using Shape = Tessel::UI3D::Shape;

  static constexpr uint32_t kChoicePositions = 4u;
  // The key codes the choice list answers.
  static constexpr uint32_t kKeySpace = 57u;
  static constexpr uint32_t kKeyActivate = 238u;
  static constexpr uint32_t kKeyExit = 245u;
  static constexpr uint32_t kKeyMore = 246u;

  // Set once the player has learnt a speaker's real name; process-wide.
  static bool nameRevealed;

  ConversationInstanceListener();
  ~ConversationInstanceListener() override;
  ConversationInstanceListener(const ConversationInstanceListener&) = delete;
  ConversationInstanceListener& operator=(const ConversationInstanceListener&) = delete;

  // Finds (or creates from its file) the sheet and checks its shapes; false, logged, when the
  // sheet or one of its named shapes or components is missing.
  bool initGUI();
  bool isBound() const { return m_Bound; }

  // The text of the id in the table, split at the first "|" by the player's gender
  // (ConversationText::getTextToDisplay); "..." and false (logged) when the string is missing.
  bool getTextToDisplay(String& p_Out, Name32 p_Table, Name32 p_TextId) const;
  // A choice's text prefers the sentence's alternative text.
  bool getChoiceTextToDisplay(String& p_Out, const ConversationSentence* p_Sentence) const;
  // The speaker name of the key from the "Interface" table (a code name until the player learns the real one).
  String getSpeakerNameToDisplay(Name32 p_SpeakerKey) const;

  bool onDisplaySentence(ConversationInstance* p_Instance, const ConversationSentence* p_Sentence,
                         TalkComponent* p_Speaker) override;
  bool onSentenceFinished(ConversationInstance* p_Instance, const ConversationSentence* p_Sentence,
                          TalkComponent* p_Speaker) override;
  bool onDisplaySentenceFromTalk(TalkComponent* p_Speaker, Name32 p_Table, Name32 p_TextId) override;
  bool onTalkStarted(TalkComponent* p_Speaker, Name32 p_Talk, bool p_Flag) override;
  bool onTalkFinished(TalkComponent* p_Speaker) override;
  bool onDisplayMultiChoice(ConversationInstance* p_Instance, const ConversationBlock* p_Block) override;
  bool onMultiChoiceHighlighted(ConversationInstance* p_Instance, int32_t p_Index) override;
  void onConversationStarted(ConversationInstance* p_Instance) override;
  void onConversationFinished(ConversationInstance* p_Instance) override;
  void onConversationStopped(ConversationInstance* p_Instance) override;
  void onUnhandledEvent() override {}
  const ConversationSentence* onMultiChoiceActivated(ConversationInstance* p_Instance, int32_t p_Index) override;
  void onHideMultiChoice() override;
  bool onKeyEvent(ConversationInstance* p_Instance, uint32_t p_Key) override;
  bool onInputPushed(ConversationInstance*, Name32) override { return false; }
  bool onInputAction(ConversationInstance*, Name32) override { return false; }
  bool onInputDeviceChanged(ConversationInstance*, uint32_t) override { return false; }
  void onUpdate(ConversationInstance* p_Instance, float p_Seconds) override;
  void onConversationSuspended(ConversationInstance* p_Instance) override;
  void onConversationResumed() override {}

  // Highlights or un-highlights the choice shape of that logical name ("multichoice0" to
  // "multichoice3", "bye", "more").
  void setChoiceHighlighted(Name32 p_LogicalName, bool p_Highlighted);
  // The cursor moved from one shape to another (either may be null).
  void onCursorShapeChanged(Shape* p_Entered, Shape* p_Left);

  ConversationInstance* getCurrentInstance() const { return currentInstance; }
  const ConversationBlock* getCurrentBlock() const { return currentBlock; }
  int32_t getPageOffset() const { return pageOffset; }
  bool getHasMoreChoices() const { return hasMoreChoices; }
  float getSubtitleTimer() const { return subtitleTimer; }
  float getTilt(uint32_t p_Axis) const { return tilt[p_Axis]; }
  float getTiltTarget(uint32_t p_Axis) const { return tiltTarget[p_Axis]; }
  TalkComponent* getTalkSpeaker() const { return talkSpeaker; }
  TalkComponent* getConversationSpeaker() const { return conversationSpeaker; }
  // Gives each choice a position: the one it had when it was last offered while that is free,
  // else the first free one (remembered); choices that find none go to p_Overflow in order and
  // set hasMoreChoices.
  std::array<const ConversationSentence*, kChoicePositions> placeChoices(const std::vector<const ConversationSentence*>& p_Choices,
                                                                        std::vector<const ConversationSentence*>& p_Overflow);
  // The position a choice had when it was last offered; -1 when it has none.
  int32_t getRememberedPosition(const ConversationSentence* p_Sentence) const;

  ObjectID sheetId;
  ObjectID talkIconId;
  ObjectID choicePanelId;
  ObjectID subtitlePanelId;
  ObjectID videoSubtitleBoxId;
  ObjectID byeOptionId;
  std::array<ObjectID, 2> moreIndicatorIds;
  ObjectID byeTextId;
  std::array<ObjectID, kChoicePositions> choiceIds;
  std::array<ObjectID, kChoicePositions> choiceTextIds;
  ObjectID highlightRootId;
  // One per position, then the exit's.
  std::array<ObjectID, kChoicePositions + 1u> choiceEffectIds;
  ObjectID talkIconImageId;
  ObjectID skipPromptId;
  ObjectID hiddenPanelId;
  ObjectID heroSubtitleId;
  ObjectID sayGoodbyeId;
  std::array<ObjectID, 2> padPromptIds;

private:
  struct ChoiceEventTarget
  {
    ConversationInstanceListener* owner = nullptr;
    int32_t index = -1;
  };

  Shape* shape(const ObjectID& p_Id) const;
  Shape* subtitleChild(Name32 p_LogicalName) const;
  bool isCurrent(const ConversationInstance* p_Instance) const { return p_Instance != nullptr && p_Instance == currentInstance; }
  bool takeInstance(ConversationInstance* p_Instance);
  void showSubtitle(const String& p_Name, const String& p_Text, bool p_Shown, bool p_Prefixed);
  void connectChoiceEvents();
  void disconnectChoiceEvents();
  void connectShapeEvents();
  void disconnectShapeEvents();
  void togglePage();
  void activateExitChoice(float p_ActionCooldown);
  void clearChoiceUserData();
  static bool onChoiceEntered(void* p_Target, Tessel::Core::EventArgs& p_Args);
  static bool onChoiceLeft(void* p_Target, Tessel::Core::EventArgs& p_Args);
  static bool onShapeEvent(void* p_Target, Tessel::Core::EventArgs& p_Args);

  bool m_Bound = false;
  bool subtitleShown = false;
  ConversationInstance* currentInstance = nullptr;
  const ConversationBlock* currentBlock = nullptr;
  const ConversationSentence* lastSentence = nullptr;
  TalkComponent* conversationSpeaker = nullptr;
  TalkComponent* talkSpeaker = nullptr;
  int32_t pageOffset = 0;
  float subtitleTimer = 0.0f;
  bool hasMoreChoices = false;
  float tiltTarget[2] = {0.0f, 0.0f};
  float tilt[2] = {0.0f, 0.0f};
  float tiltVelocity[2] = {0.0f, 0.0f};
  bool heroSubtitleShown = false;
  int32_t highlightedIndex = -1;
  std::map<const ConversationSentence*, int32_t> choiceSlotMemory;
  std::array<ChoiceEventTarget, kChoicePositions> m_ChoiceTargets{};
  bool m_ChoiceEventsConnected = false;
  bool m_ShapeEventsConnected = false;
};
} // namespace Vantrel
