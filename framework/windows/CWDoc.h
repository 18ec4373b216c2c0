#pragma once
// The document of the main window: it holds no data and reads and writes
// no file; a new one is always ready.

class CWDoc {
 public:
  virtual ~CWDoc() = default;
  virtual bool OnNewDocument() { return true; }
};
