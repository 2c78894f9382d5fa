#pragma once
// The revenge ("buffed") enemy: the character that killed another player in this level comes
// back stronger, marked, and avenging its victim is reported to the master server.
// File-scope state on the game thread; at most one revenge enemy exists at a time.

#include "TesselFoundationMemory.h"
#include "TesselFoundationName32.h"

#include <cstdint>

namespace Tessel::Core
{
class GameObject;
class Object;
} // namespace Tessel::Core

namespace Vantrel::BuffedEnemies
{
// The buff the revenge enemy wears while it is bound.
inline constexpr Tessel::Foundation::Name32 kRevengeBuff{0x78B3336Au};
// Seconds no character is buffed after the buffed enemy was hurt to death.
inline constexpr float kCooldownSeconds = 900.0f;

void init();
void update(float p_Seconds);
void setDebugViewEnabled(bool p_Enabled);
void onPlayerNamesUpdated();
void clearData();
void updateData(int32_t p_RevengeId, uint32_t p_SpawnerName, uint64_t p_VictimPlayerId, uint8_t p_ServerTag);
void onLevelLoaded();
bool isBuffedEnemy(const Tessel::Core::GameObject* p_Object);
// A spawn point of the level spawned a character (the sender is the spawn point's object): it
// becomes the buffed enemy when the point is the revenge enemy's and none is bound yet.
bool onObjectSpawned(Tessel::Core::GameObject* p_Spawned, Tessel::Core::Object* p_Sender);
// That spawn point let one of its objects go: the buff it carried ends.
bool onObjectDespawned(Tessel::Core::GameObject* p_Object, Tessel::Core::Object* p_Sender);
// The event rules' names for the same two steps.
bool bindBuffedEnemy(Tessel::Core::GameObject* p_GameObject, Tessel::Core::Object* p_Object);
bool releaseBuffedEnemy(Tessel::Core::GameObject* p_GameObject, Tessel::Core::Object* p_Object);
// A spawned character died; true when it avenged the victim (reward, notice, report).
bool onEnemyKilled(Tessel::Core::GameObject* p_Killed, Tessel::Foundation::Name32 creatorName);
const Tessel::Foundation::String& getVictimPlayerName();
// The debug outline of the object and its children: on only while the debug view shows a
// live revenge record.
void updateOutline(Tessel::Core::GameObject* p_Object);
// The reward tier text (entry 0 and 1 are both "01") of a level clamped to 0 .. 20.
const char* getTierText(int32_t p_Level);
} // namespace Vantrel::BuffedEnemies
