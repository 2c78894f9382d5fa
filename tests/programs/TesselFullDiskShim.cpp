// A disk that fills up in the middle of a run, for the tests that start a program and check how
// it ends: preloaded into the program (LD_PRELOAD), every file it opens for writing under the
// folder TESSEL_TEST_FULL_DISK_FOLDER names is opened on /dev/full instead, so the open succeeds
// as on a disk with a little room left and every write that reaches the disk fails with ENOSPC.
// The program's own checks of its output paths before the run see the real folder.

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
using OpenFunction = FILE* (*)(const char*, const char*);

bool opensForWriting(const char* p_Mode)
{
  return p_Mode != nullptr && (std::strchr(p_Mode, 'w') != nullptr || std::strchr(p_Mode, 'a') != nullptr ||
                               std::strchr(p_Mode, '+') != nullptr);
}

const char* fullFolder()
{
  static const char* s_Folder = std::getenv("TESSEL_TEST_FULL_DISK_FOLDER");
  return s_Folder != nullptr && *s_Folder != '\0' ? s_Folder : nullptr;
}

bool onTheFullDisk(const char* p_Path, const char* p_Mode)
{
  const char* folder = fullFolder();
  if (folder == nullptr || p_Path == nullptr || !opensForWriting(p_Mode))
    return false;
  const size_t length = std::strlen(folder);
  return std::strncmp(p_Path, folder, length) == 0 && p_Path[length] == '/';
}

FILE* openThrough(const char* p_Entry, const char* p_Path, const char* p_Mode)
{
  const auto next = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, p_Entry));
  return next(onTheFullDisk(p_Path, p_Mode) ? "/dev/full" : p_Path, p_Mode);
}
} // namespace

extern "C" FILE* fopen(const char* p_Path, const char* p_Mode)
{
  return openThrough("fopen", p_Path, p_Mode);
}

extern "C" FILE* fopen64(const char* p_Path, const char* p_Mode)
{
  return openThrough("fopen64", p_Path, p_Mode);
}
