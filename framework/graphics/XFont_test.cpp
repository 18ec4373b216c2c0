/*
 * Checks fonts from their description to measured text: heights from the screen facts, styles,
 * fallback faces, font files that cannot be used, copying, fitting text and reading font records.
 * Tests that count widths in characters use a monospaced face. Screen facts, registered faces and
 * resource fetchers are shared by the process, and the fixture puts them back after each test.
 * Opened faces are shared as well, which some tests count or close.
 */
#include "framework/graphics/XFont.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "content/kit/MemoryFetcher.h"
#include "content/kit/TextRecords.h"
#include "framework/core/XResourceMgr.h"
#include "framework/graphics/XFontFaces.h"
#include "platform/Exceptions.h"
#include "platform/MulDiv.h"
#include "platform/TempFolder.h"

namespace {

// Every character of the monospaced face has the same advance: one unit.
constexpr const char* kMono = "DejaVu Sans Mono";

class FontTest : public ::testing::Test {
 protected:
  // Runs after a failed assertion too, so altered screen facts or faces do not reach the next
  // test.
  void TearDown() override {
    XFont::ResetScreenFacts();
    XFontFaces::Reset();
    RemoveAllResourceFetchers();
  }
};

TEST_F(FontTest, DescriptionFromFaceSizeAndStyle) {
  LOGFONT lf;
  XFont().GetLogFont(lf);
  // 127 mm over 480 pixels: 5 inches, 96 pixels per inch, 12 points = 16 pixels.
  EXPECT_EQ(lf.lfHeight, -16);
  EXPECT_EQ(lf.lfWeight, FW_NORMAL);
  EXPECT_EQ(lf.lfItalic, 0);
  EXPECT_EQ(lf.lfUnderline, 0);
  EXPECT_EQ(lf.lfOutPrecision, OUT_TT_ONLY_PRECIS);
  EXPECT_STREQ(lf.lfFaceName, "system");

  lf = XFont::MakeLogFont("x", 24, XFont::kBold | XFont::kItalic | XFont::kUnderline);
  // 24 * 96 / 72 = 32 pixels; the minus sign marks an em height.
  EXPECT_EQ(lf.lfHeight, -32);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_EQ(lf.lfItalic, 1);
  EXPECT_EQ(lf.lfUnderline, 1);

  // The face field holds 31 characters.
  lf = XFont::MakeLogFont("abcdefghijklmnopqrstuvwxyz0123456789", 12, 0);
  EXPECT_STREQ(lf.lfFaceName, "abcdefghijklmnopqrstuvwxyz01234");
}

TEST_F(FontTest, HeightFollowsTheScreenFacts) {
  EXPECT_EQ(XFont::GetScreenFacts().vertRes, 480);
  EXPECT_EQ(XFont::GetScreenFacts().vertSize, 127);
  XFont::SetScreenFacts({480, 254});
  LOGFONT lf;
  XFont().GetLogFont(lf);
  // Twice the height in millimetres halves the resolution: 2540 / 253 gives 10 inches, 480 / 10
  // gives 48 pixels per inch, and 12 points become 8 pixels.
  EXPECT_EQ(lf.lfHeight, -8);
  // No physical size: the pixels per inch cannot be computed.
  XFont::SetScreenFacts({480, 0});
  EXPECT_THROW(XFont(), CResourceException);
}

TEST_F(FontTest, MetricsGrowWithTheSize) {
  XFont small("system", 10, 0), large("system", 20, 0);
  for (const XFont* f : {&small, &large}) {
    EXPECT_GT(f->GetAscent(), f->GetDescent());
    EXPECT_GT(f->GetDescent(), 0);
    // External leading is not part of the height.
    EXPECT_EQ(f->GetHeight(), f->GetAscent() + f->GetDescent());
    EXPECT_GE(f->GetExternalLeading(), 0);
    XFontMetrics m = f->GetMetrics();
    EXPECT_EQ(m.ascent, f->GetAscent());
    EXPECT_EQ(m.descent, f->GetDescent());
    EXPECT_EQ(m.externalLeading, f->GetExternalLeading());
    EXPECT_EQ(m.maxCharWidth, f->GetMaxCharWidth());
  }
  EXPECT_GT(large.GetHeight(), small.GetHeight());
  EXPECT_GT(large.GetTextWidth("Hello"), small.GetTextWidth("Hello"));
  // The em height at 96 dots per inch: the cell is a little taller.
  EXPECT_EQ(XFont("system", 12, 0).GetFontObject().GetPixelSize(), 16);
  EXPECT_GE(XFont("system", 12, 0).GetHeight(), 16);
}

TEST_F(FontTest, HostileSizesRenderAtTheLargestPixelSize) {
  // Sizes come from resources: the largest a record can hold, and beyond.
  for (int32_t size : {32767, 24000, 1 << 24}) {
    XFont font("system", size, 0);
    LOGFONT lf;
    font.GetLogFont(lf);
    // The description keeps the height asked for, 43689 pixels for 32767 points; the limit applies
    // when the font object picks its pixel size.
    EXPECT_EQ(lf.lfHeight, -platform::MulDiv(size, 96, 72)) << size;
    EXPECT_EQ(font.GetFontObject().GetPixelSize(), ZFontObject::kMaxPixelSize) << size;
    const ZGlyph& glyph = font.GetFontObject().GetGlyph('W');
    // A capital W is taller than half the em, so a large row count shows that the glyph really was
    // made at the limit.
    EXPECT_GT(glyph.rows, ZFontObject::kMaxPixelSize / 2);
    EXPECT_LE(glyph.rows, ZFontObject::kMaxPixelSize);
  }
  // A cell height is bounded the same way.
  LOGFONT cell = XFont::MakeLogFont("system", 12, 0);
  // Positive, so it is taken as a cell height, ascent and descent together, not as an em height.
  cell.lfHeight = INT32_MAX;
  EXPECT_EQ(ZFontObject(cell).GetPixelSize(), ZFontObject::kMaxPixelSize);
  // The one value whose magnitude does not fit in 32 bits.
  cell.lfHeight = INT32_MIN;
  EXPECT_EQ(ZFontObject(cell).GetPixelSize(), ZFontObject::kMaxPixelSize);
  // The limit itself, turned back into points, must come out unchanged.
  EXPECT_EQ(XFont("system", ZFontObject::kMaxPixelSize * 72 / 96, 0).GetFontObject().GetPixelSize(),
            ZFontObject::kMaxPixelSize);
}

TEST_F(FontTest, StylesChangeTheGlyphs) {
  XFont plain("system", 14, 0), bold("system", 14, XFont::kBold), italic("system", 14, XFont::kItalic);
  EXPECT_GT(bold.GetTextWidth("Wide words"), plain.GetTextWidth("Wide words"));
  // Italic slants the drawn shape and leaves the advances alone.
  EXPECT_EQ(italic.GetTextWidth("Wide words"), plain.GetTextWidth("Wide words"));
  // The slant moves the top of a tall letter to the right.
  const ZGlyph& upright = plain.GetFontObject().GetGlyph('l');
  const ZGlyph& slanted = italic.GetFontObject().GetGlyph('l');
  EXPECT_GT(slanted.width, upright.width);
  // A face without a bold file is thickened: one pixel more per character.
  XFontFaces::Register("Thin", {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", ""});
  XFont thin("Thin", 14, 0), thickened("Thin", 14, XFont::kBold);
  EXPECT_EQ(thickened.GetTextWidth("abc"), thin.GetTextWidth("abc") + 3);
}

TEST_F(FontTest, AMissingFaceFallsBackToTheDefaultFace) {
  XFont missing("No Such Face", 12, 0), system("system", 12, 0);
  EXPECT_EQ(missing.GetTextWidth("The quick brown fox"), system.GetTextWidth("The quick brown fox"));
  EXPECT_EQ(missing.GetHeight(), system.GetHeight());
  LOGFONT lf;
  missing.GetLogFont(lf);
  // Glyphs and metrics come from the default face, but the name asked for is kept.
  EXPECT_STREQ(lf.lfFaceName, "No Such Face");
  EXPECT_EQ(missing.GetFaceName(), XString("No Such Face"));
  // Face names are compared without regard to case.
  EXPECT_EQ(XFont("dejavu sans MONO", 12, 0).GetTextWidth("il"), XFont(kMono, 12, 0).GetTextWidth("WM"));
  // A face whose files cannot be opened cannot be made.
  XFontFaces::Register("Broken", {"/nonexistent/broken.ttf", ""});
  EXPECT_THROW(XFont("Broken", 12, 0), CResourceException);
  // This file can be opened but holds no font; with no bold file given, the bold style has to read
  // the regular one.
  XFontFaces::Register("NotAFont", {"/etc/passwd", ""});
  EXPECT_THROW(XFont("NotAFont", 12, XFont::kBold), CResourceException);
}

// Opening a pipe for reading normally waits for a writer, and none comes here; reading /dev/zero
// to its end never finishes. Both have to be refused by the kind of file, or the test would hang.
TEST_F(FontTest, AFontFileThatIsNoRegularFileIsRefusedWithoutWaiting) {
  platform::TempFolder temp;
  const std::string pipe = temp.HostPath() + "/pipe.ttf";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0666), 0);
  XFontFaces::Register("Pipe", {pipe, ""});
  EXPECT_THROW(XFont("Pipe", 12, 0), CResourceException);
  XFontFaces::Register("Device", {"/dev/zero", ""});
  EXPECT_THROW(XFont("Device", 12, 0), CResourceException);
}

TEST_F(FontTest, ClosedFacesAreReadAgain) {
  platform::TempFolder temp;
  const std::string file = temp.HostPath() + "/face.ttf";
  std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", file);
  XFontFaces::Register("Copied", {file, ""});
  const int32_t wide = XFont("Copied", 12, 0).GetTextWidth("il");
  // Forgets the opened faces, so that the next font named Copied reads the file now behind the
  // path. No font of this test exists at this point: the one above was a temporary.
  ZFontObject::CloseFaces();
  EXPECT_EQ(ZFontObject::CountOpenFaces(), 0);
  std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", file,
                             std::filesystem::copy_options::overwrite_existing);
  // The monospaced file gives i and l wider advances, so a different width shows the new file is
  // in use.
  EXPECT_NE(XFont("Copied", 12, 0).GetTextWidth("il"), wide);
  ZFontObject::CloseFaces();
}

