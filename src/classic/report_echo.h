// The report's echo of what the classic run reads: DATA's titles, the run record and the
// selection, the measurement listing (unless the run asks for none), the twin counts and
// the search records, each written on the report as the reader accepts it.
#pragma once

#include "classic/reading_observer.h"
#include "records/record_io.h"

namespace tavrin::classic {

class ReportEcho final : public ReadingObserver {
 public:
  // listing: whether the measurement listing is written; the run record read later
  // settles it (its noprt of 1 turns the listing off).
  explicit ReportEcho(records::Units& units, bool listing = true) : units_(units), listing_(listing) {}
  void on_title(const records::Text& title) override;
  void on_run_record(const RunSettings& settings) override;
  void on_selection(const RunSettings& settings) override;
  void on_record(const RecordSeen& record) override;
  void on_counts(float twinned, float untwinned, std::int32_t twinned_needed) override;
  // The record and the rule that closes the search settings.
  void on_search_record(const core::SearchRecord& record) override;

 private:
  records::Units& units_;
  bool listing_;
};

// The report's closing line of the search settings.
void write_search_rule(records::Units& units);

}  // namespace tavrin::classic
