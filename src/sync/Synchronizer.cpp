#include "sync/Synchronizer.h"

#include <QStringList>
#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>

#include "platform/core/AppError.h"
#include "platform/core/TextCodec.h"
#include "store/TContactFile.h"
#include "sync/CardServer.h"
#include "sync/CardText.h"
#include "sync/Discovery.h"
#include "sync/SyncFailure.h"
#include "sync/SyncState.h"

namespace {

// How often a card that changed on the server while we wrote it is fetched
// and merged again before the sync gives up on it.
constexpr int kMergeRounds = 3;
// The mass-delete guard: more than this many and more than half a side.
constexpr int kFewDeletions = 5;

QString Shown(const TContactRecord& record) { return FromStored(record.Name.value()); }
QString FoldedName(const TContactRecord& record) { return Shown(record).toCaseFolded(); }

std::string Digits(std::string_view text) {
  std::string digits;
  for (const char c : text)
    if (c >= '0' && c <= '9') digits.push_back(c);
  return digits;
}

std::string Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

// Two contacts are one when their book fields are: the name with its case
// folded, the numbers by their digits, blanks around a value not counted (the
// editor stores "no birthday" as ten of them).
std::string SamePersonKey(const TContactRecord& r) {
  std::string key = FoldedName(r).trimmed().toStdString();
  for (std::size_t f = 1; f < kFieldCount; ++f) {
    key.push_back('\0');
    key += f >= 3 && f <= 5 ? Digits(FieldOf(r, f)) : Trimmed(FieldOf(r, f));
  }
  return key;
}

std::string Bytes(const TContactRecord& record) {
  RecordBytes bytes;
  EncodeRecord(record, bytes.data());
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// One contact as the sync sees it: where it was at the last sync, and where
// it is now on each side.
struct Item {
  const SyncedCard* last = nullptr;    // none: new on one side or both
  std::optional<TContactRecord> book;  // its record in the book now
  int bookIndex = -1;                  // where, when it was there before this sync
  std::optional<ServerCard> server;    // its card on the server now
};

// What one contact's sync does to each side.
struct Decision {
  enum class Book { Keep, Set, Remove } book = Book::Keep;
  TContactRecord record;  // Set: the book's record; the state's otherwise
  std::vector<ExchangeNote> cutNotes;
  enum class Server { Keep, Put, PutNew, Delete } server = Server::Keep;
  QString href;
  QByteArray card;                  // Put, PutNew
  QByteArray etag;                  // Put, Delete: the one it must still have
  std::optional<SyncedCard> state;  // what the next sync starts from; none: forgotten
  // A conflict's second contact: the server's version, to the book and as a
  // card of its own.
  std::optional<TContactRecord> copy;
  QByteArray copyCard;
  QString copyHref;
  QString note;  // for the report
  bool conflict = false;
};

// The contacts a sync added, changed and deleted on one side, by name.
struct Changes {
  QStringList added, changed, deleted;
  bool Any() const { return !added.isEmpty() || !changed.isEmpty() || !deleted.isEmpty(); }
};

class Sync {
 public:
  Sync(CardServer& server, const ExchangeSettings& settings)
      : server_(server), settings_(settings) {}

  Decision Decide(const Item& item) {
    Decision d;
    if (!item.last) return DecideNew(item);
    const SyncedCard& last = *item.last;
    const bool serverChanged = item.server && item.server->etag != last.etag;
    if (!item.book && !item.server) return d;
    if (!item.book) {
      if (!serverChanged) {
        d.server = Decision::Server::Delete;
        d.href = last.href;
        d.etag = last.etag;
        return d;
      }
      return FromServer(*item.server, d,
                        QStringLiteral("deleted in the book, changed on the "
                                       "server: kept as the server has it"));
    }
    const TContactRecord& book = *item.book;
    const bool bookChanged = !(book == last.record);
    if (!item.server) {
      if (!bookChanged) {
        d.book = Decision::Book::Remove;
        return d;
      }
      d.server = Decision::Server::PutNew;
      d.href = last.href;
      d.card = UpdateCard(last.card, book, ChangedFields(last.record, book), settings_);
      d.record = book;
      d.note = QStringLiteral("deleted on the server, changed in the book: sent back");
      d.state = SyncedCard{last.href, {}, d.card, book};
      return d;
    }
    const ServerCard& now = *item.server;
    d.record = book;
    d.state = SyncedCard{last.href, now.etag, now.card, book};
    if (!serverChanged && !bookChanged) return d;
    if (!bookChanged) {
      const std::optional<CardRecord> read = RecordOfCard(now.card, settings_);
      if (!read) return d;
      Take(d, *read, book);
      return d;
    }
    if (!serverChanged) {
      Send(d, now, book, ChangedFields(last.record, book));
      return d;
    }
    return Merge(last, book, now, d);
  }

 private:
  Decision DecideNew(const Item& item) {
    Decision d;
    if (item.book && item.server) {
      // The same person on both sides: one contact from now on.
      d.record = *item.book;
      d.state = SyncedCard{item.server->href, item.server->etag, item.server->card, *item.book};
      return d;
    }
    if (item.server) return FromServer(*item.server, d, {});
    const QString uid = NewUid();
    d.server = Decision::Server::PutNew;
    d.href = server_.NewHref(uid);
    d.card = NewCard(*item.book, uid, settings_);
    d.record = *item.book;
    d.state = SyncedCard{d.href, {}, d.card, *item.book};
    return d;
  }

  Decision& FromServer(const ServerCard& card, Decision& d, const QString& note) {
    const std::optional<CardRecord> read = RecordOfCard(card.card, settings_);
    // A card without a name has no place in the book; it stays on the
    // server untouched.
    if (!read) return d;
    d.book = Decision::Book::Set;
    d.record = read->record;
    d.cutNotes = read->notes;
    d.note = note;
    d.state = SyncedCard{card.href, card.etag, card.card, read->record};
    return d;
  }

  void Take(Decision& d, const CardRecord& read, const TContactRecord& book) {
    d.state->record = read.record;
    d.record = read.record;
    if (read.record == book) return;
    d.book = Decision::Book::Set;
    d.cutNotes = read.notes;
  }

  void Send(Decision& d, const ServerCard& now, const TContactRecord& record, FieldSet fields) {
    if (fields.none()) return;
    d.server = Decision::Server::Put;
    d.href = now.href;
    d.etag = now.etag;
    d.card = UpdateCard(now.card, record, fields, settings_);
    d.state->card = d.card;
    d.state->etag.clear();
  }

  Decision& Merge(const SyncedCard& last, const TContactRecord& book, const ServerCard& now,
                  Decision& d) {
    const std::optional<CardRecord> read = RecordOfCard(now.card, settings_);
    const std::optional<CardRecord> base = RecordOfCard(last.card, settings_);
    if (!read || !base) {
      Send(d, now, book, ChangedFields(last.record, book));
      return d;
    }
    const TContactRecord& theirs = read->record;
    TContactRecord merged = book;
    FieldSet ours;
    for (std::size_t f = 0; f < kFieldCount; ++f) {
      const bool bookEdit = FieldOf(book, f) != FieldOf(last.record, f);
      const bool serverEdit = FieldOf(theirs, f) != FieldOf(base->record, f);
      if (bookEdit && FieldOf(book, f) != FieldOf(theirs, f)) {
        ours[f] = true;
        d.conflict |= serverEdit;
      } else if (!bookEdit && serverEdit) {
        SetField(merged, f, FieldOf(theirs, f));
      }
    }
    d.record = merged;
    d.state->record = merged;
    if (!(merged == book)) d.book = Decision::Book::Set;
    Send(d, now, merged, ours);
    if (!d.conflict) return d;
    // Nothing of the server's version is lost: it becomes a contact of its
    // own, on both sides.
    const QString uid = NewUid();
    d.copy = theirs;
    d.copyHref = server_.NewHref(uid);
    d.copyCard = WithUid(now.card, uid);
    d.note = QStringLiteral(
        "changed on both sides: the server's version is kept as a second "
        "contact");
    return d;
  }

  CardServer& server_;
  const ExchangeSettings& settings_;
};

struct Run {
  Run(CardServer& s, const ExchangeSettings& e, const SyncOptions& o)
      : server(s), settings(e), options(o) {}

  void BeforeServerWrite() {
    Report({SyncProgress::Step::Sending, std::min(sent, toSend), toSend});
    ++sent;
    if (options.beforeServerWrite) options.beforeServerWrite();
  }
  void Report(const SyncProgress& progress) const {
    if (options.progress) options.progress(progress);
  }

  CardServer& server;
  const ExchangeSettings& settings;
  const SyncOptions& options;
  Sync sync{server, settings};
  std::vector<Item> items;
  std::vector<Decision> decisions;
  Changes inBook, onServer;
  int serverWrites = 0;  // those the server took
  int toSend = 0;        // the writes decided, for the progress
  int sent = 0;          // those tried so far
  QStringList notes;
  std::vector<ContactNotes> cuts;
  std::vector<std::pair<QString, QString>> refused;  // name, status line
};

QStringList Hrefs(const std::map<QString, QByteArray>& etags, const SyncState& state) {
  std::map<QString, QByteArray> known;
  for (const SyncedCard& card : state.cards) known[card.href] = card.etag;
  QStringList changed;
  for (const auto& [href, etag] : etags) {
    const auto it = known.find(href);
    if (it == known.end() || it->second != etag || etag.isEmpty()) changed << href;
  }
  return changed;
}

// The server's cards now: those unchanged from the state, the rest fetched.
std::map<QString, ServerCard> ServerNow(CardServer& server, const SyncState& state,
                                        QString& token) {
  std::map<QString, QByteArray> etags;
  if (!state.token.isEmpty())
    for (const SyncedCard& card : state.cards) etags[card.href] = card.etag;
  // Without a token, sync-collection lists every card too, and a server
  // answers it far faster than a PROPFIND of each.
  std::vector<ServerCard> sent;
  if (!server.ListChanges(state.token, etags, token, sent)) etags = server.ListAll(token);
  std::map<QString, ServerCard> now;
  for (const SyncedCard& card : state.cards)
    if (const auto it = etags.find(card.href); it != etags.end() && it->second == card.etag)
      now[card.href] = {card.href, card.etag, card.card};
  for (ServerCard& card : sent)
    if (const auto it = etags.find(card.href); it != etags.end() && it->second == card.etag) {
      QString href = card.href;
      now[href] = std::move(card);
    }
  QStringList missing;
  for (const QString& href : Hrefs(etags, state))
    if (!now.contains(href)) missing << href;
  for (ServerCard& card : server.Fetch(missing)) {
    if (!etags.contains(card.href)) continue;
    if (card.etag.isEmpty()) card.etag = etags[card.href];
    QString href = card.href;
    now[href] = std::move(card);
  }
  return now;
}

// Pairs the book's records with the state's cards: bytes equal are the same
// record; of the rest, a record gone and a record new with the same name
// (case folded, only one of each) are one edited. What is left is new.
void PairBook(const std::vector<TContactRecord>& book, const SyncState& state,
              std::map<QString, ServerCard>& serverNow, Run& run, std::vector<int>& newRecords) {
  std::unordered_multimap<std::string, std::size_t> byBytes;
  for (std::size_t i = 0; i < state.cards.size(); ++i)
    byBytes.emplace(Bytes(state.cards[i].record), i);
  std::vector<int> bookOf(state.cards.size(), -1);
  for (int b = 0; b < static_cast<int>(book.size()); ++b) {
    const auto it = byBytes.find(Bytes(book[b]));
    if (it == byBytes.end()) {
      newRecords.push_back(b);
      continue;
    }
    bookOf[it->second] = b;
    byBytes.erase(it);
  }
  std::map<QString, std::vector<std::size_t>> goneByName;
  for (std::size_t i = 0; i < state.cards.size(); ++i)
    if (bookOf[i] < 0) goneByName[FoldedName(state.cards[i].record)].push_back(i);
  std::map<QString, std::vector<int>> newByName;
  for (const int b : newRecords) newByName[FoldedName(book[b])].push_back(b);
  std::vector<int> unpaired;
  for (const int b : newRecords) {
    const auto gone = goneByName.find(FoldedName(book[b]));
    if (gone != goneByName.end() && gone->second.size() == 1 &&
        newByName[FoldedName(book[b])].size() == 1) {
      bookOf[gone->second.front()] = b;
      continue;
    }
    unpaired.push_back(b);
  }
  newRecords = unpaired;
  for (std::size_t i = 0; i < state.cards.size(); ++i) {
    Item item;
    item.last = &state.cards[i];
    if (bookOf[i] >= 0) {
      item.book = book[bookOf[i]];
      item.bookIndex = bookOf[i];
    }
    if (const auto it = serverNow.find(state.cards[i].href); it != serverNow.end()) {
      item.server = it->second;
      serverNow.erase(it);
    }
    run.items.push_back(std::move(item));
  }
}

// New records and new cards that hold the same person are joined: a first
// sync of two books that both know someone, or a sync that stopped after
// writing one side.
void JoinNew(const std::vector<TContactRecord>& book, const std::vector<int>& newRecords,
             const std::map<QString, ServerCard>& newCards, const ExchangeSettings& settings,
             Run& run) {
  std::unordered_multimap<std::string, int> byKey;
  for (const int b : newRecords) byKey.emplace(SamePersonKey(book[b]), b);
  std::vector<bool> joined(book.size(), false);
  for (const auto& [href, card] : newCards) {
    Item item;
    item.server = card;
    if (const std::optional<CardRecord> read = RecordOfCard(card.card, settings)) {
      const auto it = byKey.find(SamePersonKey(read->record));
      if (it != byKey.end()) {
        item.book = book[it->second];
        item.bookIndex = it->second;
        joined[it->second] = true;
        byKey.erase(it);
      }
    }
    run.items.push_back(std::move(item));
  }
  for (const int b : newRecords) {
    if (joined[b]) continue;
    Item item;
    item.book = book[b];
    item.bookIndex = b;
    run.items.push_back(std::move(item));
  }
}

void Guard(const Run& run, std::size_t bookCount, std::size_t serverCount, bool serverEmptied,
           const SyncOptions& options) {
  if (options.allowMassDelete) return;
  int fromBook = 0, fromServer = 0;
  for (const Decision& d : run.decisions) {
    fromBook += d.book == Decision::Book::Remove;
    fromServer += d.server == Decision::Server::Delete;
  }
  const auto tooMany = [](int deletions, std::size_t of) {
    return deletions > kFewDeletions && static_cast<std::size_t>(deletions) * 2 > of;
  };
  if (serverEmptied)
    throw SyncFailure{QStringLiteral("The address book on the server is empty, but held %1 "
                                     "contacts at the last sync: nothing was synced. Run "
                                     "Kadrel --sync --allow-mass-delete to delete them from "
                                     "the book too.")
                          .arg(fromBook)};
  if (tooMany(fromBook, bookCount) || tooMany(fromServer, serverCount))
    throw SyncFailure{QStringLiteral("This sync would delete %1 of %2 contacts in the book and "
                                     "%3 of %4 on the server: nothing was synced. Run Kadrel "
                                     "--sync --allow-mass-delete to go ahead.")
                          .arg(fromBook)
                          .arg(bookCount)
                          .arg(fromServer)
                          .arg(serverCount)};
}

// Writes one decision's server side; a 412 fetches the card again and
// decides anew. False when the server refused it.
bool WriteServer(Run& run, std::size_t i) {
  for (int round = 0;; ++round) {
    Decision& d = run.decisions[i];
    if (d.server == Decision::Server::Keep) return true;
    run.BeforeServerWrite();
    const DavReply reply = d.server == Decision::Server::Delete
                               ? run.server.Delete(d.href, d.etag)
                               : run.server.Put(d.href, d.card, d.etag);
    if (reply.status >= 200 && reply.status < 300) {
      if (d.state) d.state->etag = reply.etag;
      ++run.serverWrites;
      return true;
    }
    if (reply.status != 412 || round + 1 == kMergeRounds) {
      run.refused.emplace_back(Shown(d.record.Name.empty() ? run.items[i].last->record : d.record),
                               reply.statusLine);
      return false;
    }
    Item& item = run.items[i];
    const std::vector<ServerCard> fetched = run.server.Fetch({d.href});
    item.server.reset();
    if (!fetched.empty()) item.server = fetched.front();
    // A card the server lost meanwhile is a deletion on its side.
    run.decisions[i] = run.sync.Decide(item);
  }
}

int WritesToSend(const std::vector<Decision>& decisions) {
  int writes = 0;
  for (const Decision& d : decisions)
    writes += (d.server != Decision::Server::Keep) + d.copy.has_value();
  return writes;
}

bool WriteCopy(Run& run, Decision& d) {
  if (!d.copy) return true;
  run.BeforeServerWrite();
  const DavReply reply = run.server.Put(d.copyHref, d.copyCard, {});
  if (reply.status >= 200 && reply.status < 300) {
    ++run.serverWrites;
    return true;
  }
  run.refused.emplace_back(Shown(*d.copy), reply.statusLine);
  return false;
}

QString CountsText(const Changes& c) {
  return QStringLiteral("%1 added, %2 changed, %3 deleted")
      .arg(c.added.size())
      .arg(c.changed.size())
      .arg(c.deleted.size());
}

// "In the book, added: "Ann", "Bob"." for each kind of change there was.
QStringList NamesText(const QString& side, const Changes& c) {
  QStringList lines;
  const auto names = [&](const QString& what, const QStringList& shown) {
    if (shown.isEmpty()) return;
    QStringList quoted;
    for (const QString& name : shown) quoted << QLatin1Char('"') + name + QLatin1Char('"');
    lines << QStringLiteral("%1, %2: %3.").arg(side, what, quoted.join(QStringLiteral(", ")));
  };
  names(QStringLiteral("added"), c.added);
  names(QStringLiteral("changed"), c.changed);
  names(QStringLiteral("deleted"), c.deleted);
  return lines;
}

// The server's writes, one decision after another. A failure that ends the
// sync midway (the network gone) leaves the book and the state as they were;
// what reached the server is then recognised by its content next time.
std::vector<bool> WriteServerSide(Run& run) {
  std::vector<bool> written(run.decisions.size());
  try {
    for (std::size_t i = 0; i < run.decisions.size(); ++i)
      written[i] = WriteServer(run, i) && WriteCopy(run, run.decisions[i]);
  } catch (const SyncFailure& failure) {
    if (run.serverWrites == 0) throw;
    throw SyncFailure{failure.reason +
                      QStringLiteral(" %1 of this sync's changes had reached the server; the "
                                     "book was left as it was, and the next sync completes them.")
                          .arg(run.serverWrites)};
  }
  return written;
}

}  // namespace

SyncResult Synchronize(const QString& programDir, SyncSecrets& secrets,
                       const ExchangeSettings& settings, const SyncOptions& options, FileOps& ops) {
  SyncResult result;
  try {
    const SyncSettings where = ReadSyncSettings(programDir);
    const std::optional<QString> password = secrets.Password(where);
    if (!password)
      throw SyncFailure{
          QStringLiteral("No password for %1: none in the keyring, and %2 is not set.")
              .arg(where.user, QLatin1String(kSyncPasswordVariable))};
    DavClient client(where.user, *password, where.caFile);
    CardServer server(client, DiscoverAddressBook(client, where));
    if (options.progress) options.progress({SyncProgress::Step::Reading, 0, 0});
    const QString statePath = programDir + QLatin1String(kSyncStateFileName);
    SyncState state = ReadSyncState(statePath);
    // A state of another book starts again from the beginning.
    if (state.url != server.Book().toString() || state.user != where.user) state = SyncState{};

    QString token;
    std::map<QString, ServerCard> serverNow = ServerNow(server, state, token);
    const std::size_t serverCount = serverNow.size();
    TContactFile file(programDir, ops);
    file.CreateIfMissing();
    std::vector<TContactRecord> book(static_cast<std::size_t>(file.RecordCount()));
    file.Rewind();
    for (TContactRecord& record : book) file.ReadNext(record);
    file.CloseFile();

    Run run{server, settings, options};
    std::vector<int> newRecords;
    PairBook(book, state, serverNow, run, newRecords);
    JoinNew(book, newRecords, serverNow, settings, run);
    for (const Item& item : run.items) run.decisions.push_back(run.sync.Decide(item));
    Guard(run, book.size(), serverCount, serverCount == 0 && !state.cards.empty(), options);

    run.toSend = WritesToSend(run.decisions);
    // The server first: what reached it and not the book is recognised by
    // its content next time.
    const std::vector<bool> written = WriteServerSide(run);

    std::vector<std::optional<TContactRecord>> kept(book.begin(), book.end());
    std::vector<TContactRecord> added;
    SyncState next{server.Book().toString(), where.user, token, {}};
    for (std::size_t i = 0; i < run.decisions.size(); ++i) {
      const Decision& d = run.decisions[i];
      const Item& item = run.items[i];
      if (!written[i]) {
        // Left as the last sync had it: the next one tries again.
        if (item.last) next.cards.push_back(*item.last);
        continue;
      }
      if (d.book == Decision::Book::Set) {
        if (item.bookIndex >= 0) {
          kept[item.bookIndex] = d.record;
          run.inBook.changed << Shown(d.record);
        } else {
          added.push_back(d.record);
          run.inBook.added << Shown(d.record);
        }
        if (!d.cutNotes.empty()) run.cuts.push_back({0, 0, Shown(d.record), false, d.cutNotes});
      } else if (d.book == Decision::Book::Remove) {
        kept[item.bookIndex].reset();
        run.inBook.deleted << Shown(*item.book);
      }
      switch (d.server) {
        case Decision::Server::Put:
          run.onServer.changed << Shown(d.record);
          break;
        case Decision::Server::PutNew:
          (item.last ? run.onServer.changed : run.onServer.added) << Shown(d.record);
          break;
        case Decision::Server::Delete:
          run.onServer.deleted << Shown(item.last->record);
          break;
        case Decision::Server::Keep:
          break;
      }
      if (d.copy) {
        added.push_back(*d.copy);
        run.inBook.added << Shown(*d.copy);
        run.onServer.added << Shown(*d.copy);
        next.cards.push_back({d.copyHref, {}, d.copyCard, *d.copy});
        run.notes << QStringLiteral(
                         "Conflict: \"%1\" keeps the book's version on both sides; "
                         "\"%2\" is the server's version, added as a second contact.")
                         .arg(Shown(d.record), Shown(*d.copy));
      } else if (!d.note.isEmpty()) {
        run.notes << QStringLiteral("\"%1\": %2.").arg(Shown(d.record), d.note);
      }
      if (d.state) next.cards.push_back(*d.state);
    }

    run.Report({SyncProgress::Step::WritingBook, run.sent, run.toSend});
    if (run.inBook.Any()) {
      std::vector<TContactRecord> records;
      for (const std::optional<TContactRecord>& record : kept)
        if (record) records.push_back(*record);
      records.insert(records.end(), added.begin(), added.end());
      file.ReplaceAll(records);
    }
    WriteSyncState(statePath, next, ops);

    QStringList lines{QStringLiteral("Synced %1 with %2: in the book %3; on the server %4.")
                          .arg(file.FileName(), server.Book().toDisplayString(),
                               CountsText(run.inBook), CountsText(run.onServer))};
    lines << NamesText(QStringLiteral("In the book"), run.inBook)
          << NamesText(QStringLiteral("On the server"), run.onServer);
    lines << run.notes;
    for (const auto& [name, status] : run.refused)
      lines << QStringLiteral("\"%1\": refused by the server: %2.").arg(name, status);
    if (!run.cuts.empty()) {
      ExchangeResult cut;
      cut.contacts = run.cuts;
      for (std::size_t i = 0; i < cut.contacts.size(); ++i)
        cut.contacts[i].position = static_cast<int>(i + 1);
      lines << ReportDetails(cut).trimmed();
    }
    const bool noted = !run.notes.isEmpty() || !run.refused.empty() || !run.cuts.empty();
    result.status = noted ? ExchangeStatus::DoneWithNotes : ExchangeStatus::Done;
    result.inStep = !noted && !run.inBook.Any() && !run.onServer.Any();
    result.report = lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
  } catch (const SyncFailure& failure) {
    result.status = ExchangeStatus::Failed;
    result.report = failure.reason + QLatin1Char('\n');
  } catch (const AppError& error) {
    result.status = ExchangeStatus::Failed;
    result.report = error.Description() + QLatin1Char('\n');
  }
  return result;
}
