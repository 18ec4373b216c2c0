/*
 * Checks that panes and sliders survive a round trip through the registry, and that damaged
 * records are refused with the expected exception. The first group writes real objects into
 * memory, patches single bytes at known offsets and reads the result back. The second group builds
 * records with the kit writers, puts them in a container and reads them through the resource
 * chain. Both groups share the program's one registry, so their set-up registers the pane classes
 * only when that has not been done yet.
 */
#include "framework/panes/XReanimator.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "content/kit/PaneRecordWriter.h"
#include "content/kit/VrkWriter.h"
#include "framework/core/TestResources.h"
#include "framework/core/XInFileStream.h"
#include "framework/core/XInHandleStream.h"
#include "framework/core/XLockable.h"
#include "framework/core/XOutFileStream.h"
#include "framework/core/XOutHandleStream.h"
#include "framework/core/XResourceMgr.h"
#include "framework/core/XVrkFetcher.h"
#include "framework/graphics/XImageResource.h"
#include "framework/graphics/XPixelMap.h"
#include "framework/panes/PaneTesting.h"
#include "framework/panes/XSlider.h"
#include "platform/Exceptions.h"
#include "platform/HostFile.h"
#include "platform/TempFolder.h"

using namespace panes_testing;

namespace {

using Bytes = std::vector<uint8_t>;

// A streamable class that is not a pane, registered as its source file
// would register it.
class NotAPane : public XStreamable {
 public:
  static constexpr uint32_t kTag = 0x4E6F7450;  // 'NotP'
  explicit NotAPane(XInStream& s) : XStreamable(s) {}
  uint32_t GetClassTag() const override { return kTag; }
};
// Runs before main. The registry is a static inside GetInstance, so it is built on this first call
// whatever order the source files are initialised in. The registry then owns the creator.
XReanimatorRegistrar g_notAPane(NotAPane::kTag, new XClassCreator<NotAPane>);

Bytes BytesOf(XOutHandleStream& s) {
  XMemHandle h = s.GetHandle();
  Bytes out(static_cast<size_t>(h.GetSize()));
  XLockGuard lock(h);
  // data() of an empty vector may be null, which memcpy must not be given even for zero bytes.
  if (!out.empty()) std::memcpy(out.data(), h.GetData(), out.size());
  return out;
}

XMemHandle HandleOf(const Bytes& bytes) {
  XMemHandle h(static_cast<int32_t>(bytes.size()));
  XLockGuard lock(h);
  if (!bytes.empty()) std::memcpy(h.GetData(), bytes.data(), bytes.size());
  return h;
}

// The result begins with four bytes that belong to the handle stream; the object's tag follows at
// offset 4.
Bytes Write(const XStreamable& object) {
  XOutHandleStream s;
  XReanimator::GetInstance().WriteObject(s, object);
  return BytesOf(s);
}

std::unique_ptr<XStreamable> Read(const Bytes& bytes) {
  XInHandleStream s(HandleOf(bytes));
  return std::unique_ptr<XStreamable>(XReanimator::GetInstance().ReadObject(s));
}

// Uses the host's byte order, as the written stream does. The copy through memcpy lets the offset
// be unaligned; the caller makes sure that four bytes follow it.
uint32_t U32At(const Bytes& b, size_t at) {
  uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

void PutU32(Bytes& b, size_t at, uint32_t v) {
  std::memcpy(b.data() + at, &v, 4);
}

class ReanimatorTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    XReanimator& r = XReanimator::GetInstance();
    // The registry outlives the suite and keeps duplicate entries, so a second registration would
    // stay in it for good.
    if (!r.IsRegistered(XPane::kClassTag)) r.RegisterPaneClasses();
  }
};

// Header 4, tag 4, version 4, id 4, frame 16, visible 2, opaque 2.
constexpr size_t kCountAt = 4 + 4 + 28;

TEST_F(ReanimatorTest, RegisteringThePaneClassesAddsThePaneAndTheSlider) {
  EXPECT_TRUE(XReanimator::GetInstance().IsRegistered(XPane::kClassTag));
  EXPECT_TRUE(XReanimator::GetInstance().IsRegistered(XSlider::kClassTag));
  EXPECT_TRUE(XReanimator::GetInstance().IsRegistered(NotAPane::kTag));
}

