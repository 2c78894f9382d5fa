#pragma once

#include "TesselCoreComponentType.h"
#include "TesselCoreGameObject.h"

namespace Tessel::Core
{
// A speaker of conversations. Its update (the engine's, or the game's while no scene is
// rendered) advances the time its current line has been spoken.
class TalkComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("Talk")
  // Whether a speaker goes back to its idle animation after a line that named no talk
  // animation.
  static inline bool ms_PlayIdleAfterTalkFinishedEvenIfNoTalkAnimGiven = true;

  void setTimeSinceLastUpdate(float p_Seconds) { m_TimeSinceLastUpdate = p_Seconds; }
  float getTimeSinceLastUpdate() const { return m_TimeSinceLastUpdate; }
  void update(void*)
  {
    m_SpokenSeconds += m_TimeSinceLastUpdate;
    m_TimeSinceLastUpdate = 0.0f;
  }
  // Seconds of speech advanced by updates so far.
  float getSpokenSeconds() const { return m_SpokenSeconds; }
  // The name the speaker's lines go by; blank to use the game object's name.
  void setSpeakerAlias(Foundation::Name32 p_Alias) { m_SpeakerAlias = p_Alias; }
  Foundation::Name32 getSpeakerAlias() const { return m_SpeakerAlias; }
  // Set by the conversation playback from the start of the speaker's sentence to its end.
  void setTalking(bool p_Talking) { m_Talking = p_Talking; }
  bool isTalking() const { return m_Talking; }
  // The distance within which the player hears the speaker's talk lines (0: any distance).
  void setTalkRange(float p_Range) { m_TalkRange = p_Range; }
  float getTalkRange() const { return m_TalkRange; }
  // The kind of talk icon shown for the speaker (0 to 2) and the shape of its HUD icon.
  void setTalkIconKind(uint8_t p_Kind) { m_TalkIconKind = p_Kind; }
  uint8_t getTalkIconKind() const { return m_TalkIconKind; }
  void setTalkIconId(Foundation::Name32 p_Id) { m_TalkIconId = p_Id; }
  Foundation::Name32 getTalkIconId() const { return m_TalkIconId; }
  // The conversation the speaker starts when its start event fires (the level action
  // "StartConversation" sets both).
  void setConversationName(Foundation::Name32 p_Name) { m_ConversationName = p_Name; }
  Foundation::Name32 getConversationName() const { return m_ConversationName; }

private:
  Foundation::Name32 m_SpeakerAlias;
  Foundation::Name32 m_TalkIconId;
  Foundation::Name32 m_ConversationName;
  float m_TalkRange = 0.0f;
  uint8_t m_TalkIconKind = 0u;
  bool m_Talking = false;
  float m_TimeSinceLastUpdate = 0.0f;
  float m_SpokenSeconds = 0.0f;
};
} // namespace Tessel::Core
