#include "outputs/cairo_library.h"

#include <dlfcn.h>

#include <stdexcept>
#include <string>

#ifndef TAVRIN_CAIRO_SONAME
#define TAVRIN_CAIRO_SONAME "libcairo.so.2"
#endif

namespace tavrin::outputs {
namespace {

std::string last_error() {
  const char* e = dlerror();
  return e ? e : "no reason given";
}

CairoLibrary load() {
  // Kept loaded for the life of the process: the table points into it.
  void* handle = dlopen(TAVRIN_CAIRO_SONAME, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    throw std::runtime_error("the drawing library '" TAVRIN_CAIRO_SONAME "' cannot be loaded: " + last_error());
  }
  CairoLibrary lib;
#define TAVRIN_CAIRO_RESOLVE(name)                                                                         \
  lib.name = reinterpret_cast<decltype(lib.name)>(dlsym(handle, "cairo_" #name));                          \
  if (!lib.name) {                                                                                         \
    throw std::runtime_error("the drawing library '" TAVRIN_CAIRO_SONAME "' has no function 'cairo_" #name \
                             "'");                                                                         \
  }
  TAVRIN_CAIRO_FUNCTIONS(TAVRIN_CAIRO_RESOLVE)
#undef TAVRIN_CAIRO_RESOLVE
  return lib;
}

}  // namespace

const CairoLibrary& cairo() {
  // A static initialised by a call that throws is initialised again by the next call.
  static const CairoLibrary lib = load();
  return lib;
}

}  // namespace tavrin::outputs
