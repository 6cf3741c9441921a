// The data checker. The run's readers read both files (so that what is checked is what
// the run reads, and an error is the run's own); DATA's reader tells the checker of
// every record it accepts, and the checker looks at that record's line as the run saw it:
// carriage returns dropped, tabs expanded to the run's tab stops.
//
// A measurement record's columns: 3-5 azimuth or trend, 9-10 elevation or plunge, 15 the
// side letter, 18-20 the third stage reading, 23-25 the grain, 30 the twin letter; a
// rotation record's: 1 the switch, 6-9, 11-14 and 16-19 the three angles. Every other
// column up to the last field is read by nobody.
#include "classic/data_check.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <streambuf>
#include <tuple>

#include "classic/classic_files.h"
#include "classic/classic_run.h"
#include "classic/data_layout.h"
#include "classic/data_reading.h"
#include "classic/run_settings.h"
#include "core/plane_checks.h"
#include "core/random_stream.h"
#include "core/search.h"
#include "records/input_line.h"
#include "records/quoted_text.h"
#include "records/record_io.h"

namespace tavrin::classic {

namespace {

// ---- Lines as the run sees them ---------------------------------------------------

// The tab stops of the run's input lines, as the records layer reads them.
std::size_t tab_width() { return static_cast<std::size_t>(records::tab_size_from_environment()); }

struct Line {
  int number = 0;
  std::string columns;   // its first columns, carriage returns dropped and tabs expanded
  int tab_column = 0;    // column at which the first tab starts; 0 when none
  int comma_column = 0;  // column of the first comma; 0 when none
  bool blank = true;     // nothing but blanks, tabs and carriage returns

  // The character in column c (from 1); a blank past the end.
  char at(int c) const { return c <= static_cast<int>(columns.size()) ? columns[static_cast<std::size_t>(c - 1)] : ' '; }
  // Columns first to last, blank-filled.
  std::string field(int first, int last) const {
    std::string f;
    for (int c = first; c <= last; ++c) f += at(c);
    return f;
  }
};

// The lines of a file in turn, each kept to its first `width` columns, so that a line
// with no end costs no memory.
class LineReader {
 public:
  LineReader(const std::string& path, std::size_t width) : in_(path, std::ios::binary), width_(width) {}

  std::optional<Line> next() {
    std::streambuf* b = in_.rdbuf();
    int c = b->sbumpc();
    if (c == EOF) return std::nullopt;
    Line l;
    l.number = ++number_;
    for (; c != EOF && c != '\n'; c = b->sbumpc()) {
      if (c == '\r') continue;
      if (c != ' ' && c != '\t') l.blank = false;
      if (l.columns.size() >= width_) continue;
      if (c == '\t') {
        if (l.tab_column == 0) l.tab_column = static_cast<int>(l.columns.size()) + 1;
        do l.columns += ' ';
        while (l.columns.size() % tabs_ != 0 && l.columns.size() < width_);
        continue;
      }
      if (c == ',' && l.comma_column == 0) l.comma_column = static_cast<int>(l.columns.size()) + 1;
      l.columns += static_cast<char>(c);
    }
    return l;
  }

  // Line n, which lies ahead; nothing when the file ends before it.
  std::optional<Line> line(int n) {
    while (number_ < n) {
      std::optional<Line> l = next();
      if (!l || l->number == n) return l;
    }
    return std::nullopt;
  }

  int number() const { return number_; }

 private:
  std::ifstream in_;
  std::size_t width_;
  std::size_t tabs_ = tab_width();
  int number_ = 0;
};

constexpr std::size_t kDataColumns = 40;
constexpr std::size_t kParameterColumns = 400;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr const char* kByteOrderMarkText =
    "byte-order mark before the first line: its three bytes are read as characters of the line";

// ---- Warnings ----------------------------------------------------------------------

class Warnings {
 public:
  Warnings(std::string file, std::vector<CheckWarning>& list) : file_(std::move(file)), list_(list) {}
  void add(int line, int column, std::string text) { list_.push_back({file_, line, column, std::move(text), true}); }

