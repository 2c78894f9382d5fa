#ifndef SEPARABLE_BLUR_GROUPS_GLSL
#define SEPARABLE_BLUR_GROUPS_GLSL

// The Gaussian of the separable blurs (sigma 3 texels, 15 taps) and their work groups. A group
// blurs 114 texels, as many as one line's share; each thread blurs runs of
// BLUR_OUTPUTS_PER_THREAD of them along a line: it reads a run with 7 texels on either side once
// and sums every output's 15 neighbours from that window. Without shared memory the group needs
// no barrier, which costs more than the window's overlap on a CPU device. The line is a row of
// the output when BLUR_AXIS is 0 and a column when it is 1.

#define BLUR_RADIUS 7
#define BLUR_TEXELS_PER_GROUP 114

// Weights of the taps 0 to 7 from the centre; the taps on both sides sum to 1.
const float kBlurWeights[BLUR_RADIUS + 1] = float[](0.13459835, 0.12732458, 0.10777793, 0.08163802, 0.05533504,
                                                    0.03356240, 0.01821591, 0.00884695);

// Eight outputs per thread: a run reads its 14 neighbours beyond its own texels, so a longer run
// reads less per output (2.75 reads instead of 4.5 for four outputs), while the window of 22
// texels still stays in registers; at sixteen it no longer does and the blur takes twice as long.
#define BLUR_OUTPUTS_PER_THREAD 8
#define BLUR_THREADS ((BLUR_TEXELS_PER_GROUP + BLUR_OUTPUTS_PER_THREAD - 1) / BLUR_OUTPUTS_PER_THREAD)
#define BLUR_WINDOW (BLUR_OUTPUTS_PER_THREAD + 2 * BLUR_RADIUS)

#if BLUR_AXIS == 0
layout(local_size_x = BLUR_THREADS, local_size_y = 1, local_size_z = 1) in;
#else
// A column blur whose threads run down one column each reads one texel per row and so touches a
// new cache line with every thread of a vector. The groups of eight neighbouring columns of one
// 114-row band instead share out the band's rows of all eight columns: each group takes about
// 114 / 8 rows of the eight columns, and its threads lie across the columns, so that the threads
// of a vector read neighbouring texels of one row. A group of BLUR_COLUMNS x BLUR_RUNS threads
// covers BLUR_RUNS runs of BLUR_OUTPUTS_PER_THREAD rows at a time: the 14 or 15 rows of a share
// at once.
#define BLUR_COLUMNS 8
#define BLUR_RUNS 2
layout(local_size_x = BLUR_COLUMNS, local_size_y = BLUR_RUNS, local_size_z = 1) in;

// The column this thread blurs and its group's share [p_Start, p_End) of the band's rows, in an
// output of p_LineCount columns of p_LineLength rows; false where the group's block of columns
// holds no column for the thread.
bool columnShare(int p_LineLength, int p_LineCount, out int p_Column, out int p_Start, out int p_End)
{
  const int group = int(gl_WorkGroupID.y);
  const int blockStart = group - group % BLUR_COLUMNS;
  const int blockWidth = min(BLUR_COLUMNS, p_LineCount - blockStart);
  if (blockWidth <= 0 || int(gl_LocalInvocationID.x) >= blockWidth)
    return false;
  const int share = group - blockStart;
  const int bandStart = int(gl_WorkGroupID.x) * BLUR_TEXELS_PER_GROUP;
  const int bandEnd = min(bandStart + BLUR_TEXELS_PER_GROUP, p_LineLength);
  p_Column = blockStart + int(gl_LocalInvocationID.x);
  p_Start = bandStart + share * BLUR_TEXELS_PER_GROUP / blockWidth;
  p_End = min(bandStart + (share + 1) * BLUR_TEXELS_PER_GROUP / blockWidth, bandEnd);
  return true;
}
#endif

#endif
