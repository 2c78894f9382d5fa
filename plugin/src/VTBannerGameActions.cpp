/*
 * Provides two game actions that let data-driven content place a player banner and react when one
 * is touched. Each action creates its data object, which points back to the single static action
 * and can in turn make a matching description. Running an action does no work of its own but
 * forwards to PlayerBanners.
 */
#include "VTBannerGameActions.h"

#include "VTOnlinePlayerBanners.h"

namespace Vantrel
{
using Tessel::Core::GameActionData;
using Tessel::Core::GameActionDataDesc;
using Tessel::Core::GameObject;
using Tessel::Core::Ptr;

namespace
{
// The one object of each action, alive from program start to exit.
PlacePlayerBannerAction s_PlacePlayerBannerAction;
TouchPlayerBannerAction s_TouchPlayerBannerAction;

template <typename Desc>
Ptr<GameActionDataDesc> makeDescription()
{
  Ptr<GameActionDataDesc> desc(new Desc());
  if (desc)
  {
    // The name is set after the defaults, so nothing that setToDefault writes can replace it.
    desc->setToDefault();
    desc->setName(Desc::kTypeName);
  }
  return desc;
}
} // namespace

PlacePlayerBannerActionData::PlacePlayerBannerActionData() : GameActionData(&s_PlacePlayerBannerAction)
{
  setName(PlacePlayerBannerActionDataDesc::kTypeName);
}

Ptr<GameActionDataDesc> PlacePlayerBannerActionData::createDescriptionObject() const
{
  return makeDescription<PlacePlayerBannerActionDataDesc>();
}

void PlacePlayerBannerAction::run(GameObject*, GameActionData*, void*, void*)
{
  PlayerBanners::placeBanner(false);
}

Ptr<GameActionData> PlacePlayerBannerAction::createData()
{
  return Ptr<GameActionData>(new PlacePlayerBannerActionData());
}

TouchPlayerBannerActionData::TouchPlayerBannerActionData() : GameActionData(&s_TouchPlayerBannerAction)
{
  setName(TouchPlayerBannerActionDataDesc::kTypeName);
}

Ptr<GameActionDataDesc> TouchPlayerBannerActionData::createDescriptionObject() const
{
  return makeDescription<TouchPlayerBannerActionDataDesc>();
}

// The object the action runs on is passed along as the banner that was touched.
void TouchPlayerBannerAction::run(GameObject* p_Object, GameActionData*, void*, void*)
{
  PlayerBanners::onBannerTouched(p_Object);
}

Ptr<GameActionData> TouchPlayerBannerAction::createData()
{
  return Ptr<GameActionData>(new TouchPlayerBannerActionData());
}

// Compares addresses, not just names: a different action found under the same name gives false,
// just as a missing one does.
bool areBannerGameActionsRegistered()
{
  return Tessel::Core::GameAction::findByName(PlacePlayerBannerActionDataDesc::kTypeName) == &s_PlacePlayerBannerAction &&
         Tessel::Core::GameAction::findByName(TouchPlayerBannerActionDataDesc::kTypeName) == &s_TouchPlayerBannerAction;
}
} // namespace Vantrel
