// The shipped sound data as the weak-point level asks for it: a game brought up on the shipped
// data caps the instances of the events its rules name, in every group they name, as the level's
// groups load, and finds each group and event it looks for.
#include "VTTestWorld.h"

#include "TesselCoreLog.h"
#include "TesselCoreSoundData.h"
#include "TesselCoreSoundEventGroup.h"
#include "TesselCoreSoundSystem.h"
#include "TesselFoundationJsonUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace VantrelTest;
using Tessel::Foundation::Ref;

Ref shippedGroup(uint32_t p_Parent, uint32_t p_Group)
{
  Ref group = SoundSystem::getGameObjectsSoundEventGroup();
  if (p_Parent != 0u)
    group = SoundEventGroup::getChildByName(group, Name32(p_Parent));
  return SoundEventGroup::getChildByName(group, Name32(p_Group));
}

int32_t capOf(uint32_t p_Parent, uint32_t p_Group, uint32_t p_Event)
{
  return SoundEventDescription::getMaxInstances(SoundEventGroup::getSoundEventDescription(shippedGroup(p_Parent, p_Group), Name32(p_Event)));
}

TEST(ShippedScriptedSoundData, TheWeakpointLevelsGroupsLoadCappedAsTheRulesAsk)
{
  SoundEventGroup::clearAll();
  SoundData::unload();
  std::vector<std::string> logged;
  auto previous = LogManager::getDefaultLog()->setListener([&logged](const LogEntry& p_Entry) {
    const std::string function = p_Entry.function.c_str();
    if (function.find("SoundEventInstanceLimits") != std::string::npos || function.find("SoundData") != std::string::npos)
      logged.push_back(std::string(p_Entry.function.c_str()) + ": " + p_Entry.text.c_str());
  });
  {
    TestWorld game;
    rapidjson::Document level;
    ASSERT_TRUE(Tessel::Foundation::JsonUtil::loadFromFile("levels/weakpoint_demo.level.json", level));
    ASSERT_TRUE(level.HasMember("soundEventGroups") && level["soundEventGroups"].IsArray());
    std::vector<Name32> groups;
    for (const rapidjson::Value& name : level["soundEventGroups"].GetArray())
      groups.push_back(Name32::fromText(name.GetString()));
    EXPECT_EQ(SoundData::loadGroups(groups, "the weak-point level"), groups.size());

    // The same event, capped differently per group; a cap of 0 handed on; the nested group.
    const struct
    {
      uint32_t parent, group, event;
      int32_t cap;
    } caps[] = {
        {0u, 0x0E70ACFDu, 0x78813934u, 3}, {0u, 0xA45A0185u, 0x78813934u, 1}, {0u, 0x8C9822ABu, 0x78813934u, 3},
        {0u, 0xFFE7F354u, 0xE6370690u, 3}, {0u, 0x7FB214BDu, 0x78813934u, 2}, {0x3A723C78u, 0x7446C540u, 0xC062788Au, 2},
        {0u, 0x0E70ACFDu, 0xF6CF4F4Au, 0}, {0u, 0xA45A0185u, 0x3E8B7C93u, 0},
    };
    for (const auto& expected : caps)
      EXPECT_EQ(capOf(expected.parent, expected.group, expected.event), expected.cap)
          << Name32(expected.group).getString().c_str() << " " << Name32(expected.event).getString().c_str();
    for (const uint32_t preloaded : {0x1EA46B09u, 0x6302F788u, 0xAAA70DFCu})
      EXPECT_TRUE(SoundEventGroup::areAudioFilesRequested(shippedGroup(0u, preloaded))) << Name32(preloaded).getString().c_str();
  }
  LogManager::getDefaultLog()->setListener(previous);
  for (const std::string& line : logged)
    ADD_FAILURE() << "logged: " << line;
  SoundEventGroup::clearAll();
  SoundData::unload();
}
} // namespace
