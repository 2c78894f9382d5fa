/*
 * Keeps two banners in the level, the player's own and one received from another player, with all
 * their state in s_banners. After init has found the labels and onLevelLoaded has spawned two
 * inactive objects, records arrive through the set functions and are put on the objects by
 * refreshOwnBanner and applyRemoteBanner. The remote banner becomes visible once its record is
 * applied and its owner's name is known, whichever happens last. placeBanner checks the ground,
 * fills the own record and sends it; touching the remote banner, or the retirement of the own one,
 * pays experience through a game script.
 */
#include "VTOnlinePlayerBanners.h"
#include "VTAppModuleAccess.h"

#include "TesselCoreApplication.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreGameAction.h"
#include "TesselCoreInteractionComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreModelComponent.h"
#include "TesselCorePhysics.h"
#include "TesselCorePlatformContext.h"
#include "TesselCoreShowPlayerProfileAction.h"
#include "TesselCoreRendererInterface.h"
#include "TesselCoreScriptingEnvironment.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreSpawnPointComponent.h"
#include "TesselNetworkingMasterserverConnection.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTAppBanners.h"
#include "VTBannerGameActions.h"
#include "VTApplicationModule.h"
#include "VTHardCodedGameplay.h"
#include "VTHintComponents.h"
#include "VTMasterserverConnection.h"
#include "VTMasterserverRecords.h"
#include "VTOnlinePlayerLook.h"
#include "VTOnlinePlayerState.h"

#include <cmath>
#include <glm/geometric.hpp>

