// Every entry of the program's string table, ascending by id (a test checks
// the order). Add new texts at their place; the texts are exact.
#include "framework/core/XStringTable.h"

extern const XStringTableEntry kStringTableEntries[];
extern const size_t kStringTableCount;

const XStringTableEntry kStringTableEntries[] = {
    {30002, "General"},
    {30015, "General"},
    {30024, "A file path is too long to be handled by the system.  Aborting..."},
};

const size_t kStringTableCount = sizeof kStringTableEntries / sizeof kStringTableEntries[0];
