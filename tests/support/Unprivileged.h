#pragma once

// Root writes into read-only folders and files, so a test of a refused write
// proves nothing when run as root, as CI runs. Called first in such a test,
// RunUnprivilegedIfRoot runs that one test again, in a child process of this
// test program as the unprivileged `nobody` user, whenever this process is
// root, and fails the test here unless the child passed it. It returns true
// then, and the caller returns at once:
//
//   if (RunUnprivilegedIfRoot()) return;
//
// Otherwise, not being root, it returns false and the test runs here as usual.
// The child builds its own fixture: anything made here belongs to root. It
// gets /tmp for its temporary folders, since root's own may be out of its
// reach.
bool RunUnprivilegedIfRoot();
