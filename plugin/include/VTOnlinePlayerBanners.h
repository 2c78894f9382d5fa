#pragma once
// The banners players place for one another. A level shows at most two: the player's own
// banner and one banner of another player, dressed in its owner's look and gear, which the
// player may touch once for experience. The own banner stays until the master server retires
// it; its owner is then rewarded once with the share of players who found it.
// File-scope state on the game thread; nothing is locked.

#include "TesselFoundationMemory.h"
#include "TesselFoundationName32.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

namespace Tessel::Core
{
class GameObject;
} // namespace Tessel::Core

namespace Tessel::UI3D
{
class Shape;
} // namespace Tessel::UI3D

namespace Vantrel
{
struct OnlineBannerRecord;

namespace PlayerBanners
{
using Tessel::Foundation::Name32;

// The spawn point the application module carries into every level; it spawns both banners.
inline constexpr Name32 kBannerSpawnPoint{0xECA55E85u};
// The hint names of the two banner objects.
inline constexpr Name32 kOwnBannerHint{0x17EC6386u};
inline constexpr Name32 kRemoteBannerHint{0xFE8CFC7Fu};

void init();
void onLevelLoaded();
void setRemoteBanner(const OnlineBannerRecord& p_Record);
void clearRemoteBanner();
void setOwnBanner(const OnlineBannerRecord& p_Record);
void clearOwnBanner();
void setOwnBannerId(int32_t p_Id);
void updateOwnBannerCounters(int32_t p_BannerId, uint16_t p_TimesShown, uint16_t p_TimesFound, bool p_Retired, bool p_Force);
void refreshOwnBannerIfChanged();
void refreshOwnBanner();
void applyRemoteBanner();
void onPlayerNamesUpdated();
void update(float p_Seconds);
void setDebugViewEnabled(bool p_Enabled);
// Plants the player's banner where they stand, or with p_MarkOnly only marks the spot for the
// placement that follows. A refusal tells the player why; true when placed or marked.
bool placeBanner(bool p_MarkOnly);
// The interaction of a banner object ran: only the remote banner, once, rewards and reports.
void onBannerTouched(Tessel::Core::GameObject* p_Object);
Tessel::Foundation::String getOwnPlayerName();
Tessel::Foundation::String getRemotePlayerName();
float getOwnBannerReward();
float getFoundFraction();

// Places a banner object, its label and its figure from the record; false when the object the
// banner stands on is missing or switched off (the figure is then not dressed).
bool applyBannerRecord(Tessel::Core::GameObject* p_BannerObject, Tessel::UI3D::Shape* p_Label,
                       const OnlineBannerRecord& p_Record);
// A ray against the level's static geometry (game units); true for a hit on static ground,
// with the name of the game object hit (blank for plain geometry). Without a hit the end point
// and the reversed direction come back.
bool raycastPlacement(const glm::vec3& p_Start, const glm::vec3& p_Direction, float p_Length, glm::vec3& p_HitPosition,
                      glm::vec3& p_HitNormal, Name32& p_ObjectName);

// What the feature holds, for the HUD, the notices and the checks of the game's tests.
const OnlineBannerRecord& getOwnBanner();
const OnlineBannerRecord& getRemoteBanner();
bool isOwnBannerPlaced();
bool isRemoteBannerAvailable();
bool isRemoteBannerShown();
bool isPlacementPending();
Tessel::Core::GameObject* getOwnBannerObject();
Tessel::Core::GameObject* getRemoteBannerObject();
} // namespace PlayerBanners
} // namespace Vantrel
