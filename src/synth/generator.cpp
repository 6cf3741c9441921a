// Notation: x east, y north, z up; degrees at the interface, double precision for the
// drawn geometry, single precision wherever the program's own routines compute.
#include "synth/generator.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <optional>
#include <sstream>

#include "classic/classic_files.h"
#include "records/quoted_text.h"
#include "records/record_io.h"
#include "records/whole_files.h"
#include "synth/data_records.h"
#include "synth/grains.h"
#include "synth/program_reading.h"
#include "synth/draw_stream.h"

namespace tavrin::synth {

namespace fs = std::filesystem;

namespace {

using records::in_quotes;

// The lines of a DATA file after its titles. A twin-plane line carries the index of its
// plane; its column 30 (twin state) is filled when the file is written.
struct DataBody {
  std::vector<std::string> lines;
  std::vector<int> plane_of_line;
  void add(std::string line, int plane = -1) {
    lines.push_back(std::move(line));
    plane_of_line.push_back(plane);
  }
};

std::string render(const std::vector<std::string>& titles, const DataBody& body, const std::vector<bool>& twinned) {
  std::string out;
  for (const auto& t : titles) out += t + "\n";
  for (std::size_t k = 0; k < body.lines.size(); ++k) {
    std::string line = body.lines[k];
    const int p = body.plane_of_line[k];
    if (p >= 0) {
      if (line.size() < static_cast<std::size_t>(classic::kMeasurementWidth)) line.resize(classic::kMeasurementWidth, ' ');
      line[classic::kKindColumn - 1] = twinned[p] ? kTwinnedLetter : kUntwinnedLetter;
    }
    const auto last = line.find_last_not_of(' ');
    line.erase(last == std::string::npos ? 0 : last + 1);
    out += line + "\n";
  }
  return out;
}

std::string fixed(double v, int decimals) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  std::string s = buf;
  // A value that rounds to zero is shown without a sign.
  if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
  return s;
}

// Azimuth and plunge rounded to tenths, an azimuth of 360.0 shown as 0.0.
AzimuthPlunge shown(const Vec3& v) {
  AzimuthPlunge ap = azimuth_plunge(v);
  ap.azimuth = std::round(ap.azimuth * 10.0) / 10.0;
  if (ap.azimuth >= 360.0) ap.azimuth -= 360.0;
  return ap;
}

std::string padded(const std::string& s, std::size_t width) {
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

// "300.0/45.0" style of the titles and TRUTH.
std::string axis_text(const Vec3& v) {
  const AzimuthPlunge ap = shown(v);
  return padded(fixed(ap.azimuth, 1), 5) + "/" + padded(fixed(ap.plunge, 1), 4);
}

// The words of the command, wrapped into lines of at most width characters.
std::vector<std::string> wrapped_command(const std::vector<std::string>& words, std::size_t width) {
  std::vector<std::string> lines;
  std::string line = "MADE WITH: tavrin-synth";
  for (std::size_t k = 1; k < words.size(); ++k) {
    std::string w = words[k];
    if (w.find(' ') != std::string::npos) w = in_quotes(w);
    if (line.size() + 1 + w.size() > width) {
      lines.push_back(line);
      line = "  " + w;
    } else {
      line += " " + w;
    }
  }
  lines.push_back(line);
  return lines;
}

std::vector<std::string> title_lines(const Options& o, const SynthSet& set) {
  const Tensor& t = set.tensor;
  std::vector<std::string> titles;
  titles.push_back("SYNTHETIC CALCITE E-TWIN DATA MADE BY TAVRIN-SYNTH");
  titles.push_back("TRUE SIGMA 1 " + axis_text(t.sigma1) + "  SIGMA 2 " + axis_text(t.sigma2) + "  SIGMA 3 " +
                   axis_text(t.sigma3) + "  R " + fixed(t.ratio, 3));
  const int n = static_cast<int>(set.planes.size());
  if (o.grains_from.empty()) {
    titles.push_back("GRAINS " + std::to_string(set.grains) + "  PLANES " + std::to_string(n) + "  TWINNED " +
                     std::to_string(set.twinned) + "  PLANES PER GRAIN " + std::to_string(o.planes_per_grain) +
                     "  GROUPS " + std::to_string(o.groups));
  } else {
    titles.push_back("GRAINS AND PLANES FROM A DATA FILE  PLANES " + std::to_string(n) + "  TWINNED " +
                     std::to_string(set.twinned));
  }
  titles.push_back("TWINNED FRACTION " + fixed(o.twinned, 2) + "  NOISE " + fixed(o.noise_deg, 2) + " DEG  FLIPPED " +
                   std::to_string(set.flipped) + "  SEED " + std::to_string(o.seed));
  if (set.tensor_b) {
    const Tensor& b = *set.tensor_b;
    titles.push_back("SECOND SIGMA 1 " + axis_text(b.sigma1) + "  SIGMA 2 " + axis_text(b.sigma2) + "  SIGMA 3 " +
                     axis_text(b.sigma3) + "  R " + fixed(b.ratio, 3));
    titles.push_back(std::string("EVENTS ") + (o.events_model == EventsModel::Both ? "BOTH" : "POPULATIONS") +
                     "  TWINNED BY FIRST " + std::to_string(set.by_a) + "  BY SECOND " + std::to_string(set.by_b) +
                     "  BY BOTH " + std::to_string(set.by_both));
  }
  titles.push_back(o.noise_deg > 0.0 ? "TWIN STATE FROM THE TRUE TENSOR ON THE ERROR-FREE PLANES"
                                     : "TWIN STATE FROM THE TRUE TENSOR ON THE PLANES AS RECORDED");
  for (const auto& l : wrapped_command(o.words, 80)) titles.push_back(l);
  titles.resize(10, "-");  // exactly ten title lines; a longer command is cut
  for (auto& l : titles) {
    if (l.size() > 80) l.resize(80);
  }
  return titles;
}

std::string parameters_text(const Options& o) {
  // The program's generator wants an odd seed for its full period; the echo field
  // holds three digits.
  const int iseed = static_cast<int>(2 * (o.seed % 500) + 1);
  std::ostringstream p;
  p << 1 << ' ' << o.ntrial << ' ' << o.effective_ipct() << ' ' << iseed << ' ' << o.maxit << " 0 0\n";
  p << "0 0\n";
  return p.str();
}

std::string truth_text(const Options& o, const SynthSet& set) {
  std::ostringstream s;
  // One tensor's lines; the second event's carry the word "second" first, so that a
  // reader of the first tensor's lines meets them only once.
  const auto tensor_lines = [&](const Tensor& t, const std::string& lead) {
    const Vec3* axes[3] = {&t.sigma1, &t.sigma2, &t.sigma3};
    for (int i = 0; i < 3; ++i) {
      const AzimuthPlunge ap = shown(*axes[i]);
      s << lead << "sigma " << i + 1 << "     " << padded(fixed(ap.azimuth, 1), 5) << "    "
        << padded(fixed(ap.plunge, 1), 4) << "\n";
    }
    s << lead << "R           " << fixed(t.ratio, 3) << "\n";
  };
  if (!set.tensor_b) {
    s << "# The stress tensor this data set was made from (tavrin-synth).\n";
  } else {
    s << "# The two stress tensors this data set was made from (tavrin-synth): the first\n";
    s << "# event's, then the second's.\n";
  }
  s << "# Direction: azimuth clockwise from north; plunge: downward; both in degrees.\n";
  s << "#          direction  plunge\n";
  tensor_lines(set.tensor, "");
  if (set.tensor_b) {
    tensor_lines(*set.tensor_b, "second ");
    if (o.events_model == EventsModel::Both) {
      s << "# Both events acted on every grain: a plane is twinned when either stress twinned it.\n";
    } else {
      s << "# Two populations of grains, each twinned by its own stress: "
        << std::count_if(set.planes.begin(), set.planes.end(), [](const SynthPlane& p) { return p.population == 0; })
        << " planes in the first, "
        << std::count_if(set.planes.begin(), set.planes.end(), [](const SynthPlane& p) { return p.population == 1; })
        << " in the second.\n";
    }
    s << "# Twinned by the first event " << set.by_a << ", by the second " << set.by_b << ", by both " << set.by_both
      << " (before misclassification).\n";
  }
  s << "# " << set.planes.size() << " planes, " << set.twinned << " marked twinned, " << set.flipped
    << " misclassified; noise " << fixed(o.noise_deg, 2) << " degrees; seed " << o.seed << "\n";
  return s.str();
}

// The planes of acting (plane numbers) of highest shear stress under one event, the
// fraction given of them: true in the returned marks.
std::vector<bool> twinned_by_event(const SynthSet& set, const std::vector<int>& acting, bool second, double fraction) {
  std::vector<int> order = acting;
  const auto tau = [&](int i) { return second ? set.planes[i].tau_b : set.planes[i].tau; };
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return tau(a) > tau(b); });
  const int ntw = static_cast<int>(std::lround(fraction * static_cast<double>(order.size())));
  std::vector<bool> marks(set.planes.size(), false);
  for (int k = 0; k < ntw; ++k) marks[order[k]] = true;
  return marks;
}

