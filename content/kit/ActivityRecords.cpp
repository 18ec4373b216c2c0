/*
 * Turns text descriptions of toolbars, background and sticker lists, single backgrounds and
 * stickers, and pixel maps into binary records. Each generator parses its words or the lines of a
 * file into a plain struct or list, checking number ranges on the way, and hands that to the
 * matching Write function, which checks counts and lays out the bytes. Bad input at either stage
 * ends in std::invalid_argument, so no partial record is returned. The generators are reachable
 * only by the names that RegisterActivityRecordGenerators gives them, while the Write functions
 * can also be called directly and so repeat the checks on structure.
 */
#include "content/kit/ActivityRecords.h"

#include <filesystem>
#include <limits>
#include <stdexcept>

#include "content/kit/RecordText.h"
#include "content/kit/PaneRecordWriter.h"
#include "content/kit/TextArt.h"
#include "content/kit/VrkManifest.h"

namespace kit {
namespace {

namespace fs = std::filesystem;

// The limits are 64-bit so that Number can take unsigned and signed 32-bit ranges through the same
// parameters; callers narrow the result only after the check.
constexpr int64_t kU16 = 0xFFFF;
constexpr int64_t kU32 = 0xFFFFFFFFll;
constexpr int64_t kS32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kS32Max = std::numeric_limits<int32_t>::max();

void CheckCount(size_t count, size_t most, const char* what) {
  if (count > most) throw std::invalid_argument(std::string("too many ") + what);
}

// A relative name is taken from the context's base folder; an absolute one, or any name when no
// base folder is set, is used as it stands.
fs::path Resolve(const std::string& name, const GeneratorContext& context) {
  fs::path path(name);
  if (path.is_relative() && !context.baseDir.empty()) path = fs::path(context.baseDir) / path;
  return path;
}

std::string ReadText(const fs::path& path) {
  const Bytes bytes = ReadHostFile(path.string());
  return std::string(bytes.begin(), bytes.end());
}

// The index check lets callers ask for words by position without testing the length first: a list
// that is too short gives "missing ..." with the name of the value.
int64_t Number(const std::vector<std::string>& words, size_t i, int64_t least, int64_t most, const char* what) {
  if (i >= words.size()) throw std::invalid_argument(std::string("missing ") + what);
  return ParseRecordNumber(words[i], least, most, what);
}

// The bounds count every word in the list. For a record line that includes the keyword, so
// "category ID [SPARE]" is 2 to 3; a generator's args come without its name, so "toolbar FILE" is
// 1.
void ExpectWords(const std::vector<std::string>& words, size_t least, size_t most, const char* usage) {
  if (words.size() < least || words.size() > most) throw std::invalid_argument(std::string("usage: ") + usage);
}

// toolbar FILE; lines:
//   description "TEXT"
//   button ID PICTURE COUNT KIND GROUP H V LAYER SOUND MESSAGE ["LABEL"]
Bytes ToolbarGenerator(const std::vector<std::string>& args, const GeneratorContext& context) {
  ExpectWords(args, 1, 1, "toolbar FILE");
  const fs::path path = Resolve(args[0], context);
  std::string description;
  std::vector<ToolbarButton> buttons;
  // The callback looks at w[0] without a length check, so it depends on ForEachRecordLine passing
  // at least one word per call. The same holds for the other two list generators.
  ForEachRecordLine(ReadText(path), path.string(), [&](const std::vector<std::string>& w) {
    if (w[0] == "description") {
      ExpectWords(w, 2, 2, "description \"TEXT\"");
      // The description may stand anywhere in the file, as it is written only after all lines are
      // read; a second one replaces the first.
      description = w[1];
      return;
    }
    if (w[0] != "button") throw std::invalid_argument("expected \"description\" or \"button\"");
    ExpectWords(w, 11, 12, "button ID PICTURE COUNT KIND GROUP H V LAYER SOUND MESSAGE [\"LABEL\"]");
    ToolbarButton b;
    b.buttonId = uint32_t(Number(w, 1, 0, kU32, "button id"));
    b.pictureId = int32_t(Number(w, 2, kS32Min, kS32Max, "picture id"));
    b.pictureCount = uint16_t(Number(w, 3, 0, kU16, "picture count"));
    b.kind = uint16_t(Number(w, 4, 0, kU16, "kind"));
    b.radioGroup = uint16_t(Number(w, 5, 0, kU16, "radio group"));
    b.h = int16_t(Number(w, 6, INT16_MIN, INT16_MAX, "h"));
    b.v = int16_t(Number(w, 7, INT16_MIN, INT16_MAX, "v"));
    b.layer = uint16_t(Number(w, 8, 0, kU16, "layer"));
    b.soundId = int32_t(Number(w, 9, kS32Min, kS32Max, "sound id"));
    b.messageId = uint32_t(Number(w, 10, 0, kU32, "message id"));
    // Word 11 is the optional twelfth word; without it the label keeps the default of
    // ToolbarButton.
    if (w.size() > 11) b.label = w[11];
    buttons.push_back(b);
  });
  return WriteToolbar(description, buttons, context.order);
}

// backgrounds FILE; lines:
//   version "TEXT"
//   category ID [SPARE]
//   background THUMBNAIL BACKGROUND [SPARE]    (of the category above)
Bytes BackgroundsGenerator(const std::vector<std::string>& args, const GeneratorContext& context) {
  ExpectWords(args, 1, 1, "backgrounds FILE");
  const fs::path path = Resolve(args[0], context);
  std::string version;
  std::vector<PickerCategory> categories;
  ForEachRecordLine(ReadText(path), path.string(), [&](const std::vector<std::string>& w) {
    if (w[0] == "version") {
      ExpectWords(w, 2, 2, "version \"TEXT\"");
      version = w[1];
    } else if (w[0] == "category") {
      ExpectWords(w, 2, 3, "category ID [SPARE]");
      PickerCategory c;
      c.categoryId = uint32_t(Number(w, 1, 0, kU32, "category id"));
      if (w.size() > 2) c.spare = uint32_t(Number(w, 2, 0, kU32, "spare value"));
      categories.push_back(c);
    } else if (w[0] == "background") {
      ExpectWords(w, 3, 4, "background THUMBNAIL BACKGROUND [SPARE]");
      // A background carries no category id of its own: it joins the last category read, so the
      // order of lines decides where it belongs. Without this check, back() on an empty list would
      // be undefined behaviour.
      if (categories.empty()) throw std::invalid_argument("a background comes after its category");
      PickerBackground b;
      b.thumbnailSpriteId = uint32_t(Number(w, 1, 0, kU32, "thumbnail id"));
      b.backgroundId = uint32_t(Number(w, 2, 0, kU32, "background id"));
      if (w.size() > 3) b.spare = uint32_t(Number(w, 3, 0, kU32, "spare value"));
      categories.back().backgrounds.push_back(b);
    } else {
      throw std::invalid_argument("expected \"version\", \"category\" or \"background\"");
    }
  });
  // A category that got no background passes the reading loop and is refused here, by
  // WriteBackgroundPicker.
  return WriteBackgroundPicker(version, categories, context.order);
}

// stickers FILE; lines:
//   version "TEXT"
//   first-section COUNT          (groups in the first section)
//   group ID [SPARE]
//   sticker IMAGE STICKER        (of the group above)
Bytes StickersGenerator(const std::vector<std::string>& args, const GeneratorContext& context) {
  ExpectWords(args, 1, 1, "stickers FILE");
  const fs::path path = Resolve(args[0], context);
  std::string version;
  // -1 means that no first-section line was seen; 0 cannot serve, as it is a valid count.
  int64_t firstSection = -1;
  std::vector<PaletteGroup> groups;
  ForEachRecordLine(ReadText(path), path.string(), [&](const std::vector<std::string>& w) {
    if (w[0] == "version") {
      ExpectWords(w, 2, 2, "version \"TEXT\"");
      version = w[1];
    } else if (w[0] == "first-section") {
      ExpectWords(w, 2, 2, "first-section COUNT");
      firstSection = Number(w, 1, 0, kU16, "first section count");
    } else if (w[0] == "group") {
      ExpectWords(w, 2, 3, "group ID [SPARE]");
      PaletteGroup g;
      g.groupId = uint32_t(Number(w, 1, 0, kU32, "group id"));
      if (w.size() > 2) g.spare = uint32_t(Number(w, 2, 0, kU32, "spare value"));
      groups.push_back(g);
    } else if (w[0] == "sticker") {
      ExpectWords(w, 3, 3, "sticker IMAGE STICKER");
      if (groups.empty()) throw std::invalid_argument("a sticker comes after its group");
      groups.back().stickers.push_back(
          {uint32_t(Number(w, 1, 0, kU32, "image id")), uint32_t(Number(w, 2, 0, kU32, "sticker id"))});
    } else {
      throw std::invalid_argument("expected \"version\", \"first-section\", \"group\" or \"sticker\"");
    }
  });
  // Without a split every group is in the first section.
  const uint16_t first = uint16_t(firstSection < 0 ? int64_t(groups.size()) : firstSection);
  return WriteStickerPalette(version, first, groups, context.order);
}

// background "NAME" PICTURE [ornament ID X Y] [soundmap ID [entry SOUND R G B]...]
Bytes BackgroundGenerator(const std::vector<std::string>& args, const GeneratorContext&) {
  if (args.size() < 2) throw std::invalid_argument("usage: background \"NAME\" PICTURE [ornament ID X Y] [soundmap ID ...]");
  BackgroundInfo info;
  info.name = args[0];
  info.pictureId = uint32_t(Number(args, 1, 0, kU32, "picture id"));
  // i walks over the optional parts and points at the first word not yet used. The ornament must
  // come before the sound map: in "soundmap 5 ornament 1 2 3" the walk stops at "ornament", and
  // the check at the end reports it as unexpected.
  size_t i = 2;
  if (i < args.size() && args[i] == "ornament") {
    info.hasOrnament = true;
    info.ornamentPictureId = uint32_t(Number(args, i + 1, 0, kU32, "ornament id"));
    info.ornamentX = int32_t(Number(args, i + 2, kS32Min, kS32Max, "ornament x"));
    info.ornamentY = int32_t(Number(args, i + 3, kS32Min, kS32Max, "ornament y"));
    // Number has already thrown if one of the three values was missing, so i cannot step past the
    // end of args. The steps of 2 and 5 below rest on the same check.
    i += 4;
  }
  if (i < args.size() && args[i] == "soundmap") {
    info.hasSoundMap = true;
    info.soundMapId = uint32_t(Number(args, i + 1, 0, kU32, "sound map id"));
    i += 2;
    while (i < args.size() && args[i] == "entry") {
      SoundMapEntry e;
      e.soundId = uint32_t(Number(args, i + 1, 0, kU32, "sound id"));
      // Colour parts are limited to 0 to 255 although the record gives each of them 16 bits.
      e.red = uint16_t(Number(args, i + 2, 0, 255, "red"));
      e.green = uint16_t(Number(args, i + 3, 0, 255, "green"));
      e.blue = uint16_t(Number(args, i + 4, 0, 255, "blue"));
      info.entries.push_back(e);
      i += 5;
    }
  }
  if (i != args.size()) throw std::invalid_argument("unexpected \"" + args[i] + "\"");
  return WriteBackgroundInfo(info);
}

// sticker SPRITE ANIM PLAYABLE SCALE-PERCENT [word SOUND "WORD"]
Bytes StickerGenerator(const std::vector<std::string>& args, const GeneratorContext&) {
  // Either the four basic words alone or all seven; a "word" without both its sound and its text
  // is refused.
  if (args.size() != 4 && !(args.size() == 7 && args[4] == "word"))
    throw std::invalid_argument("usage: sticker SPRITE ANIM PLAYABLE SCALE-PERCENT [word SOUND \"WORD\"]");
  StickerInfo info;
  info.spriteId = uint32_t(Number(args, 0, 0, kU32, "sprite id"));
  info.animId = uint32_t(Number(args, 1, 0, kU32, "animation id"));
  info.playable = Number(args, 2, 0, 1, "playable flag") != 0;
  info.scalePercent = int16_t(Number(args, 3, 1, INT16_MAX, "scale"));
  if (args.size() == 7) {
    // The range runs from 1 to the largest signed 32-bit value because WriteStickerInfo writes the
    // word only when the id is positive as a signed number; an id outside it would lose the word
    // without an error.
    info.wordSoundId = uint32_t(Number(args, 5, 1, kS32Max, "word sound id"));
    info.word = args[6];
  }
  return WriteStickerInfo(info);
}

// pixelmap text FILE [noheader]
// pixelmap raw WIDTH HEIGHT FILE [noheader]
Bytes PixelMapGenerator(const std::vector<std::string>& args, const GeneratorContext& context) {
  const bool noHeader = !args.empty() && args.back() == "noheader";
  // The trailing "noheader" is taken off the count first, so both forms below compare against the
  // same n with or without it: "text FILE noheader" has three words and n is 2.
  const size_t n = args.size() - (noHeader ? 1 : 0);
  Picture picture;
  if (n == 2 && args[0] == "text") {
    const fs::path path = Resolve(args[1], context);
    // The picture's own folder goes along as well, separate from the context's base folder.
    const Bitmap art = ReadTextPicture(ReadText(path), path.string(), path.parent_path().string());
    picture = Picture{art.width, art.height, art.pixels};
  } else if (n == 4 && args[0] == "raw") {
    picture = ReadRawPicture(Resolve(args[3], context).string(), int32_t(Number(args, 1, 1, INT16_MAX, "width")),
                             int32_t(Number(args, 2, 1, INT16_MAX, "height")));
  } else {
    throw std::invalid_argument("usage: pixelmap text FILE | raw WIDTH HEIGHT FILE [noheader]");
  }
  return WriteStoredPixelMap(picture, context.order, !noHeader);
}

}  // namespace

// The layout is the description, a 32-bit zero, a 16-bit count and then the buttons. Each button
// takes 34 bytes besides its label, and the fixed zeros are part of that, so leaving one out would
// shift everything after it.
Bytes WriteToolbar(const std::string& description, const std::vector<ToolbarButton>& buttons, ByteOrder order) {
  // The count is held to the signed 16-bit maximum, 32767, where the picker and palette lists
  // allow 65535.
  CheckCount(buttons.size(), size_t(INT16_MAX), "buttons");
  StreamWriter out(order);
  out.String(description);
  out.U32(uint32_t(0));
  out.U16(uint16_t(int16_t(buttons.size())));
  for (const ToolbarButton& b : buttons) {
    out.U16(0);
    out.U32(b.buttonId);
    out.U32(uint32_t(b.pictureId));
    out.U16(b.pictureCount);
    out.U16(b.kind);
    out.U16(b.radioGroup);
    // Negative positions keep their bit pattern: -1 is written as 0xFFFF.
    out.U16(uint16_t(b.h));
    out.U16(uint16_t(b.v));
    out.U16(b.layer);
    out.U32(uint32_t(b.soundId));
    out.U32(b.messageId);
    out.String(b.label);
    out.U16(0);
    out.U16(0);
  }
  return out.GetBytes();
}

Bytes WriteBackgroundPicker(const std::string& version, const std::vector<PickerCategory>& categories,
                            ByteOrder order) {
  CheckCount(categories.size(), 0xFFFF, "categories");
  StreamWriter out(order);
  out.String(version);
  out.U16(uint16_t(categories.size()));
  for (const PickerCategory& c : categories) {
    // An empty category stops the whole record; the bytes gathered so far are dropped with the
    // writer.
    if (c.backgrounds.empty()) throw std::invalid_argument("a category holds at least one background");
    CheckCount(c.backgrounds.size(), 0xFFFF, "backgrounds");
    out.U32(c.categoryId);
    out.U32(c.spare);
    out.U16(uint16_t(c.backgrounds.size()));
    for (const PickerBackground& b : c.backgrounds) {
      out.U32(b.thumbnailSpriteId);
      // The spare value sits between the two ids, not after them as in the text line "background
      // THUMBNAIL BACKGROUND [SPARE]".
      out.U32(b.spare);
      out.U32(b.backgroundId);
    }
  }
  return out.GetBytes();
}

Bytes WriteStickerPalette(const std::string& version, uint16_t firstSectionCount,
                          const std::vector<PaletteGroup>& groups, ByteOrder order) {
  CheckCount(groups.size(), 0xFFFF, "groups");
  // Equal is allowed and means that all groups are in the first section; 0 puts none there.
  if (firstSectionCount > groups.size()) throw std::invalid_argument("the first section holds more groups than there are");
  StreamWriter out(order);
  out.String(version);
  out.U16(uint16_t(groups.size()));
  out.U16(firstSectionCount);
  out.U16(0);
  for (const PaletteGroup& g : groups) {
    if (g.stickers.empty()) throw std::invalid_argument("a group holds at least one sticker");
    CheckCount(g.stickers.size(), 0xFFFF, "stickers");
    out.U32(g.groupId);
    out.U32(g.spare);
    out.U16(uint16_t(g.stickers.size()));
    for (const PaletteSticker& s : g.stickers) {
      out.U32(s.imageId);
      out.U32(s.stickerId);
    }
  }
  return out.GetBytes();
}

Bytes WriteBackgroundInfo(const BackgroundInfo& info) {
  CheckCount(info.entries.size(), size_t(INT16_MAX), "sound-map entries");
  // Always little-endian and without a header, which is why this function and WriteStickerInfo
  // take no byte order and their generators ignore the context.
  StreamWriter out(ByteOrder::little, false);
  out.String(info.name);
  out.U32(info.pictureId);
  // Each optional part follows a flag, and its fields are left out entirely when the flag is
  // false; a reader has to test the flag to know what comes next.
  out.Bool(info.hasOrnament);
  if (info.hasOrnament) {
    out.U32(info.ornamentPictureId);
    out.U32(uint32_t(info.ornamentX));
    out.U32(uint32_t(info.ornamentY));
  }
  out.Bool(info.hasSoundMap);
  if (info.hasSoundMap) {
    out.U32(info.soundMapId);
    out.U16(uint16_t(int16_t(info.entries.size())));
    for (const SoundMapEntry& e : info.entries) {
      out.U32(e.soundId);
      out.U16(e.red);
      out.U16(e.green);
      out.U16(e.blue);
    }
  }
  return out.GetBytes();
}

Bytes WriteStickerInfo(const StickerInfo& info) {
  StreamWriter out(ByteOrder::little, false);
  out.U32(info.spriteId);
  out.U32(info.animId);
  out.Bool(info.playable);
  out.U16(uint16_t(info.scalePercent));
  out.U32(info.wordSoundId);
  // The test is on the signed value, so 0 and ids from 0x80000000 up both count as no word, and
  // the record then ends after the id.
  if (int32_t(info.wordSoundId) > 0) out.String(info.word);
  return out.GetBytes();
}

Bytes WriteStoredPixelMap(const Picture& picture, ByteOrder order, bool header) {
  // The signs are tested before the product, since a negative side would turn into a huge size_t.
  // A 4 x 3 picture must bring exactly 12 pixels.
  if (picture.width <= 0 || picture.height <= 0 || picture.width > INT16_MAX || picture.height > INT16_MAX ||
      picture.pixels.size() != size_t(picture.width) * size_t(picture.height))
    throw std::invalid_argument("a stored pixel map needs width x height pixels, each side 1 to 32767");
  // Without a header nothing tells a reader to swap: the reader's own order.
  StreamWriter out(header ? order : ByteOrder::little, header);
  out.U32(uint32_t(picture.width));
  out.U32(uint32_t(picture.height));
  Bytes bytes = out.GetBytes();
  // The pixels are appended behind the writer's output just as they are, so the byte order affects
  // only what the writer produced before them.
  bytes.insert(bytes.end(), picture.pixels.begin(), picture.pixels.end());
  return bytes;
}

// Call this before looking up any of these names; the generators are local to this file and have
// no other way in.
void RegisterActivityRecordGenerators() {
  RegisterGenerator("toolbar", ToolbarGenerator);
  RegisterGenerator("backgrounds", BackgroundsGenerator);
  RegisterGenerator("stickers", StickersGenerator);
  RegisterGenerator("background", BackgroundGenerator);
  RegisterGenerator("sticker", StickerGenerator);
  RegisterGenerator("pixelmap", PixelMapGenerator);
}

}  // namespace kit
