// Outfits and the character's look: which models the seven body parts of a character carry
// for its outfit, gender and exo level, and the menu hero that shows the player's look.

#include "VTGameVariableNames.h"
#include "VTHardCodedGameplay.h"
#include "VTAppModuleAccess.h"
#include "VTLevelNames.h"

#include "VTApplicationModule.h"
#include "VTCharacterLookTables.h"
#include "VTGameplayTableLookup.h"

#include "TesselCoreApplication.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreCombatGearPieceComponent.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreMorphMeshComponent.h"
#include "TesselCoreQuest.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselFoundationAssert.h"
#include "TesselFoundationNonRTTIAny.h"
#include "TesselFoundationStringUtil.h"

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::Foundation::NonRTTIAny;
using Tessel::Foundation::String;
using Tessel::Foundation::StringUtil;

namespace
{
// Key of the gui_data variable that holds the chosen outfit; getCurrentOutfitIdx and
// setCurrentOutfitIdx both go through it, and both assert that it exists first.
const Name32 kOutfitIndexVariable(0x3E0E2716u);
// The same key serves twice in setPlayerExoLevel: as a value on the player object and as a
// variable in its data component.
const Name32 kExoLevelProperty(0x23120CA0u);
const Name32 kHeadChild(0x18E203C0u);
const Name32 kExoAttachmentChild(0x32343BDCu);
const Name32 kDetentionQuest(0x21C12F93u);
const Name32 kDetentionFirstStep(0x1145B6E3u);
// Must stay below kOutfitCount, because refreshPlayerOutfit passes it through the same table
// lookup as a stored index.
constexpr uint8_t kPatientOutfit = 6u;

// Which outfit's prefix each body part of an outfit wears: every part its own outfit's.
constexpr int32_t kOutfitPartPrefixIndices[kOutfitCount][kBodyPartCount] = {
    {0, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 1}, {2, 2, 2, 2, 2, 2, 2}, {3, 3, 3, 3, 3, 3, 3},
    {4, 4, 4, 4, 4, 4, 4}, {5, 5, 5, 5, 5, 5, 5}, {6, 6, 6, 6, 6, 6, 6}};

// Callers pass their own name and __LINE__, since both would name this helper if they were taken
// here; __FILE__ is the same either way.
void logOutfit(const char* p_Function, int p_Line, int p_Level, const String& p_Text)
{
  LogManager::getDefaultLog()->logMessage(__FILE__, p_Function, p_Line, p_Level, p_Text);
}

// gui_data, the container of the module's global data object; null without it.
GenericDataComponent* guiData()
{
  VantrelAppModule* module = appModule();
  return module != nullptr ? module->getGlobalDataComponent().getLive() : nullptr;
}

// Takes null, so the result of getChildByName can be passed straight in, and a missing child and a
// child without a model both come back as null.
ModelComponent* modelOf(const GameObject* p_Object)
{
  return p_Object != nullptr ? p_Object->findComponent<ModelComponent>() : nullptr;
}

// The visibility bits an outfit adds to a body part; none for the lower body.
uint32_t outfitVisibilityBits(uint32_t p_Part, uint8_t p_Outfit)
{
  // The tables are indexed without a check, so p_Outfit must already be below kOutfitCount;
  // applyOutfitToCharacter makes sure of that before its loop. Left and right limbs share one
  // entry, and part 4 falls to the default.
  switch (p_Part)
  {
  case 0u:
    return kOutfitUpperBodyVisibilityFlags[p_Outfit];
  case 1u:
    return kOutfitWaistVisibilityFlags[p_Outfit];
  case 2u:
  case 3u:
    return kOutfitArmVisibilityFlags[p_Outfit];
  case 5u:
  case 6u:
    return kOutfitLegVisibilityFlags[p_Outfit];
  default:
    return 0u;
  }
}

// One row of the exo table. A null bodyModel leaves the part's own model alone, and exoModelPrefix
// is completed with the level number when the piece is put on.
struct ExoPart
{
  Name32 child;
  const char* bodyModel;
  const char* exoModelPrefix;
};

// The parts an exo suit covers: the scavenger body model each wears under it (the head keeps
// its own) and the prefix of the exo piece on its attachment child.
const std::array<ExoPart, 7>& exoParts()
{
  // Built on the first call and shared by later ones. The initialiser must keep seven rows, as a
  // shorter one would still compile and leave an empty child name and null model strings at the
  // end.
  static const std::array<ExoPart, 7> s_Parts = {{{Name32("upperbody"), "char_scavenger_upperbody", "item_exo_upperbody_0"},
                                                  {Name32("lowerbody"), "char_scavenger_lowerbody", "item_exo_lowerbody_0"},
                                                  {Name32(0xAAA4A629u), "char_scavenger_armL", "item_exo_armL_0"},
                                                  {Name32(0xAAA4A62Fu), "char_scavenger_armR", "item_exo_armR_0"},
                                                  {Name32(0x35FFC47Bu), "char_scavenger_legL", "item_exo_legL_0"},
                                                  {Name32(0x35FFC481u), "char_scavenger_legR", "item_exo_legR_0"},
                                                  {kHeadChild, nullptr, "item_exo_head_0"}}};
  return s_Parts;
}

// The level as the exo rules count it: its whole part, and never below 1.
int exoLevelOf(int p_Level)
{
  // Levels 0 and -2 both become 1, while 3 stays 3. Storing and dressing both use this, so they
  // agree on the number.
  return static_cast<int>(std::max(static_cast<float>(p_Level), 1.0f));
}

// The item a gear piece shows: the worn item's type, else the type the level data named.
Name32 shownItemTypeName(const CombatGearPieceComponent& p_Piece)
{
  // An item instance without a type takes the same fallback as a piece with no instance at all.
  const ItemType* type = p_Piece.getItemInstance() ? p_Piece.getItemInstance()->getItemType() : nullptr;
  return type != nullptr ? type->getName() : p_Piece.getItemTypeName();
}

// Applying the same level twice therefore sets no model name the second time.
void setModelNameIfDifferent(ModelComponent& p_Model, Name32 p_Name)
{
  if (p_Model.getModelName() != p_Name)
    p_Model.setModelName(p_Name);
}
} // namespace