TEST_F(ReanimatorTest, APaneTreeReadsBackWithItsChildrenInOrder) {
  XPane tree(XMakeCode("Tree"), nullptr, XRect(1, 2, 300, 400));
  new XPane(XMakeCode("A   "), &tree, XRect(-5, 6, 70, 80));
  auto* b = new XPane(XMakeCode("B   "), &tree, XRect(10, 20, 30, 40));
  auto* c = new XPane(XMakeCode("C   "), &tree, XRect(0, 0, 1, 1));
  new XPane(XMakeCode("BB  "), b, XRect(2, 2, 3, 3));
  // One flag is changed on each of two children, so a reader that dropped or swapped the flags
  // would not match the source tree.
  b->Hide(false);
  c->SetOpaque(true);

  // Ownership moves into the unique_ptr as the base type; the cast below only looks at the object
  // and yields null when another class was built.
  std::unique_ptr<XStreamable> object = Read(Write(tree));
  auto* read = dynamic_cast<XPane*>(object.get());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetID(), XMakeCode("Tree"));
  EXPECT_EQ(read->GetFrame(), XRect(1, 2, 300, 400));
  // The root of a record hangs under nothing, while each child below it must point back to the
  // pane that was read and not to the source tree.
  EXPECT_EQ(read->GetParent(), nullptr);
  EXPECT_EQ(read->GetSupervisor(), nullptr);
  ASSERT_EQ(read->GetChildCount(), 3);
  const uint32_t ids[] = {XMakeCode("A   "), XMakeCode("B   "), XMakeCode("C   ")};
  for (int32_t i = 0; i < 3; ++i) {
    XBasicPane* child = read->GetChild(i);
    EXPECT_EQ(child->GetID(), ids[i]);
    EXPECT_EQ(child->GetFrame(), tree.GetChild(i)->GetFrame());
    EXPECT_EQ(child->IsVisible(), tree.GetChild(i)->IsVisible());
    EXPECT_EQ(child->IsOpaque(), tree.GetChild(i)->IsOpaque());
    EXPECT_EQ(child->GetParent(), read);
    EXPECT_EQ(child->GetSupervisor(), read);
  }
  auto* readB = dynamic_cast<XPane*>(read->GetChild(1));
  ASSERT_NE(readB, nullptr);
  ASSERT_EQ(readB->GetChildCount(), 1);
  EXPECT_EQ(readB->GetChild(0)->GetID(), XMakeCode("BB  "));
}

TEST_F(ReanimatorTest, ARecordIsTheTagThenVersionIdFrameTopLeftRightBottomAndFlags) {
  // The four edges all differ, so two edges written in the wrong order would show.
  XPane lone(XMakeCode("Lone"), nullptr, XRect(1, 2, 3, 4));
  const Bytes b = Write(lone);
  // 36 bytes up to the count and 4 for the count itself make 40.
  ASSERT_EQ(b.size(), kCountAt + 4);  // the count 0 and nothing after it
  EXPECT_EQ(U32At(b, 4), XPane::kClassTag);
  EXPECT_EQ(U32At(b, 8), 1u);
  EXPECT_EQ(U32At(b, 12), XMakeCode("Lone"));
  EXPECT_EQ(U32At(b, 16), 2u);  // top
  EXPECT_EQ(U32At(b, 20), 1u);  // left
  EXPECT_EQ(U32At(b, 24), 3u);  // right
  EXPECT_EQ(U32At(b, 28), 4u);  // bottom
  EXPECT_EQ(U32At(b, kCountAt), 0u);
}

TEST_F(ReanimatorTest, AnyNonZeroFlagReadsAsTrueAndTheVersionIsKept) {
  XPane lone(XMakeCode("Lone"), nullptr, XRect(1, 2, 3, 4));
  lone.Hide(false);
  Bytes b = Write(lone);
  // The count is at 36 and two 2-byte flags precede it, so visible is at 32. The bytes 2, 0 read
  // as 2 or as 512 depending on the byte order; both are non-zero and neither is 1, so a
  // comparison with 1 would fail here.
  b[kCountAt - 4] = 2;  // visible, in either byte order
  b[kCountAt - 3] = 0;
  PutU32(b, 8, 7);  // a version the pane does not know
  std::unique_ptr<XStreamable> read = Read(b);
  auto* pane = dynamic_cast<XPane*>(read.get());
  ASSERT_NE(pane, nullptr);
  EXPECT_TRUE(pane->IsVisible());
  EXPECT_EQ(pane->GetStreamVersion(), 7u);
  // Writing must give back the version that was read, not the one a new pane starts with.
  EXPECT_EQ(U32At(Write(*pane), 8), 7u);
}

