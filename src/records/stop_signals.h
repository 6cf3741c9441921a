// A run stopped by SIGINT or SIGTERM keeps what it wrote. Each output file still being
// written is renamed from its temporary name to TARGET.incomplete (the target keeps what
// it held before the run), one line on the error stream names it, and the process ends
// with status 128 + the signal number: 130 for SIGINT, 143 for SIGTERM, what a shell
// shows for a process that the signal killed. The handler only calls rename(2), write(2)
// and _exit(2), on paths and lines worked out while the files were opened.
#pragma once

#include <signal.h>

#include <string_view>

namespace tavrin::records {

// Installs the handler for SIGINT and SIGTERM; the program calls it once at its start.
// Without it the signals end the process as usual and the targets are still untouched.
void install_stop_signal_handlers();

// The files the handler keeps: a slot is held while an output file is being written.
// note: what the handler writes after "Run stopped by SIGxxx: " when the rename works;
// note_left: the same when it fails and the file stays under its temporary name.
// Returns the slot, or -1 when every slot is taken or a text is too long (the file is
// then left under its temporary name by a signal).
int hold_unfinished(std::string_view temp, std::string_view incomplete, std::string_view note,
                    std::string_view note_left);
void release_unfinished(int slot);

// Holds SIGINT and SIGTERM back for its life: a file that changes its name and leaves
// its slot does both before the handler can look.
class StopSignalsHeld {
 public:
  StopSignalsHeld();
  ~StopSignalsHeld();
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

 private:
  sigset_t before_;
};

}  // namespace tavrin::records
