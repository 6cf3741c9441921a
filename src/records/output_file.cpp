// Output files put in place by rename(2): the temporary file is made in the target's
// folder (a rename never crosses file systems), with the target's permissions and owner
// when it exists, and brought to the disk before the rename so that a crash leaves the
// old report or the new one, never a mix.
#include "records/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "records/quoted_text.h"
#include "records/stop_signals.h"

namespace tavrin::records {

namespace fs = std::filesystem;

DiskCalls& disk_calls() {
  static DiskCalls calls{::write, ::fsync, ::close};
  return calls;
}

namespace {

int close_fd(int& fd) {
  if (fd < 0) return 0;
  const int r = disk_calls().close(fd);
  fd = -1;
  return r == 0 ? 0 : errno;
}

// "unfinished output kept as 'OUTPUT.incomplete'; 'OUTPUT' is left untouched"
std::string kept_note(const std::string& kept, const std::string& shown) {
  return "unfinished output kept as '" + escape_invisible(kept) + "'; '" + escape_invisible(shown) +
         "' is left untouched";
}

// Twelve letters and digits nobody can guess: a temporary name that another user of the
// folder cannot claim first or point elsewhere with a link before the file is made.
std::string unpredictable_suffix() {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[12];
  // getentropy: the system's random bytes wherever the C library has them (the
  // WebAssembly build's too, where getrandom is missing).
  if (::getentropy(bytes, sizeof bytes) != 0) {
    std::random_device device;
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(device());
  }
  std::string suffix;
  for (unsigned char b : bytes) suffix += kAlphabet[b % (sizeof kAlphabet - 1)];
  return suffix;
}

}  // namespace

int OutputFile::open(const fs::path& target, const std::string& shown, std::unique_ptr<OutputFile>& file) {
  std::unique_ptr<OutputFile> f(new OutputFile());
  f->shown_ = shown;
  f->target_ = target;
  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return EISDIR;
  if (exists && !S_ISREG(st.st_mode)) {
    f->fd_ = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (f->fd_ < 0) return errno;
    f->direct_ = true;
    file = std::move(f);
    return 0;
  }
  if (exists && ::access(target.c_str(), W_OK) != 0) return errno;

  // A symbolic link is written through: the file it names is the one replaced. The
  // paths are made absolute now, for a signal handler and for a program that changes
  // its folder before the commit.
  struct stat link {};
  std::error_code absolute_failed;
  fs::path real = fs::absolute(target, absolute_failed);
  if (absolute_failed) return absolute_failed.value();
  bool through_link = false;
  if (exists && ::lstat(target.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    std::error_code ec;
    real = fs::canonical(target, ec);
    if (ec) return ec.value();
    through_link = true;
  }
  const fs::path folder = real.parent_path().empty() ? fs::path(".") : real.parent_path();
  const std::string base = real.filename().string();
  for (int attempt = 0;; ++attempt) {
    f->temp_ = folder / ("." + base + "." + unpredictable_suffix() + ".tmp");
    f->fd_ = ::open(f->temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (f->fd_ >= 0) break;
    const int e = errno;
    if (exists && (e == EACCES || e == EPERM)) {
      // A file that may be written in a folder that may not: written where it stands,
      // cut at the first record, as nothing else can be done.
      f->fd_ = ::open(real.c_str(), O_WRONLY | O_CLOEXEC);
      if (f->fd_ < 0) return errno;
      f->direct_ = true;
      f->regular_ = true;
      f->cut_at_first_write_ = true;
      file = std::move(f);
      return 0;
    }
    if (e != EEXIST || attempt == 99) return e;
  }
  f->pending_ = true;
  if (exists) {
    // The report keeps the permissions and, where allowed, the owner of the one it replaces.
    (void)::fchown(f->fd_, st.st_uid, st.st_gid);
    (void)::fchmod(f->fd_, st.st_mode & 07777);
  }
  f->target_ = real;
  f->incomplete_ = real;
  f->incomplete_ += ".incomplete";
  f->shown_incomplete_ = through_link ? f->incomplete_.string() : shown + ".incomplete";
  f->slot_ = hold_unfinished(f->temp_.string(), f->incomplete_.string(), kept_note(f->shown_incomplete_, shown),
                             kept_note(f->temp_.string(), shown));
  file = std::move(f);
  return 0;
}

int OutputFile::open_in_place(const fs::path& target, std::uintmax_t keep, std::unique_ptr<OutputFile>& file) {
  std::unique_ptr<OutputFile> f(new OutputFile());
  f->target_ = target;
  f->direct_ = true;
  f->fd_ = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
  if (f->fd_ < 0) return errno;
  struct stat st {};
  if (::fstat(f->fd_, &st) == 0 && S_ISREG(st.st_mode)) {
    if (::ftruncate(f->fd_, static_cast<off_t>(keep)) != 0 || ::lseek(f->fd_, 0, SEEK_END) < 0) {
      const int e = errno;
      close_fd(f->fd_);
      return e;
    }
  }
  file = std::move(f);
  return 0;
}

OutputFile::~OutputFile() { (void)abandon(); }

void OutputFile::release() {
  release_unfinished(slot_);
  slot_ = -1;
}

int OutputFile::write(std::string_view bytes) {
  if (fd_ < 0) return EBADF;
  if (cut_at_first_write_) {
    if (::ftruncate(fd_, 0) != 0) return errno;
    cut_at_first_write_ = false;
  }
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = disk_calls().write(fd_, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return 0;
}

int OutputFile::finish() {
  if (fd_ < 0) return 0;
  if (cut_at_first_write_) {
    // Replaced without a record: the file is left empty, never with an earlier report.
    if (::ftruncate(fd_, 0) != 0) {
      const int e = errno;
      close_fd(fd_);
      return e;
    }
    cut_at_first_write_ = false;
  }
  if (!direct_ && disk_calls().fsync(fd_) != 0) {
    const int e = errno;
    close_fd(fd_);
    return e;
  }
  return close_fd(fd_);
}

int OutputFile::put_in_place() {
  if (!pending_) return 0;
  const StopSignalsHeld held;
  if (::rename(temp_.c_str(), target_.c_str()) != 0) return errno;
  pending_ = false;
  release();
  // What an earlier stopped run kept is now out of date.
  (void)::unlink(incomplete_.c_str());
  return 0;
}

int OutputFile::commit() {
  if (const int e = finish(); e != 0) return e;
  return put_in_place();
}

void OutputFile::discard() {
  close_fd(fd_);
  if (!pending_) return;
  const StopSignalsHeld held;
  (void)::unlink(temp_.c_str());
  pending_ = false;
  release();
}

std::string OutputFile::abandon() {
  const bool was_open = fd_ >= 0;
  close_fd(fd_);
  if (direct_ && !cut_at_first_write_ && was_open && !shown_.empty() && regular_)
    return "Unfinished output left in '" + escape_invisible(shown_) + "'";
  if (!pending_) return {};
  const StopSignalsHeld held;
  const bool kept = ::rename(temp_.c_str(), incomplete_.c_str()) == 0;
  pending_ = false;
  release();
  std::string note = kept_note(kept ? shown_incomplete_ : temp_.string(), shown_);
  note[0] = 'U';
  return note;
}

}  // namespace tavrin::records