TEST_F(ReanimatorTest, AnUnregisteredTagIsADomainError) {
  XPane lone(XMakeCode("Lone"), nullptr, XRect(1, 2, 3, 4));
  Bytes b = Write(lone);
  // Offset 4 is the record's own tag. ReadObject catches file errors only, so the domain error
  // from CreateObject passes through it.
  PutU32(b, 4, XMakeCode("What"));
  EXPECT_THROW(Read(b), XDomainException);
}

TEST_F(ReanimatorTest, AChildRecordThatIsNotAPaneIsRefusedAndTheChildrenBeforeItFreed) {
  XPane tree(XMakeCode("Tree"), nullptr, XRect(0, 0, 10, 10));
  new XPane(XMakeCode("A   "), &tree, XRect(0, 0, 1, 1));
  Bytes b = Write(tree);
  // Raises the child count from 1 to 2, so the reader takes the bytes appended below as a second
  // child after A has already been built.
  PutU32(b, kCountAt, 2);
  // The second entry: the other class's tag and its record (a version).
  const uint32_t tail[] = {NotAPane::kTag, 1};
  b.insert(b.end(), reinterpret_cast<const uint8_t*>(tail), reinterpret_cast<const uint8_t*>(tail) + 8);
  b.resize(b.size() + 32);  // room enough to pass the count check
  EXPECT_THROW(Read(b), XDomainException);
}

TEST_F(ReanimatorTest, ReadingIntoAPaneAppendsAndLeavesItAsItWasOnFailure) {
  XPane source(XMakeCode("Src "), nullptr, XRect(0, 0, 10, 10));
  new XPane(XMakeCode("A   "), &source, XRect(0, 0, 1, 1));
  Bytes b = Write(source);
  XPane target(XMakeCode("Tgt "), nullptr, XRect(0, 0, 5, 5));
  new XPane(XMakeCode("Old "), &target, XRect(0, 0, 1, 1));
  {
    XInHandleStream s(HandleOf(b));
    // Read expects the pane's own record, without the tag that ReadObject would have consumed.
    s.ReadULong();  // the tag
    target.Read(s);
  }
  // The child already there stays at index 0 and the one from the record follows it, while the
  // pane's own fields are replaced.
  ASSERT_EQ(target.GetChildCount(), 2);
  EXPECT_EQ(target.GetID(), XMakeCode("Src "));
  EXPECT_EQ(target.GetChild(1)->GetID(), XMakeCode("A   "));

  // The last four bytes are the child count of A. Cutting two of them makes the reading fail late,
  // when the outer fields are already in and A is partly built, and the target must still have its
  // two children.
  b.resize(b.size() - 2);
  XInHandleStream s(HandleOf(b));
  s.ReadULong();
  EXPECT_THROW(target.Read(s), XRangeException);
  EXPECT_EQ(target.GetChildCount(), 2);
}

TEST_F(ReanimatorTest, ATruncatedOrOverCountedRecordRaisesAndLeavesNothingBehind) {
  XPane tree(XMakeCode("Tree"), nullptr, XRect(0, 0, 10, 10));
  auto* a = new XPane(XMakeCode("A   "), &tree, XRect(0, 0, 1, 1));
  new XPane(XMakeCode("AA  "), a, XRect(0, 0, 1, 1));
  const Bytes whole = Write(tree);
  // Starting at 4 keeps the stream's own leading bytes, so that only the record is short. A step
  // of 3 against fields of 2 and 4 bytes puts the cuts both between fields and inside them, in the
  // root as well as in the nested children.
  for (size_t cut = 4; cut < whole.size(); cut += 3) {
    const Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_THROW(Read(part), XRangeException) << cut;
  }
  Bytes huge = whole;
  // The largest positive 32-bit count. It must be refused against the bytes that are left, not
  // tried child by child.
  PutU32(huge, kCountAt, 0x7FFFFFFF);
  EXPECT_THROW(Read(huge), XRangeException);
}

TEST_F(ReanimatorTest, TooDeepATreeIsRefused) {
  XPane top(XMakeCode("Top "), nullptr, XRect(0, 0, 10, 10));
  XPane* level = &top;
  // Hangs kMaxReadDepth panes in a single chain below the top, which makes one level more than may
  // be read. Afterwards level points to the deepest pane.
  for (int32_t i = 0; i < XPane::kMaxReadDepth; ++i) level = new XPane(XMakeCode("Deep"), level, XRect());
  EXPECT_THROW(Read(Write(top)), XRangeException);
  // Deleting the deepest pane also takes it out of its parent, so the second write holds exactly
  // the greatest depth that is accepted.
  delete level;  // one level less is read
  EXPECT_NE(Read(Write(top)), nullptr);
}

