// Writes the seed corpus of the pane-tree fuzz harness: trees and sliders in
// both byte orders and one of each kind of damage the reader must refuse.
//   pane_seeds FOLDER
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "content/kit/PaneRecordWriter.h"

namespace {

using kit::ByteOrder;
using kit::Bytes;
using kit::CodeOf;
using kit::PaneRecord;

// Describes pane trees as nested PaneRecord values and serialises them with Stream into the seed
// files. The functions before main build the good samples, which main writes in one or both byte
// orders. Damage is made in three ways: changing a record before it is serialised, overwriting
// bytes at fixed positions in the stream, or shortening the stream with Cut. The fixed positions
// depend on the layout of the tree's root record, so a change to what is written there means
// checking them again.
PaneRecord Tree() {
  PaneRecord a, b, c, bb, root;
  a.id = CodeOf("A   ");
  a.frame = XRect(1, 2, 30, 40);
  bb.id = CodeOf("BB  ");
  bb.opaque = true;
  b.id = CodeOf("B   ");
  b.frame = XRect(-10, -20, 300, 400);
  b.visible = false;
  b.children = {bb};
  c.id = CodeOf("C   ");
  root.id = CodeOf("Root");
  root.frame = XRect(0, 0, 640, 480);
  // The records are copied into the list, so each child must be complete, its own children
  // included, before it is put into its parent.
  root.children = {a, b, c};
  return root;
}

PaneRecord Slider() {
  kit::SliderFields f;
  f.minimum = 0;
  f.maximum = 10;
  f.value = 5;
  f.thumbOffset = XPoint(2, 3);
  return kit::SliderRecord(CodeOf("Sldr"), XRect(10, 10, 210, 30), f);
}

// A Windows-look bar with its three parts, whose pictures are missing.
PaneRecord ScrollBar() {
  kit::ButtonFields up, down;
  up.imageId = 200;
  up.command = CodeOf("ScUp");
  up.tail = {100, 300};
  // Copies the tail along with the other fields; only the picture and the command differ between
  // the two buttons.
  down = up;
  down.imageId = 201;
  down.command = CodeOf("ScDn");
  kit::SliderFields slider;
  slider.horizontal = false;
  slider.notifyWhileDragging = true;
  kit::RangedFields range;
  range.maximum = 20;
  // The parts share the bar's height of 120: the slider runs from 17 to 103, between a button
  // placed at 1 and another at 103.
  return kit::ScrollBarRecord(
      CodeOf("WBar"), CodeOf("Bar "), XRect(0, 0, 18, 120), range, false,
      {kit::ButtonRecord(CodeOf("RptB"), CodeOf("ScUp"), XPoint(1, 1), up),
       kit::ButtonRecord(CodeOf("RptB"), CodeOf("ScDn"), XPoint(1, 103), down),
       kit::ScrollBarSliderRecord(CodeOf("WSld"), CodeOf("ScTb"), XRect(1, 17, 17, 103), slider, 150, 300)});
}

PaneRecord StaticPanes() {
  PaneRecord r;
  r.id = CodeOf("Stat");
  r.frame = XRect(0, 0, 200, 100);
  kit::TextStyleFields style;
  style.red = 255;
  r.children = {kit::StaticTextRecord(CodeOf("Text"), XRect(0, 0, 100, 20), "Hello", style),
                kit::PixPaneRecord(CodeOf("Pict"), XRect(0, 30, 40, 70), 0, true, true)};
  return r;
}

// A string list box with its Windows-look bar as the child 'SCRL'.
PaneRecord ListBox() {
  kit::ListBoxFields fields;
  fields.multiple = true;
  fields.hasScrollBar = true;
  PaneRecord bar = ScrollBar();
  // Only the bar's own id and frame are replaced. Its buttons and slider keep the frames that
  // ScrollBar gave them.
  bar.id = CodeOf("SCRL");
  bar.frame = XRect(79, 3, 97, 107);
  return kit::StringListBoxRecord(CodeOf("List"), XRect(0, 0, 100, 110), fields, true, kit::TextStyleFields(),
                                  6, {bar});
}

// The default order matters to main: the bytes it patches are in little-endian streams.
Bytes Stream(const PaneRecord& r, ByteOrder order = ByteOrder::little) {
  return kit::PaneStream(r, order);
}

Bytes Cut(Bytes b, size_t n) {
  // The length must not exceed the stream's, because resize would then pad with zeros instead of
  // cutting.
  b.resize(n);
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pane_seeds FOLDER\n");
    return 2;
  }
  PaneRecord hugeCount = Tree();
  // Without children the stream holds no child records to back the count that is patched in below.
  hugeCount.children.clear();
  hugeCount.extra = [](kit::StreamWriter& w) {};
  Bytes huge = Stream(hugeCount);
  // In little-endian order these three bytes alone make 0xFFFFFF, a claim of 16777215 children.
  huge[36] = huge[37] = huge[38] = 0xFF;  // the child count

