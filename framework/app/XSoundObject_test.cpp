/*
 * Checks the sound record against the class registry with one wave resource, id 12, held in
 * memory: a written record must read back as the same sound, and an id without a resource must
 * throw.
 */
#include "framework/app/XSoundObject.h"

#include <gtest/gtest.h>

#include <memory>

#include "content/kit/MemoryFetcher.h"
#include "framework/core/XInHandleStream.h"
#include "framework/core/XOutHandleStream.h"
#include "framework/core/XResourceMgr.h"
#include "framework/media/XSoundRef.h"
#include "framework/media/XSoundRegistry.h"
#include "framework/media/XSoundServices.h"
#include "framework/panes/XReanimator.h"
#include "platform/Exceptions.h"
#include "platform/RiffWave.h"

namespace {

class SoundObjectTest : public ::testing::Test {
 protected:
  SoundObjectTest() {
    auto* fetcher = new kit::MemoryFetcher;
    AddResourceFetcher(fetcher);
    const std::vector<uint8_t> samples(100, 1);
    fetcher->Add(
        kWaveSoundType, 12,
        platform::BuildWaveImage(platform::MakePcmFormat(1, 22050, 16), samples.data(), samples.size()));
    XRegisterChannelSoundCreators();
    XSoundObject::RegisterClass(XReanimator::GetInstance());
  }
  // The sounds, fetchers and creators outlast one test, so they are cleared here; the class
  // registration stays, and RegisterClass skips the repeat.
  ~SoundObjectTest() override {
    XSound::DumpAllSounds();
    RemoveAllResourceFetchers();
    XClearSoundCreators();
  }
  // Lays out a record by hand: the class tag, a version of 1 and then the id.
  XMemHandle Tagged(int32_t id) {
    XOutHandleStream out;
    out.WriteULong(XSoundObject::kClassTag);
    out.WriteULong(1);
    out.WriteLong(id);
    return out.GetHandle();
  }
};

TEST_F(SoundObjectTest, ATaggedRecordRoundTripsThroughTheRegistry) {
  XOutHandleStream out;
  XReanimator::GetInstance().WriteObject(out, XSoundObject(XSound(12)));
  XInHandleStream in(out.GetHandle());
  std::unique_ptr<XSound> sound(XSoundObject::CreateFromStream(in));
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->GetId(), 12);
  // The temporary sound and the record are gone by now, so the one reference left is the caller's.
  EXPECT_EQ(sound->GetRef()->GetRefCount(), 1);
}

TEST_F(SoundObjectTest, AnUnknownIdThrowsAndMakesNothing) {
  XInHandleStream in(Tagged(404));
  EXPECT_THROW(XSoundObject::CreateFromStream(in), CResourceException);
  EXPECT_EQ(XSoundRef::CountSounds(), 0);
}

}  // namespace
