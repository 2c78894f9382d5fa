// pending: defined by H5 (the message table, vocabulary, colliders and reading), H1 (the
// connection's sends) and H3 (the level message checklist); the lead deletes this file at merge.
#include "VTMasterserverConnection.h"
#include "VTOnlinePlayerMessages.h"
#include "VTOnlinePlayerState.h"

#include "TesselCoreNodeComponent.h"
#include "TesselCorePtr.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace Vantrel
{
namespace
{
std::vector<MessageWord>& words()
{
  static std::vector<MessageWord> s_Words = [] {
    static const int kUnlocked[] = {0,  2,  4,  5,  6,  8,  10, 11, 12, 17, 18, 19, 20, 21, 22, 23, 24,
                                    26, 27, 28, 29, 31, 32, 33, 34, 36, 37, 38, 39, 40, 41, 42, 44, 45,
                                    46, 47, 48, 51, 53, 55, 60, 61, 63, 68, 70, 71, 72, 80, 83};
    std::vector<MessageWord> table(100u);
    for (size_t i = 1u; i < table.size(); ++i)
      table[i].image = Name32(static_cast<uint32_t>(0x1000u + i));
    for (int word : kUnlocked)
      table[static_cast<size_t>(word)].defaultUnlocked = table[static_cast<size_t>(word)].unlocked = 1u;
    return table;
  }();
  return s_Words;
}
} // namespace

// pending: defined by H5
const std::vector<MessageWord>& PlayerMessages::getWords() { return words(); }

// pending: defined by H5
void PlayerMessages::clearWordNew(int32_t p_Word)
{
  if (p_Word >= 0 && p_Word < static_cast<int32_t>(words().size()))
    words()[static_cast<size_t>(p_Word)].isNew = 0u;
}

// pending: defined by H5
const std::vector<MessageCategoryDefinition>& PlayerMessages::getCategoryDefinitions()
{
  static const std::vector<MessageCategoryDefinition> s_Definitions = {
    {Name32(0xf80e6a7du), Name32(0xb6d559edu), {1, 2, 3, 4, 6, 7, 8, 9, 64, 65, 66, 67, 5}},
    {Name32(0x738a29afu), Name32(0x063a65aeu), {10, 11, 12, 13, 14, 15, 16, 17, 18, 68, 69, 70, 71, 72, 73}},
    {Name32(0x1838dad7u), Name32(0xd2b261a1u), {19, 20, 21, 22, 23, 24, 25, 26, 27, 74, 75, 76, 77, 78}},
    {Name32(0x2343036eu), Name32(0x2e555838u), {83, 84, 85, 86, 87, 88, 89, 90, 91, 92}},
    {Name32(0x5ced541du), Name32(0x7b13b4a4u), {28, 29, 30, 31, 32, 33, 79, 34, 35, 36, 95}},
    {Name32(0x27acbcd8u), Name32(0xdba4fca2u), {37, 38, 39, 40, 42, 43, 45}},
    {Name32(0x18e591a4u), Name32(0xd1bd14eeu), {46, 47, 50, 49, 48, 81, 53, 51, 54, 52, 96}},
    {Name32(0x3612e055u), Name32(0x1d1ef888u), {55, 56, 57, 58, 59, 60, 61, 62, 63, 82, 80, 93, 94, 97, 98, 99}}};
  return s_Definitions;
}

// pending: defined by H5
const MessageColour& PlayerMessages::getColour(uint32_t p_ColourId)
{
  static const MessageColour s_Palette[16] = {
    {true, {1.0f, 1.0f, 1.0f, 1.0f}}, {true, {0.8f, 0.227f, 0.522f, 1.0f}}, {true, {0.498f, 0.8f, 0.4f, 1.0f}},
    {true, {0.506f, 0.878f, 0.886f, 1.0f}}, {true, {0.898f, 0.769f, 0.157f, 1.0f}}, {true, {0.192f, 0.443f, 0.898f, 1.0f}},
    {true, {0.294f, 0.49f, 0.353f, 1.0f}}, {true, {0.494f, 0.502f, 0.518f, 1.0f}}, {true, {0.925f, 0.204f, 0.298f, 1.0f}},
    {false, {1.0f, 0.0f, 0.0f, 1.0f}}, {false, {0.0f, 1.0f, 0.0f, 1.0f}}, {false, {1.0f, 1.0f, 0.0f, 1.0f}},
    {false, {0.0f, 0.0f, 1.0f, 1.0f}}, {false, {1.0f, 0.0f, 1.0f, 1.0f}}, {false, {0.0f, 1.0f, 1.0f, 1.0f}},
    {false, {0.0f, 0.0f, 0.0f, 1.0f}}};
  return s_Palette[p_ColourId < 16u ? p_ColourId : 0u];
}

// pending: defined by H5
void PlayerMessages::unlockWordByQuest(int32_t, Name32, Name32) {}

// pending: defined by H5
void MessageCollider::build(const glm::vec3& p_Centre, const glm::quat& p_Orientation, float p_A, float p_B, float p_C)
{
  int corner = 0;
  for (float x : {-p_A, p_A})
    for (float y : {-p_B, p_B})
      for (float z : {-p_C, p_C})
        corners[corner++] = p_Centre + p_Orientation * glm::vec3(x, y, z);
  boundsMin = boundsMax = p_Centre;
  for (const glm::vec3& point : corners)
  {
    boundsMin = glm::min(boundsMin, point);
    boundsMax = glm::max(boundsMax, point);
  }
  centre = p_Centre;
  axisX = p_Orientation * glm::vec3(1.0f, 0.0f, 0.0f);
  axisY = p_Orientation * glm::vec3(0.0f, 1.0f, 0.0f);
  axisZ = p_Orientation * glm::vec3(0.0f, 0.0f, 1.0f);
  halfX = p_A;
  halfY = p_B;
  halfZ = p_C;
}

// pending: defined by H5
bool MessageCollider::boundsOverlap(const MessageCollider& p_Other) const
{
  return boundsMin.x <= p_Other.boundsMax.x && p_Other.boundsMin.x <= boundsMax.x && boundsMin.y <= p_Other.boundsMax.y &&
         p_Other.boundsMin.y <= boundsMax.y && boundsMin.z <= p_Other.boundsMax.z && p_Other.boundsMin.z <= boundsMax.z;
}

// pending: defined by H5
bool MessageCollider::isSeparatedFrom(const MessageCollider& p_Other) const
{
  const glm::vec3 a[3] = {axisX, axisY, axisZ};
  const float ha[3] = {halfX, halfY, halfZ};
  const glm::vec3 b[3] = {p_Other.axisX, p_Other.axisY, p_Other.axisZ};
  const float hb[3] = {p_Other.halfX, p_Other.halfY, p_Other.halfZ};
  const glm::vec3 d = p_Other.centre - centre;
  const auto radius = [&](const glm::vec3& p_Axis) {
    float r = 0.0f;
    for (int i = 0; i < 3; ++i)
      r += ha[i] * std::fabs(glm::dot(a[i], p_Axis)) + hb[i] * std::fabs(glm::dot(b[i], p_Axis));
    return r;
  };
  for (const glm::vec3* axes : {a, b})
    for (int i = 0; i < 3; ++i)
      if (std::fabs(glm::dot(d, axes[i])) > radius(axes[i]))
        return true;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
    {
      const glm::vec3 axis = glm::cross(a[i], b[j]);
      const float distance = std::fabs(glm::dot(d, axis));
      if (distance > 0.01f && distance > radius(axis))
        return true;
    }
  return false;
}

// pending: defined by H5
MessageCollider PlayerMessages::buildMessageCollider(const glm::vec3& p_Position, const glm::quat& p_Orientation, bool p_Vertical)
{
  MessageCollider collider;
  const glm::quat roll = p_Vertical ? glm::angleAxis(1.5707964f, glm::vec3(0.0f, 0.0f, 1.0f)) : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  collider.build(p_Position, p_Orientation * roll, 83.2f, 39.0f, 19.5f);
  return collider;
}

// pending: defined by H5
bool PlayerMessages::overlapsMessage(int32_t p_Slot, const MessageCollider& p_Collider)
{
  if (p_Slot < 0 || p_Slot >= kMessageSlotCount || p_Slot >= ms_Colliders.size())
    return false;
  const size_t slot = static_cast<size_t>(p_Slot);
  return ms_Records[slot].valid && ms_Visible[slot] && ms_Colliders[p_Slot].boundsOverlap(p_Collider) &&
         !ms_Colliders[p_Slot].isSeparatedFrom(p_Collider);
}

// pending: defined by H5
bool PlayerMessages::overlapsBlocker(const MessageCollider&) { return false; }

// pending: defined by H5
void PlayerMessages::showMessage(const OnlinePlayerMessageSlot&, bool, int32_t, const ReadShapes&) {}

// pending: defined by H5
int32_t PlayerMessages::countMarkerWords(const OnlinePlayerMessageSlot& p_Record)
{
  bool marker = false;
  bool other = false;
  for (uint8_t word : p_Record.words)
  {
    marker = marker || word == kMarkerWord;
    other = other || (word != 0u && word != kMarkerWord);
  }
  return !marker ? 0 : (other ? 1 : 2);
}

// pending: defined by H5
void PlayerMessages::focusMessage(int32_t, bool) {}

// pending: defined by H5
bool PlayerMessages::openMessage(int32_t p_Slot)
{
  ms_ReadIndex = p_Slot;
  ms_PanelActive = !ms_Records[static_cast<size_t>(p_Slot)].flag1;
  return ms_PanelActive;
}

// pending: defined by H5
void PlayerMessages::addOfflineMessage(const OfflineMessage& p_Entry) { ms_OfflineMessages.push_back(p_Entry); }

// pending: defined by H5
void PlayerMessages::showOfflineMessages() {}

// pending: defined by H5
void PlayerMessages::drawDeveloperWindow() {}

// pending: defined by H5
Tessel::Core::WeakPtr<Tessel::Core::NodeComponent>& PlayerMessages::getPlacingObject()
{
  static Tessel::Core::WeakPtr<Tessel::Core::NodeComponent> s_Placing;
  return s_Placing;
}

// pending: defined by H5
void PlayerMessages::rebuildLevelObjects() {}

// pending: defined by H5
void PlayerMessages::serializeWordUnlocks(Tessel::Core::Serializer& p_Serializer)
{
  uint32_t count = static_cast<uint32_t>(words().size());
  p_Serializer.serializeU32(count);
  if (!p_Serializer.isWriting() && !p_Serializer.isCountReadable(count, 2u))
    return;
  for (uint32_t i = 0u; i < count && !p_Serializer.hasFailed(); ++i)
  {
    MessageWord scratch;
    MessageWord& word = i < words().size() ? words()[i] : scratch;
    p_Serializer.serializeU8(word.unlocked);
    p_Serializer.serializeU8(word.isNew);
  }
}

// pending: defined by H5
void PlayerMessages::commitOfflineMessageFlags()
{
  for (MessageWord& word : words())
    word.isNew = 0u;
}

// pending: defined by H3
void completeLevelMessageItem(Tessel::Foundation::Name32) {}

namespace VTMasterserverConnection
{
// pending: defined by H1
bool sendPlayerMessage(const OnlinePlayerMessageSlot&) { return false; }
// pending: defined by H1
bool sendPlayerMessageRating(int32_t, bool, uint8_t) { return false; }
} // namespace VTMasterserverConnection
} // namespace Vantrel
