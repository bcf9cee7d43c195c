// The crash filter. Everything reachable from a signal handler sticks to async-signal-safe calls
// (open, write, close, backtrace_symbols_fd on a primed backtrace): no allocation, no stdio, no
// console. Numbers are formatted by hand into stack buffers for the same reason.
#include "platform/crash_filter.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>

#include "core/build_constants.h"

namespace {
constexpr const char* dump_file = "MiniDump.mdmp";
constexpr int crash_signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// A stack overflow leaves no stack for the handler; it runs on this one instead.
alignas(16) char alternate_stack[64 * 1024];

// The first write error into the report, 0 while none; one crash at a time writes a report.
int report_write_error = 0;

void put(int fd, const char* text) {
  size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = write(fd, text, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (fd != STDERR_FILENO && report_write_error == 0) report_write_error = n < 0 ? errno : ENOSPC;
      return;
    }
    text += n;
    left -= static_cast<size_t>(n);
  }
}

void put_decimal(int fd, long v) {
  char buf[24];
  char* p = buf + sizeof(buf);
  *--p = 0;
  const bool negative = v < 0;
  unsigned long u = negative ? 0ul - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
  do {
    *--p = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u);
  if (negative) *--p = '-';
  put(fd, p);
}

void put_hex(int fd, uintptr_t v) {
  char buf[2 + 2 * sizeof(uintptr_t) + 1];
  buf[0] = '0';
  buf[1] = 'x';
  for (size_t i = 0; i < 2 * sizeof(uintptr_t); ++i)
    buf[2 + i] = "0123456789abcdef"[(v >> (4 * (2 * sizeof(uintptr_t) - 1 - i))) & 0xF];
  buf[sizeof(buf) - 1] = 0;
  put(fd, buf);
}

const char* signal_name(int sig) {
  switch (sig) {
    case SIGSEGV:
      return "SIGSEGV";
    case SIGBUS:
      return "SIGBUS";
    case SIGFPE:
      return "SIGFPE";
    case SIGILL:
      return "SIGILL";
    case SIGABRT:
      return "SIGABRT";
    default:
      return "signal";
  }
}

void log_error(const char* text, int error) {
  put(STDERR_FILENO, "<ERROR> ");
  put(STDERR_FILENO, text);
  put_decimal(STDERR_FILENO, error);
  put(STDERR_FILENO, "\n");
}

// Ends the process by the signal itself, so that the parent sees how it died.
[[noreturn]] void die_by(int sig) {
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
  _exit(128 + sig);
}

void crash_signal_handler(int sig, siginfo_t* info, void*) {
  write_minidump(sig, info ? info->si_addr : nullptr, nullptr);
  die_by(sig);
}

void crash_terminate_handler() {
  // Not a signal context, but the same writer serves; the text is copied to the stack first.
  char what[1024] = "unknown exception";
  if (std::exception_ptr e = std::current_exception()) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& ex) {
      std::strncpy(what, ex.what(), sizeof(what) - 1);
      what[sizeof(what) - 1] = 0;
    } catch (...) {
    }
  } else {
    std::strcpy(what, "std::terminate without an exception");
  }
  write_minidump(0, __builtin_return_address(0), what);
  die_by(SIGABRT);
}
}  // namespace

bool write_minidump(int signal_number, const void* address, const char* what) {
  const int fd = open(dump_file, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    log_error("Cannot create minidump file handler. Error: ", errno);
    return false;
  }
  report_write_error = 0;
  put(fd, "Velmoria crash report\n");
  put(fd, "version: ");
  put(fd, build::game_version);
  put(fd, "\ngit rev: ");
  put(fd, build::git_revision);
  put(fd, "\nsvn rev: ");
  put(fd, build::build_number);
  put(fd, "\nbuild time: ");
  put(fd, build::build_date);
  put(fd, "\n");
  if (signal_number != 0) {
    put(fd, "Signal: ");
    put_decimal(fd, signal_number);
    put(fd, " (");
    put(fd, signal_name(signal_number));
    put(fd, ")\n");
  } else {
    put(fd, "Exception: ");
    put(fd, what ? what : "unknown exception");
    put(fd, "\n");
  }
  put(fd, "Address: ");
  put_hex(fd, reinterpret_cast<uintptr_t>(address));
  put(fd, "\nBacktrace:\n");
  void* frames[64];
  const int count = backtrace(frames, 64);
  backtrace_symbols_fd(frames, count, fd);
  put(fd, "End of report\n");

  // The report must reach the disk before the process dies.
  if (report_write_error == 0 && fsync(fd) != 0 && errno != EINVAL) report_write_error = errno;
  if (report_write_error != 0) {
    log_error("Cannot write minidump. Error: ", report_write_error);
    close(fd);
    return false;
  }
  if (close(fd) != 0) {
    log_error("Cannot close minidump file handler. Error: ", errno);
    return false;
  }
  put(STDERR_FILENO, "Minidump write successful.\n");
  return true;
}

void install_crash_filter() {
  // backtrace loads its unwinder on first use, which is not safe inside a handler.
  void* frames[4];
  backtrace(frames, 4);

  stack_t stack{};
  stack.ss_sp = alternate_stack;
  stack.ss_size = sizeof(alternate_stack);
  sigaltstack(&stack, nullptr);

  struct sigaction action {};
  action.sa_sigaction = crash_signal_handler;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int sig : crash_signals) sigaction(sig, &action, nullptr);

  std::set_terminate(crash_terminate_handler);
}
