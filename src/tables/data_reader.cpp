/*
 * Splits a DATA file's text into lines and walks them as the program reads them: ten titles, then
 * for each rotation group a rotation record followed by c-axis and twin-plane records, up to a
 * separator or the end record. DataLines hands out one tab-expanded line at a time and keeps the
 * current line number, which diagnostics and rows take from it; read_record parses one line in a
 * fixed layout. The first unreadable record raises a Stop, which parse_data turns into a single
 * InputError. Rows that read but break the table's rules are gathered afterwards from check_rows
 * into one InputError with a diagnostic each.
 */
#include "tables/data_reader.h"

#include <optional>
#include <regex>

#include "records/input_line.h"
#include "records/record_io.h"
#include "records/unit_table.h"
#include "tables/data_records.h"
#include "tables/text_files.h"

namespace tavrin::tables {

namespace {

using classic::kAzimuthColumn;
using classic::kIdentifierColumn;
using classic::kKindColumn;

// Carries the single diagnostic that ends the reading; every throw of it happens inside
// parse_data's try, which rethrows it as InputError.
struct Stop {
  Diagnostic d;
};

class DataLines {
 public:
  // The lines are views into text, so text must outlive the object. A final newline gives no empty
  // last line, because the loop stops once start reaches the end: "a\nb\n" gives two lines.
  DataLines(std::string_view file, std::string_view text) : file_(file) {
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      raw_.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    // Read once, so every line of the file expands its tabs to the same stops.
    tab_size_ = records::tab_size_from_environment();
  }

  // The next line, tabs expanded; a Stop naming what was expected at the end of the file.
  std::string next(const std::string& expected) {
    if (at_ >= raw_.size()) {
      throw Stop{{file_, static_cast<int>(at_) + 1, 1, "Expected " + expected + ", found the end of the file"}};
    }
    // Carriage returns dropped and tabs expanded, as the program's records see the line.
    records::InputLine line(std::string(raw_[at_++]), tab_size_);
    // The width in columns after tabs are expanded, which can exceed the byte count; copying
    // column by column turns each tab into blanks up to its stop.
    const std::size_t columns = line.column_of(line.raw().size());
    std::string text(columns, ' ');
    for (std::size_t c = 0; c < columns; ++c) text[c] = line.at(c);
    return text;
  }
  // Looks at the line the last call to next returned, so it is only meaningful after next.
  bool had_tab() const { return raw_[at_ - 1].find('\t') != std::string_view::npos; }
  // After next, at_ is the 1-based number of the line just returned.
  int line() const { return static_cast<int>(at_); }
  const std::string& file() const { return file_; }