  PaneRecord unknown = Tree();
  // Child 1 is the pane 'B   ', which has a child of its own, so the unknown tag sits on a record
  // with more nested data behind it.
  unknown.children[1].tag = CodeOf("What");
  PaneRecord notAPane = Tree();
  notAPane.children[0].tag = CodeOf("NotP");
  PaneRecord deep;
  // Each pass wraps the tree so far in a new parent. After 80 passes there are 81 nested records:
  // 80 named 'Deep' around one default record.
  for (int i = 0; i < 80; ++i) {
    PaneRecord level;
    level.id = CodeOf("Deep");
    level.children = {deep};
    deep = level;
  }
  PaneRecord sliderWithPictures = Slider();
  kit::SliderFields pictures;
  pictures.trackPictureId = 128;
  pictures.thumbPictureId = 129;
  sliderWithPictures = kit::SliderRecord(CodeOf("Sldr"), XRect(), pictures);
  PaneRecord oddFlags = Tree();
  oddFlags.extra = nullptr;
  Bytes flags = Stream(oddFlags);
  // A flag byte that is neither 0 nor 1.
  flags[32] = 2;  // the visible flag

  const std::vector<std::pair<const char*, Bytes>> seeds = {
      {"tree-little", Stream(Tree())},
      {"tree-big", Stream(Tree(), ByteOrder::big)},
      {"slider-little", Stream(Slider())},
      {"slider-big", Stream(Slider(), ByteOrder::big)},
      {"slider-in-tree",
       [] {
         // The lambda is called on the spot, which lets a seed needing several statements stay in
         // the table.
         PaneRecord r = Tree();
         r.children.push_back(Slider());
         return Stream(r);
       }()},
      {"slider-pictures", Stream(sliderWithPictures)},
      {"flag-two", flags},
      {"scroll-bar", Stream(ScrollBar())},
      {"scroll-bar-big", Stream(ScrollBar(), ByteOrder::big)},
      {"static-panes", Stream(StaticPanes())},
      {"list-box", Stream(ListBox())},
      {"list-box-big", Stream(ListBox(), ByteOrder::big)},
      {"list-box-version-1",
       [] {
         kit::ListBoxFields fields;
         fields.version = 1;
         return Stream(kit::StringListBoxRecord(CodeOf("Old "), XRect(0, 0, 80, 4), fields, false,
                                                kit::TextStyleFields(), 0));
       }()},
      {"list-box-no-bar",
       [] {
         kit::ListBoxFields fields;
         // Claims a scroll bar although no child is passed, and combines that with an empty frame
         // and a text size of 0.
         fields.hasScrollBar = true;
         kit::TextStyleFields style;
         style.size = 0;
         return Stream(kit::StringListBoxRecord(CodeOf("Bare"), XRect(5, 5, 5, 5), fields, true, style, 0));
       }()},
      {"check-box",
       [] {
         kit::ButtonFields f;
         f.imageId = 300;
         f.tail = {7};
         return Stream(kit::ButtonRecord(CodeOf("CkBx"), CodeOf("Chk "), XPoint(), f));
       }()},
      {"huge-count", huge},
      {"unknown-tag", Stream(unknown)},
      {"not-a-pane", Stream(notAPane)},
      {"too-deep", Stream(deep)},
      {"cut-in-child", Cut(Stream(Tree()), 60)},
      {"cut-in-header", Cut(Stream(Tree()), 3)},
      {"no-header",
       [] {
         // Writes the record straight to a StreamWriter instead of going through kit::PaneStream
         // as the other seeds do.
         kit::StreamWriter w(ByteOrder::little, false);
         kit::WritePaneRecord(w, Tree());
         return w.GetBytes();
       }()},
  };
  for (const auto& [name, bytes] : seeds)
    kit::WriteHostFile((std::filesystem::path(argv[1]) / name).string(), bytes);
  std::printf("%zu seeds written\n", seeds.size());
  return 0;
}
