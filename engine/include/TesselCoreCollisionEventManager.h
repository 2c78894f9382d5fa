#pragma once
// Collision events: a sound and a particle effect chosen by event name and surface material
// from the engine's collision event table ("CollisionEventManager.bin" of the data's binary
// folder, read when the manager is first used). The sound plays at the struck object (the
// arguments' object, else their sender); the effect is a short-lived object of the main
// level that carries the effect and leaves the level when its time is up. An event or
// material the table does not list plays the event's entry for any material, else nothing.
//
// The manager keeps only the last few events it played (kRecentEvents), the live effects
// it spawned (at most kMaxLiveEffects, the oldest gives way) and how many it played.

#include "TesselCoreEventArgs.h"
#include "TesselCorePtr.h"
#include "TesselFoundationName32.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <deque>
#include <vector>

namespace Tessel::Core
{
class GameObject;
class Object;

class CollisionEventManager
{
public:
  static constexpr size_t kRecentEvents = 16u;
  static constexpr size_t kMaxLiveEffects = 16u;
  // The name of the spawned effect objects.
  static inline const Foundation::Name32 kEffectObjectName{"collision_event_effect"};

  struct Entry
  {
    Foundation::Name32 event;
    // Blank: any material.
    Foundation::Name32 material;
    Foundation::Name32 sound;
    Foundation::Name32 effect;
    float effectSeconds = 1.0f;
  };
  struct Played
  {
    Foundation::Name32 event;
    Foundation::Name32 material;
    uint32_t bits;
    Object* object;
    // The name the event arguments carry.
    Foundation::Name32 argumentsName;
    Foundation::Name32 sound;
    Foundation::Name32 effect;
  };

  static CollisionEventManager* getInstance();

  // Plays the event's sound and effect for the material; nothing when the table has no entry.
  void playCollisionEvent(const ObjectEventArgs& p_Args, uint32_t p_Bits, Foundation::Name32 p_Event,
                          Foundation::Name32 p_Material);
  // Takes the effects whose time is up out of the main level; once a frame.
  void update(float p_Seconds);

  // The table: read from the data file on first use, or given (tools and tests). A document
  // holds "events": [{"event", "material", "sound", "effect", "effectSeconds"}].
  void initFromDocument(const rapidjson::Value& p_Document);
  const std::vector<Entry>& getEntries();
  const Entry* findEntry(Foundation::Name32 p_Event, Foundation::Name32 p_Material);
  // Forgets the table: the next use reads the data file again.
  void unloadTable()
  {
    m_TableLoaded = false;
    m_Entries.clear();
  }

  // The last events played, oldest first (at most kRecentEvents).
  const std::deque<Played>& getPlayed() const { return m_Played; }
  uint32_t getLiveEffectCount() const { return static_cast<uint32_t>(m_LiveEffects.size()); }
  // Forgets the recent events and takes the live effects out of their level.
  void clear();

private:
  struct LiveEffect
  {
    WeakPtr<GameObject> object;
    float secondsLeft = 0.0f;
  };
  void loadTable();
  void spawnEffect(Foundation::Name32 p_Effect, float p_Seconds, const Object* p_At);
  static void removeEffect(LiveEffect& p_Effect);

  bool m_TableLoaded = false;
  std::vector<Entry> m_Entries;
  std::deque<Played> m_Played;
  std::deque<LiveEffect> m_LiveEffects;
};
} // namespace Tessel::Core
