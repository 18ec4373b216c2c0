// Movies through the FFmpeg libraries: any file and codec they read, shown
// in the nearest colours of the system palette. Each decoder holds the
// libraries mapped while it lives.
#include <algorithm>
#include <array>
#include <cstring>

#include "platform/FfmpegHandles.h"
#include "platform/FfmpegLibrary.h"
#include "platform/HostFile.h"
#include "platform/MovieWindow.h"
#include "platform/Palette.h"
#include "platform/Session.h"

namespace platform {
namespace {

// Larger pictures are refused: the splash shows a small centred video.
constexpr int kMaxSide = 4096;
// Five bits a channel give 32 levels and a map of 32 x 32 x 32 = 32768 entries. The shifts by 3, 5
// and 10 below are written for this value and must change with it.
constexpr int kColorBits = 5;
constexpr int64_t kLongestMs = 24LL * 3600 * 1000;

// An input context is closed rather than just freed, which also closes its file.
struct FormatCloser {
  void operator()(AVFormatContext* c) const { Ffmpeg()->avformat_close_input(&c); }
};

// Plays forward with two decoded pictures: m_shown is the one on display and m_next the one after
// it, decoded ahead so that its time is known before it is due. Open must succeed before GetFrame
// is used. DecodeNext feeds packets to the codec until a picture comes out, and Convert turns the
// shown picture into palette indexes. An earlier time is reached by starting again from the
// beginning.
class FfmpegDecoder final : public MovieDecoder {
 public:
  bool Open(const std::string& hostPath, std::string& error) override {
    if (!m_ff) {
      error = "The movie library is not installed.";
      return false;
    }
    AVFormatContext* format = nullptr;
    // The library's own open would wait for ever on a FIFO.
    if (!IsRegularHostFile(hostPath) ||
        m_ff->avformat_open_input(&format, hostPath.c_str(), nullptr, nullptr) < 0) {
      error = "The movie cannot be opened.";
      return false;
    }
    // m_format owns the context from here on, so the refusals below can simply return.
    m_format.reset(format);
    if (m_ff->avformat_find_stream_info(format, nullptr) < 0) return Refuse(error);
    const AVCodec* codec = nullptr;
    // Asking for the decoder as well passes over video streams that have none.
    m_stream = m_ff->av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (m_stream < 0 || !codec) return Refuse(error);
    const AVStream* stream = format->streams[m_stream];
    const AVCodecParameters* par = stream->codecpar;
    if (par->width <= 0 || par->height <= 0 || par->width > kMaxSide || par->height > kMaxSide)
      return Refuse(error);
    m_codec.reset(m_ff->avcodec_alloc_context3(codec));
    if (!m_codec || m_ff->avcodec_parameters_to_context(m_codec.get(), par) < 0 ||
        m_ff->avcodec_open2(m_codec.get(), codec, nullptr) < 0)
      return Refuse(error);
    // Fixed for the whole movie: Convert fails on a picture of another size.
    m_size = {par->width, par->height};
    m_timeBase = stream->time_base;
    // A rate of 30000/1001 gives 1000 * 1001 / 30000 = 33 ms. Without a usable rate the default of
    // 40 ms stays.
    const AVRational rate = m_ff->av_guess_frame_rate(format, const_cast<AVStream*>(stream), nullptr);
    if (rate.num > 0 && rate.den > 0)
      m_interval = static_cast<uint32_t>(std::clamp<int64_t>(1000LL * rate.den / rate.num, 10, 1000));
    // The stream's own length comes first. The container's is in microseconds, so it is divided by
    // 1000.
    if (stream->duration > 0 && stream->duration != AV_NOPTS_VALUE)
      m_length = m_ff->av_rescale_q(stream->duration, m_timeBase, AVRational{1, 1000});
    else if (format->duration > 0)
      m_length = format->duration / (AV_TIME_BASE / 1000);
    m_shown.reset(m_ff->av_frame_alloc());
    m_next.reset(m_ff->av_frame_alloc());
    // Must exist before MeasureLength, which reads the file through it.
    m_packet.reset(m_ff->av_packet_alloc());
    if (!m_shown || !m_next || !m_packet) return Refuse(error);
    // A header that gives no length (0 frames) would stop the movie at its
    // first picture: the pictures themselves tell it.
    if (m_length <= 0 && !MeasureLength()) return Refuse(error);
    // The first picture must decode, or the movie cannot be played.
    m_haveNext = DecodeNext(*m_next);
    if (!m_haveNext) return Refuse(error);
    return true;
  }

  Size GetSize() const override { return m_size; }
  int64_t GetLengthMs() const override { return m_length; }
  uint32_t GetFrameIntervalMs() const override { return m_interval; }

