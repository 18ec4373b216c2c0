#pragma once
// The buttons of a 'TBI ' resource: a framework stream with its header, a
// description (not used), a reserved long, a count and one record per
// button. The whole resource is read before anything uses it, so a damaged
// one changes nothing.

#include <cstdint>
#include <vector>

#include "framework/core/XString.h"

class XInStream;

struct FToolBarRecord {
  enum Kind : uint16_t { kPush = 0, kCheckbox = 1, kRadio = 2, kPushWithSound = 5 };

  uint32_t buttonID = 0;
  int32_t pictureID = 0;  // 0: a text button showing the label
  uint16_t pictureCount = 0;
  uint16_t kind = kPush;
  uint16_t radioGroup = 0;
  int16_t h = 0;
  int16_t v = 0;
  uint16_t layer = 0;
  int32_t soundID = 0;  // 0: none
  uint32_t messageID = 0;
  XString label;
};

// Every record; a count of 0 or less reads none. The stream's exceptions
// (CFileException end of file, XRangeException) for a damaged one.
std::vector<FToolBarRecord> ReadToolBarRecords(XInStream& in);