 private:
  std::string file_;
  std::vector<std::string_view> raw_;
  std::size_t at_ = 0;
  int tab_size_ = 8;
};

// Reads one record with the program's layout; a field it cannot read stops the reading
// with the columns and the text found.
template <class... Items>
void read_record(const DataLines& lines, const std::string& line, std::string_view layout, Items&... items) {
  // An empty line becomes one blank column.
  const records::Text t(std::max<std::size_t>(line.size(), 1), line);
  try {
    records::read(t, layout, items...);
  } catch (const records::RecordError& e) {
    // When the error names a column range, the diagnostic points at the first column of that range
    // and quotes the text found there; otherwise it points at column 1 and quotes the whole line.
    static const std::regex where(R"(columns (\d+)-(\d+), found '(.*)')");
    std::smatch m;
    const std::string detail = e.detail();
    if (std::regex_search(detail, m, where)) {
      throw Stop{{lines.file(), lines.line(), std::stoi(m[1]),
                  "Expected a whole number in columns " + m[1].str() + "-" + m[2].str() + ", found " + in_quotes(m[3].str())}};
    }
    throw Stop{{lines.file(), lines.line(), 1, e.message() + ", found " + in_quotes(line)}};
  }
}

}  // namespace

DataRead parse_data(std::string_view file, std::string_view text) {
  DataRead out;
  DataLines lines(file, text);
  std::vector<Diagnostic> errors;
  auto warn = [&](int column, std::string message) {
    out.warnings.push_back({std::string(file), lines.line(), column, std::move(message), true});
  };
  try {
    // Running out of lines before the tenth title gives "Expected ten title lines, found the end
    // of the file".
    for (int k = 0; k < kDataTitleLines; ++k) out.titles.push_back(lines.next("ten title lines"));

    // Starts at -1 so the first rotation record makes group 0. c_axis lives outside the group
    // loop, so a c axis carries into the next group until another c-axis record replaces it.
    std::int32_t group = -1;
    std::optional<Vec3> c_axis;
    bool end = false;
    while (!end) {
      const std::string rotation_text = lines.next("a rotation record");
      if (lines.had_tab()) warn(1, "Tab in a fixed-column record, read as blanks up to the next tab stop");
      std::int32_t irot = 0, ir1 = 0, ir2 = 0, ir3 = 0;
      read_record(lines, rotation_text, kRotationRecord, irot, ir1, ir2, ir3);
      ++group;
      // Group numbers run from 0 to kMaxGroup; the record that would open one more stops the
      // reading.
      if (group > kMaxGroup) {
        throw Stop{{std::string(file), lines.line(), 1,
                    "Expected at most 100 rotation groups, found another rotation record " + in_quotes(rotation_text)}};
      }
      std::optional<GroupRotation> rotation;
      // Only a nonzero first column turns the group; with 0, any angles given are left out and
      // only warned about.
      if (irot != 0) {
        rotation = GroupRotation{double(ir1), double(ir2), double(ir3)};
      } else if (ir1 != 0 || ir2 != 0 || ir3 != 0) {
        warn(1, "Rotation " + in_quotes(rotation_text) + " is not applied, its first column being 0; the table leaves its angles out");
      }

      for (;;) {
        const std::string record = lines.next("a measurement record or the end record");
        if (lines.had_tab()) warn(1, "Tab in a fixed-column record, read as blanks up to the next tab stop");
        MeasurementRecord m;
        records::Text side(1), kind(1);
        read_record(lines, record, kMeasurementRecord, m.iaz, m.inc, side, m.iaux, m.iden, kind);
        m.side = side[0];
        m.kind = kind[0];
        // A reading past kLastSeparator is the end record and ends the file; one past kLastAzimuth
        // ends only the group, so the next line must be a rotation record.
        if (m.iaz > kLastSeparator) {
          end = true;
          break;
        }
        if (m.iaz > kLastAzimuth) break;

        // A blank kind letter is a c-axis record: it only sets the c axis that the following
        // planes take.
        if (m.kind == ' ') {
          c_axis = c_axis_of(m);
          continue;
        }
        if (!c_axis) {
          throw Stop{{std::string(file), lines.line(), kKindColumn,
                      "Expected a c-axis record before the first twin-plane record, found " + in_quotes(record)}};
        }
        if (m.iden <= 0) {
          throw Stop{{std::string(file), lines.line(), kIdentifierColumn,
                      "Expected a grain identifier from 1 up in columns 23-25, found " +
                          in_quotes(std::to_string(m.iden))}};
        }
        if (m.kind == 'n') warn(kKindColumn, "Lower-case 'n' marks a twinned plane; 'N' marks an untwinned one");
        TwinRow r;
        r.grain = m.iden;
        r.group = group;
        r.rotation = rotation;
        // Every letter but kUntwinnedLetter counts as twinned, lower-case 'n' included.
        r.twinned = m.kind != kUntwinnedLetter;
        // Each direction on the end its record reads, so that writing the row back gives
        // the same readings: the c axis as given, the pole on its downward end.
        const TrendPlunge c = end_trend_plunge(*c_axis), p = end_trend_plunge(scaled(pole_of(m), -1.0));
        r.c_trend_deg = c.trend_deg;
        r.c_plunge_deg = c.plunge_deg;
        r.pole_trend_deg = p.trend_deg;
        r.pole_plunge_deg = p.plunge_deg;
        r.line = lines.line();
        out.rows.push_back(r);
        // Kept one per row, in step with rows, so a problem check_rows finds for row i is reported
        // at that row's line and at a column taken from places[i].
        out.places.push_back({kIdentifierColumn, kAzimuthColumn, kAzimuthColumn, 1});
      }
    }
  } catch (const Stop& s) {
    throw InputError({s.d});
  }
  // Runs only once the whole file has read, and reports all its problems together.
  for (const RowProblem& p : check_rows(out.rows)) {
    errors.push_back({std::string(file), out.rows[p.row].line, out.places[p.row].column(p.part), p.message});
  }
  if (!errors.empty()) throw InputError(std::move(errors));
  return out;
}

DataRead read_data(const std::string& path) { return parse_data(path, read_text_file(path)); }

}  // namespace tavrin::tables
