#pragma once
// Game-info texts: short texts the engine shows over the HUD (item pick-ups, hints, quest
// updates), each an element of a kind with a shape. One listener (the game's) hears each
// element when it is shown and may adjust it first; the handler keeps the elements shown.

#include "TesselCoreCallTranscript.h"
#include "TesselCoreTaskManager.h"
#include "TesselFoundationName32.h"
#include "TesselFoundationMemory.h"

#include <cstdint>
#include <deque>

namespace Tessel::Core
{
class GameInfoTextElement
{
public:
  class Listener
  {
  public:
    virtual ~Listener() = default;
    // The element is shown: the listener plays its sound and answers whether it did.
    virtual bool onGameInfoTextShown(GameInfoTextElement* p_Element) { return false; }
    // The element is about to be laid out; the listener may change its kind or hide it.
    virtual bool adjustGameInfoText(GameInfoTextElement* p_Element) { return false; }
    virtual bool onGameInfoTextRemoved(GameInfoTextElement* p_Element) { return false; }
    virtual bool overridesGameInfoText(GameInfoTextElement* p_Element) { return false; }
  };

  GameInfoTextElement(uint32_t p_Kind, Foundation::Name32 p_TextId) : m_Kind(p_Kind), m_TextId(p_TextId) {}

  uint32_t getKind() const { return m_Kind; }
  void setKind(uint32_t p_Kind) { m_Kind = p_Kind; }
  Foundation::Name32 getTextId() const { return m_TextId; }
  // The action that showed the text, with its flag word; texts shown by the engine itself
  // have none.
  bool hasActionData() const { return m_HasActionData; }
  uint32_t getActionDataFlags() const { return m_ActionFlags; }
  void setActionData(uint32_t p_Flags)
  {
    m_HasActionData = true;
    m_ActionFlags = p_Flags;
  }
  bool isShapeVisible() const { return m_ShapeVisible; }
  void setShapeVisible(bool p_Visible) { m_ShapeVisible = p_Visible; }

  // One listener for the process; null removes it.
  static void setListener(Listener* p_Listener)
  {
    CallTranscript::record(p_Listener != nullptr ? "GameInfoTextElement::setListener" : "GameInfoTextElement::setListener null");
    ms_Listener = p_Listener;
  }
  static Listener* getListener() { return ms_Listener; }

private:
  static inline Listener* ms_Listener = nullptr;
  uint32_t m_Kind;
  Foundation::Name32 m_TextId;
  bool m_ShapeVisible = true;
  bool m_HasActionData = false;
  uint32_t m_ActionFlags = 0u;
};

// The elements on screen, in the order they were shown.
class GameInfoTextHandler
{
public:
  virtual ~GameInfoTextHandler() = default;
  // Lets the listener adjust the element and hear that it is shown, then keeps it.
  GameInfoTextElement* show(uint32_t p_Kind, Foundation::Name32 p_TextId, const uint32_t* p_ActionFlags = nullptr)
  {
    m_Elements.emplace_back(p_Kind, p_TextId);
    GameInfoTextElement* element = &m_Elements.back();
    if (p_ActionFlags != nullptr)
      element->setActionData(*p_ActionFlags);
    if (GameInfoTextElement::Listener* listener = GameInfoTextElement::getListener())
    {
      listener->adjustGameInfoText(element);
      listener->onGameInfoTextShown(element);
    }
    return element;
  }
  void removeAll()
  {
    CallTranscript::record("GameInfoTextHandler::removeAll");
    m_Elements.clear();
  }
  // The elements leave, oldest first, each heard by the listener as it goes.
  void removeShown()
  {
    GameInfoTextElement::Listener* listener = GameInfoTextElement::getListener();
    while (!m_Elements.empty())
    {
      if (listener != nullptr)
        listener->onGameInfoTextRemoved(&m_Elements.front());
      m_Elements.pop_front();
    }
  }
  size_t getCount() const { return m_Elements.size(); }
  const GameInfoTextElement& getElement(size_t p_Index) const { return m_Elements[p_Index]; }
  bool isVisible() const { return m_Visible; }
  void setVisible(bool p_Visible) { m_Visible = p_Visible; }

private:
  std::deque<GameInfoTextElement> m_Elements;
  bool m_Visible = true;
};
// The engine's own handler as a task: it shows the texts of combat and quest events once its
// events are connected (the stand-in keeps which are). With quest events connected, a quest's
// checklist item marked done shows a text of kQuestUpdateKind, the item's localised text; one a
// game action marked carries that action's flag word as its action data. The newest text shown
// stands on the sheet "sheet_game_info" (its text "game_info_text") for kShowSeconds, then the
// texts go (the listener hears each go) and the sheet hides.
class DefaultGameInfoTextHandler : public Task, public GameInfoTextHandler
{
public:
  static constexpr uint32_t kQuestUpdateKind = 7u;
  static constexpr float kShowSeconds = 4.0f;
  explicit DefaultGameInfoTextHandler(const TaskDesc* p_Desc) : Task(p_Desc) {}
  // The quest event of a checklist item marked done, from the application module's handler when
  // it is this engine handler with its quest events connected; p_ActionFlags the flag word of
  // the game action that marked it, null for none.
  static void onChecklistItemDone(Foundation::Name32 p_Item, const uint32_t* p_ActionFlags);
  // Runs the display on by the frame's seconds.
  void update(float p_Seconds);
  // The text on the sheet now, empty while none stands there.
  const Foundation::String& getDisplayedText() const { return m_DisplayedText; }
  void connectCombatEvents() { m_CombatEventsConnected = true; }
  void connectQuestEvents() { m_QuestEventsConnected = true; }
  void disconnectEvents()
  {
    m_CombatEventsConnected = false;
    m_QuestEventsConnected = false;
  }
  bool areCombatEventsConnected() const { return m_CombatEventsConnected; }
  bool areQuestEventsConnected() const { return m_QuestEventsConnected; }

private:
  bool m_CombatEventsConnected = false;
  bool m_QuestEventsConnected = false;
  // Texts shown so far that the display took, and how long the newest has stood.
  size_t m_DisplayedCount = 0u;
  float m_DisplayedSeconds = 0.0f;
  Foundation::String m_DisplayedText;
};
} // namespace Tessel::Core
