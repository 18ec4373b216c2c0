/*
 * Keeps a sound as one complete RIFF WAVE image in memory and plays, reads and writes it from
 * there. Raw samples get a header in Complete, images from a stream are taken whole, and both end
 * in Check, which parses the image and fills in the format, count and duration. XMemorySound is
 * the handle, and XMemorySoundRef the counted object that owns the image and starts with one count
 * for its first handle. Each play adds a count and a lock of its own through ZMemoryPlayReader, so
 * the image outlives the handles while a device still reads it.
 */
#include "framework/media/XMemorySound.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/XInStream.h"
#include "framework/core/XOutStream.h"
#include "framework/media/CSoundChannel.h"
#include "framework/media/CSoundDevice.h"
#include "framework/media/CSoundMemReader.h"
#include "platform/Exceptions.h"

int32_t gMemorySoundID = -1;

namespace {

constexpr int32_t kHeaderBytes = 44;
// Far above any recording (15 s of 44100 Hz stereo 16-bit is 2.6 MB): a
// size beyond it in a record is damage, not a voice.
constexpr uint32_t kMaxImageBytes = 64u << 20;

// Written byte by byte, so the result is little-endian on every machine.
void Put16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  Put16(p, v);
  Put16(p + 2, v >> 16);
}
uint32_t Get32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

int32_t NextId() {
  // The id is used up even if the constructor throws afterwards, so ids may have gaps.
  return gMemorySoundID--;
}

void CheckShape(int32_t samplesPerSecond, int32_t bits) {
  if (samplesPerSecond <= 0 || (bits != 8 && bits != 16))
    throw XRangeException("the sound's rate or sample size is not one this program plays");
}

// The bytes of the handle from `offset` on (XRangeException when the
// offset lies outside it).
XMemHandle Tail(const XMemHandle& handle, int32_t offset) {
  XMemHandle source(handle);
  // An offset equal to the size is allowed and gives an empty tail.
  if (offset < 0 || offset > source.GetSize()) throw XRangeException();
  XLockGuard lock(source);
  XMemHandle tail(source.GetSize() - offset);
  XLockGuard tailLock(tail);
  if (tail.GetSize() > 0)
    std::memcpy(tail.GetData(), static_cast<const uint8_t*>(source.GetData()) + offset,
                size_t(tail.GetSize()));
  return tail;
}

XMemHandle ReadBytes(XInStream& s, uint32_t n) {
  // Both checks come before the allocation, so a false size in a record costs no memory; the limit
  // also keeps `n` within int32_t for the casts below.
  if (n > kMaxImageBytes) throw XRangeException();
  s.RequireRemaining(n);
  XMemHandle bytes{int32_t(n)};
  XLockGuard lock(bytes);
  if (n > 0) s.Read(bytes.GetData(), int32_t(n));
  return bytes;
}

// A RIFF WAVE image read whole; its sizes are the image's (little-endian).
XMemHandle ReadImage(XInStream& s) {
  uint8_t head[8];
  s.Read(head, 8);
  if (std::memcmp(head, "RIFF", 4) != 0) throw XRangeException("the sound is not a RIFF file");
  // The RIFF size leaves out the 8 bytes read so far, which is why the image is formSize + 8 bytes
  // long. It has to be at least 4 to hold the "WAVE" mark compared below.
  const uint32_t formSize = Get32(head + 4);
  if (formSize < 4 || formSize > kMaxImageBytes)
    throw XRangeException("the sound's RIFF size is out of bounds");
  XMemHandle rest = ReadBytes(s, formSize);
  XMemHandle image(int32_t(formSize) + 8);
  XLockGuard lock(image), restLock(rest);
  std::memcpy(image.GetData(), head, 8);
  std::memcpy(static_cast<uint8_t*>(image.GetData()) + 8, rest.GetData(), formSize);
  if (std::memcmp(static_cast<const uint8_t*>(image.GetData()) + 8, "WAVE", 4) != 0)
    throw XRangeException("the sound's RIFF file holds no wave");
  return image;
}

// The raw samples of a version-1 record, in the machine's order.
XMemHandle ReadRawSamples(XInStream& s, int32_t& samplesPerSecond, int32_t& bits) {
  // Read only to move the stream on to the sample count.
  s.ReadULong();
  const uint32_t sampleCount = s.ReadULong();
  samplesPerSecond = int32_t(s.ReadULong());
  bits = int32_t(s.ReadULong());
  const uint32_t byteCount = s.ReadULong();
  // Has to come before the product below, which relies on bits being 8 or 16.
  CheckShape(samplesPerSecond, bits);
  // Multiplied in 64 bits: a count of 0x80000001 at 2 bytes each would wrap to 2 in 32 bits and
  // could match a small byte count.
  if (uint64_t{sampleCount} * uint32_t(bits / 8) != byteCount)
    throw XRangeException("the sound's sample count does not match its bytes");
  XMemHandle samples = ReadBytes(s, byteCount);
  // The bytes are read raw, so the stream has not put 16-bit samples in order; 8-bit samples have
  // no order to change.
  if (bits == 16 && s.IsSwapped()) {
    XLockGuard lock(samples);
    auto* p = static_cast<uint8_t*>(samples.GetData());
    for (uint32_t i = 0; i + 1 < byteCount; i += 2) std::swap(p[i], p[i + 1]);
  }
  return samples;
}

