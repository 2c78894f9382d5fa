// Dodging an incoming attack in the families that do: the enemy base in its attack state,
// the hunter and the security agile enemy. The dodge started is the one the actor's
// selector maps for the way its locomotion takes it, in the same update.

#include "VTEnemyFamilyWorld.h"
#include "VTEvadeSkills.h"

#include "VTEnemyAIBehaviorAggressive.h"
#include "VTEnemyAIBehaviorHunter.h"
#include "VTEnemyAIBehaviorSecurityAgile.h"

#include "TesselCoreApplication.h"

#include <functional>
#include <memory>

namespace VTAITest
{
namespace
{
using Vantrel::BaseEnemyAIBehavior;
using Vantrel::eEnemyState;
namespace Flags = Vantrel::SkillBasedFlags;

enum class Family
{
  Aggressive,
  Hunter,
  SecurityAgile
};

// The caller owns the behaviour, which is made without a description. The last family leaves the
// switch and is made by the final return, so every path returns an object.
std::unique_ptr<BaseEnemyAIBehavior> makeFamily(Family p_Family)
{
  switch (p_Family)
  {
  case Family::Aggressive:
    return std::make_unique<Vantrel::EnemyAIBehaviorAggressive>(nullptr);
  case Family::Hunter:
    return std::make_unique<Vantrel::EnemyAIBehaviorHunter>(nullptr);
  case Family::SecurityAgile:
    break;
  }
  return std::make_unique<Vantrel::EnemyAIBehaviorSecurityAgile>(nullptr);
}

// Each case builds a complete world, sets a direction of movement, sends one attack message and
// compares the skills that were started. Nothing is updated between message and check, so the
// dodge has to start while the message is handled.
TEST(AiEvadeFamilies, AnIncomingAttackStartsTheMappedDodge)
{
  using H = EvadeHint;
  // The flags are added to those the family already has, skills lists the dodges that the actor
  // owns, and started is the exact list expected afterwards. An empty started means that no dodge
  // may begin.
  struct Case
  {
    const char* name;
    Family family;
    uint32_t flags;
    glm::vec3 worldDirection;
    std::initializer_list<H> skills;
    bool onCooldown;
    std::vector<Name32> started;
  };
  // An initializer_list only refers to its elements. This one is a named local declared before the
  // table, so its elements stay alive for the whole loop.
  const std::initializer_list<H> kAll = {H::Forward, H::Backward, H::PositiveX, H::NegativeX};
  // The actor faces world +z: world -z is backward, world +x its own +X side.
  const Case kCases[] = {
      {"enemy base: backward", Family::Aggressive, Flags::kCanParryAndRiposte, {0.0f, 0.0f, -1.0f}, kAll, false,
       {evadeSkillName(H::Backward)}},
      {"enemy base: forward refused", Family::Aggressive, Flags::kCanParryAndRiposte, {0.0f, 0.0f, 1.0f}, kAll, false, {}},
      {"enemy base: missing side skill drawn", Family::Aggressive, Flags::kCanParryAndRiposte, {1.0f, 0.0f, 0.0f},
       {H::Backward}, false, {evadeSkillName(H::Backward)}},
      {"enemy base: cooling down", Family::Aggressive, Flags::kCanParryAndRiposte, {0.0f, 0.0f, -1.0f}, kAll, true, {}},
      {"enemy base without riposte never dodges", Family::Aggressive, 0u, {0.0f, 0.0f, -1.0f}, kAll, false, {}},
      {"hunter: own +X side", Family::Hunter, 0u, {1.0f, 0.0f, 0.0f}, kAll, false, {evadeSkillName(H::PositiveX)}},
      {"hunter: forward refused", Family::Hunter, 0u, {0.0f, 0.0f, 1.0f}, kAll, false, {}},
      {"hunter: missing backward skill drawn", Family::Hunter, 0u, {0.0f, 0.0f, -1.0f}, {H::NegativeX}, false,
       {evadeSkillName(H::NegativeX)}},
      {"hunter without dodges never dodges", Family::Hunter, 0u, {0.0f, 0.0f, -1.0f}, {}, false, {}},
      {"security agile: own -X side", Family::SecurityAgile, Flags::kCanParryAndRiposte, {-1.0f, 0.0f, 0.0f}, kAll, false,
       {evadeSkillName(H::NegativeX)}},
      {"security agile: cooling down", Family::SecurityAgile, Flags::kCanParryAndRiposte, {1.0f, 0.0f, 0.0f}, kAll, true,
       {}},
      {"security agile without riposte never dodges", Family::SecurityAgile, 0u, {1.0f, 0.0f, 0.0f}, kAll, false, {}},
  };
  for (const Case& c : kCases)
  {
    SCOPED_TRACE(c.name);
    EnemyFamilyWorld world;
    // The skill manager is a single shared instance that outlives the world of a case. It is
    // cleared before and after each case, so skills and cooldowns can't reach the next one.
    SkillManager::getInstance()->clear();
    Combatant player = world.makeTarget(glm::vec3(0.0f, 0.0f, 300.0f));
    Combatant actor = world.makeAIActor("dodger");
    actor.stats().setHealth(100.0f);
    std::unique_ptr<BaseEnemyAIBehavior> behavior = makeFamily(c.family);
    behavior->setBehaviorFlags(behavior->getBehaviorFlags() | c.flags);
    Vantrel::BaseEnemyAIBehaviorData& data = EnemyFamilyWorld::startEnemy(actor, *behavior);
    EvadeSkills skills(world, actor.actor(), c.skills);
    // The cooldown is kept per actor name and skill name and is written for every dodge the actor
    // owns. A case with only the backward dodge sets just that one.
    for (const H hint : c.skills)
      SkillManager::getInstance()->setOnCooldown(actor.get()->getName(), evadeSkillName(hint), c.onCooldown);
    data.setTarget(player.get(), true);
    data.setState(eEnemyState::Attack);
    actor.actor().setActorState(1u, Name32::Blank, Name32::Blank);
    // The direction of movement chooses the dodge. World (-1, 0, 0) is the actor's own -X side, so
    // that dodge is expected. Forward is refused outright, while a direction whose skill is
    // missing falls back to one the actor has.
    actor.actor()._setDesiredMoveDirectionWorldSpace(c.worldDirection);
    // The speed starts above zero so that its drop to 0, which goes with a started dodge, can be
    // seen.
    actor.actor().setDesiredSpeed(250.0f);
    // A full meter: the chance of a dodge is certain.
    data.EvadeCurrentProbability = 1.0f;

    GameMessage incoming;
    incoming.setMessageType(64u);
    incoming.m_Source = player.get();
    AIWorld::ai(actor).sendGameMessage(&incoming);

    EXPECT_EQ(startedSkills(actor.actor()), c.started);
    if (!c.started.empty())
    {
      EXPECT_EQ(data.EvadeCurrentProbability, 0.0f);
      EXPECT_EQ(actor.actor().getDesiredSpeed(), 0.0f);
    }
    // Locals are destroyed in reverse order, skills before actor, so the actor gives up its
    // selector before that happens.
    actor.actor().m_SkillSelector = nullptr;
    AIWorld::ai(actor).stopBehavior();
    SkillManager::getInstance()->clear();
  }
}

// The enemy base dodges a player's swing only while the player may be attacked; an attacker
// that is not the player is dodged whatever its stats say.
TEST(GameCoreLetterEvade, AnAttackerThatCannotBeAttackedIsNotDodged)
{
  using H = EvadeHint;
  // The attackable flag matters only if the sender is the player. In the third row it is false as
  // well, but the attacker is not registered as the player, and the dodge still starts.
  struct Case
  {
    const char* name;
    bool senderIsPlayer;
    bool attackable;
    bool dodges;
  };
  const Case kCases[] = {
      {"player who may be attacked", true, true, true},
      {"player who may not be attacked", true, false, false},
      {"other attacker that may not be attacked", false, false, true},
  };
  for (const Case& c : kCases)
  {
    SCOPED_TRACE(c.name);
    EnemyFamilyWorld world;
    SkillManager::getInstance()->clear();
    std::unique_ptr<Tessel::Core::Application> application = std::make_unique<Tessel::Core::Application>();
    Combatant attacker = world.makeTarget(glm::vec3(0.0f, 0.0f, 300.0f));
    // Being the player comes only from filling slot 0 of the application. The attacker is
    // otherwise built in the same way in every case.
    if (c.senderIsPlayer)
      application->setPlayer(0u, attacker.object);
    attacker.stats().setAttackable(c.attackable);
    Combatant actor = world.makeAIActor("dodger");
    actor.stats().setHealth(100.0f);
    std::unique_ptr<BaseEnemyAIBehavior> behavior = makeFamily(Family::Aggressive);
    behavior->setBehaviorFlags(behavior->getBehaviorFlags() | Flags::kCanParryAndRiposte);
    Vantrel::BaseEnemyAIBehaviorData& data = EnemyFamilyWorld::startEnemy(actor, *behavior);
    EvadeSkills skills(world, actor.actor(), {H::Forward, H::Backward, H::PositiveX, H::NegativeX});
    data.setTarget(attacker.get(), true);
    data.setState(eEnemyState::Attack);
    actor.actor().setActorState(1u, Name32::Blank, Name32::Blank);
    actor.actor()._setDesiredMoveDirectionWorldSpace(glm::vec3(0.0f, 0.0f, -1.0f));
    actor.actor().setDesiredSpeed(250.0f);
    data.EvadeCurrentProbability = 1.0f;

    GameMessage incoming;
    incoming.setMessageType(64u);
    incoming.m_Source = attacker.get();
    AIWorld::ai(actor).sendGameMessage(&incoming);

    // Only the number of dodges is compared here. Which dodge goes with which direction is covered
    // by the test above.
    EXPECT_EQ(startedSkills(actor.actor()).size(), c.dodges ? 1u : 0u);
    actor.actor().m_SkillSelector = nullptr;
    AIWorld::ai(actor).stopBehavior();
    // The application lets go of the attacker before either of them is destroyed.
    application->setPlayer(0u, Ptr<GameObject>());
    SkillManager::getInstance()->clear();
  }
}
} // namespace
} // namespace VTAITest
