// Coverage counts and their table.
#include "cli/status.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <set>

#include "cli/json_output.hpp"
#include "cli/message_language.hpp"
#include "cli/options.hpp"
#include "cli/store_view.hpp"
#include "cli/terminal.hpp"
#include "host/collation.hpp"
#include "host/value.hpp"
#include "tlumacz/store.hpp"
#include "tlumacz/tlumacz.hpp"

namespace tlumacz::cli {
namespace {

std::string cell(int count, int total) {
  std::string text = std::to_string(count);
  if (total == 0) return text += " (-)";
  text += " (";
  text += percent_text(count, total);
  text += ')';
  return text;
}

// Width on the terminal: one column per character of the UTF-8 text.
std::size_t width(std::string_view utf8) {
  return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    // Bytes of the form 10xxxxxx continue a character and are skipped: "ą" is C4 85 and counts
    // once.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

constexpr std::size_t kColumns = 9;
using Line = std::array<std::string, kColumns>;
// The first two columns are names, aligned left; the counts align right.
constexpr std::size_t kNameColumns = 2;

// Each line written straight into the table, then trimmed of the spaces
// that begin and end it, as host::trim trims.
std::string render(const std::vector<Line>& lines) {
  std::array<std::size_t, kColumns> widths{};
  std::size_t line_size = 0;
  for (const Line& line : lines) {
    for (std::size_t i = 0; i < kColumns; ++i) widths[i] = std::max(widths[i], width(line[i]));
  }
  for (std::size_t i = 0; i < kColumns; ++i) line_size += widths[i] + 2;
  std::string out;
  out.reserve(lines.size() * line_size);
  for (const Line& line : lines) {
    const std::size_t start = out.size();
    for (std::size_t i = 0; i < kColumns; ++i) {
      const std::size_t pad = widths[i] - width(line[i]);
      if (i > 0) out.append(2, ' ');
      if (i >= kNameColumns) out.append(pad, ' ');
      out += line[i];
      if (i < kNameColumns) out.append(pad, ' ');
    }
    while (out.size() > start && out.back() == ' ') out.pop_back();
    const std::size_t first = out.find_first_not_of(' ', start);
    out.erase(start, (first == std::string::npos ? out.size() : first) - start);
    out += '\n';
  }
  return out;
}

// The documents of the language in alphabetical order, or the one asked for,
// each with its counts and suggestions from one listing of the language.
std::vector<DocumentStatus> documents_to_show(const StatusOptions& options, const std::string& language) {
  std::vector<DocumentStatus> listed = store::languageStatus(language);
  if (options.document) {
    const std::string document = to_host(*options.document, "--document");
    require_document(language, document);
    std::erase_if(listed, [&](const DocumentStatus& d) { return d.document != host::trim(document); });
    return listed;
  }
  std::vector<std::string> names(listed.size());
  for (std::size_t i = 0; i < listed.size(); ++i) names[i] = std::move(listed[i].document);
  std::vector<DocumentStatus> sorted;
  sorted.reserve(listed.size());
  for (const std::size_t i : host::polish_order(names)) {
    sorted.push_back(std::move(listed[i]));
    sorted.back().document = std::move(names[i]);
  }
  return sorted;
}

// Tells the user of each store file that holds a line it cannot read, once.
void report_bad_lines(const std::vector<store::BadLine>& bad_lines) {
  std::set<std::string> reported;
  for (const store::BadLine& bad : bad_lines) {
    if (!reported.insert(bad.path).second) continue;
    report(fill(tr("status: line {1} of {2} cannot be read: it is left out, and a save of the file drops it"),
                {std::to_string(bad.line), shown_path(bad.path)}));
  }
}

}  // namespace

std::string percent_text(int count, int total) {
  // Tenths of a per cent: the quotient, and the rest to round it by.
  const long long scaled = 1000LL * count;
  long long tenths = scaled / total;
  const long long rest = scaled % total;
  if (2 * rest > total) {
    ++tenths;
  } else if (2 * rest == total) {
    // Half a tenth from both: the double's own value decides, above or
    // below, and an exact half goes to the even tenth.
    const double value = 100.0 * count / total;
    const double above = std::fma(value, 20.0, -static_cast<double>(2 * tenths + 1));
    if (above > 0 || (above == 0 && tenths % 2 == 1)) ++tenths;
  }
  std::string text = std::to_string(tenths / 10);
  text += '.';
  text += static_cast<char>('0' + tenths % 10);
  text += '%';
  return text;
}

std::string coverage_table(const std::vector<DocumentCoverage>& rows) {
  std::vector<Line> lines{
      {tr("Language"), tr("Document"), tr("Translated"), tr("Default only"), tr("Missing"), tr("Total"),
       tr("Suggested"), tr("Checks"), tr("To review")}};
  lines.reserve(rows.size() + 1);
  // The rows of a language are together: its name is converted once.
  const std::string* language = nullptr;
  std::string language_shown;
  for (const DocumentCoverage& row : rows) {
    if (!language || *language != row.language) {
      language = &row.language;
      language_shown = to_terminal(row.language);
    }
    const Coverage& c = row.counts;
    const int total = c.total();
    lines.push_back({language_shown, to_terminal(row.document),
                     cell(c.translated, total), cell(c.default_only, total),
                     cell(c.missing, total), std::to_string(total),
                     cell(row.suggested, total), std::to_string(row.faulty),
                     std::to_string(row.to_review)});
  }
  return render(lines);
}

void run_status(const StatusOptions& options) {
  std::vector<DocumentCoverage> rows;
  std::vector<store::BadLine> bad_lines;
  // Each language's files are let go once its rows are made, so that the
  // process holds the files of one language at a time.
  for_each_language_to_show(options.language, [&](const std::string& language) {
    for (DocumentStatus& document : documents_to_show(options, language)) {
      rows.push_back({language, std::move(document.document), document.counts, document.suggested,
                      document.faulty, document.to_review});
    }
    for (store::BadLine& bad : store::badLines(language)) bad_lines.push_back(std::move(bad));
    store::releaseLanguageFiles(language);
  });
  report_bad_lines(bad_lines);
  if (!options.json) {
    write_out(coverage_table(rows));
    return;
  }
  nlohmann::ordered_json json = nlohmann::ordered_json::array();
  for (const DocumentCoverage& row : rows) {
    const Coverage& c = row.counts;
    json.push_back({{"language", to_terminal(row.language)},
                    {"document", to_terminal(row.document)},
                    {"translated", c.translated},
                    {"default_only", c.default_only},
                    {"missing", c.missing},
                    {"total", c.total()},
                    {"suggested", row.suggested},
                    {"checks", row.faulty},
                    {"to_review", row.to_review}});
  }
  write_json(json);
}

}  // namespace tlumacz::cli