// Returns kOutfitCount when the variable can't be read, a value one past the last outfit that
// callers must treat as no outfit. A negative stored value turns into a huge unsigned one, -1 into
// 4294967295, so a single upper bound check catches it too.
uint32_t HardCodedGameplay::getCurrentOutfitIdx()
{
  GenericDataComponent* data = guiData();
  if (!TESSEL_FATAL_ASSERT(data != nullptr && data->hasVariable(kOutfitIndexVariable), "outfit_index is missing from gui_data"))
    return kOutfitCount;
  return static_cast<uint32_t>(data->getIntVariable(kOutfitIndexVariable));
}

// Only stores the index: it checks no range and changes no model. The caller tests the range
// beforehand and calls refreshPlayerOutfit afterwards to make the choice visible.
void HardCodedGameplay::setCurrentOutfitIdx(uint8_t p_Outfit)
{
  GenericDataComponent* data = guiData();
  if (!TESSEL_FATAL_ASSERT(data != nullptr && data->hasVariable(kOutfitIndexVariable), "outfit_index is missing from gui_data"))
    return;
  data->setIntVariable(kOutfitIndexVariable, static_cast<int32_t>(p_Outfit));
}

bool HardCodedGameplay::onEventSetPlayerOutfitIndex(const EventArgs* p_Args)
{
  // The type has to be tested before the static_cast below, which doesn't check what kind of
  // arguments it is given.
  if (p_Args == nullptr || p_Args->getType() != EventArgs::kTypeAny)
    return false;
  const uint8_t outfit = static_cast<const AnyEventArgs*>(p_Args)->getValue().getValue<unsigned char>();
  if (outfit < kOutfitCount)
  {
    // The order matters, because refreshPlayerOutfit reads the index back from gui_data. In the
    // detention centre the choice is stored at once but stays hidden behind the patient's clothes
    // until the first step is done.
    setCurrentOutfitIdx(outfit);
    refreshPlayerOutfit();
  }
  else
    logOutfit("Vantrel::HardCodedGameplay::onEventSetPlayerOutfitIndex", __LINE__, 3, "Outfit Index unsupported");
  return false;
}

// Dresses one character part by part: it builds each model name from outfit, gender and part, sets
// it on the matching child and adds the outfit's visibility bits.
void HardCodedGameplay::applyOutfitToCharacter(GameObject* p_Character, uint8_t p_Outfit, bool p_Female)
{
  // This bound covers each table access below, including those in outfitVisibilityBits.
  if (p_Outfit >= kOutfitCount || p_Character == nullptr)
    return;
  for (uint32_t part = 0u; part < kBodyPartCount; ++part)
  {
    // The prefix is looked up per part, so a row of kOutfitPartPrefixIndices can mix outfits. With
    // outfit 2 and part 0 the row gives 2, hence kOutfitPrefixes[2], then "female_" for a female
    // character, then the part's name.
    const String modelName =
        kOutfitPrefixes[kOutfitPartPrefixIndices[p_Outfit][part]] + (p_Female ? "female_" : "") + kBodyPartNames[part];
    ModelComponent* model = modelOf(p_Character->getChildByName(kBodyPartObjectNames[part]));
    if (model == nullptr)
    {
      // A character made without this part keeps the others dressed.
      logOutfit("Vantrel::HardCodedGameplay::applyOutfitToCharacter", __LINE__, 2,
                String("No model on body part ") + kBodyPartNames[part] + " of " + p_Character->getName().getString() +
                    "; " + modelName + " is not worn.");
      continue;
    }
    // Part 4 gets its model here like the others, but its visibility flags are not written at all.
    model->setModelName(Name32(modelName));
    // Bits are only ever added: an earlier outfit's stay.
    if (const uint32_t bits = outfitVisibilityBits(part, p_Outfit); part != 4u)
      model->setSubModelVisibilityFlags(model->getSubModelVisibilityFlags() | bits);
  }
  // The head is looked up on its own after the loop, and its tint is switched on whatever the
  // outfit is.
  if (GameObject* head = p_Character->getChildByName(kHeadChild))
  {
    if (MorphMeshComponent* morph = head->findComponent<MorphMeshComponent>())
      morph->setTintBodyFeature(true);
  }
}