TEST_F(ReanimatorTest, AFileErrorInsideARecordAnswersNone) {
  platform::TempFolder folder;
  XPane tree(XMakeCode("Tree"), nullptr, XRect(0, 0, 10, 10));
  new XPane(XMakeCode("A   "), &tree, XRect(0, 0, 1, 1));
  {
    // The inner scope ends the writer before the same file is opened for reading.
    XOutFileStream out(XDirPath(folder.Path().c_str()), "tree.bin", 0, 0);
    XReanimator::GetInstance().WriteObject(out, tree);
    // Forty bytes end before the child's record is complete, so the file runs out while the parent
    // is half built. A file stream reports this as CFileException, which ReadObject turns into
    // null; a handle stream raises XRangeException instead, which passes on.
    out.GetFile().SetLength(40);
  }
  XInFileStream in(XDirPath(folder.Path().c_str()), "tree.bin");
  EXPECT_EQ(XReanimator::GetInstance().ReadObject(in), nullptr);
}

TEST_F(ReanimatorTest, AFailureToWriteReachesTheCaller) {
  platform::TempFolder folder;
  XPane tree(XMakeCode("Tree"), nullptr, XRect(0, 0, 10, 10));
  new XPane(XMakeCode("A   "), &tree, XRect(0, 0, 1, 1));
  XOutFileStream out(XDirPath(folder.Path().c_str()), "tree.bin", 0, 0);
  // Made only after the file is open, so the failure falls on the writing of the record.
  platform::ScopedWriteFailure full(20);
  // Caught by hand instead of with EXPECT_THROW because the cause inside the exception is checked
  // too.
  try {
    XReanimator::GetInstance().WriteObject(out, tree);
    FAIL() << "the disk-full error was swallowed";
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::diskFull);
  }
}

TEST_F(ReanimatorTest, ASliderReadsBackWithItsRangeValueAndFlags) {
  XSlider slider(XMakeCode("Vol "), nullptr, XPoint(3, 4), XSize(200, 20), 0u, XPoint(2, 1), false);
  slider.SetRange(-5, 50, false);
  slider.SetValue(7, false);
  slider.SetEnabled(false, false);
  slider.SetNotifyWhileDragging(true);
  std::unique_ptr<XStreamable> object = Read(Write(slider));
  auto* read = dynamic_cast<XSlider*>(object.get());
  ASSERT_NE(read, nullptr);
  // The position (3, 4) plus the size 200 by 20 gives right 203 and bottom 24.
  EXPECT_EQ(read->GetFrame(), XRect(3, 4, 203, 24));
  EXPECT_EQ(read->GetMinimum(), -5);
  EXPECT_EQ(read->GetMaximum(), 50);
  EXPECT_EQ(read->GetValue(), 7);
  EXPECT_FALSE(read->IsEnabled());
  EXPECT_FALSE(read->IsHorizontal());
  EXPECT_TRUE(read->GetNotifyWhileDragging());
  EXPECT_EQ(read->GetThumbOffset(), XPoint(2, 1));
  // The slider was built from a size and not from a track picture, so reading must not produce
  // one.
  EXPECT_EQ(read->GetTrackPicture(), nullptr);
}

TEST_F(ReanimatorTest, TheHooksRunAroundEachRecord) {
  // A registry of its own, apart from the program's, so the overridden hooks see just the records
  // of this test.
  struct Hooked : XReanimator {
    void WriteStreamHeader(XOutStream&) override { log.push_back("write header"); }
    void WriteStreamFooter(XOutStream&) override { log.push_back("write footer"); }
    void ReadStreamHeader(XReanimatorStreamHeader&, XInStream&) override { log.push_back("read header"); }
    void ReadStreamFooter(XReanimatorStreamFooter&, XInStream&) override { log.push_back("read footer"); }
    Log log;
  } hooked;
  // The new registry starts empty: without this creator ReadObject would raise a domain error
  // between the two reading hooks. The registry deletes the creator when it goes out of scope.
  hooked.RegisterCreator(XPane::kClassTag, new PaneClassCreatorFunctor);
  XPane lone(XMakeCode("Lone"), nullptr, XRect(1, 2, 3, 4));
  XOutHandleStream out;
  hooked.WriteObject(out, lone);
  XInHandleStream in(out.GetHandle());
  std::unique_ptr<XStreamable> read(hooked.ReadObject(in));
  EXPECT_NE(read, nullptr);
  EXPECT_THAT(hooked.log,
              ::testing::ElementsAre("write header", "write footer", "read header", "read footer"));
}

