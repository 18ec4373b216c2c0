#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/AppFolder.h"
#include "platform/Exceptions.h"
#include "platform/SingleInstanceLock.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for a scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (m_old)
      setenv(m_name, m_old->c_str(), 1);
    else
      unsetenv(m_name);
  }

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/brisko-lock-XXXXXX";
    m_path = mkdtemp(pattern);
  }
  ~TempFolder() { fs::remove_all(m_path); }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

TEST(AppFolder, ComesFromTheSettingsInTheirOrder) {
  ScopedEnv home("HOME", "/home/kid");
  {
    ScopedEnv own("BRISKO_HOME", "/data/brisko/");
    ScopedEnv xdg("XDG_DATA_HOME", "/xdg");
    EXPECT_EQ(ApplicationFolder(), "/data/brisko");
  }
  {
    ScopedEnv own("BRISKO_HOME", nullptr);
    ScopedEnv xdg("XDG_DATA_HOME", "/xdg");
    EXPECT_EQ(ApplicationFolder(), "/xdg/brisko");
  }
  ScopedEnv own("BRISKO_HOME", "relative/folder");  // not taken
  ScopedEnv xdg("XDG_DATA_HOME", nullptr);
  EXPECT_EQ(ApplicationFolder(), "/home/kid/.local/share/brisko");
}

TEST(AppFolder, IsMadeWhenMissing) {
  TempFolder temp;
  std::string folder = temp.Path() + "/a/b";
  ScopedEnv own("BRISKO_HOME", folder.c_str());
  EXPECT_EQ(EnsureApplicationFolder(), folder);
  EXPECT_TRUE(fs::is_directory(folder));
  std::string file = temp.Path() + "/file";
  std::FILE* f = std::fopen(file.c_str(), "w");
  std::fclose(f);
  ScopedEnv blocked("BRISKO_HOME", (file + "/sub").c_str());
  EXPECT_THROW(EnsureApplicationFolder(), CFileException);
}

TEST(SingleInstanceLock, ASecondCopyGivesWayUntilTheFirstEnds) {
  TempFolder temp;
  ScopedEnv own("BRISKO_HOME", temp.Path().c_str());
  auto first = std::make_unique<SingleInstanceLock>("Brsk");
  EXPECT_TRUE(first->Acquired());
  EXPECT_EQ(first->Path(), temp.Path() + "/Brsk.lock");
  {
    SingleInstanceLock second("Brsk");
    EXPECT_FALSE(second.Acquired());
  }
  first.reset();
  SingleInstanceLock third("Brsk");
  EXPECT_TRUE(third.Acquired());
}

TEST(SingleInstanceLock, AFolderThatCannotHoldTheFileIsAnError) {
  EXPECT_THROW(SingleInstanceLock("Brsk", "/nonexistent/folder"), CFileException);
}

}  // namespace
}  // namespace platform
