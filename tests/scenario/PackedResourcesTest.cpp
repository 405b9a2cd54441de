// The game played from a packed archive of its resources, as a phone
// package carries them: the pack is the same bytes every time, the game
// plays from it exactly as from the folder, and a bad archive stops the
// game before it starts.
#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tests/scenario/Headless.h"

using namespace tovrin::test;
namespace fs = std::filesystem;

namespace {

const std::string kSource = TOVRIN_SOURCE_DIR;

// Returns the packing script's exit status, or -1 when it did not exit normally. Its output is
// thrown away, so a failure shows only as a nonzero result.
int Pack(const fs::path& out, const std::string& from = kSource + "/resources") {
  std::string cmd = "python3 " + ShellQuote(kSource + "/tools/pack_resources.py") + " --from " + ShellQuote(from) +
                    " --out " + ShellQuote(out.string()) + " > /dev/null 2>&1";
  int rc = std::system(cmd.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

std::string Bytes(const fs::path& f) {
  std::ifstream in(f, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A headless run with the given resource store; the trace goes to work.
HeadlessResult PlayFrom(const std::string& resources, const fs::path& work, const std::string& input,
                   const std::string& seconds) {
  // The folder must exist first: the input script is written into it, and the shell opens out.txt
  // there before it starts the game.
  fs::create_directories(work);
  auto inPath = work / "input.txt";
  std::ofstream(inPath) << input;
  std::string cmd = ShellQuote(TOVRIN_BINARY) + " run --headless --resources " + ShellQuote(resources) +
                    " --data-dir " + ShellQuote((work / "data").string()) + " --seconds " + seconds + " --input " +
                    ShellQuote(inPath.string()) + " --trace " + ShellQuote((work / "trace.jsonl").string()) + " > " +
                    ShellQuote((work / "out.txt").string()) + " 2>&1";
  int rc = std::system(cmd.c_str());
  HeadlessResult r;
  r.exitCode = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  // A file that was never written reads as an empty string, so a run stopped before its trace
  // gives an empty traceText and no events, not an error here.
  r.output = Bytes(work / "out.txt");
  r.traceText = Bytes(work / "trace.jsonl");
  std::istringstream lines(r.traceText);
  // Each non-empty line has to be a whole JSON value; parse throws on a broken one, which fails
  // the test.
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) r.trace.push_back(nlohmann::json::parse(line));
  return r;
}

// A test's own folder, emptied at the start and removed by the destructor, so it goes even when a
// failed ASSERT returns early.
struct Work {
  fs::path dir;
  explicit Work(const std::string& name) : dir(TempDir(name)) {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  ~Work() {
    // With an error code remove_all reports failure without throwing; an exception leaving a
    // destructor would end the whole test program.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
};

}  // namespace

TEST(PackedResources, ThePackIsTheSameBytesEveryTimeSortedWithFixedTimes) {
  Work w("pack_same");
  ASSERT_EQ(Pack(w.dir / "a.zip"), 0);
  ASSERT_EQ(Pack(w.dir / "b.zip"), 0);
  EXPECT_EQ(Bytes(w.dir / "a.zip"), Bytes(w.dir / "b.zip"));

  int err = 0;
  zip_t* z = zip_open((w.dir / "a.zip").c_str(), ZIP_RDONLY, &err);
  ASSERT_NE(z, nullptr);
  zip_int64_t n = zip_get_num_entries(z, 0);
  size_t files = 0;
  for (auto it = fs::recursive_directory_iterator(kSource + "/resources"); it != fs::recursive_directory_iterator(); ++it)
    if (it->is_regular_file()) ++files;
  EXPECT_EQ(static_cast<size_t>(n), files);  // every file, no folder entries
  std::string prev;
  time_t first = 0;
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    ASSERT_EQ(zip_stat_index(z, static_cast<zip_uint64_t>(i), 0, &st), 0);
    std::string name = st.name;
    // Strictly less means sorted and without duplicates in one check. The order is by byte value,
    // so "B.json" comes before "a.json". prev starts empty, which any real name follows.
    EXPECT_LT(prev, name);
    prev = name;
    // The first entry sets the time the others must match; no particular date is expected.
    if (i == 0) first = st.mtime;
    EXPECT_EQ(st.mtime, first) << name;
  }
  // Closes the archive without writing anything back.
  zip_discard(z);
}

TEST(PackedResources, TheGamePlaysFromTheArchiveWithTheSameTraceAsFromTheFolder) {
  Work w("pack_play");
  ASSERT_EQ(Pack(w.dir / "resources.zip"), 0);
  const std::string tap = "1.0 down 540 900\n1.1 move 560 900\n30 up 560 900\n";
  // Each run gets a folder of its own, so neither starts from values the other saved; only the
  // resource store differs.
  auto folder = PlayFrom(kSource + "/resources", w.dir / "folder", tap, "30");
  auto zip = PlayFrom((w.dir / "resources.zip").string(), w.dir / "zip", tap, "30");
  ASSERT_EQ(folder.exitCode, 0) << folder.output;
  ASSERT_EQ(zip.exitCode, 0) << zip.output;
  auto ends = Events(zip, "run_end");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_TRUE(ends[0]["success"].get<bool>());
  EXPECT_EQ(zip.traceText, folder.traceText);
}

TEST(PackedResources, ABadArchiveStopsTheGameBeforeItStartsWithOneLine) {
  Work w("pack_bad");
  // An archive with an entry that leads out of it, written by hand.
  {
    int err = 0;
    zip_t* z = zip_open((w.dir / "escape.zip").c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    // libzip does not copy this buffer and reads it at zip_close, so it has to live until then.
    // The length 2 leaves out the terminating zero, and the last 0 tells libzip not to free it.
    static const char body[] = "{}";
    zip_file_add(z, "Scene/Main.json", zip_source_buffer(z, body, 2, 0), 0);
    zip_file_add(z, "../outside.json", zip_source_buffer(z, body, 2, 0), ZIP_FL_ENC_RAW);
    // The archive is written to disk only here, so a failure to write it shows up in this result.
    ASSERT_EQ(zip_close(z), 0);
  }
  ASSERT_EQ(Pack(w.dir / "good.zip"), 0);
  std::string good = Bytes(w.dir / "good.zip");
  // A zip's directory of entries ends in a record at the end of the file, so dropping the last 100
  // bytes takes that record away. The subtraction needs an archive of at least 100 bytes.
  std::ofstream(w.dir / "cut.zip", std::ios::binary) << good.substr(0, good.size() - 100);

  struct Case {
    fs::path archive;
    std::string says;
  };
  for (const Case& c : {Case{w.dir / "missing.zip", "no such folder or archive"},
                        Case{w.dir / "cut.zip", "cannot be opened"},
                        Case{w.dir / "escape.zip", "entry \"../outside.json\" leads outside the archive"}}) {
    // The stem names the folder, so the cases use "missing", "cut" and "escape" and share no
    // output. The input script is empty, as no tap should ever be reached.
    auto r = PlayFrom(c.archive.string(), w.dir / c.archive.stem(), "", "2");
    EXPECT_EQ(r.exitCode, 1) << c.archive;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    // One line, and nothing of the game ran: no state was entered.
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    EXPECT_TRUE(Events(r, "state").empty()) << r.traceText;
  }
}
