#pragma once
// The conversation screen: the one listener the engine's conversations report to. It shows
// screen conversations (subtitle panel with speaker name, the choice list, the skip prompt),
// the short talk lines characters say outside them, and subtitles on the video text shape
// while a video plays; it holds none of the conversation logic. The screen is the UI sheet
// "sheet_conversation_ui.json"; a sheet that cannot be read or lacks a shape or component is
// logged and the screen stays off (every handle invalid, every screen call a no-op).

#include "TesselCoreConversation.h"
#include "TesselFoundationRef.h"
#include "TesselMath2Types.h"

#include <array>
#include <cstdint>

namespace Tessel::Core
{
class TalkComponent;
}

namespace Vantrel::Cobble
{
using Tessel::Foundation::Name32;
using Tessel::Foundation::Ref;
using Tessel::Foundation::String;

class ConversationInstanceListener : public Tessel::Core::ConversationInstance::Listener
{
public:
  using ConversationInstance = Tessel::Core::ConversationInstance;
  using ConversationSentence = Tessel::Core::ConversationSentence;
  using ConversationBlock = Tessel::Core::ConversationBlock;
  using TalkComponent = Tessel::Core::TalkComponent;

  static constexpr uint32_t kTalkEntryCount = 4u;
  static constexpr uint32_t kChoiceSlotCount = 6u;
  static constexpr uint32_t kMaxChoices = 4u;
  // The vertical offset at which the talk panel rests while no screen conversation runs.
  static constexpr float kTalkPanelIdleOffset = -112.0f;

  // The conversation flag that the save game carries.
  static uint8_t ms_GlobalFlag;

  struct TalkEntry
  {
    Ref shape;
    Ref backdrop;
    Ref text;
    Ref fadeAnimation;
    Ref hideAnimation;
    Ref fadeImage;
  };

  struct ChoiceSlot
  {
    Ref shape;
    Ref background;
    Ref highlight;
    Ref text;
    Ref padIcon;
    Ref exitPadIcon;
  };

  ConversationInstanceListener();
  ~ConversationInstanceListener() override;

  // Finds or loads the sheet and binds every handle; false (with an error log entry) when the
  // sheet cannot be loaded or lacks a shape or component, leaving every handle invalid.
  bool initGUI();
  bool isBound() const { return rootShape.valid(); }

  // The sentence's text from its table (ConversationText::getTextToDisplay); "..." and false
  // (logged) when the string is missing. The speaker's name comes from the "Interface" table.
  bool getTextToDisplay(String& p_Out, Name32 p_Table, Name32 p_TextId) const;
  bool getTextToDisplay(String& p_Out, const ConversationSentence* p_Sentence) const;
  void getSpeakerNameToDisplay(String& p_Out, Name32 p_SpeakerKey) const;
  void getSpeakerNameToDisplay(String& p_Out, const ConversationSentence* p_Sentence) const;

  void hideGUI();
  void clearTalkEntries();
  static bool isScreenConversation(const ConversationInstance* p_Instance);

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
  void onHideMultiChoice() override {}
  bool onKeyEvent(ConversationInstance* p_Instance, uint32_t p_Key) override;
  bool onInputPushed(ConversationInstance* p_Instance, Name32 p_Poll) override;
  bool onInputAction(ConversationInstance* p_Instance, Name32 p_Action) override;
  bool onInputDeviceChanged(ConversationInstance* p_Instance, uint32_t p_DeviceKind) override;
  void onUpdate(ConversationInstance* p_Instance, float p_Seconds) override;
  void onConversationSuspended(ConversationInstance* p_Instance) override;
  void onConversationResumed() override;
  bool handlesNextInputActions() override { return true; }

  // The choice list.
  void activateChoiceShape(Ref p_Shape);
  bool moveChoiceCursor(uint8_t p_Direction);
  bool onCursorShapeChanged(Ref p_Entered, Ref p_Left);
  void activateChoiceUnderCursor();
  void moveCursorToLastChoice();
  void setChoiceHighlightVisible(uint32_t p_Slot, bool p_Visible);

  ConversationInstance* getCurrentInstance() const { return currentInstance; }
  const ChoiceSlot& getChoiceSlot(uint32_t p_Slot) const { return choiceSlots[p_Slot]; }
  const TalkEntry& getTalkEntry(uint32_t p_Entry) const { return talkEntries[p_Entry]; }
  Ref getRootShape() const { return rootShape; }
  Ref getSubtitlePanel() const { return subtitlePanel; }
  Ref getSubtitleText() const { return subtitleText; }
  Ref getSpeakerText() const { return speakerText; }
  Ref getSkipSentenceImage() const { return skipSentenceImage; }
  Ref getChoicePanel() const { return choicePanel; }
  Ref getTalkPanel() const { return talkPanel; }
  int32_t getChoiceInputDelay() const { return choiceInputDelay; }
  bool getHasExitChoice() const { return hasExitChoice; }

private:
  bool bindShapes();
  void unbind();
  bool isCurrent(const ConversationInstance* p_Instance) const { return p_Instance != nullptr && p_Instance == currentInstance; }
  void showOnVideoSubtitle(const String& p_Text);
  void hideVideoSubtitleParent();
  bool gamepadActive() const;
  void moveCursorOnto(Ref p_Target);

  ConversationInstance* currentInstance = nullptr;
  Ref rootShape;
  Ref subtitlePanel;
  Ref subtitleBackdrop;
  Ref subtitleText;
  Ref skipSentenceImage;
  Ref speakerText;
  Ref choicePanel;
  Ref talkPanel;
  std::array<TalkEntry, kTalkEntryCount> talkEntries{};
  int32_t choiceInputDelay = 0;
  bool hasExitChoice = false;
  Tessel::Math2::UVector2 choicePanelHomePosition{};
  std::array<ChoiceSlot, kChoiceSlotCount> choiceSlots{};
};
} // namespace Vantrel::Cobble
