#pragma once
// The platform's storage of user files (save games, custom key bindings). Loads and deletes
// are requested at any time and complete later on the game thread: the application delivers
// the completions once per frame (deliverCompletions), each to its callback with the user
// data it was given.

#include "TesselFoundationStringUtil.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tessel::Core
{
class PlatformSaveFileSystem
{
public:
  // Results of a load: the bytes came; there is no such file; the file is there but cannot be
  // used (unreadable, or larger than kMaxFileSize).
  static constexpr uint32_t kLoadResultLoaded = 1u;
  static constexpr uint32_t kLoadResultNotFound = 2u;
  static constexpr uint32_t kLoadResultDamaged = 3u;
  // Results of a delete.
  static constexpr uint32_t kDeleteResultDeleted = 1u;
  static constexpr uint32_t kDeleteResultFailed = 2u;
  static constexpr size_t kMaxFileSize = 16u * 1024u * 1024u;
  // Results of a store.
  static constexpr uint32_t kStoreResultStored = 1u;
  static constexpr uint32_t kStoreResultFailed = 2u;

  // The bytes and size are valid during the call only (null and 0 unless loaded).
  using LoadCallback = void (*)(uint32_t p_Result, const uint8_t* p_Data, size_t p_Size, void* p_UserData);
  using DeleteCallback = void (*)(uint32_t p_Result, void* p_UserData);
  using StoreCallback = void (*)(uint32_t p_Result, void* p_UserData);

  static void tryToLoadSaveFileAsync(const Foundation::String& p_Path, LoadCallback p_Callback, void* p_UserData);
  // A null callback asks for no completion.
  static void tryToDeleteSaveFileAsync(const Foundation::String& p_Path, DeleteCallback p_Callback, void* p_UserData);
  // Writes the bytes into the file at the delivery, through a temporary file renamed over it,
  // so a failed write leaves the earlier file as it was. The bytes stay the caller's and must
  // live until the completion. The flag is the platform's (replace a file already there); the
  // stand-in always replaces. A null callback asks for no completion.
  static void tryToStoreSaveFileAsync(const Foundation::String& p_Path, const uint8_t* p_Data, size_t p_Size,
                                      bool p_Replace, StoreCallback p_Callback, void* p_UserData);
  // Carries out the requests made so far, in order, and calls their callbacks; requests a
  // callback makes wait for the next delivery. The number of requests completed.
  static uint32_t deliverCompletions();
  static size_t getPendingCount() { return ms_Pending.size(); }

private:
  struct Request
  {
    bool load = true;
    Foundation::String path;
    LoadCallback onLoaded = nullptr;
    DeleteCallback onDeleted = nullptr;
    void* userData = nullptr;
    bool store = false;
    const uint8_t* data = nullptr;
    size_t size = 0u;
    StoreCallback onStored = nullptr;
  };
  static inline std::vector<Request> ms_Pending;
};
} // namespace Tessel::Core
