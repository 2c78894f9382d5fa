#include "TesselRendererShaderFiles.h"

#include <cstdio>

namespace Tessel::Renderer::ShaderFiles
{
namespace
{
// Closes the file on every way out.
struct FileScope
{
  FILE* file = nullptr;
  ~FileScope()
  {
    if (file != nullptr)
      fclose(file);
  }
};

// -1 when the size cannot be determined; the file is left at its start.
long fileSize(FILE* p_File)
{
  if (fseek(p_File, 0, SEEK_END) != 0)
    return -1;
  const long size = ftell(p_File);
  return size >= 0 && fseek(p_File, 0, SEEK_SET) == 0 ? size : -1;
}
} // namespace

bool readText(const char* p_Path, Foundation::Vector<char>& p_Text)
{
  FileScope scope{fopen(p_Path, "rb")};
  if (scope.file == nullptr)
    return false;
  const long size = fileSize(scope.file);
  if (size < 0)
    return false;
  p_Text.assign(size_t(size) + 1u, '\0');
  return size == 0 || fread(p_Text.data(), 1u, size_t(size), scope.file) == size_t(size);
}

bool readWords(const char* p_Path, std::vector<uint32_t>& p_Words)
{
  FileScope scope{fopen(p_Path, "rb")};
  if (scope.file == nullptr)
    return false;
  const long size = fileSize(scope.file);
  if (size < 0)
    return false;
  p_Words.resize(size_t(size) / sizeof(uint32_t));
  return p_Words.empty() || fread(p_Words.data(), sizeof(uint32_t), p_Words.size(), scope.file) == p_Words.size();
}
} // namespace Tessel::Renderer::ShaderFiles
