// Menu captions with their access keys.
#include "platform/vcl/menu_text.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/text/cp1251.h"

namespace {

TEST(Menu, CaptionsTakeTheirFirstLetterAsAccessKey) {
  EXPECT_EQ(MenuText("Файл"_ansi), "&Файл"_ansi);
  EXPECT_EQ(MenuText("A&B"), "&A&&B");
}

// One AccessKeys object serves the whole level, so the order of the captions matters: an earlier
// caption claims its letter before a later one chooses.
std::vector<std::string> Level(std::initializer_list<const char*> captions) {
  AccessKeys keys;
  std::vector<std::string> shown;
  for (const char* c : captions) shown.push_back(cp1251::ToUtf8(keys.Take(cp1251::FromUtf8(c))));
  return shown;
}

TEST(Menu, EachLevelGivesItsCaptionsDistinctAccessKeys) {
  EXPECT_EQ(Level({"Файл", "Запуск", "Остановка", "Сервис", "Помощь", "Выход"}),
            (std::vector<std::string>{"&Файл", "&Запуск", "&Остановка", "&Сервис", "&Помощь", "&Выход"}));
  // "Помощь" claims п, so "параметры" moves on to а and "Пуск" to у.
  EXPECT_EQ(Level({"Помощь", "параметры", "Пуск"}), (std::vector<std::string>{"&Помощь", "п&араметры", "П&уск"}))
      << "a letter taken in either case is taken";
  EXPECT_EQ(Level({"ab", "ab", "ab", "1 + ab"}), (std::vector<std::string>{"&ab", "a&b", "ab", "&1 + ab"}))
      << "a caption without a free letter or digit shows no access key";
  EXPECT_EQ(Level({"A&B", "&A"}), (std::vector<std::string>{"&A&&B", "&&A"}))
      << "an ampersand of the caption's own is shown doubled and is no access key";
  // In code page 1251 Ё (0xA8) and ё (0xB8) lie outside the run of the other Cyrillic letters, so
  // folding case by a fixed offset of 32 would miss this pair.
  EXPECT_EQ(Level({"ёж", "Ёлка"}), (std::vector<std::string>{"&ёж", "Ё&лка"}));
}

}  // namespace
