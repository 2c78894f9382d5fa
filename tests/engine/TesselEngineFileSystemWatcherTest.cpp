// The file-system watcher over the platform's change notifications: changes reach their
// callbacks only when the frame polls, with the full path.

#include "TesselFoundationFileSystemWatcher.h"
#include "renderer/support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using Tessel::Foundation::FileSystemWatcher;
using Tessel::Foundation::String;

// The stream is flushed and closed when it goes out of scope, so the change is complete on disk
// before the caller polls.
void writeFile(const std::string& p_Path)
{
  std::ofstream file(p_Path);
  file << "changed";
}

TEST(EngineFileSystemWatcher, ReportsChangedFilesWhenPolled)
{
  std::vector<std::string> changes;
  const auto record = [&](const String& p_Path) { changes.emplace_back(p_Path.c_str()); };
  Tessel::Renderer::Testing::TemporaryDirectory directory("tessel-watch");
  const std::string root = directory.path().string();
  // Created before the watch is added, so that the watch on the root finds it and covers it too.
  std::filesystem::create_directories(root + "/bindings");

  // Refused because init() has not run yet; the same call succeeds after it.
  EXPECT_FALSE(FileSystemWatcher::addDirectoryWatch(root.c_str(), record, 8u, true));
  ASSERT_TRUE(FileSystemWatcher::init());
  EXPECT_FALSE(FileSystemWatcher::addDirectoryWatch((root + "/missing").c_str(), record, 8u, false));
  ASSERT_TRUE(FileSystemWatcher::addDirectoryWatch(root.c_str(), record, 8u, true));
  // One for the root and one for bindings. Neither refused call left a watch behind.
  EXPECT_EQ(FileSystemWatcher::getWatchCount(), 2u);

  writeFile(root + "/bindings/pad.input_bindings.json");
  writeFile(root + "/top.json");
  EXPECT_TRUE(changes.empty());
  FileSystemWatcher::update();
  // Searched for rather than compared with a fixed list, because one write can raise several
  // notifications.
  EXPECT_NE(std::find(changes.begin(), changes.end(), root + "/bindings/pad.input_bindings.json"), changes.end());
  EXPECT_NE(std::find(changes.begin(), changes.end(), root + "/top.json"), changes.end());

  // A second poll without new writes must deliver nothing: the first one used up the pending
  // changes.
  changes.clear();
  FileSystemWatcher::update();
  EXPECT_TRUE(changes.empty());

  FileSystemWatcher::shutdown();
  writeFile(root + "/top.json");
  // Polling after shutdown is allowed and calls nobody, even though a watched file has just
  // changed.
  FileSystemWatcher::update();
  EXPECT_TRUE(changes.empty());
  EXPECT_FALSE(FileSystemWatcher::isInitialized());
}
} // namespace