// The grains of the second population: the share o.population_b of them, at random.
void draw_populations(const Options& o, SynthSet& set, DrawStream& rng) {
  std::vector<int> grain(set.grains);
  std::iota(grain.begin(), grain.end(), 0);
  const int second = static_cast<int>(std::lround(o.population_b * set.grains));
  std::vector<int> population(set.grains, 0);
  for (int k = 0; k < second; ++k) {
    std::swap(grain[k], grain[rng.uniform_int(k, set.grains - 1)]);
    population[grain[k]] = 1;
  }
  for (auto& p : set.planes) p.population = population[p.grain];
}

// Marks the fraction o.twinned of the planes with the highest shear stress (with a second
// event, the union of what each event twinned on the planes it acted on), then turns the
// mark of the fraction o.flip of them, chosen at random.
void mark(const Options& o, SynthSet& set, DrawStream& rng) {
  const int n = static_cast<int>(set.planes.size());
  std::vector<int> all(n);
  std::iota(all.begin(), all.end(), 0);
  if (!set.tensor_b) {
    const std::vector<bool> by_a = twinned_by_event(set, all, false, o.twinned);
    for (int i = 0; i < n; ++i) set.planes[i].twinned = set.planes[i].by_a = by_a[i];
    set.by_a = static_cast<int>(std::count(by_a.begin(), by_a.end(), true));
  } else {
    std::vector<int> acting_a = all, acting_b = all;
    if (o.events_model == EventsModel::Populations) {
      draw_populations(o, set, rng);
      acting_a.clear();
      acting_b.clear();
      for (int i = 0; i < n; ++i) (set.planes[i].population == 0 ? acting_a : acting_b).push_back(i);
    }
    const std::vector<bool> by_a = twinned_by_event(set, acting_a, false, o.twinned);
    const std::vector<bool> by_b = twinned_by_event(set, acting_b, true, o.effective_twinned_b());
    set.by_a = set.by_b = set.by_both = 0;
    for (int i = 0; i < n; ++i) {
      SynthPlane& p = set.planes[i];
      p.by_a = by_a[i];
      p.by_b = by_b[i];
      p.twinned = p.by_a || p.by_b;
      set.by_a += p.by_a;
      set.by_b += p.by_b;
      set.by_both += p.by_a && p.by_b;
    }
  }

  const int nflip = static_cast<int>(std::lround(o.flip * n));
  std::vector<int> pick(n);
  std::iota(pick.begin(), pick.end(), 0);
  for (int k = 0; k < nflip; ++k) {
    std::swap(pick[k], pick[rng.uniform_int(k, n - 1)]);
    SynthPlane& p = set.planes[pick[k]];
    p.twinned = !p.twinned;
    p.flipped = true;
  }
  set.flipped = nflip;
  set.twinned = static_cast<int>(std::count_if(set.planes.begin(), set.planes.end(),
                                               [](const SynthPlane& p) { return p.twinned; }));
}

