// vrkpack: builds a VRK container from a manifest, lists a container's
// directory, or extracts its resources with a manifest that rebuilds it.
#include <cstdio>
#include <exception>
#include <string>

#include "content/kit/ActivityRecords.h"
#include "content/kit/AnimWriter.h"
#include "content/kit/BitFontWriter.h"
#include "content/kit/EmojiArt.h"
#include "content/kit/ImageWriter.h"
#include "content/kit/MsrText.h"
#include "content/kit/ProductArt.h"
#include "content/kit/SoundWriter.h"
#include "content/kit/TextArt.h"
#include "content/kit/VrkManifest.h"
#include "platform/Exceptions.h"

namespace {

// Checks the arguments, registers the content generators and hands over to Build, List or Extract,
// each of which does its work through the kit and prints a short result. Errors reach main as
// exceptions and become one line on stderr with exit code 1. An unknown command or a wrong number
// of arguments ends in the usage text and exit code 2.
int Usage() {
  std::fprintf(stderr,
               "usage: vrkpack build MANIFEST OUTPUT\n"
               "       vrkpack list CONTAINER\n"
               "       vrkpack extract CONTAINER FOLDER\n");
  return 2;
}

std::string ContainerProblem(const CFileException& e) {
  // Two causes get wording of their own; any other is reported by number so that it can still be
  // looked up.
  switch (e.m_cause) {
    case CFileException::genericException:
      return "not a VRK container";
    case CFileException::endOfFile:
      return "truncated or corrupt container";
    default:
      return "unreadable container (cause " + std::to_string(e.m_cause) + ")";
  }
}

int Build(const std::string& manifest, const std::string& output) {
  // The whole manifest is parsed before the output is written, so an exception from parsing leaves
  // an existing output file untouched.
  const kit::VrkWriter writer = kit::ParseManifestFile(manifest);
  writer.WriteFile(output);
  std::printf("%s: %zu resources\n", output.c_str(), writer.Count());
  return 0;
}

int List(const std::string& path) {
  const kit::ContainerListing listing = kit::ReadContainerListing(kit::ReadHostFile(path));
  std::printf("order %s, version %d.%d, %zu resources\n", listing.header.bigEndian ? "big" : "little",
              listing.header.versionMajor, listing.header.versionMinor, listing.entries.size());
  for (const auto& e : listing.entries)
    std::printf("%s %d size %u offset %u\n", kit::FormatTypeToken(e.type).c_str(), e.id, e.size, e.offset);
  return 0;
}

int Extract(const std::string& path, const std::string& folder) {
  const size_t count = kit::ExtractContainer(kit::ReadHostFile(path), folder);
  std::printf("%s: %zu resources extracted\n", folder.c_str(), count);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Guarantees that argv[2] exists, which the file error message below relies on.
  if (argc < 3) return Usage();
  // Registration comes before the dispatch, so the generators are in place when Build parses its
  // manifest.
  kit::RegisterImageGenerators();
  kit::RegisterTextArtGenerators();
  kit::RegisterAnimGenerators();
  kit::RegisterBitFontGenerator();
  kit::RegisterSoundGenerators();
  kit::RegisterActivityRecordGenerators();
  kit::RegisterMsrAndSetGenerators();
  kit::RegisterProductArtGenerators();
  kit::RegisterEmojiGenerator();
  const std::string command = argv[1];
  try {
    // The argument count is part of each match: "list" with an extra argument matches nothing and
    // falls through to the usage text at the end.
    if (command == "build" && argc == 4) return Build(argv[2], argv[3]);
    if (command == "list" && argc == 3) return List(argv[2]);
    if (command == "extract" && argc == 4) return Extract(argv[2], argv[3]);
  } catch (const CFileException& e) {
    std::fprintf(stderr, "vrkpack: %s: %s\n", argv[2], ContainerProblem(e).c_str());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vrkpack: %s\n", e.what());
    return 1;
  }
  return Usage();
}
