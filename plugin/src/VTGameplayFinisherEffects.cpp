// What the scripted rules do to the lights and effects of characters: a finisher's victim and a
// destroyed drone lose the glow of everything they carry, a finished victim's parts stay drawn
// while they fly, and the player switches the lights of the armour.

#include "TesselCoreAttachToBoneComponent.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreCombatGearPieceComponent.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLightComponent.h"
#include "TesselCoreLog.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreMorphMeshComponent.h"
#include "TesselCoreParticleGpuEffectComponent.h"
#include "TesselCoreSoundComponent.h"
#include "VTApplicationModule.h"
#include "VTArmorItemData.h"
#include "VTGameplay.h"

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
constexpr float kEffectFadeSeconds = 0.5f;
constexpr uint32_t kEffectFadeMode = 10u;
const Name32 kLightIntensityProperty(0x8A8AF7BDu);
const Name32 kGpuEmissionRateFactorProperty(0xF56AF122u);
const Name32 kGpuEmissionAlphaFactorProperty(0x9990A804u);
// The armour's light object: a child of the character, or hung on one of its bones.
const Name32 kArmorLightObject(0x75DA5D4Du);
const Name32 kUpperBodyChild("upperbody");
constexpr float kArmorPointLightShadowBias = 0.05f;
constexpr float kArmorSpotLightShadowBias = 0.1f;
const Name32 kArmorLightsOnText(0x3B73D9A4u);
const Name32 kArmorLightsOffText(0x7B1E8DAAu);
const Name32 kNoArmorLightsText(0x67D74B3Fu);

// The object a fade-out starts from: the event's object, or the object that raised it (the
// destroyed drone raises the event on itself).
GameObject* fadeOutSubject(const EventArgs* p_Args)
{
  if (p_Args == nullptr)
    return nullptr;
  if (p_Args->getType() == EventArgs::kTypeObject)
    return dynamic_cast<GameObject*>(static_cast<const ObjectEventArgs*>(p_Args)->getObject());
  return dynamic_cast<GameObject*>(p_Args->getSender());
}

// A fade-out list holds a bounded number of objects; what does not fit keeps its glow.
void appendFadeObject(GameObject* p_Object, HardCodedGameplay::WeaponEffectObjects& p_List)
{
  if (p_List.full())
  {
    LogManager::getDefaultLog()->logMessage(__FILE__, "Vantrel::HardCodedGameplay::collectWeaponEffectObjects", __LINE__, 2,
                                            "Too many objects to fade out, leaving " + p_Object->getName().getString());
    return;
  }
  p_List.push_back(p_Object);
}

void appendBoneAttachments(const GameObject* p_Object, HardCodedGameplay::WeaponEffectObjects& p_List)
{
  const AttachToBoneComponent* attachments = p_Object->findComponent<AttachToBoneComponent>();
  if (attachments == nullptr)
    return;
  for (uint32_t id = 0u; id < attachments->getAttachEntryCount(); ++id)
  {
    if (GameObject* attached = attachments->getAttachedObject(id))
      appendFadeObject(attached, p_List);
  }
}

// The component (or the object itself) that carries the property.
Object* propertyOwner(GameObject* p_Object, Name32 p_Property)
{
  if (p_Object->hasProperty(p_Property))
    return p_Object;
  for (uint32_t i = 0u; i < p_Object->getComponentCount(); ++i)
  {
    GameObjectComponent* component = p_Object->getComponentByIndex(i);
    if (component != nullptr && component->hasProperty(p_Property))
      return component;
  }
  return nullptr;
}

// The armour's light object of the character; null without one.
GameObject* findArmorLightObject(const GameObject* p_Character)
{
  if (GameObject* child = p_Character->getChildByName(kArmorLightObject))
    return child;
  const AttachToBoneComponent* attachments = p_Character->findComponent<AttachToBoneComponent>();
  return attachments != nullptr ? attachments->getAttachedObjectByName(kArmorLightObject) : nullptr;
}

// The light sub-models of the upper-body armour piece the character wears; 0 without them.
uint32_t armorLightMask(const GameObject* p_UpperBody)
{
  const CombatGearPieceComponent* piece = p_UpperBody != nullptr ? p_UpperBody->findComponent<CombatGearPieceComponent>() : nullptr;
  const ItemType* type = piece != nullptr ? piece->getItemType() : nullptr;
  const ItemTypeAdditionalData* data = type != nullptr ? type->getAdditionalData().getLive() : nullptr;
  if (data == nullptr || data->getTypeName() != ItemDataArmorPiece::getStaticTypeName())
    return 0u;
  return static_cast<const ItemDataArmorPiece*>(data)->getDesc().UpperBodySubModelVisibilityMask;
}
} // namespace

