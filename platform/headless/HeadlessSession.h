/*
 * Installs a manual clock and then builds a session that owns a headless host, keeping a plain
 * pointer to the host for the tests.
 */
#pragma once
// A session on the headless back-end with a manual clock, for tests.

#include "platform/Clock.h"
#include "platform/Session.h"
#include "platform/headless/HeadlessHost.h"

namespace platform {

class HeadlessSession {
 public:
  explicit HeadlessSession(HeadlessHost::Options options = {}, uint64_t start = 0)
      : m_clock(start), m_scoped(m_clock), m_session(MakeHost(options)) {}

  HeadlessHost& Host() { return *m_host; }
  ManualClock& Clock() { return m_clock; }
  Session& Get() { return m_session; }

 private:
  std::unique_ptr<HeadlessHost> MakeHost(const HeadlessHost::Options& options) {
    auto host = std::make_unique<HeadlessHost>(options);
    m_host = host.get();
    return host;
  }

  ManualClock m_clock;
  ScopedClock m_scoped;
  // Must stay declared before m_session: MakeHost sets it while m_session is built, and a later
  // initializer would null it.
  HeadlessHost* m_host = nullptr;
  Session m_session;
};

}  // namespace platform
