#pragma once
// The class registry of streamed objects. A stream holds objects as tagged
// records: the class's four-character tag as a u32, then the object's own
// record. The reader asks the registry for the creator registered under the
// tag, which builds the object through its stream constructor.
//
// Records come from saved works and resources, that is from outside: a
// failure to write reaches the caller, and a record that cannot be read
// raises without leaving anything half built behind.

#include <cstdint>

#include "framework/core/XSortedList.h"
#include "framework/panes/XStreamable.h"

class XInStream;
class XOutStream;

// Makes one class from a stream. When construction throws, the memory is
// freed and the exception passes on.
class ClassCreatorFunctor {
 public:
  virtual ~ClassCreatorFunctor() = default;
  virtual XStreamable* Create(XInStream& s) = 0;
};

// The creator of any class T with a stream constructor.
template <class T>
class XClassCreator : public ClassCreatorFunctor {
 public:
  XStreamable* Create(XInStream& s) override { return new T(s); }
};

// Made around every record read and handed to the hooks; nothing of them
// reaches the stream.
class XReanimatorStreamHeader : public XStreamable {
 public:
  uint32_t GetClassTag() const override { return 0; }
};

class XReanimatorStreamFooter : public XStreamable {
 public:
  uint32_t GetClassTag() const override { return 0; }
};

class XReanimator {
 public:
  XReanimator() = default;
  // Deletes every creator.
  virtual ~XReanimator();
  XReanimator(const XReanimator&) = delete;
  XReanimator& operator=(const XReanimator&) = delete;

  // The program's registry, made on first use, destroyed at exit.
  static XReanimator& GetInstance();

  // Adds the pair; the registry owns the creator from then on (also when
  // adding fails). A tag registered twice keeps both entries; which one a
  // lookup finds is not defined.
  void RegisterCreator(uint32_t tag, ClassCreatorFunctor* creator);
  // Registers the framework's pane classes. Start-up does not call it.
  void RegisterPaneClasses();
  // Whether a creator is registered under the tag.
  bool IsRegistered(uint32_t tag) const;
  int32_t GetCreatorCount() const { return m_creators.GetCount(); }

  // The object of the class registered under the tag, read from the
  // stream. An unregistered tag raises XDomainException.
  XStreamable* CreateObject(uint32_t tag, XInStream& s);

  // One tagged record. Every failure, a file error included, reaches the
  // caller: the record in the stream is then incomplete.
  XOutStream& WriteObject(XOutStream& s, const XStreamable& object);
  // One tagged record; the caller owns the object. A file error inside the
  // record frees what was made and answers null; an unregistered tag
  // raises XDomainException; anything else raised passes on.
  XStreamable* ReadObject(XInStream& s);
  // One tagged record from the whole resource, as ReadObject.
  XStreamable* ReadObjectFromResource(uint32_t type, int32_t id);
  // The object's Read on the whole resource, with the hooks around; a file
  // error ends the reading quietly.
  void ReadResourceInto(uint32_t type, int32_t id, XStreamable& object);

  // Hooks around each record; they read and write nothing here.
  virtual void WriteStreamHeader(XOutStream& s) {}
  virtual void WriteStreamFooter(XOutStream& s) {}
  virtual void ReadStreamHeader(XReanimatorStreamHeader& header, XInStream& s) {}
  virtual void ReadStreamFooter(XReanimatorStreamFooter& footer, XInStream& s) {}

 private:
  ClassCreatorFunctor* FindCreator(uint32_t tag) const;

  XMap<uint32_t, ClassCreatorFunctor*> m_creators;
};

// Registers a creator during static initialisation: one static object in
// the source file of each class whose objects are read back.
class XReanimatorRegistrar {
 public:
  XReanimatorRegistrar(uint32_t tag, ClassCreatorFunctor* creator) {
    XReanimator::GetInstance().RegisterCreator(tag, creator);
  }
};
