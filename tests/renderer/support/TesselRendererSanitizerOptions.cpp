// Defaults for the sanitizers in the renderer's test programs.

extern "C" const char* __asan_default_options()
{
  // The renderer's heaps are pools of hundreds of MiB that the leak checker would scan at
  // every exit, and the blocks inside them are invisible to it anyway.
  return "detect_leaks=0";
}
