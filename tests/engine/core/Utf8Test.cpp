/*
 * Checks that text with broken UTF-8 comes out valid, with U+FFFD for each bad byte, first through
 * the Utf8 functions and then through the trace sinks and the log. Sinks and the console switch
 * are shared by the whole process, so the second test puts them back when done.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/core/Utf8.h"

namespace {

const std::string kBad = "\xEF\xBF\xBD";  // U+FFFD

TEST(Utf8, InvalidBytesAreReplacedOneByOne) {
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"", ""},
      {"plain", "plain"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\xB2", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x9A\xB2"},  // 2, 3, 4 bytes
      {"\xFF", kBad},
      {"a\xC3", "a" + kBad},                                  // cut short at the end
      {"\xC3(", kBad + "("},                                  // a lead byte without its continuation
      {"\xC0\xAF", kBad + kBad},                              // overlong "/"
      {"\xE0\x80\xAF", kBad + kBad + kBad},                   // overlong, three bytes
      {"\xED\xA0\x80", kBad + kBad + kBad},                   // a surrogate
      {"\xF4\x90\x80\x80", kBad + kBad + kBad + kBad},        // past U+10FFFF
      {"\x80x", kBad + "x"},                                  // a stray continuation byte
      {std::string("a\0b", 3), std::string("a\0b", 3)},      // NUL is valid UTF-8
  };
  for (const auto& c : cases) {
    EXPECT_EQ(eng::Utf8::Valid(c.in), c.out) << c.in;
    // Text counts as valid exactly when the repair leaves it unchanged.
    EXPECT_EQ(eng::Utf8::IsValid(c.in), c.in == c.out) << c.in;
    EXPECT_TRUE(eng::Utf8::IsValid(eng::Utf8::Valid(c.in))) << c.in;
  }
}

TEST(Utf8, TraceSinksGetValidTextAndCannotThrowIntoTheCaller) {
  std::string seen;
  int a = eng::Trace::AddSink([](const std::string&, const nlohmann::json&) { throw std::runtime_error("full disk"); });
  int b = eng::Trace::AddSink([&](const std::string& ev, const nlohmann::json& f) { seen = ev + " " + f.dump(); });
  EXPECT_NO_THROW(eng::Trace::Emit("log\xFF", {{"text", "bad \xC3"}, {"list", {"\xFE"}}, {"k\x80", 1}}));
  // nlohmann::json keeps object keys sorted, hence k, list, text whatever the order given. Keys
  // and nested values are repaired as well.
  EXPECT_EQ(seen, "log" + kBad + " {\"k" + kBad + "\":1,\"list\":[\"" + kBad + "\"],\"text\":\"bad " + kBad + "\"}");
  eng::Trace::RemoveSink(a);
  // This sink holds a reference to the local seen, so it must not stay registered past the end of
  // the test.
  eng::Trace::RemoveSink(b);

  eng::log::Capture cap;
  eng::log::SetConsole(false);
  // The literal is split because a hex escape takes in every hex digit after it: "\xFF12" would be
  // one escape.
  eng::log::Warning("level file: \"\xFF" "12\" is not a distance");
  eng::log::SetConsole(true);
  ASSERT_EQ(cap.lines().size(), 1u);
  EXPECT_EQ(cap.lines()[0].text, "level file: \"" + kBad + "12\" is not a distance");
}

}  // namespace
