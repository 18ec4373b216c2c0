// Media sequences and sets from manifest lines, read by the media-sequence
// loader and the resource-set reader.
#include "content/kit/MsrText.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "content/kit/VrkManifest.h"
#include "framework/core/XAnimSet.h"
#include "framework/media/MediaTesting.h"
#include "framework/media/TDoNothingMediaPlayer.h"
#include "framework/media/TMediaGroup.h"
#include "framework/media/TMediaSeqResourceContext.h"
#include "framework/media/TMediaSequence.h"
#include "framework/media/TMediaSet.h"
#include "framework/media/TSoundMediaPlayer.h"
#include "platform/TempFolder.h"

namespace {

// Gives each test a folder for source files and a way to move built resources into the fetcher
// that the media code loads from. A test writes its files with WriteFile first, since Build reads
// them through the manifest.
class MsrTextTest : public media_testing::MediaTest {
 protected:
  void Build(const std::string& manifest) {
    kit::RegisterMsrAndSetGenerators();
    kit::GeneratorContext context;
    context.baseDir = temp.HostPath();
    // Goes through a whole container and its listing, so the bytes the loader gets are those cut
    // out by offset and size.
    const kit::Bytes file = kit::ParseManifest(manifest, "m.txt", context).Build();
    for (const ZVrkEntry& e : kit::ReadContainerListing(file).entries)
      fetcher->Add(e.type, e.id, kit::Bytes(file.begin() + e.offset, file.begin() + e.offset + e.size));
  }
  void WriteFile(const std::string& name, const std::string& text) {
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before Build reads it.
    std::ofstream(temp.HostPath() + "/" + name) << text;
  }
  platform::TempFolder temp;
};

TEST_F(MsrTextTest, SequenceFileLoadsWithItsGroupsSetsAndPlayers) {
  WriteFile("greet.txt",
            "sequence 77\n"
            "group\n"
            "set 5 weighted\n"
            "player pause 250 weight 3\n"
            "player sound 200050 poll 100\n"
            "set 9 start 1 trigger 5 delay 30 mark 4\n"
            "player pause 10\n"
            "group\n");
  // The same text must load into the same sequence from either byte order.
  for (const char* order : {"little", "big"}) {
    fetcher->Remove(XMakeResType("MSR "), 600);
    Build(std::string("order ") + order + "\n'MSR ' 600 msr greet.txt\n");
    std::unique_ptr<TMediaSequence> s(LoadMediaSequence(600, 0, nullptr, nullptr));
    // The last "group" line has no sets and still counts.
    ASSERT_EQ(s->GetCount(), 2);
    TMediaGroup* g = s->GetAt(s->NodeAt(0));
    ASSERT_EQ(g->GetCount(), 2);
    TMediaSet* a = g->GetAt(g->NodeAt(0));
    EXPECT_EQ(a->GetID(), 5u);
    EXPECT_TRUE(a->IsWeighted());
    ASSERT_EQ(a->GetCount(), 2);
    EXPECT_EQ(a->GetAt(a->NodeAt(0))->weight, 3u);
    // A pause becomes a player that does nothing; the sound comes second, in the order of the
    // lines.
    EXPECT_NE(dynamic_cast<TDoNothingMediaPlayer*>(a->GetPlayer(0)), nullptr);
    EXPECT_NE(dynamic_cast<TSoundMediaPlayer*>(a->GetPlayer(1)), nullptr);
    TMediaSetInfo info;
    g->GetAt(g->NodeAt(1))->GetInfo(info);
    // The second set was not marked "weighted" and must not pick that up from the first.
    EXPECT_FALSE(info.weighted);
  }
}

TEST_F(MsrTextTest, BadSequenceLinesNameTheirLine) {
  // A set with no group before it, and below a player with no set, are both refused.
  EXPECT_THROW(kit::ReadMsrText("set 1\n", "a.txt"), std::runtime_error);
  EXPECT_THROW(kit::ReadMsrText("group\nplayer pause 1\n", "b.txt"), std::runtime_error);
  try {
    kit::ReadMsrText("group\nset 1\nplayer wave 3\n", "c.txt");
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    // The unknown kind "wave" is on the third line, and the message must say so.
    EXPECT_NE(std::string(e.what()).find("c.txt:3:"), std::string::npos) << e.what();
  }
}

// Each list has an s16 count: one entry more must be refused, not wrapped.
TEST_F(MsrTextTest, ListsLongerThanTheirCountsAreRefused) {
  // The head opens the parents a line needs; the line is then repeated to fill one list.
  struct Case {
    const char* head;
    const char* line;
    const char* message;
  };
  const Case cases[] = {{"", "group\n", "more than 32767 groups"},
                        {"group\n", "set 1\n", "more than 32767 sets in a group"},
                        {"group\nset 1\n", "player pause 1\n", "more than 32767 players in a set"}};
  for (const Case& c : cases) {
    std::string text = c.head;
    // 32767 is the largest s16 value, so this list just fits and the one with c.line added does
    // not.
    for (int i = 0; i < 32767; ++i) text += c.line;
    WriteFile("fits.txt", text);
    EXPECT_NO_THROW(Build("'MSR ' 1 msr fits.txt\n")) << c.message;
    WriteFile("long.txt", text + c.line);
    try {
      Build("'MSR ' 2 msr long.txt\n");
      ADD_FAILURE() << c.message << ": taken";
    } catch (const kit::ManifestError& e) {
      // The list is refused when the resource is made, so the message names the manifest's only
      // line and not a line of long.txt.
      EXPECT_NE(std::string(e.what()).find(std::string("m.txt:1: ") + c.message), std::string::npos) << e.what();
    }
    fetcher->Remove(XMakeResType("MSR "), 1);
  }
  // One id and 32767 more make 32768, one too many.
  std::string ids = "1";
  for (int i = 0; i < 32767; ++i) ids += ",1";
  kit::MsrSequence s;
  s.groups.resize(1);
  s.groups[0].sets.resize(1);
  s.groups[0].sets[0].players.push_back(kit::ReadMsrText("group\nset 1\nplayer anim " + ids + "\n", "a.txt")
                                            .groups[0].sets[0].players[0]);
  // WriteMsr is called directly here, so its own exception arrives and not a ManifestError.
  EXPECT_THROW(kit::WriteMsr(s), std::invalid_argument);
}

// Each member uses a different generator, and a negative id is allowed.
TEST_F(MsrTextTest, SetMembersComeFromOtherGenerators) {
  Build("'IMG#' 8 set 30 hex 0102 ; 31 text \"abc\" ; -2 fill 3 7\n");
  {
    XAnimSet handle(XMakeResType("IMG#"), 8);
    XAnimSetRef* set = handle.GetSet();
    set->LoadData();
    ASSERT_EQ(set->GetMemberCount(), 3);
    EXPECT_EQ(set->GetMemberId(0), 30);
    // Members keep the order they were given in; they are not sorted by id.
    EXPECT_EQ(set->GetMemberId(2), -2);
  }
  // The handle has gone out of scope by now, so it no longer uses the set.
  DeleteUnusedSets();
  // In turn: no member, an id without a generator, a set within a set, an unknown generator, and
  // id 1 given twice.
  for (const char* bad : {"'IMG#' 9 set", "'IMG#' 9 set 30", "'IMG#' 9 set 1 set 2 hex 00", "'IMG#' 9 set 1 paint",
                          "'IMG#' 9 set 1 hex 00 ; 2 hex 01 ; 1 hex 02"})
    EXPECT_THROW(Build(bad), kit::ManifestError) << bad;
}

}  // namespace
