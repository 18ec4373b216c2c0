#pragma once
// The saved-work file: the stream header, the magic 'KSOS' (a 32-bit
// stream integer), the picture (u32 width, u32 height, the rows), then the
// activity-pane record. Integers are in the writer's byte order; a reader
// swaps when the header's mark says so.

#include <cstdint>
#include <memory>

#include "framework/core/XFilePath.h"

class VWorkContent;
class XPixelMap;

constexpr uint32_t kSavedWorkMagic = 0x4B534F53u;  // 'KSOS'

// Writes the work to the path in place of any file there (its folder is
// made when missing): the size the
// work needs is reserved first, so a disk too full for it raises disk full
// (13) before a byte of the work is written; the bytes go to a temporary
// file in the same folder that is flushed and renamed over the old one.
// Any failure raises its file exception and leaves the old file whole.
// Then the work hears that it lies at the path.
void WriteSavedWork(const XFilePath& path, VWorkContent& work);
// The same write, unannounced: for a file that is moved to its place
// afterwards, where the work then hears of it.
void WriteSavedWorkFile(const XFilePath& path, VWorkContent& work);

// Whether the file begins, after its stream header, with the magic; any
// file exception answers false. A half-written temporary of an interrupted
// save is no saved work, whatever it holds.
bool IsSavedWorkFile(const XFilePath& path);

// The picture of the work in the folder of that name (folder 0's name:
// under the user root, any other under the top folder); none when the
// folder or file is missing, the magic is not 'KSOS' or the file is broken.
std::unique_ptr<XPixelMap> ReadSavedWorkPicture(const XString& fileName, const XString& folderName);

// Reads the work in the folder of that name into `fresh`, a new content
// that the caller puts in place of the open work only when this answers
// true. False when the folder or file is missing, it is no saved work, or
// its content cannot be read whole: the open work stays as it was.
bool OpenSavedWork(const XString& fileName, const XString& folderName, VWorkContent& fresh);

// Reads the saved work at the path, wherever it lies, into `fresh` with the
// checks of OpenSavedWork: false when the file is missing, is no saved
// work or cannot be read whole.
bool ReadSavedWork(const XFilePath& path, VWorkContent& fresh);
