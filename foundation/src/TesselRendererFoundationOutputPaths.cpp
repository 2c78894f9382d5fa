#include "TesselRendererFoundationOutputPaths.h"

#include <filesystem>
#include <system_error>

#include <sys/stat.h>

namespace Tessel::Renderer::Foundation
{
namespace
{
namespace fs = std::filesystem;

// One file as the system finds it: its path with links and ".." resolved as far as it exists,
// and, when it exists, its device and inode (a second hard link is the same file).
struct FileIdentity
{
  fs::path path;
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
};

FileIdentity identify(const fs::path& p_Path)
{
  FileIdentity identity;
  std::error_code error;
  identity.path = fs::weakly_canonical(fs::absolute(p_Path, error), error);
  if (error)
    identity.path = fs::absolute(p_Path, error).lexically_normal();
  struct stat status{};
  if (::stat(identity.path.c_str(), &status) == 0)
  {
    identity.exists = true;
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
  }
  return identity;
}

bool sameFile(const FileIdentity& p_A, const FileIdentity& p_B)
{
  return p_A.path == p_B.path || (p_A.exists && p_B.exists && p_A.device == p_B.device && p_A.inode == p_B.inode);
}

// The files an output writes: its own, and for a picture the ".png" it is written to first.
std::vector<fs::path> writtenFiles(const NamedPath& p_Output)
{
  std::vector<fs::path> files{p_Output.path};
  if (p_Output.picture)
  {
    fs::path first = p_Output.path;
    if (first.extension() == ".png")
      first.replace_extension();
    first += ".png";
    if (first != files.front())
      files.push_back(first);
  }
  return files;
}

// Whether a file is one of the data the program reads (or writes itself: its logs, caches and
// saves): a file already there in one of the data directory's folders, or one of the settings
// and markers at its top. Other files at the top are the user's own (an earlier run's pictures).
bool isDataFile(const FileIdentity& p_File, const fs::path& p_Data)
{
  if (!p_File.exists)
    return false;
  const fs::path relative = p_File.path.lexically_relative(p_Data);
  if (relative.empty() || relative == "." || *relative.begin() == "..")
    return false;
  if (std::distance(relative.begin(), relative.end()) > 1)
    return true;
  const fs::path extension = relative.extension();
  return extension == ".ini" || extension == ".json" || relative == "working_dir" || relative == "build_info";
}
} // namespace

std::string findOutputClash(const std::vector<NamedPath>& p_Outputs, const std::vector<NamedPath>& p_Inputs,
                            const std::string& p_DataDirectory)
{
  std::vector<std::vector<FileIdentity>> written;
  for (const NamedPath& output : p_Outputs)
  {
    written.emplace_back();
    for (const fs::path& file : writtenFiles(output))
      written.back().push_back(identify(file));
  }
  for (size_t i = 0u; i < p_Outputs.size(); ++i)
    for (size_t j = i + 1u; j < p_Outputs.size(); ++j)
      for (size_t a = 0u; a < written[i].size(); ++a)
        for (size_t b = 0u; b < written[j].size(); ++b)
          if (sameFile(written[i][a], written[j][b]))
            return p_Outputs[i].option + " and " + p_Outputs[j].option + " write one file '" + written[i][a].path.string() + "'" +
                   (a != 0u || b != 0u ? " (a picture is written to its name with \".png\" first)" : "") +
                   ": each output needs a file of its own";
  for (const NamedPath& input : p_Inputs)
  {
    const FileIdentity read = identify(input.path);
    for (size_t i = 0u; i < p_Outputs.size(); ++i)
      for (const FileIdentity& file : written[i])
        if (sameFile(file, read))
          return p_Outputs[i].option + " would write over the file " + input.option + " reads";
  }
  std::error_code error;
  if (p_DataDirectory.empty() || !fs::is_regular_file(fs::path(p_DataDirectory) / "working_dir", error))
    return std::string();
  const fs::path data = identify(p_DataDirectory).path;
  for (size_t i = 0u; i < p_Outputs.size(); ++i)
    for (const FileIdentity& file : written[i])
      if (isDataFile(file, data))
        return p_Outputs[i].option + " would write over '" + file.path.lexically_relative(data).string() + "' of the data in '" +
               data.string() + "'";
  return std::string();
}
} // namespace Tessel::Renderer::Foundation
