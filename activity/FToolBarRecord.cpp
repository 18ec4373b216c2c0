#include "activity/FToolBarRecord.h"

#include <cstddef>

#include "framework/core/XInStream.h"

namespace {

// The fixed part of a record with its leading word and the two strings'
// empty minimum: what a count is checked against before room is made.
constexpr int64_t kLeastRecordBytes = 2 + 4 + 4 + 2 * 6 + 4 + 4 + 4 + 2 * 2;

FToolBarRecord ReadRecord(XInStream& in) {
  FToolBarRecord r;
  r.buttonID = in.ReadULong();
  r.pictureID = in.ReadLong();
  r.pictureCount = in.ReadUShort();
  r.kind = in.ReadUShort();
  r.radioGroup = in.ReadUShort();
  r.h = in.ReadShort();
  r.v = in.ReadShort();
  r.layer = in.ReadUShort();
  r.soundID = in.ReadLong();
  r.messageID = in.ReadULong();
  r.label = in.ReadString();
  in.ReadUShort();
  in.ReadUShort();
  return r;
}

}  // namespace

std::vector<FToolBarRecord> ReadToolBarRecords(XInStream& in) {
  in.ReadString();
  in.ReadLong();
  const int16_t count = in.ReadShort();
  std::vector<FToolBarRecord> records;
  if (count <= 0) return records;
  in.RequireRemaining(int64_t(count) * kLeastRecordBytes);
  records.reserve(size_t(count));
  for (int16_t i = 0; i < count; ++i) {
    in.ReadUShort();
    records.push_back(ReadRecord(in));
  }
  return records;
}
