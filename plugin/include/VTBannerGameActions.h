#pragma once
// The two game actions through which game data reaches the banners: placing the player's
// banner (the end of the sequence the banner item starts) and touching another player's banner
// (the remote banner's interaction). Each is one action object, registered under its type name
// from program start to exit, with data and a description that carry nothing of their own.

#include "TesselCoreGameAction.h"

namespace Vantrel
{
class PlacePlayerBannerActionDataDesc : public Tessel::Core::GameActionDataDesc
{
public:
  static constexpr Tessel::Foundation::Name32 kTypeName{0xCF57D734u};
  PlacePlayerBannerActionDataDesc() : GameActionDataDesc(kTypeName) {}
};

class PlacePlayerBannerActionData : public Tessel::Core::GameActionData
{
public:
  PlacePlayerBannerActionData();
  Tessel::Foundation::Name32 getTypeName() const override { return PlacePlayerBannerActionDataDesc::kTypeName; }
  Tessel::Core::Ptr<Tessel::Core::GameActionDataDesc> createDescriptionObject() const override;
};

class PlacePlayerBannerAction : public Tessel::Core::GameAction
{
public:
  PlacePlayerBannerAction() : GameAction(PlacePlayerBannerActionDataDesc::kTypeName) {}
  // Places the banner, at the spot marked before when there is one; target and data are not read.
  void run(Tessel::Core::GameObject* p_Object, Tessel::Core::GameActionData* p_Data, void* p_Argument1 = nullptr,
           void* p_Argument2 = nullptr) override;
  Tessel::Core::Ptr<Tessel::Core::GameActionData> createData() override;
};

class TouchPlayerBannerActionDataDesc : public Tessel::Core::GameActionDataDesc
{
public:
  static constexpr Tessel::Foundation::Name32 kTypeName{0x6A54F38Cu};
  TouchPlayerBannerActionDataDesc() : GameActionDataDesc(kTypeName) {}
};

class TouchPlayerBannerActionData : public Tessel::Core::GameActionData
{
public:
  TouchPlayerBannerActionData();
  Tessel::Foundation::Name32 getTypeName() const override { return TouchPlayerBannerActionDataDesc::kTypeName; }
  Tessel::Core::Ptr<Tessel::Core::GameActionDataDesc> createDescriptionObject() const override;
};

class TouchPlayerBannerAction : public Tessel::Core::GameAction
{
public:
  TouchPlayerBannerAction() : GameAction(TouchPlayerBannerActionDataDesc::kTypeName) {}
  // Touches the banner object whose interaction ran the action.
  void run(Tessel::Core::GameObject* p_Object, Tessel::Core::GameActionData* p_Data, void* p_Argument1 = nullptr,
           void* p_Argument2 = nullptr) override;
  Tessel::Core::Ptr<Tessel::Core::GameActionData> createData() override;
};

// True while both banner actions are registered (they are from program start on).
bool areBannerGameActionsRegistered();
} // namespace Vantrel
