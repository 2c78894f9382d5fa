/*
 * Both handlers take the enemy from the event's sender, look up its character stats and pass on
 * what they find. One copies the archetype's name and icon from the stats blueprint to two UI
 * shapes; the other hands the stats to the main game state and reports the kill. Both give up
 * without stats and return false in every case.
 */
#include "VTHardCodedGameplay.h"

#include "VTNextMainGameState.h"
#include "VTOnlineStatistics.h"
#include "VTPropertyNames.h"

#include "TesselCoreEventArgs.h"
#include "TesselCoreGameObject.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"

// What the game shows and counts of an enemy: its archetype's name and icon on the enemy
// panel, and a finishing kill for the online statistics.

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::UI3D::ImageComponent;
using Tessel::UI3D::Shape;
using Tessel::UI3D::ShapeManager;
using Tessel::UI3D::TextComponent;

namespace
{
const ObjectID kArchetypeNameShape(Name32(0x055641C6u));
const ObjectID kArchetypeIconShape(Name32(0x0D91E8F0u));

// Gives null while no shape manager exists, so the panel update is simply skipped.
Shape* enemyPanelShape(const ObjectID& p_Id)
{
  return ShapeManager::hasInstance() ? ShapeManager::getInstance()->getObjectByID(p_Id) : nullptr;
}
} // namespace

bool HardCodedGameplay::onEventShowEnemyArchetype(const EventArgs* p_Args)
{
  Object* sender = p_Args != nullptr ? p_Args->getSender() : nullptr;
  // The type name check is what allows the static cast below.
  if (sender == nullptr || sender->getTypeName() != kGameObjectType)
    return false;
  const CharacterStatsComponent* stats = static_cast<GameObject*>(sender)->findComponent<CharacterStatsComponent>();
  const CharacterStatsBlueprint* blueprint = stats != nullptr ? stats->getCharacterStatsBlueprint() : nullptr;
  if (blueprint == nullptr)
    return false;
  if (Shape* name = enemyPanelShape(kArchetypeNameShape))
  {
    if (TextComponent* text = name->getComponentByName<TextComponent>())
      text->setLocalizedStringID(blueprint->getArchetypeName());
  }
  if (Shape* icon = enemyPanelShape(kArchetypeIconShape))
  {
    if (ImageComponent* image = icon->getComponentByName<ImageComponent>())
      image->setImageName(blueprint->getArchetypeIcon());
  }
  // Set once a blueprint was found, even if neither shape was there to show it.
  m_EnemyArchetypeShown = true;
  return false;
}

bool HardCodedGameplay::onEventCountFinisherKill(const EventArgs* p_Args)
{
  auto* sender = p_Args != nullptr ? dynamic_cast<GameObject*>(p_Args->getSender()) : nullptr;
  if (sender == nullptr)
    return false;
  const WeakPtr<CharacterStatsComponent> stats = sender->getComponent<CharacterStatsComponent>();
  if (stats.getLive() == nullptr)
    return false;
  // The state receives the weak handle, so it can tell later whether the stats still exist.
  // Without the state the kill is still counted below.
  if (NextMainGameState* state = NextMainGameState::hasInstance() ? NextMainGameState::getInstance() : nullptr)
    state->setFinisherTarget(stats);
  const ActorControllerComponent* actor = sender->findComponent<ActorControllerComponent>();
  const GameObject* actorObject = actor != nullptr ? actor->getGameObject() : nullptr;
  // A sender without an actor controller still counts as a kill, under a blank name.
  if (OnlineStatistics* statistics = OnlineStatistics::hasInstance() ? OnlineStatistics::getInstance() : nullptr)
    statistics->countKill(true, actorObject != nullptr ? actorObject->getName() : Name32::Blank);
  return false;
}
} // namespace Vantrel
