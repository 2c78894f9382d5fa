#pragma once
// A capture file as a reader sees it, read back through the same libraries that wrote it.

#include <cstdint>
#include <string>

namespace Tessel::Renderer::Testing
{
struct CaptureReadBack
{
  bool opened = false;
  int width = 0;
  int height = 0;
  // Packets of the video stream: one per encoded frame.
  uint32_t frames = 0u;
};

// All zero when the file cannot be opened; opened only once its streams could be read.
CaptureReadBack readVideoCapture(const std::string& p_Path);
} // namespace Tessel::Renderer::Testing
