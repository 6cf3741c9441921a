// Runs a check as an unprivileged user when the tests run as root, as CI does. Root reads
// and writes every file, so the refusals of a locked file or folder, and the code that
// works around a folder it cannot write, would never run there. The check then runs in a
// child process that drops to the user and group 'nobody' (65534) and answers with a
// string, which the caller compares; as any other user it runs in place.
//
// The files the check touches must be reachable by that user: the scratch folders of the
// tests are (made under the temporary folder with the usual umask), and a file the user
// must write is made writable by all.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

namespace tavrin::testing {

inline constexpr const char* kNoUnprivilegedUser = "<the check could not drop to an unprivileged user>";

inline std::string without_root(const std::function<std::string()>& check) {
  if (::geteuid() != 0) return check();
  int channel[2];
  if (::pipe(channel) != 0) return "<no pipe for the unprivileged check>";
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child < 0) return "<no process for the unprivileged check>";
  if (child == 0) {
    ::close(channel[0]);
    std::string out = kNoUnprivilegedUser;
    if (::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0) out = check();
    for (std::size_t sent = 0; sent < out.size();) {
      const ssize_t n = ::write(channel[1], out.data() + sent, out.size() - sent);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(channel[1]);
  std::string in;
  char buffer[512];
  for (ssize_t n; (n = ::read(channel[0], buffer, sizeof buffer)) > 0;) in.append(buffer, static_cast<std::size_t>(n));
  ::close(channel[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status)) return "<the unprivileged check ended abnormally>";
  return in;
}

}  // namespace tavrin::testing
