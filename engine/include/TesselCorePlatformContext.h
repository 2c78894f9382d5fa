#pragma once
// Platform contexts: the store the game runs under. The store's context keeps the player's
// cloud saves; on this platform they live in a local directory: $VANTREL_CLOUD_SAVE_DIR,
// else "vantrel/cloud_saves" in the user's data directory ($XDG_DATA_HOME, else
// ~/.local/share).

#include "TesselCoreObject.h"
#include "TesselCoreSingleton.h"
#include "TesselFoundationStringUtil.h"

#include <cstdint>
#include <functional>

namespace Tessel::Core
{
class Application;

// 0 is success.
using PlatformContextResult = int32_t;
inline constexpr PlatformContextResult kPlatformContextOk = 0;
inline constexpr PlatformContextResult kPlatformContextUnavailable = 1;

class PlatformContext : public Object, public Singleton<PlatformContext>
{
public:
  PlatformContext() = default;
  ~PlatformContext() override = default;

  // Fired on the context when the store changes the player's gameplay option; the
  // arguments carry the new value as a 32-bit integer (AnyEventArgs, 1 for on).
  static const Foundation::Name32 EventGameplayOptionChanged;

  virtual PlatformContextResult initialize() { return kPlatformContextOk; }
  virtual void checkChunkAvailability() {}
  virtual void onPostApplicationInit(Application* p_Application) {}
  bool isInitialized() const { return m_Initialized; }
  // The signed-in player's name on the platform; blank without a platform account.
  static const Foundation::String& getPlatformPlayerName() { return ms_PlatformPlayerName; }
  static void setPlatformPlayerName(const Foundation::String& p_Name) { ms_PlatformPlayerName = p_Name; }
  static inline Foundation::String ms_PlatformPlayerName;

  // Whether the player may see content other players made: 0 not known yet (the platform
  // still asks), 1 available, 2 restricted by the account's settings, 3 blocked. The stand-in
  // reports 1 unless a caller sets another answer.
  static constexpr uint32_t kUGCUnknown = 0u;
  static constexpr uint32_t kUGCAvailable = 1u;
  static constexpr uint32_t kUGCRestricted = 2u;
  static constexpr uint32_t kUGCBlocked = 3u;
  virtual uint32_t getUGCAvailability() const { return m_UGCAvailability; }
  void setUGCAvailability(uint32_t p_Availability) { m_UGCAvailability = p_Availability; }
  // Asks the platform to show its own notice about restricted content; false when it has
  // none (the stand-in's platform has none), so the game shows its own.
  virtual bool showUGCRestrictionNotification()
  {
    ++m_UGCRestrictionNotices;
    return false;
  }
  uint32_t getUGCRestrictionNoticeCount() const { return m_UGCRestrictionNotices; }
  // Whether the platform can show another player's profile page: the stand-in's platform has
  // no profiles, so it answers false unless a caller says otherwise.
  static bool arePlayerProfilesAvailable() { return ms_PlayerProfilesAvailable; }
  static void setPlayerProfilesAvailable(bool p_Available) { ms_PlayerProfilesAvailable = p_Available; }
  static inline bool ms_PlayerProfilesAvailable = false;
  // Shows the player's profile page. The stand-in's platform has none: with a launch recorder
  // set the request goes to it ("showPlayerProfile" with the decimal id) and answers true;
  // otherwise it is refused with a warning.
  static bool showPlayerProfile(uint64_t p_PlayerId);
  // Opens a web page in the desktop's browser. Only "http://" and "https://" addresses
  // without blanks or control characters are handed on (as one argument, never through a
  // shell); any other text is refused with a warning. True when the page was handed on.
  static bool openURL(const Foundation::String& p_Address);
  static bool isWebAddress(const Foundation::String& p_Address);
  // Ends this run and starts the program again with the same arguments; answers (false)
  // only when the new run could not be started.
  static bool restart();
  // While set, openURL and restart hand their request to the recorder ("openURL" with the
  // address, "restart" with an empty text) instead of to the system: tests and tools watch
  // what the game asks for without opening a browser or ending the run.
  using LaunchRecorder = std::function<void(const char* p_Request, const Foundation::String& p_Argument)>;
  static void setLaunchRecorder(LaunchRecorder p_Recorder) { ms_LaunchRecorder = std::move(p_Recorder); }
  static inline LaunchRecorder ms_LaunchRecorder;

  // The signed-in player's platform id: $VANTREL_PLAYER_ID (a decimal number), else 1. Other
  // players' ids come with their records from the master server.
  static uint64_t getPlayerID();
  // Looks the ids' display names up in the name table file (kPlayerNameFile in the user
  // directory, Application::getUserDirectory) and keeps every one it finds in the name table;
  // the completion runs on the game thread before the call returns, with true only when every
  // id got a name. The file is one JSON object:
  //   { "names": { "<decimal player id>": "<display name>", ... } }
  // a missing or unreadable file finds no name; names are cut at kMaxPlayerNameLength bytes.
  static constexpr const char* kPlayerNameFile = "player_names.json";
  static constexpr size_t kMaxPlayerNameLength = 64u;
  using PlayerNamesCompletion = void (*)(bool p_Success);
  static void retrievePlayerNames(const uint64_t* p_Ids, uint32_t p_Count, PlayerNamesCompletion p_Completion);
  // The name the last look-ups found for the id; empty when none did.
  static Foundation::String getPlayerNameFromLUT(uint64_t p_Id);
  // Empties the name table.
  static void resetPlayerNameLUT();

protected:
  uint32_t m_UGCAvailability = kUGCAvailable;
  uint32_t m_UGCRestrictionNotices = 0u;
  bool m_Initialized = false;
};

class SteamPlatformContext : public PlatformContext
{
public:
  SteamPlatformContext(int p_AppId, bool p_Flag);
  ~SteamPlatformContext() override;

  // Makes the cloud-save directory when it is missing; kPlatformContextUnavailable when it
  // cannot be made.
  PlatformContextResult initialize() override;
  void checkChunkAvailability() override;
  void onPostApplicationInit(Application* p_Application) override;

  // Deletes every file in the cloud-save directory. True only when the directory was
  // reachable and every file in it is gone.
  bool wipeCloudSaves();
  const Foundation::String& getCloudSaveDirectory() const { return m_CloudDirectory; }
  int getAppId() const { return m_AppId; }

private:
  int m_AppId;
  Foundation::String m_CloudDirectory;
};
} // namespace Tessel::Core
