// A character's animation set as the animation data declares it and its level entry or object
// description names it: the animation its skeleton plays for a hint and the groups that blend as
// one move.

#include "TesselCoreCharacterBodyDesc.h"
#include "TesselCoreDataManagers.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreLog.h"
#include "TesselCoreSkeletalAnimationComponent.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <memory>
#include <string>
#include <vector>

using namespace Tessel::Core;
using Tessel::Foundation::Name32;

namespace
{
rapidjson::Document parsed(const char* p_Text)
{
  rapidjson::Document document;
  document.Parse(p_Text);
  EXPECT_FALSE(document.HasParseError()) << p_Text;
  return document;
}

// Keeps the warnings of the default log.
class WarningLog
{
public:
  WarningLog()
  {
    m_Previous = LogManager::getDefaultLog()->setListener([this](const LogEntry& p_Entry) {
      if (p_Entry.level >= 2)
        lines.push_back(std::string(p_Entry.text.c_str()));
    });
  }
  ~WarningLog() { LogManager::getDefaultLog()->setListener(m_Previous); }
  std::vector<std::string> lines;

private:
  Log::Listener m_Previous;
};

class StandInAnimationSets : public ::testing::Test
{
protected:
  ~StandInAnimationSets() override
  {
    const rapidjson::Document none = parsed("{}");
    SkeletalAnimationSelectorManager::loadAnimationSets(none);
  }
  // A character of the entry, with a skeletal animation.
  SkeletalAnimationComponent& character(const char* p_Entry)
  {
    object = std::make_unique<GameObject>(Name32("character"));
    auto* animation = new SkeletalAnimationComponent();
    object->addComponent(Ptr<GameObjectComponent>(animation));
    CharacterBodyDesc body;
    EXPECT_TRUE(body.read(parsed(p_Entry))) << p_Entry;
    body.apply(*object);
    return *animation;
  }
  std::unique_ptr<GameObject> object;
};

// The set's hints name the animations the skeleton plays for them, its groups join its animation
// groups; the first declaration of a name stands, and a malformed set is said and left out while
// the others are taken.
TEST_F(StandInAnimationSets, ACharacterTakesItsSetsAnimationsAndGroups)
{
  WarningLog log;
  const rapidjson::Document data = parsed(R"({"animationSets": [
      {"name": "boss_moves", "animations": {"move": "boss_move", "0x0D2A4BF5": "boss_step"},
       "groups": [{"name": "boss_move", "animations": ["boss_move_f", "boss_move_r", "boss_move_b", "boss_move_l"]}]},
      {"name": "boss_moves", "animations": {"move": "other_move"}},
      {"name": "broken", "groups": [{"name": "empty", "animations": []}]},
      {"name": "no_hints", "animations": {"move": 3}},
      {"animations": {}},
      {"name": "plain", "animations": {"idle": "plain_idle"}}]})");
  EXPECT_EQ(SkeletalAnimationSelectorManager::loadAnimationSets(data), 2u);
  EXPECT_EQ(log.lines.size(), 3u) << "one line per malformed set";

  SkeletalAnimationComponent& boss = character(R"({"animationSet": "boss_moves"})");
  EXPECT_EQ(boss.getAnimationName(Name32("move")), Name32("boss_move")) << "the first declaration stands";
  EXPECT_EQ(boss.getAnimationName(Name32(0x0D2A4BF5u)), Name32("boss_step"));
  const std::vector<Name32>* group = boss.getAnimationGroupByName(Name32("boss_move"));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(*group, (std::vector<Name32>{Name32("boss_move_f"), Name32("boss_move_r"), Name32("boss_move_b"), Name32("boss_move_l")}));

  SkeletalAnimationComponent& plain = character(R"({"animationSet": "plain"})");
  EXPECT_EQ(plain.getAnimationName(Name32("idle")), Name32("plain_idle"));
  EXPECT_EQ(plain.getAnimationName(Name32("move")), Name32::Blank);
  EXPECT_EQ(plain.getAnimationGroupByName(Name32("boss_move")), nullptr);
}

// A set the data does not declare is said and gives nothing; a set name that is no name is a
// malformed entry part.
TEST_F(StandInAnimationSets, AnUndeclaredOrMalformedSetGivesNothing)
{
  WarningLog log;
  const rapidjson::Document none = parsed("{}");
  SkeletalAnimationSelectorManager::loadAnimationSets(none);
  SkeletalAnimationComponent& stray = character(R"({"animationSet": "boss_moves"})");
  EXPECT_EQ(stray.getAnimationName(Name32("move")), Name32::Blank);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines.front().find("boss_moves"), std::string::npos) << log.lines.front();
  for (const char* entry : {R"({"animationSet": ""})", R"({"animationSet": 7})"})
  {
    CharacterBodyDesc body;
    EXPECT_FALSE(body.read(parsed(entry))) << entry;
  }
}
} // namespace
