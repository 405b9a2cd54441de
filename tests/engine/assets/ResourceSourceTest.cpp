// The resource store's two sources: a folder and a zip archive. Both refuse
// what leads outside their root; an archive is checked whole when it opens.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/FolderSource.h"
#include "engine/assets/Resources.h"
#include "tests/engine/assets/CountingFolder.h"
#include "engine/assets/ZipSource.h"
#include "engine/core/Log.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// A fresh, existing directory for one test. The name tells apart several Dirs living in the same
// test, and the process id those of parallel runs.
struct Dir {
  fs::path root;
  explicit Dir(const std::string& name)
      : root(fs::temp_directory_path() / ("tovrin_src_" + name + "_" + std::to_string(::getpid()))) {
    fs::remove_all(root);
    fs::create_directories(root);
  }
  ~Dir() {
    std::error_code ec;
    // The overload with an error code reports a failed removal instead of throwing, which in a
    // destructor would end the whole test run.
    fs::remove_all(root, ec);
  }
  void Put(const fs::path& rel, const std::string& text) const {
    fs::create_directories((root / rel).parent_path());
    std::ofstream(root / rel, std::ios::binary) << text;
  }
};

// For a symbolic link, data holds the path it points to.
struct Entry {
  std::string name;
  std::string data;
  bool symlink = false;
};