namespace Vantrel::PlayerBanners
{
using namespace Tessel::Core;
using Tessel::Foundation::String;
using Tessel::UI3D::Shape;
using Tessel::UI3D::TextComponent;

namespace
{
constexpr const char* kSourceFile = "plugin/src/VTOnlinePlayerBanners";
const Name32 kBannerSheet("sheet_online_banners");
constexpr Name32 kOwnLabel(0xDF5EA70Au);
constexpr Name32 kRemoteLabel(0x5554AFC7u);
constexpr Name32 kLabelText(0xEA8FFC61u);
constexpr Name32 kProfileInteraction(0x312520D7u);
constexpr Name32 kProfileAction(0x838ED6EBu);
constexpr Name32 kShownSequence(0xD34AA5EBu);
constexpr Name32 kOwnerRewardFunction(0x9104F067u);
constexpr Name32 kToucherRewardFunction(0x9802834Du);
constexpr Name32 kPlaceSound(0x0D203B7Fu);
constexpr Name32 kRemotePresentText(0x56D4C8BBu);
constexpr Name32 kTouchedText(0xC3979EF7u);
constexpr Name32 kPlacedText(0xC5A84D1Fu);
constexpr Name32 kAlreadyPlacedText(0x8EA510ABu);
constexpr Name32 kNotConnectedText(0x759C629Cu);
constexpr Name32 kNotOnGroundText(0x67A45559u);
constexpr Name32 kNoValidGroundText(0x03D4E56Eu);
constexpr Name32 kFallbackPlayerNameText(0x145ACE93u);
const Name32 kGameObjectType("GameObject");
constexpr float kNotificationSeconds = 4.0f;
constexpr float kLabelHeight = 320.0f;
constexpr int32_t kOwnRewardNotificationKind = 15;
constexpr uint32_t kPlacementFilterWord = 7u;
// The ray starts 25 above the player's position and runs 50 down, so it finds ground from 25 above
// to 25 below: for a player at height 100 it covers 125 to 75.
const glm::vec3 kRayLift(0.0f, 25.0f, 0.0f);
const glm::vec3 kRayDirection(0.0f, -1.0f, 0.0f);
constexpr float kRayLength = 50.0f;
const glm::vec4 kRemoteLineColour(0.0f, 1.0f, 0.0f, 1.0f);
const glm::vec4 kOwnLineColour(1.0f, 1.0f, 1.0f, 1.0f);

// The one shared state behind every function here. The flags, not the objects, decide what may be
// seen; the objects are brought in line when a banner is applied or refreshed.
struct BannerState
{
  OnlineBannerRecord ownBanner;
  OnlineBannerRecord remoteBanner;
  bool debugViewEnabled = false;
  bool remoteAvailable = false;
  bool remoteNameKnown = false;
  // Set once the record has been put on the object. The banner may still be invisible then,
  // because the name can be missing.
  bool remoteShown = false;
  bool ownPlaced = false;
  // Asks refreshOwnBannerIfChanged for one refresh, which clears it again.
  bool ownChanged = false;
  // A spot has been marked by placeBanner and waits for the call that really places the banner;
  // the three pending values below belong to it.
  bool pendingPlacement = false;
  glm::vec3 pendingPosition{0.0f};
  glm::quat pendingRotation{1.0f, 0.0f, 0.0f, 0.0f};
  Name32 pendingPlacementName;
  // Held weakly, so each use goes through getLive and an interaction that has gone reads as null.
  WeakPtr<InteractionComponent> ownInteraction;
  WeakPtr<InteractionComponent> remoteInteraction;
  // Plain pointers into the banner sheet, looked up again by each init. They stay null when the
  // sheet or a child is missing, and the label helpers accept that.
  Shape* ownLabel = nullptr;
  Shape* ownLabelText = nullptr;
  Shape* remoteLabel = nullptr;
  Shape* remoteLabelText = nullptr;
  float ownRewardAmount = 0.0f;
  float ownFoundFraction = 0.0f;
};
BannerState s_banners;

// An empty record has the id 0, which differs from the -1 that placeBanner gives a banner still
// waiting for its id.
OnlineBannerRecord makeEmptyRecord()
{
  OnlineBannerRecord record;
  record.bannerId = 0;
  return record;
}

void log(const char* p_Function, int p_Line, uint32_t p_Level, const String& p_Text)
{
  if (Log* defaultLog = LogManager::getDefaultLog())
    defaultLog->logMessage(kSourceFile, p_Function, p_Line, p_Level, p_Text);
}

GameObject* player()
{
  return Application::hasInstance() ? Application::getInstance()->getPlayer(0u) : nullptr;
}

Level* mainLevel()
{
  return LevelManager::getInstance()->getMainLevel();
}

void notify(Name32 p_Text)
{
  if (VantrelAppModule* module = appModule())
    module->addGenericNotification(TextComponent::getLocalizedStringFromName(p_Text), Name32::Blank, kNotificationSeconds,
                                   true, Name32::Blank, true, 0u, Name32::Blank);
}

void setShapeVisible(Shape* p_Shape, bool p_Visible)
{
  if (p_Shape != nullptr)
    p_Shape->setVisible(p_Visible);
}

void setLabelText(Shape* p_Shape, const String& p_Text)
{
  if (p_Shape == nullptr)
    return;
  if (TextComponent* text = p_Shape->getComponentByName<TextComponent>())
    text->setText(p_Text, true);
}

// Gives null before the banner was spawned and after its interaction has gone, so callers test the
// result before they use it.
GameObject* bannerObject(const WeakPtr<InteractionComponent>& p_Interaction)
{
  const InteractionComponent* interaction = p_Interaction.getLive();
  return interaction != nullptr ? interaction->getGameObject() : nullptr;
}

void setOutline(GameObject* p_Object, bool p_Enabled)
{
  if (ModelComponent* model = p_Object->findComponent<ModelComponent>())
    model->setModelOutlineEnabled(p_Enabled);
}

// A reward script's number as whole experience: truncated, and nothing for a result that is no
// finite number or lies beyond the integers (a broken script must not break the player's stats).
float wholeExperience(float p_Amount)
{
  // Kept below the int32_t maximum of 2147483647, since converting a float outside the integer
  // range is undefined behaviour.
  constexpr float kLimit = 2.0e9f;
  // The finite test is needed beside the limit: a NaN compares false with everything and would
  // pass the second test alone.
  if (!std::isfinite(p_Amount) || std::fabs(p_Amount) >= kLimit)
    return 0.0f;
  // The cast cuts towards zero: 12.9 becomes 12 and -3.7 becomes -3.
  return static_cast<float>(static_cast<int32_t>(p_Amount));
}

void changePlayerExperience(float p_Amount)
{
  GameObject* hero = player();
  if (CharacterStatsComponent* stats = hero != nullptr ? hero->findComponent<CharacterStatsComponent>() : nullptr)
    stats->changeExperienceAbsolute(wholeExperience(p_Amount), 0u);
}

// The reward scripts of the game data. A missing function or a script error is reported by
// the scripting environment and rewards nothing.
template <typename... A>
float callFloatFunction(Name32 p_Function, const A&... p_Arguments)
{
  ScriptingEnvironment* scripts = Application::hasInstance() ? Application::getInstance()->getScriptingEnvironment() : nullptr;
  if (scripts == nullptr)
    return 0.0f;
  ScriptingEnvironment::Namespace& game = scripts->getGameNamespace();
  if (!game.isFunctionDefined(p_Function))
  {
    ScriptingEnvironment::handleFunctionError(p_Function.toString().c_str(), "Function not defined in the namespace");
    return 0.0f;
  }
  return game.callFloatFunction(p_Function, p_Arguments...);
}

// Spawns one banner object from the banner spawn point; its interaction is kept.
void spawnBanner(SpawnPointComponent& p_Point, bool p_Own)
{
  GameObject* object = p_Point.spawnObject(nullptr, Name32::Blank, 0u, glm::vec3(0.0f, -1.0f, 0.0f), glm::vec3(0.0f),
                                           Name32::Blank, 3u);
  InteractionComponent* interaction = object != nullptr ? object->findComponent<InteractionComponent>() : nullptr;
  if (interaction == nullptr)
  {
    log("Vantrel::PlayerBanners::onLevelLoaded", __LINE__, 1u,
        p_Own ? "Could not spawn online banner object (local)." : "Could not spawn online banner object (remote).");
    return;
  }
  // Both banners start inactive, because no record has been put on them yet.
  // showRemoteBannerIfReady, placeBanner and refreshOwnBanner activate them later.
  object->setActive(false);
  (p_Own ? s_banners.ownInteraction : s_banners.remoteInteraction) = object->getComponent<InteractionComponent>();
  interaction->setInteractorIgnored(p_Own);
  if (HintComponent* hint = object->findComponent<HintComponent>())
  {
    hint->setHintDescription(p_Own ? kOwnBannerHint : kRemoteBannerHint);
    hint->setHintVisible(true);
  }
}

// Called by applyRemoteBanner and by onPlayerNamesUpdated, since the record and the name may be
// ready in either order. Until the record is available, applied and named, the object is kept
// inactive.
void showRemoteBannerIfReady()
{
  GameObject* object = bannerObject(s_banners.remoteInteraction);
  if (object == nullptr)
    return;
  setShapeVisible(s_banners.remoteLabel, false);
  if (s_banners.remoteAvailable && s_banners.remoteShown && s_banners.remoteNameKnown)
  {
    object->setActive(true);
    notify(kRemotePresentText);
    return;
  }
  object->setActive(false);
}
} // namespace

void init()
{
  s_banners.debugViewEnabled = false;
  s_banners.remoteAvailable = false;
  s_banners.remoteNameKnown = false;
  s_banners.remoteShown = false;
  s_banners.ownPlaced = false;
  s_banners.ownChanged = false;
  s_banners.pendingPlacement = false;
  s_banners.ownBanner = makeEmptyRecord();
  s_banners.remoteBanner = makeEmptyRecord();
  // Cleared before the early returns below, so that a missing sheet leaves null labels and not
  // pointers from an earlier init.
  s_banners.ownLabel = s_banners.ownLabelText = s_banners.remoteLabel = s_banners.remoteLabelText = nullptr;
  if (!areBannerGameActionsRegistered())
    log("Vantrel::PlayerBanners::init", __LINE__, 1u, "The banner game actions are not registered.");
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  if (shapes == nullptr)
    return;
  Shape* sheet = shapes->getShapeByName(kBannerSheet);
  // The sheet is created from its file only when the shape manager does not have it yet, so a
  // repeated init uses the same one.
  if (sheet == nullptr)
    sheet = shapes->createShapeFromFile(kBannerSheet);
  if (sheet == nullptr)
    return;
  s_banners.ownLabel = sheet->getChildShapeByLogicalName(kOwnLabel);
  s_banners.ownLabelText = s_banners.ownLabel != nullptr ? s_banners.ownLabel->getChildShapeByLogicalName(kLabelText) : nullptr;
  s_banners.remoteLabel = sheet->getChildShapeByLogicalName(kRemoteLabel);
  s_banners.remoteLabelText =
      s_banners.remoteLabel != nullptr ? s_banners.remoteLabel->getChildShapeByLogicalName(kLabelText) : nullptr;
  setShapeVisible(s_banners.ownLabel, false);
  setShapeVisible(s_banners.remoteLabel, false);
}

// Has to run before a record can be shown, because the objects are made here. A level without the
// named spawn point returns quietly and spawns nothing, while a spawn point object that lacks its
// component is logged.
void onLevelLoaded()
{
  Level* level = mainLevel();
  GameObject* pointObject = level != nullptr ? level->getByName(kBannerSpawnPoint) : nullptr;
  if (pointObject == nullptr)
    return;
  SpawnPointComponent* point = pointObject->findComponent<SpawnPointComponent>();
  if (point == nullptr)
  {
    log("Vantrel::PlayerBanners::onLevelLoaded", __LINE__, 1u, "The online banner spawn point has no spawn point component.");
    return;
  }
  spawnBanner(*point, true);
  spawnBanner(*point, false);
}

// Puts a record on a banner object: place, look, gear, label position and the opening sequence. It
// does not activate the object; that is left to the caller. A false result means that there was no
// object or that the ground it stood on is not there, and applyRemoteBanner then gives the record
// up.
bool applyBannerRecord(GameObject* p_BannerObject, Shape* p_Label, const OnlineBannerRecord& p_Record)
{
  if (p_BannerObject == nullptr)
    return false;
  p_BannerObject->setScale(glm::vec3(1.0f));
  p_BannerObject->setWorldPosition(p_Record.position);
  p_BannerObject->setWorldOrientation(p_Record.rotation);
  const Name32 placement(p_Record.placementName);
  // A record without a valid placement name skips the ground test and is accepted at its position.
  if (placement.valid())
  {
    const Level* level = mainLevel();
    const GameObject* ground = level != nullptr ? level->getByName(placement) : nullptr;
    // The banner was placed on a named object. If that object is absent from this level or
    // inactive, the banner would stand on nothing, so the record is refused before look and gear
    // are applied. The object has already been moved by then.
    if (ground == nullptr || !ground->getDerivedActive())
      return false;
  }
  applyPlayerLook(p_BannerObject, p_Record.look);
  applyPlayerGear(p_BannerObject, p_Record.gear);
  if (p_Label != nullptr)
  {
    // The label floats 320 above the banner's origin: for a banner at height 50 it sits at 370. It
    // is left hidden here.
    p_Label->setPosition3D(p_Record.position + glm::vec3(0.0f, kLabelHeight, 0.0f));
    p_Label->setVisible(false);
  }
  TimedActionSequenceManager::getInstance()->playActionSequence(kShownSequence, p_BannerObject, 0u);
  return true;
}

void applyRemoteBanner()
{
  GameObject* object = bannerObject(s_banners.remoteInteraction);
  if (object == nullptr)
    return;
  // Tested before remoteShown, so that switching banners off also takes down one that is already
  // standing. The record and its flags are kept.
  if (areOnlineBannersHidden())
  {
    object->setActive(false);
    setShapeVisible(s_banners.remoteLabel, false);
    return;
  }
  // A record is applied once; setRemoteBanner and clearRemoteBanner reset this flag to let the
  // next one through.
  if (s_banners.remoteShown)
    return;
  if (s_banners.remoteAvailable)
  {
    // A refused record loses its availability here, so later calls do not try it again until
    // setRemoteBanner brings a new one.
    s_banners.remoteAvailable = applyBannerRecord(object, s_banners.remoteLabel, s_banners.remoteBanner);
    InteractionComponent* interaction = s_banners.remoteInteraction.getLive();
    if (PlatformContext::arePlayerProfilesAvailable())
    {
      interaction->setAlternativeInteractionName(kProfileInteraction);
      interaction->setAlternativeGameAction(kProfileAction);
      Tessel::Core::ShowPlayerProfileActionData::setPlayerIdOf(interaction->getAlternativeGameActionData(),
                                                               s_banners.remoteBanner.playerId);
    }
    else
    {
      // The same interaction serves one record after another, so the profile entry of an earlier
      // one has to be blanked.
      interaction->setAlternativeInteractionName(Name32::Blank);
      interaction->setAlternativeGameAction(Name32::Blank);
    }
    // Must be set before the call below, which reads it to decide whether the banner may appear.
    s_banners.remoteShown = s_banners.remoteAvailable;
    showRemoteBannerIfReady();
  }
  else
  {
    object->setActive(false);
    setShapeVisible(s_banners.remoteLabel, false);
  }
  // Comes last because it depends on whether the steps above left the object active.
  setOutline(object, s_banners.debugViewEnabled && s_banners.remoteAvailable && object->isActive());
}

// Only stores the record and asks for its owner's name; the object changes with the next
// applyRemoteBanner. The name flag is reset so that the name of the previous owner cannot release
// the new banner.
void setRemoteBanner(const OnlineBannerRecord& p_Record)
{
  s_banners.remoteAvailable = true;
  s_banners.remoteShown = false;
  s_banners.remoteNameKnown = false;
  s_banners.remoteBanner = p_Record;
  VTMasterserverConnection::addPlayerNameRequest(p_Record.playerId);
}

// Changes the flags alone. The object keeps its state until applyRemoteBanner runs and deactivates
// it.
void clearRemoteBanner()
{
  s_banners.remoteAvailable = false;
  s_banners.remoteShown = false;
}

void onPlayerNamesUpdated()
{
  String name = Tessel::Core::PlatformContext::getPlayerNameFromLUT(s_banners.remoteBanner.playerId);
  if (name.empty())
    name = TextComponent::getLocalizedStringFromName(kFallbackPlayerNameText);
  setLabelText(s_banners.remoteLabelText, name);
  s_banners.remoteNameKnown = !name.empty();
  showRemoteBannerIfReady();
  // Here the record was applied, yet showRemoteBannerIfReady has just kept the object inactive for
  // want of a name.
  if (s_banners.remoteAvailable && s_banners.remoteShown && !s_banners.remoteNameKnown)
  {
    VTMasterserverConnection::reportHiddenContent();
    log("Vantrel::PlayerBanners::onPlayerNamesUpdated", __LINE__, 2u, "Had to hide the banner due to missing player name.");
  }
}

// Pays the reward for touching the remote banner. Any other object is ignored, and so is a touch
// when no remote banner is available.
void onBannerTouched(GameObject* p_Object)
{
  GameObject* remote = bannerObject(s_banners.remoteInteraction);
  if (remote == nullptr || p_Object == nullptr || p_Object->getTypeName() != kGameObjectType || p_Object != remote ||
      !s_banners.remoteAvailable)
    return;
  remote->setActive(false);
  setShapeVisible(s_banners.remoteLabel, false);
  // Cleared before the reward is paid: a second touch of the same banner fails the test above and
  // earns nothing.
  s_banners.remoteAvailable = false;
  VTMasterserverConnection::sendBannerTouched(s_banners.remoteBanner);
  const float reward =
      callFloatFunction(kToucherRewardFunction, static_cast<int>(HardCodedGameplay::getPlaythroughNumber()));
  changePlayerExperience(reward);
  notify(kTouchedText);
  setOutline(remote, false);
}

// Tells whether a banner may stand where the ray ends. On a miss the position is the ray's end and
// the normal points back along the ray, while p_ObjectName is left as it was. From height 125,
// straight down for 50, a miss reports height 75 and an upward normal.
bool raycastPlacement(const glm::vec3& p_Start, const glm::vec3& p_Direction, float p_Length, glm::vec3& p_HitPosition,
                      glm::vec3& p_HitNormal, Name32& p_ObjectName)
{
  const Level* level = mainLevel();
  const PhysicsScene* scene = level != nullptr ? level->getPxScene(0u) : nullptr;
  if (scene == nullptr)
    return false;
  const float directionLength = glm::length(p_Direction);
  // The direction is brought to unit length so that p_Length alone sets the reach. A zero vector
  // is passed on as it is, to avoid a division by zero.
  const glm::vec3 direction = directionLength > 0.0f ? p_Direction / directionLength : p_Direction;
  RaycastHit hit;
  bool struck = false;
  {
    // The lock covers just the ray query and is released at the end of this block. Start and
    // length go in as physics units, and the hit point is converted back below.
    PhysicsAutoLock lock(0u, false);
    struck = scene->raycastStatic(p_Start * PhysicsScene::kPhysicsUnitsPerWorldUnit, direction,
                                  p_Length * PhysicsScene::kPhysicsUnitsPerWorldUnit, &hit, kPlacementFilterWord);
  }
  if (!struck)
  {
    p_HitPosition = p_Start + direction * p_Length;
    p_HitNormal = -direction;
    return false;
  }
  p_HitPosition = hit.point / PhysicsScene::kPhysicsUnitsPerWorldUnit;
  p_HitNormal = hit.normal;
  p_ObjectName = Name32::Blank;
  if (hit.objectType == kGameObjectType && hit.object != nullptr)
  {
    const GameObject* ground = static_cast<const GameObject*>(hit.object);
    p_ObjectName = ground->getName();
    const ModelComponent* model = ground->findComponent<ModelComponent>();
    // Ground with a model that is not static is refused, although the hit and the name have been
    // filled in. An object without a model is accepted.
    return model == nullptr || model->getModelStatic();
  }
  return true;
}

// With p_MarkOnly the checks run and the spot is remembered; a later call without it places the
// banner there. That later call goes through the same checks at the player's current position, so
// it can still fail. Every refusal except a missing banner object tells the player why.
bool placeBanner(bool p_MarkOnly)
{
  GameObject* object = bannerObject(s_banners.ownInteraction);
  GameObject* hero = player();
  if (object == nullptr)
    return false;
  // One banner at a time: a new one is allowed only after the old one has retired or
  // clearOwnBanner was called.
  if (s_banners.ownPlaced && !s_banners.ownBanner.bannerRetired)
  {
    notify(kAlreadyPlacedText);
    return false;
  }
  if (Tessel::Networking::MasterserverConnection::getState() != Tessel::Networking::MasterserverConnection::StateOnline)
  {
    notify(kNotConnectedText);
    return false;
  }
  const CharacterControllerComponent* controller = hero != nullptr ? hero->findComponent<CharacterControllerComponent>() : nullptr;
  // This also covers a missing player, since a null hero yields a null controller; below this test
  // hero is never null.
  if (controller == nullptr || !controller->isOnGround(3))
  {
    notify(kNotOnGroundText);
    return false;
  }
  glm::vec3 hitPosition(0.0f);
  glm::vec3 hitNormal(0.0f);
  Name32 groundName;
  if (!raycastPlacement(hero->getWorldPosition() + kRayLift, kRayDirection, kRayLength, hitPosition, hitNormal, groundName))
  {
    notify(kNoValidGroundText);
    return false;
  }
  if (p_MarkOnly)
  {
    s_banners.pendingPlacement = true;
    s_banners.pendingPosition = hero->getWorldPosition();
    s_banners.pendingRotation = hero->getWorldOrientation();
    s_banners.pendingPlacementName = groundName;
    return true;
  }

  OnlineBannerRecord& own = s_banners.ownBanner;
  s_banners.ownPlaced = true;
  s_banners.ownChanged = false;
  own.levelName = LevelManager::getInstance()->getMainLevelName().getHash();
  own.storyPhase = static_cast<uint8_t>(HardCodedGameplay::getStoryPhase());
  // Marks the id as not yet known. setOwnBannerId fills it in, and until then refreshOwnBanner
  // hides the banner.
  own.bannerId = -1;
  // The marked spot wins over the present one and is used up here. Look and gear are still
  // captured from the player as of now.
  if (s_banners.pendingPlacement)
  {
    own.position = s_banners.pendingPosition;
    own.rotation = s_banners.pendingRotation;
    own.placementName = s_banners.pendingPlacementName.getHash();
    s_banners.pendingPlacement = false;
  }
  else
  {
    own.position = hero->getWorldPosition();
    own.rotation = hero->getWorldOrientation();
    own.placementName = groundName.getHash();
  }
  VantrelAppModule* module = appModule();
  capturePlayerLook(hero, own.look);
  capturePlayerGear(hero, module != nullptr ? module->getPlayerDrone() : nullptr, own.gear);
  own.timesFound = 0u;
  own.bannerRetired = false;
  own.tag = 0u;

  // Sent only after every field above has been set, because the record goes out as a whole.
  VTMasterserverConnection::sendBannerPlaced(own);
  notify(kPlacedText);
  applyBannerRecord(object, s_banners.ownLabel, own);
  setLabelText(s_banners.ownLabelText, getOwnPlayerName());
  // The object may be inactive from spawning or from an earlier refresh, and applyBannerRecord
  // does not change that.
  object->setActive(true);
  SoundSystem::playUISound(kPlaceSound, false);
  return true;
}

// Sets the change flag, so the next refreshOwnBannerIfChanged puts the record on the object even
// if no counter moves.
void setOwnBanner(const OnlineBannerRecord& p_Record)
{
  s_banners.ownPlaced = true;
  s_banners.ownChanged = true;
  s_banners.ownBanner = p_Record;
  // The figure wears the player's look of today, whatever look the server kept.
  if (GameObject* hero = player())
    capturePlayerLook(hero, s_banners.ownBanner.look);
}

void clearOwnBanner()
{
  s_banners.ownPlaced = false;
  s_banners.ownChanged = false;
}

void setOwnBannerId(int32_t p_Id)
{
  s_banners.ownBanner.bannerId = p_Id;
}

void updateOwnBannerCounters(int32_t p_BannerId, uint16_t p_TimesShown, uint16_t p_TimesFound, bool p_Retired, bool p_Force)
{
  OnlineBannerRecord& own = s_banners.ownBanner;
  // Counters that belong to another banner, such as an earlier one, are dropped.
  if (p_BannerId != own.bannerId)
    return;
  // Compared before the new values overwrite the old ones. The flag is only ever raised here, so a
  // change seen in one call survives a later call with equal numbers.
  s_banners.ownChanged = s_banners.ownChanged || p_Force || p_TimesShown != own.timesShown ||
                         p_TimesFound != own.timesFound || p_Retired != own.bannerRetired;
  own.timesShown = p_TimesShown;
  own.timesFound = p_TimesFound;
  own.bannerRetired = p_Retired;
}

void refreshOwnBannerIfChanged()
{
  if (!s_banners.ownChanged)
    return;
  refreshOwnBanner();
  s_banners.ownChanged = false;
}

// Brings the own object in line with its record. There are three outcomes: hidden when banners are
// off or there is no banner with an id, standing while it is active in its own level, and taken
// down with a single reward once it has retired.
void refreshOwnBanner()
{
  GameObject* object = bannerObject(s_banners.ownInteraction);
  if (object == nullptr)
    return;
  OnlineBannerRecord& own = s_banners.ownBanner;
  if (areOnlineBannersHidden() || !s_banners.ownPlaced || own.bannerId == -1)
  {
    object->setActive(false);
    setShapeVisible(s_banners.ownLabel, false);
    return;
  }
  if (!own.bannerRetired)
  {
    // The level is compared by the hash that placeBanner stored. In any other level the object is
    // left as it is.
    if (LevelManager::getInstance()->getMainLevelName().getHash() == own.levelName)
    {
      applyBannerRecord(object, s_banners.ownLabel, own);
      setLabelText(s_banners.ownLabelText, getOwnPlayerName());
      object->setActive(true);
    }
    return;
  }
  object->setActive(false);
  setShapeVisible(s_banners.ownLabel, false);
  // One reward per banner: the rewarded id travels with the save game.
  if (own.bannerId == VTMasterserverConnection::getRewardedBannerId())
    return;
  // Recorded before the payment, so that a further refresh of the same retired banner returns at
  // the test above.
  VTMasterserverConnection::setRewardedBannerId(own.bannerId);
  const float reward = callFloatFunction(kOwnerRewardFunction, static_cast<int>(own.timesFound),
                                         static_cast<int>(HardCodedGameplay::getPlaythroughNumber()));
  changePlayerExperience(reward);
  s_banners.ownRewardAmount = reward;
  // A banner that was never shown gives 0 instead of a division by zero; 3 finds in 12 showings
  // give 0.25.
  s_banners.ownFoundFraction =
      own.timesShown != 0u ? static_cast<float>(own.timesFound) / static_cast<float>(own.timesShown) : 0.0f;
  // Sent after the amount and the fraction are stored, so getOwnBannerReward and getFoundFraction
  // already give the values of this banner.
  if (VantrelAppModule* module = appModule())
    module->addItemNotification(ItemBannerEntry{nullptr, 0, kOwnRewardNotificationKind, true});
}

// Does work only in the debug view, where it draws a line from the player to each banner that is
// standing.
void update(float)
{
  if (!s_banners.debugViewEnabled)
    return;
  const GameObject* hero = player();
  if (hero == nullptr)
    return;
  const GameObject* remote = bannerObject(s_banners.remoteInteraction);
  if (s_banners.remoteAvailable && remote != nullptr && remote->isActive())
    Tessel::Core::RendererInterface::drawDebugLine(hero->getWorldPosition(), remote->getWorldPosition(), kRemoteLineColour);
  const GameObject* own = bannerObject(s_banners.ownInteraction);
  if (s_banners.ownPlaced && !s_banners.ownBanner.bannerRetired && own != nullptr && own->isActive())
    Tessel::Core::RendererInterface::drawDebugLine(hero->getWorldPosition(), own->getWorldPosition(), kOwnLineColour);
}

// Applies the outline at once to a remote banner that is already visible; for a later one
// applyRemoteBanner does it. The own banner gets a line but no outline.
void setDebugViewEnabled(bool p_Enabled)
{
  s_banners.debugViewEnabled = p_Enabled;
  if (GameObject* remote = bannerObject(s_banners.remoteInteraction))
    setOutline(remote, p_Enabled && s_banners.remoteAvailable && remote->isActive());
}

String getOwnPlayerName()
{
  return PlatformContext::getPlatformPlayerName();
}

String getRemotePlayerName()
{
  return Tessel::Core::PlatformContext::getPlayerNameFromLUT(s_banners.remoteBanner.playerId);
}

float getOwnBannerReward()
{
  return s_banners.ownRewardAmount;
}

float getFoundFraction()
{
  return s_banners.ownFoundFraction;
}

// Refers to the live record, which the next placement or server update changes; copy it to keep
// the values.
const OnlineBannerRecord& getOwnBanner()
{
  return s_banners.ownBanner;
}

const OnlineBannerRecord& getRemoteBanner()
{
  return s_banners.remoteBanner;
}

// Remains true for a retired banner, until clearOwnBanner or init resets it.
bool isOwnBannerPlaced()
{
  return s_banners.ownPlaced;
}

bool isRemoteBannerAvailable()
{
  return s_banners.remoteAvailable;
}

// Tells that the record was applied, not that the banner can be seen: it stays true after a touch
// has hidden it.
bool isRemoteBannerShown()
{
  return s_banners.remoteShown;
}

bool isPlacementPending()
{
  return s_banners.pendingPlacement;
}

GameObject* getOwnBannerObject()
{
  return bannerObject(s_banners.ownInteraction);
}

GameObject* getRemoteBannerObject()
{
  return bannerObject(s_banners.remoteInteraction);
}
} // namespace Vantrel::PlayerBanners