std::vector<bool> marks_of(const SynthSet& set) {
  std::vector<bool> m;
  for (const auto& p : set.planes) m.push_back(p.twinned);
  return m;
}

// One sentence for a file the program's record layer could not read.
std::string read_failure(const std::string& path, const records::RecordError& e) {
  if (e.line() <= 0) return "Cannot open " + in_quotes(path);
  std::string what = e.message();
  if (!what.empty()) what[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(what[0])));
  std::string sentence = "Cannot read " + in_quotes(path) + " at line " + std::to_string(e.line()) + ": " + what;
  if (!e.detail().empty()) sentence += ", " + e.detail();
  return sentence;
}

// A DATA file (no text: name is its path) or a DATA text drawn here (name says which).
struct DataInput {
  std::string name;
  std::optional<std::string> text;
};

std::vector<ProgramPlane> read_input(const DataInput& in, const core::StressParameters* x) {
  return in.text ? read_text_as_program(in.name, *in.text, x) : read_as_program(in.name, x);
}

// Resolves the true tensor on the planes of a DATA input through the program's own reading.
std::vector<ProgramPlane> resolve(const DataInput& in, const core::StressParameters& x) {
  try {
    return read_input(in, &x);
  } catch (const records::RecordError& e) {
    throw SynthError(read_failure(in.name, e));
  }
}

