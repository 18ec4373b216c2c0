#pragma once
// The mark of the saved-work browser's disk-space test stream: a stream
// that only counts what a save would write. A recorded sound writes a
// block of its true size into it, the bytes as one raw write of a null
// buffer, and stays where it is.

class MDiskSpaceTestStream {
 public:
  virtual ~MDiskSpaceTestStream() = default;
};
