/*
 * Exercises open files on a real temporary folder: access, sharing, position, length and disk
 * reservation, and the CFileException cause that each failure carries. Tests open by program path
 * and check the outcome through the object, the fixture's helpers or direct host calls. Conditions
 * that are hard to bring about, such as a full disk, are forced by scoped objects that act until
 * their block ends. Written text is compared only after Close.
 */
#include "platform/HostFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/Exceptions.h"
#include "platform/TempFolder.h"

namespace {

using platform::HostFile;
using Access = HostFile::Access;
using Share = HostFile::Share;

class HostFileTest : public ::testing::Test {
 protected:
  std::string Contents(const std::string& rel) { return temp.Contents(rel); }
  void Put(const std::string& rel, const std::string& text) { temp.Put(rel, text); }
  // Hands the callable to FileCauseOf, which gives the cause of the file exception raised. The
  // lambdas capture by reference, so the test's own HostFile is the one acted on and can be
  // examined afterwards.
  template <typename F>
  int CauseOf(F f) {
    return platform::FileCauseOf(f);
  }
  platform::TempFolder temp;
};

TEST_F(HostFileTest, CreatesReadsWritesAndSeeks) {
  HostFile f;
  f.Open(temp / "a.bin", Access::readWrite, Share::denyRead, true);
  f.Write("hello world", 11);
  EXPECT_EQ(f.GetLength(), 11u);
  // Five back from the end of 11 bytes is 6, which leaves exactly "world" to read.
  EXPECT_EQ(f.Seek(-5, HostFile::Origin::end), 6u);
  char buf[16] = {};
  EXPECT_EQ(f.Read(buf, 16), 5u);  // short only at the end
  EXPECT_STREQ(buf, "world");
  EXPECT_EQ(f.ReadAt(0, buf, 5), 5u);
  EXPECT_EQ(f.GetPosition(), 11u);  // a positioned read does not move it
  f.SetLength(4);
  // Position 11 would lie beyond the new end, so it is drawn back to 4; the next write then gives
  // "hell!" with no gap of zero bytes.
  EXPECT_EQ(f.GetPosition(), 4u);
  f.Write("!", 1);
  f.Close();
  EXPECT_EQ(Contents("a.bin"), "hell!");
}

TEST_F(HostFileTest, AnExistingFileIsEmptiedOnlyWhenAsked) {
  Put("old.txt", "0123456789");
  HostFile f;
  // The create flag alone keeps existing content: writing starts at 0 and replaces two of the ten
  // characters. The further flag, set in the second open, is what empties the file.
  f.Open(temp / "OLD.TXT", Access::write, Share::denyRead, true);
  f.Write("ab", 2);
  f.Close();
  EXPECT_EQ(Contents("old.txt"), "ab23456789");
  f.Open(temp / "old.txt", Access::write, Share::denyRead, true, true);
  f.Close();
  EXPECT_EQ(Contents("old.txt"), "");
}

TEST_F(HostFileTest, TheOpenedLengthIsTheLengthAtTheOpen) {
  Put("ten.bin", "0123456789");
  HostFile f;
  f.Open(temp / "ten.bin", Access::readWrite, Share::denyNone, false);
  EXPECT_EQ(f.GetOpenedLength(), 10u);
  f.Seek(0, HostFile::Origin::end);
  f.Write("ab", 2);
  EXPECT_EQ(f.GetLength(), 12u);
  EXPECT_EQ(f.GetOpenedLength(), 10u);
  // The file holds 12 bytes by now, but the opened length is taken after the emptying, so it is 0.
  f.Open(temp / "ten.bin", Access::write, Share::denyNone, false, true);  // emptied
  EXPECT_EQ(f.GetOpenedLength(), 0u);
  f.Open(temp / "new.bin", Access::write, Share::denyNone, true);
  EXPECT_EQ(f.GetOpenedLength(), 0u);
}

TEST_F(HostFileTest, OpenFailuresCarryTheirCauseAndName) {
  HostFile f;
  // Caught by hand rather than through CauseOf, because the file name is checked too: it is the
  // program path as given, not the host path.
  try {
    f.Open(temp / "missing.txt", Access::read, Share::denyWrite, false);
    FAIL();
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::fileNotFound);
    EXPECT_EQ(e.m_strFileName, temp / "missing.txt");
  }
  EXPECT_EQ(CauseOf([&] { f.Open(temp.Path(), Access::read, Share::denyWrite, false); }),
            CFileException::accessDenied);
  // Creating makes the file only, never the missing folders above it.
  EXPECT_EQ(CauseOf([&] { f.Open(temp / "no\\such\\x", Access::write, Share::denyRead, true); }),
            CFileException::fileNotFound);
  EXPECT_FALSE(f.IsOpen());
}

