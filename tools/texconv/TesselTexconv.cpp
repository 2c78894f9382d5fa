// Command line: texconv [-y] [-if <filter>] [-f <format>] <file.dds>
// With -f BC6H_UF16 every level is compressed to BC6H; otherwise a full mip chain is made with a
// box filter. The result replaces the file only with -y. Exit code 0 on success.
#include "TesselRendererTextureFile.h"

#include <cstdio>
#include <cstring>
#include <string>

using namespace Tessel::Renderer::Textures;

namespace
{
int fail(const char* p_Message, const char* p_Detail)
{
  fprintf(stderr, "texconv: %s '%s'\n", p_Message, p_Detail);
  return 1;
}
} // namespace

int main(int p_Count, char** p_Arguments)
{
  bool overwrite = false;
  std::string format;
  const char* path = nullptr;
  for (int i = 1; i < p_Count; ++i)
  {
    if (strcmp(p_Arguments[i], "-y") == 0)
      overwrite = true;
    else if (strcmp(p_Arguments[i], "-if") == 0 && i + 1 < p_Count)
      ++i; // box filtering is the only filter
    else if (strcmp(p_Arguments[i], "-f") == 0 && i + 1 < p_Count)
      format = p_Arguments[++i];
    else if (p_Arguments[i][0] == '-')
      return fail("unknown option", p_Arguments[i]);
    else
      path = p_Arguments[i];
  }
  if (path == nullptr)
    return fail("no input file", "");
  if (!format.empty() && format != "BC6H_UF16")
    return fail("unsupported format", format.c_str());
  if (!overwrite)
    return fail("output exists; pass -y to overwrite", path);
  std::string reason;
  const Texture input = convertToRgba32f(loadFile(path, &reason));
  if (input.empty())
    return fail("cannot read", path);
  const Texture output = format.empty() ? generateMips(input) : compressBc6h(input);
  if (output.empty() || !saveDdsFile(output, path))
    return fail("cannot convert or write", path);
  return 0;
}
