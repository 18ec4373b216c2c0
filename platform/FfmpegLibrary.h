#pragma once
// FFmpeg's libraries, mapped by name while something holds a lease on them
// and unmapped when the last lease goes, so that a program that plays no
// movie never carries them. Private to the movie code of the platform layer.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

namespace platform {

// Every FFmpeg function the platform calls.
#define BRISKO_FFMPEG_FUNCTIONS(X)            \
  X(avutil, av_log_set_level)                 \
  X(avutil, av_rescale_q)                     \
  X(avutil, av_frame_alloc)                   \
  X(avutil, av_frame_free)                    \
  X(avutil, av_frame_get_buffer)              \
  X(avutil, av_frame_make_writable)           \
  X(swscale, sws_getContext)                  \
  X(swscale, sws_getCachedContext)            \
  X(swscale, sws_scale)                       \
  X(swscale, sws_freeContext)                 \
  X(avcodec, avcodec_alloc_context3)          \
  X(avcodec, avcodec_free_context)            \
  X(avcodec, avcodec_parameters_to_context)   \
  X(avcodec, avcodec_parameters_from_context) \
  X(avcodec, avcodec_open2)                   \
  X(avcodec, avcodec_find_encoder)            \
  X(avcodec, avcodec_send_packet)             \
  X(avcodec, avcodec_receive_frame)           \
  X(avcodec, avcodec_send_frame)              \
  X(avcodec, avcodec_receive_packet)          \
  X(avcodec, avcodec_flush_buffers)           \
  X(avcodec, av_packet_alloc)                 \
  X(avcodec, av_packet_free)                  \
  X(avcodec, av_packet_unref)                 \
  X(avcodec, av_packet_rescale_ts)            \
  X(avformat, avformat_open_input)            \
  X(avformat, avformat_close_input)           \
  X(avformat, avformat_find_stream_info)      \
  X(avformat, av_find_best_stream)            \
  X(avformat, av_guess_frame_rate)            \
  X(avformat, av_read_frame)                  \
  X(avformat, av_seek_frame)                  \
  X(avformat, avformat_alloc_output_context2) \
  X(avformat, avformat_free_context)          \
  X(avformat, avformat_new_stream)            \
  X(avformat, avformat_write_header)          \
  X(avformat, av_interleaved_write_frame)     \
  X(avformat, av_write_trailer)               \
  X(avformat, avio_open)                      \
  X(avformat, avio_closep)

struct FfmpegApi {
#define BRISKO_FFMPEG_POINTER(library, name) decltype(&::name) name = nullptr;
  BRISKO_FFMPEG_FUNCTIONS(BRISKO_FFMPEG_POINTER)
#undef BRISKO_FFMPEG_POINTER
};

// Holds the libraries mapped for its lifetime. Without them (not installed,
// or an export missing) the lease is empty and nothing stays mapped.
class FfmpegLease {
 public:
  FfmpegLease();
  ~FfmpegLease();
  FfmpegLease(const FfmpegLease&) = delete;
  FfmpegLease& operator=(const FfmpegLease&) = delete;

  explicit operator bool() const { return m_api != nullptr; }
  const FfmpegApi* operator->() const { return m_api; }

 private:
  const FfmpegApi* m_api;
};

// The functions while a lease is held (the deleters of FfmpegHandles.h call
// through it); null otherwise.
const FfmpegApi* Ffmpeg();

}  // namespace platform
