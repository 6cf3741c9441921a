// Where the records of one statement go to or come from: a unit or a text variable.
// Each end also knows how to name itself in a RecordError (unit, file, line).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "records/format_items.h"
#include "records/input_line.h"
#include "records/read_failure.h"
#include "records/record_error.h"
#include "records/record_io.h"
#include "records/text.h"
#include "records/unit_table.h"

namespace tavrin::records {

// The unit number and file name that a diagnostic shows for a text variable.
inline constexpr int kTextVariableUnit = -1;
inline constexpr const char* kTextVariableName = "text variable";

class RecordSink {
 public:
  virtual ~RecordSink() = default;
  virtual void put(std::string_view record) = 0;
  // A failure while building the next record.
  virtual RecordError error(const std::string& message, const std::string& detail) const = 0;
};

class RecordSource {
 public:
  virtual ~RecordSource() = default;
  // The next record, or nothing at the end of the file.
  virtual std::optional<InputLine> next() = 0;
  // A failure in the record last returned.
  virtual RecordError error(const std::string& message, const std::string& detail) const = 0;
  // The end-of-file failure (the line is the one that was wanted), with what the
  // statement had read when it met the end.
  virtual RecordError end_error(const std::string& detail = {}) const = 0;
  // Number of the record last returned (0 before the first).
  virtual int line() const = 0;
  // What a failed numeric field adds about the record last returned (a spreadsheet
  // export, a byte-order mark), or nothing.
  virtual std::string remark() const { return {}; }
};

// The end of the file met by a read; settle_read turns it into the statement's outcome.
struct EndOfFile {};

// The next record of src; the end of the file is thrown as EndOfFile.
inline InputLine next_record_of(RecordSource& src) {
  auto r = src.next();
  if (!r) throw EndOfFile{};
  return std::move(*r);
}

// Runs the transfers of one read statement and settles how it ends: with an error branch
// a failure, or the end of the file, is returned to the caller; without one it stops the
// run as a RecordError.
template <class Transfer>
ReadStatus settle_read(RecordSource& src, bool has_error_branch, Transfer&& transfer) {
  try {
    transfer();
    return ReadStatus::Ok;
  } catch (const EndOfFile&) {
    if (has_error_branch) return ReadStatus::End;
    throw src.end_error();
  } catch (const RecordError&) {
    if (has_error_branch) return ReadStatus::Error;
    throw;
  }
}

class UnitSink final : public RecordSink {
 public:
  UnitSink(Units::Impl& t, int unit) : t_(t), unit_(unit), c_(t.connection(unit)) {}
  void put(std::string_view record) override { t_.write_record(unit_, record); }
  RecordError error(const std::string& message, const std::string& detail) const override {
    return RecordError(message, unit_, c_.name, c_.line + 1, detail);
  }

 private:
  Units::Impl& t_;
  int unit_;
  Connection& c_;
};

class UnitSource final : public RecordSource {
 public:
  UnitSource(Units::Impl& t, int unit) : t_(t), unit_(unit), c_(t.connection(unit)) {}
  std::optional<InputLine> next() override { return t_.read_record(unit_); }
  RecordError error(const std::string& message, const std::string& detail) const override {
    return RecordError(message, unit_, c_.name, c_.line, detail);
  }
  RecordError end_error(const std::string& detail) const override {
    return RecordError(kPastEnd, unit_, c_.name, c_.line + 1, detail);
  }
  int line() const override { return c_.line; }
  std::string remark() const override { return c_.remark; }

 private:
  Units::Impl& t_;
  int unit_;
  Connection& c_;
};

// A text variable is one record.
class TextSink final : public RecordSink {
 public:
  explicit TextSink(Text& v) : v_(v) {}
  void put(std::string_view record) override {
    if (done_) throw error("Write past the end of the text variable", "a second record");
    if (record.size() > v_.length())
      throw error("Record longer than the text variable", "record of " + std::to_string(record.size()) +
                                                              " characters, variable of " +
                                                              std::to_string(v_.length()));
    v_.assign(record);
    done_ = true;
  }
  RecordError error(const std::string& message, const std::string& detail) const override {
    return RecordError(message, kTextVariableUnit, kTextVariableName, 1, detail);
  }

 private:
  Text& v_;
  bool done_ = false;
};

class TextSource final : public RecordSource {
 public:
  explicit TextSource(const Text& v) : v_(v) {}
  std::optional<InputLine> next() override {
    if (done_) return std::nullopt;
    done_ = true;
    return InputLine(std::string(v_.view()), 0);
  }
  RecordError error(const std::string& message, const std::string& detail) const override {
    return RecordError(message, kTextVariableUnit, kTextVariableName, 1, detail);
  }
  RecordError end_error(const std::string& detail) const override {
    return RecordError(kPastEnd, kTextVariableUnit, kTextVariableName, 2, detail);
  }
  int line() const override { return done_ ? 1 : 0; }

 private:
  const Text& v_;
  bool done_ = false;
};

// The parsed format, or a RecordError naming the end that was to use it.
template <class End>
const Format& format_for(std::string_view layout, const End& end) {
  try {
    return cached_format(layout);
  } catch (const FormatSyntaxError& e) {
    throw end.error("Invalid format specification", e.detail);
  }
}

}  // namespace tavrin::records
