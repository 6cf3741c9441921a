// Cost of the texts of the report's numbers. The mix is that of a report: for every
// twin plane its pole, glide and resolved-shear direction cosines in F6.3 and its
// angle to the c axis in F5.1, for every grain the c axis in F6.3; then the stress
// lines (F5.0 angles, F6.3 and F7.3 stress values, F10.2 function value, F8.4
// threshold), the optimizer trace (E11.4 function values, F9.4 parameters) and the
// free-format reals of the run trace. One twin-plane line is also measured whole,
// through the format walk, to show what the numbers weigh in a record.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "records/number_text.h"
#include "records/record_io.h"
#include "records/text.h"

namespace {

namespace rec = tavrin::records;

struct Number {
  enum class Edit { Fixed, Exponent, Free } edit;
  float value;
  int width = 0;
  int decimals = 0;
};

std::vector<Number> report_numbers() {
  std::mt19937 gen(20240724);
  std::uniform_real_distribution<float> cosine(-1.0f, 1.0f), angle(0.0f, 360.0f), twin_angle(23.0f, 29.0f),
      stress(-1.0f, 1.0f), misfit(0.0f, 50.0f), param(-3.2f, 3.2f);
  std::vector<Number> v;
  using E = Number::Edit;
  for (int grain = 0; grain < 10; ++grain) {
    for (int k = 0; k < 3; ++k) v.push_back({E::Fixed, cosine(gen), 6, 3});
    for (int plane = 0; plane < 3; ++plane) {
      for (int k = 0; k < 3; ++k) v.push_back({E::Fixed, cosine(gen), 6, 3});
      v.push_back({E::Fixed, twin_angle(gen), 5, 1});
      for (int k = 0; k < 3; ++k) v.push_back({E::Fixed, cosine(gen), 6, 3});
    }
  }
  for (int axis = 0; axis < 3; ++axis) {
    v.push_back({E::Fixed, angle(gen), 5, 0});
    v.push_back({E::Fixed, angle(gen) / 4.0f, 5, 0});
    v.push_back({E::Fixed, stress(gen), 6, 3});
  }
  v.push_back({E::Fixed, misfit(gen), 10, 2});
  v.push_back({E::Fixed, stress(gen), 6, 3});
  for (int k = 0; k < 28; ++k) v.push_back({E::Fixed, stress(gen), 7, 3});
  v.push_back({E::Fixed, stress(gen), 8, 4});
  for (int step = 0; step < 4; ++step) {
    v.push_back({E::Exponent, misfit(gen), 11, 4});
    for (int k = 0; k < 4; ++k) v.push_back({E::Fixed, param(gen), 9, 4});
  }
  for (int k = 0; k < 20; ++k) v.push_back({E::Free, param(gen)});
  v.push_back({E::Free, misfit(gen) * 1.0e-6f});
  return v;
}

void BM_ReportNumbers(benchmark::State& state) {
  const std::vector<Number> numbers = report_numbers();
  for (auto _ : state) {
    for (const Number& n : numbers) {
      std::string s;
      switch (n.edit) {
        case Number::Edit::Fixed: s = rec::fixed_field(n.value, n.width, n.decimals); break;
        case Number::Edit::Exponent: s = rec::exponent_field(n.value, n.width, n.decimals); break;
        case Number::Edit::Free: s = rec::free_real(n.value); break;
      }
      benchmark::DoNotOptimize(s.data());
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(numbers.size()));
}
BENCHMARK(BM_ReportNumbers);

void BM_TwinPlaneLine(benchmark::State& state) {
  const rec::Text side(1, "0"), kind(1, "M");
  rec::Text line(140);
  for (auto _ : state) {
    rec::write(line,
               "(2X,'MACLE',2X,I3,3X,I2,4X,A1,2X,I3,2X,I3,4X,A1,3(2X,F6.3),5X,F5.1,17X,3(2X,F6.3))", 294, 2, side,
               301, 1, kind, 0.406f, -0.913f, 0.035f, 26.6f, -0.890f, -0.387f, 0.241f);
    benchmark::DoNotOptimize(line.view().data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TwinPlaneLine);

}  // namespace

BENCHMARK_MAIN();
