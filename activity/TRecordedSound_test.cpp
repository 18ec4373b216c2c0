/*
 * Follows recordings through creation, copying, saving, commit, failed saves and playback, using
 * real files in a test folder. Two small streams log or count what the sound writes where only the
 * traffic matters. The fixture makes recordings of an exact file size and reads files directly
 * from the host, so results can be compared with bytes that did not pass through the sound's own
 * reading. Ids come from a counter shared by the whole program, so the tests ask the sound or
 * PeekNextId for them.
 */
#include "activity/TRecordedSound.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "activity/ActivityTesting.h"
#include "activity/MDiskSpaceTestStream.h"
#include "activity/TOutActFileStream.h"
#include "framework/core/XMemHandle.h"
#include "framework/core/XOutFileStream.h"
#include "framework/core/XOutHandleStream.h"
#include "framework/media/CRsrcSoundRef.h"
#include "framework/media/CStreamingSoundRef.h"
#include "framework/media/XMemorySound.h"
#include "framework/media/XSound.h"
#include "framework/media/XSoundRef.h"
#include "platform/HostFile.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kTest = 0x54455354u;  // 'TEST'
constexpr uint32_t kPref = 0x50524546u;  // 'PREF'

// Remembers the size of every raw write.
class PieceLog : public XOutStream {
 public:
  // Without a stream header, the log holds nothing but the sound's own writes.
  explicit PieceLog(bool noHeader = true) : XOutStream(noHeader) {}
  void WriteBytes(const void* data, int32_t n) override {
    pieces.push_back(n);
    // A null pointer is logged by its size alone, as there is nothing to copy.
    if (data) bytes.insert(bytes.end(), static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + n);
  }
  std::vector<int32_t> pieces;
  Bytes bytes;
};

// The saved-work browser's counting stream, as far as the sound sees it.
class CountingStream : public XOutStream, public MDiskSpaceTestStream {
 public:
  // Write recognises this stream by its second base through a dynamic_cast; with no header, the
  // total is the size of the block alone.
  CountingStream() : XOutStream(true) {}
  void WriteBytes(const void*, int32_t n) override { total += n; }
  int64_t total = 0;
};

class RecordedSoundTest : public ::testing::Test, public activity_testing::ProductFixture {
 protected:
  RecordedSoundTest() { app.HandleOpen(); }
  // This body runs before the base fixtures are destroyed, so the sounds go while the application
  // object still exists.
  ~RecordedSoundTest() override { XSound::DumpAllSounds(); }

