/*
 * Prepares player state, interface and sounds when the main game state starts, and applies
 * level-dependent rules when the main level changes. Activation refreshes the cached player
 * references first, because its later steps read the stats and skeleton through them; deactivation
 * stops the sounds. A level change comes in two halves: one handler resets the held-object flags,
 * heartbeat and stopwatch speed, the other takes the new level from the event and sets up the
 * crash start, title, saved properties and drone. The small helpers return null or a default when
 * a manager or setting is absent, so the step that asked is skipped.
 */
#include "VTHardCodedGameplay.h"

#include "VTApplicationModule.h"

#include "TesselCoreAnimationPlaybackInfo.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreGameState.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreQuest.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreStopwatch.h"
#include "TesselFoundationStringUtil.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "TesselUISystem.h"

#include <algorithm>
#include <iterator>

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::Foundation::Ref;
using Tessel::Foundation::String;
using Tessel::Foundation::StringUtil;
using Tessel::UI3D::Shape;
using Tessel::UI3D::ShapeManager;
using Tessel::UI3D::TextComponent;

namespace
{
const Name32 kLevelRuleCrashLevel(0x2D101D29u);
const Name32 kLevelRuleCrashQuest(0x27B0EB52u);
const Name32 kLevelRuleCrashHappened("CrashHappened");
const Name32 kLevelRuleDetentionCenter(0x4D02B4C4u);
// For these levels onMainLevelChanged returns before its title step, which also skips the saved
// properties and the drone replacement that follow it.
const Name32 kLevelRuleUntitledLevels[4] = {Name32(0xB108E16Eu), Name32(0x6A5B2565u), Name32(0x687AA501u), Name32(0xEDACF392u)};
const Name32 kLevelRuleMainLevelIsCrashLevel(0xCD86DAB2u);
const Name32 kLevelRuleCrashLevelStartDelay(0xFC9F39CBu);
const Name32 kLevelRuleIntroSheet(0x6E653044u);
const Name32 kLevelRuleLogoFadePlate("fade_plate_logo_ostrakon_white");
const Name32 kLevelRuleDroneLookQuest(0x21C8313Bu);
const Name32 kLevelRuleDroneLookItem(0xB9593910u);
const Name32 kLevelRuleDroneReplacementModel(0x47C87DB9u);
const Name32 kLevelRuleDroneReplacementAnimation(0x46F5C7B4u);
// Animation selectors that call for the compensation layer; onMainGameStateActivated compares the
// player's current selector with each of them.
const Name32 kLevelRuleMountedSelectors[4] = {Name32(0x129A169Fu), Name32(0x129A16A1u), Name32(0x439F682Cu), Name32(0x89C2CBAAu)};
const Name32 kLevelRuleMountedCompensationAnimation(0xD9233670u);
const Name32 kLevelRuleSheetPanelGroup(0x54A1710Bu);
const Name32 kLevelRuleTimedInputAction(0xA941DC76u);
const Name32 kLevelRuleVerticalLookHint3D(0x2958B08Cu);
const Name32 kLevelRuleVerticalLookHint2D(0x9E69BC9Fu);
const Name32 kLevelRuleVerticalLookInvertedText(0xA8311AB2u);
const Name32 kLevelRuleVerticalLookNormalText(0xA8311AB1u);
// showLocationTitle picks one of these two sequences by its p_LevelStart argument, and
// isTitleSequencePlaying checks both, so the two kinds of title never start over each other.
const Name32 kLevelRuleTitleSequenceLevelStart(0x125B75CDu);
const Name32 kLevelRuleTitleSequenceOther(0x4F4531AAu);
const Name32 kLevelRuleVideoGameState(0x691FB384u);
const Name32 kLevelRuleCharacterEditorState(0xA0864B36u);
const Name32 kLevelRuleExperiencePanel(0xCF8691AFu);
const Name32 kLevelRuleProficiencyPanelEffect(0x6F2356CAu);
// The level sheet's panel list; a group with this many children or more cannot be indexed.
constexpr uint32_t kLevelRuleSheetGroupChildLimit = 255u;

void logLevelRule(const char* p_Function, int p_Line, int p_Level, const String& p_Text)
{
  // Without a default log the message is dropped, so callers need no check of their own.
  if (Log* log = LogManager::getDefaultLog())
    log->logMessage("plugin/src/VTHardCodedGameplay", p_Function, p_Line, p_Level, p_Text);
}

Shape* levelRuleShape(Name32 p_Name)
{
  // Null stands for a missing manager as well as a failed lookup, which is why callers test the
  // result before using it.
  return ShapeManager::hasInstance() ? ShapeManager::getInstance()->getShapeByName(p_Name) : nullptr;
}

// The module's boolean settings by their property: "true" is the only text of a set flag.
bool levelRuleModuleFlag(const char* p_Property, bool p_Default)
{
  // The default covers a missing application, module or property only. Once the property exists
  // its text decides: "True" or "1" reads as false, even where the default is true.
  const Application* application = Application::getInstancePtr();
  const ApplicationModule* module = application != nullptr ? application->getApplicationModule() : nullptr;
  if (module == nullptr || !module->hasProperty(Name32(p_Property)))
    return p_Default;
  return module->getPropertyValue(Name32(p_Property)) == "true";
}

// A level made from its file knows its file's name; one made by name only has that name.
Name32 levelRuleLevelName(const Level& p_Level)
{
  // Level names are compared through this fallback in the level-change rules, so both kinds of
  // level match the same constants.
  return p_Level.getLevelName().valid() ? p_Level.getLevelName() : p_Level.getName();
}

bool isUntitledLevel(Name32 p_Level)
{
  return std::find(std::begin(kLevelRuleUntitledLevels), std::end(kLevelRuleUntitledLevels), p_Level) != std::end(kLevelRuleUntitledLevels);
}

bool isTitleSequencePlaying()
{
  const TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
  return sequences->isActionSequencePlaying(kLevelRuleTitleSequenceOther) || sequences->isActionSequencePlaying(kLevelRuleTitleSequenceLevelStart);
}

// Only a living sound is stopped, and only then can p_Forget clear the reference. With p_Forget
// false the caller keeps its reference to the stopped instance.
void stopSoundInstance(Ref& p_Sound, bool p_Forget)
{
  if (!SoundEventInstance::isAlive(p_Sound))
    return;
  SoundEventInstance::stop(p_Sound);
  if (p_Forget)
    p_Sound = Ref::Invalid;
}
} // namespace

