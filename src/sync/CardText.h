#pragma once

#include <QByteArray>
#include <QString>
#include <bitset>
#include <optional>
#include <vector>

#include "exchange/ExchangeReport.h"
#include "exchange/ExchangeSettings.h"
#include "store/TContactRecord.h"

// The book's nine fields, by ContactField's numbers.
using FieldSet = std::bitset<kFieldCount>;

// What the book makes of a card: the record an import would store, and what
// it had to cut or convert. Nothing when the book cannot hold the card at all
// (no name).
struct CardRecord {
  TContactRecord record;
  std::vector<ExchangeNote> notes;
};
std::optional<CardRecord> RecordOfCard(const QByteArray& card, const ExchangeSettings& settings);

// The fields whose stored values differ.
FieldSet ChangedFields(const TContactRecord& from, const TContactRecord& to);

// `card` with the properties of the `changed` fields replaced by the
// record's values (FN and N for the name, the street and city of the first
// ADR, the first TEL of each kind, the first EMAIL, BDAY, NOTE), added where
// the card had none and removed where the record's value is empty. Every
// other line stays byte for byte, UID included.
QByteArray UpdateCard(const QByteArray& card, const TContactRecord& record, FieldSet changed,
                      const ExchangeSettings& settings);
// A new vCard 3.0 of the record, with `uid` as its UID.
QByteArray NewCard(const TContactRecord& record, const QString& uid,
                   const ExchangeSettings& settings);
// `card` with its UID replaced (or given one), everything else kept.
QByteArray WithUid(const QByteArray& card, const QString& uid);
// A random UUID (version 4), as a card's UID and resource name.
QString NewUid();
