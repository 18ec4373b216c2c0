/*
 * Pins down how readers are played, counted, freed and filled from memory. A recording device
 * notes which play operation a reader reached, while the other tests move the use count or the
 * ownership flag and watch IsValid, the size or the caller's pointer for the effect. The module
 * resource test supplies its own wave lookup over a built image, so it needs no real resource.
 */
#include "framework/media/CSoundReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "framework/media/CSoundMemReader.h"
#include "framework/media/CWaveHeader.h"
#include "platform/Exceptions.h"
#include "platform/RiffWave.h"

namespace {

// A device that records which play operation a reader reached.
class RecordingDevice : public CSoundPlayTarget {
 public:
  int32_t OnPlayFile(CSoundFileReader& reader, int32_t channel, uint32_t flags) override {
    return Note("file", channel, flags);
  }
  int32_t OnPlayResource(CSoundResReader& reader, int32_t channel, uint32_t flags) override {
    return Note("resource", channel, flags);
  }
  int32_t OnPlayData(CSoundMemReader& reader, int32_t channel, uint32_t flags) override {
    return Note("data", channel, flags);
  }
  std::vector<std::string> calls;

 private:
  // Joins kind, channel and flags into one string, so a single comparison of calls checks the
  // operation, its arguments and the order.
  int32_t Note(const char* kind, int32_t channel, uint32_t flags) {
    calls.push_back(std::string(kind) + " " + std::to_string(channel) + " " + std::to_string(flags));
    return 0;
  }
};

TEST(SoundReaderTest, EachReaderPlaysThroughItsOwnOperation) {
  RecordingDevice device;
  CSoundFileReader file("C:\\a.wav");
  CSoundResReader resource(12u);
  const uint8_t bytes[2] = {};
  // The bytes are on the stack, so the reader must not own them: an owning one would delete[] them
  // in its destructor.
  CSoundMemReader memory(bytes, 2, false);
  file.PlayOn(device, 1, 2);
  resource.PlayOn(device, 3, 0);
  memory.PlayOn(device, 8, 1);
  EXPECT_EQ(device.calls, (std::vector<std::string>{"file 1 2", "resource 3 0", "data 8 1"}));
}

TEST(SoundReaderTest, ReleaseUseDeletesOnlyTheLastUse) {
  int client = 0;
  CSoundReader* reader = new CSoundFileReader("C:\\a.wav", true, &client);
  EXPECT_EQ(reader->GetClientData(), &client);
  reader->AddUse();
  reader->AddUse();
  // Two uses were added, so this release only goes from 2 to 1 and must leave the pointer alone.
  EXPECT_FALSE(CSoundReader::ReleaseUse(reader));
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->GetUseCount(), 1);
  reader->AddUse();
  reader->LowerUse();  // the device's lowering keeps the reader
  EXPECT_EQ(reader->GetUseCount(), 1);
  EXPECT_TRUE(CSoundReader::ReleaseUse(reader));
  EXPECT_EQ(reader, nullptr);
  // The pointer was cleared by the last release, and a null reader is answered with false instead
  // of being counted down.
  EXPECT_FALSE(CSoundReader::ReleaseUse(reader));
}

TEST(SoundReaderTest, FreeDataOnlyWhenOwnedAndUnused) {
  CSoundFileReader owned("C:\\a.wav", true);
  owned.AddUse();
  owned.FreeData();
  EXPECT_TRUE(owned.IsValid()) << "in use";
  owned.LowerUse();
  owned.FreeData();
  EXPECT_FALSE(owned.IsValid());
  CSoundFileReader borrowed("C:\\b.wav", false);
  borrowed.FreeData();
  EXPECT_TRUE(borrowed.IsValid());

  CSoundResReader resource("Click", true);
  EXPECT_TRUE(resource.IsValid());
  resource.FreeData();
  EXPECT_FALSE(resource.IsValid());
}

TEST(SoundReaderTest, ResourceNamesAndIds) {
  // One above kMaxId: SetName stores 0 for it, and with no name either the reader is invalid,
  // while 0xFFFF below is kept as it is.
  CSoundResReader reader(0x10000u);
  EXPECT_FALSE(reader.IsValid()) << "above the id range";
  reader.SetName(0xFFFFu);
  EXPECT_EQ(reader.GetId(), 0xFFFFu);
  reader.SetName(std::string("Chime"));
  EXPECT_EQ(reader.GetId(), 0u);
  EXPECT_EQ(reader.GetName(), "Chime");
  EXPECT_FALSE(CSoundFileReader("").IsValid());
}

TEST(SoundMemReaderTest, OwnedHeapDataIsFreed) {
  // The sanitizer build reports the block if it were left behind.
  CSoundReader* reader = new CSoundMemReader(new uint8_t[10], 10, true);
  reader->AddUse();
  reader->AddUse();
  // The destructor asks OwnsData, not MayFree, so the block goes although the count is 2.
  delete reader;  // even while counted as in use
  CSoundMemReader freed(new uint8_t[4], 4, true);
  freed.FreeData();
  EXPECT_FALSE(freed.IsValid());
  EXPECT_EQ(freed.GetSize(), 0);
}

TEST(SoundMemReaderTest, HandleIsLockedForTheReadersLife) {
  XMemHandle handle(6);
  {
    CSoundMemReader reader(handle, false);
    EXPECT_EQ(reader.GetSize(), 6);
    EXPECT_EQ(reader.GetData(), handle.GetData());
  }
  CSoundMemReader owning(handle, true);
  owning.FreeData();
  EXPECT_FALSE(owning.IsValid());
  // Free drops only the reader's own handle object and its lock, so the size is still 6 here.
  EXPECT_EQ(handle.GetSize(), 6) << "the caller's handle keeps its block";
}

TEST(SoundMemReaderTest, ModuleResourceWithAndWithoutItsHeader) {
  // No lookup has been set yet in this test, so the name is not found.
  EXPECT_THROW(CSoundMemReader("Chime", true), CResourceException);
  const uint8_t samples[4] = {1, 2, 3, 4};
  const std::vector<uint8_t> image =
      platform::BuildWaveImage(platform::MakePcmFormat(1, 11025, 8), samples, sizeof samples);
  const std::vector<uint8_t> empty;
  // The lambda refers to the local image, so the lookup has to be unset before image goes out of
  // scope.
  XSetModuleWaveLookup([&](const std::string& name) -> std::optional<XModuleWave> {
    if (name == "Chime") return XModuleWave{image.data(), int32_t(image.size())};
    if (name == "Empty") return XModuleWave{image.data(), 0};
    return std::nullopt;
  });
  CSoundMemReader whole("Chime", false);
  EXPECT_EQ(whole.GetSize(), int32_t(image.size()));
  EXPECT_FALSE(whole.OwnsData());
  CSoundMemReader stripped("Chime", true);
  EXPECT_EQ(stripped.GetSize(), 4);
  EXPECT_EQ(std::memcmp(stripped.GetData(), samples, 4), 0);
  // The entry is found with a good pointer but a size of 0, which the constructor treats like a
  // missing one.
  EXPECT_THROW(CSoundMemReader("Empty", true), CResourceException);
  XSetModuleWaveLookup(nullptr);
}

}  // namespace