TEST_F(FontTest, SizeAndStyleChangesReplaceTheFontObjectOnlyWhenNeeded) {
  XFont font(kMono, 12, 0);
  // Good for comparing until the first real change, which destroys the object.
  ZFontObject* before = &font.GetFontObject();
  font.SetSize(12);
  font.SetStyle(0);
  EXPECT_EQ(&font.GetFontObject(), before);
  const int32_t height = font.GetHeight();
  font.SetSize(24);
  EXPECT_EQ(font.GetSize(), 24);
  EXPECT_GT(font.GetHeight(), height);
  font.SetStyle(XFont::kItalic | XFont::kUnderline);
  LOGFONT lf;
  font.GetLogFont(lf);
  // Still 24 points: the style change kept the height.
  EXPECT_EQ(lf.lfHeight, -32);
  EXPECT_EQ(lf.lfItalic, 1);
  EXPECT_EQ(lf.lfUnderline, 1);
  EXPECT_STREQ(lf.lfFaceName, kMono);

  // A size whose height cannot be computed leaves the font as it was.
  XFont::SetScreenFacts({480, 0});
  // MakeLogFont throws before the object or the size is replaced.
  EXPECT_THROW(font.SetSize(30), CResourceException);
  EXPECT_EQ(font.GetSize(), 24);
  font.GetLogFont(lf);
  EXPECT_EQ(lf.lfHeight, -32);
}

