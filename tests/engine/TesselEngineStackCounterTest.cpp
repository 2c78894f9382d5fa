// A character's stack counter as its level entry or object description gives it: the count that
// slows its stun build-up, read whole or not at all.

#include "TesselCoreCharacterBodyDesc.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreGameObject.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

using namespace Tessel::Core;
using Tessel::Foundation::Name32;

namespace
{
// A malformed counter is refused alone: the entry's other parts are read, and the character keeps
// the counter it had (here 3, which no case gives).
TEST(StandInCombatStackCounter, AWholeCountFromZeroIsTheCharactersAndAnythingElseIsLeftOut)
{
  const struct
  {
    const char* entry;
    bool sound;
    float counter;
  } cases[] = {
      {R"({"stackCounter": 1, "faction": "enemy"})", true, 1.0f},
      {R"({"stackCounter": 0, "faction": "enemy"})", true, 0.0f},
      {R"({"stackCounter": 4, "faction": "enemy"})", true, 4.0f},
      {R"({"stackCounter": 9, "faction": "enemy"})", true, 9.0f},
      {R"({"faction": "enemy"})", true, 3.0f},
      {R"({"stackCounter": -1, "faction": "enemy"})", false, 3.0f},
      {R"({"stackCounter": 1.5, "faction": "enemy"})", false, 3.0f},
      {R"({"stackCounter": 2.0, "faction": "enemy"})", false, 3.0f},
      {R"({"stackCounter": "2", "faction": "enemy"})", false, 3.0f},
      {R"({"stackCounter": true, "faction": "enemy"})", false, 3.0f},
      {R"({"stackCounter": null, "faction": "enemy"})", false, 3.0f},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.entry);
    rapidjson::Document entry;
    entry.Parse(c.entry);
    ASSERT_FALSE(entry.HasParseError());
    CharacterBodyDesc body;
    EXPECT_EQ(body.read(entry), c.sound);
    GameObject character(Name32("character"));
    auto* stats = new CharacterStatsComponent();
    character.addComponent(Ptr<GameObjectComponent>(stats));
    stats->setStackCounter(3.0f);
    body.apply(character);
    EXPECT_EQ(stats->getStackCounter(), c.counter);
    // The faction beside it is read all the same: an enemy is no foe of the character.
    GameObject enemy(Name32("enemy"));
    auto* enemyStats = new CharacterStatsComponent();
    enemy.addComponent(Ptr<GameObjectComponent>(enemyStats));
    enemyStats->setFaction(Name32("enemy").getHash());
    EXPECT_FALSE(stats->isHostileTowards(enemyStats));
  }
}
} // namespace
