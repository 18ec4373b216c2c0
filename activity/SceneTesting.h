/*
 * Lets a test set up a document, act on it and read back what happened. The fixture opens the
 * application and serves pictures and backgrounds from memory, the doubles keep what they were
 * asked to do in public fields or lists, and SquareItem leaves plain pixels that PixelAt can
 * check. The list of started sounds and the count of living squares are shared by the whole
 * program, so the catcher and the fixture reset them when they are made.
 */
#pragma once
// Test tooling of the activity document: a screen double, a catcher of the
// sounds the document starts, a scene item that draws a filled square, the
// writers of background resources and a fixture on the product
// application with its own colours.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "activity/ActivityTesting.h"
#include "activity/TActivityScreen.h"
#include "activity/TSceneItem.h"
#include "activity/TSoundStarter.h"
#include "activity/TToolBar.h"
#include "content/kit/ActivityRecords.h"
#include "content/kit/ImageWriter.h"
#include "content/kit/MemoryFetcher.h"
#include "framework/core/XInStream.h"
#include "framework/core/XLockable.h"
#include "framework/core/XOutStream.h"
#include "framework/core/XResourceMgr.h"
#include "framework/graphics/CPalId.h"
#include "framework/graphics/XColorTable.h"
#include "framework/graphics/XGamma.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/graphics/XPixelMapDrawer.h"
#include "framework/media/XSound.h"
#include "framework/panes/XReanimator.h"
#include "toolkit/T_Palette.h"

namespace scene_testing {

// Answers each question from a field the test may set and notes each order instead of carrying it
// out.
class FakeScreen : public TActivityScreen {
 public:
  uint32_t GetCurrentModeID() override { return mode; }
  XAnimationLayer* GetLowerAnimationLayer() override { return lower; }
  XAnimationLayer* GetTopAnimationLayer() override { return top; }
  bool IsRecordingAllowed() override { return recordingAllowed; }
  bool NoMediaSequenceRunning() override { return !sequenceRunning; }
  void UpdateNow() override { ++updates; }
  void OpenPrintOptions() override { ++printOptions; }
  void PrintScene(TScene& scene) override { printedScenes.push_back(&scene); }
  void PrintActivity(TActivity&) override { ++printedActivities; }

  uint32_t mode = 700101;
  XAnimationLayer* lower = nullptr;
  XAnimationLayer* top = nullptr;
  bool recordingAllowed = true;
  bool sequenceRunning = false;
  int updates = 0;
  int printOptions = 0;
  // Borrowed pointers: compare them freely, but follow one only while its scene is alive.
  std::vector<TScene*> printedScenes;
  int printedActivities = 0;
};

struct StartedSound {
  XResType type;
  int32_t id;
  uint32_t sequence;
  uint32_t relay;
  bool operator==(const StartedSound&) const = default;
};

// Being an inline function's static, the list is the same one in every source file. The catcher's
// lambda captures nothing and reaches it through here.
inline std::vector<StartedSound>& StartedSounds() {
  static std::vector<StartedSound> started;
  return started;
}

// Notes the sounds instead of playing them while it lives.
class SoundCatcher {
 public:
  // Use one catcher at a time: a second one empties the list the first is filling, and whichever
  // goes first takes the starter away from both.
  SoundCatcher() {
    StartedSounds().clear();
    SetActivitySoundStarter([](XResType type, int32_t id, uint32_t sequence, uint32_t relay) {
      StartedSounds().push_back({type, id, sequence, relay});
    });
  }
  ~SoundCatcher() { SetActivitySoundStarter(nullptr); }
  SoundCatcher(const SoundCatcher&) = delete;
  SoundCatcher& operator=(const SoundCatcher&) = delete;
  const std::vector<StartedSound>& Started() const { return StartedSounds(); }
};

// Every (operation, button) pair the tool bars hear, in order.
class ToolBarLog : public TActivityMsgListener {
 public:
  ToolBarLog() : TActivityMsgListener(TToolBarMessage::kToolBarMask, 0) {
    TActivityMsgDispatcher::Instance().AddListener(this);
  }
  void HandleActivityMessage(TActivityMessage& message, uint32_t) override {
    // Messages of another class are passed over. One message may carry several pairs, which are
    // laid end to end in the list.
    if (auto* bar = dynamic_cast<TToolBarMessage*>(&message))
      for (const TToolBarMessage::Pair& p : bar->GetPairs()) pairs.push_back({p.operation, p.buttonID});
  }
  std::vector<std::array<uint32_t, 2>> pairs;
};

constexpr uint32_t kItemTag = 0x74535449u;  // 'tSTI'

// A square of one colour at its position; its record adds the colour and
// the side.
class SquareItem : public TSceneItem {
 public:
  SquareItem(int32_t kind, uint8_t color, XPoint at, int32_t side = 10)
      : TSceneItem(kind), m_color(color), m_side(side) {
    SetPosition(at);
    ++s_alive;
  }
  // Only the colour and the side are copied from the other square. The public switches and
  // counters start at their defaults, so a clone is itself cloneable and has no plays or
  // activations yet.
  SquareItem(const SquareItem& other) : TSceneItem(other), m_color(other.m_color), m_side(other.m_side) {
    ++s_alive;
  }
  // Reads in the order Write puts out: the base's part, the colour as a short, the side as a long.
  // Change both together, or whatever follows in the stream is misread.
  explicit SquareItem(XInStream& s) : TSceneItem(kSticker, s) {
    m_color = uint8_t(s.ReadUShort());
    m_side = s.ReadLong();
    ++s_alive;
  }
  ~SquareItem() override { --s_alive; }