// Pane layouts and pictures kept in a container.

constexpr XResType kLayout = XMakeResType("Lyut");
// A test picture: its resource holds the width and height, 16 bits each.
constexpr XResType kTestImage = XMakeResType("TImg");

// Carries a size and no pixels, which is enough for the slider's layout; drawing it does nothing.
class TestImage : public XImageResource {
 public:
  TestImage(int16_t width, int16_t height) {
    m_width = width;
    m_height = height;
  }
  void UnpackAt(XPixelMap&, const XPoint&) override {}
};

// Reads the four bytes straight into two 16-bit numbers, width first. A missing resource raises
// before an image is made.
XImageResource* MakeTestImage(XResType type, XResId id) {
  uint16_t size[2];
  ReadResource(type, id, size);
  return new TestImage(int16_t(size[0]), int16_t(size[1]));
}

kit::Bytes ImageOfSize(uint16_t width, uint16_t height) {
  // Low byte first, whatever the container's byte order, since MakeTestImage takes the bytes as
  // they are in memory on a little-endian host. A size of 210 by 30 becomes D2 00 1E 00.
  return {uint8_t(width), uint8_t(width >> 8), uint8_t(height), uint8_t(height >> 8)};
}

// Whole resources for the streams read from the chain.
class ChainSource : public XSizedHandleSource {
 public:
  // The leading :: selects the global function; without it the method would call itself without
  // end.
  int32_t GetResourceSize(uint32_t type, int32_t id) override { return ::GetResourceSize(type, id); }
  void ReadResource(uint32_t type, int32_t id, void* buffer) override { ::ReadResource(type, id, buffer); }
};

class ContainerTest : public ResourceTest {
 protected:
  static void SetUpTestSuite() {
    if (!XReanimator::GetInstance().IsRegistered(XPane::kClassTag))
      XReanimator::GetInstance().RegisterPaneClasses();
    // Image creators are registered for the whole program as well, so this too is done once.
    if (!XIsImageTypeRegistered(kTestImage)) XRegisterImageCreator(kTestImage, MakeTestImage);
  }
  // The installed source is a member of the fixture, so the previous one must be put back before
  // the fixture is gone. m_source is declared before m_previous and is therefore already built
  // when its address is passed here.
  ContainerTest() : m_previous(XSetSizedHandleSource(&m_source)) {}
  ~ContainerTest() override { XSetSizedHandleSource(m_previous); }

  void Open(const kit::VrkWriter& w) {
    // Builds the container in memory and adds a fetcher for it to the chain that ChainSource reads
    // from.
    auto file = std::make_unique<TestResourceFile>(w.Build(), std::make_shared<TestFileState>());
    AddResourceFetcher(XVrkFetcher::Create(std::move(file)));
  }

  static kit::PaneRecord Tree() {
    kit::PaneRecord a, b, c, root;
    a.id = kit::CodeOf("A   ");
    a.frame = XRect(1, 2, 3, 4);
    b.id = kit::CodeOf("B   ");
    b.frame = XRect(-10, -20, 30, 40);
    b.visible = false;
    c.id = kit::CodeOf("C   ");
    c.opaque = true;
    root.id = kit::CodeOf("Root");
    root.frame = XRect(0, 0, 640, 480);
    // The children are copied into the root, so their fields have to be filled in before this
    // line.
    root.children = {a, b, c};
    return root;
  }

 private:
  ChainSource m_source;
  XSizedHandleSource* m_previous;
};

TEST_F(ContainerTest, APaneTreeReadsTheSameFromAContainerOfEitherByteOrder) {
  for (kit::ByteOrder order : {kit::ByteOrder::little, kit::ByteOrder::big}) {
    kit::VrkWriter w(order);
    // The record and the container are given the same byte order; the values expected below are
    // the same in both rounds.
    w.Add(kLayout, 500, kit::PaneStream(Tree(), order));
    Open(w);
    std::unique_ptr<XStreamable> object(XReanimator::GetInstance().ReadObjectFromResource(kLayout, 500));
    auto* pane = dynamic_cast<XPane*>(object.get());
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->GetID(), XMakeCode("Root"));
    ASSERT_EQ(pane->GetChildCount(), 3);
    EXPECT_EQ(pane->GetChild(0)->GetFrame(), XRect(1, 2, 3, 4));
    EXPECT_EQ(pane->GetChild(1)->GetFrame(), XRect(-10, -20, 30, 40));
    EXPECT_FALSE(pane->GetChild(1)->IsVisible());
    EXPECT_TRUE(pane->GetChild(2)->IsOpaque());
    EXPECT_EQ(pane->GetChild(2)->GetID(), XMakeCode("C   "));
    // Both rounds use id 500. If the first container stayed in the chain, the second round could
    // read it again.
    RemoveAllResourceFetchers();
  }
}

