/*
 * Checks when a start counts as a network installation and how long the settings are shared. Each
 * test writes a registry file into a temporary folder, sets a scoped command line and only then
 * makes a holder, because the first holder reads both at once. A later change to either shows up
 * only after the last holder has gone.
 */
#include "framework/app/XInstallSettings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "platform/CommandLine.h"
#include "platform/Registry.h"
#include "platform/TempFolder.h"

namespace {

// A registry of the test's own: the machine's folder is left alone.
class InstallFixture : public ::testing::Test {
 protected:
  InstallFixture() { platform::SetMachineRegistryFolder(temp.HostPath() + "/no-etc"); }
  ~InstallFixture() override { platform::SetMachineRegistryFolder(""); }

  // Writes both keys as sections of one file. The product lines must come before the second
  // header, or they would belong to the network tool's key. An empty flag leaves the value out
  // altogether.
  void WriteRegistry(const std::string& flag, const std::string& toolValues,
                     const std::string& product = "") {
    std::ofstream out(temp.HostPath() + "/HKEY_LOCAL_MACHINE.ini", std::ios::binary);
    out << "[Software\\Tavolin\\Kesto\\1.0]\n";
    if (!flag.empty()) out << "Network Installation=" << flag << "\n";
    out << product;
    out << "[Software\\Tavolin\\Lanstart]\n" << toolValues;
  }
  static std::string FullTool() { return "User Name=Ann\nPrefs Directory=C:\\net\\prefs\n"; }
  static std::string ResourcePath() { return "Resource Path=\\\\server\\kesto\n"; }

  platform::TempFolder temp;
};

TEST_F(InstallFixture, ANetworkStartNeedsTheFlagTheSwitchAndEveryValue) {
  WriteRegistry("TRUE", FullTool(), ResourcePath());
  platform::ScopedCommandLine line({"--headless", "/NETLAUNCH"});
  XInstallSettingsRef settings;
  EXPECT_TRUE(settings.IsNetworkInstallation());
  EXPECT_EQ(settings.GetNetworkUserName(), "Ann");
  EXPECT_EQ(settings.GetPrefsFolder(), "C:\\net\\prefs");
  EXPECT_EQ(settings.GetResourcePath(), "\\\\server\\kesto");
}

TEST_F(InstallFixture, AnyMissingStepGivesAStandAloneInstallation) {
  // Each row breaks one step. The expected name is "Ann" only where the failure comes after the
  // user name was read. In the last row the path has 260 characters, as many as the buffer size,
  // and does not fit.
  struct Case {
    const char* what;
    std::string flag, tool, product;
    std::vector<std::string> arguments;
    const char* userName;  // what was kept before the failing step
  } cases[] = {
      {"flag yes", "yes", FullTool(), ResourcePath(), {"/NETLAUNCH"}, ""},
      {"no flag", "", FullTool(), ResourcePath(), {"/NETLAUNCH"}, ""},
      {"no switch", "true", FullTool(), ResourcePath(), {"--headless"}, ""},
      {"switch in other case", "true", FullTool(), ResourcePath(), {"/netlaunch"}, ""},
      {"no user", "true", "Prefs Directory=C:\\p\n", ResourcePath(), {"/NETLAUNCH"}, ""},
      {"empty user", "true", "User Name=\nPrefs Directory=C:\\p\n", ResourcePath(), {"/NETLAUNCH"}, ""},
      {"no prefs folder", "true", "User Name=Ann\n", ResourcePath(), {"/NETLAUNCH"}, "Ann"},
      {"no resource path", "true", FullTool(), "", {"/NETLAUNCH"}, "Ann"},
      {"resource path too long",
       "true",
       FullTool(),
       "Resource Path=" + std::string(260, 'x') + "\n",
       {"/NETLAUNCH"},
       "Ann"},
  };
  for (const Case& c : cases) {
    WriteRegistry(c.flag, c.tool, c.product);
    platform::ScopedCommandLine line(c.arguments);
    // This holder ends with its turn of the loop, which deletes the shared instance; otherwise the
    // next row would still see the settings of this one.
    XInstallSettingsRef settings;
    EXPECT_FALSE(settings.IsNetworkInstallation()) << c.what;
    EXPECT_EQ(settings.GetNetworkUserName(), c.userName) << c.what;
  }
}

TEST_F(InstallFixture, TheSwitchMayStandInsideAnArgument) {
  WriteRegistry("True", FullTool(), ResourcePath());
  // The switch is searched for as a piece of text, so characters before and after it do not
  // matter, though its case does.
  platform::ScopedCommandLine line({"-x/NETLAUNCHy"});
  XInstallSettingsRef settings;
  EXPECT_TRUE(settings.IsNetworkInstallation());
}

TEST_F(InstallFixture, OneInstanceIsSharedWhileAnyoneHoldsIt) {
  WriteRegistry("true", FullTool(), ResourcePath());
  platform::ScopedCommandLine line({"/NETLAUNCH"});
  auto first = std::make_unique<XInstallSettingsRef>();
  // The first star reaches the holder and the second the settings it shares, whose address is then
  // compared with the one another holder gives.
  const XInstallSettings* shared = &**first;
  {
    // Read once: a change of the registry meanwhile is not seen.
    WriteRegistry("false", FullTool(), ResourcePath());
    XInstallSettingsRef second;
    EXPECT_EQ(&*second, shared);
    EXPECT_TRUE(second.IsNetworkInstallation());
  }
  EXPECT_TRUE((*first)->IsNetworkInstallation());
  // The second holder ended with its block, so this drops the last one. The next holder reads the
  // registry again and finds the flag "false" written above.
  first.reset();
  XInstallSettingsRef again;
  EXPECT_FALSE(again.IsNetworkInstallation());
}

}  // namespace