 private:
  std::string file_;
  std::vector<CheckWarning>& list_;
};

using records::in_quotes;

std::string columns_text(int first, int last) {
  return first == last ? "column " + std::to_string(first)
                       : "columns " + std::to_string(first) + "-" + std::to_string(last);
}

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// A whole-number field as the run reads it (blanks inside are skipped): a digit, a blank
// and a digit join into one number, and a number that stops short of the field's last
// column is read as if it did not. Fields the run cannot read at all are its error.
void check_number(const Line& l, int first, int last, Warnings& w) {
  // Most fields are right-aligned numbers or blank: settled on the characters alone.
  int first_digit = 0, last_digit = 0, blank_inside = 0;
  for (int c = first; c <= last; ++c) {
    const char ch = l.at(c);
    if (ch >= '0' && ch <= '9') {
      if (first_digit == 0) first_digit = c;
      if (blank_inside == 0 && last_digit > 0 && last_digit < c - 1 &&
          l.field(last_digit + 1, c - 1).find_first_not_of(' ') == std::string::npos) {
        blank_inside = c;
      }
      last_digit = c;
    }
  }
  const bool split = blank_inside > 0;
  const bool short_of_the_end = first_digit > 0 && l.at(last) == ' ';
  if (first == last || (!split && !short_of_the_end)) return;
  const std::string f = l.field(first, last);
  std::int32_t value = 0;
  const std::string format = "(I" + std::to_string(f.size()) + ")";
  if (records::read_or_status(records::Text(f.size(), f), format, value) != records::ReadStatus::Ok) return;
  const std::string shown = " in " + columns_text(first, last) + " (" + in_quotes(f) + "): read as " + std::to_string(value);
  w.add(l.number, first, (split ? "blank inside the number" : "number not right-aligned") + shown);
}

// Columns that no field reads: whatever stands there is lost.
void check_gap(const Line& l, int first, int last, Warnings& w) {
  int a = 0, b = 0;
  for (int c = first; c <= last; ++c) {
    if (l.at(c) == ' ') continue;
    if (a == 0) a = c;
    b = c;
  }
  if (a == 0) return;
  w.add(l.number, a, in_quotes(l.field(a, b)) + " in " + columns_text(a, b) + " lies between two fields and is not read");
}

// The columns of a rotation record (up to its last number) and of a measurement record.
using Span = ColumnSpan;
constexpr int kRotationColumns = kRotationNumbers[3].last;
constexpr int kTwinColumn = kKindColumn;

// Planes off the e-plane angle (core/plane_checks.h) listed by identifier in the warning.
constexpr std::size_t kFarListed = 20;

// ---- DATA --------------------------------------------------------------------------

struct PlaneAt {
  std::int32_t identifier;
  int line;
};

// Hears every record DATA's reader accepts and checks its line.
class DataScan final : public ReadingObserver {
 public:
  DataScan(const CheckedFile& data, std::vector<CheckWarning>& list)
      : lines_(data.path, kDataColumns), w_(data.name, list) {
    if (const auto first = lines_.next(); first && first->columns.rfind(kByteOrderMark, 0) == 0) {
      w_.add(1, 1, kByteOrderMarkText);
    }
  }

  void on_record(const RecordSeen& r) override {
    // The line as the file holds it (a blank one should the file have changed meanwhile).
    std::optional<Line> found = lines_.line(r.line);
    if (!found) {
      found.emplace();
      found->number = r.line;
    }
    const Line& l = *found;
    last_scanned_ = r.line;
    using Kind = RecordSeen::Kind;
    note_separators(l, r.kind == Kind::Rotation ? kRotationColumns : kMeasurementWidth);
    switch (r.kind) {
      case Kind::Rotation:
        for (const Span& s : kRotationNumbers) check_number(l, s.first, s.last, w_);
        for (const Span& s : kRotationGaps) check_gap(l, s.first, s.last, w_);
        break;
      case Kind::Separator:
      case Kind::End:
        // Only the azimuth counts here; a shifted one turns the record into a measurement.
        check_number(l, 3, 5, w_);
        check_gap(l, 1, 2, w_);
        check_gap(l, 6, 8, w_);
        close_grain();
        if (r.kind == Kind::End) {
          end_line_ = r.line;
          end_azimuth_ = r.iaz;
        }
        break;
      case Kind::CAxis:
        check_measurement_columns(l, false);
        close_grain();
        on_c_axis(r);
        break;
      case Kind::TwinPlane:
        check_measurement_columns(l, true);
        on_twin_plane(r);
        break;
    }
  }