// The steps depend on their order: the references are acquired first, the stats pointer from step
// 5 is used again in step 7, and the panel list filled in step 9 is what step 10 makes
// transparent.
void HardCodedGameplay::onMainGameStateActivated()
{
  // 1.
  acquirePlayerReferences();
  acquireCameraReferences();
  updatePlayerImplantModifiers();
  // 2.
  m_HeldObjectOnHead = false;
  m_HeldObjectInHand = false;
  m_HeldObjectElsewhere = false;
  // 3.
  m_KnownLevelUpCount = getAvailableLevelUps();
  // 4.
  m_CombatHitSlowdownsEnabled = levelRuleModuleFlag("CombatHitSlowdownsEnabled", m_CombatHitSlowdownsEnabled);
  // 5.
  if (!m_Player.characterStats.isValid())
  {
    // Falls back to player 0 when the acquired references carry no stats. If that fails too, the
    // weak pointer stays empty and both the stamina and the experience steps are skipped.
    GameObject* player = Application::hasInstance() ? Application::getInstance()->getPlayer(0u) : nullptr;
    m_Player.characterStats = player != nullptr ? player->getComponent<CharacterStatsComponent>() : WeakPtr<CharacterStatsComponent>();
  }
  CharacterStatsComponent* stats = m_Player.characterStats.getLive();
  if (stats != nullptr)
    m_StaminaRegenerationRate = stats->getRegenerateStaminaValue();
  // 6. A mounted weapon's pose needs its compensation layer; one still playing is kept.
  SkeletalAnimationComponent* skeleton = m_Player.skeletalAnimation.getLive();
  // All three conditions must hold: no compensation instance still alive, a live skeleton, and a
  // selector from the mounted list. The first keeps a repeated activation from stacking a second
  // layer on the pose.
  if (!m_MountedCompensationInstance.isAlive() && skeleton != nullptr &&
      std::find(std::begin(kLevelRuleMountedSelectors), std::end(kLevelRuleMountedSelectors), skeleton->getAnimationSelectorName()) !=
          std::end(kLevelRuleMountedSelectors))
  {
    SkeletalAnimationInstance::PlaybackInfo playback = AnimationPlaybackInfo::DEFAULT;
    // Works on a copy of the default playback info, so clearing these two flag bits affects this
    // one animation and leaves the shared default as it was.
    playback.removeAnimationFlags(0x1u | 0x80u);
    playback.priority = 100u;
    playback.additiveOffset = 0.0f;
    SkeletalAnimationInstance* instance = skeleton->playAnimation(kLevelRuleMountedCompensationAnimation, Name32::Blank, playback, true);
    // The reference kept here is what the isAlive test above asks on the next activation.
    m_MountedCompensationInstance = SkeletalAnimationInstanceRef(m_Player.skeletalAnimation, instance);
  }
  // 7.
  const Level* mainLevel = LevelManager::getInstance()->getMainLevel();
  // Decides the experience display below: in the crash level no gain is shown and the panel is
  // hidden, in other levels the panel is made visible again.
  const bool inCrashLevel = LevelManager::getInstance()->getMainLevelName() == kLevelRuleCrashLevel;
  if (stats != nullptr)
  {
    // The shown value starts equal to the real one with nothing pending, so experience the player
    // already had is not presented as a new gain.
    m_DisplayedExperience = stats->getCurrentExperience();
    m_PendingExperience = 0.0f;
    stopSoundInstance(m_ProgressSound, true);
    // The total is cut to a whole number for display, so 1250.7 is passed as 1250, with a gain of
    // 0.
    if (!inCrashLevel)
      showExperienceGain(static_cast<uint32_t>(m_DisplayedExperience), 0, 1.0f);
    if (Shape* panel = levelRuleShape(kLevelRuleExperiencePanel))
      panel->setVisible(!inCrashLevel);
  }
  // 8. (the AR hints of the level are collected by their own rule)
  // 9. The level sheet's panels, faded in and out by the frame step.
  if (mainLevel != nullptr && ShapeManager::hasInstance())
  {
    ShapeManager* shapes = ShapeManager::getInstance();
    // Runs before any child index is read, since the loop below turns indices into shape names.
    shapes->fixupShapeManagerIndices();
    // Emptied before the sheet is looked up, so a level without a sheet group does not keep the
    // panels of the previous level.
    m_FadingSheetShapes.clear();
    m_SheetShapeFadeCursor = 0u;
    const Name32 levelName = levelRuleLevelName(*mainLevel);
    // A level named "harbor" uses the shape "sheet_harbor". An empty name skips the lookup,
    // because the bare prefix would name no particular level.
    Shape* group = levelName.c_str()[0] != '\0' ? shapes->getShapeByName(Name32(("sheet_" + levelName.getString()).c_str())) : nullptr;
    // The sheet may itself be the panel group; otherwise the group is searched among its children,
    // and the result may be null, which ends the step quietly.
    if (group != nullptr && group->getLogicalName() != kLevelRuleSheetPanelGroup)
      group = group->getChildShapeByLogicalName(kLevelRuleSheetPanelGroup);
    // A group of 254 children is still accepted. With 255 the step only logs, and no panel of the
    // sheet is faded.
    if (group != nullptr && group->getChildCount() >= kLevelRuleSheetGroupChildLimit)
    {
      logLevelRule("Vantrel::HardCodedGameplay::onMainGameStateActivated", __LINE__, 2, "too many children.");
    }
    else if (group != nullptr)
    {
      Shape::ChildShapeIndices indices;
      group->getChildShapes(indices);
      for (uint32_t index : indices)
      {
        // The list has a fixed capacity, so the check must come before push_back. The panels that
        // fit are kept, and one message reports both the capacity and the real count.
        if (m_FadingSheetShapes.full())
        {
          logLevelRule("Vantrel::HardCodedGameplay::onMainGameStateActivated", __LINE__, 2,
                       "level sheet panels beyond " + StringUtil::toString(static_cast<int>(m_FadingSheetShapes.capacity())) +
                           " are not faded: " + StringUtil::toString(static_cast<int>(indices.size())) + " in " +
                           group->getName().getString());
          break;
        }
        // Names are stored rather than indices or pointers, so each later use looks the shape up
        // again and can skip one that is gone.
        m_FadingSheetShapes.push_back(ObjectID(shapes->getShapeNameByShapeIndex(index)));
      }
    }
  }
  // 10.
  for (const ObjectID& id : m_FadingSheetShapes)
  {
    // Panels start almost fully transparent, so the fade-in has to raise them from here.
    if (Shape* panel = ShapeManager::hasInstance() ? ShapeManager::getInstance()->getObjectByID(id) : nullptr)
      panel->setAlphaValue(0.001f);
  }
  // 11.
  if (Shape* proficiency = ShapeManager::hasInstance() ? ShapeManager::getInstance()->getObjectByID(m_ProficiencyShape) : nullptr)
    proficiency->setPropertyValue(kLevelRuleProficiencyPanelEffect, "false");
  // 12.
  if (!levelRuleModuleFlag("AlwaysShowWeaponProficiencyUI", false))
    m_ProficiencyHudFadeTimer = 5.0f;
  // 13.
  if (Next::InputSystem* input = Globals::inputSystem)
    input->setUserInputActionEventBindingTimeout(kLevelRuleTimedInputAction, 0.2f);
  // 14. The vertical-look hint names the current setting.
  if (Shape* hint = levelRuleShape(kLevelRuleVerticalLookHint3D))
  {
    // A missing setting counts as not inverted and gives the normal text.
    const Name32 text = levelRuleModuleFlag("CameraXAxisInverted", false) ? kLevelRuleVerticalLookInvertedText : kLevelRuleVerticalLookNormalText;
    if (TextComponent* component = hint->getComponentByName<TextComponent>())
      component->setLocalizedStringID(text);
    // The 2D hint receives the same text id as the 3D one, so both agree on the setting. This part
    // is reached only when the 3D hint shape exists.
    const Ref hint2D = Tessel::UI::System::findShapeByName(kLevelRuleVerticalLookHint2D);
    const Ref text2D = hint2D.valid() ? Tessel::UI::Component::Text::findRefByShape(hint2D) : Ref::Invalid;
    if (text2D.valid())
      Tessel::UI::Component::Text::setStringId(text2D, text);
  }
}

