// SPDX-License-Identifier: Apache-2.0
// ORVVersioningExchange: one exchange of a versioning table as an object. It reads the table on
// construction and writes it back only when Commit is called, answering the close's result;
// destroyed without Commit (an exception, an early return) it writes nothing, and the table on
// disk stays as the last completed exchange left it.
//
//   ORVVersioningExchange exchange("model", ORVExchangeTypeIfc);
//   if (FAILED(exchange.ReadResult())) return exchange.ReadResult();
//   ORVUnicodeString target;
//   if (exchange->LocateInputElementInVersioningTable(id, date, target) != S_OK) {
//     exchange->StoreElementInVersioningTable(id, date, newTarget);
//   }
//   return exchange.Commit();
#ifndef VELMORA_VERSIONING_VERSIONING_EXCHANGE_H_
#define VELMORA_VERSIONING_VERSIONING_EXCHANGE_H_

#include "velmora/binding/export.h"
#include "velmora/platform/system/com_types.h"
#include "velmora/platform/system/unicode_string.h"
#include "velmora/versioning/versioning_mapping.h"

// The exchange works on the process-wide ORVMOVRVersioningMapping singleton, so one exchange
// lives at a time: construction gives the singleton new empty tables (CreateInstance, which ends
// any exchange in progress) and destruction deletes it (DeleteInstance). Not copyable.
class VELMORA_API ORVVersioningExchange {
 public:
  // Creates the singleton's tables and reads the table file of name (CreateVersioningTable):
  // ReadResult tells how the read went. perElementFiles selects the files Commit writes, as
  // CloseVersioningTable's switch does.
  ORVVersioningExchange(const ORVUnicodeString& name, const ORVUnicodeString& exchangeType,
                        bool perElementFiles = false);
  // Without Commit: ends the exchange, writing nothing; then deletes the singleton.
  ~ORVVersioningExchange();
  ORVVersioningExchange(const ORVVersioningExchange&) = delete;
  ORVVersioningExchange& operator=(const ORVVersioningExchange&) = delete;

  // What the read answered: 0 when it read a table, ENOENT when there was none (a first exchange,
  // or a missing folder), another errno value when it failed; E_OUTOFMEMORY when no singleton
  // could be made.
  HRESULT ReadResult() const { return readResult_; }
  // The singleton the exchange works on; null only when ReadResult is E_OUTOFMEMORY.
  ORVMOVRVersioningMapping* Table() const { return table_; }
  // The singleton's operations, as exchange->StoreElementInVersioningTable(...).
  ORVMOVRVersioningMapping* operator->() const { return table_; }

  // Writes the table back (CloseVersioningTable) and answers GetLastCloseResult: S_OK, S_FALSE
  // (in place, not flushed) or a failure, whose text GetLastCloseMessage gives. Once: a second
  // Commit writes nothing and answers the first one's result. E_FAIL without a singleton.
  HRESULT Commit();
  // True once Commit has run.
  bool Committed() const { return committed_; }

 private:
  ORVMOVRVersioningMapping* table_;
  ORVUnicodeString* name_;  // owned; null when it could not be copied
  bool perElementFiles_;
  bool committed_;
  HRESULT readResult_;
  HRESULT commitResult_;
};

#endif  // VELMORA_VERSIONING_VERSIONING_EXCHANGE_H_