// One play: the reference stays locked and counted while the device holds
// the reader (the last release deletes a memory reference, so the lock
// alone would not keep it), and the owner goes with the reader.
class ZMemoryPlayReader : public CSoundMemReader {
 public:
  ZMemoryPlayReader(const XMemHandle& image, XSound* owner, XSoundRef* ref)
      : CSoundMemReader(image, false, owner), m_ref(ref) {
    m_ref->AddRef();
    m_ref->Lock(0);
  }
  // Release comes last: deleting the owner may give up another count on the same reference, and
  // this reader's own count keeps it alive until then. The owner is read from the base class,
  // which is still intact here.
  ~ZMemoryPlayReader() override {
    m_ref->Unlock();
    delete static_cast<XSound*>(GetClientData());
    m_ref->Release();
  }

 private:
  XSoundRef* m_ref;
};

}  // namespace

XMemHandle XBuildWaveHeader(int32_t samplesPerSecond, int32_t bits, int32_t sampleBytes) {
  XMemHandle header(kHeaderBytes);
  XLockGuard lock(header);
  auto* p = static_cast<uint8_t*>(header.GetData());
  std::memcpy(p, "RIFF", 4);
  // The size counts everything after its own field: the other 36 header bytes and the samples, so
  // 1000 sample bytes give 1036.
  Put32(p + 4, uint32_t(sampleBytes) + 36);
  std::memcpy(p + 8, "WAVEfmt ", 8);
  Put32(p + 16, 16);
  Put16(p + 20, platform::kWaveFormatPcm);
  Put16(p + 22, 1);
  Put32(p + 24, uint32_t(samplesPerSecond));
  // Bytes a second, computed in 64 bits so that a high rate cannot overflow: 16 bits at 22050 Hz
  // give 44100.
  Put32(p + 28, uint32_t((int64_t{bits} * samplesPerSecond + 7) / 8));
  Put16(p + 32, uint32_t((bits + 7) / 8));
  Put16(p + 34, uint32_t(bits));
  std::memcpy(p + 36, "data", 4);
  Put32(p + 40, uint32_t(sampleBytes));
  return header;
}

XMemorySoundRef::XMemorySoundRef(const XMemHandle& samples, int32_t samplesPerSecond, int32_t bits)
    : XSoundRef(NextId()) {
  Complete(samples, samplesPerSecond, bits);
}

XMemorySoundRef::XMemorySoundRef(const XMemHandle& image, int32_t dataOffset, int32_t /*sampleCount*/,
                                 int32_t samplesPerSecond, int32_t bits)
    : XSoundRef(NextId()) {
  // The sample count passed in is not used; everything from the offset to the end of the handle is
  // taken as samples.
  Complete(Tail(image, dataOffset), samplesPerSecond, bits);
}

// Check runs before AddRef, and a throw from it ends the construction, so a bad image never
// becomes a reference.
XMemorySoundRef::XMemorySoundRef(const XMemHandle& image) : XSoundRef(NextId()), m_image(image) {
  Check();
  SetPurgeLevel(0);
  // This count belongs to the first handle, which adopts the reference without adding one.
  AddRef();
}

void XMemorySoundRef::Complete(const XMemHandle& samples, int32_t samplesPerSecond, int32_t bits) {
  CheckShape(samplesPerSecond, bits);
  XMemHandle source(samples);
  XLockGuard lock(source);
  const int32_t bytes = source.GetSize();
  // Keeps kHeaderBytes + bytes within int32_t for the allocation below.
  if (bytes > int32_t(kMaxImageBytes)) throw XRangeException();
  XMemHandle header = XBuildWaveHeader(samplesPerSecond, bits, bytes);
  m_image = XMemHandle(kHeaderBytes + bytes);
  {
    XLockGuard imageLock(m_image), headerLock(header);
    auto* p = static_cast<uint8_t*>(m_image.GetData());
    std::memcpy(p, header.GetData(), kHeaderBytes);
    if (bytes > 0) std::memcpy(p + kHeaderBytes, source.GetData(), size_t(bytes));
  }
  Check();
  SetPurgeLevel(0);
  AddRef();
}

