/*
 * Gives the scenario tests a way to play the game from outside: a test picks a folder, RunHeadless
 * writes the input script there, runs the process to its end and loads what it left behind, and
 * Events picks lines out of the trace. Nothing here deletes files, so each test clears its own
 * folder.
 */
#pragma once
// Runs the real `tovrin` binary headless and reads its trace.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace tovrin::test {

struct HeadlessResult {
  int exitCode = -1;
  std::string output;  // stderr and stdout (log lines)
  std::vector<nlohmann::json> trace;
  // The raw text is kept beside the parsed lines so that two runs can be compared byte for byte.
  std::string traceText;
};

// Only names a path, without creating or emptying it. The process id keeps tests running side by
// side apart, but the same name within one process gives the same folder.
inline std::filesystem::path TempDir(const std::string& name) {
  auto d = std::filesystem::temp_directory_path() / ("tovrin_" + name + "_" + std::to_string(::getpid()));
  return d;
}

// A single quote inside the text closes the quoting, adds an escaped quote and opens it again:
// it's becomes 'it'\''s'.
inline std::string ShellQuote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

// args: extra arguments after `run --headless`; the trace goes to a file in work.
inline HeadlessResult RunHeadless(const std::vector<std::string>& args, const std::filesystem::path& work,
                                  const std::string& input = "") {
  std::filesystem::create_directories(work);
  HeadlessResult r;
  auto tracePath = work / "trace.jsonl";
  auto outPath = work / "out.txt";
  std::string cmd = ShellQuote(TOVRIN_BINARY) + " run --headless --resources " +
                    ShellQuote(std::string(TOVRIN_SOURCE_DIR) + "/resources") + " --trace " +
                    ShellQuote(tracePath.string());
  if (!input.empty()) {
    auto inPath = work / "input.txt";
    std::ofstream(inPath) << input;
    cmd += " --input " + ShellQuote(inPath.string());
  }
  for (auto& a : args) cmd += " " + ShellQuote(a);
  cmd += " > " + ShellQuote(outPath.string()) + " 2>&1";
  int rc = std::system(cmd.c_str());
  // A run ended by a signal reports -1, so a check for 0 or 2 fails on it.
  r.exitCode = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  std::ifstream out(outPath);
  std::stringstream ss;
  ss << out.rdbuf();
  r.output = ss.str();
  std::ifstream tr(tracePath);
  std::stringstream ts;
  ts << tr.rdbuf();
  r.traceText = ts.str();
  // Each line is parsed on its own, and one that is not valid JSON throws and so fails the test.
  std::istringstream lines(r.traceText);
  std::string line;
  while (std::getline(lines, line))
    if (!line.empty()) r.trace.push_back(nlohmann::json::parse(line));
  return r;
}

// Returns copies in trace order, or an empty list when nothing matches. Each trace line must have
// an "event" key, as the lookup on a const object does not allow for a missing one.
inline std::vector<nlohmann::json> Events(const HeadlessResult& r, const std::string& name) {
  std::vector<nlohmann::json> out;
  for (auto& e : r.trace)
    if (e["event"] == name) out.push_back(e);
  return out;
}

}  // namespace tovrin::test
