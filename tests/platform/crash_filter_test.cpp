// The crash filter, in child processes that crash on purpose: by each signal it catches, by a real
// invalid memory access, and by a failed check nobody catches. The parent reads the report.
#include "platform/crash_filter.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "core/z_check.h"
#include "support/test_home.h"

// The crash filter replaces the sanitizer's own handlers; the sanitizer must allow that.
extern "C" const char* __asan_default_options() { return "allow_user_segv_handler=1"; }

namespace {
struct Crash_Result {
  int signal = 0;      // the signal that ended the child, 0 if it exited
  std::string report;  // MiniDump.mdmp
  std::string errors;  // the child's standard error
};

// Runs crash in a child whose working folder is a fresh folder, and collects what it left.
Crash_Result run_crashing_child(const std::function<void()>& crash) {
  const std::string dir = vm_test::make_temp_dir("crash");
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(90);
    const int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err < 0 || dup2(err, STDERR_FILENO) < 0) _exit(91);
    install_crash_filter();
    crash();
    _exit(92);  // the crash did not happen
  }
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, 0), pid);
  Crash_Result result;
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  EXPECT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
  result.report = vm_test::read_file(dir + "/MiniDump.mdmp");
  result.errors = vm_test::read_file(dir + "/stderr.txt");
  return result;
}

void expect_common_report(const Crash_Result& r) {
  EXPECT_EQ(r.report.rfind("Velmoria crash report\nversion: 1.0.9g\ngit rev: 9c2ebef2ef\nsvn rev: 4695\n", 0), 0u)
      << r.report;
  EXPECT_NE(r.report.find("\nAddress: 0x"), std::string::npos) << r.report;
  EXPECT_NE(r.report.find("\nBacktrace:\n"), std::string::npos) << r.report;
  EXPECT_NE(r.report.find("\nEnd of report\n"), std::string::npos) << r.report;
  EXPECT_NE(r.errors.find("Minidump write successful.\n"), std::string::npos) << r.errors;
}
}  // namespace

TEST(Crash_Filter, each_signal_writes_a_report_and_ends_the_process_by_it) {
  struct Case {
    int sig;
    const char* line;
  };
  const Case cases[] = {{SIGSEGV, "Signal: 11 (SIGSEGV)"},
                        {SIGBUS, "Signal: 7 (SIGBUS)"},
                        {SIGFPE, "Signal: 8 (SIGFPE)"},
                        {SIGILL, "Signal: 4 (SIGILL)"},
                        {SIGABRT, "Signal: 6 (SIGABRT)"}};
  for (const auto& c : cases) {
    const Crash_Result r = run_crashing_child([&] { raise(c.sig); });
    EXPECT_EQ(r.signal, c.sig) << c.line;
    EXPECT_NE(r.report.find(std::string("\n") + c.line + "\n"), std::string::npos) << r.report;
    expect_common_report(r);
  }
}

TEST(Crash_Filter, invalid_memory_access_reports_its_address) {
  void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(page, MAP_FAILED);
  const Crash_Result r = run_crashing_child([page] { *static_cast<volatile int*>(page) = 1; });
  munmap(page, 4096);
  EXPECT_EQ(r.signal, SIGSEGV);
  char address[32];
  std::snprintf(address, sizeof(address), "Address: 0x%016lx\n", reinterpret_cast<unsigned long>(page));
  EXPECT_NE(r.report.find(address), std::string::npos) << address << "\n" << r.report;
  expect_common_report(r);
}

TEST(Crash_Filter, uncaught_failed_check_writes_its_text) {
  // The check fails where nothing catches it: leaving a noexcept function ends in std::terminate.
  const Crash_Result r = run_crashing_child([]() noexcept { Z_ASSERT(1 + 1 == 3); });
  EXPECT_EQ(r.signal, SIGABRT);
  EXPECT_NE(r.report.find("\nException: Assert exception. File: \""), std::string::npos) << r.report;
  EXPECT_NE(r.report.find("crash_filter_test.cpp\", line: "), std::string::npos) << r.report;
  EXPECT_NE(r.report.find(", code: 1 + 1 == 3\n"), std::string::npos) << r.report;
  // The report of the check itself went out before the crash.
  EXPECT_NE(r.errors.find(" ----- Assertion triggered: 1 + 1 == 3\n"), std::string::npos) << r.errors;
  expect_common_report(r);
}

TEST(Crash_Filter, unwritable_dump_is_logged) {
  const std::string dir = vm_test::make_temp_dir("dump_fail");
  // A folder in the way of the dump file: it cannot be created.
  mkdir((dir + "/MiniDump.mdmp").c_str(), 0755);
  const std::string old_cwd = std::filesystem::current_path();
  ASSERT_EQ(chdir(dir.c_str()), 0);
  testing::internal::CaptureStderr();
  const bool written = write_minidump(SIGSEGV, nullptr, nullptr);
  const std::string errors = testing::internal::GetCapturedStderr();
  ASSERT_EQ(chdir(old_cwd.c_str()), 0);
  EXPECT_FALSE(written);
  EXPECT_EQ(errors.rfind("<ERROR> Cannot create minidump file handler. Error: ", 0), 0u) << errors;
  EXPECT_EQ(errors.find("Minidump write successful."), std::string::npos) << errors;
}
