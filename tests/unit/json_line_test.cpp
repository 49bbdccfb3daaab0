// The JSON of the journal's lines: valid JSON whatever the texts hold.
#include <gtest/gtest.h>

#include <string>

#include "platform/text/json_line.h"

namespace {

struct JsonCase {
  const char* name;
  std::string text;
  std::string json;
};

TEST(JsonLine, TextsBecomeJsonStrings) {
  const JsonCase cases[] = {
      {"plain", "xterm -e top", "\"xterm -e top\""},
      {"quotes and backslashes", "C:\\a \"b\"", "\"C:\\\\a \\\"b\\\"\""},
      {"control characters", std::string("a\tb\r\n\x01\x7f", 7), "\"a\\u0009b\\u000d\\u000a\\u0001\\u007f\""},
      {"a zero byte", std::string("a\0b", 3), "\"a\\u0000b\""},
      {"UTF-8 kept", "Блокнот", "\"Блокнот\""},
      {"a stray byte as its own character", "\xff\xc3", "\"\xc3\xbf\xc3\x83\""},
      {"an overlong form is stray bytes", "\xc0\xaf", "\"\xc3\x80\xc2\xaf\""},
  };
  for (const auto& c : cases) EXPECT_EQ(JsonString(c.text), c.json) << c.name;
}

TEST(JsonLine, FieldsInTheirOrderAndSystemTextsFromCodePage1251) {
  const JsonFields fields = JsonFields()
                                .Number("slot", 3)
                                .Text("command", "\xc1\xeb\xee\xea\xed\xee\xf2.exe")  // Блокнот.exe in code page 1251
                                .Flag("crash", true)
                                .Null("pid")
                                .Numbers("keys", {65, 16})
                                .Numbers("none", {})
                                .Texts("commands", {"\xc1\xeb\xee\xea\xed\xee\xf2 \"1\"", "a<&>"})
                                .Texts("no texts", {});
  EXPECT_EQ(fields.Body(),
            ",\"slot\":3,\"command\":\"Блокнот.exe\",\"crash\":true,\"pid\":null,\"keys\":[65,16],\"none\":[],"
            "\"commands\":[\"Блокнот \\\"1\\\"\",\"a<&>\"],\"no texts\":[]");
}

}  // namespace
