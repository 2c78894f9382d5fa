#pragma once
// A fresh directory under /tmp for the lifetime of a test, removed with everything in it.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Tessel::Renderer::Testing
{
class TemporaryDirectory
{
public:
  explicit TemporaryDirectory(const char* p_Prefix = "tessel")
  {
    std::string pattern = std::string("/tmp/") + p_Prefix + "-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr)
      m_Path = pattern;
  }
  ~TemporaryDirectory()
  {
    std::error_code ignored;
    if (!m_Path.empty())
      std::filesystem::remove_all(m_Path, ignored);
  }
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

  const std::filesystem::path& path() const { return m_Path; }
  std::string path(const char* p_File) const { return (m_Path / p_File).string(); }

  // Writes p_Content to p_File (relative to the directory) and returns the file's path.
  std::string writeFile(const char* p_File, const std::string& p_Content) const
  {
    const std::string filePath = path(p_File);
    std::ofstream(filePath, std::ios::binary) << p_Content;
    return filePath;
  }
  static std::vector<uint8_t> readBytes(const std::string& p_Path)
  {
    std::ifstream file(p_Path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }

private:
  std::filesystem::path m_Path;
};
} // namespace Tessel::Renderer::Testing
