#include "host/rtl/inifiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/host/rtl/TempDir.h"

using namespace host;
using rtltest::TempDir;

TEST(IniFile, RoundTripInTheHostFormat) {
  TempDir t;
  const std::string path = t.Path("lorvind.ini");
  {
    TIniFile ini(path);
    EXPECT_FALSE(t.Exists("lorvind.ini"));  // reading alone makes nothing
    EXPECT_EQ(ini.ReadString("Mappen", "DOELMAP", "none"), "none");
    EXPECT_FALSE(t.Exists("lorvind.ini"));
    ini.WriteInteger("Scherm", "Windowstate", 2);
    ini.WriteInteger("Scherm", "Width", -832);
    ini.WriteString("Mappen", "DOELMAP", "/HOME/LEZER/BOEKEN\\");
    ini.WriteBool("Mappen", "Wissen", true);
    ini.WriteString("Mappen", "DROPBOX", "");
    ini.WriteInteger("Scherm", "Windowstate", 0);  // replaces, does not add
  }
  EXPECT_EQ(t.Read("lorvind.ini"),
            "[Scherm]\r\nWindowstate=0\r\nWidth=-832\r\n\r\n"
            "[Mappen]\r\nDOELMAP=/HOME/LEZER/BOEKEN\\\r\nWissen=1\r\nDROPBOX=\r\n");
  TIniFile ini(path);
  EXPECT_EQ(ini.ReadInteger("Scherm", "Windowstate", 9), 0);
  EXPECT_EQ(ini.ReadInteger("Scherm", "Width", 9), -832);
  EXPECT_EQ(ini.ReadString("Mappen", "DOELMAP", ""), "/HOME/LEZER/BOEKEN\\");
  EXPECT_TRUE(ini.ReadBool("Mappen", "Wissen", false));
  EXPECT_EQ(ini.ReadString("Mappen", "DROPBOX", "x"), "");
  EXPECT_EQ(t.List(), std::vector<std::string>{"lorvind.ini"});  // no temporary files left
}

TEST(IniFile, MissingAndMalformedValuesGiveTheDefault) {
  struct Case {
    const char* Raw;
    int Int;
    bool Bool;
  } cases[] = {
      {"12", 12, true},          {"0x1F", 31, true},    {"0X10", 16, true},  {"-5", -5, true},
      {" 7 ", 7, true},          {"0", 0, false},       {"1", 1, true},      {"2", 2, true},
      {"12abc", 832, true},      {"", 832, true},       {"1.5", 832, true},  {"yes", 832, true},
      {"99999999999", 832, true}, {"0x", 832, true},    {"0xFFFFFFFF", -1, true},
  };
  TempDir t;
  std::string text = "[S]\r\n";
  for (size_t i = 0; i < std::size(cases); ++i) text += "k" + std::to_string(i) + "=" + cases[i].Raw + "\r\n";
  t.Write("s.ini", text);
  TIniFile ini(t.Path("s.ini"));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::string key = "k" + std::to_string(i);
    EXPECT_EQ(ini.ReadInteger("S", key, 832), cases[i].Int) << cases[i].Raw;
    EXPECT_EQ(ini.ReadBool("S", key, true), cases[i].Bool) << cases[i].Raw;
  }
  EXPECT_EQ(ini.ReadInteger("S", "absent", 111), 111);
  EXPECT_EQ(ini.ReadInteger("Absent", "k0", 191), 191);
  EXPECT_FALSE(ini.ReadBool("S", "absent", false));
  EXPECT_EQ(ini.ReadFloat("S", "k4", 0.5), 7.0);
  EXPECT_EQ(ini.ReadFloat("S", "k8", 0.5), 0.5);
}

