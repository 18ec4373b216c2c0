#pragma once
// The 'Snd ' record of the class registry: a sound written and read as a
// tagged object. The record itself is the sound's (its version and id).

#include <optional>

#include "framework/media/XSound.h"
#include "framework/panes/XStreamable.h"

class XReanimator;

class XSoundObject : public XStreamable {
 public:
  static constexpr uint32_t kClassTag = XSound::kClassTag;

  explicit XSoundObject(const XSound& sound) : m_sound(sound) {}
  // An id no fetcher holds throws, and nothing is made.
  explicit XSoundObject(XInStream& s) : m_sound(std::in_place, s) {}

  void Read(XInStream& s) override { m_sound->Read(s); }
  void Write(XOutStream& s) const override { m_sound->Write(s); }
  uint32_t GetStreamVersion() const override { return m_sound->GetStreamVersion(); }
  uint32_t GetClassTag() const override { return kClassTag; }
  const XSound& GetSound() const { return *m_sound; }

  static void RegisterClass(XReanimator& reanimator);
  // A tagged record read through the registry: the sound when it is one
  // (the caller owns it), else null.
  static XSound* CreateFromStream(XInStream& s);

 private:
  std::optional<XSound> m_sound;
};
