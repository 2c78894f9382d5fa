#pragma once
// The revenge ("buffed") enemy: the character that killed another player in this level comes
// back stronger, marked, and avenging its victim is reported to the master server.

#include "TesselFoundationName32.h"

#include <cstdint>

namespace Tessel::Core
{
class GameObject;
class Object;
} // namespace Tessel::Core

namespace Vantrel::BuffedEnemies
{
void init();
void update(float p_Seconds);
void setDebugViewEnabled(bool p_Enabled);
void onPlayerNamesUpdated();
void clearData();
void updateData(int32_t p_RevengeId, uint32_t p_SpawnerName, uint64_t p_VictimPlayerId, uint8_t p_ServerTag);
void onLevelLoaded();
bool isBuffedEnemy(const Tessel::Core::GameObject* p_Object);
bool bindBuffedEnemy(Tessel::Core::GameObject* p_GameObject, Tessel::Core::Object* p_Object);
bool releaseBuffedEnemy(Tessel::Core::GameObject* p_GameObject, Tessel::Core::Object* p_Object);
} // namespace Vantrel::BuffedEnemies
