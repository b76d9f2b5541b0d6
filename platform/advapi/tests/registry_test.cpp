// The registry through ADVAPI32.DLL loaded at run time, as the setup loads
// it; the file it leaves read back by Python.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <string>

#include <gtest/gtest.h>

#include "advapi/advapi.h"
#include "machine/machine.h"
#include "module/module.h"
#include "testsupport/temp_dir.h"

namespace {

using testsupport::ReadFileBytes;
using testsupport::TempDir;

// The calls as the setup takes them from the library.
struct Advapi {
  // Members are initialized in the order they are declared, so the module must stay first: each
  // pointer below is looked up through it. Each test therefore asserts that the module is not null
  // before it makes a call.
  HMODULE module = LoadLibraryA("ADVAPI32.DLL");
  template <typename F>
  F Get(const char* name) {
    return reinterpret_cast<F>(GetProcAddress(module, name));
  }
  decltype(&RegOpenKeyA) open = Get<decltype(&RegOpenKeyA)>("RegOpenKeyA");
  decltype(&RegCreateKeyA) create = Get<decltype(&RegCreateKeyA)>("RegCreateKeyA");
  decltype(&RegSetValueA) setValue = Get<decltype(&RegSetValueA)>("RegSetValueA");
  decltype(&RegSetValueExA) setValueEx = Get<decltype(&RegSetValueExA)>("RegSetValueExA");
  decltype(&RegQueryValueA) queryValue = Get<decltype(&RegQueryValueA)>("RegQueryValueA");
  decltype(&RegQueryValueExA) queryValueEx = Get<decltype(&RegQueryValueExA)>("RegQueryValueExA");
  decltype(&RegDeleteKeyA) deleteKey = Get<decltype(&RegDeleteKeyA)>("RegDeleteKeyA");
  decltype(&RegFlushKey) flush = Get<decltype(&RegFlushKey)>("RegFlushKey");
  decltype(&RegCloseKey) close = Get<decltype(&RegCloseKey)>("RegCloseKey");
  ~Advapi() {
    if (module != nullptr) FreeLibrary(module);
  }
};

// The library is loaded with the members, before the constructor's body sets the machine root, and
// the registry file is not read until a test's first call. That is why a test can write its own
// REGISTRY.REG in its body. On the way out the destructor's body resets the root first, then api_
// unloads the library and root_ goes last, the reverse of their declaration.
class Registry : public ::testing::Test {
 protected:
  Registry() {
    mkdir(root_.File("c").c_str(), 0777);
    StandInSetMachineRoot(root_.path().c_str());
  }
  ~Registry() override { StandInSetMachineRoot(nullptr); }
  TempDir root_;
  Advapi api_;
};

TEST_F(Registry, LoadsUnderItsWindowsNameWithEveryCallTheSetupNeeds) {
  ASSERT_NE(api_.module, nullptr) << StandInLastLoadError();
  // The casts give the pointers one common type, without which the braced list could not be looped
  // over.
  for (void* call : {(void*)api_.open, (void*)api_.create, (void*)api_.setValue, (void*)api_.queryValue,
                     (void*)api_.queryValueEx, (void*)api_.deleteKey, (void*)api_.flush, (void*)api_.close})
    EXPECT_NE(call, nullptr);
}

// Writes three keys through the API, checks them with the API's own query, then has a Python
// script parse the saved file, so that a mistake shared by the library's reader and writer would
// still show.
TEST_F(Registry, DocumentClassKeysReadBackByAnIndependentReader) {
  ASSERT_NE(api_.module, nullptr);
  HKEY key;
  ASSERT_EQ(api_.create(HKEY_CLASSES_ROOT, "VarnokDorvel.Document", &key), ERROR_SUCCESS);
  // The length argument is 0, yet the whole text is stored: for REG_SZ it is taken up to its
  // terminating null. A null sub-key sets the default value of the key itself.
  ASSERT_EQ(api_.setValue(key, nullptr, REG_SZ, "VarnokDorvel 2.0 Document", 0), ERROR_SUCCESS);
  EXPECT_EQ(api_.flush(key), ERROR_SUCCESS);
  EXPECT_EQ(api_.close(key), ERROR_SUCCESS);
  // Creating a key that exists opens it and keeps its default value, which is still read back
  // further down.
  ASSERT_EQ(api_.create(HKEY_CLASSES_ROOT, "VarnokDorvel.Document", &key), ERROR_SUCCESS);
  // The sub-key path is relative to the open key, and its three missing levels are made by this
  // one call.
  ASSERT_EQ(api_.setValue(key, "shell\\open\\command", REG_SZ, "\"C:\\DORVEL\\DORVELD.EXE\" \"%1\"", 0),
            ERROR_SUCCESS);
  api_.close(key);
  ASSERT_EQ(api_.create(HKEY_CLASSES_ROOT, ".vdd", &key), ERROR_SUCCESS);
  // The literal is split because a hex escape takes in every hex digit after it, and the final e
  // would count as one.
  ASSERT_EQ(api_.setValue(key, nullptr, REG_SZ, "Gr\xfc\xdf" "e", 0), ERROR_SUCCESS);  // Latin-1 bytes
  EXPECT_EQ(api_.flush(key), ERROR_SUCCESS);
  api_.close(key);

  char value[64];
  LONG size = sizeof value;
  // Key names match without regard to case. The size returned counts the terminating null: 28
  // characters and the null make 29.
  EXPECT_EQ(api_.queryValue(HKEY_CLASSES_ROOT, "varnokdorvel.document\\SHELL\\open\\command", value, &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(value, "\"C:\\DORVEL\\DORVELD.EXE\" \"%1\"");
  EXPECT_EQ(size, 29);
  // Four bytes cannot hold the value, so the call fails and puts the size needed into the
  // variable: 25 characters and the null make 26.
  size = 4;
  EXPECT_EQ(api_.queryValue(HKEY_CLASSES_ROOT, "VarnokDorvel.Document", value, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 26);

  // configparser reads the file as INI once the REGEDIT4 line is dropped.
  std::string script = root_.File("read.py");
  FILE* py = fopen(script.c_str(), "w");
  ASSERT_NE(py, nullptr);
  // Interpolation is off because a value holds a percent sign, and optionxform keeps the case of
  // value names. The script is itself the format string of fprintf, so a percent sign added to it
  // would have to be doubled.
  fprintf(py,
          "import configparser,sys\n"
          "text=open(sys.argv[1],encoding='latin-1').read().split('\\n',1)[1]\n"
          "c=configparser.ConfigParser(interpolation=None,delimiters=('=',))\n"
          "c.optionxform=str\n"
          "c.read_string(text)\n"
          "print(c['HKEY_CLASSES_ROOT\\\\VarnokDorvel.Document']['@'])\n"
          "print(c['HKEY_CLASSES_ROOT\\\\VarnokDorvel.Document\\\\shell\\\\open\\\\command']['@'])\n"
          "print(c['HKEY_CLASSES_ROOT\\\\.vdd']['@'].encode('latin-1').hex())\n");
  fclose(py);
  std::string command = "python3 " + script + " " + root_.File("REGISTRY.REG") + " > " + root_.File("out.txt");
  // The status is not 0 when the script raises an error, as it does for a missing section and,
  // configparser being strict by default, for a section that occurs twice.
  ASSERT_EQ(system(command.c_str()), 0);
  std::vector<uint8_t> out = ReadFileBytes(root_.File("out.txt"));
  // The values come out as they stand in the file, with their outer quotes and with inner quotes
  // and backslashes escaped. The last one is printed as hex so that the output does not depend on
  // Python's output encoding: 22 is the quote at both ends, fc and df are the two Latin-1 letters.
  EXPECT_EQ(std::string(out.begin(), out.end()),
            "\"VarnokDorvel 2.0 Document\"\n\"\\\"C:\\\\DORVEL\\\\DORVELD.EXE\\\" \\\"%1\\\"\"\n"
            "224772fcdf6522\n");
}

TEST_F(Registry, OwnerDefaultsAndMissingKeys) {
  ASSERT_NE(api_.module, nullptr);
  HKEY key;
  // Opening does not make a missing key, so create has to come before the value can be set.
  EXPECT_EQ(api_.open(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", &key),
            ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(api_.create(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", &key), ERROR_SUCCESS);
  const char owner[] = "Jane Doe";
  // The Ex call takes its length from the caller, and sizeof includes the null. The query below
  // therefore reports 9 bytes for 8 characters.
  ASSERT_EQ(api_.setValueEx(key, "RegisteredOwner", 0, REG_SZ, reinterpret_cast<const BYTE*>(owner), sizeof owner),
            ERROR_SUCCESS);
  api_.close(key);

  ASSERT_EQ(api_.open(HKEY_LOCAL_MACHINE, "software\\microsoft\\windows\\currentversion", &key), ERROR_SUCCESS);
  char value[255];
  DWORD size = sizeof value, type = 0;
  EXPECT_EQ(api_.queryValueEx(key, "registeredowner", nullptr, &type, reinterpret_cast<BYTE*>(value), &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(value, "Jane Doe");
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(size, 9u);
  // The size is both input and output: the last query left 9 in it, so it is set to the full
  // buffer again.
  size = sizeof value;
  // A missing value gives the same error as a missing key, here on a key that is open.
  EXPECT_EQ(api_.queryValueEx(key, "RegisteredOrganization", nullptr, &type, reinterpret_cast<BYTE*>(value), &size),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(api_.close(key), ERROR_SUCCESS);
  EXPECT_EQ(api_.close(key), ERROR_INVALID_HANDLE);  // closed already
  EXPECT_EQ(api_.queryValueEx(key, "RegisteredOwner", nullptr, &type, reinterpret_cast<BYTE*>(value), &size),
            ERROR_INVALID_HANDLE);
  // A path with two dots as a name is refused as malformed; it is neither resolved to the parent
  // nor reported as not found.
  EXPECT_EQ(api_.open(HKEY_LOCAL_MACHINE, "SOFTWARE\\..\\SYSTEM", &key), ERROR_BADKEY);
}

// Tries a line break in each place where text reaches the file: value data, value name and key
// name. Then it checks that the refused calls left nothing behind and that the key still takes
// ordinary values.
TEST_F(Registry, LineBreaksThatWouldSplitTheFileAreRefused) {
  ASSERT_NE(api_.module, nullptr);
  HKEY key;
  ASSERT_EQ(api_.create(HKEY_CLASSES_ROOT, "Kept", &key), ERROR_SUCCESS);
  // Written out as it is, this text would end its own line and start a key line of its own, with a
  // default value under it.
  const char forged[] = "x\r\n[HKEY_LOCAL_MACHINE\\Forged]\r\n@=\"y\"";
  EXPECT_EQ(api_.setValueEx(key, "", 0, REG_SZ, reinterpret_cast<const BYTE*>(forged), sizeof forged),
            ERROR_INVALID_PARAMETER);
  const char plain[] = "ok";
  EXPECT_EQ(api_.setValueEx(key, "two\nlines", 0, REG_SZ, reinterpret_cast<const BYTE*>(plain), sizeof plain),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(api_.setValue(HKEY_CLASSES_ROOT, "Kept", REG_SZ, "a\nb", 0), ERROR_INVALID_PARAMETER);
  HKEY other;
  // A bad key name is reported as ERROR_BADKEY, while bad value names and data give
  // ERROR_INVALID_PARAMETER.
  EXPECT_EQ(api_.create(HKEY_CLASSES_ROOT, "A]\r\n[HKEY_LOCAL_MACHINE\\Forged", &other), ERROR_BADKEY);
  // Binary data may hold any byte: it is written as hex.
  const char bytes[] = "a\r\nb";
  // The length 4 leaves out the literal's null, so exactly a, CR, LF and b are stored, and the
  // same 4 bytes are expected back below.
  EXPECT_EQ(api_.setValueEx(key, "Bytes", 0, REG_BINARY, reinterpret_cast<const BYTE*>(bytes), 4), ERROR_SUCCESS);
  // The empty value name stands for the key's default value, which is what queryValue reads below.
  EXPECT_EQ(api_.setValueEx(key, "", 0, REG_SZ, reinterpret_cast<const BYTE*>(plain), sizeof plain), ERROR_SUCCESS);
  api_.close(key);
  EXPECT_EQ(api_.open(HKEY_LOCAL_MACHINE, "Forged", &other), ERROR_FILE_NOT_FOUND);
  char value[16];
  LONG size = sizeof value;
  EXPECT_EQ(api_.queryValue(HKEY_CLASSES_ROOT, "Kept", value, &size), ERROR_SUCCESS);
  EXPECT_STREQ(value, "ok");
  ASSERT_EQ(api_.open(HKEY_CLASSES_ROOT, "Kept", &key), ERROR_SUCCESS);
  char back[8] = {};
  DWORD type = 0, length = sizeof back;
  EXPECT_EQ(api_.queryValueEx(key, "Bytes", nullptr, &type, reinterpret_cast<BYTE*>(back), &length), ERROR_SUCCESS);
  EXPECT_EQ(std::string(back, length), std::string("a\r\nb"));
  api_.close(key);
}

TEST_F(Registry, DeletingKeys) {
  ASSERT_NE(api_.module, nullptr);
  HKEY key;
  ASSERT_EQ(api_.create(HKEY_CLASSES_ROOT, "A\\B", &key), ERROR_SUCCESS);
  api_.close(key);
  EXPECT_EQ(api_.deleteKey(HKEY_CLASSES_ROOT, "A"), ERROR_ACCESS_DENIED);  // has a sub-key
  EXPECT_EQ(api_.deleteKey(HKEY_CLASSES_ROOT, "a\\b"), ERROR_SUCCESS);
  // A was made by the create call for A\B, and it outlives B: it has to be deleted by a call of
  // its own.
  EXPECT_EQ(api_.deleteKey(HKEY_CLASSES_ROOT, "A"), ERROR_SUCCESS);
  EXPECT_EQ(api_.deleteKey(HKEY_CLASSES_ROOT, "A"), ERROR_FILE_NOT_FOUND);
  // An empty name would mean the predefined root itself, which cannot be deleted this way.
  EXPECT_EQ(api_.deleteKey(HKEY_CLASSES_ROOT, ""), ERROR_BADKEY);
  EXPECT_EQ(api_.open(HKEY_CLASSES_ROOT, "A", &key), ERROR_FILE_NOT_FOUND);
}

// Deep key lines cost what their length does: empty names are dropped, and
// a key read from a line is written back as that one line, however deep.
TEST_F(Registry, DeepKeyLinesLoadAndSaveAtTheirOwnSize) {
  ASSERT_NE(api_.module, nullptr);
  // The 300 backslashes hold only empty names between them, so the line means the key Empty
  // directly under the root.
  std::string empties = "[HKEY_CLASSES_ROOT\\Empty" + std::string(300, '\\') + "]\r\n@=\"flat\"\r\n";
  std::string deep = "[HKEY_CLASSES_ROOT";
  for (int i = 0; i < 300; ++i) deep += "\\k";
  deep += "]\r\n@=\"deep\"\r\n";
  std::string file = "REGEDIT4\r\n\r\n" + empties + "\r\n" + deep;
  FILE* out = fopen(root_.File("REGISTRY.REG").c_str(), "wb");
  ASSERT_NE(out, nullptr);
  fwrite(file.data(), 1, file.size(), out);
  fclose(out);

  char value[16];
  LONG size = sizeof value;
  EXPECT_EQ(api_.queryValue(HKEY_CLASSES_ROOT, "Empty", value, &size), ERROR_SUCCESS);
  EXPECT_STREQ(value, "flat");
  // The name without its opening bracket and root: 300 letters and the 299 backslashes between
  // them make 599 characters.
  std::string deepName = deep.substr(strlen("[HKEY_CLASSES_ROOT\\"), 300 * 2 - 1);
  size = sizeof value;
  EXPECT_EQ(api_.queryValue(HKEY_CLASSES_ROOT, deepName.c_str(), value, &size), ERROR_SUCCESS);
  EXPECT_STREQ(value, "deep");
  // The keys above a key read from the file are there, as a REGEDIT4
  // reader makes them.
  HKEY key;
  ASSERT_EQ(api_.open(HKEY_CLASSES_ROOT, "k\\k\\k", &key), ERROR_SUCCESS);
  api_.close(key);

  // A flushed change saves the file: the lines read as they were, the new
  // key after them.
  ASSERT_EQ(api_.setValue(HKEY_CLASSES_ROOT, "Other", REG_SZ, "x", 0), ERROR_SUCCESS);
  ASSERT_EQ(api_.flush(HKEY_CLASSES_ROOT), ERROR_SUCCESS);
  std::vector<uint8_t> saved = ReadFileBytes(root_.File("REGISTRY.REG"));
  std::string text(saved.begin(), saved.end());
  // The key line with 300 backslashes is expected back unshortened, and the keys implied above the
  // deep one get no lines of their own.
  EXPECT_EQ(text, file + "\r\n[HKEY_CLASSES_ROOT\\Other]\r\n@=\"x\"\r\n");

  // Deleting the deep key takes the keys that were there only for it.
  EXPECT_EQ(api_.deleteKey(HKEY_CLASSES_ROOT, deepName.c_str()), ERROR_SUCCESS);
  // Unlike a parent made by a create call, these parents came only from the deep key's line, so
  // even the topmost one is gone.
  EXPECT_EQ(api_.open(HKEY_CLASSES_ROOT, "k", &key), ERROR_FILE_NOT_FOUND);
  size = sizeof value;
  EXPECT_EQ(api_.queryValue(HKEY_CLASSES_ROOT, "Other", value, &size), ERROR_SUCCESS);
}

// Every line the calls do not change is written back as it was read: value
// types and continued lines this reader leaves alone, comments and repeated
// key lines; a change replaces its own line and an added value comes right
// under its key's last key line.
TEST_F(Registry, LinesNotChangedAreWrittenBackByteForByte) {
  ASSERT_NE(api_.module, nullptr);
  const std::string before =
      "REGEDIT4\r\n"
      "; kept as it is\r\n"
      "\r\n"
      "[HKEY_CLASSES_ROOT\\VarnokDorvel.Document]\r\n"
      "@=\"old\"\r\n"
      "\"Blob\"=hex:01,02,03,\\\r\n"
      "  04,05\r\n"
      "\"Expand\"=hex(2):25,00,50,00,00,00\r\n"
      "\"Multi\"=hex(7):61,00,00,00\r\n"
      "\"Quad\"=hex(b):01,00,00,00,00,00,00,00\r\n"
      "\"Count\"=dword:0000002a\r\n"
      "\r\n"
      "[HKEY_LOCAL_MACHINE\\Software]\r\n"
      "\"Odd\"=something this reader does not know\r\n"
      "\r\n"
      "[HKEY_CLASSES_ROOT\\VarnokDorvel.Document]\r\n"
      "\"Second\"=\"line of a repeated key\"\r\n";
  testsupport::WriteFileBytes(root_.File("REGISTRY.REG"), std::vector<uint8_t>(before.begin(), before.end()));
  HKEY key;
  // The key is in the file already, so this opens it and adds no line.
  ASSERT_EQ(api_.create(HKEY_CLASSES_ROOT, "VarnokDorvel.Document", &key), ERROR_SUCCESS);
  char blob[8];
  DWORD type = 0, length = sizeof blob;
  ASSERT_EQ(api_.queryValueEx(key, "Blob", nullptr, &type, reinterpret_cast<BYTE*>(blob), &length), ERROR_SUCCESS);
  // The value runs over two lines in the file; the backslash at the end of the first joins them
  // into five bytes.
  EXPECT_EQ(std::string(blob, length), std::string("\x01\x02\x03\x04\x05"));
  // Setting a value to what it holds changes nothing.
  ASSERT_EQ(api_.setValue(key, "", REG_SZ, "old", 0), ERROR_SUCCESS);
  ASSERT_EQ(api_.flush(key), ERROR_SUCCESS);
  std::vector<uint8_t> same = ReadFileBytes(root_.File("REGISTRY.REG"));
  // Holds whether the flush skipped the save or wrote the same bytes again.
  EXPECT_EQ(std::string(same.begin(), same.end()), before);

  ASSERT_EQ(api_.setValue(key, "", REG_SZ, "new", 0), ERROR_SUCCESS);
  const char text[] = "added";
  ASSERT_EQ(api_.setValueEx(key, "Added", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), sizeof text),
            ERROR_SUCCESS);
  ASSERT_EQ(api_.flush(key), ERROR_SUCCESS);
  api_.close(key);
  std::string after = before;
  // The old default value line is 7 characters long without its line end, which stays in place.
  after.replace(after.find("@=\"old\""), 7, "@=\"new\"");
  const std::string lastKeyLine = "[HKEY_CLASSES_ROOT\\VarnokDorvel.Document]\r\n\"Second\"";
  // The search text ends with the quoted name Second, 8 characters long. Stepping back over them
  // gives the position right after the key's last key line, where the added value belongs.
  after.insert(after.rfind(lastKeyLine) + lastKeyLine.size() - 8, "\"Added\"=\"added\"\r\n");
  std::vector<uint8_t> saved = ReadFileBytes(root_.File("REGISTRY.REG"));
  EXPECT_EQ(std::string(saved.begin(), saved.end()), after);
}

// A file that is not REGEDIT4 text is never written over: changes are
// refused and the reason names the file; a missing file is made.
TEST_F(Registry, AFileThatIsNotRegedit4IsLeftUntouched) {
  ASSERT_NE(api_.module, nullptr);
  using Problem = const char* (*)();
  // Not one of the calls in Advapi, so it is looked up here. It returns the text of the last
  // problem, which is empty once a save has worked.
  auto problem = reinterpret_cast<Problem>(GetProcAddress(api_.module, "StandInRegistryProblem"));
  ASSERT_NE(problem, nullptr);
  const std::string utf16("\xff\xfeW\0i\0n\0d\0o\0w\0s\0 \0R\0e\0g\0\r\0\n\0", 26);
  // The literal is split because the E would otherwise be read as part of the hex escape. The
  // explicit length keeps the zero bytes, at which a plain C string would end.
  const std::string junk("\x7f" "ELF\x01\x01\x01\0\0\0\0\0\0\0\0\0", 16);
  for (const std::string& content : {utf16, junk, std::string("REGEDIT5\r\n[HKEY_CLASSES_ROOT\\A]\r\n")}) {
    TempDir root;
    mkdir(root.File("c").c_str(), 0777);
    // Setting another root makes the library read that root's file, although it stays loaded; the
    // last part of this test relies on this too.
    StandInSetMachineRoot(root.path().c_str());
    testsupport::WriteFileBytes(root.File("REGISTRY.REG"), std::vector<uint8_t>(content.begin(), content.end()));
    HKEY key;
    EXPECT_EQ(api_.create(HKEY_CLASSES_ROOT, "VarnokDorvel.Document", &key), ERROR_ACCESS_DENIED);
    EXPECT_EQ(api_.setValue(HKEY_CLASSES_ROOT, ".vdd", REG_SZ, "x", 0), ERROR_ACCESS_DENIED);
    EXPECT_EQ(api_.flush(HKEY_CLASSES_ROOT), ERROR_ACCESS_DENIED);
    std::vector<uint8_t> kept = ReadFileBytes(root.File("REGISTRY.REG"));
    EXPECT_EQ(std::string(kept.begin(), kept.end()), content);
    EXPECT_NE(std::string(problem()).find("REGISTRY.REG is not REGEDIT4"), std::string::npos) << problem();
    // A refused change must not even begin a save, which would go through a file of this name.
    EXPECT_FALSE(testsupport::FileExists(root.File("REGISTRY.REG.new")));
  }
  // The fixture's own root has no registry file yet, so the same calls now succeed.
  StandInSetMachineRoot(root_.path().c_str());
  EXPECT_EQ(api_.setValue(HKEY_CLASSES_ROOT, ".vdd", REG_SZ, "x", 0), ERROR_SUCCESS);
  EXPECT_EQ(api_.flush(HKEY_CLASSES_ROOT), ERROR_SUCCESS);
  std::vector<uint8_t> made = ReadFileBytes(root_.File("REGISTRY.REG"));
  // A file made from nothing gets the header line and a key line for the root itself, ahead of the
  // new key.
  EXPECT_EQ(std::string(made.begin(), made.end()), "REGEDIT4\r\n\r\n[HKEY_CLASSES_ROOT]\r\n\r\n[HKEY_CLASSES_ROOT\\.vdd]\r\n@=\"x\"\r\n");
  EXPECT_STREQ(problem(), "");
}

// The file is read once: what changes it afterwards is not seen, and a save
// that fails says why and leaves the file as it was.
TEST_F(Registry, ReadOnceAndAFailedSaveIsReported) {
  ASSERT_NE(api_.module, nullptr);
  using Problem = const char* (*)();
  auto problem = reinterpret_cast<Problem>(GetProcAddress(api_.module, "StandInRegistryProblem"));
  ASSERT_NE(problem, nullptr);
  // These lines end in a bare LF, which the reader accepts as well as CR LF.
  const std::string first = "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\A]\n@=\"one\"\n";
  testsupport::WriteFileBytes(root_.File("REGISTRY.REG"), std::vector<uint8_t>(first.begin(), first.end()));
  char value[16];
  LONG size = sizeof value;
  ASSERT_EQ(api_.queryValue(HKEY_CLASSES_ROOT, "A", value, &size), ERROR_SUCCESS);
  EXPECT_STREQ(value, "one");
  const std::string second = "REGEDIT4\n\n[HKEY_CLASSES_ROOT\\A]\n@=\"two\"\n";
  testsupport::WriteFileBytes(root_.File("REGISTRY.REG"), std::vector<uint8_t>(second.begin(), second.end()));
  size = sizeof value;
  ASSERT_EQ(api_.queryValue(HKEY_CLASSES_ROOT, "A", value, &size), ERROR_SUCCESS);
  EXPECT_STREQ(value, "one");

  // A directory under the name the save writes to first makes that write fail, while REGISTRY.REG
  // itself stays writable.
  ASSERT_EQ(mkdir(root_.File("REGISTRY.REG.new").c_str(), 0777), 0);
  // Setting a value succeeds because it changes only what is held in memory; the failure appears
  // at the flush.
  ASSERT_EQ(api_.setValue(HKEY_CLASSES_ROOT, "B", REG_SZ, "b", 0), ERROR_SUCCESS);
  EXPECT_EQ(api_.flush(HKEY_CLASSES_ROOT), ERROR_ACCESS_DENIED);
  EXPECT_NE(std::string(problem()).find("REGISTRY.REG could not be saved: "), std::string::npos) << problem();
  EXPECT_NE(std::string(problem()).find("Is a directory"), std::string::npos) << problem();
  std::vector<uint8_t> kept = ReadFileBytes(root_.File("REGISTRY.REG"));
  // The file still holds the text written from outside, not the older state the library has in
  // memory.
  EXPECT_EQ(std::string(kept.begin(), kept.end()), second);
}

}  // namespace