// The second tensor's shear stress on the planes as the program reads them.
void resolve_second(const DataInput& in, SynthSet& set) {
  if (!set.tensor_b) return;
  const std::vector<ProgramPlane> read = resolve(in, set.x_b);
  for (std::size_t i = 0; i < read.size() && i < set.planes.size(); ++i) set.planes[i].tau_b = read[i].tau;
}

// A grain drawn at random and which of its three planes are recorded.
struct DrawnGrain {
  Grain grain;
  std::vector<int> kept;  // in increasing order
};

std::vector<DrawnGrain> draw_grains(const Options& o, DrawStream& rng) {
  std::vector<DrawnGrain> grains(o.grains);
  for (auto& g : grains) {
    g.grain = draw_grain(rng);
    std::vector<int> idx = {0, 1, 2};
    for (int k = 0; k < o.planes_per_grain; ++k) std::swap(idx[k], idx[rng.uniform_int(k, 2)]);
    g.kept.assign(idx.begin(), idx.begin() + o.planes_per_grain);
    std::sort(g.kept.begin(), g.kept.end());
  }
  return grains;
}

// One frame per group; with a single group the data stay in the common frame.
std::vector<GroupRotation> draw_rotations(const Options& o, DrawStream& rng) {
  std::vector<GroupRotation> rotation(o.groups);
  if (o.groups > 1) {
    for (auto& r : rotation) r = GroupRotation{1, rng.uniform_int(1, 359), rng.uniform_int(1, 179), rng.uniform_int(1, 359)};
  }
  return rotation;
}

// The records of every group, without and with measurement error.
struct Readings {
  DataBody clean;
  DataBody measured;
};

