/*
 * Sets up one browser test in a fixed order: the palette, the pictures drawn in its indexes, the
 * caption face if the machine has it, then the pane with its layer and the sound log. The picture
 * helpers look tab colours up in the current palette table, so they are of use only once the
 * fixture has refreshed it. A test drives the pane through the mouse helpers and reads the outcome
 * from Sounds() and from the fixture's tool-bar state. The sound log and the sound starter outlive
 * a fixture, so the constructor empties the one and the destructor unhooks the other.
 */
#pragma once
// Test tooling of the browser of saved works: the signed-in product with
// the folder names, the browser's pictures in memory, a layer pane to host
// it, the face its captions use, and logs of the sounds it starts and of
// the tool-bar buttons it shows and enables.

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "activity/TSoundStarter.h"
#include "activity/TToolBar.h"
#include "content/kit/ImageWriter.h"
#include "content/kit/MemoryFetcher.h"
#include "content/kit/ProductArt.h"
#include "framework/graphics/XColorTable.h"
#include "framework/activitymsg/TActivityMsgDispatcher.h"
#include "framework/appbase/XPostedCallback.h"
#include "framework/graphics/XAnimationLayer.h"
#include "framework/graphics/XImageResource.h"
#include "framework/layerpane/XLayerPane.h"
#include "framework/panes/PaneTesting.h"
#include "framework/panes/XTracker.h"
#include "screens/SavedWorkTesting.h"
#include "screens/VSavedWorkFile.h"
#include "screens/VTab.h"
#include "toolkit/T_Palette.h"
#include "toolkit/T_TTFontData.h"

namespace browser_testing {

namespace fs = std::filesystem;

inline std::vector<int32_t>& Sounds() {
  static std::vector<int32_t> sounds;
  return sounds;
}
// Keeps only the id, in the order of the starts; a sound started twice is logged twice.
inline void LogSound(XResType, int32_t id, uint32_t, uint32_t) { Sounds().push_back(id); }

// The last visibility and enabled operation told to each button.
class ToolBarState : public TActivityMsgListener {
 public:
  ToolBarState() : TActivityMsgListener(TToolBarMessage::kToolBarMask, 0) {
    TActivityMsgDispatcher::Instance().AddListener(this);
  }
  void HandleActivityMessage(TActivityMessage& message, uint32_t) override {
    // The cast lets other kinds of message pass without a trace.
    auto* bar = dynamic_cast<TToolBarMessage*>(&message);
    if (!bar) return;
    // Pairs are applied in order, so a show followed by a hide of the same button leaves false.
    for (const TToolBarMessage::Pair& p : bar->GetPairs()) {
      if (p.operation == TToolBarMessage::kShowStored) shown[p.buttonID] = true;
      if (p.operation == TToolBarMessage::kHideStored) shown[p.buttonID] = false;
      if (p.operation == TToolBarMessage::kEnableStored) enabled[p.buttonID] = true;
      if (p.operation == TToolBarMessage::kDisableStored) enabled[p.buttonID] = false;
    }
  }
  // A button that was never told anything has no entry. Reading it with [] inserts false, so use
  // find or count to tell "never told" from "hidden".
  std::map<uint32_t, bool> shown, enabled;
};

inline uint8_t TabMain(int i) { return FindNearestPaletteIndex(VTab::GetColors(i).main, 10, 236); }
inline uint8_t TabShade(int i) { return FindNearestPaletteIndex(VTab::GetColors(i).shade, 10, 236); }

// A picture whose left half has tab 0's main colour and right half its
// shade, with one pixel of tab 2's main colour in the middle.
inline kit::Picture TabColoured(int32_t width, int32_t height) {
  kit::Picture p{width, height, std::vector<uint8_t>(size_t(width) * size_t(height))};
  // Rows lie one after another. At 640 x 480, columns 0 to 319 get the main colour and 320 to 639
  // the shade; the detail lands at 240 * 640 + 320 = 153920. An odd width gives the extra column
  // to the shade.
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) p.pixels[size_t(y * width + x)] = x < width / 2 ? TabMain(0) : TabShade(0);
  // A detail in tab 2's colour that no tab's recolouring may take.
  p.pixels[size_t(height / 2 * width + width / 2)] = TabMain(2);
  return p;
}

