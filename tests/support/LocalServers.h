#pragma once

#include <QString>

// What the fixtures that start a server of their own (a print scheduler, a
// CardDAV server) need before it runs.

// A TCP port on the loopback that nothing listens on just now; 0 when none
// could be had.
int FreeLoopbackPort();

// Writes a configuration file whole, as UTF-8; false when it could not.
bool WriteTextFile(const QString& path, const QString& text);
