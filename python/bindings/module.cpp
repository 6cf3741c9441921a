// The compiled module tavrin._core: samples, one analysis, the result's JSON text, its
// summary and figure, over the public interface alone. The package tavrin
// (python/tavrin) gives the Python names, checks the arguments and documents them; this
// module only converts.
//
// Planes cross as numpy arrays: pole and glide (n, 3) float32 unit vectors (x east,
// y north, z up), identifier, grain, group (int32) and twinned (bool).
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <string>
#include <vector>

#include "analysis_run.h"
#include "tavrin/tavrin.h"

namespace py = pybind11;

namespace {

using FloatRows = py::array_t<float, py::array::c_style | py::array::forcecast>;
using IntColumn = py::array_t<std::int32_t, py::array::c_style | py::array::forcecast>;
using BoolColumn = py::array_t<bool, py::array::c_style | py::array::forcecast>;

// A text of the library as a Python string. A file's own text (a title, a path) may hold
// bytes that are not UTF-8 (a table saved in Latin-1): they show as U+FFFD, as the
// JSON output shows them, instead of failing to decode.
py::str text_of(const std::string& text) {
  PyObject* s = PyUnicode_DecodeUTF8(text.data(), static_cast<Py_ssize_t>(text.size()), "replace");
  if (s == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(s);
}

py::list texts_of(const std::vector<std::string>& texts) {
  py::list l;
  for (const std::string& t : texts) l.append(text_of(t));
  return l;
}

tavrin::CrystalFrame crystal_frame(const std::string& name) {
  if (name == "x-a") return tavrin::CrystalFrame::XAlongA;
  if (name == "x-astar") return tavrin::CrystalFrame::XAlongAStar;
  throw py::value_error("crystal_frame must be 'x-a' or 'x-astar', not '" + name + "'");
}

py::dict planes_of(const tavrin::Sample& sample) {
  const std::vector<tavrin::Plane>& planes = sample.planes();
  const py::ssize_t n = static_cast<py::ssize_t>(planes.size());
  FloatRows pole({n, py::ssize_t{3}}), glide({n, py::ssize_t{3}});
  IntColumn identifier(n), grain(n), group(n);
  BoolColumn twinned(n);
  auto p = pole.mutable_unchecked<2>();
  auto g = glide.mutable_unchecked<2>();
  auto id = identifier.mutable_unchecked<1>();
  auto gr = grain.mutable_unchecked<1>();
  auto gp = group.mutable_unchecked<1>();
  auto tw = twinned.mutable_unchecked<1>();
  for (py::ssize_t i = 0; i < n; ++i) {
    const tavrin::Plane& plane = planes[static_cast<std::size_t>(i)];
    for (py::ssize_t k = 0; k < 3; ++k) {
      p(i, k) = plane.pole[static_cast<std::size_t>(k)];
      g(i, k) = plane.glide[static_cast<std::size_t>(k)];
    }
    id(i) = plane.identifier;
    gr(i) = plane.grain;
    gp(i) = plane.group;
    tw(i) = plane.twinned;
  }
  py::dict d;
  d["pole"] = pole;
  d["glide"] = glide;
  d["identifier"] = identifier;
  d["grain"] = grain;
  d["group"] = group;
  d["twinned"] = twinned;
  return d;
}

tavrin::Sample from_planes(const FloatRows& pole, const FloatRows& glide, const IntColumn& identifier,
                           const IntColumn& grain, const IntColumn& group, const BoolColumn& twinned,
                           const std::string& title) {
  const py::ssize_t n = identifier.size();
  if (pole.ndim() != 2 || pole.shape(0) != n || pole.shape(1) != 3 || glide.ndim() != 2 || glide.shape(0) != n ||
      glide.shape(1) != 3 || grain.size() != n || group.size() != n || twinned.size() != n) {
    throw py::value_error("pole and glide must be (n, 3) arrays and identifier, grain, group, twinned n long");
  }
  auto p = pole.unchecked<2>();
  auto g = glide.unchecked<2>();
  std::vector<tavrin::Plane> planes(static_cast<std::size_t>(n));
  for (py::ssize_t i = 0; i < n; ++i) {
    tavrin::Plane& plane = planes[static_cast<std::size_t>(i)];
    for (py::ssize_t k = 0; k < 3; ++k) {
      plane.pole[static_cast<std::size_t>(k)] = p(i, k);
      plane.glide[static_cast<std::size_t>(k)] = g(i, k);
    }
    plane.identifier = identifier.at(i);
    plane.grain = grain.at(i);
    plane.group = group.at(i);
    plane.twinned = twinned.at(i);
  }
  return tavrin::Sample::from_planes(std::move(planes), title);
}

py::object settings_of(const tavrin::Sample& sample) {
  if (!sample.settings()) return py::none();
  const tavrin::Settings& s = *sample.settings();
  py::dict d;
  d["mode"] = s.mode;
  d["ntrial"] = s.ntrial;
  d["ipct"] = s.ipct;
  d["seed"] = s.seed;
  d["maxit"] = s.maxit;
  if (s.mode != 1) {
    d["axes"] = py::make_tuple(s.axes.sigma1_azimuth, s.axes.sigma1_plunge, s.axes.sigma3_azimuth,
                               s.axes.sigma3_plunge, s.axes.ratio);
  }
  return d;
}

// A keyword's value as its setting takes it: the package has checked its type.
tavrin::SettingValue setting_value_of(const tavrin::SettingDescriptor& d, const py::handle& v) {
  switch (d.kind) {
    case tavrin::SettingKind::Whole: {
      // A whole number beyond 64 bits is refused as out of range, not as of the wrong type.
      const py::int_ n = py::reinterpret_borrow<py::int_>(v);
      if (n < py::int_(INT64_MIN) || n > py::int_(INT64_MAX)) {
        throw py::value_error(tavrin::setting_problem(d, std::string(py::str(v))));
      }
      return v.cast<std::int64_t>();
    }
    case tavrin::SettingKind::Stress: return v.cast<double>();
    case tavrin::SettingKind::Scan: {
      const auto r = v.cast<py::sequence>();
      return tavrin::IpctScanRange{r[0].cast<int>(), r[1].cast<int>(), r[2].cast<int>()};
    }
    case tavrin::SettingKind::Choice: return v.cast<std::string>();
    case tavrin::SettingKind::Switch: return v.cast<bool>();
    case tavrin::SettingKind::Axes: {
      const auto a = v.cast<py::sequence>();
      return tavrin::SearchAxes{a[0].cast<int>(), a[1].cast<int>(), a[2].cast<int>(), a[3].cast<int>(),
                                a[4].cast<float>()};
    }
  }
  throw py::value_error("Unknown kind of setting '" + std::string(d.name) + "'");
}

// The settings from the package's checked keyword arguments (the table's names), each
// put as the table says and the whole validated; a value out of range is a ValueError.
tavrin::Settings settings_from(const py::dict& d) {
  tavrin::Settings s;
  for (const auto& [key, value] : d) {
    const std::string name = key.cast<std::string>();
    const tavrin::SettingDescriptor* setting = tavrin::find_setting(name);
    if (!setting) throw py::type_error("Unknown setting '" + name + "'");
    tavrin::SettingValue v;
    try {
      v = setting_value_of(*setting, value);
    } catch (const py::cast_error&) {
      // A number too large for its field (a scan's bound beyond 32 bits, say).
      throw py::value_error(tavrin::setting_problem(*setting, std::string(py::str(value))));
    }
    if (!tavrin::put_setting(s, *setting, v)) throw py::value_error(tavrin::setting_problem(*setting, v));
  }
  try {
    s.validate();
  } catch (const tavrin::Error& e) {
    throw py::value_error(e.message());
  }
  return s;
}

// The words the summary and the figure's header name the controls they suggest with, as
// a script gives them: invert's keywords.
tavrin::ControlWords python_words() {
  tavrin::ControlWords words = tavrin::command_line_words();
  words.bootstrap = "bootstrap=N";
  words.likelihood = "method=\"likelihood\"";
  words.ipct_auto = "ipct=\"auto\"";
  return words;
}

}  // namespace

PYBIND11_MODULE(_core, m) {
  m.doc() = "The compiled part of tavrin; use the package tavrin instead.";
  m.attr("__version__") = TAVRIN_VERSION;

  // tavrin::Error becomes tavrin.InputError (path, line, column, message), defined by the
  // package, which is imported by the time any call can fail.
  py::register_exception_translator([](std::exception_ptr p) {
    try {
      if (p) std::rethrow_exception(p);
    } catch (const tavrin::Error& e) {
      py::object cls = py::module_::import("tavrin._errors").attr("InputError");
      py::object path = py::none();
      if (!e.file().empty()) path = text_of(e.file());
      py::object error = cls(text_of(e.message()), path, e.line(), e.column());
      PyErr_SetObject(cls.ptr(), error.ptr());
    }
  });

  py::class_<tavrin::Sample>(m, "Sample")
      .def_static("read_table", &tavrin::Sample::from_table, py::arg("path"),
                  py::arg("columns") = std::vector<std::pair<std::string, std::string>>{},
                  py::call_guard<py::gil_scoped_release>())
      .def_static("read_table_text", &tavrin::Sample::from_table_text, py::arg("name"), py::arg("text"),
                  py::arg("columns") = std::vector<std::pair<std::string, std::string>>{},
                  py::call_guard<py::gil_scoped_release>())
      .def_static("read_data", &tavrin::Sample::from_classic, py::arg("parameters"), py::arg("data"),
                  py::call_guard<py::gil_scoped_release>())
      .def_static(
          "read_ebsd",
          [](const std::string& path, const std::string& frame, std::pair<double, double> map_x,
             std::pair<double, double> map_y) {
            const tavrin::CrystalFrame crystal = crystal_frame(frame);
            const tavrin::MapAxes map{map_x.first, map_x.second, map_y.first, map_y.second};
            py::gil_scoped_release no_gil;
            return tavrin::Sample::from_ebsd(path, crystal, map);
          },
          py::arg("path"), py::arg("crystal_frame"), py::arg("map_x") = std::pair<double, double>{90.0, 0.0},
          py::arg("map_y") = std::pair<double, double>{0.0, 0.0})
      .def_static("from_planes", &from_planes, py::arg("pole"), py::arg("glide"), py::arg("identifier"),
                  py::arg("grain"), py::arg("group"), py::arg("twinned"), py::arg("title"))
      .def_readonly_static("max_planes", &tavrin::Sample::kMaxPlanes)
      .def("__len__", [](const tavrin::Sample& s) { return s.planes().size(); })
      .def_property_readonly("title", [](const tavrin::Sample& s) { return text_of(s.title()); })
      .def_property_readonly("warnings", [](const tavrin::Sample& s) { return texts_of(s.warnings()); })
      .def_property_readonly("inputs",
                             [](const tavrin::Sample& s) {
                               py::list l;
                               for (const tavrin::InputFile& f : s.inputs()) {
                                 l.append(py::make_tuple(f.role, text_of(f.path)));
                               }
                               return l;
                             })
      .def_property_readonly("settings", &settings_of)
      .def("planes", &planes_of);

  py::class_<tavrin::Result>(m, "Result")
      .def("json", [](const tavrin::Result& r) { return tavrin::json_text(r); })
      // The 68% interval of the differential stress in MPa, (low, high), which the JSON
      // does not hold; None without a CRSS, a bootstrap or a threshold interval above 0.
      .def_property_readonly("differential_stress_interval_68",
                             [](const tavrin::Result& r) -> py::object {
                               if (!r.differential_stress || !r.differential_stress->interval_68) return py::none();
                               const tavrin::Interval& i = *r.differential_stress->interval_68;
                               return py::make_tuple(i.low, i.high);
                             })
      // The command line's summary lines and the figure page as SVG text, which the
      // notebook display lays out.
      .def("summary", [](const tavrin::Result& r) { return tavrin::summary_text(r, python_words()); },
           py::call_guard<py::gil_scoped_release>())
      .def("figure_svg", [](const tavrin::Result& r) { return tavrin::figure_svg(r, python_words()); },
           py::call_guard<py::gil_scoped_release>())
      .def("write_json", &tavrin::write_json, py::arg("path"), py::call_guard<py::gil_scoped_release>())
      .def("write_figure", &tavrin::write_figure, py::arg("path"), py::call_guard<py::gil_scoped_release>());

  m.def(
      "analyze",
      [](const tavrin::Sample& sample, const py::dict& settings, const py::object& progress) {
        return tavrin_python::run_analysis(sample, settings_from(settings), progress);
      },
      py::arg("sample"), py::arg("settings"), py::arg("progress"));
  m.def("setting_table", &tavrin::setting_table_json);
  m.def(
      "check_settings", [](const py::dict& settings) { settings_from(settings); }, py::arg("settings"));
}
