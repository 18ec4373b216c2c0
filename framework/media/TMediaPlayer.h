#pragma once
// The leaf of a media sequence: its set preloads it, plays it and halts or
// flushes it; once played it reports its end to the set exactly once (at
// once, from inside its play, when it cannot play), and passes on the
// numbered marks its content reaches.

#include <cstdint>

class TMediaSeqOptions;
class TMediaSeqResourceContext;
class TMediaSet;
class XInStream;
class ZMediaSeqFlushList;

class TMediaPlayer {
 public:
  TMediaPlayer() = default;
  virtual ~TMediaPlayer() = default;
  TMediaPlayer(const TMediaPlayer&) = delete;
  TMediaPlayer& operator=(const TMediaPlayer&) = delete;

  virtual void HandlePreload();
  virtual void HandlePlay();
  // Reports nothing.
  virtual void HandleHalt();
  virtual void HandleFlush(ZMediaSeqFlushList& list, bool skipOwnedAnimations);
  virtual bool IsPlaying() const { return m_playing; }
  // Reads the kind's player record; answers the weight.
  virtual uint32_t InitFromStream(XInStream& stream, TMediaSeqResourceContext* context,
                                  const TMediaSeqOptions* options);
  virtual bool OnPreload() { return true; }
  virtual void OnUnload() {}
  virtual bool OnPlay() = 0;
  virtual bool OnHalt() = 0;
  virtual void OnFlush(ZMediaSeqFlushList& list, bool skipOwnedAnimations) {}
  virtual void OnFinished();
  virtual void OnMark(int32_t mark);

  uint32_t GetID() const { return m_id; }
  void SetID(uint32_t id) { m_id = id; }
  TMediaSet* GetSet() const { return m_set; }
  void SetSet(TMediaSet* set) { m_set = set; }
  bool IsPreloaded() const { return m_preloaded; }

 private:
  // Ends a play or a preload without a report.
  void Abandon();

  uint32_t m_id = 0;
  bool m_playing = false;
  bool m_preloaded = false;
  TMediaSet* m_set = nullptr;  // not owned
};
