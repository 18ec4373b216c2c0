/*
 * Checks the settings against a preference file in a temporary folder and a faked machine:
 * defaults, clamping, what saving writes or leaves alone, drive changes, and the hand-over of
 * device and volume. Each test writes its starting text with Store, builds a CWPrefs on that
 * store, and then looks at the getters, the store or the saved text. The sound state and the
 * program path are process-wide, so the fixture sets them before each test and resets them
 * afterwards.
 */
#include "framework/windows/CWPrefs.h"

#include <gtest/gtest.h>

#include <memory>

#include "framework/core/XPrefs.h"
#include "framework/windows/WindowsTesting.h"
#include "platform/TempFolder.h"

namespace {

using windows_testing::FakeMachine;
using windows_testing::ReadText;
using windows_testing::WriteText;

class CWPrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CSoundDevice::ResetState();
    // The settings' own defaults, untouched by the system's volume.
    CSoundDevice::SetHasVolumeControl(false);
    // A fixed path makes the program folder predictable, whatever executable runs the tests.
    CWPrefs::SetProgramPath("C:\\opt\\brisko\\bin\\brisko");
  }
  void TearDown() override {
    CWPrefs::SetProgramPath("");
    CSoundDevice::ResetState();
  }
  // The same file as the one Store opens, named by its host path for direct reading and writing.
  std::string FileHost() const { return folder.HostPath() + "/Prefs.ini"; }
  // A store on the file holding the text.
  std::unique_ptr<XPrefs> Store(const std::string& text) {
    WriteText(FileHost(), text);
    return std::make_unique<XPrefs>(XFilePath((folder / "Prefs.ini").c_str()));
  }
  // CWPrefs::Save only changes the store; the store's own Save has to run before the file shows
  // the new text.
  std::string Saved(XPrefs& store) {
    EXPECT_TRUE(store.Save());
    return ReadText(FileHost());
  }

  platform::TempFolder folder;
  FakeMachine machine;
};

// An empty file leaves each setting on its fallback. With volume control off the custom volume
// stays at -1 instead of taking the system's.
TEST_F(CWPrefsTest, DefaultsAndFolders) {
  auto store = Store("");
  CWPrefs prefs(*store);
  EXPECT_FALSE(prefs.IsFullAccess());
  EXPECT_TRUE(prefs.IsFullScreen());
  EXPECT_TRUE(prefs.IsDisplaySwitching());
  EXPECT_FALSE(prefs.SkipSplash());
  EXPECT_FALSE(prefs.IgnoreMemoryRequirements());
  EXPECT_EQ(prefs.GetForcedWaveDevice(), -1);
  EXPECT_EQ(prefs.GetSoundSelection(), -1);
  EXPECT_EQ(prefs.GetCurrentUser(), XString("Guest"));
  EXPECT_TRUE(prefs.UseSystemVolume());
  EXPECT_EQ(prefs.GetCustomVolume(), -1);
  EXPECT_EQ(prefs.GetDataFolder(), XString("C:\\Data\\"));
  EXPECT_EQ(prefs.GetResourceWindowFolder(), XString("C:\\Data\\WinRes\\"));
  EXPECT_EQ(prefs.GetProgramFolder(), XString("C:\\opt\\brisko\\bin\\"));
}

TEST_F(CWPrefsTest, LoadedNumbersAreClamped) {
  struct Row {
    const char* text;
    int32_t volume, selection, waveDevice;
  };
  // One row above the ranges, one below and one inside. With two wave devices the ids are 0 and 1,
  // so 5 comes down to 1, while volume 250 becomes 100 and selection 12 becomes 7.
  const Row rows[] = {
      {"[General]\r\nCustom Volume=250\r\n[Special]\r\nSound SAL=12\r\nForce Wave Device ID=5\r\n", 100, 7,
       1},
      {"[General]\r\nCustom Volume=-5\r\n[Special]\r\nSound SAL=-3\r\nForce Wave Device ID=-9\r\n", -1, -1,
       -1},
      {"[General]\r\nCustom Volume=42\r\n[Special]\r\nSound SAL=3\r\nForce Wave Device ID=0\r\n", 42, 3, 0},
  };
  machine.waveDevices = 2;
  for (const Row& r : rows) {
    auto store = Store(r.text);
    CWPrefs prefs(*store);
    EXPECT_EQ(prefs.GetCustomVolume(), r.volume) << r.text;
    EXPECT_EQ(prefs.GetSoundSelection(), r.selection) << r.text;
    EXPECT_EQ(prefs.GetForcedWaveDevice(), r.waveDevice) << r.text;
    // Loading must hand the clamped id to the sound side too, not just keep it in the settings.
    EXPECT_EQ(CSoundDevice::GetForcedWaveDevice(), r.waveDevice) << r.text;
  }
  // Without any wave-out device only "any device" is left.
  machine.waveDevices = 0;
  auto store = Store("[Special]\r\nForce Wave Device ID=1\r\n");
  EXPECT_EQ(CWPrefs(*store).GetForcedWaveDevice(), -1);
}

