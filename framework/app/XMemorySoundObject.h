#pragma once
// The 'RcSd' record of the class registry: a memory sound (a recorded
// voice) written and read as a tagged object inside a saved work.

#include <optional>

#include "framework/media/XMemorySound.h"
#include "framework/panes/XStreamable.h"

class XReanimator;

class XMemorySoundObject : public XStreamable {
 public:
  static constexpr uint32_t kClassTag = XMemorySound::kClassTag;

  explicit XMemorySoundObject(const XMemorySound& sound) : m_sound(sound) {}
  // A damaged record throws, and nothing is made.
  explicit XMemorySoundObject(XInStream& s) : m_sound(std::in_place, s) {}

  void Read(XInStream& s) override { m_sound->Read(s); }
  void Write(XOutStream& s) const override { m_sound->Write(s); }
  uint32_t GetStreamVersion() const override { return m_sound->GetStreamVersion(); }
  uint32_t GetClassTag() const override { return kClassTag; }
  const XMemorySound& GetSound() const { return *m_sound; }

  // Registers ZXMemorySoundClassCreatorFunctor under 'RcSd' (once).
  static void RegisterClass(XReanimator& reanimator);

 private:
  std::optional<XMemorySound> m_sound;
};
