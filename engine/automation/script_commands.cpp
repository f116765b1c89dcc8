/*
 * Writes the script runner's command list in two forms, wrapped plain text for a terminal and a
 * Markdown table for the documentation. Both read ScriptRunner::commands(), so a new command
 * appears in each without a change here.
 */
#include <ostream>
#include <string>

#include "engine/automation/automation.h"

namespace tw {

namespace {

const char* whenText(ScriptCommand::When when) {
  switch (when) {
    case ScriptCommand::When::BeforeOnly:
      return "only then";
    case ScriptCommand::When::Anytime:
      return "yes";
    case ScriptCommand::When::InScene:
      return "no";
  }
  return "";
}

std::string usageOf(const ScriptCommand& c) {
  std::string s(c.name);
  if (!c.arguments.empty()) s += " " + std::string(c.arguments);
  return s;
}

// A table cell: a `|` would end the cell.
std::string cell(std::string_view text) {
  std::string s;
  for (char ch : text) s += ch == '|' ? std::string("\\|") : std::string(1, ch);
  return s;
}

}  // namespace

void writeScriptCommandsHelp(std::ostream& out) {
  constexpr std::size_t indent = 30, width = 100;
  for (const auto& c : ScriptRunner::commands()) {
    std::string help;
    for (char ch : c.help)
      if (ch != '`') help += ch;
    if (c.when == ScriptCommand::When::BeforeOnly) help += " [only before the scene starts]";
    if (c.when == ScriptCommand::When::Anytime) help += " [may come before the scene starts]";
    std::string line = "  " + usageOf(c);
    // The help column starts at 30 and needs a blank before it. A usage line of up to 29
    // characters is padded to the column; one of 30 or more gets a line of its own, and its help
    // starts below.
    if (line.size() + 1 > indent) {
      out << line << "\n";
      line.clear();
    }
    line.resize(indent, ' ');
    // Words wrapped at the width, each line under the first.
    std::size_t at = 0;
    bool first = true;
    while (at < help.size()) {
      std::size_t end = help.find(' ', at);
      if (end == std::string::npos) end = help.size();
      const std::string word = help.substr(at, end - at);
      // A word is never moved down from an empty line, so one wider than the space left is written
      // as it is and does not leave a blank line.
      if (!first && line.size() + 1 + word.size() > width) {
        out << line << "\n";
        line = std::string(indent, ' ');
        first = true;
      }
      line += (first ? "" : " ") + word;
      first = false;
      at = end + 1;
    }
    out << line << "\n";
  }
}

void writeScriptCommandsTable(std::ostream& out) {
  out << "| command | before the scene starts | does |\n|---|---|---|\n";
  for (const auto& c : ScriptRunner::commands())
    out << "| `" << cell(usageOf(c)) << "` | " << whenText(c.when) << " | " << cell(c.help) << " |\n";
}

}  // namespace tw
