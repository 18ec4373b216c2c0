/*
 * Writes short AVI movies into a temporary folder and reads them back through the library decoder,
 * checking size, length, picture interval and colours. Pictures go in as RGB and come out as
 * palette indices, so expected colours are first looked up in the system palette. The fixture
 * supplies the session, the folder and one standard movie; tests open that movie as written or
 * damage a copy of its bytes first. Further tests follow the process's mappings to see the movie
 * libraries come and go, and try the input that the writer and the decoder must refuse.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/MovieWindow.h"
#include "platform/Palette.h"
#include "platform/ProcessMaps.h"
#include "platform/TempFolder.h"
#include "platform/headless/HeadlessSession.h"

namespace {

// The rows are packed with no padding, three bytes a pixel: 64 by 48 gives 9216 bytes.
platform::RgbImage Solid(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
  platform::RgbImage image;
  image.width = width;
  image.height = height;
  for (int i = 0; i < width * height; ++i) image.rgb.insert(image.rgb.end(), {r, g, b});
  return image;
}

// The system palette's entry of exactly that colour.
int IndexOf(uint8_t r, uint8_t g, uint8_t b) {
  platform::PaletteEntries entries{};
  platform::GetSystemPaletteEntries(0, platform::kPaletteSize, entries.data());
  // The lowest index wins when the palette holds a colour twice, so comparing indices relies on
  // the decoder settling on that same entry.
  for (int i = 0; i < platform::kPaletteSize; ++i)
    if (entries[i].red == r && entries[i].green == g && entries[i].blue == b) return i;
  return -1;
}

class LibraryMovieTest : public ::testing::Test {
 protected:
  // Two seconds at 10 pictures a second: red for the first, blue for the second.
  std::string WriteMovie() {
    std::vector<platform::RgbImage> frames;
    // At 100 ms a picture, 0 to 9 fill the first 1000 ms and 10 to 19 the second.
    for (int i = 0; i < 20; ++i)
      frames.push_back(i < 10 ? Solid(64, 48, 255, 0, 0) : Solid(64, 48, 0, 0, 255));
    const std::string path = temp.HostPath() + "/movie.avi";
    std::string error;
    // An ASSERT needs a function returning void, so a failed write is only recorded here and the
    // caller still gets the path.
    EXPECT_TRUE(platform::WriteAviMovie(path, frames, 10, error)) << error;
    return path;
  }
  platform::HeadlessSession session;
  platform::TempFolder temp;
};

TEST_F(LibraryMovieTest, AWrittenMovieReadsBackPictureByPicture) {
  const std::string path = WriteMovie();
  auto decoder = platform::CreateLibraryMovieDecoder();
  std::string error;
  ASSERT_TRUE(decoder->Open(path, error)) << error;
  EXPECT_EQ(decoder->GetSize(), (platform::Size{64, 48}));
  // 20 pictures at 10 a second make 2000 ms; the tolerance is one picture's time.
  EXPECT_NEAR(static_cast<double>(decoder->GetLengthMs()), 2000.0, 100.0);
  EXPECT_EQ(decoder->GetFrameIntervalMs(), 100u);

  const int red = IndexOf(255, 0, 0), blue = IndexOf(0, 0, 255);
  ASSERT_GE(red, 0);
  ASSERT_GE(blue, 0);
  // The buffer starts with no size: GetFrame has to give it the movie's own, as the check after
  // the call shows.
  platform::PixelBuffer frame(platform::Size{});
  ASSERT_TRUE(decoder->GetFrame(0, frame));
  EXPECT_EQ(frame.GetSize(), (platform::Size{64, 48}));
  EXPECT_EQ(frame.At(32, 24), red);
  // 1500 ms falls in picture 15, well inside the blue half.
  ASSERT_TRUE(decoder->GetFrame(1500, frame));
  EXPECT_EQ(frame.At(32, 24), blue);
  // Back to the start.
  ASSERT_TRUE(decoder->GetFrame(100, frame));
  EXPECT_EQ(frame.At(32, 24), red);
  // Past the end the last picture stays.
  ASSERT_TRUE(decoder->GetFrame(5000, frame));
  EXPECT_EQ(frame.At(1, 1), blue);
}

// Some writers leave the frame counts of the header at 0: the length comes
// from the pictures, and the movie plays to its last one.
TEST_F(LibraryMovieTest, AHeaderOfNoFramesTakesItsLengthFromThePictures) {
  const std::string path = WriteMovie();
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // The counts: the main header's total, each stream's length, the extended total.
  const auto clear = [&](const char* id, size_t at) {
    // A chunk is a four-letter id, a four-byte size and then its data, so a field lies at p + 8 +
    // at; for "avih" that is p + 24. The search goes on after each hit because every stream has
    // its own "strh". The limit of 4096 bytes keeps it near the headers, away from picture data
    // that might hold the same letters.
    for (size_t p = bytes.find(id); p != std::string::npos && p + 12 + at <= 4096; p = bytes.find(id, p + 4))
      bytes.replace(p + 8 + at, 4, 4, '\0');
  };
  clear("avih", 16);
  clear("strh", 32);
  clear("dmlh", 0);
  const std::string zero = temp.HostPath() + "/zero.avi";
  // The unnamed stream closes at the end of this statement, so the whole file is written before
  // the decoder opens it.
  std::ofstream(zero, std::ios::binary) << bytes;
  auto decoder = platform::CreateLibraryMovieDecoder();
  std::string error;
  ASSERT_TRUE(decoder->Open(zero, error)) << error;
  EXPECT_NEAR(static_cast<double>(decoder->GetLengthMs()), 2000.0, 100.0);
  // Measuring went back to the start: the first picture comes first.
  platform::PixelBuffer frame(platform::Size{});
  ASSERT_TRUE(decoder->GetFrame(0, frame));
  EXPECT_EQ(frame.At(32, 24), IndexOf(255, 0, 0));
  // 1950 ms falls in picture 19, the last one.
  ASSERT_TRUE(decoder->GetFrame(1950, frame));
  EXPECT_EQ(frame.At(32, 24), IndexOf(0, 0, 255));
}

TEST_F(LibraryMovieTest, TheLibraryIsMappedOnlyWhileAMovieIsOpenOrWritten) {
  EXPECT_TRUE(platform::MappedMovieLibraries().empty());
  const std::string path = WriteMovie();
  // Writing must let go of the libraries before it returns, not only when the program ends.
  EXPECT_TRUE(platform::MappedMovieLibraries().empty());
  {
    auto first = platform::CreateLibraryMovieDecoder();
    // This decoder has opened nothing yet when the first one goes, and still the libraries must
    // stay for it.
    auto second = platform::CreateLibraryMovieDecoder();
    std::string error;
    ASSERT_TRUE(first->Open(path, error)) << error;
    EXPECT_EQ(platform::MappedMovieLibraries().size(), 4u);
    EXPECT_TRUE(platform::IsMovieLibraryMapped());
    first.reset();
    // The other decoder still holds them.
    EXPECT_EQ(platform::MappedMovieLibraries().size(), 4u);
    ASSERT_TRUE(second->Open(path, error)) << error;
  }
  // The block's end destroyed the second decoder, the last holder.
  EXPECT_FALSE(platform::IsMovieLibraryMapped());
  EXPECT_TRUE(platform::MappedMovieLibraries().empty());
}

TEST_F(LibraryMovieTest, FilesThatAreNoMoviesAreRefused) {
  std::string error;
  EXPECT_FALSE(platform::CreateLibraryMovieDecoder()->Open(temp.HostPath() + "/missing.avi", error));
  EXPECT_FALSE(error.empty());
  std::ofstream(temp.HostPath() + "/bad.avi", std::ios::binary)
      << "RIFF\x10\0\0\0AVI LIST garbage that is no movie";
  EXPECT_FALSE(platform::CreateLibraryMovieDecoder()->Open(temp.HostPath() + "/bad.avi", error));
  // A FIFO in the movie's place would block the library's open for ever.
  ASSERT_EQ(::mkfifo((temp.HostPath() + "/pipe.avi").c_str(), 0666), 0);
  EXPECT_FALSE(platform::CreateLibraryMovieDecoder()->Open(temp.HostPath() + "/pipe.avi", error));
  // A movie cut short still shows what it holds, or is refused; it never hangs.
  const std::string path = WriteMovie();
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  std::ofstream(temp.HostPath() + "/cut.avi", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  auto decoder = platform::CreateLibraryMovieDecoder();
  // Both outcomes pass: the test asks only that Open and the calls below return. The times run on
  // to 3000 ms, past the full movie's 2000, and GetFrame may fail at any of them.
  if (decoder->Open(temp.HostPath() + "/cut.avi", error)) {
    platform::PixelBuffer frame(platform::Size{});
    for (int64_t ms = 0; ms <= 3000; ms += 100) decoder->GetFrame(ms, frame);
  }
}

TEST_F(LibraryMovieTest, MoviesAreWrittenOnlyFromPicturesOfOneEvenSize) {
  std::string error;
  EXPECT_FALSE(platform::WriteAviMovie(temp.HostPath() + "/a.avi", {}, 10, error));
  // The width of 3 is odd. In the next case both sizes are even but differ from each other.
  EXPECT_FALSE(platform::WriteAviMovie(temp.HostPath() + "/a.avi", {Solid(3, 2, 0, 0, 0)}, 10, error));
  EXPECT_FALSE(platform::WriteAviMovie(temp.HostPath() + "/a.avi",
                                       {Solid(4, 2, 0, 0, 0), Solid(2, 2, 0, 0, 0)}, 10, error));
  // The picture itself is acceptable here, so the refusal must come from the folder that does not
  // exist.
  EXPECT_FALSE(
      platform::WriteAviMovie(temp.HostPath() + "/no/such/folder.avi", {Solid(4, 2, 0, 0, 0)}, 10, error));
}

}  // namespace
