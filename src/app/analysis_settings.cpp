#include "app/analysis_settings.h"

namespace tavrin::app {

Settings analysis_settings(const classic::RunSettings& set, const core::SearchRecord& record, const CommandLine& cl) {
  Settings s;
  s.mode = set.mode;
  s.ntrial = set.ntrial;
  s.ipct = set.ipct;
  s.seed = set.iseed;
  s.maxit = set.maxit;
  s.axes = SearchAxes{record.sigma1_azimuth, record.sigma1_plunge, record.sigma3_azimuth, record.sigma3_plunge,
                      record.ratio};
  s.bootstrap = cl.bootstrap;
  s.bootstrap_seed = cl.bootstrap_seed;
  if (cl.ipct_scan) s.ipct_scan = IpctScanRange{cl.ipct_scan->low, cl.ipct_scan->high, cl.ipct_scan->step};
  s.ipct_auto = cl.ipct_auto;
  s.restarts = cl.restarts;
  s.tensors = cl.tensors == 1 ? TensorCount::One : cl.tensors == 2 ? TensorCount::Two : TensorCount::Automatic;
  s.method = cl.likelihood ? Method::Likelihood : Method::Classic;
  s.crss_mpa = cl.crss_mpa;
  s.jobs = cl.jobs;
  return s;
}

Selection record_selection(const classic::RunSettings& set) {
  Selection r;
  if (set.nsel != 0) {
    r.kind = set.nsel == 2 ? Selection::Kind::kKept : Selection::Kind::kRemoved;
    r.identifiers.assign(set.list.begin(), set.list.end());
  }
  return r;
}

}  // namespace tavrin::app
