#pragma once
// What the application and its modules ask of the sound code: the number
// of static sound channels, the shared channel pool, and the cache of
// sounds that a closing module empties. The sound
// code installs its own services; until then, and whenever no sound device
// could be set up, the silent device serves: the program runs without
// sound, never ends for want of it.

#include <cstdint>

class XMediaServices {
 public:
  virtual ~XMediaServices() = default;

  // The static sound channels; CUserException when no sound device has
  // been set up or it has fewer channels.
  virtual void SetStaticNumChannels(int32_t count) = 0;
  // The size of the shared channel pool.
  virtual void SetPoolSize(int32_t count) = 0;
  // Silences every channel of the pool.
  virtual void SilencePool() = 0;
  // Deletes every pooled channel.
  virtual void DeletePool() = 0;
  // Deletes every cached sound that nobody holds.
  virtual void DumpAllSounds() = 0;
  // The silent device serves.
  virtual bool IsSilent() const = 0;
  // Off while a movie plays, so that its sound track can have the sound
  // hardware, and on again after it; the silent device has nothing to do.
  virtual void ActivateDevice(bool active) {}

  // The installed services, else the silent device.
  static XMediaServices& Get();
  // Installs services (null: the silent device); answers the previous ones
  // (null for the silent device). The caller keeps them alive.
  static XMediaServices* Install(XMediaServices* services);
  static XMediaServices& Silent();
};

// The silent device: channels and a pool that play nothing.
class ZSilentMedia : public XMediaServices {
 public:
  void SetStaticNumChannels(int32_t count) override { m_channels = count; }
  void SetPoolSize(int32_t count) override { m_poolSize = count; }
  void SilencePool() override {}
  void DeletePool() override { m_poolSize = 0; }
  void DumpAllSounds() override {}
  bool IsSilent() const override { return true; }

  int32_t GetStaticNumChannels() const { return m_channels; }
  int32_t GetPoolSize() const { return m_poolSize; }

 private:
  int32_t m_channels = 0;
  int32_t m_poolSize = 0;
};