  // After the reading: complete, or stopped by an error at line error_line (0: none).
  void finish(int error_line) {
    if (error_line > last_scanned_) {
      // The line the run could not read may still show why: a tab or a comma.
      if (const std::optional<Line> l = lines_.line(error_line)) note_separators(*l, kMeasurementWidth);
    }
    if (tab_lines_ > 0) {
      w_.add(first_tab_.first, first_tab_.second,
             "tab in a record of fixed columns: the fields after it move to the next tab stop (" +
                 count_text(tab_lines_, "record", "records") + " with tabs)");
    }
    if (comma_lines_ > 0) {
      w_.add(first_comma_.first, first_comma_.second,
             "comma in a record of fixed columns: DATA is not comma-separated, each field has its columns (" +
                 count_text(comma_lines_, "record", "records") + " with commas)");
    }
    const core::PlaneFindings found = core::check_planes(checked_);
    const std::vector<std::size_t>& far = found.off_angle;
    if (!far.empty()) {
      std::string list;
      for (std::size_t k = 0; k < far.size() && k < kFarListed; ++k) {
        char angle[16];
        std::snprintf(angle, sizeof angle, "%.1f", checked_[far[k]].c_pole_angle_deg);
        list += (k == 0 ? "" : ", ") + std::to_string(checked_[far[k]].identifier) + " (" + angle + ")";
      }
      if (far.size() > kFarListed) list += " and " + std::to_string(far.size() - kFarListed) + " more";
      w_.add(planes_[far[0]].line, 3,
             count_text(static_cast<int>(far.size()), "twin plane has its", "twin planes have their") +
                 " pole outside 26 +- 3 degrees from the c axis (TROP IMPORTANT in the report): " + list);
    }
    // Identifiers built twice, at each later plane.
    for (const auto& [later, first] : found.repeated) {
      w_.add(planes_[later].line, 23,
             "identifier " + std::to_string(planes_[later].identifier) + " is built again (first at line " +
                 std::to_string(planes_[first].line) + "): the report and the selection cannot tell the planes apart");
    }
    if (end_line_ > 0) {
      int unread = 0;
      while (const std::optional<Line> l = lines_.next()) unread += l->blank ? 0 : 1;
      if (unread > 0) {
        w_.add(end_line_, 3,
               count_text(unread, "line", "lines") + " after the end record (azimuth " + std::to_string(end_azimuth_) +
                   ") " + (unread == 1 ? "is" : "are") + " not read");
      }
    }
  }

  // The kept planes: both kinds are needed.
  void check_kept(int kept, int twinned) {
    if (end_line_ == 0) return;
    const std::string need = ": the inversion needs twinned and untwinned planes";
    switch (core::kept_set(kept, twinned)) {
      case core::KeptSet::Empty: w_.add(end_line_, 3, "no twin plane is kept" + need); break;
      case core::KeptSet::NoTwinned:
        w_.add(end_line_, 3, "no twinned plane among the " + count_text(kept, "plane", "planes") + " kept" + need);
        break;
      case core::KeptSet::NoUntwinned:
        w_.add(end_line_, 3, "no untwinned plane among the " + count_text(kept, "plane", "planes") + " kept" + need);
        break;
      case core::KeptSet::Sound: break;
    }
  }

  const std::vector<PlaneAt>& planes() const { return planes_; }
  int c_axes() const { return c_axes_; }

 private:
  static std::string count_text(int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  }

  void note_separators(const Line& l, int width) {
    if (l.tab_column > 0 && l.tab_column <= width) {
      if (tab_lines_++ == 0) first_tab_ = {l.number, l.tab_column};
    }
    if (l.comma_column > 0 && l.comma_column <= width) {
      if (comma_lines_++ == 0) first_comma_ = {l.number, l.comma_column};
    }
  }

