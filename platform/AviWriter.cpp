// Writes movies through the FFmpeg libraries: MPEG-4 pictures in an AVI
// file, for the program's own sample content and for tests.
#include <memory>

#include "platform/FfmpegHandles.h"
#include "platform/FfmpegLibrary.h"
#include "platform/MovieWindow.h"

namespace platform {
namespace {

// Frees an output at any stage of its making: pb is null until avio_open succeeds, so an early
// failure has no file to close, while a later one closes the file before the context holding its
// pointer goes.
struct OutputCloser {
  void operator()(AVFormatContext* c) const {
    if (c->pb) Ffmpeg()->avio_closep(&c->pb);
    Ffmpeg()->avformat_free_context(c);
  }
};

// Hands the encoder one picture (null: the end) and writes what it gives.
bool Encode(AVFormatContext* out, AVCodecContext* codec, AVStream* stream, AVFrame* frame, AVPacket* packet) {
  // One picture may yield no packet or several, so after each send the encoder is emptied until it
  // has nothing more to give.
  if (Ffmpeg()->avcodec_send_frame(codec, frame) < 0) return false;
  for (;;) {
    const int got = Ffmpeg()->avcodec_receive_packet(codec, packet);
    // EAGAIN means the encoder wants another picture first, and EOF that it is drained after the
    // null picture; both end the call well.
    if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return true;
    if (got < 0) return false;
    // Timestamps arrive in the codec's ticks, but avformat_write_header may have given the stream
    // another time base, so they are converted before writing.
    Ffmpeg()->av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
    packet->stream_index = stream->index;
    // The call takes over the packet's data and leaves the packet blank, which lets one packet
    // serve the whole movie.
    if (Ffmpeg()->av_interleaved_write_frame(out, packet) < 0) return false;
  }
}

}  // namespace

bool WriteAviMovie(const std::string& hostPath, const std::vector<RgbImage>& frames, int framesPerSecond,
                   std::string& error) {
  // Set before any check, so that each early return leaves a message; it is cleared only after the
  // trailer is written.
  error = "The movie cannot be written.";
  if (frames.empty() || framesPerSecond <= 0) return false;
  const int width = frames[0].width, height = frames[0].height;
  // The encoder takes even sizes only.
  if (width <= 0 || height <= 0 || width % 2 || height % 2) return false;
  // Encoder and scaler are set up once, from the first picture, so all must share its size. At 320
  // by 240 each needs at least 230400 bytes.
  for (const RgbImage& f : frames)
    if (f.width != width || f.height != height || f.rgb.size() < static_cast<size_t>(width) * height * 3)
      return false;

  // Held until every object below is gone.
  const FfmpegLease ff;
  if (!ff) {
    error = "The movie library is not installed.";
    return false;
  }
  AVFormatContext* raw = nullptr;
  if (Ffmpeg()->avformat_alloc_output_context2(&raw, nullptr, "avi", hostPath.c_str()) < 0 || !raw)
    return false;
  std::unique_ptr<AVFormatContext, OutputCloser> out(raw);
  const AVCodec* encoder = Ffmpeg()->avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (!encoder) return false;
  AVStream* stream = Ffmpeg()->avformat_new_stream(out.get(), nullptr);
  std::unique_ptr<AVCodecContext, CodecCloser> codec(Ffmpeg()->avcodec_alloc_context3(encoder));
  if (!stream || !codec) return false;
  codec->width = width;
  codec->height = height;
  // One tick is one picture, so the index serves as the timestamp: at 25 a second, picture 50 is
  // shown at 2 s.
  codec->time_base = AVRational{1, framesPerSecond};
  codec->framerate = AVRational{framesPerSecond, 1};
  codec->pix_fmt = AV_PIX_FMT_YUV420P;
  codec->gop_size = 12;
  codec->bit_rate = 800000;
  // Has to be set before avcodec_open2, which is when the encoder decides where its headers go.
  if (out->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (Ffmpeg()->avcodec_open2(codec.get(), encoder, nullptr) < 0) return false;
  // Copied after opening, since opening may fill in header data that the stream needs too.
  if (Ffmpeg()->avcodec_parameters_from_context(stream->codecpar, codec.get()) < 0) return false;
  stream->time_base = codec->time_base;
  if (Ffmpeg()->avio_open(&out->pb, hostPath.c_str(), AVIO_FLAG_WRITE) < 0) return false;
  if (Ffmpeg()->avformat_write_header(out.get(), nullptr) < 0) return false;

  std::unique_ptr<AVFrame, FrameCloser> frame(Ffmpeg()->av_frame_alloc());
  std::unique_ptr<AVPacket, PacketCloser> packet(Ffmpeg()->av_packet_alloc());
  std::unique_ptr<SwsContext, ScaleCloser> scale(
      Ffmpeg()->sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV420P,
                               SWS_BICUBIC, nullptr, nullptr, nullptr));
  if (!frame || !packet || !scale) return false;
  frame->format = AV_PIX_FMT_YUV420P;
  frame->width = width;
  frame->height = height;
  if (Ffmpeg()->av_frame_get_buffer(frame.get(), 0) < 0) return false;
  for (size_t i = 0; i < frames.size(); ++i) {
    // The encoder may still hold the last picture's buffer; this gives the frame a fresh one in
    // that case, so that scaling does not overwrite it.
    if (Ffmpeg()->av_frame_make_writable(frame.get()) < 0) return false;
    const uint8_t* planes[1] = {frames[i].rgb.data()};
    const int pitches[1] = {width * 3};
    Ffmpeg()->sws_scale(scale.get(), planes, pitches, 0, height, frame->data, frame->linesize);
    frame->pts = static_cast<int64_t>(i);
    if (!Encode(out.get(), codec.get(), stream, frame.get(), packet.get())) return false;
  }
  // The null picture draws out what the encoder still holds, which must reach the file before the
  // trailer.
  if (!Encode(out.get(), codec.get(), stream, nullptr, packet.get())) return false;
  if (Ffmpeg()->av_write_trailer(out.get()) < 0) return false;
  error.clear();
  return true;
}

}  // namespace platform
