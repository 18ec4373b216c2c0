/*
 * Plays a wave resource piece by piece, so that it need not be in memory whole. PlayInChannel
 * prepares the filler and starts the stream; each filled buffer comes to the filler, which offers
 * it to the sound device and holds it until it has been played. A channel event then releases the
 * oldest buffer and asks the stream for the next chunk. The filler also takes charge of the XSound
 * being played, and Finish, where a play ends, deletes it.
 */
#include "framework/media/CStreamingSoundRef.h"

#include <utility>

#include "framework/core/XResource.h"
#include "framework/media/CMilesSound.h"
#include "framework/media/CSoundChannel.h"
#include "framework/media/CSoundDevice.h"
#include "framework/media/CWaveHeader.h"
#include "framework/media/XSound.h"
#include "framework/media/XSoundFormat.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

constexpr int32_t kStreamBuffers = 2;
constexpr uint32_t kStreamCapabilities = 0x1400;
constexpr int32_t kFormatCapacity = 128;

}  // namespace

// ---- the filler

void CSoundBufferFilled::Prepare(CSoundChannel* channel, XSound* owner, const platform::WaveFormat& format,
                                 XResourceStream* stream) {
  m_channel = channel;
  m_owner = owner;
  m_format = format;
  m_stream = stream;
  m_lastResult = 0;
  m_accepted = 0;
}

void CSoundBufferFilled::operator()(XStreamBuffer* buffer) {
  // A chunk read after the play ended stays with the stream.
  if (!m_owner) return;
  // The filler holds a use of its own while the buffer is in either queue; OnBufferDone or Finish
  // gives it back.
  buffer->AddUse();
  m_kept.push_back(buffer);
  Offer();
}

void CSoundBufferFilled::Offer() {
  // Buffers go out strictly in the order they were read, so the front of m_kept has to be accepted
  // before the next is tried.
  while (m_owner && !m_kept.empty()) {
    XStreamBuffer* buffer = m_kept.front();
    CSoundDevice* device = CSoundChannel::GetStaticSoundDevice();
    m_lastResult = device ? device->OnPlayStream(this, buffer->GetData(), buffer->GetBytes(),
                                                 m_channel->GetIndex(), m_format)
                          : sound_result::kBadChannel;
    if (m_lastResult == 0) {
      // The device may have ended the play on the way.
      if (m_kept.empty() || m_kept.front() != buffer) return;
      m_kept.pop_front();
      m_inFlight.push_back(buffer);
      ++m_accepted;
      continue;
    }
    // Deactivated in the middle of the play: the device holds the rest of
    // it frozen, and this buffer waits for the reactivation.
    if (m_lastResult == sound_result::kInactive && m_accepted > 0) return;
    // A refused buffer would stay in flight for ever and the owner with it:
    // the play ends here, and a device that took earlier buffers lets go of
    // this filler.
    if (m_accepted > 0 && device && m_owner) device->Silence(m_channel->GetIndex());
    // If Silence has already led to Finish, this second call finds empty queues and no owner, and
    // deletes nothing twice.
    Finish();
    return;
  }
}

void CSoundBufferFilled::Resume() {
  Offer();
}

bool CSoundBufferFilled::OnBufferDone() {
  if (m_inFlight.empty()) {
    // Played dry while the device was off: the kept buffers go on with it.
    if (!m_kept.empty() && m_owner) return false;
    Finish();
    return true;
  }
  // The front is the oldest buffer in flight. With two in flight and nothing more to read, two
  // events empty the queue and answer false; the third finds it empty and ends the play.
  XStreamBuffer* played = m_inFlight.front();
  m_inFlight.pop_front();
  played->Release();
  if (m_stream && m_owner) m_stream->Refill(nullptr);
  return false;
}

void CSoundBufferFilled::Finish() {
  if (m_stream) m_stream->StopStreaming();
  for (std::deque<XStreamBuffer*>* queue : {&m_inFlight, &m_kept})
    while (!queue->empty()) {
      XStreamBuffer* buffer = queue->front();
      queue->pop_front();
      buffer->Release();
    }
  // m_owner is cleared before the sound is deleted, so a call that comes back here meanwhile stops
  // at the null check. The Unlock pairs with the Lock in PlayInChannel.
  XSound* owner = std::exchange(m_owner, nullptr);
  if (!owner) return;
  owner->SetStreamFiller(nullptr);
  owner->Unlock();
  delete owner;
}

// ---- the streaming reference

CStreamingSoundRef::CStreamingSoundRef(XResType type, XResId id) : XSoundRef(id) {
  Open(XResource(type, id));
}

CStreamingSoundRef::CStreamingSoundRef(const XResource& resource, int32_t id) : XSoundRef(id) {
  Open(resource);
}

CStreamingSoundRef::~CStreamingSoundRef() {
  StopPlay();
}

void CStreamingSoundRef::Open(const XResource& resource) {
  m_resource.emplace(resource);
  m_fetcher = m_resource->GetFetcher();
  MakeStream();
}

void CStreamingSoundRef::MakeStream() {
  // The filler pointer is cleared along with the stream it was given to, and set again only once
  // the new stream exists, so a throwing constructor leaves no stale pointer.
  m_stream.reset();
  m_filler = nullptr;
  auto* filler = new CSoundBufferFilled;
  m_stream = std::make_unique<XResourceStream>(*m_resource, filler, kStreamBuffers,
                                               CMilesSound::GetStreamChunkSize(), false);
  m_filler = filler;
  m_streamUsed = false;
}

