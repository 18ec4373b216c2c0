#pragma once
// The test before a save: the whole work is written into a counting stream
// and that many bytes are reserved in a scratch file, which is then
// removed. False tells the child the disk is too full, before anything is
// chosen or written.

#include "framework/core/XFilePath.h"

class VWorkContent;

// Under the wait cursor, in the product's temporary folder, with the
// scratch name "tvlnTmpFile00" or a copy name of it when that is taken.
bool TestSaveSpace(VWorkContent& work);
// The test with the scratch file dir \ name: a file of that name is deleted
// first (a failure to delete raises its file exception); any other file
// error gives false. The scratch file never stays.
bool RunSaveSizeTest(const XDirPath& dir, const XString& name, VWorkContent& work);