  // An 8-bit recording whose file holds `fileBytes` bytes (44 of them header).
  static XMemorySound* Recording(int32_t fileBytes) {
    // The samples are what is left after the header: a file of 1000 bytes has 956 of them. The
    // size asked for must therefore not be below 44.
    XMemHandle samples(fileBytes - 44);
    XLockGuard lock(samples);
    auto* p = static_cast<uint8_t*>(samples.GetData());
    // The values wrap at 256 and repeat only after 256 steps, so a copy shifted by a few bytes
    // does not compare equal.
    for (int32_t i = 0; i < fileBytes - 44; ++i) p[i] = uint8_t(i * 13 + 1);
    return new XMemorySound(samples, 22050, 8);
  }
  std::string TempFile(int32_t id) const { return Host("TempRecSnds/" + std::to_string(id) + ".csr"); }
  static Bytes Contents(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Reads through the sound, so it shows the bytes of whichever file the sound points at when
  // called.
  static Bytes DataOf(TRecordedSound& sound) {
    PieceLog log;
    sound.CopyDataTo(log);
    return log.bytes;
  }
  XDirPath Folder() const { return XDirPath(temp.Path().c_str()); }
};

TEST_F(RecordedSoundTest, EachRecordingGoesIntoANumberedFileOfItsOwnThatGoesWithIt) {
  EXPECT_EQ(TRecordedSound::kFirstId, 2147483647);
  const int32_t id = TRecordedSound::PeekNextId();
  auto first = std::make_unique<TRecordedSound>(Recording(1000));
  TRecordedSound second(Recording(60));
  EXPECT_EQ(first->GetSoundId(), id);
  EXPECT_EQ(second.GetSoundId(), id - 1);
  EXPECT_EQ(Contents(TempFile(id)).size(), 1000u);
  EXPECT_TRUE(fs::exists(TempFile(id - 1)));
  EXPECT_TRUE(first->OwnsFile());
  EXPECT_TRUE(first->HasData());
  EXPECT_EQ(first->GetOffset(), 0);
  EXPECT_EQ(first->GetLength(), 1000);
  EXPECT_EQ(DataOf(*first), Contents(TempFile(id)));
  // Destroying the first sound must take its file and leave the second one's alone.
  first.reset();
  EXPECT_FALSE(fs::exists(TempFile(id)));
  EXPECT_TRUE(fs::exists(TempFile(id - 1)));
}

TEST_F(RecordedSoundTest, AFullDiskLeavesNoPartialFile) {
  const int32_t id = TRecordedSound::PeekNextId();
  platform::ScopedWriteFailure full(100);
  // The constructor throws here, so no destructor of the sound runs; the partial file has to be
  // removed by the handler in MakeOwnFile.
  const int cause = platform::FileCauseOf([] { TRecordedSound sound(Recording(5000)); });
  EXPECT_EQ(cause, CFileException::diskFull);
  EXPECT_FALSE(fs::exists(TempFile(id)));
}

TEST_F(RecordedSoundTest, BytesAreCopiedInPiecesOfAHundredKilobytes) {
  TRecordedSound sound(Recording(250000));
  PieceLog log;
  EXPECT_EQ(sound.CopyDataTo(log), 250000);
  // Two full pieces make 204800 bytes, which leaves 45200 for the last.
  EXPECT_EQ(log.pieces, (std::vector<int32_t>{102400, 102400, 45200}));
  EXPECT_EQ(log.bytes, Contents(TempFile(sound.GetSoundId())));
}

TEST_F(RecordedSoundTest, ACopyOwnsAnIndependentFile) {
  auto original = std::make_unique<TRecordedSound>(Recording(3000));
  const Bytes bytes = DataOf(*original);
  TRecordedSound copy(*original);
  EXPECT_NE(copy.GetSoundId(), original->GetSoundId());
  EXPECT_TRUE(copy.OwnsFile());
  // The original deletes its file here, so a copy that merely shared it would have nothing left to
  // read.
  original.reset();
  EXPECT_EQ(Contents(TempFile(copy.GetSoundId())), bytes);
  EXPECT_EQ(copy.GetLength(), 3000);
}

TEST_F(RecordedSoundTest, WrittenIntoAWorkTheRecordingStaysUntilTheSaveIsCommitted) {
  TRecordedSound sound(Recording(5000));
  const Bytes bytes = DataOf(sound);
  const std::string tempFile = TempFile(sound.GetSoundId());
  {
    // The inner block ends the stream's life, which flushes the gathered bytes; the file is
    // complete only after that.
    TOutActFileStream out(Folder(), "work.tmp", kTest, kPref);
    out.WriteULong(0x4B534F53u);  // 'KSOS'
    sound.Write(out);
  }
  const Bytes file = Contents(Host("work.tmp"));
  // The parts are the stream header, the leading tag, length and offset together, the bytes, and
  // the closing count: 5020 in all.
  ASSERT_EQ(file.size(), 4u + 4 + 8 + 5000 + 4);
  auto u32 = [&](size_t at) {
    // Copied out rather than cast, as a position in the byte vector need not be aligned for a
    // 32-bit value.
    uint32_t v;
    std::memcpy(&v, &file[at], 4);
    return v;
  };
  EXPECT_EQ(u32(8), 5000u);
  EXPECT_EQ(u32(12), 16u);  // right after the two leading fields, header counted
  EXPECT_EQ(Bytes(file.begin() + 16, file.begin() + 5016), bytes);
  EXPECT_EQ(u32(5016), 5000u);

  // Not yet committed: a failed save loses nothing.
  EXPECT_TRUE(sound.HasPendingSave());
  EXPECT_TRUE(sound.OwnsFile());
  EXPECT_TRUE(fs::exists(tempFile));
  // With the work gone, the bytes can only come from the temporary file.
  fs::remove(Host("work.tmp"));
  EXPECT_EQ(DataOf(sound), bytes);

  // Written again, moved into place, committed.
  {
    TOutActFileStream out(Folder(), "work.tmp", kTest, kPref);
    out.WriteULong(0x4B534F53u);
    sound.Write(out);
  }
  fs::rename(Host("work.tmp"), Host("Work"));
  // The path differs from the one written to. The sound keeps only the offset from the write and
  // learns the file's final place here.
  sound.SetSourceFile(XFilePath((temp.Path() + "\\Work").c_str()));
  EXPECT_FALSE(fs::exists(tempFile));
  EXPECT_FALSE(sound.OwnsFile());
  EXPECT_FALSE(sound.HasPendingSave());
  // The same 16 as stored in the block: header, tag, length and offset at 4 bytes each.
  EXPECT_EQ(sound.GetOffset(), 16);
  EXPECT_EQ(DataOf(sound), bytes);
}

TEST_F(RecordedSoundTest, ARecordingTheCommittedSaveDidNotWriteKeepsItsFileAndLeavesTheWork) {
  auto sound = std::make_unique<TRecordedSound>(Recording(900));
  const Bytes bytes = DataOf(*sound);
  const std::string tempFile = TempFile(sound->GetSoundId());
  // At 2000 bytes the work is long enough for the 900 of the recording, so it is the missing
  // write, not the length, that keeps the sound in its own file.
  std::ofstream(Host("Work"), std::ios::binary) << std::string(2000, 'w');
  sound->SetSourceFile(XFilePath((temp.Path() + "\\Work").c_str()));
  EXPECT_TRUE(sound->OwnsFile());
  EXPECT_EQ(DataOf(*sound), bytes);
  // Had the sound taken the work's path while still owning its file, this would delete the work.
  sound.reset();
  EXPECT_TRUE(fs::exists(Host("Work")));
  EXPECT_FALSE(fs::exists(tempFile));
}

TEST_F(RecordedSoundTest, ACommitAfterAFailedSaveKeepsTheRecording) {
  struct Case {
    const char* what;
    bool diskFull;          // the write itself fails
    int64_t leftOfTheFile;  // bytes of the written file still at the path, -1: none
  };
  for (const Case& c : {Case{"full disk", true, -1}, Case{"partial file deleted", false, -1},
                        Case{"shorter file at the path", false, 100}}) {
    TRecordedSound sound(Recording(5000));
    const Bytes bytes = DataOf(sound);
    const std::string tempFile = TempFile(sound.GetSoundId());
    try {
      std::unique_ptr<platform::ScopedWriteFailure> full;
      // Declared before the stream and so destroyed after it: the failure is still in force when
      // the stream's destructor flushes.
      if (c.diskFull) full = std::make_unique<platform::ScopedWriteFailure>(1000);
      TOutActFileStream out(Folder(), "work.tmp", kTest, kPref);
      out.WriteULong(0x4B534F53u);
      // The block is smaller than the gathering buffer, so Write only fills memory and marks the
      // save as pending. In the full-disk case the failure comes when the stream is destroyed,
      // where it is reported and not raised.
      sound.Write(out);
    } catch (const CFileException&) {
    }
    if (c.leftOfTheFile < 0) fs::remove(Host("work.tmp"));
    else fs::resize_file(Host("work.tmp"), uint64_t(c.leftOfTheFile));
    // The commit needs 16 + 5000 = 5016 bytes at the path. A missing file and one of 100 bytes
    // both fall short, so the sound stays where it is.
    sound.SetSourceFile(XFilePath((temp.Path() + "\\work.tmp").c_str()));
    EXPECT_TRUE(fs::exists(tempFile)) << c.what;
    EXPECT_TRUE(sound.OwnsFile()) << c.what;
    EXPECT_FALSE(sound.HasPendingSave()) << c.what;
    EXPECT_EQ(sound.GetOffset(), 0) << c.what;
    EXPECT_EQ(DataOf(sound), bytes) << c.what;
    // Leaves no file behind for the next case; removing one that is not there is no error.
    fs::remove(Host("work.tmp"));
  }
}

TEST_F(RecordedSoundTest, OnlyAWorkOrTheDiskSpaceTestTakesTheBlock) {
  TRecordedSound sound(Recording(700));
  XOutFileStream plain(Folder(), "plain", kTest, kPref);
  // A file stream of the base type is not enough: the cast looks for the activity stream, and the
  // throw comes before the sound writes anything.
  EXPECT_THROW(sound.Write(plain), std::bad_cast);
  XOutHandleStream memory;
  EXPECT_THROW(sound.Write(memory), std::bad_cast);

  CountingStream counting;
  sound.Write(counting);
  // Must equal the block a real save writes, 712 bytes here, or the space test would judge by a
  // wrong size.
  EXPECT_EQ(counting.total, 4 + 4 + 700 + 4);
  EXPECT_TRUE(sound.OwnsFile());
  EXPECT_FALSE(sound.HasPendingSave());
  EXPECT_EQ(sound.GetOffset(), 0);
}

TEST_F(RecordedSoundTest, ARangeOfAWorkIsNotDeletedWithTheSound) {
  std::ofstream(Host("saved"), std::ios::binary) << std::string(100, 'x');
  auto sound = std::make_unique<TRecordedSound>(XFilePath((temp.Path() + "\\saved").c_str()), 10, 50);
  // The range covers bytes 10 to 59 of a file that belongs to the work.
  EXPECT_FALSE(sound->OwnsFile());
  EXPECT_EQ(DataOf(*sound), Bytes(50, 'x'));
  sound.reset();
  EXPECT_TRUE(fs::exists(Host("saved")));
}

TEST_F(RecordedSoundTest, SoundsFromTheStreamingThresholdUpStream) {
  const int32_t threshold = GetStreamingThreshold();
  struct Case {
    int32_t bytes;
    bool streams;
  };
  // Both sides of the limit: the threshold itself already streams, one byte less plays from
  // memory.
  for (const Case& c : {Case{threshold, true}, Case{threshold - 1, false}}) {
    TRecordedSound recorded(Recording(c.bytes));
    std::unique_ptr<XSound> sound(recorded.CreateSound());
    ASSERT_TRUE(sound) << c.bytes;
    XSoundRef* ref = sound->GetRef();
    EXPECT_EQ(ref->GetId(), recorded.GetSoundId());
    EXPECT_EQ(dynamic_cast<CWaveStreamingSoundRef*>(ref) != nullptr, c.streams) << c.bytes;
    EXPECT_EQ(dynamic_cast<CWaveSoundRef*>(ref) != nullptr, !c.streams) << c.bytes;
    // A second play takes the cached reference.
    std::unique_ptr<XSound> again(recorded.CreateSound());
    EXPECT_EQ(again->GetRef(), ref);
    // Both sounds must be gone first, since ReleaseRefs leaves a streaming reference alone while
    // it is in use.
    again.reset();
    sound.reset();
    recorded.ReleaseRefs();
    // Checked for streaming only, because ReleaseRefs does not deal with the reference of a sound
    // played from memory.
    if (c.streams) EXPECT_EQ(XSoundRef::Find(recorded.GetSoundId()), nullptr);
  }
}

// A save while the sound plays cannot let go of its streaming reference,
// which keeps the work's file open and so fails the save; once the play
// has ended, the next save lets go of it and can replace the file.
TEST_F(RecordedSoundTest, AStreamingReferenceStillPlayingIsLetGoAtTheNextRelease) {
  TRecordedSound recorded(Recording(GetStreamingThreshold()));
  const int32_t id = recorded.GetSoundId();
  std::unique_ptr<XSound> sound(recorded.CreateSound());
  sound->Preload();
  // The sound still uses the reference, so this call has to leave it in the map.
  recorded.ReleaseRefs();
  EXPECT_NE(XSoundRef::Find(id), nullptr);
  sound.reset();
  recorded.ReleaseRefs();
  EXPECT_EQ(XSoundRef::Find(id), nullptr);
  // The map entry going is not enough; the file must be closed as well before it can be replaced.
  EXPECT_FALSE(platform::IsHostFileOpen(TempFile(id)));
}

TEST_F(RecordedSoundTest, BytesThatAreNoSoundPlayNothing) {
  std::ofstream(Host("junk"), std::ios::binary) << std::string(100, 'x');
  TRecordedSound junk(XFilePath((temp.Path() + "\\junk").c_str()), 0, 100);
  // HasData is true here, so the failure arises while the sound is made and is turned into a null
  // result.
  EXPECT_EQ(junk.CreateSound(), nullptr);
  // The range would end at 110, past the 100 bytes of the file.
  TRecordedSound beyond(XFilePath((temp.Path() + "\\junk").c_str()), 90, 20);
  EXPECT_EQ(beyond.CreateSound(), nullptr);
  // Without path and length CreateSound returns before it opens anything.
  TRecordedSound empty(XFilePath(), 0, 0);
  EXPECT_FALSE(empty.HasData());
  EXPECT_EQ(empty.CreateSound(), nullptr);
}

}  // namespace
