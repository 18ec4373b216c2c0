#pragma once
// What a saved work holds besides its magic: the picture of its first
// scene and the activity-pane record. The activity screen's pane stands
// behind it; the saved-work files only stream it.

#include <memory>

#include "framework/core/XFilePath.h"

class TInActFileStream;
class XInStream;
class XOutStream;
class XPixelMap;

class VWorkContent {
 public:
  virtual ~VWorkContent() = default;

  // A new 79 x 70 picture of the first scene.
  virtual std::unique_ptr<XPixelMap> MakeWorkPicture() = 0;
  // Writes the activity-pane record: into a saved work (TOutActFileStream)
  // or into the disk-space test's counting stream.
  virtual void WriteWork(XOutStream& s) = 0;
  // Reads an activity-pane record. The saved-work reader gives a fresh
  // content to read into, so a record that breaks off leaves the open work
  // alone: raise on any failure.
  virtual void ReadWork(TInActFileStream& s) = 0;
  // The save that last wrote this content now lies at the path: recorded
  // sounds take their home there.
  virtual void OnWorkSaved(const XFilePath& path) {}
  // Saved works are about to be deleted: every recorded sound still read
  // from a range of one becomes a copy in a temporary file of its own.
  virtual void DetachSounds() = 0;
  // A confirmed save did not reach its place (the work stays modified and
  // its sounds where they were): the screen tells the child, with the
  // message of a full disk (8001005).
  virtual void OnSaveFailed() = 0;
};
