#pragma once
// A small world for the scripted gameplay's HUD and level rules: the game's module and states,
// a 3D UI shape manager, a main level with the player (stats with a level-up blueprint,
// skeleton, drone) and the HUD shapes of the experience and proficiency panels. The gameplay
// object is the module's when the module owns one, else the world's own.

#include "../nextmain/VTPlayWorld.h"

#include "TesselCoreCombat.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLog.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreQuest.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreStopwatch.h"
#include "TesselFoundationStringUtil.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTHardCodedGameplay.h"
#include "VTMainGameState.h"

#include <memory>
#include <string>
#include <vector>

namespace GameplayDisplayTest
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::UI3D::Shape;
using Tessel::UI3D::ShapeManager;
using Tessel::UI3D::TextComponent;
using Vantrel::HardCodedGameplay;

inline const Name32 kExperiencePanel(0xCF8691AFu);
inline const Name32 kExperienceBar(0xE54886DDu);
inline const Name32 kExperienceTotal(0x57891E00u);
inline const Name32 kExperienceGain(0x768541C0u);
inline const Name32 kProficiencyPanel(0xDDA6DE85u);
inline const Name32 kProficiencyFadeFirst(0xB85BC7E0u);
inline const Name32 kProficiencyFadeSecond(0x3235BEBBu);
inline const Name32 kLevelTitle(0xD275345Fu);
inline const Name32 kAlpha("AlphaValue");

// Default-log lines at or above a level while one lives.
class LogRecorder
{
public:
  explicit LogRecorder(int p_MinLevel)
  {
    m_Previous = LogManager::getDefaultLog()->setListener([this, p_MinLevel](const LogEntry& p_Entry) {
      if (p_Entry.level >= p_MinLevel)
        lines.emplace_back(p_Entry.text.c_str());
    });
  }
  ~LogRecorder() { LogManager::getDefaultLog()->setListener(m_Previous); }
  LogRecorder(const LogRecorder&) = delete;
  LogRecorder& operator=(const LogRecorder&) = delete;
  bool contains(const std::string& p_Text) const
  {
    for (const std::string& line : lines)
    {
      if (line.find(p_Text) != std::string::npos)
        return true;
    }
    return false;
  }
  std::vector<std::string> lines;

private:
  Log::Listener m_Previous;
};

class DisplayWorld
{
public:
  DisplayWorld()
  {
    setMainLevel(Name32("test_level"));
    player = PlayWorld::makeCharacter("player", glm::vec3(0.0f));
    application->setPlayer(0u, player);
    // Reaching level n costs 1000 x 2^(n-1): 1000, 2000, 4000 ...
    m_Blueprint.m_XPToLevelUp = {0u, 1000u, 2000u, 4000u, 8000u, 16000u, 32000u};
    stats().setCharacterStatsBlueprint(&m_Blueprint);
    if (!HardCodedGameplay::hasInstance())
      m_OwnGameplay = std::make_unique<HardCodedGameplay>();
    gameplay = HardCodedGameplay::getInstancePtr();
    gameplay->acquirePlayerReferences();
    for (Name32 name : {kExperiencePanel, kExperienceBar, kProficiencyFadeFirst, kProficiencyFadeSecond})
      addRoot(name);
    // The proficiency panel plays its particle effect while it shows.
    addRoot(kProficiencyPanel)->addComponent(Name32("ParticleEffect"));
    for (Name32 name : {kExperienceTotal, kExperienceGain, kLevelTitle})
      addRoot(name)->addComponent(Name32("Text"));
    setModuleFlag("AlwaysShowTechScrapUI", false);
    setModuleFlag("AlwaysShowWeaponProficiencyUI", false);
  }
  ~DisplayWorld()
  {
    m_OwnGameplay.reset();
    InterpolatorManager::getInstance()->clear();
    for (Shape* root : m_Roots)
      ShapeManager::getInstance()->removeShape(root);
    SoundSystem::stopAllSounds();
    QuestManager::getInstance()->clear();
    TimedActionSequenceManager::getInstance()->clear();
    Tessel::Foundation::StringUtil::FloatingPointPrecision = 3;
    m_SetUp.shutDown();
  }
  DisplayWorld(const DisplayWorld&) = delete;
  DisplayWorld& operator=(const DisplayWorld&) = delete;

  // A new main level with the player and the objects given; the level manager's change events
  // reach the gameplay object through the key-driven state's handlers.
  void setMainLevel(Name32 p_Name, const std::vector<Ptr<GameObject>>& p_Objects = {})
  {
    Ptr<Level> level(new Level(p_Name));
    level->setLevelName(p_Name);
    if (player)
      level->addObject(player);
    for (const Ptr<GameObject>& object : p_Objects)
      level->addObject(object);
    LevelManager::getInstance()->setMainLevel(level);
  }
  Level& level() const { return *LevelManager::getInstance()->getMainLevel(); }
  Shape* addRoot(Name32 p_Name)
  {
    Shape* shape = ShapeManager::getInstance()->createShape(p_Name);
    m_Roots.push_back(shape);
    return shape;
  }
  static Shape* shape(Name32 p_Name) { return ShapeManager::getInstance()->getShapeByName(p_Name); }
  static std::string text(Name32 p_Shape)
  {
    const TextComponent* component = shape(p_Shape)->getComponentByName<TextComponent>();
    return component->getText().c_str();
  }
  static bool textEnabled(Name32 p_Shape) { return shape(p_Shape)->getComponentByName<TextComponent>()->isTextEnabled(); }
  void setModuleFlag(const char* p_Property, bool p_Value) const
  {
    module->setPropertyValue(Name32(p_Property), p_Value ? "true" : "false");
  }
  // Frames of the two display steps at a fixed frame time.
  void runFrames(int p_Frames, float p_Seconds) const
  {
    for (int i = 0; i < p_Frames; ++i)
    {
      gameplay->updateProficiencyDisplay(p_Seconds);
      gameplay->updateExperienceCounting(p_Seconds);
    }
  }
  bool progressSoundPlaying() const { return SoundEventInstance::isAlive(gameplay->m_ProgressSound); }
  CharacterStatsComponent& stats() const { return *player->findComponent<CharacterStatsComponent>(); }
  SkeletalAnimationComponent& skeleton() const { return *player->findComponent<SkeletalAnimationComponent>(); }
  Vantrel::MainGameState& keyState() const { return *Vantrel::MainGameState::getInstance(); }
  Vantrel::NextMainGameState& nextState() const { return *Vantrel::NextMainGameState::getInstance(); }

private:
  PlayWorld::GameSetUp m_SetUp{Name32("Ostrakon 2"), true};
  CharacterStatsBlueprint m_Blueprint{Name32("test_blueprint")};
  std::vector<Shape*> m_Roots;
  std::unique_ptr<HardCodedGameplay> m_OwnGameplay;

public:
  Application* application = m_SetUp.application;
  Vantrel::VantrelAppModule* module = m_SetUp.module;
  Ptr<GameObject> player;
  HardCodedGameplay* gameplay = nullptr;
};
} // namespace GameplayDisplayTest
