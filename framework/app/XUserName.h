#pragma once
// User names as they become file names. A name is what a child typed, so
// nothing of it may reach outside the folder its file goes to: the encoded
// form has no separators, no control characters and no other byte that a
// file name could not hold.

#include "framework/core/XString.h"

// Letters and the characters of "$%'`-@{}~!#()&_^. " stay, except that '#'
// becomes "##"; every other byte becomes '#' and its code as two lower-case
// hexadecimal digits ("7" gives "#37").
void EncodeUserName(XString& name);

// EncodeUserName, then on Windows 3.x with Win32s a name that does not fit
// the 8.3 form is shortened to one ("LONGNAME~1.EXT").
void EncodeUserFileName(XString& name);

// The 8.3 shortening on its own.
void ShortenTo83(XString& name);

// True for a name that is one plain entry of a folder: not empty, not "."
// or "..", without separators or control characters.
bool IsPlainFileName(const XString& name);

// The name without the blanks around it.
XString TrimUserName(const XString& name);