TEST_F(HostFileTest, OnlyARegularFileOpensAndNothingElseBlocks) {
  // A FIFO would block an ordinary open for ever (for reading) or until a
  // reader comes (for writing); a device would be read or written.
  ASSERT_EQ(::mkfifo((temp.HostPath() + "/pipe").c_str(), 0666), 0);
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = temp.HostPath() + "/sock";
  // The address has a small fixed array for the path. A strictly shorter path fits and leaves a
  // zero byte at its end.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::copy(socketPath.begin(), socketPath.end(), address.sun_path);
  // Binding alone creates the socket's entry in the folder; nothing has to listen.
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  struct Case {
    std::string path;
    Access access;
    bool create;
  };
  // Some cases ask for creation, which must not let an existing special file through. The device
  // paths rely on C: standing for the host's root.
  const Case cases[] = {
      {temp / "pipe", Access::read, false},     {temp / "pipe", Access::write, false},
      {temp / "pipe", Access::readWrite, true}, {temp / "sock", Access::read, false},
      {"C:\\dev\\null", Access::read, false},   {"C:\\dev\\zero", Access::write, true},
  };
  for (const Case& c : cases) {
    HostFile f;
    try {
      f.Open(c.path, c.access, Share::denyNone, c.create, true);
      // Records the failure and goes on, so the remaining cases still run and the listener is
      // closed.
      ADD_FAILURE() << c.path << " opened";
    } catch (const CFileException& e) {
      EXPECT_EQ(e.m_cause, CFileException::accessDenied) << c.path;
      EXPECT_EQ(e.m_strFileName, c.path);
    }
    EXPECT_FALSE(f.IsOpen());
  }
  ::close(listener);
  EXPECT_EQ(platform::OpenRegularHostFile(temp.HostPath() + "/pipe", O_RDONLY), -1);
  EXPECT_EQ(errno, EACCES);
  // A folder has its own errno value here, while HostFile::Open reports accessDenied for both a
  // folder and a pipe.
  EXPECT_EQ(platform::OpenRegularHostFile(temp.HostPath(), O_RDONLY), -1);
  EXPECT_EQ(errno, EISDIR);
  // A regular file opens blocking, as it always did.
  Put("plain.txt", "x");
  const int fd = platform::OpenRegularHostFile(temp.HostPath() + "/plain.txt", O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
  // The descriptor must not pass to a program started by exec.
  EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
  ::close(fd);
  EXPECT_TRUE(platform::IsRegularHostFile(temp.HostPath() + "/plain.txt"));
  EXPECT_FALSE(platform::IsRegularHostFile(temp.HostPath() + "/pipe"));
}

TEST_F(HostFileTest, ShareModesFollowTheWindowsRule) {
  Put("s.dat", "keep");
  HostFile reader1, reader2, writer;
  reader1.Open(temp / "s.dat", Access::read, Share::denyWrite, false);
  reader2.Open(temp / "s.dat", Access::read, Share::denyWrite, false);  // readers share
  // A writer is refused, and its refused open empties nothing.
  EXPECT_EQ(CauseOf([&] { writer.Open(temp / "s.dat", Access::write, Share::denyRead, true, true); }),
            CFileException::sharingViolation);
  // Emptying has to wait until the share check has passed, or a refused open would destroy the
  // readers' data.
  EXPECT_EQ(Contents("s.dat"), "keep");
  reader1.Close();
  reader2.Close();
  writer.Open(temp / "s.dat", Access::write, Share::denyRead, true);
  // The rule works both ways: the writer, open first and denying reads, keeps a later reader out.
  EXPECT_EQ(CauseOf([&] { reader1.Open(temp / "s.dat", Access::read, Share::denyWrite, false); }),
            CFileException::sharingViolation);
  EXPECT_TRUE(platform::IsHostFileOpen(temp.HostPath() + "/s.dat"));
  writer.Close();
  EXPECT_FALSE(platform::IsHostFileOpen(temp.HostPath() + "/s.dat"));
}

TEST_F(HostFileTest, SeekBeforeTheStartIsABadSeek) {
  HostFile f;
  f.Open(temp / "b.bin", Access::readWrite, Share::denyRead, true);
  EXPECT_EQ(CauseOf([&] { f.Seek(-1, HostFile::Origin::begin); }), CFileException::badSeek);
  // The refused seek left the position at 0, so 100 from the current position is 100.
  EXPECT_EQ(f.Seek(100, HostFile::Origin::current), 100u);  // past the end is allowed
}

TEST_F(HostFileTest, AFullDiskFailsTheWriteWithDiskFull) {
  HostFile f;
  f.Open(temp / "full.bin", Access::write, Share::denyRead, true);
  {
    // Three bytes still fit: the write of ten stores "012" and then fails, and what was stored
    // stays in the file.
    platform::ScopedWriteFailure full(3);
    EXPECT_EQ(CauseOf([&] { f.Write("0123456789", 10); }), CFileException::diskFull);
    EXPECT_EQ(full.Failures(), 1);
  }
  f.Close();
  EXPECT_EQ(Contents("full.bin"), "012");
}

// A reservation holds real blocks of the disk, where a set length only
// makes a sparse file that a full disk would still accept.
TEST_F(HostFileTest, AReservationHoldsBlocksOfTheDiskAndAFullDiskRefusesIt) {
  HostFile f;
  f.Open(temp / "r.bin", Access::write, Share::denyRead, true);
  f.Write("ab", 2);
  ASSERT_TRUE(f.Reserve(1 << 20));
  EXPECT_EQ(f.GetLength(), 1u << 20);
  // Reserving lengthens the file but leaves the position after "ab", so writing can simply go on.
  EXPECT_EQ(f.GetPosition(), 2u);
  struct stat st;
  ASSERT_EQ(::stat((temp.HostPath() + "/r.bin").c_str(), &st), 0);
  // st_blocks counts units of 512 bytes whatever the file system's own block size; a sparse file
  // would show far fewer.
  EXPECT_GE(uint64_t(st.st_blocks) * 512, 1u << 20);
  EXPECT_TRUE(f.Reserve(10));  // already held

  {
    platform::ScopedWriteFailure full(100);
    // Only the growth counts against the limit: 101 bytes beyond the 1 MiB already held are
    // refused, and 100 then fit, so the refusal used up nothing.
    EXPECT_EQ(CauseOf([&] { f.Reserve((1 << 20) + 101); }), CFileException::diskFull);
    EXPECT_EQ(full.Failures(), 1);
    EXPECT_TRUE(f.Reserve((1 << 20) + 100));
  }
  {
    platform::ScopedReservationUnsupported cannot;
    // A file system that cannot reserve gives false, not an exception, and the length stays as it
    // was.
    EXPECT_FALSE(f.Reserve(4 << 20));
  }
  EXPECT_EQ(f.GetLength(), (1u << 20) + 100);
  f.Close();

  HostFile reader;
  reader.Open(temp / "r.bin", Access::read, Share::denyNone, false);
  // Reserving needs write access; a file open for reading raises a cause instead of answering
  // false.
  EXPECT_EQ(CauseOf([&] { reader.Reserve(1); }), CFileException::accessDenied);
}

}  // namespace
