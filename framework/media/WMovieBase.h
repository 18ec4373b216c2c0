#pragma once
// What a movie object asks of the video back end that plays its file.

#include <cstdint>

#include "framework/core/XGeometry.h"

class WMovieBase {
 public:
  virtual ~WMovieBase() = default;
  // (0, 0) to the size.
  virtual XRect GetBounds() const = 0;
  virtual XPoint GetSize() const = 0;
  // The top-left of the movie in its window, for the next play.
  virtual void SetPosition(int32_t h, int32_t v) = 0;
  virtual bool IsPlaying() const = 0;
  virtual void Play() = 0;
  virtual void Stop() = 0;
  // Stops, and the next play starts from the beginning.
  virtual void Rewind() = 0;
};