  void check_measurement_columns(const Line& l, bool plane) {
    for (const Span& s : kMeasurementNumbers) check_number(l, s.first, s.last, w_);
    for (const Span& s : kMeasurementGaps) check_gap(l, s.first, s.last, w_);
    // Beside the twin column: one column off and a plane becomes a c axis.
    const std::string read_as = l.at(kTwinColumn) == ' ' ? ": the record is read as a c axis" : "";
    for (const int c : {kTwinColumn - 1, kTwinColumn + 1}) {
      if (l.at(c) == ' ') continue;
      w_.add(l.number, c,
             in_quotes(std::string(1, l.at(c))) + " in column " + std::to_string(c) + ", next to the twin column " +
                 std::to_string(kTwinColumn) + ", is not read" + read_as);
    }
    const char twin = l.at(kTwinColumn);
    if (twin != ' ' && !is_letter(twin)) {
      w_.add(l.number, kTwinColumn,
             in_quotes(std::string(1, twin)) + " in column 30, the twin column, is not a letter: the record is read as a twinned plane");
    } else if (twin == 'n') {
      w_.add(l.number, kTwinColumn, "'n' in column 30 marks a twinned plane: only an upper-case N marks an untwinned one");
    }
    const char side = l.at(kSideColumn);
    if (side != ' ' && !is_letter(side)) {
      w_.add(l.number, kSideColumn, in_quotes(std::string(1, side)) + " in column 15, the side column, is not a letter");
    } else if (side == 'd') {
      w_.add(l.number, kSideColumn,
             plane ? "'d' in column 15 leaves the pole where it is: only an upper-case D takes it on the other side"
                   : "'d' in column 15 is read as the G side of the stage: only an upper-case D gives the D side");
    }
  }

  void on_c_axis(const RecordSeen& r) {
    ++c_axes_;
    if (r.side == ' ' && (r.inc < 0 || r.inc > 90)) {
      w_.add(r.line, 9, "plunge " + std::to_string(r.inc) + " of the c axis is outside 0 to 90");
    }
    grain_open_ = true;
    axis_line_ = r.line;
    axis_iden_ = r.iden;
    axis_planes_ = 0;
    mismatch_noted_ = false;
  }

  void on_twin_plane(const RecordSeen& r) {
    if (r.inc < 0 || r.inc > 90) {
      w_.add(r.line, 9, "elevation " + std::to_string(r.inc) + " of the pole is outside 0 to 90");
    }
    if (axis_line_ > 0) {
      ++axis_planes_;
      if (axis_iden_ != 0 && r.iden != axis_iden_ && !mismatch_noted_) {
        // A deleted c-axis line gives the next grain's planes this axis, silently.
        mismatch_noted_ = true;
        w_.add(r.line, 23,
               "twin plane of grain " + std::to_string(r.iden) + " is read with the c axis of grain " +
                   std::to_string(axis_iden_) + " (line " + std::to_string(axis_line_) +
                   "): the c-axis record of grain " + std::to_string(r.iden) + " may be missing");
      }
    }
    checked_.push_back({r.identifier, static_cast<double>(r.angle), r.twin != 'N', r.kept});
    planes_.push_back({r.identifier, r.line});
  }

  // The grain of the last c axis ends: it should have had a plane.
  void close_grain() {
    if (grain_open_ && axis_planes_ == 0) {
      w_.add(axis_line_, axis_iden_ != 0 ? 23 : 3,
             axis_iden_ != 0 ? "c axis of grain " + std::to_string(axis_iden_) + " has no twin plane"
                             : std::string("c axis has no twin plane"));
    }
    grain_open_ = false;
  }