  // Shows the last picture whose time is not after ms: with pictures at 0, 40, 80 and 120, a
  // request for 100 stops at 80. Past the end the last picture stays. The buffer is rewritten only
  // when the picture, the palette or the buffer's size has changed, so the caller has to pass the
  // same buffer again.
  bool GetFrame(int64_t ms, PixelBuffer& frame) override {
    if (m_failed) return false;
    if (m_haveShown && ms < m_shownMs && !Rewind()) return false;
    bool changed = false;
    // The first picture is taken whatever its time, so a movie whose times start late still shows
    // something.
    while (m_haveNext && (!m_haveShown || TimeOf(*m_next) <= ms)) {
      // Swapping reuses both frames; the next DecodeNext overwrites the old picture.
      std::swap(m_shown, m_next);
      m_shownMs = TimeOf(*m_shown);
      m_haveShown = changed = true;
      m_haveNext = DecodeNext(*m_next);
      if (m_failed) return false;
    }
    if (!m_haveShown) return false;
    // Asked outside the condition below, which would skip it after a new picture and convert with
    // an outdated map.
    const bool newColors = PaletteChanged();
    if (changed || newColors || frame.GetSize() != m_size) return Convert(*m_shown, frame);
    return true;
  }

 private:
  bool Refuse(std::string& error) {
    error = "The movie cannot be played.";
    return false;
  }

  // The end of the last picture, from the stream's packets (nothing is
  // decoded); then back to the start. False when the start cannot be found
  // again.
  bool MeasureLength() {
    // Packets come in decoding order, so the latest end is kept, not that of the last packet.
    int64_t end = 0, pictures = 0;
    while (m_ff->av_read_frame(m_format.get(), m_packet.get()) >= 0) {
      const AVPacket& p = *m_packet;
      if (p.stream_index == m_stream) {
        ++pictures;
        const int64_t at = p.pts != AV_NOPTS_VALUE ? p.pts : p.dts;
        // Damaged times count for no more than a day.
        const int64_t shownFor =
            std::clamp<int64_t>(p.duration > 0 ? Milliseconds(p.duration) : m_interval, 0, kLongestMs);
        if (at != AV_NOPTS_VALUE)
          end = std::max(end, std::clamp<int64_t>(Milliseconds(at), 0, kLongestMs) + shownFor);
      }
      m_ff->av_packet_unref(m_packet.get());
    }
    // Without usable times the count decides: 250 pictures at 40 ms make 10000 ms.
    m_length = std::min<int64_t>(end > 0 ? end : pictures * m_interval, kLongestMs);
    // The codec has seen none of these packets, so unlike Rewind this needs no flush.
    return m_ff->av_seek_frame(m_format.get(), m_stream, 0, AVSEEK_FLAG_BACKWARD) >= 0;
  }

  int64_t Milliseconds(int64_t units) const {
    return m_ff->av_rescale_q(units, m_timeBase, AVRational{1, 1000});
  }

  // A picture without a time is due one interval after the shown one. This relies on m_shownMs
  // still holding the previous picture's time when GetFrame calls it.
  int64_t TimeOf(const AVFrame& f) const {
    const int64_t pts = f.best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) return m_shownMs + m_interval;
    return m_ff->av_rescale_q(pts, m_timeBase, AVRational{1, 1000});
  }

  // The flush has to follow the seek: the codec may hold pictures from the old place, and once
  // drained it takes no packets until flushed. Clearing m_haveShown makes GetFrame accept the
  // first picture again.
  bool Rewind() {
    if (m_ff->av_seek_frame(m_format.get(), m_stream, 0, AVSEEK_FLAG_BACKWARD) < 0) return false;
    m_ff->avcodec_flush_buffers(m_codec.get());
    m_endOfFile = false;
    m_haveShown = false;
    m_shownMs = 0;
    m_haveNext = DecodeNext(*m_next);
    return m_haveNext;
  }

  // The next picture of the stream; false at its end or on an error (then
  // m_failed is set).
  bool DecodeNext(AVFrame& out) {
    for (;;) {
      // Pictures are fetched before more input is given, since a packet may yield none or several.
      // EAGAIN means that the codec wants another packet.
      const int got = m_ff->avcodec_receive_frame(m_codec.get(), &out);
      if (got == 0) return true;
      if (got == AVERROR_EOF) return false;
      if (got != AVERROR(EAGAIN)) return Failed();
      // The drain has begun and nothing is left to feed, so this ends the loop.
      if (m_endOfFile) return false;
      const int read = m_ff->av_read_frame(m_format.get(), m_packet.get());
      // A read error counts as the end too, so a file cut short plays as far as it goes.
      if (read < 0) {
        m_endOfFile = true;
        m_ff->avcodec_send_packet(m_codec.get(), nullptr);  // drains the pictures held back
        continue;
      }
      // Packets of other streams, such as sound, are read and dropped.
      const bool ours = m_packet->stream_index == m_stream;
      const int sent = ours ? m_ff->avcodec_send_packet(m_codec.get(), m_packet.get()) : 0;
      m_ff->av_packet_unref(m_packet.get());
      if (sent < 0 && sent != AVERROR(EAGAIN)) return Failed();
    }
  }

