/*
 * Demuxes the capture without decoding it: the size comes from the stream's parameters, the frame
 * count from walking the packets.
 */
#include "TesselRendererVideoCaptureReader.h"

// FFmpeg's headers are plain C; without this the calls would get C++ names and not link.
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace Tessel::Renderer::Testing
{
CaptureReadBack readVideoCapture(const std::string& p_Path)
{
  CaptureReadBack result;
  AVFormatContext* input = nullptr;
  if (avformat_open_input(&input, p_Path.c_str(), nullptr, nullptr) < 0)
    return result;
  result.opened = avformat_find_stream_info(input, nullptr) >= 0;
  const int stream = av_find_best_stream(input, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (stream >= 0)
  {
    result.width = input->streams[stream]->codecpar->width;
    result.height = input->streams[stream]->codecpar->height;
    AVPacket* packet = av_packet_alloc();
    // A read error ends the loop just as the end of the file does, keeping the count so far.
    while (av_read_frame(input, packet) >= 0)
    {
      result.frames += packet->stream_index == stream ? 1u : 0u;
      // Packets of other streams hold a reference too, so this runs for each one read.
      av_packet_unref(packet);
    }
    av_packet_free(&packet);
  }
  avformat_close_input(&input);
  return result;
}
} // namespace Tessel::Renderer::Testing
