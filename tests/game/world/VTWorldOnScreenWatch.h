#pragma once
// The game run in the test's process (its data copy as working directory) with every frame
// watched right after the game's renderer backend drew it (what the frame shows is read back
// through VantrelPickReport.h).

#include "TesselCoreRenderer.h"
#include "VantrelRendererBackend.h"
#include "Vantrel_Win32.h"

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace WorldOnScreenWatch
{
// Runs vantrel's start with the arguments (words split at spaces; the frame capture options as
// the program's entry takes them), calling p_AfterFrame(n) after the n-th frame (from 1) was
// drawn; the start's exit status, -1 for arguments the entry refuses.
inline int run(const std::string& p_Arguments, std::function<void(uint32_t)> p_AfterFrame)
{
  static const Tessel::Core::RendererBackend* s_Game = nullptr;
  static std::function<void(uint32_t)> s_AfterFrame;
  static uint32_t s_Frame = 0u;
  std::vector<std::string> words;
  std::istringstream split(p_Arguments);
  for (std::string word; split >> word;)
    words.push_back(word);
  Vantrel::Startup::FrameCaptureOptions capture;
  std::string error;
  if (!Vantrel::Startup::extractFrameCaptureOptions(words, capture, error))
    return -1;
  std::string rest;
  for (const std::string& word : words)
    rest += (rest.empty() ? "" : " ") + word;
  Vantrel::setFrameCaptureOptions(capture);
  Vantrel::installRendererBackend();
  s_Game = Tessel::Core::Renderer::getBackend();
  if (s_Game == nullptr)
    return -1;
  s_AfterFrame = std::move(p_AfterFrame);
  s_Frame = 0u;
  static Tessel::Core::RendererBackend s_Watched;
  s_Watched = *s_Game;
  s_Watched.renderFrame = [](float p_Seconds) {
    s_Game->renderFrame(p_Seconds);
    s_AfterFrame(++s_Frame);
  };
  Tessel::Core::Renderer::setBackend(&s_Watched);
  const int status = Vantrel::Startup::winMain(rest.c_str(), 1);
  Tessel::Core::Renderer::setBackend(nullptr);
  return status;
}

// Highlights the limb whose model carries the engine's mesh instance record, as the game's limb
// highlighting does (VTWorldOnScreenHighlight.cpp: the engine's Ref and the renderer's do not
// meet in one file).
void highlightLimb(uint64_t p_MeshInstanceRef, float p_Intensity, float p_Red, float p_Green, float p_Blue);
} // namespace WorldOnScreenWatch
