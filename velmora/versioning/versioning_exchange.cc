// SPDX-License-Identifier: Apache-2.0
// One exchange of a versioning table as an object: read on construction, written on Commit.
#include "velmora/versioning/versioning_exchange.h"

namespace {
// E_OUTOFMEMORY, as Windows defines it.
constexpr HRESULT kOutOfMemory = static_cast<HRESULT>(0x8007000EL);
}  // namespace

ORVVersioningExchange::ORVVersioningExchange(const ORVUnicodeString& name, const ORVUnicodeString& exchangeType,
                                             bool perElementFiles)
    : table_(ORVMOVRVersioningMapping::CreateInstance()),
      name_(nullptr),
      perElementFiles_(perElementFiles),
      committed_(false),
      readResult_(kOutOfMemory),
      commitResult_(E_FAIL) {
  if (table_ == nullptr) return;
  try {
    name_ = new ORVUnicodeString(name);
  } catch (...) {
    // No name to write under: Commit fails, and nothing is read that could not be written back.
    return;
  }
  readResult_ = table_->CreateVersioningTable(*name_, exchangeType);
}

ORVVersioningExchange::~ORVVersioningExchange() {
  // The exchange's locks go without a close, so nothing is written; then its records.
  if (table_ != nullptr && !committed_) table_->EndExchange();
  if (table_ != nullptr && ORVMOVRVersioningMapping::GetInstance() == table_)
    ORVMOVRVersioningMapping::DeleteInstance();
  delete name_;
}

HRESULT ORVVersioningExchange::Commit() {
  if (committed_) return commitResult_;
  if (table_ == nullptr || name_ == nullptr || ORVMOVRVersioningMapping::GetInstance() != table_) return E_FAIL;
  committed_ = true;
  table_->CloseVersioningTable(*name_, perElementFiles_ ? 1 : 0);
  commitResult_ = table_->GetLastCloseResult();
  return commitResult_;
}