// Records the grains group by group, drawing each reading's error, and adds their planes
// (true pole and glide direction) to set in the order of the records.
Readings record_groups(const Options& o, const std::vector<DrawnGrain>& grains,
                       const std::vector<GroupRotation>& rotation, SynthSet& set, DrawStream& rng) {
  Readings r;
  int g = 0;
  for (int grp = 0; grp < o.groups; ++grp) {
    if (grp > 0) {
      r.clean.add(separator_record());
      r.measured.add(separator_record());
    }
    r.clean.add(rotation_record(rotation[grp]));
    r.measured.add(rotation_record(rotation[grp]));
    const int in_group = o.grains / o.groups + (grp < o.grains % o.groups ? 1 : 0);
    for (int k = 1; k <= in_group; ++k, ++g) {
      const DrawnGrain& dg = grains[g];
      const Vec3 c = into_group_frame(dg.grain.c_axis, rotation[grp]);
      const Vec3 c_measured = tilt(c, o.noise_deg, rng);
      r.clean.add(c_axis_record(c_axis_reading(c), k));
      r.measured.add(c_axis_record(c_axis_reading(c_measured), k));
      for (std::size_t j = 0; j < dg.kept.size(); ++j) {
        const Vec3& pole = dg.grain.poles[dg.kept[j]];
        const Vec3 m = into_group_frame(pole, rotation[grp]);
        const int plane = static_cast<int>(set.planes.size());
        r.clean.add(twin_plane_record(pole_reading(m), k, true), plane);
        // A pole measured on the line of its c axis would have no glide direction: a
        // large error that lands there (within what rounding could close) is drawn again.
        Vec3 m_measured = tilt(m, o.noise_deg, rng);
        for (int again = 0; again < 100 && line_angle_deg(m_measured, c_measured) < 2.0; ++again) {
          m_measured = tilt(m, o.noise_deg, rng);
        }
        r.measured.add(twin_plane_record(pole_reading(m_measured), k, true), plane);
        SynthPlane p;
        p.pole = pole;
        p.glide = glide_direction(pole, dg.grain.c_axis);
        p.group = grp;
        p.grain_id = k;
        p.repeat = static_cast<int>(j);
        p.grain = g;
        set.planes.push_back(p);
      }
    }
  }
  r.clean.add(end_record());
  r.measured.add(end_record());
  return r;
}

// The rock twins under the true tensor on its true planes: each plane's resolved shear
// stress (and identifier) as the program reads the error-free records.
void resolve_true_planes(const DataBody& clean, SynthSet& set) {
  const DataInput clean_data{"DATA without reading errors",
                             render(std::vector<std::string>(10, "-"), clean, marks_of(set))};
  const std::vector<ProgramPlane> read = resolve(clean_data, set.x);
  if (read.size() != set.planes.size()) {
    throw SynthError("The program kept " + std::to_string(read.size()) + " of the " +
                     std::to_string(set.planes.size()) + " planes written to " + in_quotes(clean_data.name));
  }
  for (std::size_t i = 0; i < read.size(); ++i) {
    set.planes[i].tau = read[i].tau;
    set.planes[i].id = read[i].id;
  }
  resolve_second(clean_data, set);
}

// Grains drawn at random, recorded group by group, marked under the true stress and
// written with their reading errors.
void synthesize_drawn(const Options& o, SynthSet& set, DrawStream& rng) {
  const std::vector<DrawnGrain> grains = draw_grains(o, rng);
  const std::vector<GroupRotation> rotation = draw_rotations(o, rng);
  const Readings readings = record_groups(o, grains, rotation, set, rng);
  set.grains = o.grains;
  resolve_true_planes(readings.clean, set);
  mark(o, set, rng);
  set.data = render(title_lines(o, set), readings.measured, marks_of(set));

  // The set is only handed out if the program reads it.
  try {
    read_text_as_program("DATA", set.data, nullptr);
  } catch (const records::RecordError& e) {
    throw SynthError("The program would refuse the data drawn with seed " + in_quotes(std::to_string(o.seed)) +
                     " (" + e.message() + "); another seed avoids it");
  }
}

