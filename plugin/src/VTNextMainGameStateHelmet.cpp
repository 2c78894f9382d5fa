// Helmet and player model visibility: the helmet setting shows or hides the helmet models of
// the player's head gear and sets the head's morph add-ons (the hair a helmet would cover);
// photo mode asks whether the player's model is shown and shows or hides it.

#include "TesselCoreApplication.h"
#include "TesselCoreCombatGearPieceComponent.h"
#include "TesselCoreItem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreMorphMeshComponent.h"
#include "VTApplicationModule.h"
#include "VTArmorItemData.h"
#include "VTGameplay.h"
#include "VTNextMainGameState.h"

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
// This hash names the player's head child and also the children below it that
// updateHelmetVisibility collects as models, so a change here affects both lookups.
const Name32 kHead(0x18E203C0u);
const Name32 kHelmetChild(0x16F1C7C2u);
const Name32 kBareHead("item_armor_piece_no_defense_head");
constexpr uint32_t kHelmetModelCapacity = 64u;
constexpr uint8_t kBareHeadAddOns = 3u;

// The values are compared with the preset number the application module returns, so they have to
// match what that setting stores.
enum HelmetPreset : uint8_t
{
  kHelmetOnAlways = 0u,
  kHelmetOnCombatZones = 1u,
  kHelmetOnNever = 2u
};
} // namespace

// Works out from the preset whether to hide, then either hides the head's models and sets fixed
// add-on flags, or shows them and takes the flags from the item's data. The bool argument has no
// effect on the result.
void NextMainGameState::updateHelmetVisibility(bool)
{
  Application* application = Application::getInstancePtr();
  auto* module = application != nullptr ? dynamic_cast<VantrelAppModule*>(application->getApplicationModule()) : nullptr;
  if (m_PlayerObject == nullptr || LevelManager::getInstance() == nullptr || module == nullptr)
    return;
  const bool inHub = HardCodedGameplay::isSpecialRulesLevel(LevelManager::getInstance()->getMainLevelName());
  // Stays false for preset 0 and for an unknown number. Preset 1 hides in a special-rules level
  // and shows elsewhere; preset 2 hides everywhere.
  bool hide = false;
  switch (module->getPlayerHelmetVisibilityPreset())
  {
  case kHelmetOnCombatZones:
    hide = inHub;
    break;
  case kHelmetOnNever:
    hide = true;
    break;
  default:
    break;
  }
  GameObject* head = m_PlayerObject->getChildByName(kHead);
  if (head == nullptr)
    return;
  const CombatGearPieceComponent* piece = head->findComponent<CombatGearPieceComponent>();
  const ItemType* headType = piece != nullptr ? piece->getItemType() : nullptr;
  const bool bare = piece != nullptr && piece->getItemTypeName() == kBareHead;
  GameObject* models[kHelmetModelCapacity] = {};
  const uint32_t modelCount = head->getChildListByName(kHead, models, kHelmetModelCapacity);
  // Without the helmet child or at least one model, the head is left exactly as it was, morph
  // flags included.
  if (head->getChildByName(kHelmetChild) == nullptr || modelCount == 0u)
    return;
  MorphMeshComponent* morph = head->findComponent<MorphMeshComponent>();
  // The bare-head item takes this branch even with preset 0, so its models are hidden whatever the
  // player chose.
  if (bare || hide)
  {
    for (uint32_t i = 0u; i < modelCount; ++i)
    {
      if (ModelComponent* model = models[i]->findComponent<ModelComponent>())
        model->setModelVisible(false);
      models[i]->setActive(false);
    }
    if (morph != nullptr)
    {
      morph->setMorphAddOnVisibilityFlags(kBareHeadAddOns);
      morph->setMorphMeshVisible(true);
    }
    return;
  }
  // Checked after the hiding branch because hiding needs no item type; showing does, as the add-on
  // flags come from it.
  if (headType == nullptr)
    return;
  for (uint32_t i = 0u; i < modelCount; ++i)
  {
    if (ModelComponent* model = models[i]->findComponent<ModelComponent>())
      model->setModelVisible(true);
    models[i]->setActive(true);
  }
  const ItemTypeAdditionalData* data = headType->getAdditionalData().getLive();
  // The type name is compared first because static_cast does no check of its own; other data types
  // leave the morph flags unchanged.
  if (morph != nullptr && data != nullptr && data->getTypeName() == ItemDataArmorPiece::getStaticTypeName())
    morph->setMorphAddOnVisibilityFlags(static_cast<const ItemDataArmorPiece*>(data)->getDesc().MorphAddOnVisibilityFlags);
}

bool NextMainGameState::isPlayerModelVisible() const
{
  // Child 0 of the player object is taken as the model here and in setPlayerVisible, so the order
  // of the children matters. A missing player or child counts as not visible.
  const GameObject* model = m_PlayerObject != nullptr ? m_PlayerObject->getChildByIndex(0u) : nullptr;
  return model != nullptr && model->isActive();
}

void NextMainGameState::setPlayerVisible(bool p_Visible)
{
  if (GameObject* model = m_PlayerObject != nullptr ? m_PlayerObject->getChildByIndex(0u) : nullptr)
    model->setActive(p_Visible);
}
} // namespace Vantrel
