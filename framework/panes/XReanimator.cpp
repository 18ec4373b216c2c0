/*
 * Writes an object as its class tag followed by its own record, and reads it back by looking the
 * tag up in a map of creators. Writing and reading both pass through a header and a footer hook,
 * so an override that writes extra bytes needs a reading hook that consumes the same number. A
 * creator has to be registered before a record that carries its tag is read.
 */
#include "framework/panes/XReanimator.h"

#include <memory>

#include "framework/core/XInHandleStream.h"
#include "framework/core/XInStream.h"
#include "framework/core/XOutStream.h"
#include "framework/core/XStringUtils.h"
#include "platform/Exceptions.h"
#include "platform/Trace.h"

XReanimator::~XReanimator() {
  // GetNext yields the entry and moves position on, so the loop ends once position is null. The
  // map holds plain pointers: emptying it alone would leak the creators.
  ZRBNode* position = m_creators.First();
  while (position) delete m_creators.GetNext(position).value;
  m_creators.RemoveAll();
}

XReanimator& XReanimator::GetInstance() {
  static XReanimator instance;
  return instance;
}

void XReanimator::RegisterCreator(uint32_t tag, ClassCreatorFunctor* creator) {
  // If Insert throws, the unique_ptr still deletes the creator, so ownership is given up only
  // after Insert has returned.
  std::unique_ptr<ClassCreatorFunctor> owned(creator);
  m_creators.Insert(tag, creator);
  owned.release();
}

bool XReanimator::IsRegistered(uint32_t tag) const {
  return FindCreator(tag) != nullptr;
}

ClassCreatorFunctor* XReanimator::FindCreator(uint32_t tag) const {
  ClassCreatorFunctor* const* creator = m_creators.Lookup(tag);
  return creator ? *creator : nullptr;
}

XStreamable* XReanimator::CreateObject(uint32_t tag, XInStream& s) {
  ClassCreatorFunctor* creator = FindCreator(tag);
  if (!creator) {
    XTrace("XWarning", "No class is registered under the tag '%s'.\n", XCodeToString(tag));
    throw XDomainException();
  }
  return creator->Create(s);
}

XOutStream& XReanimator::WriteObject(XOutStream& s, const XStreamable& object) {
  WriteStreamHeader(s);
  s.WriteULong(object.GetClassTag());
  object.Write(s);
  WriteStreamFooter(s);
  return s;
}

XStreamable* XReanimator::ReadObject(XInStream& s) {
  // Holds the finished object while the footer hook runs, so that an exception there deletes it.
  std::unique_ptr<XStreamable> object;
  try {
    XReanimatorStreamHeader header;
    ReadStreamHeader(header, s);
    const uint32_t tag = s.ReadULong();
    object.reset(CreateObject(tag, s));
    XReanimatorStreamFooter footer;
    ReadStreamFooter(footer, s);
  } catch (const CFileException& e) {
    XTrace("XException", "A file error (cause %d) ended the reading of an object.\n", e.m_cause);
    return nullptr;
  }
  return object.release();
}

XStreamable* XReanimator::ReadObjectFromResource(uint32_t type, int32_t id) {
  XInHandleStream s(type, id);
  return ReadObject(s);
}

void XReanimator::ReadResourceInto(uint32_t type, int32_t id, XStreamable& object) {
  XInHandleStream s(type, id);
  try {
    XReanimatorStreamHeader header;
    ReadStreamHeader(header, s);
    object.Read(s);
    XReanimatorStreamFooter footer;
    ReadStreamFooter(footer, s);
  } catch (const CFileException& e) {
    XTrace("XException", "A file error (cause %d) ended the reading of a resource.\n", e.m_cause);
  }
}
