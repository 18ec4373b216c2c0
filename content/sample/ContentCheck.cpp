// content_check DATA-FOLDER: lists every resource a screen reads that its
// containers lack, from the table of what each screen reads. A screen's
// resources are looked up in its own container and then in "Shared.vrk",
// as the fetcher chain does. Fails only for a screen marked as built; the
// others are listed so their issues know what is left to write.
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "content/kit/VrkManifest.h"
#include "platform/Exceptions.h"

namespace {

// Compares a fixed table of what each screen needs with the directories of the containers in the
// data folder. Screens returns the table, ReadKeys reduces a container to its set of type and id
// pairs, and Holds looks for one id in the screen's own set and the shared one. For each screen,
// main prints the needs that are not fully met and counts the screens that must make the check
// fail. Only directory entries are compared; the contents of a resource are not looked at.
struct Need {
  std::vector<const char*> types;  // any one of them will do
  int32_t first;
  int32_t last;  // a range of ids, first..last
  const char* what;
};

// The container is a path relative to the data folder and may include a subfolder, as the sticker
// sets do. Setting built turns the screen's gaps from a notice into a failure, so the needs should
// be complete before it is set.
struct Screen {
  const char* name;
  const char* container;
  bool built;  // set once the screen exists: then a lack fails the check
  std::vector<Need> needs;
};

// The order matters only to the report, which names the first type: a missing picture is listed as
// 'IMG ' even though 'PCX ' would do as well.
const std::vector<const char*> kPicture = {"IMG ", "PCX "};
const std::vector<const char*> kSound = {"IMA ", "WVS ", "WAVE"};

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<Screen>& Screens() {
  // A range includes both ends, and a single resource repeats its id. The same number may appear
  // under several types, as 8000001 does for a picture and a sound, because lookups use the type
  // together with the id. A range listed with several types may mix them, since each id is matched
  // on its own.
  static const std::vector<Screen> screens = {
      {"main menu (700001)",
       "MainMenu.vrk",
       true,
       {
           {{"PAL "}, 800002, 800002, "palette"},
           {kPicture, 200000, 200000, "background picture"},
           {kPicture, 200010, 200010, "title sprite"},
           {kPicture, 200004, 200004, "name plate"},
           {kPicture, 700001, 700002, "new activity and open buttons"},
           {kPicture, 700005, 700005, "adult area button"},
           {kPicture, 200001, 200001, "exit button"},
           {kPicture, 210000, 210000, "sign-in panel"},
           {kPicture, 210001, 210004, "sign-in name frame, OK and arrows"},
           {kPicture, 210006, 210006, "sign-in slider thumb"},
           {kPicture, 210012, 210012, "sign-in slider track"},
           {kSound, 210055, 210055, "sign-in arrow click"},
           {kSound, 460020, 460020, "sign-in OK click"},
           {{"TEX "}, 8000100, 8000100, "characters allowed in a typed name"},
           {{"ANIM"}, 200050, 200050, "greeting of character A"},
           {{"ANIM"}, 200051, 200051, "character C asking for a typed name"},
           {{"ANIM"}, 200052, 200052, "character B after the sign-in"},
           {{"ANIM"}, 200053, 200053, "character C asking to pick a name"},
           {{"ANIM"}, 200070, 200076, "characters at rest and idle"},
           {kSound, 200800, 200803, "button clicks"},
           {kSound, 210050, 210051, "sign-in panel slides"},
           {kSound, 200998, 200998, "music"},
           {{"TEX "}, 8000000, 8000000, "saved-work folder name"},
           {{"TEX "}, 8000025, 8000025, "saved-work folder name"},
       }},
      {"activity screen (700003, 700004)",
       "Interface.vrk",
       true,
       {
           {{"PAL "}, 800000, 800000, "palette"},
           {{"TBI "}, 400000, 400004, "button sets"},
           {{"TBI "}, 400005, 400008, "tool buttons"},
           {{"BGP "}, 2955001, 2955001, "background categories"},
           {{"TSP "}, 2955000, 2955000, "sticker palette"},
           {{"BGI "}, 1900133, 1900133, "default background"},
           {kPicture, 450020, 450021, "background picker panel and slide"},
           {kSound, 1900900, 1900900, "picker slides in"},
           {kSound, 450090, 450090, "picker slides out"},
           {kSound, 450029, 450029, "thumbnail click"},
           {kSound, 450081, 450081, "background's fallback sound"},
           {{"BGI "}, 1900134, 1900135, "backgrounds of the picker"},
           {kPicture, 1900133, 1900135, "background pictures"},
           {kPicture, 1900233, 1900234, "background sound maps"},
           {kPicture, 1900333, 1900334, "background ornaments"},
           {kSound, 1900301, 1900304, "sounds of the sound maps' spots"},
           {kSound, 410021, 410021, "item deleted"},
           {kPicture, 411001, 411008, "tool-bar button pictures"},
           {kPicture, 329700, 329700, "message dialog"},
           {kPicture, 8888888, 8888888, "veil behind a dialog"},
           {kPicture, 1200004, 1200004, "message dialog's OK"},
           {kPicture, 500011, 500011, "message dialog's Cancel"},
           {{"TEX "}, 8001000, 8001003, "messages of recording and copying"},
           {{"TEX "}, 8001005, 8001006, "messages of a full disk"},
           {{"TEX "}, 8001007, 8001008, "messages of a work that cannot be opened or saved"},
           {kPicture, 997798, 997799, "resize handles, locked and enabled"},
           {kPicture, 999720, 999720, "cursor over a resize handle"},
           {kPicture, 999722, 999722, "cursor over a selected sticker"},
           {kPicture, 999725, 999725, "cursor over a sticker"},
           {kSound, 450080, 450080, "sticker picked up"},
           {kPicture, 410120, 410124, "sticker palette, its tabs and slides"},
           {kPicture, 411010, 411013, "sticker tool's section and group buttons"},
           {kPicture, 500000, 500004, "sticker palette thumbnails"},
           {kSound, 600100, 600104, "spoken words of the palette's own stickers"},
           {kPicture, 451000, 451002, "background picker thumbnails"},
           {kPicture, 2000100, 2000100, "spelling book"},
           {kPicture, 1200013, 1200014, "spelling book's repeat and OK buttons"},
           {kSound, 460020, 460020, "spelling book's OK click"},
           {kSound, 1200006, 1200006, "spelling book's repeat click"},
           {kPicture, 7100102, 7100103, "page manager backdrop and page frame"},
           {kPicture, 7100002, 7100002, "page manager selection frame"},
           {kPicture, 440010, 440011, "page manager insertion marker and drag picture"},
           {kSound, 440081, 440081, "page dropped"},
           {kPicture, 3000994, 3000999, "frame around the scene"},
           {kPicture, 6200010, 6200010, "tour background"},
           {{"ANIM"}, 6200002, 6200007, "tour steps"},
           {kPicture, 8000001, 8000002, "browser of saved works, opening and saving"},
           {kPicture, 8000003, 8000003, "browser's selection frame"},
           {kPicture, 8000004, 8000005, "browser's tabs, raised and lowered"},
           {kPicture, 8000050, 8000056, "browser's tab icons"},
           {kPicture, 8001004, 8001004, "browser's trash can, empty and full"},
           {kSound, 460050, 460056, "browser's sounds"},
           {{"TEX "}, 8000000, 8000008, "saved-work folder and list names"},
           {{"TEX "}, 8000025, 8000025, "saved-work folder name"},
           {kPicture, 8000010, 8000012, "save prompt, its save and do-not-save buttons"},
           {kPicture, 460021, 460021, "save prompt's go-back button"},
           {kSound, 460080, 460081, "save prompt's save and do-not-save sounds"},
           {kSound, 460011, 460011, "save prompt's go-back sound"},
           {kSound, 8000001, 8000001, "save prompt's spoken question"},
       }},
      {"adult area (700002)",
       "Adult.vrk",
       false,
       {
           {{"PAL "}, 800001, 800001, "palette"},
           {kPicture, 320700, 320702, "message box, its OK and Cancel"},
           {{"PCX "}, 900118, 900118, "message font"},
           {{"PCX "}, 900012, 900012, "font of long messages"},
       }},
      {"sticker set of farm animals",
       "Stickers/Animals.vrk",
       true,
       {
           {{"TSI "}, 610000, 610002, "sticker descriptions"},
           {kPicture, 610000, 610002, "sticker pictures"},
           {kPicture, 611000, 611002, "palette pictures"},
           {{"ANIM"}, 610200, 610201, "animations of the playable stickers"},
           {kSound, 610300, 610301, "their sounds"},
           {kSound, 610100, 610102, "spoken words"},
       }},
      {"sticker set of vehicles",
       "Stickers/Vehicles.vrk",
       true,
       {
           {{"TSI "}, 620000, 620002, "sticker descriptions"},
           {kPicture, 620000, 620002, "sticker pictures"},
           {kPicture, 621000, 621002, "palette pictures"},
           {{"ANIM"}, 620200, 620201, "animations of the playable stickers"},
           {kSound, 620300, 620301, "their sounds"},
           {kSound, 620100, 620101, "spoken words"},
       }},
  };
  return screens;
}

using Keys = std::set<std::pair<XResType, XResId>>;

Keys ReadKeys(const std::filesystem::path& path) {
  Keys keys;
  // A container that does not exist counts as empty, so the screen's needs are listed as lacking
  // unless the shared container has them. A file that exists but cannot be read is different: the
  // exception goes up to main and ends the check.
  if (!std::filesystem::exists(path)) return keys;
  for (const ZVrkEntry& e : kit::ReadContainerListing(kit::ReadHostFile(path.string())).entries)
    keys.emplace(e.type, e.id);
  return keys;
}

bool Holds(const Keys& a, const Keys& b, const Need& need, int32_t id) {
  for (const char* type : need.types) {
    // The table holds bare four-character types, while the parser is given them in quotes: "PAL "
    // becomes "'PAL '". The trailing space is part of the type and must be kept.
    const auto key = std::make_pair(kit::ParseTypeToken(std::string("'") + type + "'"), XResId(id));
    // Only presence matters here, so it makes no difference which of the two containers has the
    // resource or which is asked first.
    if (a.count(key) || b.count(key)) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: content_check DATA-FOLDER\n");
    return 2;
  }
  const std::filesystem::path data(argv[1]);
  // Counts built screens with gaps, not the missing resources.
  int failures = 0;
  try {
    // Read once before the loop, as every screen falls back on it.
    const Keys shared = ReadKeys(data / "Shared.vrk");
    for (const Screen& screen : Screens()) {
      const Keys own = ReadKeys(data / screen.container);
      // Counts lines of the table with at least one id missing, so a range that lacks three ids
      // adds one.
      int lacking = 0;
      std::printf("%s, %s%s:\n", screen.name, screen.container, screen.built ? "" : " (not built yet)");
      for (const Need& need : screen.needs) {
        std::string missing;
        // Collects the missing ids of the range with spaces between them. If 400001 and 400003
        // were absent from the button sets, the report would read "lacks 'TBI ' 400001 400003:
        // button sets".
        for (int32_t id = need.first; id <= need.last; ++id)
          if (!Holds(own, shared, need, id)) missing += (missing.empty() ? "" : " ") + std::to_string(id);
        if (missing.empty()) continue;
        ++lacking;
        std::printf("  lacks '%s' %s: %s\n", need.types.front(), missing.c_str(), need.what);
      }
      if (lacking == 0) std::printf("  complete\n");
      // A screen that is not built yet, such as the adult area, still has its gaps printed but
      // leaves the exit code alone.
      if (lacking > 0 && screen.built) ++failures;
    }
  } catch (const CFileException& e) {
    // One unreadable container stops the whole check. The screens before it have already been
    // reported, and those after it are not looked at.
    std::fprintf(stderr, "content_check: a container cannot be read (cause %d)\n", e.m_cause);
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "content_check: %s\n", e.what());
    return 1;
  }
  // The exit code is 0 when no built screen lacks anything, 1 for gaps in a built screen or a read
  // error, and 2 for wrong arguments, so a build step can rely on it.
  return failures == 0 ? 0 : 1;
}
