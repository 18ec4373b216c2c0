/*
 * Opens a movie file through an installed maker and passes playing, stopping and rewinding on to
 * the back end it returns. Both constructors end in Open, which checks the name, then the maker,
 * then the result, so a finished movie has a back end. The movie folder and the maker are shared
 * by all movies, so they must be set before the movies that need them are made.
 */
#include "framework/media/XMovie.h"

#include <cctype>
#include <string>

#include "platform/Exceptions.h"

namespace {

// Main thread only, like the movies.
XDirPath g_movieFolder;
XMovie::BackEndMaker g_maker;

}  // namespace

XMovie::XMovie(const XString& path, platform::WindowHandle window, XPoint position, XPoint size,
               uint32_t flags) {
  Open(path, window, position, size, flags);
}

XMovie::XMovie(int32_t id, platform::WindowHandle window, XPoint position, XPoint size, uint32_t flags) {
  Open(MovieFileName(id), window, position, size, flags);
}

XMovie::~XMovie() = default;

void XMovie::Open(const XString& path, platform::WindowHandle window, XPoint position, XPoint size,
                  uint32_t flags) {
  if (!IsMovieName(path)) throw CFileException(CFileException::genericException, -1, path.c_str());
  if (!g_maker) throw CNotSupportedException();
  m_flags = flags;
  // The maker is handed this movie while m_backEnd is still null, so it must not call methods that
  // use the back end. The flags are already set by then.
  m_backEnd = g_maker(path, window, position, size, flags, this);
  if (!m_backEnd) throw CNotSupportedException();
}

void XMovie::Play() {
  if (!m_backEnd->IsPlaying()) m_backEnd->Play();
}

void XMovie::Stop() {
  if (m_backEnd->IsPlaying()) m_backEnd->Stop();
}

bool XMovie::IsPlaying() const {
  return m_backEnd->IsPlaying();
}

void XMovie::Rewind() {
  m_backEnd->Rewind();
}

XString XMovie::MovieFileName(int32_t id) {
  return XDirPath(g_movieFolder, XString((std::to_string(id) + ".avi").c_str()));
}

bool XMovie::IsMovieName(const XString& path) {
  std::string name(path.c_str());
  // Cuts off the folders, so "C:\\movies.avi\\readme.txt" is judged as "readme.txt" and refused.
  const size_t slash = name.find_last_of("\\/");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  // The cast matters: toupper is undefined for a negative char.
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name.find(".MOV") != std::string::npos || name.find(".AVI") != std::string::npos;
}

void XMovie::SetMovieFolder(const XDirPath& folder) {
  g_movieFolder = folder;
}

const XDirPath& XMovie::GetMovieFolder() {
  return g_movieFolder;
}

XMovie::BackEndMaker XMovie::SetBackEndMaker(BackEndMaker maker) {
  BackEndMaker previous = std::move(g_maker);
  g_maker = std::move(maker);
  return previous;
}

bool XMovie::HasBackEndMaker() {
  return static_cast<bool>(g_maker);
}
