#pragma once
// What the saved-work harnesses share: an application folder of their own
// with the folder names in a container, and a small content record (u16
// version, u32 count, that many u16 values) standing in for the activity.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "activity/TInActFileStream.h"
#include "content/kit/MemoryFetcher.h"
#include "content/kit/TextResourceWriter.h"
#include "framework/core/XOutStream.h"
#include "framework/core/XResourceMgr.h"
#include "framework/graphics/XPixelMap.h"
#include "platform/TempFolder.h"
#include "screens/VSavedWorkFolders.h"
#include "screens/VWorkContent.h"

namespace saved_work_fuzzing {

class Content : public VWorkContent {
 public:
  std::unique_ptr<XPixelMap> MakeWorkPicture() override { return std::make_unique<XPixelMap>(XSize(79, 70)); }
  void WriteWork(XOutStream& s) override {
    s.WriteUShort(1);
    s.WriteULong(uint32_t(values.size()));
    for (uint16_t v : values) s.WriteUShort(v);
  }
  void ReadWork(TInActFileStream& s) override {
    s.ReadUShort();
    const uint32_t count = s.ReadULong();
    s.RequireRemaining(int64_t(count) * 2);
    for (uint32_t i = 0; i < count; ++i) values.push_back(s.ReadUShort());
  }
  void DetachSounds() override {}
  void OnSaveFailed() override {}
  std::vector<uint16_t> values;
};

// The top folder "Works" with "Shelf 1" to "Shelf 7", lists "List".
struct Place {
  platform::TempFolder home;
  kit::MemoryFetcher* names = new kit::MemoryFetcher;
  Place() {
    names->Add(kit::kTexType, 8000000, kit::TextResource("Works"));
    for (int n = 1; n < kSavedWorkFolderCount; ++n)
      names->Add(kit::kTexType, 8000000 + n, kit::TextResource("Shelf " + std::to_string(n)));
    names->Add(kit::kTexType, 8000008, kit::TextResource("List"));
    names->Add(kit::kTexType, 8000025, kit::TextResource("Users"));
    AddResourceFetcher(names);
  }
  ~Place() { RemoveResourceFetcher(names); }
  std::string Host(const std::string& relative) const { return home.HostPath() + "/" + relative; }
  void Put(const std::string& relative, const uint8_t* data, size_t size) const {
    std::filesystem::create_directories(std::filesystem::path(Host(relative)).parent_path());
    std::ofstream out(Host(relative), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
};

inline Place& ThePlace() {
  static Place place;
  return place;
}

}  // namespace saved_work_fuzzing
