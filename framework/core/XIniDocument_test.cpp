/*
 * Checks XIniDocument against files in a temporary folder, comparing exact bytes, since a save
 * must leave untouched text as it was. The usual path is to put bytes on disk, load a document,
 * read or change it, save, and compare the file or a second document loaded from it. The fixture
 * fixes the random seed and installs a manual clock, so retry waits can be measured to the
 * millisecond. Grammar and save rules are tables of cases that each start from a fresh file. The
 * later tests hold the file open, make writes fail or take away read rights to show what survives
 * a failure.
 */
#include "framework/core/XIniDocument.h"

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/core/XClock.h"
#include "framework/core/XIniTesting.h"
#include "framework/core/XRandom.h"
#include "framework/core/XStringTesting.h"
#include "platform/Clock.h"
#include "platform/HostFile.h"
#include "platform/HostFileSystem.h"
#include "platform/TempFolder.h"
#include "platform/Trace.h"

namespace {

class XIniDocumentTest : public ::testing::Test {
 protected:
  // Waits between open attempts are random; a fixed seed before each test makes them the same from
  // run to run.
  void SetUp() override { XSeedRandom(7); }

  // The path in the framework's form, as the document takes it; names may hold backslashes here,
  // while HostPath needs forward slashes.
  XFilePath Path(const std::string& name = "Test.ini") const { return XFilePath((temp / name).c_str()); }
  std::string HostPath(const std::string& name) const { return temp.HostPath() + "/" + name; }
  // Replaces the whole file. Binary mode keeps "\r\n" and a lone "\n" exactly as given, and the
  // temporary stream closes at the end of the statement, so the bytes are on disk before a
  // document loads them.
  void Put(const std::string& bytes, const std::string& name = "Test.ini") {
    std::ofstream(HostPath(name), std::ios::binary) << bytes;
  }
  // A missing file also gives the empty string, so a test that must tell missing from empty has to
  // ask Exists.
  std::string Get(const std::string& name = "Test.ini") const {
    std::ifstream in(HostPath(name), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  // True only when the file can be opened for reading, not merely when its name is in the folder.
  bool Exists(const std::string& name) const { return std::ifstream(HostPath(name)).good(); }
  // Lists the folder itself, so a leftover temporary or side file shows up too. The order is
  // whatever the listing gives; the tests compare with at most one name.
  std::vector<std::string> Names() const {
    std::vector<platform::HostDirEntry> entries;
    platform::ListDirectory(temp.Path(), entries);
    std::vector<std::string> names;
    for (const auto& e : entries)
      if (e.name != "." && e.name != "..") names.push_back(e.name);
    return names;
  }
  // Loads the bytes, then changes what the function does and saves.
  std::string SaveAfter(const std::string& bytes, void (*edit)(XIniDocument&)) {
    Put(bytes);
    XIniDocument doc(Path(), 1000);
    edit(doc);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and this function answers
    // a string.
    EXPECT_TRUE(doc.Save(1000));
    EXPECT_FALSE(doc.IsDirty());
    return Get();
  }

  platform::TempFolder temp;
  platform::ManualClock clock;
  // Declared after the clock it refers to, so it is built later and destroyed first.
  platform::ScopedClock useClock{clock};
};

// ---- the grammar ----

struct ReadCase {
  // Written as the whole file. The section and key below are looked up in it and may differ in
  // case; an empty section means the entries before any header.
  const char* text;
  const char* section;
  const char* key;
  const char* value;  // null: no such entry
  const char* comment;
};

TEST_F(XIniDocumentTest, ReadsTheGrammar) {
  // A key with nothing after "=" takes the whole next line as its value: in "k =", "[Sec]", "x =
  // 1" the header becomes the value of k, and x lands in the unnamed section. Only at the end of
  // the file does the value stay empty. After a quoted value a comment counts only when ";"
  // follows the closing quote directly; with a blank between, it is dropped. A missing closing
  // quote is added to the value.
  const ReadCase cases[] = {
      {"key=value", "", "key", "value", ""},
      {"key   =   value   ; note\r\n", "", "key", "value", " note"},
      {"k = \"a;b\" ; dropped\r\n", "", "k", "\"a;b\"", ""},
      {"k = \"a;b\";kept\r\n", "", "k", "\"a;b\"", "kept"},
      {"k = \"no end\r\nx = 1\r\n", "", "k", "\"no end\"", ""},
      {"k =\r\nother = 1\r\n", "", "k", "other = 1", ""},
      {"k =\r\nother = 1\r\n", "", "other", nullptr, ""},
      {"k =\r\n[Sec]\r\nx = 1\r\n", "", "k", "[Sec]", ""},
      {"k =\r\n[Sec]\r\nx = 1\r\n", "", "x", "1", ""},
      {"k =\r\n[Sec]\r\nx = 1\r\n", "Sec", "x", nullptr, ""},
      {"[General\r\nx = 1\r\n", "general", "x", "1", ""},
      {"[ Odd Name ]\r\nx = 1\r\n", " odd name ", "x", "1", ""},
      {"[S] x = 1\r\n", "S", "x", "1", ""},
      {"[Sec]\r\na = 1\r\n[SEC]\r\nb = 2\r\n", "sec", "b", "2", ""},
      {"[Sec]\r\na = 1\r\na = 2\r\n", "Sec", "A", "1", ""},
      {"just words\r\nk = 1\r\n", "", "k", "1", ""},
      {"just words\r\nk = 1\r\n", "", "just words", nullptr, ""},
      {"KEY  \t= v\r\n", "", "key", "v", ""},
      {"k = v\t \r\n", "", "k", "v", ""},
      {"k =", "", "k", "", ""},
      {"; all comment\r\n  ; more\r\n", "", "all comment", nullptr, ""},
      // A line feed alone does not end a line: the first ";" comments out the rest.
      {"a = 1\nb = 2 ; c\nd = 3\n", "", "b", nullptr, ""},
      {"a = 1\nb = 2 ; c\nd = 3\n", "", "a", "1\nb = 2", " c\nd = 3\n"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.text);
    Put(c.text);
    XIniDocument doc(Path(), 1000);
    EXPECT_EQ(doc.HasKey(c.section, c.key), c.value != nullptr);
    // The default "missing" tells an absent entry from one whose value is empty, as in the case "k
    // =".
    EXPECT_EQ(doc.GetString(c.section, c.key, "missing"), c.value ? c.value : "missing");
    EXPECT_EQ(doc.GetComment(c.section, c.key), c.comment);
    // Loading and reading must not mark the document changed, or its destructor would rewrite the
    // file.
    EXPECT_FALSE(doc.IsDirty());
  }
}

TEST_F(XIniDocumentTest, ManyKeysKeepTheFilesOrderAndTheFirstOccurrence) {
  std::string text;
  for (int s = 0; s < 3; ++s) {
    text += "[Section " + std::to_string(s) + "]\r\n";
    // Each value encodes its place as section * 10000 + key, so 10005 can only be key 5 of section
    // 1 and 21234 only key 1234 of section 2.
    for (int k = 0; k < 2000; ++k)
      text += "Key " + std::to_string(k) + " = " + std::to_string(s * 10000 + k) + "\r\n";
  }
  // Reopens section 1 in another case: its KEY 5 is a duplicate and loses to the first, while
  // "new" joins the section as entry 2000, after keys 0 to 1999.
  text += "[SECTION 1]\r\nKEY 5 = again\r\nnew = 1\r\n";
  Put(text);
  XIniDocument doc(Path(), 1000);
  // Three, not four: the header in capitals adds to the existing section.
  ASSERT_EQ(doc.GetSectionCount(), 3);
  EXPECT_EQ(doc.GetKeyAt("section 1", 0), "Key 0");
  EXPECT_EQ(doc.GetKeyAt("section 1", 1999), "Key 1999");
  EXPECT_EQ(doc.GetKeyAt("section 1", 2000), "new");
  EXPECT_EQ(doc.GetString("Section 1", "key 5", ""), "10005");
  EXPECT_EQ(doc.GetLong("SECTION 2", "KEY 1234", 0), 21234);
  EXPECT_FALSE(doc.HasKey("Section 0", "new"));
}

TEST_F(XIniDocumentTest, AMissingOrEmptyFileGivesDefaults) {
  XIniDocument missing(Path(), 1000);
  EXPECT_EQ(missing.GetSectionCount(), 0);
  EXPECT_EQ(missing.GetLong("S", "k", 42), 42);
  EXPECT_EQ(missing.GetString("S", "k", "d"), "d");
  // Reading from a document without a file must not create one.
  EXPECT_FALSE(Exists("Test.ini"));
  Put("");
  XIniDocument empty(Path(), 1000);
  // Quotes are stripped from stored values only; a default comes back with its own.
  EXPECT_EQ(empty.GetQuotedString("S", "k", "\"as given\""), "\"as given\"");
}

TEST_F(XIniDocumentTest, QuotedValuesAndIndexedReads) {
  // Entries of A by index: q is 0, half is 1, bare is 2 and gone is 3.
  Put("[A]\r\nq = \"a;b\"\r\nhalf = \"open\r\nbare = plain\r\ngone = 1\r\n[B]\r\nx = 1\r\n");
  XIniDocument doc(Path(), 1000);
  EXPECT_EQ(doc.GetQuotedString("a", "q", ""), "a;b");
  EXPECT_EQ(doc.GetQuotedString("a", "half", ""), "open");
  EXPECT_EQ(doc.GetQuotedString("a", "bare", ""), "plain");
  doc.DeleteKey("A", "gone");
  EXPECT_FALSE(doc.HasKey("A", "gone"));
  EXPECT_EQ(doc.GetSectionCount(), 2);
  EXPECT_EQ(doc.GetSectionName(1), "B");
  // Index 2 equals the section count, the first one out of range.
  EXPECT_EQ(doc.GetSectionName(2), "");
  EXPECT_EQ(doc.GetKeyAt("A", 2), "bare");
  EXPECT_EQ(doc.GetValueAt("A", 0), "a;b");
  EXPECT_EQ(doc.GetValueAt("A", 2), "plain");
  EXPECT_EQ(doc.GetKeyAt("A", 3), "");  // the deleted entry is not counted
  EXPECT_EQ(doc.GetValueAt("None", 0), "");
}

TEST_F(XIniDocumentTest, AnUnreadableNumberGivesTheDefaultFromThenOn) {
  // "12abc" does not read as a number; "$1F" is hexadecimal, 1 * 16 + 15 = 31.
  Put("[S]\r\nn = 12abc\r\nm = -7\r\nh = $1F\r\n");
  XIniDocument doc(Path(), 1000);
  EXPECT_EQ(doc.GetLong("S", "m", 0), -7);
  EXPECT_EQ(doc.GetLong("S", "h", 0), 31);
  EXPECT_EQ(doc.GetLong("S", "n", 5), 5);
  // The failed read has put its default into memory, so the raw text is now "5" and the later
  // default of 9 is not used.
  EXPECT_EQ(doc.GetString("S", "n", ""), "5");
  EXPECT_EQ(doc.GetLong("S", "n", 9), 5);
  EXPECT_FALSE(doc.IsDirty());
  // An unrelated change makes the save rewrite the file, which shows that the replaced value of n
  // is not written with it.
  doc.SetLong("S", "m", -8);
  ASSERT_TRUE(doc.Save(1000));
  EXPECT_EQ(Get(), "[S]\r\nn = 12abc\r\nm = -8\r\nh = $1F\r\n");  // the file keeps its text
}

// ---- saving: the file reads back as the document ----

struct Op {
  // One step applied to a loaded document; section and key may be spelt in another case than in
  // the file.
  const char* section;
  const char* key;
  const char* value;  // null: delete the key
  const char* comment = "";
};

struct SaveCase {
  const char* text;
  // Applied in this order to one document, followed by a single save.
  std::vector<Op> ops;
  const char* after = nullptr;  // the file after the save, where it matters
};

// The rule behind every case is that a document loaded from the saved file equals the one that was
// saved. The exact bytes are compared as well where a case gives them.
TEST_F(XIniDocumentTest, AfterASaveTheFileReadsBackAsTheDocument) {
  // Many cases guard against text changing its meaning. In a line with q = "v" r = 1, setting q to
  // plain must move r to its own line, since an unquoted value runs to the line's end. When
  // "[Sec]" is the value of k, it cannot serve as a header, so a new key of Sec needs a second
  // "[Sec]" at the end; deleting k takes that line along and leaves "x = 1".
  const SaveCase cases[] = {
      // A key on its header's line.
      {"[Sec] a=1\r\n", {{"Sec", "a", "9"}}, "[Sec] a = 9\r\n"},
      {"[Sec] a=1\r\nb=2\r\n", {{"Sec", "c", "3"}}, "[Sec] a=1\r\nc = 3\r\nb=2\r\n"},
      {"[Sec] a=1\r\n", {{"Sec", "a", nullptr}}, ""},
      // Repeated headers and headers spelt in another case.
      {"[A]\r\nx=1\r\n[B]\r\ny=1\r\n[A]\r\nz=1\r\n",
       {{"A", "z", nullptr}},
       "[A]\r\nx=1\r\n[B]\r\ny=1\r\n[A]\r\n"},
      {"[A]\r\nx=1\r\n[B]\r\ny=1\r\n[A]\r\nz=1\r\n", {{"a", "Z", "5"}, {"A", "w", "6"}}},
      {"[Sec]\r\na=1\r\n[SEC]\r\nb=2\r\n", {{"sec", "b", nullptr}}, "[Sec]\r\na=1\r\n[SEC]\r\n"},
      {"[Sec]\r\na=1\r\n[SEC]\r\nb=2\r\n", {{"sec", "a", nullptr}, {"Sec", "b", nullptr}}, ""},
      {"[A]\r\nk=1\r\n[a]\r\nk=2\r\n", {{"A", "k", nullptr}}, ""},
      // A header line that the reader took as a value.
      {"k =\r\n[Sec]\r\nx = 1\r\n", {{"Sec", "y", "2"}}, "k =\r\n[Sec]\r\nx = 1\r\n\r\n[Sec]\r\ny = 2\r\n"},
      {"k =\r\n[Sec]\r\nx = 1\r\n", {{"", "x", nullptr}}, "k =\r\n[Sec]\r\n"},
      {"k =\r\n[Sec]\r\nx = 1\r\n", {{"", "x", "3"}, {"", "new", "4"}}},
      {"k =\r\n[Sec]\r\nx = 1\r\n", {{"", "k", nullptr}}, "x = 1\r\n"},
      // A value on the line after its key.
      {"[S]\r\na =\r\nb = 1\r\n", {{"S", "a", nullptr}}, ""},
      {"[S]\r\na =\r\n; between\r\nb = 1\r\n", {{"S", "a", "2"}}, "[S]\r\na = 2\r\n"},
      {"[S] a =\r\nb = 1\r\n", {{"S", "c", "3"}}, "[S] a =\r\nb = 1\r\nc = 3\r\n"},
      // Several items on one line.
      {"[S]\r\nq = \"v\" r = 1\r\n", {{"S", "q", "plain"}}, "[S]\r\nq = plain\r\n r = 1\r\n"},
      {"[S]\r\nq = \"v\" r = 1\r\n", {{"S", "q", nullptr}, {"S", "r", "2"}}},
      {"[S]\r\nq = \"v\" [T] t = 1\r\n", {{"S", "new", "1"}, {"T", "u", "2"}}},
      {"[S]\r\nq = \"v\" [T] t = 1\r\n", {{"T", "t", nullptr}}},
      {"[A][B]\r\nb = 1\r\n", {{"A", "a", "1"}, {"B", "b", nullptr}}},
      {"[S]\r\nq = \"v\" ; dropped\r\nr = 1\r\n", {{"S", "q", nullptr}}, "[S]\r\nr = 1\r\n"},
      // A last key without a value: text after it would become its value.
      {"[S]\r\nk =", {{"T", "x", "1"}}, "[S]\r\nk = \"\"\r\n[T]\r\nx = 1\r\n"},
      {"k = ; c", {{"T", "x", "1"}}},
      {"[S]\r\nk =", {{"S", "j", "1"}}, "[S]\r\nj = 1\r\nk ="},
      {"[S] k =", {{"S", "j", "1"}}},
      // Odd headers, odd line ends, no line end.
      {"[General\r\nx = 1\r\n", {{"general", "y", "2"}}, "[General\r\ny = 2\r\nx = 1\r\n"},
      {"a = 1\nb = 2\n", {{"", "a", "5"}, {"S", "x", "1"}}},
      {"[S]\r\nk = 1", {{"S", "j", "2"}, {"T", "t", "1"}}, "[S]\r\nj = 2\r\nk = 1\r\n[T]\r\nt = 1\r\n"},
      {"[S] ; note", {{"S", "j", "2"}}, "[S] ; note\r\nj = 2\r\n"},
      {"[S]\r\nq = \"abc\r\nr = 1\r\n", {{"S", "q", "x"}}, "[S]\r\nq = x\r\nr = 1\r\n"},
      // Blanks before the line end would join a new comment.
      {"[S]\r\nq = \"x\"\n \r\n", {{"S", "q", "\"y\"", "note"}}, "[S]\r\nq = \"y\"; note\r\n"},
      // Comments, lines the reader skips, the unnamed section.
      {"[S]\r\nk = 1 ; c\r\n", {{"S", "k", "2", "new"}}, "[S]\r\nk = 2\t\t; new\r\n"},
      {"[A]\r\na=1\r\n[B]\r\nb=1\r\njunk\r\n", {{"B", "b", nullptr}}, "[A]\r\na=1\r\n[B]\r\njunk\r\n"},
      {"; top\r\n[S]\r\nk=1\r\n", {{"", "u", "1"}}, "u = 1\r\n; top\r\n[S]\r\nk=1\r\n"},
      {"", {{"", "u", "1"}, {"S", "k", "2"}}, "u = 1\r\n\r\n[S]\r\nk = 2\r\n"},
      {"  \r\n", {{"S", "k", "2"}, {"", "u", "1"}}},
  };
  for (const SaveCase& c : cases) {
    // PrintToString shows "\r\n" as escapes, so cases that differ only in line ends can be told
    // apart in a failure message.
    SCOPED_TRACE(::testing::PrintToString(std::string(c.text)));
    Put(c.text);
    XIniDocument doc(Path(), 1000);
    for (const Op& op : c.ops) {
      if (op.value)
        EXPECT_TRUE(doc.SetString(op.section, op.key, op.value, op.comment));
      else
        doc.DeleteKey(op.section, op.key);
    }
    ASSERT_TRUE(doc.Save(1000));
    // Taken after the save, because saving can change the document itself: a last key without a
    // value becomes a quoted empty one once text follows it.
    const XIniState expected = XIniStateOf(doc);
    XIniDocument again(Path(), 1000);
    EXPECT_EQ(XIniStateOf(again), expected);
    if (c.after) EXPECT_EQ(::testing::PrintToString(Get()), ::testing::PrintToString(std::string(c.after)));
  }
}

TEST_F(XIniDocumentTest, AKeyWithoutAValueGetsAnEmptyQuotedOneOnceTextFollows) {
  Put("[S]\r\nk =");
  XIniDocument doc(Path(), 1000);
  EXPECT_EQ(doc.GetString("S", "k", "missing"), "");
  // The new section goes after "k =", and without a value on that line its header would be read
  // back as the value of k.
  doc.SetLong("T", "x", 1);
  ASSERT_TRUE(doc.Save(1000));
  // Memory follows the file: the raw text is now the two quotes, and the quoted read still gives
  // the empty string.
  EXPECT_EQ(doc.GetString("S", "k", "missing"), "\"\"");
  EXPECT_EQ(doc.GetQuotedString("S", "k", "missing"), "");
}

// ---- saving ----

TEST_F(XIniDocumentTest, SavingAChangeRewritesOnlyItsLine) {
  const std::string before =
      "; Settings, edited by hand\r\n"
      "\r\n"
      "[Special]   ; the odd ones\r\n"
      "Full Screen = true\t; keep it\r\n"
      "odd line without equals\r\n"
      "Sound SAL = 3\r\n"
      "\r\n"
      "[General]\r\n"
      "Custom Volume = 50\r\n";
  // The section and key are given in another case on purpose; the file keeps its own spelling and
  // only the 3 turns into 5.
  const std::string after =
      SaveAfter(before, [](XIniDocument& doc) { doc.SetLong("special", "SOUND sal", 5); });
  EXPECT_EQ(after,
            "; Settings, edited by hand\r\n"
            "\r\n"
            "[Special]   ; the odd ones\r\n"
            "Full Screen = true\t; keep it\r\n"
            "odd line without equals\r\n"
            "Sound SAL = 5\r\n"
            "\r\n"
            "[General]\r\n"
            "Custom Volume = 50\r\n");
}

// The second "a" stays in the file although it is never read, because the first match wins on
// every load.
TEST_F(XIniDocumentTest, ADuplicateKeyKeepsItsFirstValueAndOnlyItsFirstLineChanges) {
  const std::string after = SaveAfter("[S]\r\na = 1\r\na = 2\r\n", [](XIniDocument& doc) {
    EXPECT_EQ(doc.GetLong("S", "a", 0), 1);
    doc.SetLong("S", "a", 3);
  });
  EXPECT_EQ(after, "[S]\r\na = 3\r\na = 2\r\n");
}

TEST_F(XIniDocumentTest, NewKeysGoAfterTheHeaderAndNewSectionsAtTheEnd) {
  // One line end goes before a new header at the end of the file. After a finished line, or in an
  // empty file, it makes a blank line; after an unfinished line it only ends that line.
  EXPECT_EQ(SaveAfter("", [](XIniDocument& doc) { doc.SetString("Sec", "key", "value"); }),
            "\r\n[Sec]\r\nkey = value\r\n");
  EXPECT_EQ(SaveAfter("[S]\r\nold = 1\r\n",
                      [](XIniDocument& doc) {
                        doc.SetLong("S", "first", 1);
                        doc.SetLong("S", "second", 2);
                        doc.SetLong("T", "t", 3);
                        // A key of the unnamed section has to go to the top of the file, since
                        // below any header it would belong to that section.
                        doc.SetLong("", "top", 4);
                      }),
            "top = 4\r\n[S]\r\nfirst = 1\r\nsecond = 2\r\nold = 1\r\n\r\n[T]\r\nt = 3\r\n");
  // A last line without a line end gets one before anything is put after it.
  EXPECT_EQ(SaveAfter("[S]", [](XIniDocument& doc) { doc.SetLong("S", "k", 1); }), "[S]\r\nk = 1\r\n");
}

TEST_F(XIniDocumentTest, CommentsAreWrittenAfterTheValue) {
  // An unquoted value is followed by two tabs and "; ", a quoted one by "; " directly, because a
  // blank between the closing quote and ";" would make the reader drop the comment.
  const std::string after =
      SaveAfter("[S]\r\nkeep = 1 ; mine\r\nq = \"x\";theirs\r\n", [](XIniDocument& doc) {
        doc.SetLong("S", "new", 1, "added");
        // GetComment answers " mine" with its leading blank. Storing it again still writes a
        // single blank after the ";", so repeated saves do not push the comment to the right.
        doc.SetLong("S", "keep", 2, doc.GetComment("S", "keep"));
        doc.SetQuotedString("S", "q", "y", doc.GetComment("S", "q"));
      });
  EXPECT_EQ(after, "[S]\r\nkeep = 2\t\t; mine\r\nq = \"y\"; theirs\r\nnew = 1\t\t; added\r\n");
  XIniDocument again(Path(), 1000);
  EXPECT_EQ(again.GetComment("S", "keep"), " mine");  // no blank added at each save
  EXPECT_EQ(again.GetComment("S", "q"), " theirs");
}

TEST_F(XIniDocumentTest, DeletingRemovesEveryLineOfTheKeyAndAnEmptyHeader) {
  // Both lines of b must go: if only "b = 1" were removed, "b = 3" would become the value at the
  // next load. C loses its last key, so its header goes as well.
  EXPECT_EQ(SaveAfter("[A]\r\na = 1\r\n[B]\r\nb = 1\r\nc = 2\r\nb = 3\r\n[C]\r\nc = 1\r\n",
                      [](XIniDocument& doc) {
                        doc.DeleteKey("B", "b");
                        doc.DeleteKey("C", "c");
                      }),
            "[A]\r\na = 1\r\n[B]\r\nc = 2\r\n");
  // Lines the document does not know keep their header, so they do not join
  // the section above.
  EXPECT_EQ(SaveAfter("[A]\r\na = 1\r\n[B]\r\nb = 1\r\nbad line\r\n",
                      [](XIniDocument& doc) { doc.DeleteKey("B", "b"); }),
            "[A]\r\na = 1\r\n[B]\r\nbad line\r\n");
  Put("[S]\r\nk = 1\r\n");
  XIniDocument doc(Path(), 1000);
  doc.DeleteKey("S", "k");
  // Deleting a key that does not exist is ignored and must not disturb the save.
  doc.DeleteKey("S", "absent");
  doc.SetLong("S", "k", 1);  // back again, as it is in the file
  ASSERT_TRUE(doc.Save(1000));
  EXPECT_EQ(Get(), "[S]\r\nk = 1\r\n");
}

TEST_F(XIniDocumentTest, SectionsAreOneWhateverTheirSpelling) {
  // The new key goes after the first header of the section, and both headers keep their spelling.
  const std::string after = SaveAfter("[Sec]\r\na = 1\r\n[SEC]\r\nb = 2\r\n", [](XIniDocument& doc) {
    EXPECT_EQ(doc.GetSectionCount(), 1);
    doc.SetLong("sEc", "c", 3);
  });
  EXPECT_EQ(after, "[Sec]\r\nc = 3\r\na = 1\r\n[SEC]\r\nb = 2\r\n");
}

TEST_F(XIniDocumentTest, ASaveKeepsWhatAnotherProgramWroteMeanwhile) {
  Put("[S]\r\na = 1\r\n");
  XIniDocument doc(Path(), 1000);
  doc.SetLong("S", "a", 2);
  // Changes the file after the load. The save edits the text it finds on disk, not the text loaded
  // earlier, so the section unknown to the document stays.
  Put("[S]\r\na = 1\r\n[Other]\r\nx = 9\r\n");
  ASSERT_TRUE(doc.Save(1000));
  EXPECT_EQ(Get(), "[S]\r\na = 2\r\n[Other]\r\nx = 9\r\n");
}

TEST_F(XIniDocumentTest, TheDestructorSavesChanges) {
  {
    // The inner block ends the document's life before the file is read; there is no explicit save.
    XIniDocument doc(Path(), 1000);
    doc.SetQuotedString("1.0", "Resource Path", "C:");
  }
  EXPECT_EQ(Get(), "\r\n[1.0]\r\nResource Path = \"C:\"\r\n");
}

TEST_F(XIniDocumentTest, ASaveThatCannotOpenTheFileKeepsTheChanges) {
  Put("[S]\r\na = 1\r\n");
  XIniDocument doc(Path(), 1000);
  doc.SetLong("S", "a", 2);
  {
    // Holds the file exclusively until the block ends, so the save spends its budget on the manual
    // clock and gives up.
    platform::HostFile other;
    other.Open(Path().c_str(), platform::HostFile::Access::read, platform::HostFile::Share::exclusive, false);
    EXPECT_FALSE(doc.Save(1000));
  }
  EXPECT_TRUE(doc.IsDirty());
  EXPECT_EQ(Get(), "[S]\r\na = 1\r\n");
  EXPECT_EQ(doc.GetLong("S", "a", 0), 2);
  // The same document can save once the file is free, without the value being set again.
  ASSERT_TRUE(doc.Save(1000));
  EXPECT_EQ(Get(), "[S]\r\na = 2\r\n");
}

TEST_F(XIniDocumentTest, ASaveThatFailsPartWayLeavesTheOldFile) {
  const std::string before = "[S]\r\na = 1\r\nb = 2\r\n";
  Put(before);
  XIniDocument doc(Path(), 1000);
  // One changed and one deleted entry, so both kinds of pending change have to outlive the failed
  // save.
  doc.SetLong("S", "a", 100000);
  doc.DeleteKey("S", "b");
  {
    // Makes writes fail while it lives. The new text goes to a temporary file first, so the old
    // file is not touched.
    platform::ScopedWriteFailure full(6);
    EXPECT_FALSE(doc.Save(1000));
  }
  EXPECT_EQ(Get(), before);
  EXPECT_EQ(Names(), std::vector<std::string>{"Test.ini"});  // no temporary file left
  EXPECT_TRUE(doc.IsDirty());
  ASSERT_TRUE(doc.Save(1000));  // the marks survived the failure
  EXPECT_EQ(Get(), "[S]\r\na = 100000\r\n");
}

TEST_F(XIniDocumentTest, ValuesTheFileCannotHoldAreRefused) {
  XIniDocument doc(Path(), 1000);
  // None of these would read back unchanged: an empty or blank value would take the next line, a
  // ";" would start a comment, and blanks at either end would be trimmed.
  const char* raw[] = {"", "  ", "; x", "a;b", "line\rbreak", " lead", "trail "};
  for (const char* value : raw) EXPECT_FALSE(doc.SetString("S", "k", value)) << value;
  EXPECT_FALSE(doc.SetQuotedString("S", "k", "say \"hi\""));
  EXPECT_FALSE(doc.SetQuotedString("S", "k", "two\r\nlines"));
  EXPECT_FALSE(doc.SetLong("S", "", 1));
  // A key that starts with "[" would read as a header. Below, "k=1" would read as key k, and "S]"
  // would end the header too early.
  EXPECT_FALSE(doc.SetLong("S", "[k", 1));
  EXPECT_FALSE(doc.SetLong("S", "k=1", 1));
  EXPECT_FALSE(doc.SetLong("S]", "k", 1));
  EXPECT_FALSE(doc.SetLong("S", "k", 1, "a\rb"));
  EXPECT_FALSE(doc.IsDirty());
  // A refused store must not leave an empty section behind either.
  EXPECT_EQ(doc.GetSectionCount(), 0);
  // The same text that was refused as a raw value is accepted here, since quotes protect the ";".
  EXPECT_TRUE(doc.SetQuotedString("S", "k", "a;b"));
}

// ---- binary values ----

TEST_F(XIniDocumentTest, BinaryValuesUpTo256BytesAreInline) {
  std::vector<unsigned char> bytes(256);
  // Since 37 is odd, i * 37 modulo 256 takes each byte value once. The first three are 0, 37 and
  // 74, which give the digits 00, 25 and 4A checked below.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 37);
  XIniDocument doc(Path(), 1000);
  ASSERT_TRUE(doc.SetBinary("Sec", "Key", bytes.data(), 256, "", 1000));
  const XString text = doc.GetString("Sec", "Key", "");
  // Two characters for "0x" and two digits for each of the 256 bytes: 2 + 512 = 514.
  EXPECT_EQ(text.length(), 514u);
  EXPECT_EQ(text.Mid(0, 8), "0x00254A");
  std::vector<unsigned char> back(256);
  ASSERT_TRUE(doc.GetBinary("Sec", "Key", back.data(), 256, 1000));
  EXPECT_EQ(back, bytes);
  EXPECT_EQ(doc.GetBinaryLength("Sec", "Key"), 256);
  // No side file was made, and the document itself has not been saved yet.
  EXPECT_TRUE(Names().empty());
}

TEST_F(XIniDocumentTest, BadInlineBinaryValuesReadAsFalse) {
  // Digits may be in either case, but the prefix must be a lower-case "0x"; G is not a hexadecimal
  // digit.
  Put("[S]\r\ntwo = 0xA1b2\r\nbad = 0xA1G2\r\nupper = 0XA1\r\n");
  XIniDocument doc(Path(), 1000);
  unsigned char out[4] = {0, 0, 0, 0};
  // Asking for 4 bytes of a 2-byte value fails instead of filling part of the buffer and answering
  // true.
  EXPECT_FALSE(doc.GetBinary("S", "two", out, 4, 1000));
  EXPECT_TRUE(doc.GetBinary("S", "two", out, 1, 1000));  // fewer than it holds is fine
  EXPECT_EQ(out[0], 0xA1);
  EXPECT_TRUE(doc.GetBinary("S", "two", out, 2, 1000));
  EXPECT_EQ(out[1], 0xB2);
  EXPECT_FALSE(doc.GetBinary("S", "bad", out, 2, 1000));
  EXPECT_FALSE(doc.GetBinary("S", "upper", out, 1, 1000));  // names a side file, which is not there
  EXPECT_FALSE(doc.GetBinary("S", "absent", out, 1, 1000));
  EXPECT_FALSE(doc.GetBinary("S", "two", out, -1, 1000));
}

TEST_F(XIniDocumentTest, LongerBinaryValuesGoToASideFileThatTheKeyKeeps) {
  // One byte more than kMaxInlineBinary, the shortest value that goes to a side file.
  std::vector<unsigned char> bytes(257, 0xAB);
  XIniDocument doc(Path(), 1000);
  ASSERT_TRUE(doc.SetBinary("Sec", "Key", bytes.data(), 257, "", 1000));
  EXPECT_EQ(doc.GetString("Sec", "Key", ""), "Data Sec-Key.bin");
  // The side file is written by SetBinary itself, before the document is saved.
  EXPECT_EQ(Get("Data Sec-Key.bin"), std::string(257, '\xAB'));
  ASSERT_TRUE(doc.Save(1000));

  // A stale file with the wanted name does not take the key's own.
  Put("stale", "Data Sec-Other.bin");
  std::vector<unsigned char> more(300, 0x01);
  // Key already names its side file, so that file is overwritten. Other has none yet and finds its
  // wanted name taken, so it gets a copy name and the stale file stays.
  ASSERT_TRUE(doc.SetBinary("Sec", "Key", more.data(), 300, "", 1000));
  ASSERT_TRUE(doc.SetBinary("Sec", "Other", more.data(), 300, "", 1000));
  EXPECT_EQ(doc.GetString("Sec", "Key", ""), "Data Sec-Key.bin");
  EXPECT_EQ(doc.GetString("Sec", "Other", ""), "Data Sec-Other copy.bin");
  EXPECT_EQ(Get("Data Sec-Key.bin"), std::string(300, '\x01'));
  EXPECT_EQ(Get("Data Sec-Other.bin"), "stale");

  std::vector<unsigned char> back(300);
  EXPECT_TRUE(doc.GetBinary("Sec", "Key", back.data(), 300, 1000));
  EXPECT_EQ(back, more);
  EXPECT_FALSE(doc.GetBinary("Sec", "Key", back.data(), 301, 1000));
  EXPECT_EQ(doc.GetBinaryLength("Sec", "Key"), 300);
}

TEST_F(XIniDocumentTest, SideFileNamesStayPlainNamesInTheDocumentsFolder) {
  std::vector<unsigned char> bytes(400, 0x5A);
  XIniDocument doc(Path(), 1000);
  // Each dot, slash, backslash and colon becomes "-": the six characters before "up" give six
  // dashes, and "a/b:c" gives "a-b-c".
  ASSERT_TRUE(doc.SetBinary("..\\..\\up", "a/b:c", bytes.data(), 400, "", 1000));
  const XString name = doc.GetString("..\\..\\up", "a/b:c", "");
  EXPECT_EQ(name, "Data ------up-a-b-c.bin");
  EXPECT_TRUE(Exists(name.c_str()));

  // A value read as a side file is made a plain name in the folder too.
  platform::MakeDirectory(temp / "sub");
  Put("secret", "outside.txt");
  // The name that "..\outside.txt" turns into, with three characters replaced by dashes. Its
  // content is as long as that of the file outside, so reading the wrong one would succeed and
  // show in the comparison.
  Put("inside", "sub/---outside.txt");
  Put("[S]\r\nk = ..\\outside.txt\r\n", "sub/Test.ini");
  XIniDocument hostile(Path("sub\\Test.ini"), 1000);
  char out[6];
  ASSERT_TRUE(hostile.GetBinary("S", "k", out, 6, 1000));
  EXPECT_EQ(std::string(out, 6), "inside");
}

TEST_F(XIniDocumentTest, OnlySideFilesAreDeletedWithTheirKeys) {
  Put("keep me", "Other.txt");
  std::vector<unsigned char> bytes(300, 7);
  XIniDocument doc(Path(), 1000);
  // Plain text values that happen to name existing files, the second one the document's own;
  // deleting these keys must not delete the files.
  doc.SetString("S", "names", "Other.txt");
  doc.SetString("S", "self", "Test.ini");
  ASSERT_TRUE(doc.SetBinary("S", "blob", bytes.data(), 300, "", 1000));
  // Saves once so that the keys are in the file before they are deleted; the deletions below then
  // have lines to remove.
  ASSERT_TRUE(doc.Save(1000));
  ASSERT_TRUE(Exists("Data S-blob.bin"));

  doc.DeleteKey("S", "names");
  doc.DeleteKey("S", "self");
  doc.DeleteKey("S", "blob");
  ASSERT_TRUE(doc.Save(1000));
  EXPECT_EQ(Get("Other.txt"), "keep me");
  EXPECT_FALSE(Exists("Data S-blob.bin"));
  EXPECT_TRUE(Exists("Test.ini"));
}

// ---- opening with retries ----

TEST_F(XIniDocumentTest, OpeningRetriesWithinTheBudget) {
  Put("x");
  platform::HostFile other;
  other.Open(Path().c_str(), platform::HostFile::Access::read, platform::HostFile::Share::exclusive, false);

  const uint64_t start = clock.NowMilliseconds();
  // A budget of 1 ms still allows one attempt and one wait. The wait is not cut to the budget, so
  // the clock moves by the full 50 or 100 ms.
  EXPECT_FALSE(XIniDocument::OpenFile(Path(), XFile::modeRead, 1)->IsOpen());
  const uint64_t firstWait = clock.NowMilliseconds() - start;
  EXPECT_TRUE(firstWait == 50 || firstWait == 100) << firstWait;

  for (int budget : {1000, 5000}) {
    const uint64_t before = clock.NowMilliseconds();
    EXPECT_FALSE(XIniDocument::OpenFile(Path(), XFile::modeRead, budget)->IsOpen());
    const uint64_t spent = clock.NowMilliseconds() - before;
    EXPECT_GE(spent, static_cast<uint64_t>(budget));
    // The last wait may begin just inside the budget and run past it, so the time spent has an
    // upper bound above the budget.
    EXPECT_LE(spent, static_cast<uint64_t>(budget) + 12800);
  }

  const uint64_t before = clock.NowMilliseconds();
  // With a budget of 0 the file is not tried and no time passes, even when it is free, as the call
  // after Close shows.
  EXPECT_FALSE(XIniDocument::OpenFile(Path(), XFile::modeRead, 0)->IsOpen());
  EXPECT_EQ(clock.NowMilliseconds(), before);
  other.Close();
  EXPECT_FALSE(XIniDocument::OpenFile(Path(), XFile::modeRead, 0)->IsOpen());  // no attempt at all
  // The first attempt comes before any wait, so a free file opens without moving the clock.
  EXPECT_TRUE(XIniDocument::OpenFile(Path(), XFile::modeRead, 1)->IsOpen());
  EXPECT_EQ(clock.NowMilliseconds(), before);
}

TEST_F(XIniDocumentTest, AFailureThatWaitingCannotCureEndsAtOnce) {
  platform::MakeDirectory(temp / "Test.ini");  // a folder in the file's place
  Put("", "plain.txt");
  // The first name is a folder; the second uses an ordinary file as if it were a folder. Neither
  // can be cured by waiting for another opener.
  for (const char* name : {"Test.ini", "plain.txt\\Test.ini"}) {
    SCOPED_TRACE(name);
    const uint64_t before = clock.NowMilliseconds();
    EXPECT_FALSE(XIniDocument::OpenFile(Path(name), XFile::modeReadWrite, 5000)->IsOpen());
    XIniDocument doc(Path(name), 5000);
    doc.SetLong("S", "k", 1);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(doc.Save(5000));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("could not save"), std::string::npos);
    EXPECT_TRUE(doc.IsDirty());
    // The clock stands still through the open, the load and the save, although each had 5000 ms to
    // spend.
    EXPECT_EQ(clock.NowMilliseconds(), before);  // no retries
  }
}

TEST_F(XIniDocumentTest, OversizedTextsAreRefusedAtTheDoor) {
  XIniDocument doc(Path(), 1000);
  // One character over the limit, which is enough whether it is used as value, key or comment.
  const XString huge(XIniDocument::kMaxEntrySize + 1, 'x');
  EXPECT_FALSE(doc.SetString("S", "k", huge));
  EXPECT_FALSE(doc.SetQuotedString("S", "k", huge));
  EXPECT_FALSE(doc.SetString("S", huge, "1"));
  EXPECT_FALSE(doc.SetLong("S", "k", 1, huge));
  EXPECT_FALSE(doc.IsDirty());
  EXPECT_TRUE(doc.SetString("S", "k", XString(1000, 'x')));
}

TEST_F(XIniDocumentTest, AFileTooLargeToReadIsMovedAsideOnRequest) {
  Put("[S]\r\nk = 1\r\n");
  // Growing the file this way reaches kMaxTextSize + 1 bytes without writing them.
  std::filesystem::resize_file(HostPath("Test.ini"), XIniDocument::kMaxTextSize + 1);  // sparse
  // Takes the first name MoveAside would use, so it has to fall back to a free copy name and leave
  // this file alone.
  Put("taken", "Test (unreadable).ini");
  XIniDocument doc(Path(), 1000);
  EXPECT_EQ(doc.GetLoadResult(), XIniDocument::LoadResult::tooLarge);
  EXPECT_FALSE(doc.HasKey("S", "k"));
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(doc.MoveAside());
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("Test (unreadable) copy.ini"), std::string::npos) << said;
  EXPECT_FALSE(Exists("Test.ini"));
  EXPECT_EQ(std::filesystem::file_size(HostPath("Test (unreadable) copy.ini")),
            static_cast<uintmax_t>(XIniDocument::kMaxTextSize) + 1);
  EXPECT_EQ(Get("Test (unreadable).ini"), "taken");
  // After the first move the load failure is settled, so a second call has nothing to move.
  EXPECT_FALSE(doc.MoveAside());  // once
  doc.SetLong("S", "j", 2);
  ASSERT_TRUE(doc.Save(1000));
  // The save starts a new file: the old k is not in it, since the large file was never parsed.
  EXPECT_EQ(Get(), "\r\n[S]\r\nj = 2\r\n");

