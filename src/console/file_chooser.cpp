/*
 * Lets the user choose a file by typing its path when a unit is opened without a name. refusal
 * decides whether a path fits the open status. console_chooser builds the closure that the units
 * call. The closure reads an answer, either through the readline library loaded on first use or
 * from the standard input unit. It prints the reason for each refused path and asks again until a
 * path is accepted or the user gives up. At the end of the input the closure stops the run through
 * input_ended, naming c.choosing or a fallback that depends on whether the file is to be read or
 * written.
 */
#include "console/file_chooser.h"

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "console/prompts.h"
#include "records/text_length.h"

#if defined(TAVRIN_HAVE_READLINE)
#include <dlfcn.h>
#include <readline/history.h>
#include <readline/readline.h>
#endif

namespace tavrin::console {

namespace rec = tavrin::records;
namespace fs = std::filesystem;

namespace {

// The open status as the open itself reads it: "old" in any case, blanks around it ignored.
bool is_old(std::string_view status) {
  std::string s(rec::stretch(status));
  for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return s == "old";
}

}  // namespace

std::optional<std::string> refusal(std::string_view path, std::string_view status) {
  const std::string shown(path);
  std::error_code ec;
  const fs::path p(shown);
  // Passing ec keeps a missing path from throwing: the status is then "not found", which
  // is_directory and exists both report as false.
  const fs::file_status st = fs::status(p, ec);
  if (fs::is_directory(st)) return "Path '" + shown + "' is a folder, not a file";
  if (is_old(status)) {
    if (!fs::exists(st)) return "File '" + shown + "' does not exist";
    // access also refuses a file that exists but lacks read permission for the user running the
    // program.
    if (access(shown.c_str(), R_OK) != 0) return "File '" + shown + "' cannot be read";
    return std::nullopt;
  }
  // For a bare name such as "out.txt" the folder checked is the current directory.
  fs::path folder = fs::absolute(p, ec).parent_path();
  if (ec || !fs::is_directory(folder, ec)) return "Folder of '" + shown + "' does not exist";
  return std::nullopt;
}

namespace {

#if defined(TAVRIN_HAVE_READLINE)
// The line editor, loaded when the dialogue first asks for it rather than with the
// program: a batch run never pays for loading it.
struct LineEditor {
  decltype(&::readline) read_line = nullptr;
  decltype(&::add_history) remember = nullptr;
};

const LineEditor& line_editor() {
  // The static local is built once, on the first call, and every later call reuses it. The library
  // handle is kept open for the life of the process, because the two pointers point into it.
  static const LineEditor editor = [] {
    LineEditor e;
    if (void* lib = dlopen(TAVRIN_READLINE_SONAME, RTLD_NOW | RTLD_LOCAL)) {
      e.read_line = reinterpret_cast<decltype(&::readline)>(dlsym(lib, "readline"));
      e.remember = reinterpret_cast<decltype(&::add_history)>(dlsym(lib, "add_history"));
      // If either symbol is missing, both pointers are cleared, so the editor is used whole or not
      // at all.
      if (e.read_line == nullptr || e.remember == nullptr) e = LineEditor{};
    }
    return e;
  }();
  return editor;
}
#endif

}  // namespace

bool have_line_editing() {
#if defined(TAVRIN_HAVE_READLINE)
  return line_editor().read_line != nullptr;
#else
  return false;
#endif
}

namespace {

// One answer typed on the console, or nothing at the end of the input.
std::optional<std::string> read_answer(Console& c, bool line_editing) {
#if defined(TAVRIN_HAVE_READLINE)
  if (line_editing) {
    // Both the C++ and the C standard output are flushed, so the prompt already written appears
    // before readline takes over the terminal.
    std::cout.flush();
    std::fflush(stdout);
    // Tab completes file names: readline's default completion.
    char* line = line_editor().read_line("");
    if (line == nullptr) return std::nullopt;
    std::string answer(line);
    // readline returns a buffer from malloc, which belongs to the caller and must be released with
    // free.
    std::free(line);
    // Empty answers are kept out of the history.
    if (!answer.empty()) line_editor().remember(answer.c_str());
    return answer;
  }
#else
  (void)line_editing;
#endif
  rec::Text answer(4096);
  const rec::ReadStatus st = rec::read_or_status(c.units, c.io.iuin, "(a)", answer);
  if (st == rec::ReadStatus::End) return std::nullopt;
  if (st == rec::ReadStatus::Error) return std::string();  // unreadable: counts as giving up
  return std::string(answer.view());
}

}  // namespace

rec::Units::Chooser console_chooser(Console& c, bool line_editing) {
  return [&c, line_editing](std::string_view status) -> std::optional<std::string> {
    const bool for_reading = is_old(status);
    for (;;) {
      const std::optional<std::string> answer = read_answer(c, line_editing);
      // input_ended throws, so the loop never goes on without an answer.
      if (!answer) {
        const std::string what = !c.choosing.empty() ? c.choosing
                                 : for_reading         ? std::string("file to read")
                                                       : std::string("file to write");
        input_ended(c, what);
      }
      const rec::TextSpan s = rec::text_length(*answer);
      // An empty or blank answer, or one with a blank at its first counted position, returns
      // nothing, and the open is given up rather than retried.
      if (s.last < s.first || (*answer)[s.first - 1] == ' ') return std::nullopt;  // gives up
      const std::string path = answer->substr(s.first - 1, s.last - s.first + 1);
      if (const auto why = refusal(path, status)) {
        // The reason goes to the standard output unit, and the loop asks again.
        rec::write(c.units, c.io.iuout, "(1x,a)", *why);
        continue;
      }
      std::error_code ec;
      // Relative paths are made absolute and cleaned of "." and "..", so "./d/../p.txt" run from
      // /work gives /work/p.txt. If that fails, the path is kept as typed.
      const fs::path full = fs::absolute(fs::path(path), ec).lexically_normal();
      return ec ? path : full.string();
    }
  };
}

}  // namespace tavrin::console
