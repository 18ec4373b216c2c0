/*
 * Checks that a memory sound survives a trip through the class registry, and that a damaged record
 * throws without leaving a sound behind.
 */
#include "framework/app/XMemorySoundObject.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "framework/core/XInHandleStream.h"
#include "framework/core/XOutHandleStream.h"
#include "framework/media/XSoundRef.h"
#include "framework/panes/XReanimator.h"
#include "platform/Exceptions.h"

namespace {

// The bytes wrap at 256: byte 85 is 255 and byte 86 is 2.
XMemHandle Samples(int32_t bytes) {
  XMemHandle h{bytes};
  XLockGuard lock(h);
  for (int32_t i = 0; i < bytes; ++i) static_cast<uint8_t*>(h.GetData())[i] = uint8_t(i * 3);
  return h;
}

TEST(MemorySoundObjectTest, ATaggedRecordRoundTripsThroughTheRegistry) {
  XMemorySoundObject::RegisterClass(XReanimator::GetInstance());
  XMemorySound sound(Samples(300), 11025, 16);
  XOutHandleStream out;
  XReanimator::GetInstance().WriteObject(out, XMemorySoundObject(sound));
  XInHandleStream in(out.GetHandle());
  std::unique_ptr<XStreamable> object(XReanimator::GetInstance().ReadObject(in));
  auto* record = dynamic_cast<XMemorySoundObject*>(object.get());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->GetClassTag(), XMakeResType("RcSd"));
  XMemorySoundRef* back = record->GetSound().GetMemoryRef();
  // A different reference shows that the sound was rebuilt from the stream, not shared with the
  // original.
  EXPECT_NE(back, sound.GetMemoryRef());
  // 300 bytes at 16 bits a sample are 150 samples.
  EXPECT_EQ(back->GetSampleCount(), 150);
  EXPECT_EQ(back->GetDurationMs(), sound.GetDurationMs());
}

TEST(MemorySoundObjectTest, ADamagedRecordThrowsAndMakesNothing) {
  XMemorySoundObject::RegisterClass(XReanimator::GetInstance());
  XOutHandleStream out;
  out.WriteULong(XMemorySoundObject::kClassTag);
  out.WriteULong(1);
  out.WriteULong(2);
  out.WriteULong(0x7FFFFFFF);
  // The RIFF size field, 0x7FFFFFFF in little-endian order, claims far more than the 12 bytes
  // written.
  out.Write("RIFF\xFF\xFF\xFF\x7FWAVE", 12);
  XInHandleStream in(out.GetHandle());
  // Comparing with an earlier count keeps sounds alive elsewhere from affecting the result.
  const int32_t before = XSoundRef::CountSounds();
  EXPECT_THROW(delete XReanimator::GetInstance().ReadObject(in), CException);
  EXPECT_EQ(XSoundRef::CountSounds(), before);
}

}  // namespace
