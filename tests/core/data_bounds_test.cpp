// The helpers every loader uses to keep bad designer data out: names that are no paths, values
// quoted short, numbers within their field, nesting refused before it is walked.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/core/core.h"
#include "engine/core/json.h"

using namespace eng;

TEST(AssetNames, PathsOutOfTheDataFolderAreRefusedAndPlainNamesPass) {
  struct Case {
    std::string name;
    bool good;
  };
  // The last entry gives its length as 3 because a plain literal would end at the NUL and leave
  // "a", a name that passes.
  const Case cases[] = {
      {"Barrel", true},
      {"textures/crate.png", true},
      {"..hidden", true},  // dots inside a part are no way up
      {"a..b/c", true},
      {"", false},
      {"..", false},
      {"../templates/Barrel", false},
      {"sounds/../../etc", false},
      {"sounds/..", false},
      {"/etc/passwd", false},
      {"C:/Windows", false},
      {"a\\b", false},
      {std::string("a\0b", 3), false},
  };
  for (const Case& c : cases) EXPECT_EQ(AssetNameProblem(c.name).empty(), c.good) << '"' << c.name << '"';
}

TEST(QuotedValues, AreCutAfterAShortPrefixWithoutWalkingTheRest) {
  EXPECT_EQ(QuoteJson(Json(12)), "12");
  EXPECT_EQ(QuoteJson(Json("short")), "\"short\"");
  const std::string longText = QuoteJson(Json(std::string(100000, 'x')));
  // The 3 extra bytes are the ellipsis, a single character that takes three bytes in UTF-8.
  EXPECT_LE(longText.size(), kMaxQuoted + 3);
  EXPECT_EQ(longText.substr(longText.size() - 3), "\u2026");
  Json big = Json::array();
  for (int i = 0; i < 100000; ++i) big.push_back(i);
  EXPECT_LE(QuoteJson(big).size(), kMaxQuoted + 3);
  // A cut never splits a UTF-8 character: byte 60 here is the second half of an "é".
  std::string accents = "a";
  for (int i = 0; i < 40; ++i) accents += "\u00e9";
  std::string expected = "a";
  // The "a" and 29 two-byte characters make 59 bytes. The thirtieth would fill bytes 59 and 60,
  // counting from 0, so it is dropped whole.
  for (int i = 0; i < 29; ++i) expected += "\u00e9";
  EXPECT_EQ(QuoteText(accents), expected + "\u2026");
}

namespace {
// One field per numeric type under test. All start at 0, so a refused value shows up as a field
// still at 0.
struct Numbers {
  float f = 0;
  int i = 0;
  uint8_t small = 0;
  unsigned u = 0;
  void Read(Fields& fields) {
    fields("f", f);
    fields("i", i);
    fields("small", small);
    fields("u", u);
  }
};
}  // namespace

TEST(NumberFields, AValueOutsideItsFieldsTypeIsRefusedAndTheFieldKept) {
  struct Case {
    const char* json;
    const char* expected;  // empty: accepted
  };
  // The first row sits at or just inside the limits. Several others would look valid after a
  // careless conversion: 4294967396 is 2^32 + 100 and would wrap to 100 in 32 bits, 256 would
  // become 0 in a byte, and 2^64 - 1 read as signed is -1.
  const Case cases[] = {
      {R"({"f": 3.4e38, "i": -2147483648, "small": 255, "u": 4294967295})", ""},
      {R"({"f": 1e300})", "/f: the number 1e+300 is out of range"},
      {R"({"f": -1e39})", "/f: the number -1e+39 is out of range"},
      {R"({"i": 4294967396})", "/i: the number 4294967396 is out of range for this field (-2147483648..2147483647)"},
      {R"({"i": -2147483649})", "/i: the number -2147483649 is out of range"},
      {R"({"small": 256})", "/small: the number 256 is out of range for this field (0..255)"},
      {R"({"u": -1})", "/u: the number -1 is out of range"},
      {R"({"i": 18446744073709551615})", "/i: the number 18446744073709551615 is out of range"},
  };
  for (const Case& c : cases) {
    LoadContext ctx;
    ctx.file = "n.json";
    const Json j = Json::parse(c.json);
    Numbers n;
    // The empty path makes this object the root, so errors name fields as "/f" or "/small".
    Fields f(j, "", ctx);
    n.Read(f);
    if (!*c.expected) {
      EXPECT_TRUE(ctx.errors.empty()) << c.json << ": " << ctx.errors.front();
      continue;
    }
    // Each refused row holds one field, so the fields it leaves out must add no errors. The assert
    // also guards the index below.
    ASSERT_EQ(ctx.errors.size(), 1u) << c.json;
    EXPECT_NE(ctx.errors[0].find(c.expected), std::string::npos) << ctx.errors[0];
    EXPECT_EQ(n.i, 0) << "a refused value leaves the field as it was";
    EXPECT_EQ(n.u, 0u);
  }
}

TEST(JsonText, DeepNestingAndHugeNumbersAreRefusedWithoutThrowing) {
  struct Case {
    std::string text;
    const char* expected;
  };
  const Case cases[] = {
      {std::string(200, '[') + std::string(200, ']'), "x.json: line 1: arrays and objects nested deeper than 160 levels"},
      {"{\"a\":\n" + std::string(100000, '[') + std::string(100000, ']') + "}", "x.json: line 2: arrays and objects nested"},
      {"{\"a\": 1e400}", "x.json: not valid JSON: [json.exception.out_of_range.406]"},
      {"{\"a\": }", "x.json: not valid JSON: [json.exception.parse_error"},
      // Brackets inside strings are text, not nesting.
      {"{\"a\": \"" + std::string(500, '[') + "\\\"\"}", ""},
  };
  for (const Case& c : cases) {
    Json out;
    std::string error;
    const bool ok = ParseJsonText(c.text, "x.json", out, error);
    EXPECT_EQ(ok, !*c.expected) << error;
    if (*c.expected) {
      // Position 0 means the message has to begin with the expected text, file name first.
      EXPECT_EQ(error.find(c.expected), 0u) << error;
    }
  }
  Json out;
  std::string error;
  ASSERT_TRUE(ParseJsonText(std::string(160, '[') + std::string(160, ']'), "x.json", out, error)) << "the limit itself is allowed";
}