TEST_F(CWPrefsTest, SaveWritesFoldersUserAndVolumeButNothingSpecial) {
  // The inner block ends the settings' life, so their destructor has saved into the store before
  // the text is read.
  auto store = Store("[Special]\r\nFull Screen=false\r\n[1.0]\r\nResource Path=\"D:\"\r\n");
  {
    CWPrefs prefs(*store);
    EXPECT_FALSE(prefs.IsFullScreen());
    EXPECT_EQ(prefs.GetDataFolder(), XString("D:\\Data\\"));
    prefs.SetDisplaySwitching(false);
  }
  const std::string text = Saved(*store);
  // The line already in the file keeps its form without spaces, whereas the keys added by saving
  // have spaces around the equals sign.
  EXPECT_NE(text.find("Resource Path=\"D:\""), std::string::npos) << text;
  EXPECT_NE(text.find("ResourceDirectory = \"\\Data\\\""), std::string::npos) << text;
  EXPECT_NE(text.find("Use System Volume = true"), std::string::npos) << text;
  EXPECT_NE(text.find("Custom Volume = -1"), std::string::npos) << text;
  EXPECT_NE(text.find("Can Add Users = true"), std::string::npos) << text;
  // Display switching was turned off above, yet its key must not turn up in the file.
  EXPECT_EQ(text.find("Display Resolution Switcher"), std::string::npos) << text;
}

TEST_F(CWPrefsTest, AStoredChoiceOfAddingUsersStays) {
  auto store = Store("[General]\r\nCan Add Users=false\r\n");
  { CWPrefs prefs(*store); }
  // The fallback is true, so false can only come from the stored value.
  EXPECT_FALSE(store->GetBool(CWPrefs::kGeneral, CWPrefs::kCanAddUsers, true));
}

TEST_F(CWPrefsTest, TheTrackersUserIsNotUndoneBySaving) {
  auto store = Store("[General]\r\nCurrent User=\"Guest\"\r\n");
  CWPrefs prefs(*store);
  // The current-user tracker signs somebody in, straight into the store.
  store->SetString(CWPrefs::kGeneral, CWPrefs::kCurrentUser, "Anna");
  // The settings still hold "Guest" here, but Load cleared the changed mark, so saving leaves
  // "Anna" in place.
  prefs.Save();
  EXPECT_EQ(store->GetString(CWPrefs::kGeneral, CWPrefs::kCurrentUser, ""), XString("Anna"));
  // A reset to the defaults is this object's own change, and is saved.
  prefs.SetDefaults();
  prefs.Save();
  EXPECT_EQ(store->GetString(CWPrefs::kGeneral, CWPrefs::kCurrentUser, ""), XString("Guest"));
  prefs.Load();
  EXPECT_EQ(prefs.GetCurrentUser(), XString("Guest"));
}

TEST_F(CWPrefsTest, MovingTheResourceDrive) {
  struct Row {
    const char* path;
    char letter;
    const char* result;
  };
  // Only a colon in second place keeps the rest: "E:\kids" becomes "D:\kids". The share, the empty
  // path and the lone "E" have none there and shrink to the bare drive.
  const Row rows[] = {
      {"\\\\server\\share", 'D', "D:"},
      {"E:\\kids", 'D', "D:\\kids"},
      {"E:", 'D', "D:"},
      {"", 'F', "F:"},
      {"E", 'D', "D:"},
  };
  for (const Row& r : rows) {
    auto store = Store(std::string("[1.0]\r\nResource Path=\"") + r.path + "\"\r\n");
    CWPrefs prefs(*store);
    prefs.SetResourceDrive(r.letter);
    EXPECT_EQ(prefs.GetResourcePath(), XString(r.result)) << r.path;
    // The data folder must follow the drive at once, without another load.
    EXPECT_EQ(prefs.GetDataFolder(), XString(r.result) + "\\Data\\") << r.path;
  }
}

TEST_F(CWPrefsTest, SoundDeviceClassBySelection) {
  auto store = Store("[Special]\r\nSound SAL=0\r\n");
  CWPrefs prefs(*store);
  EXPECT_EQ(prefs.GetSoundDeviceClass(), CSoundDeviceClass::kNoSound);
  // The settings hold copies, so a change made in the store shows only after the next Load.
  store->SetInt(CWPrefs::kSpecial, CWPrefs::kSoundSal, 7);
  prefs.Load();
  EXPECT_EQ(prefs.GetSoundDeviceClass(), CSoundDeviceClass::kMilesSound);
  // Anything else takes the suggestion: the real device.
  store->SetInt(CWPrefs::kSpecial, CWPrefs::kSoundSal, 3);
  prefs.Load();
  EXPECT_EQ(prefs.GetSoundDeviceClass(), CSoundDeviceClass::kMilesSound);
}

TEST_F(CWPrefsTest, VolumeGoesToTheSoundSide) {
  // Without volume control the system's volume is always used.
  auto store = Store("[General]\r\nUse System Volume=false\r\n");
  EXPECT_TRUE(CWPrefs(*store).UseSystemVolume());

  CSoundDevice::SetHasVolumeControl(true);
  // A fresh store is needed because the temporary above saved its forced true into the first one
  // as it was destroyed.
  store = Store("[General]\r\nUse System Volume=false\r\n");
  CWPrefs prefs(*store);
  EXPECT_FALSE(prefs.UseSystemVolume());
  // No custom volume yet: the system's becomes it.
  EXPECT_EQ(prefs.GetCustomVolume(), 100);
  prefs.SetCustomVolume(30);
  XPoint volume;
  // Asks for the volume while the program manages it; the answer must be the system's 100, not the
  // 30 just set.
  CSoundDevice::ManageSysVolume(true, true, volume);
  EXPECT_EQ(volume, (XPoint{100, 100}));  // the system's, saved while managing
  // Handing control back must bring the system's 100 back as well, so the custom 30 does not
  // outlast the program's turn.
  prefs.SetUseSystemVolume(true);
  CSoundDevice::ManageSysVolume(false, true, volume);
  EXPECT_EQ(volume, (XPoint{100, 100}));
}

}  // namespace
