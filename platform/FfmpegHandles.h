#pragma once
// Deleters that let FFmpeg's objects live in std::unique_ptr. They call
// through the lease's table, so every owner holds an FfmpegLease declared
// before its objects. Private to the movie code of the platform layer.

#include "platform/FfmpegLibrary.h"

namespace platform {

struct CodecCloser {
  void operator()(AVCodecContext* c) const { Ffmpeg()->avcodec_free_context(&c); }
};
struct FrameCloser {
  void operator()(AVFrame* f) const { Ffmpeg()->av_frame_free(&f); }
};
struct PacketCloser {
  void operator()(AVPacket* p) const { Ffmpeg()->av_packet_free(&p); }
};
struct ScaleCloser {
  void operator()(SwsContext* s) const { Ffmpeg()->sws_freeContext(s); }
};

}  // namespace platform