class BrowserFixture : public saved_work_testing::SavedWorkFixture {
 public:
  BrowserFixture() {
    // The product's palette, where the tabs' colours are matched.
    const kit::TextPalette colours = kit::ProductPalette();
    XColorTable table;
    for (int i = 0; i < XColorTable::kMaxEntries; ++i)
      table.SetColor(i, XColor(colours[size_t(i)].red, colours[size_t(i)].green, colours[size_t(i)].blue));
    // Must come before the first TabColoured call below, which turns colours into indexes of this
    // table.
    RefreshPaletteTable(&table);
    auto* art = new kit::MemoryFetcher;
    art->Add(XPcxResource::kType, 8000001, kit::WritePcx(TabColoured(640, 480)));
    art->Add(XPcxResource::kType, 8000002, kit::WritePcx(TabColoured(640, 480)));
    art->Add(XPcxResource::kType, 8000003, Solid(84, 105, 40));
    art->Add(XPcxResource::kType, 8000004, kit::WritePcx(TabColoured(120, 50)));
    art->Add(XPcxResource::kType, 8000005, kit::WritePcx(TabColoured(120, 50)));
    // Ids 8000050 to 8000056 hold the single indexes 60 to 66, so one pixel read back tells which
    // picture was drawn.
    for (int i = 0; i < 7; ++i) art->Add(XPcxResource::kType, 8000050 + i, Solid(30, 30, 60 + i));
    art->Add(XPcxResource::kType, 8001004, kit::WritePcx(TrashStrip()));
    AddResourceFetcher(art);
    const char* face = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // The face is optional: without it hasFace stays false and the data folder is left alone. The
    // copy throws if the target exists already, so each fixture needs a fresh folder.
    if (fs::exists(face)) {
      fs::create_directories(Host("Fonts/TrueType Fonts"));
      fs::copy_file(face, Host("Fonts/TrueType Fonts/Swiss.TTF"));
      T_TTFontData::SetDataFolder(XDirPath((temp / "Fonts\\").c_str()));
      hasFace = true;
    }
    pane = new XLayerPane(&root, XRect(0, 0, 640, 480));
    layer = new XAnimationLayer(pane->GetSize(), true, nullptr, nullptr);
    pane->SetContentLayer(layer);
    // Emptied before the hook goes in, or the sounds of an earlier test would still be listed.
    Sounds().clear();
    SetActivitySoundStarter(&LogSound);
  }
  ~BrowserFixture() {
    // A test may end with the button still down. The tracker goes first, while the members and the
    // base fixture still exist; deleting null does nothing.
    delete XBaseTracker::GetCurrentBase();
    SetActivitySoundStarter(nullptr);
    T_TTFontData::SetDataFolder(XDirPath());
    ResetPaletteTable();
  }

  // Three frames of 40 x 50, of the indexes 70, 71 and 72.
  static kit::Picture TrashStrip() {
    kit::Picture p{120, 50, std::vector<uint8_t>(120 * 50)};
    for (int32_t y = 0; y < 50; ++y)
      for (int32_t x = 0; x < 120; ++x) p.pixels[size_t(y * 120 + x)] = uint8_t(70 + x / 40);
    return p;
  }
  static std::vector<uint8_t> Solid(int32_t w, int32_t h, uint8_t index) {
    return kit::WritePcx(kit::Picture{w, h, std::vector<uint8_t>(size_t(w) * size_t(h), index)});
  }
  void SaveWork(const char* name, int n, uint8_t colour = 30) {
    saved_work_testing::StandInWork work({1, 2}, colour);
    WriteSavedWork(GetSavedWorkPath(name, n), work);
  }
  // Folder 0 is the guest's own; any other number names a shelf, so 2 gives "Works/Shelf 2".
  std::string FolderHost(int n) const {
    return n == 0 ? Host("Works/Users/Guest/Works") : Host("Works/Shelf " + std::to_string(n));
  }
  // Replaces a file of the same name. Binary mode keeps the bytes as given, and the temporary
  // stream closes at the end of its statement, so the file is complete on return.
  void WriteFile(int n, const std::string& name, const std::string& bytes) {
    fs::create_directories(FolderHost(n));
    std::ofstream(FolderHost(n) + "/" + name, std::ios::binary) << bytes;
  }
  void AllowAllFolders(bool on) {
    RPrefs::RUserPrefs prefs;
    prefs.GetStore().SetBool(KestoPrefs::kUserInfo, KestoPrefs::kAllFolders, on);
  }
  void Down(XPoint p, int clicks = 1) { pane->DoMouseDown(panes_testing::MouseEvent(p, 0, clicks)); }
  void Move(XPoint p) { pane->DoMouseMove(panes_testing::MouseAt(p.x, p.y)); }
  void Up(XPoint p) { pane->DoMouseUp(panes_testing::MouseAt(p.x, p.y)); }
  // Passes through the midpoint, so the pane sees two moves before the release: from x 10 to x 20
  // it gets 15, then 20.
  void Drag(XPoint from, XPoint to) {
    Down(from);
    Move(XPoint((from.x + to.x) / 2, (from.y + to.y) / 2));
    Move(to);
    Up(to);
  }

  bool hasFace = false;
  XLayerPane* pane = nullptr;
  XAnimationLayer* layer = nullptr;
  // Built before the constructor's body runs, so it already listens when the pane is made.
  ToolBarState bars;
};

}  // namespace browser_testing
