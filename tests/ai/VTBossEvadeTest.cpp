// The boss base dodges an incoming attack: a message with the incoming flag makes a boss that
// may parry and riposte start, in that same message, the dodge its selector maps for the way
// its locomotion takes it, by the chance of its defensive meter.

#include "VTBossWorld.h"
#include "VTEvadeSkills.h"

#include <gtest/gtest.h>

namespace VTAITest
{
namespace
{
using Vantrel::BaseBossAIBehavior;
using Vantrel::BaseBossAIBehaviorData;
namespace Flags = Vantrel::SkillBasedFlags;
namespace BossDataFlags = Vantrel::BossDataFlags;

// Runs a table of cases, each with its own boss, target, dodge skills and meter chance, and sends
// the boss one message. No update runs in between, so the skills found started must come from the
// send itself; an empty list means no dodge. The skill manager is a singleton that outlives a
// case, so it is cleared before and after each one.
constexpr uint32_t kIncoming = 0x40u;

TEST(AiEvadeBoss, AnIncomingAttackStartsTheMappedDodge)
{
  using H = EvadeHint;
  struct Case
  {
    const char* name;
    uint32_t behaviorFlags;
    uint32_t dataFlags;
    float chance;
    glm::vec3 worldDirection;
    std::initializer_list<H> skills;
    bool onCooldown;
    // Compared as a whole list, so an extra dodge fails the case just as a missing one does.
    std::vector<Name32> started;
  };
  const std::initializer_list<H> kAll = {H::Forward, H::Backward, H::PositiveX, H::NegativeX};
  // The boss faces world +z: world -z is backward, world -x its own -X side.
  const Case kCases[] = {
      {"backward", Flags::kCanParryAndRiposte, 0u, 1.0f, {0.0f, 0.0f, -1.0f}, kAll, false, {evadeSkillName(H::Backward)}},
      {"own -X side", Flags::kCanParryAndRiposte, 0u, 1.0f, {-1.0f, 0.0f, 0.0f}, kAll, false,
       {evadeSkillName(H::NegativeX)}},
      {"forward refused", Flags::kCanParryAndRiposte, 0u, 1.0f, {0.0f, 0.0f, 1.0f}, kAll, false, {}},
      {"missing side skill drawn", Flags::kCanParryAndRiposte, 0u, 1.0f, {1.0f, 0.0f, 0.0f}, {H::Backward}, false,
       {evadeSkillName(H::Backward)}},
      {"cooling down", Flags::kCanParryAndRiposte, 0u, 1.0f, {0.0f, 0.0f, -1.0f}, kAll, true, {}},
      {"evade disabled for the boss", Flags::kCanParryAndRiposte, BossDataFlags::kDisabledEvade, 1.0f,
       {0.0f, 0.0f, -1.0f}, kAll, false, {}},
      {"an empty meter", Flags::kCanParryAndRiposte, 0u, 0.0f, {0.0f, 0.0f, -1.0f}, kAll, false, {}},
      {"without riposte never dodges", 0u, 0u, 1.0f, {0.0f, 0.0f, -1.0f}, kAll, false, {}},
      {"without dodges never dodges", Flags::kCanParryAndRiposte, 0u, 1.0f, {0.0f, 0.0f, -1.0f}, {}, false, {}},
  };
  for (const Case& c : kCases)
  {
    SCOPED_TRACE(c.name);
    BossWorld world;
    SkillManager::getInstance()->clear();
    Combatant target = world.makeTarget(glm::vec3(0.0f, 0.0f, 300.0f));
    Combatant boss = world.makeBoss("boss");
    boss.stats().setHealth(100.0f);
    BaseBossAIBehavior behavior{nullptr};
    // The flag is added to those the behavior already has, so a case with 0 keeps its defaults.
    behavior.setBehaviorFlags(behavior.getBehaviorFlags() | c.behaviorFlags);
    BaseBossAIBehaviorData& data = BossWorld::startBoss(boss, behavior);
    EvadeSkills skills(world, boss.actor(), c.skills);
    for (const H hint : c.skills)
      SkillManager::getInstance()->setOnCooldown(boss.get()->getName(), evadeSkillName(hint), c.onCooldown);
    data.setTarget(target.get(), true);
    data.setBossDataFlags(c.dataFlags);
    data.setDefensiveSkillProbabilityBase(c.chance);
    boss.actor().setActorState(1u, Name32::Blank, Name32::Blank);
    // With (1, 0, 0) the boss moves to its +X side; when Backward is the only skill given, that
    // one is expected instead of nothing.
    boss.actor()._setDesiredMoveDirectionWorldSpace(c.worldDirection);
    boss.actor().setDesiredSpeed(250.0f);

    GameMessage incoming;
    incoming.m_Flags = kIncoming;
    incoming.m_Source = target.get();
    AIWorld::ai(boss).sendGameMessage(&incoming);

    EXPECT_EQ(startedSkills(boss.actor()), c.started);
    // After a dodge the evade probability must be 0 and the desired speed down from 250 to 0.
    // Cases without a dodge leave both unchecked.
    if (!c.started.empty())
    {
      EXPECT_EQ(data.EvadeCurrentProbability, 0.0f);
      EXPECT_EQ(boss.actor().getDesiredSpeed(), 0.0f);
    }
    // Locals are destroyed in reverse order, skills before boss, so the selector pointer is
    // cleared and the behavior stopped while they all still exist.
    boss.actor().m_SkillSelector = nullptr;
    AIWorld::ai(boss).stopBehavior();
    SkillManager::getInstance()->clear();
  }
}
} // namespace
} // namespace VTAITest
