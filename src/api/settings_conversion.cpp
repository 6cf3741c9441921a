/*
 * Builds the library's settings from a classic run's settings and one search record; the run's
 * iseed becomes seed, and the record supplies the axes and ratio.
 */
#include "api/settings_conversion.h"

namespace tavrin::api {

Settings settings_of(const classic::RunSettings& run, const core::SearchRecord& record) {
  Settings s;
  s.mode = run.mode;
  s.ntrial = run.ntrial;
  s.ipct = run.ipct;
  s.seed = run.iseed;
  s.maxit = run.maxit;
  s.axes = SearchAxes{record.sigma1_azimuth, record.sigma1_plunge, record.sigma3_azimuth, record.sigma3_plunge,
                      record.ratio};
  return s;
}

}  // namespace tavrin::api