TEST_F(FontTest, CopiesAndAssignmentsMakeTheirOwnObjects) {
  XFont a(kMono, 18, XFont::kBold);
  XFont b(a);
  // Two objects, so changing or destroying one font leaves the other's object alone.
  EXPECT_NE(&a.GetFontObject(), &b.GetFontObject());
  EXPECT_EQ(b.GetFaceName(), a.GetFaceName());
  EXPECT_EQ(b.GetSize(), 18);
  EXPECT_EQ(b.GetStyle(), XFont::kBold);
  XFont c;
  c = a;
  EXPECT_EQ(c.GetTextWidth("abc"), a.GetTextWidth("abc"));
  EXPECT_EQ(c.GetSize(), 18);
  ZFontObject* object = &c.GetFontObject();
  // Assigning a font to itself must keep the object, not rebuild it.
  c = c;
  EXPECT_EQ(&c.GetFontObject(), object);
  // Faces are opened once, whatever the number of fonts.
  const int32_t faces = ZFontObject::CountOpenFaces();
  XFont d(kMono, 30, XFont::kBold), e(kMono, 9, XFont::kBold);
  // Other sizes of the same face and weight share the file already opened for a.
  EXPECT_EQ(ZFontObject::CountOpenFaces(), faces);
}

TEST_F(FontTest, TextExtentExpandsTabs) {
  XFont font(kMono, 12, 0);
  const int32_t unit = font.GetTextWidth("a");
  ASSERT_GT(unit, 0);
  EXPECT_EQ(TextExtent(font, "", 0), XSize());
  EXPECT_EQ(TextExtent(font, "abc", -1), XSize());
  EXPECT_EQ(TextExtent(font, nullptr, 3), XSize());
  EXPECT_EQ(TextExtent(font, "abc", 2), XSize(2 * unit, font.GetHeight()));
  const int32_t tab = font.GetFontObject().GetTabStep();
  EXPECT_EQ(tab, 8 * font.GetFontObject().GetMetrics().averageCharWidth);
  EXPECT_EQ(TextExtent(font, "a\tb", 3).width, tab + unit);
  EXPECT_EQ(TextExtent(font, "\t\t", 2).width, 2 * tab);
  // Control characters have no width.
  EXPECT_EQ(font.GetTextWidth("a\x01\x7F"), unit);
}