void HardCodedGameplay::onMainGameStateDeactivated()
{
  // The progress sound's reference is cleared after the stop, while the heartbeat's is kept.
  stopSoundInstance(m_ProgressSound, true);
  stopSoundInstance(m_HeartbeatSound, false);
}

// Drops what belongs to the outgoing level before the new one arrives. The event is not consumed.
bool HardCodedGameplay::onMainLevelAboutToChange(const EventArgs* p_Args)
{
  (void)p_Args;
  m_HeldObjectOnHead = false;
  m_HeldObjectInHand = false;
  m_HeldObjectElsewhere = false;
  m_HeartbeatVariable = nullptr;
  // This is a static value, so a changed stopwatch speed would carry over into the next level
  // unless it is put back to 1.0 here.
  QuestStopWatchManager::ms_SpeedModifier = 1.0f;
  stopSoundInstance(m_HeartbeatSound, false);
  return false;
}

bool HardCodedGameplay::onMainLevelChanged(const EventArgs* p_Args)
{
  // A null argument or an event of another type gives a null level. The heartbeat variable is then
  // still cleared, and the handler returns before step 4 does anything.
  const auto* change = dynamic_cast<const MainLevelChangeEventArgs*>(p_Args);
  Level* level = change != nullptr ? change->getNewLevel() : nullptr;
  // 1.
  m_HeartbeatVariable = nullptr;
  // 2.
  if (level != nullptr)
  {
    // Written for every new level, false as well as true, so the value from the previous level
    // cannot linger.
    if (GenericDataContainer* data = getGameplayDataContainer())
      data->setBoolVariable(kLevelRuleMainLevelIsCrashLevel, levelRuleLevelName(*level) == kLevelRuleCrashLevel);
  }
  // 3. The crash level starts with its crash unless the quest says it happened.
  Shape* intro = levelRuleShape(kLevelRuleIntroSheet);
  if (intro != nullptr && level != nullptr)
  {
    // The sheet is hidden in every level that has it. The crash quest is examined inside this
    // block, so that check also depends on the sheet being present.
    intro->setVisible(false);
    if (levelRuleLevelName(*level) == kLevelRuleCrashLevel)
    {
      static const ObjectID s_CrashQuest(kLevelRuleCrashQuest);
      const Quest* quest = QuestManager::getInstance()->getByName(s_CrashQuest.getName());
      // An inactive quest changes none of the crash fields; the choice between the two starts is
      // made only while it is active.
      if (quest != nullptr && quest->isQuestActive())
      {
        if (quest->isDone(kLevelRuleCrashHappened))
        {
          m_CrashLevelStandUpStarted = true;
          m_CrashAlreadyHappened = true;
        }
        else
        {
          const GenericDataContainer* data = getGameplayDataContainer();
          // Without a data container the delay is 0.
          m_CrashLevelStartDelay = data != nullptr ? data->getFloatVariable(kLevelRuleCrashLevelStartDelay) : 0.0f;
          m_CrashLevelStandUpStarted = false;
        }
      }
    }
  }
  // 4.
  if (level == nullptr)
    return false;
  // The returns from here on leave the whole handler, so they skip the title as well as the
  // property and drone steps.
  const Name32 levelName = levelRuleLevelName(*level);
  if (isUntitledLevel(levelName) || levelName == kLevelRuleDetentionCenter)
    return false;
  const GameStateManager* states = GameStateManager::getInstancePtr();
  // Without a state manager the name is blank, matches neither excluded state, and the handler
  // goes on.
  const Name32 topState = states != nullptr ? states->getTopGameStateName() : Name32::Blank;
  if (topState == kLevelRuleVideoGameState || topState == kLevelRuleCharacterEditorState)
    return false;
  // 4.1. No title while the logo still covers the screen.
  const Shape* logo = levelRuleShape(kLevelRuleLogoFadePlate);
  // The logo counts as covering only when it is both visible and not fully transparent, each taken
  // with its parents' influence. A covering logo skips the title alone; the steps after it still
  // run.
  const bool logoShown = logo != nullptr && logo->getDerivedAlphaValue() >= 1e-6f && logo->getDerivedVisible();
  if (!logoShown)
  {
    // The text id is built from the level name: "harbor_01" becomes "ID_GUI_MENU_LEVEL_HARBOR_01".
    String title = "ID_GUI_MENU_LEVEL_" + levelName.getString();
    StringUtil::toUpper(title);
    showLocationTitle(Name32(title.c_str()), true);
  }
  // 4.2. Properties a set-property-to-save action marked in this level on an earlier visit.
  GameObject* object = nullptr;
  for (const AdditionalPropertyToSave& entry : m_AdditionalPropertiesToSave)
  {
    if (entry.levelName != levelName)
      continue;
    // The object found last is reused while consecutive entries name the same one, which saves a
    // search per property.
    if (object == nullptr || object->getName() != entry.objectName)
      object = level->getByName(entry.objectName);
    // The check keeps a property from being registered twice when the level already saves it.
    if (object != nullptr && !level->isPropertyToSave(object->getName(), entry.propertyName))
      level->addPropertyToSave(object, entry.propertyName);
  }
  // 4.3.
  GameObject* drone = m_Player.playerDrone;
  // The quest is looked up only when there is a drone, so a non-null quest also proves that the
  // drone pointer used below is valid.
  const Quest* droneQuest = drone != nullptr ? QuestManager::getInstance()->getByName(kLevelRuleDroneLookQuest) : nullptr;
  if (droneQuest != nullptr && droneQuest->isDone(kLevelRuleDroneLookItem))
  {
    if (ModelComponent* model = drone->findComponent<ModelComponent>())
      model->setModelName(kLevelRuleDroneReplacementModel);
    if (SkeletalAnimationComponent* animation = drone->findComponent<SkeletalAnimationComponent>())
      animation->playAnimation(kLevelRuleDroneReplacementAnimation, Name32::Blank, SkeletalAnimationInstance::PlaybackInfo(), false);
  }
  return false;
}