// Works out which outfit the level and quest allow, then puts it on both the player and the
// inventory hero, so that the two look alike. Either may be null, since applyOutfitToCharacter
// skips a null character.
void HardCodedGameplay::refreshPlayerOutfit()
{
  Application* application = Application::getInstancePtr();
  const GameObject* player = application != nullptr ? application->getPlayer(0u) : nullptr;
  const GenericDataComponent* playerData = player != nullptr ? player->findComponent<GenericDataComponent>() : nullptr;
  // Only the low byte counts: 0x101 reads as female, 0x100 does not. Without a player or its data
  // component the male models are used.
  const bool female = playerData != nullptr && (playerData->getIntVariable(kFemaleVariable) & 0xFF) != 0;

  uint32_t outfit = 0u;
  if (LevelManager::getInstance()->getMainLevelName() == kDetentionCenter)
  {
    // The detention centre keeps the patient's clothes on until its first step is done.
    const Quest* quest = QuestManager::getInstance()->getByName(kDetentionQuest);
    // A missing quest or checklist item counts as not done, which keeps the patient's clothes on.
    const bool stepDone = quest != nullptr && quest->hasChecklistItem(kDetentionFirstStep) && quest->isDone(kDetentionFirstStep);
    // The patient outfit is never written to gui_data here, so the player's own choice comes back
    // by itself once the step is done.
    outfit = stepDone ? getCurrentOutfitIdx() : kPatientOutfit;
  }
  else
    outfit = getCurrentOutfitIdx();

  // The stored index comes from a save game: one no outfit has dresses nobody.
  if (findTableEntry(kOutfitPrefixes, outfit, "kOutfitPrefixes", "Vantrel::HardCodedGameplay::refreshPlayerOutfit") == nullptr)
    return;
  // The narrowing to uint8_t has to follow the lookup above; done earlier, it would turn a stored
  // 256 into outfit 0.
  applyOutfitToCharacter(m_Player.player, static_cast<uint8_t>(outfit), female);
  applyOutfitToCharacter(m_Player.heroInventory, static_cast<uint8_t>(outfit), female);
}

// Stores the level on the player, then dresses the player and the inventory hero for it. Without a
// player the level is kept nowhere, yet the hero still changes.
void HardCodedGameplay::setPlayerExoLevel(int p_Level)
{
  // Raised to at least 1 before anything is stored, so the saved number and the worn models can't
  // differ.
  const int level = exoLevelOf(p_Level);
  if (GameObject* player = m_Player.player)
  {
    const NonRTTIAny value(level, Name32("Int"));
    // A player made without the value gets it, so that the save game finds it there.
    if (!player->setAny(kExoLevelProperty, value))
      player->addDynamicValue(kExoLevelProperty, value);
    // The save game carries the player's values in its data component.
    if (GenericDataComponent* data = player->findComponent<GenericDataComponent>())
      data->setIntVariable(kExoLevelProperty, level);
  }
  else
    logOutfit("Vantrel::HardCodedGameplay::setPlayerExoLevel", __LINE__, 2,
              String("No player to keep exo level ") + StringUtil::toString(level) + " on.");
  applyExoLevelToCharacter(level, m_Player.player);
  applyExoLevelToCharacter(level, m_Player.heroInventory);
}

