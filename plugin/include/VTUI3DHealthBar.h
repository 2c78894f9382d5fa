#pragma once
// The enemy health displays of the in-world HUD, from one sheet: the floating bar over the
// locked-on enemy (health with its trailing damage part, super armour and level), the boss
// bar and the panel over the current revenge enemy. One object; the main game states tell it
// which enemy to show and update it every frame.

#include "TesselCoreObjectID.h"
#include "TesselCorePtr.h"
#include "TesselCoreSingleton.h"
#include "VTHUD3D.h"
#include "VTStatusRows.h"

#include <glm/vec3.hpp>

#include <cstdint>

namespace Tessel::Core
{
class CharacterStatsComponent;
class EventArgs;
class GameObject;
class TimedActionSequenceInstance;
} // namespace Tessel::Core

namespace Tessel::UI3D
{
class Shape;
class ParticleEffectComponent;
} // namespace Tessel::UI3D

namespace Vantrel
{
class UI3DHealthBar : public Tessel::Core::Singleton<UI3DHealthBar>
{
public:
  using Shape = Tessel::UI3D::Shape;
  using StatsRef = Tessel::Core::WeakPtr<Tessel::Core::CharacterStatsComponent>;
  static constexpr uint16_t kNoBone = 0xFFFFu;

  UI3DHealthBar();
  virtual ~UI3DHealthBar();
  UI3DHealthBar(const UI3DHealthBar&) = delete;
  UI3DHealthBar& operator=(const UI3DHealthBar&) = delete;

  void initGUI();

  // Floating bar.
  void showEnemyInfo(Tessel::Core::GameObject* p_Target);
  void hideEnemyInfo();
  void fadeOutEnemyInfo(float p_Seconds);
  void restoreEnemyInfoAlpha();
  static bool isOnScreen(const Tessel::Core::GameObject* p_Object);
  void flashSuperArmour();
  static void updateFillCap(Shape* p_Fill);
  static Tessel::UI3D::ParticleEffectComponent* getParticleEffect(Shape* p_Shape);

  // Revenge panel.
  void showRevengeEnemyInfo(Tessel::Core::GameObject* p_Enemy);
  void hideRevengeEnemyInfo();
  bool onRevengeEnemyVanished(Tessel::Core::EventArgs& p_Args);
  bool onRevengeEnemyReappeared(Tessel::Core::EventArgs& p_Args);

  // Boss bar: the normal layout of up to three health segments, or the special one (a boss
  // whose game object carries the marker variable) with one fill and its part markers.
  void showBossHealthBar(Tessel::Core::GameObject* p_Boss);
  void hideBossHealthBar();
  // Segment p_Segment (1 to 3) of the normal layout at the health: its x scale, and whether
  // it is the partial one. The limits are the boss's two inner limits; a count below the
  // segment ends that segment at 1.
  static float bossSegmentValue(float p_Health, uint8_t p_Count, float p_FirstLimit, float p_SecondLimit,
                                uint32_t p_Segment, bool& p_Partial);

  // Per frame; p_Hide keeps the floating bar hidden.
  void update(float p_Seconds, bool p_Hide);

  // The implant flags that decide what the floating bar shows (health details, super armour
  // details, level); the scripted gameplay sets them from the player's implants.
  static inline bool ms_ShowHealthDetails = true;
  static inline bool ms_ShowSuperArmour = true;
  static inline bool ms_ShowLevel = true;
  // The level colour of a target against the player's level.
  static glm::vec4 levelColor(int32_t p_Difference);
  // The level shown: display level (0 counts as 1) plus 10 per playthrough, at most 25.
  static int32_t displayedLevel(uint32_t p_Level, int32_t p_Playthrough);

  Shape* getBarShape() const { return targetBarShape; }

  Shape* rootShape = nullptr;
  Shape* targetBarShape = nullptr;
  Shape* bossBarShape = nullptr;
  Shape* bossSegmentsShape = nullptr;
  Shape* bossExtraShape = nullptr;
  Shape* specialBossBarShape = nullptr;
  Shape* specialBossFillShape = nullptr;
  Shape* specialBossPartsShape = nullptr;
  Shape* revengeBadgeShape = nullptr;
  Shape* revengePanelShape = nullptr;
  Tessel::Core::ObjectID targetStatusRowId;
  Tessel::Core::ObjectID bossStatusRowId;
  Tessel::Core::ObjectID specialBossStatusRowId;
  Tessel::Core::ObjectID targetRankRowId;
  Tessel::Core::ObjectID bossRankRowId;
  Tessel::Core::ObjectID specialBossRankRowId;
  uint16_t targetBone = kNoBone;
  glm::vec3 targetOffset{0.0f};
  StatsRef target;
  StatsRef boss;
  uint16_t revengeBone = kNoBone;
  glm::vec3 revengeOffset{0.0f};
  StatsRef revengeTarget;
  ElementalStatus targetStatus;
  ElementalStatus lastTargetStatus;
  ElementalStatus bossStatus;
  ElementalStatus lastBossStatus;
  RankPips targetPips;
  RankPips lastTargetPips;
  RankPips bossPips;
  RankPips lastBossPips;
  Tessel::Core::TimedActionSequenceInstance* specialPartSequence = nullptr;
  Tessel::Core::TimedActionSequenceInstance* specialBarSequence = nullptr;
  float lastTargetHealth = 1.0f;
  float damageDelay = 0.0f;

private:
  // Whether the missing boss quest was reported for the boss shown.
  bool bossQuestReported = false;
  Shape* barChild(uint32_t p_LogicalName) const;
  void placeOver(Shape* p_Shape, const Tessel::Core::GameObject* p_Object, uint16_t p_Bone, const glm::vec3& p_Offset);
  void chooseAnchor(const Tessel::Core::GameObject* p_Object, uint16_t& p_Bone, glm::vec3& p_Offset) const;
  void updateFloatingBar(float p_Seconds, bool p_Hide);
  void updateSuperArmour(const Tessel::Core::CharacterStatsComponent& p_Stats, Shape* p_Armour);
  void requestSuperArmourHint();
  void updateBossBar();
  void cancelBossSequences();
  bool isSpecialBoss(const Tessel::Core::CharacterStatsComponent* p_Boss) const;
  void showBossArchetypeIcon(const Tessel::Core::CharacterStatsComponent* p_Boss, bool p_Special);
  void updateRows(const StatsRef& p_Stats, const Tessel::Core::ObjectID& p_StatusRow, ElementalStatus& p_Status,
                  ElementalStatus& p_LastStatus, const Tessel::Core::ObjectID& p_RankRow, RankPips& p_Pips,
                  RankPips& p_LastPips);
};
} // namespace Vantrel
