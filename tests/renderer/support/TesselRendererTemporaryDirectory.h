#pragma once
// A fresh directory under /tmp for the lifetime of a test, removed with everything in it.

#include <cstdint>
#include <cstdio>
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
    std::string pattern = (base() / (std::string(p_Prefix) + "-XXXXXX")).string();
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
  // Fills the directory with a copy of the working directory's data, ready for a renderer start of
  // the test's own ("working_dir" points at the copy itself); false when the working directory
  // holds no renderer data. With TESSEL_WARM_SHADER_CACHE naming the build tree's warmed shader
  // and pipeline cache, the copy starts with them, as after an earlier run, instead of compiling
  // every GPU program from its GLSL again; false when that cache is missing.
  bool copyRendererDataOfWorkingDirectory() const
  {
    if (getenv("VK_ICD_FILENAMES") == nullptr)
      setenv("VK_ICD_FILENAMES", "/usr/share/vulkan/icd.d/lvp_icd.json", 0);
    const std::filesystem::path source = std::filesystem::current_path();
    if (!std::filesystem::exists(source / "config" / "simple.renderer_config.json"))
      return false;
    // The test main links the built programs under "tools" into the working directory: they stay
    // links here too, since following them would copy a hundred megabytes that are only started.
    std::filesystem::copy(source, m_Path,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks);
    writeFile("working_dir", ".");
    return copyWarmShaderCache();
  }
  // The renderer settings of the gpu tests: validation on, a 320 x 180 back buffer (or the one
  // given), the shipped material passes and programs, the named renderer configuration and
  // quality preset.
  void writeValidatedRendererSettings(const std::string& p_RendererConfig, const std::string& p_Quality = "high",
                                      uint32_t p_BackbufferWidth = 320u, uint32_t p_BackbufferHeight = 180u) const
  {
    writeFile("settings.vulkan.json", R"({
  "validation_enabled": true,
  "renderer_config": ")" + p_RendererConfig + R"(",
  "material_pass_config": "simple",
  "gpu_program_config": "vulkan",
  "backbuffer_size": [)" + std::to_string(p_BackbufferWidth) + ", " + std::to_string(p_BackbufferHeight) + R"(],
  "quality_settings": ")" + p_Quality + R"("
})");
  }
  static std::vector<uint8_t> readBytes(const std::string& p_Path)
  {
    std::ifstream file(p_Path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }

private:
  // Inside the test process's own root (TESSEL_TEST_ROOT, which the test main lays out in memory
  // where the system offers it), else in /tmp: a data copy made here and removed again costs a
  // disk file system's journal more than the copying. A death-test child that ends the process
  // before this directory's destructor runs leaves it in the root, which goes with its owner.
  static std::filesystem::path base()
  {
    const char* root = getenv("TESSEL_TEST_ROOT");
    if (root != nullptr && *root != '\0')
      return std::filesystem::path(root);
    return "/tmp";
  }

  bool copyWarmShaderCache() const
  {
    const char* cache = getenv("TESSEL_WARM_SHADER_CACHE");
    if (cache == nullptr || *cache == '\0')
      return true;
    const std::filesystem::path warm(cache);
    std::error_code error;
    if (!std::filesystem::is_directory(warm / "shaders" / "vulkan", error))
    {
      fprintf(stderr, "no warmed shader cache in %s\n", cache);
      return false;
    }
    const auto options = std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing;
    for (const char* folder : {"shaders", "pipeline_caches"})
    {
      std::filesystem::copy(warm / folder, m_Path / "media" / folder, options, error);
      if (error)
      {
        fprintf(stderr, "cannot copy the warmed %s of %s: %s\n", folder, cache, error.message().c_str());
        return false;
      }
    }
    return true;
  }

  std::filesystem::path m_Path;
};
} // namespace Tessel::Renderer::Testing
