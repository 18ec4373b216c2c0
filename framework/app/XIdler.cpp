#include "framework/app/XIdler.h"

#include <algorithm>
#include <vector>

namespace {

// Made with the first idler and deleted with the last.
std::vector<XIdler*>* g_idlers = nullptr;

// Calls the member on each idler still listed and not suspended, on a copy
// of the list so that idlers may come and go during the pass.
void ForEach(void (XIdler::*call)()) {
  if (!g_idlers) return;
  const std::vector<XIdler*> pass = *g_idlers;
  for (XIdler* idler : pass) {
    if (!g_idlers || std::find(g_idlers->begin(), g_idlers->end(), idler) == g_idlers->end()) continue;
    if (!idler->IsSuspended()) (idler->*call)();
  }
}

}  // namespace

XIdler::XIdler(bool suspended) : m_suspended(suspended) {
  if (!g_idlers) g_idlers = new std::vector<XIdler*>;
  g_idlers->push_back(this);
}

XIdler::~XIdler() {
  if (!g_idlers) return;
  g_idlers->erase(std::remove(g_idlers->begin(), g_idlers->end(), this), g_idlers->end());
  if (g_idlers->empty()) {
    delete g_idlers;
    g_idlers = nullptr;
  }
}

void XIdler::BeginIdleAll() {
  ForEach(&XIdler::BeginIdle);
}

void XIdler::IdleAll() {
  ForEach(&XIdler::Idle);
}

void XIdler::EndIdleAll() {
  ForEach(&XIdler::EndIdle);
}

int32_t XIdler::GetIdlerCount() {
  return g_idlers ? static_cast<int32_t>(g_idlers->size()) : 0;
}