TEST(IniFile, LongValuesAreCutAt2047Characters) {
  TempDir t;
  const std::string longValue(3000, 'v');
  t.Write("s.ini", "[S]\r\nlong=" + longValue + "\r\n");
  TIniFile ini(t.Path("s.ini"));
  EXPECT_EQ(ini.ReadString("S", "long", ""), longValue.substr(0, 2047));
  TMemIniFile mem(t.Path("s.ini"));
  EXPECT_EQ(mem.ReadString("S", "long", ""), longValue);
}

TEST(IniFile, AFileWrittenByHandReadsBackAndKeepsItsLines) {
  TempDir t;
  const std::string hand =
      "; instellingen\r\n"
      "[scherm]\r\n"
      "  WIDTH = 900 \r\n"
      "; hoogte volgt\r\n"
      "HEIGHT=700\r\n"
      "\r\n"
      "[MAPPEN]\r\n"
      "Beginmap=\"/home/lezer/downloads/\"\r\n"
      "loose line\r\n";
  t.Write("hand.ini", hand);
  TIniFile ini(t.Path("hand.ini"));
  EXPECT_EQ(ini.ReadInteger("Scherm", "Width", 0), 900);
  EXPECT_EQ(ini.ReadInteger("SCHERM", "height", 0), 700);
  EXPECT_EQ(ini.ReadString("Mappen", "BEGINMAP", ""), "/home/lezer/downloads/");  // quotes dropped
  TStringList sections, keys;
  ini.ReadSections(sections);
  EXPECT_EQ(sections.GetCommaText(), "scherm,MAPPEN");
  ini.ReadSection("mappen", keys);
  EXPECT_EQ(keys.GetCommaText(), "Beginmap");
  EXPECT_TRUE(ini.SectionExists("Mappen"));
  EXPECT_TRUE(ini.ValueExists("scherm", "width"));
  EXPECT_FALSE(ini.ValueExists("scherm", "Top"));

  ini.WriteInteger("Scherm", "Width", 1000);
  ini.WriteInteger("Scherm", "Top", 5);
  EXPECT_EQ(t.Read("hand.ini"),
            "; instellingen\r\n"
            "[scherm]\r\n"
            "WIDTH=1000\r\n"
            "; hoogte volgt\r\n"
            "HEIGHT=700\r\n"
            "Top=5\r\n"
            "\r\n"
            "[MAPPEN]\r\n"
            "Beginmap=\"/home/lezer/downloads/\"\r\n"
            "loose line\r\n");

  // Another program adds a section while this object lives: the next read
  // sees it, and the next write keeps it.
  t.Write("hand.ini", t.Read("hand.ini") + "[Ander]\r\nsleutel=waarde\r\n");
  EXPECT_EQ(ini.ReadString("ANDER", "Sleutel", ""), "waarde");
  ini.WriteInteger("Scherm", "Top", 6);
  EXPECT_EQ(ini.ReadInteger("scherm", "top", 0), 6);
  EXPECT_NE(t.Read("hand.ini").find("\r\n[Ander]\r\nsleutel=waarde\r\n"), std::string::npos);
}

TEST(IniFile, LineEndsOfAnyKindAndAnEditorsByteOrderMark) {
  TempDir t;
  t.Write("lf.ini", "\xEF\xBB\xBF[A]\nx=caf\xC3\xA9\ry=2\r\n");
  TIniFile ini(t.Path("lf.ini"));
  EXPECT_EQ(ini.ReadString("a", "x", ""), "caf\xE9");
  EXPECT_EQ(ini.ReadInteger("a", "y", 0), 2);
}

TEST(IniFile, EraseAndDelete) {
  TempDir t;
  TIniFile ini(t.Path("e.ini"));
  ini.WriteString("One", "a", "1");
  ini.WriteString("Two", "b", "2");
  ini.WriteString("Two", "c", "3");
  ini.DeleteKey("two", "B");
  ini.EraseSection("ONE");
  EXPECT_EQ(t.Read("e.ini"), "[Two]\r\nc=3\r\n");
  TStringList values;
  ini.ReadSectionValues("Two", values);
  EXPECT_EQ(values.GetText(), "c=3\r\n");
  ini.EraseSection("Absent");
}