TEST_F(FontTest, FitTextCutsEndsOrMiddles) {
  XFont font(kMono, 12, 0);
  const int32_t unit = font.GetTextWidth("a");
  // The results below are counted in characters, which holds only if a dot is as wide as a letter.
  ASSERT_EQ(font.GetTextWidth("."), unit);
  const XString text("abcdefgh");
  for (int32_t mode : {0, 1, 2, 3}) EXPECT_EQ(font.FitText(text, 8 * unit, mode), text) << mode;
  // Mode 2 drops characters in pairs, so six units give the same five characters as five do. Below
  // three units the dots themselves are cut, and modes 3 and -1 return the text whole.
  struct Row {
    int32_t mode;
    int32_t units;
    const char* result;
  } rows[] = {
      {1, 5, "ab..."},   {1, 7, "abcd..."}, {1, 3, "..."},      {1, 2, ".."},        {1, 0, ""},
      {2, 7, "ab...gh"}, {2, 6, "a...h"},   {2, 5, "a...h"},    {2, 3, "..."},       {2, 1, "."},
      {0, 5, "abcde"},   {0, 0, ""},        {3, 5, "abcdefgh"}, {-1, 1, "abcdefgh"},
  };
  for (const Row& r : rows)
    EXPECT_EQ(font.FitText(text, r.units * unit, r.mode), XString(r.result)) << r.mode << " " << r.units;
  // Mode 2 on an odd length, and on a text too short for any ellipsis.
  EXPECT_EQ(font.FitText("abcdefg", 6 * unit, 2), XString("a...fg"));
  EXPECT_EQ(font.FitText("abc", 2 * unit, 1), XString(".."));
}

TEST_F(FontTest, FitTextInBufferNeverGrowsTheText) {
  XFont font(kMono, 12, 0);
  const int32_t unit = font.GetTextWidth("a");
  char buffer[16] = "abcdefgh";
  font.FitTextInBuffer(buffer, 5 * unit, 1);
  EXPECT_STREQ(buffer, "ab...");
  // "ab" does not fit in a width of 1.5 units, "a..." would not either
  // but is longer than the text: the plain cut is written.
  XFont wide("system", 12, 0);
  char small[3] = "WW";
  const int32_t dots = wide.GetTextWidth("...");
  // One pixel too narrow for "W...", so mode 1 comes down to "...". That is three characters
  // against the two of "WW", which makes the buffer get the plain cut "W".
  wide.FitTextInBuffer(small, dots + wide.GetTextWidth("W") - 1, 1);
  EXPECT_LE(std::strlen(small), 2u);
  EXPECT_STREQ(small, "W");
  font.FitTextInBuffer(nullptr, 0, 0);
}

TEST_F(FontTest, FontsFromResources) {
  auto* fetcher = new kit::MemoryFetcher;
  fetcher->Add(kFontResourceType, 5, kit::FontRecord(kMono, 24, XFont::kBold));
  // One byte short of the 260 that a record needs.
  fetcher->Add(kFontResourceType, 6, kit::Bytes(259, 0));
  AddResourceFetcher(fetcher);
  XFont font(5);
  EXPECT_EQ(font.GetFaceName(), XString(kMono));
  EXPECT_EQ(font.GetSize(), 24);
  EXPECT_EQ(font.GetStyle(), XFont::kBold);
  LOGFONT lf;
  font.GetLogFont(lf);
  EXPECT_EQ(lf.lfHeight, -32);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  // A short record and a missing one.
  EXPECT_THROW(XFont(6), CResourceException);
  EXPECT_THROW(XFont(7), CResourceException);
}

TEST_F(FontTest, RecordsAreCheckedBeforeTheyAreRead) {
  // A negative size and a style with two different bytes show that the fields are read as signed
  // and low byte first. Parsing passes such values on without judging them.
  kit::Bytes record = kit::FontRecord("Face", -3, 0x0102);
  XFontRecord parsed = XFont::ParseRecord(record.data(), static_cast<int32_t>(record.size()));
  EXPECT_EQ(parsed.face, XString("Face"));
  EXPECT_EQ(parsed.size, -3);
  EXPECT_EQ(parsed.style, 0x0102);
  // The longest name fits in its field.
  record = kit::FontRecord(std::string(255, 'n'), 9, 0);
  // The name takes bytes 1 to 255, the whole field after the length byte.
  EXPECT_EQ(XFont::ParseRecord(record.data(), 260).face.length(), 255u);
  EXPECT_THROW(XFont::ParseRecord(record.data(), 259), CResourceException);
  EXPECT_THROW(XFont::ParseRecord(nullptr, 260), CResourceException);
}

}  // namespace
