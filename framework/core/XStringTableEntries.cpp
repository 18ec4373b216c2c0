// Every entry of the program's string table, ascending by id (a test checks
// the order). Add new texts at their place; the texts are exact.
#include "framework/core/XStringTable.h"

// A const object at namespace scope is private to its source file in C++ unless it was declared
// extern first. Without these two declarations the lookup code in XStringTable.cpp would not link.
extern const XStringTableEntry kStringTableEntries[];
extern const size_t kStringTableCount;

// Gaps between ids are fine, but an id may occur only once. The same text may stand under several
// ids, as "General" does at 3000, 30002 and 30015, so changing one leaves the others as they are.
const XStringTableEntry kStringTableEntries[] = {
    {1000, "Vindrel Pelmora\nKesto\nKesto\n\n\nKesto.Document\nKesto Document"},
    {1028, "Custom Volume"},
    {1033, "Force Wave Device ID"},
    {1034, "Skip Splash Screen"},
    {1035, "Full Access"},
    {1036, "Resource Path"},
    {1037, "Full Screen"},
    {1038, "ResourceDirectory"},
    {1039, "Sound SAL"},
    {1040, "1.0"},
    {1041, "Display Resolution Switcher"},
    {1045, "Please insert the CD-ROM."},
    {1084, "Ignore Memory Requirements"},
    {3000, "General"},
    {3001, "1.0"},
    {3003, "User Info"},
    {5001, "Use System Volume"},
    {5002, "Custom Volume"},
    {5004, "Allow Printing"},
    {5005, "Allow Exit"},
    {5006, "Allow Adult Dialog"},
    {5007, "Allow Recording"},
    {5011, "Max Recording Length"},
    {5200, "Adult enabled add users"},
    {5401, "Teacher"},
    {5402, "Teacher Name Removed"},
    {5501, "Allow Save/Delete All Folders"},
    {5502, "Hide In SignIn List"},
    {30002, "General"},
    {30010, "UserInfo"},
    {30011, "Name"},
    {30012, "TVLNKID.INI"},
    {30013, "Special"},
    {30014, "Hollin"},
    {30015, "General"},
    {30016, "Current User"},
    {30017, "Guest"},
    {30018, "Can Add Users"},
    {30019, "XScreenPrinter Banding Steps"},
    {30022, "Sound Idle Interval"},
    {30024, "A file path is too long to be handled by the system.  Aborting..."},
    {31008, "Streaming Chunk Size Kilobytes"},
    {31009, "Last Recorded Sound ID"},
    {31015, "Plendor Memory Cap"},
    {31016, "Plendor Memory Floor"},
    {57344, "Vindrel Pelmora"},
    {61447, "MainMenu.vrk"},
};

// Taken from the array itself, so a new row is counted without further edits. It has to follow the
// definition, because the extern declaration above gives no array size for sizeof to use.
const size_t kStringTableCount = sizeof kStringTableEntries / sizeof kStringTableEntries[0];
