#pragma once
// What the sound device tells the filler of a stream: that its oldest
// buffer in flight has been played, that the stream is over because its
// channel was silenced, and that the device plays again after it was
// deactivated. The streaming sounds implement it.

class CSoundStreamFiller {
 public:
  virtual ~CSoundStreamFiller() = default;
  // True when nothing was left in flight: the stream is over.
  virtual bool OnBufferDone() = 0;
  virtual void Finish() = 0;
  // The device is active again: buffers it refused meanwhile are offered
  // again.
  virtual void Resume() {}
};