TEST(IniFile, TheFileIsReplacedWholeNeverRewrittenInPlace) {
  TempDir t;
  TIniFile ini(t.Path("a.ini"));
  ini.WriteString("S", "k", "1");
  struct stat before{}, after{};
  ASSERT_EQ(stat(t.Path("a.ini").c_str(), &before), 0);
  ini.WriteString("S", "k", "2");
  ASSERT_EQ(stat(t.Path("a.ini").c_str(), &after), 0);
  EXPECT_NE(before.st_ino, after.st_ino);
  EXPECT_EQ(t.List(), std::vector<std::string>{"a.ini"});
}

TEST(IniFile, WritesThatCannotHappenRaiseAndDestroyNothing) {
  TempDir t;
  TIniFile missingFolder(t.Path("no/such/folder/x.ini"));
  EXPECT_THROW(missingFolder.WriteString("S", "k", "v"), EIniFileException);
  EXPECT_FALSE(t.Exists("no"));

  // Something that cannot be read as a file must not be replaced by one.
  std::filesystem::create_directory(t.Path("dir.ini"));
  t.Write("dir.ini/inside", "keep");
  TIniFile notAFile(t.Path("dir.ini"));
  EXPECT_EQ(notAFile.ReadString("S", "k", "def"), "def");
  EXPECT_THROW(notAFile.WriteString("S", "k", "v"), EIniFileException);
  EXPECT_EQ(t.Read("dir.ini/inside"), "keep");

  // A read-only settings file is not replaced.
  t.Write("ro.ini", "[S]\r\nk=old\r\n");
  chmod(t.Path("ro.ini").c_str(), 0444);
  TIniFile readOnly(t.Path("ro.ini"));
  EXPECT_THROW(readOnly.WriteString("S", "k", "new"), EIniFileException);
  EXPECT_EQ(readOnly.ReadString("S", "k", ""), "old");

  // Names and values that would change the file's structure.
  TIniFile ini(t.Path("ok.ini"));
  ini.WriteString("S", "k", "v");
  EXPECT_THROW(ini.WriteString("S", "k", "two\r\n[Other]"), EIniFileException);
  EXPECT_THROW(ini.WriteString("S", "a=b", "v"), EIniFileException);
  EXPECT_THROW(ini.WriteString("S]x", "k", "v"), EIniFileException);
  EXPECT_THROW(ini.WriteString("S", "", "v"), EIniFileException);
  EXPECT_EQ(t.Read("ok.ini"), "[S]\r\nk=v\r\n");
}

TEST(IniFile, ALinkedSettingsFileStaysLinked) {
  TempDir t;
  t.Write("real/settings.ini", "[S]\r\nk=1\r\n");
  std::filesystem::create_symlink(t.Path("real/settings.ini"), t.Path("link.ini"));
  TIniFile ini(t.Path("link.ini"));
  ini.WriteString("S", "k", "2");
  EXPECT_TRUE(std::filesystem::is_symlink(t.Path("link.ini")));
  EXPECT_EQ(t.Read("real/settings.ini"), "[S]\r\nk=2\r\n");
}

TEST(MemIniFile, WritesOnlyOnUpdateFile) {
  TempDir t;
  TMemIniFile mem(t.Path("m.ini"));
  mem.WriteString("S", "k", "v");
  EXPECT_FALSE(t.Exists("m.ini"));
  EXPECT_EQ(mem.ReadString("s", "K", ""), "v");
  mem.UpdateFile();
  EXPECT_EQ(t.Read("m.ini"), "[S]\r\nk=v\r\n");
  t.Write("m.ini", "[S]\r\nk=changed\r\n");
  EXPECT_EQ(mem.ReadString("S", "k", ""), "v");
  mem.Rename(t.Path("m.ini"), true);
  EXPECT_EQ(mem.ReadString("S", "k", ""), "changed");
}
