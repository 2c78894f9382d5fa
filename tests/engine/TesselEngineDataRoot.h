#pragma once
// A data root of the test's own: a fresh temporary directory that the engine reads its data files
// from while the object lives; the data root before comes back and the directory goes after.

#include "TesselFoundationGlobals.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace Tessel::Testing
{
class TemporaryDataRoot
{
public:
  TemporaryDataRoot()
  {
    std::string pattern = (std::filesystem::temp_directory_path() / "tessel-data-XXXXXX").string();
    EXPECT_NE(mkdtemp(pattern.data()), nullptr);
    m_Path = pattern;
    m_PreviousRoot = Foundation::Globals::getGlobalStringID(Foundation::Globals::kGlobalStringDataRoot);
    Foundation::Globals::setGlobalString(Foundation::Globals::kGlobalStringDataRoot, Foundation::String((m_Path.string() + "/").c_str()));
  }
  ~TemporaryDataRoot()
  {
    Foundation::Globals::setGlobalString(Foundation::Globals::kGlobalStringDataRoot, m_PreviousRoot);
    std::error_code error;
    std::filesystem::remove_all(m_Path, error);
  }
  TemporaryDataRoot(const TemporaryDataRoot&) = delete;
  TemporaryDataRoot& operator=(const TemporaryDataRoot&) = delete;

  const std::filesystem::path& path() const { return m_Path; }
  // Writes the content file of a level ("levels/<name>.level.json").
  void writeLevel(const char* p_Name, const std::string& p_Text) const
  {
    std::filesystem::create_directories(m_Path / "levels");
    std::ofstream(m_Path / "levels" / (std::string(p_Name) + ".level.json")) << p_Text;
  }

private:
  std::filesystem::path m_Path;
  Foundation::String m_PreviousRoot;
};
} // namespace Tessel::Testing
