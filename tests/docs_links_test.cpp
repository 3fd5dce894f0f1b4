// The README (README.md, README.bg.md) and the documents in docs/ link to each other's files and
// headings: every such link reaches a file that is there and, with a "#", a heading of that file,
// named as GitHub names a heading's anchor.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The lines of a text outside its fenced code blocks.
std::vector<std::string> prose_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  bool fenced = false;
  for (std::string line; std::getline(in, line);) {
    const auto first = line.find_first_not_of(' ');
    if (first != std::string::npos && line.compare(first, 3, "```") == 0) {
      fenced = !fenced;
    } else if (!fenced) {
      lines.push_back(line);
    }
  }
  return lines;
}

// The anchor GitHub gives a heading: lower case, its spaces as "-", without its punctuation
// (ASCII's, and Unicode's general punctuation and Latin-1 symbols: "—", "…", "„", "«").
std::string anchor_of(const std::string& heading) {
  std::string anchor;
  for (std::size_t at = 0; at < heading.size();) {
    const auto byte = static_cast<unsigned char>(heading[at]);
    if (byte < 0x80) {
      ++at;
      if (std::isalnum(byte) != 0 || byte == '-' || byte == '_') {
        anchor += static_cast<char>(std::tolower(byte));
      } else if (byte == ' ') {
        anchor += '-';
      }
      continue;
    }
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
    char32_t point = byte & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
    for (std::size_t next = 1; next < length && at + next < heading.size(); ++next) {
      point = (point << 6) | (static_cast<unsigned char>(heading[at + next]) & 0x3F);
    }
    std::string character = heading.substr(at, length);
    at += length;
    if ((point >= 0xA0 && point <= 0xBF) || (point >= 0x2000 && point <= 0x206F)) {
      continue;
    }
    // Cyrillic capitals: U+0400..U+040F and U+0410..U+042F, in UTF-8 two bytes from 0xD0 0x80.
    if (point >= 0x0400 && point <= 0x042F) {
      const char32_t lower = point <= 0x040F ? point + 0x50 : point + 0x20;
      character = {static_cast<char>(0xC0 | (lower >> 6)),
                   static_cast<char>(0x80 | (lower & 0x3F))};
    }
    anchor += character;
  }
  return anchor;
}

// The anchors of a Markdown file's headings, a repeated one with "-1", "-2" after it.
std::set<std::string> anchors_of(const fs::path& path) {
  std::set<std::string> anchors;
  std::map<std::string, int> seen;
  for (const auto& line : prose_lines(read(path))) {
    // "#", "##", … then blanks, then the heading.
    const auto hashes = line.find_first_not_of('#');
    if (hashes != 0 && hashes != std::string::npos && line[hashes] == ' ') {
      const auto anchor = anchor_of(line.substr(line.find_first_not_of(' ', hashes)));
      const int times = seen[anchor]++;
      anchors.insert(times == 0 ? anchor : anchor + "-" + std::to_string(times));
    }
  }
  return anchors;
}

// The targets of a Markdown text's links and images, outside code.
std::vector<std::string> link_targets(const std::string& text) {
  std::string prose;
  for (const auto& line : prose_lines(text)) {
    prose += line + '\n';
  }
  // Code spans may go over a line's end.
  std::string outside_code;
  bool in_code = false;
  for (const char c : prose) {
    if (c == '`') {
      in_code = !in_code;
    } else if (!in_code) {
      outside_code += c;
    }
  }
  // "](target)", the target without blanks or parentheses.
  std::vector<std::string> targets;
  for (auto at = outside_code.find("]("); at != std::string::npos;
       at = outside_code.find("](", at + 1)) {
    const auto begin = at + 2;
    const auto end = outside_code.find_first_of("() \t\n", begin);
    if (end != std::string::npos && end > begin && outside_code[end] == ')') {
      targets.push_back(outside_code.substr(begin, end - begin));
    }
  }
  return targets;
}

// Whether a link's target begins with a scheme ("https:", "mailto:"): no file of the checkout.
bool has_scheme(const std::string& target) {
  const auto colon = target.find(':');
  if (colon == std::string::npos || colon == 0 ||
      std::islower(static_cast<unsigned char>(target[0])) == 0) {
    return false;
  }
  for (std::size_t at = 1; at < colon; ++at) {
    const auto c = static_cast<unsigned char>(target[at]);
    if (std::islower(c) == 0 && std::isdigit(c) == 0 && c != '+' && c != '.' && c != '-') {
      return false;
    }
  }
  return true;
}

std::vector<fs::path> documents() {
  const fs::path root(DOCS_ROOT);
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(root)) {
    const auto name = entry.path().filename().string();
    if (name.starts_with("README") && name.ends_with(".md")) {
      found.push_back(entry.path());
    }
  }
  for (const auto& entry : fs::directory_iterator(root / "docs")) {
    if (entry.path().extension() == ".md") {
      found.push_back(entry.path());
    }
  }
  return found;
}

TEST(DocsLinks, AnchorsAreNamedAsGitHubNamesThem) {
  const std::pair<std::string, std::string> cases[] = {
      {"Put it on a school's server", "put-it-on-a-schools-server"},
      {"What `./run-tests` runs", "what-run-tests-runs"},
      {"The app: its manifests and icons", "the-app-its-manifests-and-icons"},
      {"On a phone, a tablet, a laptop", "on-a-phone-a-tablet-a-laptop"},
      {"На сървъра на училището", "на-сървъра-на-училището"},
      {"Ѐто — „Числа“…", "ѐто--числа"},
  };
  for (const auto& [heading, anchor] : cases) {
    EXPECT_EQ(anchor_of(heading), anchor) << heading;
  }
}

TEST(DocsLinks, EveryLinkReachesItsFileAndHeading) {
  const auto files = documents();
  ASSERT_FALSE(files.empty()) << DOCS_ROOT;
  bool readme_links = false;
  for (const auto& file : files) {
    const auto targets = link_targets(read(file));
    readme_links = readme_links || (file.filename() == "README.md" && !targets.empty());
    for (const auto& target : targets) {
      if (has_scheme(target)) {
        continue;
      }
      const auto hash = target.find('#');
      const auto linked = target.substr(0, hash);
      const auto path = linked.empty() ? file : file.parent_path() / linked;
      if (!fs::exists(path)) {
        ADD_FAILURE() << file.filename() << " links to " << target << ", which is no file";
        continue;
      }
      if (hash != std::string::npos && !anchors_of(path).contains(target.substr(hash + 1))) {
        ADD_FAILURE() << file.filename() << " links to " << target << ", a heading "
                      << path.filename() << " does not have";
      }
    }
  }
  EXPECT_TRUE(readme_links) << "README.md has links to the documents";
}

}  // namespace