// Writes an archive with libzip, entries in the order given.
void WriteZip(const fs::path& file, const std::vector<Entry>& entries) {
  int err = 0;
  zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  // A failed ASSERT returns from this helper alone; the calling test is marked as failed but runs
  // on.
  ASSERT_NE(z, nullptr);
  for (auto& e : entries) {
    // The final 0 leaves the bytes in the caller's hands. libzip reads them when the archive is
    // closed, so the entries must stay alive until zip_close returns.
    zip_source_t* s = zip_source_buffer(z, e.data.data(), e.data.size(), 0);
    ASSERT_NE(s, nullptr);
    // ZIP_FL_OVERWRITE off: a second entry of the same name is refused by
    // libzip's writer, so duplicates are made by the raw names below.
    zip_int64_t i = zip_file_add(z, e.name.c_str(), s, ZIP_FL_ENC_RAW);
    ASSERT_GE(i, 0) << e.name << ": " << zip_strerror(z);
    // Zip has no entry type for links: the Unix file mode sits in the upper 16 bits of the
    // external attributes, hence the shift.
    if (e.symlink)
      zip_file_set_external_attributes(z, static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_UNIX,
                                       static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
  }
  // The archive is written to disk here, so a write error shows up at this call and not at the
  // additions above.
  ASSERT_EQ(zip_close(z), 0);
}

std::string ReadAll(const fs::path& f) {
  std::ifstream in(f, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}


// Resets the store to the game's folder when a test ends.
struct StoreScope {
  ~StoreScope() { Resources::SetRoot("resources"); }
};

}  // namespace

TEST(FolderSource, LinksInsideAreFollowedLinksOutsideReadAsMissing) {
  Dir outside("outside"), store("store");
  outside.Put("secret.txt", "secret");
  outside.Put("dir/x.txt", "x");
  store.Put("ui/a.txt", "hello");
  // The links cover an absolute target inside the root, a relative one, an absolute one outside,
  // one climbing out by "..", a linked directory and a target that does not exist. The ".." link
  // works because both Dirs are siblings in the temp directory: two steps up from store/ui lead
  // there.
  fs::create_symlink(store.root / "ui" / "a.txt", store.root / "ui" / "inside.txt");
  fs::create_symlink("a.txt", store.root / "ui" / "relative.txt");
  fs::create_symlink(outside.root / "secret.txt", store.root / "ui" / "out.txt");
  fs::create_symlink("../../" + outside.root.filename().string() + "/secret.txt", store.root / "ui" / "dotdot.txt");
  fs::create_directory_symlink(outside.root / "dir", store.root / "linked");
  fs::create_symlink(store.root / "nowhere.txt", store.root / "dangling.txt");

  FolderSource src(store.root.string());
  EXPECT_EQ(src.Read("ui/a.txt").value_or("?"), "hello");
  EXPECT_EQ(src.Read("ui/inside.txt").value_or("?"), "hello");
  EXPECT_EQ(src.Read("ui/relative.txt").value_or("?"), "hello");
  // A directory and a name that was never there must look just like the links leading out: no
  // content, and not a file.
  for (const char* bad : {"ui/out.txt", "ui/dotdot.txt", "linked/x.txt", "dangling.txt", "ui", "nothing.txt"}) {
    EXPECT_FALSE(src.Read(bad).has_value()) << bad;
    EXPECT_FALSE(src.IsFile(bad)) << bad;
  }
}

TEST(FolderSource, TheRootMayItselfBeALink) {
  Dir real("realroot"), links("links");
  real.Put("refdata/t.txt", "table");
  // Resolved file paths lie under realroot, not under links/res. A check that held them against
  // the root as it was given would refuse every file here.
  fs::create_directory_symlink(real.root, links.root / "res");
  FolderSource src((links.root / "res").string());
  EXPECT_EQ(src.Read("refdata/t.txt").value_or("?"), "table");
}

TEST(ZipSource, ReadsWhatTheFolderHolds) {
  Dir d("zipok");
  WriteZip(d.root / "game.zip", {{"Prefab/", ""},
                                 {"Prefab/A.json", R"({"name":"A"})"},
                                 {"refdata/T.txt", "a\tb\n"},
                                 {"Sound/empty.wav", ""}});
  std::string why;
  auto src = ZipSource::Open((d.root / "game.zip").string(), why);
  ASSERT_TRUE(src) << why;
  // Three, not four: the folder entry "Prefab/" is not counted.
  EXPECT_EQ(src->size(), 3u);
  EXPECT_EQ(src->Read("Prefab/A.json").value_or("?"), R"({"name":"A"})");
  EXPECT_EQ(src->Read("Sound/empty.wav").value_or("?"), "");
  EXPECT_FALSE(src->Read("Prefab").has_value());  // a folder is not a file
  EXPECT_FALSE(src->IsFile("refdata/t.txt"));     // names are case-sensitive

  StoreScope scope;
  ASSERT_TRUE(Resources::Open((d.root / "game.zip").string(), why)) << why;
  EXPECT_EQ(Resources::Root(), (d.root / "game.zip").string());
  EXPECT_EQ(Resources::LoadText("refdata/T").value_or("?"), "a\tb\n");
  // The fallback is a JSON null, whose "name" is null as well, so a failed load shows as a
  // mismatch here.
  EXPECT_EQ(Resources::LoadJson("Prefab/A").value_or(nullptr)["name"], "A");
  EXPECT_TRUE(Resources::Exists("Prefab/A", ".json"));
  // A name must already be in its plain form. "Prefab/../Prefab/A" would lead back to an existing
  // file and is still refused.
  for (const char* bad : {"/Prefab/A", "Prefab/../Prefab/A", "./Prefab/A", "Prefab\\A"})
    EXPECT_FALSE(Resources::LoadJson(bad).has_value()) << bad;
}

TEST(ZipSource, BadArchivesAreRefusedWithOneLine) {
  Dir d("zipbad");
  // Writes an archive and returns its path, so that the table below can build its archives in
  // place.
  auto zip = [&](const std::string& name, const std::vector<Entry>& entries) {
    WriteZip(d.root / name, entries);
    return (d.root / name).string();
  };
  std::string good = zip("good.zip", {{"refdata/T.txt", std::string(4000, 'a') + "end"}});
  // A zip keeps its directory at the end, so the half copy loses it and cannot be opened at all.
  // The changed byte leaves that directory intact and shows only when the entry's data is checked.
  std::string bytes = ReadAll(good);

  // Damaged copies of a good archive: cut short, and one byte of the
  // compressed data changed (the entry's checksum no longer holds).
  std::ofstream(d.root / "short.zip", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  std::string flipped = bytes;
  // The first match is the name in the entry's local header, ahead of its copy in the directory at
  // the end. 13 is the length of the name, and 4 more bytes step into the data behind it.
  size_t data = bytes.find("refdata/T.txt") + 13 + 4;  // inside the first entry's compressed bytes
  // XOR with a nonzero value is sure to change the byte, whatever it was.
  flipped[data] = static_cast<char>(flipped[data] ^ 0x55);
  std::ofstream(d.root / "flipped.zip", std::ios::binary) << flipped;
  std::ofstream(d.root / "text.zip") << "this is not an archive\n";

  struct Case {
    std::string archive;
    std::string says;  // part of the error line
  };
  // Each bad name is refused as written, even beside a good entry as in dotdot.zip. The control
  // character must appear escaped in the message, or the error would run over two lines.
  std::vector<Case> cases = {
      {(d.root / "missing.zip").string(), "cannot be opened"},
      {(d.root / "text.zip").string(), "cannot be opened"},
      {(d.root / "short.zip").string(), "cannot be opened"},
      {(d.root / "flipped.zip").string(), "is damaged"},
      {zip("dotdot.zip", {{"ok.txt", "1"}, {"../evil.txt", "2"}}), "entry \"../evil.txt\" leads outside the archive"},
      {zip("inner.zip", {{"ui/../../evil.txt", "2"}}), "leads outside the archive"},
      {zip("abs.zip", {{"/etc/evil.txt", "2"}}), "entry \"/etc/evil.txt\" leads outside the archive"},
      {zip("back.zip", {{"ui\\..\\evil.txt", "2"}}), "leads outside the archive"},
      {zip("drive.zip", {{"C:/evil.txt", "2"}}), "leads outside the archive"},
      {zip("ctrl.zip", {{"ui/a\nb.txt", "2"}}), "entry \"ui/a\\x0ab.txt\" leads outside the archive"},
      {zip("link.zip", {{"ui/a.txt", "/etc/passwd", true}}), "entry \"ui/a.txt\" is a symbolic link"},
  };
  StoreScope scope;
  Dir folder("zipbad_folder");
  // Gives the store known content before the failures, so that a refused archive which replaced it
  // anyway would be noticed.
  folder.Put("refdata/T.txt", "folder");
  Resources::SetRoot(folder.root.string());
  for (auto& c : cases) {
    std::string why;
    EXPECT_EQ(ZipSource::Open(c.archive, why), nullptr) << c.archive;
    EXPECT_NE(why.find(c.says), std::string::npos) << c.archive << ": " << why;
    EXPECT_EQ(why.find('\n'), std::string::npos) << why;
    // Searching backwards from position 0 can match only there, so this tests that the message
    // starts with the archive's path.
    EXPECT_EQ(why.rfind("resource archive " + c.archive, 0), 0u) << why;
    // The store keeps what it had.
    why.clear();
    EXPECT_FALSE(Resources::Open(c.archive, why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(Resources::LoadText("refdata/T").value_or("?"), "folder") << c.archive;
  }
  std::string why;
  EXPECT_TRUE(ZipSource::Open(good, why)) << why;
  // A path where nothing exists gets its own message from Resources::Open, unlike the "cannot be
  // opened" of ZipSource::Open.
  EXPECT_FALSE(Resources::Open((d.root / "nothing").string(), why));
  EXPECT_NE(why.find("no such folder or archive"), std::string::npos) << why;
}

TEST(ZipSource, AnEntryTwiceIsRefused) {
  Dir d("zipdup");
  // libzip will not write one name twice, so the second copy is made by
  // renaming an entry in the finished archive's bytes.
  WriteZip(d.root / "dup.zip", {{"ui/a.txt", "1"}, {"ui/b.txt", "2"}});
  std::string bytes = ReadAll(d.root / "dup.zip");
  // The name stands in the local header and again in the directory at the end, and both copies
  // must change to agree. Offset 3 skips "ui/"; swapping one letter keeps the length, so every
  // offset stored in the archive still holds.
  for (size_t at = bytes.find("ui/b.txt"); at != std::string::npos; at = bytes.find("ui/b.txt", at + 1))
    bytes[at + 3] = 'a';
  std::ofstream(d.root / "dup.zip", std::ios::binary | std::ios::trunc) << bytes;
  std::string why;
  EXPECT_EQ(ZipSource::Open((d.root / "dup.zip").string(), why), nullptr);
  // libzip itself may refuse the name on opening; either way one clear line.
  EXPECT_TRUE(why.find("appears twice") != std::string::npos || why.find("already exists") != std::string::npos)
      << why;
}

TEST(Resources, AFileOverItsLimitIsRefusedByItsSizeWithoutBeingRead) {
  Dir d("limit");
  // Exactly at the limit of 1000 used below, which is still allowed.
  d.Put("Level/at.txt", std::string(1000, 'a'));
  d.Put("Level/over.txt", "");
  fs::resize_file(d.root / "Level/over.txt", std::uintmax_t{64} << 20);  // sparse: nothing on disk
  d.Put("Prefab/Big.json", "");
  // 5 << 20 is 5242880 bytes, above the 4194304 that LoadPrefab applies without being told.
  fs::resize_file(d.root / "Prefab/Big.json", std::uintmax_t{5} << 20);

  std::map<std::string, int> reads;
  // Declared after d and reads, so it is destroyed first: the store is reset while the folder and
  // the map behind its counting source still exist.
  StoreScope scope;
  Resources::SetSource(std::make_unique<CountingFolder>(d.root.string(), reads));
  log::Capture cap;
  EXPECT_EQ(Resources::LoadText("Level/at", 1000, "level file").value_or("?").size(), 1000u);
  EXPECT_FALSE(Resources::LoadText("Level/over", 1000, "level file"));
  EXPECT_TRUE(cap.Has(log::Level::Error, "level file Level/over is 67108864 bytes, more than the limit of 1000"));
  EXPECT_FALSE(Resources::LoadPrefab("Prefab/Big"));
  EXPECT_TRUE(cap.Has(log::Level::Error, "template Prefab/Big is 5242880 bytes, more than the limit of 4194304"));
  EXPECT_FALSE(Resources::LoadText("Level/none", 1000, "level file"));
  // Two errors for three failed loads: a missing file is not logged as one.
  EXPECT_EQ(cap.Count(log::Level::Error), 2);

  EXPECT_EQ(reads["Level/at.txt"], 1);
  // count looks without inserting, whereas the brackets would add an entry of zero for the name.
  EXPECT_EQ(reads.count("Level/over.txt"), 0u);
  EXPECT_EQ(reads.count("Prefab/Big.json"), 0u);
  // Without a limit a file is read as before.
  EXPECT_EQ(Resources::LoadText("Level/at").value_or("?").size(), 1000u);
}

TEST(ResourceSource, BothSourcesGiveAFilesSizeWithoutReadingIt) {
  Dir d("sizes");
  d.Put("ui/a.txt", "hello");
  d.Put("ui/empty.txt", "");
  FolderSource folder(d.root.string());
  WriteZip(d.root / "game.zip", {{"ui/a.txt", "hello"}, {"ui/empty.txt", ""}});
  std::string why;
  auto zip = ZipSource::Open((d.root / "game.zip").string(), why);
  ASSERT_TRUE(zip) << why;
  // The casts give both pointers one type, which the braced list needs.
  for (const ResourceSource* src : {static_cast<const ResourceSource*>(&folder), static_cast<const ResourceSource*>(zip.get())}) {
    // 99 is the size of neither file, so a missing size cannot pass for a right one, least of all
    // for the 0 of the empty file.
    EXPECT_EQ(src->Size("ui/a.txt").value_or(99), 5u) << src->Where();
    EXPECT_EQ(src->Size("ui/empty.txt").value_or(99), 0u) << src->Where();
    EXPECT_FALSE(src->Size("ui/none.txt")) << src->Where();
    // The archive has no entry "ui", only names that begin with it, while the folder has a real
    // directory; both must report no size.
    EXPECT_FALSE(src->Size("ui")) << src->Where();
  }
}
