#pragma once
// A movie file played in a window through a video back end chosen by the
// file's name: any name with ".AVI" or ".MOV" in it, in any case. The
// back end tells the movie when it starts and stops (OnEvent). The program
// installs the back end's maker; without one no movie can be made.

#include <cstdint>
#include <functional>
#include <memory>

#include "framework/core/XDirPath.h"
#include "framework/core/XGeometry.h"
#include "framework/core/XString.h"
#include "framework/media/WMovieBase.h"
#include "platform/Messages.h"

class XMovie {
 public:
  // Flags.
  static constexpr uint32_t kTakeMovieSize = 1;  // a movie pane takes the movie's size
  static constexpr uint32_t kOwnPalette = 8;     // the movie shows in its own colours
  // Events.
  static constexpr int kStarted = 1;
  static constexpr int kStopped = 2;

  // (path, window or none, position, size or (0, 0) for the movie's own,
  // flags, the movie to tell): the back end, open on the file.
  using BackEndMaker = std::function<std::unique_ptr<WMovieBase>(const XString&, platform::WindowHandle,
                                                                 XPoint, XPoint, uint32_t, XMovie*)>;

  // CFileException generic (1) for a name that is no movie's; the back
  // end's exception when the file cannot be opened; CNotSupportedException
  // without a back end.
  XMovie(const XString& path, platform::WindowHandle window, XPoint position, XPoint size, uint32_t flags);
  // The file "<id>.avi" in the movie folder.
  XMovie(int32_t id, platform::WindowHandle window, XPoint position, XPoint size, uint32_t flags);
  virtual ~XMovie();
  XMovie(const XMovie&) = delete;
  XMovie& operator=(const XMovie&) = delete;

  // Nothing while playing.
  virtual void Play();
  // Only while playing.
  virtual void Stop();
  virtual bool IsPlaying() const;
  virtual void Rewind();
  // kStarted or kStopped from the back end; answers the code.
  virtual int OnEvent(int code) { return code; }

  XPoint GetSize() const { return m_backEnd->GetSize(); }
  XRect GetBounds() const { return m_backEnd->GetBounds(); }
  void SetPosition(XPoint p) { m_backEnd->SetPosition(p.x, p.y); }
  uint32_t GetFlags() const { return m_flags; }
  WMovieBase* GetBackEnd() const { return m_backEnd.get(); }

  // The name of a movie's file: "<id>.avi" joined to the movie folder.
  static XString MovieFileName(int32_t id);
  // Whether the name's file part holds ".AVI" or ".MOV", in any case.
  static bool IsMovieName(const XString& path);
  // The folder of movies by id; empty (the current folder) unless set.
  static void SetMovieFolder(const XDirPath& folder);
  static const XDirPath& GetMovieFolder();
  // Installs the back end's maker (empty: none); answers the previous one.
  static BackEndMaker SetBackEndMaker(BackEndMaker maker);
  static bool HasBackEndMaker();

 private:
  void Open(const XString& path, platform::WindowHandle window, XPoint position, XPoint size, uint32_t flags);

  uint32_t m_flags = 0;
  std::unique_ptr<WMovieBase> m_backEnd;
};
