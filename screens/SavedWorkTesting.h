#pragma once
// Test tooling of the saved works: a small stand-in for the activity
// screen's content, and the product signed in with the folder and list
// names in a container of their own.

#include <csignal>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "activity/TInActFileStream.h"
#include "activity/TOutActFileStream.h"
#include "activity/TRecordedSound.h"
#include "content/kit/MemoryFetcher.h"
#include "content/kit/TextResourceWriter.h"
#include "framework/core/XInStream.h"
#include "framework/core/XOutStream.h"
#include "framework/core/XResourceMgr.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/media/XMemorySound.h"
#include "platform/Exceptions.h"
#include "screens/ScreensTesting.h"
#include "screens/VSavedWorkFolders.h"
#include "screens/VWorkContent.h"

namespace saved_work_testing {

// A record of a u16 version 1, a u32 count and that many u16 values, with
// a plain picture of one palette index.
class StandInWork : public VWorkContent {
 public:
  explicit StandInWork(std::vector<uint16_t> values = {}, uint8_t colour = 30)
      : values(std::move(values)), colour(colour) {}

  std::unique_ptr<XPixelMap> MakeWorkPicture() override {
    auto map = std::make_unique<XPixelMap>(XSize(79, 70));
    XLockGuard lock(*map);
    for (int32_t y = 0; y < 70; ++y)
      for (int32_t x = 0; x < 79; ++x) *map->GetPixelAddress(x, y) = uint8_t(colour + (x + y) % 3);
    return map;
  }
  void WriteWork(XOutStream& s) override {
    ++writes;
    s.WriteUShort(1);
    s.WriteULong(uint32_t(values.size()));
    for (size_t i = 0; i < values.size(); ++i) {
      // A child stopped here by SIGKILL: the save dies halfway.
      if (killAt >= 0 && i == size_t(killAt) && dynamic_cast<TOutActFileStream*>(&s)) ::raise(SIGKILL);
      s.WriteUShort(values[i]);
    }
  }
  void ReadWork(TInActFileStream& s) override {
    if (s.ReadUShort() != 1) TInActFileStream::ReportBadRecord(s);
    const uint32_t count = s.ReadULong();
    s.RequireRemaining(int64_t(count) * 2);
    values.clear();
    for (uint32_t i = 0; i < count; ++i) values.push_back(s.ReadUShort());
  }
  void OnWorkSaved(const XFilePath& path) override { savedAt = std::string(path.c_str()); }
  void DetachSounds() override { ++detaches; }
  void OnSaveFailed() override { ++failures; }

  std::vector<uint16_t> values;
  uint8_t colour;
  int writes = 0;
  std::string savedAt;
  int detaches = 0;
  int failures = 0;
  // The value before which a save into a real file kills its process; -1 never.
  int killAt = -1;
};

// A stand-in work with a recording of 1000 bytes, written into the work;
// the save that puts the file in place points the sound at it.
class VoiceWork : public StandInWork {
 public:
  VoiceWork() : StandInWork({1, 2, 3}) {
    XMemHandle samples(1000);
    XLockGuard lock(samples);
    for (int32_t i = 0; i < 1000; ++i) static_cast<uint8_t*>(samples.GetData())[i] = uint8_t(i * 7);
    sound = std::make_unique<TRecordedSound>(new XMemorySound(samples, 22050, 8));
  }
  void WriteWork(XOutStream& s) override {
    StandInWork::WriteWork(s);
    sound->Write(s);
  }
  void OnWorkSaved(const XFilePath& path) override {
    StandInWork::OnWorkSaved(path);
    sound->SetSourceFile(path);
  }
  std::unique_ptr<TRecordedSound> sound;
};

// The signed-in product ("Guest") with the names of the folders: the top
// folder and folder 0 "Works", folder n "Shelf n", the list files "List",
// the users' folder "Users".
class SavedWorkFixture : public screens_testing::SignedInFixture {
 public:
  SavedWorkFixture() {
    names = new kit::MemoryFetcher;
    names->Add(kit::kTexType, 8000000, kit::TextResource("Works"));
    for (int n = 1; n < kSavedWorkFolderCount; ++n)
      names->Add(kit::kTexType, 8000000 + n, kit::TextResource("Shelf " + std::to_string(n)));
    names->Add(kit::kTexType, 8000008, kit::TextResource("List"));
    names->Add(kit::kTexType, 8000025, kit::TextResource("Users"));
    AddResourceFetcher(names);
    ForgetSavedWorkNames();
  }
  ~SavedWorkFixture() { ForgetSavedWorkNames(); }

  kit::MemoryFetcher* names = nullptr;
};

}  // namespace saved_work_testing