  bool Failed() {
    // Nothing clears this, not even Rewind, so GetFrame answers false from then on.
    m_failed = true;
    return false;
  }

  // True once when the system palette has changed since the last picture.
  bool PaletteChanged() {
    PaletteEntries entries{};
    if (Session::Current()) GetSystemPaletteEntries(0, kPaletteSize, entries.data());
    // Without a session the entries keep their initial values and equal a new decoder's m_palette;
    // m_mapValid is what gets the map built then.
    if (m_mapValid && entries == m_palette) return false;
    m_palette = entries;
    BuildColorMap();
    return true;
  }

  // Searches the whole palette once for each reduced colour, so that Convert needs a single lookup
  // per pixel.
  void BuildColorMap() {
    const int levels = 1 << kColorBits;
    for (int r = 0; r < levels; ++r)
      for (int g = 0; g < levels; ++g)
        for (int b = 0; b < levels; ++b) {
          // The middle of the eight values a level covers: level 31 stands for 248 to 255 and is
          // compared as 252.
          const int cr = (r << 3) | 4, cg = (g << 3) | 4, cb = (b << 3) | 4;
          int best = 0, bestDistance = 1 << 30;
          for (int i = 0; i < kPaletteSize; ++i) {
            const int dr = m_palette[i].red - cr, dg = m_palette[i].green - cg, db = m_palette[i].blue - cb;
            const int d = dr * dr + dg * dg + db * db;
            // Strictly less, so the lowest index wins between equally near entries.
            if (d < bestDistance) {
              bestDistance = d;
              best = i;
            }
          }
          m_map[(r << 10) | (g << 5) | b] = static_cast<uint8_t>(best);
        }
    m_mapValid = true;
  }

  bool Convert(const AVFrame& source, PixelBuffer& frame) {
    if (source.width != m_size.width || source.height != m_size.height) return Failed();
    if (!m_mapValid) PaletteChanged();
    // Both sizes are equal, so this changes only the pixel format. The call takes over the old
    // context and either returns it or frees it, hence release() before reset().
    m_scale.reset(m_ff->sws_getCachedContext(
        m_scale.release(), source.width, source.height, static_cast<AVPixelFormat>(source.format),
        m_size.width, m_size.height, AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr));
    if (!m_scale) return Failed();
    const int pitch = m_size.width * 3;
    m_rgb.resize(static_cast<size_t>(pitch) * m_size.height);
    uint8_t* planes[4] = {m_rgb.data(), nullptr, nullptr, nullptr};
    int pitches[4] = {pitch, 0, 0, 0};
    if (m_ff->sws_scale(m_scale.get(), source.data, source.linesize, 0, source.height, planes, pitches) !=
        source.height)
      return Failed();
    if (frame.GetSize() != m_size) frame = PixelBuffer(m_size);
    for (int y = 0; y < m_size.height; ++y) {
      const uint8_t* in = &m_rgb[static_cast<size_t>(y) * pitch];
      uint8_t* out = frame.Row(y);
      // The low three bits of each channel are dropped: pure red (255, 0, 0) looks up entry 31 <<
      // 10 = 31744.
      for (int x = 0; x < m_size.width; ++x, in += 3)
        out[x] = m_map[((in[0] >> 3) << 10) | ((in[1] >> 3) << 5) | (in[2] >> 3)];
    }
    return true;
  }

  // Declared first, so that the objects below go before the libraries.
  FfmpegLease m_ff;
  std::unique_ptr<AVFormatContext, FormatCloser> m_format;
  std::unique_ptr<AVCodecContext, CodecCloser> m_codec;
  std::unique_ptr<AVFrame, FrameCloser> m_shown, m_next;
  std::unique_ptr<AVPacket, PacketCloser> m_packet;
  std::unique_ptr<SwsContext, ScaleCloser> m_scale;
  int m_stream = -1;
  AVRational m_timeBase{1, 1000};
  Size m_size;
  int64_t m_length = 0;
  uint32_t m_interval = 40;
  bool m_haveShown = false, m_haveNext = false, m_endOfFile = false, m_failed = false;
  int64_t m_shownMs = 0;
  std::vector<uint8_t> m_rgb;
  PaletteEntries m_palette{};
  std::array<uint8_t, 1 << (3 * kColorBits)> m_map{};
  bool m_mapValid = false;
};

}  // namespace

// Succeeds without the libraries too; Open then reports that they are missing.
std::unique_ptr<MovieDecoder> CreateLibraryMovieDecoder() {
  return std::make_unique<FfmpegDecoder>();
}

// Registers the factory only: no library is mapped until a decoder is created.
void InstallMovieDecoders() {
  SetMovieDecoderFactory(&CreateLibraryMovieDecoder);
}

}  // namespace platform
