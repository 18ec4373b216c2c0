/*
 * Lends a process-wide list of sound channels to handles that own nothing but a number. A handle
 * holds a channel as long as some slot carries the same ticket, so giving the slot a new ticket
 * takes the channel away without telling the handle. XSharedChannel's calls look the ticket up
 * anew each time instead of keeping a channel pointer, and queuing goes through Prepare and
 * Acquire, which may hand over a different channel.
 */
#include "framework/media/XChannelPool.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "framework/core/XClock.h"
#include "framework/media/CSoundChannel.h"
#include "framework/media/XSound.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

namespace {

struct Slot {
  int32_t ticket = 0;
  int32_t lastUse = 0;
  std::unique_ptr<XSoundChannel> channel;
};

// Built on first use, so it is ready even for a caller that runs during static initialization.
std::vector<Slot>& Slots() {
  static std::vector<Slot> slots;
  return slots;
}

// Slots and handles draw from this one counter, so a new handle's ticket matches no slot until
// Acquire pairs them.
int32_t g_nextTicket = 0;

// Strictly older replaces; the first of equals wins.
bool Older(const Slot& slot, const Slot* than) {
  return !than || XElapsed(slot.lastUse, than->lastUse) < 0;
}

}  // namespace

int32_t XChannelPool::NewTicket() {
  return g_nextTicket++;
}

int32_t XChannelPool::SetPoolSize(int32_t n) {
  auto& slots = Slots();
  // A negative n counts as 0; cast directly to size_t it would become a huge size.
  const size_t wanted = size_t(std::max(n, 0));
  while (slots.size() > wanted) slots.pop_back();
  while (slots.size() < wanted) {
    Slot slot;
    slot.ticket = NewTicket();
    slot.lastUse = XGetMilliseconds();
    try {
      slot.channel = std::make_unique<XSoundChannel>();
    } catch (const CException&) {
      // The slot without a channel is dropped here and never enters the list.
      break;
    }
    slots.push_back(std::move(slot));
  }
  const int32_t reached = int32_t(slots.size());
  if (reached != n)
    XTrace("XSound", "XChannelPool::SetPoolSize() created %d channels instead of %d\n", reached, n);
  return reached;
}

int32_t XChannelPool::GetPoolSize() {
  return int32_t(Slots().size());
}

void XChannelPool::DeletePool() {
  Slots().clear();
}

void XChannelPool::SilenceAll() {
  for (Slot& slot : Slots())
    if (slot.channel) slot.channel->Silence();
}

XSoundChannel* XChannelPool::FindChannel(int32_t ticket, bool renew) {
  for (Slot& slot : Slots()) {
    if (slot.ticket != ticket) continue;
    // Merely asking counts as use. A handle that is polled with IsPlaying keeps its channel recent
    // and so less likely to be stolen.
    slot.lastUse = XGetMilliseconds();
    // The caller still gets the channel this one time, but the handle's ticket no longer finds it.
    if (renew) slot.ticket = NewTicket();
    return slot.channel.get();
  }
  return nullptr;
}

XSoundChannel* XChannelPool::Acquire(XSharedChannel& handle) {
  // A handle that still has its channel keeps it, and whatever plays there is not silenced here.
  if (XSoundChannel* own = FindChannel(handle.m_ticket, false)) return own;
  Slot* oldest = nullptr;
  Slot* oldestIdle = nullptr;
  for (Slot& slot : Slots()) {
    if (!slot.channel) continue;
    if (Older(slot, oldest)) oldest = &slot;
    // Tested after the oldest slot is noted, so busy channels remain candidates for stealing when
    // none is idle.
    if (slot.channel->IsPlaying()) continue;
    if (Older(slot, oldestIdle)) oldestIdle = &slot;
    // Every idle channel leaves its previous holder.
    slot.ticket = NewTicket();
  }
  Slot* chosen = oldestIdle ? oldestIdle : oldest;
  if (!chosen) return nullptr;
  const int32_t index = chosen->channel->GetIndex();
  if (oldestIdle)
    XTrace("XSound", "--->Using pool channel %d\n", index);
  else
    XTrace("XSound", "--->Stealing pool channel %d\n", index);
  // Handle and slot get the same new ticket, which cuts off the previous holder of a stolen
  // channel.
  handle.m_ticket = NewTicket();
  chosen->ticket = handle.m_ticket;
  chosen->lastUse = XGetMilliseconds();
  chosen->channel->Silence();
  return chosen->channel.get();
}

bool XChannelPool::PlaySound(int32_t id) {
  // The handle dies on return but has no destructor that stops anything, so the sound plays on
  // under a ticket nobody holds.
  XSharedChannel handle;
  return handle.Queue(id, false);
}

bool XChannelPool::PlaySound(XSound* sound) {
  XSharedChannel handle;
  return handle.Queue(sound, false);
}

XSoundChannel* XSharedChannel::Prepare() {
  XSoundChannel* channel = XChannelPool::Acquire(*this);
  // Set on each queue, since the channel may still have its last holder's volumes.
  if (channel) channel->SetVolume(m_left, m_right);
  return channel;
}

bool XSharedChannel::Queue(int32_t id, bool loop) {
  XSoundChannel* channel = Prepare();
  return channel && channel->Queue(id, loop);
}

bool XSharedChannel::Queue(XSound* sound, bool loop) {
  XSoundChannel* channel = Prepare();
  if (!channel) {
    // Nobody else will free it.
    delete sound;
    return false;
  }
  return channel->Queue(sound, loop);
}

bool XSharedChannel::IsPlaying() const {
  XSoundChannel* channel = XChannelPool::FindChannel(m_ticket, false);
  return channel && channel->IsPlaying();
}

void XSharedChannel::Stop() {
  // Renewing the ticket lets the channel go, so a later Stop on this handle cannot silence the
  // next user.
  if (XSoundChannel* channel = XChannelPool::FindChannel(m_ticket, true)) channel->Silence();
}

void XSharedChannel::SetVolume(int32_t left, int32_t right) {
  // Clamping first keeps the narrowing to uint8_t from wrapping, as 300 would to 44.
  m_left = uint8_t(std::clamp(left, 0, 100));
  m_right = uint8_t(std::clamp(right, 0, 100));
  if (XSoundChannel* channel = XChannelPool::FindChannel(m_ticket, false))
    channel->SetVolume(m_left, m_right);
}

bool XSharedChannel::CanStream() const {
  XSoundChannel* channel = XChannelPool::FindChannel(m_ticket, false);
  return channel && channel->CanStream();
}
