#pragma once
// A numbered channel of the sound device bound to an object for the
// object's whole life, and XSoundChannel, which plays sounds on it by id
// or by XSound. The channel layer is also the device's client: it turns
// the device's events into calls on the channel objects, which is how a
// queued sound is deleted when the device releases its reader.

#include <cstdint>
#include <vector>

class CSoundDevice;
class CSoundReader;
class XSound;

class CSoundChannel {
 public:
  // Takes the highest free channel number; CUserException without a device,
  // without a channel count, or when every channel is taken.
  CSoundChannel();
  // Silences the channel and frees its number.
  virtual ~CSoundChannel();
  CSoundChannel(const CSoundChannel&) = delete;
  CSoundChannel& operator=(const CSoundChannel&) = delete;

  // The reader belongs to the device from here (or is deleted when there is
  // no device to take it). A device result code.
  int32_t Play(CSoundReader* reader, uint32_t flags);
  void Silence();
  int32_t IsPlaying();
  virtual void OnQueueEvent(CSoundReader* reader, int32_t event) {}
  // Device volume max(left, right), pan (right - left) x 100: the pan
  // call's result.
  virtual int32_t SetVolume(int32_t left, int32_t right);
  virtual int32_t GetLeftVolume() const { return m_left; }
  virtual int32_t GetRightVolume() const { return m_right; }
  int32_t GetIndex() const { return m_channel; }

  // A device gets the channel layer as its client.
  static void SetStaticSoundDevice(CSoundDevice* device);
  static CSoundDevice* GetStaticSoundDevice();
  // Sizes the device and the table (every entry free); CUserException on
  // any failure.
  static void SetStaticNumChannels(int32_t n);
  static int32_t GetStaticNumChannels();
  // The object holding channel i, or null.
  static CSoundChannel* GetChannel(int32_t i);

 private:
  static void OnDeviceEvent(CSoundReader* reader, int32_t channel, int32_t event);

  int32_t m_left = 100;
  int32_t m_right = 100;
  int32_t m_channel = -1;
};

class XSoundChannel : public CSoundChannel {
 public:
  // The first one made registers the 'IMA ' and 'WAVE' sound creators.
  XSoundChannel();

  void OnQueueEvent(CSoundReader* reader, int32_t event) override;
  int32_t SetVolume(int32_t left, int32_t right) override { return CSoundChannel::SetVolume(left, right); }

  // Starts the sound of the id at once; false when it cannot be made or
  // played (nothing stays allocated).
  bool Queue(int32_t id, bool loop);
  // The sound (made with new) belongs to the play from here, whatever the
  // result.
  bool Queue(XSound* sound, bool loop);
  void Silence() { CSoundChannel::Silence(); }
  bool IsPlaying() { return (CSoundChannel::IsPlaying() & 1) != 0; }
  // A device that streams whole channels.
  bool CanStream() const;

  static void SetNumChannels(int32_t n) { SetStaticNumChannels(n); }
  static int32_t GetNumChannels() { return GetStaticNumChannels(); }
  // Wave-out volume in percent, both sides.
  static void SetGlobalVolume(int32_t percent);
  static int32_t GetGlobalVolume();
};
