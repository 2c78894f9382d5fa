// The entry of every test program. Each run works in a directory of its own (in memory where the
// system offers it, see testRootBase) that holds a copy of the shipped data ("data", the working
// directory) and of the test fixtures ("tests/<area>/fixtures"), laid out as in the source tree so
// that paths such as "../tests/renderer/fixtures" resolve. The logs, caches, names files, saves and
// ImGui settings the programs write stay there and go with it; the source tree is only read.

#include "TesselTestArguments.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <signal.h>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

// What a run of the programs leaves in "data"; a copy starts without it, as a fresh checkout does.
bool isRunOutput(const fs::path& p_Relative)
{
  const std::string text = p_Relative.generic_string();
  const std::string name = p_Relative.filename().string();
  return text.starts_with("logging/") || text == "media/names_table.json" || text == "media/imgui.ini" ||
         (text.starts_with("media/shaders/vulkan/") && (name == "shader_cache.json" || p_Relative.extension() == ".cached")) ||
         text.starts_with("saves/");
}

// The programs the build places in "data/tools" are only started, never written, and are
// large, and the fonts the set-up places in "data/assets/fonts" are only read: each run links to
// them instead of copying them.
bool isLinkedInstead(const fs::path& p_Relative)
{
  const std::string text = p_Relative.generic_string();
  return text.starts_with("tools/") || text.starts_with("assets/fonts/");
}

bool copyTree(const fs::path& p_Source, const fs::path& p_Target)
{
  std::error_code error;
  fs::create_directories(p_Target, error);
  for (auto it = fs::recursive_directory_iterator(p_Source, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error))
  {
    // Both paths come from the one walk, so the relative path is lexical: resolving every
    // component on disk (fs::relative) costs a dozen system calls per file in every test process.
    const fs::path relative = it->path().lexically_relative(p_Source);
    if (isRunOutput(relative))
      continue;
    const fs::path target = p_Target / relative;
    if (it->is_directory(error))
      fs::create_directories(target, error);
    else if (isLinkedInstead(relative))
      fs::create_symlink(it->path(), target, error);
    else
      fs::copy(it->path(), target, fs::copy_options::copy_symlinks | fs::copy_options::overwrite_existing, error);
  }
  if (error)
    std::fprintf(stderr, "cannot copy '%s' to '%s': %s\n", p_Source.c_str(), p_Target.c_str(), error.message().c_str());
  return !error;
}

// The temporary root, removed when the program ends normally (also through exit()).
std::string& ownedRoot()
{
  static std::string s_Root;
  return s_Root;
}

void removeOwnedRoot()
{
  std::error_code ignored;
  if (!ownedRoot().empty())
  {
    fs::current_path(fs::temp_directory_path(), ignored);
    fs::remove_all(ownedRoot(), ignored);
  }
}

// Where the temporary roots go: the TMPDIR the run names, else the system's memory-backed
// directory when it is writable and roomy (a container's is often a few megabytes), else the
// temporary directory. Every test process creates and removes a few hundred files there, which
// costs a disk file system's journal far more than the copying itself.
fs::path testRootBase()
{
  const char* named = std::getenv("TMPDIR");
  if (named != nullptr && *named != '\0')
    return fs::temp_directory_path();
  constexpr std::uintmax_t kMemoryRootMinimumFreeBytes = std::uintmax_t(1) << 30;
  const fs::path memory = "/dev/shm";
  std::error_code error;
  if (fs::is_directory(memory, error) && access(memory.c_str(), W_OK | X_OK) == 0)
  {
    const fs::space_info space = fs::space(memory, error);
    if (!error && space.available >= kMemoryRootMinimumFreeBytes)
      return memory;
  }
  return fs::temp_directory_path();
}

// A root names its owner's process in this file.
constexpr const char* kOwnerFile = "owner";