void XMemorySoundRef::Check() {
  XLockGuard lock(m_image);
  const auto* image = static_cast<const uint8_t*>(m_image.GetData());
  platform::RiffChunk data;
  // Truncated data is refused as well, so the sample count cannot reach past the end of the image.
  if (!image || platform::ParseWave(image, size_t(m_image.GetSize()), m_format, data) != 0 || data.truncated)
    throw XRangeException();
  if (m_format.formatTag != platform::kWaveFormatPcm || m_format.channels < 1)
    throw XRangeException("the sound is not PCM with at least one channel");
  // Guards the divisions below: the bits are 8 or 16, so a sample has 1 or 2 bytes, and the rate
  // is not 0. A rate above the int32_t range turns negative in the cast and is refused too.
  CheckShape(int32_t(m_format.samplesPerSec), m_format.bitsPerSample);
  m_sampleCount = int32_t(data.size / (m_format.bitsPerSample / 8));
  m_durationMs = int32_t(int64_t{m_sampleCount} * 1000 / int64_t{m_format.samplesPerSec});
  Restore();
}

void XMemorySoundRef::AllowPurge() {
  XSoundRef::AllowPurge();
  // The reference has to come from new, and nothing may touch it after this line.
  if (GetRefCount() == 0) delete this;
}

// However many locks the reference holds, the image is locked once, at the first, and unlocked
// once, at the last.
void XMemorySoundRef::OnFirstLock(int32_t flag) {
  m_image.Lock(flag);
  XSoundRef::OnFirstLock(flag);
}

void XMemorySoundRef::OnLastUnlock() {
  m_image.Unlock();
  XSoundRef::OnLastUnlock();
}

int32_t XMemorySoundRef::PlayInChannel(CSoundChannel* channel, XSound* owner, bool flag, bool loop) {
  // The lambda captures by reference, so it may only be called while this call is still running.
  return PlayMadeReader(channel, owner, flag, loop,
                        [&]() -> CSoundReader* { return new ZMemoryPlayReader(m_image, owner, this); });
}

XMemorySound::XMemorySound(const XMemHandle& samples, int32_t samplesPerSecond, int32_t bits)
    : XSound(new XMemorySoundRef(samples, samplesPerSecond, bits)) {}

XMemorySound::XMemorySound(const XMemHandle& image, int32_t dataOffset, int32_t sampleCount,
                           int32_t samplesPerSecond, int32_t bits)
    : XSound(new XMemorySoundRef(image, dataOffset, sampleCount, samplesPerSecond, bits)) {}

XMemorySound::XMemorySound(XInStream& s) : XMemorySound(XMemorySound::FromStream(s)) {}

XMemorySound XMemorySound::FromStream(XInStream& s) {
  uint32_t version = XSound::kStreamVersion;
  // Kept apart from the return: ReadRef sets `version`, and the arguments of a single call have no
  // fixed order of evaluation.
  XMemorySoundRef* ref = ReadRef(s, version);
  return XMemorySound(ref, version);
}

XMemorySoundRef* XMemorySound::ReadRef(XInStream& s, uint32_t& streamVersion) {
  // Without headers there is no version to read, and the caller's `streamVersion` stays as it was.
  if (!s.HasHeader()) return new XMemorySoundRef(ReadImage(s));
  streamVersion = s.ReadULong();
  const uint32_t version = s.ReadULong();
  if (version == 2) {
    s.ReadULong();  // the writer's length, not needed
    return new XMemorySoundRef(ReadImage(s));
  }
  if (version != 1)
    throw XDomainException("the memory sound's version " + std::to_string(version) + " is not 1");
  // Version 1 carries no image, so the samples pass through the raw constructor, which builds one.
  int32_t rate = 0, bits = 0;
  XMemHandle samples = ReadRawSamples(s, rate, bits);
  return new XMemorySoundRef(samples, rate, bits);
}

void XMemorySound::Read(XInStream& s) {
  uint32_t version = m_version;
  // The new sound is built completely before this one changes. The temporary handle gives up its
  // own count when it goes.
  XMemorySound read(ReadRef(s, version), version);
  XSound::operator=(read);
  // Taken from the local that ReadRef filled, since the base assignment above does not cover this
  // member.
  m_version = version;
}

void XMemorySound::Write(XOutStream& s) const {
  const XMemHandle& image = GetMemoryRef()->GetImage();
  if (s.HasHeader()) {
    s.WriteULong(m_version);
    // A sound read from a version 1 record is also written as version 2, because memory holds an
    // image in either case.
    s.WriteULong(kRecordVersion);
    s.WriteULong(uint32_t(image.GetSize()) + kHeaderBytes);
  }
  XMemHandle bytes(image);
  XLockGuard lock(bytes);
  s.Write(bytes.GetData(), bytes.GetSize());
}