  Put("[S]\r\nk = 1\r\n");
  XIniDocument fine(Path(), 1000);
  EXPECT_EQ(fine.GetLoadResult(), XIniDocument::LoadResult::loaded);
  EXPECT_FALSE(fine.MoveAside());
  EXPECT_TRUE(Exists("Test.ini"));
}

// Takes the right to read the file while it lives, also from a process
// whose capabilities would read it anyway (root).
class NoReadRight {
 public:
  // Mode 0 is enough to stop an ordinary user. A process with the two capabilities below passes
  // over file modes, so they are also lowered for the calling thread.
  explicit NoReadRight(const std::string& hostPath) : m_path(hostPath) {
    ::chmod(m_path.c_str(), 0);
    m_header.version = _LINUX_CAPABILITY_VERSION_3;
    // When the capabilities cannot be read they are left alone; m_lowered stays false and the
    // destructor restores only the mode.
    if (::syscall(SYS_capget, &m_header, m_saved) != 0) return;
    __user_cap_data_struct lowered[2] = {m_saved[0], m_saved[1]};
    // Clears the bits in the effective set only. The permitted set keeps them, which is what lets
    // the destructor raise them again.
    lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    m_lowered = ::syscall(SYS_capset, &m_header, lowered) == 0;
  }
  // Gives the file mode 0644 whatever it had before, so a test should use this only on a file it
  // made itself.
  ~NoReadRight() {
    if (m_lowered) ::syscall(SYS_capset, &m_header, m_saved);
    ::chmod(m_path.c_str(), 0644);
  }

