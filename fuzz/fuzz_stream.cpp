// Reads an input as a stream of typed values, through a memory stream and a
// file stream, in the order a script at its start gives. Every failure must
// be the end-of-file or past-the-end refusal of a stream, never a crash, a
// memory exception or a runaway allocation.
//
// Input: byte 0 low bits = script length k (0..15), bit 4 = no header; the
// next k bytes are the script (one read kind per byte), the rest the stream.
#include <cstdint>
#include <cstdio>
#include <string>

#include "framework/core/XFile.h"
#include "framework/core/XInFileStream.h"
#include "framework/core/XInHandleStream.h"
#include "framework/core/XMemHandle.h"
#include "framework/core/XStreamTesting.h"
#include "fuzz/FuzzRefusal.h"
#include "platform/Exceptions.h"
#include "platform/TempFolder.h"

namespace {

void ReadOne(XInStream& s, uint8_t kind) {
  switch (kind % 13) {
    case 0:
      s.ReadBool();
      break;
    case 1:
      s.ReadChar();
      break;
    case 2:
      s.ReadSChar();
      break;
    case 3:
      s.ReadUChar();
      break;
    case 4:
      s.ReadShort();
      break;
    case 5:
      s.ReadUShort();
      break;
    case 6:
      s.ReadLong();
      break;
    case 7:
      s.ReadULong();
      break;
    case 8:
      s.ReadPoint();
      break;
    case 9:
      s.ReadSize();
      break;
    case 10:
      s.ReadRect();
      break;
    case 11:
      s.ReadString();
      break;
    default: {
      uint8_t r, g, b;
      s.ReadColorComponents(r, g, b);
    }
  }
}

// Runs the script until the stream ends or refuses; refused when not even
// the first value reads (a bad header).
void Play(XInStream& s, const uint8_t* script, size_t k) {
  bool read = false;
  try {
    for (int round = 0; round < 64 && !s.AtEnd(); ++round)
      for (size_t i = 0; i < (k ? k : 1); ++i) {
        ReadOne(s, k ? script[i] : 11);
        read = true;
      }
  } catch (const CFileException&) {
    if (!read) FuzzRefused();
  } catch (const XRangeException&) {
    if (!read) FuzzRefused();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return FuzzRefused();
  const size_t k = data[0] & 0x0F;
  const bool noHeader = (data[0] & 0x10) != 0;
  if (size < 1 + k) return FuzzRefused();
  const uint8_t* script = data + 1;
  const uint8_t* body = data + 1 + k;
  const size_t n = size - 1 - k;

  const XMemHandle handle = HandleOf(StreamBytes(body, body + n));
  XInHandleStream memory(handle, 0, noHeader);
  Play(memory, script, k);

  static platform::TempFolder folder;
  const std::string host = folder.HostPath() + "/input.bin";
  if (FILE* f = std::fopen(host.c_str(), "wb")) {
    if (n) std::fwrite(body, 1, n, f);
    std::fclose(f);
  }
  try {
    XInFileStream file(XDirPath(folder.Path().c_str()), "input.bin", noHeader);
    Play(file, script, k);
  } catch (const CFileException&) {
    FuzzRefused();
    // The file could not be opened.
  }
  return 0;
}
