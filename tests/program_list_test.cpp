// The list of programs in cmake/programs.cmake is the one the build, the launcher and the
// scripts use: the README's table and the tests' dialogue table cover exactly that list, so a
// program added to it cannot drop out of either unnoticed.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dialogues.h"
#include "program_list.h"

namespace {

// What the table says of one program, whose name is the map's key. The comparison covers both
// fields.
struct Row {
  std::string folder;
  std::string description;

  bool operator==(const Row&) const = default;
};

// GoogleTest prints a Row through this when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Row& row) {
  return out << row.folder << " | " << row.description;
}

std::string without_backticks(std::string text) {
  // The size check keeps a single backtick from counting as both the opening and the closing one.
  if (text.size() >= 2 && text.front() == '`' && text.back() == '`') {
    return text.substr(1, text.size() - 2);
  }
  return text;
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  const auto last = text.find_last_not_of(' ');
  // A text of spaces alone has no first position and gives "".
  return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// The rows of the README's table under "## The programs": program, folder, what it does.
std::map<std::string, Row> readme_table() {
  std::ifstream readme(README_PATH);
  EXPECT_TRUE(readme) << README_PATH;
  std::map<std::string, Row> rows;
  std::string line;
  bool in_section = false;
  while (std::getline(readme, line)) {
    // Another "## " heading ends the section; a "### " heading does not, as its third character is
    // no space.
    if (line.starts_with("## ")) {
      in_section = line == "## The programs";
      continue;
    }
    // Also passes over the table's heading and separator lines, whose first cell has no backtick.
    if (!in_section || !line.starts_with("| `")) {
      continue;
    }
    std::vector<std::string> cells;
    // Without the leading bar, "| `a` | `b/` | Does c. |" splits into "`a`", "`b/`" and "Does c.";
    // with it, an empty cell would come first.
    std::istringstream cut(line.substr(1));
    for (std::string cell; std::getline(cut, cell, '|');) {
      cells.push_back(trimmed(cell));
    }
    EXPECT_GE(cells.size(), 3U) << line;
    // EXPECT_GE reports but does not stop, so a short row must be skipped before cells[2] is read.
    if (cells.size() < 3) {
      continue;
    }
    std::string folder = without_backticks(cells[1]);
    if (folder.ends_with('/')) {
      folder.pop_back();
    }
    const auto name = without_backticks(cells[0]);
    EXPECT_EQ(rows.count(name), 0U) << name << " has two rows";
    rows[name] = {folder, cells[2]};
  }
  return rows;
}

TEST(ProgramList, ReadmeTableShowsExactlyTheListedPrograms) {
  auto rows = readme_table();
  for (const auto& program : program_list::programs) {
    const auto row = rows.find(std::string(program.name));
    if (row == rows.end()) {
      ADD_FAILURE() << program.name << " has no row in the README's table";
      continue;
    }
    EXPECT_EQ(row->second, (Row{std::string(program.folder), std::string(program.description)}))
        << program.name;
    // Matched rows are taken out, so those left at the end name programs that are not listed.
    rows.erase(row);
  }
  for (const auto& [name, row] : rows) {
    ADD_FAILURE() << name << " is in the README's table but not in cmake/programs.cmake";
  }
}

TEST(ProgramList, DialogueTableHasOneDialogueOfEachListedProgram) {
  std::vector<std::string> listed;
  for (const auto& program : program_list::programs) {
    listed.emplace_back(program.name);
  }
  std::vector<std::string> in_table;
  for (const auto& dialogue : testing_support::dialogues) {
    in_table.emplace_back(dialogue.program);
  }
  // Sorting makes the order irrelevant, while duplicates stay: a program with two dialogues fails
  // the comparison just as one with none does.
  std::sort(listed.begin(), listed.end());
  std::sort(in_table.begin(), in_table.end());
  EXPECT_EQ(in_table, listed);
}

}  // namespace
