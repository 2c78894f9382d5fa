#pragma once
// The files a program run writes its pictures and reports to, checked before anything starts:
// two outputs onto one file would leave only the last one written (and a success line for the
// other), and an output onto the input script or a file of the data the program reads would
// destroy what the next run needs.

#include <string>
#include <vector>

namespace Tessel::Renderer::Foundation
{
struct NamedPath
{
  // The option as it was given, with its value ("--screenshot-at 5:a.png").
  std::string option;
  std::string path;
  // A picture is written to "<name without .png>.png" first and renamed to its path after.
  bool picture = false;
};

// Empty when every output has a file of its own that is neither an input nor a file of the data
// directory (a folder holding the "working_dir" file; empty or not one: no such check); else
// the line that names the options that clash. Paths are taken from the current directory; one
// file reached through links or ".." is one file.
std::string findOutputClash(const std::vector<NamedPath>& p_Outputs, const std::vector<NamedPath>& p_Inputs,
                            const std::string& p_DataDirectory);
} // namespace Tessel::Renderer::Foundation