 private:
  std::string m_path;
  __user_cap_header_struct m_header{};
  // Version 3 of the interface fills two structures of 32 bits each, so a single one would be too
  // small.
  __user_cap_data_struct m_saved[2]{};
  bool m_lowered = false;
};

TEST_F(XIniDocumentTest, AFileThatCannotBeOpenedStaysWhereItIsAndIsNotSavedOver) {
  const std::string text = "[S]\r\nk = 1\r\n";
  Put(text);
  // A pointer lets the document be made while reading is refused and live on after the right is
  // back. The refused save below thus comes from the remembered load result, not from the file's
  // mode.
  std::unique_ptr<XIniDocument> doc;
  {
    NoReadRight refused(HostPath("Test.ini"));
    doc = std::make_unique<XIniDocument>(Path(), 1000);
  }
  EXPECT_EQ(doc->GetLoadResult(), XIniDocument::LoadResult::unopened);
  EXPECT_FALSE(doc->MoveAside());
  ::testing::internal::CaptureStderr();
  XString message;
  EXPECT_TRUE(doc->ReportUnopened(&message));
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("could not be opened (Permission denied); it stays as it is"), std::string::npos)
      << said;
  // The message is the printed line from its first quote on, without the line end.
  EXPECT_EQ(std::string(message.c_str()) + "\n", said.substr(said.find("\"")));
  doc->SetLong("S", "j", 2);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(doc->Save(1000));
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("was not saved"), std::string::npos);
  doc.reset();  // nor by the destructor
  EXPECT_EQ(Get(), text);
  // Neither a temporary file nor a renamed copy was left beside the file.
  EXPECT_EQ(Names(), std::vector<std::string>{"Test.ini"});

  // A file that opens is read as ever.
  Put(text);
  XIniDocument fine(Path(), 1000);
  EXPECT_FALSE(fine.ReportUnopened());
}

TEST_F(XIniDocumentTest, AFileThatStaysLockedLoadsEmpty) {
  Put("[S]\r\nk = 1\r\n");
  platform::HostFile other;
  other.Open(Path().c_str(), platform::HostFile::Access::write, platform::HostFile::Share::exclusive, false);
  // The load spends its 500 ms on the manual clock and ends with an empty document.
  XIniDocument doc(Path(), 500);
  EXPECT_FALSE(doc.HasKey("S", "k"));
  doc.SetLong("S", "j", 2);
  other.Close();
  // Unlike a file that could not be opened, one that was only held may be saved into later. The
  // save reads the file afresh, so k stays although this document never held it.
  ASSERT_TRUE(doc.Save(500));
  EXPECT_EQ(Get(), "[S]\r\nj = 2\r\nk = 1\r\n");  // the file's own entries survive
}

}  // namespace
