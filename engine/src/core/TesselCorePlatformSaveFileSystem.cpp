/*
 * Queues loads, stores and deletes of save files and carries them out later, in the order they
 * were asked for. The three request methods only append to the shared list ms_Pending; the disk is
 * not touched until deliverCompletions runs, which does the file work on its caller's thread and
 * calls each request's callback right after its own operation. The list is used without a lock
 * here, so requests and delivery belong on one thread.
 */
#include "TesselCorePlatformSaveFileSystem.h"

#include "TesselCoreFileWriter.h"
#include "TesselFoundationWholeFile.h"
#include "TesselCoreLog.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace Tessel::Core
{
namespace
{
void logSaveFile(const char* p_Function, int p_Line, int p_Level, const Foundation::String& p_Text)
{
  LogManager::getDefaultLog()->logMessage(__FILE__, p_Function, p_Line, p_Level, p_Text);
}

// The file's bytes; the result says whether they came.
uint32_t readFile(const Foundation::String& p_Path, std::vector<uint8_t>& p_Bytes)
{
  const Foundation::WholeFile file = Foundation::readWholeFile(p_Path.c_str(), PlatformSaveFileSystem::kMaxFileSize, p_Bytes);
  if (file.missing())
    return PlatformSaveFileSystem::kLoadResultNotFound;
  if (!file.read())
  {
    logSaveFile(__func__, __LINE__, 2, "The user file '" + p_Path + "' cannot be used: " + file.reason.c_str());
    return PlatformSaveFileSystem::kLoadResultDamaged;
  }
  return PlatformSaveFileSystem::kLoadResultLoaded;
}

bool writeFile(const Foundation::String& p_Path, const uint8_t* p_Data, size_t p_Size)
{
  return FileWriter::writeAtomically(p_Path, p_Data, p_Size);
}
} // namespace

void PlatformSaveFileSystem::tryToLoadSaveFileAsync(const Foundation::String& p_Path, LoadCallback p_Callback,
                                                    void* p_UserData)
{
  ms_Pending.push_back(Request{true, p_Path, p_Callback, nullptr, p_UserData});
}

void PlatformSaveFileSystem::tryToDeleteSaveFileAsync(const Foundation::String& p_Path, DeleteCallback p_Callback,
                                                      void* p_UserData)
{
  ms_Pending.push_back(Request{false, p_Path, nullptr, p_Callback, p_UserData});
}

void PlatformSaveFileSystem::tryToStoreSaveFileAsync(const Foundation::String& p_Path, const uint8_t* p_Data, size_t p_Size,
                                                     bool, StoreCallback p_Callback, void* p_UserData)
{
  Request request;
  request.load = false;
  request.store = true;
  request.path = p_Path;
  // Only the pointer is queued, so the caller's buffer has to stay alive and unchanged until the
  // store has been delivered.
  request.data = p_Data;
  request.size = p_Size;
  request.onStored = p_Callback;
  request.userData = p_UserData;
  ms_Pending.push_back(request);
}

uint32_t PlatformSaveFileSystem::deliverCompletions()
{
  std::vector<Request> requests;
  // Taking the whole list first lets a callback queue new requests without disturbing this loop;
  // they wait for the next call.
  requests.swap(ms_Pending);
  for (const Request& request : requests)
  {
    // A store carries load = false just as a delete does, so its own flag has to be tested before
    // the delete code below is reached.
    if (request.store)
    {
      const bool stored = writeFile(request.path, request.data, request.size);
      if (!stored)
        logSaveFile(__func__, __LINE__, 2, "Could not write the user file '" + request.path + "'");
      if (request.onStored != nullptr)
        request.onStored(stored ? kStoreResultStored : kStoreResultFailed, request.userData);
      continue;
    }
    if (request.load)
    {
      // The buffer dies with this block, so a load callback must copy what it keeps. An empty
      // buffer reaches it as null and size 0.
      std::vector<uint8_t> bytes;
      const uint32_t result = readFile(request.path, bytes);
      if (request.onLoaded != nullptr)
        request.onLoaded(result, bytes.empty() ? nullptr : bytes.data(), bytes.size(), request.userData);
      continue;
    }
    std::error_code error;
    // remove also returns false, without an error, for a file that is not there, so deleting a
    // missing file reports failure.
    const bool deleted = std::filesystem::remove(std::filesystem::path(request.path.c_str()), error);
    if (deleted)
      logSaveFile(__func__, __LINE__, 0, "Deleted the user file '" + request.path + "'");
    else
      logSaveFile(__func__, __LINE__, 2, "Could not delete the user file '" + request.path + "'");
    if (request.onDeleted != nullptr)
      request.onDeleted(deleted ? kDeleteResultDeleted : kDeleteResultFailed, request.userData);
  }
  return uint32_t(requests.size());
}
} // namespace Tessel::Core
