// The skill validators of AI actors and of the player.

#include "VTAISkillValidator.h"
#include "VTCombatTestWorld.h"
#include "VTSkillListener.h"

namespace
{
using namespace VTCombatTest;

// Code 2 needs three things at once: the restricted skill, a stats component and a blueprint of a
// listed kind. Each other row lacks one of them, or has no skill at all, and gets 0.
TEST(CombatSkillValidator, AIRefusesTheRestrictedSkillForListedKindsOnly)
{
  CombatWorld world;
  Vantrel::VantrelAISkillValidator ai;
  Vantrel::VantrelSkillListener player;
  Skill restricted(Vantrel::VantrelAISkillValidator::kRestrictedSkill);
  Skill other(Name32("slash"));
  CharacterStatsBlueprint listedFirst{Name32(0x646B1695u)};
  CharacterStatsBlueprint listedLast{Name32(0x43DB0F54u)};
  CharacterStatsBlueprint unlisted{Name32("villager")};
  struct Case
  {
    CharacterStatsBlueprint* blueprint;
    // Without stats there is no blueprint to read, so the kind is unknown and the skill is
    // allowed.
    bool withStats;
    Skill* skill;
    int code;
  };
  const Case cases[] = {{&listedFirst, true, &restricted, 2}, {&listedLast, true, &restricted, 2},
                        {&unlisted, true, &restricted, 0},    {&listedLast, false, &restricted, 0},
                        {&listedLast, true, &other, 0},       {&listedLast, true, nullptr, 0}};
  for (const Case& c : cases)
  {
    // The actor owns its components and lives until the end of the row, which keeps the raw
    // controller pointer usable for both calls.
    Ptr<GameObject> actor(new GameObject(Name32("actor")));
    auto* controller = new ActorControllerComponent();
    actor->addComponent(Ptr<GameObjectComponent>(controller));
    if (c.withStats)
    {
      auto* stats = new CharacterStatsComponent();
      stats->setCharacterStatsBlueprint(c.blueprint);
      actor->addComponent(Ptr<GameObjectComponent>(stats));
    }
    EXPECT_EQ(ai.validateSkill(controller, c.skill), c.code) << c.blueprint->getName().getHash() << " " << c.withStats;
    // The player's listener answers the same question with 0 in every row, even for the pairs the
    // AI refuses.
    EXPECT_EQ(player.validateSkill(controller, c.skill), 0);
  }
}

TEST(CombatSkillValidator, BothResolveSkillsByName)
{
  CombatWorld world;
  Skill slash(Name32("slash"));
  SkillManager::getInstance()->addSkill(&slash);
  Vantrel::VantrelAISkillValidator ai;
  Vantrel::VantrelSkillListener player;
  // The lookup needs no controller, as null is passed throughout. An unregistered name gives null.
  EXPECT_EQ(ai.getSkill(nullptr, Name32("slash")), &slash);
  EXPECT_EQ(player.getSkill(nullptr, Name32("slash")), &slash);
  EXPECT_EQ(ai.getSkill(nullptr, Name32("thrust")), nullptr);
}
} // namespace
