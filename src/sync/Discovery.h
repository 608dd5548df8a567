#pragma once

#include <QUrl>

#include "sync/SyncSettings.h"

class DavClient;

// The address book collection the settings lead to: the URL itself when it
// is one; otherwise, as clients find it, the user's principal (from the URL,
// else /.well-known/carddav), its addressbook-home-set and the address books
// there. With several, the one whose URL or display name the settings' Book
// names. No book, or several and none named, throws SyncFailure with the
// books found.
QUrl DiscoverAddressBook(DavClient& client, const SyncSettings& settings);
