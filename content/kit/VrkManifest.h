#pragma once
// The manifest that vrkpack builds containers from: one resource a line,
//
//   # comment
//   order big                      (or little, the default)
//   version 1.0
//   'PCX ' 128 file pictures/logo.pcx
//   TEXT   200 text "Hello\n"
//   WAVE   300 fill 1024 0x80
//   0x4D535200 5 hex 01 02 0304
//
// A type is one to four characters (padded with spaces), bare or in single
// quotes, or a number in hex. Generators make the bytes; later formats
// register theirs. Every error names the manifest and its line.

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/kit/VrkWriter.h"
#include "framework/core/ZVrkFormat.h"

namespace kit {

class ManifestError : public std::runtime_error {
 public:
  ManifestError(const std::string& source, int line, const std::string& message);
  int Line() const { return m_line; }

 private:
  int m_line;
};

struct GeneratorContext {
  std::string baseDir;  // folder that relative file names are taken from
  ByteOrder order = ByteOrder::little;  // the container's, for formats that follow it
};

// Makes a resource's bytes from the words after the generator's name; throws
// std::exception with a message on bad arguments.
using Generator = std::function<Bytes(const std::vector<std::string>& args, const GeneratorContext&)>;

// Adds or replaces a generator ("file", "text", "hex" and "fill" are built in).
void RegisterGenerator(const std::string& name, Generator generator);
// The bytes that the generator of that name makes, for generators that hold
// others' resources (a set's members); throws for an unknown name.
Bytes MakeResourceBytes(const std::string& generator, const std::vector<std::string>& args,
                        const GeneratorContext& context);

// Builds the writer that a manifest describes. `source` names it in errors.
VrkWriter ParseManifest(const std::string& text, const std::string& source, const GeneratorContext& context);
// The same for a manifest file; relative names are taken from its folder.
VrkWriter ParseManifestFile(const std::string& hostPath);

// A type as a manifest writes it: quoted characters, or hex when not printable.
std::string FormatTypeToken(XResType type);
// Reads a type token; throws std::invalid_argument.
XResType ParseTypeToken(const std::string& token);

// What a container holds: its header and directory, through the reader's checks.
struct ContainerListing {
  ZVrkHeader header;
  std::vector<ZVrkEntry> entries;
};
// Throws CFileException as the reader does for a bad or truncated container.
ContainerListing ReadContainerListing(const Bytes& container);

// A legal, unique file name for an extracted resource, e.g. "PCX_128.bin".
std::string ExtractedFileName(XResType type, XResId id);
// Writes every resource of a container into a folder, with a "manifest.txt"
// that builds the same container again. Answers the number of resources.
size_t ExtractContainer(const Bytes& container, const std::string& folder);

}  // namespace kit
