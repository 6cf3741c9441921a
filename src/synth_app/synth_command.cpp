/*
 * Runs the whole tavrin-synth command. It parses the command line, then either prints the help or
 * makes one of two outputs. A non-empty map prefix draws an EBSD map and writes its five files.
 * Otherwise a DATA set is synthesized and written. Each outcome is reported as one line on out,
 * and failures become exit statuses: 2 for a misused command line, 1 for a SynthError or lack of
 * memory.
 */
#include "synth_app/synth_command.h"

#include <new>
#include <ostream>

#include "cli/standard_output.h"
#include "synth/ebsd_map.h"
#include "synth/generator.h"
#include "synth/map_files.h"
#include "synth_app/synth_options.h"

namespace tavrin::synth_app {

int run_synth(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  CommandLine line;
  try {
    line = parse_options(argc, argv);
  } catch (const UsageError& e) {
    err << e.what() << "\nRun 'tavrin-synth --help' for the options\n";
    return 2;
  }
  if (line.help) {
    out << help_text();
    // After help or a finished run, the exit status is whatever cli::standard_output_written
    // returns for the two streams.
    return cli::standard_output_written(out, err);
  }
  const synth::Options& o = line.options;
  try {
    // A map prefix alone selects the map path; the DATA path below then never runs.
    if (!o.map.prefix.empty()) {
      const synth::EbsdMap map = synth::draw_map(o);
      synth::write_map_files(o, map);
      // Sums over every grain's three e planes. twinned adds each plane's twin flag, bands counts
      // the planes shown as indexed bands, and hidden counts those shown not at all. The thin
      // twins are counted by map.traces.size() instead.
      int twinned = 0, bands = 0, hidden = 0;
      for (const auto& g : map.grains) {
        for (int e = 0; e < 3; ++e) {
          twinned += g.twinned[static_cast<std::size_t>(e)];
          bands += g.shows[static_cast<std::size_t>(e)] == synth::TwinShows::Band;
          hidden += g.shows[static_cast<std::size_t>(e)] == synth::TwinShows::Hidden;
        }
      }
      out << "Wrote " << o.map.prefix << ".ctf, .ang, -traces.csv, -truth.csv and -grains.csv: " << map.grains.size()
          << " grains, " << twinned << " e planes twinned, " << bands << " as indexed bands, " << map.traces.size()
          << " as traces, " << hidden << " hidden\n";
      return cli::standard_output_written(out, err);
    }
    const synth::SynthSet set = synth::synthesize(o);
    synth::write_set(o, set);
    out << "Wrote " << o.out_dir << "/PARAMETERS, DATA and TRUTH: " << set.grains << " grains, "
        << set.planes.size() << " planes, " << set.twinned << " twinned, " << set.flipped << " misclassified\n";
  } catch (const synth::SynthError& e) {
    err << e.what() << '\n';
    return 1;
  } catch (const std::bad_alloc&) {
    if (o.map.prefix.empty()) {
      err << "Not enough memory to make the data set\n";
    } else {
      err << "Not enough memory to draw the map of " << o.map.columns << " x " << o.map.rows << " pixels\n";
    }
    return 1;
  }
  return cli::standard_output_written(out, err);
}

}  // namespace tavrin::synth_app
