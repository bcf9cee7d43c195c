// The process-wide crash filter: on SIGSEGV, SIGBUS, SIGFPE, SIGILL or SIGABRT, or an exception
// nobody caught (a failed check), it writes the text report "MiniDump.mdmp" into the working
// folder (what happened, the address, the version and a backtrace), then lets the process end.
#pragma once

// Installs the signal handlers and the terminate handler, and primes the backtrace machinery so
// that the handlers need not load anything. Call once, first thing in main.
void install_crash_filter();

// Writes the report; signal_number 0 means an exception, described by what (may be null).
// Uses async-signal-safe calls only; its log lines go to standard error. True when written.
bool write_minidump(int signal_number, const void* address, const char* what);