TEST_F(ContainerTest, ReadingAResourceIntoAPaneTakesItsRecord) {
  kit::StreamWriter body;
  // ReadResourceInto hands the stream straight to Read, so the resource holds the record without a
  // tag. A tag would be taken for the version.
  kit::WritePaneBody(body, Tree());
  kit::VrkWriter w;
  w.Add(kLayout, 501, body.GetBytes());
  Open(w);
  XPane pane(XMakeCode("Old "), nullptr, XRect());
  XReanimator::GetInstance().ReadResourceInto(kLayout, 501, pane);
  EXPECT_EQ(pane.GetID(), XMakeCode("Root"));
  EXPECT_EQ(pane.GetFrame(), XRect(0, 0, 640, 480));
  // The pane had no children before, so the three from the record are all there are.
  EXPECT_EQ(pane.GetChildCount(), 3);
}

TEST_F(ContainerTest, ASliderFromARecordLoadsItsPicturesAndTakesTheTracksSize) {
  kit::SliderFields f;
  f.minimum = 0;
  f.maximum = 10;
  f.value = 4;
  f.trackPictureId = 7;
  f.thumbPictureId = 8;
  f.thumbOffset = XPoint(5, 2);
  kit::VrkWriter w(kit::ByteOrder::big);
  w.Add(
      kLayout, 600,
      kit::PaneStream(kit::SliderRecord(kit::CodeOf("Vol "), XRect(10, 10, 74, 74), f), kit::ByteOrder::big));
  w.Add(kTestImage, 7, ImageOfSize(210, 30));
  w.Add(kTestImage, 8, ImageOfSize(20, 26));
  Open(w);
  std::unique_ptr<XStreamable> object(XReanimator::GetInstance().ReadObjectFromResource(kLayout, 600));
  auto* slider = dynamic_cast<XSlider*>(object.get());
  ASSERT_NE(slider, nullptr);
  // The record asks for 64 by 64, but the track picture is 210 by 30: right becomes 10 + 210 and
  // bottom 10 + 30, while the top left corner stays.
  EXPECT_EQ(slider->GetFrame(), XRect(10, 10, 220, 40));
  ASSERT_NE(slider->GetThumbPicture(), nullptr);
  EXPECT_EQ(slider->GetThumbPicture()->GetSize(), XSize(20, 26));
  // Track 5 .. 210 - 5 - 20 = 185: 18 pixels a unit, value 4 at 77.
  EXPECT_EQ(slider->GetTrackStart(), 5);
  EXPECT_EQ(slider->GetTrackEnd(), 185);
  // 5 + 4 * 18 = 77 on the left and the offset 2 at the top; the thumb picture adds 20 and 26,
  // giving 97 and 28.
  EXPECT_EQ(slider->GetThumbRect(), XRect(77, 2, 97, 28));
  // Only the lengths are compared. Id and frame take the same room whatever they hold, so empty
  // ones will do.
  EXPECT_EQ(Write(*slider).size(), kit::PaneStream(kit::SliderRecord(0, XRect(), f)).size());
}

TEST_F(ContainerTest, ASliderWhosePictureIsMissingIsNotMade) {
  kit::SliderFields f;
  f.trackPictureId = 7;
  f.thumbPictureId = 9;  // not in the container
  kit::VrkWriter w;
  w.Add(kLayout, 600, kit::PaneStream(kit::SliderRecord(kit::CodeOf("Vol "), XRect(), f)));
  w.Add(kTestImage, 7, ImageOfSize(210, 30));
  Open(w);
  // The track picture 7 exists, so the missing thumb picture alone causes the failure. It is no
  // file error, so ReadObject lets it pass instead of answering null.
  EXPECT_THROW(XReanimator::GetInstance().ReadObjectFromResource(kLayout, 600), CResourceException);
  // Building the slider directly from picture ids follows the same rule as reading it from a
  // record.
  EXPECT_THROW(XSlider(XMakeCode("Vol "), nullptr, XPoint(), 7u, 9u, XPoint()), CResourceException);
}

}  // namespace