  void Write(XOutStream& s) const override {
    TSceneItem::Write(s);
    s.WriteUShort(m_color);
    s.WriteLong(m_side);
  }
  uint32_t GetClassTag() const override { return kItemTag; }
  // With cloneable off a test can see how its caller copes with an item that gives no copy.
  TSceneItem* Clone() const override { return cloneable ? new SquareItem(*this) : nullptr; }
  bool HasSound() override { return hasSound || GetSound(); }
  void PlaySound() override { ++plays; }
  void Activate() override { ++activations; }
  // The rectangle passed in is ignored; the square is cut to the map alone. At (-3, 5) with side
  // 10 it fills columns 0 to 6 and rows 5 to 14.
  void DrawInto(XPixelMapDrawer& drawer, const XRect*) override {
    XPixelMap& map = drawer.GetPixelMap();
    XLockGuard lock(map);
    const XRect r =
        XRect(m_position.x, m_position.y, m_position.x + m_side, m_position.y + m_side) & map.GetBounds();
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x) *map.GetPixelAddress(x, y) = m_color;
  }
  uint8_t GetColor() const { return m_color; }

  bool cloneable = true;
  bool hasSound = false;
  int plays = 0;
  int activations = 0;
  // Every constructor, the copying and the reading one included, adds one and the destructor takes
  // one off. A test can thus tell whether items were freed.
  static inline int s_alive = 0;

 private:
  uint8_t m_color = 0;
  int32_t m_side = 10;
};

// Ties the tag to the stream constructor, so a record with this tag comes back as a SquareItem. As
// an inline variable it registers once, however many files include this header.
inline XReanimatorRegistrar g_squareItem(kItemTag, new XClassCreator<SquareItem>);

// A description with a picture and nothing else.
inline kit::BackgroundInfo Described(const char* name, uint32_t pictureId) {
  kit::BackgroundInfo info;
  info.name = name;
  info.pictureId = pictureId;
  return info;
}

// A picture of one index.
inline kit::Picture Flat(int32_t width, int32_t height, uint8_t index) {
  // The sides are widened before the multiplication, so that large pictures do not overflow 32
  // bits.
  return kit::Picture{width, height, kit::Bytes(size_t(width) * size_t(height), index)};
}

inline uint8_t PixelAt(XPixelMap& map, int32_t x, int32_t y) {
  // The pixel's address is good only under the lock, so the value is copied out before the guard
  // lets go.
  XLockGuard lock(map);
  return *map.GetPixelAddress(x, y);
}

inline std::unique_ptr<XPixelMap> FlatMap(const XSize& size, uint8_t index) {
  auto map = std::make_unique<XPixelMap>(size);
  // The guard is given the map itself, not the pointer to it, so it can still unlock after the
  // pointer has moved into the return value.
  XLockGuard lock(*map);
  for (int32_t y = 0; y < size.height; ++y)
    for (int32_t x = 0; x < size.width; ++x) *map->GetPixelAddress(x, y) = index;
  return map;
}

// The product application opened in a fresh folder, a fetcher of the
// test's resources at the head of the chain, and colours of the test's
// choosing on the screen's copy of the palette and the static palette.
class DocumentFixture : public ::testing::Test, public activity_testing::ProductFixture {
 protected:
  DocumentFixture() {
    SetGamma(1.0);
    app.HandleOpen();
    fetcher = new kit::MemoryFetcher;
    AddResourceFetcher(fetcher);
    SquareItem::s_alive = 0;
  }
  ~DocumentFixture() override {
    XSound::DumpAllSounds();
    // UseColors hands XPixelMap the address of the palette member, so that has to be undone here,
    // while the member still exists.
    XPixelMap::ResetStaticPaletteState();
    ResetPaletteTable();
    SetGamma(0.0);
  }

  // Index i is (i, i, i) except the ones given.
  void UseColors(const std::vector<std::pair<int, XColor>>& special) {
    // Three bytes per index: a colour given for index 5 replaces bytes 15 to 17. The same bytes
    // feed both the palette and the colour table, which keeps the two in step.
    std::array<uint8_t, 768> rgb{};
    for (int i = 0; i < 256; ++i)
      rgb[size_t(3 * i)] = rgb[size_t(3 * i + 1)] = rgb[size_t(3 * i + 2)] = uint8_t(i);
    for (const auto& [index, c] : special) {
      rgb[size_t(3 * index)] = c.GetRed();
      rgb[size_t(3 * index + 1)] = c.GetGreen();
      rgb[size_t(3 * index + 2)] = c.GetBlue();
    }
    palette.CreateFromRGB(rgb.data());
    XPixelMap::SetStaticPalette(&palette);
    std::array<XColor, 256> colors;
    for (int i = 0; i < 256; ++i)
      colors[size_t(i)] = XColor(rgb[size_t(3 * i)], rgb[size_t(3 * i + 1)], rgb[size_t(3 * i + 2)]);
    XColorTable table;
    table.SetColors(colors.data(), 256, XColorTable::NewStamp());
    RefreshPaletteTable(&table);
    // Comes last, since colours are matched back through this map and it has to fit the table just
    // set.
    app.BuildInverseColorMap();
  }

  void AddPicture(int32_t id, const kit::Picture& picture) {
    // Stored in its encoded form, so the code under test has to decode it like any other resource.
    fetcher->Add(XMakeResType("IMG "), id, kit::WriteGcd(picture));
  }
  void AddBackground(int32_t id, const kit::BackgroundInfo& info) {
    fetcher->Add(XMakeResType("BGI "), id, kit::WriteBackgroundInfo(info));
  }

  // Handed to the resource chain when made. The fixture only adds to it and does not delete it.
  kit::MemoryFetcher* fetcher = nullptr;
  CPalId palette;
};

}  // namespace scene_testing