// Removes the roots in p_Base that a test process left behind when it ended without its exit
// handlers (killed at its deadline, or by a test of a crash): in the memory-backed directory
// they would hold their memory until the machine restarts. A root is taken as abandoned only
// when its owner's process is gone and it is older than any test's deadline, so that a root of
// another process namespace sharing the directory is not removed while in use.
void removeAbandonedRoots(const fs::path& p_Base)
{
  constexpr auto kAbandonedAfter = std::chrono::hours(6);
  const auto now = fs::file_time_type::clock::now();
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(p_Base, error))
  {
    if (!entry.path().filename().string().starts_with("tessel-test-"))
      continue;
    const fs::path owner = entry.path() / kOwnerFile;
    std::error_code ignored;
    const auto written = fs::last_write_time(owner, ignored);
    if (ignored || now - written < kAbandonedAfter)
      continue;
    long pid = 0;
    if (std::FILE* file = std::fopen(owner.c_str(), "r"))
    {
      if (std::fscanf(file, "%ld", &pid) != 1)
        pid = 0;
      std::fclose(file);
    }
    if (pid > 0 && kill(pid_t(pid), 0) != 0 && errno == ESRCH)
      fs::remove_all(entry.path(), ignored);
  }
}

// Lays out the temporary root and enters its "data"; false when that is not possible.
bool enterTemporaryWorkingDirectory()
{
  const char* kRootVariable = "TESSEL_TEST_ROOT";
  // A death-test child started anew by the threadsafe style works in its parent's directory.
  const char* parentRoot = std::getenv(kRootVariable);
  if (!GTEST_FLAG_GET(internal_run_death_test).empty() && parentRoot != nullptr)
  {
    std::error_code error;
    fs::current_path(fs::path(parentRoot) / "data", error);
    return !error;
  }

  // The root's path as the system gives it back (getcwd, realpath): a TMPDIR through ".." or a
  // link would otherwise name every file of the run in two ways.
  std::error_code canonical;
  fs::path base = fs::canonical(testRootBase(), canonical);
  if (canonical)
    base = testRootBase();
  removeAbandonedRoots(base);
  std::string pattern = (base / "tessel-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr)
  {
    std::perror("mkdtemp");
    return false;
  }
  ownedRoot() = pattern;
  std::atexit(&removeOwnedRoot);
  const fs::path root = pattern;
  if (std::FILE* owner = std::fopen((root / kOwnerFile).c_str(), "w"))
  {
    std::fprintf(owner, "%ld\n", long(getpid()));
    std::fclose(owner);
  }
  const fs::path source = TESSEL_SOURCE_DIR;
  bool copied = copyTree(source / "data", root / "data");
  std::error_code error;
  for (const fs::directory_entry& area : fs::directory_iterator(source / "tests", error))
    if (fs::is_directory(area.path() / "fixtures"))
      copied = copyTree(area.path() / "fixtures", root / "tests" / area.path().filename() / "fixtures") && copied;
  fs::current_path(root / "data", error);
  if (!copied || error)
    return false;
  setenv(kRootVariable, pattern.c_str(), 1);
  // Cloud saves default to the user's home; a test's belong to its own directory.
  setenv("VANTREL_CLOUD_SAVE_DIR", (root / "cloud_saves").c_str(), 0);
  return true;
}
} // namespace

namespace
{
std::vector<std::string>& leftArguments()
{
  static std::vector<std::string> s_Arguments;
  return s_Arguments;
}
} // namespace

const std::vector<std::string>& Tessel::Testing::programArguments()
{
  return leftArguments();
}

int main(int p_Argc, char** p_Argv)
{
  testing::InitGoogleTest(&p_Argc, p_Argv);
  leftArguments().assign(p_Argv + 1, p_Argv + p_Argc);
  // Listing the tests (CTest's discovery) reads and writes nothing.
  if (!GTEST_FLAG_GET(list_tests) && !enterTemporaryWorkingDirectory())
  {
    std::fprintf(stderr, "cannot prepare a temporary working directory with a copy of '%s/data'\n", TESSEL_SOURCE_DIR);
    return 1;
  }
  return RUN_ALL_TESTS();
}
