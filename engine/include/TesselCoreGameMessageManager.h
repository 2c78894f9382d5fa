#pragma once
// The level's game messages that live on their own: messages created from a description,
// owned by the manager until they are removed, and remembered by their creator so that a
// creator that goes takes its messages with it.

#include "TesselCoreCombat.h"
#include "TesselCorePtr.h"
#include "TesselFoundationName32.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace Tessel::Core
{
class Level;

// What a message is created from; the defaults are the engine's.
struct GameMessageDesc
{
  Foundation::Name32 name;
  // The object the message belongs to (a behaviour data, an AI component, ...).
  const void* creator = nullptr;
  SkillInstance* creatingInstance = nullptr;
  Skill* skill = nullptr;
  GameObject* owner = nullptr;
  // The message's kind and its type bits (what receivers test).
  uint32_t type = 0u;
  uint32_t typeBits = 0u;
  uint32_t flags = 0u;
  float values[2] = {0.0f, 0.0f};
  uint8_t clearedByte = 0u;
  // Copied from the sending skill's message entry.
  int32_t entryInt = 0;
  uint8_t entryByte = 0u;
  float entryFloat = 0.0f;
  float entrySharedFloat[2] = {0.0f, 0.0f};
  Foundation::Name32 entryName;
  int32_t entryInt2 = 0;
  uint8_t impactBits[2] = {0u, 0u};
  // Area messages: the centre, the ranges (the first is the reach) and the count field.
  glm::vec3 position{0.0f};
  float ranges[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  uint32_t count = 0u;
  // A message for one object only (a skill's message to its target), whatever its reach.
  GameObject* receiver = nullptr;
  // A skill's hit: the rest of its volume beside the reach (Skill::MessageEntry: the arc about
  // the direction its owner faced, the height, the victims' sides), and the sending instance's
  // target, whose escapes the combat report names.
  glm::vec3 direction{0.0f, 0.0f, 1.0f};
  float arc = 6.2831853f;
  float height = 0.0f;
  uint32_t zones = 0u;
  GameObject* target = nullptr;

  // Takes the values the sending skill's message entry carries.
  void copyEntryValues(const Skill::MessageEntry& p_Entry)
  {
    entryInt = p_Entry.descInt;
    entryByte = p_Entry.descByte;
    entryFloat = p_Entry.descFloat;
    entrySharedFloat[0] = entrySharedFloat[1] = p_Entry.descSharedFloat;
    entryName = p_Entry.descName;
    entryInt2 = p_Entry.descInt2;
    impactBits[0] = p_Entry.impactBits[0];
    impactBits[1] = p_Entry.impactBits[1];
  }
};

class GameMessageManager
{
public:
  static GameMessageManager* getInstance();

  // The message lives until it is removed; the description stays readable through getDesc.
  GameMessage* create(const GameMessageDesc& p_Desc);
  // False for a message the manager does not hold. p_Notify is the engine's "tell the
  // receivers" switch; nobody listens to removals here.
  bool remove(GameMessage* p_Message, bool p_Notify);
  uint32_t removeMessagesByCreator(const void* p_Creator);
  // Hands every area message to each AI actor of the level within its reach, other than its
  // owner (an addressed message to its receiver alone), and retires it; the count of hand-overs.
  // A skill's warning of its attack (type value with 0x40) reaches only those of them its owner
  // is hostile towards, as its blow would strike.
  // A hit (type value with 0x80 or 0x100) that a skill instance sent strikes, once, every living
  // actor, AI or not, inside its volume (within its reach and height, inside its arc in front of
  // where its owner stood, on one of its sides) that its owner is hostile towards
  // (CharacterStatsComponent::isHostileTowards), unless the actor's running skill is in its
  // evasion window: the combat rules (ActorControllerComponent's AffectedBySkillListener, else
  // the victim's AI hit reaction) fill the reaction record, the victim's health takes its
  // relative change, "EventHitBySkill" fires on the victim and its AI hears of the hit. A hit
  // without reach strikes nobody.
  uint32_t deliver(const Level& p_Level);

  GameMessage* findMessage(Foundation::Name32 p_Name) const;
  // The creator's message of that name; null when it has none.
  GameMessage* findMessage(const void* p_Creator, Foundation::Name32 p_Name) const;
  const GameMessageDesc* getDesc(const GameMessage* p_Message) const;
  bool contains(const GameMessage* p_Message) const;
  // Whether a message the manager holds was sent by that skill instance.
  bool isSentBy(const SkillInstance* p_Instance) const;
  size_t getMessageCount() const { return m_Messages.size(); }
  void clear() { m_Messages.clear(); }

private:
  struct Record
  {
    std::unique_ptr<GameMessage> message;
    GameMessageDesc desc;
  };
  const Record* findRecord(const GameMessage* p_Message) const;
  // Strikes the hit's victims among the objects; the count struck.
  static uint32_t strikeVolume(Record& p_Record, const std::vector<Ptr<GameObject>>& p_Objects);

  std::vector<Record> m_Messages;
};
} // namespace Tessel::Core