// The records of a user's DATA file as the program's record layer reads them (tabs
// expanded), up to the end record, each twin-plane record (a measurement record with a
// twin-state letter) tied to its plane; the count of its c-axis records into grains.
DataBody copy_records(const std::string& path, std::size_t planes, int& grains) {
  DataBody body;
  std::istringstream in;
  std::ostringstream out, err;
  records::Units units(in, out, err);
  try {
    if (!units.open(classic::kDataUnit, path, "old")) throw SynthError("Cannot open " + in_quotes(path));
    records::Text line(200);
    const auto next = [&]() {
      if (records::read_or_status(units, classic::kDataUnit, "(A200)", line) != records::ReadStatus::Ok) {
        throw SynthError("Cannot read " + in_quotes(path) + ": no end record");
      }
      return std::string(line.trimmed_right());
    };
    for (int k = 0; k < classic::kDataTitleLines; ++k) next();
    body.add(next());  // first rotation record
    int plane = 0;
    grains = 0;
    for (;;) {
      const std::string text = next();
      std::int32_t iaz = 0, inc = 0, iaux = 0, iden = 0;
      records::Text iside(1), ikind(1);
      records::read(records::Text(200, text), classic::kMeasurementRecord, iaz, inc, iside, iaux, iden, ikind);
      if (iaz > classic::kLastSeparator) {
        body.add(text);
        break;
      }
      if (iaz > classic::kLastAzimuth) {
        body.add(text);
        body.add(next());  // the rotation record of the next group
        continue;
      }
      if (ikind[0] == ' ') {
        ++grains;
        body.add(text);
      } else {
        body.add(text, plane++);
      }
    }
    units.close_all();
    if (plane != static_cast<int>(planes)) {
      throw SynthError("Cannot read " + in_quotes(path) + ": its twin-plane records do not match the planes read");
    }
  } catch (const records::RecordError& e) {
    units.close_all();
    throw SynthError(read_failure(path, e));
  }
  return body;
}

// The grains and planes of a user's DATA file, marked anew.
void synthesize_from_file(const Options& o, SynthSet& set, DrawStream& rng) {
  const DataInput grains{o.grains_from, std::nullopt};
  const std::vector<ProgramPlane> read = resolve(grains, set.x);
  for (const auto& r : read) {
    SynthPlane p;
    p.pole = {r.pole[0], r.pole[1], r.pole[2]};
    p.glide = {r.glide[0], r.glide[1], r.glide[2]};
    p.id = r.id;
    p.tau = r.tau;
    set.planes.push_back(p);
  }
  resolve_second(grains, set);
  const DataBody body = copy_records(o.grains_from, set.planes.size(), set.grains);
  mark(o, set, rng);
  set.data = render(title_lines(o, set), body, marks_of(set));
}

}  // namespace

SynthSet synthesize(const Options& o) {
  SynthSet set;
  set.tensor = make_tensor(axis_from_azimuth_plunge(o.sigma1_az, o.sigma1_pl),
                           axis_from_azimuth_plunge(o.sigma3_az, o.sigma3_pl), o.ratio);
  set.x = parameter_vector(set.tensor);
  if (o.second_event) {
    set.tensor_b = make_tensor(axis_from_azimuth_plunge(o.sigma1_b_az, o.sigma1_b_pl),
                               axis_from_azimuth_plunge(o.sigma3_b_az, o.sigma3_b_pl), o.ratio_b);
    set.x_b = parameter_vector(*set.tensor_b);
  }
  DrawStream rng(o.seed);
  if (o.grains_from.empty()) {
    synthesize_drawn(o, set, rng);
  } else {
    synthesize_from_file(o, set, rng);
  }
  set.parameters = parameters_text(o);
  set.truth = truth_text(o, set);
  return set;
}

void write_set(const Options& o, const SynthSet& set) {
  std::error_code ec;
  fs::create_directories(o.out_dir, ec);
  if (ec || !fs::is_directory(o.out_dir)) throw SynthError("Cannot make the folder " + in_quotes(o.out_dir));
  const fs::path dir(o.out_dir);
  // The three files together or none: a TRUTH never stands beside the DATA of another set.
  if (const auto problem = records::write_files_atomically({{(dir / "PARAMETERS").string(), set.parameters},
                                                             {(dir / "DATA").string(), set.data},
                                                             {(dir / "TRUTH").string(), set.truth}})) {
    throw SynthError(*problem);
  }
}

}  // namespace tavrin::synth