  LineReader lines_;
  Warnings w_;
  int last_scanned_ = 0;
  int tab_lines_ = 0, comma_lines_ = 0;
  std::pair<int, int> first_tab_, first_comma_;
  bool grain_open_ = false;  // a c axis was read and no later c axis, separator or end
  int axis_line_ = 0;
  std::int32_t axis_iden_ = 0;
  int axis_planes_ = 0;
  bool mismatch_noted_ = false;
  int c_axes_ = 0;
  std::vector<PlaneAt> planes_;
  std::vector<core::CheckedPlane> checked_;  // the same planes, for the checks every run makes
  int end_line_ = 0;
  std::int32_t end_azimuth_ = 0;
};

// ---- PARAMETERS --------------------------------------------------------------------

struct Place {
  int line = 1;
  int column = 1;
};

// Where the values of a free-format record lie, from line index `next` of lines on:
// blanks, tabs and commas part them, r*v stands for r values, a slash ends the record,
// and the record ends with the line of its last value. Values not found are placed at
// the record's start.
std::vector<Place> value_places(const std::vector<Line>& lines, std::size_t& next, std::size_t count) {
  std::vector<Place> places;
  const Place start{next < lines.size() ? lines[next].number : 1, 1};
  for (; next < lines.size() && places.size() < count; ++next) {
    const std::string& s = lines[next].columns;
    std::size_t i = 0;
    bool slash = false;
    while (i < s.size() && places.size() < count && !slash) {
      if (s[i] == ' ' || s[i] == ',') {
        ++i;
        continue;
      }
      if (s[i] == '/') {
        slash = true;
        break;
      }
      const std::size_t from = i;
      while (i < s.size() && s[i] != ' ' && s[i] != ',' && s[i] != '/') ++i;
      const std::string word = s.substr(from, i - from);
      std::size_t repeat = 1;
      if (const auto star = word.find('*'); star != std::string::npos && star > 0) {
        repeat = std::min<std::size_t>(count, std::strtoul(word.substr(0, star).c_str(), nullptr, 10));
      }
      for (std::size_t r = 0; r < repeat && places.size() < count; ++r) {
        places.push_back({lines[next].number, static_cast<int>(from) + 1});
      }
    }
    if (places.size() == count || slash) {
      ++next;
      break;
    }
  }
  places.resize(count, start);
  return places;
}

// The settings: values that spoil the search, and a selection that names no plane.
// settings: nothing when the run could not read them, and then only the first line is
// looked at.
void check_parameters(const CheckedFile& parameters, const std::optional<RunSettings>& settings, int last_line,
                      const std::vector<PlaneAt>* planes, std::vector<CheckWarning>& list) {
  Warnings w(parameters.name, list);
  LineReader reader(parameters.path, kParameterColumns);
  std::vector<Line> lines;
  while (reader.number() < std::max(1, last_line)) {
    std::optional<Line> l = reader.next();
    if (!l) break;
    lines.push_back(std::move(*l));
  }
  if (!lines.empty() && lines[0].columns.rfind(kByteOrderMark, 0) == 0) {
    w.add(1, 1, kByteOrderMarkText);
  }
  if (!settings) return;
  const RunSettings& set = *settings;
  std::size_t next = 0;
  const std::vector<Place> run = value_places(lines, next, 7);
  const std::vector<Place> selection = value_places(lines, next, 2);

  const bool random_search = set.mode >= 1 && set.mode <= 4;
  if (!core::is_search_mode(set.mode)) {
    w.add(run[0].line, run[0].column,
          "mode " + std::to_string(set.mode) +
              " is not a search mode (1 to 6): every trial reads one more search record and uses only its R");
  }
  if (random_search && set.ntrial < 10000) {
    w.add(run[1].line, run[1].column,
          "ntrial " + std::to_string(set.ntrial) +
              " is below 10000: a search this short may miss the region of the best tensor");
  }
  if (set.ipct < 1 || set.ipct > 100) {
    w.add(run[2].line, run[2].column,
          "ipct " + std::to_string(set.ipct) + " is outside 1 to 100: " +
              (set.ipct > 100 ? "more twinned planes are asked above the threshold than there are"
                              : "no twinned plane is asked above the threshold"));
  }
  if (random_search) {
    std::int32_t next_state = 0;
    float fraction = 0.0f;
    core::RandomStream::step(set.iseed, next_state, fraction);
    if (next_state == 0) {
      w.add(run[3].line, run[3].column,
            "iseed " + std::to_string(set.iseed) +
                " makes every random draw 0: the search tries the same tensor at every trial");
    }
  }
  if (set.nsel != 0 && set.nsel != 1 && set.nsel != 2) {
    w.add(selection[0].line, selection[0].column,
          "nsel " + std::to_string(set.nsel) + " is not 0, 1 or 2: it is read as 1, the listed planes are removed");
  }
  if (set.nsel == 0) return;

  // The list: 18 identifiers a line, each in 3 columns and a blank one.
  const int count = static_cast<int>(set.list.size());
  const int line_count = std::max(1, (count + 17) / 18);
  const int first_line = last_line - line_count + 1;
  for (int n = 0; n < line_count; ++n) {
    const int number = first_line + n;
    if (number < 1 || number > static_cast<int>(lines.size())) continue;
    const Line& l = lines[static_cast<std::size_t>(number - 1)];
    const int on_line = std::min(18, count - 18 * n);
    if (l.tab_column > 0 && l.tab_column <= 4 * on_line) {
      w.add(number, l.tab_column, "tab in the selection list: the identifiers after it move to the next tab stop");
    }
    if (l.comma_column > 0 && l.comma_column <= 4 * on_line) {
      w.add(number, l.comma_column, "comma in the selection list: each identifier has its 3 columns");
    }
    for (int k = 0; k < on_line; ++k) {
      check_number(l, 4 * k + 1, 4 * k + 3, w);
      if (k + 1 < on_line) check_gap(l, 4 * k + 4, 4 * k + 4, w);
    }
  }
  if (planes == nullptr) return;
  std::vector<std::int32_t> ids;
  for (const PlaneAt& p : *planes) ids.push_back(p.identifier);
  std::sort(ids.begin(), ids.end());
  for (int j = 0; j < count; ++j) {
    const std::int32_t id = set.list[static_cast<std::size_t>(j)];
    if (std::binary_search(ids.begin(), ids.end(), id)) continue;
    w.add(first_line + j / 18, 4 * (j % 18) + 1,
          "identifier " + std::to_string(id) + " of the selection matches no twin plane of DATA");
  }
}

// ---- The reading -------------------------------------------------------------------

// Discards what the console units receive.
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int ch) override { return ch == traits_type::eof() ? 0 : ch; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

bool comes_before(const CheckWarning& a, const CheckWarning& b) {
  return a.line != b.line ? a.line < b.line : a.column < b.column;
}

}  // namespace

InputCheck check_inputs(const CheckedFile& parameters, const CheckedFile& data) {
  InputCheck result;
  std::istringstream no_input;
  NullBuffer discard;
  std::ostream no_output(&discard);
  records::Units u(no_input, no_output, no_output);
  for (const auto& [unit, file, role] : {std::tuple{kParametersUnit, &parameters, "PARAMETERS"},
                                         std::tuple{kDataUnit, &data, "DATA"}}) {
    if (!u.open(unit, file->path, "old")) {
      result.error = std::string("Could not open ") + role + " file '" + file->name + "'";
      return result;
    }
  }

  std::vector<CheckWarning> parameter_warnings, data_warnings;
  DataScan scan(data, data_warnings);
  std::optional<RunSettings> settings;
  int list_end = 0;
  bool data_read = false;
  int kept = 0, kept_twinned = 0;
  int error_line = 0;
  try {
    read_titles(u);
    settings = read_run_settings(u);
    list_end = u.line(kParametersUnit);
    const DataReading reading = read_twin_data(u, *settings, &scan);
    data_read = true;
    kept = reading.data.size();
    kept_twinned = reading.data.twinned_count();
    read_search_records(u, *settings);  // read for their errors only
  } catch (const records::RecordError& e) {
    const std::string& name = e.unit() == kParametersUnit ? parameters.name : e.unit() == kDataUnit ? data.name : e.file();
    result.error = records::RecordError(e.message(), e.unit(), name, e.line(), e.detail()).diagnostic();
    if (e.unit() == kDataUnit) error_line = e.line();
  }
  u.close_all();

  scan.finish(error_line);
  if (data_read) scan.check_kept(kept, kept_twinned);
  check_parameters(parameters, settings, list_end, data_read ? &scan.planes() : nullptr, parameter_warnings);

  std::stable_sort(parameter_warnings.begin(), parameter_warnings.end(), comes_before);
  std::stable_sort(data_warnings.begin(), data_warnings.end(), comes_before);
  result.warnings = std::move(parameter_warnings);
  result.warnings.insert(result.warnings.end(), data_warnings.begin(), data_warnings.end());
  result.c_axes = scan.c_axes();
  result.planes = static_cast<int>(scan.planes().size());
  result.kept = kept;
  result.kept_twinned = kept_twinned;
  return result;
}

ParametersCheck check_parameters_only(const CheckedFile& parameters, const std::vector<std::int32_t>& identifiers) {
  ParametersCheck result;
  std::istringstream no_input;
  NullBuffer discard;
  std::ostream no_output(&discard);
  records::Units u(no_input, no_output, no_output);
  if (!u.open(kParametersUnit, parameters.path, "old")) {
    result.error = "Could not open PARAMETERS file '" + parameters.name + "'";
    return result;
  }
  int list_end = 0;
  try {
    result.settings = read_run_settings(u);
    list_end = u.line(kParametersUnit);
    read_search_records(u, *result.settings);  // read for their errors only
  } catch (const records::RecordError& e) {
    const std::string& name = e.unit() == kParametersUnit ? parameters.name : e.file();
    result.error = records::RecordError(e.message(), e.unit(), name, e.line(), e.detail()).diagnostic();
  }
  u.close_all();
  std::vector<PlaneAt> planes;
  for (const std::int32_t id : identifiers) planes.push_back({id, 0});
  check_parameters(parameters, result.settings, list_end, &planes, result.warnings);
  std::stable_sort(result.warnings.begin(), result.warnings.end(), comes_before);
  return result;
}

}  // namespace tavrin::classic
