#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

// Copies of a built program, changed the way packagers and users change
// them, for the tests of what the program reads from its own file.

// Runs binutils' objcopy with `arguments` ("--remove-section=...", the input
// file, the output file).
::testing::AssertionResult Objcopy(const QStringList& arguments);

// The first `size` bytes of `from`, as a download cut short leaves them.
::testing::AssertionResult CopyTruncated(const QString& from, const QString& to, qint64 size);