XResourceFetcher* CStreamingSoundRef::GetStream() {
  // Answers the resource's fetcher, not m_stream itself, and null after DropFetcher.
  return m_stream ? m_fetcher : nullptr;
}

void CStreamingSoundRef::OnChannelEvent(XSound& sound, int32_t) {
  CSoundStreamFiller* filler = sound.GetStreamFiller();
  // The sound may be gone once the filler says the stream is over.
  if (filler && filler->OnBufferDone() && m_stream) m_stream->StopStreaming();
}

void CStreamingSoundRef::StopPlay() {
  if (!m_filler || !m_filler->IsPlaying()) return;
  CSoundDevice* device = CSoundChannel::GetStaticSoundDevice();
  // The device is silenced before Finish releases the buffers it may still be playing from.
  if (device && m_filler->GetChannel()) device->Silence(m_filler->GetChannel()->GetIndex());
  m_filler->Finish();
}

void CStreamingSoundRef::DropFetcher() {
  StopPlay();
  // The stream was built on m_resource, so it goes first.
  m_stream.reset();
  m_filler = nullptr;
  m_resource.reset();
  m_fetcher = nullptr;
}

bool CStreamingSoundRef::CanPlay() const {
  return m_stream && m_filler && !m_filler->IsPlaying();
}

XResourceStream& CStreamingSoundRef::StreamForPlay() {
  // A used stream may still hold a chunk read after its last play ended.
  if (m_streamUsed) MakeStream();
  m_streamUsed = true;
  return *m_stream;
}

// ---- wave streams

CWaveStreamingSoundRef::CWaveStreamingSoundRef(XResType type, XResId id) : CStreamingSoundRef(type, id) {
  ReadHeader();
}

CWaveStreamingSoundRef::CWaveStreamingSoundRef(const XResource& resource, int32_t id)
    : CStreamingSoundRef(resource, id) {
  ReadHeader();
}

void CWaveStreamingSoundRef::ReadHeader() {
  XResourceStream& stream = *m_stream;
  const int32_t size = stream.GetSize();
  const int32_t n = std::min(size, kHeaderBytes);
  uint8_t header[kHeaderBytes] = {};
  stream.SetPosition(0);
  stream.ReadBytes(header, n);
  uint8_t record[kFormatCapacity] = {};
  m_formatResult = ReadWaveFormat(record, kFormatCapacity, header, n);
  if (m_formatResult == 0) {
    m_format = platform::DecodeWaveFormat(record);
    XCheckSoundFormat(m_format);
  }
  const void* data = nullptr;
  int32_t dataSize = 0;
  // FindWaveData points into the local header, so the difference is the offset of the samples.
  // Found at byte 44 of a 10044-byte resource, they give an offset of 44 and a length of 10000;
  // when no data chunk is found, the offset is 0 and the whole resource counts as samples.
  m_dataOffset =
      FindWaveData(header, n, data, dataSize) == 0 ? int32_t(static_cast<const uint8_t*>(data) - header) : 0;
  m_dataLength = size - m_dataOffset;
  stream.SetStart(m_dataOffset);
  stream.SetPosition(0);
}

int32_t CWaveStreamingSoundRef::GetDurationMs() {
  return HasFormat() ? XSoundDurationMs(m_format, m_dataLength) : 0;
}

int32_t CWaveStreamingSoundRef::Refuse(XSound* owner, int32_t result) {
  // The caller has handed the sound over, so a refused play must delete it. This is for refusals
  // before the filler takes the sound; after Prepare, Finish does it.
  delete owner;
  Restore();
  return result;
}

int32_t CWaveStreamingSoundRef::PlayInChannel(CSoundChannel* channel, XSound* owner, bool, bool loop) {
  CSoundDevice* device = CSoundChannel::GetStaticSoundDevice();
  if (!device || !channel) return Refuse(owner, sound_result::kBadChannel);
  if (device->IsStreamActive()) return Refuse(owner, sound_result::kFailed);
  // Either of the two capability bits is enough; only a device with neither is refused.
  if ((device->GetCapabilities() & kStreamCapabilities) == 0) {
    XTrace("XWarning", "CWaveStreamingSoundRef::PlayInChannel() - device can't stream?\n");
    return Refuse(owner, sound_result::kFailed);
  }
  if (!HasFormat() || !CanPlay()) return Refuse(owner, sound_result::kFailed);
  owner->Lock();
  XResourceStream& stream = StreamForPlay();
  CSoundBufferFilled* filler = m_filler;
  // Has to come before Prime: a buffer that reaches the filler while it has no owner is ignored.
  filler->Prepare(channel, owner, m_format, &stream);
  owner->SetStreamFiller(filler);
  int32_t result = 0;
  try {
    stream.SetStart(m_dataOffset);
    stream.Rewind();
    stream.SetLoop(loop);
    stream.Prime();
    stream.StartStreaming();
  } catch (const CException&) {
    XTrace("XException", "CWaveStreamingSoundRef::PlayInChannel() could not read sound %d\n", GetId());
    result = sound_result::kFailed;
  }
  // The filler may have ended the play during priming without an exception. Its last result is
  // passed on, or 1 when that is 0, so that the caller does not take an ended play for a running
  // one.
  if (result == 0 && !filler->IsPlaying()) result = filler->GetLastResult() ? filler->GetLastResult() : 1;
  if (result != 0) StopPlay();
  Restore();
  return result;
}
