#include <gtest/gtest.h>
#include <QApplication>

#include <cstdlib>

#include "widgets/Layout.h"

// The sanitizers read their options before main runs; these are the defaults
// the variables of the same names can still override.
extern "C" const char* __asan_default_options() { return "detect_leaks=1:abort_on_error=0"; }
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
// Caches the font and graphics libraries keep for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\nleak:libQt6Gui\nleak:libglib\n";
}

// Every test program gets a QApplication on the offscreen platform, so that
// tests of real widgets and of plain classes share one main. The locale is
// fixed for the run, whatever the machine has; tests that are about the
// locale set their own, or start a program of their own in the locale they
// choose.
int main(int argc, char** argv) {
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
  ::setenv("LC_ALL", "C.UTF-8", 1);
  QApplication app(argc, argv);
  // The fonts users see, so that what the tests measure is what they get.
  Layout::InstallFontSubstitutes();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