// While either title sequence runs, the call is ignored before the text is touched, so a title on
// screen does not change its wording halfway.
void HardCodedGameplay::showLocationTitle(Name32 p_TextId, bool p_LevelStart)
{
  if (isTitleSequencePlaying())
    return;
  Shape* title = ShapeManager::hasInstance() ? ShapeManager::getInstance()->getObjectByID(m_LevelTitleShape) : nullptr;
  // The text is set before the level test below, so in the levels listed there it is updated
  // although no sequence plays.
  if (TextComponent* text = title != nullptr ? title->getComponentByName<TextComponent>() : nullptr)
    text->setLocalizedStringID(ObjectID(p_TextId).getName());
  const Name32 level = LevelManager::getInstance()->getMainLevelName();
  // The literals repeat the first three entries of kLevelRuleUntitledLevels, so a change to one
  // place has to be matched in the other.
  if (level == Name32(0xB108E16Eu) || level == kLevelRuleCrashLevel || level == Name32(0x6A5B2565u) || level == Name32(0x687AA501u))
    return;
  TimedActionSequenceManager::getInstance()->playActionSequence(p_LevelStart ? kLevelRuleTitleSequenceLevelStart : kLevelRuleTitleSequenceOther,
                                                                nullptr, 0u);
}
} // namespace Vantrel