bool HardCodedGameplay::onEventFadeOutWeaponEffects(const EventArgs* p_Args)
{
  GameObject* subject = fadeOutSubject(p_Args);
  if (subject == nullptr)
    return false;
  WeaponEffectObjects objects;
  collectWeaponEffectObjects(subject, objects);
  for (GameObject* object : objects)
    fadeOutObjectEffects(object);
  return false;
}

void HardCodedGameplay::collectWeaponEffectObjects(GameObject* p_Object, WeaponEffectObjects& p_List)
{
  if (p_Object == nullptr)
    return;
  for (uint32_t i = 0u; i < p_Object->getChildCount(); ++i)
    collectWeaponEffectObjects(p_Object->getChildByIndex(i), p_List);
  appendBoneAttachments(p_Object, p_List);
  if (const CombatGearComponent* gear = p_Object->findComponent<CombatGearComponent>())
  {
    // A weapon held in both roles is visited twice, as the gear reports it.
    for (uint32_t type = 0u; type < 2u; ++type)
    {
      if (const GameObject* weapon = gear->getWeapon(type))
        appendBoneAttachments(weapon, p_List);
    }
  }
  appendFadeObject(p_Object, p_List);
}

void HardCodedGameplay::fadeOutObjectEffects(GameObject* p_Object)
{
  if (p_Object == nullptr)
    return;
  if (p_Object->getIdleAnimationName().valid())
    p_Object->setIdleAnimationName(Name32::Blank);
  m_WeaponEffectNames.clear();
  if (const LightComponent* light = p_Object->findComponent<LightComponent>())
  {
    m_WeaponEffectNames.push_back(kLightIntensityProperty);
    if (light->m_ScatteringEnabled)
      m_WeaponEffectNames.push_back(Name32(LightComponent::kScatteringIntensityProperty));
  }
  if (p_Object->findComponent<ParticleGpuEffectComponent>() != nullptr)
  {
    m_WeaponEffectNames.push_back(kGpuEmissionRateFactorProperty);
    m_WeaponEffectNames.push_back(kGpuEmissionAlphaFactorProperty);
  }
  for (Name32 name : m_WeaponEffectNames)
  {
    Object* owner = propertyOwner(p_Object, name);
    // The fade runs on real time: a finisher's slow motion must not hold the glow.
    if (Interpolator* fade = owner != nullptr ? owner->animate(name, 0.0f, kEffectFadeSeconds, kEffectFadeMode) : nullptr)
      fade->setClock(nullptr);
  }
  if (SoundComponent* sounds = p_Object->findComponent<SoundComponent>())
  {
    for (SoundLoop& loop : sounds->m_SoundLoops)
      loop.setSoundLoopFlags(loop.getSoundLoopFlags() & ~1u);
  }
  for (uint32_t i = 0u; i < p_Object->getChildCount(); ++i)
    fadeOutObjectEffects(p_Object->getChildByIndex(i));
}

bool HardCodedGameplay::setArmorLightsVisible(GameObject* p_Character, bool p_Visible, bool p_Notify)
{
  if (p_Character == nullptr)
    return false;
  bool switched = false;
  if (GameObject* lights = findArmorLightObject(p_Character))
  {
    switched = true;
    lights->setActive(p_Visible);
    for (uint32_t i = 0u; i < lights->getChildCount(); ++i)
    {
      if (LightComponent* light = lights->getChildByIndex(i)->findComponent<LightComponent>())
        light->m_ShadowBias = light->getLightType() == LightComponent::Type::kSpot ? kArmorSpotLightShadowBias : kArmorPointLightShadowBias;
    }
  }
  GameObject* upperBody = p_Character->getChildByName(kUpperBodyChild);
  if (const uint32_t mask = armorLightMask(upperBody); mask != 0u)
  {
    switched = true;
    const GameObject* model = upperBody->getChildByName(kUpperBodyChild);
    // A character without the armour's model has nothing to show; it is passed over unreported.
    if (ModelComponent* component = model != nullptr ? model->findComponent<ModelComponent>() : nullptr)
    {
      const uint32_t flags = component->getSubModelVisibilityFlags();
      component->setSubModelVisibilityFlags(p_Visible ? (flags | mask) : (flags & ~mask));
    }
  }
  if (p_Notify)
  {
    const Name32 text = !switched ? kNoArmorLightsText : p_Visible ? kArmorLightsOnText : kArmorLightsOffText;
    Application* application = Application::getInstancePtr();
    if (auto* module = application != nullptr ? dynamic_cast<VantrelAppModule*>(application->getApplicationModule()) : nullptr)
      module->addGenericNotificationById(text, Name32::Blank, 5.0f, true, Name32::Blank, true, 0u, Name32::Blank, Name32::Blank);
  }
  return switched;
}

} // namespace Vantrel