// Puts the scavenger body models on the parts and the exo piece of the given level on each part's
// attachment child. It stores nothing; setPlayerExoLevel does that.
void HardCodedGameplay::applyExoLevelToCharacter(int p_Level, GameObject* p_Character)
{
  if (p_Character == nullptr)
    return;
  // Every level wears the exo models of its own number.
  const String levelText = StringUtil::toString(exoLevelOf(p_Level));
  const std::array<ExoPart, 7>& parts = exoParts();
  for (size_t i = 0u; i < parts.size(); ++i)
  {
    // A missing part is skipped without a message, whereas a part that lacks its exo attachment is
    // logged below.
    GameObject* part = p_Character->getChildByName(parts[i].child);
    if (part == nullptr)
      continue;
    if (parts[i].bodyModel != nullptr)
    {
      if (ModelComponent* body = modelOf(part))
        setModelNameIfDifferent(*body, Name32(parts[i].bodyModel));
    }
    // By now the body model has been set, so a part without an attachment still ends up with the
    // scavenger model.
    ModelComponent* exo = modelOf(part->getChildByName(kExoAttachmentChild));
    if (exo == nullptr)
    {
      logOutfit("Vantrel::HardCodedGameplay::applyExoLevelToCharacter", __LINE__, 2,
                String("No exo attachment on ") + part->getName().getString() + " of " + p_Character->getName().getString() +
                    "; its exo piece is not worn.");
      continue;
    }
    // The zero belongs to the prefix and is no padding: level 3 on the head gives
    // "item_exo_head_03", level 12 gives "item_exo_head_012".
    setModelNameIfDifferent(*exo, Name32(String(parts[i].exoModelPrefix) + levelText));
  }
}

// Copies the look from the player to the menu hero in independent steps: face, gear slots,
// animation hint, gear pieces and drone. A component missing on either side skips only its own
// step.
void HardCodedGameplay::copyPlayerLookToMenuCharacter()
{
  VantrelAppModule* module = appModule();
  GameObject* player = module != nullptr ? module->getPlayer() : nullptr;
  GameObject* hero = module != nullptr ? module->getPlayerInventoryObject() : nullptr;
  if (player == nullptr || hero == nullptr)
    return;

  const GameObject* playerHead = player->getChildByName(kHeadChild);
  const GameObject* heroHead = hero->getChildByName(kHeadChild);
  const MorphMeshComponent* playerMorph = playerHead != nullptr ? playerHead->findComponent<MorphMeshComponent>() : nullptr;
  MorphMeshComponent* heroMorph = heroHead != nullptr ? heroHead->findComponent<MorphMeshComponent>() : nullptr;
  // Needs the morph component on both heads; the player's is only read, and the hero's takes over
  // the preset.
  if (playerMorph != nullptr && heroMorph != nullptr)
    heroMorph->copyPresetFromComponentAndGenerate(*playerMorph);

  const CombatGearComponent* playerGear = player->findComponent<CombatGearComponent>();
  CombatGearComponent* heroGear = hero->findComponent<CombatGearComponent>();
  if (playerGear != nullptr && heroGear != nullptr)
  {
    // Only slots 0 and 1 are copied, and by item type name, so the hero needs no item instances of
    // its own.
    for (uint32_t slot = 0u; slot < 2u; ++slot)
      heroGear->setCombatGearSlotItemTypeName(slot, playerGear->getCombatGearSlotItemTypeName(slot));
  }

  const SkeletalAnimationComponent* playerAnimation = player->findComponent<SkeletalAnimationComponent>();
  SkeletalAnimationComponent* heroAnimation = hero->findComponent<SkeletalAnimationComponent>();
  if (playerAnimation != nullptr && heroAnimation != nullptr)
    heroAnimation->setAnimationInfoSelectorHint(playerAnimation->getAnimationSelectorActionHint());

  // Pieces are paired by child name and not by index, so the two objects may order their children
  // differently. Children without a valid name, and those with no counterpart on the hero, are
  // passed over.
  for (uint32_t i = 0u; i < player->getChildCount(); ++i)
  {
    const GameObject* child = player->getChildByIndex(i);
    const CombatGearPieceComponent* piece = child != nullptr ? child->findComponent<CombatGearPieceComponent>() : nullptr;
    if (piece == nullptr || !child->getNameAsChild().valid())
      continue;
    const GameObject* heroChild = hero->getChildByName(child->getNameAsChild());
    // The hero is given the type name that the player's piece shows, whether that came from a worn
    // item or from the level data.
    if (CombatGearPieceComponent* heroPiece = heroChild != nullptr ? heroChild->findComponent<CombatGearPieceComponent>() : nullptr)
      heroPiece->setItemTypeName(shownItemTypeName(*piece));
  }

  GameObject* heroDrone = m_Player.heroInventoryChild;
  ModelComponent* heroDroneModel = modelOf(heroDrone);
  // Without a drone model on the player's side the hero's drone keeps the model it has.
  const ModelComponent* droneModel = modelOf(m_Player.playerDrone);
  if (heroDroneModel != nullptr && droneModel != nullptr)
    heroDroneModel->setModelName(droneModel->getModelName());
}
} // namespace Vantrel
