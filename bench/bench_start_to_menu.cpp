// The start of the program as a child meets it: from the start of the
// brisko process to the first presented frame of the main menu, and the
// peak memory on the way (goal: 250 ms, 30 MiB), on the real SDL back-end
// under an Xvfb server of the benchmark's own and on the headless back-end.
// The start-up video is skipped by its setting. The program writes the
// times of its steps (BRISKO_START_STEPS, platform/StartSteps.h) on the
// clock this process shares; each counter "<step>_%" is the share of the
// start from the step before up to that step ("main_%": starting the
// process, loading its libraries, up to main). The baseline is a memcpy of
// as many bytes as the peak memory: "x_memcpy" is the start's time over it.
#include <benchmark/benchmark.h>

#include "platform/XvfbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "BenchRatio.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr double kGoalMs = 250;
constexpr double kGoalMiB = 30;

long long MonotonicNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

struct Step {
  std::string name;
  long long ns = 0;
  long kib = 0;
  long long cpuNs = 0;  // the program's processor time so far
};

// One start: the steps from the process's start ("spawn") to "present".
struct Start {
  std::vector<Step> steps;
  bool Complete() const { return steps.size() > 1 && steps.back().name == "present"; }
  double Ms() const { return double(steps.back().ns - steps.front().ns) / 1e6; }
  double PeakMiB() const { return double(steps.back().kib) / 1024.0; }
  double CpuMs() const { return double(steps.back().cpuNs) / 1e6; }
};

// The application folder of the runs: the video skipped, as its setting does.
class Home {
 public:
  Home() {
    char pattern[] = "/tmp/brisko-bench-XXXXXX";
    if (::mkdtemp(pattern)) m_path = pattern;
    std::ofstream(m_path / "Prefs.ini", std::ios::binary) << "[Special]\r\nSkip Splash Screen=true\r\n";
  }
  ~Home() {
    std::error_code ec;
    if (!m_path.empty()) fs::remove_all(m_path, ec);
  }
  const fs::path& Path() const { return m_path; }

 private:
  fs::path m_path;
};

std::vector<Step> ReadSteps(const fs::path& file) {
  std::ifstream in(file);
  std::vector<Step> steps;
  for (Step s; in >> s.name >> s.ns >> s.kib >> s.cpuNs;) steps.push_back(s);
  return steps;
}

bool Ended(pid_t pid) {
  int status = 0;
  return ::waitpid(pid, &status, WNOHANG) == pid;
}

// The environment of a start: this one's, less the program's own settings,
// with the changes (NAME=value; NAME= removes it).
std::vector<std::string> Environment(const Home& home, const fs::path& stepsFile,
                                     const std::vector<std::string>& changes) {
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('=') + 1);
    bool drop = name.rfind("BRISKO_", 0) == 0;
    for (const std::string& c : changes) drop = drop || c.substr(0, c.find('=') + 1) == name;
    if (!drop) environment.push_back(entry);
  }
  environment.push_back("BRISKO_HOME=" + home.Path().string());
  environment.push_back("BRISKO_START_STEPS=" + stepsFile.string());
  for (const std::string& c : changes)
    if (c.back() != '=') environment.push_back(c);
  return environment;
}

// Waits until the program recorded its first frame of the main menu (or
// ended); true when it ended.
bool WaitForFirstFrame(pid_t pid, const fs::path& stepsFile) {
  // Looked at often: the times are the program's own, so looking costs nothing measured.
  for (int waited = 0; waited < 20000; waited += 2) {
    const std::vector<Step> steps = ReadSteps(stepsFile);
    if (!steps.empty() && steps.back().name == "present") return false;
    if (Ended(pid)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// Asks the program to end, as the desktop's log-out does; ends it if it will not.
void EndProgram(pid_t pid) {
  ::kill(pid, SIGTERM);
  for (int waited = 0; waited < 5000; waited += 5) {
    if (Ended(pid)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

// Starts brisko with the arguments and the environment's changes up to its
// first frame of the main menu.
Start RunOnce(const Home& home, const std::vector<std::string>& args, const std::vector<std::string>& changes) {
  const fs::path stepsFile = home.Path() / "steps.txt";
  fs::remove(stepsFile);
  std::vector<std::string> environment = Environment(home, stepsFile, changes);
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string program = BRISKO_EXECUTABLE;
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  Start start;
  start.steps.push_back({"spawn", MonotonicNs(), 0, 0});
  pid_t pid = -1;
  const bool spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0;
  posix_spawn_file_actions_destroy(&actions);
  if (!spawned) return start;
  if (!WaitForFirstFrame(pid, stepsFile)) EndProgram(pid);
  for (const Step& s : ReadSteps(stepsFile)) start.steps.push_back(s);
  return start;
}

void Measure(benchmark::State& state, const std::vector<std::string>& args,
             const std::vector<std::string>& changes) {
  Home home;
  // The first start writes the preferences and warms the caches; it is not counted.
  const Start first = RunOnce(home, args, changes);
  if (!first.Complete()) {
    state.SkipWithError("brisko did not reach the main menu's first frame");
    return;
  }
  bench::MemcpyBaseline baseline(size_t(first.steps.back().kib) * 1024);
  std::vector<std::string> order;
  for (size_t i = 1; i < first.steps.size(); ++i) order.push_back(first.steps[i].name);
  std::map<std::string, double> stepMs;
  double totalMs = 0, cpuMs = 0, copySeconds = 0, peakMiB = 0;
  for (auto _ : state) {
    const Start start = RunOnce(home, args, changes);
    if (!start.Complete()) {
      state.SkipWithError("brisko did not reach the main menu's first frame");
      break;
    }
    state.SetIterationTime(start.Ms() / 1000);
    totalMs += start.Ms();
    cpuMs += start.CpuMs();
    peakMiB = std::max(peakMiB, start.PeakMiB());
    for (size_t i = 1; i < start.steps.size(); ++i)
      stepMs[start.steps[i].name] += double(start.steps[i].ns - start.steps[i - 1].ns) / 1e6;
    const auto from = std::chrono::steady_clock::now();
    baseline.Copy();
    copySeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
  }
  if (state.error_occurred()) return;
  const double n = double(state.iterations());
  const double meanMs = totalMs / n;
  state.counters["peak_MiB"] = peakMiB;
  // The machines are shared: the processor time shows what waiting does not.
  state.counters["cpu_ms"] = cpuMs / n;
  if (copySeconds > 0) state.counters["x_memcpy"] = totalMs / 1000 / copySeconds;
  for (const std::string& name : order) state.counters[name + "_%"] = 100 * stepMs[name] / totalMs;
  const bool met = meanMs <= kGoalMs && peakMiB <= kGoalMiB;
  std::ostringstream label;
  label << "goal " << kGoalMs << " ms, " << kGoalMiB << " MiB: " << (met ? "met" : "NOT met");
  state.SetLabel(label.str());
}

void StartToMenuHeadless(benchmark::State& state) { Measure(state, {"--headless"}, {}); }
BENCHMARK(StartToMenuHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void StartToMenuSdlUnderXvfb(benchmark::State& state) {
  if (platform::XvfbServer::FindProgram().empty()) {
    state.SkipWithError("skipped: Xvfb is not installed (scripts/install-deps installs the package xvfb)");
    return;
  }
  platform::XvfbServer x;
  if (x.Display().empty()) {
    state.SkipWithError("skipped: Xvfb could not be started");
    return;
  }
  Measure(state, {},
          {"DISPLAY=" + x.Display(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "WAYLAND_DISPLAY="});
}
BENCHMARK(StartToMenuSdlUnderXvfb)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
