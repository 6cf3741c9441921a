// The signal handler and its table. The table is filled and emptied with the stop
// signals blocked, so the handler never sees a slot half written.
#include "records/stop_signals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace tavrin::records {

namespace {

constexpr int kSlots = 8;
constexpr std::size_t kPathChars = 4096;
constexpr std::size_t kNoteChars = 3 * kPathChars;

// No member initialiser: the table is zero before the program starts, as every static
// is, and the program touches a slot's pages only when it holds a file there.
struct Slot {
  volatile sig_atomic_t held;
  char temp[kPathChars];
  char incomplete[kPathChars];
  char note[kNoteChars];
  char note_left[kNoteChars];
};

Slot slots[kSlots];

bool copy_text(char* to, std::size_t room, std::string_view from) {
  if (from.size() + 1 > room) return false;
  std::memcpy(to, from.data(), from.size());
  to[from.size()] = '\0';
  return true;
}

void put_error(const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = ::write(STDERR_FILENO, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<std::size_t>(n);
  }
}

extern "C" void on_stop_signal(int sig) {
  const char* name = sig == SIGINT ? "SIGINT" : sig == SIGTERM ? "SIGTERM" : "a signal";
  for (Slot& s : slots) {
    if (!s.held) continue;
    const bool kept = ::rename(s.temp, s.incomplete) == 0;
    put_error("Run stopped by ");
    put_error(name);
    put_error(": ");
    put_error(kept ? s.note : s.note_left);
    put_error("\n");
    s.held = 0;
  }
  _exit(128 + sig);
}

}  // namespace

StopSignalsHeld::StopSignalsHeld() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &set, &before_);
}

StopSignalsHeld::~StopSignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

void install_stop_signal_handlers() {
  struct sigaction sa {};
  sa.sa_handler = on_stop_signal;
  sigemptyset(&sa.sa_mask);
  sigaddset(&sa.sa_mask, SIGINT);
  sigaddset(&sa.sa_mask, SIGTERM);
  sa.sa_flags = 0;
  for (const int sig : {SIGINT, SIGTERM}) {
    // A signal ignored when the program started (a background job of a shell without job
    // control) stays ignored.
    struct sigaction before {};
    if (sigaction(sig, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(sig, &sa, nullptr);
  }
}

int hold_unfinished(std::string_view temp, std::string_view incomplete, std::string_view note,
                    std::string_view note_left) {
  const StopSignalsHeld held;
  for (int k = 0; k < kSlots; ++k) {
    Slot& s = slots[k];
    if (s.held) continue;
    if (!copy_text(s.temp, kPathChars, temp) || !copy_text(s.incomplete, kPathChars, incomplete) ||
        !copy_text(s.note, kNoteChars, note) || !copy_text(s.note_left, kNoteChars, note_left))
      return -1;
    s.held = 1;
    return k;
  }
  return -1;
}

void release_unfinished(int slot) {
  if (slot < 0 || slot >= kSlots) return;
  const StopSignalsHeld held;
  slots[slot].held = 0;
}

}  // namespace tavrin::records
